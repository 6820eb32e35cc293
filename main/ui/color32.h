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
inline constexpr TColor32 Color32White = TColor32::FromBGRA(0xFFFFFFFFu);
inline constexpr TColor32 Color32Clear = TColor32::FromBGRA(0x00000000u);
inline constexpr TColor32 Color32WhiteClear = TColor32::FromBGRA(0x00FFFFFFu);

struct TPointSingle {
  float x;
  float y;
};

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

// The curve Map at X with the inner part Flat at full density and the floor
// Add: 1 when X = 0, Flat >= 1 or Add >= 1; otherwise Map of X (of
// (X - Flat) / (1 - Flat) clamped to 0..1 when Flat is not 0), raised to
// Add + (1 - Add) * r when Add is not 0, clamped to 0..1.
[[nodiscard]] float ApplyMapProc(TMapProc Map, float X, float Flat, float Add);
