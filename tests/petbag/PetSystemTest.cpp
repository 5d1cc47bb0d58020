// The pet-system module inside the host stand-in: the selected and summoned
// pets from the bag's and the protocol's events, the enter-world road with UI
// event 174, the host notices, the usable pet-bar cells, the aptitude caps, a
// record's attribute values, a start without a required service and the stop.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ActorServices.h"
#include "PetBagHost.h"
#include "ResourceServices.h"

namespace bagtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- Enter world, summoned and selected pets ----------------------------------------

// A pet entering the world becomes the summoned and the selected pet. The
// selection moves through the bag like every selection, so the windows that
// follow the bag's selection show the pet their commands now act on; a pet
// that is selected already is not selected again.
struct EnterWorldCase {
  const char* name;
  int selectedBefore;
  std::vector<std::string> log;
};

void PrintTo(const EnterWorldCase& c, std::ostream* out) { *out << c.name; }

class EnterWorld : public ThreePetsTest, public ::testing::WithParamInterface<EnterWorldCase> {};

TEST_P(EnterWorld, SummonsAndSelectsThePet) {
  m_bag->SelectPetByIndex(GetParam().selectedBefore);
  TakeLog();

  Body body = EnterWorldMessage(1, 5001);
  Receive(kPetMsgEnterWorld, body);

  // The pet system hears the message first (it starts first), so the
  // summoned-pet module finds the pet summoned when it makes its actor, and
  // sends the new pet's Defensive mode. The state tab tells the pet windows
  // before the AI bar is shown.
  EXPECT_EQ(TakeLog(), GetParam().log);
  EXPECT_EQ(m_spy.Last(), Pet(1));
  EXPECT_EQ(m_system->GetSummonedPet(), Pet(1));
  EXPECT_EQ(m_system->GetSummonedIndex(), 1);
  EXPECT_EQ(m_system->GetSelectedPet(), Pet(1));
  EXPECT_EQ(m_system->GetSelectedIndex(), 1);
  EXPECT_EQ(m_system->GetSummonedPetActor(), Pet(1)->GetActor());
  EXPECT_EQ(m_system->GetCurrentPetActor(), m_system->GetSummonedPetActor());
}

INSTANTIATE_TEST_SUITE_P(
    Selections, EnterWorld,
    ::testing::Values(EnterWorldCase{"AnotherPetSelected",
                                     2,
                                     {"uievent 76", "uievent 174 1", "select 1", "uievent 76",
                                      "uievent 143 summoned", "send 8 1a01", "uievent 76"}},
                      EnterWorldCase{"ThePetSelected",
                                     1,
                                     {"uievent 76", "uievent 174 1", "uievent 143 summoned",
                                      "send 8 1a01", "uievent 76"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The summoned pet's bar (container 52) is filled from the summoned-pet
// module's pet as it enters the world, and again when its grid changes.
TEST_F(ThreePetsTest, TheSummonedPetsBarHoldsItsBarSkills) {
  Body body = EnterWorldMessage(0, 5001);
  Receive(kPetMsgEnterWorld, body);
  EXPECT_EQ(Types(kSummonedBar, 0), (std::vector<int>{static_cast<int>(kSkillBite), 0, 0}));

  List({{70000001, 0, kWolfCub, 1, "Wolfy", 12, {kSkillRend, kSkillBite}}});
  EXPECT_EQ(Types(kSummonedBar, 0),
            (std::vector<int>{static_cast<int>(kSkillRend), static_cast<int>(kSkillBite), 0}));
}

// An enter-world for a bag index whose pet the bag does not hold, or one
// without a body, says nothing about the pet that is summoned: both indices,
// the summoned pet's actor and its bar stay; only the summoned-pet module's
// two UI events are seen.
class EnterWorldWithoutPet : public ThreePetsTest, public ::testing::WithParamInterface<int> {};

TEST_P(EnterWorldWithoutPet, ChangesNothing) {
  Body summon = EnterWorldMessage(0, 5001);
  Receive(kPetMsgEnterWorld, summon);
  ASSERT_EQ(m_system->GetSummonedIndex(), 0);
  ASSERT_NE(Pet(0)->GetActor(), nullptr);
  TakeLog();
  TakeItemLines();

  if (GetParam() == -1) {
    m_host.Dispatch(2700, kPetMsgEnterWorld, 0, 0, 0);  // no body
  } else {
    Body body = EnterWorldMessage(GetParam(), 5002);
    Receive(kPetMsgEnterWorld, body);
  }

  EXPECT_THAT(TakeLog(), ElementsAre("uievent 143 summoned", "uievent 76"));
  EXPECT_THAT(TakeItemLines(), IsEmpty());
  EXPECT_EQ(m_system->GetSummonedPet(), Pet(0));
  EXPECT_EQ(m_system->GetSelectedPet(), Pet(0));
  EXPECT_EQ(m_system->GetSummonedPetActor(), m_host.World().Actors().FindActor(5001));
  EXPECT_EQ(Types(kSummonedBar, 0), (std::vector<int>{static_cast<int>(kSkillBite), 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Indices, EnterWorldWithoutPet, ::testing::Values(3, 4, 9, -1));

TEST_F(ThreePetsTest, TheSelectedIndexFollowsTheBagsSelection) {
  m_bag->SelectPetByIndex(0);
  EXPECT_EQ(m_system->GetSelectedIndex(), 0);
  EXPECT_EQ(m_system->GetPet(0), Pet(0));
  EXPECT_EQ(m_system->GetPet(3), nullptr);

  // A pet that left the bag reads as null while the index still names it.
  List({{70000001, 0, kWolfCub, 0, "", 1, {}}});
  EXPECT_EQ(m_system->GetSelectedIndex(), 1);  // the first remaining pet
  m_bag->SelectPetByIndex(2);
  List({{70000003, 2, kStoneTurtle, 0, "", 1, {}}});
  EXPECT_EQ(m_system->GetSelectedPet(), Pet(1));
}

// ---- Host notices ---------------------------------------------------------------

struct NoticeCase {
  EventParam p2;
  std::vector<std::string> log;
};

class HostNotice : public PetBagHostTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(HostNotice, Reminder21504OnlyForItsNumber) {
  m_host.Dispatch(2600, 1135, 0, GetParam().p2, 0);
  EXPECT_EQ(TakeLog(), GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(Notices, HostNotice,
                         ::testing::Values(NoticeCase{21504, {"remind 21504"}},
                                           NoticeCase{21505, {}}, NoticeCase{0, {}},
                                           NoticeCase{-21504, {}}));

TEST_F(ThreePetsTest, TheTemporaryRecallDoesNothingWithoutASummonedPet) {
  for (EventParam p1 : {1, 1, 0, 0}) m_host.Dispatch(2600, 1207, p1, 0, 0);
  EXPECT_THAT(TakeLog(), IsEmpty());
  EXPECT_THAT(m_host.Recorder().TakeSent(), IsEmpty());
}

// ---- Usable pet-bar cells ----------------------------------------------------------

// The world's actor manager with the hero replaced: the data set's hero, an
// actor without player data, or none.
class CHeroStandIn final : public IActorMgr, public host::CHostModule {
 public:
  CHeroStandIn(IActorMgr& world, IActor* hero) : m_world(world), m_hero(hero) {}
  IActor* GetHero() override { return m_hero; }
  IActor* FindActor(int id) override { return m_world.FindActor(id); }
  int AddActor(IActor* actor) override { return m_world.AddActor(actor); }
  int RemoveActor(int id, int release) override { return m_world.RemoveActor(id, release); }
  int ChangeActorID(IActor* actor, int id) override { return m_world.ChangeActorID(actor, id); }
  int SelectTarget(IActor* actor, int reserved, int flag) override {
    return m_world.SelectTarget(actor, reserved, flag);
  }
  void SetSelectedTargetID(int id) override { m_world.SetSelectedTargetID(id); }
  int GetSelectedTargetID() override { return m_world.GetSelectedTargetID(); }
  int GetRelation(IActor* actor) override { return m_world.GetRelation(actor); }
  IActor* ProbeActor(float angle, int distance, int reserved) override {
    return m_world.ProbeActor(angle, distance, reserved);
  }
  PlacementContext GetPlacementContext() override { return m_world.GetPlacementContext(); }
  void SetActorAttribute(IActor* actor, int id, int value) override {
    m_world.SetActorAttribute(actor, id, value);
  }

 private:
  IActorMgr& m_world;
  IActor* m_hero;
};

enum class HeroKind { DataSetHero, ActorWithoutPlayerData, None };

struct BarCellsCase {
  HeroKind hero;
  int cells;
};

class UsableBarCells : public PetBagHostTest, public ::testing::WithParamInterface<BarCellsCase> {
 protected:
  void BeforeStart() override {
    IActorMgr& world = m_host.World().Actors();
    IActor* hero = nullptr;
    if (GetParam().hero == HeroKind::DataSetHero) hero = world.GetHero();
    if (GetParam().hero == HeroKind::ActorWithoutPlayerData) hero = world.FindActor(2001);
    m_standIn = std::make_unique<CHeroStandIn>(world, hero);
    m_host.Registry().RegisterService(kServiceKeyActorMgr, m_standIn.get());
  }
  std::unique_ptr<CHeroStandIn> m_standIn;
};

TEST_P(UsableBarCells, ComeFromTheHerosPlayerData) {
  EXPECT_EQ(m_system->GetUsableBagSlots(), GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(Heroes, UsableBarCells,
                         ::testing::Values(BarCellsCase{HeroKind::DataSetHero, 3},
                                           BarCellsCase{HeroKind::ActorWithoutPlayerData, 0},
                                           BarCellsCase{HeroKind::None, 0}));

// ---- Aptitude caps ---------------------------------------------------------------

std::string KindRowOf(host::CModuleHost& host, int typeId) {
  const std::string* row = host.World().Tables().ByNumber(45)->FindRow(typeId);
  return row != nullptr ? *row : std::string();
}

template <class T>
void Poke(std::string& row, std::size_t offset, T value) {
  std::memcpy(row.data() + offset, &value, sizeof value);
}

TEST_F(PetBagHostTest, AptitudeCapsScaleTheSpeciesFactorsByGrowthAndTheLargestStar) {
  const std::string wolf = KindRowOf(m_host, kWolfCub);  // class 1 (growth 1000), stars up to 1800
  ASSERT_FALSE(wolf.empty());
  int caps[4] = {};
  EXPECT_EQ(m_system->ComputeAptitudeCaps(caps, wolf.data()), 1);
  // life 110, spirit 90, strength 120, wisdom 80: factor x 1000 x 1800 / 10000
  EXPECT_THAT(caps, ElementsAre(19800, 16200, 21600, 14400));
}

TEST_F(PetBagHostTest, AptitudeCapsUseTheScaleFloorWhenEveryStarIsBelowIt) {
  host::world::CResTable* stars = m_host.World().Tables().ByNumber(42);
  stars->DropRow(2);
  stars->DropRow(3);  // only the star of scale 1000 is left
  std::string classRow(6, '\0');
  Poke<std::int16_t>(classRow, 0, 9);
  Poke<std::int32_t>(classRow, 2, 50);
  m_host.World().Tables().ByNumber(41)->SetRow(9, classRow);
  std::string kind = KindRowOf(m_host, kWolfCub);
  Poke<std::int16_t>(kind, 0x234, 9);    // class 9, growth 50
  Poke<std::int16_t>(kind, 0x23e, 100);  // life force

  int caps[4] = {};
  EXPECT_EQ(m_system->ComputeAptitudeCaps(caps, kind.data()), 1);
  EXPECT_EQ(caps[0], 600);  // 100 x 50 x 1200 / 10000
}

TEST_F(PetBagHostTest, AptitudeCapsWithoutKindRowOrClassLeaveTheOutputAlone) {
  int caps[4] = {7, 7, 7, 7};
  EXPECT_EQ(m_system->ComputeAptitudeCaps(caps, nullptr), 0);
  std::string kind = KindRowOf(m_host, kWolfCub);
  Poke<std::int16_t>(kind, 0x234, 77);  // no such class
  EXPECT_EQ(m_system->ComputeAptitudeCaps(caps, kind.data()), 0);
  EXPECT_THAT(caps, ElementsAre(7, 7, 7, 7));
}

// ---- A record's attribute values -------------------------------------------------

TEST_F(PetBagHostTest, ARecordsAttributesAreListedFromItsUnpackedForm) {
  const PetRecord record = MakeRecord({70000001, 0, kWolfCub, 1, "Wolfy", 12, {}});
  AttrValueList list{};
  list.count = 99;

  EXPECT_EQ(m_system->GetPetRecordAttrs(&list, &record), &list);
  ASSERT_EQ(AttrValueCount(list), 38);
  EXPECT_EQ(list.entries[37].id, kAttrLevel);
  EXPECT_EQ(list.entries[37].value, 12);

  EXPECT_EQ(m_system->GetPetRecordAttrs(&list, nullptr), &list);
  EXPECT_EQ(AttrValueCount(list), 0);
}

// ---- Start without a required service, and stop -----------------------------------

class WithoutSkillService : public PetBagHostTest {
 protected:
  void BeforeStart() override { m_host.Registry().RegisterService(kServiceKeySkillLogic, nullptr); }
};

TEST_F(WithoutSkillService, TheStartUpDoesNotRunSoNoPetModuleIsMade) {
  List({{70000001, 0, kWolfCub, 1, "Wolfy", 12, {kSkillBite}}});

  // The pet item is in place and the windows refresh, but no module is made
  // and nothing is selected.
  EXPECT_THAT(TakeLog(), ElementsAre("uievent 76"));
  EXPECT_EQ(Types(kBag[0], 0)[0], kWolfCub);
  EXPECT_EQ(Types(kSkillCells[0], 0)[0], static_cast<int>(kSkillBite));
  EXPECT_EQ(Pet(0), nullptr);
  EXPECT_THAT(Children(), IsEmpty());
  EXPECT_EQ(m_system->GetSelectedPet(), nullptr);
}

TEST_F(ThreePetsTest, AfterStopTheModuleNoLongerFollowsTheSelection) {
  m_host.Stop();
  TakeLog();

  List({{70000001, 0, kWolfCub, 1, "Wolfy", 12, {}}});

  EXPECT_THAT(TakeLog(), ElementsAre("made", "select 0", "uievent 76"));
  ASSERT_NE(Pet(0), nullptr);
  EXPECT_EQ(m_system->GetSelectedPet(), nullptr);  // still the index of before
  // The enter-world listener stays.
  Body body = EnterWorldMessage(0, 5001);
  Receive(kPetMsgEnterWorld, body);
  // It still moves the selection to the summoned pet, which it knows as the
  // index of before.
  EXPECT_THAT(TakeLog(), ElementsAre("uievent 76", "uievent 174 1", "select 0",
                                     "uievent 143 summoned", "uievent 76"));
  EXPECT_EQ(m_system->GetSummonedPet(), Pet(0));
}

// ---- The modules' second life, the library still loaded -------------------------------

// The host stops and releases every module, then makes and starts them again
// without unloading the library. The second time the skill service is
// missing, so the pet system's start-up does not run: nothing that the first
// start found may still make pet modules.
class SecondLifeWithoutSkillService : public ThreePetsTest {
 protected:
  void BeforeStart() override {
    if (m_secondLife) m_host.Registry().RegisterService(kServiceKeySkillLogic, nullptr);
  }
  bool m_secondLife = false;
};

TEST_F(SecondLifeWithoutSkillService, FindsNothingOfTheFirstStart) {
  m_host.Stop();
  m_host.ReleaseAll();
  ASSERT_THAT(Children(), IsEmpty());
  m_secondLife = true;
  CreateAndStart();
  ASSERT_FALSE(HasFatalFailure());

  List({{70000001, 0, kWolfCub, 1, "Wolfy", 12, {kSkillBite}}});

  EXPECT_THAT(TakeLog(), ElementsAre("uievent 76"));
  EXPECT_EQ(Pet(0), nullptr);
  EXPECT_THAT(Children(), IsEmpty());
  EXPECT_EQ(m_system->GetSelectedPet(), nullptr);
}

// Two hosts in turn in one process, on one loaded library (held here, so
// that the first host's end does not unload it).
class HostsInTurn : public ::testing::Test {
 protected:
  void SetUp() override {
    m_library = dlopen(MENAGERIE2_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_library, nullptr) << dlerror();
  }
  void TearDown() override {
    if (m_library != nullptr) dlclose(m_library);
  }

  // A host that makes and starts the modules (without the skill service when
  // asked), lists one pet and reports whether a pet module was made for it
  // in its own group.
  static bool ListedPetGetsAModule(bool withSkillService) {
    host::CModuleHost host;
    std::string error;
    if (!host.World().Loaded() || !host.LoadLibrary(MENAGERIE2_LIBRARY, &error)) {
      ADD_FAILURE() << error << host.World().LoadError();
      return false;
    }
    host.CreateLibraryModules();
    const ModuleFactory createPet = host.Library()->Factory(host::kPetFactory);
    host.Group().RegisterChildClass(host::kPetChildClass, {{host::kPetModuleKey, createPet}});
    if (!withSkillService) host.Registry().RegisterService(kServiceKeySkillLogic, nullptr);
    host.Start();
    Body body = PetListMessage({{70000001, 0, kWolfCub, 1, "Wolfy", 12, {kSkillBite}}});
    host.Dispatch(2700, kPetMsgReply, 0, reinterpret_cast<EventParam>(body.data()),
                  static_cast<EventParam>(body.size()));
    auto* bag =
        ServiceFromModule<IPetPackLogic>(host.Registry().FindModule("Menagerie2.PetPackLogic"));
    IPet* pet = bag != nullptr ? bag->GetPet(0, kPetKindOwn) : nullptr;
    const bool inThisGroup = pet != nullptr && host.Group().Children().size() == 1;
    return inThisGroup;
  }

  void* m_library = nullptr;
};

TEST_F(HostsInTurn, EachStartsFromNothingOfTheOneBefore) {
  EXPECT_TRUE(ListedPetGetsAModule(true));
  // The pet system of this host does not start up: the first host's group,
  // gone with it, must not be used to make the pet's module.
  EXPECT_FALSE(ListedPetGetsAModule(false));
  EXPECT_TRUE(ListedPetGetsAModule(true));
}

}  // namespace
}  // namespace bagtest
