// The summoned pet: the one pet of the bag that the server has put into the
// world as an actor beside the hero, with its AI, movement and the player's
// commands.
//
// Rules:
//  - Found under "Menagerie2.ActivedPet". Everything runs on the host's
//    thread.
//  - "The pet" is always the pet system's summoned pet, looked up at each
//    call and never kept; "the actor" is that pet's actor. Every operation
//    answers 0, null or does nothing without them.
//  - "Blocked" means the pet's actor is in actor state 34 (control blocked):
//    commands, mode changes, auto-cast toggles and the AI step are refused.
//  - Operations come in their virtual-table slot order.
#pragma once

#include "EventListener.h"
#include "Module.h"

class IActor;
class IPet;

// The pet's AI mode, sent to the server and mirrored into the pet item's
// status.
enum PetAIMode : int {
  kPetAIPassive = 0,    // return to the hero when far
  kPetAIDefensive = 1,  // attack what the hero's own fighting points at
  kPetAIActive = 2,     // attack the first valid actor a ring search finds
};

// What the pet is doing of its own; mirrored into the status' behaviour.
enum PetBehaviorState : int {
  kPetBehaviorFollow = 0,    // no task of its own: the AI mode decides
  kPetBehaviorAttack = 1,    // fighting the target, or casting
  kPetBehaviorStay = 2,      // commanded to stay: the AI does nothing
  kPetBehaviorReturn = 3,    // commanded to follow: running back to the hero
  kPetBehaviorApproach = 4,  // moving into attack range (Defensive mode)
};

// The player's last command.
enum PetCommand : int {
  kPetCommandNone = 0,
  kPetCommandAttack = 1,
  kPetCommandStay = 2,
  kPetCommandFollow = 3,
};

// The host's numbered actor states that the summoned pet enters, leaves or
// tests.
enum ActorStateId : int {
  kActorStateBasicAttackOnly = 1,  // a commanded skill becomes the basic attack
  kActorStateEnterWorld = 12,      // forced each time the pet enters the world
  kActorStateRunning = 13,         // the pet does not return to the hero
  kActorStateIdle = 18,            // after a stop, on Stay, after a placement
  kActorStateMove = 19,            // mode 6 follows an actor, mode 2 a point
  kActorStateCast = 24,            // skill cast
  kActorStateLeftOnStop = 26,      // left on every stop
  kActorStateApproach = 29,        // approach movement; a hero in it is not casting
  kActorStateFight = 33,           // fight; parameter 9 = position
  kActorStateBlocked = 34,         // control blocked
};

class IActivedPet : public IModule, public IEventListener, public IUpdateAble {
 public:
  // The summoned pet; null without the pet-system module or a pet.
  virtual IPet* GetMainPet() = 0;
  virtual void ShowPetActor() = 0;
  // Clears the hero's selection first when it is the pet's actor.
  virtual void HidePetActor() = 0;
  virtual int AlwaysTrue() = 0;
  // Attack the hero's selected target; always 1.
  virtual int CommandAttack() = 0;
  virtual int CommandFollow() = 0;
  virtual int CommandStay() = 0;
  // The mode setters answer 1 when the pet's status took the mode, 0 without
  // one or while blocked.
  virtual int SetAIModeActive() = 0;
  virtual int SetAIModeDefensive() = 0;
  virtual int SetAIModePassive() = 0;
  // Records a skill setting (once per skill) and flips its automatic casting.
  virtual int SetSkillSetting(int skill, int value) = 0;
  virtual int ToggleAutoSkill(int skill) = 0;
  // 0 or 1; 0 for a skill the automatic casting does not know.
  virtual int GetAutoSkillFlag(int skill) = 0;
  // 1 when a cast request went out.
  virtual int CommandUseSkill(int skill) = 0;
  // The recorded value; -1 without one.
  virtual int GetSkillSetting(int skill) = 0;
  virtual int CastPetSkillNoTarget() = 0;
  virtual void StopAction() = 0;
  virtual int NeedReturnToOwner() = 0;
  virtual int IsNearOwner() = 0;
  virtual int CheckReturnToOwner() = 0;
  virtual int MoveToOwner() = 0;
  virtual int IsFarFromOwner() = 0;
  virtual int PlaceAt(int x, int y) = 0;
  virtual int TeleportToOwner() = 0;
  virtual int CheckTeleportToOwner() = 0;
  virtual int GetDistanceToOwner() = 0;
  virtual int IsValidTarget(IActor* actor) = 0;
  // Asks the host to cast; 1 when asked.
  virtual int CastSkill(int skill, IActor* target) = 0;
  virtual int AttackSelectedTarget() = 0;
  virtual void AttackTarget(IActor* actor) = 0;
  virtual IActor* FindNearbyEnemy() = 0;
  virtual IActor* GetAssistTarget() = 0;
  virtual int AlwaysZero() = 0;
  virtual int GetAIMode() = 0;
  // 0, 1, 2 set Passive, Defensive, Active; any other value changes nothing
  // and answers 0.
  virtual int SetAIMode(int mode) = 0;
  // Stop, behaviour Follow, mode Passive.
  virtual int ResetAI() = 0;

  virtual ~IActivedPet() = default;
};
