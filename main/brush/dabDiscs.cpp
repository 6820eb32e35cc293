#include "main/brush/dabDiscs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

#include "main/brush/penTC.h"
#include "main/brush/strokeWriters.h"
#include "main/raster/channelDraw.h"
#include "main/raster/fixedPoint.h"
#include "main/raster/numericSafe.h"
#include "main/raster/paintSlots.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rounding.h"

using ::detail::AllFinite;
using ::detail::CeilToInt32;
using ::detail::FloorToInt32;
using ::detail::TruncToByte;

namespace {

// The dab box clipped to a w x h target; empty when x1 <= x0 or y1 <= y0.
struct SDabBox {
  int32_t left, top;  // the unclipped top-left corner
  int32_t x0, y0, x1, y1;
  [[nodiscard]] bool empty() const { return x1 <= x0 || y1 <= y0; }
};

SDabBox DabBox(Single x, Single y, Single r, int32_t w, int32_t h) {
  SDabBox b{};
  b.left = FloorToInt32(x - r);
  b.top = FloorToInt32(y - r);
  b.x0 = std::max(b.left, 0);
  b.y0 = std::max(b.top, 0);
  b.x1 = std::min(CeilToInt32(x + r), w);
  b.y1 = std::min(CeilToInt32(y + r), h);
  return b;
}

// The 16.16 distance of pixel (px, py)'s centre from (x, y).
int32_t CentreDistance(int32_t px, int32_t py, Single x, Single y) {
  return ::detail::FixedLength(FloatToFixed(Single(px) + 0.5f - x),
                               FloatToFixed(Single(py) + 0.5f - y));
}

// ---- Air-brush dabs

// Walks the pixels of the soft dab with their coverages: put(x, y, coverage).
template <class Put>
void WalkSoftDab(int32_t w, int32_t h, Single x, Single y, Single r, Single opacity, Put put) {
  if (!AllFinite({x, y, r, opacity}) || !(opacity > 0.0f) || !(r > 0.0f) || r > kMaxFixedDiscRadius)
    return;
  const SDabBox box = DabBox(x, y, r, w, h);
  if (box.empty()) return;
  const int64_t rFx = FloatToFixed(r);
  const int64_t opFx = FloatToFixed(opacity);
  const TAirbrushMap& profile = GetAirbrushMap();
  for (int32_t py = box.y0; py < box.y1; ++py) {
    for (int32_t px = box.x0; px < box.x1; ++px) {
      const int64_t d = CentreDistance(px, py, x, y);
      if (d >= rFx) continue;
      const int64_t density = profile[size_t(d * 2047 / rFx)];
      const int64_t v = (density * opFx >> 16) >> 16;
      const Cardinal coverage = Cardinal(std::clamp<int64_t>(v, 0, 255));
      if (coverage != 0) put(px, py, coverage, box);
    }
  }
}

// ---- Spans

// A pixel put of the plain writer, or the installed callback.
template <bool kInstalled>
struct SChannelPut {
  void operator()(TChannel& ch, int32_t x, int32_t y, uint8_t value, uint8_t coverage) const {
    if (kInstalled)
      GetChannelPixelPutProc()(ch, x, y, value, coverage);
    else
      PutPixel8Plain(ch.seek(x, y), x, y, value, coverage);
  }
};

// One span of half-length h about centre on the given line at opacity s.
// Under the plain maximum combine the inner pixels, which share one coverage,
// are one raise to the same value v: innerRun(line, from, to, v) does it for
// the pixels from .. to - 1 along the line.
template <bool kAlongX, bool kInstalled, class InnerRun>
void FillSpan(TChannel& ch, uint8_t value, Single centre, Single h, int32_t line, Single s,
              InnerRun innerRun) {
  if (!(s > 0.0f) || line < 0 || line >= SpanBreadth<kAlongX>(ch)) return;
  const Single lo = centre - h;
  const Single hi = centre + h;
  const int64_t first = FloorToInt32(lo);
  const int64_t end = CeilToInt32(hi);  // one past the last pixel
  const int64_t count = end - first;
  if (count <= 0) return;
  const uint8_t full = TruncToByte(s * 255.0f);
  uint8_t coverFirst, coverLast;
  if (count > 1) {
    coverFirst = TruncToByte(s * (Single(first) + 1.0f - lo) * 255.0f);
    coverLast = TruncToByte(s * (1.0f - (Single(end) - hi)) * 255.0f);
  } else {
    coverFirst = coverLast = TruncToByte(s * (hi - lo) * 255.0f);
  }
  const int64_t a = std::max<int64_t>(first, 0);
  const int64_t b = std::min<int64_t>(end, SpanLength<kAlongX>(ch));  // exclusive
  if (a >= b) return;
  const auto put = [&](int64_t i, uint8_t coverage) {
    if (coverage == 0) return;
    const int32_t x = kAlongX ? int32_t(i) : line;
    const int32_t y = kAlongX ? line : int32_t(i);
    SChannelPut<kInstalled>{}(ch, x, y, value, coverage);
  };
  if (kInstalled || GetCurrentPixelMix8() != &PixelCombineMax8) {
    for (int64_t i = a; i < b; ++i)
      put(i, i == first ? coverFirst : i == end - 1 ? coverLast : full);
    return;
  }
  if (a == first) put(a, coverFirst);
  const int64_t innerA = std::max(a, first + 1);
  const int64_t innerB = std::min(b, end - 1);
  if (innerB > innerA) {
    uint8_t v = 0;
    PixelCombineMax8(&v, value, full);
    if (v != 0) innerRun(line, int32_t(innerA), int32_t(innerB), v);
  }
  if (b == end && end - 1 != first) put(end - 1, coverLast);
}

// The inner runs of a disc's column spans, kept per column and raised row by
// row afterwards: the maximum combine does not depend on the order of its
// writes, and rows are contiguous in memory where columns are not.
class CColumnRuns {
 public:
  // Columns first .. first + n - 1; false when the memory cannot be had.
  [[nodiscard]] bool reset(int32_t first, int32_t n) {
    try {
      from_.assign(size_t(n), 0);
      to_.assign(size_t(n), 0);
      value_.assign(size_t(n), 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    first_ = first;
    return true;
  }
  void add(int32_t column, int32_t from, int32_t to, uint8_t v) {
    const size_t i = size_t(column - first_);
    from_[i] = from;
    to_[i] = to;
    value_[i] = v;
    top_ = std::min(top_, from);
    bottom_ = std::max(bottom_, to);
  }
  void raise(TChannel& ch) const {
    for (int32_t y = top_; y < bottom_; ++y)
      ::detail::RaiseColumnsRow8(ch.seek(first_, y), from_.data(), to_.data(), value_.data(),
                                 int32_t(value_.size()), y);
  }

 private:
  std::vector<int32_t> from_, to_;
  std::vector<uint8_t> value_;
  int32_t first_ = 0;
  int32_t top_ = INT32_MAX, bottom_ = INT32_MIN;
};

template <bool kAlongX, bool kInstalled>
void FillDisc(TChannel& ch, uint8_t value, Single x, Single y, Single r, Single o) {
  if (!ch.isEnable() || !AllFinite({x, y, r, o}) || !(o > 0.0f) || r < 0.0f || r > kMaxDiscRadius)
    return;
  const SDabBox box = DabBox(x, y, r, ch.Width(), ch.Height());
  if (box.empty()) return;
  // c: the centre across the spans, p: along them.
  const Single c = kAlongX ? y : x;
  const Single p = kAlongX ? x : y;
  // Runs along a row are raised at once; runs down a column are gathered and
  // raised row by row, or one by one when there is no memory for that.
  CColumnRuns columns;
  bool gather = false;
  const auto innerRun = [&](int32_t line, int32_t from, int32_t to, uint8_t v) {
    if (gather) {
      columns.add(line, from, to, v);
      return;
    }
    uint8_t* q = SpanPixel<kAlongX>(ch, from, line);
    const ptrdiff_t stride =
        kAlongX || to - from == 1 ? 1 : SpanPixel<kAlongX>(ch, from + 1, line) - q;
    ::detail::RaiseSpan8(q, to - from, stride, v);
  };
  if (r < 0.5f) {
    FillSpan<kAlongX, kInstalled>(ch, value, p, r, FloorToInt32(c), o / 2.0f, innerRun);
    return;
  }
  const int64_t first = FloorToInt32(c - r);
  const int64_t last = int64_t{CeilToInt32(c + r)} - 1;
  const int64_t from = std::max<int64_t>(first, 0);
  const int64_t to = std::min<int64_t>(last, SpanBreadth<kAlongX>(ch) - 1);
  if (!kAlongX && !kInstalled && to >= from)
    gather = columns.reset(int32_t(from), int32_t(to - from + 1));
  const Single r2 = r * r;
  for (int64_t k = from; k <= to; ++k) {
    const Single dk = Single(k) - c;
    const Single q = r2 - dk * dk;
    if (!(q > 0.0f)) continue;
    Single s = o;
    if (k == first)
      s = o * (Single(k) + 1.0f - (c - r));
    else if (k == last)
      s = o * ((c + r) - Single(last));
    FillSpan<kAlongX, kInstalled>(ch, value, p, std::sqrt(q), int32_t(k), s, innerRun);
  }
  if (gather) columns.raise(ch);
}

// ---- Blur discs

using TSum = unsigned __int128;

// How many of the positions lo .. hi clamp to position i of 0 .. n - 1.
int64_t ClampedRepeats(int64_t i, int64_t lo, int64_t hi, int64_t n) {
  const int64_t from = i == 0 ? lo : i;
  const int64_t to = i == n - 1 ? hi : i;
  return std::max<int64_t>(0, std::min(hi, to) - std::max(lo, from) + 1);
}

struct SBlurSums {
  TSum b = 0, g = 0, r = 0, a = 0;
};

// The sums of the (2s + 1)^2 box around (x, y), read with clamped coordinates:
// every distinct tile pixel once, weighted by how often the box repeats it.
template <bool kAlphaWeighted>
SBlurSums SumBox(const CBlockVMTC& tiles, int32_t x, int32_t y, int64_t s) {
  const int64_t w = tiles.Width();
  const int64_t h = tiles.Height();
  const int64_t xlo = int64_t{x} - s, xhi = int64_t{x} + s;
  const int64_t ylo = int64_t{y} - s, yhi = int64_t{y} + s;
  SBlurSums sum;
  for (int64_t j = std::clamp<int64_t>(ylo, 0, h - 1); j <= std::clamp<int64_t>(yhi, 0, h - 1);
       ++j) {
    const TSum rowRepeats = TSum(ClampedRepeats(j, ylo, yhi, h));
    SBlurSums row;
    for (int64_t i = std::clamp<int64_t>(xlo, 0, w - 1); i <= std::clamp<int64_t>(xhi, 0, w - 1);
         ++i) {
      const TSum n = TSum(ClampedRepeats(i, xlo, xhi, w));
      const Cardinal c = tiles.getColor(int32_t(i), int32_t(j));
      const Cardinal a = c >> 24;
      if (kAlphaWeighted) {
        row.b += n * MulTable[size_t((c & 0xFFu) * 256 + a)];
        row.g += n * MulTable[size_t(((c >> 8) & 0xFFu) * 256 + a)];
        row.r += n * MulTable[size_t(((c >> 16) & 0xFFu) * 256 + a)];
        row.a += n * a;
      } else {
        row.b += n * (c & 0xFFu);
        row.g += n * ((c >> 8) & 0xFFu);
        row.r += n * ((c >> 16) & 0xFFu);
      }
    }
    sum.b += rowRepeats * row.b;
    sum.g += rowRepeats * row.g;
    sum.r += rowRepeats * row.r;
    sum.a += rowRepeats * row.a;
  }
  return sum;
}

Cardinal PackBlur(TSum b, TSum g, TSum r, TSum a) {
  const auto byte = [](TSum v) { return Cardinal(std::min<TSum>(v, 255)); };
  return byte(b) | byte(g) << 8 | byte(r) << 16 | byte(a) << 24;
}

template <bool kAlphaWeighted>
bool FillBlurDisc(TMTC& pen, const CBlockVMTC& tiles, int32_t radius, Single cx, Single cy,
                  Single size, Single strength) {
  if (!pen.isEnable() || !tiles.isEnable() || !AllFinite({cx, cy, size, strength})) return false;
  const SDabBox box = DabBox(cx, cy, size, pen.Width(), pen.Height());
  if (box.empty()) return false;
  const int64_t sizeFx = FloatToFixed(size);
  if (sizeFx <= 0) return false;
  const int64_t s = std::max(radius, 1);
  const TSum area = TSum(2 * s + 1) * TSum(2 * s + 1);
  const Cardinal opacity =
      Cardinal(std::clamp<int32_t>(::detail::TruncSat32(strength * 255.0f), 0, 255));
  const fptrImagePixelPut put = GetImagePixelPutProc();
  for (int32_t y = box.y0; y < box.y1; ++y) {
    for (int32_t x = box.x0; x < box.x1; ++x) {
      const int64_t d = CentreDistance(x, y, cx, cy);
      if (d >= sizeFx) continue;
      const SBlurSums sum = SumBox<kAlphaWeighted>(tiles, x, y, s);
      Cardinal colour;
      if (kAlphaWeighted) {
        if (sum.a == 0) continue;
        colour =
            PackBlur(sum.b * 255 / sum.a, sum.g * 255 / sum.a, sum.r * 255 / sum.a, sum.a / area);
      } else {
        colour = PackBlur(sum.b / area, sum.g / area, sum.r / area, 0);
      }
      const Cardinal falloff = Cardinal(255 - d * 255 / sizeFx);
      put(pen, x, y, colour, MulDiv255(falloff, opacity));
    }
  }
  return true;
}

}  // namespace

// FixedHypotScaled computes sqrt(a^2 + b^2) in long double, where the square
// and the sum are exact (a^2 + b^2 < 2^63 needs no more than the 64-bit
// mantissa), then rounds the correctly rounded root to an integer. An integer
// n has no root at exactly k + 1/2, and |sqrt(n) - (k + 1/2)| >= 1 / (8k + 8);
// below 2^29 that is more than the long double's half unit in the last place,
// so the rounded root rounds to the same integer as the root itself: the
// integer root s = floor(sqrt(n)), plus one when n - s^2 > s.
int32_t detail::FixedLength(int32_t a, int32_t b) {
  constexpr int64_t kExact = int64_t{1} << 28;
  if (a <= -kExact || a >= kExact || b <= -kExact || b >= kExact) return FixedHypotScaled(a, b);
  const uint64_t n = uint64_t(int64_t{a} * a) + uint64_t(int64_t{b} * b);
  uint64_t s = uint64_t(std::sqrt(double(n)));
  while (s * s > n)
    --s;
  while ((s + 1) * (s + 1) <= n)
    ++s;
  return int32_t(n - s * s > s ? s + 1 : s);
}

void detail::RaiseSpan8(uint8_t* p, int32_t n, ptrdiff_t stride, uint8_t v) {
  if (stride == 1) {
    for (int32_t i = 0; i < n; ++i)
      p[i] = std::max(p[i], v);
    return;
  }
  for (int32_t i = 0; i < n; ++i, p += stride)
    *p = std::max(*p, v);
}

void detail::RaiseColumnsRow8(uint8_t* row, const int32_t* from, const int32_t* to,
                              const uint8_t* value, int32_t n, int32_t y) {
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t v = y >= from[i] && y < to[i] ? value[i] : 0;
    row[i] = std::max(row[i], v);
  }
}

void DrawSoftCircle(TMTC& image, Cardinal colour, Single x, Single y, Single r, Single opacity) {
  if (!image.isEnable()) return;
  WalkSoftDab(image.Width(), image.Height(), x, y, r, opacity,
              [&](int32_t px, int32_t py, Cardinal coverage, const SDabBox&) {
                PutPixel32Plain(image.pixelAt(px, py), px, py, colour, coverage);
              });
}

void DrawSoftDot(TMTC& image, Cardinal colour, Single x, Single y, Single r, Single opacity) {
  if (!image.isEnable()) return;
  const fptrImagePixelPut put = GetImagePixelPutProc();
  WalkSoftDab(image.Width(), image.Height(), x, y, r, opacity,
              [&](int32_t px, int32_t py, Cardinal coverage, const SDabBox&) {
                put(image, px, py, colour, coverage);
              });
}

void DrawPenDot(TMTC& image, Cardinal background, const CPenTC& tip, Single x, Single y, Single r,
                Single opacity) {
  TPoint offset{};
  if (!image.isEnable() || !tip.isEnable() || !tip.getOffset(offset, r)) return;
  const fptrImagePixelPut put = GetImagePixelPutProc();
  WalkSoftDab(image.Width(), image.Height(), x, y, r, opacity,
              [&](int32_t px, int32_t py, Cardinal coverage, const SDabBox& box) {
                const int64_t tx = int64_t{offset.x} + px - box.left;
                const int64_t ty = int64_t{offset.y} + py - box.top;
                Cardinal colour = background;
                if (tx >= 0 && ty >= 0 && tx < tip.Width() && ty < tip.Height()) {
                  const Cardinal c = tip.getColor(int32_t(tx), int32_t(ty));
                  if ((c >> 24) != 0) colour = c;
                }
                put(image, px, py, colour, coverage);
              });
}

void FillDiscChannel(TChannel& channel, uint8_t value, Single x, Single y, Single r,
                     Single opacity) {
  FillDisc<true, false>(channel, value, x, y, r, opacity);
}

void FillDiscChannel2(TChannel& channel, uint8_t value, Single x, Single y, Single r,
                      Single opacity) {
  FillDisc<false, false>(channel, value, x, y, r, opacity);
}

void FillDiscChannel3(TChannel& channel, uint8_t value, Single x, Single y, Single r,
                      Single opacity) {
  FillDisc<true, true>(channel, value, x, y, r, opacity);
}

void FillDiscChannel4(TChannel& channel, uint8_t value, Single x, Single y, Single r,
                      Single opacity) {
  FillDisc<false, true>(channel, value, x, y, r, opacity);
}

bool FillDiscBlockImage(TMTC& pen, const CBlockVMTC& tiles, int32_t radius, Single cx, Single cy,
                        Single size, Single strength) {
  return FillBlurDisc<true>(pen, tiles, radius, cx, cy, size, strength);
}

bool FillDiscBlockImage2(TMTC& pen, const CBlockVMTC& tiles, int32_t radius, Single cx, Single cy,
                         Single size, Single strength) {
  return FillBlurDisc<false>(pen, tiles, radius, cx, cy, size, strength);
}
