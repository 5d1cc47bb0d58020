// The host's item service: item containers, their cells and items, item
// records, pet status, the cell renderer and the equipment-move guard.
//
// Rules (besides those of HostService.h):
//  - The service is found under kServiceKeyItemLogic (the protocol handler
//    uses a key of its own for the same service). The item manager, the
//    renderer, containers, items and records belong to the service; a caller
//    uses them within the call that found them and never frees them.
//  - Containers are numbered; some hold one row per pet (the row argument of
//    IItemManager, 0 for single-row containers; IItemLogic always means row
//    0). An unknown container, a row or a cell out of range answers null, 0
//    or -1 and changes nothing.
//  - Ownership of items: IItemLogic::CreateItem gives a new item to the
//    caller, who either puts it into a container (IItemContainer::PutItem,
//    after which the container owns it) or ends it with IItem::Release.
//    PutItem takes the item in every case: an item it cannot place (bad cell)
//    is kept aside until the container ends, so the caller's pointer stays
//    valid for the rest of its call. PutItem onto an occupied cell ends the
//    item that was there, unless it is the very same item, which stays as it
//    is (moving an item back onto its own cell keeps it). RemoveItem empties a
//    cell and ends its item; nobody touches a removed item again.
//  - Extra data: every pet item and equipment item carries a record of
//    kItemExtraDataSize bytes (PetRecord, EquipBonusRecord), readable and
//    writable in place through IItem::GetExtraData. SetExtraData copies
//    exactly that many bytes and refuses any other size.
//  - Type data (IItem::GetData) is the service's read-only row for the item's
//    type (ItemTypeRecord for a bag item, a skill row for a skill item).
#pragma once

#include <cstddef>
#include <cstdint>

#include "HostService.h"
#include "UIRecords.h"

class IImage;
struct PetRecord;
struct PetItemData;

inline constexpr char kServiceKeyItemLogic[] = "ItemLogic";

// Item kinds (IItem::GetKind, IItemLogic::CreateItem).
enum ItemKind : std::int32_t {
  kItemKindBookCopy = 0,  // the library's copy of a skill book
  kItemKindEquipment = 2,
  kItemKindPet = 3,
};

// Pet states (IPetStatus::GetPetState). State 0 runs the pet's rest timer; a
// pet put into the pet bag starts in state 1.
enum PetState : std::int32_t {
  kPetState0 = 0,
  kPetState1 = 1,
  kPetStateSummoned = 2,
};

inline constexpr int kItemExtraDataSize = 179;

// A bag item cell's item-type record, as far as the library reads it.
#pragma pack(push, 1)
struct ItemTypeRecord {
  std::uint8_t reserved00[0x1c];
  char name[0x20];               // 0x1c
  char description[0x1fa];       // 0x3c
  std::int16_t heroLevelNeeded;  // 0x236: hero level to take a pet item into the pet bar
  std::uint8_t reserved238[4];
  std::uint8_t itemClass;  // 0x23c: kItemClassSkillBook, kItemClassSummonedPetItem
  std::uint16_t subtype;   // 0x23d: kItemSubtypeWashPoint, kItemSubtypeSummonedPetItem
  std::uint8_t reserved23f[0x16];
  std::int16_t maxPetLevel;  // 0x255: negative means no upper limit
  std::int16_t minPetLevel;  // 0x257
  std::uint8_t reserved259[0x0e];
  std::int32_t taughtSkillId;  // 0x267: the skill a skill book teaches
};
#pragma pack(pop)
static_assert(sizeof(ItemTypeRecord) == 0x26b, "ItemTypeRecord size");
static_assert(offsetof(ItemTypeRecord, name) == 0x1c &&
                  offsetof(ItemTypeRecord, description) == 0x3c,
              "ItemTypeRecord texts");
static_assert(offsetof(ItemTypeRecord, heroLevelNeeded) == 0x236 &&
                  offsetof(ItemTypeRecord, itemClass) == 0x23c &&
                  offsetof(ItemTypeRecord, subtype) == 0x23d &&
                  offsetof(ItemTypeRecord, maxPetLevel) == 0x255 &&
                  offsetof(ItemTypeRecord, minPetLevel) == 0x257 &&
                  offsetof(ItemTypeRecord, taughtSkillId) == 0x267,
              "ItemTypeRecord fields");

inline constexpr std::uint8_t kItemClassSkillBook = '>';
inline constexpr std::uint8_t kItemClassSummonedPetItem = '8';
inline constexpr std::uint16_t kItemSubtypeWashPoint = 21;
inline constexpr std::uint16_t kItemSubtypeSummonedPetItem = 23;

class IItem;
class IItemRecord;
class IItemContainer;
class IItemManager;
class IItemRenderer;
class IPetStatus;

// The opaque key of a skill item's record (IItemRecord::GetSkillKey); may
// carry a pointer.
using SkillKey = std::intptr_t;

class IItemLogic {
 public:
  virtual IItemManager* GetItemManager() = 0;
  virtual IItemRenderer* GetItemRenderer() = 0;
  // Row 0 of the container.
  virtual IItem* GetItem(int container, int cell) = 0;
  virtual IItemContainer* GetContainer(int container) = 0;
  // A new item of the kind and type, owned by the caller; null for an
  // unknown kind or type.
  virtual IItem* CreateItem(int kind, int typeId) = 0;
  // The item kind to create for a type (skill items carry their own).
  virtual int GetKindOfType(int typeId) = 0;
  // Fills the 183-byte unpacked form of a pet record; -1 (out untouched) for null.
  virtual int UnpackPetData(PetItemData* out, const PetRecord* record) = 0;
  // Rewrites an item position in place into the three values a request carries.
  virtual void ConvertPosition(int* container, int* position, int* x) = 0;
  // The position in the player's bag (container 1) of an item of the bag item
  // kind, binding filter (0, 1 or 2) and strengthen stage, or -1.
  virtual int FindBagItem(int bagContainer, int row, int bagItemKind, int bindingFilter,
                          int strengthenStage) = 0;
  // True for the player's own containers.
  virtual bool IsPlayerContainer(int container) = 0;
  // The icon of an item type, owned by the service (not released), or null.
  virtual IImage* GetItemImage(int imageKind, int typeId, int reserved) = 0;
  // The player's two amounts of money; a cost is affordable when either
  // amount or their sum covers it.
  virtual std::uint32_t GetMoney1() = 0;
  virtual std::uint32_t GetMoney2() = 0;

 protected:
  ~IItemLogic() = default;
};

class IItemManager {
 public:
  virtual IItem* GetItem(int container, int row, int cell) = 0;
  virtual IItemContainer* GetContainer(int container, int row) = 0;

 protected:
  ~IItemManager() = default;
};

class IItemContainer {
 public:
  // The number of cells; callers compare cells with it as unsigned numbers,
  // so a negative cell is out of range.
  virtual std::uint32_t GetCapacity() = 0;
  virtual IItem* GetItemAt(int cell) = 0;
  // Non-zero when the cell holds an item.
  virtual int HasItemAt(int cell) = 0;
  // The first free cell, or -1.
  virtual int FindFreeCell() = 0;
  // Non-zero when the container reports free space.
  virtual int QueryFreeSpace() = 0;
  // Takes the item (see the ownership rule above) with `count` as its count;
  // 0 when it was placed, -1 when it was kept aside.
  virtual int PutItem(int cell, IItem* item, int count) = 0;
  // Empties the cell and ends its item; 0, or -1 for an empty or bad cell.
  virtual int RemoveItem(int cell) = 0;

 protected:
  ~IItemContainer() = default;
};

class IItem {
 public:
  // The item's type id (for a skill item, the skill id).
  virtual int GetTypeId() = 0;
  virtual int GetKind() = 0;
  // The read-only type data, or null.
  virtual const void* GetData() = 0;
  // The item's kItemExtraDataSize-byte record, read and written in place, or null.
  virtual void* GetExtraData() = 0;
  // Copies the record; 0, or -1 (nothing copied) for null or another size.
  virtual int SetExtraData(const void* record, int size) = 0;
  virtual void SetGUID(std::uint32_t low, std::uint32_t high) = 0;
  // The library sets flag 4 to 0 or 1 on pet-bar items.
  virtual void SetFlag(int flag, int value) = 0;
  // The item's record object, or null.
  virtual IItemRecord* GetRecord() = 0;
  // Ends an item the caller owns (never one that sits in a container).
  virtual void Release() = 0;

 protected:
  ~IItem() = default;
};

// The record object of an item. Which operations answer something useful
// depends on the item: skill items, skill-book copies, bag items and
// equipment each use their group below; the others answer 0, -1 or null.
class IItemRecord {
 public:
  // Draws the item's icon into the cell with the four flag values and the
  // disabled flag that the calling module gives; owner is the 64-bit id of
  // the pet the icon belongs to, or 0.
  virtual void DrawIcon(const CellDrawEvent* cell, int flag1, int flag2, int flag3, int flag4,
                        int disabled, std::uint64_t owner) = 0;
  // The pet status of a pet item's record, or null for any other item.
  virtual IPetStatus* GetPetStatus() = 0;

  // Skill items.
  virtual SkillKey GetSkillKey() = 0;
  virtual int GetSkillID(SkillKey key) = 0;
  // The value the pet's attribute 105 must reach to use the skill.
  virtual int GetRequirement(int which) = 0;

  // Skill-book copies (kind 0): the bag place of the book, -1 when none.
  virtual void SetSource(int container, int cell) = 0;
  virtual int GetSourceContainer() = 0;
  virtual int GetSourceCell() = 0;
  // The book's record in the bag; its GetItem()->GetData() is the book's
  // ItemTypeRecord.
  virtual IItemRecord* GetLinkedRecord() = 0;

  // Bag items: the item whose GetData() is the ItemTypeRecord.
  virtual IItem* GetItem() = 0;

  // Equipment: its equipment slot or -1; Query(0, 1) false when the item may
  // not be equipped now.
  virtual int GetEquipSlot() = 0;
  virtual bool Query(int what, int how) = 0;

 protected:
  ~IItemRecord() = default;
};

// The state of a pet item, kept by the host for the pet windows.
class IPetStatus {
 public:
  virtual int GetPetState() = 0;
  virtual void SetPetState(int state) = 0;
  virtual int GetAIMode() = 0;
  // Mode 0 to 2; other values are ignored.
  virtual void SetAIMode(int mode) = 0;
  // State 0 to 4; other values are ignored.
  virtual void SetBehaviourState(int state) = 0;

 protected:
  ~IPetStatus() = default;
};

// The record object of an item as its pet status: null for a null item, an
// item without a record or an item that is no pet.
inline IPetStatus* PetStatusOf(IItem* item) {
  IItemRecord* record = item != nullptr ? item->GetRecord() : nullptr;
  return record != nullptr ? record->GetPetStatus() : nullptr;
}

class IItemRenderer {
 public:
  // True while the skill cools down for that owner; writes two progress
  // values into *a and *b when they are not null.
  virtual bool GetCooldown(int skillId, std::uint64_t owner, float* a, float* b) = 0;
  virtual void DrawCooldown(const CellDrawEvent* cell, int skillId, std::uint64_t owner,
                            int reserved) = 0;
  // Draws a progress overlay of `fraction` (0 to 1) over the cell.
  virtual void DrawProgress(const CellDrawEvent* cell, float fraction, float shade) = 0;

 protected:
  ~IItemRenderer() = default;
};

// A host service that may hold an equipment move back; when it does, the
// host sends the event (3000, 2) once the move may go on.
class IItemMoveGuard {
 public:
  // True when the host holds the move of that cell back.
  virtual bool CheckMove(int kind, int container, int cell) = 0;

 protected:
  ~IItemMoveGuard() = default;
};
