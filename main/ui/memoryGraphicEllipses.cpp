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

// An ellipse by its centre, its semi-axes (a minor, b major, both at least 1)
// and the direction of its major axis; the coverage of a pixel comes from its
// distances to the two foci, which makes the rim anti-aliased about one pixel
// wide whatever the eccentricity.
struct SEllipse {
  float cx = 0, cy = 0;
  float a = 1, b = 1;
  float cosR = 1, sinR = 0;
  float fx = 0, fy = 0;  // one focus relative to the centre; the other mirrored

  // b + 1 - distance when round, else (2b - d1 - d2) * b / (2a) + 1: more than
  // 1 inside, 0 or less outside.
  [[nodiscard]] float Coverage(float x, float y) const {
    const float dx = x - cx, dy = y - cy;
    if (fx == 0.0f && fy == 0.0f) return b + 1.0f - std::sqrt(dx * dx + dy * dy);
    const float ex = dx - fx, ey = dy - fy, gx = dx + fx, gy = dy + fy;
    const float d1 = std::sqrt(ex * ex + ey * ey);
    const float d2 = std::sqrt(gx * gx + gy * gy);
    return (2.0f * b - d1 - d2) * b / (2.0f * a) + 1.0f;
  }
};

// The ellipse of radii (rx, ry) whose larger radius lies along Radian, with
// both raised to at least 1; false for values no surface can hold.
bool MakeEllipse(TPointSingle Center, TPointSingle Radius, float Radian, SEllipse& e) {
  for (float v : {Center.x, Center.y, Radius.x, Radius.y, Radian}) {
    if (!(std::fabs(v) < 1e8f)) return false;
  }
  e.cx = Center.x;
  e.cy = Center.y;
  e.a = std::max(std::min(Radius.x, Radius.y), 1.0f);
  e.b = std::max(std::max(Radius.x, Radius.y), 1.0f);
  e.cosR = std::cos(Radian);
  e.sinR = std::sin(Radian);
  const float f = std::sqrt(e.b * e.b - e.a * e.a);
  e.fx = f * e.cosR;
  e.fy = f * e.sinR;
  return true;
}

// The box of an ellipse: from floor(centre - b - 0.5) with side ceil(2b + 2).
bool ClipEllipse(const TMemoryGraphic& g, const SEllipse& e, SClipBox& box) {
  const int64_t x0 = int64_t(std::floor(e.cx - e.b - 0.5f));
  const int64_t y0 = int64_t(std::floor(e.cy - e.b - 0.5f));
  const int64_t side = int64_t(std::ceil(2.0f * e.b + 2.0f));
  return detail::ClipBox(g, x0, y0, side, side, box);
}

// Blends AColor over the ellipse with its edge coverage times density(x, y).
template <typename Density>
void DrawEllipseCoverage(TMemoryGraphic& g, const SEllipse& e, const SClipBox& box, TColor32 AColor,
                         TBlendProc BlendRGB, TBlendProc BlendA, Density density) {
  for (int32_t y = box.Y; y < box.Y + box.H; ++y) {
    PColor32 p = g.Seek(box.X, y);
    for (int32_t x = box.X; x < box.X + box.W; ++x, ++p) {
      const float v = e.Coverage(float(x), float(y));
      if (v <= 0.0f) continue;
      const float c = detail::EdgeCoverage(v) * density(x, y);
      if (c > 0.0f) BlendPixel(*p, AColor, c, BlendRGB, BlendA);
    }
  }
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

bool TMemoryGraphic::FillEllipse(TPointSingle Center, TPointSingle Radius, float Radian,
                                 TColor32 AColor, TBlendProc BlendRGB, TBlendProc BlendA) {
  SEllipse e;
  SClipBox box;
  if (!MakeEllipse(Center, Radius, Radian, e) || !ClipEllipse(*this, e, box)) return false;
  DrawEllipseCoverage(*this, e, box, AColor, BlendRGB, BlendA,
                      [](int32_t, int32_t) { return 1.0f; });
  return true;
}

bool TMemoryGraphic::FillEllipse(TPointSingle Center, TPointSingle Radius, float MinRad,
                                 float Radian, TColor32 ACol1, TColor32 ACol2, TBlendProc BlendRGB,
                                 TBlendProc BlendA) {
  SEllipse e;
  SClipBox box;
  if (!(MinRad == MinRad) || !MakeEllipse(Center, Radius, Radian, e) ||
      !ClipEllipse(*this, e, box)) {
    return false;
  }
  if (MinRad >= 1.0f) return FillEllipse(Center, Radius, Radian, ACol1, BlendRGB, BlendA);
  // A core thinner than one step of a byte is not seen.
  if (MinRad * e.a < 1.0f / 255.0f) {
    return FillEllipse(Center, Radius, Radian, ACol2, BlendRGB, BlendA);
  }
  // The core by the same focal rule with its semi-axes scaled by MinRad.
  SEllipse core = e;
  core.a = MinRad * e.a;
  core.b = MinRad * e.b;
  core.fx = MinRad * e.fx;
  core.fy = MinRad * e.fy;
  for (int32_t y = box.Y; y < box.Y + box.H; ++y) {
    PColor32 p = Seek(box.X, y);
    for (int32_t x = box.X; x < box.X + box.W; ++x, ++p) {
      const float v = e.Coverage(float(x), float(y));
      if (v <= 0.0f) continue;
      const float ci = core.Coverage(float(x), float(y));
      TColor32 K;
      if (ci >= 1.0f) {
        K = ACol1;
      } else if (ci <= 0.0f) {
        K = ACol2;
      } else {
        // The band between core and rim mixed by the caller's own blends.
        K = TColor32{BlendRGB(ACol2.b, ACol1.b, ci), BlendRGB(ACol2.g, ACol1.g, ci),
                     BlendRGB(ACol2.r, ACol1.r, ci), BlendA(ACol2.a, ACol1.a, ci)};
      }
      BlendPixel(*p, K, detail::EdgeCoverage(v), BlendRGB, BlendA);
    }
  }
  return true;
}

bool TMemoryGraphic::GradientEllipse(TPointSingle Center, TPointSingle Radius, float Radian,
                                     TColor32 AColor, TMapProc Map, float AFlat, float AAdd,
                                     TBlendProc BlendRGB, TBlendProc BlendA) {
  SEllipse e;
  SClipBox box;
  if (!(Radius.x > 0.0f && Radius.y > 0.0f) || !MakeEllipse(Center, Radius, Radian, e) ||
      !ClipEllipse(*this, e, box)) {
    return false;
  }
  if (AFlat >= 1.0f || AAdd >= 1.0f) {
    DrawEllipseCoverage(*this, e, box, AColor, BlendRGB, BlendA,
                        [](int32_t, int32_t) { return 1.0f; });
    return true;
  }
  if (Map == nullptr) return false;
  // The distance fraction in the frame of the major axis with the minor axis
  // stretched by (b + 2) / (a + 2), over b + 2.
  const float stretch = (e.b + 2.0f) / (e.a + 2.0f);
  const float reach = e.b + 2.0f;
  DrawEllipseCoverage(*this, e, box, AColor, BlendRGB, BlendA, [&](int32_t x, int32_t y) {
    const float dx = float(x) - e.cx, dy = float(y) - e.cy;
    const float u = dx * e.cosR + dy * e.sinR;
    const float v = (dy * e.cosR - dx * e.sinR) * stretch;
    return ApplyMapProc(Map, std::sqrt(u * u + v * v) / reach, AFlat, AAdd);
  });
  return true;
}

bool TMemoryGraphic::GradientEllipse(TPointSingle Center, TPointSingle Radius, float Radian,
                                     TColor32 AColor, TBlendProc BlendRGB, TBlendProc BlendA) {
  SEllipse e;
  SClipBox box;
  if (!(Radius.x > 0.0f && Radius.y > 0.0f) || !MakeEllipse(Center, Radius, Radian, e) ||
      !ClipEllipse(*this, e, box)) {
    return false;
  }
  // 1 at the centre to 0 at the rim, the minor axis stretched to the major.
  const float stretch = e.b / e.a;
  DrawEllipseCoverage(*this, e, box, AColor, BlendRGB, BlendA, [&](int32_t x, int32_t y) {
    const float dx = float(x) - e.cx, dy = float(y) - e.cy;
    const float u = dx * e.cosR + dy * e.sinR;
    const float v = (dy * e.cosR - dx * e.sinR) * stretch;
    return std::max(1.0f - std::sqrt(u * u + v * v) / e.b, 0.0f);
  });
  return true;
}
