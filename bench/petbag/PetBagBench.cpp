// The pet bag's handling of a full five-pet list message (message 8, record
// type 0x21) through the host's dispatch: each pet becomes a pet item, a new
// pet module replaces the one of its index, the grids fill the skill and band
// cells, and the bag, the skill tab and the state tab each raise UI event 76
// for every pet selected on the way. Every iteration replaces all five
// modules, as a server's repeated list does. A second benchmark writes one
// pet's skill grid alone (its record, six skill cells and two band cells,
// each through a new host item). The host's transcript is on in both.
//
// Both run a fixed number of iterations, so that a run under callgrind
// divides evenly: with
//   valgrind --tool=callgrind --toggle-collect='*CModuleHost::Dispatch*'
//            petbag_bench --benchmark_filter=FivePet
// the collected instructions over 2,001 messages (one before the loop) are
// the cost of one message; likewise '*CPetPackLogic::UpdatePetSkillGrid*'
// over the grid benchmark's 20,000 calls.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "CheckedBenchmarks.h"
#include "HostService.h"
#include "IPetPackLogic.h"
#include "ModuleHost.h"
#include "PetBagMessages.h"

namespace {

constexpr int kWolfCub = 21100001;
constexpr int kFireSprite = 21100002;
constexpr int kStoneTurtle = 21300001;
constexpr int kListIterations = 2000;
// The pet bag, the skill tab and the state tab each raise UI event 76 (the
// pet list changed, no text) once per selected pet: fifteen per message.
constexpr int kPetListChanged = 76;
constexpr std::size_t kListChangedPerMessage = 3 * 5;
constexpr int kGridIterations = 20000;

bagtest::Body FivePets() {
  return bagtest::PetListMessage(
      {{70000001, 0, kWolfCub, 1, "Wolfy", 12, {31000101, 0, 32000101}},
       {70000002, 1, kFireSprite, 1, "Ember", 45, {32000102, 31000202}},
       {70000003, 2, kStoneTurtle, 1, "Shelly", 75, {}},
       {70000004, 3, kWolfCub, 1, "Fang", 33, {31000101, 31000102, 31000103, 0, 32000101, 0}},
       {70000005, 4, kFireSprite, 1, "Cinder", 60, {31000201, 31000203}}});
}

std::size_t g_transcriptBytes = 0;

// A started host whose bag holds the five pets.
bool StartWithFivePets(host::CModuleHost& host, benchmark::State& state) {
  std::string error;
  if (!host.World().Loaded() || !host.LoadLibrary(MENAGERIE2_LIBRARY, &error)) {
    state.SkipWithError(("cannot set up the host: " + error + host.World().LoadError()).c_str());
    return false;
  }
  host.CreateLibraryModules();
  // The transcript is on, as in the sandbox: every line is built and handed
  // to a sink, which only counts it instead of printing it.
  host.Recorder().SetTranscript([](const std::string& line) { g_transcriptBytes += line.size(); },
                                false);
  host.Start();
  bagtest::Body body = FivePets();
  host.Dispatch(2700, 8, 0, reinterpret_cast<EventParam>(body.data()),
                static_cast<EventParam>(body.size()));
  host.Recorder().TakeUIEvents();
  host.Recorder().TakeLines();
  return true;
}

void BM_FivePetListMessage(benchmark::State& state) {
  host::CModuleHost host;
  if (!StartWithFivePets(host, state)) return;
  bagtest::Body body = FivePets();
  const std::size_t transcriptBefore = g_transcriptBytes;
  bool listChangedOnly = true;
  std::size_t uiEvents = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(host.Dispatch(2700, 8, 0, reinterpret_cast<EventParam>(body.data()),
                                           static_cast<EventParam>(body.size())));
    state.PauseTiming();
    for (const host::NumberedText& event : host.Recorder().TakeUIEvents()) {
      listChangedOnly = listChangedOnly && event.number == kPetListChanged && event.text.empty();
      ++uiEvents;
    }
    host.Recorder().TakeLines();
    host.Recorder().TakeFired();
    state.ResumeTiming();
  }
  if (!listChangedOnly ||
      uiEvents != kListChangedPerMessage * static_cast<std::size_t>(state.iterations()))
    state.SkipWithError("the list did not raise UI event 76 three times per pet");
  state.SetItemsProcessed(state.iterations() * 5);
  state.counters["transcript_bytes"] =
      benchmark::Counter(static_cast<double>(g_transcriptBytes - transcriptBefore),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FivePetListMessage)->Unit(benchmark::kMicrosecond)->Iterations(kListIterations);

void BM_UpdatePetSkillGrid(benchmark::State& state) {
  host::CModuleHost host;
  if (!StartWithFivePets(host, state)) return;
  auto* bag =
      ServiceFromModule<IPetPackLogic>(host.Registry().FindModule("Menagerie2.PetPackLogic"));
  if (bag == nullptr) {
    state.SkipWithError("no pet bag");
    return;
  }
  const SkillGridBlock grid =
      bagtest::MakeRecord({70000004, 3, kWolfCub, 1, "Fang", 33, {31000101, 31000102, 31000103}})
          .data.skillGrid;
  int index = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bag->UpdatePetSkillGrid(index, grid, 0, 0));
    index = (index + 1) % 5;
    if (index == 0) {
      state.PauseTiming();
      host.Recorder().TakeLines();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_UpdatePetSkillGrid)->Unit(benchmark::kMicrosecond)->Iterations(kGridIterations);

}  // namespace

int main(int argc, char** argv) { return benchsupport::BenchmarkMain(argc, argv); }
