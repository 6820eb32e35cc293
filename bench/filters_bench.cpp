// The colour filters on a 4096 x 4096 layer of random opaque-to-transparent
// pixels, no selection: each filter's scalar reference (pixel by pixel on the
// calling thread), then the banded run on a pool of one and of two threads.
// Argument 0 is the reference, 1 and 2 the thread counts. The filters map the
// layer again on every iteration; their cost does not depend on the values.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/support/filterBench.h"
#include "main/brush/gradation.h"
#include "main/filters/colorAdjust.h"
#include "main/filters/gradientMap.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

using filterbench::kSide;
using filterbench::SBenchLayer;

SBenchLayer& TheLayer() {
  static SBenchLayer layer(7, filterbench::kRandomAlpha);
  return layer;
}

template <class Run, class Ref>
void RunFilter(benchmark::State& state, const Run& run, const Ref& ref) {
  filterbench::RunModes(state, TheLayer(), run, ref);
}

LDATA Word(int32_t v) {
  LDATA w;
  w.all = v;
  return w;
}

void BM_Levels(benchmark::State& state) {
  LDATA w[6];
  w[0].all = 0x05000A10;
  w[1].all = 0x3C646478;
  w[2].all = 0xF0FFE6F5;
  w[3].all = 0x00000500;
  w[4].all = int32_t(0xFFF0FFFA);
  w[5].all = 0;
  RunFilter(
      state, [&](sFlt4Params& p) { return FilterLevels4(&p, w, kFltObj6Size); },
      [&](sFlt4Params& p) { return detail::FilterLevels4Reference(&p, w, kFltObj6Size); });
}

void BM_HueSaturation(benchmark::State& state) {
  const LDATA w[4] = {Word(40), Word(25), Word(-15), Word(0)};
  RunFilter(
      state, [&](sFlt4Params& p) { return FilterHueSaturation4(&p, w, kFltObj4Size); },
      [&](sFlt4Params& p) { return detail::FilterHueSaturation4Reference(&p, w, kFltObj4Size); });
}

void BM_GradientMap(benchmark::State& state) {
  CColorSlotGroup g(16);
  sRGBA a{}, b{};
  a.R = 20, a.G = 0, a.B = 90, a.A = 255;
  b.R = 255, b.G = 220, b.B = 40, b.A = 255;
  (void)g.setColor(0, a, 0x10000, 255);
  (void)g.setColor(1, b, 0x10000, 200);
  (void)g.refresh();
  sFltObjGradientMap rec;
  InitFltObjGradientMap(rec);
  rec.crsg = &g;
  RunFilter(
      state,
      [&](sFlt4Params& p) { return FilterGradientMap4(&p, &rec, kFltObjGradientMapSize); },
      [&](sFlt4Params& p) {
        return detail::FilterGradientMap4Reference(&p, &rec, kFltObjGradientMapSize);
      });
}

void BM_Grayscale(benchmark::State& state) {
  RunFilter(
      state, [&](sFlt4Params& p) { return FilterGrayscale4(&p, nullptr, 0); },
      [&](sFlt4Params& p) { return detail::FilterGrayscale4Reference(&p, nullptr, 0); });
}

// The mode alone: the reference and the two thread counts.
void ThreeModes(benchmark::internal::Benchmark* b) {
  for (int64_t mode : {0, 1, 2})
    b->Arg(mode);
}

QR_FILTER_MODES_BENCH(BM_Levels, ThreeModes);
QR_FILTER_MODES_BENCH(BM_HueSaturation, ThreeModes);
QR_FILTER_MODES_BENCH(BM_GradientMap, ThreeModes);
QR_FILTER_MODES_BENCH(BM_Grayscale, ThreeModes);

}  // namespace
