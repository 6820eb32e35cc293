// The area scaler on a 4096 x 4096 image: halved, reduced by 0.37, enlarged by
// 1.6; the 8-bit scaler; the virtual path the inline loops replace; and the
// 2 x 2 reduction of the view levels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "main/raster/imkit.h"
#include "main/raster/tmtc.h"

namespace {

constexpr int32_t kSide = 4096;

// Built once on the first call and kept for the whole run, so every benchmark scales the same
// pixels; the fixed seed makes them identical from run to run, and each 32-bit draw fills all four
// channels of a pixel through its row pointer.
const TMTC& SourceImage() {
  static const TMTC* img = [] {
    auto* m = new TMTC(kSide, kSide);
    std::mt19937 rng(1);
    for (int32_t y = 0; y < kSide; ++y) {
      psBGRA p = m->pixelAt(0, y);
      for (int32_t x = 0; x < kSide; ++x)
        p[x].all = rng();
    }
    return m;
  }();
  return *img;
}

// Same scheme as the colour source but with its own seed, one byte per pixel taken from the low
// bits of each draw.
const TChannel& SourceChannel() {
  static const TChannel* ch = [] {
    auto* c = new TChannel(kSide, kSide);
    std::mt19937 rng(2);
    for (int32_t y = 0; y < kSide; ++y) {
      uint8_t* p = c->seek(0, y);
      for (int32_t x = 0; x < kSide; ++x)
        p[x] = uint8_t(rng());
    }
    return c;
  }();
  return *ch;
}

// Reaches pixels only through the virtual kernels and addresses.
class VirtualTMTCScaler : public CScaleImage {
 public:
  // Only the two sizes are set here; pixels are then reached through the two overrides below
  // rather than through any inline loop.
  VirtualTMTCScaler(const TMTC& src, TMTC& dst) : src_(src), dst_(dst) {
    srcSize = sSize{src.Width(), src.Height()};
    dstSize = sSize{dst.Width(), dst.Height()};
  }
  const uint8_t* SeekSrc(int32_t x, int32_t y) override { return src_.seek(x, y); }
  void* SeekDst(int32_t x, int32_t y) override { return dst_.pixelAt(x, y); }

 private:
  const TMTC& src_;
  TMTC& dst_;
};

// kIsRate divides each count by elapsed time, giving megapixels per second; the source side is
// counted as the full 4096 x 4096 on every iteration, whatever the destination size.
void SetRates(benchmark::State& state, int64_t dstPixels) {
  const double iters = double(state.iterations());
  state.counters["srcMPix/s"] =
      benchmark::Counter(double(kSide) * kSide * iters / 1e6, benchmark::Counter::kIsRate);
  state.counters["dstMPix/s"] =
      benchmark::Counter(double(dstPixels) * iters / 1e6, benchmark::Counter::kIsRate);
}

// range(0): the destination side in thousandths of the source side;
// range(1): 1 for the alpha-weighted kernels.
void BM_ScaleTMTC(benchmark::State& state) {
  const TMTC& src = SourceImage();
  // Computed in 64 bits and truncated: 370 gives 4096 * 370 / 1000 = 1515, and 1600 gives 6553.
  const auto side = int32_t(int64_t{kSide} * state.range(0) / 1000);
  TMTC dst(side, side);
  CScaleImageTMTC scaler(src, &dst);
  // Nonzero range(1) selects scale2, the alpha-weighted kernels; zero selects scale.
  const bool alpha = state.range(1) != 0;
  for (auto _ : state) {
    const bool ok = alpha ? scaler.scale2(sBox{0, 0, kSide, kSide}, sBox{0, 0, side, side})
                          : scaler.scale(sBox{0, 0, kSide, kSide}, sBox{0, 0, side, side});
    benchmark::DoNotOptimize(ok);
    // Makes the destination writes count as observable, so the scaling cannot be dropped as dead
    // work.
    benchmark::ClobberMemory();
  }
  SetRates(state, int64_t{side} * side);
}
BENCHMARK(BM_ScaleTMTC)
    ->ArgNames({"permille", "alpha"})
    ->Args({500, 0})
    ->Args({370, 0})
    ->Args({1600, 0})
    ->Args({500, 1})
    ->Args({370, 1})
    ->Args({1600, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

void BM_ScaleTMTCVirtualPath(benchmark::State& state) {
  const TMTC& src = SourceImage();
  const auto side = int32_t(int64_t{kSide} * state.range(0) / 1000);
  TMTC dst(side, side);
  VirtualTMTCScaler scaler(src, dst);
  for (auto _ : state) {
    // Same boxes and scale factors as the non-alpha BM_ScaleTMTC runs, so the two times compare
    // directly.
    benchmark::DoNotOptimize(scaler.scale(sBox{0, 0, kSide, kSide}, sBox{0, 0, side, side}));
    benchmark::ClobberMemory();
  }
  SetRates(state, int64_t{side} * side);
}
BENCHMARK(BM_ScaleTMTCVirtualPath)
    ->ArgName("permille")
    ->Arg(500)
    ->Arg(370)
    ->Arg(1600)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_ScaleChannel(benchmark::State& state) {
  const TChannel& src = SourceChannel();
  const auto side = int32_t(int64_t{kSide} * state.range(0) / 1000);
  TChannel dst(side, side);
  // The 8-bit scaler, working on a single channel instead of sBGRA pixels.
  CScaleImageCH scaler(src, &dst);
  for (auto _ : state) {
    benchmark::DoNotOptimize(scaler.scale(sBox{0, 0, kSide, kSide}, sBox{0, 0, side, side}));
    benchmark::ClobberMemory();
  }
  SetRates(state, int64_t{side} * side);
}
BENCHMARK(BM_ScaleChannel)
    ->ArgName("permille")
    ->Arg(500)
    ->Arg(370)
    ->Arg(1600)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

// range(0): 1 for Average4Pixels, 0 for Average4PixelsPlain.
void BM_ScaleTTCRect(benchmark::State& state) {
  const TMTC& src = SourceImage();
  TMTC dst(kSide / 2, kSide / 2);
  const bool alpha = state.range(0) != 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        ScaleTTCRect(dst, src, sBox{0, 0, kSide / 2, kSide / 2}, alpha, false, false));
    benchmark::ClobberMemory();
  }
  // Reports 2048 * 2048 = 4,194,304 destination pixels per iteration against the full source.
  SetRates(state, int64_t{kSide / 2} * (kSide / 2));
}
BENCHMARK(BM_ScaleTTCRect)
    ->ArgName("alpha")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

}  // namespace
