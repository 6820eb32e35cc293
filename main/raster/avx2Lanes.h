// The 16-bit lane helpers the AVX2 rows share (internal to the compositing
// files): eight pixels in a 256-bit register, unpacked per 128-bit half two
// pixels to a half-register, B, G, R, A in lanes 0..3 and 4..7. Include it only
// after the AVX2 target pragma of a file built that way: every function here
// has internal linkage, so none compiled for AVX2 can stand in for another
// file's code.
#pragma once

#include <immintrin.h>

// The row loops call these once per eight pixels: inlined, their constants are
// hoisted out of the loop instead of being built again on every call.
#define QR_AVX2_INLINE inline __attribute__((always_inline))

namespace detail {
namespace {

QR_AVX2_INLINE __m256i Load8(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

QR_AVX2_INLINE void Store8(void* p, __m256i v) {
  _mm256_storeu_si256(static_cast<__m256i*>(p), v);
}

// x div 255 for x <= 65025 in 16-bit lanes: (x * 32897) >> 23.
QR_AVX2_INLINE __m256i Div255x16(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<int16_t>(0x8081))),
                           7);
}

// From packed pixels, each pixel's alpha as 16-bit lanes: the low pair of
// pixels of each 128-bit half (kHigh false) or the high pair. kColourOnly puts
// 0 in the alpha lane instead of the alpha.
template <bool kHigh, bool kColourOnly>
QR_AVX2_INLINE __m256i AlphaLanes(__m256i px) {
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

// num div f for f 1..255 and num 0..255 f, with the quotient of DivPixels4
// (layerModeSse2.h) in 16-bit lanes: R = floor(65536 / f) per pixel (one
// single-precision division, whose quotient for f >= 2 lies below 32768, where
// a single resolves 1 / 512 and a quotient that is not whole lies at least
// 1 / 255 below the next whole number, so truncation gives the floor; f = 1
// gives 65536, held to 65535). q0 = num R >> 16 lies below num / f by less
// than num / 65536 < 1 (for f = 1, num - 1 <= q0), so q0 is q or q - 1, and
// one step (num - q0 f >= f) adds the missing 1. Proved for every f and num by
// the tests. f = 0 occurs only where a = 0, whose lanes keep the old pixel; it
// is made 1. Per 128-bit half, lo holds pixels 0 and 1, hi pixels 2 and 3.
QR_AVX2_INLINE void DivPixels8(const Lanes& lo, const Lanes& hi, __m256i& qLo, __m256i& qHi) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi16(1);
  const __m256i fLo = _mm256_or_si256(lo.f, _mm256_and_si256(_mm256_cmpeq_epi16(lo.f, zero), one));
  const __m256i fHi = _mm256_or_si256(hi.f, _mm256_and_si256(_mm256_cmpeq_epi16(hi.f, zero), one));
  const __m256 f01 = _mm256_castsi256_ps(_mm256_srli_epi32(fLo, 16));
  const __m256 f23 = _mm256_castsi256_ps(_mm256_srli_epi32(fHi, 16));
  const __m256i f4 = _mm256_castps_si256(_mm256_shuffle_ps(f01, f23, _MM_SHUFFLE(2, 0, 2, 0)));
  const __m256i r4 = _mm256_min_epi32(
      _mm256_cvttps_epi32(_mm256_div_ps(_mm256_set1_ps(65536.0f), _mm256_cvtepi32_ps(f4))),
      _mm256_set1_epi32(65535));
  // Each pixel's R in its four lanes: pixels 0 and 1 of the half for lo, 2 and 3 for hi.
  const __m256i rLo = _mm256_shuffle_epi8(
      r4, _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5,  //
                           0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
  const __m256i rHi = _mm256_shuffle_epi8(
      r4, _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13,  //
                           8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
  const auto quotient = [one](__m256i num, __m256i f, __m256i r) {
    const __m256i q0 = _mm256_mulhi_epu16(num, r);
    const __m256i rest = _mm256_sub_epi16(num, _mm256_mullo_epi16(q0, f));
    return _mm256_sub_epi16(q0, _mm256_cmpgt_epi16(rest, _mm256_sub_epi16(f, one)));
  };
  qLo = quotient(lo.num, fLo, rLo);
  qHi = quotient(hi.num, fHi, rHi);
}

// The colour lanes take q, the alpha lane f; a pixel of coverage 0 keeps d.
QR_AVX2_INLINE __m256i FinishMix(const Lanes& m, __m256i q) {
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
  [[nodiscard]] QR_AVX2_INLINE Lanes Half(__m256i s, __m256i d, __m256i opacity) const {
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
QR_AVX2_INLINE __m256i Mix8(const Mixer& mixer, __m256i s, __m256i d, __m256i opacity) {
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
