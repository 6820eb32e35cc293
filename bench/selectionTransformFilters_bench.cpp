// Rotation by 30 degrees inside the selection on a 4096 x 4096 layer, no
// selection: a scalar reference (one pixel at a time on the calling thread),
// then the banded run on a pool of one and of two threads. Arguments: 0 the
// reference, 1 and 2 the thread counts; 0 opaque random pixels, 1 the same at
// alpha 128; the sampler byte (0 the older box sampling, 1 the scaler's
// alpha-weighted point sampling).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "bench/support/filterBench.h"
#include "main/filters/filterParams.h"
#include "main/filters/filterRecords.h"
#include "main/filters/filterScale.h"
#include "main/filters/filterUtils.h"
#include "main/filters/selectionTransform.h"
#include "main/raster/fixedPoint.h"
#include "main/raster/imkit.h"
#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "tests/filters/selectionTransformReference.h"

namespace {

using filterbench::kSide;
using filterbench::SBenchLayer;

SBenchLayer& TheLayer(bool half) {
  static SBenchLayer opaque(7, 255), halfway(7, 128);
  return half ? halfway : opaque;
}

void BM_Rotate30(benchmark::State& state) {
  sFltObj2 rec{};
  rec.data0._float = 30.0f;
  rec.data1.b1 = uint8_t(state.range(2));
  filterbench::RunModes(
      state, TheLayer(state.range(1) != 0),
      [&](sFlt4Params& p) { return FilterRotate4(&p, &rec, 8); },
      [&](sFlt4Params& p) { return xformref::RefRotate(p, rec, true); });
}

void Modes(benchmark::internal::Benchmark* b) {
  for (int64_t sampler : {0, 1})
    for (int64_t half : {0, 1})
      for (int64_t mode : {0, 1, 2})
        b->Args({mode, half, sampler});
}

QR_FILTER_MODES_BENCH(BM_Rotate30, Modes);

}  // namespace
