#include "main/docwindow/viewGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// A view of a 4000 x 3000 paper in a 640 x 480 viewport, centred.
TViewGeometry MakeView(int32_t AScale, Single ADegree, bool AMirror) {
  TViewGeometry g;
  g.FPaperSize = sSize{4000, 3000};
  g.FViewportSize = sSize{640, 480};
  g.FViewScale = AScale;
  g.SetViewDegree(ADegree);
  g.SetViewFlipHorizontal(AMirror);
  g.MoveToCenter();
  return g;
}

TEST(ViewGeometry, LevelAndLevelZoomFollowTheScale) {
  const struct {
    int32_t scale;
    int32_t level;
    Single levelZoom;
  } cases[] = {
      {1152000, 0, 32.0f}, {36000, 0, 1.0f},     {18360, 0, 0.51f},   {18000, 1, 1.0f},
      {9001, 1, 0.50005556f}, {9000, 2, 1.0f}, {4500, 3, 1.0f},    {2250, 4, 1.0f},
      {1500, 4, 0.6666667f}, {1125, 4, 0.5f},
  };
  for (const auto& c : cases) {
    TViewGeometry g;
    g.FViewScale = c.scale;
    EXPECT_EQ(g.GetImageIndex(), c.level) << c.scale;
    EXPECT_FLOAT_EQ(g.GetZoomLevel(g.GetImageIndex()), c.levelZoom) << c.scale;
  }
}

TEST(ViewGeometry, ZoomStepsStopAtTheLimits) {
  const struct {
    int32_t from;
    bool in;
    bool changed;
    int32_t to;
  } cases[] = {
      {36000, true, true, 48000}, {36000, false, true, 27000}, {1152000, true, false, 1152000},
      {1125, false, false, 1125},  {1500, false, true, 1125},    {864000, true, true, 1152000},
  };
  for (const auto& c : cases) {
    TViewGeometry g = MakeView(c.from, 0, false);
    EXPECT_EQ(g.ZoomAbout(c.in, 100, 100), c.changed) << c.from;
    EXPECT_EQ(g.FViewScale, c.to) << c.from;
  }
}

TEST(ViewGeometry, SimpleScales) {
  for (const int32_t s : {2250, 4500, 9000, 18000, 36000, 72000, 1152000})
    EXPECT_TRUE(TViewGeometry::isSimpleScale(s)) << s;
  for (const int32_t s : {1125, 1500, 3000, 6000, 27000, 48000, 54000})
    EXPECT_FALSE(TViewGeometry::isSimpleScale(s)) << s;
}

// View to paper and back: the shift factors are truncated to 1/4096 level
// pixels per view pixel, so the error grows with the distance from the
// centre by at most two such units per view pixel, seen at the level zoom.
TEST(ViewGeometry, ViewToPaperAndBackOverZoomsAnglesAndMirror) {
  for (const int32_t scale : {1125, 4500, 18000, 27000, 36000, 54000, 144000, 1152000})
    for (const Single degree : {0.0f, 30.0f, 90.0f, -45.0f, 200.0f})
      for (const bool mirror : {false, true}) {
        const TViewGeometry g = MakeView(scale, degree, mirror);
        const double zl = g.GetZoomLevel(g.GetImageIndex());
        for (int32_t vy = 0; vy <= 480; vy += 60)
          for (int32_t vx = 0; vx <= 640; vx += 80) {
            const sFPos paper = g.ViewPos2PaperPos(TPoint{vx, vy});
            const sFPos back = g.PaperPos2ViewPos(paper);
            const double d = std::abs(vx - 320) + std::abs(vy - 240);
            const double tol = d * 2 * zl / 4096 + 0.05;
            EXPECT_NEAR(back.x, vx, tol) << scale << " " << degree << " " << mirror;
            EXPECT_NEAR(back.y, vy, tol) << scale << " " << degree << " " << mirror;
          }
      }
}

TEST(ViewGeometry, AtFullSizeIntegerConversionsAreExactTurnedAndMirrored) {
  for (const Single degree : {0.0f, 90.0f, 180.0f, 270.0f})
    for (const bool mirror : {false, true}) {
      const TViewGeometry g = MakeView(36000, degree, mirror);
      for (int32_t vy = 0; vy < 480; vy += 37)
        for (int32_t vx = 0; vx < 640; vx += 41) {
          // A view pixel's corner lies on a paper pixel's corner and maps
          // back to it.
          const TPoint paper = g.ViewPos2PaperPosInt(TPoint{vx, vy});
          const TPoint back = g.PaperPos2ViewPosInt(paper);
          EXPECT_EQ(back.x, vx) << degree << " " << mirror;
          EXPECT_EQ(back.y, vy) << degree << " " << mirror;
        }
    }
}

TEST(ViewGeometry, ConvertedBoxesAreFivePixelsLargerOnEverySide) {
  const TViewGeometry g = MakeView(36000, 0, false);
  const sBox view{{{100, 50, 30, 20}}};
  const TPoint origin = g.ViewPos2PaperPosInt(TPoint{100, 50});
  const sBox paper = g.ViewBox2PaperBox(view);
  EXPECT_EQ(paper.x, origin.x - 5);
  EXPECT_EQ(paper.y, origin.y - 5);
  EXPECT_EQ(paper.w, 40);
  EXPECT_EQ(paper.h, 30);
  const sBox back = g.PaperBox2ViewBox(sBox{{{origin.x, origin.y, 30, 20}}});
  EXPECT_EQ(back.x, 95);
  EXPECT_EQ(back.y, 45);
  EXPECT_EQ(back.w, 40);
  EXPECT_EQ(back.h, 30);
  // At 200 % a paper pixel covers two view pixels; the margin stays 5.
  const TViewGeometry z = MakeView(72000, 0, false);
  const sBox half = z.ViewBox2PaperBox(sBox{{{100, 50, 30, 20}}});
  EXPECT_EQ(half.w, 15 + 10);
  EXPECT_EQ(half.h, 10 + 10);
}

// The level point under the cursor stays there up to the rounding of the
// new centre (half a 1/4096 level pixel).
TEST(ViewGeometry, ZoomingAboutAPointKeepsIt) {
  for (const Single degree : {0.0f, 30.0f, -120.0f})
    for (const bool mirror : {false, true}) {
      TViewGeometry g = MakeView(36000, degree, mirror);
      g.FViewportSize = sSize{641, 479};  // odd sizes
      const TPoint cursor{123, 401};
      for (const bool in : {true, true, true, false, false, false, false, false, false, false}) {
        const sFPos before = g.ViewPos2PaperPos(cursor);
        const int32_t scale = g.FViewScale;
        ASSERT_TRUE(g.ZoomAbout(in, cursor.x, cursor.y));
        const sFPos after = g.ViewPos2PaperPos(cursor);
        EXPECT_NEAR(after.x, before.x, 0.01) << degree << mirror << " from " << scale;
        EXPECT_NEAR(after.y, before.y, 0.01) << degree << mirror << " from " << scale;
      }
    }
}

TEST(ViewGeometry, ZoomAutoFitsOrKeepsFullSize) {
  TViewGeometry g = MakeView(36000, 0, false);
  g.FPaperSize = sSize{200, 100};
  EXPECT_EQ(g.ZoomAutoScale(false), 36000);  // already fits: exactly 100 %
  // With zin the width limits: (640 - 24) * 36000 / 200.
  EXPECT_EQ(g.ZoomAutoScale(true), 616 * 36000 / 200);
  g.FPaperSize = sSize{4000, 1000};
  EXPECT_EQ(g.ZoomAutoScale(false), 616 * 36000 / 4000);
  g.FPaperSize = sSize{1000, 4000};
  EXPECT_EQ(g.ZoomAutoScale(false), 456 * 36000 / 4000);
  // Turned by 90 degrees the paper's height lies across.
  g.SetViewDegree(90);
  EXPECT_EQ(g.ZoomAutoScale(false), 616 * 36000 / 4000);
  g.FPaperSize = sSize{0, 100};
  EXPECT_EQ(g.ZoomAutoScale(false), -1);
  EXPECT_FALSE(g.ZoomAutoDiffers());
}

TEST(ViewGeometry, ZoomAutoDiffersUsesTheWiderMargin) {
  TViewGeometry g = MakeView(36000, 0, false);
  g.FPaperSize = sSize{560, 100};  // 640 - 80 = 560 across: exactly 100 %
  EXPECT_FALSE(g.ZoomAutoDiffers());
  g.FPaperSize = sSize{280, 100};
  EXPECT_TRUE(g.ZoomAutoDiffers());
  g.FViewScale = 72000;
  EXPECT_FALSE(g.ZoomAutoDiffers());
}

TEST(ViewGeometry, CentreIsKeptWithinTheTurnedPaperAndHalfTheViewport) {
  for (const Single degree : {0.0f, 30.0f, -30.0f, 120.0f}) {
    TViewGeometry g = MakeView(36000, degree, false);
    const double w2 = 4000 * 2048.0, h2 = 3000 * 2048.0;
    double theta = g.FViewRad;
    while (theta >= M_PI / 2) theta -= M_PI / 2;
    while (theta < -M_PI / 2) theta += M_PI / 2;
    const double c = std::cos(theta), s = std::sin(theta);
    const double ex = std::nearbyint(w2 * c + h2 * std::fabs(s));
    const double hx = 640 * 2048.0;
    // Far off along the turned frame's x axis: clamped to its end.
    g.FViewCenter = TPoint{int32_t(w2 + 1e8 * c), int32_t(h2 + 1e8 * s)};
    g.CalcViewCenterPos();
    const double dx = g.FViewCenter.x - w2, dy = g.FViewCenter.y - h2;
    EXPECT_NEAR(dx * c + dy * s, ex + hx, 2.0) << degree;
    EXPECT_NEAR(-dx * s + dy * c, 0, 2.0) << degree;
    // A centre within the limits stays where it is.
    g.FViewCenter = TPoint{int32_t(w2) + 12345, int32_t(h2) - 777};
    g.CalcViewCenterPos();
    EXPECT_EQ(g.FViewCenter.x, int32_t(w2) + 12345) << degree;
    EXPECT_EQ(g.FViewCenter.y, int32_t(h2) - 777) << degree;
  }
}

TEST(ViewGeometry, SimpleScalesPutTheCentreOnWholeViewPixels) {
  TViewGeometry g = MakeView(72000, 0, false);
  g.FViewCenter = TPoint{100001, -100001};
  g.adjustViewCenter();
  EXPECT_EQ(g.FViewCenter.x, 2048 * (100001 / 2048));
  EXPECT_EQ(g.FViewCenter.y, -2048 * (100001 / 2048));  // toward zero
  g.FViewScale = 54000;  // not simple: kept
  g.FViewCenter = TPoint{100001, 5};
  g.adjustViewCenter();
  EXPECT_EQ(g.FViewCenter.x, 100001);
  // An odd paper width puts the level centre on a half pixel; at 100 % it
  // moves to the whole pixel below.
  g.FViewScale = 36000;
  g.FPaperSize = sSize{101, 51};
  g.MoveToCenter();
  EXPECT_EQ(g.FViewCenter.x, 50 * 4096);
  EXPECT_EQ(g.FViewCenter.y, 25 * 4096);
}

// Resetting to 100 % from a reduced level keeps the paper point at the
// centre: the limits are taken at level 0, where the centre now is.
TEST(ViewGeometry, ResetToFullSizeKeepsTheCentre) {
  TViewGeometry g = MakeView(9000, 0, false);
  g.FViewportSize = sSize{400, 400};
  g.FViewCenter = TPoint{(3500 << 12) >> 2, (2500 << 12) >> 2};
  const TPoint before = g.GetViewCenterPaperPos();
  EXPECT_EQ(before.x, 3500);
  g.ResetScale();
  EXPECT_EQ(g.FViewScale, 36000);
  EXPECT_EQ(g.FShiftCos, 4096);
  const TPoint after = g.GetViewCenterPaperPos();
  EXPECT_EQ(after.x, 3500);
  EXPECT_EQ(after.y, 2500);
  const TPoint target{10, 20};
  g.ResetScale(&target);
  EXPECT_EQ(g.GetViewCenterPaperPos().x, 10);
  EXPECT_EQ(g.GetViewCenterPaperPos().y, 20);
}

TEST(ViewGeometry, ScrollBarsMatchTheCentreAndItsMiddle) {
  TViewGeometry g;
  g.FPaperSize = sSize{400, 300};
  g.FViewportSize = sSize{200, 100};
  g.MoveToCenter();
  const TViewScrollBar h = g.HorzScrollBar();
  EXPECT_EQ(h.Page, 50);
  EXPECT_EQ(h.Max, 400 + 200 + 50);
  EXPECT_EQ(h.LargeChange, 200);
  EXPECT_EQ(h.SmallChange, 20);
  EXPECT_EQ(h.Position, (h.Max - h.Page) / 2);
  const TViewScrollBar v = g.VertScrollBar();
  EXPECT_EQ(v.Max, 300 + 100 + 25);
  EXPECT_EQ(v.Position, (v.Max - v.Page) / 2);
  // Turned by 90 degrees the extents exchange.
  g.SetViewDegree(90);
  EXPECT_EQ(g.HorzScrollBar().Max, 300 + 200 + 50);
  EXPECT_EQ(g.VertScrollBar().Max, 400 + 100 + 25);
}

TEST(ViewGeometry, RightAnglesHaveExactSineAndCosine) {
  TViewGeometry g;
  for (const Single d : {0.0f, 90.0f, 180.0f, 270.0f, -90.0f, 450.0f}) {
    g.SetViewDegree(d);
    EXPECT_TRUE(g.isRightAngle()) << d;
    EXPECT_EQ(std::abs(g.FShiftSin) + std::abs(g.FShiftCos), 4096) << d;
  }
  g.SetViewDegree(30);
  EXPECT_FALSE(g.isRightAngle());
  EXPECT_EQ(g.FShiftCos, int32_t(std::cos(Single(M_PI / 6)) * 4096.0f));
}

// The view resamples a box from its top row's start, stepping one view row
// down by (-FShiftSin, FShiftCos): every row's start must be what
// ViewPosToLevelFix gives that row, at every zoom, angle, mirror, centre
// (scrolled, out past the paper, near the ends of the 32-bit range, where
// the positions wrap) and viewport size, from either end of the row.
TEST(ViewGeometry, RowStartsAreTheTopRowsStartSteppedDown) {
  const int32_t scales[] = {kViewScaleMin, 2250, 9000, 13500, 27000, 35999, 36000, 54000,
                            100000,        kViewScaleMax};
  const Single degrees[] = {0, 30, 45, 60, 90, 180, 270, -20, 137.5f, 313};
  const sSize viewports[] = {{640, 480}, {1920, 1080}, {1, 1}, {97, 3}, {3, 200}};
  const TPoint centres[] = {{0, 0},          {123457, -98765},    {-(1 << 30), 1 << 30},
                            {INT32_MAX, 77}, {-5, INT32_MIN + 9}, {INT32_MIN, INT32_MAX}};
  auto step = [](int32_t p, int32_t n, int32_t d) {
    return int32_t(uint32_t(p) + uint32_t(n) * uint32_t(d));
  };
  int64_t wrapped = 0;
  for (const int32_t scale : scales)
    for (const Single degree : degrees)
      for (const bool mirror : {false, true})
        for (const sSize& vp : viewports)
          for (const TPoint& centre : centres) {
            TViewGeometry g = MakeView(scale, degree, mirror);
            g.FViewportSize = vp;
            g.FViewCenter = centre;
            for (const int32_t vx : {0, vp.x - 1, vp.x / 2, -3})
              for (const int32_t top : {0, vp.y / 3}) {
                const TPoint start = g.ViewPosToLevelFix(vx, top);
                for (int32_t vy = top; vy < vp.y; ++vy) {
                  const TPoint p = g.ViewPosToLevelFix(vx, vy);
                  ASSERT_EQ(p.x, step(start.x, vy - top, -g.FShiftSin))
                      << scale << " " << degree << " " << mirror << " " << vp.x << "x" << vp.y
                      << " centre " << centre.x << "," << centre.y << " at " << vx << "," << vy;
                  ASSERT_EQ(p.y, step(start.y, vy - top, g.FShiftCos));
                  if ((int64_t(p.x) < 0) != (int64_t(start.x) - int64_t(vy - top) * g.FShiftSin < 0))
                    ++wrapped;
                }
              }
          }
  // Some rows did wrap past the 32-bit range.
  EXPECT_GT(wrapped, 0);
}

}  // namespace
