// The one door through which the UI scripts call the library's functions:
// every function registered with IGameUI::RegisterScriptFunction is
// ScriptEntry<F>. A std::exception thrown by F ends F's locals, then becomes
// a Lua error carrying its message; Lua's own errors pass through untouched
// (the runtime unwinds them itself). Number arguments are read through
// ScriptArgs.h.
#pragma once

#include <exception>
#include <lua.hpp>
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
