// The handles of the perspective ruler on the screen, the hover test, the
// choice of the edit command at a press and the corrected target of a drag.
#include <algorithm>
#include <cmath>

#include "main/rulers/rulerPers.h"
#include "main/rulers/rulerPersGeom.h"

using namespace rulers::detail;

namespace {

// Screen distance of the rotation handles from a line's move handle; it equals kRotCircle in
// rulerPersDraw.cpp.
constexpr Single kRotHandleDistance = 37;
constexpr Single kLevelHandleDistance = 17;
constexpr Single kHalfDegree = 0.008726646f;
// The step of the Shift-snapped eye-level rotation.
constexpr Single kStep15 = 0.2617994f;

// Hover state: the nearest handle hit so far.
struct HoverBest {
  // A squared screen distance, so only handles closer than 256 pixels can win.
  Single best = 65536.0f;
  SControlPoint* chosen = nullptr;

  // Clears the previous winner's flag, so that at most one handle stays active.
  void take(SControlPoint& h, Single d2) {
    best = d2;
    if (chosen != nullptr) chosen->isActive = false;
    h.isActive = true;
    chosen = &h;
  }
};

// A half-open pixel test against truncated edges. With centre 10.6 and half 7, the pixels 3 to 16
// are inside.
bool InSquare(TPoint p, const sFPos& c, Single half) {
  const auto in = [half](int32_t v, Single centre) {
    return Single(v) >= std::trunc(centre - half) && Single(v) < std::trunc(centre + half);
  };
  return in(p.x, c.x) && in(p.y, c.y);
}

Single D2(TPoint p, const sFPos& c) {
  const Single dx = Single(p.x) - c.x, dy = Single(p.y) - c.y;
  return dx * dx + dy * dy;
}

// Each tested handle is cleared first. It wins only when its square of half r + 4 holds the
// pointer and it is strictly nearer than the best so far, so on a tie the handle tested earlier
// keeps the hover.
void TestHandle(HoverBest& hb, TPoint p, SControlPoint& h, Single r) {
  h.isActive = false;
  if (!InSquare(p, h.pos, r + 4)) return;
  const Single d2 = D2(p, h.pos);
  if (d2 < hb.best) hb.take(h, d2);
}

// The crossing of the line through a at angle ta with the line through b at
// angle tb; a when they do not meet.
sFPos Cross(const sFPos& a, Single ta, const sFPos& b, Single tb) {
  sFPos r = a;
  (void)Meet(r, a, Along(a, ta), b, Along(b, tb));
  return r;
}

}  // namespace

// True for the four plain corner commands (11 to 14) and the four Ctrl corner commands (22 to 25).
bool TPerspectiveData::isFloorCommand(int32_t ACommand) {
  return (ACommand >= pecFloor1 && ACommand <= pecFloor4) ||
         (ACommand >= pecFloor1Ctrl && ACommand <= pecFloor4Ctrl);
}

// Tests the screen copy's handles in a fixed order, marks the nearest one under the pointer and
// copies every flag to the stored copy; returns whether any handle was hit.
bool TPerspectiveData::isInsideControlPoints(TPoint AViewPos) {
  HoverBest hb;
  const TPoint p = AViewPos;
  SPersLineData& eye = FViewEyeLevel;
  SPersGridData& g = FViewGridPoint;
  // Cleared up front, so a hidden eye level keeps no stale flag.
  eye.movePoint.isActive = eye.rotPoint1.isActive = eye.rotPoint2.isActive = false;
  if (eye.visible) {
    // The eye-level point: its square alone decides.
    if (InSquare(p, eye.movePoint.pos, 7)) hb.take(eye.movePoint, D2(p, eye.movePoint.pos));
    const Single r = screenAngle(eye.angle);
    // Rotation handle offsets are cut to whole pixels here, while calcRelativeControlPoint places
    // them untruncated.
    const sFPos off{std::trunc(kRotHandleDistance * std::cos(r)),
                    std::trunc(kRotHandleDistance * std::sin(r))};
    eye.rotPoint1.pos = Add(eye.movePoint.pos, off);
    eye.rotPoint2.pos = Sub(eye.movePoint.pos, off);
    TestHandle(hb, p, eye.rotPoint1, 3);
    TestHandle(hb, p, eye.rotPoint2, 3);
  }
  for (int32_t i = 0; i < FViewVanishings.size(); ++i) {
    SVanishingPoint& vp = FViewVanishings[i];
    TestHandle(hb, p, vp.vanishingPoint, 5);
    // Both guides' flags are cleared, and guide 1's visibility alone decides whether either guide
    // is tested.
    for (SPersLineData* l : {&vp.persLine1, &vp.persLine2})
      l->movePoint.isActive = l->rotPoint1.isActive = l->rotPoint2.isActive = false;
    if (!vp.persLine1.visible) continue;
    for (int32_t k = 0; k < 2; ++k) {
      SPersLineData& l = k == 0 ? vp.persLine1 : vp.persLine2;
      TestHandle(hb, p, l.movePoint, 4);
      const Single r = screenAngle(l.angle);
      sFPos off{kRotHandleDistance * std::cos(r), kRotHandleDistance * std::sin(r)};
      // Only guide 2's offsets are truncated; guide 1's keep their fractions.
      if (k == 1) off = sFPos{std::trunc(off.x), std::trunc(off.y)};
      l.rotPoint1.pos = Add(l.movePoint.pos, off);
      l.rotPoint2.pos = Sub(l.movePoint.pos, off);
      TestHandle(hb, p, l.rotPoint1, 3);
      TestHandle(hb, p, l.rotPoint2, 3);
    }
  }
  // The floor corners are tested whatever the planes' visibility. The width and height handles are
  // tested only with their plane, and are cleared first so that a hidden one loses its flag.
  TestHandle(hb, p, g.floorPoint1, 3);
  TestHandle(hb, p, g.floorPoint2, 3);
  TestHandle(hb, p, g.floorPoint3, 3);
  TestHandle(hb, p, g.floorPoint4, 3);
  g.widthPoint.isActive = g.heightPoint1.isActive = g.heightPoint2.isActive = false;
  if (g.floorVisible) TestHandle(hb, p, g.widthPoint, 3);
  if (g.wall1Visible) TestHandle(hb, p, g.heightPoint1, 3);
  if (g.wall2Visible && !isOnePoint()) TestHandle(hb, p, g.heightPoint2, 3);
  // Moves the level handles to where the current screen copy puts them before they are tested.
  placeLevelHandles();
  TestHandle(hb, p, g.horizonLevel, 3);
  TestHandle(hb, p, g.groundLevel, 3);

  // The flags go to the stored copy, where the next press finds them.
  const auto copyLine = [](const SPersLineData& from, SPersLineData& to) {
    to.movePoint.isActive = from.movePoint.isActive;
    to.rotPoint1.isActive = from.rotPoint1.isActive;
    to.rotPoint2.isActive = from.rotPoint2.isActive;
  };
  copyLine(FViewEyeLevel, FEyeLevel);
  // Only vanishing points that both copies have get their flags. prepareMovePoint then copies the
  // stored copy into the editing copy, where getEditCommand reads them. At a press the order is
  // therefore this test, then prepareMovePoint, then getEditCommand.
  const int32_t n = std::min(FViewVanishings.size(), FVanishingPoints.size());
  for (int32_t i = 0; i < n; ++i) {
    FVanishingPoints[i].vanishingPoint.isActive = FViewVanishings[i].vanishingPoint.isActive;
    copyLine(FViewVanishings[i].persLine1, FVanishingPoints[i].persLine1);
    copyLine(FViewVanishings[i].persLine2, FVanishingPoints[i].persLine2);
  }
  SPersGridData& sg = FGridPoint;
  sg.floorPoint1.isActive = g.floorPoint1.isActive;
  sg.floorPoint2.isActive = g.floorPoint2.isActive;
  sg.floorPoint3.isActive = g.floorPoint3.isActive;
  sg.floorPoint4.isActive = g.floorPoint4.isActive;
  sg.heightPoint1.isActive = g.heightPoint1.isActive;
  sg.heightPoint2.isActive = g.heightPoint2.isActive;
  sg.widthPoint.isActive = g.widthPoint.isActive;
  sg.horizonLevel.isActive = g.horizonLevel.isActive;
  sg.groundLevel.isActive = g.groundLevel.isActive;
  return hb.chosen != nullptr;
}

// Places every line's rotation handles kRotHandleDistance from its move handle along its screen
// angle, guides whether visible or not, then places the level handles.
void TPerspectiveData::calcRelativeControlPoint() {
  SPersLineData& eye = FViewEyeLevel;
  const auto place = [this](SPersLineData& l) {
    const Single r = screenAngle(l.angle);
    const sFPos off{kRotHandleDistance * std::cos(r), kRotHandleDistance * std::sin(r)};
    l.rotPoint1.pos = Add(l.movePoint.pos, off);
    l.rotPoint2.pos = Sub(l.movePoint.pos, off);
  };
  if (eye.visible) place(eye);
  for (int32_t i = 0; i < FViewVanishings.size(); ++i) {
    place(FViewVanishings[i].persLine1);
    place(FViewVanishings[i].persLine2);
  }
  placeLevelHandles();
}

// The horizon handle points away from the floor, the ground handle towards
// it, 17 screen pixels from their bases.
void TPerspectiveData::placeLevelHandles() {
  SPersLineData& eye = FViewEyeLevel;
  // With the floor below, and a screenAngle that leaves angle 0 unchanged, the horizon handle lies
  // 17 pixels above the eye-level point. The ground handle lies 17 pixels below its base: the
  // midpoint of corners 1 and 2 for one point, corner 1 otherwise.
  const Single side = floorBelow() ? 1.0f : -1.0f;
  const Single rh = screenAngle(eye.angle - side * kHalfPi);
  const Single rg = screenAngle(eye.angle + side * kHalfPi);
  SPersGridData& g = FViewGridPoint;
  const sFPos base = isOnePoint() ? sFPos{(g.floorPoint1.pos.x + g.floorPoint2.pos.x) / 2,
                                          (g.floorPoint1.pos.y + g.floorPoint2.pos.y) / 2}
                                  : g.floorPoint1.pos;
  g.horizonLevel.pos = sFPos{eye.movePoint.pos.x + kLevelHandleDistance * std::cos(rh),
                             eye.movePoint.pos.y + kLevelHandleDistance * std::sin(rh)};
  g.groundLevel.pos = sFPos{base.x + kLevelHandleDistance * std::cos(rg),
                            base.y + kLevelHandleDistance * std::sin(rg)};
}

// Starts a drag: the editing copy becomes the stored copy, hover flags included, and FTmpDens
// takes FDens.
void TPerspectiveData::prepareMovePoint() {
  FTmpEyeLevel = FEyeLevel;
  FTmpVanishings = FVanishingPoints;
  FTmpGridPoint = FGridPoint;
  FTmpDens = FDens;
}

// Ends a drag: the editing copy becomes both the stored copy and the screen copy.
void TPerspectiveData::completeMovePoint() {
  FEyeLevel = FTmpEyeLevel;
  FVanishingPoints = FTmpVanishings;
  FGridPoint = FTmpGridPoint;
  FViewEyeLevel = FTmpEyeLevel;
  FViewVanishings = FTmpVanishings;
  FViewGridPoint = FTmpGridPoint;
}

void TPerspectiveData::getEditCommand(int32_t& AIndex, TPersEditCommand& ACommand,
                                      uint32_t AShift) const {
  // AIndex stays -1 for every command except the vanishing-point and guide ones. pecNone remains
  // when no flag is set.
  AIndex = -1;
  ACommand = pecNone;
  const SPersLineData& eye = FTmpEyeLevel;
  // Priority runs: eye level, then each vanishing point with its guides, floor corners, height
  // handles, width, horizon, ground. The first active flag decides.
  if (eye.movePoint.isActive || eye.rotPoint1.isActive || eye.rotPoint2.isActive) {
    ACommand = eye.movePoint.isActive   ? pecEyeLevelMove
               : eye.rotPoint1.isActive ? pecEyeLevelRotate1
                                        : pecEyeLevelRotate2;
    // A double click on either eye-level rotation handle resets the angle instead of rotating.
    if (ACommand != pecEyeLevelMove && (AShift & kPersDouble) != 0) ACommand = pecEyeLevelReset;
    return;
  }
  for (int32_t i = 0; i < FTmpVanishings.size(); ++i) {
    const SVanishingPoint& vp = FTmpVanishings[i];
    const std::pair<const SControlPoint*, TPersEditCommand> order[] = {
        {&vp.vanishingPoint, pecVanishingMove},      {&vp.persLine1.movePoint, pecGuide1Move},
        {&vp.persLine1.rotPoint1, pecGuide1Rotate1}, {&vp.persLine1.rotPoint2, pecGuide1Rotate2},
        {&vp.persLine2.movePoint, pecGuide2Move},    {&vp.persLine2.rotPoint1, pecGuide2Rotate1},
        {&vp.persLine2.rotPoint2, pecGuide2Rotate2}};
    for (const auto& [h, cmd] : order) {
      if (h->isActive) {
        AIndex = i;
        ACommand = cmd;
        return;
      }
    }
  }
  const SPersGridData& g = FTmpGridPoint;
  const SControlPoint* corners[4] = {&g.floorPoint1, &g.floorPoint2, &g.floorPoint3,
                                     &g.floorPoint4};
  // Ctrl without Shift or Alt picks the Ctrl corner commands. For example, corner 3 with Ctrl
  // alone gives pecFloor1Ctrl + 2, which is pecFloor3Ctrl (24).
  const bool ctrlOnly = (AShift & (kPersCtrl | kPersShift | kPersAlt)) == kPersCtrl;
  for (int32_t k = 0; k < 4; ++k) {
    if (corners[k]->isActive) {
      ACommand = TPersEditCommand((ctrlOnly ? pecFloor1Ctrl : pecFloor1) + k);
      return;
    }
  }
  if (g.heightPoint1.isActive)
    ACommand = pecHeight1;
  else if (g.heightPoint2.isActive)
    ACommand = pecHeight2;
  else if (g.widthPoint.isActive)
    ACommand = pecWidth;
  else if (g.horizonLevel.isActive)
    ACommand = pecHorizonLevel;
  else if (g.groundLevel.isActive)
    ACommand = pecGroundLevel;
}

void TPerspectiveData::getCorrectpos(const sFSize& ADelta, int32_t AIndex, sFPos& ATarget,
                                     uint32_t AShift, TPersEditCommand ACommand) {
  // The target starts as the handle's stored position plus ADelta, because every drag starts from
  // the stored copy. It is then constrained by command and keys, and finally clamped. The stored
  // eye level's angle and point give the reference frame.
  ATarget = sFPos{0, 0};
  const Single theta = FEyeLevel.angle;
  const sFPos e = FTmpEyeLevel.movePoint.pos;
  const sFPos se = FEyeLevel.movePoint.pos;
  const auto plus = [&ADelta](const sFPos& p) { return sFPos{p.x + ADelta.x, p.y + ADelta.y}; };
  const uint32_t keys = AShift & (kPersShift | kPersAlt | kPersCtrl);
  const bool shiftOnly = keys == kPersShift;
  const bool ctrl = (AShift & kPersCtrl) != 0;
  // The eye level or its normal, whichever the movement is closer to.
  const auto followAxis = [&](const sFPos& start, sFPos& t) {
    // The movement is measured in the eye level's frame, turned about the stored eye point, and a
    // NaN becomes kPersLimit. Example at angle 0: start (10, 10) and target (13, 30) move more
    // along the normal, so the target becomes (10, 30).
    Single x = ADelta.x, y = ADelta.y;
    if (theta != 0) {
      const sFPos a = Turned(start, se, -theta), b = Turned(t, se, -theta);
      x = b.x - a.x;
      y = b.y - a.y;
      if (x != x) x = kPersLimit;
      if (y != y) y = kPersLimit;
    }
    t = std::fabs(y) > std::fabs(x) ? Cross(start, theta + kHalfPi, t, theta)
                                    : Cross(start, theta, t, theta + kHalfPi);
  };
  const bool vp01 = AIndex == 0 || AIndex == 1;
  const bool vpIndex = AIndex >= 0 && AIndex < FVanishingPoints.size();
  switch (ACommand) {
    case pecEyeLevelMove: {
      ATarget = plus(se);
      if (shiftOnly) followAxis(se, ATarget);
      break;
    }
    case pecEyeLevelRotate1:
    case pecEyeLevelRotate2: {
      const sFPos start =
          (ACommand == pecEyeLevelRotate1 ? FEyeLevel.rotPoint1 : FEyeLevel.rotPoint2).pos;
      ATarget = plus(start);
      // Shift snaps the direction from the editing eye point to 15-degree steps and keeps the
      // distance. 0.1308997 is half of kStep15, so the truncation rounds to the nearest step.
      // Example: d (10, 4) is 0.3805 rad and trunc(1.95) = 1, giving 15 degrees at length 10.77.
      if (shiftOnly) {
        const sFPos d = Sub(ATarget, e);
        if (d.x != 0 || d.y != 0) {
          Single a = std::atan2(d.y, d.x);
          if (a < 0) a += 2 * kPi;
          const Single k = std::trunc((a + 0.1308997f) / kStep15);
          const Single len = std::hypot(d.x, d.y);
          ATarget = sFPos{e.x + len * std::cos(k * kStep15), e.y + len * std::sin(k * kStep15)};
        }
      }
      break;
    }
    case pecVanishingMove: {
      if (!vpIndex) break;
      const sFPos sv = FVanishingPoints[AIndex].vanishingPoint.pos;
      ATarget = plus(sv);
      // Vanishing point 2 moves freely, with Shift keeping it on an axis. Points 0 and 1 are
      // projected onto the stored eye level, and stay put when the projection fails.
      if (AIndex == 2) {
        if (shiftOnly) followAxis(sv, ATarget);
      } else if (!Project(ATarget, ATarget, se, Along(se, theta))) {
        ATarget = sv;
      }
      break;
    }
    case pecGuide1Move:
    case pecGuide2Move:
    case pecGuide1Rotate1:
    case pecGuide1Rotate2:
    case pecGuide2Rotate1:
    case pecGuide2Rotate2: {
      if (!vpIndex) break;
      const SVanishingPoint& svp = FVanishingPoints[AIndex];
      // Guide 1's commands are 5 to 7, so <= pecGuide1Rotate2 picks guide 1.
      const bool first = ACommand <= pecGuide1Rotate2;
      const SPersLineData& sl = first ? svp.persLine1 : svp.persLine2;
      const bool move = ACommand == pecGuide1Move || ACommand == pecGuide2Move;
      const bool rot2 = ACommand == pecGuide1Rotate2 || ACommand == pecGuide2Rotate2;
      const sFPos start = move ? sl.movePoint.pos : (rot2 ? sl.rotPoint2.pos : sl.rotPoint1.pos);
      ATarget = plus(start);
      if (move && shiftOnly) followAxis(start, ATarget);
      // Guides of vanishing point 2 get no side or order rule.
      if (vp01 && AIndex < FTmpVanishings.size()) guideRule(ATarget, AIndex, ACommand);
      break;
    }
    case pecHeight1:
    case pecHeight2: {
      const bool first = ACommand == pecHeight1;
      const sFPos sh = (first ? FGridPoint.heightPoint1 : FGridPoint.heightPoint2).pos;
      ATarget = plus(sh);
      if (shiftOnly) followAxis(sh, ATarget);
      // Ctrl or FLockHeight keeps the height. For one point, the target slides along the normal
      // onto the eye-level-parallel line through the stored handle. Otherwise it meets the line
      // from the stored handle to the other wall's vanishing point: 1 for wall 1, 0 for wall 2.
      if (ctrl || FLockHeight) {
        if (isOnePoint()) {
          ATarget = Cross(ATarget, theta + kHalfPi, sh, theta);
        } else if (FTmpVanishings.size() >= 2) {
          const sFPos v = FTmpVanishings[first ? 1 : 0].vanishingPoint.pos;
          (void)Meet(ATarget, ATarget, Along(ATarget, theta + kHalfPi), sh, v);
        }
      }
      heightRule(ATarget, first, ctrl || FLockHeight, sh);
      break;
    }
    case pecWidth: {
      ATarget = plus(FGridPoint.widthPoint.pos);
      if (shiftOnly) followAxis(FGridPoint.widthPoint.pos, ATarget);
      const SPersGridData& g = FTmpGridPoint;
      sFPos a, b;
      // For one point, the width handle is projected onto the line from vanishing point 0 through
      // its editing position. Otherwise it is projected onto the line from corner 1 towards the
      // diagonal point, and b equals a when there is no diagonal point.
      if (isOnePoint()) {
        a = FTmpVanishings[0].vanishingPoint.pos;
        b = g.widthPoint.pos;
      } else {
        a = g.floorPoint1.pos;
        if (!PersDiagonalPoint(b, FTmpVanishings, g, FTmpEyeLevel.angle, theta)) b = a;
      }
      (void)Project(ATarget, ATarget, a, b);
      // The width rule works on the editing copy's handle; it is put back.
      const sFPos kept = FTmpGridPoint.widthPoint.pos;
      FTmpGridPoint.widthPoint.pos = ATarget;
      widthRule();
      ATarget = FTmpGridPoint.widthPoint.pos;
      FTmpGridPoint.widthPoint.pos = kept;
      break;
    }
    // The horizon handle slides on the normal through the stored eye point, and the ground handle
    // on the normal through its own stored position.
    case pecHorizonLevel:
      ATarget = Cross(plus(FGridPoint.horizonLevel.pos), theta, se, theta + kHalfPi);
      break;
    case pecGroundLevel: {
      const sFPos sg = FGridPoint.groundLevel.pos;
      ATarget = Cross(plus(sg), theta, sg, theta + kHalfPi);
      break;
    }
    // Other commands leave the target at (0, 0) without clamping.
    default:
      return;
  }
  ATarget = ClampPos(ATarget);
}

// Guide handles keep their side of the eye level and their order.
void TPerspectiveData::guideRule(sFPos& ATarget, int32_t AIndex, TPersEditCommand ACommand) const {
  // Works in the editing eye level's frame, turned about its point so that the eye level runs
  // along x.
  const SVanishingPoint& vp = FTmpVanishings[AIndex];
  const sFPos e = FTmpEyeLevel.movePoint.pos;
  const Single theta = FTmpEyeLevel.angle;
  const bool first = ACommand <= pecGuide1Rotate2;
  const sFPos gh = (first ? vp.persLine1 : vp.persLine2).movePoint.pos;
  const sFPos oh = (first ? vp.persLine2 : vp.persLine1).movePoint.pos;
  if (isOnePoint()) {
    const sFPos h = Turned(gh, e, -theta);
    sFPos t = Turned(ATarget, e, -theta);
    // For one point, the guide handle stays at least one pixel on the side of the eye level it is
    // on now.
    if (h.y > e.y && t.y < e.y + 1) t.y = e.y + 1;
    if (h.y < e.y && t.y > e.y - 1) t.y = e.y - 1;
    ATarget = Turned(t, e, theta);
    return;
  }
  const sFPos v = Turned(vp.vanishingPoint.pos, e, -theta);
  if (ACommand == pecGuide1Move || ACommand == pecGuide2Move) {
    sFPos t = Turned(ATarget, e, -theta);
    const sFPos h = Turned(gh, e, -theta);
    // Guides of point 0 stay at least one pixel right of it and those of point 1 one pixel left,
    // and above or below it as their handle is now.
    if (AIndex == 0 && t.x < v.x + 1) t.x = v.x + 1;
    if (AIndex == 1 && t.x > v.x - 1) t.x = v.x - 1;
    if (h.y > v.y && t.y < v.y + 1) t.y = v.y + 1;
    if (h.y < v.y && t.y > v.y - 1) t.y = v.y - 1;
    // The two guides keep their order at least half a degree apart.
    const sFPos o = Turned(oh, e, -theta);
    const Single at = Normalized(AngleOf(v, t)), ao = Normalized(AngleOf(v, o));
    const Single a1 = first ? at : ao, a2 = first ? ao : at;
    // The sign of the second guide's angle and the point's index decide which of a1 and a2 must be
    // larger. When that order breaks, the target is projected onto the ray from the vanishing
    // point at the other guide's angle plus or minus half a degree.
    const bool below = a2 >= 0;
    const bool wantGreater = (AIndex == 0) == below;  // a1 >= a2 + eps
    const bool broken = wantGreater ? a1 < a2 + kHalfDegree : a1 > a2 - kHalfDegree;
    if (broken) {
      const Single sign = (wantGreater == first) ? 1.0f : -1.0f;
      const Single limit = ao + sign * kHalfDegree;
      (void)Project(t, t, v, Along(v, limit));
    }
    ATarget = Turned(t, e, theta);
    return;
  }
  // Rotation handles: guide 1's direction stays between the eye level and
  // the vertical, half a degree inside either; guide 2 keeps guide 1, as it
  // would become with the vanishing point moved, within the same quarter.
  const bool rot2 = ACommand == pecGuide1Rotate2 || ACommand == pecGuide2Rotate2;
  // phi is the guide's direction relative to the eye level, with pi added because the second
  // rotation handle sits on the opposite side. kHigh0 and kLow1 lie half a degree either side of
  // the normal, and kHigh1 half a degree short of pi.
  Single phi = Normalized(AngleOf(gh, ATarget) - theta + (rot2 ? kPi : 0));
  const Single before = phi;
  constexpr Single kLow0 = kHalfDegree, kHigh0 = 1.5620697f;
  constexpr Single kLow1 = 1.579523f, kHigh1 = 3.132866f;
  if (first) {
    if (AIndex == 0) {
      if (phi < kLow0) phi = kLow0;
      if (phi > kHigh0) phi = kHigh0;
    } else {
      if (phi > 0 && phi < kLow1) phi = kLow1;
      if (phi > kHigh1 || phi <= 0) phi = kHigh1;
    }
  } else {
    const sFPos eAlong = Along(e, theta);
    sFPos v2;
    // v2 is where guide 2 through the target would meet the eye level; when the two are parallel,
    // the target is left as it is. psi is guide 1's direction from v2. When psi leaves its range,
    // phi becomes guide 2's direction from the point where guide 1, at the limit angle, meets the
    // eye level.
    if (!Meet(v2, gh, ATarget, e, eAlong)) return;
    const Single psi = Normalized(AngleOf(v2, oh) - theta);
    const auto towardsLimit = [&](Single limit) {
      sFPos v3;
      if (Meet(v3, oh, Along(oh, theta + limit), e, eAlong))
        phi = Normalized(AngleOf(v3, gh) - theta);
    };
    if (AIndex == 0) {
      if (phi < kLow0) {
        phi = kLow0;
      } else if (psi > kHigh0) {
        towardsLimit(kHigh0);
      }
    } else {
      if (phi > kHigh1 || phi <= 0) {
        phi = kHigh1;
      } else if (psi >= 0 && psi < kLow1) {
        towardsLimit(kLow1);
      }
    }
  }
  // Only a changed angle rebuilds the target, placed 10 pixels from the guide's move handle in the
  // clamped direction.
  if (phi == before) return;
  const Single dir = theta + phi - (rot2 ? kPi : 0);
  ATarget = sFPos{gh.x + 10 * std::cos(dir), gh.y + 10 * std::sin(dir)};
}

// The height handles stay above their floor edge; locked, also within their
// top segment.
void TPerspectiveData::heightRule(sFPos& ATarget, bool AFirst, bool ALock,
                                  const sFPos& AStored) const {
  // Works in the editing eye level's frame. cb is corner 2 for wall 1 or any one-point
  // construction, and corner 3 for wall 2.
  const SPersGridData& g = FTmpGridPoint;
  const sFPos e = FTmpEyeLevel.movePoint.pos;
  const Single theta = FTmpEyeLevel.angle;
  const auto frame = [&](const sFPos& p) { return Turned(p, e, -theta); };
  const sFPos c1 = frame(g.floorPoint1.pos);
  const sFPos cb = frame((AFirst || isOnePoint() ? g.floorPoint2 : g.floorPoint3).pos);
  sFPos t = frame(ATarget);
  const bool three = FRulerType == typeRulerPersThree && FTmpVanishings.size() >= 3;
  // Without a vertical vanishing point, the handle's x stays between the two corners' x. Example:
  // corners at x 40 and 120 turn a target x of 150 into 120.
  if (!three) {
    const Single lo = std::min(c1.x, cb.x), hi = std::max(c1.x, cb.x);
    if (t.x < lo) t.x = lo;
    if (t.x > hi) t.x = hi;
  } else {
    const sFPos v2 = frame(FTmpVanishings[2].vanishingPoint.pos);
    // With a vertical vanishing point, the target stays at least 0.1 on the corners' side of
    // vanishing point 2.
    const Single side = c1.y >= v2.y ? 1.0f : -1.0f;
    if ((t.y - v2.y) * side < 0.1f) t.y = v2.y + 0.1f * side;
    // Left of the line from vanishing point 2 through a corner, by the sign
    // of the cross product; the target leaves the wedge over one of them.
    const auto cross = [&v2](const sFPos& c, const sFPos& p) {
      return (c.x - v2.x) * (p.y - v2.y) - (c.y - v2.y) * (p.x - v2.x);
    };
    const Single inside1 = cross(c1, cb), insideB = cross(cb, c1);
    const auto onto = [&t, &v2](const sFPos& c) { (void)Meet(t, t, sFPos{t.x + 10, t.y}, v2, c); };
    // A target beyond the line from point 2 through c1, on the side away from cb, moves along x
    // onto that line; the same holds for the line through cb.
    if (cross(c1, t) * inside1 < 0) {
      onto(c1);
    } else if (cross(cb, t) * insideB < 0) {
      onto(cb);
    }
  }
  // When locked, a and b are where the line from the stored handle to the other wall's vanishing
  // point meets the verticals, or the lines towards point 2, through the two corners. A target
  // beyond either end by y is set to that end.
  if (ALock && !isOnePoint() && FTmpVanishings.size() >= 2) {
    const sFPos v = frame(FTmpVanishings[AFirst ? 1 : 0].vanishingPoint.pos);
    const sFPos sh = frame(AStored);
    const auto up = [&](const sFPos& c) {
      return three ? frame(FTmpVanishings[2].vanishingPoint.pos) : sFPos{c.x, c.y - 10};
    };
    sFPos a, b;
    if (Meet(a, sh, v, c1, up(c1)) && Meet(b, sh, v, cb, up(cb))) {
      if ((t.y - a.y) * (b.y - a.y) < 0) {
        t = a;
      } else if ((t.y - b.y) * (a.y - b.y) < 0) {
        t = b;
      }
    }
  }
  ATarget = Turned(t, e, theta);
}
