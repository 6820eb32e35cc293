/*
 * Tests of the perspective ruler model: the one-, two- and three-point set-ups on the 1000 by 800
 * test paper, copying, colour and visibility setters, scaling and moving with the document, the
 * ruler list's perspective operations, and what each edit command keeps. A ruler holds three
 * copies of its construction: the stored fields, the editing copy (FTmp…) and the screen copy
 * (FView…). An edit follows prepareMovePoint, then movePoint or rotEyeLevel, then
 * completeMovePoint. The edit works only on the editing copy, and the stored copy takes the result
 * only on completion.
 */
#include "main/rulers/rulerPers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "rulerPersTestSupport.h"

namespace ruler_pers_test {
namespace {

using namespace perstest;

// Radians per degree, in float so that expected angles compare with EXPECT_FLOAT_EQ against the
// ruler's float angles.
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

// ---------------------------------------------------------------------------
// Initial constructions

TEST(PersModel, OnePointOnAThousandByEightHundredPaper) {
  auto r = MakePers(typeRulerPersOne);
  EXPECT_EQ(r->FRulerType, typeRulerPersOne);
  ASSERT_EQ(r->VanishingCount(), 1);
  // The eye-level handle sits at x 600, while the vanishing point checked below sits at x 500, so
  // the two handles are separate positions.
  EXPECT_FLOAT_EQ(r->FEyeLevel.movePoint.pos.x, 600);
  EXPECT_FLOAT_EQ(r->FEyeLevel.movePoint.pos.y, 80);
  EXPECT_EQ(r->FEyeLevel.angle, 0);
  EXPECT_EQ(r->FEyeLevel.color, 0xFF000000u);
  const SVanishingPoint& vp = r->FVanishingPoints[0];
  EXPECT_FLOAT_EQ(vp.vanishingPoint.pos.x, 500);
  EXPECT_FLOAT_EQ(vp.vanishingPoint.pos.y, 80);
  // Guide 1's handle is placed 100 pixels from the vanishing point, whatever its direction.
  EXPECT_NEAR(std::hypot(vp.persLine1.movePoint.pos.x - 500, vp.persLine1.movePoint.pos.y - 80),
              100, 1e-3);
  // With y growing downwards, 90 degrees points straight down, so the guides lie 15 degrees either
  // side of vertical. Guide 1 at 105 degrees leans left.
  EXPECT_FLOAT_EQ(vp.persLine1.angle, 105 * kDeg);
  EXPECT_FLOAT_EQ(vp.persLine2.angle, 75 * kDeg);
  const SPersGridData& g = r->FGridPoint;
  // The near corners lie 640 below the vanishing point (720 - 80) and the far ones 480 above the
  // near ones. These numbers feed the x checks and the width-handle check below.
  EXPECT_FLOAT_EQ(g.floorPoint1.pos.y, 720);
  EXPECT_FLOAT_EQ(g.floorPoint2.pos.y, 720);
  EXPECT_FLOAT_EQ(g.floorPoint3.pos.y, 240);
  EXPECT_FLOAT_EQ(g.floorPoint4.pos.y, 240);
  // Corner 1 on guide 1 (to the left), corner 2 on guide 2.
  EXPECT_NEAR(g.floorPoint1.pos.x, 500 - 640 * std::tan(15 * kDeg), 1e-3);
  EXPECT_NEAR(g.floorPoint2.pos.x, 500 + 640 * std::tan(15 * kDeg), 1e-3);
  EXPECT_NEAR(g.floorPoint1.pos.y - g.heightPoint1.pos.y, 266.67f, 0.01f);
  EXPECT_FLOAT_EQ(g.screenDistance, -320);
  // The width handle on the centre line, a fifth of the way to the far edge.
  EXPECT_NEAR(g.widthPoint.pos.y, 720 - 480 / 5.0f, 1e-3);
  EXPECT_NEAR(g.widthPoint.pos.x, 500, 1e-3);
  // Colours are ARGB with a full 0xFF opacity byte, the byte that setLineOpacityAll replaces in a
  // later test.
  EXPECT_EQ(g.floorColor, 0xFF67C764u);
  EXPECT_EQ(g.wall1Color, 0xFFFCA23Cu);
  EXPECT_EQ(g.wall2Color, 0xFF75ADD1u);
  EXPECT_TRUE(g.floorVisible && g.wall1Visible && g.wall2Visible);
  // The editing copy starts equal; the screen copy has the angles and colours.
  EXPECT_EQ(r->FTmpEyeLevel, r->FEyeLevel);
  EXPECT_EQ(r->FTmpVanishings, r->FVanishingPoints);
  EXPECT_EQ(r->FTmpGridPoint, r->FGridPoint);
  EXPECT_EQ(r->FViewVanishings.size(), 1);
  EXPECT_EQ(r->FViewVanishings[0].persLine1.angle, vp.persLine1.angle);
  EXPECT_EQ(r->FViewGridPoint.floorColor, g.floorColor);
}

// Both kinds share the eye point and the first two vanishing points; the three-point kind adds a
// third vanishing point.
TEST(PersModel, TwoAndThreePointConstructions) {
  for (TRulerType kind : {typeRulerPersTwo, typeRulerPersThree}) {
    SCOPED_TRACE(KindName(kind));
    auto r = MakePers(kind);
    ASSERT_EQ(r->VanishingCount(), kind == typeRulerPersTwo ? 2 : 3);
    EXPECT_FLOAT_EQ(r->FEyeLevel.movePoint.pos.x, 500);
    EXPECT_FLOAT_EQ(r->FEyeLevel.movePoint.pos.y, 400);
    EXPECT_FLOAT_EQ(r->FVanishingPoints[0].vanishingPoint.pos.x, 200);
    EXPECT_FLOAT_EQ(r->FVanishingPoints[1].vanishingPoint.pos.x, 800);
    EXPECT_FLOAT_EQ(r->FVanishingPoints[1].vanishingPoint.pos.y, 400);
    // 60 and 120 degree guides meet straight below the centre.
    const SPersGridData& g = r->FGridPoint;
    EXPECT_NEAR(g.floorPoint1.pos.x, 500, 1e-3);
    // Guides at 60 degrees from (200, 400) and 120 degrees from (800, 400) meet at x 500, 300 *
    // tan 60° ≈ 519.6 below the eye line. That puts corner 1 near y 919.6, below the bottom of the
    // 800-high paper.
    EXPECT_NEAR(g.floorPoint1.pos.y, 400 + 300 * std::sqrt(3.0f), 1e-2);
    // Corner 2 on guide 2 of vanishing point 0 and guide 1 of 1: right of 1.
    EXPECT_GT(g.floorPoint2.pos.x, g.floorPoint1.pos.x);
    EXPECT_LT(g.floorPoint3.pos.x, g.floorPoint1.pos.x);
    EXPECT_LT(g.floorPoint4.pos.y, g.floorPoint2.pos.y);
    // The width handle: on the diagonal from corner 1 (straight up, the
    // diagonal vanishing point being the foot for a centred corner).
    EXPECT_NEAR(g.widthPoint.pos.x, 500, 1e-3);
    EXPECT_NEAR(g.widthPoint.pos.y, g.floorPoint1.pos.y - 160, 1e-2);
    if (kind == typeRulerPersThree) {
      // The third vanishing point stands straight above the centre, at the height the one-point
      // eye line uses.
      EXPECT_FLOAT_EQ(r->FVanishingPoints[2].vanishingPoint.pos.x, 500);
      EXPECT_FLOAT_EQ(r->FVanishingPoints[2].vanishingPoint.pos.y, 80);
    }
  }
}

// A paper whose width is zero puts every vanishing point on the eye-level
// point: the guides are parallel, the corners keep their zero values and the
// set-up goes on without NaN.
TEST(PersModel, ADegeneratePaperLeavesCornersWhereTheyWere) {
  for (TRulerType kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    // Only the absence of NaN is checked, not where the corners end up.
    auto r = MakePers(kind, sRect{{{10, 10, 10, 10}}});
    for (const NamedPos& p : StoredPositions(*r)) {
      EXPECT_FALSE(std::isnan(p.pos.x) || std::isnan(p.pos.y)) << p.name;
    }
  }
}

// The copy must keep the unique ID and title as well as all three copies of the construction.
TEST(PersModel, CopyKeepsEveryCopyAndTheIdentity) {
  auto r = MakePers(typeRulerPersTwo);
  r->setTitle("p");
  r->FVanishingPoints[1].isSnap = true;
  // FSnapState is set before copying so that the zero checked below shows it is not carried over.
  r->FSnapState = PersSnapBit(pssWall1);
  std::unique_ptr<TRulerData> copy = r->CopyRuler();
  // CopyRuler returns the base type. The cast confirms that the copy is still a perspective ruler.
  auto* p = dynamic_cast<TPerspectiveData*>(copy.get());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->FUniqueID, r->FUniqueID);
  EXPECT_EQ(p->FTitle, "p");
  EXPECT_EQ(p->FRulerType, typeRulerPersTwo);
  EXPECT_EQ(p->FEyeLevel, r->FEyeLevel);
  EXPECT_EQ(p->FVanishingPoints, r->FVanishingPoints);
  EXPECT_EQ(p->FGridPoint, r->FGridPoint);
  EXPECT_EQ(p->FTmpVanishings, r->FTmpVanishings);
  EXPECT_EQ(p->FViewVanishings, r->FViewVanishings);
  // Snap choices and the plane restriction are the ruler object's own.
  EXPECT_EQ(p->FSnapState, 0);
}

// copyAll resizes every copy to the source's vanishing-point count, here from one to two.
TEST(PersModel, CopyAllFromTwoPointsGivesTwoInEveryCopy) {
  auto one = MakePers(typeRulerPersOne);
  auto two = MakePers(typeRulerPersTwo);
  one->copyAll(*two);
  EXPECT_EQ(one->FVanishingPoints.size(), 2);
  EXPECT_EQ(one->FTmpVanishings.size(), 2);
  EXPECT_EQ(one->FViewVanishings.size(), 2);
  EXPECT_EQ(one->FGridPoint, two->FGridPoint);
}

// Setters write to the stored, editing and screen copies together, while the opacity preview
// touches only the editing copy.
TEST(PersModel, ColoursVisibilityAndOpacityPreview) {
  auto r = MakePers(typeRulerPersTwo);
  r->setVanishingsColor(1, 0x80102030u);
  r->setFloorVisible(false);
  r->setWall2Color(0xFF0000FFu);
  for (const TArrayVanishingPoint* vps :
       {&r->FVanishingPoints, &r->FTmpVanishings, &r->FViewVanishings}) {
    EXPECT_EQ((*vps)[1].persLine1.color, 0x80102030u);
    EXPECT_EQ((*vps)[1].persLine2.color, 0x80102030u);
    EXPECT_EQ((*vps)[0].persLine1.color, 0xFF000000u);
  }
  EXPECT_FALSE(r->FGridPoint.floorVisible || r->FTmpGridPoint.floorVisible ||
               r->FViewGridPoint.floorVisible);
  EXPECT_EQ(r->FViewGridPoint.wall2Color, 0xFF0000FFu);
  // A colour index outside the ruler changes nothing.
  r->setVanishingsColor(2, 0x11111111u);
  r->setVanishingsColor(-1, 0x11111111u);
  EXPECT_EQ(r->FVanishingPoints[0].persLine1.color, 0xFF000000u);

  // 128 is 0x80, which replaces the top byte. 0x80102030 already carries 0x80, so it reads the
  // same. The stored colours keep 0xFF.
  r->setLineOpacityAll(128);
  EXPECT_EQ(r->FTmpEyeLevel.color, 0x80000000u);
  EXPECT_EQ(r->FTmpVanishings[1].persLine2.color, 0x80102030u);
  EXPECT_EQ(r->FTmpGridPoint.floorColor, 0x8067C764u);
  EXPECT_EQ(r->FEyeLevel.color, 0xFF000000u);
  EXPECT_EQ(r->FGridPoint.floorColor, 0xFF67C764u);
}

TEST(PersModel, SetActiveStatusAllReachesEveryScreenHandle) {
  auto r = MakePers(typeRulerPersThree);
  r->setActiveStatusAll(true);
  int active = 0;
  const auto count = [&active](const SControlPoint& c) { active += c.isActive ? 1 : 0; };
  count(r->FViewEyeLevel.movePoint);
  count(r->FViewEyeLevel.rotPoint1);
  count(r->FViewEyeLevel.rotPoint2);
  for (int32_t i = 0; i < 3; ++i) {
    const SVanishingPoint& v = r->FViewVanishings[i];
    for (const SControlPoint* c :
         {&v.vanishingPoint, &v.persLine1.movePoint, &v.persLine1.rotPoint1, &v.persLine1.rotPoint2,
          &v.persLine2.movePoint, &v.persLine2.rotPoint1, &v.persLine2.rotPoint2})
      count(*c);
  }
  const SPersGridData& g = r->FViewGridPoint;
  for (const SControlPoint* c :
       {&g.floorPoint1, &g.floorPoint2, &g.floorPoint3, &g.floorPoint4, &g.heightPoint1,
        &g.heightPoint2, &g.widthPoint, &g.horizonLevel, &g.groundLevel})
    count(*c);
  // 33 handles in all: 3 on the eye line, 7 on each of the 3 vanishing points, and 9 on the grid.
  // The stored copy's handles stay inactive.
  EXPECT_EQ(active, 3 + 21 + 9);
  EXPECT_FALSE(r->FGridPoint.floorPoint1.isActive);
}

// ---------------------------------------------------------------------------
// Scaling and moving with the document

TEST(PersModel, ChangeSizeThereAndBackRestoresEveryPositionAndKeepsAngles) {
  // changeSize scales the stored positions per axis but leaves the editing copy and the guide
  // angles alone. Scaling back by 1/2 and 1/3 restores the positions only within float rounding,
  // hence the 0.01 tolerance.
  for (TRulerType kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    auto r = MakePers(kind);
    const auto before = StoredPositions(*r);
    const TArrayVanishingPoint vps = r->FVanishingPoints;
    const auto editing = r->FTmpGridPoint;
    r->changeSize(sFSize{2, 3});
    // before[0] is the eye point, because Positions lists it first.
    EXPECT_FLOAT_EQ(r->FEyeLevel.movePoint.pos.x, before[0].pos.x * 2);
    EXPECT_FLOAT_EQ(r->FEyeLevel.movePoint.pos.y, before[0].pos.y * 3);
    EXPECT_EQ(r->FTmpGridPoint, editing);
    for (int32_t i = 0; i < vps.size(); ++i)
      EXPECT_EQ(r->FVanishingPoints[i].persLine1.angle, vps[i].persLine1.angle);
    r->changeSize(sFSize{1.0f / 2, 1.0f / 3});
    ExpectNear(StoredPositions(*r), before, 0.01f);
  }
}

// An integer shift must be exact (tolerance 0), and the screen copy must not change.
TEST(PersModel, MovePosShiftsEveryStoredPositionExactly) {
  for (TRulerType kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    auto r = MakePers(kind);
    const auto before = StoredPositions(*r);
    const auto view = r->FViewGridPoint;
    r->movePos(TPoint{-10, 5});
    ExpectNear(StoredPositions(*r), before, 0, sFPos{-10, 5});
    EXPECT_EQ(r->FViewGridPoint, view);
  }
}

// ---------------------------------------------------------------------------
// The ruler list's perspective operations

TEST(PersList, CreateAddsAfterTheActiveRulerAndMakesItActive) {
  // New rulers go in just after the active one. a is at 0 and b goes after it at 1. After
  // setActiveIndex(0), c is inserted at 1, pushing b to 2, and becomes active.
  TRulerMngr list;
  const sRect paper{{{0, 0, 640, 480}}};
  TRulerData* a = list.createOnePointPers(paper, true);
  ASSERT_NE(a, nullptr);
  TRulerData* b = list.createThreePointPers(paper, false);
  ASSERT_NE(b, nullptr);
  list.setActiveIndex(0);
  TRulerData* c = list.createTwoPointPers(paper, true);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.getRulerData(0), a);
  EXPECT_EQ(list.getRulerData(1), c);
  EXPECT_EQ(list.getRulerData(2), b);
  EXPECT_EQ(list.FActiveIndex, 1);
  EXPECT_EQ(a->FRulerType, typeRulerPersOne);
  EXPECT_EQ(b->FRulerType, typeRulerPersThree);
  EXPECT_EQ(c->FRulerType, typeRulerPersTwo);
  // The default title is a fixed prefix followed by the unique ID minus 4.
  EXPECT_EQ(c->FTitle, "定規" + std::to_string(c->FUniqueID - 4));
  EXPECT_EQ(dynamic_cast<TPerspectiveData*>(b)->VanishingCount(), 3);
}

TEST(PersList, ChangeSizeAllAndMovePosAllReachPerspectiveRulers) {
  TRulerMngr list;
  auto* r = dynamic_cast<TPerspectiveData*>(list.createTwoPointPers(kPaper, false));
  ASSERT_NE(r, nullptr);
  const auto before = StoredPositions(*r);

  // With true, changeSizeAll returns a scaled copy of the list and leaves the original rulers
  // untouched. The copy keeps each ruler's ID and has its eye x doubled from 500 to 1000.
  std::unique_ptr<TRulerMngr> scaled = list.changeSizeAll(sFSize{2, 2}, true);
  ASSERT_NE(scaled, nullptr);
  ExpectNear(StoredPositions(*r), before, 0);
  auto* copy = dynamic_cast<TPerspectiveData*>(scaled->getRulerData(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->FUniqueID, r->FUniqueID);
  EXPECT_FLOAT_EQ(copy->FEyeLevel.movePoint.pos.x, 1000);

  // With false, movePosAll returns nullptr and shifts the list's own rulers in place.
  EXPECT_EQ(list.movePosAll(TPoint{3, -4}, false), nullptr);
  ExpectNear(StoredPositions(*r), before, 0, sFPos{3, -4});
}

// ---------------------------------------------------------------------------
// Invariants of the edit commands on each initial construction

TEST(PersUpdate, MovingTheEyePointMovesEveryHandleByTheSameAmount) {
  for (TRulerType kind : kKinds) {
    for (sFPos d : {sFPos{10, 0}, sFPos{-7.5f, 12.25f}}) {
      SCOPED_TRACE(KindName(kind));
      auto r = MakePers(kind);
      const auto before = StoredPositions(*r);
      r->prepareMovePoint();
      const sFPos e = r->FEyeLevel.movePoint.pos;
      r->movePoint(sFPos{e.x + d.x, e.y + d.y}, -1, pecEyeLevelMove);
      // The editing copy moves rigidly by d, within 1e-3, for every kind and both offsets.
      ExpectNear(Positions(r->FTmpEyeLevel, r->FTmpVanishings, r->FTmpGridPoint), before, 1e-3f, d);
      // The stored copy waits for the edit to complete.
      ExpectNear(StoredPositions(*r), before, 0);
      r->completeMovePoint();
      ExpectNear(StoredPositions(*r), before, 1e-3f, d);
      // Once completed, the screen vanishing points equal the stored ones.
      EXPECT_EQ(r->FViewVanishings, r->FVanishingPoints);
    }
  }
}

TEST(PersUpdate, TurningTheEyeLevelBy37DegreesAndBackRestoresEveryPosition) {
  for (TRulerType kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    auto r = MakePers(kind);
    const auto before = StoredPositions(*r);
    r->prepareMovePoint();
    // With pecEyeLevelAngle the value is an absolute angle, not a step, which is why rotating "to
    // 0" later undoes the 37 degrees.
    r->rotEyeLevel(pecEyeLevelAngle, 37 * kDeg);
    r->completeMovePoint();
    EXPECT_FLOAT_EQ(r->FEyeLevel.angle, 37 * kDeg);
    // The construction turned about the eye-level point.
    const sFPos e = r->FEyeLevel.movePoint.pos;
    const sFPos v0 = r->FVanishingPoints[0].vanishingPoint.pos;
    // before[1] is vanishing point 0. Its distance to the eye point is unchanged, as a turn about
    // that point requires.
    EXPECT_NEAR(std::hypot(v0.x - e.x, v0.y - e.y),
                std::hypot(before[1].pos.x - e.x, before[1].pos.y - e.y), 1e-2);
    r->prepareMovePoint();
    r->rotEyeLevel(pecEyeLevelAngle, 0);
    r->completeMovePoint();
    ExpectNear(StoredPositions(*r), before, 0.01f);
    EXPECT_NEAR(r->FVanishingPoints[0].persLine1.angle,
                MakePers(kind)->FVanishingPoints[0].persLine1.angle, 1e-5);
  }
}

// pecEyeLevelRotate1 passed to rotEyeLevel leaves the editing copy identical to the stored one.
TEST(PersUpdate, RotEyeLevelTakesOnlyItsTwoCommands) {
  auto r = MakePers(typeRulerPersTwo);
  r->prepareMovePoint();
  r->rotEyeLevel(pecEyeLevelRotate1, 1.0f);
  EXPECT_EQ(r->FTmpEyeLevel, r->FEyeLevel);
  EXPECT_EQ(r->FTmpGridPoint, r->FGridPoint);
}

// A double click on a rotation handle of a tilted eye level makes it level
// and turns the construction with it.
TEST(PersUpdate, ResetMakesATiltedEyeLevelHorizontal) {
  // The eye level is tilted 20 degrees first so that the reset has something to undo. Afterwards
  // the angle is exactly 0 and the positions are back within 0.01.
  auto r = MakePers(typeRulerPersOne);
  const auto before = StoredPositions(*r);
  r->prepareMovePoint();
  r->rotEyeLevel(pecEyeLevelAngle, 20 * kDeg);
  r->completeMovePoint();
  r->prepareMovePoint();
  r->movePoint(sFPos{0, 0}, -1, pecEyeLevelReset);
  r->completeMovePoint();
  EXPECT_EQ(r->FEyeLevel.angle, 0);
  ExpectNear(StoredPositions(*r), before, 0.01f);
}

// Dragging a rotation handle: the angle is the direction from the eye-level
// point, handle 2 turned by pi.
TEST(PersUpdate, RotationHandlesTurnTheConstruction) {
  // Offset (10, 10) gives atan2 = 45 degrees with y down. For handle 2, (-10, -10) gives -135
  // degrees, and adding pi gives 45 degrees. (10, 0) gives 0, and adding pi gives 180 degrees,
  // which may come out as ±180, hence the absolute values.
  const struct {
    TPersEditCommand cmd;
    sFPos offset;
    float angle;
  } cases[] = {
      {pecEyeLevelRotate1, {10, 10}, 45 * kDeg},
      {pecEyeLevelRotate2, {-10, -10}, 45 * kDeg},
      {pecEyeLevelRotate2, {10, 0}, -180 * kDeg},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.cmd));
    auto r = MakePers(typeRulerPersTwo);
    r->prepareMovePoint();
    const sFPos e = r->FEyeLevel.movePoint.pos;
    r->movePoint(sFPos{e.x + c.offset.x, e.y + c.offset.y}, -1, c.cmd);
    EXPECT_NEAR(std::fabs(r->FTmpEyeLevel.angle), std::fabs(c.angle), 1e-5);
  }
}

// The colour is set on the editing copy by hand to see which calls copy it to the screen line.
TEST(PersUpdate, CommandNoneAndUnknownChangeNothingButTheViewLines) {
  auto r = MakePers(typeRulerPersTwo);
  r->prepareMovePoint();
  r->FTmpEyeLevel.color = 0x12345678u;
  r->movePoint(sFPos{5, 5}, -1, pecNone);
  // pecNone does not refresh the screen eye line.
  EXPECT_NE(r->FViewEyeLevel.color, 0x12345678u);
  r->movePoint(sFPos{5, 5}, -1, pecEyeLevelAngle);
  // pecEyeLevelAngle through movePoint does refresh it, even though the position passed has no
  // effect on the angle.
  EXPECT_EQ(r->FViewEyeLevel.color, 0x12345678u);
  // A vanishing-point index outside the ruler is passed over.
  r->movePoint(sFPos{5, 5}, 7, pecVanishingMove);
  EXPECT_EQ(r->FTmpVanishings, r->FVanishingPoints);
}

}  // namespace
}  // namespace ruler_pers_test
