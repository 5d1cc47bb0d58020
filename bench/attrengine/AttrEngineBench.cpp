// The attribute engine's two common paths: building one pet's block from its
// record (what a pet load does, twice per pet), and applying one change list
// from the server with its report.
#include <benchmark/benchmark.h>

#include "AttrTestSupport.h"
#include "CheckedBenchmarks.h"

namespace {

using attrtest::kBase;
using attrtest::kFinal;
using attrtest::kFlat;
using attrtest::kPercent;
using attrtest::Mod;

// Keeps the fixture tables loaded for one benchmark and drops them after.
class LoadedEngine {
 public:
  LoadedEngine() : m_loader(attrtest::MakeFixtureLoader()) { LoadAttrGrowthTable(m_loader.get()); }
  ~LoadedEngine() { LoadAttrGrowthTable(nullptr); }
  LoadedEngine(const LoadedEngine&) = delete;
  LoadedEngine& operator=(const LoadedEngine&) = delete;

 private:
  std::unique_ptr<attrtest::FakeRecordLoader> m_loader;
};

void BM_BuildPetAttrs(benchmark::State& state) {
  LoadedEngine engine;
  const PetItemData pet = attrtest::MakeFixturePet();
  for (auto _ : state) {
    AttrBlock block{};
    benchmark::DoNotOptimize(BuildPetAttrs(&pet, &block));
    benchmark::DoNotOptimize(block);
  }
}
BENCHMARK(BM_BuildPetAttrs);

// A build followed by the full list, as a pet load uses it.
void BM_BuildPetAttrsAndListAll(benchmark::State& state) {
  LoadedEngine engine;
  const PetItemData pet = attrtest::MakeFixturePet();
  AttrValueList all{};
  for (auto _ : state) {
    AttrBlock block{};
    BuildPetAttrs(&pet, &block);
    benchmark::DoNotOptimize(ListAllAttrs(&all, &block));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BuildPetAttrsAndListAll);

// Sixteen modifications of the kinds the server sends: new bases for the
// primaries (each re-deriving its dependants), bonuses on plain and composite
// ids, and the level-scaled attribute.
void BM_ApplyChangeList(benchmark::State& state) {
  LoadedEngine engine;
  const PetItemData pet = attrtest::MakeFixturePet();
  AttrBlock block{};
  BuildPetAttrs(&pet, &block);
  const auto list = attrtest::ListOf({
      Mod(1, kBase, 120),
      Mod(2, kBase, 160),
      Mod(3, kBase, 90),
      Mod(4, kBase, 470),
      Mod(5, kPercent, 0),
      Mod(6, kFinal, 0),
      Mod(10, kBase, 30),
      Mod(11, kBase, 40),
      Mod(14, kBase, 60),
      Mod(24, kFlat, 0),
      Mod(31, kBase, 25),
      Mod(36, kBase, 15),
      Mod(41, kPercent, 0),
      Mod(46, kBase, 5),
      Mod(53, kBase, 12),
      Mod(25, kFinal, 0),
  });
  AttrValueList changes{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(ApplyAttrModList(list.get(), &block, &changes));
    benchmark::ClobberMemory();
  }
  state.counters["reported"] = changes.count;
}
BENCHMARK(BM_ApplyChangeList);

}  // namespace

int main(int argc, char** argv) { return benchsupport::BenchmarkMain(argc, argv); }
