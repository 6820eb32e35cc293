// Colour arithmetic: luminance, distance and palette search, channel swaps,
// 24/32-bit row conversions and the colour-model conversions (HSL in two
// fixed-point forms, hue-chroma-luma, HSV, CMYK). Every function is pure: it
// reads its arguments and writes only its result.
//
// Fixed point: "16.16" values hold the integer part in the upper 16 bits.
// Channel values in the model records use $FF0000 for 255 (full), while the
// internal fractions use 65536 for 1.0. Rounding to nearest always resolves
// ties to even. These results feed replays and filters, so every step is
// integer or explicitly rounded; do not "simplify" the arithmetic.
#pragma once

#include <cstdint>

#include "main/raster/colorRec.h"

// Hue in whole degrees 0..359; lightness and saturation 0..255.
struct sHSL8 {
  int32_t h, l, s;
};

// Hue in 16.16 degrees (0 <= h < 360 << 16); lightness and saturation 16.16
// with 255 << 16 for full.
struct sHSLFix {
  int32_t h, l, s;
};

// Hue in whole degrees 0..359; chroma = max - min of R, G, B (0..255); luma 0..255.
struct sHCY {
  int32_t hue, chroma, luma;
};

// Hue in 16.16 degrees, any value (normalised on use); s and v 16.16 with $FF0000 = 255.
struct sHSVFix {
  int32_t h, s, v;
};

// Inks 16.16 with $FF0000 = 255.
struct sCMYKFix {
  int32_t c, m, y, k;
};

// ---------------------------------------------------------------------------
// Luminance and distance

// Luminance weights for R, G and B; they sum to 65536.
inline constexpr int32_t kLumaWeightR = 19595;
inline constexpr int32_t kLumaWeightG = 38469;
inline constexpr int32_t kLumaWeightB = 7472;

// (r * 19595 + g * 38469 + b * 7472) >> 16 with no clamping; callers pass 0..255.
// The shift truncates, so white gives 255 but the three primaries sum to 254.
[[nodiscard]] inline int32_t GetLuminanceRGB(int32_t r, int32_t g, int32_t b) {
  const int64_t sum =
      int64_t(r) * kLumaWeightR + int64_t(g) * kLumaWeightG + int64_t(b) * kLumaWeightB;
  return int32_t(sum >> 16);
}

// Luminance of a pixel, 0..255; alpha is ignored.
[[nodiscard]] inline int32_t GetLuminance(const sBGRA* p) {
  return int32_t((uint32_t(p->R) * kLumaWeightR + uint32_t(p->G) * kLumaWeightG +
                  uint32_t(p->B) * kLumaWeightB) >>
                 16);
}
[[nodiscard]] inline int32_t GetLuminance(sBGRA c) {
  return GetLuminance(&c);
}

// Squared distance of the colour bytes; alpha is ignored.
[[nodiscard]] int32_t ColorDistanceSq(sBGRA a, sBGRA b);

// Index of the palette entry nearest to c (squared RGB distance). The first
// exact match wins at once; among equally near entries the first wins;
// count <= 0 gives 0.
[[nodiscard]] int32_t FindNearestColor(const sBGR& c, const sBGRA* palette, int32_t count);

// Index of the palette entry farthest from c; the first of equals; count < 1 gives 0.
[[nodiscard]] int32_t FindFarthestColor(const sBGR& c, const sBGRA* palette, int32_t count);

// ---------------------------------------------------------------------------
// Channel order

// c with bytes 0 and 2 exchanged; alpha and green kept.
[[nodiscard]] inline Cardinal SwapRB(Cardinal c) {
  return (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16);
}
[[nodiscard]] inline Cardinal SwapRB2(Cardinal c) {
  return SwapRB(c);
}
inline void SwapRBInPlace(Cardinal& c) {
  c = SwapRB(c);
}

// Copy three bytes reversing their order; src and dst may be the same bytes.
void RGBToBGR3(const uint8_t* src, uint8_t* dst);
void BGRToRGB3(const uint8_t* src, uint8_t* dst);

// Copy count 24-bit pixels into the first three bytes of count 32-bit pixels;
// the destination's fourth byte is left as it was. count <= 0 does nothing.
void ExpandBGRToBGRA(sBGRA* dst, const sBGR* src, int32_t count);

// Copy the first three bytes of count 32-bit pixels. count <= 0 does nothing.
void PackBGRAToBGR(sBGR* dst, const sBGRA* src, int32_t count);

// ---------------------------------------------------------------------------
// HSL, integer form. The output is written B, G, R. Not an exact inverse pair:
// the hue is truncated to whole degrees and the channel scaling truncates, so
// a round trip can move a channel (greys 1..127 come back one darker).

void BGRToHSL8(const sBGRA* p, sHSL8& out);

// Hues from 361 on (and negative hues) fall outside the six sectors and
// leave out unchanged.
void HSL8ToBGR(const sHSL8& hsl, uint8_t* out);

// ---------------------------------------------------------------------------
// HSL, 16.16 form. Two implementations that differ in their fixed-point
// scaling; both take byte 0 of the three colour bytes as red, byte 2 as blue
// and write back to the same positions.

// Channels scaled by (x << 16) / 255; back with l / 255 and the 16.16 multiply.
void RGBToHSLFix(const uint8_t* p, sHSLFix& out);
void HSLFixToRGB(const sHSLFix& hsl, uint8_t* out);

// RGBToHSLFix / HSLFixToRGB on a pixel, with red and blue put in their true
// places. Used by the filters and the saturation-curve pen.
void ColorToHSL(sBGRA c, sHSLFix& out);
void HSLToColor(const sHSLFix& hsl, sBGR& out);

// Channels scaled by x * 32897 >> 7; back with l * 32897 >> 23. Byte 0 of c is
// treated as red whatever it holds, so a conversion and its inverse keep the
// bytes in their places in either order.
void BGRToHSL(Cardinal c, sHSLFix& out);
void HSLToBGR(const sHSLFix& hsl, uint8_t* out);

// One channel of HSLToBGR: m1, m2 16.16 fractions, h 16.16 degrees (any
// value); the result is a byte value 0..255.
[[nodiscard]] int32_t HueToChannel(int32_t m1, int32_t m2, int32_t h);

// ---------------------------------------------------------------------------
// Hue, chroma, luma to colour, written B, G, R. A chroma that would push a
// channel past 255 is reduced so that the requested luma is kept. The model is
// defined in extended precision (detail::HCYToBGRExtended, the reference); this
// double form gives the same bytes for every hue with chroma and luma 0..255
// and hands other values to the reference.
void HCYToBGR(uint8_t* out, const sHCY& v);

namespace detail {
void HCYToBGRExtended(uint8_t* out, const sHCY& v);
// The branch HCYToBGR takes: 0 the colour as it is (chroma 0 among them), 1 the
// chroma reduced so that the largest channel is full, 2 below black (the
// smallest channel 0 and the luma kept). Hues outside 0..359 are taken modulo a
// full turn.
[[nodiscard]] int32_t HcyBranchOf(const sHCY& v);
// The colour as it is (branch 0) less the grey at its luma, per channel R, G, B
// in 0..255 units, in the model's weights without its single-precision steps:
// chroma (1 - q), chroma (X - q) and -chroma q for the largest, middle and
// smallest channel of the hue's sector, q = w_largest + w_middle X.
void HcyUnreducedOffsets(int32_t hue, int32_t chroma, double* rgb);
}  // namespace detail

// ---------------------------------------------------------------------------
// HSV and CMYK (palette files). Outputs are written R, G, B.

void HSVToRGB(const sHSVFix& v, uint8_t* out);
void CMYKToRGB(const sCMYKFix& v, uint8_t* out);

// Unsigned 16.16 quotient a / b with the fraction truncated. b = 0 gives
// $FFFFFFFF (the quotient saturates).
[[nodiscard]] Cardinal FixDivFull(Cardinal a, Cardinal b);

// The inverse of HSVToRGB, in the same 16.16 scale (v = max << 16).
void RGBToHSV(const uint8_t* rgb, sHSVFix& out);

// K = min(1 - R, 1 - G, 1 - B), the other inks (1 - X - K) / (1 - K); black
// gives c = m = y = 0, k = $FF0000.
void CMYKFromRGB(const uint8_t* rgb, sCMYKFix& out);
void CMYKToRGB2(const sCMYKFix& v, uint8_t* rgb);

// ---------------------------------------------------------------------------
// Row helpers

// out = p + (q - p) * t / n per channel, alpha too, truncating toward zero.
// n = 0 gives p.
void LerpColor(sBGRA& out, sBGRA p, sBGRA q, int32_t t, int32_t n);
// The same with t / n taken as a rounded 16.16 fraction and the 16.16 multiply.
void LerpColorFix(sBGRA& out, sBGRA p, sBGRA q, int32_t t, int32_t n);

// n grey entries i * 255 / (n - 1) in B, G and R; alpha kept. n < 2 writes
// nothing and gives false.
[[nodiscard]] bool MakeGrayRamp(sBGRA* out, int32_t n);

// Grey (byte1 * 587 + byte2 * 114 + byte0 * 299) / 1000 into the three colour
// bytes of out; out's alpha kept. out may be src.
void ToGrayRow(sBGRA* out, const sBGRA* src, int32_t n);

// out[i] = low byte of start + i * step.
void MakeByteRamp(uint8_t* out, int32_t n, int32_t start, int32_t step);

// Each colour byte through its table; out's alpha kept. out may be src.
void ApplyChannelLUTs(sBGRA* out, const sBGRA* src, int32_t n, const uint8_t* lutB,
                      const uint8_t* lutG, const uint8_t* lutR);

// Entries strictly between i0 and i1 (either order) get the 16.16 linear
// interpolation of the two end entries' colour bytes; alpha kept. False when
// no entry lies between.
[[nodiscard]] bool MakeGradientRow(sBGRA* row, int32_t i0, int32_t i1);

void FillDWords(Cardinal* dst, Cardinal value, int32_t n);
// Overlapping rows are allowed.
void MoveDWords(Cardinal* dst, const Cardinal* src, int32_t n);
// True when every pair agrees in the low 24 bits.
[[nodiscard]] bool SameRGBRow(const Cardinal* a, const Cardinal* b, int32_t n);

// ---------------------------------------------------------------------------
// The names other subsystems call these conversions by. The names do not
// describe the models: the HSV pair converts HSL, and CopyPixelsSwapRB does
// not exchange red and blue.

inline void BGRToHSV(const sBGRA* p, sHSL8& out) {
  BGRToHSL8(p, out);
}
inline void HSVToBGR(const sHSL8& hsl, uint8_t* out) {
  HSL8ToBGR(hsl, out);
}
inline void CopyPixelsSwapRB(sBGRA* dst, const sBGR* src, int32_t count) {
  ExpandBGRToBGRA(dst, src, count);
}
inline void CMYKToBGR(const sCMYKFix& v, uint8_t* out) {
  CMYKToRGB(v, out);
}
inline void ColorConvert6488(const sHSVFix& v, uint8_t* out) {
  HSVToRGB(v, out);
}
