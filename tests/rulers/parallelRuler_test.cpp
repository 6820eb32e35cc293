/*
 * Checks the parallel ruler: its defaults, and that resizing and moving leave its values alone. It
 * also covers which tools and modes it snaps for, how snapPaint projects a point onto a direction
 * chosen from the pen's first movement, rotation by drag, and drawing the lines at the spacing.
 * Snapping needs canSnapStart to pass and setSnapType to pick FSnapType before snapPaint uses it.
 */
#include "main/rulers/parallelRuler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "main/raster/tmtc.h"
#include "main/rulers/rulerKinds.h"

namespace parallel_ruler_test {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDeg = kPi / 180;

TEST(ParallelRuler, ANewRulerHasItsDefaultsInBothCopies) {
  TRulerMngr list;
  TRulerData* made = list.createParallelRuler(true);
  ASSERT_NE(made, nullptr);
  auto* p = dynamic_cast<TParallelData*>(made);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->FRulerType, typeRulerParallel);
  // The defaults are angle 0, the usual colour, spacing 50 and proWay1. FDens starts at 153, and
  // the new ruler becomes active at index 0.
  EXPECT_EQ(p->FRulerData, (SParallelData{0, 0xFFFF8080u, 50, proWay1}));
  EXPECT_EQ(p->FTmpRulerData, p->FRulerData);
  EXPECT_EQ(p->FDens, 153);
  EXPECT_EQ(list.FActiveIndex, 0);
  EXPECT_EQ(list.getActiveData(), made);

  // It has no position: resizing and cropping leave it as it is.
  p->setAngle(false, 0.25f);
  // With true, changeSizeAll returns a separate manager. Its ruler is a different object with the
  // same values and FUniqueID, since nothing positional is scaled.
  std::unique_ptr<TRulerMngr> copy = list.changeSizeAll({0.5f, 3}, true);
  ASSERT_NE(copy, nullptr);
  const auto* c = dynamic_cast<const TParallelData*>(copy->getRulerData(0));
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, p);
  EXPECT_EQ(c->FRulerData, p->FRulerData);
  EXPECT_EQ(c->FUniqueID, p->FUniqueID);
  // With false, the move works in place and returns nullptr, and the angle set above stays 0.25.
  EXPECT_EQ(list.movePosAll({-7, 9}, false), nullptr);
  EXPECT_EQ(p->FRulerData, (SParallelData{0.25f, 0xFFFF8080u, 50, proWay1}));
}

TEST(ParallelRuler, SnapsOnlyForBrushVariantsInAFreehandMode) {
  TParallelData p(false);
  EXPECT_TRUE(p.canSnap(tdPencil5, tskDrawLocus));
  EXPECT_TRUE(p.canSnap(tdDodge3, tskDrawLocus));
  // tdDodge3 is the last tool detail here that snaps; the next one does not. Figure sub-kinds
  // never snap, even for tdPencil5.
  EXPECT_FALSE(p.canSnap(TToolDetail(tdDodge3 + 1), tskDrawLocus));
  for (TToolSubKind figure : {tskDrawLine, tskDrawCurve, tskDrawMultiLine, tskDrawRectangle,
                              tskDrawEllipse, tskDrawPolygon})
    EXPECT_FALSE(p.canSnap(tdPencil5, figure)) << int(figure);
}

// snapPaint projects onto the chosen direction through the stroke's start.
TEST(ParallelRuler, SnapPaintProjectsOntoTheChosenDirection) {
  struct Case {
    const char* what;
    float angle;
    TParallelRulerSnapWay way;
    sFPos start, current, point, expected;
  };
  // In proWay3 at -50 degrees the 120-degree direction is chosen. (10,0) projects onto it as 10
  // cos120 times (cos120, sin120), and cos squared of 120 degrees is 0.25, giving (2.5, about
  // -4.33).
  const Case cases[] = {
      {"proWay1 at 90 degrees", 90 * kDeg, proWay1, {10, 10}, {13, 40}, {13, 40}, {10, 40}},
      {"main direction 0", 0, proWay1, {10, 10}, {30, 17}, {30, 17}, {30, 10}},
      {"proWay2 stroke down picks vertical", 0, proWay2, {0, 0}, {0, 20}, {3, 30}, {0, 30}},
      {"proWay2 at 40 degrees keeps the main",
       0,
       proWay2,
       {0, 0},
       {20 * std::cos(40 * kDeg), 20 * std::sin(40 * kDeg)},
       {5, 9},
       {5, 0}},
      {"proWay3 at -50 degrees picks 120",
       0,
       proWay3,
       {0, 0},
       {20 * std::cos(-50 * kDeg), 20 * std::sin(-50 * kDeg)},
       {10, 0},
       {10 * 0.25f, 10 * std::cos(120 * kDeg) * std::sin(120 * kDeg)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TParallelData p(false);
    // Each case sets the angle and the way, needs canSnapStart, fixes the direction from start to
    // current, then projects point through start.
    p.setAngle(false, c.angle);
    p.setSnapWay(c.way, false);
    ASSERT_TRUE(p.canSnapStart(c.start, c.current));
    p.setSnapType(c.start, c.current);
    sFPos q = c.point;
    p.snapPaint(c.start, q);
    EXPECT_NEAR(q.x, c.expected.x, 1e-4);
    EXPECT_NEAR(q.y, c.expected.y, 1e-4);
  }
}

TEST(ParallelRuler, DirectionsAreChosenOnceThePenHasMovedTenPixels) {
  TParallelData p(false);
  p.setSnapWay(proWay2, false);
  // proWay2 and proWay3 choose only once the pen is 10 pixels from the start: (6,8) is exactly 10
  // away, while (6,7.9) is about 9.93. proWay1 passes at once.
  EXPECT_FALSE(p.canSnapStart({0, 0}, {0, 9.9f}));
  EXPECT_TRUE(p.canSnapStart({0, 0}, {0, 10}));
  p.setSnapWay(proWay3, false);
  EXPECT_FALSE(p.canSnapStart({0, 0}, {6, 7.9f}));
  EXPECT_TRUE(p.canSnapStart({0, 0}, {6, 8}));
  p.setSnapWay(proWay1, false);
  EXPECT_TRUE(p.canSnapStart({0, 0}, {0, 1}));

  struct Case {
    TParallelRulerSnapWay way;
    float degrees;
    TParallelRulerSnapType expected;
  };
  // proWay2 takes the nearer of horizontal and vertical, so 40 degrees goes horizontal and -100
  // vertical. For proWay3, -50 is 130 modulo 180 and goes to the 120-degree direction, while 170
  // goes back to prsSnap1.
  const Case cases[] = {
      {proWay2, 90, prsSnap2},  {proWay2, 40, prsSnap1},  {proWay2, -100, prsSnap2},
      {proWay2, 180, prsSnap1}, {proWay3, -50, prsSnap3}, {proWay3, 55, prsSnap2},
      {proWay3, 170, prsSnap1}, {proWay1, 90, prsSnap1},
  };
  for (const Case& c : cases) {
    TParallelData r(false);
    r.setSnapWay(c.way, false);
    r.setSnapType({0, 0}, {100 * std::cos(c.degrees * kDeg), 100 * std::sin(c.degrees * kDeg)});
    EXPECT_EQ(r.FSnapType, c.expected) << int(c.way) << " " << c.degrees;
  }
}

TEST(ParallelRuler, RotatingByDragFollowsThePointerAndSnapsToWholeDegrees) {
  TParallelData p(false);
  p.setDens(80);
  // prepareRot starts the working density from FDens, here 80.
  p.prepareRot();
  EXPECT_EQ(p.FTmpDens, 80);
  p.rotRuler({0, 0}, {10, 10}, false);
  EXPECT_FLOAT_EQ(p.FTmpRulerData.angle, kPi / 4);
  // With the last flag set, the angle of (100,1), about 0.57 degrees, is rounded to one whole
  // degree.
  p.rotRuler({0, 0}, {100, 1}, true);
  EXPECT_FLOAT_EQ(p.FTmpRulerData.angle, 1 * kPi / 180);
  // Straight up is -pi/2 inside (-pi, pi].
  p.rotRuler({0, 0}, {0, -5}, false);
  EXPECT_FLOAT_EQ(p.FTmpRulerData.angle, -kPi / 2);
  // The drag only touches FTmpRulerData until copyDataTmpToOrg carries the angle and the working
  // density across.
  EXPECT_EQ(p.FRulerData.angle, 0);
  p.setTmpDens(90);
  p.copyDataTmpToOrg();
  EXPECT_FLOAT_EQ(p.FRulerData.angle, -kPi / 2);
  EXPECT_EQ(p.FDens, 90);
}

// Counts the pixels of row y that have exactly the given colour.
int CountColumns(const TMTC& image, int32_t y, uint32_t color) {
  int n = 0;
  for (int32_t x = 0; x < image.Width(); ++x)
    n += image.getColor(x, y) == color;
  return n;
}

TEST(ParallelRuler, FastPathDrawsWholeRowsAtTheSpacing) {
  TMTC image(400, 300);
  image.fillAll(0);
  TParallelData p(false);
  p.setVisible(true);
  // At 0.7 degrees the lines are still drawn as level rows, each the full width.
  p.setAngle(false, 0.7f * kDeg);
  p.drawRuler(image, false, false, 1, 0);
  // Rows p = 150 mod 50 = 0 -> 50, 100, ..., 250; each across the whole image.
  for (int32_t y = 0; y < 300; ++y) {
    // Row 0 also matches y % 50, but it must stay empty.
    const bool row = y % 50 == 0 && y > 0;
    EXPECT_EQ(CountColumns(image, y, 0xFFFF8080u), row ? 400 : 0) << y;
  }
}

TEST(ParallelRuler, HiddenRulerAndZeroSpacingDrawSafely) {
  TMTC image(400, 300);
  image.fillAll(0);
  TParallelData p(false);
  // A new ruler is hidden, so this draw leaves the image untouched.
  p.drawRuler(image, false, false, 1, 0);
  for (int32_t y = 0; y < 300; ++y)
    ASSERT_EQ(CountColumns(image, y, 0xFFFF8080u), 0);
  // A stored spacing of 0 is kept and drawn as 1: every row but the last.
  p.setVisible(true);
  p.setSpace(0, false);
  p.drawRuler(image, false, false, 1, 0);
  EXPECT_EQ(p.FRulerData.space, 0);
  EXPECT_EQ(CountColumns(image, 1, 0xFFFF8080u), 400);
  EXPECT_EQ(CountColumns(image, 298, 0xFFFF8080u), 400);
  // The general path with spacing 0 as well.
  image.fillAll(0);
  // With 0.3 as the last argument instead of 0, row 150 must still be mostly covered.
  p.drawRuler(image, false, false, 1, 0.3f);
  EXPECT_GT(CountColumns(image, 150, 0xFFFF8080u), 300);
}

}  // namespace
}  // namespace parallel_ruler_test
