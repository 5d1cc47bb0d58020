// The player's commands, AI modes and skill settings through the real
// module: both command tables blocked or not, the recall of a far pet, the
// mode setters and the automatic casting's flags.
#include <functional>
#include <limits>

#include "SummonedPetHost.h"

namespace petai {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The pet is 1,000 from the hero, so every recall-if-far sends message 12.
constexpr const char* kRecall = "send 12";
// Expected when an attack command finds nothing selected, even if the pet has a target. A skill
// shows it only when it needs a target and there is neither a target nor a selection.
constexpr const char* kNothingToAttack = "remind 21518";

class Commands : public SummonedPetTest {
 protected:
  void Ready(bool withTarget, int selected, bool blocked) {
    Summon();
    Put(kPetActor, 1000, 2000);
    if (withTarget) m_pet->CastSkill(kWolfyBasic, Actor(kCaveBat));  // the target is 2002
    Leave(kPetActor, kActorStateCast);
    World().SetSelectedTargetID(selected);
    if (blocked) Enter(kPetActor, kActorStateBlocked);
    Take();
  }
  // What the command showed and sent, and where its cast went.
  Lines Seen(const Lines& lines) {
    Lines seen = Only(lines, {kRecall, kNothingToAttack, "fire"});
    for (std::string& line : seen)
      if (line.rfind(kRecall, 0) == 0) line = kRecall;  // the body does not matter here
    return seen;
  }
};

// One starting situation and what the attack command must do in it. The lines in before are
// expected whether or not the pet is blocked.
struct AttackRow {
  const char* name;
  bool withTarget;
  // 0 means nothing is selected.
  int selected;
  std::vector<std::string> before;  // shown or sent before the attack
  // Null when no cast follows even for a free pet, as when the current target is selected again.
  const char* castAt;               // the cast line when not blocked
};

// Each row runs twice, free and blocked: seven rows make 14 tests.
class CommandAttackRows : public Commands,
                          public ::testing::WithParamInterface<std::tuple<AttackRow, bool>> {};

TEST_P(CommandAttackRows, ShowSendAndAttack) {
  const auto& [row, blocked] = GetParam();
  Ready(row.withTarget, row.selected, blocked);
  // The attack command answers 1 even when blocked, unlike CommandUseSkill, so its result does not
  // tell whether a cast went out.
  EXPECT_EQ(m_pet->CommandAttack(), 1);
  std::vector<std::string> expected = row.before;
  // Blocking takes away only the cast. TargetAnotherValid expects "send 12" and then the fire line
  // when free, but "send 12" alone when blocked.
  if (!blocked && row.castAt != nullptr) {
    expected.push_back(std::string("fire 2600 1503 34100000 ") + row.castAt);
  }
  const Lines seen = Seen(Take());
  EXPECT_EQ(seen, expected);
}

// An invalid selection still gets the basic attack aimed at an actor, but without a recall. With a
// target and no selection the pet casts at nothing and is not recalled either.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandAttackRows,
    ::testing::Combine(
        ::testing::Values(
            AttackRow{"TargetNoSelection", true, 0, {kNothingToAttack}, "0 0 0"},
            AttackRow{"TargetSelectedAgain", true, kCaveBat, {}, nullptr},
            AttackRow{"TargetAnotherValid", true, kGreyWolf, {kRecall}, "ptr 0 0"},
            AttackRow{"TargetAnotherInvalid", true, kFarmer, {}, "ptr 0 0"},
            AttackRow{"NoTargetNoSelection", false, 0, {kNothingToAttack, kRecall}, "0 0 0"},
            AttackRow{"NoTargetValid", false, kGreyWolf, {kRecall}, "ptr 0 0"},
            AttackRow{"NoTargetInvalid", false, kSentry, {}, "ptr 0 0"}),
        ::testing::Bool()),
    [](const auto& info) {
      // Gives names such as "TargetNoSelectionBlocked". GoogleTest needs them unique and made of
      // letters, digits and underscores, so a new row's name must keep to that.
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "Blocked" : "Free");
    });

// Like AttackRow, but with the skill to use. castAt is set in every row, because each of these
// situations ends in a cast when the pet is free.
struct SkillRow {
  const char* name;
  bool withTarget;
  int selected;
  int skill;
  std::vector<std::string> before;
  const char* castAt;  // "ptr" at an actor, "0" without one
};

class CommandUseSkillRows : public Commands,
                            public ::testing::WithParamInterface<std::tuple<SkillRow, bool>> {};

TEST_P(CommandUseSkillRows, ChooseTheTargetAndCast) {
  const auto& [row, blocked] = GetParam();
  Ready(row.withTarget, row.selected, blocked);
  const int result = m_pet->CommandUseSkill(row.skill);
  std::vector<std::string> expected = row.before;
  // NoneNeedsTarget, when free, expects the reminder, then the recall, then a cast of kBite with
  // target 0: the missing target does not stop the cast.
  if (!blocked)
    expected.push_back("fire 2600 1503 " + std::to_string(row.skill) + " " + row.castAt + " 0 0");
  const Lines seen = Seen(Take());
  EXPECT_EQ(seen, expected);
  // Here the result does follow the block: 0 when blocked, although reminders and recalls may
  // already have gone out.
  EXPECT_EQ(result, blocked ? 0 : 1);
}

// With a target, kBite goes to an actor whatever is selected. Without one, an invalid selection is
// not aimed at, and the cast goes out with target 0. The trace shows any actor as "ptr", so these
// rows prove that there was a target, not which one.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandUseSkillRows,
    ::testing::Combine(
        ::testing::Values(SkillRow{"TargetNoSelection", true, 0, kBite, {}, "ptr"},
                          SkillRow{"TargetSelectedAgain", true, kCaveBat, kBite, {}, "ptr"},
                          SkillRow{"TargetAnotherValid", true, kGreyWolf, kBite, {kRecall}, "ptr"},
                          SkillRow{"TargetAnotherInvalid", true, kFarmer, kBite, {}, "ptr"},
                          SkillRow{
                              "NoneNeedsTarget", false, 0, kBite, {kNothingToAttack, kRecall}, "0"},
                          SkillRow{"NoneNoTargetNeeded", false, 0, kGuard, {kRecall}, "0"},
                          SkillRow{"NoTargetValid", false, kGreyWolf, kBite, {kRecall}, "ptr"},
                          SkillRow{"InvalidNoTargetNeeded", false, kFarmer, kGuard, {}, "0"},
                          SkillRow{"InvalidNeedsTarget", false, kFarmer, kBite, {}, "0"}),
        ::testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "Blocked" : "Free");
    });

TEST_F(Commands, TheSelectionIsCastAtEvenAfterAnEarlierUntargetedCast) {
  Ready(false, 0, false);
  Enter(kPetActor, kActorStateFight);  // a fighting pet keeps its target and the flag stays
  ASSERT_EQ(m_pet->CommandUseSkill(kGuard), 1);
  Leave(kPetActor, kActorStateCast);
  World().SetSelectedTargetID(kGreyWolf);
  Take();
  ASSERT_EQ(m_pet->CommandUseSkill(kBite), 1);
  EXPECT_THAT(Seen(Take()), Contains("fire 2600 1503 31000101 ptr 0 0"));
}

TEST_F(Commands, InStateOneTheBasicAttackReplacesTheChosenSkill) {
  Ready(false, kGreyWolf, false);
  Enter(kPetActor, kActorStateBasicAttackOnly);
  ASSERT_EQ(m_pet->CommandUseSkill(kBite), 1);
  EXPECT_THAT(Seen(Take()), Contains("fire 2600 1503 34100000 ptr 0 0"));
}

TEST_F(Commands, StayAndFollowAskForTheRecallBeforeTheBlockedTest) {
  Ready(false, 0, true);
  EXPECT_EQ(m_pet->CommandStay(), 0);
  EXPECT_EQ(m_pet->CommandFollow(), 0);
  EXPECT_THAT(Seen(Take()), ElementsAre(kRecall, kRecall));
  Leave(kPetActor, kActorStateBlocked);
  EXPECT_EQ(m_pet->CommandStay(), 1);
  EXPECT_THAT(Take(), Contains(Behaviour(2)));
  EXPECT_EQ(m_pet->CommandFollow(), 1);
  const Lines lines = Take();
  EXPECT_THAT(lines, Contains(Behaviour(3)));
  EXPECT_THAT(lines, Contains(FollowsHero()));
}

TEST_F(Commands, TheHeroJumpsFarAndACommandAsksTheServerToRecallThePet) {
  Summon();
  Put(kHero, 1000, 1799);  // 799 from the pet at (1000, 1000): not yet far
  Put(kPetActor, 1000, 1000);
  Take();
  m_pet->CommandStay();
  EXPECT_THAT(Take(), Not(Contains(HasSubstr("send 12"))));
  Put(kHero, 1000, 1800);
  Take();
  m_pet->CommandFollow();
  const Lines lines = Take();
  EXPECT_THAT(Seen(lines), Contains(kRecall));
  EXPECT_THAT(lines, Contains(FollowsHero()));  // and it runs back
}

// ---- The pet's own actor -----------------------------------------------------------

// The script selects the summoned pet itself; the pet's actor is made one
// that the PK rules would let the hero attack. No command casts at the pet,
// and it never faces itself: the cast goes out without a target, as for an
// empty selection. Other selections stay as they were (the rows above).
class OwnActorSelected : public Commands {
 protected:
  void SelectThePet() {
    Ready(false, 0, false);
    host::world::ActorDef def = PetActor()->Describe();
    def.attackable = true;
    PetActor()->Apply(def);
    lua_State* L = m_host.Lua().State();
    ASSERT_EQ(luaL_dostring(L, "lua_SetSelectMainPet()"), 0);
    ASSERT_EQ(World().GetSelectedTargetID(), kPetActor);
    Take();
  }
  static void ExpectNoCastAtThePet(const Lines& lines) {
    EXPECT_THAT(lines, Not(Contains(HasSubstr(" ptr "))));
    EXPECT_THAT(lines, Not(Contains("actor face 5001 5001")));
  }
};

TEST_F(OwnActorSelected, NoCommandCastsAtThePet) {
  const struct {
    const char* name;
    std::function<int(IActivedPet*)> command;
    const char* cast;  // the cast line, without a target
  } rows[] = {
      {"attack", [](IActivedPet* pet) { return pet->CommandAttack(); },
       "fire 2600 1503 34100000 0 0 0"},
      {"a skill that needs a target", [](IActivedPet* pet) { return pet->CommandUseSkill(kBite); },
       "fire 2600 1503 31000101 0 0 0"},
      {"a skill without a target", [](IActivedPet* pet) { return pet->CommandUseSkill(kGuard); },
       "fire 2600 1503 32000101 0 0 0"},
      {"the selected target", [](IActivedPet* pet) { return pet->AttackSelectedTarget(); },
       "fire 2600 1503 34100000 0 0 0"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SelectThePet();
    row.command(m_pet);
    const Lines lines = Take();
    ExpectNoCastAtThePet(lines);
    EXPECT_THAT(Only(lines, {"fire"}), ElementsAre(row.cast));
    // The pet keeps no target of its own: the next attack step drops it.
    Leave(kPetActor, kActorStateCast);
    Frame(400);
    ExpectNoCastAtThePet(Take());
  }
}

TEST_F(OwnActorSelected, ACastAtThePetsActorGoesOutWithoutATarget) {
  SelectThePet();
  EXPECT_EQ(m_pet->CastSkill(kBite, PetActor()), 1);
  const Lines lines = Take();
  ExpectNoCastAtThePet(lines);
  EXPECT_THAT(Only(lines, {"fire"}), ElementsAre("fire 2600 1503 31000101 0 0 0"));
  EXPECT_EQ(m_pet->IsValidTarget(PetActor()), 0);
  EXPECT_EQ(m_pet->IsValidTarget(Actor(kGreyWolf)), 1);
}

// An Active pet whose own actor the PK rules call attackable passes over it
// (ring 1 finds it first) and attacks the wolf of ring 2.
TEST_F(OwnActorSelected, TheActiveAIPassesOverThePet) {
  SelectThePet();
  World().SetSelectedTargetID(0);
  Put(kPetActor, 1100, 1000);  // at ring 1's last probe
  m_pet->SetAIModeActive();
  m_host.Recorder().SetTrace("probe", true);
  Take();
  Frame(10);
  const Lines lines = Take();
  EXPECT_THAT(lines, Contains("probe 360 90 5001"));
  EXPECT_THAT(lines, Not(Contains("actor face 5001 5001")));
  EXPECT_THAT(lines, Contains("actor face 5001 2001"));
  EXPECT_THAT(Only(lines, {"fire"}), ElementsAre("fire 2600 1503 34100000 ptr 0 0"));
}

// ---- No skill -----------------------------------------------------------------------

// Skill 0 or below names no skill: nothing reaches the host, and the
// attack step after it still drops an attack without target at once, so the
// untargeted-cast flag was left as it was (0).
TEST_F(Commands, UseSkillWithoutASkillDoesNothing) {
  for (const int skill : {0, -1, std::numeric_limits<int>::min()}) {
    SCOPED_TRACE(skill);
    Ready(false, 0, false);
    m_pet->CommandAttack();  // nothing selected: Attack without target, flag 0
    Enter(kPetActor, kActorStateCast);  // a cast runs: a set flag would hold the attack
    Take();
    EXPECT_EQ(m_pet->CommandUseSkill(skill), 0);
    EXPECT_THAT(Take(), IsEmpty());
    Frame(400);
    EXPECT_THAT(Take(), Contains(Behaviour(0)));
    m_pet->ResetAI();
    m_pet->SetAIModeDefensive();
  }
}

// ---- AI modes ---------------------------------------------------------------------

TEST_F(Commands, ABlockedModeChangeIsRefusedAndTheModeReadsAsBefore) {
  Ready(false, 0, true);
  EXPECT_EQ(m_pet->SetAIModeActive(), 0);
  EXPECT_EQ(m_pet->SetAIModePassive(), 0);
  EXPECT_EQ(m_pet->SetAIMode(2), 0);
  EXPECT_THAT(Only(Take(), {"send", "item ai"}), IsEmpty());
  EXPECT_EQ(m_pet->GetAIMode(), kPetAIDefensive);
  Leave(kPetActor, kActorStateBlocked);
  EXPECT_EQ(m_pet->SetAIMode(2), 1);
  EXPECT_THAT(Only(Take(), {"send", "item ai"}), ElementsAre("item ai 10 0 0 2", "send 8 1a02"));
  EXPECT_EQ(m_pet->SetAIMode(7), 0);
  EXPECT_EQ(m_pet->GetAIMode(), kPetAIActive);
}

// A result of 0 does not mean that nothing happened here: the message is sent and the new mode
// reads back. Only the item line is absent.
TEST_F(SummonedPetTest, WithoutAPetTheModeIsStoredAndSentButNotTaken) {
  EXPECT_EQ(m_pet->SetAIModeActive(), 0);
  EXPECT_THAT(Only(Take(), {"send", "item"}), ElementsAre("send 8 1a02"));
  EXPECT_EQ(m_pet->GetAIMode(), kPetAIActive);
}

// Differs from the mode setters, which refuse while state 34 is entered: the reset answers 1 and
// its mode change reaches the item.
TEST_F(Commands, ResetAIStopsFollowsAndGoesPassiveEvenWhenBlocked) {
  Ready(true, 0, true);
  EXPECT_EQ(m_pet->ResetAI(), 1);
  const Lines lines = Take();
  EXPECT_THAT(lines, Contains("state 5001 enter 18 0 0 0 0"));
  EXPECT_THAT(lines, Contains("item ai 10 0 0 0"));
  EXPECT_EQ(m_pet->GetAIMode(), kPetAIPassive);
}

// ---- Skill settings and the automatic casting ------------------------------------

TEST_F(SummonedPetTest, SettingsKeepTheFirstValueAndFlipTheFlag) {
  Summon();
  EXPECT_EQ(m_pet->GetSkillSetting(kGuard), -1);
  // The host's automatic casting answers 1 to each change.
  EXPECT_EQ(m_pet->SetSkillSetting(kGuard, 41), 1);
  EXPECT_EQ(m_pet->SetSkillSetting(kGuard, 42), 1);
  EXPECT_EQ(m_pet->GetSkillSetting(kGuard), 41);
  EXPECT_THAT(Only(Take(), {"skill"}),
              ElementsAre("skill auto 32000101 1", "skill auto 32000101 0"));
  // A skill the automatic casting does not know is never flipped.
  EXPECT_EQ(m_pet->ToggleAutoSkill(kBite), 0);
  EXPECT_EQ(m_pet->GetAutoSkillFlag(kBite), 0);
  EXPECT_THAT(Only(Take(), {"skill"}), IsEmpty());
  // Blocked: 1 and nothing else.
  Enter(kPetActor, kActorStateBlocked);
  EXPECT_EQ(m_pet->ToggleAutoSkill(kGuard), 1);
  EXPECT_EQ(m_pet->SetSkillSetting(kBite, 5), 1);
  EXPECT_EQ(m_pet->GetSkillSetting(kBite), -1);
  EXPECT_THAT(Only(Take(), {"skill"}), IsEmpty());
}

TEST_F(SummonedPetTest, AReSummonTurnsTheAutoCastFlagsOffAgain) {
  Summon();
  ASSERT_EQ(m_pet->ToggleAutoSkill(kGuard), 1);
  ASSERT_EQ(m_pet->GetAutoSkillFlag(kGuard), 1);
  Summon();
  EXPECT_EQ(m_pet->GetAutoSkillFlag(kGuard), 0);
  // The toggle has to turn the flag on. Had the old flag survived the second summon, this line
  // would end in 0.
  m_pet->ToggleAutoSkill(kGuard);
  EXPECT_THAT(Only(Take(), {"skill"}), ElementsAre("skill auto 32000101 1"));
}

// The id cast is the same as kBite's, but the command takes no target, so the trace shows 0 in the
// target's place.
TEST_F(SummonedPetTest, TheBandSkillIsCastWithoutTarget) {
  Summon();
  EXPECT_EQ(m_pet->CastPetSkillNoTarget(), 1);
  EXPECT_THAT(Only(Take(), {"fire"}), ElementsAre("fire 2600 1503 31000101 0 0 0"));
}

}  // namespace
}  // namespace petai
