// sessions/demo.lua played by the sandbox runner against the real library:
// it runs to its end and its transcript shows, in order, what a player's
// client sees of the whole session: the pet bag's roads, the summoned pet,
// the pet windows and their commands, and the server's answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SandboxRun.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::Matcher;
using ::testing::StartsWith;

struct Played {
  int status = -1;
  std::vector<std::string> lines;
};

Played PlayDemo() {
  const sandboxrun::CRunFolder folder;
  const sandboxrun::RunResult result = folder.Run(
      PET_SANDBOX, {"--lib", MENAGERIE2_LIBRARY, std::string(SESSIONS_DIR) + "/demo.lua"});
  return {result.status, sandboxrun::Lines(result.out + result.err)};
}

// A selection or a listed pet refreshes the windows three times: the bag,
// the skill tab and the state tab each raise UI event 76.
const char* const kRefresh = "uievent 76";

// The UI events, reminders, host events and requests of the session, in
// the order they come, step by step; the summoned pet's casts are left out.
const std::vector<Matcher<const std::string&>> kSeen = {
    // the server lists three pets
    kRefresh, kRefresh, kRefresh, kRefresh, kRefresh, kRefresh, kRefresh, kRefresh, kRefresh,
    // Wolfy enters the world, summoned and selected: the selection moves
    // from Shelly, and the skill tab and the state tab show Wolfy
    kRefresh, "uievent 174 1", kRefresh, kRefresh, "uievent 143 summoned", "send 8 1a01", kRefresh,
    // the server removes Ember
    "remind 21528", kRefresh, kRefresh, kRefresh,
    // Shelly's record changes, and the list option confirms it
    kRefresh, kRefresh, kRefresh, kRefresh, "fire 5200 14 0 0 0 0",
    // a host notice
    "remind 21504",
    // another player's pet viewed
    "send 15 1cb90b", "uievent 239",
    // the summoned pet's AI modes, and its recall when the hero is far
    "send 8 1a", "send 8 1a02", "send 8 1a", StartsWith("send 12 "),
    // Shelly summoned from the pet window (1108), state 2 ...
    "send 8 1702", "fire 2900 9 4 0 0 0", "uievent 85 dlgPetSummoned", kRefresh, "uievent 174 1",
    kRefresh,
    // ... recalled (1109), state 1
    "send 8 1402", "uievent 85 dlgPetNoSummoned", kRefresh,
    // the bag's pet item dragged onto the pet bar; the server lists Sparky
    "send 8 0f01010001", kRefresh, kRefresh, kRefresh,
    // Sparky summoned from the pet bar, and entering the world
    "send 8 1701", "fire 2900 9 4 0 0 0", kRefresh, kRefresh, kRefresh, "uievent 174 1",
    "uievent 143 summoned", "send 8 1a01", kRefresh,
    // a wash potion usable and used, a skill book used
    "fire 3100 6 1 0 0 0", "send 8 0201000000000000050aff0101", "send 8 02010c0000000000050aff0101",
    // the learn-skill window opened and confirmed; the new skill grid
    "uievent 85 UI.gameui.dlgPetLearnSkill", "send 8 02010d00000000000521ff0101",
    "remind 21516 宠物学会了新技能：Howl", kRefresh, "fire 5200 19 0 0 0 0",
    // points added to attributes 1 and 4, then confirmed: the allocation
    kRefresh, kRefresh, "send 23 010200010002000000040003",
    // the server's new values, the level reached, the new record
    kRefresh, "fire 5200 2 0 0 0 0", "fire 2600 1206 33 34 0 0", kRefresh, "fire 5200 2 0 0 0 0",
    kRefresh, kRefresh, "remind 21512 /C30Sparky/C00等级升至34", "fire 5200 15 0 0 0 0",
    // the attribute list, and the point check
    kRefresh, "send 8 2801",
    // renamed
    "send 8 1001537061726b6c65", kRefresh, "fire 5200 13 0 0 0 0",
    // the collar put on ...
    "send 8 1101010101", kRefresh, "fire 5200 24 0 0 0 0",
    // ... and dragged off: one refresh at the drag's start, none until the
    // server's answer
    kRefresh, "send 8 1301010a01", kRefresh, "fire 5200 24 0 0 0 0",
    // Shelly selected and released; the server removes her
    kRefresh, kRefresh, "send 8 1601000a02", "remind 21528", kRefresh, kRefresh, kRefresh};

TEST(DemoSession, PlaysTheWholeSessionAsTheClientSeesIt) {
  const Played played = PlayDemo();
  ASSERT_EQ(played.status, 0);

  std::vector<std::string> seen;
  int casts = 0;
  for (const std::string& line : played.lines) {
    if (line.rfind("fire 2600 1503 ", 0) == 0) {
      ++casts;
      continue;
    }
    for (const char* kind : {"uievent ", "remind ", "fire ", "send "})
      if (line.rfind(kind, 0) == 0) seen.push_back(line);
  }
  EXPECT_THAT(seen, ElementsAreArray(kSeen));
  EXPECT_GT(casts, 0);

  // The summoned pet under each mode and command.
  for (const char* state :
       {"follow, mode defensive", "attack, mode defensive", "attack, mode active",
        "follow, mode passive", "stay, mode passive", "attack, mode passive"})
    EXPECT_THAT(played.lines, Contains(EndsWith(state))) << state;
  EXPECT_THAT(played.lines, Contains("   pet bag: 0:21100001 2:21300001"));
  EXPECT_THAT(played.lines, Contains("   viewed pet: type 21100002 in cell 0"));
  EXPECT_THAT(played.lines, Contains("   description: present=1 name=\"Shelly\" level=76 state=1 "
                                     "kindName=\"Stone Turtle\" attr15=\"11.8\""));
  EXPECT_THAT(played.lines, Contains("   returns 3002"));
  EXPECT_THAT(played.lines, Contains("   its actor: life=800 mana=400"));
  // The four pet windows drawn: the bar, the skill bar and the portrait of
  // the pet summoned from the bar, and the skill tab.
  EXPECT_THAT(played.lines, Contains("   pet bag: 0:21100001 1:21100002 2:21300001"));
  for (const char* draw : {"draw icon 21100002 ", "draw icon 31000202 100 560 ",
                           "draw icon 31000202 100 100 ", "draw item-image 21100002 "})
    EXPECT_THAT(played.lines, Contains(StartsWith(draw))) << draw;

  // The learned skill, the allocation, the point check, the new name and
  // the collar as the pet window reads them.
  EXPECT_THAT(played.lines, Contains("   skill cells of pet 1: 0:31000202 1:32000102"));
  EXPECT_THAT(played.lines, Contains("   pending points: 2 0 0 3"));
  EXPECT_THAT(played.lines,
              Contains("   after the allocation: lifeForce=88 wisdom=117 freePoints=1"));
  EXPECT_THAT(played.lines, Contains(StartsWith("dialog 系统提示-确认 | /C17Sparky（34）/C00，")));
  EXPECT_THAT(played.lines, Contains("actor name 5002 Sparkle"));
  EXPECT_THAT(played.lines, Contains("   renamed: name=\"Sparkle\""));
  for (const char* strength :
       {"   without the collar: strength=131", "   with the collar: strength=136",
        "   the collar taken off: strength=131"})
    EXPECT_THAT(played.lines, Contains(strength)) << strength;

  // The state page: the model lowered by half its picture and framed, the
  // star effects, the collar's cell, the portrait fitted into its cell, the
  // charts and their texts, and the turned model's next frame.
  for (const char* draw :
       {"draw image 353 177 0 res/UIRes/PetDlg/model_frame.gsa", "draw avatar-direction 35 45",
        "effect move 3 380 180", "draw icon 6010001 480 100 36 36 11 0 0 0 1 0 0 0",
        "draw texture 323 303 2 0x00000c00 0xffffffff 20 20 1.15 1.15 0 fire "
        "sprite portrait",
        "effect play 7 16 380 180 1 effect\\ui\\pet_star_rise", "draw avatar-direction 35 75"})
    EXPECT_THAT(played.lines, Contains(draw)) << draw;
  EXPECT_THAT(played.lines, Contains(StartsWith("draw avatar 35 502 380 204 0 -1 0 1")));
  EXPECT_THAT(played.lines, Contains("   aptitude chart: 148 lines, 2 points"));
  EXPECT_THAT(played.lines, Contains("      出生值：/C2211880/C00     物种上限：/C4019440/C00"));

  // The released pet's item in the bag, the pet bag without her.
  EXPECT_THAT(played.lines, Contains("   pet bag: 0:21100001 1:21100002"));
}

}  // namespace
