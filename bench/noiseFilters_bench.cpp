// Noise, colour halftone, mosaic, median and diffuse on a 4096 x 4096 layer,
// no selection: each filter's scalar reference (in one piece on the calling
// thread), then the banded run on a pool of one and of two threads. The first
// argument: 0 the reference, 1 and 2 the thread counts; the second: 0 opaque
// random pixels, 1 the same at alpha 128.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/support/filterBench.h"
#include "main/filters/filterRecords.h"
#include "main/filters/neighbourFilters.h"
#include "main/filters/noiseFilters.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

using filterbench::kSide;
using filterbench::SBenchLayer;

SBenchLayer& TheLayer(bool half) {
  static SBenchLayer opaque(7, 255), halfway(7, 128);
  return half ? halfway : opaque;
}

using FFilter = bool (*)(sFlt4Params*, const void*, int32_t);

void Run(benchmark::State& state, FFilter run, FFilter ref, const void* rec, int32_t len) {
  filterbench::RunModes(
      state, TheLayer(state.range(1) != 0), [&](sFlt4Params& p) { return run(&p, rec, len); },
      [&](sFlt4Params& p) { return ref(&p, rec, len); });
}

void BM_Median(benchmark::State& state) {
  sFltObj2 rec{{0}, {0}};
  rec.data0.b0 = uint8_t(state.range(2));
  Run(state, &FilterMedian4, &detail::FilterMedian4Reference, &rec, 8);
}

void BM_Noise(benchmark::State& state) {
  const sFltObj4 rec{{40}, {0}, {12345}, {0}};
  Run(state, &FilterNoise4, &detail::FilterNoise4Reference, &rec, 16);
}

bool HalftoneReference(sFlt4Params* p, const void* rec, int32_t len) {
  return detail::FilterColorHalftone4Reference(p, rec, len);
}

void BM_ColorHalftone(benchmark::State& state) {
  const sFltObj4 rec{{8}, {15}, {75}, {45}};
  Run(state, &FilterColorHalftone4, &HalftoneReference, &rec, 16);
}

void BM_Mosaic(benchmark::State& state) {
  const sFltObj2 rec{{16}, {0}};
  Run(state, &FilterMosaic4, &detail::FilterMosaic4Reference, &rec, 8);
}

void BM_Diffuse(benchmark::State& state) {
  const sFltObj4 rec{{5}, {0}, {777}, {0}};
  Run(state, &FilterDiffuse4, &detail::FilterDiffuse4Reference, &rec, 16);
}

void BM_DiffuseRadial(benchmark::State& state) {
  sFltObj4 rec{{5}, {0}, {777}, {0}};
  rec.data3.b0 = 1;
  Run(state, &FilterDiffuse4, &detail::FilterDiffuse4Reference, &rec, 16);
}

void MedianModes(benchmark::internal::Benchmark* b) {
  for (int64_t r : {1, 10, 50})
    for (int64_t half : {0, 1})
      for (int64_t mode : {0, 1, 2})
        b->Args({mode, half, r});
}

QR_FILTER_MODES_BENCH(BM_Median, MedianModes);
QR_FILTER_MODES_BENCH(BM_Noise, filterbench::Modes);
QR_FILTER_MODES_BENCH(BM_ColorHalftone, filterbench::Modes);
QR_FILTER_MODES_BENCH(BM_Mosaic, filterbench::Modes);
QR_FILTER_MODES_BENCH(BM_Diffuse, filterbench::Modes);
QR_FILTER_MODES_BENCH(BM_DiffuseRadial, filterbench::Modes);

}  // namespace
