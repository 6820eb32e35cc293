// The ellipse through three points that the shape fillers and the figure
// tools share: a0 and b0 are the two ends of one diameter, c0 a third point on
// the curve. Relative to the centre o1 the curve is
// L x^2 + 2 M x y + N y^2 = A2 B2. Every value is a Single, and every
// intermediate result is rounded to a Single, so replays give the same rows.
#pragma once

#include <cstdint>
#include <vector>

#include "main/raster/geomRecords.h"

struct SRotEllipse {
  bool enable = false;  // the three points define an ellipse
  Single det = 0;       // a1.x c1.y - a1.y c1.x
  sFPos a0{}, b0{}, c0{};
  sFPos a1{}, b1{}, c1{};  // the same minus the centre
  sFPos o1{};              // the centre, midpoint of a0 and b0
  Single A2 = 0, B2 = 0;   // squared semi-axes
  Single L = 0, M = 0, N = 0;
  Single P = 0;   // L A2 B2
  Single Q = 0;   // L N - M^2
  Single k1 = 0;  // half height: sqrt (P / Q)
  sFRange rngFY{};  // o1.y - k1 .. o1.y + k1
  sRange rngY{};    // floor and ceiling of rngFY
};

void ClearRotEllipse(SRotEllipse& e);
// a1 differs from b1 and det is not 0.
[[nodiscard]] bool IsRotEllipseValid(const SRotEllipse& e);
// Computes every field; returns enable.
bool SetupRotEllipse(SRotEllipse& e, const sFPos& a0, const sFPos& b0, const sFPos& c0);
// The points where integer row y (not y + 0.5) crosses the ellipse, left
// before right: 0, 1 or 2 of them.
int32_t GetEllipseRowSpan(const SRotEllipse& e, int32_t y, sFPos& p0, sFPos& p1);
// outline false: the row crossings of every row of rngY in order (count of
// them in count). outline true: the closed outline polygon of an axis-aligned
// ellipse (b1 on the horizontal axis, c1 on the vertical), from b0 through c0
// to a0 and back, without repeating its first point. False for a degenerate
// ellipse or when the points cannot be had.
bool MakeEllipsePoints(SRotEllipse& e, std::vector<sFPos>& out, const sFPos& a0, const sFPos& b0,
                       const sFPos& c0, bool outline, int32_t& count);
bool BuildEllipsePoints(std::vector<sFPos>& out, const sFPos& a0, const sFPos& b0,
                        const sFPos& c0, bool outline, int32_t& count);
// Adaptive halving of the quarter arc between parameters tLo and tHi, the
// arc point at t being (cos (t pi / 2) b1.x, sin (t pi / 2) c1.y): the
// midpoint is inserted at index while it lies at least tolerance from the
// chord's midpoint, and both halves are halved in turn, down to parameter
// steps of 2^-10. With first, start goes in at index and end at the list's
// end. The list stays ordered by t.
void SubdivideEllipseArc(std::vector<sFPos>& list, int32_t index, const SRotEllipse& e,
                         bool first, Single tolerance, Single tHi, Single tLo, const sFPos& end,
                         const sFPos& start);
// The least and greatest x of the points.
void GetPointsXRange(sFRange& range, const sFPos* points, int32_t count);
