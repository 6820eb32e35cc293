// The geometry of the drag commands: how the whole movement since the drag
// started turns the drag-start frame into the new one, and how a step is
// finished into the view points.
#include <cmath>

#include "main/transform/selectTransform.h"
#include "main/transform/selectTransformDetail.h"

using namespace selection_detail;

namespace {

// Result of the two corner lookups below; markers that are neither corners nor edges get {mtNone,
// mtNone}, so callers check the marker kind before indexing with the pair.
struct TCornerPair {
  eMarkerType a, b;
};

// For a corner: the corner on its vertical edge, then the one on its
// horizontal edge. For an edge: its two end corners.
TCornerPair getSideCorners(eMarkerType m) {
  switch (m) {
    case mtTopLeft: return {mtBottomLeft, mtTopRight};
    case mtTopRight: return {mtBottomRight, mtTopLeft};
    case mtBottomRight: return {mtTopRight, mtBottomLeft};
    case mtBottomLeft: return {mtTopLeft, mtBottomRight};
    case mtTop: return {mtTopLeft, mtTopRight};
    case mtRight: return {mtTopRight, mtBottomRight};
    case mtBottom: return {mtBottomLeft, mtBottomRight};
    case mtLeft: return {mtTopLeft, mtBottomLeft};
    default: return {mtNone, mtNone};
  }
}

// For a corner: its horizontal neighbour first.
TCornerPair getAdjacentCorners(eMarkerType m) {
  // For an edge the order can differ from getSideCorners: mtBottom and mtLeft give their end
  // corners in the reverse order.
  switch (m) {
    case mtTopLeft: return {mtTopRight, mtBottomLeft};
    case mtTopRight: return {mtTopLeft, mtBottomRight};
    case mtBottomRight: return {mtBottomLeft, mtTopRight};
    case mtBottomLeft: return {mtBottomRight, mtTopLeft};
    case mtTop: return {mtTopLeft, mtTopRight};
    case mtRight: return {mtTopRight, mtBottomRight};
    case mtBottom: return {mtBottomRight, mtBottomLeft};
    case mtLeft: return {mtBottomLeft, mtTopLeft};
    default: return {mtNone, mtNone};
  }
}

// Relies on every corner marker having a lower enum value than any other marker, with mtBottomLeft
// the last corner.
bool IsCorner(eMarkerType m) {
  return m <= mtBottomLeft;
}
// Relies on the four edge markers lying together in the enum from mtTop to mtLeft.
bool IsEdge(eMarkerType m) {
  return m >= mtTop && m <= mtLeft;
}
bool IsTopOrBottom(eMarkerType m) {
  return m == mtTop || m == mtBottom;
}

sFPos Add(const sFPos& p, Single dx, Single dy) {
  return sFPos{p.x + dx, p.y + dy};
}

// A coordinate within 1/256 of a whole number becomes that number.
Single SnapToWhole(Single x) {
  const Single t = std::trunc(x);
  const Single f = x - t;
  constexpr Single kNear = 1.0f / 256.0f;
  if (f >= 0) {
    if (f <= kNear) return std::floor(x);
    if (1 - f <= kNear) return std::ceil(x);
  } else {
    if (std::fabs(f) <= kNear) return std::ceil(x);
    if (std::fabs(f + 1) <= kNear) return std::floor(x);
  }
  return x;
}

}  // namespace

// The first point comes from the top and bottom edge lines, the second from the right and left
// edge lines. Each flag records whether intersectLines produced a point. moveCorner and moveEdge
// use the vanishing-point path only when both flags are set.
void TSelectTransform::calcVanishingPoints() {
  const TStdTransformPoints& T = FTransPoints;
  FHasVanishingPoint1 = intersectLines(T[mtTopLeft], T[mtTopRight], T[mtBottomRight],
                                       T[mtBottomLeft], FVanishingPoint1);
  FHasVanishingPoint2 = intersectLines(T[mtTopRight], T[mtBottomRight], T[mtBottomLeft],
                                       T[mtTopLeft], FVanishingPoint2);
}

// Rebuilds the edge mid-points and the centre from the four moved corners, and makes the datum
// follow the new centre.
void TSelectTransform::finishFrame() {
  calcEdgeMidPoints(FTransPoints);
  FTransPoints[mtCenter] = calcFrameCenter(FTransPoints);
  FLastDatumPos = FTransPoints[mtCenter];
  FIsSimpleTrans = false;
}

// When the frame is rotated and the anchor has been moved, the drag-start anchor is rotated back
// by -FFrameAngle about the centre. This puts it in the same unrotated axes as the frame points it
// is compared with.
sFPos TSelectTransform::movedAnchorInFrameAxes() const {
  const TStdTransformPoints& S = FDragStartTransPoints;
  if (FFrameAngle != 0 && FIsMovedAnchor) {
    return rotateScalePoint(S[mtAnchor], S[mtCenter], 1, 1, -FFrameAngle);
  }
  return S[mtAnchor];
}

// w and h are scales relative to FScaleW and FScaleH. For example, with FScaleW = 100 and w = 150,
// sx = 1.5. Only indices 0 to 3 are scaled; the edge mid-points and the centre are then derived
// from them.
void TSelectTransform::scaleFrameAbout(const TStdTransformPoints& P, sFPos A, Single w,
                                       Single h) {
  const Single sx = w / FScaleW, sy = h / FScaleH;
  for (int32_t i = 0; i < 4; ++i) FTransPoints[i] = rotateScalePoint(P[i], A, sx, sy, 0);
  calcEdgeMidPoints(FTransPoints);
  FTransPoints[mtCenter] = calcFrameCenter(FTransPoints);
}

// In free mode only corner m moves. Otherwise both corners sharing an edge with m are recomputed.
// With two vanishing points, each one lies where lines through m and o toward those points cross.
// Without them, c1 is placed where a line through the new m, parallel to the old m–c1 edge, meets
// the fixed o–c1 edge, and c2 likewise. On false, m has already moved, and callers return without
// finishFrame.
bool TSelectTransform::moveCorner(eMarkerType m, eMarkerType o, bool free, Single dx,
                                  Single dy) {
  TStdTransformPoints& T = FTransPoints;
  T[m] = Add(T[m], dx, dy);
  if (free) return true;
  const auto [c1, c2] = getSideCorners(m);
  if (FHasVanishingPoint1 && FHasVanishingPoint2) {
    if (!intersectLines(T[o], FVanishingPoint1, T[m], FVanishingPoint2, T[c1])) return false;
    return intersectLines(T[m], FVanishingPoint1, T[o], FVanishingPoint2, T[c2]);
  }
  const sFPos old1 = T[c1], old2 = T[c2];
  if (!intersectLines(T[m], Add(old1, dx, dy), old1, T[o], T[c1])) return false;
  return intersectLines(old2, T[o], T[m], Add(old2, dx, dy), T[c2]);
}

// T[m] is the edge mid-point. In free mode the whole edge is translated. With vanishing points, a
// top or bottom edge places each end corner where a line from the new mid-point toward vp1 meets a
// line from its start position toward vp2. Left and right edges swap those roles. Otherwise the
// end corners are shifted, then each is pulled onto the line through its start position and the
// start position of getSymmetricMarker of the other end.
bool TSelectTransform::moveEdge(eMarkerType m, eMarkerType /*o*/, bool free, Single dx,
                                Single dy) {
  TStdTransformPoints& T = FTransPoints;
  const TStdTransformPoints& S = FDragStartTransPoints;
  T[m] = Add(T[m], dx, dy);
  const auto [c1, c2] = getSideCorners(m);
  if (free) {
    T[c1] = Add(T[c1], dx, dy);
    T[c2] = Add(T[c2], dx, dy);
    return true;
  }
  if (FHasVanishingPoint1 && FHasVanishingPoint2) {
    const sFPos& vp1 = FVanishingPoint1;
    const sFPos& vp2 = FVanishingPoint2;
    if (IsTopOrBottom(m)) {
      if (!intersectLines(T[m], vp1, S[c1], vp2, T[c1])) return false;
      return intersectLines(T[m], vp1, S[c2], vp2, T[c2]);
    }
    if (!intersectLines(S[c1], vp1, T[m], vp2, T[c1])) return false;
    return intersectLines(S[c2], vp1, T[m], vp2, T[c2]);
  }
  T[c1] = Add(T[c1], dx, dy);
  T[c2] = Add(T[c2], dx, dy);
  if (!intersectLines(T[c1], T[c2], S[c1], S[getSymmetricMarker(c2)], T[c1])) return false;
  return intersectLines(T[c2], T[c1], S[c2], S[getSymmetricMarker(c1)], T[c2]);
}

// A marker that is neither a corner nor an edge moves nothing and fails, so
// the caller leaves the frame as it was.
bool TSelectTransform::moveMarker(eMarkerType m, eMarkerType o, bool free, Single dx,
                                  Single dy) {
  if (IsCorner(m)) return moveCorner(m, o, free, dx, dy);
  if (IsEdge(m)) return moveEdge(m, o, free, dx, dy);
  return false;
}

// Keeps the dragged marker on a drag-start frame edge; markers that are neither corners nor edges
// pass unchanged. For a corner, x1 lies on the edge toward the horizontal neighbour at the
// pointer's x, and x2 on the edge toward the vertical neighbour at the pointer's y. The larger
// displacement wins. For example, on an unrotated frame, a drag of (10, 3) gives (10, 0).
bool TSelectTransform::constrainToEdge(Single& dx, Single& dy) const {
  const TStdTransformPoints& S = FDragStartTransPoints;
  const eMarkerType m = FMarkerTypeNow;
  if (!IsCorner(m) && !IsEdge(m)) return true;
  const sFPos sm = S[m];
  const sFPos P = Add(sm, dx, dy);
  if (IsCorner(m)) {
    const auto [a, b] = getAdjacentCorners(m);
    sFPos x1, x2;
    if (!intersectLines(sm, S[a], Add(P, 0, -1), P, x1)) return false;
    if (!intersectLines(sm, S[b], Add(P, -1, 0), P, x2)) return false;
    if (std::fabs(x1.x - sm.x) >= std::fabs(x2.y - sm.y)) {
      dx = x1.x - sm.x, dy = x1.y - sm.y;
    } else {
      dx = x2.x - sm.x, dy = x2.y - sm.y;
    }
    return true;
  }
  const auto [a, b] = getSideCorners(m);
  sFPos x;
  // A top or bottom edge meets a vertical line through the pointer, and a left or right edge meets
  // a horizontal one.
  const sFPos q = IsTopOrBottom(m) ? Add(P, 0, -1) : Add(P, -1, 0);
  if (!intersectLines(S[a], S[b], q, P, x)) return false;
  dx = x.x - sm.x, dy = x.y - sm.y;
  return true;
}

// Only corners are constrained. Pm is P reflected across a line through the origin parallel to the
// diagonal o→m, so the line P–Pm is perpendicular to that diagonal. Example: o = (0,0), m =
// (100,100), delta (20,0): P = (120,100), Pm = (100,120), and the lines meet at (110,110), giving
// a delta of (10,10). If intersectLines finds no point, the deltas stay as given.
void TSelectTransform::constrainProportional(bool useAnchor, Single& dx, Single& dy) const {
  const TStdTransformPoints& S = FDragStartTransPoints;
  const eMarkerType m = FMarkerTypeNow;
  if (!IsCorner(m)) return;
  const eMarkerType o = getSymmetricMarker(m);
  const sFPos R = useAnchor ? movedAnchorInFrameAxes() : S[o];
  const sFPos P = Add(S[m], dx, dy);
  const Single phi = std::atan2(S[m].y - S[o].y, S[m].x - S[o].x);
  const Single c2 = std::cos(2 * phi), s2 = std::sin(2 * phi);
  const sFPos Pm{P.x * c2 + P.y * s2, P.x * s2 - P.y * c2};
  sFPos x;
  if (intersectLines(S[m], R, Pm, P, x)) {
    dx = x.x - S[m].x;
    dy = x.y - S[m].y;
  }
}

// Returns true only for a corner, after rebuilding the frame itself; ox and oy are then left
// untouched. For a corner, kx is the start offset from the anchor rounded to 0.1, and sx is a
// percentage. For example, kx = 50 and dx = 25 give sx = 75 / 50 × 100 = 150, while a zero offset
// keeps 100. For an edge, ox and oy move the opposite edge against the drag, scaled by r. With the
// anchor at the centre, r = 1, so dragging the top down by 10 moves the bottom up by 10.
bool TSelectTransform::calcAnchorMirror(Single dx, Single dy, bool mirrorAlong,
                                        bool keepOpposite, Single& ox, Single& oy) {
  const TStdTransformPoints& S = FDragStartTransPoints;
  const eMarkerType m = FMarkerTypeNow;
  const sFPos A = movedAnchorInFrameAxes();
  if (IsCorner(m)) {
    if (mirrorAlong) return false;
    const Single kx = Single(roundHalfAway((S[m].x - A.x) * 10)) * 0.1f;
    const Single ky = Single(roundHalfAway((S[m].y - A.y) * 10)) * 0.1f;
    const Single sx = kx == 0 ? 100.0f : (S[m].x + dx - A.x) / kx * 100;
    const Single sy = ky == 0 ? 100.0f : (S[m].y + dy - A.y) / ky * 100;
    FScaleW = FScaleH = 100;
    scaleFrameAbout(S, A, sx, sy);
    return true;
  }
  if (!IsEdge(m)) return false;
  const eMarkerType o = getSymmetricMarker(m);
  const Single lm = std::hypot(S[m].x - A.x, S[m].y - A.y);
  // The anchor on the dragged edge's mid-point would divide by zero: the
  // opposite edge then stays.
  const Single r = lm != 0 ? std::hypot(S[o].x - A.x, S[o].y - A.y) / lm : 0.0f;
  if (IsTopOrBottom(m)) {
    ox = mirrorAlong ? -dx * r : 0;
    oy = keepOpposite ? 0 : -dy * r;
  } else {
    ox = keepOpposite ? 0 : -dx * r;
    oy = mirrorAlong && !keepOpposite ? -dy * r : 0;
  }
  return false;
}

// Translates every marker index from 0 to mtLeft by the total delta from the drag-start frame,
// then recomputes the centre.
void TSelectTransform::Move(Single ADx, Single ADy) {
  FTransPoints = FDragStartTransPoints;
  for (int32_t i = 0; i <= mtLeft; ++i) FTransPoints[i] = Add(FTransPoints[i], ADx, ADy);
  FTransPoints[mtCenter] = calcFrameCenter(FTransPoints);
  FDatumPos = FLastDatumPos = FTransPoints[mtCenter];
}

// Every command restarts from the drag-start frame, so ADx and ADy are the whole movement. A step
// that fails leaves the view points as they were, because finishTransformStep copies only from
// FTransPoints.
void TSelectTransform::Scale(Single ADx, Single ADy) {
  FTransPoints = FDragStartTransPoints;
  const eMarkerType m = FMarkerTypeNow;
  const eMarkerType o = getSymmetricMarker(m);
  if (!moveMarker(m, o, false, ADx, ADy)) return;
  finishFrame();
}

// The constrained delta is truncated toward zero to whole units before scaling.
void TSelectTransform::ScaleProportionally(Single ADx, Single ADy) {
  constrainProportional(false, ADx, ADy);
  Scale(std::trunc(ADx), std::trunc(ADy));
}

// For a corner, calcAnchorMirror has already scaled the frame. For an edge, the dragged edge moves
// and the opposite edge then moves by the mirrored offset.
void TSelectTransform::ScaleAnchor(Single ADx, Single ADy) {
  FTransPoints = FDragStartTransPoints;
  const eMarkerType m = FMarkerTypeNow;
  const eMarkerType o = getSymmetricMarker(m);
  Single ox = 0, oy = 0;
  const bool done = calcAnchorMirror(ADx, ADy, false, false, ox, oy);
  if (!done) {
    if (!IsEdge(m)) return;
    if (!moveEdge(m, o, false, ADx, ADy)) return;
    if (!moveEdge(o, m, false, ox, oy)) return;
  }
  finishFrame();
}

void TSelectTransform::ScaleAnchorProportionally(Single ADx, Single ADy) {
  FTransPoints = FDragStartTransPoints;
  const eMarkerType m = FMarkerTypeNow;
  const eMarkerType o = getSymmetricMarker(m);
  constrainProportional(true, ADx, ADy);
  Single ox = 0, oy = 0;
  // Because keepOpposite is set, the opposite edge gets a zero delta. moveEdge still re-derives
  // that edge's corners from its line intersections.
  const bool done = calcAnchorMirror(ADx, ADy, false, true, ox, oy);
  if (!done) {
    if (!IsEdge(m)) return;
    if (!moveEdge(m, o, false, std::trunc(ADx), std::trunc(ADy))) return;
    if (!moveEdge(o, m, false, 0, 0)) return;
  }
  finishFrame();
}

// The drag is first slid along an edge, then applied in free mode: a corner moves alone, and an
// edge is translated whole.
void TSelectTransform::Skew(Single ADx, Single ADy) {
  FTransPoints = FDragStartTransPoints;
  const eMarkerType m = FMarkerTypeNow;
  const eMarkerType o = getSymmetricMarker(m);
  if (!constrainToEdge(ADx, ADy)) return;
  ADx = std::trunc(ADx);
  ADy = std::trunc(ADy);
  if (!moveMarker(m, o, true, ADx, ADy)) return;
  finishFrame();
}

void TSelectTransform::SkewSymmetry(Single, Single) {}

// Only edges are handled. The dragged edge moves in constrained mode, and the opposite edge's
// corners are re-derived with a zero delta.
void TSelectTransform::SkewAnchor(Single ADx, Single ADy) {
  FTransPoints = FDragStartTransPoints;
  const eMarkerType m = FMarkerTypeNow;
  if (!IsEdge(m)) return;
  const eMarkerType o = getSymmetricMarker(m);
  Single ox = 0, oy = 0;
  calcAnchorMirror(ADx, ADy, false, true, ox, oy);
  if (!moveEdge(m, o, false, ADx, ADy)) return;
  if (!moveEdge(o, m, false, 0, 0)) return;
  finishFrame();
}

// Moves the corner, then moves one neighbour by the negated delta: the horizontal neighbour when
// |dx| ≥ |dy|, else the vertical one. For example, dragging the top-left corner by (12, 0) moves
// the top-right corner by (-12, 0).
void TSelectTransform::Perspective(Single ADx, Single ADy) {
  FTransPoints = FDragStartTransPoints;
  const eMarkerType m = FMarkerTypeNow;
  if (!IsCorner(m)) return;
  if (!constrainToEdge(ADx, ADy)) return;
  ADx = std::trunc(ADx);
  ADy = std::trunc(ADy);
  const eMarkerType o = getSymmetricMarker(m);
  if (!moveCorner(m, o, true, ADx, ADy)) return;
  const auto [a, b] = getAdjacentCorners(m);
  const eMarkerType k = std::fabs(ADx) >= std::fabs(ADy) ? a : b;
  if (!moveCorner(k, m, true, -ADx, -ADy)) return;
  finishFrame();
}

void TSelectTransform::Distort(Single ADx, Single ADy) {
  FTransPoints = FDragStartTransPoints;
  const eMarkerType m = FMarkerTypeNow;
  const eMarkerType o = getSymmetricMarker(m);
  if (!moveMarker(m, o, true, ADx, ADy)) return;
  finishFrame();
}

// The opposite corner moves by the negated delta, so the two corners mirror each other through the
// frame.
void TSelectTransform::DistortSymmetry(Single ADx, Single ADy) {
  FTransPoints = FDragStartTransPoints;
  const eMarkerType m = FMarkerTypeNow;
  if (!IsCorner(m)) return;
  const eMarkerType o = getSymmetricMarker(m);
  if (!moveCorner(m, o, true, ADx, ADy)) return;
  if (!moveCorner(o, m, true, -ADx, -ADy)) return;
  finishFrame();
}

// Here mirrorAlong is set and keepOpposite is not, so for an edge calcAnchorMirror fills both ox
// and oy; both edges then move freely.
void TSelectTransform::DistortAnchor(Single ADx, Single ADy) {
  FTransPoints = FDragStartTransPoints;
  const eMarkerType m = FMarkerTypeNow;
  if (!IsEdge(m)) return;
  const eMarkerType o = getSymmetricMarker(m);
  Single ox = 0, oy = 0;
  calcAnchorMirror(ADx, ADy, true, false, ox, oy);
  if (!moveEdge(m, o, true, ADx, ADy)) return;
  if (!moveEdge(o, m, true, ox, oy)) return;
  finishFrame();
}

// viewPointsLock_ is held for the whole update, so code taking the same lock never sees a partly
// written set of view points. The anchor is not copied with the other markers; it is chosen
// separately below.
void TSelectTransform::finishTransformStep() {
  const eTransformCommand c = FTransformCommand;
  std::lock_guard lock(viewPointsLock_);
  TStdTransformPoints& V = FViewPoints;
  const TStdTransformPoints& T = FTransPoints;
  if (c != tcAnchor) {
    for (int32_t i = 0; i < 10; ++i) {
      if (i != mtAnchor) V[i] = T[i];
    }
    if (FFrameAngle != 0 || FRotateAngle != 0) {
      // Only the four corners are rotated; the edge mid-points and the centre are rebuilt from
      // them.
      auto rotateFrame = [&V](const TStdTransformPoints& points, sFPos centre, Single a) {
        for (int32_t i = 0; i < 4; ++i) V[i] = rotateScalePoint(points[i], centre, 1, 1, a);
        calcEdgeMidPoints(V);
        V[mtCenter] = calcFrameCenter(V);
      };
      if (FFrameAngle != 0) rotateFrame(T, FDatumPos, FFrameAngle);
      if (FRotateAngle != 0 && c == tcRotate) {
        // The copy is needed because rotateFrame writes V while reading points, so passing V
        // directly would rotate already-rotated corners.
        const TStdTransformPoints before = V;
        rotateFrame(before, V[mtAnchor], FRotateAngle);
      }
    }
  }
  // An unmoved anchor sitting on the centre follows the centre, except during rotate and
  // scale-anchor. A moved anchor attached to a marker while an edge is dragged takes the frame
  // anchor during rotate. Otherwise it follows that marker, but only when the marker is a corner
  // or an edge.
  if (!FIsMovedAnchor && FMarkerTypeOnAnchor == mtCenter && c != tcRotate &&
      c != tcScaleAnchor) {
    V[mtAnchor] = V[mtCenter];
  } else if (FIsMovedAnchor && FMarkerTypeOnAnchor != mtNone && IsEdge(FMarkerTypeNow)) {
    if (c == tcRotate) {
      V[mtAnchor] = T[mtAnchor];
    } else if (FMarkerTypeOnAnchor <= mtLeft) {
      V[mtAnchor] = V[FMarkerTypeOnAnchor];
    }
  }
  // The anchor is written back before snapping, so FTransPoints keeps the unsnapped value while
  // only the view points are snapped.
  FTransPoints[mtAnchor] = V[mtAnchor];
  for (sFPos& p : V) {
    p.x = SnapToWhole(p.x);
    p.y = SnapToWhole(p.y);
  }
}
