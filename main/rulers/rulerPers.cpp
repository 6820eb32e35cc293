/*
 * Builds and keeps in step the perspective ruler: an eye-level line, one to three vanishing points
 * with two guide lines each, and a floor and two walls. Every part exists three times: stored
 * (FEyeLevel, FVanishingPoints, FGridPoint), an editing copy (FTmp…) and a view copy (FView…),
 * which takes only angles, colours and visibility from one of the other two through initViewData
 * or setPaperToViewAngle. initParam builds the stored values from the document rectangle and then
 * fills the editing and view copies from them. Colour and visibility setters write all three
 * copies; opacity writes only the editing copy; scaling and moving change only the stored handles.
 */
#include "main/rulers/rulerPers.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "main/rulers/rulerPersGeom.h"

using namespace rulers::detail;

namespace {

constexpr Cardinal kOpaqueBlack = 0xFF000000u;
constexpr Cardinal kFloorColor = 0xFF67C764u;
constexpr Cardinal kWall1Color = 0xFFFCA23Cu;
constexpr Cardinal kWall2Color = 0xFF75ADD1u;

// Guide angles of the initial constructions.
constexpr Single kAngle105 = 1.8325957f;
constexpr Single kAngle75 = 1.3089969f;
constexpr Single kAngle60 = 1.0471976f;
constexpr Single kAngle15 = 0.2617994f;
constexpr Single kAngle120 = 2.0943952f;
constexpr Single kAngle165 = 2.8797932f;

// All three handles of a new line start on the same point; the line is black and shown.
SPersLineData NewLine(const sFPos& p, Single angle) {
  SPersLineData line;
  line.movePoint.pos = p;
  line.rotPoint1.pos = p;
  line.rotPoint2.pos = p;
  line.angle = angle;
  line.color = kOpaqueBlack;
  line.visible = true;
  return line;
}

// Each guide's handles go to the point length to the right of v passed through Turned with that
// guide's angle, and the guide keeps that angle.
SVanishingPoint NewVanishing(const sFPos& v, Single length, Single a1, Single a2) {
  SVanishingPoint vp;
  vp.vanishingPoint.pos = v;
  vp.persLine1 = NewLine(Turned(sFPos{v.x + length, v.y}, v, a1), a1);
  vp.persLine2 = NewLine(Turned(sFPos{v.x + length, v.y}, v, a2), a2);
  return vp;
}

// Visits every handle of one copy: three of the eye level, seven for each of
// the first count vanishing points, nine of the planes.
template <typename Visit>
void ForEachHandle(SPersLineData& eye, TArrayVanishingPoint& vps, int32_t count,
                   SPersGridData& grid, const Visit& visit) {
  // Three eye handles, seven per vanishing point, nine grid handles: two vanishing points give 26
  // visits.
  visit(eye.movePoint);
  visit(eye.rotPoint1);
  visit(eye.rotPoint2);
  for (int32_t i = 0; i < count; ++i) {
    SVanishingPoint& vp = vps[i];
    visit(vp.vanishingPoint);
    for (SPersLineData* line : {&vp.persLine1, &vp.persLine2}) {
      visit(line->movePoint);
      visit(line->rotPoint1);
      visit(line->rotPoint2);
    }
  }
  for (SControlPoint* p : {&grid.floorPoint1, &grid.floorPoint2, &grid.floorPoint3,
                           &grid.floorPoint4, &grid.heightPoint1, &grid.heightPoint2,
                           &grid.widthPoint, &grid.horizonLevel, &grid.groundLevel})
    visit(*p);
}

// Keeps the low 24 bits and puts alpha in the top byte: 0xFF000000 with 128 gives 0x80000000.
Cardinal WithAlpha(Cardinal color, uint8_t alpha) {
  return (color & 0x00FFFFFFu) | (Cardinal(alpha) << 24);
}

}  // namespace

// Entries from the new length up are reset, so shrinking from 3 to 2 and growing back to 3 leaves
// entry 2 default, not its old value.
void TArrayVanishingPoint::setLength(int32_t ALength) {
  if (ALength < 0) ALength = 0;
  if (ALength > kMaxLength) ALength = kMaxLength;
  for (int32_t i = ALength; i < kMaxLength; ++i)
    FItems[size_t(i)] = SVanishingPoint{};
  FLength = ALength;
}

// Only the used entries are compared; those past the length are always default after setLength.
bool TArrayVanishingPoint::operator==(const TArrayVanishingPoint& AOther) const {
  if (FLength != AOther.FLength) return false;
  for (int32_t i = 0; i < FLength; ++i)
    if (!(FItems[size_t(i)] == AOther.FItems[size_t(i)])) return false;
  return true;
}

// foot is where the line through floor corner 1, turned a half pi from the foot angle, meets the
// line through the two vanishing points. With h and q its distances to them, d = (h + q) / (1 +
// sqrt(q / h)): h = q = 100 gives 100, h = 100 and q = 400 give about 166.7. A zero distance or no
// crossing answers false.
bool PersDiagonalPoint(sFPos& AResult, const TArrayVanishingPoint& AVanishings,
                       const SPersGridData& AGrid, Single AEyeAngle, Single AFootAngle) {
  if (AVanishings.size() < 2) return false;
  const sFPos v0 = AVanishings[0].vanishingPoint.pos;
  const sFPos v1 = AVanishings[1].vanishingPoint.pos;
  const sFPos c1 = AGrid.floorPoint1.pos;
  sFPos foot;
  if (!Meet(foot, c1, Along(c1, AFootAngle + kHalfPi), v0, v1)) return false;
  const Single h = Dist(foot, v0);
  const Single q = Dist(v1, foot);
  if (h == 0 || q == 0) return false;
  const Single d = (h + q) / (1 + std::sqrt(q / h));
  AResult = ClampPos(Turned(sFPos{v0.x + d, v0.y}, v0, AEyeAngle));
  return true;
}

// The kind stays unknown, and IsKnownRulerType false, until one of the init calls sets it.
TPerspectiveData::TPerspectiveData(bool initialRuler)
    : TRulerData(typeRulerUnknown, initialRuler) {}

TPerspectiveData::TPerspectiveData(const TPerspectiveData& ASource) : TRulerData(ASource) {
  copyAll(ASource);
}

std::unique_ptr<TRulerData> TPerspectiveData::CopyRuler() const {
  return std::unique_ptr<TRulerData>(new TPerspectiveData(*this));
}

void TPerspectiveData::initOnePointParam(const sRect& ARect) {
  initParam(ARect, typeRulerPersOne);
}
void TPerspectiveData::initTwoPointParam(const sRect& ARect) {
  initParam(ARect, typeRulerPersTwo);
}
void TPerspectiveData::initThreePointParam(const sRect& ARect) {
  initParam(ARect, typeRulerPersThree);
}

void TPerspectiveData::initParam(const sRect& ARect, TRulerType AKind) {
  FRulerType = AKind;
  // Width and height are taken in 64 bits, so a rectangle spanning most of the int32 range does
  // not overflow.
  const Single x0 = Single(ARect.x0), y0 = Single(ARect.y0);
  const Single w = Single(int64_t(ARect.x1) - ARect.x0);
  const Single h = Single(int64_t(ARect.y1) - ARect.y0);
  const bool one = AKind == typeRulerPersOne;

  // For a rectangle 0, 0, 1000, 800 the eye point is 600, 80 for one point and 500, 400 otherwise.
  const sFPos p = one ? sFPos{x0 + 3 * w / 5, y0 + h / 10} : sFPos{x0 + w / 2, y0 + h / 2};
  FEyeLevel = NewLine(p, 0);
  FViewEyeLevel.color = kOpaqueBlack;

  TArrayVanishingPoint& vps = FVanishingPoints;
  // One point: a single vanishing point at the top middle (500, 80 above) with guides w / 10 long;
  // otherwise two on the eye line at a fifth and four fifths of the width, and for three points a
  // third where the one-point set-up puts its own.
  if (one) {
    vps.setLength(1);
    vps[0] = NewVanishing(sFPos{x0 + w / 2, y0 + h / 10}, w / 10, kAngle105, kAngle75);
  } else {
    vps.setLength(AKind == typeRulerPersThree ? 3 : 2);
    vps[0] = NewVanishing(sFPos{x0 + w / 5, p.y}, w / 5, kAngle60, kAngle15);
    vps[1] = NewVanishing(sFPos{x0 + 4 * w / 5, p.y}, w / 5, kAngle120, kAngle165);
    if (vps.size() == 3)
      vps[2] = NewVanishing(sFPos{x0 + w / 2, y0 + h / 10}, w / 10, kAngle105, kAngle75);
  }

  SPersGridData& g = FGridPoint;
  g = SPersGridData{};
  g.floorColor = kFloorColor;
  g.wall1Color = kWall1Color;
  g.wall2Color = kWall2Color;
  g.floorVisible = g.wall1Visible = g.wall2Visible = true;

  // A corner whose lines do not meet stops the set-up of the corners; the
  // rest keep their previous (zero) values.
  const auto guide = [&vps](int32_t i, int32_t k) {
    const SVanishingPoint& vp = vps[i];
    return std::pair{vp.vanishingPoint.pos, (k == 1 ? vp.persLine1 : vp.persLine2).movePoint.pos};
  };
  const auto meetGuides = [&](sFPos& out, std::pair<sFPos, sFPos> a, std::pair<sFPos, sFPos> b) {
    return Meet(out, a.first, a.second, b.first, b.second);
  };
  // One point: the corners are where horizontal lines at nearY and farY cross the two guides; with
  // p.y 80 and h 800 those are 720 and 240. Otherwise each corner is a crossing of a guide of the
  // first vanishing point with one of the second.
  if (one) {
    const Single nearY = p.y + 4 * h / 5, farY = p.y + h / 5;
    const auto level = [&p](Single y) { return std::pair{sFPos{p.x, y}, sFPos{p.x + 10, y}}; };
    (void)(meetGuides(g.floorPoint1.pos, level(nearY), guide(0, 1)) &&
           meetGuides(g.floorPoint2.pos, level(nearY), guide(0, 2)) &&
           meetGuides(g.floorPoint3.pos, level(farY), guide(0, 1)) &&
           meetGuides(g.floorPoint4.pos, level(farY), guide(0, 2)));
  } else {
    (void)(meetGuides(g.floorPoint1.pos, guide(0, 1), guide(1, 1)) &&
           meetGuides(g.floorPoint2.pos, guide(0, 2), guide(1, 1)) &&
           meetGuides(g.floorPoint3.pos, guide(0, 1), guide(1, 2)) &&
           meetGuides(g.floorPoint4.pos, guide(0, 2), guide(1, 2)));
  }
  // Both height handles start with y less than corner 1's by h / 3, the width handle by h / 5:
  // 453.3 and 560 for corner 1 at y 720 and h 800.
  const sFPos c1 = g.floorPoint1.pos;
  g.heightPoint1.pos = g.heightPoint2.pos = sFPos{c1.x, c1.y - h / 3};
  g.widthPoint.pos = sFPos{c1.x, c1.y - h / 5};

  const sFPos w0 = g.widthPoint.pos;
  // One point: the width handle moves to where a horizontal line, a fifth of the way from corner 1
  // toward corner 3, meets the line from the middle of corners 1 and 2 to the vanishing point; if
  // they do not meet it keeps its earlier place.
  if (one) {
    const Single y = c1.y - (c1.y - g.floorPoint3.pos.y) / 5;
    const sFPos mid{(c1.x + g.floorPoint2.pos.x) / 2, c1.y};
    (void)Meet(g.widthPoint.pos, sFPos{w0.x, y}, sFPos{w0.x + 10, y}, mid,
               vps[0].vanishingPoint.pos);
  } else {
    sFPos d;
    // Without a diagonal point, the point midway between the two vanishing points at the first
    // one's height stands in.
    if (!PersDiagonalPoint(d, vps, g, FEyeLevel.angle, FEyeLevel.angle))
      d = sFPos{(vps[0].vanishingPoint.pos.x + vps[1].vanishingPoint.pos.x) / 2,
                vps[0].vanishingPoint.pos.y};
    // A d equal to corner 1 would give no line, so it is moved 10 in y.
    if (d.x == c1.x && d.y == c1.y) d.y += 10;
    (void)Meet(g.widthPoint.pos, c1, d, w0, sFPos{w0.x + 10, w0.y});
  }
  // Half the y distance from corner 1 to the eye point: -320 with the eye at 80 and corner 1 at
  // 720.
  g.screenDistance = (p.y - c1.y) / 2;

  // The editing copies start equal to the stored values, and the view copy gets as many vanishing
  // points before its angles, colours and visibility are filled.
  FTmpEyeLevel = FEyeLevel;
  FTmpVanishings = FVanishingPoints;
  FTmpGridPoint = FGridPoint;
  FViewVanishings.setLength(vps.size());
  initViewData(false);
}

// Handle positions of the view copy are left alone; n keeps a shorter view copy from being
// overrun.
void TPerspectiveData::initViewData(bool isEditing) {
  const SPersLineData& eye = isEditing ? FTmpEyeLevel : FEyeLevel;
  const TArrayVanishingPoint& vps = isEditing ? FTmpVanishings : FVanishingPoints;
  const SPersGridData& g = isEditing ? FTmpGridPoint : FGridPoint;
  FViewEyeLevel.angle = eye.angle;
  FViewEyeLevel.color = eye.color;
  FViewEyeLevel.visible = eye.visible;
  const int32_t n = std::min(vps.size(), FViewVanishings.size());
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t k = 0; k < 2; ++k) {
      const SPersLineData& from = k == 0 ? vps[i].persLine1 : vps[i].persLine2;
      SPersLineData& to = k == 0 ? FViewVanishings[i].persLine1 : FViewVanishings[i].persLine2;
      to.angle = from.angle;
      to.color = from.color;
      to.visible = from.visible;
    }
  }
  SPersGridData& v = FViewGridPoint;
  v.floorColor = g.floorColor;
  v.wall1Color = g.wall1Color;
  v.wall2Color = g.wall2Color;
  v.floorVisible = g.floorVisible;
  v.wall1Visible = g.wall1Visible;
  v.wall2Visible = g.wall2Visible;
}

void TPerspectiveData::setPaperToViewAngle(bool isEditing) {
  const SPersLineData& eye = isEditing ? FTmpEyeLevel : FEyeLevel;
  const TArrayVanishingPoint& vps = isEditing ? FTmpVanishings : FVanishingPoints;
  FViewEyeLevel.angle = eye.angle;
  const int32_t n = std::min(vps.size(), FViewVanishings.size());
  for (int32_t i = 0; i < n; ++i) {
    FViewVanishings[i].persLine1.angle = vps[i].persLine1.angle;
    FViewVanishings[i].persLine2.angle = vps[i].persLine2.angle;
  }
}

// The kind's number is used as the view copy's count of vanishing points, 1 to 3.
void TPerspectiveData::initTmpViewData(TRulerType ARulerType) {
  FTmpEyeLevel = FEyeLevel;
  FTmpVanishings = FVanishingPoints;
  FTmpGridPoint = FGridPoint;
  FViewVanishings.setLength(int32_t(ARulerType));
  initViewData(false);
}

void TPerspectiveData::setVanishingLength(int32_t ACount) {
  FVanishingPoints.setLength(ACount);
  FTmpVanishings.setLength(ACount);
  FViewVanishings.setLength(ACount);
}

void TPerspectiveData::copyAll(const TPerspectiveData& ASource) {
  FEyeLevel = ASource.FEyeLevel;
  FTmpEyeLevel = ASource.FTmpEyeLevel;
  FViewEyeLevel = ASource.FViewEyeLevel;
  FVanishingPoints = ASource.FVanishingPoints;
  FTmpVanishings = ASource.FTmpVanishings;
  FViewVanishings = ASource.FViewVanishings;
  // The other copies take the stored copy's length, whatever they held.
  if (FVanishingPoints.size() > 0) {
    FTmpVanishings.setLength(FVanishingPoints.size());
    FViewVanishings.setLength(FVanishingPoints.size());
  }
  FGridPoint = ASource.FGridPoint;
  FTmpGridPoint = ASource.FTmpGridPoint;
  FViewGridPoint = ASource.FViewGridPoint;
}

// Only the perspective values are swapped; identity, title and kind stay with each ruler.
void TPerspectiveData::exchangeAll(TPerspectiveData& AOther) noexcept {
  std::swap(FEyeLevel, AOther.FEyeLevel);
  std::swap(FTmpEyeLevel, AOther.FTmpEyeLevel);
  std::swap(FViewEyeLevel, AOther.FViewEyeLevel);
  std::swap(FVanishingPoints, AOther.FVanishingPoints);
  std::swap(FTmpVanishings, AOther.FTmpVanishings);
  std::swap(FViewVanishings, AOther.FViewVanishings);
  std::swap(FGridPoint, AOther.FGridPoint);
  std::swap(FTmpGridPoint, AOther.FTmpGridPoint);
  std::swap(FViewGridPoint, AOther.FViewGridPoint);
}

// Touches the view copy only, over every vanishing point it holds.
void TPerspectiveData::setActiveStatusAll(bool AStatus) {
  ForEachHandle(FViewEyeLevel, FViewVanishings, FViewVanishings.size(), FViewGridPoint,
                [AStatus](SControlPoint& p) { p.isActive = AStatus; });
}

void TPerspectiveData::setEyeLevelColor(Cardinal AColor) {
  FEyeLevel.color = FTmpEyeLevel.color = FViewEyeLevel.color = AColor;
}

// The index is checked against each copy on its own, so a shorter copy is passed over.
void TPerspectiveData::setVanishingsColor(int32_t AIndex, Cardinal AColor) {
  for (TArrayVanishingPoint* vps : {&FVanishingPoints, &FTmpVanishings, &FViewVanishings}) {
    if (AIndex < 0 || AIndex >= vps->size()) continue;
    (*vps)[AIndex].persLine1.color = AColor;
    (*vps)[AIndex].persLine2.color = AColor;
  }
}

void TPerspectiveData::setFloorColor(Cardinal AColor) {
  FGridPoint.floorColor = FTmpGridPoint.floorColor = FViewGridPoint.floorColor = AColor;
}
void TPerspectiveData::setWall1Color(Cardinal AColor) {
  FGridPoint.wall1Color = FTmpGridPoint.wall1Color = FViewGridPoint.wall1Color = AColor;
}
void TPerspectiveData::setWall2Color(Cardinal AColor) {
  FGridPoint.wall2Color = FTmpGridPoint.wall2Color = FViewGridPoint.wall2Color = AColor;
}
void TPerspectiveData::setFloorVisible(bool AValue) {
  FGridPoint.floorVisible = FTmpGridPoint.floorVisible = FViewGridPoint.floorVisible = AValue;
}
void TPerspectiveData::setWall1Visible(bool AValue) {
  FGridPoint.wall1Visible = FTmpGridPoint.wall1Visible = FViewGridPoint.wall1Visible = AValue;
}
void TPerspectiveData::setWall2Visible(bool AValue) {
  FGridPoint.wall2Visible = FTmpGridPoint.wall2Visible = FViewGridPoint.wall2Visible = AValue;
}

// Alpha is laid onto the stored colours, so repeated calls do not compound and the stored and view
// colours keep theirs.
void TPerspectiveData::setLineOpacityAll(uint8_t AAlpha) {
  FTmpEyeLevel.color = WithAlpha(FEyeLevel.color, AAlpha);
  const int32_t n = std::min(FVanishingPoints.size(), FTmpVanishings.size());
  for (int32_t i = 0; i < n; ++i) {
    // Both guides take guide 1's colour: they always carry the same one.
    const Cardinal c = WithAlpha(FVanishingPoints[i].persLine1.color, AAlpha);
    FTmpVanishings[i].persLine1.color = c;
    FTmpVanishings[i].persLine2.color = c;
  }
  FTmpGridPoint.floorColor = WithAlpha(FGridPoint.floorColor, AAlpha);
  FTmpGridPoint.wall1Color = WithAlpha(FGridPoint.wall1Color, AAlpha);
  FTmpGridPoint.wall2Color = WithAlpha(FGridPoint.wall2Color, AAlpha);
}

// Vanishing points beyond the kind's number are not scaled: kind 2 with three stored moves two.
// Each position is passed through ClampPos.
void TPerspectiveData::changeSize(const sFSize& ARatio) {
  const int32_t n = std::min(FVanishingPoints.size(), int32_t(FRulerType));
  ForEachHandle(FEyeLevel, FVanishingPoints, n, FGridPoint, [&ARatio](SControlPoint& p) {
    p.pos = ClampPos(sFPos{p.pos.x * ARatio.x, p.pos.y * ARatio.y});
  });
}

void TPerspectiveData::movePos(TPoint AOffset) {
  const int32_t n = std::min(FVanishingPoints.size(), int32_t(FRulerType));
  const Single dx = Single(AOffset.x), dy = Single(AOffset.y);
  ForEachHandle(FEyeLevel, FVanishingPoints, n, FGridPoint, [dx, dy](SControlPoint& p) {
    p.pos = ClampPos(sFPos{p.pos.x + dx, p.pos.y + dy});
  });
}

// The canvas view rotation is taken off, and a horizontal flip mirrors the result: paper 0.5 with
// view 0.2 gives 0.3, flipped about 2.84.
Single TPerspectiveData::screenAngle(Single APaperAngle) const {
  const Single r = APaperAngle - FCanvasViewRad;
  return FCanvasFlipHorizon ? kPi - r : r;
}

// Corner 1 is passed through Turned around the eye handle with the negated eye angle; true when
// its y is at least the eye handle's.
bool TPerspectiveData::floorBelow() const {
  const sFPos e = FEyeLevel.movePoint.pos;
  const sFPos c = Turned(FGridPoint.floorPoint1.pos, e, -FEyeLevel.angle);
  return e.y <= c.y;
}
