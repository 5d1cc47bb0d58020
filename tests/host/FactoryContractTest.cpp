// The factory steps and the IModule forwarders of a library module, called
// straight through the exported factories with stand-in kernels and owners.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HostTestSupport.h"
#include "ModuleLibrary.h"

namespace hosttest {
namespace {

// A kernel whose registry can be taken away; it logs nothing.
class CStubKernel final : public IKernel {
 public:
  explicit CStubKernel(IModuleRegistry* registry) : m_registry(registry) {}
  IModuleRegistry* GetModuleRegistry() override { return m_registry; }
  // Send and Post here, and SendEvent and FireEvent of the owner below, answer four different
  // numbers (11, 12, 21, 22), so a forwarder's result shows which method it reached.
  int Send(int, EventParam, EventParam, EventParam, EventParam, EventParam, EventParam, EventParam,
           EventParam) override {
    return 11;
  }
  int Post(int, EventParam, EventParam, EventParam, EventParam, EventParam, EventParam,
           EventParam) override {
    return 12;
  }
  IHostLog* IsLogEnabled() override { return nullptr; }
  ILogger* GetLogger() override { return nullptr; }

 private:
  IModuleRegistry* m_registry;
};

// An owner that records what it is asked and ends the module it is asked
// to release.
class CRecordingOwner final : public IModuleRegistry {
 public:
  std::vector<std::pair<std::string, int>> released;
  std::vector<std::uint32_t> sentCategories;
  // Set by a test that expects a release to go through this owner. It is not owned: with null
  // here, ReleaseModule just records the request.
  IModule* module = nullptr;

  IModule* FindModule(const char*) override { return nullptr; }
  IModuleRegistry* FindGroup(const char*) override { return nullptr; }
  IModule* CreateModule(const char*) override { return nullptr; }
  IModuleRegistry* CreateGroup(const char*) override { return nullptr; }
  int Attach(IModuleRegistry*) override { return -1; }
  IRegisterList* GetRegisterListA(int) override { return nullptr; }
  IRegisterList* GetRegisterListB(int) override { return nullptr; }
  // The name is copied into the record before Destroy, so the record does not depend on the
  // module's memory. Clearing the pointer afterwards keeps a second request from destroying the
  // module again.
  int ReleaseModule(const char* name, int id) override {
    released.emplace_back(name, id);
    if (module != nullptr) module->Destroy();
    module = nullptr;
    return 0;
  }
  int SendEvent(int, std::uint32_t category, std::uint32_t, EventParam, EventParam, EventParam,
                EventParam, EventParam) override {
    sentCategories.push_back(category);
    return 21;
  }
  int FireEvent(int, std::uint32_t category, std::uint32_t, EventParam, EventParam, EventParam,
                EventParam) override {
    sentCategories.push_back(category);
    return 22;
  }
};

class FactoryContract : public ::testing::Test {
 protected:
  // The count of live objects is taken before a test makes anything, so LiveAdded gives only what
  // the test itself added. The assertion on the library comes first because the count is read
  // through it.
  void SetUp() override {
    std::string error;
    m_library = host::CModuleLibrary::Open(FIXTURE_LIBRARY, &error);
    ASSERT_NE(m_library, nullptr) << error;
    m_liveBefore = FixtureLiveObjects(*m_library);
  }
  // ASSERT_NE cannot be used here, since it returns without a value. A missing factory is
  // therefore reported by EXPECT_NE and answered with null, which keeps it apart from a factory
  // that was found but returned null.
  IModule* Make(const char* factory, IKernel* kernel, IModuleRegistry* owner, const char* name) {
    const ModuleFactory make = m_library->Factory(factory);
    EXPECT_NE(make, nullptr) << factory;
    return make != nullptr ? make(kernel, owner, name) : nullptr;
  }
  int LiveAdded() { return FixtureLiveObjects(*m_library) - m_liveBefore; }

  std::unique_ptr<host::CModuleLibrary> m_library;
  int m_liveBefore = 0;
};

// A new module has the ID -1 until SetID is called. Kernel and owner are locals that the module
// points to, so it is destroyed before they go out of scope; the count of 0 then shows that
// Destroy freed it.
TEST_F(FactoryContract, FactoryInitialisesAndNamesTheModule) {
  CRecordingOwner owner;
  CStubKernel kernel(&owner);
  IModule* module = Make("CreatePetSystemLogic", &kernel, &owner, "Menagerie2.PetSystemLogic");
  ASSERT_NE(module, nullptr);
  EXPECT_STREQ(module->GetName(), "Menagerie2.PetSystemLogic");
  EXPECT_EQ(module->GetID(), -1);
  EXPECT_EQ(module->GetOwner(), &owner);
  EXPECT_EQ(module->GetVersion(), 1);
  EXPECT_EQ(module->GetSdkVersion(), 256);
  EXPECT_EQ(module->HandleMessage(1, 2, 3, 4, 5, 6), 0);
  module->Destroy();
  EXPECT_EQ(LiveAdded(), 0);
}

TEST_F(FactoryContract, NullNameGivesTheEmptyName) {
  IModule* module = Make("CreatePet", nullptr, nullptr, nullptr);
  ASSERT_NE(module, nullptr);
  EXPECT_STREQ(module->GetName(), "");
  module->Destroy();
}

// A failed Init has to be cleaned up inside the factory, as the caller gets no pointer to release.
// The empty list shows that this happens without asking the owner, which has not been told of the
// module.
TEST_F(FactoryContract, FactoryWhoseInitFailsAnswersNullAndLeavesNothing) {
  CRecordingOwner owner;
  CStubKernel kernel(&owner);
  EXPECT_EQ(Make("CreateFailingModule", &kernel, &owner, "failing"), nullptr);
  EXPECT_EQ(LiveAdded(), 0);
  EXPECT_TRUE(owner.released.empty());
}

struct ReleaseCase {
  const char* name;
  bool withOwner;
  int id;  // -1: never set
  bool ownerAsked;
};

class ReleaseRule : public FactoryContract, public ::testing::WithParamInterface<ReleaseCase> {};

// With an owner and ID 7, Release must end in ReleaseModule("pet", 7), which destroys the module
// through owner.module. If either is lacking, the module destroys itself. The live count drops
// from 1 to 0 both ways, so owner.released is what tells the two paths apart.
TEST_P(ReleaseRule, ReleaseGoesThroughTheOwnerOnlyWithOwnerAndId) {
  const ReleaseCase& c = GetParam();
  CRecordingOwner owner;
  IModule* module = Make("CreateActivedPet", nullptr, c.withOwner ? &owner : nullptr, "pet");
  ASSERT_NE(module, nullptr);
  owner.module = module;
  if (c.id != -1) module->SetID(c.id);
  // Without this check the 0 after Release could also mean that the module had not been counted at
  // all.
  ASSERT_EQ(LiveAdded(), 1);
  module->Release();
  EXPECT_EQ(LiveAdded(), 0);
  if (c.ownerAsked) {
    EXPECT_THAT(owner.released, ::testing::ElementsAre(std::make_pair(std::string("pet"), c.id)));
  } else {
    EXPECT_TRUE(owner.released.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReleaseRule,
    ::testing::Values(ReleaseCase{"IdStillMinusOneDestroysItself", true, -1, false},
                      ReleaseCase{"NoOwnerDestroysItself", false, 7, false},
                      ReleaseCase{"OwnerAndIdAskTheOwner", true, 7, true}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) { return info.param.name; });

// One forwarder called on a module, and what it must answer.
struct ForwardCase {
  const char* name;
  bool withKernel;
  // Has an effect only together with withKernel, since otherwise the kernel is not passed to the
  // module.
  bool kernelHasRegistry;
  bool withOwner;
  int (*call)(IModule*);
  int result;
};

// These wrappers give the forwarders, whose parameter lists differ, one signature that fits the
// call field. The event forwarders take category 9 and code 1; the module adds its own ID as the
// sender.
int CallFireEvent(IModule* m) { return m->FireEvent(9, 1, 0, 0, 0, 0); }
int CallSendEvent(IModule* m) { return m->SendEvent(9, 1, 0, 0, 0, 0, 0); }
int CallSendToOwner(IModule* m) { return m->SendToOwner(9, 1, 0, 0, 0, 0, 0); }
int CallPostToOwner(IModule* m) { return m->PostToOwner(9, 1, 0, 0, 0, 0); }
int CallSendToKernel(IModule* m) { return m->SendToKernel(1, 2, 3, 4, 5, 6, 7, 8); }
int CallPostToKernel(IModule* m) { return m->PostToKernel(1, 2, 3, 4, 5, 6, 7); }

class Forwarders : public FactoryContract, public ::testing::WithParamInterface<ForwardCase> {};

// One registry serves as both the kernel's registry and the owner, so a wrong route would be
// noticed. In FireEventKernelWithoutRegistry an owner is present, yet the answer must be -1 with
// nothing sent: FireEvent does not fall back on the owner, and SendToOwner does not fall back on
// the kernel's registry.
TEST_P(Forwarders, AnswerTheTargetsResultOrMinusOneWithoutATarget) {
  const ForwardCase& c = GetParam();
  CRecordingOwner registry;
  CStubKernel kernel(c.kernelHasRegistry ? &registry : nullptr);
  IModule* module =
      Make("CreatePet", c.withKernel ? &kernel : nullptr, c.withOwner ? &registry : nullptr, "p");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(c.call(module), c.result);
  if (c.result == -1) {
    EXPECT_TRUE(registry.sentCategories.empty());
  }
  module->Destroy();
}

// PostToOwner must answer 22, the result of the owner's FireEvent, while SendToOwner answers 21
// from SendEvent. The two kernel rows that succeed have no registry, so SendToKernel and
// PostToKernel need just the kernel.
INSTANTIATE_TEST_SUITE_P(
    Cases, Forwarders,
    ::testing::Values(
        ForwardCase{"FireEventKernelWithoutRegistry", true, false, true, CallFireEvent, -1},
        ForwardCase{"FireEventWithoutKernel", false, false, true, CallFireEvent, -1},
        ForwardCase{"FireEventThroughKernelRegistry", true, true, false, CallFireEvent, 22},
        ForwardCase{"SendEventKernelWithoutRegistry", true, false, true, CallSendEvent, -1},
        ForwardCase{"SendEventThroughKernelRegistry", true, true, false, CallSendEvent, 21},
        ForwardCase{"SendToOwnerWithoutOwner", true, true, false, CallSendToOwner, -1},
        ForwardCase{"SendToOwnerReachesOwner", false, false, true, CallSendToOwner, 21},
        ForwardCase{"PostToOwnerWithoutOwner", true, true, false, CallPostToOwner, -1},
        ForwardCase{"PostToOwnerReachesOwner", false, false, true, CallPostToOwner, 22},
        ForwardCase{"SendToKernelWithoutKernel", false, false, true, CallSendToKernel, -1},
        ForwardCase{"SendToKernelReachesKernel", true, false, false, CallSendToKernel, 11},
        ForwardCase{"PostToKernelWithoutKernel", false, false, true, CallPostToKernel, -1},
        ForwardCase{"PostToKernelReachesKernel", true, false, false, CallPostToKernel, 12}),
    [](const ::testing::TestParamInfo<ForwardCase>& info) { return info.param.name; });

// The module helper on its own: the name is empty before SetName.
class IProbe : public IModule {
 public:
  virtual ~IProbe() = default;
};
// Adds nothing of its own, so it can be created only because TModuleHelper leaves no method of
// IModule pure.
class CProbe : public TModuleHelper<IProbe> {};

// Init puts the ID back from 4 to -1, so an ID has to be set after Init or it is lost. Init
// accepts a null kernel and a null owner.
TEST(ModuleHelper, NameIsEmptyBeforeSetNameAndIdMinusOneAfterInit) {
  CProbe probe;
  EXPECT_STREQ(probe.GetName(), "");
  probe.SetID(4);
  EXPECT_EQ(probe.Init(nullptr, nullptr), 0);
  EXPECT_EQ(probe.GetID(), -1);
  probe.SetName("x");
  EXPECT_STREQ(probe.GetName(), "x");
}

}  // namespace
}  // namespace hosttest
