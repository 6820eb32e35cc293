// The pixel work of the display image that runs on every repaint: copies onto
// another display image's memory context (StretchPixels) at the same size and
// doubled, and the raster-operation copy from an image control.
#include <benchmark/benchmark.h>

#include "main/raster/ttc.h"

namespace {

// An n x n image control whose getPicture resizes the target to n x n and fills it with one
// colour, reporting false if the resize fails.
class PictureControl final : public TDisplayImageControl {
 public:
  explicit PictureControl(int32_t n) : n_(n) {}
  int32_t Width() const override { return n_; }
  int32_t Height() const override { return n_; }
  bool getPicture(TMTC& dst) const override {
    if (!dst.Resize(n_, n_)) return false;
    dst.PixelFill(0xFF00AA55);
    return true;
  }

 private:
  int32_t n_;
};

void BM_StretchPixelsSameSize(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  TTC src(n, n, false), dst(n, n, false);
  src.PixelFill(0xFF336699);
  for (auto _ : state) {
    benchmark::DoNotOptimize(StretchPixels(*dst.TCDS(), sBox{0, 0, n, n}, *src.TCDS()));
    benchmark::ClobberMemory();
  }
  // Items are the destination pixels: at n = 256 that is 65536 per iteration.
  state.SetItemsProcessed(int64_t(state.iterations()) * n * n);
}
BENCHMARK(BM_StretchPixelsSameSize)->Arg(256)->Arg(1024);

void BM_StretchPixelsDoubled(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  // The destination is twice the side, so each source pixel covers four destination pixels.
  TTC src(n, n, false), dst(2 * n, 2 * n, false);
  src.PixelFill(0xFF336699);
  for (auto _ : state) {
    benchmark::DoNotOptimize(StretchPixels(*dst.TCDS(), sBox{0, 0, 2 * n, 2 * n}, *src.TCDS()));
    benchmark::ClobberMemory();
  }
  // Four times n * n items: n = 512 gives a 1024 x 1024 target, 1048576 pixels per iteration.
  state.SetItemsProcessed(int64_t(state.iterations()) * 4 * n * n);
}
BENCHMARK(BM_StretchPixelsDoubled)->Arg(256)->Arg(512);

void BM_CopySrcInvert(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  TTC dst(n, n, false);
  dst.PixelFill(0xF0F0CC33);
  const PictureControl img(n);
  for (auto _ : state) {
    // Copies the control's picture onto dst at the origin with the SRCINVERT raster operation; dst
    // is not refilled between passes.
    benchmark::DoNotOptimize(dst.copy(img, 0, 0, SRCINVERT));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * n * n);
}
BENCHMARK(BM_CopySrcInvert)->Arg(256)->Arg(1024);

}  // namespace
