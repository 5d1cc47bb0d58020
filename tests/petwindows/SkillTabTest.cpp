// The skill tab: the chosen grid of each section, the refreshes on selection
// and on the server's pet data, and the drawn cells of the own and the
// viewed pet, over the real library and the host stand-in.
#include <string>
#include <vector>

#include "PetWindowsHost.h"

namespace wintest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr int kHeroSkill = 11000101;  // kind 1: no pet skill
constexpr std::uint64_t kWolfyId = 70000001;

// The labels of the tab (GBK).
constexpr char kSealedLabel[] = "\xCE\xB4\xBF\xAA\xC6\xF4";
constexpr char kOpenLabel[] = "\xBF\xC9\xD1\xA7\xCF\xB0";
constexpr char kType8Label[] = "\xC6\xD5\xCD\xA8\xB8\xF1";
constexpr char kType9Label[] = "\xB8\xDF\xBC\xB6\xB8\xF1";
constexpr char kBiteName[] = "\xCB\xBA\xD2\xA7";
constexpr char kSealedOverlay[] = "res/UIRes/PetDlg/picGridSealed.gsa";
constexpr char kType9Overlay[] = "res/UIRes/PetDlg/picGridType9.gsa";
constexpr char kType10Overlay[] = "res/UIRes/PetDlg/picGridType10.gsa";
constexpr char kHighlight[] = "res/UIRes/PetDlg/picGridChosen.gsa";

struct GridCell {
  int cellType;
  int state;
  std::uint32_t skill;
};

PetRecord RecordWithGrid(std::uint64_t id, int index, int type, const char* name,
                         std::initializer_list<GridCell> cells) {
  PetRecord record = bagtest::MakeRecord({id, index, type, kPetPresent, name, 20, {}});
  int cell = 0;
  for (const GridCell& c : cells) {
    SkillGridCell& grid = record.data.skillGrid.cells[cell++];
    grid.cellType = static_cast<std::uint8_t>(c.cellType);
    grid.state = static_cast<std::uint8_t>(c.state);
    grid.skillId = c.skill;
  }
  record.data.skillGrid.count = static_cast<std::uint8_t>(cell);
  return record;
}

// Wolfy's grid: learned, open, learned, sealed (holding a skill id), a
// learned skill of no pet, open. Listed last, Wolfy is the selected pet.
PetRecord Wolfy() {
  return RecordWithGrid(kWolfyId, 0, kWolfCub, "Wolfy",
                        {{8, 1, kSkillBite},
                         {9, 2, 0},
                         {10, 1, kSkillGuard},
                         {8, 3, kSkillRend},
                         {9, 1, kHeroSkill},
                         {10, 2, 0}});
}

class SkillTabTest : public PetWindowsTest {
 protected:
  void SetUp() override {
    PetWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    List(std::vector<PetRecord>{
        RecordWithGrid(70000002, 1, kFireSprite, "Ember", {{8, 1, kSkillHowl}, {8, 3, 0}}),
        Wolfy()});
    Take();
  }
  IPetSkillTabUILogic* Tab() {
    return ServiceFromModule<IPetSkillTabUILogic>(Find(menagerie2::kKeyPetSkillTabUILogic));
  }
  IPetListPetListOptionProtocolHandlerEvent* TabEvents() {
    return ServiceFromModule<IPetListPetListOptionProtocolHandlerEvent>(
        Find(menagerie2::kKeyPetSkillTabUILogic));
  }
  std::vector<int> Grids() {
    std::vector<int> grids;
    for (int which = 0; which <= 5; ++which) grids.push_back(Tab()->GetSelectedGrid(which));
    return grids;
  }
  Log Drawn(int container, int cell, int control, int index) {
    Take();
    EXPECT_EQ(Draw(container, cell, control, index).result, 1);
    return Take({"draw"});
  }
  static std::string Icon(int skill, int container, int cell, std::uint64_t owner) {
    return "draw icon " + std::to_string(skill) + " 100 200 40 40 " + std::to_string(container) +
           " " + std::to_string(cell) + " 0 1 4 0 0 " + std::to_string(owner);
  }
  static std::string Text(int y, const char* text) {
    return "draw text 140 " + std::to_string(y) + " 100 12 12 0 0xff000000 0 " + text;
  }
  static std::string Image(int x, int y, const char* path) {
    return "draw image " + std::to_string(x) + " " + std::to_string(y) + " 0 " + path;
  }
};

// ---- Chosen grids ---------------------------------------------------------------------

TEST_F(SkillTabTest, ClicksChooseUnsealedCellsOfSections1202And1203) {
  // which: 0, 1 (section 1201), 2 (1203), 3 (1202), 4 (has a skill), 5.
  const struct {
    const char* name;
    int control;
    int index;
    std::vector<int> grids;
  } rows[] = {
      {"nothing chosen", 0, 0, {0, 0, 0, 0, 1, 0}},
      {"a learned cell of 1202", 1202, 0, {0, 0, 0, 1, 2, 0}},
      {"an open cell of 1202", 1202, 1, {0, 0, 0, 2, 1, 0}},
      // Sealed: the choice stays, the skill flag follows the sealed cell.
      {"a sealed cell of 1202", 1202, 3, {0, 0, 0, 2, 2, 0}},
      {"an open cell of 1203", 1203, 5, {0, 0, 6, 2, 2, 0}},
      {"a sealed cell of 1203", 1203, 3, {0, 0, 6, 2, 2, 0}},
      {"section 1201 stores nothing", 1201, 2, {0, 0, 6, 2, 2, 0}},
      {"a cell of no section", 45, 4, {0, 0, 6, 2, 2, 0}},
      // Host records: a position outside the six grids changes nothing.
      {"index 6 of 1202", 1202, 6, {0, 0, 6, 2, 2, 0}},
      {"index -1 of 1203", 1203, -1, {0, 0, 6, 2, 2, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.control != 0) Click(45, row.index, row.control, row.index);
    EXPECT_THAT(Grids(), ElementsAreArray(row.grids));
  }
}

TEST_F(SkillTabTest, SelectingABagPetResetsTheChoicesButNotTheSkillFlag) {
  Click(45, 0, 1202, 0);
  Click(45, 5, 1203, 5);
  ASSERT_THAT(Grids(), ElementsAre(0, 0, 6, 1, 2, 0));
  Take();
  m_bag->SelectPetByIndex(1);
  EXPECT_THAT(Grids(), ElementsAre(0, 0, 0, 0, 2, 0));
  // The skill tab refreshes the new pet's cells and the windows (one 76); the
  // state tab shows the new pet's equipment and refreshes them too.
  EXPECT_THAT(Take({"select", "uievent"}), ElementsAre("select 1", "uievent 76", "uievent 76"));

  Click(45, 0, 1203, 0);
  ASSERT_THAT(Grids(), ElementsAre(0, 0, 1, 0, 2, 0));
  m_bag->SelectPetByIndex(4);  // no pet there: none is selected
  EXPECT_THAT(Grids(), ElementsAre(0, 0, 1, 0, 2, 0));
  Log removed = Take({"select", "uievent", "item remove 45", "item put"});
  ASSERT_FALSE(removed.empty());
  EXPECT_EQ(removed.front(), "select none");
  EXPECT_EQ(removed.back(), "uievent 76");  // the state tab's, the skill tab has none
  EXPECT_THAT(Log(removed.begin() + 1, removed.end() - 1),
              ::testing::Each(::testing::StartsWith("item remove 45")));
  EXPECT_THAT(Types(45, 0), ::testing::Each(0));
}

// ---- Refreshes -------------------------------------------------------------------------

TEST_F(SkillTabTest, TheServersPetDataRefreshesTheCells) {
  ASSERT_EQ(Run("host.item{container = 47, cell = 0, type = 5030001}"), "");
  PetRecord changed = Wolfy();
  changed.data.skillGrid.cells[1] = {0, 9, 1, static_cast<std::uint32_t>(kSkillHowl)};
  Take();
  // Info: no reminders, the book stays.
  TabEvents()->OnPetInfoChanged(0, changed);
  EXPECT_THAT(Take({"remind", "uievent", "item remove 47"}), ElementsAre("uievent 76"));
  EXPECT_EQ(Types(45, 0)[1], kSkillHowl);

  // Skills: the bag reminds of the new skill, then the book grid empties.
  changed.data.skillGrid.cells[5] = {0, 10, 1, static_cast<std::uint32_t>(kSkillRend)};
  TabEvents()->OnPetSkillsChanged(0, changed.data.skillGrid);
  const Log seen = Take({"remind", "uievent", "item remove 47"});
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].rfind("remind 21516 ch14", 0), 0u) << seen[0];
  EXPECT_EQ(seen[1], "uievent 76");
  EXPECT_EQ(seen[2], "item remove 47 0 0");
  EXPECT_EQ(Types(45, 0)[5], kSkillRend);
}

// A result for a bag index that holds no pet (index 3 here, and indices
// outside the bag) has no pet whose cells or book it could change: the book
// the player put into the skill-book grid stays, and no window is refreshed.
// The same result for Wolfy's index does both, as before.
TEST_F(SkillTabTest, AResultForAnIndexWithoutAPetChangesNothing) {
  ASSERT_EQ(Run("host.item{container = 47, cell = 0, type = 5030001}"), "");
  PetRecord changed = Wolfy();
  changed.data.skillGrid.cells[1] = {0, 9, 1, static_cast<std::uint32_t>(kSkillHowl)};
  const std::vector<int> wolfyCells = Types(45, 0);
  for (const std::int32_t index : {3, 4, 5, -1, 1 << 24}) {
    for (const std::uint8_t option : {std::uint8_t{5}, std::uint8_t{10}}) {
      SCOPED_TRACE(std::to_string(index) + " option " + std::to_string(option));
      changed.bagIndex = static_cast<std::int8_t>(index);
      Body body = bagtest::ListOptionMessage(option, index, changed);
      Take();
      Receive(kPetMsgReply, body);
      EXPECT_THAT(Take({"remind", "uievent", "item"}), IsEmpty());
      EXPECT_EQ(Types(47, 0), std::vector<int>{5030001});
      if (index >= 0 && index < 5) {
        EXPECT_THAT(Types(45, index), ::testing::Each(0));
      }
    }
  }
  EXPECT_EQ(Types(45, 0), wolfyCells);

  changed.bagIndex = 0;
  Body body = bagtest::ListOptionMessage(10, 0, changed);
  Take();
  Receive(kPetMsgReply, body);
  const Log seen = Take({"remind", "uievent", "item remove 47"});
  EXPECT_THAT(seen, ::testing::Contains("uievent 76"));
  EXPECT_THAT(seen, ::testing::Contains("item remove 47 0 0"));
  EXPECT_EQ(Types(45, 0)[1], kSkillHowl);
}

// UI event 76 per cause: a listed pet refreshes the skill tab, the state tab
// and the bag, a selection the skill tab and the state tab.
TEST_F(SkillTabTest, UIEvent76ComesOncePerRefreshingModule) {
  List({{70000003, 2, kStoneTurtle, kPetPresent, "Shelly", 75, {}}});
  EXPECT_THAT(Take({"select", "uievent"}),
              ElementsAre("select 2", "uievent 76", "uievent 76", "uievent 76"));
  m_bag->SelectPetByIndex(0);
  EXPECT_THAT(Take({"select", "uievent"}), ElementsAre("select 0", "uievent 76", "uievent 76"));
}

// ---- Drawing the selected pet's cells -----------------------------------------------------

TEST_F(SkillTabTest, ASectionDrawShowsIconsCooldownsOverlaysAndLabels) {
  ASSERT_EQ(Run("host.cooldown(31000101, 1000) host.cooldown(11000101, 1000)"), "");
  const struct {
    const char* name;
    int cell;
    Log expected;
  } rows[] = {
      {"a learned pet skill",
       0,
       {Icon(kSkillBite, 45, 0, kWolfyId), "draw cooldown 31000101 100 200 40 40 45 0",
        Text(207, kBiteName), Text(221, kType8Label)}},
      {"an open cell",
       1,
       {Text(207, kOpenLabel), Image(104, 203, kType9Overlay), Text(221, kType9Label)}},
      {"a sealed cell", 3, {Image(107, 203, kSealedOverlay), Text(214, kSealedLabel)}},
      {"a learned skill of no pet: no cooldown",
       4,
       {Icon(kHeroSkill, 45, 4, kWolfyId), Text(207, "Slash"), Text(221, kType9Label)}},
      {"outside the grids", 6, {}},
      {"before the grids", -1, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_THAT(Drawn(45, row.cell, 1202, row.cell), ElementsAreArray(row.expected));
  }
}

TEST_F(SkillTabTest, ACellDrawOutsideTheSectionsHasNoLabels) {
  EXPECT_THAT(Drawn(45, 0, 45, 0), ElementsAre(Icon(kSkillBite, 45, 0, kWolfyId)));
  EXPECT_THAT(Drawn(45, 5, 45, 5), ElementsAre(Image(104, 203, kType10Overlay)));
  EXPECT_THAT(Drawn(45, 3, 45, 3), ElementsAre(Image(107, 203, kSealedOverlay)));
}

TEST_F(SkillTabTest, BandCellsAlwaysGetTheirCooldown) {
  // Wolfy's band skill below level 40 and the kind's basic attack.
  const Log band = Drawn(46, 0, 46, 0);
  ASSERT_EQ(band.size(), 1u);
  EXPECT_EQ(band[0].rfind("draw icon ", 0), 0u);
  const std::string skill = band[0].substr(10, 8);
  ASSERT_EQ(Run("host.cooldown(" + skill + ", 500)"), "");
  EXPECT_THAT(Drawn(46, 0, 46, 0),
              ElementsAre(band[0], "draw cooldown " + skill + " 100 200 40 40 46 0"));
}

TEST_F(SkillTabTest, TheHighlightMarksTheChosenCellOfItsSection) {
  Click(45, 1, 1202, 1);
  Log drawn = Drawn(45, 1, 1202, 1);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back(), Image(92, 193, kHighlight));
  EXPECT_THAT(Drawn(45, 1, 1203, 1),
              ::testing::Not(::testing::Contains(Image(92, 193, kHighlight))));
  EXPECT_THAT(Drawn(45, 0, 1202, 0),
              ::testing::Not(::testing::Contains(Image(92, 193, kHighlight))));
}

// The cells hold one row per pet: each pet's own row is drawn.
TEST_F(SkillTabTest, EachPetsOwnRowIsDrawn) {
  m_bag->SelectPetByIndex(1);
  EXPECT_THAT(Drawn(45, 0, 45, 0), ElementsAre(Icon(kSkillHowl, 45, 0, 70000002)));
}

// ---- Drawing the viewed pet -----------------------------------------------------------------

TEST_F(SkillTabTest, TheViewedPetsCellsShowIconsAndOverlaysOnly) {
  // Before any view the viewed pet has no record: nothing is drawn.
  EXPECT_THAT(Drawn(82, 1, 82, 1), IsEmpty());
  View(RecordWithGrid(80000001, 3, kFireSprite, "Blaze",
                      {{8, 1, kSkillHowl}, {9, 2, 0}, {10, 3, 0}, {8, 1, 0}}));
  ASSERT_EQ(Run("host.cooldown(32000102, 1000)"), "");
  const struct {
    int container;
    int cell;
    Log expected;
  } rows[] = {
      {82, 0, {Icon(kSkillHowl, 82, 0, 80000001)}},
      {82, 1, {Image(104, 203, kType9Overlay)}},
      {82, 2, {Image(107, 203, kSealedOverlay)}},
      {82, 3, {}},  // learned, but no item
      {82, 6, {}},
      {83, 5, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.cell);
    EXPECT_THAT(Drawn(row.container, row.cell, row.container, row.cell),
                ElementsAreArray(row.expected));
  }
  const Log band = Drawn(83, 0, 83, 0);
  ASSERT_EQ(band.size(), 1u);  // no cooldown for the viewed pet
  EXPECT_THAT(band[0], ::testing::EndsWith(" 0 1 4 0 0 80000001"));
}

// ---- Records the host may leave out ------------------------------------------------------------

TEST_F(SkillTabTest, NullRecordsChangeAndDrawNothing) {
  IItemEvent* tab = ServiceFromModule<IItemEvent>(Find(menagerie2::kKeyPetSkillTabUILogic));
  ASSERT_NE(tab, nullptr);
  tab->OnItemClick(nullptr);
  tab->OnItemDraw(nullptr);
  EXPECT_THAT(Grids(), ElementsAre(0, 0, 0, 0, 1, 0));
  EXPECT_THAT(Take({"draw"}), IsEmpty());
}

}  // namespace
}  // namespace wintest
