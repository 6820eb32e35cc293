// Rectangles of masks on the paper, shared by the files of the mask unit
// (mask2*.cpp). Only they include this header.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "main/layers/mask2.h"
#include "main/raster/numericSafe.h"
#include "main/raster/vch.h"

namespace detail::mask2 {

// Rectangles of masks and channels on the paper, computed in 64 bits so that
// extreme offsets are refused instead of wrapping.
struct Rect64 {
  int64_t x0, y0, x1, y1;

  [[nodiscard]] bool empty() const { return x1 <= x0 || y1 <= y0; }
  [[nodiscard]] int64_t width() const { return x1 - x0; }
  [[nodiscard]] int64_t height() const { return y1 - y0; }
};

// An empty rectangle adds nothing.
inline Rect64 UnionOf(const Rect64& a, const Rect64& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return Rect64{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                std::max(a.y1, b.y1)};
}

inline bool FitsInt32(int64_t v) {
  return v >= INT32_MIN && v <= INT32_MAX;
}

// The rectangle can be a mask: every corner and both sides fit 32 bits and
// it is not empty.
inline bool FitsMask(const Rect64& r) {
  return !r.empty() && FitsInt32(r.x0) && FitsInt32(r.y0) && FitsInt32(r.x1) && FitsInt32(r.y1) &&
         FitsInt32(r.width()) && FitsInt32(r.height());
}

inline sRect ToSRect(const Rect64& r) {
  return sRect{::detail::SaturateToInt32(r.x0), ::detail::SaturateToInt32(r.y0),
               ::detail::SaturateToInt32(r.x1), ::detail::SaturateToInt32(r.y1)};
}

inline Rect64 MaskRect64(const CMaskData& mask) {
  const CBlockVCH* img = mask.Image();
  const int64_t w = img != nullptr ? img->Width() : 0;
  const int64_t h = img != nullptr ? img->Height() : 0;
  return Rect64{-int64_t{mask.viewPos.x}, -int64_t{mask.viewPos.y}, w - mask.viewPos.x,
                h - mask.viewPos.y};
}

// A point given as a 64-bit difference of two rectangles' corners; false when
// it does not fit, that is when the two cannot overlap anyway.
inline bool ToPoint(int64_t x, int64_t y, TPoint& p) {
  if (!FitsInt32(x) || !FitsInt32(y)) return false;
  p = TPoint{int32_t(x), int32_t(y)};
  return true;
}

}  // namespace detail::mask2
