// A summoned-pet module with no pet: every operation answers as the real
// module does without one (0, null, -1 for a skill setting, 1 for
// AlwaysTrue). Test doubles derive from it and override what their tests
// watch or steer.
#pragma once

#include "IActivedPet.h"
#include "kernel.h"

// Answers the whole interface with constants and keeps no state, so a double derived from it can
// be handed to any user of IActivedPet while its test cares about a few methods only. No method
// here calls another: a double that overrides GetMainPet to return a pet still gets the answers
// for no pet from the rest, and has to override each one that should follow.
class CActivedPetDefaults : public TModuleHelper<IActivedPet> {
 public:
  // The dispatcher is not kept and nothing is registered with it, so OnEvent is not reached this
  // way.
  int Subscribe(IEventDispatcher*) override { return 0; }
  int Unsubscribe(IEventDispatcher*) override { return 0; }
  int OnEvent(CKernelEvent*) override { return 0; }
  int Update(int) override { return 0; }

  IPet* GetMainPet() override { return nullptr; }
  void ShowPetActor() override {}
  void HidePetActor() override {}
  int AlwaysTrue() override { return 1; }
  int CommandAttack() override { return 0; }
  int CommandFollow() override { return 0; }
  int CommandStay() override { return 0; }
  int SetAIModeActive() override { return 0; }
  int SetAIModeDefensive() override { return 0; }
  int SetAIModePassive() override { return 0; }
  int SetSkillSetting(int, int) override { return 0; }
  int ToggleAutoSkill(int) override { return 0; }
  int GetAutoSkillFlag(int) override { return 0; }
  int CommandUseSkill(int) override { return 0; }
  // The answer is nonzero, so a caller has to compare with -1 and cannot test for zero.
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
};
