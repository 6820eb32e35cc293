// The lighting filter with one spot light over 4096 x 4096, opaque and
// half-transparent, on one and two threads, beside the plain reference of
// the tests.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "main/filters/colorAdjust.h"
#include "main/filters/lightingFilter.h"
#include "main/layers/mask2.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"
#include "tests/filters/lightingReference.h"

namespace {

constexpr int32_t kSide = 4096;

struct SBenchLayer {
  TMTC flow{kSide, kSide};
  CBlockVMTC layer{kSide, kSide};
  CBlockVMTC bkup{1, 1};  // not read by the filter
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

// A spot light above the middle, tilted, reaching the whole picture.
SFltLight Spot() {
  SFltLight l{};
  l.kind = flkSpot;
  l.power = 150;
  l.color.all = 0x00FFE0C0u;
  l.range = 120;
  l.posx = 0.45f;
  l.posy = 0.55f;
  l.posz = 60;
  l.theta = 0.6f;
  l.phi = 0.5f;
  l.wide = 90;
  return l;
}

// range(0): 0 the reference, else the thread count; range(1): 1 half-transparent.
void BM_LightingSpot(benchmark::State& state) {
  SBenchLayer& L = TheLayer(state.range(1) != 0);
  const auto mode = int32_t(state.range(0));
  platform::BandPool pool(mode == 0 ? 1 : mode);
  sFlt4Params p = L.Params(&pool);
  const SFltLight light = Spot();
  sFltObjComplex block{};
  InitFltObjComplex(block, 1, kFltLightSize);
  block.data0.all = 0x00FFFFFF;
  block.data1.all = 80;
  block.data = reinterpret_cast<const uint8_t*>(&light);
  for (auto _ : state) {
    const bool ok =
        mode == 0 ? lightref::Filter(p, block) : filterLighting(&p, &block, kFltObjComplexSize);
    if (!ok) state.SkipWithError("the filter failed");
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}

BENCHMARK(BM_LightingSpot)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
