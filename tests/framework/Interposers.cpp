/*
 * Stands in for two platform calls and keeps what the tests want to observe. Sleep(0) raises an
 * atomic counter, runs the hook on the calling thread with the new number, and only then gives up
 * the processor; other lengths really sleep and are not counted. GetProcAddress stores the name
 * under a mutex and then forwards the call. The hook itself has no lock, so it must be set before
 * other threads yield.
 */
#include "Interposers.h"

#include <dlfcn.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "Platform.h"

namespace {

std::atomic<int> g_yields{0};
std::function<void(int)> g_yieldHook;
std::mutex g_procMutex;
std::vector<std::string> g_procNames;

using GetProcAddressFn = FARPROC (*)(HMODULE, const char*);

GetProcAddressFn PlatformGetProcAddress() {
  // RTLD_NEXT starts the search after this module, so it skips the GetProcAddress defined below;
  // finding that one would recurse without end. The static keeps the result, so the search runs
  // once.
  static const auto real = reinterpret_cast<GetProcAddressFn>(dlsym(RTLD_NEXT, "GetProcAddress"));
  return real;
}

}  // namespace

void Sleep(DWORD milliseconds) {
  if (milliseconds != 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return;
  }
  const int number = ++g_yields;
  if (g_yieldHook) g_yieldHook(number);
  sched_yield();
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  {
    std::lock_guard<std::mutex> lock(g_procMutex);
    // A null name is recorded as empty text, because a std::string must not be built from null.
    // The lock ends with this block, before the call is forwarded.
    g_procNames.emplace_back(name != nullptr ? name : "");
  }
  return PlatformGetProcAddress()(module, name);
}

namespace interpose {

int YieldCount() { return g_yields; }
void ResetYieldCount() { g_yields = 0; }
void SetYieldHook(std::function<void(int)> hook) { g_yieldHook = std::move(hook); }

std::vector<std::string> ProcNames() {
  std::lock_guard<std::mutex> lock(g_procMutex);
  return g_procNames;
}

void ResetProcNames() {
  std::lock_guard<std::mutex> lock(g_procMutex);
  g_procNames.clear();
}

}  // namespace interpose
