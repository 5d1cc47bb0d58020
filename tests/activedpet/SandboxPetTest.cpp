// The sandbox's calls for the summoned pet, played by the built pet-sandbox
// against the real library as a user runs a script: host.pet, the pet
// item's status in place, any frame rate, an idle that ends and the probe
// lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SandboxRun.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Lists Wolfy, summons it at (1100, 1000) and marks its item summoned.
const char* const kPrologue = R"(
local function pet_record(id, index, type, name)
  local grid = {host.pack("B", 0)}
  for cell = 1, 6 do grid[#grid + 1] = host.pack("BBBI", 0, 8, 2, 0) end
  return host.pack("qbBibB", id, index, 0, type, 1, 0)
      .. host.pack("z22 h i h x4 BB ii BB ii", name, 12, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0)
      .. host.pack("x16 x48") .. table.concat(grid) .. host.pack("x2")
end
host.start()
host.recv(8, host.pack("hBb", 0, 0, 1) .. host.pack("B b x8", 0x21, 1)
             .. pet_record(70000001, 0, 21100001, "Wolfy"))
host.recv(24, host.pack("Ib x3 h", 5001, 0, 0) .. host.pack("x768 ii", 1100, 1000))
)";

// Outcome of one sandbox run. Each test asserts the status first and prints err with it, so a
// script that failed is not mistaken for missing output lines.
struct Played {
  int status = -1;
  std::vector<std::string> lines;
  std::string err;
};

// Appends the test's script to the prologue, so each script starts with Wolfy already in the world
// as actor 5001. Every call makes its own run folder, which stays in scope until the results have
// been copied out.
Played Play(const std::string& script) {
  const sandboxrun::CRunFolder folder;
  const sandboxrun::RunResult result =
      folder.Run(PET_SANDBOX, {"--lib", MENAGERIE2_LIBRARY, folder.Script(kPrologue + script)});
  return {result.status, sandboxrun::Lines(result.out), result.err};
}

// Lua's print separates values with tabs, so each expected line is the script's label followed by
// the returned values. The failing calls go through pcall, which turns the error into a printed
// false and message; the script runs on and still ends with status 0.
TEST(SandboxPet, OperationsByNameWithActorsByID) {
  const Played played = Play(R"(
host.item{container = 10, cell = 0, state = 2}
print("main", host.pet("GetMainPet"), host.pet("GetAIMode"), host.pet("GetDistanceToOwner"))
print("valid", host.pet("IsValidTarget", 2001), host.pet("IsValidTarget", 2003))
print("cast", host.pet("CastSkill", 34100000, 2001))
host.pet("SetAIModeActive")
print("enemy", host.pet("FindNearbyEnemy"), host.pet("GetAssistTarget"))
print("place", host.pet("PlaceAt", 1300, 1000))
print("status", host.items(10)[1].state, host.items(10)[1].ai)
print("unknown", pcall(host.pet, "Fly"))
print("nobody", pcall(host.pet, "IsValidTarget", 4242))
print("nopet", pcall(host.item, {container = 10, cell = 3, state = 2}))
)");
  ASSERT_EQ(played.status, 0) << played.err;
  // The distance comes from the prologue's position: x 1100 against the hero's 1000 gives 100.
  EXPECT_THAT(played.lines, Contains("main\t0\t1\t100"));
  EXPECT_THAT(played.lines, Contains("valid\t1\t0"));
  EXPECT_THAT(played.lines, Contains("cast\t1"));
  // An operation that answers with an actor prints its ID, and one that finds none prints nil.
  EXPECT_THAT(played.lines, Contains("enemy\t2001\tnil"));
  EXPECT_THAT(played.lines, Contains("place\t1"));
  // The first 2 is the state host.item wrote; the second is the AI mode after SetAIModeActive,
  // where the "main" line still showed 1.
  EXPECT_THAT(played.lines, Contains("status\t2\t2"));
  EXPECT_THAT(played.lines, Contains("item state 10 0 0 2"));
  EXPECT_THAT(played.lines, Contains(HasSubstr("unknown\tfalse")));
  EXPECT_THAT(played.lines, Contains(HasSubstr("no such operation")));
  EXPECT_THAT(played.lines, Contains(HasSubstr("no actor of that ID")));
  EXPECT_THAT(played.lines, Contains(HasSubstr("no pet item in cell 3")));
}

// The extreme frame rates come first and must come back unchanged; 30 is set before any frame
// runs. The idle is then split into 999 ms and 1 ms around a printed marker, to pin the moment at
// which it ends.
TEST(SandboxPet, AnyFrameRateAnIdleThatEndsAndTracedProbes) {
  const Played played = Play(R"(
print("rate", host.framerate(-1), host.framerate(-2147483648), host.framerate(2147483647))
host.framerate(30)
host.item{container = 10, cell = 0, state = 2}
host.pet("StopAction")
host.frame(999)
print("a second of idle")
host.frame(1)
host.trace("probe", true)
host.pet("FindNearbyEnemy")
host.trace("probe", false)
host.pet("FindNearbyEnemy")
)");
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_THAT(played.lines, Contains("rate\t-1\t-2147483648\t2147483647"));
  // State 18 ends by itself one second after the stop entered it.
  const auto second = std::find(played.lines.begin(), played.lines.end(), "a second of idle");
  const auto left = std::find(played.lines.begin(), played.lines.end(), "state 5001 leave 18");
  ASSERT_NE(left, played.lines.end());
  // Find returns the first match, so a state left too early lands before the marker and fails. A
  // missing marker fails too, because second is then the end and the difference is negative.
  EXPECT_GT(left - second, 0);
  EXPECT_THAT(played.lines, Contains("probe 90 90 0"));
  EXPECT_THAT(played.lines, Contains("probe 360 180 2001"));
  int probes = 0;
  // Searching backwards from position 0 matches only at the start of a line, so this counts lines
  // that begin with the prefix.
  for (const std::string& line : played.lines) probes += line.rfind("probe ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(probes, 8);  // the second search is not traced
}

}  // namespace
