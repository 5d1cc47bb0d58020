// A module of a loaded library using the UI services the way the pet
// windows do: its script functions by name, its callbacks, its dialogs and
// its image, from start to stop and release.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetDepot.h"
#include "UiTestSupport.h"

namespace uitest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char kFixtureKey[] = "Menagerie2.PetBarUILogic";

class FixtureUi : public UiHostTest {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_host.LoadLibrary(UI_FIXTURE_LIBRARY, &error)) << error;
    ASSERT_EQ(m_host.CreateLibraryModules().size(), 1u);
    m_id = m_host.Registry().FindModule(kFixtureKey)->GetID();
    m_liveImages = AssetDepotLiveImages();
  }

  // The fixture's own lines since the last call, without "log Fixture ".
  std::vector<std::string> Said() {
    std::vector<std::string> said;
    for (const std::string& line : Lines())
      if (line.rfind("log Fixture ", 0) == 0) said.push_back(line.substr(12));
    return said;
  }

  int m_id = -1;
  int m_liveImages = 0;
};

TEST_F(FixtureUi, ItsScriptFunctionsAreCallableByNameFromStartToStop) {
  EXPECT_TRUE(Boolean("return lua_FixtureInfo == nil"));  // nothing before the start
  m_host.Start();
  EXPECT_THAT(Said(), ElementsAre("start (ui found, image made)"));
  EXPECT_EQ(m_host.Ui().GameUI().ScriptFunctions().size(), 9u);
  for (const auto& [name, owner] : m_host.Ui().GameUI().ScriptFunctions())
    EXPECT_EQ(owner, m_id) << name;

  // The name comes from a buffer the module overwrote after the call.
  EXPECT_TRUE(
      Boolean("local t = lua_FixtureInfo(12) "
              "return t.level == 12 and t.name == '\\177\\166\\177\\166'"));

  m_host.Stop();
  EXPECT_THAT(Said(), ElementsAre("stop"));
  EXPECT_TRUE(Boolean("return lua_FixtureInfo == nil and lua_FixtureAsk == nil"));
  EXPECT_THAT(m_host.Ui().GameUI().Callbacks(), IsEmpty());
}

TEST_F(FixtureUi, AModuleStartedAgainRegistersAgain) {
  for (int round = 0; round < 2; ++round) {
    m_host.Start();
    EXPECT_TRUE(Boolean("return lua_FixtureInfo(1).level == 1")) << round;
    EXPECT_EQ(m_host.Ui().GameUI().Callbacks().size(), 5u) << round;
    m_host.Stop();
    EXPECT_TRUE(Boolean("return lua_FixtureInfo == nil")) << round;
  }
  EXPECT_EQ(AssetDepotLiveImages(), m_liveImages);  // made at start, released at stop
}

TEST_F(FixtureUi, ItsCallbacksGetTheHostsRecords) {
  m_host.Start();
  Said();
  ASSERT_TRUE(Run("host.callback(13, 10, 3, 51, 2) host.callback(16, 1, 7, 10, 2)"));
  EXPECT_THAT(Said(), ElementsAre("click 10 3 51 2", "move 1/7 to 10/2"));

  // Cell drawing only for its control 52; the drawing is recorded.
  EXPECT_TRUE(
      Boolean("local n, drew = host.callback(17, 100, 200, 32, 32, 52, 0, 52, 0) "
              "return n == 1 and drew == 1"));
  EXPECT_TRUE(Boolean("return host.callback(17, 0, 0, 32, 32, 53, 0, 53, 0) == 0"));
  const std::vector<host::DrawCall> draws = m_host.Ui().Display().TakeDraws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].op, "text");
  EXPECT_EQ(draws[0].Field("x"), 140);
  EXPECT_EQ(draws[1].op, "image");
  EXPECT_EQ(draws[1].text, "res/UIRes/IconMask/picRedMask.gsa");

  // The custom-drawn control with code 6, read through its rectangle.
  ASSERT_TRUE(
      Run("host.control('UI.gameui.head', 10, 20, 30, 40, 6) "
          "host.callback(22, 'UI.gameui.head')"));
  const std::vector<host::DrawCall> head = m_host.Ui().Display().TakeDraws();
  ASSERT_EQ(head.size(), 1u);
  EXPECT_EQ(head[0].Field("x2"), 40);
  EXPECT_EQ(head[0].Field("y2"), 60);
}

TEST_F(FixtureUi, ItsQuestionsComeBackToItsCallbackWithTheirValues) {
  m_host.Start();
  Said();
  ASSERT_TRUE(
      Run("lua_FixtureAsk(11, 12, 13, 14, 15) lua_FixtureConfirm(21, 21525) "
          "host.answer(true) host.answer(false)"));
  EXPECT_THAT(Lines(),
              ElementsAre("dialog Question | Release the pet?", "remind 21525 Place Fluffy?",
                          "log Fixture answer 11 button 1 p 12 13 14 15",
                          "log Fixture answer 21525 button 2 p 0 0 21 21525"));
  ASSERT_TRUE(Run("lua_FixtureNotice() lua_FixtureInfoBox()"));
  EXPECT_FALSE(Boolean("return host.answer(true)"));
}

TEST_F(FixtureUi, ItsRemindersEventsAndControlMessagesAreRecorded) {
  m_host.Start();
  Said();
  EXPECT_TRUE(
      Boolean("lua_FixtureRemind(21528) lua_FixtureRemind(21516, 12) "
              "lua_FixtureFire(85) lua_FixtureFire(400) return lua_FixturePress()"));
  EXPECT_THAT(Lines(), ElementsAre("remind 21528", "remind 21516 Fluffy reached level 12",
                                   "uievent 85 dlgPet",
                                   "uimessage UI.gameui.dlgPetWashPoint.buttonOK 205 1"));
}

TEST_F(FixtureUi, AFunctionMayUnregisterItsOwnModuleWhileItRuns) {
  m_host.Start();
  EXPECT_EQ(String("return lua_FixtureDrop()"), "dropped");
  EXPECT_TRUE(Boolean("return lua_FixtureDrop == nil and lua_FixtureInfo == nil"));
  EXPECT_THAT(m_host.Ui().GameUI().Callbacks(), IsEmpty());
}

TEST_F(FixtureUi, AReleasedModuleTakesItsFunctionsAndCallbacksWithIt) {
  m_host.Start();
  m_host.ReleaseAll();  // no stop first
  EXPECT_THAT(Said(), Contains("released"));
  EXPECT_THAT(m_host.Ui().GameUI().Callbacks(), IsEmpty());
  EXPECT_TRUE(Boolean("return lua_FixtureInfo == nil"));
  // Nothing left to call into the released module.
  EXPECT_TRUE(Boolean("return host.callback(13, 1, 2, 3, 4) == 0"));
}

}  // namespace
}  // namespace uitest
