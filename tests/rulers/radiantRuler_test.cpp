/*
 * Checks the radiant ruler: its centre on a new document and snapPaint moving a point onto the ray
 * from the centre through the stroke's start. It also checks that resize and move act on the
 * stored centre, and the drawing of a small cross plus one ray per spacing step in degrees.
 */
#include "main/rulers/radiantRuler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "main/raster/tmtc.h"

namespace radiant_ruler_test {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr uint32_t kColor = 0xFFFF8080u;

TEST(RadiantRuler, ANewRulerIsCentredOnTheDocument) {
  TRulerMngr list;
  auto* r = dynamic_cast<TRadiantData*>(list.createRadiantRuler(sRect{{{0, 0, 800, 600}}}, false));
  ASSERT_NE(r, nullptr);
  // The centre is the middle of the 800 by 600 rect, (400,300), with spacing 10.
  EXPECT_EQ(r->FRulerData, (SRadiantData{{400, 300}, kColor, 10}));
  EXPECT_EQ(r->FTmpRulerData, r->FRulerData);
  const auto* odd =
      dynamic_cast<TRadiantData*>(list.createRadiantRuler(sRect{{{1, 2, 8, 7}}}, false));
  ASSERT_NE(odd, nullptr);
  // The rect {1,2,8,7} gives ((1+8)/2, (2+7)/2) = (4.5,4.5), and the centre keeps the fraction.
  EXPECT_FLOAT_EQ(odd->FRulerData.pos.x, 4.5f);
  EXPECT_FLOAT_EQ(odd->FRulerData.pos.y, 4.5f);
  EXPECT_EQ(list.Count(), 2);
}

TEST(RadiantRuler, SnapPaintProjectsOntoTheRayThroughTheStart) {
  struct Case {
    const char* what;
    sFPos centre, start, point, expected;
  };
  // (20,0) projected on the (1,1) direction gives (10,10). A start on the centre gives no
  // direction and leaves the point as it is. A point behind the centre keeps its negative
  // projection, (0,-7).
  const Case cases[] = {
      {"centre origin", {0, 0}, {10, 10}, {20, 0}, {10, 10}},
      {"horizontal ray", {100, 100}, {200, 100}, {250, 160}, {250, 100}},
      {"start on the centre keeps the point", {100, 100}, {100, 100}, {250, 160}, {250, 160}},
      {"point behind the centre", {0, 0}, {0, 10}, {3, -7}, {0, -7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRadiantData r(false);
    r.setRulerPos(c.centre);
    sFPos q = c.point;
    r.snapPaint(c.start, q);
    EXPECT_NEAR(q.x, c.expected.x, 1e-4);
    EXPECT_NEAR(q.y, c.expected.y, 1e-4);
  }
}

TEST(RadiantRuler, ResizeAndCropMoveTheCentreOfTheValuesOnly) {
  TRulerMngr list;
  auto* r = dynamic_cast<TRadiantData*>(list.createRadiantRuler(sRect{{{0, 0, 800, 600}}}, false));
  ASSERT_NE(r, nullptr);
  std::unique_ptr<TRulerMngr> copy = list.changeSizeAll({0.5f, 0.5f}, true);
  ASSERT_NE(copy, nullptr);
  const auto* scaled = dynamic_cast<const TRadiantData*>(copy->getRulerData(0));
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->FRulerData.pos.x, 200);
  EXPECT_EQ(scaled->FRulerData.pos.y, 150);
  EXPECT_EQ(scaled->FUniqueID, r->FUniqueID);
  EXPECT_EQ(r->FRulerData.pos.x, 400);
  // The in-place move shifts FRulerData to (300,250) but leaves FTmpRulerData at 400.
  EXPECT_EQ(list.movePosAll({-100, -50}, false), nullptr);
  EXPECT_EQ(r->FRulerData.pos.x, 300);
  EXPECT_EQ(r->FRulerData.pos.y, 250);
  EXPECT_EQ(r->FTmpRulerData.pos.x, 400);
}

TEST(RadiantRuler, DrawsACrossAndOneRayPerStepFromTwentyPixelsOut) {
  struct Case {
    uint16_t space;
    int rays;
  };
  for (const Case c : {Case{10, 36}, Case{7, 52}, Case{90, 4}}) {
    TMTC image(400, 300);
    image.fillAll(0);
    TRadiantData r(sRect{{{0, 0, 400, 300}}}, false);
    r.setVisible(true);
    r.setSpace(c.space, false);
    r.drawRuler(image, {200, 150}, false, false, 1, 0);
    int count = 0;
    // Samples radius 60 at each multiple of space degrees, searching 3 by 3 around the rounded
    // pixel. Spacing 10 gives 36 rays, the multiples of 7 below 360 give 52, and 90 gives 4.
    for (int k = 0; k < 360; k += c.space) {
      const float a = float(k) * kPi / 180;
      const int32_t x = int32_t(200 + 60 * std::cos(a)), y = int32_t(150 + 60 * std::sin(a));
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          near = near || image.getColor(x + dx, y + dy) == kColor;
      count += near;
    }
    EXPECT_EQ(count, c.rays) << c.space;
    // The cross reaches 5 pixels out, 12 out is blank, and by 21 the ray is drawn again.
    EXPECT_EQ(image.getColor(205, 150), kColor);
    EXPECT_EQ(image.getColor(200, 145), kColor);
    // The gap between the cross and the rays.
    EXPECT_EQ(image.getColor(212, 150), 0u);
    EXPECT_EQ(image.getColor(221, 150), kColor);
  }
}

TEST(RadiantRuler, ACentreOutsideTheViewDrawsOnlyTheRaysThatCrossIt) {
  TMTC image(400, 300);
  image.fillAll(0);
  TRadiantData r(sRect{{{0, 0, 400, 300}}}, false);
  r.setVisible(true);
  // The centre lies 100 pixels left of the view, on row 150.
  r.drawRuler(image, {-100, 150}, false, false, 1, 0);
  // The ray to the right crosses the whole view; the ray to the left never
  // enters it.
  for (int32_t x = 0; x < 400; ++x)
    ASSERT_EQ(image.getColor(x, 150), kColor) << x;
  // A spacing of 0 stays stored as 0 and still draws the ray to the right edge. Hiding the ruler
  // then stops all drawing.
  r.setSpace(0, false);
  image.fillAll(0);
  r.drawRuler(image, {200, 150}, false, false, 1, 0);
  EXPECT_EQ(r.FRulerData.space, 0);
  EXPECT_EQ(image.getColor(399, 150), kColor);
  r.setVisible(false);
  image.fillAll(0);
  r.drawRuler(image, {200, 150}, false, false, 1, 0);
  EXPECT_EQ(image.getColor(399, 150), 0u);
}

}  // namespace
}  // namespace radiant_ruler_test
