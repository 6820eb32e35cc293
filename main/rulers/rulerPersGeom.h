// Line helpers of the perspective ruler. Every computed position is limited to
// [-2147483648, 2147483648], and a crossing of parallel lines does not exist.
#pragma once

#include <cmath>

#include "main/raster/floatGeometry.h"
#include "main/raster/geomRecords.h"
#include "main/rulers/rulerData.h"

namespace rulers::detail {

constexpr Single kPersLimit = 2147483648.0f;
constexpr Single kPi = 3.14159265358979323846f;
constexpr Single kHalfPi = 1.57079632679489661923f;

// The crossing of line (a1, a2) with line (b1, b2); out untouched when the
// lines do not meet.
inline bool Meet(sFPos& out, const sFPos& a1, const sFPos& a2, const sFPos& b1, const sFPos& b2) {
  sFPos r;
  if (!ClampedLineIntersection(r, a1, a2, b1, b2, kPersLimit)) return false;
  out = r;
  return true;
}

// A second point of the line through p at the angle.
inline sFPos Along(const sFPos& p, Single angle) {
  return sFPos{p.x + std::cos(angle), p.y + std::sin(angle)};
}

inline sFPos Add(const sFPos& a, const sFPos& b) {
  return sFPos{a.x + b.x, a.y + b.y};
}
inline sFPos Sub(const sFPos& a, const sFPos& b) {
  return sFPos{a.x - b.x, a.y - b.y};
}
inline Single Dist(const sFPos& a, const sFPos& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}
inline Single Dist2(const sFPos& a, const sFPos& b) {
  const Single dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

inline Single ClampCoord(Single v) {
  if (!(v >= -kPersLimit)) return v != v ? v : -kPersLimit;
  return v > kPersLimit ? kPersLimit : v;
}
inline sFPos ClampPos(const sFPos& p) {
  return sFPos{ClampCoord(p.x), ClampCoord(p.y)};
}

inline Single Normalized(Single a) {
  normalizeRad(a);
  return a;
}

// p turned about c by the angle.
inline sFPos Turned(sFPos p, const sFPos& c, Single angle) {
  RotatePointAround(p, c, angle);
  return p;
}

// The foot of the perpendicular from p onto the line (a, b); false for a
// degenerate line.
inline bool Project(sFPos& out, const sFPos& p, const sFPos& a, const sFPos& b) {
  const sFPos q{p.x - (b.y - a.y), p.y + (b.x - a.x)};
  return Meet(out, a, b, p, q);
}

}  // namespace rulers::detail
