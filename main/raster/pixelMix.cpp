/*
 * Writes a colour into a BGRA pixel under an 8-bit coverage in a number of modes, and also holds
 * the byte puts, the row and rectangle entry points, and a dither wrapper. Two compile-time 64K
 * tables, indexed as first operand * 256 + second, serve several modes: MulTable for products div
 * 255, and FadeToWhiteTable for the multiply mode. Other modes take x div 255 as (x * 32897) >> 23
 * in 32 bits instead. The row and rectangle entry points take the AVX2 kernel when the processor
 * reports it at run time, else the SSE2 one when compiled in, else the scalar loop here.
 * DitheredPut reads a per-thread state that SetDitherMixParams must fill on the same thread first.
 */
#include "main/raster/pixelMix.h"

#include <algorithm>
#include <cassert>

#include "main/raster/color.h"
#include "main/raster/layerMode.h"
#include "main/raster/paintSlots.h"
#include "main/raster/replayRandom.h"

namespace {

// Entry i * 256 + j is i * j div 255, truncated and symmetric in i and j; row 255 gives j back and
// row 0 gives 0.
constexpr std::array<uint8_t, 65536> BuildMulTable() {
  std::array<uint8_t, 65536> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    for (uint32_t j = 0; j < 256; ++j)
      t[i * 256 + j] = static_cast<uint8_t>(i * j / 255);
  }
  return t;
}

// Entry i * 256 + j is 255 - i * (255 - j) div 255, the channel j pulled toward white as the
// coverage i drops: j itself at i = 255 and 255 at i = 0; for example, i = 128 and j = 0 give 255
// - 128 = 127.
constexpr std::array<uint8_t, 65536> BuildFadeToWhiteTable() {
  std::array<uint8_t, 65536> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    for (uint32_t j = 0; j < 256; ++j) {
      t[i * 256 + j] = static_cast<uint8_t>(255 - i * (255 - j) / 255);
    }
  }
  return t;
}

// Coverage a (low byte) scaled by the colour's own alpha: a * 32897 * cA >> 23.
inline Cardinal SourceCoverage(Cardinal col, Cardinal a) {
  // 32897 / 2^23 is just above 1/255, and 255 * 32897 * 255 = 2139127425 stays under 2^32 and
  // shifts down to 255.
  return ((a & 0xFFu) * 32897u * (col >> 24)) >> 23;
}

using detail::PutCoverage;
using detail::PutCoveragePartial;

inline void MulCoverage(psBGRA dst, Cardinal col, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  // Each channel d becomes d * fade div 255, where white leaves d as it is (d * 255 div 255 = d);
  // for example, d = 200, c = 0 and a = 128 give fade 127 and 200 * 127 div 255 = 99.
  const uint8_t* fade = &FadeToWhiteTable[a * 256];
  dst->B = MulTable[dst->B * 256u + fade[col & 0xFFu]];
  dst->G = MulTable[dst->G * 256u + fade[(col >> 8) & 0xFFu]];
  dst->R = MulTable[dst->R * 256u + fade[(col >> 16) & 0xFFu]];
}

inline void AddCoverage(psBGRA dst, Cardinal col, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  // Adds c * a div 255 to each colour channel, held at 255; alpha is left as it is.
  const uint8_t* mul = &MulTable[a * 256];
  dst->B = static_cast<uint8_t>(std::min(255u, dst->B + uint32_t{mul[col & 0xFFu]}));
  dst->G = static_cast<uint8_t>(std::min(255u, dst->G + uint32_t{mul[(col >> 8) & 0xFFu]}));
  dst->R = static_cast<uint8_t>(std::min(255u, dst->R + uint32_t{mul[(col >> 16) & 0xFFu]}));
}

inline uint8_t SubSaturate(uint8_t d, uint8_t s) {
  return d > s ? static_cast<uint8_t>(d - s) : 0;
}

inline void SubCoverage(psBGRA dst, Cardinal col, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  // The same weights, subtracted and held at 0.
  const uint8_t* mul = &MulTable[a * 256];
  dst->B = SubSaturate(dst->B, mul[col & 0xFFu]);
  dst->G = SubSaturate(dst->G, mul[(col >> 8) & 0xFFu]);
  dst->R = SubSaturate(dst->R, mul[(col >> 16) & 0xFFu]);
}

inline void AlphaOver(psBGRA dst, Cardinal col, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  if (a == 255) {
    // Full coverage replaces the colour and makes the pixel opaque, whatever the colour's own
    // alpha byte is.
    dst->all = 0xFF000000u | (col & 0x00FFFFFFu);
    return;
  }
  const uint32_t alpha = dst->A;
  if (alpha == 255) {
    PutCoveragePartial(dst, col, a);
    return;
  }
  // The new alpha is at least a, so a * 255 div it is a coverage 0..255 and the
  // quotient lies in the exact range of the reciprocal table.
  const uint32_t grown = alpha + MulTable[a * 256 + (255 - alpha)];
  dst->A = static_cast<uint8_t>(grown);
  // PutCoverage keeps the alpha, so the alpha written just above is the result's.
  PutCoverage(dst, col, ReciprocalDiv(a * 255, grown));
}

// put stays null until SetDitherMixParams runs on this thread.
thread_local constinit detail::DitherState tDither{nullptr, SRand{0, {0, 0}, 0, 0}, 0};

}  // namespace

constexpr std::array<uint8_t, 65536> MulTable = BuildMulTable();
constexpr std::array<uint8_t, 65536> FadeToWhiteTable = BuildFadeToWhiteTable();

void PixelPutCoverage(psBGRA dst, Cardinal col, Cardinal a) {
  PutCoverage(dst, col, a);
}

void PixelPutCoverageMMX(psBGRA dst, Cardinal col, Cardinal a) {
  PutCoverage(dst, col, a);
}

void MixPixelSourceAlpha(psBGRA dst, Cardinal col, Cardinal a) {
  PutCoverage(dst, col, SourceCoverage(col, a));
}

// p = a * cA: p <= 254 gives coverage 0 and p = 65025 alone gives 255, which is what
// MixPixelSourceAlpha's p * 32897 >> 23 gives, so both forms share the code.
void PixelPutCoverageSrcAlphaMMX(psBGRA dst, Cardinal col, Cardinal a) {
  PutCoverage(dst, col, SourceCoverage(col, a));
}

// Writes all four bytes, alpha included, and ignores the coverage.
void PixelPutCopy(psBGRA dst, Cardinal col, Cardinal) {
  dst->all = col;
}

void PixelMulCoverage(psBGRA dst, Cardinal col, Cardinal a) {
  MulCoverage(dst, col, a);
}
void PixelAddCoverage(psBGRA dst, Cardinal col, Cardinal a) {
  AddCoverage(dst, col, a);
}
void PixelSubCoverage(psBGRA dst, Cardinal col, Cardinal a) {
  SubCoverage(dst, col, a);
}

void PixelMulCoverageSrc(psBGRA dst, Cardinal col, Cardinal a) {
  MulCoverage(dst, col, SourceCoverage(col, a));
}
void PixelAddCoverageSrc(psBGRA dst, Cardinal col, Cardinal a) {
  AddCoverage(dst, col, SourceCoverage(col, a));
}
void PixelSubCoverageSrc(psBGRA dst, Cardinal col, Cardinal a) {
  SubCoverage(dst, col, SourceCoverage(col, a));
}

void MixPixelAlphaOver(psBGRA dst, Cardinal col, Cardinal a) {
  AlphaOver(dst, col, a);
}

void MixPixelAlphaOverSpan(psBGRA dst, size_t n, Cardinal col, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  if (a == 255) {
    const Cardinal v = 0xFF000000u | (col & 0x00FFFFFFu);
    for (size_t i = 0; i < n; ++i)
      dst[i].all = v;
    return;
  }
  // PutCoveragePartial with c * a * 32897 per channel taken out of the loop.
  const uint32_t ca = a * 32897u;
  const uint32_t da = 8388735u - ca;
  const uint32_t cb = (col & 0xFFu) * ca;
  const uint32_t cg = ((col >> 8) & 0xFFu) * ca;
  const uint32_t cr = ((col >> 16) & 0xFFu) * ca;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t d = dst[i].all;
    // A pixel that is not opaque needs the alpha union, so it takes the single-pixel path.
    if ((d >> 24) != 255) {
      AlphaOver(dst + i, col, a);
      continue;
    }
    const uint32_t b = (cb + (d & 0xFFu) * da) >> 23;
    const uint32_t g = (cg + ((d >> 8) & 0xFFu) * da) >> 23;
    const uint32_t r = (cr + ((d >> 16) & 0xFFu) * da) >> 23;
    dst[i].all = 0xFF000000u | (r << 16) | (g << 8) | b;
  }
}

void MixPixelAlphaOverRow(psBGRA dst, size_t n, Cardinal col, const uint8_t* a) {
  if (detail::CpuHasAvx2()) {
    detail::alpha_over_bgra_row_avx2(dst, n, col, a);
    return;
  }
#if defined(__SSE2__)
  detail::alpha_over_bgra_row_sse2(dst, n, col, a);
#else
  detail::alpha_over_bgra_row_scalar(dst, n, col, a);
#endif
}

void detail::alpha_over_bgra_row_scalar(psBGRA dst, size_t n, Cardinal col, const uint8_t* a) {
  for (size_t i = 0; i < n; ++i)
    AlphaOver(dst + i, col, a[i]);
}

void MixPixelAlphaOverSrc(psBGRA dst, Cardinal col, Cardinal a) {
  AlphaOver(dst, col, SourceCoverage(col, a));
}

void MixPixelAlphaCombine(psBGRA dst, Cardinal col, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  const Cardinal alpha = Lerp255(col >> 24, dst->A, a);
  dst->A = static_cast<uint8_t>(alpha);
  if (alpha != 0) PutCoverage(dst, col, a);
}

// Premultiplied multiply of two pixels with alpha, g the effective source alpha:
//   union alpha l = A + g - A*g/255,
//   colour = (d*A + c*g - (A*g/255) * (c + d - d*c/255)) / l.
// With h = A*g div 255 and m = d*c div 255 the numerator is d*(A-h) + c*(g-h) + h*m,
// so it lies in 0..255*l and the division goes through the reciprocal table.
void MixPixelMulAlpha(psBGRA dst, Cardinal col, Cardinal a) {
  // g is the colour's alpha times the coverage div 255 in the 32897 form; coverage 0 takes no
  // early exit, since g = h = 0 and l = A give each channel the numerator d * A over A.
  const uint32_t g = ((col >> 24) * (a & 0xFFu) * 32897u) >> 23;
  const uint32_t alpha = dst->A;
  const uint32_t h = (alpha * g * 32897u) >> 23;
  const uint32_t l = alpha + g - h;
  dst->A = static_cast<uint8_t>(l);
  // l is 0 only when both alphas are 0, and then the channels are left as they are.
  if (l == 0) return;
  // B, G and R in this order match the colour's bytes 0, 1 and 2, picked by the shift 8 * i.
  uint8_t* ch[3] = {&dst->B, &dst->G, &dst->R};
  for (int i = 0; i < 3; ++i) {
    const uint32_t d = *ch[i];
    const uint32_t c = (col >> (8 * i)) & 0xFFu;
    const uint32_t m = MulDiv255(d, c);
    const uint32_t num = d * alpha + c * g - h * (c + d - m);
    *ch[i] = static_cast<uint8_t>(DivClamp255(num, l));
  }
}

// Additive composite: e the effective source alpha, union alpha h = A + e - A*e/255;
// where both pixels carry some alpha the result is opaque (h = 255).
void MixPixelAddAlpha(psBGRA dst, Cardinal col, Cardinal a) {
  const uint32_t e = MulTable[(col >> 24) * 256 + (a & 0xFFu)];
  const uint32_t alpha = dst->A;
  const uint32_t g = MulTable[alpha * 256 + e];
  uint32_t h = alpha + e - g;
  if (h == 0) return;
  // Any overlap of the two alphas makes the result opaque; for example, A = 0 with e = 100 keeps h
  // = 100 and gives each channel c * 100 over 100 = c.
  if (alpha > 0 && e > 0) h = 255;
  uint8_t* ch[3] = {&dst->B, &dst->G, &dst->R};
  for (int i = 0; i < 3; ++i) {
    const uint32_t c = (col >> (8 * i)) & 0xFFu;
    *ch[i] = static_cast<uint8_t>(DivClamp255(*ch[i] * alpha + c * e, h));
  }
  dst->A = static_cast<uint8_t>(h);
}

void PixelEraseAlpha(psBGRA dst, Cardinal, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  // A loses A * a div 255, so a = 255 gives A - A = 0; the colour is left as it is.
  dst->A = static_cast<uint8_t>(dst->A - MulTable[dst->A * 256u + a]);
}

void PixelSetAlphaInverse(psBGRA dst, Cardinal col, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  // The new alpha is the colour's alpha times (255 - a) div 255, so a = 255 gives 0; the colour
  // channels are untouched.
  dst->A = MulTable[(col >> 24) * 256 + (255 - a)];
}

// s is 16.16 with 255.0 for full saturation, so s >> 13 is 0..2040; the curve
// entry (1.0 = 65536) times 255 is the new 16.16 saturation.
void PixelSaturationCurve(psBGRA dst, Cardinal, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  sHSLFix hsl;
  ColorToHSL(*dst, hsl);
  // A negative saturation counts as 0; full saturation 255 << 16 gives level 2040 and index 2040 *
  // 2047 / 2040 = 2047, whose identity entry 65536 times 255 is 255 << 16 again.
  const uint32_t level = static_cast<uint32_t>(std::max(hsl.s, 0)) >> 13;
  const uint32_t index =
      std::min<uint32_t>(level * 2047 / 2040, static_cast<uint32_t>(SaturationCurve.size() - 1));
  hsl.s = SaturationCurve[index] * 255;
  sBGR out;
  HSLToColor(hsl, out);
  // The built colour has alpha byte 0, and PutCoverage keeps the pixel's own alpha.
  const Cardinal colour = (Cardinal{out.R} << 16) | (Cardinal{out.G} << 8) | out.B;
  PutCoverage(dst, colour, a);
}

void DitheredPut(psBGRA dst, Cardinal col, Cardinal a) {
  detail::DitherState& st = tDither;
  assert(st.put != nullptr && "DitheredPut before SetDitherMixParams on this thread");
  // The put runs only when density * colour alpha div 255 exceeds the next draw, so a density of 0
  // or a transparent colour gives threshold 0.
  const int64_t threshold = MulDiv255(st.density, col >> 24);
  const int64_t r = SRandNext(st.rand);
  if (threshold > r && st.put != nullptr) st.put(dst, col, a);
}

void BytePutCopy(uint8_t* dst, uint8_t a) {
  *dst = a;
}

void BytePutMax(uint8_t* dst, uint8_t a) {
  *dst = std::max(*dst, a);
}

// This is a * d div 255 in the 32897 form, as (a * 32897 * d) >> 23, since >> binds looser than *.
void BytePutMul(uint8_t* dst, uint8_t a) {
  *dst = static_cast<uint8_t>(a * 32897u * *dst >> 23);
}

void SetDitherMixParams(fptrPixelPut4core put, const SRand& rand, int32_t density) {
  tDither.put = put;
  tDither.rand = rand;
  // The random state is copied, so this thread's draws continue from it; the density is held to
  // 0..255.
  tDither.density = static_cast<uint32_t>(std::clamp(density, 0, 255));
}

// There is no AVX2 check here: SSE2 when compiled in, else scalar.
void PixelPutCoverageRow(psBGRA dst, const sBGRA* src, size_t count, Cardinal a) {
#if defined(__SSE2__)
  detail::blend_coverage_bgra_row_sse2(dst, src, count, a);
#else
  detail::blend_coverage_bgra_row_scalar(dst, src, count, a);
#endif
}

void MixSourceAlphaRow(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  if (detail::CpuHasAvx2()) {
    detail::mix_source_alpha_bgra_row_avx2(dst, src, count, opacity);
    return;
  }
#if defined(__SSE2__)
  detail::mix_source_alpha_bgra_row_sse2(dst, src, count, opacity);
#else
  detail::mix_source_alpha_bgra_row_scalar(dst, src, count, opacity);
#endif
}

void MixSourceAlphaRect(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src, ptrdiff_t srcStride,
                        int32_t w, int32_t h, Cardinal opacity, ptrdiff_t prefetchAhead) {
  if (detail::CpuHasAvx2()) {
    detail::mix_source_alpha_bgra_rect_avx2(dst, dstStride, src, srcStride, w, h, opacity,
                                            prefetchAhead);
    return;
  }
#if defined(__SSE2__)
  detail::mix_source_alpha_bgra_rect_sse2(dst, dstStride, src, srcStride, w, h, opacity,
                                          prefetchAhead);
#else
  detail::mix_source_alpha_bgra_rect_scalar(dst, dstStride, src, srcStride, w, h, opacity,
                                            prefetchAhead);
#endif
}

namespace detail {

void mix_source_alpha_bgra_rect_scalar(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                       ptrdiff_t srcStride, int32_t w, int32_t h,
                                       Cardinal opacity, ptrdiff_t /*prefetchAhead*/) {
  // Strides count pixels, since they offset sBGRA pointers; prefetchAhead is ignored, and h <= 0
  // runs no row.
  if (w <= 0) return;
  for (int32_t r = 0; r < h; ++r)
    mix_source_alpha_bgra_row_scalar(dst + r * dstStride, src + r * srcStride, size_t(w),
                                     opacity);
}

// The coverage k = (opacity * 32897 * sA) >> 23 and the mix in the product form
// (x * 32897) >> 23, exact for every k, 0 and 255 included, so the loop needs no
// branch; opacity * 32897 * 255 and 32897 * 65025 both fit 32 bits.
void mix_source_alpha_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,
                                      Cardinal opacity) {
  const uint32_t o = (opacity & 0xFFu) * 32897u;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t sv = src[i].all;
    const uint32_t dv = dst[i].all;
    // k = opacity * sA div 255 in the 32897 form, then ca = k * 32897 and da = (255 - k) * 32897;
    // for example, opacity 255 and sA 255 give da = 0, so each channel is the source's, while the
    // destination's alpha byte is kept.
    const uint32_t ca = ((o * (sv >> 24)) >> 23) * 32897u;
    const uint32_t da = 8388735u - ca;
    const uint32_t b = ((sv & 0xFFu) * ca + (dv & 0xFFu) * da) >> 23;
    const uint32_t g = (((sv >> 8) & 0xFFu) * ca + ((dv >> 8) & 0xFFu) * da) >> 23;
    const uint32_t r = (((sv >> 16) & 0xFFu) * ca + ((dv >> 16) & 0xFFu) * da) >> 23;
    dst[i].all = (dv & 0xFF000000u) | (r << 16) | (g << 8) | b;
  }
}

void blend_coverage_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  // Full coverage copies the source colour and keeps the destination's alpha; the source's alpha
  // byte is not used in this case.
  if (a == 255) {
    for (size_t i = 0; i < count; ++i) {
      dst[i].all = (dst[i].all & 0xFF000000u) | (src[i].all & 0x00FFFFFFu);
    }
    return;
  }
  for (size_t i = 0; i < count; ++i)
    PutCoveragePartial(&dst[i], src[i].all, a);
}

// Returns the calling thread's state as SetDitherMixParams last filled it.
const DitherState& CurrentDitherState() {
  return tDither;
}

}  // namespace detail
