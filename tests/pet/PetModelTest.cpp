// The pet object as a module of the host stand-in, its record, resource rows,
// skills and actor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ModuleHost.h"
#include "PetWorld.h"

namespace pettest {
namespace {

// Narrows the host's log to the pet's assertion lines, so tests can compare the whole list with
// exact text and other log lines don't disturb the result. Tests that want the reports of one step
// alone call TakeLogs first and drop what it returns.
std::vector<std::string> AssertLines(host::CModuleHost& host) {
  std::vector<std::string> lines;
  for (const std::string& line : host.Recorder().TakeLogs())
    if (line.find("Assert File:Pet") != std::string::npos) lines.push_back(line);
  return lines;
}

// ---- The module ------------------------------------------------------------------

TEST(PetLibrary, TheModuleLibraryMakesPetModulesThroughItsGroup) {
  host::CModuleHost host;
  std::string error;
  ASSERT_TRUE(host.LoadLibrary(MENAGERIE2_LIBRARY, &error)) << error;
  ASSERT_NE(host.Library()->Factory("CreatePet"), nullptr);
  // The pet is reached in two steps: the group makes a child for the pet class, then the child
  // hands out the module by key. The IPet interface is taken from that module, and the casts below
  // ask the same module for its update and event interfaces.
  IModuleRegistry* child = host.Group().CreateGroup(host::kPetChildClass);
  ASSERT_NE(child, nullptr);
  IModule* module = child->FindModule(host::kPetModuleKey);
  IPet* pet = ServiceFromModule<IPet>(module);
  ASSERT_NE(pet, nullptr);
  EXPECT_STREQ(module->GetName(), host::kPetModuleKey);  // the registry name stays the module's
  EXPECT_STREQ(pet->GetPetName(), "");                   // no pet item yet
  // -1 is the bag index of a pet that has not been loaded yet. The collectors test below relies on
  // it as the "no pet" index.
  EXPECT_EQ(pet->GetBagIndex(), -1);
  EXPECT_NE(dynamic_cast<IUpdateAble*>(module), nullptr);
  EXPECT_NE(dynamic_cast<IEventListener*>(module), nullptr);
}

TEST_F(PetTest, StartReportsMissingServicesOnceAndGoesOn) {
  world.Host().Recorder().TakeLogs();
  ASSERT_NE(world.CreatePet(), nullptr);
  // Baseline: with the fixture's services in place, creating a pet reports nothing, so the report
  // expected further down comes from the service taken away.
  EXPECT_TRUE(AssertLines(world.Host()).empty());

  // Registering null makes the service missing. This has to come before CreatePet, because the
  // report is expected from the creation itself, ahead of any Load.
  world.Register(kServiceKeyBehaviorStateMgr, nullptr);
  world.PutPet(MakeFixtureRecord(1));
  IPet* pet = world.CreatePet();
  ASSERT_NE(pet, nullptr);
  // Comparing the whole vector proves that there is one report and no second one. The number is
  // part of the compared text, so a pet that reports another number fails here.
  EXPECT_EQ(AssertLines(world.Host()),
            std::vector<std::string>{"StarhavenLog Assert File:Pet Line:128"});
  pet->Load(1);
  EXPECT_EQ(pet->GetAttr(1), 100);               // the rest of the pet works
  EXPECT_STREQ(pet->FormatBehaviourText(), "");  // what needs the missing service answers empty
}

TEST_F(PetTest, MessageMapRowsAnswerZero) {
  IPet* pet = LoadedPet();
  // Four category and code pairs, among them two codes of the same category, must all give the
  // answer 0. The streamed pair names the failing one.
  for (const auto& [category, code] :
       {std::pair{2u, 1u}, std::pair{4700u, 2u}, std::pair{2u, 4u}, std::pair{9u, 9u}}) {
    CKernelEvent event{};
    event.category = category;
    event.code = code;
    EXPECT_EQ(pet->OnEvent(&event), 0) << category << "," << code;
  }
}

TEST_F(PetTest, ReleasedThroughItsGroupLikeThePetBagDoes) {
  IPet* pet = LoadedPet();
  // The count is taken once the pet exists, so it includes the pet's own child group. A release
  // must then lower it by exactly one.
  const std::size_t before = world.Host().Group().Children().size();
  EXPECT_TRUE(world.ReleasePet(pet));
  EXPECT_EQ(world.Host().Group().Children().size(), before - 1);
}

// ---- Record and item -----------------------------------------------------------

TEST_F(PetTest, RecordFieldsComeFromThePetItem) {
  IPet* pet = LoadedPet(2);
  ASSERT_NE(pet->GetPetRecord(), nullptr);
  // Own pets lie in container 10, with the bag index as the last argument. A viewed pet is looked
  // up in container 80 instead, as a later test shows.
  EXPECT_EQ(pet->GetItem(), world.items.manager.GetItem(10, 0, 2));
  // This compares addresses: the state object has to be the status member inside the item, not a
  // copy of it.
  EXPECT_EQ(pet->GetStateObject(), &static_cast<FakeItem*>(pet->GetItem())->status);
  EXPECT_STREQ(pet->GetPetName(), "Biscuit");
  // The fixture adds the bag index to a base GUID, so pet 2 reads 0x112233445566778A. A pet loaded
  // from the wrong index would show another number.
  EXPECT_EQ(pet->GetGUID(), 0x1122334455667788ULL + 2);
  EXPECT_EQ(pet->GetBagIndex(), 2);
  EXPECT_EQ(pet->GetLevel(), 10);
  EXPECT_EQ(pet->GetExp(), 345);
  EXPECT_FALSE(pet->IsBound());
  // The entries must point into the record itself, so that a write through either pointer is seen
  // through the other.
  EXPECT_EQ(pet->GetPrimaryEntries(), pet->GetPetRecord()->data.primary);
  EXPECT_EQ(LoadField<std::int16_t>(pet->GetLevelBlock(), 0), 10);  // level first
  // The level block is packed: a 16-bit level at byte 0 and the 32-bit experience right behind it
  // at byte 2. That offset is not aligned for a 32-bit value, hence LoadField instead of a plain
  // pointer read.
  EXPECT_EQ(LoadField<std::int32_t>(pet->GetLevelBlock(), 2), 345);
  // Changing the record after the load must show at once, which proves that IsBound reads the live
  // record and keeps no value of its own.
  pet->GetPetRecord()->bound = 1;
  EXPECT_TRUE(pet->IsBound());
}

TEST_F(PetTest, WithoutItemTheRecordReadsAsZerosAndTheNameEmpty) {
  IPet* pet = world.CreatePet();
  // No record was put at index 3, so the load finds no item. The getters below still have to
  // answer without one.
  pet->Load(3);
  EXPECT_EQ(pet->GetPetRecord(), nullptr);
  EXPECT_EQ(pet->GetStateObject(), nullptr);
  EXPECT_STREQ(pet->GetPetName(), "");
  EXPECT_EQ(pet->GetGUID(), 0u);
  EXPECT_TRUE(pet->IsBound());  // a pet module whose item is gone counts as bound
  // Without a record the caller still gets a usable block, not null. It has to read as zeros at
  // the next request too: the 55 written here must be gone, or one caller's write would turn up as
  // another caller's attribute.
  PrimaryAttrEntry* entries = pet->GetPrimaryEntries();
  entries[0].base = 55;  // a caller scribbling on the stand-in block
  EXPECT_EQ(Unpacked(pet->GetPrimaryEntries()[0].base), 0);
  EXPECT_EQ(LoadField<std::int16_t>(pet->GetLevelBlock(), 0), 0);
  EXPECT_EQ(pet->CountSealedCells(), 0);
  EXPECT_EQ(pet->GetLife(), 0);
}

TEST_F(PetTest, AFullNameFieldIsEndedWithinItsBytes) {
  PetRecord record = MakeFixtureRecord(0);
  // With the terminator overwritten, the name must end at the field's size. Reading on to the next
  // NUL would take in the bytes behind the field and give more than 22 characters.
  std::memset(record.data.name, 'N', sizeof record.data.name);  // 22 bytes, no NUL
  IPet* pet = LoadedPet(record);
  EXPECT_EQ(std::string(pet->GetPetName()), std::string(22, 'N'));
}

TEST_F(PetTest, SealedCellsAreCountedOverAllSixCells) {
  PetRecord record = MakeFixtureRecord(0);
  // A count of 0 would hide every cell from a loop that trusted it. Cells 1 and 5 are sealed and
  // cell 2 is learned, so the answer is 2; cell 5 is the last one and catches a loop that ends too
  // early.
  record.data.skillGrid.count = 0;  // whatever the grid's count says
  record.data.skillGrid.cells[1].state = kSkillCellSealed;
  record.data.skillGrid.cells[5].state = kSkillCellSealed;
  record.data.skillGrid.cells[2].state = kSkillCellLearned;
  EXPECT_EQ(LoadedPet(record)->CountSealedCells(), 2);
}

// ---- Resource rows ---------------------------------------------------------------

TEST_F(PetTest, KindAndClassRowsFollowThePetItemsType) {
  IPet* pet = LoadedPet();
  ASSERT_NE(pet->GetKindRow(), nullptr);
  EXPECT_EQ(LoadField<std::int32_t>(pet->GetKindRow(), 0), kPetTypeId);
  ASSERT_NE(pet->GetClassRow(), nullptr);
  // The class row is checked at byte 2, the kind row at byte 0, where it holds the pet's type id.
  EXPECT_EQ(LoadField<std::int32_t>(pet->GetClassRow(), 2), 50);
  EXPECT_EQ(pet->GetTemplateID(), kTemplateNumber);
  EXPECT_EQ(pet->GetBasicSkillID(), kBasicSkill);
  EXPECT_EQ(pet->GetBasicSkillIDOrZero(), kBasicSkill);
  EXPECT_FALSE(pet->HasStockBasicSkill());
}

TEST_F(PetTest, WithoutKindRowTheStockSkillAndAnAssertion) {
  PetRecord record = MakeFixtureRecord(0);
  record.typeId = 999;  // a kind the table does not list
  IPet* pet = LoadedPet(record);
  // Loading may log as well, so the log is emptied here and the comparison below sees the two row
  // lookups alone.
  world.Host().Recorder().TakeLogs();
  EXPECT_EQ(pet->GetKindRow(), nullptr);
  EXPECT_EQ(pet->GetClassRow(), nullptr);
  // Both the kind and the class lookup fail, yet one line is expected: the missing kind is
  // reported once over the two calls.
  EXPECT_EQ(AssertLines(world.Host()),
            std::vector<std::string>{"StarhavenLog Assert File:Pet Line:325"});
  // The two getters part ways here. GetBasicSkillID falls back to the stock skill 34100000, while
  // the OrZero form answers 0. HasStockBasicSkill agrees with the fallback and is therefore true.
  EXPECT_EQ(pet->GetBasicSkillID(), 34100000);
  EXPECT_EQ(pet->GetBasicSkillIDOrZero(), 0);
  EXPECT_TRUE(pet->HasStockBasicSkill());
  EXPECT_EQ(pet->GetTemplateID(), 0);
  EXPECT_EQ(pet->GetBandSkillID(), 0);
}

TEST_F(PetTest, StockBasicSkillsAreTheTwoStockIds) {
  struct Case {
    int skill;
    bool stock;
  };
  // 34100001 lies between the two stock ids and must still be refused, so the check has to compare
  // with the two ids and not with a range.
  for (const Case& c : {Case{34100000, true}, Case{34100002, true}, Case{34100001, false},
                        Case{kBasicSkill, false}}) {
    // The kind row holds its basic skill at byte 0x256. The changed row is installed before the
    // pet is loaded, so the pet meets the new skill from the start.
    Put<std::int32_t>(world.KindRow(), 0x256, c.skill);
    world.InstallKindRow();
    IPet* pet = LoadedPet();
    EXPECT_EQ(pet->HasStockBasicSkill(), c.stock) << c.skill;
  }
}

// One level with the band skill it must select, and whether the growth table has a row for it. The
// two are independent: a level without a row still has a band skill.
struct LevelCase {
  int level;
  int bandSkill;
  bool hasLevelRow;
};

class PetLevelTest : public PetTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(PetLevelTest, LevelPicksTheBandSkillAndTheLevelRow) {
  PetRecord record = MakeFixtureRecord(0);
  record.data.level = static_cast<std::int16_t>(GetParam().level);
  IPet* pet = LoadedPet(record);
  EXPECT_EQ(pet->GetBandSkillID(), GetParam().bandSkill);
  const LevelGrowthRow* row = pet->GetLevelRow();
  // Compares presence with the expectation first, so a missing row ends the test here and is not
  // dereferenced. Without a row the experience to the next level is 0.
  ASSERT_EQ(row != nullptr, GetParam().hasLevelRow);
  if (row != nullptr) {
    EXPECT_EQ(Unpacked(row->level), GetParam().level);
    EXPECT_EQ(pet->GetExpToNextLevel(), ExperienceToNext(GetParam().level));
  } else {
    EXPECT_EQ(pet->GetExpToNextLevel(), 0);
  }
}

// The cases sit on both sides of each border: 39 is still low and 40 is mid, 69 is mid and 70 is
// high. Levels 0 and 101 fall just outside the rows for 1 to 100, yet get the low and the high
// skill.
INSTANTIATE_TEST_SUITE_P(
    Levels, PetLevelTest,
    ::testing::Values(LevelCase{0, kBandSkillLow, false}, LevelCase{1, kBandSkillLow, true},
                      LevelCase{39, kBandSkillLow, true}, LevelCase{40, kBandSkillMid, true},
                      LevelCase{69, kBandSkillMid, true}, LevelCase{70, kBandSkillHigh, true},
                      LevelCase{100, kBandSkillHigh, true}, LevelCase{101, kBandSkillHigh, false}));

// ---- Skills ----------------------------------------------------------------------

TEST_F(PetTest, SkillCellsAndBandCellsOfTheBagIndex) {
  IPet* pet = LoadedPet(1);
  // The arguments are container, pet index, cell and skill id. Container 45 holds the pet's skill
  // cells; container 46 holds the band skill in cell 0 and the basic skill in cell 1.
  world.PutSkill(45, 1, 4, 34300007);
  world.PutSkill(45, 0, 4, 34399999);  // another pet's row
  world.PutSkill(46, 1, 0, kBandSkillLow);
  world.PutSkill(46, 1, 1, kBasicSkill);
  EXPECT_EQ(pet->GetSkillID(4), 34300007);
  // An empty cell answers 0, not an error.
  EXPECT_EQ(pet->GetSkillID(3), 0);
  EXPECT_EQ(LoadField<std::int32_t>(pet->GetBandSkillData(), 0), kBandSkillLow);
  EXPECT_EQ(LoadField<std::int32_t>(pet->GetBasicSkillData(), 0), kBasicSkill);
}

// Which skill ids count as upgraded: the level is the last three digits when
// the 100,000s digit is 9, else the last two; upgraded above level 1.
TEST_F(PetTest, UpgradedSkillsByTheLevelInTheirIds) {
  IPet* pet = LoadedPet();
  struct Case {
    int skill;
    bool upgraded;
  };
  // Traced: 34900123 has a 9 as its 100,000s digit, so its level is 123, and 34900100 gives 100
  // the same way. 34100100 has a 1 there, so just its last two digits count, giving level 0, which
  // is not upgraded.
  const Case cases[] = {{34100002, true}, {34100001, false}, {34900001, false},
                        {34900123, true}, {34900100, true},  {34100100, false}};
  int cell = 0;
  int expected = 0;
  for (const Case& c : cases) {
    world.PutSkill(45, 0, cell++, c.skill);
    if (c.upgraded) ++expected;
  }
  IItem* out[6] = {};
  EXPECT_EQ(pet->GetUpgradedSkills(out), expected);
  // The found items are packed to the front in cell order, without gaps for the skills left out.
  // GetSkills below keeps each item at its cell's place instead.
  std::vector<int> found;
  for (int i = 0; i < expected; ++i) found.push_back(out[i]->GetTypeId());
  EXPECT_EQ(found, (std::vector<int>{34100002, 34900123, 34900100}));
}

TEST_F(PetTest, BarSkillsAreTheFirstThreeMarkedCells) {
  IPet* pet = LoadedPet();
  // Four cells are marked but the bar takes three, so cell 5 drops out and out[2] is the skill of
  // cell 4.
  for (const int cell : {1, 3, 4, 5}) world.PutSkill(45, 0, cell, 34500000 + cell, /*barMark=*/1);
  world.PutSkill(45, 0, 0, 34500000);  // not a bar skill
  IItem* out[3] = {};
  ASSERT_EQ(pet->GetBarSkills(out), 3);
  EXPECT_EQ(out[2]->GetTypeId(), 34500004);
  EXPECT_EQ(pet->GetBarSkillID(0), 34500001);
  EXPECT_EQ(pet->GetBarSkillID(2), 34500004);
  EXPECT_EQ(pet->GetBarSkill(3), nullptr);
  EXPECT_EQ(pet->GetBarSkill(-1), nullptr);
}

TEST_F(PetTest, BarSkillBeyondTheFoundOnesIsNull) {
  IPet* pet = LoadedPet();
  // Two marked cells fill bar places 0 and 1. Place 2 is a valid index with nothing found for it,
  // so the item is null and its id 0.
  world.PutSkill(45, 0, 2, 34500002, 1);
  world.PutSkill(45, 0, 5, 34500005, 1);
  EXPECT_NE(pet->GetBarSkill(1), nullptr);
  EXPECT_EQ(pet->GetBarSkill(2), nullptr);
  EXPECT_EQ(pet->GetBarSkillID(2), 0);
}

TEST_F(PetTest, CollectorsKeepTheirOwnKindOfCell) {
  IPet* pet = LoadedPet();
  // Cast mode 3 makes a skill auto-cast. Mode 2 in cell 2 does not, so the two found are those of
  // cells 0 and 3.
  world.PutSkill(45, 0, 0, 34600001, 0, /*castMode=*/3);
  world.PutSkill(45, 0, 2, 34600002, 0, 2);
  world.PutSkill(45, 0, 3, 34600003, 0, 3);
  world.PutSkill(45, 0, 4, 34600004);
  world.PutSkill(45, 0, 5, 34600005);
  IItem* three[3] = {};
  EXPECT_EQ(pet->GetAutoCastSkills(three), 2);
  EXPECT_EQ(three[1]->GetTypeId(), 34600003);
  // The fixture pet is level 10, so this collector takes items whatever their marks. It stops at
  // three: cells 0, 2 and 3 fit, cells 4 and 5 do not.
  EXPECT_EQ(pet->GetLevelledSkills(three), 3);  // any item, at level 2 or more
  EXPECT_EQ(three[2]->GetTypeId(), 34600003);
  IItem* six[6] = {};
  // Here the position means the cell: the empty cell 1 stays null and cell 5 lands in six[5]. The
  // return value counts the items, 5, and is not an end index, so callers have to walk the six
  // places and skip nulls.
  EXPECT_EQ(pet->GetSkills(six), 5);
  EXPECT_EQ(six[1], nullptr);
  EXPECT_EQ(six[5]->GetTypeId(), 34600005);
}

TEST_F(PetTest, LevelledSkillsNeedLevelTwo) {
  PetRecord record = MakeFixtureRecord(0);
  record.data.level = 1;
  IPet* pet = LoadedPet(record);
  world.PutSkill(45, 0, 0, 34600001);
  IItem* out[3] = {};
  EXPECT_EQ(pet->GetLevelledSkills(out), 0);
}

TEST_F(PetTest, CollectorsAnswerZeroWithoutOutOrBeforeTheFirstLoad) {
  // A skill that is marked and auto-cast is put at index -1, the index of a pet before its first
  // load. The zeros below are thus not for want of a skill put there.
  world.PutSkill(45, -1, 0, 34600001, 1, 3);
  IPet* fresh = world.CreatePet();  // bag index -1
  IItem* out[6] = {};
  EXPECT_EQ(fresh->GetBarSkills(out), 0);
  EXPECT_EQ(fresh->GetSkills(out), 0);
  IPet* pet = LoadedPet();
  // This skill would count as a bar, an auto-cast and a levelled skill, so those zeros come from
  // the null array.
  world.PutSkill(45, 0, 0, 34600001, 1, 3);
  EXPECT_EQ(pet->GetBarSkills(nullptr), 0);
  EXPECT_EQ(pet->GetAutoCastSkills(nullptr), 0);
  EXPECT_EQ(pet->GetLevelledSkills(nullptr), 0);
  EXPECT_EQ(pet->GetSkills(nullptr), 0);
  EXPECT_EQ(pet->GetUpgradedSkills(nullptr), 0);
  EXPECT_FALSE(pet->IsBarSkillData(nullptr));
  EXPECT_FALSE(pet->IsAutoCastSkillData(nullptr));
}

TEST_F(PetTest, AViewedPetReadsTheViewedContainers) {
  world.PutPet(MakeFixtureRecord(0), 80);
  world.PutSkill(45, 0, 0, 34700001);
  world.PutSkill(46, 0, 0, 34700002);
  IPet* pet = world.CreatePet();
  // The source is chosen before Refresh, so that the refresh looks for the item in the viewed
  // container 80 and not in the own pets' 10.
  pet->SetSource(kPetSourceViewed);
  pet->Refresh(0);
  EXPECT_EQ(pet->GetSource(), kPetSourceViewed);
  EXPECT_EQ(pet->GetItem(), world.items.manager.GetItem(80, 0, 0));
  EXPECT_EQ(pet->GetSkillID(0), 0);  // the own pets' cells are not the viewed pet's
  EXPECT_EQ(pet->GetBandSkillData(), nullptr);
  // Containers 82 and 83 do for a viewed pet what 45 and 46 do for an own one, with the same
  // cells: the basic skill is again in cell 1.
  world.PutSkill(82, 0, 0, 34800001);
  world.PutSkill(83, 0, 1, 34800002);
  EXPECT_EQ(pet->GetSkillID(0), 34800001);
  EXPECT_EQ(LoadField<std::int32_t>(pet->GetBasicSkillData(), 0), 34800002);
}

// ---- Actor -----------------------------------------------------------------------

TEST_F(PetTest, AttachingAnActorKeepsItsId) {
  IPet* pet = LoadedPet();
  FakeActor& actor = world.AddActor(31);
  pet->AttachActor(&actor);
  EXPECT_EQ(pet->GetActor(), &actor);
  pet->AttachActor(nullptr);
  EXPECT_EQ(pet->GetActor(), nullptr);
  // Given nothing but the number, the pet finds the same actor object again. -1 stands for no
  // actor.
  pet->SetActorID(31);
  EXPECT_EQ(pet->GetActor(), &actor);
  pet->SetActorID(-1);
  EXPECT_EQ(pet->GetActor(), nullptr);
}

TEST_F(PetTest, PlacingTheActorResetsItFacingTheHero) {
  IPet* pet = LoadedPet();
  FakeActor& actor = world.AddActor(31);
  FakeActor& hero = world.AddActor(1, 901);
  world.actors.hero = &hero;
  pet->AttachActor(&actor);
  EXPECT_EQ(pet->PlaceActor(120, 340), 1);
  EXPECT_EQ(actor.position.x, 120);
  EXPECT_EQ(actor.position.y, 340);
  EXPECT_EQ(actor.motion.resets, 1);
  EXPECT_EQ(actor.faced, &hero);
  EXPECT_EQ(actor.placement.attached, std::vector<PlacementContext>{4242});
  // The order counts as well as the calls: the states are configured, then the commands are reset,
  // and the new state is entered last.
  EXPECT_EQ(actor.states.calls,
            (std::vector<std::string>{"configure 1 0 1", "reset commands", "enter 18"}));
}

TEST_F(PetTest, PlacingNeedsActorHeroAndAvatar) {
  // The missing pieces are supplied one after the other. The last refusal has actor and hero in
  // place, so it is down to the avatar.
  IPet* pet = LoadedPet();
  FakeActor& actor = world.AddActor(31);
  EXPECT_EQ(pet->PlaceActor(1, 2), 0);  // no actor attached
  pet->AttachActor(&actor);
  EXPECT_EQ(pet->PlaceActor(1, 2), 0);  // no hero
  world.actors.hero = &world.AddActor(1, 901);
  actor.avatar = nullptr;
  EXPECT_EQ(pet->PlaceActor(1, 2), 0);  // no avatar
  // The refusals must come before the actor's motion is touched; a reset ahead of the checks would
  // show here.
  EXPECT_EQ(actor.motion.resets, 0);
}

TEST_F(PetTest, StateAndTheTwoConstantAnswers) {
  IPet* pet = LoadedPet();
  EXPECT_EQ(pet->GetState(), 0);
  pet->SetState(2);
  EXPECT_EQ(pet->GetState(), 2);
  // The state is 2 at this point, which shows that neither answer follows it: AlwaysZero stays 0,
  // and IsTwo judges its argument and refuses 1.
  EXPECT_EQ(pet->AlwaysZero(), 0);
  EXPECT_TRUE(pet->IsTwo(2));
  EXPECT_FALSE(pet->IsTwo(1));
}

}  // namespace
}  // namespace pettest
