// The log file guard: a client log larger than 1,048,576 bytes is deleted,
// anything else is left as it is, and a missing log is not created.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "LogFile.h"
#include "TempFolder.h"

namespace {

struct SizeCase {
  const char* label;
  std::uintmax_t bytes;
  // Whether the file must still exist once the guard has been constructed.
  bool kept;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.label; }

class LogFileSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(LogFileSizes, DeletesOnlyALogOverTheLimit) {
  const SizeCase& c = GetParam();
  CTempFolder folder;
  folder.MakeFileOfSize("client.log", c.bytes);

  // The constructor does the whole check, so the results can be read while the guard is still
  // alive. The temporary path string lasts until the end of this declaration.
  const CLogFile guard(folder.File("client.log").c_str());

  // Must stop the test on a mismatch, since file_size below throws when the file is gone.
  ASSERT_EQ(folder.Exists("client.log"), c.kept);
  if (c.kept) {
    EXPECT_EQ(std::filesystem::file_size(folder.File("client.log")), c.bytes);
  }
}

// The limit is 1024 * 1024 = 1048576 bytes and itself still passes: 1048576 is kept, 1048577 is
// deleted.
INSTANTIATE_TEST_SUITE_P(Sizes, LogFileSizes,
                         testing::Values(SizeCase{"Empty", 0, true},
                                         SizeCase{"JustUnder", 1048575, true},
                                         SizeCase{"ExactlyTheLimit", 1048576, true},
                                         SizeCase{"OneByteOver", 1048577, false},
                                         SizeCase{"FarOver", 64u * 1048576u, false}),
                         [](const testing::TestParamInfo<SizeCase>& info) {
                           return std::string(info.param.label);
                         });

TEST(LogFile, AMissingLogIsNotCreated) {
  CTempFolder folder;
  const CLogFile guard(folder.File("client.log").c_str());
  EXPECT_FALSE(folder.Exists("client.log"));
}

// Has no expectation; it passes when construction from a null path returns normally.
TEST(LogFile, ANullPathChecksNothing) { const CLogFile guard(nullptr); }

}  // namespace
