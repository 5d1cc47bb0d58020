// Every kind of item use on the selected pet through "lua_UseItemForPet":
// its checks, the reminder or dialog it shows (style, values, text bytes),
// the exact request it sends at once or once its question is answered OK.
#include <functional>

#include "ModuleWide.h"
#include "PetItemHost.h"
#include "PetItemUITexts.h"

namespace itemtest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The use of bag cell `cell` on the pet of bag index `pet` (message 8):
// the bag cell goes out as its position within its page of 20 and the page.
std::string UseOnPet(int cell, int extra = 0, int pet = 0) {
  // With cell 12 and extra 2 on pet 0 this gives "8 02010c0000020000050aff0001"; cell 30 would go
  // out as 0a 01, position 10 of page 1. The mask keeps a negative extra to two hex digits, where
  // %02x alone would print eight.
  return Format("8 0201%02x%02x00%02x0000050aff%02x01", cell % 20, cell / 20, extra & 0xff, pet);
}

// Mirrors the notice form of DialogLine. A null title stands for the usual notice title; the life
// pill cases pass their own.
std::string Notice(const char* text, const char* title = nullptr) {
  return std::string("notice ") + (title != nullptr ? title : TEXT(ItemNoticeTitle)) + " | " + text;
}

// The five p values are 1, the kind, 24, the container and the bag cell, so kind 3 on cell 2
// begins "question p=1,3,24,1,2". The text is appended, not formatted, so a percent sign in it
// stays as it is.
std::string Question(int kind, int position, const std::string& text, int container = 1) {
  return Format("question p=1,%d,24,%d,%d ", kind, container, position) + TEXT(ItemQuestionTitle) +
         " | " + text;
}

// In the table the style equals the item kind (1, 2 and 4); a and b are the two short texts
// DialogLine puts before the bar.
std::string Info(int style, const char* a, const char* b, const std::string& text) {
  return Format("info %d ", style) + a + " / " + b + " | " + text;
}

// The test's record is named "Sparky", so a dialog that showed the pet's own name would fail the
// comparison.
const char kName[] = "Fire Sprite";  // the kind row's name of the selected pet
// Must equal the level given to Record in the test body, since the expected texts print it.
const int kLevel = 12;

// The cases fill this by position, so the order of the fields matters. An empty list is a demand
// too: nothing of that sort may appear.
struct Expect {
  Lines sent;
  Lines reminders;
  Lines dialogs;
  Lines afterOk;  // requests once the question is answered OK
};

// The parts apply in a fixed order: record changes, listing and selection, the setup script, then
// the use with kind and confirm.
struct KindCase {
  const char* name;
  // Runs before the pet is listed, so the module receives the pet with these values already in
  // place.
  std::function<void(PetRecord&)> record;  // changes to the selected pet's record
  const char* setup;                       // a script run before the use
  int kind;
  // Second argument of the use. In the table 1 skips the dialog but not the checks; kinds 5 and 10
  // send even with 0.
  int confirm;
  // A function rather than a value, so the texts are built while the test runs and not during
  // static initialisation of the table.
  std::function<Expect()> expect;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

// The test calls the record function unconditionally, and an empty std::function would throw
// there.
void NoChange(PetRecord&) {}

const std::string kRemoveCell = "host.item{container = 1, cell = %d, remove = true}";

// Takes the count reached so far and derives the next one itself: count 8 with bonuses 32 and 36
// reads as a step from 8 to 9.
std::string StoneText(int count, int bonusNow, int bonusNext, int rate, const char* colour,
                      int cost) {
  return Format(kStrengthenStoneQuestion, kName, kLevel, count, bonusNow, count + 1, bonusNext,
                rate, colour, cost);
}

// The expected cells follow the bag's layout: cells 0 to 6 serve kinds 1 to 7 in order, cell 7
// serves kind 10, and cells 12 and 13 hold the skill books.
const KindCase kCases[] = {
    {"WashPotionAsksInAnInfoDialog", NoChange, "", 1, 0,
     [] {
       return Expect{{},
                     {},
                     {Info(1, TEXT(ItemInfoWashCaption), TEXT(ItemInfoWashAccept),
                           Format(kWashPotionQuestion, kName, kLevel))},
                     {}};
     }},
    {"WashPotionConfirmedIsSent", NoChange, "", 1, 1,
     [] {
       return Expect{{UseOnPet(0)}, {}, {}, {}};
     }},
    {"WashPotionMissingIsANotice", NoChange, "host.item{container = 1, cell = 0, remove = true}", 1,
     1,
     [] {
       // Confirm is 1 here, which shows that a confirmed use still looks for the item before
       // sending.
       return Expect{{}, {}, {Notice(TEXT(ItemMissingWashPotion))}, {}};
     }},
    {"LifeEssenceShowsItsRates", NoChange, "", 2, 0,
     [] {
       const char* certain = TEXT(ItemRateCertain);
       return Expect{
           {},
           {},
           {Info(2, TEXT(ItemInfoEssenceCaption), TEXT(ItemInfoEssenceAccept),
                 Format(kLifeEssenceQuestion, kName, kLevel, certain, certain, certain, certain))},
           {}};
     }},
    {"LifeEssenceConfirmedIsSent", NoChange, "", 2, 1,
     [] {
       return Expect{{UseOnPet(1)}, {}, {}, {}};
     }},
    {"LifeEssenceMissingIsANotice", NoChange, "host.item{container = 1, cell = 1, remove = true}",
     2, 0,
     [] {
       return Expect{{}, {}, {Notice(TEXT(ItemMissingLifeEssence))}, {}};
     }},
    {"AptitudeFruitAsksWithTheUsesSoFar", [](PetRecord& r) { r.data.fruitUses = 2; }, "", 3, 0,
     [] {
       // The 2 inside the text is the number of uses so far; the other two are the bag cell, which
       // happens to be the same number.
       return Expect{{},
                     {},
                     {Question(3, 2, Format(kAptitudeFruitQuestion, 2, kName, kLevel))},
                     {UseOnPet(2)}};
     }},
    {"AptitudeFruitAtItsLimitIsRefused", [](PetRecord& r) { r.data.fruitUses = 3; },
     "host.item{container = 1, cell = 2, remove = true}", 3, 0,
     [] {
       // The fruit is removed as well, so getting the reminder and no missing-item notice proves
       // the limit of 3 is tested before the bag.
       return Expect{{}, {"21548"}, {}, {}};
     }},
    {"AptitudeFruitConfirmedIsSent", NoChange, "", 3, 1,
     [] {
       return Expect{{UseOnPet(2)}, {}, {}, {}};
     }},
    {"AptitudeFruitMissingIsANotice", NoChange, "host.item{container = 1, cell = 2, remove = true}",
     3, 0,
     [] {
       return Expect{{}, {}, {Notice(TEXT(ItemMissingAptitudeFruit))}, {}};
     }},
    {"StrengthenStoneShowsTheNextCountWithItsRateAndCost", NoChange, "", 4, 0,
     [] {
       return Expect{{},
                     {},
                     {Info(4, TEXT(ItemInfoStoneCaption), TEXT(ItemInfoStoneAccept),
                           StoneText(0, 0, 4, 91, "/C34", 1000))},
                     {}};
     }},
    {"StrengthenCountEightSearchesAStageThreeStone",
     [](PetRecord& r) { r.data.strengthenCount = 8; },
     "host.item{container = 1, cell = 30, type = 5010013}", 4, 0,
     [] {
       // 81,000 is more than 5,000 and 20,000 together.
       return Expect{{},
                     {},
                     {Info(4, TEXT(ItemInfoStoneCaption), TEXT(ItemInfoStoneAccept),
                           StoneText(8, 32, 36, 19, "/C27", 81000))},
                     {}};
     }},
    {"StrengthenStoneOfTheStageMissingIsThatStagesNotice",
     [](PetRecord& r) { r.data.strengthenCount = 3; }, "", 4, 1,
     [] {
       // The stone in cell 3, which serves count 0, is still in the bag but does not count for
       // count 3.
       return Expect{{}, {}, {Notice(TEXT(ItemMissingStoneStage2))}, {}};
     }},
    {"StrengthenCountNineIsRefused", [](PetRecord& r) { r.data.strengthenCount = 9; }, "", 4, 0,
     [] {
       return Expect{{}, {"21550"}, {}, {}};
     }},
    {"StrengthenCostCoveredByTheSumOfBothAmounts", NoChange,
     "host.money(300, 300) host.row('kx3_pet_strengthen_rate.bin', 1, {cost = 500}, true)", 4, 0,
     [] {
       // Neither amount covers 500 alone, but 300 + 300 = 600 does, so the cost keeps the normal
       // colour.
       return Expect{{},
                     {},
                     {Info(4, TEXT(ItemInfoStoneCaption), TEXT(ItemInfoStoneAccept),
                           StoneText(0, 0, 4, 91, "/C34", 500))},
                     {}};
     }},
    {"StrengthenCostAboveBothAmountsShowsTheWarningColour", NoChange,
     "host.money(200, 250) host.row('kx3_pet_strengthen_rate.bin', 1, {cost = 500}, true)", 4, 0,
     [] {
       // 200 + 250 = 450 falls short of 500. The dialog still opens; only the colour of the cost
       // changes.
       return Expect{{},
                     {},
                     {Info(4, TEXT(ItemInfoStoneCaption), TEXT(ItemInfoStoneAccept),
                           StoneText(0, 0, 4, 91, "/C27", 500))},
                     {}};
     }},
    {"StrengthenStoneWithoutItsNextRowCostsMinusOne", NoChange,
     "host.row('kx3_pet_strengthen_rate.bin', 1, false)", 4, 0,
     [] {
       // Count 0 reads row 1. Without it the next bonus and rate are 0 and the cost is -1, shown
       // in the warning colour although any sum of money would exceed -1.
       return Expect{{},
                     {},
                     {Info(4, TEXT(ItemInfoStoneCaption), TEXT(ItemInfoStoneAccept),
                           StoneText(0, 0, 0, 0, "/C27", -1))},
                     {}};
     }},
    {"StrengthenStoneConfirmedIsSent", NoChange, "", 4, 1,
     [] {
       return Expect{{UseOnPet(3)}, {}, {}, {}};
     }},
    {"DirectItemIsSentWithoutAsking", NoChange, "", 5, 0,
     [] {
       return Expect{{UseOnPet(4)}, {}, {}, {}};
     }},
    {"DirectItemMissingIsANotice", NoChange, "host.item{container = 1, cell = 4, remove = true}", 5,
     0,
     [] {
       return Expect{{}, {}, {Notice(TEXT(ItemMissingDirectItem))}, {}};
     }},
    {"SkillUnsealWithAnUnsealedSixthCellIsRefused", NoChange, "", 6, 0,
     [] {
       // The unchanged record has its sixth skill cell (index 5) not sealed, so the following
       // cases must seal it to get past this refusal.
       return Expect{{}, {"21557"}, {}, {}};
     }},
    {"SkillUnsealAsksForTheBoundItemFirst",
     [](PetRecord& r) { r.data.skillGrid.cells[5].state = kSkillCellSealed; },
     "fixture_SelectGrid(1, 3)", 6, 0,
     [] {
       // The 3 is the grid chosen in section 1. The question does not show it, but the request
       // after OK carries it as the extra byte.
       return Expect{
           {}, {}, {Question(6, 5, Format(kSkillUnsealQuestion, kName, kLevel))}, {UseOnPet(5, 3)}};
     }},
    {"SkillUnsealConfirmedCarriesSectionOnesGrid",
     [](PetRecord& r) { r.data.skillGrid.cells[5].state = kSkillCellSealed; },
     "fixture_SelectGrid(1, 3)", 6, 1,
     [] {
       return Expect{{UseOnPet(5, 3)}, {}, {}, {}};
     }},
    {"SkillUnsealMissingIsANotice",
     [](PetRecord& r) { r.data.skillGrid.cells[5].state = kSkillCellSealed; },
     "host.item{container = 1, cell = 5, remove = true}", 6, 0,
     [] {
       return Expect{{}, {}, {Notice(TEXT(ItemMissingUnsealItem))}, {}};
     }},
    {"SkillResetFallsBackToAnUnboundItem", NoChange, "fixture_SelectGrid(2, 4)", 7, 0,
     [] {
       return Expect{
           {}, {}, {Question(7, 6, Format(kSkillResetQuestion, kName, kLevel))}, {UseOnPet(6, 4)}};
     }},
    {"SkillResetConfirmedCarriesSectionTwosGrid", NoChange, "fixture_SelectGrid(2, 4)", 7, 1,
     [] {
       return Expect{{UseOnPet(6, 4)}, {}, {}, {}};
     }},
    {"SkillResetMissingIsANotice", NoChange, "host.item{container = 1, cell = 6, remove = true}", 7,
     1,
     [] {
       return Expect{{}, {}, {Notice(TEXT(ItemMissingResetItem))}, {}};
     }},
    {"SkillBookWithoutABookOnTheGridIsANotice", NoChange, "", 8, 0,
     [] {
       // The bag's books in cells 12 and 13 are not enough: one must first be placed through the
       // callback.
       return Expect{{}, {}, {Notice(TEXT(ItemMissingSkillBook))}, {}};
     }},
    {"SkillBookAsksForTheGridsBook", NoChange,
     "host.callback(16, 1, 12, 47, 0) fixture_SelectGrid(3, 2)", 8, 0,
     [] {
       // The third callback argument, 12, is the bag cell; it returns in the question and the
       // request. This text names the book instead of the pet's level.
       return Expect{{},
                     {},
                     {Question(8, 12, Format(TEXT(ItemSkillBookQuestion), kName, "Book: Guard"))},
                     {UseOnPet(12, 2)}};
     }},
    {"SkillBookConfirmedUsesTheBooksBagCell", NoChange,
     "host.callback(16, 1, 13, 47, 0) fixture_SelectGrid(3, 2)", 8, 1,
     [] {
       return Expect{{UseOnPet(13, 2)}, {}, {}, {}};
     }},
    {"LifePillIsSentWithoutAskingWhileLifeIsShort",
     [](PetRecord& r) {
       r.data.life = 50;
       r.data.lifeMax = 100;
     },
     "", 10, 0,
     [] {
       return Expect{{UseOnPet(7)}, {}, {}, {}};
     }},
    {"LifePillOnAFullLifeIsANotice",
     [](PetRecord& r) {
       r.data.life = 100;
       r.data.lifeMax = 100;
     },
     "", 10, 1,
     [] {
       // Confirm is 1, yet a full life still blocks the use.
       return Expect{{}, {}, {Notice(kLifePillFull, kConfirmTitle)}, {}};
     }},
    {"LifePillWithoutALifeMaximumIsANotice", NoChange, "", 10, 1,
     [] {
       return Expect{{}, {}, {Notice(kLifePillFull, kConfirmTitle)}, {}};
     }},
    {"LifePillMissingIsANotice",
     [](PetRecord& r) {
       // Life has to be short here, or the full-life notice could answer before the missing pill
       // is noticed.
       r.data.life = 50;
       r.data.lifeMax = 100;
     },
     "host.item{container = 1, cell = 7, remove = true}", 10, 0,
     [] {
       return Expect{{}, {}, {Notice(kLifePillMissing, kConfirmTitle)}, {}};
     }},
    {"KindNineHasNoHandler", NoChange, "", 9, 1, [] { return Expect{}; }},
    {"KindZeroHasNoHandler", NoChange, "", 0, 1, [] { return Expect{}; }},
    {"KindElevenHasNoHandler", NoChange, "", 11, 1, [] { return Expect{}; }},
};

class ItemKinds : public PetItemHostTest, public ::testing::WithParamInterface<KindCase> {};

// Runs one table row: prepare, use, compare, and for an open question also decline it and then
// accept a second one.
TEST_P(ItemKinds, CheckAskOrSendAsTheKindSays) {
  const KindCase& c = GetParam();
  PetRecord record = Record(0, kFireSprite, "Sparky", 12);
  c.record(record);
  // Replaces the two pets listed by SetUp with this single one, which is why index 0 is selected
  // again afterwards.
  ListPets({record});
  m_bag->SelectPetByIndex(0);
  ASSERT_EQ(Lua(c.setup), "");
  // Drops whatever the listing and the setup script produced, so the next Take holds the effects
  // of the use alone.
  Take();

  ASSERT_EQ(Lua(Format("lua_UseItemForPet(%d, %d)", c.kind, c.confirm)), "");
  const Expect expect = c.expect();
  Seen seen = Take();
  // These matchers compare order and number as well as content. The UI events, fired events and
  // fixture lines in Seen are not checked.
  EXPECT_THAT(seen.sent, ElementsAreArray(expect.sent));
  EXPECT_THAT(seen.reminders, ElementsAreArray(expect.reminders));
  EXPECT_THAT(seen.dialogs, ElementsAreArray(expect.dialogs));

  // An open question sends its use on OK only.
  if (m_host.Recorder().OpenQuestions() == 0) return;
  ASSERT_EQ(Lua("host.answer(false)"), "");
  EXPECT_THAT(Take().sent, IsEmpty());
  // The first question was used up by the refusal, so the use is repeated to open a new one.
  // Nothing was sent before, so the item is expected to be there still.
  ASSERT_EQ(Lua(Format("lua_UseItemForPet(%d, %d) host.answer(true)", c.kind, c.confirm)), "");
  EXPECT_THAT(Take().sent, ElementsAreArray(expect.afterOk));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ItemKinds, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                           // The name becomes part of the test's name, so each case needs a unique
                           // one made of letters and digits, without spaces.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace itemtest
