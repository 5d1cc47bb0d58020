// Final values, primary derivations and the level-scaled attribute, on tables
// of cases worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "AttrTestSupport.h"

namespace {

using attrtest::IdValues;
using attrtest::kBase;
using attrtest::kFinal;
using attrtest::kFlat;
using attrtest::kPercent;
using attrtest::Mod;

// Checks attribute arithmetic from input to result: how base, growth, flat, percent and final
// bonus combine, and how some attributes take their base from others. The table tests copy a
// case's level, aptitudes and growth into a zeroed AttrBlock, apply its modifications as one list
// and read attributes back. Those inputs go in first because applying the list also runs the
// derivations. The plain tests at the end cover refused ids and arguments, the counters, and
// DeriveAllAttrs on a block filled by hand. Each test has its own block, so their order does not
// matter.
struct ValueCase {
  // Becomes part of the test's name, so it must be unique within its table and hold only letters,
  // digits and underscores.
  const char* name;
  // In these cases it matters for attribute 15 alone, so the final-value and primary tables leave
  // it at 0. Zero counts as a low level: base 120 on 14 gives 120 x 5 / 6 = 100, just as level 10
  // does.
  std::int16_t level;
  std::array<std::int32_t, 4> aptitudes;  // c1 to c4
  IdValues growth;                        // written straight into the block
  // Order counts for bases, where a later one replaces an earlier: 50 and then 80 leaves 80, while
  // the flat bonuses 5 and 6 around them both stay.
  std::vector<AttrMod> mods;              // applied as one list
  // Ids not listed go unchecked, so a case that must prove an attribute stays untouched has to
  // name it with 0, as Primary1Gives5 does with 6.
  IdValues expected;                      // GetAttrValue after the list
};

// Failures name the case rather than dump its bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

// Growth is not one of the four modification components, so it is written to the block's field for
// that attribute. Ids 5 to 7 take the value as it comes; the others are cut to signed 16 bits, so
// 32768 for attribute 10 would be stored as -32768.
void SetGrowth(AttrBlock& block, int id, std::int32_t value) {
  if (id >= 1 && id <= 4) {
    block.growthPrimary[id - 1] = static_cast<std::int16_t>(value);
  } else if (id >= 5 && id <= 7) {
    block.growthWide[id - 5] = value;
  } else if (id == 10) {
    block.growthNarrow[4] = static_cast<std::int16_t>(value);
  } else if (id == 14) {
    block.growthNarrow[8] = static_cast<std::int16_t>(value);
  } else {
    // FAIL returns from this helper only, not from the test that called it, so the case runs on
    // with that growth still 0 and may report wrong values as well.
    FAIL() << "no growth field for id " << id << " in this test";
  }
}

class AttrValueTest : public ::testing::TestWithParam<ValueCase> {};

// In TargetKeepsItsOwnComponents, growth puts 40 on attribute 1 and 500 on 5, and the list adds
// flat 100 to 5 and base 60 to 1. The derivation then writes (60 + 40) x 1000 x 30 / 1000 = 3000
// as the base of 5, which reads 3000 + 500 + 100 = 3600.
TEST_P(AttrValueTest, FinalValuesAfterList) {
  const ValueCase& c = GetParam();
  AttrBlock block{};
  block.level = c.level;
  for (int k = 0; k < 4; ++k) block.aptitude[k] = c.aptitudes[k];
  // Has to come before the list is applied, as the derivations in that call read growth through
  // the final value. Written afterwards, a growth of 40 on attribute 1 would be missed, and 5
  // would get its base from 60 alone: 1800 instead of 3000.
  for (const auto& [id, value] : c.growth) SetGrowth(block, id, value);

  // The null third argument asks for no list of changed values. With EXPECT the values below are
  // still compared if the call fails.
  EXPECT_EQ(ApplyAttrModList(attrtest::ListOf(c.mods).get(), &block, nullptr), 0);
  for (const auto& [id, value] : c.expected)
    EXPECT_EQ(GetAttrValue(&block, id), value) << "id " << id;
}

// Lets a case be picked by name, for example
// FinalValue/AttrValueTest.FinalValuesAfterList/WorkedExample; without it gtest would number them.
std::string CaseName(const ::testing::TestParamInfo<ValueCase>& info) { return info.param.name; }

// Keeps the primary derivation out of the cases that use it: a product with 0 is 0, whatever the
// primary attribute holds.
constexpr std::array<std::int32_t, 4> kNoAptitude = {0, 0, 0, 0};

// ((base + growth) + flat) x (100 + percent) / 100 + final bonus.
INSTANTIATE_TEST_SUITE_P(
    FinalValue, AttrValueTest,
    ::testing::Values(
        // 150 x 150 / 100 = 225.
        ValueCase{"WorkedExample",
                  0,
                  kNoAptitude,
                  {{10, 20}},
                  {Mod(10, kBase, 100), Mod(10, kFlat, 30), Mod(10, kPercent, 50)},
                  {{10, 225}}},
        ValueCase{
            "WorkedExamplePlusFinalBonus",
            0,
            kNoAptitude,
            {{10, 20}},
            {Mod(10, kBase, 100), Mod(10, kFlat, 30), Mod(10, kPercent, 50), Mod(10, kFinal, 7)},
            {{10, 232}}},
        // 99 x 101 / 100 = 99.99 -> 99, then + 1; adding the bonus before the
        // division would give 101.
        ValueCase{"FinalBonusAddedAfterDivision",
                  0,
                  kNoAptitude,
                  {},
                  {Mod(10, kBase, 99), Mod(10, kPercent, 1), Mod(10, kFinal, 1)},
                  {{10, 100}}},
        // 150 x (100 - 250) / 100 = -225.
        ValueCase{"PercentBelowMinus100GoesNegative",
                  0,
                  kNoAptitude,
                  {{10, 20}},
                  {Mod(10, kBase, 100), Mod(10, kFlat, 30), Mod(10, kPercent, -250)},
                  {{10, -225}}},
        // 7 x -50 / 100 = -3.5 -> -3 (toward zero, not -4).
        ValueCase{"NegativeTruncatesTowardZero",
                  0,
                  kNoAptitude,
                  {},
                  {Mod(10, kBase, 7), Mod(10, kPercent, -150)},
                  {{10, -3}}},
        ValueCase{"PositiveTruncates",
                  0,
                  kNoAptitude,
                  {},
                  {Mod(10, kBase, 7), Mod(10, kPercent, -50)},
                  {{10, 3}}},
        // (1000 + 500 + 250) x 120 / 100 = 2100 on a 32-bit attribute.
        ValueCase{"WideAttributeWithGrowth",
                  0,
                  kNoAptitude,
                  {{5, 500}},
                  {Mod(5, kBase, 1000), Mod(5, kFlat, 250), Mod(5, kPercent, 20)},
                  {{5, 2100}}},
        // 2,000,000,000 x 50 overflows 32 bits; in 64 bits / 100 = 1,000,000,000.
        ValueCase{"ProductIn64Bits",
                  0,
                  kNoAptitude,
                  {},
                  {Mod(5, kBase, 2000000000), Mod(5, kPercent, -50)},
                  {{5, 1000000000}}},
        // 2,000,000,000 x 200 / 100 = 4,000,000,000, taken as signed 32 bits.
        ValueCase{"ResultTakenAs32Bits",
                  0,
                  kNoAptitude,
                  {},
                  {Mod(5, kBase, 2000000000), Mod(5, kPercent, 100)},
                  {{5, -294967296}}},
        // Only the low 16 bits of the value reach a 16-bit attribute.
        ValueCase{"SixteenBitValueField",
                  0,
                  kNoAptitude,
                  {},
                  {Mod(10, kBase, 0x00012345)},
                  {{10, 0x2345}}},
        ValueCase{"SixteenBitValueIsSigned",
                  0,
                  kNoAptitude,
                  {},
                  {Mod(10, kBase, 0x0000FFFF)},
                  {{10, -1}}},
        ValueCase{"ThirtyTwoBitValueField",
                  0,
                  kNoAptitude,
                  {},
                  {Mod(5, kBase, 0x00012345)},
                  {{5, 0x12345}}},
        // 30000 + 30000 = 60000 wraps to -5536 in a 16-bit flat bonus.
        ValueCase{"FlatBonusWrapsAt16Bits",
                  0,
                  kNoAptitude,
                  {},
                  {Mod(10, kFlat, 30000), Mod(10, kFlat, 30000)},
                  {{10, -5536}}},
        // 32767 + 1 wraps to -32768: 100 x (100 - 32768) / 100 = -32668.
        ValueCase{"PercentWrapsAt16Bits",
                  0,
                  kNoAptitude,
                  {},
                  {Mod(10, kBase, 100), Mod(10, kPercent, 32767), Mod(10, kPercent, 1)},
                  {{10, -32668}}},
        // A base is replaced, bonuses add up: 80 + 5 + 6.
        ValueCase{"BaseReplacedBonusesAccumulate",
                  0,
                  kNoAptitude,
                  {},
                  {Mod(10, kBase, 50), Mod(10, kFlat, 5), Mod(10, kBase, 80), Mod(10, kFlat, 6)},
                  {{10, 91}}},
        // A composite id applies to each member.
        ValueCase{"CompositeAppliesToMembers",
                  0,
                  kNoAptitude,
                  {},
                  {Mod(31, kFlat, 4), Mod(46, kBase, 9)},
                  {{32, 4},
                   {33, 4},
                   {34, 4},
                   {35, 4},
                   {47, 9},
                   {48, 9},
                   {49, 9},
                   {50, 9},
                   {31, 0},
                   {46, 0}}}),
    CaseName);

// target := final(k) x c_k x (30, 20, 1, 1) / 1000, 32-bit products.
INSTANTIATE_TEST_SUITE_P(
    PrimaryDerivation, AttrValueTest,
    ::testing::Values(
        // 1000 x 1500 x 30 / 1000 = 45,000.
        ValueCase{"Primary1Gives5",
                  0,
                  {1500, 0, 0, 0},
                  {},
                  {Mod(1, kBase, 1000)},
                  {{1, 1000}, {5, 45000}, {6, 0}}},
        // 1000 x 1500 x 20 / 1000 = 30,000.
        ValueCase{
            "Primary2Gives6", 0, {0, 1500, 0, 0}, {}, {Mod(2, kBase, 1000)}, {{6, 30000}, {5, 0}}},
        ValueCase{"Primary3Gives16And17",
                  0,
                  {0, 0, 1500, 0},
                  {},
                  {Mod(3, kBase, 1000)},
                  {{16, 1500}, {17, 1500}, {19, 0}, {20, 0}}},
        ValueCase{"Primary4Gives19And20",
                  0,
                  {0, 0, 0, 1500},
                  {},
                  {Mod(4, kBase, 1000)},
                  {{19, 1500}, {20, 1500}, {16, 0}, {17, 0}}},
        // 999 x 7 / 1000 = 6.993 -> 6.
        ValueCase{
            "DerivationTruncates", 0, {0, 0, 0, 7}, {}, {Mod(4, kBase, 999)}, {{19, 6}, {20, 6}}},
        // -7 x 999 / 1000 = -6.993 -> -6.
        ValueCase{"NegativeDerivationTruncatesTowardZero",
                  0,
                  {0, 0, 999, 0},
                  {},
                  {Mod(3, kBase, -7)},
                  {{16, -6}, {17, -6}}},
        // 200 x -5 x 20 / 1000 = -20.
        ValueCase{"NegativeAptitude", 0, {0, -5, 0, 0}, {}, {Mod(2, kBase, 200)}, {{6, -20}}},
        // The derivation reads the final value: (100 + 0) x 150 / 100 = 150;
        // 150 x 1000 x 30 / 1000 = 4500.
        ValueCase{"DerivesFromFinalValue",
                  0,
                  {1000, 0, 0, 0},
                  {{1, 0}},
                  {Mod(1, kBase, 100), Mod(1, kPercent, 50)},
                  {{1, 150}, {5, 4500}}},
        // Growth counts too: (60 + 40) x 1000 x 30 / 1000 = 3000, plus 5's own
        // growth 500 and flat 100.
        ValueCase{"TargetKeepsItsOwnComponents",
                  0,
                  {1000, 0, 0, 0},
                  {{1, 40}, {5, 500}},
                  {Mod(5, kFlat, 100), Mod(1, kBase, 60)},
                  {{5, 3600}}},
        // 30000 x 30000 = 900,000,000; x 30 = 27,000,000,000 wraps to
        // 1,230,196,224; / 1000 = 1,230,196.
        ValueCase{"ProductWrapsAt32Bits",
                  0,
                  {30000, 0, 0, 0},
                  {},
                  {Mod(1, kBase, 30000)},
                  {{5, 1230196}}},
        // 30000 x 3000 / 1000 = 90,000; a 16-bit attribute keeps 24,464.
        ValueCase{"DerivedValueCutTo16Bits",
                  0,
                  {0, 0, 3000, 0},
                  {},
                  {Mod(3, kBase, 30000)},
                  {{16, 24464}, {17, 24464}}},
        // 20000 x 2000 / 1000 = 40,000 -> -25,536.
        ValueCase{"DerivedValueCutTo16BitsNegative",
                  0,
                  {0, 0, 0, 2000},
                  {},
                  {Mod(4, kBase, 20000)},
                  {{19, -25536}, {20, -25536}}}),
    CaseName);

// 15 := final(14) x 5 / 6 up to level 10, else final(14) x 25 / (level + 20),
// never below 0.
INSTANTIATE_TEST_SUITE_P(
    LevelScaled, AttrValueTest,
    ::testing::Values(
        ValueCase{"Level10", 10, kNoAptitude, {}, {Mod(14, kBase, 120)}, {{15, 100}}},
        // 120 x 25 / 31 = 96.8 -> 96.
        ValueCase{"Level11", 11, kNoAptitude, {}, {Mod(14, kBase, 120)}, {{15, 96}}},
        ValueCase{"ClearedLevel", 0, kNoAptitude, {}, {Mod(14, kBase, 120)}, {{15, 100}}},
        // 7 x 5 / 6 = 5.8 -> 5.
        ValueCase{"Level1Truncates", 1, kNoAptitude, {}, {Mod(14, kBase, 7)}, {{15, 5}}},
        // 1000 x 25 / 120 = 208.3 -> 208.
        ValueCase{"Level100", 100, kNoAptitude, {}, {Mod(14, kBase, 1000)}, {{15, 208}}},
        ValueCase{
            "NegativeBecomesZeroHighLevel", 12, kNoAptitude, {}, {Mod(14, kBase, -50)}, {{15, 0}}},
        ValueCase{
            "NegativeBecomesZeroLowLevel", 5, kNoAptitude, {}, {Mod(14, kBase, -6)}, {{15, 0}}},
        // (100 + 40) x 200 / 100 = 280; 280 x 25 / 32 = 218.75 -> 218.
        ValueCase{"FromFinalWithGrowth",
                  12,
                  kNoAptitude,
                  {{14, 40}},
                  {Mod(14, kBase, 100), Mod(14, kPercent, 100)},
                  {{14, 280}, {15, 218}}},
        // 15 keeps its own flat bonus on top of the derived base.
        ValueCase{"KeepsOwnComponents",
                  10,
                  kNoAptitude,
                  {},
                  {Mod(15, kFlat, 10), Mod(14, kBase, 120)},
                  {{15, 110}}},
        // 32767 x 1100 / 100 = 360,437; x 5 / 6 = 300,364, which a 16-bit
        // base holds as -27,316 (the floor at 0 comes before the cut).
        ValueCase{"DerivedValueCutTo16Bits",
                  1,
                  kNoAptitude,
                  {},
                  {Mod(14, kBase, 32767), Mod(14, kPercent, 1000)},
                  {{15, -27316}}}),
    CaseName);

// -1 is also a genuine value, as SixteenBitValueIsSigned shows for attribute 10. The result alone
// therefore cannot tell a refused id from a real -1.
TEST(AttrValue, IdsOutsideTheEngineAnswerMinusOne) {
  AttrBlock block{};
  for (int id : {0, 62, -1, 103}) EXPECT_EQ(GetAttrValue(&block, id), -1) << id;
  EXPECT_EQ(GetAttrValue(nullptr, 10), -1);
}

// Attributes 51 and 52 gather pairs of counts and 18 stands for other attributes, so reading 51 or
// 18 answers 0, not the -1 of a refused id.
TEST(AttrValue, CountersAndCompositesHaveNoValue) {
  AttrBlock block{};
  auto list =
      attrtest::ListOf({Mod(51, kFlat, 3), Mod(51, kBase, 4), Mod(52, kPercent, 5), Mod(52, 7, 6)});
  ASSERT_EQ(ApplyAttrModList(list.get(), &block, nullptr), 0);
  EXPECT_EQ(block.counters51[0], 3);  // flat-bonus modifications count in the first
  EXPECT_EQ(block.counters51[1], 4);  // every other component in the second
  EXPECT_EQ(block.counters52[0], 0);
  // 5 from the percent modification plus 6 from component 7. A counter takes a component outside
  // the usual four, while attribute 10 refuses component 4 in SingleModificationResults.
  EXPECT_EQ(block.counters52[1], 11);
  EXPECT_EQ(GetAttrValue(&block, 51), 0);
  EXPECT_EQ(GetAttrValue(&block, 18), 0);
}

// Amounts are cut to their low 16 bits and summed in 16 bits. 0x10005 loses its upper part and
// counts as 5; 32767 + 2 = 32769 wraps to 32769 - 65536 = -32767.
TEST(AttrValue, CountersTakeSixteenBitsAndWrap) {
  AttrBlock block{};
  auto list = attrtest::ListOf({Mod(51, kFlat, 0x10005), Mod(52, kFlat, 32767), Mod(52, kFlat, 2)});
  ASSERT_EQ(ApplyAttrModList(list.get(), &block, nullptr), 0);
  EXPECT_EQ(block.counters51[0], 5);
  EXPECT_EQ(block.counters52[0], -32767);
}

// Calls ApplyAttrMod directly, because its result tells whether that one entry was refused,
// whereas a list application skips bad entries.
TEST(AttrValue, SingleModificationResults) {
  AttrBlock block{};
  AttrMod good = Mod(10, kFlat, 5);
  EXPECT_EQ(ApplyAttrMod(&block, &good), 0);
  for (AttrMod bad : {Mod(0, kBase, 1), Mod(62, kBase, 1), Mod(0xFFFF, kBase, 1), Mod(10, 4, 1)}) {
    EXPECT_EQ(ApplyAttrMod(&block, &bad), -1);
  }
  EXPECT_EQ(ApplyAttrMod(nullptr, &good), -1);
  EXPECT_EQ(ApplyAttrMod(&block, nullptr), -1);
  // Still the 5 from the one successful call: a refused modification must leave the block as it
  // was, including the one that names attribute 10 with a bad component.
  EXPECT_EQ(GetAttrValue(&block, 10), 5);
}

// Covers a block filled without modifications, where nothing has run a derivation yet.
// DeriveAllAttrs must then be called before derived attributes are read; it refreshes the targets
// of the primaries and attribute 15 in one call.
TEST(AttrValue, DeriveAllRederivesFromCurrentComponents) {
  // Components written straight into the block take effect at the next
  // derivation: level 20, final(14) 300 -> 300 x 25 / 40 = 187.5 -> 187.
  AttrBlock block{};
  // Above 10, so 15 is scaled by 25 / (level + 20). The low-level rule would give 300 x 5 / 6 =
  // 250 instead of 187.
  block.level = 20;
  block.aptitude[0] = 2000;
  block.aptitude[3] = 500;
  block.primaryBase[0] = 50;    // 50 x 2000 x 30 / 1000 = 3000
  block.primaryBase[3] = 300;   // 300 x 500 / 1000 = 150
  // Attribute 14 has no base here, so its final value is growth alone: (0 + 300 + 0) x 100 / 100 =
  // 300.
  block.growthNarrow[8] = 300;  // growth of 14
  DeriveAllAttrs(&block);
  EXPECT_EQ(GetAttrValue(&block, 5), 3000);
  EXPECT_EQ(GetAttrValue(&block, 6), 0);
  EXPECT_EQ(GetAttrValue(&block, 19), 150);
  EXPECT_EQ(GetAttrValue(&block, 20), 150);
  EXPECT_EQ(GetAttrValue(&block, 15), 187);
}

}  // namespace
