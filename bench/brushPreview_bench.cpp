// The density-profile preview the brush editor redraws while a slider moves.
#include <benchmark/benchmark.h>

#include "main/brush/brushPreview.h"
#include "main/ui/memoryGraphic.h"

namespace {

void BM_DrawAirMapPreview(benchmark::State& state) {
  const auto am = TPaintAirMap(state.range(0));
  TMemoryGraphic g(256, 64, Color32WhiteClear);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        DrawAirMapPreview(g, sRect{0, 0, 256, 64}, am, 0.25f, 0.1f, Color32Black));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256 * 64);
}
BENCHMARK(BM_DrawAirMapPreview)->Arg(pamLinear)->Arg(pamGamma)->Arg(pamRoundTop);

}  // namespace
