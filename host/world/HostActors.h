// The host's game world: the actor manager ("ActorSystem.ActorMgr") with the
// hero and the other actors of the data set, actors with their numbered
// state machine, avatar, motion and placement, the "ActorSystem" group that
// makes actor objects for the library, and the entity, PK, behaviour-state,
// template and actor-group services.
//
// Inner working (the host's own choices):
//  - Actors made from the data set or by a script belong to the actor
//    manager; actor objects made through the "ActorSystem" group belong to
//    their child object. RemoveActor(id, 1) ends the first kind at once and
//    releases the second kind's child object through the group.
//  - A state machine runs any number of states; the data set names the
//    states of which only one runs at a time (entering one leaves the
//    other). CanEnterState is false, and EnterState refused, only for the
//    states a script has blocked on that actor.
//  - Entering state 19 starts a host movement: mode 6 follows the actor in
//    the second value up to the distance in the third, mode 2 goes to the
//    point (second, third value) and holds state 29 while it moves. The
//    movement advances with the frames at the data set's speed; on arrival
//    the actor leaves 19 (and 29) and enters 18.
//  - A cast (host event (2600, 1503), or a script's host.cast) enters state
//    24 on the caster with parameters 1 skill, 6 target, 9 the target's
//    position and 10 group, starts the skill's cooldown and leaves 24 when
//    the skill's cast time has passed.
//  - ProbeActor looks from the hero's position: the listed actor (not the
//    hero) nearest to the point at that angle and distance, within the data
//    set's probe radius.
//  - Every call that changes an actor is recorded as an `actor`, `state`,
//    `move`, `target`, `avatar`, `entity`, `effect` or `cast` line.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ActorServices.h"
#include "DataSet.h"
#include "HostItems.h"
#include "ModuleRegistry.h"
#include "WorldJournal.h"

// The template manager's actor template, opaque to the library.
struct ActorTemplate {
  int number = 0;
  std::string name;
  int frameCount = 1;
  int frameMs = 100;                // every frame's duration, unless:
  std::vector<int> frameDurations;  // one duration per frame, when not empty
  AvatarFrameRecord frame{};        // the picture its sprites show
};

namespace host::world {

class CActor;
class CActorMgr;
class CEffectMgr;

class CActorState final : public IActorState {
 public:
  int GetParam(int key, int* out, int reserved1, int reserved2, int reserved3) override;
  int SetParam(int key, int a, int b, int reserved1, int reserved2) override;

  void Set(int key, int a, int b = 0) { m_params[key] = {a, b}; }
  bool Get(int key, int* a, int* b) const;
  const std::map<int, std::pair<int, int>>& Params() const { return m_params; }
  void BindJournal(CActor* actor, int state) {
    m_actor = actor;
    m_state = state;
  }

 private:
  std::map<int, std::pair<int, int>> m_params;
  CActor* m_actor = nullptr;
  int m_state = 0;
};

class CActorStateMachine final : public IActorStateMachine {
 public:
  explicit CActorStateMachine(CActor& actor) : m_actor(actor) {}

  bool CanEnterState(int state, int a, int b, int c, int d) override;
  int EnterState(int state, int a, int b, int c, int d) override;
  int ForceState(int state, int a, int b, int c, int d) override;
  int LeaveState(int state) override;
  bool IsInState(int state) override { return m_running.count(state) != 0; }
  IActorState* GetState(int state) override;
  void ResetCommands() override;
  void Configure(int a, int b, int c) override;

  // Host side: enter (how = "enter", "force" or "host") with the four
  // values; the running state object.
  CActorState* Enter(int state, const int values[4], const char* how);
  void Leave(int state);
  void LeaveAll();
  void SetBlocked(int state, bool blocked);
  std::vector<int> Running() const;

 private:
  CActor& m_actor;
  std::map<int, std::unique_ptr<CActorState>> m_running;
  std::set<int> m_blocked;
};

class CActorMotion final : public IActorMotion {
 public:
  explicit CActorMotion(CActor& actor) : m_actor(actor) {}
  void Reset() override;

 private:
  CActor& m_actor;
};

class CActorPlacement final : public IActorPlacement {
 public:
  explicit CActorPlacement(CActor& actor) : m_actor(actor) {}
  void Attach(PlacementContext context) override;

 private:
  CActor& m_actor;
};

class CAvatarAnimation final : public IAvatarAnimation {
 public:
  explicit CAvatarAnimation(const ActorTemplate& actorTemplate) : m_template(actorTemplate) {}
  void Prepare() override {}
  int GetFrameCount() override { return m_template.frameCount; }
  int GetFrameDuration(int frame) override;

 private:
  const ActorTemplate& m_template;
};

class CAvatar;

// An avatar's picture: its template's frame; without a template, the sprite
// a script gave the avatar's portrait ID (host.portrait). Without either it
// is neither ready nor shown and has no frame.
class CAvatarSprite final : public IAvatarSprite {
 public:
  explicit CAvatarSprite(CAvatar& avatar) : m_avatar(avatar) {}
  bool IsReady() override;
  bool IsShown() override;
  const AvatarFrameRecord* GetFrame(int a, int b) override;

 private:
  CAvatar& m_avatar;
};

// An actor's avatar, and the avatar views of the pet windows.
class CAvatar final : public IAvatar, public CHostModule {
 public:
  // ownedByHost: ended with its actor (or the world), never by Destroy.
  CAvatar(CActorMgr& world, bool ownedByHost);
  ~CAvatar();

  void SetPosition(int x, int y) override;
  const HostPoint* GetPosition() override { return &m_position; }
  void Refresh(int flag) override;
  void SetTemplate(ActorTemplate* actorTemplate, int flag) override;
  ActorTemplate* GetTemplate(int) override { return m_template; }
  void SetPortraitID(int portraitId) override;
  void EnableAutoUpdate(int on) override;
  void SetDirection(float degrees) override;
  float GetDirection() override { return m_direction; }
  void RenderFrame(int a, int b, int still, int frame) override;
  IAvatarAnimation* GetAnimation(int a, int b) override;
  IAvatarSprite* GetSprite() override { return &m_sprite; }
  void Destroy() override;

  // Moves the avatar with its actor, without a line of its own.
  void Follow(int x, int y) { m_position = HostPoint{x, y}; }
  int PortraitID() const { return m_portrait; }
  // The sprite frame a script gave the portrait ID, or null.
  const AvatarFrameRecord* PortraitFrame() const;
  bool AutoUpdate() const { return m_autoUpdate; }

 private:
  CActorMgr& m_world;
  bool m_ownedByHost;
  HostPoint m_position{0, 0};
  ActorTemplate* m_template = nullptr;
  int m_portrait = 0;
  bool m_autoUpdate = true;
  float m_direction = 0.0f;
  CAvatarSprite m_sprite{*this};
  std::unique_ptr<CAvatarAnimation> m_animation;
};

// An actor's IActor side. IActor and IModule both name SetID, GetID and
// SetName, so the IModule part is a second base of CActorObject below and
// the two keep their own values: the actor ID is not the module ID.
class CActor : public IActor {
 public:
  // ownedByHost: made from the data set or by a script, ended by the actor
  // manager; otherwise a part of an "ActorSystem" child object.
  CActor(CActorMgr& world, bool ownedByHost);
  virtual ~CActor();
  CActor(const CActor&) = delete;
  CActor& operator=(const CActor&) = delete;

  // IActor
  void SetID(int id) override;
  int GetID() override { return m_id; }
  void SetGUID(std::uint32_t low, std::uint32_t high) override;
  void SetName(const char* name) override;
  const char* GetDisplayName() override { return m_name.c_str(); }
  void SetActorType(int type) override;
  int GetActorType() override { return m_type; }
  int GetTargetClass() override { return m_targetClass; }
  void SetTemplateID(int templateId) override;
  void SetVisible(bool visible) override;
  bool IsAlive() override { return m_alive; }
  void Invalidate(int flag) override;
  void Reset() override;
  int Query() override { return 0; }
  void CancelAction(int flag, int reserved) override;
  void FaceActor(IActor* other) override;
  void SetPosition(int x, int y) override;
  HostPoint GetPosition() override { return m_position; }
  IActorMotion* GetMotion() override { return &m_motion; }
  IActorPlacement* GetPlacement() override { return &m_placement; }
  int GetAttribute(int attributeId, int reserved) override;
  const void* GetPlayerData() override;
  int GetHeroValue() override { return m_heroValue; }
  IAvatar* GetAvatar() override;
  IActorStateMachine* GetStateMachine() override { return &m_states; }

  // Host side.
  // The registry that holds the actor's module part.
  virtual IModuleRegistry* OwnerRegistry() = 0;
  CActorMgr& World() { return m_world; }
  CActorStateMachine& States() { return m_states; }
  bool OwnedByHost() const { return m_ownedByHost; }
  // Sets every field of the definition (a script's or the data set's) with
  // one `actor set` line.
  void Apply(const ActorDef& def);
  ActorDef Describe() const;
  int Relation() const { return m_relation; }
  bool Attackable() const { return m_attackable; }
  int TemplateID() const { return m_templateId; }
  std::uint64_t Guid() const { return m_guid; }
  bool Visible() const { return m_visible; }
  bool Hero() const { return !m_playerData.empty(); }
  float Direction() const { return m_direction; }
  std::map<int, int> Attributes() const { return m_attributes; }
  void SetAttribute(int attributeId, int value) { m_attributes[attributeId] = value; }
  void MarkHero(int petBarCells);
  // The avatar the actor owns (a host-made actor has one of its own).
  void SetOwnAvatar(std::unique_ptr<CAvatar> avatar);

  // The actor manager's index: the place in its listing (-1: not listed)
  // and the probe grid's cell.
  int ListIndex() const { return m_listIndex; }
  void SetListIndex(int index) { m_listIndex = index; }
  bool InGrid() const { return m_inGrid; }
  const std::pair<std::int64_t, std::int64_t>& Cell() const { return m_cell; }
  void SetCell(std::pair<std::int64_t, std::int64_t> cell) {
    m_cell = cell;
    m_inGrid = true;
  }
  void ClearCell() { m_inGrid = false; }

  // Movement (state 19) and cast (state 24) of the host.
  void OnStateEntered(int state, const int values[4]);
  void OnStateLeft(int state);
  bool Moving() const { return m_motionActive; }
  void StopMovement();
  // One frame of the movement and of the running cast.
  void Advance(int elapsedMs);
  void StartCast(int castMs);

 private:
  void Place(HostPoint at);
  void SyncMotionPosition();
  bool MotionGoal(int* x, int* y, int* stopDistance);
  void MoveTo(double x, double y);
  void Arrive();

  CActorMgr& m_world;
  bool m_ownedByHost;
  int m_id = 0;
  std::uint64_t m_guid = 0;
  std::string m_name;
  int m_type = 0;
  int m_targetClass = 0;
  int m_templateId = 0;
  bool m_visible = true;
  bool m_alive = true;
  int m_relation = 0;
  bool m_attackable = false;
  int m_heroValue = 0;
  HostPoint m_position{0, 0};
  float m_direction = 0.0f;
  std::map<int, int> m_attributes;
  std::vector<std::uint8_t> m_playerData;  // the hero's only
  CActorStateMachine m_states{*this};
  CActorMotion m_motion{*this};
  CActorPlacement m_placement{*this};
  std::unique_ptr<CAvatar> m_ownAvatar;

  // The host movement.
  bool m_motionActive = false;
  int m_motionMode = 0;
  int m_motionTarget = 0;  // the followed actor (mode 6)
  int m_motionStop = 0;    // how near it stops (mode 6)
  int m_goalX = 0;         // the point (mode 2)
  int m_goalY = 0;
  double m_motionX = 0.0;
  double m_motionY = 0.0;
  // The running cast.
  bool m_casting = false;
  std::uint32_t m_castEnd = 0;
  int m_listIndex = -1;
  bool m_inGrid = false;
  std::pair<std::int64_t, std::int64_t> m_cell{0, 0};
  // State 18 (idle) ends by itself.
  bool m_idling = false;
  std::uint32_t m_idleEnd = 0;
};

// A whole actor object: its IActor side first, its IModule part second.
class CActorObject final : public CActor, public CHostModule {
 public:
  CActorObject(CActorMgr& world, bool ownedByHost) : CActor(world, ownedByHost) {}
  IModuleRegistry* OwnerRegistry() override { return CHostModule::GetOwner(); }
  // An actor of a child object ends with it; a host-made one with the host.
  void Destroy() override;
};

class CActorGroup final : public IActorGroup {
 public:
  int GetMemberCount() override { return static_cast<int>(m_members.size()); }
  int GetMemberID(int index) override;
  std::vector<int> m_members;
};

class CActorGroupService final : public IActorGroupService, public CHostModule {
 public:
  IActorGroup* GetGroup(int groupId) override;
  void SetGroup(int groupId, std::vector<int> members);
  const std::map<int, std::unique_ptr<CActorGroup>>& Groups() const { return m_groups; }

 private:
  std::map<int, std::unique_ptr<CActorGroup>> m_groups;
};

class CResTemplateMgr final : public IResTemplateMgr, public CHostModule {
 public:
  explicit CResTemplateMgr(const DataSet& data);
  ActorTemplate* GetTemplate(int templateNumber, int reserved) override;

  // Host side: the template's definition, and a change of it (or a new
  // one). A template keeps its address, so avatars showing it follow.
  TemplateDef Describe(int templateNumber) const;
  void Define(const TemplateDef& def);

 private:
  std::map<int, std::unique_ptr<ActorTemplate>> m_templates;
};

class CBehaviorStateMgr final : public IBehaviorStateMgr, public CHostModule {
 public:
  explicit CBehaviorStateMgr(const DataSet& data);
  const BehaviorStateRecord* GetStateRecord(int key, int reserved) override;

 private:
  std::map<int, BehaviorStateRecord> m_records;
};

class CPKLogic final : public IPKLogic, public CHostModule {
 public:
  explicit CPKLogic(CActorMgr& world) : m_world(world) {}
  int CanAttack(IActor* actor, int reserved) override;

 private:
  CActorMgr& m_world;
};

class CEntityMgr final : public IEntityMgr, public CHostModule {
 public:
  CEntityMgr(CActorMgr& world, CEffectMgr& effects) : m_world(world), m_effects(effects) {}
  int UpdateEntity(IAvatar* avatar, IActor* actor) override;
  int AttachEffect(IEffect* effect, int ownerId, int a, int b, int c, int d) override;
  int DetachEffect(int ownerId, int handle) override;
  int PlayAttachedEffect(IEffect* effect, int ownerId, int a, int b, int c, int d) override;
  // The effects attached to an owner, by handle.
  std::vector<int> Attached(int ownerId) const;

 private:
  CActorMgr& m_world;
  CEffectMgr& m_effects;
  std::map<std::pair<int, int>, IEffect*> m_attached;  // (owner, handle)
  int m_nextHandle = 1;
};

// The actor manager, and the hub of the world: every live actor, the list
// by ID, the hero, the selection, the movement and the casts.
class CActorMgr final : public IActorMgr, public CHostModule {
 public:
  CActorMgr(CWorldJournal& journal, CRootRegistry& registry, CItemService& items,
            CCooldowns& cooldowns, const DataSet& data);
  ~CActorMgr();
  CActorMgr(const CActorMgr&) = delete;
  CActorMgr& operator=(const CActorMgr&) = delete;

  // IActorMgr
  IActor* GetHero() override { return m_hero; }
  IActor* FindActor(int id) override { return Find(id); }
  int AddActor(IActor* actor) override;
  int RemoveActor(int id, int release) override;
  int ChangeActorID(IActor* actor, int newId) override;
  int SelectTarget(IActor* actor, int reserved, int flag) override;
  void SetSelectedTargetID(int id) override;
  int GetSelectedTargetID() override { return m_selected; }
  int GetRelation(IActor* actor) override;
  IActor* ProbeActor(float angleDegrees, int distance, int reserved) override;
  PlacementContext GetPlacementContext() override { return kPlacementContext; }
  void SetActorAttribute(IActor* actor, int attributeId, int value) override;

  // Host side.
  CWorldJournal& Journal() { return m_journal; }
  CRootRegistry& Registry() { return m_registry; }
  CItemService& Items() { return m_items; }
  // The "ActorSystem" group: set by the world once the group exists.
  void SetGroup(CModuleGroup* group) { m_group = group; }
  bool Exclusive(int state) const { return m_exclusive.count(state) != 0; }
  // Module IDs of the host's own objects come from a range of their own, so
  // that the library's modules are numbered 1, 2, ... as they are made.
  int NextHostId() { return m_nextHostId++; }
  static constexpr int kFirstHostId = 1000000;
  int MoveSpeed() const { return m_moveSpeed; }
  int IdleMs() const { return m_idleMs; }
  void SetMoveSpeed(int speed) { m_moveSpeed = speed; }

  // The sprite of a portrait ID: its frame shows the texture. Null when no
  // script gave the portrait one.
  void SetPortraitTexture(int portraitId, std::uint32_t texture);
  void DropPortrait(int portraitId);
  const AvatarFrameRecord* PortraitFrame(int portraitId) const;

  // The listed actor of that ID (null for 0 and unknown IDs).
  CActor* Find(int id) const;
  // The live actor behind a pointer a caller hands in, or null.
  CActor* Known(const IActor* actor) const;
  CActor* Hero() const { return m_hero; }
  // A new host-made actor, listed under its ID (replacing what was there).
  CActor* MakeActor(const ActorDef& def, bool hero);
  // The listed actors in the order they were listed.
  std::vector<CActor*> Listed() const;
  // The pet actor (type 3) of an "ActorSystem" child object listed last: the
  // summoned pet that casts.
  CActor* LastPetActor() const;
  // A cast by `caster` (null: the summoned pet) of the skill on the target.
  void Cast(CActor* caster, int skillId, CActor* target, int groupId, int castMs);
  // One frame of every movement and cast.
  void Advance(int elapsedMs);

  // Called by actors as they come and go.
  void Enlist(CActor* actor);
  // Called by an actor whose position changed.
  void Moved(CActor* actor);
  void Forget(CActor* actor);

  static constexpr PlacementContext kPlacementContext = 1;

 private:
  struct Listing {
    int id;
    CActor* actor;
  };
  using CellKey = std::pair<std::int64_t, std::int64_t>;
  struct CellHash {
    std::size_t operator()(const CellKey& key) const {
      return std::hash<std::int64_t>()(key.first * 1000003 ^ key.second);
    }
  };
  void Unlist(CActor* actor);
  // Rebuilds the look-up by ID and the list indices after the listing changed.
  void Reindex();
  CellKey CellOf(double x, double y) const;
  void GridRemove(CActor* actor);

  std::map<int, AvatarFrameRecord> m_portraits;
  CWorldJournal& m_journal;
  CRootRegistry& m_registry;
  CItemService& m_items;
  CCooldowns& m_cooldowns;
  CModuleGroup* m_group = nullptr;
  std::unordered_set<CActor*> m_live;
  std::unordered_map<const IActor*, CActor*> m_liveByInterface;
  std::vector<CActor*> m_advancing;         // the listing a frame advances
  std::unordered_map<int, CActor*> m_byId;  // the listing by ID
  // Every live actor by the probe-radius cell it stands in.
  std::unordered_map<CellKey, std::vector<CActor*>, CellHash> m_grid;
  std::vector<Listing> m_listed;
  std::vector<std::unique_ptr<CActorObject>> m_owned;
  CActor* m_hero = nullptr;
  int m_selected = 0;
  std::set<int> m_exclusive;
  int m_moveSpeed;
  int m_defaultCastMs;
  int m_probeRadius;
  int m_idleMs;
  int m_nextHostId = kFirstHostId;
};

}  // namespace host::world
