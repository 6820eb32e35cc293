// The per-pixel arithmetic of the view's resampling rows, shared by the
// scalar rows (the reference) and their vector forms: the samplers of each
// filter, checked (level pixels outside the image are the background) or
// not, and the split of a row into the run wholly inside the image and the
// checked pixels around it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "main/docwindow/viewResample.h"
#include "main/raster/pixelMix.h"

namespace detail::viewpx {

// A level pixel shown over its checkerboard square (8 x 8 level pixels): the
// square's colour with the pixel put over it by its alpha.
inline Cardinal OverCheckerAt(Cardinal pix, int32_t px, int32_t py, const SViewLevelSource& s) {
  sBGRA d;
  d.all = s.checker[size_t(((px >> 3) + (py >> 3)) & 1)];
  detail::PutCoverage(&d, pix, pix >> 24);
  return d.all;
}

template <bool Checked, bool Checker>
inline Cardinal Fetch(int32_t px, int32_t py, const SViewLevelSource& s) {
  if (Checked && (px < 0 || py < 0 || px >= s.width || py >= s.height)) return s.background;
  const Cardinal pix = s.Row(py)[px].all;
  if constexpr (Checker) return OverCheckerAt(pix, px, py, s);
  return pix;
}

template <bool Checked, bool Checker>
inline Cardinal SampleNearest(int32_t x, int32_t y, const SViewLevelSource& s) {
  return Fetch<Checked, Checker>(x >> 12, y >> 12, s);
}

// The low 12 bits of a position read as a signed value, -2048 .. 2047.
inline int32_t SignedFraction(int32_t v) {
  return ((v & 0xFFF) ^ 0x800) - 0x800;
}

template <bool Checked, bool Checker>
inline Cardinal SampleBilinear(int32_t x, int32_t y, const SViewLevelSource& s) {
  const int32_t px = (x - 2048) >> 12;
  const int32_t py = (y - 2048) >> 12;
  const uint32_t wl = uint32_t(2048 - SignedFraction(x)) >> 8;
  const uint32_t wt = uint32_t(2048 - SignedFraction(y)) >> 8;
  const uint32_t w00 = wl * wt, w10 = (16 - wl) * wt;
  const uint32_t w01 = wl * (16 - wt), w11 = (16 - wl) * (16 - wt);
  const Cardinal p00 = Fetch<Checked, Checker>(px, py, s);
  const Cardinal p10 = Fetch<Checked, Checker>(px + 1, py, s);
  const Cardinal p01 = Fetch<Checked, Checker>(px, py + 1, s);
  const Cardinal p11 = Fetch<Checked, Checker>(px + 1, py + 1, s);
  // The weights sum to 256, so each channel's sum stays below 2^16: B with
  // R, and G with A, are summed side by side in the halves of one word.
  const uint32_t br = (p00 & 0x00FF00FFu) * w00 + (p10 & 0x00FF00FFu) * w10 +
                      (p01 & 0x00FF00FFu) * w01 + (p11 & 0x00FF00FFu) * w11;
  const uint32_t ga = ((p00 >> 8) & 0x00FF00FFu) * w00 + ((p10 >> 8) & 0x00FF00FFu) * w10 +
                      ((p01 >> 8) & 0x00FF00FFu) * w01 + ((p11 >> 8) & 0x00FF00FFu) * w11;
  return ((br >> 8) & 0x00FF00FFu) | (ga & 0xFF00FF00u);
}

template <bool Checked, bool Checker>
inline Cardinal SampleArea(int32_t x, int32_t y, int32_t a, const SAreaSteps& st,
                           const SViewLevelSource& s) {
  const int32_t px = x >> 12;
  const int32_t py = y >> 12;
  const int32_t nx = (px + 1) * 4096;
  const int32_t ny = (py + 1) * 4096;
  const bool crossX = x + a > nx;
  const bool crossY = y + a > ny;
  const int32_t px1 = crossX ? px + 1 : px;
  const int32_t py1 = crossY ? py + 1 : py;
  const uint32_t S = uint32_t(st.S);
  const uint32_t w = crossX ? uint32_t(nx - x) >> st.k : S;
  const uint32_t h = crossY ? uint32_t(ny - y) >> st.k : S;
  const uint32_t w00 = w * h, w10 = (S - w) * h, w01 = w * (S - h), w11 = (S - w) * (S - h);
  const Cardinal p00 = Fetch<Checked, Checker>(px, py, s);
  const Cardinal p10 = Fetch<Checked, Checker>(px1, py, s);
  const Cardinal p01 = Fetch<Checked, Checker>(px, py1, s);
  const Cardinal p11 = Fetch<Checked, Checker>(px1, py1, s);
  // The weights sum to S^2 <= 64, so each channel's sum stays below 2^16: B
  // with R, and G with A, are summed side by side in the halves of one word.
  const uint32_t br = (p00 & 0x00FF00FFu) * w00 + (p10 & 0x00FF00FFu) * w10 +
                      (p01 & 0x00FF00FFu) * w01 + (p11 & 0x00FF00FFu) * w11;
  const uint32_t ga = ((p00 >> 8) & 0x00FF00FFu) * w00 + ((p10 >> 8) & 0x00FF00FFu) * w10 +
                      ((p01 >> 8) & 0x00FF00FFu) * w01 + ((p11 >> 8) & 0x00FF00FFu) * w11;
  const uint32_t bias = uint32_t(st.bias), m = uint32_t(st.multiplier);
  auto scale = [bias, m](uint32_t c) { return std::min<uint32_t>(((c + bias) * m) >> 16, 255); };
  return scale(br & 0xFFFFu) | (scale(ga & 0xFFFFu) << 8) | (scale(br >> 16) << 16) |
         (scale(ga >> 16) << 24);
}

inline int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

inline int64_t CeilDiv(int64_t a, int64_t b) {
  return -FloorDiv(-a, b);
}

// The indices i of [0, count) for which lo <= p + i * s <= hi, as [i0, i1).
inline void FitRange(int64_t p, int64_t s, int64_t lo, int64_t hi, int32_t count, int32_t& i0,
                     int32_t& i1) {
  int64_t a = 0, b = count;
  if (lo > hi) {
    b = 0;
  } else if (s == 0) {
    if (p < lo || p > hi) b = 0;
  } else if (s > 0) {
    a = CeilDiv(lo - p, s);
    b = FloorDiv(hi - p, s) + 1;
  } else {
    a = CeilDiv(p - hi, -s);
    b = FloorDiv(p - lo, -s) + 1;
  }
  a = std::clamp<int64_t>(a, 0, count);
  b = std::clamp<int64_t>(b, a, count);
  i0 = std::max<int32_t>(i0, int32_t(a));
  i1 = std::min<int32_t>(i1, int32_t(b));
  if (i1 < i0) i1 = i0;
}

// The range of positions whose footprints lie wholly inside the image, on
// both axes, for each filter; and the image itself, [0, width * 4096) x
// [0, height * 4096), outside which a position shows the background.
struct SInsideBounds {
  int64_t loX, hiX, loY, hiY;
  int64_t imageHiX, imageHiY;
  Cardinal background;
};

inline SInsideBounds NearestBounds(const SViewLevelSource& s) {
  return {0, int64_t(s.width) * 4096 - 1, 0, int64_t(s.height) * 4096 - 1,
          int64_t(s.width) * 4096 - 1, int64_t(s.height) * 4096 - 1, s.background};
}

inline SInsideBounds BilinearBounds(const SViewLevelSource& s) {
  return {2048,
          int64_t(s.width - 1) * 4096 + 2047,
          2048,
          int64_t(s.height - 1) * 4096 + 2047,
          int64_t(s.width) * 4096 - 1,
          int64_t(s.height) * 4096 - 1,
          s.background};
}

inline SInsideBounds AreaBounds(const SViewLevelSource& s, int32_t a) {
  return {0, int64_t(s.width) * 4096 - a, 0, int64_t(s.height) * 4096 - a,
          int64_t(s.width) * 4096 - 1, int64_t(s.height) * 4096 - 1, s.background};
}

// Position x advanced by n steps of s, wrapping as n additions would.
inline int32_t Advance(int32_t x, int32_t n, int32_t s) {
  return int32_t(uint32_t(x) + uint32_t(n) * uint32_t(s));
}

// The row: the background before and after the pixels whose position lies
// inside the image; among those, the checked sampler before and after the run
// whose footprints lie wholly inside the bounds, run(out, n, x, y) over that
// run.
template <class FChecked, class FRun>
void RunRow(sBGRA* out, int32_t count, int32_t x, int32_t y, int32_t sx, int32_t sy,
            const SInsideBounds& b, FChecked checked, FRun run) {
  int32_t b0 = 0, b1 = count;
  FitRange(x, sx, 0, b.imageHiX, count, b0, b1);
  FitRange(y, sy, 0, b.imageHiY, count, b0, b1);
  int32_t i0 = 0, i1 = count;
  FitRange(x, sx, b.loX, b.hiX, count, i0, i1);
  FitRange(y, sy, b.loY, b.hiY, count, i0, i1);
  i0 = std::clamp(i0, b0, b1);
  i1 = std::clamp(i1, i0, b1);
  // The positions before the image may wrap past the 32-bit range; from b0
  // on they lie inside it, one step past at most.
  int32_t i = 0;
  for (; i < b0; ++i)
    out[i].all = b.background;
  x = Advance(x, b0, sx);
  y = Advance(y, b0, sy);
  for (; i < i0; ++i, x += sx, y += sy)
    out[i].all = checked(x, y);
  if (i1 > i0) {
    run(out + i0, i1 - i0, x, y);
    x = Advance(x, i1 - i0, sx);
    y = Advance(y, i1 - i0, sy);
    i = i1;
  }
  for (; i < b1; ++i, x += sx, y += sy)
    out[i].all = checked(x, y);
  for (; i < count; ++i)
    out[i].all = b.background;
}

// n pixels of the inside run, one at a time through sample(x, y).
template <class FSample>
void ScalarRun(sBGRA* out, int32_t n, int32_t x, int32_t y, int32_t sx, int32_t sy,
               FSample sample) {
  if (sy == 0) {
    for (int32_t i = 0; i < n; ++i, x += sx)
      out[i].all = sample(x, y);
  } else {
    for (int32_t i = 0; i < n; ++i, x += sx, y += sy)
      out[i].all = sample(x, y);
  }
}

// A source without pixels shows the background everywhere.
inline bool FillIfEmpty(sBGRA* out, int32_t count, const SViewLevelSource& s) {
  if (s.origin != nullptr && s.width > 0 && s.height > 0) return false;
  for (int32_t i = 0; i < count; ++i)
    out[i].all = s.background;
  return true;
}

}  // namespace detail::viewpx
