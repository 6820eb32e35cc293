// The normal mode's mix (BlendPutNormal) along a row in SSE2, four pixels at a
// time; the bytes equal the scalar row's (layerMode.h says why the quotient is
// exact). Per pixel, a the coverage, A the destination alpha:
//   f = a + A - a A div 255, l = A (255 - a) div 255,
//   each channel := (l d + a c) div f, A := f; a = 0 leaves the pixel.
// The special cases of the put fall out of the general form: a = 255 or A = 0
// give l = 0 and f = a, so the colour with alpha a; A = 255 gives f = 255 and
// l = 255 - a, the coverage put.
#include "main/raster/layerMode.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "main/raster/layerModeSse2.h"

namespace detail {
namespace {

// Two pixels in 16-bit lanes, up to the division.
template <bool kFullOpacity>
inline MixLanes BlendNormal2(__m128i s16, __m128i d16, __m128i opacity) {
  const __m128i full = _mm_set1_epi16(255);
  const __m128i sa = BroadcastAlpha16(s16);
  const __m128i a = kFullOpacity ? sa : Div255x16(_mm_mullo_epi16(sa, opacity));
  const __m128i A = BroadcastAlpha16(d16);
  const __m128i f = _mm_sub_epi16(_mm_add_epi16(a, A), Div255x16(_mm_mullo_epi16(a, A)));
  const __m128i l = Div255x16(_mm_mullo_epi16(A, _mm_sub_epi16(full, a)));
  const __m128i num = _mm_add_epi16(_mm_mullo_epi16(l, d16), _mm_mullo_epi16(a, s16));
  return MixLanes{num, f, a, d16};
}

template <bool kFullOpacity, bool kOpaqueDst>
inline __m128i BlendNormal4(__m128i s, __m128i d, __m128i opacity) {
  const __m128i zero = _mm_setzero_si128();
  const MixLanes lo =
      BlendNormal2<kFullOpacity>(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), opacity);
  const MixLanes hi =
      BlendNormal2<kFullOpacity>(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), opacity);
  return FinishMix4<kOpaqueDst>(lo, hi);
}

template <bool kFullOpacity>
void BlendNormalRowSse2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m128i zero = _mm_setzero_si128();
  const __m128i op = _mm_set1_epi16(static_cast<int16_t>(opacity));
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i sa = _mm_and_si128(s, alphaMask);
    // sA = 0 gives a = 0: the four pixels stay as they are.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) continue;
    __m128i out;
    if (kFullOpacity && _mm_movemask_epi8(_mm_cmpeq_epi32(sa, alphaMask)) == 0xFFFF) {
      // a = 255 everywhere: the source pixels themselves (their alpha is 255).
      out = s;
    } else {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
      const bool opaqueDst =
          _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, alphaMask), alphaMask)) == 0xFFFF;
      out = opaqueDst ? BlendNormal4<kFullOpacity, true>(s, d, op)
                      : BlendNormal4<kFullOpacity, false>(s, d, op);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
  if (i < count) blend_normal_bgra_row_scalar(dst + i, src + i, count - i, opacity);
}

}  // namespace

void blend_normal_bgra_row_sse2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  opacity &= 0xFFu;
  if (opacity == 0) return;
  if (opacity == 255) {
    BlendNormalRowSse2<true>(dst, src, count, opacity);
  } else {
    BlendNormalRowSse2<false>(dst, src, count, opacity);
  }
}

}  // namespace detail

#else

namespace detail {
void blend_normal_bgra_row_sse2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  blend_normal_bgra_row_scalar(dst, src, count, opacity);
}
}  // namespace detail

#endif
