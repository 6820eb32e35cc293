// Motion blur and zoom blur at 100 on a 4096 x 4096 layer, opaque and
// half-transparent: the scalar transcription (mode 0) against the banded
// filters on one and two threads (modes 1 and 2).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "main/filters/colorAdjust.h"
#include "main/filters/motionBlur.h"
#include "main/layers/mask2.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"
#include "tests/filters/motionBlurReference.h"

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
template <class Run, class Ref>
void RunBlur(benchmark::State& state, const Run& run, const Ref& ref) {
  SBenchLayer& L = TheLayer(state.range(1) != 0);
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

void BM_MotionBlur100(benchmark::State& state) {
  LDATA w[2] = {};
  w[0].b0 = 100;
  w[0].b1 = 2;
  w[0].s1 = 30;
  RunBlur(
      state, [&](sFlt4Params& p) { return FilterMotionBlur4(&p, w, kFltObj2Size); },
      [&](sFlt4Params& p) { return motionref::MotionBlur(p, w); });
}

void BM_ZoomBlur100(benchmark::State& state) {
  LDATA w[2] = {};
  w[0].s0 = 100;
  w[0].s1 = -50;
  w[1].b0 = 100;
  w[1].b2 = 1;
  RunBlur(
      state, [&](sFlt4Params& p) { return FilterZoomBlur4(&p, w, kFltObj2Size); },
      [&](sFlt4Params& p) { return motionref::ZoomBlur(p, w); });
}

#define QR_BLUR_BENCH(fn)                                                                   \
  BENCHMARK(fn)                                                                             \
      ->ArgsProduct({{0, 1, 2}, {0, 1}})                                                    \
      ->Unit(benchmark::kMillisecond)                                                       \
      ->UseRealTime()                                                                       \
      ->Repetitions(3)                                                                      \
      ->ReportAggregatesOnly(true)

QR_BLUR_BENCH(BM_MotionBlur100);
QR_BLUR_BENCH(BM_ZoomBlur100);

}  // namespace
