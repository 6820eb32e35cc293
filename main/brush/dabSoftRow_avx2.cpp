// The soft run of a dab row eight pixels a step: the scalar row's steps in
// 256-bit lanes, the two table reads as gathers. Only this file is built for
// AVX2, through the target pragma after every include, so no inline function
// of a header is compiled for it; SoftRowValues calls it only where the
// processor reports AVX2.
#include <bit>
#include <cstring>

#include "main/brush/dabSoftRow.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QR_DAB_AVX2 1
#include <immintrin.h>
#endif

#if defined(QR_DAB_AVX2)

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace brush5_detail {
namespace {

inline __m256 RoundClampedWhole8(__m256 v, __m256 top) {
  const __m256 c = _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), top);
  const __m256 big = _mm256_set1_ps(8388608.0f);
  return _mm256_sub_ps(_mm256_add_ps(c, big), big);
}
// The conversion rounds in the current mode as adding and taking away 2^23
// does, the same whole number for every value in [0, 2^23).
inline __m256i RoundClamped8(__m256 v, __m256 top) {
  return _mm256_cvtps_epi32(_mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), top));
}

// kComputed: the table entries computed from the row's column, as in the
// SSE2 form.
template <bool kComputed>
int32_t SoftRowAvx2(const SSoftRow& row, int32_t x0, int32_t n, uint8_t* values) {
  const __m256 half = _mm256_set1_ps(0.5f);
  const __m256 m = _mm256_set1_ps(row.m);
  const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  const __m256 scaleU = _mm256_set1_ps(row.scaleU);
  const __m256 top512 = _mm256_set1_ps(512.0f);
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256 maxIndex = _mm256_set1_ps(Single(row.maxIndex));
  const __m256 pres = _mm256_set1_ps(row.pres);
  const __m256 top255 = _mm256_set1_ps(255.0f);
  const __m256i full = _mm256_set1_epi32(254);
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256 column2 = _mm256_set1_ps(Single(row.column) * Single(row.column));
  const __m256 inv512 = _mm256_set1_ps(1.0f / 512.0f);
  for (int32_t i = 0; i < n; i += 8) {
    const __m256 px = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(x0 + i), lane));
    const __m256 du = _mm256_sub_ps(_mm256_add_ps(px, half), m);
    const __m256 at = RoundClampedWhole8(_mm256_mul_ps(_mm256_and_ps(du, absMask), scaleU), top512);
    __m256 d;
    if constexpr (kComputed) {
      const __m256 sum = _mm256_add_ps(_mm256_mul_ps(at, at), column2);
      d = _mm256_min_ps(_mm256_mul_ps(_mm256_sqrt_ps(sum), inv512), one);
    } else {
      d = _mm256_min_ps(_mm256_i32gather_ps(row.distAlong, _mm256_cvttps_epi32(at), 4), one);
    }
    const __m256i density =
        _mm256_i32gather_epi32(row.map, RoundClamped8(_mm256_mul_ps(maxIndex, d), maxIndex), 4);
    const __m256i v = RoundClamped8(_mm256_mul_ps(_mm256_cvtepi32_ps(density), pres), top255);
    // Values 0..255 pack to bytes within each 128-bit half: lanes 0..3 in the
    // low word of the low half, 4..7 in that of the high half.
    const __m256i w = _mm256_packs_epi32(v, v);
    const __m256i b = _mm256_packus_epi16(w, w);
    const uint32_t lo = uint32_t(_mm_cvtsi128_si32(_mm256_castsi256_si128(b)));
    const uint32_t hi = uint32_t(_mm_cvtsi128_si32(_mm256_extracti128_si256(b, 1)));
    std::memcpy(values + i, &lo, 4);
    std::memcpy(values + i + 4, &hi, 4);
    const int32_t lanes = n - i < 8 ? n - i : 8;
    const int32_t fullAt =
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(density, full))) &
        ((1 << lanes) - 1);
    if (fullAt != 0) return i + std::countr_zero(uint32_t(fullAt));
  }
  return n;
}

}  // namespace

int32_t SoftRowValuesAvx2(const SSoftRow& row, int32_t x0, int32_t n, uint8_t* values) {
  if (row.column >= 0) return SoftRowAvx2<true>(row, x0, n, values);
  return SoftRowAvx2<false>(row, x0, n, values);
}

}  // namespace brush5_detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

namespace brush5_detail {
int32_t SoftRowValuesAvx2(const SSoftRow& row, int32_t x0, int32_t n, uint8_t* values) {
  return SoftRowValuesScalar(row, x0, n, values);
}
}  // namespace brush5_detail

#endif
