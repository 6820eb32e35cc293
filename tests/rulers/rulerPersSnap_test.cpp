#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "main/rulers/rulerPers.h"
#include "rulerPersTestSupport.h"

namespace ruler_pers_snap_test {
namespace {

using namespace perstest;

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

// The stroke choice as text: "h" parallel, "v" normal, "0" to "2" a vanishing
// point, "-" none.
std::string Choice(const TPerspectiveData& r) {
  std::string out;
  if (r.FIsSnapEyeHorizon) out += "h";
  if (r.FIsSnapEyeVetical) out += "v";
  for (int32_t i = 0; i < r.VanishingCount(); ++i)
    if (r.FVanishingPoints[i].isSnap) out += std::to_string(i);
  return out.empty() ? "-" : out;
}

TEST(PersSnap, CanSnapTakesBrushesFillsAndSelections) {
  auto r = MakePers(typeRulerPersOne);
  const struct {
    int tool;
    bool snaps;
  } cases[] = {{0, true},   {21, true}, {22, true},  {23, false}, {24, true},
               {25, false}, {28, true}, {29, false}, {30, true},  {37, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(r->canSnap(TToolDetail(c.tool), TToolSubKind(0)), c.snaps) << c.tool;
  }
}

TEST(PersSnap, AStrokeStartsSnappingAtTenPixels) {
  auto r = MakePers(typeRulerPersOne);
  EXPECT_FALSE(r->canSnapStart(sFPos{0, 0}, sFPos{9.9f, 0}));
  EXPECT_TRUE(r->canSnapStart(sFPos{0, 0}, sFPos{10, 0}));
  EXPECT_TRUE(r->canSnapStart(sFPos{0, 0}, sFPos{6, 8}));
}

TEST(PersSnap, SetSnapModeKeepsTheFirstSetPlane) {
  auto r = MakePers(typeRulerPersTwo);
  const struct {
    bool floor, wall1, wall2;
    TPersSnapStateSet want;
  } cases[] = {
      {true, true, false, PersSnapBit(pssFloor)},
      {false, true, true, PersSnapBit(pssWall1)},
      {false, false, true, PersSnapBit(pssWall2)},
      {false, false, false, 0},
  };
  for (const auto& c : cases) {
    r->setSnapMode(c.floor, c.wall1, c.wall2);
    EXPECT_EQ(r->FSnapState, c.want);
  }
}

// Which direction a stroke from the start towards each point takes, by kind
// and plane restriction.
TEST(PersSnap, StrokeDirectionByKindAndPlane) {
  const struct {
    TRulerType kind;
    TPersSnapStateSet plane;
    sFPos start, current;
    const char* want;
  } cases[] = {
      // One-point, horizontal: the parallel (first in order) wins.
      {typeRulerPersOne, 0, {100, 400}, {130, 400}, "h"},
      {typeRulerPersOne, 0, {100, 400}, {100, 430}, "v"},
      // Towards the vanishing point at (500, 80), off both axes.
      {typeRulerPersOne, 0, {100, 480}, {130, 450}, "0"},
      {typeRulerPersOne, PersSnapBit(pssWall2), {100, 480}, {130, 450}, "h"},
      {typeRulerPersOne, PersSnapBit(pssFloor), {100, 400}, {100, 430}, "0"},
      {typeRulerPersOne, PersSnapBit(pssWall1), {100, 400}, {130, 400}, "0"},
      // Two-point with the floor: a vertical stroke never goes vertical.
      {typeRulerPersTwo, PersSnapBit(pssFloor), {450, 700}, {450, 720}, "0"},
      {typeRulerPersTwo, 0, {500, 700}, {500, 720}, "v"},
      {typeRulerPersTwo, PersSnapBit(pssWall1), {300, 700}, {280, 680}, "0"},
      {typeRulerPersTwo, PersSnapBit(pssWall2), {300, 700}, {280, 680}, "v"},
      // Three-point: no parallel and no normal.
      {typeRulerPersThree, 0, {100, 400}, {130, 400}, "0"},
      {typeRulerPersThree, PersSnapBit(pssFloor), {500, 600}, {500, 580}, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(KindName(c.kind)) + " plane " + std::to_string(c.plane) + " to " +
                 std::to_string(c.current.x) + "," + std::to_string(c.current.y));
    auto r = MakePers(c.kind);
    r->FSnapState = c.plane;
    r->setSnapPaint(c.start, c.current);
    EXPECT_EQ(Choice(*r), c.want);
  }
}

// A stroke going straight up towards a vanishing point snaps to it: the
// direction to the point (3 pi / 2 from AngleOf) is brought into [-pi, pi]
// like the stroke's own (-pi / 2).
TEST(PersSnap, AStrokeStraightUpTowardsAVanishingPointSnapsToIt) {
  for (TRulerType kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    auto r = MakePers(kind);
    const int32_t top = kind == typeRulerPersThree ? 2 : 0;
    const sFPos v = r->FVanishingPoints[top].vanishingPoint.pos;
    if (kind == typeRulerPersTwo) {
      // Put vanishing point 0 on the vertical of the start, above it.
      r->FVanishingPoints[0].vanishingPoint.pos = sFPos{300, 400};
    }
    const sFPos at = r->FVanishingPoints[top].vanishingPoint.pos;
    // The normal would take it too, so restrict to a plane without it.
    r->FSnapState = kind == typeRulerPersThree ? 0 : PersSnapBit(pssFloor);
    const sFPos start{at.x, at.y + 300};
    r->setSnapPaint(start, sFPos{at.x, at.y + 285});
    EXPECT_EQ(Choice(*r), std::to_string(top));
    // Points then follow the line through the vanishing point.
    sFPos p{at.x + 4, at.y + 200};
    r->snapPaint(start, p);
    EXPECT_NEAR(p.x, at.x, 1e-3);
    EXPECT_NEAR(p.y, at.y + 200, 1e-3);
    (void)v;
  }
}

TEST(PersSnap, SnapPaintProjectsOntoTheChosenLine) {
  auto r = MakePers(typeRulerPersOne);
  r->prepareMovePoint();
  r->rotEyeLevel(pecEyeLevelAngle, 30 * kDeg);
  r->completeMovePoint();
  const sFPos start{100, 500};
  r->FIsSnapEyeHorizon = true;
  sFPos p{200, 500};
  r->snapPaint(start, p);
  // On the line through the start at 30 degrees, at the foot of p.
  const float along = 100 * std::cos(30 * kDeg);
  EXPECT_NEAR(p.x, 100 + along * std::cos(30 * kDeg), 1e-3);
  EXPECT_NEAR(p.y, 500 + along * std::sin(30 * kDeg), 1e-3);

  r->FIsSnapEyeHorizon = false;
  r->FIsSnapEyeVetical = true;
  p = sFPos{200, 500};
  r->snapPaint(start, p);
  // The movement along the normal (120 degrees) is 100 cos 120 = -50.
  EXPECT_NEAR(p.x, 100 + 50 * std::sin(30 * kDeg), 1e-3);
  EXPECT_NEAR(p.y, 500 - 50 * std::cos(30 * kDeg), 1e-3);
}

TEST(PersSnap, NoChoiceOrAStartOnTheVanishingPointLeavesThePoint) {
  auto r = MakePers(typeRulerPersTwo);
  sFPos p{321, 123};
  r->snapPaint(sFPos{0, 0}, p);
  EXPECT_EQ(p.x, 321);
  EXPECT_EQ(p.y, 123);
  const sFPos v = r->FVanishingPoints[0].vanishingPoint.pos;
  r->setSnapMode(true, false, false);
  r->setSnapPaint(v, sFPos{v.x + 30, v.y + 1});
  ASSERT_EQ(Choice(*r), "0");
  r->snapPaint(v, p);
  EXPECT_EQ(p.x, 321);
  EXPECT_EQ(p.y, 123);
}

// Equal deviations: the earlier candidate keeps the choice.
TEST(PersSnap, AtEqualDeviationTheEarlierCandidateWins) {
  auto r = MakePers(typeRulerPersOne);
  // A 45-degree stroke lies as far from the parallel as from the normal
  // (pi / 2 is exactly twice pi / 4 in floats), and 90 degrees from the line
  // through the vanishing point.
  const sFPos v = r->FVanishingPoints[0].vanishingPoint.pos;
  r->setSnapPaint(sFPos{v.x - 100, v.y + 100}, sFPos{v.x - 90, v.y + 110});
  EXPECT_EQ(Choice(*r), "h");
}

// ---------------------------------------------------------------------------
// Boxes

TEST(PersSnap, QuadrantTestTable) {
  auto r = MakePers(typeRulerPersOne);
  const struct {
    float s, e;
    bool ok, horizon, vertical;
  } cases[] = {
      {0.5f, 0.7f, true, true, true},    {0.5f, -0.7f, true, false, true},
      {0.5f, 2.0f, true, true, false},   {2.0f, 2.5f, true, true, true},
      {2.0f, -2.5f, true, false, true},  {-0.5f, -0.7f, true, true, true},
      {-0.5f, 0.7f, true, false, true},  {-2.0f, -2.5f, true, true, true},
      {-2.0f, 2.5f, true, false, true},  {0.0f, 0.5f, false, false, false},
      {1.5707f, 0.5f, true, true, true}, {3.1416f, 0.5f, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.s) + " " + std::to_string(c.e));
    bool h = true, v = true;
    EXPECT_EQ(r->checkCanSnapBox(h, v, c.s, c.e), c.ok);
    EXPECT_EQ(h, c.horizon);
    EXPECT_EQ(v, c.vertical);
  }
}

TEST(PersSnap, OnePointBoxWithWallTwoTurnsWithTheEyeLevel) {
  auto r = MakePers(typeRulerPersOne);
  r->prepareMovePoint();
  r->rotEyeLevel(pecEyeLevelAngle, 30 * kDeg);
  r->completeMovePoint();
  r->setSnapMode(false, false, true);
  const sFPos s{100, 100}, c{200, 200};
  r->setSnapBox(s, c);
  sFPos c1, c2, c3, c4;
  r->snapBox(s, c, c4, c3, c2, c1);
  EXPECT_EQ(c1.x, 100);
  EXPECT_EQ(c3.x, 200);
  // Corner 2 on the line through the start at 30 degrees.
  EXPECT_NEAR(std::atan2(c2.y - s.y, c2.x - s.x), 30 * kDeg, 1e-4);
  EXPECT_NEAR(std::atan2(c4.y - s.y, c4.x - s.x), 120 * kDeg, 1e-4);
}

TEST(PersSnap, OnePointFloorBoxFollowsTheVanishingPoint) {
  auto r = MakePers(typeRulerPersOne);
  r->setSnapMode(true, false, false);
  const sFPos s{400, 500}, c{600, 600};
  r->setSnapBox(s, c);
  ASSERT_TRUE(r->FVanishingPoints[0].isSnap);
  EXPECT_TRUE(r->FSnapBoxHoriozon);
  EXPECT_FALSE(r->FSnapBoxVertical);
  sFPos c1, c2, c3, c4;
  r->snapBox(s, c, c4, c3, c2, c1);
  const sFPos v = r->FVanishingPoints[0].vanishingPoint.pos;
  // Corner 2 on the line from the vanishing point through the start, level
  // with the current corner.
  EXPECT_NEAR(c2.y, 600, 1e-3);
  EXPECT_NEAR((c2.x - v.x) * (s.y - v.y), (s.x - v.x) * (c2.y - v.y), 1e-1);
  EXPECT_NEAR(c4.y, 500, 1e-3);
}

TEST(PersSnap, TwoPointBoxStraddlingTheEyeLevelStaysAxisAligned) {
  auto r = MakePers(typeRulerPersTwo);
  const sFPos s{500, 380}, c{600, 450};
  r->setSnapBox(s, c);
  EXPECT_FALSE(r->FVanishingPoints[0].isSnap);
  EXPECT_FALSE(r->FVanishingPoints[1].isSnap);
  sFPos c1, c2, c3, c4;
  r->snapBox(s, c, c4, c3, c2, c1);
  EXPECT_EQ(c2.x, 600);
  EXPECT_EQ(c2.y, 380);
  EXPECT_EQ(c4.x, 500);
  EXPECT_EQ(c4.y, 450);
}

TEST(PersSnap, TwoPointBoxBelowTheEyeLevelFollowsBothVanishingPoints) {
  auto r = MakePers(typeRulerPersTwo);
  const sFPos s{500, 600}, c{520, 700};
  r->setSnapBox(s, c);
  ASSERT_TRUE(r->FVanishingPoints[0].isSnap);
  ASSERT_TRUE(r->FVanishingPoints[1].isSnap);
  sFPos c1, c2, c3, c4;
  r->snapBox(s, c, c4, c3, c2, c1);
  const sFPos v0 = r->FVanishingPoints[0].vanishingPoint.pos;
  const sFPos v1 = r->FVanishingPoints[1].vanishingPoint.pos;
  const auto onLine = [](sFPos a, sFPos b, sFPos p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  };
  EXPECT_NEAR(onLine(v0, s, c2), 0, 1);
  EXPECT_NEAR(onLine(v1, c, c2), 0, 1);
}

// Corners that would cross each other fall back to the axis-aligned box.
TEST(PersSnap, ThreePointCrossedBoxFallsBack) {
  auto r = MakePers(typeRulerPersThree);
  const sFPos v2 = r->FVanishingPoints[2].vanishingPoint.pos;
  // Start and current on either side of vanishing point 2's vertical, the
  // current corner above the vanishing point's level.
  r->FVanishingPoints[0].isSnap = true;
  r->FVanishingPoints[1].isSnap = false;
  const sFPos s{v2.x - 50, 300}, c{v2.x + 50, v2.y - 40};
  sFPos c1, c2, c3, c4;
  r->snapBox(s, c, c4, c3, c2, c1);
  EXPECT_EQ(c2.x, c.x);
  EXPECT_EQ(c2.y, s.y);
  EXPECT_EQ(c4.x, s.x);
  EXPECT_EQ(c4.y, c.y);
}

}  // namespace
}  // namespace ruler_pers_snap_test
