// The surface's colour-model pictures for the colour pickers: hue,
// saturation and value ramps in one or two directions, and colour wheels
// filled or as rings. Each generated colour carries the opacity D as its
// alpha byte and is blended with the colour weight D (times the coverage on
// anti-aliased edges) and the alpha weight 1 (or the coverage).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "main/ui/memoryGraphic.h"
#include "main/ui/memoryGraphicDraw.h"

namespace {

constexpr float kTwoPi = float(2.0 * M_PI);

// The colour of (H, S, V-or-L) with the alpha byte of the opacity D.
struct SModelColour {
  TToRGBBytesProc convert;
  uint8_t alpha;

  SModelColour(bool HSV, float D)
      : convert(HSV ? HSVToRGBBytes : SingleToRGBBytes),
        // A NaN opacity is none; it would not convert to a byte.
        alpha(std::isnan(D) ? uint8_t{0} : uint8_t(std::clamp(D * 255.0f + 0.5f, 0.0f, 255.0f))) {}

  [[nodiscard]] TColor32 operator()(float H, float S, float V) const {
    TColor32 c{0, 0, 0, alpha};
    convert(H, S, V, c.r, c.g, c.b);
    return c;
  }
};

// Where a pixel lies along a ramp's direction: its column for the horizontal
// directions, its row for the vertical ones, counted from the end the
// direction starts at.
struct SRamp {
  bool horizontal;
  bool reversed;
  int32_t length;

  SRamp(TAppearanceDirection dir, const sBox& b)
      : horizontal(dir == adLeftRight || dir == adRightLeft),
        reversed(dir == adRightLeft || dir == adBottomTop),
        length(horizontal ? b.w : b.h) {}

  [[nodiscard]] int32_t Step(int32_t i, int32_t j) const { return horizontal ? i : j; }
  // One turn of the hue circle over the length, backwards when reversed.
  [[nodiscard]] float Hue(float H, int32_t i, int32_t j) const {
    const float step = float(Step(i, j)) * kTwoPi / float(length);
    return reversed ? H - step : H + step;
  }
  // 0 to 1 over the length (0 on a ramp one pixel long), or 1 to 0.
  [[nodiscard]] float Unit(int32_t i, int32_t j) const {
    const float t = float(Step(i, j)) / float(length > 1 ? length - 1 : 1);
    return reversed ? 1.0f - t : t;
  }
};

// Fills the box with colour(i, j) at coverage 1: colour weight D, alpha
// weight 1.
template <typename Colour>
void FillModelBox(TMemoryGraphic& g, const sBox& b, float D, TBlendProc BlendRGB, TBlendProc BlendA,
                  Colour colour) {
  for (int32_t j = 0; j < b.h; ++j) {
    PColor32 p = g.Seek(b.x, b.y + j);
    for (int32_t i = 0; i < b.w; ++i, ++p) {
      detail::BlendPixelWeights(*p, colour(i, j), D, 1.0f, BlendRGB, BlendA);
    }
  }
}

// A ramp along one direction: one colour per step along it, converted once
// (a horizontal ramp into a row it reuses for every row). False when that
// row cannot be had.
template <typename StepColour>
bool FillOneWayRamp(TMemoryGraphic& g, const sBox& b, const SRamp& ramp, float D,
                    TBlendProc BlendRGB, TBlendProc BlendA, StepColour stepColour) {
  if (!ramp.horizontal) {
    for (int32_t j = 0; j < b.h; ++j) {
      const TColor32 K = stepColour(0, j);
      PColor32 p = g.Seek(b.x, b.y + j);
      for (int32_t i = 0; i < b.w; ++i, ++p) {
        detail::BlendPixelWeights(*p, K, D, 1.0f, BlendRGB, BlendA);
      }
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
    row[size_t(i)] = stepColour(i, 0);
  FillModelBox(g, b, D, BlendRGB, BlendA, [&](int32_t i, int32_t) { return row[size_t(i)]; });
  return true;
}

// The hue of a wheel at (i, j) of its square of side n: the standard angle,
// counter-clockwise from the right with y pointing up, about (n/2, n/2).
float WheelHue(float H, int32_t n, int32_t i, int32_t j) {
  const float half = float(n) / 2.0f;
  return H + std::atan2(half - float(j), float(i) - half);
}

// A wheel filled over the integer circle of Pos and Diameter: colour(i, j, d)
// with d the distance from the circle's centre; colour weight D times the
// coverage, alpha weight the coverage.
template <typename Colour>
bool FillWheel(TMemoryGraphic& g, TPoint Pos, int32_t Diameter, float D, TBlendProc BlendRGB,
               TBlendProc BlendA, int32_t minSide, Colour colour) {
  sBox b;
  if (!detail::ClipBox(g, Pos.x, Pos.y, Diameter, Diameter, b)) return false;
  const int32_t n = std::min(b.w, b.h);
  if (n < minSide) return false;
  const float c = float(n - 1) / 2.0f;
  for (int32_t j = 0; j < n; ++j) {
    PColor32 p = g.Seek(b.x, b.y + j);
    for (int32_t i = 0; i < n; ++i, ++p) {
      const float v = detail::DiscCoverage(c, i, j);
      if (v <= 0.0f) continue;
      const float di = c - float(i), dj = c - float(j);
      const float cov = detail::EdgeCoverage(v);
      detail::BlendPixelWeights(*p, colour(n, i, j, c, std::sqrt(di * di + dj * dj)), D * cov, cov,
                                BlendRGB, BlendA);
    }
  }
  return true;
}

}  // namespace

bool TMemoryGraphic::FillHueRectangle(const sRect& ARect, float H, float S, float V, float D,
                                      TAppearanceDirection Dir, TBlendProc BlendRGB,
                                      TBlendProc BlendA, bool HSV) {
  sBox b;
  if (!detail::ClipRect(*this, ARect, b)) return false;
  const SModelColour model(HSV, D);
  const SRamp ramp(Dir, b);
  return FillOneWayRamp(*this, b, ramp, D, BlendRGB, BlendA,
                        [&](int32_t i, int32_t j) { return model(ramp.Hue(H, i, j), S, V); });
}

bool TMemoryGraphic::FillSaturationRectangle(const sRect& ARect, float H, float V, float D,
                                             TAppearanceDirection Dir, TBlendProc BlendRGB,
                                             TBlendProc BlendA, bool HSV) {
  sBox b;
  if (!detail::ClipRect(*this, ARect, b)) return false;
  const SModelColour model(HSV, D);
  const SRamp ramp(Dir, b);
  return FillOneWayRamp(*this, b, ramp, D, BlendRGB, BlendA,
                        [&](int32_t i, int32_t j) { return model(H, ramp.Unit(i, j), V); });
}

bool TMemoryGraphic::FillValueRectangle(const sRect& ARect, float H, float S, float D,
                                        TAppearanceDirection Dir, TBlendProc BlendRGB,
                                        TBlendProc BlendA, bool HSV) {
  sBox b;
  if (!detail::ClipRect(*this, ARect, b)) return false;
  const SModelColour model(HSV, D);
  const SRamp ramp(Dir, b);
  return FillOneWayRamp(*this, b, ramp, D, BlendRGB, BlendA,
                        [&](int32_t i, int32_t j) { return model(H, S, ramp.Unit(i, j)); });
}

bool TMemoryGraphic::FillHueValueRectangle(const sRect& ARect, float H, float S, float D,
                                           TAppearanceDirection DirH, TAppearanceDirection DirV,
                                           TBlendProc BlendRGB, TBlendProc BlendA, bool HSV) {
  sBox b;
  if (!detail::ClipRect(*this, ARect, b)) return false;
  const SModelColour model(HSV, D);
  const SRamp hue(DirH, b), value(DirV, b);
  FillModelBox(*this, b, D, BlendRGB, BlendA,
               [&](int32_t i, int32_t j) { return model(hue.Hue(H, i, j), S, value.Unit(i, j)); });
  return true;
}

bool TMemoryGraphic::FillHueSaturationRectangle(const sRect& ARect, float H, float V, float D,
                                                TAppearanceDirection DirH,
                                                TAppearanceDirection DirS, TBlendProc BlendRGB,
                                                TBlendProc BlendA, bool HSV) {
  sBox b;
  if (!detail::ClipRect(*this, ARect, b)) return false;
  const SModelColour model(HSV, D);
  const SRamp hue(DirH, b), saturation(DirS, b);
  FillModelBox(*this, b, D, BlendRGB, BlendA, [&](int32_t i, int32_t j) {
    return model(hue.Hue(H, i, j), saturation.Unit(i, j), V);
  });
  return true;
}

bool TMemoryGraphic::FillSaturationValueRectangle(const sRect& ARect, float H, float D,
                                                  TAppearanceDirection DirS,
                                                  TAppearanceDirection DirV, TBlendProc BlendRGB,
                                                  TBlendProc BlendA, bool HSV) {
  sBox b;
  if (!detail::ClipRect(*this, ARect, b)) return false;
  const SModelColour model(HSV, D);
  const SRamp saturation(DirS, b), value(DirV, b);
  FillModelBox(*this, b, D, BlendRGB, BlendA, [&](int32_t i, int32_t j) {
    return model(H, saturation.Unit(i, j), value.Unit(i, j));
  });
  return true;
}

bool TMemoryGraphic::FillHueCircle(TPoint Pos, int32_t Diameter, float H, float S, float V, float D,
                                   TBlendProc BlendRGB, TBlendProc BlendA, bool HSV) {
  const SModelColour model(HSV, D);
  return FillWheel(*this, Pos, Diameter, D, BlendRGB, BlendA, 1,
                   [&](int32_t n, int32_t i, int32_t j, float, float) {
                     return model(WheelHue(H, n, i, j), S, V);
                   });
}

bool TMemoryGraphic::FillHueSaturationCircle(TPoint Pos, int32_t Diameter, float H, float V,
                                             float D, TBlendProc BlendRGB, TBlendProc BlendA,
                                             bool HSV) {
  const SModelColour model(HSV, D);
  return FillWheel(*this, Pos, Diameter, D, BlendRGB, BlendA, 2,
                   [&](int32_t n, int32_t i, int32_t j, float c, float d) {
                     return model(WheelHue(H, n, i, j), std::min(d / c, 1.0f), V);
                   });
}

bool TMemoryGraphic::FillHueValueCircle(TPoint Pos, int32_t Diameter, float H, float S, float D,
                                        TBlendProc BlendRGB, TBlendProc BlendA, bool HSV) {
  const SModelColour model(HSV, D);
  return FillWheel(*this, Pos, Diameter, D, BlendRGB, BlendA, 2,
                   [&](int32_t n, int32_t i, int32_t j, float c, float d) {
                     return model(WheelHue(H, n, i, j), S, std::min(d / c, 1.0f));
                   });
}

bool TMemoryGraphic::DrawHueCircle(TPoint Pos, int32_t Diameter, int32_t EdgeWidth, float H,
                                   float S, float V, float D, TBlendProc BlendRGB,
                                   TBlendProc BlendA, bool HSV) {
  sBox b;
  if (!detail::ClipBox(*this, Pos.x, Pos.y, Diameter, Diameter, b)) return false;
  const int32_t n = std::min(b.w, b.h);
  const float c = float(n - 1) / 2.0f;
  const float ri = c - float(EdgeWidth);
  if (ri <= 0.0f) return FillHueCircle(Pos, Diameter, H, S, V, D, BlendRGB, BlendA, HSV);
  const SModelColour model(HSV, D);
  detail::WalkRing(n, c, ri, [&](int32_t i, int32_t j, float d) {
    const float v = detail::RingCoverage(c, ri, d);
    if (v <= 0.0f) return;
    const float cov = detail::EdgeCoverage(v);
    detail::BlendPixelWeights(*Seek(b.x + i, b.y + j), model(WheelHue(H, n, i, j), S, V), D * cov,
                              cov, BlendRGB, BlendA);
  });
  return true;
}
