// The mix rows of the four hue-saturation-luminance modes eight pixels a step in
// AVX2, with the bytes of the scalar rows (layerModeHsl.cpp):
// - the hue, chroma and luma of the two colours in 32-bit lanes; the hue's
//   rounded quotient is one single-precision division, exact since a quotient
//   of a channel difference times 60 (at most 15300) by a chroma 1..255 that is
//   not a half lies at least 1 / 510 from one, far above the division's error
//   (below 2^-17), a half is exact in a single, and the conversion rounds
//   halves to even as the scalar form does;
// - the colour from hue, chroma and luma in four lanes, every operation of the
//   scalar double model in its order (each branch computed, the taken one
//   selected), each stored value rounded to a single, no fused multiply-add
//   (the target enables AVX2 only). A sum, difference or product of two
//   singles rounded to a single is taken in single precision: a double holds
//   more than twice a single's digits, so rounding the double result to a
//   single gives the correctly rounded single result. Expressions with the
//   model's double weights run in double lanes;
// - the general mix around that colour in 16-bit lanes, the separable rows'.
// Only this file's functions are built for AVX2 (and, in the second part, for
// AVX-512), through the target pragmas and after every include of an inline
// function; the rows are called only where the processor reports the
// extensions. The rows stand once, in layerModeHslLanes.h, stamped for each
// set around that set's colour model.
#include <cstddef>
#include <cstdint>

#include "main/raster/color.h"
#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QR_HSL_AVX2 1
#include <immintrin.h>
#endif

namespace detail {

bool CpuHasAvx512() {
#if defined(QR_HSL_AVX2)
  // Read once; the four extensions the 512-bit rows use, with the system's
  // saving of the wider registers.
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl");
  }();
  return has;
#else
  return false;
#endif
}

}  // namespace detail

#if defined(QR_HSL_AVX2)

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "main/raster/avx2Lanes.h"

namespace detail {
namespace {

QR_AVX2_INLINE __m256i Set32(int32_t v) {
  return _mm256_set1_epi32(v);
}

QR_AVX2_INLINE __m128 Select(__m128 mask, __m128 a, __m128 b) {
  return _mm_blendv_ps(b, a, mask);
}

// A mask of four double lanes as four single lanes.
QR_AVX2_INLINE __m128 Narrow(__m256d mask) {
  const __m256i even = _mm256_permutevar8x32_epi32(_mm256_castpd_si256(mask),
                                                   _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
  return _mm_castsi128_ps(_mm256_castsi256_si128(even));
}

// Per lane of a 0..2 (64-bit lanes): v0, v1 or v2.
QR_AVX2_INLINE __m256d Pick3(__m128i id, double v0, double v1, double v2) {
  const __m256i id64 = _mm256_cvtepi32_epi64(id);
  const __m256d is0 = _mm256_castsi256_pd(_mm256_cmpeq_epi64(id64, _mm256_setzero_si256()));
  const __m256d is1 = _mm256_castsi256_pd(_mm256_cmpeq_epi64(id64, _mm256_set1_epi64x(1)));
  return _mm256_blendv_pd(_mm256_blendv_pd(_mm256_set1_pd(v2), _mm256_set1_pd(v1), is1),
                          _mm256_set1_pd(v0), is0);
}

// The sector's terms of the model, chosen per lane: the weights of its largest
// and middle channel (0 red, 1 green, 2 blue) and its constants k and sub.
struct SectorIds {
  __m128i largest, middle, k, sub;
};

// x * 255 (exact in double) rounded to nearest, ties to even (the current
// rounding), low byte.
QR_AVX2_INLINE __m128i ToByte(__m128 x) {
  return _mm_and_si128(_mm256_cvtpd_epi32(_mm256_mul_pd(_mm256_cvtps_pd(x), _mm256_set1_pd(255.0))),
                       _mm_set1_epi32(0xFF));
}

struct Channels4 {
  __m128i largest, middle, smallest;
};

// The colour of four lanes of hue sector, hue mod 120, chroma 1..255 and luma
// 0..255 (the scalar HcyCore in double).
QR_AVX2_INLINE Channels4 HcyCore4(const SectorIds& ids, __m128 Yf, __m128 Cf, __m128 Xf) {
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d Y = _mm256_cvtps_pd(Yf);
  const __m256d C = _mm256_cvtps_pd(Cf);
  const __m256d X = _mm256_cvtps_pd(Xf);
  const __m256d wL = Pick3(ids.largest, 0.2989, 0.5866, 0.1145);
  const __m256d wM = Pick3(ids.middle, 0.2989, 0.5866, 0.1145);
  const __m256d k = Pick3(ids.k, 0.7011, 1.0, 0.4134);
  const __m256d sub = Pick3(ids.sub, 0.0, 0.5866, 0.1145);

  const __m128 XC = _mm_mul_ps(Xf, Cf);
  const __m128 o = _mm256_cvtpd_ps(_mm256_sub_pd(
      Y, _mm256_add_pd(_mm256_mul_pd(wL, C), _mm256_mul_pd(wM, _mm256_cvtps_pd(XC)))));
  const __m128 zero = _mm_setzero_ps();
  const __m128 nonNegative = _mm_cmpge_ps(o, zero);
  const __m128 reduce = _mm_and_ps(
      nonNegative, Narrow(_mm256_cmp_pd(_mm256_add_pd(C, _mm256_cvtps_pd(o)), one, _CMP_GT_OQ)));

  // Full chroma would overflow the largest channel: reduced so that it is 1.
  const __m128 C1 = _mm256_cvtpd_ps(_mm256_div_pd(
      _mm256_sub_pd(one, Y), _mm256_sub_pd(_mm256_sub_pd(k, _mm256_mul_pd(wM, X)), sub)));
  const __m128 X1 = _mm_mul_ps(Xf, C1);
  const __m128 o1 =
      _mm256_cvtpd_ps(_mm256_sub_pd(Y, _mm256_add_pd(_mm256_mul_pd(wL, _mm256_cvtps_pd(C1)),
                                                     _mm256_mul_pd(wM, _mm256_cvtps_pd(X1)))));
  const __m128 L1 = _mm_add_ps(C1, o1);
  const __m128 M1 = _mm_add_ps(X1, o1);
  // Below black: the smallest channel 0 and the luma kept.
  const __m128 top = _mm256_cvtpd_ps(_mm256_div_pd(Y, _mm256_add_pd(wL, _mm256_mul_pd(wM, X))));
  const __m128 M2 = _mm_mul_ps(Xf, top);
  // Otherwise the chroma as it is.
  const __m128 L3 = _mm_add_ps(Cf, o);
  const __m128 M3 = _mm_add_ps(XC, o);

  const __m128 L = Select(reduce, L1, Select(nonNegative, L3, top));
  const __m128 M = Select(reduce, M1, Select(nonNegative, M3, M2));
  const __m128 S = Select(reduce, o1, Select(nonNegative, o, zero));
  return Channels4{ToByte(L), ToByte(M), ToByte(S)};
}

QR_AVX2_INLINE __m128i Low(__m256i v) {
  return _mm256_castsi256_si128(v);
}
QR_AVX2_INLINE __m128i High(__m256i v) {
  return _mm256_extracti128_si256(v, 1);
}

QR_AVX2_INLINE __m256i Join(__m128i lo, __m128i hi) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// The model's largest, middle and smallest channel of eight lanes.
struct Channels8 {
  __m256i largest, middle, smallest;
};

struct Rgb8 {
  __m256i r, g, b;
};

QR_AVX2_INLINE Rgb8 Split(__m256i p) {
  const __m256i byte = Set32(0xFF);
  return Rgb8{_mm256_and_si256(_mm256_srli_epi32(p, 16), byte),
              _mm256_and_si256(_mm256_srli_epi32(p, 8), byte), _mm256_and_si256(p, byte)};
}

QR_AVX2_INLINE __m256i ChromaOf(const Rgb8& v) {
  return _mm256_sub_epi32(_mm256_max_epi32(_mm256_max_epi32(v.r, v.g), v.b),
                          _mm256_min_epi32(_mm256_min_epi32(v.r, v.g), v.b));
}

QR_AVX2_INLINE __m256i LumaOf(const Rgb8& v) {
  const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(v.r, Set32(19595)),
                                                        _mm256_mullo_epi32(v.g, Set32(38469))),
                                       _mm256_mullo_epi32(v.b, Set32(7472)));
  return _mm256_srli_epi32(sum, 16);
}

// Hue in whole degrees 0..359: red tested before green; grey is hue 0.
QR_AVX2_INLINE __m256i HueOf(const Rgb8& v) {
  const __m256i mx = _mm256_max_epi32(_mm256_max_epi32(v.r, v.g), v.b);
  const __m256i chroma = ChromaOf(v);
  const __m256i isR = _mm256_cmpeq_epi32(v.r, mx);
  const __m256i isG = _mm256_andnot_si256(isR, _mm256_cmpeq_epi32(v.g, mx));
  const __m256i diff = _mm256_blendv_epi8(
      _mm256_blendv_epi8(_mm256_sub_epi32(v.r, v.g), _mm256_sub_epi32(v.b, v.r), isG),
      _mm256_sub_epi32(v.g, v.b), isR);
  const __m256i base = _mm256_blendv_epi8(_mm256_blendv_epi8(Set32(240), Set32(120), isG),
                                          _mm256_setzero_si256(), isR);
  const __m256i num = _mm256_mullo_epi32(diff, Set32(60));
  const __m256i isGrey = _mm256_cmpeq_epi32(chroma, _mm256_setzero_si256());
  const __m256i den = _mm256_max_epi32(chroma, Set32(1));
  // num / den rounded to nearest with halves to even.
  const __m256i q =
      _mm256_cvtps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(num), _mm256_cvtepi32_ps(den)));
  __m256i hue = _mm256_add_epi32(q, base);
  hue = _mm256_add_epi32(
      hue, _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), hue), Set32(360)));
  return _mm256_andnot_si256(isGrey, hue);
}

enum HslMode { kHue, kSaturation, kColor, kLuminosity };

// B given packed, eight pixels ($RRGGBB, alpha 0), handed to the general mix
// one 16-bit half at a time.
struct PackedBlend {
  __m256i b;
  template <bool kHigh>
  [[nodiscard]] QR_AVX2_INLINE __m256i Half(__m256i /*s16*/, __m256i /*d16*/) const {
    const __m256i zero = _mm256_setzero_si256();
    return kHigh ? _mm256_unpackhi_epi8(b, zero) : _mm256_unpacklo_epi8(b, zero);
  }
};

// The colour model on the two halves of four lanes.
namespace lanes_avx2 {

QR_AVX2_INLINE Channels8 HcyChannels(__m256i largest, __m256i middle, __m256i kId, __m256i subId,
                                     __m256 Y, __m256 C, __m256 X) {
  const Channels4 lo =
      HcyCore4(SectorIds{Low(largest), Low(middle), Low(kId), Low(subId)},
               _mm256_castps256_ps128(Y), _mm256_castps256_ps128(C), _mm256_castps256_ps128(X));
  const Channels4 hi = HcyCore4(SectorIds{High(largest), High(middle), High(kId), High(subId)},
                                _mm256_extractf128_ps(Y, 1), _mm256_extractf128_ps(C, 1),
                                _mm256_extractf128_ps(X, 1));
  return Channels8{Join(lo.largest, hi.largest), Join(lo.middle, hi.middle),
                   Join(lo.smallest, hi.smallest)};
}

#include "main/raster/layerModeHslLanes.h"

}  // namespace lanes_avx2

}  // namespace

void hsl_blend8_avx2(TLayerMode mode, const Cardinal* d, const Cardinal* c, Cardinal* out) {
  lanes_avx2::HslBlend8Of(mode, d, c, out);
}

void hcy_to_colour8_avx2(const int32_t* hue, const int32_t* chroma, const int32_t* luma,
                         Cardinal* out) {
  Store8(out, lanes_avx2::HcyToColour8(Load8(hue), Load8(chroma), Load8(luma)));
}

#define QR_DEFINE_HSL_MIX_ROW_AVX2(name, kMode)                                                   \
  void mix_##name##_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) { \
    lanes_avx2::HslMixRowEntry<kMode>(dst, src, count, opacity, &mix_##name##_bgra_row_scalar);   \
  }

QR_DEFINE_HSL_MIX_ROW_AVX2(hue, kHue)
QR_DEFINE_HSL_MIX_ROW_AVX2(saturation, kSaturation)
QR_DEFINE_HSL_MIX_ROW_AVX2(color, kColor)
QR_DEFINE_HSL_MIX_ROW_AVX2(luminosity, kLuminosity)

#undef QR_DEFINE_HSL_MIX_ROW_AVX2

#define QR_DEFINE_HSL_BLT_ROW_AVX2(name, kMode)                                                 \
  void blt_##name##_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) { \
    lanes_avx2::HslBltRowEntry<kMode>(dst, src, count, opacity, &blt_##name##_bgra_row_scalar);   \
  }

QR_DEFINE_HSL_BLT_ROW_AVX2(hue, kHue)
QR_DEFINE_HSL_BLT_ROW_AVX2(saturation, kSaturation)
QR_DEFINE_HSL_BLT_ROW_AVX2(color, kColor)
QR_DEFINE_HSL_BLT_ROW_AVX2(luminosity, kLuminosity)

#undef QR_DEFINE_HSL_BLT_ROW_AVX2

}  // namespace detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// ---- The same rows with the colour model in 512-bit double lanes: the eight
// lanes of a step in one register where the AVX2 form takes two halves of
// four. Every lane runs the same operations in the same order as HcyCore4's
// (each branch computed, the taken one selected by mask, every stored value
// rounded to a single, no fused multiply-add), so the bytes are the AVX2
// form's; the rest of the row is the same lanes, stamped again here.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512dq,avx512bw,avx512vl"))), \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512dq,avx512bw,avx512vl")
#endif

namespace detail {
namespace {

// The 512-bit conversions and the permute through their all-lanes masked forms:
// the plain forms start from an undefined register, which the compiler's
// warnings take for an uninitialised read. The results are the same.
constexpr __mmask8 kAll8 = 0xFF;
QR_AVX2_INLINE __m512d Widen(__m256 x) {
  return _mm512_maskz_cvtps_pd(kAll8, x);
}
QR_AVX2_INLINE __m256 Narrow8(__m512d x) {
  return _mm512_maskz_cvtpd_ps(kAll8, x);
}

// Per lane of id 0..2: v0, v1 or v2.
QR_AVX2_INLINE __m512d Pick3x8(__m256i id, double v0, double v1, double v2) {
  return _mm512_maskz_permutexvar_pd(kAll8, _mm512_maskz_cvtepu32_epi64(kAll8, id),
                                     _mm512_setr_pd(v0, v1, v2, v2, v2, v2, v2, v2));
}

QR_AVX2_INLINE __m256i ToByte8(__m256 x) {
  return _mm256_and_si256(
      _mm512_maskz_cvtpd_epi32(kAll8, _mm512_mul_pd(Widen(x), _mm512_set1_pd(255.0))), Set32(0xFF));
}

// HcyCore4 on eight lanes.
QR_AVX2_INLINE Channels8 HcyCore8(__m256i largest, __m256i middle, __m256i kId, __m256i subId,
                                  __m256 Yf, __m256 Cf, __m256 Xf) {
  const __m512d one = _mm512_set1_pd(1.0);
  const __m512d Y = Widen(Yf);
  const __m512d C = Widen(Cf);
  const __m512d X = Widen(Xf);
  const __m512d wL = Pick3x8(largest, 0.2989, 0.5866, 0.1145);
  const __m512d wM = Pick3x8(middle, 0.2989, 0.5866, 0.1145);
  const __m512d k = Pick3x8(kId, 0.7011, 1.0, 0.4134);
  const __m512d sub = Pick3x8(subId, 0.0, 0.5866, 0.1145);

  const __m256 XC = _mm256_mul_ps(Xf, Cf);
  const __m256 o =
      Narrow8(_mm512_sub_pd(Y, _mm512_add_pd(_mm512_mul_pd(wL, C), _mm512_mul_pd(wM, Widen(XC)))));
  const __m256 zero = _mm256_setzero_ps();
  const __mmask8 nonNegative = _mm256_cmp_ps_mask(o, zero, _CMP_GE_OS);
  const __mmask8 reduce =
      nonNegative & _mm512_cmp_pd_mask(_mm512_add_pd(C, Widen(o)), one, _CMP_GT_OQ);

  const __m256 C1 = Narrow8(_mm512_div_pd(
      _mm512_sub_pd(one, Y), _mm512_sub_pd(_mm512_sub_pd(k, _mm512_mul_pd(wM, X)), sub)));
  const __m256 X1 = _mm256_mul_ps(Xf, C1);
  const __m256 o1 = Narrow8(
      _mm512_sub_pd(Y, _mm512_add_pd(_mm512_mul_pd(wL, Widen(C1)), _mm512_mul_pd(wM, Widen(X1)))));
  const __m256 L1 = _mm256_add_ps(C1, o1);
  const __m256 M1 = _mm256_add_ps(X1, o1);
  const __m256 top = Narrow8(_mm512_div_pd(Y, _mm512_add_pd(wL, _mm512_mul_pd(wM, X))));
  const __m256 M2 = _mm256_mul_ps(Xf, top);
  const __m256 L3 = _mm256_add_ps(Cf, o);
  const __m256 M3 = _mm256_add_ps(XC, o);

  // mask_blend (m, a, b) takes b where m is set.
  const __m256 L = _mm256_mask_blend_ps(reduce, _mm256_mask_blend_ps(nonNegative, top, L3), L1);
  const __m256 M = _mm256_mask_blend_ps(reduce, _mm256_mask_blend_ps(nonNegative, M2, M3), M1);
  const __m256 S = _mm256_mask_blend_ps(reduce, _mm256_mask_blend_ps(nonNegative, zero, o), o1);
  return Channels8{ToByte8(L), ToByte8(M), ToByte8(S)};
}

// The colour model on all eight lanes at once.
namespace lanes_avx512 {

QR_AVX2_INLINE Channels8 HcyChannels(__m256i largest, __m256i middle, __m256i kId, __m256i subId,
                                     __m256 Y, __m256 C, __m256 X) {
  return HcyCore8(largest, middle, kId, subId, Y, C, X);
}

#include "main/raster/layerModeHslLanes.h"

}  // namespace lanes_avx512

}  // namespace

void hsl_blend8_avx512(TLayerMode mode, const Cardinal* d, const Cardinal* c, Cardinal* out) {
  lanes_avx512::HslBlend8Of(mode, d, c, out);
}

void hcy_to_colour8_avx512(const int32_t* hue, const int32_t* chroma, const int32_t* luma,
                           Cardinal* out) {
  Store8(out, lanes_avx512::HcyToColour8(Load8(hue), Load8(chroma), Load8(luma)));
}

#define QR_DEFINE_HSL_MIX_ROW_AVX512(name, kMode)                                                 \
  void mix_##name##_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count,                   \
                                    Cardinal opacity) {                                           \
    lanes_avx512::HslMixRowEntry<kMode>(dst, src, count, opacity, &mix_##name##_bgra_row_scalar); \
  }

QR_DEFINE_HSL_MIX_ROW_AVX512(hue, kHue)
QR_DEFINE_HSL_MIX_ROW_AVX512(saturation, kSaturation)
QR_DEFINE_HSL_MIX_ROW_AVX512(color, kColor)
QR_DEFINE_HSL_MIX_ROW_AVX512(luminosity, kLuminosity)

#undef QR_DEFINE_HSL_MIX_ROW_AVX512

#define QR_DEFINE_HSL_BLT_ROW_AVX512(name, kMode)                                                 \
  void blt_##name##_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) { \
    lanes_avx512::HslBltRowEntry<kMode>(dst, src, count, opacity, &blt_##name##_bgra_row_scalar);   \
  }

QR_DEFINE_HSL_BLT_ROW_AVX512(hue, kHue)
QR_DEFINE_HSL_BLT_ROW_AVX512(saturation, kSaturation)
QR_DEFINE_HSL_BLT_ROW_AVX512(color, kColor)
QR_DEFINE_HSL_BLT_ROW_AVX512(luminosity, kLuminosity)

#undef QR_DEFINE_HSL_BLT_ROW_AVX512

}  // namespace detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else  // no AVX2 build: the scalar rows

namespace detail {

void hsl_blend8_avx2(TLayerMode mode, const Cardinal* d, const Cardinal* c, Cardinal* out) {
  for (int i = 0; i < 8; ++i)
    out[i] = HslBlend(mode, d[i], c[i]);
}

void hcy_to_colour8_avx2(const int32_t* hue, const int32_t* chroma, const int32_t* luma,
                         Cardinal* out) {
  for (int i = 0; i < 8; ++i) {
    uint8_t bgr[3];
    HCYToBGR(bgr, sHCY{hue[i], chroma[i], luma[i]});
    out[i] = (Cardinal(bgr[2]) << 16) | (Cardinal(bgr[1]) << 8) | bgr[0];
  }
}

void mix_hue_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  mix_hue_bgra_row_scalar(dst, src, count, opacity);
}
void mix_saturation_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  mix_saturation_bgra_row_scalar(dst, src, count, opacity);
}
void mix_color_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  mix_color_bgra_row_scalar(dst, src, count, opacity);
}
void mix_luminosity_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  mix_luminosity_bgra_row_scalar(dst, src, count, opacity);
}

void blt_hue_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  blt_hue_bgra_row_scalar(dst, src, count, opacity);
}
void blt_saturation_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  blt_saturation_bgra_row_scalar(dst, src, count, opacity);
}
void blt_color_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  blt_color_bgra_row_scalar(dst, src, count, opacity);
}
void blt_luminosity_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  blt_luminosity_bgra_row_scalar(dst, src, count, opacity);
}
void blt_hue_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  blt_hue_bgra_row_scalar(dst, src, count, opacity);
}
void blt_saturation_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  blt_saturation_bgra_row_scalar(dst, src, count, opacity);
}
void blt_color_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  blt_color_bgra_row_scalar(dst, src, count, opacity);
}
void blt_luminosity_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  blt_luminosity_bgra_row_scalar(dst, src, count, opacity);
}

void hsl_blend8_avx512(TLayerMode mode, const Cardinal* d, const Cardinal* c, Cardinal* out) {
  hsl_blend8_avx2(mode, d, c, out);
}
void hcy_to_colour8_avx512(const int32_t* hue, const int32_t* chroma, const int32_t* luma,
                           Cardinal* out) {
  hcy_to_colour8_avx2(hue, chroma, luma, out);
}
void mix_hue_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  mix_hue_bgra_row_scalar(dst, src, count, opacity);
}
void mix_saturation_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  mix_saturation_bgra_row_scalar(dst, src, count, opacity);
}
void mix_color_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  mix_color_bgra_row_scalar(dst, src, count, opacity);
}
void mix_luminosity_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  mix_luminosity_bgra_row_scalar(dst, src, count, opacity);
}

}  // namespace detail

#endif
