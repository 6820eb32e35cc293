/*
 * Implements the ellipse guide ruler, whose shape is a centre, two radii and an angle, with four
 * edge handles derived from them by PlaceCircleHandles. The ruler keeps three copies of that data:
 * FRulerData is the committed shape, FTmpRulerData is the shape during an edit, and FViewRulerData
 * holds the view positions used for hit tests and drawing. An edit runs isInsideControlPoints to
 * mark the hit handle, then prepareEdit to start the edit copy, then correctMoveVal and move,
 * which both measure from the committed copy. Snapping builds an ellipse of the ruler's shape
 * through the cursor (makeSnapPoints) and then places positions on it (getSnapPos).
 */
#include "main/rulers/circleRuler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/raster/floatGeometry.h"
#include "main/raster/numeric.h"
#include "main/raster/tmtc.h"
#include "main/rulers/rulerKinds.h"

namespace {

constexpr Single kPi = std::numbers::pi_v<Single>;
constexpr Single kStepDegrees = 0.3515625f;  // 360 / 1024
constexpr Single kMinRadius = 0.5f;
constexpr uint32_t kHandleWhite = 0xFFFFFFFFu;
constexpr uint32_t kHandleRed = 0xFFFF0000u;
constexpr uint32_t kHandleBlack = 0xFF000000u;

// Rotates the vector (x, y) by a radians about the origin; for example (1, 0) at a = π/2 gives (0,
// 1).
sFPos Rotate(Single x, Single y, Single a) {
  const Single c = std::cos(a), s = std::sin(a);
  return {x * c - y * s, x * s + y * c};
}

// An ellipse is followed only while both radii reach half a pixel; below
// that the shape formulas would divide by (nearly) zero.
bool HasShape(const sFSize& r) {
  return r.x >= kMinRadius && r.y >= kMinRadius;
}

// The radii as the larger radius times factors of at most 1.
struct SShape {
  Single fx, fy;
};
// Example: radii (4, 8) give (0.5, 1) and radii (8, 4) give (1, 0.5). The larger radius must be
// nonzero; callers check HasShape or m > 0 first.
SShape ShapeOf(const sFSize& r) {
  if (r.x <= r.y) return {r.x / r.y, 1};
  return {1, r.y / r.x};
}

// Gives nullptr for cmdNone, which correctMoveVal and move treat as nothing to edit.
SControlPoint* HandleOf(SCircleRulerData& d, TCircleRulerEditCommand cmd) {
  switch (cmd) {
    case cmdCenter:
      return &d.ctrlCenter;
    case cmdTop:
      return &d.ctrlTop;
    case cmdBottom:
      return &d.ctrlBottom;
    case cmdRight:
      return &d.ctrlRight;
    case cmdLeft:
      return &d.ctrlLeft;
    case cmdNone:
      break;
  }
  return nullptr;
}

// The box of a handle at pos with half size h: from round(pos) - h to
// round(pos) + h, each end rounded half up, right and bottom exclusive.
bool InHandleBox(TPoint p, const sFPos& pos, Single h) {
  // Example: pos (10.4, 20.6) with h = 5 gives X = 10 and Y = 21, so the box is x in [5, 15) and y
  // in [16, 26).
  const Single X = std::trunc(pos.x + 0.5f), Y = std::trunc(pos.y + 0.5f);
  const Single l = std::trunc(X - h + 0.5f), t = std::trunc(Y - h + 0.5f);
  const Single r = std::trunc(X + h + 0.5f), b = std::trunc(Y + h + 0.5f);
  const Single x = Single(p.x), y = Single(p.y);
  return x >= l && x < r && y >= t && y < b;
}

// The half length of the centre cross, ten view pixels per unit of scale, held between 1 and 20:
// scale 0.5 gives 5, scale 3 gives 20 and scale 0.05 gives 1.
Single CrossHalfLength(Single viewScale) {
  return std::max(std::min(viewScale * 10, 20.0f), 1.0f);
}

// Inclusive at both ends, counting from the first to the last pixel centre.
bool InsideImage(const TMTC& image, const sFPos& p) {
  return p.x >= 0 && p.x <= Single(image.Width() - 1) && p.y >= 0 &&
         p.y <= Single(image.Height() - 1);
}

// Draws two circles centred on the rounded handle position. An inactive handle is a filled white
// disc of 8 with a black ring of 10. An active handle is a filled red disc of 10 with a black ring
// of 12.
void DrawHandle(TMTC& image, const SControlPoint& handle, bool active) {
  const int32_t x = RoundFloat(handle.pos.x), y = RoundFloat(handle.pos.y);
  const auto disc = [&](int32_t d, uint32_t color, bool fill) {
    sBox box;
    box.x = x - d / 2, box.y = y - d / 2, box.w = d, box.h = d;
    image.drawCircle(box, color, fill);
  };
  disc(active ? 10 : 8, active ? kHandleRed : kHandleWhite, true);
  disc(active ? 12 : 10, kHandleBlack, false);
}

}  // namespace

// Only the positions change, and the isActive flags stay. Example: centre (100, 100), radii (30,
// 20) and angle 0 put the top handle at (100, 80) and the right handle at (130, 100).
void PlaceCircleHandles(SCircleRulerData& d) {
  const sFPos c = d.ctrlCenter.pos;
  const auto at = [&](Single x, Single y) {
    const sFPos v = Rotate(x, y, d.angle);
    return sFPos{c.x + v.x, c.y + v.y};
  };
  d.ctrlTop.pos = at(0, -d.radius.y);
  d.ctrlBottom.pos = at(0, d.radius.y);
  d.ctrlRight.pos = at(d.radius.x, 0);
  d.ctrlLeft.pos = at(-d.radius.x, 0);
}

// The points step kStepDegrees apart from the ellipse's own x axis and are then rotated by angle
// about c. Since m times the factors gives back each radius, they trace the given radii. When both
// radii are 0, the factors are zero and every point lands on c, which avoids 0 / 0.
void BuildEllipsePoints(TArrayCircleRulerList& out, const sFPos& c, const sFSize& radius,
                        Single angle) {
  const Single m = std::max(radius.x, radius.y);
  const SShape f = m > 0 ? ShapeOf(radius) : SShape{0, 0};
  const Single ca = std::cos(angle), sa = std::sin(angle);
  for (int32_t i = 0; i < kCirclePointCount; ++i) {
    const Single t = Single(i) * kStepDegrees * kPi / 180;
    const Single x = m * f.fx * std::cos(t), y = m * f.fy * std::sin(t);
    out[size_t(i)] = sFPos{c.x + (x * ca - y * sa), c.y + (x * sa + y * ca)};
  }
}

// Both radii are a quarter of the rectangle's width, and its height is used only for the centre.
// Example: the rectangle (0, 0)–(400, 300) gives radii (100, 100) and centre (200, 150). All three
// copies start out equal.
TCircleRulerData::TCircleRulerData(const sRect& ARect, bool initialRuler)
    : TRulerData(typeRulerCircle, initialRuler) {
  const Single x0 = Single(ARect.x0), y0 = Single(ARect.y0);
  const Single w = Single(ARect.x1) - x0, h = Single(ARect.y1) - y0;
  FRulerData.radius = sFSize{w / 4, w / 4};
  FRulerData.ctrlCenter.pos = sFPos{x0 + w / 2, y0 + h / 2};
  FRulerData.color = kRulerGuideColor;
  PlaceCircleHandles(FRulerData);
  FTmpRulerData = FRulerData;
  FViewRulerData = FRulerData;
}

TCircleRulerData::TCircleRulerData(bool initialRuler) : TRulerData(typeRulerCircle, initialRuler) {}

bool TCircleRulerData::canSnap(TToolDetail toolMode, TToolSubKind toolSubMode) const {
  return GuideRulerCanSnap(toolMode, toolSubMode);
}

std::unique_ptr<TRulerData> TCircleRulerData::CopyRuler() const {
  return std::unique_ptr<TRulerData>(new TCircleRulerData(*this));
}

// Copies the three data sets and both densities. Visibility, snap state and the edit command are
// not copied.
void TCircleRulerData::copyData(const TCircleRulerData& other) {
  FRulerData = other.FRulerData;
  FTmpRulerData = other.FTmpRulerData;
  FViewRulerData = other.FViewRulerData;
  FDens = other.FDens;
  FTmpDens = other.FTmpDens;
}

// The densities are left as they were.
void TCircleRulerData::copyData(const SCircleRulerData& data) {
  FRulerData = data;
  FTmpRulerData = data;
  FViewRulerData = data;
}

// Must run before correctMoveVal and move. The centre is checked first, but isInsideControlPoints
// marks at most one handle anyway.
void TCircleRulerData::prepareEdit() {
  FTmpRulerData = FRulerData;
  FTmpDens = FDens;
  const SCircleRulerData& t = FTmpRulerData;
  FEditCommand = t.ctrlCenter.isActive   ? cmdCenter
                 : t.ctrlTop.isActive    ? cmdTop
                 : t.ctrlBottom.isActive ? cmdBottom
                 : t.ctrlRight.isActive  ? cmdRight
                 : t.ctrlLeft.isActive   ? cmdLeft
                                         : cmdNone;
}

// Clears every flag, then tests top, bottom, right, left and centre, in that order, against the
// view positions, stopping at the first hit; an edge handle overlapping the centre therefore wins.
// Edge handles use half size 5, while the centre uses the cross's half length plus 1 (11 at scale
// 1). The flags are copied into the edit data, where drawRuler reads them.
bool TCircleRulerData::isInsideControlPoints(TPoint viewPos, Single viewScale) {
  SControlPoint* values[] = {&FRulerData.ctrlTop, &FRulerData.ctrlBottom, &FRulerData.ctrlRight,
                             &FRulerData.ctrlLeft, &FRulerData.ctrlCenter};
  const SControlPoint* view[] = {&FViewRulerData.ctrlTop, &FViewRulerData.ctrlBottom,
                                 &FViewRulerData.ctrlRight, &FViewRulerData.ctrlLeft,
                                 &FViewRulerData.ctrlCenter};
  for (SControlPoint* v : values)
    v->isActive = false;
  bool hit = false;
  for (size_t i = 0; i < 5 && !hit; ++i) {
    const Single half = i < 4 ? 5.0f : CrossHalfLength(viewScale) + 1;
    if (InHandleBox(viewPos, view[i]->pos, half)) values[i]->isActive = hit = true;
  }
  FTmpRulerData.ctrlTop.isActive = FRulerData.ctrlTop.isActive;
  FTmpRulerData.ctrlBottom.isActive = FRulerData.ctrlBottom.isActive;
  FTmpRulerData.ctrlRight.isActive = FRulerData.ctrlRight.isActive;
  FTmpRulerData.ctrlLeft.isActive = FRulerData.ctrlLeft.isActive;
  FTmpRulerData.ctrlCenter.isActive = FRulerData.ctrlCenter.isActive;
  return hit;
}

// Without an edit handle the move is zeroed, and without shift bit 0 it is left unchanged. With
// shift, the dragged point is slid along one axis onto a line through the centre. Top and bottom
// stay on the ellipse's y axis, and right and left stay on its x axis. The centre moves along
// whichever axis its motion mostly follows. Example: angle 0, centre (100, 100), top (100, 80) and
// move (7, −5) give (0, −5).
void TCircleRulerData::correctMoveVal(sFSize& moveVal, uint32_t shiftState) const {
  SCircleRulerData values = FRulerData;
  const SControlPoint* handle = HandleOf(values, FEditCommand);
  if (handle == nullptr) {
    moveVal = sFSize{0, 0};
    return;
  }
  if ((shiftState & 1) == 0) return;
  const Single a = values.angle;
  const sFPos C = values.ctrlCenter.pos, P = handle->pos;
  Single d1 = a, d2 = a + kPi / 2;
  if (FEditCommand == cmdRight || FEditCommand == cmdLeft) std::swap(d1, d2);
  if (FEditCommand == cmdCenter) {
    sFPos v{moveVal.x, moveVal.y};
    if (a != 0) v = Rotate(v.x, v.y, -a);
    // Non-finite components are replaced by a fixed value before the magnitudes are compared.
    const auto finiteOr = [](Single x) { return std::isfinite(x) ? x : 2147483648.0f; };
    if (std::fabs(finiteOr(v.x)) >= std::fabs(finiteOr(v.y))) {
      d1 = a + kPi / 2;
      d2 = a;
    } else {
      d1 = a;
      d2 = a + kPi / 2;
    }
  }
  const sFPos moved{P.x + moveVal.x, P.y + moveVal.y};
  const sFPos moved2{moved.x + std::cos(d1), moved.y + std::sin(d1)};
  const sFPos C2{C.x + std::cos(d2), C.y + std::sin(d2)};
  sFPos out;
  // When no intersection is found, moveVal keeps its shift-free value.
  if (ClampedLineIntersection(out, moved, moved2, C, C2, kRulerLineLimit))
    moveVal = sFSize{out.x - P.x, out.y - P.y};
}

// Positions are measured from the committed copy, so moveVal is the whole drag and each call
// places the handle anew. Moving the centre translates the ellipse, because the edge handles are
// re-derived around it. An edge handle's distance from the centre becomes its axis radius, and the
// ellipse turns by the angle the handle swept around the centre. Example: right (130, 100) about
// centre (100, 100), moved (0, 30), gives radius.x = 30√2 ≈ 42.43.
void TCircleRulerData::move(const sFSize& moveVal) {
  SCircleRulerData values = FRulerData;
  const SControlPoint* from = HandleOf(values, FEditCommand);
  SControlPoint* to = HandleOf(FTmpRulerData, FEditCommand);
  if (from == nullptr || to == nullptr) return;
  const sFPos P = from->pos;
  const sFPos N{P.x + moveVal.x, P.y + moveVal.y};
  to->pos = N;
  if (FEditCommand != cmdCenter) {
    const sFPos C = FTmpRulerData.ctrlCenter.pos;
    const Single length = std::hypot(N.x - C.x, N.y - C.y);
    if (FEditCommand == cmdTop || FEditCommand == cmdBottom) {
      FTmpRulerData.radius.y = length;
    } else {
      FTmpRulerData.radius.x = length;
    }
    Single toN = AngleOf(C, N);
    normalizeRad(toN);
    Single toP = AngleOf(C, P);
    normalizeRad(toP);
    Single turned = toN - toP;
    normalizeRad(turned);
    Single angle = turned + values.angle;
    normalizeRad(angle);
    FTmpRulerData.angle = angle;
  }
  PlaceCircleHandles(FTmpRulerData);
}

// The handles are re-placed only in the edit copy, whichever set receives the angle.
void TCircleRulerData::setAngle(bool useEditData, Single angle) {
  (useEditData ? FTmpRulerData : FRulerData).angle = angle;
  PlaceCircleHandles(FTmpRulerData);
}

void TCircleRulerData::setRadius(const sFSize& radius, bool useEditData) {
  (useEditData ? FTmpRulerData : FRulerData).radius = radius;
  PlaceCircleHandles(FTmpRulerData);
}

// Keeps the top byte of the current colour and takes the low three bytes from color: 0x80112233
// with 0xFF445566 gives 0x80445566.
void TCircleRulerData::setColor(uint32_t color, bool useEditData) {
  uint32_t& c = (useEditData ? FTmpRulerData : FRulerData).color;
  c = (c & 0xFF000000u) | (color & 0x00FFFFFFu);
}

void TCircleRulerData::setOpacity(uint8_t opacity, bool useEditData) {
  (useEditData ? FTmpDens : FDens) = opacity;
}

// Scales each axis about the origin, acting on the committed data only; the angle is left as it
// is.
void TCircleRulerData::changeSize(const sFSize& ratio) {
  SCircleRulerData& d = FRulerData;
  d.radius.x *= ratio.x;
  d.radius.y *= ratio.y;
  for (SControlPoint* p : {&d.ctrlCenter, &d.ctrlTop, &d.ctrlBottom, &d.ctrlRight, &d.ctrlLeft}) {
    p->pos.x *= ratio.x;
    p->pos.y *= ratio.y;
  }
}

// Moves every handle of the committed data; the radii and the angle are left as they are.
void TCircleRulerData::movePos(TPoint offset) {
  SCircleRulerData& d = FRulerData;
  for (SControlPoint* p : {&d.ctrlCenter, &d.ctrlTop, &d.ctrlBottom, &d.ctrlRight, &d.ctrlLeft}) {
    p->pos.x += Single(offset.x);
    p->pos.y += Single(offset.y);
  }
}

// The shape comes from the edit copy while editing and from the committed copy otherwise, but the
// centre always comes from the view data. The radii are scaled by viewScale, the angle is offset
// by the view rotation, and a flip mirrors it to π − angle. The half-pixel check is made on the
// unscaled radii.
void TCircleRulerData::drawRuler(TMTC& image, bool viewFlip, bool showHandles, bool isEditing,
                                 Single viewScale, Single viewRad) {
  if (!FVisible || !image.isEnable()) return;
  const SCircleRulerData& d = isEditing ? FTmpRulerData : FRulerData;
  if (HasShape(d.radius)) {
    const sFSize radius{d.radius.x * viewScale, d.radius.y * viewScale};
    Single angle = d.angle - viewRad;
    if (viewFlip) angle = kPi - angle;
    normalizeRad(angle);
    const sFPos c = FViewRulerData.ctrlCenter.pos;
    BuildEllipsePoints(FEllipsePoints, c, radius, angle);
    // The last point joins the first, which closes the outline. A segment is drawn when either of
    // its ends lies inside the image.
    for (int32_t i = 0; i < kCirclePointCount; ++i) {
      const sFPos& p = FEllipsePoints[size_t(i)];
      const sFPos& q = FEllipsePoints[size_t((i + 1) % kCirclePointCount)];
      if (InsideImage(image, p) || InsideImage(image, q)) DrawGuideLine(image, p, q, d.color);
    }
    const Single L = CrossHalfLength(viewScale);
    const sFPos u{L * std::cos(angle), L * std::sin(angle)};
    // The second line uses u turned a quarter turn, (u.y, −u.x), which makes the cross
    // perpendicular. The centre handle gets no disc, because the cross marks it.
    DrawGuideLine(image, {c.x - u.x, c.y - u.y}, {c.x + u.x, c.y + u.y}, d.color);
    DrawGuideLine(image, {c.x + u.y, c.y - u.x}, {c.x - u.y, c.y + u.x}, d.color);
  }
  if (!showHandles) return;
  DrawHandle(image, FViewRulerData.ctrlTop, FTmpRulerData.ctrlTop.isActive);
  DrawHandle(image, FViewRulerData.ctrlBottom, FTmpRulerData.ctrlBottom.isActive);
  DrawHandle(image, FViewRulerData.ctrlRight, FTmpRulerData.ctrlRight.isActive);
  DrawHandle(image, FViewRulerData.ctrlLeft, FTmpRulerData.ctrlLeft.isActive);
}

// The vector from the centre is turned back into the ellipse's frame and each component is divided
// by its shape factor, so the ellipse becomes a circle. For radii (20, 10) the vector (10, 5)
// becomes (10, 10). A shape below half a pixel uses the unscaled vector instead.
Single TCircleRulerData::getSnapAngle(const sFPos& pos) const {
  const SCircleRulerData& d = FRulerData;
  sFPos v{pos.x - d.ctrlCenter.pos.x, pos.y - d.ctrlCenter.pos.y};
  if (d.angle != 0) v = Rotate(v.x, v.y, -d.angle);
  if (!HasShape(d.radius)) return AngleOf(sFPos{0, 0}, v);
  const SShape f = ShapeOf(d.radius);
  return AngleOf(sFPos{0, 0}, sFPos{v.x / f.fx, v.y / f.fy});
}

// The angle is brought to [0, 360) degrees and rounded half up to a step. For example, 45° gives
// 45 / 0.3515625 = 128. A NaN fails the range check and also gives 0.
int32_t TCircleRulerData::getSnapIndex(const sFPos& pos) const {
  Single degrees = getSnapAngle(pos) * 180 / kPi;
  if (degrees < 0) degrees += 360;
  const Single index = std::trunc(degrees / kStepDegrees + 0.5f);
  // Angles just below a full turn round up to 1024, which is index 0.
  if (!(index >= 0 && index < Single(kCirclePointCount))) return 0;
  return int32_t(index);
}

// Finds the scale k for which an ellipse of the ruler's shape passes through the cursor. Dividing
// by the larger of |dx| and |dy| keeps a tiny cosine or sine out of the denominator. Example:
// radii (20, 10) and cursor offset (30, 0) give k = 30 and snap radii (30, 15). A shape below half
// a pixel zeroes the snap radii and leaves FSnapPoints as they were.
void TCircleRulerData::makeSnapPoints(const sFPos& cursorPos) {
  const SCircleRulerData& d = FRulerData;
  FSnapLastIndex = uint16_t(getSnapIndex(cursorPos));
  if (!HasShape(d.radius)) {
    FSnapRadius = sFSize{0, 0};
    return;
  }
  const SShape f = ShapeOf(d.radius);
  const Single theta = getSnapAngle(cursorPos);
  sFPos v{cursorPos.x - d.ctrlCenter.pos.x, cursorPos.y - d.ctrlCenter.pos.y};
  if (d.angle != 0) v = Rotate(v.x, v.y, -d.angle);
  const Single dx = std::fabs(v.x), dy = std::fabs(v.y);
  Single k =
      dx > dy ? std::fabs(dx / (std::cos(theta) * f.fx)) : std::fabs(dy / (std::sin(theta) * f.fy));
  // A cursor on the centre itself gives 0 / 0: the snap ellipse shrinks to
  // the centre instead of becoming NaN.
  if (!std::isfinite(k)) k = 0;
  FSnapRadius = sFSize{k * f.fx, k * f.fy};
  BuildEllipsePoints(FSnapPoints, d.ctrlCenter.pos, FSnapRadius, d.angle);
}

// Uses FSnapRadius from the last makeSnapPoints call, so that call must come first for the current
// cursor. With snap radii (30, 15) and angle 0, the parametric angle 0 gives centre + (30, 0).
void TCircleRulerData::getSnapPos(const sFPos& pos, sFPos& out) const {
  const SCircleRulerData& d = FRulerData;
  if (!HasShape(d.radius)) {
    out = pos;
    return;
  }
  const Single theta = getSnapAngle(pos);
  const sFPos v = Rotate(FSnapRadius.x * std::cos(theta), FSnapRadius.y * std::sin(theta), d.angle);
  out = sFPos{d.ctrlCenter.pos.x + v.x, d.ctrlCenter.pos.y + v.y};
}
