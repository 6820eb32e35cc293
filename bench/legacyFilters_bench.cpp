// The oldest filter generation on a 4096 x 4096 layer of random
// opaque-to-transparent pixels, no selection, on a pool of one and of two
// threads (the argument). These filters only replay old records; the figures
// say how long such a replay waits on each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

#include "main/filters/legacyFilters.h"
#include "main/layers/Layer.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"

namespace {

// Side of the square layer: 4096 x 4096 gives 16,777,216 pixels for every pass.
constexpr int32_t kSide = 4096;

// A raster layer and a separate block holding the same pixels, which the neighbourhood filters
// read while they write the layer; source stays null when the layer cannot be created, and that is
// what RunLegacy tests before running anything.
struct SBenchLayer {
  CLayerData layer{0, false};
  std::unique_ptr<CBlockVMTC> source;
  SBenchLayer() {
    if (!layer.createLayer(kSide, kSide, TLayerMode{}, ltRaster)) return;
    source = std::make_unique<CBlockVMTC>(kSide, kSide);
    // A fixed seed, so every run and every benchmark starts from the same pixels; each pixel takes
    // all 32 bits of one draw.
    std::mt19937 rng(7);
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x) {
        const Cardinal c = rng();
        layer.Image()->setPixel(x, y, c);
        source->setPixel(x, y, c);
      }
  }
};

// Built on the first call, before any timing loop starts, and then shared by every benchmark and
// both thread counts; the filters write into the layer and nothing restores it, so later passes
// start from earlier output.
SBenchLayer& TheLayer() {
  static SBenchLayer layer;
  return layer;
}

template <class Run>
void RunLegacy(benchmark::State& state, const Run& run) {
  SBenchLayer& L = TheLayer();
  if (L.source == nullptr) {
    state.SkipWithError("no layer");
    return;
  }
  // The pool is made once per run with range(0) threads, so starting its threads stays out of the
  // timing.
  platform::BandPool pool(int32_t(state.range(0)));
  for (auto _ : state) {
    const bool ok = run(*L.source, L.layer, &pool);
    // Keeping the result alive stops the filter call from being dropped as unused.
    benchmark::DoNotOptimize(ok);
  }
  // Items are pixels, for example 10 iterations count 167,772,160.
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}

void BM_LegacyKernel9(benchmark::State& s) {
  RunLegacy(s, [](const CBlockVMTC& src, CLayerData& l, platform::BandPool* p) {
    return FilterKernel9(src, l, nullptr, p);
  });
}
void BM_LegacyMotionBlur10(benchmark::State& s) {
  RunLegacy(s, [](const CBlockVMTC& src, CLayerData& l, platform::BandPool* p) {
    return FilterMotionBlur(src, l, nullptr, 10.0f, 0.5f, false, p);
  });
}
void BM_LegacyRadialBlur10(benchmark::State& s) {
  RunLegacy(s, [](const CBlockVMTC& src, CLayerData& l, platform::BandPool* p) {
    return FilterRadialBlur(src, l, nullptr, 10, kSide / 2, kSide / 2, false, p);
  });
}
void BM_LegacyNoise(benchmark::State& s) {
  RunLegacy(s, [](const CBlockVMTC& src, CLayerData& l, platform::BandPool* p) {
    return FilterNoise(src, l, nullptr, false, 40, p);
  });
}
void BM_LegacyMosaic8(benchmark::State& s) {
  RunLegacy(s, [](const CBlockVMTC& src, CLayerData& l, platform::BandPool* p) {
    return FilterMosaic(src, l, nullptr, 8, false, p);
  });
}
void BM_LegacyLevels(benchmark::State& s) {
  // Levels, grayscale and hue/saturation ignore the source block and work on the layer in place.
  RunLegacy(s, [](const CBlockVMTC&, CLayerData& l, platform::BandPool* p) {
    return FilterLevels(l, nullptr, 10, 120, 240, 0, 255, nullptr, p);
  });
}
void BM_LegacyGrayscale(benchmark::State& s) {
  RunLegacy(s, [](const CBlockVMTC&, CLayerData& l, platform::BandPool* p) {
    return FilterGrayscale(l, nullptr, nullptr, p);
  });
}
void BM_LegacyHueSaturation(benchmark::State& s) {
  RunLegacy(s, [](const CBlockVMTC&, CLayerData& l, platform::BandPool* p) {
    return FilterHueSaturation(l, nullptr, 40, -30, 20, nullptr, p);
  });
}

}  // namespace

// Each filter runs twice, with Arg(1) and Arg(2) giving pools of one and two threads.
BENCHMARK(BM_LegacyKernel9)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LegacyMotionBlur10)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LegacyRadialBlur10)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LegacyNoise)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LegacyMosaic8)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LegacyLevels)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LegacyGrayscale)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LegacyHueSaturation)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
