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
#include <cstring>
#include <limits>

#include "main/brush/dabEllipseRows.h"
#include "main/brush/dabSoftRow.h"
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

#if defined(__SSE2__)
template <class Span, class Run>
void DrawLargeEllipseRows(const SEllipseDraw& e, const CGradeMapObj5& map, const Single* dist,
                          Span&& span, Run&& run);
#endif

// The large ellipse in row form over (u, v); the column form calls it with the
// axes exchanged. Edge pixels are sampled on six sub-rows; interior pixels read
// the distance table until full density, then take the constant value.
// Without kRows every pixel goes through put, the table read down its column:
// the pixel form, which the row form (DrawLargeEllipseRows, row writes through
// span and run) is proved equal to. Without SSE2 both take the pixel form.
template <bool kRows, class Put, class Span, class Run>
void DrawLargeEllipse(const SEllipseDraw& e, const CGradeMapObj5& map, const Single* dist,
                      Put&& put, Span&& span, Run&& run) {
#if defined(__SSE2__)
  if constexpr (kRows) {
    if (DabRowsAvx2Usable()) {
      struct SWriters {
        Span& span;
        Run& run;
      } writers{span, run};
      const SDabRowSink sink{
          &writers,
          [](void* c, int32_t u, int32_t v, int32_t n, int32_t value) {
            static_cast<SWriters*>(c)->span(u, v, n, value);
          },
          [](void* c, int32_t u, int32_t v, int32_t n, const uint8_t* values) {
            static_cast<SWriters*>(c)->run(u, v, n, values);
          }};
      if (DrawLargeEllipseRowsAvx2(e, map, sink)) return;
    }
    DrawLargeEllipseRows(e, map, dist, span, run);
    return;
  }
#endif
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
      o = std::min(o, detail::FloorToInt32(cs[k]));
      t = std::max(t, detail::FloorToInt32(ce[k]));
    }
    if (o > t) continue;

    // One edge pixel: the samples of the sub-rows over [x, x + 1], n of them
    // inside, lo..hi their extent along the row, kFirst and kLast the first and
    // last sub-row that has any; its value goes out. Returns false for an
    // interior pixel (all 36 samples inside).
    auto edgePixel = [&](int32_t x) {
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
      int32_t density = 255;
      if (!e.antiOff) {
        const Single du = (lo + hi) / 2.0f - m;
        const Single dv = (sy[kFirst] + sy[kLast]) / 2.0f;
        density = CoverageDensity(densityAt(du, dv), n);
      }
      const int32_t value = DabValue(density, e.pres);
      if (value != 0) put(x, v, value);
      return true;
    };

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
  }
}

#if defined(__SSE2__)
namespace rows_detail {

// Pixels of a row collected for one row write.
constexpr int32_t kRunChunk = 256;

inline __m128 Select(__m128 mask, __m128 a, __m128 b) {
  return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// round(min(max(v, 0), top)) for top below 2^23, ties to even: the guarded
// ends of each rounding of the pixel form (0 for a value not above 0 or NaN,
// the top for one at or above it) are a max with 0, which gives 0 for NaN, then
// a min with the top. The conversion rounds in the current rounding mode, as
// the pixel form's adding and taking away of 2^23 does: for values in
// [0, 2^23) the two give the same whole number in every mode, ties to even in
// the default one.
inline __m128i RoundClamped4(__m128 v, __m128 top) {
  return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), top));
}

// round(min(max(v, 0), top)) as a whole single, the value RoundClamped4
// truncates to an integer.
inline __m128 RoundClampedWhole4(__m128 v, __m128 top) {
  const __m128 c = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), top);
  const __m128 big = _mm_set1_ps(8388608.0f);
  return _mm_sub_ps(_mm_add_ps(c, big), big);
}

// The distance table's entry [i][j] for whole i and j in 0..512, computed
// instead of read: sqrt(i^2 + j^2) / 512. The squares and their sum are whole
// numbers below 2^24, exact in single precision like the integer sum the table
// converts, the square root rounds alike in lanes and in the scalar call, and
// the scaling by a power of two is exact. A read of the 1 MiB table misses the
// cache for most dabs; the square root does not.
inline __m128 Distance4(__m128 i, __m128 j) {
  const __m128 sum = _mm_add_ps(_mm_mul_ps(i, i), _mm_mul_ps(j, j));
  return _mm_mul_ps(_mm_sqrt_ps(sum), _mm_set1_ps(1.0f / 512.0f));
}

// table[index[i]] for the four lanes.
inline __m128 GatherSingle(const Single* table, __m128i index) {
  alignas(16) int32_t i[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
  return _mm_setr_ps(table[i[0]], table[i[1]], table[i[2]], table[i[3]]);
}
inline __m128i GatherInt(const int32_t* table, __m128i index) {
  alignas(16) int32_t i[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
  return _mm_setr_epi32(table[i[0]], table[i[1]], table[i[2]], table[i[3]]);
}

// The four low bytes of four 32-bit lanes holding 0..255.
inline uint32_t PackBytes4(__m128i v) {
  const __m128i w = _mm_packs_epi32(v, v);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(w, w)));
}

// What every row of one dab shares, in lanes.
struct SRowConsts {
  __m128 scaleU, scaleV, maxIndex, pres, top255, dist512, one, six, half, absMask;
  __m128 fltMax, fltLowest;
  const int32_t* mapTable;
};

// The map density at ratio d (already at most 1) and its dab value at the
// pressure: map.getAlpha(d) and DabValue in lanes.
inline __m128i MapDensity4(const SRowConsts& k, __m128 d) {
  return GatherInt(k.mapTable, RoundClamped4(_mm_mul_ps(k.maxIndex, d), k.maxIndex));
}
inline __m128i DabValue4(const SRowConsts& k, __m128i density) {
  return RoundClamped4(_mm_mul_ps(_mm_cvtepi32_ps(density), k.pres), k.top255);
}

// The values of one row collected from its left end in rising x and handed to
// run in chunks of up to kRunChunk.
template <class Run>
struct SRowFromLeft {
  SRowFromLeft(Run& r, int32_t row, int32_t x) : run(r), v(row), start(x) {}
  Run& run;
  int32_t v;
  int32_t start;
  int32_t count = 0;
  alignas(16) uint8_t values[kRunChunk + 8];
  // The first n (0..4) of the four lanes go out for pixels start + count on.
  void push(__m128i lanes, int32_t n) {
    if (count + 4 > kRunChunk) flush();
    const uint32_t bytes = PackBytes4(lanes);
    std::memcpy(values + count, &bytes, 4);
    count += n;
  }
  // n values from p for the pixels start + count on.
  void append(const uint8_t* p, int32_t n) {
    while (n > 0) {
      if (count == kRunChunk) flush();
      const int32_t k = std::min(n, kRunChunk - count);
      std::memcpy(values + count, p, size_t(k));
      count += k;
      p += k;
      n -= k;
    }
  }
  void flush() {
    if (count != 0) run(start, v, count, values);
    start += count;
    count = 0;
  }
};

// The same from the right end in falling x: the values are stored from the top
// of the buffer down so that each write reads them in rising x.
template <class Run>
struct SRowFromRight {
  SRowFromRight(Run& r, int32_t row, int32_t x) : run(r), v(row), end(x) {}
  Run& run;
  int32_t v;
  int32_t end;  // one past the last pixel not yet handed out
  int32_t pos = kRunChunk + 4;
  alignas(16) uint8_t values[kRunChunk + 4];
  // The last n (0..4) of the four lanes go out for the n pixels below end.
  void push(__m128i lanes, int32_t n) {
    if (pos - 4 < 0) flush();
    const uint32_t bytes = PackBytes4(lanes);
    std::memcpy(values + pos - 4, &bytes, 4);
    pos -= n;
  }
  void flush() {
    const int32_t count = kRunChunk + 4 - pos;
    if (count != 0) run(end - count, v, count, values + pos);
    end -= count;
    pos = kRunChunk + 4;
  }
};

}  // namespace rows_detail

// The row form of DrawLargeEllipse: each row's values go out in row writes, the
// full run through span (u, v, n, value) and everything else through run
// (u, v, n, values), where a value of 0 writes nothing. The six sub-rows of a
// row take their square roots and divisions in lanes; edge pixels come four
// pixels at a time, the soft run from the left through the SoftRowValues row
// kernel and the one from the right (only before a full run) four at a time,
// every lane taking the single-precision steps of the pixel form:
// - max and min of finite values not below +0 are those of the scalar steps,
//   and the extent of the inside sub-rows is a min or max over them in any order;
// - the samples s = 6 (b - a) of a sub-row with b > a lie in (0, 6], so their
//   ceiling is their truncation, one more when s has a fraction;
// - the sub-row offsets rise with k, so the first and last inside sub-row hold
//   the least and the greatest sy of the inside ones;
// - (d n + 35) div 36 for d n + 35 below 2^16 is (d n + 35) * 58255 >> 21;
// - the distance table's entries are computed (Distance4), so dist must be the
//   shared table PenDistanceTable(), as the renderer's is;
// - lanes past the row's ends are computed and not used.
template <class Span, class Run>
void DrawLargeEllipseRows(const SEllipseDraw& e, const CGradeMapObj5& map, const Single* dist,
                          Span&& span, Run&& run) {
  using namespace rows_detail;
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

  SRowConsts k;
  k.scaleU = _mm_set1_ps(scaleU);
  k.scaleV = _mm_set1_ps(scaleV);
  k.maxIndex = _mm_set1_ps(Single(map.getMaxIndex()));
  k.pres = _mm_set1_ps(e.pres);
  k.top255 = _mm_set1_ps(255.0f);
  k.dist512 = _mm_set1_ps(Single(kDistMax));
  k.one = _mm_set1_ps(1.0f);
  k.six = _mm_set1_ps(6.0f);
  k.half = _mm_set1_ps(0.5f);
  k.absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  k.fltMax = _mm_set1_ps(std::numeric_limits<Single>::max());
  k.fltLowest = _mm_set1_ps(std::numeric_limits<Single>::lowest());
  k.mapTable = map.entries();
  const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
  const __m128 A2sqV = _mm_set1_ps(A2sq);
  const __m128 A1V = _mm_set1_ps(e.A1);
  const __m128 A2V = _mm_set1_ps(e.A2);
  const __m128 cvV = _mm_set1_ps(e.cv);
  const __m128 leftV = _mm_set1_ps(leftEdge);
  const __m128 rightV = _mm_set1_ps(rightEdge);
  // Sub-rows 6 and 7 are never inside: their offset puts sy^2 at infinity.
  const __m128 subRow0 = _mm_setr_ps(kSubRow[0], kSubRow[1], kSubRow[2], kSubRow[3]);
  const __m128 subRow1 =
      _mm_setr_ps(kSubRow[4], kSubRow[5], std::numeric_limits<Single>::max(),
                  std::numeric_limits<Single>::max());

  // The sub-row geometry of a batch of rows goes first: its square roots and
  // divisions do not depend on one another, so they overlap instead of each
  // row's pixels waiting for its own.
  constexpr int32_t kBatch = 16;
  alignas(16) Single syAll[kBatch][8];
  alignas(16) Single csAll[kBatch][8];
  alignas(16) Single ceAll[kBatch][8];
  Single mAll[kBatch];
  int32_t validAll[kBatch];
  int32_t oAll[kBatch];
  int32_t tAll[kBatch];
  __m128i pairNAll[kBatch];
  __m128i pairValuesAll[kBatch];
  // Pixels xs of row i of the batch as edge pixels: the count of inside
  // samples (36 for an interior pixel) and the value.
  auto edgeAt = [&](int32_t i, __m128i xs, __m128i& n) {
    const Single* sy = syAll[i];
    const Single* cs = csAll[i];
    const Single* ce = ceAll[i];
    const __m128 mV = _mm_set1_ps(mAll[i]);
    const __m128 xl = _mm_cvtepi32_ps(xs);
    const __m128 xr = _mm_add_ps(xl, k.one);
    n = _mm_setzero_si128();
    __m128 lo = k.fltMax;
    __m128 hi = _mm_setzero_ps();
    __m128 syFirst = k.fltMax;
    __m128 syLast = k.fltLowest;
    for (int32_t j = 0; j < 6; ++j) {
      const __m128 syB = _mm_set1_ps(sy[j]);
      const __m128 a = _mm_max_ps(_mm_set1_ps(cs[j]), xl);
      const __m128 b = _mm_min_ps(_mm_set1_ps(ce[j]), xr);
      const __m128 in = _mm_cmpgt_ps(b, a);
      const __m128 s = _mm_mul_ps(k.six, _mm_sub_ps(b, a));
      const __m128i w = _mm_cvttps_epi32(s);
      // w - (w < s): the fraction's compare is all ones, -1.
      const __m128i c = _mm_sub_epi32(w, _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(w), s)));
      n = _mm_add_epi32(n, _mm_and_si128(c, _mm_castps_si128(in)));
      // a is at least x >= +0: the max with 0 keeps it, the max with the
      // largest float drops an outside sub-row.
      lo = _mm_min_ps(lo, _mm_max_ps(a, _mm_andnot_ps(in, k.fltMax)));
      hi = _mm_max_ps(hi, _mm_and_ps(in, b));
      syFirst = _mm_min_ps(syFirst, Select(in, syB, k.fltMax));
      syLast = _mm_max_ps(syLast, Select(in, syB, k.fltLowest));
    }
    __m128i density = _mm_set1_epi32(255);
    if (!e.antiOff) {
      const __m128 du = _mm_sub_ps(_mm_mul_ps(_mm_add_ps(lo, hi), k.half), mV);
      const __m128 dv = _mm_mul_ps(_mm_add_ps(syFirst, syLast), k.half);
      const __m128 iu =
          RoundClampedWhole4(_mm_mul_ps(_mm_and_ps(du, k.absMask), k.scaleU), k.dist512);
      const __m128 iv =
          RoundClampedWhole4(_mm_mul_ps(_mm_and_ps(dv, k.absMask), k.scaleV), k.dist512);
      const __m128 d = _mm_min_ps(Distance4(iu, iv), k.one);
      const __m128i mapped = MapDensity4(k, d);
      // max(1, (mapped * n + 35) div 36); mapped is at most 255 and n at most
      // 36, so dn is at most 9215 and sits in each lane's low 16 bits (the
      // 16-bit product of the low halves is the whole product), and x div 36
      // is (x * 58255) >> 21 for every 16-bit x: pmulhuw, then >> 5.
      const __m128i dn =
          _mm_add_epi32(_mm_mullo_epi16(mapped, n), _mm_set1_epi32(35));
      const __m128i q = _mm_srli_epi32(_mm_mulhi_epu16(dn, _mm_set1_epi32(58255)), 5);
      density = _mm_max_epi16(q, _mm_set1_epi32(1));
    }
    // No sample inside: nothing is written.
    return _mm_andnot_si128(_mm_cmpeq_epi32(n, _mm_setzero_si128()), DabValue4(k, density));
  };
  for (int32_t vb = v0; vb < v1; vb += kBatch) {
    const int32_t nb = std::min(kBatch, v1 - vb);
    for (int32_t r = 0; r < nb; ++r) {
      const int32_t v = vb + r;
      const Single m = e.cu + e.shear * (Single(v) - e.cv);
      mAll[r] = m;
      const __m128 mV = _mm_set1_ps(m);
      const __m128 vV = _mm_set1_ps(Single(v));
      int32_t validMask = 0;
      for (int32_t g = 0; g < 2; ++g) {
        const __m128 y = _mm_sub_ps(_mm_add_ps(vV, g == 0 ? subRow0 : subRow1), cvV);
        const __m128 y2 = _mm_mul_ps(y, y);
        const __m128 inside = _mm_cmpgt_ps(A2sqV, y2);
        const __m128 h = _mm_div_ps(_mm_mul_ps(_mm_sqrt_ps(_mm_sub_ps(A2sqV, y2)), A1V), A2V);
        const __m128 from = _mm_max_ps(_mm_sub_ps(mV, h), leftV);
        const __m128 to = _mm_min_ps(_mm_add_ps(mV, h), rightV);
        const __m128 out = _mm_or_ps(_mm_cmpgt_ps(from, rightV), _mm_cmplt_ps(to, leftV));
        const __m128 valid = _mm_andnot_ps(out, inside);
        validMask |= _mm_movemask_ps(valid) << (4 * g);
        _mm_store_ps(syAll[r] + 4 * g, y);
        // A sub-row with no samples gets the ends (largest, lowest) that no
        // pixel lies between, so the pixel loop needs no list of the valid ones.
        _mm_store_ps(csAll[r] + 4 * g, Select(valid, from, k.fltMax));
        _mm_store_ps(ceAll[r] + 4 * g, Select(valid, to, k.fltLowest));
      }
      validAll[r] = validMask;
    }
    // Then the row ends and the paired edge blocks of the batch (pixels o,
    // o + 1, t - 1 and t, below), again independent of one another.
    for (int32_t r = 0; r < nb; ++r) {
      oAll[r] = 1;
      tAll[r] = 0;
      if (validAll[r] == 0) continue;
      const Single* cs = csAll[r];
      const Single* ce = ceAll[r];
      // The valid ends lie in [leftEdge, rightEdge], finite and not below 0 (a
      // NaN end was replaced by the edge above), so their floor is their
      // truncation; at least one sub-row is valid.
      const int32_t o = int32_t(std::min({cs[0], cs[1], cs[2], cs[3], cs[4], cs[5]}));
      const int32_t t = int32_t(std::max({ce[0], ce[1], ce[2], ce[3], ce[4], ce[5]}));
      oAll[r] = o;
      tAll[r] = t;
      if (t - o >= 3)
        pairValuesAll[r] = edgeAt(r, _mm_setr_epi32(o, o + 1, t - 1, t), pairNAll[r]);
    }
    for (int32_t r = 0; r < nb; ++r) {
      const int32_t v = vb + r;
      const int32_t o = oAll[r];
      const int32_t t = tAll[r];
      if (o > t) continue;
      const Single m = mAll[r];
      const __m128 mV = _mm_set1_ps(m);

      auto edge4 = [&](int32_t x, __m128i& n) {
        return edgeAt(r, _mm_add_epi32(_mm_set1_epi32(x), lane), n);
      };

      SRowFromLeft<Run> left(run, v, o);
      SRowFromRight<Run> right(run, v, t + 1);
      int32_t first = t + 1;  // the first interior pixel
      int32_t last = first;   // the last interior pixel
      {
        const __m128i over35 = _mm_set1_epi32(35);
        // Pixels o, o + 1, t - 1 and t in one block first: most rows have all
        // their edge pixels there, and one block then does for both ends.
        const bool paired = t - o >= 3;
        const __m128i pairN = paired ? pairNAll[r] : _mm_setzero_si128();
        const __m128i pairValues = paired ? pairValuesAll[r] : _mm_setzero_si128();
        int32_t x = o;
        if (paired) {
          const int32_t interior =
              _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(pairN, over35))) & 3;
          if (interior != 0) {
            const int32_t i = std::countr_zero(uint32_t(interior));
            left.push(pairValues, i);
            first = o + i;
          } else {
            left.push(pairValues, 2);
            x = o + 2;
          }
        }
        // Left edge pixels from x up to the first interior pixel.
        if (first > t) {
          for (; x <= t; x += 4) {
            __m128i n;
            const __m128i values = edge4(x, n);
            const int32_t lanes = std::min(4, t - x + 1);
            const int32_t interior =
                _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(n, over35))) &
                ((1 << lanes) - 1);
            if (interior != 0) {
              const int32_t i = std::countr_zero(uint32_t(interior));
              left.push(values, i);
              first = x + i;
              break;
            }
            left.push(values, lanes);
          }
        }
        if (first > t) {
          left.flush();
          continue;
        }
        // Right edge pixels from t down to the last interior pixel, blocks
        // [x, x + 3]; the paired block's lanes 2 and 3 are those of [t - 3, t].
        x = t - 3;
        bool found = false;
        if (paired) {
          const int32_t below = std::max(2, first - x);
          const int32_t interior =
              _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(pairN, over35))) &
              (0xF & ~((1 << below) - 1));
          if (interior != 0) {
            const int32_t i = 31 - std::countl_zero(uint32_t(interior));
            right.push(pairValues, 3 - i);
            last = x + i;
            found = true;
          } else {
            right.push(pairValues, 2);
            x -= 2;
          }
        }
        for (; !found; x -= 4) {
          __m128i n;
          const __m128i values = edge4(x, n);
          const int32_t below = std::max(0, first - x);  // lanes left of the first interior
          const int32_t interior =
              _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(n, over35))) &
              (0xF & ~((1 << below) - 1));
          if (interior != 0) {
            const int32_t i = 31 - std::countl_zero(uint32_t(interior));
            right.push(values, 3 - i);
            last = x + i;
            break;
          }
          right.push(values, 4);
        }
      }
      int32_t xl = first;
      int32_t xr = last;
      if (!e.antiOff) {
        const Single dy = std::min(std::fabs(Single(v) + 0.5f - e.cv), dyLimit);
        const int32_t column = RoundIndex(dy * scaleV);
        // The table is symmetric (entry [i, j] is the root of i^2 + j^2 computed
        // alike both ways), so the column of this row is read as the contiguous
        // row [column].
        const Single* distAlong = dist + size_t(column) * kPenDistanceTableSize;
        const __m128 columnV = _mm_set1_ps(Single(column));
        auto soft4 = [&](int32_t at, __m128i& density) {
          const __m128 px = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(at), lane));
          const __m128 du = _mm_sub_ps(_mm_add_ps(px, k.half), mV);
          const __m128 index =
              RoundClampedWhole4(_mm_mul_ps(_mm_and_ps(du, k.absMask), k.scaleU), k.dist512);
          density = MapDensity4(k, _mm_min_ps(Distance4(index, columnV), k.one));
          return DabValue4(k, density);
        };
        const __m128i top = _mm_set1_epi32(254);
        // The soft parts, from the first interior pixel up and from the last one
        // down to full density, continue the edge pixels' writes.
        const SSoftRow soft{distAlong, k.mapTable, map.getMaxIndex(), m, scaleU, e.pres, column};
        if (xr - xl < 4) {
          // Up to four soft pixels, as in small dabs: one block here instead of
          // a call of the row kernel.
          __m128i density;
          const __m128i values = soft4(xl, density);
          const int32_t lanes = xr - xl + 1;
          const int32_t fullAt =
              _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(density, top))) &
              ((1 << lanes) - 1);
          const int32_t got = fullAt != 0 ? std::countr_zero(uint32_t(fullAt)) : lanes;
          left.push(values, got);
          xl += got;
        } else {
          while (xl <= xr) {
            if (left.count == kRunChunk) left.flush();
            const int32_t want = std::min(kRunChunk - left.count, xr - xl + 1);
            const int32_t got = SoftRowValues(soft, xl, want, left.values + left.count);
            left.count += got;
            xl += got;
            if (got < want) break;
          }
        }
        if (xl > xr) {
          // No pixel at full density: the right edge pixels continue the soft
          // part, one write for the whole row.
          left.append(right.values + right.pos, kRunChunk + 4 - right.pos);
          right.pos = kRunChunk + 4;
        }
        left.flush();
        if (xl <= xr) {
          for (int32_t x = xr - 3;; x -= 4) {
            __m128i density;
            const __m128i values = soft4(x, density);
            const int32_t below = std::max(0, xl - x);
            const int32_t fullAt =
                _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(density, top))) &
                (0xF & ~((1 << below) - 1));
            if (fullAt != 0) {
              const int32_t i = 31 - std::countl_zero(uint32_t(fullAt));
              right.push(values, 3 - i);
              xr = x + i;
              break;
            }
            right.push(values, 4);
          }
        }
      } else {
        left.flush();
      }
      right.flush();
      if (full != 0 && xl <= xr) span(xl, v, xr - xl + 1, full);
    }
  }
}
#endif

}  // namespace brush5_detail
