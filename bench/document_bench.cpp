// Layer work of the document model on 4096 x 4096 layers: refreshing the
// reduced levels of one layer, and compositing a stack of 20 layers into a
// view image as the document window does (canvas shown: bltToEx; hidden:
// mixToEx), at level 0 and at level 2. Rates are in megapixels of the
// composited level per second (for the stack: level pixels times layers).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/layerBlend.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr int32_t kStack = 20;

// Varied colours and alphas (some 0, some 255), so no blend takes a shortcut;
// shift makes each layer of the stack different.
Cardinal Pattern(int32_t x, int32_t y, int32_t shift) {
  const int32_t u = x + 37 * shift;
  const int32_t v = y + 11 * shift;
  const uint32_t a = uint32_t(u * 7 + v) & 0xFFu;
  const uint32_t alpha = a < 32 ? 0 : a > 200 ? 255 : a;
  return (alpha << 24) | ((uint32_t(u * 13) & 0xFFu) << 16) | ((uint32_t(v * 5) & 0xFFu) << 8) |
         (uint32_t(u ^ v) & 0xFFu);
}

// A fully painted layer (every tile committed) with its levels refreshed.
std::unique_ptr<CLayerData> MakePaintedLayer(int32_t shift, TLayerMode mode, uint8_t opacity) {
  auto layer = std::make_unique<CLayerData>(shift, false);
  if (!layer->createLayer(kSide, kSide, mode, ltRaster)) return nullptr;
  layer->SetOpacity(opacity);
  layer->SetVisible(true);
  TMTC rows(kSide, 32);
  for (int32_t y0 = 0; y0 < kSide; y0 += 32) {
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        rows.pixelAt(x, y)->all = Pattern(x, y0 + y, shift);
    TPoint pos{0, y0};
    sBox box{0, 0, kSide, 32};
    layer->Image()->bltFrom(rows, pos, box, 255);
  }
  layer->updateMipmapCaches();
  return layer;
}

// The stack, made once for every benchmark that uses it: mostly normal
// layers, as real documents are, and one of each common mode.
const std::vector<std::unique_ptr<CLayerData>>& Stack() {
  static const auto stack = [] {
    constexpr std::array<TLayerMode, kStack> modes{
        LM_STD, LM_STD,  LM_MUL,       LM_STD, LM_SCR, LM_STD, LM_OVLY,  LM_STD, LM_ADD, LM_STD,
        LM_STD, LM_DARK, LM_SOFTLIGHT, LM_STD, LM_DIF, LM_STD, LM_LIGHT, LM_STD, LM_HUE, LM_STD};
    std::vector<std::unique_ptr<CLayerData>> layers;
    for (int32_t i = 0; i < kStack; ++i)
      layers.push_back(MakePaintedLayer(i, modes[size_t(i)], uint8_t(i % 3 == 0 ? 255 : 160)));
    return layers;
  }();
  return stack;
}

void BM_UpdateMipmapCaches(benchmark::State& state) {
  auto layer = MakePaintedLayer(0, LM_STD, 255);
  if (!layer) {
    state.SkipWithError("no memory for the layer");
    return;
  }
  for (auto _ : state)
    layer->updateMipmapCaches();
  state.counters["MPix/s"] = benchmark::Counter(double(kSide) * kSide / 1e6 * state.iterations(),
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UpdateMipmapCaches)->Unit(benchmark::kMillisecond)->Iterations(5);

// One 256 x 256 region of level 0, as after a brush stroke.
void BM_UpdateMipmapCachesRegion(benchmark::State& state) {
  auto layer = MakePaintedLayer(0, LM_STD, 255);
  if (!layer) {
    state.SkipWithError("no memory for the layer");
    return;
  }
  for (auto _ : state)
    layer->updateMipmapCaches(sRect{1024, 1024, 1280, 1280});
  state.counters["MPix/s"] =
      benchmark::Counter(256.0 * 256 / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UpdateMipmapCachesRegion)->Unit(benchmark::kMicrosecond);

// Arguments: level, canvas shown (1) or hidden (0).
void BM_CompositeStack(benchmark::State& state) {
  const auto& stack = Stack();
  for (const auto& layer : stack) {
    if (!layer) {
      state.SkipWithError("no memory for the stack");
      return;
    }
  }
  const int32_t level = int32_t(state.range(0));
  const bool shown = state.range(1) != 0;
  const int32_t side = kSide >> level;
  TMTC view(side, side);
  for (auto _ : state) {
    view.PixelFill(shown ? 0xFFFFFFFFu : 0x00FFFFFFu);
    for (const auto& layer : stack) {
      TPoint pos{0, 0};
      sBox box{0, 0, side, side};
      if (shown)
        layer->bltToEx(view, level, pos, box, kLayerBindVersionCurrent, 255);
      else
        layer->mixToEx(view, level, pos, box, kLayerBindVersionCurrent, 255);
    }
    benchmark::DoNotOptimize(view.getColor(side / 2, side / 2));
  }
  state.counters["MPix/s"] = benchmark::Counter(
      double(side) * side * kStack / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompositeStack)
    ->ArgNames({"level", "shown"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({2, 1})
    ->Args({2, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One layer of the given mode, level 0, canvas shown: the cost per mode.
void BM_CompositeOneLayer(benchmark::State& state) {
  const auto mode = TLayerMode(state.range(0));
  auto layer = MakePaintedLayer(1, mode, 160);
  if (!layer) {
    state.SkipWithError("no memory for the layer");
    return;
  }
  TMTC view(kSide, kSide);
  for (auto _ : state) {
    view.PixelFill(0xFFFFFFFFu);
    TPoint pos{0, 0};
    sBox box{0, 0, kSide, kSide};
    layer->bltToEx(view, 0, pos, box, kLayerBindVersionCurrent, 255);
    benchmark::DoNotOptimize(view.getColor(kSide / 2, kSide / 2));
  }
  state.counters["MPix/s"] = benchmark::Counter(double(kSide) * kSide / 1e6 * state.iterations(),
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompositeOneLayer)
    ->ArgName("mode")
    ->Arg(LM_STD)
    ->Arg(LM_MUL)
    ->Arg(LM_SCR)
    ->Arg(LM_HUE)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
