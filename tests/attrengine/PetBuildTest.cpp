// The level-growth copy, the record-table look-ups and the build of a block
// from a pet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "AttrTestSupport.h"

namespace {

using attrtest::EntriesOf;
using attrtest::FakeRecordLoader;
using attrtest::IdValues;
using attrtest::kBase;
using attrtest::kFlat;
using attrtest::ListOf;
using attrtest::Mod;

// Every test leaves the engine without a loader, so that no test sees a loader
// of another.
class EngineTablesTest : public ::testing::Test {
 protected:
  // GoogleTest runs TearDown before it destroys the fixture's members, so the engine lets go of
  // m_loader while the loader still exists.
  void TearDown() override { LoadAttrGrowthTable(nullptr); }

  // A new fixture object is made for each test, so tables dropped or rows added here do not carry
  // over to the next test.
  std::unique_ptr<FakeRecordLoader> m_loader = attrtest::MakeFixtureLoader();
};

// ---- The level-growth copy ------------------------------------------------------

using LevelGrowthTest = EngineTablesTest;

TEST_F(LevelGrowthTest, FindsRowsOfLevels1To100) {
  ASSERT_EQ(LoadAttrGrowthTable(m_loader.get()), 0);
  for (int level : {1, 12, 100}) {
    const LevelGrowthRow* row = FindLevelGrowthRow(level);
    ASSERT_NE(row, nullptr) << level;
    EXPECT_EQ(attrtest::Unpacked(row->level), level);
    EXPECT_EQ(attrtest::Unpacked(row->experienceToNext), 1000 * level);
  }
  // 0 and 101 lie just outside the range. They must give null rather than a neighbouring row, as
  // must values far outside it.
  for (int level : {0, 101, -5, 32767}) EXPECT_EQ(FindLevelGrowthRow(level), nullptr) << level;
}

TEST_F(LevelGrowthTest, SearchesWhenARowIsOutOfPlace) {
  // Levels 1 to 50, then 52 to 101: from level 52 on, row level - 1 holds
  // the next level.
  LevelGrowthRecord record{};
  for (int i = 0; i < LevelGrowthRecord::kLevelCount; ++i) {
    // Index 49 gets level 50, index 50 gets level 52 and index 99 gets level 101, so the rows stay
    // sorted but have a gap.
    const int level = i < 50 ? i + 1 : i + 2;
    record.rows[i].level = static_cast<std::int16_t>(level);
    record.rows[i].experienceToNext = 1000 * level;
  }
  FakeRecordLoader loader;
  loader.Table(attrtest::kLevelGrowthTableName).AddRow(attrtest::BytesOf(record));
  ASSERT_EQ(LoadAttrGrowthTable(&loader), 0);

  // Level 50 still sits at index 49. Level 52 is at index 50, 60 at 58 and 100 at 98, each one
  // place before index level - 1, so a look-up by position alone would return the wrong row.
  for (int level : {50, 52, 60, 100}) {
    const LevelGrowthRow* row = FindLevelGrowthRow(level);
    ASSERT_NE(row, nullptr) << level;
    EXPECT_EQ(attrtest::Unpacked(row->level), level);
    EXPECT_EQ(attrtest::Unpacked(row->experienceToNext), 1000 * level);
  }
  // No row holds 51. Index 50, where it would normally be, holds 52, so the level found there has
  // to be compared with the one asked for.
  EXPECT_EQ(FindLevelGrowthRow(51), nullptr);
  // The loader is local and is destroyed before TearDown runs, so the engine must drop it here.
  LoadAttrGrowthTable(nullptr);
}

// Each way to fail answers -1 and leaves no rows to find, whether the loader, the table or the
// record inside it is absent.
TEST_F(LevelGrowthTest, LoadFailsWithoutLoaderTableOrRecord) {
  EXPECT_EQ(LoadAttrGrowthTable(nullptr), -1);
  EXPECT_EQ(FindLevelGrowthRow(1), nullptr);

  FakeRecordLoader empty;
  EXPECT_EQ(LoadAttrGrowthTable(&empty), -1);
  EXPECT_EQ(FindLevelGrowthRow(1), nullptr);

  FakeRecordLoader noRecord;
  noRecord.Table(attrtest::kLevelGrowthTableName);  // the table, without its record
  EXPECT_EQ(LoadAttrGrowthTable(&noRecord), -1);
  EXPECT_EQ(FindLevelGrowthRow(1), nullptr);
}

// A load that fails must not leave the rows of the last good load in place, or look-ups would go
// on answering from a table that is gone.
TEST_F(LevelGrowthTest, FailedReloadDropsTheEarlierCopy) {
  ASSERT_EQ(LoadAttrGrowthTable(m_loader.get()), 0);
  ASSERT_NE(FindLevelGrowthRow(1), nullptr);
  m_loader->Drop(attrtest::kLevelGrowthTableName);
  EXPECT_EQ(LoadAttrGrowthTable(m_loader.get()), -1);
  EXPECT_EQ(FindLevelGrowthRow(1), nullptr);
}

// GetKind2Record takes no loader of its own. It answers from the one last given to
// LoadAttrGrowthTable, so it finds nothing before that call.
TEST_F(LevelGrowthTest, ClassRowsThroughTheLoader) {
  EXPECT_EQ(GetKind2Record(attrtest::kPetClassKey), nullptr);  // no loader yet
  LoadAttrGrowthTable(m_loader.get());
  const void* row = GetKind2Record(attrtest::kPetClassKey);
  ASSERT_NE(row, nullptr);
  // The key is the 16-bit value at the start of the row, so reading offset 0 proves that the right
  // row came back.
  EXPECT_EQ(LoadField<std::int16_t>(row, 0), attrtest::kPetClassKey);
  EXPECT_EQ(GetKind2Record(attrtest::kPetClassKey + 1), nullptr);
}

// ---- Building a block -----------------------------------------------------------

using BuildTest = EngineTablesTest;

TEST_F(BuildTest, BuildsTheFixturePet) {
  ASSERT_EQ(LoadAttrGrowthTable(m_loader.get()), 0);
  const PetItemData pet = attrtest::MakeFixturePet();
  AttrBlock block{};
  ASSERT_EQ(BuildPetAttrs(&pet, &block), 0);

  // Primary k: base + level-12 growth. 5 = 100 x 1200 x 30 / 1000 = 3600 plus
  // growth 500 + 50; 6 = 170 x 1500 x 20 / 1000 = 5100 plus growth 300 - 100;
  // 16, 17 = 100 x 2000 / 1000; 19, 20 = 500 x 999 / 1000 = 499.5 -> 499;
  // 15 = 140 x 25 / (12 + 20) = 109.4 -> 109.
  IdValues expected = {{1, 100},  {2, 170},  {3, 100},  {4, 500},  {5, 4150}, {6, 5300},
                       {7, 77},   {10, 100}, {11, 11},  {12, 12},  {13, 13},  {14, 140},
                       {15, 109}, {16, 200}, {17, 200}, {19, 499}, {20, 499}};
  // These attributes are listed although their value is 0. They follow 20 and precede 103, which
  // keeps the expected pairs in ascending id order.
  for (int id : {25, 26, 27, 28, 29, 30, 32, 33, 34, 35, 37, 38, 39, 40, 42, 44, 45, 47, 49, 50})
    expected.emplace_back(id, 0);
  expected.emplace_back(103, 12);
  AttrValueList all{};
  ASSERT_EQ(ListAllAttrs(&all, &block), 0);
  EXPECT_EQ(EntriesOf(all), expected);

  // Unlisted attributes with growth, and 57, which grows with the level.
  EXPECT_EQ(GetAttrValue(&block, 8), 8);
  EXPECT_EQ(GetAttrValue(&block, 9), 9);
  EXPECT_EQ(GetAttrValue(&block, 55), 55);
  EXPECT_EQ(GetAttrValue(&block, 56), 0);
  EXPECT_EQ(GetAttrValue(&block, 57), 12);
  // The block started zeroed, so 999 here shows that the build fills the aptitude array as well as
  // the attribute values.
  EXPECT_EQ(block.aptitude[3], 999);
}

// A build replaces what it computes itself but keeps modifiers and growth that it has no source
// for. Attribute 56 therefore ends at 77 + 3 = 80.
TEST_F(BuildTest, KeepsWhatTheBlockAlreadyHeld) {
  ASSERT_EQ(LoadAttrGrowthTable(m_loader.get()), 0);
  AttrBlock block{};
  block.growthNarrow[2] = 77;  // growth of 56, which no level row carries
  ASSERT_EQ(ApplyAttrModList(ListOf({Mod(10, kFlat, 5), Mod(56, kBase, 3)}).get(), &block, nullptr),
            0);
  const PetItemData pet = attrtest::MakeFixturePet();
  ASSERT_EQ(BuildPetAttrs(&pet, &block), 0);
  EXPECT_EQ(GetAttrValue(&block, 10), 105);  // growth 100 + the earlier flat 5
  EXPECT_EQ(GetAttrValue(&block, 56), 80);
  // A second build lands on the same values.
  ASSERT_EQ(BuildPetAttrs(&pet, &block), 0);
  // If a build added its growth to that of the build before, attribute 5 would now be above 4150.
  EXPECT_EQ(GetAttrValue(&block, 5), 4150);
  EXPECT_EQ(GetAttrValue(&block, 15), 109);
}

struct BuildFailure {
  const char* name;
  bool withLoader;
  // Runs before the growth table is loaded, so a change to the loader's tables is already in place
  // when the engine reads them. It may change the loader, the pet or both.
  std::function<void(FakeRecordLoader&, PetItemData&)> alter;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const BuildFailure& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from EngineTablesTest.
class BuildFailureTest : public EngineTablesTest,
                         public ::testing::WithParamInterface<BuildFailure> {};

TEST_P(BuildFailureTest, AnswersMinusOneAndLeavesTheBlock) {
  PetItemData pet = attrtest::MakeFixturePet();
  GetParam().alter(*m_loader, pet);
  // The result is not checked, because some cases are meant to make this load fail.
  LoadAttrGrowthTable(GetParam().withLoader ? m_loader.get() : nullptr);

  AttrBlock block{};
  // The block gets values of its own first, so that a build which clears or partly fills it before
  // failing is noticed.
  ASSERT_EQ(
      ApplyAttrModList(ListOf({Mod(1, kBase, 33), Mod(14, kBase, 44), Mod(24, kFlat, 5)}).get(),
                       &block, nullptr),
      0);
  block.aptitude[0] = 1;
  AttrBlock before;
  // Copying raw bytes also copies any padding, which plain assignment need not do, so the memcmp
  // below compares like with like.
  std::memcpy(&before, &block, sizeof block);
  EXPECT_EQ(BuildPetAttrs(&pet, &block), -1);
  EXPECT_EQ(std::memcmp(&before, &block, sizeof block), 0);
}

void Nothing(FakeRecordLoader&, PetItemData&) {}

INSTANTIATE_TEST_SUITE_P(
    Build, BuildFailureTest,
    ::testing::Values(
        BuildFailure{"NoLoader", false, Nothing},
        BuildFailure{"NoTemplateRow", true,
                     [](FakeRecordLoader&, PetItemData& pet) { pet.typeId = 1002; }},
        BuildFailure{"NoTemplateTable", true,
                     [](FakeRecordLoader& loader, PetItemData&) {
                       loader.Drop(attrtest::kTemplateTableName);
                     }},
        BuildFailure{"NoClassRow", true,
                     [](FakeRecordLoader& loader, PetItemData& pet) {
                       // The template row exists but names a class key that has no row, so the
                       // build gets past the first look-up and fails at the second.
                       loader.Table(attrtest::kTemplateTableName)
                           .AddRow(attrtest::TemplateRow(1003, attrtest::kPetClassKey + 1));
                       pet.typeId = 1003;
                     }},
        BuildFailure{
            "NoClassTable", true,
            [](FakeRecordLoader& loader, PetItemData&) { loader.Drop(attrtest::kClassTableName); }},
        BuildFailure{"Level0", true,
                     [](FakeRecordLoader&, PetItemData& pet) { pet.data.level = 0; }},
        BuildFailure{"Level101", true,
                     [](FakeRecordLoader&, PetItemData& pet) { pet.data.level = 101; }},
        BuildFailure{
            "LevelMissingFromTheRecord", true,
            [](FakeRecordLoader& loader, PetItemData&) {
              // Levels 1 to 11, then 13 to 102: no row for level 12.
              LevelGrowthRecord record = attrtest::MakeLevelGrowthRecord();
              // The fixture pet is level 12. Index 11, its normal place, now holds 13 and no other
              // row holds 12, so neither position nor search can find it.
              for (int i = 11; i < LevelGrowthRecord::kLevelCount; ++i)
                record.rows[i].level = static_cast<std::int16_t>(i + 2);
              // The fixture's own record has to go first, or the altered one would only be added
              // as a further row behind it.
              loader.Drop(attrtest::kLevelGrowthTableName);
              loader.Table(attrtest::kLevelGrowthTableName).AddRow(attrtest::BytesOf(record));
            }}),
    [](const ::testing::TestParamInfo<BuildFailure>& info) { return info.param.name; });

TEST_F(BuildTest, NullArgumentsAnswerMinusOne) {
  ASSERT_EQ(LoadAttrGrowthTable(m_loader.get()), 0);
  const PetItemData pet = attrtest::MakeFixturePet();
  AttrBlock block{};
  EXPECT_EQ(BuildPetAttrs(nullptr, &block), -1);
  EXPECT_EQ(BuildPetAttrs(&pet, nullptr), -1);
}

// ---- Bisection helpers ----------------------------------------------------------

#pragma pack(push, 1)
struct ShortKeyRow {
  // With packing, key takes bytes 0 and 1 and payload starts at byte 2, giving 6-byte rows.
  // Without it, payload would normally move to offset 4 and the read at offset 2 would be wrong.
  std::int16_t key;
  std::int32_t payload;
};
#pragma pack(pop)

TEST(KeySearch, FindsRowsBySignedShortKey) {
  // The rows must be sorted as signed numbers. Read as unsigned, -300 would be 65236 and the order
  // would break.
  const ShortKeyRow rows[] = {{-300, 1}, {-1, 2}, {0, 3}, {9, 4}, {300, 5}};
  for (const ShortKeyRow& expected : rows) {
    const void* found = FindByShortKey(expected.key, rows, 5, sizeof(ShortKeyRow));
    ASSERT_NE(found, nullptr) << attrtest::Unpacked(expected.key);
    EXPECT_EQ(LoadField<std::int32_t>(found, 2), attrtest::Unpacked(expected.payload));
  }
  EXPECT_EQ(FindByShortKey(4, rows, 5, sizeof(ShortKeyRow)), nullptr);
  // Key 300 is at index 4, while a count of 4 covers only indexes 0 to 3.
  EXPECT_EQ(FindByShortKey(300, rows, 4, sizeof(ShortKeyRow)), nullptr);  // outside the count
  EXPECT_EQ(FindByShortKey(0, rows, 0, sizeof(ShortKeyRow)), nullptr);
  // A negative count must be treated as empty. Converted to an unsigned size, it would become a
  // huge row count.
  EXPECT_EQ(FindByShortKey(0, rows, -3, sizeof(ShortKeyRow)), nullptr);
}

// Taken as unsigned, -100 would be 156 and sort after 127, so the bisection would miss the
// negative keys.
TEST(KeySearch, ByteKeysCompareSigned) {
  const std::int8_t rows[] = {-100, -1, 0, 7, 127};
  for (std::int8_t key : rows) {
    const void* found = std::bsearch(&key, rows, 5, 1, &CompareByteKey);
    ASSERT_NE(found, nullptr) << int{key};
    EXPECT_EQ(*static_cast<const std::int8_t*>(found), key);
  }
  // 5 falls between the rows 0 and 7, so the search has to narrow down to nothing.
  const std::int8_t missing = 5;
  EXPECT_EQ(std::bsearch(&missing, rows, 5, 1, &CompareByteKey), nullptr);
}

}  // namespace
