// The floor with two textures on a 4096 x 4096 layer, no selection: the
// scalar reference (rows stepped one after the other on the calling thread),
// then the banded run on a pool of one and of two threads. The first
// argument: 0 the reference, 1 and 2 the thread counts; the second: 0 opaque
// random pixels, 1 the same at alpha 128.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

#include "bench/support/filterBench.h"
#include "main/filters/filterRecords.h"
#include "main/filters/floorFilter.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "tests/filters/floorReference.h"

namespace {

using filterbench::kSide;
using filterbench::SBenchLayer;

SBenchLayer& TheLayer(bool half) {
  static SBenchLayer opaque(7, 255), halfway(7, 128);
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

  filterbench::RunModes(
      state, TheLayer(state.range(1) != 0),
      [&](sFlt4Params& p) { return FilterFloor4(&p, &rec, 87); },
      [&](sFlt4Params& p) { return filtertest::RefFloor(p, rec, true); });
}

BENCHMARK(BM_Floor)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
