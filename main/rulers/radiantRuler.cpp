/*
 * Draws rays from one centre at a fixed step in degrees and projects stroke points onto the ray
 * through a stroke's first point. After prepareMove, edits go to the editing copy. setRulerPos,
 * changeSize and movePos act on the values: a document resize scales the centre by the size ratio,
 * and a shift adds the offset.
 */
#include "main/rulers/radiantRuler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/raster/floatGeometry.h"
#include "main/raster/tmtc.h"
#include "main/rulers/rulerKinds.h"

namespace {

constexpr Single kRadiantPi = std::numbers::pi_v<Single>;
constexpr Single kRayGap = 20;
constexpr Single kCrossHalf = 5;

}  // namespace

TRadiantData::TRadiantData(const sRect& ARect, bool initialRuler)
    : TRulerData(typeRulerRadiation, initialRuler) {
  const Single x0 = Single(ARect.x0), y0 = Single(ARect.y0);
  FRulerData.pos = sFPos{x0 + (Single(ARect.x1) - x0) / 2, y0 + (Single(ARect.y1) - y0) / 2};
  FRulerData.color = kRulerGuideColor;
  FRulerData.space = 10;
  FTmpRulerData = FRulerData;
}

TRadiantData::TRadiantData(bool initialRuler) : TRulerData(typeRulerRadiation, initialRuler) {}

bool TRadiantData::canSnap(TToolDetail toolMode, TToolSubKind toolSubMode) const {
  return GuideRulerCanSnap(toolMode, toolSubMode);
}

std::unique_ptr<TRulerData> TRadiantData::CopyRuler() const {
  return std::unique_ptr<TRulerData>(new TRadiantData(*this));
}

void TRadiantData::prepareMove() {
  FTmpRulerData = FRulerData;
  FTmpDens = FDens;
}

void TRadiantData::setColor(uint32_t color, bool isEditing) {
  (isEditing ? FTmpRulerData : FRulerData).color = color;
}
void TRadiantData::setSpace(uint16_t space, bool isEditing) {
  (isEditing ? FTmpRulerData : FRulerData).space = space;
}

void TRadiantData::copyData(const TRadiantData& other) {
  FRulerData = other.FRulerData;
  FTmpRulerData = other.FTmpRulerData;
}

void TRadiantData::copyData(const SRadiantData& data) {
  FRulerData = data;
  FTmpRulerData = data;
}

void TRadiantData::changeSize(const sFSize& ratio) {
  FRulerData.pos.x *= ratio.x;
  FRulerData.pos.y *= ratio.y;
}

void TRadiantData::movePos(TPoint offset) {
  FRulerData.pos.x += Single(offset.x);
  FRulerData.pos.y += Single(offset.y);
}

void TRadiantData::drawRuler(TMTC& image, const sFPos& c, bool isEditing, bool viewFlip,
                             Single /*viewScale*/, Single viewRad) const {
  if (!FVisible || !image.isEnable()) return;
  const SRadiantData& d = isEditing ? FTmpRulerData : FRulerData;
  DrawGuideLine(image, {c.x - kCrossHalf, c.y}, {c.x + kCrossHalf, c.y}, d.color);
  DrawGuideLine(image, {c.x, c.y - kCrossHalf}, {c.x, c.y + kCrossHalf}, d.color);

  const Single w = Single(image.Width()), h = Single(image.Height());
  const Single viewDeg = viewRad * 180 / kRadiantPi;
  const int32_t space = std::max<int32_t>(d.space, 1);
  // Rays go out every space degrees below 360, so a step that does not divide 360 leaves a shorter
  // last gap. Example: space 7 draws rays at 0 to 357 degrees, 52 rays.
  for (int32_t k = 0; k < 360; k += space) {
    // Document degrees become view degrees, are mirrored for a flipped view, then are wrapped back
    // by one turn towards [-180, 180].
    Single g = Single(k) - viewDeg;
    if (viewFlip) g = 180 - g;
    if (g > 180) {
      g -= 360;
    } else if (g < -180) {
      g += 360;
    }
    const Single rad = g * kRadiantPi / 180;
    const Single cs = std::cos(rad), sn = std::sin(rad);
    // Each ray begins 20 pixels out from the centre, leaving the cross free.
    const sFPos start{c.x + kRayGap * cs, c.y + kRayGap * sn};
    // A ray already past the border it runs towards never enters the image.
    const Single edgeX = cs > 0 ? w : 0, edgeY = sn > 0 ? h : 0;
    if ((cs > 0 && start.x > w) || (cs < 0 && start.x < 0)) continue;
    if ((sn > 0 && start.y > h) || (sn < 0 && start.y < 0)) continue;
    sFPos end{0, 0};
    bool found = false;
    // The ray is first cut at the vertical border it heads for; if that hit lies above or below
    // the image, the horizontal border is used instead. Example: centre (100, 100) in a 400 x 400
    // view with g = 0 gives start (120, 100) and end (400, 100). The zero tests avoid dividing by
    // an exactly zero component.
    if (cs != 0) {
      const Single t = (edgeX - start.x) / cs;
      end = sFPos{edgeX, start.y + t * sn};
      found = end.y >= 0 && end.y <= h;
    }
    if (!found && sn != 0) {
      const Single t = (edgeY - start.y) / sn;
      end = sFPos{start.x + t * cs, edgeY};
      found = true;
    }
    if (found) DrawGuideLine(image, start, end, d.color);
  }
}

void TRadiantData::snapPaint(const sFPos& startPos, sFPos& point) const {
  const sFPos& centre = FRulerData.pos;
  const Single a = AngleOf(centre, startPos);
  // across runs through the point at right angles to the centre-to-start ray, so the intersection
  // is the point's foot on that ray's line.
  const sFPos across{point.x + std::cos(a + kRadiantPi / 2),
                     point.y + std::sin(a + kRadiantPi / 2)};
  sFPos out;
  if (ClampedLineIntersection(out, centre, startPos, point, across, kRulerLineLimit)) point = out;
}
