// CPet: the pet's attributes. Loading fills the two attribute blocks from the
// pet record through the attribute engine and keeps the final values in maps
// A and B; lists of modifications, attribute points and equipment bonuses
// change block 0 and map A (lists from the server also block 1 and map B);
// the values go on to the pet's actor while it is in the world.
#include <cstring>

#include "ActorServices.h"
#include "Exports.h"
#include "IPetSystem.h"
#include "ItemServices.h"
#include "Pet.h"
#include "RecordBytes.h"

namespace {

// Attributes that never go to the actor.
bool IsActorPushed(int id) { return id < kAttr110 || id > kAttr112; }

bool IsPrimaryAttr(int id) { return id >= kAttrPrimary1 && id <= kAttrPrimary4; }

bool IsLiveOrRecordId(int id) {
  return id == kAttrExperience || id == kAttrLevel || id == kAttrLivePool104 ||
         id == kAttrLivePool105;
}

// The highest attribute id that SyncAttrsToActor pushes.
constexpr int kLastSyncedId = 255;

}  // namespace

void CPet::ClearAttrState() {
  std::memset(m_allocated, 0, sizeof m_allocated);
  m_freePointsSnapshot = 0;
  std::memset(m_pending, 0, sizeof m_pending);
  m_block0 = AttrBlock{};
  m_block1 = AttrBlock{};
  m_mapA.clear();
  m_mapB.clear();
  m_mapC.clear();
  m_cachedPool104 = -1;
  m_cachedPool105 = -1;
}

AttrBlock* CPet::GetAttrBlock(int which) {
  switch (which) {
    case 0:
      return &m_block0;
    case 1:
      return &m_block1;
    default:
      return nullptr;
  }
}

// ---- Loading ---------------------------------------------------------------------

void CPet::Load(int bagIndex) {
  m_bagIndex = bagIndex;
  LoadFromRecord(true);
}

// A viewed pet shows one other player's pet at a time: it is rebuilt from its
// record at every view, so the bonuses of the previous view do not stay.
void CPet::Refresh(int bagIndex) {
  m_bagIndex = bagIndex;
  LoadFromRecord(m_source == kPetSourceViewed);
}

void CPet::LoadFromRecord(bool clearFirst) {
  if (clearFirst) {
    m_block0 = AttrBlock{};
    m_block1 = AttrBlock{};
    m_mapB.clear();
    m_mapC.clear();
    m_mapA.clear();
    m_cachedPool104 = -1;
    m_cachedPool105 = -1;
  }
  const PetRecord* record = GetPetRecord();
  if (record == nullptr || m_itemLogic == nullptr) return;

  PetItemData data{};
  m_itemLogic->UnpackPetData(&data, record);
  BuildPetAttrs(&data, &m_block0);
  BuildPetAttrs(&data, &m_block1);
  AttrValueList list0{};
  AttrValueList list1{};
  ListAllAttrs(&list0, &m_block0);
  ListAllAttrs(&list1, &m_block1);
  MergeInto(m_mapA, list0);
  MergeInto(m_mapB, list1);
  BeginPointAllocation();
  // The pet's six equipment cells.
  for (int slot = 0; slot < pet::kEquipSlotCount; ++slot) ApplyEquipBonus(slot, kEquipBonusAdd);
  PushValuesToActor(list0);
  m_avatarNeedsRefresh = true;
  m_portraitNeedsRefresh = true;
}

void CPet::MergeInto(AttrMap& map, const AttrValueList& values) {
  const int count = AttrValueCount(values);
  if (count > 0) map.ReserveMore(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) map.Set(values.entries[i].id, values.entries[i].value);
}

int CPet::MapValue(const AttrMap& map, int id) { return map.ValueOr0(id); }

// ---- Values to the actor ---------------------------------------------------------

// The pet-system module sets actor attributes through the host's actor
// manager; while that module is missing nothing is pushed.
IActorMgr* CPet::PetSystemActorMgr() const {
  if (m_actorMgr == nullptr) return nullptr;
  return FindService<IPetSystem>(menagerie2::kKeyPetSystemLogic) != nullptr ? m_actorMgr : nullptr;
}

void CPet::PushValuesToActor(const AttrValueList& values) {
  IActor* actor = GetActor();
  IActorMgr* actorMgr = actor != nullptr ? PetSystemActorMgr() : nullptr;
  if (actorMgr == nullptr) return;
  const int count = AttrValueCount(values);
  for (int i = 0; i < count; ++i) {
    const int id = values.entries[i].id;
    if (IsActorPushed(id)) actorMgr->SetActorAttribute(actor, id, values.entries[i].value);
  }
}

void CPet::SyncAttrsToActor() {
  IActor* actor = GetActor();
  IActorMgr* actorMgr = actor != nullptr ? PetSystemActorMgr() : nullptr;
  if (actorMgr == nullptr) return;
  for (int id = 0; id <= kLastSyncedId; ++id)
    if (IsActorPushed(id)) actorMgr->SetActorAttribute(actor, id, GetAttrFrom(id, kPetAttrLoaded));
}

// ---- Reading ---------------------------------------------------------------------

// A pet id that the record holds; 0 without record.
int CPet::RecordValue(int id) {
  const PetRecord* record = GetPetRecord();
  if (record == nullptr) return 0;
  return ReadRecordAttr(record->data, id).value_or(0);
}

int CPet::GetAttr(int id) {
  switch (id) {
    case kAttrExperience:
    case kAttrLevel:
    case kAttr119:
    case kAttrFruitUses:
    case kAttrStrengthenCount:
    case kAttrGrade:
      return RecordValue(id);
    case kAttrLivePool104:
    case kAttrLivePool105: {
      IActor* actor = GetActor();
      const bool is104 = id == kAttrLivePool104;
      int value = actor != nullptr ? actor->GetAttribute(id, 0)
                                   : (is104 ? m_cachedPool104 : m_cachedPool105);
      if (value == -1) value = GetAttr(is104 ? kAttrLivePoolMax104 : kAttrLivePoolMax105);
      if (is104 && value == 0) value = 1;
      return value;
    }
    case kAttrFreePoints:
      return GetAllocatedValue(kAttrFreePoints);
    default:
      return MapValue(m_mapA, id);
  }
}

int CPet::GetAttrB(int id) {
  if (IsPrimaryAttr(id)) return GetAttr(id) - m_pending[id - 1];
  if (IsLiveOrRecordId(id)) return GetAttr(id);
  if (id == kAttrFreePoints) return GetAllocDisplayValue(kAttrFreePoints);
  return MapValue(m_mapB, id);
}

int CPet::GetAttrC(int id) {
  if (IsPrimaryAttr(id) || IsLiveOrRecordId(id) || id == kAttrFreePoints) return GetAttr(id);
  return m_snapshotValid != 0 ? MapValue(m_mapC, id) : GetAttr(id);
}

int CPet::GetAttrFrom(int id, int source) {
  switch (source) {
    case kPetAttrDisplayed:
      return GetAttr(id);
    case kPetAttrLoaded:
      return GetAttrB(id);
    case kPetAttrSnapshot:
      return GetAttrC(id);
    default:
      return 0;
  }
}

int CPet::HasSnapshotAttrs() { return m_snapshotValid; }

// ---- Writing ---------------------------------------------------------------------

void CPet::SetCachedPool(int id, int value) {
  const int stored = value < 0 ? -1 : value;
  (id == kAttrLivePool104 ? m_cachedPool104 : m_cachedPool105) = stored;
  IActor* actor = GetActor();
  IActorMgr* actorMgr = actor != nullptr ? PetSystemActorMgr() : nullptr;
  if (actorMgr != nullptr) actorMgr->SetActorAttribute(actor, id, stored);
}

int CPet::SetAttr(int id, int value) {
  PetRecord* record = GetPetRecord();
  if (record == nullptr) return 0;
  if (IsPrimaryAttr(id)) {
    record->data.primary[id - 1].base = value;
    return 1;
  }
  switch (id) {
    case kAttrLivePool104:
    case kAttrLivePool105:
      SetCachedPool(id, value);
      return 1;
    case kAttrExperience:
    case kAttrFreePoints:
    case kAttr119:
    case kAttrFruitUses:
    case kAttrStrengthenCount:
    case kAttrGrade:
      return WriteRecordAttr(record->data, id, value) ? 1 : 0;
    default:
      return 0;  // the level (103) and the engine's values are not written here
  }
}

void CPet::ApplyAttrList(const AttrModList* list, int alsoB) {
  AttrValueList out0{};
  ApplyAttrModList(list, &m_block0, &out0);
  MergeInto(m_mapA, out0);
  if (alsoB != 0) {
    AttrValueList out1{};
    ApplyAttrModList(list, &m_block1, &out1);
    MergeInto(m_mapB, out1);
  }
  SyncAttrsToActor();
}

// ---- Attribute points ------------------------------------------------------------

void CPet::BeginPointAllocation() {
  std::memset(m_pending, 0, sizeof m_pending);
  for (int k = kAttrPrimary1; k <= kAttrPrimary4; ++k) m_allocated[k - 1] = GetAllocDisplayValue(k);
  m_freePointsSnapshot = GetAllocDisplayValue(kAttrFreePoints);
}

void CPet::ClearPendingPoints() { std::memset(m_pending, 0, sizeof m_pending); }

int CPet::GetAllocatedValue(int id) {
  if (IsPrimaryAttr(id)) return m_allocated[id - 1];
  return id == kAttrFreePoints ? m_freePointsSnapshot : 0;
}

int CPet::GetPendingPoints(int i) { return i >= 0 && i < 4 ? m_pending[i] : 0; }

int CPet::GetAllocDisplayValue(int id) {
  if (IsPrimaryAttr(id))
    return m_block0.primaryBase[id - 1] + m_block0.growthPrimary[id - 1] - m_pending[id - 1];
  return id == kAttrFreePoints ? RecordValue(kAttrFreePoints) : 0;
}

void CPet::AddPoints1(int n) { AddPoints(kAttrPrimary1, n); }
void CPet::AddPoints2(int n) { AddPoints(kAttrPrimary2, n); }
void CPet::AddPoints4(int n) { AddPoints(kAttrPrimary4, n); }
void CPet::AddPoints3(int n) { AddPoints(kAttrPrimary3, n); }

void CPet::AddPoints(int k, int n) {
  const std::int64_t pendingAfter = static_cast<std::int64_t>(m_pending[k - 1]) + n;
  if (n > m_freePointsSnapshot || pendingAfter < 0) return;
  m_allocated[k - 1] += n;
  m_pending[k - 1] += n;
  m_freePointsSnapshot -= n;
  CommitPointAllocation();
}

// Shows the preview on block 0 and map A: every primary attribute's base set
// to its previewed raw value less its growth, derived attributes following.
void CPet::CommitPointAllocation() {
  AttrModList list{};
  for (int k = kAttrPrimary1; k <= kAttrPrimary4; ++k) {
    AttrMod mod{};
    mod.id = static_cast<std::uint16_t>(k);
    mod.component = kAttrComponentBase;
    mod.value = m_allocated[k - 1] - m_block0.growthPrimary[k - 1];
    AppendAttrMod(list, mod);
  }
  ApplyAttrList(&list, 0);
}

// ---- Equipment -------------------------------------------------------------------

void CPet::ApplyEquipBonus(int slot, int mode) {
  // Only the pet's own six cells: a slot number from elsewhere never reaches
  // the cells of another pet.
  if (!IsPetEquipmentSlot(slot)) return;
  IItemManager* manager = ItemManager();
  IItemContainer* container =
      manager != nullptr ? manager->GetContainer(pet::kEquipContainer, 0) : nullptr;
  if (container == nullptr) return;
  IItem* item = container->GetItemAt(slot + pet::kEquipSlotCount * (m_bagIndex + 1));
  const void* extra = item != nullptr ? item->GetExtraData() : nullptr;
  EquipBonusRecord record{};
  if (!ReadRecord(extra, kItemExtraDataSize, &record) || record.presence != kPetPresent) return;

  AttrModList list{};
  const int sign = mode == kEquipBonusAdd || mode == kEquipBonusDragEnd ? 1 : -1;
  AppendBonusMods(&list, sign, &record.bonus);  // a list that filled up applies as far as it got
  if (mode == kEquipBonusDragBegin) {
    m_mapC = m_mapA;
    m_snapshotValid = 1;
  } else {
    m_snapshotValid = 0;
  }
  ApplyAttrList(&list, 0);
}
