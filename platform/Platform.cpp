/*
 * Maps the calls of Platform.h onto POSIX: dl functions for libraries, pthread keys for thread
 * storage, plain files for profiles. Ticks come from the steady clock until a virtual counter is
 * switched on, while Sleep and GetLocalTime stay on real time throughout. The clock switch, the
 * virtual counter and the generator state are atomics shared by all threads. A profile lookup
 * first picks a file, then scans it from the top on every call, so edits show at the next lookup.
 */
#include "Platform.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>

namespace {

std::atomic<bool> g_virtualClock{false};
std::atomic<DWORD> g_virtualTicks{0};
std::atomic<unsigned> g_randState{1};

// The steady clock does not jump when the system time is set. The cast keeps the low 32 bits,
// which gives the wrap at 2^32.
DWORD RealTicks() {
  using namespace std::chrono;
  return static_cast<DWORD>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool IsBareName(const char* name) { return std::strchr(name, '/') == nullptr; }

std::string Trim(const std::string& text) {
  const char* space = " \t\r\n";
  const auto first = text.find_first_not_of(space);
  // Blank text must leave here: substr would throw on a start of npos.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The profile file the setting allows, or "" when none may be read.
std::string ProfilePath(const char* fileName) {
  const char* dir = std::getenv("PLATFORM_PROFILE_DIR");
  if (dir == nullptr || *dir == '\0' || fileName == nullptr) return "";
  // "." and ".." contain no slash, so they pass IsBareName and need their own test.
  if (!IsBareName(fileName) || std::strcmp(fileName, "..") == 0 || std::strcmp(fileName, ".") == 0)
    return "";
  const std::string exact = std::string(dir) + "/" + fileName;
  if (access(exact.c_str(), R_OK) == 0) return exact;
  // Profile names are case-insensitive on the original platform; of the
  // other spellings only the lower-case one is tried.
  std::string lower = fileName;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string folded = std::string(dir) + "/" + lower;
  return access(folded.c_str(), R_OK) == 0 ? folded : "";
}

// The first match wins, and an empty "key=" counts as one. Without a match `value` stays
// untouched, which is how the caller's default survives.
bool ReadProfileValue(const std::string& path, const char* section, const char* key,
                      std::string& value) {
  std::ifstream in(path);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    // A lone "[" fails this test, so size() - 2 cannot wrap below zero.
    if (line.front() == '[' && line.back() == ']') {
      inSection = strcasecmp(line.substr(1, line.size() - 2).c_str(), section) == 0;
      continue;
    }
    // Splits at the first '=' only: "a = b=c" gives key "a" and value "b=c".
    const auto eq = line.find('=');
    if (!inSection || eq == std::string::npos) continue;
    if (strcasecmp(Trim(line.substr(0, eq)).c_str(), key) == 0) {
      value = Trim(line.substr(eq + 1));
      return true;
    }
  }
  return false;
}

}  // namespace

DWORD GetTickCount() { return g_virtualClock ? g_virtualTicks.load() : RealTicks(); }

LONG InterlockedExchange(volatile LONG* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

BOOL DeleteFileA(const char* path) { return path != nullptr && unlink(path) == 0; }

void GetLocalTime(SYSTEMTIME* out) {
  if (out == nullptr) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  out->wYear = static_cast<WORD>(local.tm_year + 1900);
  out->wMonth = static_cast<WORD>(local.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  out->wDay = static_cast<WORD>(local.tm_mday);
  out->wHour = static_cast<WORD>(local.tm_hour);
  out->wMinute = static_cast<WORD>(local.tm_min);
  out->wSecond = static_cast<WORD>(local.tm_sec);
  out->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                               char* out, DWORD size, const char* fileName) {
  if (out == nullptr || size == 0) return 0;
  std::string value = defaultValue != nullptr ? defaultValue : "";
  const std::string path = ProfilePath(fileName);
  if (!path.empty() && section != nullptr && key != nullptr)
    ReadProfileValue(path, section, key, value);
  // Leaves room for the terminator: "hello" with size 4 is cut to "hel" and answers 3.
  const DWORD copied = static_cast<DWORD>(std::min<size_t>(value.size(), size - 1));
  std::memcpy(out, value.data(), copied);
  out[copied] = '\0';
  return copied;
}

HMODULE LoadLibraryA(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  std::string path = name;
  if (IsBareName(name)) {
    const char* dir = std::getenv("PLATFORM_LIBRARY_DIR");
    if (dir == nullptr || *dir == '\0') return nullptr;
    // The added folder puts a slash in the path, and dlopen searches the system folders only for
    // names without one.
    path = std::string(dir) + "/" + name;
  }
  // RTLD_NOW makes unresolved symbols fail here instead of at a later call.
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  return reinterpret_cast<FARPROC>(dlsym(module, name));
}

BOOL FreeLibrary(HMODULE module) { return module != nullptr && dlclose(module) == 0; }

DWORD TlsAlloc() {
  pthread_key_t key;
  // Without a destructor, values still stored when a thread ends are not freed; their owner must
  // do it.
  if (pthread_key_create(&key, nullptr) != 0) return TLS_OUT_OF_INDEXES;
  return static_cast<DWORD>(key);
}

BOOL TlsFree(DWORD index) { return pthread_key_delete(static_cast<pthread_key_t>(index)) == 0; }

void* TlsGetValue(DWORD index) { return pthread_getspecific(static_cast<pthread_key_t>(index)); }

BOOL TlsSetValue(DWORD index, void* value) {
  return pthread_setspecific(static_cast<pthread_key_t>(index), value) == 0;
}

int MessageBoxA(void*, const char* text, const char* caption, unsigned) {
  std::fprintf(stderr, "[%s] %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
  return IDOK;
}

int PlatformRand() {
  unsigned state = g_randState.load();
  unsigned next;
  // A failed exchange reloads `state`, so two threads never consume the same step. From state 1
  // the next is 2745024, and its bits 16 to 30 give 41.
  do {
    next = state * 214013u + 2531011u;
  } while (!g_randState.compare_exchange_weak(state, next));
  return static_cast<int>((next >> 16) & PLATFORM_RAND_MAX);
}

void PlatformSeedRand(unsigned seed) { g_randState = seed; }

void PlatformSetTickCount(DWORD ticks) {
  // The ticks are stored before the flag, so a reader that sees the virtual clock on also sees its
  // value.
  g_virtualTicks = ticks;
  g_virtualClock = true;
}

void PlatformAdvanceTickCount(DWORD milliseconds) {
  // Starting from the real reading keeps the counter from jumping when the first advance freezes
  // it.
  if (!g_virtualClock) PlatformSetTickCount(RealTicks());
  g_virtualTicks += milliseconds;
}

void PlatformUseRealClock() { g_virtualClock = false; }
