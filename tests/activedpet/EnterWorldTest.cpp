// Message 24 through the host's dispatch: the pet's actor made, re-keyed or
// left alone, placed, named, given the message's attributes and its AI mode;
// the leftover actor of a pet that is not summoned.
#include <memory>

#include "SummonedPetHost.h"

namespace petai {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

TEST_F(SummonedPetTest, ANewPetGetsAnActorBesideTheHeroAndTheDefensiveMode) {
  Body body = EnterWorldMessage(0, kPetActor, 1100, 1050, {{104, 900}, {-2, 7}});
  Receive(kPetMsgEnterWorld, body);
  const Lines lines = Take();

  // The pet system hears the message first (the state tab's 76, its own 174
  // and the state tab's 76 for the pet now selected come before the summoned
  // pet's 143), and 76 is the last thing that happens.
  EXPECT_THAT(Only(lines, {"uievent"}), ElementsAre("uievent 76", "uievent 174 1", "uievent 76",
                                                    "uievent 143 summoned", "uievent 76"));
  EXPECT_EQ(lines.back(), "uievent 76");
  EXPECT_THAT(lines, Contains(::testing::MatchesRegex("avatar [0-9]+ position 1100 1050")));
  for (const char* line :
       {"actor add 5001 3", "move 5001 1100 1050", "actor visible 5001 1", "actor name 5001 Wolfy",
        "actor guid 5001 70000001 0", "actor template 5001 21100001", "actor attr 5001 104 900",
        "actor attr 5001 -2 7", "skill basic 34100000 1", "skill auto 32000101 0", "send 8 1a01",
        "item ai 10 0 0 1", "item behaviour 10 0 0 0"})
    EXPECT_THAT(lines, Contains(line));
  EXPECT_EQ(m_pet->GetAIMode(), kPetAIDefensive);
  EXPECT_EQ(m_pet->GetAutoSkillFlag(kGuard), 0);
  ASSERT_NE(PetActor(), nullptr);
  EXPECT_EQ(Pet(0)->GetActor(), static_cast<IActor*>(PetActor()));
}

TEST_F(SummonedPetTest, AfterARestartThePetSystemStillHearsTheMessageFirst) {
  m_host.Stop();  // the bag lets its pets go
  m_host.Start();
  List({{70000001, 0, bagtest::kWolfCub, 1, "Wolfy", 12, {bagtest::kSkillBite}}});
  Take();
  Body body = EnterWorldMessage(0, kPetActor, 1100, 1000);
  Receive(kPetMsgEnterWorld, body);
  const Lines lines = Take();
  EXPECT_THAT(Only(lines, {"uievent"}),
              ElementsAre("uievent 76", "uievent 174 1", "uievent 143 summoned", "uievent 76"));
  EXPECT_THAT(lines, Contains("actor add 5001 3"));
  EXPECT_THAT(lines, Contains("send 8 1a01"));
}

TEST_F(SummonedPetTest, ASecondMessageReKeysTheActorAndKeepsTheStoredMode) {
  Summon();
  ASSERT_EQ(m_pet->SetAIModeActive(), 1);
  Take();
  const std::size_t children = m_host.World().ActorGroup().Children().size();

  Body body = EnterWorldMessage(0, 5002, 1300, 1000);
  Receive(kPetMsgEnterWorld, body);
  const Lines lines = Take();

  for (const char* line :
       {"actor invalidate 5001 1", "actor rekey 5001 5002", "actor reset 5001",
        "actor id 5001 5002", "entity update 5002", "move 5002 1300 1000", "send 8 1a02"})
    EXPECT_THAT(lines, Contains(line));
  EXPECT_EQ(m_host.World().ActorGroup().Children().size(), children);  // no new actor object
  EXPECT_EQ(Actor(5002), static_cast<host::world::CActor*>(Pet(0)->GetActor()));
  EXPECT_EQ(m_pet->GetAIMode(), kPetAIActive);
}

TEST_F(SummonedPetTest, ANameThatFillsItsFieldIsReadWithinIt) {
  PetRecord record = bagtest::MakeRecord({70000001, 0, bagtest::kWolfCub, 1, "", 12, {}});
  std::memset(record.data.name, 'W', sizeof record.data.name);  // no NUL in the field
  record.data.level = 0x4141;  // what follows the name would read as "AA"
  ListRecords({record});
  Body body = EnterWorldMessage(0, kPetActor, 1100, 1000);
  Receive(kPetMsgEnterWorld, body);
  EXPECT_THAT(Take(), Contains("actor name 5001 " + std::string(22, 'W')));
}

TEST_F(SummonedPetTest, TheSameIdKeepsTheActor) {
  Summon();
  const std::size_t children = m_host.World().ActorGroup().Children().size();
  Body body = EnterWorldMessage(0, kPetActor, 1100, 1000);
  Receive(kPetMsgEnterWorld, body);
  const Lines lines = Take();
  EXPECT_THAT(lines, Not(Contains(::testing::StartsWith("actor rekey"))));
  EXPECT_THAT(lines, Contains("state 5001 force 12 0 0 0 0"));
  EXPECT_EQ(m_host.World().ActorGroup().Children().size(), children);
}

// Messages that name no pet, or an actor ID below 0, make no actor: the
// summoned pet's two UI events. A message for a pet of the bag still tells
// the pet system, whose pet windows refresh (the pet is summoned and
// selected); one that names no pet tells it nothing.
struct Ignored {
  const char* name;
  int bagIndex;
  std::uint32_t actorId;
  std::vector<std::string> seen;
};
class IgnoredEnterWorld : public SummonedPetTest, public ::testing::WithParamInterface<Ignored> {};

TEST_P(IgnoredEnterWorld, FiresOnlyTheUIEvents) {
  Body body = EnterWorldMessage(GetParam().bagIndex, GetParam().actorId, 1100, 1000, {{104, 1}});
  Receive(kPetMsgEnterWorld, body);
  const Lines lines = Take();
  EXPECT_EQ(Only(lines, {"uievent 143", "uievent 76", "actor", "send", "skill", "move"}),
            GetParam().seen);
  EXPECT_EQ(Pet(0)->GetActor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, IgnoredEnterWorld,
    ::testing::Values(
        Ignored{"NegativeId",
                0,
                0x80000001u,
                {"uievent 76", "uievent 76", "uievent 143 summoned", "uievent 76"}},
        Ignored{"NoPetAtTheIndex", 4, kPetActor, {"uievent 143 summoned", "uievent 76"}},
        Ignored{"IndexOutsideTheBag", -1, kPetActor, {"uievent 143 summoned", "uievent 76"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SummonedPetTest, ACountAboveTheRoomAppliesTheEntriesTheMessageHolds) {
  std::vector<std::pair<int, int>> attrs;
  for (int i = 0; i < static_cast<int>(kPetEnterWorldRoom); ++i) attrs.push_back({1000 + i, i});
  Body body = EnterWorldMessage(0, kPetActor, 1100, 1000, attrs, 200);
  Receive(kPetMsgEnterWorld, body);
  const Lines lines = Take();
  int applied = 0;
  for (int i = 0; i < static_cast<int>(kPetEnterWorldRoom); ++i)
    applied += Count(lines, "actor attr 5001 " + std::to_string(1000 + i) + " ");
  EXPECT_EQ(applied, static_cast<int>(kPetEnterWorldRoom));
  EXPECT_THAT(lines, Contains("uievent 76"));
}

// A pet system that is not the library's class, as another build may put
// under the key: every operation passed on to the library's own.
class CPetSystemPassOn final : public TModuleHelper<IPetSystem> {
 public:
  explicit CPetSystemPassOn(IPetSystem& real) : m_real(real) {}
  IPet* GetPet(int index) override { return m_real.GetPet(index); }
  IPet* GetSelectedPet() override { return m_real.GetSelectedPet(); }
  IPet* GetSummonedPet() override { return m_real.GetSummonedPet(); }
  ISelectedPet* GetSelectedPetModule() override { return m_real.GetSelectedPetModule(); }
  IActivedPet* GetActivedPetModule() override { return m_real.GetActivedPetModule(); }
  IActor* GetSelectedPetActor() override { return m_real.GetSelectedPetActor(); }
  IActor* GetSummonedPetActor() override { return m_real.GetSummonedPetActor(); }
  IActor* GetCurrentPetActor() override { return m_real.GetCurrentPetActor(); }
  int GetSelectedIndex() override { return m_real.GetSelectedIndex(); }
  int GetSummonedIndex() override { return m_real.GetSummonedIndex(); }
  int GetUsableBagSlots() override { return m_real.GetUsableBagSlots(); }
  IPet* GetViewedPet() override { return m_real.GetViewedPet(); }
  int GetViewedPetActorID() override { return m_real.GetViewedPetActorID(); }
  void SetViewedPetActor(int actorId) override { m_real.SetViewedPetActor(actorId); }
  int ComputeAptitudeCaps(int out[4], const void* row) override {
    return m_real.ComputeAptitudeCaps(out, row);
  }
  AttrValueList* GetPetRecordAttrs(AttrValueList* out, const PetRecord* record) override {
    return m_real.GetPetRecordAttrs(out, record);
  }
  void SetActorAttribute(IActor* actor, int attributeId, int value) override {
    m_real.SetActorAttribute(actor, attributeId, value);
  }
  void OnPetLeavingBag(IPet* pet) override { m_real.OnPetLeavingBag(pet); }
  void Destroy() override {}  // the test owns it

 private:
  IPetSystem& m_real;
};

class AnotherPetSystem : public SummonedPetTest {
 protected:
  void BeforeStart() override {
    IPetSystem* real = ServiceFromModule<IPetSystem>(Find("Menagerie2.PetSystemLogic"));
    ASSERT_NE(real, nullptr);
    m_passOn = std::make_unique<CPetSystemPassOn>(*real);
    m_host.Registry().RegisterService("Menagerie2.PetSystemLogic", m_passOn.get());
  }
  void TearDown() override {
    SummonedPetTest::TearDown();
    m_host.ReleaseAll();  // while the modules may still call the pass-on
  }
  std::unique_ptr<CPetSystemPassOn> m_passOn;
};

// The summoned pet hands the message's attributes to whatever pet system the
// key answers, through its interface.
TEST_F(AnotherPetSystem, TheEnterWorldAttributesStillReachTheActor) {
  Body body = EnterWorldMessage(0, kPetActor, 1100, 1050, {{104, 900}, {-2, 7}});
  Receive(kPetMsgEnterWorld, body);
  const Lines lines = Take();
  EXPECT_THAT(lines, Contains("actor attr 5001 104 900"));
  EXPECT_THAT(lines, Contains("actor attr 5001 -2 7"));
}

// Without the pet-system module no pet counts as summoned, so an actor that
// already holds the new ID is a leftover: reported (when logging is on) and
// removed before the new actor is made.
class LeftoverActor : public SummonedPetTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    SummonedPetTest::SetUp();
    if (HasFatalFailure()) return;
    // Started again while the key answers a host service that is no pet
    // system, the summoned-pet module has none.
    m_host.Registry().RegisterService("Menagerie2.PetSystemLogic", Find("Device"));
    m_host.Dispatch(2, 1);
    m_host.Registry().RegisterService("Menagerie2.PetSystemLogic", nullptr);
    Take();
  }
};

TEST_P(LeftoverActor, IsReportedAndRemovedBeforeTheNewActor) {
  m_host.Kernel().SetLogEnabled(GetParam());
  Body body = EnterWorldMessage(0, kGreyWolf, 1100, 1000);
  Receive(kPetMsgEnterWorld, body);
  const Lines lines = Take();
  const Lines seen = Only(lines, {"log hostlog", "actor remove", "actor add"});
  const std::string report =
      "CActivedPet::CreateMainPetActor(int nPetID, int nIndex)"
      "\xE4\xB8\xBB\xE5\xAE\xA0\xE7\x89\xA9\xE7\x8A\xB6\xE6\x80\x81\xE9\x94\x99\xE4\xB9\xB1"
      "\xEF\xBC\x8C\xE5\x86\x85\xE5\xAD\x98\xE6\xB3\x84\xE9\x9C\xB2!";
  ASSERT_FALSE(seen.empty());
  if (GetParam()) {
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_THAT(seen[0], ::testing::StartsWith("log hostlog 2 ActivedPet:"));
    EXPECT_THAT(seen[0], ::testing::EndsWith(report));
    EXPECT_EQ(seen[1], "actor remove 2001 1");
    EXPECT_EQ(seen[2], "actor add 2001 3");
  } else {
    EXPECT_THAT(seen, ElementsAre("actor remove 2001 1", "actor add 2001 3"));
  }
}

INSTANTIATE_TEST_SUITE_P(Logging, LeftoverActor, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

}  // namespace
}  // namespace petai
