// circleLineCells.h's AVX2 form. Only this file is built for AVX2, through the
// target pragma and after every include, so no inline function of a header is
// compiled for it.
#include <cstdint>

#include "main/brush/circleLineCells.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// QR_CIRCLE_LINE_AVX2 is defined only for x86-64 under GCC or Clang; otherwise
// circle_line_cells_avx2 is the plain forwarder at the end of the file.
#define QR_CIRCLE_LINE_AVX2 1
#include <immintrin.h>
#endif

#if defined(QR_CIRCLE_LINE_AVX2)

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace brush4_detail {

// Each step puts pixel u0 + i + k in lane k; area, shape and valid must each hold n entries.
void circle_line_cells_avx2(const SCircleLine& line, int32_t u0, int32_t n, int32_t* area,
                            int32_t* shape, uint8_t* valid) {
  const __m256d a = _mm256_set1_pd(line.a);
  const __m256d b = _mm256_set1_pd(line.b);
  const __m256d pu = _mm256_set1_pd(line.pu);
  // Only the square of dv is used, so it is taken once outside the loop.
  const __m256d dv2 = _mm256_set1_pd(line.dv * line.dv);
  const __m256d weight = _mm256_set1_pd(line.weight);
  const __m256d r = _mm256_set1_pd(line.r);
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d two = _mm256_set1_pd(2.0);
  const __m256d fixed = _mm256_set1_pd(65536.0);
  // Lane offsets: with u0 + i = 10 the lanes hold u = 10, 11, 12, 13.
  const __m256d steps = _mm256_setr_pd(0.0, 1.0, 2.0, 3.0);
  // Nearest with ties to even and no exceptions raised, the reference's rounding.
  constexpr int kRound = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
  int32_t i = 0;
  // Runs while four whole pixels remain: with n = 10, i takes 0 and 4, and the last 2 pixels are
  // left for the tail.
  for (; i + 4 <= n; i += 4) {
    const __m256d u = _mm256_add_pd(_mm256_set1_pd(double(u0 + i)), steps);
    const __m256d u1 = _mm256_add_pd(u, one);
    // std::max(a, u) is u where a < u; std::min(b, u1) is u1 where u1 < b.
    const __m256d s0 = _mm256_blendv_pd(a, u, _mm256_cmp_pd(a, u, _CMP_LT_OQ));
    const __m256d s1 = _mm256_blendv_pd(b, u1, _mm256_cmp_pd(u1, b, _CMP_LT_OQ));
    // Bit k is set where lane k has s1 > s0; the ordered compare gives 0 for NaN.
    const int ok = _mm256_movemask_pd(_mm256_cmp_pd(s1, s0, _CMP_GT_OQ));
    // Measured from the middle of the covered part: s0 = 3.2 and s1 = 4 give du = 3.6 - pu.
    const __m256d du = _mm256_sub_pd(_mm256_div_pd(_mm256_add_pd(s0, s1), two), pu);
    const __m256d cov = _mm256_mul_pd(_mm256_sub_pd(s1, s0), weight);
    const __m256d dist =
        _mm256_div_pd(_mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(du, du), dv2)), r);
    // std::min(dist, 1.0) is 1 where 1 < dist.
    const __m256d capped = _mm256_blendv_pd(dist, one, _mm256_cmp_pd(one, dist, _CMP_LT_OQ));
    // The values are already rounded to integers, so the conversion to int32 changes nothing; the
    // stores are unaligned.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(area + i),
                     _mm256_cvtpd_epi32(_mm256_round_pd(_mm256_mul_pd(cov, fixed), kRound)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(shape + i),
                     _mm256_cvtpd_epi32(_mm256_round_pd(_mm256_mul_pd(capped, fixed), kRound)));
    // Bit k of ok becomes valid[i + k].
    for (int k = 0; k < 4; ++k) valid[i + k] = uint8_t((ok >> k) & 1);
  }
  // The n mod 4 leftover pixels start at u0 + i, with the output arrays offset to match.
  if (i < n) circle_line_cells_scalar(line, u0 + i, n - i, area + i, shape + i, valid + i);
}

}  // namespace brush4_detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

namespace brush4_detail {
void circle_line_cells_avx2(const SCircleLine& line, int32_t u0, int32_t n, int32_t* area,
                            int32_t* shape, uint8_t* valid) {
  // Without AVX2 compiled in, the reference handles all n pixels.
  circle_line_cells_scalar(line, u0, n, area, shape, valid);
}
}  // namespace brush4_detail

#endif
