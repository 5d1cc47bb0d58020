/*
 * Turns a format text into a list of items, then writes or reads one value per item. The caller
 * walks the list in order, and the pack functions append to one string while the unpack functions
 * move one shared position forward. Integers are built by shifts, so the layout is little-endian
 * on any machine. Each pack or unpack function makes its checks first, so a throw leaves the
 * string or the position as it was.
 */
#include "BytePack.h"

#include <cstring>
#include <stdexcept>

namespace host {
namespace {

// Zero also means "not an integer kind"; ParsePackFormat relies on that to go on to the sized
// kinds.
std::size_t IntegerWidth(char kind) {
  switch (kind) {
    case 'b':
    case 'B':
      return 1;
    case 'h':
    case 'H':
      return 2;
    case 'i':
    case 'I':
      return 4;
    case 'q':
      return 8;
    default:
      return 0;
  }
}

bool IsSigned(char kind) { return kind == 'b' || kind == 'h' || kind == 'i' || kind == 'q'; }

// The position is tested first so that the subtraction cannot wrap, and no sum is formed that
// could overflow. The message counts positions from 1.
void Need(std::string_view data, std::size_t pos, std::size_t width) {
  if (pos > data.size() || data.size() - pos < width)
    throw std::invalid_argument("data too short: " + std::to_string(width) + " bytes wanted at " +
                                std::to_string(pos + 1) + ", " + std::to_string(data.size()) +
                                " bytes in all");
}

}  // namespace

std::vector<PackItem> ParsePackFormat(std::string_view format) {
  std::vector<PackItem> items;
  for (std::size_t i = 0; i < format.size();) {
    const char kind = format[i++];
    if (kind == ' ') continue;
    if (const std::size_t width = IntegerWidth(kind)) {
      items.push_back({kind, width});
      continue;
    }
    if (kind != 'z' && kind != 'x')
      throw std::invalid_argument(std::string("invalid format item '") + kind + "'");
    std::size_t width = 0;
    const std::size_t digits = i;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
      width = width * 10 + static_cast<std::size_t>(format[i++] - '0');
      // Checked after every digit, so the width cannot overflow however long the number is.
      if (width > (1u << 24)) throw std::invalid_argument("format field too large");
    }
    // Rejects both "z" and "z0"; "z12" gives a width of 12.
    if (i == digits || width == 0)
      throw std::invalid_argument(std::string("format item '") + kind + "' needs a size");
    items.push_back({kind, width});
  }
  return items;
}

void PackInteger(const PackItem& item, std::int64_t value, std::string* out) {
  const int bits = static_cast<int>(item.width * 8);
  // Eight-byte items skip the check: every int64 fits, and a shift by 64 would be undefined. 'b'
  // allows -128 to 127, 'B' 0 to 255.
  if (bits < 64) {
    const std::int64_t low = IsSigned(item.kind) ? -(std::int64_t{1} << (bits - 1)) : 0;
    const std::int64_t high =
        IsSigned(item.kind) ? (std::int64_t{1} << (bits - 1)) - 1 : (std::int64_t{1} << bits) - 1;
    if (value < low || value > high)
      throw std::invalid_argument(std::string("value ") + std::to_string(value) +
                                  " out of range for '" + item.kind + "', " + std::to_string(low) +
                                  " to " + std::to_string(high));
  }
  // Unsigned shifts give two's complement bytes: -2 as 'h' becomes FE FF.
  auto bitsOf = static_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < item.width; ++i) {
    out->push_back(static_cast<char>(bitsOf & 0xFF));
    bitsOf >>= 8;
  }
}

void PackText(const PackItem& item, std::string_view text, std::string* out) {
  if (text.size() > item.width)
    throw std::invalid_argument("text of " + std::to_string(text.size()) +
                                " bytes does not fit a " + std::to_string(item.width) +
                                "-byte field");
  out->append(text.data(), text.size());
  out->append(item.width - text.size(), '\0');
}

void PackZeros(const PackItem& item, std::string* out) { out->append(item.width, '\0'); }

std::int64_t UnpackInteger(const PackItem& item, std::string_view data, std::size_t* pos) {
  Need(data, *pos, item.width);
  // Starts at the highest byte: FE FF gives 0xFFFE, whose set top bit is then extended to make -2.
  std::uint64_t bits = 0;
  for (std::size_t i = item.width; i > 0; --i)
    bits = bits << 8 | static_cast<std::uint8_t>(data[*pos + i - 1]);
  *pos += item.width;
  const int width = static_cast<int>(item.width * 8);
  if (IsSigned(item.kind) && width < 64 && (bits >> (width - 1)) != 0)
    bits |= ~std::uint64_t{0} << width;  // sign-extend
  std::int64_t value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string UnpackText(const PackItem& item, std::string_view data, std::size_t* pos) {
  Need(data, *pos, item.width);
  const std::string_view field = data.substr(*pos, item.width);
  *pos += item.width;
  // Without a NUL, find returns npos and the whole field is the text.
  return std::string(field.substr(0, field.find('\0')));
}

void SkipItem(const PackItem& item, std::string_view data, std::size_t* pos) {
  Need(data, *pos, item.width);
  *pos += item.width;
}

}  // namespace host
