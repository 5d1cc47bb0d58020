// The per-frame update (highlight, rest timer) against the host's virtual
// tick counter, the lifespan, title, grade and behaviour texts, and the two
// views.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PetWorld.h"
#include "Platform.h"

namespace pettest {
namespace {

// Compared whole with the last effect name asked for, so a changed path or a different separator
// fails the highlight test.
constexpr char kHighlightEffect[] = "effect\\pet\\pet_highlight";

// ---- Rest timer ------------------------------------------------------------------

struct TimerCase {
  DWORD laterOffset;  // tick of the second update after the first
  bool running;
  unsigned elapsed;
};

class PetRestTimerTest : public PetTest, public ::testing::WithParamInterface<TimerCase> {};

// The timer measures the tick counter from its first update and ends itself
// at 902,500 ms.
TEST_P(PetRestTimerTest, MeasuresTheTickCounterFromTheFirstUpdate) {
  IPet* pet = LoadedPet();
  constexpr DWORD kFirstTick = 50000;
  // The counter is set before the first update because that update takes its start from it. The
  // start is 50000, not 0, so an elapsed time that forgot to subtract it would stand out.
  PlatformSetTickCount(kFirstTick);
  pet->SetTimerRunning(true);
  pet->Update(16);
  // The first update leaves 1 and not 0, although no time has passed.
  EXPECT_EQ(pet->GetTimerElapsed(), 1u);
  EXPECT_EQ(static_cast<DWORD>(pet->GetTimerStart()), kFirstTick);
  PlatformSetTickCount(kFirstTick + GetParam().laterOffset);
  // The frame length of 16 must have no influence. In the first case two updates of 16 would add
  // up to 32, while the expected 1000 is the distance between the two ticks.
  pet->Update(16);
  EXPECT_EQ(pet->IsTimerRunning(), GetParam().running);
  EXPECT_EQ(pet->GetTimerElapsed(), GetParam().elapsed);
}

// 902499 is the last value that still runs; 902500 stops the timer and clears the elapsed time to
// 0. An update that comes much later, at 2000000, must end the same way and not leave the large
// value behind.
INSTANTIATE_TEST_SUITE_P(Limit, PetRestTimerTest,
                         ::testing::Values(TimerCase{1000, true, 1000},
                                           TimerCase{902499, true, 902499},
                                           TimerCase{902500, false, 0},
                                           TimerCase{2000000, false, 0}));

TEST_F(PetTest, HostFramesDriveTheRestTimerThroughTheGroupChild) {
  IPet* pet = LoadedPet();
  PlatformSetTickCount(1000);
  pet->SetTimerRunning(true);
  world.Host().Frame(40);  // the first update: the timer starts at this frame's tick
  EXPECT_EQ(pet->GetTimerElapsed(), 1u);
  // 25 frames of 40 ms move the counter 1000 ms past the start tick, so the elapsed time is 1000.
  // The 1 from the first update is replaced, not added to.
  for (int frame = 0; frame < 25; ++frame) world.Host().Frame(40);
  EXPECT_EQ(pet->GetTimerElapsed(), 1000u);  // wall-clock ticks, not summed frames
  // One long frame of 901500 ms brings the total since the start to exactly 902500, the limit at
  // which the timer ends itself.
  world.Host().Frame(902500 - 1000);
  EXPECT_FALSE(pet->IsTimerRunning());
  EXPECT_EQ(pet->GetTimerElapsed(), 0u);
}

TEST_F(PetTest, TimerFieldsAsTheOtherModulesSetThem) {
  IPet* pet = LoadedPet();
  pet->SetTimerElapsed(500);
  // Adds to the value set before: 500 + 25 = 525.
  pet->AddTimerElapsed(25);
  EXPECT_EQ(pet->GetTimerElapsed(), 525u);
  pet->SetTimerRunning(true);  // a start clears the elapsed time
  EXPECT_TRUE(pet->IsTimerRunning());
  EXPECT_EQ(pet->GetTimerElapsed(), 0u);
  // The start is a signed value and comes back as it was set, which is why the timer test above
  // casts it to DWORD before comparing it with a tick.
  pet->SetTimerStart(-5);
  EXPECT_EQ(pet->GetTimerStart(), -5);
  pet->SetTimerRunning(false);
  // The value is set after the stop, so the 77 is what the update has to leave alone.
  pet->SetTimerElapsed(77);
  pet->Update(10);  // a stopped timer stays as it is
  EXPECT_EQ(pet->GetTimerElapsed(), 77u);
}

// ---- Highlight -------------------------------------------------------------------

class PetHighlightTest : public PetTest {
 protected:
  // The recorded calls are cleared last, after loading and attaching, so the tests can compare the
  // list with the highlight's own calls. The effect names are not cleared, which is why the tests
  // look at the last name.
  void SetUp() override {
    pet = LoadedPet();
    actor = &world.AddActor(31, /*avatarModuleId=*/900);
    pet->AttachActor(actor);
    world.entities.calls.clear();
  }
  IPet* pet = nullptr;
  FakeActor* actor = nullptr;
};

TEST_F(PetHighlightTest, ShownOnTheActorsAvatarAndNotRestartedWhileShowing) {
  pet->ShowEffect(true);
  pet->ShowEffect(true);
  // Two requests, one attach: the second finds the highlight showing and does nothing. The 900 is
  // the module id of the avatar given in SetUp, so the effect hangs on the avatar and not on the
  // pet.
  EXPECT_EQ(world.entities.calls, std::vector<std::string>{"attach owner 900 3 11 1 0"});
  ASSERT_GE(world.effects.names.size(), 2u);  // the start handler's, then this one's
  EXPECT_EQ(world.effects.names.back(), kHighlightEffect);
  pet->ShowEffect(false);
  EXPECT_EQ(world.entities.calls.back(), "detach owner 900 handle 7");
  pet->ShowEffect(true);  // hidden, so shown anew
  EXPECT_EQ(world.entities.calls.back(), "attach owner 900 3 11 1 0");
}

// The milliseconds passed to successive updates, and whether the highlight is still there after
// the last of them.
struct HighlightCase {
  std::vector<int> frames;
  bool shown;
};

class PetHighlightTimeTest : public PetHighlightTest,
                             public ::testing::WithParamInterface<HighlightCase> {};

// Hidden by the update after which the milliseconds since it appeared reach 999.
TEST_P(PetHighlightTimeTest, HiddenOnceItsTimeIsUp) {
  pet->ShowEffect(true);
  // Unlike the rest timer, the highlight counts the milliseconds handed to Update, so no tick
  // counter is set here.
  for (const int ms : GetParam().frames) pet->Update(ms);
  // rfind with position 0 matches at the start of the text alone, so this is a prefix test.
  // ShowEffect has already recorded an attach, so back() has an element to look at.
  const bool detached = world.entities.calls.back().rfind("detach", 0) == 0;
  EXPECT_EQ(!detached, GetParam().shown);
}

// The sum decides, not a single frame: 500 + 498 = 998 still shows, 500 + 499 = 999 hides. Frames
// of 0 ms add nothing, however many there are.
INSTANTIATE_TEST_SUITE_P(Duration, PetHighlightTimeTest,
                         ::testing::Values(HighlightCase{{998}, true}, HighlightCase{{999}, false},
                                           HighlightCase{{500, 498}, true},
                                           HighlightCase{{500, 499}, false},
                                           HighlightCase{{0, 0, 0}, true}));

TEST_F(PetHighlightTest, NothingWithoutActorAvatarOrEffect) {
  // First an actor without an avatar, then no actor at all. In both cases ShowEffect must return
  // without asking for an attachment.
  actor->avatar = nullptr;
  pet->ShowEffect(true);
  pet->AttachActor(nullptr);
  pet->ShowEffect(true);
  EXPECT_TRUE(world.entities.calls.empty());
}

TEST_F(PetHighlightTest, StopDetachesAShowingHighlight) {
  pet->ShowEffect(true);
  // Stopping has to take the effect off the avatar and also forget it. The 5000 ms below are well
  // past the 999 ms limit, so a highlight still remembered would be detached twice and give three
  // calls in place of two.
  world.Host().Stop();
  EXPECT_EQ(world.entities.calls.back(), "detach owner 900 handle 7");
  pet->Update(5000);  // nothing left to hide
  EXPECT_EQ(world.entities.calls.size(), 2u);
}

// ---- Life and lifespan -------------------------------------------------------------

struct LifespanCase {
  // Life and maximum are stored in hundredths of what the text shows: a maximum of 1200000 is
  // displayed as 12000.
  std::int32_t life;
  std::int32_t lifeMax;
  std::string text;  // GBK
};

class PetLifespanTest : public PetTest, public ::testing::WithParamInterface<LifespanCase> {};

TEST_P(PetLifespanTest, TextByMaximum) {
  PetRecord record = MakeFixtureRecord(0);
  record.data.life = GetParam().life;
  record.data.lifeMax = GetParam().lifeMax;
  IPet* pet = LoadedPet(record);
  // The two getters answer the stored numbers unchanged; the scaling belongs to the text alone.
  EXPECT_EQ(pet->GetLife(), GetParam().life);
  EXPECT_EQ(pet->GetLifeMax(), GetParam().lifeMax);
  EXPECT_EQ(std::string(pet->GetLifespanText()), GetParam().text);
}

// The texts are compared byte for byte, so they are spelled as escapes and do not depend on the
// encoding of the source. The numbers are joined on separately: a digit written right behind an
// escape in the same literal would be read as part of it.
const std::string kNormal = "\xD5\xFD\xB3\xA3";
const std::string kHealthy = "\xBD\xA1\xBF\xB5";
const std::string kLongLived = "\xB3\xA4\xCA\xD9";
const std::string kEternal = "\xD3\xC0\xC9\xFA";
const std::string kNoLimit = "\xC3\xBB\xD3\xD0\xCA\xD9\xC3\xFC\xCF\xDE\xD6\xC6";

// The maximum picks the grade, and the current value is divided by 100 and rounded up: 1199950
// gives 12000, 101 gives 2, 100 gives 1 and 0 stays 0. A pet with any life left therefore does not
// show 0. A maximum of 0 with life 0 is the grade without a limit.
INSTANTIATE_TEST_SUITE_P(
    Grades, PetLifespanTest,
    ::testing::Values(LifespanCase{1199950, 1200000, kNormal + "   12000/12000"},
                      LifespanCase{101, 1200000, kNormal + "   2/12000"},
                      LifespanCase{100, 1200000, kNormal + "   1/12000"},
                      LifespanCase{0, 1600000, kHealthy + "   0/16000"},
                      LifespanCase{2000000, 2000000, kLongLived + "   20000/20000"},
                      LifespanCase{0, 0, kEternal + "   " + kNoLimit},
                      LifespanCase{5, 0, ""},              // maximum below current
                      LifespanCase{1200001, 1200000, ""},  // likewise
                      LifespanCase{10, 1500000, ""}));     // no such grade

// ---- Aptitudes, grade, title ------------------------------------------------------

TEST_F(PetTest, AptitudesOfThePrimaryAttributes) {
  IPet* pet = LoadedPet();
  // The index counts from 1: 1 to 4 are the four aptitudes, which add up to the 7000 the title
  // cases start from. 0 and 5 lie just outside and answer 0.
  const int expected[] = {0, 1000, 1000, 2000, 3000, 0};
  for (int k = 0; k <= 5; ++k) EXPECT_EQ(pet->GetAptitude(k), expected[k]) << k;
}

TEST_F(PetTest, GradeOutsideOneToFiveShowsTheFirstGradeName) {
  PetRecord record = MakeFixtureRecord(0);
  IPet* pet = LoadedPet(record);
  std::vector<std::string> names;
  for (int grade = 0; grade <= 6; ++grade) {
    // The grade is changed on the loaded pet, with no reload in between, so the name must follow
    // the attribute's current value. Each name is copied into a string before the next call.
    pet->SetAttr(kAttrGrade, grade);
    names.emplace_back(pet->GetGradeName());
  }
  EXPECT_EQ(names[0], names[1]);
  EXPECT_EQ(names[6], names[1]);
  // Shows that the five real grades have five different, non-empty names. Without this, a function
  // that gave one text for everything would pass the two comparisons above.
  for (int a = 1; a <= 5; ++a) {
    EXPECT_FALSE(names[a].empty());
    for (int b = a + 1; b <= 5; ++b) EXPECT_NE(names[a], names[b]) << a << " " << b;
  }
}

struct TitleCase {
  // Becomes the last part of the test's name, so it has to be unique in the list and, by
  // GoogleTest's rules, made of letters and digits.
  const char* name;
  std::vector<int> skills;  // cells 0 onward
  int aptitudeShift;        // added to the first aptitude (fixture sum 7000)
  int strengthenCount;
  std::string title;
};

class PetTitleTest : public PetTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(PetTitleTest, JoinsSkillGiftAndStrengthenTitles) {
  world.AddTitleRows();
  PetRecord record = MakeFixtureRecord(0);
  // The shift moves the sum of the aptitudes: -1 gives 6999 and 2000 gives 9000, to land just
  // below a row's maximum or exactly on it.
  record.data.primary[0].aptitude += GetParam().aptitudeShift;
  record.data.strengthenCount = static_cast<std::uint8_t>(GetParam().strengthenCount);
  IPet* pet = LoadedPet(record);
  int cell = 0;
  for (const int skill : GetParam().skills) world.PutSkill(45, 0, cell++, skill);
  EXPECT_EQ(std::string(pet->GetTitle()), GetParam().title);
}

// Traced for the first case: 34100002 and 34900005 are above level 1 and 34100001 is not, so two
// skills give Master, the sum 7000 gives Gifted and the count gives +4. A sum equal to a maximum
// belongs to the next row: 6999 is Plain, 7000 is Gifted, 9000 is Prodigy. No upgraded skill just
// leaves its part out, but a count without a row, such as 7, empties the whole title.
INSTANTIATE_TEST_SUITE_P(
    Titles, PetTitleTest,
    ::testing::Values(
        TitleCase{"TwoLevelledSkills", {34100002, 34100001, 34900005}, 0, 4, "MasterGifted+4"},
        TitleCase{"AllSkillsLevelOne", {34100001, 34900001}, 0, 4, "Gifted+4"},
        TitleCase{"SumAtAMaximumFallsIntoTheNextRow", {}, 2000, 4, "Prodigy+4"},
        TitleCase{"SumBelowTheFirstRowsMaximum", {}, -1, 5, "Plain+5"},
        TitleCase{"NoStrengthenRow", {34100002}, 0, 7, ""},
        TitleCase{"ThreeLevelledSkills", {34100002, 34100003, 34100004}, 2000, 5, "SageProdigy+5"}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return info.param.name; });

TEST_F(PetTest, TitleIsCutToNineteenBytes) {
  // The row starts with the number of upgraded skills it is for, here 1, followed by the text at
  // byte 4.
  Bytes longRow = TitleRow(4);
  Put<std::int32_t>(longRow, 0, 1);
  PutText(longRow, 4, "Keeper of the Old Songs");
  world.resources.Table(kResTablePetSkillTitle).AddRow(longRow);
  world.AddTitleRows();  // the long row for one skill comes first
  IPet* pet = LoadedPet();
  world.PutSkill(45, 0, 0, 34100002);
  // The text has 23 characters, so the cut falls inside its last word, and nothing of the gift and
  // strengthen parts is left.
  EXPECT_EQ(std::string(pet->GetTitle()), "Keeper of the Old S");
}

TEST_F(PetTest, MissingTitleTablesAreReportedAndGiveNoTitle) {
  world.AddTitleRows();
  // Two of the title tables are taken away and the skill titles stay, so the empty title is caused
  // by the missing tables.
  world.resources.Drop(kResTablePetGiftTitle);
  world.resources.Drop(kResTablePetStrengthenTitle);
  IPet* pet = LoadedPet();
  world.Host().Recorder().TakeLogs();
  EXPECT_STREQ(pet->GetTitle(), "");
  std::vector<std::string> lines;
  for (const std::string& line : world.Host().Recorder().TakeLogs())
    if (line.find("Assert File:Pet") != std::string::npos) lines.push_back(line);
  // Two lines in a fixed order: the check goes on after the first missing table, so that both show
  // up in a single call.
  EXPECT_EQ(lines, (std::vector<std::string>{"StarhavenLog Assert File:Pet Line:1659",
                                             "StarhavenLog Assert File:Pet Line:1661"}));
}

// ---- Behaviour text ------------------------------------------------------------------

TEST_F(PetTest, BehaviourTextJoinsTheStateRecordsTwoTexts) {
  IPet* pet = LoadedPet();
  // The two texts come from the record under the kind's behaviour key and are joined by one line
  // break.
  EXPECT_STREQ(pet->FormatBehaviourText(), "Curious\nNaps in the sun");
}

TEST_F(PetTest, BehaviourTextsWithoutTheirNulStayInTheirFields) {
  BehaviorStateRecord& record = world.behaviourStates.records[kBehaviourKey];
  // Both fields are filled to their last byte. Each copy must stop at its field's size, or the
  // bytes behind the first text would appear ahead of the line break.
  std::memset(record.textA, 'a', sizeof record.textA);
  std::memset(record.textB, 'b', sizeof record.textB);
  IPet* pet = LoadedPet();
  EXPECT_EQ(std::string(pet->FormatBehaviourText()),
            std::string(sizeof record.textA, 'a') + "\n" + std::string(sizeof record.textB, 'b'));
}

TEST_F(PetTest, NoBehaviourKeyNoText) {
  // The kind row keeps its behaviour key as a 16-bit value at byte 0x238, and 0 means that the
  // kind has none. The row is installed before the pet is loaded.
  Put<std::int16_t>(world.KindRow(), 0x238, 0);
  world.InstallKindRow();
  IPet* pet = LoadedPet();
  EXPECT_STREQ(pet->FormatBehaviourText(), "");
  IAvatar* portrait = pet->GetPortraitView();
  // The portrait view is still made; it just has no picture set on it. Callers get a view here,
  // not null.
  ASSERT_NE(portrait, nullptr);
  EXPECT_TRUE(static_cast<FakeAvatar*>(portrait)->portraitIds.empty());
}

// ---- Views ---------------------------------------------------------------------------

TEST_F(PetTest, AvatarViewTakesTheKindsTemplateThenTheActors) {
  IPet* pet = LoadedPet();
  FakeActor& actor = world.AddActor(31);
  // A template different from the kind's, so the list below tells which of the two sources each
  // entry came from.
  ActorTemplate* actorTemplate = FakeTemplateMgr::TemplateOf(5);
  actor.avatar->ownTemplate = actorTemplate;
  pet->AttachActor(&actor);
  auto* view = static_cast<FakeAvatar*>(pet->GetAvatarView());
  ASSERT_NE(view, nullptr);
  // The first request alone leaves three entries: the kind's template, then the actor's over it,
  // and the actor's once more from the refresh. The order matters, because the actor's own look
  // has to win.
  EXPECT_EQ(view->templates,
            (std::vector<ActorTemplate*>{FakeTemplateMgr::TemplateOf(kTemplateNumber),
                                         actorTemplate, actorTemplate}));  // made, then refreshed
  EXPECT_EQ(pet->GetAvatarView(), view);
  EXPECT_EQ(view->templates.size(), 3u);  // refreshed once only
  // Loading again, even from the same index, marks the view as out of date. The next request then
  // adds one entry and keeps the view object.
  pet->Load(0);
  pet->GetAvatarView();
  EXPECT_EQ(view->templates.size(), 4u);  // an own pet copies the actor's template again
}

TEST_F(PetTest, AViewedPetsAvatarViewTakesItsKindsTemplateAtEachRefresh) {
  world.PutPet(MakeFixtureRecord(0), 80);
  IPet* pet = world.CreatePet();
  pet->SetSource(kPetSourceViewed);
  pet->Refresh(0);
  auto* view = static_cast<FakeAvatar*>(pet->GetAvatarView());
  ASSERT_NE(view, nullptr);
  // The first request set the template twice, once when the view was made and once on refreshing
  // it. This second Refresh adds one more at the next request, which makes the three expected
  // below. No actor is attached, so they are all the kind's.
  pet->Refresh(0);
  pet->GetAvatarView();
  EXPECT_EQ(view->templates,
            std::vector<ActorTemplate*>(3, FakeTemplateMgr::TemplateOf(kTemplateNumber)));
}

TEST_F(PetTest, ViewsNeedTheirServicesAndTryAgainLater) {
  // Taken away before the pet is made, so the pet does not meet a working template service at any
  // time.
  world.Register(kServiceKeyResTemplateMgr, nullptr);
  IPet* pet = LoadedPet();
  EXPECT_EQ(pet->GetAvatarView(), nullptr);
  // A failed request must not leave a half-made view behind: none may be alive after the null
  // answer.
  EXPECT_EQ(FakeView::Live(), 0);
  EXPECT_NE(pet->GetPortraitView(), nullptr);  // the portrait needs no templates
}

TEST_F(PetTest, PortraitTakesTheBehaviourStatesPicture) {
  IPet* pet = LoadedPet();
  auto* portrait = static_cast<FakeAvatar*>(pet->GetPortraitView());
  ASSERT_NE(portrait, nullptr);
  EXPECT_EQ(portrait->portraitIds, std::vector<int>{0xCA0123});
  pet->Load(0);
  pet->GetPortraitView();
  EXPECT_EQ(portrait->portraitIds.size(), 1u);  // an own pet's portrait is set once

  // The second half repeats the steps for a viewed pet, whose portrait follows each Refresh. An
  // own pet's portrait keeps the picture it got when it was made.
  world.PutPet(MakeFixtureRecord(0), 80);
  IPet* viewed = world.CreatePet();
  viewed->SetSource(kPetSourceViewed);
  viewed->Refresh(0);
  auto* viewedPortrait = static_cast<FakeAvatar*>(viewed->GetPortraitView());
  EXPECT_EQ(viewedPortrait->portraitIds.size(), 2u);  // made, then refreshed
  // Asking again without a Refresh in between sets no picture, so repeated requests cost no new
  // one.
  viewed->GetPortraitView();
  EXPECT_EQ(viewedPortrait->portraitIds.size(), 2u);
  viewed->Refresh(0);
  viewed->GetPortraitView();
  EXPECT_EQ(viewedPortrait->portraitIds.size(), 3u);
}

TEST_F(PetTest, StopReleasesBothViews) {
  IPet* pet = LoadedPet();
  ASSERT_NE(pet->GetAvatarView(), nullptr);
  ASSERT_NE(pet->GetPortraitView(), nullptr);
  // Both views are counted before the stop, so the 0 afterwards proves that the pet gave up its
  // two references.
  EXPECT_EQ(FakeView::Live(), 2);
  world.Host().Stop();
  EXPECT_EQ(FakeView::Live(), 0);
  // The same pet object is used on after the restart. It must have dropped its old view pointers
  // at the stop, or it would hand out a released view here. The count is 1 because the portrait is
  // not asked for again.
  world.Host().Start();
  EXPECT_NE(pet->GetAvatarView(), nullptr);  // made anew on the next request
  EXPECT_EQ(FakeView::Live(), 1);
}

}  // namespace
}  // namespace pettest
