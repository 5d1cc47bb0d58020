// A full pet list of five pets (message 8, record type 0x21) through the
// host's dispatch: each pet becomes a pet item, a new pet module replaces the
// one of its index, the grids fill the skill and band cells, and the last
// pet's UI event 76 ends the message. Every iteration replaces all five
// modules, as a server's repeated list does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "ModuleHost.h"
#include "PetBagMessages.h"

namespace {

constexpr int kWolfCub = 21100001;
constexpr int kFireSprite = 21100002;
constexpr int kStoneTurtle = 21300001;

bagtest::Body FivePets() {
  return bagtest::PetListMessage(
      {{70000001, 0, kWolfCub, 1, "Wolfy", 12, {31000101, 0, 32000101}},
       {70000002, 1, kFireSprite, 1, "Ember", 45, {32000102, 31000202}},
       {70000003, 2, kStoneTurtle, 1, "Shelly", 75, {}},
       {70000004, 3, kWolfCub, 1, "Fang", 33, {31000101, 31000102, 31000103, 0, 32000101, 0}},
       {70000005, 4, kFireSprite, 1, "Cinder", 60, {31000201, 31000203}}});
}

void BM_FivePetListMessage(benchmark::State& state) {
  host::CModuleHost host;
  std::string error;
  if (!host.World().Loaded() || !host.LoadLibrary(MENAGERIE2_LIBRARY, &error)) {
    state.SkipWithError(("cannot set up the host: " + error + host.World().LoadError()).c_str());
    return;
  }
  host.CreateLibraryModules();
  host.Start();
  bagtest::Body body = FivePets();
  const auto dispatch = [&host, &body] {
    return host.Dispatch(2700, 8, 0, reinterpret_cast<EventParam>(body.data()),
                         static_cast<EventParam>(body.size()));
  };
  dispatch();  // the bag holds five pets from here on
  host.Recorder().TakeUIEvents();
  host.Recorder().TakeLines();
  std::size_t uiEvents = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dispatch());
    state.PauseTiming();
    uiEvents += host.Recorder().TakeUIEvents().size();
    host.Recorder().TakeLines();
    host.Recorder().TakeFired();
    state.ResumeTiming();
  }
  if (uiEvents != 5 * static_cast<std::size_t>(state.iterations()))
    state.SkipWithError("the list did not end in five UI events per message");
  state.SetItemsProcessed(state.iterations() * 5);
  state.counters["pets"] = 5;
}
BENCHMARK(BM_FivePetListMessage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
