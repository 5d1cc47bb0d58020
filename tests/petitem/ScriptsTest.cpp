// The module's script functions with every shape of argument, the life
// essence's success rates, the repeat-skill question, and the module's start
// and stop.
#include <functional>

#include "GameUI.h"
#include "ModuleWide.h"
#include "PetItemHost.h"
#include "PetItemUITexts.h"

namespace itemtest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;

// Request text expected after lua_UseItemForPet(1, 1). The argument cases and the restart test
// share it, so one change to the request's bytes shows up in both.
const char kUseWashPotion[] = "8 0201000000000000050aff0001";

// ---- Script arguments --------------------------------------------------------

struct ArgumentCase {
  const char* name;
  const char* expression;  // evaluated through tostring
  // Compared as text, so a missing result is written "nil" and a Lua true is written "true".
  const char* value;
  // Compared whole and in order: an empty list asserts that no request went out at all.
  Lines sent;
};

// GoogleTest finds this overload by the argument's type and prints a failing case by its name
// instead of dumping the struct's bytes.
void PrintTo(const ArgumentCase& c, std::ostream* out) { *out << c.name; }

const ArgumentCase kArgumentCases[] = {
    {"GridOfASection", "lua_GetPetSelectSkillGrid(2)", "4", {}},
    {"GridOfATruncatedSection", "lua_GetPetSelectSkillGrid(1.9)", "3", {}},
    {"ASectionOutsideOneToFourComesBack", "lua_GetPetSelectSkillGrid(5)", "5", {}},
    {"ANegativeFractionComesBack", "lua_GetPetSelectSkillGrid(-0.5)", "-0.5", {}},
    {"NoSectionGivesNil", "lua_GetPetSelectSkillGrid()", "nil", {}},
    {"ATextComesBack", "lua_GetPetSelectSkillGrid('x')", "x", {}},
    {"ASectionBeyondThirtyTwoBitsIsNoSection",
     "lua_GetPetSelectSkillGrid(4294967298)",
     "4294967298",
     {}},
    {"ANaNSectionComesBackAsItself",
     "(function() local v = lua_GetPetSelectSkillGrid(0/0) "
     "return v ~= v end)()",
     "true",
     {}},
    // The use answers nothing: select counts its results.
    {"UseWithAWholeKind", "select('#', lua_UseItemForPet(1, 1))", "0", {kUseWashPotion}},
    {"UseWithAFractionalKindTruncates",
     "select('#', lua_UseItemForPet(1.7, 1.2))",
     "0",
     {kUseWashPotion}},
    {"UseWithANumericText", "select('#', lua_UseItemForPet('1', '1'))", "0", {kUseWashPotion}},
    {"UseWithAKindBeyondThirtyTwoBitsIsRefused",
     "select('#', lua_UseItemForPet(4294967297, 1))",
     "0",
     {}},
    {"UseWithAConfirmBeyondThirtyTwoBitsIsRefused",
     "select('#', lua_UseItemForPet(1, 4294967297))",
     "0",
     {}},
    {"UseWithANaNOrAnInfinityIsRefused",
     "(function() lua_UseItemForPet(0/0, 1) return select('#', lua_UseItemForPet(1, 1/0)) end)()",
     "0",
     {}},
};

// WithParamInterface adds only GetParam, because the host fixture already brings in the one
// ::testing::Test base a test class may have.
class ScriptArguments : public PetItemHostTest,
                        public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(ScriptArguments, AreReadWithinThirtyTwoBits) {
  // Sections 1 and 2 get grids 3 and 4, numbers that differ from the sections, so a looked-up grid
  // cannot be confused with an argument handed back.
  ASSERT_EQ(Lua("fixture_SelectGrid(1, 3) fixture_SelectGrid(2, 4)"), "");
  EXPECT_EQ(Eval(GetParam().expression), GetParam().value);
  EXPECT_THAT(Take().sent, ElementsAreArray(GetParam().sent));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptArguments, ::testing::ValuesIn(kArgumentCases),
                         [](const ::testing::TestParamInfo<ArgumentCase>& info) {
                           // Becomes the last part of the test's name, so it must be unique within
                           // the table and hold no spaces or punctuation.
                           return std::string(info.param.name);
                         });

// ---- Life essence rates ----------------------------------------------------------

const char kDrawTable[] = "'kx3_pet_aptitude_draw.bin'";

struct RateCase {
  const char* name;
  std::string table;        // a script that changes the aptitude-draw table
  std::int16_t factors[4];  // the pet's birth aptitude factors, attributes 1 to 4
  // A function, so the expected texts are built when the test body calls it and not while the
  // static table is being initialised.
  std::function<std::vector<std::string>()> rates;  // of attributes 1 to 4
};

void PrintTo(const RateCase& c, std::ostream* out) { *out << c.name; }

// The percent goes in as a plain signed integer, so -5 keeps its minus sign between prefix and
// suffix.
std::string Whole(int percent) {
  return Format("%s%d%s", TEXT(ItemRatePrefix), percent, TEXT(ItemRateSuffix));
}

// The table as one row {0, 1000, probability}: every factor of 0 counts it in full.
std::string OneRow(int probability) {
  // Removes rows 2 and 3 and replaces row 1, so the shown rate depends on this probability alone.
  // Probabilities count millionths of a percent: 1000000 shows as 1 percent and 30000 is 0.03
  // percent.
  return std::string("host.row(") + kDrawTable + ", 2, false) host.row(" + kDrawTable +
         ", 3, false) host.row(" + kDrawTable +
         ", 1, {min = 0, max = 1000, probability = " + std::to_string(probability) + "})";
}

std::vector<std::string> Four(const std::string& rate) { return {rate, rate, rate, rate}; }

const RateCase kRateCases[] = {
    // Rows 0..1000 (0.5), 1000..1400 (0.35), 1400..1800 (0.15).
    {"EveryRowAtOrAboveTheFactorCountsInFull",
     "",
     {0, 0, 0, 0},
     [] { return Four(TEXT(ItemRateCertain)); }},
    {"TheRowHoldingTheFactorCountsByThePartAbove",
     "",
     {1000, 500, 1200, 1799},
     [] {
       // Factor 1000 gets nothing from the first row and 0.35 + 0.15 from the others: 50. Factor
       // 1200 gets (1400 - 1200) / 400 of 0.35, which is 0.175, plus 0.15: 32.5 percent, shown as
       // 32. Factor 1799 gets 1 / 400 of 0.15, about 0.04 percent, which reads as unlikely.
       return std::vector<std::string>{Whole(50), Whole(74), Whole(32), TEXT(ItemRateUnlikely)};
     }},
    // The row that holds the factor comes last: what earlier rows added stays.
    {"APartialRowAddsToTheRowsBeforeIt",
     std::string("host.row(") + kDrawTable + ", 1, false) host.row(" + kDrawTable +
         ", 1, {min = 0, max = 1000, probability = 50000000})",
     {500, 500, 500, 500},
     [] { return Four(Whole(74)); }},
    {"ThreeHundredthsAreUnlikely",
     OneRow(30000),
     {0, 0, 0, 0},
     [] { return Four(TEXT(ItemRateUnlikely)); }},
    {"FiveHundredthsAreBelowOne",
     OneRow(50000),
     {0, 0, 0, 0},
     [] { return Four(TEXT(ItemRateBelowOne)); }},
    {"OneIsAWholePercent", OneRow(1000000), {0, 0, 0, 0}, [] { return Four(Whole(1)); }},
    {"NinetyNineIsAWholePercent", OneRow(99000000), {0, 0, 0, 0}, [] { return Four(Whole(99)); }},
    {"NinetyNineAndAHalfIsCertain",
     OneRow(99500000),
     {0, 0, 0, 0},
     [] { return Four(TEXT(ItemRateCertain)); }},
    {"ANegativeRateIsAWholeNumber", OneRow(-5000000), {0, 0, 0, 0}, [] { return Four(Whole(-5)); }},
    {"AnEmptyTableIsUnlikely",
     std::string("for i = 1, 3 do host.row(") + kDrawTable + ", i, false) end",
     {0, 0, 0, 0},
     [] { return Four(TEXT(ItemRateUnlikely)); }},
};

class LifeEssenceRates : public PetItemHostTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(LifeEssenceRates, ShowLifeStrengthSpiritWisdom) {
  const RateCase& c = GetParam();
  // The factors belong to the pet's record, so the pet is listed again with the changed record
  // before the item is used.
  RelistPet0([&c](PetRecord& r) {
    for (int k = 0; k < 4; ++k) r.data.birthFactors[k].factor = c.factors[k];
  });
  ASSERT_EQ(Lua(c.table), "");
  // Drops what the relisting and the table script logged, leaving only the dialog of the use
  // below.
  Take();
  // With 0 as the second argument the use opens the question instead of going ahead.
  ASSERT_EQ(Lua("lua_UseItemForPet(2, 0)"), "");
  const std::vector<std::string> rates = c.rates();
  // The question names attributes 1, 3, 2, 4 in that order, hence rates[2] before rates[1]. Only
  // the case with four different rates can reveal a swap; the others repeat one rate.
  const std::string text = Format(kLifeEssenceQuestion, "Fire Sprite", 12, rates[0].c_str(),
                                  rates[2].c_str(), rates[1].c_str(), rates[3].c_str());
  EXPECT_THAT(Take().dialogs, ElementsAre(Format("info 2 %s / %s | ", TEXT(ItemInfoEssenceCaption),
                                                 TEXT(ItemInfoEssenceAccept)) +
                                          text));
}

INSTANTIATE_TEST_SUITE_P(Cases, LifeEssenceRates, ::testing::ValuesIn(kRateCases),
                         [](const ::testing::TestParamInfo<RateCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- The repeat-skill question without a pending book -------------------------------

struct RepeatCase {
  const char* name;
  std::function<void(SkillGridBlock&)> grid;
  const char* value;
};

void PrintTo(const RepeatCase& c, std::ostream* out) { *out << c.name; }

// With no book pending the skill looked for is 0, which is also what an empty cell holds. So "1"
// means that an empty cell lies within the count.
const RepeatCase kRepeatCases[] = {
    {"ACountedEmptyCellHoldsSkillZero",
     [](SkillGridBlock& g) {
       // The count takes in cell 1, which this edit leaves empty; that cell is the match.
       g.count = 2;
       g.cells[0].skillId = kSkillGuard;
     },
     "1"},
    {"CountedCellsThatAllHoldSkillsAreNoRepeat",
     [](SkillGridBlock& g) {
       // The count ends right after the two filled cells, so empty cells behind them must not be
       // compared.
       g.count = 2;
       g.cells[0].skillId = kSkillGuard;
       g.cells[1].skillId = kSkillHowl;
     },
     "0"},
    {"NoCountedCells", [](SkillGridBlock& g) { g.count = 0; }, "0"},
    // 0xFF is -1: no cell is counted (an unsigned count would reach all six).
    {"ANegativeCountCountsNoCell", [](SkillGridBlock& g) { g.count = 0xFF; }, "0"},
    {"ACountAboveSixCountsSix",
     [](SkillGridBlock& g) {
       g.count = 100;
       // Fills all six cells, so no zero lies inside the grid; a loop that trusted the count of
       // 100 would read past its end.
       for (SkillGridCell& cell : g.cells) cell.skillId = kSkillGuard;
     },
     "0"},
};

class RepeatSkill : public PetItemHostTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatSkill, ComparesTheCountedCellsWithSkillZero) {
  // The lambda captures nothing and can still call GetParam, which is a static member.
  RelistPet0([](PetRecord& r) { GetParam().grid(r.data.skillGrid); });
  EXPECT_EQ(Eval("lua_IsRepeatSkill()"), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, RepeatSkill, ::testing::ValuesIn(kRepeatCases),
                         [](const ::testing::TestParamInfo<RepeatCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(PetItemHostTest, WithoutASelectedPetNothingIsARepeatAndNothingIsUsed) {
  m_bag->SelectPet(nullptr);
  EXPECT_EQ(Eval("lua_IsRepeatSkill()"), "0");
  EXPECT_EQ(Eval("lua_GetPetType()"), "0");
  ASSERT_EQ(Lua("lua_UseItemForPet(1, 1) host.event(3100, 7, 1, 3) host.event(3100, 5, 4, 0)"), "");
  const Seen seen = Take();
  EXPECT_THAT(seen.sent, IsEmpty());
  // The single event answers the (3100, 5) query, with 0 for its argument 4. The two attempts to
  // use an item add neither a request nor an event.
  EXPECT_THAT(seen.fired, ElementsAre("3100 6 0 0 0 0"));
}

// ---- Item-type texts --------------------------------------------------------------

TEST_F(PetItemHostTest, ItemTypeTextsAreReadWithinTheirFields) {
  ItemTypeRecord* book = TypeRecord(kBookGuard);
  ASSERT_NE(book, nullptr);
  // Fills the whole field and leaves no terminating zero, so a reader that looks for one would run
  // on past the field. The getters must stop at the field's size.
  std::memset(book->name, 'N', sizeof book->name);
  std::memset(book->description, 'D', sizeof book->description);
  // Both getters describe the pending book, so it has to be dropped before they are called.
  ASSERT_EQ(Lua("host.callback(16, 1, 12, 47, 0)"), "");
  EXPECT_EQ(Eval("lua_GetPetSkillBookInfo()"), std::string(sizeof book->name, 'N'));
  EXPECT_EQ(Eval("lua_GetSkillDesc()"), std::string(sizeof book->description, 'D'));
}

// ---- Start and stop ---------------------------------------------------------------

const char* const kFunctions[] = {
    "lua_GetPetSkillBookInfo", "lua_GetPetType",
    "lua_GetSkillType",        "lua_IsRepeatSkill",
    "lua_GetSkillDesc",        "lua_PetGetWashPointItemName",
    "lua_UseItemForPet",       "lua_GetPetSelectSkillGrid",
    "lua_ClearLearnBook",
};

TEST_F(PetItemHostTest, StartRegistersTheFunctionsAndCallbacksStopDropsThem) {
  const int id = Find("Menagerie2.PetItemUILogic")->GetID();
  for (const char* name : kFunctions)
    EXPECT_EQ(Eval(Format("host.scriptfunctions()['%s']", name)), std::to_string(id)) << name;
  // Lists this module's callbacks as type/control, in the order the host returns them; other
  // modules' callbacks are filtered out by id.
  EXPECT_EQ(Eval(Format("(function() local n = {} for _, c in ipairs(host.uicallbacks()) do "
                        "if c.module == %d then n[#n + 1] = c.type .. '/' .. c.control end end "
                        "return table.concat(n, ' ') end)()",
                        id)),
            "33/0 17/47");
  EXPECT_THAT(StartLogs(), IsEmpty());

  // Gives the item use something to hold when the stop comes; the release line expected below
  // depends on it.
  ASSERT_EQ(Lua("host.callback(16, 1, 20, 55, 0)"), "");
  Take();
  m_host.Stop();
  for (const char* name : kFunctions)
    EXPECT_EQ(Eval(Format("host.scriptfunctions()['%s']", name)), "nil") << name;
  const Seen stopped = Take();
  // The bag empties the cells of its pets; the item use releases its copy.
  EXPECT_THAT(stopped.items,
              ElementsAre("remove 10 0 0", "remove 10 0 1", "remove 46 0 0", "remove 46 0 1",
                          "remove 46 1 0", "remove 46 1 1", "release 3 21100002"));

  // The handlers are gone; the usable query is still answered.
  ASSERT_EQ(Lua("host.event(3100, 7, 1, 3) host.event(3100, 5, 1, 0)"), "");
  const Seen after = Take();
  EXPECT_THAT(after.sent, IsEmpty());
  EXPECT_THAT(after.fired, ElementsAre("3100 6 1 0 0 0"));

  // A second start fills the same handlers once (the pet bag lists its
  // pets anew).
  m_host.Start();
  // Selecting by index needs a listed pet, so the listing comes first.
  ListPets(Pets());
  m_bag->SelectPetByIndex(0);
  Take();
  ASSERT_EQ(Lua("lua_UseItemForPet(1, 1)"), "");
  // Exactly one request is allowed, so a handler that ran twice after the restart would fail here.
  EXPECT_THAT(Take().sent, ElementsAre(kUseWashPotion));
}

class WithoutInfoSystem : public PetItemHostTest {
 protected:
  // Runs before the modules start, so their start already finds a null service under this key.
  void BeforeStart() override { m_host.Registry().RegisterService(kServiceKeyInfoSystem, nullptr); }
};

TEST_F(WithoutInfoSystem, StartReportsTheMissingServiceAndTheHandlersDoNothing) {
  // The expected text includes the assertion's position in its source, so an edit above it there
  // changes this string.
  EXPECT_THAT(StartLogs(), ElementsAre("StarhavenLog Assert File:PetItemUILogic Line:106"));
  ASSERT_EQ(Lua("lua_UseItemForPet(1, 1) lua_UseItemForPet(5, 1) host.event(3100, 5, 1, 0)"), "");
  const Seen seen = Take();
  EXPECT_THAT(seen.sent, IsEmpty());
  // The usable query is answered with 1 even without the service, while both uses before it send
  // nothing.
  EXPECT_THAT(seen.fired, ElementsAre("3100 6 1 0 0 0"));
}

}  // namespace
}  // namespace itemtest
