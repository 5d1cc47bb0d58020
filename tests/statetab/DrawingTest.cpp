// The state page's drawing through the host: the star effects, the model
// views and their clock, the rotation script function, the aptitude charts
// with their fills, the aptitude texts, and the equipment and portrait cells.
// Charts and fills are checked against corners and rows worked out by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "DisplayService.h"
#include "EventListener.h"
#include "GameUIService.h"
#include "PetUIHost.h"
#include "Platform.h"

namespace bagtest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

constexpr std::uint32_t kFillLimit = 0xB28CFF11;
constexpr std::uint32_t kFillBirth = 0xFFFF4310;
constexpr std::uint32_t kGrid = 0xFF5A5A5A;
constexpr int kShellyPortrait = 0xCA0021;  // behaviour key 7
constexpr int kViewedPortrait = 0xCA0022;  // the fire sprite's behaviour key 8

// One row of a fill: "y: x1-x2", or "y: x" for a point.
std::string Row(int y, int x1, int x2) {
  return std::to_string(y) + ": " +
         (x1 == x2 ? std::to_string(x1) : std::to_string(x1) + "-" + std::to_string(x2));
}

class DrawingTest : public PetWindowsTest {
 protected:
  void SetUp() override {
    PetWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    ListThreePets();  // Shelly (index 2) is selected
    Draws();
    m_host.Recorder().TakeLines();
  }

  std::vector<host::DrawCall> Draws() { return m_host.Ui().Display().TakeDraws(); }
  std::vector<host::DrawCall> DrawsOf(const std::string& op) {
    std::vector<host::DrawCall> found;
    for (host::DrawCall& call : Draws())
      if (call.op == op) found.push_back(call);
    return found;
  }

  // Draws the control of that code at the rectangle; the callback's result.
  int DrawControl(int code, int x = 0, int y = 0, int w = 200, int h = 200) {
    host::CHostControl& control = m_host.Ui().GameUI().AddControl(
        "UI.statetest." + std::to_string(code), UIRect{x, y, w, h}, code);
    return m_host.Ui().GameUI().RaiseControlDraw(code, &control).result;
  }
  int DrawCell(int container, int cell, int x = 100, int y = 200, int w = 42, int h = 42) {
    return m_host.Ui()
        .GameUI()
        .RaiseCellDraw({x, y, w, h, container, cell, container, cell})
        .result;
  }

  // The rows of the fill of one colour, in drawing order.
  std::vector<std::string> FillRows(const std::vector<host::DrawCall>& draws,
                                    std::uint32_t colour) {
    std::vector<std::string> rows;
    for (const host::DrawCall& call : draws) {
      if (static_cast<std::uint32_t>(call.Field("color")) != colour) continue;
      if (call.op == "point")
        rows.push_back(Row(int(call.Field("y")), int(call.Field("x")), int(call.Field("x"))));
      else if (call.op == "line") {
        EXPECT_EQ(call.Field("y1"), call.Field("y2"));
        rows.push_back(Row(int(call.Field("y1")), int(call.Field("x1")), int(call.Field("x2"))));
      }
    }
    return rows;
  }

  // The selected pet (Shelly, a stone turtle of class 1) with these species
  // values (life-force, spirit, strength, wisdom), growth and aptitude scale
  // (the largest upper end of the aptitude-draw table's three rows).
  void Aptitudes(int life, int spirit, int strength, int wisdom, int growth,
                 std::vector<int> drawTops) {
    ASSERT_EQ(Run("host.row(45, 21300001, {species_life = " + std::to_string(life) +
                  ", species_spirit = " + std::to_string(spirit) + ", species_strength = " +
                  std::to_string(strength) + ", species_wisdom = " + std::to_string(wisdom) +
                  "}, true) " + "host.row(41, 1, {growth = " + std::to_string(growth) + "}, true)"),
              0);
    for (int index = 1; index <= 3; ++index) {
      const std::string row = std::to_string(index);
      if (static_cast<std::size_t>(index) <= drawTops.size())
        ASSERT_EQ(Run("host.row('kx3_pet_aptitude_draw.bin', " + row +
                      ", {max = " + std::to_string(drawTops[index - 1]) + "}, true)"),
                  0);
      else
        ASSERT_EQ(Run("if host.row('kx3_pet_aptitude_draw.bin', " + row +
                      ") then host.row('kx3_pet_aptitude_draw.bin', " + row + ", false) end"),
                  0);
    }
  }
  // Birth factors of the selected pet's record (life-force, spirit,
  // strength, wisdom).
  void BirthFactors(int life, int spirit, int strength, int wisdom) {
    PetRecord* record = Pet(2)->GetPetRecord();
    ASSERT_NE(record, nullptr);
    const int factors[4] = {life, spirit, strength, wisdom};
    for (int k = 0; k < 4; ++k)
      record->data.birthFactors[k].factor = static_cast<std::int16_t>(factors[k]);
  }

  // Sets the model clock's start to `ticks`, wherever it stood: from four
  // draws a quarter of the counter apart, at least one runs past the
  // animation's end and starts it again, and every draw after it does too.
  void StartModelClockAt(std::uint32_t ticks) {
    for (std::uint32_t back : {3u, 2u, 1u, 0u}) {
      PlatformSetTickCount(ticks - back * 0x40000000u);
      DrawControl(5);
    }
    Draws();
  }
  // The frame of the model's rendering at the clock, or nothing.
  std::vector<int> ModelFramesAt(std::uint32_t ticks) {
    PlatformSetTickCount(ticks);
    DrawControl(5);
    std::vector<int> frames;
    for (const host::DrawCall& call : DrawsOf("avatar")) {
      EXPECT_EQ(call.Field("still"), 0);
      frames.push_back(int(call.Field("frame")));
    }
    return frames;
  }
  // The facing given to the model at the draw of the control.
  double FacingAt(int control) {
    DrawControl(control);
    const std::vector<host::DrawCall> turns = DrawsOf("avatar-direction");
    return turns.empty() ? std::nan("") : turns.front().Field("angle");
  }

  void ViewFireSprite() {
    View(MakeRecord({80000001, 0, kFireSprite, 1, "Blaze", 72, {}}));
    TakeLog();
  }
  void StartStateTabOnly() {
    CKernelEvent start{};
    start.category = 2;
    start.code = 1;
    ServiceFromModule<IEventListener>(Find("Menagerie2.PetStateTabUILogic"))->OnEvent(&start);
  }
  std::vector<std::string> EffectLines() {
    std::vector<std::string> lines;
    for (const std::string& line : TakeLog())
      if (line.rfind("effect ", 0) == 0) lines.push_back(line);
    return lines;
  }
};

// ---- Stars ------------------------------------------------------------------------

TEST_F(DrawingTest, TheStarCountMovesItsOwnEffectOntoTheControl) {
  struct Case {
    int stars;
    std::vector<std::string> lines;
  };
  // The five effects play with the ids 1 to 5; the control's centre is
  // (40 + 30, 10 + 20).
  for (const Case& c : {Case{3, {"effect move 3 70 30"}}, Case{1, {"effect move 1 70 30"}},
                        Case{5, {"effect move 5 70 30"}}, Case{0, {}}, Case{6, {}}, Case{-1, {}}}) {
    ASSERT_EQ(Run("host.hero{attrs = {[106] = " + std::to_string(c.stars) + "}}"), 0);
    TakeLog();
    EXPECT_EQ(DrawControl(43, 40, 10, 60, 41), 0);
    EXPECT_EQ(EffectLines(), c.lines) << c.stars;
  }
}

TEST_F(DrawingTest, ARiseOfTheStarCountPlaysTheRiseEffectOnceAndItFollowsTheControl) {
  const auto drawAt = [this](int stars) {
    EXPECT_EQ(Run("host.hero{attrs = {[106] = " + std::to_string(stars) + "}}"), 0);
    TakeLog();
    DrawControl(44, 0, 0, 100, 50);
    return EffectLines();
  };
  EXPECT_THAT(drawAt(2), IsEmpty()) << "the first draw only records the count";
  EXPECT_THAT(drawAt(2), IsEmpty());
  // The sandbox's effect ids are its own; the play ids go on from the five
  // star effects' 1 to 5.
  const auto create = MatchesRegex("effect create [0-9]+ 2 effect.ui.pet_star_rise");
  EXPECT_THAT(drawAt(3), ElementsAre(create, MatchesRegex("effect play 6 [0-9]+ 50 25 1 .*"),
                                     "effect move 6 50 25"));
  EXPECT_THAT(drawAt(3), ElementsAre("effect move 6 50 25"));
  // A further rise replaces the running effect.
  EXPECT_THAT(drawAt(4),
              ElementsAre("effect stop 6", create, MatchesRegex("effect play 7 [0-9]+ 50 25 1 .*"),
                          "effect move 7 50 25"));
  // Once it ended (the sandbox plays an effect for 1,000 ms) nothing follows.
  PlatformAdvanceTickCount(1000);
  EXPECT_THAT(drawAt(4), IsEmpty());
  EXPECT_THAT(drawAt(2), IsEmpty()) << "a fall plays nothing";
  EXPECT_THAT(drawAt(3), ::testing::Contains(MatchesRegex("effect play 8 .*")));
}

TEST_F(DrawingTest, CountsThreeThenTwoPlayNothing) {
  for (int stars : {3, 2}) {
    ASSERT_EQ(Run("host.hero{attrs = {[106] = " + std::to_string(stars) + "}}"), 0);
    DrawControl(44);
  }
  EXPECT_THAT(EffectLines(), IsEmpty());
}

// ---- Model views ----------------------------------------------------------------------

TEST_F(DrawingTest, TheModelStandsLowerByHalfItsPictureAndGetsItsPlaceBack) {
  ASSERT_EQ(Run("host.template(503, {texture = host.texture(64, 48)})"), 0);
  IAvatar* avatar = Pet(2)->GetAvatarView();
  ASSERT_NE(avatar, nullptr);
  avatar->SetPosition(7, 9);
  avatar->SetDirection(12.5f);
  Draws();
  m_host.Recorder().TakeLines();

  // The control's centre (140, 160); the picture 48 high.
  EXPECT_EQ(DrawControl(5, 100, 100, 80, 120), 0);
  std::vector<std::string> calls;
  for (const host::DrawCall& call : Draws()) {
    if (call.op == "avatar-auto")
      calls.push_back("auto " + std::to_string(int(call.Field("on"))));
    else if (call.op == "avatar-direction")
      calls.push_back("direction " + std::to_string(call.Field("angle")));
    else if (call.op == "image")
      calls.push_back("image " + std::to_string(int(call.Field("x"))) + " " +
                      std::to_string(int(call.Field("y"))) + " " + call.text);
    else if (call.op == "avatar")
      calls.push_back("render " + std::to_string(int(call.Field("x"))) + " " +
                      std::to_string(int(call.Field("y"))));
  }
  EXPECT_THAT(calls, ElementsAre("auto 0", "direction 45.000000",
                                 "image 113 157 res/UIRes/PetDlg/model_frame.gsa", "render 140 184",
                                 "direction 12.500000", "auto 1"));
  const int x = avatar->GetPosition()->x;  // a packed record: read, never bound
  const int y = avatar->GetPosition()->y;
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 9);
}

TEST_F(DrawingTest, TheModelsFrameFollowsTheClockAndStartsAgainAtTheEnd) {
  // Four frames of 100, 50, 200 and 150 ms: 500 ms in all.
  ASSERT_EQ(Run("host.template(503, {frames = 4, frame_ms = {100, 50, 200, 150}})"), 0);
  const std::uint32_t t = 5000000;
  StartModelClockAt(t);
  struct Case {
    std::uint32_t elapsed;
    int frame;
  };
  for (const Case& c : {Case{0, 0}, Case{99, 0}, Case{100, 1}, Case{149, 1}, Case{150, 2},
                        Case{349, 2}, Case{350, 3}, Case{499, 3}})
    EXPECT_THAT(ModelFramesAt(t + c.elapsed), ElementsAre(c.frame)) << c.elapsed;

  // At the end the animation starts again from now.
  EXPECT_THAT(ModelFramesAt(t + 500), ElementsAre(0));
  EXPECT_THAT(ModelFramesAt(t + 600), ElementsAre(1)) << "100 ms after the new start";
  EXPECT_THAT(ModelFramesAt(t + 1050), ElementsAre(0)) << "past the end again";
}

TEST_F(DrawingTest, AClockBehindItsStartRendersNothingButTheModelStillGetsItsPlaceBack) {
  const std::uint32_t t = 7000000;
  StartModelClockAt(t);
  PlatformSetTickCount(t - 1);
  DrawControl(5);
  std::vector<std::string> ops;
  for (const host::DrawCall& call : Draws()) ops.push_back(call.op);
  EXPECT_THAT(ops, ElementsAre("avatar-auto", "avatar-direction", "image", "avatar-direction",
                               "avatar-auto"));
  // The start stays where it was: four frames of 200 ms.
  EXPECT_THAT(ModelFramesAt(t + 230), ElementsAre(1));
}

TEST_F(DrawingTest, TheModelClockRunsOnAcrossTheCountersWrap) {
  ASSERT_EQ(Run("host.template(503, {frames = 4, frame_ms = {100, 50, 200, 150}})"), 0);
  StartModelClockAt(0xFFFFFF00u);
  // 0x110 = 272 ms after the start.
  EXPECT_THAT(ModelFramesAt(0x10u), ElementsAre(2));
}

TEST_F(DrawingTest, TheViewedModelStandsStillAndLeavesTheClockAlone) {
  ViewFireSprite();
  const std::uint32_t t = 9000000;
  StartModelClockAt(t);
  PlatformSetTickCount(t + 100000);
  EXPECT_EQ(DrawControl(73, 0, 0, 100, 100), 0);
  const std::vector<host::DrawCall> renders = DrawsOf("avatar");
  ASSERT_EQ(renders.size(), 1u);
  EXPECT_EQ(renders[0].Field("still"), 1);
  EXPECT_EQ(renders[0].Field("frame"), 0);
  EXPECT_EQ(renders[0].Field("template"), 502);
  EXPECT_EQ(renders[0].Field("x"), 50);
  // The selected pet's animation still counts from t (a start moved to
  // t + 100000 would render nothing at t + 230).
  EXPECT_THAT(ModelFramesAt(t + 230), ElementsAre(1));
}

TEST_F(DrawingTest, WithoutASelectedPetNothingOfItIsDrawn) {
  m_bag->SelectPet(nullptr);
  Draws();
  DrawControl(5);
  DrawControl(66);
  EXPECT_THAT(Draws(), IsEmpty());
  EXPECT_EQ(LuaText("return lua_PetStateGetAptitudeText()"), "");
}

// ---- Turning ------------------------------------------------------------------------------

struct TurnCase {
  const char* name;
  const char* calls;  // script calls of the rotation function
  double selected;    // the selected model's facing after them
  double viewed;      // the viewed model's
};

void PrintTo(const TurnCase& c, std::ostream* out) { *out << c.name; }

class Turning : public DrawingTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(Turning, TheScriptSetsAndTurnsEachModel) {
  ViewFireSprite();
  ASSERT_EQ(Run(GetParam().calls), 0);
  EXPECT_EQ(FacingAt(5), GetParam().selected);
  EXPECT_EQ(FacingAt(73), GetParam().viewed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Turning,
    ::testing::Values(
        TurnCase{"Start", "", 45, 45},
        TurnCase{"Past360", "lua_PetStateRotateModel(0, 350) lua_PetStateRotateModel(1, 30)", 20,
                 45},
        TurnCase{"Below0", "lua_PetStateRotateModel(0, 10) lua_PetStateRotateModel(1, -30)", 340,
                 45},
        TurnCase{"SetKeepsAnyValue", "lua_PetStateRotateModel(0, 400)", 400, 45},
        TurnCase{"AStepBelowMinus360GoesNegative", "lua_PetStateRotateModel(1, -800)", -35, 45},
        TurnCase{"CutTowardZero", "lua_PetStateRotateModel(1.9, -30.7)", 15, 45},
        TurnCase{"TheViewedModel", "lua_PetStateRotateModel(3, 350) lua_PetStateRotateModel(4, 20)",
                 45, 10},
        TurnCase{"TheViewedModelBelow0", "lua_PetStateRotateModel(4, -50)", 45, 355},
        TurnCase{"OtherModes", "lua_PetStateRotateModel(2, 90) lua_PetStateRotateModel(5, 90)", 45,
                 45},
        // The sum is taken in 64 bits: (45 + 2147483647 + 360) % 360.
        TurnCase{"TheLargestStep", "lua_PetStateRotateModel(1, 2147483647)", 172, 45},
        TurnCase{"NotANumberChangesNothing",
                 "lua_PetStateRotateModel(1, 0/0) lua_PetStateRotateModel(0/0, 10)", 45, 45},
        TurnCase{"OutOfRangeChangesNothing",
                 "lua_PetStateRotateModel(0, 4294967297) lua_PetStateRotateModel(1, -1e300) "
                 "lua_PetStateRotateModel(2^31, 10)",
                 45, 45},
        TurnCase{"MissingValueIsZero", "lua_PetStateRotateModel(0)", 0, 45}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Aptitude scale and texts ---------------------------------------------------------

// Shelly: species life-force 140, spirit 100, strength 100, wisdom 100; class
// 1, growth 1000; birth factors 0 unless a test sets them.
TEST_F(DrawingTest, TheAptitudeTextShowsBirthValuesAndLimitsInItsTemplate) {
  BirthFactors(700, 300, 500, 900);
  // Limits on the scale 1,800: 140 x 1800 x 1000 / 10000 = 25200 and
  // 100 x 1800 x 1000 / 10000 = 18000; birth values s x f x 1000 / 10000.
  const std::string expected =
      "\xC6\xF8\xD1\xAA\xD7\xCA\xD6\xCA\n"
      "\t\t\t\xB3\xF6\xC9\xFA\xD6\xB5\xA3\xBA/C22 9800/C00     "
      "\xCE\xEF\xD6\xD6\xC9\xCF\xCF\xDE\xA3\xBA/C4025200/C00\n\n"
      "\t\t\t\xC1\xA6\xC1\xBF\xD7\xCA\xD6\xCA\n"
      "\t\t\t\xB3\xF6\xC9\xFA\xD6\xB5\xA3\xBA/C22 5000/C00     "
      "\xCE\xEF\xD6\xD6\xC9\xCF\xCF\xDE\xA3\xBA/C4018000/C00\n\n"
      "\t\t\t\xBE\xAB\xC9\xF1\xD7\xCA\xD6\xCA\n"
      "\t\t\t\xB3\xF6\xC9\xFA\xD6\xB5\xA3\xBA/C22 3000/C00     "
      "\xCE\xEF\xD6\xD6\xC9\xCF\xCF\xDE\xA3\xBA/C4018000/C00\n\n"
      "\t\t\t\xD6\xC7\xBB\xDB\xD7\xCA\xD6\xCA\n"
      "\t\t\t\xB3\xF6\xC9\xFA\xD6\xB5\xA3\xBA/C22 9000/C00     "
      "\xCE\xEF\xD6\xD6\xC9\xCF\xCF\xDE\xA3\xBA/C4018000/C00";
  EXPECT_EQ(LuaText("return lua_PetStateGetAptitudeText()"), expected);
}

struct ScaleCase {
  const char* name;
  std::vector<int> drawTops;  // the aptitude-draw rows' upper ends
  int growth;
  std::vector<std::string> pieces;  // parts of the selected pet's text
};

void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.name; }

class AptitudeScale : public DrawingTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(AptitudeScale, TheLimitsFollowTheLargestUpperEndOfTheDrawTable) {
  Aptitudes(140, 100, 100, 100, GetParam().growth, GetParam().drawTops);
  BirthFactors(-3, 0, 0, 0);
  const std::string text = LuaText("return lua_PetStateGetAptitudeText()");
  for (const std::string& piece : GetParam().pieces)
    EXPECT_NE(text.find(piece), std::string::npos) << piece << " in " << text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AptitudeScale,
    ::testing::Values(
        ScaleCase{"LargestOfThree", {1500, 1800, 1650}, 1000, {"/C4025200/C00", "/C4018000/C00"}},
        ScaleCase{"LargestFirst", {1800, 1500, 1650}, 1000, {"/C4025200/C00"}},
        ScaleCase{"EmptyTableGivesZero", {}, 1000, {"/C40    0/C00", "/C22  -42/C00"}},
        ScaleCase{"NegativeUpperEndsKeepZero", {-5, -7}, 1000, {"/C40    0/C00"}},
        // Only the low 16 bits count: 65536 + 100 is 100.
        ScaleCase{"Low16Bits", {65636}, 1000, {"/C40 1400/C00"}},
        // 40000 is -25536 in 16 bits: 140 x -25536 x 100 / 10000.
        ScaleCase{"Low16BitsSigned", {40000}, 100, {"/C40-35750/C00"}},
        // 140 x 1800 x 100000 wraps in 32 bits to -569803776 before the
        // division.
        ScaleCase{"ProductsWrapIn32Bits", {1800}, 100000, {"/C40-56980/C00"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawingTest, WithoutTheRecordTableServiceTheScaleIs1200) {
  IModule* loader = Find("RecordLoader");
  ASSERT_NE(loader, nullptr);
  m_host.Registry().RegisterService("RecordLoader", nullptr);
  StartStateTabOnly();
  m_host.Registry().RegisterService("RecordLoader", loader);
  // 140 x 1200 x 1000 / 10000 and 100 x 1200 x 1000 / 10000.
  const std::string text = LuaText("return lua_PetStateGetAptitudeText()");
  EXPECT_NE(text.find("/C4016800/C00"), std::string::npos) << text;
  EXPECT_NE(text.find("/C4012000/C00"), std::string::npos) << text;
}

TEST_F(DrawingTest, APetWithoutClassRowHasAnEmptyTextAndOnlyTheGrid) {
  ASSERT_EQ(Run("host.row(45, 21300001, {class_id = 9}, true)"), 0);
  EXPECT_EQ(LuaText("return lua_PetStateGetAptitudeText()"), "");
  DrawControl(66, 0, 0, 100, 100);
  const std::vector<host::DrawCall> draws = Draws();
  ASSERT_EQ(draws.size(), 16u);
  for (const host::DrawCall& call : draws) EXPECT_EQ(uint32_t(call.Field("color")), kGrid);
}

TEST_F(DrawingTest, TheViewedPetsTextIsItsOwn) {
  EXPECT_EQ(LuaText("return lua_PetStateGetOtherAptitudeText()"), "");
  ViewFireSprite();
  // The fire sprite: class 2 (growth 1200), species life-force 90, strength
  // 80: 90 x 1800 x 1200 / 10000 = 19440, 80 x 1800 x 1200 / 10000 = 17280.
  const std::string text = LuaText("return lua_PetStateGetOtherAptitudeText()");
  EXPECT_NE(text.find("/C4019440/C00"), std::string::npos) << text;
  EXPECT_NE(text.find("/C4017280/C00"), std::string::npos) << text;
  EXPECT_NE(LuaText("return lua_PetStateGetAptitudeText()"), text);
}

// ---- Charts and fills --------------------------------------------------------------------

TEST_F(DrawingTest, TheGridHasFourDiamondsFromTheOutsideIn) {
  DrawControl(66, 0, 0, 100, 60);  // centre (50, 30)
  std::vector<std::string> lines;
  for (const host::DrawCall& call : Draws()) {
    if (uint32_t(call.Field("color")) != kGrid) continue;
    lines.push_back(
        std::to_string(int(call.Field("x1"))) + "," + std::to_string(int(call.Field("y1"))) + " " +
        std::to_string(int(call.Field("x2"))) + "," + std::to_string(int(call.Field("y2"))));
  }
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              ElementsAre("50,-20 0,30", "0,30 50,80", "50,80 100,30", "100,30 50,-20"));
  EXPECT_EQ(lines[12], "50,10 30,30");
}

TEST_F(DrawingTest, TheSpeciesLimitsSpanFiftyPixelsForTheLargest) {
  // Growth 10000 and scale 1: the limits are the species values. Life 600,
  // strength 300, wisdom 150, spirit 0: max 600, corners (cx, cy - 50),
  // (cx - 25, cy), (cx, cy + 13), (cx + 1, cy) at the centre (100, 100).
  Aptitudes(600, 0, 300, 150, 10000, {1, 1, 1});
  DrawControl(66);
  const std::vector<std::string> rows = FillRows(Draws(), kFillLimit);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), Row(50, 100, 100));
  EXPECT_EQ(rows[50], Row(100, 75, 101)) << "the row of the left and right corners";
  EXPECT_EQ(rows.back().substr(0, 4), "112:") << "the bottom corner's row stays empty";
  EXPECT_EQ(rows.size(), 63u) << "rows 50 to 112";
}

TEST_F(DrawingTest, TheBirthAreaIsScaledByTheSameMaxAndDrawnOverTheLimits) {
  // Species 1 each, scale 1000, growth 10000: every limit is 1000, and a
  // birth value f reaches f x 50 / 1000 = f / 20 pixels. The birth area of
  // the corners (10, 0), (0, 10), (10, 20), (20, 10) (centre (10, 10)):
  // life-force 200, strength 200, wisdom 180 and spirit 180.
  Aptitudes(1, 1, 1, 1, 10000, {1000});
  BirthFactors(200, 180, 200, 180);
  DrawControl(66, 0, 0, 20, 20);
  const std::vector<host::DrawCall> draws = Draws();
  std::vector<std::string> expected;
  for (int y = 0; y <= 9; ++y) expected.push_back(Row(y, 10 - y, 10 + y));
  for (int y = 10; y <= 19; ++y) expected.push_back(Row(y, y - 10, 30 - y));
  EXPECT_THAT(FillRows(draws, kFillBirth), ElementsAreArray(expected));
  // The limits first: every limit row comes before the first birth row.
  std::size_t lastLimit = 0;
  std::size_t firstBirth = draws.size();
  for (std::size_t i = 0; i < draws.size(); ++i) {
    const auto colour = uint32_t(draws[i].Field("color"));
    if (colour == kFillLimit) lastLimit = i;
    if (colour == kFillBirth && firstBirth == draws.size()) firstBirth = i;
  }
  EXPECT_LT(lastLimit, firstBirth);
  EXPECT_EQ(FillRows(draws, kFillLimit).front(), Row(-40, 10, 10));
}

TEST_F(DrawingTest, AFillStepsEachEdgeByItsFractionalSlope) {
  // Birth reaches life-force 8, strength 2, wisdom 3 (+1), spirit 5 (+1) at
  // the centre (20, 20): corners (20, 12), (18, 20), (20, 24), (26, 20). The
  // edges step by -0.25 and 0.75 down to row 19, then by 0.5 and -1.5.
  Aptitudes(1, 1, 1, 1, 10000, {1000});
  BirthFactors(160, 100, 40, 60);
  DrawControl(66, 0, 0, 40, 40);
  EXPECT_THAT(FillRows(Draws(), kFillBirth),
              ElementsAre(Row(12, 20, 20), Row(13, 20, 21), Row(14, 20, 22), Row(15, 19, 22),
                          Row(16, 19, 23), Row(17, 19, 24), Row(18, 19, 25), Row(19, 18, 25),
                          Row(20, 18, 26), Row(21, 19, 25), Row(22, 19, 23), Row(23, 20, 22)));
}

TEST_F(DrawingTest, TheBirthAreaIsNotClippedToTheChart) {
  // A birth factor twice the scale reaches 100 pixels.
  Aptitudes(1, 1, 1, 1, 10000, {1000});
  BirthFactors(2000, 0, 0, 0);
  DrawControl(66);  // centre (100, 100)
  const std::vector<std::string> rows = FillRows(Draws(), kFillBirth);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), Row(0, 100, 100));
}

// A birth factor of 32767 against a largest limit of 1 puts the top corner
// 1.6 million rows above the centre: only the rows of the control are
// filled, from its top row down to the centre's, each once.
TEST_F(DrawingTest, AFarCornerFillsOnlyTheRowsOfTheControl) {
  Aptitudes(1, 1, 1, 1, 10000, {1});
  BirthFactors(32767, 0, 0, 0);
  DrawControl(66);  // rows 0 to 199, centre (100, 100)
  const std::vector<std::string> rows = FillRows(Draws(), kFillBirth);
  ASSERT_EQ(rows.size(), 101u);
  EXPECT_EQ(rows.front().substr(0, 3), "0: ");
  EXPECT_EQ(rows.back(), Row(100, 100, 101));
  // A taller control takes its own rows, and no more.
  DrawControl(66, 0, -1000, 200, 2200);  // rows -1000 to 1199, centre (100, 100)
  EXPECT_EQ(FillRows(Draws(), kFillBirth).size(), 1101u);
}

TEST_F(DrawingTest, AQuadOnOneRowDrawsNothing) {
  // Life-force 0 and wisdom -2 of the largest 100 put the top and bottom
  // corners on the centre's row: the limit area is flat.
  Aptitudes(0, 30, 100, -2, 10000, {1});
  BirthFactors(0, 0, 0, 0);
  DrawControl(66);
  const std::vector<host::DrawCall> draws = Draws();
  EXPECT_THAT(FillRows(draws, kFillLimit), IsEmpty());
  // The birth area (all 0) is the two-pixel line of the centre's row.
  EXPECT_THAT(FillRows(draws, kFillBirth), ElementsAre(Row(100, 100, 101)));
}

TEST_F(DrawingTest, ALargestLimitOf0OrLessLeavesOnlyTheGrid) {
  for (int species : {0, -5}) {
    Aptitudes(species, species, species, species, 1000, {1800});
    DrawControl(66);
    const std::vector<host::DrawCall> draws = Draws();
    EXPECT_EQ(draws.size(), 16u) << species;
    EXPECT_THAT(FillRows(draws, kFillBirth), IsEmpty());
  }
  // An empty aptitude-draw table gives the scale 0 and no areas either.
  Aptitudes(140, 100, 100, 100, 1000, {});
  DrawControl(66);
  EXPECT_EQ(Draws().size(), 16u);
}

TEST_F(DrawingTest, TheViewedPetsChartIsDrawnFromItsOwnRows) {
  // The pet bag makes the viewed pet on first use: before a view it has no
  // rows, and only the grid is drawn.
  DrawControl(74);
  EXPECT_EQ(Draws().size(), 16u);
  ViewFireSprite();
  // Fire sprite: life 90, strength 80, wisdom 130, spirit 120 (growth 1200,
  // scale 1800): max is wisdom's 28080; life reaches 19440 x 50 / 28080 = 34.
  DrawControl(74);
  const std::vector<std::string> rows = FillRows(Draws(), kFillLimit);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), Row(66, 100, 100));
  EXPECT_EQ(rows.back().substr(0, 4), "150:") << "wisdom: 50 + 1 below, last row empty";
}

TEST_F(DrawingTest, PositionsNearTheEndsOfTheRangeWrapAsTheHostsOwnArithmetic) {
  // The centre 2147483647 + 1073741823 wraps to -1073741826.
  DrawControl(66, 2147483647, 2147483647, 2147483647, 2147483647);
  std::vector<host::DrawCall> draws = Draws();
  // The grid, the limit area (rows cy - 50 to cy + 35) and the birth row.
  ASSERT_EQ(draws.size(), 16u + 86u + 1u);
  EXPECT_EQ(draws[0].Field("x1"), -1073741826);
  EXPECT_EQ(draws[0].Field("y1"), -1073741826 - 50);
  DrawControl(5, -2147483647 - 1, -2147483647 - 1, -1, -1);
  EXPECT_FALSE(DrawsOf("avatar").empty());
  EXPECT_EQ(DrawCell(1204, 0, -2147483647 - 1, 2147483647, -2147483647 - 1, 2147483647), 1);
  EXPECT_EQ(DrawsOf("image").size(), 1u);
}

// ---- Cells ---------------------------------------------------------------------------------

TEST_F(DrawingTest, AnEquipmentCellShowsItsItemAndCell19ShowsCell1) {
  ASSERT_EQ(Run("host.item{container = 11, cell = 1, type = 6010002}"), 0);
  ASSERT_EQ(Run("host.item{container = 11, cell = 4, type = 6010001}"), 0);
  m_host.Recorder().TakeLines();
  struct Case {
    int cell;
    int type;  // 0: nothing drawn
  };
  for (const Case& c : {Case{1, 6010002}, Case{19, 6010002}, Case{4, 6010001}, Case{0, 0},
                        Case{5, 0}, Case{-1, 0}}) {
    EXPECT_EQ(DrawCell(11, c.cell, 30, 40, 36, 36), 1);
    const std::vector<host::DrawCall> icons = DrawsOf("icon");
    if (c.type == 0) {
      EXPECT_THAT(icons, IsEmpty()) << c.cell;
      continue;
    }
    ASSERT_EQ(icons.size(), 1u) << c.cell;
    EXPECT_EQ(icons[0].Field("type"), c.type);
    EXPECT_EQ(icons[0].Field("cell"), c.cell) << "the record drawn into is the host's";
    EXPECT_EQ(icons[0].Field("x"), 30);
    EXPECT_EQ(icons[0].Field("f1"), 0);
    EXPECT_EQ(icons[0].Field("f2"), 0);
    EXPECT_EQ(icons[0].Field("f3"), 1);
    EXPECT_EQ(icons[0].Field("f4"), 0);
    EXPECT_EQ(icons[0].Field("disabled"), 0);
    EXPECT_EQ(icons[0].Field("owner"), 0);
  }
}

TEST_F(DrawingTest, OtherContainersDrawNothingAndTheCellCallbackAnswers1) {
  EXPECT_EQ(DrawCell(45, 0), 0) << "the skill tab's cells are not the state tab's";
  Draws();
  const host::RaiseResult raised = m_host.Ui().GameUI().RaiseCellDraw({0, 0, 32, 32, 12, 0, 11, 0});
  EXPECT_EQ(raised.result, 1);
  EXPECT_THAT(Draws(), IsEmpty());
  EXPECT_EQ(DrawControl(99), 0);
  EXPECT_THAT(Draws(), IsEmpty());
}

TEST_F(DrawingTest, TheDragMaskAnimatesOnTheCellTheDraggedItemLeft) {
  ASSERT_EQ(Run("host.image('res/UIRes/PetDlg/equip_drag_mask.gsa', 40, 40, 6)"), 0);
  m_host.Stop();
  m_host.Start();
  ListThreePets();
  ASSERT_EQ(Run("host.item{container = 11, cell = 1, type = 6010002}"), 0);
  // The item of slot 1 is picked up, and the host takes it off the cell.
  m_host.Ui().GameUI().RaiseItemCell(18, {11, 1, 11, 1});
  ASSERT_EQ(Run("host.item{container = 11, cell = 1, remove = true}"), 0);
  ASSERT_THAT(TakeLog(), ::testing::Contains("uievent 76")) << "the drag began";
  Draws();

  struct Case {
    std::uint32_t ms;
    int frame;
  };
  // (time / 50) % 6; a clock past 2^31 keeps counting on.
  for (const Case& c : {Case{0, 0}, Case{49, 0}, Case{50, 1}, Case{299, 5}, Case{300, 0},
                        Case{1234567, 1}, Case{0x80000000u, 4}}) {
    PlatformSetTickCount(c.ms);
    DrawCell(11, 1, 30, 40);
    const std::vector<host::DrawCall> images = DrawsOf("image");
    ASSERT_EQ(images.size(), 1u) << c.ms;
    EXPECT_EQ(images[0].text, "res/UIRes/PetDlg/equip_drag_mask.gsa");
    EXPECT_EQ(images[0].Field("x"), 29);
    EXPECT_EQ(images[0].Field("y"), 39);
    EXPECT_EQ(images[0].Field("frame"), c.frame) << c.ms;
  }
  // Another cell, or the same cell once the item is back, has no mask.
  DrawCell(11, 2);
  EXPECT_THAT(DrawsOf("image"), IsEmpty());
  ASSERT_EQ(Run("host.item{container = 11, cell = 1, type = 6010002}"), 0);
  DrawCell(11, 1);
  EXPECT_THAT(DrawsOf("image"), IsEmpty());
  // The drag's end ends it.
  ASSERT_EQ(Run("host.item{container = 11, cell = 1, remove = true}"), 0);
  m_host.Ui().GameUI().RaiseItemCell(19, {11, 1, 11, 1});
  DrawCell(11, 1);
  EXPECT_THAT(DrawsOf("image"), IsEmpty());
}

TEST_F(DrawingTest, APortraitIsFittedIntoTheCellUnderItsFrame) {
  ASSERT_EQ(
      Run("host.portrait(" + std::to_string(kShellyPortrait) + ", host.texture(64, 32, 'shelly'))"),
      0);
  // The cell (100, 200, 42, 42): scale min(40 / 64, 40 / 32) = 0.625.
  EXPECT_EQ(DrawCell(1204, 0), 1);
  std::vector<std::string> calls;
  for (const host::DrawCall& call : Draws()) {
    std::string line = call.op;
    for (const host::DrawField& field : call.fields)
      if (std::string(field.name) != "tint") line += " " + std::to_string(field.value).substr(0, 5);
    if (call.op == "texture") line += " " + call.text;
    if (call.op == "image") line += " " + call.text;
    calls.push_back(line);
  }
  EXPECT_THAT(calls,
              ElementsAre("origin 32.00 16.00", "scale 0.625 0.625",
                          "texture 120.0 220.0 1.000 3072. 32.00 16.00 0.625 0.625 0.000 shelly",
                          "origin 0.000 0.000", "angle 0.000", "scale 1.000 1.000",
                          "image 100.0 200.0 0.000 res/UIRes/PetDlg/portrait_frame.gsa"));
}

TEST_F(DrawingTest, APortraitThatMeasuresNothingLeavesTheFrameAlone) {
  for (const char* texture : {"host.texture(0, 32)", "host.texture(64, 0)", "0", "false"}) {
    ASSERT_EQ(Run("host.portrait(" + std::to_string(kShellyPortrait) + ", " + texture + ")"), 0);
    DrawCell(1204, 0);
    std::vector<std::string> ops;
    for (const host::DrawCall& call : Draws()) ops.push_back(call.op);
    EXPECT_THAT(ops, ElementsAre("image")) << texture;
  }
}

TEST_F(DrawingTest, TheViewedPetsPortraitIsItsOwn) {
  ASSERT_EQ(
      Run("host.portrait(" + std::to_string(kViewedPortrait) + ", host.texture(20, 40, 'blaze'))"),
      0);
  DrawCell(84, 0);
  EXPECT_THAT(DrawsOf("texture"), IsEmpty()) << "before a view the pet has no portrait";
  ViewFireSprite();
  DrawCell(84, 0, 0, 0, 42, 22);  // scale min(40 / 20, 20 / 40) = 0.5
  const std::vector<host::DrawCall> textures = DrawsOf("texture");
  ASSERT_EQ(textures.size(), 1u);
  EXPECT_EQ(textures[0].text, "blaze");
  EXPECT_EQ(textures[0].Field("sx"), 0.5);
  EXPECT_EQ(textures[0].Field("x"), 20);
  EXPECT_EQ(textures[0].Field("y"), 10);
}

}  // namespace
}  // namespace bagtest
