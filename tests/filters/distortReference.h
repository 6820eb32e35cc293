// Plain transcriptions of polar coordinates, wave and twirl for the tests and
// the benchmarks: pixel by pixel over dstRect on the calling thread, one
// sampler for the whole run, the layer written through its pixel access, the
// twirl's positions stepped incrementally from dstRect's corner. The filters
// must give the same pixels for a run over the whole mask rectangle.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "main/filters/filterParams.h"
#include "main/filters/filterRecords.h"
#include "main/filters/filterSamplers.h"
#include "main/filters/filterScale.h"
#include "main/filters/filterUtils.h"
#include "main/raster/fixedPoint.h"
#include "main/raster/imkit.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace distortref {

// The three routines map each destination pixel to a source position in flowTC and blend the
// sampled colour into the layer by the mask weight. Every mapping is derived from maskRect rather
// than from dstRect, so a run over part of the mask computes the same positions as a run over all
// of it. Polar and Wave hand a per-pixel colour callback to WriteEach, which owns the loop, the
// bounds test and the blend. Twirl keeps its own loop because its fixed-point coordinates advance
// by constant steps per column and per row, and those steps must be taken even for skipped pixels.
inline constexpr double kPi = 3.14159265358979323846;

// Pixels outside the layer or with zero mask weight are skipped before the callback runs; a
// callback returning false leaves its pixel as it is.
template <class FColour>
void WriteEach(sFlt4Params& p, FColour&& colour) {
  const fptrPixelPut4core put = FilterWriter(p.layerPrt);
  const sRect r = p.dstRect;
  for (int32_t y = r.y0; y < r.y1; ++y)
    for (int32_t x = r.x0; x < r.x1; ++x) {
      if (x < 0 || y < 0 || x >= p.layerTC->Width() || y >= p.layerTC->Height()) continue;
      const int32_t m = FilterWeight(p, x, y);
      if (m == 0) continue;
      sBGRA col{};
      if (!colour(x, y, col)) continue;
      sBGRA d{.all = p.layerTC->getColor(x, y)};
      put(&d, col.all, Cardinal(m));
      p.layerTC->setPixel(x, y, d.all);
    }
}

// Mode 0 or 1; second: the alpha-weighted area kernels.
inline void Polar(sFlt4Params& p, int32_t mode, bool second) {
  const sRect m = p.maskRect;
  const Single wm = Single(m.x1 - m.x0), hm = Single(m.y1 - m.y0);
  const sRect region{{{m.x0 * 65536, m.y0 * 65536, m.x1 * 65536, m.y1 * 65536}}};
  CScaleImageTMTC scaler(*p.flowTC);
  const Single rx = wm / 2, ry = hm / 2, x0 = Single(m.x0), y0 = Single(m.y0);
  auto sample = [&](TPoint pos, sBGRA& col) {
    if (second)
      SamplePointBox2(col, scaler, nullptr, region, pos);
    else
      SamplePointBox(col, scaler, nullptr, region, pos);
    return true;
  };
  // Mode 0: the pixel's offset from the centre, normalised by rx and ry, becomes an angle along x
  // and a radius along y. The angle in [-π, π] scaled by rx/π spans X0 ± rx, and r = 1 lands on
  // the mask's bottom edge; a pixel at the right end of the centre row gives angle 0 and radius 1,
  // so it reads from the centre column of the last row.
  if (mode == 0) {
    // The half-pixel shift puts the centre between pixels: a mask from 0 to 200 gives cx 99.5.
    const Single cx = x0 + rx - 0.5f, cy = y0 + ry - 0.5f;
    const int32_t X0 = FloatToFixed(x0 + rx);
    const Single kx = Single(double(rx) / kPi), ix = 1 / rx, iy = 1 / ry;
    WriteEach(p, [&](int32_t x, int32_t y, sBGRA& col) {
      const Single dy = (Single(y) - cy) * iy, dy2 = dy * dy;
      const Single dx = (Single(x) - cx) * ix;
      const Single a = Single(std::atan2(double(dy), double(dx)));
      const Single r = std::sqrt(dx * dx + dy2);
      return sample(TPoint{FloatToFixed(a * kx) + X0, FloatToFixed(r * hm) + m.y0 * 65536}, col);
    });
  } else {
    // Mode 1, the reverse mapping: the column becomes an angle of ±π across the mask and the
    // distance d from the top edge becomes the radius, scaled by rx/hm and ry/hm. The centre
    // column has angle 0, so its source lies straight below X0, Y0 at d·ry/hm.
    const Single cx = x0 - 0.5f + rx, sx = rx / hm, sy = ry / hm;
    const Single k = Single(kPi / double(rx));
    const int32_t X0 = FloatToFixed(rx + x0), Y0 = FloatToFixed(y0 + ry);
    WriteEach(p, [&](int32_t x, int32_t y, sBGRA& col) {
      const Single d = Single(y) - (y0 - 0.5f), e = d * sy;
      const Single a = (Single(x) - cx) * k;
      const Single s = Single(std::sin(double(a))), c = Single(std::cos(double(a)));
      return sample(TPoint{FloatToFixed(s * d * sx) + X0, FloatToFixed(c * e) + Y0}, col);
    });
  }
}

// The wrapping bilinear sample with the neighbours of the last column and
// row at column and row 0 of a W x H picture (the flow image may be larger);
// saturating: the colours of SampleBilinearWrap2, else SampleBilinearWrap's.
inline sBGRA WrapAt(const TMTC& img, int32_t w, int32_t h, uint32_t x, uint32_t y,
                    bool saturating) {
  samplerdetail::SAcc s;
  // These are the integer pixel parts of the 16.16 position; the +1 neighbours wrap by w and h,
  // not by the flow image's own size.
  const int32_t x0 = int32_t(x >> 16), y0 = int32_t(y >> 16);
  samplerdetail::TapFour(s, img, x, y, x0, y0, (x0 + 1) % w, (y0 + 1) % h, 0);
  if (s.q == 0) return sBGRA{.all = 0x00FFFFFFu};
  if (!saturating) return sBGRA{.all = samplerdetail::WrapResult(s)};
  return sBGRA{.all = (((s.a + samplerdetail::kRound) >> 24) << 24) |
                      samplerdetail::SaturatedColours(s)};
}

inline int64_t Fix64(Single v) {
  return int64_t(std::nearbyint(v * 65536.0f));
}

inline void Wave(sFlt4Params& p, const sFltObj2& rec, int32_t variant) {
  const int32_t hc = rec.data0.b0, vc = rec.data0.b1, hs = rec.data0.b2, vs = rec.data0.b3;
  if (!((hc && hs) || (vc && vs))) return;
  const int32_t W = p.layerTC->Width(), H = p.layerTC->Height();
  const int32_t bx1 = W, by1 = variant == 0 ? W : H, bx2 = variant == 0 ? H : W, by2 = H;
  const sRect m = p.maskRect;
  const int32_t wm = m.x1 - m.x0, hm = m.y1 - m.y0;
  const long double twoPi = 6.283185307179586476925286766559L;
  const long double phase = rec.data1._float;
  // X1 and Y1 depend only on the column, X2 and Y2 only on the row, so each pixel adds one entry
  // of each; dstRect must lie inside maskRect to index them.
  std::vector<int64_t> X1(wm), Y1(wm), X2(hm), Y2(hm);
  for (int32_t c = 0; c < wm; ++c) {
    // hc whole cycles are spread over the columns: with wm 101 and hc 2, column 50 steps by 2π. A
    // one-column mask takes 0 so that nothing is divided by wm − 1 = 0.
    const long double step = wm == 1 ? 0.0L : c * twoPi / (wm - 1) * hc;
    const Single phi = Single(FloatModPositive(6.283185307179586, double(phase + step)));
    X1[c] = Fix64(Single(FloatModPositive(bx1, std::sin(double(phi)) * hs)));
    Y1[c] = Fix64(Single(FloatModPositive(by1, std::cos(double(phi)) * hs)));
  }
  for (int32_t r = 0; r < hm; ++r) {
    const long double step = hm == 1 ? 0.0L : r * twoPi / (hm - 1) * vc;
    const Single psi = Single(FloatModPositive(6.283185307179586, double(step + phase)));
    X2[r] = Fix64(Single(FloatModPositive(bx2, std::cos(double(psi)) * vs)));
    Y2[r] = Fix64(Single(FloatModPositive(by2, std::sin(double(psi)) * vs)));
  }
  const int64_t wF = int64_t(W) * 65536, hF = int64_t(H) * 65536;
  WriteEach(p, [&](int32_t x, int32_t y, sBGRA& col) {
    int64_t sx = (int64_t(x) * 65536 + X1[x - m.x0] + X2[y - m.y0]) % wF;
    int64_t sy = (int64_t(y) * 65536 + Y1[x - m.x0] + Y2[y - m.y0]) % hF;
    // C++ % keeps the dividend's sign, so a negative remainder is lifted into [0, wF) here.
    if (sx < 0) sx += wF;
    if (sy < 0) sy += hF;
    col = WrapAt(*p.flowTC, W, H, uint32_t(sx), uint32_t(sy), variant == 2);
    return true;
  });
}

// The incremental scan as written: X, G per pixel; Y, A per row.
inline void Twirl(sFlt4Params& p, const sFltObj2& rec) {
  const Single theta = Single(-double(rec.data0.s0) * kPi / 180.0);
  if (theta == 0) return;
  const int32_t W = p.layerTC->Width(), H = p.layerTC->Height();
  const sRect m = p.maskRect;
  // The centre is in 16.16, less half a pixel: a mask from 0 to 100 gives 49.5 px.
  const int32_t cxF = FloatToFixed(Single((m.x0 + m.x1) / 2.0)) - 32768;
  const int32_t cyF = FloatToFixed(Single((m.y0 + m.y1) / 2.0)) - 32768;
  const int32_t hx = FloatToFixed(Single((m.x1 - m.x0) / 2.0));
  const int32_t hy = FloatToFixed(Single((m.y1 - m.y0) / 2.0));
  // These are ratios of the half extents in 16.16; a 200 x 100 mask gives u 2.0 and v 0.5. They
  // scale the cross terms of the rotation so the twist follows the ellipse.
  const int32_t u = FloatToFixed(Single(double(hx) / hy)),
                v = FloatToFixed(Single(double(hy) / hx));
  const fptrPixelPut4core put = FilterWriter(p.layerPrt);
  const sRect r = p.dstRect;
  // A is Y·u and G is X·v, each started by one multiply and then stepped by u and v, so they carry
  // the rounding of those steps; the filter must step the same way.
  int32_t Y = r.y0 * 65536 - cyF;
  int32_t A = FixedMul(Y, u);
  const int32_t G0 = FixedMul(r.x0 * 65536 - cxF, v);
  // continue still runs these increments, so rows and columns skipped outside the ellipse keep Y,
  // A, X and G in step.
  for (int32_t y = r.y0; y < r.y1; ++y, Y += 65536, A += u) {
    if (std::abs(Y) >= hy) continue;
    const double D = Y * (1.0 / hy), E = D * D;
    int32_t X = r.x0 * 65536 - cxF, G = G0;
    for (int32_t x = r.x0; x < r.x1; ++x, X += 65536, G += v) {
      if (std::abs(X) >= hx) continue;
      const int32_t mv = FilterWeight(p, x, y);
      if (mv == 0) continue;
      const double dx = X * (1.0 / hx);
      const double q = std::sqrt(dx * dx + E);
      // This leaves out the exact centre (q 0) and every pixel on or beyond the ellipse's edge.
      if (!(q > 0 && q < 1)) continue;
      // The twist falls off as (1 − q)²: the full theta at the centre, and a quarter of it at q
      // 0.5.
      const double t = theta * ((1 - q) * (1 - q));
      const double s = std::sin(t), c = std::cos(t);
      const int64_t sx = std::clamp<int64_t>(int64_t(std::nearbyint(Single(X * c - s * A))) + cxF,
                                             0, int64_t(W - 1) * 65536);
      const int64_t sy = std::clamp<int64_t>(int64_t(std::nearbyint(Single(s * G + c * Y))) + cyF,
                                             0, int64_t(H - 1) * 65536);
      const sBGRA col = rec.data0.b2 != 0
                            ? SampleBilinearClamp2(*p.flowTC, uint32_t(sx), uint32_t(sy))
                            : SampleBilinearClamp(*p.flowTC, uint32_t(sx), uint32_t(sy));
      sBGRA d{.all = p.layerTC->getColor(x, y)};
      put(&d, col.all, Cardinal(mv));
      p.layerTC->setPixel(x, y, d.all);
    }
  }
}

}  // namespace distortref
