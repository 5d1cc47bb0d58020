// The recording display, its textures, and the images of the host image
// library.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AssetDepot.h"
#include "UiTestSupport.h"

namespace uitest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Drawing : public UiHostTest {
 protected:
  // The concrete service behind the Display() interface. Tests need it for what the interface
  // lacks, such as adding textures and taking the recorded calls.
  host::CDisplayService& Host() { return m_host.Ui().Display(); }
  std::vector<host::DrawCall> Draws() { return Host().TakeDraws(); }
};

// One display call, the record it leaves and its transcript line.
struct DrawCase {
  const char* name;
  std::function<void(IDisplay*)> draw;
  const char* op;
  // Only the fields named here are compared. A case may leave some out, as Unclip does with an
  // empty map; the transcript line still covers the whole call.
  std::map<std::string, double> fields;
  std::string line;
};

class DrawCalls : public Drawing, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawCalls, AreRecordedWithTheirValues) {
  const DrawCase& c = GetParam();
  // Tracing has to be on before the call, since a draw that happens while it is off writes no
  // line.
  ASSERT_TRUE(Run("host.trace('draw', true)"));
  c.draw(Display());
  const std::vector<host::DrawCall> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].op, c.op);
  // The second argument is what Field gives back for a missing name. No case expects -12345, so an
  // absent field fails instead of passing as 0. Exact comparison of doubles works because values
  // such as 16.5 and 0.5, and 32-bit colors, have an exact representation.
  for (const auto& [name, value] : c.fields) EXPECT_EQ(draws[0].Field(name, -12345), value) << name;
  EXPECT_THAT(Lines(), ElementsAre(c.line));
}

INSTANTIATE_TEST_SUITE_P(
    EachOperation, DrawCalls,
    ::testing::Values(
        DrawCase{"Point",
                 [](IDisplay* d) { d->DrawPoint(3, 4, 0xB28CFF11); },
                 "point",
                 {{"x", 3}, {"y", 4}, {"color", 0xB28CFF11}},
                 "draw point 3 4 0xb28cff11"},
        DrawCase{"Line",
                 [](IDisplay* d) { d->DrawLine(100, 50, 50, 100, 0xFF5A5A5A); },
                 "line",
                 {{"x1", 100}, {"y1", 50}, {"x2", 50}, {"y2", 100}, {"color", 0xFF5A5A5A}},
                 "draw line 100 50 50 100 0xff5a5a5a"},
        DrawCase{"Text",
                 [](IDisplay* d) { d->DrawText(40, 8, 100, 12, "Lv 3", 12, 0, 0xFF000000, 0); },
                 "text",
                 {{"x", 40}, {"y", 8}, {"w", 100}, {"h", 12}, {"size", 12}, {"color", 0xFF000000}},
                 "draw text 40 8 100 12 12 0 0xff000000 0 Lv 3"},
        DrawCase{"Clip",
                 [](IDisplay* d) { d->SetClipRect(1, 2, 32, 32); },
                 "clip",
                 {{"x", 1}, {"y", 2}, {"w", 32}, {"h", 32}},
                 "draw clip 1 2 32 32"},
        DrawCase{"Unclip", [](IDisplay* d) { d->ResetClipRect(); }, "unclip", {}, "draw unclip"},
        DrawCase{"Origin",
                 [](IDisplay* d) { d->SetTransformOrigin(16.5f, 8.0f); },
                 "origin",
                 {{"x", 16.5}, {"y", 8}},
                 "draw origin 16.5 8"},
        DrawCase{"Scale",
                 [](IDisplay* d) { d->SetTransformScale(0.5f, 2.0f); },
                 "scale",
                 {{"x", 0.5}, {"y", 2}},
                 "draw scale 0.5 2"},
        DrawCase{"Angle",
                 [](IDisplay* d) { d->SetTransformAngle(-90.0f); },
                 "angle",
                 {{"degrees", -90}},
                 "draw angle -90"}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return info.param.name; });

TEST_F(Drawing, ATextureIsMeasuredAndDrawnUnderTheTransformInForce) {
  const TextureHandle texture = Host().AddTexture(64, 96, "pet");
  ASSERT_NE(texture, 0u);
  EXPECT_EQ(Display()->GetTextureWidth(texture), 64);
  EXPECT_EQ(Display()->GetTextureHeight(texture), 96);

  // The transform is state that stays in force until it is changed, so the test sets it, draws,
  // sets it back to neutral and draws again. Each texture record must carry the values that were
  // current at its own call.
  Display()->SetTransformOrigin(32.0f, 48.0f);
  Display()->SetTransformScale(0.5f, 0.5f);
  Display()->SetTransformAngle(45.0f);
  Display()->DrawTexture(10, 20, texture, kTextureDrawFlags, kTextureTintNone);
  Display()->SetTransformOrigin(0.0f, 0.0f);
  Display()->SetTransformScale(1.0f, 1.0f);
  Display()->SetTransformAngle(0.0f);
  Display()->DrawTexture(0, 0, texture, kTextureDrawFlags, kTextureTintNone);

  const std::vector<host::DrawCall> draws = Draws();
  // Each round leaves four records, three for the transform and one for the texture. The two
  // textures are therefore at index 3 and 7.
  ASSERT_EQ(draws.size(), 8u);
  const host::DrawCall& turned = draws[3];
  EXPECT_EQ(turned.op, "texture");
  EXPECT_EQ(turned.text, "pet");
  // The first five entries come from the DrawTexture call, the last five from the transform calls
  // before it.
  const std::map<std::string, double> expected = {
      {"x", 10},  {"y", 20},  {"texture", texture}, {"flags", 0xC00}, {"tint", 0xFFFFFFFF},
      {"ox", 32}, {"oy", 48}, {"sx", 0.5},          {"sy", 0.5},      {"angle", 45}};
  for (const auto& [name, value] : expected) EXPECT_EQ(turned.Field(name), value) << name;
  const host::DrawCall& plain = draws[7];
  EXPECT_EQ(plain.Field("sx"), 1.0);
  EXPECT_EQ(plain.Field("angle"), 0.0);
  EXPECT_EQ(plain.Field("ox"), 0.0);
}

TEST_F(Drawing, UnknownTexturesMeasureZeroAndDrawNothing) {
  // 0 is the handle that stands for no texture, and 999 was never given out. Both measure 0 and
  // leave no record.
  for (const TextureHandle texture : {0u, 999u}) {
    EXPECT_EQ(Display()->GetTextureWidth(texture), 0);
    EXPECT_EQ(Display()->GetTextureHeight(texture), 0);
    Display()->DrawTexture(0, 0, texture, kTextureDrawFlags, kTextureTintNone);
  }
  // A null text is dropped in the same way instead of being recorded as an empty one.
  Display()->DrawText(0, 0, 10, 10, nullptr, 12, 0, 0xFF000000, 0);
  EXPECT_THAT(Draws(), IsEmpty());
  // A negative size is refused with handle 0, which the drawing calls then ignore.
  EXPECT_EQ(Host().AddTexture(-1, 4, "bad"), 0u);
  EXPECT_TRUE(Boolean("local t = host.texture(8, 4, 'icon') return t > 0"));
}

TEST_F(Drawing, LinesAreWrittenOnlyWhileDrawIsTraced) {
  // Without a second argument host.trace only reports the setting, which starts out as off. With
  // one it changes the setting and returns the new value.
  EXPECT_FALSE(Boolean("return host.trace('draw')"));
  Display()->DrawPoint(1, 1, 0xFF000000);
  EXPECT_TRUE(Boolean("return host.trace('draw', true)"));
  Display()->DrawPoint(2, 2, 0xFF000000);
  EXPECT_FALSE(Boolean("return host.trace('draw', false)"));
  Display()->DrawPoint(3, 3, 0xFF000000);
  EXPECT_THAT(Lines(), ElementsAre("draw point 2 2 0xff000000"));
  // Every call is recorded all the same.
  EXPECT_TRUE(
      Boolean("local d = host.draws() return #d == 3 and d[3].op == 'point' and "
              "d[3].x == 3 and d[3].color == 4278190080"));
  // The previous host.draws() handed the records over and emptied the list, so a script has to
  // keep the result if it needs it twice. The color it checked, 4278190080, is 0xFF000000 in
  // decimal.
  EXPECT_TRUE(Boolean("return #host.draws() == 0"));
}

TEST_F(Drawing, AGbkTextIsKeptRawAndShownAsUtf8) {
  ASSERT_TRUE(Run("host.trace('draw', true)"));
  Display()->DrawText(0, 0, 100, 12, "\xb3\xe8\xce\xef", 12, 0, 0xFF000000, 0);
  EXPECT_THAT(Lines(), ElementsAre("draw text 0 0 100 12 12 0 0xff000000 0 "
                                   "\xe5\xae\xa0\xe7\x89\xa9"));
  // Lua escapes are decimal: 179, 232, 206 and 239 are the bytes B3, E8, CE and EF passed above.
  // The script gets the raw text, while the transcript line got UTF-8.
  EXPECT_TRUE(Boolean("return host.draws()[1].text == '\\179\\232\\206\\239'"));
}

// ---- images ------------------------------------------------------------------

class Images : public Drawing {
 protected:
  // Runs after the test body, when its local ImagePtr objects have already released their images.
  // A count above the starting one means that an image leaked.
  void TearDown() override { EXPECT_EQ(AssetDepotLiveImages(), m_liveAtStart); }
  // Read while the fixture is built, before the test makes any image. Counts are compared with
  // this value rather than with 0, so images living elsewhere don't matter.
  int m_liveAtStart = AssetDepotLiveImages();
};

struct ImageDeleter {
  // Images are given back through Release, not deleted, so a plain unique_ptr would end their life
  // the wrong way.
  void operator()(IImage* image) const {
    if (image != nullptr) image->Release();
  }
};
using ImagePtr = std::unique_ptr<IImage, ImageDeleter>;

// The result is null when the library makes no image, so callers check it before use.
ImagePtr Make(IDisplay* display, const char* path) {
  return ImagePtr(CreateIImageByPath(display, path, 0, 0, 0));
}

TEST_F(Images, TakeTheSizeTheScriptGaveTheirPath) {
  ASSERT_TRUE(Run("host.image('res/UIRes/PetDlg/drag.gsa', 40, 44, 8)"));
  ImagePtr image = Make(Display(), "res/UIRes/PetDlg/drag.gsa");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 40);
  EXPECT_EQ(image->GetHeight(), 44);
  EXPECT_EQ(image->GetFrameCount(), 8);
  EXPECT_EQ(AssetDepotLiveImages(), m_liveAtStart + 1);
  EXPECT_TRUE(Boolean("return host.liveimages() == " + std::to_string(m_liveAtStart + 1)));
}

// A size set for one path goes before the default for all others. The steps walk through the
// cases: the built-in default, one path switched off, the default switched off, then a new default
// of 16 by 16 with 2 frames.
TEST_F(Images, AnyOtherPathHasTheDefaultSizeUntilScriptsSayOtherwise) {
  ImagePtr plain = Make(Display(), "res/UIRes/IconMask/picRedMask.gsa");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetWidth(), host::kDefaultImageWidth);
  EXPECT_EQ(plain->GetFrameCount(), host::kDefaultImageFrames);

  ASSERT_TRUE(Run("host.image('res/missing.gsa', false)"));
  EXPECT_EQ(Make(Display(), "res/missing.gsa"), nullptr);
  ASSERT_TRUE(Run("host.images(false)"));
  // With the default off, a path without a definition of its own yields no image.
  EXPECT_EQ(Make(Display(), "res/other.gsa"), nullptr);
  ASSERT_TRUE(Run("host.images(16, 16, 2)"));
  ImagePtr sized = Make(Display(), "res/other.gsa");
  ASSERT_NE(sized, nullptr);
  EXPECT_EQ(sized->GetFrameCount(), 2);
  // An image keeps the size it was made with.
  EXPECT_EQ(plain->GetWidth(), host::kDefaultImageWidth);
}

TEST_F(Images, NeedADisplayAndAPath) {
  EXPECT_EQ(Make(nullptr, "res/a.gsa"), nullptr);
  EXPECT_EQ(Make(Display(), nullptr), nullptr);
  // A null path, a negative width and a negative frame count each return -1. From a script the
  // same bad frame count raises an error whose text names the frame.
  EXPECT_EQ(AssetDepotDefineImage(nullptr, 1, 1, 1), -1);
  EXPECT_EQ(AssetDepotDefineImage("res/a.gsa", -1, 1, 1), -1);
  EXPECT_EQ(AssetDepotDefineImage("res/a.gsa", 1, 1, -1), -1);
  EXPECT_THAT(RunError("host.image('res/a.gsa', 4, 4, -1)"), ::testing::HasSubstr("frame"));
}

// An animation without frames still makes an image, for the path and as the
// default; it reports 0 frames and draws nothing.
TEST_F(Images, OfNoFramesAreMadeAndDrawNothing) {
  // A frame count of 0 is valid, unlike -1, and differs from false: 0 makes an image that draws
  // nothing, false makes none at all.
  ASSERT_TRUE(Run("host.image('res/empty.gsa', 8, 8, 0) host.trace('draw', true)"));
  ImagePtr empty = Make(Display(), "res/empty.gsa");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetFrameCount(), 0);
  ASSERT_TRUE(Run("host.images(4, 4, 0)"));
  ImagePtr fallback = Make(Display(), "res/any.gsa");
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->GetFrameCount(), 0);
  empty->Draw(0, 0, 0);
  fallback->Draw(0, 0, 0);
  EXPECT_TRUE(Draws().empty());
  // Switches the default off after it was 0 frames, which shows that the two settings are kept
  // apart: the same path now gives null.
  ASSERT_TRUE(Run("host.images(false)"));
  EXPECT_EQ(Make(Display(), "res/any.gsa"), nullptr);
}

TEST_F(Images, RecordTheFramesTheyDrawAndNothingOutOfRange) {
  ASSERT_TRUE(Run("host.image('res/anim.gsa', 10, 10, 3) host.trace('draw', true)"));
  ImagePtr image = Make(Display(), "res/anim.gsa");
  ASSERT_NE(image, nullptr);
  // Three frames allow the indexes 0 to 2. The calls with 3 and -1 are dropped without an error,
  // so four calls leave two records.
  image->Draw(5, 6, 0);
  image->Draw(7, 8, 2);
  image->Draw(0, 0, 3);
  image->Draw(0, 0, -1);
  const std::vector<host::DrawCall> draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].op, "image");
  EXPECT_EQ(draws[0].text, "res/anim.gsa");
  // The second record must be frame 2, the last valid one.
  EXPECT_EQ(draws[1].Field("frame"), 2);
  EXPECT_THAT(Lines(),
              ElementsAre("draw image 5 6 0 res/anim.gsa", "draw image 7 8 2 res/anim.gsa"));
}

// A display that is not the host's: images made for it are seen by nobody.
class CForeignDisplay final : public IDisplay {
 public:
  void SetClipRect(int, int, int, int) override {}
  void ResetClipRect() override {}
  void DrawPoint(int, int, ArgbColor) override {}
  void DrawLine(int, int, int, int, ArgbColor) override {}
  void DrawText(int, int, int, int, const char*, int, int, ArgbColor, int) override {}
  // Reports 0 for every handle, as this display has no textures.
  int GetTextureWidth(TextureHandle) override { return 0; }
  int GetTextureHeight(TextureHandle) override { return 0; }
  void SetTransformOrigin(float, float) override {}
  void SetTransformScale(float, float) override {}
  void SetTransformAngle(float) override {}
  void DrawTexture(int, int, TextureHandle, std::uint32_t, ArgbColor) override {}
};

TEST_F(Images, DrawOnlyIntoTheDisplayTheyWereMadeFor) {
  CForeignDisplay foreign;
  ImagePtr image = Make(&foreign, "res/a.gsa");
  // A foreign display is enough to make an image. Its drawing must not turn up in the host's
  // records, which the last line checks.
  ASSERT_NE(image, nullptr);
  image->Draw(0, 0, 0);
  EXPECT_THAT(Draws(), IsEmpty());
}

TEST(ImageLifetime, AnImageThatOutlivesItsDisplayDrawsNothing) {
  host::CHostRecorder recorder;
  host::CLuaRuntime lua;
  // Declared before the inner block, so the image is still held when the services and their
  // display are destroyed.
  ImagePtr image;
  {
    host::CUiServices ui(recorder, lua);
    image = Make(&ui.Display(), "res/a.gsa");
    ASSERT_NE(image, nullptr);
  }
  image->Draw(0, 0, 0);  // the sink went with the display
  // Releases the image while the display is already gone, so the release must not depend on the
  // display either.
  image.reset();
}

}  // namespace
}  // namespace uitest
