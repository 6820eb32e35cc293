// The surface's straight-edged primitives: flat and gradient rectangles, the
// checkerboard, outlines, triangles and anti-aliased lines.
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "main/ui/memoryGraphic.h"
#include "main/ui/memoryGraphicDraw.h"

using detail::BlendPixel;
using detail::SClipBox;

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
void DrawEdges(TMemoryGraphic& g, const SClipBox& b, int32_t E, TColor32 CLeft, TColor32 CTop,
               TColor32 CRight, TColor32 CBottom, TBlendProc BlendRGB, TBlendProc BlendA) {
  const int32_t x1 = b.X + b.W, y1 = b.Y + b.H;
  FillSpan(g, b.X, b.Y, x1 - 1, b.Y + E, CTop, BlendRGB, BlendA);
  FillSpan(g, b.X + 1, y1 - E, x1, y1, CBottom, BlendRGB, BlendA);
  FillSpan(g, b.X, b.Y + 1, b.X + E, y1, CLeft, BlendRGB, BlendA);
  FillSpan(g, x1 - E, b.Y, x1, y1 - 1, CRight, BlendRGB, BlendA);
}

}  // namespace

bool TMemoryGraphic::FillRectangle(const sRect& ARect, TColor32 AColor, TBlendProc BlendRGB,
                                   TBlendProc BlendA) {
  SClipBox b;
  if (!detail::ClipRect(*this, ARect, b)) return false;
  FillSpan(*this, b.X, b.Y, b.X + b.W, b.Y + b.H, AColor, BlendRGB, BlendA);
  return true;
}

bool TMemoryGraphic::FillRectangle(const sRect& ARect, TColor32 C0, TColor32 C1,
                                   TAppearanceDirection Dir, TBlendProc BlendRGB,
                                   TBlendProc BlendA) {
  SClipBox b;
  if (!detail::ClipRect(*this, ARect, b)) return false;
  const bool reversed = Dir == adBottomTop || Dir == adRightLeft;
  const TColor32 from = reversed ? C1 : C0;
  const TColor32 to = reversed ? C0 : C1;
  if (Dir == adTopBottom || Dir == adBottomTop) {
    for (int32_t j = 0; j < b.H; ++j) {
      const TColor32 K = LerpColor32(from, to, RunFraction(j, b.H));
      FillSpan(*this, b.X, b.Y + j, b.X + b.W, b.Y + j + 1, K, BlendRGB, BlendA);
    }
    return true;
  }
  std::vector<TColor32> row;
  try {
    row.resize(size_t(b.W));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int32_t i = 0; i < b.W; ++i)
    row[size_t(i)] = LerpColor32(from, to, RunFraction(i, b.W));
  for (int32_t j = 0; j < b.H; ++j) {
    PColor32 p = Seek(b.X, b.Y + j);
    for (int32_t i = 0; i < b.W; ++i, ++p)
      BlendPixel(*p, row[size_t(i)], 1.0f, BlendRGB, BlendA);
  }
  return true;
}

bool TMemoryGraphic::FillRectangle(const sRect& ARect, TColor32 C0, TColor32 C1, TColor32 C2,
                                   TColor32 C3, TBlendProc BlendRGB, TBlendProc BlendA) {
  SClipBox b;
  if (!detail::ClipRect(*this, ARect, b)) return false;
  for (int32_t j = 0; j < b.H; ++j) {
    const float fy = RunFraction(j, b.H);
    const TColor32 left = LerpColor32(C0, C3, fy);
    const TColor32 right = LerpColor32(C1, C2, fy);
    PColor32 p = Seek(b.X, b.Y + j);
    for (int32_t i = 0; i < b.W; ++i, ++p) {
      BlendPixel(*p, LerpColor32(left, right, RunFraction(i, b.W)), 1.0f, BlendRGB, BlendA);
    }
  }
  return true;
}

bool TMemoryGraphic::FillCheckBoard(const sRect& ARect, sSize ASize, TColor32 ACol1, TColor32 ACol2,
                                    TBlendProc BlendRGB, TBlendProc BlendA) {
  SClipBox b;
  if (ASize.x < 1 || ASize.y < 1 || !detail::ClipRect(*this, ARect, b)) return false;
  // The pattern starts at the clipped box, whose top-left is always ACol1.
  const int64_t cx = ASize.x, cy = ASize.y;
  for (int32_t j = 0; j < b.H; ++j) {
    const bool rowFirst = j % (2 * cy) < cy;
    PColor32 p = Seek(b.X, b.Y + j);
    for (int32_t i = 0; i < b.W; ++i, ++p) {
      const bool colFirst = i % (2 * cx) < cx;
      BlendPixel(*p, rowFirst == colFirst ? ACol1 : ACol2, 1.0f, BlendRGB, BlendA);
    }
  }
  return true;
}

bool TMemoryGraphic::DrawRectangle(const sRect& ARect, int32_t EdgeWidth, TColor32 AColor,
                                   TBlendProc BlendRGB, TBlendProc BlendA) {
  SClipBox b;
  if (!detail::ClipRect(*this, ARect, b)) return false;
  if (b.W < EdgeWidth || b.H < EdgeWidth || EdgeWidth < 1) return true;
  DrawEdges(*this, b, EdgeWidth, AColor, AColor, AColor, AColor, BlendRGB, BlendA);
  return true;
}

bool TMemoryGraphic::DrawRectangle(const sRect& ARect, int32_t EdgeWidth, TColor32 CLeft,
                                   TColor32 CTop, TColor32 CRight, TColor32 CBottom,
                                   TBlendProc BlendRGB, TBlendProc BlendA) {
  SClipBox b;
  if (!detail::ClipRect(*this, ARect, b)) return false;
  if (EdgeWidth < 1 || int64_t(b.W) < 2 * int64_t(EdgeWidth) ||
      int64_t(b.H) < 2 * int64_t(EdgeWidth)) {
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
