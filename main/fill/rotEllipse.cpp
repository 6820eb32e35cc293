/*
 * Builds the ellipse through three points and turns it into row crossings or an outline polygon.
 * SetupRotEllipse must run first: it stores the centre, the points relative to it, the
 * coefficients L, M, N, P, Q and the row range rngY, and sets enable. GetEllipseRowSpan solves the
 * curve for one integer row using those fields. MakeEllipsePoints either walks every row of rngY
 * through GetEllipseRowSpan, or has SubdivideEllipseArc build one quarter arc and mirrors it into
 * the other three quadrants.
 */
#include "main/fill/rotEllipse.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

// Only enable and det are reset; the other fields keep their values, and det 0 alone is enough to
// make IsRotEllipseValid false.
void ClearRotEllipse(SRotEllipse& e) {
  e.enable = false;
  e.det = 0;
}

bool IsRotEllipseValid(const SRotEllipse& e) {
  // det is the cross product of a1 and c1, so it is 0 when c0 lies on the line through a0 and b0.
  return (e.a1.x != e.b1.x || e.a1.y != e.b1.y) && e.det != 0.0f;
}

bool SetupRotEllipse(SRotEllipse& e, const sFPos& a0, const sFPos& b0, const sFPos& c0) {
  e.a0 = a0;
  e.b0 = b0;
  e.c0 = c0;
  // Because o1 is the midpoint of a0 and b0, a1 is always the negation of b1.
  e.o1 = sFPos{(a0.x + b0.x) / 2.0f, (a0.y + b0.y) / 2.0f};
  e.a1 = sFPos{a0.x - e.o1.x, a0.y - e.o1.y};
  e.b1 = sFPos{b0.x - e.o1.x, b0.y - e.o1.y};
  e.c1 = sFPos{c0.x - e.o1.x, c0.y - e.o1.y};
  e.det = e.a1.x * e.c1.y - e.a1.y * e.c1.x;
  e.enable = IsRotEllipseValid(e);
  if (!e.enable) return false;
  const sFPos a = e.a1, c = e.c1;
  // A2 and B2 first hold the squared lengths of a1 and c1; the branch keeps the longer one and
  // recomputes the other. Example: a0 (0,0), b0 (4,0), c0 (2,1) give a1 (-2,0), c1 (0,1), A2 4, B2
  // 1, so the else branch runs: B2 = 4*1/(4-0) = 1, L 1, M 0, N 4, and the curve is x^2 + 4y^2 =
  // 4.
  e.A2 = a.x * a.x + a.y * a.y;
  e.B2 = c.x * c.x + c.y * c.y;
  const Single cross = a.x * c.y - a.y * c.x;
  const Single dot = a.x * c.x + a.y * c.y;
  if (e.B2 >= e.A2) {
    // The axis along c1 with semi-axis |c1|; the other chosen so that a0 and
    // b0 lie on the curve.
    const Single t1 = cross * cross / e.B2;
    const Single t2 = dot * dot / e.B2;
    e.A2 = std::fabs(e.B2 * t1 / (e.B2 - t2));
    e.L = e.A2 * (c.x * c.x) / e.B2 + c.y * c.y;
    e.M = (e.A2 / e.B2 - 1.0f) * c.x * c.y;
    e.N = e.A2 * (c.y * c.y) / e.B2 + c.x * c.x;
  } else {
    // The axis along a1 with semi-axis |a1|; c0 on the curve.
    const Single t3 = dot * dot / e.A2;
    const Single t4 = cross * cross / e.A2;
    e.B2 = std::fabs(e.A2 * t4 / (e.A2 - t3));
    e.L = e.B2 * (a.x * a.x) / e.A2 + a.y * a.y;
    e.M = (e.B2 / e.A2 - 1.0f) * a.x * a.y;
    e.N = e.B2 * (a.y * a.y) / e.A2 + a.x * a.x;
  }
  e.P = e.L * e.A2 * e.B2;
  e.Q = e.L * e.N - e.M * e.M;
  // Rows where P - d^2 Q reaches 0 are the top and bottom of the curve, so k1 = sqrt(P / Q) is the
  // half height; the example gives P 4, Q 4, k1 1, rngFY -1..1.
  e.k1 = std::sqrt(e.P / e.Q);
  e.rngFY = sFRange{e.o1.y - e.k1, e.o1.y + e.k1};
  if (!std::isfinite(e.rngFY.min) || !std::isfinite(e.rngFY.max) ||
      std::fabs(e.rngFY.min) > 1e9f || std::fabs(e.rngFY.max) > 1e9f) {
    // Nearly collinear points give no usable rows.
    e.enable = false;
    return false;
  }
  // Rows rounded outward may miss the curve; GetEllipseRowSpan returns 0 for them.
  e.rngY = sRange{int32_t(std::floor(e.rngFY.min)), int32_t(std::ceil(e.rngFY.max))};
  return true;
}

int32_t GetEllipseRowSpan(const SRotEllipse& e, int32_t y, sFPos& p0, sFPos& p1) {
  if (y < e.rngY.min || y > e.rngY.max) return 0;
  const Single d = Single(y) - e.o1.y;
  // Solving L x^2 + 2 M x d + N d^2 = A2 B2 for x gives x = (-M d ± sqrt(P - d^2 Q)) / L. The
  // exact test at |d| == k1 forces q to 0, so rounding cannot turn a tangent row into no point or
  // two. In the example, row 0 gives 0 and 4, and row 1 gives the single point 2.
  const Single q = std::fabs(d) == e.k1 ? 0.0f : e.P - d * (d * e.Q);
  if (q < 0.0f) return 0;
  const Single r = std::sqrt(q);
  const Single fy = Single(y);
  if (r != 0.0f) {
    p0 = sFPos{e.o1.x + (-d * e.M - r) / e.L, fy};
    p1 = sFPos{e.o1.x + (r - d * e.M) / e.L, fy};
    return 2;
  }
  p0 = sFPos{e.o1.x - d * e.M / e.L, fy};
  return 1;
}

namespace {

sFPos ArcPoint(const SRotEllipse& e, Single t) {
  // t 0 maps to (b1.x, 0) and t 1 maps to (0, c1.y); only b1.x and c1.y are read.
  const Single a = t * 0.5f * Single(M_PI);
  return sFPos{Single(std::cos(double(a))) * e.b1.x, Single(std::sin(double(a))) * e.c1.y};
}

}  // namespace

void SubdivideEllipseArc(std::vector<sFPos>& list, int32_t index, const SRotEllipse& e,
                         bool first, Single tolerance, Single tHi, Single tLo, const sFPos& end,
                         const sFPos& start) {
  try {
    if (first) {
      list.insert(list.begin() + index, start);
      list.push_back(end);
      ++index;
    }
    // An interval of exactly 2^-10 still gets its midpoint, so the finest step is 2^-11.
    if (tHi - tLo < 0.0009765625f) return;
    const Single tm = (tHi + tLo) * 0.5f;
    const sFPos m = ArcPoint(e, tm);
    const Single cx = (start.x + end.x) * 0.5f - m.x, cy = (start.y + end.y) * 0.5f - m.y;
    if (cx * cx + cy * cy < tolerance * tolerance) return;
    // The upper half is filled first. Its insertions lie after index, so the lower half's
    // insertion point at index stays valid. The reverse order would shift it.
    list.insert(list.begin() + index, m);
    SubdivideEllipseArc(list, index + 1, e, false, tolerance, tHi, tm, end, m);
    SubdivideEllipseArc(list, index, e, false, tolerance, tm, tLo, m, start);
  } catch (const std::bad_alloc&) {
    // A point that cannot be had ends this branch; the arc is coarser there.
  }
}

bool MakeEllipsePoints(SRotEllipse& e, std::vector<sFPos>& out, const sFPos& a0, const sFPos& b0,
                       const sFPos& c0, bool outline, int32_t& count) {
  count = 0;
  if (!SetupRotEllipse(e, a0, b0, c0)) return false;
  try {
    out.clear();
    if (!outline) {
      // Each row yields at most two points; the int64 arithmetic keeps max - min + 1 from
      // overflowing.
      out.reserve(size_t(2) * size_t(int64_t(e.rngY.max) - e.rngY.min + 1));
      for (int32_t y = e.rngY.min; y <= e.rngY.max; ++y) {
        sFPos p0, p1;
        const int32_t k = GetEllipseRowSpan(e, y, p0, p1);
        if (k >= 1) out.push_back(p0);
        if (k == 2) out.push_back(p1);
        count += k;
      }
      return true;
    }
    std::vector<sFPos> arc;
    // The list runs from b1 at t 0 to c1 at t 1, with a tolerance of a quarter pixel.
    SubdivideEllipseArc(arc, 0, e, true, 0.25f, 1.0f, 0.0f, e.c1, e.b1);
    const int32_t n = int32_t(arc.size());
    // Fewer than two points means an allocation failed before both end points went in.
    if (n < 2) return false;
    out.reserve(size_t(4) * size_t(n - 1));
    // Each of the four passes emits n - 1 points and leaves out one end, so the quadrants join
    // without repeats. For s 1 the passes go from b1 toward c1, then from (-c1.x, c1.y) toward
    // -b1; s -1 repeats this mirrored through the centre. With n 3 this gives 8 points.
    for (const Single s : {1.0f, -1.0f}) {
      for (int32_t i = 0; i <= n - 2; ++i)
        out.push_back(sFPos{e.o1.x + s * arc[size_t(i)].x, e.o1.y + s * arc[size_t(i)].y});
      for (int32_t i = n - 1; i >= 1; --i)
        out.push_back(sFPos{e.o1.x - s * arc[size_t(i)].x, e.o1.y + s * arc[size_t(i)].y});
    }
    count = 4 * (n - 1);
    return true;
  } catch (const std::bad_alloc&) {
    // A failed reserve or push leaves no partial list behind.
    out.clear();
    count = 0;
    return false;
  } catch (const std::length_error&) {
    out.clear();
    count = 0;
    return false;
  }
}

bool BuildEllipsePoints(std::vector<sFPos>& out, const sFPos& a0, const sFPos& b0,
                        const sFPos& c0, bool outline, int32_t& count) {
  // A temporary ellipse, for callers that need only the points.
  SRotEllipse e;
  return MakeEllipsePoints(e, out, a0, b0, c0, outline, count);
}

void GetPointsXRange(sFRange& range, const sFPos* points, int32_t count) {
  // No points gives the range 0..0.
  if (points == nullptr || count <= 0) {
    range = sFRange{0, 0};
    return;
  }
  range = sFRange{points[0].x, points[0].x};
  for (int32_t i = 1; i < count; ++i) {
    range.min = std::min(range.min, points[i].x);
    range.max = std::max(range.max, points[i].x);
  }
}
