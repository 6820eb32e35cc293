// The per-pixel skeletons shared by the blend modes (internal to the layer-mode
// files). A mode supplies its blend as an Op with two whole-pixel functions,
// Blend (B, used by fnBlt and fnMix) and BlendPut (B', used by fnPut), each taking
// the destination and the colour as $AARRGGBB and returning B, G, R in the low three
// bytes. The skeletons turn an Op into the mode's fnBlt, fnMix, fnPut and fnPutA.
#pragma once

#include <cstddef>
#include <cstdint>

#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"

namespace detail {

// A separable mode: ChannelOp::Blend(d, c) and ChannelOp::BlendPut(d, c) map one
// destination and one source channel to a result channel 0..255.
template <class ChannelOp>
struct Separable {
  static Cardinal Blend(Cardinal d, Cardinal c) {
    return ChannelOp::Blend(d & 0xFFu, c & 0xFFu) |
           (ChannelOp::Blend((d >> 8) & 0xFFu, (c >> 8) & 0xFFu) << 8) |
           (ChannelOp::Blend((d >> 16) & 0xFFu, (c >> 16) & 0xFFu) << 16);
  }
  static Cardinal BlendPut(Cardinal d, Cardinal c) {
    return ChannelOp::BlendPut(d & 0xFFu, c & 0xFFu) |
           (ChannelOp::BlendPut((d >> 8) & 0xFFu, (c >> 8) & 0xFFu) << 8) |
           (ChannelOp::BlendPut((d >> 16) & 0xFFu, (c >> 16) & 0xFFu) << 16);
  }
};

// fnBlt: a = 0 nothing; PixelPutCoverage(dst, B, a), A kept.
template <class Op>
inline void BltPixel(psBGRA dst, Cardinal col, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  const Cardinal b = Op::Blend(dst->all, col);
  if (a == 255) {
    dst->all = (dst->all & 0xFF000000u) | b;
    return;
  }
  PutCoveragePartial(dst, b, a);
}

// The cases every fnMix shares: coverage 0 leaves the pixel, a transparent
// pixel takes the colour with alpha a, an opaque one goes through the mode's
// fnBlt (Blt). Only onto a pixel with alpha 1..254 does onPartial (a, A) run
// the mode's own formula; a is then 1..255.
template <void (*Blt)(psBGRA, Cardinal, Cardinal), class FPartial>
inline void MixOntoPixel(psBGRA dst, Cardinal col, Cardinal a, const FPartial& onPartial) {
  a &= 0xFFu;
  if (a == 0) return;
  const uint32_t alpha = dst->A;
  if (alpha == 0) {
    dst->all = (col & 0x00FFFFFFu) | (a << 24);
    return;
  }
  if (alpha == 255) {
    Blt(dst, col, a);
    return;
  }
  onPartial(a, alpha);
}

// fnMix (see layerMode.h). Blt is the mode's fnBlt, used onto opaque pixels.
//
// With X = A * d div 255 <= A and B <= 255 the numerator (255 - a) * X + a * B is at
// most 255 * (a + A - a*A/255) <= 255 * f, so the quotient is a byte and lies in the
// reciprocal table's exact range.
template <class Op, void (*Blt)(psBGRA, Cardinal, Cardinal)>
inline void MixPixel(psBGRA dst, Cardinal col, Cardinal a) {
  MixOntoPixel<Blt>(dst, col, a, [dst, col](uint32_t a, uint32_t alpha) {
    sBGRA b;
    b.all = Op::Blend(dst->all, col);
    PutCoveragePartial(&b, col, 255 - alpha);
    const uint32_t f = a + alpha - ((a * alpha * 32897u) >> 23);
    const uint32_t d = dst->all;
    Cardinal out = f << 24;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t x = (alpha * ((d >> shift) & 0xFFu) * 32897u) >> 23;
      const uint32_t num = (255 - a) * x + a * ((b.all >> shift) & 0xFFu);
      out |= ReciprocalDiv(num, f) << shift;
    }
    dst->all = out;
  });
}

// fnPut: PixelPutCoverage(dst, B', a), A kept.
template <class Op>
inline void PutPixel(psBGRA dst, Cardinal col, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  PutCoverage(dst, Op::BlendPut(dst->all, col), a);
}

// fnPutA: fnPut with the coverage a * cA div 255.
template <class Op>
inline void PutAPixel(psBGRA dst, Cardinal col, Cardinal a) {
  PutPixel<Op>(dst, col, MulDiv255(a & 0xFFu, col >> 24));
}

// Put along a row at the coverage an image blit gives it: opacity * sA div 255,
// that is (opacity * 32897 * sA) >> 23, per pixel. Every fnBlt and fnMix leaves a
// pixel bit for bit at coverage 0, so a transparent source pixel is passed over.
// kFullOpacity: opacity 255, whose coverage is sA itself. Put is called directly,
// so its body is inlined into the loop where the compiler sees it.
template <void (*Put)(psBGRA, Cardinal, Cardinal), bool kFullOpacity>
inline void SourceAlphaRowOf(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  const Cardinal k = (opacity & 0xFFu) * 32897u;
  for (size_t i = 0; i < count; ++i) {
    const Cardinal sa = src[i].A;
    if (sa == 0) continue;
    Put(dst + i, src[i].all, kFullOpacity ? sa : (k * sa) >> 23);
  }
}

template <void (*Put)(psBGRA, Cardinal, Cardinal)>
void SourceAlphaRow(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  if ((opacity & 0xFFu) == 255) {
    SourceAlphaRowOf<Put, true>(dst, src, count, opacity);
  } else {
    SourceAlphaRowOf<Put, false>(dst, src, count, opacity);
  }
}

// A row with lane forms: the AVX2 form where the processor has AVX2, else the SSE2
// form (which the x86-64 baseline has; elsewhere it is the scalar row).
inline void LaneRow(fptrBlendRow avx2, fptrBlendRow sse2, psBGRA dst, const sBGRA* src,
                    size_t count, Cardinal opacity) {
  (CpuHasAvx2() ? avx2 : sse2)(dst, src, count, opacity);
}

// A row with an AVX-512 and an AVX2 form: the widest the processor has, else
// the scalar row, which is the reference.
inline void LaneRow3(fptrBlendRow avx512, fptrBlendRow avx2, fptrBlendRow scalar, psBGRA dst,
                     const sBGRA* src, size_t count, Cardinal opacity) {
  (CpuHasAvx512() ? avx512 : CpuHasAvx2() ? avx2 : scalar)(dst, src, count, opacity);
}

}  // namespace detail

// The four table functions of a mode whose blend is the Op.
#define QR_DEFINE_LAYER_MODE_PUTS(K, Op)                    \
  void LayerPut##K(psBGRA dst, Cardinal col, Cardinal a) {  \
    detail::PutPixel<Op>(dst, col, a);                      \
  }                                                         \
  void LayerPutA##K(psBGRA dst, Cardinal col, Cardinal a) { \
    detail::PutAPixel<Op>(dst, col, a);                     \
  }                                                         \
  void LayerBlt##K(psBGRA dst, Cardinal col, Cardinal a) {  \
    detail::BltPixel<Op>(dst, col, a);                      \
  }                                                         \
  void LayerMix##K(psBGRA dst, Cardinal col, Cardinal a) {  \
    detail::MixPixel<Op, &LayerBlt##K>(dst, col, a);        \
  }

// A same-mode merge through the complex mixer with the mode's neutral colour as c0,
// PixelPutCoverage bringing in the destination and the mode's fnPut the source.
// mtfNopSrcTP: where the source brings no alpha (a transparent source pixel or
// coverage 0) nothing is merged, so the pixel must stay as it is; without the flag
// the mixer would renormalise a semi-transparent destination against c0 and, for a
// white or grey c0, lighten it.
#define QR_DEFINE_LAYER_MODE_COMPLEX_MERGE(K, c0)                                         \
  void LayerMerge##K(psBGRA dst, Cardinal col, Cardinal a) {                              \
    static constexpr sTCMixParam kParam{sBGRA{.all = c0}, mtfNopSrcTP, &PixelPutCoverage, \
                                        &LayerPut##K};                                    \
    MixPixelComplex(dst, col, a, kParam);                                                 \
  }
