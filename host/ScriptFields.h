// Small helpers shared by the sandbox's script calls: set one field of the
// table on top of the Lua stack, and push a list of records as a Lua array.
#pragma once

#include <lua.hpp>
#include <string_view>
#include <vector>

namespace host {

inline void SetNumberField(lua_State* L, const char* key, double value) {
  lua_pushnumber(L, value); /* table value */
  lua_setfield(L, -2, key); /* table */
}

inline void SetBoolField(lua_State* L, const char* key, bool value) {
  lua_pushboolean(L, value); /* table value */
  lua_setfield(L, -2, key);  /* table */
}

// Texts keep their raw bytes.
inline void SetTextField(lua_State* L, const char* key, std::string_view text) {
  lua_pushlstring(L, text.data(), text.size()); /* table text */
  lua_setfield(L, -2, key);                     /* table */
}

// An array of the items, each made into a table by fill (which finds a fresh
// table on top of the stack).
template <class T, class Fill>
void PushTableList(lua_State* L, const std::vector<T>& items, Fill fill) {
  luaL_checkstack(L, 4, "list too deep");
  lua_createtable(L, static_cast<int>(items.size()), 0); /* list */
  int n = 0;
  for (const T& item : items) {
    lua_createtable(L, 0, 8); /* list entry */
    fill(L, item);
    lua_rawseti(L, -2, ++n); /* list */
  }
}

// An array of the values that push leaves on the stack, one per item.
template <class T, class Push>
void PushValueList(lua_State* L, const std::vector<T>& items, Push push) {
  luaL_checkstack(L, 6, "list too deep");
  lua_createtable(L, static_cast<int>(items.size()), 0); /* list */
  int n = 0;
  for (const T& item : items) {
    push(L, item);           /* list value */
    lua_rawseti(L, -2, ++n); /* list */
  }
}

}  // namespace host
