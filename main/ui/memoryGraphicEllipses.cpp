// The surface's round primitives: anti-aliased discs and rings, ellipses flat,
// with a core colour or shaded by a density curve, their outline, and the
// area sampling of the surface under a shape.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "main/ui/memoryGraphic.h"
#include "main/ui/memoryGraphicDraw.h"

using detail::BlendPixel;

namespace {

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
bool ClipEllipse(const TMemoryGraphic& g, const SEllipse& e, sBox& box) {
  const int64_t x0 = int64_t(std::floor(e.cx - e.b - 0.5f));
  const int64_t y0 = int64_t(std::floor(e.cy - e.b - 0.5f));
  const int64_t side = int64_t(std::ceil(2.0f * e.b + 2.0f));
  return detail::ClipBox(g, x0, y0, side, side, box);
}

// Blends AColor over the ellipse with its edge coverage times density(x, y).
template <typename Density>
void DrawEllipseCoverage(TMemoryGraphic& g, const SEllipse& e, const sBox& box, TColor32 AColor,
                         TBlendProc BlendRGB, TBlendProc BlendA, Density density) {
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    PColor32 p = g.Seek(box.x, y);
    for (int32_t x = box.x; x < box.x + box.w; ++x, ++p) {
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
  sBox b;
  if (!detail::ClipBox(*this, Pos.x, Pos.y, Diameter, Diameter, b)) return false;
  // A clipped box gives the circle of the clipped square.
  const int32_t n = std::min(b.w, b.h);
  const float c = float(n - 1) / 2.0f;
  for (int32_t j = 0; j < n; ++j) {
    PColor32 p = Seek(b.x, b.y + j);
    for (int32_t i = 0; i < n; ++i, ++p) {
      const float v = detail::DiscCoverage(c, i, j);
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
  sBox b;
  if (!detail::ClipBox(*this, int64_t(x0), int64_t(y0), int64_t(side), int64_t(side), b)) {
    return false;
  }
  for (int32_t y = b.y; y < b.y + b.h; ++y) {
    PColor32 p = Seek(b.x, y);
    const float dy = float(y) - Center.y;
    for (int32_t x = b.x; x < b.x + b.w; ++x, ++p) {
      const float dx = float(x) - Center.x;
      const float v = Radius + 1.0f - std::sqrt(dx * dx + dy * dy);
      if (v > 0.0f) BlendPixel(*p, AColor, detail::EdgeCoverage(v), BlendRGB, BlendA);
    }
  }
  return true;
}

bool TMemoryGraphic::DrawCircle(TPoint Pos, int32_t Diameter, int32_t EdgeWidth, TColor32 AColor,
                                TBlendProc BlendRGB, TBlendProc BlendA) {
  sBox b;
  if (!detail::ClipBox(*this, Pos.x, Pos.y, Diameter, Diameter, b)) return false;
  const int32_t n = std::min(b.w, b.h);
  const float c = float(n - 1) / 2.0f;
  const float ri = c - float(EdgeWidth);
  if (ri <= 0.0f) return FillCircle(Pos, Diameter, AColor, BlendRGB, BlendA);
  detail::WalkRing(n, c, ri, [&](int32_t i, int32_t j, float d) {
    const float v = detail::RingCoverage(c, ri, d);
    if (v > 0.0f)
      BlendPixel(*Seek(b.x + i, b.y + j), AColor, detail::EdgeCoverage(v), BlendRGB, BlendA);
  });
  return true;
}

bool TMemoryGraphic::FillEllipse(TPointSingle Center, TPointSingle Radius, float Radian,
                                 TColor32 AColor, TBlendProc BlendRGB, TBlendProc BlendA) {
  SEllipse e;
  sBox box;
  if (!MakeEllipse(Center, Radius, Radian, e) || !ClipEllipse(*this, e, box)) return false;
  DrawEllipseCoverage(*this, e, box, AColor, BlendRGB, BlendA,
                      [](int32_t, int32_t) { return 1.0f; });
  return true;
}

bool TMemoryGraphic::FillEllipse(TPointSingle Center, TPointSingle Radius, float MinRad,
                                 float Radian, TColor32 ACol1, TColor32 ACol2, TBlendProc BlendRGB,
                                 TBlendProc BlendA) {
  SEllipse e;
  sBox box;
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
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    PColor32 p = Seek(box.x, y);
    for (int32_t x = box.x; x < box.x + box.w; ++x, ++p) {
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
  sBox box;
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
  sBox box;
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

bool TMemoryGraphic::DrawEllipseGDI(TPointSingle Center, TPointSingle Radius, float Angle,
                                    int32_t EdgeWidth, TColor32 AColor, TBlendProc BlendRGB,
                                    TBlendProc BlendA) {
  if (!GetPrepared() || EdgeWidth < 1) return false;
  for (float v : {Center.x, Center.y, Radius.x, Radius.y, Angle}) {
    if (!(std::fabs(v) < 1e8f)) return false;
  }
  // A hexagon through the ellipse's points every 60 degrees, Radius.x along
  // Angle (radians); a wider edge adds hexagons one pixel further in.
  const float ca = std::cos(Angle), sa = std::sin(Angle);
  bool drawn = false;
  for (int32_t w = 0; w < EdgeWidth; ++w) {
    const float rx = Radius.x - float(w), ry = Radius.y - float(w);
    if (rx <= 0.0f || ry <= 0.0f) break;
    TPointSingle pts[7];
    for (int32_t k = 0; k < 6; ++k) {
      const float t = float(k) * float(M_PI / 3.0);
      const float u = rx * std::cos(t), v = ry * std::sin(t);
      pts[k] = TPointSingle{Center.x + u * ca - v * sa, Center.y + u * sa + v * ca};
    }
    pts[6] = pts[0];
    // Every side on its own: a side off the surface does not end the outline.
    for (int32_t k = 0; k < 6; ++k) {
      drawn = DrawLine(pts[k], pts[k + 1], AColor, BlendRGB, BlendA) || drawn;
    }
  }
  return drawn;
}

namespace {

// The area of the polygon poly (n corners, in order) inside the pixel square
// [x, x + 1) x [y, y + 1): the polygon cut by the square's four sides in turn.
float AreaInPixel(const TPointSingle* poly, int32_t n, float x, float y) {
  TPointSingle a[16], b[16];
  int32_t na = n;
  std::copy(poly, poly + n, a);
  // Keeps the side of a line where inside(p) holds; cross(p, q) is where the
  // segment p-q crosses it.
  const auto cut = [&](auto inside, auto cross) {
    int32_t nb = 0;
    for (int32_t k = 0; k < na; ++k) {
      const TPointSingle p = a[k], q = a[(k + 1) % na];
      const bool ip = inside(p), iq = inside(q);
      if (ip) b[nb++] = p;
      if (ip != iq) b[nb++] = cross(p, q);
    }
    std::copy(b, b + nb, a);
    na = nb;
  };
  const auto atX = [](float cx) {
    return [cx](TPointSingle p, TPointSingle q) {
      const float t = (cx - p.x) / (q.x - p.x);
      return TPointSingle{cx, p.y + (q.y - p.y) * t};
    };
  };
  const auto atY = [](float cy) {
    return [cy](TPointSingle p, TPointSingle q) {
      const float t = (cy - p.y) / (q.y - p.y);
      return TPointSingle{p.x + (q.x - p.x) * t, cy};
    };
  };
  cut([x](TPointSingle p) { return p.x >= x; }, atX(x));
  cut([x](TPointSingle p) { return p.x <= x + 1.0f; }, atX(x + 1.0f));
  cut([y](TPointSingle p) { return p.y >= y; }, atY(y));
  cut([y](TPointSingle p) { return p.y <= y + 1.0f; }, atY(y + 1.0f));
  float twice = 0.0f;
  for (int32_t k = 0; k < na; ++k) {
    const TPointSingle p = a[k], q = a[(k + 1) % na];
    twice += p.x * q.y - q.x * p.y;
  }
  return std::fabs(twice) / 2.0f;
}

void AddPixel(TColorSingle& sum, TColor32 c, float w) {
  sum.b += float(c.b) / 255.0f * w;
  sum.g += float(c.g) / 255.0f * w;
  sum.r += float(c.r) / 255.0f * w;
  sum.a += float(c.a) / 255.0f * w;
}

// The sums and the area under a polygon of up to 4 corners.
float SumUnderPolygon(TMemoryGraphic& g, TColorSingle& AColor, const TPointSingle* poly,
                      int32_t n) {
  AColor = TColorSingle{0, 0, 0, 0};
  if (!g.GetPrepared()) return 0.0f;
  float x0 = poly[0].x, x1 = poly[0].x, y0 = poly[0].y, y1 = poly[0].y;
  for (int32_t k = 1; k < n; ++k) {
    x0 = std::min(x0, poly[k].x);
    x1 = std::max(x1, poly[k].x);
    y0 = std::min(y0, poly[k].y);
    y1 = std::max(y1, poly[k].y);
  }
  if (!(x0 > -1e8f && x1 < 1e8f && y0 > -1e8f && y1 < 1e8f)) return 0.0f;
  const int32_t px0 = std::max(int32_t(std::floor(x0)), 0);
  const int32_t py0 = std::max(int32_t(std::floor(y0)), 0);
  const int32_t px1 = std::min(int32_t(std::ceil(x1)), g.Width());
  const int32_t py1 = std::min(int32_t(std::ceil(y1)), g.Height());
  float area = 0.0f;
  for (int32_t y = py0; y < py1; ++y) {
    for (int32_t x = px0; x < px1; ++x) {
      const float w = AreaInPixel(poly, n, float(x), float(y));
      if (w <= 0.0f) continue;
      AddPixel(AColor, *g.Seek(x, y), w);
      area += w;
    }
  }
  return area;
}

}  // namespace

float TMemoryGraphic::GetSumColor(TColorSingle& AColor, const TRectSingle& ARect) {
  AColor = TColorSingle{0, 0, 0, 0};
  if (!GetPrepared()) return 0.0f;
  const float left = std::max(ARect.Left, 0.0f), top = std::max(ARect.Top, 0.0f);
  const float right = std::min(ARect.Right, float(FWidth));
  const float bottom = std::min(ARect.Bottom, float(FHeight));
  if (!(left < right && top < bottom)) return 0.0f;
  float area = 0.0f;
  for (int32_t y = int32_t(top); float(y) < bottom; ++y) {
    const float wy = std::min(float(y) + 1.0f, bottom) - std::max(float(y), top);
    for (int32_t x = int32_t(left); float(x) < right; ++x) {
      const float w = (std::min(float(x) + 1.0f, right) - std::max(float(x), left)) * wy;
      AddPixel(AColor, *Seek(x, y), w);
      area += w;
    }
  }
  return area;
}

float TMemoryGraphic::GetSumColor(TColorSingle& AColor, const TRectSingle& ARect,
                                  TSumColorDirection ADirection) {
  // The half of the rectangle on the side of the given corner, cut along the
  // diagonal that misses it.
  const TPointSingle tl{ARect.Left, ARect.Top}, tr{ARect.Right, ARect.Top};
  const TPointSingle bl{ARect.Left, ARect.Bottom}, br{ARect.Right, ARect.Bottom};
  TPointSingle tri[3];
  switch (ADirection) {
    case scTopLeft:
      tri[0] = tl, tri[1] = tr, tri[2] = bl;
      break;
    case scTopRight:
      tri[0] = tl, tri[1] = tr, tri[2] = br;
      break;
    case scBottomLeft:
      tri[0] = tl, tri[1] = br, tri[2] = bl;
      break;
    default:
      tri[0] = tr, tri[1] = br, tri[2] = bl;
      break;
  }
  return SumUnderPolygon(*this, AColor, tri, 3);
}

float TMemoryGraphic::GetSumColor(TColorSingle& AColor, TPointSingle Pos0, TPointSingle Pos1,
                                  TPointSingle Pos2, TPointSingle Pos3) {
  const TPointSingle quad[4] = {Pos0, Pos1, Pos2, Pos3};
  return SumUnderPolygon(*this, AColor, quad, 4);
}
