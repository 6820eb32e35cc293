// The four-pixel step of MixPixelAlphaOver's row onto opaque pixels, inline for
// the row kernel and for the plain writers' short rows, which are too short to
// pay for the kernel's call. Per channel x = c * a + d * (255 - a) <= 65025 fits
// an unsigned 16-bit lane and (x * 32897 >> 16) >> 7 is x * 32897 >> 23, the
// scalar mix's value; a of 0 and 255 give d and c on that form, and the alpha
// stays 255.
#pragma once

#include <cstdint>
#include <cstring>

#include "main/raster/colorRec.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace detail {

// The colour's channels in 16-bit lanes, twice, as AlphaOverOpaque4 takes them.
inline __m128i AlphaOverColourLanes(Cardinal col) {
  return _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int32_t>(col)), _mm_setzero_si128());
}

// Mixes dst[0..3] with coverages a[0..3] when all four are opaque and answers
// true; otherwise writes nothing and answers false.
inline bool AlphaOverOpaque4(psBGRA dst, __m128i c, const uint8_t* a) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m128i full = _mm_set1_epi16(255);
  const __m128i by255 = _mm_set1_epi16(static_cast<int16_t>(32897));
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, alphaMask), alphaMask)) != 0xFFFF)
    return false;
  uint32_t four;
  std::memcpy(&four, a, 4);
  // Each pixel's coverage in its four channel lanes.
  __m128i cover = _mm_cvtsi32_si128(static_cast<int32_t>(four));
  cover = _mm_unpacklo_epi8(cover, cover);
  cover = _mm_unpacklo_epi16(cover, cover);
  const __m128i coverLo = _mm_unpacklo_epi8(cover, zero);
  const __m128i coverHi = _mm_unpackhi_epi8(cover, zero);
  const __m128i xlo =
      _mm_add_epi16(_mm_mullo_epi16(c, coverLo),
                    _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, coverLo)));
  const __m128i xhi =
      _mm_add_epi16(_mm_mullo_epi16(c, coverHi),
                    _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, coverHi)));
  const __m128i rlo = _mm_srli_epi16(_mm_mulhi_epu16(xlo, by255), 7);
  const __m128i rhi = _mm_srli_epi16(_mm_mulhi_epu16(xhi, by255), 7);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                   _mm_or_si128(_mm_packus_epi16(rlo, rhi), alphaMask));
  return true;
}

}  // namespace detail

#endif
