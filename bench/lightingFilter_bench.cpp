// The lighting filter with one spot light over 4096 x 4096, opaque and
// half-transparent, on one and two threads, beside the plain reference of
// the tests.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/filterBench.h"
#include "main/filters/colorAdjust.h"
#include "main/filters/lightingFilter.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "tests/filters/lightingReference.h"

namespace {

using filterbench::kSide;
using filterbench::SBenchLayer;

SBenchLayer& TheLayer(bool half) {
  static SBenchLayer opaque(7, 255), halfTransparent(11, 128);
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
  const SFltLight light = Spot();
  sFltObjComplex block{};
  InitFltObjComplex(block, 1, kFltLightSize);
  block.data0.all = 0x00FFFFFF;
  block.data1.all = 80;
  block.data = reinterpret_cast<const uint8_t*>(&light);
  filterbench::RunModes(
      state, TheLayer(state.range(1) != 0),
      [&](sFlt4Params& p) { return filterLighting(&p, &block, kFltObjComplexSize); },
      [&](sFlt4Params& p) { return lightref::Filter(p, block); });
}

QR_FILTER_MODES_BENCH(BM_LightingSpot, filterbench::Modes);

}  // namespace
