// The four modes that mix hue, saturation and luminance of the two colours: hue,
// saturation, color and luminosity. fnBlt and fnMix rebuild the colour in the
// hue-chroma-luma model (HCYToBGR); fnPut uses an integer hue-saturation rescale that
// rounds differently and treats a grey hue colour differently.
#include <algorithm>
#include <cstdint>

#include "main/raster/color.h"
#include "main/raster/layerMode.h"
#include "main/raster/layerModeKernels.h"
#include "main/raster/pixelMix.h"

namespace {

struct Rgb {
  int32_t r, g, b;
};

inline Rgb ToRgb(Cardinal c) {
  return {static_cast<int32_t>((c >> 16) & 0xFFu), static_cast<int32_t>((c >> 8) & 0xFFu),
          static_cast<int32_t>(c & 0xFFu)};
}

inline Cardinal ToBGR(int32_t r, int32_t g, int32_t b) {
  return (static_cast<Cardinal>(r) << 16) | (static_cast<Cardinal>(g) << 8) |
         static_cast<Cardinal>(b);
}

inline int32_t MaxOf(const Rgb& v) {
  return std::max({v.r, v.g, v.b});
}
inline int32_t MinOf(const Rgb& v) {
  return std::min({v.r, v.g, v.b});
}

// num / den rounded to nearest, ties to even, for 0 < den <= 255 and |num| <= 60 den
// (a channel difference times 60 over the chroma). Rounding half to even is symmetric,
// so the magnitude is rounded and the sign put back; the magnitude is below 256 den,
// inside the reciprocal table's exact range.
inline int32_t DivRoundHalfEven(int32_t num, int32_t den) {
  const uint32_t n = static_cast<uint32_t>(num < 0 ? -num : num);
  const uint32_t d = static_cast<uint32_t>(den);
  uint32_t q = ReciprocalDiv(n, d);
  const uint32_t r = n - q * d;
  if (2 * r > d || (2 * r == d && (q & 1) != 0)) q += 1;
  return num < 0 ? -static_cast<int32_t>(q) : static_cast<int32_t>(q);
}

// Hue in whole degrees 0..359: red tested before green, then
// Round(difference * 60 / chroma) + 0, 120 or 240; grey is hue 0.
inline int32_t HueOf(const Rgb& v) {
  const int32_t mx = MaxOf(v);
  const int32_t mn = MinOf(v);
  if (mx == mn) return 0;
  const int32_t chroma = mx - mn;
  int32_t hue;
  if (v.r == mx) {
    hue = DivRoundHalfEven((v.g - v.b) * 60, chroma);
  } else if (v.g == mx) {
    hue = DivRoundHalfEven((v.b - v.r) * 60, chroma) + 120;
  } else {
    hue = DivRoundHalfEven((v.r - v.g) * 60, chroma) + 240;
  }
  return hue < 0 ? hue + 360 : hue;
}

inline int32_t ChromaOf(const Rgb& v) {
  return MaxOf(v) - MinOf(v);
}
inline int32_t LumaOf(const Rgb& v) {
  return GetLuminanceRGB(v.r, v.g, v.b);
}

inline Cardinal FromHCY(int32_t hue, int32_t chroma, int32_t luma) {
  uint8_t bgr[3];
  HCYToBGR(bgr, sHCY{hue, chroma, luma});
  return ToBGR(bgr[2], bgr[1], bgr[0]);
}

inline Cardinal Grey(int32_t y) {
  return ToBGR(y, y, y);
}

// The integer hue-saturation form: the colour h rescaled to the saturation s
// (max - min), then moved to the luma y.
// 1. mn, mx of h; s = 0 or mx = mn gives grey y.
// 2. X := s (X - mn) div (mx - mn); t = luma of that; delta = y - t.
// 3. delta + mx <= 255 (mx of h before rescaling): delta < 0 scales X := y X div t,
//    else X := X + delta.
// 4. Otherwise the colour is mirrored against mx and scaled towards white:
//    X := mx - X; v = luma of that, at least 1 when below 2; X := 255 - X (255 - y) div v.
// 5. Each clamped to 0..255.
Cardinal HueSatLum(const Rgb& h, int32_t s, int32_t y) {
  const int32_t mx = MaxOf(h);
  const int32_t mn = MinOf(h);
  if (s == 0 || mx == mn) return Grey(y);
  const int32_t range = mx - mn;
  int32_t x[3] = {s * (h.r - mn) / range, s * (h.g - mn) / range, s * (h.b - mn) / range};
  const int32_t t = GetLuminanceRGB(x[0], x[1], x[2]);
  const int32_t delta = y - t;
  if (delta + mx <= 255) {
    if (delta < 0) {
      for (int32_t& v : x)
        v = y * v / t;
    } else {
      for (int32_t& v : x)
        v += delta;
    }
  } else {
    for (int32_t& v : x)
      v = mx - v;
    int32_t lum = GetLuminanceRGB(x[0], x[1], x[2]);
    if (lum < 2) lum = 1;
    for (int32_t& v : x)
      v = 255 - v * (255 - y) / lum;
  }
  for (int32_t& v : x)
    v = std::clamp(v, 0, 255);
  return ToBGR(x[0], x[1], x[2]);
}

// Hue: the source's hue with the destination's chroma and luma; a grey source gives
// grey at the destination's luma in both forms.
struct HueOp {
  static Cardinal Blend(Cardinal d, Cardinal c) {
    const Rgb dv = ToRgb(d);
    const Rgb cv = ToRgb(c);
    if (ChromaOf(cv) == 0) return Grey(LumaOf(dv));
    return FromHCY(HueOf(cv), ChromaOf(dv), LumaOf(dv));
  }
  static Cardinal BlendPut(Cardinal d, Cardinal c) {
    const Rgb dv = ToRgb(d);
    return HueSatLum(ToRgb(c), ChromaOf(dv), LumaOf(dv));
  }
};

// Saturation: the source's chroma with the destination's hue and luma. Over a grey
// destination B takes hue 0 (red) while B' stays grey.
struct SaturationOp {
  static Cardinal Blend(Cardinal d, Cardinal c) {
    const Rgb dv = ToRgb(d);
    return FromHCY(HueOf(dv), ChromaOf(ToRgb(c)), LumaOf(dv));
  }
  static Cardinal BlendPut(Cardinal d, Cardinal c) {
    const Rgb dv = ToRgb(d);
    return HueSatLum(dv, ChromaOf(ToRgb(c)), LumaOf(dv));
  }
};

// Color: the source's hue and chroma with the destination's luma.
struct ColorOp {
  static Cardinal Blend(Cardinal d, Cardinal c) {
    const Rgb cv = ToRgb(c);
    return FromHCY(HueOf(cv), ChromaOf(cv), LumaOf(ToRgb(d)));
  }
  static Cardinal BlendPut(Cardinal d, Cardinal c) {
    const Rgb cv = ToRgb(c);
    return HueSatLum(cv, ChromaOf(cv), LumaOf(ToRgb(d)));
  }
};

// Luminosity: the destination's hue and chroma with the source's luma.
struct LuminosityOp {
  static Cardinal Blend(Cardinal d, Cardinal c) {
    const Rgb dv = ToRgb(d);
    return FromHCY(HueOf(dv), ChromaOf(dv), LumaOf(ToRgb(c)));
  }
  static Cardinal BlendPut(Cardinal d, Cardinal c) {
    const Rgb dv = ToRgb(d);
    return HueSatLum(dv, ChromaOf(dv), LumaOf(ToRgb(c)));
  }
};

}  // namespace

QR_DEFINE_LAYER_MODE_PUTS(Hue, HueOp)
QR_DEFINE_LAYER_MODE_PUTS(Saturation, SaturationOp)
QR_DEFINE_LAYER_MODE_PUTS(Color, ColorOp)
QR_DEFINE_LAYER_MODE_PUTS(Luminosity, LuminosityOp)

Cardinal detail::HslBlend(TLayerMode mode, Cardinal d, Cardinal c) {
  d &= 0x00FFFFFFu;
  c &= 0x00FFFFFFu;
  switch (mode) {
    case LM_HUE:
      return HueOp::Blend(d, c);
    case LM_SATURATION:
      return SaturationOp::Blend(d, c);
    case LM_COLOR:
      return ColorOp::Blend(d, c);
    case LM_LUMINOSITY:
      return LuminosityOp::Blend(d, c);
    default:
      return d;
  }
}

// The scalar row is the reference; the AVX-512 or AVX2 row runs where the processor
// has it.
#define QR_DEFINE_HSL_ROWS(K, name)                                                              \
  void detail::mix_##name##_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,          \
                                            Cardinal opacity) {                                  \
    detail::SourceAlphaRow<&LayerMix##K>(dst, src, count, opacity);                              \
  }                                                                                              \
  void detail::blt_##name##_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,          \
                                            Cardinal opacity) {                                  \
    detail::SourceAlphaRow<&LayerBlt##K>(dst, src, count, opacity);                              \
  }                                                                                              \
  void detail::put_##name##_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,          \
                                            Cardinal opacity) {                                  \
    detail::SourceAlphaRow<&LayerPut##K>(dst, src, count, opacity);                              \
  }                                                                                              \
  void LayerBltRow##K(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {            \
    detail::LaneRow3(&detail::blt_##name##_bgra_row_avx512, &detail::blt_##name##_bgra_row_avx2, \
                     &detail::blt_##name##_bgra_row_scalar, dst, src, count, opacity);           \
  }                                                                                              \
  void LayerMixRow##K(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {            \
    detail::LaneRow3(&detail::mix_##name##_bgra_row_avx512, &detail::mix_##name##_bgra_row_avx2, \
                     &detail::mix_##name##_bgra_row_scalar, dst, src, count, opacity);           \
  }                                                                                              \
  void LayerPutRow##K(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {            \
    detail::LaneRow3(&detail::put_##name##_bgra_row_avx512, &detail::put_##name##_bgra_row_avx2, \
                     &detail::put_##name##_bgra_row_scalar, dst, src, count, opacity);           \
  }

QR_DEFINE_HSL_ROWS(Hue, hue)
QR_DEFINE_HSL_ROWS(Saturation, saturation)
QR_DEFINE_HSL_ROWS(Color, color)
QR_DEFINE_HSL_ROWS(Luminosity, luminosity)

#undef QR_DEFINE_HSL_ROWS

QR_DEFINE_LAYER_MODE_COMPLEX_MERGE(Hue, 0x00FFFFFFu)
QR_DEFINE_LAYER_MODE_COMPLEX_MERGE(Saturation, 0x00FFFFFFu)
QR_DEFINE_LAYER_MODE_COMPLEX_MERGE(Color, 0x00FFFFFFu)
QR_DEFINE_LAYER_MODE_COMPLEX_MERGE(Luminosity, 0x00FFFFFFu)
