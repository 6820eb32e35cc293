// Value records every part of the raster core passes around: positions, sizes,
// rectangles and boxes, fixed-point points, and the reproducible generator.
#pragma once

#include <bit>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/system/system.h"

using Single = float;
using Cardinal = uint32_t;

// Window-system point and rectangle records; rectangles are overlaid on them.
struct TPoint {
  int32_t x, y;
};

struct TRect {
  int32_t Left, Top, Right, Bottom;
};

struct sSize {
  int32_t x, y;
};

// Rectangle by corners: x0, y0 inclusive, x1, y1 exclusive.
struct sRect {
  union {
    struct {
      int32_t x0, y0, x1, y1;
    };
    struct {
      TPoint _p0, _p1;
    };
    TRect _r;
  };
};

// Box by origin and size.
struct sBox {
  union {
    struct {
      int32_t x, y, w, h;
    };
    struct {
      TPoint _pos;
      sSize _size;
    };
  };
};

// Both ends inclusive.
struct sRange {
  int32_t min, max;
};

struct sFRange {
  Single min, max;
};

struct sFPos {
  Single x, y;
};

struct sFSize {
  Single x, y;
};

struct sFRect {
  union {
    struct {
      Single x0, y0, x1, y1;
    };
    struct {
      sFPos _p0, _p1;
    };
  };
};

// 16.16 fixed point: 65536 is one pixel.
struct sFXPos {
  int32_t x, y;
};

struct sFXSize {
  int32_t x, y;
};

// Bit-level view of one 32-bit cell.
union LDATA {
  int32_t all;
  struct {
    uint16_t w0, w1;
  };
  struct {
    int16_t s0, s1;
  };
  struct {
    uint8_t b0, b1, b2, b3;
  };
  Single _float;
};

struct TFraction {
  int32_t Numerator, Denominator;
};

// The generator whose sequence a replay depends on: range.min inclusive,
// range.max exclusive.
struct SRand {
  uint32_t seed;
  sRange range;
  uint32_t cnt;
  uint32_t val;
};

using psPos = TPoint*;
using psSize = sSize*;
using psRect = sRect*;
using psBox = sBox*;
using psRange = sRange*;
using psFPos = sFPos*;
using psFSize = sFSize*;
using psFXPos = sFXPos*;
using psFXSize = sFXSize*;
using PSingle = Single*;

using paInt = int32_t*;
using paBYTE = uint8_t*;
using fixp = int32_t;
using pfixp = fixp*;
using PAfixp = fixp*;
using pasPos = TPoint*;
using pasFPos = sFPos*;

using TBoolArray = std::vector<bool>;

static_assert(sizeof(sRect) == 16 && sizeof(sBox) == 16 && sizeof(LDATA) == 4);
static_assert(sizeof(SRand) == 20);

enum TSupportSIMDType : int32_t {
  stNoCPUID,
  stNoSIMD,
  stMMX,
  stSSE,
  stSSE2,
  stSSE3,
  stSSSE3,
  stSSE41,
  stSSE42,
  stAVX,
  stAVX2,
};

// ---------------------------------------------------------------------------
// Internals the inline helpers below share.
namespace detail {

// Nearest integer with ties to even, saturated into the 32-bit range; NaN
// gives 0. The rounding is the one every "round" in the raster core means.
template <std::floating_point F>
inline int32_t RoundToInt32(F v) {
  const F r = std::nearbyint(v);
  if (r >= F(-2147483648.0) && r < F(2147483648.0)) return static_cast<int32_t>(r);
  if (r >= F(2147483648.0)) return INT32_MAX;
  if (r < F(-2147483648.0)) return INT32_MIN;
  return 0;
}

// Floor and ceiling, saturated the same way.
int32_t FloorToInt32(Single v);
int32_t CeilToInt32(Single v);

// Corner differences and sums of records wrap like the 32-bit machine
// arithmetic they stand for, instead of being undefined.
constexpr int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Conversions between boxes, rectangles and sizes. Each comes as a function
// returning the record and as one writing it through its last argument and
// returning that argument.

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

// ---------------------------------------------------------------------------
// Clipping, intersection and union. The Boolean results are true when what
// remains is not empty.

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

// ---------------------------------------------------------------------------
// Tests and point clamps.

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

// ---------------------------------------------------------------------------
// Integer and float helpers.

constexpr bool InRange(int32_t v, int32_t lo, int32_t hi) {
  return lo <= v && v <= hi;
}
constexpr bool InRangeF(Single v, Single lo, Single hi) {
  return lo <= v && v <= hi;
}
// Raised to lo first, then lowered to hi: hi wins when lo > hi.
constexpr int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) {
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}
constexpr void ClampIntVar(int32_t& v, int32_t lo, int32_t hi) {
  if (v < lo) {
    v = lo;
  } else if (v > hi) {
    v = hi;
  }
}
// A NaN gives lo.
constexpr Single ClampFloat(Single v, Single lo, Single hi) {
  if (!(v >= lo)) return lo;
  if (v > hi) return hi;
  return v;
}
constexpr void SRangeSet(sRange& range, int32_t a, int32_t b) {
  range.min = a < b ? a : b;
  range.max = a < b ? b : a;
}
constexpr void SRangeExtend(sRange& range, int32_t v) {
  if (v < range.min) {
    range.min = v;
  } else if (v > range.max) {
    range.max = v;
  }
}
constexpr bool SRangeContains(const sRange& range, int32_t v) {
  return range.min <= v && v <= range.max;
}
// lo and hi become the least and the greatest of lo, hi and c.
constexpr void MinMax3(int32_t& lo, int32_t& hi, int32_t c) {
  const int32_t a = lo;
  const int32_t b = hi;
  lo = a < b ? (a < c ? a : c) : (b < c ? b : c);
  hi = a > b ? (a > c ? a : c) : (b > c ? b : c);
}
constexpr void SwapInt(int32_t& a, int32_t& b) {
  const int32_t t = a;
  a = b;
  b = t;
}
constexpr void SwapSingle(Single& a, Single& b) {
  const Single t = a;
  a = b;
  b = t;
}
constexpr void SwapPointer(void*& a, void*& b) {
  void* const t = a;
  a = b;
  b = t;
}
constexpr void SwapByte(uint8_t& a, uint8_t& b) {
  const uint8_t t = a;
  a = b;
  b = t;
}
constexpr void SwapBytes16(uint16_t& v) {
  v = static_cast<uint16_t>((v >> 8) | (v << 8));
}
constexpr int32_t WordToInt(uint16_t v) {
  return v;
}
// In double, where the squares of two Singles are exact.
inline Single Hypot(Single a, Single b) {
  const double da = a;
  const double db = b;
  return static_cast<Single>(std::sqrt(da * da + db * db));
}
// Nearest, ties to even; saturated, NaN gives 0.
inline int32_t RoundFloat(Single v) {
  return detail::RoundToInt32(v);
}
// 32767 stands for the ratio of a zero denominator.
Single FractionToFloat(const TFraction& f);
// Cubic convolution weight with the parameter -1: 1 at 0, 0 at 1 and 2.
constexpr Single CubicKernel(Single x) {
  const Single a = x < 0 ? -x : x;
  if (a > 2.0f) return 0.0f;
  if (a > 1.0f) return -a * a * a + 5.0f * a * a - 8.0f * a + 4.0f;
  return a * a * a - 2.0f * a * a + 1.0f;
}
constexpr int32_t BitCount(uint32_t v) {
  return std::popcount(v);
}
// The index of the highest set bit; 0 for 0 as for 1.
constexpr int32_t Log2Floor(uint32_t v) {
  return v == 0 ? 0 : std::bit_width(v) - 1;
}
// The unbiased binary exponent field.
constexpr int32_t FloatExponent(Single f) {
  return static_cast<int32_t>((std::bit_cast<uint32_t>(f) >> 23) & 0xFF) - 127;
}
// Arithmetic shift; the count is taken modulo 32 as the processor does.
constexpr int32_t ShiftRight(int32_t v, int32_t n) {
  return v >> (n & 31);
}

// ---------------------------------------------------------------------------
// 16.16 fixed point. Every rounding to nearest resolves ties to even.

constexpr int32_t FixedMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint64_t>((int64_t{a} * b) >> 16));
}
// round(a / b * 65536), saturated; a / 0 saturates by the sign of a, 0 / 0 is 0.
int32_t IntDivToFixed(int32_t a, int32_t b);
// The 16.16 square root of a 16.16 value; negative values give 0.
int32_t FixedSqrtScaled(int32_t a);
// The 16.16 length of a 16.16 vector, saturated.
int32_t FixedHypotScaled(int32_t a, int32_t b);
constexpr Single FixedToFloat(int32_t a) {
  return Single(a) * (1.0f / 65536.0f);
}
inline int32_t FloatToFixed(Single f) {
  return detail::RoundToInt32(f * 65536.0f);
}
constexpr sFPos PointToFPosScaled(const sFXPos& p) {
  return {FixedToFloat(p.x), FixedToFloat(p.y)};
}
constexpr int32_t FixedToInt(int32_t a) {
  return a >> 16;
}
constexpr int32_t FixedToInt2(int32_t a) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) & 0xFFFF0000u) >> 16;
}
// In 64 bits, so the largest values do not wrap to negative.
constexpr int32_t FixedCeilToInt(int32_t a) {
  return static_cast<int32_t>((int64_t{a} + 0xFFFF) >> 16);
}
// Still 16.16; beyond the largest representable whole number it wraps.
constexpr int32_t FixedRoundUp(int32_t a) {
  return static_cast<int32_t>((static_cast<uint32_t>(a) + 0xFFFFu) & 0xFFFF0000u);
}

// ---------------------------------------------------------------------------
// Float geometry: angles in radians, y grows downwards, so a positive angle
// turns clockwise on the screen.

void RotatePointAround(sFPos& p, const sFPos& centre, Single angle);
// atan2(dy, dx) in (-pi, pi]; straight up and down give pi/2 and 3pi/2.
Single AngleOf(const sFPos& from, const sFPos& to);
Single AngleOfPoints(const TPoint& from, const TPoint& to);
// The angle at the vertex; a zero-length arm counts as length 1.
Single AngleBetween(const sFPos& a, const sFPos& vertex, const sFPos& b);
// The crossing of the line through p1, p2 with the line through p3, p4; false
// and (0, 0) for parallel or degenerate lines.
bool LineIntersection(sFPos& out, const sFPos& p1, const sFPos& p2, const sFPos& p3,
                      const sFPos& p4);
// LineIntersection with inputs and result clamped into [-limit, limit].
bool ClampedLineIntersection(sFPos& out, const sFPos& p1, const sFPos& p2, const sFPos& p3,
                             const sFPos& p4, Single limit);

// ---------------------------------------------------------------------------
// The reproducible generator. A replay depends on this exact sequence.

constexpr void SRandInit(SRand& r, uint32_t seed, int32_t min, int32_t max) {
  r.seed = seed;
  r.range.min = min;
  r.range.max = max;
  r.cnt = 0;
  r.val = seed;
}
// A value in [min, max); min = max always gives min.
constexpr int32_t SRandNext(SRand& r) {
  r.cnt += 1;
  r.val = r.val * 134775813u + 1u;
  const uint64_t span = static_cast<uint32_t>(r.range.max) - static_cast<uint32_t>(r.range.min);
  const auto offset = static_cast<uint32_t>((span * r.val) >> 32);
  return static_cast<int32_t>(static_cast<uint32_t>(r.range.min) + offset);
}

// ---------------------------------------------------------------------------
// Raw memory and sorting. Counts of 0 or below do nothing.

void FillBytes(void* buffer, uint8_t value, ptrdiff_t count);
// byteCount div 4 stores of value, then byteCount mod 4 bytes of its low byte.
void FillInt32(void* buffer, uint32_t value, ptrdiff_t byteCount);
// As FillInt32, for a pixel colour.
void FillColor32(void* buffer, Cardinal colour, ptrdiff_t byteCount);
// Byte by byte from the lowest address up. When the destination overlaps the
// source from above, the bytes copied first are copied again: the first
// (dst - src) bytes repeat across the destination.
void CopyBytes(void* dst, const void* src, ptrdiff_t count);
void ReverseBytes(void* buffer, ptrdiff_t count);

// Negative, zero or positive as a sorts before, with, or after b.
using fptrCompareRecords = int32_t (*)(const void* a, const void* b);

namespace detail {
using RecordCompareWithContext = int32_t (*)(void* context, const void* a, const void* b);
inline constexpr int32_t kSortStackCapacity = 30;
// The sort itself; stackCapacity (at most kSortStackCapacity) exists for
// tests. Returns the deepest use of the pending-segment stack.
int32_t SortRecords(void* base, int32_t count, int32_t width, RecordCompareWithContext compare,
                    void* context, int32_t stackCapacity);
}  // namespace detail

// Sorts count records of width bytes in place, ascending. Not stable: where
// equal records end up follows from the algorithm and is kept exactly.
void QuickSortRecords(void* base, int32_t count, int32_t width, fptrCompareRecords compare);
template <class Compare>
requires std::is_invocable_r_v<int32_t, Compare&, const void*, const void*>
void QuickSortRecords(void* base, int32_t count, int32_t width, Compare&& compare) {
  detail::SortRecords(
      base, count, width,
      [](void* context, const void* a, const void* b) -> int32_t {
        return (*static_cast<std::remove_reference_t<Compare>*>(context))(a, b);
      },
      const_cast<void*>(static_cast<const void*>(&compare)), detail::kSortStackCapacity);
}

// ---------------------------------------------------------------------------
// Processor and window-system helpers.

// On x86-64 at least stSSE2, which every such processor has. stAVX and stAVX2
// are never reported.
TSupportSIMDType DetectSIMDSupport();
// True while the key is held down; false for every key without a window system.
bool GetKeyStateBits(int32_t virtualKey);
// Shows the system cursor of that identifier and returns the previous cursor,
// which the caller restores with platform::RestoreCursor. Without a window
// system nothing happens and the result is 0.
platform::CursorHandle SetStockCursor(int32_t name);
platform::CursorHandle BeginWaitCursor();
void DebugOutput(std::string_view utf8);
void DebugOutput(std::u8string_view utf8);
// A trace hook that does nothing; it stays so that trace calls can remain.
inline void DebugTraceA(std::string_view) {}
