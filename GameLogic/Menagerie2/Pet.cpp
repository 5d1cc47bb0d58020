// CPet: construction, start and stop, the record and the pet item, the
// resource rows, the skills and the actor. Attributes are in
// PetAttributes.cpp, the update, texts and views in PetViews.cpp.
#include "Pet.h"

#include <cstring>

#include "ActorServices.h"
#include "EffectServices.h"
#include "Exports.h"
#include "ItemServices.h"
#include "ModuleWide.h"
#include "PetResourceTables.h"
#include "RecordBytes.h"
#include "ResourceServices.h"
#include "SharedTables.h"
#include "SystemEvents.h"

namespace pet {

namespace {
constexpr PetContainers ContainersOfKind(int kind) {
  // Both container sets are worked out at compile time from the kind and column constants, so a
  // change to those constants reaches every lookup in this class without edits here.
  return {PetContainerOf(kind, kPetColumnBag), PetContainerOf(kind, kPetColumnSkillCells),
          PetContainerOf(kind, kPetColumnBandCells)};
}
constexpr PetContainers kOwnContainers = ContainersOfKind(kPetKindOwn);
constexpr PetContainers kViewedContainers = ContainersOfKind(kPetKindViewed);
}  // namespace

// The reference points at a constant that lives as long as the program, so callers may keep it,
// though it does not follow a later change of source.
const PetContainers& ContainersOf(int source) {
  return source == kPetSourceViewed ? kViewedContainers : kOwnContainers;
}

// For 34900123 the division gives 349, whose last digit is 9, so the level is 123. For 34100002 it
// gives 341, so only the last two digits count and the level is 2.
int SkillLevelOf(int skillId) {
  return (skillId / 100000) % 10 == 9 ? skillId % 1000 : skillId % 100;
}

bool IsUpgradedSkillID(int skillId) { return SkillLevelOf(skillId) > 1; }

}  // namespace pet

namespace {

// The name under which the pet object reports its failed checks.
constexpr char kCheckSource[] = "Pet";
constexpr int kCheckLineServices = 128;
constexpr int kCheckLineKindRow = 325;

constexpr int kBarSkillRoom = 3;
constexpr int kSkillCellRoom = SkillGridBlock::kCellRoom;

// Stand-ins for a pet without record: zero blocks that callers may read (and
// even write) like the record's own fields. They are cleared at every hand-out.
PrimaryAttrEntry g_zeroPrimaryEntries[4];
// Reaches from the level field to the end of PetRecord, so an offset that is valid in the real
// record from that field on is valid here too.
unsigned char g_zeroLevelBlock[sizeof(PetRecord) - offsetof(PetRecord, data.level)];

}  // namespace

MENAGERIE2_FACTORY(CreatePet) { return CreateModuleObject<CPet>(kernel, owner, name); }

BEGIN_MESSAGE_MAP(CPet)
ON_EVENT(kCategorySystem, kCodeStart, OnStart)
ON_EVENT(kCategorySystem, kCodeStop, OnStop)
ON_EVENT(kCategoryScene, kCodeSceneLeft, OnIgnoredEvent)
END_MESSAGE_MAP(CPet)

CPet::CPet() { Reset(); }

CPet::~CPet() {
  m_mapA.clear();
  m_mapB.clear();
  m_mapC.clear();
}

// The pointers are only set to null and nothing is released, so views that are still alive must go
// through ReleaseView first, as OnStop does. For the bag index and the highlight handle -1 means
// none, because 0 is a usable value there; for the actor id 0 means detached.
void CPet::Reset() {
  m_actorId = 0;
  m_avatarView = nullptr;
  m_portraitView = nullptr;
  m_resourceMgr = nullptr;
  m_recordLoader = nullptr;
  m_kindTable = m_classTable = m_levelTable = nullptr;
  m_itemLogic = nullptr;
  m_actorMgr = nullptr;
  m_entityMgr = nullptr;
  m_effectMgr = nullptr;
  m_behaviorStateMgr = nullptr;
  m_templateMgr = nullptr;
  m_highlightEffect = nullptr;
  m_highlightHandle = -1;
  m_highlightTime = 0;
  m_bagIndex = -1;
  ClearAttrState();
  m_snapshotValid = 0;
  m_state = 0;
  m_timerRunning = false;
  m_timerElapsed = 0;
  m_timerStart = 0;
  m_source = kPetSourceOwn;
  m_avatarNeedsRefresh = true;
  m_portraitNeedsRefresh = true;
}

void CPet::ReportFailedCheck(int line) const { ReportCheckFailed(GetKernel(), kCheckSource, line); }

// ---- Start and stop ----------------------------------------------------------

int CPet::OnStart(CKernelEvent*) {
  // Without a registry the lookup is skipped and no failure is reported. A failed lookup is
  // reported but does not stop the start, which is why the steps below and the other methods test
  // each service pointer before use.
  if (KernelRegistry() != nullptr &&
      !FindServices(
          Required(m_actorMgr, kServiceKeyActorMgr), Required(m_itemLogic, kServiceKeyItemLogic),
          Required(m_recordLoader, kServiceKeyRecordLoader),
          Required(m_entityMgr, kServiceKeyEntityMgr), Required(m_effectMgr, kServiceKeyEffectMgr),
          Required(m_behaviorStateMgr, kServiceKeyBehaviorStateMgr),
          Required(m_resourceMgr, kServiceKeyResourceMgr),
          Required(m_templateMgr, kServiceKeyResTemplateMgr)))
    ReportFailedCheck(kCheckLineServices);
  if (m_effectMgr != nullptr) {
    const HostPoint origin = {0, 0};
    m_highlightEffect =
        m_effectMgr->CreateEntityEffect(TEXT(PetHighlightEffect), &origin, 100, 0, 0xFFFFFFFFu);
  }
  // The tables are fetched once and kept for all later row lookups. Without the resource manager
  // they keep the null that Reset gave them.
  if (m_resourceMgr != nullptr) {
    m_classTable = m_resourceMgr->GetTable(kResTablePetClass);
    m_kindTable = m_resourceMgr->GetTable(kResTablePetKind);
    m_levelTable = m_resourceMgr->GetTable(kResTablePetLevelGrowth);
  }
  return 0;
}

// The highlight is detached before the views are released. Its handle is given up once the avatar
// and the entity manager are both present, even if the avatar has no module part to detach from;
// otherwise the handle is kept.
int CPet::OnStop(CKernelEvent*) {
  if (m_highlightHandle != -1) {
    IAvatar* avatar = ActorAvatar();
    if (avatar != nullptr && m_entityMgr != nullptr) {
      if (IModule* owner = ModulePartOf(avatar))
        m_entityMgr->DetachEffect(owner->GetID(), m_highlightHandle);
      m_highlightHandle = -1;
    }
  }
  ReleaseView(&m_avatarView);
  ReleaseView(&m_portraitView);
  return 0;
}

int CPet::OnIgnoredEvent(CKernelEvent*) {
  EmptyHook();
  return 0;
}

// ---- Record and item -----------------------------------------------------------

IItemManager* CPet::ItemManager() const {
  return m_itemLogic != nullptr ? m_itemLogic->GetItemManager() : nullptr;
}

// Nothing is cached: each call asks the item manager again, so a change of m_source or m_bagIndex
// shows at the next call. GetPetRecord and the record getters built on it follow the same way.
IItem* CPet::GetItem() {
  IItemManager* manager = ItemManager();
  if (manager == nullptr) return nullptr;
  return manager->GetItem(pet::ContainersOf(m_source).petItems, 0, m_bagIndex);
}

// The cast relies on the pet item containers holding only items whose extra data is a PetRecord.
// The pointer leads into the item's data, so fetch it anew rather than keep it.
PetRecord* CPet::GetPetRecord() {
  IItem* item = GetItem();
  return item != nullptr ? static_cast<PetRecord*>(item->GetExtraData()) : nullptr;
}

IPetStatus* CPet::GetStateObject() { return PetStatusOf(GetItem()); }

// The answer lies in this object's own buffer and is overwritten by the next call. A pet without a
// record gives an empty text.
const char* CPet::GetPetName() {
  const PetRecord* record = GetPetRecord();
  const std::string_view name = record != nullptr ? PetName(record->data) : std::string_view();
  // An empty view may carry a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!name.empty()) std::memcpy(m_nameText, name.data(), name.size());
  m_nameText[name.size()] = '\0';
  return m_nameText;
}

PrimaryAttrEntry* CPet::GetPrimaryEntries() {
  if (PetRecord* record = GetPetRecord()) return record->data.primary;
  std::memset(g_zeroPrimaryEntries, 0, sizeof g_zeroPrimaryEntries);
  return g_zeroPrimaryEntries;
}

// The address returned is that of the level field, not of the record, so callers must count their
// offsets from that field.
void* CPet::GetLevelBlock() {
  if (PetRecord* record = GetPetRecord())
    return reinterpret_cast<unsigned char*>(record) + offsetof(PetRecord, data.level);
  std::memset(g_zeroLevelBlock, 0, sizeof g_zeroLevelBlock);
  return g_zeroLevelBlock;
}

std::uint64_t CPet::GetGUID() {
  const PetRecord* record = GetPetRecord();
  return record != nullptr ? record->petId : 0;
}

// A missing record counts as bound, so a pet that cannot be read is treated as the restricted
// case.
bool CPet::IsBound() {
  const PetRecord* record = GetPetRecord();
  return record == nullptr || record->bound != 0;
}

int CPet::GetBagIndex() { return m_bagIndex; }
// Level and experience go through GetAttr, not straight to the record, so rows and skills chosen
// by level follow the attribute value.
int CPet::GetLevel() { return GetAttr(kAttrLevel); }
int CPet::GetExp() { return GetAttr(kAttrExperience); }
int CPet::GetSource() { return m_source; }
// Only switches which containers later lookups read. The attribute blocks and maps keep their
// values until the pet is loaded again.
void CPet::SetSource(int source) { m_source = source; }

int CPet::CountSealedCells() {
  const PetRecord* record = GetPetRecord();
  if (record == nullptr) return 0;
  int sealed = 0;
  for (const SkillGridCell& cell : record->data.skillGrid.cells)
    if (cell.state == kSkillCellSealed) ++sealed;
  return sealed;
}

// ---- Resource rows -------------------------------------------------------------

const PetKindRow* CPet::KindRowOrNull() const {
  // Repeats the lookup of GetItem because that method is not const and cannot be called from here.
  IItemManager* manager = ItemManager();
  IItem* item = manager != nullptr
                    ? manager->GetItem(pet::ContainersOf(m_source).petItems, 0, m_bagIndex)
                    : nullptr;
  return item != nullptr ? FindPetKindRow(m_kindTable, item->GetTypeId()) : nullptr;
}

const void* CPet::GetKindRow() { return KindRowOrNull(); }

const void* CPet::GetClassRow() {
  const PetKindRow* kind = KindRowOrNull();
  // The report does not end the call: the null kind is still handed to FindClassRowOfKind.
  if (kind == nullptr) ReportFailedCheck(kCheckLineKindRow);
  return FindClassRowOfKind(m_classTable, kind);
}

// The row of the pet's level, whatever that row's own level field says.
const LevelGrowthRow* CPet::GetLevelRow() { return FindPetLevelRow(m_levelTable, GetLevel()); }

int CPet::GetExpToNextLevel() {
  const LevelGrowthRow* row = GetLevelRow();
  return row != nullptr ? row->experienceToNext : 0;
}

int CPet::GetTemplateID() {
  const PetKindRow* kind = KindRowOrNull();
  return kind != nullptr ? kind->templateId : 0;
}

int CPet::GetBandSkillID() {
  const PetKindRow* kind = KindRowOrNull();
  if (kind == nullptr) return 0;
  const int level = GetLevel();
  // The bounds belong to the upper band: level 39 takes the first skill, 40 and 69 the second, 70
  // the third.
  return level < 40   ? kind->bandSkillBelow40
         : level < 70 ? kind->bandSkill40To69
                      : kind->bandSkillFrom70;
}

// Falls back to the stock skill when there is no kind row, so HasStockBasicSkill answers true for
// such a pet. GetBasicSkillIDOrZero is for callers that must tell that case apart.
int CPet::GetBasicSkillID() {
  const PetKindRow* kind = KindRowOrNull();
  return kind != nullptr ? kind->basicAttackSkill : pet::kBasicSkillStock;
}

int CPet::GetBasicSkillIDOrZero() {
  const PetKindRow* kind = KindRowOrNull();
  return kind != nullptr ? kind->basicAttackSkill : 0;
}

bool CPet::HasStockBasicSkill() {
  const int skill = GetBasicSkillID();
  return skill == pet::kBasicSkillStock || skill == pet::kBasicSkillStockAlt;
}

int CPet::AlwaysZero() { return 0; }
bool CPet::IsTwo(int value) { return value == 2; }

// ---- Skills --------------------------------------------------------------------

IItem* CPet::SkillCellItem(int cell) const {
  IItemManager* manager = ItemManager();
  return manager != nullptr
             ? manager->GetItem(pet::ContainersOf(m_source).skillCells, m_bagIndex, cell)
             : nullptr;
}

IItem* CPet::BandCellItem(int cell) const {
  IItemManager* manager = ItemManager();
  return manager != nullptr
             ? manager->GetItem(pet::ContainersOf(m_source).bandCells, m_bagIndex, cell)
             : nullptr;
}

const void* CPet::SkillDataAt(int cell) const {
  IItem* item = SkillCellItem(cell);
  return item != nullptr ? item->GetData() : nullptr;
}

int CPet::GetSkillID(int cell) {
  const auto* skill = static_cast<const SkillRecord*>(SkillDataAt(cell));
  return skill != nullptr ? skill->skillId : 0;
}

const void* CPet::GetBandSkillData() {
  IItem* item = BandCellItem(0);
  return item != nullptr ? item->GetData() : nullptr;
}

const void* CPet::GetBasicSkillData() {
  IItem* item = BandCellItem(1);
  return item != nullptr ? item->GetData() : nullptr;
}

bool CPet::IsBarSkillData(const void* skillRecord) {
  return IsBarSkillRecord(static_cast<const SkillRecord*>(skillRecord));
}

bool CPet::IsAutoCastSkillData(const void* skillRecord) {
  return IsAutoCastSkillRecord(static_cast<const SkillRecord*>(skillRecord));
}

// CollectSkills passes empty cells to the filters as null, so each filter has to reject null
// itself.
bool CPet::KeepBarSkill(IItem* item) { return item != nullptr && IsBarSkillData(item->GetData()); }

bool CPet::KeepAutoCastSkill(IItem* item) {
  return item != nullptr && IsAutoCastSkillData(item->GetData());
}

// The test looks at the pet's level and not at the skill, so either every filled cell passes or
// none does.
bool CPet::KeepLevelledSkill(IItem* item) { return item != nullptr && GetLevel() >= 2; }

bool CPet::KeepUpgradedSkill(IItem* item) {
  const auto* skill = item != nullptr ? static_cast<const SkillRecord*>(item->GetData()) : nullptr;
  return skill != nullptr && pet::IsUpgradedSkillID(skill->skillId);
}

// Walks cells 0 to 5 and stores the items that `keep` accepts, at most
// `limit` of them; the number stored.
int CPet::CollectSkills(IItem** out, int limit, bool (CPet::*keep)(IItem* item)) {
  // Entries of the output past the returned count are never written, so callers must go by the
  // count.
  if (out == nullptr || ItemManager() == nullptr || m_bagIndex == -1) return 0;
  int stored = 0;
  for (int cell = 0; cell < kSkillCellRoom && stored < limit; ++cell) {
    IItem* item = SkillCellItem(cell);
    // Accepted items are packed in cell order. With limit 3 and matches in cells 1, 3, 4 and 5,
    // the output holds cells 1, 3 and 4, and cell 5 is not looked at.
    if ((this->*keep)(item)) out[stored++] = item;
  }
  return stored;
}

int CPet::GetBarSkills(IItem* out[3]) {
  return CollectSkills(out, kBarSkillRoom, &CPet::KeepBarSkill);
}

int CPet::GetAutoCastSkills(IItem* out[3]) {
  return CollectSkills(out, kBarSkillRoom, &CPet::KeepAutoCastSkill);
}

int CPet::GetLevelledSkills(IItem* out[3]) {
  return CollectSkills(out, kBarSkillRoom, &CPet::KeepLevelledSkill);
}

int CPet::GetUpgradedSkills(IItem* out[6]) {
  return CollectSkills(out, kSkillCellRoom, &CPet::KeepUpgradedSkill);
}

// Unlike the filtered lists this one keeps positions: out[2] is cell 2, null when empty. The
// result counts filled cells and is no end index, so callers must walk all six. When it returns
// early the output is untouched.
int CPet::GetSkills(IItem* out[6]) {
  if (out == nullptr || ItemManager() == nullptr || m_bagIndex == -1) return 0;
  int present = 0;
  for (int cell = 0; cell < kSkillCellRoom; ++cell) {
    out[cell] = SkillCellItem(cell);
    if (out[cell] != nullptr) ++present;
  }
  return present;
}

// The index counts accepted bar skills, not cells. With bar skills in cells 1 and 4, index 1 gives
// the item of cell 4 and index 2 gives null.
IItem* CPet::GetBarSkill(int i) {
  IItem* bar[kBarSkillRoom] = {};
  const int found = GetBarSkills(bar);
  if (i < 0 || i >= kBarSkillRoom || found < 1 || found > kBarSkillRoom || i >= found)
    return nullptr;
  return bar[i];
}

int CPet::GetBarSkillID(int i) {
  IItem* item = GetBarSkill(i);
  return item != nullptr ? item->GetTypeId() : 0;
}

// ---- Actor ---------------------------------------------------------------------

void CPet::AttachActor(IActor* actor) {
  // Detaching leaves the avatar view's refresh flag alone; attaching sets it, so the view is
  // rebuilt for the new actor.
  if (actor == nullptr) {
    m_actorId = 0;
    return;
  }
  m_actorId = actor->GetID();
  m_avatarNeedsRefresh = true;
}

void CPet::SetActorID(int id) { m_actorId = id; }

// The object keeps the id instead of a pointer and looks the actor up at each use, so an actor
// that has left the world is not reached through a stale address.
IActor* CPet::GetActor() {
  return m_actorMgr != nullptr ? m_actorMgr->FindActor(m_actorId) : nullptr;
}

IAvatar* CPet::ActorAvatar() {
  IActor* actor = GetActor();
  return actor != nullptr ? actor->GetAvatar() : nullptr;
}

int CPet::PlaceActor(int x, int y) {
  IActor* actor = GetActor();
  IActor* hero = m_actorMgr != nullptr ? m_actorMgr->GetHero() : nullptr;
  // All conditions are tested before the first change, so a result of 0 means the actor was not
  // touched. A hero that is not null also proves the actor manager is there for the placement step
  // below.
  if (actor == nullptr || hero == nullptr || actor->GetAvatar() == nullptr) return 0;
  actor->SetPosition(x, y);
  if (IActorMotion* motion = actor->GetMotion()) motion->Reset();
  IActorStateMachine* states = actor->GetStateMachine();
  if (states != nullptr) states->Configure(1, 0, 1);
  // Comes after SetPosition so that the turn toward the hero starts from the new place.
  actor->FaceActor(hero);
  if (IActorPlacement* placement = actor->GetPlacement())
    placement->Attach(m_actorMgr->GetPlacementContext());
  if (states != nullptr) {
    // Old commands are cleared before the new state is entered, so the reset cannot fall on what
    // EnterState sets up.
    states->ResetCommands();
    states->EnterState(18, 0, 0, 0, 0);
  }
  return 1;
}

// The number is stored without a range check and triggers nothing else here.
void CPet::SetState(int state) {
  Trace(TEXT(PetTraceSetState), m_bagIndex, state, PetStateText(state));
  m_state = state;
}

int CPet::GetState() { return m_state; }
