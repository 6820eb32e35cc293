// Row form of PixelPutCoverage in 16-bit lanes, four pixels at a time.
// Per channel x = c * a + d * (255 - a) <= 65025 fits an unsigned lane, and
// (x * 32897 >> 16) >> 7 = x * 32897 >> 23, the scalar put's value: the bytes are equal.
#include "main/raster/pixelMix.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace detail {

void blend_coverage_bgra_row_sse2(psBGRA dst, const sBGRA* src, size_t count, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  size_t i = 0;
  if (a == 255) {
    for (; i + 4 <= count; i += 4) {
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
      const __m128i out = _mm_or_si128(_mm_and_si128(d, alphaMask), _mm_andnot_si128(alphaMask, s));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
    for (; i < count; ++i)
      dst[i].all = (dst[i].all & 0xFF000000u) | (src[i].all & 0x00FFFFFFu);
    return;
  }
  const __m128i zero = _mm_setzero_si128();
  const __m128i cover = _mm_set1_epi16(static_cast<int16_t>(a));
  const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(255 - a));
  const __m128i by255 = _mm_set1_epi16(static_cast<int16_t>(32897));
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i xlo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), cover),
                                      _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep));
    const __m128i xhi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), cover),
                                      _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep));
    const __m128i rlo = _mm_srli_epi16(_mm_mulhi_epu16(xlo, by255), 7);
    const __m128i rhi = _mm_srli_epi16(_mm_mulhi_epu16(xhi, by255), 7);
    const __m128i mixed = _mm_packus_epi16(rlo, rhi);
    const __m128i out =
        _mm_or_si128(_mm_and_si128(d, alphaMask), _mm_andnot_si128(alphaMask, mixed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
  for (; i < count; ++i)
    PutCoveragePartial(&dst[i], src[i].all, a);
}

}  // namespace detail

#else

namespace detail {
void blend_coverage_bgra_row_sse2(psBGRA dst, const sBGRA* src, size_t count, Cardinal a) {
  blend_coverage_bgra_row_scalar(dst, src, count, a);
}
}  // namespace detail

#endif
