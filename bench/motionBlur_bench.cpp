// Motion blur and zoom blur at 100 on a 4096 x 4096 layer, opaque and
// half-transparent: the scalar transcription (mode 0) against the banded
// filters on one and two threads (modes 1 and 2).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/filterBench.h"
#include "main/filters/colorAdjust.h"
#include "main/filters/motionBlur.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "tests/filters/motionBlurReference.h"

namespace {

using filterbench::kSide;
using filterbench::SBenchLayer;

SBenchLayer& TheLayer(bool half) {
  static SBenchLayer opaque(7, 255), halfTransparent(11, 128);
  return half ? halfTransparent : opaque;
}

// range(0): 0 the reference, else the thread count; range(1): 1 half-transparent.
template <class Run, class Ref>
void RunBlur(benchmark::State& state, const Run& run, const Ref& ref) {
  filterbench::RunModes(state, TheLayer(state.range(1) != 0), run, ref);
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

QR_FILTER_MODES_BENCH(BM_MotionBlur100, filterbench::Modes);
QR_FILTER_MODES_BENCH(BM_ZoomBlur100, filterbench::Modes);

}  // namespace
