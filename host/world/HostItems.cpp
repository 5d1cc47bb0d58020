/*
 * Keeps the items of the host's numbered containers from creation to their end and journals the
 * changes made to them. A new item starts in the service's loose list, which owns it; PutItem
 * reclaims it from there, or from another cell, and gives it to a container. Callers hold plain
 * pointers throughout, so ownership is found by comparing addresses. An item's record goes back
 * through its item to the service for type data, skill rows and the journal. Cooldowns stand
 * apart, keyed by skill and owner, and the renderer reads them for its draw lines.
 */
#include "HostItems.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "PetRecords.h"
#include "Platform.h"
#include "WorldKeys.h"

namespace host::world {
namespace {

// The skill records: row 3 of the resource-name table.
constexpr int kSkillTableNumber = 3;

using F = DrawField;

// The cell's fields of a draw call: its box and its place.
std::vector<DrawField> CellFields(const CellDrawEvent* cell) {
  // Reads through the pointer unchecked, so a caller must rule out a null cell first, as the draw
  // methods here do.
  return {{"x", static_cast<double>(cell->x), F::kInteger},
          {"y", static_cast<double>(cell->y), F::kInteger},
          {"w", static_cast<double>(cell->width), F::kInteger},
          {"h", static_cast<double>(cell->height), F::kInteger},
          {"container", static_cast<double>(cell->container), F::kInteger},
          {"cell", static_cast<double>(cell->cell), F::kInteger}};
}

std::vector<DrawField> Joined(std::vector<DrawField> head, std::vector<DrawField> tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

}  // namespace

// ---------------------------------------------------------------------------
// CCooldowns

void CCooldowns::Start(int skillId, std::uint64_t owner, int ms) {
  // A time of zero or less ends the cooldown at once; a positive one replaces a span already
  // running, so a restart counts from now.
  if (ms <= 0) {
    m_spans.erase({skillId, owner});
    return;
  }
  m_spans[{skillId, owner}] = Span{GetTickCount(), ms};
}

bool CCooldowns::Running(int skillId, std::uint64_t owner, int* remainingMs, int* totalMs) const {
  // The owner's own span is tried first, then the one for owner 0, which applies to everybody.
  // After Start(5, 0, 3000), a query for skill 5 and owner 7 made 1000 ms later finds no span of
  // its own and answers 2000 remaining of 3000.
  for (const std::uint64_t who : {owner, std::uint64_t{0}}) {
    const auto found = m_spans.find({skillId, who});
    if (found == m_spans.end()) continue;
    const std::uint32_t passed = GetTickCount() - found->second.start;
    // An expired span stays in the map until Start touches its key, so it has to be passed over
    // here. Going on with the loop lets a shared cooldown still answer when the owner's own has
    // run out.
    if (passed >= static_cast<std::uint32_t>(found->second.ms)) continue;
    *remainingMs = found->second.ms - static_cast<int>(passed);
    *totalMs = found->second.ms;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// CItemRecord

void CItemRecord::DrawIcon(const CellDrawEvent* cell, int flag1, int flag2, int flag3, int flag4,
                           int disabled, std::uint64_t owner) {
  if (cell == nullptr) return;
  m_item.Service().Journal().Draw(
      "icon",
      Joined({{"type", static_cast<double>(m_item.GetTypeId()), F::kInteger}},
             Joined(CellFields(cell), {{"f1", static_cast<double>(flag1), F::kInteger},
                                       {"f2", static_cast<double>(flag2), F::kInteger},
                                       {"f3", static_cast<double>(flag3), F::kInteger},
                                       {"f4", static_cast<double>(flag4), F::kInteger},
                                       {"disabled", static_cast<double>(disabled), F::kInteger},
                                       {"owner", static_cast<double>(owner), F::kInteger}})));
}

IPetStatus* CItemRecord::GetPetStatus() {
  // The record is its own pet status, so the pointer lives exactly as long as the item; other
  // kinds have no status to give.
  return m_item.GetKind() == kItemKindPet ? this : nullptr;
}

SkillKey CItemRecord::GetSkillKey() {
  // A skill's key is simply its type id, and since MakeItem refuses ids below 1, a result of 0 can
  // only mean that this is no skill item.
  return m_item.GetKind() == kItemKindSkill ? static_cast<SkillKey>(m_item.GetTypeId()) : 0;
}

int CItemRecord::GetSkillID(SkillKey key) {
  // Only the key this very record gave out is turned back into an id; another skill's key answers
  // 0.
  if (m_item.GetKind() != kItemKindSkill || key != GetSkillKey()) return 0;
  return m_item.GetTypeId();
}

int CItemRecord::GetRequirement(int) {
  if (m_item.GetKind() != kItemKindSkill) return 0;
  // The requirement comes from the skill table, and 0 stands in when the row or the field cannot
  // be read, which callers cannot tell from a stored 0.
  return static_cast<int>(m_item.Service().SkillField(m_item.GetTypeId(), "requirement", 0));
}

void CItemRecord::SetSource(int container, int cell) {
  m_sourceContainer = container;
  m_sourceCell = cell;
  m_item.Service().Journal().Line({}, "item source", m_item.PlaceText(), container, cell);
}

IItemRecord* CItemRecord::GetLinkedRecord() {
  // A book copy leads to its own item, whose data is the book's type record.
  return m_item.GetKind() == kItemKindBookCopy ? this : nullptr;
}

// A skill item has a record but hands out no item, so callers must expect null here.
IItem* CItemRecord::GetItem() { return m_item.GetKind() != kItemKindSkill ? &m_item : nullptr; }

int CItemRecord::GetEquipSlot() {
  if (m_item.GetKind() != kItemKindEquipment) return -1;
  const ItemTypeDef* type = m_item.Service().Type(m_item.GetTypeId());
  // The type's slot wins whenever it is set. Only a type that is unknown or has a negative slot
  // falls back to the item's own extra data.
  if (type != nullptr && type->slot >= 0) return type->slot;
  // The byte is read as signed, so 0xFF gives -1, the same answer as having no slot, while 5 stays
  // 5.
  if (m_item.HasExtra()) return static_cast<std::int8_t>(m_item.Extra()[8]);
  return -1;
}

bool CItemRecord::Query(int, int) { return m_item.GetKind() == kItemKindEquipment && m_equippable; }

void CItemRecord::SetPetState(int state) {
  // Any state is taken as it comes, unlike the AI mode and the behaviour, which have fixed ranges.
  m_petState = state;
  m_item.Service().Journal().Line({}, "item state", m_item.PlaceText(), state);
}

void CItemRecord::SetAIMode(int mode) {
  // A mode outside 0 to 2 leaves the old one in place and writes no line, so the journal shows
  // accepted changes only.
  if (mode < 0 || mode > 2) return;
  m_aiMode = mode;
  m_item.Service().Journal().Line({}, "item ai", m_item.PlaceText(), mode);
}

void CItemRecord::SetBehaviourState(int state) {
  if (state < 0 || state > 4) return;
  m_behaviour = state;
  m_item.Service().Journal().Line({}, "item behaviour", m_item.PlaceText(), state);
}

// ---------------------------------------------------------------------------
// CHostItem

CHostItem::CHostItem(CItemService& service, int kind, int typeId)
    : m_service(service), m_kind(kind), m_typeId(typeId), m_record(*this) {}

// The pointer leads into storage of the skill table or the type map, not into the item, so items
// of one type share the same data.
const void* CHostItem::GetData() {
  if (m_kind == kItemKindSkill) {
    const std::string* row = m_service.SkillRow(m_typeId);
    return row != nullptr ? row->data() : nullptr;
  }
  const ItemTypeDef* type = m_service.Type(m_typeId);
  return type != nullptr ? type->record.data() : nullptr;
}

int CHostItem::SetExtraData(const void* record, int size) {
  // The size must match exactly; a shorter or longer record is refused and the item keeps what it
  // had.
  if (record == nullptr || size != kItemExtraDataSize) return -1;
  // The bytes are copied, so the caller may reuse its buffer straight after the call.
  std::memcpy(m_extra.data(), record, m_extra.size());
  m_hasExtra = true;
  m_service.Journal().Line({}, "item data", PlaceText());
  return 0;
}

void CHostItem::SetGUID(std::uint32_t low, std::uint32_t high) {
  m_guid = JoinId64(low, high);
  m_service.Journal().Line({}, "item guid", PlaceText(), low, high);
}

void CHostItem::SetFlag(int flag, int value) {
  m_flags[flag] = value;
  m_service.Journal().Line({}, "item flag", PlaceText(), flag, value);
}

int CHostItem::Flag(int flag) const {
  const auto found = m_flags.find(flag);
  // A flag that was never set reads as 0, the same as one set to 0.
  return found != m_flags.end() ? found->second : 0;
}

void CHostItem::Release() {
  if (m_container != nullptr) return;  // a container's item is not the caller's to end
  m_service.EndLoose(this);            // deletes this
}

void CHostItem::SetPlace(CItemContainer* container, int cell) {
  // Container, cell and cached text change together here, because the journal lines rely on the
  // text matching the place. Clearing it for a loose item makes PlaceText build the loose form on
  // next use.
  m_container = container;
  m_cell = cell;
  if (container != nullptr)
    m_placeText = container->PlaceText(cell);
  else
    m_placeText.clear();
}

const std::string& CHostItem::PlaceText() const {
  // A placed item got its text in SetPlace, so only a loose one can arrive here without it. An
  // item of type 1201 then reads "loose 1201".
  if (m_container == nullptr && m_placeText.empty())
    m_placeText = "loose " + std::to_string(m_typeId);
  return m_placeText;
}

// ---------------------------------------------------------------------------
// CItemContainer

CItemContainer::CItemContainer(CItemService& service, const ContainerDef& def, int row)
    : m_service(service), m_def(def), m_row(row) {
  // The cells are sized once and start empty; a negative count in the definition is taken as 0,
  // which leaves a container where no cell is in range.
  m_cells.resize(static_cast<std::size_t>(std::max(def.cells, 0)));
}

CHostItem* CItemContainer::At(int cell) const {
  // Null covers both an empty cell and one out of range; callers that must tell them apart check
  // the range themselves.
  return InRange(cell) ? m_cells[static_cast<std::size_t>(cell)].get() : nullptr;
}

int CItemContainer::QueryFreeSpace() {
  // The fixed answer is kept by container number alone, so it covers all rows of that container
  // and hides whether this one is full.
  if (const std::optional<int> fixed = m_service.FixedFreeSpace(m_def.number)) return *fixed;
  return FindFreeCell() >= 0 ? 1 : 0;
}

int CItemContainer::FindFreeCell() {
  for (std::size_t i = 0; i < m_cells.size(); ++i)
    if (m_cells[i] == nullptr) return static_cast<int>(i);
  return -1;
}

CHostItem* CItemContainer::Holding(const IItem* item) const {
  // The pointer is compared and not looked through, so one that belongs elsewhere simply finds no
  // match.
  for (const auto& slot : m_cells)
    if (slot != nullptr && static_cast<const IItem*>(slot.get()) == item) return slot.get();
  for (const auto& aside : m_aside)
    if (static_cast<const IItem*>(aside.get()) == item) return aside.get();
  return nullptr;
}

// Container 2, row 0, cell 15 gives "2 0 15".
std::string CItemContainer::PlaceText(int cell) const {
  // Written for every item line: the three numbers into one buffer, then one
  // string of it (short enough to need no heap).
  char text[3 * 12];
  // The buffer suits the longest case: an int needs up to 11 characters with its sign, so three of
  // them and two spaces make 35 of the 36 available.
  char* end = text;
  for (const int number : {m_def.number, m_row, cell}) {
    if (end != text) *end++ = ' ';
    end = std::to_chars(end, text + sizeof text, number).ptr;
  }
  return std::string(text, static_cast<std::size_t>(end - text));
}

std::unique_ptr<CHostItem> CItemContainer::Detach(CHostItem* item) {
  for (auto& slot : m_cells) {
    if (slot.get() != item) continue;
    // Moving out leaves the cell null, which is what marks it as free. The place is cleared as
    // well, so the item no longer points to a container that has let it go.
    std::unique_ptr<CHostItem> taken = std::move(slot);
    taken->SetPlace(nullptr, -1);
    return taken;
  }
  for (auto aside = m_aside.begin(); aside != m_aside.end(); ++aside) {
    if (aside->get() != item) continue;
    std::unique_ptr<CHostItem> taken = std::move(*aside);
    // The emptied entry is erased so that no null pointer remains in the list, which Holding reads
    // without a null check. The iterator is invalid afterwards, hence the return straight away.
    m_aside.erase(aside);
    taken->SetPlace(nullptr, -1);
    return taken;
  }
  return nullptr;
}

int CItemContainer::PutItem(int cell, IItem* item, int count) {
  if (item == nullptr) return -1;
  CWorldJournal& journal = m_service.Journal();
  // This must come before Reclaim, which would take the item out of its cell and turn the plain
  // change of count into a removal and a new placing.
  if (InRange(cell) && m_cells[static_cast<std::size_t>(cell)].get() == item) {
    // The very item back onto its own cell: it stays, with the new count.
    m_cells[static_cast<std::size_t>(cell)]->SetCount(count);
    journal.Line({}, "item keep", m_cells[static_cast<std::size_t>(cell)]->PlaceText(), count);
    return 0;
  }
  // From here on this function owns the item, wherever it lay before. Taking it out first also
  // means that a move between two cells of one container leaves the old cell empty.
  std::unique_ptr<CHostItem> taken = m_service.Reclaim(item);
  if (taken == nullptr) return -1;  // no item of this service
  taken->SetCount(count);
  // The call fails, yet the container keeps the item, so the caller's pointer stays valid and its
  // later Release does nothing. The place records the cell that was asked for, for instance "2 0
  // 99" in a row of 30 cells.
  if (!InRange(cell)) {
    taken->SetPlace(this, cell);
    journal.Line({}, "item aside", taken->PlaceText(), taken->GetTypeId(), count);
    m_aside.push_back(std::move(taken));
    return -1;
  }
  auto& slot = m_cells[static_cast<std::size_t>(cell)];
  // The former occupant is destroyed, so pointers to it end here. Its line is written first
  // because the text belongs to the item.
  if (slot != nullptr) {
    journal.Line({}, "item remove", slot->PlaceText());
    slot.reset();
  }
  taken->SetPlace(this, cell);
  journal.Line({}, "item put", taken->PlaceText(), taken->GetTypeId(), taken->GetKind(), count);
  slot = std::move(taken);
  return 0;
}

int CItemContainer::RemoveItem(int cell) {
  if (!InRange(cell) || m_cells[static_cast<std::size_t>(cell)] == nullptr) return -1;
  // Written before the reset, which destroys the item together with its place text.
  m_service.Journal().Line({}, "item remove", m_cells[static_cast<std::size_t>(cell)]->PlaceText());
  m_cells[static_cast<std::size_t>(cell)].reset();
  return 0;
}

// ---------------------------------------------------------------------------
// CItemIcon, CItemRenderer, CItemMoveGuard

CItemIcon::CItemIcon(CWorldJournal& journal, const ItemTypeDef& type)
    : m_journal(journal),
      m_typeId(type.typeId),
      m_width(type.iconWidth),
      m_height(type.iconHeight) {}

void CItemIcon::Draw(int x, int y, int frame) {
  if (frame != 0) return;  // an icon has one frame
  m_journal.Draw("item-image", {{"type", static_cast<double>(m_typeId), F::kInteger},
                                {"x", static_cast<double>(x), F::kInteger},
                                {"y", static_cast<double>(y), F::kInteger},
                                {"frame", static_cast<double>(frame), F::kInteger}});
}

bool CItemRenderer::GetCooldown(int skillId, std::uint64_t owner, float* a, float* b) {
  int remaining = 0;
  int total = 0;
  // When nothing is running, both outputs are left as the caller set them. Either pointer may be
  // null if only the other time is wanted.
  if (!m_cooldowns.Running(skillId, owner, &remaining, &total)) return false;
  if (a != nullptr) *a = static_cast<float>(remaining);
  if (b != nullptr) *b = static_cast<float>(total);
  return true;
}

void CItemRenderer::DrawCooldown(const CellDrawEvent* cell, int skillId, std::uint64_t owner, int) {
  int remaining = 0;
  int total = 0;
  // The two times are filled in only when Running answers true, so the test has to come before the
  // draw line that uses them.
  if (cell == nullptr || !m_cooldowns.Running(skillId, owner, &remaining, &total)) return;
  m_journal.Draw(
      "cooldown",
      Joined({{"skill", static_cast<double>(skillId), F::kInteger}},
             Joined(CellFields(cell), {{"remaining", static_cast<double>(remaining), F::kInteger},
                                       {"total", static_cast<double>(total), F::kInteger}})));
}

void CItemRenderer::DrawProgress(const CellDrawEvent* cell, float fraction, float shade) {
  if (cell == nullptr) return;
  m_journal.Draw("progress",
                 Joined(CellFields(cell), {{"fraction", static_cast<double>(fraction), F::kReal},
                                           {"shade", static_cast<double>(shade), F::kReal}}));
}

bool CItemMoveGuard::CheckMove(int kind, int container, int cell) {
  // True means the move is held back; a move let through leaves no trace in the journal.
  if (!m_holding) return false;
  m_journal.Line({}, "guard hold", kind, container, cell);
  return true;
}

// ---------------------------------------------------------------------------
// CItemService

CItemService::CItemService(CWorldJournal& journal, CTableStore& tables, CCooldowns& cooldowns,
                           const DataSet& data)
    : m_journal(journal),
      m_skills(tables.ByNumber(kSkillTableNumber)),
      m_renderer(journal, cooldowns),
      m_guard(journal),
      m_types(data.itemTypes),
      m_money1(data.money1),
      m_money2(data.money2) {
  // One container is built per row, keyed by number and row. A definition with no rows makes none,
  // and a repeated number replaces the rows built earlier.
  for (const ContainerDef& def : data.containers)
    for (int row = 0; row < def.rows; ++row)
      m_containers[{def.number, row}] = std::make_unique<CItemContainer>(*this, def, row);
}

CItemService::~CItemService() {
  // Items end before the containers and types they refer to.
  m_containers.clear();
  m_loose.clear();
}

IItem* CItemService::CreateItem(int kind, int typeId) {
  // The switch is tested here and not in MakeItem, which Place calls directly.
  return m_creating ? MakeItem(kind, typeId) : nullptr;
}

IItem* CItemService::MakeItem(int kind, int typeId) {
  // The kinds run without a gap from 0 to 4, so two comparisons cover them. The -1 that
  // GetKindOfType gives for an unknown type is turned away here as well.
  if (typeId <= 0 || kind < kItemKindBookCopy || kind > kItemKindSkill) return nullptr;
  if (kind == kItemKindSkill && SkillRow(typeId) == nullptr) return nullptr;
  if (kind == kItemKindBookCopy && Type(typeId) == nullptr) return nullptr;
  // The service owns the item from the start and the caller gets a plain pointer, which must end
  // in PutItem or Release; otherwise the item stays in this list until the service ends.
  m_loose.push_back(std::make_unique<CHostItem>(*this, kind, typeId));
  CHostItem* made = m_loose.back().get();
  m_journal.Line({}, "item create", kind, typeId);
  return made;
}

int CItemService::GetKindOfType(int typeId) {
  if (typeId <= 0) return -1;
  // The skill table is asked first, so an id found both there and among the item types counts as a
  // skill.
  if (SkillRow(typeId) != nullptr) return kItemKindSkill;
  const ItemTypeDef* type = Type(typeId);
  return type != nullptr ? type->kind : -1;
}

int CItemService::UnpackPetData(PetItemData* out, const PetRecord* record) {
  if (out == nullptr || record == nullptr) return -1;
  PetRecord copy;
  // Copying byte by byte into a local record means that neither the source nor the target has to
  // be aligned for its type.
  std::memcpy(&copy, record, sizeof copy);
  const PetItemData unpacked = UnpackPetRecord(copy);
  std::memcpy(out, &unpacked, sizeof unpacked);
  return 0;
}

void CItemService::ConvertPosition(int* container, int* position, int* x) {
  if (container == nullptr || position == nullptr || x == nullptr) return;
  // Row 0 stands for the container here, as the call names no row.
  const CItemContainer* found = Container(*container, 0);
  if (found == nullptr || found->Def().page <= 0 || *position < 0) return;
  // With a page of 30, position 65 becomes x 2 and position 5. The quotient has to be taken before
  // the position is overwritten by the remainder.
  const int page = found->Def().page;
  *x = *position / page;
  *position = *position % page;
}

int CItemService::FindBagItem(int bagContainer, int row, int bagItemKind, int bindingFilter,
                              int strengthenStage) {
  const CItemContainer* bag = Container(bagContainer, row);
  if (bag == nullptr) return -1;
  // Cells are walked upwards, so the match in the lowest cell is the one returned.
  for (int cell = 0; cell < static_cast<int>(bag->Def().cells); ++cell) {
    CHostItem* item = bag->At(cell);
    if (item == nullptr) continue;
    const ItemTypeDef* type = Type(item->GetTypeId());
    // An item whose type is unknown has no bag kind to compare, so it can never match.
    if (type == nullptr || type->bagKind != bagItemKind) continue;
    if (bindingFilter == 0 && !item->Bound()) continue;
    if (bindingFilter == 1 && item->Bound()) continue;
    if (strengthenStage != 0 && type->stage != strengthenStage) continue;
    return cell;
  }
  return -1;
}

bool CItemService::IsPlayerContainer(int container) {
  const CItemContainer* found = Container(container, 0);
  return found != nullptr && found->Def().player;
}

IImage* CItemService::GetItemImage(int, int typeId, int) {
  const ItemTypeDef* type = Type(typeId);
  // Leaving before the map is touched keeps unknown types from adding empty entries to it.
  if (type == nullptr) return nullptr;
  auto& icon = m_icons[typeId];
  // The icon is made on the first request for its type and shared by later ones. The service keeps
  // it, so callers may hold the pointer while the service lives.
  if (icon == nullptr) icon = std::make_unique<CItemIcon>(m_journal, *type);
  return icon.get();
}

IItem* CItemService::GetItem(int container, int row, int cell) {
  const CItemContainer* found = Container(container, row);
  return found != nullptr ? found->At(cell) : nullptr;
}

IItemContainer* CItemService::GetContainer(int container, int row) {
  return Container(container, row);
}

CItemContainer* CItemService::Container(int container, int row) const {
  // Only successful lookups are remembered; a failed one leaves the last container found in place.
  if (m_lastFound != nullptr && m_lastFound->Number() == container && m_lastFound->Row() == row)
    return m_lastFound;
  const auto found = m_containers.find({container, row});
  if (found == m_containers.end()) return nullptr;
  m_lastFound = found->second.get();
  return m_lastFound;
}

std::vector<CItemContainer*> CItemService::Containers() const {
  std::vector<CItemContainer*> all;
  // The map's order makes the list run by container number, then by row. The pointers are borrowed
  // from the service.
  for (const auto& entry : m_containers) all.push_back(entry.second.get());
  return all;
}

const ItemTypeDef* CItemService::Type(int typeId) const {
  const auto found = m_types.find(typeId);
  return found != m_types.end() ? &found->second : nullptr;
}

const std::string* CItemService::SkillRow(int skillId) const {
  const CResTable* skills = m_skills;
  // Without a skill table no id is a skill, and the callers see the same null as for an unknown
  // one.
  return skills != nullptr ? skills->FindRow(skillId) : nullptr;
}

std::int64_t CItemService::SkillField(int skillId, const char* field, std::int64_t fallback) const {
  const CResTable* skills = m_skills;
  const std::string* row = skills != nullptr ? skills->FindRow(skillId) : nullptr;
  const RowField* found = skills != nullptr ? skills->Layout().Find(field) : nullptr;
  // Only a plain integer can be returned: text, a field with a sub-layout or one with a count
  // gives the fallback.
  if (row == nullptr || found == nullptr || found->sub != nullptr || found->item.IsText() ||
      found->count != 0)
    return fallback;
  std::size_t pos = found->offset;
  // A row may be shorter than its layout. A field 4 bytes wide at offset 40 needs at least 44
  // bytes, and with 43 the fallback is given.
  if (pos + found->item.width > row->size()) return fallback;
  return UnpackInteger(found->item, *row, &pos);
}

void CItemService::FixFreeSpace(int container, std::optional<int> answer) {
  if (answer)
    m_fixedFreeSpace[container] = *answer;
  else
    m_fixedFreeSpace.erase(container);
}

std::optional<int> CItemService::FixedFreeSpace(int container) const {
  const auto found = m_fixedFreeSpace.find(container);
  if (found == m_fixedFreeSpace.end()) return std::nullopt;
  return found->second;
}

void CItemService::SetMoney(std::uint32_t money1, std::uint32_t money2) {
  m_money1 = money1;
  m_money2 = money2;
  m_journal.Line({}, "item money", money1, money2);
}

bool CItemService::Place(const ItemPlacement& placement, std::string* error) {
  CItemContainer* container = Container(placement.container, placement.row);
  if (container == nullptr) {
    *error = "no container " + std::to_string(placement.container) + " row " +
             std::to_string(placement.row);
    return false;
  }
  // An occupied cell is accepted and its item will be replaced. A cell out of range must be
  // refused before the item is made, or PutItem would keep it aside.
  if (container->At(placement.cell) == nullptr &&
      (placement.cell < 0 || placement.cell >= container->Def().cells)) {
    *error = "no cell " + std::to_string(placement.cell) + " in container " +
             std::to_string(placement.container);
    return false;
  }
  // A negative kind asks for the type's own kind. If the type is unknown too, the kind stays -1
  // and MakeItem refuses it, which ends in the error below.
  const int kind = placement.kind >= 0 ? placement.kind : GetKindOfType(placement.typeId);
  IItem* item = MakeItem(kind, placement.typeId);
  if (item == nullptr) {
    *error =
        "no item of kind " + std::to_string(kind) + " and type " + std::to_string(placement.typeId);
    return false;
  }
  auto* made = static_cast<CHostItem*>(item);
  made->SetBound(placement.bound);
  made->Record().SetEquippable(placement.equippable);
  // The item is placed before its record, guid and pet state are set, so that their journal lines
  // name the cell instead of a loose item.
  container->PutItem(placement.cell, made, placement.count);
  if (!placement.record.empty()) made->SetExtraData(placement.record.data(), kItemExtraDataSize);
  // A guid given by the placement wins over the one in the record, and with neither no guid line
  // is written.
  if (placement.guid != 0 || !placement.record.empty()) {
    std::uint64_t guid = placement.guid;
    // The first eight bytes of the record are taken in the machine's own byte order.
    if (guid == 0) std::memcpy(&guid, placement.record.data(), sizeof guid);  // a record's id
    const IdHalves halves = SplitId64(guid);
    made->SetGUID(halves.low, halves.high);
  }
  // A negative state or mode means not given, and the pet keeps the value it started with.
  if (kind == kItemKindPet) {
    if (placement.petState >= 0) made->Record().SetPetState(placement.petState);
    if (placement.aiMode >= 0) made->Record().SetAIMode(placement.aiMode);
  }
  return true;
}

// Loose items are searched first, then the containers with the items they keep aside. The result
// is in no container, so the caller must store it or let it be destroyed.
std::unique_ptr<CHostItem> CItemService::Reclaim(IItem* item) {
  for (auto loose = m_loose.begin(); loose != m_loose.end(); ++loose) {
    if (static_cast<IItem*>(loose->get()) != item) continue;
    std::unique_ptr<CHostItem> taken = std::move(*loose);
    // The pointer has already been moved out, so erasing removes only the empty entry and leaves
    // the item alive.
    m_loose.erase(loose);
    return taken;
  }
  for (const auto& entry : m_containers)
    if (CHostItem* placed = entry.second->Holding(item)) return entry.second->Detach(placed);
  return nullptr;
}

void CItemService::EndLoose(CHostItem* item) {
  const auto found =
      std::find_if(m_loose.begin(), m_loose.end(),
                   [item](const std::unique_ptr<CHostItem>& loose) { return loose.get() == item; });
  // An item that is not loose is left untouched and no line is written.
  if (found == m_loose.end()) return;
  // The kind and type have to be read now, as the erase below destroys the item.
  m_journal.Line({}, "item release", item->GetKind(), item->GetTypeId());
  m_loose.erase(found);
}

}  // namespace host::world
