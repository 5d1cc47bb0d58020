// The attribute-point check from the state page to its notice, through the
// host with the real library: command 1006 sends the check for the selected
// pet, and the server's answer (message 8 with result 21596, naming no pet)
// shows the notice of the pet that check was sent for, whatever the page
// selected or checked meanwhile.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "PetItemUITexts.h"
#include "PetUIHost.h"

namespace bagtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kCheckCommand = 1006;
constexpr std::int16_t kCheckAnswer = 21596;

class PointCheckTest : public PetWindowsTest {
 protected:
  void SetUp() override {
    PetWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    ListThreePets();  // Wolfy (12), Ember (45), Shelly (75)
    Select(0);
    TakeLog();
  }

  void Select(int index) { m_bag->SelectPetByIndex(index); }
  void Check() { UICommand(kCheckCommand); }
  void Answer() {
    Body body = ResultMessage(kCheckAnswer);
    Receive(kPetMsgReply, body);
  }

  // The check requests sent (their trailing zero bytes left off) and the
  // notices shown since the last call, in this order.
  Log Seen() {
    Log seen;
    for (const std::string& line : TakeLog())
      if (line.rfind("send 8 28", 0) == 0 || line.rfind("refuse 8 28", 0) == 0)
        seen.push_back(line);
    for (const host::DialogRecord& dialog : m_host.Recorder().TakeDialogs())
      seen.push_back(dialog.title + " | " + dialog.text);
    return seen;
  }
  static std::string Notice(const char* name, int level) {
    char text[256];
    std::snprintf(text, sizeof text, kPointCheckClean, name, level);
    return std::string(kConfirmTitle) + " | " + text;
  }
};

TEST_F(PointCheckTest, EachAnswerNamesThePetItsCheckWasSentFor) {
  Check();
  Select(2);
  Check();
  EXPECT_THAT(Seen(), ElementsAre("send 8 28", "send 8 2802"));
  Answer();
  EXPECT_THAT(Seen(), ElementsAre(Notice("Wolfy", 12)));
  Answer();
  EXPECT_THAT(Seen(), ElementsAre(Notice("Shelly", 75)));
}

// A second answer to one check, or an answer nobody asked for, names no pet.
TEST_F(PointCheckTest, AnAnswerWithoutACheckWaitingShowsNothing) {
  Answer();
  EXPECT_THAT(Seen(), IsEmpty());
  Check();
  Answer();
  EXPECT_THAT(Seen(), ElementsAre("send 8 28", Notice("Wolfy", 12)));
  Answer();
  EXPECT_THAT(Seen(), IsEmpty());
}

// The page keeps the index of a check that did not go out; no answer can
// come for it.
TEST_F(PointCheckTest, ARefusedCheckWaitsForNoAnswer) {
  ASSERT_EQ(Run("host.refuse(true)"), 0);
  Check();
  ASSERT_EQ(Run("host.refuse(false)"), 0);
  EXPECT_EQ(m_stateTab->GetCheckedPetIndex(), 0);
  Select(1);
  Check();
  Answer();
  Answer();
  EXPECT_THAT(Seen(), ElementsAre("refuse 8 28", "send 8 2801", Notice("Ember", 45)));
}

TEST_F(PointCheckTest, AnAnswerForAPetThatLeftItsIndexShowsNothing) {
  Check();
  EXPECT_THAT(Seen(), ElementsAre("send 8 28"));
  // Wolfy is released; another pet is listed at index 0 before the answer.
  List({{70000009, 0, kFireSprite, 1, "Blaze", 30, {}}});
  Answer();
  EXPECT_THAT(Seen(), IsEmpty());
  Select(0);
  Check();
  Answer();
  EXPECT_THAT(Seen(), ElementsAre("send 8 28", Notice("Blaze", 30)));
}

// The same pets listed again are still the pets the checks were sent for.
TEST_F(PointCheckTest, ARepeatedListingKeepsTheChecksWaiting) {
  Check();
  EXPECT_THAT(Seen(), ElementsAre("send 8 28"));
  ListThreePets();
  Answer();
  EXPECT_THAT(Seen(), ElementsAre(Notice("Wolfy", 12)));
}

TEST_F(PointCheckTest, AStopEndsTheChecksOfTheSession) {
  Check();
  m_host.Stop();
  m_host.Start();
  ListThreePets();
  Select(0);
  Answer();
  EXPECT_THAT(Seen(), IsEmpty());
}

// At most eight checks wait: a ninth still goes out and the oldest wait is
// dropped, so the eight answers that follow name the eight newest checks.
TEST_F(PointCheckTest, UnansweredChecksAreBounded) {
  for (int i = 0; i < 8; ++i) Check();
  Select(1);
  Check();
  Log sent(8, "send 8 28");
  sent.push_back("send 8 2801");
  EXPECT_EQ(Seen(), sent);
  for (int i = 0; i < 7; ++i) Answer();
  EXPECT_EQ(Seen(), Log(7, Notice("Wolfy", 12)));
  Answer();
  EXPECT_THAT(Seen(), ElementsAre(Notice("Ember", 45)));
  Answer();
  EXPECT_THAT(Seen(), IsEmpty());
}

}  // namespace
}  // namespace bagtest
