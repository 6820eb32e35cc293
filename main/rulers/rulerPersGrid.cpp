// The floor and wall grids of the perspective ruler, drawn from the screen
// copy. The floor is divided by the diagonal construction: each cell is as
// deep in perspective as the first, which the width handle sets. The walls
// take their verticals from the floor's division points and their
// horizontals from the cell width carried to corner 1.
#include <algorithm>
#include <cmath>

#include "main/raster/ttc.h"
#include "main/rulers/rulerPers.h"
#include "main/rulers/rulerPersGeom.h"
#include "main/rulers/rulerPersLine.h"

using namespace rulers::detail;

namespace {

// A grid whose cells never shrink below the size limit (guides that do not
// converge on the screen) still ends.
constexpr int32_t kMaxGridCells = 65536;
constexpr int32_t kMaxWallLines = 4096;

}  // namespace

// The vertical of the walls through a point: the eye level's normal on the
// screen, or the line towards vanishing point 2.
sFPos TPerspectiveData::viewVertical(const sFPos& APoint) const {
  if (FRulerType == typeRulerPersThree && FViewVanishings.size() >= 3)
    return FViewVanishings[2].vanishingPoint.pos;
  return Along(APoint, screenAngle(FViewEyeLevel.angle) + kHalfPi);
}

void TPerspectiveData::drawFloorGrid(TTC& AImage, int32_t AIndex) {
  const SPersGridData& g = FViewGridPoint;
  const bool one = isOnePoint();
  const bool firstWall = one || AIndex == 0;
  const sFPos vi = FViewVanishings[AIndex].vanishingPoint.pos;
  const sFPos c1 = g.floorPoint1.pos;
  const sFPos b0 = firstWall ? g.floorPoint2.pos : g.floorPoint3.pos;
  const sFPos farOnC1 = firstWall ? g.floorPoint3.pos : g.floorPoint2.pos;
  // The far edge of this vanishing point's strip.
  const sFPos farA = firstWall ? g.floorPoint3.pos : g.floorPoint2.pos;
  const sFPos farB = g.floorPoint4.pos;
  const Single reye = screenAngle(FViewEyeLevel.angle);
  const sFPos o = one ? sFPos{} : FViewVanishings[1 - AIndex].vanishingPoint.pos;
  // A cross line through a point: parallel to the eye level, or towards the
  // other vanishing point.
  const auto crossEnd = [&](const sFPos& p) { return one ? Along(p, reye) : o; };
  const bool show = g.floorVisible;
  const Cardinal color = g.floorColor;

  sFPos v, u;
  if (!Meet(v, g.widthPoint.pos, crossEnd(g.widthPoint.pos), vi, c1) ||
      !Meet(u, g.widthPoint.pos, crossEnd(g.widthPoint.pos), vi, b0))
    return;
  if (one && show) PersLine(AImage, c1, g.floorPoint2.pos, color);
  if (show) PersLine(AImage, v, u, color);

  // The wall's base line runs from the foot of its height handle towards
  // this vanishing point; its crossings with the cross lines divide it.
  const sFPos handle = firstWall ? g.heightPoint1.pos : g.heightPoint2.pos;
  sFPos foot;
  const bool hasWall = Meet(foot, handle, viewVertical(handle), c1, b0);
  sFPos division[kMaxDivisions];
  int32_t divisions = 0;
  const auto record = [&](const sFPos& a, const sFPos& b) {
    sFPos p;
    if (hasWall && divisions < kMaxDivisions && Meet(p, foot, vi, a, b)) division[divisions++] = p;
  };
  if (hasWall) division[divisions++] = foot;

  const Single s = 1.5f * std::max(FCanvasViewScale, 1.5f);
  const Single farDist = Dist2(c1, farOnC1);
  sFPos d = c1, b = b0;
  for (int32_t cell = 0; cell < kMaxGridCells; ++cell) {
    sFPos f, fFar, e, nc;
    if (!Meet(f, d, u, b, v) || !Meet(fFar, v, u, vi, f) || !Meet(e, d, fFar, vi, b) ||
        !Meet(nc, e, crossEnd(e), vi, c1))
      break;
    if (Dist2(v, nc) <= s * s || Dist2(u, e) <= s * s) break;
    record(v, u);
    if (Dist2(c1, nc) >= farDist) break;
    if (show) PersLine(AImage, nc, e, color);
    d = v;
    b = u;
    v = nc;
    u = e;
  }
  if (one && show) PersLine(AImage, g.floorPoint3.pos, g.floorPoint4.pos, color);
  if (hasWall) {
    // The last division point lies on the far edge, whether or not the
    // table was full.
    sFPos p;
    if (Meet(p, foot, vi, farA, farB)) {
      if (divisions == kMaxDivisions) --divisions;
      division[divisions++] = p;
    }
  }
  const Single x = crossSpacing(AIndex);
  if (one && show) drawDepthLines(AImage, x);
  if (!hasWall || (!one && AIndex > 1)) return;
  const bool wallShown = firstWall ? g.wall1Visible : g.wall2Visible;
  if (wallShown) drawWall(AImage, AIndex, division, divisions, x);
}

// The cell width carried to corner 1, in screen pixels: the step of the
// floor's depth lines and of the walls' horizontal lines.
Single TPerspectiveData::crossSpacing(int32_t AIndex) const {
  const SPersGridData& g = FViewGridPoint;
  if (isOnePoint()) {
    const sFPos te = FTmpEyeLevel.movePoint.pos;
    const sFPos tc1 = Turned(FTmpGridPoint.floorPoint1.pos, te, -FTmpEyeLevel.angle);
    const Single sd = FTmpGridPoint.screenDistance;
    const Single k = sd == 0 ? 0 : ((tc1.y - te.y) / 2) / sd;
    if (k == 0 || !std::isfinite(k)) return 10;
    const sFPos e = FViewEyeLevel.movePoint.pos;
    const Single r = screenAngle(FViewEyeLevel.angle);
    const sFPos c1 = Turned(g.floorPoint1.pos, e, -r);
    const sFPos w = Turned(g.widthPoint.pos, e, -r);
    const Single b = ((c1.y - e.y) / 2) / k;
    const sFPos l{e.x - b, c1.y};
    const sFPos xp{e.x - b, w.y};
    sFPos u;
    if (!Meet(u, e, xp, l, sFPos{l.x + 10, l.y})) return 10;
    const Single x = std::fabs(l.x - u.x);
    return std::isfinite(x) ? x : 10;
  }
  // The measuring point of vanishing point i carries the first cell's depth
  // along the guide through corner 1 onto the line through corner 1
  // parallel to the eye level.
  const sFPos v0 = FViewVanishings[0].vanishingPoint.pos;
  const sFPos v1 = FViewVanishings[1].vanishingPoint.pos;
  const sFPos c1 = g.floorPoint1.pos;
  const Single r = screenAngle(FViewEyeLevel.angle);
  sFPos p;
  if (!Meet(p, c1, Along(c1, r + kHalfPi), v0, v1)) return 1;
  const Single a = Dist(v0, p), b = Dist(v1, p);
  const sFPos vi = AIndex == 0 ? v0 : v1;
  const sFPos other = AIndex == 0 ? v1 : v0;
  const Single along = std::sqrt((a + b) * (AIndex == 0 ? a : b));
  const Single span = Dist(vi, other);
  if (span == 0 || !std::isfinite(along)) return 1;
  const sFPos m{vi.x + (other.x - vi.x) * along / span, vi.y + (other.y - vi.y) * along / span};
  const sFPos o = AIndex == 0 ? v1 : v0;
  sFPos first, carried;
  if (!Meet(first, g.widthPoint.pos, o, vi, c1) || !Meet(carried, m, first, c1, Along(c1, r)))
    return 1;
  const Single x = Dist(carried, c1);
  return std::isfinite(x) && x > 0 ? x : 1;
}

void TPerspectiveData::drawDepthLines(TTC& AImage, Single AStep) {
  const SPersGridData& g = FViewGridPoint;
  const sFPos v = FViewVanishings[0].vanishingPoint.pos;
  const sFPos c1 = g.floorPoint1.pos, c2 = g.floorPoint2.pos;
  const sFPos c3 = g.floorPoint3.pos, c4 = g.floorPoint4.pos;
  const sFPos m{(c1.x + c2.x) / 2, (c1.y + c2.y) / 2};
  const Single half = Dist(c1, c2) / 2;
  const Single t = std::max(FCanvasViewScale, 1.0f);
  const Single minFar = std::max(t * t, 1.0f);
  const Cardinal color = g.floorColor;
  sFPos mFar;
  if (!Meet(mFar, v, m, c3, c4)) return;
  PersLine(AImage, m, mFar, color);
  if (!(AStep > 0) || half == 0) return;
  for (const sFPos& toward : {c1, c2}) {
    sFPos lastFar = mFar;
    for (int32_t k = 1; k < kMaxGridCells && Single(k) * AStep < half; ++k) {
      const Single dk = Single(k) * AStep;
      const sFPos n{m.x + (toward.x - m.x) * dk / half, m.y + (toward.y - m.y) * dk / half};
      sFPos far;
      if (!Meet(far, v, n, c3, c4)) break;
      if (Dist2(far, lastFar) <= minFar) continue;
      PersLine(AImage, n, far, color);
      lastFar = far;
    }
  }
}

void TPerspectiveData::drawWall(TTC& AImage, int32_t AIndex, const sFPos* ADivisions,
                                int32_t ACount, Single AStep) {
  if (ACount < 1) return;
  const SPersGridData& g = FViewGridPoint;
  const bool firstWall = isOnePoint() || AIndex == 0;
  const sFPos vi = FViewVanishings[AIndex].vanishingPoint.pos;
  const sFPos handle = firstWall ? g.heightPoint1.pos : g.heightPoint2.pos;
  const Cardinal color = firstWall ? g.wall1Color : g.wall2Color;
  for (int32_t k = 0; k < ACount; ++k) {
    const sFPos p = ADivisions[k];
    sFPos top;
    if (Meet(top, p, viewVertical(p), vi, handle)) PersLine(AImage, p, top, color);
  }
  const sFPos foot = ADivisions[0], last = ADivisions[ACount - 1];
  PersLine(AImage, foot, last, color);
  // Horizontal lines from the first vertical to the last, a cross spacing
  // apart, up to the handle's height.
  const Single height = Dist(foot, handle);
  if (!(AStep > 0) || height == 0) return;
  const sFPos up = Sub(handle, foot);
  const sFPos lastUp = viewVertical(last);
  for (int32_t k = 1; k < kMaxWallLines && Single(k) * AStep < height; ++k) {
    const Single f = Single(k) * AStep / height;
    const sFPos start{foot.x + up.x * f, foot.y + up.y * f};
    sFPos end;
    if (!Meet(end, start, vi, last, lastUp)) break;
    PersLine(AImage, start, end, color);
  }
}
