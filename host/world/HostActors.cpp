/*
 * Keeps the host's actors, their states, movement, casts and avatars, and answers lookups, target
 * choice and probes for them. An actor enters the manager's live set and position grid when
 * constructed, but can be found by ID or probed only once it is listed, and its destructor takes
 * it out of all of these. Control runs from the manager's Advance to each listed actor, which
 * steps its movement and ends idle and cast states when their time is up. Entering or leaving a
 * state calls back into the actor, so movement and timers follow the states. Most changes also
 * write a journal line.
 */
#include "HostActors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "HostEffects.h"
#include "Platform.h"
#include "WorldKeys.h"

namespace host::world {
namespace {

constexpr int kStateIdle = 18;
constexpr int kStateMove = 19;
constexpr int kStateCast = 24;
constexpr int kStateApproach = 29;
// The move mode is the first value state 19 is entered with. Follow takes an actor ID and a stop
// distance after it, point takes x and y.
constexpr int kMoveFollow = 6;
constexpr int kMovePoint = 2;
constexpr double kPi = 3.14159265358979323846;

// Rounds to the nearest unit with halves going away from zero, so 2.5 gives 3 and -2.5 gives -3.
int Rounded(double value) {
  const double limit = static_cast<double>(std::numeric_limits<int>::max());
  return static_cast<int>(
      std::clamp(std::lround(value), static_cast<long>(-limit), static_cast<long>(limit)));
}

using F = DrawField;

}  // namespace

// ---------------------------------------------------------------------------
// CActorState

int CActorState::GetParam(int key, int* out, int, int, int) {
  if (out == nullptr) return -1;
  int a = 0;
  int b = 0;
  // A key that was never set fails and leaves *out as the caller had it. Of the stored pair only
  // the first value is handed out.
  if (!Get(key, &a, &b)) return -1;
  *out = a;
  return 0;
}

// Stores the values as a pair and drops the last two arguments. The journal line needs an actor,
// so a state object not yet bound by BindJournal stores without a line.
int CActorState::SetParam(int key, int a, int b, int, int) {
  Set(key, a, b);
  if (m_actor != nullptr)
    m_actor->World().Journal().Line({}, "state", m_actor->GetID(), "param", m_state, key, a, b);
  return 0;
}

bool CActorState::Get(int key, int* a, int* b) const {
  const auto found = m_params.find(key);
  if (found == m_params.end()) return false;
  *a = found->second.first;
  *b = found->second.second;
  return true;
}

// ---------------------------------------------------------------------------
// CActorStateMachine

bool CActorStateMachine::CanEnterState(int state, int, int, int, int) {
  // Only the blocked set decides; running exclusive states do not refuse a new one, since Enter
  // makes them give way.
  return m_blocked.count(state) == 0;
}

// The one way into a state that respects SetBlocked. A refusal is journaled and changes nothing;
// ForceState and the host's own calls of Enter go past the block.
int CActorStateMachine::EnterState(int state, int a, int b, int c, int d) {
  if (m_blocked.count(state) != 0) {
    m_actor.World().Journal().Line({}, "state", m_actor.GetID(), "refuse", state);
    return -1;
  }
  const int values[4] = {a, b, c, d};
  Enter(state, values, "enter");
  return 0;
}

int CActorStateMachine::ForceState(int state, int a, int b, int c, int d) {
  const int values[4] = {a, b, c, d};
  Enter(state, values, "force");
  return 0;
}

int CActorStateMachine::LeaveState(int state) {
  if (m_running.count(state) == 0) return -1;
  Leave(state);
  return 0;
}

IActorState* CActorStateMachine::GetState(int state) {
  const auto found = m_running.find(state);
  return found != m_running.end() ? found->second.get() : nullptr;
}

void CActorStateMachine::ResetCommands() {
  m_actor.World().Journal().Line({}, "state", m_actor.GetID(), "reset-commands");
}

void CActorStateMachine::Configure(int a, int b, int c) {
  m_actor.World().Journal().Line({}, "state", m_actor.GetID(), "configure", a, b, c);
}

// Starts a state, or enters a running one again. On a second entry the object in the slot is
// reused, so pointers from GetState stay valid and parameters set earlier remain until
// overwritten.
CActorState* CActorStateMachine::Enter(int state, const int values[4], const char* how) {
  CActorMgr& world = m_actor.World();
  // Exclusive states push out only one another: entering a state outside the exclusive set leaves
  // everything running, and entering one inside it leaves the non-exclusive ones alone.
  if (world.Exclusive(state)) {
    // Running returns a copy of the state numbers, which the loop needs because Leave erases from
    // m_running.
    for (const int other : Running())
      if (other != state && world.Exclusive(other)) Leave(other);
  }
  auto& slot = m_running[state];
  if (slot == nullptr) slot = std::make_unique<CActorState>();
  slot->BindJournal(&m_actor, state);
  CActorState* entered = slot.get();
  world.Journal().Line({}, "state", m_actor.GetID(), how, state, values[0], values[1], values[2],
                       values[3]);
  // Called last, with the state already held in m_running and journaled, because the actor may
  // enter a further state from here: a point move enters 29 right after 19.
  m_actor.OnStateEntered(state, values);
  return entered;
}

void CActorStateMachine::Leave(int state) {
  const auto found = m_running.find(state);
  if (found == m_running.end()) return;
  // The object lives until the leave is over: a caller may still hold it.
  std::unique_ptr<CActorState> gone = std::move(found->second);
  // Erased before OnStateLeft is called, so code run from there no longer finds the state, and a
  // nested Leave of the same state returns at once instead of recursing.
  m_running.erase(found);
  m_actor.World().Journal().Line({}, "state", m_actor.GetID(), "leave", state);
  m_actor.OnStateLeft(state);
}

void CActorStateMachine::LeaveAll() {
  // Leaving one state can take another with it, as 19 does with 29. The copied list may then name
  // a state that is already gone, which Leave ignores.
  for (const int state : Running()) Leave(state);
}

// Affects later calls of EnterState. A state that is running when it gets blocked keeps running.
void CActorStateMachine::SetBlocked(int state, bool blocked) {
  if (blocked)
    m_blocked.insert(state);
  else
    m_blocked.erase(state);
}

std::vector<int> CActorStateMachine::Running() const {
  std::vector<int> states;
  for (const auto& entry : m_running) states.push_back(entry.first);
  return states;
}

// ---------------------------------------------------------------------------
// CActorMotion, CActorPlacement

void CActorMotion::Reset() {
  m_actor.StopMovement();
  m_actor.World().Journal().Line({}, "actor motion-reset", m_actor.GetID());
}

void CActorPlacement::Attach(PlacementContext context) {
  m_actor.World().Journal().Line({}, "actor attach", m_actor.GetID(),
                                 static_cast<std::int64_t>(context));
}

// ---------------------------------------------------------------------------
// CAvatarAnimation, CAvatarSprite, CAvatar

int CAvatarAnimation::GetFrameDuration(int frame) {
  // Frames outside 0 to frameCount - 1 last 0 ms. With 3 frames and the durations {80, 120}, frame
  // 1 gives 120 and frame 2, which the list does not reach, gives 0; with an empty list each of
  // the 3 gives frameMs.
  if (frame < 0 || frame >= m_template.frameCount) return 0;
  const auto& each = m_template.frameDurations;
  if (each.empty()) return m_template.frameMs;
  return static_cast<std::size_t>(frame) < each.size() ? each[static_cast<std::size_t>(frame)] : 0;
}

bool CAvatarSprite::IsReady() { return GetFrame(0, 0) != nullptr; }

bool CAvatarSprite::IsShown() { return GetFrame(0, 0) != nullptr; }

// The template's picture goes before the portrait. Null means the avatar has neither, and IsReady
// and IsShown are both answered from that.
const AvatarFrameRecord* CAvatarSprite::GetFrame(int, int) {
  if (const ActorTemplate* shown = m_avatar.GetTemplate(1)) return &shown->frame;
  return m_avatar.PortraitFrame();
}

CAvatar::CAvatar(CActorMgr& world, bool ownedByHost) : m_world(world), m_ownedByHost(ownedByHost) {}

CAvatar::~CAvatar() = default;

void CAvatar::SetPosition(int x, int y) {
  m_position = HostPoint{x, y};
  m_world.Journal().Line({}, "avatar", GetID(), "position", x, y);
}

void CAvatar::Refresh(int flag) { m_world.Journal().Line({}, "avatar", GetID(), "refresh", flag); }

void CAvatar::SetTemplate(ActorTemplate* actorTemplate, int flag) {
  m_template = actorTemplate;
  // The cached animation was built from the former template, so it is dropped here and
  // GetAnimation builds a new one on demand. Animation pointers handed out before this call are
  // dead after it.
  m_animation.reset();
  m_world.Journal().Line({}, "avatar", GetID(), "template",
                         actorTemplate != nullptr ? actorTemplate->number : 0, flag);
}

void CAvatar::SetPortraitID(int portraitId) {
  m_portrait = portraitId;
  m_world.Journal().Line({}, "avatar", GetID(), "portrait", portraitId);
}

// Portrait 0 means none. The frame is looked up on every call instead of being kept, so a portrait
// set or dropped later takes effect without touching the avatar.
const AvatarFrameRecord* CAvatar::PortraitFrame() const {
  return m_portrait != 0 ? m_world.PortraitFrame(m_portrait) : nullptr;
}

void CAvatar::EnableAutoUpdate(int on) {
  m_autoUpdate = on != 0;
  m_world.Journal().Draw("avatar-auto", {{"avatar", static_cast<double>(GetID()), F::kInteger},
                                         {"on", static_cast<double>(on), F::kInteger}});
}

void CAvatar::SetDirection(float degrees) {
  m_direction = degrees;
  m_world.Journal().Draw("avatar-direction", {{"avatar", static_cast<double>(GetID()), F::kInteger},
                                              {"angle", static_cast<double>(degrees), F::kReal}});
}

void CAvatar::RenderFrame(int a, int b, int still, int frame) {
  m_world.Journal().Draw(
      "avatar", {{"avatar", static_cast<double>(GetID()), F::kInteger},
                 {"template", static_cast<double>(m_template != nullptr ? m_template->number : 0),
                  F::kInteger},
                 {"x", static_cast<double>(m_position.x), F::kInteger},
                 {"y", static_cast<double>(m_position.y), F::kInteger},
                 {"a", static_cast<double>(a), F::kInteger},
                 {"b", static_cast<double>(b), F::kInteger},
                 {"still", static_cast<double>(still), F::kInteger},
                 {"frame", static_cast<double>(frame), F::kInteger}});
}

// Made on the first request and then shared by later ones until the template changes; both
// arguments are ignored. Without a template there is nothing to animate and the result is null.
IAvatarAnimation* CAvatar::GetAnimation(int, int) {
  if (m_template == nullptr) return nullptr;
  if (m_animation == nullptr) m_animation = std::make_unique<CAvatarAnimation>(*m_template);
  return m_animation.get();
}

void CAvatar::Destroy() {
  // An avatar owned by the host is held by a unique_ptr, which would delete it a second time. One
  // that is not ends here, so the caller must not use it afterwards.
  if (!m_ownedByHost) delete this;
}

// ---------------------------------------------------------------------------
// CActor

CActor::CActor(CActorMgr& world, bool ownedByHost) : m_world(world), m_ownedByHost(ownedByHost) {
  // From here on Known accepts the actor's interface pointer. It still has no listing, so Find and
  // ProbeActor do not return it before AddActor or ChangeActorID.
  m_world.Enlist(this);
}

// Takes the raw pointers to this actor out of the manager, so the manager must outlive its actors.
CActor::~CActor() { m_world.Forget(this); }

// Position changes go through here to keep the grid in step. The new position must be stored
// first, since Moved reads it back to choose the cell.
void CActor::Place(HostPoint at) {
  m_position = at;
  m_world.Moved(this);
}

void CActorObject::Destroy() {
  if (!OwnedByHost()) delete this;
}

void CActor::SetID(int id) {
  // Journaled before the assignment, so that the line carries the old and the new ID. The
  // manager's listing keeps its former key; AddActor or ChangeActorID renews that.
  m_world.Journal().Line({}, "actor id", m_id, id);
  m_id = id;
}

void CActor::SetGUID(std::uint32_t low, std::uint32_t high) {
  m_guid = JoinId64(low, high);
  m_world.Journal().Line({}, "actor guid", m_id, low, high);
}

void CActor::SetName(const char* name) {
  m_name = name != nullptr ? name : "";
  m_world.Journal().Line(m_name, "actor name", m_id);
}

void CActor::SetActorType(int type) {
  m_type = type;
  m_world.Journal().Line({}, "actor type", m_id, type);
}

void CActor::SetTemplateID(int templateId) {
  m_templateId = templateId;
  m_world.Journal().Line({}, "actor template", m_id, templateId);
}

void CActor::SetVisible(bool visible) {
  m_visible = visible;
  m_world.Journal().Line({}, "actor visible", m_id, visible);
}

void CActor::Invalidate(int flag) { m_world.Journal().Line({}, "actor invalidate", m_id, flag); }

void CActor::Reset() {
  m_world.Journal().Line({}, "actor reset", m_id);
  // Leaving the states already ends movement and cast through OnStateLeft. The two steps after it
  // clear flags that have no running state behind them.
  m_states.LeaveAll();
  StopMovement();
  m_casting = false;
}

// Stops movement only; a cast in progress runs on to its end.
void CActor::CancelAction(int flag, int) {
  m_world.Journal().Line({}, "actor cancel", m_id, flag);
  StopMovement();
}

void CActor::FaceActor(IActor* other) {
  CActor* known = m_world.Known(other);
  if (known == nullptr) return;
  const HostPoint there = known->GetPosition();
  // On the same spot there is no direction to take, and atan2(0, 0) would turn the actor to 0
  // degrees, so the old direction stays. Otherwise 0 points along +x and the angle grows towards
  // +y: an actor 100 further in both x and y is faced at 45.
  if (there.x != m_position.x || there.y != m_position.y)
    m_direction = static_cast<float>(std::atan2(static_cast<double>(there.y) - m_position.y,
                                                static_cast<double>(there.x) - m_position.x) *
                                     180.0 / kPi);
  m_world.Journal().Line({}, "actor face", m_id, known->GetID());
}

void CActor::SetPosition(int x, int y) {
  Place(HostPoint{x, y});
  m_world.Journal().Line({}, "move", m_id, x, y);
}

// An attribute that was never set reads as 0, the same as one set to 0.
int CActor::GetAttribute(int attributeId, int) {
  const auto found = m_attributes.find(attributeId);
  return found != m_attributes.end() ? found->second : 0;
}

// Null until MarkHero has filled the block.
const void* CActor::GetPlayerData() { return m_playerData.empty() ? nullptr : m_playerData.data(); }

IAvatar* CActor::GetAvatar() {
  if (m_ownAvatar != nullptr) return m_ownAvatar.get();
  // An actor of a child object: the avatar made beside it.
  IModuleRegistry* owner = OwnerRegistry();
  return owner != nullptr ? ServiceFromModule<IAvatar>(owner->FindModule(kAvatarPartKey)) : nullptr;
}

void CActor::SetOwnAvatar(std::unique_ptr<CAvatar> avatar) { m_ownAvatar = std::move(avatar); }

// Rebuilds the whole block as zeros and writes the one byte, so anything else stored in it is
// lost. The count is kept as a signed byte, which Describe reads back with its sign; it must lie
// between -128 and 127 to survive.
void CActor::MarkHero(int petBarCells) {
  m_playerData.assign(kPlayerDataSize, 0);
  m_playerData[kPlayerDataPetBarCellsOffset] =
      static_cast<std::uint8_t>(static_cast<std::int8_t>(petBarCells));
}

// Overwrites the fields but merges the attributes: ones the definition does not name keep their
// values. The ID is set without touching the manager's listing, so a new actor must be applied
// before it is added.
void CActor::Apply(const ActorDef& def) {
  m_id = def.id;
  m_name = def.name;
  m_type = def.type;
  m_targetClass = def.targetClass;
  Place(HostPoint{def.x, def.y});
  m_relation = def.relation;
  m_attackable = def.attackable;
  m_alive = def.alive;
  m_visible = def.visible;
  m_templateId = def.templateId;
  m_heroValue = def.heroValue;
  m_guid = def.guid;
  for (const auto& [id, value] : def.attributes) m_attributes[id] = value;
  if (Hero()) MarkHero(def.petBarCells);
  if (m_ownAvatar != nullptr) m_ownAvatar->Follow(def.x, def.y);
  m_world.Journal().Line(m_name, "actor set", m_id);
}

// The counterpart of Apply: a definition taken here, changed in one field and applied again leaves
// the other fields as they were.
ActorDef CActor::Describe() const {
  ActorDef def;
  def.id = m_id;
  def.name = m_name;
  def.type = m_type;
  def.targetClass = m_targetClass;
  def.x = m_position.x;
  def.y = m_position.y;
  def.relation = m_relation;
  def.attackable = m_attackable;
  def.alive = m_alive;
  def.visible = m_visible;
  def.templateId = m_templateId;
  def.heroValue = m_heroValue;
  def.petBarCells =
      Hero() ? static_cast<std::int8_t>(m_playerData[kPlayerDataPetBarCellsOffset]) : 0;
  def.guid = m_guid;
  def.attributes = m_attributes;
  return def;
}

// Called by Enter after the state is running. Besides 18 and 19 no state has an effect here, and a
// move in a mode other than follow or point leaves the present movement untouched.
void CActor::OnStateEntered(int state, const int values[4]) {
  if (state == kStateIdle) {
    // Idle lasts the data set's time, so that a pet that stopped once follows
    // again.
    m_idling = m_world.IdleMs() > 0;
    // With an idle time of 0 m_idling stays false, so this end time is not looked at and idle
    // lasts until something leaves it.
    m_idleEnd = GetTickCount() + static_cast<std::uint32_t>(m_world.IdleMs());
  }
  if (state != kStateMove) return;
  const int mode = values[0];
  if (mode != kMoveFollow && mode != kMovePoint) return;
  m_motionActive = true;
  m_motionMode = mode;
  // The values are stored under both readings and MotionGoal picks by mode. {6, 12, 50} follows
  // actor 12 and stops 50 short of it; {2, 400, 300} walks to x 400, y 300. A negative stop
  // distance becomes 0, which Advance relies on.
  m_motionTarget = values[1];
  m_motionStop = std::max(values[2], 0);
  m_goalX = values[1];
  m_goalY = values[2];
  m_motionX = m_position.x;
  m_motionY = m_position.y;
  // A point move runs together with state 29, which OnStateLeft ends again along with 19.
  if (mode == kMovePoint && !m_states.IsInState(kStateApproach)) {
    const int none[4] = {0, 0, 0, 0};
    m_states.Enter(kStateApproach, none, "host");
  }
}

// Clears the flags however the state ended, by a call from outside, by an exclusive state or by
// the actor itself, so that Advance does not go on moving or timing a state that is gone.
void CActor::OnStateLeft(int state) {
  if (state == kStateMove) {
    m_motionActive = false;
    if (m_states.IsInState(kStateApproach)) m_states.Leave(kStateApproach);
  } else if (state == kStateCast) {
    m_casting = false;
  } else if (state == kStateIdle) {
    m_idling = false;
  }
}

// While state 19 runs, leaving it clears the motion flag through OnStateLeft and also ends 29.
// Only without that state is the flag cleared directly.
void CActor::StopMovement() {
  if (m_states.IsInState(kStateMove))
    m_states.Leave(kStateMove);
  else
    m_motionActive = false;
}

// The exact position normally rounds to the stored one: 100.4 and 100 agree, so the fraction is
// kept. If something else placed the actor at 250 meanwhile, the two differ and movement goes on
// from 250.
void CActor::SyncMotionPosition() {
  if (Rounded(m_motionX) != m_position.x || Rounded(m_motionY) != m_position.y) {
    m_motionX = m_position.x;
    m_motionY = m_position.y;
  }
}

bool CActor::MotionGoal(int* x, int* y, int* stopDistance) {
  if (m_motionMode == kMovePoint) {
    *x = m_goalX;
    *y = m_goalY;
    *stopDistance = 0;
    return true;
  }
  // Looked up anew at every step, so the goal moves with the followed actor. False when that actor
  // is no longer listed or is this one itself; Advance then stops the movement.
  CActor* followed = m_world.Find(m_motionTarget);
  if (followed == nullptr || followed == this) return false;
  const HostPoint there = followed->GetPosition();
  *x = there.x;
  *y = there.y;
  *stopDistance = m_motionStop;
  return true;
}

void CActor::MoveTo(double x, double y) {
  m_motionX = x;
  m_motionY = y;
  Place(HostPoint{Rounded(x), Rounded(y)});
}

// Journals the end point, as the steps on the way write no line. Move is left before idle is
// entered, and entering idle starts its timer.
void CActor::Arrive() {
  m_world.Journal().Line({}, "move", m_id, m_position.x, m_position.y);
  m_states.Leave(kStateMove);
  const int none[4] = {0, 0, 0, 0};
  m_states.Enter(kStateIdle, none, "host");
}

void CActor::Advance(int elapsedMs) {
  if (m_motionActive) {
    // Must come before the distance is measured, or a position set from outside since the last
    // step would be undone.
    SyncMotionPosition();
    int goalX = 0;
    int goalY = 0;
    int stop = 0;
    if (!MotionGoal(&goalX, &goalY, &stop)) {
      StopMovement();
    } else {
      const double dx = goalX - m_motionX;
      const double dy = goalY - m_motionY;
      const double distance = std::sqrt(dx * dx + dy * dy);
      // Units covered in this step: 300 per second over 33 ms gives 9.9.
      const double step = m_world.MoveSpeed() * static_cast<double>(elapsedMs) / 1000.0;
      // The stop distance is at least 0, so a distance of 0 always ends here and the divisions
      // below cannot divide by zero.
      if (distance <= stop) {
        Arrive();
      } else if (distance - step <= stop) {
        // The step would reach or pass the stop distance, so the actor is put exactly on it. With
        // 55 to go, a step of 9.9 and a stop of 50, it moves 5 units and arrives, not 9.9.
        MoveTo(goalX - dx / distance * stop, goalY - dy / distance * stop);
        Arrive();
      } else if (step > 0.0) {
        MoveTo(m_motionX + dx / distance * step, m_motionY + dy / distance * step);
      }
    }
  }
  // The signed difference keeps the comparison right when the tick count wraps. An end of
  // 0xFFFFFF00 + 1000 wraps to 744; at tick 0xFFFFFFF0 the difference is -760, so the time is not
  // yet up.
  if (m_idling && static_cast<std::int32_t>(GetTickCount() - m_idleEnd) >= 0) {
    m_idling = false;
    if (m_states.IsInState(kStateIdle)) m_states.Leave(kStateIdle);
  }
  if (m_casting && static_cast<std::int32_t>(GetTickCount() - m_castEnd) >= 0) {
    m_casting = false;
    if (m_states.IsInState(kStateCast)) m_states.Leave(kStateCast);
  }
}

// The end is tested in Advance, so a time of 0 or less ends the cast at the actor's next step. A
// second call during a cast replaces the end time.
void CActor::StartCast(int castMs) {
  m_casting = true;
  m_castEnd = GetTickCount() + static_cast<std::uint32_t>(std::max(castMs, 0));
}

// ---------------------------------------------------------------------------
// Groups, templates, behaviour states, PK, entities

int CActorGroup::GetMemberID(int index) {
  // An index out of range gives 0, the ID that CActorMgr::Find answers with no actor.
  return index >= 0 && index < GetMemberCount() ? m_members[static_cast<std::size_t>(index)] : 0;
}

IActorGroup* CActorGroupService::GetGroup(int groupId) {
  const auto found = m_groups.find(groupId);
  return found != m_groups.end() ? found->second.get() : nullptr;
}

// A known group keeps its object and only its members are replaced, so pointers from GetGroup stay
// valid.
void CActorGroupService::SetGroup(int groupId, std::vector<int> members) {
  auto& group = m_groups[groupId];
  if (group == nullptr) group = std::make_unique<CActorGroup>();
  group->m_members = std::move(members);
}

CResTemplateMgr::CResTemplateMgr(const DataSet& data) {
  for (const auto& [number, def] : data.templates) {
    auto made = std::make_unique<ActorTemplate>();
    made->number = number;
    made->name = def.name;
    made->frameCount = def.frameCount;
    made->frameMs = def.frameMs;
    made->frameDurations = def.frameDurations;
    made->frame.texture = def.texture;
    m_templates[number] = std::move(made);
  }
}

// An unknown number gives a definition with default values and that number, ready to be filled in
// and passed to Define.
TemplateDef CResTemplateMgr::Describe(int templateNumber) const {
  TemplateDef def;
  def.number = templateNumber;
  const auto found = m_templates.find(templateNumber);
  if (found == m_templates.end()) return def;
  const ActorTemplate& shown = *found->second;
  def.name = shown.name;
  def.frameCount = shown.frameCount;
  def.frameMs = shown.frameMs;
  def.frameDurations = shown.frameDurations;
  def.texture = shown.frame.texture;
  return def;
}

// Changes a template in place. Avatars hold plain pointers to it, which a new object would leave
// dangling; this way they show the change as well.
void CResTemplateMgr::Define(const TemplateDef& def) {
  auto& held = m_templates[def.number];
  if (held == nullptr) held = std::make_unique<ActorTemplate>();
  held->number = def.number;
  held->name = def.name;
  held->frameCount = def.frameCount;
  held->frameMs = def.frameMs;
  held->frameDurations = def.frameDurations;
  held->frame.texture = def.texture;
}

ActorTemplate* CResTemplateMgr::GetTemplate(int templateNumber, int) {
  const auto found = m_templates.find(templateNumber);
  return found != m_templates.end() ? found->second.get() : nullptr;
}

CBehaviorStateMgr::CBehaviorStateMgr(const DataSet& data) {
  for (const auto& [key, def] : data.behaviourStates) {
    BehaviorStateRecord record{};
    // Copies no more than both sides hold: a shorter row leaves the rest of the record zero, a
    // longer one is cut.
    std::memcpy(&record, def.record.data(), std::min(def.record.size(), sizeof record));
    m_records[key] = record;
  }
}

const BehaviorStateRecord* CBehaviorStateMgr::GetStateRecord(int key, int) {
  const auto found = m_records.find(key);
  return found != m_records.end() ? &found->second : nullptr;
}

int CPKLogic::CanAttack(IActor* actor, int) {
  // A pointer that is not one of the live actors counts as not attackable.
  const CActor* known = m_world.Known(actor);
  return known != nullptr && known->Attackable() ? 1 : 0;
}

int CEntityMgr::UpdateEntity(IAvatar*, IActor* actor) {
  CActor* known = m_world.Known(actor);
  m_world.Journal().Line({}, "entity update", known != nullptr ? known->GetID() : 0);
  return 0;
}

// Handles count up across all owners, but an attachment is stored under owner and handle together,
// so DetachEffect needs the same owner ID. An effect without a known name is refused with -1 and
// uses up no handle.
int CEntityMgr::AttachEffect(IEffect* effect, int ownerId, int a, int b, int c, int d) {
  const std::string* name = m_effects.NameOf(effect);
  if (name == nullptr) return -1;
  const int handle = m_nextHandle++;
  m_attached[{ownerId, handle}] = effect;
  m_world.Journal().Line(*name, "effect attach", ownerId, handle, a, b, c, d);
  return handle;
}

int CEntityMgr::DetachEffect(int ownerId, int handle) {
  if (m_attached.erase({ownerId, handle}) == 0) return -1;
  m_world.Journal().Line({}, "effect detach", ownerId, handle);
  return 0;
}

// Leaves no attachment behind: there is no handle to detach, and Attached does not report it.
int CEntityMgr::PlayAttachedEffect(IEffect* effect, int ownerId, int a, int b, int c, int d) {
  const std::string* name = m_effects.NameOf(effect);
  if (name == nullptr) return -1;
  m_world.Journal().Line(*name, "effect play-attached", ownerId, a, b, c, d);
  return 0;
}

std::vector<int> CEntityMgr::Attached(int ownerId) const {
  std::vector<int> handles;
  for (const auto& entry : m_attached)
    if (entry.first.first == ownerId) handles.push_back(entry.first.second);
  return handles;
}

// ---------------------------------------------------------------------------
// CActorMgr

CActorMgr::CActorMgr(CWorldJournal& journal, CRootRegistry& registry, CItemService& items,
                     CCooldowns& cooldowns, const DataSet& data)
    : m_journal(journal),
      m_registry(registry),
      m_items(items),
      m_cooldowns(cooldowns),
      m_exclusive(data.exclusiveStates.begin(), data.exclusiveStates.end()),
      m_moveSpeed(data.moveSpeed),
      m_defaultCastMs(data.castMs),
      m_probeRadius(data.probeRadius),
      m_idleMs(data.idleMs) {}

CActorMgr::~CActorMgr() {
  m_hero = nullptr;
  // Ended here and not by the member destructors, because each actor's destructor calls Forget,
  // which still needs the live set, the grid and the listings.
  m_owned.clear();
}

void CActorMgr::SetPortraitTexture(int portraitId, std::uint32_t texture) {
  AvatarFrameRecord frame{};
  frame.texture = texture;
  m_portraits[portraitId] = frame;
  m_journal.Line({}, "portrait set", portraitId, static_cast<std::int64_t>(texture));
}

void CActorMgr::DropPortrait(int portraitId) {
  m_portraits.erase(portraitId);
  m_journal.Line({}, "portrait drop", portraitId);
}

const AvatarFrameRecord* CActorMgr::PortraitFrame(int portraitId) const {
  const auto found = m_portraits.find(portraitId);
  return found != m_portraits.end() ? &found->second : nullptr;
}

CActor* CActorMgr::Find(int id) const {
  // ID 0 stands for no actor, even if one was listed under it.
  if (id == 0) return nullptr;
  const auto found = m_byId.find(id);
  return found != m_byId.end() ? found->second : nullptr;
}

// Rebuilds the ID map and the list indexes from m_listed and must follow every change of that
// list. All live actors first get -1, so those without a listing keep it, which is how ProbeActor
// tells them apart.
void CActorMgr::Reindex() {
  m_byId.clear();
  for (CActor* live : m_live) live->SetListIndex(-1);
  int index = 0;
  for (const Listing& listing : m_listed) {
    m_byId.emplace(listing.id, listing.actor);  // the first listing of an ID answers
    listing.actor->SetListIndex(index++);
  }
}

// Cells twice the probe radius wide: a probe looks at most at 2 x 2 cells.
CActorMgr::CellKey CActorMgr::CellOf(double x, double y) const {
  // The radius counts as at least 1, so the size cannot be 0. Flooring keeps cells equally wide
  // across zero: with radius 45 a cell is 90 wide, x = 100 falls in cell 1, x = 50 in 0 and x = -1
  // in -1.
  const double size = 2.0 * std::max(m_probeRadius, 1);
  return {static_cast<std::int64_t>(std::floor(x / size)),
          static_cast<std::int64_t>(std::floor(y / size))};
}

void CActorMgr::Moved(CActor* actor) {
  const HostPoint at = actor->GetPosition();
  const CellKey cell = CellOf(at.x, at.y);
  // Most steps stay within one cell and end here. On a change the actor must leave the old cell
  // before SetCell, since GridRemove finds it by the cell the actor still remembers.
  if (actor->InGrid() && actor->Cell() == cell) return;
  GridRemove(actor);
  m_grid[cell].push_back(actor);
  actor->SetCell(cell);
}

void CActorMgr::GridRemove(CActor* actor) {
  if (!actor->InGrid()) return;
  const auto found = m_grid.find(actor->Cell());
  if (found != m_grid.end()) {
    std::vector<CActor*>& cell = found->second;
    cell.erase(std::remove(cell.begin(), cell.end(), actor), cell.end());
    // Emptied cells are dropped, so the grid does not grow with the ground the actors have
    // covered.
    if (cell.empty()) m_grid.erase(found);
  }
  actor->ClearCell();
}

// Turns an interface pointer from a caller into the host's actor by looking up the address,
// without reading through it. Null, foreign and ended actors give null.
CActor* CActorMgr::Known(const IActor* actor) const {
  if (actor == nullptr) return nullptr;
  const auto found = m_liveByInterface.find(actor);
  return found != m_liveByInterface.end() ? found->second : nullptr;
}

std::vector<CActor*> CActorMgr::Listed() const {
  std::vector<CActor*> actors;
  for (const Listing& listing : m_listed) actors.push_back(listing.actor);
  return actors;
}

CActor* CActorMgr::LastPetActor() const {
  // The library's pet actors are made through the "ActorSystem" group; the
  // pets of the data set (other players') never cast for it.
  for (auto listing = m_listed.rbegin(); listing != m_listed.rend(); ++listing)
    if (listing->actor->GetActorType() == kActorTypePet && !listing->actor->OwnedByHost())
      return listing->actor;
  return nullptr;
}

// The actor stays live and in the grid; it only loses its ID entry and its list index.
void CActorMgr::Unlist(CActor* actor) {
  m_listed.erase(std::remove_if(m_listed.begin(), m_listed.end(),
                                [actor](const Listing& l) { return l.actor == actor; }),
                 m_listed.end());
  Reindex();
}

void CActorMgr::Enlist(CActor* actor) {
  m_live.insert(actor);
  m_liveByInterface[actor] = actor;
  Moved(actor);
}

void CActorMgr::Forget(CActor* actor) {
  GridRemove(actor);
  // Taken from the live set before Unlist, whose Reindex writes to every live actor.
  m_live.erase(actor);
  m_liveByInterface.erase(actor);
  Unlist(actor);
  if (m_hero == actor) m_hero = nullptr;
}

// Builds an actor the host owns. The order matters: the avatar is attached before Apply so that it
// follows to the start position, and Apply comes before AddActor because the listing uses the ID
// it sets.
CActor* CActorMgr::MakeActor(const ActorDef& def, bool hero) {
  auto actor = std::make_unique<CActorObject>(*this, true);
  IModule* part = actor.get();
  part->Init(&m_registry.Kernel(), m_group);
  part->SetName(kActorPartKey);
  part->SetID(NextHostId());
  auto avatar = std::make_unique<CAvatar>(*this, true);
  static_cast<IModule*>(avatar.get())->Init(&m_registry.Kernel(), m_group);
  static_cast<IModule*>(avatar.get())->SetName(kAvatarPartKey);
  static_cast<IModule*>(avatar.get())->SetID(NextHostId());
  actor->SetOwnAvatar(std::move(avatar));
  if (hero) actor->MarkHero(def.petBarCells);
  actor->Apply(def);
  CActor* made = actor.get();
  m_owned.push_back(std::move(actor));
  if (hero) m_hero = made;
  AddActor(made);
  return made;
}

int CActorMgr::AddActor(IActor* actor) {
  CActor* known = Known(actor);
  if (known == nullptr) return -1;
  // Its earlier listings and any other actor's under its ID give way; the
  // list is indexed once, after the change.
  const int id = known->GetID();
  m_listed.erase(
      std::remove_if(m_listed.begin(), m_listed.end(),
                     [known, id](const Listing& l) { return l.actor == known || l.id == id; }),
      m_listed.end());
  // Appended at the end, so adding an actor again also moves it behind the others in list order.
  // An actor displaced from its ID stays live and merely has no listing.
  m_listed.push_back({id, known});
  Reindex();
  m_journal.Line(known->GetDisplayName(), "actor add", id, known->GetActorType());
  return 0;
}

// Takes the actor off the list, and with a nonzero release ends it as well. With release 0 it can
// be added again later.
int CActorMgr::RemoveActor(int id, int release) {
  CActor* actor = Find(id);
  if (actor == nullptr) return -1;
  Unlist(actor);
  m_journal.Line({}, "actor remove", id, release);
  if (release == 0) return 0;
  if (actor->OwnedByHost()) {
    if (m_hero == actor) m_hero = nullptr;
    // Destroys the actor, whose destructor calls Forget; the pointer must not be used after this.
    m_owned.erase(std::remove_if(m_owned.begin(), m_owned.end(),
                                 [actor](const std::unique_ptr<CActorObject>& owned) {
                                   return owned.get() == actor;
                                 }),
                  m_owned.end());
    return 0;
  }
  // An actor of a child object ends with its child, through the group.
  IModule* child = ModulePartOf(actor->OwnerRegistry());
  if (m_group != nullptr && child != nullptr)
    m_group->ReleaseModule(child->GetName(), child->GetID());
  return 0;
}

// Changes the key the actor is listed under, not the ID it reports itself, which SetID sets.
// Another actor under the new ID loses its listing, and an actor that had none gains one, with 0
// journaled as its old ID.
int CActorMgr::ChangeActorID(IActor* actor, int newId) {
  CActor* known = Known(actor);
  if (known == nullptr) return -1;
  int oldId = 0;
  for (const Listing& listing : m_listed)
    if (listing.actor == known) oldId = listing.id;
  m_listed.erase(
      std::remove_if(m_listed.begin(), m_listed.end(),
                     [&](const Listing& l) { return l.actor == known || l.id == newId; }),
      m_listed.end());
  m_listed.push_back({newId, known});
  Reindex();
  m_journal.Line({}, "actor rekey", oldId, newId);
  return 0;
}

int CActorMgr::SelectTarget(IActor* actor, int, int flag) {
  CActor* known = Known(actor);
  // A null actor clears the selection to 0, whereas an unknown one is refused and the selection
  // stays.
  if (actor != nullptr && known == nullptr) return -1;
  m_selected = known != nullptr ? known->GetID() : 0;
  m_journal.Line({}, "target", m_selected, flag);
  return 0;
}

void CActorMgr::SetSelectedTargetID(int id) {
  m_selected = id;
  m_journal.Line({}, "target", id);
}

int CActorMgr::GetRelation(IActor* actor) {
  const CActor* known = Known(actor);
  return known != nullptr ? known->Relation() : 0;
}

IActor* CActorMgr::ProbeActor(float angleDegrees, int distance, int) {
  if (m_hero == nullptr) return nullptr;
  const HostPoint from = m_hero->GetPosition();
  const double angle = static_cast<double>(angleDegrees) * kPi / 180.0;
  // The probed point lies the given distance from the hero, with 0 degrees along +x. From (100,
  // 100), 90 degrees and 50 units give (100, 150); an actor at (120, 150) is 20 away and is found
  // with the default radius of 45.
  const double px = from.x + distance * std::cos(angle);
  const double py = from.y + distance * std::sin(angle);
  // The nearest listed actor within the radius; of equally near ones the one
  // listed first. Only the cells the radius reaches are looked at.
  CActor* best = nullptr;
  double bestDistance = static_cast<double>(m_probeRadius);
  // The corners of the square around the point give the range of cells. With radius 45 and px =
  // 100 it spans 55 to 145, thus cells 0 and 1.
  const CellKey low = CellOf(px - m_probeRadius, py - m_probeRadius);
  const CellKey high = CellOf(px + m_probeRadius, py + m_probeRadius);
  for (std::int64_t cx = low.first; cx <= high.first; ++cx) {
    for (std::int64_t cy = low.second; cy <= high.second; ++cy) {
      const auto cell = m_grid.find({cx, cy});
      if (cell == m_grid.end()) continue;
      for (CActor* actor : cell->second) {
        // The grid also holds live actors without a listing, which must not be found; neither must
        // the hero.
        if (actor == m_hero || actor->ListIndex() < 0) continue;
        const HostPoint at = actor->GetPosition();
        const double d = std::hypot(at.x - px, at.y - py);
        if (d > m_probeRadius) continue;
        // The order within a cell depends on who entered it when, so a tie is settled by list
        // index. That keeps the answer independent of earlier movement.
        if (best == nullptr || d < bestDistance ||
            (d == bestDistance && actor->ListIndex() < best->ListIndex())) {
          best = actor;
          bestDistance = d;
        }
      }
    }
  }
  // The text of the angle is built only when probes are traced, so an untraced probe costs no
  // formatting.
  if (m_journal.Recorder().Tracing("probe")) {
    char angle[32];
    std::snprintf(angle, sizeof angle, "%g", static_cast<double>(angleDegrees));
    m_journal.Line({}, "probe", angle, distance, best != nullptr ? best->GetID() : 0);
  }
  return best;
}

void CActorMgr::SetActorAttribute(IActor* actor, int attributeId, int value) {
  CActor* known = Known(actor);
  if (known == nullptr) return;
  known->SetAttribute(attributeId, value);
  if (m_journal.Recorder().Tracing("attr"))
    m_journal.Line({}, "actor attr", known->GetID(), attributeId, value);
}

// Starts a cast unless the skill is still cooling for this caster, which is journaled and changes
// nothing else. Without a caster the last listed pet actor casts.
void CActorMgr::Cast(CActor* caster, int skillId, CActor* target, int groupId, int castMs) {
  if (caster == nullptr) caster = LastPetActor();
  if (caster == nullptr) return;  // no summoned pet: nothing to cast with
  const int casterId = caster->GetID();
  const int targetId = target != nullptr ? target->GetID() : 0;
  int remaining = 0;
  int total = 0;
  if (m_cooldowns.Running(skillId, caster->Guid(), &remaining, &total)) {
    m_journal.Line({}, "cast", casterId, skillId, targetId, "cooling");
    return;
  }
  m_journal.Line({}, "cast", casterId, skillId, targetId);
  const int values[4] = {skillId, targetId, groupId, 0};
  // Enters through the host's own path, so a block on state 24 does not stop it. The parameters
  // are stored on the returned object once the state has been entered.
  CActorState* state = caster->States().Enter(kStateCast, values, "host");
  state->Set(kStateParamSkillId, skillId);
  state->Set(kStateParamTargetActorId, targetId);
  // Without a target the cast is aimed at the caster's own position.
  const HostPoint at = target != nullptr ? target->GetPosition() : caster->GetPosition();
  state->Set(kStateParamPosition, at.x, at.y);
  state->Set(kStateParamGroupId, groupId);
  // The caller's time goes first, then the skill row's, then the default: 0 from the caller and 0
  // in the row give 500 ms unless the data set says otherwise.
  if (castMs <= 0) castMs = static_cast<int>(m_items.SkillField(skillId, "cast_ms", 0));
  if (castMs <= 0) castMs = m_defaultCastMs;
  // Kept per skill and caster GUID, the same pair the check above uses, so one caster's cooldown
  // does not hold up another's.
  m_cooldowns.Start(skillId, caster->Guid(),
                    static_cast<int>(m_items.SkillField(skillId, "cooldown_ms", 0)));
  caster->StartCast(castMs);
}

void CActorMgr::Advance(int elapsedMs) {
  // A snapshot: a frame may list or unlist actors, or end them.
  m_advancing.clear();
  for (const Listing& listing : m_listed) m_advancing.push_back(listing.actor);
  // An earlier actor's step may have ended one further on in the snapshot, so each pointer is
  // looked up in the live set before it is used. An actor merely unlisted meanwhile still gets its
  // step.
  for (CActor* actor : m_advancing)
    if (m_live.count(actor) != 0) actor->Advance(elapsedMs);
}

}  // namespace host::world
