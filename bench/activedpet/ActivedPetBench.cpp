// One host frame of 16 ms: the hero walks, the summoned pet in Active mode
// searches its 28 probes among a hundred actors of which none may be
// attacked and follows the hero, and the five pet modules update.
//
//   activedpet_bench                  Google Benchmark: time per frame
//   activedpet_bench --frames N       N frames and nothing else, for
//       valgrind --tool=callgrind --toggle-collect='*RunFrames*' (instructions
//       per frame = the collected total / N)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "CheckedBenchmarks.h"
#include "IActivedPet.h"
#include "ItemServices.h"
#include "ModuleHost.h"
#include "PetBagMessages.h"

namespace {

constexpr int kWolfCub = 21100001;
constexpr int kFireSprite = 21100002;
constexpr int kStoneTurtle = 21300001;
constexpr int kFrameMs = 16;

class CBenchHost {
 public:
  bool SetUp(std::string* error) {
    if (!m_host.World().Loaded() || !m_host.LoadLibrary(MENAGERIE2_LIBRARY, error)) return false;
    m_host.CreateLibraryModules();
    m_host.Start();
    Receive(8, bagtest::PetListMessage(
                   {{70000001, 0, kWolfCub, 1, "Wolfy", 12, {31000101, 0, 32000101}},
                    {70000002, 1, kFireSprite, 1, "Ember", 45, {32000102, 31000202}},
                    {70000003, 2, kStoneTurtle, 1, "Shelly", 75, {}},
                    {70000004, 3, kWolfCub, 1, "Fang", 33, {31000101, 31000102}},
                    {70000005, 4, kFireSprite, 1, "Cinder", 60, {31000201}}}));
    Receive(24, bagtest::EnterWorldMessage(0, 5001));
    auto* items = ServiceFromModule<IItemLogic>(m_host.Registry().FindModule("ItemLogic"));
    if (IPetStatus* status = PetStatusOf(items->GetItem(10, 0)))
      status->SetPetState(kPetStateSummoned);
    auto* pet =
        ServiceFromModule<IActivedPet>(m_host.Registry().FindModule("Menagerie2.ActivedPet"));
    if (pet == nullptr || pet->GetMainPet() == nullptr) {
      *error = "no summoned pet";
      return false;
    }
    pet->SetAIModeActive();
    // A hundred actors on a grid around the hero that the pet may not attack.
    host::world::CActorMgr& actors = m_host.World().Actors();
    for (int id : {2001, 2002, 2003, 2004, 3001, 3002}) actors.RemoveActor(id, 1);
    for (int i = 0; i < 100; ++i) {
      host::world::ActorDef def;
      def.id = 9000 + i;
      def.name = "Bystander";
      def.type = 5;
      def.x = 1000 + (i % 10 - 5) * 140;
      def.y = 1000 + (i / 10 - 5) * 140;
      actors.MakeActor(def, false);
    }
    m_host.Frame(100000);
    Drain();
    return true;
  }

  void Frame() {
    host::world::CActor* hero = m_host.World().Actors().Hero();
    const HostPoint at = hero->GetPosition();
    m_step = (m_step + 1) % 400;
    hero->SetPosition(at.x + (m_step < 200 ? 3 : -3), at.y);
    m_host.Frame(kFrameMs);
    if (++m_frames % 256 == 0) Drain();
  }

  void Drain() {
    host::CHostRecorder& recorder = m_host.Recorder();
    recorder.TakeLines();
    recorder.TakeFired();
    recorder.TakeSent();
    recorder.TakeUIEvents();
  }

 private:
  void Receive(int message, bagtest::Body body) {
    m_host.Dispatch(2700, static_cast<std::uint32_t>(message), 0,
                    reinterpret_cast<EventParam>(body.data()),
                    static_cast<EventParam>(body.size()));
  }

  host::CModuleHost m_host;
  int m_step = 0;
  long m_frames = 0;
};

void BM_ActivePetFrame(benchmark::State& state) {
  auto bench = std::make_unique<CBenchHost>();
  std::string error;
  if (!bench->SetUp(&error)) {
    state.SkipWithError(("cannot set up the host: " + error).c_str());
    return;
  }
  for (auto _ : state) bench->Frame();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ActivePetFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// Kept out of line so that callgrind can collect exactly these frames.
extern "C" __attribute__((noinline)) void RunFrames(CBenchHost* bench, long frames) {
  for (long i = 0; i < frames; ++i) bench->Frame();
}

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--frames") == 0) {
    auto bench = std::make_unique<CBenchHost>();
    std::string error;
    if (!bench->SetUp(&error)) {
      std::fprintf(stderr, "cannot set up the host: %s\n", error.c_str());
      return 1;
    }
    RunFrames(bench.get(), std::atol(argv[2]));
    return 0;
  }
  return benchsupport::BenchmarkMain(argc, argv);
}
