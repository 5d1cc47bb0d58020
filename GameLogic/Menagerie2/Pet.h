// CPet: the model of one pet, a module per pet of the pet bag plus one for
// another player's pet under view.
//
// The pet's facts live in the host's item containers (the PetRecord as the
// pet item's extra data, the skill items of the skill-cell containers) and,
// while it is summoned, in its actor. On top of them the object keeps the
// pet's attributes in two attribute blocks with their id-to-value maps:
//   block 0 / map A  what the windows show: equipment bonuses and pending
//                    attribute points included;
//   block 1 / map B  the pet as loaded and as the server's lists set it;
//   map C            a copy of map A taken when a drag of an equipped item
//                    begins, valid until the next equipment change.
// It also keeps a short highlight effect on the actor, the rest timer, and
// two child views (model and portrait) made on first use.
//
// Rules:
//  - The source (own pet or viewed pet) picks the containers of its items:
//    pet item in 10 or 80 (cell = bag index), skill items in 45 or 82, the
//    level-band and basic attack skills in 46 or 83. The equipment bonuses
//    are always read from container 11.
//  - Loading a viewed pet always starts from a clean state, whether through
//    Load or Refresh: each view shows one pet's own values and bonuses.
//  - Host thread only; the attribute engine's scratch state is module-wide,
//    so no two pets apply lists at the same time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "EventListener.h"
#include "IPet.h"
#include "IPetPackLogic.h"
#include "ModuleHelper.h"
#include "PetAttrEngine.h"
#include "PetRecords.h"

class IActorMgr;
class IBehaviorStateMgr;
class IEffect;
class IEffectMgr;
class IEntityMgr;
class IItemContainer;
class IItemLogic;
class IItemManager;
class IRecordLoader;
class IResTable;
class IResourceMgr;
class IResTemplateMgr;
struct PetKindRow;

namespace pet {

// An ordered map from attribute id to value, kept as one sorted array: a
// pet's maps hold a few dozen ids and are written afresh at every refresh,
// where a node per id would cost an allocation each.
class AttrMap {
 public:
  // Inserts the id or overwrites its value.
  void Set(std::int32_t id, std::int32_t value) {
    // Lists mostly come in increasing id order: a fresh map fills at its end.
    if (m_entries.empty() || m_entries.back().first < id) {
      m_entries.push_back({id, value});
      return;
    }
    const auto at = LowerBound(id);
    if (at != m_entries.end() && at->first == id)
      at->second = value;
    else
      m_entries.insert(at, {id, value});
  }
  // The id's value, 0 when absent.
  std::int32_t ValueOr0(std::int32_t id) const {
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), id, IdBelow);
    return at != m_entries.end() && at->first == id ? at->second : 0;
  }
  void clear() { m_entries.clear(); }
  // Room for that many more ids, so that a refresh into a fresh map grows it
  // once.
  void ReserveMore(std::size_t count) { m_entries.reserve(m_entries.size() + count); }

 private:
  using Entry = std::pair<std::int32_t, std::int32_t>;
  static bool IdBelow(const Entry& entry, std::int32_t id) { return entry.first < id; }
  std::vector<Entry>::iterator LowerBound(std::int32_t id) {
    return std::lower_bound(m_entries.begin(), m_entries.end(), id, IdBelow);
  }

  std::vector<Entry> m_entries;
};

// The item containers of one source.
struct PetContainers {
  int petItems;    // cell = bag index
  int skillCells;  // row = bag index, cells 0 to 5
  int bandCells;   // row = bag index: cell 0 the band skill, 1 the basic attack
};
// The containers of kPetSourceOwn and kPetSourceViewed; any other source
// reads as the own pets'.
const PetContainers& ContainersOf(int source);

// The equipment container of the player's own pets; slot s of the pet at bag
// index i lies in cell s + 6 x (i + 1).
inline constexpr int kEquipContainer = PetContainerOf(kPetKindOwn, kPetColumnEquipment);
inline constexpr int kEquipSlotCount = kPetEquipmentSlots;

inline constexpr int kBasicSkillStock = 34100000;
inline constexpr int kBasicSkillStockAlt = 34100002;

inline constexpr std::uint32_t kHighlightDurationMs = 1000;
inline constexpr std::uint32_t kRestTimerLimitMs = 902500;

// The level of a skill id: its last three digits when its 100,000s digit is
// 9, else its last two.
int SkillLevelOf(int skillId);
// True when the skill's level is above 1.
bool IsUpgradedSkillID(int skillId);

}  // namespace pet

class CPet final : public TModuleHelper<IPet>, public CLogHelper {
 public:
  CPet();
  ~CPet() override;
  CPet(const CPet&) = delete;
  CPet& operator=(const CPet&) = delete;

  // ---- Record, item and actor (Pet.cpp) ----
  void AttachActor(IActor* actor) override;
  void SetActorID(int id) override;
  IPetStatus* GetStateObject() override;
  IActor* GetActor() override;
  IItem* GetItem() override;
  PetRecord* GetPetRecord() override;
  const char* GetPetName() override;
  PrimaryAttrEntry* GetPrimaryEntries() override;
  void* GetLevelBlock() override;

  // ---- Loading (PetAttributes.cpp) ----
  void Refresh(int bagIndex) override;
  void Load(int bagIndex) override;
  void SyncAttrsToActor() override;

  // ---- State and skills (Pet.cpp) ----
  void SetState(int state) override;
  int GetState() override;
  int GetBandSkillID() override;
  int GetSkillID(int cell) override;
  const void* GetBandSkillData() override;
  const void* GetBasicSkillData() override;
  int GetBasicSkillID() override;
  int GetBarSkills(IItem* out[3]) override;
  int GetAutoCastSkills(IItem* out[3]) override;
  int GetLevelledSkills(IItem* out[3]) override;
  int GetSkills(IItem* out[6]) override;
  int GetUpgradedSkills(IItem* out[6]) override;
  IItem* GetBarSkill(int i) override;
  int GetBarSkillID(int i) override;
  bool IsBarSkillData(const void* skillRecord) override;
  bool IsAutoCastSkillData(const void* skillRecord) override;

  // ---- Resource rows and record values (Pet.cpp) ----
  const void* GetClassRow() override;
  const void* GetKindRow() override;
  const LevelGrowthRow* GetLevelRow() override;
  int AlwaysZero() override;
  bool IsTwo(int value) override;
  int GetBagIndex() override;
  int GetBasicSkillIDOrZero() override;
  int GetLevel() override;
  int GetExp() override;
  int GetExpToNextLevel() override;
  std::uint64_t GetGUID() override;
  int GetTemplateID() override;
  IAvatar* GetAvatarView() override;  // PetViews.cpp
  int PlaceActor(int x, int y) override;
  bool HasStockBasicSkill() override;
  bool IsBound() override;

  // ---- Attributes (PetAttributes.cpp) ----
  int SetAttr(int id, int value) override;
  int GetAttrFrom(int id, int source) override;
  int GetAttr(int id) override;
  int GetAttrB(int id) override;
  int GetAttrC(int id) override;
  void ApplyEquipBonus(int slot, int mode) override;
  void ApplyAttrList(const AttrModList* list, int alsoB) override;
  int HasSnapshotAttrs() override;
  void ClearPendingPoints() override;
  int GetAllocatedValue(int id) override;
  int GetPendingPoints(int i) override;
  int GetAllocDisplayValue(int id) override;
  void AddPoints1(int n) override;
  void AddPoints2(int n) override;
  void AddPoints4(int n) override;
  void AddPoints3(int n) override;
  void BeginPointAllocation() override;

  // ---- Highlight, texts and views (PetViews.cpp) ----
  void ShowEffect(bool show) override;
  const char* GetTitle() override;
  int GetAptitude(int attribute) override;
  const char* GetGradeName() override;
  int CountSealedCells() override;  // Pet.cpp
  IAvatar* GetPortraitView() override;
  const char* FormatBehaviourText() override;

  // ---- Rest timer (PetViews.cpp) ----
  void SetTimerRunning(bool running) override;
  bool IsTimerRunning() override;
  unsigned int GetTimerElapsed() override;
  void AddTimerElapsed(int ms) override;
  void SetTimerElapsed(int ms) override;
  void SetTimerStart(int tick) override;
  int GetTimerStart() override;

  // ---- Source, life and attribute blocks ----
  int GetSource() override;
  void SetSource(int source) override;
  int GetLife() override;                       // PetViews.cpp
  int GetLifeMax() override;                    // PetViews.cpp
  const char* GetLifespanText() override;       // PetViews.cpp
  AttrBlock* GetAttrBlock(int which) override;  // PetAttributes.cpp

  // The per-frame update: the highlight's lifetime and the rest timer.
  int Update(int elapsedMs) override;  // PetViews.cpp

  DECLARE_MESSAGE_MAP(CPet)

 private:
  using AttrMap = pet::AttrMap;

  int OnStart(CKernelEvent* event);
  int OnStop(CKernelEvent* event);
  int OnIgnoredEvent(CKernelEvent* event);

  // Every field to its value after construction.
  void Reset();
  void ReportFailedCheck(int line) const;

  // Items and rows.
  IItemManager* ItemManager() const;
  IItem* SkillCellItem(int cell) const;
  IItem* BandCellItem(int cell) const;
  const void* SkillDataAt(int cell) const;
  const PetKindRow* KindRowOrNull() const;
  IAvatar* ActorAvatar();
  int CollectSkills(IItem** out, int limit, bool (CPet::*keep)(IItem* item));
  bool KeepBarSkill(IItem* item);
  bool KeepAutoCastSkill(IItem* item);
  bool KeepLevelledSkill(IItem* item);
  bool KeepUpgradedSkill(IItem* item);

  // Attributes (PetAttributes.cpp).
  void LoadFromRecord(bool clearFirst);
  void ClearAttrState();
  void PushValuesToActor(const AttrValueList& values);
  IActorMgr* PetSystemActorMgr() const;
  void AddPoints(int k, int n);
  void CommitPointAllocation();
  int RecordValue(int id);
  static void MergeInto(AttrMap& map, const AttrValueList& values);
  static int MapValue(const AttrMap& map, int id);
  void SetCachedPool(int id, int value);

  // Views (PetViews.cpp).
  IAvatar* MakeView(IModule** slot);
  void SetViewTemplateFromKind(IAvatar* view);
  void CopyActorTemplate(IAvatar* view);
  void SetPortraitFromKind(IAvatar* portrait);
  void ReleaseView(IModule** slot);
  void DetachHighlight(IAvatar* avatar);

  // The pet's actor in the world; 0 when detached.
  int m_actorId = 0;
  // The two child views, as their modules (the view's IAvatar is reached from
  // the module).
  IModule* m_avatarView = nullptr;
  IModule* m_portraitView = nullptr;
  IResourceMgr* m_resourceMgr = nullptr;
  IRecordLoader* m_recordLoader = nullptr;
  IResTable* m_kindTable = nullptr;
  IResTable* m_classTable = nullptr;
  IResTable* m_levelTable = nullptr;
  IItemLogic* m_itemLogic = nullptr;
  IActorMgr* m_actorMgr = nullptr;
  IEntityMgr* m_entityMgr = nullptr;
  IEffectMgr* m_effectMgr = nullptr;
  IBehaviorStateMgr* m_behaviorStateMgr = nullptr;
  IResTemplateMgr* m_templateMgr = nullptr;
  IEffect* m_highlightEffect = nullptr;
  int m_highlightHandle = -1;
  std::uint32_t m_highlightTime = 0;  // ms since the highlight appeared, from 1; 0 = hidden
  int m_bagIndex = -1;

  // Point allocation: the previewed raw value (base + growth + pending) of
  // attributes 1 to 4, the free points left, and the points not yet sent.
  std::int32_t m_allocated[4] = {};
  std::int32_t m_freePointsSnapshot = 0;
  std::int32_t m_pending[4] = {};
  AttrBlock m_block0{};
  AttrMap m_mapA;
  AttrBlock m_block1{};
  AttrMap m_mapB;
  int m_snapshotValid = 0;
  AttrMap m_mapC;
  // The live pools while the pet has no actor; -1 = none.
  std::int32_t m_cachedPool104 = -1;
  std::int32_t m_cachedPool105 = -1;

  int m_state = 0;
  bool m_timerRunning = false;
  std::uint32_t m_timerElapsed = 0;
  std::uint32_t m_timerStart = 0;  // GetTickCount when the timer began
  int m_source = kPetSourceOwn;
  bool m_avatarNeedsRefresh = true;
  bool m_portraitNeedsRefresh = true;

  // The name as GetPetName answers it: always ended within its field.
  char m_nameText[sizeof(PetDataBlock::name) + 1] = {};
};
