// The surface's straight-edged primitives: flat and gradient rectangles, the
// checkerboard, outlines, triangles and anti-aliased lines.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "main/ui/memoryGraphic.h"
#include "main/ui/memoryGraphicDraw.h"

using detail::BlendPixel;

namespace {

// Blends K with coverage 1 over the columns x0..x1 - 1 of the rows
// y0..y1 - 1; empty ranges draw nothing.
void FillSpan(TMemoryGraphic& g, int32_t x0, int32_t y0, int32_t x1, int32_t y1, TColor32 K,
              TBlendProc BlendRGB, TBlendProc BlendA) {
  for (int32_t y = y0; y < y1; ++y) {
    PColor32 p = g.Seek(x0, y);
    for (int32_t x = x0; x < x1; ++x, ++p)
      BlendPixel(*p, K, 1.0f, BlendRGB, BlendA);
  }
}

// The fraction of step i of a run of n: i / (n - 1), 0 for a run of one.
float RunFraction(int32_t i, int32_t n) {
  return float(i) / float(n > 1 ? n - 1 : 1);
}

// The four edges of an outline E pixels thick, each leaving out the corner
// pixel the next one draws, so that a one-pixel outline touches every border
// pixel exactly once.
void DrawEdges(TMemoryGraphic& g, const sBox& b, int32_t E, TColor32 CLeft, TColor32 CTop,
               TColor32 CRight, TColor32 CBottom, TBlendProc BlendRGB, TBlendProc BlendA) {
  const int32_t x1 = b.x + b.w, y1 = b.y + b.h;
  FillSpan(g, b.x, b.y, x1 - 1, b.y + E, CTop, BlendRGB, BlendA);
  FillSpan(g, b.x + 1, y1 - E, x1, y1, CBottom, BlendRGB, BlendA);
  FillSpan(g, b.x, b.y + 1, b.x + E, y1, CLeft, BlendRGB, BlendA);
  FillSpan(g, x1 - E, b.y, x1, y1 - 1, CRight, BlendRGB, BlendA);
}

}  // namespace

bool TMemoryGraphic::FillRectangle(const sRect& ARect, TColor32 AColor, TBlendProc BlendRGB,
                                   TBlendProc BlendA) {
  sBox b;
  if (!detail::ClipRect(*this, ARect, b)) return false;
  FillSpan(*this, b.x, b.y, b.x + b.w, b.y + b.h, AColor, BlendRGB, BlendA);
  return true;
}

bool TMemoryGraphic::FillRectangle(const sRect& ARect, TColor32 C0, TColor32 C1,
                                   TAppearanceDirection Dir, TBlendProc BlendRGB,
                                   TBlendProc BlendA) {
  sBox b;
  if (!detail::ClipRect(*this, ARect, b)) return false;
  const bool reversed = Dir == adBottomTop || Dir == adRightLeft;
  const TColor32 from = reversed ? C1 : C0;
  const TColor32 to = reversed ? C0 : C1;
  if (Dir == adTopBottom || Dir == adBottomTop) {
    for (int32_t j = 0; j < b.h; ++j) {
      const TColor32 K = LerpColor32(from, to, RunFraction(j, b.h));
      FillSpan(*this, b.x, b.y + j, b.x + b.w, b.y + j + 1, K, BlendRGB, BlendA);
    }
    return true;
  }
  std::vector<TColor32> row;
  try {
    row.resize(size_t(b.w));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int32_t i = 0; i < b.w; ++i)
    row[size_t(i)] = LerpColor32(from, to, RunFraction(i, b.w));
  for (int32_t j = 0; j < b.h; ++j) {
    PColor32 p = Seek(b.x, b.y + j);
    for (int32_t i = 0; i < b.w; ++i, ++p)
      BlendPixel(*p, row[size_t(i)], 1.0f, BlendRGB, BlendA);
  }
  return true;
}

bool TMemoryGraphic::FillRectangle(const sRect& ARect, TColor32 C0, TColor32 C1, TColor32 C2,
                                   TColor32 C3, TBlendProc BlendRGB, TBlendProc BlendA) {
  sBox b;
  if (!detail::ClipRect(*this, ARect, b)) return false;
  for (int32_t j = 0; j < b.h; ++j) {
    const float fy = RunFraction(j, b.h);
    const TColor32 left = LerpColor32(C0, C3, fy);
    const TColor32 right = LerpColor32(C1, C2, fy);
    PColor32 p = Seek(b.x, b.y + j);
    for (int32_t i = 0; i < b.w; ++i, ++p) {
      BlendPixel(*p, LerpColor32(left, right, RunFraction(i, b.w)), 1.0f, BlendRGB, BlendA);
    }
  }
  return true;
}

bool TMemoryGraphic::FillCheckBoard(const sRect& ARect, sSize ASize, TColor32 ACol1, TColor32 ACol2,
                                    TBlendProc BlendRGB, TBlendProc BlendA) {
  sBox b;
  if (ASize.x < 1 || ASize.y < 1 || !detail::ClipRect(*this, ARect, b)) return false;
  // The pattern starts at the clipped box, whose top-left is always ACol1.
  const int64_t cx = ASize.x, cy = ASize.y;
  for (int32_t j = 0; j < b.h; ++j) {
    const bool rowFirst = j % (2 * cy) < cy;
    PColor32 p = Seek(b.x, b.y + j);
    for (int32_t i = 0; i < b.w; ++i, ++p) {
      const bool colFirst = i % (2 * cx) < cx;
      BlendPixel(*p, rowFirst == colFirst ? ACol1 : ACol2, 1.0f, BlendRGB, BlendA);
    }
  }
  return true;
}

bool TMemoryGraphic::DrawRectangle(const sRect& ARect, int32_t EdgeWidth, TColor32 AColor,
                                   TBlendProc BlendRGB, TBlendProc BlendA) {
  sBox b;
  if (!detail::ClipRect(*this, ARect, b)) return false;
  if (b.w < EdgeWidth || b.h < EdgeWidth || EdgeWidth < 1) return true;
  DrawEdges(*this, b, EdgeWidth, AColor, AColor, AColor, AColor, BlendRGB, BlendA);
  return true;
}

bool TMemoryGraphic::DrawRectangle(const sRect& ARect, int32_t EdgeWidth, TColor32 CLeft,
                                   TColor32 CTop, TColor32 CRight, TColor32 CBottom,
                                   TBlendProc BlendRGB, TBlendProc BlendA) {
  sBox b;
  if (!detail::ClipRect(*this, ARect, b)) return false;
  if (EdgeWidth < 1 || int64_t(b.w) < 2 * int64_t(EdgeWidth) ||
      int64_t(b.h) < 2 * int64_t(EdgeWidth)) {
    return true;
  }
  DrawEdges(*this, b, EdgeWidth, CLeft, CTop, CRight, CBottom, BlendRGB, BlendA);
  return true;
}

bool TMemoryGraphic::DrawRectangle(const sRect& ARect, int32_t EdgeWidth, TColor32 CTopLeft,
                                   TColor32 CBottomRight, TBlendProc BlendRGB, TBlendProc BlendA) {
  return DrawRectangle(ARect, EdgeWidth, CTopLeft, CTopLeft, CBottomRight, CBottomRight, BlendRGB,
                       BlendA);
}

bool TMemoryGraphic::DrawLine(TPointSingle Pos0, TPointSingle Pos1, TColor32 AColor,
                              TBlendProc BlendRGB, TBlendProc BlendA) {
  if (!GetPrepared()) return false;
  for (float v : {Pos0.x, Pos0.y, Pos1.x, Pos1.y}) {
    if (!(std::fabs(v) < 1e9f)) return false;
  }
  // The box from floor of the smaller to ceil of the larger coordinates, cut
  // to the surface. A horizontal or vertical line has an empty box across
  // itself, so it is drawn when it is more than one pixel long and its row or
  // column lies on the surface.
  int64_t bx = int64_t(std::floor(std::min(Pos0.x, Pos1.x)));
  int64_t by = int64_t(std::floor(std::min(Pos0.y, Pos1.y)));
  int64_t bw = int64_t(std::ceil(std::max(Pos0.x, Pos1.x))) - bx;
  int64_t bh = int64_t(std::ceil(std::max(Pos0.y, Pos1.y))) - by;
  if (bx < 0) {
    bw += bx;
    bx = 0;
  }
  if (by < 0) {
    bh += by;
    by = 0;
  }
  bw = std::min(bw, int64_t(FWidth) - bx);
  bh = std::min(bh, int64_t(FHeight) - by);
  const bool drawn = (bw >= 1 && bh >= 1) || (bw > 1 && bh == 0 && by < FHeight) ||
                     (bh > 1 && bw == 0 && bx < FWidth);
  if (!drawn) return false;

  const auto clampInto = [](float v, int64_t start, int64_t len) {
    return std::clamp(v, float(start), float(start + len));
  };
  TPointSingle p0{clampInto(Pos0.x, bx, bw), clampInto(Pos0.y, by, bh)};
  TPointSingle p1{clampInto(Pos1.x, bx, bw), clampInto(Pos1.y, by, bh)};
  const bool xMajor = std::fabs(p1.x - p0.x) > std::fabs(p1.y - p0.y);
  // Walk along the major axis from the end with the smaller coordinate.
  float m0 = xMajor ? p0.x : p0.y, n0 = xMajor ? p0.y : p0.x;
  float m1 = xMajor ? p1.x : p1.y, n1 = xMajor ? p1.y : p1.x;
  if (m1 < m0) {
    std::swap(m0, m1);
    std::swap(n0, n1);
  }
  const float major = m1 - m0;
  const int32_t slope = major == 0.0f ? 0 : int32_t((n1 - n0) / major * 65536.0f + 0.5f);
  const int32_t first = int32_t(m0 + 0.5f), last = int32_t(m1 + 0.5f);
  int64_t q = int64_t(n0 * 65536.0f + 0.5f);
  const int32_t majorLimit = xMajor ? FWidth : FHeight;
  const int32_t minorLimit = xMajor ? FHeight : FWidth;
  const float alpha = float(AColor.a);
  const auto plot = [&](int32_t m, int64_t n, int32_t w) {
    if (w == 0 || m < 0 || m >= majorLimit || n < 0 || n >= minorLimit) return;
    // 16711425 = 255 * 65535: the colour's alpha and the 16-bit weight. The
    // same value weighs the alpha channel.
    const float a = alpha * float(w) / 16711425.0f;
    TColor32& p = xMajor ? *Seek(m, int32_t(n)) : *Seek(int32_t(n), m);
    detail::BlendPixelWeights(p, AColor, a, a, BlendRGB, BlendA);
  };
  for (int32_t m = first; m <= last; ++m, q += slope) {
    const int32_t f = int32_t(q & 65535);
    int32_t wNear = 65535 - f, wFar = f;
    if (m == last) {
      wNear >>= 2;
      wFar >>= 2;
    }
    plot(m, q >> 16, wNear);
    plot(m, (q >> 16) + 1, wFar);
  }
  return true;
}

bool TMemoryGraphic::DrawPolyLine(const TPointSingle* Pos, int32_t Count, TColor32 AColor,
                                  TBlendProc BlendRGB, TBlendProc BlendA) {
  if (Pos == nullptr || Count < 2) return false;
  for (int32_t i = 0; i + 1 < Count; ++i) {
    if (!DrawLine(Pos[i], Pos[i + 1], AColor, BlendRGB, BlendA)) return false;
  }
  return true;
}

bool TMemoryGraphic::DrawRoundRectangle(const sRect& ARect, int32_t EdgeWidth, TColor32 AColor,
                                        TBlendProc BlendRGB, TBlendProc BlendA) {
  sBox b;
  // Below 4 x 4 there is no straight edge between the corners.
  if (!detail::ClipRect(*this, ARect, b) || b.w < 4 || b.h < 4) return false;
  const int32_t x1 = b.x + b.w, y1 = b.y + b.h;
  const int32_t ex = std::clamp(EdgeWidth, 0, b.w), ey = std::clamp(EdgeWidth, 0, b.h);
  FillSpan(*this, b.x + 2, b.y, x1 - 2, b.y + ey, AColor, BlendRGB, BlendA);
  FillSpan(*this, b.x + 2, y1 - ey, x1 - 2, y1, AColor, BlendRGB, BlendA);
  FillSpan(*this, b.x, b.y + 2, b.x + ex, y1 - 2, AColor, BlendRGB, BlendA);
  FillSpan(*this, x1 - ex, b.y + 2, x1, y1 - 2, AColor, BlendRGB, BlendA);
  // Each corner is rounded by three half-weight pixels inside it; the corner
  // pixel itself stays as it was.
  const int32_t xs[2] = {b.x, x1 - 1}, ys[2] = {b.y, y1 - 1};
  for (int32_t cy = 0; cy < 2; ++cy) {
    for (int32_t cx = 0; cx < 2; ++cx) {
      const int32_t x = xs[cx], y = ys[cy];
      const int32_t inX = cx == 0 ? 1 : -1, inY = cy == 0 ? 1 : -1;
      for (const TPoint& q : {TPoint{x, y + inY}, TPoint{x + inX, y}, TPoint{x + inX, y + inY}}) {
        detail::BlendPixelWeights(*Seek(q.x, q.y), AColor, 0.5f, 1.0f, BlendRGB, BlendA);
      }
    }
  }
  return true;
}

namespace {

// The triangle pointing in a direction inside a clipped box: its base on one
// side, its apex at the middle of the opposite side. Lines run along the
// direction; line k lies k pixels in from the outer edge across it, and on it
// step i counts from the apex side.
struct STriangle {
  sBox box;
  TAppearanceDirection dir;
  int32_t along = 0, across = 0;
  // The edge's coverage is (t * (2i + 1) + u * (2j + 1) + o) / 4, j the
  // line's distance from the outer edge, normalised to the box's aspect.
  float t = 1, u = 1, o = 0;

  STriangle(const sBox& b, TAppearanceDirection d) : box(b), dir(d) {
    const bool horizontal = d == adLeftRight || d == adRightLeft;
    along = horizontal ? b.w : b.h;
    across = horizontal ? b.h : b.w;
    const float half = float(across) / 2.0f, length = float(along);
    if (half < length) {
      u = 1.0f;
      t = half / length;
      o = 2.0f - 2.0f * half;
    } else {
      t = 1.0f;
      u = length / half;
      o = 2.0f - 2.0f * length;
    }
  }

  [[nodiscard]] float Coverage(int32_t i, int32_t j) const {
    return (t * float(2 * i + 1) + u * float(2 * j + 1) + o) / 4.0f;
  }

  [[nodiscard]] TPoint Pixel(int32_t k, int32_t i) const {
    switch (dir) {
      case adLeftRight:
        return {box.x + along - 1 - i, box.y + k};
      case adRightLeft:
        return {box.x + i, box.y + k};
      case adTopBottom:
        return {box.x + k, box.y + along - 1 - i};
      default:
        return {box.x + k, box.y + i};
    }
  }

  // plot(k, i, coverage) for every covered pixel: both halves from the two
  // outer edges inwards, each line from the base until its first uncovered
  // pixel, the middle line of an odd box last.
  template <typename Plot>
  void Walk(Plot plot) const {
    const auto line = [&](int32_t k, int32_t j) {
      for (int32_t i = along - 1; i >= 0; --i) {
        const float v = Coverage(i, j);
        if (v <= 0.0f) break;
        plot(k, i, detail::EdgeCoverage(v));
      }
    };
    for (int32_t j = 0; j < across / 2; ++j) {
      line(j, j);
      line(across - 1 - j, j);
    }
    if (across % 2 == 1) line(across / 2, across / 2);
  }
};

}  // namespace

bool TMemoryGraphic::FillIsoscelesTriangle(const sRect& ARect, TColor32 AColor,
                                           TAppearanceDirection Direction, TBlendProc BlendRGB,
                                           TBlendProc BlendA) {
  sBox b;
  if (!detail::ClipRect(*this, ARect, b)) return false;
  const STriangle tri(b, Direction);
  tri.Walk([&](int32_t k, int32_t i, float c) {
    const TPoint p = tri.Pixel(k, i);
    BlendPixel(*Seek(p.x, p.y), AColor, c, BlendRGB, BlendA);
  });
  return true;
}

bool TMemoryGraphic::FillIsoscelesTriangle(const sRect& ARect, TColor32 C0, TColor32 C1,
                                           TColor32 C2, TAppearanceDirection Direction,
                                           TBlendProc BlendRGB, TBlendProc BlendA) {
  sBox b;
  if (!detail::ClipRect(*this, ARect, b) || b.w < 2 || b.h < 2) return false;
  const STriangle tri(b, Direction);
  // Along the base from C0 through the mean of C0 and C1 on the middle line
  // to C1; along each line from its base colour to C2 at the apex.
  tri.Walk([&](int32_t k, int32_t i, float c) {
    const TColor32 base = LerpColor32(C0, C1, RunFraction(k, tri.across));
    const TColor32 K = LerpColor32(C2, base, RunFraction(i, tri.along));
    const TPoint p = tri.Pixel(k, i);
    BlendPixel(*Seek(p.x, p.y), K, c, BlendRGB, BlendA);
  });
  return true;
}

bool TMemoryGraphic::FillRightTriangle(TPoint P0, TPoint P1, TColor32 AColor, TBlendProc BlendRGB,
                                       TBlendProc BlendA) {
  // The box spanned by the points; the right angle at (P1.x, P0.y) and the
  // slanted edge from P0 to P1, anti-aliased as one half of the isosceles
  // triangle of twice the height pointing at P0.
  const int64_t x0 = std::min(P0.x, P1.x), y0 = std::min(P0.y, P1.y);
  const int64_t w = std::abs(int64_t(P1.x) - P0.x), h = std::abs(int64_t(P1.y) - P0.y);
  sBox b;
  if (!detail::ClipBox(*this, x0, y0, w, h, b) || int64_t(b.h) * 2 > INT32_MAX) return false;
  const STriangle tri(sBox{0, 0, b.w, 2 * b.h}, adLeftRight);
  const bool leftToRight = P0.x < P1.x, topDown = P0.y < P1.y;
  for (int32_t row = 0; row < b.h; ++row) {
    // Rows from P0's side; j counts from P1's row, the outer edge.
    const int32_t j = b.h - 1 - row;
    const int32_t y = topDown ? b.y + row : b.y + b.h - 1 - row;
    for (int32_t i = b.w - 1; i >= 0; --i) {
      const float v = tri.Coverage(i, j);
      if (v <= 0.0f) break;
      const int32_t x = leftToRight ? b.x + i : b.x + b.w - 1 - i;
      BlendPixel(*Seek(x, y), AColor, detail::EdgeCoverage(v), BlendRGB, BlendA);
    }
  }
  return true;
}
