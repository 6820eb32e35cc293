// The normal mode's mix (BlendPutNormal) along a row in SSE2, four pixels at a
// time; the bytes equal the scalar row's. Per pixel, a the coverage, A the
// destination alpha:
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

// As the AVX2 row (blendNormal_avx2.cpp): a, A, f and l once per pixel in the
// pixel's own 32-bit lane, held in both 16-bit halves; the channels as B, R and
// G, A in 16-bit lanes read off the packed pixels; the 16-bit reciprocal step.
struct NormalConsts {
  __m128i alphaMask = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
  // $00FF00FF: the low byte of each 16-bit lane, and 255 in each 16-bit lane.
  __m128i lowBytes = _mm_set1_epi32(0x00FF00FF);
  __m128i one = _mm_set1_epi16(1);
  // 65536 * 65537 over the doubled f (f * 65537): the single of 65536 / f.
  __m128 numerator = _mm_set1_ps(4295032832.0f);
  __m128i opacity;
  explicit NormalConsts(Cardinal op) : opacity(_mm_set1_epi16(static_cast<int16_t>(op))) {}
};

// The odd 16-bit lane of each pixel (the high half of its 32-bit lane) in both halves.
inline __m128i HighTwice(__m128i v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xF5), 0xF5);
}

inline __m128i Quotient(__m128i num, __m128i f, __m128i fm1, __m128i r) {
  const __m128i q0 = _mm_mulhi_epu16(num, r);
  const __m128i rest = _mm_sub_epi16(num, _mm_mullo_epi16(q0, f));
  return _mm_sub_epi16(q0, _mm_cmpgt_epi16(rest, fm1));
}

template <bool kFullOpacity>
inline __m128i BlendNormal4(const NormalConsts& k, __m128i s, __m128i d) {
  const __m128i sGA = _mm_srli_epi16(s, 8);
  const __m128i dGA = _mm_srli_epi16(d, 8);
  const __m128i sBR = _mm_and_si128(s, k.lowBytes);
  const __m128i dBR = _mm_and_si128(d, k.lowBytes);
  __m128i a = HighTwice(sGA);
  if (!kFullOpacity) a = Div255x16(_mm_mullo_epi16(a, k.opacity));
  const __m128i opaqueDst = _mm_cmpeq_epi32(_mm_and_si128(d, k.alphaMask), k.alphaMask);
  if (_mm_movemask_epi8(opaqueDst) == 0xFFFF) {
    // Every A = 255: f = 255, l = 255 - a, the /255 product; a = 0 keeps d.
    const __m128i keepWeight = _mm_sub_epi16(k.lowBytes, a);
    const __m128i br = _mm_add_epi16(_mm_mullo_epi16(keepWeight, dBR), _mm_mullo_epi16(a, sBR));
    const __m128i ga = _mm_add_epi16(_mm_mullo_epi16(keepWeight, dGA), _mm_mullo_epi16(a, sGA));
    const __m128i q = _mm_or_si128(Div255x16(br), _mm_slli_epi16(Div255x16(ga), 8));
    return _mm_or_si128(q, k.alphaMask);
  }
  const __m128i A = HighTwice(dGA);
  const __m128i f = _mm_sub_epi16(_mm_add_epi16(a, A), Div255x16(_mm_mullo_epi16(a, A)));
  const __m128i l = Div255x16(_mm_mullo_epi16(A, _mm_sub_epi16(k.lowBytes, a)));
  // f = 0 only where a = 0 and A = 0, a pixel kept below; 1 divides there.
  const __m128i f1 = _mm_sub_epi16(f, _mm_cmpeq_epi16(f, _mm_setzero_si128()));
  // R of each pixel, 65536 for f = 1, held to 65535, then in both halves.
  __m128i r = _mm_cvttps_epi32(_mm_div_ps(k.numerator, _mm_cvtepi32_ps(f1)));
  r = _mm_sub_epi32(r, _mm_srli_epi32(r, 16));
  r = _mm_or_si128(r, _mm_slli_epi32(r, 16));
  const __m128i fm1 = _mm_sub_epi16(f1, k.one);
  const __m128i br = _mm_add_epi16(_mm_mullo_epi16(l, dBR), _mm_mullo_epi16(a, sBR));
  const __m128i ga = _mm_add_epi16(_mm_mullo_epi16(l, dGA), _mm_mullo_epi16(a, sGA));
  const __m128i q =
      _mm_or_si128(Quotient(br, f1, fm1, r), _mm_slli_epi16(Quotient(ga, f1, fm1, r), 8));
  const __m128i mixed = _mm_or_si128(_mm_and_si128(q, k.colourMask), _mm_slli_epi32(f, 24));
  const __m128i keep = _mm_cmpeq_epi16(a, _mm_setzero_si128());
  return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, mixed));
}

template <bool kFullOpacity>
void BlendNormalRowSse2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  const NormalConsts k(opacity);
  const __m128i zero = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i sa = _mm_and_si128(s, k.alphaMask);
    // sA = 0 gives a = 0: the four pixels stay as they are.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) continue;
    __m128i out;
    if (kFullOpacity && _mm_movemask_epi8(_mm_cmpeq_epi32(sa, k.alphaMask)) == 0xFFFF) {
      // a = 255 everywhere: the source pixels themselves (their alpha is 255).
      out = s;
    } else {
      out = BlendNormal4<kFullOpacity>(
          k, s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i)));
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
