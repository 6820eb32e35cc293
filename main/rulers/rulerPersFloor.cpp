// The corrected corners of a floor-corner drag: the moved corner from the
// delta and the modifier keys, its partners kept on their lines, and the
// order of the four corners kept.
#include <algorithm>
#include <cmath>

#include "main/rulers/rulerPers.h"
#include "main/rulers/rulerPersGeom.h"

using namespace rulers::detail;

namespace {

// One-point partners: on the same guide, and on the same parallel edge.
constexpr int32_t kGuidePartner[5] = {0, 3, 4, 1, 2};
constexpr int32_t kEdgePartner[5] = {0, 2, 1, 4, 3};
// The edges that meet at each corner (towards the other corners).
constexpr int32_t kEdges[5][2] = {{0, 0}, {2, 3}, {1, 4}, {1, 4}, {2, 3}};

constexpr Single kCornerMargin = 0.1f;

}  // namespace

void TPerspectiveData::getCorrectposFLoor(sFPos& ACorner1, sFPos& ACorner2, uint32_t AShift,
                                          TPersEditCommand ACommand, const sFSize& ADelta,
                                          sFPos& ACorner4, sFPos& ACorner3) {
  if (!isFloorCommand(ACommand) || FTmpVanishings.size() < 1) return;
  const bool ctrl = ACommand >= pecFloor1Ctrl;
  const int32_t k = ctrl ? ACommand - pecFloor1Ctrl + 1 : ACommand - pecFloor1 + 1;
  const SPersGridData& s = FGridPoint;
  const sFPos sc[5] = {
      {}, s.floorPoint1.pos, s.floorPoint2.pos, s.floorPoint3.pos, s.floorPoint4.pos};
  sFPos cand{sc[k].x + ADelta.x, sc[k].y + ADelta.y};
  const uint32_t keys = AShift & (kPersShift | kPersAlt | kPersCtrl);
  const Single theta = FEyeLevel.angle;
  const sFPos se = FEyeLevel.movePoint.pos;
  if (keys == kPersShift) {
    // The eye level or its normal, whichever the movement is closer to.
    Single x = ADelta.x, y = ADelta.y;
    if (theta != 0) {
      const sFPos a = Turned(sc[k], se, -theta), b = Turned(cand, se, -theta);
      x = b.x - a.x;
      y = b.y - a.y;
      if (x != x) x = kPersLimit;
      if (y != y) y = kPersLimit;
    }
    const Single along = std::fabs(y) > std::fabs(x) ? theta + kHalfPi : theta;
    sFPos r = cand;
    if (Meet(r, sc[k], Along(sc[k], along), cand, Along(cand, along + kHalfPi))) cand = r;
  } else if (keys == kPersAlt && !ctrl) {
    sFPos q, w;
    if (Project(q, cand, sc[k], sc[kEdges[k][0]]) && Project(w, cand, sc[k], sc[kEdges[k][1]]))
      cand = Dist2(q, cand) <= Dist2(w, cand) ? q : w;
  }
  floorPartners(k, ctrl);
  floorOrderRule(cand, k, ACommand);
  SPersGridData& g = FTmpGridPoint;
  sFPos* c[5] = {nullptr, &g.floorPoint1.pos, &g.floorPoint2.pos, &g.floorPoint3.pos,
                 &g.floorPoint4.pos};
  *c[k] = ClampPos(cand);
  ACorner1 = *c[1];
  ACorner2 = *c[2];
  ACorner3 = *c[3];
  ACorner4 = *c[4];
}

// The partners follow the moved corner's editing position of the preceding
// drag step, so that every corner stays the meeting point of one line towards
// each vanishing point.
void TPerspectiveData::floorPartners(int32_t ACorner, bool ACtrl) {
  SPersGridData& g = FTmpGridPoint;
  sFPos* c[5] = {nullptr, &g.floorPoint1.pos, &g.floorPoint2.pos, &g.floorPoint3.pos,
                 &g.floorPoint4.pos};
  const int32_t k = ACorner;
  const sFPos e = FTmpEyeLevel.movePoint.pos;
  const Single te = FTmpEyeLevel.angle;
  if (isOnePoint()) {
    const sFPos v = FTmpVanishings[0].vanishingPoint.pos;
    const sFPos here = *c[k];
    if (!ACtrl) {
      sFPos& gp = *c[kGuidePartner[k]];
      (void)Meet(gp, gp, Along(gp, te), v, here);
    }
    sFPos& ep = *c[kEdgePartner[k]];
    (void)Meet(ep, v, ep, here, Along(here, te));
    return;
  }
  if (FTmpVanishings.size() < 2) return;
  // a0: the vanishing point of the edges 1-3 and 2-4; a1: of 1-2 and 3-4.
  sFPos a0 = FTmpVanishings[0].vanishingPoint.pos;
  sFPos a1 = FTmpVanishings[1].vanishingPoint.pos;
  if (!ACtrl) {
    const sFPos along = Along(e, te);
    if (!Meet(a0, *c[1], *c[3], e, along) || !Meet(a1, *c[1], *c[2], e, along)) return;
  }
  sFPos& c1 = *c[1];
  sFPos& c2 = *c[2];
  sFPos& c3 = *c[3];
  sFPos& c4 = *c[4];
  switch (k) {
    case 1:
      (void)(Meet(c2, a1, c1, a0, c2) && Meet(c3, a0, c1, a1, c3) && Meet(c4, a0, c2, a1, c3));
      break;
    case 2:
      (void)(Meet(c1, a1, c2, a0, c1) && Meet(c4, a0, c2, a1, c4) && Meet(c3, a0, c1, a1, c4));
      break;
    case 3:
      (void)(Meet(c1, a0, c3, a1, c1) && Meet(c4, a1, c3, a0, c4) && Meet(c2, a1, c1, a0, c4));
      break;
    default:
      (void)(Meet(c2, a0, c4, a1, c2) && Meet(c3, a1, c4, a0, c3) && Meet(c1, a0, c3, a1, c2));
      break;
  }
}

// The order of the corners, in the eye frame of the editing copy with the
// floor side of the stored copy. y is measured away from the eye level, so
// that one set of rules serves a floor below it and one above.
void TPerspectiveData::floorOrderRule(sFPos& ACandidate, int32_t ACorner,
                                      TPersEditCommand ACommand) const {
  const SPersGridData& g = FTmpGridPoint;
  const sFPos e = FTmpEyeLevel.movePoint.pos;
  const Single theta = FTmpEyeLevel.angle;
  const bool below = floorBelow();
  const Single side = below ? 1.0f : -1.0f;
  // To the frame, with y grown away from the eye level.
  const auto in = [&](const sFPos& p) {
    const sFPos q = Turned(p, e, -theta);
    return sFPos{q.x, (q.y - e.y) * side};
  };
  const auto out = [&](const sFPos& q) { return Turned(sFPos{q.x, q.y * side + e.y}, e, theta); };
  const sFPos c[5] = {{},
                      in(g.floorPoint1.pos),
                      in(g.floorPoint2.pos),
                      in(g.floorPoint3.pos),
                      in(g.floorPoint4.pos)};
  sFPos t = in(ACandidate);
  const int32_t k = ACorner;
  const auto atLeast = [](Single& v, Single lo) {
    if (v < lo) v = lo;
  };
  const auto atMost = [](Single& v, Single hi) {
    if (v > hi) v = hi;
  };
  if (isOnePoint()) {
    if (k <= 2) {
      atLeast(t.y, c[kGuidePartner[k]].y + 1);
    } else {
      atMost(t.y, c[kGuidePartner[k]].y - 1);
      atLeast(t.y, 1);
    }
    ACandidate = out(t);
    return;
  }
  // Corner 1 keeps 1 pixel beyond the others below the eye level, 0.1 above.
  const Single m1 = below ? 1.0f : kCornerMargin;
  const Single m = kCornerMargin;
  switch (k) {
    case 1:
      atLeast(t.y, std::max({c[2].y, c[3].y, c[4].y, 0.0f}) + m1);
      atMost(t.x, c[2].x - m);
      atLeast(t.x, c[3].x + m);
      break;
    case 2:
    case 3: {
      atMost(t.y, c[1].y - m1);
      atLeast(t.y, c[4].y + m);
      if (k == 2) {
        atLeast(t.x, std::max(c[1].x, c[3].x) + m);
        if (ACommand == pecFloor2Ctrl && FTmpVanishings.size() >= 2)
          atMost(t.x, in(FTmpVanishings[1].vanishingPoint.pos).x - m);
      } else {
        atMost(t.x, std::min(c[1].x, c[2].x) - m);
        if (ACommand == pecFloor3Ctrl) atLeast(t.x, in(FTmpVanishings[0].vanishingPoint.pos).x + m);
      }
      break;
    }
    default:
      atMost(t.y, std::min(c[2].y, c[3].y) - m);
      atLeast(t.y, m);
      atLeast(t.x, c[3].x + m);
      atMost(t.x, c[2].x - m);
      break;
  }
  ACandidate = out(t);
}
