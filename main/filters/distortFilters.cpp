/*
 * Maps each output pixel of the layer's dstRect back to a source position in the flow image and
 * samples the colour there, for three distortions: polar coordinates in both directions, wave and
 * twirl. Each filter checks its block and 8-byte record and precomputes constants from the mask
 * rectangle. Wave also builds per-column and per-row offset tables. Each filter then hands a
 * per-pixel lambda to ForEachWeightedPixelIn, which writes the sample through the block's writer
 * with the pixel's weight. Positions are 16.16 fixed point. Template flags and variant numbers
 * pick the sampler, so older records keep the sampling they were made with.
 */
#include "main/filters/distortFilters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "main/filters/filterPixels.h"
#include "main/filters/filterRecords.h"
#include "main/filters/filterSamplers.h"
#include "main/filters/filterScale.h"
#include "main/filters/filterUtils.h"
#include "main/raster/fixedPoint.h"
#include "main/raster/imkit.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// 2π in long double lets WavePhase build its step before rounding. kTwoPi is the double modulus
// that step is folded by.
constexpr long double kTwoPiL = 6.283185307179586476925286766559L;
constexpr double kTwoPi = 6.283185307179586;

// ---- Polar coordinates

// A 16.16 sum as the 32-bit machine arithmetic of the positions makes it.
int32_t Add(int32_t a, int32_t b) {
  return detail::WrapAdd(a, b);
}

// kSecondKernels picks SamplePointBox2 over SamplePointBox. kToPolar picks the
// rectangular-to-polar mapping (mode 0) over its inverse. Both branches measure from the mask
// rectangle's centre and half sizes rx, ry, not from dstRect, so a band gives the same pixels as a
// whole run.
template <bool kSecondKernels, bool kToPolar>
bool RunPolar(sFlt4Params* param) {
  if (!CheckFlt4Params(param)) return false;
  const sFlt4Params& p = *param;
  const sRect m = p.maskRect;
  const int32_t wm = m.x1 - m.x0, hm = m.y1 - m.y0;
  // The mask rectangle in 16.16 is passed to every sample as its region. Shifting through uint32_t
  // keeps negative coordinates from being shifted as signed values.
  const sRect region{{{int32_t(uint32_t(m.x0) << 16), int32_t(uint32_t(m.y0) << 16),
                       int32_t(uint32_t(m.x1) << 16), int32_t(uint32_t(m.y1) << 16)}}};
  const fptrPixelPut4core put = FilterWriter(p.layerPrt);
  const Single rx = Single(wm) / 2.0f, ry = Single(hm) / 2.0f, hmF = Single(hm);
  const Single x0F = Single(m.x0), y0F = Single(m.y0);
  const TMTC& src = *p.flowTC;

  if constexpr (kToPolar) {
    // The centre sits half a pixel back so it falls between pixels for even sizes. For a mask from
    // x 0 to 100, rx is 50 and cx is 49.5.
    const Single cx = x0F + rx - 0.5f, cy = y0F + ry - 0.5f;
    const int32_t X0 = FloatToFixed(x0F + rx);
    const int32_t Ytop = int32_t(uint32_t(m.y0) << 16);
    // atan2 gives an angle in [-π, π]; times kx = rx/π it becomes a horizontal offset in [-rx, rx]
    // around the centre column X0, so one full turn spans the mask width. With rx = 50, an angle
    // of π/2 lands 25 pixels right of centre.
    const Single kx = Single(double(rx) / kPi);
    const Single ix = 1.0f / rx, iy = 1.0f / ry;
    return filterdetail::ForEachWeightedPixelIn(p, filterdetail::LayerDstRect(p), [&] {
      // The outer lambda is a factory, and each per-pixel lambda it returns gets its own mutable
      // CScaleImageTMTC built from src.
      return [&, scaler = CScaleImageTMTC(src)](sBGRA& d, int32_t x, int32_t y, int32_t w) mutable {
        const Single dy = (Single(y) - cy) * iy;
        const Single dy2 = dy * dy;
        // dx and dy are in units of the half sizes, so r is 1 on the inscribed ellipse. r times hm
        // is added to the top edge: the centre samples the top row and a point on the ellipse
        // samples the bottom of the mask.
        const Single dx = (Single(x) - cx) * ix;
        const Single a = Single(std::atan2(double(dy), double(dx)));
        const Single r = std::sqrt(dx * dx + dy2);
        // Add keeps the 32-bit wrapping sum of the positions, so an out-of-range offset wraps
        // rather than saturating.
        const TPoint pos{Add(FloatToFixed(a * kx), X0), Add(FloatToFixed(r * hmF), Ytop)};
        sBGRA col{};
        if constexpr (kSecondKernels)
          SamplePointBox2(col, scaler, nullptr, region, pos);
        else
          SamplePointBox(col, scaler, nullptr, region, pos);
        put(&d, col.all, Cardinal(w));
      };
    });
  } else {
    // Polar to rectangular: the column sets the angle, with k = π/rx turning the offset from the
    // centre column into [-π, π]. The distance below the top edge, dd, sets the radius.
    const Single cx = x0F - 0.5f + rx;
    const Single sx = rx / hmF, sy = ry / hmF;
    const Single k = Single(kPi / double(rx));
    const int32_t X0 = FloatToFixed(rx + x0F), Y0 = FloatToFixed(y0F + ry);
    return filterdetail::ForEachWeightedPixelIn(p, filterdetail::LayerDstRect(p), [&] {
      return [&, scaler = CScaleImageTMTC(src)](sBGRA& d, int32_t x, int32_t y, int32_t w) mutable {
        const Single dd = Single(y) - (y0F - 0.5f);
        const Single e = dd * sy;
        const Single a = (Single(x) - cx) * k;
        const Single sa = Single(std::sin(double(a))), ca = Single(std::cos(double(a)));
        // The source lies at (sin a, cos a) times dd, scaled by rx/hm and ry/hm, around the mask
        // centre. For the centre column (a = 0) it reads dd·ry/hm straight below the centre. Rows
        // near the bottom (dd near hm) trace the inscribed ellipse.
        const TPoint pos{Add(FloatToFixed(sa * dd * sx), X0), Add(FloatToFixed(ca * e), Y0)};
        sBGRA col{};
        if constexpr (kSecondKernels)
          SamplePointBox2(col, scaler, nullptr, region, pos);
        else
          SamplePointBox(col, scaler, nullptr, region, pos);
        put(&d, col.all, Cardinal(w));
      };
    });
  }
}

template <bool kSecondKernels>
bool PolarCallback(sFlt4Params* param, const void* obj, int32_t len) {
  // The record must be exactly one sFltObj2; anything else is refused before the block is touched.
  if (!CheckFlt4Params(param) || len != kFltObj2Size || obj == nullptr) return false;
  const auto& rec = *static_cast<const sFltObj2*>(obj);
  const uint8_t mode = rec.data0.b0;
  if (mode > 1) return false;
  // The record's lock byte, read as a flag, must agree with param->layerPrt. On a mismatch a
  // warning is shown and nothing is drawn.
  if ((rec.data0.b1 != 0) != param->layerPrt) {
    ShowWarning("");
    return false;
  }
  return mode == 0 ? RunPolar<kSecondKernels, true>(param) : RunPolar<kSecondKernels, false>(param);
}

// ---- Wave

// FloatToFixed in 64 bits: the same value wherever the 32-bit form does not
// saturate.
int64_t FloatToFixed64(Single f) {
  // Rounds to the nearest 16.16 step in the current rounding mode. Values beyond about ±9.2e18,
  // and NaN, give 0 instead of overflowing the int64_t cast.
  const Single v = std::nearbyint(f * 65536.0f);
  if (!(v > -9.2e18f && v < 9.2e18f)) return 0;
  return int64_t(v);
}

// The phase of step i of n - 1 steps around the circle, count times.
Single WavePhase(Single phase, int32_t i, int32_t n, int32_t count, bool phaseFirst) {
  // Steps run over n - 1 intervals, so the first and last steps are count whole turns apart. With
  // n = 5 and count 1, step 4 is exactly 2π. A one-pixel side (n = 1) gets step 0. The phase is
  // added in the order phaseFirst picks, in long double, and the sum is folded by 2π only at the
  // end.
  const long double step = n > 1 ? (long double)(i)*kTwoPiL / (long double)(n - 1) * count : 0.0L;
  const long double v = phaseFirst ? (long double)(phase) + step : step + (long double)(phase);
  return Single(FloatModPositive(kTwoPi, double(v)));
}

int64_t WaveOffset(int32_t base, double v) {
  // v is an offset in pixels; it is folded by base and then turned into 16.16 in 64 bits.
  return FloatToFixed64(Single(FloatModPositive(double(base), v)));
}

// a mod m (m > 0) in [0, m).
int64_t PosMod64(int64_t a, int64_t m) {
  // C++ % truncates toward zero, so a negative remainder is lifted by m. PosMod64(-3, 10) gives 7.
  const int64_t r = a % m;
  return r < 0 ? r + m : r;
}

}  // namespace

// The record-checked entries: this one samples through the second kernels, the _Old one through
// the older kernels.
bool FilterPolarCoordinates4(sFlt4Params* param, const void* obj, int32_t len) {
  return PolarCallback<true>(param, obj, len);
}
bool FilterPolarCoordinates4_Old(sFlt4Params* param, const void* obj, int32_t len) {
  return PolarCallback<false>(param, obj, len);
}
bool RectToPolar(sFlt4Params* param) {
  return RunPolar<true, true>(param);
}
bool PolarToRect(sFlt4Params* param) {
  return RunPolar<true, false>(param);
}
bool RectToPolarOld(sFlt4Params* param) {
  return RunPolar<false, true>(param);
}
bool PolarToRectOld(sFlt4Params* param) {
  return RunPolar<false, false>(param);
}

bool WaveDisplace(sFlt4Params* param, const void* obj, int32_t len, int32_t variant) {
  if (!CheckFlt4Params(param) || len != kFltObj2Size || obj == nullptr) return false;
  // Only variants 0 to 2 exist; any other answers false before the record is read.
  if (variant < 0 || variant > 2) return false;
  const auto& rec = *static_cast<const sFltObj2*>(obj);
  const int32_t hCount = rec.data0.b0, vCount = rec.data0.b1;
  const int32_t hStrength = rec.data0.b2, vStrength = rec.data0.b3;
  if (!((hCount != 0 && hStrength != 0) || (vCount != 0 && vStrength != 0))) return true;
  const Single phase = rec.data1._float;
  const sFlt4Params& p = *param;
  const int32_t W = p.layerTC->Width(), H = p.layerTC->Height();
  // Sampling wraps at the layer size W, H, so the flow image must cover at least that much. An
  // empty layer is refused.
  if (W <= 0 || H <= 0 || p.flowTC->Width() < W || p.flowTC->Height() < H) return false;
  // The moduli each table's offsets are folded by. In variants 1 and 2, every offset is folded by
  // the size of the axis it moves along.
  const int32_t bx1 = W, by1 = variant == 0 ? W : H, bx2 = variant == 0 ? H : W, by2 = H;
  const sRect m = p.maskRect;
  const int32_t wm = m.x1 - m.x0, hm = m.y1 - m.y0;

  // The tables hold one 16.16 offset per mask column (x1, y1) and per mask row (x2, y2). They are
  // sized to the mask rectangle, not dstRect, so a band reads the same values a whole run would.
  // If allocation fails, the answer is false before any pixel is written.
  std::vector<int64_t> x1, y1, x2, y2;
  try {
    x1.resize(size_t(wm));
    y1.resize(size_t(wm));
    x2.resize(size_t(hm));
    y2.resize(size_t(hm));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // A column's phase moves its pixels sideways by sin and up and down by cos, both scaled by
  // hStrength pixels.
  for (int32_t c = 0; c < wm; ++c) {
    const Single phi = WavePhase(phase, c, wm, hCount, true);
    x1[size_t(c)] = WaveOffset(bx1, std::sin(double(phi)) * hStrength);
    y1[size_t(c)] = WaveOffset(by1, std::cos(double(phi)) * hStrength);
  }
  for (int32_t r = 0; r < hm; ++r) {
    // The row wave uses cos for the horizontal offset and sin for the vertical one, and adds the
    // phase after the step.
    const Single psi = WavePhase(phase, r, hm, vCount, false);
    x2[size_t(r)] = WaveOffset(bx2, std::cos(double(psi)) * vStrength);
    y2[size_t(r)] = WaveOffset(by2, std::sin(double(psi)) * vStrength);
  }

  const int64_t wF = int64_t(W) << 16, hF = int64_t(H) << 16;
  const fptrPixelPut4core put = FilterWriter(p.layerPrt);
  const TMTC& src = *p.flowTC;
  const bool saturating = variant == 2;
  return filterdetail::ForEachWeightedPixelIn(p, filterdetail::LayerDstRect(p), [&] {
    return [&](sBGRA& d, int32_t x, int32_t y, int32_t w) {
      const int64_t c = int64_t(x) - m.x0, r = int64_t(y) - m.y0;
      if (c < 0 || c >= wm || r < 0 || r >= hm) return;  // outside the tables
      // The source is the pixel plus its column's and its row's offsets, wrapped into [0, W) and
      // [0, H). With W = 100, x = 99 and a +2 pixel offset, 101·65536 mod 100·65536 is 1 pixel.
      const int64_t sx = PosMod64((int64_t(x) << 16) + x1[size_t(c)] + x2[size_t(r)], wF);
      const int64_t sy = PosMod64((int64_t(y) << 16) + y1[size_t(c)] + y2[size_t(r)], hF);
      // The picture is the layer: the flow image may be larger (its sides
      // rounded up to whole tiles), and what lies beyond the layer is no part
      // of it.
      const sBGRA col = saturating ? SampleBilinearWrap2(src, W, H, uint32_t(sx), uint32_t(sy))
                                   : SampleBilinearWrap(src, W, H, uint32_t(sx), uint32_t(sy));
      put(&d, col.all, Cardinal(w));
    };
  });
}

bool FilterWave4_Old(sFlt4Params* param, const void* obj, int32_t len) {
  return WaveDisplace(param, obj, len, 0);
}
bool FilterWave4_Old2(sFlt4Params* param, const void* obj, int32_t len) {
  return WaveDisplace(param, obj, len, 1);
}
bool FilterWave4(sFlt4Params* param, const void* obj, int32_t len) {
  return WaveDisplace(param, obj, len, 2);
}

bool FilterTwirl4(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObj2Size || obj == nullptr) return false;
  const auto& rec = *static_cast<const sFltObj2*>(obj);
  // Degrees become radians with the sign flipped: s0 = 90 gives theta = -π/2.
  const Single theta = Single(-double(rec.data0.s0) * kPi / 180.0);
  if (theta == 0.0f) return true;
  // b2 picks the sampler: 0 selects the clamped one, any other value the saturating one.
  const bool saturating = rec.data0.b2 != 0;
  const sFlt4Params& p = *param;
  const int32_t W = p.layerTC->Width(), H = p.layerTC->Height();
  const sRect m = p.maskRect;
  const int32_t wm = m.x1 - m.x0, hm = m.y1 - m.y0;
  // The centre in 16.16, less half a pixel (32768), so X and Y measure from a point between pixel
  // centres. For a mask from x 0 to 100, cxF is 49.5.
  const int32_t cxF = FloatToFixed(Single((double(m.x0) + double(m.x1)) / 2.0)) - 32768;
  const int32_t cyF = FloatToFixed(Single((double(m.y0) + double(m.y1)) / 2.0)) - 32768;
  const int32_t hx = FloatToFixed(Single(double(wm) / 2.0));
  const int32_t hy = FloatToFixed(Single(double(hm) / 2.0));
  // A mask with no width or height has no ellipse to turn within, so the answer is false.
  if (hx <= 0 || hy <= 0) return false;
  // u and v are the aspect ratios hx/hy and hy/hx in 16.16. For a 200×100 mask, u is 2.0 (131072)
  // and v is 0.5 (32768).
  const int32_t u = FloatToFixed(Single(double(hx) / double(hy)));
  const int32_t v = FloatToFixed(Single(double(hy) / double(hx)));
  const double ihx = 1.0 / double(hx), ihy = 1.0 / double(hy);
  // Clamp bounds at the last pixel of the layer, in 16.16; an empty layer clamps to 0.
  const int64_t maxX = int64_t(std::max(W - 1, 0)) << 16, maxY = int64_t(std::max(H - 1, 0)) << 16;
  // The stepping of a run over the whole mask rectangle: X and Y from its
  // corner, A growing by u per row and G by v per pixel from there, in the
  // 32-bit arithmetic of the positions. A band or a part of the rectangle
  // starts from the values that stepping reaches at its first pixel.
  const int32_t xLeft = detail::WrapSub(int32_t(uint32_t(m.x0) << 16), cxF);
  const int32_t yTop = detail::WrapSub(int32_t(uint32_t(m.y0) << 16), cyF);
  // A at the top row is yTop scaled by u, and G at the left column is xLeft scaled by v.
  const int32_t a0 = FixedMul(yTop, u), g0 = FixedMul(xLeft, v);
  const fptrPixelPut4core put = FilterWriter(p.layerPrt);
  const TMTC& src = *p.flowTC;
  return filterdetail::ForEachWeightedPixelIn(p, filterdetail::LayerDstRect(p), [&] {
    return [&](sBGRA& d, int32_t x, int32_t y, int32_t w) {
      const int32_t X = detail::WrapSub(int32_t(uint32_t(x) << 16), cxF);
      const int32_t Y = detail::WrapSub(int32_t(uint32_t(y) << 16), cyF);
      // Pixels outside the ellipse's bounding box are left unwritten.
      if (std::llabs(int64_t(Y)) >= hy || std::llabs(int64_t(X)) >= hx) return;
      // A is Y stretched to the horizontal scale by u, and G is X shrunk to the vertical scale by
      // v. Both are stepped from the corner in wrapping unsigned arithmetic, so a pixel's value
      // does not depend on its band.
      const int32_t A = int32_t(uint32_t(a0) + uint32_t(y - m.y0) * uint32_t(u));
      const int32_t G = int32_t(uint32_t(g0) + uint32_t(x - m.x0) * uint32_t(v));
      const double D = double(Y) * ihy;
      const double E = D * D;
      const double dx = double(X) * ihx;
      const double q = std::sqrt(dx * dx + E);
      // q is the distance in half sizes. The exact centre (q = 0), pixels on or outside the
      // ellipse (q ≥ 1) and NaN all fail this test and are left unwritten.
      if (!(q > 0.0 && q < 1.0)) return;
      // The turn falls off as (1 - q)²: the full theta at the centre, a quarter of it at q = 0.5,
      // and 0 at the ellipse.
      const double t = double(theta) * ((1.0 - q) * (1.0 - q));
      const double s = std::sin(t), c = std::cos(t);
      // A rotation in coordinates normalised by the half sizes: x' = X·cos − A·sin and y' = G·sin
      // + Y·cos. Using A and G instead of Y and X keeps the turn on the ellipse rather than a
      // circle. The result is rounded, shifted back by the centre, and clamped into the layer.
      const int64_t sx = std::clamp<int64_t>(
          int64_t(detail::RoundToInt32(Single(double(X) * c - s * double(A)))) + cxF, 0, maxX);
      const int64_t sy = std::clamp<int64_t>(
          int64_t(detail::RoundToInt32(Single(s * double(G) + c * double(Y)))) + cyF, 0, maxY);
      const sBGRA col = saturating ? SampleBilinearClamp2(src, uint32_t(sx), uint32_t(sy))
                                   : SampleBilinearClamp(src, uint32_t(sx), uint32_t(sy));
      put(&d, col.all, Cardinal(w));
    };
  });
}
