/*
 * Tests conversions among sRect (corner pair), sBox (origin and extent), sSize, TPoint, TRect and
 * sFRect, plus area and float-to-integer rounding. An sRect's far corner is the box origin plus
 * its extent, so box {2,3,4,5} and rect {2,3,6,8} map to each other.
 */
#include "main/raster/rectConvert.h"

#include <gtest/gtest.h>

#include "support/boxes.h"

namespace {

using testsupport::SameBox;
using testsupport::SameRect;

TEST(RectConvert, BoxesRectsAndSizes) {
  EXPECT_TRUE(SameRect(SRectFromSize(sSize{7, 9}), sRect{0, 0, 7, 9}));
  EXPECT_TRUE(SameBox(SBoxFromPosSize(TPoint{2, 3}, sSize{4, 5}), sBox{2, 3, 4, 5}));
  EXPECT_TRUE(SameRect(SRectFromPosSize(TPoint{2, 3}, sSize{4, 5}), sRect{2, 3, 6, 8}));
  EXPECT_TRUE(SameRect(SBoxToSRect(sBox{2, 3, 4, 5}), sRect{2, 3, 6, 8}));
  EXPECT_TRUE(SameBox(SRectToSBox(sRect{2, 3, 6, 8}), sBox{2, 3, 4, 5}));
  // Corners in any order give the same box.
  EXPECT_TRUE(SameBox(SBoxFromCorners(TPoint{5, 5}, TPoint{2, 8}), sBox{2, 5, 3, 3}));
  EXPECT_TRUE(SameBox(SBoxFromCorners(TPoint{5, 8}, TPoint{2, 5}), sBox{2, 5, 3, 3}));
  const TRect t = BoxToTRect(sBox{1, 2, 3, 4});
  // Right is 1 + 3 and Bottom is 2 + 4.
  EXPECT_EQ(t.Right, 4);
  EXPECT_EQ(t.Bottom, 6);

  sRect out{9, 9, 9, 9};
  // The overload taking an output rectangle fills it and returns a reference to that same object.
  EXPECT_EQ(&SRectFromSize(sSize{3, 4}, out), &out);
  EXPECT_TRUE(SameRect(out, sRect{0, 0, 3, 4}));
}

TEST(RectConvert, AreaDoesNotOverflow) {
  // 10^10 exceeds int32, so the product is formed in 64 bits. Reversed corners give width -3 times
  // height 4, which is -12, not zero.
  EXPECT_EQ(SRectArea(sRect{0, 0, 100000, 100000}), int64_t{10000000000});
  EXPECT_EQ(SRectArea(sRect{5, 5, 2, 9}), -12);
}

TEST(RectConvert, FloatRectsCoverTheirPixels) {
  // The near corner floors (0.5 to 0, -0.5 to -1) and the far corner ceils (2.1 to 3). The box
  // form is then width 2 and height 3 - (-1) = 4.
  EXPECT_TRUE(SameRect(SFRectToSRect(sFRect{0.5f, -0.5f, 2.0f, 2.1f}), sRect{0, -1, 2, 3}));
  EXPECT_TRUE(SameBox(SFRectToSBox(sFRect{0.5f, -0.5f, 2.0f, 2.1f}), sBox{0, -1, 2, 4}));
  // Beyond the integer range the corners saturate instead of being undefined.
  EXPECT_TRUE(SameRect(SFRectToSRect(sFRect{-1e20f, 0.0f, 1e20f, 1.0f}),
                       sRect{INT32_MIN, 0, INT32_MAX, 1}));

  // The far corner is one past the larger coordinate: max x 3 gives x1 4, and max y 4 gives y1 5.
  const sFRect r = SFRectFromPoints(sFPos{3.0f, 1.0f}, sFPos{1.0f, 4.0f});
  EXPECT_EQ(r.x0, 1.0f);
  EXPECT_EQ(r.y0, 1.0f);
  EXPECT_EQ(r.x1, 4.0f);
  EXPECT_EQ(r.y1, 5.0f);

  // x1 is -1 + 3 = 2, and y1 is 2 + 4 = 6.
  const sFRect b = SBoxToSFRect(sBox{-1, 2, 3, 4});
  EXPECT_EQ(b.x0, -1.0f);
  EXPECT_EQ(b.x1, 2.0f);
  EXPECT_EQ(b.y1, 6.0f);
}

TEST(RectConvert, FPosToPosBiasesUpByAHundredth) {
  struct Case {
    Single x, y;
    int32_t ex, ey;
  };
  const Case cases[] = {
      {-0.005f, 2.995f, 0, 3},
      {-1.5f, 0.0f, -2, 0},
      {-0.02f, 7.5f, -1, 7},
      // 4.99f is 4.98999977; plus 0.01 that is 4.99999977, which a Single sum
      // would round up to 5.
      {4.99f, 0.98f, 4, 0},
  };
  for (const Case& c : cases) {
    // Each coordinate adds 0.01 and then floors: -1.5 becomes -1.49, which floors to -2; -0.02
    // becomes -0.01, which floors to -1. The 4.99 case yields 4, so the sum is not rounded to
    // Single before flooring.
    const TPoint p = FPosToPos(sFPos{c.x, c.y});
    EXPECT_EQ(p.x, c.ex) << c.x;
    EXPECT_EQ(p.y, c.ey) << c.y;
  }
}

}  // namespace
