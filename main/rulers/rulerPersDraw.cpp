// Drawing the perspective ruler's screen copy into the view-sized overlay:
// one pixel wide, no anti-aliasing, the colour stored as it is (its alpha
// included); the window lays the overlay over the view.
#include <algorithm>
#include <cmath>

#include "main/raster/pixelMix.h"
#include "main/raster/ttc.h"
#include "main/rulers/rulerPers.h"
#include "main/rulers/rulerPersGeom.h"
#include "main/rulers/rulerPersLine.h"

using namespace rulers::detail;

namespace {

// Fills are stored as they are; kActiveFill replaces a handle's own fill while that handle is
// active.
constexpr Cardinal kBlack = 0xFF000000u;
constexpr Cardinal kWhite = 0xFFFFFFFFu;
constexpr Cardinal kActiveFill = 0xFFFF0000u;
constexpr Cardinal kCornerFill = 0xFF0000FFu;
constexpr Cardinal kHeightFill = 0xFFFCA23Cu;
constexpr Cardinal kLevelFill = 0xFF888888u;
// Radius of the ring that holds the rotation handles. It equals kRotHandleDistance in
// rulerPersEdit.cpp, so handles are drawn where the hover test looks for them.
constexpr int32_t kRotCircle = 37;

// Draws a filled circle with a black outline in the square of side 2r centred on c. An active
// handle grows by 2 pixels and takes kActiveFill, so radius 3 becomes a 10-pixel square.
void Handle(TTC& img, const sFPos& c, int32_t r, Cardinal fill, bool active) {
  // Positions that are not finite or lie beyond 1e9 are skipped, because converting them to
  // int32_t would be out of range.
  if (!std::isfinite(c.x) || !std::isfinite(c.y)) return;
  if (std::fabs(c.x) > 1e9f || std::fabs(c.y) > 1e9f) return;
  if (active) {
    r += 2;
    fill = kActiveFill;
  }
  const sBox box{{{int32_t(c.x) - r, int32_t(c.y) - r, 2 * r, 2 * r}}};
  img.drawCircle(box, fill, true);
  img.drawCircle(box, kBlack, false);
}

// An outline only, of radius kRotCircle around the move handle, with the same range checks as
// Handle.
void Ring(TTC& img, const sFPos& c, Cardinal color) {
  if (!std::isfinite(c.x) || !std::isfinite(c.y)) return;
  if (std::fabs(c.x) > 1e9f || std::fabs(c.y) > 1e9f) return;
  const sBox box{
      {{int32_t(c.x) - kRotCircle, int32_t(c.y) - kRotCircle, 2 * kRotCircle, 2 * kRotCircle}}};
  img.drawCircle(box, color, false);
}

// Halves the alpha and keeps the colour: alpha 0xFF becomes 0x7F, and 0x80 becomes 0x40.
Cardinal HalfAlpha(Cardinal color) {
  return (color & 0x00FFFFFFu) | ((color >> 25) << 24);
}

}  // namespace

void TPerspectiveData::drawPers(TTC& AImage, bool AFlipped, bool ARulerToolActive,
                                Single AViewScale, Single AViewRad) {
  // screenAngle works from the view of the last drawing, so these are set before its first call
  // below.
  FCanvasViewRad = AViewRad;
  FCanvasViewScale = AViewScale;
  FCanvasFlipHorizon = AFlipped;
  const Single w = Single(AImage.Width()), h = Single(AImage.Height());
  const SPersLineData& eye = FViewEyeLevel;
  const SPersGridData& g = FViewGridPoint;
  const Single reye = screenAngle(eye.angle);

  if (eye.visible) {
    const sFPos p = eye.movePoint.pos;
    const Single c = std::cos(reye), s = std::sin(reye);
    // Near-horizontal and near-vertical lines run edge to edge. Otherwise y = m x + k is cut at x
    // = 0 and x = w, and each end is moved onto the top or bottom edge. Example: w 100, h 50, eye
    // point (50, 25) at 45 degrees gives m 1 and k -25; a (0, -25) moves to (25, 0) and b (100,
    // 75) moves to (75, 50).
    if (s == 0 || std::fabs(c) > 0.9999999f) {
      PersLine(AImage, sFPos{0, p.y}, sFPos{w - 1, p.y}, eye.color);
    } else if (std::fabs(c) < 1e-7f) {
      PersLine(AImage, sFPos{p.x, 0}, sFPos{p.x, h - 1}, eye.color);
    } else {
      const Single m = s / c, k = p.y - m * p.x;
      sFPos a{0, k}, b{w, m * w + k};
      if (a.y < 0) a = sFPos{-k / m, 0};
      if (b.y > h) b = sFPos{(h - k) / m, h};
      PersLine(AImage, a, b, eye.color);
    }
  }

  for (int32_t i = 0; i < FViewVanishings.size(); ++i) {
    const SVanishingPoint& vp = FViewVanishings[i];
    // The floor grid of vanishing points 0 and 1 is drawn before their guides. It is drawn only
    // for a one-point construction or one with at least two points.
    if (i < 2 && (isOnePoint() || FViewVanishings.size() >= 2)) drawFloorGrid(AImage, i);
    const sFPos v = vp.vanishingPoint.pos;
    for (const SPersLineData* l : {&vp.persLine1, &vp.persLine2}) {
      if (!l->visible) continue;
      const sFPos q = l->movePoint.pos;
      sFPos end;
      // A visible guide runs from the vanishing point through its handle to the top or bottom
      // edge. When the handle is level with the point, the guide goes to the left or right edge.
      // Example: v (100, 100), handle (150, 200) and h 400 end at (250, 400).
      if (q.y != v.y) {
        const Single y = q.y < v.y ? 0 : h;
        end = sFPos{v.x + (y - v.y) * (q.x - v.x) / (q.y - v.y), y};
      } else {
        end = sFPos{q.x > v.x ? w : 0, v.y};
      }
      PersLine(AImage, v, end, l->color);
    }
  }

  // Handles are drawn only while the ruler tool is active. placeLevelHandles first recomputes the
  // horizon and ground handles from the screen copy.
  if (!ARulerToolActive) return;
  placeLevelHandles();
  // Draws a move handle and its ring, at half alpha unless a rotation handle is active. Two white
  // rotation handles sit on the ring along the line's screen angle, one on each side.
  const auto lineHandles = [&](const SPersLineData& l, int32_t r, Cardinal fill) {
    const bool rotActive = l.rotPoint1.isActive || l.rotPoint2.isActive;
    Handle(AImage, l.movePoint.pos, r, fill, l.movePoint.isActive);
    Ring(AImage, l.movePoint.pos, rotActive ? l.color : HalfAlpha(l.color));
    const Single rs = screenAngle(l.angle);
    const sFPos off{kRotCircle * std::cos(rs), kRotCircle * std::sin(rs)};
    Handle(AImage, Add(l.movePoint.pos, off), 3, kWhite, rotActive);
    Handle(AImage, Sub(l.movePoint.pos, off), 3, kWhite, rotActive);
  };
  if (eye.visible) {
    lineHandles(eye, 7, kWhite);
    // The black centre dot grows from radius 3 to 5 while the eye-level point is active.
    const int32_t inner = eye.movePoint.isActive ? 5 : 3;
    const sFPos c = eye.movePoint.pos;
    if (std::isfinite(c.x) && std::isfinite(c.y) && std::fabs(c.x) < 1e9f && std::fabs(c.y) < 1e9f)
      AImage.drawCircle(sBox{{{int32_t(c.x) - inner, int32_t(c.y) - inner, 2 * inner, 2 * inner}}},
                        kBlack, true);
  }
  for (int32_t i = 0; i < FViewVanishings.size(); ++i) {
    const SVanishingPoint& vp = FViewVanishings[i];
    Handle(AImage, vp.vanishingPoint.pos, 5, kWhite, vp.vanishingPoint.isActive);
    if (vp.persLine1.visible) lineHandles(vp.persLine1, 4, kWhite);
    if (vp.persLine2.visible) lineHandles(vp.persLine2, 4, kWhite);
  }
  for (const SControlPoint* c : {&g.floorPoint1, &g.floorPoint2, &g.floorPoint3, &g.floorPoint4})
    Handle(AImage, c->pos, 3, kCornerFill, c->isActive);
  if (g.wall1Visible) Handle(AImage, g.heightPoint1.pos, 3, kHeightFill, g.heightPoint1.isActive);
  // The second wall's height handle is left out of one-point constructions, as in the hover test.
  if (g.wall2Visible && !isOnePoint())
    Handle(AImage, g.heightPoint2.pos, 3, kHeightFill, g.heightPoint2.isActive);
  if (g.floorVisible) Handle(AImage, g.widthPoint.pos, 3, kWhite, g.widthPoint.isActive);
  Handle(AImage, g.horizonLevel.pos, 3, kLevelFill, g.horizonLevel.isActive);
  Handle(AImage, g.groundLevel.pos, 3, kLevelFill, g.groundLevel.isActive);
}
