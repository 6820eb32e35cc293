// Row forms of PixelPutCoverage, MixPixelSourceAlpha and MixPixelAlphaOver in
// 16-bit lanes, four pixels at a time. Per channel x = c * a + d * (255 - a) <= 65025 fits an unsigned lane, and
// (x * 32897 >> 16) >> 7 = x * 32897 >> 23, the scalar put's value: the bytes are equal.
#include "main/raster/pixelMix.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace detail {

void blend_coverage_bgra_row_sse2(psBGRA dst, const sBGRA* src, size_t count, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  size_t i = 0;
  if (a == 255) {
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
  const __m128i cover = _mm_set1_epi16(static_cast<int16_t>(a));
  const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(255 - a));
  const __m128i by255 = _mm_set1_epi16(static_cast<int16_t>(32897));
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i xlo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), cover),
                                      _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep));
    const __m128i xhi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), cover),
                                      _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep));
    const __m128i rlo = _mm_srli_epi16(_mm_mulhi_epu16(xlo, by255), 7);
    const __m128i rhi = _mm_srli_epi16(_mm_mulhi_epu16(xhi, by255), 7);
    const __m128i mixed = _mm_packus_epi16(rlo, rhi);
    const __m128i out =
        _mm_or_si128(_mm_and_si128(d, alphaMask), _mm_andnot_si128(alphaMask, mixed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
  for (; i < count; ++i)
    PutCoveragePartial(&dst[i], src[i].all, a);
}

namespace {

// Four pixels of MixSourceAlphaRow that need the mix. kFullOpacity: opacity is 255,
// so k = 255 * sA div 255 = sA and the first product is skipped.
template <bool kFullOpacity>
inline __m128i MixSourceAlpha4(__m128i s, __m128i d, __m128i opacity) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i by255 = _mm_set1_epi16(static_cast<int16_t>(0x8081));
  const __m128i full = _mm_set1_epi16(255);
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  __m128i half[2];
  for (int h = 0; h < 2; ++h) {
    const __m128i s16 = h == 0 ? _mm_unpacklo_epi8(s, zero) : _mm_unpackhi_epi8(s, zero);
    const __m128i d16 = h == 0 ? _mm_unpacklo_epi8(d, zero) : _mm_unpackhi_epi8(d, zero);
    // sA in all four lanes of its pixel.
    const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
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
    if (kFullOpacity && _mm_movemask_epi8(_mm_cmpeq_epi32(sa, alphaMask)) == 0xFFFF) {
      // k = 255 everywhere: the colours are stored, the alphas kept.
      out = _mm_or_si128(_mm_and_si128(d, alphaMask), _mm_andnot_si128(alphaMask, s));
    } else {
      out = MixSourceAlpha4<kFullOpacity>(s, d, op);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
  if (i < count) mix_source_alpha_bgra_row_scalar(dst + i, src + i, count - i, opacity);
}

}  // namespace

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
  for (int32_t r = 0; r < h; ++r) {
    psBGRA d = dst + r * dstStride;
    if (prefetchAhead != 0) PrefetchForWrite(d + prefetchAhead, size_t(w));
    MixSourceAlphaRowSse2<kFullOpacity>(d, src + r * srcStride, size_t(w), opacity);
  }
}

}  // namespace

void mix_source_alpha_bgra_rect_sse2(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                     ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                     ptrdiff_t prefetchAhead) {
  opacity &= 0xFFu;
  if (opacity == 0 || w <= 0) return;
  if (opacity == 255) {
    MixSourceAlphaRectSse2<true>(dst, dstStride, src, srcStride, w, h, opacity, prefetchAhead);
  } else {
    MixSourceAlphaRectSse2<false>(dst, dstStride, src, srcStride, w, h, opacity, prefetchAhead);
  }
}

namespace {

// x div 255 for x <= 65025 in 16-bit lanes.
inline __m128i Div255Lanes(__m128i x) {
  return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<int16_t>(32897))), 7);
}

// "Over" on four pixels of any alpha, c16 the colour unpacked to 16-bit lanes and
// a32 the four coverages, one to a 32-bit lane:
//   A' = A + a * (255 - A) div 255 and k = a * 255 div A' (A' >= a, so k <= 255);
//   each colour channel (c * k + d * (255 - k)) div 255, alpha A'.
// Every case of the scalar mix is this one form: a = 0 gives A' = A and k = 0,
// the pixel itself (d * 255 div 255 = d); a = 255 gives A' = 255 and k = 255,
// the opaque colour; A = 255 gives A' = 255 and k = a, the opaque mix. The
// quotient is trunc(x * r + 2^-12) with r = 1 / A' rounded to a single, exact
// for every x <= 255 A' as the blend rows' quotient is (no fused multiply-add:
// the product and the sum are rounded apart). A' = 0 only where a = 0, and is
// made 1 there.
inline __m128i AlphaOverAny4(__m128i d, __m128i a32, __m128i c16) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full32 = _mm_set1_epi32(255);
  // The products below lie in 0..65025, in the low 16 bits of their 32-bit lane.
  const __m128i under = _mm_srli_epi32(d, 24);
  const __m128i grown = _mm_add_epi32(
      under, Div255Lanes(_mm_mullo_epi16(a32, _mm_sub_epi32(full32, under))));
  const __m128i divisor = _mm_max_epi16(grown, _mm_set1_epi32(1));
  const __m128 r = _mm_div_ps(_mm_set1_ps(1.0f), _mm_cvtepi32_ps(divisor));
  const __m128 x = _mm_cvtepi32_ps(_mm_mullo_epi16(a32, full32));
  const __m128i k = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(x, r), _mm_set1_ps(1.0f / 4096.0f)));
  // k0 k1 k2 k3 -> each pixel's k in its four channel lanes.
  const __m128i k16 = _mm_packs_epi32(k, k);
  const __m128i kk = _mm_unpacklo_epi16(k16, k16);
  const __m128i kLo = _mm_unpacklo_epi32(kk, kk);
  const __m128i kHi = _mm_unpackhi_epi32(kk, kk);
  const __m128i full = _mm_set1_epi16(255);
  const __m128i xlo = _mm_add_epi16(
      _mm_mullo_epi16(c16, kLo), _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, kLo)));
  const __m128i xhi = _mm_add_epi16(
      _mm_mullo_epi16(c16, kHi), _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, kHi)));
  const __m128i mixed = _mm_packus_epi16(Div255Lanes(xlo), Div255Lanes(xhi));
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  return _mm_or_si128(_mm_andnot_si128(alphaMask, mixed), _mm_slli_epi32(grown, 24));
}

// Four coverage bytes, one to a 32-bit lane.
inline __m128i CoverageLanes(uint32_t four) {
  const __m128i zero = _mm_setzero_si128();
  return _mm_unpacklo_epi16(
      _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(four)), zero), zero);
}

// "Over" on four pixels d with their coverages, neither all 0 nor all 255.
inline __m128i AlphaOverGroup4(__m128i d, uint32_t four, __m128i c16) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, alphaMask), alphaMask)) != 0xFFFF)
    return AlphaOverAny4(d, CoverageLanes(four), c16);
  // Opaque pixels keep alpha 255 and mix with k = a: no quotient.
  const __m128i full = _mm_set1_epi16(255);
  __m128i cover = _mm_cvtsi32_si128(static_cast<int32_t>(four));
  cover = _mm_unpacklo_epi8(cover, cover);
  cover = _mm_unpacklo_epi16(cover, cover);
  const __m128i coverLo = _mm_unpacklo_epi8(cover, zero);
  const __m128i coverHi = _mm_unpackhi_epi8(cover, zero);
  const __m128i xlo =
      _mm_add_epi16(_mm_mullo_epi16(c16, coverLo),
                    _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, coverLo)));
  const __m128i xhi =
      _mm_add_epi16(_mm_mullo_epi16(c16, coverHi),
                    _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, coverHi)));
  return _mm_or_si128(_mm_packus_epi16(Div255Lanes(xlo), Div255Lanes(xhi)), alphaMask);
}

}  // namespace

void alpha_over_bgra_row_sse2(psBGRA dst, size_t n, Cardinal col, const uint8_t* a) {
  const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int32_t>(col)), _mm_setzero_si128());
  const __m128i solid = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u | col));
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    uint32_t four;
    std::memcpy(&four, a + i, 4);
    // Coverage 0 leaves a pixel as it is and 255 makes it the opaque colour,
    // whatever its alpha: such groups need not read the destination.
    if (four == 0) continue;
    if (four == 0xFFFFFFFFu) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), solid);
      continue;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), AlphaOverGroup4(d, four, c));
  }
  // The last one to three pixels as a group of four in a register, padded with
  // opaque black of coverage 0 (kept as it is, and not in the way of the
  // opaque form); only the real pixels go back. The group is put together in
  // the register, not staged in memory: a wide load of narrow stores just made
  // waits for them, which on every short row of a small dab costs more than
  // the mix.
  if (i < n) {
    const size_t rest = n - i;
    const Cardinal pad = 0xFF000000u;
    uint32_t four = a[i];
    if (rest > 1) four |= uint32_t(a[i + 1]) << 8;
    if (rest > 2) four |= uint32_t(a[i + 2]) << 16;
    if (four == 0) return;
    const __m128i d = _mm_setr_epi32(static_cast<int32_t>(dst[i].all),
                                     static_cast<int32_t>(rest > 1 ? dst[i + 1].all : pad),
                                     static_cast<int32_t>(rest > 2 ? dst[i + 2].all : pad),
                                     static_cast<int32_t>(pad));
    const __m128i out = AlphaOverGroup4(d, four, c);
    dst[i].all = static_cast<Cardinal>(_mm_cvtsi128_si32(out));
    if (rest > 1) dst[i + 1].all = static_cast<Cardinal>(_mm_cvtsi128_si32(_mm_srli_si128(out, 4)));
    if (rest > 2) dst[i + 2].all = static_cast<Cardinal>(_mm_cvtsi128_si32(_mm_srli_si128(out, 8)));
  }
}

}  // namespace detail

#else

namespace detail {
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
  mix_source_alpha_bgra_rect_scalar(dst, dstStride, src, srcStride, w, h, opacity, prefetchAhead);
}
}  // namespace detail

#endif
