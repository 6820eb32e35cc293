#include "main/ui/trackbarLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/boxes.h"

namespace {

using testsupport::SameRect;

TEST(TrackbarLayout, PositionsAreClampedAndNaNReadsAsZero) {
  EXPECT_EQ(ClampTrackPosition(1.5f), 1.0f);
  EXPECT_EQ(ClampTrackPosition(-0.25f), 0.0f);
  EXPECT_EQ(ClampTrackPosition(0.375f), 0.375f);
  EXPECT_EQ(ClampTrackPosition(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_EQ(ClampTrackPosition(std::numeric_limits<float>::infinity()), 1.0f);
}

TEST(TrackbarLayout, InnerRectangleOfEachForm) {
  struct Case {
    TGraphicTrackbarOrientation o;
    bool labeled;
    int32_t w, h;
    sRect want;
  } cases[] = {
      {gtHorizontal, false, 109, 14, {{{3, 0, 106, 8}}}},
      {gtHorizontal, true, 149, 20, {{{3, 0, 142, 15}}}},
      {gtVertical, false, 14, 109, {{{3, 2, 11, 107}}}},
      {gtVertical, true, 15, 50, {{{3, 2, 11, 48}}}},
      {gtClockWise, false, 32, 40, {{{1, 1, 31, 31}}}},
      {gtCounterClockWise, true, 40, 32, {{{1, 1, 31, 31}}}},
      // Too small: the sides go negative and the drawing clips them away.
      {gtHorizontal, false, 4, 4, {{{3, 0, 1, 8}}}},
      {gtVertical, false, 4, 2, {{{-2, 2, 6, 0}}}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameRect(TrackbarInnerRect(c.o, c.w, c.h, c.labeled), c.want))
        << int(c.o) << " " << c.labeled << " " << c.w << "x" << c.h;
  }
}

TEST(TrackbarLayout, GroovePositionsFromThePointer) {
  struct Case {
    TGraphicTrackbarOrientation o;
    int32_t w, h, x, y;
    float want;
  } cases[] = {
      // Horizontal over a 109-pixel control: x 4 .. 102 maps onto 0.01 .. 0.99.
      {gtHorizontal, 109, 14, 3, 5, 0.0f},
      {gtHorizontal, 109, 14, 4, 5, 0.01f},
      {gtHorizontal, 109, 14, 53, 5, 0.5f},
      {gtHorizontal, 109, 14, 102, 5, 0.99f},
      {gtHorizontal, 109, 14, 103, 5, 1.0f},
      {gtHorizontal, 109, 14, 500, 5, 1.0f},
      {gtHorizontal, 109, 14, -50, 5, 0.0f},
      // A control narrower than 10 pixels always gives 0.
      {gtHorizontal, 9, 14, 8, 5, 0.0f},
      // Vertical: the top is 1.
      {gtVertical, 14, 107, 5, 3, 1.0f},
      {gtVertical, 14, 107, 5, 4, 0.99f},
      {gtVertical, 14, 107, 5, 53, 0.5f},
      {gtVertical, 14, 107, 5, 102, 0.01f},
      {gtVertical, 14, 107, 5, 103, 0.0f},
      {gtVertical, 14, 107, 5, 900, 0.0f},
      {gtVertical, 14, 7, 5, 6, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(TrackbarPositionAt(c.o, gtTop, c.w, c.h, c.x, c.y), c.want)
        << int(c.o) << " at " << c.x << "," << c.y;
  }
}

TEST(TrackbarLayout, LabeledBarPositionsFromThePointer) {
  struct Case {
    int32_t w, minimum;
    bool icon;
    int32_t x;
    float want;
  } cases[] = {
      // 149 pixels with an icon: the span is 124 pixels from x = 19.
      {149, 0, true, 19, 0.0f},
      {149, 0, true, 20, 1.0f / 124.0f},
      {149, 0, true, 81, 0.5f},
      {149, 0, true, 142, 123.0f / 124.0f},
      {149, 0, true, 143, 1.0f},
      // Without an icon the bar starts 16 pixels further left.
      {149, 0, false, 3, 0.0f},
      {149, 0, false, 4, 1.0f / 140.0f},
      {149, 0, false, 143, 1.0f},
      // The minimum width moves the start and shortens the span.
      {149, 20, true, 39, 0.0f},
      {149, 20, true, 91, 0.5f},
      // No span left: always 0.
      {25, 0, true, 24, 0.0f},
      {149, 149, true, 148, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(
        LabeledTrackbarPositionAt(gtHorizontal, gtTop, c.w, 20, c.minimum, c.icon, c.x, 10), c.want)
        << c.w << " min " << c.minimum << " icon " << c.icon << " x " << c.x;
  }
  // The other forms are the plain trackbar's.
  EXPECT_FLOAT_EQ(LabeledTrackbarPositionAt(gtVertical, gtTop, 14, 107, 0, true, 0, 53), 0.5f);
}

TEST(TrackbarLayout, DialQuadrantsFollowTheSideOfHalfway) {
  // A 33 x 33 dial, centre (16.5, 16.5).
  struct Case {
    TGraphicTrackbarAlignRot rot;
    int32_t x, y;
    float want;
  } cases[] = {
      {gtTop, 16, 2, 0.5f},    // straight above: the side of halfway
      {gtTop, 16, 30, 0.0f},   // below
      {gtTop, 2, 16, 0.25f},   // left
      {gtTop, 30, 16, 0.75f},  // right
      {gtRight, 30, 16, 0.5f},  {gtRight, 2, 16, 0.0f},  {gtRight, 16, 2, 0.25f},
      {gtBottom, 16, 30, 0.5f}, {gtBottom, 16, 2, 0.0f}, {gtLeft, 2, 16, 0.5f},
      {gtLeft, 30, 16, 0.0f},
  };
  for (const Case& c : cases) {
    // The point sits half a pixel off the centre line: the angle is a bit off
    // the quarter.
    for (TGraphicTrackbarOrientation o : {gtClockWise, gtCounterClockWise}) {
      const float p = TrackbarPositionAt(o, c.rot, 33, 33, c.x, c.y);
      const float d = std::fabs(p - c.want);
      EXPECT_LT(std::fmin(d, 1.0f - d), 0.04f) << int(c.rot) << " at " << c.x << "," << c.y;
    }
  }
  // On the centre lines of an even dial the quarters are exact.
  EXPECT_FLOAT_EQ(TrackbarPositionAt(gtClockWise, gtTop, 32, 32, 16, 3), 0.5f);
  EXPECT_FLOAT_EQ(TrackbarPositionAt(gtClockWise, gtTop, 32, 32, 16, 29), 0.0f);
  EXPECT_FLOAT_EQ(TrackbarPositionAt(gtClockWise, gtTop, 32, 32, 3, 16), 0.25f);
  EXPECT_FLOAT_EQ(TrackbarPositionAt(gtClockWise, gtTop, 32, 32, 29, 16), 0.75f);
}

TEST(TrackbarLayout, DialPointerPointsWhereAPressGivesItsPosition) {
  for (TGraphicTrackbarAlignRot rot : {gtTop, gtRight, gtBottom, gtLeft}) {
    for (float p : {0.0f, 0.125f, 0.3f, 0.5f, 0.62f, 0.875f}) {
      const TDialPointer ptr = DialPointer(rot, 64, 64, p);
      EXPECT_FLOAT_EQ(ptr.From.x, 32.0f);
      EXPECT_FLOAT_EQ(ptr.From.y, 32.0f);
      EXPECT_NEAR(std::hypot(ptr.To.x - 32.0f, ptr.To.y - 32.0f), 30.0f, 1e-4);
      const float back = TrackbarPositionAt(
          gtClockWise, rot, 64, 64, int32_t(std::lround(ptr.To.x)), int32_t(std::lround(ptr.To.y)));
      const float d = std::fabs(back - p);
      EXPECT_LT(std::fmin(d, 1.0f - d), 0.02f) << int(rot) << " " << p;
    }
  }
  // With gtTop, 0 points down and 0.25 left.
  const TDialPointer down = DialPointer(gtTop, 32, 32, 0.0f);
  EXPECT_NEAR(down.To.x, 16.0f, 1e-4);
  EXPECT_NEAR(down.To.y, 30.0f, 1e-4);
  const TDialPointer left = DialPointer(gtTop, 32, 32, 0.25f);
  EXPECT_NEAR(left.To.x, 2.0f, 1e-4);
  EXPECT_NEAR(left.To.y, 16.0f, 1e-4);
}

TEST(TrackbarLayout, ThumbsAndTheFillLevel) {
  // An 11-pixel thumb over a 109-pixel groove: 0 at the left, 98 at the right.
  EXPECT_EQ(HorizontalThumbPos(109, 11, 0.0f).x, 0);
  EXPECT_EQ(HorizontalThumbPos(109, 11, 0.5f).x, 49);
  EXPECT_EQ(HorizontalThumbPos(109, 11, 1.0f).x, 98);
  EXPECT_EQ(HorizontalThumbPos(109, 11, 1.0f).y, 2);
  // Vertical: position 1 at the top.
  EXPECT_EQ(VerticalThumbPos(14, 109, 11, 1.0f).y, 0);
  EXPECT_EQ(VerticalThumbPos(14, 109, 11, 0.0f).y, 98);
  EXPECT_EQ(VerticalThumbPos(14, 109, 11, 0.25f).y, 74);  // trunc(73.5 + 0.5)
  EXPECT_EQ(VerticalThumbPos(14, 109, 11, 0.0f).x, 2);

  const sRect bar{{{20, 1, 141, 14}}};  // 121 wide
  EXPECT_EQ(LabeledBarLevel(bar, 0, 0.0f), 20);
  EXPECT_EQ(LabeledBarLevel(bar, 0, 1.0f), 141);
  EXPECT_EQ(LabeledBarLevel(bar, 0, 0.5f), 81);  // floor(60.5 + 0.5)
  EXPECT_EQ(LabeledBarLevel(bar, 21, 0.0f), 41);
  EXPECT_EQ(LabeledBarLevel(bar, 21, 0.5f), 91);
}

TEST(TrackbarLayout, CornerColoursOfTheGradation) {
  const TColor32 a = MakeColor32(1, 2, 3, 255);
  const TColor32 b = MakeColor32(4, 5, 6, 255);
  const TBarCornerColors v = BarCornerColors(GradVertical, a, b);
  EXPECT_EQ(v.TopLeft, a);
  EXPECT_EQ(v.BottomLeft, a);
  EXPECT_EQ(v.TopRight, b);
  EXPECT_EQ(v.BottomRight, b);
  const TBarCornerColors h = BarCornerColors(GradHorizontal, a, b);
  EXPECT_EQ(h.TopLeft, a);
  EXPECT_EQ(h.TopRight, a);
  EXPECT_EQ(h.BottomLeft, b);
  EXPECT_EQ(h.BottomRight, b);
}

}  // namespace
