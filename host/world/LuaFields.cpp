/*
 * Reads the fields of one Lua table as C++ values and keeps score of which keys were asked for.
 * Int, Text and Bool note their key in m_read, fetch the value onto the Lua stack, check or
 * convert it and pop it, so they return with the stack as they found it; Push leaves its value for
 * the caller. After reading or skipping the keys it knows, a caller runs Finish, which walks the
 * table and throws for a key that m_read lacks.
 */
#include "LuaFields.h"

#include <stdexcept>

#include "RowLayout.h"

namespace host::world {

// A relative index becomes absolute, because the getters push values and would shift it: with
// three values on the stack, -1 becomes 3. Pseudo-indices stay as they are.
CTableReader::CTableReader(lua_State* L, int index, std::string what)
    : m_state(L),
      m_index(index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index),
      m_what(std::move(what)) {
  if (!lua_istable(L, m_index)) throw std::invalid_argument(m_what + ": a table expected");
}

// Does not touch m_read, so a key only tested here still fails Finish.
bool CTableReader::Has(const char* key) const {
  lua_getfield(m_state, m_index, key); /* value */
  const bool has = !lua_isnil(m_state, -1);
  lua_pop(m_state, 1); /* -- */
  return has;
}

std::int64_t CTableReader::Int(const char* key, std::int64_t fallback, std::int64_t low,
                               std::int64_t high) {
  m_read.insert(key);
  lua_getfield(m_state, m_index, key); /* value */
  // The fallback is returned without the range check, so it may lie outside low to high.
  if (lua_isnil(m_state, -1)) {
    lua_pop(m_state, 1); /* -- */
    return fallback;
  }
  const std::int64_t value = IntegerAt(m_state, -1, m_what + "." + key);
  lua_pop(m_state, 1); /* -- */
  if (value < low || value > high)
    throw std::invalid_argument(m_what + "." + key + ": " + std::to_string(value) +
                                " out of range, " + std::to_string(low) + " to " +
                                std::to_string(high));
  return value;
}

std::int64_t CTableReader::RequiredInt(const char* key, std::int64_t low, std::int64_t high) {
  if (!Has(key)) throw std::invalid_argument(m_what + ": field '" + key + "' is missing");
  return Int(key, 0, low, high);
}

std::string CTableReader::Text(const char* key, const std::string& fallback) {
  m_read.insert(key);
  lua_getfield(m_state, m_index, key); /* value */
  std::string text = fallback;
  if (!lua_isnil(m_state, -1)) {
    // lua_type is stricter than lua_isstring, which would also accept a number.
    if (lua_type(m_state, -1) != LUA_TSTRING) {
      lua_pop(m_state, 1); /* -- */
      throw std::invalid_argument(m_what + "." + key + ": text expected");
    }
    size_t length = 0;
    const char* bytes = lua_tolstring(m_state, -1, &length);
    text.assign(bytes, length);
  }
  lua_pop(m_state, 1); /* -- */
  return text;
}

bool CTableReader::Bool(const char* key, bool fallback) {
  m_read.insert(key);
  lua_getfield(m_state, m_index, key); /* value */
  bool value = fallback;
  // Lua truth applies: 0 and an empty text count as true.
  if (!lua_isnil(m_state, -1)) value = lua_toboolean(m_state, -1) != 0;
  lua_pop(m_state, 1); /* -- */
  return value;
}

void CTableReader::Push(const char* key) {
  m_read.insert(key);
  lua_getfield(m_state, m_index, key); /* value */
}

void CTableReader::Finish() const {
  lua_pushnil(m_state);                     /* key */
  while (lua_next(m_state, m_index) != 0) { /* key value */
    const bool named = lua_type(m_state, -2) == LUA_TSTRING;
    // lua_tostring would turn a number key into a text in place and confuse lua_next, so it is
    // called for text keys only.
    const std::string key = named ? lua_tostring(m_state, -2) : std::string();
    lua_pop(m_state, 1); /* key */
    if (!named || m_read.count(key) == 0) {
      lua_pop(m_state, 1); /* -- */
      throw std::invalid_argument(m_what + ": unknown field" +
                                  (named ? " '" + key + "'" : std::string(" (not a name)")));
    }
  }
}

}  // namespace host::world
