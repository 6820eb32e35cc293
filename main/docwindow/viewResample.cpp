#include "main/docwindow/viewResample.h"

#include <algorithm>

#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"

SViewLevelSource ViewLevelSource(const TMTC& AImage, Cardinal ABackground,
                                 const std::array<Cardinal, 2>& AChecker, bool AOverChecker) {
  SViewLevelSource s;
  s.background = ABackground;
  s.checker = AChecker;
  s.overChecker = AOverChecker;
  if (!CDibCore::IsValid(&AImage)) return s;
  s.origin = AImage.pixelAt(0, 0);
  s.stride = AImage.getSkipLineSize();
  s.width = AImage.Width();
  s.height = AImage.Height();
  return s;
}

SAreaSteps AreaSteps(int32_t a) {
  SAreaSteps st;
  st.k = 1;
  while ((a >> st.k) > 8) ++st.k;
  st.S = std::max(1, a >> st.k);
  const int32_t s2 = st.S * st.S;
  // round(65536 / s2) with ties to even; 65536 / s2 is at or above the
  // rounding exactly when 65536 >= rounding * s2.
  const int32_t q = 65536 / s2;
  const int32_t rem = 65536 - q * s2;
  int32_t m = q;
  if (2 * rem > s2 || (2 * rem == s2 && (q & 1) != 0)) m = q + 1;
  st.multiplier = m;
  st.bias = 65536 >= int64_t(m) * s2 ? 1 : 0;
  return st;
}

namespace {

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
  if constexpr (Checked) {
    // A footprint wholly outside the image is background, not its weighted
    // sum (which the multiplier would round below it).
    if (px1 < 0 || py1 < 0 || px >= s.width || py >= s.height) return s.background;
  }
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

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

int64_t CeilDiv(int64_t a, int64_t b) {
  return -FloorDiv(-a, b);
}

// The indices i of [0, count) for which lo <= p + i * s <= hi, as [i0, i1).
void FitRange(int64_t p, int64_t s, int64_t lo, int64_t hi, int32_t count, int32_t& i0,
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

// The row: the checked sampler before and after the run whose footprints lie
// wholly inside [lo, hi] on both axes, the unchecked one over that run.
template <class FChecked, class FInside>
void RunRow(sBGRA* out, int32_t count, int32_t x, int32_t y, int32_t sx, int32_t sy, int64_t loX,
            int64_t hiX, int64_t loY, int64_t hiY, FChecked checked, FInside inside) {
  int32_t i0 = 0, i1 = count;
  FitRange(x, sx, loX, hiX, count, i0, i1);
  FitRange(y, sy, loY, hiY, count, i0, i1);
  int32_t i = 0;
  for (; i < i0; ++i, x += sx, y += sy) out[i].all = checked(x, y);
  if (sy == 0) {
    for (; i < i1; ++i, x += sx) out[i].all = inside(x, y);
  } else {
    for (; i < i1; ++i, x += sx, y += sy) out[i].all = inside(x, y);
  }
  for (; i < count; ++i, x += sx, y += sy) out[i].all = checked(x, y);
}

template <bool Checker>
void NearestRow(sBGRA* out, int32_t count, int32_t x, int32_t y, int32_t sx, int32_t sy,
                const SViewLevelSource& s) {
  RunRow(
      out, count, x, y, sx, sy, 0, int64_t(s.width) * 4096 - 1, 0, int64_t(s.height) * 4096 - 1,
      [&s](int32_t px, int32_t py) { return SampleNearest<true, Checker>(px, py, s); },
      [&s](int32_t px, int32_t py) { return SampleNearest<false, Checker>(px, py, s); });
}

template <bool Checker>
void BilinearRow(sBGRA* out, int32_t count, int32_t x, int32_t y, int32_t sx, int32_t sy,
                 const SViewLevelSource& s) {
  RunRow(
      out, count, x, y, sx, sy, 2048, int64_t(s.width - 1) * 4096 + 2047, 2048,
      int64_t(s.height - 1) * 4096 + 2047,
      [&s](int32_t px, int32_t py) { return SampleBilinear<true, Checker>(px, py, s); },
      [&s](int32_t px, int32_t py) { return SampleBilinear<false, Checker>(px, py, s); });
}

template <bool Checker>
void AreaRow(sBGRA* out, int32_t count, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t a,
             const SViewLevelSource& s) {
  const SAreaSteps st = AreaSteps(a);
  RunRow(
      out, count, x, y, sx, sy, 0, int64_t(s.width) * 4096 - a, 0, int64_t(s.height) * 4096 - a,
      [&](int32_t px, int32_t py) { return SampleArea<true, Checker>(px, py, a, st, s); },
      [&](int32_t px, int32_t py) { return SampleArea<false, Checker>(px, py, a, st, s); });
}

// A source without pixels shows the background everywhere.
bool FillIfEmpty(sBGRA* out, int32_t count, const SViewLevelSource& s) {
  if (s.origin != nullptr && s.width > 0 && s.height > 0) return false;
  for (int32_t i = 0; i < count; ++i) out[i].all = s.background;
  return true;
}

}  // namespace

namespace detail {

void resample_nearest_bgra_row_scalar(sBGRA* out, int32_t count, int32_t x, int32_t y,
                                      int32_t sx, int32_t sy, const SViewLevelSource& src) {
  if (FillIfEmpty(out, count, src)) return;
  if (src.overChecker)
    NearestRow<true>(out, count, x, y, sx, sy, src);
  else
    NearestRow<false>(out, count, x, y, sx, sy, src);
}

void resample_bilinear_bgra_row_scalar(sBGRA* out, int32_t count, int32_t x, int32_t y,
                                       int32_t sx, int32_t sy, const SViewLevelSource& src) {
  if (FillIfEmpty(out, count, src)) return;
  if (src.overChecker)
    BilinearRow<true>(out, count, x, y, sx, sy, src);
  else
    BilinearRow<false>(out, count, x, y, sx, sy, src);
}

void resample_area_bgra_row_scalar(sBGRA* out, int32_t count, int32_t x, int32_t y, int32_t sx,
                                   int32_t sy, int32_t a, const SViewLevelSource& src) {
  if (FillIfEmpty(out, count, src)) return;
  if (src.overChecker)
    AreaRow<true>(out, count, x, y, sx, sy, a, src);
  else
    AreaRow<false>(out, count, x, y, sx, sy, a, src);
}

}  // namespace detail

void ResampleViewRow(EViewFilter AFilter, sBGRA* out, int32_t count, int32_t x, int32_t y,
                     int32_t sx, int32_t sy, int32_t a, const SViewLevelSource& src) {
  switch (AFilter) {
    case EViewFilter::Nearest:
      detail::resample_nearest_bgra_row_scalar(out, count, x, y, sx, sy, src);
      return;
    case EViewFilter::Bilinear:
      detail::resample_bilinear_bgra_row_scalar(out, count, x, y, sx, sy, src);
      return;
    case EViewFilter::Area:
      detail::resample_area_bgra_row_scalar(out, count, x, y, sx, sy, a, src);
      return;
  }
}
