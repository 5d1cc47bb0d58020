// The learn-skill window against the real library: it teaches the pet it
// was opened for, checks that pet (not the selected one) for the book's
// skill, sends nothing once that pet has left its bag index, nothing without
// a pending skill book, and nothing after a stop.
#include <string>

#include "ItemServices.h"
#include "PetWindowsHost.h"

namespace wintest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kBookHowl = 5030002;  // bag cell 13, teaches Howl

// Places of (3300, 5): the bag's pet item and its wash potion.
ItemCellEvent kPetItemPlace{1, 20, 0, 0};
ItemCellEvent kOrdinaryItemPlace{1, 0, 0, 0};

// Wolfy knows Howl; Sparky and Shelly know nothing.
const PetEntry kWolfy{70000001, 0, kWolfCub, 1, "Wolfy", 12, {kSkillHowl}};
const PetEntry kSparky{70000002, 1, kFireSprite, 1, "Sparky", 45, {}};
const PetEntry kShelly{70000003, 1, kStoneTurtle, 1, "Shelly", 30, {}};

// The learn request for the book of bag cell 13 on the pet of a bag index.
std::string LearnHowl(int index) {
  return "send 8 02010d00000000000521ff0" + std::to_string(index) + "01";
}

class LearnSkillWindow : public PetWindowsTest {
 protected:
  void SetUp() override {
    PetWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    List({kWolfy, kSparky});
    Take();
  }
  void Command(int code) { m_host.Dispatch(2600, 1301, code, 0, 0); }
  void OpenFor(int index) {
    m_bag->SelectPetByIndex(index);
    Command(1001);
  }
  void DropHowl() { Drop(1, 13, 47, 0); }
  Log Taken() { return Take({"send", "remind 21515"}); }
};

TEST_F(LearnSkillWindow, TheRepeatCheckReadsThePetTheWindowWasOpenedFor) {
  DropHowl();
  // Opened for Wolfy, who knows Howl; Sparky, who does not, is selected.
  OpenFor(0);
  m_bag->SelectPetByIndex(1);
  Take();
  Command(1002);
  EXPECT_THAT(Taken(), ElementsAre("remind 21515 ch0"));

  // Opened for Sparky; Wolfy is selected: Sparky learns it.
  OpenFor(1);
  m_bag->SelectPetByIndex(0);
  Take();
  Command(1002);
  EXPECT_THAT(Taken(), ElementsAre(LearnHowl(1)));
}

TEST_F(LearnSkillWindow, APetThatLeftItsIndexIsTaughtNothing) {
  DropHowl();
  OpenFor(1);
  Take();

  // Sparky is listed again, unchanged: still the target.
  List({kSparky});
  Take();
  Command(1002);
  EXPECT_THAT(Taken(), ElementsAre(LearnHowl(1)));

  // Shelly takes Sparky's index: the request would teach her.
  List({kShelly});
  Take();
  Command(1002);
  EXPECT_THAT(Taken(), IsEmpty());

  // The index empty.
  PetEntry gone = kShelly;
  gone.presence = 0;
  List({gone});
  Take();
  Command(1002);
  EXPECT_THAT(Taken(), IsEmpty());
}

TEST_F(LearnSkillWindow, WithoutAPendingSkillBookNothingIsSent) {
  OpenFor(1);
  Take();
  Command(1002);
  EXPECT_THAT(Taken(), IsEmpty());

  // The pet item of bag cell 20 used from the bag is pending, not a book;
  // a book dropped while it waits for the pet bar does not replace it.
  m_host.Dispatch(3300, 5, 0, reinterpret_cast<EventParam>(&kPetItemPlace));
  DropHowl();
  Take();
  Command(1002);
  EXPECT_THAT(Taken(), IsEmpty());

  // The book's bag cell emptied since the drop.
  m_host.Dispatch(3300, 5, 0, reinterpret_cast<EventParam>(&kOrdinaryItemPlace));
  DropHowl();
  m_items->GetItemManager()->GetContainer(1, 0)->RemoveItem(13);
  Take();
  Command(1002);
  EXPECT_THAT(Taken(), IsEmpty());
}

TEST_F(LearnSkillWindow, AStopEndsTheTargetAndTheBook) {
  DropHowl();
  OpenFor(1);
  Take();
  m_host.Stop();
  m_host.Start();
  List({kWolfy, kSparky});
  m_bag->SelectPetByIndex(1);
  Take();

  Command(1002);
  EXPECT_THAT(Taken(), IsEmpty());
}

// A book that teaches the pet's band skill (a wolf cub below level 40 has
// Bite) is a repeat, though no cell of the pet's grid holds the skill.
TEST_F(LearnSkillWindow, ABookOfThePetsBandSkillIsARepeat) {
  List({{70000004, 2, kWolfCub, 1, "Fang", 12, {}}});
  const host::world::ItemTypeDef* type = m_host.World().Items().Type(kBookHowl);
  ASSERT_NE(type, nullptr);
  auto* book = reinterpret_cast<ItemTypeRecord*>(const_cast<std::string&>(type->record).data());
  const std::int32_t taught = book->taughtSkillId;
  book->taughtSkillId = kSkillBite;

  DropHowl();
  OpenFor(2);
  Take();
  ASSERT_EQ(Run("assert(lua_IsRepeatSkill() == 1, 'repeat')"), "");
  Command(1002);
  book->taughtSkillId = taught;
  EXPECT_THAT(Taken(), ElementsAre("remind 21515 ch0"));
}

}  // namespace
}  // namespace wintest
