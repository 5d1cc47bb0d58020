// Stand-ins of the modules the pet windows call that a test (or a fuzz
// target) controls: a module that is none of the looked-up interfaces, a
// summoned-pet module that logs its calls, and a selected-pet module over
// the pet system for libraries that have none.
#pragma once

#include <set>
#include <string>
#include <vector>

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
class CActivedPetDouble final : public TModuleHelper<IActivedPet> {
 public:
  explicit CActivedPetDouble(Log& log) : m_log(log) {}

  IPet* mainPet = nullptr;
  int modeResult = 1;
  std::set<int> autoSkills;

  IPet* GetMainPet() override { return mainPet; }
  void ShowPetActor() override {}
  void HidePetActor() override {}
  int AlwaysTrue() override { return 1; }
  int CommandAttack() override { return Note("CommandAttack", 1); }
  int CommandFollow() override { return Note("CommandFollow", 1); }
  int CommandStay() override { return Note("CommandStay", 1); }
  int SetAIModeActive() override { return Note("SetAIModeActive", modeResult); }
  int SetAIModeDefensive() override { return Note("SetAIModeDefensive", modeResult); }
  int SetAIModePassive() override { return Note("SetAIModePassive", modeResult); }
  int SetSkillSetting(int skill, int value) override {
    return Note("SetSkillSetting " + std::to_string(skill) + " " + std::to_string(value), 1);
  }
  int ToggleAutoSkill(int) override { return 0; }
  int GetAutoSkillFlag(int skill) override { return autoSkills.count(skill) != 0 ? 1 : 0; }
  int CommandUseSkill(int skill) override {
    return Note("CommandUseSkill " + std::to_string(skill), 1);
  }
  int GetSkillSetting(int) override { return -1; }
  int CastPetSkillNoTarget() override { return 0; }
  void StopAction() override {}
  int NeedReturnToOwner() override { return 0; }
  int IsNearOwner() override { return 0; }
  int CheckReturnToOwner() override { return 0; }
  int MoveToOwner() override { return 0; }
  int IsFarFromOwner() override { return 0; }
  int PlaceAt(int, int) override { return 0; }
  int TeleportToOwner() override { return 0; }
  int CheckTeleportToOwner() override { return 0; }
  int GetDistanceToOwner() override { return 0; }
  int IsValidTarget(IActor*) override { return 0; }
  int CastSkill(int, IActor*) override { return 0; }
  int AttackSelectedTarget() override { return 0; }
  void AttackTarget(IActor*) override {}
  IActor* FindNearbyEnemy() override { return nullptr; }
  IActor* GetAssistTarget() override { return nullptr; }
  int AlwaysZero() override { return 0; }
  int GetAIMode() override { return 0; }
  int SetAIMode(int) override { return 0; }
  int ResetAI() override { return 0; }
  int Subscribe(IEventDispatcher*) override { return 0; }
  int Unsubscribe(IEventDispatcher*) override { return 0; }
  int OnEvent(CKernelEvent*) override { return 0; }
  int Update(int) override { return 0; }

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
