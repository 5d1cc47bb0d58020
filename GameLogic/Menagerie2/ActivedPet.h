// The summoned pet's module: the one pet of the bag that the server has put
// into the world. It makes or re-keys the pet's actor when the server says the
// pet entered the world (message 24), runs the pet's AI once per frame, carries
// out the player's commands, AI-mode changes and skill settings, and offers
// four script functions.
//
// Rules:
//  - The pet is asked of the pet-system module at every call and never kept;
//    the module keeps only the pet's behaviour (AI mode, behaviour, command,
//    target, untargeted-cast flag) and the two skill maps, which empty only
//    when the module ends.
//  - Services are found in the start handler; every operation tests what it
//    needs and answers 0, null or does nothing without it.
//  - The AI step countdown is one value for the process (there is one
//    summoned-pet module); it is 150 ms when the library is loaded and an
//    update longer than the interval always brings it back to the interval.
//  - The enter-world listener, once added, stays; the stop event drops only
//    the script functions.
#pragma once

#include <cstdint>
#include <map>

#include "IActivedPet.h"
#include "PetProtocolEvents.h"
#include "kernel.h"

class IActor;
class IActorMgr;
class IActorStateMachine;
class IDevice;
class IEntityMgr;
class IGameUI;
class IItemLogic;
class IPKLogic;
class IPetPackLogic;
class IPetSystem;
class IRemindSystem;
class IResTable;
class IResourceMgr;
class IScript;
class ISkillEngine;
class ISkillLogic;
struct ActorTemplate;

// The AI step interval in ms for a frame rate: the larger of 150 and
// 7650 / (rate + 1), truncated; 7650 for a rate of -1.
int PetAIStepInterval(int frameRate);

// The integer distance between two points: the root of dx² + dy² in 64-bit
// arithmetic, truncated and saturated at the largest int.
int PetDistance(int ax, int ay, int bx, int by);

class CActivedPet : public TModuleHelper<IActivedPet>,
                    public TEventHelper<IPetEnterWorldProtocolHandlerEvent, 1>,
                    public CSingleton<CActivedPet>,
                    public CLogHelper {
  DECLARE_MESSAGE_MAP(CActivedPet)

 public:
  CActivedPet();
  ~CActivedPet() override;

  // IActivedPet, in slot order.
  IPet* GetMainPet() override;
  void ShowPetActor() override;
  void HidePetActor() override;
  int AlwaysTrue() override;
  int CommandAttack() override;
  int CommandFollow() override;
  int CommandStay() override;
  int SetAIModeActive() override;
  int SetAIModeDefensive() override;
  int SetAIModePassive() override;
  int SetSkillSetting(int skill, int value) override;
  int ToggleAutoSkill(int skill) override;
  int GetAutoSkillFlag(int skill) override;
  int CommandUseSkill(int skill) override;
  int GetSkillSetting(int skill) override;
  int CastPetSkillNoTarget() override;
  void StopAction() override;
  int NeedReturnToOwner() override;
  int IsNearOwner() override;
  int CheckReturnToOwner() override;
  int MoveToOwner() override;
  int IsFarFromOwner() override;
  int PlaceAt(int x, int y) override;
  int TeleportToOwner() override;
  int CheckTeleportToOwner() override;
  int GetDistanceToOwner() override;
  int IsValidTarget(IActor* actor) override;
  int CastSkill(int skill, IActor* target) override;
  int AttackSelectedTarget() override;
  void AttackTarget(IActor* actor) override;
  IActor* FindNearbyEnemy() override;
  IActor* GetAssistTarget() override;
  int AlwaysZero() override;
  int GetAIMode() override;
  int SetAIMode(int mode) override;
  int ResetAI() override;

  // The pet's title, "" without a pet (after the destructor in the table).
  virtual const char* GetMainPetLabel();

  // IUpdateAble: one AI step when due; 0.
  int Update(int elapsedMs) override;

  // IPetEnterWorldProtocolHandlerEvent
  void OnEnterWorld(const PetEnterWorldMsg* message) override;

  // The message-map handlers.
  int OnStart(CKernelEvent* event);
  int OnStop(CKernelEvent* event);
  // (2600, 1805): the hero's combat target in p1; answers 1.
  int OnCombatTargetEvent(CKernelEvent* event);

  // The behaviour fields, for inspection.
  int Target() const { return m_nTarget; }
  int UntargetedCast() const { return m_bUntargetedCast ? 1 : 0; }
  int Behaviour() const { return m_eBehavior; }
  int Command() const { return m_eCommand; }

 private:
  IActor* PetActor();
  IActor* Hero();
  IActorStateMachine* GetPetStateMachine();
  void EnterState12();
  IActor* CreateMainPetActor(int nPetID, int nIndex);
  IActor* RekeyActor(IPet* pet, int nPetID);
  void RemoveLeftoverActor(int nPetID);
  IActor* MakeActorObject(IModuleRegistry* group, ActorTemplate* actorTemplate, int nPetID,
                          int nIndex);
  void ApplyEnterWorld(const PetEnterWorldMsg& message, IPet* pet, IActor* actor, bool isNew);
  void RegisterAutoSkills(IPet* pet);

  // Actions.
  int SetPetState(PetBehaviorState state);
  void FaceTarget(IActor* actor);
  int IsControlBlocked();
  int IsMainPetAlive();
  int RequestRecallIfFar();

  // Commands and modes.
  int SkillNeedsTarget(int skill);
  int SetAIModeInternal(PetAIMode mode);
  int SetAIModeUnlessBlocked(PetAIMode mode);
  int IsPetInState1();

  // The AI.
  void RunPassiveAI();
  void RunDefensiveAI();
  void RunActiveAI();
  void RunAttackState(int elapsedMs);
  void AttackAtOnce(IActor* target);
  void DropTarget();
  void RunStep(int elapsedMs);

  // The transitions of the behaviour: each field below is written by one of
  // them (the AI mode by SetAIModeInternal, the behaviour by SetPetState).
  // What the actor does stops and it idles facing the hero; the target stays
  // (StopAction is this and the target's end).
  void StopActor();
  // The actor the pet fights or approaches, 0 for none.
  void SetTarget(std::int32_t actorId);
  // A task of its own: the actor stops, the target ends, and the behaviour and
  // the player's command become the given ones.
  void BeginTask(PetBehaviorState behaviour, PetCommand command);

  IPKLogic* m_pPKLogic = nullptr;
  ISkillLogic* m_pSkillLogic = nullptr;
  IPetSystem* m_pPetSystem = nullptr;
  IPetPackLogic* m_pPetPack = nullptr;
  IModule* m_pProtocolHandler = nullptr;
  IResTable* m_pSkillTable = nullptr;
  ISkillEngine* m_pSkillEngine = nullptr;
  IActorMgr* m_pActorMgr = nullptr;
  IRemindSystem* m_pRemindSystem = nullptr;
  IGameUI* m_pGameUI = nullptr;
  IScript* m_pScript = nullptr;
  IItemLogic* m_pItemLogic = nullptr;
  IResourceMgr* m_pResourceMgr = nullptr;
  IDevice* m_pDevice = nullptr;
  IEntityMgr* m_pEntityMgr = nullptr;
  std::int32_t m_nTarget = 0;
  // A cast without a target is under way: set by a commanded skill that
  // needs none, ended by the attack step once the cast is over.
  bool m_bUntargetedCast = false;
  std::map<std::int32_t, std::int32_t> m_skillSettings;
  PetAIMode m_eAIMode = kPetAIPassive;
  PetBehaviorState m_eBehavior = kPetBehaviorFollow;
  PetCommand m_eCommand = kPetCommandNone;
  std::map<std::int32_t, std::int32_t> m_autoSkillFlags;
  IModule* m_pProtocolPublisher = nullptr;

  friend struct CActivedPetScript;
};
