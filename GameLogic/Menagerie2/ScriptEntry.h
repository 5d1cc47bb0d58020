// The one door through which the UI scripts call the library's functions,
// and the checked reading of their number arguments.
//
// Rules:
//  - Every function registered with IGameUI::RegisterScriptFunction is
//    ScriptEntry<F>: a std::exception thrown by F ends F's locals, then
//    becomes a Lua error carrying its message. Lua's own errors pass through
//    untouched (the runtime unwinds them itself).
//  - A number argument is read with lua_tonumber (a non-number reads 0) and
//    truncated toward zero only when it is a finite value within the signed
//    32-bit range; NaN, an infinity or a value beyond 32 bits is refused, so
//    4294967297 never becomes 1.
#pragma once

#include <cmath>
#include <cstdint>
#include <exception>
#include <lua.hpp>
#include <optional>
#include <string>

template <int (*Function)(lua_State* L)>
int ScriptEntry(lua_State* L) {
  std::string message;
  try {
    return Function(L);
  } catch (const std::exception& error) {
    message = error.what();
  }
  lua_pushlstring(L, message.data(), message.size()); /* message */
  return lua_error(L);
}

// The argument at `index` as a 32-bit integer, truncated toward zero; empty
// when it is refused.
inline std::optional<std::int32_t> ScriptInt32Arg(lua_State* L, int index) {
  const double value = lua_tonumber(L, index);
  // Truncation keeps every value in (-2^31 - 1, 2^31) within 32 bits.
  if (!std::isfinite(value) || value <= -2147483649.0 || value >= 2147483648.0) return std::nullopt;
  return static_cast<std::int32_t>(value);
}
