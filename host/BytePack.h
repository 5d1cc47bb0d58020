// Little-endian byte layouts for scripts: the formats of host.pack and
// host.unpack.
//
// A format is a sequence of items, spaces between them ignored:
//   b B   8-bit signed / unsigned      h H   16-bit signed / unsigned
//   i I   32-bit signed / unsigned     q     64-bit signed
//   zN    a text in an N-byte field, zero-padded (N >= 1; a text of exactly
//         N bytes fills the field without a NUL)
//   xN    N zero bytes (packing takes no value; unpacking skips them)
// Every failure (a bad format, a value out of range, a text too long, data
// cut short) throws std::invalid_argument with a message for the script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct PackItem {
  char kind;          // one of b B h H i I q z x
  std::size_t width;  // bytes
  bool TakesValue() const { return kind != 'x'; }
  bool IsText() const { return kind == 'z'; }
};

std::vector<PackItem> ParsePackFormat(std::string_view format);

void PackInteger(const PackItem& item, std::int64_t value, std::string* out);
void PackText(const PackItem& item, std::string_view text, std::string* out);
void PackZeros(const PackItem& item, std::string* out);

// Each reads the item at *pos (0-based) and moves *pos past it.
std::int64_t UnpackInteger(const PackItem& item, std::string_view data, std::size_t* pos);
// The text up to its first NUL within the field.
std::string UnpackText(const PackItem& item, std::string_view data, std::size_t* pos);
void SkipItem(const PackItem& item, std::string_view data, std::size_t* pos);

}  // namespace host
