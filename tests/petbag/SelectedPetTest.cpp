// The selected pet's six script functions, called from Lua in the host's own
// state as the UI scripts call them: the three tables field by field in set
// order, the pending points, the view request, and their answers without a
// pet, with odd arguments and with the module gone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "IPetProtocolHandler.h"
#include "ISelectedPet.h"
#include "PetResourceTables.h"
#include "PetUIHost.h"
#include "ResourceServices.h"
#include "ScriptApi.h"

namespace bagtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The description's keys by field number (13 to 15 are the fixed three).
const char* const kInfoKeys[51] = {"",
                                   "present",
                                   "name",
                                   "basicSkill",
                                   "level",
                                   "expPercent",
                                   "exp",
                                   "expNext",
                                   "reserved",
                                   "attr101",
                                   "state",
                                   "kindName",
                                   "title",
                                   "lifestr",
                                   "lifeSpan",
                                   "lifeMax",
                                   "lifeForce",
                                   "wisdom",
                                   "strength",
                                   "spirit",
                                   "freePoints",
                                   "aptLifeForce",
                                   "aptWisdom",
                                   "aptStrength",
                                   "aptSpirit",
                                   "fruitValue",
                                   "strengthenValue",
                                   "life",
                                   "lifeMaximum",
                                   "mana",
                                   "manaMaximum",
                                   "attr16",
                                   "attr17",
                                   "attr25",
                                   "attr19",
                                   "attr20",
                                   "attr26",
                                   "attr11",
                                   "attr12",
                                   "attr13",
                                   "attr10",
                                   "attr14",
                                   "attr15",
                                   "snapshot",
                                   "bagSlots",
                                   "attr119",
                                   "fruitUses",
                                   "strengthenCount",
                                   "gradeName",
                                   "heroLevel",
                                   "sealedCells"};
// The four keys that the box table adds after present, name and level. The key test checks that
// none of them also occurs in the description.
const char* const kBoxKeys[4] = {"boxCount", "boxValueNow", "boxValueNext", "boxSecondNext"};

// The engine attribute of each of fields 31 to 41.
constexpr int kSecondaryIds[] = {16, 17, 25, 19, 20, 26, 11, 12, 13, 10, 14};

// Gives a stored integer as tenths with one decimal: 157 becomes "15.7" and 0 becomes "0.0". That
// zero text differs from the "--" that the empty description has for attr15.
std::string Tenths(int value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", value / 10.0);
  return buffer;
}

// Builds the wanted tables from the pet's own getters and the resource tables, so most wanted
// values follow the host's data instead of being written out. The pet must therefore exist before
// a full table can be worked out.
class SelectedPetTest : public PetWindowsTest {
 protected:
  // A pet with distinctive values: experience, fruit uses 2, strengthen
  // count 3, lifespan 40 of 90, grade 3.
  PetRecord FixtureRecord(int bagIndex, int typeId = kWolfCub) {
    // The first value grows with the bag index, so the viewed pet at index 0 gets 70000010 and the
    // selected one at index 1 gets 70000011.
    PetRecord record = MakeRecord({70000010u + static_cast<unsigned>(bagIndex),
                                   bagIndex,
                                   typeId,
                                   1,
                                   "Fixture",
                                   20,
                                   {kSkillBite, 0, kSkillGuard}});
    // These values differ from each other, so a field read from the wrong place shows up as a
    // wrong number. The edge cases below change single ones of them and rely on the rest, such as
    // fruit uses 2 and strengthen count 3.
    record.data.experience = 1234;
    record.data.fruitUses = 2;
    record.data.strengthenCount = 3;
    record.data.life = 40;
    record.data.lifeMax = 90;
    record.data.grade = 3;
    record.data.attr119 = 7;
    record.data.freePoints = 5;
    return record;
  }
  // Lists a single pet, selects it by its bag index and empties the log, so that a test sees just
  // what its own call logs. The result can be null when the selection failed, so check it before
  // use.
  IPet* SelectFixturePet() {
    ListRecords({FixtureRecord(1)});
    m_bag->SelectPetByIndex(1);
    TakeLog();
    return m_system->GetSelectedPet();
  }
  // Views a pet of another type than the selected fixture, so a function that answered with the
  // wrong pet would give a different description.
  IPet* ViewFixturePet() {
    View(FixtureRecord(0, kFireSprite));
    TakeLog();
    return m_system->GetViewedPet();
  }

  // The description the Part's field table gives for the pet.
  std::vector<Field> ExpectedInfo(IPet* pet, int source, bool selected) {
    // Fields are compared as a whole vector, so the order of the pushes below is part of what is
    // tested. A field put in the right table at the wrong place fails.
    const auto* kind = static_cast<const PetKindRow*>(pet->GetKindRow());
    // Just the values read through this helper depend on the source argument. Those read with
    // GetAttr, such as level and life, must stay the same whichever source the script asks for.
    auto from = [&](int id) { return pet->GetAttrFrom(id, source); };
    const int exp = pet->GetExp();
    const int next = pet->GetExpToNextLevel();
    // The row is found by the pet's own count, read without the source: attribute 120 is the
    // fixture's fruit uses, so its count of 2 picks row 2 of table 50. That row must exist, as its
    // value is read directly.
    const int fruit =
        static_cast<const PetFruitRow*>(Table(50)->GetRow(pet->GetAttr(120), 4))->value;
    // Works like the fruit value with the strengthen count: 3 picks row 3 of table 49, whose value
    // is 15 in the box test below.
    const int strengthen =
        static_cast<const PetStrengthenRow*>(Table(49)->GetRow(pet->GetAttr(121), 4))->value;
    // The percentage is whole-number division, so fractions are dropped, and a next-level value of
    // 0 gives 0 instead of dividing by it. With 1234 experience the product is 123400, far inside
    // an int. The kind name is cut with strnlen because its field need not end in a NUL.
    std::vector<Field> fields = {
        Int("present", 1),
        Text("name", pet->GetPetName()),
        Int("basicSkill", pet->GetBasicSkillIDOrZero()),
        Int("level", pet->GetAttr(103)),
        Int("expPercent", next > 0 ? exp * 100 / next : 0),
        Int("exp", exp),
        Int("expNext", next),
        Int("reserved", 0),
        Int("attr101", pet->GetAttr(101)),
        Int("state", pet->GetStateObject()->GetPetState()),
        Text("kindName", std::string(kind->name, strnlen(kind->name, sizeof kind->name))),
        Text("title", pet->GetTitle()),
        Text("lifestr", pet->GetLifespanText())};
    // The two lifespan numbers belong to the selected pet's table alone, which makes it 50 fields
    // long against 48 for the viewed pet. In both tables the lifespan text stands just before this
    // place.
    if (selected) {
      fields.push_back(Int("lifeSpan", pet->GetLife()));
      fields.push_back(Int("lifeMax", pet->GetLifeMax()));
    }
    // The order is that of the script's fields, not of the attribute numbers: life force, wisdom,
    // strength and spirit are 1, 4, 3 and 2, and the aptitudes use the same numbers. Current life
    // and mana ignore the source, while their maxima follow it.
    for (const auto& [key, value] :
         std::vector<std::pair<const char*, int>>{{"lifeForce", from(1)},
                                                  {"wisdom", from(4)},
                                                  {"strength", from(3)},
                                                  {"spirit", from(2)},
                                                  {"freePoints", from(107)},
                                                  {"aptLifeForce", pet->GetAptitude(1)},
                                                  {"aptWisdom", pet->GetAptitude(4)},
                                                  {"aptStrength", pet->GetAptitude(3)},
                                                  {"aptSpirit", pet->GetAptitude(2)},
                                                  {"fruitValue", fruit},
                                                  {"strengthenValue", strengthen},
                                                  {"life", pet->GetAttr(104)},
                                                  {"lifeMaximum", from(5)},
                                                  {"mana", pet->GetAttr(105)},
                                                  {"manaMaximum", from(6)}})
      fields.push_back(Int(key, value));
    // Pairs keys 31 to 41 with the eleven attribute numbers by position, so both lists must keep
    // the same order. For example i = 2 sets attr25 from attribute 25, between attr17 and attr19.
    for (int i = 0; i < 11; ++i) fields.push_back(Int(kInfoKeys[31 + i], from(kSecondaryIds[i])));
    // Unlike the eleven values before it, this attribute is set as text, in tenths.
    fields.push_back(Text("attr15", Tenths(from(15))));
    fields.push_back(Int("snapshot", pet->HasSnapshotAttrs() ? 1 : 0));
    fields.push_back(Int("bagSlots", m_system->GetUsableBagSlots()));
    fields.push_back(Int("attr119", from(119)));
    // The counts are read from the asked source here, whereas the row lookups above used the plain
    // attribute. With an unknown source these two fields are 0 while fruitValue and
    // strengthenValue still come from the real counts.
    fields.push_back(Int("fruitUses", from(120)));
    fields.push_back(Int("strengthenCount", from(121)));
    fields.push_back(Text("gradeName", pet->GetGradeName()));
    fields.push_back(Int("heroLevel", kind->requiredHeroLevel));
    fields.push_back(Int("sealedCells", pet->CountSealedCells()));
    return fields;
  }

  // The description without a present pet.
  std::vector<Field> ExpectedEmptyInfo(bool selected) {
    // The empty form is not the full one filled with zeros: texts are empty, state is -1, and some
    // fields are missing altogether. It has 43 fields for the selected pet and 41 for the viewed
    // one.
    std::vector<Field> fields = {Int("present", 0), Text("name", "")};
    for (int field = 3; field <= 9; ++field) fields.push_back(Int(kInfoKeys[field], 0));
    fields.push_back(Int("state", -1));
    for (int field = 11; field <= 13; ++field) fields.push_back(Text(kInfoKeys[field], ""));
    if (selected) {
      fields.push_back(Int("lifeSpan", 0));
      fields.push_back(Int("lifeMax", 0));
    }
    // Here freePoints, field 20, comes after the four aptitudes, while the full description has it
    // before them. Fields 25 and 26, the fruit and strengthen values, are not set at all.
    for (int field : {16, 17, 18, 19, 21, 22, 23, 24, 20})
      fields.push_back(Int(kInfoKeys[field], 0));
    for (int field = 27; field <= 41; ++field) fields.push_back(Int(kInfoKeys[field], 0));
    fields.push_back(Text("attr15", "--"));
    fields.push_back(Int("snapshot", 0));
    // The slot count comes from the system and not from a pet, so it keeps its real value here. Of
    // the fields after attr15 just snapshot, bagSlots and sealedCells remain.
    fields.push_back(Int("bagSlots", m_system->GetUsableBagSlots()));
    fields.push_back(Int("sealedCells", 0));
    return fields;
  }

  // Asks the host's resource service for the table by number, so expectations are worked out from
  // the rows the host holds at that moment, including rows a test has changed.
  IResTable* Table(int number) {
    return ServiceFromModule<IResourceMgr>(Find(kServiceKeyResourceMgr))->GetTable(number);
  }
};

// ---- The description, by attribute source ------------------------------------

struct InfoCase {
  // The flag chooses both the pet that is set up and the script function that is called. The
  // source is the number passed to that function.
  const char* name;
  bool selected;
  int source;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failure would print the raw bytes of the case.
void PrintTo(const InfoCase& c, std::ostream* out) { *out << c.name; }

// A suite may not mix TEST_F and TEST_P, so the parameterized tests need a class of their own on
// top of the shared fixture.
class PetInfoTable : public SelectedPetTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(PetInfoTable, SetsEveryFieldInOrderUnderItsKey) {
  const InfoCase& c = GetParam();
  IPet* pet = c.selected ? SelectFixturePet() : ViewFixturePet();
  ASSERT_NE(pet, nullptr);
  // For the case Selected3 this gives lua_GetSelectedPetInfo(3).
  const std::string call =
      std::string(c.selected ? "lua_GetSelectedPetInfo" : "lua_GetCheckPetInfo") + "(" +
      std::to_string(c.source) + ")";

  // Stops here when the script got nothing back, since comparing the fields would then only bury
  // the real failure under a long difference.
  ASSERT_EQ(Run("return " + call), 1);

  EXPECT_EQ(TakeFields(), ExpectedInfo(pet, c.source, c.selected));
}

// Runs sources 0 to 4 against both tables. The names become part of the test names, so they must
// be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Sources, PetInfoTable,
    ::testing::Values(InfoCase{"Selected0", true, 0}, InfoCase{"Selected1", true, 1},
                      InfoCase{"Selected2", true, 2}, InfoCase{"Selected3", true, 3},
                      InfoCase{"Selected4", true, 4}, InfoCase{"Viewed0", false, 0},
                      InfoCase{"Viewed1", false, 1}, InfoCase{"Viewed2", false, 2},
                      InfoCase{"Viewed3", false, 3}, InfoCase{"Viewed4", false, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// Having no pet is an ordinary answer for the three table functions: they still return a table.
// TakeFields empties the recorded fields, so it has to be called after each of them before the
// next one runs.
TEST_F(SelectedPetTest, WithoutAPetTheDescriptionHasItsEmptyForm) {
  ASSERT_EQ(Run("return lua_GetSelectedPetInfo(1)"), 1);
  EXPECT_EQ(TakeFields(), ExpectedEmptyInfo(true));
  ASSERT_EQ(Run("return lua_GetCheckPetInfo(1)"), 1);
  EXPECT_EQ(TakeFields(), ExpectedEmptyInfo(false));
  // The live values need the viewed pet's actor: nothing at all.
  EXPECT_EQ(Run("return lua_GetUpdateCheckPetInfo()"), 0);
  // The box without a pet holds the present flag alone, without even the empty name that the
  // description sets.
  ASSERT_EQ(Run("return lua_GetPetMessageBoxInfo(1, 2)"), 1);
  EXPECT_THAT(TakeFields(), ElementsAre(Int("present", 0)));
}

// ---- The Part's edge cases -----------------------------------------------------

struct EdgeCase {
  // The function changes a copy of the fixture record before the pet is made from it. The wanted
  // fields are a subset, so a case names just the values its change affects.
  const char* name;
  std::function<void(PetRecord&)> shape;  // the fixture pet's record
  const char* call;
  std::vector<Field> wanted;  // fields that must be among those set
};

void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

class SelectedPetEdges : public SelectedPetTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(SelectedPetEdges, GiveTheirValue) {
  PetRecord record = FixtureRecord(1);
  // The change must come before the listing, because the listing hands the record over to the bag.
  GetParam().shape(record);
  ListRecords({record});
  m_bag->SelectPetByIndex(1);
  // Drops fields set while the pet was being selected, so a wanted field cannot be found there by
  // accident.
  TakeFields();

  ASSERT_EQ(Run(std::string("return ") + GetParam().call), 1);

  const std::vector<Field> fields = TakeFields();
  // A match needs the same key and the same value, wherever the field stands in the table. The
  // order is covered by PetInfoTable and not here.
  for (const Field& wanted : GetParam().wanted)
    EXPECT_THAT(fields, ::testing::Contains(wanted)) << GetParam().call;
}

// 21474837 x 100 is 2147483700, just 53 above the largest 32-bit int. The box values follow the
// count c as 5c, 5(c + 1) and 92 - 8c, so count 3 gives 15, 20 and 68, until count 9 ends the
// stages. The source 4294967297 is 2^32 + 1: cut to 32 bits it would become the valid source 1,
// and the fields would not be 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectedPetEdges,
    ::testing::Values(
        // 21,474,837 x 100 wraps to a negative 32-bit number.
        EdgeCase{"ExperienceWhoseProductOverflowsGivesNoPercent",
                 [](PetRecord& r) { r.data.experience = 21474837; },
                 "lua_GetSelectedPetInfo(1)",
                 {Int("expPercent", 0), Int("exp", 21474837)}},
        EdgeCase{"NoLevelRowGivesNoPercent",
                 [](PetRecord& r) { r.data.level = 150; },
                 "lua_GetSelectedPetInfo(1)",
                 {Int("expPercent", 0), Int("expNext", 0)}},
        EdgeCase{"CountsOfZeroLookNothingUp",
                 [](PetRecord& r) { r.data.fruitUses = r.data.strengthenCount = 0; },
                 "lua_GetSelectedPetInfo(1)",
                 {Int("fruitValue", 0), Int("strengthenValue", 0)}},
        EdgeCase{"BoxOfCountNineHasNoNextStage",
                 [](PetRecord& r) { r.data.strengthenCount = 9; },
                 "lua_GetPetMessageBoxInfo(0, 0)",
                 {Int("boxCount", 9), Int("boxValueNow", 45), Int("boxValueNext", 0),
                  Int("boxSecondNext", 0)}},
        EdgeCase{"BoxOfCountZeroReadsRowsZeroAndOne",
                 [](PetRecord& r) { r.data.strengthenCount = 0; },
                 "lua_GetPetMessageBoxInfo()",
                 {Int("boxCount", 0), Int("boxValueNow", 0), Int("boxValueNext", 5),
                  Int("boxSecondNext", 92)}},
        EdgeCase{"BoxOfCountThree",
                 [](PetRecord&) {},
                 "lua_GetPetMessageBoxInfo(1, 'x')",
                 {Int("present", 1), Text("name", "Fixture"), Int("level", 20), Int("boxCount", 3),
                  Int("boxValueNow", 15), Int("boxValueNext", 20), Int("boxSecondNext", 68)}},
        // A source that is no 32-bit number reads like an unknown source.
        EdgeCase{"SourceOutside32BitsIsNoSource",
                 [](PetRecord&) {},
                 "lua_GetSelectedPetInfo(4294967297)",
                 {Int("lifeForce", 0), Int("freePoints", 0), Text("attr15", "0.0")}},
        EdgeCase{"NaNSourceIsNoSource",
                 [](PetRecord&) {},
                 "lua_GetSelectedPetInfo(0/0)",
                 {Int("lifeForce", 0), Int("fruitUses", 0)}},
        EdgeCase{"TextSourceIsNoSource",
                 [](PetRecord&) {},
                 "lua_GetSelectedPetInfo('one')",
                 {Int("strengthenCount", 0)}},
        EdgeCase{"NumericTextIsItsNumber",
                 [](PetRecord&) {},
                 "lua_GetSelectedPetInfo('1')",
                 {Int("strengthenCount", 3), Int("fruitUses", 2)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Count 9 is the last stage: the box reads no next stage even when the
// table holds a row for stage 10, while count 8 does read the row of 9.
TEST_F(SelectedPetTest, TheBoxOfTheLastStageReadsNoNextStageRow) {
  // Puts a row for stage 10 into table 49 with values no other row is expected to give. If the box
  // looked past stage 9, 77 or 66 would appear in place of the zeros.
  ASSERT_EQ(Run("host.row(49, 10, {value = 77, next_value = 66})"), 0);
  const struct {
    int count;
    int now;
    int next;
    int secondNext;
  } rows[] = {{9, 45, 0, 0}, {8, 40, 45, 28}};
  // Count 8 is the counter-check: it shows 40 for itself and 45 from the row of 9, so the zeros
  // for count 9 come from the limit and not from a lookup that never works.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.count);
    PetRecord record = FixtureRecord(1);
    // The record holds the count in one byte, which 8 and 9 fit easily.
    record.data.strengthenCount = static_cast<std::uint8_t>(row.count);
    ListRecords({record});
    m_bag->SelectPetByIndex(1);
    // Needed in both passes, as the fields of the former pass or of the selection would otherwise
    // be searched too.
    TakeFields();
    ASSERT_EQ(Run("return lua_GetPetMessageBoxInfo(0, 0)"), 1);
    const std::vector<Field> fields = TakeFields();
    EXPECT_THAT(fields, ::testing::Contains(Int("boxCount", row.count)));
    EXPECT_THAT(fields, ::testing::Contains(Int("boxValueNow", row.now)));
    EXPECT_THAT(fields, ::testing::Contains(Int("boxValueNext", row.next)));
    EXPECT_THAT(fields, ::testing::Contains(Int("boxSecondNext", row.secondNext)));
  }
}

TEST_F(SelectedPetTest, WithoutAClassRowTheResourceValuesAreZero) {
  // Passing false instead of a row takes row 1 out of table 41.
  ASSERT_EQ(Run("host.row(41, 1, false)"), 0);
  SelectFixturePet();
  ASSERT_EQ(Run("return lua_GetSelectedPetInfo(1)"), 1);
  const std::vector<Field> fields = TakeFields();
  EXPECT_THAT(fields, ::testing::Contains(Int("fruitValue", 0)));
  EXPECT_THAT(fields, ::testing::Contains(Int("strengthenValue", 0)));
  // The count is the pet's own attribute and needs no table, so it stays 2 while the value looked
  // up with it falls to 0.
  EXPECT_THAT(fields, ::testing::Contains(Int("fruitUses", 2)));
}

TEST_F(SelectedPetTest, TheKindNameIsReadWithinItsFourteenByteField) {
  // A name that fills its field without a NUL, followed by the template id.
  const auto* row = static_cast<const PetKindRow*>(Table(45)->GetRow(kWolfCub, 4));
  ASSERT_NE(row, nullptr);
  // Writes straight into the host's table through a const_cast and covers the whole field, its
  // ending NUL included. A reader that searched for the NUL would run on into the bytes of the
  // template id.
  std::memset(const_cast<char*>(row->name), 'K', sizeof row->name);
  SelectFixturePet();
  ASSERT_EQ(Run("return lua_GetSelectedPetInfo(1)"), 1);
  // The comparison is exact, so a name one character short fails as well as one that runs on.
  EXPECT_THAT(TakeFields(), ::testing::Contains(Text("kindName", std::string(14, 'K'))));
}

// ---- Pending points --------------------------------------------------------------

struct PointCase {
  // This is Lua source text placed between the call's parentheses, so an empty string means a call
  // without an argument and 0/0 is worked out by Lua itself.
  const char* argument;
  int index;  // -1: 0 is pushed
};

void PrintTo(const PointCase& c, std::ostream* out) { *out << c.argument; }

class PendingPoints : public SelectedPetTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(PendingPoints, ReadTheIndexTruncatedOrZero) {
  IPet* pet = SelectFixturePet();
  ASSERT_NE(pet, nullptr);
  // The four calls ask for different amounts, so that reading a neighbouring index can be told
  // from reading the right one.
  pet->AddPoints1(1);
  pet->AddPoints2(2);
  pet->AddPoints3(3);
  pet->AddPoints4(4);
  // The fixture has 5 free points while the calls above ask for 10 in all, so the wanted number is
  // taken from the pet and not assumed. Index -1 marks arguments for which the script must get 0
  // without any lookup.
  const double wanted = GetParam().index >= 0 ? pet->GetPendingPoints(GetParam().index) : 0;
  EXPECT_EQ(Number(std::string("return lua_GetSelectedPetExAddPoint(") + GetParam().argument + ")"),
            wanted);
}

// A missing argument and plain text both read index 0, whereas text as a description source counts
// as no source. 3.9 is cut to 3, and 4 is past the last index. 4294967297 and -4294967296 have the
// low halves 1 and 0, both valid indexes, so a plain cut to 32 bits would wrongly find points.
INSTANTIATE_TEST_SUITE_P(Arguments, PendingPoints,
                         ::testing::Values(PointCase{"0", 0}, PointCase{"3.9", 3},
                                           PointCase{"2", 2}, PointCase{"-1", -1},
                                           PointCase{"4", -1}, PointCase{"", 0},
                                           PointCase{"'x'", 0}, PointCase{"0/0", -1},
                                           PointCase{"1/0", -1}, PointCase{"-1/0", -1},
                                           PointCase{"4294967297", -1},
                                           PointCase{"-4294967296", -1}));

// The answer is still a number, so a script can calculate with it without testing for nil.
TEST_F(SelectedPetTest, PendingPointsWithoutAPetAreZero) {
  EXPECT_EQ(Number("return lua_GetSelectedPetExAddPoint(1)"), 0);
}

// ---- The viewed pet's live values and the view request ------------------------------

TEST_F(SelectedPetTest, ViewingAPetInTheWorldAsksItsOwnerAndReadsItsActor) {
  // The order matters: the request made directly serves as the pattern, and taking it out of the
  // recorder leaves the script's request alone in the second list.
  ViewFixturePet();
  // The request the protocol handler makes for the owner, actor 3001.
  ServiceFromModule<IPetProtocolHandler>(Find("Menagerie2.PetProtocolHandler"))
      ->RequestViewPet(3001, 0, 0, 0);
  const std::vector<host::SentRequest> direct = m_host.Recorder().TakeSent();
  ASSERT_EQ(direct.size(), 1u);

  // The script gets its own argument back.
  EXPECT_EQ(Number("return lua_SetCheckPetIDAndName(3002)"), 3002);
  const std::vector<host::SentRequest> sent = m_host.Recorder().TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].message, 15);
  // The script passed the pet's actor, 3002, yet the body equals that of the direct request for
  // 3001. So the function looked up the owner and asked for that actor.
  EXPECT_EQ(sent[0].body, direct[0].body);
  // The system remembers the clicked actor itself, not the owner the request went to.
  EXPECT_EQ(m_system->GetViewedPetActorID(), 3002);

  // The live table has 17 fields, the same keys and order as fields 27 to 42 of the description
  // after the present flag. Its maxima and secondary values come from the actor in the world
  // instead of the pet's stored attributes.
  ASSERT_EQ(Run("return lua_GetUpdateCheckPetInfo()"), 1);
  std::vector<Field> wanted = {Int("present", 1), Int("life", 800)};
  IActor* actor = m_system->GetViewedPet()->GetActor();
  ASSERT_NE(actor, nullptr);
  wanted.push_back(Int("lifeMaximum", actor->GetAttribute(5, 0)));
  wanted.push_back(Int("mana", 400));
  wanted.push_back(Int("manaMaximum", actor->GetAttribute(6, 0)));
  // Uses the same key and number pairs as the description, but reads them from the actor.
  for (int i = 0; i < 11; ++i)
    wanted.push_back(Int(kInfoKeys[31 + i], actor->GetAttribute(kSecondaryIds[i], 0)));
  wanted.push_back(Text("attr15", Tenths(actor->GetAttribute(15, 0))));
  EXPECT_EQ(TakeFields(), wanted);
}

TEST_F(SelectedPetTest, AViewRequestNeedsTheClickedActorAndItsOwnersActor) {
  // 4294970298 is 2^32 + 3002, so cutting it to 32 bits would give the actor that the test above
  // views with success. Text, NaN, infinity and a missing argument must likewise find no actor.
  for (const char* argument : {"", "0", "2001", "9999", "0/0", "1/0", "4294970298", "'x'"}) {
    EXPECT_EQ(Run(std::string("return lua_SetCheckPetIDAndName(") + argument + ")"), 0) << argument;
  }
  // A refused call must leave no trace: no request is sent, and the viewed actor stays at -1.
  EXPECT_THAT(m_host.Recorder().TakeSent(), IsEmpty());
  EXPECT_EQ(m_system->GetViewedPetActorID(), -1);
}

// ---- Keys -----------------------------------------------------------------------------

TEST_F(SelectedPetTest, KeysAreDistinctAndSharedKeysAreTheSameTexts) {
  SelectFixturePet();
  ASSERT_EQ(Run("return lua_GetSelectedPetInfo(1)"), 1);
  std::vector<std::string> infoKeys;
  for (const Field& field : TakeFields()) infoKeys.push_back(field.key);
  // The list counts from 0 and the fields from 1, so infoKeys[12] is field 13. The size must be
  // right before the fixed positions below are read.
  ASSERT_EQ(infoKeys.size(), 50u);
  // A set drops duplicates, so equal sizes prove that no key occurs twice, even among close ones
  // such as lifeMax and lifeMaximum.
  std::set<std::string> distinct(infoKeys.begin(), infoKeys.end());
  EXPECT_EQ(distinct.size(), infoKeys.size());
  EXPECT_EQ(infoKeys[12], "lifestr");
  EXPECT_EQ(infoKeys[13], "lifeSpan");
  EXPECT_EQ(infoKeys[14], "lifeMax");

  // The box: fields 1, 2 and 4 of the description, then four keys of its own.
  ASSERT_EQ(Run("return lua_GetPetMessageBoxInfo(0, 0)"), 1);
  std::vector<std::string> boxKeys;
  for (const Field& field : TakeFields()) boxKeys.push_back(field.key);
  ASSERT_EQ(boxKeys.size(), 7u);
  EXPECT_EQ(boxKeys[0], infoKeys[0]);
  EXPECT_EQ(boxKeys[1], infoKeys[1]);
  // Position 3 is field 4, the level; the box leaves out basicSkill, which stands before it in the
  // description.
  EXPECT_EQ(boxKeys[2], infoKeys[3]);
  // Positions 3 to 6 match kBoxKeys[0] to kBoxKeys[3]. A key shared with the description would mix
  // up two different values for a script that uses both tables.
  for (int i = 3; i < 7; ++i) {
    EXPECT_EQ(boxKeys[i], kBoxKeys[i - 3]);
    EXPECT_EQ(distinct.count(boxKeys[i]), 0u) << boxKeys[i];
  }
}

// ---- Lifecycle -------------------------------------------------------------------------

TEST_F(SelectedPetTest, TheFunctionsStayAfterStopAndOthersFindTheSelectedPet) {
  // Stopping the host must not take the script functions away, so a UI script that calls one
  // afterwards still finds its name.
  m_host.Stop();
  const std::map<std::string, int> functions = m_host.Ui().GameUI().ScriptFunctions();
  for (const char* name :
       {"lua_GetSelectedPetInfo", "lua_GetSelectedPetExAddPoint", "lua_GetPetMessageBoxInfo",
        "lua_GetCheckPetInfo", "lua_GetUpdateCheckPetInfo", "lua_SetCheckPetIDAndName"})
    EXPECT_EQ(functions.count(name), 1u) << name;

  // The module is still found as a service, and the system must hand out the same object. No pet
  // was selected in this test, so the pet is null and the attribute reads 0.
  auto* selected = ServiceFromModule<ISelectedPet>(Find("Menagerie2.SelectedPet"));
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(m_system->GetSelectedPetModule(), selected);
  EXPECT_EQ(selected->GetSelectedPet(), nullptr);
  EXPECT_EQ(selected->GetSelectedPetActorAttr(104), 0);
}

TEST_F(SelectedPetTest, WithTheModuleGoneTheFunctionsAnswerAsWithoutServices) {
  // A pet is selected first, so that the empty answers below come from the missing module. Without
  // a pet the table functions would return 1 and an empty form instead of 0.
  SelectFixturePet();
  // A second object of the class takes the singleton over and, ended, clears it.
  const ModuleFactory create = m_host.Library()->Factory("CreateSelectedPet");
  ASSERT_NE(create, nullptr);
  IModule* second = create(&m_host.Kernel(), nullptr, "second");
  ASSERT_NE(second, nullptr);
  second->Release();

  EXPECT_EQ(Run("return lua_GetSelectedPetInfo(1)"), 0);
  EXPECT_EQ(Run("return lua_GetCheckPetInfo(1)"), 0);
  EXPECT_EQ(Run("return lua_GetPetMessageBoxInfo(1, 1)"), 0);
  EXPECT_EQ(Run("return lua_GetUpdateCheckPetInfo()"), 0);
  // This function still answers with a number, while the other five return nothing.
  EXPECT_EQ(Number("return lua_GetSelectedPetExAddPoint(1)"), 0);
  EXPECT_EQ(Run("return lua_SetCheckPetIDAndName(3002)"), 0);
  // Checks that the refused calls did not begin a table or send a request before giving up.
  EXPECT_THAT(TakeFields(), IsEmpty());
  EXPECT_THAT(m_host.Recorder().TakeSent(), IsEmpty());
}

}  // namespace
}  // namespace bagtest

namespace bagtest {
namespace {

// Without the script service the start reports line 51 and goes on: the
// functions are registered, the tables answer nothing, the others still work.
class SelectedPetWithoutScript : public PetWindowsTest {
 protected:
  // The null service is registered after the base's own preparation, so nothing registered there
  // can replace it.
  void BeforeStart() override {
    PetWindowsTest::BeforeStart();
    m_host.Registry().RegisterService(kServiceKeyScript, nullptr);
  }
};

TEST_F(SelectedPetWithoutScript, ReportsItsAssertionLineAndBuildsNoTable) {
  // The start happened in SetUp: its lines are in the host's logs.
  std::vector<std::string> asserts;
  // Only lines naming this module are kept, since others may also report the missing service.
  // ElementsAre then demands exactly one line, so a second assertion would fail too.
  for (const std::string& line : m_host.Recorder().TakeLogs())
    if (line.find("SelectedPet") != std::string::npos) asserts.push_back(line);
  EXPECT_THAT(asserts, ElementsAre("StarhavenLog Assert File:SelectedPet Line:51"));
  // With pets listed, the 0 from the table functions is the effect of the missing script service.
  // No points are pending, so that function gives its usual 0.
  ListThreePets();
  EXPECT_EQ(Run("return lua_GetSelectedPetInfo(1)"), 0);
  EXPECT_EQ(Run("return lua_GetPetMessageBoxInfo(1, 1)"), 0);
  EXPECT_EQ(Number("return lua_GetSelectedPetExAddPoint(0)"), 0);
}

}  // namespace
}  // namespace bagtest
