// The state page's commands (attribute points, rename, the point check) and
// its equipment cells: drags, drops, the move guard and activation.
//
// Rules:
//  - Every command acts on the selected pet and does nothing without it.
//  - The cells come from the host's UI: an equip drop's target cell, an
//    unequip drop's source cell and an activated cell name one of the six
//    shown equipment cells (0 to 5), or nothing is sent.
//  - UI event 76 stays silent from the start of a drag out of the equipment
//    cells until its end, or, when an unequip request went out meanwhile,
//    until the server's wear result.
//  - Only an equip move that the move guard held back waits for the host's
//    (3000, 2); the first confirmation sends it, and it is then forgotten.
//  - A move stays with its pet: a held equip goes out for the pet it was
//    dropped on, a drag's bonus goes back to the pet it was taken from and
//    its take-off is that pet's; a pet that left the bag gets nothing.
//  - A take-off goes only into the player's bag.
#include <cstdint>

#include "IPet.h"
#include "IPetProtocolHandler.h"
#include "ISelectedPet.h"
#include "ItemServices.h"
#include "PetRecords.h"
#include "PetStateTabShared.h"
#include "PetStateTabUILogic.h"

namespace {

using statetab::kEquipmentItemKind;
using statetab::kEquipmentSlots;
using statetab::kPetEquipment;
using statetab::kPlayerBag;

// A drop target whose moves skip the target checks.
constexpr int kTargetAnyCell = 1001;
// IItemMoveGuard::CheckMove's kind for an equip move.
constexpr int kGuardEquipMove = 1;
// IItemRecord::Query (0, 1): may the item be equipped now.
constexpr int kQueryEquipWhat = 0;
constexpr int kQueryEquipHow = 1;
constexpr int kAllocatableAttrs = kAttrPrimary4;  // PetAttrId 1 to 4

bool IsShownEquipmentCell(int cell) { return cell >= 0 && cell < kEquipmentSlots; }

// The first empty cell of the container, or -1 when it is missing or full.
int FirstFreeCell(IItemContainer* container) {
  if (container == nullptr) return -1;
  const std::uint32_t capacity = container->GetCapacity();
  for (std::uint32_t cell = 0; cell < capacity; ++cell)
    if (container->HasItemAt(static_cast<int>(cell)) == 0) return static_cast<int>(cell);
  return -1;
}

// The server's base values are 32-bit numbers that may lie anywhere; the
// allocated points are added with two's-complement wrapping, never overflow.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

IItemManager* ManagerOf(IItemLogic* items) {
  return items != nullptr ? items->GetItemManager() : nullptr;
}

// An equipment item that its record lets be worn now.
bool MayBeWorn(IItem* item) {
  IItemRecord* record = item->GetRecord();
  return record != nullptr && record->Query(kQueryEquipWhat, kQueryEquipHow);
}

}  // namespace

// ---------------------------------------------------------------------------
// Rename and attribute points

void CPetStateTabUILogic::OnRenamePet(const char* name) {
  IPetListProtocolHandler* requests = ListRequests();
  IPet* pet = SelectedPet();
  if (requests == nullptr || name == nullptr || pet == nullptr) return;
  const int bagIndex = pet->GetBagIndex();
  // The page changes only with the server's rename result.
  if (bagIndex != -1) static_cast<void>(requests->RequestRename(bagIndex, name));
}

void CPetStateTabUILogic::AddPointsOnSelected(void (IPet::*add)(int), int n) {
  IPet* pet = SelectedPet();
  if (pet == nullptr) return;
  // n may be negative to take points back; the pet keeps them in bounds.
  (pet->*add)(n);
  PageChangedFor(pet);
  NotifyPetActive();
}

void CPetStateTabUILogic::OnAddPoints1(int n) { AddPointsOnSelected(&IPet::AddPoints1, n); }
void CPetStateTabUILogic::OnAddPoints2(int n) { AddPointsOnSelected(&IPet::AddPoints2, n); }
void CPetStateTabUILogic::OnAddPoints3(int n) { AddPointsOnSelected(&IPet::AddPoints3, n); }
void CPetStateTabUILogic::OnAddPoints4(int n) { AddPointsOnSelected(&IPet::AddPoints4, n); }

void CPetStateTabUILogic::OnBeginAllocation() {
  if (IPet* pet = SelectedPet()) pet->BeginPointAllocation();
}

// Sends the pending points and writes them into the record at once, also when
// there is nothing to send or the request did not go out; the server's
// attribute messages refresh the page.
void CPetStateTabUILogic::OnConfirmPoints() {
  IPetListProtocolHandler* requests = ListRequests();
  IPet* pet = SelectedPet();
  if (requests == nullptr || pet == nullptr) return;

  PointAllocPacket packet{};
  packet.bagIndex = static_cast<std::int8_t>(pet->GetBagIndex());
  int count = 0;
  for (int k = 1; k <= kAllocatableAttrs; ++k) {
    const int points = pet->GetPendingPoints(k - 1);
    if (points <= 0) continue;
    packet.entries[count].attrId = static_cast<std::uint16_t>(k);
    packet.entries[count].points = static_cast<std::uint32_t>(points);
    ++count;
  }
  packet.count = static_cast<std::int16_t>(count);
  if (count > 0) static_cast<void>(requests->RequestAllocatePoints(&packet));

  if (PetRecord* record = pet->GetPetRecord()) {
    for (int k = 1; k <= kAllocatableAttrs; ++k) {
      PrimaryAttrEntry& entry = record->data.primary[k - 1];
      entry.base = WrappingAdd(entry.base, pet->GetPendingPoints(k - 1));
    }
    pet->SetAttr(kAttrFreePoints, pet->GetAllocatedValue(kAttrFreePoints));
  }
  pet->ClearPendingPoints();
}

// The index is kept also when the request did not go out; only a check that
// went out waits for an answer, which then names its pet. A server that
// leaves a full room of checks unanswered loses the oldest wait, so lost
// answers never stop the player from checking again.
void CPetStateTabUILogic::OnCheckPoints() {
  IPetListProtocolHandler* requests = ListRequests();
  IPet* pet = SelectedPet();
  if (requests == nullptr || pet == nullptr) return;
  const int bagIndex = pet->GetBagIndex();
  if (requests->RequestCheckAttrPoints(bagIndex) != 0) {
    if (m_PointChecksAwaited.size() >= kPointChecksAwaitedRoom) m_PointChecksAwaited.pop_front();
    m_PointChecksAwaited.push_back(RefOf(pet));
  }
  SetCheckedPetIndex(bagIndex);
}

// ---------------------------------------------------------------------------
// Equipment drags

void CPetStateTabUILogic::OnItemDragBegin(const ItemCellEvent* e) {
  IItemManager* manager = ManagerOf(m_pItemLogic);
  if (e == nullptr || manager == nullptr) return;
  IItem* item = manager->GetItem(e->container, 0, e->cell);
  IItemRecord* record = item != nullptr ? item->GetRecord() : nullptr;
  if (record != nullptr && item->GetKind() == kEquipmentItemKind) {
    const int slot = record->GetEquipSlot();
    if (slot != -1) m_dragged = DraggedEquipment{slot, kEquipmentItemKind, true};
  }
  if (e->container != kPetEquipment) return;
  IPet* pet = SelectedPet();
  if (pet == nullptr) return;
  // The page shows the pet without the dragged item while the drag lasts.
  pet->ApplyEquipBonus(m_dragged.slot, kEquipBonusDragBegin);
  NotifyPetActive();
  m_dragSilence.BeginDrag(RefOf(pet));
}

// The bonus goes back to the pet the drag took it from, also when another
// pet was selected meanwhile.
void CPetStateTabUILogic::OnItemDragEnd(const ItemCellEvent* e) {
  const bool onEquipment = e != nullptr && e->container == kPetEquipment &&
                           (DraggingFromEquipment() || SelectedPet() != nullptr);
  if (onEquipment) {
    if (IPet* pet = PetOf(m_dragSilence.BonusPet()))
      pet->ApplyEquipBonus(m_dragged.slot, kEquipBonusDragEnd);
  }
  if (m_dragSilence.EndDrag(onEquipment)) NotifyPetActive();
  m_dragged = DraggedEquipment{};
}

// The bag lets its pets go at a stop, so no bonus is given back here.
void CPetStateTabUILogic::EndDragAtStop() {
  m_dragged = DraggedEquipment{};
  m_dragSilence = DragSilence{};
}

void CPetStateTabUILogic::PageChangedFor(IPet* pet) {
  if (pet != nullptr && pet == SelectedPet()) m_dragSilence.PageChanged();
}

// ---------------------------------------------------------------------------
// Drops, the move guard and activation

void CPetStateTabUILogic::OnItemMove(const ItemMoveRecord* m) {
  if (m == nullptr || (m->sourceContainer != kPetEquipment && m->targetContainer != kPetEquipment))
    return;
  IItemManager* manager = ManagerOf(m_pItemLogic);
  if (manager == nullptr) return;
  IItem* item = manager->GetItem(m->sourceContainer, 0, m->sourceCell);
  if (item == nullptr || item->GetKind() != kEquipmentItemKind) return;
  if (m->targetContainer != kTargetAnyCell) {
    IItemContainer* target = manager->GetContainer(m->targetContainer, 0);
    if (target == nullptr || static_cast<std::uint32_t>(m->targetCell) >= target->GetCapacity())
      return;
  }
  if (m->targetContainer == kPetEquipment && m_pItemLogic->IsPlayerContainer(m->sourceContainer)) {
    if (MayBeWorn(item)) DropForEquip(*m);
  } else if (m->sourceContainer == kPetEquipment && m->targetContainer == kPlayerBag &&
             m_pItemLogic->IsPlayerContainer(m->targetContainer)) {
    DropForUnequip(*m);
  }
}

void CPetStateTabUILogic::DropForEquip(const ItemMoveRecord& move) {
  if (!IsShownEquipmentCell(move.targetCell)) return;
  const bool held = m_pMoveGuard != nullptr &&
                    m_pMoveGuard->CheckMove(kGuardEquipMove, move.sourceContainer, move.sourceCell);
  if (held) {
    m_PendingMove = move;
    m_PendingMovePet = RefOf(SelectedPet());
  } else {
    SendEquipMove(move, SelectedPet());
  }
}

void CPetStateTabUILogic::DropForUnequip(const ItemMoveRecord& move) {
  if (!IsShownEquipmentCell(move.sourceCell)) return;
  // The item dragged is of the pet whose page the drag began on.
  IPet* pet = DraggingFromEquipment() ? PetOf(m_dragSilence.BonusPet()) : SelectedPet();
  // Only a request that went out has a wear result to end the silence.
  if (SendUnequipMove(move, pet) == 1) m_dragSilence.TakeOffSent();
}

// The host confirms the move its guard held back.
int CPetStateTabUILogic::OnDeferredItem(CKernelEvent*) {
  if (m_pItemLogic == nullptr || m_PendingMove.targetContainer != kPetEquipment ||
      !m_pItemLogic->IsPlayerContainer(m_PendingMove.sourceContainer))
    return 0;
  const ItemMoveRecord move = m_PendingMove;
  IPet* pet = PetOf(m_PendingMovePet);
  // A later confirmation is for no move of this page.
  m_PendingMove = ItemMoveRecord{};
  m_PendingMovePet = PetRef{};
  SendEquipMove(move, pet);
  return 0;
}

void CPetStateTabUILogic::SendEquipMove(const ItemMoveRecord& move, IPet* pet) {
  IPetListProtocolHandler* requests = ListRequests();
  if (requests == nullptr || m_pItemLogic == nullptr || pet == nullptr ||
      move.targetContainer != kPetEquipment)
    return;
  int container = move.sourceContainer;
  int position = move.sourceCell;
  int x = 0;
  m_pItemLogic->ConvertPosition(&container, &position, &x);
  static_cast<void>(
      requests->RequestEquip(container, x, position, pet->GetBagIndex(), move.targetCell));
}

int CPetStateTabUILogic::SendUnequipMove(const ItemMoveRecord& move, IPet* pet) {
  IPetListProtocolHandler* requests = ListRequests();
  if (ManagerOf(m_pItemLogic) == nullptr || requests == nullptr || pet == nullptr) return 0;
  int container = move.targetContainer;
  int position = move.targetCell;
  int x = 0;
  m_pItemLogic->ConvertPosition(&container, &position, &x);
  // The source cell is the equipment slot.
  return requests->RequestUnequip(pet->GetBagIndex(), move.sourceCell, container, x, position);
}

// Takes the item of an equipment cell off into the first free cell of the
// player's bag. That position goes out as it stands, not converted.
void CPetStateTabUILogic::OnItemActivate(const ItemCellEvent* e) {
  if (e == nullptr || e->container != kPetEquipment || !IsShownEquipmentCell(e->cell)) return;
  IPet* pet = SelectedPet();
  IPetListProtocolHandler* requests = ListRequests();
  if (m_pPetPackLogic == nullptr || pet == nullptr || requests == nullptr ||
      ManagerOf(m_pItemLogic) == nullptr)
    return;
  const int bagIndex = pet->GetBagIndex();
  IItemContainer* equipment = m_pItemLogic->GetContainer(kPetEquipment);
  const int own = m_pPetPackLogic->CellIndex(bagIndex, e->cell);
  if (equipment == nullptr || equipment->HasItemAt(own) == 0) return;
  const int free = FirstFreeCell(m_pItemLogic->GetContainer(kPlayerBag));
  if (free < 0) return;
  static_cast<void>(requests->RequestUnequip(bagIndex, e->cell, kPlayerBag, 0, free));
}
