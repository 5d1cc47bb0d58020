// pet-sandbox end to end with the UI fixture module: a script drives the UI
// services through the host table and reads the transcript.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SandboxRun.h"

namespace uitest {
namespace {

using sandboxrun::RunResult;
using ::testing::HasSubstr;

class SandboxUi : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_folder.Ok()); }

  RunResult Run(const std::string& script) {
    // The options come before the script, and what the program printed and its exit status come
    // back together in the result.
    return m_folder.Run(PET_SANDBOX, {"--lib", UI_FIXTURE_LIBRARY, m_folder.Script(script)});
  }

  sandboxrun::CRunFolder m_folder;
};

// A session through every UI call of the host table, against the transcript
// it must print.
const char kSession[] = R"(
host.start()
local info = lua_FixtureInfo(12)
print("info", info.level, host.utf8(info.name))
host.callback(13, 10, 3, 51, 2)
host.trace("draw", true)
print("drew", host.callback(17, 100, 200, 32, 32, 52, 0, 52, 0))
host.control("UI.gameui.head", 10, 20, 30, 40, 6)
host.callback(22, "UI.gameui.head")
host.trace("draw", false)
print("draws", #host.draws())
lua_FixtureAsk(11, 12, 13, 14, 15)
lua_FixtureConfirm(21, 21525)
print("answered", host.answer(true), host.answer(false), host.answer(true))
lua_FixtureRemind(21516, 3)
lua_FixtureFire(76)
lua_FixturePress()
local m = host.messages("UI.gameui.dlgPetWashPoint.buttonOK")
print("message", m[1].code, m[1].value)
print("images", host.liveimages())
local kept = lua_FixtureInfo
host.stop()
print("gone", lua_FixtureInfo == nil, pcall(kept, 1))
print("images", host.liveimages())
)";

// Compared byte for byte, so order matters as much as text. Draw lines appear only while the trace
// is on, yet the three draws are counted either way. The third answer is false because both
// questions are already answered. Stopping the module takes the live images from 1 to 0 and makes
// the kept function fail inside pcall. The release line comes last, after the script has ended.
const char kTranscript[] =
    "log Fixture start (ui found, image made)\n"
    "info\t12\t\xe5\xae\x9d\xe5\xae\x9d\n"
    "log Fixture click 10 3 51 2\n"
    "draw text 140 200 100 12 12 0 0xff000000 0 Lv 3\n"
    "draw image 100 200 0 res/UIRes/IconMask/picRedMask.gsa\n"
    "drew\t1\t1\n"
    "draw line 10 20 40 60 0xff5a5a5a\n"
    "draws\t3\n"
    "dialog Question | Release the pet?\n"
    "remind 21525 Place Fluffy?\n"
    "log Fixture answer 11 button 1 p 12 13 14 15\n"
    "log Fixture answer 21525 button 2 p 0 0 21 21525\n"
    "answered\ttrue\ttrue\tfalse\n"
    "remind 21516 Fluffy reached level 3\n"
    "uievent 76 dlgPet\n"
    "uimessage UI.gameui.dlgPetWashPoint.buttonOK 205 1\n"
    "message\t205\t1\n"
    "images\t1\n"
    "log Fixture stop\n"
    "gone\ttrue\tfalse\tlua_FixtureInfo: function is no longer registered\n"
    "images\t0\n"
    "log Fixture released\n";

TEST_F(SandboxUi, ASessionDrivesTheUIServicesAndReadsTheTranscript) {
  const RunResult result = Run(kSession);
  // Checked first, with the error output attached, because a script that stopped early would
  // otherwise show only as a transcript mismatch.
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, kTranscript);
}

TEST_F(SandboxUi, ABadUICallStopsTheScriptAtItsLine) {
  // Each script is a single bad call, paired with a part of the message it must produce.
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"host.callback(99)", "unknown UI callback type"},
      {"host.messages('UI.none')", "no control at this path"},
      {"host.callback(22, 'UI.none')", "no control at this path"},
      {"host.texture(-1, 4)", "value out of range"},
      {"host.image('a.gsa', 4, 4, -1)", "0 or more frames expected"},
  };
  for (const auto& c : cases) {
    const RunResult result = Run(std::string("\n") + c.script);
    // A script error ends the program with status 1, where the full session above ends with 0.
    EXPECT_EQ(result.status, 1) << c.script;
    EXPECT_THAT(result.err, HasSubstr(":2:")) << c.script;
    EXPECT_THAT(result.err, HasSubstr(c.message)) << c.script;
  }
}

}  // namespace
}  // namespace uitest
