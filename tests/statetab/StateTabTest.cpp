// The state tab: summon and recall, the pet state changes with their
// IPetStateChangedEvent and UI events, its start and stop as the host sees
// them, and the pet system's answers through it (the temporary recall, the
// snapshot's states, the summoned index).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "IPetProtocolHandler.h"
#include "PetUIHost.h"

namespace bagtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks the state tab from outside, by comparing the requests the host records, the log lines it
// writes and the pets' stored states with exact expectations. The fixture lists three pets first;
// a test then either calls the tab, raises a window command or plays the server with ServerState,
// and reads the outcome through Seen and the recorder. Both readers consume what they return, so a
// test drains leftovers from its preparation before the step it measures. The summoned pet is
// whatever m_actived.m_pMainPet points to, which tests set by hand, separately from the state
// stored on the pet.
class StateTabTest : public PetWindowsTest {
 protected:
  void SetUp() override {
    PetWindowsTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the listing would run on a host that failed to come up.
    if (HasFatalFailure()) return;
    ListThreePets();
  }

  // Sets a pet item's state as the server had reported it, silently.
  void SetStatus(int index, int state) {
    // The state is written straight to the pet's status object, past the state tab, so a test can
    // start from state 2 without the events a server answer would bring. A failed assertion here
    // leaves only this helper; the calling test runs on.
    IPetStatus* status = Pet(index)->GetStateObject();
    ASSERT_NE(status, nullptr);
    status->SetPetState(state);
  }
  // The body of the request that the protocol handler sends for the call.
  std::string RequestBody(const std::function<int(IPetListProtocolHandler*)>& send) {
    auto* requests =
        RequestInterface<IPetListProtocolHandler>(Find("Menagerie2.PetProtocolHandler"));
    // Drops requests recorded earlier, so that a count of one below can only mean this call's own
    // request.
    m_host.Recorder().TakeSent();
    send(requests);
    const std::vector<host::SentRequest> sent = m_host.Recorder().TakeSent();
    // Gives an empty string when the call sent nothing or more than one request. The expected body
    // thus comes from the protocol handler itself and no byte layout is repeated in the tests.
    return sent.size() == 1 ? sent[0].body : std::string();
  }
  // The log lines of the send, fire and uievent kinds, and the spy's.
  Log Seen() {
    Log seen;
    for (const std::string& line : TakeLog()) {
      // A line counts only if it starts with a kind, the trailing space included. No kind is a
      // prefix of another, so a line is added at most once, and the log's order is kept for tests
      // that compare whole sequences.
      for (const char* kind : {"send ", "refuse ", "fire ", "uievent ", "summoned ", "state0 ",
                               "state1 ", "hide ", "stop "})
        if (line.rfind(kind, 0) == 0) seen.push_back(line);
    }
    return seen;
  }
};

// ---- Summon and recall ------------------------------------------------------------

enum class SummonSetUp { kNoPet, kAlreadySummoned, kHeroInState35, kRefusedBySender, kPlain };

struct SummonCase {
  const char* name;
  SummonSetUp setUp;
  // Whether the 2900 event is expected, which is not the same as a request going out:
  // RefusedBySender expects the event although the sender takes nothing.
  bool sent;
  // Whether a request is recorded and SummonPet returns 1; otherwise the result is 0 and the
  // recorder stays empty.
  bool accepted;
};

// GoogleTest finds this overload through the struct's namespace and prints the case name in
// failures; without it the parameter would be shown as raw bytes.
void PrintTo(const SummonCase& c, std::ostream* out) { *out << c.name; }

class Summon : public StateTabTest, public ::testing::WithParamInterface<SummonCase> {
 protected:
  // Puts the case's condition in place and then drops the log lines this caused. The test runs it
  // before SummonPet and again before the window command, so both start from the same condition.
  void Prepare() {
    switch (GetParam().setUp) {
      case SummonSetUp::kNoPet:
        m_bag->SelectPet(nullptr);
        break;
      case SummonSetUp::kAlreadySummoned:
        // Pet 2 is the selected one after the listing, so state 2 on it makes the summon a repeat,
        // which must be turned down before anything is sent.
        SetStatus(2, 2);
        break;
      case SummonSetUp::kHeroInState35:
        ASSERT_EQ(Run("host.state(1001, 35)"), 0);
        break;
      case SummonSetUp::kRefusedBySender:
        ASSERT_EQ(Run("host.refuse(true)"), 0);
        break;
      case SummonSetUp::kPlain:
        break;
    }
    TakeLog();
  }
};

const SummonCase kSummonCases[] = {
    {"NoPet", SummonSetUp::kNoPet, false, false},
    {"AlreadySummoned", SummonSetUp::kAlreadySummoned, false, false},
    {"HeroInState35", SummonSetUp::kHeroInState35, false, false},
    {"RefusedBySender", SummonSetUp::kRefusedBySender, true, false},
    {"Accepted", SummonSetUp::kPlain, true, true},
};

TEST_P(Summon, SendsForTheSelectedPetAndSaysSo) {
  // The expected body has to be taken before Prepare: once the host refuses requests, nothing
  // would be recorded and the body would come back empty.
  const std::string body =
      RequestBody([](IPetListProtocolHandler* r) { return r->RequestSummon(2); });
  ASSERT_FALSE(body.empty());
  Prepare();

  const int result = m_stateTab->SummonPet();

  EXPECT_EQ(result, GetParam().accepted ? 1 : 0);
  const std::vector<host::SentRequest> sent = m_host.Recorder().TakeSent();
  if (GetParam().accepted) {
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message, 8);
    EXPECT_EQ(sent[0].body, body);
  } else {
    EXPECT_THAT(sent, IsEmpty());
  }
  const Log seen = Seen();
  // Counted rather than searched for, so a second firing fails as well. The refused case separates
  // the two flags: one event here, yet result 0 and no request above.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "fire 2900 9 4 0 0 0"), GetParam().sent ? 1 : 0);

  // The window's command does the same, its result dropped.
  Prepare();
  UICommand(1108);
  EXPECT_EQ(m_host.Recorder().TakeSent().size(), GetParam().accepted ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Summon, ::testing::ValuesIn(kSummonCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The two ways to recall look at different pets, and both need state 2. With
// SummonedIsNotSelected, pet 0 is in state 2 and pet 2 in state 1, so RecallPet sends and command
// 1109 does not; SummonedNotInState2 swaps the states and the outcome.
struct RecallCase {
  const char* name;
  int summonedIndex;  // -1: no summoned pet
  int summonedState;
  int selectedState;  // the selected pet is index 2
  bool recallSent;    // RecallPet, for the summoned pet
  bool commandSent;   // command 1109, for the selected pet
};

void PrintTo(const RecallCase& c, std::ostream* out) { *out << c.name; }

class Recall : public StateTabTest, public ::testing::WithParamInterface<RecallCase> {};

TEST_P(Recall, RecallPetTakesTheSummonedPetAndTheCommandTheSelectedOne) {
  const RecallCase& c = GetParam();
  if (c.summonedIndex >= 0) {
    m_actived.m_pMainPet = Pet(c.summonedIndex);
    SetStatus(c.summonedIndex, c.summonedState);
  }
  // Written after the summoned pet's state, so when both are pet 2 this value is the one that
  // stays; the case SummonedIsSelected gives 2 for both.
  SetStatus(2, c.selectedState);
  // For NoSummonedPet this asks for index -1. The result is not used then, because the body is
  // compared only when recallSent is true.
  const std::string summonedBody =
      RequestBody([&](IPetListProtocolHandler* r) { return r->RequestRecall(c.summonedIndex); });
  const std::string selectedBody =
      RequestBody([](IPetListProtocolHandler* r) { return r->RequestRecall(2); });
  TakeLog();

  EXPECT_EQ(m_stateTab->RecallPet(), c.recallSent ? 1 : 0);
  std::vector<host::SentRequest> sent = m_host.Recorder().TakeSent();
  // Fatal on purpose, since sent[0] is read next and would be out of bounds in an empty vector.
  ASSERT_EQ(sent.size(), c.recallSent ? 1u : 0u);
  if (c.recallSent) {
    EXPECT_EQ(sent[0].body, summonedBody);
  }

  UICommand(1109);
  // The first batch was already taken, so this one holds only what the command sent.
  sent = m_host.Recorder().TakeSent();
  ASSERT_EQ(sent.size(), c.commandSent ? 1u : 0u);
  if (c.commandSent) {
    EXPECT_EQ(sent[0].body, selectedBody);
  }
  // No (2900, 9) after a recall.
  EXPECT_THAT(Seen(), ::testing::Not(::testing::Contains("fire 2900 9 4 0 0 0")));
}

INSTANTIATE_TEST_SUITE_P(Cases, Recall,
                         ::testing::Values(RecallCase{"NoSummonedPet", -1, 0, 1, false, false},
                                           RecallCase{"SummonedIsSelected", 2, 2, 2, true, true},
                                           RecallCase{"SummonedIsNotSelected", 0, 2, 1, true,
                                                      false},
                                           RecallCase{"SummonedNotInState2", 0, 1, 2, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- State changes ------------------------------------------------------------------

struct StateCase {
  const char* name;
  int index;  // 4 holds no pet
  int state;
  // With index 4 there is no pet to point at, so true means that the summoned pet is null, while
  // false still leaves pet 0 summoned.
  bool summoned;        // the pet of the index is the summoned pet
  bool recallInState1;  // a listener ends the summoning inside OnPetState1
  std::vector<std::string> seen;
};

void PrintTo(const StateCase& c, std::ostream* out) { *out << c.name; }

class StateChange : public StateTabTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StateChange, HidesStopsPublishesAndTellsTheWindowsInOrder) {
  const StateCase& c = GetParam();
  IPet* other = Pet(0);
  // In the cases that are not summoned, pet 0 stands in as the summoned pet, so the answer
  // concerns a different one. This is why State0NoPet expects no dlgPetNoSummoned line but
  // State0NoPetSummoned, whose pointer is null, does.
  m_actived.m_pMainPet = c.summoned ? Pet(c.index) : other;
  // Clears the summoned pet while the state 1 event is still being delivered. The dlgPetNoSummoned
  // line expected after "state1 1" shows that the tab looks at the summoned pet again after its
  // listeners have run.
  if (c.recallInState1) m_stateSpy.m_onState1 = [this] { m_actived.m_pMainPet = nullptr; };

  ServerState(c.index, static_cast<std::uint8_t>(c.state));

  EXPECT_EQ(Seen(), c.seen);
  // Index 4 has no status object to read, and for state 7 the stored value is left unchecked;
  // those cases only pin down the single "uievent 76".
  if (Pet(c.index) != nullptr && c.state <= 2) {
    EXPECT_EQ(Pet(c.index)->GetStateObject()->GetPetState(), c.state);
  }
}

// The summoned pet 1 becomes the selected one (pet 2 was): the selection's
// own refresh comes before the state answer's last one.
const std::vector<std::string> kSummoned1 = {"uievent 85 dlgPetSummoned",
                                             "summoned 1",
                                             "uievent 76",
                                             "uievent 174 1",
                                             "uievent 76",
                                             "uievent 76"};
// A summon for an index without a pet leaves the pet system as it was: no
// AI bar, no selection.
const std::vector<std::string> kSummonedNone = {"uievent 85 dlgPetSummoned", "summoned none",
                                                "uievent 76"};

// The sequences are compared whole and in order. For the summoned pet, states 0 and 1 must hide
// the actor and stop the action before listeners hear of the change, and the window refresh
// "uievent 76" comes last.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateChange,
    ::testing::Values(StateCase{"State0", 1, 0, false, false, {"state0 1", "uievent 76"}},
                      StateCase{"State0Summoned",
                                1,
                                0,
                                true,
                                false,
                                {"hide actor", "stop action", "state0 1", "uievent 76"}},
                      StateCase{"State0NoPet", 4, 0, false, false, {"state0 none", "uievent 76"}},
                      StateCase{"State0NoPetSummoned",
                                4,
                                0,
                                true,
                                false,
                                {"state0 none", "uievent 85 dlgPetNoSummoned", "uievent 76"}},
                      StateCase{"State1", 1, 1, false, false, {"state1 1", "uievent 76"}},
                      StateCase{"State1Summoned",
                                1,
                                1,
                                true,
                                false,
                                {"hide actor", "stop action", "state1 1", "uievent 76"}},
                      StateCase{"State1NoPet", 4, 1, false, false, {"state1 none", "uievent 76"}},
                      StateCase{"State1SummonedRecalledByAListener",
                                1,
                                1,
                                true,
                                true,
                                {"hide actor", "stop action", "state1 1",
                                 "uievent 85 dlgPetNoSummoned", "uievent 76"}},
                      StateCase{"State2", 1, 2, false, false, kSummoned1},
                      StateCase{"State2Summoned", 1, 2, true, false, kSummoned1},
                      StateCase{"State2NoPet", 4, 2, false, false, kSummonedNone},
                      StateCase{"State7", 1, 7, false, false, {"uievent 76"}},
                      StateCase{"State7Summoned", 1, 7, true, false, {"uievent 76"}},
                      StateCase{"State7NoPet", 4, 7, false, false, {"uievent 76"}}),
    [](const auto& info) { return std::string(info.param.name); });

class StateTabWithoutSummonedPetModule : public StateTabTest {
 protected:
  // Set in the constructor because GoogleTest calls SetUp after it, and the fixture is built
  // there.
  StateTabWithoutSummonedPetModule() { m_withActived = false; }
};

TEST_F(StateTabWithoutSummonedPetModule, AStateOnlyTellsTheWindows) {
  ServerState(1, 2);
  EXPECT_THAT(Seen(), ElementsAre("uievent 76"));
  // The server said 2, but the pet keeps the 1 it had: without the module the answer is not
  // stored, and only the window refresh goes out.
  EXPECT_EQ(Pet(1)->GetStateObject()->GetPetState(), 1);
}

TEST_F(StateTabTest, State0StartsTheRestTimerOnceAndOtherStatesStopIt) {
  IPet* pet = Pet(1);
  ServerState(1, 0);
  ASSERT_TRUE(pet->IsTimerRunning());
  // A recognisable start value: if the repeated state 0 restarted the timer, 1234 would be
  // overwritten.
  pet->SetTimerStart(1234);
  ServerState(1, 0);
  EXPECT_TRUE(pet->IsTimerRunning());
  EXPECT_EQ(pet->GetTimerStart(), 1234);  // from its old start
  for (std::uint8_t state : {1, 2}) {
    // Goes back to state 0 first, so the timer is running again before the state under test;
    // otherwise the pass for 2 would find it already stopped by 1.
    ServerState(1, 0);
    ServerState(1, state);
    // Converted to int because a std::uint8_t would be printed as a character.
    EXPECT_FALSE(pet->IsTimerRunning()) << int(state);
  }
}

TEST_F(StateTabTest, SetPetStateIsTheServersStateAnswer) {
  // Calls the tab directly and expects the same sequence as the State2 case, which arrives through
  // ServerState.
  m_stateTab->SetPetState(1, 2);
  EXPECT_EQ(Seen(), kSummoned1);
}

// ---- The pet system through the state tab ----------------------------------------------

TEST_F(StateTabTest, ThePetSystemFollowsStates2Then0And1) {
  ServerState(1, 2);
  EXPECT_EQ(m_system->GetSummonedIndex(), 1);
  EXPECT_EQ(m_system->GetSelectedIndex(), 1);
  ServerState(0, 0);  // another pet: the summoned one stays
  EXPECT_EQ(m_system->GetSummonedIndex(), 1);
  ServerState(1, 0);
  EXPECT_EQ(m_system->GetSummonedIndex(), -1);
  ServerState(2, 2);
  ServerState(2, 1);
  EXPECT_EQ(m_system->GetSummonedIndex(), -1);
  // Leaving state 2 clears the summoned index but not the selection, so pet 2 remains selected
  // after its recall.
  EXPECT_EQ(m_system->GetSelectedIndex(), 2);
}

TEST_F(StateTabTest, TheTemporaryRecallRecallsTwiceAndSummonsOnce) {
  m_bag->SelectPetByIndex(1);
  ServerState(1, 2);
  // The fixture's summoned pet does not follow ServerState by itself, so it is set here; the
  // recall takes its pet from this pointer.
  m_actived.m_pMainPet = Pet(1);
  const std::string recall =
      RequestBody([](IPetListProtocolHandler* r) { return r->RequestRecall(1); });
  const std::string summon =
      RequestBody([](IPetListProtocolHandler* r) { return r->RequestSummon(1); });
  TakeLog();

  m_host.Dispatch(2600, 1207, 1);
  m_host.Dispatch(2600, 1207, 1);
  std::vector<host::SentRequest> sent = m_host.Recorder().TakeSent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].body, recall);
  EXPECT_EQ(sent[1].body, recall);

  // The server's answer: the pet is back in the bag.
  ServerState(1, 1);
  // Together with state 1 this completes the recall. Were the pet still in state 2, the summon
  // that follows would be turned down as a repeat.
  m_actived.m_pMainPet = nullptr;
  TakeLog();
  m_host.Dispatch(2600, 1207, 0);
  m_host.Dispatch(2600, 1207, 0);
  sent = m_host.Recorder().TakeSent();
  // One request for two messages, although no server answer comes between them: the first message
  // uses up the temporary recall and the second finds nothing to restore.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, summon);
  EXPECT_THAT(Seen(), ::testing::Contains("fire 2900 9 4 0 0 0"));
}

TEST_F(StateTabTest, TheSnapshotsStatesGoThroughTheStateTab) {
  PetSnapshotBlock block{};
  block.count = 1;
  // The index 3 given here is the one expected back in "summoned 3" and as the summoned index.
  PetRecord record = MakeRecord({70000021, 3, kWolfCub, 1, "Snap", 10, {}});
  block.entries[0].pet = UnpackPetRecord(record);
  block.entries[0].petState = 2;
  m_bag->LoadPetsFromItems(&block);
  // Loading the snapshot writes other lines too, so only the presence of these two is required,
  // not their order.
  EXPECT_THAT(Seen(), ::testing::IsSupersetOf({"uievent 85 dlgPetSummoned", "summoned 3"}));
  EXPECT_EQ(m_system->GetSummonedIndex(), 3);
}

// ---- Start and stop ---------------------------------------------------------------------

const std::vector<std::string> kStarEffectLines = {
    "effect create 1 1 effect\\ui\\pet_star_1", "effect play 1 1 0 0 0 effect\\ui\\pet_star_1",
    "effect create 2 1 effect\\ui\\pet_star_2", "effect play 2 2 0 0 0 effect\\ui\\pet_star_2",
    "effect create 3 1 effect\\ui\\pet_star_3", "effect play 3 3 0 0 0 effect\\ui\\pet_star_3",
    "effect create 4 1 effect\\ui\\pet_star_4", "effect play 4 4 0 0 0 effect\\ui\\pet_star_4",
    "effect create 5 1 effect\\ui\\pet_star_5", "effect play 5 5 0 0 0 effect\\ui\\pet_star_5"};

TEST_F(StateTabTest, StartRegistersFunctionsCallbacksImagesAndEffectsStopDropsThem) {
  // Read while the module is running, because the same id is needed after the stop to show that
  // none of its callbacks remain.
  const int id = Find("Menagerie2.PetStateTabUILogic")->GetID();
  std::vector<std::pair<int, int>> callbacks;
  for (const host::CallbackEntry& entry : m_host.Ui().GameUI().Callbacks())
    if (entry.moduleId == id) callbacks.emplace_back(entry.type, entry.control);
  EXPECT_THAT(callbacks, ElementsAre(std::pair{22, 0}, std::pair{17, 11}, std::pair{17, 1204},
                                     std::pair{17, 84}));
  std::vector<std::string> functions;
  for (const auto& [name, owner] : m_host.Ui().GameUI().ScriptFunctions())
    if (owner == id) functions.push_back(name);
  EXPECT_THAT(functions, ::testing::UnorderedElementsAre(
                             "lua_PetStateRotateModel", "lua_PetStateGetSelectedPetIndex",
                             "lua_PetStateGetAptitudeText", "lua_PetStateGetOtherAptitudeText"));
  EXPECT_EQ(Number("return lua_PetStateGetSelectedPetIndex()"), 2);
  EXPECT_NE(LuaText("return lua_PetStateGetAptitudeText()"), "");
  EXPECT_EQ(LuaText("return lua_PetStateGetOtherAptitudeText()"), "");
  EXPECT_EQ(Run("return lua_PetStateRotateModel(1, 5)"), 0);
  // The five star effects, made and played at start.
  std::vector<std::string> effects;
  // Reads the recorder's lines directly; the test has not taken any before this point, so those of
  // the start are still there.
  for (const std::string& line : m_host.Recorder().TakeLines())
    if (line.find("pet_star") != std::string::npos) effects.push_back(line);
  EXPECT_THAT(effects, ::testing::ElementsAreArray(kStarEffectLines));

  const double imagesBefore = Number("return host.liveimages()");
  m_host.Stop();
  // Measured as a difference, so the check does not depend on how many other images are alive: a
  // stop must release exactly three.
  EXPECT_EQ(Number("return host.liveimages()"), imagesBefore - 3);
  callbacks.clear();
  for (const host::CallbackEntry& entry : m_host.Ui().GameUI().Callbacks())
    if (entry.moduleId == id) callbacks.emplace_back(entry.type, entry.control);
  EXPECT_THAT(callbacks, IsEmpty());
  // One name is enough to look up here, whereas the callbacks are checked in full by owner.
  EXPECT_EQ(m_host.Ui().GameUI().ScriptFunctions().count("lua_PetStateRotateModel"), 0u);

  // After stop nothing reaches it: no state change, no command.
  TakeLog();
  ServerState(1, 2);
  UICommand(1108);
  EXPECT_THAT(Seen(), IsEmpty());
  EXPECT_THAT(m_host.Recorder().TakeSent(), IsEmpty());
  EXPECT_EQ(m_stateTab->GetCheckedPetIndex(), -1);
}

TEST_F(StateTabTest, AStopAndAStartAgainKeepOneSubscriptionAndTheFiveEffects) {
  // Throws away the first start's effect lines, so that any "pet_star" line found below must come
  // from the second start.
  m_host.Recorder().TakeLines();
  m_host.Stop();
  const double imagesStopped = Number("return host.liveimages()");
  TakeLog();
  m_host.Start();
  EXPECT_EQ(Number("return host.liveimages()"), imagesStopped + 3);
  // The star effects outlive the stop and are used again, unlike the three images, which are made
  // anew with the start.
  for (const std::string& line : m_host.Recorder().TakeLines())
    EXPECT_EQ(line.find("pet_star"), std::string::npos) << line;

  // The stop released the pets: the server lists them again.
  ListThreePets();
  m_bag->SelectPetByIndex(1);
  TakeLog();
  UICommand(1108);
  EXPECT_EQ(m_host.Recorder().TakeSent().size(), 1u);
  ServerState(1, 2);
  const Log seen = Seen();
  // A subscription left over from before the stop would deliver the event twice and make this
  // count 2.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "summoned 1"), 1);
}

TEST_F(StateTabTest, WithTheModuleGoneItsFunctionsAnswerAsWithoutServices) {
  const ModuleFactory create = m_host.Library()->Factory("CreatePetStateTabUILogic");
  ASSERT_NE(create, nullptr);
  // The fixture's own module is not stopped here. Creating and releasing a second one is enough to
  // make the script functions answer -1 and empty text, so they reach the module through something
  // the instances share.
  IModule* second = create(&m_host.Kernel(), nullptr, "second");
  ASSERT_NE(second, nullptr);
  second->Release();

  EXPECT_EQ(Number("return lua_PetStateGetSelectedPetIndex()"), -1);
  EXPECT_EQ(LuaText("return lua_PetStateGetAptitudeText()"), "");
  const host::RaiseResult drawn = m_host.Ui().GameUI().RaiseCellDraw({0, 0, 32, 32, 11, 0, 11, 0});
  EXPECT_EQ(drawn.result, 0);
}

}  // namespace
}  // namespace bagtest

namespace bagtest {
namespace {

TEST_F(StateTabTest, FrameImagesThatCannotBeMadeAreReportedAndTheStartGoesOn) {
  m_host.Stop();
  // The adjacent literals join into one Lua chunk of three calls. It has to run between the stop
  // and the start, since the images are made during the start.
  ASSERT_EQ(Run("host.image('res/UIRes/PetDlg/model_frame.gsa', false) "
                "host.image('res/UIRes/PetDlg/portrait_frame.gsa', false) "
                "host.image('res/UIRes/PetDlg/equip_drag_mask.gsa', false)"),
            0);
  const double before = Number("return host.liveimages()");
  TakeLog();
  m_host.Start();
  Log asserts;
  for (const std::string& line : TakeLog())
    if (line.find("Assert File:PetStateTab") != std::string::npos) asserts.push_back(line);
  // Three images fail but two assert lines are expected. Whole lines are compared, so a different
  // number in the text fails the test too.
  EXPECT_THAT(asserts, ElementsAre("log StarhavenLog Assert File:PetStateTabUILogic Line:467",
                                   "log StarhavenLog Assert File:PetStateTabUILogic Line:473"));
  // The count was taken while stopped, and with none of the three images made the start must leave
  // it unchanged.
  EXPECT_EQ(Number("return host.liveimages()"), before);
  // The rest of the start went on.
  EXPECT_EQ(Number("return lua_PetStateGetSelectedPetIndex()"), -1);
}

}  // namespace
}  // namespace bagtest
