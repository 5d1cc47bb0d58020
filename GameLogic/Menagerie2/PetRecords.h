// The byte layouts that cross the pet module: the server's description of a
// pet (PetRecord), its unpacked form (PetItemData), the skill grid inside it,
// the record of a pet equipment item with its bonus data, the tail carried by
// one list option (PetDataBlock), the pet attribute numbering (PetAttrId) and
// the lists in which attribute changes and values travel.
//
// Rules:
//  - Every struct here is a byte-exact, packed, little-endian overlay of its
//    format (RecordBytes.h); copying a record copies its bytes, reserved ones
//    included. Records from outside enter through ReadRecord.
//  - Counts inside a record are outside input. The readers below never let a
//    count reach beyond the room its layout has: a skill grid's count is read
//    as at most 6, an AttrModList's as 0 to 256, an AttrValueList's as 0 to
//    128, an equipment record's second-run count as 0 to 9 (the room before
//    its groups) and a bonus group's count as 0 to 3.
//  - A name field is read within its 22 bytes, also when it holds no NUL, and
//    written with at most 21 bytes and a NUL.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "RecordBytes.h"

#pragma pack(push, 1)

// One primary attribute (k = 1..4) of a pet.
struct PrimaryAttrEntry {
  std::int32_t base;  // the allocated points: the engine's base component
  std::int32_t reserved;
  std::int32_t aptitude;  // the engine's coefficient c_k
};

// The birth aptitude factor of one primary attribute.
struct BirthFactor {
  std::int16_t factor;
  std::uint8_t reserved[2];
};

// SkillGridCell::state values.
enum SkillCellState : std::uint8_t {
  kSkillCellLearned = 1,
  kSkillCellOpen = 2,  // empty and unsealed
  kSkillCellSealed = 3,
};

struct SkillGridCell {
  std::uint8_t reserved;
  std::uint8_t cellType;  // 8, 9 or 10: picks the cell's overlay image
  std::uint8_t state;     // SkillCellState
  std::uint32_t skillId;
};

// The six skill grids of a pet.
struct SkillGridBlock {
  static constexpr int kCellRoom = 6;
  std::uint8_t count;  // cells in use, read through SkillGridCellCount
  SkillGridCell cells[kCellRoom];
};

// Bytes 0x10 to 0xB0 of a PetRecord, name through skill grid; the body that
// list option 9 carries, and the part that PetRecord and PetItemData share.
struct PetDataBlock {
  char name[22];                 // +0x00 (record 0x10)
  std::int16_t level;            // +0x16 (0x26): attribute 103
  std::int32_t experience;       // +0x18 (0x28): attribute 102
  std::int16_t freePoints;       // +0x1C (0x2C): attribute 107
  std::uint8_t reserved2E[4];    // +0x1E (0x2E)
  std::uint8_t grade;            // +0x22 (0x32): attribute 122, 1 to 5
  std::uint8_t attr119;          // +0x23 (0x33): attribute 119
  std::int32_t life;             // +0x24 (0x34): current lifespan
  std::int32_t lifeMax;          // +0x28 (0x38): 0 = no limit
  std::uint8_t fruitUses;        // +0x2C (0x3C): attribute 120
  std::uint8_t strengthenCount;  // +0x2D (0x3D): attribute 121
  std::int32_t growthBonus5;     // +0x2E (0x3E): added to the growth of engine id 5
  std::int32_t growthBonus6;     // +0x32 (0x42): added to the growth of engine id 6
  BirthFactor birthFactors[4];   // +0x36 (0x46)
  PrimaryAttrEntry primary[4];   // +0x46 (0x56)
  SkillGridBlock skillGrid;      // +0x76 (0x86)
};

// PetRecord::presence of a pet that is there.
inline constexpr std::int8_t kPetPresent = 1;

// One pet as the server describes it; the extra data of every pet item.
struct PetRecord {
  std::uint64_t petId;         // 0x00: also the pet item's 64-bit id
  std::int8_t bagIndex;        // 0x08: 0 to 4
  std::uint8_t reserved09;     // 0x09: carried to PetItemData 0x10
  std::int32_t typeId;         // 0x0A: 0 or less: the record holds no pet
  std::int8_t presence;        // 0x0E: kPetPresent, else the entry removes the pet
  std::uint8_t bound;          // 0x0F
  PetDataBlock data;           // 0x10
  std::uint8_t reservedB1[2];  // 0xB1
};

// The same pet as the host's IItemLogic::UnpackPetData unpacks it: every
// field from the name onward 4 bytes further on.
struct PetItemData {
  std::uint64_t petId;         // 0x00
  std::int32_t typeId;         // 0x08
  std::uint8_t reserved0C[4];  // 0x0C
  std::uint8_t reserved10;     // 0x10: PetRecord 0x09
  std::int8_t presence;        // 0x11
  std::int8_t bagIndex;        // 0x12
  std::uint8_t bound;          // 0x13
  PetDataBlock data;           // 0x14
  std::uint8_t reservedB5[2];  // 0xB5: PetRecord 0xB1
};

// One equipment bonus.
struct BonusEntry {
  std::int8_t attrId;      // engine attribute id
  std::uint8_t component;  // as in AttrMod
  std::uint16_t value;
};

// One group of the third run of an equipment record's bonus data.
struct EquipBonusGroup {
  static constexpr int kEntryRoom = 3;
  std::int32_t inForce;  // non-zero when the group counts
  std::uint8_t reserved4[2];
  std::int8_t count;  // read through GroupEntryCount
  BonusEntry entries[kEntryRoom];
  std::uint8_t reserved13;
};

// The bonus data of an equipment record: its bytes from 0x10.
struct EquipBonusData {
  static constexpr int kFirstRunRoom = 8;
  static constexpr int kSecondRunRoom = 9;  // the room before the groups
  static constexpr int kGroupCount = 3;
  std::uint8_t hostHead[0x0B];           // +0x00: the host's item format
  BonusEntry firstRun[kFirstRunRoom];    // +0x0B: ends at the first id 0
  std::int8_t secondCount;               // +0x2B: read through SecondRunCount
  BonusEntry secondRun[kSecondRunRoom];  // +0x2C
  std::uint8_t reserved50[3];            // +0x50
  EquipBonusGroup groups[kGroupCount];   // +0x53
  std::uint8_t hostTail[0x14];           // +0x8F: the host's item format
};

// The 179-byte record of a pet equipment item, in PetRecord's outer layout.
struct EquipBonusRecord {
  std::uint64_t itemId;     // 0x00
  std::int8_t slot;         // 0x08: equipment slot
  std::uint8_t reserved09;  // 0x09
  std::int32_t typeId;      // 0x0A
  std::int8_t presence;     // 0x0E: kPetPresent when the item is there
  std::uint8_t reserved0F;  // 0x0F
  EquipBonusData bonus;     // 0x10
};

// AttrMod::component values.
enum AttrComponent : std::uint8_t {
  kAttrComponentBase = 0,
  kAttrComponentFlat = 1,
  kAttrComponentPercent = 2,
  kAttrComponentFinal = 3,
};

// One modification of one engine attribute.
struct AttrMod {
  std::uint16_t id;        // engine id 1 to 61; read as signed, 0 or less is invalid
  std::uint8_t component;  // AttrComponent
  std::int32_t value;      // only the attribute's width of it counts (AttrModValueAtWidth)
};

struct AttrModList {
  static constexpr int kRoom = 256;
  std::int16_t reserved;  // 0
  std::int16_t count;     // read through AttrModCount
  AttrMod entries[kRoom];
};

struct AttrValueEntry {
  std::uint16_t id;
  std::int32_t value;
};

struct AttrValueList {
  static constexpr int kRoom = 128;
  std::uint16_t reserved0;  // cleared by every writer
  std::uint32_t reserved2;  // cleared by every writer
  std::int16_t count;       // read through AttrValueCount
  AttrValueEntry entries[kRoom];
};

#pragma pack(pop)

static_assert(sizeof(PrimaryAttrEntry) == 12 && offsetof(PrimaryAttrEntry, aptitude) == 8,
              "PrimaryAttrEntry layout");
static_assert(sizeof(BirthFactor) == 4, "BirthFactor layout");
static_assert(sizeof(SkillGridCell) == 7 && offsetof(SkillGridCell, cellType) == 1 &&
                  offsetof(SkillGridCell, state) == 2 && offsetof(SkillGridCell, skillId) == 3,
              "SkillGridCell layout");
static_assert(sizeof(SkillGridBlock) == 43 && offsetof(SkillGridBlock, cells) == 1,
              "SkillGridBlock layout");
static_assert(sizeof(PetDataBlock) == 161, "PetDataBlock size");

static_assert(sizeof(PetRecord) == 179, "PetRecord size");
static_assert(offsetof(PetRecord, bagIndex) == 0x08 && offsetof(PetRecord, reserved09) == 0x09 &&
                  offsetof(PetRecord, typeId) == 0x0A && offsetof(PetRecord, presence) == 0x0E &&
                  offsetof(PetRecord, bound) == 0x0F && offsetof(PetRecord, data) == 0x10 &&
                  offsetof(PetRecord, reservedB1) == 0xB1,
              "PetRecord head");
static_assert(
    offsetof(PetRecord, data.level) == 0x26 && offsetof(PetRecord, data.experience) == 0x28 &&
        offsetof(PetRecord, data.freePoints) == 0x2C &&
        offsetof(PetRecord, data.reserved2E) == 0x2E && offsetof(PetRecord, data.grade) == 0x32 &&
        offsetof(PetRecord, data.attr119) == 0x33 && offsetof(PetRecord, data.life) == 0x34 &&
        offsetof(PetRecord, data.lifeMax) == 0x38 && offsetof(PetRecord, data.fruitUses) == 0x3C &&
        offsetof(PetRecord, data.strengthenCount) == 0x3D &&
        offsetof(PetRecord, data.growthBonus5) == 0x3E &&
        offsetof(PetRecord, data.growthBonus6) == 0x42 &&
        offsetof(PetRecord, data.birthFactors) == 0x46 &&
        offsetof(PetRecord, data.primary) == 0x56 && offsetof(PetRecord, data.skillGrid) == 0x86,
    "PetRecord body");
static_assert(offsetof(PetRecord, data.primary[1].base) == 0x62 &&
                  offsetof(PetRecord, data.primary[3].aptitude) == 0x82 &&
                  offsetof(PetRecord, data.skillGrid.cells[0].state) == 0x89 &&
                  offsetof(PetRecord, data.skillGrid.cells[5].state) == 0xAC,
              "PetRecord primary entries and skill cells");

static_assert(sizeof(PetItemData) == 183, "PetItemData size");
static_assert(offsetof(PetItemData, typeId) == 0x08 && offsetof(PetItemData, reserved0C) == 0x0C &&
                  offsetof(PetItemData, reserved10) == 0x10 &&
                  offsetof(PetItemData, presence) == 0x11 &&
                  offsetof(PetItemData, bagIndex) == 0x12 && offsetof(PetItemData, bound) == 0x13 &&
                  offsetof(PetItemData, data) == 0x14 && offsetof(PetItemData, reservedB5) == 0xB5,
              "PetItemData head");
static_assert(offsetof(PetItemData, data.level) == 0x2A &&
                  offsetof(PetItemData, data.growthBonus5) == 0x42 &&
                  offsetof(PetItemData, data.growthBonus6) == 0x46 &&
                  offsetof(PetItemData, data.primary[0].base) == 0x5A &&
                  offsetof(PetItemData, data.primary[0].aptitude) == 0x62 &&
                  offsetof(PetItemData, data.primary[3].aptitude) == 0x86,
              "PetItemData body");

static_assert(sizeof(BonusEntry) == 4 && offsetof(BonusEntry, value) == 2, "BonusEntry layout");
static_assert(sizeof(EquipBonusGroup) == 20 && offsetof(EquipBonusGroup, count) == 6 &&
                  offsetof(EquipBonusGroup, entries) == 7,
              "EquipBonusGroup layout");
static_assert(sizeof(EquipBonusData) == 163 && offsetof(EquipBonusData, firstRun) == 0x0B &&
                  offsetof(EquipBonusData, secondCount) == 0x2B &&
                  offsetof(EquipBonusData, secondRun) == 0x2C &&
                  offsetof(EquipBonusData, groups) == 0x53 &&
                  offsetof(EquipBonusData, groups[2]) == 0x53 + 40,
              "EquipBonusData layout");
static_assert(sizeof(EquipBonusRecord) == 179 && offsetof(EquipBonusRecord, slot) == 0x08 &&
                  offsetof(EquipBonusRecord, typeId) == 0x0A &&
                  offsetof(EquipBonusRecord, presence) == 0x0E &&
                  offsetof(EquipBonusRecord, bonus) == 0x10,
              "EquipBonusRecord layout");

static_assert(sizeof(AttrMod) == 7 && offsetof(AttrMod, component) == 2 &&
                  offsetof(AttrMod, value) == 3,
              "AttrMod layout");
static_assert(sizeof(AttrModList) == 1796 && offsetof(AttrModList, count) == 2 &&
                  offsetof(AttrModList, entries) == 4,
              "AttrModList layout");
static_assert(sizeof(AttrValueEntry) == 6 && offsetof(AttrValueEntry, value) == 2,
              "AttrValueEntry layout");
static_assert(sizeof(AttrValueList) == 776 && offsetof(AttrValueList, reserved2) == 2 &&
                  offsetof(AttrValueList, count) == 6 && offsetof(AttrValueList, entries) == 8,
              "AttrValueList layout");

// The one numbering of pet attributes. Engine ids 1 to 61 belong to the
// attribute engine; pet ids 101 to 122 are kept by the pet object.
enum PetAttrId : std::int32_t {
  kAttrEngineFirst = 1,
  kAttrPrimary1 = 1,  // 1 to 4: the allocatable attributes
  kAttrPrimary2 = 2,
  kAttrPrimary3 = 3,
  kAttrPrimary4 = 4,
  kAttrLivePoolMax104 = 5,  // the maximum of live pool 104
  kAttrLivePoolMax105 = 6,  // the maximum of live pool 105
  kAttrEngineLast = 61,

  kAttr101 = 101,
  kAttrExperience = 102,
  kAttrLevel = 103,
  kAttrLivePool104 = 104,  // held by the pet's actor
  kAttrLivePool105 = 105,  // held by the pet's actor
  kAttrFreePoints = 107,
  kAttr110 = 110,  // 110 to 112 are never pushed to the pet's actor
  kAttr111 = 111,
  kAttr112 = 112,
  kAttr119 = 119,
  kAttrFruitUses = 120,
  kAttrStrengthenCount = 121,
  kAttrGrade = 122,
};

constexpr bool IsEngineAttr(int id) { return id >= kAttrEngineFirst && id <= kAttrEngineLast; }

// ---- Readers and writers -------------------------------------------------

// The number of skill cells in use, at most the six the grid has room for.
inline int SkillGridCellCount(const SkillGridBlock& grid) {
  return std::min<int>(grid.count, SkillGridBlock::kCellRoom);
}

// The pet's name, read within its 22-byte field. Not NUL-ended when the field
// is full: copy it into a std::string before handing it to a host call.
inline std::string_view PetName(const PetDataBlock& data) { return FieldText(data.name); }

// Writes a name of at most 21 bytes and its NUL; true when it fit uncut.
inline bool SetPetName(PetDataBlock& data, std::string_view name) {
  return SetFieldText(data.name, name);
}

// Primary attribute k (1 to 4), or null for any other k.
inline const PrimaryAttrEntry* PrimaryEntry(const PetDataBlock& data, int k) {
  return k >= 1 && k <= 4 ? &data.primary[k - 1] : nullptr;
}
inline PrimaryAttrEntry* PrimaryEntry(PetDataBlock& data, int k) {
  return k >= 1 && k <= 4 ? &data.primary[k - 1] : nullptr;
}

// A pet id that the record itself holds (102, 103, 107, 119 to 122), read at
// its field's width and sign; empty for any other id. (Each field is copied
// out first: a packed field must not bind to a reference.)
inline std::optional<std::int32_t> ReadRecordAttr(const PetDataBlock& data, int id) {
  switch (id) {
    case kAttrExperience:
      return std::int32_t{data.experience};
    case kAttrLevel:
      return std::int32_t{data.level};
    case kAttrFreePoints:
      return std::int32_t{data.freePoints};
    case kAttr119:
      return std::int32_t{data.attr119};
    case kAttrFruitUses:
      return std::int32_t{data.fruitUses};
    case kAttrStrengthenCount:
      return std::int32_t{data.strengthenCount};
    case kAttrGrade:
      return std::int32_t{data.grade};
    default:
      return std::nullopt;
  }
}

// Stores a pet id that the record holds, cut to its field's width; false
// (nothing written) for any other id.
inline bool WriteRecordAttr(PetDataBlock& data, int id, std::int32_t value) {
  switch (id) {
    case kAttrExperience:
      data.experience = value;
      return true;
    case kAttrLevel:
      data.level = static_cast<std::int16_t>(value);
      return true;
    case kAttrFreePoints:
      data.freePoints = static_cast<std::int16_t>(value);
      return true;
    case kAttr119:
      data.attr119 = static_cast<std::uint8_t>(value);
      return true;
    case kAttrFruitUses:
      data.fruitUses = static_cast<std::uint8_t>(value);
      return true;
    case kAttrStrengthenCount:
      data.strengthenCount = static_cast<std::uint8_t>(value);
      return true;
    case kAttrGrade:
      data.grade = static_cast<std::uint8_t>(value);
      return true;
    default:
      return false;
  }
}

// The pet bag's record maker: a PetRecord from its unpacked form. A type id
// of 0 or less yields a record that is all zero but for its bag index.
inline PetRecord MakePetRecord(const PetItemData& item) {
  PetRecord record{};
  record.bagIndex = item.bagIndex;
  if (item.typeId <= 0) return record;
  record.typeId = item.typeId;
  record.reserved09 = item.reserved10;
  record.presence = item.presence;
  record.petId = item.petId;
  record.bound = item.bound;
  record.data = item.data;  // the 163 body bytes: the block and the reserved tail
  std::copy(std::begin(item.reservedB5), std::end(item.reservedB5), std::begin(record.reservedB1));
  return record;
}

// The unpacked form of a PetRecord, as the host's item service makes it
// (its four reserved bytes at 0x0C are zero).
inline PetItemData UnpackPetRecord(const PetRecord& record) {
  PetItemData item{};
  item.petId = record.petId;
  item.typeId = record.typeId;
  item.reserved10 = record.reserved09;
  item.presence = record.presence;
  item.bagIndex = record.bagIndex;
  item.bound = record.bound;
  item.data = record.data;
  std::copy(std::begin(record.reservedB1), std::end(record.reservedB1),
            std::begin(item.reservedB5));
  return item;
}

// The number of second-run entries, 0 to the nine that fit before the groups.
inline int SecondRunCount(const EquipBonusData& bonus) {
  return std::clamp<int>(bonus.secondCount, 0, EquipBonusData::kSecondRunRoom);
}

// The number of a group's entries, 0 to the three it has room for.
inline int GroupEntryCount(const EquipBonusGroup& group) {
  return std::clamp<int>(group.count, 0, EquipBonusGroup::kEntryRoom);
}

// Every bonus entry that an equipment record contributes, in order: the first
// run up to its first id 0, the second run up to its first id 0 within its
// count, then the entries of each group in force, skipping ids of 0.
inline std::vector<BonusEntry> CollectBonusEntries(const EquipBonusData& bonus) {
  std::vector<BonusEntry> entries;
  for (const BonusEntry& entry : bonus.firstRun) {
    if (entry.attrId == 0) break;
    entries.push_back(entry);
  }
  for (int i = 0; i < SecondRunCount(bonus); ++i) {
    if (bonus.secondRun[i].attrId == 0) break;
    entries.push_back(bonus.secondRun[i]);
  }
  for (const EquipBonusGroup& group : bonus.groups) {
    if (group.inForce == 0) continue;
    for (int i = 0; i < GroupEntryCount(group); ++i) {
      if (group.entries[i].attrId != 0) entries.push_back(group.entries[i]);
    }
  }
  return entries;
}

// Attribute width codes of the attribute engine.
enum AttrWidthCode : int {
  kAttrWidth8 = 1,
  kAttrWidth16 = 2,
  kAttrWidth32 = 3,
};

// A modification's value at the attribute's width: the low 8 or 16 bits
// sign-extended, or all 32; empty for an unknown width code.
inline std::optional<std::int32_t> AttrModValueAtWidth(const AttrMod& mod, int widthCode) {
  const std::int32_t value = mod.value;
  switch (widthCode) {
    case kAttrWidth8:
      return static_cast<std::int8_t>(static_cast<std::uint8_t>(value));
    case kAttrWidth16:
      return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    case kAttrWidth32:
      return value;
    default:
      return std::nullopt;
  }
}

// The number of modifications in the list, 0 to 256.
inline int AttrModCount(const AttrModList& list) {
  return std::clamp<int>(list.count, 0, AttrModList::kRoom);
}

// Appends a modification at the list's count; false when the list is full.
inline bool AppendAttrMod(AttrModList& list, const AttrMod& mod) {
  const int count = AttrModCount(list);
  if (count >= AttrModList::kRoom) return false;
  list.entries[count] = mod;
  list.count = static_cast<std::int16_t>(count + 1);
  return true;
}

// An empty list, every byte zero.
inline void ClearAttrModList(AttrModList& list) { list = AttrModList{}; }

// The number of values in the list, 0 to 128.
inline int AttrValueCount(const AttrValueList& list) {
  return std::clamp<int>(list.count, 0, AttrValueList::kRoom);
}

// Appends {id, value} at the list's count; false when the list is full.
inline bool AppendAttrValue(AttrValueList& list, std::uint16_t id, std::int32_t value) {
  const int count = AttrValueCount(list);
  if (count >= AttrValueList::kRoom) return false;
  list.entries[count].id = id;
  list.entries[count].value = value;
  list.count = static_cast<std::int16_t>(count + 1);
  return true;
}

// An empty list with its reserved header cleared, every byte zero.
inline void ClearAttrValueList(AttrValueList& list) { list = AttrValueList{}; }
