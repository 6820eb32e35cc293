// Plain, pixel-by-pixel references of the second generation's twist, emboss
// and wave on a flat image, written straight from the formulas: one thread,
// no tiles, positions in 64 bits. The weights are given per pixel (0: the
// pixel is left alone); the constants of a turn are parameters, so a test can
// show what the generation's own ones change.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/filters/legacyReference.h"

namespace secondgenref {

using legacyref::Ch;
using legacyref::Ext;
using legacyref::SImage;
using legacyref::TWeights;

inline constexpr Ext kOldTurn = 6.28318L;
inline constexpr Ext kOldHalfTurn = 3.14159L;
inline constexpr Ext kPi = 3.14159265358979323846264338327950288L;

inline int64_t TruncTo(Ext v, int64_t lo, int64_t hi) {
  if (!(v > Ext(lo))) return lo;
  if (v >= Ext(hi)) return hi;
  return int64_t(std::trunc(v));
}
inline int64_t Fixed(Ext v) {
  return TruncTo(v * 65536, -(int64_t(1) << 62), int64_t(1) << 62);
}

// The bilinear wrapping sample at a 16.16 point: the column is x / 65536
// truncated toward zero and taken modulo the width, the fraction bits 8 to
// 15 of x; the four neighbours weighted (255 - f) and f per axis; each channel
// the weighted sum divided by the total.
inline Cardinal Sample(const SImage& s, int64_t x, int64_t y) {
  auto wrap = [](int64_t i, int64_t n) { return ((i % n) + n) % n; };
  const int64_t ix = wrap(x / 65536, s.w), iy = wrap(y / 65536, s.h);
  const int64_t ix1 = (ix + 1) % s.w, iy1 = (iy + 1) % s.h;
  const uint64_t fx = (uint64_t(x) >> 8) & 255u, fy = (uint64_t(y) >> 8) & 255u;
  const struct {
    int64_t x, y;
    uint64_t w;
  } taps[4] = {{ix, iy, (255 - fx) * (255 - fy)},
               {ix1, iy, fx * (255 - fy)},
               {ix, iy1, (255 - fx) * fy},
               {ix1, iy1, fx * fy}};
  uint64_t sum[4] = {0, 0, 0, 0}, total = 0;
  for (const auto& t : taps) {
    const Cardinal c = s.px[size_t(t.y) * size_t(s.w) + size_t(t.x)];
    for (int k = 0; k < 4; ++k)
      sum[k] += t.w * Ch(c, k);
    total += t.w;
  }
  return Cardinal(sum[0] / total) | Cardinal(sum[1] / total) << 8 | Cardinal(sum[2] / total) << 16 |
         Cardinal(sum[3] / total) << 24;
}

// The twist's and the wave's writer: the sample itself, or the keep-alpha mix.
inline void PutLocked(Cardinal& d, Cardinal col, int32_t m, bool lock) {
  if (lock)
    legacyref::Put(d, col, m, true);
  else
    d = col;
}

inline int32_t Weight(const TWeights& m, const SImage& s, int32_t x, int32_t y) {
  return m[size_t(y) * size_t(s.w) + size_t(x)];
}

// The layer starts as the source; each covered pixel inside the radius turns
// by t * turn * (1 - d / R) around the centre.
inline void Twist(float t, bool square, float fx, float fy, bool lock, const SImage& src,
                  SImage& dst, const TWeights& m, Ext turn = kOldTurn) {
  dst = src;
  const int64_t W = src.w, H = src.h;
  const int64_t cx = TruncTo(Ext(W) * fx, INT32_MIN, INT32_MAX);
  const int64_t cy = TruncTo(Ext(H) * fy, INT32_MIN, INT32_MAX);
  const int64_t u = 2 * (W / 2 + std::llabs(cx - W / 2));
  const int64_t v = 2 * (H / 2 + std::llabs(cy - H / 2));
  const int64_t half = std::min(u, v) / 2;
  const Ext R =
      square ? Ext(half) : std::sqrt(Ext(u) / 2 * (Ext(u) / 2) + Ext(v) / 2 * (Ext(v) / 2));
  for (int32_t y = 0; y < src.h; ++y)
    for (int32_t x = 0; x < src.w; ++x) {
      const int32_t wgt = Weight(m, src, x, y);
      if (wgt <= 0) continue;
      if (square && (std::llabs(x - cx) >= half || std::llabs(y - cy) >= half)) continue;
      const float vx = float(x - cx), vy = float(y - cy);
      const float d = float(std::sqrt(Ext(vx) * vx + Ext(vy) * vy));
      if (d >= R) continue;
      const double a = double(Ext(t) * turn * (1 - Ext(d) / R));
      const Ext c = std::cos(Ext(a)), s = std::sin(Ext(a));
      const float rx = float(Ext(vx) * c - Ext(vy) * s);
      const float ry = float(Ext(vx) * s + Ext(vy) * c);
      PutLocked(dst.At(x, y), Sample(src, Fixed(Ext(cx) + rx), Fixed(Ext(cy) + ry)), wgt, lock);
    }
}

// (gx, gy) = (0, 1) turned by the angle, times the height; each colour channel
// 128 + (A - B) div 2 of the samples at -g and +g, alpha kept.
inline void Emboss(float angle, float height, const SImage& src, SImage& dst, const TWeights& m) {
  if (!(height > 0)) {
    dst = src;
    return;
  }
  const Ext c = std::cos(Ext(double(angle))), s = std::sin(Ext(double(angle)));
  float gx = float(0 * c - 1 * s), gy = float(0 * s + 1 * c);
  gx = float(Ext(gx) * height);
  gy = float(Ext(gy) * height);
  for (int32_t y = 0; y < src.h; ++y)
    for (int32_t x = 0; x < src.w; ++x) {
      const int32_t wgt = Weight(m, src, x, y);
      if (wgt <= 0) continue;
      const Cardinal a = Sample(src, Fixed(Ext(x) - gx), Fixed(Ext(y) - gy));
      const Cardinal b = Sample(src, Fixed(Ext(x) + gx), Fixed(Ext(y) + gy));
      int64_t v[3];
      for (int k = 0; k < 3; ++k)
        v[k] = 128 + (int64_t(Ch(a, k)) - int64_t(Ch(b, k))) / 2;
      legacyref::Put(dst.At(x, y), legacyref::Make(v[0], v[1], v[2], 255), wgt, true);
    }
}

// The tables of one axis of n pixels: angle Single(j / n * 2 * half turn).
inline void WaveAxis(int32_t n, float amp, float freq, float phase, Ext halfTurn,
                     std::vector<int64_t>& ax, std::vector<int64_t>& ay) {
  for (int32_t j = 0; j < n; ++j) {
    const float s = float(Ext(j) / n * 2 * halfTurn);
    const Ext a = (Ext(s) + phase) * freq;
    ax.push_back(TruncTo(std::cos(a) * amp * 65536, INT32_MIN, INT32_MAX));
    ay.push_back(TruncTo(std::sin(a) * amp * 65536, INT32_MIN, INT32_MAX));
  }
}

inline void Wave(float ac, float ar, float fc, float fr, float p, bool lock, const SImage& src,
                 SImage& dst, const TWeights& m, Ext halfTurn = kOldHalfTurn) {
  if (Ext(fc) * ac == 0 && Ext(fr) * ar == 0) {
    dst = src;
    return;
  }
  std::vector<int64_t> colX, colY, rowX, rowY;
  WaveAxis(src.w, ac, fc, p, halfTurn, colX, colY);
  WaveAxis(src.h, ar, fr, p, halfTurn, rowX, rowY);
  for (int32_t y = 0; y < src.h; ++y)
    for (int32_t x = 0; x < src.w; ++x) {
      const int32_t wgt = Weight(m, src, x, y);
      if (wgt <= 0) continue;
      PutLocked(dst.At(x, y),
                Sample(src, int64_t(x) * 65536 + colX[size_t(x)] + rowX[size_t(y)],
                       int64_t(y) * 65536 + colY[size_t(x)] + rowY[size_t(y)]),
                wgt, lock);
    }
}

}  // namespace secondgenref
