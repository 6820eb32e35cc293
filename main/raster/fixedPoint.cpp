#include "main/raster/fixedPoint.h"

#include <cmath>

#include "main/raster/rounding.h"

// The fixed-point conversions below work in long double: every intermediate
// (a quotient, a sum of two squares of 16.16 values) is then either exact or
// rounded once before the final rounding to an integer.

int32_t IntDivToFixed(int32_t a, int32_t b) {
  if (b == 0) return a == 0 ? 0 : (a > 0 ? INT32_MAX : INT32_MIN);
  return detail::RoundToInt32(static_cast<long double>(a) / b * 65536.0L);
}

int32_t FixedSqrtScaled(int32_t a) {
  if (a <= 0) return 0;
  return detail::RoundToInt32(std::sqrt(static_cast<long double>(a) / 65536.0L) * 65536.0L);
}

int32_t FixedHypotScaled(int32_t a, int32_t b) {
  const long double x = static_cast<long double>(a) / 65536.0L;
  const long double y = static_cast<long double>(b) / 65536.0L;
  return detail::RoundToInt32(std::sqrt(x * x + y * y) * 65536.0L);
}
