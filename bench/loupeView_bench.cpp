// The loupe's picture at 160 x 160, turned by 30 degrees, as the tool window
// redraws it on every move of the pen: nearest-pixel rotation out of a
// document-sized image, the background mix under translucent pixels and the
// centre lines.
#include <benchmark/benchmark.h>

#include <cmath>

#include "main/ui/loupeView.h"

namespace {

// range(0): the background (lbNone, lbCanvas, lbTransparent); range(1): the
// source's alpha, 255 opaque or 128 where every pixel is mixed.
void BM_LoupeDrawImages(benchmark::State& state) {
  TMTC source(2048, 1536);
  const Cardinal alpha = Cardinal(state.range(1)) << 24;
  for (int32_t y = 0; y < source.Height(); ++y)
    for (int32_t x = 0; x < source.Width(); ++x)
      source.pixelAt(x, y)->all = alpha | Cardinal((x * 7) & 0xFF) << 16 |
                                  Cardinal((y * 5) & 0xFF) << 8 | Cardinal((x ^ y) & 0xFF);
  TLoupeView loupe;
  loupe.SetSize(160, 160);
  loupe.SetBackground(TLoupeBackground(state.range(0)));
  const float rot = float(30.0 * M_PI / 180.0);
  for (auto _ : state) {
    loupe.DrawImages(source, 1000, 700, rot);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 156 * 156);
}
BENCHMARK(BM_LoupeDrawImages)
    ->Args({lbNone, 255})
    ->Args({lbNone, 128})
    ->Args({lbTransparent, 128})
    ->Args({lbCanvas, 128})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
