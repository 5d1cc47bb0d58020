// The pet attribute engine: free functions over per-pet attribute blocks.
//
// A block holds, for every engine attribute (PetAttrId 1 to 61), a base, a
// flat bonus, a percentage and a final bonus, plus the growth value that comes
// with the pet's level. Modifications (AttrMod) go through a fixed descriptor
// table that gives each id its width, whether the lists report it, the handler
// that applies it and the block fields of its components. The final value of
// an attribute is
//     ((base + growth) + flat) x (100 + percentage) / 100 + final bonus
// computed in 64 bits, the division truncating toward zero, the result taken
// as a signed 32-bit value.
//
// Rules:
//  - Components are read at the attribute's width and sign-extended; an
//    absent component reads as 0 and is never written; additions to a
//    component wrap at its width. A modification's value counts only at the
//    attribute's width (the low 8 or 16 bits, sign-extended, or all 32).
//  - Changing a primary attribute (1 to 4) re-derives its dependant (5, 6,
//    16 and 17, or 19 and 20); changing attribute 14 re-derives 15.
//  - A modification with an id outside 1 to 61 or an unknown component
//    changes nothing and leaves no change mark; the rest of a list still
//    applies.
//  - Counts are outside input: an AttrModList is read as at most its 256
//    entries, an equipment record's runs within their room.
//  - Not re-entrant. The change marks and recorded bonuses are module-wide
//    scratch state shared by every block, cleared at the start of every list
//    application; everything runs on the host's thread, one list at a time.
//  - The level-growth copy and the record loader are set once at start by
//    LoadAttrGrowthTable; BuildPetAttrs fails until then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "PetRecords.h"

class IRecordLoader;

// One component (base, flat bonus, percentage or final bonus) of every
// attribute outside 1 to 4 that has components.
struct AttrComponentGroup {
  std::int32_t wide[3];  // attributes 5, 6, 7
  // Attributes 8, 9, 56, 55, 10, 11, 12, 13, 14, 15, 17, 16, 20, 19, 25 to
  // 30, 32 to 35, 37 to 40, 42 to 45, 47 to 50 and 57 to 61, in this order.
  std::int16_t narrow[41];
  std::int16_t unused;  // keeps the block free of padding, so blocks compare bytewise
};

// The attribute components of one pet (the pet object holds two: its own and
// the one its points are previewed on). All zero is a cleared block.
struct AttrBlock {
  std::int16_t level;             // from the level-growth row; also the growth of 57
  std::int16_t growthPrimary[4];  // attributes 1 to 4
  std::int16_t growthNarrow[9];   // attributes 8, 9, 56, 55, 10, 11, 12, 13, 14
  std::int32_t growthWide[3];     // attributes 5, 6, 7
  std::int32_t aptitude[4];       // c1 to c4: the aptitudes of the primary attributes
  std::int16_t primaryBase[4];    // attributes 1 to 4, each component
  std::int16_t primaryFlat[4];
  std::int16_t primaryPercent[4];
  std::int16_t primaryFinalBonus[4];
  AttrComponentGroup base;
  AttrComponentGroup flat;
  AttrComponentGroup percent;
  AttrComponentGroup finalBonus;
  std::int16_t counters52[2];  // attribute 52: flat-bonus counter, then the other
  std::int16_t counters51[2];  // attribute 51: likewise
};
static_assert(std::has_unique_object_representations_v<AttrBlock>, "AttrBlock has no padding");

// Applies a modification to a block, or (with a null modification) only
// derives. 0 or -1.
using AttrHandler = int (*)(AttrBlock* block, int id, const AttrMod* mod);

// One row of the descriptor table. Component fields are byte offsets into
// AttrBlock, -1 when the attribute has no such component.
struct AttrDesc {
  std::int16_t id;
  std::uint8_t width;  // AttrWidthCode
  bool listed;         // reported by full and change lists (when it has a base)
  AttrHandler handler;
  std::int16_t base;
  std::int16_t flat;
  std::int16_t percent;
  std::int16_t finalBonus;
  std::int16_t growth;
  std::uint8_t memberCount;  // composite ids: the attributes they stand for,
  std::uint8_t members[4];   // in application order
};

// Row n describes engine id n; row 0 is empty.
inline constexpr int kAttrDescCount = 62;
extern const AttrDesc AttrDescTable[kAttrDescCount];

#pragma pack(push, 1)

// One level of the level-growth record.
struct LevelGrowthRow {
  std::int16_t level;
  std::uint8_t reserved02[2];
  std::int32_t experienceToNext;
  std::int16_t growthPrimary[4];  // attributes 1 to 4
  std::int32_t growth5;
  std::int32_t growth6;
  std::int32_t growth7;
  std::int16_t growth8;
  std::int16_t growth9;
  std::uint8_t reserved20[2];
  std::int16_t growth55;
  std::int16_t growth11;
  std::int16_t growth12;
  std::int16_t growth14;
  std::int16_t growth13;
  std::int16_t growth10;
  std::uint8_t reserved2E[16];
};

// The level-growth record: a key byte (0), then the rows of levels 1 to 100.
struct LevelGrowthRecord {
  static constexpr int kLevelCount = 100;
  std::uint8_t key;
  LevelGrowthRow rows[kLevelCount];
};

#pragma pack(pop)

static_assert(
    sizeof(LevelGrowthRow) == 62 && offsetof(LevelGrowthRow, experienceToNext) == 0x04 &&
        offsetof(LevelGrowthRow, growthPrimary) == 0x08 &&
        offsetof(LevelGrowthRow, growth5) == 0x10 && offsetof(LevelGrowthRow, growth7) == 0x18 &&
        offsetof(LevelGrowthRow, growth8) == 0x1C && offsetof(LevelGrowthRow, growth55) == 0x22 &&
        offsetof(LevelGrowthRow, growth11) == 0x24 && offsetof(LevelGrowthRow, growth14) == 0x28 &&
        offsetof(LevelGrowthRow, growth13) == 0x2A && offsetof(LevelGrowthRow, growth10) == 0x2C,
    "LevelGrowthRow layout");
static_assert(sizeof(LevelGrowthRecord) == 6201 && offsetof(LevelGrowthRecord, rows) == 1,
              "LevelGrowthRecord layout");

// The final value of attribute id from the block's components and baseSum
// (base + growth); components of an id outside 1 to 61 read as 0.
std::int32_t CalcAttrFinal(int id, const AttrBlock* block, std::int32_t baseSum);

// Applies one modification to one attribute's components and records the
// attribute's change mark and bonus. 0, or -1 for a null argument, an id
// outside 1 to 61 or an unknown component (nothing changed, nothing marked).
int ApplyAttrMod(AttrBlock* block, const AttrMod* mod);

// The final value of attribute id (base + growth as its base sum, 0 for an
// attribute without a base), or -1 for an id outside 1 to 61 or a null block.
std::int32_t GetAttrValue(const AttrBlock* block, int id);

// Re-derives 5, 6, 16 and 17, 19 and 20 from the primary attributes, then 15.
void DeriveAllAttrs(AttrBlock* block);

// Clears the change marks and bonuses, applies the list's modifications in
// order and, when out is given, reports the changed attributes into it.
// 0, or -1 (nothing done) for a null list or block.
int ApplyAttrModList(const AttrModList* list, AttrBlock* block, AttrValueList* out);

// Reports every attribute the last list application marked that is listed and
// has a base, in ascending id order: {id, base + growth + recorded bonus}, the
// bonus taken at the attribute's width.
void CollectChangedAttrs(AttrValueList* out, const AttrBlock* block);

// Reports every listed attribute with a base at its final value, in ascending
// id order, then {103, the block's level}: 38 entries. 0, or -1 for a null
// argument.
int ListAllAttrs(AttrValueList* out, const AttrBlock* block);

// Keeps the loader for later look-ups and copies its level-growth record.
// 0, or -1 without a loader, table or record (the copy then stays empty).
int LoadAttrGrowthTable(IRecordLoader* recordLoader);

// The level-growth row of level 1 to 100, or null.
const LevelGrowthRow* FindLevelGrowthRow(int level);

// The class-table row for a 16-bit class key, or null.
const void* GetKind2Record(int key);

// Fills a block from a pet: growth of its level, aptitudes, the four bases,
// every derived attribute. The block is not cleared first. 0, or -1 with the
// block unchanged (no loader or data, no template row, no class row, no level
// row).
int BuildPetAttrs(const PetItemData* data, AttrBlock* block);

// Appends one modification per bonus entry of an equipment record's bonus
// data ({entry id, entry component, entry value x sign}). 0, or -1 for a null
// argument or when the list filled up (what was appended stays).
int AppendBonusMods(AttrModList* list, int sign, const EquipBonusData* bonus);

// Comparators for std::bsearch over rows that lead with a signed 8-bit or
// 16-bit key; `key` points at a value of that type.
int CompareByteKey(const void* key, const void* row);
int CompareShortKey(const void* key, const void* row);

// The row with the 16-bit key among count rows of rowSize bytes sorted by it,
// or null (also for a count of 0 or less).
const void* FindByShortKey(std::int16_t key, const void* rows, int count, std::size_t rowSize);
