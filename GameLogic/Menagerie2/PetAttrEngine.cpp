/*
 * Applies attribute modifications to a pet's AttrBlock and computes final attribute values from
 * it. A modification's id indexes AttrDescTable; except for the counters 51 and 52, the row's
 * handler goes through ApplyAttrMod to write a component, and for ids 1 to 4 and 14 it then
 * rewrites the base of the dependent attributes. ApplyAttrMod also records a mark and a bonus in
 * g_changes, which CollectChangedAttrs reads, so a change report must be taken before another list
 * run clears them. BuildPetAttrs uses the same path to fill a block from a pet record, and needs
 * LoadAttrGrowthTable to have succeeded first.
 */
#include "PetAttrEngine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "ModuleWide.h"
#include "RecordBytes.h"
#include "ResourceServices.h"

namespace {

// ---- Wrapping arithmetic ----------------------------------------------------
// The engine's sums and products wrap like the machine words they describe;
// going through unsigned types keeps that free of undefined behaviour.

constexpr std::int32_t WrapToInt32(std::int64_t value) {
  // Keeps the low 32 bits, so 2147483648 becomes -2147483648 instead of saturating.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

constexpr std::int32_t WrappingAdd32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrappingMul32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

constexpr std::int64_t WrappingMul64(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

// The low bits of value that fit the width, sign-extended.
constexpr std::int32_t TruncateToWidth(std::int32_t value, int widthCode) {
  // At 8 bits 200 becomes -56, and at 16 bits 40000 becomes -25536. Any other width code returns
  // the value whole, which is what the 32-bit attributes need.
  switch (widthCode) {
    case kAttrWidth8:
      return static_cast<std::int8_t>(static_cast<std::uint8_t>(value));
    case kAttrWidth16:
      return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    default:
      return value;
  }
}

// ---- Block fields -----------------------------------------------------------

constexpr std::int16_t kNoField = -1;

std::int32_t ReadComponent(const AttrBlock& block, std::int16_t offset, int widthCode) {
  // Composite and counter rows carry kNoField in their component fields, and most narrow rows have
  // no growth. Reading those as 0 lets the formulas run on any row without a special case.
  if (offset < 0) return 0;
  switch (widthCode) {
    case kAttrWidth8:
      return LoadField<std::int8_t>(&block, offset);
    case kAttrWidth16:
      return LoadField<std::int16_t>(&block, offset);
    case kAttrWidth32:
      return LoadField<std::int32_t>(&block, offset);
    default:
      return 0;
  }
}

void WriteComponent(AttrBlock& block, std::int16_t offset, int widthCode, std::int32_t value) {
  // A missing component is skipped silently, so the caller gets no sign that nothing was stored.
  if (offset < 0) return;
  switch (widthCode) {
    case kAttrWidth8:
      StoreField(&block, offset, static_cast<std::int8_t>(TruncateToWidth(value, widthCode)));
      break;
    case kAttrWidth16:
      StoreField(&block, offset, static_cast<std::int16_t>(TruncateToWidth(value, widthCode)));
      break;
    case kAttrWidth32:
      StoreField(&block, offset, value);
      break;
    default:
      break;
  }
}

// The sum is formed at 32 bits and cut to the width only when stored. A 16-bit component holding
// 32000 that gains 1000 therefore ends up as -32536.
void AddToComponent(AttrBlock& block, std::int16_t offset, int widthCode, std::int32_t value) {
  WriteComponent(block, offset, widthCode,
                 WrappingAdd32(ReadComponent(block, offset, widthCode), value));
}

// ---- The descriptor table ---------------------------------------------------

int PlainHandler(AttrBlock* block, int id, const AttrMod* mod);
int PrimaryHandler(AttrBlock* block, int id, const AttrMod* mod);
int LevelScaledHandler(AttrBlock* block, int id, const AttrMod* mod);
int CompositeHandler(AttrBlock* block, int id, const AttrMod* mod);
int CounterHandler(AttrBlock* block, int id, const AttrMod* mod);

// The order of AttrComponentGroup::narrow, and of AttrBlock::growthNarrow
// (its first nine ids).
constexpr int kNarrowOrder[41] = {8,  9,  56, 55, 10, 11, 12, 13, 14, 15, 17, 16, 20, 19,
                                  25, 26, 27, 28, 29, 30, 32, 33, 34, 35, 37, 38, 39, 40,
                                  42, 43, 44, 45, 47, 48, 49, 50, 57, 58, 59, 60, 61};
constexpr int kGrowthNarrowCount = 9;

// A linear search limited to the first slots entries. Id 17 is found at slot 10 when all 41 are
// searched, but gives -1 when only the nine growth slots are, which is how NarrowGrowth learns
// that 17 has no growth.
constexpr int NarrowSlot(int id, int slots) {
  for (int i = 0; i < slots; ++i) {
    if (kNarrowOrder[i] == id) return i;
  }
  return -1;
}

// The block is 480 bytes long, so its offsets fit in 16 bits and stay clear of the negative
// kNoField.
constexpr std::int16_t FieldAt(std::size_t offset) { return static_cast<std::int16_t>(offset); }

// Slots are 2 bytes wide and follow the 12 bytes of wide values. Id 17 has slot 10, so its field
// lies 12 + 20 = 32 bytes into the group.
constexpr std::int16_t GroupNarrow(std::size_t group, int slot) {
  return FieldAt(group + offsetof(AttrComponentGroup, narrow) + 2 * slot);
}

constexpr std::int16_t GroupWide(std::size_t group, int slot) {
  return FieldAt(group + offsetof(AttrComponentGroup, wide) + 4 * slot);
}

constexpr bool kListed = true;
constexpr bool kUnlisted = false;

// Row 0 exists so that the table can be indexed directly by id. Its null handler is why
// ApplyAttrModList tests the handler before calling it.
constexpr AttrDesc EmptyRow() {
  return {0,        kAttrWidth16, kUnlisted, nullptr, kNoField, kNoField,
          kNoField, kNoField,     kNoField,  0,       {}};
}

// The primary attributes live in their own arrays rather than in the component groups, so offsets
// are computed from k - 1. For k = 3 the base lies 4 bytes into primaryBase.
constexpr AttrDesc PrimaryRow(int k) {
  const int i = k - 1;
  return {static_cast<std::int16_t>(k),
          kAttrWidth16,
          kListed,
          &PrimaryHandler,
          FieldAt(offsetof(AttrBlock, primaryBase) + 2 * i),
          FieldAt(offsetof(AttrBlock, primaryFlat) + 2 * i),
          FieldAt(offsetof(AttrBlock, primaryPercent) + 2 * i),
          FieldAt(offsetof(AttrBlock, primaryFinalBonus) + 2 * i),
          FieldAt(offsetof(AttrBlock, growthPrimary) + 2 * i),
          0,
          {}};
}

// Attributes 5, 6 and 7: 32 bits wide, each with a growth value.
constexpr AttrDesc WideRow(int id) {
  const int slot = id - 5;
  return {static_cast<std::int16_t>(id),
          kAttrWidth32,
          kListed,
          &PlainHandler,
          GroupWide(offsetof(AttrBlock, base), slot),
          GroupWide(offsetof(AttrBlock, flat), slot),
          GroupWide(offsetof(AttrBlock, percent), slot),
          GroupWide(offsetof(AttrBlock, finalBonus), slot),
          FieldAt(offsetof(AttrBlock, growthWide) + 4 * slot),
          0,
          {}};
}

// Only the first nine ids of the narrow order have a growth value of their own. Reordering
// kNarrowOrder or growthNarrow alone would give attributes the growth of others, and
// CopyLevelGrowth writes the same slots by number.
constexpr std::int16_t NarrowGrowth(int id) {
  if (id == 57) return FieldAt(offsetof(AttrBlock, level));  // 57 grows with the level itself
  const int slot = NarrowSlot(id, kGrowthNarrowCount);
  return slot < 0 ? kNoField : FieldAt(offsetof(AttrBlock, growthNarrow) + 2 * slot);
}

// A 16-bit attribute with all four components, and growth where it has one.
constexpr AttrDesc NarrowRow(int id, bool listed, AttrHandler handler = &PlainHandler) {
  const int slot = NarrowSlot(id, 41);
  // An id missing from the narrow order gets a row id of -1, which the check
  // of the table below refuses.
  return {static_cast<std::int16_t>(slot < 0 ? -1 : id),
          kAttrWidth16,
          listed,
          handler,
          GroupNarrow(offsetof(AttrBlock, base), slot),
          GroupNarrow(offsetof(AttrBlock, flat), slot),
          GroupNarrow(offsetof(AttrBlock, percent), slot),
          GroupNarrow(offsetof(AttrBlock, finalBonus), slot),
          NarrowGrowth(id),
          0,
          {}};
}

// An id that stands for its members: a modification of it applies to each.
constexpr AttrDesc CompositeRow(int id, bool listed, int m0, int m1, int m2 = 0, int m3 = 0) {
  // Id 0 is not an attribute, so a zero m2 can mean that the composite has just two members. Three
  // members cannot be expressed: a nonzero m2 makes the count 4.
  const std::uint8_t count = m2 == 0 ? 2 : 4;
  return {static_cast<std::int16_t>(id),
          kAttrWidth16,
          listed,
          &CompositeHandler,
          kNoField,
          kNoField,
          kNoField,
          kNoField,
          kNoField,
          count,
          {static_cast<std::uint8_t>(m0), static_cast<std::uint8_t>(m1),
           static_cast<std::uint8_t>(m2), static_cast<std::uint8_t>(m3)}};
}

// The row has no component fields because CounterHandler writes the counter arrays directly.
// GetAttrValue therefore yields 0 for these ids.
constexpr AttrDesc CounterRow(int id) {
  return {static_cast<std::int16_t>(id),
          kAttrWidth16,
          kUnlisted,
          &CounterHandler,
          kNoField,
          kNoField,
          kNoField,
          kNoField,
          kNoField,
          0,
          {}};
}

}  // namespace

// The extern declaration in the header gives this array external linkage, while constexpr lets the
// static_asserts below check it at compile time. The handlers are declared ahead of it because
// rows store their addresses and some handlers read the table in turn. Ids 43 and 48 are unlisted,
// unlike the other members of their composites, so they can change without appearing in a report.
constexpr AttrDesc AttrDescTable[kAttrDescCount] = {
    EmptyRow(),
    PrimaryRow(1),
    PrimaryRow(2),
    PrimaryRow(3),
    PrimaryRow(4),
    WideRow(5),
    WideRow(6),
    WideRow(7),
    NarrowRow(8, kUnlisted),
    NarrowRow(9, kUnlisted),
    NarrowRow(10, kListed),
    NarrowRow(11, kListed),
    NarrowRow(12, kListed),
    NarrowRow(13, kListed),
    NarrowRow(14, kListed, &LevelScaledHandler),
    NarrowRow(15, kListed),
    NarrowRow(16, kListed),
    NarrowRow(17, kListed),
    CompositeRow(18, kUnlisted, 16, 17),
    NarrowRow(19, kListed),
    NarrowRow(20, kListed),
    CompositeRow(21, kUnlisted, 19, 20),
    CompositeRow(22, kListed, 16, 19),
    CompositeRow(23, kListed, 17, 20),
    CompositeRow(24, kUnlisted, 16, 19, 17, 20),
    NarrowRow(25, kListed),
    NarrowRow(26, kListed),
    NarrowRow(27, kListed),
    NarrowRow(28, kListed),
    NarrowRow(29, kListed),
    NarrowRow(30, kListed),
    CompositeRow(31, kUnlisted, 32, 33, 34, 35),
    NarrowRow(32, kListed),
    NarrowRow(33, kListed),
    NarrowRow(34, kListed),
    NarrowRow(35, kListed),
    CompositeRow(36, kUnlisted, 37, 38, 39, 40),
    NarrowRow(37, kListed),
    NarrowRow(38, kListed),
    NarrowRow(39, kListed),
    NarrowRow(40, kListed),
    CompositeRow(41, kUnlisted, 42, 43, 44, 45),
    NarrowRow(42, kListed),
    NarrowRow(43, kUnlisted),
    NarrowRow(44, kListed),
    NarrowRow(45, kListed),
    CompositeRow(46, kUnlisted, 47, 48, 49, 50),
    NarrowRow(47, kListed),
    NarrowRow(48, kUnlisted),
    NarrowRow(49, kListed),
    NarrowRow(50, kListed),
    CounterRow(51),
    CounterRow(52),
    CompositeRow(53, kUnlisted, 25, 26),
    CompositeRow(54, kUnlisted, 27, 28),
    NarrowRow(55, kUnlisted),
    NarrowRow(56, kUnlisted),
    NarrowRow(57, kUnlisted),
    NarrowRow(58, kUnlisted),
    NarrowRow(59, kUnlisted),
    NarrowRow(60, kUnlisted),
    NarrowRow(61, kUnlisted),
};

namespace {

// Look-ups use the id as the index without checking the row's own id, so a misplaced row would
// make one attribute write into the fields of another. The check also catches the -1 that
// NarrowRow produces for an unknown id.
constexpr bool RowsAreIndexedById() {
  for (int i = 0; i < kAttrDescCount; ++i) {
    if (AttrDescTable[i].id != i) return false;
  }
  return true;
}
static_assert(RowsAreIndexedById(), "row n of the descriptor table describes id n");

// Every component field lies inside the block, and no two attributes share one.
constexpr bool ComponentFieldsAreDistinct() {
  for (int i = 0; i < kAttrDescCount; ++i) {
    const AttrDesc& a = AttrDescTable[i];
    for (std::int16_t field : {a.base, a.flat, a.percent, a.finalBonus}) {
      if (field != kNoField && (field < 0 || field + 2 > static_cast<int>(sizeof(AttrBlock))))
        return false;
    }
    for (int j = i + 1; j < kAttrDescCount; ++j) {
      const AttrDesc& b = AttrDescTable[j];
      // Rows without components all hold kNoField, so they are left out of the comparison. Growth
      // is not compared either: it is read by the formulas but not written through a row.
      if (a.base != kNoField && (a.base == b.base || a.flat == b.flat || a.percent == b.percent ||
                                 a.finalBonus == b.finalBonus))
        return false;
    }
  }
  return true;
}
static_assert(ComponentFieldsAreDistinct(), "each attribute has its own component fields");

// ---- Module-wide state ------------------------------------------------------

// Scratch of one list application: which ids it changed, and each changed
// id's final value minus its base sum at its last change.
struct ChangeScratch {
  bool marked[kAttrDescCount];
  std::int32_t bonus[kAttrDescCount];
};
ChangeScratch g_changes;

// The level-growth data, with room for two records.
struct LevelGrowthTable {
  static constexpr int kRecordRoom = 2;
  // Stays 0 until a record has been copied in, then becomes 1.
  std::int32_t count;
  LevelGrowthRecord records[kRecordRoom];
};
LevelGrowthTable g_levelGrowth;

IRecordLoader* g_recordLoader = nullptr;

// Offset of the class key (signed 16-bit) in a row of the pet template table.
constexpr std::size_t kTemplateClassKeyOffset = 0x2C;

// Must run before the first modification of a list, or attributes changed by earlier work would be
// reported as changes of this one.
void ClearChanges() { g_changes = ChangeScratch{}; }

// Resets only the header. Old entries remain in memory beyond the new count.
void ClearValueListHeader(AttrValueList& out) {
  out.reserved0 = 0;
  out.reserved2 = 0;
  out.count = 0;
}

// base + growth, a 32-bit sum.
std::int32_t BaseSum(const AttrBlock& block, const AttrDesc& row) {
  // Both parts are read at the attribute's width but added at 32 bits, so two 16-bit parts of
  // 20000 each give 40000 rather than wrapping.
  return WrappingAdd32(ReadComponent(block, row.base, row.width),
                       ReadComponent(block, row.growth, row.width));
}

IResTable* RecordTable(const char* name) {
  return g_recordLoader != nullptr ? g_recordLoader->GetTable(name) : nullptr;
}

// ---- Handlers -----------------------------------------------------------------

int PlainHandler(AttrBlock* block, int, const AttrMod* mod) {
  return mod != nullptr ? ApplyAttrMod(block, mod) : 0;
}

// What each primary attribute k derives: target := final(k) x c_k x factor / 1000.
struct PrimaryDerivation {
  int target;
  std::int32_t factor;
};
// Indexed by k - 1. Targets 18 and 21 are composites, so attribute 3 sets the base of both 16 and
// 17, and attribute 4 that of both 19 and 20.
constexpr PrimaryDerivation kPrimaryDerivations[4] = {{5, 30}, {6, 20}, {18, 1}, {21, 1}};

// The modification goes in first, because the derivation reads the attribute's new final value.
// With a null modification only the derivation runs, and the block must then not be null.
int PrimaryHandler(AttrBlock* block, int id, const AttrMod* mod) {
  if (id < 1 || id > 4) return -1;
  if (mod != nullptr && ApplyAttrMod(block, mod) < 0) return -1;
  const PrimaryDerivation& derivation = kPrimaryDerivations[id - 1];
  // The product wraps at 32 bits before the division. With a final value of 200, an aptitude of
  // 1500 and factor 30 it is 9000000, which gives a derived base of 9000.
  const std::int32_t product = WrappingMul32(
      WrappingMul32(GetAttrValue(block, id), block->aptitude[id - 1]), derivation.factor);
  AttrMod derived{};
  derived.id = static_cast<std::uint16_t>(derivation.target);
  // A base is overwritten rather than added to, so deriving again after each change does not pile
  // up. Flat, percentage and final bonuses already on the dependent attribute survive.
  derived.component = kAttrComponentBase;
  derived.value = product / 1000;
  // Going through the table lets one call serve both plain targets and composites, whose handler
  // spreads the value over the members.
  const AttrHandler target = AttrDescTable[derivation.target].handler;
  return target(block, derivation.target, &derived) >= 0 ? 0 : -1;
}

// Attribute 15 follows attribute 14, scaled down as the level rises.
int LevelScaledHandler(AttrBlock* block, int, const AttrMod* mod) {
  if (mod != nullptr && ApplyAttrMod(block, mod) < 0) return -1;
  // The two formulas meet at level 10, where 25 / 30 equals 5 / 6. A value of 120 gives 100 up to
  // level 10, 60 at level 30 and 30 at level 80.
  const int level = block->level;
  const std::int32_t value = GetAttrValue(block, 14);
  // For a level above 10 the divisor is above 30, never 0.
  std::int32_t scaled =
      level <= 10 ? WrappingMul32(value, 5) / 6 : WrappingMul32(value, 25) / (level + 20);
  // Penalties can push attribute 14 below zero; the base it passes on to 15 stops at 0.
  if (scaled < 0) scaled = 0;
  AttrMod derived{};
  derived.id = 15;
  derived.component = kAttrComponentBase;
  derived.value = scaled;
  // Attribute 15 has a plain handler and no dependants, so applying directly is enough.
  return ApplyAttrMod(block, &derived);
}

// Applies the modification to each member in turn; the composite id itself
// is never marked.
int CompositeHandler(AttrBlock* block, int id, const AttrMod* mod) {
  if (mod == nullptr) return 0;
  const AttrDesc& row = AttrDescTable[id];
  // The caller's entry is const and may be one of a list, so the id is replaced in a copy.
  AttrMod memberMod = *mod;
  for (int i = 0; i < row.memberCount; ++i) {
    memberMod.id = row.members[i];
    // Calls ApplyAttrMod, not the member's handler. This suffices because the members in the table
    // are all plain attributes; a member with dependants would not have them re-derived. Members
    // handled before a failure keep their change.
    if (ApplyAttrMod(block, &memberMod) < 0) return -1;
  }
  return 0;
}

// Attributes 51 and 52 are pairs of counters: a flat-bonus modification adds
// to the first, any other to the second. No mark, no bonus.
int CounterHandler(AttrBlock* block, int id, const AttrMod* mod) {
  if (mod == nullptr) return 0;
  std::int16_t* counters = id == 51 ? block->counters51 : id == 52 ? block->counters52 : nullptr;
  if (counters == nullptr) return -1;
  // A reference, so the sum below is written straight into the block. It wraps at 16 bits: 32767
  // plus 1 becomes -32768.
  std::int16_t& counter = counters[mod->component == kAttrComponentFlat ? 0 : 1];
  counter =
      static_cast<std::int16_t>(TruncateToWidth(WrappingAdd32(counter, mod->value), kAttrWidth16));
  return 0;
}

// ---- Level-growth look-ups ----------------------------------------------------

const LevelGrowthRecord* FindGrowthRecord() {
  // A zeroed table passes this test too and yields a record whose rows all have level 0.
  // FindLevelGrowthRow matches none of them, so it still returns null before anything is loaded.
  if (g_levelGrowth.records[0].key == 0) return &g_levelGrowth.records[0];
  // A negative count would turn into a huge size in the search below, and a count above the room
  // would read past the array.
  if (g_levelGrowth.count < 0) return nullptr;
  const int count = std::min(g_levelGrowth.count, LevelGrowthTable::kRecordRoom);
  const std::int8_t key = 0;
  return static_cast<const LevelGrowthRecord*>(
      std::bsearch(&key, g_levelGrowth.records, count, sizeof(LevelGrowthRecord), &CompareByteKey));
}

// Copies field by field because the row stores the narrow growths in a different order from the
// block. The pet's own growth bonuses enter here, for attributes 5 and 6 only.
void CopyLevelGrowth(const LevelGrowthRow& row, const PetDataBlock& pet, AttrBlock& block) {
  block.level = row.level;
  for (int k = 0; k < 4; ++k) block.growthPrimary[k] = row.growthPrimary[k];
  // AttrBlock::growthNarrow: 8, 9, 56, 55, 10, 11, 12, 13, 14; 56 keeps its value.
  block.growthNarrow[0] = row.growth8;
  // The next index is 3 because slot 2 belongs to attribute 56, for which the row has no growth
  // field.
  block.growthNarrow[1] = row.growth9;
  block.growthNarrow[3] = row.growth55;
  block.growthNarrow[4] = row.growth10;
  block.growthNarrow[5] = row.growth11;
  block.growthNarrow[6] = row.growth12;
  block.growthNarrow[7] = row.growth13;
  block.growthNarrow[8] = row.growth14;
  block.growthWide[0] = WrappingAdd32(row.growth5, pet.growthBonus5);
  block.growthWide[1] = WrappingAdd32(row.growth6, pet.growthBonus6);
  block.growthWide[2] = row.growth7;
}

}  // namespace

// ---- Interface ------------------------------------------------------------------

std::int32_t CalcAttrFinal(int id, const AttrBlock* block, std::int32_t baseSum) {
  if (block == nullptr || !IsEngineAttr(id)) return baseSum;
  const AttrDesc& row = AttrDescTable[id];
  // Widening to 64 bits keeps the sum of two 32-bit values exact. For a base sum of 1000, flat
  // 200, percentage 10 and final bonus 5, the steps are 1200, then 1200 x 110 / 100 = 1320, then
  // 1325.
  const std::int64_t sum =
      static_cast<std::int64_t>(baseSum) + ReadComponent(*block, row.flat, row.width);
  // The percentage is an offset from 100, so 0 leaves the sum unchanged, -100 cancels it and
  // anything lower flips its sign. The final bonus is added afterwards and is not scaled.
  const std::int64_t percent =
      100 + static_cast<std::int64_t>(ReadComponent(*block, row.percent, row.width));
  const std::int64_t scaled = WrappingMul64(sum, percent) / 100;
  return WrapToInt32(scaled + ReadComponent(*block, row.finalBonus, row.width));
}

int ApplyAttrMod(AttrBlock* block, const AttrMod* mod) {
  if (block == nullptr || mod == nullptr) return -1;
  // Taken as signed, so 65535 becomes -1 and is refused like any other id out of range.
  const int id = static_cast<std::int16_t>(mod->id);
  if (!IsEngineAttr(id)) return -1;
  const AttrDesc& row = AttrDescTable[id];
  const std::optional<std::int32_t> value = AttrModValueAtWidth(*mod, row.width);
  // Leaves before any write, so a value that cannot be taken at this width neither changes nor
  // marks the attribute.
  if (!value) return -1;
  // A base replaces the old value while the other three components accumulate. Applying a negated
  // flat, percentage or final bonus thus undoes it, but a negated base does not restore the
  // earlier base.
  switch (mod->component) {
    case kAttrComponentBase:
      WriteComponent(*block, row.base, row.width, *value);
      break;
    case kAttrComponentFlat:
      AddToComponent(*block, row.flat, row.width, *value);
      break;
    case kAttrComponentPercent:
      AddToComponent(*block, row.percent, row.width, *value);
      break;
    case kAttrComponentFinal:
      AddToComponent(*block, row.finalBonus, row.width, *value);
      break;
    default:
      return -1;  // unknown component: nothing changed, so nothing marked
  }
  g_changes.marked[id] = true;
  // Computed after the write, so the recorded bonus matches the block as it now stands. A base sum
  // of 1000 with a final value of 1325 records 325; a later change to the same id overwrites it.
  const std::int32_t baseSum = BaseSum(*block, row);
  g_changes.bonus[id] =
      WrapToInt32(static_cast<std::int64_t>(CalcAttrFinal(id, block, baseSum)) - baseSum);
  return 0;
}

std::int32_t GetAttrValue(const AttrBlock* block, int id) {
  if (block == nullptr || !IsEngineAttr(id)) return -1;
  const AttrDesc& row = AttrDescTable[id];
  // Composite ids have no base and no components, so they come out as 0 rather than as a sum of
  // their members.
  return CalcAttrFinal(id, block, row.base >= 0 ? BaseSum(*block, row) : 0);
}

void DeriveAllAttrs(AttrBlock* block) {
  if (block == nullptr) return;
  // Passing no modification recomputes the dependants from the values already in the block. It
  // still marks them in g_changes, since the derived bases go through ApplyAttrMod.
  for (int k = 1; k <= 4; ++k) PrimaryHandler(block, k, nullptr);
  LevelScaledHandler(block, 14, nullptr);
}

int ApplyAttrModList(const AttrModList* list, AttrBlock* block, AttrValueList* out) {
  if (list == nullptr || block == nullptr) return -1;
  ClearChanges();
  const int count = AttrModCount(*list);
  // Order matters: a base set on attribute 5 is overwritten if a later entry changes attribute 1,
  // because that derives the base of 5 again.
  for (int i = 0; i < count; ++i) {
    const AttrMod& mod = list->entries[i];
    const int id = static_cast<std::int16_t>(mod.id);
    if (!IsEngineAttr(id)) continue;
    const AttrHandler handler = AttrDescTable[id].handler;
    if (handler != nullptr) handler(block, id, &mod);  // a failed entry does not stop the list
  }
  if (out != nullptr) CollectChangedAttrs(out, block);
  return 0;
}

// Uses the marks of the last run together with the base sums of the block passed in, so it must be
// the block that run changed. The marks are not cleared here.
void CollectChangedAttrs(AttrValueList* out, const AttrBlock* block) {
  if (out == nullptr || block == nullptr) return;
  ClearValueListHeader(*out);
  for (int id = 0; id < kAttrDescCount; ++id) {
    const AttrDesc& row = AttrDescTable[id];
    if (!g_changes.marked[id] || !row.listed || row.base < 0) continue;
    // Cutting the bonus to the width can make this report differ from ListAllAttrs. For a 16-bit
    // attribute with base sum 100 and bonus 40000 the bonus becomes -25536, so -25436 is reported
    // here and 40100 there.
    const std::int32_t bonus = TruncateToWidth(g_changes.bonus[id], row.width);
    AppendAttrValue(*out, static_cast<std::uint16_t>(id),
                    WrappingAdd32(BaseSum(*block, row), bonus));
  }
}

int ListAllAttrs(AttrValueList* out, const AttrBlock* block) {
  if (out == nullptr || block == nullptr) return -1;
  ClearValueListHeader(*out);
  for (int id = 0; id < kAttrDescCount; ++id) {
    const AttrDesc& row = AttrDescTable[id];
    if (!row.listed || row.base < 0) continue;
    AppendAttrValue(*out, static_cast<std::uint16_t>(id), GetAttrValue(block, id));
  }
  // The level is not a table row, so it is appended separately under its own id after the
  // attributes.
  AppendAttrValue(*out, kAttrLevel, block->level);
  return 0;
}

int LoadAttrGrowthTable(IRecordLoader* recordLoader) {
  // Only the pointer is kept, and it is kept even when loading fails below. The loader must
  // outlive all later look-ups, since BuildPetAttrs and GetKind2Record go back to it.
  g_recordLoader = recordLoader;
  // Emptied before loading, so a failed reload leaves no levels from the previous table behind.
  g_levelGrowth = LevelGrowthTable{};
  IResTable* table = RecordTable(TEXT(AttrTableLevelGrowth));
  const void* record = table != nullptr ? table->GetRow(0, 1) : nullptr;
  if (record == nullptr) return -1;
  // Reads 6201 bytes, so the row behind the pointer must be at least that long. Level look-ups
  // afterwards use this copy and not the loader's memory.
  std::memcpy(&g_levelGrowth.records[0], record, sizeof(LevelGrowthRecord));
  g_levelGrowth.count = 1;
  return 0;
}

const LevelGrowthRow* FindLevelGrowthRow(int level) {
  if (level < 1 || level > LevelGrowthRecord::kLevelCount) return nullptr;
  const LevelGrowthRecord* record = FindGrowthRecord();
  if (record == nullptr) return nullptr;
  // Level n normally sits at index n - 1, and the range check above keeps that index within the
  // 100 rows. If the row there carries another level, the binary search takes over, which requires
  // rows sorted by level. The returned pointer refers to the module's copy, which the next
  // LoadAttrGrowthTable call overwrites.
  const LevelGrowthRow& direct = record->rows[level - 1];
  if (direct.level == level) return &direct;
  return static_cast<const LevelGrowthRow*>(
      FindByShortKey(static_cast<std::int16_t>(level), record->rows, LevelGrowthRecord::kLevelCount,
                     sizeof(LevelGrowthRow)));
}

const void* GetKind2Record(int key) {
  IResTable* table = RecordTable(TEXT(AttrTableClasses));
  return table != nullptr ? table->GetRow(key, 2) : nullptr;
}

int BuildPetAttrs(const PetItemData* data, AttrBlock* block) {
  if (g_recordLoader == nullptr || data == nullptr || block == nullptr) return -1;
  IResTable* templates = RecordTable(TEXT(AttrTableTemplates));
  const void* petTemplate = templates != nullptr ? templates->GetRow(data->typeId, 4) : nullptr;
  if (petTemplate == nullptr) return -1;
  // The class row is only required to exist; nothing is read from it here.
  if (GetKind2Record(LoadField<std::int16_t>(petTemplate, kTemplateClassKeyOffset)) == nullptr)
    return -1;
  const PetDataBlock& pet = data->data;
  const LevelGrowthRow* row = FindLevelGrowthRow(pet.level);
  if (row == nullptr) return -1;

  // Every check that can fail comes before this first write, which is what leaves the block
  // untouched on -1. Growth, level and aptitudes must be in place before the bases are applied,
  // because the primary handlers derive from them at once.
  CopyLevelGrowth(*row, pet, *block);
  for (int k = 0; k < 4; ++k) block->aptitude[k] = pet.primary[k].aptitude;

  // Only the header and the four entries are used, so the rest stays unset.
  AttrModList bases;
  bases.reserved = 0;
  bases.count = 0;
  for (int k = 1; k <= 4; ++k) {
    AttrMod mod{};
    mod.id = static_cast<std::uint16_t>(k);
    mod.component = kAttrComponentBase;
    mod.value = pet.primary[k - 1].base;
    AppendAttrMod(bases, mod);
  }
  // Runs as an ordinary list, so it clears the change marks of any earlier one. Flat, percentage
  // and final bonuses already in the block remain and count towards the derived values.
  ApplyAttrModList(&bases, block, nullptr);
  // The list has already derived the dependants of attributes 1 to 4. Attribute 14 was not in it,
  // so this call is needed to bring 15 in line with the new level and growth.
  DeriveAllAttrs(block);
  return 0;
}

// A sign of 1 produces the modifications that add the equipment's bonuses and -1 those that take
// them off again: a flat 50 becomes -50. This cancels out only for components that accumulate, not
// for a base.
int AppendBonusMods(AttrModList* list, int sign, const EquipBonusData* bonus) {
  if (list == nullptr || bonus == nullptr) return -1;
  for (const BonusEntry& entry : CollectBonusEntries(*bonus)) {
    AttrMod mod{};
    // Ids are passed on without a range check; ApplyAttrModList skips those it does not know.
    mod.id = static_cast<std::uint16_t>(static_cast<std::int16_t>(entry.attrId));
    mod.component = entry.component;
    mod.value = WrapToInt32(static_cast<std::int64_t>(entry.value) * sign);
    if (!AppendAttrMod(*list, mod)) return -1;
  }
  return 0;
}

// The key bytes compare as signed, so 0xFF counts as -1 and sorts before 0.
int CompareByteKey(const void* key, const void* row) {
  const std::int8_t a = LoadField<std::int8_t>(key, 0);
  const std::int8_t b = LoadField<std::int8_t>(row, 0);
  return a < b ? -1 : a > b ? 1 : 0;
}

// Keys are read with LoadField instead of through a cast pointer, because rows may start at odd
// addresses: those of LevelGrowthRecord begin at byte 1.
int CompareShortKey(const void* key, const void* row) {
  const std::int16_t a = LoadField<std::int16_t>(key, 0);
  const std::int16_t b = LoadField<std::int16_t>(row, 0);
  return a < b ? -1 : a > b ? 1 : 0;
}

const void* FindByShortKey(std::int16_t key, const void* rows, int count, std::size_t rowSize) {
  // Also keeps a negative count from becoming a huge unsigned one. With duplicate keys,
  // std::bsearch may return any of the matching rows.
  if (rows == nullptr || count <= 0) return nullptr;
  return std::bsearch(&key, rows, static_cast<std::size_t>(count), rowSize, &CompareShortKey);
}
