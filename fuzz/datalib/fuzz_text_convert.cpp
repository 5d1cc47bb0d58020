// Fuzzes the text-to-value conversion of every type, the wide-character conversion and the GBK
// fold of tree strings.
//
// Input: byte 0 picks the member, byte 1 the free size, byte 2 the wide-conversion limits, then
// the text.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_metalibs.h"
#include "vex_internal.h"

namespace {

const vex_metalib* Lib() {
  static const std::vector<std::uint8_t> image = vex_fuzz::AllTypes().Build();
  static vex_metalib* lib = [] {
    vex_metalib* loaded = nullptr;
    if (vex_load_metalib_memory(&loaded, image.data(), image.size()) != 0) std::abort();
    return loaded;
  }();
  return lib;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const vex_meta* meta = vex_get_meta_by_name(Lib(), "Types");
  const vex_entry* entry = vex_get_entry_by_index(meta, data[0] % vex_get_meta_entry_count(meta));
  const int free_size = data[1] % 40;
  const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);  // NUL-terminated

  // Exactly the free room, so that any write past it is caught.
  std::vector<unsigned char> dest(static_cast<std::size_t>(free_size) + 1);
  int io_size = free_size;
  const int result = vex_str_to_value(Lib(), entry, dest.data(), &io_size, text.c_str());
  Check(result < 0 || io_size <= free_size || vex_get_entry_type(entry) == VEX_TYPE_MONEY ||
        vex_get_entry_type(entry) == VEX_TYPE_VOID);

  vex_date_t date;
  vex_time_t time;
  vex_datetime_t datetime;
  vex_ip_t ip;
  vex_str_to_date(&date, text.c_str());
  vex_str_to_time(&time, text.c_str());
  vex_str_to_datetime(&datetime, text.c_str());
  vex_str_to_ip(&ip, text.c_str());
  // Floating-point texts read as strtod reads them.
  if (vex_get_entry_type(entry) == VEX_TYPE_DOUBLE && result == 0) {
    const double expected = std::strtod(text.c_str(), nullptr);
    Check(std::memcmp(dest.data(), &expected, sizeof expected) == 0 || expected != expected);
  }

  // Numbers read as strtoll reads them, saturated to 32 bits.
  int value = 0;
  int index = 0;
  if (vex_str_to_int_or_macro(&value, &index, Lib(), text.c_str()) == 0 && index < 0) {
    const long long expected = std::strtoll(text.c_str(), nullptr, 0);
    Check(value == (expected < INT32_MIN   ? INT32_MIN
                    : expected > INT32_MAX ? INT32_MAX
                                           : expected));
  }

  const int room_units = data[2] & 0x0F;
  std::vector<vex_wchar_t> wide(static_cast<std::size_t>(room_units) + 1);
  int bytes = room_units * 2;
  if (vex_gbk_to_wstring(wide.data(), &bytes, text.c_str(), data[2] >> 4) == 0) {
    Check(bytes <= room_units * 2);
  }

  std::vector<char> folded(text.begin(), text.end());
  folded.push_back('\0');
  const std::size_t length = vex_xml_fold_string(folded.data());
  Check(length <= text.size() && folded[length] == '\0');
  return 0;
}
