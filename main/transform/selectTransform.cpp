/*
 * Implements the frame side of the free-transform engine: setting up the frame, finding the handle
 * under the pointer, choosing a command, stepping a drag, moving the anchor, flipping, and the
 * numeric parameters. setFirstParam turns the source rectangle into the ten frame points and must
 * succeed before the rest have a frame to act on. A drag runs setMarkerTypeInPos,
 * SetTransformCommand, dragStart, any number of transform calls, and then dragEnd;
 * changeTransformParam runs the same sequence from values typed into the tool window. The writes
 * to FViewPoints here happen under viewPointsLock_, which SnapViewPoints also takes to copy them
 * for the merge thread. Setting FPosCalculated false marks the position tables as stale.
 */
#include "main/transform/selectTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/channel.h"
#include "main/raster/numeric.h"
#include "main/raster/rounding.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/transform/selectTransformDetail.h"

using namespace selection_detail;

namespace {

// Paper coordinates must be whole numbers a Single holds exactly, and a
// source position in 1/64 pixel must fit 32 bits.
constexpr int32_t kMaxTransformPaperSide = 1 << 24;

}  // namespace

// clang-format off
#define ROW8(a, b, c, d, e, f, g, h) {a, b, c, d, e, f, g, h}
// Indexed by [mode][marker class: 0 corner, 1 edge][modifier bits masked to 0..7]. For example,
// tmScale, a corner and modifier index 4 give tcScaleProportionally.
const TTransformCommandTable kTransformCommandTable = {
  /* tmScale */ {
    ROW8(tcScale, tcScaleAnchor, tcScale, tcScaleAnchor, tcScaleProportionally, tcScaleAnchorProportionally, tcScaleProportionally, tcScaleAnchorProportionally),
    ROW8(tcScale, tcScaleAnchor, tcScale, tcScaleAnchor, tcScaleProportionally, tcScaleAnchorProportionally, tcScaleProportionally, tcScaleAnchorProportionally)},
  /* tmRotate */ {
    ROW8(tcRotate, tcRotate, tcRotate, tcRotate, tcRotate, tcRotate, tcRotate, tcRotate),
    ROW8(tcRotate, tcRotate, tcRotate, tcRotate, tcRotate, tcRotate, tcRotate, tcRotate)},
  /* tmSkew */ {
    ROW8(tcSkew, tcSkewSymmetry, tcSkew, tcSkewSymmetry, tcSkew, tcPerspective, tcSkew, tcPerspective),
    ROW8(tcSkew, tcSkewAnchor, tcSkew, tcSkewAnchor, tcSkew, tcSkewAnchor, tcSkew, tcSkewAnchor)},
  /* tmPerspective */ {
    ROW8(tcPerspective, tcPerspective, tcPerspective, tcPerspective, tcPerspective, tcPerspective, tcPerspective, tcPerspective),
    ROW8(tcSkew, tcSkewAnchor, tcSkew, tcSkewAnchor, tcSkew, tcSkewAnchor, tcSkew, tcSkewAnchor)},
  /* tmDistort */ {
    ROW8(tcDistort, tcDistortSymmetry, tcDistort, tcDistortSymmetry, tcSkew, tcPerspective, tcSkew, tcPerspective),
    ROW8(tcDistort, tcDistortAnchor, tcDistort, tcDistortAnchor, tcSkew, tcSkewAnchor, tcSkew, tcSkewAnchor)},
  /* tmFreeTransform */ {
    ROW8(tcScale, tcScaleAnchor, tcDistort, tcDistortSymmetry, tcScaleProportionally, tcScaleAnchorProportionally, tcSkew, tcPerspective),
    ROW8(tcScale, tcScaleAnchor, tcDistort, tcDistortAnchor, tcScale, tcScaleAnchor, tcSkew, tcSkewAnchor)},
};
#undef ROW8
// clang-format on

TSelectTransform::TSelectTransform(CLayerMngr* ALayerMngr, CMaskMngr* AMaskMngr,
                                   int32_t AActiveLayerIndex)
    : FMaskMngr(AMaskMngr), FLayerMngr(ALayerMngr), FActiveLayerIndex(AActiveLayerIndex) {}

// Defined here rather than in the header because the unique_ptr members hold types the header only
// forward-declares, and their deleters need the complete types this file includes.
TSelectTransform::~TSelectTransform() = default;

bool TSelectTransform::setFirstParam(const sRect* ATransformRect, eTransformTarget ATransformTarget,
                                     const sSize* APaperSize, eMappingMethod AMappingType,
                                     uint32_t AAnchorPos) {
  if (ATransformRect == nullptr || APaperSize == nullptr) return false;
  if (APaperSize->x <= 0 || APaperSize->y <= 0) return false;
  // Larger papers would break the exactness of Single coordinates and the 32-bit 1/64-pixel
  // positions described at kMaxTransformPaperSide.
  if (APaperSize->x > kMaxTransformPaperSide || APaperSize->y > kMaxTransformPaperSide) return false;
  if (ATransformTarget > transTargetBoth || AMappingType > mmAnisotropic) return false;
  const sRect r = *ATransformRect;
  // A rectangle of zero width or height still passes; only an inverted one is refused.
  if (r.x1 < r.x0 || r.y1 < r.y0) return false;

  // Builds the frame in local points first, so the engine stays as it was if anything above
  // returned false. For a rectangle (10, 20)-(30, 60), the centre and the anchor are both (20,
  // 40), and the top mid-point is (20, 20).
  TStdTransformPoints first{};
  const Single x0 = Single(r.x0), y0 = Single(r.y0), x1 = Single(r.x1), y1 = Single(r.y1);
  first[mtTopLeft] = {x0, y0};
  first[mtTopRight] = {x1, y0};
  first[mtBottomRight] = {x1, y1};
  first[mtBottomLeft] = {x0, y1};
  first[mtTop] = {(x0 + x1) / 2, y0};
  first[mtBottom] = {(x0 + x1) / 2, y1};
  first[mtLeft] = {x0, (y0 + y1) / 2};
  first[mtRight] = {x1, (y0 + y1) / 2};
  first[mtCenter] = {(x0 + x1) / 2, (y0 + y1) / 2};
  first[mtAnchor] = first[mtCenter];

  FTransformTarget = ATransformTarget;
  FPaperSize = *APaperSize;
  FMappingType.store(AMappingType);
  // Tables of an earlier rectangle describe nothing of this one.
  releaseTables();
  // The mid-edge points give the rectangle's width and height, truncated. A negative result is
  // clamped to 0 before it reaches Log2Floor.
  const int32_t fw = TruncToInt(first[mtRight].x - first[mtLeft].x);
  const int32_t fh = TruncToInt(first[mtBottom].y - first[mtTop].y);
  // The ripmap level counts grow by one each time the side doubles, so a wider source gets more
  // halved levels.
  FXRipmapCount = Log2Floor(uint32_t(std::max(fw, 0))) + 1;
  FYRipmapCount = Log2Floor(uint32_t(std::max(fh, 0))) + 1;

  // Values of the preference other than 0 and 1 are offered nowhere; they
  // count as 0.
  FMarkerTypeOnAnchor = mtCenter;
  FIsMovedAnchor = false;
  // On a 800 x 600 paper the anchor starts at (400, 300). It counts as moved, with no marker under
  // it, unless that point is exactly the frame centre.
  if (AAnchorPos == kAnchorOnPaperCentre) {
    const sFPos paperCentre{Single(FPaperSize.x) / 2, Single(FPaperSize.y) / 2};
    first[mtAnchor] = paperCentre;
    FIsMovedAnchor =
        paperCentre.x != first[mtCenter].x || paperCentre.y != first[mtCenter].y;
    FMarkerTypeOnAnchor = FIsMovedAnchor ? mtNone : mtCenter;
  }
  FFirstPoints = first;
  {
    // The merge thread copies FViewPoints under this same lock, so it never sees a frame that is
    // only partly written.
    std::lock_guard lock(viewPointsLock_);
    FViewPoints = first;
  }
  FTransPoints = first;
  // The view points equal the first points at this moment, so these are the source rectangle's
  // truncated width and height. calcTransformParam divides by them to get the percentages.
  FFirstWidth = TruncToInt(FViewPoints[mtTopRight].x - FViewPoints[mtTopLeft].x);
  FFirstHeight = TruncToInt(FViewPoints[mtBottomRight].y - FViewPoints[mtTopRight].y);
  FDatumPos = FLastDatumPos = FViewPoints[mtCenter];
  // Both table flags drop because the earlier tables were built for a different frame.
  FPosCalculated.store(false);
  FAllPosCalculated.store(false);
  FIsSimpleTrans = true;
  FIsSetFirstParam = true;
  return true;
}

// The frame vectors of the view corners and of q relative to the top-left
// corner, each rounded half away from zero to whole pixels.
TBilinearFrame<int32_t> TSelectTransform::intBilinearFrame(const sFPos& q) const {
  const sFPos& tl = FViewPoints[mtTopLeft];
  auto rel = [&](const sFPos& p, int32_t& x, int32_t& y) {
    x = roundHalfAway(p.x - tl.x);
    y = roundHalfAway(p.y - tl.y);
  };
  int32_t c[4][2];
  for (int32_t i = 0; i < 4; ++i) rel(FViewPoints[i], c[i][0], c[i][1]);
  int32_t dx, dy;
  rel(q, dx, dy);
  // Whole-pixel differences of rounded values wrap like the 32-bit machine
  // arithmetic they stand for.
  using detail::WrapAdd;
  using detail::WrapSub;
  TBilinearFrame<int32_t> f;
  f.Dx = WrapSub(dx, c[0][0]);
  f.Dy = WrapSub(dy, c[0][1]);
  f.Ux = WrapSub(c[1][0], c[0][0]);
  f.Uy = WrapSub(c[1][1], c[0][1]);
  f.Vx = WrapSub(c[3][0], c[0][0]);
  f.Vy = WrapSub(c[3][1], c[0][1]);
  // K is the bilinear cross term c0 - c1 + c2 - c3. It is 0 for any parallelogram; for the square
  // (0,0), (10,0), (10,10), (0,10) it is 0 - 10 + 10 - 0 = 0.
  f.Kx = WrapSub(WrapAdd(WrapSub(c[0][0], c[1][0]), c[2][0]), c[3][0]);
  f.Ky = WrapSub(WrapAdd(WrapSub(c[0][1], c[1][1]), c[2][1]), c[3][1]);
  f.E1x = WrapSub(c[2][0], c[1][0]);
  f.E1y = WrapSub(c[2][1], c[1][1]);
  f.E2x = WrapSub(c[2][0], c[3][0]);
  f.E2y = WrapSub(c[2][1], c[3][1]);
  return f;
}

bool TSelectTransform::isPointInFrame(const sFPos& p) const {
  // Solves p = c0 + uU + vV + uvK for (u, v). The quadratic can have two roots, and the point is
  // inside when either root lies in the unit square.
  const TBilinearRoots r = solveInverseBilinearInt(intBilinearFrame(p));
  auto inside = [](Single u, Single v) { return 0 <= u && u <= 1 && 0 <= v && v <= 1; };
  return inside(r.uA, r.vA) || inside(r.uB, r.vB);
}

void TSelectTransform::setMarkerTypeInPos(const sFPos* pos, Single ADistance) {
  if (pos == nullptr) return;
  // The anchor is tested before the handles, so an anchor sitting on a handle takes the hit.
  if (IsPointOnMarker(*pos, FViewPoints[mtAnchor], ADistance)) {
    FMarkerTypeNow = mtAnchor;
    return;
  }
  for (int32_t i = mtTopLeft; i <= mtLeft; ++i) {
    if (IsPointOnMarker(*pos, FViewPoints[i], ADistance)) {
      FMarkerTypeNow = eMarkerType(i);
      return;
    }
  }
  // When no marker is within ADistance, the frame test decides whether the pointer is inside the
  // boundary or outside it.
  FMarkerTypeNow = isPointInFrame(*pos) ? mtInnerBoundary : mtOuterBoundary;
}

eTransformCommand TSelectTransform::GetTransformCommand(eCommandShiftType ACommandShift) const {
  // Only the three low modifier bits are used, which gives the 0..7 column of a table row.
  const int32_t shift = int32_t(ACommandShift) & 7;
  switch (getMarkerClass(FMarkerTypeNow)) {
    case 2:
      return tcAnchor;
    case 3:
      return (shift & csShift) != 0 ? tcMoveOneSide : tcMove;
    case 4:
      return FTransformMode == tmRotate || FTransformMode == tmFreeTransform ? tcRotate
                                                                              : tcDoNothing;
    case 0:
    case 1: {
      // A mode beyond tmFreeTransform would index past the six rows of the table.
      if (FTransformMode > tmFreeTransform) return tcDoNothing;
      eTransformCommand c =
          kTransformCommandTable[FTransformMode][getMarkerClass(FMarkerTypeNow)][shift];
      // The fixed-aspect switch turns only plain tcScale into the proportional command;
      // tcScaleAnchor is left as it is.
      if (c == tcScale && FForceScaleProportionally) c = tcScaleProportionally;
      return c;
    }
    default:
      return tcDoNothing;
  }
}

void TSelectTransform::SetTransformCommand(eCommandShiftType ACommandShift) {
  FTransformCommand = GetTransformCommand(ACommandShift);
}

void TSelectTransform::saveTransStartPoints() {
  // With a rotated frame, the start copy is taken from the trans points, which are in the frame's
  // own axes; without rotation, the view points serve.
  FDragStartTransPoints = FFrameAngle != 0 ? FTransPoints : FViewPoints;
}

void TSelectTransform::dragStart(const sFPos* pos) {
  if (pos == nullptr) return;
  Single angle;
  // If no angle can be computed from pos to the anchor, the drag is not started: the start
  // position and the accumulated values keep their old contents.
  if (!getAngle(&angle, pos)) return;
  FLastAngle = angle;
  FDragStartPos = FLastDragPos = *pos;
  FMoveDx = FMoveDy = FRotateAngle = 0;
  saveTransStartPoints();
  calcVanishingPoints();
}

void TSelectTransform::addDragDelta(const sFPos& pos) {
  Single dx = pos.x - FLastDragPos.x;
  Single dy = pos.y - FLastDragPos.y;
  const eTransformCommand c = FTransformCommand;
  // This test depends on the scale commands and the skew-to-distort commands each being contiguous
  // ranges of eTransformCommand.
  const bool frameRelative = (c >= tcScale && c <= tcScaleAnchorProportionally) ||
                             (c >= tcSkew && c <= tcDistortAnchor);
  // Turns the screen delta into frame axes. With a frame angle of π/2, a delta of (1, 0) becomes
  // (0, -1).
  if (FFrameAngle != 0 && frameRelative) {
    const Single a = -FFrameAngle;
    const Single ca = std::cos(a), sa = std::sin(a);
    const Single rx = dx * ca - dy * sa;
    const Single ry = dx * sa + dy * ca;
    dx = rx;
    dy = ry;
  }
  FMoveDx += dx;
  FMoveDy += dy;
}

bool TSelectTransform::addRotateAngle(const sFPos& pos) {
  Single angle;
  if (!getAngle(&angle, &pos)) return false;
  // Adds the change since the last pointer angle and wraps the sum, so crossing the ±π seam of
  // atan2 does not make the angle jump by a full turn.
  FRotateAngle = WrapAngle(FRotateAngle + (angle - FLastAngle));
  FLastAngle = angle;
  return true;
}

void TSelectTransform::runStep(const sFPos& pos) {
  // Truncation toward zero keeps the command geometry on whole pixels; a total movement of -2.7
  // acts as -2.
  Single adx = std::trunc(FMoveDx);
  Single ady = std::trunc(FMoveDy);
  bool calcParam = true;
  switch (FTransformCommand) {
    case tcMoveOneSide:
      // Moving one side keeps only the larger axis: (5, -3) becomes (5, 0). On a tie the x
      // movement is dropped.
      if (std::fabs(adx) > std::fabs(ady)) {
        ady = 0;
      } else {
        adx = 0;
      }
      Move(adx, ady);
      break;
    case tcMove: Move(adx, ady); break;
    case tcAnchor: MoveAnchor(&pos); break;
    case tcRotate:
      if (addRotateAngle(pos)) {
        FIsSimpleTrans = false;
      } else {
        // When the angle is refused, the rotate parameter is left as it was.
        calcParam = false;
      }
      break;
    case tcScale: Scale(adx, ady); break;
    case tcScaleProportionally: ScaleProportionally(adx, ady); break;
    case tcScaleAnchor: ScaleAnchor(adx, ady); break;
    case tcScaleAnchorProportionally: ScaleAnchorProportionally(adx, ady); break;
    case tcSkew: Skew(adx, ady); break;
    case tcSkewSymmetry: SkewSymmetry(adx, ady); break;
    case tcSkewAnchor: SkewAnchor(adx, ady); break;
    case tcPerspective: Perspective(adx, ady); break;
    case tcDistort: Distort(adx, ady); break;
    case tcDistortSymmetry: DistortSymmetry(adx, ady); break;
    case tcDistortAnchor: DistortAnchor(adx, ady); break;
    case tcDoNothing: break;
  }
  // The percentages are taken from the finished step's view points; taken
  // before it they would trail one step behind, and a numeric scale typed
  // after the drag would start from the wrong size.
  finishTransformStep();
  if (calcParam) calcTransformParam();
  // Updated after the step, so the next addDragDelta measures from this position.
  FLastDragPos = pos;
  FPosCalculated.store(false);
}

void TSelectTransform::transform(const sFPos* pos) {
  if (pos == nullptr) return;
  FModify = true;
  // FModify is set even when a repeated position or tcDoNothing makes the call do nothing else.
  if ((pos->x == FLastDragPos.x && pos->y == FLastDragPos.y) ||
      FTransformCommand == tcDoNothing) {
    return;
  }
  addDragDelta(*pos);
  runStep(*pos);
}

void TSelectTransform::transform() {
  // Reruns the current command with the movement already accumulated. Rotation adds nothing here,
  // because the angle to the same position does not change.
  runStep(FLastDragPos);
}

sRect TSelectTransform::calcPointsRect() const {
  // The bounding box of the four corners, each rounded half away from zero.
  int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t x = roundHalfAway(FViewPoints[i].x), y = roundHalfAway(FViewPoints[i].y);
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  sRect r;
  r.x0 = x0, r.y0 = y0, r.x1 = x1, r.y1 = y1;
  return r;
}

void TSelectTransform::dragEnd() {
  FMoveDx = FMoveDy = 0;
  const sRect r = calcPointsRect();
  FLastUdtBox.x = r.x0;
  FLastUdtBox.y = r.y0;
  // The width is computed with wrapping subtraction, so extreme corner values wrap instead of
  // overflowing.
  FLastUdtBox.w = detail::WrapSub(r.x1, r.x0);
  FLastUdtBox.h = detail::WrapSub(r.y1, r.y0);
  // The drag's rotation becomes part of the frame angle, so the next drag's rotation starts again
  // from 0.
  FFrameAngle = WrapAngle(FFrameAngle + FRotateAngle);
  // Unless the drag rotated about the centre anchor, the trans points are shifted by the centre's
  // movement since the last drag end. A centre that moved from (20, 40) to (25, 40) adds 5 to each
  // trans corner's x.
  if (!(FMarkerTypeOnAnchor == mtCenter && FTransformCommand == tcRotate)) {
    FDatumPos = FViewPoints[mtCenter];
    const Single sx = FDatumPos.x - FLastDatumPos.x, sy = FDatumPos.y - FLastDatumPos.y;
    for (int32_t i = 0; i < 4; ++i) {
      FTransPoints[i].x += sx;
      FTransPoints[i].y += sy;
    }
    calcEdgeMidPoints(FTransPoints);
    FTransPoints[mtCenter] = calcFrameCenter(FTransPoints);
  }
  calcVanishingPoints();
  // The datum is taken after the shift, so the next dragEnd measures only its own drag's movement.
  FLastDatumPos = FViewPoints[mtCenter];
  FPosCalculated.store(false);
}

void TSelectTransform::MoveAnchor(const sFPos* pos) {
  if (pos == nullptr) return;
  {
    std::lock_guard lock(viewPointsLock_);
    FViewPoints[mtAnchor] = *pos;
  }
  // Snapping uses a distance of 8, in the same units as pos.
  snapAnchor(*pos, 8);
}

void TSelectTransform::snapAnchor(const sFPos& pos, Single distance) {
  FMarkerTypeOnAnchor = mtNone;
  FIsMovedAnchor = true;
  std::lock_guard lock(viewPointsLock_);
  // An anchor snapped back onto the centre counts as not moved.
  if (IsPointOnMarker(pos, FViewPoints[mtCenter], distance)) {
    FViewPoints[mtAnchor] = FViewPoints[mtCenter];
    FMarkerTypeOnAnchor = mtCenter;
    FIsMovedAnchor = false;
    return;
  }
  for (int32_t i = mtTopLeft; i <= mtLeft; ++i) {
    if (IsPointOnMarker(pos, FViewPoints[i], distance)) {
      FViewPoints[mtAnchor] = FViewPoints[i];
      // The anchor counts as moved, but the marker is recorded so that setTransformOfs can keep
      // the anchor on this handle.
      FMarkerTypeOnAnchor = eMarkerType(i);
      return;
    }
  }
}

// Shifts the corners and recomputes the mid-points and the centre from them. The caller holds
// viewPointsLock_.
void TSelectTransform::offsetFrame(Single dx, Single dy) {
  for (int32_t i = 0; i < 4; ++i) {
    FViewPoints[i].x += dx;
    FViewPoints[i].y += dy;
  }
  calcEdgeMidPoints(FViewPoints);
  FViewPoints[mtCenter] = calcFrameCenter(FViewPoints);
}

void TSelectTransform::setTransformOfs(const TPoint* ofs) {
  if (ofs == nullptr) return;
  std::lock_guard lock(viewPointsLock_);
  offsetFrame(Single(ofs->x), Single(ofs->y));
  if (FIsMovedAnchor) {
    // Only an anchor snapped to a handle up to mtLeft follows that handle; a free anchor stays
    // put.
    if (FMarkerTypeOnAnchor <= mtLeft) FViewPoints[mtAnchor] = FViewPoints[FMarkerTypeOnAnchor];
  } else if (FViewPoints[mtAnchor].x == FDragStartTransPoints[mtCenter].x &&
             FViewPoints[mtAnchor].y == FDragStartTransPoints[mtCenter].y) {
    // An unmoved anchor that still sits on the drag-start centre is moved onto the shifted centre.
    FViewPoints[mtAnchor] = FViewPoints[mtCenter];
  }
  FModify = true;
}

// The view corners have been mirrored: the rest of the view frame follows
// them, the transform points go back into the frame's own axes, and the
// calculated positions are stale. The caller holds viewPointsLock_.
void TSelectTransform::refreshAfterFlip() {
  calcEdgeMidPoints(FViewPoints);
  FViewPoints[mtCenter] = calcFrameCenter(FViewPoints);
  for (int32_t i = 0; i < 4; ++i) {
    FTransPoints[i] = rotateScalePoint(FViewPoints[i], FDatumPos, 1, 1, -FFrameAngle);
  }
  calcEdgeMidPoints(FTransPoints);
  FPosCalculated.store(false);
  FModify = true;
}

void TSelectTransform::flipHorizontal() {
  std::lock_guard lock(viewPointsLock_);
  const Single ax = FViewPoints[mtAnchor].x;
  // Mirrors each corner about the anchor's x: with the anchor at 50, a corner at 30 goes to 70.
  for (int32_t i = 0; i < 4; ++i) FViewPoints[i].x = 2 * ax - FViewPoints[i].x;
  refreshAfterFlip();
}

void TSelectTransform::flipVertical() {
  std::lock_guard lock(viewPointsLock_);
  const Single ay = FViewPoints[mtAnchor].y;
  for (int32_t i = 0; i < 4; ++i) FViewPoints[i].y = 2 * ay - FViewPoints[i].y;
  refreshAfterFlip();
}

void TSelectTransform::calcTransformParam() {
  const eTransformCommand c = FTransformCommand;
  if (c >= tcScale && c <= tcScaleAnchorProportionally) {
    sFPos p[8];
    for (int32_t i = 0; i < 8; ++i) {
      // The points are turned back about the anchor by the frame angle, so the measured size is in
      // the frame's own axes.
      p[i] = FFrameAngle != 0
                 ? rotateScalePoint(FViewPoints[i], FViewPoints[mtAnchor], 1, 1, -FFrameAngle)
                 : FViewPoints[i];
    }
    Single x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int32_t i = 1; i < 4; ++i) {
      x0 = std::min(x0, p[i].x), x1 = std::max(x1, p[i].x);
      y0 = std::min(y0, p[i].y), y1 = std::max(y1, p[i].y);
    }
    const Single w = x1 - x0, h = y1 - y0;
    if (w != Single(FFirstWidth) || h != Single(FFirstHeight)) {
      // A first rectangle of width or height 0 keeps the last finite
      // percentage of that axis instead of an infinity or NaN.
      const Single sw = std::floor(w / Single(FFirstWidth) * 1000) * 0.1f;
      const Single sh = std::floor(h / Single(FFirstHeight) * 1000) * 0.1f;
      if (std::isfinite(sw)) FScaleW = sw;
      if (std::isfinite(sh)) FScaleH = sh;
    }
  } else if (c == tcRotate) {
    // For rotation, the tool window shows the total angle, which is the frame angle plus this
    // drag's rotation.
    FLastOptAngle = FFrameAngle + FRotateAngle;
  }
}

void TSelectTransform::changeTransformParam(eTransformCommand activeType, Single dx, Single dy,
                                            Single angle) {
  // A scale from a zero percentage, or to a value that is not a number,
  // would put infinities or NaN into the corners: it changes nothing.
  if (activeType == tcScale &&
      (!std::isfinite(dx) || !std::isfinite(dy) || !(FScaleW != 0) || !(FScaleH != 0) ||
       !std::isfinite(FScaleW) || !std::isfinite(FScaleH))) {
    return;
  }
  if ((activeType == tcAnchor && (!std::isfinite(dx) || !std::isfinite(dy))) ||
      (activeType == tcRotate && !std::isfinite(angle))) {
    return;
  }
  FModify = true;
  // Resets the drag state the way dragStart does, so that the finishTransformStep and dragEnd
  // calls below treat the typed value as a single drag.
  FMoveDx = FMoveDy = FRotateAngle = 0;
  saveTransStartPoints();
  calcVanishingPoints();
  FPosCalculated.store(false);
  switch (activeType) {
    case tcAnchor: {
      const sFPos p{dx, dy};
      MoveAnchor(&p);
      FTransformCommand = tcAnchor;
      break;
    }
    case tcScale: {
      FIsSimpleTrans = false;
      const sFPos A = movedAnchorInFrameAxes();
      const TStdTransformPoints P = FTransPoints;
      scaleFrameAbout(P, A, dx, dy);
      // The datum is set to the scaled centre of the trans points; dragEnd then shifts the trans
      // points by the view centre's distance from it.
      FLastDatumPos = FTransPoints[mtCenter];
      FScaleW = dx;
      FScaleH = dy;
      FTransformCommand = tcScale;
      break;
    }
    case tcRotate:
      // Only the difference from the last typed angle is applied: going from 0.5 to 0.8 rotates by
      // 0.3 rad.
      FRotateAngle = WrapAngle(angle - FLastOptAngle);
      FLastOptAngle = angle;
      FIsSimpleTrans = false;
      FTransformCommand = tcRotate;
      break;
    case tcSkew:
      FIsSimpleTrans = false;
      FTransformCommand = tcSkew;
      // Skew restores the trans points saved at the start and leaves the view points as they are.
      FTransPoints = FDragStartTransPoints;
      break;
    default:
      break;
  }
  finishTransformStep();
  dragEnd();
}

void TSelectTransform::SetPerspectiveRatio(uint32_t ratio) {
  // Values above 100 are clamped, so 250 becomes 100. The tables are only invalidated when the
  // stored value actually changes.
  const uint32_t v = std::min<uint32_t>(ratio, 100);
  if (v != FPerspectiveRatio.load()) {
    FPerspectiveRatio.store(v);
    FPosCalculated.store(false);
  }
}

void TSelectTransform::SetMappingType(eMappingMethod m) {
  // The comparison is made before the store, so only a real change invalidates the tables.
  if (m != FMappingType.load()) FPosCalculated.store(false);
  FMappingType.store(m);
}

void TSelectTransform::SnapViewPoints() {
  std::lock_guard lock(viewPointsLock_);
  // The merge thread renders a whole pass from this copy and its ratio while the main thread keeps
  // changing FViewPoints.
  FSnapViewPoints = FViewPoints;
  FSnapPerspectiveRatio = FPerspectiveRatio.load();
}

TStdTransformPoints TSelectTransform::snapViewPoints() const {
  std::lock_guard lock(viewPointsLock_);
  return FSnapViewPoints;
}

sFPos TSelectTransform::getMarkerPoints(eMarkerType markerType) const {
  // Markers past mtCenter have no stored point and return (0, 0).
  if (markerType <= mtCenter) return FViewPoints[markerType];
  return sFPos{0, 0};
}

eMarkerType TSelectTransform::getSymmetricMarker(eMarkerType AType) {
  switch (AType) {
    case mtTopLeft: return mtBottomRight;
    case mtTopRight: return mtBottomLeft;
    case mtBottomRight: return mtTopLeft;
    case mtBottomLeft: return mtTopRight;
    case mtTop: return mtBottom;
    case mtRight: return mtLeft;
    case mtBottom: return mtTop;
    case mtLeft: return mtRight;
    default: return mtNone;
  }
}

// Returns the atan2 angle in radians of the vector from pos2 to pos1; (1, 1) seen from (0, 0)
// gives π/4.
bool TSelectTransform::getAngle(Single* angle, const sFPos* pos1, const sFPos* pos2) {
  if (angle == nullptr || pos1 == nullptr || pos2 == nullptr) return false;
  const Single dy = pos1->y - pos2->y;
  const Single dx = pos1->x - pos2->x;
  // Where the original arithmetic raises (a NaN or an infinity taking part),
  // the angle is refused.
  if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
  const Single a = std::atan2(dy, dx);
  if (!std::isfinite(a)) return false;
  *angle = a;
  return true;
}

bool TSelectTransform::getAngle(Single* angle, const sFPos* pos) const {
  return getAngle(angle, pos, &FViewPoints[mtAnchor]);
}

bool TSelectTransform::getCurAngle(eMarkerType markerType1, eMarkerType markerType2,
                                   Single* angle) const {
  if (markerType1 > mtCenter || markerType2 > mtCenter || angle == nullptr) return false;
  Single a;
  if (!getAngle(&a, &FViewPoints[markerType1], &FViewPoints[markerType2])) return false;
  *angle = -a;
  return true;
}

sBox TSelectTransform::getUpdateBox(const sBox& nowBox, const sBox& lastBox) {
  const int64_t x0 = std::min<int64_t>(nowBox.x, lastBox.x);
  const int64_t y0 = std::min<int64_t>(nowBox.y, lastBox.y);
  // The right and bottom edges are summed in 64 bits so they cannot overflow, and the extent is
  // clamped to INT32_MAX. The boxes (0, 0, 10, 10) and (5, 5, 10, 10) give (0, 0, 15, 15).
  const int64_t x1 = std::max<int64_t>(int64_t(nowBox.x) + nowBox.w, int64_t(lastBox.x) + lastBox.w);
  const int64_t y1 = std::max<int64_t>(int64_t(nowBox.y) + nowBox.h, int64_t(lastBox.y) + lastBox.h);
  sBox b;
  b.x = int32_t(x0);
  b.y = int32_t(y0);
  b.w = int32_t(std::min<int64_t>(x1 - x0, INT32_MAX));
  b.h = int32_t(std::min<int64_t>(y1 - y0, INT32_MAX));
  return b;
}

void TSelectTransform::getAllUpdateRect(sRect* ARect) const {
  if (ARect == nullptr) return;
  // Covers both the source rectangle and the current corners, so the area the frame left is
  // redrawn along with where it is now.
  const sFPos pts[6] = {FFirstPoints[mtTopLeft], FFirstPoints[mtBottomRight], FViewPoints[0],
                        FViewPoints[1], FViewPoints[2], FViewPoints[3]};
  int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  for (const sFPos& p : pts) {
    const int32_t x = roundHalfAway(p.x), y = roundHalfAway(p.y);
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  ARect->x0 = x0, ARect->y0 = y0, ARect->x1 = x1, ARect->y1 = y1;
}

void TSelectTransform::setTransformPoints(const sFPos* APointArray, int32_t APointCount) {
  if (APointArray == nullptr || APointCount <= 0) return;
  // At most ten points are taken. The view points and the snapshot are written under the lock; the
  // trans points, which the merge thread does not read, are written outside it.
  const int32_t n = std::min(APointCount, 10);
  {
    std::lock_guard lock(viewPointsLock_);
    for (int32_t i = 0; i < n; ++i) {
      FViewPoints[i] = APointArray[i];
      FSnapViewPoints[i] = APointArray[i];
    }
  }
  for (int32_t i = 0; i < n; ++i) FTransPoints[i] = APointArray[i];
  FPosCalculated.store(false);
  FAllPosCalculated.store(false);
}
