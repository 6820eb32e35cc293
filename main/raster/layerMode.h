// The 23 layer blend modes: their pixel functions, the constant table binding each
// mode to its name, neutral colours, functions and flags, the complex two-step mixer,
// and the reciprocal and soft-light tables. Every pixel function has the
// fptrPixelPut4core form (pixel, colour with its own alpha cA, coverage a 0..255);
// the rounding rules are those written at the top of pixelMix.h.
//
// The four forms of a mode, d being a destination channel, c the colour's, A the
// destination alpha:
// - fnBlt: onto an opaque destination; B is the mode's blend of d and c and each
//   channel := (B * a + d * (255 - a)) div 255, A kept (PixelPutCoverage(dst, B, a)).
// - fnMix: onto a destination with alpha; a = 0 nothing; A = 0 stores the colour with
//   alpha a; A = 255 is fnBlt; otherwise B leans to c where the destination is thin
//   (B := PixelPutCoverage(B, col, 255 - A)), f = a + A - a*A div 255 and each
//   channel := ((255 - a) * (A * d div 255) + a * B) div f, A := f.
// - fnPut: PixelPutCoverage(dst, B', a) with the destination alpha kept, B' being the
//   mode's put blend (for some modes a different rounding of B); fnPutA scales the
//   coverage by cA first.
// - merge: both pixels carry alpha (merging a layer into a layer of the same mode).
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "main/raster/colorRec.h"
#include "main/raster/pixelMix.h"

enum TLayerMode : uint8_t {
  LM_MUL,
  LM_ADD,
  LM_SUB,
  LM_STD,
  LM_SCR,
  LM_OVLY,
  LM_HARDLIGHT,
  LM_SOFTLIGHT,
  LM_DIF,
  LM_EXCLUSION,
  LM_DARK,
  LM_LIGHT,
  LM_BURN,
  LM_DODGE,
  LM_HUE,
  LM_SATURATION,
  LM_COLOR,
  LM_LUMINOSITY,
  LM_SUBNEG,
  LM_LINEARLIGHT,
  LM_VIVIDLIGHT,
  LM_PINLIGHT,
  LM_PASSTHROUGH,  // layer sets only
};
// The number of modes; not a mode.
inline constexpr int32_t LM_MAX_NUM = 23;

// True for 0..22 after the high bit ($80) is masked off.
[[nodiscard]] constexpr bool IsValidLayerMode(uint32_t mode) {
  return (mode & 0x7Fu) < 23u;
}

// A set of flags in one byte.
using bsMixTypeFlag = uint8_t;
// A merge with the 5.4 rules inverts the colours of a destination layer of such a mode.
inline constexpr bsMixTypeFlag mtfNega = 1u << 0;
// A blend of two colours (classification only).
inline constexpr bsMixTypeFlag mtfComplex = 1u << 1;
// Grey neutral colour (classification only).
inline constexpr bsMixTypeFlag mtfInitGray = 1u << 2;
// MixPixelComplex starts its working pixel from the source colour instead of c0.
inline constexpr bsMixTypeFlag mtfInitSrc = 1u << 3;
// A hue-saturation-luminance mode (classification only).
inline constexpr bsMixTypeFlag mtfHLS = 1u << 4;
// The mode has a neutral colour (white, black or grey) that leaves the image below as
// it is; the new-layer dialog marks that fill choice.
inline constexpr bsMixTypeFlag mtfNeutral = 1u << 5;
// MixPixelComplex leaves the pixel untouched where the effective source alpha is 0.
// Never in the table; callers add it.
inline constexpr bsMixTypeFlag mtfNopSrcTP = 1u << 6;

struct SLayerParam {
  TLayerMode mode;        // equal to the record's index
  std::string_view name;  // display name (UTF-8)
  sBGRA bg;               // neutral colour a new layer is filled with, alpha 0
  fptrPixelPut4core fnPutA;
  fptrPixelPut4core fnPut;
  sBGRA c0;  // starting colour of the complex mixer
  fptrPixelPut4core fnBlt;
  fptrPixelPut4core fnMix;
  bsMixTypeFlag flags;
};

// Parameter of MixPixelComplex.
struct sTCMixParam {
  sBGRA c0;
  bsMixTypeFlag flags;
  fptrPixelPut4core fnPut1;
  fptrPixelPut4core fnPut2;
};
using pTCMixParam = sTCMixParam*;

// Indexed by TLayerMode; never written.
extern const std::array<SLayerParam, LM_MAX_NUM> LayerParamTable;

// The record of mode & $7F. A value that names no mode (23..127, from a damaged file
// or packet) gives the LM_STD record, so no caller can read past the table; callers
// that must reject such a value test IsValidLayerMode first.
[[nodiscard]] const SLayerParam& GetLayerParam(uint32_t mode);
[[nodiscard]] std::string_view GetLayerModeName(uint32_t mode);
// The neutral colour bg as $00RRGGBB.
[[nodiscard]] Cardinal GetLayerModeBackColor(uint32_t mode);
// Replaces the colour bytes of count pixels by the mode's neutral colour, each pixel
// keeping its alpha (an image's whole buffer is one run of width * height pixels).
void FillLayerModeBackColor(psBGRA pixels, size_t count, uint32_t mode);

// The part blit of an old mix pair: the image's multiply, add or subtract part blit,
// or its part blit through MixPixelSourceAlpha.
enum TMixPartBlit : uint8_t { mpbMul, mpbAdd, mpbSub, mpbSourceAlpha };
struct SMixFunctionPair {
  TMixPartBlit partBlit;
  fptrPixelPut4core fnPut;
};
// kind & $7F: 0, 1, 2 give the multiply, add and subtract pairs; anything else the
// source-alpha pair.
[[nodiscard]] SMixFunctionPair GetMixFunction(uint32_t kind);

// ---- Reciprocal table: for 0 < n <= 255 and 0 <= x < 256 * n,
// ((x + round) * mult) >> shift = x div n.
struct sReciprocal {
  int32_t round, mult, shift;
};
extern const std::array<sReciprocal, 256> ReciprocalTable;

// x div n for 0 < n <= 255 and x < 256 * n.
[[nodiscard]] inline uint32_t ReciprocalDiv(uint32_t x, uint32_t n) {
  assert(n > 0 && n < 256 && x < 256 * n);
  const sReciprocal& r = ReciprocalTable[n];
  return static_cast<uint32_t>(
      (uint64_t{x + static_cast<uint32_t>(r.round)} * static_cast<uint32_t>(r.mult)) >> r.shift);
}

// min(255, x div n) for 0 < n <= 255 and any x: at or above 255 * n the quotient is
// at least 255, and 255 * n itself is in the table's exact range and gives 255, so
// clamping x first needs no branch.
[[nodiscard]] inline uint32_t DivClamp255(uint32_t x, uint32_t n) {
  const uint32_t top = 255u * n;
  return ReciprocalDiv(x < top ? x : top, n);
}

// ---- Soft-light table: [c * 256 + d], c the source channel, d the destination's.
// c < 128: min(255, Floor((d / 255) ^ ((255 - c) / 128) * 255 + 0.5));
// c >= 128: min(255, Floor((d / 255) ^ (128 / c) * 255 + 0.5)); in long double
// (0 ^ x = 0). Both tables are constant-initialised, valid from load, before any
// static constructor runs.
extern const std::array<uint8_t, 65536>& SoftLightTable;

// ---- The complex mixer, through which every mode without a direct alpha formula
// is composited with alpha:
// 1. f = MulDiv255(cA, sA); with mtfNopSrcTP and f = 0 the pixel stays as it is.
// 2. e = the pixel's alpha; h = e + f - MulDiv255(e, f) becomes its alpha; h = 0 ends.
// 3. W = col (mtfInitSrc) or c0; fnPut1(W, the old pixel, e); fnPut2(W, col, f).
// 4. Each colour channel := min(255, W's * 255 div h).
void MixPixelComplex(psBGRA pixel, Cardinal col, Cardinal sA, const sTCMixParam& mix);

// ---- Row forms. A blend row runs a put along a row at the coverage an image blit
// gives each pixel, opacity * sA div 255 ((opacity * 32897 * sA) >> 23), with the
// bytes of the per-pixel loop; dst and src must not overlap.
using fptrBlendRow = void (*)(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);

// The row form of a mode's fnBlt, fnMix or fnPut; nullptr for any other put. Every
// mode's fnPutA (d, c, a) is its fnPut (d, c, a * cA div 255), so the row of fnPut at
// an opacity is fnPutA along a row at that opacity (the layer blit's put).
[[nodiscard]] fptrBlendRow FindSourceAlphaRow(fptrPixelPut4core put);

// ---- Modes with their own functions.
void LayerBltMul(psBGRA dst, Cardinal col, Cardinal a);
void LayerMixMul(psBGRA dst, Cardinal col, Cardinal a);
void LayerBltAdd(psBGRA dst, Cardinal col, Cardinal a);
void LayerMixAdd(psBGRA dst, Cardinal col, Cardinal a);
void LayerBltSub(psBGRA dst, Cardinal col, Cardinal a);
void LayerMixSub(psBGRA dst, Cardinal col, Cardinal a);
void LayerBltStd(psBGRA dst, Cardinal col, Cardinal a);
void BlendPutNormal(psBGRA dst, Cardinal col, Cardinal a);
// For each i: BlendPutNormal(&dst[i], src[i].all, opacity * sA div 255), the normal
// mode's fnMix as an image blit calls it (the coverage (opacity * 32897 * sA) >> 23).
// dst and src must not overlap. AVX-512, AVX2 or SSE2 where the processor has it, with the
// bytes of the scalar row.
void BlendNormalSourceAlphaRow(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);
// BlendNormalSourceAlphaRow over the h rows of a w-pixel rectangle whose rows lie
// dstStride and srcStride pixels apart (either may be negative): a tile handed over
// once instead of once per short row. prefetchAhead != 0: each row also asks the
// cache for the w destination pixels prefetchAhead pixels to its right (the same
// row of a tile still to come), which changes no byte.
void BlendNormalSourceAlphaRect(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                ptrdiff_t prefetchAhead);
// BlendNormalSourceAlphaRect for a tile whose source is followed by nextSrc
// (nullptr: none), the source of the tile a walk takes next, rows srcStride
// apart like src's: each row also asks the cache for the w pixels of the same
// row there, which changes no byte. Where the processor lacks AVX-512 it is
// BlendNormalSourceAlphaRect.
void BlendNormalSourceAlphaTile(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                ptrdiff_t prefetchAhead, const sBGRA* nextSrc);
void LayerMixPassThrough(psBGRA dst, Cardinal col, Cardinal a);
void LayerBltRowMul(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);
void LayerMixRowMul(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);
void LayerBltRowAdd(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);
void LayerMixRowAdd(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);
void LayerBltRowSub(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);
void LayerMixRowSub(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);
void LayerMixRowPassThrough(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);

// ---- Every other mode K has LayerPutK, LayerPutAK, LayerBltK, LayerMixK and
// LayerMergeK, and the row forms LayerBltRowK and LayerMixRowK.
#define QR_DECLARE_LAYER_MODE_FUNCTIONS(K)                                              \
  void LayerPut##K(psBGRA dst, Cardinal col, Cardinal a);                               \
  void LayerPutA##K(psBGRA dst, Cardinal col, Cardinal a);                              \
  void LayerBlt##K(psBGRA dst, Cardinal col, Cardinal a);                               \
  void LayerMix##K(psBGRA dst, Cardinal col, Cardinal a);                               \
  void LayerMerge##K(psBGRA dst, Cardinal col, Cardinal a);                             \
  void LayerBltRow##K(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);    \
  void LayerMixRow##K(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);

QR_DECLARE_LAYER_MODE_FUNCTIONS(Screen)
QR_DECLARE_LAYER_MODE_FUNCTIONS(Overlay)
QR_DECLARE_LAYER_MODE_FUNCTIONS(HardLight)
QR_DECLARE_LAYER_MODE_FUNCTIONS(SoftLight)
QR_DECLARE_LAYER_MODE_FUNCTIONS(Difference)
QR_DECLARE_LAYER_MODE_FUNCTIONS(Exclusion)
QR_DECLARE_LAYER_MODE_FUNCTIONS(Darken)
QR_DECLARE_LAYER_MODE_FUNCTIONS(Lighten)
QR_DECLARE_LAYER_MODE_FUNCTIONS(ColorBurn)
QR_DECLARE_LAYER_MODE_FUNCTIONS(ColorDodge)
QR_DECLARE_LAYER_MODE_FUNCTIONS(Hue)
QR_DECLARE_LAYER_MODE_FUNCTIONS(Saturation)
QR_DECLARE_LAYER_MODE_FUNCTIONS(Color)
QR_DECLARE_LAYER_MODE_FUNCTIONS(Luminosity)
QR_DECLARE_LAYER_MODE_FUNCTIONS(SubNeg)
QR_DECLARE_LAYER_MODE_FUNCTIONS(LinearLight)
QR_DECLARE_LAYER_MODE_FUNCTIONS(VividLight)
QR_DECLARE_LAYER_MODE_FUNCTIONS(PinLight)

#undef QR_DECLARE_LAYER_MODE_FUNCTIONS

// The row forms of fnPut where its blend B' is not the fnBlt's B (for every other
// mode fnPut is fnBlt, and its row is LayerBltRowK).
void LayerPutRowScreen(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);
void LayerPutRowHardLight(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);
void LayerPutRowSoftLight(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);
void LayerPutRowExclusion(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);
void LayerPutRowHue(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);
void LayerPutRowSaturation(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);
void LayerPutRowColor(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);
void LayerPutRowLuminosity(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);

namespace detail {
// The row of BlendNormalSourceAlphaRow: the scalar reference and the SSE2 form. The
// SSE2 form computes f and l once per pixel, the numerators l d + a c (at most
// 255 f <= 65025) in 16-bit lanes and the quotient through the 16-bit reciprocal
// step of the AVX2 mixes (avx2Lanes.h says why it is exact).
void blend_normal_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);
void blend_normal_bgra_row_sse2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);
// The same row eight pixels a step in AVX2 (blendNormal_avx2.cpp), with the per-pixel
// values in the pixel's own 32-bit lane and the quotient through the 16-bit
// reciprocal step. Call it only where CpuHasAvx2() (pixelMix.h) is true.
void blend_normal_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);
// The rectangle forms of BlendNormalSourceAlphaRect: the scalar reference (the scalar
// row per row, no prefetch), the SSE2 form and the AVX2 form (call it only where
// CpuHasAvx2() is true), each running its row form per row.
void blend_normal_bgra_rect_scalar(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                   ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                   ptrdiff_t prefetchAhead);
void blend_normal_bgra_rect_sse2(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                 ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                 ptrdiff_t prefetchAhead);
void blend_normal_bgra_rect_avx2(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                 ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                 ptrdiff_t prefetchAhead);
// The row and the rectangle sixteen pixels a step in AVX-512 (blendNormal_avx512.cpp),
// with the AVX2 row's lanes; the last pixels of a row go through the same lanes
// under a mask. A rectangle 32 pixels wide whose rows do not overlap reads each
// row before it writes the one above it. Call them only where CpuHasAvx512() is
// true.
void blend_normal_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);
void blend_normal_bgra_rect_avx512(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                   ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                   ptrdiff_t prefetchAhead);
// The rectangle form with the next tile's source prefetched (BlendNormalSourceAlphaTile).
void blend_normal_bgra_tile_avx512(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                   ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                   ptrdiff_t prefetchAhead, const sBGRA* nextSrc);
// The AVX2 and AVX-512 rows divide without a division: r[i] = R for the divisor
// f[i] (1..255), from the processor's reciprocal estimate of f (relative error
// below 1.5 * 2^-12 for AVX2, 2^-14 for AVX-512) and one refinement step, which
// squares that error, times 65536, truncated and held to 65535. With every
// rounding the refined 65536 / f is off by less than 2^-5 / f, and a quotient
// that is not whole lies at least 1 / f below the next whole number, so R =
// floor(65536 / f) except for a power of two, where R may be one less. (The
// AVX-512 form aims at 65536 / f less about 2^-3 / f instead, which keeps every
// whole part but those of the powers of two and needs no holding: f = 1 gives
// 65535.) Either
// way q0 = num R >> 16 is q or q - 1 for num <= 255 f, and the correction of
// the quotient step (avx2Lanes.h) gives q. LaneQuotient tests prove it for
// every f and every numerator on the processor they run on. Call each only
// where its row may run; 8 divisors for AVX2, 16 for AVX-512.
void blend_normal_reciprocals_avx2(const uint16_t* f, uint16_t* r);
void blend_normal_reciprocals_avx512(const uint16_t* f, uint16_t* r);

// The mix rows of the separable modes that have an SSE2 form (LayerMixRowK runs
// it): the scalar reference and the SSE2 form, bit for bit equal. The SSE2 form
// evaluates the mode's blend B in 16-bit lanes and then the general mix of
// layerMode.h (B leaned to c by 255 - A, X = A d div 255, f, (255 - a) X + a B
// divided by f as in the normal row), which also gives the transparent and the
// opaque destination's bytes. Multiply's SSE2 form runs its own mix (LayerMixMul)
// in the same lanes, and so do add (LayerMixAdd) and the two subtractions, whose
// opaque destination takes their own coverage put. The AVX2 forms (layerModeSeparable_avx2.cpp) take eight
// pixels a step with the SSE2 forms' lane arithmetic; call them only where
// CpuHasAvx2() (pixelMix.h) is true. Soft light's AVX2 form is its SSE2 form.
#define QR_DECLARE_MIX_ROW_FORMS(name)                                                         \
  void mix_##name##_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,             \
                                    Cardinal opacity);                                      \
  void mix_##name##_bgra_row_sse2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity); \
  void mix_##name##_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);
QR_DECLARE_MIX_ROW_FORMS(screen)
QR_DECLARE_MIX_ROW_FORMS(overlay)
QR_DECLARE_MIX_ROW_FORMS(hard_light)
QR_DECLARE_MIX_ROW_FORMS(difference)
QR_DECLARE_MIX_ROW_FORMS(exclusion)
QR_DECLARE_MIX_ROW_FORMS(darken)
QR_DECLARE_MIX_ROW_FORMS(lighten)
QR_DECLARE_MIX_ROW_FORMS(color_dodge)
QR_DECLARE_MIX_ROW_FORMS(color_burn)
QR_DECLARE_MIX_ROW_FORMS(soft_light)
QR_DECLARE_MIX_ROW_FORMS(multiply)
QR_DECLARE_MIX_ROW_FORMS(add)
QR_DECLARE_MIX_ROW_FORMS(subtract)
QR_DECLARE_MIX_ROW_FORMS(subtract_negative)
QR_DECLARE_MIX_ROW_FORMS(linear_light)
QR_DECLARE_MIX_ROW_FORMS(vivid_light)
QR_DECLARE_MIX_ROW_FORMS(pin_light)
#undef QR_DECLARE_MIX_ROW_FORMS

// The Blt rows of the separable modes (LayerBltRowK runs the AVX2 form where
// CpuHasAvx2() is true, else the SSE2 form) and the rows of the puts whose blend B'
// differs from B (LayerPutRowK): the scalar reference and the SSE2 and AVX2 forms,
// bit for bit equal. Every one keeps the destination alpha and sets each channel to
// ((255 - a) d + a B) div 255 (multiply, add and the subtractions to their own
// coverage forms), whatever that alpha is, so one lane form serves the opaque and
// the translucent destination alike; coverage 0 leaves the pixel. The AVX2 forms
// take eight pixels a step; soft light's look their tables up by gathers.
#define QR_DECLARE_BLT_ROW_FORMS(kind, name)                                                   \
  void kind##_##name##_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,          \
                                       Cardinal opacity);                                   \
  void kind##_##name##_bgra_row_sse2(psBGRA dst, const sBGRA* src, size_t count,            \
                                     Cardinal opacity);                                     \
  void kind##_##name##_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count,            \
                                     Cardinal opacity);
QR_DECLARE_BLT_ROW_FORMS(blt, multiply)
QR_DECLARE_BLT_ROW_FORMS(blt, add)
QR_DECLARE_BLT_ROW_FORMS(blt, subtract)
QR_DECLARE_BLT_ROW_FORMS(blt, subtract_negative)
QR_DECLARE_BLT_ROW_FORMS(blt, screen)
QR_DECLARE_BLT_ROW_FORMS(blt, overlay)
QR_DECLARE_BLT_ROW_FORMS(blt, hard_light)
QR_DECLARE_BLT_ROW_FORMS(blt, soft_light)
QR_DECLARE_BLT_ROW_FORMS(blt, difference)
QR_DECLARE_BLT_ROW_FORMS(blt, exclusion)
QR_DECLARE_BLT_ROW_FORMS(blt, darken)
QR_DECLARE_BLT_ROW_FORMS(blt, lighten)
QR_DECLARE_BLT_ROW_FORMS(blt, color_dodge)
QR_DECLARE_BLT_ROW_FORMS(blt, color_burn)
QR_DECLARE_BLT_ROW_FORMS(blt, linear_light)
QR_DECLARE_BLT_ROW_FORMS(blt, vivid_light)
QR_DECLARE_BLT_ROW_FORMS(blt, pin_light)
QR_DECLARE_BLT_ROW_FORMS(put, screen)
QR_DECLARE_BLT_ROW_FORMS(put, hard_light)
QR_DECLARE_BLT_ROW_FORMS(put, soft_light)
QR_DECLARE_BLT_ROW_FORMS(put, exclusion)
#undef QR_DECLARE_BLT_ROW_FORMS

// Soft light's put blend B' as a table [c * 256 + d], for the lane rows to look up.
extern const std::array<uint8_t, 65536>& SoftLightPutTable;

// The mix rows of the hue, saturation, color and luminosity modes: the scalar
// reference and the AVX2 form (layerModeHsl_avx2.cpp), bit for bit equal. The
// AVX2 form computes B of eight pixels at once (hue, chroma and luma in 32-bit
// lanes, the colour read from the model's tables, hcyTables.h) and the general
// mix around it in 16-bit lanes. Call it only where CpuHasAvx2() (pixelMix.h)
// is true; LayerMixRowK dispatches. The AVX-512 forms are the same lanes built
// for AVX-512; call them only where CpuHasAvx512() is true.
// The blt rows (LayerBltRowK) come in the same three forms: B of the same lanes
// put over the pixel at the row's coverage, the pixel's alpha kept; and so do
// the put rows (LayerPutRowK), with the put's blend B' (its integer rescale of
// one colour to the other's chroma and luma, every quotient one
// single-precision division per lane) in place of B.
#define QR_DECLARE_HSL_ROW_FORMS(name)                                                         \
  void mix_##name##_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,             \
                                    Cardinal opacity);                                      \
  void mix_##name##_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity); \
  void mix_##name##_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count,             \
                                    Cardinal opacity);                                      \
  void blt_##name##_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,             \
                                    Cardinal opacity);                                      \
  void blt_##name##_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity); \
  void blt_##name##_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count,             \
                                    Cardinal opacity);                                      \
  void put_##name##_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,             \
                                    Cardinal opacity);                                      \
  void put_##name##_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity); \
  void put_##name##_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count,             \
                                    Cardinal opacity);
QR_DECLARE_HSL_ROW_FORMS(hue)
QR_DECLARE_HSL_ROW_FORMS(saturation)
QR_DECLARE_HSL_ROW_FORMS(color)
QR_DECLARE_HSL_ROW_FORMS(luminosity)
#undef QR_DECLARE_HSL_ROW_FORMS

// B of one of the four modes (LM_HUE .. LM_LUMINOSITY; any other mode gives d)
// for a destination d and a colour c as $RRGGBB (alpha ignored): the scalar
// reference and its AVX2 form on eight pairs, and the AVX2 colour of eight
// hue 0..359, chroma 0..255 and luma 0..255 lanes (HCYToBGR as $RRGGBB).
[[nodiscard]] Cardinal HslBlend(TLayerMode mode, Cardinal d, Cardinal c);
void hsl_blend8_avx2(TLayerMode mode, const Cardinal* d, const Cardinal* c, Cardinal* out);
void hcy_to_colour8_avx2(const int32_t* hue, const int32_t* chroma, const int32_t* luma,
                         Cardinal* out);
void hsl_blend8_avx512(TLayerMode mode, const Cardinal* d, const Cardinal* c, Cardinal* out);
void hcy_to_colour8_avx512(const int32_t* hue, const int32_t* chroma, const int32_t* luma,
                           Cardinal* out);
// Whether the processor (and the system) runs AVX2 with AVX-512 F, DQ, BW and VL;
// asked once.
[[nodiscard]] bool CpuHasAvx512();

// 16.16 soft-light root of a channel: b = (d << 16) div 255; b > $4000: the rounded
// 16.16 square root of b; else ((16b - 12)b + 4)b through the 16.16 multiply; the
// result is (D * 255) >> 16, 0..255.
[[nodiscard]] uint32_t SoftLightRoot(uint32_t d);
}  // namespace detail
