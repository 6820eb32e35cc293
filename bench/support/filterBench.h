// What the filter benchmarks share: a 4096 x 4096 layer of random colours
// with its flow image and the parameter block over all of it (no selection),
// and the run that takes argument 0 as the mode: 0 the plain reference on the
// calling thread, 1 and 2 the filter on a pool of one and of two threads.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "main/filters/filterParams.h"
#include "main/layers/mask2.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"

namespace filterbench {

constexpr int32_t kSide = 4096;

// Given as the alpha, keeps the random generator's top byte.
constexpr int32_t kRandomAlpha = -1;

struct SBenchLayer {
  TMTC flow{kSide, kSide};
  CBlockVMTC layer{kSide, kSide};
  CBlockVMTC bkup;  // 1 x 1 unless asked for: most filters never read it
  TChannel flowCh{1, 1};
  CMaskData mask{0};

  // Every pixel's colour from the generator seeded with `seed`, its alpha
  // `alpha` (or kRandomAlpha); the layer gets the same pixels, and the backup
  // too when `fullBkup`.
  SBenchLayer(uint32_t seed, int32_t alpha, bool fullBkup = false)
      : bkup(fullBkup ? kSide : 1, fullBkup ? kSide : 1) {
    std::mt19937 rng(seed);
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x) {
        const uint32_t c = rng();
        flow.pixelAt(x, y)->all =
            alpha == kRandomAlpha ? c : (c & 0x00FFFFFFu) | uint32_t(alpha) << 24;
      }
    (void)layer.bltFrom(flow, 0, 0, 255);
    if (fullBkup) (void)bkup.bltFrom(flow, 0, 0, 255);
  }

  sFlt4Params Params(platform::BandPool* pool) {
    sFlt4Params p{};
    p.layerTC = &layer;
    p.maskData = &mask;
    p.maskRect = sRect{{{0, 0, kSide, kSide}}};
    p.dstRect = p.maskRect;
    p.bkupTC = &bkup;
    p.flowTC = &flow;
    p.flowCh = &flowCh;
    p.fnEffectMask = &EffectMaskNone;
    p.pool = pool;
    return p;
  }
};

// Runs `ref(p)` (mode 0) or `run(p)` (modes 1 and 2) over the whole layer
// each iteration; either returning false stops the benchmark with an error.
template <class Run, class Ref>
void RunModes(benchmark::State& state, SBenchLayer& L, const Run& run, const Ref& ref) {
  const auto mode = int32_t(state.range(0));
  platform::BandPool pool(mode == 0 ? 1 : mode);
  sFlt4Params p = L.Params(&pool);
  for (auto _ : state) {
    const bool ok = mode == 0 ? ref(p) : run(p);
    if (!ok) state.SkipWithError("the filter failed");
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}

// Argument 0 the mode, argument 1 opaque (0) or half-transparent (1).
inline void Modes(benchmark::internal::Benchmark* b) {
  for (int64_t half : {0, 1})
    for (int64_t mode : {0, 1, 2})
      b->Args({mode, half});
}

}  // namespace filterbench

// Registers `fn` over the arguments `args` adds (filterbench::Modes, or a
// file's own), in real time, three repetitions, only their aggregates shown.
#define QR_FILTER_MODES_BENCH(fn, args) \
  BENCHMARK(fn)                         \
      ->Apply(args)                     \
      ->Unit(benchmark::kMillisecond)   \
      ->UseRealTime()                   \
      ->Repetitions(3)                  \
      ->ReportAggregatesOnly(true)
