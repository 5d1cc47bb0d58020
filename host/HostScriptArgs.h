// Checking the arguments of the host's script calls. A wrong argument
// throws CScriptArgError, which the Lua runtime turns into Lua's own
// "bad argument #N to 'NAME' (WHY)" with the call's registered name: Lua
// finds no name for a function that a script called through pcall, and
// would write '?'.
#pragma once

#include <cstddef>
#include <lua.hpp>
#include <stdexcept>
#include <string>

namespace host {

class CScriptArgError : public std::invalid_argument {
 public:
  CScriptArgError(int index, const std::string& why) : std::invalid_argument(why), m_index(index) {}
  int Index() const { return m_index; }

 private:
  int m_index;
};

[[noreturn]] inline void ArgError(int index, const std::string& why) {
  throw CScriptArgError(index, why);
}

// "number expected, got nil", as Lua words it.
[[noreturn]] inline void ArgTypeError(lua_State* L, int index, const char* expected) {
  ArgError(index, std::string(expected) + " expected, got " + luaL_typename(L, index));
}

// A number, or a text that reads as one (as luaL_checknumber takes it).
inline lua_Number ArgNumber(lua_State* L, int index) {
  if (!lua_isnumber(L, index)) ArgTypeError(L, index, "number");
  return lua_tonumber(L, index);
}

// A text, or a number as its text (as luaL_checklstring takes it).
inline const char* ArgLString(lua_State* L, int index, std::size_t* size = nullptr) {
  if (!lua_isstring(L, index)) ArgTypeError(L, index, "string");
  return lua_tolstring(L, index, size);
}

inline void ArgTable(lua_State* L, int index) {
  if (!lua_istable(L, index)) ArgTypeError(L, index, "table");
}

// "LOW to HIGH", the range a value out of range is told.
inline std::string RangeText(long long low, long long high) {
  return std::to_string(low) + " to " + std::to_string(high);
}

// The name under which a call of the `host` table reports its errors.
inline std::string HostCallName(const char* name) { return std::string("host.") + name; }

}  // namespace host
