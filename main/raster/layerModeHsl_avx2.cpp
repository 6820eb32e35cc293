// The mix rows of the four hue-saturation-luminance modes eight pixels a step in
// AVX2, with the bytes of the scalar rows (layerModeHsl.cpp):
// - the hue, chroma and luma of the two colours in 32-bit lanes; the hue's
//   rounded quotient is one single-precision division, exact since a quotient
//   of a channel difference times 60 (at most 15300) by a chroma 1..255 that is
//   not a half lies at least 1 / 510 from one, far above the division's error
//   (below 2^-17), a half is exact in a single, and the conversion rounds
//   halves to even as the scalar form does;
// - the colour from hue, chroma and luma in four double lanes, every operation
//   of the scalar double model in its order (each branch computed, the taken
//   one selected), each stored value rounded to a single, no fused
//   multiply-add (the target enables AVX2 only);
// - the general mix around that colour in 16-bit lanes, the separable rows'.
// Only this file's functions are built for AVX2, through the target pragma and
// after every include of an inline function; the rows are called only where
// the processor reports AVX2.
#include <array>
#include <cstddef>
#include <cstdint>

#include "main/raster/color.h"
#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QR_HSL_AVX2 1
#include <immintrin.h>
#endif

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

inline __m256i Set32(int32_t v) {
  return _mm256_set1_epi32(v);
}

// Rounded to a single and back, as storing into a float does.
inline __m256d Single(__m256d x) {
  return _mm256_cvtps_pd(_mm256_cvtpd_ps(x));
}

inline __m256d Select(__m256d mask, __m256d a, __m256d b) {
  return _mm256_blendv_pd(b, a, mask);
}

// Per lane of a 0..2 (64-bit lanes): v0, v1 or v2.
inline __m256d Pick3(__m128i id, double v0, double v1, double v2) {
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

// v / 255 and 1 - |h / 60 - 1| for h = hue mod 120, stored as singles, built
// as the scalar model builds them (computed in double).
constexpr std::array<float, 256> BuildByteFractions() {
  std::array<float, 256> t{};
  for (int32_t v = 0; v < 256; ++v)
    t[size_t(v)] = float(double(v) / 255.0);
  return t;
}
constexpr std::array<float, 256> kByteFraction = BuildByteFractions();

constexpr std::array<float, 120> BuildHueX() {
  std::array<float, 120> t{};
  for (int32_t h = 0; h < 120; ++h) {
    const double d = double(h) / 60.0 - 1.0;
    t[size_t(h)] = float(1.0 - (d < 0 ? -d : d));
  }
  return t;
}
constexpr std::array<float, 120> kHueX = BuildHueX();

// table[index] per lane, widened to double.
inline __m256d LookUp(const float* table, __m128i index) {
  const __m128 all = _mm_castsi128_ps(_mm_set1_epi32(-1));
  return _mm256_cvtps_pd(_mm_mask_i32gather_ps(_mm_setzero_ps(), table, index, all, 4));
}

// x * 255 rounded to nearest, ties to even (the current rounding), low byte.
inline __m128i ToByte(__m256d x) {
  return _mm_and_si128(_mm256_cvtpd_epi32(_mm256_mul_pd(x, _mm256_set1_pd(255.0))),
                       _mm_set1_epi32(0xFF));
}

struct Channels4 {
  __m128i largest, middle, smallest;
};

// The colour of four lanes of hue sector, hue mod 120, chroma 1..255 and luma
// 0..255 (the scalar HcyCore in double).
inline Channels4 HcyCore4(const SectorIds& ids, __m128i hue120, __m128i chroma, __m128i luma) {
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d Y = LookUp(kByteFraction.data(), luma);
  const __m256d C = LookUp(kByteFraction.data(), chroma);
  const __m256d X = LookUp(kHueX.data(), hue120);
  const __m256d wL = Pick3(ids.largest, 0.2989, 0.5866, 0.1145);
  const __m256d wM = Pick3(ids.middle, 0.2989, 0.5866, 0.1145);
  const __m256d k = Pick3(ids.k, 0.7011, 1.0, 0.4134);
  const __m256d sub = Pick3(ids.sub, 0.0, 0.5866, 0.1145);

  const __m256d XC = Single(_mm256_mul_pd(X, C));
  const __m256d o =
      Single(_mm256_sub_pd(Y, _mm256_add_pd(_mm256_mul_pd(wL, C), _mm256_mul_pd(wM, XC))));
  const __m256d zero = _mm256_setzero_pd();
  const __m256d nonNegative = _mm256_cmp_pd(o, zero, _CMP_GE_OQ);
  const __m256d reduce =
      _mm256_and_pd(nonNegative, _mm256_cmp_pd(_mm256_add_pd(C, o), one, _CMP_GT_OQ));

  // Full chroma would overflow the largest channel: reduced so that it is 1.
  const __m256d C1 = Single(_mm256_div_pd(
      _mm256_sub_pd(one, Y), _mm256_sub_pd(_mm256_sub_pd(k, _mm256_mul_pd(wM, X)), sub)));
  const __m256d X1 = Single(_mm256_mul_pd(X, C1));
  const __m256d o1 =
      Single(_mm256_sub_pd(Y, _mm256_add_pd(_mm256_mul_pd(wL, C1), _mm256_mul_pd(wM, X1))));
  const __m256d L1 = Single(_mm256_add_pd(C1, o1));
  const __m256d M1 = Single(_mm256_add_pd(X1, o1));
  // Below black: the smallest channel 0 and the luma kept.
  const __m256d top = Single(_mm256_div_pd(Y, _mm256_add_pd(wL, _mm256_mul_pd(wM, X))));
  const __m256d M2 = Single(_mm256_mul_pd(X, top));
  // Otherwise the chroma as it is.
  const __m256d L3 = Single(_mm256_add_pd(C, o));
  const __m256d M3 = Single(_mm256_add_pd(XC, o));

  const __m256d L = Select(reduce, L1, Select(nonNegative, L3, top));
  const __m256d M = Select(reduce, M1, Select(nonNegative, M3, M2));
  const __m256d S = Select(reduce, o1, Select(nonNegative, o, zero));
  return Channels4{ToByte(L), ToByte(M), ToByte(S)};
}

inline __m256i Join(__m128i lo, __m128i hi) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// The colour ($RRGGBB) of eight lanes of hue 0..359, chroma and luma 0..255;
// chroma 0 is grey at the luma.
inline __m256i HcyToColour8(__m256i hue, __m256i chroma, __m256i luma) {
  // hue div 60 as (hue * 1093) >> 16, exact for 0..359.
  const __m256i sector = _mm256_srli_epi32(_mm256_mullo_epi32(hue, Set32(1093)), 16);
  const __m256i hue120 = _mm256_add_epi32(
      _mm256_sub_epi32(hue, _mm256_mullo_epi32(sector, Set32(60))),
      _mm256_mullo_epi32(_mm256_and_si256(sector, Set32(1)), Set32(60)));
  // Per sector 0..5: the largest and the middle channel, which k (0.7011, 1,
  // 0.4134) and which sub (0, 0.5866, 0.1145).
  const auto bySector = [sector](__m256i table) {
    return _mm256_permutevar8x32_epi32(table, sector);
  };
  const __m256i largest = bySector(_mm256_setr_epi32(0, 1, 1, 2, 2, 0, 0, 0));
  const __m256i middle = bySector(_mm256_setr_epi32(1, 0, 2, 1, 0, 2, 0, 0));
  const __m256i kId = bySector(_mm256_setr_epi32(0, 1, 2, 1, 1, 0, 0, 0));
  const __m256i subId = bySector(_mm256_setr_epi32(0, 1, 0, 2, 2, 0, 0, 0));
  const auto low = [](__m256i v) { return _mm256_castsi256_si128(v); };
  const auto high = [](__m256i v) { return _mm256_extracti128_si256(v, 1); };
  const Channels4 lo = HcyCore4(SectorIds{low(largest), low(middle), low(kId), low(subId)},
                                low(hue120), low(chroma), low(luma));
  const Channels4 hi = HcyCore4(SectorIds{high(largest), high(middle), high(kId), high(subId)},
                                high(hue120), high(chroma), high(luma));
  // The shift of each sector's largest, middle and smallest channel: R 16, G 8, B 0.
  const __m256i shiftL = _mm256_permutevar8x32_epi32(_mm256_setr_epi32(16, 8, 8, 0, 0, 16, 0, 0), sector);
  const __m256i shiftM = _mm256_permutevar8x32_epi32(_mm256_setr_epi32(8, 16, 0, 8, 16, 0, 0, 0), sector);
  const __m256i shiftS = _mm256_permutevar8x32_epi32(_mm256_setr_epi32(0, 0, 16, 16, 8, 8, 0, 0), sector);
  const __m256i colour =
      _mm256_or_si256(_mm256_or_si256(_mm256_sllv_epi32(Join(lo.largest, hi.largest), shiftL),
                                      _mm256_sllv_epi32(Join(lo.middle, hi.middle), shiftM)),
                      _mm256_sllv_epi32(Join(lo.smallest, hi.smallest), shiftS));
  const __m256i grey = _mm256_mullo_epi32(luma, Set32(0x010101));
  return _mm256_blendv_epi8(colour, grey, _mm256_cmpeq_epi32(chroma, _mm256_setzero_si256()));
}

struct Rgb8 {
  __m256i r, g, b;
};

inline Rgb8 Split(__m256i p) {
  const __m256i byte = Set32(0xFF);
  return Rgb8{_mm256_and_si256(_mm256_srli_epi32(p, 16), byte),
              _mm256_and_si256(_mm256_srli_epi32(p, 8), byte), _mm256_and_si256(p, byte)};
}

inline __m256i ChromaOf(const Rgb8& v) {
  return _mm256_sub_epi32(_mm256_max_epi32(_mm256_max_epi32(v.r, v.g), v.b),
                          _mm256_min_epi32(_mm256_min_epi32(v.r, v.g), v.b));
}

inline __m256i LumaOf(const Rgb8& v) {
  const __m256i sum = _mm256_add_epi32(
      _mm256_add_epi32(_mm256_mullo_epi32(v.r, Set32(19595)), _mm256_mullo_epi32(v.g, Set32(38469))),
      _mm256_mullo_epi32(v.b, Set32(7472)));
  return _mm256_srli_epi32(sum, 16);
}


// Hue in whole degrees 0..359: red tested before green; grey is hue 0.
inline __m256i HueOf(const Rgb8& v) {
  const __m256i mx = _mm256_max_epi32(_mm256_max_epi32(v.r, v.g), v.b);
  const __m256i chroma = ChromaOf(v);
  const __m256i isR = _mm256_cmpeq_epi32(v.r, mx);
  const __m256i isG = _mm256_andnot_si256(isR, _mm256_cmpeq_epi32(v.g, mx));
  const __m256i diff = _mm256_blendv_epi8(
      _mm256_blendv_epi8(_mm256_sub_epi32(v.r, v.g), _mm256_sub_epi32(v.b, v.r), isG),
      _mm256_sub_epi32(v.g, v.b), isR);
  const __m256i base =
      _mm256_blendv_epi8(_mm256_blendv_epi8(Set32(240), Set32(120), isG), _mm256_setzero_si256(), isR);
  const __m256i num = _mm256_mullo_epi32(diff, Set32(60));
  const __m256i isGrey = _mm256_cmpeq_epi32(chroma, _mm256_setzero_si256());
  const __m256i den = _mm256_max_epi32(chroma, Set32(1));
  // num / den rounded to nearest with halves to even.
  const __m256i q =
      _mm256_cvtps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(num), _mm256_cvtepi32_ps(den)));
  __m256i hue = _mm256_add_epi32(q, base);
  hue = _mm256_add_epi32(hue, _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), hue), Set32(360)));
  return _mm256_andnot_si256(isGrey, hue);
}

enum HslMode { kHue, kSaturation, kColor, kLuminosity };

// B of eight destination and colour pixels ($RRGGBB, alpha 0).
template <HslMode kMode>
inline __m256i HslBlend8(__m256i d, __m256i c) {
  const Rgb8 dv = Split(d);
  const Rgb8 cv = Split(c);
  switch (kMode) {
    case kHue: {
      // A grey colour gives grey at the destination's luma.
      const __m256i luma = LumaOf(dv);
      const __m256i chroma = _mm256_andnot_si256(
          _mm256_cmpeq_epi32(ChromaOf(cv), _mm256_setzero_si256()), ChromaOf(dv));
      return HcyToColour8(HueOf(cv), chroma, luma);
    }
    case kSaturation:
      return HcyToColour8(HueOf(dv), ChromaOf(cv), LumaOf(dv));
    case kColor:
      return HcyToColour8(HueOf(cv), ChromaOf(cv), LumaOf(dv));
    case kLuminosity:
      return HcyToColour8(HueOf(dv), ChromaOf(dv), LumaOf(cv));
  }
  return d;
}

// The general mix of four pixels (one 16-bit half of eight) around their B,
// before its division; kOpaqueDst: every destination alpha is 255.
template <bool kFullOpacity, bool kOpaqueDst, bool kHigh>
inline Lanes GeneralMixHalf(__m256i s, __m256i d, __m256i b, __m256i opacity) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi16(255);
  const __m256i s16 = kHigh ? _mm256_unpackhi_epi8(s, zero) : _mm256_unpacklo_epi8(s, zero);
  const __m256i d16 = kHigh ? _mm256_unpackhi_epi8(d, zero) : _mm256_unpacklo_epi8(d, zero);
  const __m256i b16 = kHigh ? _mm256_unpackhi_epi8(b, zero) : _mm256_unpacklo_epi8(b, zero);
  __m256i a = AlphaLanes<kHigh, false>(s);
  if (!kFullOpacity) a = Div255x16(_mm256_mullo_epi16(a, opacity));
  const __m256i keepWeight = _mm256_sub_epi16(full, a);
  if (kOpaqueDst) {
    return Lanes{_mm256_add_epi16(_mm256_mullo_epi16(keepWeight, d16), _mm256_mullo_epi16(a, b16)),
                 full, a, d16};
  }
  const __m256i A = AlphaLanes<kHigh, false>(d);
  const __m256i leaned = Div255x16(_mm256_add_epi16(
      _mm256_mullo_epi16(s16, _mm256_sub_epi16(full, A)), _mm256_mullo_epi16(b16, A)));
  const __m256i f = _mm256_sub_epi16(_mm256_add_epi16(a, A), Div255x16(_mm256_mullo_epi16(a, A)));
  const __m256i x = Div255x16(_mm256_mullo_epi16(A, d16));
  return Lanes{_mm256_add_epi16(_mm256_mullo_epi16(keepWeight, x), _mm256_mullo_epi16(a, leaned)),
               f, a, d16};
}

template <bool kFullOpacity, bool kOpaqueDst>
inline __m256i GeneralMix8(__m256i s, __m256i d, __m256i b, __m256i opacity) {
  const Lanes lo = GeneralMixHalf<kFullOpacity, kOpaqueDst, false>(s, d, b, opacity);
  const Lanes hi = GeneralMixHalf<kFullOpacity, kOpaqueDst, true>(s, d, b, opacity);
  __m256i qLo, qHi;
  if (kOpaqueDst) {
    qLo = Div255x16(lo.num);
    qHi = Div255x16(hi.num);
  } else {
    DivPixels8(lo, hi, qLo, qHi);
  }
  return _mm256_packus_epi16(FinishMix(lo, qLo), FinishMix(hi, qHi));
}

template <HslMode kMode, bool kFullOpacity>
void HslMixRow(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity, fptrBlendRow scalar) {
  const __m256i alphaMask = Set32(static_cast<int32_t>(0xFF000000u));
  const __m256i colourMask = Set32(0x00FFFFFF);
  const __m256i op = _mm256_set1_epi16(static_cast<int16_t>(opacity));
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = Load8(src + i);
    // sA = 0 gives coverage 0: the eight pixels stay as they are.
    if (_mm256_testz_si256(s, alphaMask)) continue;
    const __m256i d = Load8(dst + i);
    const __m256i b =
        HslBlend8<kMode>(_mm256_and_si256(d, colourMask), _mm256_and_si256(s, colourMask));
    const __m256i out = _mm256_testc_si256(d, alphaMask)
                            ? GeneralMix8<kFullOpacity, true>(s, d, b, op)
                            : GeneralMix8<kFullOpacity, false>(s, d, b, op);
    Store8(dst + i, out);
  }
  if (i < count) scalar(dst + i, src + i, count - i, opacity);
}

template <HslMode kMode>
void HslMixRowEntry(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity,
                    fptrBlendRow scalar) {
  opacity &= 0xFFu;
  if (opacity == 0) return;
  if (opacity == 255) {
    HslMixRow<kMode, true>(dst, src, count, opacity, scalar);
  } else {
    HslMixRow<kMode, false>(dst, src, count, opacity, scalar);
  }
}

}  // namespace

void hsl_blend8_avx2(TLayerMode mode, const Cardinal* d, const Cardinal* c, Cardinal* out) {
  const __m256i mask = Set32(0x00FFFFFF);
  const __m256i dv = _mm256_and_si256(Load8(d), mask);
  const __m256i cv = _mm256_and_si256(Load8(c), mask);
  __m256i b = dv;
  switch (mode) {
    case LM_HUE:
      b = HslBlend8<kHue>(dv, cv);
      break;
    case LM_SATURATION:
      b = HslBlend8<kSaturation>(dv, cv);
      break;
    case LM_COLOR:
      b = HslBlend8<kColor>(dv, cv);
      break;
    case LM_LUMINOSITY:
      b = HslBlend8<kLuminosity>(dv, cv);
      break;
    default:
      break;
  }
  Store8(out, b);
}

void hcy_to_colour8_avx2(const int32_t* hue, const int32_t* chroma, const int32_t* luma,
                         Cardinal* out) {
  Store8(out, HcyToColour8(Load8(hue), Load8(chroma), Load8(luma)));
}

#define QR_DEFINE_HSL_MIX_ROW_AVX2(name, kMode)                                               \
  void mix_##name##_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count,               \
                                  Cardinal opacity) {                                       \
    HslMixRowEntry<kMode>(dst, src, count, opacity, &mix_##name##_bgra_row_scalar);         \
  }

QR_DEFINE_HSL_MIX_ROW_AVX2(hue, kHue)
QR_DEFINE_HSL_MIX_ROW_AVX2(saturation, kSaturation)
QR_DEFINE_HSL_MIX_ROW_AVX2(color, kColor)
QR_DEFINE_HSL_MIX_ROW_AVX2(luminosity, kLuminosity)

#undef QR_DEFINE_HSL_MIX_ROW_AVX2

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

}  // namespace detail

#endif
