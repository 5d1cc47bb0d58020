// The AI step through the host's frames: its interval, the target each mode
// picks, the Defensive approach, and every way the attack step drops its
// target.
#include "Platform.h"
#include "SummonedPetHost.h"

namespace petai {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A Passive pet far from the hero, which cannot get any nearer: each step
// enters the follow movement once.
class PassiveFarPet : public SummonedPetTest {
 protected:
  void Ready(int frameRate) {
    Summon();
    m_pet->SetAIModePassive();
    World().SetMoveSpeed(0);
    Put(kPetActor, 1600, 1000);
    m_host.World().Device().SetFrameRate(frameRate);
    Frame(100000);  // one step, and the countdown starts at the interval
    Take();
  }
  int StepsIn(int frames, int ms) {
    for (int i = 0; i < frames; ++i) Frame(ms);
    return Count(Take(), FollowsHero());
  }
};

struct Interval {
  int frameRate;
  int stepMs;
};
class StepInterval : public PassiveFarPet, public ::testing::WithParamInterface<Interval> {};

TEST_P(StepInterval, OneStepPerIntervalAndNoCatchUp) {
  Ready(GetParam().frameRate);
  const int framesPerStep = (GetParam().stepMs + 9) / 10;
  EXPECT_EQ(StepsIn(framesPerStep - 1, 10), 0);
  EXPECT_EQ(StepsIn(1, 10), 1);
  EXPECT_EQ(StepsIn(framesPerStep, 10), 1);
  // A frame ten intervals long makes one step, not ten.
  EXPECT_EQ(StepsIn(1, 10 * GetParam().stepMs), 1);
  EXPECT_EQ(StepsIn(framesPerStep - 1, 10), 0);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, StepInterval,
                         ::testing::Values(Interval{60, 150}, Interval{30, 246}, Interval{0, 7650},
                                           Interval{-1, 7650}, Interval{-2, 150}),
                         [](const auto& info) {
                           const int rate = info.param.frameRate;
                           return (rate < 0 ? "Minus" : "") +
                                  std::to_string(rate < 0 ? -rate : rate);
                         });

TEST_F(PassiveFarPet, ANegativeElapsedTimeCountsAsNone) {
  Ready(60);
  EXPECT_EQ(StepsIn(14, 10), 0);
  EXPECT_EQ(StepsIn(1, -100000), 0);
  EXPECT_EQ(StepsIn(1, 10), 1);
}

TEST_F(SummonedPetTest, AFollowingDefensivePetDecidesEveryFrameAnAttackingOneEveryInterval) {
  Summon();
  World().SetMoveSpeed(0);
  Put(kPetActor, 1600, 1000);
  m_host.World().Device().SetFrameRate(60);
  Frame(100000);
  Take();
  for (int i = 0; i < 3; ++i) Frame(10);
  EXPECT_EQ(Count(Take(), FollowsHero()), 3);

  // In Attack every interval: each attack step faces the target again.
  World().SetSelectedTargetID(kGreyWolf);
  m_pet->CommandAttack();
  Frame(100000);
  Take();
  for (int i = 0; i < 30; ++i) Frame(10);  // 300 ms: two attack steps
  EXPECT_EQ(Count(Take(), "actor face 5001 2001"), 2);
}

// ---- The target each mode picks --------------------------------------------------

TEST_F(SummonedPetTest, AnActivePetAttacksTheFirstValidActorOfTheRings) {
  Summon();
  m_pet->SetAIModeActive();
  m_host.Recorder().SetTrace("probe", true);
  Take();
  Frame(10);
  const Lines lines = Take();
  // Ring 1 finds the pet itself, ring 2 the farmer (neutral) and then the wolf.
  EXPECT_THAT(
      Only(lines, {"probe"}),
      ElementsAre("probe 90 90 0", "probe 180 90 0", "probe 270 90 0", "probe 360 90 5001",
                  "probe 90 180 0", "probe 180 180 2003", "probe 270 180 0", "probe 360 180 2001"));
  EXPECT_THAT(lines, Contains(Cast(kWolfyBasic) + "ptr 0 0"));
  EXPECT_THAT(lines, Contains(Behaviour(1)));
}

TEST_F(SummonedPetTest, AnActivePetWhoseLastProbeHoldsAnInvalidActorNeitherAttacksNorReturns) {
  Summon();
  m_pet->SetAIModeActive();
  for (const int enemy : {kGreyWolf, kCaveBat}) {
    host::world::ActorDef def = Actor(enemy)->Describe();
    def.alive = false;
    Actor(enemy)->Apply(def);
  }
  Put(kPetActor, 1000, 1300);
  Put(kFarmer, 1630, 1000);  // ring 7, angle 360
  Take();
  Frame(10);
  Lines lines = Take();
  EXPECT_THAT(lines, Not(Contains(HasSubstr("enter 19"))));
  EXPECT_THAT(lines, Not(Contains(HasSubstr("fire 2600 1503"))));
  // With nothing at the last probe the pet goes back to the hero.
  Put(kFarmer, 800, 1000);
  Take();
  Frame(10);
  EXPECT_THAT(Take(), Contains(FollowsHero()));
}

TEST_F(SummonedPetTest, APassivePetOnlyReturnsAndNotWhileFighting) {
  Summon();
  m_pet->SetAIModePassive();
  Put(kPetActor, 1400, 1000);
  Enter(kPetActor, kActorStateFight);
  Frame(300);
  EXPECT_THAT(Take(), Not(Contains(HasSubstr("enter 19"))));
  Leave(kPetActor, kActorStateFight);
  Frame(300);
  EXPECT_THAT(Take(), Contains(FollowsHero()));
}

// The hero's finished attack cast and the engagement after it give the
// Defensive target; a stock basic attack approaches to its range first.
class DefensivePet : public SummonedPetTest {
 protected:
  void HeroEngages(int target) {
    World().Cast(World().Hero(), kHeroSlash, Actor(target), 0, 20);
    Frame(10);  // the step notes the hero's attack
    Frame(20);  // the cast is over
    m_host.Dispatch(2600, 1805, target);
    Take();
  }
};

TEST_F(DefensivePet, ApproachesToItsRangeWithTheJitterThenAttacks) {
  Summon(1000, 1000);
  Leave(kPetActor, kActorStateEnterWorld);
  HeroEngages(kCaveBat);  // 500 south, beyond the range of 300 - 10
  PlatformSeedRand(7);
  const int j = PlatformRand() % 10;
  const int k = static_cast<int>(std::sqrt(100.0 - j * j));
  PlatformSeedRand(7);
  Frame(10);
  Lines lines = Take();
  // 290 / 500 in single precision is a little below 0.58: -289.99... truncates to -289.
  EXPECT_THAT(lines, Contains("state 5001 enter 19 2 " + std::to_string(1000 + j) + " " +
                              std::to_string(1211 + k) + " 0"));
  EXPECT_THAT(lines, Contains(Behaviour(4)));
  EXPECT_THAT(lines, Not(Contains(HasSubstr("fire 2600 1503"))));
  // Once the movement is over the pet attacks at once.
  for (int i = 0; i < 40 && Count(m_lines, "fire 2600 1503") == 0; ++i) Frame(50);
  lines = Take();
  EXPECT_THAT(lines, Contains(Behaviour(0)));
  EXPECT_THAT(lines, Contains(Cast(kWolfyBasic) + "ptr 0 0"));
}

// An approach that ends short of the range keeps its target: the next step
// attacks it at once from where the pet stands, instead of approaching again.
TEST_F(DefensivePet, AnApproachEndedShortOfTheRangeAttacksItsTargetAtOnce) {
  Summon(1000, 1000);
  Leave(kPetActor, 12);
  HeroEngages(kCaveBat);  // 500 south
  Frame(10);
  ASSERT_THAT(Take(), Contains("item behaviour 10 0 0 4"));

  Leave(kPetActor, 29);  // the approach ends, the pet still far from its range
  for (int i = 0; i < 40 && Count(m_lines, "item behaviour 10 0 0 0") == 0; ++i) Frame(10);
  Lines lines = Take();
  ASSERT_THAT(lines, Contains("item behaviour 10 0 0 0"));
  EXPECT_THAT(lines, Not(Contains(HasSubstr("fire 2600 1503"))));

  Frame(10);
  lines = Take();
  EXPECT_THAT(lines, Contains(Cast(kWolfyBasic) + "ptr 0 0"));
  EXPECT_THAT(lines, Not(Contains(HasSubstr("enter 19 2 "))));
}

TEST_F(DefensivePet, AttacksAtOnceWithinRangeAndReturnsDuringTheHearthstone) {
  Summon(1000, 1000);
  Leave(kPetActor, kActorStateEnterWorld);
  HeroEngages(kGreyWolf);  // 200 east
  Frame(10);
  EXPECT_THAT(Take(), Contains(Cast(kWolfyBasic) + "ptr 0 0"));

  m_pet->ResetAI();
  m_pet->SetAIModeDefensive();
  Put(kPetActor, 1500, 1000);
  Leave(kPetActor, kActorStateIdle);
  World().Cast(World().Hero(), kHearthstone, nullptr, 0, 3000);
  Take();
  Frame(10);
  const Lines lines = Take();
  EXPECT_THAT(lines, Contains(FollowsHero()));
  EXPECT_THAT(lines, Not(Contains(HasSubstr("fire 2600 1503"))));
}

// The engagement names the hero's target for five seconds by the clock: an
// engagement that old or older is over, whenever the hero's attack was.
TEST_F(DefensivePet, AnEngagementOlderThanFiveSecondsIsNoTarget) {
  const struct {
    DWORD idleMs;  // the time that passes without a step, before a 10 ms frame
    bool attacks;
  } rows[] = {{0, true}, {4990, true}, {4991, false}, {600000, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.idleMs);
    m_pet->ResetAI();
    m_pet->SetAIModeDefensive();
    Summon(1000, 1000);
    Leave(kPetActor, kActorStateEnterWorld);
    HeroEngages(kGreyWolf);  // 200 east: in range, attacked at once
    PlatformAdvanceTickCount(row.idleMs);
    Frame(10);
    const Lines lines = Take();
    EXPECT_EQ(Count(lines, Cast(kWolfyBasic) + "ptr"), row.attacks ? 1 : 0);
    EXPECT_EQ(Count(lines, Behaviour(1)), row.attacks ? 1 : 0);
  }
}

// The hero's fight belongs to its session: after a stop and a start the
// pet takes no target from the engagement before, however recent.
TEST_F(DefensivePet, NoEngagementSurvivesAStop) {
  Summon(1000, 1000);
  Leave(kPetActor, kActorStateEnterWorld);
  HeroEngages(kGreyWolf);
  m_host.Stop();
  m_host.Start();
  List({{70000001,
         0,
         bagtest::kWolfCub,
         1,
         "Wolfy",
         12,
         {bagtest::kSkillBite, 0, bagtest::kSkillGuard}}});
  Summon(1000, 1000);
  Leave(kPetActor, kActorStateEnterWorld);
  Take();
  Frame(10);
  const Lines lines = Take();
  EXPECT_THAT(lines, Not(Contains(HasSubstr("fire 2600 1503"))));
  EXPECT_THAT(lines, Not(Contains(Behaviour(1))));
  // A new engagement in the new session is a target again.
  HeroEngages(kGreyWolf);
  Frame(10);
  EXPECT_THAT(Take(), Contains(Cast(kWolfyBasic) + "ptr 0 0"));
}

// ---- Drops of the attack step ---------------------------------------------------

struct Drop {
  const char* name;
  void (*change)(SummonedPetTest* test, host::world::CActorMgr& world);
  bool commanded;  // the attack came from the player's command
  bool drops;
  bool heroEngagesTheBat;  // after the change the hero engages the bat
};

class AttackStep : public SummonedPetTest, public ::testing::WithParamInterface<Drop> {};

void Kill(SummonedPetTest*, host::world::CActorMgr& world) {
  host::world::ActorDef def = world.Find(kGreyWolf)->Describe();
  def.alive = false;
  world.Find(kGreyWolf)->Apply(def);
}
void Remove(SummonedPetTest*, host::world::CActorMgr& world) { world.RemoveActor(kGreyWolf, 1); }
void Pacify(SummonedPetTest*, host::world::CActorMgr& world) {
  host::world::ActorDef def = world.Find(kGreyWolf)->Describe();
  def.relation = 0;
  def.attackable = false;
  world.Find(kGreyWolf)->Apply(def);
}
// The pet fights and the hero's running cast aims at the bat.
void HeroFightsTheBat(SummonedPetTest*, host::world::CActorMgr& world) {
  const int none[4] = {0, 0, 0, 0};
  world.Find(kPetActor)->States().Enter(kActorStateFight, none, "host");
  world.Cast(world.Hero(), kHeroMend, world.Find(kCaveBat), 0, 5000);
}
void Nothing(SummonedPetTest*, host::world::CActorMgr&) {}

TEST_P(AttackStep, DropsTheTargetOrStays) {
  Summon();
  World().SetSelectedTargetID(kGreyWolf);
  if (GetParam().commanded) {
    m_pet->CommandAttack();
  } else {
    m_pet->SetAIModeActive();
    Frame(10);
  }
  ASSERT_THAT(Take(), Contains(Behaviour(1)));
  GetParam().change(this, World());
  if (GetParam().heroEngagesTheBat) m_host.Dispatch(2600, 1805, kCaveBat);
  Take();
  Frame(400);
  const Lines lines = Take();
  EXPECT_EQ(Count(lines, Behaviour(0)), GetParam().drops ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AttackStep,
    ::testing::Values(Drop{"TargetDied", &Kill, false, true, false},
                      Drop{"TargetLeftTheWorld", &Remove, true, true, false},
                      Drop{"TargetNoLongerAttackable", &Pacify, true, true, false},
                      Drop{"HeroFightsTheBat", &HeroFightsTheBat, false, true, true},
                      Drop{"HeroFightsTheBatButTheAttackWasCommanded", &HeroFightsTheBat, true,
                           false, true},
                      Drop{"StillValid", &Nothing, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SummonedPetTest, WithoutTargetTheAttackStepDropsAtOnceOrAfterTheUntargetedCast) {
  Summon();
  m_pet->CommandAttack();  // nothing selected: a basic attack without target
  Frame(400);
  EXPECT_THAT(Take(), Contains(Behaviour(0)));

  m_pet->CommandUseSkill(kGuard);  // needs no target: cast without one
  Take();
  Frame(300);  // the cast (500 ms) still runs
  EXPECT_THAT(Take(), Not(Contains(Behaviour(0))));
  Frame(300);
  EXPECT_THAT(Take(), Contains(Behaviour(0)));
}

TEST_F(SummonedPetTest, ReturnEndsNearTheHeroAndStayEndsOnlyByACommand) {
  Summon();
  Put(kPetActor, 1500, 1000);
  ASSERT_EQ(m_pet->CommandFollow(), 1);
  Take();
  for (int i = 0; i < 20; ++i) Frame(100);
  EXPECT_THAT(Take(), Contains(Behaviour(0)));
  EXPECT_LT(m_pet->GetDistanceToOwner(), 100);

  ASSERT_EQ(m_pet->CommandStay(), 1);
  Put(kPetActor, 1900, 1000);
  Take();
  for (int i = 0; i < 20; ++i) Frame(200);
  const Lines lines = Take();
  EXPECT_THAT(lines, Not(Contains(HasSubstr("enter 19"))));
  EXPECT_THAT(lines, Not(Contains(HasSubstr("item behaviour"))));
}

TEST_F(SummonedPetTest, NoStepWhileBlockedDeadOrNotInTheSummonedState) {
  Summon();
  Put(kPetActor, 1500, 1000);
  Leave(kPetActor, kActorStateEnterWorld);
  Enter(kPetActor, kActorStateBlocked);
  Frame(300);
  EXPECT_THAT(Take(), Not(Contains(HasSubstr("enter 19"))));
  Leave(kPetActor, kActorStateBlocked);
  Status()->SetPetState(1);
  Frame(300);
  EXPECT_THAT(Take(), Not(Contains(HasSubstr("enter 19"))));
  Status()->SetPetState(kPetStateSummoned);
  Frame(300);
  EXPECT_THAT(Take(), Contains(FollowsHero()));
}

}  // namespace
}  // namespace petai
