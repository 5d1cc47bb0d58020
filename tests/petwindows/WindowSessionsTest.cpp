// The learn-skill and release windows played by pet-sandbox against the real
// library, through the roads a player takes: a book dragged onto the
// skill-book grid, the pet bar's clicks, the windows' commands and the pet
// bar's request. Each session's transcript, without the item cells' and
// effects' lines, is the one kept beside it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "SandboxRun.h"

namespace windowstest {
namespace {

// The transcript without the world's item and effect lines: the listing and
// the selections rewrite the pets' cells, which other suites check.
std::string WithoutCellLines(const std::string& out) {
  std::string kept;
  for (const std::string& line : sandboxrun::Lines(out)) {
    if (line.rfind("item ", 0) == 0 || line.rfind("effect ", 0) == 0) continue;
    kept += line + "\n";
  }
  return kept;
}

class WindowSessions : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowSessions, PlayAsTheirTranscriptsSay) {
  sandboxrun::CRunFolder folder;
  ASSERT_TRUE(folder.Ok());
  const std::string dir = WINDOW_SESSIONS_DIR;
  const std::string name = GetParam();
  const sandboxrun::RunResult result =
      folder.Run(PET_SANDBOX, {"--lib", MENAGERIE2_LIBRARY, dir + "/" + name + ".lua", dir});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(WithoutCellLines(result.out), sandboxrun::ReadFile(dir + "/" + name + ".transcript"));
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowSessions, ::testing::Values("learnskill", "release"));

}  // namespace
}  // namespace windowstest
