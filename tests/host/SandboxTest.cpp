// pet-sandbox run end to end on small scripts against the fixture library:
// its transcript on standard output, its errors and its exit status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SandboxRun.h"

namespace hosttest {
namespace {

using sandboxrun::RunResult;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Runs the pet-sandbox program on small scripts and compares its standard output, standard error
// and exit status. Script turns a text into a script path in the run's folder, and RunFixture
// builds the command line around it. Status 0 means the script ran to its end, 1 that it failed
// while running, and 2 that the command line, the library or the script could not be used at all.
// Release lines follow the script's own output, so several tests check just the start of the
// transcript.
class Sandbox : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without a folder.
  void SetUp() override { ASSERT_TRUE(m_folder.Ok()); }

  std::string Script(const std::string& text) { return m_folder.Script(text); }
  RunResult Run(const std::vector<std::string>& words) { return m_folder.Run(PET_SANDBOX, words); }
  RunResult RunFixture(const std::string& script, std::vector<std::string> extra = {}) {
    std::vector<std::string> words = {"--lib", FIXTURE_LIBRARY};
    // Options must stand before the script, because words after its path become the script's
    // arguments.
    words.insert(words.end(), extra.begin(), extra.end());
    words.push_back(Script(script));
    return Run(words);
  }
  // A path in the run's folder that names no file.
  std::string Missing(const char* name) const { return m_folder.Dir() + "/" + name; }

  sandboxrun::CRunFolder m_folder;
};

// The packed 'hBb' body is 4 bytes long and ends in the record count 2. The host pads it to 4 + 2
// * 10750 = 21504 bytes, the size in the transcript below. Two frames of 50 ms bring the clock to
// 100. Lua counts from 1, so p[2] is the second parameter.
const char kSession[] =
    "host.start()\n"
    "host.event(2600, 1301, 1000, 7, host.gbk('\xe4\xbd\xa0\xe5\xa5\xbd'))\n"
    "host.recv(8, host.pack('hBb', 0, 0, 2))\n"
    "host.frames(2, 50)\n"
    "local f = host.fired()\n"
    "assert(#f == 2 and f[1].cat == 5200 and f[2].cat == 2600)\n"
    "assert(type(f[2].p[2]) == 'userdata' and f[2].p[1] == 30010001)\n"
    "host.stop()\n"
    "print('done', host.clock())\n";

// Lines appear in the order in which things happen: the event fired in the first frame stands
// between the two updates, and the release lines follow the script's last print. A pointer shows
// as "ptr", since an address would differ from run to run.
const char kSessionTranscript[] =
    "log Fixture PetSystemLogic: start (listening to the publisher)\n"
    "log Fixture ActivedPet: start\n"
    "log Fixture PetSystemLogic: UI command 1000 (7, \"\xe4\xbd\xa0\xe5\xa5\xbd\")\n"
    "log Fixture publisher: message 8 of 21504 bytes, 2 records\n"
    "log Fixture PetSystemLogic: 2 pets listed\n"
    "log Fixture ActivedPet: 2 pets listed\n"
    "fire 5200 2 0 0 0 0\n"
    "log Fixture ActivedPet: update 50 ms\n"
    "fire 2600 1503 30010001 ptr 0 0\n"
    "log Fixture ActivedPet: update 50 ms\n"
    "log Fixture PetSystemLogic: stop\n"
    "log Fixture ActivedPet: stop after 100 ms\n"
    "done\t100\n"
    "log Fixture publisher: released\n"
    "log Fixture ActivedPet: released\n"
    "log Fixture PetSystemLogic: released\n";

TEST_F(Sandbox, PlaysASessionAndPrintsTheTranscriptAsItHappens) {
  const RunResult result = RunFixture(kSession);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, kSessionTranscript);
  EXPECT_EQ(result.err, "");
}

TEST_F(Sandbox, RawTranscriptKeepsTheGbkBytes) {
  const RunResult result = RunFixture(kSession, {"--raw"});
  EXPECT_EQ(result.status, 0) << result.err;
  // These are the GBK bytes of the text that the transcript above shows as UTF-8; --raw leaves out
  // the conversion.
  EXPECT_THAT(result.out,
              HasSubstr("log Fixture PetSystemLogic: UI command 1000 (7, \"\xc4\xe3\xba\xc3\")\n"));
}

TEST_F(Sandbox, ArgumentsReachTheScript) {
  const std::string script = Script("print(#arg, arg[1], arg[2], ...)\n");
  // Uses Run directly, because RunFixture puts nothing after the script's path.
  const RunResult result = Run({"--lib", FIXTURE_LIBRARY, script, "one", "two"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The words arrive both in the arg table and as the chunk's varargs, so they are printed twice,
  // separated by the tabs of print.
  EXPECT_THAT(result.out, StartsWith("2\tone\ttwo\tone\ttwo\n"));
}

TEST_F(Sandbox, AnEventAnswersEachHandlingModulesResultByName) {
  const RunResult result = RunFixture(
      "local a = host.event(2, 1)\n"
      "print(a['Menagerie2.PetSystemLogic'], a['Menagerie2.ActivedPet'])\n"
      "local n = 0 for _ in pairs(host.event(4321, 1)) do n = n + 1 end\n"
      "print('unheard', n)\n");
  EXPECT_EQ(result.status, 0) << result.err;
  // Both modules returned 0. A module without an entry would print nil instead.
  EXPECT_THAT(result.out, HasSubstr("0\t0\nunheard\t0\n"));
}

TEST_F(Sandbox, NothingStartsBeforeTheScriptSaysSo) {
  const RunResult result = RunFixture("print('first')\n");
  EXPECT_EQ(result.status, 0) << result.err;
  // No start line comes before or after the print, yet the loaded modules are still released at
  // the end.
  EXPECT_THAT(result.out, StartsWith("first\nlog Fixture publisher: released\n"));
}

// One failing run: what to start it with, the expected exit status, and a piece of text that
// standard error must contain.
struct FailureCase {
  const char* name;
  const char* script;  // null: no script file at all
  bool badLibrary;
  int status;
  const char* err;
};

class SandboxFailures : public Sandbox, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SandboxFailures, ExitStatusAndMessageTellWhatWentWrong) {
  const FailureCase& c = GetParam();
  const std::string script = c.script != nullptr ? Script(c.script) : Missing("missing.lua");
  const RunResult result =
      Run({"--lib", c.badLibrary ? Missing("no-such-library.so") : FIXTURE_LIBRARY, script});
  EXPECT_EQ(result.status, c.status);
  EXPECT_THAT(result.err, HasSubstr(c.err));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SandboxFailures,
    ::testing::Values(
        FailureCase{"ScriptErrorExitsOneWithLineAndTraceback", "host.start()\nerror('broken')\n",
                    false, 1, "script.lua:2: broken\nstack traceback:"},
        FailureCase{"BadHostArgumentNamesTheScriptLine", "\nhost.recv()\n", false, 1,
                    "script.lua:2: bad argument #1 to 'host.recv'"},
        FailureCase{"UnloadableLibraryExitsTwo", "print(1)\n", true, 2, "cannot load"},
        FailureCase{"MissingScriptExitsTwo", nullptr, false, 2, "cannot load script"},
        FailureCase{"SyntaxErrorExitsTwo", "host.start(\n", false, 2, "cannot load script"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(Sandbox, ScriptErrorStillShowsWhatHappenedBefore) {
  const RunResult result = RunFixture("host.start()\nerror('broken')\n");
  // Output written before the error must not be lost when the run ends with a failure.
  EXPECT_THAT(result.out, StartsWith("log Fixture PetSystemLogic: start"));
}

TEST_F(Sandbox, ALibraryWithoutTheModulesFactoriesIsRefusedInOneLine) {
  const RunResult result = Run({"--lib", PLATFORM_LIBRARY, Script("print('ran')\n")});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");  // the script never ran
  EXPECT_EQ(result.err, std::string("pet-sandbox: ") + PLATFORM_LIBRARY +
                            " is not a module library: it exports none of the module's factories "
                            "(CreatePetSystemLogic ... CreateUnloadPetUILogic, CreatePet)\n");
}

struct CommandLineCase {
  const char* name;
  std::vector<std::string> words;
  const char* firstLine;  // what stands before the usage; "" for the usage alone
};

class SandboxCommandLine : public Sandbox, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(SandboxCommandLine, AWrongCommandLineSaysWhatIsWrongThenTheUsage) {
  const CommandLineCase& c = GetParam();
  std::vector<std::string> words = c.words;
  for (std::string& word : words)
    if (word == "SCRIPT") word = Script("print('ran')\n");
  const RunResult result = Run(words);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  const std::string usage = "usage: pet-sandbox [--lib PATH] [--raw] SCRIPT.lua [ARGS...]\n";
  const std::string first = *c.firstLine != '\0' ? std::string(c.firstLine) + "\n" : "";
  EXPECT_EQ(result.err, first + usage);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SandboxCommandLine,
    ::testing::Values(
        CommandLineCase{
            "UnknownOption", {"--bogus", "SCRIPT"}, "pet-sandbox: unknown option --bogus"},
        CommandLineCase{"UnknownOptionAfterAKnownOne",
                        {"--raw", "-x", "SCRIPT"},
                        "pet-sandbox: unknown option -x"},
        CommandLineCase{
            "LibraryWithoutItsPath", {"--lib"}, "pet-sandbox: option --lib needs a library path"},
        CommandLineCase{"NoScript", {"--raw"}, ""}, CommandLineCase{"NothingAtAll", {}, ""}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

TEST_F(Sandbox, DemoSessionPlaysToItsEnd) {
  // SESSIONS_DIR is joined to the file name as adjacent literals, so it has to be defined as a
  // string literal.
  const RunResult result = Run({"--lib", FIXTURE_LIBRARY, SESSIONS_DIR "/fixture-demo.lua"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("log Fixture PetSystemLogic: 2 pets listed\n"
                                    "log Fixture ActivedPet: 2 pets listed\n"));
  EXPECT_THAT(result.out, HasSubstr("log Fixture PetSystemLogic: released\n"));
}

}  // namespace
}  // namespace hosttest
