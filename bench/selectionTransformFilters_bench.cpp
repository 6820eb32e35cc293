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

namespace {

using filterbench::kSide;
using filterbench::SBenchLayer;

SBenchLayer& TheLayer(bool half) {
  static SBenchLayer opaque(7, 255), halfway(7, 128);
  return half ? halfway : opaque;
}

// The rotation written out pixel by pixel (unlocked layer, angle not a
// multiple of 180).
bool RotateReference(sFlt4Params* pp, const void* obj, int32_t) {
  sFlt4Params& p = *pp;
  const sFltObj2& rec = *static_cast<const sFltObj2*>(obj);
  const Single a = rec.data0._float;
  const Single e = a - Single(int32_t(a / 360.0f)) * 360.0f;
  const Single theta = Single(double(e) * 3.14159265358979323846 / 180.0);
  const int64_t c = FloatToFixed(Single(std::cos(-double(theta))));
  const int64_t s = FloatToFixed(Single(std::sin(-double(theta))));
  const sRect m = p.maskRect;
  const int64_t cx = FloatToFixed(Single((m.x1 - m.x0) / 2.0 + m.x0));
  const int64_t cy = FloatToFixed(Single((m.y1 - m.y0) / 2.0 + m.y0));
  const sRect region{{{m.x0 << 16, m.y0 << 16, m.x1 << 16, m.y1 << 16}}};
  const sBGRA bg{.all = GetLayerModeBackColor(p.layerMode) | 0xFF000000u};
  CScaleImageTMTC scaler(*p.flowTC);
  CScaleImageFilter f(p, NoOutside, p.layerPrt);
  for (int32_t y = p.dstRect.y0; y < p.dstRect.y1; ++y)
    for (int32_t x = p.dstRect.x0; x < p.dstRect.x1; ++x) {
      const int32_t w = FilterWeight(p, x, y);
      if (w == 0) continue;
      const int64_t dx = int64_t{x} * 65536 - cx + 32768, dy = int64_t{y} * 65536 - cy + 32768;
      const TPoint at{int32_t(((dx * c) >> 16) + cx - ((dy * s) >> 16)),
                      int32_t(((dx * s) >> 16) + ((dy * c) >> 16) + cy)};
      sBGRA col = f.UndefCol();
      if (rec.data1.b1 == 0)
        SampleBoxAt(col, bg, scaler, &ScaleAlphaBlend, region, at);
      else
        f.GetColorAA2(col, at);
      MixPixelAlphaCombine(p.layerTC->seekPixelNC(x, y), col.all, Cardinal(w));
    }
  return true;
}

void BM_Rotate30(benchmark::State& state) {
  sFltObj2 rec{};
  rec.data0._float = 30.0f;
  rec.data1.b1 = uint8_t(state.range(2));
  filterbench::RunModes(
      state, TheLayer(state.range(1) != 0),
      [&](sFlt4Params& p) { return FilterRotate4(&p, &rec, 8); },
      [&](sFlt4Params& p) { return RotateReference(&p, &rec, 8); });
}

void Modes(benchmark::internal::Benchmark* b) {
  for (int64_t sampler : {0, 1})
    for (int64_t half : {0, 1})
      for (int64_t mode : {0, 1, 2})
        b->Args({mode, half, sampler});
}

QR_FILTER_MODES_BENCH(BM_Rotate30, Modes);

}  // namespace
