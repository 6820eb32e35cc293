// The 16-bit lane helpers the AVX2 rows share (internal to the compositing
// files): eight pixels in a 256-bit register, unpacked per 128-bit half two
// pixels to a half-register, B, G, R, A in lanes 0..3 and 4..7. Include it only
// after the AVX2 target pragma of a file built that way: every function here
// has internal linkage, so none compiled for AVX2 can stand in for another
// file's code.
#pragma once

#include <immintrin.h>

namespace detail {
namespace {

inline __m256i Load8(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

inline void Store8(void* p, __m256i v) {
  _mm256_storeu_si256(static_cast<__m256i*>(p), v);
}

// x div 255 for x <= 65025 in 16-bit lanes: (x * 32897) >> 23.
inline __m256i Div255x16(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<int16_t>(0x8081))),
                           7);
}

// From packed pixels, each pixel's alpha as 16-bit lanes: the low pair of
// pixels of each 128-bit half (kHigh false) or the high pair. kColourOnly puts
// 0 in the alpha lane instead of the alpha.
template <bool kHigh, bool kColourOnly>
inline __m256i AlphaLanes(__m256i px) {
  constexpr char z = char(0x80);
  constexpr char p0 = kHigh ? 11 : 3;
  constexpr char p1 = kHigh ? 15 : 7;
  constexpr char a0 = kColourOnly ? z : p0;
  constexpr char a1 = kColourOnly ? z : p1;
  const __m256i mask = _mm256_setr_epi8(p0, z, p0, z, p0, z, a0, z, p1, z, p1, z, p1, z, a1, z,  //
                                        p0, z, p0, z, p0, z, a0, z, p1, z, p1, z, p1, z, a1, z);
  return _mm256_shuffle_epi8(px, mask);
}

struct Lanes {
  __m256i num, f, a, d;
};

// num div f with one reciprocal per pixel, as DivPixels4 (layerModeSse2.h):
// q = trunc(num * (1 / f) + 2^-12), exact for every f 1..255 and num 0..255 f.
// Per 128-bit half, lo holds pixels 0 and 1, hi pixels 2 and 3.
inline void DivPixels8(const Lanes& lo, const Lanes& hi, __m256i& qLo, __m256i& qHi) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi16(1);
  const __m256i fLo = _mm256_or_si256(lo.f, _mm256_and_si256(_mm256_cmpeq_epi16(lo.f, zero), one));
  const __m256i fHi = _mm256_or_si256(hi.f, _mm256_and_si256(_mm256_cmpeq_epi16(hi.f, zero), one));
  const __m256 f01 = _mm256_castsi256_ps(_mm256_srli_epi32(fLo, 16));
  const __m256 f23 = _mm256_castsi256_ps(_mm256_srli_epi32(fHi, 16));
  const __m256i f4 = _mm256_castps_si256(_mm256_shuffle_ps(f01, f23, _MM_SHUFFLE(2, 0, 2, 0)));
  const __m256 r4 = _mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_cvtepi32_ps(f4));
  const __m256 bias = _mm256_set1_ps(1.0f / 4096.0f);
  const auto quotient = [bias](__m256i num32, __m256 r) {
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(num32), r), bias));
  };
  const __m256i q0 = quotient(_mm256_unpacklo_epi16(lo.num, zero), _mm256_shuffle_ps(r4, r4, 0x00));
  const __m256i q1 = quotient(_mm256_unpackhi_epi16(lo.num, zero), _mm256_shuffle_ps(r4, r4, 0x55));
  const __m256i q2 = quotient(_mm256_unpacklo_epi16(hi.num, zero), _mm256_shuffle_ps(r4, r4, 0xAA));
  const __m256i q3 = quotient(_mm256_unpackhi_epi16(hi.num, zero), _mm256_shuffle_ps(r4, r4, 0xFF));
  qLo = _mm256_packs_epi32(q0, q1);
  qHi = _mm256_packs_epi32(q2, q3);
}

// The colour lanes take q, the alpha lane f; a pixel of coverage 0 keeps d.
inline __m256i FinishMix(const Lanes& m, __m256i q) {
  const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
  const __m256i mixed = _mm256_blendv_epi8(q, m.f, alphaLanes);
  const __m256i keep = _mm256_cmpeq_epi16(m.a, _mm256_setzero_si256());
  return _mm256_blendv_epi8(mixed, m.d, keep);
}

// The general mix of layerModeSeparable_sse2.cpp around a blend B, four
// pixels (one 16-bit half of eight) up to the division:
//   B' = (c (255 - A) + B A) div 255, f = a + A - a A div 255, X = A d div 255,
//   num = (255 - a) X + a B'; onto opaque pixels (kOpaqueDst) num = (255 - a) d + a B.
// Blend::Half<kHigh>(s16, d16) gives B of the half in 16-bit lanes.
template <class Blend>
struct GeneralMixer {
  Blend blend;
  template <bool kFullOpacity, bool kOpaqueDst, bool kHigh>
  [[nodiscard]] Lanes Half(__m256i s, __m256i d, __m256i opacity) const {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i s16 = kHigh ? _mm256_unpackhi_epi8(s, zero) : _mm256_unpacklo_epi8(s, zero);
    const __m256i d16 = kHigh ? _mm256_unpackhi_epi8(d, zero) : _mm256_unpacklo_epi8(d, zero);
    const __m256i b16 = blend.template Half<kHigh>(s16, d16);
    __m256i a = AlphaLanes<kHigh, false>(s);
    if (!kFullOpacity) a = Div255x16(_mm256_mullo_epi16(a, opacity));
    const __m256i keepWeight = _mm256_sub_epi16(full, a);
    if (kOpaqueDst) {
      return Lanes{
          _mm256_add_epi16(_mm256_mullo_epi16(keepWeight, d16), _mm256_mullo_epi16(a, b16)), full,
          a, d16};
    }
    const __m256i A = AlphaLanes<kHigh, false>(d);
    const __m256i leaned = Div255x16(_mm256_add_epi16(
        _mm256_mullo_epi16(s16, _mm256_sub_epi16(full, A)), _mm256_mullo_epi16(b16, A)));
    const __m256i f = _mm256_sub_epi16(_mm256_add_epi16(a, A), Div255x16(_mm256_mullo_epi16(a, A)));
    const __m256i x = Div255x16(_mm256_mullo_epi16(A, d16));
    return Lanes{_mm256_add_epi16(_mm256_mullo_epi16(keepWeight, x), _mm256_mullo_epi16(a, leaned)),
                 f, a, d16};
  }
};

// Eight pixels through a Mixer (its Half gives the lanes before the division),
// divided and packed; kOpaqueDst: every destination alpha is 255, so f = 255.
template <bool kFullOpacity, bool kOpaqueDst, class Mixer>
inline __m256i Mix8(const Mixer& mixer, __m256i s, __m256i d, __m256i opacity) {
  const Lanes lo = mixer.template Half<kFullOpacity, kOpaqueDst, false>(s, d, opacity);
  const Lanes hi = mixer.template Half<kFullOpacity, kOpaqueDst, true>(s, d, opacity);
  __m256i qLo, qHi;
  if (kOpaqueDst) {
    qLo = Div255x16(lo.num);
    qHi = Div255x16(hi.num);
  } else {
    DivPixels8(lo, hi, qLo, qHi);
  }
  return _mm256_packus_epi16(FinishMix(lo, qLo), FinishMix(hi, qHi));
}

}  // namespace
}  // namespace detail
