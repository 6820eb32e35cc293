/*
 * Checks the 16.16 fixed-point helpers against hand-worked values. It covers multiplication with
 * 64-bit products, integer division into 16.16 with saturation, scaled square root and hypotenuse,
 * and conversion to float and to integers. The tables of cases run in loops, and the streamed
 * operands name any case that fails.
 */
#include "main/raster/fixedPoint.h"

#include <gtest/gtest.h>

namespace {

TEST(FixedPoint, Arithmetic) {
  EXPECT_EQ(FixedMul(3 * 65536, 32768), 98304);
  EXPECT_EQ(FixedMul(-1, 1), -1);  // arithmetic shift of the product
  // (2^31 - 1)^2 >> 16 = 2^46 - 2^16; its low 32 bits are 0xFFFF0000.
  EXPECT_EQ(FixedMul(INT32_MAX, INT32_MAX), -65536);

  struct Case {
    int32_t a, b, r;
  };
  // Each case is a / b as a 16.16 value. For example, 1 / 131072 * 65536 = 0.5 gives 0 and 3 /
  // 131072 * 65536 = 1.5 gives 2, so halves round to the even neighbour. Quotients past 16.16, and
  // division by zero, saturate by the sign of a; 0 / 0 gives 0.
  const Case divisions[] = {
      {1, 131072, 0},                              // 0.5 -> 0
      {3, 131072, 2},                              // 1.5 -> 2
      {5, 131072, 2},                              // 2.5 -> 2
      {-3, 131072, -2},                            // -1.5 -> -2
      {1, 3, 21845},                               // 21845.33
      {2, 3, 43691},                               // 43690.67
      {-1, 2, -32768},    {100000, 1, INT32_MAX},  // beyond 16.16: saturated
      {1, 0, INT32_MAX},                           // no division fault
      {-1, 0, INT32_MIN}, {0, 0, 0},
  };
  for (const Case& c : divisions)
    EXPECT_EQ(IntDivToFixed(c.a, c.b), c.r) << c.a << "/" << c.b;

  EXPECT_EQ(FixedSqrtScaled(4 * 65536), 131072);
  EXPECT_EQ(FixedSqrtScaled(2 * 65536), 92682);  // sqrt(2) * 65536 = 92681.9
  // A raw 1 is 1/65536, whose root 1/256 is 256 in 16.16.
  EXPECT_EQ(FixedSqrtScaled(1), 256);
  EXPECT_EQ(FixedSqrtScaled(-5), 0);  // no NaN
  EXPECT_EQ(FixedHypotScaled(3 * 65536, 4 * 65536), 5 * 65536);
  EXPECT_EQ(FixedHypotScaled(-3 * 65536, 4 * 65536), 5 * 65536);
  EXPECT_EQ(FixedHypotScaled(65536, 65536), 92682);
  EXPECT_EQ(FixedHypotScaled(INT32_MAX, INT32_MAX), INT32_MAX);
}

TEST(FixedPoint, Conversions) {
  EXPECT_EQ(FixedToFloat(98304), 1.5f);
  EXPECT_EQ(FixedToFloat(-16384), -0.25f);
  const sFPos p = PointToFPosScaled(sFXPos{65536 * 3 + 32768, -65536});
  EXPECT_EQ(p.x, 3.5f);
  EXPECT_EQ(p.y, -1.0f);
  struct Case {
    // toInt floors (-1 gives -1, -65537 gives -2); ceil rounds towards plus infinity; roundUp is
    // that ceiling again as a 16.16 value.
    int32_t a, toInt, ceil, roundUp;
  };
  const Case cases[] = {
      {65536, 1, 1, 65536},
      {65537, 1, 2, 131072},
      {1, 0, 1, 65536},
      {-1, -1, 0, 0},
      {-65535, -1, 0, 0},
      {-65536, -1, -1, -65536},
      {-65537, -2, -1, -65536},
      {INT32_MAX, 32767, 32768, INT32_MIN},  // ceil in 64 bits; round-up wraps
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FixedToInt(c.a), c.toInt) << c.a;
    EXPECT_EQ(FixedToInt2(c.a), c.toInt) << c.a;
    EXPECT_EQ(FixedCeilToInt(c.a), c.ceil) << c.a;
    EXPECT_EQ(FixedRoundUp(c.a), c.roundUp) << c.a;
  }
}

}  // namespace
