// The small geometry the free-transform engine's units share: marker tests,
// angle wrapping, line intersection and the frame's derived points.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "main/raster/geomRecords.h"
#include "main/raster/rounding.h"
#include "main/transform/transformGeometry.h"

namespace selection_detail {

// 0 corner, 1 edge, 2 anchor, 3 inner boundary, 4 outer boundary, 5 the rest;
// bit 7 of a marker is a flag of the caller's and is ignored.
inline int32_t getMarkerClass(int32_t marker) {
  const int32_t m = marker & 0x7F;
  if (m <= mtBottomLeft) return 0;
  if (m <= mtLeft) return 1;
  if (m == mtAnchor) return 2;
  if (m == mtInnerBoundary) return 3;
  if (m == mtOuterBoundary) return 4;
  return 5;
}

// A half-open square of half-size d about the marker; d = 0 only hits the
// marker's exact position.
inline bool IsPointOnMarker(const sFPos& p, const sFPos& m, Single d) {
  if (d == 0) return p.x == m.x && p.y == m.y;
  return m.x - d <= p.x && p.x < m.x + d && m.y - d <= p.y && p.y < m.y + d;
}

// Wrapped once into [-pi, pi].
inline Single WrapAngle(Single a) {
  const Single pi = std::numbers::pi_v<Single>;
  if (a < -pi) return a + 2 * pi;
  if (a > pi) return a - 2 * pi;
  return a;
}

inline int32_t TruncToInt(Single v) {
  return detail::SaturateIntegral(std::trunc(v));
}

// Where the line through p1, p2 meets the line through q1, q2, in double;
// false with x unchanged when they are parallel.
inline bool intersectLines(const sFPos& p1, const sFPos& p2, const sFPos& q1, const sFPos& q2,
                           sFPos& x) {
  const double ex = double(q1.x) - q2.x, ey = double(q1.y) - q2.y;
  const double s1 = ((double(p1.y) - q2.y) * ex - (double(p1.x) - q2.x) * ey) / 2;
  const double s2 = ((double(q2.y) - p2.y) * ex - (double(q2.x) - p2.x) * ey) / 2;
  const double s = s1 + s2;
  if (s == 0) return false;
  x.x = Single(p1.x + (double(p2.x) - p1.x) * s1 / s);
  x.y = Single(p1.y + (double(p2.y) - p1.y) * s1 / s);
  return true;
}

inline void calcEdgeMidPoints(TStdTransformPoints& p) {
  auto mid = [](const sFPos& a, const sFPos& b) { return sFPos{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  p[mtTop] = mid(p[mtTopLeft], p[mtTopRight]);
  p[mtRight] = mid(p[mtTopRight], p[mtBottomRight]);
  p[mtBottom] = mid(p[mtBottomRight], p[mtBottomLeft]);
  p[mtLeft] = mid(p[mtTopLeft], p[mtBottomLeft]);
}

inline sFPos calcFrameCenter(const TStdTransformPoints& p) {
  sFPos c;
  if (intersectLines(p[mtLeft], p[mtRight], p[mtTop], p[mtBottom], c)) return c;
  return sFPos{(p[mtLeft].x + p[mtRight].x) / 2, (p[mtBottom].y + p[mtTop].y) / 2};
}

inline sFPos rotateScalePoint(const sFPos& p, const sFPos& c, Single sx, Single sy, Single a) {
  const Single ca = std::cos(a), sa = std::sin(a);
  const Single dx = (p.x - c.x) * sx, dy = (p.y - c.y) * sy;
  return sFPos{c.x + (dx * ca - dy * sa), c.y + (dx * sa + dy * ca)};
}

// std::nearbyint in the default rounding mode (ties to even), without the
// library call. Below 2^22 in magnitude, v + 1.5 x 2^23 lies in [2^23, 2^24),
// where a float's last bit is worth 1, so the sum is v rounded ties to even
// (1.5 x 2^23 is even) and taking the constant away again is exact; copysign
// gives a zero result v's sign, as nearbyint does. From 2^23 on every float
// (and an infinity) is whole already. NaN, and the rare band between 2^22
// and 2^23, go to the library.
inline Single NearbyIntTiesEven(Single v) {
  constexpr Single kShift = 12582912.0f;  // 1.5 x 2^23
  const Single m = std::fabs(v);
  if (m < 4194304.0f) return std::copysign((v + kShift) - kShift, v);
  if (m >= 8388608.0f) return v;
  return std::nearbyint(v);
}

// (a x b x 32897) >> 23: a x b / 255 for bytes, the product rule of opacity
// and coverage.
inline Cardinal Product255(Cardinal a, Cardinal b) {
  return Cardinal((uint64_t(a) * b * 32897u) >> 23);
}

// The footprint of one destination pixel whose source corners are c,
// clipped to the source rectangle Rp: F the clipped box, aFull and aClip the
// areas of the box before and after clipping. False when a corner has no
// finite position (no source, or a homography that divides by 0, so nothing
// not a number reaches an integer), when no corner lies in Rp, or when the
// clipped box is empty.
inline bool ClipFootprint(const sFPos* c, const sFRect& Rp, sFRect& F, Single& aFull,
                          Single& aClip) {
  for (int32_t i = 0; i < 4; ++i) {
    if (!std::isfinite(c[i].x) || !std::isfinite(c[i].y)) return false;
  }
  bool any = false;
  for (int32_t i = 0; i < 4; ++i) {
    any = any || (Rp.x0 <= c[i].x && c[i].x < Rp.x1 && Rp.y0 <= c[i].y && c[i].y < Rp.y1);
  }
  if (!any) return false;
  F.x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
  F.x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  F.y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
  F.y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  aFull = (F.x1 - F.x0) * (F.y1 - F.y0);
  F.x0 = std::max(F.x0, Rp.x0), F.y0 = std::max(F.y0, Rp.y0);
  F.x1 = std::min(F.x1, Rp.x1), F.y1 = std::min(F.y1, Rp.y1);
  if (!(F.x0 < F.x1 && F.y0 < F.y1)) return false;
  aClip = (F.x1 - F.x0) * (F.y1 - F.y0);
  return true;
}

inline bool IsInside(const sRect& r, int64_t x, int64_t y) {
  return r.x0 <= x && x < r.x1 && r.y0 <= y && y < r.y1;
}

// The box clipped to an image of w x h; false when nothing is left.
inline bool ClipBoxToSize(sBox& box, int64_t w, int64_t h) {
  const int64_t x0 = std::max<int64_t>(box.x, 0), y0 = std::max<int64_t>(box.y, 0);
  const int64_t x1 = std::min<int64_t>(int64_t(box.x) + box.w, w);
  const int64_t y1 = std::min<int64_t>(int64_t(box.y) + box.h, h);
  if (x1 <= x0 || y1 <= y0) return false;
  box.x = int32_t(x0), box.y = int32_t(y0), box.w = int32_t(x1 - x0), box.h = int32_t(y1 - y0);
  return true;
}

template <typename TImage>
bool ClipBoxToImage(sBox& box, const TImage& dst) {
  return ClipBoxToSize(box, dst.Width(), dst.Height());
}

inline bool IntersectBox(sBox& box, const sRect& r) {
  const int64_t x0 = std::max<int64_t>(box.x, r.x0), y0 = std::max<int64_t>(box.y, r.y0);
  const int64_t x1 = std::min<int64_t>(int64_t(box.x) + box.w, r.x1);
  const int64_t y1 = std::min<int64_t>(int64_t(box.y) + box.h, r.y1);
  if (x1 <= x0 || y1 <= y0) return false;
  box.x = int32_t(x0), box.y = int32_t(y0), box.w = int32_t(x1 - x0), box.h = int32_t(y1 - y0);
  return true;
}

// The transformed region of a preview at a level: the corners' box clamped
// to the paper, divided by 2^level and rounded outwards.
inline sRect PreviewRegion(const TStdTransformPoints& snap, sSize paper, int32_t level) {
  const Single s = Single(1 << level);
  Single x0 = snap[0].x, x1 = x0, y0 = snap[0].y, y1 = y0;
  for (int32_t i = 1; i < 4; ++i) {
    x0 = std::min(x0, snap[i].x), x1 = std::max(x1, snap[i].x);
    y0 = std::min(y0, snap[i].y), y1 = std::max(y1, snap[i].y);
  }
  const Single pw = Single(paper.x), ph = Single(paper.y);
  sRect TR;
  TR.x0 = detail::FloorToInt32(std::clamp(x0, 0.0f, pw) / s);
  TR.y0 = detail::FloorToInt32(std::clamp(y0, 0.0f, ph) / s);
  TR.x1 = detail::CeilToInt32(std::clamp(x1, 0.0f, pw) / s);
  TR.y1 = detail::CeilToInt32(std::clamp(y1, 0.0f, ph) / s);
  return TR;
}

}  // namespace selection_detail
