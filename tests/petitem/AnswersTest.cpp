// The answers of the item use's questions go to the pet they were asked for:
// once the selection has moved to another pet (a click, a listing), an OK
// sends nothing; a re-listing of the same pet keeps it. And nothing of a
// session outlives its stop: the grid's book, the pending item and the open
// questions end.
#include "PetItemHost.h"

namespace itemtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;

std::string UseOnPet(int cell, int pet) {
  return Format("8 0201%02x%02x00000000050aff%02x01", cell % 20, cell / 20, pet);
}

const std::string kFruitOnPet0 = UseOnPet(2, 0);

TEST_F(PetItemHostTest, AnItemQuestionIsAnsweredOnlyForThePetItWasAskedFor) {
  // Asked for pet 0, answered once pet 1 is selected: nothing.
  ASSERT_EQ(Lua("lua_UseItemForPet(3, 0)"), "");
  m_bag->SelectPetByIndex(1);
  ASSERT_EQ(Lua("host.answer(true)"), "");
  EXPECT_THAT(Take().sent, IsEmpty());

  // Asked for pet 0, pet 1 selected and pet 0 again: the question's pet.
  m_bag->SelectPetByIndex(0);
  ASSERT_EQ(Lua("lua_UseItemForPet(3, 0)"), "");
  m_bag->SelectPetByIndex(1);
  m_bag->SelectPetByIndex(0);
  ASSERT_EQ(Lua("host.answer(true)"), "");
  EXPECT_THAT(Take().sent, ElementsAre(kFruitOnPet0));
}

TEST_F(PetItemHostTest, AListingThatSelectsAnotherPetVoidsTheQuestion) {
  ASSERT_EQ(Lua("lua_UseItemForPet(3, 0)"), "");
  ListPets({Pets().back()});  // selects the listed pet 1
  ASSERT_EQ(Lua("host.answer(true)"), "");
  EXPECT_THAT(Take().sent, IsEmpty());
}

TEST_F(PetItemHostTest, ARelistingOfTheAskedPetKeepsTheQuestion) {
  ASSERT_EQ(Lua("lua_UseItemForPet(3, 0)"), "");
  RelistPet0([](PetRecord&) {});
  ASSERT_EQ(Lua("host.answer(true)"), "");
  EXPECT_THAT(Take().sent, ElementsAre(kFruitOnPet0));
}

TEST_F(PetItemHostTest, TheBindingQuestionIsAnsweredOnlyForThePetItWasAskedFor) {
  RelistPet0([](PetRecord& r) { r.bound = 0; });
  Take();
  ASSERT_EQ(Lua("host.event(3100, 7, 2, 1)"), "");
  m_bag->SelectPetByIndex(1);
  ASSERT_EQ(Lua("host.answer(true)"), "");
  EXPECT_THAT(Take().sent, IsEmpty());
}

// The fruit asked for pet 0 and then for pet 1: one question per pet, both
// with the same values. The newer one stands, and its OK uses the fruit on
// pet 1; the older one's answer, which comes back first, sends nothing.
TEST_F(PetItemHostTest, TheSameQuestionForTwoPetsAnswersForTheNewerOnly) {
  ASSERT_EQ(Lua("lua_UseItemForPet(3, 0)"), "");
  m_bag->SelectPetByIndex(1);
  ASSERT_EQ(Lua("lua_UseItemForPet(3, 0)"), "");
  Take();
  ASSERT_EQ(Lua("host.answer(true)"), "");
  EXPECT_THAT(Take().sent, IsEmpty());
  ASSERT_EQ(Lua("host.answer(true)"), "");
  EXPECT_THAT(Take().sent, ElementsAre(UseOnPet(2, 1)));
}

class AfterAStop : public PetItemHostTest {
 protected:
  // Stops and starts the host; the pet bag lists the pets anew.
  void Restart() {
    m_host.Stop();
    m_stopped = Take();
    m_host.Start();
    ListPets(Pets());
    m_bag->SelectPetByIndex(0);
    Take();
  }
  Seen m_stopped;
};

TEST_F(AfterAStop, TheGridsBookThePendingBookAndTheQuestionsAreGone) {
  ASSERT_EQ(Lua("host.callback(16, 1, 12, 47, 0) host.callback(16, 1, 20, 55, 0)\n"
                "lua_UseItemForPet(3, 0)"),
            "");
  ASSERT_EQ(Eval("lua_GetSkillType()"), "2");
  Take();
  Restart();
  // Beside the cells the pet bag empties at its stop: the grid's copy and
  // the pending book.
  EXPECT_THAT(m_stopped.items, IsSupersetOf({"remove 47 0 0", "release 3 21100002"}));

  // The last session's question is answered in this one.
  ASSERT_EQ(Lua("host.answer(true) host.event(2600, 1301, 1004)"), "");
  EXPECT_THAT(Take().sent, IsEmpty());
  EXPECT_EQ(Eval("#host.items(47)"), "0");
  EXPECT_EQ(Eval("lua_GetSkillType()"), "0");
}

TEST_F(AfterAStop, ThePetBarsQuestionOfTheLastSessionPlacesNothing) {
  ASSERT_EQ(Lua("host.event(3300, 5, 0, host.pack('iiii', 1, 20, 0, 0))"), "");
  Take();
  Restart();
  ASSERT_EQ(Lua("host.answer(true) host.event(3900, 2, 51001, 1)"), "");
  const Seen seen = Take();
  EXPECT_THAT(seen.fixture, IsEmpty());
  EXPECT_THAT(seen.sent, IsEmpty());
}

}  // namespace
}  // namespace itemtest
