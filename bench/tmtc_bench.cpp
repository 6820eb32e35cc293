// Throughput of the 32-bit image's fills, blits and mixes on a 4096 x 4096
// image, in megapixels per second.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"

namespace {

// Each benchmark below covers the whole image, so one iteration is 4096 × 4096 = 16,777,216
// pixels, about 16.78 megapixels.
constexpr int32_t kSide = 4096;
constexpr double kMegapixels = double(kSide) * kSide / 1e6;

// A rate counter divides its value by the run's time, so iterations × 16.78 megapixels become
// megapixels per second.
void SetRate(benchmark::State& state) {
  state.counters["MPix/s"] =
      benchmark::Counter(kMegapixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

// A source with varied colours and alphas, so no put takes a shortcut on
// every pixel.
void FillPattern(TMTC& img) {
  for (int32_t y = 0; y < img.Height(); ++y) {
    psBGRA p = img.pixelAt(0, y);
    // Each channel byte is taken from the low eight bits of its expression; for example, x = 1, y
    // = 0 gives 0x070D0001.
    for (int32_t x = 0; x < img.Width(); ++x)
      p[x].all = (uint32_t(x * 7 + y) << 24) | (uint32_t(x * 13) << 16) | (uint32_t(y * 5) << 8) |
                 uint32_t(x ^ y);
  }
}

void BM_TMTCPixelFill(benchmark::State& state) {
  TMTC img(kSide, kSide);
  img.PixelFill(0);  // the first touch of fresh pages is not what is measured
  Cardinal c = 0x80402010;
  for (auto _ : state) {
    // The fill value changes every iteration, so no pass writes the same pixels as the one before.
    img.PixelFill(c++);
    benchmark::DoNotOptimize(img.Buffer());
  }
  SetRate(state);
}
BENCHMARK(BM_TMTCPixelFill)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TMTCFillBoxCoverage(benchmark::State& state) {
  TMTC img(kSide, kSide);
  FillPattern(img);
  for (auto _ : state) {
    sBox box{0, 0, kSide, kSide};
    // The box covers the whole image, and the coverage of 100 makes each pixel a mix rather than a
    // plain store.
    img.fillBox(box, 0xFF336699, 100);
    benchmark::DoNotOptimize(img.Buffer());
  }
  SetRate(state);
}
BENCHMARK(BM_TMTCFillBoxCoverage)->Unit(benchmark::kMillisecond)->Iterations(10);

// a = 255 copies whole rows; otherwise the coverage put's row form runs.
void BM_TMTCBltEx(benchmark::State& state) {
  TMTC src(kSide, kSide);
  TMTC dst(kSide, kSide);
  FillPattern(src);
  dst.PixelFill(0xFF808080);
  const auto alpha = Cardinal(state.range(0));
  for (auto _ : state) {
    // The alpha comes from the benchmark argument, 255 or 128, and picks between the two paths
    // named above.
    src.bltEx(dst, 0, 0, alpha);
    benchmark::DoNotOptimize(dst.Buffer());
  }
  SetRate(state);
}
BENCHMARK(BM_TMTCBltEx)->Arg(255)->Arg(128)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TMTCMixWith(benchmark::State& state, fptrPixelPut4core put) {
  TMTC src(kSide, kSide);
  TMTC dst(kSide, kSide);
  FillPattern(src);
  for (auto _ : state) {
    // The destination is refilled outside the timing, so each mix starts from the same 0xC0808080
    // pixels instead of building on the last result.
    state.PauseTiming();
    dst.PixelFill(0xC0808080);
    state.ResumeTiming();
    TPoint p{0, 0};
    sBox box{0, 0, kSide, kSide};
    dst.mixWith(src, p, box, 200, 180, put);
    benchmark::DoNotOptimize(dst.Buffer());
  }
  SetRate(state);
}
BENCHMARK_CAPTURE(BM_TMTCMixWith, coverage, PixelPutCoverage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_TMTCMixWith, alphaOver, MixPixelAlphaOver)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_TMTCMixWithEx(benchmark::State& state) {
  TMTC src(kSide, kSide);
  TMTC dst(kSide, kSide);
  FillPattern(src);
  const SLayerParam& mode = GetLayerParam(LM_SCR);
  // The mix parameters take c0, flags and fnPut from the mode, with fnPut in both put slots.
  const sTCMixParam mix{mode.c0, mode.flags, mode.fnPut, mode.fnPut};
  for (auto _ : state) {
    state.PauseTiming();
    dst.PixelFill(0xC0808080);
    state.ResumeTiming();
    TPoint p{0, 0};
    sBox box{0, 0, kSide, kSide};
    dst.mixWithEx(src, p, box, 255, 180, mix);
    benchmark::DoNotOptimize(dst.Buffer());
  }
  SetRate(state);
}
BENCHMARK(BM_TMTCMixWithEx)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
