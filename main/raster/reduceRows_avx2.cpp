// reduceRows.h's AVX2 row. Only this file is built for AVX2, through the
// target pragma and after every include, so no inline function of a header
// is compiled for it.
#include <cstddef>
#include <cstdint>

#include "main/raster/reduceRows.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QR_REDUCE_AVX2 1
#include <immintrin.h>
#endif

#if defined(QR_REDUCE_AVX2)

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace detail {
namespace {

constexpr char Z = char(0x80);  // pshufb: a zero byte

// From each 128-bit half (four source pixels, two pairs p, q), the pair kPair
// as 16-bit lanes pB qB pG qG pR qR pA qA, and its alphas pA qA pA qA pA qA
// 1 1; pmaddwd of the two gives per half the 32-bit lanes
// pB pA + qB qA, pG pA + qG qA, pR pA + qR qA, pA + qA.
template <int kPair>
inline __m256i PairSums(__m256i px) {
  constexpr char o = char(kPair * 8);
  const __m256i colours = _mm256_setr_epi8(
      o, Z, char(o + 4), Z, char(o + 1), Z, char(o + 5), Z, char(o + 2), Z, char(o + 6), Z,
      char(o + 3), Z, char(o + 7), Z,  //
      o, Z, char(o + 4), Z, char(o + 1), Z, char(o + 5), Z, char(o + 2), Z, char(o + 6), Z,
      char(o + 3), Z, char(o + 7), Z);
  const __m256i alphas = _mm256_setr_epi8(
      char(o + 3), Z, char(o + 7), Z, char(o + 3), Z, char(o + 7), Z, char(o + 3), Z,
      char(o + 7), Z, Z, Z, Z, Z,  //
      char(o + 3), Z, char(o + 7), Z, char(o + 3), Z, char(o + 7), Z, char(o + 3), Z,
      char(o + 7), Z, Z, Z, Z, Z);
  const __m256i ones = _mm256_setr_epi16(0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1);
  const __m256i a = _mm256_or_si256(_mm256_shuffle_epi8(px, alphas), ones);
  return _mm256_madd_epi16(_mm256_shuffle_epi8(px, colours), a);
}

// The sums of one destination pixel per 128-bit half (colour sums in lanes
// 0..2, the alpha sum in lane 3) as B, G, R, A values in 32-bit lanes, and
// the lanes of a pixel whose alpha sum is 0 marked in zero.
inline __m256i Quotients(__m256i sums, __m256i& zero) {
  const __m256i s = _mm256_shuffle_epi32(sums, 0xFF);
  zero = _mm256_cmpeq_epi32(s, _mm256_setzero_si256());
  const __m256i q = _mm256_cvttps_epi32(
      _mm256_div_ps(_mm256_cvtepi32_ps(sums), _mm256_cvtepi32_ps(s)));
  const __m256i alpha = _mm256_srli_epi32(_mm256_add_epi32(s, _mm256_set1_epi32(3)), 2);
  return _mm256_blend_epi32(q, alpha, 0x88);
}

}  // namespace

size_t reduce_alpha_weighted_row_avx2(psBGRA dst, size_t n, const sBGRA* r0, const sBGRA* r1) {
  size_t i = 0;
  // The colour bytes of a pixel (the alpha comes from the quotients).
  const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
  for (; i + 4 <= n; i += 4) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0 + 2 * i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1 + 2 * i));
    // Destination pixels 0 and 2 (pair 0 of each half), 1 and 3 (pair 1).
    __m256i zero02, zero13;
    const __m256i v02 =
        Quotients(_mm256_add_epi32(PairSums<0>(a), PairSums<0>(b)), zero02);
    const __m256i v13 =
        Quotients(_mm256_add_epi32(PairSums<1>(a), PairSums<1>(b)), zero13);
    // Halves: (0, 1) and (2, 3), as bytes in the low 8 bytes of each half.
    const __m256i w = _mm256_packus_epi32(v02, v13);
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(w, w), 0x08);
    const __m256i zw = _mm256_packs_epi32(zero02, zero13);
    const __m256i zb = _mm256_permute4x64_epi64(_mm256_packs_epi16(zw, zw), 0x08);
    // A pixel of alpha sum 0 keeps the destination's colour bytes.
    const __m128i keep = _mm_and_si128(_mm256_castsi256_si128(zb), colourBytes);
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_blendv_epi8(_mm256_castsi256_si128(bytes), old, keep));
  }
  return i;
}

}  // namespace detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

namespace detail {
size_t reduce_alpha_weighted_row_avx2(psBGRA, size_t, const sBGRA*, const sBGRA*) { return 0; }
}  // namespace detail

#endif
