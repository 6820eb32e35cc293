/*
 * Computes the max-combine row sixteen pixels a step in SSE2. Each coverage is widened to a 16-bit
 * lane, multiplied by the value and divided by 255, then packed back to bytes and kept wherever it
 * is the larger. The scalar row finishes the rest.
 */
#include "main/raster/paintSlots.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void detail::combine_max8_row_sse2(uint8_t* pixels, size_t n, uint8_t value,
                                   const uint8_t* coverage) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i v = _mm_set1_epi16(int16_t(value));
  const __m128i k8081 = _mm_set1_epi16(int16_t(0x8081));
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + i));
    // The products are at most 255 * 255 = 65025, so they fit unsigned 16-bit lanes, and each
    // quotient fits a byte, so the pack never saturates.
    const __m128i lo = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(_mm_unpacklo_epi8(c, zero), v), k8081), 7);
    const __m128i hi = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(_mm_unpackhi_epi8(c, zero), v), k8081), 7);
    __m128i* p = reinterpret_cast<__m128i*>(pixels + i);
    _mm_storeu_si128(p, _mm_max_epu8(_mm_loadu_si128(p), _mm_packus_epi16(lo, hi)));
  }
  // Whatever is left after the last full step of 16, or the whole row when n < 16, goes through
  // the scalar row.
  combine_max8_row_scalar(pixels + i, n - i, value, coverage + i);
#else
  combine_max8_row_scalar(pixels, n, value, coverage);
#endif
}
