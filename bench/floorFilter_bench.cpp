// The floor with two textures on a 4096 x 4096 layer, no selection: the
// scalar reference (rows stepped one after the other on the calling thread),
// then the banded run on a pool of one and of two threads. The first
// argument: 0 the reference, 1 and 2 the thread counts; the second: 0 opaque
// random pixels, 1 the same at alpha 128.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

#include "main/filters/filterRecords.h"
#include "main/filters/floorFilter.h"
#include "main/layers/mask2.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"
#include "tests/filters/floorReference.h"

namespace {

constexpr int32_t kSide = 4096;

struct SBenchLayer {
  TMTC flow{kSide, kSide};
  CBlockVMTC layer{kSide, kSide};
  CBlockVMTC bkup{1, 1};  // not read by the floor
  TChannel flowCh{1, 1};
  CMaskData mask{0};
  explicit SBenchLayer(uint32_t alpha) {
    std::mt19937 rng(7);
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        flow.pixelAt(x, y)->all = (rng() & 0x00FFFFFFu) | alpha << 24;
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
  static SBenchLayer opaque(255), halfway(128);
  return half ? halfway : opaque;
}

std::unique_ptr<TMTC> Texture(uint32_t seed) {
  auto t = std::make_unique<TMTC>(256, 256);
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x)
      t->pixelAt(x, y)->all = rng() | 0xFF000000u;
  return t;
}

void BM_Floor(benchmark::State& state) {
  static const std::unique_ptr<TMTC> t0 = Texture(1), t1 = Texture(2);
  SFltFloor rec;
  InitFltFloor(rec);
  SFltFloorParam& f = rec.sfloor;
  f.x = 50;
  f.y = 50.0f;
  f.z = 50;
  f.head = 0.3f;
  f.pitch = -0.2f;
  f.eye2scr = 100;
  f.skyheight = 100;
  f.alpha = 100;
  f.farcol.all = 0xFF808080u;
  f.texEnbFlag = 3;
  f.drawfar = 1;
  f.version = 3;
  f.maxfar = 50;
  f.tex0w = f.tex0h = f.tex1w = f.tex1h = 256;
  rec.stex[0].tc = t0.get();
  rec.stex[1].tc = t1.get();

  SBenchLayer& L = TheLayer(state.range(1) != 0);
  const auto mode = int32_t(state.range(0));
  platform::BandPool pool(mode == 0 ? 1 : mode);
  sFlt4Params p = L.Params(&pool);
  for (auto _ : state) {
    const bool ok = mode == 0 ? filtertest::RefFloor(p, rec, true) : FilterFloor4(&p, &rec, 87);
    if (!ok) state.SkipWithError("the filter failed");
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}

BENCHMARK(BM_Floor)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
