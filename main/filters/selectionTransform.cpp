/*
 * Maps each weighted pixel of the destination rectangle back to a point or box of the flow image
 * and writes the sampled colour through the block's writer. Mirror reflects coordinates inside
 * maskRect, Rotate turns them about its centre by the inverse angle, and Scale turns each output
 * pixel into a source span. All three hand a per-band colour function to WriteBands. Rotate and
 * Scale fall back to Mirror or a plain copy when the values make the transform exact; coordinates
 * are 16.16 fixed point with 32-bit wrap-around.
 */
#include "main/filters/selectionTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "main/filters/filterPixels.h"
#include "main/filters/filterRecords.h"
#include "main/filters/filterScale.h"
#include "main/filters/filterUtils.h"
#include "main/raster/fixedPoint.h"
#include "main/raster/imkit.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

using filterdetail::LayerDstRect;

// 32-bit arithmetic that wraps as the recorded generation's did, without
// signed overflow in C++.
int32_t Wrap(int64_t v) {
  // Keeps the low 32 bits of v; the conversion to an unsigned type is defined for every value, so
  // out-of-range results wrap instead of overflowing.
  return static_cast<int32_t>(static_cast<uint64_t>(v));
}
int32_t ToFixed(int32_t v) {
  // 40000 becomes 2621440000 in 16.16, which wraps to -1673527296.
  return Wrap(int64_t{v} * 65536);
}

bool InsideRect(const sRect& r, int32_t x, int32_t y) {
  return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

// Every weighted pixel of dstRect, in bands: each band makes its colour
// source with make() (samplers keep state), and colour(x, y, current pixel)
// gives what is written with the block's writer and the pixel's weight.
template <class FMake>
bool WriteBands(const sFlt4Params& p, FMake&& make) {
  const fptrPixelPut4core put = FilterWriter(p.layerPrt);
  return filterdetail::ForEachWeightedPixelIn(p, LayerDstRect(p), [&] {
    // make() runs once per band, so each band gets its own sampler state; colour sees the current
    // pixel before put overwrites it.
    return [put, colour = make()](sBGRA& px, int32_t x, int32_t y, int32_t m) mutable {
      const sBGRA c = colour(x, y, px);
      put(&px, c.all, Cardinal(m));
    };
  });
}

// The pixel the mirrors read: the flow pixel at (sx, sy), its alpha scaled
// by the weight there when that lies in dstRect (what MaskCopyAlpha leaves in
// a copy); transparent outside the flow image.
sBGRA MaskedSource(const sFlt4Params& p, int32_t sx, int32_t sy) {
  const TMTC& src = *p.flowTC;
  if (!InsideTrueColorImage(src, sx, sy)) return sBGRA{.all = 0};
  sBGRA c = *src.pixelAt(sx, sy);
  // Inside dstRect the alpha is scaled by the weight with truncation: alpha 200 at weight 128
  // gives 25600 / 255 = 100.
  if (InsideRect(p.dstRect, sx, sy)) c.A = uint8_t(uint32_t(c.A) * FilterWeight(p, sx, sy) / 255);
  return c;
}

bool Mirror(const sFlt4Params& p, bool mx, bool my) {
  const sRect& m = p.maskRect;
  return WriteBands(p, [&] {
    return [&p, &m, mx, my](int32_t x, int32_t y, const sBGRA&) {
      // Reflection inside maskRect: with x0 = 10 and x1 = 20, x 10 reads 19 and x 19 reads 10; the
      // sum is formed in 64 bits before wrapping.
      return MaskedSource(p, mx ? Wrap(int64_t{m.x0} + m.x1 - 1 - x) : x,
                          my ? Wrap(int64_t{m.y0} + m.y1 - 1 - y) : y);
    };
  });
}

bool MirrorEntry(sFlt4Params* param, int32_t len, bool mx, bool my) {
  if (!CheckFlt4Params(param) || len != 0) return false;
  return Mirror(*param, mx, my);
}

// The older sampling's background: the mode's neutral colour, opaque.
sBGRA ModeBackground(const sFlt4Params& p) {
  return sBGRA{.all = GetLayerModeBackColor(p.layerMode) | 0xFF000000u};
}
fptrBoxBlend OutsideBlend(const sFlt4Params& p) {
  return p.layerPrt ? &BlendTowards : &ScaleAlphaBlend;
}
sRect FixedRect(const sRect& r) {
  return sRect{{{ToFixed(r.x0), ToFixed(r.y0), ToFixed(r.x1), ToFixed(r.y1)}}};
}
// The centre of the mask rectangle in 16.16.
int32_t CentreOf(int32_t lo, int32_t hi) {
  // The midpoint is computed in double and rounded through Single: lo 10 and hi 21 give 15.5.
  return FloatToFixed(Single(double(int64_t{hi} - lo) / 2.0 + lo));
}

bool Rotate(sFlt4Params* param, const void* obj, int32_t len, bool alphaWeighted) {
  if (!CheckFlt4Params(param) || len != kFltObj2Size || obj == nullptr) return false;
  sFltObj2 rec;
  std::memcpy(&rec, obj, sizeof rec);
  const Single angle = rec.data0._float;
  if (!std::isfinite(angle)) return false;
  // The remainder keeps the angle's sign: 450 gives 90, -450 gives -90, and 720 gives 0, which
  // falls to the plain copy.
  const Single turns = std::trunc(angle / 360.0f);
  const Single e = angle - turns * 360.0f;
  if (e == 0.0f) return CopySourceToLayer(param, nullptr, 0);
  if (std::fabs(e) == 180.0f) return Mirror(*param, true, true);
  const sFlt4Params& p = *param;
  if ((rec.data1.b0 != 0) != p.layerPrt) return false;

  const Single theta = Single(double(e) * std::numbers::pi / 180.0);
  // Cos and sin of the negative angle rotate each output point back onto the source; at 90 degrees
  // c is about 0 and s is -65536, so the source lies at (cx + dy, cy - dx).
  const int32_t c = FloatToFixed(Single(std::cos(-double(theta))));
  const int32_t s = FloatToFixed(Single(std::sin(-double(theta))));
  const int32_t cx = CentreOf(p.maskRect.x0, p.maskRect.x1);
  const int32_t cy = CentreOf(p.maskRect.y0, p.maskRect.y1);
  auto source = [=](int32_t x, int32_t y) {
    // Adding 32768 measures from the pixel's centre, half a pixel right and down of its corner.
    const int32_t dx = Wrap(int64_t{ToFixed(x)} - cx + 32768);
    const int32_t dy = Wrap(int64_t{ToFixed(y)} - cy + 32768);
    return TPoint{Wrap(int64_t{FixedMul(dx, c)} + cx - FixedMul(dy, s)),
                  Wrap(int64_t{FixedMul(dx, s)} + FixedMul(dy, c) + cy)};
  };

  // Sampler byte 0 selects the older box sampling of the flow image, fed with the mode background,
  // the lock's blend and maskRect in 16.16 as its region.
  if (rec.data1.b1 == 0) {
    const sBGRA bg = ModeBackground(p);
    const fptrBoxBlend blend = OutsideBlend(p);
    const sRect region = FixedRect(p.maskRect);
    return WriteBands(p, [&] {
      return [&p, bg, blend, region, source, scaler = CScaleImageTMTC(*p.flowTC)](
                 int32_t x, int32_t y, const sBGRA&) mutable {
        sBGRA col{};
        SampleBoxAt(col, bg, scaler, blend, region, source(x, y));
        return col;
      };
    });
  }
  return WriteBands(p, [&] {
    return [source, alphaWeighted, f = CScaleImageFilter(p, NoOutside, p.layerPrt)](
               int32_t x, int32_t y, const sBGRA&) mutable {
      // Each colour starts as the filter's undefined colour; the sampler's return value is not
      // used.
      sBGRA col = f.UndefCol();
      const TPoint at = source(x, y);
      (void)(alphaWeighted ? f.GetColorAA2(col, at) : f.GetColorAA(col, at));
      return col;
    };
  });
}

// The two source edges of output row (or column) v on one axis: f the source
// pixels per output pixel in 16.16, c the centre.
void SourceSpan(int32_t v, int32_t c, int32_t f, int32_t& lo, int32_t& hi) {
  const int32_t d = Wrap(int64_t{ToFixed(v)} - c);
  int32_t a, b;
  // Above 65535, more than one source pixel per output pixel: the output pixel's two edges are
  // mapped through f, so f 2.0, c 10.0 and v 12 give 14.0 to 16.0.
  if (std::llabs(int64_t{f}) > 65535) {
    a = Wrap(int64_t{FixedMul(d, f)} + c);
    b = Wrap(int64_t{FixedMul(Wrap(int64_t{d} + 65536), f)} + c);
  } else {
    // At one source pixel or fewer, the output pixel's centre is mapped and given a one-pixel box:
    // f 0.5, c 10.0 and v 12 give 10.75 to 11.75.
    const int32_t k = FixedMul(Wrap(int64_t{d} + 32768), f);
    a = Wrap(int64_t{k} + c - 32768);
    b = Wrap(int64_t{k} + c + 32768);
  }
  // Ordering the ends keeps lo at or below hi when a negative f mirrors the axis.
  lo = std::min(a, b);
  hi = std::max(a, b);
}

bool Scale(sFlt4Params* param, const void* obj, int32_t len, bool alphaWeighted) {
  if (!CheckFlt4Params(param) || len != 16 || obj == nullptr) return false;
  sFltObj4 rec;
  std::memcpy(&rec, obj, sizeof rec);
  const sFlt4Params& p = *param;
  if ((rec.data2.b0 != 0) != p.layerPrt) return false;
  const int32_t nw = rec.data0.all, nh = rec.data1.all;
  // A zero width or height leaves nothing to draw, so the target rectangle is cleared.
  if (nw == 0 || nh == 0) return ClearTargetRect(param, nullptr, 0);
  const bool older = rec.data2.b1 == 0;
  const sRect& m = p.maskRect;
  const int64_t wm = int64_t{m.x1} - m.x0, hm = int64_t{m.y1} - m.y0;
  // The older sampler measures its shortcuts against the whole layer, the newer one against
  // maskRect; a size equal to the negated reference becomes a mirror.
  const int64_t rw = older ? p.layerTC->Width() : wm;
  const int64_t rh = older ? p.layerTC->Height() : hm;
  if (nh == rh && nw == rw) return CopySourceToLayer(param, nullptr, 0);
  if (nh == rh && nw == -rw) return Mirror(p, true, false);
  if (nh == -rh && nw == rw) return Mirror(p, false, true);
  if (nh == -rh && nw == -rw) return Mirror(p, true, true);

  // Source pixels per output pixel in 16.16: in the newer form a 100-wide maskRect scaled to 50
  // gives 2.0, and a negative size gives a negative factor.
  const int32_t fx = FloatToFixed(Single(double(older ? m.x1 : wm) / double(nw)));
  const int32_t fy = FloatToFixed(Single(double(older ? m.y1 : hm) / double(nh)));
  const int32_t cx = CentreOf(m.x0, m.x1), cy = CentreOf(m.y0, m.y1);
  // The scaled area's half sides; the saturated 16.16 of a huge size plus
  // one half still compares right in 64 bits.
  const int64_t ex = int64_t{FloatToFixed(Single(std::fabs(double(nw) / 2.0)))} + 32768;
  const int64_t ey = int64_t{FloatToFixed(Single(std::fabs(double(nh) / 2.0)))} + 32768;
  // A pixel is inside when its offset from the centre lies within half the new size plus half a
  // pixel: a new width of 50 admits offsets from -25.5 up to, but not including, 25.5.
  auto inside = [=](int32_t x, int32_t y) {
    const int64_t X = Wrap(int64_t{ToFixed(x)} - cx), Y = Wrap(int64_t{ToFixed(y)} - cy);
    return X >= -ex && X < ex && Y >= -ey && Y < ey;
  };
  auto box = [=](int32_t x, int32_t y) {
    sRect b;
    SourceSpan(x, cx, fx, b.x0, b.x1);
    SourceSpan(y, cy, fy, b.y0, b.y1);
    return b;
  };
  const bool lock = p.layerPrt;
  // Outside the scaled area the current pixel moves fully to the undefined
  // colour: under the lock its colour becomes that colour, else it turns
  // transparent.
  auto outside = [lock](sBGRA cur, sBGRA undef) {
    if (lock) {
      cur.B = undef.B;
      cur.G = undef.G;
      cur.R = undef.R;
    } else {
      cur.A = 0;
    }
    return cur;
  };

  if (older) {
    const sBGRA bg = ModeBackground(p);
    const fptrBoxBlend blend = OutsideBlend(p);
    const sRect region = FixedRect(m);
    return WriteBands(p, [&] {
      return [bg, blend, region, inside, box, outside, scaler = CScaleImageTMTC(*p.flowTC)](
                 int32_t x, int32_t y, const sBGRA& cur) mutable {
        if (!inside(x, y)) return outside(cur, bg);
        sBGRA col{};
        SampleBoxClamped(col, bg, scaler, blend, region, box(x, y));
        return col;
      };
    });
  }
  return WriteBands(p, [&] {
    return [alphaWeighted, inside, box, outside, f = CScaleImageFilter(p, NoOutside, lock)](
               int32_t x, int32_t y, const sBGRA& cur) mutable {
      // The newer path takes the scaler's undefined colour outside the scaled area and samples the
      // source box inside it.
      if (!inside(x, y)) return outside(cur, f.UndefCol());
      sBGRA col = f.UndefCol();
      const sRect b = box(x, y);
      (void)(alphaWeighted ? f.GetColorAA2(col, b) : f.GetColorAA(col, b));
      return col;
    };
  });
}

}  // namespace

void MaskCopyAlpha(TMTC& ACopy, const sFlt4Params& AParam, const sRect* ARect) {
  // A null ARect means dstRect; the rectangle is clipped to the copy, so a rectangle wholly
  // outside it changes nothing.
  const sRect& r = ARect != nullptr ? *ARect : AParam.dstRect;
  const int32_t x0 = std::max(r.x0, 0), y0 = std::max(r.y0, 0);
  const int32_t x1 = std::min(r.x1, ACopy.Width()), y1 = std::min(r.y1, ACopy.Height());
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) {
      sBGRA* c = ACopy.pixelAt(x, y);
      c->A = uint8_t(uint32_t(c->A) * FilterWeight(AParam, x, y) / 255);
    }
}

bool FilterFlipHorizontal4(sFlt4Params* param, const void*, int32_t len) {
  return MirrorEntry(param, len, true, false);
}
bool FilterFlipVertical4(sFlt4Params* param, const void*, int32_t len) {
  return MirrorEntry(param, len, false, true);
}
bool FilterRotateHalfTurn4(sFlt4Params* param, const void*, int32_t len) {
  return MirrorEntry(param, len, true, true);
}
// The _Old2 entries use the plain samplers and the others the alpha-weighted ones; apart from that
// they run the same code.
bool FilterRotate4_Old2(sFlt4Params* param, const void* obj, int32_t len) {
  return Rotate(param, obj, len, false);
}
bool FilterRotate4(sFlt4Params* param, const void* obj, int32_t len) {
  return Rotate(param, obj, len, true);
}
bool FilterScale4_Old2(sFlt4Params* param, const void* obj, int32_t len) {
  return Scale(param, obj, len, false);
}
bool FilterScale4(sFlt4Params* param, const void* obj, int32_t len) {
  return Scale(param, obj, len, true);
}
