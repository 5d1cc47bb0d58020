// The script-table service: fields of the table at a stack index, the stack
// left as it was, texts copied.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "UiTestSupport.h"

namespace uitest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ScriptTables : public UiHostTest {
 protected:
  // The field of the table at the absolute slot, as a string ("nil" when
  // unset), leaving the stack alone.
  std::string FieldAt(int slot, const char* key) {
    lua_getfield(L(), slot, key);
    std::string value = lua_isnil(L(), -1) ? "nil" : lua_tostring(L(), -1);
    lua_pop(L(), 1);
    return value;
  }
};

// A stack built below the call, the index passed, and whether the table
// (always at `tableSlot`, when there is one) gets the fields.
struct IndexCase {
  const char* name;
  std::vector<const char*> stack;  // bottom first: "table" or "number"
  int index;
  int tableSlot;  // 0: no table gets the field
};

class TableIndex : public ScriptTables, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(TableIndex, SetsTheTableAtTheIndexAndLeavesTheStackAsItWas) {
  const IndexCase& c = GetParam();
  lua_settop(L(), 0);
  for (const char* kind : c.stack) {
    if (std::strcmp(kind, "table") == 0)
      lua_createtable(L(), 0, 0);
    else
      lua_pushinteger(L(), 77);
  }
  const int top = lua_gettop(L());
  Script()->SetTableInt(L(), "level", 12, c.index);
  Script()->SetTableString(L(), "name", "Fluffy", c.index);

  EXPECT_EQ(lua_gettop(L()), top);
  for (int slot = 1; slot <= top; ++slot) {
    if (!lua_istable(L(), slot)) {
      EXPECT_EQ(lua_tointeger(L(), slot), 77) << "slot " << slot;
      continue;
    }
    const bool set = slot == c.tableSlot;
    EXPECT_EQ(FieldAt(slot, "level"), set ? "12" : "nil") << "slot " << slot;
    EXPECT_EQ(FieldAt(slot, "name"), set ? "Fluffy" : "nil") << "slot " << slot;
  }
  lua_settop(L(), 0);
  // Nothing leaks into the globals either.
  EXPECT_TRUE(Boolean("return level == nil and name == nil"));
}

INSTANTIATE_TEST_SUITE_P(
    StackIndexes, TableIndex,
    ::testing::Values(IndexCase{"TopTable", {"table"}, -1, 1},
                      IndexCase{"TopOfSeveral", {"table", "number", "table"}, -1, 3},
                      IndexCase{"CountedFromTheTop", {"table", "number", "number"}, -3, 1},
                      IndexCase{"CountedFromTheBottom", {"number", "table", "number"}, 2, 2},
                      IndexCase{"TopIsNoTable", {"table", "number"}, -1, 0},
                      IndexCase{"BelowTheBottom", {"table"}, -2, 0},
                      IndexCase{"SlotZero", {"table"}, 0, 0},
                      IndexCase{"BeyondTheTop", {"table"}, 2, 0},
                      IndexCase{"EmptyStack", {}, -1, 0},
                      IndexCase{"GlobalsPseudoIndex", {"table"}, LUA_GLOBALSINDEX, 0},
                      IndexCase{"RegistryPseudoIndex", {"table"}, LUA_REGISTRYINDEX, 0}),
    [](const ::testing::TestParamInfo<IndexCase>& info) { return info.param.name; });

TEST_F(ScriptTables, CopyTheTextSoTheCallerMayReuseItsBuffer) {
  lua_createtable(L(), 0, 0);
  char buffer[32] = "\xb1\xa6\xb1\xa6 the first";  // GBK bytes stay as they are
  Script()->SetTableString(L(), "name", buffer, -1);
  std::strcpy(buffer, "overwritten");
  Script()->SetTableString(L(), "empty", nullptr, -1);
  EXPECT_EQ(FieldAt(1, "name"), "\xb1\xa6\xb1\xa6 the first");
  EXPECT_EQ(FieldAt(1, "empty"), "");
  lua_settop(L(), 0);
}

TEST_F(ScriptTables, ANullStateOrKeyChangesNothing) {
  lua_createtable(L(), 0, 0);
  Script()->SetTableInt(nullptr, "level", 1, -1);
  Script()->SetTableString(nullptr, "name", "x", -1);
  Script()->SetTableInt(L(), nullptr, 1, -1);
  Script()->SetTableString(L(), nullptr, "x", -1);
  EXPECT_EQ(lua_gettop(L()), 1);
  lua_pushnil(L());
  EXPECT_EQ(lua_next(L(), 1), 0);  // still empty
  lua_settop(L(), 0);
  EXPECT_THAT(m_host.Ui().Script().TakeFields(), IsEmpty());
}

TEST_F(ScriptTables, SetTheFieldRawPastAnyMetamethod) {
  ASSERT_TRUE(Run("guarded = setmetatable({}, {__newindex = function() error('refused') end})"));
  lua_getfield(L(), LUA_GLOBALSINDEX, "guarded");
  Script()->SetTableInt(L(), "level", 5, -1);
  lua_settop(L(), 0);
  EXPECT_EQ(Number("return rawget(guarded, 'level')"), 5);
}

TEST_F(ScriptTables, AreKeptAndTracedOnlyWhenAsked) {
  lua_createtable(L(), 0, 0);
  Script()->SetTableInt(L(), "level", 3, -1);
  EXPECT_THAT(Lines(), IsEmpty());
  ASSERT_TRUE(Run("host.trace('table', true)"));
  Script()->SetTableInt(L(), "level", -4, -1);
  Script()->SetTableString(L(), "name", "\xb3\xe8\xce\xef", -1);
  EXPECT_THAT(Lines(), ElementsAre("table level -4", "table name \"\xe5\xae\xa0\xe7\x89\xa9\""));
  lua_settop(L(), 0);
  EXPECT_TRUE(
      Boolean("local f = host.tablefields() return #f == 3 and f[1].key == 'level' and "
              "f[1].value == 3 and f[3].value == '\\179\\232\\206\\239'"));
}

// The way the pet modules answer scripts: a function that makes a table and
// fills it through the service, called by name from Lua.
IScript* g_script = nullptr;
int PetInfo(lua_State* L) {
  lua_createtable(L, 0, 0);
  g_script->SetTableInt(L, "level", 12, -1);
  g_script->SetTableString(L, "name", "Fluffy", -1);
  return 1;
}

TEST_F(ScriptTables, FillTheTableAScriptFunctionAnswers) {
  g_script = Script();
  GameUI()->RegisterScriptFunction("lua_GetPetInfo", &PetInfo, 3);
  EXPECT_TRUE(
      Boolean("local t = lua_GetPetInfo() "
              "return t.level == 12 and t.name == 'Fluffy'"));
}

}  // namespace
}  // namespace uitest
