// The host drives a module library loaded with dlopen: modules made through
// the exported factories, named, given IDs, subscribed, started and
// stopped, told about network messages, updated and released.
#include <gmock/gmock.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "HostTestSupport.h"
#include "LibraryModules.h"
#include "Platform.h"

namespace hosttest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using FixtureModules = FixtureHostTest;

// IDs follow the order of creation and start at 1: the pet-system module gets 1, the summoned pet
// 2 and the publisher 3. The size is asserted first because the loop indexes m_created.
TEST_F(FixtureModules, CreatesTheExportedModulesInTheFixedOrderWithNamesAndIds) {
  ASSERT_EQ(m_created.size(), 3u);
  const char* const keys[] = {kSystemKey, kActivedPetKey, kPublisherKey};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(keys[i]);
    EXPECT_STREQ(m_created[i]->GetName(), keys[i]);
    EXPECT_EQ(m_created[i]->GetID(), i + 1);
    EXPECT_EQ(m_created[i]->GetOwner(), &m_host.Group());
    EXPECT_EQ(Module(keys[i]), m_created[i]);
  }
  // Factories the fixture lacks are skipped, and CreatePet is the group's.
  EXPECT_EQ(Module("Menagerie2.SelectedPet"), nullptr);
  EXPECT_EQ(Module(host::kPetModuleKey), nullptr);
  EXPECT_EQ(FixtureLiveObjects(Library()), 3);
}

// The casts go sideways between interfaces of one object, which works only if host and library
// agree on the type information of these interfaces. Casting the listener back must give the same
// module.
TEST_F(FixtureModules, HostReachesListenerAndUpdateAbleAcrossTheLibraryBoundary) {
  for (IModule* module : m_created) {
    SCOPED_TRACE(module->GetName());
    auto* listener = dynamic_cast<IEventListener*>(module);
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(dynamic_cast<IModule*>(listener), module);
    const bool updates = std::string(module->GetName()) == kActivedPetKey;
    EXPECT_EQ(dynamic_cast<IUpdateAble*>(module) != nullptr, updates);
  }
}

// Three handlers for 3000/1 make three registrations, duplicates included. The 3100/0 row is the
// wildcard that hears each code of category 3100.
TEST_F(FixtureModules, SubscribesEveryRowInTableOrderBaseMapIncluded) {
  using Row = std::tuple<std::uint32_t, std::uint32_t, int>;
  std::vector<Row> rows;
  for (const auto& r : m_host.Dispatcher().Registrations()) {
    rows.emplace_back(r.category, r.code, r.moduleId);
    // The dispatcher holds IEventListener pointers, so the module found by ID is cast to that
    // interface before the addresses are compared.
    EXPECT_EQ(r.listener, dynamic_cast<IEventListener*>(m_host.Group().ModuleById(r.moduleId)));
  }
  const int system = Id(kSystemKey), pet = Id(kActivedPetKey), publisher = Id(kPublisherKey);
  EXPECT_THAT(rows, ElementsAre(Row{2, 1, system}, Row{2, 4, system}, Row{2600, 1301, system},
                                Row{3000, 1, system}, Row{3000, 1, system}, Row{3000, 1, system},
                                Row{3100, 0, system}, Row{3200, 1, system},
                                Row{3600, 1, system},  // the base map
                                Row{2, 1, pet}, Row{2, 4, pet}, Row{2700, 8, publisher}));
}

// The publisher is started as well but reports nothing. Said() hands over the lines since its last
// call, which is why the start lines do not show up again after Stop.
TEST_F(FixtureModules, StartAndStopReachTheModulesInCreationOrder) {
  m_host.Start();
  EXPECT_THAT(Said(), ElementsAre("PetSystemLogic: start (listening to the publisher)",
                                  "ActivedPet: start"));
  m_host.Stop();
  EXPECT_THAT(Said(), ElementsAre("PetSystemLogic: stop", "ActivedPet: stop after 0 ms"));
}

// One event handed to the pet-system module's OnEvent, and what its map did.
struct MapCase {
  const char* name;
  std::uint32_t category;
  std::uint32_t code;
  int result;
  std::vector<std::string> lines;
};

class MessageMapRules : public FixtureHostTest, public ::testing::WithParamInterface<MapCase> {};

// OnEvent is called directly, past the dispatcher, so the result is the map's own answer and not a
// count of listeners. For 3000/1 the first row answers 0 and the walk goes on; the second answers
// 1, which ends it before the third and becomes the result.
TEST_P(MessageMapRules, OnEventWalksTheClassRowsInOrderUpToAStop) {
  const MapCase& c = GetParam();
  auto* listener = dynamic_cast<IEventListener*>(Module(kSystemKey));
  ASSERT_NE(listener, nullptr);
  CKernelEvent event{};
  event.category = c.category;
  event.code = c.code;
  EXPECT_EQ(listener->OnEvent(&event), c.result);
  EXPECT_EQ(Said(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MessageMapRules,
    ::testing::Values(
        MapCase{"TwoRowsRunInOrderAndASecondAnsweringOneStopsTheThird",
                3000,
                1,
                1,
                {"PetSystemLogic: first row answers 0", "PetSystemLogic: second row answers 1"}},
        MapCase{
            "WildcardCodeMatchesAnyCode", 3100, 77, 0, {"PetSystemLogic: wildcard row, code 77"}},
        MapCase{"MinusOneLetsTheWalkGoOnAndIsTheResult",
                3200,
                1,
                -1,
                {"PetSystemLogic: refusing row answers -1"}},
        MapCase{"BaseMapRowsAreNotConsulted", 3600, 1, 0, {}},
        MapCase{"NoMatchingRowAnswersZero", 3000, 2, 0, {}}),
    [](const ::testing::TestParamInfo<MapCase>& info) { return info.param.name; });

// Dispatch answers 1 because one listener was called, even though its OnEvent found no row and did
// nothing. The answer counts calls, not events handled.
TEST_F(FixtureModules, BaseMapRegistrationStillBringsTheEventToTheListener) {
  EXPECT_EQ(m_host.Dispatch(3600, 1), 1);
  EXPECT_THAT(Said(), IsEmpty());
}

// The text travels as an address in an integer parameter, so the array must stay alive until
// Dispatch returns. The module reads it during the call, as the line is there right afterwards.
TEST_F(FixtureModules, UICommandTextArrivesAsPointerToNulEndedText) {
  const char text[] = "hello";
  m_host.Dispatch(2600, 1301, 1000, 7, reinterpret_cast<EventParam>(text));
  EXPECT_THAT(Said(), ElementsAre("PetSystemLogic: UI command 1000 (7, \"hello\")"));
}

// The publisher's line comes first because it hears the raw message 2700/8 and only then fires the
// typed event to the other two.
TEST_F(FixtureModules, TypedEventReachesListenersInSubscriptionOrder) {
  m_host.Start();
  Said();
  // Four leading bytes and two records of 10750 bytes: 4 + 21500 = 21504, the size the publisher
  // reports.
  std::string body(4 + 2 * 10750, '\0');
  body[3] = 2;
  m_host.Dispatch(2700, 8, 0, reinterpret_cast<EventParam>(body.data()),
                  static_cast<EventParam>(body.size()));
  EXPECT_THAT(Said(), ElementsAre("publisher: message 8 of 21504 bytes, 2 records",
                                  "PetSystemLogic: 2 pets listed", "ActivedPet: 2 pets listed"));
  const std::vector<host::FiredEvent> fired = m_host.Recorder().TakeFired();
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].senderId, Id(kPublisherKey));
  EXPECT_EQ(fired[0].category, 5200u);
  EXPECT_EQ(fired[0].code, 2u);
  EXPECT_FALSE(fired[0].sent);
}

TEST_F(FixtureModules, EventsThatModulesSendOrFireAreRecordedAndDelivered) {
  // Through the kernel's registry and through the owner (the group).
  EXPECT_EQ(Module(kActivedPetKey)->SendEvent(3100, 6, 1, 0, 0, 0, 9), 0);
  // The group records this event as fired, with sent false, whereas SendEvent above is recorded
  // with sent true. Both reach the wildcard row of category 3100, whatever their code.
  EXPECT_EQ(Module(kPublisherKey)->PostToOwner(3100, 9, 0, 0, 0, 0), 0);
  EXPECT_THAT(Said(), ElementsAre("PetSystemLogic: wildcard row, code 6",
                                  "PetSystemLogic: wildcard row, code 9"));
  const std::vector<host::FiredEvent> fired = m_host.Recorder().TakeFired();
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_TRUE(fired[0].sent);
  EXPECT_EQ(fired[0].senderId, Id(kActivedPetKey));
  // The last argument of SendEvent is the fifth parameter, at index 4.
  EXPECT_EQ(fired[0].params[4], 9);
  EXPECT_FALSE(fired[1].sent);
  EXPECT_EQ(fired[1].senderId, Id(kPublisherKey));
}

TEST_F(FixtureModules, FrameUpdatesTheSummonedPetAndAdvancesTheClock) {
  m_host.Start();
  Said();
  PlatformSetTickCount(500);
  // Frame moves the set clock on by its argument, 500 + 16 = 516, and passes the same 16 ms to the
  // module that can be updated.
  m_host.Frame(16);
  EXPECT_EQ(GetTickCount(), 516u);
  EXPECT_THAT(Said(), ElementsAre("ActivedPet: update 16 ms"));
  const std::vector<host::FiredEvent> fired = m_host.Recorder().TakeFired();
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].params[0], 30010001);
  // The module passes itself as the target.
  EXPECT_EQ(fired[0].params[1], reinterpret_cast<EventParam>(Module(kActivedPetKey)));
  // Both parameters are plain integers by type, so the recorder marks which of them holds an
  // address: the module pointer at index 1 does, the number at index 0 does not.
  EXPECT_TRUE(fired[0].isPointer[1]);
  EXPECT_FALSE(fired[0].isPointer[0]);
  // Goes back to real time, so that later tests do not run on the tick count set here.
  PlatformUseRealClock();
}

// The function lives in the library and is called again after ReleaseAll, so releasing the modules
// must leave the library loaded.
TEST_F(FixtureModules, SingletonPointsAtTheLiveModuleOnly) {
  auto singleton = FixtureExport<IModule* (*)()>(Library(), "FixtureSystemSingleton");
  EXPECT_EQ(singleton(), Module(kSystemKey));
  m_host.ReleaseAll();
  EXPECT_EQ(singleton(), nullptr);
}

// The order is the reverse of creation. The registrations have to go as well, or the dispatcher
// would keep pointers to listeners that no longer exist.
TEST_F(FixtureModules, ReleaseEndsEveryModuleNewestFirstAndLeavesNothing) {
  m_host.ReleaseAll();
  EXPECT_THAT(Said(), ElementsAre("publisher: released", "ActivedPet: released",
                                  "PetSystemLogic: released"));
  EXPECT_EQ(FixtureLiveObjects(Library()), 0);
  EXPECT_THAT(m_host.Dispatcher().Registrations(), IsEmpty());
  EXPECT_EQ(Module(kSystemKey), nullptr);
}

// This module has an owner and an ID, so Release goes through the group. Afterwards Stop reaches
// the pet-system module but not the released one, and two of the three objects are left.
TEST_F(FixtureModules, ModuleReleasedThroughItsOwnerStopsHearingEvents) {
  m_host.Start();
  Said();
  Module(kActivedPetKey)->Release();
  EXPECT_THAT(Said(), ElementsAre("ActivedPet: released"));
  m_host.Stop();
  EXPECT_THAT(Said(), ElementsAre("PetSystemLogic: stop"));
  EXPECT_EQ(FixtureLiveObjects(Library()), 2);
}

// Hosts may share one library loaded once; each host keeps it loaded while
// it lives, so a host made after another one ended still makes and starts
// its modules from it, and the library's objects are each host's own.
TEST(SharedLibrary, EachHostKeepsTheSharedLibraryLoadedForItsModules) {
  std::string error;
  std::shared_ptr<const host::CModuleLibrary> library =
      host::CModuleLibrary::Open(FIXTURE_LIBRARY, &error);
  ASSERT_NE(library, nullptr) << error;
  auto first = std::make_unique<host::CModuleHost>();
  host::CModuleHost second;
  first->UseLibrary(library);
  second.UseLibrary(library);
  EXPECT_EQ(second.Library(), library.get());
  library.reset();  // the hosts alone hold it now

  ASSERT_EQ(first->CreateLibraryModules().size(), 3u);
  first.reset();  // ends with its modules
  ASSERT_EQ(second.CreateLibraryModules().size(), 3u);
  EXPECT_EQ(FixtureLiveObjects(*second.Library()), 3);
  second.Start();
  EXPECT_THAT(FixtureLines(second), Contains("PetSystemLogic: start (listening to the publisher)"));
}

}  // namespace
}  // namespace hosttest
