/*
 * Converts float rectangles and points to integer ones, rounding each rectangle outward.
 */
#include "main/raster/rectConvert.h"

#include <cmath>

#include "main/raster/rounding.h"

// Low edges floor and high edges ceil, so (0.5, 1.2, 3.1, 4.0) becomes (0, 1, 4, 4).
sRect SFRectToSRect(const sFRect& rect) {
  return sRect{detail::FloorToInt32(rect.x0), detail::FloorToInt32(rect.y0),
               detail::CeilToInt32(rect.x1), detail::CeilToInt32(rect.y1)};
}

sBox SFRectToSBox(const sFRect& rect) {
  return SRectToSBox(SFRectToSRect(rect));
}

sFRect SFRectFromPoints(const sFPos& p, const sFPos& q) {
  sFRect r;
  if (p.x < q.x) {
    r.x0 = p.x;
    r.x1 = q.x + 1.0f;
  } else {
    r.x0 = q.x;
    r.x1 = p.x + 1.0f;
  }
  if (p.y < q.y) {
    r.y0 = p.y;
    r.y1 = q.y + 1.0f;
  } else {
    r.y0 = q.y;
    r.y1 = p.y + 1.0f;
  }
  return r;
}

TPoint FPosToPos(const sFPos& pos) {
  // The sum is not rounded to a Single: 2.99f + 0.01 stays below 3.
  return TPoint{detail::SaturateIntegral(std::floor(double{pos.x} + 0.01)),
                detail::SaturateIntegral(std::floor(double{pos.y} + 0.01))};
}
