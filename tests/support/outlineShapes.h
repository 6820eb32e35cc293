// Glyph outlines built by hand for the outline tests and the glyph
// benchmark: closed polygons of straight curves and rings of four cubic
// quarters, in the coordinates the caller gives.
#pragma once

#include <vector>

#include "main/text/textOutline.h"

namespace testsupport {

// A closed polygon contour of straight curves through the points.
inline TBezierHeader PolygonContour(const std::vector<sFPos>& pts) {
  TBezierHeader h;
  for (size_t i = 0; i < pts.size(); ++i) {
    const sFPos& a = pts[i];
    const sFPos& b = pts[(i + 1) % pts.size()];
    h.curves.push_back(TCubicBezierCurve{a, a, b, b});
  }
  return h;
}

// A circle of radius r around (cx, cy) as four cubic quarters, counter-
// clockwise from (cx + r, cy), or wound the other way with reverse.
inline TBezierHeader RingContour(Single cx, Single cy, Single r, bool reverse) {
  const Single k = 0.5523f * r;
  const sFPos p[4] = {{cx + r, cy}, {cx, cy + r}, {cx - r, cy}, {cx, cy - r}};
  const sFPos c[8] = {{cx + r, cy + k}, {cx + k, cy + r}, {cx - k, cy + r}, {cx - r, cy + k},
                      {cx - r, cy - k}, {cx - k, cy - r}, {cx + k, cy - r}, {cx + r, cy - k}};
  TBezierHeader h;
  for (int i = 0; i < 4; ++i) {
    const int j = reverse ? 3 - i : i;
    if (reverse) {
      h.curves.push_back(TCubicBezierCurve{p[(j + 1) % 4], c[2 * j + 1], c[2 * j], p[j]});
    } else {
      h.curves.push_back(TCubicBezierCurve{p[j], c[2 * j], c[2 * j + 1], p[(j + 1) % 4]});
    }
  }
  return h;
}

// A letter-o like shape: an outer and an inner ring around (cx, cy), the
// inner one wound the other way.
inline TOutLine RingGlyph(Single cx, Single cy, Single outer, Single inner) {
  TOutLine o;
  o.contours.push_back(RingContour(cx, cy, outer, false));
  o.contours.push_back(RingContour(cx, cy, inner, true));
  return o;
}

}  // namespace testsupport
