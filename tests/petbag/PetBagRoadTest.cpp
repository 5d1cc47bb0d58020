// The pet bag's roads through the host's real dispatch: the server lists,
// re-lists and removes pets, the player selects one, another player's pet is
// viewed, the host rebuilds the bag from a snapshot and the modules stop with
// pets in the bag. Each road checks the containers, the pet modules made and
// released, and the events and UI events in the order they came.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "PetBagHost.h"

namespace bagtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;

std::string Release(int id) { return "release " + std::to_string(id); }

TEST_F(PetBagHostTest, ListedPetsBecomePetItemsWithAModuleEachAndTheLastIsSelected) {
  List({{70000001, 0, kWolfCub, 1, "Wolfy", 12, {kSkillBite, 0, kSkillGuard}},
        {70000002, 1, kFireSprite, 1, "Ember", 45, {kSkillHowl}},
        {70000003, 2, kStoneTurtle, 1, "Shelly", 75, {}}});

  // Each pet: its module is made, selected (on which the state tab shows its
  // equipment and refreshes the windows), and the windows refresh.
  EXPECT_THAT(TakeLog(), ElementsAre("made", "select 0", "uievent 76", "uievent 76",  //
                                     "made", "select 1", "uievent 76", "uievent 76",  //
                                     "made", "select 2", "uievent 76", "uievent 76"));
  EXPECT_EQ(Children().size(), 3u);
  EXPECT_EQ(Types(kBag[0], 0), (std::vector<int>{kWolfCub, kFireSprite, kStoneTurtle, 0, 0}));
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    IItem* item = Item(kBag[0], 0, index);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetKind(), kItemKindPet);
    EXPECT_EQ(RecordOf(item).petId, 70000001u + index);
    ASSERT_NE(StatusOf(item), nullptr);
    EXPECT_EQ(StatusOf(item)->GetPetState(), kPetState1);
    EXPECT_EQ(StatusOf(item)->GetAIMode(), 0);
    ASSERT_NE(Pet(index), nullptr);
    EXPECT_EQ(Pet(index)->GetBagIndex(), index);
  }
  EXPECT_EQ(m_spy.Last(), Pet(2));
  EXPECT_EQ(m_system->GetSelectedPet(), Pet(2));
  EXPECT_EQ(m_system->GetSelectedIndex(), 2);

  // Skill cells from the grids; band cells: the level's band skill and the
  // kind's basic attack.
  EXPECT_EQ(Types(kSkillCells[0], 0), (std::vector<int>{static_cast<int>(kSkillBite), 0,
                                                        static_cast<int>(kSkillGuard), 0, 0, 0}));
  EXPECT_EQ(Types(kSkillCells[0], 1),
            (std::vector<int>{static_cast<int>(kSkillHowl), 0, 0, 0, 0, 0}));
  EXPECT_EQ(Types(kSkillCells[0], 2), (std::vector<int>(6, 0)));
  EXPECT_EQ(Types(kBandCells[0], 0), (std::vector<int>{31000101, 34100000}));  // level 12
  EXPECT_EQ(Types(kBandCells[0], 1), (std::vector<int>{31000202, 34100001}));  // level 45
  EXPECT_EQ(Types(kBandCells[0], 2), (std::vector<int>{31000103, 34100002}));  // level 75
  // The grid is also stored in the pet item's record.
  EXPECT_EQ(RecordOf(Item(kBag[0], 0, 0)).data.skillGrid.cells[2].skillId, kSkillGuard);
}

TEST_F(ThreePetsTest, ReListingAnIndexReplacesItsModuleAndSelectsTheNewOne) {
  IPet* old = Pet(1);
  const int oldChild = ChildOf(old);
  ASSERT_NE(oldChild, -1);

  List({{70000009, 1, kWolfCub, 1, "Newcomer", 12, {kSkillRend}}});

  // The new module is made before the old one goes; the select-changed event
  // carries the new one.
  const Log log = TakeLog();
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log.front(), "made");
  EXPECT_THAT(log, IsSupersetOf({Release(oldChild)}));
  EXPECT_EQ(log[log.size() - 3], "select 1");
  EXPECT_EQ(log.back(), "uievent 76");
  EXPECT_LT(std::find(log.begin(), log.end(), Release(oldChild)),
            std::find(log.begin(), log.end(), "select 1"));

  IPet* now = Pet(1);
  ASSERT_NE(now, nullptr);
  EXPECT_NE(ChildOf(now), oldChild);
  EXPECT_EQ(m_spy.Last(), now);
  EXPECT_EQ(Children().size(), 3u);
  EXPECT_EQ(Children().count(oldChild), 0u);
  EXPECT_EQ(m_host.Group().ListA().Entries().size(), 3u);
  EXPECT_EQ(m_host.Group().ListB().Entries().size(), 3u);

  EXPECT_EQ(Types(kBag[0], 0)[1], kWolfCub);
  EXPECT_EQ(RecordOf(Item(kBag[0], 0, 1)).petId, 70000009u);
  EXPECT_EQ(Types(kSkillCells[0], 1),
            (std::vector<int>{static_cast<int>(kSkillRend), 0, 0, 0, 0, 0}));
  EXPECT_EQ(Types(kBandCells[0], 1), (std::vector<int>{31000101, 34100000}));
}

// The host makes no item for a type id of 0: the entry's pet is not put in
// place, so the old pet of the index keeps its item, module, record and skill
// cells; only the windows refresh.
TEST_F(ThreePetsTest, AnEntryWhosePetItemIsNotMadeLeavesItsIndexAsItWas) {
  IPet* old = Pet(1);
  const PetRecord oldRecord = RecordOf(Item(kBag[0], 0, 1));
  const std::vector<int> oldSkills = Types(kSkillCells[0], 1);
  const std::vector<int> oldBand = Types(kBandCells[0], 1);
  const std::set<int> children = Children();

  List({{70000009, 1, 0, 1, "Nobody", 12, {kSkillRend, kSkillGuard}}});

  EXPECT_THAT(TakeLog(), ElementsAre("uievent 76"));
  EXPECT_EQ(Pet(1), old);
  EXPECT_EQ(Children(), children);
  EXPECT_EQ(Types(kBag[0], 0)[1], kFireSprite);
  const PetRecord now = RecordOf(Item(kBag[0], 0, 1));
  EXPECT_EQ(std::memcmp(&now, &oldRecord, sizeof now), 0);
  EXPECT_EQ(Types(kSkillCells[0], 1), oldSkills);
  EXPECT_EQ(Types(kBandCells[0], 1), oldBand);
}

TEST_F(ThreePetsTest, ARemovalEmptiesTheIndexAndSelectsTheFirstRemainingPet) {
  const int removedChild = ChildOf(Pet(0));
  const int removedPet = Pet(0)->GetID();
  PetEntry removed{70000001, 0, kWolfCub, 0, "Wolfy", 12, {kSkillBite}};

  List({removed});

  EXPECT_THAT(TakeLog(), ElementsAre("remind 21528", Release(removedPet), Release(removedChild),
                                     "select 1", "uievent 76", "uievent 76"));
  EXPECT_EQ(Pet(0), nullptr);
  EXPECT_EQ(m_spy.Last(), Pet(1));
  EXPECT_EQ(Children().size(), 2u);
  EXPECT_EQ(Types(kBag[0], 0), (std::vector<int>{0, kFireSprite, kStoneTurtle, 0, 0}));
  EXPECT_EQ(Types(kSkillCells[0], 0), (std::vector<int>(6, 0)));
  EXPECT_EQ(Types(kBandCells[0], 0), (std::vector<int>(2, 0)));
  // The other pets keep their cells.
  EXPECT_EQ(Types(kSkillCells[0], 1)[0], static_cast<int>(kSkillHowl));
}

TEST_F(ThreePetsTest, RemovingEveryPetSelectsNone) {
  List({{70000001, 0, kWolfCub, 0, "", 1, {}},
        {70000002, 1, kFireSprite, 0, "", 1, {}},
        {70000003, 2, kStoneTurtle, 0, "", 1, {}}});

  Log selections;
  for (const std::string& line : TakeLog())
    if (line.rfind("select", 0) == 0) selections.push_back(line);
  EXPECT_THAT(selections, ElementsAre("select 1", "select 2", "select none"));
  EXPECT_THAT(Children(), IsEmpty());
  EXPECT_EQ(Types(kBag[0], 0), (std::vector<int>(5, 0)));
  EXPECT_EQ(m_system->GetSelectedPet(), nullptr);
  EXPECT_EQ(m_system->GetSelectedIndex(), -1);
}

TEST_F(ThreePetsTest, SelectingByIndexPublishesThePetOrNone) {
  EXPECT_EQ(m_bag->SelectPetByIndex(0), 1);
  // The state tab refreshes the windows at every selection.
  EXPECT_THAT(TakeLog(), ElementsAre("select 0", "uievent 76"));
  EXPECT_EQ(m_system->GetSelectedPet(), Pet(0));
  EXPECT_EQ(m_system->GetSelectedIndex(), 0);

  EXPECT_EQ(m_bag->SelectPetByIndex(4), 1);  // no pet there
  EXPECT_THAT(TakeLog(), ElementsAre("select none", "uievent 76"));
  EXPECT_EQ(m_system->GetSelectedPet(), nullptr);
  EXPECT_EQ(m_system->GetSelectedIndex(), -1);

  EXPECT_EQ(m_bag->SelectPet(Pet(1)), 1);
  EXPECT_THAT(TakeLog(), ElementsAre("select 1", "uievent 76"));
  EXPECT_EQ(m_system->GetSelectedPetActor(), Pet(1)->GetActor());
  // Selecting touches no cell.
  EXPECT_THAT(TakeItemLines(), IsEmpty());
}

TEST_F(ThreePetsTest, AnotherPlayersPetFillsTheViewedContainersAndItsModule) {
  PetRecord viewed =
      MakeRecord({80000001, 3, kFireSprite, 1, "Blaze", 72, {kSkillHowl, kSkillRend}});

  View(viewed);

  // One module more, for the viewed pet, and the pet-info window opens.
  EXPECT_THAT(TakeLog(), ElementsAre("made", "uievent 239"));
  EXPECT_EQ(Children().size(), 4u);
  IPet* pet = m_bag->GetViewedPet();
  ASSERT_NE(pet, nullptr);
  EXPECT_EQ(pet->GetSource(), kPetSourceViewed);
  EXPECT_EQ(m_bag->GetPet(3, kPetKindViewed), pet);
  EXPECT_EQ(m_system->GetViewedPet(), pet);

  // Whatever index the server sent, the viewed pet sits in cell 0.
  EXPECT_EQ(Types(kBag[1], 0), (std::vector<int>{kFireSprite}));
  EXPECT_EQ(RecordOf(Item(kBag[1], 0, 0)).bagIndex, 0);
  EXPECT_EQ(RecordOf(Item(kBag[1], 0, 0)).petId, 80000001u);
  EXPECT_EQ(Types(kSkillCells[1], 0), (std::vector<int>{static_cast<int>(kSkillHowl),
                                                        static_cast<int>(kSkillRend), 0, 0, 0, 0}));
  EXPECT_EQ(Types(kBandCells[1], 0), (std::vector<int>{31000203, 34100001}));  // level 72
  // The player's own pets are untouched and nothing is selected.
  EXPECT_EQ(Types(kBag[0], 0), (std::vector<int>{kWolfCub, kFireSprite, kStoneTurtle, 0, 0}));
  EXPECT_EQ(Pet(3), nullptr);

  // The viewed pet's actor.
  m_system->SetViewedPetActor(kOtherPlayersPetActor);
  EXPECT_EQ(m_system->GetViewedPetActorID(), kOtherPlayersPetActor);

  // A second view reuses the module; a view with presence 0 empties the cell
  // and still rebuilds the skill cells and opens the window.
  View(MakeRecord({80000002, 0, kWolfCub, 0, "Gone", 10, {}}));
  EXPECT_THAT(TakeLog(), ElementsAre("uievent 239"));
  EXPECT_EQ(m_bag->GetViewedPet(), pet);
  EXPECT_EQ(Types(kBag[1], 0), (std::vector<int>{0}));
  EXPECT_EQ(Types(kSkillCells[1], 0), (std::vector<int>(6, 0)));
}

// ---- The host's snapshot ---------------------------------------------------------

PetSnapshotEntry SnapshotEntry(const PetEntry& pet, int state, int aiMode) {
  PetSnapshotEntry entry{};
  entry.pet = UnpackPetRecord(MakeRecord(pet));
  entry.petState = static_cast<std::int8_t>(state);
  entry.aiMode = static_cast<std::int8_t>(aiMode);
  entry.live104 = 333;
  entry.live105 = 44;
  return entry;
}

void AddEquipment(PetSnapshotEntry& entry, int slot, int typeId, std::uint64_t itemId) {
  PetRecord record{};
  record.petId = itemId;
  record.bagIndex = static_cast<std::int8_t>(slot);
  record.typeId = typeId;
  record.presence = 1;
  entry.equip[entry.equipCount++].item = UnpackPetRecord(record);
}

TEST_F(PetBagHostTest, TheSnapshotRebuildsPetsEquipmentAndSkillsAndSelectsTheFirst) {
  PetSnapshotBlock block{};
  block.count = 2;
  block.entries[0] = SnapshotEntry({70000011, 3, kWolfCub, 1, "Wolfy", 12, {kSkillBite}}, 0, 2);
  AddEquipment(block.entries[0], 0, 6010001, 99000001);
  AddEquipment(block.entries[0], 1, 6010002, 99000002);
  block.entries[1] = SnapshotEntry({70000012, 1, kFireSprite, 1, "Ember", 45, {}}, 1, 1);

  EXPECT_EQ(m_bag->LoadPetsFromItems(&block), 0);

  // Each pet's state goes through the state tab, which tells the windows.
  EXPECT_THAT(TakeLog(),
              ElementsAre("made", "uievent 85 dlgPetNoSummoned", "uievent 76", "made",
                          "uievent 85 dlgPetNoSummoned", "uievent 76", "select 3", "uievent 76"));
  EXPECT_EQ(Types(kBag[0], 0), (std::vector<int>{0, kFireSprite, 0, kWolfCub, 0}));
  EXPECT_EQ(StatusOf(Item(kBag[0], 0, 3))->GetPetState(), 0);
  EXPECT_EQ(StatusOf(Item(kBag[0], 0, 3))->GetAIMode(), 2);
  EXPECT_EQ(StatusOf(Item(kBag[0], 0, 1))->GetAIMode(), 1);
  // Equipment of the pet at index 3: cells 6 x 3 + 6 + slot.
  EXPECT_EQ(Types(kEquipment[0], 0)[24], 6010001);
  EXPECT_EQ(Types(kEquipment[0], 0)[25], 6010002);
  EXPECT_EQ(Item(kEquipment[0], 0, 24)->GetKind(), kItemKindEquipment);
  ASSERT_NE(Pet(3), nullptr);
  EXPECT_EQ(Pet(3)->GetAttrFrom(kAttrLivePool104, kPetAttrLoaded), 333);
  EXPECT_EQ(Pet(3)->GetAttrFrom(kAttrLivePool105, kPetAttrLoaded), 44);
  EXPECT_EQ(Types(kSkillCells[0], 3)[0], static_cast<int>(kSkillBite));
  EXPECT_EQ(Types(kBandCells[0], 3), (std::vector<int>{31000101, 34100000}));

  // A second snapshot of the same pets reloads the modules it has.
  const std::set<int> before = Children();
  m_bag->LoadPetsFromItems(&block);
  EXPECT_THAT(TakeLog(),
              ElementsAre("uievent 85 dlgPetNoSummoned", "uievent 76",
                          "uievent 85 dlgPetNoSummoned", "uievent 76", "select 3", "uievent 76"));
  EXPECT_EQ(Children(), before);
}

// The bag selects nothing of its own; the summoned pet becomes the selected
// one through the pet system, which the windows hear as every selection.
TEST_F(PetBagHostTest, ASnapshotWithASummonedPetSelectsNothing) {
  PetSnapshotBlock block{};
  block.count = 2;
  block.entries[0] = SnapshotEntry({70000011, 0, kWolfCub, 1, "Wolfy", 12, {}}, 1, 0);
  block.entries[1] = SnapshotEntry({70000012, 1, kFireSprite, 1, "Ember", 45, {}}, 2, 1);

  m_bag->LoadPetsFromItems(&block);

  EXPECT_THAT(TakeLog(), ElementsAre("made", "uievent 85 dlgPetNoSummoned", "uievent 76", "made",
                                     "uievent 85 dlgPetSummoned", "uievent 76", "uievent 174 1",
                                     "select 1", "uievent 76", "uievent 76"));
  EXPECT_EQ(StatusOf(Item(kBag[0], 0, 1))->GetPetState(), kPetStateSummoned);
}

TEST_F(PetBagHostTest, ASnapshotWhoseFirstEntryHoldsNoPetSelectsNone) {
  PetSnapshotBlock block{};
  block.count = 2;
  block.entries[0] = SnapshotEntry({0, 0, 0, 0, "", 1, {}}, 1, 0);  // type 0: no pet
  block.entries[1] = SnapshotEntry({70000012, 1, kFireSprite, 1, "Ember", 45, {}}, 1, 0);

  m_bag->LoadPetsFromItems(&block);

  EXPECT_THAT(TakeLog(), ElementsAre("made", "uievent 85 dlgPetNoSummoned", "uievent 76",
                                     "select none", "uievent 76"));
  EXPECT_EQ(Types(kBag[0], 0), (std::vector<int>{0, kFireSprite, 0, 0, 0}));
}

// ---- Stop ----------------------------------------------------------------------------

TEST_F(ThreePetsTest, StopReleasesEveryPetModuleAndTheViewedPet) {
  View(MakeRecord({80000001, 0, kFireSprite, 1, "Blaze", 72, {}}));
  IPet* viewed = m_bag->GetViewedPet();
  ASSERT_NE(viewed, nullptr);
  std::set<int> children = Children();
  ASSERT_EQ(children.size(), 4u);
  TakeLog();

  m_host.Stop();

  // Each child object goes with its pet module (two releases each).
  const Log log = TakeLog();
  for (int child : children) EXPECT_THAT(log, IsSupersetOf({Release(child)}));
  EXPECT_EQ(log.size(), 8u);
  EXPECT_THAT(Children(), IsEmpty());
  EXPECT_THAT(m_host.Group().ListA().Entries(), IsEmpty());
  EXPECT_THAT(m_host.Group().ListB().Entries(), IsEmpty());
  for (int index = 0; index < kPetBagSize; ++index) EXPECT_EQ(Pet(index), nullptr);
  EXPECT_EQ(m_bag->GetPet(0, kPetKindViewed), nullptr);

  // The next request for the viewed pet makes a new module.
  IPet* again = m_bag->GetViewedPet();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetSource(), kPetSourceViewed);
  EXPECT_EQ(Children().size(), 1u);
}

// A stop leaves no cell that shows a pet without its module: the pet items,
// the equipment, the skill and band cells of both kinds and the summoned
// pet's bar are empty, and the next session shows only what it lists.
TEST_F(ThreePetsTest, AStopEmptiesEveryCellTheBagFilled) {
  View(MakeRecord({80000001, 0, kFireSprite, 1, "Blaze", 72, {kSkillHowl}}));
  Body summon = EnterWorldMessage(0, 5001);
  Receive(kPetMsgEnterWorld, summon);
  PetRecord collar = MakeRecord({90000001, 2, 6010001, 1, "", 1, {}});  // slot 2
  ASSERT_EQ(m_bag->SetEquipmentCell(1, &collar, kPetKindOwn), 1);
  ASSERT_EQ(m_bag->SetEquipmentCell(0, &collar, kPetKindViewed), 1);
  ASSERT_NE(Item(kSummonedBar, 0, 0), nullptr);
  ASSERT_NE(Item(kBag[1], 0, 0), nullptr);

  m_host.Stop();

  auto empty = [this](int container, int row) {
    const std::vector<int> types = Types(container, row);
    return std::all_of(types.begin(), types.end(), [](int type) { return type == 0; });
  };
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    EXPECT_TRUE(empty(kBag[kind], 0));
    EXPECT_TRUE(empty(kEquipment[kind], 0));
    for (int row = 0; row < kPetBagSize; ++row) {
      EXPECT_TRUE(empty(kSkillCells[kind], row)) << row;
      EXPECT_TRUE(empty(kBandCells[kind], row)) << row;
    }
  }
  EXPECT_TRUE(empty(kSummonedBar, 0));

  m_host.Start();
  List({{70000002, 1, kFireSprite, 1, "Ember", 45, {kSkillHowl}}});
  EXPECT_EQ(Types(kBag[0], 0), (std::vector<int>{0, kFireSprite, 0, 0, 0}));
  EXPECT_TRUE(empty(kSkillCells[0], 0));
  EXPECT_TRUE(empty(kBandCells[0], 0));
  EXPECT_EQ(m_system->GetSummonedPet(), nullptr);
}

}  // namespace
}  // namespace bagtest
