// What the surface and its primitives share inside main/ui: the clip of a box
// to the surface and the blend of one pixel. Not for use outside main/ui.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "main/ui/color32.h"
#include "main/ui/memoryGraphic.h"

namespace detail {

// Clips the box (SX, SY, SW, SH) to a surface of width x height: a negative
// left or top edge is cut off by moving it to 0 and shrinking the size by as
// much; the size is then limited to what is left of the surface from there.
// False when either side ends below 1 (or the surface has no pixels). In 64
// bits: callers pass any box.
[[nodiscard]] inline bool ClipToSurface(int64_t SX, int64_t SY, int64_t SW, int64_t SH,
                                        int32_t width, int32_t height, sBox& out) {
  if (width < 1 || height < 1) return false;
  if (SX < 0) {
    SW += SX;
    SX = 0;
  }
  if (SY < 0) {
    SH += SY;
    SY = 0;
  }
  SW = std::min(SW, int64_t(width) - SX);
  SH = std::min(SH, int64_t(height) - SY);
  if (SW < 1 || SH < 1) return false;
  out = sBox{int32_t(SX), int32_t(SY), int32_t(SW), int32_t(SH)};
  return true;
}

// A block to move between two pixel arrays, in 64 bits: the caller's
// positions and sizes may be anything.
struct Block {
  int64_t dx, dy, sx, sy, w, h;
};

// Cuts a block to a destination of dMaxW x dMaxH and a source of sMaxW x
// sMaxH pixels: a negative destination position moves the source start, a
// negative source position the destination start, then the size is cut to
// both. False when nothing is left.
[[nodiscard]] inline bool ClipBlock(Block& b, int64_t dMaxW, int64_t dMaxH, int64_t sMaxW,
                                    int64_t sMaxH) {
  if (b.dx < 0) {
    b.sx -= b.dx;
    b.w += b.dx;
    b.dx = 0;
  }
  if (b.dy < 0) {
    b.sy -= b.dy;
    b.h += b.dy;
    b.dy = 0;
  }
  if (b.sx < 0) {
    b.dx -= b.sx;
    b.w += b.sx;
    b.sx = 0;
  }
  if (b.sy < 0) {
    b.dy -= b.sy;
    b.h += b.sy;
    b.sy = 0;
  }
  b.w = std::min({b.w, dMaxW - b.dx, sMaxW - b.sx});
  b.h = std::min({b.h, dMaxH - b.dy, sMaxH - b.sy});
  return b.w > 0 && b.h > 0;
}

// The box (X, Y, W, H) clipped to g; false when g is not prepared.
[[nodiscard]] inline bool ClipBox(const TMemoryGraphic& g, int64_t X, int64_t Y, int64_t W,
                                  int64_t H, sBox& out) {
  return g.GetPrepared() && ClipToSurface(X, Y, W, H, g.Width(), g.Height(), out);
}

// A rectangle by corners (right and bottom exclusive) clipped to g.
[[nodiscard]] inline bool ClipRect(const TMemoryGraphic& g, const sRect& r, sBox& out) {
  return ClipBox(g, r.x0, r.y0, int64_t(r.x1) - r.x0, int64_t(r.y1) - r.y0, out);
}

// The blend of one pixel with coverage c: colour channels by BlendRGB with the
// weight c * K alpha / 255, alpha by BlendA with the weight c.
inline void BlendPixel(TColor32& p, TColor32 K, float c, TBlendProc BlendRGB, TBlendProc BlendA) {
  const float w = c * float(K.a) / 255.0f;
  p.r = BlendRGB(p.r, K.r, w);
  p.g = BlendRGB(p.g, K.g, w);
  p.b = BlendRGB(p.b, K.b, w);
  p.a = BlendA(p.a, K.a, c);
}

// The same with the two weights given apart.
inline void BlendPixelWeights(TColor32& p, TColor32 K, float wRGB, float wA, TBlendProc BlendRGB,
                              TBlendProc BlendA) {
  p.r = BlendRGB(p.r, K.r, wRGB);
  p.g = BlendRGB(p.g, K.g, wRGB);
  p.b = BlendRGB(p.b, K.b, wRGB);
  p.a = BlendA(p.a, K.a, wA);
}

// A coverage from an edge distance: none at 0 or less, full at 1 or more.
[[nodiscard]] inline float EdgeCoverage(float v) {
  return v >= 1.0f ? 1.0f : v;
}

// The coverage of pixel (i, j) of an integer circle: c + 1 minus the distance
// to the centre (c, c), c = (n - 1) / 2 for the square of side n.
[[nodiscard]] inline float DiscCoverage(float c, int32_t i, int32_t j) {
  const float di = c - float(i), dj = c - float(j);
  return c + 1.0f - std::sqrt(di * di + dj * dj);
}

// The coverage of a ring of outer edge c + 1 and inner radius ri at the
// distance d (at least ri) from its centre: the outer edge's where the inner
// one is more than a pixel away, the inner edge's where the outer one is,
// both together on rings thinner than two pixels.
[[nodiscard]] inline float RingCoverage(float c, float ri, float d) {
  const float co = c + 1.0f - d;
  const float ci = d - ri;
  if (ci > 1.0f) return co;
  if (co > 1.0f) return ci;
  return co < 0.0f ? 0.0f : ci * co;
}

// Walks the square of side n of an integer ring: plot(i, j, d) for every
// pixel at the distance d >= ri from the centre (c, c), jumping over the hole.
// The hole is symmetric about the centre, so each row jumps from its first
// pixel inside to that pixel's mirror, which lies inside too.
template <typename Plot>
void WalkRing(int32_t n, float c, float ri, Plot plot) {
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < n; ++i) {
      const float di = c - float(i), dj = c - float(j);
      const float d = std::sqrt(di * di + dj * dj);
      if (d < ri) {
        i = std::max(i, n - 1 - i);
        continue;
      }
      plot(i, j, d);
    }
  }
}

}  // namespace detail
