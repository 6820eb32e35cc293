/*
 * Checks the numeric helpers against fixed values: clamping with reversed bounds and NaN, range
 * growth, the minimum and maximum of three, the byte swap, fraction and exponent reads, the cubic
 * kernel's weights, bit counts, shifts, and rounding with ties to even, both directly and through
 * the 16.16 fixed-point conversion.
 */
#include "main/raster/numeric.h"

#include <gtest/gtest.h>

#include <limits>

#include "main/raster/fixedPoint.h"

namespace {

TEST(Numeric, Clamps) {
  EXPECT_EQ(ClampInt(5, 10, 0), 0);  // hi wins when lo > hi
  EXPECT_EQ(ClampInt(-1, 0, 10), 0);
  EXPECT_EQ(ClampInt(11, 0, 10), 10);
  EXPECT_EQ(ClampInt(5, 0, 10), 5);
  int32_t v = 5;
  ClampIntVar(v, 10, 0);  // in place the lower bound is tested first and wins
  EXPECT_EQ(v, 10);
  v = 11;
  ClampIntVar(v, 0, 10);
  EXPECT_EQ(v, 10);
  // A NaN fails every comparison, yet ClampFloat is pinned to return the lower bound for it, so
  // the NaN does not pass through.
  EXPECT_EQ(ClampFloat(std::numeric_limits<Single>::quiet_NaN(), -1.0f, 1.0f), -1.0f);
  EXPECT_EQ(ClampFloat(2.0f, -1.0f, 1.0f), 1.0f);
  EXPECT_EQ(ClampFloat(0.25f, -1.0f, 1.0f), 0.25f);
  EXPECT_TRUE(InRange(10, 0, 10));
  EXPECT_FALSE(InRange(11, 0, 10));
  EXPECT_TRUE(InRangeF(0.5f, 0.0f, 1.0f));
  EXPECT_FALSE(InRangeF(1.5f, 0.0f, 1.0f));
}

TEST(Numeric, RangesAndSwaps) {
  sRange r{};
  // SRangeSet orders its two arguments itself, so 7, -2 gives min -2 and max 7.
  SRangeSet(r, 7, -2);
  EXPECT_EQ(r.min, -2);
  EXPECT_EQ(r.max, 7);
  SRangeExtend(r, 9);
  SRangeExtend(r, -3);
  EXPECT_EQ(r.min, -3);
  EXPECT_EQ(r.max, 9);
  EXPECT_TRUE(SRangeContains(r, 9));
  EXPECT_FALSE(SRangeContains(r, 10));

  int32_t lo = 5, hi = 2;
  // MinMax3 also orders lo and hi themselves: 5, 2 with 9 gives lo 2 and hi 9.
  MinMax3(lo, hi, 9);
  EXPECT_EQ(lo, 2);
  EXPECT_EQ(hi, 9);
  lo = 4, hi = 6;
  MinMax3(lo, hi, 1);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 6);

  uint16_t w = 0x1234;
  SwapBytes16(w);
  EXPECT_EQ(w, 0x3412);
  EXPECT_EQ(WordToInt(0xFFFF), 65535);
}

TEST(Numeric, FloatHelpers) {
  EXPECT_EQ(Hypot(3.0f, 4.0f), 5.0f);
  // A zero denominator gives 32767 rather than an infinity.
  EXPECT_EQ(FractionToFloat(TFraction{1, 0}), 32767.0f);
  EXPECT_EQ(FractionToFloat(TFraction{1, 3}), 1.0f / 3.0f);
  EXPECT_EQ(FractionToFloat(TFraction{-3, 4}), -0.75f);
  EXPECT_EQ(FloatExponent(1.0f), 0);
  EXPECT_EQ(FloatExponent(0.75f), -1);
  EXPECT_EQ(FloatExponent(-8.0f), 3);
  // Zero reports -127, its biased exponent field of 0 less the bias of 127.
  EXPECT_EQ(FloatExponent(0.0f), -127);
}

TEST(Numeric, CubicKernel) {
  struct Case {
    Single x, w;
  };
  // The mirrored weights at 0.5 and 1.5 sum to 1 (2 * 0.625 - 2 * 0.125). The kernel is 0 at ±1
  // and ±2 and beyond 2.
  const Case cases[] = {
      {0.0f, 1.0f},    {1.0f, 0.0f},    {-1.0f, 0.0f},    {2.0f, 0.0f},
      {-2.0f, 0.0f},   {2.5f, 0.0f},    {-7.0f, 0.0f},    {0.5f, 0.625f},
      {-0.5f, 0.625f}, {1.5f, -0.125f}, {-1.5f, -0.125f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CubicKernel(c.x), c.w) << c.x;
}

TEST(Numeric, Bits) {
  EXPECT_EQ(BitCount(0), 0);
  EXPECT_EQ(BitCount(0xFFFFFFFFu), 32);
  EXPECT_EQ(BitCount(0x80000001u), 2);
  EXPECT_EQ(Log2Floor(0), 0);
  EXPECT_EQ(Log2Floor(1), 0);
  EXPECT_EQ(Log2Floor(1000), 9);
  EXPECT_EQ(Log2Floor(1024), 10);
  EXPECT_EQ(Log2Floor(0x80000000u), 31);
  EXPECT_EQ(ShiftRight(-8, 1), -4);
  EXPECT_EQ(ShiftRight(-8, 33), -4);  // the count is taken modulo 32
  // Taken modulo 32, a count of 32 is a shift by 0, so 256 comes back unchanged.
  EXPECT_EQ(ShiftRight(256, 32), 256);
}

TEST(Numeric, RoundingTiesGoToEven) {
  struct Case {
    Single v;
    int32_t r;
  };
  const Case cases[] = {
      {0.5f, 0},   {1.5f, 2},   {2.5f, 2},       {3.5f, 4},          {-0.5f, 0},
      {-1.5f, -2}, {-2.5f, -2}, {2.4999998f, 2}, {1e10f, INT32_MAX}, {-1e10f, INT32_MIN},
  };
  // 2.4999998 lies just below the tie and rounds down. ±1e10 saturate to INT32_MAX and INT32_MIN
  // instead of overflowing.
  for (const Case& c : cases) {
    EXPECT_EQ(RoundFloat(c.v), c.r) << c.v;
    // v / 65536 scaled back is v again, so the same ties appear in 16.16.
    EXPECT_EQ(FloatToFixed(c.v / 65536.0f), c.r) << c.v;
  }
  // NaN rounds to 0.
  EXPECT_EQ(RoundFloat(std::numeric_limits<Single>::quiet_NaN()), 0);
  // In 16.16, 1.0 is 65536 and -0.25 is -16384.
  EXPECT_EQ(FloatToFixed(1.0f), 65536);
  EXPECT_EQ(FloatToFixed(-0.25f), -16384);
}

}  // namespace
