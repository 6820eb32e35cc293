/*
 * Turns glyph contours of tagged 26.6 points into the little-endian cubic outline byte buffer.
 * CubicOutlineBuffer splits the point list at each contour's end index and hands every range to
 * WriteContour. WriteContour walks the points, turning conic arcs into cubics through Conic and
 * closing the contour. TBufferWriter appends the contour header, merged line and cubic records and
 * their points, then patches byte sizes and point counts once they are known. A coordinate outside
 * 16.16 is only flagged while writing and is checked after the last contour.
 */
#include "main/fonts/cubicOutline.h"

#include <cstddef>
#include <limits>

namespace {

struct SFix {
  int64_t x, y;  // 16.16
};

constexpr int64_t kFixMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kFixMax = std::numeric_limits<int32_t>::max();

// 26.6 to 16.16 is a shift of 10 bits: x = 64 (one pixel) becomes 65536.
SFix ToFix(const SGlyphPoint& p) { return SFix{int64_t(p.x) * 1024, int64_t(p.y) * 1024}; }

// Nearest integer to 2d/3: 2d = 3q + r gives q for r 0 and 1, q + 1 for r 2.
int64_t TwoThirds(int64_t d) { return d >= 0 ? (2 * d + 1) / 3 : -((-2 * d + 1) / 3); }

class TBufferWriter {
 public:
  explicit TBufferWriter(std::vector<uint8_t>& out) : FOut(out) {}

  // The size word is patched by EndContour; resetting FRecordAt makes the contour's first segment
  // open a new record instead of extending the previous contour's.
  void StartContour(const SFix& start) {
    FContourAt = FOut.size();
    FRecordAt = SIZE_MAX;
    Put32(0);  // byte size, set at the end
    Put32(kPolygonType);
    PutPoint(start);
  }
  void Line(const SFix& p) {
    Open(kLineRecord);
    PutPoint(p);
    ++FCount;
  }
  void Cubic(const SFix& c1, const SFix& c2, const SFix& p) {
    Open(kCubicRecord);
    PutPoint(c1);
    PutPoint(c2);
    PutPoint(p);
    FCount += 3;
  }
  void EndContour() {
    CloseRecord();
    const uint32_t size = uint32_t(FOut.size() - FContourAt);
    Set32(FContourAt, size);
  }
  [[nodiscard]] bool InRange() const { return FInRange; }

 private:
  void Open(uint16_t type) {
    // An open record of the same type is extended while its count is below 0xFFFD; a cubic adds 3,
    // so 0xFFFC + 3 = 0xFFFF still fits the 16-bit count.
    if (FRecordAt != SIZE_MAX && FType == type && FCount < 0xFFFD) return;
    CloseRecord();
    FRecordAt = FOut.size();
    FType = type;
    FCount = 0;
    Put16(type);
    Put16(0);
  }
  // Writes FCount into the record's second 16-bit field, low byte first.
  void CloseRecord() {
    if (FRecordAt == SIZE_MAX) return;
    FOut[FRecordAt + 2] = uint8_t(FCount);
    FOut[FRecordAt + 3] = uint8_t(FCount >> 8);
    FRecordAt = SIZE_MAX;
  }
  void PutPoint(const SFix& p) {
    // The point is written even when out of range; the flag makes CubicOutlineBuffer empty the
    // buffer afterwards.
    if (p.x < kFixMin || p.x > kFixMax || p.y < kFixMin || p.y > kFixMax) FInRange = false;
    Put32(uint32_t(int32_t(p.x)));
    Put32(uint32_t(int32_t(p.y)));
  }
  void Put16(uint16_t v) {
    FOut.push_back(uint8_t(v));
    FOut.push_back(uint8_t(v >> 8));
  }
  void Put32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
      FOut.push_back(uint8_t(v >> (8 * i)));
  }
  void Set32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      FOut[at + size_t(i)] = uint8_t(v >> (8 * i));
  }

  std::vector<uint8_t>& FOut;
  size_t FContourAt = 0;
  size_t FRecordAt = SIZE_MAX;
  uint16_t FType = 0;
  uint32_t FCount = 0;
  bool FInRange = true;
};

// The division truncates toward zero, so a half unit is dropped.
SFix Mid(const SFix& a, const SFix& b) { return SFix{(a.x + b.x) / 2, (a.y + b.y) / 2}; }

void Conic(TBufferWriter& w, const SFix& p0, const SFix& c, const SFix& p2) {
  // With p0.x = 0, c.x = 3, p2.x = 6: c1.x = 0 + 2 = 2 and c2.x = 6 + TwoThirds(-3) = 4.
  const SFix c1{p0.x + TwoThirds(c.x - p0.x), p0.y + TwoThirds(c.y - p0.y)};
  const SFix c2{p2.x + TwoThirds(c.x - p2.x), p2.y + TwoThirds(c.y - p2.y)};
  w.Cubic(c1, c2, p2);
}

// One contour, points [first, last]. The walk starts at the first on-curve
// point; a contour that starts on a conic control point starts at the last
// point when that is on the curve, else midway between the two.
bool WriteContour(TBufferWriter& w, const std::vector<SGlyphPoint>& pts, size_t first,
                  size_t last) {
  const SGlyphPoint& p0 = pts[first];
  if (p0.tag == EPointTag::Cubic) return false;
  SFix start = ToFix(p0);
  size_t i = first + 1;
  size_t end = last;  // the walk visits points i..end, then closes
  if (p0.tag == EPointTag::Conic) {
    const SGlyphPoint& pl = pts[last];
    if (pl.tag == EPointTag::OnCurve) {
      start = ToFix(pl);
      // The last point becomes the start, so the walk stops before it and begins at the first
      // point.
      end = last - 1;
      i = first;
    } else {
      // Both ends are conic: the implied on-curve midpoint starts the contour and every point is
      // walked.
      start = Mid(ToFix(p0), ToFix(pl));
      i = first;
    }
  }
  w.StartContour(start);
  SFix cur = start;
  bool pendingConic = false;
  SFix control{};
  for (; i <= end; ++i) {
    const SGlyphPoint& p = pts[i];
    if (p.tag == EPointTag::OnCurve) {
      if (pendingConic) {
        Conic(w, cur, control, ToFix(p));
        pendingConic = false;
      } else {
        w.Line(ToFix(p));
      }
      cur = ToFix(p);
    } else if (p.tag == EPointTag::Conic) {
      // Two conic controls in a row imply an on-curve point midway between them, which ends the
      // previous arc.
      if (pendingConic) {
        const SFix m = Mid(control, ToFix(p));
        Conic(w, cur, control, m);
        cur = m;
      }
      control = ToFix(p);
      pendingConic = true;
    } else {
      // Two cubic control points, then an on-curve point or the start.
      if (pendingConic || i + 1 > end || pts[i + 1].tag != EPointTag::Cubic) return false;
      SFix to = start;
      // A pair at the very end of the contour runs to the start point.
      if (i + 2 <= end) {
        if (pts[i + 2].tag != EPointTag::OnCurve) return false;
        to = ToFix(pts[i + 2]);
      }
      w.Cubic(ToFix(p), ToFix(pts[i + 1]), to);
      cur = to;
      // Skips the partner and the end point; if the pair ended the contour, i then passes end and
      // the loop stops.
      i += 2;
    }
  }
  // A pending conic closes back to the start, even when the last point already equals the start.
  if (pendingConic) {
    Conic(w, cur, control, start);
  } else if (cur.x != start.x || cur.y != start.y) {
    w.Line(start);
  }
  w.EndContour();
  return true;
}

}  // namespace

bool CubicOutlineBuffer(const SGlyphContours& contours, std::vector<uint8_t>& buffer) {
  buffer.clear();
  TBufferWriter w(buffer);
  size_t first = 0;
  for (int32_t e : contours.ends) {
    // An end below first also catches a repeated end index; a one-point contour (e == first) is
    // allowed.
    if (e < 0 || size_t(e) >= contours.points.size() || size_t(e) < first) {
      buffer.clear();
      return false;
    }
    if (!WriteContour(w, contours.points, first, size_t(e))) {
      buffer.clear();
      return false;
    }
    first = size_t(e) + 1;
  }
  if (!w.InRange()) {
    buffer.clear();
    return false;
  }
  return true;
}
