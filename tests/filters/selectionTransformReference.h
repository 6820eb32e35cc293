// The selection transforms written out one pixel at a time on the calling
// thread, for the tests and the benchmarks: mirroring, rotation and scaling
// of the flow image's pixels inside the mask rectangle, written with the
// block's weight.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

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

namespace xformref {

using FColour = std::function<sBGRA(int32_t x, int32_t y, sBGRA cur)>;

// Visits dstRect clipped to the layer, row by row; for example x0 = -5 and x1 = 200 on a 120-wide
// layer gives x from 0 to 119. Pixels whose FilterWeight is zero are skipped. The others get
// colour's result, which is given the current pixel, written with weight m: PixelPutCoverage when
// the layer is locked, MixPixelAlphaCombine when not.
inline void RefWrite(sFlt4Params& p, const FColour& colour) {
  for (int32_t y = std::max(p.dstRect.y0, 0); y < std::min(p.dstRect.y1, p.layerTC->Height()); ++y)
    for (int32_t x = std::max(p.dstRect.x0, 0); x < std::min(p.dstRect.x1, p.layerTC->Width());
         ++x) {
      const int32_t m = FilterWeight(p, x, y);
      if (m == 0) continue;
      sBGRA* d = p.layerTC->seekPixelNC(x, y);
      const sBGRA c = colour(x, y, *d);
      if (p.layerPrt)
        PixelPutCoverage(d, c.all, Cardinal(m));
      else
        MixPixelAlphaCombine(d, c.all, Cardinal(m));
    }
}

// A layer-sized copy of the flow image, its alpha masked, read mirrored.
inline void RefMirror(sFlt4Params& p, bool mx, bool my) {
  // MaskCopyAlpha runs on the copy before any write, so every mirrored read below sees the masked
  // source.
  TMTC copy(*p.flowTC);
  MaskCopyAlpha(copy, p, nullptr);
  const sRect m = p.maskRect;
  RefWrite(p, [&](int32_t x, int32_t y, sBGRA) {
    // Mirrors only inside the mask rectangle, x0 + x1 - 1 - x on a flipped axis; with x0 = 9 and
    // x1 = 101, x = 9 reads 100 and x = 100 reads 9.
    return *copy.pixelAt(mx ? m.x0 + m.x1 - 1 - x : x, my ? m.y0 + m.y1 - 1 - y : y);
  });
}

// The midpoint is taken in floating point so an odd span keeps its half, e.g. lo 0 and hi 5 give
// 2.5 before FloatToFixed.
inline int32_t RefCentre(int32_t lo, int32_t hi) {
  return FloatToFixed(Single((hi - lo) / 2.0 + lo));
}
// Setting the top byte forces alpha to 255 over the layer mode's background colour.
inline sBGRA Background(const sFlt4Params& p) {
  return sBGRA{.all = GetLayerModeBackColor(p.layerMode) | 0xFF000000u};
}
inline fptrBoxBlend Blend(const sFlt4Params& p) {
  return p.layerPrt ? &BlendTowards : &ScaleAlphaBlend;
}
// Shifts every edge left by 16 bits, so 9 becomes 589824, matching the scale of the points built
// with 65536 below.
inline sRect Fixed(const sRect& r) {
  return sRect{{{r.x0 << 16, r.y0 << 16, r.x1 << 16, r.y1 << 16}}};
}

inline bool RefRotate(sFlt4Params& p, const sFltObj2& rec, bool aa2) {
  const Single a = rec.data0._float;
  // Removes whole turns and keeps the sign, since the int32_t cast truncates toward zero: 390.25
  // gives 30.25, 540 gives 180 and -900 gives -180.
  const Single e = a - Single(int32_t(a / 360.0f)) * 360.0f;
  if (e == 0.0f) return CopySourceToLayer(&p, nullptr, 0);
  if (e == 180.0f || e == -180.0f) {
    RefMirror(p, true, true);
    return true;
  }
  // The record's lock byte must agree with the layer's lock; otherwise the result is false and
  // nothing is written.
  if ((rec.data1.b0 != 0) != p.layerPrt) return false;
  const Single theta = Single(double(e) * 3.14159265358979323846 / 180.0);
  // Cosine and sine of the negative angle, so at() maps each destination pixel back to its source
  // point.
  const int64_t c = FloatToFixed(Single(std::cos(-double(theta))));
  const int64_t s = FloatToFixed(Single(std::sin(-double(theta))));
  const int64_t cx = RefCentre(p.maskRect.x0, p.maskRect.x1);
  const int64_t cy = RefCentre(p.maskRect.y0, p.maskRect.y1);
  auto at = [&](int32_t x, int32_t y) {
    // Adding 32768 (half a pixel) measures from the pixel's centre relative to the mask centre
    // before rotating; the result is a 16.16 source point.
    const int64_t dx = int64_t{x} * 65536 - cx + 32768, dy = int64_t{y} * 65536 - cy + 32768;
    return TPoint{int32_t(((dx * c) >> 16) + cx - ((dy * s) >> 16)),
                  int32_t(((dx * s) >> 16) + ((dy * c) >> 16) + cy)};
  };
  // A sampler byte of 0 box-samples the flow image bounded by the mask rectangle; any other value
  // uses CScaleImageFilter, with aa2 choosing GetColorAA2 over GetColorAA.
  if (rec.data1.b1 == 0) {
    CScaleImageTMTC scaler(*p.flowTC);
    RefWrite(p, [&](int32_t x, int32_t y, sBGRA) {
      sBGRA col{};
      SampleBoxAt(col, Background(p), scaler, Blend(p), Fixed(p.maskRect), at(x, y));
      return col;
    });
    return true;
  }
  CScaleImageFilter f(p, NoOutside, p.layerPrt);
  RefWrite(p, [&](int32_t x, int32_t y, sBGRA) {
    sBGRA col = f.UndefCol();
    if (aa2)
      f.GetColorAA2(col, at(x, y));
    else
      f.GetColorAA(col, at(x, y));
    return col;
  });
  return true;
}

// Maps destination pixel v to a fixed-point source span about centre c with factor f. When |f| is
// over one pixel, both pixel edges are mapped: v 10, c 0, f 2.0 gives 20.0 to 22.0. Otherwise a
// one-pixel span is built around the mapped centre: f 0.5 gives 4.75 to 5.75. min and max keep lo
// at or below hi when a negative f mirrors.
inline void RefSpan(int64_t v, int64_t c, int64_t f, int32_t& lo, int32_t& hi) {
  const int64_t d = v * 65536 - c;
  int64_t a, b;
  if (f > 65535 || f < -65535) {
    a = ((d * f) >> 16) + c;
    b = (((d + 65536) * f) >> 16) + c;
  } else {
    const int64_t k = ((d + 32768) * f) >> 16;
    a = k + c - 32768;
    b = k + c + 32768;
  }
  lo = int32_t(std::min(a, b));
  hi = int32_t(std::max(a, b));
}

inline bool RefScale(sFlt4Params& p, const sFltObj4& rec, bool aa2) {
  if ((rec.data2.b0 != 0) != p.layerPrt) return false;
  const int32_t nw = rec.data0.all, nh = rec.data1.all;
  // A zero side clears the target instead of dividing by zero below.
  if (nw == 0 || nh == 0) return ClearTargetRect(&p, nullptr, 0);
  // The older sampler compares sizes against the layer, the newer one against the mask rectangle.
  const bool older = rec.data2.b1 == 0;
  const sRect m = p.maskRect;
  const int32_t wm = m.x1 - m.x0, hm = m.y1 - m.y0;
  const int32_t rw = older ? p.layerTC->Width() : wm, rh = older ? p.layerTC->Height() : hm;
  if (nh == rh && nw == rw) return CopySourceToLayer(&p, nullptr, 0);
  // A side equal in magnitude to its reference size, with either sign, is a pure mirror on the
  // negative axes.
  if (nh == rh || nh == -rh) {
    if (nw == rw || nw == -rw) {
      RefMirror(p, nw < 0, nh < 0);
      return true;
    }
  }
  // Source-per-destination factor; the older path divides the mask's right edge m.x1, not its
  // width. With the newer path, wm 92 and nw 46 give 2.0.
  const int64_t fx = FloatToFixed(Single(double(older ? m.x1 : wm) / nw));
  const int64_t fy = FloatToFixed(Single(double(older ? m.y1 : hm) / nh));
  const int64_t cx = RefCentre(m.x0, m.x1), cy = RefCentre(m.y0, m.y1);
  // Half the new size plus half a pixel, in 16.16, bounds the scaled area around the centre.
  const int64_t ex = int64_t{FloatToFixed(Single(std::fabs(nw / 2.0)))} + 32768;
  const int64_t ey = int64_t{FloatToFixed(Single(std::fabs(nh / 2.0)))} + 32768;
  CScaleImageTMTC scaler(*p.flowTC);
  CScaleImageFilter f(p, NoOutside, p.layerPrt);
  const sBGRA undef = older ? Background(p) : f.UndefCol();
  RefWrite(p, [&](int32_t x, int32_t y, sBGRA cur) {
    const int64_t X = int64_t{x} * 65536 - cx, Y = int64_t{y} * 65536 - cy;
    // Outside the scaled area a locked layer keeps its alpha and takes the undefined colour's BGR;
    // an unlocked one only loses its alpha.
    if (X < -ex || X >= ex || Y < -ey || Y >= ey) {
      if (p.layerPrt) {
        cur.B = undef.B;
        cur.G = undef.G;
        cur.R = undef.R;
      } else {
        cur.A = 0;
      }
      return cur;
    }
    sRect box;
    // box holds 16.16 spans, not whole pixels.
    RefSpan(x, cx, fx, box.x0, box.x1);
    RefSpan(y, cy, fy, box.y0, box.y1);
    sBGRA col = undef;
    if (older)
      SampleBoxClamped(col, undef, scaler, Blend(p), Fixed(m), box);
    else if (aa2)
      f.GetColorAA2(col, box);
    else
      f.GetColorAA(col, box);
    return col;
  });
  return true;
}

}  // namespace xformref
