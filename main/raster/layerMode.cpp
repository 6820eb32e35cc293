#include "main/raster/layerMode.h"

#include <algorithm>
#include <cassert>

#include "main/raster/layerModeKernels.h"

namespace {

inline uint32_t Div255(uint32_t x) {
  return (x * 32897u) >> 23;
}

// ---- Reciprocal table.
// For a shift s chosen per range of n, q = 2^s / n in single precision; mult is q
// rounded and round = 1 compensates a mult that was rounded down. Powers of two
// shift exactly; 1 uses (x + 1) * $FFFF >> 16.
constexpr sReciprocal ReciprocalEntry(int32_t n, int32_t s) {
  const float q = static_cast<float>(int64_t{1} << s) / static_cast<float>(n);
  const float whole = static_cast<float>(static_cast<int64_t>(q));
  const int32_t round = (q - whole) < 0.5f ? 1 : 0;
  const int32_t mult = static_cast<int32_t>(static_cast<double>(q) + 0.5);
  return {round, mult, s};
}

constexpr std::array<sReciprocal, 256> BuildReciprocalTable() {
  std::array<sReciprocal, 256> t{};
  struct Range {
    int32_t shift, high, low;
  };
  constexpr Range ranges[] = {{23, 255, 129}, {22, 127, 65}, {21, 63, 33}, {20, 31, 17},
                              {19, 15, 9},    {18, 7, 5},    {17, 3, 3}};
  for (const Range& r : ranges) {
    for (int32_t n = r.high; n >= r.low; --n)
      t[n] = ReciprocalEntry(n, r.shift);
  }
  for (int32_t n = 2, s = 16; n <= 128; n *= 2, ++s)
    t[n] = {0, 0x8000, s};
  t[1] = {1, 0xFFFF, 16};
  t[0] = {0, 0, 0};
  return t;
}

// ---- Soft-light table: constant data, so no process pays for 65,536 powers at
// start-up (the formula is in layerMode.h; the raster tests recompute every entry).
constexpr std::array<uint8_t, 65536> kSoftLightTable = {
#include "main/raster/softLightTable.inc"
};

// ---- Multiply, add and subtract.

// Multiply onto an opaque pixel: each channel := d * t / 255 with t = c at full
// coverage, else 255 - a (255 - c) / 255 (c faded to white); the same bytes as
// PixelMulCoverage.
inline void BltMul(psBGRA dst, Cardinal col, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  uint8_t* ch[3] = {&dst->B, &dst->G, &dst->R};
  for (int i = 0; i < 3; ++i) {
    const uint32_t c = (col >> (8 * i)) & 0xFFu;
    const uint32_t t = a == 255 ? c : 255 - Div255(a * (255 - c));
    *ch[i] = static_cast<uint8_t>(Div255(*ch[i] * t));
  }
}

// Add onto an opaque pixel: each channel := min(255, d + a c / 255), c at full coverage.
inline void BltAdd(psBGRA dst, Cardinal col, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  uint8_t* ch[3] = {&dst->B, &dst->G, &dst->R};
  for (int i = 0; i < 3; ++i) {
    const uint32_t c = (col >> (8 * i)) & 0xFFu;
    const uint32_t add = a == 255 ? c : Div255(a * c);
    *ch[i] = static_cast<uint8_t>(std::min(255u, *ch[i] + add));
  }
}

// Subtract onto an opaque pixel: each channel := max(0, d - a c / 255).
inline void BltSub(psBGRA dst, Cardinal col, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  uint8_t* ch[3] = {&dst->B, &dst->G, &dst->R};
  for (int i = 0; i < 3; ++i) {
    const uint32_t c = (col >> (8 * i)) & 0xFFu;
    const uint32_t sub = a == 255 ? c : Div255(a * c);
    *ch[i] = static_cast<uint8_t>(*ch[i] - std::min<uint32_t>(*ch[i], sub));
  }
}

// Subtract as a blend: B = max(0, d - c); its fnBlt is BltSub.
struct SubOp {
  static Cardinal Blend(Cardinal d, Cardinal c) {
    Cardinal out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t dc = (d >> shift) & 0xFFu;
      const uint32_t cc = (c >> shift) & 0xFFu;
      out |= (dc - std::min(dc, cc)) << shift;
    }
    return out;
  }
};

// Subtract-negative's put: each channel := max(0, d - (255 - c) a / 255), A kept.
inline void PutSubNeg(psBGRA dst, Cardinal col, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  uint8_t* ch[3] = {&dst->B, &dst->G, &dst->R};
  for (int i = 0; i < 3; ++i) {
    const uint32_t sub = Div255((255 - ((col >> (8 * i)) & 0xFFu)) * a);
    *ch[i] = static_cast<uint8_t>(*ch[i] - std::min<uint32_t>(*ch[i], sub));
  }
}

inline Cardinal WithAlpha(Cardinal col, uint32_t alpha) {
  return (col & 0x00FFFFFFu) | (alpha << 24);
}

}  // namespace

// ---- Tables.

constexpr std::array<sReciprocal, 256> ReciprocalTable = BuildReciprocalTable();

const std::array<uint8_t, 65536>& SoftLightTable = kSoftLightTable;

// ---- The complex mixer.

void MixPixelComplex(psBGRA pixel, Cardinal col, Cardinal sA, const sTCMixParam& mix) {
  assert(mix.fnPut1 != nullptr && mix.fnPut2 != nullptr);
  const uint32_t f = MulDiv255(col >> 24, sA & 0xFFu);
  if ((mix.flags & mtfNopSrcTP) != 0 && f == 0) return;
  const sBGRA old = *pixel;
  const uint32_t e = old.A;
  const uint32_t h = e + f - MulDiv255(e, f);
  pixel->A = static_cast<uint8_t>(h);
  if (h == 0) return;
  sBGRA w;
  w.all = (mix.flags & mtfInitSrc) != 0 ? col : mix.c0.all;
  mix.fnPut1(&w, old.all, e);
  mix.fnPut2(&w, col, f);
  pixel->B = static_cast<uint8_t>(DivClamp255(w.B * 255u, h));
  pixel->G = static_cast<uint8_t>(DivClamp255(w.G * 255u, h));
  pixel->R = static_cast<uint8_t>(DivClamp255(w.R * 255u, h));
}

// ---- Multiply.

void LayerBltMul(psBGRA dst, Cardinal col, Cardinal a) {
  BltMul(dst, col, a);
}

// Multiply onto a pixel with alpha: e = a A / 255, union alpha f = a + A - e,
// each channel := (A d + a c - e (c + d - c d / 255)) div f. The numerator equals
// d (A - e) + c (a - e) + e (c d / 255), so it lies in 0..255 f.
void LayerMixMul(psBGRA dst, Cardinal col, Cardinal a) {
  detail::MixOntoPixel<&BltMul>(dst, col, a, [dst, col](uint32_t a, uint32_t alpha) {
    const uint32_t e = Div255(a * alpha);
    const uint32_t f = a + alpha - e;
    uint8_t* ch[3] = {&dst->B, &dst->G, &dst->R};
    for (int i = 0; i < 3; ++i) {
      const uint32_t c = (col >> (8 * i)) & 0xFFu;
      const uint32_t d = *ch[i];
      const uint32_t num = alpha * d + a * c - e * (c + d - Div255(c * d));
      *ch[i] = static_cast<uint8_t>(ReciprocalDiv(num, f));
    }
    dst->A = static_cast<uint8_t>(f);
  });
}

// ---- Add.

void LayerBltAdd(psBGRA dst, Cardinal col, Cardinal a) {
  BltAdd(dst, col, a);
}

// Add onto a pixel with alpha: h = a + A - a A / 255; each channel :=
// min(255, (A d + a c) div h). Coverage 0 leaves the pixel as it is, a transparent
// one included.
void LayerMixAdd(psBGRA dst, Cardinal col, Cardinal a) {
  detail::MixOntoPixel<&BltAdd>(dst, col, a, [dst, col](uint32_t a, uint32_t alpha) {
    const uint32_t h = a + alpha - Div255(a * alpha);
    uint8_t* ch[3] = {&dst->B, &dst->G, &dst->R};
    for (int i = 0; i < 3; ++i) {
      const uint32_t c = (col >> (8 * i)) & 0xFFu;
      *ch[i] = static_cast<uint8_t>(DivClamp255(alpha * *ch[i] + a * c, h));
    }
    dst->A = static_cast<uint8_t>(h);
  });
}

// ---- Subtract and subtract-negative.

void LayerBltSub(psBGRA dst, Cardinal col, Cardinal a) {
  BltSub(dst, col, a);
}

void LayerMixSub(psBGRA dst, Cardinal col, Cardinal a) {
  detail::MixPixel<SubOp, &LayerBltSub>(dst, col, a);
}

// Subtract-negative layers hold the negative of what they subtract: the colour is
// inverted, then subtracted.
void LayerBltSubNeg(psBGRA dst, Cardinal col, Cardinal a) {
  BltSub(dst, col ^ 0x00FFFFFFu, a);
}

void LayerMixSubNeg(psBGRA dst, Cardinal col, Cardinal a) {
  detail::MixOntoPixel<&LayerBltSubNeg>(dst, col, a, [dst, col](uint32_t a, uint32_t) {
    LayerMixSub(dst, col ^ 0x00FFFFFFu, a);
  });
}

void LayerPutSubNeg(psBGRA dst, Cardinal col, Cardinal a) {
  PutSubNeg(dst, col, a);
}

void LayerPutASubNeg(psBGRA dst, Cardinal col, Cardinal a) {
  PutSubNeg(dst, col, MulDiv255(a & 0xFFu, col >> 24));
}

QR_DEFINE_LAYER_MODE_COMPLEX_MERGE(SubNeg, 0x00FFFFFFu)

// ---- Normal and pass-through.

// The normal blend onto an opaque pixel: PixelPutCoverage (its packed form gives the
// same bytes).
void LayerBltStd(psBGRA dst, Cardinal col, Cardinal a) {
  detail::PutCoverage(dst, col, a);
}

// Normal onto a pixel with alpha: union alpha f = a + A - a A / 255; the destination
// keeps the weight l = A (255 - a) / 255; each channel := (l d + a c) div f. As
// l + a <= f the numerator is at most 255 f.
void BlendPutNormal(psBGRA dst, Cardinal col, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  const uint32_t alpha = dst->A;
  if (a == 255 || alpha == 0) {
    dst->all = WithAlpha(col, a);
    return;
  }
  if (alpha == 255) {
    detail::PutCoveragePartial(dst, col, a);
    return;
  }
  const uint32_t f = a + alpha - Div255(a * alpha);
  const uint32_t l = Div255(alpha * (255 - a));
  uint8_t* ch[3] = {&dst->B, &dst->G, &dst->R};
  for (int i = 0; i < 3; ++i) {
    const uint32_t c = (col >> (8 * i)) & 0xFFu;
    *ch[i] = static_cast<uint8_t>(ReciprocalDiv(l * *ch[i] + a * c, f));
  }
  dst->A = static_cast<uint8_t>(f);
}

void BlendNormalSourceAlphaRow(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  if (detail::CpuHasAvx512()) {
    detail::blend_normal_bgra_row_avx512(dst, src, count, opacity);
    return;
  }
  if (detail::CpuHasAvx2()) {
    detail::blend_normal_bgra_row_avx2(dst, src, count, opacity);
    return;
  }
#if defined(__SSE2__)
  detail::blend_normal_bgra_row_sse2(dst, src, count, opacity);
#else
  detail::blend_normal_bgra_row_scalar(dst, src, count, opacity);
#endif
}

void detail::blend_normal_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,
                                          Cardinal opacity) {
  const Cardinal k = (opacity & 0xFFu) * 32897u;
  for (size_t i = 0; i < count; ++i)
    BlendPutNormal(dst + i, src[i].all, (k * src[i].A) >> 23);
}

void BlendNormalSourceAlphaTile(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                ptrdiff_t prefetchAhead, const sBGRA* nextSrc) {
  if (detail::CpuHasAvx512()) {
    detail::blend_normal_bgra_tile_avx512(dst, dstStride, src, srcStride, w, h, opacity,
                                          prefetchAhead, nextSrc);
    return;
  }
  BlendNormalSourceAlphaRect(dst, dstStride, src, srcStride, w, h, opacity, prefetchAhead);
}

void BlendNormalSourceAlphaRect(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                ptrdiff_t prefetchAhead) {
  if (detail::CpuHasAvx512()) {
    detail::blend_normal_bgra_rect_avx512(dst, dstStride, src, srcStride, w, h, opacity,
                                          prefetchAhead);
    return;
  }
  if (detail::CpuHasAvx2()) {
    detail::blend_normal_bgra_rect_avx2(dst, dstStride, src, srcStride, w, h, opacity,
                                        prefetchAhead);
    return;
  }
#if defined(__SSE2__)
  detail::blend_normal_bgra_rect_sse2(dst, dstStride, src, srcStride, w, h, opacity,
                                      prefetchAhead);
#else
  detail::blend_normal_bgra_rect_scalar(dst, dstStride, src, srcStride, w, h, opacity,
                                        prefetchAhead);
#endif
}

void detail::blend_normal_bgra_rect_scalar(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                           ptrdiff_t srcStride, int32_t w, int32_t h,
                                           Cardinal opacity, ptrdiff_t /*prefetchAhead*/) {
  if (w <= 0) return;
  for (int32_t r = 0; r < h; ++r)
    blend_normal_bgra_row_scalar(dst + r * dstStride, src + r * srcStride, size_t(w), opacity);
}

void detail::blend_normal_bgra_rect_sse2(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                         ptrdiff_t srcStride, int32_t w, int32_t h,
                                         Cardinal opacity, ptrdiff_t prefetchAhead) {
  if (w <= 0) return;
  for (int32_t r = 0; r < h; ++r) {
    psBGRA d = dst + r * dstStride;
    if (prefetchAhead != 0) PrefetchForWrite(d + prefetchAhead, size_t(w));
    blend_normal_bgra_row_sse2(d, src + r * srcStride, size_t(w), opacity);
  }
}

// A layer set passed through: partial coverage onto an opaque pixel is the normal
// blend; onto a pixel with some alpha all four bytes are interpolated alike
// ((a c + (255 - a) d) / 255); full coverage or a transparent pixel takes the colour
// with alpha a cA / 255.
void LayerMixPassThrough(psBGRA dst, Cardinal col, Cardinal a) {
  a &= 0xFFu;
  const uint32_t srcAlpha = col >> 24;
  if (a == 0 || srcAlpha == 0) return;
  const uint32_t alpha = dst->A;
  if (a < 255 && alpha == 255) {
    detail::PutCoveragePartial(dst, col, a);
    return;
  }
  if (a < 255 && alpha > 0) {
    const uint32_t d = dst->all;
    Cardinal out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      out |= Div255(a * ((col >> shift) & 0xFFu) + (255 - a) * ((d >> shift) & 0xFFu)) << shift;
    }
    dst->all = out;
    return;
  }
  dst->all = WithAlpha(col, Div255(a * srcAlpha));
}

// The Blt rows of multiply, add and the two subtractions: the scalar references and
// their dispatch to the lane forms (layerModeSeparable_sse2.cpp, _avx2.cpp).
void detail::blt_multiply_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,
                                          Cardinal opacity) {
  detail::SourceAlphaRow<&BltMul>(dst, src, count, opacity);
}
void detail::blt_add_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,
                                     Cardinal opacity) {
  detail::SourceAlphaRow<&BltAdd>(dst, src, count, opacity);
}
void detail::blt_subtract_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,
                                          Cardinal opacity) {
  detail::SourceAlphaRow<&BltSub>(dst, src, count, opacity);
}
void detail::blt_subtract_negative_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,
                                                   Cardinal opacity) {
  detail::SourceAlphaRow<&LayerBltSubNeg>(dst, src, count, opacity);
}
void LayerBltRowMul(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  detail::LaneRow(&detail::blt_multiply_bgra_row_avx2, &detail::blt_multiply_bgra_row_sse2, dst,
                  src, count, opacity);
}
void LayerMixRowMul(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  if (detail::CpuHasAvx2()) {
    detail::mix_multiply_bgra_row_avx2(dst, src, count, opacity);
    return;
  }
  detail::mix_multiply_bgra_row_sse2(dst, src, count, opacity);
}
// The reference the SSE2 row is proved against.
void detail::mix_multiply_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,
                                          Cardinal opacity) {
  detail::SourceAlphaRow<&LayerMixMul>(dst, src, count, opacity);
}
void LayerBltRowAdd(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  detail::LaneRow(&detail::blt_add_bgra_row_avx2, &detail::blt_add_bgra_row_sse2, dst, src, count,
                  opacity);
}
void detail::mix_add_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,
                                     Cardinal opacity) {
  detail::SourceAlphaRow<&LayerMixAdd>(dst, src, count, opacity);
}
void LayerMixRowAdd(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  detail::LaneRow(&detail::mix_add_bgra_row_avx2, &detail::mix_add_bgra_row_sse2, dst, src,
                  count, opacity);
}
void LayerBltRowSub(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  detail::LaneRow(&detail::blt_subtract_bgra_row_avx2, &detail::blt_subtract_bgra_row_sse2, dst,
                  src, count, opacity);
}
void detail::mix_subtract_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,
                                          Cardinal opacity) {
  detail::SourceAlphaRow<&LayerMixSub>(dst, src, count, opacity);
}
void LayerMixRowSub(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  detail::LaneRow(&detail::mix_subtract_bgra_row_avx2, &detail::mix_subtract_bgra_row_sse2, dst, src,
                  count, opacity);
}
void LayerBltRowSubNeg(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  detail::LaneRow(&detail::blt_subtract_negative_bgra_row_avx2,
                  &detail::blt_subtract_negative_bgra_row_sse2, dst, src, count, opacity);
}
void detail::mix_subtract_negative_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,
                                                   Cardinal opacity) {
  detail::SourceAlphaRow<&LayerMixSubNeg>(dst, src, count, opacity);
}
void LayerMixRowSubNeg(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  detail::LaneRow(&detail::mix_subtract_negative_bgra_row_avx2, &detail::mix_subtract_negative_bgra_row_sse2, dst, src,
                  count, opacity);
}
void LayerMixRowPassThrough(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  detail::SourceAlphaRow<&LayerMixPassThrough>(dst, src, count, opacity);
}

namespace {

struct SPutRow {
  fptrPixelPut4core put;
  fptrBlendRow row;
};

#define QR_PUT_ROWS(K) {&LayerBlt##K, &LayerBltRow##K}, {&LayerMix##K, &LayerMixRow##K}

// Every fnBlt, fnMix and fnPut of the mode table with its row form. Where B' is B
// (and for multiply, add and the subtractions, whose coverage puts are their fnBlt
// to the byte) fnPut runs the Blt row.
constexpr SPutRow kPutRows[] = {
    {&LayerBltStd, &MixSourceAlphaRow},
    {&BlendPutNormal, &BlendNormalSourceAlphaRow},
    {&PixelPutCoverage, &MixSourceAlphaRow},
    {&PixelMulCoverage, &LayerBltRowMul},
    {&PixelAddCoverage, &LayerBltRowAdd},
    {&PixelSubCoverage, &LayerBltRowSub},
    {&LayerPutSubNeg, &LayerBltRowSubNeg},
    {&LayerPutScreen, &LayerPutRowScreen},
    {&LayerPutOverlay, &LayerBltRowOverlay},
    {&LayerPutHardLight, &LayerPutRowHardLight},
    {&LayerPutSoftLight, &LayerPutRowSoftLight},
    {&LayerPutDifference, &LayerBltRowDifference},
    {&LayerPutExclusion, &LayerPutRowExclusion},
    {&LayerPutDarken, &LayerBltRowDarken},
    {&LayerPutLighten, &LayerBltRowLighten},
    {&LayerPutColorBurn, &LayerBltRowColorBurn},
    {&LayerPutColorDodge, &LayerBltRowColorDodge},
    {&LayerPutHue, &LayerPutRowHue},
    {&LayerPutSaturation, &LayerPutRowSaturation},
    {&LayerPutColor, &LayerPutRowColor},
    {&LayerPutLuminosity, &LayerPutRowLuminosity},
    {&LayerPutLinearLight, &LayerBltRowLinearLight},
    {&LayerPutVividLight, &LayerBltRowVividLight},
    {&LayerPutPinLight, &LayerBltRowPinLight},
    QR_PUT_ROWS(Mul),
    QR_PUT_ROWS(Add),
    QR_PUT_ROWS(Sub),
    QR_PUT_ROWS(SubNeg),
    {&LayerMixPassThrough, &LayerMixRowPassThrough},
    QR_PUT_ROWS(Screen),
    QR_PUT_ROWS(Overlay),
    QR_PUT_ROWS(HardLight),
    QR_PUT_ROWS(SoftLight),
    QR_PUT_ROWS(Difference),
    QR_PUT_ROWS(Exclusion),
    QR_PUT_ROWS(Darken),
    QR_PUT_ROWS(Lighten),
    QR_PUT_ROWS(ColorBurn),
    QR_PUT_ROWS(ColorDodge),
    QR_PUT_ROWS(Hue),
    QR_PUT_ROWS(Saturation),
    QR_PUT_ROWS(Color),
    QR_PUT_ROWS(Luminosity),
    QR_PUT_ROWS(LinearLight),
    QR_PUT_ROWS(VividLight),
    QR_PUT_ROWS(PinLight),
};

#undef QR_PUT_ROWS

}  // namespace

fptrBlendRow FindSourceAlphaRow(fptrPixelPut4core put) {
  for (const SPutRow& r : kPutRows) {
    if (r.put == put) return r.row;
  }
  return nullptr;
}

// ---- The mode table.

namespace {

constexpr sBGRA Colour(Cardinal c) {
  return sBGRA{.all = c};
}

constexpr bsMixTypeFlag kComplexNeutral = mtfComplex | mtfNeutral;
constexpr bsMixTypeFlag kGrayNeutral = mtfComplex | mtfInitGray | mtfNeutral;
constexpr bsMixTypeFlag kHls = mtfComplex | mtfInitSrc | mtfHLS;

#define QR_MODE_RECORD(mode, name, bg, K, c0, flags)                                             \
  SLayerParam {                                                                                  \
    mode, name, Colour(bg), &LayerPutA##K, &LayerPut##K, Colour(c0), &LayerBlt##K, &LayerMix##K, \
        flags                                                                                    \
  }

}  // namespace

constexpr std::array<SLayerParam, LM_MAX_NUM> LayerParamTable = {{
    {LM_MUL, "乗算", Colour(0x00FFFFFF), &PixelMulCoverageSrc, &PixelMulCoverage,
     Colour(0x00FFFFFF), &LayerBltMul, &LayerMixMul, mtfNeutral},
    {LM_ADD, "加算", Colour(0x00000000), &PixelAddCoverageSrc, &PixelAddCoverage,
     Colour(0x00000000), &LayerBltAdd, &LayerMixAdd, mtfNeutral},
    {LM_SUB, "減算", Colour(0x00000000), &PixelSubCoverageSrc, &PixelSubCoverage,
     Colour(0x00FFFFFF), &LayerBltSub, &LayerMixSub, mtfNega | mtfNeutral},
    {LM_STD, "標準", Colour(0x00FFFFFF), &MixPixelSourceAlpha, &PixelPutCoverage,
     Colour(0x00000000), &LayerBltStd, &BlendPutNormal, 0},
    QR_MODE_RECORD(LM_SCR, "スクリーン", 0x00000000, Screen, 0x00000000, kComplexNeutral),
    QR_MODE_RECORD(LM_OVLY, "オーバーレイ", 0x007F7F7F, Overlay, 0x007F7F7F, kGrayNeutral),
    QR_MODE_RECORD(LM_HARDLIGHT, "ハードライト", 0x007F7F7F, HardLight, 0x007F7F7F, kGrayNeutral),
    QR_MODE_RECORD(LM_SOFTLIGHT, "ソフトライト", 0x007F7F7F, SoftLight, 0x007F7F7F, kGrayNeutral),
    QR_MODE_RECORD(LM_DIF, "差の絶対値", 0x00000000, Difference, 0x00000000, kComplexNeutral),
    QR_MODE_RECORD(LM_EXCLUSION, "除外", 0x00000000, Exclusion, 0x00000000, kComplexNeutral),
    QR_MODE_RECORD(LM_DARK, "比較(暗)", 0x00FFFFFF, Darken, 0x00FFFFFF, kComplexNeutral),
    QR_MODE_RECORD(LM_LIGHT, "比較(明)", 0x00000000, Lighten, 0x00000000, kComplexNeutral),
    QR_MODE_RECORD(LM_BURN, "焼き込み", 0x00FFFFFF, ColorBurn, 0x00FFFFFF, kComplexNeutral),
    QR_MODE_RECORD(LM_DODGE, "覆い焼き", 0x00000000, ColorDodge, 0x00000000, kComplexNeutral),
    QR_MODE_RECORD(LM_HUE, "色相", 0x00000000, Hue, 0x00FFFFFF, kHls),
    QR_MODE_RECORD(LM_SATURATION, "彩度", 0x00000000, Saturation, 0x00FFFFFF, kHls),
    QR_MODE_RECORD(LM_COLOR, "カラー", 0x00000000, Color, 0x00FFFFFF, kHls),
    QR_MODE_RECORD(LM_LUMINOSITY, "輝度", 0x00000000, Luminosity, 0x00FFFFFF, kHls),
    QR_MODE_RECORD(LM_SUBNEG, "減算(ネガ)", 0x00FFFFFF, SubNeg, 0x00FFFFFF, mtfNeutral),
    QR_MODE_RECORD(LM_LINEARLIGHT, "リニアライト", 0x007F7F7F, LinearLight, 0x007F7F7F,
                   kGrayNeutral),
    QR_MODE_RECORD(LM_VIVIDLIGHT, "ビビッドライト", 0x00FFFFFF, VividLight, 0x00FFFFFF, mtfComplex),
    QR_MODE_RECORD(LM_PINLIGHT, "ピンライト", 0x007F7F7F, PinLight, 0x007F7F7F, kGrayNeutral),
    {LM_PASSTHROUGH, "通過", Colour(0x00FFFFFF), &MixPixelSourceAlpha, &PixelPutCoverage,
     Colour(0x00000000), &LayerBltStd, &LayerMixPassThrough, 0},
}};

#undef QR_MODE_RECORD

static_assert([] {
  for (int32_t i = 0; i < LM_MAX_NUM; ++i) {
    if (LayerParamTable[i].mode != i) return false;
  }
  return true;
}());

// ---- Accessors.

const SLayerParam& GetLayerParam(uint32_t mode) {
  const uint32_t index = mode & 0x7Fu;
  return LayerParamTable[index < static_cast<uint32_t>(LM_MAX_NUM) ? index : uint32_t{LM_STD}];
}

std::string_view GetLayerModeName(uint32_t mode) {
  return GetLayerParam(mode).name;
}

Cardinal GetLayerModeBackColor(uint32_t mode) {
  return GetLayerParam(mode).bg.all;
}

void FillLayerModeBackColor(psBGRA pixels, size_t count, uint32_t mode) {
  const Cardinal bg = GetLayerModeBackColor(mode) & 0x00FFFFFFu;
  for (size_t i = 0; i < count; ++i)
    pixels[i].all = (pixels[i].all & 0xFF000000u) | bg;
}

SMixFunctionPair GetMixFunction(uint32_t kind) {
  switch (kind & 0x7Fu) {
    case 0:
      return {mpbMul, &PixelMulCoverage};
    case 1:
      return {mpbAdd, &PixelAddCoverage};
    case 2:
      return {mpbSub, &PixelSubCoverage};
    default:
      return {mpbSourceAlpha, &MixPixelSourceAlpha};
  }
}
