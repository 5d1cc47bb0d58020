// The pet's actions through the real module: distances to the hero, the
// return, the re-aim of a running fight, stopping, placing, casting and the
// behaviour's highlight.
#include "SummonedPetHost.h"

namespace petai {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

struct Offset {
  int distance;
  bool onX;
  int sign;
};

class Distances : public SummonedPetTest, public ::testing::WithParamInterface<Offset> {};

// The limits 100 (near), 150 (return), 280 (re-aim) and 800 (far) on each
// axis and sign.
TEST_P(Distances, DecideNearReturnReaimAndFar) {
  Summon();
  const Offset o = GetParam();
  const int dx = o.onX ? o.sign * o.distance : 0;
  const int dy = o.onX ? 0 : o.sign * o.distance;
  Put(kPetActor, 1000 + dx, 1000 + dy);
  Leave(kPetActor, kActorStateEnterWorld);
  EXPECT_EQ(m_pet->GetDistanceToOwner(), o.distance);
  EXPECT_EQ(m_pet->IsNearOwner(), o.distance < 100 ? 1 : 0);
  EXPECT_EQ(m_pet->NeedReturnToOwner(), o.distance > 150 ? 1 : 0);
  EXPECT_EQ(m_pet->IsFarFromOwner(), o.distance >= 800 ? 1 : 0);

  // A running fight up to 280 away is re-aimed at the hero; farther, the pet
  // follows the hero.
  Enter(kPetActor, kActorStateFight);
  Take();
  const int moved = m_pet->MoveToOwner();
  const Lines lines = Take();
  if (o.distance <= 280) {
    EXPECT_EQ(moved, 0);
    EXPECT_THAT(lines, ElementsAre("state 5001 param 33 9 1000 1000"));
  } else {
    EXPECT_EQ(moved, 1);
    EXPECT_THAT(lines, Contains(FollowsHero()));
  }
}

std::vector<Offset> AllOffsets() {
  std::vector<Offset> offsets;
  for (const int d : {99, 100, 150, 151, 280, 281, 799, 800})
    for (const bool onX : {true, false})
      for (const int sign : {1, -1}) offsets.push_back({d, onX, sign});
  return offsets;
}

INSTANTIATE_TEST_SUITE_P(Limits, Distances, ::testing::ValuesIn(AllOffsets()),
                         [](const auto& info) {
                           return std::to_string(info.param.distance) +
                                  (info.param.onX ? "X" : "Y") +
                                  (info.param.sign > 0 ? "Plus" : "Minus");
                         });

TEST_F(SummonedPetTest, TwoBillionApartIsFarWithoutOverflow) {
  Summon();
  Put(kPetActor, 1000 + 2000000000, 1000);
  EXPECT_EQ(m_pet->GetDistanceToOwner(), 2000000000);
  EXPECT_EQ(m_pet->IsFarFromOwner(), 1);
  // On both axes the distance saturates at the largest int.
  Put(kHero, -1000000000, -1000000000);
  Put(kPetActor, 1000000000, 1000000000);
  EXPECT_EQ(m_pet->GetDistanceToOwner(), 2147483647);
  EXPECT_EQ(m_pet->IsFarFromOwner(), 1);
  EXPECT_EQ(m_pet->IsNearOwner(), 0);
}

TEST_F(SummonedPetTest, WithoutAPetTheDistanceIsZeroAndStopStillClearsTheTarget) {
  EXPECT_EQ(m_pet->GetDistanceToOwner(), 0);
  EXPECT_EQ(m_pet->IsNearOwner(), 1);
  EXPECT_EQ(m_pet->NeedReturnToOwner(), 0);
  Summon();
  ASSERT_EQ(m_pet->CastSkill(kWolfyBasic, Actor(kGreyWolf)), 1);  // the target is 2001
  // Wolfy leaves the bag: nothing is summoned.
  List({{70000001, 0, bagtest::kWolfCub, 0, "", 1, {}}});
  ASSERT_EQ(m_pet->GetMainPet(), nullptr);
  m_pet->StopAction();
  List({{70000001, 0, bagtest::kWolfCub, 1, "Wolfy", 12, {bagtest::kSkillBite, 0, kGuard}}});
  Summon();
  Frame(5000);  // the cast is over
  Take();
  // With the target cleared, a skill that needs none goes out without one.
  EXPECT_EQ(m_pet->CommandUseSkill(kGuard), 1);
  EXPECT_THAT(Only(Take(), {"fire"}), ElementsAre("fire 2600 1503 32000101 0 0 0"));
}

TEST_F(SummonedPetTest, IdleAndRunningStatesKeepTheFarPetWhereItIs) {
  Summon();
  Put(kPetActor, 1600, 1000);
  Leave(kPetActor, kActorStateEnterWorld);
  Enter(kPetActor, kActorStateIdle);
  Take();
  EXPECT_EQ(m_pet->CheckReturnToOwner(), 0);
  Leave(kPetActor, kActorStateIdle);
  Enter(kPetActor, kActorStateRunning);
  EXPECT_EQ(m_pet->CheckReturnToOwner(), 0);
  EXPECT_THAT(Take(), Not(Contains(::testing::HasSubstr("enter 19"))));
  Leave(kPetActor, kActorStateRunning);
  EXPECT_EQ(m_pet->CheckReturnToOwner(), 1);
}

TEST_F(SummonedPetTest, StopActionLeavesAndEntersInItsOrder) {
  Summon();
  // The host runs one of 33 and 24 at a time.
  for (const int state : {kActorStateFight, kActorStateApproach, kActorStateLeftOnStop})
    Enter(kPetActor, state);
  Take();
  m_pet->StopAction();
  EXPECT_THAT(Take(),
              ElementsAre("state 5001 leave 33", "state 5001 leave 29", "actor cancel 5001 1",
                          "state 5001 leave 26", "state 5001 reset-commands",
                          "state 5001 enter 18 0 0 0 0", "actor face 5001 1001"));
}

TEST_F(SummonedPetTest, PlaceAtPutsThePetAndTeleportOnlyWhenFar) {
  Summon();
  EXPECT_EQ(m_pet->PlaceAt(1500, 1200), 1);
  EXPECT_THAT(Take(), ElementsAre("move 5001 1500 1200", "actor motion-reset 5001",
                                  "state 5001 leave 12", "state 5001 enter 18 0 0 0 0",
                                  "actor face 5001 1001", "actor attach 5001 1"));
  EXPECT_EQ(m_pet->CheckTeleportToOwner(), 0);  // 538 away
  Put(kPetActor, 1800, 1000);
  Take();
  EXPECT_EQ(m_pet->CheckTeleportToOwner(), 1);
  EXPECT_THAT(Take(), Contains("move 5001 1000 1000"));
}

TEST_F(SummonedPetTest, CastSkillSendsNothingForTheCastThatAlreadyRuns) {
  Summon();
  IActor* wolf = Actor(kGreyWolf);
  EXPECT_EQ(m_pet->CastSkill(kWolfyBasic, wolf), 1);
  EXPECT_THAT(Only(Take(), {"fire", "cast"}),
              ElementsAre("fire 2600 1503 34100000 ptr 0 0", "cast 5001 34100000 2001"));
  // The same skill on the same target while state 24 runs: faced, kept, not sent.
  EXPECT_EQ(m_pet->CastSkill(kWolfyBasic, wolf), 0);
  EXPECT_THAT(Take(), ElementsAre("actor face 5001 2001"));
  // Without a target a cast never counts as running.
  EXPECT_EQ(m_pet->CastSkill(kWolfyBasic, nullptr), 1);
  EXPECT_THAT(Only(Take(), {"fire"}), ElementsAre("fire 2600 1503 34100000 0 0 0"));
  EXPECT_EQ(m_pet->CastSkill(0, wolf), 0);
}

TEST_F(SummonedPetTest, TheHighlightShowsOnceWhenTheAttackBegins) {
  Summon();
  m_pet->AttackTarget(Actor(kGreyWolf));
  m_pet->CommandAttack();  // nothing selected: the pet goes into Attack
  const Lines first = Take();
  m_pet->CommandUseSkill(kGuard);  // Attack again: no second highlight
  const Lines second = Take();
  EXPECT_EQ(Count(first, "effect attach"), 1);
  EXPECT_EQ(Count(second, "effect attach"), 0);
}

}  // namespace
}  // namespace petai
