// The host's system events that every module's message map answers: the
// start (2, 1) and the stop (2, 4).
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kCategorySystem = 2;
inline constexpr std::uint32_t kCodeStart = 1;
inline constexpr std::uint32_t kCodeStop = 4;
