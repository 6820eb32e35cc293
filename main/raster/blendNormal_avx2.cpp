// The normal mode's mix onto pixels with alpha (BlendPutNormal) eight pixels a
// step in AVX2, along a row and over a tile. Per pixel, a the coverage and A
// the destination alpha:
//   f = a + A - a A div 255, l = A (255 - a) div 255,
//   each channel := (l d + a c) div f, A := f; a = 0 leaves the pixel.
// The bytes are the scalar row's (layerMode.cpp).
//
// a, A, f and l are one value per pixel, so they are computed once per pixel
// in the 32-bit lane of the pixel itself, held twice (both 16-bit halves), not
// once per channel: eight pixels a register, and no unpacking. The channels
// then go as two registers of 16-bit lanes read straight off the packed pixels:
// B and R (the mask $00FF00FF), G and A (>> 8 in each 16-bit half). Both
// multiply by the pixel's doubled l and a and divide by its doubled f, so the
// quotients land back where the bytes came from, with no pack.
//
// The quotient is the 16-bit reciprocal step (avx2Lanes.h DivPixels8): R from
// the reciprocal estimate of f with one refinement step, not a division
// (layerMode.h detail::blend_normal_reciprocals_avx2 says why it serves), q0 =
// num R >> 16 and one correction. Every numerator, the alpha lane's unused one
// included (l A + a sA), lies in 0..255 f, the range of that proof.
//
// The AVX2 target is set by the pragma after every include, so no inline
// function of a header is compiled for it here; the dispatched forms call this
// file only where CpuHasAvx2() is true.
#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QR_BLEND_NORMAL_AVX2 1
#include <immintrin.h>
#endif

#if defined(QR_BLEND_NORMAL_AVX2)

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "main/raster/avx2Lanes.h"

namespace detail {
namespace {

// The constants of a row, built once per row or tile.
struct NormalConsts {
  __m256i alphaMask = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
  // $00FF00FF: the low byte of each 16-bit lane, and 255 in each 16-bit lane.
  __m256i lowBytes = _mm256_set1_epi32(0x00FF00FF);
  __m256i one = _mm256_set1_epi16(1);
  __m256 two = _mm256_set1_ps(2.0f);
  // 65536 * 65537 (2^32 + 2^16, a single exactly): over a doubled f, the 32-bit
  // value f * 65537 (below 2^24, a single exactly), the quotient is 65536 / f.
  __m256 numerator = _mm256_set1_ps(4295032832.0f);
  // Byte 3 of each pixel (its alpha) into bytes 0 and 2, zeros in 1 and 3.
  __m256i alphaTwice = _mm256_setr_epi8(3, -128, 3, -128, 7, -128, 7, -128, 11, -128, 11, -128,
                                        15, -128, 15, -128, 3, -128, 3, -128, 7, -128, 7, -128,
                                        11, -128, 11, -128, 15, -128, 15, -128);
  __m256i opacity;
  explicit NormalConsts(Cardinal op) : opacity(_mm256_set1_epi16(static_cast<int16_t>(op))) {}
};

// R of each pixel from its doubled f (f in both 16-bit halves, 1..255), back
// in both halves: the estimate x0 of 1 / F (F = f * 65537, a single exactly),
// one refinement x1 = x0 (2 - F x0), R = trunc(x1 * 65536 * 65537), and 65536
// (f = 1) held to 65535 by the unsigned saturation of the pack.
QR_AVX2_INLINE __m256i Reciprocal(const NormalConsts& k, __m256i f) {
  const __m256 wide = _mm256_cvtepi32_ps(f);
  const __m256 x0 = _mm256_rcp_ps(wide);
  const __m256 x1 = _mm256_mul_ps(x0, _mm256_sub_ps(k.two, _mm256_mul_ps(wide, x0)));
  const __m256i r32 = _mm256_cvttps_epi32(_mm256_mul_ps(x1, k.numerator));
  const __m256i r16 = _mm256_packus_epi32(r32, r32);
  return _mm256_unpacklo_epi16(r16, r16);
}

// num div f in 16-bit lanes: r from Reciprocal, fm1 = f - 1.
QR_AVX2_INLINE __m256i Quotient(__m256i num, __m256i f, __m256i fm1, __m256i r) {
  const __m256i q0 = _mm256_mulhi_epu16(num, r);
  const __m256i rest = _mm256_sub_epi16(num, _mm256_mullo_epi16(q0, f));
  return _mm256_sub_epi16(q0, _mm256_cmpgt_epi16(rest, fm1));
}

// B, R and G, A of eight pixels as 16-bit lanes times the pixels' doubled
// weights: wd d + ws c, each lane at most 255 (wd + ws).
QR_AVX2_INLINE void Numerators(const NormalConsts& k, __m256i s, __m256i d, __m256i wd,
                               __m256i ws, __m256i& br, __m256i& ga) {
  br = _mm256_add_epi16(_mm256_mullo_epi16(wd, _mm256_and_si256(d, k.lowBytes)),
                        _mm256_mullo_epi16(ws, _mm256_and_si256(s, k.lowBytes)));
  ga = _mm256_add_epi16(_mm256_mullo_epi16(wd, _mm256_srli_epi16(d, 8)),
                        _mm256_mullo_epi16(ws, _mm256_srli_epi16(s, 8)));
}

template <bool kFullOpacity>
QR_AVX2_INLINE __m256i BlendNormal8(const NormalConsts& k, __m256i s, __m256i d) {
  __m256i a = _mm256_shuffle_epi8(s, k.alphaTwice);
  if (!kFullOpacity) a = Div255x16(_mm256_mullo_epi16(a, k.opacity));
  const __m256i A = _mm256_shuffle_epi8(d, k.alphaTwice);
  __m256i br, ga;
  if (_mm256_testc_si256(d, k.alphaMask)) {
    // Every A = 255: f = 255, l = 255 - a, the /255 product; a = 0 keeps d.
    Numerators(k, s, d, _mm256_sub_epi16(k.lowBytes, a), a, br, ga);
    const __m256i q = _mm256_or_si256(Div255x16(br), _mm256_slli_epi16(Div255x16(ga), 8));
    return _mm256_or_si256(q, k.alphaMask);
  }
  const __m256i f = _mm256_sub_epi16(_mm256_add_epi16(a, A), Div255x16(_mm256_mullo_epi16(a, A)));
  const __m256i l = Div255x16(_mm256_mullo_epi16(A, _mm256_sub_epi16(k.lowBytes, a)));
  // f = 0 only where a = 0 and A = 0, a pixel kept below; 1 divides there.
  const __m256i f1 = _mm256_max_epu16(f, k.one);
  const __m256i r = Reciprocal(k, f1);
  const __m256i fm1 = _mm256_sub_epi16(f1, k.one);
  Numerators(k, s, d, l, a, br, ga);
  const __m256i q = _mm256_or_si256(Quotient(br, f1, fm1, r),
                                    _mm256_slli_epi16(Quotient(ga, f1, fm1, r), 8));
  const __m256i mixed = _mm256_blendv_epi8(q, _mm256_slli_epi32(f, 24), k.alphaMask);
  return _mm256_blendv_epi8(mixed, d, _mm256_cmpeq_epi16(a, _mm256_setzero_si256()));
}

template <bool kFullOpacity>
QR_AVX2_INLINE void BlendNormalRun(const NormalConsts& k, psBGRA dst, const sBGRA* src,
                                   size_t count, Cardinal opacity) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = Load8(src + i);
    // sA = 0 gives a = 0: the eight pixels stay as they are.
    if (_mm256_testz_si256(s, k.alphaMask)) continue;
    if (kFullOpacity && _mm256_testc_si256(s, k.alphaMask)) {
      // a = 255 everywhere: the source pixels themselves (their alpha is 255).
      Store8(dst + i, s);
      continue;
    }
    Store8(dst + i, BlendNormal8<kFullOpacity>(k, s, Load8(dst + i)));
  }
  if (i < count) blend_normal_bgra_row_sse2(dst + i, src + i, count - i, opacity);
}

template <bool kFullOpacity>
void BlendNormalRowAvx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  const NormalConsts k(opacity);
  BlendNormalRun<kFullOpacity>(k, dst, src, count, opacity);
}

// The rows of a tile one after another; the prefetch asks for the destination
// of a tile to come, whose rows lie a whole image row apart.
template <bool kFullOpacity>
void BlendNormalRectAvx2(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src, ptrdiff_t srcStride,
                         int32_t w, int32_t h, Cardinal opacity, ptrdiff_t prefetchAhead) {
  const NormalConsts k(opacity);
  for (int32_t r = 0; r < h; ++r) {
    psBGRA d = dst + r * dstStride;
    if (prefetchAhead != 0) {
      const char* ahead = reinterpret_cast<const char*>(d + prefetchAhead);
      for (size_t off = 0; off < size_t(w) * sizeof(sBGRA); off += 64)
        __builtin_prefetch(ahead + off, 1, 3);
    }
    BlendNormalRun<kFullOpacity>(k, d, src + r * srcStride, size_t(w), opacity);
  }
}

}  // namespace

void blend_normal_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  opacity &= 0xFFu;
  if (opacity == 0) return;
  if (opacity == 255) {
    BlendNormalRowAvx2<true>(dst, src, count, opacity);
  } else {
    BlendNormalRowAvx2<false>(dst, src, count, opacity);
  }
}

void blend_normal_bgra_rect_avx2(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                 ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                 ptrdiff_t prefetchAhead) {
  opacity &= 0xFFu;
  if (opacity == 0 || w <= 0) return;
  if (opacity == 255) {
    BlendNormalRectAvx2<true>(dst, dstStride, src, srcStride, w, h, opacity, prefetchAhead);
  } else {
    BlendNormalRectAvx2<false>(dst, dstStride, src, srcStride, w, h, opacity, prefetchAhead);
  }
}

void blend_normal_reciprocals_avx2(const uint16_t* f, uint16_t* r) {
  const NormalConsts k(0);
  const __m256i f32 = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(f)));
  const __m256i doubled = _mm256_or_si256(f32, _mm256_slli_epi32(f32, 16));
  const __m256i low = _mm256_and_si256(Reciprocal(k, doubled), _mm256_set1_epi32(0xFFFF));
  const __m256i packed = _mm256_packus_epi32(low, low);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(r), _mm256_castsi256_si128(packed));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(r + 4), _mm256_extracti128_si256(packed, 1));
}

}  // namespace detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else  // no AVX2 build: the SSE2 forms

namespace detail {
void blend_normal_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  blend_normal_bgra_row_sse2(dst, src, count, opacity);
}
void blend_normal_bgra_rect_avx2(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                 ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                 ptrdiff_t prefetchAhead) {
  blend_normal_bgra_rect_sse2(dst, dstStride, src, srcStride, w, h, opacity, prefetchAhead);
}
void blend_normal_reciprocals_avx2(const uint16_t*, uint16_t* r) {
  for (int i = 0; i < 8; ++i)
    r[i] = 0;
}
}  // namespace detail

#endif
