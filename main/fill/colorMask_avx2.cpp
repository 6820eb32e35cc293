// One colour of the colour-range selection over a row, sixteen pixels a
// step in 256-bit lanes, the SSE2 row's arithmetic lane for lane (colorMask.h
// says why it equals the scalar row). Only this file is built for AVX2,
// through the target pragma after every include, so no inline function of a
// header is compiled for it; Rendering calls it only where the processor
// reports AVX2.
#include "main/fill/colorMask.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QR_COLOR_RANGE_AVX2 1
#include <immintrin.h>
#endif

#if defined(QR_COLOR_RANGE_AVX2)

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace detail {
namespace {

// trunc (Single (1.5 - d / r2) * 512) of eight distances (see the SSE2 row).
inline __m256i Falloff8(__m256i d, __m256d r2, __m256d half3) {
  const __m256d lo =
      _mm256_sub_pd(half3, _mm256_div_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(d)), r2));
  const __m256d hi =
      _mm256_sub_pd(half3, _mm256_div_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(d, 1)), r2));
  const __m256 x =
      _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(lo)), _mm256_cvtpd_ps(hi), 1);
  return _mm256_cvttps_epi32(_mm256_mul_ps(x, _mm256_set1_ps(512.0f)));
}

inline __m256i Distance8(const uint32_t* bg, const uint32_t* r, __m256i qbg, __m256i qr) {
  const __m256i dbg =
      _mm256_sub_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bg)), qbg);
  const __m256i dr =
      _mm256_sub_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r)), qr);
  return _mm256_add_epi32(_mm256_madd_epi16(dbg, dbg), _mm256_madd_epi16(dr, dr));
}

// The packs of two 8-lane words into sixteen 16-bit lanes in pixel order (the
// instruction interleaves the 128-bit halves).
inline __m256i PackInOrder(__m256i a, __m256i b) {
  return _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
}

}  // namespace

void colorRange_apply_row_avx2(uint8_t* b, const sBGRA* src, const uint8_t* active,
                               const TColorRangeLanes& lanes, int32_t n, const SPicCol& color) {
  const uint32_t r2 = uint32_t(color.range) * color.range * 2;
  const __m256i qbg = _mm256_set1_epi32(int32_t(color.col.B | uint32_t(color.col.G) << 16));
  const __m256i qr = _mm256_set1_epi32(int32_t(color.col.R));
  const __m256i hitMax1 = _mm256_set1_epi32(int32_t(ColorRangeHitMax(r2) + 1));
  const __m256i full1 = _mm256_set1_epi32(int32_t(r2 + 1));
  const __m256d r2d = _mm256_set1_pd(double(r2));
  const __m256d half3 = _mm256_set1_pd(1.5);
  const __m256i v255 = _mm256_set1_epi16(255);
  const __m256i k8081 = _mm256_set1_epi16(int16_t(0x8081));
  int32_t x = 0;
  for (; x + 16 <= n; x += 16) {
    const __m256i d0 = Distance8(lanes.bg + x, lanes.r + x, qbg, qr);
    const __m256i d1 = Distance8(lanes.bg + x + 8, lanes.r + x + 8, qbg, qr);
    const __m256i hit0 = _mm256_cmpgt_epi32(hitMax1, d0);
    const __m256i hit1 = _mm256_cmpgt_epi32(hitMax1, d1);
    if (_mm256_testz_si256(_mm256_or_si256(hit0, hit1), _mm256_or_si256(hit0, hit1)) != 0)
      continue;
    const __m256i hit = PackInOrder(hit0, hit1);
    const __m256i full =
        PackInOrder(_mm256_cmpgt_epi32(full1, d0), _mm256_cmpgt_epi32(full1, d1));
    __m256i v = _mm256_and_si256(full, v255);
    const __m256i band = _mm256_andnot_si256(full, hit);
    if (_mm256_testz_si256(band, band) == 0) {
      const __m256i f = PackInOrder(Falloff8(d0, r2d, half3), Falloff8(d1, r2d, half3));
      const __m256i na = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.na + x));
      const __m256i q =
          _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(f, na), k8081), 7);
      const __m256i raised = _mm256_min_epi16(_mm256_add_epi16(f, q), v255);
      v = _mm256_or_si256(v, _mm256_and_si256(band, raised));
    }
    const __m128i v8 =
        _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
    const __m128i res = color.sign ? _mm_adds_epu8(old, v8) : _mm_subs_epu8(old, v8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b + x), res);
  }
  if (x < n) colorRange_apply_row_scalar(b + x, src + x, active + x, n - x, color);
}

}  // namespace detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

namespace detail {

void colorRange_apply_row_avx2(uint8_t* b, const sBGRA* src, const uint8_t* active,
                               const TColorRangeLanes& lanes, int32_t n, const SPicCol& color) {
  colorRange_apply_row_sse2(b, src, active, lanes, n, color);
}

}  // namespace detail

#endif
