// The services each module's start looks up and which of them it reports
// missing: one service at a time is taken off the registry (or, for one of
// the library's own modules, hidden behind a module that lacks its
// interface), and the start's assertion lines of every module are compared.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ActorServices.h"
#include "DeviceDisplay.h"
#include "GameUI.h"
#include "ItemServices.h"
#include "ModuleHelper.h"
#include "PetBagHost.h"
#include "ResourceServices.h"
#include "SkillServices.h"

namespace petai {
namespace {

using ::testing::UnorderedElementsAreArray;

constexpr char kSummonedPetLine[] = "StarhavenLog Assert File:ActivedPet Line:190";
constexpr char kItemUseLine[] = "StarhavenLog Assert File:PetItemUILogic Line:106";
constexpr char kSelectedPetLine[] = "StarhavenLog Assert File:SelectedPet Line:51";

struct StartCase {
  const char* name;
  const char* key;
  bool libraryModule;  // hidden behind a module without its interface
  std::vector<std::string> lines;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

// A module under a library module's key that implements none of its
// interfaces: the start finds something, but not the service it wants.
class CNoInterfaceModule final : public TModuleHelper<IModule> {};

class StartServicesTest : public bagtest::PetBagHostTest,
                          public ::testing::WithParamInterface<StartCase> {
 protected:
  void BeforeStart() override {
    static CNoInterfaceModule standIn;
    const StartCase& c = GetParam();
    if (c.key == nullptr) return;
    m_host.Registry().RegisterService(c.key, c.libraryModule ? &standIn : nullptr);
  }

  std::vector<std::string> AssertionLines() {
    std::vector<std::string> lines;
    for (const std::string& line : m_host.Recorder().TakeLogs())
      if (line.find("Assert File:") != std::string::npos) lines.push_back(line);
    return lines;
  }
};

TEST_P(StartServicesTest, ReportsExactlyTheModulesThatCountTheServiceMissing) {
  EXPECT_THAT(AssertionLines(), UnorderedElementsAreArray(GetParam().lines));
}

// The summoned pet does not count the entity manager, the selected pet not
// the actor manager, item use not the protocol handler. (The item service,
// the pet system and the bag are left out: the fixture itself needs them.)
INSTANTIATE_TEST_SUITE_P(
    OneServiceMissing, StartServicesTest,
    ::testing::Values(
        StartCase{"Everything", nullptr, false, {}},
        StartCase{"ActorMgr", kServiceKeyActorMgr, false, {kSummonedPetLine, kItemUseLine}},
        StartCase{"EntityMgr", kServiceKeyEntityMgr, false, {}},
        StartCase{"Device", kServiceKeyDevice, false, {kSummonedPetLine}},
        StartCase{"Script", kServiceKeyScript, false, {kSummonedPetLine, kSelectedPetLine}},
        StartCase{"RemindSystem", kServiceKeyRemindSystem, false, {kSummonedPetLine, kItemUseLine}},
        StartCase{
            "GameUI", kServiceKeyGameUI, false, {kSummonedPetLine, kItemUseLine, kSelectedPetLine}},
        StartCase{"SkillLogic", kServiceKeySkillLogic, false, {kSummonedPetLine}},
        StartCase{"PKLogic", kServiceKeyPKLogic, false, {kSummonedPetLine}},
        StartCase{"SkillEngine", kServiceKeySkillEngine, false, {kSummonedPetLine}},
        StartCase{
            "ResourceMgr", kServiceKeyResourceMgr, false, {kSummonedPetLine, kSelectedPetLine}},
        StartCase{"RecordLoader", kServiceKeyRecordLoader, false, {kItemUseLine, kSelectedPetLine}},
        StartCase{"InfoSystem", kServiceKeyInfoSystem, false, {kItemUseLine}},
        StartCase{"PetBar", "Menagerie2.PetBarUILogic", true, {kItemUseLine}},
        StartCase{"SkillTab", "Menagerie2.PetSkillTabUILogic", true, {kItemUseLine}},
        StartCase{"ProtocolHandler", "Menagerie2.PetProtocolHandler", true, {kSelectedPetLine}}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace petai
