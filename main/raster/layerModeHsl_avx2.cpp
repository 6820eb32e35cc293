// The mix and blt rows of the four hue-saturation-luminance modes eight pixels
// a step in AVX2, with the bytes of the scalar rows (layerModeHsl.cpp):
// - the hue, chroma and luma of the two colours in 32-bit lanes; the hue's
//   rounded quotient is one single-precision division, exact since a quotient
//   of a channel difference times 60 (at most 15300) by a chroma 1..255 that is
//   not a half lies at least 1 / 510 from one, far above the division's error
//   (below 2^-17), a half is exact in a single, and the conversion rounds
//   halves to even as the scalar form does;
// - the colour from hue, chroma and luma read from the model's tables
//   (hcyTables.h), which hold the model's bytes for every such input;
// - the general mix, or the put at the blt's coverage, around that colour in
//   16-bit lanes, the separable rows'.
// Only this file's functions are built for AVX2 (and, in the second part, for
// AVX-512), through the target pragmas and after every include of an inline
// function; the rows are called only where the processor reports the
// extensions. The rows stand once, in layerModeHslLanes.h, stamped for each
// set.
#include <cstddef>
#include <cstdint>

#include "main/raster/color.h"
#include "main/raster/hcyTables.h"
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

namespace lanes_avx2 {

#include "main/raster/layerModeHslLanes.h"

}  // namespace lanes_avx2

}  // namespace

void hsl_blend8_avx2(TLayerMode mode, const Cardinal* d, const Cardinal* c, Cardinal* out) {
  lanes_avx2::HslBlend8Of(mode, d, c, out);
}

void hcy_to_colour8_avx2(const int32_t* hue, const int32_t* chroma, const int32_t* luma,
                         Cardinal* out) {
  Store8(out, lanes_avx2::HcyToColour8(HcyTables(), Load8(hue), Load8(chroma), Load8(luma)));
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

#define QR_DEFINE_HSL_BLT_ROW_AVX2(name, kMode)                                                   \
  void blt_##name##_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) { \
    lanes_avx2::HslBltRowEntry<kMode, false>(dst, src, count, opacity,                            \
                                             &blt_##name##_bgra_row_scalar);                      \
  }                                                                                               \
  void put_##name##_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) { \
    lanes_avx2::HslBltRowEntry<kMode, true>(dst, src, count, opacity,                             \
                                            &put_##name##_bgra_row_scalar);                       \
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

// ---- The same rows built for AVX-512 as well, where the compiler may use the
// wider set's forms of the same lane operations; the bytes are the same.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512dq,avx512bw,avx512vl"))), \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512dq,avx512bw,avx512vl")
#endif

namespace detail {
namespace {

namespace lanes_avx512 {

#include "main/raster/layerModeHslLanes.h"

}  // namespace lanes_avx512

}  // namespace

void hsl_blend8_avx512(TLayerMode mode, const Cardinal* d, const Cardinal* c, Cardinal* out) {
  lanes_avx512::HslBlend8Of(mode, d, c, out);
}

void hcy_to_colour8_avx512(const int32_t* hue, const int32_t* chroma, const int32_t* luma,
                           Cardinal* out) {
  Store8(out, lanes_avx512::HcyToColour8(HcyTables(), Load8(hue), Load8(chroma), Load8(luma)));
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

#define QR_DEFINE_HSL_BLT_ROW_AVX512(name, kMode)                                 \
  void blt_##name##_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count,   \
                                    Cardinal opacity) {                           \
    lanes_avx512::HslBltRowEntry<kMode, false>(dst, src, count, opacity,          \
                                               &blt_##name##_bgra_row_scalar);    \
  }                                                                               \
  void put_##name##_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count,   \
                                    Cardinal opacity) {                           \
    lanes_avx512::HslBltRowEntry<kMode, true>(dst, src, count, opacity,           \
                                              &put_##name##_bgra_row_scalar);     \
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

void put_hue_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  put_hue_bgra_row_scalar(dst, src, count, opacity);
}
void put_hue_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  put_hue_bgra_row_scalar(dst, src, count, opacity);
}
void put_saturation_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  put_saturation_bgra_row_scalar(dst, src, count, opacity);
}
void put_saturation_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  put_saturation_bgra_row_scalar(dst, src, count, opacity);
}
void put_color_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  put_color_bgra_row_scalar(dst, src, count, opacity);
}
void put_color_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  put_color_bgra_row_scalar(dst, src, count, opacity);
}
void put_luminosity_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  put_luminosity_bgra_row_scalar(dst, src, count, opacity);
}
void put_luminosity_bgra_row_avx512(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  put_luminosity_bgra_row_scalar(dst, src, count, opacity);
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
