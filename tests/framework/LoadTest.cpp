// What happens when a module library is loaded: the order of the load steps,
// and the work of the module-wide objects of the real libmenagerie2.so. Each
// load runs in a child process (a death test), so that it is a first load.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "ModuleObjects.h"
#include "TempFolder.h"

namespace {

using LoadOrderProbeFn = const char* (*)(int);

std::vector<std::string> ProbeLoadSteps() {
  void* probe = dlopen(LOAD_PROBE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (probe == nullptr) return {std::string("dlopen failed: ") + dlerror()};
  const auto steps = reinterpret_cast<LoadOrderProbeFn>(dlsym(probe, "LoadOrderProbe"));
  if (steps == nullptr) return {"LoadOrderProbe is not exported"};
  std::vector<std::string> names;
  for (int i = 0; steps(i) != nullptr; ++i) names.push_back(steps(i));
  return names;
}

TEST(LoadOrder, ModuleObjectsThenClassSourcesThenDllMain) {
  const std::vector<std::string> expected = {moduleobjects::kStepAssertionStream,
                                             moduleobjects::kStepGlobalTag,
                                             moduleobjects::kStepLogFile,
                                             moduleobjects::kStepMapiMailer,
                                             "class source",
                                             moduleobjects::kStepDllMain};
  EXPECT_EQ(ProbeLoadSteps(), expected);
}

TEST(LoadOrder, ModuleObjectsLinkedIntoAProgramAreBuiltInOrder) {
  ASSERT_GE(moduleobjects::LoadStepCount(), 4);
  EXPECT_STREQ(moduleobjects::LoadStepAt(0), moduleobjects::kStepAssertionStream);
  EXPECT_STREQ(moduleobjects::LoadStepAt(1), moduleobjects::kStepGlobalTag);
  EXPECT_STREQ(moduleobjects::LoadStepAt(2), moduleobjects::kStepLogFile);
  EXPECT_STREQ(moduleobjects::LoadStepAt(3), moduleobjects::kStepMapiMailer);
  EXPECT_EQ(moduleobjects::LoadStepAt(-1), nullptr);
  EXPECT_EQ(moduleobjects::LoadStepAt(moduleobjects::LoadStepCount()), nullptr);
}

// In a child: loads the real library from inside `folder` and exits with 0
// when `check` holds afterwards, 1 when it does not, 2 when loading failed.
template <class Check>
[[noreturn]] void LoadLibraryIn(const CTempFolder& folder, Check check) {
  if (chdir(folder.Path().c_str()) != 0) std::exit(3);
  if (dlopen(MENAGERIE2_LIBRARY, RTLD_NOW | RTLD_LOCAL) == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    std::exit(2);
  }
  std::exit(check() ? 0 : 1);
}

struct ClientLogCase {
  const char* label;
  long long bytes;  // -1: no log at all
  bool kept;
};
void PrintTo(const ClientLogCase& c, std::ostream* os) { *os << c.label; }

class LoadTrimsClientLog : public testing::TestWithParam<ClientLogCase> {};

TEST_P(LoadTrimsClientLog, InTheWorkingDirectory) {
  const ClientLogCase& c = GetParam();
  CTempFolder folder;
  if (c.bytes >= 0) folder.MakeFileOfSize("client.log", static_cast<std::uintmax_t>(c.bytes));
  EXPECT_EXIT(LoadLibraryIn(folder, [&] { return folder.Exists("client.log") == c.kept; }),
              testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, LoadTrimsClientLog,
                         testing::Values(ClientLogCase{"ExactlyTheLimitStays", 1048576, true},
                                         ClientLogCase{"OneByteOverIsDeleted", 1048577, false},
                                         ClientLogCase{"MissingIsNotCreated", -1, false}),
                         [](const testing::TestParamInfo<ClientLogCase>& info) {
                           return std::string(info.param.label);
                         });

// Each load below gets its own copy of the fake MAPI32.dll, so that a copy
// loaded earlier by this process cannot be taken for one the load brought in.
TEST(LoadBindsMapi, OnlyWhenTheMailConfigurationSaysSo) {
  CTempFolder folder;
  folder.Write("WIN.INI", "[MAIL]\nMAPI=1\n");
  std::filesystem::copy_file(FAKE_MAPI_DIR "/MAPI32.dll", folder.File("MAPI32.dll"));
  const std::string copy = folder.File("MAPI32.dll");
  const auto copyLoaded = [&copy] {
    return dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD) != nullptr;
  };
  ASSERT_FALSE(copyLoaded());

  EXPECT_EXIT(
      {
        setenv("PLATFORM_PROFILE_DIR", folder.Path().c_str(), 1);
        setenv("PLATFORM_LIBRARY_DIR", folder.Path().c_str(), 1);
        LoadLibraryIn(folder, copyLoaded);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        unsetenv("PLATFORM_PROFILE_DIR");
        setenv("PLATFORM_LIBRARY_DIR", folder.Path().c_str(), 1);
        LoadLibraryIn(folder, [&] { return !copyLoaded(); });
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
