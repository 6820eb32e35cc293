// Clouds, colour plasma and clouds-and-rocks (a 512 x 512 pattern tiled) on a
// 4096 x 4096 layer, no selection: each filter's scalar reference (in one
// piece on the calling thread), then the banded run on a pool of one and of
// two threads. The first argument: 0 the reference, 1 and 2 the thread
// counts; the second: 0 opaque random pixels, 1 the same at alpha 128.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>

#include "bench/support/filterBench.h"
#include "main/brush/toolModel.h"
#include "main/filters/cloudsFilters.h"
#include "main/filters/filterRecords.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "tests/filters/cloudsReference.h"

namespace {

using filterbench::kSide;
using filterbench::SBenchLayer;

SBenchLayer& TheLayer(bool half) {
  static SBenchLayer opaque(7, 255), halfway(7, 128);
  return half ? halfway : opaque;
}

using FFilter = bool (*)(sFlt4Params*, const void*, int32_t);

void Run(benchmark::State& state, FFilter run, const std::function<void(sFlt4Params&)>& ref,
         const void* rec, int32_t len) {
  filterbench::RunModes(
      state, TheLayer(state.range(1) != 0), [&](sFlt4Params& p) { return run(&p, rec, len); },
      [&](sFlt4Params& p) {
        ref(p);
        return true;
      });
}

void BM_Clouds(benchmark::State& state) {
  LDATA d3{0};
  d3.w0 = 256;
  d3.b2 = bmStandard;
  d3.b3 = 255;
  const sFltObj4 rec{{int32_t(0xFF204080u)}, {int32_t(0xFFF0C010u)}, {12345}, d3};
  Run(
      state, &FilterClouds4,
      [&](sFlt4Params& p) {
        cloudsref::RefClouds(p, 0xFF204080u, 0xFFF0C010u, 12345, 256, bmStandard, 255);
      },
      &rec, 16);
}

void BM_PlasmaColour(benchmark::State& state) {
  LDATA d1{0}, d2{0};
  d1.w1 = 512;
  d2.b0 = bmStandard;
  d2.b1 = 255;
  const sFltObj4 rec{{777}, d1, d2, {0}};
  Run(
      state, &FilterPlasma4,
      [&](sFlt4Params& p) { cloudsref::RefPlasmaColour(p, 777, 512, bmStandard, 255); }, &rec,
      16);
}

void BM_CloudsRocks(benchmark::State& state) {
  LDATA d3{0}, d4{0};
  d3.w0 = 512;
  d3.w1 = 512;
  d4.w0 = 100;
  d4.w1 = uint16_t(state.range(2));
  const sFltObj6 rec{{int32_t(0xFF2060A0u)}, {int32_t(0xFFF0E010u)}, {4242}, d3, d4, {0}};
  Run(
      state, &FilterCloudsRocks4, [&](sFlt4Params& p) { cloudsref::RefCloudsRocks(p, rec); },
      &rec, 24);
}

// The third argument: the softness, 0 clouds, 20 rocks.
void RocksModes(benchmark::internal::Benchmark* b) {
  for (int64_t soft : {0, 20})
    for (int64_t half : {0, 1})
      for (int64_t mode : {0, 1, 2})
        b->Args({mode, half, soft});
}

QR_FILTER_MODES_BENCH(BM_Clouds, filterbench::Modes);
QR_FILTER_MODES_BENCH(BM_PlasmaColour, filterbench::Modes);
QR_FILTER_MODES_BENCH(BM_CloudsRocks, RocksModes);

}  // namespace
