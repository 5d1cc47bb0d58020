// The pet modules' view of the host's pet resource tables: how a table is
// opened (resource tables by number, SharedTables.h; record tables by name),
// the layout of every row that a pet module reads, and one reader per kind of
// look-up with its fallback.
//
// Rules:
//  - Tables and rows belong to the host (ResourceServices.h); the readers
//    hand out pointers into the rows and keep nothing.
//  - Every row below is a packed, little-endian overlay of the table's row
//    format; a host table serves rows at least as long as the struct. Rows may
//    be longer; bytes not named are reserved.
//  - A missing table, a missing row, and (where the reader checks it) a row
//    whose leading key differs from the key asked for all read as "no row":
//    null, or the fallback value that the reader names.
//  - Texts in rows are fixed fields; they are read within their field, also
//    when the field holds no NUL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "PetAttrEngine.h"  // LevelGrowthRow, LevelGrowthRecord
#include "RecordBytes.h"
#include "ResourceServices.h"
#include "SharedTables.h"

// Room of the title texts of tables 46 to 48.
inline constexpr std::size_t kPetTitleRoom = 32;

#pragma pack(push, 1)

// Table 45 ("kx3_petdesc.bin"): one pet kind, keyed by the pet item's type ID
// (width 4).
struct PetKindRow {
  std::int32_t itemTypeId;  // 0x000: the key
  char name[14];            // 0x004: shown in the pet's script table
  std::int32_t templateId;  // 0x012: actor template of the kind
  std::uint8_t reserved016[0x234 - 0x016];
  std::int16_t classId;            // 0x234: key into table 41
  std::int16_t requiredHeroLevel;  // 0x236
  std::uint8_t reserved238[2];
  std::int16_t speciesStrength;   // 0x23a: attribute 3
  std::int16_t speciesWisdom;     // 0x23c: attribute 4
  std::int16_t speciesLifeForce;  // 0x23e: attribute 1
  std::int16_t speciesSpirit;     // 0x240: attribute 2
  std::uint8_t reserved242[8];
  std::int32_t bandSkillBelow40;  // 0x24a: band skill below pet level 40
  std::int32_t bandSkill40To69;   // 0x24e
  std::int32_t bandSkillFrom70;   // 0x252
  std::int32_t basicAttackSkill;  // 0x256
};

// Table 41 ("kx3_pet_class.bin"): one pet class, keyed by class ID (width 2).
struct PetClassRow {
  std::int16_t classId;  // 0x0: the key
  std::int32_t growth;   // 0x2: growth factor of the class
};

// Table 42 ("kx3_pet_star.bin"): searched row by row.
struct PetStarRow {
  std::int16_t key;    // 0x0
  std::int32_t value;  // 0x2: the aptitude scale is the maximum over all rows
};

// Tables 46 ("kx3_pet_skill_title.bin", key: the number of upgraded skill
// cells) and 48 ("kx3_pet_strengthen_times_title.bin", key: the strengthen
// count), width 4.
struct PetCountTitleRow {
  std::int32_t count;         // 0x0: the key
  char title[kPetTitleRoom];  // 0x4
};

// Table 47 ("kx3_pet_gift_title.bin"): searched row by row for the range that
// holds the sum of a pet's four aptitudes.
struct PetGiftTitleRow {
  std::int32_t minimum;       // 0x0: inclusive
  std::int32_t maximum;       // 0x4: exclusive
  char title[kPetTitleRoom];  // 0x8
};

// Table 49 ("kx3_pet_strengthen_times.bin"): keyed by a strengthen count 0 to
// 9, width 4.
struct PetStrengthenRow {
  std::int32_t count;        // 0x0: the key
  std::int32_t value;        // 0x4
  std::int32_t secondValue;  // 0x8
};

// Table 50 ("kx3_pet_fruit_times.bin"): keyed by the fruit-use count, width 4.
struct PetFruitRow {
  std::int32_t count;  // 0x0: the key
  std::int32_t value;  // 0x4
};

// Table 3 and the record loader's skill-record table: one skill, keyed by
// skill ID (width 4); also the data object of a skill cell's item.
struct SkillRecord {
  std::int32_t skillId;   // 0x000: the key
  char name[40];          // 0x004
  std::int8_t skillType;  // 0x02c: 0 to 2
  std::uint8_t reserved02d[0x138 - 0x02d];
  std::int16_t barSkill;  // 0x138: non-zero for a skill of the pet skill bar
  std::uint8_t reserved13a[4];
  std::int16_t castRange;  // 0x13e
  std::uint8_t reserved140[5];
  std::int16_t targetMark;  // 0x145: below 1 (with a range) needs a target
  std::uint8_t reserved147[0x15c - 0x147];
  std::uint8_t castMode;    // 0x15c: 3 = the pet casts it by itself
  std::uint8_t effectKind;  // 0x15d
  std::uint8_t reserved15e[2];
  std::int16_t effectValue;  // 0x160
  std::uint8_t reserved162[0x17a - 0x162];
  std::uint8_t supportMark;  // 0x17a: 1 = a support skill
};

// The item-use logic's strengthen table (a record table): keyed by a 16-bit
// stage number, width 2.
struct PetStrengthenStageRow {
  std::int16_t stage;  // 0x00: the key
  std::uint8_t reserved02[2];
  std::int32_t value;        // 0x04
  std::int32_t secondValue;  // 0x08
  std::uint8_t reserved0c[4];
  std::int32_t cost;  // 0x10
};

// The item-use logic's aptitude-draw table (a record table): searched row by
// row.
struct PetAptitudeDrawRow {
  std::uint8_t reserved00[2];
  std::int32_t maximum;  // 0x02: inclusive
  std::int32_t minimum;  // 0x06: exclusive
  std::int32_t factor;   // 0x0a: in units of 1/100,000,000
};

#pragma pack(pop)

static_assert(sizeof(PetKindRow) == 0x25a && offsetof(PetKindRow, name) == 0x004 &&
                  offsetof(PetKindRow, templateId) == 0x012 &&
                  offsetof(PetKindRow, classId) == 0x234 &&
                  offsetof(PetKindRow, requiredHeroLevel) == 0x236 &&
                  offsetof(PetKindRow, speciesStrength) == 0x23a &&
                  offsetof(PetKindRow, speciesWisdom) == 0x23c &&
                  offsetof(PetKindRow, speciesLifeForce) == 0x23e &&
                  offsetof(PetKindRow, speciesSpirit) == 0x240 &&
                  offsetof(PetKindRow, bandSkillBelow40) == 0x24a &&
                  offsetof(PetKindRow, bandSkill40To69) == 0x24e &&
                  offsetof(PetKindRow, bandSkillFrom70) == 0x252 &&
                  offsetof(PetKindRow, basicAttackSkill) == 0x256,
              "PetKindRow layout");
static_assert(sizeof(PetClassRow) == 6 && offsetof(PetClassRow, growth) == 2, "PetClassRow");
static_assert(sizeof(PetStarRow) == 6 && offsetof(PetStarRow, value) == 2, "PetStarRow");
static_assert(sizeof(PetCountTitleRow) == 4 + kPetTitleRoom &&
                  offsetof(PetCountTitleRow, title) == 4,
              "PetCountTitleRow layout");
static_assert(sizeof(PetGiftTitleRow) == 8 + kPetTitleRoom &&
                  offsetof(PetGiftTitleRow, maximum) == 4 && offsetof(PetGiftTitleRow, title) == 8,
              "PetGiftTitleRow layout");
static_assert(sizeof(PetStrengthenRow) == 12 && offsetof(PetStrengthenRow, value) == 4 &&
                  offsetof(PetStrengthenRow, secondValue) == 8,
              "PetStrengthenRow layout");
static_assert(sizeof(PetFruitRow) == 8 && offsetof(PetFruitRow, value) == 4, "PetFruitRow");
static_assert(
    sizeof(SkillRecord) == 0x17b && offsetof(SkillRecord, name) == 0x004 &&
        offsetof(SkillRecord, skillType) == 0x02c && offsetof(SkillRecord, barSkill) == 0x138 &&
        offsetof(SkillRecord, castRange) == 0x13e && offsetof(SkillRecord, targetMark) == 0x145 &&
        offsetof(SkillRecord, castMode) == 0x15c && offsetof(SkillRecord, effectKind) == 0x15d &&
        offsetof(SkillRecord, effectValue) == 0x160 && offsetof(SkillRecord, supportMark) == 0x17a,
    "SkillRecord layout");
static_assert(sizeof(PetStrengthenStageRow) == 0x14 &&
                  offsetof(PetStrengthenStageRow, value) == 0x04 &&
                  offsetof(PetStrengthenStageRow, secondValue) == 0x08 &&
                  offsetof(PetStrengthenStageRow, cost) == 0x10,
              "PetStrengthenStageRow layout");
static_assert(sizeof(PetAptitudeDrawRow) == 0x0e && offsetof(PetAptitudeDrawRow, maximum) == 0x02 &&
                  offsetof(PetAptitudeDrawRow, minimum) == 0x06 &&
                  offsetof(PetAptitudeDrawRow, factor) == 0x0a,
              "PetAptitudeDrawRow layout");

// ---------------------------------------------------------------------------
// Opening tables.

// Resource table `number` (ResourceTableNumber), or null without a resource
// service or table.
IResTable* OpenPetResourceTable(IResourceMgr* resources, int number);
// The record loader's skill-record table (the name of pet resource file 15),
// or null.
IResTable* OpenSkillRecordTable(IRecordLoader* loader);

// ---------------------------------------------------------------------------
// Rows. Each reader takes the table it reads; null tables give null rows.

const PetKindRow* FindPetKindRow(IResTable* kinds, int itemTypeId);
const PetClassRow* FindPetClassRow(IResTable* classes, int classId);
// The class row of a kind row's class ID; null for a null kind row.
const PetClassRow* FindClassRowOfKind(IResTable* classes, const PetKindRow* kind);

// The aptitude scale: the largest value of table 42 that is at least 1,200,
// taken as a 16-bit signed value; 1,200 when no row reaches it (also for a
// null table).
std::int16_t PetAptitudeScale(IResTable* stars);

// The row of level 1 to 100 in the level-growth record (table 44, one record,
// key 0); null for any other level or without table or record.
const LevelGrowthRow* FindPetLevelRow(IResTable* levelGrowth, int level);

// Table 46 by the number of upgraded skill cells, 48 by strengthen count.
const PetCountTitleRow* FindSkillTitleRow(IResTable* skillTitles, int upgradedCells);
const PetCountTitleRow* FindStrengthenTitleRow(IResTable* strengthenTitles, int strengthenCount);
// Table 47: the first row, in row order, with minimum <= sum < maximum.
const PetGiftTitleRow* FindGiftTitleRow(IResTable* giftTitles, int aptitudeSum);

// Tables 49 and 50; a row whose key is not the count asked for is no row.
const PetStrengthenRow* FindStrengthenRow(IResTable* strengthen, int strengthenCount);
const PetFruitRow* FindFruitRow(IResTable* fruit, int fruitUses);

const SkillRecord* FindSkillRecord(IResTable* skills, int skillId);

// The item-use strengthen table around stage n: the value of stage n, and the
// value, second value and cost of stage n + 1. A missing table or row gives
// 0 for the values and -1 (no cost known) for the cost.
struct StrengthenStageValues {
  std::int32_t valueNow = 0;
  std::int32_t valueNext = 0;
  std::int32_t secondValueNext = 0;
  std::int32_t costNext = -1;
};
const PetStrengthenStageRow* FindStrengthenStageRow(IResTable* stages, int stage);
StrengthenStageValues ReadStrengthenStages(IResTable* stages, int stage);

// The item-use aptitude-draw table: the first row, in row order, with
// minimum < x <= maximum.
const PetAptitudeDrawRow* FindAptitudeDrawRow(IResTable* draws, int x);

// ---------------------------------------------------------------------------
// Row texts and marks (null rows: empty texts, false marks).

std::string_view PetKindName(const PetKindRow* kind);
std::string_view SkillRecordName(const SkillRecord* skill);
std::string_view TitleText(const PetCountTitleRow* row);
std::string_view TitleText(const PetGiftTitleRow* row);

// A skill of the pet skill bar.
bool IsBarSkillRecord(const SkillRecord* skill);
// A skill that the pet casts by itself.
bool IsAutoCastSkillRecord(const SkillRecord* skill);
// An offensive skill: effect kind 1 or 2 with a positive effect value, or 9.
bool IsOffensiveSkillRecord(const SkillRecord* skill);
bool IsSupportSkillRecord(const SkillRecord* skill);
// A skill with a cast range that must be aimed at a target.
bool SkillRecordNeedsTarget(const SkillRecord* skill);
