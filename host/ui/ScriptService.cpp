/*
 * Writes integers and strings into Lua tables on the caller's stack and keeps a TableField of each
 * write. Both setters check their input and the slot first, write with a raw set, then pass the
 * field to Keep, which traces and stores it.
 */
#include "ScriptService.h"

#include <lua.hpp>
#include <utility>

#include "UiFormat.h"

namespace host {
namespace {

// The absolute slot of a table at the index, or 0 when there is none.
int TableSlot(lua_State* L, int index) {
  const int top = lua_gettop(L);
  int slot = index;
  // With five values on the stack, -2 becomes 5 - 2 + 1 = 4. Pseudo-indices stay negative and so
  // give 0 below.
  if (index < 0 && index > LUA_REGISTRYINDEX) slot = top + index + 1;
  if (slot <= 0 || slot > top) return 0;
  return lua_istable(L, slot) ? slot : 0;
}

}  // namespace

void CScriptService::SetTableInt(lua_State* L, const char* key, int value, int index) {
  if (L == nullptr || key == nullptr) return;
  // The slot has to be absolute, since the two pushes would shift a negative index.
  const int slot = TableSlot(L, index);
  if (slot == 0 || !lua_checkstack(L, 2)) return;
  lua_pushstring(L, key);    /* ... key */
  lua_pushinteger(L, value); /* ... key value */
  // Pops key and value, leaving the stack at its old height, and runs no metamethod.
  lua_rawset(L, slot);       /* ... */
  Keep({key, false, value, std::string()});
}

void CScriptService::SetTableString(lua_State* L, const char* key, const char* text, int index) {
  if (L == nullptr || key == nullptr) return;
  const int slot = TableSlot(L, index);
  if (slot == 0 || !lua_checkstack(L, 2)) return;
  std::string copy = TextOrEmpty(text);
  lua_pushstring(L, key);                       /* ... key */
  lua_pushlstring(L, copy.data(), copy.size()); /* ... key text */
  lua_rawset(L, slot);                          /* ... */
  Keep({key, true, 0, std::move(copy)});
}

void CScriptService::Keep(TableField field) {
  if (m_recorder.Tracing("table")) {
    std::string line = "table " + m_recorder.TranscriptTextOf(field.key) + " ";
    // Quotes tell the text 5 from the number 5.
    line += field.isText ? "\"" + m_recorder.TranscriptTextOf(field.text) + "\""
                         : std::to_string(field.number);
    m_recorder.EmitLine(line);
  }
  m_fields.Add(std::move(field));
}

std::vector<TableField> CScriptService::TakeFields() { return m_fields.Take(); }

}  // namespace host
