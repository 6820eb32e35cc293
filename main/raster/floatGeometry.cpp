/*
 * Implements the float geometry helpers: rotating a point about a centre, the direction of a
 * segment, the angle at a vertex, and the crossing of two lines. ClampedLineIntersection wraps
 * LineIntersection and clamps its inputs and its result.
 */
#include "main/raster/floatGeometry.h"

#include <cmath>

#include "main/raster/numeric.h"

void RotatePointAround(sFPos& p, const sFPos& centre, Single angle) {
  // Cosine and sine are computed in double and narrowed, then applied to the offset from the
  // centre.
  const auto c = static_cast<Single>(std::cos(double{angle}));
  const auto s = static_cast<Single>(std::sin(double{angle}));
  const Single dx = p.x - centre.x;
  const Single dy = p.y - centre.y;
  p.x = dx * c - dy * s + centre.x;
  p.y = dx * s + dy * c + centre.y;
}

Single AngleOf(const sFPos& from, const sFPos& to) {
  const Single dx = to.x - from.x;
  const Single dy = to.y - from.y;
  // A zero dx is handled here so that straight down gives pi/2, straight up gives 4.712389
  // (3pi/2), and coincident points give 0.
  if (dx != 0.0f) {
    // A dy of -0 would give -pi, outside (-pi, pi].
    const double y = dy == 0.0f ? 0.0 : double{dy};
    return static_cast<Single>(std::atan2(y, double{dx}));
  }
  if (dy == 0.0f) return 0.0f;
  return dy > 0.0f ? 1.5707964f : 4.712389f;
}

Single AngleOfPoints(const TPoint& from, const TPoint& to) {
  return AngleOf(sFPos{Single(from.x), Single(from.y)}, sFPos{Single(to.x), Single(to.y)});
}

Single AngleBetween(const sFPos& a, const sFPos& vertex, const sFPos& b) {
  const Single ax = a.x - vertex.x;
  const Single ay = a.y - vertex.y;
  const Single bx = b.x - vertex.x;
  const Single by = b.y - vertex.y;
  Single la = std::sqrt(ax * ax + ay * ay);
  Single lb = std::sqrt(bx * bx + by * by);
  if (la == 0.0f) la = 1.0f;
  if (lb == 0.0f) lb = 1.0f;
  // Rounding can push the cosine slightly outside [-1, 1], where acos would give NaN.
  Single q = (ax * bx + ay * by) / (la * lb);
  if (q < -1.0f) q = -1.0f;
  if (q > 1.0f) q = 1.0f;
  return std::acos(q);
}

bool LineIntersection(sFPos& out, const sFPos& p1, const sFPos& p2, const sFPos& p3,
                      const sFPos& p4) {
  const Single dx = p4.x - p3.x;
  const Single dy = p4.y - p3.y;
  // s1 and s2 are half the signed areas of p1 and p2 against line p3-p4, and t = s1 / (s1 - s2) is
  // where that area is zero. With p3 = (0,0), p4 = (1,0), p1 = (0,-1) and p2 = (0,1): s1 = -0.5,
  // s2 = 0.5, t = 0.5, out = (0,0).
  const Single s1 = ((p1.y - p3.y) * dx - (p1.x - p3.x) * dy) / 2.0f;
  const Single s2 = ((p2.y - p3.y) * dx - (p2.x - p3.x) * dy) / 2.0f;
  const Single den = s1 - s2;
  if (den == 0.0f) {
    out = sFPos{0.0f, 0.0f};
    return false;
  }
  const Single t = s1 / den;
  out.x = p1.x + t * (p2.x - p1.x);
  out.y = p1.y + t * (p2.y - p1.y);
  return true;
}

bool ClampedLineIntersection(sFPos& out, const sFPos& p1, const sFPos& p2, const sFPos& p3,
                             const sFPos& p4, Single limit) {
  const auto clamp = [limit](const sFPos& p) {
    return sFPos{ClampFloat(p.x, -limit, limit), ClampFloat(p.y, -limit, limit)};
  };
  const bool result = LineIntersection(out, clamp(p1), clamp(p2), clamp(p3), clamp(p4));
  // The output is clamped even when the result is false.
  out = clamp(out);
  return result;
}
