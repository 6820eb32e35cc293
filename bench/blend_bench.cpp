// Blend-mode throughput: a 4096 x 4096 image blitted onto another through each
// mode's fnBlt (opaque destination) and fnMix (destination with alpha), taken from
// the mode table and called once per pixel as the image blitters do, at full,
// half and ramped coverage; and the coverage put alone, per pixel and by rows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"

namespace {

constexpr int kSide = 4096;
constexpr size_t kPixels = size_t{kSide} * kSide;

// Coverage codes of the benchmark arguments; the ramp is x & 255 along each row, so
// it holds every value including 0 and 255.
constexpr int kCoverageRamp = -1;

const char* const kModeKeys[LM_MAX_NUM] = {
    "Mul",       "Add",         "Sub",        "Std",        "Screen",     "Overlay",
    "HardLight", "SoftLight",   "Difference", "Exclusion",  "Darken",     "Lighten",
    "ColorBurn", "ColorDodge",  "Hue",        "Saturation", "Color",      "Luminosity",
    "SubNeg",    "LinearLight", "VividLight", "PinLight",   "PassThrough"};

struct Images {
  std::vector<sBGRA> src, opaque, translucent, work;
};

const Images& TestImages() {
  static const Images images = [] {
    Images im;
    im.src.resize(kPixels);
    im.opaque.resize(kPixels);
    im.translucent.resize(kPixels);
    std::mt19937 rng(1);
    for (size_t i = 0; i < kPixels; ++i) {
      im.src[i].all = rng();
      const Cardinal rgb = rng() & 0x00FFFFFFu;
      im.opaque[i].all = 0xFF000000u | rgb;
      im.translucent[i].all = (rng() & 0xFF000000u) | rgb;
    }
    return im;
  }();
  return images;
}

std::vector<sBGRA>& Work(const std::vector<sBGRA>& from) {
  static std::vector<sBGRA> work(kPixels);
  std::memcpy(work.data(), from.data(), kPixels * sizeof(sBGRA));
  return work;
}

void BlitThrough(benchmark::State& state, fptrPixelPut4core fn, const std::vector<sBGRA>& dst0) {
  const Images& im = TestImages();
  std::vector<sBGRA>& dst = Work(dst0);
  const int coverage = static_cast<int>(state.range(1));
  for (auto _ : state) {
    sBGRA* d = dst.data();
    const sBGRA* s = im.src.data();
    for (int y = 0; y < kSide; ++y) {
      if (coverage == kCoverageRamp) {
        for (int x = 0; x < kSide; ++x)
          fn(d + x, s[x].all, static_cast<Cardinal>(x & 255));
      } else {
        for (int x = 0; x < kSide; ++x)
          fn(d + x, s[x].all, static_cast<Cardinal>(coverage));
      }
      d += kSide;
      s += kSide;
    }
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(kPixels) / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel(kModeKeys[state.range(0)]);
}

void BM_Blt(benchmark::State& state) {
  BlitThrough(state, GetLayerParam(static_cast<uint32_t>(state.range(0))).fnBlt,
              TestImages().opaque);
}

void BM_Mix(benchmark::State& state) {
  BlitThrough(state, GetLayerParam(static_cast<uint32_t>(state.range(0))).fnMix,
              TestImages().translucent);
}

void ModeArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"mode", "coverage"});
  for (int mode = 0; mode < LM_MAX_NUM; ++mode) {
    for (int coverage : {255, 128, kCoverageRamp})
      b->Args({mode, coverage});
  }
  b->MinTime(0.05)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Blt)->Apply(ModeArgs);
BENCHMARK(BM_Mix)->Apply(ModeArgs);

// The coverage put alone, called per pixel through a pointer like a blit's put.
void BM_PixelPutCoverage(benchmark::State& state) {
  BlitThrough(state, &PixelPutCoverage, TestImages().translucent);
  state.SetLabel("PixelPutCoverage");
}
BENCHMARK(BM_PixelPutCoverage)
    ->ArgNames({"", "coverage"})
    ->Args({0, 255})
    ->Args({0, 128})
    ->Args({0, 0})
    ->Args({0, kCoverageRamp})
    ->MinTime(0.05)
    ->Unit(benchmark::kMillisecond);

// The same put over whole rows with one coverage: the scalar loop and the 16-bit lane
// form (same bytes).
template <void (*Row)(psBGRA, const sBGRA*, size_t, Cardinal)>
void BM_PixelPutCoverageRow(benchmark::State& state) {
  const Images& im = TestImages();
  std::vector<sBGRA>& dst = Work(im.translucent);
  const Cardinal coverage = static_cast<Cardinal>(state.range(0));
  for (auto _ : state) {
    for (int y = 0; y < kSide; ++y) {
      Row(dst.data() + size_t{kSide} * y, im.src.data() + size_t{kSide} * y, kSide, coverage);
    }
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(kPixels) / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PixelPutCoverageRow<&detail::blend_coverage_bgra_row_scalar>)
    ->ArgName("coverage")
    ->Arg(255)
    ->Arg(128)
    ->MinTime(0.05)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelPutCoverageRow<&detail::blend_coverage_bgra_row_sse2>)
    ->ArgName("coverage")
    ->Arg(255)
    ->Arg(128)
    ->MinTime(0.05)
    ->Unit(benchmark::kMillisecond);

}  // namespace
