#include "main/raster/exUtils.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace detail {

namespace {

// r is already integral (or NaN or infinite).
template <std::floating_point F>
int32_t SaturateIntegral(F r) {
  if (r >= F(-2147483648.0) && r < F(2147483648.0)) return static_cast<int32_t>(r);
  if (r >= F(2147483648.0)) return INT32_MAX;
  if (r < F(-2147483648.0)) return INT32_MIN;
  return 0;
}

}  // namespace

int32_t FloorToInt32(Single v) {
  return SaturateIntegral(std::floor(v));
}
int32_t CeilToInt32(Single v) {
  return SaturateIntegral(std::ceil(v));
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Conversions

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

// ---------------------------------------------------------------------------
// Clipping, intersection and union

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

int32_t SRectSubtract(const sRect& inner, const sRect& outer, std::span<sRect, 4> out) {
  int32_t n = 0;
  if (outer.y0 < inner.y0) out[n++] = sRect{outer.x0, outer.y0, outer.x1, inner.y0};
  if (outer.x0 < inner.x0) out[n++] = sRect{outer.x0, inner.y0, inner.x0, inner.y1};
  if (inner.x1 < outer.x1) out[n++] = sRect{inner.x1, inner.y0, outer.x1, inner.y1};
  if (inner.y1 < outer.y1) out[n++] = sRect{outer.x0, inner.y1, outer.x1, outer.y1};
  return n;
}

// ---------------------------------------------------------------------------
// Point and box clamps

namespace {

void ClampAxis(int32_t& pos, int32_t origin, int64_t extent) {
  if (extent <= 0) {
    pos = origin;
  } else if (pos < origin) {
    pos = origin;
  } else if (pos >= origin + extent) {
    pos = static_cast<int32_t>(origin + extent - 1);
  }
}

}  // namespace

void SBoxClampPos(sBox& box, const sBox& area) {
  ClampAxis(box.x, area.x, area.w);
  ClampAxis(box.y, area.y, area.h);
}

bool SBoxFitInto(sBox& box, const sBox& area) {
  if (box.w > area.w || box.h > area.h) return false;
  ClampAxis(box.x, area.x, int64_t{area.w} - box.w);
  ClampAxis(box.y, area.y, int64_t{area.h} - box.h);
  return true;
}

bool FitAspectBox(sBox& out, const sSize& area, const sSize& content) {
  if (content.x <= 0 || content.y <= 0) {
    // No aspect to keep; dividing by the content's extent would fault.
    out = sBox{0, 0, area.x, area.y};
    return true;
  }
  // Integer quotients rounded once to Single, as the ratios are compared.
  const auto contentRatio = static_cast<Single>(static_cast<long double>(content.x) / content.y);
  const auto areaRatio = static_cast<Single>(static_cast<long double>(area.x) / area.y);
  if (contentRatio == areaRatio) {
    out = sBox{0, 0, area.x, area.y};
  } else if (contentRatio > areaRatio) {
    const int64_t h = std::max<int64_t>(1, int64_t{content.y} * area.x / content.x);
    out.w = area.x;
    out.h = static_cast<int32_t>(h);
    out.x = 0;
    out.y = static_cast<int32_t>((int64_t{area.y} - h) / 2);
  } else {
    const int64_t w = std::max<int64_t>(1, int64_t{content.x} * area.y / content.y);
    out.h = area.y;
    out.w = static_cast<int32_t>(w);
    out.y = 0;
    out.x = static_cast<int32_t>((int64_t{area.x} - w) / 2);
  }
  return true;
}

bool CenterOrFitBox(sBox& out, const sSize& area, const sSize& content) {
  if (content.x <= area.x && content.y <= area.y) {
    out = sBox{static_cast<int32_t>((int64_t{area.x} - content.x) / 2),
               static_cast<int32_t>((int64_t{area.y} - content.y) / 2), content.x, content.y};
    return true;
  }
  return FitAspectBox(out, area, content);
}

// ---------------------------------------------------------------------------
// Numbers

Single FractionToFloat(const TFraction& f) {
  if (f.Denominator == 0) return 32767.0f;
  return static_cast<Single>(static_cast<long double>(f.Numerator) / f.Denominator);
}

// The fixed-point conversions below work in long double: every intermediate
// (a quotient, a sum of two squares of 16.16 values) is then either exact or
// rounded once before the final rounding to an integer.

int32_t IntDivToFixed(int32_t a, int32_t b) {
  if (b == 0) return a == 0 ? 0 : (a > 0 ? INT32_MAX : INT32_MIN);
  return detail::RoundToInt32(static_cast<long double>(a) / b * 65536.0L);
}

int32_t FixedSqrtScaled(int32_t a) {
  if (a <= 0) return 0;
  return detail::RoundToInt32(std::sqrt(static_cast<long double>(a) / 65536.0L) * 65536.0L);
}

int32_t FixedHypotScaled(int32_t a, int32_t b) {
  const long double x = static_cast<long double>(a) / 65536.0L;
  const long double y = static_cast<long double>(b) / 65536.0L;
  return detail::RoundToInt32(std::sqrt(x * x + y * y) * 65536.0L);
}

// ---------------------------------------------------------------------------
// Float geometry

void RotatePointAround(sFPos& p, const sFPos& centre, Single angle) {
  const auto c = static_cast<Single>(std::cos(double{angle}));
  const auto s = static_cast<Single>(std::sin(double{angle}));
  const Single dx = p.x - centre.x;
  const Single dy = p.y - centre.y;
  p.x = dx * c - dy * s + centre.x;
  p.y = dx * s + dy * c + centre.y;
}

Single AngleOf(const sFPos& from, const sFPos& to) {
  const Single dx = to.x - from.x;
  const Single dy = to.y - from.y;
  if (dx != 0.0f) {
    // A dy of -0 would give -pi, outside (-pi, pi].
    const double y = dy == 0.0f ? 0.0 : double{dy};
    return static_cast<Single>(std::atan2(y, double{dx}));
  }
  if (dy == 0.0f) return 0.0f;
  return dy > 0.0f ? 1.5707964f : 4.712389f;
}

Single AngleOfPoints(const TPoint& from, const TPoint& to) {
  return AngleOf(sFPos{Single(from.x), Single(from.y)}, sFPos{Single(to.x), Single(to.y)});
}

Single AngleBetween(const sFPos& a, const sFPos& vertex, const sFPos& b) {
  const Single ax = a.x - vertex.x;
  const Single ay = a.y - vertex.y;
  const Single bx = b.x - vertex.x;
  const Single by = b.y - vertex.y;
  Single la = std::sqrt(ax * ax + ay * ay);
  Single lb = std::sqrt(bx * bx + by * by);
  if (la == 0.0f) la = 1.0f;
  if (lb == 0.0f) lb = 1.0f;
  Single q = (ax * bx + ay * by) / (la * lb);
  if (q < -1.0f) q = -1.0f;
  if (q > 1.0f) q = 1.0f;
  return std::acos(q);
}

bool LineIntersection(sFPos& out, const sFPos& p1, const sFPos& p2, const sFPos& p3,
                      const sFPos& p4) {
  const Single dx = p4.x - p3.x;
  const Single dy = p4.y - p3.y;
  const Single s1 = ((p1.y - p3.y) * dx - (p1.x - p3.x) * dy) / 2.0f;
  const Single s2 = ((p2.y - p3.y) * dx - (p2.x - p3.x) * dy) / 2.0f;
  const Single den = s1 - s2;
  if (den == 0.0f) {
    out = sFPos{0.0f, 0.0f};
    return false;
  }
  const Single t = s1 / den;
  out.x = p1.x + t * (p2.x - p1.x);
  out.y = p1.y + t * (p2.y - p1.y);
  return true;
}

bool ClampedLineIntersection(sFPos& out, const sFPos& p1, const sFPos& p2, const sFPos& p3,
                             const sFPos& p4, Single limit) {
  const auto clamp = [limit](const sFPos& p) {
    return sFPos{ClampFloat(p.x, -limit, limit), ClampFloat(p.y, -limit, limit)};
  };
  const bool result = LineIntersection(out, clamp(p1), clamp(p2), clamp(p3), clamp(p4));
  out = clamp(out);
  return result;
}

// ---------------------------------------------------------------------------
// Raw memory

void FillBytes(void* buffer, uint8_t value, ptrdiff_t count) {
  if (count > 0) std::memset(buffer, value, static_cast<size_t>(count));
}

void FillInt32(void* buffer, uint32_t value, ptrdiff_t byteCount) {
  if (byteCount <= 0) return;
  auto* p = static_cast<uint8_t*>(buffer);
  const ptrdiff_t words = byteCount / 4;
  for (ptrdiff_t i = 0; i < words; ++i)
    std::memcpy(p + i * 4, &value, 4);
  // The tail repeats the low byte, not the next bytes of the value.
  std::memset(p + words * 4, static_cast<uint8_t>(value), static_cast<size_t>(byteCount % 4));
}

void FillColor32(void* buffer, Cardinal colour, ptrdiff_t byteCount) {
  FillInt32(buffer, colour, byteCount);
}

void CopyBytes(void* dst, const void* src, ptrdiff_t count) {
  if (count <= 0) return;
  auto* d = static_cast<uint8_t*>(dst);
  const auto* s = static_cast<const uint8_t*>(src);
  const auto da = reinterpret_cast<uintptr_t>(d);
  const auto sa = reinterpret_cast<uintptr_t>(s);
  if (da <= sa || da - sa >= static_cast<uintptr_t>(count)) {
    // A forward byte copy and memmove agree here.
    std::memmove(d, s, static_cast<size_t>(count));
    return;
  }
  // The destination overlaps the source from above: copying upwards byte by
  // byte reads bytes it has already written, so the first `period` bytes
  // repeat. Chunks of `period` bytes never overlap themselves.
  const auto period = static_cast<ptrdiff_t>(da - sa);
  for (ptrdiff_t i = 0; i < count; i += period) {
    std::memcpy(d + i, s + i, static_cast<size_t>(std::min(period, count - i)));
  }
}

void ReverseBytes(void* buffer, ptrdiff_t count) {
  if (count <= 0) return;
  auto* p = static_cast<uint8_t*>(buffer);
  std::reverse(p, p + count);
}

// ---------------------------------------------------------------------------
// Record sort

namespace {

struct RecordSorter {
  ptrdiff_t width;
  detail::RecordCompareWithContext compare;
  void* context;

  int32_t Compare(const uint8_t* a, const uint8_t* b) const { return compare(context, a, b); }

  void Swap(uint8_t* a, uint8_t* b) const {
    if (a != b) std::swap_ranges(a, a + width, b);
  }

  // Moves the greatest record to the end and shrinks the segment; of equal
  // greatest records the first found goes to the end.
  void SelectionSort(uint8_t* lo, uint8_t* hi) const {
    while (hi > lo) {
      uint8_t* greatest = lo;
      for (uint8_t* p = lo + width; p <= hi; p += width) {
        if (Compare(p, greatest) > 0) greatest = p;
      }
      Swap(greatest, hi);
      hi -= width;
    }
  }
};

}  // namespace

namespace detail {

// Segments of up to 8 records are finished by selection; longer ones are
// partitioned around their middle record, the larger part is put aside on the
// stack and the smaller part is continued. The continued segment is then at
// most half of the one it came from, so while k segments are pending the
// current one holds at most count / 2^k records; a segment is only split (and
// a part pushed) when it holds 9 or more, so k is at most log2(count / 9) + 1,
// at most 28 for a 32-bit count. The stack of 30 therefore cannot fill; should
// it ever, the part is sorted on the spot instead of being dropped.
int32_t SortRecords(void* base, int32_t count, int32_t width, RecordCompareWithContext compare,
                    void* context, int32_t stackCapacity) {
  if (count < 2 || width <= 0) return 0;
  const RecordSorter sorter{width, compare, context};
  const ptrdiff_t w = width;
  const int32_t capacity = std::clamp(stackCapacity, 0, kSortStackCapacity);
  std::array<std::pair<uint8_t*, uint8_t*>, kSortStackCapacity> pending;
  int32_t depth = 0;
  int32_t deepest = 0;
  const auto push = [&](uint8_t* lo, uint8_t* hi) {
    if (depth < capacity) {
      pending[static_cast<size_t>(depth++)] = {lo, hi};
      deepest = std::max(deepest, depth);
    } else {
      sorter.SelectionSort(lo, hi);
    }
  };

  uint8_t* lo = static_cast<uint8_t*>(base);
  uint8_t* hi = lo + (count - 1) * w;
  for (;;) {
    const ptrdiff_t n = (hi - lo) / w + 1;
    if (n <= 8) {
      sorter.SelectionSort(lo, hi);
    } else {
      sorter.Swap(lo + (n / 2) * w, lo);  // the pivot waits at lo
      uint8_t* up = lo;
      uint8_t* down = hi + w;
      for (;;) {
        do {
          up += w;
        } while (up <= hi && sorter.Compare(up, lo) <= 0);
        do {
          down -= w;
        } while (down > lo && sorter.Compare(down, lo) >= 0);
        if (down < up) break;
        sorter.Swap(up, down);
      }
      sorter.Swap(lo, down);
      // Left part lo .. down - w, right part up .. hi; records equal to the
      // pivot may lie between them and are finished.
      const bool leftHasTwo = lo + w < down;
      const bool rightHasTwo = up < hi;
      if (down - lo >= hi + w - up) {
        if (leftHasTwo) push(lo, down - w);
        if (rightHasTwo) {
          lo = up;
          continue;
        }
      } else {
        if (rightHasTwo) push(up, hi);
        if (leftHasTwo) {
          hi = down - w;
          continue;
        }
      }
    }
    if (depth == 0) return deepest;
    --depth;
    lo = pending[static_cast<size_t>(depth)].first;
    hi = pending[static_cast<size_t>(depth)].second;
  }
}

}  // namespace detail

void QuickSortRecords(void* base, int32_t count, int32_t width, fptrCompareRecords compare) {
  detail::SortRecords(
      base, count, width,
      [](void* context, const void* a, const void* b) -> int32_t {
        return (*static_cast<fptrCompareRecords*>(context))(a, b);
      },
      &compare, detail::kSortStackCapacity);
}

// ---------------------------------------------------------------------------
// Processor and window system

TSupportSIMDType DetectSIMDSupport() {
  TSupportSIMDType level = stNoCPUID;
  if (platform::HasCPUID()) {
    level = stNoSIMD;
    if (platform::CPUID(0).eax >= 1) {
      const platform::CpuidRegisters r = platform::CPUID(1);
      struct Step {
        uint32_t reg;
        int bit;
        TSupportSIMDType level;
      };
      // Each level counts only when every lower one is present.
      const Step steps[] = {
          {r.edx, 23, stMMX},  {r.edx, 25, stSSE},   {r.edx, 26, stSSE2},  {r.ecx, 0, stSSE3},
          {r.ecx, 9, stSSSE3}, {r.ecx, 19, stSSE41}, {r.ecx, 20, stSSE42},
      };
      for (const Step& step : steps) {
        if (((step.reg >> step.bit) & 1u) == 0) break;
        level = step.level;
      }
    }
  }
#if defined(__x86_64__)
  // SSE2 is part of the 64-bit instruction set; a hypervisor that hides the
  // feature bits must not make the program warn that it cannot run.
  level = std::max(level, stSSE2);
#endif
  return level;
}

bool GetKeyStateBits(int32_t virtualKey) {
  return (platform::KeyState(virtualKey) & 0x80) != 0;
}

platform::CursorHandle SetStockCursor(int32_t name) {
  return platform::ShowStockCursor(name);
}

platform::CursorHandle BeginWaitCursor() {
  return SetStockCursor(platform::kStockCursorWait);
}

void DebugOutput(std::string_view utf8) {
  platform::DebugWrite(utf8);
}

void DebugOutput(std::u8string_view utf8) {
  platform::DebugWrite(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}
