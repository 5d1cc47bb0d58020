// Reading a Lua table of named values (a data-file entry or a script's
// argument) into C++ fields, with a message that names the entry and the
// field for every mistake. Finish() refuses keys nobody asked for, so a
// misspelt field is an error rather than a silent default.
#pragma once

#include <cstdint>
#include <limits>
#include <lua.hpp>
#include <set>
#include <string>

namespace host::world {

class CTableReader {
 public:
  // The table at `index` (an error when it is not a table); `what` names it
  // in messages.
  CTableReader(lua_State* L, int index, std::string what);

  bool Has(const char* key) const;
  std::int64_t Int(const char* key, std::int64_t fallback,
                   std::int64_t low = std::numeric_limits<std::int32_t>::min(),
                   std::int64_t high = std::numeric_limits<std::int32_t>::max());
  // As Int, for a field that must be given: its absence is an error that
  // names it.
  std::int64_t RequiredInt(const char* key,
                           std::int64_t low = std::numeric_limits<std::int32_t>::min(),
                           std::int64_t high = std::numeric_limits<std::int32_t>::max());
  std::string Text(const char* key, const std::string& fallback);
  bool Bool(const char* key, bool fallback);
  // Pushes the value (nil when absent) and counts the key as read.
  void Push(const char* key);
  // Counts the key as read without looking at it.
  void Skip(const char* key) { m_read.insert(key); }
  // An error for the first key that nothing read.
  void Finish() const;

  lua_State* State() const { return m_state; }
  int Index() const { return m_index; }
  const std::string& What() const { return m_what; }

 private:
  lua_State* m_state;
  int m_index;
  std::string m_what;
  std::set<std::string> m_read;
};

}  // namespace host::world
