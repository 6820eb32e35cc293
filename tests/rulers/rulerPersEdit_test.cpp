/*
 * Exercises the perspective ruler's editing path, from a press to a constrained target. A press
 * runs the hover test, which marks the hit handle. getEditCommand then turns the marked handle and
 * the modifier bits into a command and a vanishing-point index. getCorrectpos and
 * getCorrectposFLoor turn a pointer delta for that command into a target that keeps the
 * construction's rules, and movePoint or movePointFloor apply it. The tests call prepareMovePoint
 * before asking for a command or a target, and completeMovePoint after rotEyeLevel so that the
 * turn is kept for the next step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "main/raster/floatGeometry.h"
#include "main/rulers/rulerPers.h"
#include "rulerPersTestSupport.h"

namespace ruler_pers_edit_test {
namespace {

using namespace perstest;

// Degrees to radians: 30 * kDeg is about 0.5236, and dividing an atan2 result by kDeg gives
// degrees back.
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

// The command a press at the view point chooses, through the hover test and
// the stored flags, as the window runs it.
TPersEditCommand PressAt(TPerspectiveData& r, TPoint p, uint32_t shift, int32_t& index) {
  (void)r.isInsideControlPoints(p);
  // The hover result itself is dropped; the call is made for the handle it marks active, which
  // getEditCommand reads after prepareMovePoint.
  r.prepareMovePoint();
  // Starts at pecNone, so a press that hits no handle reports pecNone, with index set to -1.
  TPersEditCommand cmd = pecNone;
  r.getEditCommand(index, cmd, shift);
  return cmd;
}

TPoint At(const sFPos& p, int32_t dx = 0, int32_t dy = 0) {
  // The int32_t conversion truncates each coordinate before the offset is added, so a centre of
  // 474.0 with dx -8 gives 466.
  return TPoint{int32_t(p.x) + dx, int32_t(p.y) + dy};
}

// Each handle is hit within its square: from Trunc(c - (R + 4)) inclusive to
// Trunc(c + (R + 4)) exclusive.
TEST(PersEdit, HoverSquaresByHandle) {
  auto r = MakePers(typeRulerPersOne);
  // Whole-pixel centres, so that the squares are exact.
  r->FEyeLevel.movePoint.pos = sFPos{600, 80};
  // The stored eye level is set before IdentityView, whose screen copy supplies the eye case's
  // centre below.
  IdentityView(*r);
  const SVanishingPoint& vp = r->FViewVanishings[0];
  const sFPos guide{474, 177};
  // The guide handle is written straight into the screen copy, after IdentityView, at a
  // whole-pixel point.
  r->FViewVanishings[0].persLine1.movePoint.pos = guide;
  const struct {
    const char* name;
    sFPos centre;
    // reach is R + 4 for that handle. For the eye at x 600 with reach 7 the square runs from 593
    // to 606, so 593 and 606 hit while 592 and 607 miss, as the five presses below check.
    int32_t reach;
    TPersEditCommand cmd;
  } cases[] = {
      {"eye", r->FViewEyeLevel.movePoint.pos, 7, pecEyeLevelMove},
      {"vanishing", vp.vanishingPoint.pos, 9, pecVanishingMove},
      {"guide", guide, 8, pecGuide1Move},
      {"width",
       sFPos{std::trunc(r->FViewGridPoint.widthPoint.pos.x),
             std::trunc(r->FViewGridPoint.widthPoint.pos.y)},
       7, pecWidth},
  };
  // The truncated width centre is written back, so its square's edges fall on whole pixels like
  // the others.
  r->FViewGridPoint.widthPoint.pos = cases[3].centre;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t index = 0;
    EXPECT_EQ(PressAt(*r, At(c.centre, -c.reach, 0), 0, index), c.cmd);
    EXPECT_EQ(PressAt(*r, At(c.centre, c.reach - 1, 0), 0, index), c.cmd);
    EXPECT_EQ(PressAt(*r, At(c.centre, 0, -c.reach), 0, index), c.cmd);
    EXPECT_NE(PressAt(*r, At(c.centre, -c.reach - 1, 0), 0, index), c.cmd);
    EXPECT_NE(PressAt(*r, At(c.centre, c.reach, 0), 0, index), c.cmd);
  }
  int32_t index = 0;
  // A point away from every handle gives no command and index -1, and the hover test itself
  // reports false.
  EXPECT_EQ(PressAt(*r, TPoint{20, 790}, 0, index), pecNone);
  EXPECT_EQ(index, -1);
  EXPECT_FALSE(r->isInsideControlPoints(TPoint{20, 790}));
}

TEST(PersEdit, TheNearerOfTwoHandlesWinsAndTheFirstAtEqualDistance) {
  auto r = MakePers(typeRulerPersTwo);
  IdentityView(*r);
  const sFPos c1 = r->FViewGridPoint.floorPoint1.pos;
  int32_t index = 0;
  // Corner 2 sits 4 px right of corner 1. A press at +3 is 1 px from corner 2 and 3 px from corner
  // 1; a press at +1 is the reverse.
  r->FViewGridPoint.floorPoint2.pos = sFPos{c1.x + 4, c1.y};
  EXPECT_EQ(PressAt(*r, At(c1, 3, 0), 0, index), pecFloor2);
  EXPECT_EQ(PressAt(*r, At(c1, 1, 0), 0, index), pecFloor1);
  // Both corners at the same point are at equal distance, so corner 1, checked first, wins.
  r->FViewGridPoint.floorPoint2.pos = c1;
  EXPECT_EQ(PressAt(*r, At(c1), 0, index), pecFloor1);
  // Exactly one handle is active afterwards, in the screen and stored copies.
  EXPECT_TRUE(r->FGridPoint.floorPoint1.isActive);
  EXPECT_FALSE(r->FGridPoint.floorPoint2.isActive);
}

TEST(PersEdit, HiddenPartsOfferNoHandles) {
  auto r = MakePers(typeRulerPersTwo);
  IdentityView(*r);
  const sFPos eye = r->FViewEyeLevel.movePoint.pos;
  const sFPos guide = r->FViewVanishings[0].persLine2.movePoint.pos;
  // Only the eye level and guide 1 are hidden; guide 2's own flag is left as it is.
  r->FViewEyeLevel.visible = false;
  r->FViewVanishings[0].persLine1.visible = false;
  int32_t index = 0;
  EXPECT_NE(PressAt(*r, At(eye), 0, index), pecEyeLevelMove);
  // Guide 2's handles go with guide 1's visibility.
  EXPECT_EQ(PressAt(*r, At(guide), 0, index), pecNone);
  // A one-point ruler has no second height handle, whatever wall 2 says.
  auto one = MakePers(typeRulerPersOne);
  IdentityView(*one);
  // Wall 2's height handle is put at an otherwise free spot, so a hit there could only come from
  // it.
  one->FViewGridPoint.heightPoint2.pos = sFPos{50, 700};
  EXPECT_EQ(PressAt(*one, TPoint{50, 700}, 0, index), pecNone);
}

TEST(PersEdit, CommandChoiceByModifiers) {
  // Ctrl alone picks the Ctrl variant of a floor corner. Ctrl with Shift or Alt falls back to the
  // plain command, and only kPersDouble changes the rotation handle's command, to a reset.
  const struct {
    uint32_t shift;
    TPersEditCommand corner, rotation;
  } cases[] = {
      {0, pecFloor3, pecEyeLevelRotate1},
      {kPersCtrl, pecFloor3Ctrl, pecEyeLevelRotate1},
      {kPersCtrl | kPersShift, pecFloor3, pecEyeLevelRotate1},
      {kPersCtrl | kPersAlt, pecFloor3, pecEyeLevelRotate1},
      {kPersDouble, pecFloor3, pecEyeLevelReset},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shift);
    auto r = MakePers(typeRulerPersTwo);
    // Handles are marked on the FTmp copies after prepareMovePoint, which is where getEditCommand
    // looks.
    r->prepareMovePoint();
    r->FTmpGridPoint.floorPoint3.isActive = true;
    // Starts at 5 to show that a grid command overwrites the index with -1.
    int32_t index = 5;
    TPersEditCommand cmd = pecNone;
    r->getEditCommand(index, cmd, c.shift);
    EXPECT_EQ(cmd, c.corner);
    EXPECT_EQ(index, -1);
    // Corner 3 stays active too, yet the eye-level rotation command comes back, so that handle is
    // taken first.
    r->FTmpEyeLevel.rotPoint1.isActive = true;
    r->getEditCommand(index, cmd, c.shift);
    EXPECT_EQ(cmd, c.rotation);
  }
  auto r = MakePers(typeRulerPersThree);
  r->prepareMovePoint();
  // Guide 2's second rotation handle on vanishing point 2 gives its own command and index 2.
  r->FTmpVanishings[2].persLine2.rotPoint2.isActive = true;
  int32_t index = 0;
  TPersEditCommand cmd = pecNone;
  r->getEditCommand(index, cmd, 0);
  EXPECT_EQ(cmd, pecGuide2Rotate2);
  EXPECT_EQ(index, 2);
  // isFloorCommand is static: a Ctrl floor command counts as a floor command, an eye-level angle
  // does not.
  EXPECT_TRUE(TPerspectiveData::isFloorCommand(pecFloor4Ctrl));
  EXPECT_FALSE(TPerspectiveData::isFloorCommand(pecEyeLevelAngle));
}

// Shift turns the eye level in steps of 15 degrees: 7.4 rounds to 0, 7.6 to
// 15.
TEST(PersEdit, ShiftSnapsTheEyeLevelRotationTo15Degrees) {
  // 50 degrees is 3.33 steps and snaps to 45; -8 is -0.53 steps and rounds to -15, while -7.4 goes
  // to 0.
  const struct {
    float degrees, want;
  } cases[] = {{7.4f, 0}, {7.6f, 15}, {50, 45}, {-7.4f, 0}, {-8, -15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    auto r = MakePers(typeRulerPersOne);
    r->prepareMovePoint();
    const sFPos e = r->FEyeLevel.movePoint.pos;
    // The rotation handle starts 37 px right of the eye-level point, at 0 degrees.
    r->FEyeLevel.rotPoint1.pos = sFPos{e.x + 37, e.y};
    const sFPos want{e.x + 37 * std::cos(c.degrees * kDeg), e.y + 37 * std::sin(c.degrees * kDeg)};
    sFPos target;
    // The delta carries the handle from its start to the unsnapped point at c.degrees on the same
    // 37 px circle.
    r->getCorrectpos(sFSize{want.x - e.x - 37, want.y - e.y}, -1, target, kPersShift,
                     pecEyeLevelRotate1);
    // The target must lie at the snapped angle and keep the 37 px radius.
    float got = std::atan2(target.y - e.y, target.x - e.x) / kDeg;
    EXPECT_NEAR(got, c.want, 1e-3);
    EXPECT_NEAR(std::hypot(target.x - e.x, target.y - e.y), 37, 1e-3);
  }
}

TEST(PersEdit, ShiftMovesAlongTheEyeLevelOrItsNormal) {
  auto r = MakePers(typeRulerPersTwo);
  r->prepareMovePoint();
  const sFPos e = r->FEyeLevel.movePoint.pos;
  sFPos t;
  // With the eye level unturned, (30, 4) lies nearer the level and keeps only its x part.
  r->getCorrectpos(sFSize{30, 4}, -1, t, kPersShift, pecEyeLevelMove);
  EXPECT_NEAR(t.x, e.x + 30, 1e-3);
  EXPECT_NEAR(t.y, e.y, 1e-3);
  // (3, -40) lies nearer the normal and keeps only its y part.
  r->getCorrectpos(sFSize{3, -40}, -1, t, kPersShift, pecEyeLevelMove);
  EXPECT_NEAR(t.x, e.x, 1e-3);
  EXPECT_NEAR(t.y, e.y - 40, 1e-3);
  // Without Shift, or with another key too, the delta is taken as it is.
  r->getCorrectpos(sFSize{3, -40}, -1, t, kPersShift | kPersCtrl, pecEyeLevelMove);
  EXPECT_NEAR(t.x, e.x + 3, 1e-3);
}

TEST(PersEdit, VanishingPointsZeroAndOneStayOnTheEyeLevel) {
  auto r = MakePers(typeRulerPersTwo);
  r->prepareMovePoint();
  // Turn the eye level by 10 degrees and commit it, then prepare again so that the next target is
  // measured against the turned level.
  r->rotEyeLevel(pecEyeLevelAngle, 10 * kDeg);
  r->completeMovePoint();
  r->prepareMovePoint();
  sFPos t;
  r->getCorrectpos(sFSize{-20, 35}, 0, t, 0, pecVanishingMove);
  const sFPos e = r->FEyeLevel.movePoint.pos;
  // A zero sine of the angle difference puts the target on the 10-degree line through the
  // eye-level point, on either side of it.
  EXPECT_NEAR(std::sin(std::atan2(t.y - e.y, t.x - e.x) - 10 * kDeg), 0, 1e-4);
  // Vanishing point 2 takes the delta as it is.
  auto three = MakePers(typeRulerPersThree);
  three->prepareMovePoint();
  three->getCorrectpos(sFSize{-20, 35}, 2, t, 0, pecVanishingMove);
  // Exact equality: x is the stored x minus 20, with no projection.
  EXPECT_EQ(t.x, three->FVanishingPoints[2].vanishingPoint.pos.x - 20);
}

TEST(PersEdit, AOnePointGuideStopsOnePixelShortOfTheEyeLevel) {
  auto r = MakePers(typeRulerPersOne);
  r->prepareMovePoint();
  const sFPos g = r->FVanishingPoints[0].persLine1.movePoint.pos;
  const float eyeY = r->FEyeLevel.movePoint.pos.y;
  sFPos t;
  // The delta would carry the guide 50 px past the eye level towards smaller y; the result is held
  // at eyeY + 1 instead.
  r->getCorrectpos(sFSize{0, eyeY - g.y - 50}, 0, t, 0, pecGuide1Move);
  EXPECT_NEAR(t.y, eyeY + 1, 1e-4);
}

// Guide 1 of vanishing point 0 turns only between 0.5 and 89.5 degrees from
// the eye level; of vanishing point 1 between 90.5 and 179.5.
TEST(PersEdit, GuideRotationStaysWithinItsQuarter) {
  const struct {
    // A pointer at -30 degrees is clamped to 0.5, one at 120 to 89.5, and 40 lies inside and is
    // kept. Vanishing point 1's quarter is the mirror image, 90.5 to 179.5.
    int32_t vp;
    float pointer, want;
  } cases[] = {
      {0, -30, 0.5f}, {0, 120, 89.5f},   {0, 40, 40},
      {1, 30, 90.5f}, {1, -120, 179.5f}, {1, 135, 135},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.vp) + " " + std::to_string(c.pointer));
    auto r = MakePers(typeRulerPersTwo);
    r->prepareMovePoint();
    const SPersLineData& l = r->FVanishingPoints[c.vp].persLine1;
    const sFPos g = l.movePoint.pos;
    // The rotation handle is put on the guide's move point, so the target's direction from g is
    // the pointer's direction before clamping.
    r->FVanishingPoints[c.vp].persLine1.rotPoint1.pos = g;
    const sFSize delta{50 * std::cos(c.pointer * kDeg), 50 * std::sin(c.pointer * kDeg)};
    sFPos t;
    r->getCorrectpos(delta, c.vp, t, 0, pecGuide1Rotate1);
    EXPECT_NEAR(std::atan2(t.y - g.y, t.x - g.x) / kDeg, c.want, 1e-3);
  }
}

TEST(PersEdit, HorizonAndGroundMoveOnlyAlongTheNormal) {
  auto r = MakePers(typeRulerPersOne);
  IdentityView(*r);
  // calcRelativeControlPoint fills the screen horizon and ground handles. They are copied into the
  // stored grid before prepareMovePoint, so getCorrectpos starts from them.
  r->calcRelativeControlPoint();
  r->FGridPoint.horizonLevel = r->FViewGridPoint.horizonLevel;
  r->FGridPoint.groundLevel = r->FViewGridPoint.groundLevel;
  r->prepareMovePoint();
  sFPos t;
  // The x part of (25, -10) is dropped: x stays at the eye-level point's x and y moves by -10.
  r->getCorrectpos(sFSize{25, -10}, -1, t, 0, pecHorizonLevel);
  EXPECT_NEAR(t.x, r->FEyeLevel.movePoint.pos.x, 1e-3);
  EXPECT_NEAR(t.y, r->FGridPoint.horizonLevel.pos.y - 10, 1e-3);
  r->getCorrectpos(sFSize{25, 10}, -1, t, 0, pecGroundLevel);
  EXPECT_NEAR(t.x, r->FGridPoint.groundLevel.pos.x, 1e-3);
  // The horizon handle sits above the eye-level point, the ground handle
  // below the near edge.
  EXPECT_LT(r->FGridPoint.horizonLevel.pos.y, r->FEyeLevel.movePoint.pos.y);
  EXPECT_GT(r->FGridPoint.groundLevel.pos.y, r->FGridPoint.floorPoint1.pos.y);
}

TEST(PersEdit, CommandsWithoutATargetLeaveItAtTheOrigin) {
  auto r = MakePers(typeRulerPersTwo);
  r->prepareMovePoint();
  for (TPersEditCommand cmd :
       {pecNone, pecFloor1, pecEyeLevelReset, pecEyeLevelAngle, pecFloor4Ctrl}) {
    sFPos t{5, 5};
    // None of these commands has a target: t is reset to (0, 0) rather than left at (5, 5).
    r->getCorrectpos(sFSize{10, 10}, -1, t, 0, cmd);
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
  }
}

TEST(PersEdit, AltSlidesAFloorCornerAlongTheNearerEdge) {
  auto r = MakePers(typeRulerPersTwo);
  r->prepareMovePoint();
  // A copy of the stored grid taken before the call, for the ends of the edge.
  const SPersGridData s = r->FGridPoint;
  sFPos c1, c2, c3, c4;
  // Towards corner 2, a little off the edge.
  const sFPos towards2{(s.floorPoint2.pos.x - s.floorPoint1.pos.x) * 0.2f,
                       (s.floorPoint2.pos.y - s.floorPoint1.pos.y) * 0.2f + 3};
  // The outputs come in this order: corner 4 before corner 3.
  r->getCorrectposFLoor(c1, c2, kPersAlt, pecFloor1, sFSize{towards2.x, towards2.y}, c4, c3);
  const auto cross = [](sFPos a, sFPos b, sFPos p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  };
  // A cross product near zero puts corner 1 on the line through the old corners 1 and 2. Dividing
  // by 100 scales it down before the 1e-2 check.
  EXPECT_NEAR(cross(s.floorPoint1.pos, s.floorPoint2.pos, c1) / 100, 0, 1e-2);
  // Other commands leave the corners alone.
  sFPos u{1, 2};
  // pecWidth is not a floor command, so all four outputs keep the shared value (1, 2).
  r->getCorrectposFLoor(u, u, 0, pecWidth, sFSize{3, 3}, u, u);
  EXPECT_EQ(u.x, 1);
}

float Side(sFPos a, sFPos b, sFPos p) {
  // Signed distance of p from the line through a and b: the cross product over the segment's
  // length, zero when p lies on the line.
  return ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / std::hypot(b.x - a.x, b.y - a.y);
}

// The corners keep their order whatever the pointer does.
TEST(PersEdit, FloorCornersKeepTheirOrder) {
  const struct {
    const char* name;
    TRulerType kind;
    TPersEditCommand cmd;
    // A drag of 700 or 900 px, far enough to cross every limit being checked.
    sFSize delta;
  } cases[] = {
      {"two: corner 1 above the eye level", typeRulerPersTwo, pecFloor1, {0, -900}},
      {"two: corner 1 right of corner 2", typeRulerPersTwo, pecFloor1, {900, 0}},
      {"two: corner 2 left of corner 1", typeRulerPersTwo, pecFloor2, {-900, 0}},
      {"two: corner 3 below corner 1", typeRulerPersTwo, pecFloor3, {0, 900}},
      {"two: corner 4 beyond corner 2", typeRulerPersTwo, pecFloor4, {900, 0}},
      {"two: corner 4 above the eye level", typeRulerPersTwo, pecFloor4, {0, -900}},
      {"three: corner 2 with Ctrl past vanishing point 1",
       typeRulerPersThree,
       pecFloor2Ctrl,
       {900, -100}},
      {"one: corner 3 onto the eye level", typeRulerPersOne, pecFloor3, {0, -900}},
      {"one: corner 1 above corner 3", typeRulerPersOne, pecFloor1, {0, -700}},
      {"one: corner 4 below corner 2", typeRulerPersOne, pecFloor4Ctrl, {0, 700}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = MakePers(c.kind);
    r->prepareMovePoint();
    sFPos c1, c2, c3, c4;
    r->getCorrectposFLoor(c1, c2, 0, c.cmd, c.delta, c4, c3);
    const float ey = r->FEyeLevel.movePoint.pos.y;
    // One-point: far corners 3 and 4 lie at least 1 px below the eye level (greater y), and near
    // corners 1 and 2 at least 1 px below them. The 1e-3 allows for float error.
    if (c.kind == typeRulerPersOne) {
      EXPECT_GE(c3.y, ey + 1 - 1e-3);
      EXPECT_GE(c4.y, ey + 1 - 1e-3);
      EXPECT_GE(c1.y, c3.y + 1 - 1e-3);
      EXPECT_GE(c2.y, c4.y + 1 - 1e-3);
      continue;
    }
    // Two- and three-point: corner 1 is the lowest by at least 1 px, with corner 3 left of it and
    // corner 2 right. Corner 4 lies between them in x, above corners 2 and 3, but still below the
    // eye level.
    EXPECT_GE(c1.y, std::max({c2.y, c3.y, c4.y, ey}) + 1 - 1e-3);
    EXPECT_LT(c3.x, c1.x);
    EXPECT_LT(c1.x, c2.x);
    EXPECT_LT(c3.x, c4.x);
    EXPECT_LT(c4.x, c2.x);
    EXPECT_LT(c4.y, std::min(c2.y, c3.y));
    EXPECT_GT(c4.y, ey);
    if (c.cmd == pecFloor2Ctrl) {
      // Corner 2 moved with Ctrl stays left of vanishing point 1.
      EXPECT_LT(c2.x, r->FVanishingPoints[1].vanishingPoint.pos.x);
    }
  }
}

// With Ctrl the vanishing points stay: after a step of corner 1, the next
// step slides corners 2 and 3 along their lines to the ones through the
// moved corner.
TEST(PersEdit, FloorPartnersFollowThePrecedingStep) {
  auto r = MakePers(typeRulerPersTwo);
  r->prepareMovePoint();
  sFPos c1, c2, c3, c4;
  r->getCorrectposFLoor(c1, c2, kPersCtrl, pecFloor1Ctrl, sFSize{6, 30}, c4, c3);
  // The first step is applied; the second call, with the same delta, then works from the moved
  // corners.
  r->movePointFloor(c1, c2, pecFloor1Ctrl, c4, c3);
  r->getCorrectposFLoor(c1, c2, kPersCtrl, pecFloor1Ctrl, sFSize{6, 30}, c4, c3);
  const sFPos v0 = r->FVanishingPoints[0].vanishingPoint.pos;
  const sFPos v1 = r->FVanishingPoints[1].vanishingPoint.pos;
  // Each pair of adjacent corners lies on a line through its edge's vanishing point: 1 and 2 with
  // point 1, 1 and 3 with point 0, and so on.
  EXPECT_NEAR(Side(v1, c1, c2), 0, 1e-2);
  EXPECT_NEAR(Side(v0, c1, c3), 0, 1e-2);
  EXPECT_NEAR(Side(v0, c2, c4), 0, 1e-2);
  EXPECT_NEAR(Side(v1, c3, c4), 0, 1e-2);
}

// Guide 2 of vanishing point 0 keeps guide 1 below the vertical as the
// vanishing point slides: a pointer far below turns it no further than guide
// 1 at 89.5 degrees allows.
TEST(PersEdit, GuideTwoRotationKeepsGuideOneInItsQuarter) {
  auto r = MakePers(typeRulerPersTwo);
  r->prepareMovePoint();
  const sFPos g = r->FVanishingPoints[0].persLine2.movePoint.pos;
  // The rotation handle is put on guide 2's move point, so the pointer's direction is measured
  // from it.
  r->FVanishingPoints[0].persLine2.rotPoint1.pos = g;
  sFPos t;
  // Below the eye direction: half a degree.
  r->getCorrectpos(sFSize{50 * std::cos(-20 * kDeg), 50 * std::sin(-20 * kDeg)}, 0, t, 0,
                   pecGuide2Rotate1);
  EXPECT_NEAR(std::atan2(t.y - g.y, t.x - g.x) / kDeg, 0.5f, 1e-3);
  // Steep: the vanishing point would pass under guide 1's handle.
  r->getCorrectpos(sFSize{50 * std::cos(70 * kDeg), 50 * std::sin(70 * kDeg)}, 0, t, 0,
                   pecGuide2Rotate1);
  // Applied to the FTmp copies, which are read back below.
  r->movePoint(t, 0, pecGuide2Rotate1);
  const SVanishingPoint& v = r->FTmpVanishings[0];
  // 1.5620697 rad is 89.5 degrees: the angle from the vanishing point to guide 1's handle stays
  // within that limit.
  EXPECT_LE(AngleOf(v.vanishingPoint.pos, v.persLine1.movePoint.pos), 1.5620697f + 1e-4f);
}

TEST(PersEdit, HeightHandlesStayOverTheirEdge) {
  // One- and two-point: x between the corners of the edge.
  for (TRulerType kind : {typeRulerPersOne, typeRulerPersTwo}) {
    SCOPED_TRACE(KindName(kind));
    auto r = MakePers(kind);
    r->prepareMovePoint();
    sFPos t;
    // A 2000 px push to the left clamps x to the leftmost of corners 1 and 2.
    r->getCorrectpos(sFSize{-2000, 0}, -1, t, 0, pecHeight1);
    EXPECT_NEAR(t.x, std::min(r->FGridPoint.floorPoint1.pos.x, r->FGridPoint.floorPoint2.pos.x),
                1e-3);
  }
  // Two-point with Ctrl: on the line towards vanishing point 1 and not past
  // the vertical through corner 2.
  auto r = MakePers(typeRulerPersTwo);
  r->prepareMovePoint();
  sFPos t;
  // With Ctrl, a push to the right follows the line from height handle 1 to vanishing point 1 and
  // stops at corner 2's x.
  r->getCorrectpos(sFSize{2000, 0}, -1, t, kPersCtrl, pecHeight1);
  const sFPos h = r->FGridPoint.heightPoint1.pos;
  const sFPos v1 = r->FVanishingPoints[1].vanishingPoint.pos;
  EXPECT_NEAR(Side(h, v1, t), 0, 1e-2);
  EXPECT_NEAR(t.x, r->FGridPoint.floorPoint2.pos.x, 1e-2);
  // Three-point: within the wedge from vanishing point 2 over the edge.
  auto three = MakePers(typeRulerPersThree);
  three->prepareMovePoint();
  // A push left and down lands on the line from vanishing point 2 through corner 1, which is the
  // edge of the wedge.
  three->getCorrectpos(sFSize{-900, 100}, -1, t, 0, pecHeight1);
  const sFPos v2 = three->FVanishingPoints[2].vanishingPoint.pos;
  const sFPos c1 = three->FGridPoint.floorPoint1.pos;
  EXPECT_NEAR(Side(v2, c1, t), 0, 1e-2);
  // A push far upward stops 0.1 px short of vanishing point 2, at v2.y + 0.1.
  three->getCorrectpos(sFSize{0, -2000}, -1, t, 0, pecHeight2);
  EXPECT_NEAR(t.y, v2.y + 0.1f, 1e-3);
}

}  // namespace
}  // namespace ruler_pers_edit_test
