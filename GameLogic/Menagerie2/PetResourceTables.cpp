/*
 * Looks up rows in the host's pet tables and turns what it finds into typed row pointers, plain
 * values, text views or yes/no answers. Keyed look-ups go through RowByKey and range look-ups
 * through FirstRowWhere; both turn a null table into a null row, so the callers need no table
 * check of their own. The row texts and skill tests accept such a null row, so a look-up's result
 * can be passed straight to them. Nothing is cached: each call asks the table again.
 */
#include "PetResourceTables.h"

#include "ModuleWide.h"

namespace {

// Passed to GetRow beside the key; each must match the width of the key column in the table being
// read.
constexpr int kKeyWidthOneRecord = 1;
constexpr int kKeyWidthShort = 2;
constexpr int kKeyWidthInt = 4;
constexpr std::int16_t kMinimumAptitudeScale = 1200;

// The cast is unchecked, so the caller must pair TRow and the key width with the table it passes.
template <class TRow>
const TRow* RowByKey(IResTable* table, int key, int keyWidth) {
  if (table == nullptr) return nullptr;
  return static_cast<const TRow*>(table->GetRow(key, keyWidth));
}

// The first row, in row order, that the predicate accepts; null rows are
// skipped.
template <class TRow, class TPredicate>
const TRow* FirstRowWhere(IResTable* table, TPredicate accepts) {
  if (table == nullptr) return nullptr;
  const int count = table->GetRowCount();
  for (int index = 0; index < count; ++index) {
    const auto* row = static_cast<const TRow*>(table->GetRowAt(index));
    if (row != nullptr && accepts(*row)) return row;
  }
  return nullptr;
}

}  // namespace

IResTable* OpenPetResourceTable(IResourceMgr* resources, int number) {
  return resources != nullptr ? resources->GetTable(number) : nullptr;
}

IResTable* OpenSkillRecordTable(IRecordLoader* loader) {
  return loader != nullptr ? loader->GetTable(TEXT(PetFileSkillRecords)) : nullptr;
}

const PetKindRow* FindPetKindRow(IResTable* kinds, int itemTypeId) {
  return RowByKey<PetKindRow>(kinds, itemTypeId, kKeyWidthInt);
}

const PetClassRow* FindPetClassRow(IResTable* classes, int classId) {
  return RowByKey<PetClassRow>(classes, classId, kKeyWidthShort);
}

const PetClassRow* FindClassRowOfKind(IResTable* classes, const PetKindRow* kind) {
  return kind != nullptr ? FindPetClassRow(classes, kind->classId) : nullptr;
}

std::int16_t PetAptitudeScale(IResTable* stars) {
  // Starting at the minimum makes it the floor: rows of 900, 1500 and 1300 give 1500, and 900
  // alone gives 1200. The comparison runs in 32 bits and only the result is narrowed.
  std::int32_t scale = kMinimumAptitudeScale;
  if (stars != nullptr) {
    const int count = stars->GetRowCount();
    for (int index = 0; index < count; ++index) {
      const auto* row = static_cast<const PetStarRow*>(stars->GetRowAt(index));
      if (row != nullptr && row->value >= scale) scale = row->value;
    }
  }
  return static_cast<std::int16_t>(scale);  // the scale is a 16-bit value
}

const LevelGrowthRow* FindPetLevelRow(IResTable* levelGrowth, int level) {
  // Must precede the indexing below, where level 1 reads rows[0].
  if (level < 1 || level > LevelGrowthRecord::kLevelCount) return nullptr;
  const auto* record = RowByKey<LevelGrowthRecord>(levelGrowth, 0, kKeyWidthOneRecord);
  return record != nullptr ? &record->rows[level - 1] : nullptr;
}

const PetCountTitleRow* FindSkillTitleRow(IResTable* skillTitles, int upgradedCells) {
  return RowByKey<PetCountTitleRow>(skillTitles, upgradedCells, kKeyWidthInt);
}

const PetCountTitleRow* FindStrengthenTitleRow(IResTable* strengthenTitles, int strengthenCount) {
  return RowByKey<PetCountTitleRow>(strengthenTitles, strengthenCount, kKeyWidthInt);
}

const PetGiftTitleRow* FindGiftTitleRow(IResTable* giftTitles, int aptitudeSum) {
  return FirstRowWhere<PetGiftTitleRow>(giftTitles, [aptitudeSum](const PetGiftTitleRow& row) {
    // The upper bound is exclusive so that adjoining ranges do not overlap: with 0 to 100 and 100
    // to 200, a sum of 100 takes the second row.
    return row.minimum <= aptitudeSum && aptitudeSum < row.maximum;
  });
}

const PetStrengthenRow* FindStrengthenRow(IResTable* strengthen, int strengthenCount) {
  const auto* row = RowByKey<PetStrengthenRow>(strengthen, strengthenCount, kKeyWidthInt);
  // The row's own key is compared again, so a row served for a different count is not used.
  return row != nullptr && row->count == strengthenCount ? row : nullptr;
}

const PetFruitRow* FindFruitRow(IResTable* fruit, int fruitUses) {
  const auto* row = RowByKey<PetFruitRow>(fruit, fruitUses, kKeyWidthInt);
  return row != nullptr && row->count == fruitUses ? row : nullptr;
}

const SkillRecord* FindSkillRecord(IResTable* skills, int skillId) {
  return RowByKey<SkillRecord>(skills, skillId, kKeyWidthInt);
}

const PetStrengthenStageRow* FindStrengthenStageRow(IResTable* stages, int stage) {
  return RowByKey<PetStrengthenStageRow>(stages, stage, kKeyWidthShort);
}

// The two stages are looked up independently. At the last stage valueNow is filled while the
// next-stage fields keep their defaults, so a cost of -1 stays distinct from a real cost of 0.
StrengthenStageValues ReadStrengthenStages(IResTable* stages, int stage) {
  StrengthenStageValues values;
  if (const PetStrengthenStageRow* now = FindStrengthenStageRow(stages, stage))
    values.valueNow = now->value;
  if (const PetStrengthenStageRow* next = FindStrengthenStageRow(stages, stage + 1)) {
    values.valueNext = next->value;
    values.secondValueNext = next->secondValue;
    values.costNext = next->cost;
  }
  return values;
}

const PetAptitudeDrawRow* FindAptitudeDrawRow(IResTable* draws, int x) {
  // Bounds are the reverse of the gift titles': with 0 to 10 and 10 to 20, x = 10 takes the first
  // row and x = 0 none.
  return FirstRowWhere<PetAptitudeDrawRow>(
      draws, [x](const PetAptitudeDrawRow& row) { return row.minimum < x && x <= row.maximum; });
}

// The view points into the host's row, so it must not outlive that row.
std::string_view PetKindName(const PetKindRow* kind) {
  return kind != nullptr ? FieldText(kind->name) : std::string_view();
}

std::string_view SkillRecordName(const SkillRecord* skill) {
  return skill != nullptr ? FieldText(skill->name) : std::string_view();
}

std::string_view TitleText(const PetCountTitleRow* row) {
  return row != nullptr ? FieldText(row->title) : std::string_view();
}

std::string_view TitleText(const PetGiftTitleRow* row) {
  return row != nullptr ? FieldText(row->title) : std::string_view();
}

bool IsBarSkillRecord(const SkillRecord* skill) { return skill != nullptr && skill->barSkill != 0; }

bool IsAutoCastSkillRecord(const SkillRecord* skill) {
  return skill != nullptr && skill->castMode == 3;
}

bool IsOffensiveSkillRecord(const SkillRecord* skill) {
  if (skill == nullptr) return false;
  const bool damaging =
      (skill->effectKind == 1 || skill->effectKind == 2) && skill->effectValue > 0;
  // Kind 9 counts whatever its effect value; kind 1 with value 0 does not.
  return damaging || skill->effectKind == 9;
}

bool IsSupportSkillRecord(const SkillRecord* skill) {
  return skill != nullptr && skill->supportMark == 1;
}

bool SkillRecordNeedsTarget(const SkillRecord* skill) {
  return skill != nullptr && skill->castRange > 0 && skill->targetMark < 1;
}
