// sessions/demo.lua played by the sandbox runner against the real library:
// it runs to its end and its transcript shows, in order, what a player's
// client sees of the pet bag's roads and of the pet windows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SandboxRun.h"

namespace {

using ::testing::ElementsAre;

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

TEST(DemoSession, PlaysTheBagsRoadsAsTheClientSeesThem) {
  const Played played = PlayDemo();
  ASSERT_EQ(played.status, 0);

  // The UI events, reminders, host events and requests, in the order they
  // came; the summoned pet's casts are counted apart.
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
  using ::testing::StartsWith;
  // Each listed or selected pet refreshes the skill tab and the state tab
  // (their UI event 76) besides the bag.
  EXPECT_THAT(seen, ElementsAre("uievent 76", "uievent 76", "uievent 76",  // three pets listed
                                "uievent 76", "uievent 76", "uievent 76", "uievent 76",
                                "uievent 76", "uievent 76", "uievent 76",
                                "uievent 174 1",                             // one summoned ...
                                "uievent 143 summoned", "send 8 1a01",       // ... enters the world
                                "uievent 76", "remind 21528", "uievent 76",  // one removed
                                "uievent 76",                                //
                                "uievent 76", "uievent 76", "uievent 76",    // a record changed
                                "uievent 76", "uievent 76",                  //
                                "fire 5200 14 0 0 0 0",                      // ... and confirmed
                                "remind 21504",                              // a host notice
                                "send 15 1cb90b",                            // view pet 3002
                                "uievent 239",                               // another's pet
                                "send 8 1a", "send 8 1a02", "send 8 1a",     // the pet's AI modes
                                StartsWith("send 12 "),                      // recalled when far
                                "send 8 1702", "fire 2900 9 4 0 0 0",        // summon by command
                                "uievent 85 dlgPetSummoned", "uievent 76",   // ... state 2
                                "uievent 174 1", "uievent 76",
                                "send 8 1402",                                // recall by command
                                "uievent 85 dlgPetNoSummoned", "uievent 76",  // ... state 1
                                "send 8 0f01010001",                          // a bag pet dragged
                                "uievent 76", "uievent 76", "uievent 76",     // ... onto the bar
                                "send 8 1701", "fire 2900 9 4 0 0 0",         // summoned from it
                                "uievent 76", "uievent 76", "uievent 76",     // ... enters the
                                "uievent 174 1",                              //
                                "uievent 143 summoned", "send 8 1a01", "uievent 76",  // world
                                "fire 3100 6 1 0 0 0",                    // a wash potion usable
                                "send 8 0201000000000000050aff0101",      // ... used on the pet
                                "send 8 02010c0000000000050aff0101",      // a skill book used
                                "uievent 85 UI.gameui.dlgPetLearnSkill",  // the learn window
                                "send 8 02010d00000000000521ff0101",      // ... teaches Howl
                                "remind 21516 宠物学会了新技能：Howl", "uievent 76",  // learned
                                "fire 5200 19 0 0 0 0", "uievent 76", "uievent 76",  // points added
                                "send 23 010200010002000000040003",            // ... and confirmed
                                "fire 5200 2 0 0 0 0", "fire 5200 2 0 0 0 0",  // message 23
                                "uievent 76", "fire 5200 15 0 0 0 0",          // a new level
                                "send 8 2801",                                 // a point check
                                "send 8 1001537061726b6c65", "fire 5200 13 0 0 0 0",  // renamed
                                "send 8 1101010101", "fire 5200 24 0 0 0 0",          // collar on
                                "uievent 76", "uievent 76",  // ... dragged off
                                "fire 5200 24 0 0 0 0", "uievent 76",
                                "send 8 1601000a02",                           // Shelly released
                                "remind 21528", "uievent 76", "uievent 76"));  // ... leaves
  EXPECT_GT(casts, 0);
  // The summoned pet under each mode and command.
  for (const char* state :
       {"follow, mode defensive", "attack, mode defensive", "attack, mode active",
        "follow, mode passive", "stay, mode passive", "attack, mode passive"})
    EXPECT_THAT(played.lines, ::testing::Contains(::testing::EndsWith(state))) << state;
  EXPECT_THAT(played.lines, ::testing::Contains("   pet bag: 0:21100001 2:21300001"));
  EXPECT_THAT(played.lines, ::testing::Contains("   viewed pet: type 21100002 in cell 0"));
  EXPECT_THAT(played.lines,
              ::testing::Contains("   description: present=1 name=\"Shelly\" level=76 state=1 "
                                  "kindName=\"Stone Turtle\" attr15=\"11.8\""));
  EXPECT_THAT(played.lines, ::testing::Contains("   returns 3002"));
  EXPECT_THAT(played.lines, ::testing::Contains("   its actor: life=800 mana=400"));
  EXPECT_THAT(played.lines, ::testing::Contains("   skill cells of pet 1: 0:31000202 1:32000102"));
  EXPECT_THAT(played.lines, ::testing::Contains("   pet bag: 0:21100001 1:21100002"));
  // The four pet windows drawn: the bar, the skill bar and the portrait of
  // the pet summoned from the bar, and the skill tab.
  EXPECT_THAT(played.lines, ::testing::Contains("   pet bag: 0:21100001 1:21100002 2:21300001"));
  for (const char* draw : {"draw icon 21100002 ", "draw icon 31000202 100 560 ",
                           "draw icon 31000202 100 100 ", "draw item-image 21100002 "})
    EXPECT_THAT(played.lines, ::testing::Contains(StartsWith(draw))) << draw;
}

}  // namespace
