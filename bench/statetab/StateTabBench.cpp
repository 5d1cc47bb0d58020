// One drawn state page of the pet window: the selected pet's animated model
// (control 5), the star-count and star-rise effects (43, 44), the selected
// and the viewed pet's aptitude charts (66, 74), the six equipment cells and
// the two portraits, through the host's type-22 and type-17 callbacks, with
// the real module library. The display, the device, the effect manager and
// the pets' avatar views are stand-ins that only count their calls; the
// equipment items are the host's (their icons go to the host's draw record,
// emptied every page).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <lua.hpp>
#include <set>
#include <string>
#include <utility>

#include "ActorServices.h"
#include "AssetDepot.h"
#include "CheckedBenchmarks.h"
#include "DeviceDisplay.h"
#include "EffectServices.h"
#include "Exports.h"
#include "LibraryModules.h"
#include "ModuleHelper.h"
#include "ModuleHost.h"
#include "PetBagMessages.h"
#include "ScriptApi.h"
#include "WorldKeys.h"

namespace {

// Summed over every call of the benchmark function, including the shorter runs the library makes
// to settle on an iteration count. The check page drawn before the loop is not in it.
std::size_t g_pagesRun = 0;
// The destructor of this static object prints at exit, after all runs; the counter is a plain
// integer, so it is still readable then.
struct PagesReport {
  ~PagesReport() { std::fprintf(stderr, "pages run: %zu\n", g_pagesRun); }
} g_pagesReport;

// The one handle with a size (64 by 48); the display answers 0 by 0 for any other texture.
constexpr TextureHandle kPicture = 1;
// Fill recognises chart rows by these two exact colours. If the library drew its charts in others,
// fillCalls would stay 0 and the benchmark would stop with an error.
constexpr ArgbColor kLimitFill = 0xB28CFF11;
constexpr ArgbColor kBirthFill = 0xFFFF4310;

class CCountingDisplay final : public TModuleHelper<IModule>, public IDisplay {
 public:
  std::size_t calls = 0;
  std::size_t fillCalls = 0;
  // Only while set: the (colour, row) of every fill call, to tell whether a
  // row was drawn more than once.
  std::set<std::pair<ArgbColor, int>>* rows = nullptr;

  void SetClipRect(int, int, int, int) override { ++calls; }
  void ResetClipRect() override { ++calls; }
  void DrawPoint(int, int y, ArgbColor color) override { Fill(y, color); }
  // Only the starting y is kept, so a horizontal line counts as one row whatever its length.
  void DrawLine(int, int y1, int, int, ArgbColor color) override { Fill(y1, color); }
  void DrawText(int, int, int, int, const char*, int, int, ArgbColor, int) override { ++calls; }
  int GetTextureWidth(TextureHandle texture) override { return texture == kPicture ? 64 : 0; }
  int GetTextureHeight(TextureHandle texture) override { return texture == kPicture ? 48 : 0; }
  void SetTransformOrigin(float, float) override { ++calls; }
  void SetTransformScale(float, float) override { ++calls; }
  void SetTransformAngle(float) override { ++calls; }
  void DrawTexture(int, int, TextureHandle, std::uint32_t, ArgbColor) override { ++calls; }

  // A plain callback with no object of its own: self is the display pointer handed to
  // AssetDepotSetDrawSink, so images join the same count as the direct display calls.
  static void OnImage(void* self, const char*, int, int, int) {
    ++static_cast<CCountingDisplay*>(self)->calls;
  }

 private:
  // Every call counts towards calls, but only the two chart colours count as fill. Two points at y
  // 40 in kLimitFill add 2 to fillCalls and a single entry to rows, and that difference is what
  // the check page looks for.
  void Fill(int y, ArgbColor color) {
    ++calls;
    if (color != kLimitFill && color != kBirthFill) return;
    ++fillCalls;
    if (rows != nullptr) rows->insert({color, y});
  }
};

class CCountingDevice final : public IDevice, public TModuleHelper<IModule> {
 public:
  std::size_t calls = 0;
  // The clock moves 16 ms per query, not per page: the first call answers 16, the second 32.
  // Animation timing therefore depends on how often the code asks, not on the speed of the
  // machine.
  int GetTimeMs() override { return static_cast<int>(++calls * 16); }
  int GetFrameRate() override { return 60; }
};

class CCountingEffect final : public IEffect {
 public:
  bool IsFinished() override { return false; }
};

class CCountingEffectMgr final : public IEffectMgr, public TModuleHelper<IModule> {
 public:
  std::size_t calls = 0;
  // Every creation answers the same member object, which the manager owns; callers share it and
  // must not delete it.
  IEffect* CreateEffect(const char*, int, int, float, int, int) override {
    ++calls;
    return &m_effect;
  }
  IEffect* CreateEntityEffect(const char*, const HostPoint*, int, int, ArgbColor) override {
    ++calls;
    return &m_effect;
  }
  // The running count doubles as the play's id, so it starts above 0 and differs from one play to
  // the next.
  int Play(IEffect*, int, int, int) override { return static_cast<int>(++calls); }
  void Move(int, int, int) override { ++calls; }
  void Stop(int) override { ++calls; }

 private:
  CCountingEffect m_effect;
};

// Global because the registry's factory makes the avatars and the benchmark holds no pointer to
// them. It is never reset, so readers must take a difference.
std::size_t g_avatarCalls = 0;

class CCountingAnimation final : public IAvatarAnimation {
 public:
  void Prepare() override { ++g_avatarCalls; }
  int GetFrameCount() override { return 6; }
  int GetFrameDuration(int) override { return 120; }
};

class CCountingSprite final : public IAvatarSprite {
 public:
  CCountingSprite() { m_frame.texture = kPicture; }
  bool IsReady() override { return true; }
  bool IsShown() override { return true; }
  // The same picture for any arguments, so every animation frame costs the same to draw.
  const AvatarFrameRecord* GetFrame(int, int) override { return &m_frame; }

 private:
  AvatarFrameRecord m_frame{};
};

// A pet's model or portrait view; the registry ends it (Destroy).
class CCountingAvatar final : public IAvatar, public TModuleHelper<IModule> {
 public:
  void SetPosition(int x, int y) override {
    ++g_avatarCalls;
    m_position = {x, y};
  }
  // Points into the avatar itself: it is valid only while the avatar lives, and a later
  // SetPosition changes what it shows.
  const HostPoint* GetPosition() override { return &m_position; }
  void Refresh(int) override {}
  void SetTemplate(ActorTemplate*, int) override {}
  ActorTemplate* GetTemplate(int) override { return nullptr; }
  void SetPortraitID(int) override {}
  void EnableAutoUpdate(int) override { ++g_avatarCalls; }
  void SetDirection(float degrees) override {
    ++g_avatarCalls;
    m_direction = degrees;
  }
  float GetDirection() override { return m_direction; }
  void RenderFrame(int, int, int, int) override { ++g_avatarCalls; }
  IAvatarAnimation* GetAnimation(int, int) override { return &m_animation; }
  IAvatarSprite* GetSprite() override { return &m_sprite; }

 private:
  HostPoint m_position{0, 0};
  float m_direction = 0.0f;
  CCountingAnimation m_animation;
  CCountingSprite m_sprite;
};

constexpr int kControls[] = {5, 43, 44, 66, 74};

void BM_OneStatePage(benchmark::State& state) {
  CCountingDisplay display;
  CCountingDevice device;
  CCountingEffectMgr effects;
  host::CModuleHost host;
  std::string error;
  if (!host.World().Loaded() || !host.LoadLibrary(MENAGERIE2_LIBRARY, &error)) {
    state.SkipWithError(("cannot set up the host: " + error + host.World().LoadError()).c_str());
    return;
  }
  AssetDepotSetDrawSink(&display, &CCountingDisplay::OnImage, &display);
  host.CreateLibraryModules();
  host.Group().RegisterChildClass(
      host::kPetChildClass, {{host::kPetModuleKey, host.Library()->Factory(host::kPetFactory)}});
  host.Registry().RegisterService(kServiceKeyDisplay, &display);
  host.Registry().RegisterService(kServiceKeyDevice, &device);
  host.Registry().RegisterService("EffectMgr", &effects);
  // The lambda captures nothing, so each request gets its own avatar, initialised and named before
  // the registry receives it.
  host.Registry().RegisterFactory(
      host::world::kAvatarViewKey,
      [](IKernel* kernel, IModuleRegistry* owner, const char* name) -> IModule* {
        auto* avatar = new CCountingAvatar();
        avatar->Init(kernel, owner);
        avatar->SetName(name);
        return avatar;
      },
      host.World().ActorGroup());
  host::InstallHostTable(host);
  host.Start();

  bagtest::Body list =
      bagtest::PetListMessage({{70000001, 0, 21100001, 1, "Wolfy", 12, {31000101}},
                               {70000002, 1, 21100002, 1, "Ember", 45, {32000102}}});
  // The message travels as an address and a size in integer parameters, so the body must stay
  // alive until Dispatch returns.
  host.Dispatch(2700, 8, 0, reinterpret_cast<EventParam>(list.data()),
                static_cast<EventParam>(list.size()));
  bagtest::Body view = bagtest::ViewPetMessage(
      bagtest::MakeRecord({80000001, 0, 21100002, 1, "Blaze", 72, {32000102}}));
  host.Dispatch(2700, 15, 0, reinterpret_cast<EventParam>(view.data()),
                static_cast<EventParam>(view.size()));
  lua_State* L = host.Lua().State();
  // Cells 0, 2 and 4 get type 6010001 and cells 1, 3 and 5 get 6010002. The chunk uses the host
  // table, so it must run after InstallHostTable.
  luaL_dostring(L,
                "host.hero{attrs = {[106] = 3}} "
                "for cell = 0, 5 do host.item{container = 11, cell = cell, "
                "type = 6010001 + cell % 2} end");
  host::CGameUIService& ui = host.Ui().GameUI();
  host::CHostControl* controls[std::size(kControls)];
  // Controls are stacked 120 apart and are 120 high (y 20, 140, 260, 380, 500), so they do not
  // overlap. Rows are told apart by colour and y alone, so two charts side by side could look like
  // one row drawn twice.
  for (std::size_t i = 0; i < std::size(kControls); ++i)
    controls[i] =
        &ui.AddControl("UI.page." + std::to_string(kControls[i]),
                       UIRect{20, 20 + 120 * static_cast<int>(i), 160, 120}, kControls[i]);

  // Shared by the check page and the timed loop, so what is checked is what is measured. Taking
  // the draws and lines at the end keeps the host's records from growing with the number of pages.
  const auto drawPage = [&] {
    for (std::size_t i = 0; i < std::size(kControls); ++i)
      ui.RaiseControlDraw(kControls[i], controls[i]);
    for (int cell = 0; cell < 6; ++cell)
      ui.RaiseCellDraw({200, 20 + 40 * cell, 36, 36, 11, cell, 11, cell});
    ui.RaiseCellDraw({260, 20, 42, 42, 1204, 0, 1204, 0});
    ui.RaiseCellDraw({260, 80, 42, 42, 84, 0, 84, 0});
    host.Ui().Display().TakeDraws();
    host.Recorder().TakeLines();
  };

  // One page outside the timing: every fill row drawn by one call.
  std::set<std::pair<ArgbColor, int>> rows;
  display.rows = &rows;
  drawPage();
  // Recording must stop before the loop, or each fill call would also pay for a set insertion
  // inside the timing.
  display.rows = nullptr;
  const std::size_t pageFillCalls = display.fillCalls;
  // The set drops duplicates, so the sizes agree only when no colour and row pair came twice: 80
  // calls on 80 rows pass, 81 calls on 80 rows stop the run.
  if (pageFillCalls == 0 || rows.size() != pageFillCalls) {
    state.SkipWithError("a fill row was drawn by more than one call, or none was drawn");
    return;
  }
  // Taken after the check page so that set-up and that page stay out of the average. Clock queries
  // to the device are not part of the sum.
  const std::size_t callsBefore = display.calls + g_avatarCalls + effects.calls;

  std::size_t pages = 0;
  for (auto _ : state) {
    drawPage();
    ++pages;
    ++g_pagesRun;
  }
  state.counters["fill_rows"] = static_cast<double>(rows.size());
  // The check above guarantees a non-zero divisor here.
  state.counters["calls_per_fill_row"] =
      static_cast<double>(pageFillCalls) / static_cast<double>(rows.size());
  // With 300 calls before the loop and 3,300 after 10 pages, this gives 300 per page.
  state.counters["host_calls_per_page"] =
      pages != 0
          ? static_cast<double>(display.calls + g_avatarCalls + effects.calls - callsBefore) /
                static_cast<double>(pages)
          : 0.0;
  AssetDepotSetDrawSink(&display, nullptr, nullptr);
}
BENCHMARK(BM_OneStatePage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchsupport::BenchmarkMain(argc, argv); }
