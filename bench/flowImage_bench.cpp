// The flow image on a 4096 x 4096 layer: binding it with force (the copy of
// the layer's five levels, as after a transform or an undo) for a fully
// painted layer and for an empty one (every tile uncommitted), and rebuilding
// its reduced levels over the whole image. Rates are in megapixels of level 0
// per second.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/paperBuilder.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

constexpr int32_t kSide = 4096;

Cardinal Pattern(int32_t x, int32_t y) {
  const uint32_t a = uint32_t(x * 7 + y) & 0xFFu;
  return (a << 24) | ((uint32_t(x * 13) & 0xFFu) << 16) | ((uint32_t(y * 5) & 0xFFu) << 8) |
         (uint32_t(x ^ y) & 0xFFu);
}

// A document of one kSide x kSide layer, painted in every tile or left empty.
void MakeDocument(TPaper& paper, bool painted) {
  if (!papersupport::MakeBarePaper(paper, kSide, kSide, {.layers = 1}) || !painted) return;
  CLayerData& layer = *paper.getLayerData(0);
  TMTC rows(kSide, 32);
  for (int32_t y0 = 0; y0 < kSide; y0 += 32) {
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        rows.pixelAt(x, y)->all = Pattern(x, y0 + y);
    TPoint pos{0, y0};
    sBox box{{{0, 0, kSide, 32}}};
    layer.Image()->bltFrom(rows, pos, box, 255);
  }
  layer.updateMipmapCaches();
}

// The document's flow image bound to its layer; false, the benchmark
// skipped, when the document could not be made.
bool BindFlow(benchmark::State& state, TPaper& paper, bool painted) {
  MakeDocument(paper, painted);
  if (paper.SetFlow(paper.getActiveFlow(), 0, false)) return true;
  state.SkipWithError("binding failed");
  return false;
}

void SetFlowForced(benchmark::State& state, bool painted) {
  TPaper paper;
  if (!BindFlow(state, paper, painted)) return;
  for (auto _ : state)
    benchmark::DoNotOptimize(paper.SetFlow(paper.getActiveFlow(), 0, true));
  state.counters["Mpix/s"] = benchmark::Counter(
      double(kSide) * kSide * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_SetFlowPaintedLayer(benchmark::State& state) {
  SetFlowForced(state, true);
}
BENCHMARK(BM_SetFlowPaintedLayer)->Unit(benchmark::kMillisecond);

void BM_SetFlowEmptyLayer(benchmark::State& state) {
  SetFlowForced(state, false);
}
BENCHMARK(BM_SetFlowEmptyLayer)->Unit(benchmark::kMillisecond);

void BM_UpdateMipmapWhole(benchmark::State& state) {
  TPaper paper;
  if (!BindFlow(state, paper, true)) return;
  for (auto _ : state) {
    paper.getActiveFlow().updateMipmap();
    benchmark::ClobberMemory();
  }
  state.counters["Mpix/s"] = benchmark::Counter(
      double(kSide) * kSide * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UpdateMipmapWhole)->Unit(benchmark::kMillisecond);

}  // namespace
