// The server's list-option, wear and attribute results, written into the pet
// items, the pet objects and the shown equipment cells, and the shown cells
// following a new selection.
//
// Rules:
//  - Every result but the cast raises UI event 76 once it is written
//    (NotifyPetActive, silent while an equipment drag suppresses it); the few
//    that fail their first test do nothing at all, as each handler says.
//  - A take-off's silence waits for its wear result only until a result
//    changes the selected pet the page shows, or the selection moves.
//  - A pet item that is written again keeps the pet state and AI mode of the
//    item it replaces: a summoned pet must not read as a pet in the bag.
//  - A result is written onto the pet it names and only there: a wear
//    result's bonus and own cell are the wearer's, and the shown cells
//    (container 11, cells 0-5) change only for the selected pet.
//  - Records and message bodies come from the server: a slot outside 0-5
//    writes no cell, and the publisher has bounded every count already.
#include <algorithm>
#include <cstring>

#include "ActorServices.h"
#include "EffectServices.h"
#include "GameUI.h"
#include "HostService.h"
#include "IActivedPet.h"
#include "ModuleWide.h"
#include "PetStateTabShared.h"
#include "PetStateTabUILogic.h"
#include "PetSystemAccess.h"
#include "SharedNumbers.h"

namespace {

using statetab::kEquipmentItemKind;
using statetab::kEquipmentSlots;
using statetab::kPetBag;
using statetab::kPetEquipment;
using statetab::kPetItemKind;
using statetab::kPetSideSkills;

constexpr int kReminderLevelChanged = 21512;

// The level-band skill's cell in the side skill cells.
constexpr int kBandSkillCell = 0;
// The wear result's count of an item put on; any other count takes it off.
constexpr int kWornCount = 1;
// IEntityMgr::PlayAttachedEffect's first value for the level-up effect.
constexpr int kLevelUpAttachPlace = 3;

// The record an empty cell of the row is written with.
PetRecord EmptyCellRecord(int cell) {
  PetRecord record{};
  record.bagIndex = static_cast<std::int8_t>(cell);
  return record;
}

// A copy of an item's record, or false for an item without one.
bool RecordOfItem(IItem* item, PetRecord* out) {
  return item != nullptr && ReadRecord(item->GetExtraData(), kItemExtraDataSize, out);
}

}  // namespace

// ---------------------------------------------------------------------------
// Pet items

// Writes the record into its cell of the pet bag (byte 8) with the state and
// AI mode of the pet item it replaces; a cell without a pet item gets a new
// one.
void CPetStateTabUILogic::WritePetItemKeepingStatus(const PetRecord& record) {
  IItem* replaced =
      m_pItemLogic != nullptr ? m_pItemLogic->GetItem(kPetBag, record.bagIndex) : nullptr;
  IPetStatus* status = PetStatusOf(replaced);
  if (status == nullptr) {
    m_pPetPackLogic->SetItemCell(&record, kPetBag, kPetItemKind);
    return;
  }
  // Read before the write: the new item replaces the one that holds them.
  const int state = status->GetPetState();
  const int aiMode = status->GetAIMode();
  m_pPetPackLogic->SetPetItemCell(&record, kPetBag, kPetItemKind, state, aiMode);
}

// ---------------------------------------------------------------------------
// List-option results

// The actor shows the whole name; the record keeps what its field holds.
void CPetStateTabUILogic::OnPetRenamed(int bagIndex, const char* name) {
  IPet* pet = m_pPetPackLogic != nullptr && name != nullptr
                  ? m_pPetPackLogic->GetPet(bagIndex, kPetKindOwn)
                  : nullptr;
  PetRecord* record = pet != nullptr ? pet->GetPetRecord() : nullptr;
  if (record != nullptr) {
    if (IActor* actor = pet->GetActor()) actor->SetName(name);
    PetRecord renamed = *record;
    std::memset(renamed.data.name, 0, sizeof renamed.data.name);
    FormatBounded(renamed.data.name, sizeof renamed.data.name, 1, TEXT(StateRenameFormat), name);
    if (IPetStatus* status = pet->GetStateObject())
      m_pPetPackLogic->SetPetItemCell(&renamed, kPetBag, kPetItemKind, status->GetPetState(),
                                      status->GetAIMode());
    PageChangedFor(pet);
  }
  NotifyPetActive();
}

// The record goes only onto the pet that the option names: a record whose
// own bag index (byte 8) is another, or an index without a pet, writes
// nothing (no other pet overwritten, no pet item without its pet).
IPet* CPetStateTabUILogic::PetNamedByRecord(int bagIndex, const PetRecord& record) {
  if (m_pPetPackLogic == nullptr || record.bagIndex != bagIndex) return nullptr;
  return m_pPetPackLogic->GetPet(bagIndex, kPetKindOwn);
}

void CPetStateTabUILogic::OnPetRecordUpdated(int bagIndex, PetRecord record) {
  if (IPet* pet = PetNamedByRecord(bagIndex, record)) {
    WritePetItemKeepingStatus(record);
    PageChangedFor(pet);
  }
  NotifyPetActive();
}

void CPetStateTabUILogic::OnPetInfoChanged(int bagIndex, PetRecord record) {
  if (m_pRemindSystem == nullptr) return;
  IPet* pet = PetNamedByRecord(bagIndex, record);
  IPetStatus* status = pet != nullptr ? pet->GetStateObject() : nullptr;
  if (status == nullptr) return;

  const int oldLevel = pet->GetLevel();
  m_pPetPackLogic->SetPetItemCell(&record, kPetBag, kPetItemKind, status->GetPetState(),
                                  status->GetAIMode());
  pet->Load(bagIndex);
  const int newLevel = pet->GetLevel();
  PageChangedFor(pet);
  NotifyPetActive();
  // The name as the pet's record holds it, read within its field.
  if (oldLevel != newLevel)
    m_pRemindSystem->RemindFormat(kPetReminderChannel, kReminderLevelChanged,
                                  TEXT(StateLevelUpFormat), pet->GetPetName(), newLevel);
}

// The block is the record from its name through its skill grid.
void CPetStateTabUILogic::OnPetDataUpdated(int bagIndex, PetDataBlock block) {
  IPet* pet = m_pPetPackLogic != nullptr ? m_pPetPackLogic->GetPet(bagIndex, kPetKindOwn) : nullptr;
  const PetRecord* record = pet != nullptr ? pet->GetPetRecord() : nullptr;
  if (record != nullptr) {
    PetRecord updated = *record;
    std::memcpy(&updated.data, &block, sizeof block);
    WritePetItemKeepingStatus(updated);
    if (IItem* item = pet->GetItem()) WriteRecordInto(*item, updated);
    PageChangedFor(pet);
  }
  NotifyPetActive();
}

void CPetStateTabUILogic::OnCastPetSkill(int bagIndex) {
  if (!IsPetBagIndex(bagIndex)) return;
  IPet* summoned = SummonedPet();
  if (summoned != nullptr && summoned->GetBagIndex() == bagIndex)
    m_pActivedPet->CastPetSkillNoTarget();
}

// ---------------------------------------------------------------------------
// Equipment worn or taken off

// The wearer's own cell is written and its bonus changes; the shown cells
// change only when the wearer is the selected pet. A bag index without a pet
// writes no cell.
void CPetStateTabUILogic::OnPetWear(int bagIndex, PetRecord equipment) {
  if (m_pPetPackLogic == nullptr || m_pItemLogic == nullptr || SelectedPet() == nullptr) return;
  const int slot = equipment.bagIndex;
  IPet* wearer = IsPetBagIndex(bagIndex) ? m_pPetPackLogic->GetPet(bagIndex, kPetKindOwn) : nullptr;
  if (wearer != nullptr && IsPetEquipmentSlot(slot)) {
    const bool shown = wearer == SelectedPet();
    const int own = m_pPetPackLogic->CellIndex(bagIndex, slot);
    if (equipment.presence == kWornCount) {
      if (m_pItemLogic->GetItem(kPetEquipment, own) != nullptr)
        wearer->ApplyEquipBonus(slot, kEquipBonusRemove);
      m_pPetPackLogic->SetEquipmentCell(bagIndex, &equipment, kPetKindOwn);
      if (shown) m_pPetPackLogic->SetItemCell(&equipment, kPetEquipment, kEquipmentItemKind);
      wearer->ApplyEquipBonus(slot, kEquipBonusAdd);
    } else {
      // Taken off, whatever the count says: both cells end empty, never an
      // item that is there without its bonus.
      wearer->ApplyEquipBonus(slot, kEquipBonusRemove);
      const PetRecord empty = EmptyCellRecord(slot);
      m_pPetPackLogic->SetEquipmentCell(bagIndex, &empty, kPetKindOwn);
      if (shown) m_pPetPackLogic->SetItemCell(&empty, kPetEquipment, kEquipmentItemKind);
    }
  }
  // The answer to a drag out of the equipment cells has come.
  m_dragSilence.WearResult();
  NotifyPetActive();
}

// ---------------------------------------------------------------------------
// Attribute changes and lists

void CPetStateTabUILogic::OnAttrChanged(const PetAttrChangeMsg* message) {
  if (message == nullptr || message->result != 0 || message->count <= 0) return;
  if (!IsPetBagIndex(message->bagIndex) || m_pPetPackLogic == nullptr) return;
  IPet* pet = m_pPetPackLogic->GetPet(message->bagIndex, kPetKindOwn);
  IActor* actor = pet != nullptr ? pet->GetActor() : nullptr;
  if (actor == nullptr) return;  // a pet out of the world takes no changes from here

  IPetSystem* system = LibraryPetSystem();
  const int count = std::min<int>(message->count, static_cast<int>(kPetAttrChangeRoom));
  for (int i = 0; i < count; ++i) {
    const PetAttrEntry entry = message->entries[i];
    if (system != nullptr) system->SetActorAttribute(actor, entry.attrId, entry.value);
    pet->SetAttr(entry.attrId, entry.value);
    if (entry.attrId == kAttrLevel) OnLevelReached(pet, entry.value);
  }
  PageChangedFor(pet);
  NotifyPetActive();
}

// The band cell follows the level band of the record's level: the pet keeps
// its level in its record, which this message does not write.
void CPetStateTabUILogic::OnLevelReached(IPet* pet, int level) {
  m_pPetPackLogic->SetCellRecord(SkillCellRecord(kBandSkillCell, pet->GetBandSkillID()),
                                 kPetSideSkills, pet->GetBagIndex());

  // In pointer width: a level from the wire may be the smallest int.
  const EventParam newLevel = level;
  FireEvent(kCategoryGame, kCodeLevelChanged, newLevel - 1, newLevel, 0, 0);

  IActor* actor = pet->GetActor();
  IModule* avatar = actor != nullptr ? ModulePartOf(actor->GetAvatar()) : nullptr;
  if (m_pEffectMgr == nullptr || m_pEntityMgr == nullptr || avatar == nullptr) return;
  IEffect* effect = m_pEffectMgr->CreateEffect(TEXT(StateLevelUpEffect), 0, -1, 0.0f, 0, 100);
  if (effect != nullptr)
    m_pEntityMgr->PlayAttachedEffect(effect, avatar->GetID(), kLevelUpAttachPlace, 0, 0, 0);
}

void CPetStateTabUILogic::OnAttrList(const PetAttrListMsg* message) {
  if (m_pPetPackLogic == nullptr || message == nullptr || message->result != 0) return;
  if (message->count < 1 || message->count > static_cast<int>(kPetAttrListRoom)) return;
  IPet* summoned = SummonedPet();
  for (int i = 0; i < message->count; ++i) {
    const PetAttrListBlock& block = message->blocks[i];
    IPet* pet = m_pPetPackLogic->GetPet(block.bagIndex, kPetKindOwn);
    if (pet == nullptr) continue;
    const int old104 = pet->GetAttr(kAttrLivePool104);
    const int old105 = pet->GetAttr(kAttrLivePool105);
    pet->ApplyAttrList(&block.list, 1);
    if (pet == summoned) {
      // The actor carries the summoned pet's live values.
      pet->SetAttr(kAttrLivePool104, old104);
      pet->SetAttr(kAttrLivePool105, old105);
    } else {
      // Cut down to the new maxima, never raised.
      pet->SetAttr(kAttrLivePool104, std::min(old104, pet->GetAttr(kAttrLivePoolMax104)));
      pet->SetAttr(kAttrLivePool105, std::min(old105, pet->GetAttr(kAttrLivePoolMax105)));
    }
    PageChangedFor(pet);
  }
  NotifyPetActive();
}

// ---------------------------------------------------------------------------
// The selection

// Shown cells 0-5 take the new pet's six equipment cells, filled or empty.
void CPetStateTabUILogic::OnSelectChanged(IPet* pet) {
  ShowEquipmentOf(pet);
  PageChangedFor(pet);
  NotifyPetActive();
}

void CPetStateTabUILogic::ShowEquipmentOf(IPet* pet) {
  const int index = pet != nullptr ? pet->GetBagIndex() : -1;
  IItemManager* items = m_pItemLogic != nullptr ? m_pItemLogic->GetItemManager() : nullptr;
  if (index == -1 || items == nullptr || m_pPetPackLogic == nullptr) return;
  IItemContainer* equipment = items->GetContainer(kPetEquipment, 0);
  IItemContainer* bag = items->GetContainer(kPetBag, 0);
  if (equipment == nullptr || bag == nullptr) return;

  const std::uint32_t capacity = bag->GetCapacity();
  for (std::uint32_t cell = 0; cell < capacity; ++cell) {
    PetRecord petRecord;
    if (!RecordOfItem(bag->GetItemAt(static_cast<int>(cell)), &petRecord)) continue;
    if (petRecord.bagIndex != index) continue;
    for (int slot = 0; slot < kEquipmentSlots; ++slot) {
      PetRecord shown;
      IItem* worn = equipment->GetItemAt(m_pPetPackLogic->CellIndex(index, slot));
      if (!RecordOfItem(worn, &shown)) shown = EmptyCellRecord(slot);
      m_pPetPackLogic->SetItemCell(&shown, kPetEquipment, kEquipmentItemKind);
    }
    return;
  }
}
