// What the started pet system offers: the parameter table, the two target
// pickers of the summoned pet's AI and the creation and release of per-pet
// modules through the module group.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PetSystemGlobals.h"
#include "Platform.h"
#include "StartupDoubles.h"

namespace startuptest {
namespace {

// ---------------------------------------------------------------------------
// ParamTable.

class ParamTableTest : public ::testing::Test {
 protected:
  // The table is reached through static functions and so outlives each test. It is reset before
  // the test and again after it, so no test sees another's values, in whatever order they run.
  ParamTableTest() { petsystem_testing::ResetParamTable(); }
  ~ParamTableTest() override { petsystem_testing::ResetParamTable(); }
};

TEST_F(ParamTableTest, Defaults) {
  struct Row {
    std::int32_t key;
    std::int64_t value;
  };
  std::vector<Row> rows = {{0, 0},    {1, 0},    {4, 0},    {26, 0},   {10, 60},  {11, 5000},
                           {12, 150}, {13, 100}, {14, 200}, {15, 150}, {16, 200}, {17, 300},
                           {18, 300}, {19, 300}, {20, 300}, {23, 1}};
  // These keys read -1, just as the keys without a default further down do. Get alone cannot tell
  // the two kinds apart.
  for (std::int32_t key : {2, 3, 5, 6, 7, 8, 9, 21, 24, 25, 27, 28}) rows.push_back({key, -1});
  for (std::int32_t key = 30; key <= 45; ++key) rows.push_back({key, -1});
  // Keys without a default.
  for (std::int32_t key : {22, 29, 46, -1, INT32_MIN, INT32_MAX}) rows.push_back({key, -1});
  // 16 rows written out, 12 single keys and the 16 keys from 30 to 45 make 44, and 6 more have no
  // default. The count guards against a row lost while editing.
  ASSERT_EQ(rows.size(), 44u + 6u);
  for (const Row& row : rows) EXPECT_EQ(ParamTable::Get(row.key), row.value) << row.key;
}

TEST_F(ParamTableTest, SetKeepsSixtyFourBitValuesAndAddsAbsentKeys) {
  // The value needs more than 32 bits. A table that kept only the low half would return
  // 0x3456789A.
  ParamTable::Set(36, 0x123456789ALL);
  ParamTable::Set(22, -7);  // a key without a default
  ParamTable::Set(1000, INT64_MIN);
  EXPECT_EQ(ParamTable::Get(36), 0x123456789ALL);
  EXPECT_EQ(ParamTable::Get(22), -7);
  EXPECT_EQ(ParamTable::Get(1000), INT64_MIN);
  EXPECT_EQ(ParamTable::Get(37), -1);  // the others keep their defaults
  EXPECT_EQ(ParamTable::Get(11), 5000);
}

TEST_F(ParamTableTest, ASetBeforeAnyReadStillStartsFromTheDefaults) {
  // The fixture has just reset the table, so this Set is the first to touch it. If it began with
  // an empty table, key 10 would read -1 instead of 60.
  ParamTable::Set(11, 1);
  EXPECT_EQ(ParamTable::Get(11), 1);
  EXPECT_EQ(ParamTable::Get(10), 60);
}

// ---------------------------------------------------------------------------
// A started pet system.

class StartedSystemTest : public ::testing::Test {
 public:
  // Both doubles are given the shared call log, so calls has to stay declared before them: members
  // are constructed in the order of their declaration.
  StartedSystemTest() : group(calls), actorMgr(calls) {
    ClearPetSystemGlobals();
    petsystem_testing::ResetParamTable();
    kernel.registry = &root;
    // Only fills the registry; nothing is started yet. Tests can still change the doubles, or
    // check what happens without a start, before they call Start.
    root.PutGroup("Menagerie2", &group);
    root.Put("ActorSystem.ActorMgr", &actorMgr);
    root.Put("SkillEngine", &skillEngine);
    root.Put("ActorSystem.ActorGroupMgr", &actorGroups);
    root.Put("RecordLoader", &loader);
    // Hero, state machine, cast state: this is the chain that leads the group picker to a group
    // ID. The blocked cases further down break it link by link.
    actorMgr.hero = &hero;
    hero.stateMachine = &heroStates;
    heroStates.cast = &heroCast;
  }
  // The globals are cleared while the doubles in this class still exist, since members are
  // destroyed only after this body has run.
  ~StartedSystemTest() override {
    ClearPetSystemGlobals();
    petsystem_testing::ResetParamTable();
  }

  // Returns void because the ASSERT macros can only be used in functions that do.
  void Start() {
    CKernelEvent start{{0, 0}, 2, 1, 0, 0, 0};
    InitPetSystemGlobals(&start, &kernel);
    ASSERT_TRUE(PetSystemReady());
  }

  // One log for several doubles, so a test can check the order of calls across them, such as an
  // actor's removal before a module's release.
  CallLog calls;
  FakeKernel kernel;
  FakeRootRegistry root;
  FakeModuleGroup group;
  FakeActorMgr actorMgr;
  CServiceModule skillEngine;
  FakeActorGroupService actorGroups;
  FakeRecordLoader loader;
  FakeActor hero{1};
  FakeStateMachine heroStates;
  FakeCastState heroCast;
};

// ---------------------------------------------------------------------------
// FindRecentTargetActor.

class RecentTargetTest : public StartedSystemTest {
 protected:
  RecentTargetTest() { actorMgr.AddKnown(&target); }
  FakeActor target{700};
};

TEST_F(RecentTargetTest, EngagementWithinFiveSecondsOfTheAttack) {
  Start();
  struct Case {
    const char* what;
    std::int64_t actor;     // key 36
    std::int64_t engaged;   // key 37
    std::int64_t skill;     // key 38
    std::int64_t attacked;  // key 39
    bool found;
  };
  // Engaged minus attacked must lie from 0 to 5,000, both ends included, in unsigned 32-bit
  // arithmetic. Across the wrap, 100 - 0xFFFFFF00 gives 356 and counts as recent, while 5999 -
  // 6000 gives 0xFFFFFFFF and does not. The actor key is cut to 32 bits too, so 0x100000000 + 700
  // finds actor 700.
  const Case cases[] = {
      {"4,000 ms after the attack", 700, 10000, 9, 6000, true},
      {"exactly 5,000 ms", 700, 10000, 9, 5000, true},
      {"5,001 ms", 700, 10000, 9, 4999, false},
      {"1 ms before the attack", 700, 5999, 9, 6000, false},
      {"at the attack", 700, 6000, 9, 6000, true},
      {"tick counter wrapped between", 700, 100, 9, 0xFFFFFF00LL, true},
      {"only the low 32 bits of the times", 700, 0x500000000LL + 10000, 9, 6000, true},
      {"actor key unset", -1, 10000, 9, 6000, false},
      {"actor key 0", 0, 10000, 9, 6000, false},
      {"skill key unset", 700, 10000, -1, 6000, false},
      {"skill key 0", 700, 10000, 0, 6000, false},
      {"actor key as a 32-bit id", 0x100000000LL + 700, 10000, 9, 6000, true},
      {"actor not in the world", 701, 10000, 9, 6000, false},
  };
  // Every round sets all four keys, so no case depends on what the one before it left in the
  // table.
  for (const Case& c : cases) {
    ParamTable::Set(kParamEngagedActorID, c.actor);
    ParamTable::Set(kParamEngagedTime, c.engaged);
    ParamTable::Set(kParamHeroAttackSkill, c.skill);
    ParamTable::Set(kParamHeroAttackTime, c.attacked);
    EXPECT_EQ(FindRecentTargetActor(), c.found ? &target : nullptr) << c.what;
  }
}

TEST_F(RecentTargetTest, NothingBeforeTheStartUp) {
  // These are the values of the first table row above, which finds the target once the system has
  // started. Only the start is missing here, and not even a look-up may be made.
  ParamTable::Set(kParamEngagedActorID, 700);
  ParamTable::Set(kParamEngagedTime, 10000);
  ParamTable::Set(kParamHeroAttackSkill, 9);
  ParamTable::Set(kParamHeroAttackTime, 6000);
  EXPECT_EQ(FindRecentTargetActor(), nullptr);
  EXPECT_TRUE(actorMgr.findCalls.empty());
}

// ---------------------------------------------------------------------------
// PickGroupMemberActor.

class GroupPickTest : public StartedSystemTest {
 public:
  GroupPickTest() {
    // The cast names its group only by number, and the group service turns 12 into castGroup. Both
    // sides must agree, or nothing is picked.
    heroCast.groupId = 12;
    actorGroups.groups[12] = &castGroup;
  }
  // Members with these attribute-104 values, IDs 501, 502, ...
  void Members(const std::vector<int>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      // The actor manager is given plain pointers, so each actor is allocated on its own and keeps
      // its address when the members vector grows.
      auto actor = std::make_unique<FakeActor>(501 + static_cast<int>(i));
      actor->attributes[104] = values[i];
      actorMgr.AddKnown(actor.get());
      // The group stores IDs, not actors, so the picker has to look each one up in the actor
      // manager.
      castGroup.members.push_back(actor->GetID());
      members.push_back(std::move(actor));
    }
  }
  FakeActorGroup castGroup;
  std::vector<std::unique_ptr<FakeActor>> members;
};

TEST_F(GroupPickTest, ChoosesByValueOrTheSelectedTarget) {
  struct Case {
    const char* what;
    std::vector<int> values;
    int selected;
    int expectedId;
  };
  // A selected target that belongs to the group wins whatever its value: 503 with 250 is chosen
  // although 504 has 50. Otherwise the lowest value wins and equal values keep the earlier member.
  // Zero depends on its place: a first member with 0 gives way to 500, but 0 after 100 is taken.
  const Case cases[] = {
      {"first member's value 0, second 500", {0, 500}, 0, 502},
      {"the lowest value", {300, 100, 200}, 0, 502},
      {"equal values keep the first", {100, 100}, 0, 501},
      {"selected third of four beats a lower fourth", {300, 200, 250, 50}, 503, 503},
      {"selected first", {10, 5}, 501, 501},
      {"selected target outside the group", {300, 100}, 999, 502},
      {"a later member of value 0 is lower", {100, 0}, 0, 502},
  };
  for (const Case& c : cases) {
    // The members, the group's IDs, the known actors and the globals are all cleared, because
    // Members only appends and starts again at 501. Anything left over would join the next case or
    // point to a destroyed actor.
    members.clear();
    castGroup.members.clear();
    actorMgr.known.clear();
    ClearPetSystemGlobals();
    Members(c.values);
    actorMgr.selectedTarget = c.selected;
    Start();
    IActor* picked = PickGroupMemberActor();
    ASSERT_NE(picked, nullptr) << c.what;
    EXPECT_EQ(picked->GetID(), c.expectedId) << c.what;
  }
  EXPECT_EQ(heroStates.askedStates.back(), 24);  // the skill-cast state
}

TEST_F(GroupPickTest, MembersNotInTheWorldAreSkipped) {
  Members({50, 400});
  // Placed in front so that the unknown ID is met first. It must neither end the search nor count
  // as a value, which leaves 50 against 400 and so 501.
  castGroup.members.insert(castGroup.members.begin(), 999);  // not in the world
  Start();
  IActor* picked = PickGroupMemberActor();
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->GetID(), 501);
}

TEST_F(GroupPickTest, WithoutAnyMemberActorARandomMemberIsLookedUp) {
  // None of these IDs is known to the actor manager, so every look-up fails and the picker goes on
  // to its random choice.
  castGroup.members = {901, 902, 903};
  Start();
  // The seed makes the run repeatable. The checks below accept any of the three IDs, so they do
  // not depend on the platform's random sequence.
  PlatformSeedRand(1);
  EXPECT_EQ(PickGroupMemberActor(), nullptr);
  // Three look-ups in the loop, then one more for the random member.
  ASSERT_EQ(actorMgr.findCalls.size(), 4u);
  EXPECT_GE(actorMgr.findCalls.back(), 901);
  EXPECT_LE(actorMgr.findCalls.back(), 903);
}

struct PickBlocker {
  const char* what;
  void (*apply)(GroupPickTest& test);
};

class GroupPickBlockedTest : public GroupPickTest,
                             public ::testing::WithParamInterface<PickBlocker> {
 public:
  // These functions reach the doubles through a GroupPickTest reference, which is why the fixtures
  // keep their members public: a derived class may not use protected members through a reference
  // to its base.
  static void NoHero(GroupPickTest& t) { t.actorMgr.hero = nullptr; }
  static void NoStateMachine(GroupPickTest& t) { t.hero.stateMachine = nullptr; }
  static void NoCastRunning(GroupPickTest& t) { t.heroStates.runningState = 25; }
  static void CastWithoutGroup(GroupPickTest& t) { t.heroCast.hasGroup = false; }
  static void GroupIdZero(GroupPickTest& t) { t.heroCast.groupId = 0; }
  static void GroupIdNegative(GroupPickTest& t) { t.heroCast.groupId = -3; }
  static void UnknownGroup(GroupPickTest& t) { t.heroCast.groupId = 13; }
  // The list itself still holds 501. Only the reported count changes, so a picker that ignored the
  // count would still find someone.
  static void EmptyGroup(GroupPickTest& t) { t.castGroup.memberCount = 0; }
  static void NegativeMemberCount(GroupPickTest& t) { t.castGroup.memberCount = -1; }
};

TEST_P(GroupPickBlockedTest, NoPick) {
  Members({100});
  Start();
  // The pick must work first, so that the null after the change can only come from the blocker.
  ASSERT_NE(PickGroupMemberActor(), nullptr);
  GetParam().apply(*this);
  EXPECT_EQ(PickGroupMemberActor(), nullptr) << GetParam().what;
}

// The what texts become part of the test names, for which gtest allows no spaces and no
// duplicates. That is why they are single words, unlike the free texts in the tables above.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupPickBlockedTest,
    ::testing::Values(PickBlocker{"NoHero", &GroupPickBlockedTest::NoHero},
                      PickBlocker{"NoStateMachine", &GroupPickBlockedTest::NoStateMachine},
                      PickBlocker{"NoCastRunning", &GroupPickBlockedTest::NoCastRunning},
                      PickBlocker{"CastWithoutGroup", &GroupPickBlockedTest::CastWithoutGroup},
                      PickBlocker{"GroupIdZero", &GroupPickBlockedTest::GroupIdZero},
                      PickBlocker{"GroupIdNegative", &GroupPickBlockedTest::GroupIdNegative},
                      PickBlocker{"UnknownGroup", &GroupPickBlockedTest::UnknownGroup},
                      PickBlocker{"EmptyGroup", &GroupPickBlockedTest::EmptyGroup},
                      PickBlocker{"NegativeMemberCount",
                                  &GroupPickBlockedTest::NegativeMemberCount}),
    [](const ::testing::TestParamInfo<PickBlocker>& info) { return std::string(info.param.what); });

TEST_F(GroupPickTest, NothingBeforeTheStartUp) {
  Members({100});
  EXPECT_EQ(PickGroupMemberActor(), nullptr);
}

// ---------------------------------------------------------------------------
// Per-pet modules.

class PetModuleTest : public StartedSystemTest {
 protected:
  FakeChild& OnlyChild() {
    EXPECT_EQ(group.children.size(), 1u);
    return *group.children.front();
  }
  FakePet pet;
};

TEST_F(PetModuleTest, CreateAttachesAndRegistersTheChild) {
  Start();
  // Sets in advance what the next created child answers for this key; the child itself only comes
  // into being inside CreatePetModuleInstance.
  group.NextChildHolds("Menagerie2.Pet", &pet);

  FakePet* created = CreatePetModuleInstance<FakePet>();

  EXPECT_EQ(created, &pet);
  FakeChild& child = OnlyChild();
  EXPECT_EQ(child.lookups, (std::vector<std::string>{"Menagerie2.Pet"}));
  EXPECT_EQ(child.attachedTo, &group);
  // Comparing the whole log fixes the order, attaching before registering, and rules out further
  // calls. 40 is the child's ID.
  EXPECT_EQ(calls, (CallLog{"CreateGroup Menagerie2.PetInstance", "Attach 40", "RegisterA 40",
                            "RegisterB 40"}));
  ASSERT_EQ(group.listA.entries.size(), 1u);
  ASSERT_EQ(group.listB.entries.size(), 1u);
  // Each list gets the child's matching interface part. These parts have different addresses
  // within the child, so an entry holding the start of the object would fail.
  EXPECT_EQ(group.listA.entries[0].anInterface, static_cast<IUpdateAble*>(&child));
  EXPECT_EQ(group.listB.entries[0].anInterface, static_cast<IEventListener*>(&child));
}

TEST_F(PetModuleTest, WithoutRegisterListsTheChildIsStillAttached) {
  Start();
  group.hasLists = false;
  group.NextChildHolds("Menagerie2.Pet", &pet);
  EXPECT_EQ(CreatePetModuleInstance<FakePet>(), &pet);
  EXPECT_EQ(calls, (CallLog{"CreateGroup Menagerie2.PetInstance", "Attach 40"}));
}

TEST_F(PetModuleTest, AChildWithoutAPetModuleIsReleasedNotAttached) {
  CServiceModule notAPet;
  struct Case {
    const char* what;
    std::string key;
    IModule* module;
  };
  // The three ways to end without a pet: no module at all, a pet under a name that is not asked
  // for, and a module under the right name whose type is wrong.
  const Case cases[] = {
      {"nothing under the pet key", "Menagerie2.Pet", nullptr},
      {"the pet under another key", "Menagerie2.Other", &pet},
      {"a module that is not a pet", "Menagerie2.Pet", &notAPet},
  };
  Start();
  for (const Case& c : cases) {
    calls.clear();
    group.children.clear();
    group.NextChildHolds(c.key, c.module);
    EXPECT_EQ(CreatePetModuleInstance<FakePet>(), nullptr) << c.what;
    FakeChild& child = OnlyChild();
    EXPECT_EQ(child.attachedTo, nullptr) << c.what;
    // Every round creates a new child, so the expected ID is taken from that child instead of
    // being written out.
    const std::string release =
        "ReleaseModule Menagerie2.PetInstance " + std::to_string(child.GetID());
    EXPECT_EQ(calls, (CallLog{"CreateGroup Menagerie2.PetInstance", release})) << c.what;
  }
  EXPECT_TRUE(group.listA.entries.empty());
  EXPECT_TRUE(group.listB.entries.empty());
}

TEST_F(PetModuleTest, NoChildOrNotStarted) {
  group.NextChildHolds("Menagerie2.Pet", &pet);
  EXPECT_EQ(CreatePetModuleInstance<FakePet>(), nullptr);  // before the start-up
  EXPECT_TRUE(calls.empty());

  Start();
  group.makesChildren = false;
  EXPECT_EQ(CreatePetModuleInstance<FakePet>(), nullptr);
  // The request is made, but no release follows, as there is no child to give back.
  EXPECT_EQ(calls, (CallLog{"CreateGroup Menagerie2.PetInstance"}));
}

TEST_F(PetModuleTest, ReleaseRemovesTheActorFirstThenTheChildByNameAndId) {
  Start();
  group.NextChildHolds("Menagerie2.Pet", &pet);
  ASSERT_EQ(CreatePetModuleInstance<FakePet>(), &pet);
  FakeActor petActor{321};
  pet.actor = &petActor;
  // Drops the calls made while creating the pet, so the log below holds only those of the release.
  calls.clear();

  EXPECT_TRUE(ReleasePetModuleInstance(&pet));
  EXPECT_EQ(calls, (CallLog{"RemoveActor 321 1", "ReleaseModule Menagerie2.PetInstance 40"}));
}

TEST_F(PetModuleTest, ReleaseWithoutActorAndRefusedRelease) {
  Start();
  group.NextChildHolds("Menagerie2.Pet", &pet);
  ASSERT_EQ(CreatePetModuleInstance<FakePet>(), &pet);
  calls.clear();

  // The pet has no actor here, so no RemoveActor appears in the log. A refusal does not use the
  // pet up: the second call reaches the group again with the same name and ID.
  group.releaseResult = -1;
  EXPECT_FALSE(ReleasePetModuleInstance(&pet));
  group.releaseResult = 2;  // anything but -1 is accepted
  EXPECT_TRUE(ReleasePetModuleInstance(&pet));
  EXPECT_EQ(calls, (CallLog{"ReleaseModule Menagerie2.PetInstance 40",
                            "ReleaseModule Menagerie2.PetInstance 40"}));
}

TEST_F(PetModuleTest, ReleaseRefusedBeforeStartForNullOrOwnerlessPets) {
  FakeActor petActor{321};
  pet.actor = &petActor;
  FakeChild child(calls, 41, "Menagerie2.PetInstance");
  // Gives the pet its owner, so together with the actor set above only the start is missing from
  // the first attempt.
  pet.Init(nullptr, &child);
  EXPECT_FALSE(ReleasePetModuleInstance(&pet));  // before the start-up

  Start();
  EXPECT_FALSE(ReleasePetModuleInstance(static_cast<FakePet*>(nullptr)));
  FakePet ownerless;
  ownerless.actor = &petActor;
  EXPECT_FALSE(ReleasePetModuleInstance(&ownerless));
  // Both pets have an actor, so an empty log shows that the checks come before its removal: a
  // refused release leaves the actor in place.
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace startuptest
