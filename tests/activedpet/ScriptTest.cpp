// The summoned pet's four script functions, called from the host's Lua state
// as the UI scripts call them.
#include <limits>

#include "SummonedPetHost.h"

namespace petai {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the script functions through real Lua chunks, so argument conversion and return values
// are tested along with the module's behaviour.
class Scripts : public SummonedPetTest {
 protected:
  // Runs the chunk; its results joined by spaces, or the error.
  std::string Run(const std::string& chunk) {
    lua_State* L = m_host.Lua().State();
    // Everything above this mark belongs to the chunk; both exits cut the stack back to it, so
    // repeated runs leave nothing behind.
    const int top = lua_gettop(L);
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
      // Copied before the stack is cut, since Lua may free the string once it is popped.
      std::string error = lua_tostring(L, -1);
      lua_settop(L, top);
      return "error: " + error;
    }
    std::string out;
    for (int i = top + 1; i <= lua_gettop(L); ++i) {
      if (!out.empty()) out += " ";
      // lua_tostring gives null for tables and booleans, so a chunk should return only numbers,
      // strings or nil.
      out += lua_isnil(L, i) ? "nil" : lua_tostring(L, i);
    }
    lua_settop(L, top);
    return out;
  }
  std::string Info() {
    return Run(
        "local t = lua_GetActivedPetInfo() return t.summoned, t.life, t.life_max, t.mana, "
        "t.mana_max, t.exp, t.exp_next, t.level, t.name, t.actor_id");
  }
};

// Without a pet the table still has every field, with zeros and "-" as the name, while the mode is
// -1. Life, mana and experience are left unchecked once the pet is summoned.
TEST_F(Scripts, InfoAndModeWithAndWithoutAPet) {
  EXPECT_EQ(Info(), "0 0 0 0 0 0 0 0 - 0");
  EXPECT_EQ(Run("return lua_GetAcitvedPetAIMode()"), "-1");
  Summon();
  const std::string info = Info();
  EXPECT_THAT(info, ::testing::StartsWith("1 "));
  EXPECT_THAT(info, ::testing::EndsWith(" 12 Wolfy 5001"));
  EXPECT_EQ(Run("return lua_GetAcitvedPetAIMode()"), "1");
}

TEST_F(Scripts, TheTargetBarTakesWholeNumbersOnly) {
  Summon();
  // An actor under the ID that an unchecked conversion of the bad numbers gives.
  host::world::ActorDef lowest;
  lowest.id = std::numeric_limits<int>::min();
  lowest.name = "Lowest";
  World().MakeActor(lowest, false);
  Take();
  // NaN, both infinities and 2^40 (1099511627776) do not fit an int. An empty result means that
  // the call neither returned a value nor raised an error, which Run would show as "error: ...".
  for (const char* bad : {"0/0", "1/0", "-1/0", "2^40", "-2^40", "'x'", "nil"}) {
    EXPECT_EQ(Run(std::string("return lua_UpdateTargetBarPet(") + bad + ")"), "") << bad;
    EXPECT_THAT(Only(Take(), {"target"}), IsEmpty()) << bad;
  }
  // The fraction is dropped towards zero, so 2001.9 selects 2001.
  EXPECT_EQ(Run("return lua_UpdateTargetBarPet(2001.9)"), "");
  EXPECT_THAT(Only(Take(), {"target"}), ElementsAre("target 2001 1"));
  EXPECT_EQ(Run("return lua_UpdateTargetBarPet(-2001.9)"), "");  // nobody is -2001
  EXPECT_THAT(Only(Take(), {"target"}), IsEmpty());
}

TEST_F(Scripts, SelectingTheMainPetAndHidingIt) {
  EXPECT_EQ(Run("return lua_SetSelectMainPet()"), "");
  EXPECT_THAT(Only(Take(), {"target"}), IsEmpty());
  Summon();
  Run("lua_SetSelectMainPet()");
  EXPECT_THAT(Only(Take(), {"target"}), ElementsAre("target 5001", "target 5001 0"));
  m_pet->HidePetActor();
  // Hiding the selected pet clears the target before the actor disappears.
  EXPECT_THAT(Only(Take(), {"target", "actor visible"}),
              ElementsAre("target 0 0", "actor visible 5001 0"));
}

// The chunk only reads the global without calling it, so a removed function shows as nil instead
// of an error.
TEST_F(Scripts, TheFunctionsAreGoneAfterStop) {
  m_host.Stop();
  for (const char* name : {"lua_GetActivedPetInfo", "lua_UpdateTargetBarPet",
                           "lua_SetSelectMainPet", "lua_GetAcitvedPetAIMode"})
    EXPECT_EQ(Run(std::string("return ") + name), "nil") << name;
}

}  // namespace
}  // namespace petai
