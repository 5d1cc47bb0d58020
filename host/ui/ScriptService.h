// The script-table service ("Script"): sets number and text fields of a Lua
// table on the stack.
//
// Rules (besides those of GameUI.h):
//  - The index names a stack slot, counted from the bottom (1 ...) or from
//    the top (-1 ...); pseudo-indices (registry, globals, upvalues), a slot
//    beyond the stack and a slot that holds no table change nothing, as do a
//    null state or key.
//  - The field is set raw (no metamethod runs) and the stack is left as it
//    was. The text is copied into the table, so the caller may reuse its
//    buffer at once; a null text counts as "".
//  - Every field set is kept for the host, and written as a transcript line
//    "table KEY VALUE" (a text in double quotes) while "table" is traced.
#pragma once

#include <string>
#include <vector>

#include "GameUI.h"
#include "HostRecorder.h"
#include "KeptList.h"
#include "ModuleRegistry.h"

namespace host {

struct TableField {
  std::string key;
  bool isText = false;
  int number = 0;
  std::string text;
};

class CScriptService final : public IScript, public CHostModule {
 public:
  explicit CScriptService(CHostRecorder& recorder) : m_recorder(recorder) {}

  void SetTableInt(lua_State* L, const char* key, int value, int index) override;
  void SetTableString(lua_State* L, const char* key, const char* text, int index) override;

  // The fields set since the last call, oldest first (the latest
  // kKeptEntries of them).
  std::vector<TableField> TakeFields();

 private:
  void Keep(TableField field);

  CHostRecorder& m_recorder;
  CKeptList<TableField> m_fields;
};

}  // namespace host
