// Text to typed values: integers and macros, floats, strings, wide strings, IPv4 addresses, dates
// and times.
#include <arpa/inet.h>
#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "convert_internal.h"
#include "metalib_view.h"
#include "vex_internal.h"

using vex_format::EntryRecord;
using vex_format::Load;

namespace {

// Host bytes written for one value of a fixed-size type; 0 for the others.
int NativeWidth(int type) {
  switch (type) {
    case VEX_TYPE_TINYINT:
    case VEX_TYPE_TINYUINT:
    case 4:  // a second id of the unsigned 8-bit types
      return 1;
    case VEX_TYPE_SMALLINT:
    case VEX_TYPE_SMALLUINT:
    case VEX_TYPE_WCHAR:
      return 2;
    case VEX_TYPE_INT:
    case VEX_TYPE_UINT:
    case VEX_TYPE_LONG:
    case VEX_TYPE_ULONG:
    case VEX_TYPE_DATE:
    case VEX_TYPE_TIME:
    case VEX_TYPE_FLOAT:
    case VEX_TYPE_IP:
      return 4;
    case VEX_TYPE_BIGINT:
    case VEX_TYPE_BIGUINT:
    case VEX_TYPE_DATETIME:
    case VEX_TYPE_DOUBLE:
      return 8;
    default:
      return 0;
  }
}

// strtoll for its most common input: an optional sign and up to 18 decimal digits, followed by
// anything that is not a digit. With base 0 a leading 0 (octal, hexadecimal) is left to strtoll.
bool FastDecimal(const char* text, bool base_zero, long long* value) {
  const char* at = text;
  const bool negative = *at == '-';
  if (*at == '-' || *at == '+') ++at;
  if (*at < '0' || *at > '9' || (base_zero && *at == '0')) return false;
  long long magnitude = 0;
  for (int digits = 0; *at >= '0' && *at <= '9'; ++at) {
    if (++digits > 18) return false;
    magnitude = magnitude * 10 + (*at - '0');
  }
  *value = negative ? -magnitude : magnitude;
  return true;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Short plain decimals ("123.5", "0.977"): digits with at most one '.', no exponent. When all
// the digits make an integer of at most 2^53 and at most 22 of them follow the point, both that
// integer and the power of ten are exact doubles, so their quotient is the correctly rounded
// value of the text, which is what strtod gives. False for every other text.
bool ShortDecimal(const char* text, double* out) {
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
  const bool negative = *text == '-';
  const char* at = negative ? text + 1 : text;
  std::uint64_t mantissa = 0;
  int digits = 0;
  for (; IsDecimalDigit(*at); ++at, ++digits) {
    if (digits >= 19) return false;
    mantissa = mantissa * 10 + static_cast<unsigned>(*at - '0');
  }
  int fraction = 0;
  if (*at == '.') {
    for (++at; IsDecimalDigit(*at); ++at, ++fraction, ++digits) {
      if (digits >= 19) return false;
      mantissa = mantissa * 10 + static_cast<unsigned>(*at - '0');
    }
  }
  if ((*at | 0x20) == 'e' || mantissa > kExactLimit || fraction > 22) return false;
  const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[fraction];
  *out = negative ? -magnitude : magnitude;
  return true;
}

// strtod for decimal texts that start with a digit (after an optional '-'): short plain
// decimals are read directly, longer ones by std::from_chars, which reads the same prefix and
// rounds it exactly as strtod does, only faster. A '+' sign, white space, hexadecimal,
// infinities, values out of range and a process locale whose decimal point is not '.' are left
// to strtod itself.
double ParseDouble(const char* text) {
  const char* digits = text[0] == '-' ? text + 1 : text;
  const char* radix = nl_langinfo(RADIXCHAR);
  if (IsDecimalDigit(*digits) && (digits[1] | 0x20) != 'x' && radix[0] == '.' && radix[1] == '\0') {
    double value = 0;
    if (ShortDecimal(text, &value)) return value;
    const auto parsed = std::from_chars(text, text + std::strlen(text), value);
    if (parsed.ec == std::errc()) return value;
  }
  return std::strtod(text, nullptr);
}

// Numbers saturate to 32 bits, the range of the long that they were first read into.
std::int32_t ParseLong32(const char* text) {
  long long value = 0;
  if (!FastDecimal(text, true, &value)) value = std::strtoll(text, nullptr, 0);
  return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Whether vex_str_to_int_or_macro reads the text as a number rather than as a macro name.
bool StartsNumber(const char* text) {
  return IsDecimalDigit(text[0]) || text[0] == '+' || text[0] == '-';
}

long long ParseDecimal64(const char* text) {
  long long value = 0;
  return FastDecimal(text, false, &value) ? value : std::strtoll(text, nullptr, 10);
}

const char* GroupName(const vex_metalib* lib, const EntryRecord& entry) {
  return reinterpret_cast<const char*>(vex_view::Lib(lib).data()) + entry.group_offset +
         vex_format::kGroupNameOffset;
}

// The value of the member's bound macros group for text: the macro of that name, or (with
// upperKey) the one named GROUPNAME_text. False when the entry has no group or neither exists.
bool GroupMacroValue(const vex_metalib* lib, const vex_entry* entry, const EntryRecord& record,
                     const char* text, bool upperKey, std::int32_t* value) {
  if (lib == nullptr || record.group_offset == -1) return false;
  const vex_macro* macro = vex_find_macro_in_group(lib, entry, text);
  if (macro == nullptr && upperKey) {
    std::string key = GroupName(lib, record);
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    key += '_';
    key += text;
    if (key.size() > 65) key.resize(65);
    macro = vex_find_macro_in_group(lib, entry, key.c_str());
  }
  if (macro == nullptr) return false;
  *value = vex_macro_value(macro);
  return true;
}

// Signed and small integer types: the group's macro, else a number or a metalib macro; an
// undefined name reads as 0.
std::int32_t IntegerValue(const vex_metalib* lib, const vex_entry* entry, const EntryRecord& record,
                          const char* text) {
  // Without a group a number needs no look-up at all: what vex_str_to_int_or_macro does with it.
  if (record.group_offset == -1 && StartsNumber(text)) return ParseLong32(text);
  std::int32_t value = 0;
  if (!GroupMacroValue(lib, entry, record, text, true, &value)) {
    int index = -1;
    vex_str_to_int_or_macro(&value, &index, lib, text);
  }
  return value;
}

// Unsigned 32-bit types: the group's macro by exact name, else a metalib macro, else a decimal
// number read in 64 bits.
long long UnsignedValue(const vex_metalib* lib, const vex_entry* entry, const EntryRecord& record,
                        const char* text) {
  std::int32_t value = 0;
  if (GroupMacroValue(lib, entry, record, text, false, &value)) return value;
  const int index = vex_find_macro_index(lib, text);
  if (index >= 0) return vex_view::Lib(lib).macro_value(index);
  return ParseDecimal64(text);
}

template <typename T>
int StoreInRange(void* dest, long long value, long long low, long long high) {
  if (value < low || value > high) return VEX_ERR_OUT_OF_RANGE;
  const T narrow = static_cast<T>(value);
  std::memcpy(dest, &narrow, sizeof narrow);
  return 0;
}

enum class Parsed { kFailed, kInvalid, kValid };

Parsed ParseBrokenDown(const char* text, const char* format, std::tm* out) {
  *out = std::tm{};
  return strptime(text, format, out) == nullptr ? Parsed::kFailed : Parsed::kValid;
}

vex_date_t DateOf(const std::tm& tm) {
  vex_date_t date;
  date.year = static_cast<std::int16_t>(tm.tm_year + 1900);
  date.month = static_cast<std::uint8_t>(tm.tm_mon + 1);
  date.day = static_cast<std::uint8_t>(tm.tm_mday);
  return date;
}

vex_time_t TimeOf(const std::tm& tm) {
  vex_time_t time;
  time.hour = static_cast<std::int16_t>(tm.tm_hour);
  time.minute = static_cast<std::uint8_t>(tm.tm_min);
  time.second = static_cast<std::uint8_t>(tm.tm_sec);
  return time;
}

// The fields of the canonical layouts ("2010-06-29", "23:59:59" and the two joined by one space)
// read directly: strptime reads such a text the same way whenever every field is within the
// range its conversion accepts, and every other text is left to strptime.
bool TwoDigits(const char* text, int high, int* out) {
  // The second byte is read only after the first, which may be the NUL.
  const unsigned tens = static_cast<unsigned char>(text[0]) - '0';
  if (tens > 9) return false;
  const unsigned ones = static_cast<unsigned char>(text[1]) - '0';
  if (ones > 9) return false;
  *out = static_cast<int>(tens * 10 + ones);
  return *out <= high;
}

bool CanonicalDate(const char* text, vex_date_t* out) {
  int century = 0;
  int year = 0;
  int month = 0;
  int day = 0;
  if (!TwoDigits(text, 99, &century) || !TwoDigits(text + 2, 99, &year) || text[4] != '-' ||
      !TwoDigits(text + 5, 12, &month) || text[7] != '-' || !TwoDigits(text + 8, 31, &day) ||
      month < 1 || day < 1) {
    return false;
  }
  out->year = static_cast<std::int16_t>(century * 100 + year);
  out->month = static_cast<std::uint8_t>(month);
  out->day = static_cast<std::uint8_t>(day);
  return true;
}

bool CanonicalTime(const char* text, vex_time_t* out) {
  int hour = 0;
  int minute = 0;
  int second = 0;
  if (!TwoDigits(text, 23, &hour) || text[2] != ':' || !TwoDigits(text + 3, 59, &minute) ||
      text[5] != ':' || !TwoDigits(text + 6, 61, &second)) {
    return false;
  }
  out->hour = static_cast<std::int16_t>(hour);
  out->minute = static_cast<std::uint8_t>(minute);
  out->second = static_cast<std::uint8_t>(second);
  return true;
}

Parsed ParseDate(const char* text, vex_date_t* out) {
  if (CanonicalDate(text, out)) return vex_is_valid_date(*out) ? Parsed::kValid : Parsed::kInvalid;
  std::tm tm;
  if (ParseBrokenDown(text, "%Y-%m-%d", &tm) == Parsed::kFailed) return Parsed::kFailed;
  *out = DateOf(tm);
  return vex_is_valid_date(*out) ? Parsed::kValid : Parsed::kInvalid;
}

Parsed ParseTime(const char* text, vex_time_t* out) {
  if (CanonicalTime(text, out)) return vex_is_valid_time(*out) ? Parsed::kValid : Parsed::kInvalid;
  std::tm tm;
  if (ParseBrokenDown(text, "%H:%M:%S", &tm) == Parsed::kFailed) return Parsed::kFailed;
  *out = TimeOf(tm);
  return vex_is_valid_time(*out) ? Parsed::kValid : Parsed::kInvalid;
}

Parsed ParseDatetime(const char* text, vex_datetime_t* out) {
  if (CanonicalDate(text, &out->date) && text[10] == ' ' && CanonicalTime(text + 11, &out->time)) {
    return vex_is_valid_datetime(*out) ? Parsed::kValid : Parsed::kInvalid;
  }
  std::tm tm;
  if (ParseBrokenDown(text, "%Y-%m-%d %H:%M:%S", &tm) == Parsed::kFailed) return Parsed::kFailed;
  out->date = DateOf(tm);
  out->time = TimeOf(tm);
  return vex_is_valid_datetime(*out) ? Parsed::kValid : Parsed::kInvalid;
}

// Converts with a parser of the Parsed family and copies the value whenever it was parsed.
template <typename T, typename Parser>
int ConvertParsed(void* dest, const char* text, Parser parse, int error) {
  T value;
  const Parsed parsed = parse(text, &value);
  if (parsed == Parsed::kFailed) return error;
  std::memcpy(dest, &value, sizeof value);
  return parsed == Parsed::kValid ? 0 : error;
}

// One iconv descriptor per thread, GBK to UTF-16LE.
class GbkDecoder {
 public:
  GbkDecoder() : cd_(iconv_open("UTF-16LE", "GBK")) {}
  ~GbkDecoder() {
    if (ok()) iconv_close(cd_);
  }
  GbkDecoder(const GbkDecoder&) = delete;
  GbkDecoder& operator=(const GbkDecoder&) = delete;

  bool Decode(const char* text, std::u16string* out) {
    if (!ok()) return false;
    std::size_t in_left = std::strlen(text);
    // Every GBK character (one or two bytes) becomes one UTF-16 unit.
    out->assign(in_left, u'\0');
    char* in = const_cast<char*>(text);
    char* next = reinterpret_cast<char*>(&(*out)[0]);
    std::size_t out_left = in_left * 2;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &in, &in_left, &next, &out_left) == static_cast<std::size_t>(-1) ||
        iconv(cd_, nullptr, nullptr, &next, &out_left) == static_cast<std::size_t>(-1)) {
      return false;
    }
    out->resize(out->size() - out_left / 2);
    return true;
  }

 private:
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd_;
};

bool DecodeGbk(const char* text, std::u16string* out) {
  thread_local GbkDecoder decoder;
  return decoder.Decode(text, out);
}

void ClearFirstUnit(void* dest) {
  const char16_t zero = 0;
  std::memcpy(dest, &zero, sizeof zero);
}

int ConvertString(const EntryRecord& record, void* dest, int* ioSize, const char* text) {
  const int free_size = *ioSize;
  const int member_size = record.explicit_size > 0 ? record.explicit_size : free_size;
  const std::size_t length = strnlen(text, static_cast<std::size_t>(std::max(member_size, 0))) + 1;
  if (length > static_cast<std::size_t>(std::max(member_size, 0))) return VEX_ERR_STRING_TOO_LONG;
  // The member's whole reserved room is what the caller skips, so it must lie in the buffer.
  if (member_size > free_size) return VEX_ERR_NO_ROOM;
  std::memcpy(dest, text, length - 1);
  static_cast<char*>(dest)[length - 1] = '\0';
  *ioSize = member_size;
  return 0;
}

int ConvertWideString(const EntryRecord& record, void* dest, int* ioSize, const char* text) {
  const int free_size = *ioSize;
  const int member_size = record.explicit_size > 0 ? record.explicit_size : free_size;
  if (member_size < 2 || member_size > free_size) return VEX_ERR_NO_ROOM;
  std::u16string wide;
  if (!DecodeGbk(text, &wide) || wide.size() >= static_cast<std::size_t>(member_size / 2)) {
    ClearFirstUnit(dest);
    return VEX_ERR_WIDE_CONVERT;
  }
  int bytes = member_size;
  const std::size_t chars = std::min<std::size_t>(std::strlen(text) + 1, INT_MAX);
  const int result = vex_internal::GbkToWideBytes(static_cast<unsigned char*>(dest), &bytes, text,
                                                  static_cast<int>(chars));
  if (result != 0) {
    ClearFirstUnit(dest);
    return result;
  }
  *ioSize = member_size;
  return 0;
}

int ConvertWideChar(void* dest, const char* text) {
  unsigned char scratch[16];
  int bytes = sizeof scratch;
  const int result = vex_internal::GbkToWideBytes(scratch, &bytes, text, 3);
  if (result != 0) return result;
  std::memcpy(dest, scratch, sizeof(char16_t));
  return 0;
}

}  // namespace

namespace vex_internal {

int GbkToWideBytes(unsigned char* out, int* ioBytes, const char* text, int maxChars) {
  std::u16string wide;
  if (!DecodeGbk(text, &wide)) return VEX_ERR_WIDE_CONVERT;
  const std::size_t room = *ioBytes > 0 ? static_cast<std::size_t>(*ioBytes) / 2 : 0;
  if (wide.size() > room) return VEX_ERR_WIDE_CONVERT;
  // At most maxChars units, and never more than the room holds.
  const std::size_t limit = std::min(static_cast<std::size_t>(std::max(maxChars, 0)), room);
  const bool terminated = wide.size() < limit;
  const std::size_t chars = terminated ? wide.size() : limit;
  std::memcpy(out, wide.data(), chars * sizeof(char16_t));
  if (terminated) ClearFirstUnit(out + chars * sizeof(char16_t));
  *ioBytes = static_cast<int>(chars * sizeof(char16_t) + (terminated ? sizeof(char16_t) : 0));
  return 0;
}

}  // namespace vex_internal

extern "C" {

int vex_str_to_int_or_macro(int* value, int* macroIndex, const vex_metalib* lib, const char* text) {
  if (value == nullptr || macroIndex == nullptr || text == nullptr) return VEX_ERR_BAD_ARGUMENT;
  if (StartsNumber(text)) {
    *macroIndex = -1;
    *value = ParseLong32(text);
    return 0;
  }
  const int index = vex_find_macro_index(lib, text);
  if (index < 0) return VEX_ERR_MACRO_UNDEFINED;
  *macroIndex = index;
  *value = vex_view::Lib(lib).macro_value(index);
  return 0;
}

int vex_str_to_value(const vex_metalib* lib, const vex_entry* entry, void* dest, int* ioSize,
                     const char* text) {
  if (entry == nullptr || dest == nullptr || ioSize == nullptr || text == nullptr) {
    return VEX_ERR_BAD_ARGUMENT;
  }
  return vex_internal::StrToValue(lib, entry, Load<EntryRecord>(entry), dest, ioSize, text);
}

}  // extern "C"

namespace vex_internal {

int StrToValue(const vex_metalib* lib, const vex_entry* entry, const EntryRecord& record,
               void* dest, int* ioSize, const char* text) {
  const int width = NativeWidth(record.type);
  // A fixed-size value needs its unit size, and never less than the bytes it is written with.
  const int needed = std::max(width, vex_view::UnitSize(record));
  if (width > 0 && *ioSize < needed) return VEX_ERR_NO_ROOM;

  int result = 0;
  switch (record.type) {
    case VEX_TYPE_TINYINT:
      result = StoreInRange<std::int8_t>(dest, IntegerValue(lib, entry, record, text), -128, 127);
      break;
    case VEX_TYPE_TINYUINT:
    case 4:
      result = StoreInRange<std::uint8_t>(dest, IntegerValue(lib, entry, record, text), 0, 255);
      break;
    case VEX_TYPE_SMALLINT:
      result =
          StoreInRange<std::int16_t>(dest, IntegerValue(lib, entry, record, text), -32768, 32767);
      break;
    case VEX_TYPE_SMALLUINT:
      result = StoreInRange<std::uint16_t>(dest, IntegerValue(lib, entry, record, text), 0, 65535);
      break;
    case VEX_TYPE_INT:
    case VEX_TYPE_LONG:
      result = StoreInRange<std::int32_t>(dest, IntegerValue(lib, entry, record, text), INT32_MIN,
                                          INT32_MAX);
      break;
    case VEX_TYPE_UINT:
    case VEX_TYPE_ULONG:
      result =
          StoreInRange<std::uint32_t>(dest, UnsignedValue(lib, entry, record, text), 0, UINT32_MAX);
      break;
    case VEX_TYPE_BIGINT:
    case VEX_TYPE_BIGUINT:
      result = StoreInRange<std::int64_t>(dest, ParseDecimal64(text), LLONG_MIN, LLONG_MAX);
      break;
    case VEX_TYPE_DATE:
      *ioSize = needed;
      return ConvertParsed<vex_date_t>(dest, text, ParseDate, VEX_ERR_BAD_DATE);
    case VEX_TYPE_TIME:
      *ioSize = needed;
      return ConvertParsed<vex_time_t>(dest, text, ParseTime, VEX_ERR_BAD_TIME);
    case VEX_TYPE_DATETIME:
      *ioSize = needed;
      return ConvertParsed<vex_datetime_t>(dest, text, ParseDatetime, VEX_ERR_BAD_DATETIME);
    case VEX_TYPE_FLOAT: {
      const float value = static_cast<float>(ParseDouble(text));
      std::memcpy(dest, &value, sizeof value);
      break;
    }
    case VEX_TYPE_DOUBLE: {
      const double value = ParseDouble(text);
      std::memcpy(dest, &value, sizeof value);
      break;
    }
    case VEX_TYPE_IP: {
      vex_ip_t address = 0;
      result = vex_str_to_ip(&address, text);
      std::memcpy(dest, &address, sizeof address);
      *ioSize = needed;
      return result;
    }
    case VEX_TYPE_WCHAR:
      result = ConvertWideChar(dest, text);
      break;
    case VEX_TYPE_STRING:
      return ConvertString(record, dest, ioSize, text);
    case VEX_TYPE_WSTRING:
      return ConvertWideString(record, dest, ioSize, text);
    default:
      // Composite members, money and void convert nothing; the size stays as it was.
      return 0;
  }
  if (result == 0) *ioSize = needed;
  return result;
}

}  // namespace vex_internal

extern "C" {

int vex_str_to_ip(vex_ip_t* out, const char* text) {
  if (out == nullptr || text == nullptr) return VEX_ERR_BAD_ARGUMENT;
  *out = inet_addr(text);
  return *out == 0xFFFFFFFFu ? VEX_ERR_BAD_IP : 0;
}

int vex_str_to_date(vex_date_t* out, const char* text) {
  if (out == nullptr || text == nullptr) return VEX_ERR_BAD_ARGUMENT;
  return ConvertParsed<vex_date_t>(out, text, ParseDate, VEX_ERR_BAD_DATE);
}

int vex_str_to_time(vex_time_t* out, const char* text) {
  if (out == nullptr || text == nullptr) return VEX_ERR_BAD_ARGUMENT;
  return ConvertParsed<vex_time_t>(out, text, ParseTime, VEX_ERR_BAD_TIME);
}

int vex_str_to_datetime(vex_datetime_t* out, const char* text) {
  if (out == nullptr || text == nullptr) return VEX_ERR_BAD_ARGUMENT;
  return ConvertParsed<vex_datetime_t>(out, text, ParseDatetime, VEX_ERR_BAD_DATETIME);
}

int vex_gbk_to_wstring(vex_wchar_t* out, int* ioBytes, const char* text, int maxChars) {
  if (out == nullptr || ioBytes == nullptr || text == nullptr) return VEX_ERR_BAD_ARGUMENT;
  return vex_internal::GbkToWideBytes(reinterpret_cast<unsigned char*>(out), ioBytes, text,
                                      maxChars);
}

bool vex_is_valid_date(vex_date_t value) {
  if (value.year < -9999 || value.year > 9999 || value.month > 12 || value.day > 31) return false;
  const int year = value.year;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  switch (value.month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return value.day <= 30;
    case 2:
      return value.day <= (leap ? 29 : 28);
    default:
      return true;
  }
}

bool vex_is_valid_time(vex_time_t value) {
  return value.hour >= -999 && value.hour <= 999 && value.minute <= 59 && value.second <= 59;
}

bool vex_is_valid_datetime(vex_datetime_t value) {
  return vex_is_valid_date(value.date) && value.time.hour <= 23 && value.time.minute <= 59 &&
         value.time.second <= 59;
}

}  // extern "C"
