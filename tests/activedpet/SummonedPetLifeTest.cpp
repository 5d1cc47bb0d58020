// The summoned pet kept whole through the bag's and the server's changes, with
// the real modules: a listing of the summoned pet again, the summoned pet
// leaving the bag or the session, a second pet entering the world before the
// first one's state answer, and the temporary recall with its re-summon.
#include "IPetStateTabUILogic.h"
#include "PetUIHost.h"
#include "SummonedPetHost.h"

namespace petai {
namespace {

using bagtest::kFireSprite;
using bagtest::kSummonedBar;
using bagtest::kWolfCub;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

class SummonedPetLife : public SummonedPetTest {
 protected:
  void ServerState(int bagIndex, std::uint8_t state) {
    Body body = bagtest::PetStateMessage(bagIndex, state);
    Receive(kPetMsgReply, body);
  }
  IPetStateTabUILogic* StateTab() {
    return ServiceFromModule<IPetStateTabUILogic>(Find("Menagerie2.PetStateTabUILogic"));
  }
  // The recall and summon requests ("send 8 14" and "send 8 17" are those
  // for bag index 0: the body's zero bytes at its end are not shown).
  static Lines Sent(const Lines& lines) { return Only(lines, {"send 8 14", "send 8 17"}); }
};

// ---- Listed again -------------------------------------------------------------------

TEST_F(SummonedPetLife, TheSummonedPetListedAgainStaysInTheWorldAndSummoned) {
  Summon();
  ASSERT_EQ(m_pet->SetAIModeActive(), 1);
  Take();

  List({{70000001, 0, kWolfCub, 1, "Wolfy", 13, {kBite, 0, kGuard}}});

  EXPECT_THAT(Take(), Not(Contains(StartsWith("actor remove"))));
  ASSERT_NE(PetActor(), nullptr);
  EXPECT_TRUE(PetActor()->Visible());
  EXPECT_EQ(Pet(0)->GetActor(), static_cast<IActor*>(PetActor()));
  EXPECT_EQ(m_pet->GetMainPet(), Pet(0));
  EXPECT_EQ(Status()->GetPetState(), kPetStateSummoned);
  EXPECT_EQ(Status()->GetAIMode(), kPetAIActive);
  EXPECT_EQ(m_pet->GetAIMode(), kPetAIActive);
  EXPECT_EQ(Types(kSummonedBar, 0)[0], kBite);

  // It can be recalled, and the next message 24 finds its actor.
  EXPECT_EQ(StateTab()->RecallPet(), 1);
  EXPECT_THAT(Sent(Take()), ElementsAre("send 8 14"));
  const std::size_t actors = m_host.World().ActorGroup().Children().size();
  Body body = EnterWorldMessage(0, kPetActor, 1200, 1000);
  Receive(kPetMsgEnterWorld, body);
  EXPECT_EQ(m_host.World().ActorGroup().Children().size(), actors);
  EXPECT_THAT(Take(), Contains("send 8 1a02"));  // the mode it kept
}

// ---- Leaving the bag or the session ----------------------------------------------------

enum class Leaving { kRemoved, kAnotherPetInItsPlace, kStopAndStart };

struct LeavingCase {
  const char* name;
  Leaving how;
};

void PrintTo(const LeavingCase& c, std::ostream* out) { *out << c.name; }

class SummonedPetLeaves : public SummonedPetLife,
                          public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(SummonedPetLeaves, NoPetOfItsIndexIsSummonedAfterwards) {
  Summon();
  switch (GetParam().how) {
    case Leaving::kRemoved:
      List({{70000001, 0, kWolfCub, 0, "", 1, {}}});
      break;
    case Leaving::kAnotherPetInItsPlace:
      List({{70000009, 0, kFireSprite, 1, "Sparky", 45, {31000202}}});
      break;
    case Leaving::kStopAndStart:
      m_host.Stop();
      m_host.Start();
      break;
  }
  EXPECT_EQ(Actor(kPetActor), nullptr);  // its actor left the world with it
  EXPECT_EQ(m_system->GetSummonedPet(), nullptr);
  EXPECT_EQ(Types(kSummonedBar, 0), (std::vector<int>(3, 0)));

  // A pet listed at the index later is a pet of the bag, not summoned.
  List({{70000010, 0, kFireSprite, 1, "Ember", 45, {31000202}}});
  EXPECT_EQ(m_system->GetSummonedPet(), nullptr);
  EXPECT_EQ(m_pet->GetMainPet(), nullptr);
  EXPECT_EQ(Types(kSummonedBar, 0), (std::vector<int>(3, 0)));
  EXPECT_EQ(StatusOf(Item(10, 0, 0))->GetPetState(), kPetState1);
}

INSTANTIATE_TEST_SUITE_P(Ways, SummonedPetLeaves,
                         ::testing::Values(LeavingCase{"Removed", Leaving::kRemoved},
                                           LeavingCase{"AnotherPetInItsPlace",
                                                       Leaving::kAnotherPetInItsPlace},
                                           LeavingCase{"StopAndStart", Leaving::kStopAndStart}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A second pet summoned: the answers in either order ----------------------------------

class SecondPetSummoned : public SummonedPetLife, public ::testing::WithParamInterface<bool> {};

TEST_P(SecondPetSummoned, HidesTheFirstPetsActorWhateverTheOrderOfAnswers) {
  const bool firstAnswerFirst = GetParam();
  Summon();
  World().SetSelectedTargetID(kPetActor);  // the hero looks at Wolfy
  auto firstRecalled = [this] { ServerState(0, 1); };
  auto secondEnters = [this] {
    ServerState(1, 2);
    Body body = EnterWorldMessage(1, 5002, 1200, 1000);
    Receive(kPetMsgEnterWorld, body);
  };
  if (firstAnswerFirst) {
    firstRecalled();
    secondEnters();
  } else {
    secondEnters();
    firstRecalled();
  }

  ASSERT_NE(Actor(kPetActor), nullptr);
  EXPECT_FALSE(Actor(kPetActor)->Visible());
  EXPECT_NE(World().GetSelectedTargetID(), kPetActor);
  ASSERT_NE(Actor(5002), nullptr);
  EXPECT_TRUE(Actor(5002)->Visible());
  EXPECT_EQ(m_pet->GetMainPet(), Pet(1));
  EXPECT_EQ(m_system->GetSummonedPet(), Pet(1));
}

INSTANTIATE_TEST_SUITE_P(Orders, SecondPetSummoned, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "FirstAnswerFirst" : "SecondPetFirst");
});

// A recalled pet that goes on to rest keeps its hidden actor hidden, and a pet
// without an actor has nothing hidden.
TEST_F(SummonedPetLife, AStateAnswerForAPetOutOfTheWorldShowsNothing) {
  Summon();
  ServerState(0, 1);
  ServerState(0, 0);
  ServerState(1, 1);
  EXPECT_FALSE(Actor(kPetActor)->Visible());
  EXPECT_THAT(Only(Take(), {"actor visible"}), ElementsAre("actor visible 5001 0"));
}

// ---- The temporary recall ------------------------------------------------------------------

enum class Meanwhile { kNothing, kAnotherPetSelected, kLeftTheBag, kAnotherPetInItsPlace };

struct RecallCase {
  const char* name;
  Meanwhile meanwhile;
  std::vector<std::string> resummon;
};

void PrintTo(const RecallCase& c, std::ostream* out) { *out << c.name; }

class TemporaryRecall : public SummonedPetLife, public ::testing::WithParamInterface<RecallCase> {};

TEST_P(TemporaryRecall, TheReSummonIsForTheRecalledPet) {
  Summon();
  m_host.Dispatch(2600, 1207, 1);
  EXPECT_THAT(Sent(Take()), ElementsAre("send 8 14"));
  ServerState(0, 1);  // the server's answer: the pet is back in the bag

  switch (GetParam().meanwhile) {
    case Meanwhile::kNothing:
      break;
    case Meanwhile::kAnotherPetSelected:
      m_bag->SelectPetByIndex(2);
      break;
    case Meanwhile::kLeftTheBag:
      List({{70000001, 0, kWolfCub, 0, "", 1, {}}});
      break;
    case Meanwhile::kAnotherPetInItsPlace:
      List({{70000009, 0, kFireSprite, 1, "Sparky", 45, {}}});
      m_bag->SelectPetByIndex(0);
      break;
  }
  Take();
  m_host.Dispatch(2600, 1207, 0);
  m_host.Dispatch(2600, 1207, 0);  // the second finds nothing recalled

  EXPECT_EQ(Sent(Take()), GetParam().resummon);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemporaryRecall,
    ::testing::Values(RecallCase{"Plain", Meanwhile::kNothing, {"send 8 17"}},
                      RecallCase{
                          "AnotherPetSelected", Meanwhile::kAnotherPetSelected, {"send 8 17"}},
                      RecallCase{"LeftTheBag", Meanwhile::kLeftTheBag, {}},
                      RecallCase{"AnotherPetInItsPlace", Meanwhile::kAnotherPetInItsPlace, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SummonedPetLife, ARecallOfTheLastSessionSummonsNothingInTheNext) {
  Summon();
  m_host.Dispatch(2600, 1207, 1);
  m_host.Stop();
  m_host.Start();
  List({{70000001, 0, kWolfCub, 1, "Wolfy", 12, {kBite}}});
  Take();
  m_host.Dispatch(2600, 1207, 0);
  EXPECT_THAT(Sent(Take()), IsEmpty());
}

}  // namespace
}  // namespace petai
