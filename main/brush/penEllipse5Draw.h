// The engine-5 dab rasteriser: the small ellipse supersampled 6 x 6 and the
// large ellipse read from the shared distance table, in the pixel form (one put
// per pixel) and the row form (row writes) proved equal to it. Only the
// renderer includes it; the templates take the renderer's writers as put, span
// and run callables so that the hot loops inline them.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "main/brush/gradeMap5.h"
#include "main/brush/penRender5.h"
#include "main/raster/numeric.h"
#include "main/raster/rounding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Rounding here: "round" is to nearest with ties to even, "trunc" toward zero,
// and integer division truncates. Geometry is single precision.

namespace brush5_detail {

constexpr int32_t kDistMax = kPenDistanceTableSize - 1;  // 512

// Sample offsets inside a pixel: (k + 1/2) / 6.
constexpr Single kSubPixel[6] = {0.5f / 6.0f, 1.5f / 6.0f, 2.5f / 6.0f,
                                 3.5f / 6.0f, 4.5f / 6.0f, 5.5f / 6.0f};
// Sub-row offsets of the large ellipse: 1/12 + k/6.
constexpr Single kSubRow[6] = {1.0f / 12.0f,
                               1.0f / 12.0f + 1.0f / 6.0f,
                               1.0f / 12.0f + 2.0f / 6.0f,
                               1.0f / 12.0f + 3.0f / 6.0f,
                               1.0f / 12.0f + 4.0f / 6.0f,
                               1.0f / 12.0f + 5.0f / 6.0f};
constexpr Single kSixth = 1.0f / 6.0f;


inline int32_t RoundIndex(Single v) {
  if (!(v > 0.0f)) return 0;
  if (v >= Single(kDistMax)) return kDistMax;
  return RoundTiesEvenSmall(v);
}

// round(density * pressure), kept within a byte.
inline int32_t DabValue(int32_t density, Single pres) {
  const Single v = Single(density) * pres;
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return RoundTiesEvenSmall(v);
}

// max(1, ceil(density * n / 36)) for n samples of 36.
inline int32_t CoverageDensity(int32_t density, int32_t n) {
  return std::max(1, (density * n + 35) / 36);
}

struct SEllipseDraw {
  Single cu, cv;  // centre along the chord axis and across it
  Single A1, A2, shear;
  int32_t uLimit, vLimit;  // target extent along u and v
  bool antiOff;
  Single pres;
};

// The pixel range [lo, hi) of floor(c - ext) .. ceil(c + ext) clipped to
// [0, limit). False when empty.
inline bool ClipSpan(Single c, Single ext, int32_t limit, int32_t& lo, int32_t& hi) {
  lo = std::max(detail::FloorToInt32(c - ext), 0);
  hi = std::min(detail::CeilToInt32(c + ext), limit);
  return lo < hi;
}

// The small ellipse: every pixel supersampled 6 x 6, always read in row form.
// put (u, v, value) with u the column and v the row.
template <class Put>
void DrawSmallEllipse(const SEllipseDraw& e, const CGradeMapObj5& map, Put&& put) {
  const Single shearExt = std::fabs(e.A2 * e.shear);
  int32_t u0, u1, v0, v1;
  if (!ClipSpan(e.cu, e.A1 + shearExt, e.uLimit, u0, u1)) return;
  if (!ClipSpan(e.cv, e.A2, e.vLimit, v0, v1)) return;
  for (int32_t v = v0; v < v1; ++v) {
    const Single mx = e.cu + e.shear * (Single(v) - e.cv);
    Single rowY[6];
    Single rowDy2[6];
    for (int32_t l = 0; l < 6; ++l) {
      rowY[l] = (Single(v) + kSubPixel[l]) - e.cv;
      const Single d = rowY[l] / e.A2;
      rowDy2[l] = d * d;
    }
    for (int32_t u = u0; u < u1; ++u) {
      Single colX[6];
      Single colDx2[6];
      for (int32_t k = 0; k < 6; ++k) {
        colX[k] = (Single(u) + kSubPixel[k]) - mx;
        const Single d = colX[k] / e.A1;
        colDx2[k] = d * d;
      }
      int32_t n = 0;
      Single left = std::numeric_limits<Single>::max();
      Single right = std::numeric_limits<Single>::lowest();
      int32_t top = -1;
      int32_t bottom = -1;
      for (int32_t l = 0; l < 6; ++l) {
        int32_t first = -1;
        int32_t last = -1;
        for (int32_t k = 0; k < 6; ++k) {
          if (colDx2[k] + rowDy2[l] <= 1.0f) {
            if (first < 0) first = k;
            last = k;
          }
        }
        if (first < 0) continue;
        n += last - first + 1;
        left = std::min(left, colX[first]);
        right = std::max(right, colX[last]);
        if (top < 0) top = l;
        bottom = l;
      }
      if (n == 0) continue;
      int32_t density = 255;
      if (!e.antiOff) {
        const Single gx = std::fabs((left + right) / 2.0f);
        const Single gy = std::fabs((rowY[top] + rowY[bottom]) / 2.0f);
        Single ex;
        Single ey;
        if (gx == 0.0f) {
          ex = 0.0f;
          ey = e.A2;
        } else {
          const Single t = gy / gx;
          ex = e.A1 * e.A2 / std::sqrt(e.A2 * e.A2 + e.A1 * e.A1 * (t * t));
          ey = ex * gy / gx;
        }
        Single radius = ex >= ey ? gx / ex : gy / ey;
        if (!(radius < 1.0f)) radius = radius >= 1.0f ? 1.0f : 0.0f;
        density = CoverageDensity(map.getAlpha(radius), n);
      }
      const int32_t value = DabValue(density, e.pres);
      if (value != 0) put(u, v, value);
    }
  }
}

// Pixels of a row collected for one row write.
constexpr int32_t kRunChunk = 256;

// The densities and dab values of the four pixels x .. x + 3 of a row of the
// large ellipse whose distance row is distAlong: what the row form computes per
// pixel, map(min(distAlong[round(|x + 0.5 - m| * scaleU)], 1)) and its
// DabValue, four lanes at a time. Every lane takes the same single-precision
// steps as the scalar form; the guarded ends of each rounding (0 for a value
// not above 0 or NaN, the top for one at or above it) are a max with 0, which
// gives 0 for NaN, then a min with the top. Lanes past the row's end read
// clamped indices and are not used.
struct SDensity4 {
  int32_t density[4];
  int32_t value[4];
};

#if defined(__SSE2__)
// round(min(max(v, 0), top)) for top below 2^23, ties to even.
inline __m128i RoundClamped4(__m128 v, Single top) {
  const __m128 c = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(top));
  const __m128 big = _mm_set1_ps(8388608.0f);
  return _mm_cvttps_epi32(_mm_sub_ps(_mm_add_ps(c, big), big));
}
#endif

inline void DensitiesAlong4(const Single* distAlong, const CGradeMapObj5& map, Single m, Single scaleU,
                     Single pres, int32_t x, SDensity4& out) {
#if defined(__SSE2__)
  const __m128 px = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x), _mm_setr_epi32(0, 1, 2, 3)));
  const __m128 du = _mm_sub_ps(_mm_add_ps(px, _mm_set1_ps(0.5f)), _mm_set1_ps(m));
  const __m128 absDu = _mm_and_ps(du, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)));
  alignas(16) int32_t index[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(index),
                  RoundClamped4(_mm_mul_ps(absDu, _mm_set1_ps(scaleU)), Single(kDistMax)));
  const __m128 d = _mm_min_ps(_mm_setr_ps(distAlong[index[0]], distAlong[index[1]],
                                          distAlong[index[2]], distAlong[index[3]]),
                              _mm_set1_ps(1.0f));
  const int32_t maxIndex = map.getMaxIndex();
  _mm_store_si128(reinterpret_cast<__m128i*>(index),
                  RoundClamped4(_mm_mul_ps(_mm_set1_ps(Single(maxIndex)), d), Single(maxIndex)));
  for (int32_t i = 0; i < 4; ++i)
    out.density[i] = map.entry(index[i]);
  const __m128 dens = _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out.density)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out.value),
                   RoundClamped4(_mm_mul_ps(dens, _mm_set1_ps(pres)), 255.0f));
#else
  for (int32_t i = 0; i < 4; ++i) {
    const Single du = Single(x + i) + 0.5f - m;
    Single d = distAlong[size_t(RoundIndex(std::fabs(du) * scaleU))];
    if (d > 1.0f) d = 1.0f;
    out.density[i] = map.getAlpha(d);
    out.value[i] = DabValue(out.density[i], pres);
  }
#endif
}

// The large ellipse in row form over (u, v); the column form calls it with the
// axes exchanged. Edge pixels are sampled on six sub-rows; interior pixels read
// the distance table until full density, then take the constant value.
// With kRows the interior of each row goes out as row writes: its soft parts
// through run (u, v, n, values), its full run through span (u, v, n, value);
// the soft densities come four pixels at a time and each edge pixel takes its six
// sub-rows in vector lanes.
// Without, every interior pixel goes through put, the table read down its
// column: the pixel form that the row form is proved equal to, and the one taken
// where a row write would be a loop of puts anyway.
template <bool kRows, class Put, class Span, class Run>
void DrawLargeEllipse(const SEllipseDraw& e, const CGradeMapObj5& map, const Single* dist,
                      Put&& put, Span&& span, Run&& run) {
  const Single shearExt = std::fabs(e.A2 * e.shear);
  int32_t u0, u1, v0, v1;
  if (!ClipSpan(e.cu, e.A1 + shearExt, e.uLimit, u0, u1)) return;
  if (!ClipSpan(e.cv, e.A2, e.vLimit, v0, v1)) return;
  const Single leftEdge = Single(u0);
  const Single rightEdge = Single(u1) - kSixth;
  const Single A2sq = e.A2 * e.A2;
  const Single scaleU = 512.0f / e.A1;
  const Single scaleV = 512.0f / e.A2;
  const int32_t full = DabValue(255, e.pres);
  const Single dyLimit = Single(int32_t(e.A2)) + (e.A2 - Single(int32_t(e.A2))) / 2.0f;

  // The density at (du, dv) from the centre, the column of dv already looked up.
  auto densityIn = [&](Single du, int32_t column) {
    Single d =
        dist[size_t(RoundIndex(std::fabs(du) * scaleU)) * kPenDistanceTableSize + size_t(column)];
    if (d > 1.0f) d = 1.0f;
    return map.getAlpha(d);
  };
  auto densityAt = [&](Single du, Single dv) {
    return densityIn(du, RoundIndex(std::fabs(dv) * scaleV));
  };

  for (int32_t v = v0; v < v1; ++v) {
    const Single m = e.cu + e.shear * (Single(v) - e.cv);
    Single sy[6];
    Single cs[6];
    Single ce[6];
    bool valid[6];
    int32_t o = std::numeric_limits<int32_t>::max();
    int32_t t = std::numeric_limits<int32_t>::min();
    for (int32_t k = 0; k < 6; ++k) {
      sy[k] = (Single(v) + kSubRow[k]) - e.cv;
      valid[k] = false;
      const Single sy2 = sy[k] * sy[k];
      if (!(A2sq > sy2)) continue;
      const Single h = std::sqrt(A2sq - sy2) * e.A1 / e.A2;
      cs[k] = std::max(leftEdge, m - h);
      ce[k] = std::min(rightEdge, m + h);
      if (cs[k] > rightEdge || ce[k] < leftEdge) continue;
      valid[k] = true;
      if constexpr (kRows) {
        // Both ends lie in [leftEdge, rightEdge], finite and not below 0 (a NaN
        // end was replaced by the edge above), so their floor is their truncation.
        o = std::min(o, int32_t(cs[k]));
        t = std::max(t, int32_t(ce[k]));
      } else {
        o = std::min(o, detail::FloorToInt32(cs[k]));
        t = std::max(t, detail::FloorToInt32(ce[k]));
      }
    }
    if (o > t) continue;

    // An edge pixel with n samples inside, lo..hi their extent along the row,
    // kFirst and kLast the first and last sub-row that has any: its value goes out.
    auto putEdge = [&](int32_t x, int32_t n, Single lo, Single hi, int32_t kFirst,
                       int32_t kLast) {
      int32_t density = 255;
      if (!e.antiOff) {
        const Single du = (lo + hi) / 2.0f - m;
        const Single dv = (sy[kFirst] + sy[kLast]) / 2.0f;
        density = CoverageDensity(densityAt(du, dv), n);
      }
      const int32_t value = DabValue(density, e.pres);
      if (value != 0) put(x, v, value);
    };

    // One edge pixel: the samples of the sub-rows over [x, x + 1]. Returns
    // false for an interior pixel (all 36 samples inside).
    auto edgePixelScalar = [&](int32_t x) {
      const Single xl = Single(x);
      const Single xr = Single(x + 1);
      int32_t n = 0;
      Single lo = std::numeric_limits<Single>::max();
      Single hi = std::numeric_limits<Single>::lowest();
      int32_t kFirst = -1;
      int32_t kLast = -1;
      for (int32_t k = 0; k < 6; ++k) {
        if (!valid[k]) continue;
        const Single a = std::max(cs[k], xl);
        const Single b = std::min(ce[k], xr);
        if (!(b > a)) continue;
        n += int32_t(std::ceil(6.0f * (b - a)));
        lo = std::min(lo, a);
        hi = std::max(hi, b);
        if (kFirst < 0) kFirst = k;
        kLast = k;
      }
      if (n >= 36) return false;
      if (n == 0) return true;
      putEdge(x, n, lo, hi, kFirst, kLast);
      return true;
    };

#if defined(__SSE2__)
    // The row form takes the six sub-rows in two groups of four lanes (two lanes
    // unused). The ends of a valid sub-row are finite and at least +0, as are x and
    // x + 1, so max, min, and the extent over the lanes in any order are those of
    // the scalar steps. The samples s = 6 (b - a) of a sub-row with b > a lie in
    // (0, 6], so their ceiling is their truncation, one more when s has a fraction.
    __m128 cs0 = _mm_setzero_ps(), cs1 = cs0, ce0 = cs0, ce1 = cs0;
    __m128 valid0 = cs0, valid1 = cs0;
    if constexpr (kRows) {
      alignas(16) Single lanes[3][8] = {};
      for (int32_t k = 0; k < 6; ++k) {
        if (!valid[k]) continue;
        lanes[0][k] = cs[k];
        lanes[1][k] = ce[k];
        lanes[2][k] = std::bit_cast<Single>(~0u);
      }
      cs0 = _mm_load_ps(lanes[0]);
      cs1 = _mm_load_ps(lanes[0] + 4);
      ce0 = _mm_load_ps(lanes[1]);
      ce1 = _mm_load_ps(lanes[1] + 4);
      valid0 = _mm_load_ps(lanes[2]);
      valid1 = _mm_load_ps(lanes[2] + 4);
    }
    auto edgePixelRows = [&](int32_t x) {
      const __m128 xl = _mm_set1_ps(Single(x));
      const __m128 xr = _mm_set1_ps(Single(x + 1));
      const __m128 six = _mm_set1_ps(6.0f);
      const __m128 a0 = _mm_max_ps(cs0, xl);
      const __m128 a1 = _mm_max_ps(cs1, xl);
      const __m128 b0 = _mm_min_ps(ce0, xr);
      const __m128 b1 = _mm_min_ps(ce1, xr);
      const __m128 in0 = _mm_and_ps(valid0, _mm_cmpgt_ps(b0, a0));
      const __m128 in1 = _mm_and_ps(valid1, _mm_cmpgt_ps(b1, a1));
      const int32_t mask = _mm_movemask_ps(in0) | (_mm_movemask_ps(in1) << 4);
      if (mask == 0) return true;
      const __m128 s0 = _mm_mul_ps(six, _mm_sub_ps(b0, a0));
      const __m128 s1 = _mm_mul_ps(six, _mm_sub_ps(b1, a1));
      const __m128i w0 = _mm_cvttps_epi32(s0);
      const __m128i w1 = _mm_cvttps_epi32(s1);
      // w - (w < s): the fraction's compare is all ones, -1.
      const __m128i c0 = _mm_and_si128(
          _mm_sub_epi32(w0, _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(w0), s0))),
          _mm_castps_si128(in0));
      const __m128i c1 = _mm_and_si128(
          _mm_sub_epi32(w1, _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(w1), s1))),
          _mm_castps_si128(in1));
      __m128i sum = _mm_add_epi32(c0, c1);
      sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
      sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
      const int32_t n = _mm_cvtsi128_si32(sum);
      if (n >= 36) return false;
      const __m128 top = _mm_set1_ps(std::numeric_limits<Single>::max());
      const __m128 bottom = _mm_set1_ps(std::numeric_limits<Single>::lowest());
      __m128 lo = _mm_min_ps(_mm_or_ps(_mm_and_ps(in0, a0), _mm_andnot_ps(in0, top)),
                             _mm_or_ps(_mm_and_ps(in1, a1), _mm_andnot_ps(in1, top)));
      __m128 hi = _mm_max_ps(_mm_or_ps(_mm_and_ps(in0, b0), _mm_andnot_ps(in0, bottom)),
                             _mm_or_ps(_mm_and_ps(in1, b1), _mm_andnot_ps(in1, bottom)));
      lo = _mm_min_ps(lo, _mm_shuffle_ps(lo, lo, _MM_SHUFFLE(1, 0, 3, 2)));
      lo = _mm_min_ps(lo, _mm_shuffle_ps(lo, lo, _MM_SHUFFLE(2, 3, 0, 1)));
      hi = _mm_max_ps(hi, _mm_shuffle_ps(hi, hi, _MM_SHUFFLE(1, 0, 3, 2)));
      hi = _mm_max_ps(hi, _mm_shuffle_ps(hi, hi, _MM_SHUFFLE(2, 3, 0, 1)));
      putEdge(x, n, _mm_cvtss_f32(lo), _mm_cvtss_f32(hi), std::countr_zero(uint32_t(mask)),
              31 - std::countl_zero(uint32_t(mask)));
      return true;
    };
    auto edgePixel = [&](int32_t x) {
      if constexpr (kRows) return edgePixelRows(x);
      return edgePixelScalar(x);
    };
#else
    auto edgePixel = edgePixelScalar;
#endif

    int32_t x = o;
    while (x <= t && edgePixel(x))
      ++x;
    o = x;
    x = t;
    while (x >= o && edgePixel(x))
      --x;
    t = x;
    if (o > t) continue;

    const Single dy = std::min(std::fabs(Single(v) + 0.5f - e.cv), dyLimit);
    const int32_t column = RoundIndex(dy * scaleV);
    int32_t xl = o;
    int32_t xr = t;
    if constexpr (!kRows) {
      if (!e.antiOff) {
        for (; xl <= xr; ++xl) {
          const int32_t density = densityIn(Single(xl) + 0.5f - m, column);
          if (density >= 255) break;
          const int32_t value = DabValue(density, e.pres);
          if (value != 0) put(xl, v, value);
        }
        for (; xr >= xl; --xr) {
          const int32_t density = densityIn(Single(xr) + 0.5f - m, column);
          if (density >= 255) break;
          const int32_t value = DabValue(density, e.pres);
          if (value != 0) put(xr, v, value);
        }
      }
      if (full != 0)
        for (int32_t px = xl; px <= xr; ++px)
          put(px, v, full);
      continue;
    }
    // The distance table is symmetric (entry [i, j] is the root of i^2 + j^2
    // computed alike both ways), so the column of this row is read as the
    // contiguous row [column]: the same values, one cache line after another.
    const Single* distAlong = dist + size_t(column) * kPenDistanceTableSize;
    if (!e.antiOff) {
      // The soft parts of the row, from each end inwards up to full density, go
      // out in row writes of up to kRunChunk values (a value of 0 writes nothing).
      // Densities come four pixels at a time, block [at, at + 3].
      SDensity4 block;
      uint8_t values[kRunChunk];
      int32_t count = 0;
      int32_t start = xl;
      int32_t at = xl - 4;
      for (; xl <= xr; ++xl) {
        if (xl - at >= 4) {
          at = xl;
          DensitiesAlong4(distAlong, map, m, scaleU, e.pres, at, block);
        }
        if (block.density[xl - at] >= 255) break;
        if (count == kRunChunk) {
          run(start, v, count, values);
          count = 0;
          start = xl;
        }
        values[count++] = uint8_t(block.value[xl - at]);
      }
      if (count != 0) run(start, v, count, values);
      // From the right end the values come in falling x; they are stored from the
      // top of the buffer down so that each write reads them in rising x.
      count = 0;
      at = xr + 1;
      for (; xr >= xl; --xr) {
        if (xr < at) {
          at = xr - 3;
          DensitiesAlong4(distAlong, map, m, scaleU, e.pres, at, block);
        }
        if (block.density[xr - at] >= 255) break;
        if (count == kRunChunk) {
          run(xr + 1, v, count, values);
          count = 0;
        }
        values[kRunChunk - 1 - count++] = uint8_t(block.value[xr - at]);
      }
      if (count != 0) run(xr + 1, v, count, values + (kRunChunk - count));
    }
    if (full != 0 && xl <= xr) span(xl, v, xr - xl + 1, full);
  }
}

}  // namespace brush5_detail
