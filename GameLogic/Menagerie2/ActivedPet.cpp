/*
 * Drives the hero's summoned pet: it builds or re-keys the pet's actor on entering the world, then
 * decides in each AI step whether the pet follows, approaches, attacks, waits or comes back.
 * Update paces RunStep, which branches on the stored behaviour and, while following, on the AI
 * mode; player commands write the same behaviour, target and command fields, so the next step
 * carries on from them. Casts leave through CastSkill as a kernel event. The hero's combat events
 * are kept in ParamTable and read back to choose whom to assist. Services are looked up at start
 * and may be null, so methods check them before use.
 */
#include "ActivedPet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <lua.hpp>
#include <string>

#include "ActorServices.h"
#include "DeviceDisplay.h"
#include "Exports.h"
#include "GameUI.h"
#include "IPet.h"
#include "IPetPackLogic.h"
#include "IPetProtocolHandler.h"
#include "IPetSystem.h"
#include "ItemServices.h"
#include "ModuleWide.h"
#include "PetResourceTables.h"
#include "PetSystemGlobals.h"
#include "Platform.h"
#include "ResourceServices.h"
#include "ScriptArgs.h"
#include "ScriptEntry.h"
#include "SharedTables.h"
#include "SkillServices.h"
#include "SystemEvents.h"

namespace {

constexpr char kCheckSource[] = "ActivedPet";
// The line that the start's assertion of missing services names.
constexpr int kCheckLineServices = 190;
constexpr int kSkillTableNumber = 3;
constexpr int kReminderNothingToAttack = 21518;
constexpr int kActorLogLevel = 2;
constexpr char kLeftoverActorText[] =
    "CActivedPet::CreateMainPetActor(int nPetID, int nIndex)"
    "\xD6\xF7\xB3\xE8\xCE\xEF\xD7\xB4\xCC\xAC\xB4\xED\xC2\xD2\xA3\xAC\xC4\xDA\xB4\xE6\xD0\xB9\xC2"
    "\xB6!";

// Distances to the hero.
constexpr int kNearOwner = 100;
constexpr int kReturnDistance = 150;
// Applies when a fight or cast is running: up to this distance MoveToOwner lets it go on and only
// passes it the hero's position, and from 281 on it starts a move instead.
constexpr int kReaimDistance = 280;
constexpr int kFarFromOwner = 800;
constexpr int kFollowDistance = 60;
constexpr int kMoveFollowActor = 6;
constexpr int kMoveToPoint = 2;

// The AI.
constexpr int kAIStepFloorMs = 150;
// Divided by the frame rate plus one, this gives the step in milliseconds. The floor takes over
// from 50 frames per second: 7650 / 51 is exactly 150.
constexpr double kAIStepFrameBudget = 7650.0;
constexpr int kDefaultAttackRange = 300;
// Taken off the skill's cast range, so that the approach point with its jitter, which is at most
// 10 long, still lies about within the full range.
constexpr int kAttackRangeMargin = 10;
constexpr int kJitterRadius = 10;
constexpr int kProbeRings = 7;
constexpr int kProbeDirections = 4;
constexpr double kProbeRingStep = 90.0;
constexpr double kProbeAngleStep = 90.0;
constexpr int kSkillWithoutAssist = 37100201;

// The enter-world message applies at most this many attributes.
constexpr int kEnterWorldAttrRoom = static_cast<int>(kPetEnterWorldRoom);
// The name is read with this bound, because a name that fills the whole array has no terminating
// zero.
constexpr std::size_t kPetNameRoom = sizeof(PetDataBlock::name);
constexpr int kAutoCastRoom = 3;

// The number fields of the summoned pet's info table before its name, in
// field order, with the pet's value; without a pet each is 0.
struct PetInfoField {
  // A function instead of a stored string, so TEXT is evaluated when a script asks and not while
  // this table is being initialised.
  const char* (*key)();
  // Called only with a pet that has a record; the caller writes 0 itself when there is none.
  int (*value)(IPet* pet);
};
#define KEY_OF(name) [] { return TEXT(name); }
const PetInfoField kPetInfoFields[] = {
    {KEY_OF(ActivedPetInfoSummoned), [](IPet*) { return 1; }},
    {KEY_OF(ActivedPetInfoLife),
     [](IPet* pet) { return pet->GetAttrFrom(kAttrLivePool104, kPetAttrLoaded); }},
    {KEY_OF(ActivedPetInfoLifeMax),
     [](IPet* pet) { return pet->GetAttrFrom(kAttrLivePoolMax104, kPetAttrLoaded); }},
    {KEY_OF(ActivedPetInfoMana),
     [](IPet* pet) { return pet->GetAttrFrom(kAttrLivePool105, kPetAttrLoaded); }},
    {KEY_OF(ActivedPetInfoManaMax),
     [](IPet* pet) { return pet->GetAttrFrom(kAttrLivePoolMax105, kPetAttrLoaded); }},
    {KEY_OF(ActivedPetInfoExp), [](IPet* pet) { return pet->GetExp(); }},
    {KEY_OF(ActivedPetInfoExpNext), [](IPet* pet) { return pet->GetExpToNextLevel(); }},
    {KEY_OF(ActivedPetInfoLevel), [](IPet* pet) { return pet->GetLevel(); }},
};
#undef KEY_OF

// The countdown to the next AI step, for the whole process.
std::int32_t g_aiCountdown = kAIStepFloorMs;

// Gives an empty string for a null record. Otherwise it copies up to the first zero byte or the
// end of the array, whichever comes first.
std::string RecordName(const PetRecord* record) {
  if (record == nullptr) return std::string();
  return std::string(record->data.name, strnlen(record->data.name, kPetNameRoom));
}

// Answers 0 both for a missing state and for a parameter that GetParam leaves unwritten, so a
// caller can't tell these from a real 0.
int StateParam(IActorState* state, int key) {
  int value = 0;
  if (state != nullptr) state->GetParam(key, &value, 0, 0, 0);
  return value;
}

// Kinds 1 and 2 count only with a positive value, while kind 9 counts whatever its value is: kind
// 1 with value 0 is not offensive, kind 9 with value 0 is.
bool IsOffensiveRow(const SkillRecord* row) {
  return ((row->effectKind == 1 || row->effectKind == 2) && row->effectValue > 0) ||
         row->effectKind == 9;
}

bool IsOwnSkillType(const SkillRecord* row) { return row->skillType >= 0 && row->skillType <= 2; }

// An engagement the hero reported longer ago than this is over: it names no
// target, however near the hero's attack note lies to it.
constexpr std::uint32_t kRecentEngagementMs = 5000;

// The hero's recently engaged actor, or null once the engagement is older
// than the window by the current time. The tick counter wraps: the age is an
// unsigned difference, so an engagement "after now" (a clock set back) reads
// as old.
IActor* RecentEngagedTarget() {
  // The stored 64-bit value is cut to 32 bits so that the subtraction wraps with the counter.
  // Engaged at 0xFFFFFF00 and asked at 0x00000100, the age is 0x200, or 512 ms, which is still
  // recent.
  const auto engagedAt = static_cast<std::uint32_t>(ParamTable::Get(kParamEngagedTime));
  const std::uint32_t age = static_cast<std::uint32_t>(GetTickCount()) - engagedAt;
  if (age > kRecentEngagementMs) return nullptr;
  return FindRecentTargetActor();
}

// What the AI knows of the hero's fight belongs to one session.
void ForgetHerosFight() {
  // A time of -1 reads back as 0xFFFFFFFF, so with a tick count of 20000 the age comes out as
  // 20001 ms and no target is named.
  for (const ParamKey key :
       {kParamEngagedActorID, kParamEngagedTime, kParamHeroAttackSkill, kParamHeroAttackTime})
    ParamTable::Set(key, -1);
}

}  // namespace

// Gives the milliseconds between AI steps, longer when frames are slow. A rate of 30 gives 7650 /
// 31, cut to 246; a rate of 60 would give 125 and is raised to 150.
int PetAIStepInterval(int frameRate) {
  // A rate of -1 would make the divisor below zero, so it gets the whole budget of 7650 ms, the
  // same as a rate of 0.
  if (frameRate == -1) return static_cast<int>(kAIStepFrameBudget);
  const double step = kAIStepFrameBudget / (static_cast<double>(frameRate) + 1.0);
  return static_cast<int>(std::max(static_cast<double>(kAIStepFloorMs), step));
}

// Straight-line distance, cut to a whole number: offsets of 3 and 4 give 5, offsets of 1 and 1
// give 1. It works for any int coordinates and stops at the largest int instead of overflowing.
int PetDistance(int ax, int ay, int bx, int by) {
  // Widening before the subtraction matters: two ints can lie almost 2^32 apart, which doesn't fit
  // an int. The square of such a difference still fits 64 unsigned bits.
  const auto dx = static_cast<std::uint64_t>(std::llabs(std::int64_t{bx} - ax));
  const auto dy = static_cast<std::uint64_t>(std::llabs(std::int64_t{by} - ay));
  const std::uint64_t dx2 = dx * dx;
  const std::uint64_t dy2 = dy * dy;
  // Each square fits but their sum may not, so the sum is tested by subtraction first and held at
  // the maximum.
  const std::uint64_t sum = dx2 > std::numeric_limits<std::uint64_t>::max() - dy2
                                ? std::numeric_limits<std::uint64_t>::max()
                                : dx2 + dy2;
  const double root = std::sqrt(static_cast<double>(sum));
  constexpr double kIntMax = std::numeric_limits<int>::max();
  return root >= kIntMax ? std::numeric_limits<int>::max() : static_cast<int>(root);
}

// The four script functions reach the module through its singleton.
struct CActivedPetScript {
  static int GetActivedPetInfo(lua_State* L);
  static int UpdateTargetBarPet(lua_State* L);
  static int SetSelectMainPet(lua_State* L);
  static int GetAIMode(lua_State* L);
};

namespace {

// Registered in this order.
const ScriptFunctionRow kScriptFunctions[] = {
    {"lua_GetActivedPetInfo", &ScriptEntry<&CActivedPetScript::GetActivedPetInfo>},
    {"lua_UpdateTargetBarPet", &ScriptEntry<&CActivedPetScript::UpdateTargetBarPet>},
    {"lua_SetSelectMainPet", &ScriptEntry<&CActivedPetScript::SetSelectMainPet>},
    {"lua_GetAcitvedPetAIMode", &ScriptEntry<&CActivedPetScript::GetAIMode>},
};

}  // namespace

// Start and stop arrive as system events, the hero's combat target as a game event; each is routed
// to the handler named beside it.
BEGIN_MESSAGE_MAP(CActivedPet)
ON_EVENT(kCategorySystem, kCodeStart, OnStart)
ON_EVENT(kCategorySystem, kCodeStop, OnStop)
ON_EVENT(kCategoryGame, kCodeCombatTarget, OnCombatTargetEvent)
END_MESSAGE_MAP(CActivedPet)

MENAGERIE2_FACTORY(CreateActivedPet) {
  return CreateModuleObject<CActivedPet>(kernel, owner, name);
}

CActivedPet::CActivedPet() : CSingleton<CActivedPet>(this) {}

CActivedPet::~CActivedPet() = default;

// ---------------------------------------------------------------------------
// Start, stop and the hero's combat target

int CActivedPet::OnStart(CKernelEvent*) {
  // Without a registry no service can be looked up, so the start ends here with every service
  // pointer left as it was.
  if (KernelRegistry() == nullptr) return 0;
  // The entity manager is the one service the start does not count as
  // missing: it only carries a re-keyed actor's entity over, and a pet is
  // summoned and fights without it.
  const bool allFound = FindServices(
      Required(m_pPetSystem, menagerie2::kKeyPetSystemLogic),
      Required(m_pPetPack, menagerie2::kKeyPetPackLogic),
      Required(m_pProtocolPublisher, menagerie2::kKeyPetProtocolHandlerEventPublisher),
      Required(m_pProtocolHandler, menagerie2::kKeyPetProtocolHandler),
      Required(m_pScript, kServiceKeyScript), Required(m_pRemindSystem, kServiceKeyRemindSystem),
      Required(m_pGameUI, kServiceKeyGameUI), Required(m_pSkillLogic, kServiceKeySkillLogic),
      Required(m_pActorMgr, kServiceKeyActorMgr), Required(m_pItemLogic, kServiceKeyItemLogic),
      Required(m_pPKLogic, kServiceKeyPKLogic), Required(m_pSkillEngine, kServiceKeySkillEngine),
      Required(m_pResourceMgr, kServiceKeyResourceMgr), Required(m_pDevice, kServiceKeyDevice),
      Optional(m_pEntityMgr, kServiceKeyEntityMgr));
  // A missing service is reported but doesn't end the start: what was found is still put to use
  // below.
  if (!allFound) ReportCheckFailed(GetKernel(), kCheckSource, kCheckLineServices);

  // Cached once here; GetAssistTarget and SkillNeedsTarget read their skill rows from it and
  // handle a null table.
  if (m_pResourceMgr != nullptr) m_pSkillTable = m_pResourceMgr->GetTable(kSkillTableNumber);
  // This registration is what brings OnEnterWorld its messages. The cast picks the listener base
  // of this object, since the publisher takes that interface.
  if (IEventPublisher* publisher = PublisherOf(m_pProtocolPublisher))
    publisher->AddListener(static_cast<IPetEnterWorldProtocolHandlerEvent*>(this), 0);
  // The functions are registered under this module's ID, the same ID with which OnStop takes them
  // out again.
  if (m_pGameUI != nullptr) RegisterScriptFunctions(*m_pGameUI, kScriptFunctions, GetID());
  return 0;
}

// Withdraws the script functions and clears the hero's fight notes, which live in ParamTable
// outside this object and would otherwise be found by the next session.
int CActivedPet::OnStop(CKernelEvent*) {
  if (m_pGameUI != nullptr) m_pGameUI->UnregisterModule(GetID());
  ForgetHerosFight();
  return 0;
}

// Notes whom the hero engaged and when. RecentEngagedTarget later uses the time to decide whether
// the engagement still counts. The answer is 1 even for a null event.
int CActivedPet::OnCombatTargetEvent(CKernelEvent* event) {
  if (event == nullptr) return 1;
  // The actor ID is the low 32 bits of p1.
  const auto actorId = static_cast<std::int32_t>(static_cast<std::uint32_t>(event->p1));
  ParamTable::Set(kParamEngagedActorID, actorId);
  ParamTable::Set(kParamEngagedTime, static_cast<std::int64_t>(GetTickCount()));
  return 1;
}

// ---------------------------------------------------------------------------
// The pet and its actor

IPet* CActivedPet::GetMainPet() {
  // Asked afresh on every call instead of being cached, so a pet that is dismissed or replaced is
  // noticed at the next use. Null means no pet system or no summoned pet.
  return m_pPetSystem != nullptr ? m_pPetSystem->GetSummonedPet() : nullptr;
}

// The pet may be summoned and still have no actor, so null covers both cases and callers must test
// for it.
IActor* CActivedPet::PetActor() {
  IPet* pet = GetMainPet();
  return pet != nullptr ? pet->GetActor() : nullptr;
}

IActor* CActivedPet::Hero() { return m_pActorMgr != nullptr ? m_pActorMgr->GetHero() : nullptr; }

IActorStateMachine* CActivedPet::GetPetStateMachine() {
  IActor* actor = PetActor();
  return actor != nullptr ? actor->GetStateMachine() : nullptr;
}

// Does nothing until the summoned pet has an actor with a state machine, because the actor is
// reached through the pet and not passed in.
void CActivedPet::EnterState12() {
  if (IActorStateMachine* states = GetPetStateMachine())
    states->ForceState(kActorStateEnterWorld, 0, 0, 0, 0);
}

void CActivedPet::ShowPetActor() {
  if (IActor* actor = PetActor()) actor->SetVisible(true);
}

void CActivedPet::HidePetActor() {
  IActor* actor = PetActor();
  if (actor == nullptr) return;
  // The selection is cleared before the actor is hidden, so that the hero isn't left with an
  // invisible actor as the selected target.
  if (m_pActorMgr != nullptr && m_pActorMgr->GetSelectedTargetID() == actor->GetID())
    m_pActorMgr->SelectTarget(nullptr, 1, 0);
  actor->SetVisible(false);
}

int CActivedPet::AlwaysTrue() { return 1; }

int CActivedPet::AlwaysZero() { return 0; }

const char* CActivedPet::GetMainPetLabel() {
  IPet* pet = GetMainPet();
  // Both a missing pet and a null title become an empty string, so the caller gets a pointer it
  // can read.
  const char* title = pet != nullptr ? pet->GetTitle() : nullptr;
  return title != nullptr ? title : "";
}

// ---------------------------------------------------------------------------
// Entering the world

void CActivedPet::OnEnterWorld(const PetEnterWorldMsg* message) {
  if (m_pGameUI != nullptr)
    m_pGameUI->FireUIEvent(kUIEventCheckClosePPTips, TEXT(ActivedPetTipsFormat),
                           TEXT(ActivedPetTipsText));
  IPet* pet = nullptr;
  // m_pSkillLogic is tested here because RegisterAutoSkills, reached further down, uses it without
  // a test of its own.
  if (m_pPetPack != nullptr && message != nullptr && m_pSkillLogic != nullptr)
    pet = m_pPetPack->GetPet(message->bagIndex, kPetKindOwn);
  if (pet != nullptr) {
    const int templateId = pet->GetTemplateID();
    const auto actorId = static_cast<std::int32_t>(message->actorId);
    if (templateId >= 0 && actorId >= 0 && pet->GetStateObject() != nullptr) {
      // Noted before anything changes: a re-keyed actor is no longer found
      // under the ID the pet knows. A pet without an actor is new.
      const bool isNew = pet->GetActor() == nullptr;
      if (IActor* actor = CreateMainPetActor(actorId, templateId))
        ApplyEnterWorld(*message, pet, actor, isNew);
    }
  }
  if (m_pGameUI != nullptr) m_pGameUI->FireUIEvent(kUIEventPetActive, "");
}

void CActivedPet::ApplyEnterWorld(const PetEnterWorldMsg& message, IPet* pet, IActor* actor,
                                  bool isNew) {
  // Attaching comes first: EnterState12 below reaches the actor through the summoned pet, so a
  // newly made actor would not be found before this.
  pet->AttachActor(actor);
  const PetRecord* record = pet->GetPetRecord();
  if (record != nullptr) actor->SetTemplateID(record->typeId);

  IAvatar* avatar = nullptr;
  if (IModule* part = ModulePartOf(actor)) {
    if (IModuleRegistry* owner = part->GetOwner())
      avatar = FindServiceIn<IAvatar>(owner, TEXT(ActorSystemAvatarKey));
  }
  EnterState12();
  if (avatar != nullptr) avatar->SetPosition(message.x, message.y);

  actor->SetVisible(true);
  actor->SetPosition(message.x, message.y);
  if (record != nullptr) {
    actor->SetName(RecordName(record).c_str());
    const IdHalves guid = SplitId64(record->petId);
    actor->SetGUID(guid.low, guid.high);
  }
  pet->SyncAttrsToActor();

  // The count comes from the message, so it is capped before it is used as an index into the
  // entries. A count of zero or less runs the loop no times.
  const int count = std::min<int>(message.count, kEnterWorldAttrRoom);
  if (m_pPetSystem != nullptr) {
    for (int i = 0; i < count; ++i)
      m_pPetSystem->SetActorAttribute(actor, message.entries[i].attrId, message.entries[i].value);
  }
  RegisterAutoSkills(pet);

  // A pet that had no actor starts out defensive and following. One that already had an actor
  // keeps its behaviour, and its mode is read back from its status object, so that re-entering
  // doesn't reset the player's choice.
  if (isNew) {
    SetAIMode(kPetAIDefensive);
    SetPetState(kPetBehaviorFollow);
  } else if (IPetStatus* status = pet->GetStateObject()) {
    SetAIMode(status->GetAIMode());
  }
  // Stops the pet's timer and puts it back to zero, so that time counted before this entry isn't
  // carried over.
  pet->SetTimerRunning(false);
  pet->SetTimerElapsed(0);
}

// Hands the pet's skills to the automatic casting set: the basic skill switched on, the skills
// from the auto-cast cells switched off. The caller must have made sure that m_pSkillLogic isn't
// null.
void CActivedPet::RegisterAutoSkills(IPet* pet) {
  IPetAutoSkillSet* autoSkills = m_pSkillLogic->GetPetAutoSkillSet();
  if (autoSkills == nullptr) return;
  autoSkills->SetBasicSkill(pet->GetBasicSkillID(), 1);
  // Cleared to null first, so cells that GetAutoCastSkills doesn't fill are skipped in the loop.
  IItem* cells[kAutoCastRoom] = {};
  pet->GetAutoCastSkills(cells);
  for (IItem* cell : cells) {
    IItemRecord* record = cell != nullptr ? cell->GetRecord() : nullptr;
    if (record == nullptr) continue;
    const int skill = record->GetSkillID(record->GetSkillKey());
    if (skill <= 0) continue;
    // This entry is what makes the skill known to ToggleAutoSkill, which refuses skills without
    // one. It also puts a skill that was switched on earlier back to 0, in step with the call
    // below.
    m_autoSkillFlags[skill] = 0;
    autoSkills->SetAutoSkill(skill, 0);
  }
}

// Returns the actor that stands for the pet under nPetID, with nIndex as its template. An actor
// the summoned pet already has is re-keyed and kept; otherwise a new one is built. The result is
// null if there was no actor and none could be made.
IActor* CActivedPet::CreateMainPetActor(int nPetID, int nIndex) {
  IActor* actor = nullptr;
  if (IPet* pet = GetMainPet())
    actor = RekeyActor(pet, nPetID);
  else
    RemoveLeftoverActor(nPetID);

  IModuleRegistry* registry = KernelRegistry();
  IModuleRegistry* group =
      registry != nullptr ? registry->FindGroup(kGroupKeyActorSystem) : nullptr;
  auto* templates = FindServiceIn<IResTemplateMgr>(group, TEXT(ActorSystemTemplateMgr));
  ActorTemplate* actorTemplate = templates != nullptr ? templates->GetTemplate(nIndex, 1) : nullptr;
  // Without a template nothing can be built or restyled, so the answer is the re-keyed actor, or
  // null if there was none.
  if (actorTemplate == nullptr) return actor;
  if (actor == nullptr) return MakeActorObject(group, actorTemplate, nPetID, nIndex);

  IAvatar* avatar = actor->GetAvatar();
  if (avatar == nullptr) return actor;
  // The avatar is given the template and refreshed only when the template really changes; with the
  // same one, the ID, type and template ID are still written again.
  if (avatar->GetTemplate(1) != actorTemplate) {
    avatar->SetTemplate(actorTemplate, 1);
    avatar->Refresh(1);
    EnterState12();
    actor->SetTemplateID(nIndex);
    actor->SetID(nPetID);
    actor->SetActorType(kActorTypePet);
  } else {
    EnterState12();
    actor->SetID(nPetID);
    actor->SetActorType(kActorTypePet);
    actor->SetTemplateID(nIndex);
  }
  // Reached by both branches, after the actor has its new ID, so the manager is handed the actor
  // with the ID it is to be found under.
  if (m_pActorMgr != nullptr) m_pActorMgr->AddActor(actor);
  return actor;
}

// Moves the pet's existing actor to a new ID. Nothing happens if there is no actor or the ID is
// already right, so calling it twice with one ID is harmless.
IActor* CActivedPet::RekeyActor(IPet* pet, int nPetID) {
  IActor* actor = pet->GetActor();
  if (actor == nullptr || actor->GetID() == nPetID) return actor;
  actor->Invalidate(1);
  // The manager is told while the actor still reports its old ID; the actor's own ID follows
  // below, and the entity is updated last, when the actor already carries the new one.
  if (m_pActorMgr != nullptr) m_pActorMgr->ChangeActorID(actor, nPetID);
  actor->Reset();
  actor->SetID(nPetID);
  if (m_pEntityMgr != nullptr) m_pEntityMgr->UpdateEntity(actor->GetAvatar(), actor);
  return actor;
}

// Frees nPetID before a new actor takes it. The log line is written only if the kernel hands out a
// log, while the removal happens either way.
void CActivedPet::RemoveLeftoverActor(int nPetID) {
  if (m_pActorMgr == nullptr || m_pActorMgr->FindActor(nPetID) == nullptr) return;
  // No pet is summoned, yet an actor holds the new ID: it was never removed.
  if (IKernel* kernel = GetKernel()) {
    if (IHostLog* log = kernel->IsLogEnabled())
      log->Write(kActorLogLevel, kCheckSource, __LINE__, kLeftoverActorText);
  }
  m_pActorMgr->RemoveActor(nPetID, 1);
}

// Builds an actor in a child group of its own: it dresses the avatar, hooks the child into both of
// the parent's register lists, and only then gives the actor its ID and hands it to the manager.
// If an avatar, list or child module is missing, it returns early with an actor the manager hasn't
// been given.
IActor* CActivedPet::MakeActorObject(IModuleRegistry* group, ActorTemplate* actorTemplate,
                                     int nPetID, int nIndex) {
  IModuleRegistry* child = group->CreateGroup(TEXT(ActorSystemActorClass));
  if (child == nullptr) return nullptr;
  auto* actor = FindServiceIn<IActor>(child, TEXT(ActorSystemActorKey));
  auto* avatar = FindServiceIn<IAvatar>(child, TEXT(ActorSystemAvatarKey));
  if (avatar == nullptr) return actor;
  avatar->SetTemplate(actorTemplate, 1);
  avatar->Refresh(1);
  EnterState12();
  IRegisterList* listA = group->GetRegisterListA(1);
  IRegisterList* listB = group->GetRegisterListB(1);
  IModule* childModule = ModulePartOf(child);
  if (listA == nullptr || listB == nullptr || childModule == nullptr) return actor;
  child->Attach(group);
  listA->Register(childModule->GetID(), GroupChildInterfaceA(child));
  listB->Register(childModule->GetID(), GroupChildInterfaceB(child));
  if (actor != nullptr && m_pActorMgr != nullptr) {
    actor->SetID(nPetID);
    actor->SetActorType(kActorTypePet);
    actor->SetTemplateID(nIndex);
    m_pActorMgr->AddActor(actor);
  }
  return actor;
}

// ---------------------------------------------------------------------------
// Actions and movement

int CActivedPet::SetPetState(PetBehaviorState state) {
  const PetBehaviorState old = m_eBehavior;
  m_eBehavior = state;
  IPet* pet = GetMainPet();
  if (pet == nullptr) return 0;
  // The old behaviour is compared so that the effect shows on the change into attack and not again
  // when an attacking pet is set to attack.
  if (state == kPetBehaviorAttack && old != kPetBehaviorAttack) pet->ShowEffect(true);
  IPetStatus* status = pet->GetStateObject();
  if (status == nullptr) return 0;
  status->SetBehaviourState(m_eBehavior);
  return 1;
}

// Besides halting the actor this forgets the target. Code that still needs the target must save it
// first or set it again afterwards.
void CActivedPet::StopAction() {
  StopActor();
  SetTarget(0);
}

// Halts the actor but leaves m_nTarget alone, which the end of an approach relies on. It leaves
// the fighting, casting and approaching states, drops queued commands and only then enters idle;
// the pet then turns to the hero.
void CActivedPet::StopActor() {
  IActor* actor = PetActor();
  if (IActorStateMachine* states = actor != nullptr ? actor->GetStateMachine() : nullptr) {
    states->LeaveState(kActorStateFight);
    states->LeaveState(kActorStateCast);
    states->LeaveState(kActorStateApproach);
    actor->CancelAction(1, 0);
    states->LeaveState(kActorStateLeftOnStop);
    states->ResetCommands();
    states->EnterState(kActorStateIdle, 0, 0, 0, 0);
  }
  if (actor != nullptr) {
    if (IActor* hero = Hero()) actor->FaceActor(hero);
  }
}

void CActivedPet::SetTarget(std::int32_t actorId) { m_nTarget = actorId; }

// Starts a task from a clean slate. The stop comes first and clears the target, so a caller that
// wants one sets it after this call, as CommandAttack does through AttackTarget.
void CActivedPet::BeginTask(PetBehaviorState behaviour, PetCommand command) {
  StopAction();
  SetPetState(behaviour);
  m_eCommand = command;
}

// All of the pet's casts go through here. It records and faces the target, then fires the cast
// event. An answer of 1 means that the event was fired, not that the cast succeeded; 0 means no
// skill, no state machine, or the same cast already running.
int CActivedPet::CastSkill(int skill, IActor* target) {
  if (skill == 0) return 0;
  // The pet's own actor is no target: the cast goes out without one, as for
  // a selection that names nothing.
  if (target != nullptr && target == PetActor()) target = nullptr;
  // With a null target m_nTarget keeps its old value; callers that want it cleared stop the action
  // first.
  if (target != nullptr) {
    SetTarget(target->GetID());
    FaceTarget(target);
  }
  IActorStateMachine* states = GetPetStateMachine();
  if (states == nullptr) return 0;
  IActorState* running = states->GetState(kActorStateCast);
  // Skill and target must both match. If skill 50 is running on actor 7, another request for 50 on
  // 7 is dropped, while 50 on actor 8 goes out.
  if (running != nullptr && target != nullptr && StateParam(running, kStateParamSkillId) == skill &&
      StateParam(running, kStateParamTargetActorId) == target->GetID())
    return 0;  // that cast already runs
  FireEvent(kCategoryGame, kCodeCastSkill, skill, reinterpret_cast<EventParam>(target), 0, 0);
  return 1;
}

// Uses the pet's basic skill. The pet's state is set to 1 whatever CastSkill answers, also when
// the same cast was already running.
void CActivedPet::AttackTarget(IActor* actor) {
  IPet* pet = GetMainPet();
  if (pet == nullptr) return;
  CastSkill(pet->GetBasicSkillID(), actor);
  pet->SetState(1);
}

int CActivedPet::AttackSelectedTarget() {
  IPet* pet = GetMainPet();
  if (pet == nullptr || m_pActorMgr == nullptr) return 0;
  return CastSkill(pet->GetBasicSkillID(),
                   m_pActorMgr->FindActor(m_pActorMgr->GetSelectedTargetID()));
}

void CActivedPet::FaceTarget(IActor* actor) {
  IActor* own = PetActor();
  if (own != nullptr && actor != nullptr) own->FaceActor(actor);
}

int CActivedPet::IsControlBlocked() {
  IActorStateMachine* states = GetPetStateMachine();
  return states != nullptr && states->IsInState(kActorStateBlocked) ? 1 : 0;
}

int CActivedPet::IsMainPetAlive() {
  IActor* actor = PetActor();
  return actor != nullptr && actor->IsAlive() ? 1 : 0;
}

// Answers 0 when the pet's actor or the hero is missing. Such a pet therefore counts as near and
// not far, and no return, teleport or recall is started for it.
int CActivedPet::GetDistanceToOwner() {
  IActor* actor = PetActor();
  IActor* hero = Hero();
  if (actor == nullptr || hero == nullptr) return 0;
  const HostPoint p = actor->GetPosition();
  const HostPoint h = hero->GetPosition();
  return PetDistance(p.x, p.y, h.x, h.y);
}

int CActivedPet::IsNearOwner() { return GetDistanceToOwner() < kNearOwner ? 1 : 0; }

int CActivedPet::NeedReturnToOwner() {
  if (GetDistanceToOwner() <= kReturnDistance) return 0;
  IActorStateMachine* states = GetPetStateMachine();
  if (states == nullptr) return 1;
  return states->GetState(kActorStateIdle) == nullptr &&
                 states->GetState(kActorStateRunning) == nullptr
             ? 1
             : 0;
}

int CActivedPet::IsFarFromOwner() { return GetDistanceToOwner() >= kFarFromOwner ? 1 : 0; }

int CActivedPet::CheckReturnToOwner() { return NeedReturnToOwner() != 0 ? MoveToOwner() : 0; }

// Sends the pet after the hero and answers 1 only if the move state was entered. With a cast
// running, a distance of 200 just updates the cast's position and answers 0, while 300 starts the
// move.
int CActivedPet::MoveToOwner() {
  IActor* hero = Hero();
  IActor* actor = PetActor();
  IActorStateMachine* states = GetPetStateMachine();
  if (hero == nullptr || actor == nullptr || states == nullptr) return 0;
  if (!states->CanEnterState(kActorStateMove, 0, 0, 0, 0)) return 0;
  const bool far = GetDistanceToOwner() > kReaimDistance;
  IActorState* fight = states->GetState(kActorStateFight);
  IActorState* cast = states->GetState(kActorStateCast);
  const HostPoint at = hero->GetPosition();
  // Near the hero a running fight or cast goes on around the hero's position.
  if (fight != nullptr && !far) {
    fight->SetParam(kStateParamPosition, at.x, at.y, 0, 0);
    return 0;
  }
  if (cast != nullptr && !far) {
    cast->SetParam(kStateParamPosition, at.x, at.y, 0, 0);
    return 0;
  }
  // The hero is followed by actor ID and not by position, so a hero who walks on doesn't need a
  // new order for each step.
  const bool entered =
      states->EnterState(kActorStateMove, kMoveFollowActor, hero->GetID(), kFollowDistance, 0) >= 0;
  actor->FaceActor(hero);
  return entered ? 1 : 0;
}

// Puts the actor down at once instead of walking it. Motion is reset and idle entered after the
// new position is set, so the pet doesn't go on with a move begun at the old place.
int CActivedPet::PlaceAt(int x, int y) {
  IActor* hero = Hero();
  IActor* actor = PetActor();
  if (hero == nullptr || actor == nullptr) return 0;
  actor->SetPosition(x, y);
  if (IActorMotion* motion = actor->GetMotion()) motion->Reset();
  if (IActorStateMachine* states = GetPetStateMachine())
    states->EnterState(kActorStateIdle, 0, 0, 0, 0);
  actor->FaceActor(hero);
  // m_pActorMgr needs no test here: Hero() gives null without it, and that case has already
  // returned.
  if (IActorPlacement* placement = actor->GetPlacement())
    placement->Attach(m_pActorMgr->GetPlacementContext());
  return 1;
}

int CActivedPet::TeleportToOwner() {
  IActor* hero = Hero();
  if (hero == nullptr) return 0;
  const HostPoint at = hero->GetPosition();
  return PlaceAt(at.x, at.y);
}

int CActivedPet::CheckTeleportToOwner() { return IsFarFromOwner() != 0 ? TeleportToOwner() : 0; }

// Asks the server through the protocol handler instead of moving the pet itself. Nothing is sent
// within 799 of the hero, so commands can call this without checking the distance.
int CActivedPet::RequestRecallIfFar() {
  auto* requests = RequestInterface<IPetListProtocolHandler>(m_pProtocolHandler);
  if (requests == nullptr || IsFarFromOwner() == 0) return 0;
  return requests->RequestRecallWhenFar();
}

// ---------------------------------------------------------------------------
// Targets

int CActivedPet::IsValidTarget(IActor* actor) {
  if (actor == nullptr || m_pActorMgr == nullptr) return 0;
  if (actor == PetActor()) return 0;  // the pet never fights itself
  if (!actor->IsAlive()) return 0;
  if (actor->GetActorType() == kActorTypeNeverTarget) return 0;
  if (m_pActorMgr->GetRelation(actor) != kActorRelationEnemy &&
      (m_pPKLogic == nullptr || m_pPKLogic->CanAttack(actor, 0) == 0))
    return 0;
  if (actor->GetTargetClass() == kActorTypeNeverTarget) return 0;
  return 1;
}

// Probes outwards in seven rings, 90 to 630 in steps of 90, at 90, 180, 270 and 360 degrees each,
// and stops at the first valid target. Inner rings come first, so a near enemy wins over a far
// one. The caller must check the result again.
IActor* CActivedPet::FindNearbyEnemy() {
  if (m_pActorMgr == nullptr) return nullptr;
  IActor* found = nullptr;
  for (int ring = 1; ring <= kProbeRings; ++ring) {
    for (int direction = 1; direction <= kProbeDirections; ++direction) {
      found = m_pActorMgr->ProbeActor(static_cast<float>(direction * kProbeAngleStep),
                                      static_cast<int>(ring * kProbeRingStep), 0);
      if (IsValidTarget(found) != 0) return found;
    }
  }
  return found;  // the last probe's answer, valid or not
}

// Works out whom the pet should help the hero against, from the hero's running cast or else from
// the recent engagement. It also writes the skill and time of that cast to ParamTable, so calling
// it isn't free of effects. The actor returned may be dead or not attackable; callers test that.
IActor* CActivedPet::GetAssistTarget() {
  IActor* hero = Hero();
  IActorStateMachine* heroStates = hero != nullptr ? hero->GetStateMachine() : nullptr;
  if (heroStates == nullptr || m_pSkillTable == nullptr) return nullptr;
  IActorState* cast = heroStates->GetState(kActorStateCast);
  // Without a cast, or while the hero is still approaching, the cast says nothing useful about a
  // target, so the engagement reported within the last 5000 ms decides.
  if (cast == nullptr || heroStates->IsInState(kActorStateApproach)) return RecentEngagedTarget();

  const int skill = StateParam(cast, kStateParamSkillId);
  // m_pActorMgr can't be null here, since the hero was obtained through it.
  IActor* candidate = m_pActorMgr->FindActor(StateParam(cast, kStateParamTargetActorId));
  // A cast the hero aims at himself gives the pet nobody to act on, so a group member is picked in
  // his place.
  if (candidate == hero) candidate = PickGroupMemberActor();
  if (skill == kSkillWithoutAssist) return nullptr;
  const auto* row = static_cast<const SkillRecord*>(m_pSkillTable->GetRow(skill, 4));
  if (row == nullptr) return nullptr;
  const std::int64_t now = GetTickCount();
  if (IsOffensiveRow(row)) {
    ParamTable::Set(kParamHeroAttackSkill, skill);
    ParamTable::Set(kParamHeroAttackTime, now);
    // For an offensive skill the engaged actor replaces the cast's own target, even if that leaves
    // none; the code below then goes on by skill type.
    candidate = RecentEngagedTarget();
  }
  if (candidate != nullptr) return candidate;
  if (m_pSkillEngine == nullptr || !IsOwnSkillType(row)) return nullptr;
  if (row->supportMark == 1) {
    ParamTable::Set(kParamHeroSupportSkill, skill);
    ParamTable::Set(kParamHeroSupportTime, now);
    return PickGroupMemberActor();
  }
  if (row->supportMark == 0) {
    ParamTable::Set(kParamHeroAttackSkill, skill);
    ParamTable::Set(kParamHeroAttackTime, now);
    return RecentEngagedTarget();
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// The AI

int CActivedPet::Update(int elapsedMs) {
  if (m_pDevice == nullptr) return 0;
  const int step = PetAIStepInterval(m_pDevice->GetFrameRate());
  // A countdown set while frames were slow is cut as soon as they speed up; otherwise a wait of up
  // to 7650 ms would still have to run out at 60 frames per second.
  if (g_aiCountdown > step) g_aiCountdown = step;
  // A negative elapsed time counts as 0, so it can't lengthen the wait.
  g_aiCountdown -= std::max(elapsedMs, 0);
  // A following Defensive or Active pet decides on every frame.
  if (g_aiCountdown > 0 && (m_eBehavior != kPetBehaviorFollow || m_eAIMode == kPetAIPassive))
    return 0;
  // The countdown starts again from the full step, and any overrun is dropped, so a long frame
  // leads to one step and not to several in a row.
  g_aiCountdown = step;
  RunStep(elapsedMs);
  return 0;
}

// One decision of the AI. It needs a live actor whose control isn't blocked and a status that says
// summoned; otherwise behaviour and target stay as they are, to be taken up when the conditions
// hold again.
void CActivedPet::RunStep(int elapsedMs) {
  IPet* pet = GetMainPet();
  IActor* actor = pet != nullptr ? pet->GetActor() : nullptr;
  if (actor == nullptr || !actor->IsAlive() || IsControlBlocked() != 0) return;
  IPetStatus* status = pet->GetStateObject();
  if (status == nullptr || status->GetPetState() != kPetStateSummoned) return;

  switch (m_eBehavior) {
    case kPetBehaviorFollow:
      switch (m_eAIMode) {
        case kPetAIPassive:
          RunPassiveAI();
          break;
        case kPetAIDefensive:
          RunDefensiveAI();
          break;
        case kPetAIActive:
          RunActiveAI();
          break;
      }
      break;
    case kPetBehaviorAttack:
      RunAttackState(elapsedMs);
      break;
    case kPetBehaviorStay:  // commanded to stay: the AI does nothing
      break;
    case kPetBehaviorReturn:
      // The return ends under 100 from the hero, and following then brings the pet back only from
      // beyond 150. The gap keeps it from switching back and forth at one distance.
      if (IsNearOwner() != 0) {
        StopAction();
        SetPetState(kPetBehaviorFollow);
      }
      break;
    case kPetBehaviorApproach: {
      IActorStateMachine* states = GetPetStateMachine();
      if (states != nullptr && !states->IsInState(kActorStateApproach)) {
        StopActor();  // the target stays: the next Defensive step attacks it at once
        SetPetState(kPetBehaviorFollow);
      }
      break;
    }
  }
}

// Doesn't look for a target. A cast or fight that is already running is left to finish before the
// pet thinks of going back to the hero.
void CActivedPet::RunPassiveAI() {
  if (PetActor() == nullptr) return;
  IActorStateMachine* states = GetPetStateMachine();
  if (states != nullptr &&
      (states->IsInState(kActorStateCast) || states->IsInState(kActorStateFight)))
    return;
  CheckReturnToOwner();
}

// Attacks whatever valid enemy the probes find, without regard to what the hero is fighting. The
// pet goes back to the hero only if nothing alive was found.
void CActivedPet::RunActiveAI() {
  IActor* found = FindNearbyEnemy();
  if (found == nullptr || !found->IsAlive()) {
    CheckReturnToOwner();
    return;
  }
  if (IsValidTarget(found) == 0) return;  // a live actor that may not be attacked
  AttackTarget(found);
  SetPetState(kPetBehaviorAttack);
}

// The order is needed: the stop clears m_nTarget, the cast sets it again, and the attack behaviour
// then finds it in the next step. With a basic skill of 0 no target is set, and RunAttackState
// falls back to following.
void CActivedPet::AttackAtOnce(IActor* target) {
  StopAction();
  AttackTarget(target);
  SetPetState(kPetBehaviorAttack);
}

// Helps the hero with the target from GetAssistTarget. The pet attacks at once if it is in range,
// already has a target or lacks a stock basic skill; otherwise it first walks to a point in range.
// Without a usable target it sees to its return to the hero.
void CActivedPet::RunDefensiveAI() {
  IActor* target = GetAssistTarget();
  IActor* actor = PetActor();
  IPet* pet = GetMainPet();
  if (target == nullptr || !target->IsAlive() || IsValidTarget(target) == 0 || actor == nullptr ||
      pet == nullptr) {
    CheckReturnToOwner();
    return;
  }
  // Only pets whose basic attack is a stock skill approach first.
  if (m_nTarget != 0 || !pet->HasStockBasicSkill()) {
    AttackAtOnce(target);
    return;
  }
  const HostPoint to = target->GetPosition();
  const HostPoint from = actor->GetPosition();
  int distance = PetDistance(to.x, to.y, from.x, from.y);
  int range = kDefaultAttackRange;
  if (const auto* basic = static_cast<const SkillRecord*>(pet->GetBasicSkillData()))
    range = basic->castRange - kAttackRangeMargin;
  if (distance <= range) {
    AttackAtOnce(target);
    return;
  }
  // A cast range below 10 makes range negative, so a distance of 0 can get this far; raising it to
  // 1 avoids a division by zero.
  distance = std::max(distance, 1);
  // The share of the way that stays between pet and target. With a range of 300 and a distance of
  // 1200 it is 0.25, so a pet at x 1200 heads for x 300 if the target stands at 0.
  const auto share = static_cast<float>(static_cast<double>(range) / distance);
  auto along = [share](int own, int theirs) {
    // Widened before subtracting, because two int coordinates can differ by more than an int
    // holds; the result is clamped back into int range below.
    const double offset = static_cast<double>(std::int64_t{own} - theirs) * share;
    return std::clamp<std::int64_t>(theirs + static_cast<std::int64_t>(offset),
                                    std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max());
  };
  const std::int64_t approachX = along(from.x, to.x);
  const std::int64_t approachY = along(from.y, to.y);
  // Shifts the goal a little so that it isn't the same point each time. j and k are the sides of a
  // right triangle with hypotenuse 10: j = 6 gives k = 8, j = 0 gives k = 10. The root's argument
  // stays positive, since j * j is at most 81.
  const int j = PlatformRand() % kJitterRadius;
  const int k =
      static_cast<int>(std::sqrt(static_cast<double>(kJitterRadius * kJitterRadius - j * j)));
  const auto destX =
      static_cast<int>(std::min<std::int64_t>(approachX + j, std::numeric_limits<int>::max()));
  const auto destY =
      static_cast<int>(std::min<std::int64_t>(approachY + k, std::numeric_limits<int>::max()));

  IActorStateMachine* states = GetPetStateMachine();
  // If the move is refused, the pet attacks from where it stands instead of waiting in an approach
  // that never began.
  if (states == nullptr || !states->CanEnterState(kActorStateMove, 0, 0, 0, 0) ||
      states->EnterState(kActorStateMove, kMoveToPoint, destX, destY, 0) < 0) {
    AttackAtOnce(target);
    return;
  }
  // The target is recorded without a cast. It is kept through the walk, and a value other than 0
  // is what makes the next defensive decision skip the range check.
  SetTarget(target->GetID());
  SetPetState(kPetBehaviorApproach);
}

// Gives up the fight: the actor stops, the target and the player's command are cleared, and the
// pet follows again, so the AI mode decides from the next step on.
void CActivedPet::DropTarget() { BeginTask(kPetBehaviorFollow, kPetCommandNone); }

// Keeps an attack going: it casts the basic skill again whenever no fight is running, and drops
// the target when it is gone, dead, no longer valid or overtaken by the hero's new one.
void CActivedPet::RunAttackState(int) {
  IActorStateMachine* states = GetPetStateMachine();
  if (m_pActorMgr == nullptr || states == nullptr) return;
  // No target is normal while a cast without one is running, so the flag keeps the pet in this
  // behaviour until the cast state is gone; without the flag the attack ends at once.
  if (m_nTarget == 0) {
    if (!m_bUntargetedCast) {
      DropTarget();
    } else if (states->GetState(kActorStateCast) == nullptr) {
      DropTarget();
      m_bUntargetedCast = false;
    }
    return;
  }
  IActor* current = m_pActorMgr->FindActor(m_nTarget);
  IActor* assist = GetAssistTarget();
  if (current == nullptr) {
    DropTarget();
    return;
  }
  const bool fighting = states->GetState(kActorStateFight) != nullptr;
  // The hero fights another valid enemy: follow the hero's fight, unless the
  // player commanded this attack.
  if (fighting && assist != nullptr && assist->IsAlive() && assist != current &&
      IsValidTarget(assist) != 0 && m_eCommand != kPetCommandAttack) {
    DropTarget();
    return;
  }
  if (!current->IsAlive()) {
    DropTarget();
    return;
  }
  // A running fight needs no new cast; casting again here would interrupt what the state machine
  // is already doing.
  if (fighting) return;
  IPet* pet = GetMainPet();
  if (pet != nullptr && IsValidTarget(current) != 0)
    CastSkill(pet->GetBasicSkillID(), current);
  else
    DropTarget();
}

// ---------------------------------------------------------------------------
// Commands

int CActivedPet::CommandAttack() {
  if (m_pPetSystem == nullptr || GetMainPet() == nullptr || m_pActorMgr == nullptr ||
      m_pRemindSystem == nullptr)
    return 1;
  const int selected = m_pActorMgr->GetSelectedTargetID();
  IActor* selectedActor = m_pActorMgr->FindActor(selected);
  if (selected > 0 && selected == m_nTarget) return 1;  // already attacking it

  if (m_nTarget != 0) {
    if (selected == 0)
      m_pRemindSystem->Remind(kReminderNothingToAttack, 0);
    else if (selected != m_nTarget && IsValidTarget(selectedActor) != 0)
      RequestRecallIfFar();
  } else if (selected == 0) {
    m_pRemindSystem->Remind(kReminderNothingToAttack, 0);
    RequestRecallIfFar();
  } else if (IsValidTarget(selectedActor) != 0) {
    RequestRecallIfFar();
  }
  if (IsControlBlocked() != 0) return 1;
  // BeginTask clears the old target and AttackTarget sets the new one. The attack command stored
  // here keeps RunAttackState from switching over to the hero's target.
  BeginTask(kPetBehaviorAttack, kPetCommandAttack);
  AttackTarget(selectedActor);
  return 1;
}

int CActivedPet::CommandStay() {
  if (GetMainPet() == nullptr) return 0;
  RequestRecallIfFar();
  if (IsControlBlocked() != 0) return 0;
  // The stay behaviour has no branch that ends it in the AI step, so the pet waits until another
  // command, a reset or an entry as a new pet changes it.
  BeginTask(kPetBehaviorStay, kPetCommandStay);
  if (IActorStateMachine* states = GetPetStateMachine())
    states->EnterState(kActorStateIdle, 0, 0, 0, 0);
  return 1;
}

int CActivedPet::CommandFollow() {
  IPet* pet = GetMainPet();
  if (pet == nullptr) return 0;
  IActor* actor = pet->GetActor();
  IActor* hero = Hero();
  RequestRecallIfFar();
  if (IsControlBlocked() != 0 || actor == nullptr || hero == nullptr) return 0;
  // Stopping first asks the actor to leave its fight and cast, which MoveToOwner would otherwise
  // let go on near the hero. The return behaviour then lasts until the pet is near him.
  BeginTask(kPetBehaviorReturn, kPetCommandFollow);
  MoveToOwner();
  actor->FaceActor(hero);
  return 1;
}

// A row with range 300 and mark 0 needs a target; range 0 or a mark of 1 doesn't. An unknown skill
// or a missing table also answers 0, so such a skill is cast without a target.
int CActivedPet::SkillNeedsTarget(int skill) {
  const auto* row = m_pSkillTable != nullptr
                        ? static_cast<const SkillRecord*>(m_pSkillTable->GetRow(skill, 4))
                        : nullptr;
  return row != nullptr && row->castRange > 0 && row->targetMark <= 0 ? 1 : 0;
}

int CActivedPet::IsPetInState1() {
  IActorStateMachine* states = GetPetStateMachine();
  return states != nullptr && states->IsInState(kActorStateBasicAttackOnly) ? 1 : 0;
}

// Casts a chosen skill on the player's order. A valid selection goes before the pet's current
// target, which goes before none: with target 7 and valid selection 9 the cast goes to 9, with an
// invalid selection it stays on 7.
int CActivedPet::CommandUseSkill(int skill) {
  IPet* pet = GetMainPet();
  if (m_pActorMgr == nullptr || m_pRemindSystem == nullptr || pet == nullptr || skill <= 0)
    return 0;
  const int selected = m_pActorMgr->GetSelectedTargetID();
  IActor* selectedActor = m_pActorMgr->FindActor(selected);
  int castTarget = 0;
  // This call took a row without a target: its cast goes out without one.
  bool untargeted = false;
  if (m_nTarget != 0) {
    castTarget = m_nTarget;
    if (selected != 0 && selected != m_nTarget && IsValidTarget(selectedActor) != 0) {
      castTarget = selected;
      RequestRecallIfFar();
    }
  } else if (selected == 0) {
    if (SkillNeedsTarget(skill) != 0)
      m_pRemindSystem->Remind(kReminderNothingToAttack, 0);
    else
      untargeted = true;
    RequestRecallIfFar();
  } else if (IsValidTarget(selectedActor) != 0) {
    castTarget = selected;
    RequestRecallIfFar();
  } else if (SkillNeedsTarget(skill) == 0) {
    untargeted = true;
  }
  // The flag outlives the call: the attack step ends it with the cast.
  if (untargeted) m_bUntargetedCast = true;
  if (IsControlBlocked() != 0) return 0;
  IActorStateMachine* states = GetPetStateMachine();
  // castTarget is already held in a local, because this stop clears m_nTarget. A pet that is
  // fighting isn't stopped, so the skill goes into the running fight.
  if (states != nullptr && !states->IsInState(kActorStateFight)) StopAction();
  SetPetState(kPetBehaviorAttack);
  // While the state machine allows the basic attack alone, the wanted skill is replaced by it
  // instead of being refused.
  const int cast = IsPetInState1() != 0 ? pet->GetBasicSkillID() : skill;
  IActor* target = untargeted ? nullptr : m_pActorMgr->FindActor(castTarget);
  return CastSkill(cast, target);
}

int CActivedPet::CastPetSkillNoTarget() {
  IPet* pet = GetMainPet();
  if (pet == nullptr) return 0;
  // Clears the old target first. The cast below passes none and so wouldn't clear it.
  StopAction();
  const int band = pet->GetBandSkillID();
  return band != 0 ? CastSkill(band, nullptr) : 0;
}

// ---------------------------------------------------------------------------
// AI modes

int CActivedPet::SetAIModeInternal(PetAIMode mode) {
  m_eAIMode = mode;
  int took = 0;
  IPet* pet = GetMainPet();
  if (IPetStatus* status = pet != nullptr ? pet->GetStateObject() : nullptr) {
    status->SetAIMode(mode);
    took = 1;
  }
  if (auto* requests = RequestInterface<IPetListProtocolHandler>(m_pProtocolHandler))
    requests->RequestSetAIMode(mode);
  return took;
}

// A refused change answers 0, so that no caller reports a mode that was not set.
int CActivedPet::SetAIModeUnlessBlocked(PetAIMode mode) {
  return IsControlBlocked() != 0 ? 0 : SetAIModeInternal(mode);
}

int CActivedPet::SetAIModeActive() { return SetAIModeUnlessBlocked(kPetAIActive); }

int CActivedPet::SetAIModeDefensive() { return SetAIModeUnlessBlocked(kPetAIDefensive); }

int CActivedPet::SetAIModePassive() { return SetAIModeUnlessBlocked(kPetAIPassive); }

// Takes a plain number, as it comes from a status object, and answers 0 for one that names no
// mode, leaving the current mode unchanged.
int CActivedPet::SetAIMode(int mode) {
  switch (mode) {
    case kPetAIPassive:
      return SetAIModePassive();
    case kPetAIDefensive:
      return SetAIModeDefensive();
    case kPetAIActive:
      return SetAIModeActive();
    default:
      return 0;
  }
}

int CActivedPet::GetAIMode() { return m_eAIMode; }

// Brings the pet back to passive following. It calls SetAIModeInternal directly, so unlike the
// mode setters above it also works while control is blocked.
int CActivedPet::ResetAI() {
  StopAction();
  SetPetState(kPetBehaviorFollow);
  return SetAIModeInternal(kPetAIPassive);
}

// ---------------------------------------------------------------------------
// Skill settings and automatic casting

int CActivedPet::SetSkillSetting(int skill, int value) {
  if (IsControlBlocked() != 0) return 1;
  m_skillSettings.emplace(skill, value);  // the first value stays
  return ToggleAutoSkill(skill);
}

int CActivedPet::ToggleAutoSkill(int skill) {
  if (IsControlBlocked() != 0) return 1;
  IPetAutoSkillSet* autoSkills =
      m_pSkillLogic != nullptr ? m_pSkillLogic->GetPetAutoSkillSet() : nullptr;
  if (Hero() == nullptr || GetMainPet() == nullptr || autoSkills == nullptr) return 0;
  const auto entry = m_autoSkillFlags.find(skill);
  // Skills that RegisterAutoSkills hasn't entered can't be switched on from here.
  if (entry == m_autoSkillFlags.end()) return 0;
  entry->second = entry->second == 0 ? 1 : 0;
  return autoSkills->SetAutoSkill(skill, entry->second);
}

// An unknown skill reads as 0, the same as one that is switched off.
int CActivedPet::GetAutoSkillFlag(int skill) {
  const auto entry = m_autoSkillFlags.find(skill);
  return entry != m_autoSkillFlags.end() ? entry->second : 0;
}

// -1 marks a skill without a stored setting, which keeps it apart from a stored 0.
int CActivedPet::GetSkillSetting(int skill) {
  const auto entry = m_skillSettings.find(skill);
  return entry != m_skillSettings.end() ? entry->second : -1;
}

// ---------------------------------------------------------------------------
// Script functions

int CActivedPetScript::GetActivedPetInfo(lua_State* L) {
  lua_createtable(L, 0, 0);
  CActivedPet* self = CActivedPet::m_pSingleton;
  IScript* script = self != nullptr ? self->m_pScript : nullptr;
  if (script == nullptr) return 1;
  IPet* pet = self->GetMainPet();
  const PetRecord* record = pet != nullptr ? pet->GetPetRecord() : nullptr;
  // The index -1 means the table on top of the Lua stack, so nothing else may be left on the stack
  // while fields are written.
  auto field = [&](const char* key, int value) { script->SetTableInt(L, key, value, -1); };
  if (record == nullptr) {
    for (const PetInfoField& info : kPetInfoFields) field(info.key(), 0);
    field(TEXT(ActivedPetInfoActorId), 0);
    script->SetTableString(L, TEXT(ActivedPetInfoName), TEXT(ActivedPetInfoNoName), -1);
    return 1;
  }
  IActor* actor = pet->GetActor();
  for (const PetInfoField& info : kPetInfoFields) field(info.key(), info.value(pet));
  script->SetTableString(L, TEXT(ActivedPetInfoName), RecordName(record).c_str(), -1);
  field(TEXT(ActivedPetInfoActorId), actor != nullptr ? actor->GetID() : 0);
  return 1;
}

int CActivedPetScript::UpdateTargetBarPet(lua_State* L) {
  CActivedPet* self = CActivedPet::m_pSingleton;
  if (self == nullptr || self->m_pActorMgr == nullptr) return 0;
  int actorId = 0;
  // NaN, infinities and numbers outside 32 bits name no actor.
  if (!ReadScriptInt32(L, 1, &actorId)) return 0;
  if (IActor* actor = self->m_pActorMgr->FindActor(actorId))
    self->m_pActorMgr->SelectTarget(actor, 1, 1);
  return 0;
}

int CActivedPetScript::SetSelectMainPet(lua_State*) {
  CActivedPet* self = CActivedPet::m_pSingleton;
  if (self == nullptr || self->m_pActorMgr == nullptr) return 0;
  IActor* actor = self->PetActor();
  if (actor == nullptr) return 0;
  // The selected ID is set before SelectTarget is called, so it already names the pet's actor
  // while that call runs.
  self->m_pActorMgr->SetSelectedTargetID(actor->GetID());
  self->m_pActorMgr->SelectTarget(actor, 1, 0);
  return 0;
}

int CActivedPetScript::GetAIMode(lua_State* L) {
  CActivedPet* self = CActivedPet::m_pSingleton;
  const bool known =
      self != nullptr && self->m_pActorMgr != nullptr && self->GetMainPet() != nullptr;
  // -1 tells the script that no mode applies. The stored mode isn't used then, since it outlasts
  // the pet and would look like a valid answer.
  lua_pushinteger(L, known ? self->GetAIMode() : -1);
  return 1;
}
