// Float-to-integer rounding and wrapping corner arithmetic shared by the
// record helpers. The rounding here is the one every "round" in the raster
// core means.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>

#include "main/raster/geomRecords.h"

namespace detail {

// r is already integral (or NaN or infinite); saturated into the 32-bit
// range, NaN gives 0.
template <std::floating_point F>
inline int32_t SaturateIntegral(F r) {
  if (r >= F(-2147483648.0) && r < F(2147483648.0)) return static_cast<int32_t>(r);
  if (r >= F(2147483648.0)) return INT32_MAX;
  if (r < F(-2147483648.0)) return INT32_MIN;
  return 0;
}

// Nearest integer with ties to even, saturated; NaN gives 0.
template <std::floating_point F>
inline int32_t RoundToInt32(F v) {
  return SaturateIntegral(std::nearbyint(v));
}

// Floor and ceiling, saturated the same way.
inline int32_t FloorToInt32(Single v) {
  return SaturateIntegral(std::floor(v));
}
inline int32_t CeilToInt32(Single v) {
  return SaturateIntegral(std::ceil(v));
}

// Corner differences and sums of records wrap like the 32-bit machine
// arithmetic they stand for, instead of being undefined.
constexpr int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace detail
