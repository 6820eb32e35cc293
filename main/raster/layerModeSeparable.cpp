// The blend modes that work on each colour channel alone. In every formula d is the
// destination channel, c the source channel, both 0..255; "/255" is the product
// x * 32897 >> 23 (exact for x <= 65025, see pixelMix.h) and "div" truncates.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "main/raster/fixedPoint.h"
#include "main/raster/geomRecords.h"
#include "main/raster/layerMode.h"
#include "main/raster/layerModeKernels.h"

namespace {

inline uint32_t SeparableDiv255(uint32_t x) {
  return (x * 32897u) >> 23;
}

// cond ? a : b without a branch: the light modes split on a channel's half, which is
// random from pixel to pixel.
inline uint32_t Select(bool cond, uint32_t a, uint32_t b) {
  const uint32_t mask = 0u - static_cast<uint32_t>(cond);
  return (a & mask) | (b & ~mask);
}

// Screen: 255 - (255 - d)(255 - c) / 255.
// B  = (65025 - (255 - d)(255 - c)) * 32897 >> 23 (rounds the product term up);
// B' = d + c - d * c * 32897 >> 23 (rounds it down), so B' is B or B + 1.
struct ScreenOp {
  static uint32_t Blend(uint32_t d, uint32_t c) {
    return SeparableDiv255(65025 - (255 - d) * (255 - c));
  }
  static uint32_t BlendPut(uint32_t d, uint32_t c) { return d + c - SeparableDiv255(d * c); }
};

// Overlay, both forms: d >= 128: 255 - 2(255 - d)(255 - c) / 255; else 2dc / 255.
// Both numerators stay within 0..65025, so the product is an exact div 255.
struct OverlayOp {
  static uint32_t Blend(uint32_t d, uint32_t c) {
    return Select(d >= 128, SeparableDiv255(65025 - 2 * (255 - d) * (255 - c)),
                  SeparableDiv255(2 * d * c));
  }
  static uint32_t BlendPut(uint32_t d, uint32_t c) { return Blend(d, c); }
};

// Hard light: overlay with the roles of d and c exchanged.
// B:  c >= 128: 2c + 2d - 255 - (d * c * 65794 >> 23); else d * c * 65794 >> 23, where
//     65794 = 2 * 32897 and 2dc reaches 130050, beyond the exact range of the product
//     (kept: composites must keep giving the same bytes);
// B': c >= 128: (65025 - 2(255 - d)(255 - c)) div 255; else 2dc div 255, exact.
struct HardLightOp {
  static uint32_t Blend(uint32_t d, uint32_t c) {
    const uint32_t twice = (d * c * 65794u) >> 23;
    return Select(c >= 128, 2 * c + 2 * d - 255 - twice, twice);
  }
  static uint32_t BlendPut(uint32_t d, uint32_t c) {
    return Select(c >= 128, SeparableDiv255(65025 - 2 * (255 - d) * (255 - c)),
                  SeparableDiv255(2 * d * c));
  }
};

constexpr uint32_t IntSqrtRounded(uint64_t n) {
  uint64_t r = 0;
  uint64_t bit = uint64_t{1} << 62;
  while (bit > n)
    bit >>= 2;
  uint64_t rest = n;
  while (bit != 0) {
    if (rest >= r + bit) {
      rest -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
    bit >>= 2;
  }
  // n - r^2 > r means n > (r + 1/2)^2 - 1/4, i.e. the root is above r + 1/2; for an
  // integer n it can never be exactly r + 1/2. So this is FixedSqrtScaled (the
  // rounded 16.16 root) of n >> 16, in a form the compiler can run.
  return static_cast<uint32_t>(rest > r ? r + 1 : r);
}

constexpr uint32_t SoftLightRootOf(uint32_t d) {
  const int32_t b = static_cast<int32_t>((d << 16) / 255);
  int32_t root;
  if (b > 0x4000) {
    root = static_cast<int32_t>(IntSqrtRounded(uint64_t(b) << 16));
  } else {
    root = FixedMul(FixedMul(16 * b - 0xC0000, b) + 0x40000, b);
  }
  return static_cast<uint32_t>((int64_t{root} * 255) >> 16);
}

constexpr std::array<uint8_t, 256> BuildSoftLightRoots() {
  std::array<uint8_t, 256> t{};
  for (uint32_t d = 0; d < 256; ++d)
    t[d] = static_cast<uint8_t>(SoftLightRootOf(d));
  return t;
}

// Never below d, so the soft-light put's numerators are never negative.
constexpr std::array<uint8_t, 256> kSoftLightRoot = BuildSoftLightRoots();

// Soft light.
// B:  SoftLightTable[c * 256 + d] = 255 * (d / 255) ^ ((255 - c) / 128) for c < 128 and
//     255 * (d / 255) ^ (128 / c) for c >= 128, rounded half up.
// B': c < 128: (255d - (d(255 - d) div 255)(255 - 2c)) div 255;
//     c >= 128: ((D - d)(2c - 255) + 255d) div 255 with D = SoftLightRoot(d) >= d;
//     both numerators lie in 0..65025.
struct SoftLightOp {
  static uint32_t Blend(uint32_t d, uint32_t c) { return SoftLightTable[c * 256 + d]; }
  static uint32_t BlendPut(uint32_t d, uint32_t c) {
    if (c < 128) return SeparableDiv255(255 * d - SeparableDiv255(d * (255 - d)) * (255 - 2 * c));
    return SeparableDiv255((kSoftLightRoot[d] - d) * (2 * c - 255) + 255 * d);
  }
};

}  // namespace

namespace detail {
uint32_t SoftLightRoot(uint32_t d) {
  return kSoftLightRoot[d & 0xFFu];
}
}  // namespace detail

namespace {

// Difference, both forms: |d - c|.
struct DifferenceOp {
  static uint32_t Blend(uint32_t d, uint32_t c) {
    return static_cast<uint32_t>(std::abs(static_cast<int32_t>(d) - static_cast<int32_t>(c)));
  }
  static uint32_t BlendPut(uint32_t d, uint32_t c) { return Blend(d, c); }
};

// Exclusion: d + c - 2dc / 255.
// B  = d + c - (2dc * 32897 >> 23) (2dc beyond the exact range, kept as composited);
// B' = d + c - 2 * (dc div 255).
struct ExclusionOp {
  static uint32_t Blend(uint32_t d, uint32_t c) { return d + c - ((2 * d * c * 32897u) >> 23); }
  static uint32_t BlendPut(uint32_t d, uint32_t c) { return d + c - 2 * SeparableDiv255(d * c); }
};

// Darken and lighten, both forms: min(d, c) and max(d, c).
struct DarkenOp {
  static uint32_t Blend(uint32_t d, uint32_t c) { return std::min(d, c); }
  static uint32_t BlendPut(uint32_t d, uint32_t c) { return Blend(d, c); }
};
struct LightenOp {
  static uint32_t Blend(uint32_t d, uint32_t c) { return std::max(d, c); }
  static uint32_t BlendPut(uint32_t d, uint32_t c) { return Blend(d, c); }
};

// The modes that divide by a channel read their blend from a 256 x 256 table
// [c * 256 + d] built at compile time from the formula with exact division: a lookup
// instead of a division (or two reciprocal multiplies) per channel.
template <uint32_t (*Formula)(uint32_t d, uint32_t c)>
constexpr std::array<uint8_t, 65536> BuildBlendTable() {
  std::array<uint8_t, 65536> t{};
  for (uint32_t c = 0; c < 256; ++c) {
    for (uint32_t d = 0; d < 256; ++d)
      t[c * 256 + d] = static_cast<uint8_t>(Formula(d, c));
  }
  return t;
}

// Colour burn, both forms: c = 0: 255 when d = 255, else 0;
// otherwise 255 - min(255, (255 - d) * 255 div c).
constexpr uint32_t ColorBurnFormula(uint32_t d, uint32_t c) {
  if (c == 0) return d == 255 ? 255 : 0;
  return 255 - std::min(255u, (255 - d) * 255 / c);
}

// Colour dodge, both forms: c = 255: 255 when d > 0, else 0;
// otherwise min(255, d * 255 div (255 - c)).
constexpr uint32_t ColorDodgeFormula(uint32_t d, uint32_t c) {
  if (c == 255) return d > 0 ? 255 : 0;
  return std::min(255u, d * 255 / (255 - c));
}

// Vivid light, both forms: c = 255: 255; c >= 128: min(255, (d * 255 div (255 - c)) >> 1);
// 0 < c < 128: 255 - min(255, ((255 - d) * 255 div c) >> 1); c = 0: 0.
constexpr uint32_t VividLightFormula(uint32_t d, uint32_t c) {
  if (c == 255) return 255;
  if (c >= 128) return std::min(255u, (d * 255 / (255 - c)) >> 1);
  if (c > 0) return 255 - std::min(255u, ((255 - d) * 255 / c) >> 1);
  return 0;
}

// Soft light's put blend B' (SoftLightOp::BlendPut), for the lane rows to look up.
constexpr uint32_t SoftLightPutFormula(uint32_t d, uint32_t c) {
  const auto div255 = [](uint32_t x) { return (x * 32897u) >> 23; };
  if (c < 128) return div255(255 * d - div255(d * (255 - d)) * (255 - 2 * c));
  return div255((kSoftLightRoot[d] - d) * (2 * c - 255) + 255 * d);
}

constexpr std::array<uint8_t, 65536> kSoftLightPutTable = BuildBlendTable<&SoftLightPutFormula>();
constexpr std::array<uint8_t, 65536> kColorBurnTable = BuildBlendTable<&ColorBurnFormula>();
constexpr std::array<uint8_t, 65536> kColorDodgeTable = BuildBlendTable<&ColorDodgeFormula>();
constexpr std::array<uint8_t, 65536> kVividLightTable = BuildBlendTable<&VividLightFormula>();

template <const std::array<uint8_t, 65536>& Table>
struct TableOp {
  static uint32_t Blend(uint32_t d, uint32_t c) { return Table[c * 256 + d]; }
  static uint32_t BlendPut(uint32_t d, uint32_t c) { return Table[c * 256 + d]; }
};
using ColorBurnOp = TableOp<kColorBurnTable>;
using ColorDodgeOp = TableOp<kColorDodgeTable>;
using VividLightOp = TableOp<kVividLightTable>;

// Linear light, both forms: clamp(d + 2c - 256, 0, 255) (256, not 255, so grey 128
// is neutral and 127 takes 2 away).
struct LinearLightOp {
  static uint32_t Blend(uint32_t d, uint32_t c) {
    return static_cast<uint32_t>(std::clamp(static_cast<int32_t>(d + 2 * c) - 256, 0, 255));
  }
  static uint32_t BlendPut(uint32_t d, uint32_t c) { return Blend(d, c); }
};

// Pin light, both forms: min(max(d, 2c - 255), 2c).
struct PinLightOp {
  static uint32_t Blend(uint32_t d, uint32_t c) {
    const int32_t twice = static_cast<int32_t>(2 * c);
    return static_cast<uint32_t>(std::min(std::max(static_cast<int32_t>(d), twice - 255), twice));
  }
  static uint32_t BlendPut(uint32_t d, uint32_t c) { return Blend(d, c); }
};

// Same-mode merges that have their own formula. g = cA * a div 255 is the effective
// source alpha, A the destination's; colours are weighted by alpha like premultiplied
// values and divided back by the union alpha.
inline uint32_t EffectiveAlpha(Cardinal col, Cardinal a) {
  return MulDiv255(col >> 24, a & 0xFFu);
}

// The frame of these merges: the union alpha h = A + g - A*g/255 becomes the alpha; a
// result of alpha 0 keeps its colour, otherwise each channel := channel(c, d, A, g, h).
template <class FChannel>
inline void MergeChannels(psBGRA dst, Cardinal col, Cardinal a, const FChannel& channel) {
  const uint32_t g = EffectiveAlpha(col, a);
  const uint32_t alpha = dst->A;
  const uint32_t h = alpha + g - MulDiv255(alpha, g);
  dst->A = static_cast<uint8_t>(h);
  if (h == 0) return;
  uint8_t* ch[3] = {&dst->B, &dst->G, &dst->R};
  for (int i = 0; i < 3; ++i) {
    const uint32_t c = (col >> (8 * i)) & 0xFFu;
    *ch[i] = static_cast<uint8_t>(channel(c, uint32_t{*ch[i]}, alpha, g, h));
  }
}

// Lighten and difference: each channel := clamp(N div (255 h)) where N is computed
// per mode by Weigh(c, d, A, g) in units of 255 * 255.
template <class Weigh>
inline void MergeWeighted(psBGRA dst, Cardinal col, Cardinal a, Weigh weigh) {
  MergeChannels(dst, col, a,
                [&weigh](uint32_t c, uint32_t d, uint32_t alpha, uint32_t g, uint32_t h) {
                  // floor(floor(N / 255) / h) = floor(N / (255 h)); the constant division
                  // is a multiply.
                  return DivClamp255(weigh(c, d, alpha, g) / 255u, h);
                });
}

}  // namespace

const std::array<uint8_t, 65536>& detail::SoftLightPutTable = kSoftLightPutTable;

QR_DEFINE_LAYER_MODE_PUTS(Screen, detail::Separable<ScreenOp>)
QR_DEFINE_LAYER_MODE_PUTS(Overlay, detail::Separable<OverlayOp>)
QR_DEFINE_LAYER_MODE_PUTS(HardLight, detail::Separable<HardLightOp>)
QR_DEFINE_LAYER_MODE_PUTS(SoftLight, detail::Separable<SoftLightOp>)
QR_DEFINE_LAYER_MODE_PUTS(Difference, detail::Separable<DifferenceOp>)
QR_DEFINE_LAYER_MODE_PUTS(Exclusion, detail::Separable<ExclusionOp>)
QR_DEFINE_LAYER_MODE_PUTS(Darken, detail::Separable<DarkenOp>)
QR_DEFINE_LAYER_MODE_PUTS(Lighten, detail::Separable<LightenOp>)
QR_DEFINE_LAYER_MODE_PUTS(ColorBurn, detail::Separable<ColorBurnOp>)
QR_DEFINE_LAYER_MODE_PUTS(ColorDodge, detail::Separable<ColorDodgeOp>)
QR_DEFINE_LAYER_MODE_PUTS(LinearLight, detail::Separable<LinearLightOp>)
QR_DEFINE_LAYER_MODE_PUTS(VividLight, detail::Separable<VividLightOp>)
QR_DEFINE_LAYER_MODE_PUTS(PinLight, detail::Separable<PinLightOp>)

// Every mode here keeps its scalar mix row (the reference) under detail and runs
// its SSE2 mix row. Where the processor has AVX2 the
// AVX2 row runs, except for soft light, whose blend reads its table a lane at a
// time and has no AVX2 mix row. Every separable mode's Blt row runs its lane forms
// against its scalar reference.
#define QR_DEFINE_BLT_ROWS(K, name)                                                        \
  void detail::blt_##name##_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,    \
                                            Cardinal opacity) {                            \
    detail::SourceAlphaRow<&LayerBlt##K>(dst, src, count, opacity);                        \
  }                                                                                        \
  void LayerBltRow##K(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {      \
    detail::LaneRow(&detail::blt_##name##_bgra_row_avx2, &detail::blt_##name##_bgra_row_sse2, \
                    dst, src, count, opacity);                                             \
  }

#define QR_DEFINE_LAYER_MODE_ROWS_SSE2(K, name, kHasAvx2Row)                               \
  void detail::mix_##name##_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,    \
                                            Cardinal opacity) {                            \
    detail::SourceAlphaRow<&LayerMix##K>(dst, src, count, opacity);                        \
  }                                                                                        \
  QR_DEFINE_BLT_ROWS(K, name)                                                              \
  void LayerMixRow##K(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {      \
    if (kHasAvx2Row && detail::CpuHasAvx2()) {                                             \
      detail::mix_##name##_bgra_row_avx2(dst, src, count, opacity);                        \
    } else {                                                                               \
      detail::mix_##name##_bgra_row_sse2(dst, src, count, opacity);                        \
    }                                                                                      \
  }

// The puts whose B' is not B: the scalar reference and its lane forms.
#define QR_DEFINE_PUT_ROWS(K, name)                                                        \
  void detail::put_##name##_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,    \
                                            Cardinal opacity) {                            \
    detail::SourceAlphaRow<&LayerPut##K>(dst, src, count, opacity);                        \
  }                                                                                        \
  void LayerPutRow##K(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {      \
    detail::LaneRow(&detail::put_##name##_bgra_row_avx2, &detail::put_##name##_bgra_row_sse2, \
                    dst, src, count, opacity);                                             \
  }

QR_DEFINE_LAYER_MODE_ROWS_SSE2(Screen, screen, true)
QR_DEFINE_LAYER_MODE_ROWS_SSE2(Overlay, overlay, true)
QR_DEFINE_LAYER_MODE_ROWS_SSE2(HardLight, hard_light, true)
QR_DEFINE_LAYER_MODE_ROWS_SSE2(Difference, difference, true)
QR_DEFINE_LAYER_MODE_ROWS_SSE2(Exclusion, exclusion, true)
QR_DEFINE_LAYER_MODE_ROWS_SSE2(Darken, darken, true)
QR_DEFINE_LAYER_MODE_ROWS_SSE2(Lighten, lighten, true)
QR_DEFINE_LAYER_MODE_ROWS_SSE2(SoftLight, soft_light, false)
QR_DEFINE_LAYER_MODE_ROWS_SSE2(ColorBurn, color_burn, true)
QR_DEFINE_LAYER_MODE_ROWS_SSE2(ColorDodge, color_dodge, true)
QR_DEFINE_LAYER_MODE_ROWS_SSE2(LinearLight, linear_light, true)
QR_DEFINE_LAYER_MODE_ROWS_SSE2(VividLight, vivid_light, true)
QR_DEFINE_LAYER_MODE_ROWS_SSE2(PinLight, pin_light, true)

QR_DEFINE_PUT_ROWS(Screen, screen)
QR_DEFINE_PUT_ROWS(HardLight, hard_light)
QR_DEFINE_PUT_ROWS(SoftLight, soft_light)
QR_DEFINE_PUT_ROWS(Exclusion, exclusion)

#undef QR_DEFINE_PUT_ROWS
#undef QR_DEFINE_BLT_ROWS
#undef QR_DEFINE_LAYER_MODE_ROWS_SSE2

QR_DEFINE_LAYER_MODE_COMPLEX_MERGE(Overlay, 0x007F7F7Fu)
QR_DEFINE_LAYER_MODE_COMPLEX_MERGE(HardLight, 0x007F7F7Fu)
QR_DEFINE_LAYER_MODE_COMPLEX_MERGE(SoftLight, 0x007F7F7Fu)
QR_DEFINE_LAYER_MODE_COMPLEX_MERGE(Exclusion, 0x00000000u)
QR_DEFINE_LAYER_MODE_COMPLEX_MERGE(ColorBurn, 0x00FFFFFFu)
QR_DEFINE_LAYER_MODE_COMPLEX_MERGE(ColorDodge, 0x00000000u)
QR_DEFINE_LAYER_MODE_COMPLEX_MERGE(LinearLight, 0x007F7F7Fu)
QR_DEFINE_LAYER_MODE_COMPLEX_MERGE(VividLight, 0x00FFFFFFu)
QR_DEFINE_LAYER_MODE_COMPLEX_MERGE(PinLight, 0x007F7F7Fu)

// Screen of two pixels with alpha: h = A * g div 255, l = A + g - h becomes the alpha;
// each channel := clamp((d * A + c * g - h * (d * c div 255)) div l).
void LayerMergeScreen(psBGRA dst, Cardinal col, Cardinal a) {
  MergeChannels(dst, col, a, [](uint32_t c, uint32_t d, uint32_t alpha, uint32_t g, uint32_t l) {
    const uint32_t h = alpha + g - l;
    // h <= A and d * c div 255 <= d, so the subtraction never goes below c * g.
    return DivClamp255(d * alpha + c * g - h * MulDiv255(d, c), l);
  });
}

// Difference: each channel := clamp((g |255c - A d| + (255 - g) A d) div (255 h)).
void LayerMergeDifference(psBGRA dst, Cardinal col, Cardinal a) {
  MergeWeighted(dst, col, a, [](uint32_t c, uint32_t d, uint32_t alpha, uint32_t g) {
    const uint32_t x = alpha * d;
    const uint32_t diff = 255 * c > x ? 255 * c - x : x - 255 * c;
    return g * diff + (255 - g) * x;
  });
}

// Darken: the destination is put over white first, X = A d + 255 (255 - A), because
// white and not black is what leaves darken unchanged; the darkened result over white
// is N = g min(255c, X) + (255 - g) X (in units of 255 * 255). That result is then
// taken off white again to give the colour of a pixel of alpha h:
//   each channel := clamp((N div 255 - 255 (255 - h)) div h).
// Dividing N div 255 by h alone would leave the white of the destination's
// transparent part in the colour: a pixel merged onto a transparent one would come
// out white, and a transparent source pixel would lighten a semi-transparent
// destination. Onto an opaque destination (h = 255) both forms give the same bytes.
void LayerMergeDarken(psBGRA dst, Cardinal col, Cardinal a) {
  MergeChannels(dst, col, a, [](uint32_t c, uint32_t d, uint32_t alpha, uint32_t g, uint32_t h) {
    const int32_t white = static_cast<int32_t>(255 * (255 - h));
    const uint32_t x = alpha * d + 255 * (255 - alpha);
    const uint32_t n = g * std::min(255 * c, x) + (255 - g) * x;
    const int32_t over = static_cast<int32_t>(n / 255u) - white;
    return over <= 0 ? 0u : DivClamp255(static_cast<uint32_t>(over), h);
  });
}

// Lighten: X = A d; each channel := clamp((g max(255c, X) + (255 - g) X) div (255 h)).
void LayerMergeLighten(psBGRA dst, Cardinal col, Cardinal a) {
  MergeWeighted(dst, col, a, [](uint32_t c, uint32_t d, uint32_t alpha, uint32_t g) {
    const uint32_t x = alpha * d;
    return g * std::max(255 * c, x) + (255 - g) * x;
  });
}
