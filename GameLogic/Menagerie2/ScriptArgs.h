// The one door through which the library's script functions read a number
// argument. Script arguments are outside input: a value is taken only when it
// is finite and its truncation toward zero fits in 32 bits, so NaN, the
// infinities and 4294967297 never turn into some other small number.
#pragma once

#include <lua.hpp>

// The argument at `index` as lua_tonumber reads it (0 for a missing or
// non-numeric argument), truncated toward zero. False, with *out untouched,
// when it is not finite or does not fit in a signed 32-bit integer.
inline bool ReadScriptInt32(lua_State* L, int index, int* out) {
  const lua_Number value = lua_tonumber(L, index);
  // Written so that NaN fails both comparisons.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return false;
  *out = static_cast<int>(value);
  return true;
}
