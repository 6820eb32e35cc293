#include "main/text/textOutline.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

#include "main/raster/numeric.h"
#include "main/system/leBytes.h"
#include "main/text/textGlyphs.h"

namespace {

constexpr size_t kContourHeaderSize = 16;
constexpr size_t kRecordHeaderSize = 4;
constexpr size_t kFixedPointSize = 8;
constexpr uint32_t kPolygonType = 24;
constexpr uint16_t kLineRecord = 1;
constexpr uint16_t kCubicRecord = 3;

// A moved and scaled point farther than this from the origin belongs to no
// glyph (the largest image spans (4096 + 2) * 8 samples). Flattening such a
// curve would halve it into millions of pieces, and near 2^24 the rounding
// noise of Singles alone keeps the halving going.
constexpr Single kMaxOutlineCoordinate = 262144.0f;

// Far more crossings than any glyph has (a glyph crosses each of its rows a
// few dozen times at most) come only from a damaged stored outline; they are
// refused before their memory is asked for. The limit grows with the image's
// rows, so that a small damaged outline cannot ask for the memory of the
// largest image: 64 a row on average is far above any real glyph.
constexpr uint64_t kMaxOutlineCrossings = uint64_t(1) << 24;
constexpr uint64_t kMaxCrossingsPerRow = 64;

// A 16.16 value: the signed 16-bit integer part plus the fraction / 65536.
Single FixedToSingle(const uint8_t* p) {
  const auto fract = le::Load16(p);
  const auto value = static_cast<int16_t>(le::Load16(p + 2));
  return Single(value) + Single(fract) / 65536.0f;
}

sFPos FixedPoint(const uint8_t* p) {
  return sFPos{FixedToSingle(p), FixedToSingle(p + 4)};
}

bool IsOutlineLineBreak(char16_t c) {
  return c == 13 || c == 10;
}

bool IsFinitePoint(const sFPos& p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

// The cubic Bernstein form in Singles, terms summed left to right.
sFPos BezierPoint(const TCubicBezierCurve& c, Single t) {
  const Single mt = 1.0f - t;
  const Single b0 = mt * mt * mt;
  const Single b1 = 3.0f * t * mt * mt;
  const Single b2 = 3.0f * t * t * mt;
  const Single b3 = t * t * t;
  return sFPos{
      b0 * c.startPoint.x + b1 * c.controlPointS.x + b2 * c.controlPointE.x + b3 * c.endPoint.x,
      b0 * c.startPoint.y + b1 * c.controlPointS.y + b2 * c.controlPointE.y + b3 * c.endPoint.y};
}

struct SFlattener {
  const TCubicBezierCurve& curve;
  Single maxX;
  Single maxY;
  TApproximateCurveList& out;

  sFPos Clamped(const sFPos& p) const {
    return sFPos{std::clamp(p.x, 0.0f, maxX), std::clamp(p.y, 0.0f, maxY)};
  }
  void Emit(const sFPos& a, const sFPos& b) const {
    out.push_back(TApproximateCurve{Clamped(a), Clamped(b)});
  }
  // Whether the chord from p0 to p1 strays one unit or more from the curve
  // point at t.
  bool TooFar(const sFPos& p0, const sFPos& p1, Single t) const {
    const sFPos q = BezierPoint(curve, t);
    const Single dx = (p0.x + p1.x) / 2.0f - q.x;
    const Single dy = (p0.y + p1.y) / 2.0f - q.y;
    return dx * dx + dy * dy >= 1.0f;
  }
  // The left half is finished before the right one, so the segments come out
  // in curve order.
  void Subdivide(Single t0, const sFPos& p0, Single t1, const sFPos& p1) const {
    const Single tm = (t0 + t1) / 2.0f;
    const sFPos pm = BezierPoint(curve, tm);
    if (TooFar(p0, pm, (t0 + tm) / 2.0f)) {
      Subdivide(t0, p0, tm, pm);
    } else {
      Emit(p0, pm);
    }
    if (TooFar(pm, p1, (tm + t1) / 2.0f)) {
      Subdivide(tm, pm, t1, p1);
    } else {
      Emit(pm, p1);
    }
  }
};

// A segment's two ends on the sample grid of the space [0, maxX] x [0, maxY].
struct SRoundedEnds {
  int32_t x0, y0, x1, y1;
};

// Clamped before rounding, so that no value outside the space reaches the
// integer conversion; for values inside it the order does not matter.
SRoundedEnds RoundedEnds(const sFPos& a, const sFPos& b, int32_t maxX, int32_t maxY) {
  const Single fx = Single(maxX);
  const Single fy = Single(maxY);
  return SRoundedEnds{
      RoundFloat(std::clamp(a.x, 0.0f, fx)), RoundFloat(std::clamp(a.y, 0.0f, fy)),
      RoundFloat(std::clamp(b.x, 0.0f, fx)), RoundFloat(std::clamp(b.y, 0.0f, fy))};
}

// A segment's crossings in the order it adds them: one for each row between
// its rounded ends (the shallow walk changes row exactly |dy| times), two for
// a single point, none when horizontal.
uint64_t CrossingCount(const SApproximateCurve& seg, int32_t maxX, int32_t maxY) {
  const SRoundedEnds e = RoundedEnds(seg.startPoint, seg.endPoint, maxX, maxY);
  const int32_t dy = e.y1 - e.y0;
  if (dy != 0) return uint64_t(std::abs(dy));
  return e.x1 == e.x0 ? 2 : 0;
}

struct SRowCrossing {
  int32_t x;
  int32_t dir;
};

// Adds 1 to the counter of (x >> shift) for every x of [x0, x1], a whole
// cell at a time.
void CountSpan(int32_t* cells, int32_t x0, int32_t x1, int32_t shift) {
  const int32_t c0 = x0 >> shift;
  const int32_t c1 = x1 >> shift;
  if (c0 == c1) {
    cells[c0] += x1 - x0 + 1;
    return;
  }
  const int32_t a = 1 << shift;
  cells[c0] += ((c0 + 1) << shift) - x0;
  for (int32_t c = c0 + 1; c < c1; ++c)
    cells[c] += a;
  cells[c1] += x1 - (c1 << shift) + 1;
}

// Walks one row's crossings by x keeping the sum of their directions: a
// crossing met outside opens a span, one that brings the sum back to 0
// closes it, and every x of a closed span, both ends included, counts once.
// The sort is stable, so crossings at one x keep the order the segments
// gave them, which decides whether a shared end counts once or twice.
void CountRow(SRowCrossing* first, SRowCrossing* last, int32_t* cells, int32_t shift) {
  const auto byX = [](const SRowCrossing& l, const SRowCrossing& r) { return l.x < r.x; };
  if (last - first <= 32) {
    for (SRowCrossing* i = first + 1; i < last; ++i) {
      const SRowCrossing v = *i;
      SRowCrossing* j = i;
      for (; j > first && byX(v, j[-1]); --j)
        *j = j[-1];
      *j = v;
    }
  } else {
    std::stable_sort(first, last, byX);
  }
  int32_t sum = 0;
  int32_t open = 0;
  for (SRowCrossing* c = first; c < last; ++c) {
    if (sum == 0) open = c->x;
    sum += c->dir;
    if (sum == 0) CountSpan(cells, open, c->x, shift);
  }
}

bool ValidMetrics(const GLYPHMETRICS& metrics) {
  return metrics.gmBlackBoxX <= kMaxGlyphBlackBox && metrics.gmBlackBoxY <= kMaxGlyphBlackBox;
}

// A cleared image of the glyph's size with the segments drawn in; nullptr
// when it cannot be had.
std::unique_ptr<TChannel> DrawCoverage(const TApproximateOutLine& segments, const sSize& size,
                                       int32_t a) {
  auto image = std::make_unique<TChannel>();
  if (!image->Resize(size.x, size.y)) return nullptr;
  image->PixelFill(0);
  if (!RasterizeOutline(segments, a, *image)) return nullptr;
  return image;
}

}  // namespace

bool ParseOutlineBuffer(const uint8_t* data, size_t size, TOutLine& out) {
  try {
    TOutLine result;
    size_t pos = 0;
    while (size > 1 && pos < size - 1) {
      if (size - pos < kContourHeaderSize) return false;
      const uint8_t* head = data + pos;
      const uint32_t cb = le::Load32(head);
      if (cb < kContourHeaderSize || cb > size - pos) return false;
      const size_t contourEnd = pos + cb;
      if (le::Load32(head + 4) == kPolygonType) {
        TBezierHeader contour;
        const sFPos start = FixedPoint(head + 8);
        sFPos last = start;
        bool closed = true;
        size_t at = pos + kContourHeaderSize;
        while (at < contourEnd) {
          if (contourEnd - at < kRecordHeaderSize) return false;
          const uint16_t type = le::Load16(data + at);
          const size_t count = le::Load16(data + at + 2);
          at += kRecordHeaderSize;
          if (type != kLineRecord && type != kCubicRecord) {
            closed = false;
            break;
          }
          if (count * kFixedPointSize > contourEnd - at) return false;
          const uint8_t* pts = data + at;
          if (type == kLineRecord) {
            for (size_t k = 0; k < count; ++k) {
              const sFPos p = FixedPoint(pts + k * kFixedPointSize);
              contour.curves.push_back(TCubicBezierCurve{last, last, p, p});
              last = p;
            }
          } else {
            for (size_t k = 0; k + 3 <= count; k += 3) {
              const sFPos end = FixedPoint(pts + (k + 2) * kFixedPointSize);
              contour.curves.push_back(
                  TCubicBezierCurve{last, FixedPoint(pts + k * kFixedPointSize),
                                    FixedPoint(pts + (k + 1) * kFixedPointSize), end});
              last = end;
            }
          }
          at += count * kFixedPointSize;
        }
        if (closed && (last.x != start.x || last.y != start.y)) {
          contour.curves.push_back(TCubicBezierCurve{last, last, start, start});
        }
        result.contours.push_back(std::move(contour));
      }
      pos = contourEnd;
    }
    out = std::move(result);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

sSize GlyphImageSize(const GLYPHMETRICS& metrics) {
  if (!ValidMetrics(metrics)) return sSize{0, 0};
  return sSize{int32_t((metrics.gmBlackBoxX + 3) & ~1u), int32_t((metrics.gmBlackBoxY + 3) & ~1u)};
}

void FlattenBezierCurve(const TCubicBezierCurve& curve, Single maxX, Single maxY,
                        TApproximateCurveList& out) {
  const SFlattener f{curve, maxX, maxY, out};
  const sFPos& p0 = curve.startPoint;
  const sFPos& p1 = curve.controlPointS;
  const sFPos& p2 = curve.controlPointE;
  const sFPos& p3 = curve.endPoint;
  if ((p0.x == p1.x && p0.x == p2.x && p0.x == p3.x) ||
      (p0.y == p1.y && p0.y == p2.y && p0.y == p3.y)) {
    f.Emit(p0, p3);
    return;
  }
  f.Subdivide(0.0f, BezierPoint(curve, 0.0f), 1.0f, BezierPoint(curve, 1.0f));
}

void detail::AppendSegmentCrossings(const SApproximateCurve& seg, int32_t maxX, int32_t maxY,
                                    std::vector<SOutlineCrossing>& out) {
  const int32_t dir = seg.endPoint.y < seg.startPoint.y   ? 1
                      : seg.endPoint.y > seg.startPoint.y ? -1
                                                          : 0;
  const bool swap = seg.endPoint.x < seg.startPoint.x;
  const sFPos& a = swap ? seg.endPoint : seg.startPoint;
  const sFPos& b = swap ? seg.startPoint : seg.endPoint;
  const auto [x0, y0, x1, y1] = RoundedEnds(a, b, maxX, maxY);
  const int32_t dx = x1 - x0;
  const int32_t dy = y1 - y0;
  const int32_t adx = std::abs(dx);
  const int32_t ady = std::abs(dy);
  // The error tests "|d| * 0.5 <= |error|" are done as 2 * |error| >= |d| on
  // the integers: both sides are small whole numbers, so the two agree.
  if (adx < ady) {
    int32_t x = x0;
    int32_t err = 0;
    const auto step = [&](int32_t row) {
      out.push_back(SOutlineCrossing{x, row, dir});
      err += adx;
      if (2 * std::abs(err) >= ady) {
        err = std::abs(err) - ady;
        x = std::min(x + 1, maxX);
      }
    };
    if (dy > 0) {
      for (int32_t row = y0; row < y1; ++row)
        step(row);
    } else {
      for (int32_t row = y0 - 1; row >= y1; --row)
        step(row);
    }
  } else if (dy != 0) {
    int32_t row = y0;
    int32_t err = 0;
    for (int32_t x = x0; x < x1; ++x) {
      err += ady;
      if (2 * std::abs(err) >= adx) {
        err = std::abs(err) - adx;
        if (dy < 0) {
          row = std::max(row - 1, 0);
          out.push_back(SOutlineCrossing{x, row, dir});
        } else {
          out.push_back(SOutlineCrossing{x, row, dir});
          row = std::min(row + 1, maxY);
        }
      }
    }
  } else if (dx == 0) {
    out.push_back(SOutlineCrossing{x0, y0, 1});
    out.push_back(SOutlineCrossing{x0, y0, -1});
  }
}

bool RasterizeOutline(const TApproximateOutLine& segments, int32_t a, TChannel& image) {
  if (a != 8 && a != 4) return false;
  const int32_t w = image.Width();
  const int32_t h = image.Height();
  if (w <= 0 || h <= 0 || !image.isEnable()) return false;
  for (const SApproximateCurve& s : segments) {
    if (!IsFinitePoint(s.startPoint) || !IsFinitePoint(s.endPoint)) return false;
  }
  const int32_t shift = a == 8 ? 3 : 2;
  const int64_t maxX = int64_t(w) * a - 1;
  const int64_t maxY = int64_t(h) * a - 1;
  if (maxX > INT32_MAX / 2 || maxY > INT32_MAX / 2) return false;
  uint64_t total = 0;
  for (const SApproximateCurve& s : segments)
    total += CrossingCount(s, int32_t(maxX), int32_t(maxY));
  if (total > std::min(kMaxOutlineCrossings, uint64_t(maxY + 1) * kMaxCrossingsPerRow)) return false;
  try {
    std::vector<detail::SOutlineCrossing> crossings;
    crossings.reserve(size_t(total));
    for (const SApproximateCurve& s : segments) {
      detail::AppendSegmentCrossings(s, int32_t(maxX), int32_t(maxY), crossings);
    }
    assert(crossings.size() == total);
    // Gathered row by row, each row's crossings in the order they came.
    const size_t rows = size_t(maxY) + 1;
    std::vector<uint32_t> rowStart(rows + 1, 0);
    for (const detail::SOutlineCrossing& c : crossings)
      ++rowStart[size_t(c.row) + 1];
    for (size_t r = 0; r < rows; ++r)
      rowStart[r + 1] += rowStart[r];
    std::vector<SRowCrossing> byRow(crossings.size());
    {
      std::vector<uint32_t> next(rowStart.begin(), rowStart.end() - 1);
      for (const detail::SOutlineCrossing& c : crossings) {
        byRow[next[size_t(c.row)]++] = SRowCrossing{c.x, c.dir};
      }
    }
    crossings = {};
    std::vector<int32_t> counters(size_t(w) * size_t(h), 0);
    for (size_t r = 0; r < rows; ++r) {
      if (rowStart[r + 1] - rowStart[r] < 2) continue;
      CountRow(byRow.data() + rowStart[r], byRow.data() + rowStart[r + 1],
               counters.data() + (r >> shift) * size_t(w), shift);
    }
    const int64_t samples = int64_t(a) * a;
    for (int32_t r = 0; r < h; ++r) {
      const int32_t* cells = counters.data() + size_t(r) * size_t(w);
      uint8_t* dst = image.seek(0, h - 1 - r);
      for (int32_t x = 0; x < w; ++x) {
        const int64_t v = int64_t(cells[x]) * 255 / samples;
        if (v > 0) dst[x] = v > 254 ? 255 : uint8_t(v);
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

bool BuildEntryFromOutline(TEditTextData& entry, const TOutLine& outline,
                           const GLYPHMETRICS& metrics, int32_t pointSize) {
  if (IsOutlineLineBreak(entry.FCharacter)) return true;
  if (!ValidMetrics(metrics)) return false;
  const sSize size = GlyphImageSize(metrics);
  const int32_t a = SupersampleFactor(pointSize);
  const Single scale = Single(a);
  // The black box starts one pixel from the image's left and bottom edges.
  const Single moveX = Single(1 - int64_t(metrics.gmptGlyphOrigin.x));
  const Single moveY =
      Single(int64_t(metrics.gmBlackBoxY) - int64_t(metrics.gmptGlyphOrigin.y) + 1);
  const Single maxX = Single(size.x * a - 1);
  const Single maxY = Single(size.y * a - 1);
  const auto place = [&](const sFPos& p, sFPos& q) {
    q = sFPos{(p.x + moveX) * scale, (p.y + moveY) * scale};
    return std::isfinite(q.x) && std::isfinite(q.y) && std::fabs(q.x) <= kMaxOutlineCoordinate &&
           std::fabs(q.y) <= kMaxOutlineCoordinate;
  };
  try {
    TApproximateOutLine stored;
    for (const TBezierHeader& contour : outline.contours) {
      for (const TCubicBezierCurve& c : contour.curves) {
        TCubicBezierCurve placed;
        if (!place(c.startPoint, placed.startPoint) ||
            !place(c.controlPointS, placed.controlPointS) ||
            !place(c.controlPointE, placed.controlPointE) || !place(c.endPoint, placed.endPoint)) {
          return false;
        }
        FlattenBezierCurve(placed, maxX, maxY, stored);
      }
    }
    std::unique_ptr<TChannel> image = DrawCoverage(stored, size, a);
    if (!image) return false;
    entry.outLine = std::move(stored);
    entry.FMask = std::move(image);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

bool RebuildEntryFromStoredOutline(TEditTextData& entry) {
  if (IsOutlineLineBreak(entry.FCharacter)) return true;
  const TFontData* fd = entry.FFontData.get();
  if (fd == nullptr || !fd->FFont || !ValidMetrics(fd->FGlyphInfo)) return false;
  try {
    std::unique_ptr<TChannel> image = DrawCoverage(entry.outLine, GlyphImageSize(fd->FGlyphInfo),
                                                   SupersampleFactor(fd->FFont->Size));
    if (!image) return false;
    entry.FMask = std::move(image);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool RebuildTextMasks(TFontList& AList, bool /*AMask*/) {
  for (int32_t i = 0; i < AList.Count(); ++i) {
    if (!RebuildEntryFromStoredOutline(*AList.GetItem(i))) return false;
  }
  return true;
}
