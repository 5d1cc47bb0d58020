// The state page's commands and equipment cells through the host: the UI
// commands with the requests they send, the drags with UI event 76, the
// drops and activations with their item positions, and the move guard.
//
// Request bodies are written out by hand from their layouts (the hex of the
// `send` line, trailing zero bytes left off):
//   message 8:  sub-command, then one byte per argument
//               (rename 0x10 index name; check 0x28 index;
//                equip 0x11 and unequip 0x13: container x position index slot)
//   message 23: index, 16-bit count, entries {16-bit attribute, 32-bit points}
// The player's bag (container 1) has pages of 20 cells: a drop's bag cell 27
// goes out as position 7 on page 1, cell 45 as position 5 on page 2.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "IPet.h"
#include "PetRecords.h"
#include "PetUIHost.h"

namespace bagtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kCollar = 6010001;  // equipment of slot 0, in bag cell 21
constexpr int kClaws = 6010002;   // equipment of slot 1
constexpr int kSelected = 2;      // the pet selected after the listing
constexpr int kClawsBonus = 10;   // flat bonus of the claws worn by the selected pet

// The selected pet's equipment cells: shown cell s and its own 6 x 2 + 6 + s.
constexpr int OwnCell(int slot) { return 6 * kSelected + 6 + slot; }

class CommandsTest : public PetWindowsTest {
 public:
  using PetWindowsTest::m_stateTab;
  using PetWindowsTest::TakeLog;
  using PetWindowsTest::UICommand;

  void SetUp() override {
    PetWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    ListPets();
    if (HasFatalFailure()) return;
    // Claws worn in slot 1 (shown and own cell), claws waiting in bag cell 27.
    Lua("host.item{container = 11, cell = 1, type = " + std::to_string(kClaws) + "}");
    Lua("host.item{container = 11, cell = " + std::to_string(OwnCell(1)) +
        ", type = " + std::to_string(kClaws) + "}");
    Lua("host.item{container = 1, cell = 27, type = " + std::to_string(kClaws) + "}");
    GiveClawsTheirBonus();
    TakeLog();
  }

  // ---- What the player does ----------------------------------------------------

  void Command(int code, int n = 0, const char* text = nullptr) { UICommand(code, n, text); }
  void DragBegin(int container, int cell) {
    m_host.Ui().GameUI().RaiseItemCell(kUICallbackItemDragBegin,
                                       {container, cell, container, cell});
  }
  void DragEnd(int container, int cell) {
    m_host.Ui().GameUI().RaiseItemCell(kUICallbackItemDragEnd, {container, cell, container, cell});
  }
  void Drop(int sourceContainer, int sourceCell, int targetContainer, int targetCell) {
    ItemMoveRecord move{};
    move.sourceContainer = sourceContainer;
    move.sourceCell = sourceCell;
    move.targetContainer = targetContainer;
    move.targetCell = targetCell;
    m_host.Ui().GameUI().RaiseItemMove(move);
  }
  void Activate(int container, int cell) {
    m_host.Ui().GameUI().RaiseItemCell(kUICallbackItemUse, {container, cell, container, cell});
  }
  // The host lets a move its guard held back go on.
  void Confirm() { m_host.Dispatch(3000, 2); }
  void Lua(const std::string& chunk) { ASSERT_EQ(Run(chunk), 0) << chunk; }
  // The selection's own UI event 76 is not the action's.
  void NoSelectedPet() {
    m_bag->SelectPet(nullptr);
    TakeLog();
  }

  // ---- What is seen ---------------------------------------------------------------

  // Requests sent or refused, UI events and the guard's holds, in order.
  Log Seen() {
    Log seen;
    for (const std::string& line : TakeLog())
      for (const char* kind : {"send ", "refuse ", "uievent ", "guard "})
        if (line.rfind(kind, 0) == 0) seen.push_back(line);
    return seen;
  }
  IPet* Selected() { return Pet(kSelected); }
  std::vector<int> Pending() {
    std::vector<int> pending;
    for (int i = 0; i < 4; ++i) pending.push_back(Selected()->GetPendingPoints(i));
    return pending;
  }
  std::vector<int> RecordBases() {
    std::vector<int> bases;
    for (const PrimaryAttrEntry& entry : Selected()->GetPetRecord()->data.primary)
      bases.push_back(entry.base);
    return bases;
  }
  int RecordFreePoints() { return Selected()->GetPetRecord()->data.freePoints; }
  // Claws with their bonus in the pet's own cell of slot 1.
  void ClawsOn(int index) {
    const int cell = 6 * index + 6 + 1;
    Lua("host.item{container = 11, cell = " + std::to_string(cell) +
        ", type = " + std::to_string(kClaws) + "}");
    EquipBonusRecord claws{};
    claws.slot = 1;
    claws.typeId = kClaws;
    claws.presence = kPetPresent;
    claws.bonus.firstRun[0] = {kAttrPrimary1, kAttrComponentFlat, kClawsBonus};
    IItem* worn = Item(11, 0, cell);
    ASSERT_NE(worn, nullptr);
    ASSERT_EQ(worn->SetExtraData(&claws, sizeof claws), 0);
    TakeLog();
  }
  void Select(int index) {
    m_bag->SelectPetByIndex(index);
    TakeLog();
  }
  // Puts a collar into every empty bag cell from `from` to `to`.
  void FillBag(int from, int to) {
    for (int cell = from; cell <= to; ++cell)
      if (Item(1, 0, cell) == nullptr)
        Lua("host.item{container = 1, cell = " + std::to_string(cell) +
            ", type = " + std::to_string(kCollar) + "}");
  }

 private:
  // Pet 2 has 10 free points and bases 20, 30, 40, 50.
  void ListPets() {
    std::vector<PetRecord> records = {MakeRecord({70000001, 0, kWolfCub, 1, "Wolfy", 12, {}}),
                                      MakeRecord({70000002, 1, kFireSprite, 1, "Ember", 45, {}}),
                                      MakeRecord({70000003, 2, kStoneTurtle, 1, "Shelly", 75, {}})};
    PetRecord& selected = records[kSelected];
    selected.data.freePoints = 10;
    for (int k = 0; k < 4; ++k) selected.data.primary[k].base = 20 + 10 * k;
    ListRecords(records);
    ASSERT_EQ(m_system->GetSelectedIndex(), kSelected);
  }
  void GiveClawsTheirBonus() {
    EquipBonusRecord claws{};
    claws.slot = 1;
    claws.typeId = kClaws;
    claws.presence = kPetPresent;
    claws.bonus.firstRun[0] = {kAttrPrimary1, kAttrComponentFlat, kClawsBonus};
    IItem* worn = Item(11, 0, OwnCell(1));
    ASSERT_NE(worn, nullptr);
    ASSERT_EQ(worn->SetExtraData(&claws, sizeof claws), 0);
  }
};

// ---- Every command and cell action ---------------------------------------------------

struct ActionCase {
  const char* name;
  std::function<void(CommandsTest&)> act;
  std::vector<std::string> seen;
  // Checks what the action left behind; may be empty.
  std::function<void(CommandsTest&)> check;
};

void PrintTo(const ActionCase& c, std::ostream* out) { *out << c.name; }

class CommandAndCell : public CommandsTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(CommandAndCell, SendsWhatItShouldAndTellsTheWindows) {
  const ActionCase& c = GetParam();
  c.act(*this);
  EXPECT_EQ(Seen(), c.seen);
  if (c.check) c.check(*this);
}

// Adds n points through command `code` and expects them on attribute `index` + 1.
ActionCase AddPoints(const char* name, int code, int index) {
  return {name,
          [code](CommandsTest& t) { t.Command(code, 2); },
          {"uievent 76"},
          [index](CommandsTest& t) {
            std::vector<int> want(4, 0);
            want[index] = 2;
            EXPECT_EQ(t.Pending(), want);
            EXPECT_EQ(t.Selected()->GetAllocatedValue(kAttrFreePoints), 8);
          }};
}

// Pending {0, 3, 0, 5}, then 1106.
void ConfirmThreeAndFive(CommandsTest& t) {
  t.Command(1103, 3);
  t.Command(1105, 5);
  t.TakeLog();
  t.Command(1106);
}

// A number that does not fit 32 bits is no number of points, whatever its
// low half says: nothing is added and the page is not told.
ActionCase PointsBeyond32Bits(const char* name, int code) {
  return {name,
          [code](CommandsTest& t) {
            const std::int64_t beyond = std::int64_t{1} << 32;
            t.UICommand(code, static_cast<EventParam>(beyond + 2));
            t.UICommand(code, static_cast<EventParam>(-beyond));
          },
          {},
          [](CommandsTest& t) { EXPECT_THAT(t.Pending(), ElementsAre(0, 0, 0, 0)); }};
}

void ExpectRecordTookThreeAndFive(CommandsTest& t) {
  EXPECT_THAT(t.RecordBases(), ElementsAre(20, 33, 40, 55));
  EXPECT_EQ(t.RecordFreePoints(), 2);
  EXPECT_THAT(t.Pending(), ElementsAre(0, 0, 0, 0));
}

const ActionCase kActionCases[] = {
    // Rename and points.
    {"Rename", [](CommandsTest& t) { t.Command(1101, 0, "Rex"); }, {"send 8 1002526578"}, {}},
    {"RenameWithoutName", [](CommandsTest& t) { t.Command(1101); }, {}, {}},
    AddPoints("AddPoints1", 1102, 0),
    AddPoints("AddPoints2", 1103, 1),
    AddPoints("AddPoints3", 1104, 2),
    AddPoints("AddPoints4", 1105, 3),
    PointsBeyond32Bits("Points1Beyond32Bits", 1102),
    PointsBeyond32Bits("Points2Beyond32Bits", 1103),
    PointsBeyond32Bits("Points3Beyond32Bits", 1104),
    PointsBeyond32Bits("Points4Beyond32Bits", 1105),
    {"BeginAllocationDropsThePending",
     [](CommandsTest& t) {
       t.Command(1102, 4);
       t.TakeLog();
       t.Command(1107);
     },
     {},
     [](CommandsTest& t) {
       EXPECT_THAT(t.Pending(), ElementsAre(0, 0, 0, 0));
       EXPECT_EQ(t.Selected()->GetAllocatedValue(kAttrFreePoints), 10);
     }},
    {"ConfirmSendsOnlyThePendingAttributes",
     ConfirmThreeAndFive,
     {"send 23 020200020003000000040005"},
     ExpectRecordTookThreeAndFive},
    {"ConfirmRefusedStillUpdatesTheRecord",
     [](CommandsTest& t) {
       t.Lua("host.refuse(true)");
       ConfirmThreeAndFive(t);
     },
     {"refuse 23 020200020003000000040005"},
     ExpectRecordTookThreeAndFive},
    {"ConfirmNothingPendingSendsNothingYetWritesTheFreePoints",
     [](CommandsTest& t) {
       t.Selected()->GetPetRecord()->data.freePoints = 99;
       t.Command(1106);
     },
     {},
     [](CommandsTest& t) {
       EXPECT_EQ(t.RecordFreePoints(), 10);
       EXPECT_THAT(t.RecordBases(), ElementsAre(20, 30, 40, 50));
     }},
    {"ConfirmWrapsABaseAtTheTopOfItsRange",
     [](CommandsTest& t) {
       t.Selected()->GetPetRecord()->data.primary[1].base = 2147483646;
       ConfirmThreeAndFive(t);
     },
     {"send 23 020200020003000000040005"},
     [](CommandsTest& t) { EXPECT_THAT(t.RecordBases(), ElementsAre(20, -2147483647, 40, 55)); }},
    {"CheckPoints",
     [](CommandsTest& t) { t.Command(1006); },
     {"send 8 2802"},
     [](CommandsTest& t) { EXPECT_EQ(t.m_stateTab->GetCheckedPetIndex(), kSelected); }},
    {"CheckPointsRefusedRemembersTheIndex",
     [](CommandsTest& t) {
       t.Lua("host.refuse(true)");
       t.Command(1006);
     },
     {"refuse 8 2802"},
     [](CommandsTest& t) { EXPECT_EQ(t.m_stateTab->GetCheckedPetIndex(), kSelected); }},

    // Drops onto the equipment cells: the bag position converted.
    {"EquipOntoCell3", [](CommandsTest& t) { t.Drop(1, 27, 11, 3); }, {"send 8 110101070203"}, {}},
    {"EquipOntoCell5", [](CommandsTest& t) { t.Drop(1, 21, 11, 5); }, {"send 8 110101010205"}, {}},
    {"EquipOntoCell6IsNoSlot", [](CommandsTest& t) { t.Drop(1, 27, 11, 6); }, {}, {}},
    {"EquipOntoTheOwnCellIsNoSlot", [](CommandsTest& t) { t.Drop(1, 27, 11, OwnCell(3)); }, {}, {}},
    {"EquipOntoANegativeCell", [](CommandsTest& t) { t.Drop(1, 27, 11, -1); }, {}, {}},
    {"EquipOfAnItemThatMayNotBeWorn",
     [](CommandsTest& t) {
       t.Lua("host.item{container = 1, cell = 27, type = 6010002, equippable = false}");
       t.Drop(1, 27, 11, 3);
     },
     {},
     {}},
    {"EquipOfNoEquipment", [](CommandsTest& t) { t.Drop(1, 0, 11, 3); }, {}, {}},
    {"EquipFromAnEmptyCell", [](CommandsTest& t) { t.Drop(1, 30, 11, 3); }, {}, {}},

    // Drops off the equipment cells: the slot and the converted bag position.
    {"UnequipIntoTheBag",
     [](CommandsTest& t) { t.Drop(11, 1, 1, 45); },
     {"send 8 130102050201"},
     {}},
    {"UnequipFromTheOwnCellIsNoSlot",
     [](CommandsTest& t) { t.Drop(11, OwnCell(1), 1, 45); },
     {},
     {}},
    {"UnequipBeyondTheBag", [](CommandsTest& t) { t.Drop(11, 1, 1, 60); }, {}, {}},
    // The hero's equipment is the player's too, but no place for a take-off.
    {"UnequipIntoTheHerosEquipment", [](CommandsTest& t) { t.Drop(11, 1, 2, 3); }, {}, {}},
    {"MoveWithinTheEquipmentCells", [](CommandsTest& t) { t.Drop(11, 1, 11, 2); }, {}, {}},
    {"MoveBetweenOtherContainers", [](CommandsTest& t) { t.Drop(1, 27, 2, 3); }, {}, {}},

    // Activation: the first free bag cell (22 here), unconverted.
    {"ActivateTakesOffIntoTheFirstFreeCell",
     [](CommandsTest& t) {
       t.FillBag(0, 21);
       t.Activate(11, 1);
     },
     {"send 8 130100160201"},
     {}},
    {"ActivateAnEmptyCell", [](CommandsTest& t) { t.Activate(11, 2); }, {}, {}},
    {"ActivateWithTheBagFull",
     [](CommandsTest& t) {
       t.FillBag(0, 59);
       t.Activate(11, 1);
     },
     {},
     {}},
    {"ActivateCell6IsNoSlot",
     [](CommandsTest& t) {
       // Cell 6 would reach the next pet's slot 0.
       t.Lua("host.item{container = 11, cell = " + std::to_string(OwnCell(6)) +
             ", type = 6010001}");
       t.Activate(11, 6);
     },
     {},
     {}},
    {"ActivateAnotherContainer", [](CommandsTest& t) { t.Activate(1, 27); }, {}, {}},

    // Without a selected pet nothing is sent and nothing is told.
    {"NoPetRename",
     [](CommandsTest& t) {
       t.NoSelectedPet();
       t.Command(1101, 0, "Rex");
     },
     {},
     {}},
    {"NoPetPoints",
     [](CommandsTest& t) {
       t.NoSelectedPet();
       for (int code : {1102, 1103, 1104, 1105, 1106, 1107, 1006}) t.Command(code, 1);
     },
     {},
     [](CommandsTest& t) { EXPECT_EQ(t.m_stateTab->GetCheckedPetIndex(), -1); }},
    {"NoPetEquipUnequipActivate",
     [](CommandsTest& t) {
       t.NoSelectedPet();
       t.Drop(1, 27, 11, 3);
       t.Drop(11, 1, 1, 45);
       t.Activate(11, 1);
     },
     {},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommandAndCell, ::testing::ValuesIn(kActionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Drags ------------------------------------------------------------------------

TEST_F(CommandsTest, ADragOutAndBackShowsThePetWithoutTheItemUntilItEnds) {
  const int worn = Selected()->GetAttr(kAttrPrimary1);

  DragBegin(11, 1);
  EXPECT_THAT(Seen(), ElementsAre("uievent 76"));
  EXPECT_EQ(Selected()->GetAttr(kAttrPrimary1), worn - kClawsBonus);
  m_stateTab->NotifyPetActive();  // silent while the drag lasts
  Drop(11, 1, 11, 1);
  EXPECT_THAT(Seen(), IsEmpty());

  DragEnd(11, 1);
  EXPECT_THAT(Seen(), ElementsAre("uievent 76"));
  EXPECT_EQ(Selected()->GetAttr(kAttrPrimary1), worn);
  m_stateTab->NotifyPetActive();
  EXPECT_THAT(Seen(), ElementsAre("uievent 76"));
}

TEST_F(CommandsTest, ADragIntoTheBagStaysSilentPastItsEnd) {
  const int worn = Selected()->GetAttr(kAttrPrimary1);
  DragBegin(11, 1);
  Drop(11, 1, 1, 45);
  DragEnd(11, 1);
  EXPECT_THAT(Seen(), ElementsAre("uievent 76", "send 8 130102050201"));
  EXPECT_EQ(Selected()->GetAttr(kAttrPrimary1), worn);  // the bonus counts again
  m_stateTab->NotifyPetActive();                        // until the wear result
  EXPECT_THAT(Seen(), IsEmpty());
}

// A refused unequip has no wear result to wait for.
TEST_F(CommandsTest, ADragWhoseUnequipWasRefusedEndsTheSilenceAtItsEnd) {
  Lua("host.refuse(true)");
  DragBegin(11, 1);
  Drop(11, 1, 1, 45);
  DragEnd(11, 1);
  EXPECT_THAT(Seen(), ElementsAre("uievent 76", "refuse 8 130102050201", "uievent 76"));
  m_stateTab->NotifyPetActive();
  EXPECT_THAT(Seen(), ElementsAre("uievent 76"));
}

TEST_F(CommandsTest, ADragInTheBagLeavesUIEvent76Alone) {
  const int worn = Selected()->GetAttr(kAttrPrimary1);
  DragBegin(1, 27);
  m_stateTab->NotifyPetActive();
  DragEnd(1, 27);
  EXPECT_THAT(Seen(), ElementsAre("uievent 76"));
  EXPECT_EQ(Selected()->GetAttr(kAttrPrimary1), worn);
}

// ---- The move guard ------------------------------------------------------------------

TEST_F(CommandsTest, AHeldEquipMoveGoesOutOnceAtTheHostsConfirmation) {
  Lua("host.guard(true)");
  Drop(1, 27, 11, 3);
  EXPECT_THAT(Seen(), ElementsAre("guard hold 1 1 27"));
  Confirm();
  EXPECT_THAT(Seen(), ElementsAre("send 8 110101070203"));
  Confirm();
  EXPECT_THAT(Seen(), IsEmpty());
}

TEST_F(CommandsTest, AnEquipMoveSentAtOnceWaitsForNoConfirmation) {
  Drop(1, 27, 11, 3);
  EXPECT_THAT(Seen(), ElementsAre("send 8 110101070203"));
  Confirm();
  EXPECT_THAT(Seen(), IsEmpty());
}

TEST_F(CommandsTest, AMoveSentAtOnceDoesNotReplaceTheHeldOne) {
  Lua("host.guard(true)");
  Drop(1, 27, 11, 3);
  Lua("host.guard(false)");
  Drop(1, 21, 11, 5);
  EXPECT_THAT(Seen(), ElementsAre("guard hold 1 1 27", "send 8 110101010205"));
  Confirm();
  EXPECT_THAT(Seen(), ElementsAre("send 8 110101070203"));
}

TEST_F(CommandsTest, AHeldEquipMoveGoesForThePetItWasDroppedOn) {
  Lua("host.guard(true)");
  Drop(1, 27, 11, 3);
  Select(0);
  Confirm();
  EXPECT_THAT(Seen(), ElementsAre("send 8 110101070203"));
}

// A pet that left the bag, or another one listed at its index since, gets
// no equipment it was never given.
TEST_F(CommandsTest, AHeldEquipMoveForAPetThatLeftTheBagIsNeverSent) {
  for (const bool another : {false, true}) {
    SCOPED_TRACE(another);
    List({{70000003, kSelected, kStoneTurtle, 1, "Shelly", 75, {}}});
    Select(kSelected);
    Lua("host.guard(true)");
    Drop(1, 27, 11, 3);
    if (another)
      List({{70000009, kSelected, kWolfCub, 1, "Other", 5, {}}});
    else
      List({{70000003, kSelected, kStoneTurtle, 0, "", 1, {}}});
    TakeLog();
    Confirm();
    EXPECT_THAT(Seen(), IsEmpty());
  }
}

// A drag across a selection change: the bonus it took goes back to the pet it
// was taken from, round after round, and the pet selected meanwhile gains
// nothing; a take-off dropped meanwhile is that pet's.
TEST_F(CommandsTest, ADragsBonusAndTakeOffStayWithThePetItBeganOn) {
  ClawsOn(0);  // pet 0 wears claws in slot 1 as well, its bonus not yet counted
  const int worn = Selected()->GetAttr(kAttrPrimary1);
  const int other = Pet(0)->GetAttr(kAttrPrimary1);
  for (int round = 0; round < 2; ++round) {
    Select(kSelected);
    DragBegin(11, 1);
    ASSERT_EQ(Selected()->GetAttr(kAttrPrimary1), worn - kClawsBonus);
    Select(0);
    DragEnd(11, 1);
    EXPECT_THAT(Seen(), ElementsAre("uievent 76"));
  }
  EXPECT_EQ(Pet(kSelected)->GetAttr(kAttrPrimary1), worn);
  EXPECT_EQ(Pet(0)->GetAttr(kAttrPrimary1), other);

  Select(kSelected);
  DragBegin(11, 1);
  Select(0);
  Drop(11, 1, 1, 45);
  DragEnd(11, 1);
  EXPECT_THAT(Seen(), ElementsAre("send 8 130102050201"));
  EXPECT_EQ(Pet(kSelected)->GetAttr(kAttrPrimary1), worn);
}

TEST_F(CommandsTest, ADragWhosePetLeftTheBagGivesNothingBackAndSendsNothing) {
  const int other = Pet(0)->GetAttr(kAttrPrimary1);
  ClawsOn(0);
  DragBegin(11, 1);
  List({{70000003, kSelected, kStoneTurtle, 0, "", 1, {}}});  // the first pet is selected
  TakeLog();
  Drop(11, 1, 1, 45);
  DragEnd(11, 1);
  EXPECT_THAT(Seen(), ElementsAre("uievent 76"));
  EXPECT_EQ(Pet(0)->GetAttr(kAttrPrimary1), other);
}

TEST_F(CommandsTest, AMoveTheGuardHeldAndThatMayNotGoOnIsNeverSent) {
  Confirm();  // nothing was held
  Lua("host.guard(true)");
  Drop(1, 27, 11, 6);  // no slot: not even asked about
  Confirm();
  EXPECT_THAT(Seen(), IsEmpty());
}

}  // namespace
}  // namespace bagtest
