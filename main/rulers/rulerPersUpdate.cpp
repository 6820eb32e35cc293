// What each edit command does to the editing copy of a perspective ruler, so
// that the construction stays consistent: vanishing points on the eye level,
// floor corners where the guides meet, walls standing on the floor. Each call
// reads the stored copy as the state at the start of the edit, so repeated
// calls during one drag do not accumulate; recorded edits replay through the
// same calls and must come out the same.
#include <algorithm>
#include <cmath>

#include "main/rulers/rulerPers.h"
#include "main/rulers/rulerPersGeom.h"

using namespace rulers::detail;

namespace {

// Any k other than 1 picks guide 2.
SPersLineData& Guide(SVanishingPoint& vp, int32_t k) {
  return k == 1 ? vp.persLine1 : vp.persLine2;
}

// The guide keeps its handle distance and now passes through x.
void ReAim(SVanishingPoint& vp, int32_t k, const sFPos& x) {
  // Example: with the handle 50 from v, it ends 50 from v on the ray towards x unless ClampPos
  // moves it, and the angle points at x.
  SPersLineData& g = Guide(vp, k);
  const sFPos v = vp.vanishingPoint.pos;
  const Single d = Dist(g.movePoint.pos, v);
  g.angle = AngleOf(v, x);
  g.movePoint.pos = ClampPos(Turned(sFPos{v.x + d, v.y}, v, g.angle));
}

// Guide 1 passes through floor corner 1 and guide 2 through corner 4.
void AimGuidesAtFloor(SVanishingPoint& vp, const SPersGridData& g) {
  ReAim(vp, 1, g.floorPoint1.pos);
  ReAim(vp, 2, g.floorPoint4.pos);
}

// The two-point floor through corner 1 and the two vanishing points: corners
// 3 and 2 stay on the normals of the eye level (angle n) through their stored
// places, and corner 4 closes the floor. False when two lines do not meet.
bool TwoPointFloor(SPersGridData& g, const SPersGridData& s, Single n, sFPos c1, sFPos v0,
                   sFPos v1) {
  // Corner 3 is found first because corner 4 needs it. The && stops at the first pair of lines
  // that do not meet, so later corners are not computed.
  return Meet(g.floorPoint3.pos, s.floorPoint3.pos, Along(s.floorPoint3.pos, n), c1, v0) &&
         Meet(g.floorPoint2.pos, s.floorPoint2.pos, Along(s.floorPoint2.pos, n), c1, v1) &&
         Meet(g.floorPoint4.pos, v0, g.floorPoint2.pos, v1, g.floorPoint3.pos);
}

sFPos Mid(const sFPos& a, const sFPos& b) {
  return sFPos{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// p moved the distance towards q.
sFPos Towards(const sFPos& p, const sFPos& q, Single distance) {
  // The distance is not limited to the segment: p (0,0), q (3,4) and distance 10 give (6,8). A
  // zero-length segment returns p.
  const Single len = Dist(p, q);
  if (len == 0) return p;
  return sFPos{p.x + (q.x - p.x) * distance / len, p.y + (q.y - p.y) * distance / len};
}

}  // namespace

// Only the eye level and the vanishing points reach the view here, and only as many points as both
// lists hold.
void TPerspectiveData::copyEditingLinesToView() {
  FViewEyeLevel = FTmpEyeLevel;
  const int32_t n = std::min(FTmpVanishings.size(), FViewVanishings.size());
  for (int32_t i = 0; i < n; ++i)
    FViewVanishings[i] = FTmpVanishings[i];
}

// The target is clamped before any command sees it. Vanishing-point commands need an index valid
// in both the editing and stored lists and are ignored otherwise. The view is refreshed after
// every command except pecNone, ignored ones included.
void TPerspectiveData::movePoint(const sFPos& ATarget, int32_t AIndex, TPersEditCommand ACommand) {
  if (ACommand == pecNone) return;
  const sFPos t = ClampPos(ATarget);
  const bool vpIndex =
      AIndex >= 0 && AIndex < FTmpVanishings.size() && AIndex < FVanishingPoints.size();
  switch (ACommand) {
    case pecEyeLevelMove: {
      // The offset is taken from the stored eye-level point, so each call during a drag moves
      // everything from where it stood when the edit began. Each point is clamped on its own, so a
      // clamped point may shift less than the rest.
      const sFPos d = Sub(t, FEyeLevel.movePoint.pos);
      const auto moved = [&d](const SControlPoint& from, SControlPoint& to) {
        to.pos = ClampPos(Add(from.pos, d));
      };
      FTmpEyeLevel.movePoint.pos = t;
      const int32_t n = std::min(FTmpVanishings.size(), FVanishingPoints.size());
      for (int32_t i = 0; i < n; ++i) {
        const SVanishingPoint& s = FVanishingPoints[i];
        SVanishingPoint& e = FTmpVanishings[i];
        moved(s.vanishingPoint, e.vanishingPoint);
        moved(s.persLine1.movePoint, e.persLine1.movePoint);
        moved(s.persLine2.movePoint, e.persLine2.movePoint);
      }
      const SPersGridData& s = FGridPoint;
      SPersGridData& e = FTmpGridPoint;
      moved(s.floorPoint1, e.floorPoint1);
      moved(s.floorPoint2, e.floorPoint2);
      moved(s.floorPoint3, e.floorPoint3);
      moved(s.floorPoint4, e.floorPoint4);
      moved(s.heightPoint1, e.heightPoint1);
      moved(s.heightPoint2, e.heightPoint2);
      moved(s.widthPoint, e.widthPoint);
      break;
    }
    case pecEyeLevelRotate1:
    case pecEyeLevelRotate2: {
      (ACommand == pecEyeLevelRotate1 ? FTmpEyeLevel.rotPoint1 : FTmpEyeLevel.rotPoint2).pos = t;
      // Handle 2 sits on the opposite side of the eye-level point, so its angle is turned by pi to
      // give the same eye-level direction.
      Single a = AngleOf(FTmpEyeLevel.movePoint.pos, t);
      if (ACommand == pecEyeLevelRotate2) a += kPi;
      a = Normalized(a);
      FTmpEyeLevel.angle = a;
      // The turn is the editing angle minus the stored one, applied to the stored construction.
      turnConstruction(a - FEyeLevel.angle);
      break;
    }
    case pecEyeLevelReset:
      rotEyeLevel(pecEyeLevelReset, 0);
      break;
    case pecVanishingMove:
      if (vpIndex) moveVanishing(t, AIndex);
      break;
    case pecGuide1Move:
    case pecGuide2Move:
      if (vpIndex) moveGuide(t, AIndex, ACommand);
      break;
    case pecGuide1Rotate1:
    case pecGuide1Rotate2:
    case pecGuide2Rotate1:
    case pecGuide2Rotate2:
      if (vpIndex) rotateGuide(t, AIndex, ACommand);
      break;
    case pecHeight1:
    case pecHeight2:
      moveHeight(t, ACommand);
      break;
    case pecWidth:
      // The width handle is set as given, without widthRule.
      FTmpGridPoint.widthPoint.pos = t;
      break;
    case pecHorizonLevel:
      moveHorizon(t);
      break;
    case pecGroundLevel:
      moveGround(t);
      break;
    default:
      break;
  }
  copyEditingLinesToView();
}

void TPerspectiveData::rotEyeLevel(TPersEditCommand ACommand, Single AAngle) {
  // Only reset and pecEyeLevelAngle act, and reset always means angle 0. The turn is taken from
  // the stored angle, so repeated calls replace each other.
  if (ACommand != pecEyeLevelReset && ACommand != pecEyeLevelAngle) return;
  if (ACommand == pecEyeLevelReset) AAngle = 0;
  FTmpEyeLevel.angle = AAngle;
  turnConstruction(Normalized(AAngle - FEyeLevel.angle));
  copyEditingLinesToView();
}

// The stored construction turned about the editing eye-level point by delta
// into the editing copy; height handle 2 only where a second wall exists.
void TPerspectiveData::turnConstruction(Single ADelta) {
  const sFPos e = FTmpEyeLevel.movePoint.pos;
  const auto turned = [&](const SControlPoint& from, SControlPoint& to) {
    to.pos = ClampPos(Turned(from.pos, e, ADelta));
  };
  const int32_t n = std::min(FTmpVanishings.size(), FVanishingPoints.size());
  for (int32_t i = 0; i < n; ++i) {
    const SVanishingPoint& s = FVanishingPoints[i];
    SVanishingPoint& t = FTmpVanishings[i];
    turned(s.vanishingPoint, t.vanishingPoint);
    turned(s.persLine1.movePoint, t.persLine1.movePoint);
    turned(s.persLine2.movePoint, t.persLine2.movePoint);
    // Guide angles are shifted by delta without being normalized.
    t.persLine1.angle = s.persLine1.angle + ADelta;
    t.persLine2.angle = s.persLine2.angle + ADelta;
  }
  const SPersGridData& s = FGridPoint;
  SPersGridData& t = FTmpGridPoint;
  turned(s.floorPoint1, t.floorPoint1);
  turned(s.floorPoint2, t.floorPoint2);
  turned(s.floorPoint3, t.floorPoint3);
  turned(s.floorPoint4, t.floorPoint4);
  turned(s.heightPoint1, t.heightPoint1);
  // Rotation, horizon and ground handles are not turned here.
  if (!isOnePoint()) turned(s.heightPoint2, t.heightPoint2);
  turned(s.widthPoint, t.widthPoint);
}

void TPerspectiveData::moveVanishing(const sFPos& ATarget, int32_t AIndex) {
  SVanishingPoint& vp = FTmpVanishings[AIndex];
  // The third vanishing point moves freely. Its guide handles stay where they are, only the guide
  // angles re-aim at them, and the floor is untouched.
  if (AIndex == 2) {
    vp.vanishingPoint.pos = ATarget;
    vp.persLine1.angle = AngleOf(ATarget, vp.persLine1.movePoint.pos);
    vp.persLine2.angle = AngleOf(ATarget, vp.persLine2.movePoint.pos);
    heightsFollow();
    return;
  }
  // The old point and grid are kept so that a move breaking the construction can be undone in
  // full; the guides are not touched before the check.
  const SControlPoint keptPoint = vp.vanishingPoint;
  const SPersGridData keptGrid = FTmpGridPoint;
  vp.vanishingPoint.pos = ATarget;
  SPersGridData& g = FTmpGridPoint;
  sFPos& c1 = g.floorPoint1.pos;
  sFPos& c2 = g.floorPoint2.pos;
  sFPos& c3 = g.floorPoint3.pos;
  sFPos& c4 = g.floorPoint4.pos;
  if (isOnePoint()) {
    // One-point: corners 3 and 4 slide along their far edge onto the lines from the new point
    // through corners 1 and 2.
    const sFPos f3 = c3, f4 = c4;
    (void)(Meet(c3, f3, f4, ATarget, c1) && Meet(c4, f3, f4, ATarget, c2));
  } else if (FTmpVanishings.size() >= 2) {
    const sFPos v0 = FTmpVanishings[0].vanishingPoint.pos;
    const sFPos v1 = FTmpVanishings[1].vanishingPoint.pos;
    // Two-point: the corners on the moved point's lines slide along their lines towards the other
    // point. For point 1 these are corners 2 and 4, for point 0 corners 3 and 4.
    if (AIndex == 1) {
      (void)(Meet(c2, v1, c1, c2, v0) && Meet(c4, v1, c3, c4, v0));
    } else {
      (void)(Meet(c3, v0, c1, c3, v1) && Meet(c4, v0, c2, c4, v1));
    }
  }
  if (!validConstruction()) {
    vp.vanishingPoint = keptPoint;
    FTmpGridPoint = keptGrid;
    return;
  }
  const Single theta = FTmpEyeLevel.angle;
  // Each guide handle slides along the eye-level direction through itself onto its new guide line.
  vp.persLine1.angle = AngleOf(ATarget, c1);
  sFPos& h1 = vp.persLine1.movePoint.pos;
  (void)Meet(h1, ATarget, c1, h1, Along(h1, theta));
  vp.persLine2.angle = AngleOf(ATarget, c4);
  sFPos& h2 = vp.persLine2.movePoint.pos;
  (void)Meet(h2, ATarget, (isOnePoint() || AIndex == 0) ? c2 : c3, h2, Along(h2, theta));
  // The width handle follows before widthRule runs, so the rule checks the followed position.
  heightsFollow();
  widthFollows();
  widthRule();
}

void TPerspectiveData::moveGuide(const sFPos& ATarget, int32_t AIndex, TPersEditCommand ACommand) {
  SVanishingPoint& vp = FTmpVanishings[AIndex];
  SPersLineData& g = ACommand == pecGuide1Move ? vp.persLine1 : vp.persLine2;
  g.movePoint.pos = ATarget;
  g.angle = AngleOf(vp.vanishingPoint.pos, ATarget);
  // Guides of the third vanishing point do not bound the floor.
  if (AIndex == 2) return;
  floorFromGuides(AIndex, ACommand);
  heightsFollow();
  widthFollows();
  widthRule();
}

void TPerspectiveData::rotateGuide(const sFPos& ATarget, int32_t AIndex,
                                   TPersEditCommand ACommand) {
  SVanishingPoint& vp = FTmpVanishings[AIndex];
  const bool first = ACommand == pecGuide1Rotate1 || ACommand == pecGuide1Rotate2;
  const sFPos g = (first ? vp.persLine1 : vp.persLine2).movePoint.pos;
  const sFPos o = (first ? vp.persLine2 : vp.persLine1).movePoint.pos;
  sFPos v;
  // The eye line is taken by its angle: the rotation handles are screen
  // placed, and a record does not carry them.
  const sFPos e = FTmpEyeLevel.movePoint.pos;
  // The vanishing point slides to where the line from the guide's handle through the target
  // crosses the eye line. For point 2 it crosses the line from point 2's stored place through the
  // other guide's handle instead. Both handles stay put.
  const bool met = AIndex == 2 ? Meet(v, g, ATarget, FVanishingPoints[2].vanishingPoint.pos, o)
                               : Meet(v, g, ATarget, e, Along(e, FTmpEyeLevel.angle));
  // Parallel lines leave the edit without effect.
  if (!met) return;
  v = ClampPos(v);
  vp.vanishingPoint.pos = v;
  vp.persLine1.angle = AngleOf(v, vp.persLine1.movePoint.pos);
  vp.persLine2.angle = AngleOf(v, vp.persLine2.movePoint.pos);
  if (AIndex != 2) {
    floorFromGuides(AIndex, ACommand);
    widthFollows();
    widthRule();
  }
  heightsFollow();
}

void TPerspectiveData::floorFromGuides(int32_t AIndex, TPersEditCommand ACommand) {
  SPersGridData& g = FTmpGridPoint;
  sFPos& c1 = g.floorPoint1.pos;
  sFPos& c2 = g.floorPoint2.pos;
  sFPos& c3 = g.floorPoint3.pos;
  sFPos& c4 = g.floorPoint4.pos;
  const SVanishingPoint& vp = FTmpVanishings[AIndex];
  const sFPos v = vp.vanishingPoint.pos;
  const sFPos g1 = vp.persLine1.movePoint.pos, g2 = vp.persLine2.movePoint.pos;
  // One-point: each corner slides along the stored eye-level direction through its stored place
  // onto guide 1 (corners 1 and 3) or guide 2 (corners 2 and 4).
  if (isOnePoint()) {
    const Single ts = FEyeLevel.angle;
    const SPersGridData& s = FGridPoint;
    (void)(Meet(c1, s.floorPoint1.pos, Along(s.floorPoint1.pos, ts), v, g1) &&
           Meet(c3, s.floorPoint3.pos, Along(s.floorPoint3.pos, ts), v, g1) &&
           Meet(c2, s.floorPoint2.pos, Along(s.floorPoint2.pos, ts), v, g2) &&
           Meet(c4, s.floorPoint4.pos, Along(s.floorPoint4.pos, ts), v, g2));
    return;
  }
  if (FTmpVanishings.size() < 2) return;
  // AIndex is 0 or 1 here; o is the other vanishing point, and corners slide along their lines
  // towards it.
  const sFPos o = FTmpVanishings[1 - AIndex].vanishingPoint.pos;
  // For vanishing point 1 the roles of corners 2 and 3 change places.
  sFPos& cb = AIndex == 0 ? c2 : c3;
  sFPos& cc = AIndex == 0 ? c3 : c2;
  // Moving guide 1 moves corner 1 and its partner on guide 1. Moving guide 2 moves the corner on
  // guide 2 and rebuilds corner 4. Rotating recomputes all four.
  switch (ACommand) {
    case pecGuide1Move:
      (void)(Meet(c1, v, g1, c1, o) && Meet(cc, v, g1, cc, o));
      break;
    case pecGuide2Move:
      (void)(Meet(cb, v, g2, cb, o) && Meet(c4, v, cb, cc, o));
      break;
    default:
      (void)(Meet(c1, v, g1, c1, o) && Meet(cc, v, g1, cc, o) && Meet(cb, v, g2, c1, o) &&
             Meet(c4, v, cb, cc, o));
      break;
  }
}

void TPerspectiveData::moveHeight(const sFPos& ATarget, TPersEditCommand ACommand) {
  SPersGridData& g = FTmpGridPoint;
  const bool first = ACommand == pecHeight1;
  (first ? g.heightPoint1 : g.heightPoint2).pos = ATarget;
  if (isOnePoint() || FTmpVanishings.size() < 2) return;
  const sFPos v0 = FTmpVanishings[0].vanishingPoint.pos;
  const sFPos v1 = FTmpVanishings[1].vanishingPoint.pos;
  // Towards the vanishing point of the own wall's top line, then of the other.
  const sFPos own = first ? v1 : v0;
  const sFPos other = first ? v0 : v1;
  sFPos& h = first ? g.heightPoint2.pos : g.heightPoint1.pos;
  const sFPos c1 = g.floorPoint1.pos;
  sFPos x;
  if (FRulerType == typeRulerPersThree && FTmpVanishings.size() >= 3) {
    const sFPos v2 = FTmpVanishings[2].vanishingPoint.pos;
    sFPos f;
    // Three-point: x is where the moved top line meets corner 1's line to v2, and f is the other
    // handle's foot on its bottom edge. The other handle lands where x's line to the other point
    // crosses f's line to v2.
    if (Meet(x, ATarget, own, v2, c1) && Meet(f, h, v2, other, c1)) (void)Meet(h, x, other, f, v2);
    return;
  }
  const Single n = FTmpEyeLevel.angle + kHalfPi;
  // Two-point does the same, with the eye level's normals standing in for the lines to v2.
  if (Meet(x, ATarget, own, c1, Along(c1, n))) (void)Meet(h, x, other, h, Along(h, n));
}

void TPerspectiveData::moveHorizon(const sFPos& ATarget) {
  // The offset comes from the stored horizon handle and moves the stored vanishing points, so a
  // drag does not accumulate. The horizon handle itself is not moved here.
  const sFPos d = Sub(ATarget, FGridPoint.horizonLevel.pos);
  const Single n = FEyeLevel.angle + kHalfPi;
  const SPersGridData& s = FGridPoint;
  SPersGridData& g = FTmpGridPoint;
  const auto normalThrough = [n](const sFPos& p) { return std::pair{p, Along(p, n)}; };
  if (isOnePoint()) {
    SVanishingPoint& vp = FTmpVanishings[0];
    // The vanishing point is written before the floor is found; the eye-level point moves only
    // when both far corners were found.
    const sFPos v = ClampPos(Add(FVanishingPoints[0].vanishingPoint.pos, d));
    vp.vanishingPoint.pos = v;
    const auto l3 = normalThrough(s.floorPoint3.pos), l4 = normalThrough(s.floorPoint4.pos);
    if (!(Meet(g.floorPoint3.pos, l3.first, l3.second, g.floorPoint1.pos, v) &&
          Meet(g.floorPoint4.pos, l4.first, l4.second, g.floorPoint2.pos, v)))
      return;
    FTmpEyeLevel.movePoint.pos = ClampPos(Add(FEyeLevel.movePoint.pos, d));
    AimGuidesAtFloor(vp, g);
  } else {
    if (FTmpVanishings.size() < 2) return;
    const sFPos v0 = ClampPos(Add(FVanishingPoints[0].vanishingPoint.pos, d));
    const sFPos v1 = ClampPos(Add(FVanishingPoints[1].vanishingPoint.pos, d));
    FTmpVanishings[0].vanishingPoint.pos = v0;
    FTmpVanishings[1].vanishingPoint.pos = v1;
    if (v0.y == s.floorPoint1.pos.y) return;
    if (!TwoPointFloor(g, s, n, g.floorPoint1.pos, v0, v1)) return;
    FTmpEyeLevel.movePoint.pos = ClampPos(Add(FEyeLevel.movePoint.pos, d));
    for (int32_t i = 0; i < 2; ++i)
      AimGuidesAtFloor(FTmpVanishings[i], g);
  }
  widthFollows();
  widthRule();
  if (FRulerType == typeRulerPersThree) heightsFollow();
}

void TPerspectiveData::moveGround(const sFPos& ATarget) {
  const sFPos d = Sub(ATarget, FGridPoint.groundLevel.pos);
  const Single n = FEyeLevel.angle + kHalfPi;
  const SPersGridData& s = FGridPoint;
  SPersGridData& g = FTmpGridPoint;
  const auto normalThrough = [n](const sFPos& p) { return std::pair{p, Along(p, n)}; };
  if (isOnePoint()) {
    const sFPos v = FTmpVanishings[0].vanishingPoint.pos;
    // One-point: the near corners shift with the ground handle, and the far ones slide on the
    // normals through their stored places towards the unchanged vanishing point.
    g.floorPoint1.pos = ClampPos(Add(s.floorPoint1.pos, d));
    g.floorPoint2.pos = ClampPos(Add(s.floorPoint2.pos, d));
    const auto l3 = normalThrough(s.floorPoint3.pos), l4 = normalThrough(s.floorPoint4.pos);
    if (!(Meet(g.floorPoint3.pos, l3.first, l3.second, v, g.floorPoint1.pos) &&
          Meet(g.floorPoint4.pos, l4.first, l4.second, v, g.floorPoint2.pos)))
      return;
    AimGuidesAtFloor(FTmpVanishings[0], g);
  } else {
    if (FTmpVanishings.size() < 2) return;
    const sFPos c1 = ClampPos(Add(s.floorPoint1.pos, d));
    // Two-point returns when the shifted corner 1 has the stored eye-level point's y. Otherwise
    // corners 2 to 4 are rebuilt from corner 1 and the unchanged vanishing points.
    if (c1.y == FEyeLevel.movePoint.pos.y) return;
    g.floorPoint1.pos = c1;
    const sFPos v0 = FTmpVanishings[0].vanishingPoint.pos;
    const sFPos v1 = FTmpVanishings[1].vanishingPoint.pos;
    if (!TwoPointFloor(g, s, n, c1, v0, v1)) return;
    for (int32_t i = 0; i < 2; ++i)
      AimGuidesAtFloor(FTmpVanishings[i], g);
  }
  widthFollows();
  widthRule();
  if (FRulerType == typeRulerPersThree) heightsFollow();
}

void TPerspectiveData::movePointFloor(const sFPos& ACorner1, const sFPos& ACorner2,
                                      TPersEditCommand ACommand, const sFPos& ACorner4,
                                      const sFPos& ACorner3) {
  if (ACommand == pecNone) return;
  // Commands outside the floor set still refresh the view.
  if (!isFloorCommand(ACommand) || FTmpVanishings.size() < 1) {
    copyEditingLinesToView();
    return;
  }
  SPersGridData& g = FTmpGridPoint;
  sFPos* c[5] = {nullptr, &g.floorPoint1.pos, &g.floorPoint2.pos, &g.floorPoint3.pos,
                 &g.floorPoint4.pos};
  *c[1] = ClampPos(ACorner1);
  *c[2] = ClampPos(ACorner2);
  *c[3] = ClampPos(ACorner3);
  *c[4] = ClampPos(ACorner4);
  const bool ctrl = ACommand >= pecFloor1Ctrl;
  // k is the corner number 1 to 4: pecFloor1Ctrl + 2 gives 3, and so does pecFloor1 + 2.
  const int32_t k = ctrl ? ACommand - pecFloor1Ctrl + 1 : ACommand - pecFloor1 + 1;
  const sFPos e = FTmpEyeLevel.movePoint.pos;
  const sFPos eAlong = Along(e, FTmpEyeLevel.angle);
  bool ok = true;
  if (isOnePoint()) {
    SVanishingPoint& vp = FTmpVanishings[0];
    // Partner on the same guide, and on the same parallel edge.
    static constexpr int32_t kGuidePartner[5] = {0, 3, 4, 1, 2};
    static constexpr int32_t kEdgePartner[5] = {0, 2, 1, 4, 3};
    static constexpr int32_t kOpposite[5] = {0, 4, 3, 2, 1};
    if (ctrl) {
      sFPos& v = vp.vanishingPoint.pos;
      const int32_t o = kOpposite[k];
      const sFPos from = *c[kEdgePartner[k]];
      // With Ctrl, the vanishing point moves to where the dragged corner's guide line meets the
      // eye line. The opposite corner then slides along the eye-level direction onto the line from
      // its edge partner to the new point.
      ok = Meet(v, *c[k], *c[kGuidePartner[k]], e, eAlong) &&
           Meet(*c[o], from, v, *c[o], Along(*c[o], FTmpEyeLevel.angle));
    }
    if (ok) {
      ReAim(vp, (k == 1 || k == 3) ? 1 : 2, *c[k]);
      if (ctrl) ReAim(vp, (k == 1 || k == 3) ? 2 : 1, *c[kEdgePartner[k]]);
    }
  } else if (FTmpVanishings.size() >= 2) {
    // Two-point without Ctrl: each vanishing point is where a floor edge from corner 1 meets the
    // eye line, edge 1-3 for point 0 and edge 1-2 for point 1. With Ctrl they stay.
    if (!ctrl)
      ok = Meet(FTmpVanishings[0].vanishingPoint.pos, *c[1], *c[3], e, eAlong) &&
           Meet(FTmpVanishings[1].vanishingPoint.pos, *c[1], *c[2], e, eAlong);
    if (ok) {
      for (int32_t i = 0; i < 2; ++i)
        AimGuidesAtFloor(FTmpVanishings[i], g);
    }
  }
  // The followers run only on success; the view is refreshed either way.
  if (ok) {
    widthFollows();
    widthRule();
    heightsFollow();
  }
  copyEditingLinesToView();
}

// The width handle keeps its fraction of its line, measured in the stored
// copy and applied to the editing copy.
void TPerspectiveData::widthFollows() {
  const SPersGridData& s = FGridPoint;
  SPersGridData& g = FTmpGridPoint;
  sFPos from, to, sFrom, sTo;
  if (isOnePoint()) {
    sFrom = Mid(s.floorPoint1.pos, s.floorPoint2.pos);
    sTo = Mid(s.floorPoint3.pos, s.floorPoint4.pos);
    from = Mid(g.floorPoint1.pos, g.floorPoint2.pos);
    to = Mid(g.floorPoint3.pos, g.floorPoint4.pos);
  } else {
    const Single ts = FEyeLevel.angle;
    // Two- and three-point lines run from corner 1 to the point PersDiagonalPoint gives, for both
    // the stored and the editing copy. If either fails, the handle stays.
    if (!PersDiagonalPoint(sTo, FVanishingPoints, s, ts, ts) ||
        !PersDiagonalPoint(to, FTmpVanishings, g, FTmpEyeLevel.angle, ts))
      return;
    sFrom = s.floorPoint1.pos;
    from = g.floorPoint1.pos;
  }
  // Example: a stored line of 200 with the handle 50 from its start gives 0.25, so an editing line
  // of 120 puts the handle 30 along it. Only the distance is kept, so a handle off the line is
  // brought onto it.
  const Single whole = Dist(sFrom, sTo);
  if (whole == 0) return;
  const Single fraction = Dist(sFrom, s.widthPoint.pos) / whole;
  g.widthPoint.pos = ClampPos(Towards(from, to, fraction * Dist(from, to)));
}

// The width handle stays inside the floor.
void TPerspectiveData::widthRule() {
  SPersGridData& g = FTmpGridPoint;
  const sFPos e = FTmpEyeLevel.movePoint.pos;
  const Single theta = FTmpEyeLevel.angle;
  if (isOnePoint()) {
    const sFPos c1 = Turned(g.floorPoint1.pos, e, -theta);
    const sFPos c2 = Turned(g.floorPoint2.pos, e, -theta);
    const sFPos c3 = Turned(g.floorPoint3.pos, e, -theta);
    const sFPos c4 = Turned(g.floorPoint4.pos, e, -theta);
    sFPos w = Turned(g.widthPoint.pos, e, -theta);
    // Towards the eye level is up for a floor below it.
    const Single up = e.y <= c1.y ? -0.1f : 0.1f;
    // Only y is compared, with corners 1 and 3. A handle at or past the near edge goes 0.1 inside
    // from that edge's midpoint, and one at or past the far edge 0.1 inside from the far edge's
    // midpoint.
    const bool pastNear = up < 0 ? w.y >= c1.y : w.y <= c1.y;
    const bool pastFar = up < 0 ? w.y <= c3.y : w.y >= c3.y;
    if (pastNear) {
      w = Mid(c1, c2);
      w.y += up;
    } else if (pastFar) {
      w = Mid(c3, c4);
      w.y -= up;
    } else {
      return;
    }
    g.widthPoint.pos = ClampPos(Turned(w, e, theta));
    return;
  }
  // Two- and three-point: where the diagonal from corner 1 through the handle
  // leaves the quadrilateral over one of its far edges.
  const sFPos c1 = g.floorPoint1.pos;
  const sFPos w = g.widthPoint.pos;
  const Single len = Dist(c1, w);
  if (len == 0) return;
  Single exit = -1;
  for (const auto& [a, b] : {std::pair{g.floorPoint2.pos, g.floorPoint4.pos},
                             std::pair{g.floorPoint3.pos, g.floorPoint4.pos}}) {
    sFPos x;
    if (!Meet(x, c1, w, a, b)) continue;
    // along is the crossing's distance from corner 1 projected on the ray through the handle. The
    // nearest positive crossing over edge 2-4 or 3-4 is the exit.
    const Single along = ((x.x - c1.x) * (w.x - c1.x) + (x.y - c1.y) * (w.y - c1.y)) / len;
    if (along > 0 && (exit < 0 || along < exit)) exit = along;
  }
  // A handle more than 0.1 before the exit stays. Otherwise it is pulled back on the same ray to
  // 0.1 before it: exit 100 with the handle at 150 gives 99.9.
  if (exit < 0 || len < exit - 0.1f) return;
  g.widthPoint.pos = ClampPos(Towards(c1, w, exit - 0.1f));
}

// Each wall's height handle keeps its place relative to its wall.
void TPerspectiveData::heightsFollow() {
  const SPersGridData& s = FGridPoint;
  SPersGridData& g = FTmpGridPoint;
  const Single ns = FEyeLevel.angle + kHalfPi;
  const Single n = FTmpEyeLevel.angle + kHalfPi;
  const bool three = FRulerType == typeRulerPersThree && FTmpVanishings.size() >= 3 &&
                     FVanishingPoints.size() >= 3;
  // follow measures the handle's foot on its wall's bottom edge as a fraction of that edge in the
  // stored copy, puts the same fraction on the editing edge, then rebuilds the handle from there.
  const auto follow = [&](const sFPos& sh, sFPos& h, const sFPos& sb, const sFPos& b,
                          int32_t towards) {
    const sFPos sc1 = s.floorPoint1.pos, c1 = g.floorPoint1.pos;
    sFPos f;
    const sFPos sv2 = three ? FVanishingPoints[2].vanishingPoint.pos : sFPos{};
    const sFPos v2 = three ? FTmpVanishings[2].vanishingPoint.pos : sFPos{};
    // Upright lines run towards vanishing point 2 in a three-point ruler and along the eye level's
    // normal otherwise.
    const sFPos sUp = three ? sv2 : Along(sh, ns);
    if (!Meet(f, sh, sUp, sc1, sb)) return;
    const Single edge = Dist(sc1, sb);
    if (edge == 0) return;
    // Example: a stored edge of 100 with the foot 25 from its far end sb gives 0.75, so the
    // editing foot sits 0.75 of the way from corner 1.
    const Single fraction = 1 - Dist(f, sb) / edge;
    const sFPos f2 = Towards(c1, b, fraction * Dist(c1, b));
    // One-point: the handle just moves by the foot's shift.
    if (towards < 0) {
      h = ClampPos(Add(sh, Sub(f2, f)));
      return;
    }
    const sFPos sv = FVanishingPoints[towards].vanishingPoint.pos;
    const sFPos v = FTmpVanishings[towards].vanishingPoint.pos;
    sFPos top;
    // The wall's top line from the stored handle towards the given vanishing point meets corner
    // 1's upright at top, and top moves with corner 1. The new handle sits where the upright
    // through the new foot meets the line from there to the editing point.
    if (!Meet(top, sc1, three ? sv2 : Along(sc1, ns), sh, sv)) return;
    const sFPos top2 = Add(top, Sub(c1, sc1));
    (void)Meet(h, f2, three ? v2 : Along(f2, n), top2, v);
  };
  if (isOnePoint()) {
    follow(s.heightPoint1.pos, g.heightPoint1.pos, s.floorPoint2.pos, g.floorPoint2.pos, -1);
    return;
  }
  if (FTmpVanishings.size() < 2 || FVanishingPoints.size() < 2) return;
  // Handle 1 stands on the edge to corner 2 and follows point 1; handle 2 stands on the edge to
  // corner 3 and follows point 0.
  follow(s.heightPoint1.pos, g.heightPoint1.pos, s.floorPoint2.pos, g.floorPoint2.pos, 1);
  follow(s.heightPoint2.pos, g.heightPoint2.pos, s.floorPoint3.pos, g.floorPoint3.pos, 0);
}

bool TPerspectiveData::validConstruction() const {
  const SPersGridData& g = FTmpGridPoint;
  const sFPos e = FTmpEyeLevel.movePoint.pos;
  const Single theta = FTmpEyeLevel.angle;
  // The corners are turned into the eye level's frame, and all comparisons below are strict.
  const sFPos c1 = Turned(g.floorPoint1.pos, e, -theta);
  const sFPos c2 = Turned(g.floorPoint2.pos, e, -theta);
  const sFPos c3 = Turned(g.floorPoint3.pos, e, -theta);
  const sFPos c4 = Turned(g.floorPoint4.pos, e, -theta);
  if (isOnePoint()) {
    const auto side = [&e](const sFPos& p) { return p.y < e.y ? -1 : (p.y > e.y ? 1 : 0); };
    // One-point: corners 1 and 2 may not lie on opposite sides of the eye line, nor may corners 3
    // and 4; a corner on the line goes with either side.
    return side(c1) * side(c2) >= 0 && side(c3) * side(c4) >= 0;
  }
  // Two- and three-point: corner 3 is leftmost, corner 2 rightmost, and corners 1 and 4 lie
  // between. By y, corner 4 is nearest the eye level and corner 1 farthest, with 2 and 3 between,
  // mirrored when the floor is above.
  const bool xs = c3.x < c1.x && c1.x < c2.x && c3.x < c4.x && c4.x < c2.x;
  if (floorBelow())
    return xs && e.y < c4.y && c4.y < c2.y && c2.y < c1.y && c4.y < c3.y && c3.y < c1.y;
  return xs && e.y > c4.y && c4.y > c2.y && c2.y > c1.y && c4.y > c3.y && c3.y > c1.y;
}
