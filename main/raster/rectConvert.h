// Conversions between boxes, rectangles and sizes. Each comes as a function
// returning the record and as one writing it through its last argument and
// returning that argument.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"
#include "main/raster/rounding.h"

// The rectangle of two corners, as they are given.
constexpr sRect SRectOf(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1) {
  return sRect{X0, Y0, X1, Y1};
}
constexpr sRect SRectFromSize(const sSize& size) {
  return sRect{0, 0, size.x, size.y};
}
constexpr sBox SBoxFromSize(const sSize& size) {
  return sBox{0, 0, size.x, size.y};
}
constexpr TRect SizeToTRect(const sSize& size) {
  return TRect{0, 0, size.x, size.y};
}
constexpr sRect SRectFromPosSize(const TPoint& pos, const sSize& size) {
  return sRect{pos.x, pos.y, detail::WrapAdd(pos.x, size.x), detail::WrapAdd(pos.y, size.y)};
}
constexpr sBox SBoxFromPosSize(const TPoint& pos, const sSize& size) {
  return sBox{pos.x, pos.y, size.x, size.y};
}
// A negative width is moved into the origin, and likewise the height.
constexpr sBox& SBoxNormalize(sBox& box) {
  if (box.w < 0) {
    box.x = detail::WrapAdd(box.x, box.w);
    box.w = detail::WrapSub(0, box.w);
  }
  if (box.h < 0) {
    box.y = detail::WrapAdd(box.y, box.h);
    box.h = detail::WrapSub(0, box.h);
  }
  return box;
}
constexpr sBox SBoxFromCorners(const TPoint& start, const TPoint& end) {
  sBox box{start.x, start.y, detail::WrapSub(end.x, start.x), detail::WrapSub(end.y, start.y)};
  return SBoxNormalize(box);
}
constexpr sRect SBoxToSRect(const sBox& box) {
  return sRect{box.x, box.y, detail::WrapAdd(box.x, box.w), detail::WrapAdd(box.y, box.h)};
}
constexpr TRect BoxToTRect(const sBox& box) {
  return TRect{box.x, box.y, detail::WrapAdd(box.x, box.w), detail::WrapAdd(box.y, box.h)};
}
constexpr sBox SRectToSBox(const sRect& rect) {
  return sBox{rect.x0, rect.y0, detail::WrapSub(rect.x1, rect.x0),
              detail::WrapSub(rect.y1, rect.y0)};
}
constexpr sBox SRectToSBoxAlias(const sRect& rect) {
  return SRectToSBox(rect);
}
constexpr sSize SRectSize(const sRect& rect) {
  return sSize{detail::WrapSub(rect.x1, rect.x0), detail::WrapSub(rect.y1, rect.y0)};
}
// Width times height, in 64 bits so that large rectangles do not overflow. Two
// negative extents give a positive area: test emptiness separately.
constexpr int64_t SRectArea(const sRect& rect) {
  return (int64_t{rect.x1} - rect.x0) * (int64_t{rect.y1} - rect.y0);
}
constexpr sFRect SBoxToSFRect(const sBox& box) {
  return sFRect{Single(box.x), Single(box.y), Single(detail::WrapAdd(box.x, box.w)),
                Single(detail::WrapAdd(box.y, box.h))};
}
// The smallest integer rectangle covering the float one.
sRect SFRectToSRect(const sFRect& rect);
sBox SFRectToSBox(const sFRect& rect);
// The pixels of the two points: the lesser coordinates, the greater plus 1.
sFRect SFRectFromPoints(const sFPos& p, const sFPos& q);
// The small bias keeps a coordinate a hair below an integer on that integer.
TPoint FPosToPos(const sFPos& pos);
constexpr void SRectClear(sRect& rect) {
  rect.x0 = rect.y0 = rect.x1 = rect.y1 = 0;
}

constexpr sRect& SRectFromSize(const sSize& size, sRect& out) {
  return out = SRectFromSize(size);
}
constexpr sBox& SBoxFromSize(const sSize& size, sBox& out) {
  return out = SBoxFromSize(size);
}
constexpr TRect& SizeToTRect(const sSize& size, TRect& out) {
  return out = SizeToTRect(size);
}
constexpr sRect& SRectFromPosSize(const TPoint& pos, const sSize& size, sRect& out) {
  return out = SRectFromPosSize(pos, size);
}
constexpr sBox& SBoxFromPosSize(const TPoint& pos, const sSize& size, sBox& out) {
  return out = SBoxFromPosSize(pos, size);
}
constexpr sBox& SBoxFromCorners(const TPoint& start, const TPoint& end, sBox& out) {
  return out = SBoxFromCorners(start, end);
}
constexpr sRect& SBoxToSRect(const sBox& box, sRect& out) {
  return out = SBoxToSRect(box);
}
constexpr TRect& BoxToTRect(const sBox& box, TRect& out) {
  return out = BoxToTRect(box);
}
constexpr sBox& SRectToSBox(const sRect& rect, sBox& out) {
  return out = SRectToSBox(rect);
}
constexpr sBox& SRectToSBoxAlias(const sRect& rect, sBox& out) {
  return out = SRectToSBox(rect);
}
constexpr sSize& SRectSize(const sRect& rect, sSize& out) {
  return out = SRectSize(rect);
}
constexpr sFRect& SBoxToSFRect(const sBox& box, sFRect& out) {
  return out = SBoxToSFRect(box);
}
inline sRect& SFRectToSRect(const sFRect& rect, sRect& out) {
  return out = SFRectToSRect(rect);
}
inline sBox& SFRectToSBox(const sFRect& rect, sBox& out) {
  return out = SFRectToSBox(rect);
}
inline sFRect& SFRectFromPoints(const sFPos& p, const sFPos& q, sFRect& out) {
  return out = SFRectFromPoints(p, q);
}
