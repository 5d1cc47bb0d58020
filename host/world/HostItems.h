// The host's item service (IItemLogic, "ItemLogic"): numbered containers
// with rows and cells, items with type ids and kinds, their records and pet
// status, the cell renderer with its cooldowns, item icons, money and the
// equipment-move guard.
//
// Inner working (the host's own choices):
//  - Containers and their rows and cells come from the data set; an unknown
//    container is absent (null).
//  - Item kinds: 0 the library's skill-book copy, 1 an ordinary bag item,
//    2 equipment, 3 a pet, 4 a skill of the skill cells. CreateItem makes a
//    skill item only for a skill id of the skill table (resource table 3)
//    and a book copy only for a known item type; other kinds take any type
//    id above 0. GetKindOfType answers 4 for a skill id, else the kind the
//    item type names, else -1.
//  - Type data: a skill item's is its row of the skill table, any other
//    item's its ItemTypeRecord (null for an unknown type).
//  - Extra data: null until SetExtraData (or a placement with a record)
//    gives the item its 179 bytes.
//  - A pet item's status starts at state 1, AI mode 0, behaviour 0.
//  - FindBagItem's binding filter: 0 bound items only, 1 unbound items only,
//    2 either; strengthen stage 0 matches every item.
//  - ConvertPosition: a container with pages (the player's bag) turns a cell
//    into (position within the page, page); others stay as they are, and so
//    does a negative position.
//  - Every call that changes an item or a container is recorded as an
//    `item` line; icons, cooldowns and progress bars are recorded as `draw`
//    lines while a script traces "draw".
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "DataSet.h"
#include "DeviceDisplay.h"
#include "HostTables.h"
#include "ItemServices.h"
#include "ModuleRegistry.h"
#include "WorldJournal.h"

namespace host::world {

class CItemService;
class CItemContainer;
class CHostItem;

// Cooldowns of skills by owner; an owner of 0 stands for every owner.
class CCooldowns {
 public:
  void Start(int skillId, std::uint64_t owner, int ms);
  // The remaining and the whole time of a running cooldown; false when none.
  bool Running(int skillId, std::uint64_t owner, int* remainingMs, int* totalMs) const;

 private:
  struct Span {
    std::uint32_t start;
    int ms;
  };
  std::map<std::pair<int, std::uint64_t>, Span> m_spans;
};

// The record object of one item: its IItemRecord and, for a pet, its
// IPetStatus.
class CItemRecord final : public IItemRecord, public IPetStatus {
 public:
  explicit CItemRecord(CHostItem& item) : m_item(item) {}

  // IItemRecord
  void DrawIcon(const CellDrawEvent* cell, int flag1, int flag2, int flag3, int flag4, int disabled,
                std::uint64_t owner) override;
  IPetStatus* GetPetStatus() override;
  SkillKey GetSkillKey() override;
  int GetSkillID(SkillKey key) override;
  int GetRequirement(int which) override;
  void SetSource(int container, int cell) override;
  int GetSourceContainer() override { return m_sourceContainer; }
  int GetSourceCell() override { return m_sourceCell; }
  IItemRecord* GetLinkedRecord() override;
  IItem* GetItem() override;
  int GetEquipSlot() override;
  bool Query(int what, int how) override;

  // IPetStatus
  int GetPetState() override { return m_petState; }
  void SetPetState(int state) override;
  int GetAIMode() override { return m_aiMode; }
  void SetAIMode(int mode) override;
  void SetBehaviourState(int state) override;
  int BehaviourState() const { return m_behaviour; }

  void SetEquippable(bool on) { m_equippable = on; }

 private:
  CHostItem& m_item;
  int m_sourceContainer = -1;
  int m_sourceCell = -1;
  int m_petState = kPetState1;
  int m_aiMode = 0;
  int m_behaviour = 0;
  bool m_equippable = true;
};

class CHostItem final : public IItem {
 public:
  CHostItem(CItemService& service, int kind, int typeId);
  CHostItem(const CHostItem&) = delete;
  CHostItem& operator=(const CHostItem&) = delete;

  // IItem
  int GetTypeId() override { return m_typeId; }
  int GetKind() override { return m_kind; }
  const void* GetData() override;
  void* GetExtraData() override { return m_hasExtra ? m_extra.data() : nullptr; }
  int SetExtraData(const void* record, int size) override;
  void SetGUID(std::uint32_t low, std::uint32_t high) override;
  void SetFlag(int flag, int value) override;
  IItemRecord* GetRecord() override { return &m_record; }
  void Release() override;

  // Host side.
  CItemService& Service() { return m_service; }
  CItemRecord& Record() { return m_record; }
  int Count() const { return m_count; }
  void SetCount(int count) { m_count = count; }
  bool Bound() const { return m_bound; }
  void SetBound(bool bound) { m_bound = bound; }
  std::uint64_t Guid() const { return m_guid; }
  int Flag(int flag) const;
  bool HasExtra() const { return m_hasExtra; }
  const std::array<std::uint8_t, kItemExtraDataSize>& Extra() const { return m_extra; }
  void SetPlace(CItemContainer* container, int cell);
  CItemContainer* Container() const { return m_container; }
  int Cell() const { return m_cell; }
  // "CONTAINER ROW CELL" of a placed item, "loose TYPE" of one a caller owns;
  // valid until the item moves.
  const std::string& PlaceText() const;

 private:
  CItemService& m_service;
  int m_kind;
  int m_typeId;
  int m_count = 1;
  bool m_bound = false;
  std::uint64_t m_guid = 0;
  bool m_hasExtra = false;
  std::array<std::uint8_t, kItemExtraDataSize> m_extra{};
  std::map<int, int> m_flags;
  CItemRecord m_record;
  CItemContainer* m_container = nullptr;  // null while loose
  int m_cell = -1;
  // The place as the item's lines write it, made once per placing (several
  // lines follow each) or, for a loose item, when a line first needs it.
  mutable std::string m_placeText;
};

class CItemContainer final : public IItemContainer {
 public:
  CItemContainer(CItemService& service, const ContainerDef& def, int row);

  // IItemContainer
  std::uint32_t GetCapacity() override { return static_cast<std::uint32_t>(m_cells.size()); }
  IItem* GetItemAt(int cell) override { return At(cell); }
  int HasItemAt(int cell) override { return At(cell) != nullptr ? 1 : 0; }
  int FindFreeCell() override;
  // 1 while a cell is free, unless a script fixed the container's answer.
  int QueryFreeSpace() override;
  int PutItem(int cell, IItem* item, int count) override;
  int RemoveItem(int cell) override;

  int Number() const { return m_def.number; }
  int Row() const { return m_row; }
  const ContainerDef& Def() const { return m_def; }
  CHostItem* At(int cell) const;
  // The service's item behind the pointer when it lies here, in a cell or
  // aside; null otherwise.
  CHostItem* Holding(const IItem* item) const;
  // Takes the item out of its cell (or out of the items kept aside) and
  // hands it over; null when it is not here.
  std::unique_ptr<CHostItem> Detach(CHostItem* item);
  std::string PlaceText(int cell) const;

 private:
  bool InRange(int cell) const {
    return cell >= 0 && static_cast<std::size_t>(cell) < m_cells.size();
  }

  CItemService& m_service;
  ContainerDef m_def;
  int m_row;
  std::vector<std::unique_ptr<CHostItem>> m_cells;
  std::vector<std::unique_ptr<CHostItem>> m_aside;  // items PutItem could not place
};

// An item type's icon, owned by the item service.
class CItemIcon final : public IImage {
 public:
  CItemIcon(CWorldJournal& journal, const ItemTypeDef& type);
  int GetWidth() override { return m_width; }
  int GetHeight() override { return m_height; }
  int GetFrameCount() override { return 1; }
  void Draw(int x, int y, int frame) override;
  // The service owns its icons: nothing to release.
  void Release() override {}

 private:
  CWorldJournal& m_journal;
  int m_typeId;
  int m_width;
  int m_height;
};

class CItemRenderer final : public IItemRenderer {
 public:
  CItemRenderer(CWorldJournal& journal, CCooldowns& cooldowns)
      : m_journal(journal), m_cooldowns(cooldowns) {}
  bool GetCooldown(int skillId, std::uint64_t owner, float* a, float* b) override;
  void DrawCooldown(const CellDrawEvent* cell, int skillId, std::uint64_t owner,
                    int reserved) override;
  void DrawProgress(const CellDrawEvent* cell, float fraction, float shade) override;

 private:
  CWorldJournal& m_journal;
  CCooldowns& m_cooldowns;
};

class CItemMoveGuard final : public IItemMoveGuard, public CHostModule {
 public:
  explicit CItemMoveGuard(CWorldJournal& journal) : m_journal(journal) {}
  bool CheckMove(int kind, int container, int cell) override;
  // While holding, every move is held back until the script sends (3000, 2).
  void SetHolding(bool holding) { m_holding = holding; }
  bool Holding() const { return m_holding; }

 private:
  CWorldJournal& m_journal;
  bool m_holding = false;
};

class CItemService final : public IItemLogic, public IItemManager, public CHostModule {
 public:
  CItemService(CWorldJournal& journal, CTableStore& tables, CCooldowns& cooldowns,
               const DataSet& data);
  ~CItemService();
  CItemService(const CItemService&) = delete;
  CItemService& operator=(const CItemService&) = delete;

  // IItemLogic
  IItemManager* GetItemManager() override { return this; }
  IItemRenderer* GetItemRenderer() override { return &m_renderer; }
  IItem* GetItem(int container, int cell) override { return GetItem(container, 0, cell); }
  IItemContainer* GetContainer(int container) override { return GetContainer(container, 0); }
  IItem* CreateItem(int kind, int typeId) override;
  int GetKindOfType(int typeId) override;
  int UnpackPetData(PetItemData* out, const PetRecord* record) override;
  void ConvertPosition(int* container, int* position, int* x) override;
  int FindBagItem(int bagContainer, int row, int bagItemKind, int bindingFilter,
                  int strengthenStage) override;
  bool IsPlayerContainer(int container) override;
  IImage* GetItemImage(int imageKind, int typeId, int reserved) override;
  std::uint32_t GetMoney1() override { return m_money1; }
  std::uint32_t GetMoney2() override { return m_money2; }

  // IItemManager
  IItem* GetItem(int container, int row, int cell) override;
  IItemContainer* GetContainer(int container, int row) override;

  // Host side.
  CItemContainer* Container(int container, int row) const;
  std::vector<CItemContainer*> Containers() const;
  const ItemTypeDef* Type(int typeId) const;
  // The skill table's row of the skill id, or null.
  const std::string* SkillRow(int skillId) const;
  // An integer field of the skill's row by its layout name; fallback when
  // the skill, its row or the field is missing.
  std::int64_t SkillField(int skillId, const char* field, std::int64_t fallback) const;
  CItemMoveGuard& MoveGuard() { return m_guard; }
  CWorldJournal& Journal() { return m_journal; }
  void SetMoney(std::uint32_t money1, std::uint32_t money2);
  // What QueryFreeSpace answers for every row of the container from now on;
  // nullopt returns it to whether a cell is free.
  void FixFreeSpace(int container, std::optional<int> answer);
  std::optional<int> FixedFreeSpace(int container) const;
  // While off, CreateItem answers null to the modules (placements by a
  // script or the data set still make their items). On at first.
  void SetCreating(bool on) { m_creating = on; }
  bool Creating() const { return m_creating; }
  // Puts a new item as the placement says (a script or the data set);
  // false with the reason when it cannot.
  bool Place(const ItemPlacement& placement, std::string* error);
  // The items callers own that were neither placed nor released.
  std::size_t LooseItems() const { return m_loose.size(); }

  // A caller hands one of the service's items back: taken from the loose
  // items or from the container or cell where it lies; null for a pointer
  // that is none of the service's items.
  std::unique_ptr<CHostItem> Reclaim(IItem* item);
  // A caller ends an item it owns.
  void EndLoose(CHostItem* item);

 private:
  IItem* MakeItem(int kind, int typeId);

  CWorldJournal& m_journal;
  // The skill table, looked up once: the store's tables are fixed, and every
  // item made asks whether its type is a skill.
  const CResTable* m_skills;
  CItemRenderer m_renderer;
  CItemMoveGuard m_guard;
  const std::map<int, ItemTypeDef>& m_types;  // the data set's
  std::map<std::pair<int, int>, std::unique_ptr<CItemContainer>> m_containers;
  // The container found last: a module asks for the same one many times in a
  // row. The containers are fixed at construction, so it never goes stale.
  mutable CItemContainer* m_lastFound = nullptr;
  // The items made and not yet placed (or released): a few at a time, each
  // placed soon after it is made, so a plain list serves.
  std::vector<std::unique_ptr<CHostItem>> m_loose;
  bool m_creating = true;
  std::map<int, std::unique_ptr<CItemIcon>> m_icons;
  std::uint32_t m_money1;
  std::uint32_t m_money2;
  std::map<int, int> m_fixedFreeSpace;
};

}  // namespace host::world
