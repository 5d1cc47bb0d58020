// Pictures of avatars as a script sets them up for the pet windows' drawing:
// a template's texture with a size the display measures, frames with their
// own durations, and a portrait view's sprite by its portrait ID.
#include "DeviceDisplay.h"
#include "WorldKeys.h"
#include "WorldTestSupport.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using worldtest::Service;
using worldtest::WorldTest;

class SpritesTest : public WorldTest {
 protected:
  IResTemplateMgr* Templates() {
    return Service<IResTemplateMgr>(m_host, kServiceKeyResTemplateMgr);
  }
  IDisplay* Display() { return Service<IDisplay>(m_host, kServiceKeyDisplay); }
  // A portrait view of the pet windows showing the portrait ID.
  IAvatar* PortraitView(int portraitId) {
    // Unlike Service, which finds an existing module, this creates one on each call, so a test can
    // hold several views with different portrait IDs.
    IAvatar* view =
        ServiceFromModule<IAvatar>(m_host.Registry().CreateModule(host::world::kAvatarViewKey));
    if (view != nullptr) view->SetPortraitID(portraitId);
    return view;
  }
  // Reads the texture of the sprite's first frame. A missing frame gives 0, so a test that expects
  // a texture fails on the number and not on a null pointer.
  std::uint32_t TextureOf(IAvatar* avatar) {
    const AvatarFrameRecord* frame = avatar->GetSprite()->GetFrame(0, 0);
    return frame != nullptr ? frame->texture : 0;
  }
};

TEST_F(SpritesTest, ATemplatesTextureGetsASizeAndItsFramesTheirOwnDurations) {
  // The script gives no frame count: the three durations set it to 3. The texture comes from
  // host.texture, which is how the display knows its size of 64 by 32.
  ASSERT_EQ(Run("host.template(502, {texture = host.texture(64, 32), frame_ms = {50, 100, 150}})"),
            "");
  IAvatar* avatar = Actors()->GetHero()->GetAvatar();
  avatar->SetTemplate(Templates()->GetTemplate(502, 1), 1);

  IAvatarAnimation* animation = avatar->GetAnimation(0, 0);
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->GetFrameCount(), 3);
  EXPECT_EQ(animation->GetFrameDuration(0), 50);
  // Index 2 is the last of the three frames. An index past either end answers 0 and does not fall
  // back to a neighbouring frame.
  EXPECT_EQ(animation->GetFrameDuration(2), 150);
  EXPECT_EQ(animation->GetFrameDuration(3), 0);
  EXPECT_EQ(animation->GetFrameDuration(-1), 0);
  EXPECT_EQ(Display()->GetTextureWidth(TextureOf(avatar)), 64);
  EXPECT_EQ(Display()->GetTextureHeight(TextureOf(avatar)), 32);
  EXPECT_THAT(Lines(), Contains("template set 502 fire sprite"));
}

TEST_F(SpritesTest, AChangedTemplateIsSeenByTheAvatarsAlreadyShowingIt) {
  IAvatar* avatar = Actors()->GetHero()->GetAvatar();
  avatar->SetTemplate(Templates()->GetTemplate(501, 1), 1);
  // The animation is fetched once, before the script changes the template, and is read again
  // afterwards. A change therefore has to reach animations already handed out, and these pointers
  // have to stay valid.
  IAvatarAnimation* animation = avatar->GetAnimation(0, 0);
  ASSERT_NE(animation, nullptr);
  ASSERT_EQ(animation->GetFrameDuration(0), 120);

  ASSERT_EQ(Run("host.template(501, {frame_ms = {10, 20}})"), "");
  EXPECT_EQ(animation->GetFrameCount(), 2);
  EXPECT_EQ(animation->GetFrameDuration(1), 20);
  // A new frame count alone gives every frame the one duration again.
  ASSERT_EQ(Run("host.template(501, {frames = 4, frame_ms = 30})"), "");
  // Frame 3 did not exist while the list was {10, 20}. Reading 30 there shows that the old list is
  // gone and the single duration covers the new frames.
  EXPECT_EQ(animation->GetFrameDuration(3), 30);
  // With one duration for all frames the script reads back a plain number; with a list it reads a
  // table, as the next test shows.
  EXPECT_EQ(Number("host.template(501).frame_ms"), 30);
}

TEST_F(SpritesTest, ScriptsMakeAndReadTemplates) {
  // An unknown ID reads as nil. The expression turns that into 1 or 0 because Number can only
  // fetch a number.
  EXPECT_EQ(Number("host.template(9999) == nil and 1 or 0"), 1);
  // Giving a table for an unused ID creates the template, and the template service then finds it
  // under the same ID.
  ASSERT_EQ(Run("host.template(900, {name = 'phoenix', frame_ms = {5, 6, 7}, texture = 42})"), "");
  ActorTemplate* made = Templates()->GetTemplate(900, 1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Number("#host.template(900).frame_ms"), 3);
  // Lua counts from 1, so [3] is the last duration, 7, which GetFrameDuration would reach with
  // index 2.
  EXPECT_EQ(Number("host.template(900).frame_ms[3]"), 7);
  EXPECT_EQ(Number("host.template(900).frames"), 3);
  EXPECT_EQ(Number("host.template(900).texture"), 42);
}

// One wrong script call and a piece of the error text it has to produce.
struct TemplateMistake {
  const char* call;
  const char* message;
};

class TemplateMistakes : public SpritesTest,
                         public ::testing::WithParamInterface<TemplateMistake> {};

TEST_P(TemplateMistakes, AreErrorsAtTheScriptsLine) {
  // Template 502 starts with 10 frames, and each case gets a fresh host. If the first case stored
  // its frames = 2 before failing on the three durations, this would read 2.
  EXPECT_THAT(Run(GetParam().call), HasSubstr(GetParam().message));
  // The template stays as it was.
  EXPECT_EQ(Number("host.template(502).frames"), 10);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, TemplateMistakes,
    ::testing::Values(TemplateMistake{"host.template(502, {frames = 2, frame_ms = {1, 2, 3}})",
                                      "one duration per frame"},
                      TemplateMistake{"host.template(502, {frame_ms = {10, -1}})", "out of range"},
                      TemplateMistake{"host.template(502, {frame_ms = 'slow'})", "frame_ms"},
                      TemplateMistake{"host.template(502, {frames = 5000})", "out of range"},
                      TemplateMistake{"host.template(502, {texture = -1})", "out of range"},
                      TemplateMistake{"host.template(502, {colour = 1})", "colour"},
                      TemplateMistake{"host.template(0, {frames = 1})", "out of range"}),
    [](const ::testing::TestParamInfo<TemplateMistake>& info) {
      // Test names may not hold the spaces and brackets of a Lua call, so the cases are named by
      // position, Mistake0 to Mistake6.
      return "Mistake" + std::to_string(info.index);
    });

TEST_F(SpritesTest, APortraitViewIsReadyOnceAScriptGivesItsPortraitASprite) {
  // The view is made before its portrait has a sprite and is kept throughout. It has to follow
  // both the giving and the dropping of the sprite without being created again.
  IAvatar* portrait = PortraitView(0xCA0022);
  ASSERT_NE(portrait, nullptr);
  EXPECT_FALSE(portrait->GetSprite()->IsReady());
  // A sprite that is not ready is still an object, but it has no frame; TextureOf checks for this.
  EXPECT_EQ(portrait->GetSprite()->GetFrame(0, 0), nullptr);

  ASSERT_EQ(Run("host.portrait(0xCA0022, host.texture(64, 32))"), "");
  EXPECT_TRUE(portrait->GetSprite()->IsReady());
  EXPECT_TRUE(portrait->GetSprite()->IsShown());
  EXPECT_EQ(Display()->GetTextureWidth(TextureOf(portrait)), 64);
  EXPECT_EQ(Display()->GetTextureHeight(TextureOf(portrait)), 32);
  // Another portrait ID stays without a sprite.
  EXPECT_FALSE(PortraitView(0xCA0021)->GetSprite()->IsReady());

  ASSERT_EQ(Run("host.portrait(0xCA0022, false)"), "");
  EXPECT_FALSE(portrait->GetSprite()->IsReady());
  // The script writes the ID in hexadecimal, the recorded line in decimal: 0xCA0022 appears as
  // 13238306.
  EXPECT_THAT(Lines(), Contains("portrait drop " + std::to_string(0xCA0022)));
}

TEST_F(SpritesTest, ATemplateWinsOverThePortraitsSprite) {
  ASSERT_EQ(Run("host.portrait(0xCA0022, 77)"), "");
  IAvatar* view = PortraitView(0xCA0022);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(TextureOf(view), 77u);
  // The portrait's sprite is showing when the template is set, so the texture has to change from
  // 77 to the template's 503 on the same view.
  view->SetTemplate(Templates()->GetTemplate(503, 1), 0);
  EXPECT_EQ(TextureOf(view), 503u);
  EXPECT_THAT(Run("host.portrait(1, -5)"), HasSubstr("out of range"));
}

}  // namespace
