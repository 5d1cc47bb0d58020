// The game world as the pet modules use it: the hero and the actors of the
// data set, actor objects made through the "ActorSystem" group, the state
// machine, host movements and casts, probes, selection, avatars and the
// entity, PK, behaviour-state, template and group services.
#include "FixtureBytes.h"
#include "RecordBytes.h"
#include "WorldKeys.h"
#include "WorldTestSupport.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using worldtest::Service;
using worldtest::WorldTest;

using ActorsTest = WorldTest;

// These numbers must agree with the actor ids in the data set. Several tests also spell them out
// inside expected transcript lines, such as "actor rekey 2003 2203", so changing one here means
// changing those strings too.
constexpr int kHero = 1001;
constexpr int kWolf = 2001;
constexpr int kBat = 2002;
constexpr int kFarmer = 2003;
constexpr int kSentry = 2004;
constexpr int kOtherPet = 3002;

// An actor object made the way the summoned pet makes its actor.
struct PetActor {
  // The three pointers are plain references without ownership. All stay null when the group object
  // could not be made, and once the actor is removed with its object they must not be used again.
  IModuleRegistry* child = nullptr;
  IActor* actor = nullptr;
  IAvatar* avatar = nullptr;
};

class ActorGroupTest : public WorldTest {
 protected:
  IModuleRegistry* Group() { return m_host.Registry().FindGroup(kGroupKeyActorSystem); }

  // Makes the child group, finds its actor and avatar parts, attaches and registers the child, and
  // lists the actor last. If no child can be made, the result comes back with null pointers and
  // nothing is registered.
  PetActor MakePetActor(int id) {
    PetActor made;
    made.child = Group()->CreateGroup(host::world::kActorClassName);
    if (made.child == nullptr) return made;
    made.actor = ServiceFromModule<IActor>(made.child->FindModule(host::world::kActorPartKey));
    made.avatar = ServiceFromModule<IAvatar>(made.child->FindModule(host::world::kAvatarPartKey));
    made.child->Attach(Group());
    // Both lists are keyed by the child's module id, not by the actor id passed in. The two are
    // separate numbers, and the removal test below expects list A to be empty again afterwards.
    IModule* childModule = ModulePartOf(made.child);
    Group()->GetRegisterListA(1)->Register(childModule->GetID(), GroupChildInterfaceA(made.child));
    Group()->GetRegisterListB(1)->Register(childModule->GetID(), GroupChildInterfaceB(made.child));
    // The id has to be set before AddActor, because the manager lists an actor under the id it
    // carries at that moment.
    made.actor->SetID(id);
    made.actor->SetActorType(kActorTypePet);
    Actors()->AddActor(made.actor);
    return made;
  }
};

// Reads the hero through the same interfaces a module uses and compares with fixed values, so an
// edit to the hero in the data set shows up here.
TEST_F(ActorsTest, TheHeroComesFromTheDataSet) {
  IActor* hero = Actors()->GetHero();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->GetID(), kHero);
  EXPECT_EQ(Actors()->FindActor(kHero), hero);
  EXPECT_EQ(hero->GetAttribute(103, 0), 45);
  EXPECT_EQ(hero->GetHeroValue(), 7);
  EXPECT_EQ(PlayerDataPetBarCells(hero->GetPlayerData()), 3);
  const HostPoint at = hero->GetPosition();
  EXPECT_EQ(at.x, 1000);
  EXPECT_EQ(at.y, 1000);
  EXPECT_NE(hero->GetAvatar(), nullptr);
  // Player data is absent on the wolf, so a caller has to expect null from GetPlayerData for
  // actors other than the hero.
  EXPECT_EQ(Actors()->FindActor(kWolf)->GetPlayerData(), nullptr);
}

TEST_F(ActorsTest, FindActorOfZeroOrAnUnknownIdIsNull) {
  EXPECT_EQ(Actors()->FindActor(0), nullptr);
  EXPECT_EQ(Actors()->FindActor(424242), nullptr);
}

// Shows that SetID changes the actor's number alone. The module id, given out from kFirstHostId
// upward, stays the same, and so does the module name.
TEST_F(ActorsTest, AnActorIdIsNotItsModuleId) {
  IActor* wolf = Actors()->FindActor(kWolf);
  IModule* part = ModulePartOf(wolf);
  ASSERT_NE(part, nullptr);
  const int moduleId = part->GetID();
  EXPECT_GE(moduleId, host::world::CActorMgr::kFirstHostId);
  wolf->SetID(2101);
  EXPECT_EQ(part->GetID(), moduleId);
  EXPECT_EQ(wolf->GetID(), 2101);
  EXPECT_STREQ(part->GetName(), host::world::kActorPartKey);
}

// Follows one actor through its listing: 2003 is rekeyed to 2203, unlisted, listed again and
// finally ended. The second argument of RemoveActor decides whether the object survives.
TEST_F(ActorsTest, TheListFollowsAddRekeyAndRemove) {
  IActor* farmer = Actors()->FindActor(kFarmer);
  EXPECT_EQ(Actors()->ChangeActorID(farmer, 2203), 0);
  EXPECT_EQ(Actors()->FindActor(kFarmer), nullptr);
  EXPECT_EQ(Actors()->FindActor(2203), farmer);
  EXPECT_EQ(Actors()->RemoveActor(2203, 0), 0);  // unlisted, still alive
  EXPECT_EQ(Actors()->FindActor(2203), nullptr);
  // Although it was listed under 2203, the actor answers its own id 2003 at this point, so the
  // AddActor below lists it under 2003 again and not under 2203.
  EXPECT_EQ(farmer->GetID(), kFarmer);
  EXPECT_EQ(Actors()->AddActor(farmer), 0);
  EXPECT_EQ(Actors()->FindActor(kFarmer), farmer);
  EXPECT_EQ(Actors()->RemoveActor(kFarmer, 1), 0);  // ended
  EXPECT_EQ(Actors()->FindActor(kFarmer), nullptr);
  // The id is no longer listed, so a second removal answers -1 instead of ending anything twice.
  // After the removal with 1 the farmer pointer must not be followed.
  EXPECT_EQ(Actors()->RemoveActor(kFarmer, 1), -1);
  EXPECT_EQ(Actors()->AddActor(nullptr), -1);
  EXPECT_THAT(Lines(), Contains("actor rekey 2003 2203"));
}

// With the bat renumbered to 2001, adding it takes over the wolf's entry. The id then leads to the
// bat, and the old id 2002 leads nowhere, so a duplicate id is not refused.
TEST_F(ActorsTest, AddingUnderATakenIdReplacesTheListing) {
  IActor* bat = Actors()->FindActor(kBat);
  bat->SetID(kWolf);
  Actors()->AddActor(bat);
  EXPECT_EQ(Actors()->FindActor(kWolf), bat);
  EXPECT_EQ(Actors()->FindActor(kBat), nullptr);
}

// One probe case: a direction in degrees and a distance, both measured from the hero, and the id
// expected there. As the cases below show, 360 points east, 90 south, 180 west and 270 north.
struct Probe {
  float angle;
  int distance;
  int found;  // 0 for none
};

// Deriving from WorldTest gives each case a freshly built world, since the test framework makes a
// new fixture object per case.
class ProbeActor : public WorldTest, public ::testing::WithParamInterface<Probe> {};

// A null answer is turned into 0, so one comparison covers both hits and misses. The distance need
// not be exact: 180 finds the wolf at 200 and 540 finds the bat at 500. But 90 east is the point
// (1090, 1000), 110 short of the wolf, and finds nothing.
TEST_P(ProbeActor, FindsTheActorNearThePointFromTheHero) {
  IActor* actor = Actors()->ProbeActor(GetParam().angle, GetParam().distance, 0);
  EXPECT_EQ(actor != nullptr ? actor->GetID() : 0, GetParam().found);
}

// The hero stands at (1000, 1000); the wolf 200 east, the bat 500 south,
// the farmer 200 west, the sentry 300 north.
INSTANTIATE_TEST_SUITE_P(Rings, ProbeActor,
                         ::testing::Values(Probe{360.0f, 180, kWolf}, Probe{90.0f, 540, kBat},
                                           Probe{180.0f, 180, kFarmer}, Probe{270.0f, 270, kSentry},
                                           Probe{90.0f, 90, 0}, Probe{360.0f, 90, 0},
                                           Probe{360.0f, 630, 0}));

// Passing null is allowed for the relation and for CanAttack, and both answer 0, the same as for
// the farmer, who is neither an enemy nor open to attack.
TEST_F(ActorsTest, RelationPkAndSelectionComeFromTheActors) {
  IActor* wolf = Actors()->FindActor(kWolf);
  IActor* farmer = Actors()->FindActor(kFarmer);
  EXPECT_EQ(Actors()->GetRelation(wolf), kActorRelationEnemy);
  EXPECT_EQ(Actors()->GetRelation(farmer), 0);
  EXPECT_EQ(Actors()->GetRelation(nullptr), 0);
  auto* pk = Service<IPKLogic>(m_host, kServiceKeyPKLogic);
  ASSERT_NE(pk, nullptr);
  EXPECT_NE(pk->CanAttack(wolf, 0), 0);
  EXPECT_EQ(pk->CanAttack(farmer, 0), 0);
  EXPECT_EQ(pk->CanAttack(nullptr, 0), 0);
  EXPECT_EQ(Actors()->FindActor(kSentry)->GetActorType(), kActorTypeNeverTarget);
  EXPECT_EQ(Actors()->GetSelectedTargetID(), 0);
  Actors()->SelectTarget(wolf, 1, 1);
  EXPECT_EQ(Actors()->GetSelectedTargetID(), kWolf);
  // Selecting null clears the selection, and the selected id goes back to 0. SetSelectedTargetID
  // below takes the number directly, without an actor pointer.
  Actors()->SelectTarget(nullptr, 1, 0);
  EXPECT_EQ(Actors()->GetSelectedTargetID(), 0);
  Actors()->SetSelectedTargetID(kBat);
  EXPECT_EQ(Actors()->GetSelectedTargetID(), kBat);
}

TEST_F(ActorsTest, AttributesAreSetThroughTheManager) {
  IActor* wolf = Actors()->FindActor(kWolf);
  EXPECT_EQ(wolf->GetAttribute(104, 0), 900);
  // The wolf reads 0 for attribute 77, so from the value alone a missing attribute cannot be told
  // from one that is really zero.
  EXPECT_EQ(wolf->GetAttribute(77, 0), 0);
  Actors()->SetActorAttribute(wolf, 104, 450);
  EXPECT_EQ(wolf->GetAttribute(104, 0), 450);
  // The pet 3002 points to its owner, actor 3001, through an attribute and not through a pointer.
  EXPECT_EQ(Actors()->FindActor(kOtherPet)->GetAttribute(kActorAttrOwnerActorId, 0), 3001);
  EXPECT_THAT(Lines(), Contains("actor attr 2001 104 450"));
}

// Switching the trace off drops only the transcript line; the attribute itself still changes. The
// last step writes 300 and not 450 again, so the line it looks for can only come from the second
// change.
TEST_F(ActorsTest, AttributeLinesCanBeLeftOutOfTheTranscript) {
  IActor* wolf = Actors()->FindActor(kWolf);
  m_host.Recorder().SetTrace("attr", false);
  Actors()->SetActorAttribute(wolf, 104, 450);
  EXPECT_EQ(wolf->GetAttribute(104, 0), 450);
  EXPECT_THAT(Lines(), Not(Contains(StartsWith("actor attr"))));
  m_host.Recorder().SetTrace("attr", true);
  Actors()->SetActorAttribute(wolf, 104, 300);
  EXPECT_THAT(Lines(), Contains("actor attr 2001 104 300"));
}

// Walks state 34 through its whole life: absent, enterable, entered, holding parameters, left.
// GetState answers null while the state is not held.
TEST_F(ActorsTest, StatesRunEnterLeaveAndKeepTheirParameters) {
  IActorStateMachine* states = Actors()->FindActor(kWolf)->GetStateMachine();
  ASSERT_NE(states, nullptr);
  EXPECT_FALSE(states->IsInState(34));
  EXPECT_EQ(states->GetState(34), nullptr);
  EXPECT_TRUE(states->CanEnterState(34, 0, 0, 0, 0));
  EXPECT_GE(states->EnterState(34, 0, 0, 0, 0), 0);
  EXPECT_TRUE(states->IsInState(34));
  IActorState* state = states->GetState(34);
  ASSERT_NE(state, nullptr);
  // The value -7 is a marker. Reading a parameter that was not set answers -1 and leaves the
  // caller's variable alone, so callers must check the result before they use the output.
  int out = -7;
  EXPECT_EQ(state->GetParam(kStateParamSkillId, &out, 0, 0, 0), -1);
  EXPECT_EQ(out, -7);
  state->SetParam(kStateParamPosition, 11, 22, 0, 0);
  EXPECT_EQ(state->GetParam(kStateParamPosition, &out, 0, 0, 0), 0);
  EXPECT_EQ(out, 11);
  // A parameter that is set still answers -1 when there is no variable to receive its first value.
  EXPECT_EQ(state->GetParam(kStateParamPosition, nullptr, 0, 0, 0), -1);
  EXPECT_EQ(states->LeaveState(34), 0);
  EXPECT_FALSE(states->IsInState(34));
  EXPECT_EQ(states->LeaveState(34), -1);
}

// States 12 and 18 exclude each other, while 34 can be held beside either of them.
TEST_F(ActorsTest, EnteringAnExclusiveStateLeavesTheOther) {
  IActorStateMachine* states = Actors()->FindActor(kWolf)->GetStateMachine();
  states->ForceState(12, 0, 0, 0, 0);
  states->EnterState(34, 0, 0, 0, 0);  // not exclusive: stays
  states->EnterState(18, 0, 0, 0, 0);
  EXPECT_FALSE(states->IsInState(12));
  EXPECT_TRUE(states->IsInState(18));
  EXPECT_TRUE(states->IsInState(34));
  // ElementsAre requires exactly these four lines in this order, so the old state must be reported
  // as left before the new one is reported as entered.
  EXPECT_THAT(Lines(), ElementsAre("state 2001 force 12 0 0 0 0", "state 2001 enter 34 0 0 0 0",
                                   "state 2001 leave 12", "state 2001 enter 18 0 0 0 0"));
}

// The block is set on the host's own actor object, while the checks go through the interface that
// modules use. A refused entry answers a negative number and writes a "refuse" line; ForceState
// passes over the block.
TEST_F(ActorsTest, ABlockedStateCannotBeEnteredButCanBeForced) {
  auto& wolf = *World().Actors().Find(kWolf);
  wolf.States().SetBlocked(19, true);
  IActorStateMachine* states = wolf.GetStateMachine();
  EXPECT_FALSE(states->CanEnterState(19, 0, 0, 0, 0));
  EXPECT_LT(states->EnterState(19, 6, kHero, 60, 0), 0);
  EXPECT_FALSE(states->IsInState(19));
  EXPECT_THAT(Lines(), Contains("state 2001 refuse 19"));
  states->ForceState(19, 6, kHero, 60, 0);
  EXPECT_TRUE(states->IsInState(19));
}

// State 19 with first parameter 2 moves to the point given by the next two, here (1200, 1300).
// State 29 is held only while the movement runs, and on arrival 18 replaces both.
TEST_F(ActorsTest, AMovementToAPointHoldsTheApproachStateUntilItArrives) {
  IActor* wolf = Actors()->FindActor(kWolf);  // at (1200, 1000)
  IActorStateMachine* states = wolf->GetStateMachine();
  ASSERT_GE(states->EnterState(19, 2, 1200, 1300, 0), 0);
  EXPECT_TRUE(states->IsInState(29));
  m_host.Frame(500);  // 300 units a second: 150 on
  EXPECT_EQ(Val(wolf->GetPosition().y), 1150);
  EXPECT_TRUE(states->IsInState(29));
  // After the first frame 150 units are left, which take 500 ms. This frame would cover 180, so
  // the check for 1300 proves that the actor stops at the point and does not run past it.
  m_host.Frame(600);
  EXPECT_EQ(Val(wolf->GetPosition().x), 1200);
  EXPECT_EQ(Val(wolf->GetPosition().y), 1300);
  EXPECT_FALSE(states->IsInState(19));
  EXPECT_FALSE(states->IsInState(29));
  EXPECT_TRUE(states->IsInState(18));
  EXPECT_THAT(Lines(), Contains("move 2001 1200 1300"));
}

// First parameter 6 follows the actor named by the second and stops at the distance given by the
// third. The wolf starts 200 from the hero and may come to 60, so it walks 140, from x 1200 to
// 1060. Unlike a movement to a point, this does not hold state 29.
TEST_F(ActorsTest, AFollowingMovementStopsAtItsDistanceFromTheActor) {
  IActor* wolf = Actors()->FindActor(kWolf);  // 200 east of the hero
  ASSERT_GE(wolf->GetStateMachine()->EnterState(19, 6, kHero, 60, 0), 0);
  EXPECT_FALSE(wolf->GetStateMachine()->IsInState(29));
  m_host.Frame(1000);
  EXPECT_EQ(Val(wolf->GetPosition().x), 1060);
  EXPECT_EQ(Val(wolf->GetPosition().y), 1000);
  EXPECT_TRUE(wolf->GetStateMachine()->IsInState(18));
}

// The target (0, 0) is far from the wolf's place, so leaving state 19 can only come from the
// cancel or the reset. The frame at the end makes sure that no leftover movement still shifts the
// actor.
TEST_F(ActorsTest, CancellingAnActionOrResettingTheMotionStopsTheMovement) {
  IActor* wolf = Actors()->FindActor(kWolf);
  wolf->GetStateMachine()->EnterState(19, 2, 0, 0, 0);
  wolf->CancelAction(1, 0);
  EXPECT_FALSE(wolf->GetStateMachine()->IsInState(19));
  wolf->GetStateMachine()->EnterState(19, 2, 0, 0, 0);
  wolf->GetMotion()->Reset();
  EXPECT_FALSE(wolf->GetStateMachine()->IsInState(19));
  m_host.Frame(1000);
  EXPECT_EQ(Val(wolf->GetPosition().x), 1200);
}

TEST_F(ActorsTest, TheHerosCastRunsForItsSkillsTimeWithItsParameters) {
  ASSERT_EQ(Run("host.cast{skill = 11000201, target = 3001, group = 1}"), "");
  IActorState* cast = Actors()->GetHero()->GetStateMachine()->GetState(24);
  ASSERT_NE(cast, nullptr);
  int value = 0;
  cast->GetParam(kStateParamSkillId, &value, 0, 0, 0);
  EXPECT_EQ(value, 11000201);
  cast->GetParam(kStateParamTargetActorId, &value, 0, 0, 0);
  EXPECT_EQ(value, 3001);
  cast->GetParam(kStateParamGroupId, &value, 0, 0, 0);
  EXPECT_EQ(value, 1);
  // The script gives no position, yet the cast state carries one, and its first value is checked
  // here.
  cast->GetParam(kStateParamPosition, &value, 0, 0, 0);
  EXPECT_EQ(value, 1400);
  // The two frames add up to exactly 900 ms, which pins the end of the cast: still running at 899,
  // over at 900.
  m_host.Frame(899);  // the skill row's 900 ms
  EXPECT_TRUE(Actors()->GetHero()->GetStateMachine()->IsInState(24));
  m_host.Frame(1);
  EXPECT_FALSE(Actors()->GetHero()->GetStateMachine()->IsInState(24));
}

// Member indexes start at 0, so with two members the last is at index 1. An index past the end or
// below zero answers id 0, while an unknown group answers null.
TEST_F(ActorsTest, GroupsAndTheirMembers) {
  auto* groups = Service<IActorGroupService>(m_host, host::world::kKeyActorGroupService);
  ASSERT_NE(groups, nullptr);
  IActorGroup* team = groups->GetGroup(1);
  ASSERT_NE(team, nullptr);
  EXPECT_EQ(team->GetMemberCount(), 2);
  EXPECT_EQ(team->GetMemberID(1), 3001);
  EXPECT_EQ(team->GetMemberID(2), 0);
  EXPECT_EQ(team->GetMemberID(-1), 0);
  EXPECT_EQ(groups->GetGroup(9), nullptr);
}

// Both services answer null for an unknown number, so callers have to check before they read
// fields from the record.
TEST_F(ActorsTest, TemplatesAndBehaviourStatesComeFromTheDataSet) {
  auto* templates = Service<IResTemplateMgr>(m_host, kServiceKeyResTemplateMgr);
  ASSERT_NE(templates, nullptr);
  ActorTemplate* sprite = templates->GetTemplate(502, 1);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(templates->GetTemplate(9999, 1), nullptr);
  auto* behaviours = Service<IBehaviorStateMgr>(m_host, kServiceKeyBehaviorStateMgr);
  const BehaviorStateRecord* record = behaviours->GetStateRecord(8, 1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Val(record->portraitValue), 0x22);
  EXPECT_EQ(FieldText(record->textA), "Fiery");
  EXPECT_EQ(behaviours->GetStateRecord(1, 1), nullptr);
}

// Until a template is set the avatar has no animation and its sprite is not ready and gives no
// frame. Code that draws must cope with these nulls.
TEST_F(ActorsTest, AnAvatarShowsItsTemplatesAnimationAndTexture) {
  IAvatar* avatar = Actors()->GetHero()->GetAvatar();
  auto* templates = Service<IResTemplateMgr>(m_host, kServiceKeyResTemplateMgr);
  EXPECT_EQ(avatar->GetAnimation(0, 0), nullptr);
  EXPECT_FALSE(avatar->GetSprite()->IsReady());
  EXPECT_EQ(avatar->GetSprite()->GetFrame(0, 0), nullptr);
  avatar->SetTemplate(templates->GetTemplate(502, 1), 1);
  // The number 1 that was passed to SetTemplate is the one that finds the template again.
  EXPECT_EQ(avatar->GetTemplate(1), templates->GetTemplate(502, 1));
  IAvatarAnimation* animation = avatar->GetAnimation(0, 0);
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->GetFrameCount(), 10);
  EXPECT_EQ(animation->GetFrameDuration(9), 80);
  // The animation has ten frames, numbered 0 to 9, so 10 is the first index outside it and gives a
  // duration of 0.
  EXPECT_EQ(animation->GetFrameDuration(10), 0);
  EXPECT_TRUE(avatar->GetSprite()->IsReady());
  const AvatarFrameRecord* frame = avatar->GetSprite()->GetFrame(0, 0);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(LoadField<std::uint32_t>(frame, 0x14), 502u);
  avatar->SetPosition(5, 6);
  EXPECT_EQ(Val(avatar->GetPosition()->x), 5);
  avatar->SetDirection(45.0f);
  EXPECT_FLOAT_EQ(avatar->GetDirection(), 45.0f);
}

// Checks how the parts of a made actor hang together: the actor leads to its avatar, its module
// part is owned by the child group, and the manager finds it by id.
TEST_F(ActorGroupTest, TheActorSystemGroupMakesActorObjectsWithAvatars) {
  ASSERT_NE(Group(), nullptr);
  PetActor pet = MakePetActor(5001);
  ASSERT_NE(pet.actor, nullptr);
  ASSERT_NE(pet.avatar, nullptr);
  EXPECT_EQ(pet.actor->GetAvatar(), pet.avatar);
  EXPECT_EQ(ModulePartOf(pet.actor)->GetOwner(), pet.child);
  EXPECT_EQ(Actors()->FindActor(5001), pet.actor);
  // The group offers the template manager under its own key, but it is the same object as the one
  // in the root registry, so template pointers from either side can be compared.
  EXPECT_EQ(
      ServiceFromModule<IResTemplateMgr>(Group()->FindModule(host::world::kGroupTemplateMgrKey)),
      Service<IResTemplateMgr>(m_host, kServiceKeyResTemplateMgr));
  EXPECT_EQ(Group()->CreateGroup("ActorSystem.NoSuchClass"), nullptr);
}

TEST_F(ActorGroupTest, RemovingAGroupActorReleasesItsChildObject) {
  PetActor pet = MakePetActor(5001);
  ASSERT_NE(pet.actor, nullptr);
  // Confirms that the child was there first; otherwise the empty lists checked below would prove
  // nothing.
  ASSERT_EQ(World().ActorGroup().Children().size(), 1u);
  // Ending the actor also releases the group object around it, so all three pointers in pet are
  // dead after this call.
  EXPECT_EQ(Actors()->RemoveActor(5001, 1), 0);
  EXPECT_THAT(World().ActorGroup().Children(), IsEmpty());
  EXPECT_THAT(World().ActorGroup().ListA().Entries(), IsEmpty());
  EXPECT_EQ(Actors()->FindActor(5001), nullptr);
}

TEST_F(ActorGroupTest, AModulesCastRunsOnTheSummonedPetAndStartsTheCooldown) {
  PetActor pet = MakePetActor(5001);
  // The cooldown further down is looked up by the skill together with this GUID, so the two
  // numbers must match.
  pet.actor->SetGUID(70000001, 0);
  IActor* wolf = Actors()->FindActor(kWolf);
  // Takes away the lines written while the pet was made, so that the checks below see only what
  // the cast writes.
  Lines();
  // What the summoned pet does: IModule::FireEvent (2600, 1503, skill, target).
  m_host.Registry().FireEvent(7, 2600, 1503, 31000101, reinterpret_cast<EventParam>(wolf), 0, 0);
  // The event handler runs the cast on the pet at once: state 24 is there without any frame in
  // between.
  IActorState* cast = pet.actor->GetStateMachine()->GetState(24);
  ASSERT_NE(cast, nullptr);
  int value = 0;
  // The event passed the wolf as a pointer, but the cast state stores its id, 2001.
  cast->GetParam(kStateParamTargetActorId, &value, 0, 0, 0);
  EXPECT_EQ(value, kWolf);
  EXPECT_THAT(Lines(), Contains("cast 5001 31000101 2001"));
  EXPECT_TRUE(Items()->GetItemRenderer()->GetCooldown(31000101, 70000001, nullptr, nullptr));
  // The cast ends after 600 ms while the cooldown is still running. That is why the second event
  // enters no state and only writes a line ending in "cooling"; its target is 0 because none was
  // passed.
  m_host.Frame(600);  // the skill's cast time
  EXPECT_EQ(pet.actor->GetStateMachine()->GetState(24), nullptr);
  // Cooling down: the next cast of it is not carried out.
  m_host.Registry().FireEvent(7, 2600, 1503, 31000101, 0, 0, 0);
  EXPECT_EQ(pet.actor->GetStateMachine()->GetState(24), nullptr);
  EXPECT_THAT(Lines(), Contains("cast 5001 31000101 0 cooling"));
}

// With no pet made, the event leaves no cast line at all. Once a pet exists, the same skill does
// run.
TEST_F(ActorGroupTest, ACastWithoutASummonedPetDoesNothing) {
  m_host.Registry().FireEvent(7, 2600, 1503, 34100000, 0, 0, 0);
  EXPECT_FALSE(Saw("cast"));
  // An actor pointer that is none of the world's counts as no target.
  ASSERT_NE(MakePetActor(5001).actor, nullptr);
  // The address of a plain int stands in for a bad pointer. It has to be compared with the known
  // actors before anything is read through it, and the cast goes ahead with target 0.
  int notAnActor = 0;
  m_host.Registry().FireEvent(7, 2600, 1503, 34100000, reinterpret_cast<EventParam>(&notAnActor), 0,
                              0);
  EXPECT_THAT(Lines(), Contains("cast 5001 34100000 0"));
}

// A view is a module of its own, without an actor, so its transcript line carries the module id.
// The portrait is written in decimal: 0xCA0022 becomes 13238306.
TEST_F(ActorGroupTest, AvatarViewsAreMadeAndReleasedThroughTheRegistry) {
  IModule* view = m_host.Registry().CreateModule(host::world::kAvatarViewKey);
  ASSERT_NE(view, nullptr);
  IAvatar* avatar = ServiceFromModule<IAvatar>(view);
  ASSERT_NE(avatar, nullptr);
  avatar->SetPortraitID(0xCA0022);
  EXPECT_THAT(Lines(), Contains("avatar " + std::to_string(view->GetID()) + " portrait " +
                                std::to_string(0xCA0022)));
  // Release needs both the name and the id. The avatar pointer belongs to the view and must not be
  // used afterwards.
  EXPECT_EQ(m_host.Registry().ReleaseModule(view->GetName(), view->GetID()), 0);
  EXPECT_THAT(World().ActorGroup().Modules(), IsEmpty());
}

TEST_F(ActorGroupTest, EntitiesCarryAttachedEffects) {
  auto* entities = Service<IEntityMgr>(m_host, kServiceKeyEntityMgr);
  auto* effects = Service<IEffectMgr>(m_host, kServiceKeyEffectMgr);
  ASSERT_NE(entities, nullptr);
  PetActor pet = MakePetActor(5001);
  // Effects are attached to the avatar's module id, not to the actor id 5001.
  const int owner = ModulePartOf(pet.avatar)->GetID();
  const HostPoint origin{0, 0};
  IEffect* highlight = effects->CreateEntityEffect("pet.highlight", &origin, 100, 0, 0xFFFFFFFF);
  const int handle = entities->AttachEffect(highlight, owner, 3, 11, 1, 0);
  EXPECT_GT(handle, 0);
  EXPECT_THAT(World().Entities().Attached(owner), ElementsAre(handle));
  EXPECT_EQ(entities->DetachEffect(owner, handle), 0);
  // A handle can be detached once; the second try finds nothing and answers -1, as does attaching
  // a null effect.
  EXPECT_EQ(entities->DetachEffect(owner, handle), -1);
  EXPECT_EQ(entities->AttachEffect(nullptr, owner, 3, 11, 1, 0), -1);
  EXPECT_EQ(entities->UpdateEntity(pet.avatar, pet.actor), 0);
  EXPECT_THAT(Lines(), Contains("entity update 5001"));
}

}  // namespace
