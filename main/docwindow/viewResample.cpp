#include "main/docwindow/viewResample.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "main/docwindow/viewResamplePixels.h"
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

using namespace detail::viewpx;

template <bool Checker>
void NearestRow(sBGRA* out, int32_t count, int32_t x, int32_t y, int32_t sx, int32_t sy,
                const SViewLevelSource& s) {
  auto inside = [&s](int32_t px, int32_t py) { return SampleNearest<false, Checker>(px, py, s); };
  RunRow(
      out, count, x, y, sx, sy, NearestBounds(s),
      [&s](int32_t px, int32_t py) { return SampleNearest<true, Checker>(px, py, s); },
      [&](sBGRA* o, int32_t n, int32_t px, int32_t py) { ScalarRun(o, n, px, py, sx, sy, inside); });
}

template <bool Checker>
void BilinearRow(sBGRA* out, int32_t count, int32_t x, int32_t y, int32_t sx, int32_t sy,
                 const SViewLevelSource& s) {
  auto inside = [&s](int32_t px, int32_t py) { return SampleBilinear<false, Checker>(px, py, s); };
  RunRow(
      out, count, x, y, sx, sy, BilinearBounds(s),
      [&s](int32_t px, int32_t py) { return SampleBilinear<true, Checker>(px, py, s); },
      [&](sBGRA* o, int32_t n, int32_t px, int32_t py) { ScalarRun(o, n, px, py, sx, sy, inside); });
}

template <bool Checker>
void AreaRow(sBGRA* out, int32_t count, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t a,
             const SViewLevelSource& s) {
  const SAreaSteps st = AreaSteps(a);
  auto inside = [&](int32_t px, int32_t py) { return SampleArea<false, Checker>(px, py, a, st, s); };
  RunRow(
      out, count, x, y, sx, sy, AreaBounds(s, a),
      [&](int32_t px, int32_t py) { return SampleArea<true, Checker>(px, py, a, st, s); },
      [&](sBGRA* o, int32_t n, int32_t px, int32_t py) { ScalarRun(o, n, px, py, sx, sy, inside); });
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

namespace {

void NearestKernel(sBGRA* out, int32_t count, int32_t x, int32_t y, int32_t sx, int32_t sy,
                   int32_t /*a*/, const SViewLevelSource& src) {
  detail::resample_nearest_bgra_row_scalar(out, count, x, y, sx, sy, src);
}
void BilinearKernel(sBGRA* out, int32_t count, int32_t x, int32_t y, int32_t sx, int32_t sy,
                    int32_t /*a*/, const SViewLevelSource& src) {
  detail::resample_bilinear_bgra_row_scalar(out, count, x, y, sx, sy, src);
}
void BilinearKernelSse2(sBGRA* out, int32_t count, int32_t x, int32_t y, int32_t sx, int32_t sy,
                        int32_t /*a*/, const SViewLevelSource& src) {
  detail::resample_bilinear_bgra_row_sse2(out, count, x, y, sx, sy, src);
}

}  // namespace

// Nearest is a load per pixel already; it keeps its scalar row.
const std::array<detail::SResampleKernel, 3> detail::kResampleKernels = {{
    {EViewFilter::Nearest, "nearest", NearestKernel, NearestKernel},
    {EViewFilter::Bilinear, "bilinear", BilinearKernel, BilinearKernelSse2},
    {EViewFilter::Area, "area", detail::resample_area_bgra_row_scalar,
     detail::resample_area_bgra_row_sse2},
}};

void ResampleViewRow(EViewFilter AFilter, sBGRA* out, int32_t count, int32_t x, int32_t y,
                     int32_t sx, int32_t sy, int32_t a, const SViewLevelSource& src) {
  detail::kResampleKernels[size_t(AFilter)].fast(out, count, x, y, sx, sy, a, src);
}

void ResampleViewRect(EViewFilter AFilter, sBGRA* out, ptrdiff_t outStride, int32_t count,
                      int32_t rows, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t rx,
                      int32_t ry, int32_t a, const SViewLevelSource& src, bool AReversed) {
  if (count <= 0 || rows <= 0) return;
  const detail::ResampleRowFn row = detail::kResampleKernels[size_t(AFilter)].fast;
  // A strip's rows start part way along the view's rows. That gives the
  // same bytes as whole rows as long as no position wraps past the 32-bit
  // range, which holds for the whole rectangle when it holds at its corners.
  auto fits = [](int64_t p, int64_t s, int64_t r, int64_t n, int64_t m) {
    for (const int64_t v : {p, p + s * (n - 1), p + r * (m - 1), p + s * (n - 1) + r * (m - 1)})
      if (v < INT32_MIN || v > INT32_MAX) return false;
    return true;
  };
  // Rows that cross level rows at least as fast as level columns go in
  // strips; at flatter angles whole rows keep the level rows they share in
  // cache well enough and strips only add their overhead (measured: a 30
  // degree view at 37.5 % takes half as long again in strips).
  const bool steep = std::abs(int64_t(sy)) >= std::abs(int64_t(sx));
  const int32_t strip = steep && fits(x, sx, rx, count, rows) && fits(y, sy, ry, count, rows)
                            ? kResampleStripWidth
                            : count;
  // Reversed, a piece of a row is resampled into a buffer and copied into
  // place back to front.
  std::vector<sBGRA> reversal(AReversed ? size_t(strip) : 0);
  for (int32_t i0 = 0; i0 < count; i0 += strip) {
    const int32_t n = std::min(strip, count - i0);
    const int32_t sxStart = detail::viewpx::Advance(x, i0, sx);
    const int32_t syStart = detail::viewpx::Advance(y, i0, sy);
    for (int32_t r = 0; r < rows; ++r) {
      sBGRA* const rowOut = out + ptrdiff_t(r) * outStride;
      const int32_t rowX = detail::viewpx::Advance(sxStart, r, rx);
      const int32_t rowY = detail::viewpx::Advance(syStart, r, ry);
      if (AReversed) {
        row(reversal.data(), n, rowX, rowY, sx, sy, a, src);
        std::reverse_copy(reversal.data(), reversal.data() + n, rowOut + (count - i0 - n));
      } else {
        row(rowOut + i0, n, rowX, rowY, sx, sy, a, src);
      }
    }
  }
}
