#include "main/raster/channelDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "main/raster/numericSafe.h"
#include "main/raster/paintSlots.h"

namespace {

using detail::AllFinite;
using detail::TruncSat;
using detail::TruncSat32;
using detail::TruncToByte;

thread_local constinit fptrChannelPixelPut tChannelPixelPut = &ChannelPixelPutPlain;

// Keeps every 64-bit sum in SpanCoverage and the loop bounds far from overflow;
// no position that can reach a channel comes near it.
constexpr int64_t kSatLimit = int64_t(1) << 60;

// Truncation toward zero into the range above (NaN gives 0).
int64_t TruncSat64(float v) {
  return TruncSat(v, -kSatLimit, kSatLimit);
}

// The inclusive index range [trunc(lo), trunc(hi)] cut to [0, size - 1];
// false when nothing remains.
bool ClipRange(int64_t lo, int64_t hi, int32_t size, int32_t& first, int32_t& last) {
  lo = std::max<int64_t>(lo, 0);
  hi = std::min<int64_t>(hi, int64_t(size) - 1);
  if (lo > hi) return false;
  first = int32_t(lo);
  last = int32_t(hi);
  return true;
}

// ---- Discs ----------------------------------------------------------------
//
// All three disc rules share the lattice of fifths of a pixel: R = trunc(5r),
// centre (trunc(5 mx), trunc(5 my)), and for pixel (x, y) its top-left corner
// (w, u) = (5x - cx, 5y - cy). Above radius 3 the four pixel corners decide
// between skipped, full and partial (a corner is outside at distance² >= R²);
// up to radius 3 every pixel is partial. A partial pixel is measured by the
// 25 samples (w + i, u + j), i, j = 0..4, that lie strictly inside.
//
// The visited pixels are x = trunc(mx - r) .. trunc(mx + r) (likewise y), cut
// to the channel: every writer ignores outside pixels, so cutting changes no
// result. With r <= kMaxDiscRadius and the box meeting the channel, |w| and |u|
// stay below 5r + 10, so w² + u² and (w² + u²) * 255 fit in 64 bits.

struct DiscLattice {
  int32_t x0, x1, y0, y1;  // visited pixels, inclusive, inside the channel
  int64_t cx, cy;
  int64_t R2;
  bool byCorners;  // r > 3
};

bool SetupDisc(const TChannel& ch, float mx, float my, float r, DiscLattice& d) {
  if (!ch.isEnable() || !AllFinite({mx, my, r})) return false;
  if (!(r > 0.0f) || r > kMaxDiscRadius) return false;
  if (!ClipRange(TruncSat64(mx - r), TruncSat64(mx + r), ch.Width(), d.x0, d.x1)) return false;
  if (!ClipRange(TruncSat64(my - r), TruncSat64(my + r), ch.Height(), d.y0, d.y1)) return false;
  const int64_t R = TruncSat64(r * 5);
  d.R2 = R * R;
  d.cx = TruncSat64(mx * 5);
  d.cy = TruncSat64(my * 5);
  d.byCorners = r > 3.0f;
  return true;
}

int32_t CountDiscSamples(int64_t w, int64_t u, int64_t R2) {
  int32_t count = 0;
  for (int64_t j = 0; j < 5; ++j) {
    const int64_t uu = (u + j) * (u + j);
    for (int64_t i = 0; i < 5; ++i)
      if ((w + i) * (w + i) + uu < R2) ++count;
  }
  return count;
}

enum class DiscPixel { kFull, kPartial };

// Calls visit (x, y, kind, w, u) for every full or partial pixel, row by row.
template <class Visit>
void WalkDisc(const DiscLattice& d, Visit&& visit) {
  for (int32_t y = d.y0; y <= d.y1; ++y) {
    const int64_t u = 5 * int64_t(y) - d.cy;
    // The corner sums are a w term plus a u term, so all four corners are
    // outside exactly when the nearest is, and none when the farthest is not.
    const int64_t uNear = std::min(u * u, (u + 5) * (u + 5));
    const int64_t uFar = std::max(u * u, (u + 5) * (u + 5));
    for (int32_t x = d.x0; x <= d.x1; ++x) {
      const int64_t w = 5 * int64_t(x) - d.cx;
      if (!d.byCorners) {
        visit(x, y, DiscPixel::kPartial, w, u);
        continue;
      }
      const int64_t wNear = std::min(w * w, (w + 5) * (w + 5));
      const int64_t wFar = std::max(w * w, (w + 5) * (w + 5));
      if (wNear + uNear >= d.R2) continue;
      visit(x, y, wFar + uFar < d.R2 ? DiscPixel::kFull : DiscPixel::kPartial, w, u);
    }
  }
}

// Where exDrawCircle8 and DrawCircle8 differ: the writer of every pixel except
// partial anti-aliased raise-only ones, which always go to the callback.
template <class Write>
void DrawCircle8Rule(TChannel& ch, float mx, float my, float r, uint8_t color, float alpha,
                     bool antialias, bool ifAboveOnly, Write&& write) {
  DiscLattice d;
  if (!SetupDisc(ch, mx, my, r, d)) return;
  const fptrChannelPixelPut put = tChannelPixelPut;
  const uint8_t full = TruncToByte(color * alpha);
  const uint8_t a255 = TruncToByte(alpha * 255);
  WalkDisc(d, [&](int32_t x, int32_t y, DiscPixel kind, int64_t w, int64_t u) {
    if (kind == DiscPixel::kFull) {
      if (!ifAboveOnly)
        write(x, y, color, a255);
      else if (ch.getColor(x, y) < full)
        write(x, y, full, 255);
      return;
    }
    if (!antialias) {
      write(x, y, color, a255);
      return;
    }
    const uint8_t c = uint8_t(a255 * CountDiscSamples(w, u, d.R2) / 25);
    if (!ifAboveOnly)
      write(x, y, color, c);
    else if (ch.getColor(x, y) < c)
      put(ch, x, y, c, 255);
  });
}

// ---- Anti-aliased spans -------------------------------------------------------
//
// A span runs along a row (kAlongX) or a column; "at" is the fixed row or
// column, positions along the span are 1/64-pixel SpanCoverage positions.

// exDrawAntiXLine / exDrawAntiYLine: pixels trunc(centre - r) .. trunc(centre
// + r) of line trunc(at) get SpanCoverage (trunc(centre * 64), i,
// trunc(alpha * 255), trunc(r * 64)) through the callback, where it raises
// them.
template <bool kAlongX>
void ExDrawAntiSpan(TChannel& ch, float centre, float at, float r, float alpha) {
  if (!ch.isEnable() || !AllFinite({centre, at, r}) || !(r > 0.0f)) return;
  const int64_t line = TruncSat64(at);
  if (line < 0 || line >= SpanBreadth<kAlongX>(ch)) return;
  int32_t first, last;
  if (!ClipRange(TruncSat64(centre - r), TruncSat64(centre + r), SpanLength<kAlongX>(ch), first,
                 last))
    return;
  const fptrChannelPixelPut put = tChannelPixelPut;
  const uint8_t a255 = TruncToByte(alpha * 255);
  const int64_t centre64 = TruncSat64(centre * 64);
  const int64_t half64 = TruncSat64(r * 64);
  for (int32_t i = first; i <= last; ++i) {
    const int32_t x = kAlongX ? i : int32_t(line), y = kAlongX ? int32_t(line) : i;
    const uint8_t v = SpanCoverage(centre64, i, a255, half64);
    if (v > ch.getColor(x, y)) put(ch, x, y, v, 255);
  }
}

// qr61DrawAntiXLine / qr61DrawAntiYLine: the span from p1 to p2 on line at,
// pixels trunc(p1 - 1) .. trunc(p2 + 1), stored by qr11_PixelPut.
template <bool kAlongX>
void Qr61DrawAntiSpan(TChannel& ch, float p1, float p2, int32_t at, uint8_t color, float alpha,
                      bool ifAboveOnly) {
  if (!ch.isEnable() || at < 0 || at >= SpanBreadth<kAlongX>(ch) || !AllFinite({p1, p2})) return;
  int32_t first, last;
  if (!ClipRange(TruncSat64(p1 - 1), TruncSat64(p2 + 1), SpanLength<kAlongX>(ch), first, last))
    return;
  const uint8_t v = TruncToByte(color * alpha);
  const int64_t centre64 = TruncSat64((p1 + p2) / 2 * 64);
  const int64_t half64 = TruncSat64((p2 - p1) / 2 * 64);
  for (int32_t i = first; i <= last; ++i) {
    const int32_t x = kAlongX ? i : at, y = kAlongX ? at : i;
    const uint8_t c = SpanCoverage(centre64, i, v, half64);
    if (ifAboveOnly && ch.getColor(x, y) >= c) continue;
    ch.qr11_PixelPut(x, y, c, 255);
  }
}

// ---- Polygon fill -----------------------------------------------------------
//
// One pass scans lines (rows, or columns) and fills spans between pairs of
// crossings along them. In the names below "a" is the scan axis (y for the row
// pass) and "b" the axis along a span (x for the row pass). Each line is
// sampled at a, a + 1/4, a + 1/2 and a + 3/4; sample heights are kept as
// quarter counts q = 4a + k: a height within an edge's range whose upper end
// is lowered by 0.01 (so that a shared vertex counts once) is exactly
// 4 * lo <= q < 4 * hi, with no rounding at any coordinate.

struct PolyEdge {
  int64_t lo4, hi4;  // 4 * the smaller and larger end on the scan axis
  double a0, b0;     // its first point
  double da, db;     // its second point minus its first
  bool flat;         // abs(dx) >= abs(dy), the same test in both passes
  double slope;      // abs(db / da)
};

struct Crossing {
  double pos;
  bool flat;
  double slope;
};

// Stable: equal positions keep the edge order. Most lines cross a handful of
// edges, where an insertion sort beats stable_sort's scratch allocation.
void SortCrossings(std::vector<Crossing>& c) {
  const auto before = [](const Crossing& l, const Crossing& r) { return l.pos < r.pos; };
  if (c.size() > 16) {
    std::stable_sort(c.begin(), c.end(), before);
    return;
  }
  for (size_t i = 1; i < c.size(); ++i) {
    const Crossing item = c[i];
    size_t j = i;
    for (; j > 0 && before(item, c[j - 1]); --j)
      c[j] = c[j - 1];
    c[j] = item;
  }
}

template <bool kRows>
void FillPolygonPass(TChannel& ch, const std::vector<TPoint>& pts, int32_t first, int32_t last) {
  const auto scanOf = [](const TPoint& p) { return int64_t(kRows ? p.y : p.x); };
  const auto spanOf = [](const TPoint& p) { return int64_t(kRows ? p.x : p.y); };
  std::vector<PolyEdge> edges;
  edges.reserve(pts.size());
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const int64_t a0 = scanOf(pts[i]), a1 = scanOf(pts[i + 1]);
    if (a0 == a1) continue;
    const int64_t b0 = spanOf(pts[i]), b1 = spanOf(pts[i + 1]);
    const int64_t da = a1 - a0, db = b1 - b0;
    const int64_t dx = kRows ? db : da, dy = kRows ? da : db;
    edges.push_back({4 * std::min(a0, a1), 4 * std::max(a0, a1), double(a0), double(b0), double(da),
                     double(db), std::abs(dx) >= std::abs(dy), std::abs(double(db) / double(da))});
  }
  // The flat ends are pulled in on rows, the steep ends on columns: the pass
  // across an edge measures it well, the pass along it would overfill.
  const auto shifts = [](const Crossing& c) { return kRows ? c.flat : !c.flat; };
  const double limit = kRows ? ch.Width() : ch.Height();
  // Grows as needed: a line may cross any number of edges.
  std::vector<Crossing> crossings;
  for (int32_t s = first; s <= last; ++s) {
    crossings.clear();
    const int64_t q0 = 4 * int64_t(s);
    for (const PolyEdge& e : edges) {
      if (q0 + 3 < e.lo4 || q0 >= e.hi4) continue;
      double sum = 0.0;
      int32_t hits = 0;
      for (int64_t q = q0; q < q0 + 4; ++q) {
        if (q < e.lo4 || q >= e.hi4) continue;
        sum += e.b0 + e.db * (double(q) / 4.0 - e.a0) / e.da;
        ++hits;
      }
      crossings.push_back({sum / hits, e.flat, e.slope});
    }
    // Equal positions keep the edge order, which decides how they pair.
    SortCrossings(crossings);
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      double A = std::max(crossings[i].pos, 0.0);
      double B = std::min(crossings[i + 1].pos, limit);
      if (shifts(crossings[i])) A += crossings[i].slope / 2;
      if (shifts(crossings[i + 1])) B -= crossings[i + 1].slope / 2;
      if (!(B > A)) continue;
      if constexpr (kRows)
        ch.qr61DrawAntiXLine(float(A), float(B), s, 255, 1.0f, true);
      else
        ch.qr61DrawAntiYLine(float(A), float(B), s, 255, 1.0f, true);
    }
  }
}

}  // namespace

void ChannelPixelPutPlain(TChannel& channel, int32_t x, int32_t y, uint8_t value,
                          uint8_t coverage) {
  if (x < 0 || y < 0 || x >= channel.Width() || y >= channel.Height()) return;
  PutPixel8Plain(channel.seek(x, y), x, y, value, coverage);
}

void SetChannelPixelPutProc(fptrChannelPixelPut proc) {
  tChannelPixelPut = proc != nullptr ? proc : &ChannelPixelPutPlain;
}

fptrChannelPixelPut GetChannelPixelPutProc() {
  return tChannelPixelPut;
}

uint8_t SpanCoverage(int64_t centre64, int32_t x, uint8_t value, int64_t half64) {
  centre64 = std::clamp(centre64, -kSatLimit, kSatLimit);
  half64 = std::clamp(half64, -kSatLimit, kSatLimit);
  const int64_t e = centre64 - 64 * int64_t(x);
  if (std::abs(e) + 64 < half64) return value;
  // abs(64x + i - centre64) < half64 holds for e - half64 < i < e + half64.
  const int64_t lo = std::max<int64_t>(e - half64 + 1, 0);
  const int64_t hi = std::min<int64_t>(e + half64 - 1, 63);
  const int64_t count = hi >= lo ? hi - lo + 1 : 0;
  return uint8_t(count * value / 64);
}

// ---- TChannel drawing ---------------------------------------------------------

void TChannel::drawPattern(float ofsX, float ofsY, int32_t w, int32_t h, float pitX, float pitY,
                           float r) {
  if (!isEnable() || !AllFinite({ofsX, ofsY, pitX, pitY, r})) return;
  // A pitch that is not positive would never reach the end.
  if (!(pitX > 0.0f) || !(pitY > 0.0f)) return;
  const float W = float(std::min(std::max(w, 2), m_dwWidth));
  const float H = float(std::min(std::max(h, 2), m_dwHeight));
  for (float y = ofsY; y <= H; y += pitY) {
    for (float x = ofsX; x <= W; x += pitX) {
      exDrawCircle8(x, y, r, 255, 1.0f, true, false);
      if (x + pitX == x) break;  // a pitch too small to move x any further
    }
    if (y + pitY == y) break;
  }
}

void TChannel::exDrawCircle8(float mx, float my, float r, uint8_t color, float alpha,
                             bool antialias, bool ifAboveOnly) {
  const fptrChannelPixelPut put = tChannelPixelPut;
  DrawCircle8Rule(*this, mx, my, r, color, alpha, antialias, ifAboveOnly,
                  [&](int32_t x, int32_t y, uint8_t value, uint8_t coverage) {
                    put(*this, x, y, value, coverage);
                  });
}

void TChannel::DrawCircle8(float mx, float my, float r, uint8_t color, float alpha, bool antialias,
                           bool ifAboveOnly) {
  // Every visited pixel is inside, which is the writer's inside test.
  DrawCircle8Rule(*this, mx, my, r, color, alpha, antialias, ifAboveOnly,
                  [&](int32_t x, int32_t y, uint8_t value, uint8_t coverage) {
                    PutPixel8Plain(seek(x, y), x, y, value, coverage);
                  });
}

void TChannel::qr11_DrawCircle(float mx, float my, float r, uint8_t color, float alpha,
                               bool ifAboveOnly, bool doSmooth) {
  DiscLattice d;
  if (!SetupDisc(*this, mx, my, r, d)) return;
  const int64_t o = TruncToByte(color * alpha);
  WalkDisc(d, [&](int32_t x, int32_t y, DiscPixel kind, int64_t w, int64_t u) {
    // Radii below 1/5 have R = 0: no sample is inside, so t is never used and
    // the division by R² is skipped.
    int64_t t = 0;
    if (doSmooth && d.R2 > 0) t = std::max<int64_t>(0, 255 - (w * w + u * u) * 255 / d.R2);
    if (kind == DiscPixel::kFull) {
      const uint8_t B = uint8_t(doSmooth ? o * t / 256 : o);
      if (!ifAboveOnly || getColor(x, y) < B) qr11_PixelPut(x, y, B, 255);
      return;
    }
    const int64_t count = CountDiscSamples(w, u, d.R2);
    const uint8_t C = uint8_t(doSmooth ? o * t * count / 6400 : o * count / 25);
    if (!ifAboveOnly)
      qr11_PixelPut(x, y, color, C);
    else if (getColor(x, y) < C)
      qr11_PixelPut(x, y, C, 255);
  });
}

void TChannel::exDrawAntiXLine(float mx, float my, float r, uint8_t, float alpha, bool) {
  ExDrawAntiSpan<true>(*this, mx, my, r, alpha);
}

void TChannel::exDrawAntiYLine(float mx, float my, float r, uint8_t, float alpha, bool) {
  ExDrawAntiSpan<false>(*this, my, mx, r, alpha);
}

void TChannel::qr61DrawAntiXLine(float x1, float x2, int32_t y, uint8_t color, float alpha,
                                 bool ifAboveOnly) {
  Qr61DrawAntiSpan<true>(*this, x1, x2, y, color, alpha, ifAboveOnly);
}

void TChannel::qr61DrawAntiYLine(float y1, float y2, int32_t x, uint8_t color, float alpha,
                                 bool ifAboveOnly) {
  Qr61DrawAntiSpan<false>(*this, y1, y2, x, color, alpha, ifAboveOnly);
}

void TChannel::DrawPolyRect(const TPoint* p, int32_t num) {
  if (!isEnable() || p == nullptr || num < 4) return;
  // A run of equal consecutive points counts as one point.
  std::vector<TPoint> pts(p, p + num);
  pts.erase(std::unique(pts.begin(), pts.end(),
                        [](const TPoint& l, const TPoint& r) { return l.x == r.x && l.y == r.y; }),
            pts.end());
  if (pts.size() < 4) return;
  int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
  for (const TPoint& q : pts) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  // Lines outside the channel would draw nothing; only the lines crossing the
  // bounding box and the channel are scanned.
  int32_t first, last;
  if (ClipRange(minY, maxY, m_dwHeight, first, last))
    FillPolygonPass<true>(*this, pts, first, last);
  if (ClipRange(minX, maxX, m_dwWidth, first, last))
    FillPolygonPass<false>(*this, pts, first, last);
}

void TChannel::DrawPolygon(const TPoint* p, int32_t num) {
  if (p == nullptr || num <= 0 || num == INT32_MAX) return;
  // The closing point goes into a copy: the caller's array holds num points.
  std::vector<TPoint> closed(p, p + num);
  closed.push_back(p[0]);
  DrawPolyRect(closed.data(), num + 1);
}

void TChannel::DrawNLine(float x1, float y1, float x2, float y2, float n, uint8_t) {
  if (!AllFinite({x1, y1, x2, y2, n})) return;
  const float h = n / 2;
  const float dx = x2 - x1, dy = y2 - y1;
  const float len = std::sqrt(dx * dx + dy * dy);
  float nx = 0.0f, ny = 0.0f, mx = 0.0f, my = 0.0f;
  if (len != 0.0f) {
    nx = -dy * h / len;
    ny = dx * h / len;
    mx = dy * h / len;
    my = -dx * h / len;
  }
  const TPoint corners[5] = {
      {TruncSat32(x1 + nx), TruncSat32(y1 + ny)}, {TruncSat32(x2 + nx), TruncSat32(y2 + ny)},
      {TruncSat32(x2 + mx), TruncSat32(y2 + my)}, {TruncSat32(x1 + mx), TruncSat32(y1 + my)},
      {TruncSat32(x1 + nx), TruncSat32(y1 + ny)},
  };
  DrawPolyRect(corners, 5);
}
