// Text-to-value conversion of every type.
#include <climits>
#include <clocale>
#include <cstdlib>
#include <ctime>

#include "test_support.h"

using vex_build::MetalibBuilder;

namespace {

// Keeps zero bytes inside the literal by taking its length from sizeof, less the closing NUL.
// Building the string from a plain pointer would stop at the first zero, so B("\x08\x00") would
// shrink from two bytes to one.
#define B(literal) std::string(literal, sizeof(literal) - 1)

// No real size is negative, so -1 cannot be mistaken for a size that a conversion reports.
constexpr int kUnchanged = -1;

// Builds a metalib whose struct has a member for each type under test, so that a table row can
// pick its conversion by member name. The macros are chosen for their values: 300 does not fit 8
// bits, and -1 does not fit an unsigned member.
std::vector<std::uint8_t> ConversionImage() {
  MetalibBuilder lib("Conv");
  lib.Macro("red", 10).Macro("COLOR_blue", 30).Macro("BIG", 300).Macro("NEG", -1);
  // Left out of the group below on purpose, so that a grouped member can reach it only by falling
  // back to the whole metalib.
  lib.Macro("ONLY_LIB", 77);
  // Holds one name usable as it stands, one that needs the COLOR_ prefix and one with a negative
  // value.
  lib.MacrosGroup("color", {"red", "COLOR_blue", "NEG"});
  auto& s = lib.Struct("Conv");
  s.Add("c", VEX_TYPE_TINYINT);
  s.Add("uc", VEX_TYPE_TINYUINT);
  s.Add("s", VEX_TYPE_SMALLINT);
  s.Add("us", VEX_TYPE_SMALLUINT);
  s.Add("i", VEX_TYPE_INT);
  s.Add("ui", VEX_TYPE_UINT);
  s.Add("l", VEX_TYPE_LONG);
  s.Add("ul", VEX_TYPE_ULONG);
  s.Add("ll", VEX_TYPE_BIGINT);
  s.Add("ull", VEX_TYPE_BIGUINT);
  s.Add("f", VEX_TYPE_FLOAT);
  s.Add("d", VEX_TYPE_DOUBLE);
  s.Add("date", VEX_TYPE_DATE);
  s.Add("time", VEX_TYPE_TIME);
  s.Add("datetime", VEX_TYPE_DATETIME);
  s.Add("ip", VEX_TYPE_IP);
  s.Add("wc", VEX_TYPE_WCHAR);
  // Size(8) fixes this member's room at 8 bytes. The str member below has no size, so the free
  // space given by the caller is its limit.
  s.Add("str8", VEX_TYPE_STRING).Size(8);
  s.Add("str", VEX_TYPE_STRING);
  s.Add("ws8", VEX_TYPE_WSTRING).Size(8);
  s.Add("ws", VEX_TYPE_WSTRING);
  s.Add("money", VEX_TYPE_MONEY);
  s.Add("v", VEX_TYPE_VOID);
  // Three integer types share one group because their look-ups differ: colour and ccolour find
  // "blue" through COLOR_blue, while ucolour stores 0 for it.
  s.Add("colour", VEX_TYPE_INT).Group("color");
  s.Add("ucolour", VEX_TYPE_UINT).Group("color");
  s.Add("ccolour", VEX_TYPE_TINYINT).Group("color");
  s.Add("narrow", VEX_TYPE_INT).UnitSize(2);  // a unit size below the bytes written
  return lib.Build();
}

// One row of the conversion table: the member and text to convert, the room offered, and the
// result, bytes and size expected back.
struct Case {
  const char* member;
  std::string text;
  // The value that the size argument holds going in. Setting it one below the width needed, such
  // as 3 for a 4-byte integer, tests the room check.
  int free;
  int result;
  std::string bytes;  // empty: the destination stays untouched
  int size;           // the size reported back, kUnchanged for the free size
};

// GoogleTest finds this overload by argument type and uses it to describe a failing row.
void PrintTo(const Case& row, std::ostream* out) {
  *out << row.member << " <- \"" << row.text << "\" (free " << row.free << ")";
}

// Floating-point expectations are the value's own bytes in memory, so the table need not spell out
// their encoding.
std::string Float(float value) { return vex_test::BytesOf(value); }
std::string Double(double value) { return vex_test::BytesOf(value); }

// The table is built once, on the first call, and later calls return the same vector. Integers are
// expected low byte first: 2012 is 0x07DC, so 2012-02-29 becomes DC 07, then 02 and 1D. A time
// starts with a 16-bit hour, which makes 23:59:59 the bytes 17 00 3B 3B. For ws8, 8 bytes are four
// units: "abc" fits with its terminator, while "abcd" fails and leaves a terminator in the first
// unit.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // 8-bit integers.
      {"c", "0x7F", 64, 0, B("\x7F"), 1},
      {"c", "-128", 64, 0, B("\x80"), 1},
      {"c", "128", 64, VEX_ERR_OUT_OF_RANGE, "", kUnchanged},
      {"c", "-129", 64, VEX_ERR_OUT_OF_RANGE, "", kUnchanged},
      {"c", "BIG", 64, VEX_ERR_OUT_OF_RANGE, "", kUnchanged},
      {"c", "UNDEFINED", 64, 0, B("\0"), 1},
      {"c", "5", 0, VEX_ERR_NO_ROOM, "", kUnchanged},
      {"uc", "255", 64, 0, B("\xFF"), 1},
      {"uc", "256", 64, VEX_ERR_OUT_OF_RANGE, "", kUnchanged},
      {"uc", "-1", 64, VEX_ERR_OUT_OF_RANGE, "", kUnchanged},
      // 16-bit integers.
      {"s", "32767", 64, 0, B("\xFF\x7F"), 2},
      {"s", "-32769", 64, VEX_ERR_OUT_OF_RANGE, "", kUnchanged},
      {"s", "010", 64, 0, B("\x08\x00"), 2},  // leading 0: octal
      {"s", "7", 1, VEX_ERR_NO_ROOM, "", kUnchanged},
      {"us", "65535", 64, 0, B("\xFF\xFF"), 2},
      {"us", "65536", 64, VEX_ERR_OUT_OF_RANGE, "", kUnchanged},
      // 32-bit signed: numbers saturate to 32 bits, names are macros or 0.
      {"i", "2147483647", 64, 0, B("\xFF\xFF\xFF\x7F"), 4},
      {"i", "4294967296", 64, 0, B("\xFF\xFF\xFF\x7F"), 4},
      {"i", "-4294967296", 64, 0, B("\x00\x00\x00\x80"), 4},
      {"i", "0x10", 64, 0, B("\x10\x00\x00\x00"), 4},
      {"i", "+5", 64, 0, B("\x05\x00\x00\x00"), 4},
      {"i", "12abc", 64, 0, B("\x0C\x00\x00\x00"), 4},
      {"i", "ONLY_LIB", 64, 0, B("\x4D\x00\x00\x00"), 4},
      {"i", "nothing", 64, 0, B("\x00\x00\x00\x00"), 4},
      {"i", "1", 3, VEX_ERR_NO_ROOM, "", kUnchanged},
      {"l", "-5", 64, 0, B("\xFB\xFF\xFF\xFF"), 4},
      // 32-bit unsigned: a decimal number read in 64 bits, range-tested.
      {"ui", "4294967295", 64, 0, B("\xFF\xFF\xFF\xFF"), 4},
      {"ui", "4294967296", 64, VEX_ERR_OUT_OF_RANGE, "", kUnchanged},
      {"ui", "-1", 64, VEX_ERR_OUT_OF_RANGE, "", kUnchanged},
      {"ui", "ONLY_LIB", 64, 0, B("\x4D\x00\x00\x00"), 4},
      {"ui", "NEG", 64, VEX_ERR_OUT_OF_RANGE, "", kUnchanged},
      {"ui", "name", 64, 0, B("\x00\x00\x00\x00"), 4},
      {"ui", "0x10", 64, 0, B("\x00\x00\x00\x00"), 4},  // decimal only
      {"ul", "7", 64, 0, B("\x07\x00\x00\x00"), 4},
      // 64-bit: decimal, no macros, saturating.
      {"ll", "-9223372036854775808", 64, 0, B("\0\0\0\0\0\0\0\x80"), 8},
      {"ll", "99999999999999999999", 64, 0, B("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F"), 8},
      {"ll", "ONLY_LIB", 64, 0, B("\0\0\0\0\0\0\0\0"), 8},
      {"ull", "18446744073709551615", 64, 0, B("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F"), 8},
      {"ll", "1", 7, VEX_ERR_NO_ROOM, "", kUnchanged},
      // Floating point.
      {"f", "1.5", 64, 0, Float(1.5f), 4},
      {"f", "abc", 64, 0, Float(0.0f), 4},
      {"d", "2.25e3", 64, 0, Double(2250.0), 8},
      // Dates and times: a value that parses is written even when it is invalid.
      {"date", "2012-02-29", 64, 0, B("\xDC\x07\x02\x1D"), 4},
      {"date", "2010-12-31", 64, 0, B("\xDA\x07\x0C\x1F"), 4},
      {"date", "2010-02-29", 64, VEX_ERR_BAD_DATE, B("\xDA\x07\x02\x1D"), 4},
      {"date", "2010-04-31", 64, VEX_ERR_BAD_DATE, B("\xDA\x07\x04\x1F"), 4},
      {"date", "2010-13-01", 64, VEX_ERR_BAD_DATE, "", 4},
      {"date", "garbage", 64, VEX_ERR_BAD_DATE, "", 4},
      {"date", "2010-01-01", 3, VEX_ERR_NO_ROOM, "", kUnchanged},
      {"time", "23:59:59", 64, 0, B("\x17\x00\x3B\x3B"), 4},
      {"time", "10:00:60", 64, VEX_ERR_BAD_TIME, B("\x0A\x00\x00\x3C"), 4},
      {"time", "12:60:00", 64, VEX_ERR_BAD_TIME, "", 4},
      {"datetime", "2010-06-29 23:59:59", 64, 0, B("\xDA\x07\x06\x1D\x17\x00\x3B\x3B"), 8},
      {"datetime", "2010-06-29 24:00:00", 64, VEX_ERR_BAD_DATETIME, "", 8},
      {"datetime", "2010-02-30 10:00:00", 64, VEX_ERR_BAD_DATETIME,
       B("\xDA\x07\x02\x1E\x0A\x00\x00\x00"), 8},
      // Addresses: always stored.
      {"ip", "1.2.3.4", 64, 0, B("\x01\x02\x03\x04"), 4},
      {"ip", "255.255.255.255", 64, VEX_ERR_BAD_IP, B("\xFF\xFF\xFF\xFF"), 4},
      {"ip", "bogus", 64, VEX_ERR_BAD_IP, B("\xFF\xFF\xFF\xFF"), 4},
      // Wide characters from GBK.
      {"wc", "A", 64, 0, B("A\0"), 2},
      {"wc", "\xD6\xD0", 64, 0, B("\x2D\x4E"), 2},  // U+4E2D
      {"wc", "12345678", 64, 0, B("1\0"), 2},
      {"wc", "123456789", 64, VEX_ERR_WIDE_CONVERT, "", kUnchanged},
      {"wc", "\xFF", 64, VEX_ERR_WIDE_CONVERT, "", kUnchanged},
      // Strings: the member's whole room is reported, the rest of it is not filled.
      {"str8", "1234567", 64, 0, B("1234567\0"), 8},
      {"str8", "12345678", 64, VEX_ERR_STRING_TOO_LONG, "", kUnchanged},
      {"str8", "ab", 4, VEX_ERR_NO_ROOM, "", kUnchanged},
      {"str8", "", 8, 0, B("\0"), 8},
      {"str", "hello", 10, 0, B("hello\0"), 10},
      {"str", "hello", 5, VEX_ERR_STRING_TOO_LONG, "", kUnchanged},
      {"str", "\xD6\xD0\xCE\xC4", 10, 0, B("\xD6\xD0\xCE\xC4\0"), 10},
      // Wide strings: the terminator must fit in the member.
      {"ws8", "abc", 64, 0, B("a\0b\0c\0\0\0"), 8},
      {"ws8", "\xD6\xD0\xCE\xC4", 64, 0, B("\x2D\x4E\x87\x65\0\0"), 8},
      {"ws8", "abcd", 64, VEX_ERR_WIDE_CONVERT, B("\0\0"), kUnchanged},
      {"ws8", "\xFF\xFF", 64, VEX_ERR_WIDE_CONVERT, B("\0\0"), kUnchanged},
      {"ws8", "a", 6, VEX_ERR_NO_ROOM, "", kUnchanged},
      {"ws", "ab", 1, VEX_ERR_NO_ROOM, "", kUnchanged},
      {"ws", "ab", 10, 0, B("a\0b\0\0\0"), 10},
      // Types without a conversion.
      {"money", "123", 64, 0, "", kUnchanged},
      {"v", "x", 64, 0, "", kUnchanged},
      // Bound macros group: the name, then GROUP_name, then the whole metalib.
      {"colour", "red", 64, 0, B("\x0A\x00\x00\x00"), 4},
      {"colour", "blue", 64, 0, B("\x1E\x00\x00\x00"), 4},
      {"colour", "ONLY_LIB", 64, 0, B("\x4D\x00\x00\x00"), 4},
      {"colour", "7", 64, 0, B("\x07\x00\x00\x00"), 4},
      {"ccolour", "blue", 64, 0, B("\x1E"), 1},
      {"ucolour", "red", 64, 0, B("\x0A\x00\x00\x00"), 4},
      {"ucolour", "blue", 64, 0, B("\x00\x00\x00\x00"), 4},  // no GROUP_name key
      {"ucolour", "NEG", 64, VEX_ERR_OUT_OF_RANGE, "", kUnchanged},
      // A metalib whose unit size is below the written width still never writes past the room.
      {"narrow", "1", 3, VEX_ERR_NO_ROOM, "", kUnchanged},
      {"narrow", "1", 4, 0, B("\x01\x00\x00\x00"), 4},
  };
  return cases;
}

// Runs one table row per test against a metalib shared by the whole suite. The conversions receive
// that metalib through const pointers, so rows do not depend on each other.
class Conversion : public ::testing::TestWithParam<Case> {
 protected:
  // Runs once before the first row, which avoids building and loading the same image again for
  // every row.
  static void SetUpTestSuite() {
    image_ = new std::vector<std::uint8_t>(ConversionImage());
    lib_ = new vex_test::LibPtr(vex_test::Load(*image_));
  }
  // Frees in the reverse order of creation, so the library goes before the image it was loaded
  // from.
  static void TearDownTestSuite() {
    delete lib_;
    delete image_;
  }
  static const vex_metalib* lib() { return lib_->get(); }
  // Walks the entries of "Conv" and compares names. A misspelt member in the table gives null,
  // which the test reports before converting anything.
  static const vex_entry* Entry(const char* name) {
    const vex_meta* meta = vex_get_meta_by_name(lib(), "Conv");
    for (int i = 0; i < vex_get_meta_entry_count(meta); ++i) {
      const vex_entry* entry = vex_get_entry_by_index(meta, i);
      if (std::strcmp(vex_get_entry_name(entry), name) == 0) return entry;
    }
    return nullptr;
  }

  // Static pointers, not objects, so that creation and release happen in the suite's set-up and
  // tear-down and not at program start and exit.
  static std::vector<std::uint8_t>* image_;
  static vex_test::LibPtr* lib_;
};
std::vector<std::uint8_t>* Conversion::image_ = nullptr;
vex_test::LibPtr* Conversion::lib_ = nullptr;

TEST_P(Conversion, StoresTheValue) {
  const Case& row = GetParam();
  const vex_entry* entry = Entry(row.member);
  ASSERT_NE(entry, nullptr);
  // The buffer is filled with a marker byte, so that any write beyond the expected bytes shows up.
  std::string buffer(64, '\xEE');
  // This argument goes both ways: it passes in the free room and brings back the size of the
  // value.
  int size = row.free;
  EXPECT_EQ(vex_str_to_value(lib(), entry, &buffer[0], &size, row.text.c_str()), row.result);
  // Refusals that report no size must leave the caller's number as it was, so those rows expect
  // the free size again.
  EXPECT_EQ(size, row.size == kUnchanged ? row.free : row.size);
  std::string expected(64, '\xEE');
  // Only the leading bytes are replaced and the rest must still be the marker. An empty bytes
  // field replaces nothing, so the whole buffer has to be untouched.
  expected.replace(0, row.bytes.size(), row.bytes);
  EXPECT_EQ(buffer, expected);
}

INSTANTIATE_TEST_SUITE_P(Types, Conversion, ::testing::ValuesIn(Cases()));

// Passes one null at a time with the other arguments valid, so that each check is tested on its
// own.
TEST(ConversionArguments, NullsAreRefused) {
  MetalibBuilder builder("A");
  builder.Struct("S").Add("i", VEX_TYPE_INT);
  const auto lib = vex_test::Load(builder.Build());
  const vex_entry* entry = vex_get_entry_by_index(vex_get_meta_by_name(lib.get(), "S"), 0);
  char buffer[8];
  int size = 8;
  EXPECT_EQ(vex_str_to_value(lib.get(), nullptr, buffer, &size, "1"), VEX_ERR_BAD_ARGUMENT);
  EXPECT_EQ(vex_str_to_value(lib.get(), entry, nullptr, &size, "1"), VEX_ERR_BAD_ARGUMENT);
  EXPECT_EQ(vex_str_to_value(lib.get(), entry, buffer, nullptr, "1"), VEX_ERR_BAD_ARGUMENT);
  EXPECT_EQ(vex_str_to_value(lib.get(), entry, buffer, &size, nullptr), VEX_ERR_BAD_ARGUMENT);
  // The metalib is the one argument here that may be null. "7" is a number and needs no macro
  // look-up.
  EXPECT_EQ(vex_str_to_value(nullptr, entry, buffer, &size, "7"), 0);  // no macros then
  EXPECT_EQ(vex_str_to_ip(nullptr, "1.2.3.4"), VEX_ERR_BAD_ARGUMENT);
  vex_ip_t ip;
  EXPECT_EQ(vex_str_to_ip(&ip, nullptr), VEX_ERR_BAD_ARGUMENT);
  vex_date_t date;
  vex_time_t time;
  vex_datetime_t datetime;
  EXPECT_EQ(vex_str_to_date(&date, nullptr), VEX_ERR_BAD_ARGUMENT);
  EXPECT_EQ(vex_str_to_time(nullptr, "1:2:3"), VEX_ERR_BAD_ARGUMENT);
  EXPECT_EQ(vex_str_to_datetime(&datetime, nullptr), VEX_ERR_BAD_ARGUMENT);
  (void)time;
  int value = 0;
  int index = 0;
  EXPECT_EQ(vex_str_to_int_or_macro(nullptr, &index, lib.get(), "1"), VEX_ERR_BAD_ARGUMENT);
  EXPECT_EQ(vex_str_to_int_or_macro(&value, &index, lib.get(), nullptr), VEX_ERR_BAD_ARGUMENT);
  vex_wchar_t wide[4];
  // The missing argument is the room. Without it the function has no limit to write within.
  EXPECT_EQ(vex_gbk_to_wstring(wide, nullptr, "a", 4), VEX_ERR_BAD_ARGUMENT);
}

TEST(ConversionIntOrMacro, NumbersAndNames) {
  MetalibBuilder builder("M");
  builder.Macro("ONE", 1).Macro("TWO", 2);
  builder.Struct("S").Add("i", VEX_TYPE_INT);
  const auto lib = vex_test::Load(builder.Build());
  // 99 is neither an expected value nor an expected index, so a result that was not written is
  // noticed.
  int value = 99;
  int index = 99;
  EXPECT_EQ(vex_str_to_int_or_macro(&value, &index, lib.get(), "-0x10"), 0);
  EXPECT_EQ(value, -16);
  // A plain number matches no macro, which the index reports as -1.
  EXPECT_EQ(index, -1);
  EXPECT_EQ(vex_str_to_int_or_macro(&value, &index, lib.get(), "TWO"), 0);
  EXPECT_EQ(value, 2);
  // Indexes count from 0 in the order of definition, so TWO, the second macro, has index 1.
  EXPECT_EQ(index, 1);
  value = 99;
  // Names are matched with case, so "two" is not TWO. A failed look-up must leave the caller's
  // value alone.
  EXPECT_EQ(vex_str_to_int_or_macro(&value, &index, lib.get(), "two"), VEX_ERR_MACRO_UNDEFINED);
  EXPECT_EQ(value, 99);
  // Empty text is not read as the number 0. It counts as a name that no macro has.
  EXPECT_EQ(vex_str_to_int_or_macro(&value, &index, lib.get(), ""), VEX_ERR_MACRO_UNDEFINED);
}

// Each text starts with a digit or a sign, which is enough for it to be read as a number and not
// as a name. Even "-" and "--5" succeed, with the value 0.
TEST(ConversionIntOrMacro, NumbersFollowStrtollSaturatedTo32Bits) {
  for (const char* text : {"0",
                           "-0",
                           "+7",
                           "007",
                           "0x1F",
                           "-0x10",
                           "0777",
                           "123456789012345678",
                           "1234567890123456789",
                           "99999999999999999999",
                           "-9223372036854775809",
                           "2147483648",
                           "-2147483649",
                           "12abc",
                           "12.9",
                           "5 ",
                           "-",
                           "+",
                           "--5",
                           "+-5",
                           "9x",
                           "1e3"}) {
    int value = 0;
    int index = 0;
    // With a null metalib no macro could supply a value, so success means that the text was read
    // as a number.
    ASSERT_EQ(vex_str_to_int_or_macro(&value, &index, nullptr, text), 0) << text;
    // Base 0 lets the prefix decide: "0x1F" is 31, "0777" is octal for 511, and "12.9" stops at
    // the point and gives 12.
    const long long expected = std::strtoll(text, nullptr, 0);
    // strtoll first limits the number to 64 bits, then this narrows it to 32. 2147483648 becomes
    // 2147483647, and -2147483649 becomes -2147483648.
    EXPECT_EQ(value, std::max<long long>(INT32_MIN, std::min<long long>(INT32_MAX, expected)))
        << text;
  }
}

// What strptime makes of a text under a layout: nothing (null) or the broken-down fields.
const char* Strptime(const std::string& text, const char* layout, std::tm* tm) {
  *tm = std::tm{};
  // strptime returns null when the text does not match the layout, and otherwise a pointer to the
  // first character it did not read. Text left over is therefore not a failure. Clearing the
  // fields first keeps values of an earlier call out.
  return strptime(text.c_str(), layout, tm);
}

// Texts of the canonical layouts with every field around its limits, and a few near misses,
// convert exactly as strptime reads them.
TEST(ConversionDatesAndTimes, CanonicalTextsFollowStrptime) {
  // Mixes days that do not exist, months and days out of range, one-digit fields, a leading space
  // and a wrong separator.
  const char* const dates[] = {"0000-01-01",  "1900-00-10", "2010-06-29", "2010-13-01",
                               "2010-12-00",  "2010-12-31", "2010-12-32", "2010-02-29",
                               "2012-02-29",  "9999-19-39", "2010-6-29",  "2010-06-2",
                               " 2010-06-29", "2010/06/29"};
  const char* const times[] = {"00:00:00", "23:59:59",  "24:00:00", "23:60:00", "23:59:60",
                               "23:59:61", "23:59:62",  "29:00:00", "7:05:09",  "07:5:09",
                               "07:05:9x", " 07:05:09", "07-05-09"};
  for (const char* date : dates) {
    std::tm tm;
    vex_date_t value;
    // The pattern makes it visible whether a failed conversion wrote anything to the destination.
    std::memset(&value, 0xAB, sizeof value);
    const std::string untouched = vex_test::BytesOf(value);
    const bool read = Strptime(date, "%Y-%m-%d", &tm) != nullptr;
    // tm_year counts from 1900 and tm_mon from 0, so June 2010 arrives as 110 and 5 and has to be
    // shifted. When nothing was read, the checks below ignore this value.
    const vex_date_t expected{static_cast<std::int16_t>(tm.tm_year + 1900),
                              static_cast<std::uint8_t>(tm.tm_mon + 1),
                              static_cast<std::uint8_t>(tm.tm_mday)};
    const int result = vex_str_to_date(&value, date);
    // Success needs both a text that parses and a date that exists. 2010-02-29 passes the first
    // test and fails the second.
    EXPECT_EQ(result, read && vex_is_valid_date(expected) ? 0 : VEX_ERR_BAD_DATE) << date;
    // Whether the destination is written depends on parsing alone, so 2010-02-29 is stored
    // although the call reports an error.
    EXPECT_EQ(vex_test::BytesOf(value), read ? vex_test::BytesOf(expected) : untouched) << date;
    // Pairs each date with each time, 14 x 13 = 182 texts, so that errors in either half are also
    // met in the joined layout.
    for (const char* time : times) {
      const std::string both = std::string(date) + " " + time;
      vex_datetime_t joined;
      std::memset(&joined, 0xAB, sizeof joined);
      // A space in the layout matches any run of white space, so the time with a leading space
      // still parses after the joining space.
      const bool joined_read = Strptime(both, "%Y-%m-%d %H:%M:%S", &tm) != nullptr;
      const vex_datetime_t joined_expected{
          {static_cast<std::int16_t>(tm.tm_year + 1900), static_cast<std::uint8_t>(tm.tm_mon + 1),
           static_cast<std::uint8_t>(tm.tm_mday)},
          {static_cast<std::int16_t>(tm.tm_hour), static_cast<std::uint8_t>(tm.tm_min),
           static_cast<std::uint8_t>(tm.tm_sec)}};
      EXPECT_EQ(vex_str_to_datetime(&joined, both.c_str()),
                joined_read && vex_is_valid_datetime(joined_expected) ? 0 : VEX_ERR_BAD_DATETIME)
          << both;
      if (joined_read) {
        EXPECT_EQ(vex_test::BytesOf(joined), vex_test::BytesOf(joined_expected)) << both;
      } else {
        // One unreadable half means that nothing is stored, not even a date that was read
        // correctly.
        EXPECT_EQ(vex_test::BytesOf(joined), std::string(sizeof joined, '\xAB')) << both;
      }
    }
  }
  for (const char* time : times) {
    std::tm tm;
    vex_time_t value;
    std::memset(&value, 0xAB, sizeof value);
    const std::string untouched = vex_test::BytesOf(value);
    const bool read = Strptime(time, "%H:%M:%S", &tm) != nullptr;
    // The hour is a 16-bit field while minutes and seconds take 8 bits each, hence the different
    // casts.
    const vex_time_t expected{static_cast<std::int16_t>(tm.tm_hour),
                              static_cast<std::uint8_t>(tm.tm_min),
                              static_cast<std::uint8_t>(tm.tm_sec)};
    // A seconds field of 60 shows the two stages: strptime reads it, but the validity check
    // rejects it.
    EXPECT_EQ(vex_str_to_time(&value, time),
              read && vex_is_valid_time(expected) ? 0 : VEX_ERR_BAD_TIME)
        << time;
    EXPECT_EQ(vex_test::BytesOf(value), read ? vex_test::BytesOf(expected) : untouched) << time;
  }
}

// Every prefix of a canonical text, in a buffer of exactly its length and NUL (so that a read
// past the end is caught), converts as strptime reads it.
TEST(ConversionDatesAndTimes, TextsCutShortAreReadNoFurtherThanTheirEnd) {
  const std::string whole = "2010-06-29 23:59:59";
  // The upper bound is included, so the last round converts the complete text and the first one an
  // empty text.
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    // 11 is where "23:59:59" starts, so the same loop cuts both the full text and its time part
    // short.
    for (std::size_t from : {std::size_t{0}, std::size_t{11}}) {
      // Below length 11 there is no time part to cut. At exactly 11 that part is empty and is
      // tested as such.
      if (from > length) continue;
      const std::string text = whole.substr(from, length - from);
      const std::vector<char> exact(text.c_str(), text.c_str() + text.size() + 1);
      std::tm tm;
      if (from == 0) {
        // Left unset because only the result code is compared here. The stored bytes are covered
        // by the test above.
        vex_datetime_t datetime;
        const bool read = Strptime(text, "%Y-%m-%d %H:%M:%S", &tm) != nullptr;
        const vex_datetime_t expected{
            {static_cast<std::int16_t>(tm.tm_year + 1900), static_cast<std::uint8_t>(tm.tm_mon + 1),
             static_cast<std::uint8_t>(tm.tm_mday)},
            {static_cast<std::int16_t>(tm.tm_hour), static_cast<std::uint8_t>(tm.tm_min),
             static_cast<std::uint8_t>(tm.tm_sec)}};
        // A cut inside a field may still convert. At length 18 the text ends in "23:59:5", which
        // is read as 5 seconds.
        EXPECT_EQ(vex_str_to_datetime(&datetime, exact.data()),
                  read && vex_is_valid_datetime(expected) ? 0 : VEX_ERR_BAD_DATETIME)
            << text;
        vex_date_t date;
        // The date layout stops after the day. "2010-06-2" is read as day 2, and from length 11 on
        // the remaining text is ignored.
        const bool date_read = Strptime(text, "%Y-%m-%d", &tm) != nullptr;
        const vex_date_t date_expected{static_cast<std::int16_t>(tm.tm_year + 1900),
                                       static_cast<std::uint8_t>(tm.tm_mon + 1),
                                       static_cast<std::uint8_t>(tm.tm_mday)};
        EXPECT_EQ(vex_str_to_date(&date, exact.data()),
                  date_read && vex_is_valid_date(date_expected) ? 0 : VEX_ERR_BAD_DATE)
            << text;
      } else {
        vex_time_t time;
        const bool read = Strptime(text, "%H:%M:%S", &tm) != nullptr;
        const vex_time_t expected{static_cast<std::int16_t>(tm.tm_hour),
                                  static_cast<std::uint8_t>(tm.tm_min),
                                  static_cast<std::uint8_t>(tm.tm_sec)};
        EXPECT_EQ(vex_str_to_time(&time, exact.data()),
                  read && vex_is_valid_time(expected) ? 0 : VEX_ERR_BAD_TIME)
            << text;
      }
    }
  }
}

TEST(ConversionFloating, ValuesFollowStrtod) {
  MetalibBuilder builder("F");
  builder.Struct("S").Add("d", VEX_TYPE_DOUBLE);
  // A struct of its own for each member, so that both can be fetched as entry 0.
  builder.Struct("T").Add("f", VEX_TYPE_FLOAT);
  const auto lib = vex_test::Load(builder.Build());
  const vex_entry* d = vex_get_entry_by_index(vex_get_meta_by_name(lib.get(), "S"), 0);
  const vex_entry* f = vex_get_entry_by_index(vex_get_meta_by_name(lib.get(), "T"), 0);
  // The texts cover unfinished exponents, signs, hexadecimal, words and the limits of double.
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it must round to
  // 9007199254740992. 1e400 becomes infinity and 1e-400 becomes 0.
  for (const char* text : {"1.5",
                           "0.1",
                           "-2.25e3",
                           "1e",
                           "1e+",
                           "3.",
                           "3.e2",
                           "0",
                           "-0",
                           "00012.5",
                           "1e400",
                           "-1e400",
                           "1e-400",
                           "4.9e-324",
                           "2.2250738585072011e-308",
                           "1.7976931348623157e308",
                           "1.7976931348623159e308",
                           "123456789012345678901234567890",
                           "9.999999999999999999999",
                           "0.30000000000000004",
                           "12abc",
                           "1_000",
                           "+5",
                           " 7",
                           "0x1p3",
                           "-0x10",
                           "inf",
                           "nan",
                           ".5",
                           "-.5",
                           "1,5",
                           "977.5",
                           "-0.0",
                           "12.5.3",
                           "1.5E2",
                           "9007199254740992",
                           "9007199254740993",
                           "900719925474099.25",
                           "0.1234567890123456789",
                           "1234567890123456789",
                           "12345678901234567890",
                           "0.0000000000000000000001",
                           "0.00000000000000000000001",
                           "0.0000000000000000000000",
                           "3.1415926535897932",
                           "7.00000000000000000000001",
                           ""}) {
    double value = 0;
    int size = sizeof value;
    // The result is 0 even for text without a number, because strtod gives 0 there and the
    // conversion reports no error.
    ASSERT_EQ(vex_str_to_value(lib.get(), d, &value, &size, text), 0) << text;
    const double expected = std::strtod(text, nullptr);
    // Comparing bytes tells -0 from 0, which == would not, and lets a NaN match itself, which ==
    // would refuse.
    EXPECT_EQ(vex_test::BytesOf(value), vex_test::BytesOf(expected)) << text;
    float narrow = 0;
    // The size is both input and output, so it has to be set again for the narrower type.
    size = sizeof narrow;
    ASSERT_EQ(vex_str_to_value(lib.get(), f, &narrow, &size, text), 0) << text;
    // The float is expected to be the double rounded once more. strtof, which rounds the text
    // directly, can differ in the last bit.
    EXPECT_EQ(vex_test::BytesOf(narrow), vex_test::BytesOf(static_cast<float>(expected))) << text;
  }
}

// Plain decimals of every digit count and point position, around the largest exact integer too.
TEST(ConversionFloating, PlainDecimalsFollowStrtod) {
  MetalibBuilder builder("F");
  builder.Struct("S").Add("d", VEX_TYPE_DOUBLE);
  const auto lib = vex_test::Load(builder.Build());
  const vex_entry* d = vex_get_entry_by_index(vex_get_meta_by_name(lib.get(), "S"), 0);
  // A fixed start value makes each run produce the same 40000 texts, so a failure can be repeated.
  std::uint64_t state = 12345;
  for (int i = 0; i < 40000; ++i) {
    // A linear congruential step. The unsigned product wraps modulo 2^64, which is intended.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The top six bits add 0 to 63, so the values run from 2^53 - 50 to 2^53 + 13 and cross the
    // point where doubles stop holding every integer.
    const std::uint64_t near_limit = (std::uint64_t{1} << 53) - 50 + (state >> 58);
    // One text in four uses the value near the limit. The others take 53 random bits and drop 0 to
    // 49 of them, which varies the number of digits.
    const std::uint64_t mantissa = i % 4 == 0 ? near_limit : (state >> 11) >> (state % 50);
    std::string digits = std::to_string(mantissa);
    // The number of digits after the point. It may exceed the digits available by up to 23, which
    // produces leading zeros.
    const std::size_t point = (state >> 20) % (digits.size() + 24);
    // With digits 12345, point 2 gives 123.45 and point 0 gives "12345." with a bare point at the
    // end. Point 7 needs two zeros and gives 0.0012345.
    if (point < digits.size())
      digits.insert(digits.size() - point, ".");
    else
      digits = "0." + std::string(point - digits.size(), '0') + digits;
    const std::string text = (i % 3 == 0 ? "-" : "") + digits;
    double value = 0;
    int size = sizeof value;
    // ASSERT ends the test at the first mismatch, which avoids thousands of similar messages.
    ASSERT_EQ(vex_str_to_value(lib.get(), d, &value, &size, text.c_str()), 0) << text;
    const double expected = std::strtod(text.c_str(), nullptr);
    ASSERT_EQ(vex_test::BytesOf(value), vex_test::BytesOf(expected)) << text;
  }
}

TEST(ConversionWide, RoomAndCharacterLimits) {
  vex_wchar_t out[8];
  // '#' marks units that were not written, so the checks can see exactly where the output ends.
  std::fill(std::begin(out), std::end(out), u'#');
  int bytes = sizeof out;
  ASSERT_EQ(vex_gbk_to_wstring(out, &bytes, "ab\xD6\xD0", 10), 0);
  // The four input bytes make three characters, as the last two form one. With the terminator that
  // is 4 units of 2 bytes, so 8 bytes are reported.
  EXPECT_EQ(bytes, 8);
  EXPECT_EQ(std::u16string(out, 4), std::u16string(u"ab\u4E2D") + u'\0');
  EXPECT_EQ(out[4], u'#');

  // At most maxChars units; the terminator only when it fits within them.
  std::fill(std::begin(out), std::end(out), u'#');
  bytes = sizeof out;
  ASSERT_EQ(vex_gbk_to_wstring(out, &bytes, "abcdef", 3), 0);
  // The text is cut to three units and no terminator is added, so the fourth unit keeps its mark.
  EXPECT_EQ(std::u16string(out, 4), u"abc#");

  // Never more units than the room holds, whatever maxChars says.
  std::fill(std::begin(out), std::end(out), u'#');
  bytes = 8;
  ASSERT_EQ(vex_gbk_to_wstring(out, &bytes, "abcd", 100), 0);
  EXPECT_EQ(bytes, 8);
  // 8 bytes hold exactly the four letters. The terminator has no place and is left out, and the
  // fifth unit stays marked.
  EXPECT_EQ(std::u16string(out, 5), u"abcd#");
  bytes = 8;
  // Five letters do not fit in four units. A lack of room is an error, whereas reaching maxChars
  // merely shortened the text above.
  EXPECT_EQ(vex_gbk_to_wstring(out, &bytes, "abcde", 100), VEX_ERR_WIDE_CONVERT);
  // A negative room must be refused and not be turned into a large unsigned count.
  bytes = -2;
  EXPECT_EQ(vex_gbk_to_wstring(out, &bytes, "a", 100), VEX_ERR_WIDE_CONVERT);
}

TEST(ConversionWide, LocaleIsLeftAlone) {
  // Copied into a string because a later setlocale call may overwrite the buffer that the returned
  // pointer refers to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  vex_wchar_t out[8];
  int bytes = sizeof out;
  EXPECT_EQ(vex_gbk_to_wstring(out, &bytes, "\xD6\xD0", 8), 0);
  // The previous call stored its own size here, so the full room has to be given again.
  bytes = sizeof out;
  // The failing path is run as well, because an early return is where a changed locale could be
  // left behind.
  EXPECT_EQ(vex_gbk_to_wstring(out, &bytes, "\xFF", 8), VEX_ERR_WIDE_CONVERT);
  EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));
}

TEST(ConversionValidity, DatesAndTimes) {
  // Plain ints keep the table readable. The values, including year 10000 and month 13, fit the
  // narrower fields, so the casts below do not alter them.
  struct DateRow {
    int year, month, day;
    bool valid;
  };
  // 2000 is a leap year because it divides by 400, while 1900 divides only by 100 and is not.
  // Years are accepted from -9999 to 9999.
  const DateRow dates[] = {
      {2000, 2, 29, true},  {1900, 2, 29, false}, {2004, 2, 29, true},   {2003, 2, 28, true},
      {2010, 6, 31, false}, {2010, 11, 30, true}, {2010, 1, 32, false},  {2010, 13, 1, false},
      {9999, 12, 31, true}, {-9999, 1, 1, true},  {-10000, 1, 1, false}, {10000, 1, 1, false},
  };
  for (const DateRow& row : dates) {
    const vex_date_t date{static_cast<std::int16_t>(row.year), static_cast<std::uint8_t>(row.month),
                          static_cast<std::uint8_t>(row.day)};
    EXPECT_EQ(vex_is_valid_date(date), row.valid) << row.year << "-" << row.month << "-" << row.day;
  }
  // A time by itself may have an hour from -999 to 999, so it is not limited to one day.
  EXPECT_TRUE(vex_is_valid_time({999, 59, 59}));
  EXPECT_TRUE(vex_is_valid_time({-999, 0, 0}));
  EXPECT_FALSE(vex_is_valid_time({1000, 0, 0}));
  EXPECT_FALSE(vex_is_valid_time({1, 60, 0}));
  EXPECT_FALSE(vex_is_valid_time({1, 0, 60}));
  EXPECT_TRUE(vex_is_valid_datetime({{2010, 6, 29}, {23, 59, 59}}));
  // Within a datetime the hour must belong to a day, so 24 is refused although the same time alone
  // would be valid.
  EXPECT_FALSE(vex_is_valid_datetime({{2010, 6, 29}, {24, 0, 0}}));
  // The time is fine here and the date does not exist, which shows that the date half is checked
  // too.
  EXPECT_FALSE(vex_is_valid_datetime({{2010, 2, 29}, {1, 0, 0}}));
}

}  // namespace
