// The pet bag's edge cases as tables: every presence byte that does not list
// a pet removes it, outside indices and slots are refused without touching a
// cell, kinds without containers, cell numbering, look-ups, the changed-skill
// reminders, and grids whatever their count byte says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "PetBagHost.h"

namespace bagtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- A presence byte other than 1 removes the pet of its index ----------------------

class RemovalByPresence : public ThreePetsTest, public ::testing::WithParamInterface<int> {};

// The test starts with three pets in indices 0 to 2 and sends a list entry for index 1 whose
// presence byte is the parameter. The entry otherwise names a pet with a type, a level and a
// skill, so only the presence byte can decide that the pet goes.
TEST_P(RemovalByPresence, RemovesThePetWhateverTheByteHolds) {
  // The ids are read before the list is sent, since the removal releases both modules and the
  // pointer must not be used afterwards.
  IPet* removed = Pet(1);
  const int removedPet = removed->GetID();
  const int removedChild = ChildOf(removed);

  List({{70000002, 1, kFireSprite, GetParam(), "Ember", 45, {kSkillHowl}}});

  // The order is part of the check: the reminder first, then the pet's module and its child, then
  // the new selection, and the two window refreshes last, when the bag no longer holds the pet.
  EXPECT_THAT(TakeLog(), ElementsAre("remind 21528", "release " + std::to_string(removedPet),
                                     "release " + std::to_string(removedChild), "select 0",
                                     "uievent 76", "uievent 76"));
  // No pet item is left behind without its module.
  EXPECT_EQ(Item(kBag[0], 0, 1), nullptr);
  EXPECT_EQ(Pet(1), nullptr);
  // The removal also empties the pet's row in the skill container, six cells, and its row in the
  // band container, two cells. Skills left there would show for a pet that is gone.
  EXPECT_EQ(Types(kSkillCells[0], 1), (std::vector<int>(6, 0)));
  EXPECT_EQ(Types(kBandCells[0], 1), (std::vector<int>(2, 0)));
  EXPECT_EQ(Children().size(), 2u);
}

// 1 is left out because it lists a pet. 127 and -128 are the ends of a signed byte, and -1 shows
// that a negative value removes just as 0 does.
INSTANTIATE_TEST_SUITE_P(PresenceBytes, RemovalByPresence,
                         ::testing::Values(0, 2, 5, 127, -1, -128));

// ---- An entry that lists no pet for an index that holds none ------------------------

// Nothing was removed: no reminder, no selection, no cell, no UI event.
class RemovalOfNoPet : public ThreePetsTest, public ::testing::WithParamInterface<int> {};

TEST_P(RemovalOfNoPet, RemovesNothing) {
  const std::set<int> before = Children();

  // Two entries go to the same free index: one all zero but for its index and level, and one with
  // an id and a type but presence 2. Neither may count as a removal, although presence 2 removes a
  // pet where one is held.
  List({{0, GetParam(), 0, 0, "", 1, {}}, {70000099, GetParam(), kWolfCub, 2, "", 1, {}}});

  EXPECT_THAT(TakeLog(), IsEmpty());
  EXPECT_THAT(TakeItemLines(), IsEmpty());
  EXPECT_EQ(Children(), before);
  EXPECT_EQ(m_system->GetSelectedPet(), Pet(2));
}

// The three pets fill indices 0 to 2, so 3 and 4 are the free indices still inside the bag.
INSTANTIATE_TEST_SUITE_P(EmptyIndices, RemovalOfNoPet, ::testing::Values(3, 4));

// A pet item without its module (none was made for it) is still a pet the
// index holds: its removal empties the cell.
TEST_F(ThreePetsTest, ARemovalEmptiesAPetItemWithoutAModule) {
  // SetPetItemCell writes the item alone, and the assertion that Pet(3) is null confirms that no
  // module came with it. The log is then emptied so that only the removal's lines are compared.
  const PetRecord stray = MakeRecord({70000004, 3, kWolfCub, 1, "Stray", 1, {}});
  ASSERT_EQ(m_bag->SetPetItemCell(&stray, kBag[0], kItemKindPet, 1, 0), 1);
  ASSERT_EQ(Pet(3), nullptr);
  TakeLog();

  List({{70000004, 3, kWolfCub, 0, "", 1, {}}});

  // Same sequence as for a pet with a module, minus the two release lines, since there is no
  // module or child to release.
  EXPECT_THAT(TakeLog(), ElementsAre("remind 21528", "select 0", "uievent 76", "uievent 76"));
  EXPECT_EQ(Item(kBag[0], 0, 3), nullptr);
}

// ---- Bag indices outside 0 to 4 from outside input --------------------------------

struct OutsideIndex {
  int index;
  int presence;
};

// Both presences are tried because listing and removing are separate outcomes: index 5 with
// presence 1 must not write a cell, and index 5 with presence 0 must not remove or remind.
class OutsideIndexEntry : public ThreePetsTest,
                          public ::testing::WithParamInterface<OutsideIndex> {};

TEST_P(OutsideIndexEntry, IsRefusedWithoutTouchingAnyCell) {
  const std::set<int> before = Children();

  List({{70000099, GetParam().index, kWolfCub, GetParam().presence, "Stray", 12, {kSkillRend}}});

  EXPECT_THAT(TakeItemLines(), IsEmpty());
  EXPECT_THAT(TakeLog(), IsEmpty());
  EXPECT_EQ(Children(), before);
}

INSTANTIATE_TEST_SUITE_P(Entries, OutsideIndexEntry,
                         ::testing::Values(OutsideIndex{5, 1}, OutsideIndex{7, 1},
                                           OutsideIndex{127, 1}, OutsideIndex{-1, 1},
                                           OutsideIndex{-128, 1}, OutsideIndex{5, 0},
                                           OutsideIndex{-1, 0}));

// Direct calls with outside indices, slots, kinds or records that cannot be
// written: each answers 0 and no cell changes.
struct RefusedCall {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold only
  // letters, digits or underscores.
  const char* name;
  // Gets the bag when the test runs and builds its own record inside, so that no case depends on
  // data changed by another.
  std::function<int(IPetPackLogic&)> call;
};

// An otherwise ordinary pet record in which only the index varies, so a refusal can be traced to
// the index or to the argument that the case changes.
PetRecord Pet0WithIndex(int index) {
  return MakeRecord({70000001, index, kWolfCub, 1, "Wolfy", 12, {kSkillRend}});
}

// For equipment, bagIndex carries the slot, while the owning pet's index is passed to
// SetEquipmentCell separately. Fields not set here are zero.
PetRecord Equipment(int slot, int presence = 1) {
  PetRecord record{};
  record.petId = 99000001;
  record.bagIndex = static_cast<std::int8_t>(slot);
  record.typeId = 6010001;
  record.presence = static_cast<std::int8_t>(presence);
  return record;
}

class RefusedCalls : public ThreePetsTest, public ::testing::WithParamInterface<RefusedCall> {};

TEST_P(RefusedCalls, AnswerZeroAndChangeNothing) {
  EXPECT_EQ(GetParam().call(*m_bag), 0);
  EXPECT_THAT(TakeItemLines(), IsEmpty());
  EXPECT_THAT(TakeLog(), IsEmpty());
}

const RefusedCall kRefusedCalls[] = {
    {"RecordOfIndex5",
     [](IPetPackLogic& bag) {
       const PetRecord r = Pet0WithIndex(5);
       return bag.UpdatePetRecord(&r, 0);
     }},
    {"RecordOfIndexMinus1",
     [](IPetPackLogic& bag) {
       const PetRecord r = Pet0WithIndex(-1);
       return bag.UpdatePetRecord(&r, 0);
     }},
    {"RecordOfAnIndexWithoutPet",
     [](IPetPackLogic& bag) {
       // Index 4 is within range, but it holds no pet: a record update changes an existing pet and
       // does not add one.
       const PetRecord r = Pet0WithIndex(4);
       return bag.UpdatePetRecord(&r, 0);
     }},
    {"RecordOfKind2",
     [](IPetPackLogic& bag) {
       const PetRecord r = Pet0WithIndex(0);
       return bag.UpdatePetRecord(&r, 2);
     }},
    {"NullRecord", [](IPetPackLogic& bag) { return bag.UpdatePetRecord(nullptr, 0); }},
    {"GridOfIndex5",
     [](IPetPackLogic& bag) {
       return bag.UpdatePetSkillGrid(5, Pet0WithIndex(0).data.skillGrid, 1, 0);
     }},
    {"GridOfIndexMinus1",
     [](IPetPackLogic& bag) {
       return bag.UpdatePetSkillGrid(-1, Pet0WithIndex(0).data.skillGrid, 1, 0);
     }},
    {"GridOfKind2",
     [](IPetPackLogic& bag) {
       return bag.UpdatePetSkillGrid(0, Pet0WithIndex(0).data.skillGrid, 1, 2);
     }},
    {"PetCellOfKind2",
     [](IPetPackLogic& bag) {
       const PetRecord r = Pet0WithIndex(0);
       return bag.SetPetCellOfKind(&r, 2);
     }},
    {"PetCellOfIndex5",
     [](IPetPackLogic& bag) {
       const PetRecord r = Pet0WithIndex(5);
       return bag.SetPetCellOfKind(&r, 0);
     }},
    {"PetItemOfAnotherItemKind",
     [](IPetPackLogic& bag) {
       // Index 3 is free and within range, which leaves the item kind as the reason for the
       // refusal.
       const PetRecord r = Pet0WithIndex(3);
       return bag.SetPetItemCell(&r, 10, kItemKindEquipment, 1, 0);
     }},
    {"NegativePresence",
     [](IPetPackLogic& bag) {
       PetRecord r = Pet0WithIndex(3);
       r.presence = -1;
       return bag.SetItemCell(&r, 10, kItemKindPet);
     }},
    {"NegativeTypeId",
     [](IPetPackLogic& bag) {
       PetRecord r = Pet0WithIndex(3);
       r.typeId = -5;
       return bag.SetItemCell(&r, 10, kItemKindPet);
     }},
    {"EquipmentOfPet5",
     [](IPetPackLogic& bag) {
       const PetRecord r = Equipment(0);
       return bag.SetEquipmentCell(5, &r, 0);
     }},
    {"EquipmentOfPetMinus1",
     [](IPetPackLogic& bag) {
       const PetRecord r = Equipment(0);
       return bag.SetEquipmentCell(-1, &r, 0);
     }},
    {"EquipmentSlot6",
     [](IPetPackLogic& bag) {  // would be the next pet's slot 0
       const PetRecord r = Equipment(6);
       return bag.SetEquipmentCell(0, &r, 0);
     }},
    {"EquipmentSlotMinus1",
     [](IPetPackLogic& bag) {
       const PetRecord r = Equipment(-1);
       return bag.SetEquipmentCell(0, &r, 0);
     }},
    {"EquipmentOfKind2",
     [](IPetPackLogic& bag) {
       const PetRecord r = Equipment(0);
       return bag.SetEquipmentCell(0, &r, 2);
     }},
    {"CellOfAnUnknownContainer",
     [](IPetPackLogic& bag) { return bag.SetCellRecord(Pet0WithIndex(0), -1, 0); }},
    {"CellOutsideTheRow",
     [](IPetPackLogic& bag) { return bag.SetCellRecord(Pet0WithIndex(6), kSkillCells[0], 0); }},
    {"ViewedNullRecord", [](IPetPackLogic& bag) { return bag.ShowViewedPet(nullptr); }},
};

INSTANTIATE_TEST_SUITE_P(Calls, RefusedCalls, ::testing::ValuesIn(kRefusedCalls),
                         [](const ::testing::TestParamInfo<RefusedCall>& info) {
                           return std::string(info.param.name);
                         });

// The count is 1, so the entry is read, and its index 6 is what makes the load answer 0 without
// making a pet.
TEST_F(ThreePetsTest, ASnapshotEntryWithAnOutsideIndexIsSkipped) {
  PetSnapshotBlock block{};
  block.count = 1;
  PetRecord record = Pet0WithIndex(6);
  block.entries[0].pet = UnpackPetRecord(record);
  block.entries[0].petState = 1;
  const std::set<int> before = Children();

  EXPECT_EQ(m_bag->LoadPetsFromItems(&block), 0);

  EXPECT_THAT(TakeItemLines(), IsEmpty());
  EXPECT_EQ(Children(), before);
}

TEST_F(ThreePetsTest, ASnapshotCountsAtMostFiveEntriesAndFiveEquipmentBlocks) {
  PetSnapshotBlock block{};
  block.count = 127;  // more than the block holds: read as five
  // Every entry gets an id of its own, 71000000 to 71000004, so that the last cell can be matched
  // to the last entry, and not just to the shared type.
  for (int i = 0; i < PetSnapshotBlock::kEntryRoom; ++i) {
    block.entries[i].pet = UnpackPetRecord(Pet0WithIndex(i));
    block.entries[i].pet.petId = 71000000u + static_cast<unsigned>(i);
    block.entries[i].equipCount = 1000;  // read as five
  }

  m_bag->LoadPetsFromItems(&block);

  EXPECT_EQ(Types(kBag[0], 0), (std::vector<int>(5, kWolfCub)));
  EXPECT_EQ(RecordOf(Item(kBag[0], 0, 4)).petId, 71000004u);
  // Five and not eight: the children of the three pets present before the load are gone.
  EXPECT_EQ(Children().size(), 5u);
}

// ---- Numbering and look-ups -----------------------------------------------------

struct CellCase {
  int petIndex;
  int slot;
  int cell;
};

// The cases follow 6 + 6 * petIndex + slot: pet 0 slot 0 gives 6, pet 1 slot 0 gives 12, pet 4
// slot 5 gives 6 + 24 + 5 = 35. Cells 0 to 5 come before the pets' own rows. A slot 6 of pet 0
// would also compute to 12, which is why slots must be bounded before numbering.
class CellIndexCases : public PetBagHostTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellIndexCases, NumbersEquipmentCells) {
  EXPECT_EQ(m_bag->CellIndex(GetParam().petIndex, GetParam().slot), GetParam().cell);
}

INSTANTIATE_TEST_SUITE_P(Cells, CellIndexCases,
                         ::testing::Values(CellCase{0, 0, 6}, CellCase{4, 5, 35},
                                           CellCase{1, 0, 12}, CellCase{-1, 2, -1},
                                           CellCase{2, -1, -1}));

// The order matters: GetViewedPet makes the viewed pet on its first call, so the null answers for
// kinds 1 and 2 hold only before it. Afterwards any kind other than 0 ignores the index, as -7
// shows.
TEST_F(ThreePetsTest, GetPetAnswersTheIndexsModuleOrTheViewedPet) {
  EXPECT_EQ(m_bag->GetPet(-1, 0), nullptr);
  EXPECT_EQ(m_bag->GetPet(3, 0), nullptr);  // no pet there
  EXPECT_EQ(m_bag->GetPet(5, 0), nullptr);
  EXPECT_EQ(m_bag->GetPet(3, 1), nullptr);  // no viewed pet made yet
  EXPECT_EQ(m_bag->GetPet(0, 2), nullptr);
  IPet* viewed = m_bag->GetViewedPet();
  ASSERT_NE(viewed, nullptr);
  EXPECT_EQ(m_bag->GetPet(3, 1), viewed);
  EXPECT_EQ(m_bag->GetPet(-7, 2), viewed);  // any kind other than 0
  EXPECT_NE(m_bag->GetPet(0, 0), viewed);
}

// ---- Records, grids and the changed-skill reminders ---------------------------------

TEST_F(ThreePetsTest, AChangedRecordIsStoredReloadedAndShown) {
  // Starts from the stored record so that only level and name differ. The checks then read both
  // the item's record and the module's getters, because an update that reached just one of them
  // would leave the two apart.
  PetRecord record = RecordOf(Item(kBag[0], 0, 0));
  record.data.level = 40;
  SetPetName(record.data, "Wolfgang");

  EXPECT_EQ(m_bag->UpdatePetRecord(&record, 0), 1);

  EXPECT_THAT(TakeLog(), ElementsAre("uievent 76"));
  EXPECT_EQ(RecordOf(Item(kBag[0], 0, 0)).data.level, 40);
  EXPECT_EQ(Pet(0)->GetLevel(), 40);
  EXPECT_EQ(std::string(Pet(0)->GetPetName()), "Wolfgang");
}

TEST_F(ThreePetsTest, TheGridIsWrittenWithAllSixCellsWhateverItsCount) {
  SkillGridBlock grid{};
  const std::uint32_t skills[6] = {kSkillBite, kSkillRend,  31000103,
                                   31000201,   kSkillGuard, kSkillHowl};
  for (int cell = 0; cell < 6; ++cell) grid.cells[cell].skillId = skills[cell];
  // The count is stored as given but does not limit the write: with 0 all six skills still land in
  // their cells, and 200 does not read past the sixth.
  for (std::uint8_t count : {0, 2, 200}) {
    // Cast because a std::uint8_t would be printed as a character.
    SCOPED_TRACE(static_cast<int>(count));
    grid.count = count;
    EXPECT_EQ(m_bag->UpdatePetSkillGrid(2, grid, 0, 0), 1);
    EXPECT_EQ(
        Types(kSkillCells[0], 2),
        (std::vector<int>{static_cast<int>(kSkillBite), static_cast<int>(kSkillRend), 31000103,
                          31000201, static_cast<int>(kSkillGuard), static_cast<int>(kSkillHowl)}));
    EXPECT_EQ(RecordOf(Item(kBag[0], 0, 2)).data.skillGrid.count, count);
  }
}

struct SkillChange {
  const char* name;
  std::vector<std::uint32_t> grid;  // the new grid of pet 0 (now: Bite, -, Guard)
  int showChanges;
  std::vector<std::string> reminders;
};

class SkillChangeReminders : public ThreePetsTest,
                             public ::testing::WithParamInterface<SkillChange> {};

// Cells are compared one by one with the old grid. From Bite, empty, Guard to Bite, Rend, Howl,
// cell 0 is unchanged and silent, cell 1 was empty and gives 21516, and cell 2 held another skill
// and gives 21517. The whole log is compared, so a grid update must not raise a UI event either.
TEST_P(SkillChangeReminders, ShowLearnedAndReplacedSkills) {
  // Only the skill grid of this record is used; the other values are fillers.
  SkillGridBlock grid = MakeRecord({0, 0, 0, 1, "", 1, GetParam().grid}).data.skillGrid;

  EXPECT_EQ(m_bag->UpdatePetSkillGrid(0, grid, GetParam().showChanges, 0), 1);

  EXPECT_EQ(TakeLog(), GetParam().reminders);
}

// The skills' names: Bite is "撕咬" (GBK in the table), Rend, Guard, Howl.
const SkillChange kSkillChanges[] = {
    {"LearnedInAnEmptyCell",
     {kSkillBite, kSkillRend, kSkillGuard},
     1,
     {"remind 21516 宠物学会了新技能：Rend"}},
    {"ReplacedNamesTheNewSkillFirst",
     {kSkillRend, 0, kSkillGuard},
     1,
     {"remind 21517 宠物的新技能Rend取代了撕咬"}},
    {"InCellOrder",
     {kSkillBite, kSkillRend, kSkillHowl},
     1,
     {"remind 21516 宠物学会了新技能：Rend", "remind 21517 宠物的新技能Howl取代了Guard"}},
    {"ACellEmptiedShowsNothing", {0, 0, 0}, 1, {}},
    {"TheSameSkillsShowNothing", {kSkillBite, 0, kSkillGuard}, 1, {}},
    {"AnUnknownSkillShowsNothing", {kSkillBite, 39999999, kSkillGuard}, 1, {}},
    {"WithoutShowChanges", {kSkillRend, kSkillHowl, kSkillGuard}, 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Grids, SkillChangeReminders, ::testing::ValuesIn(kSkillChanges),
                         [](const ::testing::TestParamInfo<SkillChange>& info) {
                           return std::string(info.param.name);
                         });

// Without the reminder service nothing is reminded. (The pet system does not
// start up without it, so the pets here are pet items without modules.)
class NoRemindSystemTest : public PetBagHostTest {
 protected:
  // Runs before the start so that the null service is already registered when the library comes
  // up.
  void BeforeStart() override {
    m_host.Registry().RegisterService(kServiceKeyRemindSystem, nullptr);
  }
};

TEST_F(NoRemindSystemTest, NeitherARemovalNorAChangedSkillIsReminded) {
  List({{70000001, 0, kWolfCub, 1, "Wolfy", 12, {kSkillBite}},
        {70000002, 1, kFireSprite, 1, "Ember", 45, {}}});
  SkillGridBlock grid = MakeRecord({0, 0, 0, 1, "", 1, {kSkillRend, kSkillHowl}}).data.skillGrid;
  // showChanges is 1 and both cells change, so the missing reminder comes from the missing service
  // and not from the flag.
  EXPECT_EQ(m_bag->UpdatePetSkillGrid(0, grid, 1, 0), 1);
  List({{70000002, 1, kFireSprite, 0, "Ember", 45, {}}});

  // The first two events belong to the listing, the rest to the removal. The selection ends at
  // none, not 0, because the remaining Wolfy is an item without a module. The grid update adds no
  // line.
  EXPECT_THAT(TakeLog(),
              ElementsAre("uievent 76", "uievent 76", "select none", "uievent 76", "uievent 76"));
  // The cells are checked as well, since losing the reminders must not stop the skill from being
  // written or the pet from being removed.
  EXPECT_EQ(Types(kSkillCells[0], 0)[1], static_cast<int>(kSkillHowl));
  EXPECT_EQ(Types(kBag[0], 0), (std::vector<int>{kWolfCub, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace bagtest
