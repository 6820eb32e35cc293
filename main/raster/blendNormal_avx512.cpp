// The normal mode's mix onto pixels with alpha (BlendPutNormal) sixteen pixels
// a step in AVX-512 (F and BW), along a row and over a tile. Per pixel, a the
// coverage and A the destination alpha:
//   f = a + A - a A div 255, l = A (255 - a) div 255,
//   each channel := (l d + a c) div f, A := f; a = 0 leaves the pixel.
// The bytes are the scalar row's (layerMode.cpp).
//
// The lanes are those of the AVX2 row (blendNormal_avx2.cpp): the channels as
// B, R and G, A in 16-bit lanes read off the packed pixels, weighted by a and l
// held in both 16-bit halves of the pixel's 32-bit lane; the quotient through
// R = floor(65536 / f) and one correction. R comes from the reciprocal
// estimate with one refinement step (layerMode.h
// detail::blend_normal_reciprocals_avx512 says why it serves), not from a
// division. The last pixels of a row go through the same lanes under a mask.
//
// On a layer of tiles the processor is busy with the memory as much as with
// the arithmetic, so this form keeps both short:
// - A tile's destination rows lie a multiple of 4 KiB apart, so a read of one
//   row waits for the write of the row before (the same place within a page)
//   unless it comes first: a 32-pixel tile row is read one row ahead of its
//   write, and each row also asks for the same row of the next tile's source,
//   which lies on a page of its own.
// - f and l come out of one product: p = a A in both halves, the high half
//   raised by 254 before the division by 255, so that one register holds
//   t = p div 255 and u = (p + 254) div 255 = ceil(p / 255). Then f = a + A - t
//   and l = A - u (A (255 - a) = 255 A - p, whose quotient by 255 is A minus
//   the ceiling of p / 255).
// - Two groups of sixteen pixels go through each step together (a tile row
//   is 32 pixels), so the long chain of one group (product, division,
//   reciprocal, quotient) overlaps the other's; the checks for a whole group
//   (sources transparent, sources opaque, destinations opaque) are made once
//   for the 32 pixels.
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
// GCC 12 takes the placeholder vector inside its own conversion and
// reciprocal intrinsics for an uninitialised variable.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#define QR_AVX512_INLINE inline __attribute__((always_inline))

namespace detail {
namespace {

// Byte shuffles, the same in each 128-bit lane: the 32-bit words w0..w3 from
// the lowest (each byte an index into its lane; $80 gives zero).
QR_AVX512_INLINE __m512i Repeat4(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
  return _mm512_set4_epi32(static_cast<int32_t>(w3), static_cast<int32_t>(w2),
                           static_cast<int32_t>(w1), static_cast<int32_t>(w0));
}

// The constants of a row, built once per row or tile.
struct NormalConsts {
  __m512i alphaMask = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
  // $00FF00FF: the low byte of each 16-bit lane, and 255 in each 16-bit lane.
  __m512i lowBytes = _mm512_set1_epi32(0x00FF00FF);
  __m512i one = _mm512_set1_epi16(1);
  __m512i div255 = _mm512_set1_epi16(static_cast<int16_t>(0x8081));
  // 254 in the high 16-bit half of each pixel's lane.
  __m512i highBias = _mm512_set1_epi32(254 << 16);
  __m512 two = _mm512_set1_ps(2.0f);
  // Just below 65536 * 65537 (2^32 + 2^16 - 2^13, a single exactly): over a
  // doubled f, the 32-bit value f * 65537, the quotient is 65536 / f less
  // 2^-3 / f, so f = 1 gives 65535 and a whole 65536 / f (a power of two) one
  // less, while any other 65536 / f, at least 1 / f above a whole number,
  // keeps its whole part.
  __m512 numerator = _mm512_set1_ps(4295024640.0f);
  // Byte 3 of each pixel (its alpha) into bytes 0 and 2, zeros in 1 and 3.
  __m512i alphaTwice = Repeat4(0x80038003u, 0x80078007u, 0x800B800Bu, 0x800F800Fu);
  // The low 16-bit half of each 32-bit lane into both halves, and the high one.
  __m512i lowTwice = Repeat4(0x01000100u, 0x05040504u, 0x09080908u, 0x0D0C0D0Cu);
  __m512i highTwice = Repeat4(0x03020302u, 0x07060706u, 0x0B0A0B0Au, 0x0F0E0F0Eu);
  __m512i opacity;
  explicit NormalConsts(Cardinal op) : opacity(_mm512_set1_epi16(static_cast<int16_t>(op))) {}
};

// The low and the high 16-bit half of every 32-bit lane.
constexpr __mmask32 kLowHalves = 0x55555555u;
constexpr __mmask32 kHighHalves = 0xAAAAAAAAu;

// x div 255 for x <= 65535 in 16-bit lanes: (x * 32897) >> 23.
QR_AVX512_INLINE __m512i Div255x32(const NormalConsts& k, __m512i x) {
  return _mm512_srli_epi16(_mm512_mulhi_epu16(x, k.div255), 7);
}

// R of each pixel from its doubled f (f in both 16-bit halves, 1..255), back
// in both halves: the estimate x0 of 1 / F (F = f * 65537, a single exactly),
// one refinement x1 = x0 (2 - F x0), R = trunc(x1 * the numerator), below
// 65536 for every f.
QR_AVX512_INLINE __m512i Reciprocal(const NormalConsts& k, __m512i f) {
  const __m512 wide = _mm512_cvtepi32_ps(f);
  const __m512 x0 = _mm512_rcp14_ps(wide);
  const __m512 x1 = _mm512_mul_ps(x0, _mm512_fnmadd_ps(wide, x0, k.two));
  const __m512i r32 = _mm512_cvttps_epi32(_mm512_mul_ps(x1, k.numerator));
  return _mm512_shuffle_epi8(r32, k.lowTwice);
}

// num div f in 16-bit lanes (num <= 255 f): r from Reciprocal. The rest
// num - q0 f lies in 0 .. 2 f - 1, so one unsigned comparison corrects q0.
QR_AVX512_INLINE __m512i Quotient(const NormalConsts& k, __m512i num, __m512i f, __m512i r) {
  const __m512i q0 = _mm512_mulhi_epu16(num, r);
  const __m512i rest = _mm512_sub_epi16(num, _mm512_mullo_epi16(q0, f));
  return _mm512_mask_add_epi16(q0, _mm512_cmpge_epu16_mask(rest, f), q0, k.one);
}

// The coverage of sixteen pixels in both 16-bit halves.
template <bool kFullOpacity>
QR_AVX512_INLINE __m512i Coverage(const NormalConsts& k, __m512i s) {
  const __m512i a = _mm512_shuffle_epi8(s, k.alphaTwice);
  return kFullOpacity ? a : Div255x32(k, _mm512_mullo_epi16(a, k.opacity));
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

// Sixteen pixels onto opaque ones: f = 255, l = 255 - a, the /255 product; a = 0
// keeps d.
template <bool kFullOpacity>
QR_AVX512_INLINE __m512i BlendOntoOpaque16(const NormalConsts& k, __m512i s, __m512i d) {
  const __m512i a = Coverage<kFullOpacity>(k, s);
  __m512i br, ga;
  Numerators(k, s, d, _mm512_sub_epi16(k.lowBytes, a), a, br, ga);
  return _mm512_ternarylogic_epi32(Div255x32(k, br), _mm512_slli_epi16(Div255x32(k, ga), 8),
                                   k.alphaMask, 0xFE);
}

// Sixteen pixels onto any.
template <bool kFullOpacity>
QR_AVX512_INLINE __m512i BlendNormal16(const NormalConsts& k, __m512i s, __m512i d) {
  const __m512i a = Coverage<kFullOpacity>(k, s);
  const __m512i A = _mm512_shuffle_epi8(d, k.alphaTwice);
  // Low halves t = a A div 255, high halves u = (a A + 254) div 255.
  const __m512i tu = Div255x32(k, _mm512_add_epi16(_mm512_mullo_epi16(a, A), k.highBias));
  // Low halves f = a + A - t, high halves l = A - u.
  const __m512i fl = _mm512_sub_epi16(_mm512_mask_add_epi16(A, kLowHalves, A, a), tu);
  // f = 0 only where a = 0 and A = 0, a pixel kept below; 1 divides there.
  const __m512i f = _mm512_max_epu16(_mm512_shuffle_epi8(fl, k.lowTwice), k.one);
  const __m512i l = _mm512_shuffle_epi8(fl, k.highTwice);
  const __m512i r = Reciprocal(k, f);
  __m512i br, ga;
  Numerators(k, s, d, l, a, br, ga);
  // The alpha lanes' quotient is replaced by f before G and A go back to their
  // bytes.
  const __m512i qga = _mm512_mask_mov_epi16(Quotient(k, ga, f, r), kHighHalves, f);
  const __m512i mixed = _mm512_or_si512(Quotient(k, br, f, r), _mm512_slli_epi16(qga, 8));
  return _mm512_mask_mov_epi32(mixed, _mm512_testn_epi32_mask(a, a), d);
}

// Whether every pixel of s0 and s1 has alpha 0 (a = 0 everywhere: the
// pixels stay), and whether every one has alpha 255.
QR_AVX512_INLINE bool AllClear(const NormalConsts& k, __m512i s0, __m512i s1) {
  return (_mm512_test_epi32_mask(s0, k.alphaMask) | _mm512_test_epi32_mask(s1, k.alphaMask)) == 0;
}
QR_AVX512_INLINE bool AllOpaque(const NormalConsts& k, __m512i s0, __m512i s1) {
  return (_mm512_cmpge_epu32_mask(s0, k.alphaMask) & _mm512_cmpge_epu32_mask(s1, k.alphaMask)) ==
         0xFFFF;
}

template <bool kFullOpacity>
QR_AVX512_INLINE void BlendNormalRun(const NormalConsts& k, psBGRA dst, const sBGRA* src,
                                     size_t count) {
  size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    const __m512i s0 = _mm512_loadu_si512(src + i);
    const __m512i s1 = _mm512_loadu_si512(src + i + 16);
    if (AllClear(k, s0, s1)) continue;
    if (kFullOpacity && AllOpaque(k, s0, s1)) {
      // a = 255 everywhere: the source pixels themselves (their alpha is 255).
      _mm512_storeu_si512(dst + i, s0);
      _mm512_storeu_si512(dst + i + 16, s1);
      continue;
    }
    const __m512i d0 = _mm512_loadu_si512(dst + i);
    const __m512i d1 = _mm512_loadu_si512(dst + i + 16);
    __m512i r0, r1;
    if (AllOpaque(k, d0, d1)) {
      r0 = BlendOntoOpaque16<kFullOpacity>(k, s0, d0);
      r1 = BlendOntoOpaque16<kFullOpacity>(k, s1, d1);
    } else {
      r0 = BlendNormal16<kFullOpacity>(k, s0, d0);
      r1 = BlendNormal16<kFullOpacity>(k, s1, d1);
    }
    _mm512_storeu_si512(dst + i, r0);
    _mm512_storeu_si512(dst + i + 16, r1);
  }
  if (i + 16 <= count) {
    const __m512i s = _mm512_loadu_si512(src + i);
    _mm512_storeu_si512(dst + i, BlendNormal16<kFullOpacity>(k, s, _mm512_loadu_si512(dst + i)));
    i += 16;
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

// 32 pixels of which s0, s1 are the sources and d0, d1 the destinations: the
// results in r0, r1; false where every source is clear (nothing changes).
template <bool kFullOpacity>
QR_AVX512_INLINE bool Blend32(const NormalConsts& k, __m512i s0, __m512i s1, __m512i d0,
                              __m512i d1, __m512i& r0, __m512i& r1) {
  if (AllClear(k, s0, s1)) return false;
  if (kFullOpacity && AllOpaque(k, s0, s1)) {
    r0 = s0;
    r1 = s1;
  } else if (AllOpaque(k, d0, d1)) {
    r0 = BlendOntoOpaque16<kFullOpacity>(k, s0, d0);
    r1 = BlendOntoOpaque16<kFullOpacity>(k, s1, d1);
  } else {
    r0 = BlendNormal16<kFullOpacity>(k, s0, d0);
    r1 = BlendNormal16<kFullOpacity>(k, s1, d1);
  }
  return true;
}

template <bool kFullOpacity>
void BlendNormalRowAvx512(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  const NormalConsts k(opacity);
  BlendNormalRun<kFullOpacity>(k, dst, src, count);
}

// The rows of a tile one after another. The prefetches ask for the
// destination of a tile to come, whose rows lie a whole image row apart, and
// for the rows of the next tile's source, which lies on a page of its own:
// each row asks for its own row of both, a few cache lines at a time.
template <bool kFullOpacity>
void BlendNormalRectAvx512(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                           ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                           ptrdiff_t prefetchAhead, const sBGRA* nextSrc) {
  const NormalConsts k(opacity);
  const size_t rowBytes = size_t(w) * sizeof(sBGRA);
  if (w == 32 && (dstStride >= 32 || dstStride <= -32)) {
    // A whole tile row of 32 pixels a step, and the next row read before this
    // one is written: the rows of a tile's destination lie a multiple of 4 KiB
    // apart, and a read that follows a write at the same place within a page
    // waits for that write, which a read ahead of it does not.
    __m512i s0 = _mm512_loadu_si512(src), s1 = _mm512_loadu_si512(src + 16);
    __m512i d0 = _mm512_loadu_si512(dst), d1 = _mm512_loadu_si512(dst + 16);
    for (int32_t r = 0; r < h; ++r) {
      psBGRA d = dst + r * dstStride;
      if (prefetchAhead != 0) {
        const char* ahead = reinterpret_cast<const char*>(d + prefetchAhead);
        __builtin_prefetch(ahead, 1, 3);
        __builtin_prefetch(ahead + 64, 1, 3);
      }
      if (nextSrc != nullptr) {
        const char* next = reinterpret_cast<const char*>(nextSrc + r * srcStride);
        __builtin_prefetch(next, 0, 3);
        __builtin_prefetch(next + 64, 0, 3);
      }
      __m512i r0, r1;
      const bool store = Blend32<kFullOpacity>(k, s0, s1, d0, d1, r0, r1);
      if (r + 1 < h) {
        const sBGRA* ns = src + (r + 1) * srcStride;
        const sBGRA* nd = d + dstStride;
        s0 = _mm512_loadu_si512(ns);
        s1 = _mm512_loadu_si512(ns + 16);
        d0 = _mm512_loadu_si512(nd);
        d1 = _mm512_loadu_si512(nd + 16);
      }
      if (store) {
        _mm512_storeu_si512(d, r0);
        _mm512_storeu_si512(d + 16, r1);
      }
    }
    return;
  }
  for (int32_t r = 0; r < h; ++r) {
    psBGRA d = dst + r * dstStride;
    if (prefetchAhead != 0) {
      const char* ahead = reinterpret_cast<const char*>(d + prefetchAhead);
      for (size_t off = 0; off < rowBytes; off += 64)
        __builtin_prefetch(ahead + off, 1, 3);
    }
    if (nextSrc != nullptr) {
      const char* next = reinterpret_cast<const char*>(nextSrc + r * srcStride);
      for (size_t off = 0; off < rowBytes; off += 64)
        __builtin_prefetch(next + off, 0, 3);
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

void blend_normal_bgra_tile_avx512(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                   ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                   ptrdiff_t prefetchAhead, const sBGRA* nextSrc) {
  opacity &= 0xFFu;
  if (opacity == 0 || w <= 0 || h <= 0) return;
  if (opacity == 255) {
    BlendNormalRectAvx512<true>(dst, dstStride, src, srcStride, w, h, opacity, prefetchAhead,
                                nextSrc);
  } else {
    BlendNormalRectAvx512<false>(dst, dstStride, src, srcStride, w, h, opacity, prefetchAhead,
                                 nextSrc);
  }
}

void blend_normal_bgra_rect_avx512(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                   ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                   ptrdiff_t prefetchAhead) {
  blend_normal_bgra_tile_avx512(dst, dstStride, src, srcStride, w, h, opacity, prefetchAhead,
                                nullptr);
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
#pragma GCC diagnostic pop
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
void blend_normal_bgra_tile_avx512(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                   ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                   ptrdiff_t prefetchAhead, const sBGRA*) {
  blend_normal_bgra_rect_avx2(dst, dstStride, src, srcStride, w, h, opacity, prefetchAhead);
}
void blend_normal_reciprocals_avx512(const uint16_t*, uint16_t* r) {
  for (int i = 0; i < 16; ++i)
    r[i] = 0;
}
}  // namespace detail

#endif
