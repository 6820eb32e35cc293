// The surface's round primitives: anti-aliased discs and rings, ellipses flat,
// with a core colour or shaded by a density curve, their outline, and the
// area sampling of the surface under a shape.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "main/ui/memoryGraphic.h"
#include "main/ui/memoryGraphicDraw.h"

using detail::BlendPixel;
using detail::SClipBox;

namespace {

// The coverage of pixel (i, j) of an integer circle: c + 1 minus the distance
// to the centre (c, c), c = (n - 1) / 2 for the square of side n.
float DiscCoverage(float c, int32_t i, int32_t j) {
  const float di = c - float(i), dj = c - float(j);
  return c + 1.0f - std::sqrt(di * di + dj * dj);
}

}  // namespace

bool TMemoryGraphic::FillCircle(TPoint Pos, int32_t Diameter, TColor32 AColor, TBlendProc BlendRGB,
                                TBlendProc BlendA) {
  SClipBox b;
  if (!detail::ClipBox(*this, Pos.x, Pos.y, Diameter, Diameter, b)) return false;
  // A clipped box gives the circle of the clipped square.
  const int32_t n = std::min(b.W, b.H);
  const float c = float(n - 1) / 2.0f;
  for (int32_t j = 0; j < n; ++j) {
    PColor32 p = Seek(b.X, b.Y + j);
    for (int32_t i = 0; i < n; ++i, ++p) {
      const float v = DiscCoverage(c, i, j);
      if (v > 0.0f) BlendPixel(*p, AColor, detail::EdgeCoverage(v), BlendRGB, BlendA);
    }
  }
  return true;
}

bool TMemoryGraphic::FillCircle(TPointSingle Center, float Radius, TColor32 AColor,
                                TBlendProc BlendRGB, TBlendProc BlendA) {
  if (!(Radius >= 0.0f) || !std::isfinite(Center.x) || !std::isfinite(Center.y) ||
      !std::isfinite(Radius)) {
    return false;
  }
  const double x0 = std::floor(double(Center.x - Radius - 0.5f));
  const double y0 = std::floor(double(Center.y - Radius - 0.5f));
  const double side = std::ceil(double(2.0f * Radius)) + 2.0;
  if (std::fabs(x0) > 1e9 || std::fabs(y0) > 1e9 || side > 1e9) return false;
  SClipBox b;
  if (!detail::ClipBox(*this, int64_t(x0), int64_t(y0), int64_t(side), int64_t(side), b)) {
    return false;
  }
  for (int32_t y = b.Y; y < b.Y + b.H; ++y) {
    PColor32 p = Seek(b.X, y);
    const float dy = float(y) - Center.y;
    for (int32_t x = b.X; x < b.X + b.W; ++x, ++p) {
      const float dx = float(x) - Center.x;
      const float v = Radius + 1.0f - std::sqrt(dx * dx + dy * dy);
      if (v > 0.0f) BlendPixel(*p, AColor, detail::EdgeCoverage(v), BlendRGB, BlendA);
    }
  }
  return true;
}

bool TMemoryGraphic::DrawCircle(TPoint Pos, int32_t Diameter, int32_t EdgeWidth, TColor32 AColor,
                                TBlendProc BlendRGB, TBlendProc BlendA) {
  SClipBox b;
  if (!detail::ClipBox(*this, Pos.x, Pos.y, Diameter, Diameter, b)) return false;
  const int32_t n = std::min(b.W, b.H);
  const float c = float(n - 1) / 2.0f;
  const float ri = c - float(EdgeWidth);
  if (ri <= 0.0f) return FillCircle(Pos, Diameter, AColor, BlendRGB, BlendA);
  for (int32_t j = 0; j < n; ++j) {
    PColor32 row = Seek(b.X, b.Y + j);
    for (int32_t i = 0; i < n; ++i) {
      const float di = c - float(i), dj = c - float(j);
      const float d = std::sqrt(di * di + dj * dj);
      if (d < ri) {
        // The hole is symmetric about the centre: jump to the mirror of the
        // first pixel inside it, which lies inside too.
        i = std::max(i, n - 1 - i);
        continue;
      }
      const float co = c + 1.0f - d;
      const float ci = d - ri;
      float v;
      if (ci > 1.0f) {
        v = co;
      } else if (co > 1.0f) {
        v = ci;
      } else {
        v = co < 0.0f ? 0.0f : ci * co;
      }
      if (v > 0.0f) BlendPixel(row[i], AColor, detail::EdgeCoverage(v), BlendRGB, BlendA);
    }
  }
  return true;
}
