// Plain, pixel-by-pixel references of the oldest filter generation on a flat
// image, written straight from the formulas: one thread, no tiles, no bands.
// The weights are given per pixel (0: the pixel is left alone).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "main/raster/color.h"
#include "main/raster/pixelMix.h"

namespace legacyref {

using Ext = long double;

struct SImage {
  int32_t w = 0, h = 0;
  std::vector<Cardinal> px;
  // Coordinates outside the image are clamped to the nearest edge, so a read at y = -1 returns row
  // 0 and neighbour reads past the border repeat the border pixel. w and h must be at least 1 for
  // the clamp range to exist.
  [[nodiscard]] Cardinal Get(int64_t x, int64_t y) const {
    x = std::clamp<int64_t>(x, 0, w - 1);
    y = std::clamp<int64_t>(y, 0, h - 1);
    return px[size_t(y) * size_t(w) + size_t(x)];
  }
  // Writes go through At with no clamping, so callers pass coordinates already inside the image.
  Cardinal& At(int32_t x, int32_t y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
};
using TWeights = std::vector<int32_t>;

// Byte k of the packed pixel: 0 blue, 1 green, 2 red, 3 alpha, matching the shifts in Make.
inline uint32_t Ch(Cardinal c, int k) {
  return (c >> (8 * k)) & 0xFFu;
}
inline int64_t Clip(int64_t v) {
  return std::clamp<int64_t>(v, 0, 255);
}
// Each channel is clipped to 0..255 before packing, so a filter result out of range saturates
// instead of spilling into the next byte.
inline Cardinal Make(int64_t b, int64_t g, int64_t r, int64_t a) {
  return Cardinal(Clip(b)) | Cardinal(Clip(g)) << 8 | Cardinal(Clip(r)) << 16 |
         Cardinal(Clip(a)) << 24;
}
// The keep-alpha writer, or the alpha-combining one.
inline void Put(Cardinal& dst, Cardinal col, int32_t m, bool keepAlpha) {
  sBGRA d;
  d.all = dst;
  if (keepAlpha)
    PixelPutCoverage(&d, col, Cardinal(m));
  else
    MixPixelAlphaCombine(&d, col, Cardinal(m));
  dst = d.all;
}
// The stride is the source width, so the weights need w times h entries in the same row-major
// order as the pixels.
inline int32_t W(const TWeights& m, const SImage& s, int32_t x, int32_t y) {
  return m[size_t(y) * size_t(s.w) + size_t(x)];
}

// Weights -1 c -1 down the middle column, divided by their sum.
inline void Kernel(int32_t c, const SImage& src, SImage& dst, const TWeights& m) {
  for (int32_t y = 0; y < src.h; ++y)
    for (int32_t x = 0; x < src.w; ++x) {
      // Pixels with weight 0 or below keep their destination value.
      const int32_t wgt = W(m, src, x, y);
      if (wgt <= 0) continue;
      const Cardinal a = src.Get(x, y - 1), p = src.Get(x, y), b = src.Get(x, y + 1);
      // The divisor is c - 2. At c = 2 the weights sum to zero and 1 is used instead. With c = 6
      // and a channel run of 10, 50, 10, the result is (-10 + 300 - 10) / 4 = 70.
      const double s = -1.0 + c - 1.0;
      int64_t v[4];
      // All four channels, alpha included, go through the kernel; each is truncated toward zero
      // and then clipped.
      for (int k = 0; k < 4; ++k)
        v[k] = Clip(int64_t(std::trunc((-1.0 * Ch(a, k) + double(c) * Ch(p, k) - 1.0 * Ch(b, k)) /
                                       (s == 0 ? 1 : s))));
      Put(dst.At(x, y), Make(v[0], v[1], v[2], v[3]), wgt, true);
    }
}

// The average of n taps at (x + tx div 65536, y + ty div 65536).
template <class FTap>
void Taps(const SImage& src, SImage& dst, const TWeights& m, bool lock, int64_t n, FTap tap) {
  for (int32_t y = 0; y < src.h; ++y)
    for (int32_t x = 0; x < src.w; ++x) {
      const int32_t wgt = W(m, src, x, y);
      if (wgt <= 0) continue;
      // S sums alpha and the other sums are alpha-weighted, so fully transparent taps add nothing
      // to the colour.
      uint64_t S = 0, sb = 0, sg = 0, sr = 0;
      for (int64_t k = 0; k < n; ++k) {
        int64_t tx, ty;
        tap(x, y, k, tx, ty);
        // Offsets are in 1/65536 pixel, and integer division truncates toward zero: -98304 (-1.5
        // pixels) moves one pixel left, not two.
        const Cardinal c = src.Get(x + tx / 65536, y + ty / 65536);
        S += Ch(c, 3);
        sb += Ch(c, 3) * Ch(c, 0);
        sg += Ch(c, 3) * Ch(c, 1);
        sr += Ch(c, 3) * Ch(c, 2);
      }
      // With every tap transparent there is no colour to average, and the pixel is left as it was.
      if (S == 0) continue;
      // Colour is the alpha-weighted mean and alpha the plain mean over n taps. Taps of alpha 255
      // and 0 give alpha 127 and the opaque tap's colour.
      Put(dst.At(x, y), Make(sb / S, sg / S, sr / S, S / uint64_t(n)), wgt, lock);
    }
}

inline void MotionBlur(float L, float a, bool lock, const SImage& src, SImage& dst,
                       const TWeights& m) {
  // A length of zero or below leaves the destination untouched.
  if (L <= 0) return;
  const float gx = float(std::cos(Ext(a)) * Ext(L));
  const float gy = float(std::sin(Ext(a)) * Ext(L));
  const int64_t sx = int64_t(std::trunc(Ext(gx) * 65536));
  const int64_t sy = int64_t(std::trunc(Ext(gy) * 65536));
  // Taps start at +g and step by -2g/(3L). With L = 2 and a = 0: gx = 2, n = 7 and dx = -43690, so
  // the offsets run from 131072 down to -131068, which read from 2 pixels right to 1 pixel left
  // after truncation.
  const int64_t dx = int64_t(std::trunc((-Ext(gx) - Ext(gx)) / Ext(L) / 3 * 65536));
  const int64_t dy = int64_t(std::trunc((-Ext(gy) - Ext(gy)) / Ext(L) / 3 * 65536));
  const int64_t n = int64_t(std::trunc(3 * Ext(L))) + 1;
  Taps(src, dst, m, lock, n, [&](int32_t, int32_t, int64_t k, int64_t& tx, int64_t& ty) {
    tx = sx + k * dx;
    ty = sy + k * dy;
  });
}

inline void RadialBlur(int32_t A, int32_t cx, int32_t cy, bool lock, const SImage& src, SImage& dst,
                       const TWeights& m) {
  // An amount of zero or below leaves the destination untouched.
  if (A <= 0) return;
  // D is the distance from the image centre to a corner using integer halves of the sizes, so o is
  // the amount per pixel of that distance.
  const Ext D = std::sqrt(Ext((src.w / 2) * (src.w / 2) + (src.h / 2) * (src.h / 2)));
  const float o = float(Ext(A) / D);
  Taps(src, dst, m, lock, 2 * int64_t(A) + 1,
       [&](int32_t x, int32_t y, int64_t k, int64_t& tx, int64_t& ty) {
         const float r = float(Ext(o) * Ext(y - cy) / 2);
         const float w = float(Ext(x - cx) * Ext(o) / 2);
         tx = int64_t(std::trunc(-Ext(w) * 65536)) +
              k * int64_t(std::trunc(Ext(w) * 2 / A / 2 * 65536));
         ty = int64_t(std::trunc(-Ext(r) * 65536)) +
              k * int64_t(std::trunc(Ext(r) * 2 / A / 2 * 65536));
       });
}

// The generator from seed 0: state * 134775813 + 1, a draw the high half of
// n * state.
inline void Noise(bool mono, int32_t R, const SImage& src, SImage& dst, const TWeights& m) {
  // The state restarts at 0 on every call, so the same image and parameters give the same noise.
  uint32_t state = 0;
  const auto draw = [&]() -> int64_t {
    state = state * 134775813u + 1u;
    // The draw lies in 0..R-1 because the state is below 2^32. An R below 1 makes every draw 0.
    return R < 1 ? 0 : int64_t((uint64_t(uint32_t(R)) * state) >> 32);
  };
  // Subtracting R / 2 centres the offsets: R = 10 gives -5..4.
  const int64_t h = R / 2;
  for (int32_t y = 0; y < src.h; ++y)
    for (int32_t x = 0; x < src.w; ++x) {
      const Cardinal c = src.Get(x, y);
      const int32_t wgt = W(m, src, x, y);
      // Skipped pixels consume no draws, so the sequence depends on which pixels are covered.
      if (Ch(c, 3) == 0 || wgt <= 0) continue;
      const int64_t r = draw() - h;
      // Mono uses one draw for all three channels; otherwise red, green and blue are drawn in that
      // order.
      const int64_t g = mono ? r : draw() - h;
      const int64_t b = mono ? r : draw() - h;
      Put(dst.At(x, y), Make(Ch(c, 0) + b, Ch(c, 1) + g, Ch(c, 2) + r, Ch(c, 3)), wgt, true);
    }
}

// Every cell's c x c positions, clamped into the image, for the average and
// for the writes.
inline void Mosaic(int32_t c, bool lock, const SImage& src, SImage& dst, const TWeights& m) {
  // Cells start at multiples of c, and the last row and column may stick out of the image: w = 10
  // and c = 4 give cells at 0, 4 and 8.
  for (int32_t gy = 0; gy <= (src.h - 1) / c; ++gy)
    for (int32_t gx = 0; gx <= (src.w - 1) / c; ++gx) {
      uint64_t sa = 0, sb = 0, sg = 0, sr = 0;
      for (int32_t y = gy * c; y < gy * c + c; ++y)
        for (int32_t x = gx * c; x < gx * c + c; ++x) {
          // Positions past the edge read the clamped border pixel, so a partial cell still takes c
          // * c samples.
          const Cardinal p = src.Get(x, y);
          sa += Ch(p, 3);
          sb += Ch(p, 3) * Ch(p, 0);
          sg += Ch(p, 3) * Ch(p, 1);
          sr += Ch(p, 3) * Ch(p, 2);
        }
      if (sa == 0) continue;
      // Alpha is divided by the full c * c, border repeats included.
      const Cardinal col = Make(sb / sa, sg / sa, sr / sa, sa / uint64_t(c * c));
      for (int32_t y = gy * c; y < gy * c + c; ++y)
        for (int32_t x = gx * c; x < gx * c + c; ++x) {
          // Write positions are clamped into the image the same way, and the weight is read at the
          // clamped pixel.
          const int32_t px = std::min(x, src.w - 1), py = std::min(y, src.h - 1);
          const int32_t wgt = W(m, src, px, py);
          if (wgt > 0) Put(dst.At(px, py), col, wgt, lock);
        }
    }
}

using TTable = uint8_t[256];

// Pixels with alpha and weight: each colour channel through the table.
inline void Tables(const TTable& t, SImage& dst, const TWeights& m) {
  // Works in place on dst; alpha is kept.
  for (int32_t y = 0; y < dst.h; ++y)
    for (int32_t x = 0; x < dst.w; ++x) {
      const Cardinal c = dst.At(x, y);
      const int32_t wgt = W(m, dst, x, y);
      if (Ch(c, 3) == 0 || wgt <= 0) continue;
      Put(dst.At(x, y), Make(t[Ch(c, 0)], t[Ch(c, 1)], t[Ch(c, 2)], Ch(c, 3)), wgt, true);
    }
}

inline void PosterizeTable(int32_t n, TTable& t) {
  float s = 0, b = 0;
  // Each time i reaches the next multiple of 255/n, the output rises by 255/(n - 1), kept in
  // single precision. With n = 2, entries 0..128 give 0 and 129..255 give 255, because t[i] is
  // written before the boundary test.
  for (int32_t i = 0; i < 256; ++i) {
    t[i] = uint8_t(std::min<int64_t>(int64_t(std::trunc(s)), 255));
    if (Ext(i) >= Ext(float(255.0L / n)) + Ext(b)) {
      b = float(Ext(float(255.0L / n)) + Ext(b));
      s = float(Ext(s) + Ext(float(255.0L / (n - 1))));
    }
  }
}

// In the dialog's ranges (lo <= mid <= hi, with the white at the midpoint
// reaching the output white).
inline void LevelsTable(int32_t lo, int32_t mid, int32_t hi, int32_t olo, int32_t ohi, TTable& t) {
  for (int32_t i = 0; i < 256; ++i) {
    const float v = float(std::min(std::max(i, lo), hi));
    Ext f;
    // Below mid, lo..mid maps to f in 0..0.5; from mid up, mid..hi maps to 0.5..1. When v, hi and
    // mid are all equal, the last branch would divide by zero, so f is 1. With lo 0, mid 100, hi
    // 200 and output 0..255, i = 50 gives f = 0.25 and 63.
    if (mid > v)
      f = (v - Ext(lo)) / (mid - Ext(lo)) * 0.5L;
    else if (v == hi && hi == mid)
      f = 1;
    else
      f = (v - Ext(mid)) / (hi - Ext(mid)) * 0.5L + 0.5L;
    t[i] = uint8_t(Clip(olo + int64_t(std::trunc((ohi - olo) * f))));
  }
}

inline float Exponent(int64_t x) {
  // k = 1 - 0.007|x|. Positive x gives 1/k and negative x gives k: x = 50 gives about 1.54, and x
  // = -50 gives 0.65.
  const float k = 1.0f - 0.007f * float(x < 0 ? -x : x);
  return x >= 0 ? 1.0f / k : k;
}

inline void PowerCurveTable(int32_t c, int32_t b, TTable& t) {
  float D[256];
  // Brightness correction over the whole range: positive b gives an exponent below 1 and lifts the
  // values.
  for (int32_t i = 0; i < 256; ++i)
    D[i] = float(std::pow(Ext(i) / 255, Ext(Exponent(-b))) - Ext(i) / 255);
  // Contrast adds two half curves over k/127. With positive c the lower half is pushed down and
  // the upper half, at index 128 + k, is pushed up.
  for (int32_t k = 0; k < 128; ++k) {
    D[k] = float(D[k] + (std::pow(Ext(k) / 127, Ext(Exponent(c))) - Ext(k) / 127));
    D[k + 128] = float(D[k + 128] + (std::pow(Ext(k) / 127, Ext(Exponent(-c))) - Ext(k) / 127));
  }
  for (int32_t i = 0; i < 256; ++i) {
    // The corrected value is clamped to 0..1 before scaling back to a byte.
    const Ext u = std::clamp(Ext(i) / 255 + D[i], 0.0L, 1.0L);
    t[i] = uint8_t(Clip(int64_t(std::trunc(u * 255))));
  }
}

inline void Grayscale(SImage& dst, const TWeights& m) {
  for (int32_t y = 0; y < dst.h; ++y)
    for (int32_t x = 0; x < dst.w; ++x) {
      const Cardinal c = dst.At(x, y);
      const int32_t wgt = W(m, dst, x, y);
      if (Ch(c, 3) == 0 || wgt <= 0) continue;
      sBGRA p;
      p.all = c;
      const int64_t g = GetLuminance(p);
      Put(dst.At(x, y), Make(g, g, g, Ch(c, 3)), wgt, true);
    }
}

// Saturation and lightness in -100..100.
inline void HueSaturation(int32_t hue, int32_t s, int32_t l, SImage& dst, const TWeights& m) {
  int32_t T[256], C[256];
  // Saturation in byte steps: s = 100 gives 255.
  const int32_t e = int32_t(std::trunc(s * 2.55L));
  // T is in 16.16 fixed point. A negative e scales by (256 + e)/255. A positive e stretches by
  // 255/(256 - e) and holds everything above 256 - e at 255: with e = 128, i = 64 gives 127.5.
  for (int32_t i = 0; i < 256; ++i) {
    if (e < 0)
      T[i] = int32_t(std::trunc(Ext((e + 256) * i) / 255 * 65536));
    else
      T[i] = i <= 256 - e ? int32_t(std::trunc(Ext(i * 255) / (256 - e) * 65536)) : 255 * 65536;
  }
  const int32_t al = l < 0 ? -l : l;
  int32_t n = 0;
  // C is filled in two runs totalling 256 entries: 129 - l entries rising to 128, then l + 127
  // entries from above 128 to 255. A positive l reaches 128 at a lower index, which brightens the
  // image.
  for (int32_t i = 0; i <= 128 - l; ++i)
    C[n++] = int32_t(std::trunc(std::pow(Ext(i) / (128 - l), Ext(Exponent(al))) * 128 * 65536));
  for (int32_t k = 1; k <= l + 127; ++k)
    C[n++] =
        int32_t(std::trunc((std::pow(Ext(k) / (l + 127), Ext(Exponent(-al))) * 127 + 128) * 65536));
  for (int32_t y = 0; y < dst.h; ++y)
    for (int32_t x = 0; x < dst.w; ++x) {
      const Cardinal c = dst.At(x, y);
      const int32_t wgt = W(m, dst, x, y);
      if (Ch(c, 3) == 0 || wgt <= 0) continue;
      sHSLFix v;
      BGRToHSL(c, v);
      // Hue is scaled by 65536 to match the fields, whose integer parts are read with >> 16 below.
      v.h += hue * 65536;
      // Integer parts above 255 are held to the last table entry.
      v.s = T[std::min(v.s >> 16, 255)];
      v.l = C[std::min(v.l >> 16, 255)];
      uint8_t out[3];
      HSLToBGR(v, out);
      Put(dst.At(x, y), Make(out[0], out[1], out[2], Ch(c, 3)), wgt, true);
    }
}

}  // namespace legacyref
