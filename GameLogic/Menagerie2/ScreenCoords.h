// Screen positions worked out from the rectangles the host hands over. The
// rectangles are outside input: their sums are taken in 64 bits and cut back
// to 32 (wrapping, as the host's own 32-bit arithmetic would), so a position
// near the ends of the range can never overflow.
#pragma once

#include <cstdint>

inline int ScreenCoord(std::int64_t value) {
  return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// (extent - size) / 2 past origin: the position that centres `size` in the
// extent, truncating toward zero.
inline int CentredCoord(std::int32_t origin, std::int32_t extent, std::int32_t size) {
  return ScreenCoord(std::int64_t{origin} + (std::int64_t{extent} - size) / 2);
}
