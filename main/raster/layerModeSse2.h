// The 16-bit lane helpers the SSE2 blend rows share (internal to the layer-mode
// files). Pixels are unpacked two to a register, B, G, R, A in lanes 0..3 and 4..7.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

namespace detail {

// x div 255 for x <= 65025 in 16-bit lanes: (x * 32897) >> 23.
inline __m128i Div255x16(__m128i x) {
  return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<int16_t>(0x8081))), 7);
}

// Lane 3 of each pixel (its alpha) in all four lanes of the pixel.
inline __m128i BroadcastAlpha16(__m128i v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
}

// num div f per 16-bit lane, f >= 1 where the result is used.
inline __m128i DivLanes(__m128i num, __m128i f) {
  const __m128i zero = _mm_setzero_si128();
  // f = 0 only where a = 0 and A = 0, whose lanes are replaced by the old pixel.
  const __m128i safe = _mm_or_si128(f, _mm_and_si128(_mm_cmpeq_epi16(f, zero), _mm_set1_epi16(1)));
  const __m128 nlo = _mm_cvtepi32_ps(_mm_unpacklo_epi16(num, zero));
  const __m128 nhi = _mm_cvtepi32_ps(_mm_unpackhi_epi16(num, zero));
  const __m128 flo = _mm_cvtepi32_ps(_mm_unpacklo_epi16(safe, zero));
  const __m128 fhi = _mm_cvtepi32_ps(_mm_unpackhi_epi16(safe, zero));
  const __m128i qlo = _mm_cvttps_epi32(_mm_div_ps(nlo, flo));
  const __m128i qhi = _mm_cvttps_epi32(_mm_div_ps(nhi, fhi));
  return _mm_packs_epi32(qlo, qhi);
}

}  // namespace detail

#endif
