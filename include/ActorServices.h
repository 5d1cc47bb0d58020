// The host's game world: the actor manager, actors with their state machine,
// avatar, motion and placement, the "ActorSystem" group with its entity, PK,
// behaviour-state and template managers, and the actor-group service.
//
// Rules (besides those of HostService.h):
//  - Services are found under the kServiceKey... constants below, or inside
//    the module group kGroupKeyActorSystem. Every one of them, the actor-group
//    service, each actor and each avatar carries its IModule as its SECOND
//    base: convert with ServiceFromModule, reach the module part (module ID,
//    owner registry) with ModulePartOf.
//  - Actors belong to the registry or group that made them; the actor manager
//    lists them by ID but does not own them. RemoveActor(id, 1) takes an actor
//    off the list and ends it through its owner. An actor pointer is borrowed:
//    callers keep actor IDs and find the actor again (FindActor) when they
//    need it later. FindActor(0) and unknown IDs answer null.
//  - The state machine, states, avatar, animation, sprite, motion and
//    placement belong to their actor (or pet view) and live as long as it.
//  - Actor templates (ActorTemplate) belong to the template manager; callers
//    only hand them on.
//  - Records handed out (BehaviorStateRecord, AvatarFrameRecord, the player
//    data block) are read-only and valid until the next call on their object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "EffectServices.h"
#include "HostService.h"

inline constexpr char kServiceKeyActorMgr[] = "ActorSystem.ActorMgr";
inline constexpr char kServiceKeyEntityMgr[] = "ActorSystem.EntityMgr";
inline constexpr char kServiceKeyPKLogic[] = "ActorSystem.PKLogic";
inline constexpr char kServiceKeyBehaviorStateMgr[] = "ActorSystem.BehaviorStateMgr";
inline constexpr char kServiceKeyResTemplateMgr[] = "ActorSystem.ResTemplateMgr";
// The module group in which actors and their template manager live.
inline constexpr char kGroupKeyActorSystem[] = "ActorSystem";

// Actor types and classes.
inline constexpr std::int32_t kActorTypePet = 3;
inline constexpr std::int32_t kActorTypeNeverTarget = 6;  // also as a target class
// IActorMgr::GetRelation of an enemy.
inline constexpr std::int32_t kActorRelationEnemy = 2;
// Actor attribute of a pet's actor: the owner's actor ID.
inline constexpr std::int32_t kActorAttrOwnerActorId = 0x10001;

// Parameter keys of a running actor state (IActorState).
enum ActorStateParam : std::int32_t {
  kStateParamSkillId = 1,
  kStateParamTargetActorId = 6,
  kStateParamPosition = 9,  // (x, y)
  kStateParamGroupId = 10,
};

// The hero's player data block (IActor::GetPlayerData): the library reads
// one signed byte of it, the number of usable pet-bar cells.
inline constexpr std::size_t kPlayerDataSize = 20101;
inline constexpr std::size_t kPlayerDataPetBarCellsOffset = 13449;

#pragma pack(push, 1)
// A behaviour-state record (IBehaviorStateMgr::GetStateRecord).
struct BehaviorStateRecord {
  std::uint8_t reserved00[4];
  std::uint16_t portraitValue;  // 0x04: or-ed into a portrait id
  std::uint8_t reserved06[6];
  char textA[0x38];  // 0x0c
  char textB[0x40];  // 0x44
};

// A sprite's frame record (IAvatarSprite::GetFrame).
struct AvatarFrameRecord {
  std::uint8_t reserved00[0x14];
  std::uint32_t texture;  // 0x14: a TextureHandle of the display
};
#pragma pack(pop)
static_assert(sizeof(BehaviorStateRecord) == 0x84 &&
                  offsetof(BehaviorStateRecord, portraitValue) == 0x04 &&
                  offsetof(BehaviorStateRecord, textA) == 0x0c &&
                  offsetof(BehaviorStateRecord, textB) == 0x44,
              "BehaviorStateRecord layout");
static_assert(sizeof(AvatarFrameRecord) == 0x18 && offsetof(AvatarFrameRecord, texture) == 0x14,
              "AvatarFrameRecord layout");

// The opaque value of a placement (IActorMgr::GetPlacementContext); may carry
// a pointer.
using PlacementContext = std::intptr_t;

// An actor template of the template manager; opaque to the library.
struct ActorTemplate;

class IActor;
class IActorState;
class IActorStateMachine;
class IActorMotion;
class IActorPlacement;
class IAvatar;

class IActorMgr {
 public:
  // The player's actor, or null.
  virtual IActor* GetHero() = 0;
  virtual IActor* FindActor(int id) = 0;
  // Lists the actor under its ID (replacing another actor listed there).
  virtual int AddActor(IActor* actor) = 0;
  // Takes the actor off the list; with `release` 1 also ends it.
  virtual int RemoveActor(int id, int release) = 0;
  // Lists the actor under a new ID.
  virtual int ChangeActorID(IActor* actor, int newId) = 0;
  // The hero selects the actor (null clears the selection).
  virtual int SelectTarget(IActor* actor, int reserved, int flag) = 0;
  virtual void SetSelectedTargetID(int id) = 0;
  // The hero's selected target, 0 for none.
  virtual int GetSelectedTargetID() = 0;
  // kActorRelationEnemy for an enemy of the hero.
  virtual int GetRelation(IActor* actor) = 0;
  // The actor found from the manager's reference point in that direction
  // (degrees) and distance, or null.
  virtual IActor* ProbeActor(float angleDegrees, int distance, int reserved) = 0;
  // The value to hand to IActorPlacement::Attach after a placement.
  virtual PlacementContext GetPlacementContext() = 0;
  virtual void SetActorAttribute(IActor* actor, int attributeId, int value) = 0;

 protected:
  ~IActorMgr() = default;
};

class IActor {
 public:
  // Identity.
  virtual void SetID(int id) = 0;
  virtual int GetID() = 0;
  virtual void SetGUID(std::uint32_t low, std::uint32_t high) = 0;
  // Copies the name; null counts as "".
  virtual void SetName(const char* name) = 0;
  // Never null; valid until the next SetName.
  virtual const char* GetDisplayName() = 0;
  virtual void SetActorType(int type) = 0;
  virtual int GetActorType() = 0;
  virtual int GetTargetClass() = 0;
  virtual void SetTemplateID(int templateId) = 0;

  // State.
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsAlive() = 0;
  virtual void Invalidate(int flag) = 0;
  virtual void Reset() = 0;
  virtual int Query() = 0;
  virtual void CancelAction(int flag, int reserved) = 0;
  // Turns the actor towards another; null is ignored.
  virtual void FaceActor(IActor* other) = 0;

  // Place.
  virtual void SetPosition(int x, int y) = 0;
  virtual HostPoint GetPosition() = 0;
  virtual IActorMotion* GetMotion() = 0;
  virtual IActorPlacement* GetPlacement() = 0;

  // Values: an actor attribute (0 when the actor has none of that id).
  virtual int GetAttribute(int attributeId, int reserved) = 0;
  // The hero's player data block of kPlayerDataSize bytes; null for any
  // other actor.
  virtual const void* GetPlayerData() = 0;
  // A value of the hero read by the pet-system start-up.
  virtual int GetHeroValue() = 0;

  virtual IAvatar* GetAvatar() = 0;
  virtual IActorStateMachine* GetStateMachine() = 0;

 protected:
  ~IActor() = default;
};

// The usable pet-bar cells that a hero's player data block holds.
inline int PlayerDataPetBarCells(const void* playerData) {
  if (playerData == nullptr) return 0;
  return static_cast<const std::int8_t*>(playerData)[kPlayerDataPetBarCellsOffset];
}

// An actor's numbered states (the summoned pet's ActorStateId values).
class IActorStateMachine {
 public:
  virtual bool CanEnterState(int state, int a, int b, int c, int d) = 0;
  // 0 or more when the state was entered.
  virtual int EnterState(int state, int a, int b, int c, int d) = 0;
  virtual int ForceState(int state, int a, int b, int c, int d) = 0;
  virtual int LeaveState(int state) = 0;
  virtual bool IsInState(int state) = 0;
  // The state object while that state runs, else null.
  virtual IActorState* GetState(int state) = 0;
  virtual void ResetCommands() = 0;
  virtual void Configure(int a, int b, int c) = 0;

 protected:
  ~IActorStateMachine() = default;
};

class IActorState {
 public:
  // Writes exactly one int to *out (for kStateParamPosition the x). 0 when the
  // state has that parameter; -1, with *out untouched, when not or for null.
  virtual int GetParam(int key, int* out, int reserved1, int reserved2, int reserved3) = 0;
  // Sets a parameter from a (and b for a position).
  virtual int SetParam(int key, int a, int b, int reserved1, int reserved2) = 0;

 protected:
  ~IActorState() = default;
};

class IActorMotion {
 public:
  virtual void Reset() = 0;

 protected:
  ~IActorMotion() = default;
};

class IActorPlacement {
 public:
  virtual void Attach(PlacementContext context) = 0;

 protected:
  ~IActorPlacement() = default;
};

class IAvatarAnimation {
 public:
  virtual void Prepare() = 0;
  virtual int GetFrameCount() = 0;
  // The frame's duration in ms; 0 for a frame out of range.
  virtual int GetFrameDuration(int frame) = 0;

 protected:
  ~IAvatarAnimation() = default;
};

class IAvatarSprite {
 public:
  virtual bool IsReady() = 0;
  virtual bool IsShown() = 0;
  // The current picture, or null.
  virtual const AvatarFrameRecord* GetFrame(int a, int b) = 0;

 protected:
  ~IAvatarSprite() = default;
};

// An actor's visual model, and the pet views of the pet windows.
class IAvatar {
 public:
  virtual void SetPosition(int x, int y) = 0;
  // Never null; valid until the next SetPosition.
  virtual const HostPoint* GetPosition() = 0;
  virtual void Refresh(int flag) = 0;
  // flag 1 on an actor's avatar; a pet view is given 0.
  virtual void SetTemplate(ActorTemplate* actorTemplate, int flag) = 0;
  virtual ActorTemplate* GetTemplate(int flag) = 0;
  virtual void SetPortraitID(int portraitId) = 0;
  // 0 while the library draws the avatar into a control, 1 afterwards.
  virtual void EnableAutoUpdate(int on) = 0;
  virtual void SetDirection(float degrees) = 0;
  virtual float GetDirection() = 0;
  // Draws the avatar at its position: still 0 with the animation frame (-1
  // without one), still 1 with frame 0.
  virtual void RenderFrame(int a, int b, int still, int frame) = 0;
  // The current animation, or null.
  virtual IAvatarAnimation* GetAnimation(int a, int b) = 0;
  // The avatar's picture, or null.
  virtual IAvatarSprite* GetSprite() = 0;

 protected:
  ~IAvatar() = default;
};

// Entities of the world: effects attached to an avatar. The owner id is the
// module ID of the avatar's module part.
class IEntityMgr {
 public:
  // Called after an actor was re-keyed.
  virtual int UpdateEntity(IAvatar* avatar, IActor* actor) = 0;
  // Attaches the effect to the owner; a handle, or -1.
  virtual int AttachEffect(IEffect* effect, int ownerId, int a, int b, int c, int d) = 0;
  virtual int DetachEffect(int ownerId, int handle) = 0;
  // Plays the effect once on the owner.
  virtual int PlayAttachedEffect(IEffect* effect, int ownerId, int a, int b, int c, int d) = 0;

 protected:
  ~IEntityMgr() = default;
};

class IPKLogic {
 public:
  // Non-zero when the actor may be attacked.
  virtual int CanAttack(IActor* actor, int reserved) = 0;

 protected:
  ~IPKLogic() = default;
};

class IBehaviorStateMgr {
 public:
  virtual const BehaviorStateRecord* GetStateRecord(int key, int reserved) = 0;

 protected:
  ~IBehaviorStateMgr() = default;
};

class IResTemplateMgr {
 public:
  // The template of that number, or null.
  virtual ActorTemplate* GetTemplate(int templateNumber, int reserved) = 0;

 protected:
  ~IResTemplateMgr() = default;
};

// A group of actors that a skill cast aims at.
class IActorGroup {
 public:
  virtual int GetMemberCount() = 0;
  // The member's actor ID; 0 (which FindActor answers with null) for an index
  // out of range.
  virtual int GetMemberID(int index) = 0;

 protected:
  ~IActorGroup() = default;
};

// The actor-group service (found under a key of the pet system's own).
class IActorGroupService {
 public:
  // The group of that ID, or null; valid until the next call.
  virtual IActorGroup* GetGroup(int groupId) = 0;

 protected:
  ~IActorGroupService() = default;
};
