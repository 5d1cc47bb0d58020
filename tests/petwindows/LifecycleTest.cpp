// Start and stop of the four pet windows, and every one of them working on
// with a service or module missing at start.
#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "AssetDepot.h"
#include "PetWindowsHost.h"

namespace wintest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr char kAIBarKey[] = "Menagerie2.PetAIUILogic";
constexpr char kHeadKey[] = "Menagerie2.PetHeadUILogic";

// Joins the three numbers into one comparable string: type 17, module 9, control 52 gives
// "17/9/52". The module part comes from IdOf at run time, so no expectation depends on a fixed
// module id.
std::string Entry(int type, int module, int control) {
  return std::to_string(type) + "/" + std::to_string(module) + "/" + std::to_string(control);
}

class LifecycleTest : public PetWindowsTest {
 protected:
  // The UI callbacks of the four windows, in registration order.
  std::vector<std::string> WindowCallbacks() {
    // Callbacks of modules other than the four windows are filtered out by id, so they neither
    // break nor hide an expectation.
    const std::set<int> ids = {IdOf(kAIBarKey), IdOf(menagerie2::kKeyPetBarUILogic), IdOf(kHeadKey),
                               IdOf(menagerie2::kKeyPetSkillTabUILogic)};
    std::vector<std::string> entries;
    // The host's list is walked front to back and the order is kept, which is what lets
    // ElementsAre check the order of registration as well as the set.
    for (const host::CallbackEntry& entry : m_host.Ui().GameUI().Callbacks())
      if (ids.count(entry.moduleId) != 0)
        entries.push_back(Entry(entry.type, entry.moduleId, entry.control));
    return entries;
  }
  // Maps a script function's name to the id of the module that registered it. Using at() on the
  // result throws for an unknown name and so fails the test.
  std::map<std::string, int> Functions() { return m_host.Ui().GameUI().ScriptFunctions(); }
};

TEST_F(LifecycleTest, StartRegistersCallbacksAndFunctionsInOrder) {
  const int ai = IdOf(kAIBarKey);
  const int bar = IdOf(menagerie2::kKeyPetBarUILogic);
  const int head = IdOf(kHeadKey);
  const int tab = IdOf(menagerie2::kKeyPetSkillTabUILogic);
  // ElementsAre wants this exact sequence: an extra, lost or moved registration fails. The head
  // window alone registers with type 22 and control 0, and the skill tab's last three controls
  // come in descending order.
  EXPECT_THAT(
      WindowCallbacks(),
      ElementsAre(Entry(17, ai, 52), Entry(17, ai, 53), Entry(17, ai, 54), Entry(17, bar, 10),
                  Entry(17, bar, 51), Entry(17, bar, 55), Entry(22, head, 0), Entry(17, tab, 45),
                  Entry(17, tab, 46), Entry(17, tab, 82), Entry(17, tab, 83), Entry(17, tab, 1203),
                  Entry(17, tab, 1202), Entry(17, tab, 1201)));
  EXPECT_EQ(Functions().at("lua_DoLoadPet"), bar);
  EXPECT_EQ(Functions().at("lua_PetSystem_ClickSkillItem"), ai);
  // The marker effect: made looping at scale 100 and played at (0, 0).
  Log effects;
  // The path stands at the end of the log line, so the search looks anywhere in it instead of at
  // its start.
  for (const std::string& line : m_startLog)
    if (line.find("pet_autocast") != std::string::npos) effects.push_back(line);
  // Exactly two lines are allowed, so the marker is made once and played once. MatchesRegex must
  // match the whole line, hence the trailing ".*", and the numbers the host hands out are left
  // open.
  EXPECT_THAT(effects, ElementsAre(::testing::MatchesRegex("effect create [0-9]+ 1 .*pet_autocast"),
                                   ::testing::MatchesRegex("effect play [0-9]+ [0-9]+ 0 0 0 .*")));
}

TEST_F(LifecycleTest, StopDropsCallbacksAndFunctionsAndTheSkillTabsImages) {
  // Counted while the windows still run, so the numbers below are differences from the started
  // state.
  const int live = AssetDepotLiveImages();
  // Event 4 stops a single module, and event 1, further down, starts it again. Each window is
  // stopped separately so that the image count can be checked after each.
  SendTo(menagerie2::kKeyPetBarUILogic, 4);
  EXPECT_EQ(AssetDepotLiveImages(), live);  // the pet bar keeps its five
  SendTo(menagerie2::kKeyPetSkillTabUILogic, 4);
  EXPECT_EQ(AssetDepotLiveImages(), live - 5);
  SendTo(kAIBarKey, 4);
  // The log has not been taken since the first stop, so this single line also shows that stopping
  // the bar and the skill tab touched no effect.
  EXPECT_THAT(Take({"effect"}), ElementsAre(::testing::MatchesRegex("effect stop [0-9]+")));
  SendTo(kHeadKey, 4);
  EXPECT_THAT(WindowCallbacks(), IsEmpty());
  EXPECT_EQ(Functions().count("lua_DoLoadPet"), 0u);
  EXPECT_EQ(Functions().count("lua_PetSystem_ClickSkillItem"), 0u);
  // Run answers the script's error text and an empty string on success. Anything but empty here
  // means the call failed.
  EXPECT_NE(Run("lua_DoLoadPet(20)"), "");  // the global is gone

  // The typed-event subscriptions stay: a selection still refreshes (the
  // skill tab's and the state tab's UI event 76).
  List({{70000001, 0, kWolfCub, kPetPresent, "Wolfy", 12, {}},
        {70000002, 1, kFireSprite, kPetPresent, "Ember", 12, {}}});
  // Listing writes lines of its own. They are dropped so that the check sees just the selection.
  Take();
  // Listing leaves the last pet, index 1, selected, so choosing index 0 is a real change.
  m_bag->SelectPetByIndex(0);
  EXPECT_THAT(Take({"uievent"}), ElementsAre("uievent 76", "uievent 76"));
  // A second start makes the skill tab's images again, not the bar's.
  SendTo(menagerie2::kKeyPetSkillTabUILogic, 1);
  SendTo(menagerie2::kKeyPetBarUILogic, 1);
  // The skill tab adds its five images to live - 5, which gives live again. Had the bar made new
  // ones as well, the count would be live + 5.
  EXPECT_EQ(AssetDepotLiveImages(), live);
}

// With one service or module missing at start, everything of the windows is
// driven once: the work that needs it is skipped, the rest goes on. The
// first row has nothing missing and shows that the drive produces every
// kind of line the other rows miss.
struct MissingRow {
  // The service or module to hide; an empty string hides nothing and marks the reference row.
  const char* key;
  std::vector<const char*> absent;  // kinds of lines that must not appear
};

class MissingServiceTest : public PetWindowsTest, public ::testing::WithParamInterface<MissingRow> {
 protected:
  // The hiding has to come before the windows start, so that they meet the gap during their start
  // as well as later.
  void BeforeStart() override {
    if (*GetParam().key != '\0') Shadow(GetParam().key);
  }

  // Drives the windows through one fixed sequence and returns the lines of the kinds the rows ask
  // about. It also runs with a piece absent, so lookups that may find nothing are tested before
  // use.
  Log DriveEverything() {
    // Five usable cells leave cells 3 and 4 free for the drop and the highlight below. The control
    // gives the head window something to draw on.
    EXPECT_EQ(Run("host.hero{petbar_cells = 5} "
                  "host.item{container = 52, cell = 0, type = 31000101, kind = 4} "
                  "host.control('UI.head', 0, 0, 40, 40, 6)"),
              "");
    List({{70000001, 0, kWolfCub, kPetPresent, "Wolfy", 30, {kSkillBite, 0, kSkillGuard}},
          {70000002, 1, kFireSprite, kPetPresent, "Ember", 30, {kSkillHowl}}});
    // Pet 1 becomes the summoned one, which the recall near the end needs. Pet 0 stays unsummoned,
    // so activating its cell asks for a summon.
    if (IPetStatus* status = Status(1)) status->SetPetState(2);
    m_actived.mainPet = Pet(0);
    m_actived.autoSkills = {kSkillBite};
    if (Pet(0) != nullptr) Pet(0)->SetAttr(105, 100);
    Click(45, 1, 1202, 1);
    Click(55, 1, 55, 1);
    // The loops run to cell 5, one past the bar's last cell, so drawing a cell that holds nothing
    // is covered too.
    for (const int control : {10, 51, 55, 52, 53, 54, 46, 82, 83})
      for (int cell = 0; cell < 6; ++cell) Draw(control, cell, control, cell);
    for (const int section : {1201, 1202, 1203})
      for (int cell = 0; cell < 6; ++cell) Draw(45, cell, section, cell);
    // The head window draws on a whole control instead of on grid cells, so it needs its own kind
    // of raise.
    m_host.Ui().GameUI().RaiseControlDraw(6, m_host.Ui().GameUI().Control("UI.head"));
    // Cell 3 is drawn between the start and the end of the drag, because the highlight of a free
    // cell shows only while a pet is being dragged.
    DragBegin(1, 20);
    Draw(10, 3, 10, 3);
    DragEnd(1, 20);
    Click(10, 0, 10, 0);
    Click(52, 0, 52, 0);
    Activate(52, 0);
    Activate(10, 0);
    // The three drops take different paths: onto free cell 3 a request goes out, onto taken cell 1
    // a reminder comes, and the last one moves a pet from the bar into the bag.
    Drop(1, 20, 10, 3);
    Drop(1, 20, 10, 1);
    Drop(10, 1, 1, 5);
    // The host now reports the bar as full. Passing false afterwards takes that answer back, so
    // the cells themselves count again.
    EXPECT_EQ(Run("host.freespace(10, 0)"), "");
    Drop(1, 20, 10, 7);  // past the bar's end with the bar full
    EXPECT_EQ(Run("host.freespace(10, false)"), "");
    if (IPetAIUIEvent* buttons = ServiceFromModule<IPetAIUIEvent>(Find(kAIBarKey))) {
      buttons->OnAttack();
      buttons->OnStay();
      buttons->OnFollow();
      buttons->OnSetAIModeActive();
      buttons->OnSetAIModeDefensive();
      buttons->OnSetAIModePassive();
    }
    // A function that was not registered is nil, and calling it would make Run return an error.
    // The tests in the script keep such a row from failing for that reason.
    EXPECT_EQ(Run("if lua_DoLoadPet then lua_DoLoadPet(20) end "
                  "if lua_PetSystem_ClickSkillItem then lua_PetSystem_ClickSkillItem(0) end"),
              "");
    // Index 1 with action 1 recalls the pet that was summoned above, which produces the "send 8
    // 14" line of the reference row.
    m_host.Dispatch(5200, 26, 1, 1);
    // Stopping belongs to the drive: it too must get through with a piece absent, and its lines
    // are taken with the rest.
    m_host.Stop();
    return Take({"send", "remind", "fire", "uievent", "uimessage", "draw", "item flag", "effect",
                 "pet ", "select", "log"});
  }
};

TEST_P(MissingServiceTest, TheWindowsSkipOnlyTheWorkThatNeedsIt) {
  // The lines of the start are joined in, because the marker effect is created there and not
  // during the drive.
  Log seen = m_startLog;
  const Log driven = DriveEverything();
  seen.insert(seen.end(), driven.begin(), driven.end());
  for (const char* kind : GetParam().absent) {
    // A kind is a prefix of the line: "draw" covers "draw icon" and "draw text", and "send 8 14"
    // also matches "send 8 1401".
    const auto hasKind = [kind](const std::string& line) { return line.rfind(kind, 0) == 0; };
    // The reference row turns the check round: each listed kind must appear. Without that, a row
    // could pass merely because the drive never reaches the work in question.
    if (*GetParam().key == '\0')
      EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), hasKind)) << kind;
    else
      EXPECT_FALSE(std::any_of(seen.begin(), seen.end(), hasKind)) << kind;
  }
}

// A row with an empty list claims no absent lines. It still has to get through the start, the
// drive's own expectations and the stop.
INSTANTIATE_TEST_SUITE_P(
    Keys, MissingServiceTest,
    ::testing::Values(
        MissingRow{"",
                   {"draw icon", "draw image", "draw text", "uimessage", "uievent", "remind",
                    "send", "send 8 14", "send 8 17", "send 8 0f", "fire 2900", "effect move",
                    "effect create ", "pet ", "draw item-image", "draw image 108 208"}},
        MissingRow{"GameUI", {"draw", "uimessage", "uievent"}},
        MissingRow{"ItemLogic", {"draw icon", "draw item-image", "send 8 0f"}},
        MissingRow{"Display", {"draw image", "draw text"}},
        MissingRow{"Device", {"draw image 108 208"}}, MissingRow{"RemindSystem", {"remind"}},
        MissingRow{"ActorSystem.ActorMgr", {"fire 2900"}},
        MissingRow{"EffectMgr", {"effect move", "effect create "}},
        MissingRow{"Menagerie2.PetPackLogic", {"send 8 14", "send 8 17"}},
        MissingRow{"Menagerie2.PetSystemLogic", {"send 8 0f"}},
        MissingRow{"Menagerie2.PetProtocolHandler", {"send 8 14", "send 8 0f"}},
        MissingRow{"Menagerie2.ActivedPet", {"pet ", "draw item-image", "effect move"}},
        MissingRow{"Menagerie2.SelectedPet", {"draw text"}},
        MissingRow{"Menagerie2.PetItemEventPublisher", {}},
        MissingRow{"Menagerie2.PetUIEventPublisher", {}},
        MissingRow{"Menagerie2.PetProtocolHandlerEventPublisher", {}}),
    [](const ::testing::TestParamInfo<MissingRow>& info) {
      std::string name = *info.param.key != '\0' ? info.param.key : "Nothing";
      // Parameter names may hold only letters, digits and underscores and may not be empty, so
      // "ActorSystem.ActorMgr" becomes "ActorSystem_ActorMgr" and the empty key becomes "Nothing".
      for (char& c : name)
        if (c == '.') c = '_';
      return name;
    });

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

// Cell and control rectangles are the host's: at the ends of the 32-bit
// range the windows draw the same layers, their positions wrapping instead
// of overflowing (the sanitizer build stops on an overflow).
class ExtremeRectanglesTest : public PetWindowsTest {};

TEST_F(ExtremeRectanglesTest, DrawTheSameLayersWithoutOverflow) {
  // Three usable cells leave 3 and 4 locked, so the mask is drawn, and the cooldown gives the
  // skill bar's item a further state to draw.
  ASSERT_EQ(Run("host.hero{petbar_cells = 3} "
                "host.item{container = 52, cell = 0, type = 31000101, kind = 4} "
                "host.cooldown(31000101, 100000)"),
            "");
  List({{70000001, 0, kWolfCub, kPetPresent, "Wolfy", 30, {kSkillBite, 0, kSkillGuard}},
        {70000002, 1, kFireSprite, kPetPresent, "Ember", 30, {kSkillHowl, 0, 0, 0, 0, 0}}});
  View(bagtest::MakeRecord({80000001, 0, kFireSprite, kPetPresent, "Blaze", 30, {kSkillHowl, 0}}));
  Status(0)->SetPetState(2);
  // The head window draws the item image of the main pet, so the last check depends on this line.
  m_actived.mainPet = Pet(0);
  m_actived.autoSkills = {kSkillBite};
  Click(55, 1, 55, 1);
  Click(45, 1, 1202, 1);
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // Container and control carry the same number except for the skill tab, whose section 1202 lies
  // in container 45.
  const struct {
    int container;
    int control;
  } controls[] = {{10, 10}, {51, 51}, {55, 55}, {52, 52}, {45, 1202}, {46, 46}, {82, 82}, {83, 83}};
  for (const auto& control : controls)
    for (int cell = 0; cell < 5; ++cell) {
      SCOPED_TRACE(std::to_string(control.control) + "/" + std::to_string(cell));
      Take();
      m_host.Ui().GameUI().RaiseCellDraw(
          {100, 200, 40, 40, control.container, cell, control.control, cell});
      // The layers at an ordinary rectangle set the measure. Counts are compared instead of lines,
      // since the wrapped positions differ.
      const std::size_t layers = Take({"draw", "effect move"}).size();
      // One value serves for x and y and the other for width and height. At x = 2147483647 an
      // offset of 4 pixels wraps to -2147483645.
      for (const auto& [x, size] :
           {std::pair{kMin, kMin}, std::pair{kMax, kMax}, std::pair{kMin, kMax}}) {
        m_host.Ui().GameUI().RaiseCellDraw(
            {x, x, size, size, control.container, cell, control.control, cell});
        EXPECT_EQ(Take({"draw", "effect move"}).size(), layers) << x << " " << size;
      }
    }
  // Here y and the height are at the upper end. The control must still report itself handled and
  // draw its one picture.
  ASSERT_EQ(Run("host.control('UI.head', 0, 2147483647, 10, 2147483647, 6)"), "");
  EXPECT_EQ(
      m_host.Ui().GameUI().RaiseControlDraw(6, m_host.Ui().GameUI().Control("UI.head")).result, 1);
  EXPECT_EQ(Take({"draw item-image"}).size(), 1u);
}

}  // namespace
}  // namespace wintest
