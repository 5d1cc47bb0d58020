// One frame of the pet windows: every cell of every control that the pet
// bar, the skill tab, the pet AI bar and the head portrait draw, through the
// host's type-17 and type-22 callbacks, with five pets listed (one summoned,
// one resting with its timer running), another player's pet viewed and the
// summoned pet's skill bar filled. The host's draw record and world lines are
// emptied every frame, as a script reading them would.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <lua.hpp>
#include <string>
#include <vector>

#include "CheckedBenchmarks.h"
#include "Exports.h"
#include "IPet.h"
#include "IPetPackLogic.h"
#include "ItemServices.h"
#include "LibraryModules.h"
#include "ModuleHost.h"
#include "PetBagMessages.h"
#include "PetWindowDoubles.h"
#include "ScriptApi.h"

namespace {

// Frames drawn over the whole run (every repetition and warm-up), printed at
// exit so that an instruction count of the run can be read per frame.
std::size_t g_framesRun = 0;
struct FramesReport {
  ~FramesReport() { std::fprintf(stderr, "frames run: %zu\n", g_framesRun); }
} g_framesReport;

struct ControlCells {
  int container;
  int control;
  int cells;
};

// Every drawn control, in the order a window's paint would go.
constexpr ControlCells kFrame[] = {
    {10, 10, 5}, {10, 51, 5},   {55, 55, 5},   {52, 52, 3},   {53, 53, 3}, {54, 54, 3}, {45, 45, 6},
    {46, 46, 2}, {45, 1201, 6}, {45, 1202, 6}, {45, 1203, 6}, {82, 82, 6}, {83, 83, 2},
};

void BM_OneFrameOfThePetWindows(benchmark::State& state) {
  wintest::Log calls;
  wintest::CActivedPetDouble actived{calls};
  host::CModuleHost host;
  std::string error;
  if (!host.World().Loaded() || !host.LoadLibrary(MENAGERIE2_LIBRARY, &error)) {
    state.SkipWithError(("cannot set up the host: " + error + host.World().LoadError()).c_str());
    return;
  }
  host.CreateLibraryModules();
  host.Group().RegisterChildClass(
      host::kPetChildClass, {{host::kPetModuleKey, host.Library()->Factory(host::kPetFactory)}});
  host.Registry().RegisterService(menagerie2::kKeyActivedPet, &actived);
  wintest::CSelectedPetStandIn selected;
  if (host.Registry().FindModule(menagerie2::kKeySelectedPet) == nullptr) {
    selected.system =
        ServiceFromModule<IPetSystem>(host.Registry().FindModule(menagerie2::kKeyPetSystemLogic));
    host.Registry().RegisterService(menagerie2::kKeySelectedPet, &selected);
  }
  host::InstallHostTable(host);
  host.Start();

  bagtest::Body list = bagtest::PetListMessage(
      {{70000001, 0, 21100001, 1, "Wolfy", 12, {31000101, 0, 32000101}},
       {70000002, 1, 21100002, 1, "Ember", 45, {32000102, 31000202}},
       {70000003, 2, 21300001, 1, "Shelly", 75, {}},
       {70000004, 3, 21100001, 1, "Fang", 33, {31000101, 31000102, 31000103, 0, 32000101, 0}},
       {70000005, 4, 21100002, 1, "Cinder", 60, {31000201, 31000203}}});
  host.Dispatch(2700, 8, 0, reinterpret_cast<EventParam>(list.data()),
                static_cast<EventParam>(list.size()));
  bagtest::Body view = bagtest::ViewPetMessage(
      bagtest::MakeRecord({80000001, 0, 21100002, 1, "Blaze", 72, {32000102, 31000102}}));
  host.Dispatch(2700, 15, 0, reinterpret_cast<EventParam>(view.data()),
                static_cast<EventParam>(view.size()));
  auto* bag =
      ServiceFromModule<IPetPackLogic>(host.Registry().FindModule(menagerie2::kKeyPetPackLogic));
  auto* items = ServiceFromModule<IItemLogic>(host.Registry().FindModule(kServiceKeyItemLogic));
  PetStatusOf(items->GetItemManager()->GetItem(10, 0, 1))->SetPetState(2);
  PetStatusOf(items->GetItemManager()->GetItem(10, 0, 2))->SetPetState(0);
  bag->GetPet(2, kPetKindOwn)->SetTimerRunning(true);
  actived.mainPet = bag->GetPet(1, kPetKindOwn);
  lua_State* L = host.Lua().State();
  luaL_dostring(L,
                "host.hero{petbar_cells = 4} host.control('UI.head', 5, 5, 40, 40, 6) "
                "host.item{container = 52, cell = 0, type = 32000102, kind = 4} "
                "host.item{container = 52, cell = 1, type = 31000202, kind = 4} "
                "host.cooldown(31000202, 1000000)");
  host::CGameUIService& ui = host.Ui().GameUI();
  host::CHostControl* head = ui.Control("UI.head");

  std::size_t drawCalls = 0;
  for (auto _ : state) {
    for (const ControlCells& control : kFrame)
      for (int cell = 0; cell < control.cells; ++cell)
        ui.RaiseCellDraw(
            {10, 10 + 40 * cell, 36, 36, control.container, cell, control.control, cell});
    ui.RaiseControlDraw(6, head);
    drawCalls = host.Ui().Display().TakeDraws().size();
    host.Recorder().TakeLines();
    ++g_framesRun;
  }
  state.counters["draw_calls"] = static_cast<double>(drawCalls);
  if (drawCalls == 0) state.SkipWithError("nothing was drawn");
}
BENCHMARK(BM_OneFrameOfThePetWindows)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchsupport::BenchmarkMain(argc, argv); }
