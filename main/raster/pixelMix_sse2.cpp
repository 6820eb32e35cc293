// Row forms of PixelPutCoverage, MixPixelSourceAlpha and, onto opaque pixels,
// MixPixelAlphaOver in 16-bit lanes, four pixels at a time. Per channel x = c * a + d * (255 - a) <= 65025 fits an unsigned lane, and
// (x * 32897 >> 16) >> 7 = x * 32897 >> 23, the scalar put's value: the bytes are equal.
#include "main/raster/pixelMix.h"

#include "main/raster/alphaOverLanes.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace detail {

// Coverage is masked to its low byte first. At 0 the row is left untouched, and at 255 the source
// colour is stored under the destination's alpha, so the lane mix below only ever sees a coverage
// strictly between 0 and 255.
void blend_coverage_bgra_row_sse2(psBGRA dst, const sBGRA* src, size_t count, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  size_t i = 0;
  if (a == 255) {
    // Four pixels per unaligned 16-byte load, and the leftover zero to three pixels are done one
    // by one.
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
  // cover + keep = 255. 32897 reads as a negative int16, but _mm_mulhi_epu16 treats its lanes as
  // unsigned, so each lane holds the multiplier 0x8081.
  const __m128i cover = _mm_set1_epi16(static_cast<int16_t>(a));
  const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(255 - a));
  const __m128i by255 = _mm_set1_epi16(static_cast<int16_t>(32897));
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    // The lo unpack widens pixels 0 and 1 to eight 16-bit lanes and the hi unpack widens pixels 2
    // and 3. c * a + d * (255 - a) is at most 65025, so the 16-bit multiplies and the add never
    // wrap.
    const __m128i xlo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), cover),
                                      _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep));
    const __m128i xhi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), cover),
                                      _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep));
    // mulhi gives x * 32897 >> 16 and the shift by 7 makes it >> 23. For example, x = 65025 gives
    // 2139127425 >> 23 = 255.
    const __m128i rlo = _mm_srli_epi16(_mm_mulhi_epu16(xlo, by255), 7);
    const __m128i rhi = _mm_srli_epi16(_mm_mulhi_epu16(xhi, by255), 7);
    // Every lane is already at most 255, so the saturating pack only narrows.
    const __m128i mixed = _mm_packus_epi16(rlo, rhi);
    // The mixed alpha byte is discarded and the destination's alpha is put back.
    const __m128i out =
        _mm_or_si128(_mm_and_si128(d, alphaMask), _mm_andnot_si128(alphaMask, mixed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
  // Here a is strictly between 0 and 255, which is PutCoveragePartial's precondition.
  for (; i < count; ++i)
    PutCoveragePartial(&dst[i], src[i].all, a);
}

namespace {

// Four pixels of MixSourceAlphaRow that need the mix. kFullOpacity: opacity is 255,
// so k = 255 * sA div 255 = sA and the first product is skipped.
template <bool kFullOpacity>
inline __m128i MixSourceAlpha4(__m128i s, __m128i d, __m128i opacity) {
  const __m128i zero = _mm_setzero_si128();
  // 0x8081 is 32897, the /255 multiplier.
  const __m128i by255 = _mm_set1_epi16(static_cast<int16_t>(0x8081));
  const __m128i full = _mm_set1_epi16(255);
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  __m128i half[2];
  for (int h = 0; h < 2; ++h) {
    const __m128i s16 = h == 0 ? _mm_unpacklo_epi8(s, zero) : _mm_unpackhi_epi8(s, zero);
    const __m128i d16 = h == 0 ? _mm_unpacklo_epi8(d, zero) : _mm_unpackhi_epi8(d, zero);
    // sA in all four lanes of its pixel.
    const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
    // With full opacity, k = sA as it stands. Otherwise k = opacity * sA div 255, and that product
    // is at most 65025, so it fits a lane. For example, opacity 128 with sA 255 gives 32640 *
    // 32897 >> 23 = 128.
    __m128i k = sa;
    if (!kFullOpacity) k = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(sa, opacity), by255), 7);
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(s16, k),
                                    _mm_mullo_epi16(d16, _mm_sub_epi16(full, k)));
    half[h] = _mm_srli_epi16(_mm_mulhi_epu16(x, by255), 7);
  }
  const __m128i mixed = _mm_packus_epi16(half[0], half[1]);
  return _mm_or_si128(_mm_and_si128(d, alphaMask), _mm_andnot_si128(alphaMask, mixed));
}

template <bool kFullOpacity>
void MixSourceAlphaRowSse2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m128i zero = _mm_setzero_si128();
  const __m128i op = _mm_set1_epi16(static_cast<int16_t>(opacity));
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i sa = _mm_and_si128(s, alphaMask);
    // sA = 0 gives k = 0: the four pixels stay as they are.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i out;
    // Below full opacity k never reaches 255, so only the full-opacity form checks for all-opaque
    // groups.
    if (kFullOpacity && _mm_movemask_epi8(_mm_cmpeq_epi32(sa, alphaMask)) == 0xFFFF) {
      // k = 255 everywhere: the colours are stored, the alphas kept.
      out = _mm_or_si128(_mm_and_si128(d, alphaMask), _mm_andnot_si128(alphaMask, s));
    } else {
      out = MixSourceAlpha4<kFullOpacity>(s, d, op);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
  // The tail goes through the scalar row with the same, already masked opacity, which gives the
  // same bytes.
  if (i < count) mix_source_alpha_bgra_row_scalar(dst + i, src + i, count - i, opacity);
}

}  // namespace

// The opacity's case is chosen once per row so the inner loop carries no test of it.
void mix_source_alpha_bgra_row_sse2(psBGRA dst, const sBGRA* src, size_t count,
                                    Cardinal opacity) {
  opacity &= 0xFFu;
  if (opacity == 0) return;
  if (opacity == 255) {
    MixSourceAlphaRowSse2<true>(dst, src, count, opacity);
  } else {
    MixSourceAlphaRowSse2<false>(dst, src, count, opacity);
  }
}

namespace {

template <bool kFullOpacity>
void MixSourceAlphaRectSse2(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                            ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                            ptrdiff_t prefetchAhead) {
  // The strides are in pixels and may be negative. h of 0 or below runs no row.
  for (int32_t r = 0; r < h; ++r) {
    psBGRA d = dst + r * dstStride;
    // The prefetch reaches prefetchAhead pixels to the right of the row about to be mixed and
    // changes no byte.
    if (prefetchAhead != 0) PrefetchForWrite(d + prefetchAhead, size_t(w));
    MixSourceAlphaRowSse2<kFullOpacity>(d, src + r * srcStride, size_t(w), opacity);
  }
}

}  // namespace

void mix_source_alpha_bgra_rect_sse2(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                     ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                     ptrdiff_t prefetchAhead) {
  opacity &= 0xFFu;
  // Opacity 0 and an empty width return before any row is touched. The template is chosen once per
  // rectangle rather than once per row.
  if (opacity == 0 || w <= 0) return;
  if (opacity == 255) {
    MixSourceAlphaRectSse2<true>(dst, dstStride, src, srcStride, w, h, opacity, prefetchAhead);
  } else {
    MixSourceAlphaRectSse2<false>(dst, dstStride, src, srcStride, w, h, opacity, prefetchAhead);
  }
}

void alpha_over_bgra_row_sse2(psBGRA dst, size_t n, Cardinal col, const uint8_t* a) {
  const __m128i c = AlphaOverColourLanes(col);
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    // When AlphaOverOpaque4 returns true the group of four is taken as finished. Otherwise each of
    // its pixels goes through AlphaOverInline with its own coverage.
    if (AlphaOverOpaque4(dst + i, c, a + i)) continue;
    for (size_t k = i; k < i + 4; ++k)
      AlphaOverInline(dst + k, col, a[k]);
  }
  // The last n mod 4 pixels go through AlphaOverInline one at a time.
  for (; i < n; ++i)
    AlphaOverInline(dst + i, col, a[i]);
}

}  // namespace detail

#else

namespace detail {
// Without SSE2 each lane form forwards unchanged to its scalar reference, so callers get the same
// bytes either way.
void blend_coverage_bgra_row_sse2(psBGRA dst, const sBGRA* src, size_t count, Cardinal a) {
  blend_coverage_bgra_row_scalar(dst, src, count, a);
}
void mix_source_alpha_bgra_row_sse2(psBGRA dst, const sBGRA* src, size_t count,
                                    Cardinal opacity) {
  mix_source_alpha_bgra_row_scalar(dst, src, count, opacity);
}
void alpha_over_bgra_row_sse2(psBGRA dst, size_t n, Cardinal col, const uint8_t* a) {
  alpha_over_bgra_row_scalar(dst, n, col, a);
}
void mix_source_alpha_bgra_rect_sse2(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                     ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                     ptrdiff_t prefetchAhead) {
  // prefetchAhead is handed on, although the scalar rectangle issues no prefetch.
  mix_source_alpha_bgra_rect_scalar(dst, dstStride, src, srcStride, w, h, opacity, prefetchAhead);
}
}  // namespace detail

#endif
