// The small geometry the free-transform engine's units share: marker tests,
// angle wrapping, line intersection and the frame's derived points.
#pragma once

#include <cmath>
#include <numbers>

#include "main/raster/rounding.h"
#include "main/selection/transformGeometry.h"

namespace selection_detail {

// 0 corner, 1 edge, 2 anchor, 3 inner boundary, 4 outer boundary, 5 the rest;
// bit 7 of a marker is a flag of the caller's and is ignored.
inline int32_t getMarkerClass(int32_t marker) {
  const int32_t m = marker & 0x7F;
  if (m <= mtBottomLeft) return 0;
  if (m <= mtLeft) return 1;
  if (m == mtAnchor) return 2;
  if (m == mtInnerBoundary) return 3;
  if (m == mtOuterBoundary) return 4;
  return 5;
}

// A half-open square of half-size d about the marker; d = 0 only hits the
// marker's exact position.
inline bool IsPointOnMarker(const sFPos& p, const sFPos& m, Single d) {
  if (d == 0) return p.x == m.x && p.y == m.y;
  return m.x - d <= p.x && p.x < m.x + d && m.y - d <= p.y && p.y < m.y + d;
}

// Wrapped once into [-pi, pi].
inline Single WrapAngle(Single a) {
  const Single pi = std::numbers::pi_v<Single>;
  if (a < -pi) return a + 2 * pi;
  if (a > pi) return a - 2 * pi;
  return a;
}

inline int32_t TruncToInt(Single v) {
  return detail::SaturateIntegral(std::trunc(v));
}

// Where the line through p1, p2 meets the line through q1, q2, in double;
// false with x unchanged when they are parallel.
inline bool intersectLines(const sFPos& p1, const sFPos& p2, const sFPos& q1, const sFPos& q2,
                           sFPos& x) {
  const double ex = double(q1.x) - q2.x, ey = double(q1.y) - q2.y;
  const double s1 = ((double(p1.y) - q2.y) * ex - (double(p1.x) - q2.x) * ey) / 2;
  const double s2 = ((double(q2.y) - p2.y) * ex - (double(q2.x) - p2.x) * ey) / 2;
  const double s = s1 + s2;
  if (s == 0) return false;
  x.x = Single(p1.x + (double(p2.x) - p1.x) * s1 / s);
  x.y = Single(p1.y + (double(p2.y) - p1.y) * s1 / s);
  return true;
}

inline void calcEdgeMidPoints(TStdTransformPoints& p) {
  auto mid = [](const sFPos& a, const sFPos& b) { return sFPos{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  p[mtTop] = mid(p[mtTopLeft], p[mtTopRight]);
  p[mtRight] = mid(p[mtTopRight], p[mtBottomRight]);
  p[mtBottom] = mid(p[mtBottomRight], p[mtBottomLeft]);
  p[mtLeft] = mid(p[mtTopLeft], p[mtBottomLeft]);
}

inline sFPos calcFrameCenter(const TStdTransformPoints& p) {
  sFPos c;
  if (intersectLines(p[mtLeft], p[mtRight], p[mtTop], p[mtBottom], c)) return c;
  return sFPos{(p[mtLeft].x + p[mtRight].x) / 2, (p[mtBottom].y + p[mtTop].y) / 2};
}

inline sFPos rotateScalePoint(const sFPos& p, const sFPos& c, Single sx, Single sy, Single a) {
  const Single ca = std::cos(a), sa = std::sin(a);
  const Single dx = (p.x - c.x) * sx, dy = (p.y - c.y) * sy;
  return sFPos{c.x + (dx * ca - dy * sa), c.y + (dx * sa + dy * ca)};
}

}  // namespace selection_detail
