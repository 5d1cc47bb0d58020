#include "ServerMessages.h"

#include <algorithm>
#include <cstdint>

namespace host {
namespace {

// The pet reply (8): a 4-byte head, then 10,750 bytes per record counted in
// the signed byte at 3.
constexpr std::size_t kPetReplyHead = 4;
constexpr std::size_t kPetReplyRecord = 10750;
// The pet view and life update (15): the larger layout, kind byte then a
// 4-byte head and a 179-byte pet record from 5.
constexpr std::size_t kPetViewSize = 5 + 179;
// The attribute change (23): a 5-byte head, then 6 bytes per entry counted in
// the signed 16-bit value at 3.
constexpr std::size_t kAttrChangeHead = 5;
constexpr std::size_t kAttrChangeEntry = 6;
// The pet entering the world (24): up to the y co-ordinate at 782.
constexpr std::size_t kEnterWorldSize = 786;
// The attribute lists (36): a 3-byte head, then 1,797 bytes per block counted
// in the signed byte at 2.
constexpr std::size_t kAttrListHead = 3;
constexpr std::size_t kAttrListBlock = 1797;

// The signed 8-bit count at offset, 0 when the body ends before it.
std::size_t Count8(std::string_view body, std::size_t offset) {
  if (body.size() <= offset) return 0;
  const auto count = static_cast<std::int8_t>(body[offset]);
  return count > 0 ? static_cast<std::size_t>(count) : 0;
}

// The signed 16-bit little-endian count at offset, 0 when cut short.
std::size_t Count16(std::string_view body, std::size_t offset) {
  if (body.size() < offset + 2) return 0;
  const auto low = static_cast<std::uint8_t>(body[offset]);
  const auto high = static_cast<std::uint8_t>(body[offset + 1]);
  const auto count = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
  return count > 0 ? static_cast<std::size_t>(count) : 0;
}

std::size_t LayoutSize(int message, std::string_view body) {
  switch (message) {
    case 8:
      return kPetReplyHead + kPetReplyRecord * Count8(body, 3);
    case 15:
      return kPetViewSize;
    case 23:
      return kAttrChangeHead + kAttrChangeEntry * Count16(body, 3);
    case 24:
      return kEnterWorldSize;
    case 36:
      return kAttrListHead + kAttrListBlock * Count8(body, 2);
    default:
      return 0;
  }
}

}  // namespace

std::size_t DecodedMessageSize(int message, std::string_view body) {
  return std::max(body.size(), LayoutSize(message, body));
}

}  // namespace host
