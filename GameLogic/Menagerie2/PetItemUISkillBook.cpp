// CPetItemUILogic, part 5: the pet window's one-cell skill-book grid (item
// container 47) and the scripts' questions about its book and the selected
// pet. A book dragged from the bag onto the grid leaves the book in the bag
// and puts a copy into cell 0 that remembers the book's bag place; the book
// becomes the pending item (kind 2) when no other item is pending, and its
// skill is what the learn-skill window and the scripts ask about until the
// grid is emptied or the pending item ends.
#include "GameUI.h"
#include "IPetSkillTabUILogic.h"
#include "ISelectedPet.h"
#include "ItemServices.h"
#include "PetItemUILogic.h"
#include "PetItemUIShared.h"
#include "PetResourceTables.h"
#include "ScriptArgs.h"
#include "ScriptEntry.h"

using namespace petitemui;

namespace {

constexpr int kReminderNotABook = 20756;

void PushText(lua_State* L, const std::string& text) {
  lua_pushlstring(L, text.data(), text.size()); /* text */
}

}  // namespace

// ---------------------------------------------------------------------------
// The pending book

const ItemTypeRecord* CPetItemUILogic::PendingBookType() const {
  if (m_pending.kind != kPendingSkillBook) return nullptr;
  IItemRecord* record = PendingRecord();
  return record != nullptr ? TypeOf(record->GetItem()) : nullptr;
}

void CPetItemUILogic::EndPendingBook() {
  if (m_pending.kind != kPendingSkillBook) return;
  ForgetPendingItem();
}

bool CPetItemUILogic::GetPendingBookPlace(ItemCellEvent* out) {
  if (m_pending.kind != kPendingSkillBook || PendingRecord() == nullptr) return false;
  if (out != nullptr) *out = m_pending.place;
  return true;
}

// ---------------------------------------------------------------------------
// The grid

// Everything is checked before the grid is touched, so a drop that cannot
// make its copy leaves the grid as it was.
void CPetItemUILogic::DropOntoSkillBookGrid(const ItemMoveRecord& move) {
  IItemManager* manager = m_pItemLogic != nullptr ? m_pItemLogic->GetItemManager() : nullptr;
  if (manager == nullptr) return;
  IItemContainer* bag = manager->GetContainer(kBagContainer, 0);
  IItem* source = bag != nullptr ? bag->GetItemAt(move.sourceCell) : nullptr;
  IItemRecord* sourceRecord = source != nullptr ? source->GetRecord() : nullptr;
  IItemContainer* grid = manager->GetContainer(kSkillBookGrid, 0);
  if (sourceRecord == nullptr || grid == nullptr) return;

  const ItemTypeRecord* type = TypeOf(source);
  if (type == nullptr || type->itemClass != kItemClassSkillBook) {
    if (m_pRemindSystem != nullptr)
      m_pRemindSystem->RemindFormat(kPetReminderChannel, kReminderNotABook,
                                    TEXT(ItemNotABookFormat), TEXT(ItemNotABookText));
    return;
  }
  IItem* copy = m_pItemLogic->CreateItem(kItemKindBookCopy, source->GetTypeId());
  IItemRecord* copyRecord = copy != nullptr ? copy->GetRecord() : nullptr;
  if (copyRecord == nullptr) {
    if (copy != nullptr) copy->Release();
    return;
  }
  grid->RemoveItem(0);
  grid->PutItem(0, copy, 1);
  copyRecord->SetSource(kBagContainer, move.sourceCell);
  m_gridBook = ItemIdentity{sourceRecord, source->GetTypeId()};

  // Another pending item (a pet item waiting for the pet bar, a wash-point
  // item, an item used on the summoned pet) stays the pending one, and its
  // questions keep their meaning; one whose item has left its cell holds
  // nothing any more.
  const bool otherItemPending = m_pending.kind != kPendingNone &&
                                m_pending.kind != kPendingSkillBook && PendingRecord() != nullptr;
  if (!otherItemPending)
    SetPendingItem(kPendingSkillBook, source, ItemCellEvent{kBagContainer, move.sourceCell, 0, 0});
}

void CPetItemUILogic::OnItemDraw(const CellDrawEvent* e) {
  if (e == nullptr || e->container != kSkillBookGrid || m_pItemLogic == nullptr) return;
  IItem* item = m_pItemLogic->GetItem(kSkillBookGrid, e->cell);
  IItemRecord* record = item != nullptr ? item->GetRecord() : nullptr;
  if (record != nullptr) record->DrawIcon(e, 0, 0, 0, 0, 0, 0);
}

int CPetItemUILogic::DrawCellCallback(const void* record, IUIControl*) {
  CPetItemUILogic* self = m_pSingleton;
  if (self == nullptr) return 0;
  static_cast<IItemEvent*>(self)->OnItemDraw(CallbackRecord<CellDrawEvent>(record));
  return 1;
}

void CPetItemUILogic::OnItemActivate(const ItemCellEvent* e) {
  if (e == nullptr || e->container != kSkillBookGrid) return;
  IItemManager* manager = m_pItemLogic != nullptr ? m_pItemLogic->GetItemManager() : nullptr;
  IItemContainer* grid = manager != nullptr ? manager->GetContainer(kSkillBookGrid, 0) : nullptr;
  if (grid != nullptr) grid->RemoveItem(e->cell);
  if (e->cell == 0) {
    m_gridBook = ItemIdentity{};
    EndPendingBook();
  }
}

void CPetItemUILogic::ClearLearnBook() {
  IItemContainer* grid =
      m_pItemLogic != nullptr ? m_pItemLogic->GetContainer(kSkillBookGrid) : nullptr;
  if (grid != nullptr) grid->RemoveItem(0);
  m_gridBook = ItemIdentity{};
  EndPendingBook();
}

std::optional<CPetItemUILogic::GridBook> CPetItemUILogic::FindGridBook() const {
  IItemManager* manager = m_pItemLogic != nullptr ? m_pItemLogic->GetItemManager() : nullptr;
  IItemContainer* grid = manager != nullptr ? manager->GetContainer(kSkillBookGrid, 0) : nullptr;
  IItem* copy = grid != nullptr ? grid->GetItemAt(0) : nullptr;
  if (copy == nullptr || copy->GetData() == nullptr || copy->GetKind() != kItemKindBookCopy)
    return std::nullopt;
  IItemRecord* record = copy->GetRecord();
  IItemRecord* linked = record != nullptr ? record->GetLinkedRecord() : nullptr;
  const ItemTypeRecord* type = linked != nullptr ? TypeOf(linked->GetItem()) : nullptr;
  if (type == nullptr || type->itemClass != kItemClassSkillBook) return std::nullopt;
  return GridBook{record->GetSourceContainer(), record->GetSourceCell(), type};
}

std::optional<std::string> CPetItemUILogic::GetLearnBookName() const {
  const std::optional<GridBook> book = FindGridBook();
  if (!book) return std::nullopt;
  return TypeText(book->type->name);
}

// ---------------------------------------------------------------------------
// The pending book's skill

int CPetItemUILogic::GetPendingSkillType() {
  const ItemTypeRecord* type = PendingBookType();
  if (type == nullptr || m_pRecordLoader == nullptr) return 0;
  const SkillRecord* skill =
      FindSkillRecord(OpenSkillRecordTable(m_pRecordLoader), type->taughtSkillId);
  return skill != nullptr ? skill->skillType : 0;
}

// The count of the pet's skill grid is read signed and within the six cells
// the grid has: a count of 0 or less holds no cell.
bool CPetItemUILogic::IsRepeatSkill() { return IsRepeatSkillOf(SelectedPet()); }

bool CPetItemUILogic::IsRepeatSkillOf(IPet* pet) {
  const ItemTypeRecord* type = PendingBookType();
  const std::int32_t skillId = type != nullptr ? type->taughtSkillId : 0;
  const PetRecord* record = pet != nullptr ? pet->GetPetRecord() : nullptr;
  if (record == nullptr) return false;
  if (pet->GetKindRow() != nullptr && pet->GetBandSkillID() == skillId) return true;
  const SkillGridBlock& grid = record->data.skillGrid;
  const int count = std::min<int>(static_cast<std::int8_t>(grid.count), SkillGridBlock::kCellRoom);
  for (int cell = 0; cell < count; ++cell) {
    if (static_cast<std::int32_t>(grid.cells[cell].skillId) == skillId) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Script functions

int CPetItemUILogic::LuaGetPetSkillBookInfo(lua_State* L) {
  CPetItemUILogic* self = m_pSingleton;
  const std::optional<std::string> name = self != nullptr ? self->GetLearnBookName() : std::nullopt;
  PushText(L, name.value_or(std::string()));
  return 1;
}

int CPetItemUILogic::LuaGetSkillType(lua_State* L) {
  CPetItemUILogic* self = m_pSingleton;
  lua_pushinteger(L, self != nullptr ? self->GetPendingSkillType() : 0); /* type */
  return 1;
}

int CPetItemUILogic::LuaIsRepeatSkill(lua_State* L) {
  CPetItemUILogic* self = m_pSingleton;
  lua_pushinteger(L, self != nullptr && self->IsRepeatSkill() ? 1 : 0); /* repeat */
  return 1;
}

int CPetItemUILogic::LuaGetSkillDesc(lua_State* L) {
  CPetItemUILogic* self = m_pSingleton;
  const ItemTypeRecord* type = self != nullptr ? self->PendingBookType() : nullptr;
  PushText(L, type != nullptr ? TypeText(type->description) : std::string());
  return 1;
}

// One value in every case: the chosen grid of sections 1 to 4, else the
// argument itself (nil when there is none).
int CPetItemUILogic::LuaGetPetSelectSkillGrid(lua_State* L) {
  CPetItemUILogic* self = m_pSingleton;
  int section = 0;
  if (ReadScriptInt32(L, 1, &section) && section >= 1 && section <= 4) {
    lua_pushinteger(L, self != nullptr ? self->SelectedGrid(section) : 0); /* grid */
    return 1;
  }
  if (lua_gettop(L) >= 1)
    lua_pushvalue(L, 1); /* arg1 */
  else
    lua_pushnil(L); /* nil */
  return 1;
}

int CPetItemUILogic::LuaClearLearnBook(lua_State*) {
  if (CPetItemUILogic* self = m_pSingleton) self->ClearLearnBook();
  return 0;
}
