/*
 * Checks the circle ruler on an 800 by 600 document: a new ruler's ellipse and handles, the snap
 * points laid around an ellipse scaled through the cursor, the hover boxes around the handles,
 * drags with and without Shift, and the setters together with the manager's resize and move. Drags
 * change FTmpRulerData, and FRulerData catches up at endEdit. isInsideControlPoints records the
 * hit that prepareEdit then turns into FEditCommand, so the tests always call them in that order.
 */
#include "main/rulers/circleRuler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "main/raster/tmtc.h"

namespace circle_ruler_test {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDeg = kPi / 180;

TCircleRulerData& MakeCircle(TRulerMngr& list) {
  return *dynamic_cast<TCircleRulerData*>(list.createCircleRuler(sRect{{{0, 0, 800, 600}}}, false));
}

TEST(CircleRuler, ANewRulerIsACircleOfHalfTheWidthCentredOnTheDocument) {
  TRulerMngr list;
  TCircleRulerData& c = MakeCircle(list);
  const SCircleRulerData& d = c.FRulerData;
  // A diameter of half the 800 width gives radius 200. The top handle sits at 300 - 200 = 100 and
  // the right one at 400 + 200 = 600.
  EXPECT_EQ(d.radius.x, 200);
  EXPECT_EQ(d.radius.y, 200);
  EXPECT_EQ(d.ctrlCenter.pos.x, 400);
  EXPECT_EQ(d.ctrlCenter.pos.y, 300);
  EXPECT_EQ(d.ctrlTop.pos.x, 400);
  EXPECT_EQ(d.ctrlTop.pos.y, 100);
  EXPECT_EQ(d.ctrlRight.pos.x, 600);
  EXPECT_EQ(d.color, 0xFFFF8080u);
  // Both working copies start equal to the stored values, and no edit is under way.
  EXPECT_EQ(c.FTmpRulerData, d);
  EXPECT_EQ(c.FViewRulerData, d);
  EXPECT_EQ(c.FEditCommand, cmdNone);
}

TEST(CircleRuler, SnapAnglesIndicesAndTheSnapEllipse) {
  TCircleRulerData c(false);
  SCircleRulerData d;
  d.radius = {100, 50};
  d.ctrlCenter.pos = {200, 200};
  // PlaceCircleHandles sets the handles from radius, centre and angle; copyData then loads d into
  // the ruler.
  PlaceCircleHandles(d);
  c.copyData(d);
  // The cursor (200,225) is 25 straight below the centre, and y grows downward, so its angle is
  // pi/2.
  EXPECT_FLOAT_EQ(c.getSnapAngle({200, 225}), kPi / 2);
  c.makeSnapPoints({200, 225});
  // The snap ellipse is scaled to pass through the cursor: 25 over the 50 of radius.y is 0.5,
  // giving {50, 25}.
  EXPECT_FLOAT_EQ(c.FSnapRadius.x, 50);
  EXPECT_FLOAT_EQ(c.FSnapRadius.y, 25);
  // The index cases show 1024 snap points around the ellipse, a quarter turn every 256, so the
  // cursor at pi/2 is index 256.
  EXPECT_EQ(c.FSnapLastIndex, 256);
  sFPos out;
  // (260,200) snaps to the point at angle 0 of the {50,25} ellipse, at x = 200 + 50.
  c.getSnapPos({260, 200}, out);
  EXPECT_NEAR(out.x, 250, 1e-3);
  EXPECT_NEAR(out.y, 200, 1e-3);
  EXPECT_NEAR(c.FSnapPoints[0].x, 250, 1e-3);
  EXPECT_NEAR(c.FSnapPoints[512].x, 150, 1e-3);

  d.radius = {100, 100};
  PlaceCircleHandles(d);
  c.copyData(d);
  struct Case {
    sFPos pos;
    int32_t index;
  };
  // One index step is 360/1024, about 0.35 degrees. -0.1 degrees is 0.28 of a step and goes to 0,
  // while -0.2 degrees is 0.57 of a step and wraps to 1023.
  const Case cases[] = {
      {{300, 200}, 0},
      {{200 + 100 * std::cos(-0.1f * kDeg), 200 + 100 * std::sin(-0.1f * kDeg)}, 0},
      {{200, 300}, 256},
      {{100, 200}, 512},
      {{200, 100}, 768},
      {{200 + 100 * std::cos(-0.2f * kDeg), 200 + 100 * std::sin(-0.2f * kDeg)}, 1023},
  };
  for (const Case& k : cases)
    EXPECT_EQ(c.getSnapIndex(k.pos), k.index) << k.pos.x << "," << k.pos.y;
}

TEST(CircleRuler, ARotatedEllipseSnapsThroughTheCursor) {
  TCircleRulerData c(false);
  SCircleRulerData d;
  d.radius = {80, 40};
  d.angle = 30 * kDeg;
  d.ctrlCenter.pos = {100, 100};
  PlaceCircleHandles(d);
  c.copyData(d);
  const sFPos cursor{130, 90};
  // The snap ellipse is built through the cursor itself, so even after the 30-degree turn the
  // cursor snaps to itself within 1e-3.
  c.makeSnapPoints(cursor);
  sFPos out;
  c.getSnapPos(cursor, out);
  EXPECT_NEAR(out.x, cursor.x, 1e-3);
  EXPECT_NEAR(out.y, cursor.y, 1e-3);
}

TEST(CircleRuler, ARadiusBelowHalfAPixelLeavesPointsAndDrawsHandlesOnly) {
  TCircleRulerData c(false);
  SCircleRulerData d;
  // A radius.y of 0 is under half a pixel, so makeSnapPoints leaves no points and getSnapPos hands
  // the position back unchanged.
  d.radius = {100, 0};
  d.ctrlCenter.pos = {200, 150};
  PlaceCircleHandles(d);
  c.copyData(d);
  c.setVisible(true);
  c.makeSnapPoints({230, 170});
  sFPos out;
  c.getSnapPos({240, 180}, out);
  EXPECT_EQ(out.x, 240);
  EXPECT_EQ(out.y, 180);
  // A cursor on the centre of a real ellipse shrinks the snap ellipse to it.
  d.radius = {100, 50};
  c.copyData(d);
  c.makeSnapPoints({200, 150});
  EXPECT_EQ(c.FSnapRadius.x, 0);
  EXPECT_EQ(c.FSnapRadius.y, 0);

  // Both radii of 0.4 are under half a pixel. With the third flag false nothing is drawn at all;
  // with it true, a white pixel appears only at the centre (200,150).
  d.radius = {0.4f, 0.4f};
  PlaceCircleHandles(d);
  c.copyData(d);
  TMTC image(400, 300);
  image.fillAll(0);
  c.drawRuler(image, false, false, false, 1, 0);
  for (int32_t y = 0; y < 300; ++y)
    for (int32_t x = 0; x < 400; ++x)
      ASSERT_EQ(image.getColor(x, y), 0u);
  c.drawRuler(image, false, true, false, 1, 0);
  EXPECT_EQ(image.getColor(200, 150), 0xFFFFFFFFu);
}

TEST(CircleRuler, HoverUsesHandleBoxesOfFiveAndACentreBoxByZoom) {
  TRulerMngr list;
  TCircleRulerData& c = MakeCircle(list);
  struct Case {
    TPoint p;
    float scale;
    TCircleRulerEditCommand hit;
  };
  // The cases put the top handle's box over [x-5, x+5): 395,95 hits and 405 misses. The centre box
  // reaches 10 pixels to the right at scale 1, 20 at scale 3 and 1 at scale 0.01.
  const Case cases[] = {
      {{400, 100}, 1, cmdTop},        {{404, 104}, 1, cmdTop},      {{405, 100}, 1, cmdNone},
      {{395, 95}, 1, cmdTop},         {{600, 300}, 1, cmdRight},    {{400, 500}, 1, cmdBottom},
      {{200, 300}, 1, cmdLeft},       {{410, 300}, 1, cmdCenter},   {{411, 300}, 1, cmdNone},
      {{420, 300}, 3, cmdCenter},     {{421, 300}, 3, cmdNone},     {{379, 279}, 3, cmdCenter},
      {{401, 300}, 0.01f, cmdCenter}, {{402, 300}, 0.01f, cmdNone},
  };
  for (const Case& k : cases) {
    const bool hit = c.isInsideControlPoints(k.p, k.scale);
    EXPECT_EQ(hit, k.hit != cmdNone) << k.p.x << "," << k.p.y << " x" << k.scale;
    // prepareEdit turns the hit found just before it into FEditCommand, so a miss must leave
    // cmdNone.
    c.prepareEdit();
    EXPECT_EQ(c.FEditCommand, k.hit) << k.p.x << "," << k.p.y << " x" << k.scale;
  }
}

TEST(CircleRuler, DragsWithAndWithoutShift) {
  struct Case {
    const char* what;
    TPoint grab;
    sFSize move;
    uint32_t shift;
    sFSize expected;
  };
  // With Shift, a side handle keeps only the move along its axis and the top handle only y. The
  // centre keeps the larger component: {30,10} keeps x and {5,-20} keeps y. With nothing grabbed,
  // nothing moves.
  const Case cases[] = {
      {"right handle with Shift stays on the axis", {600, 300}, {0, 40}, 1, {0, 0}},
      {"right handle without Shift", {600, 300}, {0, 40}, 0, {0, 40}},
      {"centre with Shift follows x", {400, 300}, {30, 10}, 1, {30, 0}},
      {"centre with Shift follows y", {400, 300}, {5, -20}, 1, {0, -20}},
      {"top with Shift slides along y", {400, 100}, {25, -30}, 1, {0, -30}},
      {"nothing grabbed", {0, 0}, {25, -30}, 1, {0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TRulerMngr list;
    // A fresh list for each case keeps one case's edit from reaching the next.
    TCircleRulerData& c = MakeCircle(list);
    (void)c.isInsideControlPoints(k.grab, 1);
    c.prepareEdit();
    sFSize m = k.move;
    c.correctMoveVal(m, k.shift);
    EXPECT_NEAR(m.x, k.expected.x, 1e-3);
    EXPECT_NEAR(m.y, k.expected.y, 1e-3);
  }

  // Without Shift a handle turned around the centre turns and stretches the
  // ellipse; the values change only with endEdit.
  TRulerMngr list;
  TCircleRulerData& c = MakeCircle(list);
  (void)c.isInsideControlPoints({600, 300}, 1);
  c.prepareEdit();
  // The right handle goes from (600,300) to (600,500), which is 200 right of and 200 below the
  // centre. That gives angle atan2(200,200) = pi/4 and radius.x = 200 times sqrt 2. The top
  // handle, still 200 out, turns with the ellipse.
  c.move({0, 200});
  EXPECT_NEAR(c.FTmpRulerData.angle, kPi / 4, 1e-5);
  EXPECT_NEAR(c.FTmpRulerData.radius.x, 200 * std::sqrt(2.0f), 1e-3);
  EXPECT_NEAR(c.FTmpRulerData.ctrlTop.pos.x, 400 + 200 * std::sin(kPi / 4), 1e-3);
  EXPECT_EQ(c.FRulerData.angle, 0);
  c.endEdit();
  EXPECT_NEAR(c.FRulerData.angle, kPi / 4, 1e-5);
  // A centre drag moves every handle with it.
  (void)c.isInsideControlPoints({400, 300}, 1);
  c.prepareEdit();
  // From (400,300), a move of {-50,10} puts the centre at x 350, and the right handle shifts by
  // the same -50.
  c.move({-50, 10});
  EXPECT_EQ(c.FTmpRulerData.ctrlCenter.pos.x, 350);
  EXPECT_NEAR(c.FTmpRulerData.ctrlRight.pos.x, c.FRulerData.ctrlRight.pos.x - 50, 1e-3);
}

TEST(CircleRuler, SettersResizeAndMove) {
  TRulerMngr list;
  TCircleRulerData& c = MakeCircle(list);
  c.setColor(0x00112233u, false);
  // setColor forces the alpha byte to FF.
  EXPECT_EQ(c.FRulerData.color, 0xFF112233u);
  c.setOpacity(17, true);
  EXPECT_EQ(c.FTmpDens, 17);
  c.setRadius({50, 20}, true);
  // With true, the radius goes to FTmpRulerData: the top handle lands at 300 - 20 = 280.
  EXPECT_EQ(c.FTmpRulerData.ctrlTop.pos.y, 280);
  c.setAngle(true, kPi / 2);
  // A quarter turn moves the right handle from 50 right of the centre to 50 below it, at
  // (400,350).
  EXPECT_NEAR(c.FTmpRulerData.ctrlRight.pos.x, 400, 1e-3);
  EXPECT_NEAR(c.FTmpRulerData.ctrlRight.pos.y, 350, 1e-3);
  // With false, the resize works in place and returns nullptr. It scales FRulerData, whose radius
  // is still 200 because the setters above went to the working copy. That gives radius 100 by 400
  // and centre (200,600), so the top handle is at 600 - 400 = 200 and the right one at 200 + 100 =
  // 300.
  EXPECT_EQ(list.changeSizeAll({0.5f, 2}, false), nullptr);
  EXPECT_EQ(c.FRulerData.radius.x, 100);
  EXPECT_EQ(c.FRulerData.radius.y, 400);
  EXPECT_EQ(c.FRulerData.ctrlTop.pos.y, 200);
  EXPECT_EQ(c.FRulerData.ctrlRight.pos.x, 300);
  // The move then puts the centre at (100,605) and the left handle at 100 - 100 = 0.
  EXPECT_EQ(list.movePosAll({-100, 5}, false), nullptr);
  EXPECT_EQ(c.FRulerData.ctrlCenter.pos.x, 100);
  EXPECT_EQ(c.FRulerData.ctrlCenter.pos.y, 605);
  EXPECT_EQ(c.FRulerData.ctrlLeft.pos.x, 0);
}

}  // namespace
}  // namespace circle_ruler_test
