// The state tab's handling of the server's results, through the host's
// dispatch: renames, record, info and data updates, the cast on the
// server's word, equipment worn and taken off, attribute changes (message
// 23) and lists (message 36), and the shown equipment cells following a
// selection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PetUIHost.h"

namespace bagtest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr int kCollar = 6010001;
constexpr int kClaws = 6010002;
constexpr int kPetActor = 5001;

// ---- Server messages ----------------------------------------------------------

// A wear record (type 0x24): the equipment records and the pets that wear them.
Body WearMessage(const std::vector<PetWearEntry>& entries) {
  std::vector<std::uint8_t> record(1 + sizeof(PetWearEntry) * entries.size(), 0);
  record[0] = static_cast<std::uint8_t>(entries.size());
  std::memcpy(record.data() + 1, entries.data(), sizeof(PetWearEntry) * entries.size());
  return ReplyMessage(kPetRecordWear, record.data(), record.size());
}

// The equipment record of a wear result: slot, count and a flat bonus on
// attribute 1.
PetRecord Equipment(int typeId, int slot, int count, std::uint16_t bonus) {
  EquipBonusRecord equipment{};
  equipment.itemId = 80000000u + static_cast<std::uint32_t>(typeId % 100);
  equipment.slot = static_cast<std::int8_t>(slot);
  equipment.typeId = typeId;
  equipment.presence = static_cast<std::int8_t>(count);
  equipment.bonus.firstRun[0] = {1, kAttrComponentFlat, bonus};
  PetRecord record{};
  std::memcpy(&record, &equipment, sizeof record);
  return record;
}

Body AttrChangeMessage(std::int16_t result, int bagIndex,
                       const std::vector<std::pair<int, int>>& entries) {
  Body body(offsetof(PetAttrChangeMsg, entries) + sizeof(PetAttrEntry) * entries.size(), 0);
  std::memcpy(body.data(), &result, sizeof result);
  body[2] = static_cast<std::uint8_t>(bagIndex);
  const std::int16_t count = static_cast<std::int16_t>(entries.size());
  std::memcpy(body.data() + 3, &count, sizeof count);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const PetAttrEntry entry{static_cast<std::int16_t>(entries[i].first), entries[i].second};
    std::memcpy(body.data() + offsetof(PetAttrChangeMsg, entries) + sizeof entry * i, &entry,
                sizeof entry);
  }
  return body;
}

struct ListBlock {
  int bagIndex;
  std::vector<AttrMod> mods;
};

Body AttrListMessage(std::int16_t result, int count, const std::vector<ListBlock>& blocks) {
  PetAttrListMsg message{};
  message.result = result;
  message.count = static_cast<std::int8_t>(count);
  for (std::size_t i = 0; i < blocks.size() && i < kPetAttrListRoom; ++i) {
    message.blocks[i].bagIndex = static_cast<std::int8_t>(blocks[i].bagIndex);
    message.blocks[i].list.count = static_cast<std::int16_t>(blocks[i].mods.size());
    for (std::size_t m = 0; m < blocks[i].mods.size(); ++m)
      message.blocks[i].list.entries[m] = blocks[i].mods[m];
  }
  Body body(sizeof message, 0);
  std::memcpy(body.data(), &message, sizeof message);
  return body;
}

// ---- The fixture --------------------------------------------------------------

// A summoned-pet module that answers the test's summoned pet and says when it
// is asked to cast.
class CSummonedStandIn final : public CActivedPetDefaults {
 public:
  explicit CSummonedStandIn(Log& log) : m_log(log) {}
  IPet* m_pMainPet = nullptr;
  IPet* GetMainPet() override { return m_pMainPet; }
  int CastPetSkillNoTarget() override {
    m_log.push_back("cast no target");
    return 1;
  }

 private:
  Log& m_log;
};

class ResultsTest : public PetWindowsTest {
 protected:
  void BeforeStart() override { m_host.Registry().RegisterService(kKeyActived, &m_summoned); }

  void SetUp() override {
    PetWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    ListThreePets();  // Wolfy 0 (level 12), Ember 1 (45), Shelly 2 (75); Shelly selected
  }

  void Send(int message, Body body) { Receive(message, body); }
  void SendListOption(std::uint8_t subCommand, int bagIndex, const void* data, std::size_t size) {
    Send(kPetMsgReply, ListOptionMessage(subCommand, bagIndex, data, size));
  }
  void Wear(int bagIndex, const PetRecord& equipment) {
    PetWearEntry entry{};
    entry.record = equipment;
    entry.bagIndex = static_cast<std::int8_t>(bagIndex);
    Send(kPetMsgReply, WearMessage({entry}));
  }

  // The player drags the equipment of cell 1 into the bag (container 1, cell 45).
  void DragEquipmentIntoTheBag() {
    m_host.Ui().GameUI().RaiseItemCell(kUICallbackItemDragBegin, {11, 1, 11, 1});
    ItemMoveRecord intoTheBag{};
    intoTheBag.sourceContainer = 11;
    intoTheBag.sourceCell = 1;
    intoTheBag.targetContainer = 1;
    intoTheBag.targetCell = 45;
    m_host.Ui().GameUI().RaiseItemMove(intoTheBag);
    m_host.Ui().GameUI().RaiseItemCell(kUICallbackItemDragEnd, {11, 1, 11, 1});
  }

  // Gives the pet of the index an actor in the world, with an avatar.
  void GiveActor(int index) {
    ASSERT_EQ(Run("host.actor{id = " + std::to_string(kPetActor) +
                  ", name = 'pet', type = 3, template = 502}"),
              0);
    Pet(index)->SetActorID(kPetActor);
    TakeLog();
  }
  // Sets the pet item's state and AI mode, silently.
  void SetStatus(int index, int state, int aiMode) {
    IPetStatus* status = StatusOf(Item(10, 0, index));
    ASSERT_NE(status, nullptr);
    status->SetPetState(state);
    status->SetAIMode(aiMode);
  }
  std::pair<int, int> Status(int index) {
    IPetStatus* status = StatusOf(Item(10, 0, index));
    return status != nullptr ? std::pair{status->GetPetState(), status->GetAIMode()}
                             : std::pair{-1, -1};
  }
  PetRecord PetItemRecord(int index) { return RecordOf(Item(10, 0, index)); }
  std::string RecordName(int index) { return std::string(PetName(PetItemRecord(index).data)); }

  // The log lines that tell what the state tab did, in order.
  Log Seen() {
    Log seen;
    for (const std::string& line : TakeLog()) {
      for (const char* kind : {"uievent ", "remind ", "fire 2600", "actor name", "actor attr",
                               "effect create", "effect play-attached", "cast "})
        if (line.rfind(kind, 0) == 0) seen.push_back(line);
    }
    return seen;
  }

  // The type ids of shown cells 0-5 and of a pet's own six cells.
  std::vector<int> ShownCells() {
    std::vector<int> types = Types(11, 0);
    types.resize(6);
    return types;
  }
  std::vector<int> OwnCells(int index) {
    const std::vector<int> types = Types(11, 0);
    return std::vector<int>(types.begin() + 6 * index + 6, types.begin() + 6 * index + 12);
  }

  CSummonedStandIn m_summoned{m_log};
};

// ---- Renames ------------------------------------------------------------------------

TEST_F(ResultsTest, TheRenameFailureChangesNothingAndTellsTheWindowsOnce) {
  Send(kPetMsgReply, ResultMessage(kPetResultRenameFailed));
  EXPECT_THAT(Seen(), ElementsAre("uievent 76"));
  EXPECT_EQ(RecordName(0), "Wolfy");
}

TEST_F(ResultsTest, ARenameCutsTheRecordsNameAndTheActorGetsTheWholeName) {
  GiveActor(0);
  SetStatus(0, 2, 2);
  const std::string name = "Abcdefghijklmnopqrstuvwxyz0123";  // 30 bytes
  SendListOption(2, 0, name.data(), name.size());

  EXPECT_THAT(Seen(), ElementsAre("actor name 5001 " + name, "uievent 76"));
  const PetRecord record = PetItemRecord(0);
  EXPECT_EQ(std::string(record.data.name, sizeof record.data.name),
            name.substr(0, 21) + std::string(1, '\0'));
  EXPECT_EQ(int{record.data.level}, 12);
  // The item written again is still the summoned pet's, in its AI mode.
  EXPECT_EQ(Status(0), (std::pair{2, 2}));
}

TEST_F(ResultsTest, AShorterNameLeavesNothingOfTheOldOneInTheField) {
  SendListOption(2, 2, "Al", 2);
  const PetRecord record = PetItemRecord(2);
  EXPECT_EQ(std::string(record.data.name, sizeof record.data.name), "Al" + std::string(20, '\0'));
}

TEST_F(ResultsTest, ARenameForAnIndexWithoutPetOnlyTellsTheWindows) {
  for (const int index : {3, -1, 5, 1 << 20}) {
    SendListOption(2, index, "Nobody", 6);
    EXPECT_THAT(Seen(), ElementsAre("uievent 76")) << index;
  }
  EXPECT_EQ(RecordName(0), "Wolfy");
}

// ---- Record, info and data updates ---------------------------------------------------

// Every list option that writes a pet item again keeps the item's pet state
// and AI mode, so a summoned pet stays summoned and its AI goes on.
struct RewriteCase {
  const char* name;
  std::uint8_t subCommand;
};
void PrintTo(const RewriteCase& c, std::ostream* out) { *out << c.name; }

class Rewrite : public ResultsTest, public ::testing::WithParamInterface<RewriteCase> {};

TEST_P(Rewrite, KeepsThePetStateAndAIModeOfTheItemItReplaces) {
  SetStatus(1, 2, 2);
  PetRecord record = PetItemRecord(1);
  record.data.level = 46;
  SetPetName(record.data, "Blaze");
  if (GetParam().subCommand == 9)
    SendListOption(9, 1, &record.data, sizeof record.data);
  else
    SendListOption(GetParam().subCommand, 1, &record, sizeof record);

  EXPECT_EQ(int{PetItemRecord(1).data.level}, 46);
  EXPECT_EQ(RecordName(1), "Blaze");
  EXPECT_EQ(Status(1), (std::pair{2, 2}));
  EXPECT_EQ(Pet(1)->GetStateObject()->GetPetState(), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, Rewrite,
                         ::testing::Values(RewriteCase{"RecordUpdate4", 4},
                                           RewriteCase{"InfoChange5", 5},
                                           RewriteCase{"DataUpdate9", 9}),
                         [](const auto& info) { return std::string(info.param.name); });

// A record goes onto the pet the option names only: one whose own bag index
// (byte 8) is another pet's overwrites nobody, and an index without a pet
// gets no pet item (it would have no pet behind it).
struct MisaddressedCase {
  const char* name;
  std::uint8_t subCommand;
  int optionIndex;
  int recordIndex;
  std::vector<std::string> seen;
};
void PrintTo(const MisaddressedCase& c, std::ostream* out) { *out << c.name; }

class MisaddressedRecord : public ResultsTest,
                           public ::testing::WithParamInterface<MisaddressedCase> {};

TEST_P(MisaddressedRecord, WritesNothing) {
  const MisaddressedCase& c = GetParam();
  PetRecord record = MakeRecord({70000009, c.recordIndex, kWolfCub, 1, "Ghost", 50, {}});
  const std::vector<int> before = Types(10, 0);
  SendListOption(c.subCommand, c.optionIndex, &record, sizeof record);

  EXPECT_EQ(Seen(), c.seen);
  EXPECT_EQ(Types(10, 0), before);
  for (const int index : {0, 1, 2}) EXPECT_NE(RecordName(index), "Ghost") << index;
  EXPECT_EQ(Pet(0)->GetLevel(), 12);
  EXPECT_EQ(Item(10, 0, 3), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MisaddressedRecord,
    ::testing::Values(MisaddressedCase{"Update4ForIndex1NamingPet0", 4, 1, 0, {"uievent 76"}},
                      MisaddressedCase{"Info5ForIndex1NamingPet0", 5, 1, 0, {}},
                      MisaddressedCase{"Update4ForAnIndexWithoutPet", 4, 3, 3, {"uievent 76"}},
                      MisaddressedCase{"Info5ForAnIndexWithoutPet", 5, 3, 3, {}},
                      MisaddressedCase{"Update4ForIndex3NamingPet0", 4, 3, 0, {"uievent 76"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultsTest, ARecordThatCannotBeWrittenLeavesTheCell) {
  PetRecord record = PetItemRecord(0);
  SetPetName(record.data, "Ghost");
  for (const int cell : {-1, 5, 99}) {
    record.bagIndex = static_cast<std::int8_t>(cell);
    SendListOption(4, 0, &record, sizeof record);
    EXPECT_THAT(Seen(), ElementsAre("uievent 76")) << cell;
  }
  EXPECT_EQ(RecordName(0), "Wolfy");
  EXPECT_THAT(Types(10, 0), ElementsAre(kWolfCub, kFireSprite, kStoneTurtle, 0, 0));
}

struct InfoCase {
  const char* name;
  int level;
  std::string petName;  // may fill the whole 22-byte field
  std::vector<std::string> seen;
};
void PrintTo(const InfoCase& c, std::ostream* out) { *out << c.name; }

class InfoChange : public ResultsTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(InfoChange, ANewLevelShowsReminder21512AfterTheWindowsHeard) {
  PetRecord record = PetItemRecord(0);
  record.data.level = static_cast<std::int16_t>(GetParam().level);
  std::memset(record.data.name, 0, sizeof record.data.name);
  std::memcpy(record.data.name, GetParam().petName.data(),
              std::min(GetParam().petName.size(), sizeof record.data.name));
  SendListOption(5, 0, &record, sizeof record);

  EXPECT_EQ(Seen(), GetParam().seen);
  EXPECT_EQ(Pet(0)->GetLevel(), GetParam().level);
}

const std::string kFullName = "ABCDEFGHIJKLMNOPQRSTUV";  // 22 bytes, no NUL in the field

INSTANTIATE_TEST_SUITE_P(
    Cases, InfoChange,
    ::testing::Values(
        InfoCase{"LevelUp", 13, "Wolfy", {"uievent 76", "remind 21512 /C30Wolfy/C00等级升至13"}},
        InfoCase{"SameLevel", 12, "Wolfy", {"uievent 76"}},
        InfoCase{"NameFillsItsField",
                 30,
                 kFullName,
                 {"uievent 76", "remind 21512 /C30" + kFullName + "/C00等级升至30"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultsTest, AnInfoChangeForAnIndexWithoutPetDoesNothing) {
  PetRecord record = PetItemRecord(0);
  record.data.level = 50;
  SendListOption(5, 4, &record, sizeof record);
  EXPECT_THAT(Seen(), IsEmpty());
  EXPECT_EQ(int{PetItemRecord(0).data.level}, 12);
}

TEST_F(ResultsTest, ADataUpdateReplacesNameThroughGridAndKeepsIdAndType) {
  const PetRecord before = PetItemRecord(2);
  PetRecord other = MakeRecord({99999999, 4, kWolfCub, 1, "Pebble", 76, {kSkillGuard}});
  SendListOption(9, 2, &other.data, sizeof other.data);

  const PetRecord after = PetItemRecord(2);
  EXPECT_EQ(std::uint64_t{after.petId}, std::uint64_t{before.petId});
  EXPECT_EQ(int{after.typeId}, int{before.typeId});
  EXPECT_EQ(int{after.bagIndex}, 2);
  EXPECT_EQ(std::memcmp(&after.data, &other.data, sizeof other.data), 0);
  EXPECT_THAT(Seen(), ElementsAre("uievent 76"));

  // Without a pet at the index only the windows hear of it.
  SendListOption(9, 4, &other.data, sizeof other.data);
  EXPECT_THAT(Seen(), ElementsAre("uievent 76"));
}

// ---- The cast -------------------------------------------------------------------------

TEST_F(ResultsTest, OnlyTheSummonedPetsIndexMakesItCast) {
  m_summoned.m_pMainPet = Pet(1);
  for (const int index : {0, 2, 5, -1, 4}) {
    SendListOption(12, index, nullptr, 0);
    EXPECT_THAT(Seen(), IsEmpty()) << index;
  }
  SendListOption(12, 1, nullptr, 0);
  EXPECT_THAT(Seen(), ElementsAre("cast no target"));

  m_summoned.m_pMainPet = nullptr;
  SendListOption(12, 1, nullptr, 0);
  EXPECT_THAT(Seen(), IsEmpty());
}

TEST_F(ResultsTest, TheIgnoredListOptionsDoNothing) {
  const std::uint8_t data[64] = {3, 1, 2};
  for (const std::uint8_t subCommand : {7, 10, 11}) {
    SendListOption(subCommand, 0, data, sizeof data);
    EXPECT_THAT(Seen(), IsEmpty()) << int(subCommand);
  }
}

// ---- Equipment worn and taken off ------------------------------------------------------

struct WearCase {
  const char* name;
  bool occupied;  // the selected pet wears a collar (+20 on attribute 1) in slot 3
  int slot;
  int count;
  int shownType;  // what shown cell 3 and the pet's own cell of slot 3 hold afterwards
  int bonus;      // attribute 1 of the selected pet above its own value
};
void PrintTo(const WearCase& c, std::ostream* out) { *out << c.name; }

class WearResult : public ResultsTest, public ::testing::WithParamInterface<WearCase> {};

TEST_P(WearResult, MovesTheBonusAndTheCellsOfTheSelectedPet) {
  const WearCase& c = GetParam();
  IPet* selected = Pet(2);
  const int base = selected->GetAttr(1);
  if (c.occupied) {
    Wear(2, Equipment(kCollar, 3, 1, 20));
    ASSERT_EQ(selected->GetAttr(1), base + 20);
    TakeLog();
  }
  const std::vector<int> otherCells = Types(11, 0);

  Wear(2, Equipment(kClaws, c.slot, c.count, 5));

  EXPECT_EQ(selected->GetAttr(1), base + c.bonus);
  EXPECT_EQ(ShownCells()[3], c.shownType);
  EXPECT_EQ(OwnCells(2)[3], c.shownType);
  if (c.slot < 0 || c.slot > 5) {
    EXPECT_EQ(Types(11, 0), otherCells);  // no cell of any pet is written
  }
  EXPECT_THAT(Seen(), ElementsAre("uievent 76"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WearResult,
    ::testing::Values(WearCase{"WornIntoAnEmptySlot", false, 3, 1, kClaws, 5},
                      WearCase{"WornOverAnOccupiedSlot", true, 3, 1, kClaws, 5},
                      WearCase{"Count0TakesItOff", true, 3, 0, 0, 0},
                      WearCase{"Count2TakesItOffToo", true, 3, 2, 0, 0},
                      WearCase{"Count2OnAnEmptySlot", false, 3, 2, 0, 0},
                      WearCase{"CountNegativeTakesItOff", true, 3, -1, 0, 0},
                      WearCase{"Slot6WritesNoCell", true, 6, 1, kCollar, 20},
                      WearCase{"Slot7WritesNoCell", true, 7, 1, kCollar, 20},
                      WearCase{"SlotNegativeWritesNoCell", true, -2, 1, kCollar, 20},
                      WearCase{"Slot12WritesNoCell", false, 12, 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A wear result for a pet that is not selected is that pet's alone: its own
// cell and its bonus; the selected pet's shown cell and bonus stay.
TEST_F(ResultsTest, AWearResultForAnotherPetChangesOnlyThatPet) {
  const int selectedBase = Pet(2)->GetAttr(1);
  const int wearerBase = Pet(0)->GetAttr(1);
  Wear(2, Equipment(kCollar, 1, 1, 20));
  ASSERT_EQ(Pet(2)->GetAttr(1), selectedBase + 20);
  TakeLog();

  Wear(0, Equipment(kClaws, 1, 1, 5));
  EXPECT_EQ(OwnCells(0)[1], kClaws);
  EXPECT_EQ(Pet(0)->GetAttr(1), wearerBase + 5);
  EXPECT_EQ(ShownCells()[1], kCollar);
  EXPECT_EQ(OwnCells(2)[1], kCollar);
  EXPECT_EQ(Pet(2)->GetAttr(1), selectedBase + 20);
  EXPECT_THAT(Seen(), ElementsAre("uievent 76"));

  // Worn again over its own claws: the old bonus off, the new one on.
  Wear(0, Equipment(kClaws, 1, 1, 7));
  EXPECT_EQ(Pet(0)->GetAttr(1), wearerBase + 7);

  Wear(0, Equipment(kClaws, 1, 0, 7));
  EXPECT_EQ(OwnCells(0)[1], 0);
  EXPECT_EQ(Pet(0)->GetAttr(1), wearerBase);
  EXPECT_EQ(ShownCells()[1], kCollar);
  EXPECT_EQ(Pet(2)->GetAttr(1), selectedBase + 20);
  TakeLog();

  // Selected, the wearer's item shows.
  m_bag->SelectPetByIndex(0);
  Wear(0, Equipment(kClaws, 4, 1, 5));
  EXPECT_EQ(ShownCells()[4], kClaws);
  EXPECT_EQ(Pet(0)->GetAttr(1), wearerBase + 5);
}

TEST_F(ResultsTest, AWearResultForAnIndexWithoutPetWritesNoCell) {
  const std::vector<int> cells = Types(11, 0);
  const int selected = Pet(2)->GetAttr(1);
  for (const int index : {3, 4, 5, -1}) {
    Wear(index, Equipment(kCollar, 0, 1, 20));
    EXPECT_EQ(Types(11, 0), cells) << index;
    EXPECT_THAT(Seen(), ElementsAre("uievent 76")) << index;
  }
  EXPECT_EQ(Pet(2)->GetAttr(1), selected);
}

// An unequip sent during a drag out of the equipment cells keeps UI event
// 76 silent past the drag's end; the wear result ends the silence, also one
// whose slot writes no cell.
TEST_F(ResultsTest, AWearResultEndsTheSilenceOfAnEquipmentDrag) {
  for (const int answeredSlot : {1, 7}) {
    SCOPED_TRACE(answeredSlot);
    Wear(2, Equipment(kClaws, 1, 1, 5));
    TakeLog();
    DragEquipmentIntoTheBag();
    m_stateTab->NotifyPetActive();
    ASSERT_THAT(Seen(), ElementsAre("uievent 76"));  // the drag's begin alone

    Wear(2, Equipment(kClaws, answeredSlot, 0, 5));
    EXPECT_THAT(Seen(), ElementsAre("uievent 76"));
    m_stateTab->NotifyPetActive();
    EXPECT_THAT(Seen(), ElementsAre("uievent 76"));
  }
}

// A take-off that gets no wear result (the server refused it) silences the
// page only until something changes what it shows: a result written onto
// the selected pet, the player's points, another selection, or a stop. A
// result that writes nothing, or that concerns another pet, leaves the page
// waiting for its wear result.
class WaitForWearResult;
struct WaitCase {
  const char* name;
  std::function<void(WaitForWearResult&)> act;
  bool ends;
};
void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

class WaitForWearResult : public ResultsTest, public ::testing::WithParamInterface<WaitCase> {
 public:
  using ResultsTest::GiveActor;
  using ResultsTest::m_bag;
  using ResultsTest::m_host;
  using ResultsTest::Send;
  using ResultsTest::SendListOption;
  using ResultsTest::ServerState;
  using ResultsTest::UICommand;
};

TEST_P(WaitForWearResult, EndsWhenThePageChanges) {
  Wear(2, Equipment(kClaws, 1, 1, 5));
  DragEquipmentIntoTheBag();
  TakeLog();
  m_stateTab->NotifyPetActive();
  ASSERT_THAT(Seen(), IsEmpty());

  GetParam().act(*this);
  TakeLog();
  m_stateTab->NotifyPetActive();
  if (GetParam().ends)
    EXPECT_THAT(Seen(), ElementsAre("uievent 76"));
  else
    EXPECT_THAT(Seen(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitForWearResult,
    ::testing::Values(
        WaitCase{"RenameOfTheSelectedPet",
                 [](WaitForWearResult& t) { t.SendListOption(2, 2, "Al", 2); }, true},
        WaitCase{"StateAnswerForTheSelectedPet", [](WaitForWearResult& t) { t.ServerState(2, 1); },
                 true},
        WaitCase{"AttributeChangeOfTheSelectedPet",
                 [](WaitForWearResult& w) {
                   w.GiveActor(2);
                   w.Send(kPetMsgAttrChange, AttrChangeMessage(0, 2, {{102, 5}}));
                 },
                 true},
        WaitCase{"PointsOfThePlayer", [](WaitForWearResult& t) { t.UICommand(1102, 1); }, true},
        WaitCase{"AnotherSelection", [](WaitForWearResult& t) { t.m_bag->SelectPetByIndex(1); },
                 true},
        WaitCase{"StopAndStart",
                 [](WaitForWearResult& w) {
                   w.m_host.Dispatch(2, 4);
                   w.m_host.Dispatch(2, 1);
                 },
                 true},
        WaitCase{"RenameOfAnotherPet",
                 [](WaitForWearResult& t) { t.SendListOption(2, 0, "Al", 2); }, false},
        WaitCase{"TheRenameFailure", [](WaitForWearResult& t) { t.SendListOption(2, -1, "", 0); },
                 false},
        WaitCase{"AStateAnswerForAnotherPet", [](WaitForWearResult& t) { t.ServerState(0, 1); },
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// While the drag itself lasts the page keeps showing the pet without the
// dragged item, whatever result comes; the drag's end is heard.
TEST_F(ResultsTest, AResultDuringADragKeepsTheDragsSilence) {
  Wear(2, Equipment(kClaws, 1, 1, 5));
  m_host.Ui().GameUI().RaiseItemCell(kUICallbackItemDragBegin, {11, 1, 11, 1});
  TakeLog();
  SendListOption(2, 2, "Al", 2);
  m_stateTab->NotifyPetActive();
  EXPECT_THAT(Seen(), IsEmpty());
  m_host.Ui().GameUI().RaiseItemCell(kUICallbackItemDragEnd, {11, 1, 11, 1});
  EXPECT_THAT(Seen(), ElementsAre("uievent 76"));
}

// A stop ends a drag that no drag end will reach: the page is heard again
// after the next start, and the cell the drag left shows no mask.
TEST_F(ResultsTest, AStopEndsADragUnderWay) {
  Wear(2, Equipment(kClaws, 1, 1, 5));
  m_host.Ui().GameUI().RaiseItemCell(kUICallbackItemDragBegin, {11, 1, 11, 1});
  m_host.Dispatch(2, 4);
  m_host.Dispatch(2, 1);
  TakeLog();
  m_stateTab->NotifyPetActive();
  EXPECT_THAT(Seen(), ElementsAre("uievent 76"));
}

TEST_F(ResultsTest, AWearResultWithoutASelectedPetDoesNothing) {
  m_bag->SelectPet(nullptr);
  TakeLog();
  Wear(2, Equipment(kCollar, 3, 1, 20));
  EXPECT_THAT(Seen(), IsEmpty());
  EXPECT_EQ(OwnCells(2)[3], 0);
}

// ---- Attribute changes (message 23) -------------------------------------------------------

TEST_F(ResultsTest, AnAttributeChangeForAPetWithoutActorIsIgnoredEntirely) {
  const int exp = Pet(0)->GetExp();
  Send(kPetMsgAttrChange, AttrChangeMessage(0, 0, {{102, exp + 500}, {103, 40}}));
  EXPECT_THAT(Seen(), IsEmpty());
  EXPECT_EQ(Pet(0)->GetExp(), exp);
}

TEST_F(ResultsTest, AnExperienceEntryOnlySetsTheValue) {
  GiveActor(0);
  Send(kPetMsgAttrChange, AttrChangeMessage(0, 0, {{102, 777}}));
  EXPECT_THAT(Seen(), ElementsAre("actor attr 5001 102 777", "uievent 76"));
  EXPECT_EQ(Pet(0)->GetExp(), 777);
}

TEST_F(ResultsTest, MessagesThatFailTheirTestsAreIgnored) {
  GiveActor(0);
  const std::vector<std::pair<const char*, Body>> bodies = {
      {"result", AttrChangeMessage(1, 0, {{102, 5}})},
      {"no entries", AttrChangeMessage(0, 0, {})},
      {"index 5", AttrChangeMessage(0, 5, {{102, 5}})},
      {"index -1", AttrChangeMessage(0, -1, {{102, 5}})},
      {"index without pet", AttrChangeMessage(0, 3, {{102, 5}})},
  };
  for (const auto& [name, body] : bodies) {
    Send(kPetMsgAttrChange, body);
    EXPECT_THAT(Seen(), IsEmpty()) << name;
  }
  Body negative = AttrChangeMessage(0, 0, {{102, 5}});
  const std::int16_t count = -3;
  std::memcpy(negative.data() + 3, &count, sizeof count);
  Send(kPetMsgAttrChange, negative);
  EXPECT_THAT(Seen(), IsEmpty());
  EXPECT_NE(Pet(0)->GetExp(), 5);
}

// Wolfy (level 12) shows the band skill of levels below 40; the server
// raises its record to level 45 and then reports the level.
TEST_F(ResultsTest, ALevelEntryRefillsTheBandCellFiresTheLevelEventAndPlaysTheEffect) {
  GiveActor(0);
  ASSERT_THAT(Types(46, 0), ElementsAre(31000101, 34100000));
  // The message does not write the record's level, so the band stays.
  Send(kPetMsgAttrChange, AttrChangeMessage(0, 0, {{103, 45}}));
  EXPECT_THAT(Types(46, 0), ElementsAre(31000101, 34100000));
  PetRecord record = PetItemRecord(0);
  record.data.level = 45;
  SendListOption(4, 0, &record, sizeof record);
  ASSERT_THAT(Types(46, 0), ElementsAre(31000101, 34100000));  // the update leaves the cell
  TakeLog();

  Send(kPetMsgAttrChange, AttrChangeMessage(0, 0, {{103, 45}, {102, 12}}));

  EXPECT_THAT(Types(46, 0), ElementsAre(31000102, 34100000));
  const IModule* avatar = ModulePartOf(Pet(0)->GetActor()->GetAvatar());
  ASSERT_NE(avatar, nullptr);
  const std::string owner = std::to_string(const_cast<IModule*>(avatar)->GetID());
  const Log seen = Seen();
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0], "actor attr 5001 103 45");
  EXPECT_EQ(seen[1], "fire 2600 1206 44 45 0 0");
  EXPECT_THAT(seen[2], ::testing::StartsWith("effect create "));
  EXPECT_THAT(seen[2], ::testing::EndsWith(" -1 effect\\ui\\pet_level_up"));
  EXPECT_EQ(seen[3], "effect play-attached " + owner + " 3 0 0 0 effect\\ui\\pet_level_up");
  EXPECT_EQ(seen[4], "actor attr 5001 102 12");
  EXPECT_EQ(seen[5], "uievent 76");

  // The band of levels 70 and above; a band without skill empties the cell.
  record.data.level = 70;
  SendListOption(4, 0, &record, sizeof record);
  Send(kPetMsgAttrChange, AttrChangeMessage(0, 0, {{103, 70}}));
  EXPECT_THAT(Types(46, 0), ElementsAre(31000103, 34100000));
}

TEST_F(ResultsTest, TheSmallestLevelFromTheWireStillGivesLevelMinusOne) {
  GiveActor(0);
  Send(kPetMsgAttrChange, AttrChangeMessage(0, 0, {{103, INT_MIN}}));
  // p1 does not fit 32 bits, so the transcript prints it as a pointer.
  EXPECT_THAT(Seen(), ::testing::Contains("fire 2600 1206 ptr -2147483648 0 0"));
}

// ---- Attribute lists (message 36) ---------------------------------------------------------

TEST_F(ResultsTest, AListKeepsTheSummonedPetsPoolsAndCutsTheOthersToTheirMaxima) {
  m_summoned.m_pMainPet = Pet(1);
  for (const int index : {0, 1}) {
    Pet(index)->SetAttr(104, 1000000);
    Pet(index)->SetAttr(105, 3);
  }
  TakeLog();
  // Attribute 5 and 6 get a large negative flat bonus: both maxima fall.
  const std::vector<AttrMod> lower = {{5, kAttrComponentFlat, -100}, {6, kAttrComponentFlat, -1}};
  Send(kPetMsgAttrList, AttrListMessage(0, 3, {{1, lower}, {3, lower}, {0, lower}}));

  EXPECT_EQ(Pet(1)->GetAttr(104), 1000000);
  EXPECT_EQ(Pet(1)->GetAttr(105), 3);
  const int max104 = Pet(0)->GetAttr(5);
  ASSERT_LT(max104, 1000000);
  ASSERT_GT(Pet(0)->GetAttr(6), 3);
  EXPECT_EQ(Pet(0)->GetAttr(104), max104);  // cut to the new maximum
  EXPECT_EQ(Pet(0)->GetAttr(105), 3);       // never raised
  EXPECT_THAT(Seen(), ElementsAre("uievent 76"));
}

TEST_F(ResultsTest, AListThatFailsItsTestsChangesNothing) {
  const int max104 = Pet(0)->GetAttr(5);
  const std::vector<AttrMod> lower = {{5, kAttrComponentFlat, -100}};
  for (const auto& [result, count] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{0, -1}}) {
    Send(kPetMsgAttrList, AttrListMessage(static_cast<std::int16_t>(result), count, {{0, lower}}));
    EXPECT_THAT(Seen(), IsEmpty()) << result << " " << count;
    EXPECT_EQ(Pet(0)->GetAttr(5), max104);
  }
}

// ---- The selection ------------------------------------------------------------------------

TEST_F(ResultsTest, ASelectionShowsTheNewPetsSixCellsFilledOrEmpty) {
  Wear(1, Equipment(kCollar, 0, 1, 1));
  Wear(1, Equipment(kClaws, 3, 1, 1));
  Wear(1, Equipment(kCollar, 5, 1, 1));
  Wear(2, Equipment(kClaws, 1, 1, 1));  // shown now, the selected pet's
  ASSERT_EQ(ShownCells()[1], kClaws);
  TakeLog();

  m_bag->SelectPetByIndex(1);
  EXPECT_THAT(ShownCells(), ElementsAre(kCollar, 0, 0, kClaws, 0, kCollar));
  EXPECT_EQ(int{RecordOf(Item(11, 0, 5)).bagIndex}, 5);
  EXPECT_THAT(Seen(), ::testing::Contains("uievent 76"));

  m_bag->SelectPetByIndex(0);
  EXPECT_THAT(ShownCells(), ElementsAre(0, 0, 0, 0, 0, 0));
  m_bag->SelectPetByIndex(2);
  EXPECT_THAT(ShownCells(), ElementsAre(0, kClaws, 0, 0, 0, 0));
}

TEST_F(ResultsTest, NoSelectedPetLeavesTheShownCellsAndTellsTheWindows) {
  Wear(2, Equipment(kClaws, 4, 1, 1));
  TakeLog();
  m_bag->SelectPet(nullptr);
  EXPECT_EQ(ShownCells()[4], kClaws);
  EXPECT_THAT(Seen(), ElementsAre("uievent 76"));
}

// The pet system hears a selection first, so a wear result inside the
// selection already concerns the new pet.
TEST_F(ResultsTest, AfterASelectionTheBonusGoesToTheNewPet) {
  m_bag->SelectPetByIndex(1);
  const int base = Pet(1)->GetAttr(1);
  Wear(1, Equipment(kCollar, 2, 1, 20));
  EXPECT_EQ(Pet(1)->GetAttr(1), base + 20);
}

}  // namespace
}  // namespace bagtest
