// DecodeString: its cache, its limits and its lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "Interposers.h"
#include "TextDecoder.h"
#include "TextDecoderInternal.h"
#include "TextScheme.h"

namespace {

using textscheme::Scramble;

// A text no earlier call has decoded, even when the tests run repeatedly in
// one process.
std::string Fresh(const std::string& text) {
  // The cache lasts as long as the process, so a fixed text would already be stored on a repeated
  // run and the checks for one new entry would fail. The first call with "thread text" as the
  // first user gives "thread text #1"; the atomic keeps numbers distinct between threads.
  static std::atomic<int> run{0};
  return text + " #" + std::to_string(++run);
}

TEST(DecodeString, NullGivesNull) { EXPECT_EQ(DecodeString(nullptr), nullptr); }

TEST(DecodeString, EqualStoredTextsGiveOnePointerAndOneCacheEntry) {
  const std::string plain = Fresh("equal stored texts");
  const std::string first = Scramble(plain);
  // The copy has its own buffer, so a cache that compared addresses instead of characters would
  // make two entries.
  const std::string second = first;  // equal text, other storage
  const std::size_t before = textdecoder::CachedTextCount();

  const char* a = DecodeString(first.c_str());
  const char* b = DecodeString(second.c_str());

  // Compares characters, because one side is a std::string. The next check has two plain pointers
  // and so compares addresses.
  EXPECT_EQ(a, plain);
  EXPECT_EQ(a, b);
  EXPECT_EQ(textdecoder::CachedTextCount(), before + 1);
}

TEST(DecodeString, ResultOutlivesTheStoredText) {
  const char* plain;
  {
    std::string stored = Scramble("outlives its stored text");
    plain = DecodeString(stored.c_str());
    // Overwrites the buffer before it is freed, so a result that pointed into it would visibly
    // change.
    stored.assign(stored.size(), '%');  // the caller reuses its buffer
  }
  EXPECT_STREQ(plain, "outlives its stored text");
}

TEST(DecodeString, ABufferReusedForAnotherStoredTextGivesTheOtherText) {
  const std::string firstText = Fresh("first text in the buffer");
  const std::string secondText = Fresh("second text in the buffer");
  const std::string first = Scramble(firstText);
  const std::string second = Scramble(secondText);
  std::vector<char> buffer(std::max(first.size(), second.size()) + 1, '\0');
  const auto decodeIn = [&buffer](const std::string& stored) {
    std::memcpy(buffer.data(), stored.c_str(), stored.size() + 1);
    return std::string(DecodeString(buffer.data()));
  };

  EXPECT_EQ(decodeIn(first), firstText);
  EXPECT_EQ(decodeIn(second), secondText) << "the text at that address was decoded before";
  EXPECT_EQ(decodeIn(first), firstText);
}

struct ShapeCase {
  const char* label;
  std::string stored;
  std::string expected;
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.label; }

std::string Repeat(char c, std::size_t count) { return std::string(count, c); }

class DecodeStringShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(DecodeStringShapes, DecodesAndCachesTheExpectedText) {
  const ShapeCase& c = GetParam();

  const char* plain = DecodeString(c.stored.c_str());
  // Counted after the first call, so the check below holds whether that call added the text or
  // found it from an earlier run.
  const std::size_t cached = textdecoder::CachedTextCount();

  ASSERT_NE(plain, nullptr);
  EXPECT_NE(plain, textdecoder::TimeoutText()) << "an uncontended call must take the lock";
  EXPECT_EQ(std::string(plain), c.expected);
  const std::string copy = c.stored;
  EXPECT_EQ(DecodeString(copy.c_str()), plain) << "found again in the cache, unchanged";
  EXPECT_EQ(textdecoder::CachedTextCount(), cached) << "and not stored twice";
}

// Two stored symbols make one byte, and a symbol left without a partner is dropped, so ";" alone
// gives empty text. Decoding stops at 2047 bytes: 2048 and 5000 bytes both come back as 2047. The
// Empty row must still return a pointer other than TimeoutText(), although both read as "".
INSTANTIATE_TEST_SUITE_P(
    Shapes, DecodeStringShapes,
    testing::Values(
        ShapeCase{"Empty", "", ""}, ShapeCase{"OddSymbolIgnored", Scramble("odd") + "%", "odd"},
        ShapeCase{"LoneSymbol", ";", ""},
        ShapeCase{"GbkBytesExact", Scramble("\xB3\xE8\xCE\xEF\xC0\xB8"),
                  "\xB3\xE8\xCE\xEF\xC0\xB8"},
        ShapeCase{"HighBytesAcrossTheMaskCycle", Scramble(Repeat('\xFF', 60)), Repeat('\xFF', 60)},
        ShapeCase{"LimitExactly2047", Scramble(Repeat('a', 2047)), Repeat('a', 2047)},
        ShapeCase{"CutAt2047", Scramble(Repeat('b', 2048)), Repeat('b', 2047)},
        ShapeCase{"LongCutAt2047", Scramble(Repeat('c', 5000)) + "%", Repeat('c', 2047)}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.label); });

TEST(DecodeString, SymbolsOutsideTheAlphabetKeepTheTextLength) {
  // A damaged stored text still gives one byte per pair and stops at its end.
  const char* plain = DecodeString("AB~~zz");
  ASSERT_NE(plain, nullptr);
  // Six symbols form three pairs, "AB", "~~" and "zz". A length of 3 also shows that none of them
  // decoded to a zero byte, which would end the text early.
  EXPECT_EQ(std::strlen(plain), 3u);
}

// A thread that holds the decoder's lock until told to let go.
class CLockHolder {
 public:
  // Returns only after the thread has tried to take the decoder's lock, so Holding() is final when
  // the object is ready. m_mutex guards just this handshake and is not the decoder's lock.
  CLockHolder() {
    m_thread = std::thread([this] {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_holding = textdecoder::TryHoldLockForTest();
      m_ready = true;
      m_changed.notify_all();
      // Waiting gives up m_mutex, which lets the constructor go on. The predicate covers spurious
      // wake-ups and a LetGo() that comes before the wait.
      m_changed.wait(lock, [this] { return m_letGo; });
      if (m_holding) textdecoder::ReleaseLockForTest();
    });
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_ready; });
  }
  // Joins the thread even if a failed ASSERT leaves the test early; destroying a std::thread that
  // is still joinable ends the program.
  ~CLockHolder() { LetGo(); }

  bool Holding() const { return m_holding; }
  void LetGo() {
    // Makes a second call harmless: the test lets go itself, and the destructor then finds nothing
    // to join.
    if (!m_thread.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Set under the mutex, so the change cannot slip in between the waiter's test of the flag
      // and its going to sleep.
      m_letGo = true;
    }
    m_changed.notify_all();
    m_thread.join();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_ready = false;
  bool m_holding = false;
  bool m_letGo = false;
  std::thread m_thread;
};

TEST(DecodeStringLock, HeldByAnotherThreadGivesTheEmptyTextAfter1000Yields) {
  const std::string plain = Fresh("decoded once the lock is free");
  const std::string stored = Scramble(plain);
  const std::size_t before = textdecoder::CachedTextCount();
  CLockHolder holder;
  ASSERT_TRUE(holder.Holding());
  interpose::ResetYieldCount();

  const char* blocked = DecodeString(stored.c_str());
  // Read before letting go, so that it counts the blocked call alone.
  const int yields = interpose::YieldCount();
  holder.LetGo();

  // The address is what tells a timeout from a stored text that really decodes to nothing.
  EXPECT_EQ(blocked, textdecoder::TimeoutText());
  EXPECT_STREQ(blocked, "");
  EXPECT_EQ(yields, textdecoder::kMaxLockYields);
  EXPECT_EQ(textdecoder::CachedTextCount(), before) << "a timed-out call caches nothing";

  // The same stored text now succeeds, which it could not if the timeout had been cached as its
  // result.
  const char* later = DecodeString(stored.c_str());
  EXPECT_EQ(later, plain);
  EXPECT_NE(later, textdecoder::TimeoutText());
  EXPECT_EQ(textdecoder::CachedTextCount(), before + 1);
}

// The lock is released from inside the n-th yield of the waiting call.
struct ReleaseCase {
  int releaseAtYield;
  bool decoded;
};
void PrintTo(const ReleaseCase& c, std::ostream* os) {
  *os << "release at yield " << c.releaseAtYield;
}

class DecodeStringLockRelease : public testing::TestWithParam<ReleaseCase> {
 protected:
  // The hook refers to locals of the test body, so it must be gone even if the body ends early.
  void TearDown() override { interpose::SetYieldHook(nullptr); }
};

TEST_P(DecodeStringLockRelease, MakesAtMost1000Attempts) {
  const ReleaseCase& c = GetParam();
  const std::string expected = Fresh("released at yield " + std::to_string(c.releaseAtYield));
  const std::string stored = Scramble(expected);
  // This same thread takes the lock and frees it from the hook inside its own DecodeString call.
  // With no second thread, the moment of release is exact.
  ASSERT_TRUE(textdecoder::TryHoldLockForTest());
  interpose::ResetYieldCount();
  interpose::SetYieldHook([&](int yield) {
    if (yield == c.releaseAtYield) textdecoder::ReleaseLockForTest();
  });

  const char* plain = DecodeString(stored.c_str());
  interpose::SetYieldHook(nullptr);
  if (!c.decoded) textdecoder::ReleaseLockForTest();

  EXPECT_EQ(interpose::YieldCount(), c.releaseAtYield);
  if (c.decoded) {
    EXPECT_EQ(plain, expected);
  } else {
    EXPECT_EQ(plain, textdecoder::TimeoutText());
  }
}

// Freed during yield 999, the lock is taken by the one attempt that is left; freed during yield
// 1000, it comes too late, as no attempt follows. The yield count equals releaseAtYield in all
// three cases.
INSTANTIATE_TEST_SUITE_P(Boundary, DecodeStringLockRelease,
                         testing::Values(ReleaseCase{1, true}, ReleaseCase{999, true},
                                         ReleaseCase{1000, false}),
                         [](const testing::TestParamInfo<ReleaseCase>& info) {
                           return "AtYield" + std::to_string(info.param.releaseAtYield);
                         });

// Several threads decode overlapping sets of new texts at once, each from its
// own copy of the stored texts, so lookups and insertions race for the lock.
TEST(DecodeStringThreads, ConcurrentCallersAgreeOnEveryText) {
  constexpr int kThreads = 8;
  constexpr int kTexts = 300;
  constexpr int kRounds = 3;
  const std::string run = Fresh("thread text");
  std::vector<std::string> plains;
  for (int i = 0; i < kTexts; ++i)
    plains.push_back(run + ' ' + std::to_string(i) + ' ' + std::string(i % 97, 'x'));

  // Pairs the index of a text with the pointer a thread received, so that results can be compared
  // after the threads have ended.
  struct Seen {
    int text;
    const char* plain;
  };
  // Sized before the threads start. Thread t appends only to seen[t], so the results need no lock.
  std::vector<std::vector<Seen>> seen(kThreads);
  // Holds back threads that are ready early, so that their calls overlap instead of running one
  // thread after another.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<std::string> stored;
      for (const std::string& plain : plains) stored.push_back(Scramble(plain));
      while (!go) std::this_thread::yield();
      for (int round = 0; round < kRounds; ++round)
        for (int k = 0; k < kTexts; ++k) {
          // Thread 0 goes 0, 1, 2 and so on; thread 1 goes 37, 39, 41 and, as its step 2 divides
          // 300, meets only the odd indexes, each twice a round. Not every thread sees every text.
          const int text = (k * (t + 1) + t * 37) % kTexts;  // a different order per thread
          seen[t].push_back({text, DecodeString(stored[text].c_str())});
        }
    });
  }
  go = true;
  // Joining makes all the threads' writes to `seen` visible here and leaves the lock without
  // rivals for the calls below.
  for (std::thread& thread : threads) thread.join();

  std::vector<const char*> canonical;
  for (const std::string& plain : plains) {
    // The stored text is a temporary that is gone after this statement, while the returned pointer
    // stays valid. A text that timed out in every thread is decoded here for the first time.
    canonical.push_back(DecodeString(Scramble(plain).c_str()));
    ASSERT_EQ(std::string(canonical.back()), plain);
  }
  int timeouts = 0;
  for (int t = 0; t < kThreads; ++t)
    for (const Seen& s : seen[t]) {
      // Tested first, because the timeout pointer belongs to no text and would fail the comparison
      // below.
      if (s.plain == textdecoder::TimeoutText()) {
        ++timeouts;  // allowed: a caller that waited 1,000 yields
        continue;
      }
      // Compares addresses: threads with separate copies of a stored text must all have received
      // the one cached pointer.
      ASSERT_EQ(s.plain, canonical[s.text]) << "thread " << t << " text " << s.text;
    }
  RecordProperty("timeouts", timeouts);
  // 8 * 300 * 3 = 7200 calls are made, so fewer than 3600 may time out. Without this bound the
  // test would pass even if every threaded call had timed out.
  EXPECT_LT(timeouts, kThreads * kTexts * kRounds / 2) << "most calls must get their text";
}

}  // namespace
