// Snapping to the perspective ruler: a stroke straightened onto the eye
// level, its normal or the line towards a vanishing point, chosen from its
// first movement; a dragged box bent into the floor or a wall. Everything here
// reads the stored copy.
#include <algorithm>
#include <cmath>

#include "main/rulers/rulerPers.h"
#include "main/rulers/rulerPersGeom.h"

using namespace rulers::detail;

namespace {

// The box test's own limits, a little inside pi/2 and pi.
constexpr Single kBoxQuarter = 1.5707f;
constexpr Single kBoxHalf = 3.1415f;

// The direction of a box corner seen from a vanishing point, shifted by pi
// towards zero when it lies beyond 3.1416 either way (AngleOf answers 3 pi / 2
// straight above).
Single BoxAngle(const sFPos& from, const sFPos& to) {
  Single a = AngleOf(from, to);
  if (a > 3.1416f) {
    a -= kPi;
  } else if (a < -3.1416f) {
    a += kPi;
  }
  return a;
}

// Cuts the angle to four decimals towards zero, so 1.23456 becomes 1.2345 and -1.23456 becomes
// -1.2345.
Single Trunc4(Single a) {
  return Single(std::trunc(double(a) * 10000.0) / 10000.0);
}

// Sum of the four corner angles of the quadrilateral; a crossed or degenerate
// one does not come to 2 pi.
bool ShapeOk(const sFPos& c1, const sFPos& c2, const sFPos& c3, const sFPos& c4) {
  const Single sum = AngleBetween(c4, c1, c2) + AngleBetween(c1, c2, c3) +
                     AngleBetween(c2, c3, c4) + AngleBetween(c3, c4, c1);
  // The sum must lie in [6.28318, 6.28319). Since 2 pi is about 6.283185, a sum off 2 pi by more
  // than about 0.000005 either way also fails.
  return std::trunc(double(sum) * 100000.0) == 628318.0;
}

}  // namespace

// Tool modes 0 to 22, 24, 28 and 30 can snap, and the sub kind plays no part.
bool TPerspectiveData::canSnap(TToolDetail toolMode, TToolSubKind) const {
  const int v = int(toolMode);
  return (v >= 0 && v <= 22) || v == 24 || v == 28 || v == 30;
}

bool TPerspectiveData::canSnapStart(const sFPos& AStart, const sFPos& ACurrent) const {
  // The stroke must move at least 10 units (squared distance 100) before its direction is judged:
  // from (0,0), the point (6,8) is just enough.
  return Dist2(AStart, ACurrent) >= 100;
}

void TPerspectiveData::setSnapMode(bool AFloor, bool AWall1, bool AWall2) {
  // Clears all three plane bits, then sets at most one, the floor winning over wall 1 and wall 1
  // over wall 2; all false leaves strokes unrestricted.
  FSnapState &=
      TPersSnapStateSet(~(PersSnapBit(pssFloor) | PersSnapBit(pssWall1) | PersSnapBit(pssWall2)));
  if (AFloor) {
    FSnapState |= PersSnapBit(pssFloor);
  } else if (AWall1) {
    FSnapState |= PersSnapBit(pssWall1);
  } else if (AWall2) {
    FSnapState |= PersSnapBit(pssWall2);
  }
}

// Which vanishing points the plane restriction leaves to strokes.
bool TPerspectiveData::snapExcludes(int32_t AIndex) const {
  const bool floor = (FSnapState & PersSnapBit(pssFloor)) != 0;
  const bool wall1 = (FSnapState & PersSnapBit(pssWall1)) != 0;
  const bool wall2 = (FSnapState & PersSnapBit(pssWall2)) != 0;
  // A one-point ruler's vanishing point is kept away only under the wall 2 restriction. Otherwise
  // point 0 goes with wall 2, point 1 with wall 1 and any later point with the floor.
  if (isOnePoint()) return wall2;
  if (AIndex == 0) return wall2;
  if (AIndex == 1) return wall1;
  return floor;
}

void TPerspectiveData::setSnapPaint(const sFPos& AStart, const sFPos& ACurrent) {
  const Single a = Normalized(AngleOf(AStart, ACurrent));
  const Single theta = FEyeLevel.angle;
  const bool floor = (FSnapState & PersSnapBit(pssFloor)) != 0;
  const bool wall1 = (FSnapState & PersSnapBit(pssWall1)) != 0;
  // Starting at pi, any candidate closer than pi wins. Later candidates replace the best only when
  // strictly closer, so ties keep the eye level, then a normal, then the lower-index vanishing
  // point.
  Single best = kPi;
  FIsSnapEyeHorizon = false;
  FIsSnapEyeVetical = false;

  // The eye level itself is offered only to a one-point ruler outside the wall 1 restriction,
  // compared in three forms of its angle so that either stroke direction can match.
  if (isOnePoint() && !wall1) {
    best = std::min({std::fabs(a - theta), std::fabs(a - Normalized(theta)),
                     std::fabs(a - Normalized(theta - kPi))});
    FIsSnapEyeHorizon = true;
  }
  // The eye level's normals are offered to one- and two-point rulers, never three-point, unless
  // the floor restriction is on.
  if ((isOnePoint() || FRulerType == typeRulerPersTwo) && !floor) {
    for (Single dir : {Normalized(theta + kHalfPi), Normalized(theta - kHalfPi)}) {
      const Single dev = std::fabs(a - dir);
      if (dev < best) {
        best = dev;
        FIsSnapEyeHorizon = false;
        FIsSnapEyeVetical = true;
      }
    }
  }
  int32_t chosen = -1;
  for (int32_t i = 0; i < FVanishingPoints.size(); ++i) {
    SVanishingPoint& vp = FVanishingPoints[i];
    // Every mark is reset, excluded points included, so at most one vanishing point ends up
    // marked.
    vp.isSnap = false;
    if (snapExcludes(i)) continue;
    const sFPos v = vp.vanishingPoint.pos;
    // Both directions into [-pi, pi] like the stroke's: AngleOf answers
    // 3 pi / 2 straight up, which a stroke going straight up towards the
    // vanishing point (-pi / 2) would never come near.
    for (Single dir : {Normalized(AngleOf(v, AStart)), Normalized(AngleOf(AStart, v))}) {
      const Single dev = std::fabs(a - dir);
      if (dev < best) {
        best = dev;
        FIsSnapEyeHorizon = false;
        FIsSnapEyeVetical = false;
        if (chosen >= 0) FVanishingPoints[chosen].isSnap = false;
        vp.isSnap = true;
        chosen = i;
      }
    }
  }
}

void TPerspectiveData::snapPaint(const sFPos& AStart, sFPos& ACurrent) const {
  const Single theta = FEyeLevel.angle;
  sFPos a2, b2;
  // Moves ACurrent to the foot of its perpendicular on the chosen line through AStart; with no
  // vanishing point marked it is left as it is.
  if (FIsSnapEyeHorizon || FIsSnapEyeVetical) {
    const Single along = FIsSnapEyeHorizon ? theta : theta + kHalfPi;
    a2 = Along(AStart, along);
    b2 = Along(ACurrent, along + kHalfPi);
  } else {
    int32_t i = 0;
    while (i < FVanishingPoints.size() && !FVanishingPoints[i].isSnap)
      ++i;
    if (i == FVanishingPoints.size()) return;
    a2 = FVanishingPoints[i].vanishingPoint.pos;
    // Example: AStart (0,0), vanishing point (10,0), ACurrent (5,3) gives b2 (5,13), and the lines
    // y=0 and x=5 meet at (5,0).
    b2 = sFPos{ACurrent.x - (a2.y - AStart.y), ACurrent.y + (a2.x - AStart.x)};
  }
  (void)Meet(ACurrent, AStart, a2, ACurrent, b2);
}

// Angles are measured from the eye level and sorted by the start angle's quarter. Horizon means
// the end stays on the start's side of the eye level, vertical that it stays in the same left or
// right half. For example, s 0.5 and e 2.0 give horizon only, and a start of exactly 0 gives
// neither.
bool TPerspectiveData::checkCanSnapBox(bool& AHorizon, bool& AVertical, Single AStartAngle,
                                       Single AEndAngle) const {
  const Single s = Normalized(AStartAngle - FEyeLevel.angle);
  const Single e = Normalized(AEndAngle - FEyeLevel.angle);
  const Single q = kBoxQuarter, h = kBoxHalf;
  AHorizon = false;
  AVertical = false;
  if (0 < s && s <= q) {
    AHorizon = 0 < e && e < h;
    AVertical = -q < e && e < q;
  } else if (q < s && s < h) {
    AHorizon = 0 < e && e < h;
    AVertical = (q < e && e <= h) || (-h <= e && e < -q);
  } else if (-q < s && s < 0) {
    AHorizon = -h < e && e < 0;
    AVertical = -q < e && e < q;
  } else if (-h < s && s < -q) {
    AHorizon = -h < e && e < 0;
    AVertical = (-h < e && e < -q) || (q < e && e < h);
  }
  return AHorizon || AVertical;
}

// One-point keeps its result in FSnapBoxHoriozon and FSnapBoxVertical and marks point 0. Two- and
// three-point rulers only mark points 0 and 1, which snapBox reads as the choice.
void TPerspectiveData::setSnapBox(const sFPos& AStart, const sFPos& ACurrent) {
  const bool floor = (FSnapState & PersSnapBit(pssFloor)) != 0;
  const bool wall1 = (FSnapState & PersSnapBit(pssWall1)) != 0;
  const bool wall2 = (FSnapState & PersSnapBit(pssWall2)) != 0;
  const auto test = [&](int32_t i, bool& horizon, bool& vertical, bool truncate) {
    const sFPos v = FVanishingPoints[i].vanishingPoint.pos;
    Single s = BoxAngle(v, AStart), e = BoxAngle(v, ACurrent);
    if (truncate) {
      s = Trunc4(s);
      e = Trunc4(e);
    }
    return checkCanSnapBox(horizon, vertical, s, e);
  };
  bool horizon = false, vertical = false;
  if (FVanishingPoints.size() < 1) return;
  if (isOnePoint()) {
    FSnapBoxHoriozon = false;
    FSnapBoxVertical = false;
    if (wall2) return;
    const bool ok = test(0, horizon, vertical, false);
    FVanishingPoints[0].isSnap = ok;
    if (!ok) return;
    // A box passing the test still loses the horizontal result under wall 1 and the vertical one
    // under the floor restriction.
    FSnapBoxHoriozon = !wall1 && horizon;
    FSnapBoxVertical = !floor && vertical;
    return;
  }
  if (FVanishingPoints.size() < 2) return;
  SVanishingPoint& v0 = FVanishingPoints[0];
  SVanishingPoint& v1 = FVanishingPoints[1];
  v0.isSnap = false;
  v1.isSnap = false;
  // Under a wall restriction only that wall's vanishing point is marked, and only for a vertical
  // result. The wall 1 test cuts its angles to four decimals and the wall 2 test does not. The
  // floor restriction plays no part here.
  if (wall1) {
    if (test(0, horizon, vertical, true)) v0.isSnap = vertical;
  } else if (wall2) {
    if (test(1, horizon, vertical, false)) v1.isSnap = vertical;
  } else if (test(0, horizon, vertical, false)) {
    bool both = horizon;
    if (FRulerType == typeRulerPersThree) {
      const auto fold = [](Single a) {
        a = std::fabs(a);
        return a > kBoxQuarter ? a - kBoxQuarter : a;
      };
      const sFPos v = v0.vanishingPoint.pos;
      // Three-point marks both only when the folded angles sum under kBoxQuarter: 0.3 and -1.8
      // fold to 0.3 and 0.2293, sum 0.5293, so both are marked.
      both = fold(BoxAngle(v, AStart)) + fold(BoxAngle(v, ACurrent)) < kBoxQuarter;
    }
    v0.isSnap = both;
    v1.isSnap = both;
  }
}

void TPerspectiveData::snapBox(const sFPos& AStart, const sFPos& ACurrent, sFPos& ACorner4,
                               sFPos& ACorner3, sFPos& ACorner2, sFPos& ACorner1) const {
  const sFPos box2{ACurrent.x, AStart.y}, box4{AStart.x, ACurrent.y};
  ACorner1 = AStart;
  ACorner2 = box2;
  ACorner3 = ACurrent;
  ACorner4 = box4;
  const Single theta = FEyeLevel.angle;
  const int32_t n = FVanishingPoints.size();
  if (n < 1) return;
  const sFPos v0 = FVanishingPoints[0].vanishingPoint.pos;
  if (isOnePoint()) {
    // Under wall 2 the box turns to the eye level's angle whether or not point 0 is marked, and a
    // marked point then overrides corners 2 and 4.
    if ((FSnapState & PersSnapBit(pssWall2)) != 0) {
      (void)Meet(ACorner2, AStart, Along(AStart, theta), ACurrent,
                 Along(ACurrent, theta + kHalfPi));
      (void)Meet(ACorner4, AStart, Along(AStart, theta + kHalfPi), ACurrent,
                 Along(ACurrent, theta));
    }
    if (!FVanishingPoints[0].isSnap) return;
    if (FSnapBoxHoriozon) {
      (void)Meet(ACorner2, v0, AStart, ACurrent, Along(ACurrent, theta));
      (void)Meet(ACorner4, v0, ACurrent, AStart, Along(AStart, theta));
    } else if (FSnapBoxVertical) {
      (void)Meet(ACorner2, v0, AStart, ACurrent, Along(ACurrent, theta + kHalfPi));
      (void)Meet(ACorner4, v0, ACurrent, AStart, Along(AStart, theta + kHalfPi));
    }
    return;
  }
  if (n < 2) return;
  const sFPos v1 = FVanishingPoints[1].vanishingPoint.pos;
  const bool s0 = FVanishingPoints[0].isSnap, s1 = FVanishingPoints[1].isSnap;
  const bool three = FRulerType == typeRulerPersThree && n >= 3;
  bool check = three;
  if (s0 && s1) {
    (void)Meet(ACorner2, v0, AStart, v1, ACurrent);
    (void)Meet(ACorner4, v0, ACurrent, v1, AStart);
    check = true;
  } else if (s0 || s1) {
    const sFPos v = s0 ? v0 : v1;
    // With one point marked, the other side runs towards point 2 in a three-point ruler and along
    // the eye level's normal otherwise.
    if (three) {
      const sFPos v2 = FVanishingPoints[2].vanishingPoint.pos;
      (void)Meet(ACorner2, v, AStart, v2, ACurrent);
      (void)Meet(ACorner4, v, ACurrent, v2, AStart);
    } else {
      (void)Meet(ACorner2, v, AStart, ACurrent, Along(ACurrent, theta + kHalfPi));
      (void)Meet(ACorner4, v, ACurrent, AStart, Along(AStart, theta + kHalfPi));
    }
  }
  // Three-point boxes are always checked, others only when both points were marked. A failing
  // shape falls back to the axis-aligned corners 2 and 4, and corners 1 and 3 are kept.
  if (check && !ShapeOk(ACorner1, ACorner2, ACorner3, ACorner4)) {
    ACorner2 = box2;
    ACorner4 = box4;
  }
}
