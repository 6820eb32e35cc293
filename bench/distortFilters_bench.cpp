// Polar coordinates, wave and twirl on a 4096 x 4096 layer, opaque and
// half-transparent: the scalar transcription (mode 0) against the banded
// filters on one and two threads (modes 1 and 2).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/filterBench.h"
#include "main/filters/colorAdjust.h"
#include "main/filters/distortFilters.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "tests/filters/distortReference.h"

namespace {

using filterbench::kSide;
using filterbench::SBenchLayer;

SBenchLayer& TheLayer(bool half) {
  static SBenchLayer opaque(7, 255), halfTransparent(11, 128);
  return half ? halfTransparent : opaque;
}

// range(0): 0 the reference, else the thread count; range(1): 1 half-transparent.
void RunDistort(benchmark::State& state, fptrFilter4 fn, const sFltObj2& rec,
                void (*ref)(sFlt4Params&, const sFltObj2&)) {
  filterbench::RunModes(
      state, TheLayer(state.range(1) != 0),
      [&](sFlt4Params& p) { return fn(&p, &rec, kFltObj2Size); },
      [&](sFlt4Params& p) {
        ref(p, rec);
        return true;
      });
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

QR_FILTER_MODES_BENCH(BM_PolarToPolar, filterbench::Modes);
QR_FILTER_MODES_BENCH(BM_Wave, filterbench::Modes);
QR_FILTER_MODES_BENCH(BM_Twirl, filterbench::Modes);

}  // namespace
