// FormatBounded, the trace hook and the module-wide tag text.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "ModuleObjects.h"
#include "ModuleWide.h"

namespace {

// No text in these tests contains this character, so a byte that still holds it was not written.
constexpr char kUntouched = '#';
// Larger than the biggest size in the table, 8, which leaves at least 24 bytes behind it to show
// an overrun.
constexpr int kBufferBytes = 32;

struct BoundedCase {
  const char* label;
  int size;
  // Any nonzero value allows a cut; the FarTooLongAllowed row passes 5 to show that it is not
  // compared with 1.
  int allowTruncation;
  const char* text;  // formatted through "%s"
  int result;
  const char* buffer;
};
void PrintTo(const BoundedCase& c, std::ostream* os) { *os << c.label; }

class FormatBoundedCases : public testing::TestWithParam<BoundedCase> {};

TEST_P(FormatBoundedCases, EndsTheTextInsideTheBuffer) {
  const BoundedCase& c = GetParam();
  char buffer[kBufferBytes];
  std::memset(buffer, kUntouched, sizeof buffer);

  EXPECT_EQ(FormatBounded(buffer, c.size, c.allowTruncation, "%s", c.text), c.result);
  EXPECT_STREQ(buffer, c.buffer);
  // Starts at the first byte past the given size: for size 8 it checks bytes 8 to 31.
  for (int i = c.size; i < kBufferBytes; ++i)
    ASSERT_EQ(buffer[i], kUntouched) << "byte " << i << " lies past the given size";
}

// Size 8 leaves room for 7 characters and the terminator. "12345678" would need 9 bytes, so
// "1234567" is stored whether or not a cut is allowed; the flag changes only the result, 0 or 1.
// With size 1 just the terminator fits.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FormatBoundedCases,
    testing::Values(BoundedCase{"Fits", 8, 0, "1234567", 1, "1234567"},
                    BoundedCase{"FillsEveryByteRefused", 8, 0, "12345678", 0, "1234567"},
                    BoundedCase{"FillsEveryByteAllowed", 8, 1, "12345678", 1, "1234567"},
                    BoundedCase{"FarTooLongRefused", 8, 0, "123456789abcdef", 0, "1234567"},
                    BoundedCase{"FarTooLongAllowed", 8, 5, "123456789abcdef", 1, "1234567"},
                    BoundedCase{"ShortText", 8, 0, "ab", 1, "ab"},
                    BoundedCase{"EmptyTextInOneByte", 1, 0, "", 1, ""},
                    BoundedCase{"OneCharInOneByteRefused", 1, 0, "a", 0, ""},
                    BoundedCase{"OneCharInOneByteAllowed", 1, 1, "a", 1, ""}),
    [](const testing::TestParamInfo<BoundedCase>& info) { return std::string(info.param.label); });

TEST(FormatBounded, FormatsItsArguments) {
  char buffer[16];
  EXPECT_EQ(FormatBounded(buffer, sizeof buffer, 0, "%d/%s/%03d", -7, "pet", 5), 1);
  EXPECT_STREQ(buffer, "-7/pet/005");
}

// Each call has one unusable argument: size zero, negative size, null format, null buffer.
// Truncation is allowed in all four, so the result 0 cannot come from a text that was too long.
TEST(FormatBounded, RefusesUnusableArgumentsAndLeavesTheBuffer) {
  char buffer[8];
  std::memset(buffer, kUntouched, sizeof buffer);
  EXPECT_EQ(FormatBounded(buffer, 0, 1, "text"), 0);
  EXPECT_EQ(FormatBounded(buffer, -1, 1, "text"), 0);
  EXPECT_EQ(FormatBounded(buffer, sizeof buffer, 1, nullptr), 0);
  EXPECT_EQ(FormatBounded(nullptr, sizeof buffer, 1, "text"), 0);
  for (char c : buffer) EXPECT_EQ(c, kUntouched);
}

TEST(Trace, ReadsNoArgumentAndPrintsNothing) {
  int written = 0;
  // Both streams are captured before the first call, because output written earlier would not be
  // seen by the checks below.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // Were the format applied, %n would store into `written` and %s would
  // dereference a bad pointer.
  Trace("%s %n", reinterpret_cast<const char*>(1), &written);
  Trace(TEXT(TraceMapiBound), 3, 11);
  EmptyHook();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(written, 0);
}

TEST(GlobalTag, ReplacesTheTagWithACopy) {
  std::string text = "first tag";
  SetGlobalTag(text.c_str());
  // Changes the caller's string after the call; a tag that kept the pointer instead of the
  // characters would not read "first tag" any more.
  text = "changed afterwards";
  EXPECT_EQ(moduleobjects::GlobalTag(), "first tag");
  SetGlobalTag("second");
  EXPECT_EQ(moduleobjects::GlobalTag(), "second");
  // Null is accepted and leaves an empty tag rather than the previous one.
  SetGlobalTag(nullptr);
  EXPECT_EQ(moduleobjects::GlobalTag(), "");
}

}  // namespace
