// 16.16 fixed point. Every rounding to nearest resolves ties to even.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"
#include "main/raster/rounding.h"

constexpr int32_t FixedMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint64_t>((int64_t{a} * b) >> 16));
}
// round(a / b * 65536), saturated; a / 0 saturates by the sign of a, 0 / 0 is 0.
int32_t IntDivToFixed(int32_t a, int32_t b);
// The 16.16 square root of a 16.16 value; negative values give 0.
int32_t FixedSqrtScaled(int32_t a);
// The 16.16 length of a 16.16 vector, saturated.
int32_t FixedHypotScaled(int32_t a, int32_t b);
constexpr Single FixedToFloat(int32_t a) {
  return Single(a) * (1.0f / 65536.0f);
}
inline int32_t FloatToFixed(Single f) {
  return detail::RoundToInt32(f * 65536.0f);
}
constexpr sFPos PointToFPosScaled(const sFXPos& p) {
  return {FixedToFloat(p.x), FixedToFloat(p.y)};
}
constexpr int32_t FixedToInt(int32_t a) {
  return a >> 16;
}
constexpr int32_t FixedToInt2(int32_t a) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) & 0xFFFF0000u) >> 16;
}
// In 64 bits, so the largest values do not wrap to negative.
constexpr int32_t FixedCeilToInt(int32_t a) {
  return static_cast<int32_t>((int64_t{a} + 0xFFFF) >> 16);
}
// Still 16.16; beyond the largest representable whole number it wraps.
constexpr int32_t FixedRoundUp(int32_t a) {
  return static_cast<int32_t>((static_cast<uint32_t>(a) + 0xFFFFu) & 0xFFFF0000u);
}
