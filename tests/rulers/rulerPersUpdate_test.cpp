#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "main/raster/floatGeometry.h"
#include "main/raster/ttc.h"
#include "main/rulers/rulerPers.h"
#include "rulerPersTestSupport.h"

namespace ruler_pers_update_test {
namespace {

using namespace perstest;

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

// Signed area test: zero when p lies on the line through a and b.
float Side(sFPos a, sFPos b, sFPos p) {
  return ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / std::hypot(b.x - a.x, b.y - a.y);
}

TEST(PersUpdate, TurningBy90DegreesTurnsAboutTheEyePoint) {
  for (TRulerType kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    auto r = MakePers(kind);
    const auto before = StoredPositions(*r);
    const sFPos e = r->FEyeLevel.movePoint.pos;
    r->prepareMovePoint();
    r->rotEyeLevel(pecEyeLevelAngle, 90 * kDeg);
    const auto turned = Positions(r->FTmpEyeLevel, r->FTmpVanishings, r->FTmpGridPoint);
    for (size_t i = 0; i < before.size(); ++i) {
      SCOPED_TRACE(before[i].name);
      // A one-point ruler has no second wall to turn.
      if (kind == typeRulerPersOne && before[i].name == "height2") continue;
      // (dx, dy) becomes (-dy, dx).
      EXPECT_NEAR(turned[i].pos.x - e.x, -(before[i].pos.y - e.y), 1e-2);
      EXPECT_NEAR(turned[i].pos.y - e.y, before[i].pos.x - e.x, 1e-2);
    }
    r->completeMovePoint();
    r->prepareMovePoint();
    r->rotEyeLevel(pecEyeLevelAngle, 0);
    r->completeMovePoint();
    ExpectNear(StoredPositions(*r), before, 0.01f);
  }
}

// Vanishing point 0 dragged towards vanishing point 1 stops taking effect
// once corner 4 would leave the span between corners 3 and 2.
TEST(PersUpdate, AVanishingPointMoveThatBreaksTheFloorIsRefused) {
  auto r = MakePers(typeRulerPersTwo);
  r->prepareMovePoint();
  float accepted = r->FTmpVanishings[0].vanishingPoint.pos.x;
  bool refused = false;
  for (float x = 220; x < 800; x += 20) {
    const sFPos before = r->FTmpVanishings[0].vanishingPoint.pos;
    r->movePoint(sFPos{x, 400}, 0, pecVanishingMove);
    const sFPos after = r->FTmpVanishings[0].vanishingPoint.pos;
    if (after.x == x) {
      accepted = x;
    } else {
      refused = true;
      EXPECT_EQ(after.x, before.x);
    }
    const SPersGridData& g = r->FTmpGridPoint;
    EXPECT_LT(g.floorPoint3.pos.x, g.floorPoint4.pos.x) << x;
    EXPECT_LT(g.floorPoint4.pos.x, g.floorPoint2.pos.x) << x;
    // The corners stay where the guides meet.
    EXPECT_NEAR(Side(after, g.floorPoint1.pos, g.floorPoint3.pos), 0, 1e-2) << x;
    EXPECT_NEAR(Side(after, g.floorPoint2.pos, g.floorPoint4.pos), 0, 1e-2) << x;
  }
  EXPECT_TRUE(refused);
  EXPECT_GT(accepted, 200);
  // Towards vanishing point 1 the floor folds over soon.
  auto s = MakePers(typeRulerPersTwo);
  s->prepareMovePoint();
  s->movePoint(sFPos{790, 400}, 0, pecVanishingMove);
  EXPECT_EQ(s->FTmpVanishings[0].vanishingPoint.pos.x, 200);
  EXPECT_EQ(s->FTmpGridPoint, s->FGridPoint);
}

TEST(PersUpdate, AGuideOfTheThirdVanishingPointNeverChangesTheFloor) {
  auto r = MakePers(typeRulerPersThree);
  r->prepareMovePoint();
  const sFPos g = r->FVanishingPoints[2].persLine1.movePoint.pos;
  r->movePoint(sFPos{g.x - 30, g.y + 10}, 2, pecGuide1Move);
  EXPECT_EQ(r->FTmpGridPoint, r->FGridPoint);
  EXPECT_EQ(r->FTmpVanishings[0], r->FVanishingPoints[0]);
  EXPECT_EQ(r->FTmpVanishings[1], r->FVanishingPoints[1]);
  const SVanishingPoint& v = r->FTmpVanishings[2];
  EXPECT_FLOAT_EQ(v.persLine1.angle, AngleOf(v.vanishingPoint.pos, sFPos{g.x - 30, g.y + 10}));
  EXPECT_EQ(v.persLine2, r->FVanishingPoints[2].persLine2);
}

TEST(PersUpdate, AGuideHandleOfVanishingPointZeroReDerivesTheFloor) {
  auto r = MakePers(typeRulerPersTwo);
  r->prepareMovePoint();
  const sFPos g = r->FVanishingPoints[0].persLine1.movePoint.pos;
  r->movePoint(sFPos{g.x + 15, g.y}, 0, pecGuide1Move);
  const SVanishingPoint& v0 = r->FTmpVanishings[0];
  const SVanishingPoint& v1 = r->FTmpVanishings[1];
  const SPersGridData& f = r->FTmpGridPoint;
  EXPECT_NEAR(Side(v0.vanishingPoint.pos, v0.persLine1.movePoint.pos, f.floorPoint1.pos), 0, 1e-2);
  EXPECT_NEAR(Side(v0.vanishingPoint.pos, v0.persLine1.movePoint.pos, f.floorPoint3.pos), 0, 1e-2);
  EXPECT_NEAR(Side(v1.vanishingPoint.pos, f.floorPoint1.pos, f.floorPoint2.pos), 0, 1e-2);
  // The width handle keeps to the diagonal from corner 1.
  sFPos d;
  ASSERT_TRUE(PersDiagonalPoint(d, r->FTmpVanishings, f, 0, 0));
  EXPECT_NEAR(Side(f.floorPoint1.pos, d, f.widthPoint.pos), 0, 1e-2);
}

TEST(PersUpdate, FloorCornerOneWithoutCtrlMovesTheVanishingPointsAlongTheEyeLine) {
  auto r = MakePers(typeRulerPersTwo);
  r->prepareMovePoint();
  const SPersGridData s = r->FGridPoint;
  const sFPos c1{s.floorPoint1.pos.x + 10, s.floorPoint1.pos.y + 20};
  r->movePointFloor(c1, s.floorPoint2.pos, pecFloor1, s.floorPoint4.pos, s.floorPoint3.pos);
  const sFPos v0 = r->FTmpVanishings[0].vanishingPoint.pos;
  const sFPos v1 = r->FTmpVanishings[1].vanishingPoint.pos;
  EXPECT_NEAR(v0.y, 400, 1e-3);
  EXPECT_NEAR(v1.y, 400, 1e-3);
  EXPECT_NE(v0.x, 200);
  EXPECT_NE(v1.x, 800);
  EXPECT_NEAR(Side(v0, c1, s.floorPoint3.pos), 0, 1e-2);
  EXPECT_NEAR(Side(v1, c1, s.floorPoint2.pos), 0, 1e-2);
  // Both guides 1 now pass through corner 1.
  for (int32_t i = 0; i < 2; ++i) {
    const SVanishingPoint& v = r->FTmpVanishings[i];
    EXPECT_NEAR(Side(v.vanishingPoint.pos, v.persLine1.movePoint.pos, c1), 0, 1e-2);
  }

  auto c = MakePers(typeRulerPersTwo);
  c->prepareMovePoint();
  c->movePointFloor(c1, s.floorPoint2.pos, pecFloor1Ctrl, s.floorPoint4.pos, s.floorPoint3.pos);
  EXPECT_EQ(c->FTmpVanishings[0].vanishingPoint, c->FVanishingPoints[0].vanishingPoint);
  EXPECT_EQ(c->FTmpVanishings[1].vanishingPoint, c->FVanishingPoints[1].vanishingPoint);
  EXPECT_NE(c->FTmpVanishings[0].persLine1.angle, c->FVanishingPoints[0].persLine1.angle);
  EXPECT_NEAR(Side(c->FTmpVanishings[0].vanishingPoint.pos,
                   c->FTmpVanishings[0].persLine1.movePoint.pos, c1),
              0, 1e-2);
}

TEST(PersUpdate, OnePointFloorCornerWithCtrlMovesTheVanishingPoint) {
  auto r = MakePers(typeRulerPersOne);
  r->prepareMovePoint();
  const SPersGridData s = r->FGridPoint;
  const sFPos c1{s.floorPoint1.pos.x - 40, s.floorPoint1.pos.y};
  r->movePointFloor(c1, s.floorPoint2.pos, pecFloor1Ctrl, s.floorPoint4.pos, s.floorPoint3.pos);
  const sFPos v = r->FTmpVanishings[0].vanishingPoint.pos;
  EXPECT_NEAR(v.y, r->FEyeLevel.movePoint.pos.y, 1e-3);
  EXPECT_NEAR(Side(c1, s.floorPoint3.pos, v), 0, 1e-2);
  // Corner 4 slid along the far edge onto the line from the new vanishing
  // point through corner 2.
  EXPECT_NEAR(r->FTmpGridPoint.floorPoint4.pos.y, s.floorPoint4.pos.y, 1e-3);
  EXPECT_NEAR(Side(v, s.floorPoint2.pos, r->FTmpGridPoint.floorPoint4.pos), 0, 1e-2);
}

// Both walls meet at the same height above corner 1 after either height
// handle is dragged.
TEST(PersUpdate, HeightHandlesKeepTheWallsMeetingAboveCornerOne) {
  for (TPersEditCommand cmd : {pecHeight1, pecHeight2}) {
    SCOPED_TRACE(int(cmd));
    auto r = MakePers(typeRulerPersTwo);
    r->prepareMovePoint();
    const sFPos h =
        (cmd == pecHeight1 ? r->FGridPoint.heightPoint1 : r->FGridPoint.heightPoint2).pos;
    r->movePoint(sFPos{h.x + (cmd == pecHeight1 ? 30.0f : -30.0f), h.y - 50}, -1, cmd);
    const SPersGridData& g = r->FTmpGridPoint;
    const sFPos v0 = r->FTmpVanishings[0].vanishingPoint.pos;
    const sFPos v1 = r->FTmpVanishings[1].vanishingPoint.pos;
    const sFPos c1 = g.floorPoint1.pos;
    sFPos x1, x2;
    ASSERT_TRUE(LineIntersection(x1, g.heightPoint1.pos, v1, c1, sFPos{c1.x, c1.y - 10}));
    ASSERT_TRUE(LineIntersection(x2, g.heightPoint2.pos, v0, c1, sFPos{c1.x, c1.y - 10}));
    EXPECT_NEAR(x1.y, x2.y, 1e-2);
    EXPECT_LT(x1.y, c1.y - 266);
  }
}

TEST(PersUpdate, HorizonHandleMovesTheEyeLevelAgainstTheFloor) {
  auto r = MakePers(typeRulerPersOne);
  r->FGridPoint.horizonLevel.pos = sFPos{600, 63};
  r->prepareMovePoint();
  r->movePoint(sFPos{600, 43}, -1, pecHorizonLevel);
  EXPECT_FLOAT_EQ(r->FTmpEyeLevel.movePoint.pos.y, 60);
  EXPECT_FLOAT_EQ(r->FTmpVanishings[0].vanishingPoint.pos.y, 60);
  // The near corners stay; the far ones slide along the normal onto the
  // guides from the raised vanishing point.
  const SPersGridData& g = r->FTmpGridPoint;
  EXPECT_EQ(g.floorPoint1, r->FGridPoint.floorPoint1);
  EXPECT_NEAR(g.floorPoint3.pos.x, r->FGridPoint.floorPoint3.pos.x, 1e-3);
  EXPECT_NEAR(Side(sFPos{500, 60}, g.floorPoint1.pos, g.floorPoint3.pos), 0, 1e-2);
}

TEST(PersUpdate, GroundHandleMovesTheFloorAgainstTheEyeLevel) {
  for (TRulerType kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    auto r = MakePers(kind);
    r->FGridPoint.groundLevel.pos = sFPos{0, 0};
    r->prepareMovePoint();
    const sFPos c1 = r->FGridPoint.floorPoint1.pos;
    r->movePoint(sFPos{0, 25}, -1, pecGroundLevel);
    EXPECT_FLOAT_EQ(r->FTmpGridPoint.floorPoint1.pos.y, c1.y + 25);
    EXPECT_EQ(r->FTmpEyeLevel, r->FEyeLevel);
    EXPECT_EQ(r->FTmpVanishings[0].vanishingPoint, r->FVanishingPoints[0].vanishingPoint);
    const SVanishingPoint& v = r->FTmpVanishings[0];
    EXPECT_NEAR(
        Side(v.vanishingPoint.pos, v.persLine1.movePoint.pos, r->FTmpGridPoint.floorPoint1.pos), 0,
        1e-2);
  }
}

// The width handle follows the floor and stays inside it.
TEST(PersUpdate, TheWidthHandleStaysInsideTheFloor) {
  // A ground move runs the width rule: a handle whose fraction of the centre
  // line carries it past the far edge goes just inside it.
  auto one = MakePers(typeRulerPersOne);
  one->FGridPoint.groundLevel.pos = sFPos{0, 0};
  one->FGridPoint.widthPoint.pos = sFPos{500, 200};
  one->prepareMovePoint();
  one->movePoint(sFPos{0, 0}, -1, pecGroundLevel);
  EXPECT_NEAR(one->FTmpGridPoint.widthPoint.pos.y, 240 + 0.1f, 1e-3);
  EXPECT_NEAR(one->FTmpGridPoint.widthPoint.pos.x, 500, 1e-3);

  auto two = MakePers(typeRulerPersTwo);
  two->prepareMovePoint();
  sFPos t;
  two->getCorrectpos(sFSize{0, -5000}, -1, t, 0, pecWidth);
  const SPersGridData& g = two->FGridPoint;
  // Short of the far corner on the diagonal, never past it.
  EXPECT_GT(t.y, g.floorPoint4.pos.y);
  EXPECT_NEAR(t.x, 500, 1e-2);
}

}  // namespace

namespace {

using namespace perstest;

// Random drags of every command on every kind, seeded per round so that a
// failing round replays by its number: the corrected targets and the
// updated construction stay finite and inside the coordinate limit, and the
// drawing of the result ends.
TEST(PersUpdate, RandomDragsKeepTheConstructionFinite) {
  TTC img(200, 160, false);
  uint32_t state = 0;
  const auto next = [&state](uint32_t n) {
    state = state * 134775813u + 1u;
    return uint32_t((uint64_t(state) * n) >> 32);
  };
  for (uint32_t round = 0; round < 600; ++round) {
    state = round;
    const TRulerType kind = kKinds[next(3)];
    auto r = MakePers(kind);
    SCOPED_TRACE("round " + std::to_string(round));
    for (int step = 0; step < 4; ++step) {
      const auto cmd = TPersEditCommand(1 + next(25));
      const int32_t index = int32_t(next(5)) - 1;
      const uint32_t shift = next(8);
      const sFSize delta{float(int32_t(next(4001)) - 2000) / 4.0f,
                         float(int32_t(next(4001)) - 2000) / 4.0f};
      r->prepareMovePoint();
      if (TPerspectiveData::isFloorCommand(cmd)) {
        sFPos c1, c2, c3, c4;
        r->getCorrectposFLoor(c1, c2, shift, cmd, delta, c4, c3);
        r->movePointFloor(c1, c2, cmd, c4, c3);
      } else if (cmd == pecEyeLevelAngle) {
        r->rotEyeLevel(cmd, float(int32_t(next(720)) - 360) * 0.01745f);
      } else {
        sFPos t;
        r->getCorrectpos(delta, index, t, shift, cmd);
        ASSERT_TRUE(std::isfinite(t.x) && std::isfinite(t.y)) << int(cmd);
        r->movePoint(t, index, cmd);
      }
      r->completeMovePoint();
      for (const NamedPos& p : StoredPositions(*r)) {
        ASSERT_TRUE(std::isfinite(p.pos.x) && std::isfinite(p.pos.y)) << p.name << " " << int(cmd);
        ASSERT_LE(std::fabs(p.pos.x), 2147483648.0f) << p.name;
        ASSERT_LE(std::fabs(p.pos.y), 2147483648.0f) << p.name;
      }
    }
    IdentityView(*r);
    img.fillAll(0);
    r->drawPers(img, next(2) != 0, true, 0.5f + float(next(8)), float(next(7)));
  }
}

}  // namespace
}  // namespace ruler_pers_update_test
