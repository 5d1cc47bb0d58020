// Every received pet message through the host stand-in's dispatch: the typed
// events published, in list order, with the values read; the host events
// (5200, k) fired after them; the order of the message map; and hostile
// bodies (null, cut short, counts beyond their room). Bodies are allocated at
// their exact length, so a read past one is caught under AddressSanitizer.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "PublisherHarness.h"

namespace {

using prototest::CBody;
using prototest::CPublisherHost;
using prototest::CRecordingListener;
using prototest::Log;
using prototest::MakePet;
using prototest::RecordBodyAt;
using prototest::ReplyHead;

// The listener writes into the host's own log, where fired host events are recorded too. One log
// therefore shows the order of published and fired events, which most tests compare line by line.
// Parameter 0 puts the listener on all seven lists.
class PublisherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running without a publisher.
    ASSERT_NE(host.publisher, nullptr);
    host.events->AddListener(listener.AsEvent(), 0);
  }

  // Must be declared before the listener, whose initializer takes a reference to host.log.
  // Destruction runs the other way, so the log outlives the listener.
  CPublisherHost host;
  CRecordingListener listener{host.log, ""};
};

// ---------------------------------------------------------------------------
// The message map

TEST(PublisherMessageMap, RowsStandInDispatchOrder) {
  using P = CPetProtocolHandlerEventPublisher;
  struct Row {
    std::uint32_t category;
    std::uint32_t code;
    int (P::*handler)(CKernelEvent*);
  };
  // Codes 8 and 15 each stand twice, and the order within each pair matters. For 15 the view
  // handler must come before the option handler, because it can end the walk; for 8 the error
  // handler comes last.
  const Row expected[] = {
      {2700, 8, &P::OnPetMessage},         {2700, 23, &P::OnAttrChangeMessage},
      {2700, 24, &P::OnEnterWorldMessage}, {2700, 36, &P::OnAttrListMessage},
      {2700, 15, &P::OnViewPetMessage},    {2700, 15, &P::OnOptionMessage},
      {2700, 8, &P::OnPetErrorMessage},
  };
  const MessageMapEntry<P>* rows = P::s_messageMap.entries;
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(rows[i].category, expected[i].category) << "row " << i;
    EXPECT_EQ(rows[i].code, expected[i].code) << "row " << i;
    EXPECT_TRUE(rows[i].handler == expected[i].handler) << "row " << i;
  }
  // The row after the last one is read on purpose: its null handler marks the end of the map.
  EXPECT_TRUE(rows[std::size(expected)].handler == nullptr) << "the map has seven rows";
  // With no base map, a message that these rows do not take is not looked up anywhere else.
  EXPECT_EQ(P::s_messageMap.baseMap, nullptr);
}

// The host's dispatcher holds one registration per row, in the same order,
// and each message reaches the publisher once.
TEST_F(PublisherTest, SubscribesEveryRowWithTheHost) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> registered;
  // Other modules may be registered with the same dispatcher, so only this module's rows are kept,
  // repeats included.
  for (const auto& r : host.Dispatcher().Registrations())
    if (r.moduleId == host.module->GetID()) registered.emplace_back(r.category, r.code);
  EXPECT_EQ(registered,
            (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                {2700, 8}, {2700, 23}, {2700, 24}, {2700, 36}, {2700, 15}, {2700, 15}, {2700, 8}}));
  // Messages 8 and 15 have two registrations each, yet the answer is 1. The publisher walks its
  // own map on each delivery, so a second delivery would run both handlers twice.
  for (int message : {8, 15, 23, 24, 36})
    EXPECT_EQ(host.Receive(message, ReplyHead(0).Size(8)), 1) << "message " << message;
}

// Message 8 runs both of its handlers; the second answers 1 only for the
// attribute-point check. Message 15's first handler stops the walk when it
// takes the body.
TEST_F(PublisherTest, DispatchResultsFollowTheStopRule) {
  struct Case {
    int message;
    std::vector<std::uint8_t> body;
    int result;
  };
  // For message 15 the 0x1C body is taken by the view handler and the 0x21 body by the life
  // handler; 0x05 is taken by neither and answers 0. A zero-filled 0x21 body yields the only life
  // line of the expected log.
  const Case cases[] = {
      {8, ReplyHead(0).Size(4), 0},
      {8, ReplyHead(0, 21596), 1},
      {8, ReplyHead(0, 21549), 0},
      {15, CBody().Put<std::uint8_t>(0, 0x1C).Size(184), 1},
      {15, CBody().Put<std::uint8_t>(0, 0x21).Size(6), 1},
      {15, CBody().Put<std::uint8_t>(0, 0x05).Size(184), 0},
  };
  for (const Case& c : cases) {
    CKernelEvent event{};
    event.category = 2700;
    event.code = static_cast<std::uint32_t>(c.message);
    // The event carries a mutable address and a handler may write into the body, so each run gets
    // its own copy of the constant case.
    std::vector<std::uint8_t> body = c.body;
    // p2 carries the body's address and p3 its length in bytes.
    event.p2 = reinterpret_cast<EventParam>(body.data());
    event.p3 = static_cast<EventParam>(body.size());
    // OnEvent is called directly, without the dispatcher, because its return value is what is
    // being tested.
    EXPECT_EQ(host.publisher->OnEvent(&event), c.result) << "message " << c.message;
  }
  // 21596 went through OnPetMessage (which does nothing with it) and then the
  // error handler, once.
  EXPECT_EQ(host.log, (Log{"OnAttrPointCheckResult 21596", "OnOption15Failed 21549",
                           "OnPetLifeChanged bag=0 life=0"}));
}

// ---------------------------------------------------------------------------
// Listener lists

template <class T>
const std::vector<ListenerEntry>& ListOf(const CPublisherHost& host) {
  return host.publisher->ListenersOf<T>().Listeners();
}

// Which of the seven lists hold the listener, in field order.
std::string ListsHolding(const CPublisherHost& host, const IEvent* listener) {
  auto mark = [listener](const std::vector<ListenerEntry>& list) {
    for (const ListenerEntry& e : list)
      if (e.listener == listener) return '1';
    return '0';
  };
  // The order of the calls below gives each digit its meaning, and the expected strings depend on
  // it. The attribute list is the fifth, so "0000100" means that list alone.
  std::string lists;
  lists += mark(ListOf<IPetListPetOptionProtocolHandlerEvent>(host));
  lists += mark(ListOf<IPetListPetListOptionProtocolHandlerEvent>(host));
  lists += mark(ListOf<IPetListPetListProtocolHandlerEvent>(host));
  lists += mark(ListOf<IPetListPetWearProtocolHandlerEvent>(host));
  lists += mark(ListOf<IPetAttrProtocolHandlerEvent>(host));
  lists += mark(ListOf<IPetEnterWorldProtocolHandlerEvent>(host));
  lists += mark(ListOf<IPetMoveProtocolHandlerEvent>(host));
  return lists;
}

// Implements one interface only, to show that a list takes a listener only if it has that list's
// interface. The handlers are empty because the test looks at membership, not at calls.
class CAttrOnlyListener final : public TEventHelper<IPetAttrProtocolHandlerEvent, 1> {
 public:
  void OnAttrChanged(const PetAttrChangeMsg*) override {}
  void OnAttrList(const PetAttrListMsg*) override {}
};

TEST(PublisherListeners, ParameterSelectsTheList) {
  struct Case {
    bool allSeven;  // else a listener of the attribute interface only
    EventParam parameter;
    const char* lists;
  };
  // Parameters 1, 2 and 3 each pick one list: the list options, the wear events and the
  // attributes. The other values tried, 0, 7 and -1, offer the listener to every list. An
  // attribute-only listener therefore lands nowhere with 1 or 2, and in the same single list with
  // 0 or 3.
  const Case cases[] = {
      {true, 0, "1111111"},  {true, 7, "1111111"},  {true, -1, "1111111"}, {true, 1, "0100000"},
      {true, 2, "0001000"},  {true, 3, "0000100"},  {false, 0, "0000100"}, {false, 1, "0000000"},
      {false, 2, "0000000"}, {false, 3, "0000100"},
  };
  for (const Case& c : cases) {
    // A new host for each case starts with lists that hold nothing from the case before.
    CPublisherHost host;
    Log log;
    CRecordingListener all(log, "");
    CAttrOnlyListener attrOnly;
    // The pointer made here is the one compared with the lists' entries, so it is kept and not
    // converted again later.
    IEvent* listener = c.allSeven ? all.AsEvent() : static_cast<IEvent*>(&attrOnly);
    host.events->AddListener(listener, c.parameter);
    EXPECT_EQ(ListsHolding(host, listener), c.lists)
        << (c.allSeven ? "all seven" : "attribute only") << ", parameter " << c.parameter;
    // Each list keeps the pointer as it was passed, with the parameter.
    for (const ListenerEntry& e : ListOf<IPetAttrProtocolHandlerEvent>(host)) {
      // Checked only where the attribute list took the listener; in the other cases this loop has
      // nothing to visit.
      EXPECT_EQ(e.listener, listener);
      EXPECT_EQ(e.parameter, c.parameter);
    }
    // Removal takes no parameter and clears the listener from whichever lists hold it.
    host.events->RemoveListener(listener);
    EXPECT_EQ(ListsHolding(host, listener), "0000000");
  }
}

TEST(PublisherListeners, AddingAgainMovesToTheEndAndNullIsIgnored) {
  CPublisherHost host;
  Log log;
  CRecordingListener first(log, "first");
  CRecordingListener second(log, "second");
  // Had the null been stored, the list would hold three entries at the size check below.
  host.events->AddListener(nullptr, 0);
  host.events->AddListener(first.AsEvent(), 0);
  host.events->AddListener(second.AsEvent(), 0);
  // The list was first, second. Adding first again drops its old entry and appends a new one with
  // parameter 9, so the size stays 2 and second is now called first.
  host.events->AddListener(first.AsEvent(), 9);
  const auto& list = ListOf<IPetListPetListProtocolHandlerEvent>(host);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].listener, second.AsEvent());
  EXPECT_EQ(list[1].listener, first.AsEvent());
  EXPECT_EQ(list[1].parameter, 9);

  // Published in list order.
  host.Receive(8, ReplyHead(0, 21596));
  EXPECT_EQ(log,
            (Log{"second OnAttrPointCheckResult 21596", "first OnAttrPointCheckResult 21596"}));
}

// A listener that removes a later one during a publish keeps it from being
// called.
TEST(PublisherListeners, ListenerRemovedDuringPublishIsSkipped) {
  // Removes another listener from inside its own callback, so the list shrinks while the publisher
  // is still walking it.
  class CRemover final : public TPetProtocolHandlerEventHelper {
   public:
    CRemover(IEventPublisher* publisher, IEvent* victim, Log& log)
        : m_publisher(publisher), m_victim(victim), m_log(log) {}
    void OnAttrPointCheckResult(int) override {
      m_log.push_back("remover");
      m_publisher->RemoveListener(m_victim);
    }

   private:
    IEventPublisher* m_publisher;
    IEvent* m_victim;
    Log& m_log;
  };
  CPublisherHost host;
  Log log;
  CRecordingListener victim(log, "victim");
  CRemover remover(host.events, victim.AsEvent(), log);
  // The remover must be added before the victim, because publishing follows list order. The other
  // way round, the victim would already have been called when it is removed.
  host.events->AddListener(&remover, 0);
  host.events->AddListener(victim.AsEvent(), 0);
  host.Receive(8, ReplyHead(0, 21596));
  EXPECT_EQ(log, (Log{"remover"}));
}

// ---------------------------------------------------------------------------
// Message 8

TEST_F(PublisherTest, PetListPublishesEachEntryInOrderAndFiresNothing) {
  CBody body = ReplyHead(1);
  // In a 0x21 record the count is the first byte of the record's body, and the entries start at 9
  // and take 179 bytes each, so the second starts at 188.
  body.Put<std::uint8_t>(prototest::RecordAt(0), 0x21)
      .Put<std::int8_t>(RecordBodyAt(0), 2)
      .Put(RecordBodyAt(0) + 9, MakePet(101, 0, 5001))
      .Put(RecordBodyAt(0) + 9 + 179, MakePet(102, 3, 5002, 0))
      .Size(prototest::RecordAt(1));
  host.Receive(8, body);
  // The presence field chooses the event: 1 is published as listed, 0 as removed. No fire line
  // follows, unlike for the other record types.
  EXPECT_EQ(host.log, (Log{"OnPetListed id=101 bag=0 type=5001 presence=1",
                           "OnPetRemoved id=102 bag=3 type=5002 presence=0"}));
}

TEST_F(PublisherTest, ReplyWithNoRecordsOrFlagSetDoesNothing) {
  host.Receive(8, ReplyHead(0).Size(4));
  // The third argument sets the flag. Without it this wear record, although it has no entries,
  // would fire (5200, 24), so the empty log proves that the record was not read.
  CBody flagged = ReplyHead(1, 0, 1);
  flagged.Put<std::uint8_t>(prototest::RecordAt(0), 0x24).Size(prototest::RecordAt(1));
  host.Receive(8, flagged);  // a wear record that must not be read
  // A result code that no handler knows is dropped without a line.
  host.Receive(8, ReplyHead(0, 1234));
  EXPECT_TRUE(host.log.empty());
}

TEST_F(PublisherTest, BareResultCodes) {
  // With no records the result code alone decides. 21549 is reported as a failure of option 15,
  // 21570 as a rename with index -1 and an empty name, and 21596 as the attribute-point check.
  // None of the three fires a host event.
  host.Receive(8, ReplyHead(0, 21549));
  host.Receive(8, ReplyHead(0, 21570));
  host.Receive(8, ReplyHead(0, 21596));
  EXPECT_EQ(host.log,
            (Log{"OnOption15Failed 21549", "OnPetRenamed -1 ''", "OnAttrPointCheckResult 21596"}));
}

// Records of several types in one message are handled in order; unknown types
// are skipped.
TEST_F(PublisherTest, RecordsOfOneMessageInOrder) {
  CBody body = ReplyHead(4);
  // The wear record has no entries but still fires 24, and the unknown 0x7F adds no line and does
  // not end the walk. Each record's fire comes right after its own published event, before the
  // next record is handled.
  body.Put<std::uint8_t>(prototest::RecordAt(0), 0x24)  // wear, no entries
      .Put<std::uint8_t>(prototest::RecordAt(1), 0x7F)  // skipped
      .Put<std::uint8_t>(prototest::RecordAt(2), 0x22)
      .Put<std::uint8_t>(RecordBodyAt(2), 1)
      .Put<std::int32_t>(RecordBodyAt(2) + 1, 1)
      .Put<std::uint8_t>(prototest::RecordAt(3), 0x23)
      .Put<std::uint8_t>(RecordBodyAt(3), 12)
      .Put<std::int32_t>(RecordBodyAt(3) + 1, 2)
      .Size(prototest::RecordAt(4));
  host.Receive(8, body);
  EXPECT_EQ(host.log, (Log{"fire 5200 24 0 0 0 0", "OnOption1Ok", "fire 5200 25 0 0 0 0",
                           "OnCastPetSkill 2", "fire 5200 21 0 0 0 0"}));
}

// One sub-command of a 0x22 record with its lines for success and failure. The same host event is
// fired in either case, so there is a single field for it.
struct OptionCase {
  std::uint8_t subCommand;
  const char* okLine;      // null: nothing published
  const char* failedLine;  // with result 7
  int fired;               // 0: nothing fired
};

// The sub-command is converted to int because a one-byte integer would be streamed as a character.
void PrintTo(const OptionCase& c, std::ostream* out) {
  *out << "sub-command " << int(c.subCommand);
}

class OptionResults : public PublisherTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionResults, PublishTheOperationThenFire) {
  const OptionCase& c = GetParam();
  // Result 1 means success; the other value, 7, must be passed on in the failure line.
  for (std::int32_t result : {1, 7}) {
    // Both results run on the same host, so the first one's lines have to go.
    host.log.clear();
    CBody body = ReplyHead(1);
    // The record's body holds the sub-command at 0, the 32-bit result at 1 and a pet record at 8.
    // The record is present for both results, but only success lines show it.
    body.Put<std::uint8_t>(prototest::RecordAt(0), 0x22)
        .Put<std::uint8_t>(RecordBodyAt(0), c.subCommand)
        .Put<std::int32_t>(RecordBodyAt(0) + 1, result)
        .Put(RecordBodyAt(0) + 8, MakePet(77, 2, 9000))
        .Size(prototest::RecordAt(1));
    host.Receive(8, body);
    Log expected;
    const char* line = result == 1 ? c.okLine : c.failedLine;
    if (line != nullptr) expected.push_back(line);
    if (c.fired != 0) expected.push_back("fire 5200 " + std::to_string(c.fired) + " 0 0 0 0");
    EXPECT_EQ(host.log, expected) << "result " << result;
  }
}

const char kRec[] = " id=77 bag=2 type=9000 presence=1";
// The cases hold bare pointers into these strings, so the strings must live as long as the tests
// run. Temporaries built inside the case list would leave the pointers dangling.
const std::string k2 = std::string("OnOption2Ok") + kRec, k3 = std::string("OnOption3Ok") + kRec,
                  k13 = std::string("OnOption13Ok") + kRec,
                  k14 = std::string("OnOption14Ok") + kRec,
                  k15 = std::string("OnOption15Ok") + kRec,
                  k16 = std::string("OnOption16Ok") + kRec,
                  k17 = std::string("OnOption17Ok") + kRec,
                  k18 = std::string("OnOption18Ok") + kRec,
                  k19 = std::string("OnOption19Ok") + kRec;

// The fired code has to be listed for each case because it does not follow the sub-command: 17
// fires 12 while 18 fires 11, and 1 fires 25. The silent cases 0, 4, 12 and 20 sit just outside
// the handled ranges 1 to 3 and 13 to 19.
INSTANTIATE_TEST_SUITE_P(
    EverySubCommand, OptionResults,
    ::testing::Values(OptionCase{1, "OnOption1Ok", "OnOption1Failed 7", 25},
                      OptionCase{2, k2.c_str(), "OnOption2Failed 7", 5},
                      OptionCase{3, k3.c_str(), "OnOption3Failed 7", 6},
                      OptionCase{13, k13.c_str(), "OnOption13Failed 7", 7},
                      OptionCase{14, k14.c_str(), "OnOption14Failed 7", 8},
                      OptionCase{15, k15.c_str(), "OnOption15Failed 7", 9},
                      OptionCase{16, k16.c_str(), "OnOption16Failed 7", 10},
                      OptionCase{17, k17.c_str(), "OnOption17Failed 7", 12},
                      OptionCase{18, k18.c_str(), "OnOption18Failed 7", 11},
                      OptionCase{19, k19.c_str(), "OnOption19Failed 7", 27},
                      OptionCase{4, nullptr, nullptr, 0}, OptionCase{7, nullptr, nullptr, 0},
                      OptionCase{12, nullptr, nullptr, 0}, OptionCase{20, nullptr, nullptr, 0},
                      OptionCase{0, nullptr, nullptr, 0}),
    [](const auto& info) { return "SubCommand" + std::to_string(info.param.subCommand); });

// One list-option record: sub-command, bag index 3, and data from 5.
CBody ListOption(std::uint8_t subCommand, const std::vector<std::uint8_t>& data) {
  CBody body = ReplyHead(1);
  body.Put<std::uint8_t>(prototest::RecordAt(0), 0x23)
      .Put<std::uint8_t>(RecordBodyAt(0), subCommand)
      .Put<std::int32_t>(RecordBodyAt(0) + 1, 3);
  // The data follows the sub-command byte and the four bytes of the bag index, hence offset 5.
  for (std::size_t i = 0; i < data.size(); ++i)
    body.Put<std::uint8_t>(RecordBodyAt(0) + 5 + i, data[i]);
  // The body is extended to a whole record, so these cases depend on the content and not on a
  // short length.
  return body.Size(prototest::RecordAt(1));
}

std::vector<std::uint8_t> RecordBytes(const PetRecord& record) {
  // Copies the record as it lies in memory, so a case can use all of it or, for sub-command 9,
  // only the part from 0x10.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  return std::vector<std::uint8_t>(bytes, bytes + sizeof record);
}

TEST_F(PublisherTest, ListOptionsPublishTheirDataThenFire) {
  // The fields get distinct values, so a block or grid read at a wrong offset would show a wrong
  // number or name in the log.
  PetRecord pet = MakePet(55, 1, 4242);
  SetPetName(pet.data, "Tiger");
  pet.data.level = 17;
  pet.data.skillGrid.count = 4;
  pet.data.skillGrid.cells[0].skillId = 30000101;
  const std::vector<std::uint8_t> petBytes = RecordBytes(pet);
  // A PetDataBlock is a record's bytes from 0x10.
  const std::vector<std::uint8_t> blockBytes(petBytes.begin() + 0x10, petBytes.end());

  struct Case {
    std::uint8_t subCommand;
    std::vector<std::uint8_t> data;
    Log expected;
  };
  // The name ends at its NUL, so the 'z' behind it is not published. Sub-command 7 reads a
  // little-endian 16-bit value: 0x34, 0x12 is 0x1234, or 4660. Sub-commands 6, 7 and 11 publish
  // without firing, and 1, 3, 8 and 13 do neither even with a full record as data.
  const Case cases[] = {
      {2, {'R', 'e', 'x', 0, 'z'}, {"OnPetRenamed 3 'Rex'", "fire 5200 13 0 0 0 0"}},
      {4,
       petBytes,
       {"OnPetRecordUpdated 3 id=55 bag=1 type=4242 presence=1", "fire 5200 14 0 0 0 0"}},
      {5,
       petBytes,
       {"OnPetInfoChanged 3 id=55 bag=1 type=4242 presence=1", "fire 5200 15 0 0 0 0"}},
      {6, {2}, {"OnPetStateChanged 3 2"}},
      {7, {0x34, 0x12}, {"OnListOption7 4660"}},
      {9, blockBytes, {"OnPetDataUpdated 3 level=17 name='Tiger'", "fire 5200 18 0 0 0 0"}},
      // The grid of the record at 5, that is at 0x8B.
      {10, petBytes, {"OnPetSkillsChanged 3 count=4 skill0=30000101", "fire 5200 19 0 0 0 0"}},
      {11, {9}, {"OnListOption11 3 9"}},
      {12, {}, {"OnCastPetSkill 3", "fire 5200 21 0 0 0 0"}},
      {3, petBytes, {}},
      {8, petBytes, {}},
      {13, petBytes, {}},
      {1, petBytes, {}},
  };
  for (const Case& c : cases) {
    host.log.clear();
    host.Receive(8, ListOption(c.subCommand, c.data));
    EXPECT_EQ(host.log, c.expected) << "sub-command " << int(c.subCommand);
  }
}

// The new name is cut to its 32-byte field and always ends with a NUL.
TEST_F(PublisherTest, RenameTextIsBoundedByItsField) {
  // Of the 200 characters 31 are kept, which leaves the last byte of the 32 for the NUL.
  std::vector<std::uint8_t> name(200, 'n');  // no NUL anywhere
  host.Receive(8, ListOption(2, name));
  EXPECT_EQ(host.log,
            (Log{"OnPetRenamed 3 '" + std::string(31, 'n') + "'", "fire 5200 13 0 0 0 0"}));
}

TEST_F(PublisherTest, WearPublishesEachEntryThenFires) {
  CBody body = ReplyHead(1);
  // Wear entries start at 1, not at 9 as in the pet list, and take 180 bytes: a 179-byte record
  // and then one index byte. The second entry's index is therefore at 1 + 180 + 179 = 360.
  body.Put<std::uint8_t>(prototest::RecordAt(0), 0x24)
      .Put<std::int8_t>(RecordBodyAt(0), 2)
      .Put(RecordBodyAt(0) + 1, MakePet(9001, 3, 700))
      .Put<std::int8_t>(RecordBodyAt(0) + 1 + 179, 4)
      .Put(RecordBodyAt(0) + 1 + 180, MakePet(9002, 5, 701, 0))
      .Put<std::int8_t>(RecordBodyAt(0) + 1 + 180 + 179, 1)
      .Size(prototest::RecordAt(1));
  host.Receive(8, body);
  // The first number is the byte behind the record, not the bag index inside it: 4 beside bag=3.
  // An entry with presence 0 is still published as worn, and one fire follows all entries.
  EXPECT_EQ(host.log,
            (Log{"OnPetWear 4 id=9001 bag=3 type=700 presence=1",
                 "OnPetWear 1 id=9002 bag=5 type=701 presence=0", "fire 5200 24 0 0 0 0"}));
}

// ---------------------------------------------------------------------------
// Message 15

TEST_F(PublisherTest, ViewedPetTakesIndexZeroInTheBody) {
  PetRecord pet = MakePet(31337, 4, 8000);
  // The body is 5 leading bytes and a 179-byte record, 184 in all. It is kept in a vector because
  // the handler changes it in place and the test looks at it afterwards.
  std::vector<std::uint8_t> body = CBody().Put<std::uint8_t>(0, 0x1C).Put(5, pet).Size(184);
  host.Receive(15, body);
  // The record's bag index is 8 bytes into the record, so at 5 + 8 = 13 in the body; it was 4
  // before the call.
  EXPECT_EQ(body[13], 0) << "the bag index of the record at 5";
  EXPECT_TRUE(host.log.empty()) << "the life handler must not run after the view handler";
}

TEST_F(PublisherTest, LifeUpdate) {
  host.Receive(
      15, CBody().Put<std::uint8_t>(0, 0x21).Put<std::int8_t>(1, 2).Put<std::int32_t>(2, 86400));
  // A full-size body with an unknown first byte adds no line, so the type is what decides and not
  // the length.
  host.Receive(15, CBody().Put<std::uint8_t>(0, 0x44).Size(184));
  EXPECT_EQ(host.log, (Log{"OnPetLifeChanged bag=2 life=86400"}));
}

// ---------------------------------------------------------------------------
// Messages 23, 24 and 36

TEST_F(PublisherTest, AttrChangePublishesACopyThenFires) {
  CBody body;
  // The bag index is at 2, the count at 3 and the entries from 5. An entry is a 16-bit id and a
  // 32-bit value, 6 bytes together, so the second begins at 11.
  body.Put<std::int16_t>(0, 0).Put<std::int8_t>(2, 1).Put<std::int16_t>(3, 2);
  body.Put<std::int16_t>(5, 103).Put<std::int32_t>(7, 18);
  body.Put<std::int16_t>(11, 102).Put<std::int32_t>(13, 12345);
  host.Receive(23, body);
  EXPECT_EQ(host.log, (Log{"OnAttrChanged", "fire 5200 2 0 0 0 0"}));
  ASSERT_EQ(listener.attrChanges.size(), 1u);
  const PetAttrChangeMsg& m = listener.attrChanges[0];
  // The unary plus yields a temporary, so the macro binds its references to that and not to the
  // field inside the message, and a one-byte field is printed as a number.
  EXPECT_EQ(+m.bagIndex, 1);
  EXPECT_EQ(+m.count, 2);
  EXPECT_EQ(+m.entries[0].attrId, 103);
  EXPECT_EQ(+m.entries[0].value, 18);
  EXPECT_EQ(+m.entries[1].attrId, 102);
  EXPECT_EQ(+m.entries[1].value, 12345);
}

TEST_F(PublisherTest, EnterWorldPublishesACopy) {
  CBody body;
  // The count is at 8 and the entries start at 10. The array always takes room for 128 entries of
  // 6 bytes, so the coordinates stand at 10 + 768 = 778 and at 782, even with one entry in use.
  body.Put<std::uint32_t>(0, 0xABCDEF01u).Put<std::int8_t>(4, 2).Put<std::int16_t>(8, 1);
  body.Put<std::int16_t>(10, 5).Put<std::int32_t>(12, 900);
  body.Put<std::int32_t>(778, -40).Put<std::int32_t>(782, 77);
  host.Receive(24, body);
  // Unlike the attribute change, this message fires no host event.
  EXPECT_EQ(host.log, (Log{"OnEnterWorld"}));
  ASSERT_EQ(listener.enterWorlds.size(), 1u);
  const PetEnterWorldMsg& m = listener.enterWorlds[0];
  EXPECT_EQ(+m.actorId, 0xABCDEF01u);
  EXPECT_EQ(+m.bagIndex, 2);
  EXPECT_EQ(+m.count, 1);
  EXPECT_EQ(+m.entries[0].attrId, 5);
  EXPECT_EQ(+m.entries[0].value, 900);
  EXPECT_EQ(+m.x, -40);
  EXPECT_EQ(+m.y, 77);
}

TEST_F(PublisherTest, AttrListPublishesACopyAndFiresNothing) {
  CBody body;
  body.Put<std::int16_t>(0, 0).Put<std::int8_t>(2, 2);
  // Blocks start at 3 and are 1797 bytes long: 5 bytes up to the first mod, then room for 256 mods
  // of 7 bytes. The bag index is at 0 of a block and the mod count at 3.
  const std::size_t block1 = 3 + 1797;
  body.Put<std::int8_t>(3, 4).Put<std::int16_t>(3 + 1 + 2, 1);
  body.Put(3 + 1 + 4, AttrMod{10, 1, 250});
  body.Put<std::int8_t>(block1, 0).Put<std::int16_t>(block1 + 3, 2);
  body.Put(block1 + 5, AttrMod{1, 0, 8}).Put(block1 + 5 + 7, AttrMod{2, 3, -6});
  body.Size(3 + 2 * 1797);
  host.Receive(36, body);
  EXPECT_EQ(host.log, (Log{"OnAttrList"}));
  ASSERT_EQ(listener.attrLists.size(), 1u);
  const PetAttrListMsg& m = *listener.attrLists[0];
  EXPECT_EQ(+m.count, 2);
  EXPECT_EQ(+m.blocks[0].bagIndex, 4);
  EXPECT_EQ(+m.blocks[0].list.count, 1);
  EXPECT_EQ(+m.blocks[0].list.entries[0].id, 10);
  EXPECT_EQ(+m.blocks[0].list.entries[0].value, 250);
  // The second block is read at its full distance from the first, although the first uses only one
  // of its mods.
  EXPECT_EQ(+m.blocks[1].list.count, 2);
  EXPECT_EQ(+m.blocks[1].list.entries[1].component, 3);
  EXPECT_EQ(+m.blocks[1].list.entries[1].value, -6);
}

// ---------------------------------------------------------------------------
// Hostile bodies

TEST_F(PublisherTest, NullBodies) {
  for (int message : {8, 15, 23, 24, 36}) host.Receive(message, nullptr, 0);
  // Messages 8, 15 and 36 do nothing; 23 publishes null and still fires; 24
  // publishes null.
  EXPECT_EQ(host.log, (Log{"OnAttrChanged null", "fire 5200 2 0 0 0 0", "OnEnterWorld null"}));
}

// A body shorter than its head reads as zero past its end: result 0, no
// records, no blocks.
TEST_F(PublisherTest, BodiesShorterThanTheirHead) {
  // The byte means something else to each message. Message 15 takes it as the life type and
  // publishes zeros for the missing fields, message 36 publishes a list with count 0, and message
  // 8 finds neither a result nor records and adds no line.
  const std::uint8_t oneByte[] = {0x21};
  for (int message : {8, 15, 36}) host.Receive(message, oneByte, 1);
  EXPECT_EQ(host.log, (Log{"OnPetLifeChanged bag=0 life=0", "OnAttrList"}));
  ASSERT_EQ(listener.attrLists.size(), 1u);
  EXPECT_EQ(+listener.attrLists[0]->count, 0);
}

// A negative length names no bytes at all.
TEST_F(PublisherTest, NegativeLengthReadsNothing) {
  // Had this result code been read, it would publish a check result, so an empty log shows that
  // the head was not touched.
  const std::vector<std::uint8_t> body = ReplyHead(0, 21596);
  host.Receive(8, body.data(), -5);
  EXPECT_TRUE(host.log.empty());
}

// Counts beyond what the body holds are cut to the entries inside it.
TEST_F(PublisherTest, PetListCountCutToTheEntriesInTheBody) {
  CBody body = ReplyHead(1);
  // The count of 59 is below the 60 entries that a record has room for, so only the body's length
  // can cut it here.
  body.Put<std::uint8_t>(prototest::RecordAt(0), 0x21)
      .Put<std::int8_t>(RecordBodyAt(0), 59)
      .Put(RecordBodyAt(0) + 9, MakePet(1, 0, 10))
      .Put(RecordBodyAt(0) + 9 + 179, MakePet(2, 1, 11))
      .Size(RecordBodyAt(0) + 9 + 2 * 179 + 100);  // two whole entries and part of a third
  host.Receive(8, body);
  EXPECT_EQ(host.log, (Log{"OnPetListed id=1 bag=0 type=10 presence=1",
                           "OnPetListed id=2 bag=1 type=11 presence=1"}));
}

TEST_F(PublisherTest, WearCountCutToTheEntriesInTheBody) {
  CBody body = ReplyHead(1);
  // The third entry has its whole 179-byte record but needs 180 bytes with the index, so it is
  // dropped and not published with a made-up index. The count of 40 is again below the record's
  // own limit.
  body.Put<std::uint8_t>(prototest::RecordAt(0), 0x24)
      .Put<std::int8_t>(RecordBodyAt(0), 40)
      .Put(RecordBodyAt(0) + 1, MakePet(9001, 3, 700))
      .Put<std::int8_t>(RecordBodyAt(0) + 1 + 179, 4)
      .Put(RecordBodyAt(0) + 1 + 180, MakePet(9002, 5, 701))
      .Put<std::int8_t>(RecordBodyAt(0) + 1 + 180 + 179, 1)
      .Put(RecordBodyAt(0) + 1 + 2 * 180, MakePet(9003, 0, 702))
      .Size(RecordBodyAt(0) + 1 + 2 * 180 + 179);  // a third entry without its bag index
  host.Receive(8, body);
  EXPECT_EQ(host.log,
            (Log{"OnPetWear 4 id=9001 bag=3 type=700 presence=1",
                 "OnPetWear 1 id=9002 bag=5 type=701 presence=1", "fire 5200 24 0 0 0 0"}));
}

// A full record holds 60 pet-list entries and 59 wear entries, whatever the
// count says.
TEST_F(PublisherTest, CountsCutToTheRoomOfARecord) {
  CBody list = ReplyHead(2);
  // 127 is the largest count that the signed byte can hold. The entries are all zero, so their
  // presence is 0 and the pet list reports each one as removed.
  list.Put<std::uint8_t>(prototest::RecordAt(0), 0x21).Put<std::int8_t>(RecordBodyAt(0), 127);
  list.Put<std::uint8_t>(prototest::RecordAt(1), 0x24).Put<std::int8_t>(RecordBodyAt(1), 127);
  list.Size(prototest::RecordAt(2));
  host.Receive(8, list);
  int removed = 0, worn = 0;
  for (const std::string& line : host.log) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // whose result is added as 0 or 1.
    removed += line.rfind("OnPetRemoved", 0) == 0;
    worn += line.rfind("OnPetWear", 0) == 0;
  }
  // 60 list entries end at 9 + 60 * 179 = 10749 in the record's body. 59 wear entries end at 1 +
  // 59 * 180 = 10621, and a sixtieth would need 10801.
  EXPECT_EQ(removed, 60);
  EXPECT_EQ(worn, 59);
  EXPECT_EQ(host.log.back(), "fire 5200 24 0 0 0 0");
}

// The record count is cut to the records that begin inside the body; a record
// cut short reads as zero past the body's end.
TEST_F(PublisherTest, RecordCountCutToTheBody) {
  CBody body = ReplyHead(100);
  // The head claims 100 records, but only two begin inside this body. It is not padded with a
  // final Size, so it ends right after the second record's sub-command.
  body.Put<std::uint8_t>(prototest::RecordAt(0), 0x23)
      .Put<std::uint8_t>(RecordBodyAt(0), 6)
      .Put<std::int32_t>(RecordBodyAt(0) + 1, 4)
      .Put<std::uint8_t>(RecordBodyAt(0) + 5, 1)
      .Put<std::uint8_t>(prototest::RecordAt(1), 0x23)
      .Put<std::uint8_t>(RecordBodyAt(1), 12);  // its bag index lies past the body
  host.Receive(8, body);
  // The second record's missing bag index is read as 0, and the event is still published and
  // fired.
  EXPECT_EQ(host.log, (Log{"OnPetStateChanged 4 1", "OnCastPetSkill 0", "fire 5200 21 0 0 0 0"}));
}

TEST_F(PublisherTest, AttrChangeCountCutToTheBodyAndTheRoom) {
  CBody shortBody;
  shortBody.Put<std::int16_t>(3, 1000).Put<std::int16_t>(5, 7).Put<std::int32_t>(7, 1).Size(16);
  host.Receive(23, shortBody);  // one whole entry and five bytes of the next
  CBody longBody;
  // This body has room for 300 whole entries, so its length does not limit the count; the 128
  // entries of the message do.
  longBody.Put<std::int16_t>(3, 1000).Size(5 + 6 * 300);
  host.Receive(23, longBody);
  ASSERT_EQ(listener.attrChanges.size(), 2u);
  // The published count is itself the reduced one, so a listener that loops up to it stays within
  // the entries that were read.
  EXPECT_EQ(+listener.attrChanges[0].count, 1);
  EXPECT_EQ(+listener.attrChanges[1].count, 128);
}

TEST_F(PublisherTest, EnterWorldCountCutTo128AndToTheBody) {
  host.Receive(24, CBody().Put<std::int16_t>(8, 500).Size(786));
  // 30 bytes hold the 10-byte head, three entries and 2 spare bytes, so 500 becomes 3. The call
  // before it has the full 786 bytes, and there the array's 128 is the limit.
  host.Receive(24, CBody().Put<std::int16_t>(8, 500).Size(10 + 6 * 3 + 2));
  host.Receive(24, CBody().Put<std::int16_t>(8, -3).Size(786));
  ASSERT_EQ(listener.enterWorlds.size(), 3u);
  EXPECT_EQ(+listener.enterWorlds[0].count, 128);
  EXPECT_EQ(+listener.enterWorlds[1].count, 3);
  EXPECT_EQ(+listener.enterWorlds[2].count, -3) << "a negative count names no entries";
}

TEST_F(PublisherTest, AttrListCountsCutToFiveBlocksAnd256Mods) {
  CBody full;
  full.Put<std::int8_t>(2, 100);
  // All five blocks get an excessive mod count at offset 3, so the limit of 256 is seen to apply
  // to each block separately.
  for (std::size_t i = 0; i < 5; ++i) full.Put<std::int16_t>(3 + 1797 * i + 3, 30000);
  full.Size(3 + 1797 * 5);
  host.Receive(36, full);
  // Two blocks begin in the body; the second holds three whole mods.
  CBody cut;
  cut.Put<std::int8_t>(2, 5).Put<std::int16_t>(3 + 3, 300).Put<std::int16_t>(3 + 1797 + 3, 300);
  // The body ends 30 bytes into the second block: 5 before the mods, three mods of 7 bytes and 4
  // spare bytes. The first block is complete, so its 300 is cut by the room to 256, while the
  // second's is cut by the body to 3.
  cut.Size(3 + 1797 + 5 + 7 * 3 + 4);
  host.Receive(36, cut);
  ASSERT_EQ(listener.attrLists.size(), 2u);
  const PetAttrListMsg& a = *listener.attrLists[0];
  EXPECT_EQ(+a.count, 5);
  for (const PetAttrListBlock& block : a.blocks) EXPECT_EQ(+block.list.count, 256);
  const PetAttrListMsg& b = *listener.attrLists[1];
  EXPECT_EQ(+b.count, 2);
  EXPECT_EQ(+b.blocks[0].list.count, 256);
  EXPECT_EQ(+b.blocks[1].list.count, 3);
  // A block that lies beyond the published count is left at zero in the copy.
  EXPECT_EQ(+b.blocks[2].list.count, 0);
}

// Without a length the message's full layout is the bound.
TEST_F(PublisherTest, NoLengthTrustsTheLayout) {
  std::vector<std::uint8_t> body =
      CBody().Put<std::int16_t>(8, 500).Put<std::int32_t>(782, 5).Size(786);
  // A length of 0 with a body present means that the length is unknown, unlike a negative one. The
  // sender must then supply the full layout, here 786 bytes, and y at 782 is read although no
  // length covers it.
  host.Receive(24, body.data(), 0);
  ASSERT_EQ(listener.enterWorlds.size(), 1u);
  EXPECT_EQ(+listener.enterWorlds[0].count, 128);
  EXPECT_EQ(+listener.enterWorlds[0].y, 5);

  CBody reply = ReplyHead(1);
  // Sized to one complete record, because without a length nothing else marks where the body ends.
  reply.Put<std::uint8_t>(prototest::RecordAt(0), 0x24).Size(prototest::RecordAt(1));
  // Drops the line of the message before, so the comparison sees this reply alone.
  host.log.clear();
  host.Receive(8, reply.Bytes().data(), 0);
  EXPECT_EQ(host.log, (Log{"fire 5200 24 0 0 0 0"}));
}

}  // namespace
