#include "main/brush/dabSoftRow.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "main/raster/pixelMix.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brush5_detail {

namespace {

// round(min(max(v, 0), top)), ties to even, for top below 2^23: adding and
// taking away 2^23 rounds under the default rounding mode; NaN fails both
// tests and gives 0.
inline int32_t RoundClamped(Single v, Single top) {
  if (!(v > 0.0f)) return 0;
  if (v >= top) return int32_t(top);
  return int32_t((v + 8388608.0f) - 8388608.0f);
}

}  // namespace

int32_t SoftRowValuesScalar(const SSoftRow& row, int32_t x0, int32_t n, uint8_t* values) {
  const Single maxIndex = Single(row.maxIndex);
  for (int32_t i = 0; i < n; ++i) {
    const Single du = Single(x0 + i) + 0.5f - row.m;
    Single d = row.distAlong[RoundClamped(std::fabs(du) * row.scaleU, 512.0f)];
    if (d > 1.0f) d = 1.0f;
    const int32_t density = row.map[RoundClamped(maxIndex * d, maxIndex)];
    if (density >= 255) return i;
    values[i] = uint8_t(RoundClamped(Single(density) * row.pres, 255.0f));
  }
  return n;
}

#if defined(__SSE2__)
namespace {

// The lane form of RoundClamped: the max with 0 gives 0 for NaN, as max takes
// its second operand when either is NaN.
inline __m128 RoundClampedWhole4(__m128 v, __m128 top) {
  const __m128 c = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), top);
  const __m128 big = _mm_set1_ps(8388608.0f);
  return _mm_sub_ps(_mm_add_ps(c, big), big);
}
// The conversion rounds in the current mode as adding and taking away 2^23
// does, the same whole number for every value in [0, 2^23).
inline __m128i RoundClamped4(__m128 v, __m128 top) {
  return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), top));
}

// kComputed: the table entries computed from the row's column (squares and
// their sum are whole numbers below 2^24, exact in singles as the table's
// integer sum is; the square root rounds alike; /512 is exact).
template <bool kComputed>
int32_t SoftRowSse2(const SSoftRow& row, int32_t x0, int32_t n, uint8_t* values) {
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 m = _mm_set1_ps(row.m);
  const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  const __m128 scaleU = _mm_set1_ps(row.scaleU);
  const __m128 top512 = _mm_set1_ps(512.0f);
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 maxIndex = _mm_set1_ps(Single(row.maxIndex));
  const __m128 pres = _mm_set1_ps(row.pres);
  const __m128 top255 = _mm_set1_ps(255.0f);
  const __m128i full = _mm_set1_epi32(254);
  const __m128 column2 = _mm_set1_ps(Single(row.column) * Single(row.column));
  const __m128 inv512 = _mm_set1_ps(1.0f / 512.0f);
  alignas(16) int32_t lane[4];
  for (int32_t i = 0; i < n; i += 4) {
    const __m128 px = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x0 + i), _mm_setr_epi32(0, 1, 2, 3)));
    const __m128 du = _mm_sub_ps(_mm_add_ps(px, half), m);
    const __m128 at = RoundClampedWhole4(_mm_mul_ps(_mm_and_ps(du, absMask), scaleU), top512);
    __m128 d;
    if constexpr (kComputed) {
      const __m128 sum = _mm_add_ps(_mm_mul_ps(at, at), column2);
      d = _mm_min_ps(_mm_mul_ps(_mm_sqrt_ps(sum), inv512), one);
    } else {
      _mm_store_si128(reinterpret_cast<__m128i*>(lane), _mm_cvttps_epi32(at));
      d = _mm_min_ps(_mm_setr_ps(row.distAlong[lane[0]], row.distAlong[lane[1]],
                                 row.distAlong[lane[2]], row.distAlong[lane[3]]),
                     one);
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(lane),
                    RoundClamped4(_mm_mul_ps(maxIndex, d), maxIndex));
    const __m128i density =
        _mm_setr_epi32(row.map[lane[0]], row.map[lane[1]], row.map[lane[2]], row.map[lane[3]]);
    const __m128i v = RoundClamped4(_mm_mul_ps(_mm_cvtepi32_ps(density), pres), top255);
    const __m128i w = _mm_packs_epi32(v, v);
    const uint32_t bytes = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(w, w)));
    std::memcpy(values + i, &bytes, 4);
    const int32_t lanes = n - i < 4 ? n - i : 4;
    const int32_t fullAt =
        _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(density, full))) & ((1 << lanes) - 1);
    if (fullAt != 0) return i + std::countr_zero(uint32_t(fullAt));
  }
  return n;
}

}  // namespace

int32_t SoftRowValuesSse2(const SSoftRow& row, int32_t x0, int32_t n, uint8_t* values) {
  if (row.column >= 0) return SoftRowSse2<true>(row, x0, n, values);
  return SoftRowSse2<false>(row, x0, n, values);
}
#else
int32_t SoftRowValuesSse2(const SSoftRow& row, int32_t x0, int32_t n, uint8_t* values) {
  return SoftRowValuesScalar(row, x0, n, values);
}
#endif

int32_t SoftRowValues(const SSoftRow& row, int32_t x0, int32_t n, uint8_t* values) {
  if (detail::CpuHasAvx2()) return SoftRowValuesAvx2(row, x0, n, values);
  return SoftRowValuesSse2(row, x0, n, values);
}

}  // namespace brush5_detail
