/*
 * Draws evenly spaced guide lines in one, two or three directions and projects stroke points onto
 * the chosen direction. Each setter writes either the values or the editing copy. A canvas drag
 * runs prepareRot, then rotRuler on every move, then copyDataTmpToOrg to commit the angle and
 * density. For snapping, canSnapStart waits until the stroke has a usable direction, setSnapType
 * picks the family nearest to it from the committed values, and snapPaint projects each later
 * point onto that family's line through the start.
 */
#include "main/rulers/parallelRuler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/raster/floatGeometry.h"
#include "main/raster/tmtc.h"
#include "main/rulers/rulerKinds.h"

namespace {

constexpr Single kParallelPi = std::numbers::pi_v<Single>;

// A guide line has no orientation, so a direction and its reverse are the
// same line.
Single GuideDistance(Single d, Single c) {
  // Both differences are normalized into (-pi, pi], and the smaller magnitude is the distance
  // modulo pi. Example: d = 170 degrees and c = -10 degrees give a = 180 and b = 0, so the
  // distance is 0.
  Single a = d - c;
  normalizeRad(a);
  Single b = d - c - kParallelPi;
  normalizeRad(b);
  return std::min(std::fabs(a), std::fabs(b));
}

// The main direction turned by the extra directions of the snap way.
Single SnapDirection(const SParallelData& data, TParallelRulerSnapType type) {
  Single dir = data.angle;
  // prsSnap2 is the second family: a right angle for the square grid, 60 degrees for the
  // triangular one. prsSnap3 comes only from proWay3 and adds 120 degrees.
  if (type == prsSnap2 && data.snapWay == proWay2) dir += kParallelPi / 2;
  if (type == prsSnap2 && data.snapWay == proWay3) dir += kParallelPi / 3;
  if (type == prsSnap3) dir += 2 * kParallelPi / 3;
  return dir;
}

// A stored spacing below 1 would never advance.
int32_t DrawSpace(uint16_t space) {
  return std::max<int32_t>(space, 1);
}

// Lines of one axis across the whole image: horizontal lines at y = p, p +
// space, ... with p = (height / 2) mod space (space when 0) while p < height
// - 1; vertical lines the same way along x.
void DrawAxisFamily(TMTC& image, bool vertical, int32_t space, uint32_t color) {
  const int32_t along = vertical ? image.Width() : image.Height();
  const int32_t across = vertical ? image.Height() : image.Width();
  // The start offset lines the grid up on the image centre. Example: height 1000 and space 50 give
  // 500 mod 50 = 0, so p = 50 and lines fall at 50, 100, ..., 950. Because q must stay below
  // height - 1, no line sits on the last row.
  int32_t p = (along / 2) % space;
  if (p == 0) p = space;
  for (int64_t q = p; q < int64_t(along) - 1; q += space) {
    const Single v = Single(q);
    if (vertical) {
      DrawGuideLine(image, {v, 0}, {v, Single(across - 1)}, color);
    } else {
      DrawGuideLine(image, {0, v}, {Single(across - 1), v}, color);
    }
  }
}

// Lines of one direction through the image centre and every space pixels on
// both sides, measured at right angles, until they leave the image.
void DrawFamily(TMTC& image, Single angle, int32_t space, uint32_t color) {
  const Single w = Single(image.Width()), h = Single(image.Height());
  const sFPos centre{w / 2, h / 2};
  const Single reach = std::sqrt(w * w + h * h);
  const Single dx = std::cos(angle), dy = std::sin(angle);
  const Single nx = -dy, ny = dx;
  // Lines must reach half the diagonal on each side of the centre. Example: 800 x 600 gives reach
  // 1000; with space 50, count = 11 and k runs from -11 to 11, which is 23 lines, each extending
  // reach both ways from its foot.
  const int64_t count = int64_t(reach / 2 / Single(space)) + 1;
  for (int64_t k = -count; k <= count; ++k) {
    const Single off = Single(k) * Single(space);
    const sFPos mid{centre.x + nx * off, centre.y + ny * off};
    DrawGuideLine(image, {mid.x - dx * reach, mid.y - dy * reach},
                  {mid.x + dx * reach, mid.y + dy * reach}, color);
  }
}

}  // namespace

TParallelData::TParallelData(bool initialRuler) : TRulerData(typeRulerParallel, initialRuler) {
  FRulerData = SParallelData{0, kRulerGuideColor, 50, proWay1};
  FTmpRulerData = FRulerData;
}

bool TParallelData::canSnap(TToolDetail toolMode, TToolSubKind toolSubMode) const {
  return GuideRulerCanSnap(toolMode, toolSubMode);
}

std::unique_ptr<TRulerData> TParallelData::CopyRuler() const {
  return std::unique_ptr<TRulerData>(new TParallelData(*this));
}

void TParallelData::setAngle(bool isEditing, Single angle) {
  (isEditing ? FTmpRulerData : FRulerData).angle = angle;
}
void TParallelData::setColor(uint32_t color, bool isEditing) {
  (isEditing ? FTmpRulerData : FRulerData).color = color;
}
void TParallelData::setSpace(uint16_t space, bool isEditing) {
  (isEditing ? FTmpRulerData : FRulerData).space = space;
}
void TParallelData::setSnapWay(TParallelRulerSnapWay snapWay, bool isEditing) {
  (isEditing ? FTmpRulerData : FRulerData).snapWay = snapWay;
}

void TParallelData::prepareRot() {
  FTmpRulerData = FRulerData;
  FTmpDens = FDens;
}

void TParallelData::rotRuler(const sFPos& startPos, const sFPos& currentPos, bool snapToDegree) {
  Single angle = AngleOf(startPos, currentPos);
  normalizeRad(angle);
  if (snapToDegree) {
    const Single degree = std::nearbyint(angle * 180 / kParallelPi);
    angle = degree * kParallelPi / 180;
  }
  FTmpRulerData.angle = angle;
}

void TParallelData::copyDataTmpToOrg() {
  FRulerData = FTmpRulerData;
  FDens = FTmpDens;
}

void TParallelData::copyData(const TParallelData& other) {
  FRulerData = other.FRulerData;
  FTmpRulerData = other.FTmpRulerData;
  FDens = other.FDens;
  FTmpDens = other.FTmpDens;
}

void TParallelData::drawRuler(TMTC& image, bool viewFlip, bool isEditing, Single /*viewScale*/,
                              Single viewRad) const {
  if (!FVisible || !image.isEnable()) return;
  const SParallelData& d = isEditing ? FTmpRulerData : FRulerData;
  const int32_t space = DrawSpace(d.space);
  // Without view rotation, an axis-aligned ruler is drawn as exact pixel rows and columns. The
  // angle is truncated to whole degrees, so 0.9 degrees still counts as horizontal. The triangular
  // grid never takes this path, and isfinite keeps the integer conversion in range.
  if (viewRad == 0 && d.snapWay != proWay3 && std::isfinite(d.angle)) {
    const int64_t g = int64_t(std::trunc(d.angle * 180 / kParallelPi));
    const bool horizontal = g == 0 || g == 180 || g == -180;
    const bool vertical = g == 90 || g == -90;
    if (horizontal || vertical) {
      if (d.snapWay == proWay2) {
        DrawAxisFamily(image, false, space, d.color);
        DrawAxisFamily(image, true, space, d.color);
      } else {
        DrawAxisFamily(image, vertical, space, d.color);
      }
      return;
    }
  }
  // Document angle to view angle: subtract the view rotation, then mirror about the vertical for a
  // flipped view.
  Single view = d.angle - viewRad;
  if (viewFlip) view = kParallelPi - view;
  DrawFamily(image, view, space, d.color);
  if (d.snapWay == proWay2) DrawFamily(image, view + kParallelPi / 2, space, d.color);
  if (d.snapWay == proWay3) {
    DrawFamily(image, view + kParallelPi / 3, space, d.color);
    DrawFamily(image, view + 2 * kParallelPi / 3, space, d.color);
  }
}

bool TParallelData::canSnapStart(const sFPos& startPos, const sFPos& currentPos) const {
  // A single family needs no choice, so snapping starts at once.
  if (FRulerData.snapWay == proWay1) return true;
  const Single dx = currentPos.x - startPos.x, dy = currentPos.y - startPos.y;
  // 100 is 10 document pixels squared, compared without a square root.
  return dx * dx + dy * dy >= 100;
}

void TParallelData::setSnapType(const sFPos& startPos, const sFPos& currentPos) {
  // Reset first, so a single-family ruler or an unknown snap way falls back to the main direction.
  FSnapType = prsSnap1;
  const SParallelData& r = FRulerData;
  if (r.snapWay == proWay1) return;
  Single d = AngleOf(startPos, currentPos);
  normalizeRad(d);
  if (r.snapWay == proWay2) {
    if (GuideDistance(d, r.angle + kParallelPi / 2) < GuideDistance(d, r.angle))
      FSnapType = prsSnap2;
    return;
  }
  if (r.snapWay != proWay3) return;
  Single best = GuideDistance(d, r.angle);
  const Single second = GuideDistance(d, r.angle + kParallelPi / 3);
  // Strict comparisons keep the earlier family on a tie, so the order main, 60 degrees, 120
  // degrees settles equal distances.
  if (second < best) {
    best = second;
    FSnapType = prsSnap2;
  }
  if (GuideDistance(d, r.angle + 2 * kParallelPi / 3) < best) FSnapType = prsSnap3;
}

void TParallelData::snapPaint(const sFPos& startPos, sFPos& point) const {
  const Single dir = SnapDirection(FRulerData, FSnapType);
  const Single dx = std::cos(dir), dy = std::sin(dir);
  // along is one unit from the start in the snap direction, and across is one unit from the point
  // at right angles to it. The two lines therefore meet at the point's foot on the snap line.
  // Example: dir 0, start (10, 10) and point (25, 13) give (25, 10).
  const sFPos along{startPos.x + dx, startPos.y + dy};
  const sFPos across{point.x - dy, point.y + dx};
  sFPos out;
  if (ClampedLineIntersection(out, startPos, along, point, across, kRulerLineLimit)) point = out;
}
