// The surface's anti-aliased ellipse and line on a 512 x 512 surface, with the
// linear mix for colour and alpha as the interface draws them.
#include <benchmark/benchmark.h>

#include "main/ui/memoryGraphic.h"

namespace {

void BM_FillEllipse(benchmark::State& state) {
  // range(0): the minor radius in percent of the major (100 round).
  const float major = 250.0f;
  const float minor = major * float(state.range(0)) / 100.0f;
  TMemoryGraphic g(512, 512, Color32WhiteClear);
  for (auto _ : state) {
    benchmark::DoNotOptimize(g.FillEllipse({255.5f, 255.5f}, {major, minor}, 0.5f,
                                           MakeColor32(40, 80, 120, 200), LerpByteSingle,
                                           LerpByteSingle));
    benchmark::ClobberMemory();
  }
  // The pixels of the box the ellipse walks.
  state.SetItemsProcessed(state.iterations() * 502 * 502);
}
BENCHMARK(BM_FillEllipse)->Arg(100)->Arg(40);

void BM_DrawLine(benchmark::State& state) {
  // 64 lines from the middle to points round the border.
  TMemoryGraphic g(512, 512, Color32WhiteClear);
  TPointSingle ends[64];
  for (int i = 0; i < 64; ++i) {
    const float t = float(i) / 64.0f * 4.0f;
    const int side = int(t);
    const float f = (t - float(side)) * 511.0f;
    ends[i] = side == 0   ? TPointSingle{f, 0.3f}
              : side == 1 ? TPointSingle{511.0f, f}
              : side == 2 ? TPointSingle{511.0f - f, 511.0f}
                          : TPointSingle{0.6f, 511.0f - f};
  }
  int64_t pixels = 0;
  for (auto _ : state) {
    for (const TPointSingle& e : ends) {
      benchmark::DoNotOptimize(
          g.DrawLine({255.7f, 256.2f}, e, Color32Black, LerpByteSingle, LerpByteSingle));
    }
    benchmark::ClobberMemory();
    pixels += 64 * 256;
  }
  // About 256 steps a line, two pixels a step.
  state.SetItemsProcessed(pixels);
}
BENCHMARK(BM_DrawLine);

}  // namespace
