// The server's pet-option results through the real protocol publisher, one
// table: what each result stores in the pet bag and reloads into the
// selected pet, the UI event, the reminder or notice it shows, and whether
// the pending item (a wash-point item used before) survives it.
#include <functional>

#include "ActorServices.h"
#include "ModuleWide.h"
#include "PetItemHost.h"
#include "PetItemUITexts.h"
#include "PetProtocolEvents.h"

// Cases name only the lists they expect; the others are empty.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace itemtest {
namespace {

using ::testing::ElementsAreArray;

using bagtest::OptionMessage;
using bagtest::ResultMessage;

// Message 15, kind 0x21: a pet's new life.
bagtest::Body LifeMessage(int bagIndex, int life) {
  bagtest::Body body(1 + sizeof(PetLifeUpdate), 0);
  body[0] = kPetViewKindLife;
  // The bag index travels as a signed byte, so it has to stay small. Brace initialisation also
  // ties this line to the field order of PetLifeUpdate: index first, then life.
  PetLifeUpdate update{static_cast<std::int8_t>(bagIndex), life};
  std::memcpy(body.data() + 1, &update, sizeof update);
  return body;
}

std::string Notice(const std::string& text, const char* title = nullptr) {
  return std::string("notice ") + (title != nullptr ? title : TEXT(ItemNoticeTitle)) + " | " + text;
}

// The four zeros are the four aptitude differences. They are passed as 64-bit values, like the
// differences in the changed-aptitude rows, one of which does not fit 32 bits.
std::string NoChangeNotice() {
  return Notice(Format(TEXT(ItemAptitudeUnchanged), 0LL, 0LL, 0LL, 0LL));
}

// The reminder of a grid that gained Guard in a cell that was empty.
constexpr char kGuardLearned[] =
    "21516 ch=14 "
    "\xb3\xe8\xce\xef\xd1\xa7\xbb\xe1\xc1\xcb\xd0\xc2\xbc\xbc\xc4\xdc\xa3\xba"
    "Guard";

// The log line of a reminder that carries a text. A plain reminder is logged as its bare number,
// such as "21511", so the two forms cannot be mistaken for each other.
std::string Formatted(int number, const char* text) {
  return std::to_string(number) + " ch=14 " + Format(TEXT(ItemResultFormat), text);
}

// What the selected pet's pools do on a reload.
enum class Pools { kUntouched, kFull, kCapped };

// The defaults are expectations too: a row that names just a reminder also demands no dialog, no
// UI event, an unchanged stored record and a dropped pending item.
struct ResultExpect {
  Lines reminders;
  Lines dialogs;
  Lines uievents;       // the pet bag raises one when it stores, the module one when it reloads
  // The test tells this by the level, 13 for the new record against 12 for the old one. A row that
  // expects true therefore needs a change function that sets the level to 13.
  bool stored = false;  // the new record is in the pet bag
  bool pendingKept = false;  // the wash-point item is still pending
  Pools pools = Pools::kUntouched;
};

// A server message: its number and body.
using Message = std::pair<int, bagtest::Body>;

// A row holds functions because its parts depend on the running fixture: change edits a copy of
// the pet's record, message wraps that copy, and expect is called after the message was
// dispatched.
struct ResultCase {
  const char* name;
  std::function<void(PetRecord&)> change;  // the new record from the pet's own
  std::function<Message(const PetRecord&)> message;
  const char* setup;  // a script run before the message
  std::function<ResultExpect()> expect;
  // When set, the pet is listed again with this edit first, so that change starts from the edited
  // record. Null leaves the fixture's pet as it is.
  std::function<void(PetRecord&)> own = nullptr;  // the pet's own record before
};

// GoogleTest finds this by argument lookup and prints the row's name in failures; without it the
// struct would be dumped as raw bytes.
void PrintTo(const ResultCase& c, std::ostream* out) { *out << c.name; }

// The listed pet has level 12, so 13 marks the new record wherever it ends up.
void LevelUp(PetRecord& r) { r.data.level = 13; }

// The sub-command and result are captured by value, as the returned function runs long after this
// call; the record comes in later from the test. Any result other than 1 stands for a failure
// code.
std::function<Message(const PetRecord&)> Option(int subCommand, int result = 1) {
  return [subCommand, result](const PetRecord& r) {
    return Message{kPetMsgReply, OptionMessage(subCommand, result, r)};
  };
}

std::function<Message(const PetRecord&)> Bare(int code) {
  return [code](const PetRecord&) { return Message{kPetMsgReply, ResultMessage(code)}; };
}

std::function<Message(const PetRecord&)> Life(int bagIndex, int life) {
  return [bagIndex, life](const PetRecord&) {
    return Message{kPetMsgView, LifeMessage(bagIndex, life)};
  };
}

const ResultCase kCases[] = {
    {"Option2StoresReloadsWithFullPoolsAndReminds", LevelUp, Option(2), "",
     [] {
       return ResultExpect{{"21511"}, {}, {"76", "76"}, true, false, Pools::kFull};
     }},
    {"Option3Stores", LevelUp, Option(3), "",
     [] {
       return ResultExpect{{"51010"}, {}, {"76"}, true};
     }},
    {"Option13Stores", LevelUp, Option(13), "",
     [] {
       return ResultExpect{{"21563"}, {}, {"76"}, true};
     }},
    {"Option14ReloadsWithCappedPools", LevelUp, Option(14), "",
     [] {
       return ResultExpect{{"21560"}, {}, {"76", "76"}, true, false, Pools::kCapped};
     }},
    {"Option15ReloadsWithCappedPools", LevelUp, Option(15), "",
     [] {
       return ResultExpect{{"21559"}, {}, {"76", "76"}, true, false, Pools::kCapped};
     }},
    {"Option16UnchangedAptitudesSayNoChange", LevelUp, Option(16), "",
     [] {
       return ResultExpect{{"21562"}, {NoChangeNotice()}, {"76", "76"}, true,
                           false,     Pools::kCapped};
     }},
    {"Option16ListsChangesAsLifeStrengthSpiritWisdom",
     [](PetRecord& r) {
       r.data.level = 13;
       r.data.primary[2].aptitude += 12;
       r.data.primary[3].aptitude -= 3;
     },
     Option(16), "",
     [] {
       return ResultExpect{
           {"21562"},    {Notice(Format(TEXT(ItemAptitudeChanged), 0LL, 12LL, 0LL, -3LL))},
           {"76", "76"}, true,
           false,        Pools::kCapped};
     }},
    {"Option16ChangesBeyondThirtyTwoBitsAreExact",
     [](PetRecord& r) {
       r.data.level = 13;
       r.data.primary[0].aptitude = INT32_MAX;
     },
     Option(16), "",
     [] {
       return ResultExpect{
           {"21562"},    {Notice(Format(TEXT(ItemAptitudeChanged), 4294967294LL, 0LL, 0LL, 0LL))},
           {"76", "76"}, true,
           false,        Pools::kCapped};
     },
     [](PetRecord& r) { r.data.primary[0].aptitude = -INT32_MAX; }},
    {"Option17Stores", LevelUp, Option(17), "",
     [] {
       return ResultExpect{{"21564"}, {}, {"76"}, true};
     }},
    {"Option18ShowsTheChosenCellsTypeAndWritesTheGrid",
     [](PetRecord& r) {
       r.data.level = 13;
       r.data.skillGrid.cells[1].cellType = 9;
     },
     Option(18), "fixture_SelectGrid(2, 2)",
     [] { return ResultExpect{{Formatted(21571, TEXT(ItemCellTypeDefence))}}; }},
    {"Option18WithoutAChosenCellShowsNoType",
     [](PetRecord& r) { r.data.skillGrid.cells[1].cellType = 9; }, Option(18),
     "fixture_SelectGrid(2, 7)", [] { return ResultExpect{}; }},
    {"Option18ShowsTheSkillsTheGridGained",
     [](PetRecord& r) {
       r.data.skillGrid.count = 1;
       r.data.skillGrid.cells[0] = SkillGridCell{0, 10, kSkillCellLearned, kSkillGuard};
     },
     Option(18), "fixture_SelectGrid(2, 1)",
     [] {
       return ResultExpect{{Formatted(21571, TEXT(ItemCellTypeSupport)), kGuardLearned}};
     }},
    {"Option19Stores", LevelUp, Option(19), "",
     [] {
       return ResultExpect{{"51112"}, {}, {"76"}, true};
     }},
    {"AFailureShowsItsCodeAsTheReminder", LevelUp, Option(2, 21511), "",
     [] { return ResultExpect{{"21511"}}; }},
    {"AnOption3FailureLikewise", LevelUp, Option(3, 30001), "",
     [] { return ResultExpect{{"30001"}}; }},
    {"StrengthenFailureBelowThreeNamesTheLowGrade", [](PetRecord&) {}, Option(15, 21549), "",
     [] { return ResultExpect{{Formatted(21549, TEXT(ItemGradeLow))}}; }},
    {"StrengthenFailureAtAnotherCodeIsPlain", [](PetRecord&) {}, Option(15, 21550), "",
     [] { return ResultExpect{{"21550"}}; }},
    {"StrengthenFailureAsABareResultCode", [](PetRecord&) {}, Bare(21549), "",
     [] { return ResultExpect{{Formatted(21549, TEXT(ItemGradeLow))}}; }},
    {"Option16FailureSaysNoChangeFirst", [](PetRecord&) {}, Option(16, 21561), "",
     [] {
       return ResultExpect{{"21561"}, {NoChangeNotice()}};
     }},
    {"Option1LeavesThePendingItem", [](PetRecord&) {}, Option(1), "",
     [] {
       return ResultExpect{{}, {}, {}, false, true};
     }},
    {"Option1FailureLeavesThePendingItem", [](PetRecord&) {}, Option(1, 7), "",
     [] {
       return ResultExpect{{}, {}, {}, false, true};
     }},
    {"ALifeChangeWritesTheLifeAndLeavesThePendingItem", [](PetRecord&) {}, Life(0, 77), "",
     [] {
       return ResultExpect{{}, {}, {"76"}, false, true};
     }},
    {"ALifeChangeOfAnEmptyIndexDoesNothing", [](PetRecord&) {}, Life(4, 77), "",
     [] {
       return ResultExpect{{}, {}, {}, false, true};
     }},
    {"APointCheckWithoutErrorsNamesTheCheckedPet", [](PetRecord&) {}, Bare(21596),
     "fixture_CheckPet(1)",
     [] {
       return ResultExpect{
           {}, {Notice(Format(kPointCheckClean, "Wolfy", 45), kConfirmTitle)}, {}, false, true};
     }},
    {"APointCheckOfAnEmptyIndexShowsNothing", [](PetRecord&) {}, Bare(21596), "fixture_CheckPet(3)",
     [] {
       return ResultExpect{{}, {}, {}, false, true};
     }},
};

class Results : public PetItemHostTest, public ::testing::WithParamInterface<ResultCase> {
 protected:
  // The event carries the body as a raw address and a length, so the caller's buffer has to stay
  // alive until Dispatch returns.
  void Receive(int message, const bagtest::Body& body) {
    m_host.Dispatch(2700, static_cast<std::uint32_t>(message), 0,
                    reinterpret_cast<EventParam>(body.data()),
                    static_cast<EventParam>(body.size()));
  }
  // Reads the bag item itself and not the live pet, so a reload cannot hide a missing store.
  // Without the item or its extra data the record stays zeroed, and level 0 matches neither 12 nor
  // 13.
  PetRecord StoredRecord() {
    PetRecord record{};
    IItem* item = Item(10, 0);
    if (item != nullptr && item->GetExtraData() != nullptr)
      std::memcpy(&record, item->GetExtraData(), sizeof record);
    return record;
  }
};

TEST_P(Results, StoreReloadAndTellAsTheResultSays) {
  const ResultCase& c = GetParam();
  // This has to come before Pet(0) and the record copy below, since both must see the edited pet.
  if (c.own) RelistPet0(c.own);
  ASSERT_EQ(Lua(c.setup), "");
  ASSERT_EQ(Lua("host.event(3300, 5, 0, host.pack('iiii', 1, 8, 0, 0))"), "");  // pending
  IPet* pet = Pet(0);
  ASSERT_NE(pet, nullptr);
  // The live pools are the pet's actor's: one pool below its maximum, one
  // above it.
  ASSERT_EQ(Lua("host.actor{id = 2001, attrs = {[104] = 7, [105] = 1000000}}"), "");
  pet->AttachActor(ServiceFromModule<IActorMgr>(Find(kServiceKeyActorMgr))->FindActor(2001));
  // The pools are read before the message so that the capped case can prove its starting point: 7
  // in one pool, and more than the maximum in the other.
  const int pool104 = pet->GetAttr(kAttrLivePool104);
  const int pool105 = pet->GetAttr(kAttrLivePool105);
  // A copy, so the pet keeps its old values until the message arrives. Editing the live record
  // would make old and new equal, and option 16 would have no differences to show.
  PetRecord record = *pet->GetPetRecord();
  c.change(record);
  const Message message = c.message(record);
  // Empties the log of what the setup, the pending item and the actor caused; otherwise those
  // lines would count as the message's outcome.
  Take();

  Receive(message.first, message.second);
  const ResultExpect expect = c.expect();
  const Seen seen = Take();
  EXPECT_THAT(seen.reminders, ElementsAreArray(expect.reminders));
  EXPECT_THAT(seen.dialogs, ElementsAreArray(expect.dialogs));
  EXPECT_THAT(seen.uievents, ElementsAreArray(expect.uievents));
  EXPECT_EQ(StoredRecord().data.level, expect.stored ? 13 : 12);
  EXPECT_EQ(Eval("lua_PetGetWashPointItemName()"), expect.pendingKept ? "Wash Point Scroll" : "");

  // The pet is looked up again after the message instead of relying on the pointer taken before a
  // possible reload.
  pet = Pet(0);
  ASSERT_NE(pet, nullptr);
  const int max104 = pet->GetAttr(kAttrLivePoolMax104);
  const int max105 = pet->GetAttr(kAttrLivePoolMax105);
  switch (expect.pools) {
    case Pools::kUntouched:
      break;
    case Pools::kFull:
      EXPECT_EQ(pet->GetAttr(kAttrLivePool104), max104);
      EXPECT_EQ(pet->GetAttr(kAttrLivePool105), max105);
      break;
    case Pools::kCapped:
      // The low pool must stay at 7: capping lowers what is above the maximum and does not fill up
      // what is below it.
      EXPECT_EQ(pool104, 7);
      EXPECT_EQ(pet->GetAttr(kAttrLivePool104), 7);
      // Checks the precondition: if the starting value were not above the maximum, the next
      // comparison could pass without any capping.
      EXPECT_LT(max105, pool105);
      EXPECT_EQ(pet->GetAttr(kAttrLivePool105), max105);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Results, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ResultCase>& info) {
                           return std::string(info.param.name);
                         });

// The grade of a failed strengthening follows the selected pet's count.
class StrengthenGrades : public PetItemHostTest,
                         public ::testing::WithParamInterface<std::pair<int, const char*>> {};

TEST_P(StrengthenGrades, FollowTheCount) {
  const int count = GetParam().first;
  RelistPet0([count](PetRecord& r) { r.data.strengthenCount = static_cast<std::uint8_t>(count); });
  Take();
  const bagtest::Body body = ResultMessage(21549);
  m_host.Dispatch(2700, kPetMsgReply, 0, reinterpret_cast<EventParam>(body.data()),
                  static_cast<EventParam>(body.size()));
  EXPECT_THAT(Take().reminders, ElementsAreArray({Formatted(21549, GetParam().second)}));
}

INSTANTIATE_TEST_SUITE_P(Counts, StrengthenGrades,
                         ::testing::Values(std::make_pair(2, TEXT(ItemGradeLow)),
                                           std::make_pair(5, TEXT(ItemGradeMiddle)),
                                           std::make_pair(9, TEXT(ItemGradeHigh))));

// The point check's second answer cannot arrive from the server (message
// 8's result is 16 bits wide): the module's own operation is called. Each
// call is looked at on its own: code 221597 shows the mended-points text, any
// other code nothing.
TEST_F(PetItemHostTest, APointCheckThatMendedThePointsSaysSo) {
  ASSERT_EQ(Lua("fixture_CheckPet(0)"), "");
  auto* results =
      ServiceFromModule<IPetListPetOptionProtocolHandlerEvent>(Find("Menagerie2.PetItemUILogic"));
  ASSERT_NE(results, nullptr);
  results->OnAttrPointCheckResult(221597);
  EXPECT_THAT(Take().dialogs, ElementsAreArray({std::string("notice ") + kConfirmTitle + " | " +
                                                Format(kPointCheckFixed, "Sparky", 12)}));
  results->OnAttrPointCheckResult(21597);
  EXPECT_THAT(Take().dialogs, ElementsAreArray(Lines{}));
}

// A result whose record names pet 1 while pet 0 is selected: it is written
// onto pet 1 and read against pet 1's own record; pet 0 stays as it was.
// Pet 0 knows Howl in its first cell and has a spirit aptitude of 100; pet 1
// knows nothing, with every aptitude 0. Both pets' actors hold their live
// pools, one below its maximum and one above it.
class ResultForAnotherPet : public PetItemHostTest {
 protected:
  void SetUp() override {
    PetItemHostTest::SetUp();
    if (HasFatalFailure()) return;
    RelistPet0([](PetRecord& r) {
      r.data.skillGrid.count = 1;
      r.data.skillGrid.cells[0] = SkillGridCell{0, 8, kSkillCellLearned, kSkillHowl};
      r.data.primary[2].aptitude = 100;
    });
    ASSERT_EQ(Lua("host.actor{id = 2001, attrs = {[104] = 7, [105] = 1000000}}"), "");
    ASSERT_EQ(Lua("host.actor{id = 2002, attrs = {[104] = 7, [105] = 1000000}}"), "");
    auto* actors = ServiceFromModule<IActorMgr>(Find(kServiceKeyActorMgr));
    Pet(0)->AttachActor(actors->FindActor(2001));
    Pet(1)->AttachActor(actors->FindActor(2002));
    Take();
  }
  void Receive(int subCommand, const PetRecord& record) {
    const bagtest::Body body = OptionMessage(subCommand, 1, record);
    m_host.Dispatch(2700, kPetMsgReply, 0, reinterpret_cast<EventParam>(body.data()),
                    static_cast<EventParam>(body.size()));
  }
  PetRecord Pet1Record() { return *Pet(1)->GetPetRecord(); }
  std::uint32_t FirstSkillOf(int index) {
    return Pet(index)->GetPetRecord()->data.skillGrid.cells[0].skillId;
  }
  bool PoolsFull(int index) {
    IPet* pet = Pet(index);
    return pet->GetAttr(kAttrLivePool104) == pet->GetAttr(kAttrLivePoolMax104) &&
           pet->GetAttr(kAttrLivePool105) == pet->GetAttr(kAttrLivePoolMax105);
  }
};

TEST_F(ResultForAnotherPet, Option18WritesTheGridOntoThatPetAndNamesItsOwnChanges) {
  PetRecord record = Pet1Record();
  record.data.skillGrid.count = 1;
  record.data.skillGrid.cells[0] = SkillGridCell{0, 10, kSkillCellLearned, kSkillGuard};
  Receive(18, record);
  // Learned, not "Howl replaced": pet 1's first cell was empty.
  EXPECT_THAT(Take().reminders, ElementsAreArray({kGuardLearned}));
  EXPECT_EQ(FirstSkillOf(1), kSkillGuard);
  EXPECT_EQ(FirstSkillOf(0), kSkillHowl);
}

TEST_F(ResultForAnotherPet, Option16ComparesWithThatPetsOwnRecord) {
  PetRecord record = Pet1Record();
  record.data.primary[2].aptitude += 12;
  Receive(16, record);
  const Seen seen = Take();
  EXPECT_THAT(seen.dialogs,
              ElementsAreArray({Notice(Format(TEXT(ItemAptitudeChanged), 0LL, 12LL, 0LL, 0LL))}));
  EXPECT_THAT(seen.reminders, ElementsAreArray({"21562"}));
}

TEST_F(ResultForAnotherPet, Option2FillsThatPetsPoolsOnly) {
  Receive(2, Pet1Record());
  EXPECT_TRUE(PoolsFull(1));
  EXPECT_FALSE(PoolsFull(0));
  EXPECT_EQ(Pet(0)->GetAttr(kAttrLivePool104), 7);
}

// A record for an index that holds no pet reloads nothing, shows no
// aptitude notice and writes no grid; the result's reminder still shows.
TEST_F(ResultForAnotherPet, ARecordForAnEmptyIndexWritesNothing) {
  PetRecord record = Pet1Record();
  record.bagIndex = 3;
  record.data.primary[2].aptitude = 500;
  record.data.skillGrid.cells[0] = SkillGridCell{0, 10, kSkillCellLearned, kSkillGuard};
  const struct {
    int subCommand;
    Lines reminders;
  } rows[] = {{2, {"21511"}}, {14, {"21560"}}, {16, {"21562"}}, {18, {}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.subCommand);
    Receive(row.subCommand, record);
    const Seen seen = Take();
    EXPECT_THAT(seen.reminders, ElementsAreArray(row.reminders));
    EXPECT_THAT(seen.dialogs, ElementsAreArray(Lines{}));
    EXPECT_THAT(seen.uievents, ElementsAreArray(Lines{}));
    EXPECT_FALSE(PoolsFull(0));
    EXPECT_EQ(FirstSkillOf(0), kSkillHowl);
  }
}

TEST_F(PetItemHostTest, ALifeChangeIsWrittenIntoThePetsRecord) {
  // Index 1 is used, a pet other than the selected one at index 0, so the write has to go by the
  // message's index and not by the selection.
  const bagtest::Body body = LifeMessage(1, 77);
  m_host.Dispatch(2700, kPetMsgView, 0, reinterpret_cast<EventParam>(body.data()),
                  static_cast<EventParam>(body.size()));
  ASSERT_NE(Pet(1), nullptr);
  EXPECT_EQ(Pet(1)->GetLife(), 77);
}

}  // namespace
}  // namespace itemtest
