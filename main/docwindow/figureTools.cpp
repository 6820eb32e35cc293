/*
 * Holds the geometry behind figure drawing. Per-mode tables tell whether a figure takes several
 * clicks and whether it is closed. Box corners come from a drag, with square and centre options,
 * and end points can be held to squares or 15-degree steps. A quadratic curve becomes a point list
 * by adaptive subdivision. TImageGlyphCanvas draws a dotted outline into an image by walking each
 * polyline segment with Bresenham's method, lighting three of every six steps counted across the
 * whole polyline.
 */
#include "main/docwindow/figureTools.h"

#include <cmath>
#include <cstdlib>

#include "main/raster/tmtc.h"

namespace {

// Both tables are indexed by eDRAWMODE and have the same length; any mode at or past
// kDrawModeCount reads as false in the checks below.
constexpr bool kMultiClick[] = {false, true, false, false, true, true};
constexpr bool kClosed[] = {true, true, true, false, false, false};
constexpr size_t kDrawModeCount = sizeof kMultiClick / sizeof kMultiClick[0];

// A quadratic Bézier that is at E for t = 0 and at S for t = 1; t = 0.5 gives (S + 2C + E) / 4.
sFPos CurvePoint(const sFPos& S, const sFPos& E, const sFPos& C, Single t) {
  const Single u = 1.0f - t;
  const Single a = t * t;
  const Single b = 2.0f * t * u;
  const Single c = u * u;
  return sFPos{a * S.x + b * C.x + c * E.x, a * S.y + b * C.y + c * E.y};
}

// Inserts the refinement of (t0, t1) after index i (the point at t0); the
// point at t1 follows it. Returns the number of points inserted.
size_t RefineCurve(std::vector<sFPos>& out, size_t i, Single t0, Single t1, const sFPos& S,
                   const sFPos& E, const sFPos& C) {
  // Intervals of 1/256 are not split again: at most 257 points.
  if (t1 - t0 <= 1.0f / 256.0f) return 0;
  const Single tm = (t0 + t1) * 0.5f;
  const sFPos m = CurvePoint(S, E, C, tm);
  const sFPos& a = out[i];
  const sFPos& b = out[i + 1];
  const Single dx = m.x - (a.x + b.x) * 0.5f;
  const Single dy = m.y - (a.y + b.y) * 0.5f;
  // The midpoint is kept only when it lies at least a quarter pixel from the chord's midpoint;
  // flatter spans stop splitting.
  if (std::sqrt(dx * dx + dy * dy) < 0.25f) return 0;
  out.insert(out.begin() + std::ptrdiff_t(i + 1), m);
  const size_t left = RefineCurve(out, i, t0, tm, S, E, C);
  // The right half starts after the points the left half inserted, so its index is shifted by
  // left.
  const size_t right = RefineCurve(out, i + 1 + left, tm, t1, S, E, C);
  return 1 + left + right;
}

}  // namespace

bool IsMultiClickFigure(eDRAWMODE AMode) {
  return size_t(AMode) < kDrawModeCount && kMultiClick[AMode];
}

bool IsClosedFigure(eDRAWMODE AMode) {
  return size_t(AMode) < kDrawModeCount && kClosed[AMode];
}

std::array<sFPos, 4> BuildFigureBoxCorners(const sFPos& s, const sFPos& e, bool ASquare,
                                           bool ACentre) {
  // The start is rounded to the nearest integer and the end away from the start, so the box covers
  // the end point. For example, s = (2.4, 2.4) and e = (5.2, 1.6) give x from 2 to 6 and y from 2
  // to 1.
  Single x0 = std::floor(s.x + 0.5f);
  Single y0 = std::floor(s.y + 0.5f);
  Single x1 = s.x >= e.x ? std::floor(e.x) : std::ceil(e.x);
  Single y1 = s.y >= e.y ? std::floor(e.y) : std::ceil(e.y);
  // The shorter side is stretched to the longer one and keeps its direction from the start.
  if (ASquare) {
    const Single w = std::fabs(x1 - x0);
    const Single h = std::fabs(y1 - y0);
    if (w < h)
      x1 = e.x < s.x ? x0 - h : x0 + h;
    else if (h < w)
      y1 = e.y < s.y ? y0 - w : y0 + w;
  }
  // With ACentre the start becomes the centre, and the far corner is mirrored through it; for
  // example, x0 = 2 and x1 = 6 give x0 = -2.
  if (ACentre) {
    x0 -= x1 - x0;
    y0 -= y1 - y0;
  }
  return {sFPos{x0, y0}, sFPos{x1, y0}, sFPos{x1, y1}, sFPos{x0, y1}};
}

// The larger offset wins, and the other coordinate gets the same length with its own sign; for
// example, a = (0,0) and b = (5,-3) give b = (5,-5).
void constrainSquare(const sFPos& a, sFPos& b) {
  const Single dx = b.x - a.x;
  const Single dy = b.y - a.y;
  if (std::fabs(dx) >= std::fabs(dy))
    b.y = dy >= 0 ? a.y + std::fabs(dx) : a.y - std::fabs(dx);
  else
    b.x = dx >= 0 ? a.x + std::fabs(dy) : a.x - std::fabs(dy);
}

void BuildQuadraticCurvePoints(const sFPos& S, const sFPos& E, const sFPos& C,
                               std::vector<sFPos>& AOut) {
  AOut.clear();
  AOut.reserve(257);
  // E comes first because CurvePoint is at E for t = 0.
  AOut.push_back(E);
  AOut.push_back(S);
  (void)RefineCurve(AOut, 0, 0.0f, 1.0f, S, E, C);
}

void CorrectLineAngle(const sFPos& p0, sFPos& p1) {
  const Single dx = p1.x - p0.x;
  const Single dy = p1.y - p0.y;
  if (dx == 0 && dy == 0) return;
  constexpr Single kStep = 0.2617994f;  // 15 degrees
  constexpr Single kTwoPi = 6.2831853f;
  Single a = std::atan2(dy, dx);
  if (a < 0) a += kTwoPi;
  // Rounds the angle to the nearest multiple of 15 degrees and keeps the length. k can reach 24,
  // which is 360 degrees and points the same way as 0.
  const int32_t k = int32_t((a + kStep * 0.5f) / kStep);
  const Single angle = Single(k) * kStep;
  const Single r = std::sqrt(dx * dx + dy * dy);
  p1.x = p0.x + r * std::cos(angle);
  p1.y = p0.y + r * std::sin(angle);
}

// ---------------------------------------------------------------------------
// The dotted outline

void TImageGlyphCanvas::Plot(int32_t x, int32_t y) {
  // FStep counts every point tried, clipped or not, so the pattern of three on and three off stays
  // in phase along the line.
  const bool on = FStep % 6 < 3;
  ++FStep;
  if (!on) return;
  if (x < FClip.x || y < FClip.y || x >= FClip.x + FClip.w || y >= FClip.y + FClip.h) return;
  // A pixel must lie inside both the clip box and the image. A plotted pixel is set to black and
  // its alpha is left untouched.
  if (x < 0 || y < 0 || x >= FImage.Width() || y >= FImage.Height()) return;
  sBGRA* p = FImage.pixelAt(x, y);
  p->B = 0;
  p->G = 0;
  p->R = 0;
}

void TImageGlyphCanvas::Polyline(const std::vector<TPoint>& APoints, int32_t /*APen*/) {
  constexpr int64_t kMaxSegment = int64_t(1) << 20;
  if (!CDibCore::IsValid(&FImage)) return;
  // The dash phase restarts for each polyline but runs on across its segments.
  FStep = 0;
  for (size_t i = 1; i < APoints.size(); ++i) {
    // Bresenham's walk from one point to the next, the end pixel left to the
    // next segment (or left out at the end, as the system's lines do).
    int64_t x = APoints[i - 1].x;
    int64_t y = APoints[i - 1].y;
    const int64_t x1 = APoints[i].x;
    const int64_t y1 = APoints[i].y;
    const int64_t dx = std::llabs(x1 - x);
    const int64_t dy = -std::llabs(y1 - y);
    const int64_t sx = x < x1 ? 1 : -1;
    const int64_t sy = y < y1 ? 1 : -1;
    int64_t err = dx + dy;
    // A segment this long lies mostly far outside any view; it is not walked
    // pixel by pixel.
    if (dx > kMaxSegment || -dy > kMaxSegment) continue;
    while (x != x1 || y != y1) {
      Plot(int32_t(x), int32_t(y));
      const int64_t e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
  }
}
