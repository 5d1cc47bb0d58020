// The pet bag's module interface, its select-changed event and the host's
// snapshot of the bag.
//
// Rules:
//  - The bag keeps one pet module per bag index 0 to 4 and one module for
//    another player's pet under view. A kind of 0 means the player's own pets
//    (containers 10, 11, 45, 46, 47), 1 the viewed pet (80 to 84); any other
//    kind names no container, and the cell operations answer 0 for it.
//  - Records come from outside: a record whose bag index, presence byte or
//    type id is negative writes nothing, and a cell (the record's byte 8)
//    beyond its container is refused the same way.
//  - The pet modules that GetPet answers belong to the bag; a caller never
//    keeps one past the next pet list or the stop event.
//  - The bag is found under "Menagerie2.PetPackLogic"; its IEventPublisher
//    (for IPetSelectChangedEvent listeners) is a further base of the same
//    object, reached by a run-time cast of the found module.
#pragma once

#include <cstddef>
#include <cstdint>

#include "HostService.h"
#include "ItemServices.h"
#include "Module.h"
#include "PetRecords.h"
#include "SharedNumbers.h"
#include "SharedTables.h"
#include "TypedEvent.h"

class IPet;

// The selected pet changed. The pet is null when no pet is selected; it is
// valid only while the bag holds it.
class IPetSelectChangedEvent : public IEvent {
 public:
  virtual void OnSelectChanged(IPet* pet) = 0;

 protected:
  ~IPetSelectChangedEvent() override = default;
};

// The bag's size: bag indices run from 0 to kPetBagSize - 1; -1 means no pet.
inline constexpr int kPetBagSize = 5;
inline constexpr bool IsPetBagIndex(int index) { return index >= 0 && index < kPetBagSize; }

// Each pet's equipment slots: 0 to kPetEquipmentSlots - 1.
inline constexpr int kPetEquipmentSlots = 6;
inline constexpr bool IsPetEquipmentSlot(int slot) {
  return slot >= 0 && slot < kPetEquipmentSlots;
}

// Kinds of PetContainerTable rows.
enum PetContainerKind : int {
  kPetKindOwn = 0,
  kPetKindViewed = 1,
};

// UpdatePetSkillGrid's showChanges: whether the learned and replaced skills
// are shown as reminders.
enum PetSkillChanges : int {
  kSkillChangesSilent = 0,
  kSkillChangesShown = 1,
};

// The item containers of the pet windows by kind (row) and column, and the
// pet-window UI event of each kind.
enum PetContainerColumn : int {
  kPetColumnBag = 0,
  kPetColumnEquipment = 1,
  kPetColumnSkillCells = 2,
  kPetColumnBandCells = 3,
  kPetColumnSkillBooks = 4,
  kPetColumnUIEvent = 5,
};

namespace petpack_detail {
inline constexpr int kPetContainerTable[2][6] = {
    {kContainerPetBag, kContainerPetEquipment, kContainerPetSkillCells, kContainerPetBandCells,
     kContainerPetSkillBooks, kUIEventPetActive},
    {kContainerViewedPet, kContainerViewedEquipment, kContainerViewedSkillCells,
     kContainerViewedBandCells, kContainerViewedPortrait, kUIEventCheckPetInfo},
};
}  // namespace petpack_detail

// The value of the column for the kind, -1 for a kind other than 0 or 1 or
// an unknown column.
constexpr int PetContainerOf(int kind, int column) {
  if (kind != kPetKindOwn && kind != kPetKindViewed) return -1;
  if (column < kPetColumnBag || column > kPetColumnUIEvent) return -1;
  return petpack_detail::kPetContainerTable[kind][column];
}

#pragma pack(push, 1)

// One pet of the host's snapshot of the bag.
struct PetSnapshotEntry {
  static constexpr int kEquipRoom = 5;
  struct EquipBlock {
    PetItemData item;
    std::uint8_t unread[16];
  };
  PetItemData pet;               // 0
  std::uint8_t unreadB7[16];     // 183
  std::int8_t petState;          // 199: 0, 1 or 2 (2 = summoned)
  std::int8_t aiMode;            // 200
  std::int32_t equipCount;       // 201: read as 0 to kEquipRoom
  EquipBlock equip[kEquipRoom];  // 205
  std::int32_t live104;          // 1200: live value of pet attribute 104
  std::int32_t live105;          // 1204: live value of pet attribute 105
  std::uint8_t unread4B8[113];   // 1208
};

// The host's snapshot of the bag. The count is read as 0 to kEntryRoom: the
// bag has five places, so a snapshot never describes more than five pets.
struct PetSnapshotBlock {
  static constexpr int kEntryRoom = kPetBagSize;
  std::uint8_t reserved;  // 0: not interpreted
  std::int8_t count;      // 1
  PetSnapshotEntry entries[kEntryRoom];
};

#pragma pack(pop)

static_assert(sizeof(PetSnapshotEntry::EquipBlock) == 199, "equipment block size");
static_assert(sizeof(PetSnapshotEntry) == 1321, "PetSnapshotEntry size");
static_assert(offsetof(PetSnapshotEntry, petState) == 199 &&
                  offsetof(PetSnapshotEntry, aiMode) == 200 &&
                  offsetof(PetSnapshotEntry, equipCount) == 201 &&
                  offsetof(PetSnapshotEntry, equip) == 205 &&
                  offsetof(PetSnapshotEntry, live104) == 1200 &&
                  offsetof(PetSnapshotEntry, live105) == 1204,
              "PetSnapshotEntry layout");
static_assert(offsetof(PetSnapshotBlock, count) == 1 && offsetof(PetSnapshotBlock, entries) == 2,
              "PetSnapshotBlock layout");

// The record that one skill, band or bar cell holds (for SetCellRecord): all
// zero but for the cell, the skill id as type id and a presence of 1 for a
// real skill.
inline PetRecord SkillCellRecord(int cell, std::int32_t skillId) {
  PetRecord record{};
  record.bagIndex = static_cast<std::int8_t>(cell);
  record.typeId = skillId;
  record.presence = skillId > 0 ? 1 : 0;
  return record;
}

// Writes a record into the item that carries it: the item's extra data, and
// the record's pet id as the item's GUID.
inline void WriteRecordInto(IItem& item, const PetRecord& record) {
  item.SetExtraData(&record, kItemExtraDataSize);
  const IdHalves id = SplitId64(record.petId);
  item.SetGUID(id.low, id.high);
}

class IPetPackLogic : public IModule {
 public:
  // Kind 0: the module of that bag index or null; any other kind: the viewed
  // pet (null when none was made), whatever the index.
  virtual IPet* GetPet(int index, int kind) = 0;
  // The viewed pet, made on first use; null when it cannot be made (the next
  // call tries again).
  virtual IPet* GetViewedPet() = 0;
  // Stores a changed record in the pet item of its cell and reloads the pet;
  // 1 when stored, else 0.
  virtual int UpdatePetRecord(const PetRecord* record, int kind) = 0;
  // Writes (or, for presence 0, empties) the cell of the record's byte 8, any
  // cell of the container's row 0.
  virtual int SetItemCell(const PetRecord* record, int container, int itemKind) = 0;
  // As SetItemCell for pet items (item kind 3 only), and sets the pet state
  // and AI mode of the item.
  virtual int SetPetItemCell(const PetRecord* record, int container, int itemKind, int petState,
                             int aiMode) = 0;
  virtual int SetPetCellOfKind(const PetRecord* record, int kind) = 0;
  // Writes one equipment cell (slot = record byte 8) of the pet of petIndex.
  virtual int SetEquipmentCell(int petIndex, const PetRecord* record, int kind) = 0;
  // Stores the grid in the pet item and rebuilds the index's skill and band
  // cells (and the summoned pet's bar); showChanges shows the learned and
  // replaced skills as reminders. 1 when the grid was stored.
  virtual int UpdatePetSkillGrid(int index, SkillGridBlock grid, int showChanges, int kind) = 0;
  // Writes one cell (record byte 8) of a container row. An item of the same
  // type takes the record; an item of another type is replaced.
  virtual int SetCellRecord(PetRecord record, int container, int row) = 0;
  // Empties row `index` of the band cells, then of the skill cells.
  virtual void UpdateSkillCells(int index, int kind) = 0;
  // Empties rows 0 to 4 of the own band and skill cells.
  virtual void ClearSkillCells() = 0;
  virtual void ClearSummonedPetCells() = 0;
  virtual void FillSummonedPetCells() = 0;
  // 6 x petIndex + 6 + slot; -1 when either is negative.
  virtual int CellIndex(int petIndex, int slot) = 0;
  // Publishes IPetSelectChangedEvent::OnSelectChanged (pet); 1.
  virtual int SelectPet(IPet* pet) = 0;
  // Selects the pet of the index (null when there is none); 1.
  virtual int SelectPetByIndex(int index) = 0;
  // Rebuilds the bag from the host's snapshot; 0.
  virtual int LoadPetsFromItems(const PetSnapshotBlock* block) = 0;
  // Shows another player's pet in container 80, cell 0 (the record's bag
  // index becomes 0); 1 when shown.
  virtual int ShowViewedPet(PetRecord* record) = 0;

  virtual ~IPetPackLogic() = default;
};
