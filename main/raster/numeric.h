// Integer and float helpers: ranges, clamps, swaps, bits and rounding.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "main/raster/geomRecords.h"
#include "main/raster/rounding.h"

constexpr bool InRange(int32_t v, int32_t lo, int32_t hi) {
  return lo <= v && v <= hi;
}
constexpr bool InRangeF(Single v, Single lo, Single hi) {
  return lo <= v && v <= hi;
}
// Raised to lo first, then lowered to hi: hi wins when lo > hi.
constexpr int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) {
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}
constexpr void ClampIntVar(int32_t& v, int32_t lo, int32_t hi) {
  if (v < lo) {
    v = lo;
  } else if (v > hi) {
    v = hi;
  }
}
// A NaN gives lo.
constexpr Single ClampFloat(Single v, Single lo, Single hi) {
  if (!(v >= lo)) return lo;
  if (v > hi) return hi;
  return v;
}
constexpr void SRangeSet(sRange& range, int32_t a, int32_t b) {
  range.min = a < b ? a : b;
  range.max = a < b ? b : a;
}
constexpr void SRangeExtend(sRange& range, int32_t v) {
  if (v < range.min) {
    range.min = v;
  } else if (v > range.max) {
    range.max = v;
  }
}
constexpr bool SRangeContains(const sRange& range, int32_t v) {
  return range.min <= v && v <= range.max;
}
// lo and hi become the least and the greatest of lo, hi and c.
constexpr void MinMax3(int32_t& lo, int32_t& hi, int32_t c) {
  const int32_t a = lo;
  const int32_t b = hi;
  lo = a < b ? (a < c ? a : c) : (b < c ? b : c);
  hi = a > b ? (a > c ? a : c) : (b > c ? b : c);
}
constexpr void SwapInt(int32_t& a, int32_t& b) {
  const int32_t t = a;
  a = b;
  b = t;
}
constexpr void SwapSingle(Single& a, Single& b) {
  const Single t = a;
  a = b;
  b = t;
}
constexpr void SwapPointer(void*& a, void*& b) {
  void* const t = a;
  a = b;
  b = t;
}
constexpr void SwapByte(uint8_t& a, uint8_t& b) {
  const uint8_t t = a;
  a = b;
  b = t;
}
constexpr void SwapBytes16(uint16_t& v) {
  v = static_cast<uint16_t>((v >> 8) | (v << 8));
}
constexpr int32_t WordToInt(uint16_t v) {
  return v;
}
// In double, where the squares of two Singles are exact.
inline Single Hypot(Single a, Single b) {
  const double da = a;
  const double db = b;
  return static_cast<Single>(std::sqrt(da * da + db * db));
}
// Nearest, ties to even; saturated, NaN gives 0.
inline int32_t RoundFloat(Single v) {
  return detail::RoundToInt32(v);
}
// 32767 stands for the ratio of a zero denominator.
Single FractionToFloat(const TFraction& f);
// Cubic convolution weight with the parameter -1: 1 at 0, 0 at 1 and 2.
constexpr Single CubicKernel(Single x) {
  const Single a = x < 0 ? -x : x;
  if (a > 2.0f) return 0.0f;
  if (a > 1.0f) return -a * a * a + 5.0f * a * a - 8.0f * a + 4.0f;
  return a * a * a - 2.0f * a * a + 1.0f;
}
constexpr int32_t BitCount(uint32_t v) {
  return std::popcount(v);
}
// The index of the highest set bit; 0 for 0 as for 1.
constexpr int32_t Log2Floor(uint32_t v) {
  return v == 0 ? 0 : std::bit_width(v) - 1;
}
// The unbiased binary exponent field.
constexpr int32_t FloatExponent(Single f) {
  return static_cast<int32_t>((std::bit_cast<uint32_t>(f) >> 23) & 0xFF) - 127;
}
// Arithmetic shift; the count is taken modulo 32 as the processor does.
constexpr int32_t ShiftRight(int32_t v, int32_t n) {
  return v >> (n & 31);
}
