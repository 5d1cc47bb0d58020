// The "Menagerie2" group as the pet bag uses it: a child object per pet,
// made under a class name, attached, registered in the two lists, found
// and released by name and ID.
#include <gmock/gmock.h>

#include <cstdint>

#include "HostService.h"
#include "HostTestSupport.h"
#include "LibraryModules.h"

namespace hosttest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the host's module group with the fixture library loaded: children are made from a class
// name, their pet module is looked up, and the written lines, lists and registrations are checked
// after attach, update, event and release. Said returns the fixture's new lines and clears them,
// so some tests call it once just to drop earlier output. IDs link a child and its pet to the
// register lists and to the dispatcher's registrations.
class ModuleGroup : public FixtureHostTest {
 protected:
  IModuleRegistry& Group() { return m_host.Group(); }
  IModuleRegistry* NewChild() { return Group().CreateGroup(host::kPetChildClass); }
  static IModule* PetOf(IModuleRegistry* child) { return child->FindModule(host::kPetModuleKey); }
};

// A host service as the library sees it: its interface first, its IModule
// part second.
class ITestService {
 public:
  virtual int Answer() = 0;

 protected:
  // Protected and not virtual: a service cannot be deleted through this interface.
  ~ITestService() = default;
};
class CTestService final : public ITestService, public host::CHostModule {
 public:
  int Answer() override { return 42; }
};

TEST_F(ModuleGroup, RootFindsHostServicesByKeyBeforeModules) {
  CTestService service;
  m_host.Registry().RegisterService("Test.Service", &service);
  IModule* found = m_host.Registry().FindModule("Test.Service");
  // IModule is the second base of the service, so the cast moves the pointer. ServiceFromModule
  // has to find the way back from that part to the first interface.
  EXPECT_EQ(found, static_cast<IModule*>(&service));
  ASSERT_NE(ServiceFromModule<ITestService>(found), nullptr);
  EXPECT_EQ(ServiceFromModule<ITestService>(found)->Answer(), 42);
  found->Release();  // the host owns its services: nothing happens
  EXPECT_EQ(m_host.Registry().FindModule("Test.Service"), found);
  // Registering null removes the key. It also keeps the host, which outlives this test body, from
  // holding a pointer to the local service.
  m_host.Registry().RegisterService("Test.Service", nullptr);
  EXPECT_EQ(m_host.Registry().FindModule("Test.Service"), nullptr);
  EXPECT_EQ(m_host.Registry().FindModule(nullptr), nullptr);
}

TEST_F(ModuleGroup, RootFindsTheGroupByName) {
  EXPECT_EQ(m_host.Registry().FindGroup("Menagerie2"), &Group());
  EXPECT_EQ(m_host.Registry().FindGroup("NoSuchGroup"), nullptr);
  EXPECT_EQ(m_host.Registry().FindGroup(nullptr), nullptr);
}

TEST_F(ModuleGroup, UnknownOrNullClassMakesNoChild) {
  EXPECT_EQ(Group().CreateGroup("Menagerie2.NoSuchClass"), nullptr);
  EXPECT_EQ(Group().CreateGroup(nullptr), nullptr);
  EXPECT_THAT(m_host.Group().Children(), IsEmpty());
}

TEST_F(ModuleGroup, ChildCarriesItsFourInterfacesInOrder) {
  IModuleRegistry* child = NewChild();
  ASSERT_NE(child, nullptr);
  IModule* module = ModulePartOf(child);
  ASSERT_NE(module, nullptr);
  EXPECT_STREQ(module->GetName(), host::kPetChildClass);
  // The modules created in SetUp hold the IDs up to 3, so the first child gets 4 and its pet 5.
  EXPECT_EQ(module->GetID(), 4);
  EXPECT_EQ(module->GetOwner(), &Group());

  void* third = GroupChildInterfaceA(child);
  void* fourth = GroupChildInterfaceB(child);
  ASSERT_NE(third, nullptr);
  ASSERT_NE(fourth, nullptr);
  // Distance in bytes from the start of the child, used to check that the parts lie in memory in
  // the order registry, module, third, fourth.
  const auto at = [child](const void* part) {
    return reinterpret_cast<const char*>(part) - reinterpret_cast<const char*>(child);
  };
  EXPECT_EQ(at(child), 0);
  EXPECT_LT(at(child), at(module));
  EXPECT_LT(at(module), at(third));
  EXPECT_LT(at(third), at(fourth));
}

TEST_F(ModuleGroup, ChildHoldsItsPetModuleMadeByTheLibrary) {
  IModuleRegistry* child = NewChild();
  IModule* pet = PetOf(child);
  ASSERT_NE(pet, nullptr);
  EXPECT_STREQ(pet->GetName(), host::kPetModuleKey);
  // The pet takes the next ID after its child. The two differ, so code that releases the child
  // must not pass the ID of the pet.
  EXPECT_EQ(pet->GetID(), ModulePartOf(child)->GetID() + 1);
  EXPECT_EQ(pet->GetOwner(), child);
  EXPECT_EQ(child->FindModule("Menagerie2.Other"), nullptr);
  // Only the child answers its pet.
  EXPECT_EQ(m_host.Registry().FindModule(host::kPetModuleKey), nullptr);
  int rows = 0;
  // The comparison adds 1 for a registration of this pet and 0 for others; the pet subscribes two
  // rows.
  for (const auto& r : m_host.Dispatcher().Registrations()) rows += r.moduleId == pet->GetID();
  EXPECT_EQ(rows, 2);
}

TEST_F(ModuleGroup, ClassWithoutAMakerMakesAChildWithoutModules) {
  // The maker answers null. The child is made all the same, and looking up the key in it gives
  // null instead of failing.
  m_host.Group().RegisterChildClass(
      "Menagerie2.Empty", {{"Menagerie2.Nothing", [](IKernel*, IModuleRegistry*, const char*) {
                              return static_cast<IModule*>(nullptr);
                            }}});
  IModuleRegistry* child = Group().CreateGroup("Menagerie2.Empty");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->FindModule("Menagerie2.Nothing"), nullptr);
}

TEST_F(ModuleGroup, AttachStartsThePetOnlyOnceTheHostHasStarted) {
  IModuleRegistry* early = NewChild();
  EXPECT_EQ(early->Attach(nullptr), -1);
  EXPECT_EQ(early->Attach(&Group()), 0);
  // Attached before Start, the pet writes nothing.
  EXPECT_THAT(Said(), IsEmpty());

  m_host.Start();
  // Drops the lines written by Start, so that the next check sees the late pet alone.
  Said();
  IModuleRegistry* late = NewChild();
  const int petId = PetOf(late)->GetID();
  // The host is already running, so attaching is itself what starts the pet.
  EXPECT_EQ(late->Attach(&Group()), 0);
  EXPECT_THAT(Said(), ElementsAre("Pet " + std::to_string(petId) + ": start"));
}

TEST_F(ModuleGroup, RegisterListsKeepEntriesUntilTheChildIsReleased) {
  ASSERT_NE(Group().GetRegisterListA(1), nullptr);
  ASSERT_NE(Group().GetRegisterListB(1), nullptr);
  // List numbers other than 1 have no list: 2 and 0 both answer null.
  EXPECT_EQ(Group().GetRegisterListA(2), nullptr);
  EXPECT_EQ(Group().GetRegisterListB(0), nullptr);

  IModuleRegistry* child = NewChild();
  IModule* part = ModulePartOf(child);
  const int id = part->GetID();
  EXPECT_EQ(Group().GetRegisterListA(1)->Register(id, GroupChildInterfaceA(child)), 0);
  EXPECT_EQ(Group().GetRegisterListB(1)->Register(id, GroupChildInterfaceB(child)), 0);
  // A null interface is refused and adds no entry, so the list still holds one.
  EXPECT_EQ(Group().GetRegisterListA(1)->Register(id, nullptr), -1);
  ASSERT_EQ(m_host.Group().ListA().Entries().size(), 1u);
  EXPECT_EQ(m_host.Group().ListA().Entries()[0].anInterface, GroupChildInterfaceA(child));

  // Nothing was unregistered by hand: releasing the child takes its entries out of both lists,
  // which would otherwise keep pointers to a dead object.
  EXPECT_EQ(Group().ReleaseModule(part->GetName(), id), 0);
  EXPECT_THAT(m_host.Group().ListA().Entries(), IsEmpty());
  EXPECT_THAT(m_host.Group().ListB().Entries(), IsEmpty());
}

TEST_F(ModuleGroup, ReleaseModuleWantsTheNameAndTheId) {
  IModuleRegistry* child = NewChild();
  IModule* part = ModulePartOf(child);
  const int id = part->GetID();
  const int petId = PetOf(child)->GetID();
  // Copied, because the name is still needed after the child that supplied it has been released.
  const std::string name = part->GetName();
  const int liveBefore = FixtureLiveObjects(Library());

  EXPECT_EQ(Group().ReleaseModule("Menagerie2.Other", id), -1);
  EXPECT_EQ(Group().ReleaseModule(name.c_str(), id + 100), -1);
  EXPECT_EQ(Group().ReleaseModule(nullptr, id), -1);
  EXPECT_EQ(Group().ReleaseModule(name.c_str(), id), 0);
  EXPECT_THAT(Said(), ElementsAre("Pet " + std::to_string(petId) + ": released"));
  // The count falls by one: the pet is the library's object, the child around it is the host's.
  EXPECT_EQ(FixtureLiveObjects(Library()), liveBefore - 1);
  // A second release with the same name and ID finds nothing and fails with -1.
  EXPECT_EQ(Group().ReleaseModule(name.c_str(), id), -1);
  // The pet's registrations must be gone too, or the dispatcher would call a released listener.
  for (const auto& r : m_host.Dispatcher().Registrations()) EXPECT_NE(r.moduleId, petId);
}

TEST_F(ModuleGroup, PetReleasedThroughItsOwnerLeavesTheChild) {
  IModuleRegistry* child = NewChild();
  // Release goes through the owner, here the child, which forgets the pet but stays in the group
  // itself.
  PetOf(child)->Release();
  EXPECT_EQ(PetOf(child), nullptr);
  EXPECT_EQ(m_host.Group().Children().size(), 1u);
}

TEST_F(ModuleGroup, FrameUpdatesEveryPetModuleAfterTheSummonedPet) {
  const int first = PetOf(NewChild())->GetID();
  const int second = PetOf(NewChild())->GetID();
  Said();
  m_host.Frame(20);
  // Pets follow in the order in which their children were made, after the module that came from
  // the library at the start.
  EXPECT_THAT(Said(), ElementsAre("ActivedPet: update 20 ms",
                                  "Pet " + std::to_string(first) + ": update 20 ms",
                                  "Pet " + std::to_string(second) + ": update 20 ms"));
  // Drops the events recorded during the frame; this test looks at the order of updates alone.
  m_host.Recorder().TakeFired();
}

TEST_F(ModuleGroup, ChildForwardsUpdatesAndEventsToItsModules) {
  IModuleRegistry* child = NewChild();
  const std::string pet = std::to_string(PetOf(child)->GetID());
  // The parts come as void pointers, so the cast must name the exact interface: A is the update
  // part, B the listener part. Another type would call through the wrong table.
  static_cast<IUpdateAble*>(GroupChildInterfaceA(child))->Update(5);
  CKernelEvent stop{};
  // Category 2 with code 4 is the event on which the fixture's pet writes its stop line.
  stop.category = 2;
  stop.code = 4;
  static_cast<IEventListener*>(GroupChildInterfaceB(child))->OnEvent(&stop);
  EXPECT_THAT(Said(), ElementsAre("Pet " + pet + ": update 5 ms", "Pet " + pet + ": stop"));
}

TEST_F(ModuleGroup, ReleaseAllEndsChildrenBeforeModules) {
  const std::string pet = std::to_string(PetOf(NewChild())->GetID());
  m_host.ReleaseAll();
  // Children go first, then the modules, with the one that starts first released last.
  EXPECT_THAT(Said(), ElementsAre("Pet " + pet + ": released", "publisher: released",
                                  "ActivedPet: released", "PetSystemLogic: released"));
  EXPECT_EQ(FixtureLiveObjects(Library()), 0);
}

TEST_F(ModuleGroup, CreateModuleMakesAnotherInstanceOwnedByTheGroup) {
  IModule* extra = m_host.Registry().CreateModule(kActivedPetKey);
  ASSERT_NE(extra, nullptr);
  // A lookup by key still gives the first instance; the extra one is reached through the returned
  // pointer.
  EXPECT_NE(extra, Module(kActivedPetKey));
  EXPECT_EQ(extra->GetOwner(), &Group());
  EXPECT_GT(extra->GetID(), 3);
  EXPECT_EQ(m_host.Registry().CreateModule("Menagerie2.NoSuchModule"), nullptr);
  extra->Release();
  EXPECT_THAT(Said(), ElementsAre("ActivedPet: released"));
}

}  // namespace
}  // namespace hosttest
