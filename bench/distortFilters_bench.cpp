// Polar coordinates, wave and twirl on a 4096 x 4096 layer, opaque and
// half-transparent: the scalar transcription (mode 0) against the banded
// filters on one and two threads (modes 1 and 2).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "main/filters/colorAdjust.h"
#include "main/filters/distortFilters.h"
#include "main/layers/mask2.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"
#include "tests/filters/distortReference.h"

namespace {

constexpr int32_t kSide = 4096;

struct SBenchLayer {
  TMTC flow{kSide, kSide};
  CBlockVMTC layer{kSide, kSide};
  CBlockVMTC bkup{1, 1};  // not read by these filters
  TChannel flowCh{1, 1};
  CMaskData mask{0};
  explicit SBenchLayer(bool half) {
    std::mt19937 rng(half ? 11 : 7);
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x) {
        const uint32_t c = rng();
        flow.pixelAt(x, y)->all = half ? (c & 0x00FFFFFFu) | 0x80000000u : c | 0xFF000000u;
      }
    (void)layer.bltFrom(flow, 0, 0, 255);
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

SBenchLayer& TheLayer(bool half) {
  static SBenchLayer opaque(false), halfTransparent(true);
  return half ? halfTransparent : opaque;
}

// range(0): 0 the reference, else the thread count; range(1): 1 half-transparent.
void RunDistort(benchmark::State& state, fptrFilter4 fn, const sFltObj2& rec,
                void (*ref)(sFlt4Params&, const sFltObj2&)) {
  SBenchLayer& L = TheLayer(state.range(1) != 0);
  const auto mode = int32_t(state.range(0));
  platform::BandPool pool(mode == 0 ? 1 : mode);
  sFlt4Params p = L.Params(&pool);
  for (auto _ : state) {
    if (mode == 0) {
      ref(p, rec);
    } else if (!fn(&p, &rec, kFltObj2Size)) {
      state.SkipWithError("the filter failed");
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}

void BM_PolarToPolar(benchmark::State& state) {
  sFltObj2 r{};
  RunDistort(state, &FilterPolarCoordinates4, r,
             [](sFlt4Params& p, const sFltObj2&) { distortref::Polar(p, 0, true); });
}

void BM_Wave(benchmark::State& state) {
  sFltObj2 r{};
  r.data0.b0 = 5;
  r.data0.b1 = 3;
  r.data0.b2 = 40;
  r.data0.b3 = 25;
  r.data1._float = 0.7f;
  RunDistort(state, &FilterWave4, r,
             [](sFlt4Params& p, const sFltObj2& rec) { distortref::Wave(p, rec, 2); });
}

void BM_Twirl(benchmark::State& state) {
  sFltObj2 r{};
  r.data0.s0 = 270;
  r.data0.b2 = 1;
  RunDistort(state, &FilterTwirl4, r, &distortref::Twirl);
}

#define QR_DISTORT_BENCH(fn)             \
  BENCHMARK(fn)                          \
      ->ArgsProduct({{0, 1, 2}, {0, 1}}) \
      ->Unit(benchmark::kMillisecond)    \
      ->UseRealTime()                    \
      ->Repetitions(3)                   \
      ->ReportAggregatesOnly(true)

QR_DISTORT_BENCH(BM_PolarToPolar);
QR_DISTORT_BENCH(BM_Wave);
QR_DISTORT_BENCH(BM_Twirl);

}  // namespace
