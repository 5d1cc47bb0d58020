// The pet-system start-up: the services it finds, the sixteen resource files,
// the ready flag, with everything present, with each service missing and with
// a file missing; and the level-growth record handed to the attribute engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModuleWide.h"
#include "PetAttrEngine.h"
#include "PetSystemGlobals.h"
#include "StartupDoubles.h"

namespace startuptest {
namespace {

// File 15 leads the list, so file i from 0 to 14 stands at position i + 1: file 7 is entry 8, the
// kx3_pet_skill_grid_decap one. Each double backslash is a single character in the path.
const std::vector<std::string> kFilesInLoadOrder = {
    "ResBin\\vex\\kx3_pet_skill.bin",  // file 15 first
    "ResBin\\vex\\kx3_pet.bin",
    "ResBin\\vex\\kx3_pet_class.bin",
    "ResBin\\vex\\kx3_pet_fruit_times.bin",
    "ResBin\\vex\\kx3_pet_gift_title.bin",
    "ResBin\\vex\\kx3_pet_growth_rate.bin",
    "ResBin\\vex\\kx3_pet_init_skill.bin",
    "ResBin\\vex\\kx3_pet_prof.bin",
    "ResBin\\vex\\kx3_pet_skill_grid_decap.bin",
    "ResBin\\vex\\kx3_pet_skill_grid_reset.bin",
    "ResBin\\vex\\kx3_pet_skill_title.bin",
    "ResBin\\vex\\kx3_pet_star.bin",
    "ResBin\\vex\\kx3_pet_strengthen_times.bin",
    "ResBin\\vex\\kx3_pet_strengthen_times_title.bin",
    "ResBin\\vex\\kx3_pet_upgrade_learn_skill.bin",
    "ResBin\\vex\\kx3_petdesc.bin",
};

// Everything the start-up looks for, present.
class StartupTest : public ::testing::Test {
 protected:
  StartupTest() : group(calls), actorMgr(calls) {
    // The globals and the parameter table outlive a single test, so both are reset first.
    // Otherwise a ready flag or a hero value from an earlier test in the same process could pass
    // for a result of this one.
    ClearPetSystemGlobals();
    petsystem_testing::ResetParamTable();
    kernel.registry = &root;
    root.PutGroup("Menagerie2", &group);
    root.Put("ActorSystem.ActorMgr", &actorMgr);
    root.Put("SkillEngine", &skillEngine);
    root.Put("ActorSystem.ActorGroupMgr", &actorGroups);
    root.Put("RecordLoader", &loader);
    // A negative value shows whether the sign survives on the way into the parameter table.
    hero.heroValue = -5;
    actorMgr.hero = &hero;
  }
  // The globals point at members of this fixture, which are destroyed right after this body, so
  // the pointers are dropped while their targets still exist.
  ~StartupTest() override {
    ClearPetSystemGlobals();
    petsystem_testing::ResetParamTable();
  }

  int Start() { return InitPetSystemGlobals(&startEvent, &kernel); }
  static const PetSystemGlobals& Globals() { return GetPetSystemGlobals(); }

  void ExpectNothingReported() {
    EXPECT_TRUE(kernel.logger.lines.empty());
    EXPECT_TRUE(kernel.hostLog.lines.empty());
  }

  CKernelEvent startEvent{{0, 0}, 2, 1, 0, 0, 0};
  // Declared ahead of group and actorMgr because both bind a reference to it in the constructor,
  // and members are built in the order of declaration.
  CallLog calls;
  FakeKernel kernel;
  FakeRootRegistry root;
  FakeModuleGroup group;
  FakeActorMgr actorMgr;
  // A plain IModule is enough here, since the tests only compare the pointer the start-up stored
  // and ask for no further interface.
  CServiceModule skillEngine;
  FakeActorGroupService actorGroups;
  FakeRecordLoader loader;
  FakeActor hero{1};
};

TEST_F(StartupTest, FindsEverythingLoadsTheFilesAndIsReady) {
  EXPECT_EQ(Start(), 0);

  EXPECT_TRUE(PetSystemReady());
  EXPECT_EQ(Globals().kernel, &kernel);
  EXPECT_EQ(Globals().moduleGroup, &group);
  // The registry holds the IModule part, which lies at another address than the IActorMgr part.
  // The test therefore passes only if the start-up converted the pointer properly; the same goes
  // for the group service and the loader below.
  EXPECT_EQ(Globals().actorMgr, static_cast<IActorMgr*>(&actorMgr));
  EXPECT_EQ(Globals().requiredService, &skillEngine);
  EXPECT_EQ(Globals().actorGroups, static_cast<IActorGroupService*>(&actorGroups));
  EXPECT_EQ(Globals().tableLoader, static_cast<IRecordLoader*>(&loader));

  // The services in the order the start-up asks for them, under these keys.
  EXPECT_EQ(root.lookups,
            (std::vector<std::string>{"group Menagerie2", "ActorSystem.ActorMgr", "SkillEngine",
                                      "ActorSystem.ActorGroupMgr", "RecordLoader"}));
  // Has to come before the loop, whose own GetTable calls add further names to asked.
  EXPECT_EQ(loader.asked, kFilesInLoadOrder);
  for (int index = 0; index < kPetTableFileCount; ++index) {
    const PetTableHandle& handle = Globals().tables[index];
    EXPECT_EQ(handle.index, index);
    EXPECT_NE(handle.table, nullptr);
    // The loader gives one table per name, so equal pointers prove that handle i holds the table
    // of file i, although file 15 was loaded ahead of the others.
    EXPECT_EQ(handle.table, loader.GetTable(PetTableFilePath(index))) << index;
  }

  // The hero's value, sign-extended.
  EXPECT_EQ(ParamTable::Get(kParamHeroValue), -5);
  ExpectNothingReported();
}

// The result is 0 here as well as after a full start, so a caller learns nothing from it. The
// ready flag and the empty look-up lists show that no work was done.
TEST_F(StartupTest, NullTriggerOrKernelDoesNothing) {
  EXPECT_EQ(InitPetSystemGlobals(nullptr, &kernel), 0);
  EXPECT_EQ(InitPetSystemGlobals(&startEvent, nullptr), 0);
  EXPECT_FALSE(PetSystemReady());
  EXPECT_TRUE(root.lookups.empty());
  EXPECT_TRUE(loader.asked.empty());
}

// The hero is not among the things readiness depends on. Without one the parameter is simply not
// written and keeps the 0 it has after the reset.
TEST_F(StartupTest, WithoutHeroStillReadyAndKeyOneKeepsItsDefault) {
  actorMgr.hero = nullptr;
  Start();
  EXPECT_TRUE(PetSystemReady());
  EXPECT_EQ(ParamTable::Get(kParamHeroValue), 0);
}

TEST_F(StartupTest, SecondStartLoadsTheFilesAgainAndReplacesTheHandles) {
  Start();
  // A different loader makes different table objects, so a handle kept from the first start would
  // not match below.
  FakeRecordLoader second;
  root.Put("RecordLoader", &second);
  hero.heroValue = 77;
  Start();
  EXPECT_TRUE(PetSystemReady());
  EXPECT_EQ(Globals().tableLoader, static_cast<IRecordLoader*>(&second));
  EXPECT_EQ(second.asked, kFilesInLoadOrder);
  EXPECT_EQ(Globals().tables[15].table, second.GetTable(PetTableFilePath(15)));
  EXPECT_EQ(ParamTable::Get(kParamHeroValue), 77);
}

TEST_F(StartupTest, PathsOfTheSixteenFiles) {
  for (int index = 0; index < 15; ++index)
    EXPECT_EQ(PetTableFilePath(index), kFilesInLoadOrder[index + 1]) << index;
  EXPECT_EQ(PetTableFilePath(15), kFilesInLoadOrder[0]);
  // The count includes the two backslashes once each: 6 + 1 + 3 + 1 for the folders and 17 for the
  // file name.
  EXPECT_EQ(std::string(PetTableFilePath(15)).size(), 28u);
  // Valid indexes run from 0 to 15, and the nearest values on either side give null.
  EXPECT_EQ(PetTableFilePath(-1), nullptr);
  EXPECT_EQ(PetTableFilePath(16), nullptr);
}

// ---------------------------------------------------------------------------
// One thing missing at a time.

enum class Missing {
  kRegistry,
  kModuleGroup,
  kActorMgr,
  // For the kinds named like this one the look-up succeeds but the module found lacks the wanted
  // interface, which must count as missing too.
  kActorMgrOfAnotherKind,
  kRequiredService,
  kActorGroups,
  kActorGroupsOfAnotherKind,
  kTableLoader,
  kTableLoaderOfAnotherKind,
};

class StartupMissingTest : public StartupTest, public ::testing::WithParamInterface<Missing> {
 protected:
  // Changes exactly one thing in the complete set-up of StartupTest and must run before Start,
  // which does the look-ups.
  void TakeAway(Missing what) {
    switch (what) {
      case Missing::kRegistry:
        // Only the kernel loses the registry. The root keeps its contents, so its empty look-up
        // list later proves that it was not reached.
        kernel.registry = nullptr;
        break;
      case Missing::kModuleGroup:
        root.groups.clear();
        break;
      case Missing::kActorMgr:
        root.services.erase("ActorSystem.ActorMgr");
        break;
      case Missing::kActorMgrOfAnotherKind:
        root.Put("ActorSystem.ActorMgr", &notAService);
        break;
      case Missing::kRequiredService:
        root.services.erase("SkillEngine");
        break;
      case Missing::kActorGroups:
        root.services.erase("ActorSystem.ActorGroupMgr");
        break;
      case Missing::kActorGroupsOfAnotherKind:
        root.Put("ActorSystem.ActorGroupMgr", &notAService);
        break;
      case Missing::kTableLoader:
        root.services.erase("RecordLoader");
        break;
      case Missing::kTableLoaderOfAnotherKind:
        root.Put("RecordLoader", &notAService);
        break;
    }
  }
  // An IModule with no service interface behind it: a look-up returns it, but a cast to the actor
  // manager, the group service or the loader must fail.
  CServiceModule notAService;
};

TEST_P(StartupMissingTest, NotReadyNothingReportedAndTheRestStillDone) {
  const Missing what = GetParam();
  TakeAway(what);
  // Differs from the default of 0, so a hero read in spite of the missing service would show
  // below.
  hero.heroValue = 123;

  EXPECT_EQ(Start(), 0);

  EXPECT_FALSE(PetSystemReady());
  EXPECT_EQ(ParamTable::Get(kParamHeroValue), 0);  // the hero is not read
  ExpectNothingReported();

  // The pickers and the pet modules wait for the ready flag.
  EXPECT_EQ(FindRecentTargetActor(), nullptr);
  EXPECT_EQ(PickGroupMemberActor(), nullptr);
  EXPECT_EQ(CreatePetModuleInstance<FakePet>(), nullptr);
  // The module group logs a CreateGroup request even when it refuses it, so an empty log means
  // that no pet module was attempted at all.
  EXPECT_TRUE(calls.empty());

  // Without a registry the loader still exists in the fixture but cannot be found, so that case
  // belongs with the ones that lack a loader.
  const bool loaderThere = what != Missing::kRegistry && what != Missing::kTableLoader &&
                           what != Missing::kTableLoaderOfAnotherKind;
  if (loaderThere) {
    // Only the work that needs the missing service is skipped.
    EXPECT_EQ(loader.asked, kFilesInLoadOrder);
    for (const PetTableHandle& handle : Globals().tables) EXPECT_NE(handle.table, nullptr);
  } else {
    EXPECT_TRUE(loader.asked.empty());
    for (const PetTableHandle& handle : Globals().tables) EXPECT_EQ(handle.table, nullptr);
  }
  if (what == Missing::kRegistry) {
    EXPECT_TRUE(root.lookups.empty());
  }
}

// Supplies the last part of the test's name. GoogleTest wants these unique within the suite and
// made of letters, digits and underscores only.
std::string MissingName(const ::testing::TestParamInfo<Missing>& info) {
  switch (info.param) {
    case Missing::kRegistry:
      return "Registry";
    case Missing::kModuleGroup:
      return "ModuleGroup";
    case Missing::kActorMgr:
      return "ActorMgr";
    case Missing::kActorMgrOfAnotherKind:
      return "ActorMgrOfAnotherKind";
    case Missing::kRequiredService:
      return "RequiredService";
    case Missing::kActorGroups:
      return "ActorGroups";
    case Missing::kActorGroupsOfAnotherKind:
      return "ActorGroupsOfAnotherKind";
    case Missing::kTableLoader:
      return "TableLoader";
    case Missing::kTableLoaderOfAnotherKind:
      return "TableLoaderOfAnotherKind";
  }
  return "Unknown";
}

// Lists all the values of Missing. A new one is tested only if it is added here, and it also needs
// a case in TakeAway and in MissingName.
INSTANTIATE_TEST_SUITE_P(EachService, StartupMissingTest,
                         ::testing::Values(Missing::kRegistry, Missing::kModuleGroup,
                                           Missing::kActorMgr, Missing::kActorMgrOfAnotherKind,
                                           Missing::kRequiredService, Missing::kActorGroups,
                                           Missing::kActorGroupsOfAnotherKind,
                                           Missing::kTableLoader,
                                           Missing::kTableLoaderOfAnotherKind),
                         MissingName);

class StartupMissingFileTest : public StartupTest, public ::testing::WithParamInterface<int> {};

TEST_P(StartupMissingFileTest, NotReadyAndTheOtherHandlesKept) {
  const int missingIndex = GetParam();
  // The loader then answers null for this one name and goes on making tables for the others.
  loader.missing[PetTableFilePath(missingIndex)] = 1;

  Start();

  EXPECT_FALSE(PetSystemReady());
  EXPECT_EQ(loader.asked, kFilesInLoadOrder);  // every file is still asked for
  for (int index = 0; index < kPetTableFileCount; ++index) {
    if (index == missingIndex) {
      EXPECT_EQ(Globals().tables[index].table, nullptr);
    } else {
      EXPECT_NE(Globals().tables[index].table, nullptr) << index;
    }
  }
  ExpectNothingReported();
}

// Covers both ends and the middle of files 0 to 14, and file 15, which is asked for first: its
// failure must not keep the rest from loading.
INSTANTIATE_TEST_SUITE_P(SomeFiles, StartupMissingFileTest, ::testing::Values(0, 7, 14, 15),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "File" + std::to_string(info.param);
                         });

TEST_F(StartupTest, ALaterCompleteStartMakesItReady) {
  root.services.erase("SkillEngine");
  Start();
  // Stops the test if the first start was ready already, since the last check would then say
  // nothing about recovery.
  ASSERT_FALSE(PetSystemReady());
  root.Put("SkillEngine", &skillEngine);
  Start();
  EXPECT_TRUE(PetSystemReady());
}

// A start whose look-ups fail after a complete one (as for a host that made
// the modules again): nothing the first start found is left, not even the
// ready flag, so no pet module is made through it.
TEST_F(StartupTest, AFailedStartLeavesNothingOfAnEarlierOne) {
  Start();
  ASSERT_TRUE(PetSystemReady());
  FakeKernel laterKernel;
  FakeRootRegistry laterRoot;
  laterKernel.registry = &laterRoot;
  // The later registry offers the actor manager alone, so the module group, the required service,
  // the group service and the loader all have to end up null instead of keeping their earlier
  // values.
  laterRoot.Put("ActorSystem.ActorMgr", &actorMgr);

  EXPECT_EQ(InitPetSystemGlobals(&startEvent, &laterKernel), 0);

  EXPECT_FALSE(PetSystemReady());
  // The new kernel is stored even though the start fails.
  EXPECT_EQ(Globals().kernel, &laterKernel);
  EXPECT_EQ(Globals().moduleGroup, nullptr);
  EXPECT_EQ(Globals().requiredService, nullptr);
  EXPECT_EQ(Globals().actorGroups, nullptr);
  EXPECT_EQ(Globals().tableLoader, nullptr);
  for (const PetTableHandle& handle : Globals().tables) EXPECT_EQ(handle.table, nullptr);
  EXPECT_EQ(CreatePetModuleInstance<FakePet>(), nullptr);
  // The first start's group shares this log, so it would show any attempt to create a child
  // through the old pointer.
  EXPECT_TRUE(calls.empty());

  ClearPetSystemGlobals();
  EXPECT_EQ(Globals().kernel, nullptr);
  EXPECT_EQ(Globals().actorMgr, nullptr);
}

// ---------------------------------------------------------------------------
// The level-growth record.

class LevelGrowthTest : public ::testing::Test {
 protected:
  LevelGrowthTest() {
    std::vector<std::uint8_t> record(sizeof(LevelGrowthRecord), 0);
    // Level rows are 62 bytes apart and start at byte 1: level 1 is stored at offset 1, level 2 at
    // 63 and level 37 at 1 + 36 * 62 = 2233. All other bytes stay zero.
    for (int level = 1; level <= LevelGrowthRecord::kLevelCount; ++level)
      StoreField<std::int16_t>(record.data(), 1 + (level - 1) * 62,
                               static_cast<std::int16_t>(level));
    growthTable.rows.push_back(record);
    loader.served[TEXT(AttrTableLevelGrowth)] = &growthTable;
  }
  // Loading null takes the record away from the engine again, because the test without a loader
  // expects to find no row at all.
  ~LevelGrowthTest() override { LoadAttrGrowthTable(nullptr); }

  FakeRootRegistry root;
  FakeRecordLoader loader;
  FakeResTable growthTable;
};

TEST_F(LevelGrowthTest, RecordLoaderHandsTheRecordToTheEngine) {
  root.Put("RecordLoader", &loader);
  EXPECT_EQ(LoadPetLevelGrowthRecord(&root), 0);
  const LevelGrowthRow* row = FindLevelGrowthRow(37);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(+row->level, 37);  // a packed field, compared as a value
}

// Goes through three failures in turn: no registry, a registry without a loader, and a loader
// without the table. Each gives -1, and no row can be found afterwards.
TEST_F(LevelGrowthTest, WithoutLoaderOrRecordNothingIsLoaded) {
  EXPECT_EQ(LoadPetLevelGrowthRecord(nullptr), -1);
  EXPECT_EQ(LoadPetLevelGrowthRecord(&root), -1);  // no record loader
  EXPECT_EQ(FindLevelGrowthRow(1), nullptr);

  root.Put("RecordLoader", &loader);
  loader.served.clear();
  // Clearing served is not enough, since GetTable would then make an empty table of its own. The
  // entry in missing is what makes it return null.
  loader.missing[TEXT(AttrTableLevelGrowth)] = 1;
  EXPECT_EQ(LoadPetLevelGrowthRecord(&root), -1);
  EXPECT_EQ(FindLevelGrowthRow(1), nullptr);
}

}  // namespace
}  // namespace startuptest
