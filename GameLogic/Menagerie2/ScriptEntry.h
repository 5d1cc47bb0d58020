// The one door through which the UI scripts call the library's functions:
// every function registered with IGameUI::RegisterScriptFunction is
// ScriptEntry<F>. A std::exception thrown by F ends F's locals, then becomes
// a Lua error carrying its message; Lua's own errors pass through untouched
// (the runtime unwinds them itself). Number arguments are read through
// ScriptArgs.h. Each class lists its script functions once, in a table of
// ScriptFunctionRow that RegisterScriptFunctions registers in its order.
#pragma once

#include <cstddef>
#include <exception>
#include <lua.hpp>
#include <string>

#include "GameUI.h"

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

// One script function of a class's table: its global name and its door,
// &ScriptEntry<&F>.
struct ScriptFunctionRow {
  const char* name;
  ScriptFunction function;
};

// Registers every row of the table, in its order, under the module ID.
template <std::size_t N>
void RegisterScriptFunctions(IGameUI& ui, const ScriptFunctionRow (&rows)[N], int moduleId) {
  for (const ScriptFunctionRow& row : rows)
    ui.RegisterScriptFunction(row.name, row.function, moduleId);
}
