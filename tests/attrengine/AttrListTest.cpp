// Change lists and full lists, and lists whose counts lie.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ostream>
#include <string>

#include "AttrTestSupport.h"

namespace {

using attrtest::EntriesOf;
using attrtest::IdValues;
using attrtest::kBase;
using attrtest::kFinal;
using attrtest::kFlat;
using attrtest::kPercent;
using attrtest::ListOf;
using attrtest::Mod;

// One run of two lists over a single block: the earlier list sets the scene, and only the second
// list's changes are compared with the expected pairs.
struct ChangeCase {
  const char* name;
  std::int16_t level;
  // Slot 0 scales what attribute 1 derives and slot 2 what attribute 3 derives: in the cases below
  // 1200 in slot 0 feeds attribute 5, and 1500 in slot 2 feeds 16 and 17.
  std::array<std::int32_t, 4> aptitudes;
  std::vector<AttrMod> before;  // an earlier list on the same block
  std::vector<AttrMod> mods;    // the list whose changes are reported
  // Pairs of ID and value in ascending ID order, whatever the order of the modifications.
  IdValues reported;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangeListTest : public ::testing::TestWithParam<ChangeCase> {};

// Level and aptitudes must be in the block before the first list is applied, because derived
// values are worked out from them.
TEST_P(ChangeListTest, ReportsChangedAttributesOnceInIdOrder) {
  const ChangeCase& c = GetParam();
  AttrBlock block{};
  block.level = c.level;
  for (int k = 0; k < 4; ++k) block.aptitude[k] = c.aptitudes[k];
  // Most cases have no earlier list; the empty one still has to return 0. The null output asks for
  // no report, so these changes are applied silently.
  ASSERT_EQ(ApplyAttrModList(ListOf(c.before).get(), &block, nullptr), 0);

  AttrValueList out;
  std::memset(&out, 0xAB, sizeof out);  // every writer clears the header
  ASSERT_EQ(ApplyAttrModList(ListOf(c.mods).get(), &block, &out), 0);
  EXPECT_EQ(attrtest::Unpacked(out.reserved0), 0);
  EXPECT_EQ(attrtest::Unpacked(out.reserved2), 0u);
  // Comparing whole vectors checks IDs, values, order and number of entries at once, so a
  // duplicate or an extra entry fails as well.
  EXPECT_EQ(EntriesOf(out), c.reported);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
std::string CaseName(const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; }

// For the cases in which no primary attribute should feed another one.
constexpr std::array<std::int32_t, 4> kNoAptitude = {0, 0, 0, 0};

// Most expected values can be worked out by hand. A flat 5 on composite 24 over zero bases gives
// each of its four members 5, and 24 itself is not reported. In the skipped-entries case the IDs
// 0, 62 and 0xFFFF are out of range and component 4 is unknown, which leaves only 11 at 7. In the
// bad primary case attribute 1 keeps 10 from the earlier list, and without a mark neither it nor
// its dependant 5 appears.
INSTANTIATE_TEST_SUITE_P(
    ChangeList, ChangeListTest,
    ::testing::Values(
        // 1000 x 1500 / 1000 = 1500 for both dependants.
        ChangeCase{"Primary3ReportsItsDependants",
                   0,
                   {0, 0, 1500, 0},
                   {},
                   {Mod(3, kBase, 1000)},
                   {{3, 1000}, {16, 1500}, {17, 1500}}},
        // 100 x 1200 x 30 / 1000 = 3600, plus the growth of 5 (none here).
        ChangeCase{"Primary1ReportsFive",
                   0,
                   {1200, 0, 0, 0},
                   {},
                   {Mod(1, kBase, 100)},
                   {{1, 100}, {5, 3600}}},
        ChangeCase{"Composite24ReportsMembersInIdOrder",
                   0,
                   kNoAptitude,
                   {},
                   {Mod(24, kFlat, 5)},
                   {{16, 5}, {17, 5}, {19, 5}, {20, 5}}},
        // 22 is listed but has no base of its own.
        ChangeCase{"Composite22ReportsOnlyMembers",
                   0,
                   kNoAptitude,
                   {},
                   {Mod(22, kFlat, 5)},
                   {{16, 5}, {19, 5}}},
        ChangeCase{"Attribute14ReportsFifteen",
                   11,
                   kNoAptitude,
                   {},
                   {Mod(14, kBase, 120)},
                   {{14, 120}, {15, 96}}},
        ChangeCase{"UnlistedAttributesNotReported",
                   0,
                   kNoAptitude,
                   {},
                   {Mod(8, kBase, 5), Mod(43, kBase, 5), Mod(48, kFlat, 5), Mod(57, kBase, 5),
                    Mod(61, kFinal, 5), Mod(51, kFlat, 5), Mod(52, kBase, 5)},
                   {}},
        ChangeCase{"AscendingWhateverTheListOrder",
                   0,
                   kNoAptitude,
                   {},
                   {Mod(25, kBase, 1), Mod(10, kBase, 2), Mod(7, kBase, 3)},
                   {{7, 3}, {10, 2}, {25, 1}}},
        // (5 + 3) x 200 / 100 = 16, reported once.
        ChangeCase{"RepeatedIdReportedOnceAtItsLatestValue",
                   0,
                   kNoAptitude,
                   {},
                   {Mod(10, kBase, 5), Mod(10, kFlat, 3), Mod(10, kPercent, 100)},
                   {{10, 16}}},
        ChangeCase{"BadEntriesSkippedOthersApplied",
                   0,
                   kNoAptitude,
                   {},
                   {Mod(0, kBase, 5), Mod(62, kBase, 5), Mod(0xFFFF, kBase, 5), Mod(10, 4, 5),
                    Mod(11, kBase, 7)},
                   {{11, 7}}},
        // Marks and bonuses start afresh with every list.
        ChangeCase{"EarlierListNotReportedAgain",
                   0,
                   kNoAptitude,
                   {Mod(10, kBase, 50)},
                   {Mod(11, kBase, 7)},
                   {{11, 7}}},
        // A modification with an unknown component changes nothing, so it
        // leaves no mark: 10 stays unreported at 50.
        ChangeCase{"BadComponentLeavesNoMark",
                   0,
                   kNoAptitude,
                   {Mod(10, kBase, 50)},
                   {Mod(10, 4, 9), Mod(10, 255, 9)},
                   {}},
        ChangeCase{"BadComponentOnPrimaryDerivesNothing",
                   0,
                   {1000, 0, 0, 0},
                   {Mod(1, kBase, 10)},
                   {Mod(1, 7, 100)},
                   {}},
        ChangeCase{"BadComponentOnCompositeMarksNoMember", 0, kNoAptitude, {}, {Mod(18, 5, 3)}, {}},
        // A 16-bit attribute's change is reported as base + growth + bonus,
        // the bonus cut to 16 bits: final 30000 x 300 / 100 = 90000, bonus
        // 60000 -> -5536, reported 24464.
        ChangeCase{"SixteenBitBonusCut",
                   0,
                   kNoAptitude,
                   {},
                   {Mod(10, kBase, 30000), Mod(10, kPercent, 200)},
                   {{10, 24464}}},
        ChangeCase{"ThirtyTwoBitBonusWhole",
                   0,
                   kNoAptitude,
                   {},
                   {Mod(5, kBase, 30000), Mod(5, kPercent, 200)},
                   {{5, 90000}}}),
    CaseName);

// Tries an unknown component on each kind of target: plain attribute 10, composite 24 and primary
// 3. The return value is still 0, because a bad entry is skipped and does not fail the list.
TEST(ChangeList, BadComponentKeepsTheBlockAndItsValues) {
  AttrBlock block{};
  ASSERT_EQ(ApplyAttrModList(ListOf({Mod(10, kBase, 50)}).get(), &block, nullptr), 0);
  AttrBlock before;
  // A byte copy rather than an assignment, which need not carry padding bytes over; the memcmp
  // below compares those too.
  std::memcpy(&before, &block, sizeof block);
  ASSERT_EQ(ApplyAttrModList(ListOf({Mod(10, 4, 9), Mod(24, 9, 9), Mod(3, 200, 9)}).get(), &block,
                             nullptr),
            0);
  EXPECT_EQ(std::memcmp(&before, &block, sizeof block), 0);
}

TEST(ChangeList, CollectWithoutAListReportsNothing) {
  // After a list that marked nothing, a later collect reports nothing.
  AttrBlock block{};
  // Written straight into the block, past any list, so the block holds a nonzero value that was
  // never marked. A collect that went by values instead of marks would report it.
  block.primaryBase[0] = 100;
  // Needed even though it is empty: marks start afresh with every list, so this drops what an
  // earlier one may have left.
  ASSERT_EQ(ApplyAttrModList(ListOf({}).get(), &block, nullptr), 0);
  AttrValueList out{};
  CollectChangedAttrs(&out, &block);
  EXPECT_TRUE(EntriesOf(out).empty());
}

// A null list or a null block is refused with -1, unlike a null output, which other tests pass to
// skip the report.
TEST(ChangeList, NullArgumentsDoNothing) {
  AttrBlock block{};
  AttrValueList out{};
  out.count = 3;
  EXPECT_EQ(ApplyAttrModList(nullptr, &block, &out), -1);
  EXPECT_EQ(ApplyAttrModList(ListOf({Mod(10, kBase, 1)}).get(), nullptr, &out), -1);
  // The 3 set above survives, so a refused call returns before it clears the output's header.
  EXPECT_EQ(attrtest::Unpacked(out.count), 3);
}

// ---- Counts from outside --------------------------------------------------------

TEST(ListCount, CountAboveRoomReadsOnlyTheRoom) {
  // 256 entries each adding 1; the count claims 32767.
  auto list = std::make_unique<AttrModList>();
  for (AttrMod& entry : list->entries) entry = Mod(10, kFlat, 1);
  // The largest value of a signed 16-bit count, far above the 256 entries that exist.
  list->count = 32767;
  AttrBlock block{};
  ASSERT_EQ(ApplyAttrModList(list.get(), &block, nullptr), 0);
  // Each entry adds a flat 1 to a zero base, so the value counts the entries applied: less than
  // 256 would mean some were missed, more that something was applied twice or read beyond the
  // array.
  EXPECT_EQ(GetAttrValue(&block, 10), 256);
}

// A negative count is treated as an empty list and still returns 0; -1 is kept for null arguments.
// The one entry is valid, so a nonzero value would show that it had been read.
TEST(ListCount, NegativeCountAppliesNothing) {
  auto list = ListOf({Mod(10, kBase, 5)});
  list->count = -1;
  AttrBlock block{};
  AttrValueList out{};
  ASSERT_EQ(ApplyAttrModList(list.get(), &block, &out), 0);
  EXPECT_EQ(GetAttrValue(&block, 10), 0);
  EXPECT_EQ(attrtest::Unpacked(out.count), 0);
}

// ---- Full lists ---------------------------------------------------------------

const int kListedIds[] = {1,  2,  3,  4,  5,  6,  7,  10, 11, 12, 13, 14, 15,
                          16, 17, 19, 20, 25, 26, 27, 28, 29, 30, 32, 33, 34,
                          35, 37, 38, 39, 40, 42, 44, 45, 47, 49, 50};

// Unlike a change list, the full list needs no marks and includes attributes whose value is zero.
// The level is the only nonzero value here, so it is easily told apart at the end under ID 103.
TEST(FullList, ListsEveryReportedIdThenTheLevel) {
  AttrBlock block{};
  block.level = 37;
  AttrValueList out;
  std::memset(&out, 0xCD, sizeof out);
  ASSERT_EQ(ListAllAttrs(&out, &block), 0);
  EXPECT_EQ(attrtest::Unpacked(out.reserved0), 0);
  EXPECT_EQ(attrtest::Unpacked(out.reserved2), 0u);
  IdValues expected;
  for (int id : kListedIds) expected.emplace_back(id, 0);
  expected.emplace_back(103, 37);
  EXPECT_EQ(EntriesOf(out), expected);
  // The 37 listed IDs plus the level.
  EXPECT_EQ(attrtest::Unpacked(out.count), 38);
}

// Both lists are made from the same block and still disagree: the change list gives 30000 - 5536 =
// 24464, the full list 30000 x 300 / 100 = 90000. Code that compares the two must expect this for
// 16-bit attributes.
TEST(FullList, ReportsFinalValuesWhereTheChangeListCutsTheBonus) {
  AttrBlock block{};
  AttrValueList changes{};
  ASSERT_EQ(ApplyAttrModList(ListOf({Mod(10, kBase, 30000), Mod(10, kPercent, 200)}).get(), &block,
                             &changes),
            0);
  EXPECT_EQ(EntriesOf(changes), (IdValues{{10, 24464}}));
  AttrValueList all{};
  ASSERT_EQ(ListAllAttrs(&all, &block), 0);
  // IDs 1 to 7 fill entries 0 to 6, and 8 and 9 are not listed, so 10 sits at index 7.
  EXPECT_EQ(attrtest::Unpacked(all.entries[7].id), 10);
  EXPECT_EQ(attrtest::Unpacked(all.entries[7].value), 90000);
}

// Here the output is required, since filling it is the function's whole purpose; a null output is
// an error, not a way to skip the report.
TEST(FullList, NullArgumentsAnswerMinusOne) {
  AttrBlock block{};
  AttrValueList out{};
  EXPECT_EQ(ListAllAttrs(nullptr, &block), -1);
  EXPECT_EQ(ListAllAttrs(&out, nullptr), -1);
}

}  // namespace
