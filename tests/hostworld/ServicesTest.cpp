// The smaller services: automatic casting, the skill engine's presence,
// the device clock, effects, the network sender and the identity service.
#include <string>
#include <vector>

#include "DeviceDisplay.h"
#include "EffectServices.h"
#include "HostEffects.h"
#include "NetServices.h"
#include "SkillServices.h"
#include "WorldKeys.h"
#include "WorldTestSupport.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using worldtest::Service;
using worldtest::WorldTest;

using ServicesTest = WorldTest;

// Drives each service through the interface the registry hands out, then checks the effect from
// the host's side, by way of World() or the recorder. The fixture sets the tick counter to 0 and
// restores the real clock afterwards, and time moves here by m_host.Frame or PlatformSetTickCount.
// Lines() and TakeSent() drain what they return, so an expectation on them covers just the time
// since the previous call. Two tests build their own host objects: one needs a data set with a
// single effect, the other a registry that outlives its world.
TEST_F(ServicesTest, EveryServiceIsFoundUnderItsKeyAsItsInterface) {
  EXPECT_NE(Service<IItemLogic>(m_host, kServiceKeyItemLogic), nullptr);
  EXPECT_NE(Service<IItemLogic>(m_host, "ItemLogic"), nullptr);
  EXPECT_NE(Service<IActorMgr>(m_host, kServiceKeyActorMgr), nullptr);
  EXPECT_NE(Service<IEntityMgr>(m_host, kServiceKeyEntityMgr), nullptr);
  EXPECT_NE(Service<IPKLogic>(m_host, kServiceKeyPKLogic), nullptr);
  EXPECT_NE(Service<IBehaviorStateMgr>(m_host, kServiceKeyBehaviorStateMgr), nullptr);
  EXPECT_NE(Service<IResTemplateMgr>(m_host, kServiceKeyResTemplateMgr), nullptr);
  EXPECT_NE(Service<IActorGroupService>(m_host, host::world::kKeyActorGroupService), nullptr);
  EXPECT_NE(Service<ISkillLogic>(m_host, kServiceKeySkillLogic), nullptr);
  EXPECT_NE(Service<ISkillEngine>(m_host, kServiceKeySkillEngine), nullptr);
  EXPECT_NE(Service<IEffectMgr>(m_host, kServiceKeyEffectMgr), nullptr);
  EXPECT_NE(Service<IDevice>(m_host, kServiceKeyDevice), nullptr);
  EXPECT_NE(Service<IResourceMgr>(m_host, kServiceKeyResourceMgr), nullptr);
  EXPECT_NE(Service<IRecordLoader>(m_host, kServiceKeyRecordLoader), nullptr);
  EXPECT_NE(Service<INetSender>(m_host, host::world::kKeyNetSender), nullptr);
  EXPECT_NE(Service<IIdentityService>(m_host, host::world::kKeyIdentityService), nullptr);
  // A service's IModule is not its first base: the two pointers differ.
  IModule* module = m_host.Registry().FindModule(kServiceKeyActorMgr);
  // The casts to void* matter: between related types a plain comparison would first convert one
  // pointer to the other's type and so hide the offset. Reinterpreting the module's address as the
  // service would therefore be wrong.
  EXPECT_NE(static_cast<void*>(module), static_cast<void*>(Actors()));
}

TEST_F(ServicesTest, AutoCastingKeepsTheSkillsTheModuleSets) {
  IPetAutoSkillSet* skills =
      Service<ISkillLogic>(m_host, kServiceKeySkillLogic)->GetPetAutoSkillSet();
  ASSERT_NE(skills, nullptr);
  EXPECT_EQ(skills->SetBasicSkill(34100000, 1), 1);
  EXPECT_EQ(skills->SetAutoSkill(32000101, 0), 1);
  EXPECT_EQ(skills->SetAutoSkill(32000102, 1), 1);
  // An id of 0 or below is refused with 0. The checks below show that a refused call neither
  // replaces the stored basic skill nor records a line.
  EXPECT_EQ(skills->SetAutoSkill(0, 1), 0);
  EXPECT_EQ(skills->SetBasicSkill(-3, 1), 0);
  EXPECT_EQ(World().Skills().AutoSkills().BasicSkill(), 34100000);
  // at() throws on a missing key, so this also proves that a skill set to 0 stays in the map with
  // the value 0 instead of being dropped.
  EXPECT_EQ(World().Skills().AutoSkills().AutoSkills().at(32000101), 0);
  EXPECT_EQ(World().Skills().AutoSkills().AutoSkills().at(32000102), 1);
  EXPECT_THAT(Lines(), ElementsAre("skill basic 34100000 1", "skill auto 32000101 0",
                                   "skill auto 32000102 1"));
}

TEST_F(ServicesTest, TheDeviceTellsTheTickCounterAndTheFrameRate) {
  IDevice* device = Service<IDevice>(m_host, kServiceKeyDevice);
  EXPECT_EQ(device->GetTimeMs(), 0);
  m_host.Frame(250);
  EXPECT_EQ(device->GetTimeMs(), 250);
  PlatformSetTickCount(0xFFFFFFFFu);
  EXPECT_EQ(device->GetTimeMs(), -1);  // signed; it wraps
  // The rate is a stored setting and not a measurement: it is still 30 after the single 250 ms
  // frame above.
  EXPECT_EQ(device->GetFrameRate(), 30);
  World().Device().SetFrameRate(60);
  EXPECT_EQ(device->GetFrameRate(), 60);
}

TEST_F(ServicesTest, AnEffectIsFinishedOnceItsPlaysHaveEnded) {
  IEffectMgr* effects = Service<IEffectMgr>(m_host, kServiceKeyEffectMgr);
  IEffect* once = effects->CreateEffect("pet.marker", 0, 2, 0.0f, 0, 100);
  IEffect* looping = effects->CreateEffect("pet.aura", 0, 1, 0.0f, 0, 100);
  ASSERT_NE(once, nullptr);
  ASSERT_NE(looping, nullptr);
  // Having no running play is not enough to count as finished; the effect must have been played
  // first.
  EXPECT_FALSE(once->IsFinished());  // not played yet
  const int play = effects->Play(once, 10, 20, 0);
  const int loop = effects->Play(looping, 0, 0, 0);
  EXPECT_GT(play, 0);
  EXPECT_NE(play, loop);
  // The marker's play lasts 1000 ms from tick 0. At 999 it still runs, and the next millisecond
  // ends it, so the end is inclusive.
  m_host.Frame(999);
  EXPECT_FALSE(once->IsFinished());
  m_host.Frame(1);
  EXPECT_TRUE(once->IsFinished());
  m_host.Frame(100000);
  EXPECT_FALSE(looping->IsFinished());
  // Move and Stop take the number Play returned, not the effect.
  effects->Move(loop, 5, 5);
  effects->Stop(loop);
  EXPECT_TRUE(looping->IsFinished());
  effects->Stop(loop);          // stopped already: nothing
  effects->Move(424242, 1, 1);  // unknown: nothing
  EXPECT_EQ(effects->Play(nullptr, 0, 0, 0), -1);
  EXPECT_EQ(effects->CreateEffect(nullptr, 0, 1, 0.0f, 0, 100), nullptr);
  EXPECT_EQ(effects->CreateEffect("", 0, 1, 0.0f, 0, 100), nullptr);
  // The calls that were refused or came too late leave no line. A play line holds the play's
  // number, the effect's number, the three position arguments and the name.
  EXPECT_THAT(Lines(),
              ElementsAre("effect create 1 2 pet.marker", "effect create 2 1 pet.aura",
                          "effect play 1 1 10 20 0 pet.marker", "effect play 2 2 0 0 0 pet.aura",
                          "effect move 2 5 5", "effect stop 2"));
}

// A play that has ended or was stopped is forgotten, however many come and
// go; what the effects answer does not change with it.
TEST_F(ServicesTest, EffectPlaysThatEndedAreNotKept) {
  IEffectMgr* effects = Service<IEffectMgr>(m_host, kServiceKeyEffectMgr);
  IEffect* looping = effects->CreateEffect("pet.aura", 0, 1, 0.0f, 0, 100);
  IEffect* once = effects->CreateEffect("pet.marker", 0, 2, 0.0f, 0, 100);
  ASSERT_NE(looping, nullptr);
  ASSERT_NE(once, nullptr);
  int lastOnce = -1;
  // Each round ends two plays in different ways, one by Stop and one by running out its 1000 ms,
  // which makes 2000 ended plays in total.
  for (int round = 0; round < 1000; ++round) {
    effects->Stop(effects->Play(looping, 0, 0, 0));
    lastOnce = effects->Play(once, 0, 0, 0);
    m_host.Frame(1000);  // the one-off play has ended
  }
  // One ended play may still be held at this point; what the bound rules out is growth with the
  // number of rounds.
  EXPECT_LE(World().Effects().HeldPlays(), 1u);
  // The effects must still answer as finished although their plays are forgotten, so this answer
  // cannot depend on finding an old play.
  EXPECT_TRUE(looping->IsFinished());
  EXPECT_TRUE(once->IsFinished());
  // Drops the lines of the loop, so that the last check sees just what follows.
  Lines();
  effects->Stop(lastOnce);  // ended: nothing
  effects->Move(lastOnce, 1, 1);
  const int running = effects->Play(looping, 0, 0, 0);
  // Playing a finished effect again makes it unfinished.
  EXPECT_FALSE(looping->IsFinished());
  EXPECT_THAT(World().Effects().RunningPlays(), ElementsAre(running));
  EXPECT_THAT(Lines(), ElementsAre("effect play " + std::to_string(running) + " 1 0 0 0 pet.aura"));
}

// Effects are kept in blocks: every one stays valid, keeps its name and its
// number, and only the manager's own effects are taken for effects.
TEST_F(ServicesTest, ManyEffectsStayValidAndKeepTheirNames) {
  IEffectMgr* effects = Service<IEffectMgr>(m_host, kServiceKeyEffectMgr);
  std::vector<IEffect*> made;
  for (int i = 0; i < 300; ++i)
    made.push_back(effects->CreateEffect(i % 2 == 0 ? "pet.aura" : "pet.marker", 0, 2, 0.0f, 0,
                                         100));
  Lines();
  for (int i = 0; i < 300; ++i) {
    ASSERT_NE(made[i], nullptr);
    const std::string* name = World().Effects().NameOf(made[i]);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(*name, i % 2 == 0 ? "pet.aura" : "pet.marker");
  }
  EXPECT_EQ(World().Effects().EffectCount(), 300u);
  // Effect numbers start at 1, so index 150 is number 151; the index is even, hence pet.aura.
  const int play = effects->Play(made[150], 3, 4, 0);
  EXPECT_THAT(Lines(),
              ElementsAre("effect play " + std::to_string(play) + " 151 3 4 0 pet.aura"));
  // Inside an effect, but not one.
  auto* inside = reinterpret_cast<IEffect*>(reinterpret_cast<char*>(made[150]) + 8);
  // A check that the address lies within a block would accept this pointer. It has to match the
  // start of an effect.
  EXPECT_EQ(World().Effects().NameOf(inside), nullptr);
  EXPECT_EQ(effects->Play(inside, 0, 0, 0), -1);
}

TEST(EffectNames, OnlyListedNamesMakeEffectsWithoutAnyNameEntry) {
  host::CHostRecorder recorder;
  host::world::CWorldJournal journal(recorder);
  host::world::DataSet data;
  // The 300 is the play's length in milliseconds: started at tick 0, it is finished at tick 300.
  data.effects["known"] = host::world::EffectDef{"known", 300};
  host::world::CEffectMgr effects(journal, data);
  EXPECT_EQ(effects.CreateEffect("unknown", 0, 1, 0.0f, 0, 100), nullptr);
  IEffect* known = effects.CreateEffect("known", 0, 0, 0.0f, 0, 100);
  ASSERT_NE(known, nullptr);
  PlatformSetTickCount(0);
  effects.Play(known, 0, 0, 0);
  PlatformSetTickCount(300);
  EXPECT_TRUE(known->IsFinished());
  // A foreign pointer has to be turned down by its address alone, since reading an effect through
  // the address of one int would run past it.
  int foreign = 0;
  EXPECT_EQ(effects.Play(reinterpret_cast<IEffect*>(&foreign), 0, 0, 0), -1);
  // This is a plain TEST without the fixture's TearDown, so the clock must be handed back here, or
  // later tests would see a frozen one.
  PlatformUseRealClock();
}

TEST_F(ServicesTest, TheSenderRecordsEachRequestWithItsNumberAndBody) {
  INetSender* sender = Service<INetSender>(m_host, host::world::kKeyNetSender);
  // The buffer needs the full size because the whole body is recorded, and zero bytes do not end
  // it: just the first two differ from zero here.
  std::string body(kNetRequestBodySize, '\0');
  body[0] = 0x17;
  body[1] = 2;
  EXPECT_EQ(sender->SendMessage(0, 8, body.data(), kNetSendOption, 4242, 17), 0);
  const auto sent = m_host.Recorder().TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].message, 8);
  EXPECT_EQ(sent[0].body, body);  // every one of the 14,347 bytes
}

TEST_F(ServicesTest, ASenderToldToRefuseSendsNothing) {
  INetSender* sender = Service<INetSender>(m_host, host::world::kKeyNetSender);
  std::string body(kNetRequestBodySize, '\0');
  body[0] = 0x14;
  World().Sender().SetRefusing(true);
  EXPECT_NE(sender->SendMessage(0, 8, body.data(), kNetSendOption, 0, 0), 0);
  EXPECT_THAT(m_host.Recorder().TakeSent(), IsEmpty());
  // The line gives the message number and the body's first byte in hexadecimal, so 0x14 reads 14
  // and not 20.
  EXPECT_THAT(Lines(), ElementsAre("refuse 8 14"));
  World().Sender().SetRefusing(false);
  // A missing body fails even with refusing switched off, and nothing is recorded as sent.
  EXPECT_NE(sender->SendMessage(0, 8, nullptr, kNetSendOption, 0, 0), 0);  // no body
  EXPECT_THAT(m_host.Recorder().TakeSent(), IsEmpty());
  EXPECT_EQ(sender->SendMessage(0, 12, body.data(), kNetSendOption, 0, 0), 0);
  EXPECT_EQ(m_host.Recorder().TakeSent().size(), 1u);
}

TEST_F(ServicesTest, TheIdentityServiceWritesTheDataSetsValues) {
  IIdentityService* identity = Service<IIdentityService>(m_host, host::world::kKeyIdentityService);
  int a = 0;
  int b = 0;
  identity->GetIdentity(&a, &b);
  EXPECT_EQ(a, 4242);
  EXPECT_EQ(b, 17);
  identity->GetIdentity(nullptr, &b);  // a null pointer is skipped
  World().Identity().SetIdentity(1, 2);
  // The new pair is seen through the interface fetched earlier, so the service reads its current
  // values at each call.
  identity->GetIdentity(&a, nullptr);
  EXPECT_EQ(a, 1);
}

TEST_F(ServicesTest, TheWorldLeavesNothingBehindInTheRegistry) {
  host::CEventDispatcher dispatcher;
  host::CHostRecorder recorder;
  host::CHostKernel kernel(recorder);
  host::CRootRegistry registry(kernel, dispatcher, recorder);
  {
    // The inner scope destroys the world while the registry lives on, which lets the checks after
    // it look for leftovers.
    host::world::CHostWorld world(registry, recorder);
    ASSERT_TRUE(world.Loaded());
    IModuleRegistry* group = registry.FindGroup(kGroupKeyActorSystem);
    ASSERT_NE(group, nullptr);
    // Creating a group and a module first proves that both work while the world exists; otherwise
    // the null results below would show nothing.
    ASSERT_NE(group->CreateGroup(host::world::kActorClassName), nullptr);
    ASSERT_NE(registry.CreateModule(host::world::kAvatarViewKey), nullptr);
  }
  EXPECT_EQ(registry.FindModule(kServiceKeyActorMgr), nullptr);
  EXPECT_EQ(registry.Group(kGroupKeyActorSystem)->FindModule(host::world::kGroupTemplateMgrKey),
            nullptr);
  // This has to come before the CreateGroup call below, which would add a child again.
  EXPECT_THAT(registry.Group(kGroupKeyActorSystem)->Children(), IsEmpty());
  EXPECT_EQ(registry.CreateModule(host::world::kAvatarViewKey), nullptr);
  // The group itself can still be created after the world is gone, but it no longer receives the
  // actor part.
  EXPECT_EQ(registry.FindGroup(kGroupKeyActorSystem)
                ->CreateGroup(host::world::kActorClassName)
                ->FindModule(host::world::kActorPartKey),
            nullptr);
}

}  // namespace
