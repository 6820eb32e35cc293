// One colour of the colour-range selection over a row, eight pixels a step
// in 128-bit lanes; colorMask.h gives the lane arithmetic and why it equals
// the scalar row.
#include <emmintrin.h>

#include "main/fill/colorMask.h"

namespace detail {
namespace {

// trunc (Single (1.5 - d / r2) * 512) of four distances; the quotient and
// the difference in doubles, the conversion to a Single in the current
// rounding mode, as the scalar falloff takes them.
inline __m128i Falloff4(__m128i d, __m128d r2, __m128d half3) {
  const __m128d lo = _mm_sub_pd(half3, _mm_div_pd(_mm_cvtepi32_pd(d), r2));
  const __m128d hi =
      _mm_sub_pd(half3, _mm_div_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(d, 0xEE)), r2));
  const __m128 x = _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
  return _mm_cvttps_epi32(_mm_mul_ps(x, _mm_set1_ps(512.0f)));
}

inline __m128i Distance4(const uint32_t* bg, const uint32_t* r, __m128i qbg, __m128i qr) {
  const __m128i dbg =
      _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bg)), qbg);
  const __m128i dr = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r)), qr);
  return _mm_add_epi32(_mm_madd_epi16(dbg, dbg), _mm_madd_epi16(dr, dr));
}

}  // namespace

void colorRange_apply_row_sse2(uint8_t* b, const sBGRA* src, const uint8_t* active,
                               const TColorRangeLanes& lanes, int32_t n, const SPicCol& color) {
  const uint32_t r2 = uint32_t(color.range) * color.range * 2;
  const __m128i qbg = _mm_set1_epi32(int32_t(color.col.B | uint32_t(color.col.G) << 16));
  const __m128i qr = _mm_set1_epi32(int32_t(color.col.R));
  const __m128i hitMax1 = _mm_set1_epi32(int32_t(ColorRangeHitMax(r2) + 1));
  const __m128i full1 = _mm_set1_epi32(int32_t(r2 + 1));
  const __m128d r2d = _mm_set1_pd(double(r2));
  const __m128d half3 = _mm_set1_pd(1.5);
  const __m128i v255 = _mm_set1_epi16(255);
  const __m128i k8081 = _mm_set1_epi16(int16_t(0x8081));
  int32_t x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m128i d0 = Distance4(lanes.bg + x, lanes.r + x, qbg, qr);
    const __m128i d1 = Distance4(lanes.bg + x + 4, lanes.r + x + 4, qbg, qr);
    const __m128i hit = _mm_packs_epi32(_mm_cmpgt_epi32(hitMax1, d0), _mm_cmpgt_epi32(hitMax1, d1));
    if (_mm_movemask_epi8(hit) == 0) continue;
    const __m128i full = _mm_packs_epi32(_mm_cmpgt_epi32(full1, d0), _mm_cmpgt_epi32(full1, d1));
    __m128i v = _mm_and_si128(full, v255);
    const __m128i band = _mm_andnot_si128(full, hit);
    if (_mm_movemask_epi8(band) != 0) {
      const __m128i f = _mm_packs_epi32(Falloff4(d0, r2d, half3), Falloff4(d1, r2d, half3));
      const __m128i na = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes.na + x));
      const __m128i q = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(f, na), k8081), 7);
      const __m128i raised = _mm_min_epi16(_mm_add_epi16(f, q), v255);
      v = _mm_or_si128(v, _mm_and_si128(band, raised));
    }
    const __m128i v8 = _mm_packus_epi16(v, v);
    const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + x));
    const __m128i res = color.sign ? _mm_adds_epu8(old, v8) : _mm_subs_epu8(old, v8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(b + x), res);
  }
  if (x < n) colorRange_apply_row_scalar(b + x, src + x, active + x, n - x, color);
}

}  // namespace detail
