// The normal mode's mix onto pixels with alpha (BlendPutNormal) sixteen pixels
// a step in AVX-512 (F and BW), along a row and over a tile. Per pixel, a the
// coverage and A the destination alpha:
//   f = a + A - a A div 255, l = A (255 - a) div 255,
//   each channel := (l d + a c) div f, A := f; a = 0 leaves the pixel.
// The bytes are the scalar row's (layerMode.cpp).
//
// The lanes are those of the AVX2 row (blendNormal_avx2.cpp): a, A, f and l
// once per pixel in the pixel's own 32-bit lane, held in both 16-bit halves;
// the channels as B, R and G, A in 16-bit lanes read off the packed pixels;
// the quotient through R = floor(65536 / f) and one correction. R comes from
// the reciprocal estimate with one refinement step (layerMode.h
// detail::blend_normal_reciprocals_avx512 says why it is exact), not from a
// division. The last pixels of a row go through the same lanes under a mask.
//
// The AVX-512 target is set by the pragma after every include, so no inline
// function of a header is compiled for it here; the dispatched forms call this
// file only where CpuHasAvx512() is true.
#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QR_BLEND_NORMAL_AVX512 1
#include <immintrin.h>
#endif

#if defined(QR_BLEND_NORMAL_AVX512)

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw")
#endif

#define QR_AVX512_INLINE inline __attribute__((always_inline))

namespace detail {
namespace {

// The constants of a row, built once per row or tile.
struct NormalConsts {
  __m512i alphaMask = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
  // The smallest pixel value with a nonzero alpha.
  __m512i alphaOne = _mm512_set1_epi32(0x01000000);
  // $00FF00FF: the low byte of each 16-bit lane, and 255 in each 16-bit lane.
  __m512i lowBytes = _mm512_set1_epi32(0x00FF00FF);
  __m512i one = _mm512_set1_epi16(1);
  __m512i div255 = _mm512_set1_epi16(static_cast<int16_t>(0x8081));
  __m512 two = _mm512_set1_ps(2.0f);
  // 65536 * 65537 (2^32 + 2^16, a single exactly): over a doubled f, the
  // 32-bit value f * 65537, the quotient is 65536 / f.
  __m512 numerator = _mm512_set1_ps(4295032832.0f);
  // Byte 3 of each pixel (its alpha) into bytes 0 and 2, zeros in 1 and 3.
  __m512i alphaTwice = _mm512_broadcast_i32x4(
      _mm_setr_epi8(3, -128, 3, -128, 7, -128, 7, -128, 11, -128, 11, -128, 15, -128, 15, -128));
  __m512i opacity;
  explicit NormalConsts(Cardinal op) : opacity(_mm512_set1_epi16(static_cast<int16_t>(op))) {}
};

// The alpha byte of each pixel.
constexpr __mmask64 kAlphaBytes = 0x8888888888888888ull;

// x div 255 for x <= 65025 in 16-bit lanes: (x * 32897) >> 23.
QR_AVX512_INLINE __m512i Div255x32(const NormalConsts& k, __m512i x) {
  return _mm512_srli_epi16(_mm512_mulhi_epu16(x, k.div255), 7);
}

// R of each pixel from its doubled f (f in both 16-bit halves, 1..255), back
// in both halves: the estimate x0 of 1 / F (F = f * 65537, a single exactly),
// one refinement x1 = x0 (2 - F x0), R = trunc(x1 * 65536 * 65537), and 65536
// (f = 1) held to 65535 by the unsigned saturation of the pack.
QR_AVX512_INLINE __m512i Reciprocal(const NormalConsts& k, __m512i f) {
  const __m512 wide = _mm512_cvtepi32_ps(f);
  const __m512 x0 = _mm512_rcp14_ps(wide);
  const __m512 x1 = _mm512_mul_ps(x0, _mm512_sub_ps(k.two, _mm512_mul_ps(wide, x0)));
  const __m512i r32 = _mm512_cvttps_epi32(_mm512_mul_ps(x1, k.numerator));
  const __m512i r16 = _mm512_packus_epi32(r32, r32);
  return _mm512_unpacklo_epi16(r16, r16);
}

// num div f in 16-bit lanes: r from Reciprocal, fm1 = f - 1.
QR_AVX512_INLINE __m512i Quotient(__m512i num, __m512i f, __m512i fm1, __m512i r) {
  const __m512i q0 = _mm512_mulhi_epu16(num, r);
  const __m512i rest = _mm512_sub_epi16(num, _mm512_mullo_epi16(q0, f));
  return _mm512_mask_add_epi16(q0, _mm512_cmpgt_epi16_mask(rest, fm1), q0,
                               _mm512_set1_epi16(1));
}

// B, R and G, A of sixteen pixels as 16-bit lanes times the pixels' doubled
// weights: wd d + ws c, each lane at most 255 (wd + ws).
QR_AVX512_INLINE void Numerators(const NormalConsts& k, __m512i s, __m512i d, __m512i wd,
                                 __m512i ws, __m512i& br, __m512i& ga) {
  br = _mm512_add_epi16(_mm512_mullo_epi16(wd, _mm512_and_si512(d, k.lowBytes)),
                        _mm512_mullo_epi16(ws, _mm512_and_si512(s, k.lowBytes)));
  ga = _mm512_add_epi16(_mm512_mullo_epi16(wd, _mm512_srli_epi16(d, 8)),
                        _mm512_mullo_epi16(ws, _mm512_srli_epi16(s, 8)));
}

template <bool kFullOpacity>
QR_AVX512_INLINE __m512i BlendNormal16(const NormalConsts& k, __m512i s, __m512i d) {
  __m512i a = _mm512_shuffle_epi8(s, k.alphaTwice);
  if (!kFullOpacity) a = Div255x32(k, _mm512_mullo_epi16(a, k.opacity));
  __m512i br, ga;
  if (_mm512_cmpge_epu32_mask(d, k.alphaMask) == 0xFFFF) {
    // Every A = 255: f = 255, l = 255 - a, the /255 product; a = 0 keeps d.
    Numerators(k, s, d, _mm512_sub_epi16(k.lowBytes, a), a, br, ga);
    const __m512i q =
        _mm512_or_si512(Div255x32(k, br), _mm512_slli_epi16(Div255x32(k, ga), 8));
    return _mm512_or_si512(q, k.alphaMask);
  }
  const __m512i A = _mm512_shuffle_epi8(d, k.alphaTwice);
  const __m512i f =
      _mm512_sub_epi16(_mm512_add_epi16(a, A), Div255x32(k, _mm512_mullo_epi16(a, A)));
  const __m512i l = Div255x32(k, _mm512_mullo_epi16(A, _mm512_sub_epi16(k.lowBytes, a)));
  // f = 0 only where a = 0 and A = 0, a pixel kept below; 1 divides there.
  const __m512i f1 = _mm512_max_epu16(f, k.one);
  const __m512i r = Reciprocal(k, f1);
  const __m512i fm1 = _mm512_sub_epi16(f1, k.one);
  Numerators(k, s, d, l, a, br, ga);
  const __m512i q = _mm512_or_si512(Quotient(br, f1, fm1, r),
                                    _mm512_slli_epi16(Quotient(ga, f1, fm1, r), 8));
  const __m512i mixed = _mm512_mask_blend_epi8(kAlphaBytes, q, _mm512_slli_epi32(f, 24));
  return _mm512_mask_blend_epi16(_mm512_cmpeq_epi16_mask(a, _mm512_setzero_si512()), mixed, d);
}

template <bool kFullOpacity>
QR_AVX512_INLINE void BlendNormalRun(const NormalConsts& k, psBGRA dst, const sBGRA* src,
                                     size_t count) {
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m512i s = _mm512_loadu_si512(src + i);
    // sA = 0 gives a = 0: the sixteen pixels stay as they are.
    if (_mm512_cmplt_epu32_mask(s, k.alphaOne) == 0xFFFF) continue;
    if (kFullOpacity && _mm512_cmpge_epu32_mask(s, k.alphaMask) == 0xFFFF) {
      // a = 255 everywhere: the source pixels themselves (their alpha is 255).
      _mm512_storeu_si512(dst + i, s);
      continue;
    }
    _mm512_storeu_si512(dst + i, BlendNormal16<kFullOpacity>(k, s, _mm512_loadu_si512(dst + i)));
  }
  if (i < count) {
    // The same lanes on the last pixels; the lanes past the row read as zero
    // pixels and are not stored.
    const __mmask16 m = static_cast<__mmask16>((1u << (count - i)) - 1u);
    const __m512i s = _mm512_maskz_loadu_epi32(m, src + i);
    const __m512i d = _mm512_maskz_loadu_epi32(m, dst + i);
    _mm512_mask_storeu_epi32(dst + i, m, BlendNormal16<kFullOpacity>(k, s, d));
  }
}

template <bool kFullOpacity>
void BlendNormalRowAvx512(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  const NormalConsts k(opacity);
  BlendNormalRun<kFullOpacity>(k, dst, src, count);
}

// The rows of a tile one after another; the prefetch asks for the destination
// of a tile to come, whose rows lie a whole image row apart.
template <bool kFullOpacity>
void BlendNormalRectAvx512(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                           ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                           ptrdiff_t prefetchAhead) {
  const NormalConsts k(opacity);
  for (int32_t r = 0; r < h; ++r) {
    psBGRA d = dst + r * dstStride;
    if (prefetchAhead != 0) {
      const char* ahead = reinterpret_cast<const char*>(d + prefetchAhead);
      for (size_t off = 0; off < size_t(w) * sizeof(sBGRA); off += 64)
        __builtin_prefetch(ahead + off, 1, 3);
    }
    BlendNormalRun<kFullOpacity>(k, d, src + r * srcStride, size_t(w));
  }
}

}  // namespace

void blend_normal_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count,
                                  Cardinal opacity) {
  opacity &= 0xFFu;
  if (opacity == 0) return;
  if (opacity == 255) {
    BlendNormalRowAvx512<true>(dst, src, count, opacity);
  } else {
    BlendNormalRowAvx512<false>(dst, src, count, opacity);
  }
}

void blend_normal_bgra_rect_avx512(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                   ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                   ptrdiff_t prefetchAhead) {
  opacity &= 0xFFu;
  if (opacity == 0 || w <= 0) return;
  if (opacity == 255) {
    BlendNormalRectAvx512<true>(dst, dstStride, src, srcStride, w, h, opacity, prefetchAhead);
  } else {
    BlendNormalRectAvx512<false>(dst, dstStride, src, srcStride, w, h, opacity, prefetchAhead);
  }
}

void blend_normal_reciprocals_avx512(const uint16_t* f, uint16_t* r) {
  const NormalConsts k(0);
  const __m512i f32 = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(f)));
  const __m512i doubled = _mm512_or_si512(f32, _mm512_slli_epi32(f32, 16));
  const __m512i low = _mm512_and_si512(Reciprocal(k, doubled), _mm512_set1_epi32(0xFFFF));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(r), _mm512_cvtepi32_epi16(low));
}

}  // namespace detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else  // no AVX-512 build: the AVX2 forms

namespace detail {
void blend_normal_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count,
                                  Cardinal opacity) {
  blend_normal_bgra_row_avx2(dst, src, count, opacity);
}
void blend_normal_bgra_rect_avx512(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                   ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                   ptrdiff_t prefetchAhead) {
  blend_normal_bgra_rect_avx2(dst, dstStride, src, srcStride, w, h, opacity, prefetchAhead);
}
void blend_normal_reciprocals_avx512(const uint16_t*, uint16_t* r) {
  for (int i = 0; i < 16; ++i)
    r[i] = 0;
}
}  // namespace detail

#endif
