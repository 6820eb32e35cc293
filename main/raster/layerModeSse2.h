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

// The general mix of two pixels before its division: the numerator per channel
// lane, the union alpha f (the same in the four lanes of a pixel), the coverage a
// and the old pixel.
struct MixLanes {
  __m128i num, f, a, d;
};

// num div f for four pixels (lo: pixels 0 and 1, hi: 2 and 3) with one reciprocal
// per pixel: q = trunc(num * r + 2^-12) with r = 1 / f rounded to a single. The
// product is within 2^-22 * 255 of num / f, a quotient that is not whole lies at
// least 1 / 255 below the next whole number, and 2^-12 lies between the two, so
// q = num div f exactly (proved for every f 1..255 and num 0..255 f by the tests).
// f = 0 occurs only where a = 0, whose lanes keep the old pixel; it is made 1.
inline void DivPixels4(const MixLanes& lo, const MixLanes& hi, __m128i& qLo, __m128i& qHi) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi16(1);
  const __m128i fLo = _mm_or_si128(lo.f, _mm_and_si128(_mm_cmpeq_epi16(lo.f, zero), one));
  const __m128i fHi = _mm_or_si128(hi.f, _mm_and_si128(_mm_cmpeq_epi16(hi.f, zero), one));
  // One f per 32-bit lane: [f0, f0, f1, f1] and [f2, f2, f3, f3], then [f0, f1, f2, f3].
  const __m128 f01 = _mm_castsi128_ps(_mm_srli_epi32(fLo, 16));
  const __m128 f23 = _mm_castsi128_ps(_mm_srli_epi32(fHi, 16));
  const __m128i f4 = _mm_castps_si128(_mm_shuffle_ps(f01, f23, _MM_SHUFFLE(2, 0, 2, 0)));
  const __m128 r4 = _mm_div_ps(_mm_set1_ps(1.0f), _mm_cvtepi32_ps(f4));
  const __m128 bias = _mm_set1_ps(1.0f / 4096.0f);
  const auto quotient = [bias](__m128i num32, __m128 r) {
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(num32), r), bias));
  };
  const __m128i q0 = quotient(_mm_unpacklo_epi16(lo.num, zero), _mm_shuffle_ps(r4, r4, 0x00));
  const __m128i q1 = quotient(_mm_unpackhi_epi16(lo.num, zero), _mm_shuffle_ps(r4, r4, 0x55));
  const __m128i q2 = quotient(_mm_unpacklo_epi16(hi.num, zero), _mm_shuffle_ps(r4, r4, 0xAA));
  const __m128i q3 = quotient(_mm_unpackhi_epi16(hi.num, zero), _mm_shuffle_ps(r4, r4, 0xFF));
  qLo = _mm_packs_epi32(q0, q1);
  qHi = _mm_packs_epi32(q2, q3);
}

// The two pixels of a mix from their quotients: the colour lanes take q, the alpha
// lane f, and a pixel of coverage 0 stays as it was.
inline __m128i FinishMix2(const MixLanes& m, __m128i q) {
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  const __m128i mixed = _mm_or_si128(_mm_andnot_si128(alphaLanes, q), _mm_and_si128(alphaLanes, m.f));
  const __m128i keep = _mm_cmpeq_epi16(m.a, _mm_setzero_si128());
  return _mm_or_si128(_mm_and_si128(keep, m.d), _mm_andnot_si128(keep, mixed));
}

// Four pixels: kOpaqueDst (every destination alpha 255, so f = 255) divides
// through the /255 product.
template <bool kOpaqueDst>
inline __m128i FinishMix4(const MixLanes& lo, const MixLanes& hi) {
  __m128i qLo, qHi;
  if (kOpaqueDst) {
    qLo = Div255x16(lo.num);
    qHi = Div255x16(hi.num);
  } else {
    DivPixels4(lo, hi, qLo, qHi);
  }
  return _mm_packus_epi16(FinishMix2(lo, qLo), FinishMix2(hi, qHi));
}

}  // namespace detail

#endif
