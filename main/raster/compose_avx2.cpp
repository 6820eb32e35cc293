// The compositing row every layer blit runs, the source-alpha put
// (MixSourceAlphaRow, and MixSourceAlphaRect over a tile), in
// 256-bit registers: eight pixels a step where the SSE2 rows take four. The
// arithmetic is the SSE2 rows' lane for lane (16-bit products, /255 as
// pmulhuw by $8081 then >> 7), so the bytes are theirs and the
// scalar rows'. Only this file is built for AVX2, through the target pragma and
// after every include, so no inline function of a header is compiled for it;
// the dispatched rows call it only where the processor reports AVX2.
#include <cstdint>
#include <cstring>

#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QR_COMPOSE_AVX2 1
#include <immintrin.h>
#endif

namespace detail {

bool CpuHasAvx2() {
#if defined(QR_COMPOSE_AVX2)
  // Read once; __builtin_cpu_supports also asks whether the system saves the
  // 256-bit registers.
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
#else
  return false;
#endif
}

}  // namespace detail

#if defined(QR_COMPOSE_AVX2)

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "main/raster/avx2Lanes.h"

namespace detail {
namespace {

// ---- MixSourceAlphaRow. k = opacity * sA div 255 in the colour lanes and 0 in
// the alpha lane, so x = c k + d (255 - k) gives the alpha lane d * 255, whose
// /255 product is the destination alpha: the alpha is kept without a mask.
template <bool kFullOpacity, bool kHigh>
inline __m256i MixSourceAlphaHalf(__m256i s, __m256i d, __m256i opacity) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i s16 = kHigh ? _mm256_unpackhi_epi8(s, zero) : _mm256_unpacklo_epi8(s, zero);
  const __m256i d16 = kHigh ? _mm256_unpackhi_epi8(d, zero) : _mm256_unpacklo_epi8(d, zero);
  __m256i k = AlphaLanes<kHigh, true>(s);
  if (!kFullOpacity) k = Div255x16(_mm256_mullo_epi16(k, opacity));
  const __m256i x =
      _mm256_add_epi16(_mm256_mullo_epi16(s16, k),
                       _mm256_mullo_epi16(d16, _mm256_sub_epi16(_mm256_set1_epi16(255), k)));
  return Div255x16(x);
}

template <bool kFullOpacity>
void MixSourceAlphaRowAvx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m256i op = _mm256_set1_epi16(static_cast<int16_t>(opacity));
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = Load8(src + i);
    // sA = 0 gives k = 0: the eight pixels stay as they are.
    if (_mm256_testz_si256(s, alphaMask)) continue;
    const __m256i d = Load8(dst + i);
    __m256i out;
    if (kFullOpacity && _mm256_testc_si256(s, alphaMask)) {
      // k = 255 everywhere: the colours are stored, the alphas kept.
      out = _mm256_blendv_epi8(s, d, alphaMask);
    } else {
      out = _mm256_packus_epi16(MixSourceAlphaHalf<kFullOpacity, false>(s, d, op),
                                MixSourceAlphaHalf<kFullOpacity, true>(s, d, op));
    }
    Store8(dst + i, out);
  }
  if (i < count) mix_source_alpha_bgra_row_sse2(dst + i, src + i, count - i, opacity);
}

// The rows of a tile one after another; the prefetch asks for the destination
// of a tile to come, whose rows lie a whole image row apart.
template <bool kFullOpacity>
void MixSourceAlphaRectAvx2(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                            ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                            ptrdiff_t prefetchAhead) {
  for (int32_t r = 0; r < h; ++r) {
    psBGRA d = dst + r * dstStride;
    if (prefetchAhead != 0) {
      const char* ahead = reinterpret_cast<const char*>(d + prefetchAhead);
      for (size_t off = 0; off < size_t(w) * sizeof(sBGRA); off += 64)
        __builtin_prefetch(ahead + off, 1, 3);
    }
    MixSourceAlphaRowAvx2<kFullOpacity>(d, src + r * srcStride, size_t(w), opacity);
  }
}

}  // namespace

void mix_source_alpha_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count,
                                    Cardinal opacity) {
  opacity &= 0xFFu;
  if (opacity == 0) return;
  if (opacity == 255) {
    MixSourceAlphaRowAvx2<true>(dst, src, count, opacity);
  } else {
    MixSourceAlphaRowAvx2<false>(dst, src, count, opacity);
  }
}

void mix_source_alpha_bgra_rect_avx2(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                     ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                     ptrdiff_t prefetchAhead) {
  opacity &= 0xFFu;
  if (opacity == 0 || w <= 0) return;
  if (opacity == 255) {
    MixSourceAlphaRectAvx2<true>(dst, dstStride, src, srcStride, w, h, opacity, prefetchAhead);
  } else {
    MixSourceAlphaRectAvx2<false>(dst, dstStride, src, srcStride, w, h, opacity, prefetchAhead);
  }
}

// The "over" row with a coverage per pixel, eight opaque pixels a step: the
// SSE2 row's lanes (x = c a + d (255 - a), x * 32897 >> 23, alpha kept at 255),
// any group with a pixel below full alpha and the tail through the SSE2 row.
void alpha_over_bgra_row_avx2(psBGRA dst, size_t n, Cardinal col, const uint8_t* a) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m256i full = _mm256_set1_epi16(255);
  const __m256i c = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int32_t>(col)), zero);
  const __m256i solid = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u | col));
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t eight;
    std::memcpy(&eight, a + i, 8);
    // Coverage 0 keeps the pixel, 255 stores the opaque colour over any alpha.
    if (eight == 0) continue;
    if (eight == ~uint64_t{0}) {
      Store8(dst + i, solid);
      continue;
    }
    const __m256i d = Load8(dst + i);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(d, alphaMask), alphaMask)) != -1) {
      alpha_over_bgra_row_sse2(dst + i, 8, col, a + i);
      continue;
    }
    // Each pixel's coverage in its four channel lanes: pixels 0..3 in the low
    // half, 4..7 in the high one, as the unpacks of d take them.
    __m128i cover = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + i));
    cover = _mm_unpacklo_epi8(cover, cover);
    const __m256i cover4 = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_unpacklo_epi16(cover, cover)), _mm_unpackhi_epi16(cover, cover), 1);
    const __m256i coverLo = _mm256_unpacklo_epi8(cover4, zero);
    const __m256i coverHi = _mm256_unpackhi_epi8(cover4, zero);
    const __m256i xlo = _mm256_add_epi16(
        _mm256_mullo_epi16(c, coverLo),
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(full, coverLo)));
    const __m256i xhi = _mm256_add_epi16(
        _mm256_mullo_epi16(c, coverHi),
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(full, coverHi)));
    Store8(dst + i, _mm256_or_si256(_mm256_packus_epi16(Div255x16(xlo), Div255x16(xhi)), alphaMask));
  }
  if (i < n) alpha_over_bgra_row_sse2(dst + i, n - i, col, a + i);
}
}  // namespace detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else  // no AVX2 build: the SSE2 rows

namespace detail {
void mix_source_alpha_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count,
                                    Cardinal opacity) {
  mix_source_alpha_bgra_row_sse2(dst, src, count, opacity);
}
void mix_source_alpha_bgra_rect_avx2(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                     ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                     ptrdiff_t prefetchAhead) {
  mix_source_alpha_bgra_rect_sse2(dst, dstStride, src, srcStride, w, h, opacity, prefetchAhead);
}
void alpha_over_bgra_row_avx2(psBGRA dst, size_t n, Cardinal col, const uint8_t* a) {
  alpha_over_bgra_row_sse2(dst, n, col, a);
}
}  // namespace detail

#endif
