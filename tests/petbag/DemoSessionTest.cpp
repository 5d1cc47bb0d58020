// sessions/demo.lua played by the sandbox runner against the real library:
// it runs to its end and its transcript shows, in order, what a player's
// client sees of the pet bag's roads.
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

  // The UI events, reminders and host events of the bag's roads, in the
  // order they came; the summoned pet's casts follow them.
  std::vector<std::string> seen;
  for (const std::string& line : played.lines) {
    for (const char* kind : {"uievent ", "remind ", "fire "})
      if (line.rfind(kind, 0) == 0) seen.push_back(line);
  }
  ASSERT_GT(seen.size(), 13u);
  EXPECT_THAT(std::vector<std::string>(seen.begin(), seen.begin() + 13),
              ElementsAre("uievent 76", "uievent 76", "uievent 76",  // three pets listed
                          "uievent 76", "uievent 174 1",             // one summoned ...
                          "uievent 143 summoned", "uievent 76",      // ... enters the world
                          "remind 21528", "uievent 76",              // one removed
                          "uievent 76",                              // a record changed
                          "fire 5200 14 0 0 0 0",                    // ... and confirmed
                          "remind 21504",                            // a host notice
                          "uievent 239"));                           // another's pet
  for (auto cast = seen.begin() + 13; cast != seen.end(); ++cast)
    EXPECT_THAT(*cast, ::testing::StartsWith("fire 2600 1503 "));
  // The summoned pet under each mode and command.
  for (const char* state :
       {"follow, mode defensive", "attack, mode defensive", "attack, mode active",
        "follow, mode passive", "stay, mode passive", "attack, mode passive"})
    EXPECT_THAT(played.lines, ::testing::Contains(::testing::EndsWith(state))) << state;
  EXPECT_THAT(played.lines, ::testing::Contains(::testing::StartsWith("send 12 ")));
  EXPECT_THAT(played.lines, ::testing::Contains("   pet bag: 0:21100001 2:21300001"));
  EXPECT_THAT(played.lines, ::testing::Contains("   viewed pet: type 21100002 in cell 0"));
}

}  // namespace
