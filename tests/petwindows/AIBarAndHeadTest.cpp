// The pet AI bar (its buttons, the skill bar's clicks, activations, script
// function and drawn cells) and the head portrait, over the real library,
// the host stand-in and a summoned-pet stand-in whose calls are logged.
#include <new>
#include <string>
#include <vector>

#include "PetWindowsHost.h"

namespace wintest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Belongs to no pet; it is put in the third cell to see how clicks, activations and drawing treat
// a foreign skill.
constexpr int kHeroSkill = 11000101;
constexpr char kAIBarKey[] = "Menagerie2.PetAIUILogic";
// The mode reminder's text for Wolfy: "<name>的战斗模式切换为<mode>" (GBK).
constexpr char kModeTextHead[] =
    "Wolfy\xB5\xC4\xD5\xBD\xB6\xB7\xC4\xA3\xCA\xBD\xC7\xD0\xBB\xBB\xCE\xAA";
constexpr char kDefensive[] = "\xB7\xC0\xD3\xF9";
constexpr char kPassive[] = "\xB1\xBB\xB6\xAF";
// 20311: "宠物能量不足，无法施放<skill>" with the skill's GBK name.
constexpr char kRequirementText[] =
    "\xB3\xE8\xCE\xEF\xC4\xDC\xC1\xBF\xB2\xBB\xD7\xE3\xA3\xAC\xCE\xDE\xB7\xA8\xCA\xA9\xB7\xC5"
    "\xCB\xBA\xD2\xA7";

// Wolfy, summoned: bar skills Bite (requirement 20) and Rend (30, made an
// auto-cast skill), and the same skills in the skill bar's container 52
// with a skill of no pet in its third cell.
class AIBarTest : public PetWindowsTest {
 protected:
  // The auto-cast mark is set in the skill's table row before the start, so the library already
  // finds it there when it comes up.
  void BeforeStart() override {
    ASSERT_EQ(Run("host.row(3, 31000102, {auto_cast = 3}, true)"), "");
  }
  void SetUp() override {
    PetWindowsTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so without this check
    // the code below would go on with a half-built fixture.
    if (HasFatalFailure()) return;
    // Three skills are listed, but the bar has two: Guard, the third, is not one of them. A click
    // on the third cell therefore finds no bar skill even though the pet knows three.
    List(
        {{70000001, 0, kWolfCub, kPetPresent, "Wolfy", 30, {kSkillBite, kSkillRend, kSkillGuard}}});
    ASSERT_EQ(Run("host.item{container = 52, cell = 0, type = 31000101, kind = 4} "
                  "host.item{container = 52, cell = 1, type = 31000102, kind = 4} "
                  "host.item{container = 52, cell = 2, type = 11000101, kind = 4}"),
              "");
    m_actived.mainPet = Pet(0);
    // Attribute 105 holds the points that the requirements are compared with. 30 is just enough
    // for Rend and more than enough for Bite.
    Pet(0)->SetAttr(105, 30);
    Take();
  }
  IPetAIUIEvent* Buttons() { return ServiceFromModule<IPetAIUIEvent>(Find(kAIBarKey)); }
  // The marker's play id as the start event played it.
  std::string MarkerPlay() {
    // A start line reads "effect play <id> ...". The prefix is 12 characters long, so the id runs
    // from position 12 to the next space.
    for (const std::string& line : m_startLog)
      if (line.rfind("effect play ", 0) == 0 && line.find("pet_autocast") != std::string::npos)
        return line.substr(12, line.find(' ', 12) - 12);
    // No effect has this id, so a marker that was never played makes the comparisons fail with a
    // readable text.
    return "?";
  }
  Log Outcome() { return Take({"pet ", "remind"}); }
  Log Drawn(int container, int cell) {
    // Drops earlier lines, so the returned log belongs to this one draw.
    Take();
    // Result 1 is demanded even where nothing is expected to be drawn, such as for an empty
    // container or with no summoned pet: the cell counts as handled all the same.
    EXPECT_EQ(DrawCell(container, cell).result, 1);
    return Take({"draw", "effect", "log"});
  }
  // Just the skill, the cell and the disabled flag vary; the rest repeats the fixed position 100
  // 200, the size 40 by 40, container 52 and the pet's id.
  static std::string Icon(int skill, int cell, int disabled) {
    return "draw icon " + std::to_string(skill) + " 100 200 40 40 52 " + std::to_string(cell) +
           " 0 1 4 0 " + std::to_string(disabled) + " 70000001";
  }
};

TEST_F(AIBarTest, TheButtonsCommandThePetAndTwoModesRemindOfTheChange) {
  const struct {
    const char* name;
    void (IPetAIUIEvent::*button)();
    int modeResult;
    bool hasPet;
    Log expected;
  } rows[] = {
      {"1021", &IPetAIUIEvent::OnAttack, 1, true, {"pet CommandAttack"}},
      {"1022", &IPetAIUIEvent::OnStay, 1, true, {"pet CommandStay"}},
      {"1023", &IPetAIUIEvent::OnFollow, 1, true, {"pet CommandFollow"}},
      {"1024", &IPetAIUIEvent::OnSetAIModeActive, 1, true, {"pet SetAIModeActive"}},
      {"1025",
       &IPetAIUIEvent::OnSetAIModeDefensive,
       1,
       true,
       {"pet SetAIModeDefensive", std::string("remind 21572 ch14 ") + kModeTextHead + kDefensive}},
      {"1026",
       &IPetAIUIEvent::OnSetAIModePassive,
       1,
       true,
       {"pet SetAIModePassive", std::string("remind 21572 ch14 ") + kModeTextHead + kPassive}},
      {"1025 refused", &IPetAIUIEvent::OnSetAIModeDefensive, 0, true, {"pet SetAIModeDefensive"}},
      // No summoned pet: no mode is asked for, so no request goes out.
      {"1024 without a pet", &IPetAIUIEvent::OnSetAIModeActive, 1, false, {}},
      {"1025 without a pet", &IPetAIUIEvent::OnSetAIModeDefensive, 1, false, {}},
      {"1026 without a pet", &IPetAIUIEvent::OnSetAIModePassive, 1, false, {}},
      // The commands need no such test: without a pet they do nothing themselves.
      {"1021 without a pet", &IPetAIUIEvent::OnAttack, 1, false, {"pet CommandAttack"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    m_actived.modeResult = row.modeResult;
    m_actived.mainPet = row.hasPet ? Pet(0) : nullptr;
    (Buttons()->*row.button)();
    EXPECT_THAT(Outcome(), ElementsAreArray(row.expected));
  }
}

TEST_F(AIBarTest, AClickCastsTheBarSkillUnlessItCoolsOrThePetLacksPoints) {
  const struct {
    const char* name;
    // Bite needs 20, so the rows try 20 and 19, the two sides of the limit.
    int points;
    // The last argument is the pet whose skill cools. A cooldown for pet 5 must not hold up pet
    // 70000001. A row that is both cooling and short expects silence, so the cooldown is looked at
    // before the points.
    const char* cooldown;  // a host.cooldown call, or ""
    int container;
    int cell;
    Log expected;
  } rows[] = {
      {"enough points", 20, "", 52, 0, {"pet CommandUseSkill 31000101"}},
      {"one point short", 19, "", 52, 0, {std::string("remind 20311 ch3 ") + kRequirementText}},
      {"cooling", 20, "host.cooldown(31000101, 1000, 70000001)", 52, 0, {}},
      {"cooling and short", 0, "host.cooldown(31000101, 1000, 70000001)", 52, 0, {}},
      {"cooling for another pet",
       20,
       "host.cooldown(31000101, 1000, 5)",
       52,
       0,
       {"pet CommandUseSkill 31000101"}},
      {"the second bar skill", 30, "", 52, 1, {"pet CommandUseSkill 31000102"}},
      {"no third bar skill", 30, "", 52, 2, {}},
      {"another grid", 30, "", 45, 0, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Ends the cooldowns that an earlier row may have left for either pet before the row's own is
    // set, so the rows do not depend on their order.
    ASSERT_EQ(Run("host.cooldown(31000101, 0, 70000001) host.cooldown(31000101, 0, 5) " +
                  std::string(row.cooldown)),
              "");
    Pet(0)->SetAttr(105, row.points);
    Take();
    Click(row.container, row.cell, row.container, row.cell);
    EXPECT_THAT(Outcome(), ElementsAreArray(row.expected));
  }
  m_actived.mainPet = nullptr;
  Click(52, 0, 52, 0);
  EXPECT_THAT(Outcome(), IsEmpty());
}

TEST_F(AIBarTest, AnActivationFlipsAnAutoCastSkillThenClicks) {
  Activate(52, 0);  // not an auto-cast skill
  EXPECT_THAT(Outcome(), ElementsAre("pet CommandUseSkill 31000101"));
  // The setting is flipped first and the cast comes second. The flip passes the marker's play id
  // along, which ties the marker to the skill.
  Activate(52, 1);
  EXPECT_THAT(Outcome(), ElementsAre("pet SetSkillSetting 31000102 " + MarkerPlay(),
                                     "pet CommandUseSkill 31000102"));
  // One point below Rend's requirement of 30: the setting still flips, and just the cast is turned
  // down with a reminder.
  Pet(0)->SetAttr(105, 29);
  Activate(52, 1);
  const Log short1 = Outcome();
  // ASSERT and not EXPECT, as the lines below index into the list and would read beyond a shorter
  // one.
  ASSERT_EQ(short1.size(), 2u);
  EXPECT_EQ(short1[0], "pet SetSkillSetting 31000102 " + MarkerPlay());
  EXPECT_EQ(short1[1].rfind("remind 20311 ch3 ", 0), 0u);
  Activate(52, 2);
  EXPECT_THAT(Outcome(), IsEmpty());
}

TEST_F(AIBarTest, TheScriptFunctionClicksWithExactlyOneNumber) {
  // 2^32 + 1 cut to 32 bits would be 1 and cast Rend, so it has to be refused as out of range. An
  // extra argument is refused as well, though the first one alone would be good.
  const struct {
    const char* call;
    Log expected;
  } rows[] = {
      {"lua_PetSystem_ClickSkillItem(0)", {"pet CommandUseSkill 31000101"}},
      {"lua_PetSystem_ClickSkillItem(1)", {"pet CommandUseSkill 31000102"}},
      {"lua_PetSystem_ClickSkillItem()", {}},
      {"lua_PetSystem_ClickSkillItem(0, 1)", {}},
      {"lua_PetSystem_ClickSkillItem({})", {}},
      {"lua_PetSystem_ClickSkillItem(2^32 + 1)", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.call);
    // The empty text means the script ran without an error: wrong arguments are ignored quietly
    // and do not raise one.
    ASSERT_EQ(Run(row.call), "");
    EXPECT_THAT(Outcome(), ElementsAreArray(row.expected));
  }
}

// The summoned pet runs out of memory when the bar's skill is cast.
class CExhaustedPet final : public CActivedPetDefaults {
 public:
  IPet* mainPet = nullptr;
  IPet* GetMainPet() override { return mainPet; }
  int CommandUseSkill(int) override { throw std::bad_alloc(); }
};

class AIBarOutOfMemoryTest : public AIBarTest {
 protected:
  void BeforeStart() override {
    AIBarTest::BeforeStart();
    m_host.Registry().RegisterService(menagerie2::kKeyActivedPet, &m_exhausted);
  }
  void SetUp() override {
    AIBarTest::SetUp();
    m_exhausted.mainPet = Pet(0);
  }
  CExhaustedPet m_exhausted;
};

// A C++ exception must not cross the Lua runtime's frames: the library's
// script functions raise it as a Lua error of their own, with its message.
// (The stand-in's runtime would catch it too, but its message would name the
// function.)
TEST_F(AIBarOutOfMemoryTest, AnExceptionInAScriptFunctionBecomesALuaError) {
  ASSERT_EQ(Run("ok, message = pcall(lua_PetSystem_ClickSkillItem, 0)"), "");
  lua_State* L = m_host.Lua().State();
  lua_getglobal(L, "ok");      /* ok */
  lua_getglobal(L, "message"); /* ok message */
  EXPECT_FALSE(lua_toboolean(L, -2));
  EXPECT_STREQ(lua_tostring(L, -1), std::bad_alloc().what());
  lua_pop(L, 2); /* -- */
}

TEST_F(AIBarTest, TheSkillBarsCellsDrawIconsTheMarkerAndCooldowns) {
  // The marker goes by the summoned pet's current auto-cast skills, so it is expected on Rend and
  // not on Bite.
  m_actived.autoSkills = {kSkillRend};
  const std::string play = MarkerPlay();
  EXPECT_THAT(Drawn(52, 0), ElementsAre(Icon(kSkillBite, 0, 0)));
  // One point below Bite's 20 turns on the disabled flag, the last but one number of the icon
  // line. The value stays for the later draws, so Rend is drawn disabled too.
  Pet(0)->SetAttr(105, 19);
  EXPECT_THAT(Drawn(52, 0), ElementsAre(Icon(kSkillBite, 0, 1)));
  ASSERT_EQ(Run("host.cooldown(31000102, 800, 70000001)"), "");
  // The cell's corner is at 100 200, and the marker is moved to 21 right and 21 down of it. The
  // icon is drawn first and the cooldown last, so that it lies over the icon.
  EXPECT_THAT(Drawn(52, 1), ElementsAre(Icon(kSkillRend, 1, 1), "effect move " + play + " 121 221",
                                        "draw cooldown 31000102 100 200 40 40 52 1"));
  // A skill of no pet is reported, and still drawn.
  EXPECT_THAT(Drawn(52, 2), ElementsAre(Icon(kHeroSkill, 2, 0),
                                        "log StarhavenLog Assert File:PetAIUILogic Line:398"));
  // The skill bar's pictures belong to container 52 alone; the neighbouring numbers 53 and 54 draw
  // nothing.
  EXPECT_THAT(Drawn(53, 0), IsEmpty());
  EXPECT_THAT(Drawn(54, 0), IsEmpty());
  m_actived.mainPet = nullptr;
  EXPECT_THAT(Drawn(52, 0), IsEmpty());
}

// ---- The head portrait -----------------------------------------------------------------

class HeadTest : public PetWindowsTest {
 protected:
  void SetUp() override {
    PetWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    List({{70000001, 0, kWolfCub, kPetPresent, "Wolfy", 30, {}}});
    m_actived.mainPet = Pet(0);
    // The last number is the control's code: the portrait answers to 6, and 7 gives a second
    // control that it must leave alone.
    ASSERT_EQ(Run("host.control('UI.head', 10, 20, 50, 60, 6) "
                  "host.control('UI.other', 10, 20, 50, 60, 7)"),
              "");
    Take();
  }
  std::pair<host::RaiseResult, Log> Paint(const char* path) {
    host::CHostControl* control = m_host.Ui().GameUI().Control(path);
    // An unknown path gives a null control. It is still raised, under the portrait's code 6, so
    // that the handler itself has to deal with the null.
    const host::RaiseResult raised =
        m_host.Ui().GameUI().RaiseControlDraw(control != nullptr ? control->Code() : 6, control);
    return {raised, Take({"draw"})};
  }
};

TEST_F(HeadTest, ThePortraitShowsTheSummonedPetsIconOnItsBottomEdge) {
  // The icon stands on the control's lower edge: top 20 plus height 60 less an icon height of 32
  // gives 48. With a height of 10 it is 20 + 10 - 32 = -2. Without a summoned pet or a table row
  // the draw still returns 1 but paints nothing, whereas a foreign or missing control returns 0.
  const struct {
    const char* name;
    const char* setup;
    bool hasPet;
    const char* path;
    int result;
    Log expected;
  } rows[] = {
      {"the summoned pet", "", true, "UI.head", 1, {"draw item-image 21100001 10 48 0"}},
      // An icon taller than the control rises above its top edge.
      {"a low control",
       "host.control('UI.head', 10, 20, 50, 10, 6)",
       true,
       "UI.head",
       1,
       {"draw item-image 21100001 10 -2 0"}},
      {"another control", "", true, "UI.other", 0, {}},
      {"no summoned pet", "", false, "UI.head", 1, {}},
      {"a kind without its row", "host.row(45, 21100001, false)", true, "UI.head", 1, {}},
      {"no control", "", true, "UI.none", 0, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The setups are not undone between rows. The removed table row comes near the end for that
    // reason: a row after it that expects a picture would have to put it back.
    ASSERT_EQ(Run(row.setup), "");
    m_actived.mainPet = row.hasPet ? Pet(0) : nullptr;
    Take();
    const auto [raised, drawn] = Paint(row.path);
    EXPECT_EQ(raised.result, row.result);
    EXPECT_THAT(drawn, ElementsAreArray(row.expected));
  }
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

// The same windows through the library's own summoned-pet module: Wolfy
// enters the world (message 24) as actor 5001.
class RealSummonedPetTest : public PetWindowsTest {
 protected:
  bool UseActivedPetStandIn() const override { return false; }
  void SetUp() override {
    PetWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    // Makes sure that the library offers its own summoned-pet service; the tests below call it
    // without a null check.
    ASSERT_NE(ServiceFromModule<IActivedPet>(Find(menagerie2::kKeyActivedPet)), nullptr);
    List({{70000001, 0, kWolfCub, kPetPresent, "Wolfy", 30, {kSkillBite}}});
    // Bag index 0 enters as actor 5001, which ties the listed Wolfy to the actor whose attributes
    // the test sets later.
    Body enter = bagtest::EnterWorldMessage(0, 5001);
    Receive(24, enter);
    Take();
  }
};

// UI commands 1024 to 1026 as the host raises them: before any pet is in
// the world no mode request goes out; once Wolfy is there each one does.
class RealAIButtonsTest : public PetWindowsTest {
 protected:
  bool UseActivedPetStandIn() const override { return false; }
  void SetUp() override {
    PetWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    List({{70000001, 0, kWolfCub, kPetPresent, "Wolfy", 30, {kSkillBite}}});
    Take();
  }
  Log Press(std::uint32_t code) {
    m_host.Dispatch(2600, 1301, code);
    return Take({"send", "remind"});
  }
};

TEST_F(RealAIButtonsTest, ModeButtonsAskOnlyForASummonedPet) {
  for (const std::uint32_t code : {1024u, 1025u, 1026u}) {
    SCOPED_TRACE(code);
    EXPECT_THAT(Press(code), IsEmpty());
  }
  Body enter = bagtest::EnterWorldMessage(0, 5001);
  Receive(24, enter);
  Take();
  EXPECT_THAT(Press(1024), ElementsAre("send 8 1a02"));
  EXPECT_THAT(Press(1025), ElementsAre("send 8 1a01", ::testing::StartsWith("remind 21572 ch14 ")));
  // The body ends at its last non-zero byte: mode 0 reads "1a".
  EXPECT_THAT(Press(1026), ElementsAre("send 8 1a", ::testing::StartsWith("remind 21572 ch14 ")));
}

TEST_F(RealSummonedPetTest, TheAIBarAndThePortraitFollowTheSummonedPet) {
  IActivedPet* summoned = ServiceFromModule<IActivedPet>(Find(menagerie2::kKeyActivedPet));
  ASSERT_EQ(summoned->GetMainPet(), Pet(0));
  IPetAIUIEvent* buttons = ServiceFromModule<IPetAIUIEvent>(Find("Menagerie2.PetAIUILogic"));
  buttons->OnSetAIModePassive();
  EXPECT_THAT(Take({"remind"}),
              ElementsAre(std::string("remind 21572 ch14 ") + kModeTextHead + kPassive));
  // Beyond the reminder, the real module must also have recorded the new mode in the pet's status.
  EXPECT_EQ(Status(0)->GetAIMode(), kPetAIPassive);

  // Attribute 105 comes from the pet's actor now.
  ASSERT_EQ(Run("host.actor{id = 5001, attrs = {[105] = 0}}"), "");
  // With 0 points, Bite's requirement is not met and the click ends in the reminder. No item was
  // placed in container 52 here: the click goes by the pet's own bar skill.
  Click(52, 0, 52, 0);
  EXPECT_THAT(Take({"remind"}), ElementsAre(::testing::StartsWith("remind 20311 ch3 ")));
  // With enough points the summoned pet asks the host to cast the skill.
  ASSERT_EQ(Run("host.actor{id = 5001, attrs = {[105] = 100}}"), "");
  // Empties the log so that the fired event checked next can come from this click alone.
  Take();
  Click(52, 0, 52, 0);
  EXPECT_THAT(Take({"fire"}), ElementsAre(::testing::StartsWith("fire 2600 1503 31000101 ")));

  ASSERT_EQ(Run("host.control('UI.head', 10, 20, 50, 60, 6)"), "");
  Take();
  m_host.Ui().GameUI().RaiseControlDraw(6, m_host.Ui().GameUI().Control("UI.head"));
  EXPECT_THAT(Take({"draw"}), ElementsAre("draw item-image 21100001 10 48 0"));
}

}  // namespace
}  // namespace wintest
