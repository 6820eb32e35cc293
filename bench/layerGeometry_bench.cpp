// Layer geometry on a painted 2048 x 2048 layer over a paper of the same size:
// a turn by 30 degrees with bilinear sampling (makeRotateLayer), scaling to
// 3/4 and to 3/2 (makeScaleLayer), and blur-brush dabs (blurBrushDab) of box
// radius 10 and 50 with a disc of radius 24. Rates are in megapixels of the
// result per second (for the dabs: dab pixels).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "main/layers/Layer.h"
#include "main/layers/blurBrush.h"
#include "main/layers/layerGeometry.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

constexpr int32_t kSide = 2048;

// Varied colours and alphas (some 0, some 255).
Cardinal Pattern(int32_t x, int32_t y) {
  const uint32_t a = uint32_t(x * 7 + y) & 0xFFu;
  const uint32_t alpha = a < 32 ? 0 : a > 200 ? 255 : a;
  return (alpha << 24) | ((uint32_t(x * 13) & 0xFFu) << 16) | ((uint32_t(y * 5) & 0xFFu) << 8) |
         (uint32_t(x ^ y) & 0xFFu);
}

const CLayerData& PaintedLayer() {
  static const std::unique_ptr<CLayerData> layer = [] {
    auto L = std::make_unique<CLayerData>(0, false);
    if (!L->createLayer(kSide, kSide, LM_STD, ltRaster)) return std::unique_ptr<CLayerData>();
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        L->Image()->setPixel(x, y, Pattern(x, y));
    L->viewSize = sSize{kSide, kSide};
    return L;
  }();
  return *layer;
}

void BM_MakeRotateLayer(benchmark::State& state) {
  const CLayerData& src = PaintedLayer();
  int64_t pixels = 0;
  for (auto _ : state) {
    auto L = makeRotateLayer(sSize{kSide, kSide}, src, 30.0f);
    if (L == nullptr) {
      state.SkipWithError("makeRotateLayer failed");
      return;
    }
    pixels += int64_t{L->Image()->Width()} * L->Image()->Height();
    benchmark::DoNotOptimize(L);
  }
  state.counters["MPix/s"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MakeRotateLayer)->Unit(benchmark::kMillisecond);

void BM_MakeScaleLayer(benchmark::State& state) {
  const CLayerData& src = PaintedLayer();
  const int32_t side = int32_t(state.range(0));
  int64_t pixels = 0;
  for (auto _ : state) {
    auto L = makeScaleLayer(sSize{kSide, kSide}, src, side, side);
    if (L == nullptr) {
      state.SkipWithError("makeScaleLayer failed");
      return;
    }
    pixels += int64_t{side} * side;
    benchmark::DoNotOptimize(L);
  }
  state.counters["MPix/s"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MakeScaleLayer)->Arg(kSide * 3 / 4)->Arg(kSide * 3 / 2)->Unit(benchmark::kMillisecond);

void NoPut(TMTC&, int32_t, int32_t, Cardinal, Cardinal) {}

void BM_BlurBrushDab(benchmark::State& state) {
  const CLayerData& src = PaintedLayer();
  TMTC pen(256, 256);
  const fptrImagePixelPut previous = GetImagePixelPutProc();
  SetImagePixelPutProc(&NoPut);
  const int32_t radius = int32_t(state.range(0));
  constexpr Single kSize = 24.0f;
  int64_t pixels = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(blurBrushDab(pen, *src.Image(), radius, 128.3f, 128.6f, kSize, 1.0f));
    pixels += int64_t(3.14159f * kSize * kSize);
  }
  SetImagePixelPutProc(previous);
  state.counters["MPix/s"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BlurBrushDab)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
