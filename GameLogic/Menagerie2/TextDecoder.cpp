#include "TextDecoder.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "Platform.h"
#include "TextDecoderInternal.h"
#include "TextScheme.h"

namespace {

// Stored text -> plain text. Map nodes never move and a cached string is never
// changed, so pointers to plain texts stay valid for the life of the map.
// Looked up by the stored text itself, so that a cached text costs no copy.
using TextCache = std::map<std::string, std::string, std::less<>>;

// Created on first use, which thread-safe local initialisation makes safe from
// any thread; destroyed at unload, after every object built later at load.
TextCache& Cache() {
  static TextCache cache;
  return cache;
}

// The cache entries last found, by the address of the stored text (most
// callers pass the same constant text every time). An entry serves only while
// its stored text still equals the one asked for. Read and written only under
// the lock.
constexpr std::size_t kRecentSlots = 64;
const TextCache::value_type* g_recent[kRecentSlots] = {};

std::size_t RecentSlotOf(const char* stored) {
  return (reinterpret_cast<std::uintptr_t>(stored) >> 4) % kRecentSlots;
}

volatile LONG g_lockWord = 0;  // 0 free, 1 held; changed only by InterlockedExchange
char g_workBuffer[textdecoder::kWorkBufferSize];  // written only under the lock
const char kTimeoutText[] = "";

// At most kMaxLockYields attempts, with a Sleep(0) after each failed one.
bool AcquireLock() {
  int yields = 0;
  while (InterlockedExchange(&g_lockWord, 1) == 1) {
    Sleep(0);
    if (++yields == textdecoder::kMaxLockYields) return false;
  }
  return true;
}

void ReleaseLock() { InterlockedExchange(&g_lockWord, 0); }

// Releases the lock on every way out, an allocation failure included.
class CLockHold {
 public:
  CLockHold() : m_held(AcquireLock()) {}
  ~CLockHold() {
    if (m_held) ReleaseLock();
  }
  CLockHold(const CLockHold&) = delete;
  CLockHold& operator=(const CLockHold&) = delete;
  bool Held() const { return m_held; }

 private:
  bool m_held;
};

}  // namespace

const char* DecodeString(const char* stored) {
  if (stored == nullptr) return nullptr;
  TextCache& cache = Cache();
  const std::string_view key(stored);

  CLockHold lock;
  if (!lock.Held()) return kTimeoutText;
  const TextCache::value_type*& recent = g_recent[RecentSlotOf(stored)];
  if (recent != nullptr && recent->first == key) return recent->second.c_str();
  auto found = cache.find(key);
  if (found == cache.end()) {
    textscheme::Unscramble(stored, g_workBuffer, sizeof g_workBuffer);
    found = cache.emplace(std::string(key), std::string(g_workBuffer)).first;
  }
  recent = &*found;
  return found->second.c_str();
}

namespace textdecoder {

bool TryHoldLockForTest() { return InterlockedExchange(&g_lockWord, 1) == 0; }

void ReleaseLockForTest() { ReleaseLock(); }

std::size_t CachedTextCount() {
  CLockHold lock;
  return lock.Held() ? Cache().size() : 0;
}

const char* TimeoutText() { return kTimeoutText; }

}  // namespace textdecoder
