// The pet bar: drops into and out of the bar, "lua_DoLoadPet", clicks,
// activations and the host event (5200, 26), and the drawn layers of its
// cells, over the real library and the host stand-in.
#include <string>
#include <vector>

#include "PetWindowsHost.h"

namespace wintest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The frame is drawn 4 pixels in from the cell's corner, at (104, 204) for a cell at (100, 200).
// The wash-point grid puts it one pixel further.
constexpr char kSelectionFrame[] = "res/UIRes/PetDlg/picSelected.gsa";
// Sits 8 pixels in, at (108, 208) for the same cell, which tells its lines from those of the frame
// and the masks even without the path.
constexpr char kSummonedMarker[] = "res/UIRes/PetDlg/picSummoned.gsa";
constexpr char kDragHighlight[] = "res/UIRes/PetDlg/aniDropTarget.gsa";
constexpr char kRedMask[] = "res/UIRes/IconMask/picRedMask.gsa";
// The locked-cell mask, its name in GBK.
constexpr char kLockMask[] = "res/UIRes/PetDlg/\xB3\xE8\xCE\xEF\xC0\xB8\xD5\xDA\xD5\xD6.gsa";

// Three pets in cells 0 to 2 (Shelly, listed last, is selected), the bag's
// pet item in cell 20 of container 1 and a collar in cell 21.
class PetBarTest : public PetWindowsTest {
 protected:
  void SetUp() override {
    PetWindowsTest::SetUp();
    // A failed ASSERT in the base class leaves only that function. Without this test the setup
    // would go on with a host that did not start.
    if (HasFatalFailure()) return;
    List({{70000001, 0, kWolfCub, kPetPresent, "Wolfy", 12, {kSkillBite, 0, kSkillGuard}},
          {70000002, 1, kFireSprite, kPetPresent, "Ember", 45, {kSkillHowl}},
          {70000003, 2, kStoneTurtle, kPetPresent, "Shelly", 75, {}}});
    // The listing's own lines are dropped, so a test's first look at the log shows only what the
    // test did.
    Take();
  }

  // Sets the hero's byte for the bar. It is a raw value: 4 and 5 give that many usable cells,
  // while values such as 0, 6 or -1 are passed on as they are and come out as three.
  void Cells(int usable) {
    ASSERT_EQ(Run("host.hero{petbar_cells = " + std::to_string(usable) + "}"), "");
  }
  void FreeSpace(int answer) {
    ASSERT_EQ(Run("host.freespace(10, " + std::to_string(answer) + ")"), "");
  }
  // Keeps requests, reminders, fired events, selections and UI messages in the order they came.
  // Draw lines are left out, so an empty result means that none of those five kinds happened.
  Log Outcome() { return Take({"send", "remind", "fire", "select", "uimessage"}); }

  // An equipment item in cell `cell` of container 11, worn (presence 1) or
  // without any record.
  void PutEquipment(int cell, bool withRecord) {
    IItem* collar = m_items->CreateItem(kItemKindEquipment, 6010001);
    ASSERT_NE(collar, nullptr);
    if (withRecord) {
      // The rest of the record is zero; presence alone is what makes the item count as worn.
      PetRecord record{};
      record.presence = 1;
      ASSERT_EQ(collar->SetExtraData(&record, sizeof record), 0);
    }
    // Container 11 holds the equipment of the bar's pets, six cells for each, so the cell number
    // decides whose equipment this is.
    m_items->GetItemManager()->GetContainer(11, 0)->PutItem(cell, collar, 1);
  }
  // Gives direct access to the window, for checking return values and passing records that a drop
  // through the UI would not show.
  IPetBarUILogic* Bar() {
    return ServiceFromModule<IPetBarUILogic>(Find(menagerie2::kKeyPetBarUILogic));
  }
  // Builds the line the host logs for an image: Image(104, 204, path) gives "draw image 104 204 0
  // path". The frame is 0 for still pictures and differs only for the drag highlight.
  static std::string Image(int x, int y, const char* path, int frame = 0) {
    return "draw image " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(frame) + " " + path;
  }
};

// ---- Drops --------------------------------------------------------------------

TEST_F(PetBarTest, DropsPutBagPetsIntoTheBarOrTakeBarPetsOut) {
  const struct {
    const char* name;
    int usable;
    int freeSpace;  // -1: as the cells are
    int source[2];
    int target[2];
    Log expected;
  } rows[] = {
      // The bag's position 20 goes out as page 1, position 0.
      {"onto a free usable cell", 5, -1, {1, 20}, {10, 3}, {"send 8 0f01010003"}},
      {"onto the second view", 5, -1, {1, 20}, {51, 4}, {"send 8 0f01010004"}},
      {"onto the wash-point grid", 5, -1, {1, 20}, {55, 4}, {"send 8 0f01010004"}},
      {"onto a taken cell", 5, -1, {1, 20}, {10, 1}, {"remind 21524 ch0"}},
      {"onto a locked cell, bar full, three cells", 3, 0, {1, 20}, {10, 3}, {"remind 21544 ch0"}},
      {"onto a locked cell, bar with room", 3, -1, {1, 20}, {10, 3}, {}},
      // A byte above five makes cells 3 and 4 unusable, as the drag highlight shows them:
      // no request, and the reminder only for a full bar (21523: the byte reads above three).
      {"byte 6 leaves cell 3 locked", 6, -1, {1, 20}, {10, 3}, {}},
      {"byte 6 leaves cell 4 locked, bar full", 6, 0, {1, 20}, {10, 4}, {"remind 21523 ch0"}},
      {"byte 6 onto the second view", 6, -1, {1, 20}, {51, 4}, {}},
      {"beyond the capacity, bar full, five cells", 5, 0, {1, 20}, {10, 7}, {"remind 21523 ch0"}},
      {"beyond the capacity, bar full, three cells", 3, 0, {1, 20}, {10, 5}, {"remind 21544 ch0"}},
      // Also a drop into the bag past its last cell shows the bar's reminder.
      {"into the bag past its end, bag full", 5, 0, {10, 1}, {1, 60}, {"remind 21523 ch0"}},
      {"beyond the capacity with room", 5, -1, {1, 20}, {10, 7}, {}},
      {"a bar pet into the bag", 3, -1, {10, 1}, {1, 5}, {"send 8 1601000501"}},
      // The item is looked up in the dragged grid's own container.
      {"a bar pet from the second view", 3, -1, {51, 2}, {1, 6}, {}},
      {"a bar pet onto a spot outside the grids", 3, -1, {10, 0}, {1001, 0}, {}},
      {"a bag item that is no pet", 5, -1, {1, 21}, {10, 3}, {}},
      {"an empty source cell", 5, -1, {1, 22}, {10, 3}, {}},
      {"between two grids of no bar", 5, -1, {1, 20}, {2, 3}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Cells(row.usable);
    const std::string target = std::to_string(row.target[0] == 51 ? 10 : row.target[0]);
    ASSERT_EQ(Run("host.freespace(10, false) host.freespace(1, false)"), "");
    if (row.freeSpace >= 0) {
      ASSERT_EQ(Run("host.freespace(" + target + ", " + std::to_string(row.freeSpace) + ")"), "");
    }
    Take();
    Drop(row.source[0], row.source[1], row.target[0], row.target[1]);
    EXPECT_THAT(Outcome(), ElementsAreArray(row.expected));
  }
}

// Placing follows IsBarSlotUsable cell by cell: cells 0 to 2 take a pet
// whatever the hero's byte says, cells 3 and 4 only below a byte of 6.
TEST_F(PetBarTest, PlacingTakesThePetWhereTheCellIsUsable) {
  m_items->GetItemManager()->GetContainer(10, 0)->RemoveItem(2);  // cell 2 free too
  for (const int byte : {-1, 0, 2, 3, 4, 5, 6, 127}) {
    for (const int cell : {2, 3, 4}) {
      SCOPED_TRACE(std::to_string(byte) + " cell " + std::to_string(cell));
      Cells(byte);
      Take();
      ItemMoveRecord move{};
      move.sourceContainer = 1;
      move.sourceCell = 20;
      move.targetContainer = 10;
      move.targetCell = cell;
      Bar()->PlacePetAt(&move);
      const Log outcome = Outcome();
      const bool sent = !outcome.empty() && outcome[0].rfind("send 8 0f0101000", 0) == 0;
      EXPECT_EQ(sent, Bar()->IsBarSlotUsable(cell));
      if (sent) {
        EXPECT_THAT(outcome, ElementsAre("send 8 0f0101000" + std::to_string(cell)));
      }
    }
  }
}

// The pet in bar cell n has the equipment cells from 6 x (n + 1) on, six of them. Cell 17 is the
// last of pet 1, so the upper end of the range is tested here.
TEST_F(PetBarTest, APetThatWearsEquipmentStaysInTheBar) {
  // Pet 1's equipment cells are 12 to 17 of container 11.
  PutEquipment(17, true);
  Drop(10, 1, 1, 5);
  EXPECT_THAT(Outcome(), ElementsAre("remind 21526 ch0"));
  // Equipment of pet 0 (cells 6 to 11) does not hold pet 1 back.
  m_items->GetItemManager()->GetContainer(11, 0)->RemoveItem(17);
  // Cell 11 lies directly below pet 1's first cell, 12. A range that began one too early would
  // hold the pet back.
  PutEquipment(11, true);
  Drop(10, 1, 1, 5);
  EXPECT_THAT(Outcome(), ElementsAre("send 8 1601000501"));
}

// An equipment item that carries no record is not worn: it holds nothing
// back (its record would be read out of nothing).
TEST_F(PetBarTest, EquipmentWithoutARecordIsNotWorn) {
  // Cell 12 is within pet 1's range, so the absent record is the sole reason that the pet may
  // leave.
  PutEquipment(12, false);
  Drop(10, 1, 1, 5);
  EXPECT_THAT(Outcome(), ElementsAre("send 8 1601000501"));
}

// Only a bag index has equipment cells: a cell beyond 0 to 4 takes nothing
// out (6 x cell would overflow and the request would name no pet).
TEST_F(PetBarTest, TakingOutACellOutsideTheBarDoesNothing) {
  // One value on each side of the range and one that is far too large: 6 x 400000000 is
  // 2400000000, beyond the 2147483647 of a 32-bit int.
  for (const int cell : {-1, 5, 400000000}) {
    SCOPED_TRACE(cell);
    ItemMoveRecord move{};
    move.sourceContainer = 10;
    move.sourceCell = cell;
    move.targetContainer = 1;
    move.targetCell = 5;
    // The method is called directly, and its 0 says that no request was made.
    EXPECT_EQ(Bar()->TakePetFromBar(&move), 0);
    EXPECT_THAT(Outcome(), IsEmpty());
  }
}

TEST_F(PetBarTest, PlacingAPetAnswersTheRequestOrOneForATakenCell) {
  Cells(5);
  ItemMoveRecord move{};
  move.sourceContainer = 1;
  move.sourceCell = 20;
  move.targetContainer = 10;
  move.targetCell = 0;
  // A taken cell also answers 1, although just a reminder was shown. So 1 means that the drop was
  // dealt with, not that a request went out.
  EXPECT_EQ(Bar()->PlacePetAt(&move), 1);
  EXPECT_THAT(Outcome(), ElementsAre("remind 21524 ch0"));
  move.targetCell = 4;
  EXPECT_EQ(Bar()->PlacePetAt(&move), 1);  // the sender took it
  // From here on the host's sender turns requests down, and the same call that answered 1 must
  // pass that on as 0.
  ASSERT_EQ(Run("host.refuse(true)"), "");
  EXPECT_EQ(Bar()->PlacePetAt(&move), 0);
  move.targetCell = -1;
  EXPECT_EQ(Bar()->PlacePetAt(&move), 0);
  EXPECT_EQ(Bar()->PlacePetAt(nullptr), 0);
  EXPECT_EQ(Bar()->PlacePetInFreeCell(nullptr), 0);
  // Cells 0 to 2 hold the pets of SetUp, so 3 is the first free one.
  EXPECT_EQ(Bar()->FindFreeBarCell(), 3);
}

// Of the values tried, 4 and 5 are taken as the count and the rest fall back to three cells. The
// drops and the lock mask judge differently and let byte 6 open cells 3 and 4, so the two rules
// must not be merged.
TEST_F(PetBarTest, TheUsableCellsFollowTheHerosByte) {
  const struct {
    int byte;
    bool usable[5];
  } rows[] = {
      {0, {true, true, true, false, false}}, {3, {true, true, true, false, false}},
      {4, {true, true, true, true, false}},  {5, {true, true, true, true, true}},
      {6, {true, true, true, false, false}}, {-1, {true, true, true, false, false}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.byte);
    Cells(row.byte);
    for (int cell = 0; cell < 5; ++cell)
      EXPECT_EQ(Bar()->IsBarSlotUsable(cell), row.usable[cell]) << cell;
  }
}

// ---- "lua_DoLoadPet" -------------------------------------------------------------

TEST_F(PetBarTest, LoadingABagPetTakesTheFirstFreeCell) {
  const struct {
    const char* call;
    int usable;
    int freeSpace;
    Log expected;
  } rows[] = {
      {"lua_DoLoadPet(20)", 5, -1, {"send 8 0f01010003"}},
      {"lua_DoLoadPet(20.7)", 5, -1, {"send 8 0f01010003"}},
      // Cell 3 is locked: silent while the bar reports free space.
      {"lua_DoLoadPet(20)", 3, -1, {}},
      {"lua_DoLoadPet(20)", 3, 0, {"remind 21544 ch0"}},
      {"lua_DoLoadPet(-1)", 5, -1, {}},
      {"lua_DoLoadPet()", 5, -1, {}},
      {"lua_DoLoadPet(20, 1)", 5, -1, {}},
      {"lua_DoLoadPet('x')", 5, -1, {}},
      // Not within 32 bits: cut down it would be cell 20 again.
      {"lua_DoLoadPet(2^32 + 20)", 5, -1, {}},
      {"lua_DoLoadPet(0/0)", 5, -1, {}},
      // Only a pet item of the bag goes into the bar: a wash potion, a collar,
      // an empty cell and cells beyond the bag's 60 ask nothing.
      {"lua_DoLoadPet(0)", 5, -1, {}},
      {"lua_DoLoadPet(21)", 5, -1, {}},
      {"lua_DoLoadPet(22)", 5, -1, {}},
      {"lua_DoLoadPet(60)", 5, -1, {}},
      {"lua_DoLoadPet(5200)", 5, -1, {}},
      {"lua_DoLoadPet(-2)", 5, -1, {}},
      // Not even the full-bar reminder: no pet was named.
      {"lua_DoLoadPet(0)", 3, 0, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.call);
    Cells(row.usable);
    ASSERT_EQ(Run(row.freeSpace < 0 ? "host.freespace(10, false)"
                                    : "host.freespace(10, " + std::to_string(row.freeSpace) + ")"),
              "");
    Take();
    ASSERT_EQ(Run(row.call), "");
    EXPECT_THAT(Outcome(), ElementsAreArray(row.expected));
  }
}

// The bag's last cell is still inside it; a pet item counts by its kind,
// not its type.
TEST_F(PetBarTest, LoadingTakesAPetItemUpToTheBagsLastCell) {
  Cells(5);
  ASSERT_EQ(Run("host.item{container = 1, cell = 59, type = 21100002} "
                "host.item{container = 1, cell = 58, type = 21100002, kind = 1}"),
            "");
  Take();
  ASSERT_EQ(Run("lua_DoLoadPet(59)"), "");
  EXPECT_THAT(Outcome(), ElementsAre("send 8 0f01021303"));
  ASSERT_EQ(Run("lua_DoLoadPet(58)"), "");
  EXPECT_THAT(Outcome(), IsEmpty());
}

TEST_F(PetBarTest, AFullBarRemindsByTheUsableCount) {
  // These two join the three pets of SetUp, so all five cells are taken and the search for a free
  // one finds nothing.
  List({{70000004, 3, kWolfCub, kPetPresent, "Dusk", 3, {}},
        {70000005, 4, kWolfCub, kPetPresent, "Dawn", 3, {}}});
  // With three usable cells the reminder is 21544; with four it is 21523, the same one that the
  // drop test expects with five.
  for (const auto& [usable, reminder] :
       {std::pair{3, "remind 21544 ch0"}, std::pair{4, "remind 21523 ch0"}}) {
    Cells(usable);
    Take();
    ASSERT_EQ(Run("lua_DoLoadPet(20)"), "");
    EXPECT_THAT(Outcome(), ElementsAre(reminder));
  }
}

// Records the host may leave out: nothing happens for them.
TEST_F(PetBarTest, NullRecordsDoNothing) {
  // Both windows receive the item events of the UI, so each has to cope with a null record in all
  // six handlers.
  for (const char* key : {menagerie2::kKeyPetBarUILogic, "Menagerie2.PetAIUILogic"}) {
    SCOPED_TRACE(key);
    IItemEvent* window = ServiceFromModule<IItemEvent>(Find(key));
    ASSERT_NE(window, nullptr);
    window->OnItemClick(nullptr);
    window->OnItemDragBegin(nullptr);
    window->OnItemDragEnd(nullptr);
    window->OnItemDraw(nullptr);
    window->OnItemMove(nullptr);
    window->OnItemActivate(nullptr);
    EXPECT_THAT(Take({"send", "remind", "fire", "select", "draw", "pet "}), IsEmpty());
  }
}

// ---- Clicks -----------------------------------------------------------------------

TEST_F(PetBarTest, AClickSelectsThePetOfTheCell) {
  // The container decides what a click does: both bar views select the pet, the wash-point grid
  // also sends a message for its OK button, and container 11 is ignored.
  const struct {
    int container;
    int cell;
    Log expected;
  } rows[] = {
      {10, 1, {"select 1"}},
      {51, 0, {"select 0"}},
      {10, 4, {}},  // an empty cell
      {55, 1, {"select 1", "uimessage UI.gameui.dlgPetWashPoint.buttonOK 205 1"}},
      {11, 1, {}},  // another grid
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.container);
    Click(row.container, row.cell, row.container, row.cell);
    EXPECT_THAT(Outcome(), ElementsAreArray(row.expected));
  }
}

// The item use takes the wash cell from the bar: the cell last clicked in the
// wash-point grid goes out with the confirmed wash, and a new use of a
// wash-point item forgets it.
TEST_F(PetBarTest, TheWashCellGoesOutWithTheWashUntilTheNextWashItem) {
  const std::string useScroll = "host.event(3300, 5, 0, host.pack('iiii', 1, 8, 0, 0))";
  const std::string confirm = "host.event(3900, 2, 51001, 1)";
  ASSERT_EQ(Run(useScroll), "");
  Click(55, 1, 55, 1);
  Take();
  ASSERT_EQ(Run(confirm), "");
  EXPECT_THAT(Take({"send"}), ElementsAre("send 8 02010800000000000521000101"));

  Click(55, 2, 55, 2);
  ASSERT_EQ(Run(useScroll), "");
  ASSERT_EQ(Run(confirm), "");
  EXPECT_THAT(Take({"send"}), ElementsAre("send 8 0201080000000000052100ff01"));
}

// ---- Summon and recall ---------------------------------------------------------------

struct SummonRow {
  const char* name;
  // As the rows below show, 1 is ready and 2 is summoned. 0 is resting or rested, depending on the
  // timer.
  int state;
  bool timerRunning;
  // In this state of the hero the ready pet is not summoned, and no reminder says so.
  bool heroInState35;
  Log expected;
};

class PetBarSummonTest : public PetBarTest {
 protected:
  // Sets all three conditions for each row, including leaving state 35 again, so that no row
  // inherits one from the row before.
  void Prepare(const SummonRow& row, int index) {
    Status(index)->SetPetState(row.state);
    Pet(index)->SetTimerRunning(row.timerRunning);
    ASSERT_EQ(Run(row.heroInState35 ? "host.state(1001, 35)" : "host.leave(1001, 35)"), "");
    Take();
  }
};

TEST_F(PetBarSummonTest, ActivatingABarCellSummonsOrRecallsByPetState) {
  // The selection comes last and in each of these rows, also where the summon is refused. For pet
  // 0 the request is logged as "send 8 17" without an index, while pet 1 gives "send 8 1701".
  const SummonRow rows[] = {
      {"ready", 1, false, false, {"send 8 17", "fire 2900 9 4 0 0 0", "select 0"}},
      {"summoned", 2, false, false, {"send 8 14", "select 0"}},
      {"resting", 0, true, false, {"remind 21529 ch0", "select 0"}},
      {"rested", 0, false, false, {"send 8 17", "fire 2900 9 4 0 0 0", "select 0"}},
      {"hero in state 35", 1, false, true, {"select 0"}},
      {"another state", 3, false, false, {"select 0"}},
  };
  for (const SummonRow& row : rows) {
    SCOPED_TRACE(row.name);
    Prepare(row, 0);
    Activate(10, 0);
    EXPECT_THAT(Outcome(), ElementsAreArray(row.expected));
  }
  // The second view must name the pet of its own cell, here pet 1, so a mix-up of index and view
  // would show.
  Status(1)->SetPetState(1);
  Take();
  Activate(51, 1);
  EXPECT_THAT(Outcome(), ElementsAre("send 8 1701", "fire 2900 9 4 0 0 0", "select 1"));
}

// Only the bar's own views summon: the wash-point grid, a skill of the skill
// bar or an item of the bag names no pet.
TEST_F(PetBarSummonTest, ActivatingAnotherGridDoesNothing) {
  // Cell 0 is used because the bar has a pet there. A grid wrongly taken for the bar would at
  // least log "select 0".
  for (const int container : {55, 52, 1, 45}) {
    SCOPED_TRACE(container);
    Activate(container, 0);
    EXPECT_THAT(Outcome(), IsEmpty());
  }
  Activate(10, 4);  // no pet there
  EXPECT_THAT(Outcome(), IsEmpty());
}

// Action 2 summons and action 1 recalls. Unlike an activation, the event does not switch by state:
// recalling a ready pet or summoning a summoned one just selects it.
TEST_F(PetBarSummonTest, TheHostEventSummonsOrRecallsByItsAction) {
  const struct {
    const char* name;
    int state;
    bool timer;
    // Both values stay EventParam, so rows can go beyond 32 bits. As an int, 2^32 + 1 would
    // already be 1 before the event is sent.
    EventParam index;
    EventParam action;
    Log expected;
  } rows[] = {
      {"summon a ready pet", 1, false, 1, 2, {"send 8 1701", "fire 2900 9 4 0 0 0", "select 1"}},
      {"recall a ready pet", 1, false, 1, 1, {"select 1"}},
      {"recall a summoned pet", 2, false, 1, 1, {"send 8 1401", "select 1"}},
      {"summon a summoned pet", 2, false, 1, 2, {"select 1"}},
      {"summon a resting pet", 0, true, 1, 2, {"remind 21529 ch0", "select 1"}},
      {"recall a resting pet", 0, true, 1, 1, {"select 1"}},
      {"another action", 1, false, 1, 3, {"select 1"}},
      {"an action beyond 32 bits", 1, false, 1, (EventParam{1} << 32) + 2, {"select 1"}},
      {"no pet at the index", 1, false, 4, 2, {}},
      {"an index past the bag", 1, false, 5, 2, {}},
      {"a negative index", 1, false, -1, 2, {}},
      // Cut to 32 bits this would be index 1.
      {"an index beyond 32 bits", 1, false, (EventParam{1} << 32) + 1, 2, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // State and timer are set anew for each row, because the request of an earlier row may have
    // changed them.
    Status(1)->SetPetState(row.state);
    Pet(1)->SetTimerRunning(row.timer);
    Take();
    m_host.Dispatch(5200, 26, row.index, row.action);
    EXPECT_THAT(Outcome(), ElementsAreArray(row.expected));
  }
}

// ---- Drawing ---------------------------------------------------------------------------

class PetBarDrawTest : public PetBarTest {
 protected:
  // Draws one cell on a cleared log and returns the layers in drawing order. For a cell that holds
  // a pet the first two lines are the icon and the item flag.
  Log Drawn(int container, int cell) {
    Take();
    const host::RaiseResult raised = DrawCell(container, cell);
    // A raise counts as handled exactly when some callback was called. For a grid without
    // callbacks, such as container 11, the result must be 0.
    EXPECT_EQ(raised.result, raised.called > 0 ? 1 : 0);
    return Take({"draw", "item flag"});
  }
  // The position 100 200 40 40 is the rectangle DrawCell uses, and the other layers' offsets are
  // counted from it.
  static std::string Icon(int type, int container, int cell) {
    return "draw icon " + std::to_string(type) + " 100 200 40 40 " + std::to_string(container) +
           " " + std::to_string(cell) + " 0 0 0 0 0 0";
  }
};

// The flag line names container 10 for all three views, since it belongs to the bar's item, and
// its last number is 1 for the resting pet alone. No byte is set here, and cell 3 is locked by
// default.
TEST_F(PetBarDrawTest, EachCellDrawsItsLayersInOrder) {
  Status(1)->SetPetState(2);
  Status(0)->SetPetState(0);
  const struct {
    const char* name;
    int container;
    int cell;
    Log expected;
  } rows[] = {
      {"a resting pet", 10, 0, {Icon(kWolfCub, 10, 0), "item flag 10 0 0 4 1"}},
      {"the summoned pet",
       10,
       1,
       {Icon(kFireSprite, 10, 1), "item flag 10 0 1 4 0", Image(108, 208, kSummonedMarker)}},
      {"the selected pet",
       10,
       2,
       {Icon(kStoneTurtle, 10, 2), "item flag 10 0 2 4 0", Image(104, 204, kSelectionFrame)}},
      {"the selected pet, second view",
       51,
       2,
       {Icon(kStoneTurtle, 51, 2), "item flag 10 0 2 4 0", Image(104, 204, kSelectionFrame)}},
      // The wash-point grid marks only the cell chosen for the wash.
      {"the selected pet, wash-point grid",
       55,
       2,
       {Icon(kStoneTurtle, 55, 2), "item flag 10 0 2 4 0"}},
      {"a locked empty cell", 10, 3, {Image(104, 204, kLockMask)}},
      {"another grid", 11, 0, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_THAT(Drawn(row.container, row.cell), ElementsAreArray(row.expected));
  }
}

TEST_F(PetBarDrawTest, TheMaskPathIsTheGbkNameAndCellsBelowThreeAreNeverMasked) {
  DrawCell(10, 3);
  const std::vector<host::DrawCall> draws = m_host.Ui().Display().TakeDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].text, kLockMask);
  EXPECT_EQ(std::strlen(kLockMask), 31u);
  for (const int byte : {0, 3, 4, 5, 6}) {
    SCOPED_TRACE(byte);
    Cells(byte);
    Log masks;
    for (int cell = 0; cell < 5; ++cell)
      for (const std::string& line : Drawn(10, cell))
        if (line.find("\xD5\xD6.gsa") != std::string::npos) masks.push_back(std::to_string(cell));
    // The mask marks the cells that take no pet: those at or above the
    // byte, and with a byte above five cells 3 and 4 both.
    Log expected;
    for (int cell = 3; cell < 5; ++cell)
      if (cell >= byte || byte > 5) expected.push_back(std::to_string(cell));
    EXPECT_THAT(masks, ElementsAreArray(expected));
  }
}

TEST_F(PetBarDrawTest, TheRestOverlayShowsTheTimerUntilItsEnd) {
  // The rest lasts 902500 ms: at 451250 the progress is 0.5, at 902500 it is 1 and still drawn,
  // and one millisecond later the overlay is gone.
  const struct {
    unsigned elapsed;
    Log expected;
  } rows[] = {
      {451250,
       {"draw clip 100 200 40 40", "draw progress 100 200 40 40 10 0 0.5 0.418875", "draw unclip"}},
      {902500,
       {"draw clip 100 200 40 40", "draw progress 100 200 40 40 10 0 1 0.418875", "draw unclip"}},
      {902501, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.elapsed);
    Pet(0)->SetTimerRunning(true);
    Pet(0)->SetTimerElapsed(static_cast<int>(row.elapsed));
    Log drawn = Drawn(10, 0);
    // The cell holds a pet, so icon and flag are there to be removed. On an empty cell this erase
    // would run past the end of the log.
    drawn.erase(drawn.begin(), drawn.begin() + 2);  // icon and flag
    EXPECT_THAT(drawn, ElementsAreArray(row.expected));
  }
  Pet(0)->SetTimerRunning(false);
  EXPECT_EQ(Drawn(10, 0).size(), 2u);
}

TEST_F(PetBarDrawTest, APetWithoutLifeGetsTheRedMaskOnlyWithALifespan) {
  // The mask needs life at 0 or below and a maximum above 0. A record with 0 of 0 has no lifespan
  // and stays unmasked, while -5 of 100 counts as out of life.
  const struct {
    int life;
    int lifeMax;
    bool masked;
  } rows[] = {{0, 0, false}, {0, 1, true}, {1, 1, false}, {-5, 100, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.lifeMax);
    PetRecord record = bagtest::MakeRecord({70000001, 0, kWolfCub, kPetPresent, "Wolfy", 12, {}});
    record.data.life = row.life;
    record.data.lifeMax = row.lifeMax;
    List(std::vector<PetRecord>{record});
    Log drawn = Drawn(10, 0);
    Log expected = {Icon(kWolfCub, 10, 0), "item flag 10 0 0 4 0"};
    if (row.masked) expected.push_back(Image(104, 204, kRedMask));
    // Listed last, the pet is selected too.
    expected.push_back(Image(104, 204, kSelectionFrame));
    EXPECT_THAT(drawn, ElementsAreArray(expected));
  }
}

TEST_F(PetBarDrawTest, AllLayersOfOneCellComeInTheirOrder) {
  PetRecord record = bagtest::MakeRecord({70000004, 3, kWolfCub, kPetPresent, "Dusk", 3, {}});
  // The record's life is left as made, so giving it a maximum is enough to bring the red mask.
  record.data.lifeMax = 10;
  List(std::vector<PetRecord>{record});
  // State and timer are set after the listing, because before it cell 3 has no pet to set them on.
  Status(3)->SetPetState(2);
  Pet(3)->SetTimerRunning(true);
  Pet(3)->SetTimerElapsed(451250);
  // Locks cell 3 although a pet is in it, so the lock mask appears together with the pet's own
  // layers.
  Cells(3);
  EXPECT_THAT(
      Drawn(10, 3),
      ElementsAre(Icon(kWolfCub, 10, 3), "item flag 10 0 3 4 0", Image(108, 208, kSummonedMarker),
                  Image(104, 204, kLockMask), "draw clip 100 200 40 40",
                  "draw progress 100 200 40 40 10 3 0.5 0.418875", "draw unclip",
                  Image(104, 204, kRedMask), Image(104, 204, kSelectionFrame)));
}

TEST_F(PetBarDrawTest, TheWashCellIsFramedOnePixelOffInTheWashPointGridOnly) {
  // The click does two things: it chooses cell 1 for the wash and it selects pet 1. The draws
  // below tell the two apart by the frame's position.
  Click(55, 1, 55, 1);
  EXPECT_THAT(Drawn(55, 1), ElementsAre(Icon(kFireSprite, 55, 1), "item flag 10 0 1 4 0",
                                        Image(105, 205, kSelectionFrame)));
  // The selected pet is now pet 1: on the bar it gets the plain frame.
  EXPECT_THAT(Drawn(10, 1), ElementsAre(Icon(kFireSprite, 10, 1), "item flag 10 0 1 4 0",
                                        Image(104, 204, kSelectionFrame)));
  // The turtle in cell 2 was selected before the click; in this grid it has no frame, as only the
  // chosen cell gets one.
  EXPECT_THAT(Drawn(55, 2), ElementsAre(Icon(kStoneTurtle, 55, 2), "item flag 10 0 2 4 0"));
}

// The drag highlight: an animation of four frames, 50 ms each.
class PetBarHighlightTest : public PetBarDrawTest {
 protected:
  // The host must know the animation's size and frame count before the windows start and ask for
  // the image.
  void BeforeStart() override {
    ASSERT_EQ(Run(std::string("host.image('") + kDragHighlight + "', 32, 32, " +
                  std::to_string(Frames()) + ")"),
              "");
  }
  // Virtual so that a derived fixture can change the count. BeforeStart reads it on the finished
  // object, so the override is the one that counts.
  virtual int Frames() const { return 4; }
};

TEST_F(PetBarHighlightTest, ADraggedPetLightsTheFreeUsableCells) {
  Cells(5);
  ASSERT_EQ(Run("host.clock(175)"), "");
  DragBegin(1, 20);
  EXPECT_THAT(Drawn(10, 3), ElementsAre(Image(104, 204, kDragHighlight, 3)));
  EXPECT_THAT(Drawn(10, 0).size(), 2u);  // a taken cell: icon and flag only
  Cells(6);                              // cells 3 and 4 unusable: masked, not lit
  EXPECT_THAT(Drawn(10, 3), ElementsAre(Image(104, 204, kLockMask)));
  Cells(5);
  DragEnd(1, 20);
  EXPECT_THAT(Drawn(10, 3), IsEmpty());
  DragBegin(1, 21);  // a collar is no pet
  EXPECT_THAT(Drawn(10, 3), IsEmpty());
}

// Past 2^31 ms the clock reads negative as a signed number; read unsigned
// the animation goes on (frame (2^31 + 100) / 50 mod 4 = 2).
TEST_F(PetBarHighlightTest, TheFrameGoesOnPastTheClocksSignBit) {
  Cells(5);
  // Read as signed, this clock would be -2147483548, and the same sum would give frame -2, which
  // does not exist.
  ASSERT_EQ(Run("host.clock(2^31 + 100)"), "");
  DragBegin(1, 20);
  EXPECT_THAT(Drawn(10, 4), ElementsAre(Image(104, 204, kDragHighlight, 2)));
}

class PetBarNoFramesTest : public PetBarHighlightTest {
 protected:
  int Frames() const override { return 0; }
};

// The frame is a remainder by the frame count, so a count of 0 would mean dividing by zero. The
// image has to be passed over before that sum.
TEST_F(PetBarNoFramesTest, AHighlightWithoutFramesIsNotDrawn) {
  Cells(5);
  DragBegin(1, 20);
  EXPECT_THAT(Drawn(10, 3), IsEmpty());
}

// Every image is tested before it is drawn.
class PetBarNoImagesTest : public PetBarDrawTest {
 protected:
  // Images are switched off before the start, so the windows begin without them instead of losing
  // them later.
  void BeforeStart() override { ASSERT_EQ(Run("host.images(false)"), ""); }
};

TEST_F(PetBarNoImagesTest, CellsDrawWithoutTheirImages) {
  // This and the following lines give each image a cell that would show it: the summoned marker,
  // the red mask, the selection and wash frames, and then the lock mask or the drag highlight.
  Status(1)->SetPetState(2);
  PetRecord record = bagtest::MakeRecord({70000004, 3, kWolfCub, kPetPresent, "Dusk", 3, {}});
  record.data.lifeMax = 10;
  List(std::vector<PetRecord>{record});
  Click(55, 3, 55, 3);
  for (const int usable : {3, 5}) {  // cells 3 and 4 locked, then free
    Cells(usable);
    DragBegin(1, 20);
    for (const int container : {10, 51, 55})
      for (int cell = 0; cell < 5; ++cell) {
        // Icons, flags and other lines may still come; what must not appear is a line that begins
        // with "draw image".
        for (const std::string& line : Drawn(container, cell))
          EXPECT_EQ(line.rfind("draw image", 0), std::string::npos) << line;
      }
  }
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

// The wash-point grid records its cell even without the pet bag module (then
// nothing is selected).
class WashCellWithoutTheBag : public PetBarTest {
 protected:
  void BeforeStart() override { Shadow(menagerie2::kKeyPetPackLogic); }
};

TEST_F(WashCellWithoutTheBag, TheClickKeepsTheCell) {
  Click(55, 1, 55, 1);
  // No "select" line comes before the message, which shows that nothing was selected while the
  // button was still updated.
  EXPECT_THAT(Outcome(), ElementsAre("uimessage UI.gameui.dlgPetWashPoint.buttonOK 205 1"));
  Take();
  DrawCell(55, 1);
  // The frame at (105, 205) is the one for the wash cell, so the window kept the cell itself and
  // did not depend on the bag for it.
  EXPECT_THAT(Take({"draw image"}), Contains(Image(105, 205, kSelectionFrame)));
}

}  // namespace
}  // namespace wintest
