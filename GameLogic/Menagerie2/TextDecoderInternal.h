// Internals of the text decoder, for tests.
#pragma once

#include <cstddef>

namespace textdecoder {

constexpr int kMaxLockYields = 1000;
constexpr std::size_t kWorkBufferSize = 2048;  // 2,047 plain bytes and the NUL

// Takes the decoder's lock as DecodeString does, but with a single attempt;
// false when someone else holds it. Pair with ReleaseLockForTest.
bool TryHoldLockForTest();
void ReleaseLockForTest();

// Number of texts in the cache.
std::size_t CachedTextCount();

// The empty text that a caller gets when the lock was not obtained (not the
// cached plain text of an empty stored text).
const char* TimeoutText();

}  // namespace textdecoder
