// Stand-ins of the modules the pet windows call that a test (or a fuzz
// target) controls: a module that is none of the looked-up interfaces, a
// summoned-pet module that logs its calls, and a selected-pet module over
// the pet system for libraries that have none.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "ActivedPetDefaults.h"
#include "IActivedPet.h"
#include "IPetSystem.h"
#include "ISelectedPet.h"
#include "kernel.h"

namespace wintest {

using Log = std::vector<std::string>;

// A module that implements none of the interfaces the windows look for: put
// under a key, it makes that service or module missing.
class CShadowModule final : public TModuleHelper<IModule> {};

// The summoned-pet module as the windows see it: every call is a line of the
// log; the main pet and the answers are the test's.
class CActivedPetDouble final : public CActivedPetDefaults {
 public:
  explicit CActivedPetDouble(Log& log) : m_log(log) {}

  IPet* mainPet = nullptr;
  int modeResult = 1;
  std::set<int> autoSkills;

  IPet* GetMainPet() override { return mainPet; }
  int CommandAttack() override { return Note("CommandAttack", 1); }
  int CommandFollow() override { return Note("CommandFollow", 1); }
  int CommandStay() override { return Note("CommandStay", 1); }
  int SetAIModeActive() override { return Note("SetAIModeActive", modeResult); }
  int SetAIModeDefensive() override { return Note("SetAIModeDefensive", modeResult); }
  int SetAIModePassive() override { return Note("SetAIModePassive", modeResult); }
  int SetSkillSetting(int skill, int value) override {
    return Note("SetSkillSetting " + std::to_string(skill) + " " + std::to_string(value), 1);
  }
  int GetAutoSkillFlag(int skill) override { return autoSkills.count(skill) != 0 ? 1 : 0; }
  int CommandUseSkill(int skill) override {
    return Note("CommandUseSkill " + std::to_string(skill), 1);
  }

 private:
  int Note(const std::string& call, int result) {
    m_log.push_back("pet " + call);
    return result;
  }
  Log& m_log;
};

// The selected-pet module, where the library has none: the pet system's
// selected pet.
class CSelectedPetStandIn final : public TModuleHelper<ISelectedPet> {
 public:
  IPetSystem* system = nullptr;
  IPet* GetSelectedPet() override { return system != nullptr ? system->GetSelectedPet() : nullptr; }
  int GetSelectedPetActorAttr(int) override { return 0; }
};

}  // namespace wintest
