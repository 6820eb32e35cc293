// The toolkit's colour record and the per-channel blend vocabulary its
// drawing surfaces mix with. Pure functions, no state: safe to use headless.
#pragma once

#include <cstdint>

// One surface pixel: bytes blue, green, red, alpha in memory, straight alpha.
struct TColor32 {
  uint8_t b;
  uint8_t g;
  uint8_t r;
  uint8_t a;

  // The four bytes as one little-endian value, alpha in the top byte.
  [[nodiscard]] constexpr uint32_t bgra() const {
    return uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16 | uint32_t(a) << 24;
  }
  [[nodiscard]] static constexpr TColor32 FromBGRA(uint32_t v) {
    return TColor32{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  }
  bool operator==(const TColor32&) const = default;
};
static_assert(sizeof(TColor32) == 4);

using PColor32 = TColor32*;

[[nodiscard]] constexpr TColor32 MakeColor32(uint8_t B, uint8_t G, uint8_t R, uint8_t A) {
  return TColor32{B, G, R, A};
}

inline constexpr TColor32 Color32Black = TColor32::FromBGRA(0xFF000000u);
inline constexpr TColor32 Color32Blue = TColor32::FromBGRA(0xFF0000FFu);
inline constexpr TColor32 Color32Red = TColor32::FromBGRA(0xFFFF0000u);
inline constexpr TColor32 Color32Green = TColor32::FromBGRA(0xFF00FF00u);
inline constexpr TColor32 Color32White = TColor32::FromBGRA(0xFFFFFFFFu);
inline constexpr TColor32 Color32Gray = TColor32::FromBGRA(0xFF808080u);
inline constexpr TColor32 Color32Clear = TColor32::FromBGRA(0x00000000u);
inline constexpr TColor32 Color32WhiteClear = TColor32::FromBGRA(0x00FFFFFFu);

// The colours of a layer's sheet tag, opaque.
inline constexpr TColor32 SheetColor32Red = MakeColor32(128, 128, 255, 255);
inline constexpr TColor32 SheetColor32Orange = MakeColor32(0, 128, 255, 255);
inline constexpr TColor32 SheetColor32Yellow = MakeColor32(128, 255, 255, 255);
inline constexpr TColor32 SheetColor32Green = MakeColor32(128, 255, 128, 255);
inline constexpr TColor32 SheetColor32Blue = MakeColor32(255, 128, 128, 255);
inline constexpr TColor32 SheetColor32Violet = MakeColor32(255, 128, 255, 255);
inline constexpr TColor32 SheetColor32Gray = MakeColor32(128, 128, 128, 255);

struct TColorSingle {
  float b;
  float g;
  float r;
  float a;
};

struct TPointSingle {
  float x;
  float y;
};
using PPointSingle = TPointSingle*;

struct TRectSingle {
  float Left;
  float Top;
  float Right;
  float Bottom;
  [[nodiscard]] constexpr TPointSingle TopLeft() const { return {Left, Top}; }
  [[nodiscard]] constexpr TPointSingle BottomRight() const { return {Right, Bottom}; }
};

// The direction of gradients and triangles.
enum TAppearanceDirection : uint8_t { adTopBottom, adBottomTop, adLeftRight, adRightLeft };
// The state of every three-state image: normal, hot or selected, disabled.
enum TGlyphState : uint8_t { gsNone, gsActive, gsDisabled };
// Grabber image sides 11, 13 and 15.
enum TGrabberSize : uint8_t { gsSmall, gsMiddle, gsLarge };
enum TTabState : uint8_t { tsDeactive, tsActive };
enum TSumColorDirection : uint8_t { scTopLeft, scTopRight, scBottomLeft, scBottomRight };

// A window-system colour value (red in the low byte) with the alpha A.
[[nodiscard]] constexpr TColor32 ColorToColor32(uint32_t Color, uint8_t A) {
  return TColor32{uint8_t(Color >> 16), uint8_t(Color >> 8), uint8_t(Color), A};
}
// The window-system colour value of C; alpha is dropped.
[[nodiscard]] constexpr uint32_t Color32ToColor(TColor32 C) {
  return uint32_t(C.r) | uint32_t(C.g) << 8 | uint32_t(C.b) << 16;
}
[[nodiscard]] constexpr TRectSingle RectSingle(float Left, float Top, float Right, float Bottom) {
  return TRectSingle{Left, Top, Right, Bottom};
}
[[nodiscard]] constexpr TRectSingle BoundsSingle(float Left, float Top, float Width,
                                                 float Height) {
  return TRectSingle{Left, Top, Left + Width, Top + Height};
}

// A per-channel blend: BG the channel already in the surface, FG the channel
// being drawn, A a weight 0..1.
using TBlendProc = uint8_t (*)(uint8_t BG, uint8_t FG, float A);
// A transfer curve on 0..1.
using TMapProc = float (*)(float A);

[[nodiscard]] uint8_t BlendKeep(uint8_t BG, uint8_t FG, float A);
[[nodiscard]] uint8_t BlendCopy(uint8_t BG, uint8_t FG, float A);
// BG + trunc((FG - BG) * A) in single precision, truncated toward zero, so 0.5
// between 0 and 255 gives 127 and a weight of 1 gives FG. A weight outside
// 0..1 (or NaN, read as 0) cannot leave the byte range: the result is clamped.
[[nodiscard]] uint8_t LerpByteSingle(uint8_t BG, uint8_t FG, float A);

// LerpByteSingle towards BG * FG / 255 (computed as BG * FG * 32897 >> 23).
[[nodiscard]] uint8_t BlendMultiply(uint8_t BG, uint8_t FG, float A);
// LerpByteSingle on each of the four channels with the weight T.
[[nodiscard]] TColor32 LerpColor32(TColor32 C0, TColor32 C1, float T);

// The curve Map at X with the inner part Flat at full density and the floor
// Add: 1 when X = 0, Flat >= 1 or Add >= 1; otherwise Map of X (of
// (X - Flat) / (1 - Flat) clamped to 0..1 when Flat is not 0), raised to
// Add + (1 - Add) * r when Add is not 0, clamped to 0..1.
[[nodiscard]] float ApplyMapProc(TMapProc Map, float X, float Flat, float Add);

// An opacity in percent as a byte: percent x 255 / 100 + 0.5 with its
// fraction dropped, held to 0..255 (50 % is 128, not a negative or NaN
// percentage gives 0). x 255 / 100 rather than x 2.55, whose binary error
// would put 50 % at 127.
[[nodiscard]] uint8_t PercentToAlphaByte(double APercent);
// A byte as its percentage: byte x 100 / 255 in 32-bit floats.
[[nodiscard]] float AlphaByteToPercent(int32_t AByte);

// Colour models on 32-bit floats: red, green, blue, saturation, value and
// lightness 0..1, hue in radians. The hue circle of the conversions to RGB
// has 1536 steps, 256 to each 60 degrees.
void RGBToHSVSingle(float R, float G, float B, float& H, float& S, float& V);
void RGBToHSLSingle(float R, float G, float B, float& H, float& S, float& L);
void HSVToRGBSingle(float H, float S, float V, float& R, float& G, float& B);
void HSLToRGBSingle(float H, float S, float L, float& R, float& G, float& B);
void HSVToRGBBytes(float H, float S, float V, uint8_t& R, uint8_t& G, uint8_t& B);
void SingleToRGBBytes(float H, float S, float L, uint8_t& R, uint8_t& G, uint8_t& B);
// One of the two byte converters, as the colour-model fills take them.
using TToRGBBytesProc = void (*)(float H, float S, float V, uint8_t& R, uint8_t& G, uint8_t& B);
