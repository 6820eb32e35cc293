/*
 * Checks the float geometry helpers on exact hand values. It covers the angle of one point seen
 * from another with its quadrant rules, rotation about a centre, the angle at a vertex between two
 * arms, and line intersection with and without clamping to a bound.
 */
#include "main/raster/floatGeometry.h"

#include <gtest/gtest.h>

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(FloatGeometry, AngleOfQuadrants) {
  struct Case {
    Single x, y, angle;
  };
  // Angles from atan-like quadrants lie in (-pi, pi], except that a point straight below the
  // origin (x = 0, y < 0) gives 3pi/2; the origin itself gives 0.
  const Case cases[] = {
      {1, 0, 0.0f},
      {1, 1, static_cast<Single>(kPi / 4)},
      {0, 5, 1.5707964f},
      {-1, 1, static_cast<Single>(kPi * 3 / 4)},
      {-1, 0, static_cast<Single>(kPi)},
      {-1, -0.0f, static_cast<Single>(kPi)},  // not -pi: the range is (-pi, pi]
      {-1, -1, static_cast<Single>(-kPi * 3 / 4)},
      {0, -5, 4.712389f},  // 3pi/2, not -pi/2
      {1, -1, static_cast<Single>(-kPi / 4)},
      {0, 0, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AngleOf(sFPos{0, 0}, sFPos{c.x, c.y}), c.angle) << c.x << "," << c.y;
  }
  // The offset (0, -2) is the straight-down case, hence 3pi/2.
  EXPECT_EQ(AngleOf(sFPos{3, 3}, sFPos{3, 1}), 4.712389f);
  // The integer form takes the offset (1 - 2, 1 - 2) = (-1, -1).
  EXPECT_EQ(AngleOfPoints(TPoint{2, 2}, TPoint{1, 1}), static_cast<Single>(-kPi * 3 / 4));
}

TEST(FloatGeometry, RotateAndAngleBetween) {
  sFPos p{11, 10};
  RotatePointAround(p, sFPos{10, 10}, 1.5707964f);  // a quarter turn clockwise on screen
  EXPECT_EQ(p.x, 10.0f);
  EXPECT_EQ(p.y, 11.0f);
  sFPos q{3, -2};
  RotatePointAround(q, sFPos{1, 1}, 0.0f);
  EXPECT_EQ(q.x, 3.0f);
  EXPECT_EQ(q.y, -2.0f);

  EXPECT_EQ(AngleBetween(sFPos{1, 0}, sFPos{0, 0}, sFPos{0, 1}), 1.5707964f);
  EXPECT_EQ(AngleBetween(sFPos{1, 0}, sFPos{0, 0}, sFPos{-2, 0}), static_cast<Single>(kPi));
  // With a zero-length first arm the result is pi/2.
  EXPECT_EQ(AngleBetween(sFPos{5, 5}, sFPos{5, 5}, sFPos{0, 1}), 1.5707964f);  // zero arm
}

TEST(FloatGeometry, LineIntersections) {
  sFPos out{7, 7};
  EXPECT_TRUE(LineIntersection(out, sFPos{0, 0}, sFPos{2, 2}, sFPos{0, 2}, sFPos{2, 0}));
  EXPECT_EQ(out.x, 1.0f);
  EXPECT_EQ(out.y, 1.0f);
  // out is reset so the next check shows that parallel lines write (0, 0) and do not leave out as
  // it was.
  out = sFPos{7, 7};
  EXPECT_FALSE(LineIntersection(out, sFPos{0, 0}, sFPos{1, 0}, sFPos{0, 1}, sFPos{1, 1}));
  EXPECT_EQ(out.x, 0.0f);
  EXPECT_EQ(out.y, 0.0f);

  // The inputs are clamped first: the vertical line at x = 100 becomes x = 10.
  EXPECT_TRUE(
      ClampedLineIntersection(out, sFPos{0, 0}, sFPos{1, 0}, sFPos{100, -5}, sFPos{100, 5}, 10.0f));
  EXPECT_EQ(out.x, 10.0f);
  EXPECT_EQ(out.y, 0.0f);
  // The crossing at (18, 18) is clamped afterwards.
  EXPECT_TRUE(
      ClampedLineIntersection(out, sFPos{0, 0}, sFPos{1, 1}, sFPos{0, 9}, sFPos{1, 9.5f}, 10.0f));
  EXPECT_EQ(out.x, 10.0f);
  EXPECT_EQ(out.y, 10.0f);
}

}  // namespace
