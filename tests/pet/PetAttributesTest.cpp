// The pet's attributes: loading, the three sources, writing, lists, points
// and equipment bonuses.
//
// Worked numbers of the fixture pet (level 10, growth 10/20/30/40 for 1 to 4,
// 100 for 5, 50 (+7 bonus) for 6, 12 for 14; bases 90/80/70/60; aptitudes
// 1000/1000/2000/3000):
//   1..4 = base + growth = 100 each
//   5    = 100 x 1000 x 30 / 1000 + 100       = 3100
//   6    = 100 x 1000 x 20 / 1000 + 50 + 7    = 2057
//   16, 17 = 100 x 2000 / 1000 = 200;  19, 20 = 100 x 3000 / 1000 = 300
//   14 = 12;  15 = 12 x 5 / 6 = 10 (level 10 or less)
// A flat +20 on attribute 1 makes 1 = 120 and 5 = 120 x 30 + 100 = 3700.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PetWorld.h"

namespace pettest {
namespace {

constexpr Bonus kFlat20OnAttr1 = {1, kAttrComponentFlat, 20};

AttrModList ListOf(std::initializer_list<AttrMod> mods) {
  AttrModList list{};
  for (const AttrMod& mod : mods) AppendAttrMod(list, mod);
  return list;
}

TEST_F(PetTest, LoadedFixtureAnswersTheWorkedValues) {
  IPet* pet = LoadedPet();
  ASSERT_NE(pet, nullptr);
  struct Expect {
    int id;
    int value;
  };
  for (const Expect& e : {Expect{1, 100}, Expect{2, 100}, Expect{3, 100}, Expect{4, 100},
                          Expect{5, 3100}, Expect{6, 2057}, Expect{14, 12}, Expect{15, 10},
                          Expect{16, 200}, Expect{17, 200}, Expect{19, 300}, Expect{20, 300}}) {
    EXPECT_EQ(pet->GetAttr(e.id), e.value) << "displayed " << e.id;
    EXPECT_EQ(pet->GetAttrB(e.id), e.value) << "loaded " << e.id;
  }
  EXPECT_EQ(pet->GetAttrBlock(0)->level, 10);
  EXPECT_EQ(pet->GetAttrBlock(2), nullptr);
}

// Every source of every kind of id, with one equipment bonus in place.
struct SourceCase {
  int id;
  int source;
  int expected;
};

class PetAttrSourceTest : public PetTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(PetAttrSourceTest, AnswersBySource) {
  world.PutEquipment(0, 0, {kFlat20OnAttr1});
  IPet* pet = LoadedPet();
  ASSERT_NE(pet, nullptr);
  const SourceCase& c = GetParam();
  EXPECT_EQ(pet->GetAttrFrom(c.id, c.source), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    AllSources, PetAttrSourceTest,
    ::testing::Values(
        // Primary attributes: B and C follow the displayed value (no points pending).
        SourceCase{1, 1, 120}, SourceCase{1, 2, 120}, SourceCase{1, 3, 120},
        // Engine ids: map A carries the bonus, map B does not, C is A without a snapshot.
        SourceCase{5, 1, 3700}, SourceCase{5, 2, 3100}, SourceCase{5, 3, 3700},
        // Record values, the same from every source.
        SourceCase{102, 1, 345}, SourceCase{102, 2, 345}, SourceCase{103, 3, 10},
        SourceCase{107, 1, 10}, SourceCase{107, 2, 10}, SourceCase{107, 3, 10},
        SourceCase{119, 1, 19}, SourceCase{120, 1, 2}, SourceCase{122, 3, 3},
        // ... except 119 to 122 as loaded: map B holds the engine's ids only.
        SourceCase{121, 2, 0},
        // Live pools without actor or cached value: their maxima (5, 6) as displayed.
        SourceCase{104, 1, 3700}, SourceCase{104, 2, 3700}, SourceCase{105, 1, 2057},
        // Unknown ids and sources.
        SourceCase{200, 1, 0}, SourceCase{5, 0, 0}, SourceCase{5, 4, 0}));

TEST_F(PetTest, LivePoolsPreferTheActorThenTheCacheThenTheMaximum) {
  IPet* pet = LoadedPet();
  FakeActor& actor = world.AddActor(31);
  struct Case {
    bool withActor;
    int actorValue;
    int cached;  // -2: not set
    int expected104;
  };
  const Case cases[] = {
      {false, 0, -2, 3100},   // no actor, no cache: attribute 5
      {false, 0, 480, 480},   // the cached pool
      {false, 0, 0, 1},       // a pool of 0 reads as 1
      {false, 0, -20, 3100},  // a negative value is stored as -1: attribute 5 again
      {true, 250, -2, 250},   // the actor's own value
      {true, 0, -2, 1},      {true, -1, -2, 3100},
  };
  for (const Case& c : cases) {
    pet->Load(0);
    pet->AttachActor(c.withActor ? &actor : nullptr);
    actor.attributes[104] = c.actorValue;
    if (c.cached != -2) {
      EXPECT_EQ(pet->SetAttr(104, c.cached), 1);
    }
    EXPECT_EQ(pet->GetAttr(104), c.expected104)
        << "actor " << c.withActor << " value " << c.actorValue << " cached " << c.cached;
  }
  // Pool 105 has no rule for 0.
  pet->AttachActor(nullptr);
  pet->SetAttr(105, 0);
  EXPECT_EQ(pet->GetAttr(105), 0);
}

struct SetCase {
  int id;
  int value;
  int result;
  int readBack;  // GetAttr(id) afterwards
};

class PetSetAttrTest : public PetTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(PetSetAttrTest, WritesTheRecordAtItsWidth) {
  IPet* pet = LoadedPet();
  const SetCase& c = GetParam();
  EXPECT_EQ(pet->SetAttr(c.id, c.value), c.result);
  if (c.id == 107) {
    pet->BeginPointAllocation();  // the snapshot follows the record at the next allocation
  }
  EXPECT_EQ(pet->GetAttr(c.id), c.readBack);
}

INSTANTIATE_TEST_SUITE_P(RecordFields, PetSetAttrTest,
                         ::testing::Values(SetCase{102, 999, 1, 999},
                                           SetCase{103, 55, 0, 10},  // the level is not written
                                           SetCase{107, 0x12345, 1, 0x2345},  // 16 bits
                                           SetCase{119, 300, 1, 44},          // 8 bits
                                           SetCase{120, 7, 1, 7}, SetCase{121, 256 + 5, 1, 5},
                                           SetCase{122, 2, 1, 2}, SetCase{105, 77, 1, 77},
                                           SetCase{5, 1234, 0,
                                                   3100},  // engine values are not written here
                                           SetCase{200, 1, 0, 0}));

TEST_F(PetTest, SetAttrOfAPrimaryAttributeWritesTheRecordBaseOnly) {
  IPet* pet = LoadedPet();
  EXPECT_EQ(pet->SetAttr(1, 95), 1);
  EXPECT_EQ(Unpacked(pet->GetPetRecord()->data.primary[0].base), 95);
  EXPECT_EQ(pet->GetAttr(1), 100);  // the blocks change at the next load
  pet->Load(0);
  EXPECT_EQ(pet->GetAttr(1), 105);
}

TEST_F(PetTest, WithoutRecordNothingIsWrittenAndRecordIdsReadZero) {
  IPet* pet = world.CreatePet();
  ASSERT_NE(pet, nullptr);
  pet->Load(0);
  for (const int id : {1, 102, 104, 107, 121}) EXPECT_EQ(pet->SetAttr(id, 5), 0) << id;
  for (const int id : {1, 5, 102, 103, 107, 119, 120, 121, 122})
    EXPECT_EQ(pet->GetAttr(id), 0) << id;
  EXPECT_EQ(pet->GetAttr(104), 1);  // attribute 5 is 0, and a pool of 0 reads as 1
  EXPECT_EQ(pet->GetAttr(105), 0);
}

TEST_F(PetTest, LiveValuesGoToTheActorOnlyWithThePetSystemThere) {
  IPet* pet = LoadedPet();
  FakeActor& actor = world.AddActor(31);
  pet->AttachActor(&actor);
  pet->SetAttr(104, 640);
  ASSERT_EQ(world.actors.sets.size(), 1u);
  EXPECT_EQ(world.actors.sets[0].actor, &actor);
  EXPECT_EQ(world.actors.sets[0].id, 104);
  EXPECT_EQ(world.actors.sets[0].value, 640);

  world.Register("Menagerie2.PetSystemLogic", nullptr);
  pet->SetAttr(105, 9);
  pet->SyncAttrsToActor();
  EXPECT_EQ(world.actors.sets.size(), 1u);
}

TEST_F(PetTest, SyncPushesEveryLoadedValueButTheThreeHeldBack) {
  world.PutEquipment(0, 0, {kFlat20OnAttr1});
  IPet* pet = LoadedPet();
  FakeActor& actor = world.AddActor(31);
  pet->AttachActor(&actor);
  world.actors.sets.clear();
  pet->SyncAttrsToActor();
  ASSERT_EQ(world.actors.sets.size(), 256u - 3u);
  int previous = -1;
  for (const ActorAttributeSet& set : world.actors.sets) {
    EXPECT_GT(set.id, previous);
    EXPECT_TRUE(set.id < 110 || set.id > 112) << set.id;
    previous = set.id;
    if (set.id == 5) {
      EXPECT_EQ(set.value, 3100);  // map B: without the equipment bonus
    }
    if (set.id == 1) {
      EXPECT_EQ(set.value, 120);
    }
  }
}

TEST_F(PetTest, LoadPushesTheFullListToTheActor) {
  world.PutPet(MakeFixtureRecord(0));
  IPet* pet = world.CreatePet();
  FakeActor& actor = world.AddActor(31);
  pet->AttachActor(&actor);
  pet->Load(0);
  ASSERT_EQ(world.actors.sets.size(), 38u);
  EXPECT_EQ(world.actors.sets.back().id, 103);
  EXPECT_EQ(world.actors.sets.back().value, 10);
}

TEST_F(PetTest, ServerListsChangeBlockZeroAndWithAlsoBBlockOne) {
  IPet* pet = LoadedPet();
  const AttrModList list = ListOf({{3, kAttrComponentBase, 80}});
  pet->ApplyAttrList(&list, 0);
  EXPECT_EQ(pet->GetAttr(3), 110);
  EXPECT_EQ(pet->GetAttr(16), 220);  // derived from the new 3
  EXPECT_EQ(pet->GetAttrB(16), 200);
  pet->ApplyAttrList(&list, 1);
  EXPECT_EQ(pet->GetAttrB(16), 220);
  pet->ApplyAttrList(nullptr, 1);  // nothing to apply: nothing changes
  EXPECT_EQ(pet->GetAttr(16), 220);
}

TEST_F(PetTest, LoadStartsOverWhileRefreshOfAnOwnPetBuildsOnWhatIsThere) {
  world.PutEquipment(0, 0, {kFlat20OnAttr1});
  IPet* pet = LoadedPet();
  const AttrModList list = ListOf({{2, kAttrComponentFlat, 7}});
  pet->ApplyAttrList(&list, 1);
  EXPECT_EQ(pet->GetAttr(2), 107);
  pet->Refresh(0);
  EXPECT_EQ(pet->GetAttr(2), 107);  // the list's flat bonus stays in the blocks
  EXPECT_EQ(pet->GetAttr(1), 140);  // and an own pet's six slots are added once more
  pet->Load(0);
  EXPECT_EQ(pet->GetAttr(2), 100);
  EXPECT_EQ(pet->GetAttr(1), 120);
  EXPECT_EQ(pet->GetAttrB(5), 3100);
}

// ---- Equipment -------------------------------------------------------------------

TEST_F(PetTest, LoadAddsTheBonusOfEverySlotOfThePetsSixCells) {
  // Slot s adds 2^s to attribute 1; slot 19 and the next pet's slot 0 are
  // not this pet's cells.
  for (int slot = 0; slot < 6; ++slot)
    world.PutEquipment(0, slot, {{1, kAttrComponentFlat, static_cast<std::uint16_t>(1 << slot)}});
  world.PutEquipment(0, 19, {{1, kAttrComponentFlat, 1000}});
  world.PutEquipment(1, 0, {{1, kAttrComponentFlat, 2000}});
  IPet* pet = LoadedPet();
  EXPECT_EQ(pet->GetAttr(1), 100 + 63);
  EXPECT_EQ(pet->GetAttrB(5), 3100);  // map B never carries the bonuses
}

TEST_F(PetTest, SlotsOutsideThePetsCellsContributeNothing) {
  world.PutEquipment(0, 6, {{1, kAttrComponentFlat, 1000}});    // the next pet's slot 0
  world.PutEquipmentAtCell(5, {{1, kAttrComponentFlat, 500}});  // the pet at index -1's cells
  IPet* pet = LoadedPet();
  for (const int slot : {-1, 6, 19}) {
    pet->ApplyEquipBonus(slot, kEquipBonusAdd);
    EXPECT_EQ(pet->GetAttr(1), 100) << slot;
  }
}

TEST_F(PetTest, EquipmentThatIsNotThereContributesNothing) {
  world.PutEquipment(0, 0, {kFlat20OnAttr1}, /*presence=*/0);
  FakeItem& bare = world.PutEquipment(0, 1, {kFlat20OnAttr1});
  bare.extra.clear();  // an item without its record
  IPet* pet = LoadedPet();
  EXPECT_EQ(pet->GetAttr(1), 100);
}

TEST_F(PetTest, WearingAndDraggingMoveTheBonusAndTheSnapshot) {
  world.PutEquipment(0, 2, {kFlat20OnAttr1});
  IPet* pet = LoadedPet();
  ASSERT_EQ(pet->GetAttr(5), 3700);

  pet->ApplyEquipBonus(2, kEquipBonusDragBegin);
  EXPECT_EQ(pet->HasSnapshotAttrs(), 1);
  EXPECT_EQ(pet->GetAttr(5), 3100);   // the bonus is out while dragged
  EXPECT_EQ(pet->GetAttrC(5), 3700);  // the values from before the drag
  EXPECT_EQ(pet->GetAttrC(1), 100);   // primary ids always answer the displayed value

  pet->ApplyEquipBonus(2, kEquipBonusDragEnd);
  EXPECT_EQ(pet->HasSnapshotAttrs(), 0);
  EXPECT_EQ(pet->GetAttr(5), 3700);
  EXPECT_EQ(pet->GetAttrC(5), 3700);

  // The server reports the item worn again: the old bonus out, the new in.
  pet->ApplyEquipBonus(2, kEquipBonusRemove);
  EXPECT_EQ(pet->GetAttr(1), 100);
  pet->ApplyEquipBonus(2, kEquipBonusAdd);
  EXPECT_EQ(pet->GetAttr(1), 120);
  pet->ApplyEquipBonus(2, 9);  // any other mode takes the bonus out
  EXPECT_EQ(pet->GetAttr(1), 100);
}

TEST_F(PetTest, SnapshotEndsWithTheNextEquipmentChange) {
  world.PutEquipment(0, 0, {kFlat20OnAttr1});
  world.PutEquipment(0, 3, {{5, kAttrComponentFlat, 11}});
  IPet* pet = LoadedPet();
  pet->ApplyEquipBonus(0, kEquipBonusDragBegin);
  pet->ApplyEquipBonus(3, kEquipBonusRemove);
  EXPECT_EQ(pet->HasSnapshotAttrs(), 0);
  EXPECT_EQ(pet->GetAttrC(5), pet->GetAttr(5));
}

// A viewed pet is rebuilt at every view: showing the same pet twice, or two
// pets in turn, never carries bonuses over. It reads its bonuses from the own
// pets' equipment container, at its bag index 0.
TEST_F(PetTest, ViewedPetStartsCleanAtEveryView) {
  world.PutEquipment(0, 0, {kFlat20OnAttr1});
  world.PutPet(MakeFixtureRecord(0), 80);
  IPet* viewed = world.CreatePet();
  ASSERT_NE(viewed, nullptr);
  viewed->SetSource(kPetSourceViewed);
  viewed->SetActorID(-1);
  for (int view = 0; view < 3; ++view) {
    viewed->Refresh(0);
    EXPECT_EQ(viewed->GetAttr(1), 120) << "view " << view;
    EXPECT_EQ(viewed->GetAttr(5), 3700) << "view " << view;
  }
  PetRecord other = MakeFixtureRecord(0);
  other.data.primary[0].base = 40;
  world.PutPet(other, 80);
  viewed->Refresh(0);
  EXPECT_EQ(viewed->GetAttr(1), 70);
}

// ---- Attribute points ------------------------------------------------------------

struct PointsCase {
  const char* name;
  std::vector<int> calls;  // AddPoints1 arguments, in order
  int pending;
  int freeLeft;
};

class PetPointsTest : public PetTest, public ::testing::WithParamInterface<PointsCase> {};

TEST_P(PetPointsTest, AllocationStaysWithinFreePointsAndAboveZero) {
  IPet* pet = LoadedPet();
  for (const int n : GetParam().calls) pet->AddPoints1(n);
  EXPECT_EQ(pet->GetPendingPoints(0), GetParam().pending);
  EXPECT_EQ(pet->GetAttr(107), GetParam().freeLeft);
  EXPECT_EQ(pet->GetAllocatedValue(107), GetParam().freeLeft);
  EXPECT_EQ(pet->GetAttr(1), 100 + GetParam().pending);
  EXPECT_EQ(pet->GetAttrB(107), 10);  // the record's free points do not move
}

INSTANTIATE_TEST_SUITE_P(FreePointsTen, PetPointsTest,
                         ::testing::Values(PointsCase{"MoreThanFree", {12}, 0, 10},
                                           PointsCase{"AllOfThem", {10}, 10, 0},
                                           PointsCase{"TakeBackTooMany", {4, -5}, 4, 6},
                                           PointsCase{"TakeBackAll", {4, -4}, 0, 10},
                                           PointsCase{"NegativeFirst", {-1}, 0, 10},
                                           PointsCase{"InSteps", {3, 3, 3, 3}, 9, 1}),
                         [](const ::testing::TestParamInfo<PointsCase>& info) {
                           return info.param.name;
                         });

TEST_F(PetTest, PendingPointsPreviewTheAttributeAndItsDerivedValues) {
  IPet* pet = LoadedPet();
  pet->AddPoints3(5);
  EXPECT_EQ(pet->GetAttr(3), 105);
  EXPECT_EQ(pet->GetAttr(16), 210);
  EXPECT_EQ(pet->GetAttr(17), 210);
  EXPECT_EQ(pet->GetAttrB(16), 200);  // map B: as loaded
  EXPECT_EQ(pet->GetAttrB(3), 100);   // the preview less the pending points
  EXPECT_EQ(pet->GetAllocDisplayValue(3), 100);
  EXPECT_EQ(pet->GetAllocatedValue(3), 105);
  EXPECT_EQ(pet->GetPendingPoints(2), 5);
  EXPECT_EQ(Unpacked(pet->GetPetRecord()->data.primary[2].base), 70);  // the record waits

  pet->ClearPendingPoints();
  EXPECT_EQ(pet->GetPendingPoints(2), 0);
  EXPECT_EQ(pet->GetAttr(3), 105);  // nothing else changes
  pet->BeginPointAllocation();
  EXPECT_EQ(pet->GetAllocatedValue(3), 105);
  EXPECT_EQ(pet->GetAttr(107), 10);
}

// The four adders sit in the slots 1, 2, 4, 3; each moves its own attribute.
TEST_F(PetTest, EachAdderMovesItsOwnAttribute) {
  using Adder = void (IPet::*)(int);
  struct Case {
    Adder add;
    int attribute;
  };
  const Case cases[] = {{&IPet::AddPoints1, 1},
                        {&IPet::AddPoints2, 2},
                        {&IPet::AddPoints3, 3},
                        {&IPet::AddPoints4, 4}};
  IPet* pet = LoadedPet();
  for (const Case& c : cases) {
    pet->BeginPointAllocation();
    (pet->*c.add)(2);
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(pet->GetPendingPoints(k - 1), k == c.attribute ? 2 : 0)
          << "adder of " << c.attribute << ", attribute " << k;
    }
    (pet->*c.add)(-2);
  }
  EXPECT_EQ(pet->GetPendingPoints(-1), 0);
  EXPECT_EQ(pet->GetPendingPoints(4), 0);
  EXPECT_EQ(pet->GetAllocatedValue(5), 0);
  EXPECT_EQ(pet->GetAllocDisplayValue(5), 0);
}

TEST_F(PetTest, PointsPreviewKeepsEquipmentBonuses) {
  world.PutEquipment(0, 0, {kFlat20OnAttr1});
  IPet* pet = LoadedPet();
  pet->AddPoints1(4);
  EXPECT_EQ(pet->GetAttr(1), 124);
  EXPECT_EQ(pet->GetAttr(5), 124 * 30 + 100);
  EXPECT_EQ(pet->GetAttrB(1), 120);
}

}  // namespace
}  // namespace pettest
