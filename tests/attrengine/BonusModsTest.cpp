// Equipment bonus data turned into modifications, and those modifications
// applied and taken back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include "AttrTestSupport.h"

namespace {

using attrtest::EntriesOf;
using attrtest::IdValues;
using attrtest::kBase;
using attrtest::kFinal;
using attrtest::kFlat;
using attrtest::kPercent;
using attrtest::Mod;

// Builds equipment bonus records, has AppendBonusMods turn them into modification lists, and
// checks the lists and their effect on a block. The first run is read, then the second, then the
// groups in force, with each value multiplied by the sign. An id of 0 ends either run but is
// merely skipped inside a group. The table cases compare the whole list in order; the later tests
// cover a full list, null arguments, and a bonus added with sign 1 and taken back with -1.
BonusEntry Entry(int id, int component, int value) {
  BonusEntry entry{};
  entry.attrId = static_cast<std::int8_t>(id);
  entry.component = static_cast<std::uint8_t>(component);
  // A negative argument would wrap, -1 becoming 65535, so taking a bonus back is done with the
  // sign and not with a negative value.
  entry.value = static_cast<std::uint16_t>(value);
  return entry;
}

// The caller must pass at most three entries, the group's room, because the loop has no bound of
// its own. The count is separate, so a case can claim 127 or 1 with three entries present.
void SetGroup(EquipBonusGroup& group, std::int32_t inForce, int count,
              std::initializer_list<BonusEntry> entries) {
  group.inForce = inForce;
  group.count = static_cast<std::int8_t>(count);
  int i = 0;
  for (const BonusEntry& entry : entries) group.entries[i++] = entry;
}

// {id read as signed, component, value} of every appended modification.
using Records = std::vector<std::tuple<int, int, std::int32_t>>;

Records RecordsOf(const AttrModList& list) {
  Records records;
  for (int i = 0; i < AttrModCount(list); ++i) {
    const AttrMod& mod = list.entries[i];
    // Ids are unsigned in AttrMod; read back as signed 16 bits, 65533 becomes the -3 that the
    // bonus entry held.
    records.emplace_back(static_cast<std::int16_t>(mod.id), mod.component,
                         attrtest::Unpacked(mod.value));
  }
  return records;
}

struct BonusCase {
  const char* name;
  // Runs on a zeroed record and sets just the fields its case is about; a run slot it leaves alone
  // has id 0 and so ends that run.
  std::function<void(EquipBonusData&)> fill;
  int sign;
  Records expected;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const BonusCase& c, std::ostream* os) { *os << c.name; }

class BonusModsTest : public ::testing::TestWithParam<BonusCase> {};

// Each case expects 0, even when reading stops early or a count is out of range. Only a full list
// or a null argument gives -1, in the tests further down.
TEST_P(BonusModsTest, AppendsOneModificationPerEntry) {
  // Heap-held and exactly one record long, so that a read past the record's
  // room is caught by the address sanitizer.
  auto bonus = std::make_unique<EquipBonusData>();
  GetParam().fill(*bonus);
  auto list = std::make_unique<AttrModList>();
  EXPECT_EQ(AppendBonusMods(list.get(), GetParam().sign, bonus.get()), 0);
  EXPECT_EQ(RecordsOf(*list), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bonus, BonusModsTest,
    ::testing::Values(
        BonusCase{"FullFirstRunAndThreeSecond",
                  [](EquipBonusData& b) {
                    // Eight non-zero ids leave no end mark, so reading must stop at the run's room
                    // and go on with the second run, where the count of 3 lets 9, 10 and 11
                    // through.
                    for (int i = 0; i < 8; ++i) b.firstRun[i] = Entry(i + 1, 1, 10 * (i + 1));
                    b.secondCount = 3;
                    b.secondRun[0] = Entry(9, 2, 90);
                    b.secondRun[1] = Entry(10, 3, 100);
                    b.secondRun[2] = Entry(11, 0, 110);
                    b.secondRun[3] = Entry(12, 1, 120);  // beyond the count
                  },
                  1,
                  {{1, 1, 10},
                   {2, 1, 20},
                   {3, 1, 30},
                   {4, 1, 40},
                   {5, 1, 50},
                   {6, 1, 60},
                   {7, 1, 70},
                   {8, 1, 80},
                   {9, 2, 90},
                   {10, 3, 100},
                   {11, 0, 110}}},
        BonusCase{"FirstRunEndsAtIdZero",
                  [](EquipBonusData& b) {
                    b.firstRun[0] = Entry(10, 1, 1);
                    b.firstRun[1] = Entry(11, 1, 2);
                    b.firstRun[3] = Entry(12, 1, 4);
                  },
                  1,
                  {{10, 1, 1}, {11, 1, 2}}},
        BonusCase{"SecondRunEndsAtIdZero",
                  [](EquipBonusData& b) {
                    // The count covers all four slots, so it is the zero id in slot 1 that stops
                    // the run after 13. Whichever limit comes first applies.
                    b.secondCount = 4;
                    b.secondRun[0] = Entry(13, 1, 1);
                    b.secondRun[2] = Entry(14, 1, 3);
                    b.secondRun[3] = Entry(15, 1, 4);
                  },
                  1,
                  {{13, 1, 1}}},
        BonusCase{"SecondCountAboveRoomReadsNine",
                  [](EquipBonusData& b) {
                    b.secondCount = 127;
                    for (int i = 0; i < EquipBonusData::kSecondRunRoom; ++i)
                      b.secondRun[i] = Entry(20 + i, 1, i);
                    // Must be non-zero, since an id of 0 would end the run and hide a read past
                    // the ninth slot.
                    b.reserved50[0] = 30;  // would read as a tenth entry's id
                  },
                  1,
                  {{20, 1, 0},
                   {21, 1, 1},
                   {22, 1, 2},
                   {23, 1, 3},
                   {24, 1, 4},
                   {25, 1, 5},
                   {26, 1, 6},
                   {27, 1, 7},
                   {28, 1, 8}}},
        BonusCase{"NegativeSecondCountReadsNone",
                  [](EquipBonusData& b) {
                    b.secondCount = -1;
                    b.secondRun[0] = Entry(20, 1, 1);
                  },
                  1,
                  {}},
        // A group whose first word is 0 counts for nothing; within a group in
        // force an id of 0 is skipped, not an end; a group count is read as at
        // most its three entries.
        BonusCase{
            "GroupsInForce",
            [](EquipBonusData& b) {
              SetGroup(b.groups[0], 0, 3, {Entry(30, 1, 1), Entry(31, 1, 1), Entry(32, 1, 1)});
              SetGroup(b.groups[1], 1, 3, {Entry(33, 2, 3), Entry(0, 2, 4), Entry(34, 2, 5)});
              SetGroup(b.groups[2], -1, 127, {Entry(35, 3, 6), Entry(36, 3, 7), Entry(37, 3, 8)});
              b.groups[2].reserved13 = 38;  // would read as a fourth entry's id
            },
            1,
            {{33, 2, 3}, {34, 2, 5}, {35, 3, 6}, {36, 3, 7}, {37, 3, 8}}},
        BonusCase{
            "GroupCountBelowItsEntries",
            [](EquipBonusData& b) {
              SetGroup(b.groups[0], 5, 1, {Entry(40, 1, 1), Entry(41, 1, 2), Entry(42, 1, 3)});
            },
            1,
            {{40, 1, 1}}},
        BonusCase{"AllRunsInOrder",
                  [](EquipBonusData& b) {
                    b.firstRun[0] = Entry(1, 1, 1);
                    b.secondCount = 1;
                    b.secondRun[0] = Entry(2, 1, 2);
                    // Groups 0 and 1 stay zeroed and so are not in force, yet group 2 is still
                    // read: an idle group does not end the search.
                    SetGroup(b.groups[2], 1, 1, {Entry(3, 1, 3)});
                  },
                  1,
                  {{1, 1, 1}, {2, 1, 2}, {3, 1, 3}}},
        // Values are unsigned 16-bit, multiplied by the sign.
        BonusCase{"SignMinusOneNegatesTheUnsignedValue",
                  [](EquipBonusData& b) {
                    b.firstRun[0] = Entry(10, 1, 300);
                    // Read as signed 16 bits, 65535 would be -1 and the result 1. Getting -65535
                    // shows that the value is widened before the sign is applied.
                    b.firstRun[1] = Entry(11, 2, 65535);
                  },
                  -1,
                  {{10, 1, -300}, {11, 2, -65535}}},
        BonusCase{"UnsignedValueWithPlusOne",
                  [](EquipBonusData& b) { b.firstRun[0] = Entry(11, 2, 65535); },
                  1,
                  {{11, 2, 65535}}},
        // The id is a signed byte and the component is carried unchecked; the
        // list application later skips what is bad.
        BonusCase{"IdAndComponentCarriedAsTheyStand",
                  [](EquipBonusData& b) { b.firstRun[0] = Entry(-3, 9, 5); },
                  1,
                  {{-3, 9, 5}}}),
    [](const ::testing::TestParamInfo<BonusCase>& info) { return info.param.name; });

// The list holds 256 entries. Starting at 254, ids 10 and 11 take the last two slots and 12 finds
// no room, so the call ends with -1. What was already written remains, so after -1 the caller
// holds a partial list, not an unchanged one.
TEST(BonusMods, FullListEndsTheCallKeepingWhatFit) {
  EquipBonusData bonus{};
  for (int i = 0; i < 5; ++i) bonus.firstRun[i] = Entry(10 + i, 1, i + 1);
  auto list = std::make_unique<AttrModList>();
  list->count = 254;
  EXPECT_EQ(AppendBonusMods(list.get(), 1, &bonus), -1);
  EXPECT_EQ(attrtest::Unpacked(list->count), 256);
  EXPECT_EQ(attrtest::Unpacked(list->entries[254].id), 10);
  EXPECT_EQ(attrtest::Unpacked(list->entries[255].id), 11);

  EXPECT_EQ(AppendBonusMods(list.get(), 1, &bonus), -1);
  EXPECT_EQ(attrtest::Unpacked(list->count), 256);
}

TEST(BonusMods, EmptyBonusAppendsNothing) {
  EquipBonusData bonus{};
  auto list = std::make_unique<AttrModList>();
  EXPECT_EQ(AppendBonusMods(list.get(), 1, &bonus), 0);
  EXPECT_EQ(attrtest::Unpacked(list->count), 0);
  EXPECT_EQ(AppendBonusMods(nullptr, 1, &bonus), -1);
  EXPECT_EQ(AppendBonusMods(list.get(), 1, nullptr), -1);
}

// Adding and removing cancel out only for components that add up. A base is replaced instead, so a
// base entry of 80 applied with sign 1 and then -1 would leave -80.
TEST(BonusMods, AddedThenRemovedLeavesTheValuesAsBefore) {
  // c3 = 1500. Flat 100 on 3: final(3) 100, so 16 = 17 = 100 x 1500 / 1000
  // = 150; percent 10 on 22 (16 and 19): final(16) = 150 x 110 / 100 = 165,
  // 19 stays 0; final bonus 65535 on the 32-bit 5.
  EquipBonusData bonus{};
  bonus.firstRun[0] = Entry(3, kFlat, 100);
  bonus.firstRun[1] = Entry(22, kPercent, 10);
  bonus.firstRun[2] = Entry(5, kFinal, 65535);
  AttrBlock block{};
  block.aptitude[2] = 1500;

  auto add = std::make_unique<AttrModList>();
  ASSERT_EQ(AppendBonusMods(add.get(), 1, &bonus), 0);
  AttrValueList changes{};
  ASSERT_EQ(ApplyAttrModList(add.get(), &block, &changes), 0);
  // In ascending id order, with 19 present at 0: an attribute that a modification reaches is
  // reported even when its value stays the same.
  EXPECT_EQ(EntriesOf(changes), (IdValues{{3, 100}, {5, 65535}, {16, 165}, {17, 150}, {19, 0}}));

  auto remove = std::make_unique<AttrModList>();
  ASSERT_EQ(AppendBonusMods(remove.get(), -1, &bonus), 0);
  // Here changes still holds five entries from the first call; the comparison below passes only if
  // they are replaced, not added to.
  ASSERT_EQ(ApplyAttrModList(remove.get(), &block, &changes), 0);
  EXPECT_EQ(EntriesOf(changes), (IdValues{{3, 0}, {5, 0}, {16, 0}, {17, 0}, {19, 0}}));
  AttrBlock expected{};
  expected.aptitude[2] = 1500;
  // Comparing bytes also finds leftovers that a value would hide, such as a percent bonus on 19,
  // whose base is 0.
  EXPECT_EQ(std::memcmp(&block, &expected, sizeof block), 0);
}

// As 32 bits, -65535 is 0xFFFF0001, whose low 16 bits are 1. The two cuts cancel, so 50 goes to 49
// and back to 50, while the 32-bit attribute 5 takes 65535 whole.
TEST(BonusMods, SixteenBitAttributeTakesTheLowBitsOfAnUnsignedValue) {
  // 65535 reaches a 16-bit flat bonus as -1, and its removal (-65535) as +1.
  EquipBonusData bonus{};
  bonus.firstRun[0] = Entry(10, kFlat, 65535);
  AttrBlock block{};
  ASSERT_EQ(ApplyAttrModList(attrtest::ListOf({Mod(10, kBase, 50)}).get(), &block, nullptr), 0);

  auto add = std::make_unique<AttrModList>();
  ASSERT_EQ(AppendBonusMods(add.get(), 1, &bonus), 0);
  ASSERT_EQ(ApplyAttrModList(add.get(), &block, nullptr), 0);
  EXPECT_EQ(GetAttrValue(&block, 10), 49);

  auto remove = std::make_unique<AttrModList>();
  ASSERT_EQ(AppendBonusMods(remove.get(), -1, &bonus), 0);
  ASSERT_EQ(ApplyAttrModList(remove.get(), &block, nullptr), 0);
  EXPECT_EQ(GetAttrValue(&block, 10), 50);
}

}  // namespace
