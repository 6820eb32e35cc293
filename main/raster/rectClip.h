// Clipping, intersection and union of rectangles and boxes. The Boolean
// results are true when what remains is not empty.
#pragma once

#include <cstdint>
#include <span>

#include "main/raster/geomRecords.h"
#include "main/raster/rounding.h"

// After false the rectangle's contents mean nothing.
bool SRectIntersect(sRect& rect, const sRect& other);
bool SRectClipToSize(sRect& rect, const sSize& size);
// The box is written back also when the result is false.
bool SBoxIntersectRect(sBox& box, const sRect& rect);
bool SBoxClipToSize(sBox& box, const sSize& size);
bool SBoxIntersectBox(sBox& box, const sBox& other);
bool SFRectIntersect(sFRect& rect, const sFRect& other);
void SRectUnion(sRect& rect, const sRect& other);
void SRectIncludePoint(sRect& rect, const TPoint& p);
// Grows the rectangle over the other's four corner pixels. Changed areas are
// accumulated this way; start from the first changed rectangle, because a
// start of (0, 0, 0, 0) keeps the origin in.
void SRectExtendByCorners(sRect& rect, const sRect& other);
void SBoxUnion(sBox& box, const sBox& other);
// The parts of outer outside inner, which lies inside outer: top band, left
// band, right band, bottom band, each only when present. Returns their count.
int32_t SRectSubtract(const sRect& inner, const sRect& outer, std::span<sRect, 4> out);

// Whether the rectangle covers no pixel (right and bottom exclusive).
[[nodiscard]] constexpr bool SRectIsEmpty(const sRect& rect) {
  return rect.x1 <= rect.x0 || rect.y1 <= rect.y0;
}

constexpr void SBoxDeflate(sBox& box, int32_t n) {
  const int32_t twice = detail::WrapAdd(n, n);
  box.x = detail::WrapAdd(box.x, n);
  box.y = detail::WrapAdd(box.y, n);
  box.w = detail::WrapSub(box.w, twice);
  box.h = detail::WrapSub(box.h, twice);
}
constexpr void RectDeflate(TRect& rect, int32_t n) {
  rect.Left = detail::WrapAdd(rect.Left, n);
  rect.Top = detail::WrapAdd(rect.Top, n);
  rect.Right = detail::WrapSub(rect.Right, n);
  rect.Bottom = detail::WrapSub(rect.Bottom, n);
}
constexpr void SRectInflate(sRect& rect, int32_t n) {
  rect.x0 = detail::WrapSub(rect.x0, n);
  rect.y0 = detail::WrapSub(rect.y0, n);
  rect.x1 = detail::WrapAdd(rect.x1, n);
  rect.y1 = detail::WrapAdd(rect.y1, n);
}
constexpr void SRectOffset(sRect& rect, int32_t dx, int32_t dy) {
  rect.x0 = detail::WrapAdd(rect.x0, dx);
  rect.y0 = detail::WrapAdd(rect.y0, dy);
  rect.x1 = detail::WrapAdd(rect.x1, dx);
  rect.y1 = detail::WrapAdd(rect.y1, dy);
}
constexpr void SBoxOffset(sBox& box, int32_t dx, int32_t dy) {
  box.x = detail::WrapAdd(box.x, dx);
  box.y = detail::WrapAdd(box.y, dy);
}
