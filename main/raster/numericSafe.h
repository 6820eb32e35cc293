// Guards for turning floating-point values into pixel indices, coverages and
// channel values: the drawing code of the 32-bit image and the 8-bit channel
// (Singles from callers: stroke positions, radii, alphas) and the scalers.
//
// Input that is not finite draws nothing. Intermediate Singles may still
// overflow to infinity or become NaN (inf - inf, inf / inf), so every
// truncation to an integer saturates and maps NaN to 0: a conversion of an
// out-of-range or NaN float is undefined behaviour in C++.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>

// Discs are computed on a lattice of fourths (32-bit image) or fifths (8-bit
// channel) of a pixel in 64-bit integers; larger radii would overflow it and
// draw nothing.
inline constexpr float kMaxDiscRadius = 16777216.0f;  // 2^24

namespace detail {

inline bool AllFinite(std::initializer_list<float> values) {
  for (const float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// trunc(v) (toward zero) saturated into [lo, hi]; NaN gives 0. Singles widen
// to long double exactly, so a float argument is truncated as it is.
inline int64_t TruncSat(long double v, int64_t lo, int64_t hi) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<long double>(hi)) return hi;
  if (v <= static_cast<long double>(lo)) return lo;
  return static_cast<int64_t>(v);
}

inline int32_t TruncSat32(long double v) {
  return static_cast<int32_t>(
      TruncSat(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// v clamped into the range of int32_t.
inline int32_t SaturateToInt32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// trunc(v) as a byte (a coverage or a channel value): values outside 0..255,
// such as an alpha factor above 1 or below 0, are clamped rather than wrapped
// into the low byte; NaN gives 0.
template <std::floating_point F>
inline uint8_t TruncToByte(F v) {
  if (!(v > F(0))) return 0;
  if (v >= F(255)) return 255;
  return static_cast<uint8_t>(v);
}

}  // namespace detail
