// The platform stand-ins: what the module and the host rely on.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "Platform.h"

namespace {

// A private folder under /tmp, removed with its contents.
class CFolder {
 public:
  CFolder() {
    // mkdtemp writes the unique suffix over the X's in place, so the pattern has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/platform-test-XXXXXX";
    if (mkdtemp(pattern) != nullptr) m_path = pattern;
  }
  ~CFolder() {
    // The overload with an error code reports failure through its argument, so a folder that
    // cannot be removed does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  void Write(const std::string& name, const std::string& content) const {
    // The temporary stream dies at the end of the statement, so the content is flushed and the
    // file closed before the code under test opens it.
    std::ofstream(File(name), std::ios::binary) << content;
  }

 private:
  std::string m_path;
};

// Restores the settings that a test changes.
class PlatformSettings : public testing::Test {
 protected:
  // The environment and the tick counter's mode belong to the whole process, so a value left
  // behind would reach the next test. The suites named by an alias of this class, and
  // ProfileStrings below, rely on this reset.
  void TearDown() override {
    unsetenv("PLATFORM_PROFILE_DIR");
    unsetenv("PLATFORM_LIBRARY_DIR");
    PlatformUseRealClock();
  }
};

// --- tick counter ----------------------------------------------------------

using TickCounter = PlatformSettings;

TEST_F(TickCounter, VirtualCounterIsFrozenUntilAdvanced) {
  PlatformSetTickCount(5000);
  EXPECT_EQ(GetTickCount(), 5000u);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(GetTickCount(), 5000u) << "a virtual counter does not run by itself";
  // Advances add up: 5000 + 16 + 17 gives 5033.
  PlatformAdvanceTickCount(16);
  PlatformAdvanceTickCount(17);
  EXPECT_EQ(GetTickCount(), 5033u);
}

TEST_F(TickCounter, VirtualCounterWrapsAt32Bits) {
  // 0xFFFFFFF0 + 0x20 is 0x100000010, of which a 32-bit counter keeps 0x10.
  PlatformSetTickCount(0xFFFFFFF0u);
  PlatformAdvanceTickCount(0x20);
  EXPECT_EQ(GetTickCount(), 0x10u);
}

TEST_F(TickCounter, AdvancingTheRealCounterFreezesItFromNow) {
  // No virtual count is set first: the test needs the real counter, which the fixture's teardown
  // restores after each test that froze it.
  const DWORD before = GetTickCount();
  PlatformAdvanceTickCount(1000);
  const DWORD frozen = GetTickCount();
  // The difference is taken in DWORD arithmetic, so it stays right if the counter wraps between
  // the two readings. The upper bound is loose enough for a slow machine but still catches an
  // advance from an unrelated base.
  EXPECT_GE(static_cast<DWORD>(frozen - before), 1000u);
  EXPECT_LT(static_cast<DWORD>(frozen - before), 60000u);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(GetTickCount(), frozen);
}

TEST_F(TickCounter, RealCounterFollowsTheClock) {
  // Starting from a virtual counter gives the next call something to undo. Were the counter still
  // frozen, the elapsed time would be 0 and the lower bound would fail.
  PlatformSetTickCount(1);
  PlatformUseRealClock();
  const DWORD start = GetTickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const DWORD elapsed = GetTickCount() - start;
  EXPECT_GE(elapsed, 30u);
  EXPECT_LT(elapsed, 10000u);
}

// --- interlocked word, sleep -----------------------------------------------

TEST(Interlocked, ExchangeAnswersTheOldValue) {
  volatile LONG word = 0;
  // Each call stores its value and answers what stood there before. The second call stores 1 over
  // 1 and answers 1, which is how a caller learns that a lock is already taken.
  EXPECT_EQ(InterlockedExchange(&word, 1), 0);
  EXPECT_EQ(InterlockedExchange(&word, 1), 1);
  EXPECT_EQ(InterlockedExchange(&word, -5), 1);
  EXPECT_EQ(word, -5);
}

// A spin lock on the exchange, as the text decoder builds one, keeps a plain
// counter exact under contention.
TEST(Interlocked, ExchangeMakesASoundSpinLock) {
  constexpr int kThreads = 6;
  constexpr int kIncrements = 20000;
  volatile LONG lock = 0;
  // The counter is deliberately neither atomic nor volatile, so only the lock orders the
  // increments. Two threads inside at once could lose an update and leave the sum below 6 * 20000
  // = 120000.
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kIncrements; ++i) {
        while (InterlockedExchange(&lock, 1) == 1) Sleep(0);
        // Reached only after the exchange answered 0, which means that this thread changed the
        // word from free to taken. Storing 0 afterwards lets the next thread in.
        ++counter;
        InterlockedExchange(&lock, 0);
      }
    });
  // All threads must be joined before the counter is read, since the joins order their last
  // increments before that read.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(counter, static_cast<long>(kThreads) * kIncrements);
}

TEST(SleepStandIn, SleepsAtLeastTheGivenTime) {
  const auto start = std::chrono::steady_clock::now();
  // Only a lower bound is checked, because a sleeping thread may be woken late but not early.
  Sleep(0);
  Sleep(20);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

// --- files, time, message box ----------------------------------------------

TEST(DeleteFileStandIn, DeletesAnExistingFileOnly) {
  CFolder folder;
  folder.Write("a.txt", "x");
  EXPECT_EQ(DeleteFileA(folder.File("a.txt").c_str()), TRUE);
  EXPECT_FALSE(std::filesystem::exists(folder.File("a.txt")));
  // The file is already gone, so the same call now reports failure; a null name does so too.
  EXPECT_EQ(DeleteFileA(folder.File("a.txt").c_str()), FALSE);
  EXPECT_EQ(DeleteFileA(nullptr), FALSE);
}

TEST(LocalTime, MatchesTheSystemClock) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_year counts from 1900, so 100 there matches a wYear of 2000. Both weekday fields count from
  // Sunday as 0 and need no conversion, while wMonth starts at 1.
  EXPECT_EQ(now.wYear, local.tm_year + 1900);
  EXPECT_GE(now.wMonth, 1);
  EXPECT_LE(now.wMonth, 12);
  EXPECT_EQ(now.wDayOfWeek, local.tm_wday);
  EXPECT_LT(now.wHour, 24);
  EXPECT_LT(now.wMilliseconds, 1000);
  GetLocalTime(nullptr);  // ignored
}

TEST(MessageBoxStandIn, WritesToStandardErrorAndAnswersOk) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "the text", "Caption", 0), IDOK);
  // Null text and null caption must be accepted and still answer IDOK.
  EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, 0), IDOK);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_NE(written.find("Caption"), std::string::npos);
  EXPECT_NE(written.find("the text"), std::string::npos);
}

TEST(InetAddr, ParsesDottedQuadsInNetworkOrder) {
  const in_addr_t address = inet_addr("10.1.2.3");
  unsigned char bytes[4];
  // Copying the bytes out shows their order in memory, whatever the host's byte order: 10 comes
  // first and 3 last.
  std::memcpy(bytes, &address, 4);
  EXPECT_EQ(bytes[0], 10);
  EXPECT_EQ(bytes[3], 3);
  EXPECT_EQ(inet_addr("not an address"), INADDR_NONE);
}

// --- profile strings -------------------------------------------------------

struct ProfileCase {
  // Also the suffix of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* label;
  const char* fileName;
  const char* section;
  const char* key;
  // The size told to the reader; it must not exceed the 64-byte buffer of the test.
  DWORD size;
  const char* expected;
};
// GoogleTest finds this by the argument's type and uses it in messages instead of dumping the
// struct's raw bytes.
void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.label; }

class ProfileStrings : public PlatformSettings, public testing::WithParamInterface<ProfileCase> {};

TEST_P(ProfileStrings, ReadTheConfiguredFolderOnly) {
  const ProfileCase& c = GetParam();
  CFolder folder;
  // The file's name is in lower case while most lookups ask for WIN.INI, so on a case-sensitive
  // file system they succeed only if case is ignored. MAPI stands in two sections with different
  // values, and blanks and a carriage return surround the wanted one.
  folder.Write("win.ini",
               "; comment\n[Other]\nMAPI=9\n\n  [MAIL]  \r\n  MAPI = 1 \r\nLong=abcdefghij\n"
               "Empty=\n");
  setenv("PLATFORM_PROFILE_DIR", folder.Path().c_str(), 1);
  char out[64];
  // Filling the buffer first keeps leftover zeros from passing for the terminator that the call
  // must write.
  std::memset(out, '#', sizeof out);
  const DWORD copied = GetPrivateProfileStringA(c.section, c.key, "dflt", out, c.size, c.fileName);
  EXPECT_STREQ(out, c.expected);
  // The count leaves out the terminator: a size of 5 cuts "abcdefghij" to "abcd" and answers 4.
  EXPECT_EQ(copied, std::strlen(c.expected));
}

// A key that is present but empty gives an empty string, unlike a missing key, section or file,
// which give the default. File names that lead out of the configured folder count as missing.
INSTANTIATE_TEST_SUITE_P(
    Lookups, ProfileStrings,
    testing::Values(ProfileCase{"Value", "WIN.INI", "MAIL", "MAPI", 64, "1"},
                    ProfileCase{"CaseInsensitiveNames", "Win.Ini", "mail", "mapi", 64, "1"},
                    ProfileCase{"OtherSection", "WIN.INI", "Other", "MAPI", 64, "9"},
                    ProfileCase{"EmptyValue", "WIN.INI", "MAIL", "Empty", 64, ""},
                    ProfileCase{"MissingKey", "WIN.INI", "MAIL", "None", 64, "dflt"},
                    ProfileCase{"MissingSection", "WIN.INI", "Nope", "MAPI", 64, "dflt"},
                    ProfileCase{"MissingFile", "OTHER.INI", "MAIL", "MAPI", 64, "dflt"},
                    ProfileCase{"NullKey", "WIN.INI", "MAIL", nullptr, 64, "dflt"},
                    ProfileCase{"CutToTheBuffer", "WIN.INI", "MAIL", "Long", 5, "abcd"},
                    ProfileCase{"PathOutsideTheFolder", "../win.ini", "MAIL", "MAPI", 64, "dflt"},
                    ProfileCase{"ParentFolder", "..", "MAIL", "MAPI", 64, "dflt"}),
    [](const testing::TestParamInfo<ProfileCase>& info) { return std::string(info.param.label); });

TEST_F(PlatformSettings, ProfileWithoutTheSettingGivesTheDefault) {
  CFolder folder;
  folder.Write("WIN.INI", "[MAIL]\nMAPI=1\n");
  const std::filesystem::path home = std::filesystem::current_path();
  // Standing in the folder makes the bare name resolvable from the working directory, so getting
  // the default proves that it was not tried.
  std::filesystem::current_path(folder.Path());
  char out[8];
  const DWORD bare = GetPrivateProfileStringA("MAIL", "MAPI", "0", out, sizeof out, "WIN.INI");
  const std::string bareValue = out;
  const DWORD path = GetPrivateProfileStringA("MAIL", "MAPI", "0", out, sizeof out,
                                              folder.File("WIN.INI").c_str());
  const std::string pathValue = out;
  // Restored before the folder is deleted at the end of the test, or later tests would run in a
  // directory that no longer exists.
  std::filesystem::current_path(home);

  // Both "0" and the file's "1" have length 1, so the count alone proves nothing and the value is
  // compared as well.
  EXPECT_EQ(bare, 1u);
  EXPECT_EQ(bareValue, "0") << "the working directory is not searched";
  EXPECT_EQ(path, 1u);
  EXPECT_EQ(pathValue, "0") << "nor a full path read";
  // A null default acts as an empty one, and the buffer is still terminated. A null buffer or a
  // size of 0 copies nothing.
  EXPECT_EQ(GetPrivateProfileStringA("MAIL", "MAPI", nullptr, out, sizeof out, "WIN.INI"), 0u);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(GetPrivateProfileStringA("MAIL", "MAPI", "0", nullptr, 8, "WIN.INI"), 0u);
  EXPECT_EQ(GetPrivateProfileStringA("MAIL", "MAPI", "0", out, 0, "WIN.INI"), 0u);
}

// --- libraries -------------------------------------------------------------

using Libraries = PlatformSettings;

TEST_F(Libraries, BareNamesLoadOnlyFromTheConfiguredFolder) {
  unsetenv("PLATFORM_LIBRARY_DIR");
  EXPECT_EQ(LoadLibraryA(PLUGIN_NAME), nullptr) << "no search path without the setting";
  // The dynamic loader would find this name by itself, so a null answer shows that bare names are
  // not simply handed on to it.
  EXPECT_EQ(LoadLibraryA("libc.so.6"), nullptr) << "not even a system library";
  EXPECT_EQ(LoadLibraryA(""), nullptr);
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);

  setenv("PLATFORM_LIBRARY_DIR", PLUGIN_DIR, 1);
  const HMODULE plugin = LoadLibraryA(PLUGIN_NAME);
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(LoadLibraryA("libc.so.6"), nullptr) << "only the configured folder is searched";

  // The cast must match the real signature of PluginAnswer, since nothing checks it at run time.
  const auto answer = reinterpret_cast<int (*)()>(GetProcAddress(plugin, "PluginAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(plugin, "NoSuchEntry"), nullptr);
  EXPECT_EQ(GetProcAddress(plugin, nullptr), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "PluginAnswer"), nullptr);
  EXPECT_EQ(FreeLibrary(plugin), TRUE);
  EXPECT_EQ(FreeLibrary(nullptr), FALSE);
}

TEST_F(Libraries, APathLoadsWithoutTheSetting) {
  unsetenv("PLATFORM_LIBRARY_DIR");
  const HMODULE plugin = LoadLibraryA(PLUGIN_DIR "/" PLUGIN_NAME);
  ASSERT_NE(plugin, nullptr);
  EXPECT_NE(GetProcAddress(plugin, "PluginAnswer"), nullptr);
  FreeLibrary(plugin);
}

// --- rand ------------------------------------------------------------------

TEST(Rand, SeededSequenceIsTheRuntimeGenerators) {
  PlatformSeedRand(1);
  // A fixed seed makes the values repeatable, so a change in either the seeding or the stepping
  // shows up here.
  const std::vector<int> expected = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  std::vector<int> got;
  for (std::size_t i = 0; i < expected.size(); ++i) got.push_back(PlatformRand());
  EXPECT_EQ(got, expected);

  PlatformSeedRand(1);
  EXPECT_EQ(PlatformRand(), 41) << "seeding again restarts the sequence";
}

TEST(Rand, StaysInRange) {
  PlatformSeedRand(12345);
  for (int i = 0; i < 10000; ++i) {
    const int value = PlatformRand();
    ASSERT_GE(value, 0);
    // The maximum itself is a permitted value.
    ASSERT_LE(value, PLATFORM_RAND_MAX);
  }
}

// --- thread-local storage --------------------------------------------------

TEST(ThreadLocalStorage, EachThreadSeesItsOwnValue) {
  const DWORD index = TlsAlloc();
  ASSERT_NE(index, TLS_OUT_OF_INDEXES);
  int mine = 1;
  int theirs = 2;
  EXPECT_EQ(TlsGetValue(index), nullptr) << "a new slot starts empty";
  EXPECT_EQ(TlsSetValue(index, &mine), TRUE);
  // Starts non-null, so the null expected below can only come from the other thread's own read.
  void* seenByOther = &mine;
  void* otherAfterSet = nullptr;
  std::thread other([&] {
    seenByOther = TlsGetValue(index);
    TlsSetValue(index, &theirs);
    otherAfterSet = TlsGetValue(index);
  });
  // The lambda writes locals of this function by reference, so they may be read only after the
  // join.
  other.join();
  EXPECT_EQ(seenByOther, nullptr);
  EXPECT_EQ(otherAfterSet, &theirs);
  // The other thread stored into the same index, yet this thread's value is untouched.
  EXPECT_EQ(TlsGetValue(index), &mine);
  EXPECT_EQ(TlsFree(index), TRUE);
}

}  // namespace
