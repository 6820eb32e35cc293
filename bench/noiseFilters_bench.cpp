// Noise, colour halftone, mosaic, median and diffuse on a 4096 x 4096 layer,
// no selection: each filter's scalar reference (in one piece on the calling
// thread), then the banded run on a pool of one and of two threads. The first
// argument: 0 the reference, 1 and 2 the thread counts; the second: 0 opaque
// random pixels, 1 the same at alpha 128.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

#include "main/filters/filterRecords.h"
#include "main/filters/neighbourFilters.h"
#include "main/filters/noiseFilters.h"
#include "main/layers/mask2.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"

namespace {

constexpr int32_t kSide = 4096;

struct SBenchLayer {
  TMTC flow{kSide, kSide};
  CBlockVMTC layer{kSide, kSide};
  CBlockVMTC bkup{1, 1};  // not read by these filters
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

using FFilter = bool (*)(sFlt4Params*, const void*, int32_t);

void Run(benchmark::State& state, FFilter run, FFilter ref, const void* rec, int32_t len) {
  SBenchLayer& L = TheLayer(state.range(1) != 0);
  const auto mode = int32_t(state.range(0));
  platform::BandPool pool(mode == 0 ? 1 : mode);
  sFlt4Params p = L.Params(&pool);
  for (auto _ : state) {
    const bool ok = mode == 0 ? ref(&p, rec, len) : run(&p, rec, len);
    if (!ok) state.SkipWithError("the filter failed");
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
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

void Modes(benchmark::internal::Benchmark* b) {
  for (int64_t half : {0, 1})
    for (int64_t mode : {0, 1, 2})
      b->Args({mode, half});
}

void MedianModes(benchmark::internal::Benchmark* b) {
  for (int64_t r : {1, 10, 50})
    for (int64_t half : {0, 1})
      for (int64_t mode : {0, 1, 2})
        b->Args({mode, half, r});
}

#define QR_NOISE_BENCH(fn, args)      \
  BENCHMARK(fn)                       \
      ->Apply(args)                   \
      ->Unit(benchmark::kMillisecond) \
      ->UseRealTime()                 \
      ->Repetitions(3)                \
      ->ReportAggregatesOnly(true)

QR_NOISE_BENCH(BM_Median, MedianModes);
QR_NOISE_BENCH(BM_Noise, Modes);
QR_NOISE_BENCH(BM_ColorHalftone, Modes);
QR_NOISE_BENCH(BM_Mosaic, Modes);
QR_NOISE_BENCH(BM_Diffuse, Modes);
QR_NOISE_BENCH(BM_DiffuseRadial, Modes);

}  // namespace
