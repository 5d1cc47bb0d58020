// The host's Lua state: the one trampoline into C++ and the one protected
// call out of it, and the registry of global functions by module ID.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "LuaRuntime.h"

namespace hosttest {
namespace {

using ::testing::HasSubstr;

// Runs small Lua chunks on a fresh runtime and checks both ways across the border: C++ functions
// registered as globals under a module ID, and chunks run through ProtectedCall. Run compiles and
// calls a chunk and returns a CallResult with ok and message. Run asks for no results, so a chunk
// hands values to the test through globals, which Number reads back. The later tests drop
// functions by module ID while the script still holds, replaces or is running them.
class LuaRuntime : public ::testing::Test {
 protected:
  // Runs a chunk through the protected call; the stack must come back as it was.
  host::CallResult Run(const std::string& chunk) {
    lua_State* L = m_lua.State();
    const int top = lua_gettop(L);
    // A chunk that does not compile leaves its message on the stack. The message is copied into
    // the result before the pop, because Lua may free the string once it is off the stack. The
    // chunk name "=test" makes positions read "test:2:".
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=test") != 0) {
      host::CallResult failed{false, lua_tostring(L, -1)};
      lua_pop(L, 1);
      return failed;
    }
    host::CallResult result = m_lua.ProtectedCall(0, 0);
    EXPECT_EQ(lua_gettop(L), top);
    return result;
  }
  // lua_tonumber answers 0 for nil and for values that are not numbers, so compare with a nonzero
  // value or a missing global would pass unseen.
  double Number(const char* global) {
    lua_getfield(m_lua.State(), LUA_GLOBALSINDEX, global);
    const double value = lua_tonumber(m_lua.State(), -1);
    lua_pop(m_lua.State(), 1);
    return value;
  }

  host::CLuaRuntime m_lua;
};

// Notes that it died, so that a test can see the locals of a call unwound.
struct CDeathNote {
  bool* died;
  ~CDeathNote() { *died = true; }
};

TEST_F(LuaRuntime, CppExceptionBecomesALuaErrorWithNamePositionAndTraceback) {
  bool died = false;
  m_lua.RegisterGlobal(
      "boom",
      [&died](lua_State*) -> int {
        // A local of the callback: died turns true only when the exception unwinds this frame and
        // runs the destructor.
        CDeathNote note{&died};
        throw std::runtime_error("the cupboard is bare");
      },
      3);
  // boom() stands on the second line of the chunk, hence "test:2:" in the expected message.
  const host::CallResult result = Run("local x = 1\nboom()\n");
  EXPECT_FALSE(result.ok);
  EXPECT_THAT(result.message, HasSubstr("test:2: boom: the cupboard is bare"));
  EXPECT_THAT(result.message, HasSubstr("stack traceback:"));
  EXPECT_TRUE(died);
}

TEST_F(LuaRuntime, LuaErrorRaisedInsideAFunctionUnwindsItsLocals) {
  bool died = false;
  m_lua.RegisterGlobal(
      "checked",
      [&died](lua_State* L) -> int {
        CDeathNote note{&died};
        // The text 'x' makes this raise a Lua error instead of returning. A plain longjmp out of
        // the callback would skip the destructor of note, so died proves that the frame was
        // unwound.
        luaL_checkinteger(L, 1);
        return 0;
      },
      3);
  const host::CallResult result = Run("checked('x')");
  EXPECT_FALSE(result.ok);
  EXPECT_THAT(result.message, HasSubstr("bad argument #1 to 'checked'"));
  EXPECT_TRUE(died);
}

TEST_F(LuaRuntime, ScriptCanCatchTheErrorWithPcall) {
  m_lua.RegisterGlobal(
      "boom", [](lua_State*) -> int { throw std::logic_error("no"); }, 3);
  const host::CallResult result =
      Run("local ok, message = pcall(boom)\n"
          "assert(not ok and message:find('boom: no'), message)\n"
          "after = 1");
  // The chunk goes on after the caught error, so after is set and the outer call succeeds.
  EXPECT_TRUE(result.ok) << result.message;
  EXPECT_EQ(Number("after"), 1);
}

TEST_F(LuaRuntime, FunctionsPassArgumentsAndResults) {
  m_lua.RegisterGlobal(
      "add",
      [](lua_State* L) {
        lua_pushnumber(L, luaL_checknumber(L, 1) + luaL_checknumber(L, 2));
        return 1;
      },
      3);
  ASSERT_TRUE(Run("sum = add(2, 40)").ok);
  EXPECT_EQ(Number("sum"), 42);
}

TEST_F(LuaRuntime, ErrorObjectThatIsNotATextIsReportedSo) {
  const host::CallResult result = Run("error({})");
  EXPECT_FALSE(result.ok);
  // The whole message is compared: a table has no text, so a fixed sentence takes its place and no
  // traceback follows.
  EXPECT_EQ(result.message, "(error object is not a string)");
}

TEST_F(LuaRuntime, ReplacedDebugTracebackDoesNotBreakReports) {
  // The script clears debug.traceback before it fails, so the report must not depend on finding
  // that field at the time of the error.
  const host::CallResult result = Run("debug.traceback = nil\nerror('plain')");
  EXPECT_FALSE(result.ok);
  EXPECT_THAT(result.message, HasSubstr("test:2: plain"));
  EXPECT_THAT(result.message, HasSubstr("stack traceback:"));
}

int ReturnSeven(lua_State* L) {
  lua_pushinteger(L, 7);
  return 1;
}

TEST_F(LuaRuntime, UnregisterModuleDropsOnlyThatModulesFunctions) {
  m_lua.RegisterGlobal("lua_One", &ReturnSeven, 7);
  m_lua.RegisterGlobal("lua_Two", &ReturnSeven, 7);
  m_lua.RegisterGlobal("lua_Other", &ReturnSeven, 8);
  // kept holds the function value itself, so it outlives the removal of the global lua_One.
  ASSERT_TRUE(Run("kept = lua_One").ok);
  EXPECT_EQ(m_lua.OwnerOfGlobal("lua_One"), 7);

  // The result counts the dropped functions: lua_One and lua_Two belong to 7, lua_Other belongs to
  // 8 and stays.
  EXPECT_EQ(m_lua.UnregisterModule(7), 2);
  EXPECT_EQ(m_lua.OwnerOfGlobal("lua_One"), -1);
  EXPECT_TRUE(Run("assert(lua_One == nil and lua_Two == nil)\nx = lua_Other()").ok);
  EXPECT_EQ(Number("x"), 7);
  // The kept value can still be called, but it must end in a Lua error that names the function and
  // not reach the dropped callback.
  const host::CallResult stale = Run("kept()");
  EXPECT_FALSE(stale.ok);
  EXPECT_THAT(stale.message, HasSubstr("lua_One: function is no longer registered"));
  EXPECT_EQ(m_lua.UnregisterModule(7), 0);
}

TEST_F(LuaRuntime, UnregisteringLeavesAGlobalTheScriptReplaced) {
  m_lua.RegisterGlobal("lua_One", &ReturnSeven, 7);
  ASSERT_TRUE(Run("lua_One = 5").ok);
  m_lua.UnregisterModule(7);
  // The global no longer holds the registered function, so unregistering must leave the script's 5
  // alone.
  EXPECT_EQ(Number("lua_One"), 5);
}

TEST_F(LuaRuntime, RegisteringANameAgainReplacesTheEarlierFunction) {
  m_lua.RegisterGlobal("lua_One", &ReturnSeven, 7);
  m_lua.RegisterGlobal(
      "lua_One",
      [](lua_State* L) {
        lua_pushinteger(L, 8);
        return 1;
      },
      9);
  EXPECT_EQ(m_lua.OwnerOfGlobal("lua_One"), 9);
  ASSERT_TRUE(Run("x = lua_One()").ok);
  EXPECT_EQ(Number("x"), 8);
  // Ownership went to 9 with the second registration, so module 7 has nothing left to drop.
  EXPECT_EQ(m_lua.UnregisterModule(7), 0);
  EXPECT_FALSE(m_lua.RegisterGlobal("", &ReturnSeven, 1));
  // The cast gives the null a function pointer type, so that the call names a plain C function;
  // such a null is refused like the empty name above.
  EXPECT_FALSE(m_lua.RegisterGlobal("lua_Null", static_cast<lua_CFunction>(nullptr), 1));
}

TEST_F(LuaRuntime, FunctionMayUnregisterItselfWhileRunning) {
  m_lua.RegisterGlobal(
      "lua_Once",
      [this](lua_State* L) {
        // This drops the registration of the very function that is running. The callback must stay
        // alive until it returns, since it still pushes its result afterwards.
        m_lua.UnregisterModule(4);
        lua_pushstring(L, "done");
        return 1;
      },
      4);
  ASSERT_TRUE(Run("result = lua_Once()\nassert(lua_Once == nil)").ok);
}

TEST_F(LuaRuntime, ProtectedCallLeavesTheResultsOnSuccess) {
  lua_State* L = m_lua.State();
  ASSERT_EQ(luaL_loadstring(L, "return 1, 2"), 0);
  ASSERT_TRUE(m_lua.ProtectedCall(0, 2).ok);
  // The first result lies deepest, so 1 is at -2 and 2 at -1. The caller pops both, which brings
  // the stack back to empty.
  EXPECT_EQ(lua_tointeger(L, -2), 1);
  EXPECT_EQ(lua_tointeger(L, -1), 2);
  lua_pop(L, 2);
  EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
}  // namespace hosttest
