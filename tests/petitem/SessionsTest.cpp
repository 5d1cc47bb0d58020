// The item-use sessions of tests/petitem/sessions played by pet-sandbox
// against the item-use library with its partners' stand-ins: each session's
// transcript, from its first own line on, is the one kept beside it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "SandboxRun.h"

namespace itemtest {
namespace {

// The transcript from the session's first line on (the listing of the pets
// before it is the pet bag's).
std::string SessionPart(const std::string& out) {
  const std::size_t start = out.find("-- two pets listed");
  return start != std::string::npos ? out.substr(start) : out;
}

class Sessions : public ::testing::TestWithParam<const char*> {};

TEST_P(Sessions, PlayAsTheirTranscriptsSay) {
  sandboxrun::CRunFolder folder;
  ASSERT_TRUE(folder.Ok());
  const std::string dir = PETITEM_SESSIONS_DIR;
  const std::string name = GetParam();
  const sandboxrun::RunResult result =
      folder.Run(PET_SANDBOX, {"--lib", PETITEM_LIBRARY, dir + "/" + name + ".lua", dir});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(SessionPart(result.out), sandboxrun::ReadFile(dir + "/" + name + ".transcript"));
}

INSTANTIATE_TEST_SUITE_P(Items, Sessions, ::testing::Values("skillbook", "washpoint", "petitem"));

}  // namespace
}  // namespace itemtest
