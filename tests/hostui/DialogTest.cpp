// Message boxes, confirming reminders and information dialogs, their
// answers, and the reminders' texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"

namespace uitest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The callback receives a record and a control but nothing that leads to the test object, so the
// answers are collected in a global.
std::vector<DialogAnswer> g_answers;

// Stores a copy of the record, so that tests can look at it after the call that delivered it has
// returned.
int KeepAnswer(const void* record, IUIControl*) {
  g_answers.push_back(*CallbackRecord<DialogAnswer>(record));
  return 0;
}

// Puts the fields in one fixed order, so that a whole answer can be compared with a list such as
// {11, kDialogButtonOk, 12, 13, 14, 15}.
std::vector<std::int32_t> Ints(const DialogAnswer& a) {
  return {a.first, a.button, a.p2, a.p3, a.p4, a.p5};
}

class Dialogs : public UiHostTest {
 protected:
  void SetUp() override {
    // The list is shared by the whole process, so answers from an earlier test would still be in
    // it.
    g_answers.clear();
    // The 5 is the module the callback belongs to; UnregisterModule(5) further down removes it by
    // that number.
    GameUI()->RegisterUICallback(kUICallbackDialogAnswer, &KeepAnswer, 5, 0, 0, 0, 0);
  }
};

// A question, the answer the host gives, and the DialogAnswer that reaches
// the type-33 callbacks.
struct QuestionCase {
  const char* name;
  // Gets both services so that message boxes and confirming reminders fit one table; each case
  // uses the one it needs.
  std::function<void(IGameUI*, IRemindSystem*)> ask;
  bool ok;
  std::vector<std::int32_t> answer;
  // The transcript line expected as soon as the question is asked, before it is answered.
  std::string line;
};

// Names the case in test listings (the default would dump its bytes).
void PrintTo(const QuestionCase& c, std::ostream* out) { *out << c.name; }

class Questions : public Dialogs, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(Questions, AnsweredByTheHostReachTheCallbacksWithTheirValues) {
  const QuestionCase& c = GetParam();
  c.ask(GameUI(), Remind());
  EXPECT_THAT(Lines(), ElementsAre(c.line));
  EXPECT_TRUE(g_answers.empty());  // nothing before the answer
  // host.answer returns true when it found an open question to close, and the callbacks have run
  // by the time it returns. The second call below returns false because the question is used up.
  EXPECT_TRUE(Boolean(std::string("return host.answer(") + (c.ok ? "true" : "false") + ")"));
  ASSERT_EQ(g_answers.size(), 1u);
  EXPECT_EQ(Ints(g_answers[0]), c.answer);
  EXPECT_FALSE(Boolean("return host.answer(true)"));  // closed
}

INSTANTIATE_TEST_SUITE_P(
    MessageBoxAndRemindConfirm, Questions,
    ::testing::Values(QuestionCase{"MessageBoxOk",
                                   [](IGameUI* ui, IRemindSystem*) {
                                     // The five values are all different, so a swap would show: 11
                                     // arrives in front of the button and 12 to 15 behind it.
                                     ui->MessageBox("Release?", "Pet", kMessageBoxQuestion, 11, 12,
                                                    13, 14, 15, kMessageBoxTag);
                                   },
                                   true,
                                   {11, kDialogButtonOk, 12, 13, 14, 15},
                                   "dialog Pet | Release?"},
                      QuestionCase{"MessageBoxCancel",
                                   [](IGameUI* ui, IRemindSystem*) {
                                     ui->MessageBox("Release?", "Pet", kMessageBoxQuestion, 1, 2, 3,
                                                    4, 5, kMessageBoxTag);
                                   },
                                   false,
                                   {1, host::kDialogButtonCancel, 2, 3, 4, 5},
                                   "dialog Pet | Release?"},
                      QuestionCase{"RemindConfirmCarriesItsTags",
                                   [](IGameUI*, IRemindSystem* remind) {
                                     // The reminder number takes the place of a message box's
                                     // first value, two zeros follow the button, and the two tags
                                     // come last. Here the second tag equals the reminder number;
                                     // the cancel case uses 3 and 4 to tell them apart.
                                     remind->RemindConfirm(0, 21525, 21, 21525, "Place %s?",
                                                           "Fluffy");
                                   },
                                   true,
                                   {21525, kDialogButtonOk, 0, 0, 21, 21525},
                                   "remind 21525 Place Fluffy?"},
                      QuestionCase{"RemindConfirmCancel",
                                   [](IGameUI*, IRemindSystem* remind) {
                                     // With an empty text the transcript line ends right after the
                                     // number.
                                     remind->RemindConfirm(0, 21525, 3, 4, "");
                                   },
                                   false,
                                   {21525, host::kDialogButtonCancel, 0, 0, 3, 4},
                                   "remind 21525"}),
    [](const ::testing::TestParamInfo<QuestionCase>& info) { return info.param.name; });

TEST_F(Dialogs, QuestionsAreAnsweredOldestFirstWhateverTheirService) {
  GameUI()->MessageBox("first", "Q", kMessageBoxQuestion, 1, 0, 0, 0, 0, kMessageBoxTag);
  Remind()->RemindConfirm(0, 21525, 2, 0, "second");
  GameUI()->MessageBox("third", "Q", kMessageBoxQuestion, 3, 0, 0, 0, 0, kMessageBoxTag);
  // The three answers differ in turn, and each question carries its own mark: 1 and 3 as first
  // values, 2 as the reminder's first tag. Together they show that both services share one queue.
  ASSERT_TRUE(Run("host.answer(true) host.answer(false) host.answer(true)"));
  ASSERT_EQ(g_answers.size(), 3u);
  EXPECT_EQ(g_answers[0].first, 1);
  EXPECT_EQ(g_answers[1].p4, 2);
  EXPECT_EQ(g_answers[1].button, host::kDialogButtonCancel);
  EXPECT_EQ(g_answers[2].first, 3);
}

TEST_F(Dialogs, AnAnswerReachesEveryTypeThirtyThreeCallback) {
  // A lambda without captures can be passed as a plain function and can still reach a static. The
  // static keeps its value if the test is repeated in one process, hence the assignment below.
  static int second = 0;
  second = 0;
  GameUI()->RegisterUICallback(
      kUICallbackDialogAnswer,
      [](const void*, IUIControl*) {
        ++second;
        return 0;
      },
      6, 0, 0, 0, 0);
  GameUI()->MessageBox("?", "Q", kMessageBoxQuestion, 0, 0, 0, 0, 0, kMessageBoxTag);
  m_host.Recorder().AnswerOldestDialog(true);
  EXPECT_EQ(g_answers.size(), 1u);
  EXPECT_EQ(second, 1);
}

TEST_F(Dialogs, NoticesAndInformationDialogsAreRecordedButNeverWait) {
  EXPECT_EQ(
      GameUI()->MessageBox("Done.", "Notice", kMessageBoxNotice, 0, 0, 0, 0, 0, kMessageBoxTag), 0);
  // The third argument is shown behind the title, as "Info / OK". When it is empty or null the
  // title stands alone, and null texts read as empty ones, which leaves "dialog |".
  EXPECT_EQ(Info()->ShowInfo("Resting.", "Info", "OK", 2), 0);
  EXPECT_EQ(Info()->ShowInfo("Plain.", "Info", "", 4), 0);
  EXPECT_EQ(Info()->ShowInfo(nullptr, nullptr, nullptr, 1), 0);
  EXPECT_THAT(Lines(), ElementsAre("dialog Notice | Done.", "dialog Info / OK | Resting.",
                                   "dialog Info | Plain.", "dialog |"));
  EXPECT_EQ(m_host.Recorder().OpenQuestions(), 0u);
  EXPECT_TRUE(
      Boolean("local d = host.dialogs() return #d == 4 and d[1].question == false and "
              "d[2].title == 'Info / OK' and d[2].text == 'Resting.'"));
  EXPECT_FALSE(Boolean("return host.answer(true)"));
  EXPECT_TRUE(g_answers.empty());
}

TEST_F(Dialogs, AQuestionIsListedAsOne) {
  GameUI()->MessageBox("Sure?", "Q", kMessageBoxQuestion, 0, 0, 0, 0, 0, kMessageBoxTag);
  EXPECT_TRUE(Boolean("local d = host.dialogs() return d[1].question == true"));
}

TEST_F(Dialogs, TheListKeepsStyleQuestionValuesAndInformationTexts) {
  // For a question the five values are kept in p in the order they were passed. The notice below
  // passes 7 five times, and its entry still has no p.
  GameUI()->MessageBox("Use it?", "Q", kMessageBoxQuestion, 1, 3, 24, 1, 2, kMessageBoxTag);
  GameUI()->MessageBox("Done.", "N", kMessageBoxNotice, 7, 7, 7, 7, 7, kMessageBoxTag);
  Info()->ShowInfo("Wash?", "Wash", "Sure", 1);
  Info()->ShowInfo("Rates", "Essence", nullptr, 2);
  EXPECT_TRUE(Boolean(
      "local d = host.dialogs()\n"
      "local q, n, i, j = d[1], d[2], d[3], d[4]\n"
      "return q.style == 1 and #q.p == 5 and q.p[1] == 1 and q.p[2] == 3 and q.p[3] == 24\n"
      "  and q.p[4] == 1 and q.p[5] == 2 and q.info == nil and q.a == nil\n"
      "  and n.style == 4 and n.p == nil and n.info == nil\n"
      "  and i.style == 1 and i.info == true and i.a == 'Wash' and i.b == 'Sure' and i.p == nil\n"
      "  and j.style == 2 and j.info == true and j.a == 'Essence' and j.b == ''"));
}

TEST_F(Dialogs, UnknownStylesAreIgnored) {
  // Style 1 is a question and 4 a notice. ShowInfo differs in that it also takes 2, as the tests
  // above use it, so 2 is missing from its loop. A refused call returns -1 and leaves neither a
  // line nor an open question.
  for (const int style : {0, 2, 3, 5})
    EXPECT_EQ(GameUI()->MessageBox("x", "y", style, 0, 0, 0, 0, 0, kMessageBoxTag), -1) << style;
  for (const int style : {0, 3, 5}) EXPECT_EQ(Info()->ShowInfo("x", "a", "b", style), -1) << style;
  EXPECT_THAT(Lines(), IsEmpty());
  EXPECT_EQ(m_host.Recorder().OpenQuestions(), 0u);
}

TEST_F(Dialogs, TheCallbacksOfAModuleUnregisteredBeforeTheAnswerAreNotCalled) {
  GameUI()->MessageBox("?", "Q", kMessageBoxQuestion, 0, 0, 0, 0, 0, kMessageBoxTag);
  GameUI()->UnregisterModule(5);
  // The question stays open when its module goes away, so the answer still finds and closes it and
  // returns true; there is just no callback left to run.
  EXPECT_TRUE(m_host.Recorder().AnswerOldestDialog(true));
  EXPECT_TRUE(g_answers.empty());
}

// The recorder may outlive the services (a test's or a script's last
// answer): a question left open then answers nothing, and nothing breaks.
TEST(DialogLifetime, AnAnswerAfterTheServicesAreGoneDoesNothing) {
  // The recorder is declared outside the inner block, so it is still there when the services are
  // destroyed at the closing brace with two questions open.
  host::CHostRecorder recorder;
  host::CLuaRuntime lua;
  // This test does not use the Dialogs fixture, so it has to empty the shared list itself.
  g_answers.clear();
  {
    host::CUiServices ui(recorder, lua);
    ui.GameUI().RegisterUICallback(kUICallbackDialogAnswer, &KeepAnswer, 5, 0, 0, 0, 0);
    ui.GameUI().MessageBox("?", "Q", kMessageBoxQuestion, 0, 0, 0, 0, 0, kMessageBoxTag);
    ui.Remind().RemindConfirm(0, 21525, 1, 2, "?");
  }
  // Both questions are still counted as open and are closed one by one, but their answers must not
  // reach into the destroyed services.
  EXPECT_TRUE(recorder.AnswerOldestDialog(true));
  EXPECT_TRUE(recorder.AnswerOldestDialog(true));
  EXPECT_TRUE(g_answers.empty());
}

// ---- reminders -----------------------------------------------------------------

class Reminders : public UiHostTest {};

TEST_F(Reminders, AreRecordedWithTheirFormattedText) {
  EXPECT_EQ(Remind()->Remind(21528, 0), 0);
  EXPECT_EQ(Remind()->RemindFormat(14, 21516, "%s learned %s", "Fluffy", "Bite"), 0);
  EXPECT_EQ(Remind()->RemindFormat(3, 20311, "needs level %d", 30), 0);
  // A null format counts as no text: the reminder is still recorded and its line ends after the
  // number.
  EXPECT_EQ(Remind()->RemindFormat(14, 21572, nullptr), 0);
  EXPECT_THAT(Lines(), ElementsAre("remind 21528", "remind 21516 Fluffy learned Bite",
                                   "remind 20311 needs level 30", "remind 21572"));
  EXPECT_TRUE(
      Boolean("local r = host.reminders() return #r == 4 and r[1].num == 21528 and "
              "r[1].text == '' and r[2].text == 'Fluffy learned Bite'"));
}

TEST_F(Reminders, KeepTheirChannelAndTagsForTheHost) {
  Remind()->RemindFormat(14, 21516, "%s", "a");
  Remind()->RemindFormat(3, 20311, "%s", "b");
  Remind()->RemindConfirm(0, 21525, 21, 21525, "%s", "c");
  const auto shown = m_host.Recorder().TakeReminders();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].channel, 14);
  EXPECT_EQ(shown[1].channel, 3);
  EXPECT_TRUE(shown[2].confirm);
  // The tags are the third and fourth arguments of RemindConfirm, in that order. The script list
  // shows the same pair from index 1 on, and gives no tags at all for a plain reminder.
  EXPECT_EQ(shown[2].tags[0], 21);
  EXPECT_EQ(shown[2].tags[1], 21525);
}

TEST_F(Reminders, TheListKeepsChannelAndTheTagsOfAConfirmation) {
  Remind()->Remind(21528, 0);
  Remind()->RemindFormat(14, 21549, "%s", "a");
  Remind()->RemindConfirm(0, 21525, 21, 21525, "%s", "c");
  EXPECT_TRUE(Boolean(
      "local r = host.reminders()\n"
      "return r[1].channel == 0 and r[1].tags == nil and r[2].channel == 14 and r[2].tags == nil\n"
      "  and r[3].channel == 0 and #r[3].tags == 2 and r[3].tags[1] == 21\n"
      "  and r[3].tags[2] == 21525 and r[3].text == 'c'"));
}

TEST_F(Reminders, KeepGbkBytesInTheListAndShowUtf8InTheTranscript) {
  // "宠物" in GBK.
  Remind()->RemindFormat(14, 21517, "%s", "\xb3\xe8\xce\xef");
  // The sink gets the two characters as six UTF-8 bytes, while the entry below keeps the four GBK
  // bytes the caller passed.
  EXPECT_THAT(Lines(), ElementsAre("remind 21517 \xe5\xae\xa0\xe7\x89\xa9"));
  const auto reminders = m_host.Recorder().TakeReminders();
  ASSERT_EQ(reminders.size(), 1u);
  EXPECT_EQ(reminders[0].text, "\xb3\xe8\xce\xef");
}

TEST_F(Reminders, KeepTheChannelOfAFormattedReminder) {
  // The plain reminder that follows must report channel 0: the 3 given here belongs to this entry
  // and does not carry over.
  Remind()->RemindFormat(3, 20311, "%s", "x");
  Remind()->Remind(21524, 0);
  const auto reminders = m_host.Recorder().TakeReminders();
  ASSERT_EQ(reminders.size(), 2u);
  EXPECT_EQ(reminders[0].channel, 3);
  EXPECT_EQ(reminders[1].channel, 0);
}

TEST_F(Reminders, KeepALongTextWhole) {
  // Used twice with a slash between, this makes a text of 6001 characters, so formatting into a
  // small fixed buffer would cut it.
  const std::string name(3000, 'n');
  Remind()->RemindFormat(14, 21516, "%s/%s", name.c_str(), name.c_str());
  const auto reminders = m_host.Recorder().TakeReminders();
  ASSERT_EQ(reminders.size(), 1u);
  EXPECT_EQ(reminders[0].text, name + "/" + name);
}

TEST_F(Reminders, NumbersBelowOneAreIgnored) {
  EXPECT_EQ(Remind()->Remind(0, 0), -1);
  EXPECT_EQ(Remind()->RemindFormat(14, -5, "x"), -1);
  // A refused confirmation must not leave a question behind either, or the next host.answer would
  // go to something that was never shown.
  EXPECT_EQ(Remind()->RemindConfirm(0, 0, 1, 2, "x"), -1);
  EXPECT_THAT(Lines(), IsEmpty());
  EXPECT_EQ(m_host.Recorder().OpenQuestions(), 0u);
}

}  // namespace
}  // namespace uitest
