// CPetItemUILogic, part 4: items used from the player's bag (event
// (3300, 5)), the pending item they leave, and the wash-point flow: the
// wash-point window's confirmation (dialog 51001), the pet window's use
// command (UI command 1004) and the pet item dropped onto the wash-point
// grid.
#include <cstring>

#include "ActorServices.h"
#include "Exports.h"
#include "GameUI.h"
#include "IActivedPet.h"
#include "IPetBarUILogic.h"
#include "IPetProtocolHandler.h"
#include "ItemServices.h"
#include "PetItemUILogic.h"
#include "PetItemUIShared.h"
#include "ScriptEntry.h"

using namespace petitemui;

namespace {

constexpr int kHeroLevelAttribute = 103;

constexpr int kReminderHeroLevelTooLow = 21531;
constexpr int kReminderNoSummonedPet = 51111;
constexpr int kReminderPetCannotWash = 21510;

constexpr EventParam kWashPointDialog = 51001;

// Pet types 21,300,000 to 21,399,999 cannot go onto the wash-point grid.
constexpr std::uint32_t kPetTypeFamily = 100000;
constexpr std::uint32_t kUnwashablePetFamily = 213;

// The place an event's p2 points at: {container, cell, control, index}.
std::optional<ItemCellEvent> PlaceOf(EventParam p2) {
  if (p2 == 0) return std::nullopt;
  ItemCellEvent place;
  std::memcpy(&place, reinterpret_cast<const void*>(p2), sizeof place);
  return place;
}

}  // namespace

// ---------------------------------------------------------------------------
// The pending item

IItemRecord* CPetItemUILogic::PendingRecord() const {
  const ItemIdentity pending{m_pending.record, m_pending.typeId};
  return StillHolds(m_pending.place.container, m_pending.place.cell, pending) ? m_pending.record
                                                                              : nullptr;
}

void CPetItemUILogic::SetPendingItem(PendingItemKind kind, IItem* item,
                                     const ItemCellEvent& place) {
  m_pending = PendingItem{kind, item->GetRecord(), item->GetTypeId(), place};
}

void CPetItemUILogic::ForgetPendingItem() { m_pending = PendingItem{}; }

// The pet bar's question is about the pending pet item: it ends with it.
void CPetItemUILogic::ClearPendingItem() {
  if (m_pDroppedPetItem != nullptr) {
    m_pDroppedPetItem->Release();
    m_pDroppedPetItem = nullptr;
  }
  ForgetPendingItem();
  m_questions.End({QuestionShape::kPlacePet, 0, 0, 0});
}

int CPetItemUILogic::WashPointCell() const {
  return m_pPetBar != nullptr ? m_pPetBar->GetWashPointCell() : -1;
}

void CPetItemUILogic::SetWashPointCell(int cell) {
  if (m_pPetBar != nullptr) m_pPetBar->SetWashPointCell(cell);
}

// ---------------------------------------------------------------------------
// An item used from the bag

int CPetItemUILogic::OnBagItemUsed(CKernelEvent* event) {
  const std::optional<ItemCellEvent> place = event != nullptr ? PlaceOf(event->p2) : std::nullopt;
  if (!place || m_pRemindSystem == nullptr || place->container != kBagContainer ||
      m_pGameUI == nullptr || m_pItemLogic == nullptr || m_pItemLogic->GetItemManager() == nullptr)
    return 0;
  ClearPendingItem();

  IItem* item = m_pItemLogic->GetItem(place->container, place->cell);
  IItemRecord* record = item != nullptr ? item->GetRecord() : nullptr;
  if (record == nullptr) return 0;

  if (item->GetKind() == kItemKindPet) {
    SetPendingItem(kPendingPetItem, item, *place);
    AskPlacePetInBar(*place);
    return 0;
  }
  const ItemTypeRecord* type = TypeOf(item);
  if (type == nullptr) return 0;
  if (type->itemClass == kItemClassSkillBook) return 1;

  const std::uint16_t subtype = type->subtype;
  if (subtype == kItemSubtypeWashPoint) {
    SetPendingItem(kPendingWashPoint, item, *place);
    m_pGameUI->FireUIEvent(kUIEventShowWindow, "%s", TEXT(ItemWashPointWindow));
    SetWashPointCell(-1);
    return 1;
  }
  if (type->itemClass == kItemClassSummonedPetItem && subtype == kItemSubtypeSummonedPetItem) {
    IPet* summoned = m_pActivedPet != nullptr ? m_pActivedPet->GetMainPet() : nullptr;
    if (summoned != nullptr) {
      const int level = summoned->GetLevel();
      const int lowest = type->minPetLevel;
      const int highest = type->maxPetLevel;
      if (level >= lowest && (highest < 0 || level <= highest)) UseItemOnSummonedPet(item, *place);
      return 1;
    }
    auto* remind = FindService<IRemindSystem>(kServiceKeyRemindSystem);
    if (remind != nullptr) remind->Remind(kReminderNoSummonedPet, 0);
    return 1;
  }
  return 0;
}

void CPetItemUILogic::AskPlacePetInBar(const ItemCellEvent& place) {
  IItemManager* manager = m_pItemLogic->GetItemManager();
  IItemContainer* container = manager->GetContainer(place.container, 0);
  IItem* item = container != nullptr ? container->GetItemAt(place.cell) : nullptr;
  IActor* hero = m_pActorMgr != nullptr ? m_pActorMgr->GetHero() : nullptr;
  const ItemTypeRecord* type = TypeOf(item);
  if (hero == nullptr || type == nullptr) return;
  if (type->heroLevelNeeded > hero->GetAttribute(kHeroLevelAttribute, 0)) {
    m_pRemindSystem->Remind(kReminderHeroLevelTooLow, 0);
    return;
  }
  m_pRemindSystem->RemindConfirm(0, kReminderPlacePet, kPlacePetTagA, kPlacePetTagB,
                                 TEXT(ItemPlacePetFormat), TEXT(ItemPlacePetText));
  // What it asks about is the pending pet item itself (its answer checks it).
  m_questions.Ask({QuestionShape::kPlacePet, 0, 0, 0}, {});
}

void CPetItemUILogic::UseItemOnSummonedPet(IItem* item, const ItemCellEvent& place) {
  SetPendingItem(kPendingSummonedPetItem, item, place);
  if (m_pProtocolHandler != nullptr)
    m_pProtocolHandler->RequestUseItemOnSummonedPet(
        place.container, place.cell, -1, m_dropMove.sourceContainer, m_dropMove.sourceCell, -1);
}

// ---------------------------------------------------------------------------
// The wash point

// The window was opened for the pending wash-point item: with another item
// pending since, or the item gone from its cell, the OK sends nothing.
int CPetItemUILogic::OnWashPointConfirmed(CKernelEvent* event) {
  if (event == nullptr || event->p1 != kWashPointDialog || event->p2 != kDialogButtonOk) return 0;
  if (m_pending.kind != kPendingWashPoint || PendingRecord() == nullptr) return 1;
  if (m_pProtocolHandler != nullptr && SelectedPet() != nullptr) {
    m_pProtocolHandler->RequestUseItem(m_pending.place.container, m_pending.place.cell, 0,
                                       kLearnContainer, WashPointCell(), 0, 0);
    ClearPendingItem();
  }
  return 1;
}

void CPetItemUILogic::OnConfirmUseItem() {
  if (m_pProtocolHandler != nullptr && PendingRecord() != nullptr)
    m_pProtocolHandler->RequestUseItem(m_pending.place.container, m_pending.place.cell, -1,
                                       m_dropMove.sourceContainer, m_dropMove.sourceCell, -1, 0);
}

void CPetItemUILogic::OnItemMove(const ItemMoveRecord* e) {
  if (e == nullptr || e->sourceContainer != kBagContainer) return;
  if (e->targetContainer == kWashPointGrid)
    DropOntoWashPointGrid(*e);
  else if (e->targetContainer == kSkillBookGrid && e->targetCell == 0)
    DropOntoSkillBookGrid(*e);
}

// The pet item dropped onto the wash-point grid becomes an item object of
// the module's own that names the pet's type; the drop's bag place is what
// the use command and the summoned pet's item aim at.
void CPetItemUILogic::DropOntoWashPointGrid(const ItemMoveRecord& move) {
  if (m_pItemLogic == nullptr || m_pItemLogic->GetItemManager() == nullptr ||
      m_pRemindSystem == nullptr)
    return;
  IItem* item = m_pItemLogic->GetItem(kBagContainer, move.sourceCell);
  if (item == nullptr || item->GetKind() != kItemKindPet) return;
  const int typeId = item->GetTypeId();
  if (static_cast<std::uint32_t>(typeId) / kPetTypeFamily == kUnwashablePetFamily) {
    m_pRemindSystem->Remind(kReminderPetCannotWash, 0);
    return;
  }
  PetRecord record{};
  record.typeId = typeId;
  record.presence = kPetPresent;
  IItem* object = m_pItemLogic->CreateItem(kItemKindPet, typeId);
  if (object == nullptr) return;
  object->SetExtraData(&record, sizeof record);
  object->SetGUID(0, 0);
  m_dropMove.sourceContainer = kBagContainer;
  m_dropMove.sourceCell = move.sourceCell;
  if (m_pDroppedPetItem != nullptr) m_pDroppedPetItem->Release();
  m_pDroppedPetItem = object;
}

int CPetItemUILogic::LuaPetGetWashPointItemName(lua_State* L) {
  CPetItemUILogic* self = m_pSingleton;
  std::string name;
  if (self != nullptr && self->m_pending.kind == kPendingWashPoint) {
    IItemRecord* record = self->PendingRecord();
    if (const ItemTypeRecord* type = record != nullptr ? TypeOf(record->GetItem()) : nullptr)
      name = TypeText(type->name);
  }
  lua_pushlstring(L, name.data(), name.size()); /* name */
  return 1;
}
