/*
 * Clips, intersects and unions pixel rectangles whose right and bottom edges are exclusive, and
 * the width-and-height boxes built on them. The box functions turn the box into a rectangle, work
 * through SRectIntersect or SRectExtendByCorners, and turn the result back, so boxes and
 * rectangles follow one set of edge rules.
 */
#include "main/raster/rectClip.h"

#include <algorithm>
#include <span>

#include "main/raster/rectConvert.h"

// Each edge is pulled in onto the other's edge, and the function returns false early once an edge
// lies past the other's far edge, leaving rect partly written; (0,0,10,10) against (5,5,20,20)
// gives (5,5,10,10) and true.
bool SRectIntersect(sRect& rect, const sRect& other) {
  if (rect.x0 < other.x0) {
    rect.x0 = other.x0;
  } else if (rect.x0 > other.x1) {
    return false;
  }
  if (rect.x1 > other.x1) {
    rect.x1 = other.x1;
  } else if (rect.x1 < other.x0) {
    return false;
  }
  if (rect.y0 < other.y0) {
    rect.y0 = other.y0;
  } else if (rect.y0 > other.y1) {
    return false;
  }
  if (rect.y1 > other.y1) {
    rect.y1 = other.y1;
  } else if (rect.y1 < other.y0) {
    return false;
  }
  // Catches touching rectangles: (20,0,30,10) against (0,0,20,20) passes the early tests but ends
  // with x0 = x1 = 20, so false.
  return rect.x0 < rect.x1 && rect.y0 < rect.y1;
}

bool SRectClipToSize(sRect& rect, const sSize& size) {
  return SRectIntersect(rect, SRectFromSize(size));
}

bool SBoxIntersectRect(sBox& box, const sRect& rect) {
  sRect r = SBoxToSRect(box);
  const bool result = SRectIntersect(r, rect);
  box = SRectToSBox(r);
  return result;
}

bool SBoxClipToSize(sBox& box, const sSize& size) {
  return SBoxIntersectRect(box, SRectFromSize(size));
}

bool SBoxIntersectBox(sBox& box, const sBox& other) {
  return SBoxIntersectRect(box, SBoxToSRect(other));
}

bool SFRectIntersect(sFRect& rect, const sFRect& other) {
  rect.x0 = std::max(rect.x0, other.x0);
  rect.y0 = std::max(rect.y0, other.y0);
  rect.x1 = std::min(rect.x1, other.x1);
  rect.y1 = std::min(rect.y1, other.y1);
  return rect.x0 < rect.x1 && rect.y0 < rect.y1;
}

void SRectUnion(sRect& rect, const sRect& other) {
  rect.x0 = std::min(rect.x0, other.x0);
  rect.y0 = std::min(rect.y0, other.y0);
  rect.x1 = std::max(rect.x1, other.x1);
  rect.y1 = std::max(rect.y1, other.y1);
}

// The point counts as a pixel, so a point at or past x1 moves x1 to p.x + 1; (0,0,4,4) with (6,2)
// gives x1 = 7.
void SRectIncludePoint(sRect& rect, const TPoint& p) {
  if (p.x < rect.x0) {
    rect.x0 = p.x;
  } else if (p.x >= rect.x1) {
    rect.x1 = p.x + 1;
  }
  if (p.y < rect.y0) {
    rect.y0 = p.y;
  } else if (p.y >= rect.y1) {
    rect.y1 = p.y + 1;
  }
}

// other.x1 - 1 and other.y1 - 1 are the last pixels inside other, because its right and bottom
// edges are exclusive.
void SRectExtendByCorners(sRect& rect, const sRect& other) {
  SRectIncludePoint(rect, TPoint{other.x0, other.y0});
  SRectIncludePoint(rect, TPoint{other.x1 - 1, other.y0});
  SRectIncludePoint(rect, TPoint{other.x0, other.y1 - 1});
  SRectIncludePoint(rect, TPoint{other.x1 - 1, other.y1 - 1});
}

void SBoxUnion(sBox& box, const sBox& other) {
  sRect r = SBoxToSRect(box);
  SRectExtendByCorners(r, SBoxToSRect(other));
  box = SRectToSBox(r);
}

// Top and bottom bands take outer's whole width and the side bands only inner's rows, so no two
// overlap; outer (0,0,10,10) minus inner (2,3,8,7) gives (0,0,10,3), (0,3,2,7), (8,3,10,7),
// (0,7,10,10).
int32_t SRectSubtract(const sRect& inner, const sRect& outer, std::span<sRect, 4> out) {
  int32_t n = 0;
  if (outer.y0 < inner.y0) out[n++] = sRect{outer.x0, outer.y0, outer.x1, inner.y0};
  if (outer.x0 < inner.x0) out[n++] = sRect{outer.x0, inner.y0, inner.x0, inner.y1};
  if (inner.x1 < outer.x1) out[n++] = sRect{inner.x1, inner.y0, outer.x1, inner.y1};
  if (inner.y1 < outer.y1) out[n++] = sRect{outer.x0, inner.y1, outer.x1, outer.y1};
  return n;
}
