// The neighbourhood filters and the tiles on a 4096 x 4096 layer, no
// selection, opaque (argument 1 = 0) or half-transparent (1): each filter's
// scalar reference (pixel by pixel on the calling thread, every source pixel
// through the clamping accessor, every layer pixel looked up on its own),
// then the banded run on a pool of one and of two threads. Argument 0 is 0
// for the reference, else the thread count.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "bench/support/filterBench.h"
#include "main/filters/kernelFilters.h"
#include "main/filters/tilesFilter.h"
#include "tests/filters/kernelReference.h"

namespace {

using filterbench::SBenchLayer;

SBenchLayer& TheLayer(bool half) {
  static SBenchLayer opaque(11, 255), halfTransparent(11, 128);
  return half ? halfTransparent : opaque;
}

template <class Run, class Ref>
void RunFilter(benchmark::State& state, const Run& run, const Ref& ref) {
  filterbench::RunModes(state, TheLayer(state.range(1) != 0), run, ref);
}

// ---- The settings the filters and their references share.

constexpr int32_t kSharpen[9] = {0, -1, 0, -1, 8, -1, 0, -1, 0};
constexpr int32_t kCustom[25] = {0, 0, 0, 0, 0, 0, -2, -3, 0, 0, 0, -3, 4,
                                 3, 0, 0, 0, 3, 2, 0,  0,  0, 0, 0, 0};
constexpr int32_t kCustomScale = 4;
constexpr int32_t kCustomOffset = 0;

const SFltCustom& TheKernel() {
  static const SFltCustom k = [] {
    SFltCustom c;
    std::memcpy(c.matrix, kCustom, sizeof kCustom);
    c.scale = kCustomScale;
    c.offset = kCustomOffset;
    return c;
  }();
  return k;
}

constexpr int32_t kEmbossAngle = -135;
constexpr Single kEmbossHeight = 2.5f;
constexpr int32_t kEmbossAmount = 150;

constexpr kernelref::STiles kTiles{0, 1, 32, {0xFF2040F0u, 0x9030E040u, 0xC0F0F010u}};

// ---- The benchmarks.

void BM_Custom5x5(benchmark::State& state) {
  const SFltCustom& k = TheKernel();
  sFltObjComplex block{};
  InitFltObjComplex(block, 1, kFltCustomSize);
  block.data = reinterpret_cast<const uint8_t*>(&k);
  RunFilter(
      state, [&](sFlt4Params& p) { return FilterCustom4(&p, &block, kFltObjComplexSize); },
      [&](sFlt4Params& p) { return kernelref::Scaled5(p, kCustom, kCustomOffset, kCustomScale); });
}

void BM_Emboss(benchmark::State& state) {
  sFltObj4 r{};
  r.data0.all = kEmbossAngle;
  r.data1._float = kEmbossHeight;
  r.data2.all = kEmbossAmount;
  RunFilter(
      state, [&](sFlt4Params& p) { return FilterEmboss4(&p, &r, 16); },
      [&](sFlt4Params& p) {
        return kernelref::Emboss(p, kEmbossAngle, kEmbossHeight, kEmbossAmount);
      });
}

void BM_FindEdges(benchmark::State& state) {
  RunFilter(
      state, [&](sFlt4Params& p) { return FilterFindEdges4(&p, nullptr, 0); },
      [&](sFlt4Params& p) { return kernelref::FindEdges(p); });
}

void BM_Sharpen(benchmark::State& state) {
  RunFilter(
      state, [&](sFlt4Params& p) { return FilterSharpen4(&p, nullptr, 0); },
      [&](sFlt4Params& p) { return kernelref::Convolve3(p, kSharpen); });
}

void BM_Tiles(benchmark::State& state) {
  const sFltObj4 r = kTiles.Record();
  RunFilter(
      state, [&](sFlt4Params& p) { return FilterTiles4(&p, &r, 16); },
      [&](sFlt4Params& p) { return kernelref::Tiles(p, kTiles); });
}

QR_FILTER_MODES_BENCH(BM_Custom5x5, filterbench::Modes);
QR_FILTER_MODES_BENCH(BM_Emboss, filterbench::Modes);
QR_FILTER_MODES_BENCH(BM_FindEdges, filterbench::Modes);
QR_FILTER_MODES_BENCH(BM_Sharpen, filterbench::Modes);
QR_FILTER_MODES_BENCH(BM_Tiles, filterbench::Modes);

}  // namespace
