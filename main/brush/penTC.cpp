/*
 * Captures a square patch of a source image around a dab centre and later finds where a dab of a
 * given size starts inside it. init sizes the patch, stores its half-size in iszR and the
 * sub-pixel part of the centre in fracOfs, then copies the source row by row with clamped
 * coordinates. Both getOffset overloads read only iszR and fracOfs, so their answers depend on the
 * last init. Every failure in init goes through one lambda that clears the geometry and frees the
 * patch.
 */
#include "main/brush/penTC.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "main/raster/fixedPoint.h"
#include "main/raster/numericSafe.h"
#include "main/raster/rounding.h"

namespace {

// A patch wider than this is refused before any arithmetic on its size: the
// tip of the widest brush is far smaller, and the box must stay in int32.
constexpr int64_t kMaxPatchHalfSize = 1 << 20;

// One row of the patch: source row sy read over columns x0 .. x0 + n - 1 with
// the columns clamped into the source.
void CopyClampedRow(const TMTC& source, int32_t sy, int64_t x0, int32_t n, Cardinal* out) {
  const int64_t w = source.Width();
  const Cardinal* row = &source.pixelAt(0, sy)->all;
  const int64_t left = std::clamp<int64_t>(-x0, 0, n);                 // columns before 0
  const int64_t right = std::clamp<int64_t>(x0 + n - w, 0, n - left);  // columns past w - 1
  std::fill(out, out + left, row[0]);
  // Example: x0 = -2, n = 7, w = 4 gives left = 2, right = 1 and inside = 4, so row[0] is written
  // twice, row[0..3] is copied, then row[3] once.
  const int64_t inside = n - left - right;
  if (inside > 0) std::memcpy(out + left, row + (x0 + left), size_t(inside) * sizeof(Cardinal));
  std::fill(out + left + inside, out + n, row[w - 1]);
}

}  // namespace

void CPenTC::clear() {
  iszR = sSize{0, 0};
  fszR = sFSize{0, 0};
  center = sFPos{0, 0};
}

bool CPenTC::init(const TMTC& source, Single x, Single y, Single radius) {
  const auto fail = [this] {
    clear();
    imgBox = sBox{0, 0, 0, 0};
    fracOfs = sFPos{0, 0};
    (void)Resize(0, 0);
    return false;
  };
  if (!source.isEnable() || !::detail::AllFinite({x, y, radius}) || radius < 0.0f) return fail();
  // Three pixels of margin around the rounded-up radius: radius 2.3 gives half 6 and side 13.
  const int64_t half = int64_t{::detail::CeilToInt32(radius)} + 3;
  if (half > kMaxPatchHalfSize) return fail();
  const int32_t side = int32_t(2 * half + 1);
  const int64_t bx = int64_t{::detail::TruncSat32(x)} - half;
  const int64_t by = int64_t{::detail::TruncSat32(y)} - half;
  // imgBox stores its corner as int32, so a corner below that range is refused.
  if (bx < INT32_MIN || by < INT32_MIN) return fail();
  if (!Resize(side, side) || !isEnable()) return fail();
  fszR = sFSize{radius, radius};
  iszR = sSize{int32_t(half), int32_t(half)};
  center = sFPos{x, y};
  imgBox = sBox{int32_t(bx), int32_t(by), side, side};
  // Example: x = 10.25 gives fracOfs.x = 0.25, which getOffset later subtracts from the dab
  // radius.
  fracOfs = sFPos{x - std::floor(x), y - std::floor(y)};
  const int64_t h = source.Height();
  for (int32_t row = 0; row < side; ++row) {
    // Rows above or below the source repeat its first or last row.
    const int32_t sy = int32_t(std::clamp<int64_t>(by + row, 0, h - 1));
    CopyClampedRow(source, sy, bx, side, &pixelAt(0, row)->all);
  }
  return true;
}

bool CPenTC::getOffset(TPoint& offset, Single radius) const {
  offset = TPoint{0, 0};
  if (!std::isfinite(radius) || iszR.x < ::detail::CeilToInt32(radius)) return false;
  // Example: iszR.x = 6, radius 2.3 and fracOfs.x = 0.25 give 6 - ceil(2.05) = 3, and the clamp
  // keeps the result within 0..iszR.x.
  const int64_t o = int64_t{iszR.x} - ::detail::CeilToInt32(radius - fracOfs.x);
  offset.x = offset.y = int32_t(std::clamp<int64_t>(o, 0, iszR.x));
  return true;
}

bool CPenTC::getOffset(TPoint& offset, const sFXSize& size) const {
  offset = TPoint{0, 0};
  if (iszR.x < FixedCeilToInt(size.x) || iszR.y < FixedCeilToInt(size.y)) return false;
  const auto axis = [](int32_t half, int32_t sizeFx, Single frac) {
    const int64_t rest = int64_t{sizeFx} - FloatToFixed(frac);
    // Adding 0xFFFF before the arithmetic shift rounds rest up to whole pixels: size 2.5 px
    // (0x28000) with frac 0.25 gives rest 0x24000, which becomes 3, so the offset is half - 3.
    return int32_t(std::max<int64_t>(0, half - ((rest + 0xFFFF) >> 16)));
  };
  offset.x = axis(iszR.x, size.x, fracOfs.x);
  offset.y = axis(iszR.y, size.y, fracOfs.y);
  return true;
}
