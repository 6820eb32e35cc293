// Whether points and boxes lie inside an area, and moving them inside it.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"

constexpr bool SRectContains(const sRect& rect, const TPoint& p) {
  return rect.x0 <= p.x && p.x < rect.x1 && rect.y0 <= p.y && p.y < rect.y1;
}
constexpr bool SRectContains(const sRect& rect, int32_t x, int32_t y) {
  return SRectContains(rect, TPoint{x, y});
}
constexpr bool SBoxContains(const sBox& box, const TPoint& p) {
  return box.x <= p.x && p.x < int64_t{box.x} + box.w && box.y <= p.y &&
         p.y < int64_t{box.y} + box.h;
}
// A NaN coordinate is outside.
constexpr bool SFRectContains(const sFRect& rect, Single x, Single y) {
  return rect.x0 <= x && x < rect.x1 && rect.y0 <= y && y < rect.y1;
}
constexpr bool PointInSize(const TPoint& p, const sSize& size) {
  return 0 <= p.x && int64_t{p.x} <= int64_t{size.x} - 1 && 0 <= p.y &&
         int64_t{p.y} <= int64_t{size.y} - 1;
}
// Compared as unsigned, so one test also rejects negative coordinates.
constexpr bool InBounds(int32_t x, int32_t y, int32_t w, int32_t h) {
  return static_cast<uint32_t>(x) < static_cast<uint32_t>(w) &&
         static_cast<uint32_t>(y) < static_cast<uint32_t>(h);
}
constexpr bool SizeCovers(const sSize& a, const sSize& b) {
  return a.x >= b.x && a.y >= b.y;
}
constexpr bool SBoxInsideSize(const sBox& box, const sSize& size) {
  return box.x >= 0 && box.y >= 0 && int64_t{box.x} + box.w <= size.x &&
         int64_t{box.y} + box.h <= size.y;
}
constexpr void ClampPointToSize(TPoint& p, const sSize& size) {
  if (p.x < 0) {
    p.x = 0;
  } else if (p.x > size.x - 1) {
    p.x = size.x - 1;
  }
  if (p.y < 0) {
    p.y = 0;
  } else if (p.y > size.y - 1) {
    p.y = size.y - 1;
  }
}
// Per axis the position is clamped into origin .. origin + extent - 1 of the
// area; an area extent <= 0 puts it on the area's origin.
void SBoxClampPos(sBox& box, const sBox& area);
// False, box unchanged, when the box is wider or taller than the area.
// Otherwise the box is moved inside the area and the result is true. The last
// position allowed stops one pixel short of flush with the area's right or
// bottom edge, except when the extents are equal; callers rely on that.
bool SBoxFitInto(sBox& box, const sBox& area);
// The largest box of the content's aspect centred in the area, at least 1x1.
// A content without pixels gets the whole area. Always true.
bool FitAspectBox(sBox& out, const sSize& area, const sSize& content);
// The content centred unscaled when it fits, else FitAspectBox. Always true.
bool CenterOrFitBox(sBox& out, const sSize& area, const sSize& content);
