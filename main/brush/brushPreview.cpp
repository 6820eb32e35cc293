/*
 * Draws the previews of a nib and of its density profile into off-screen surfaces and supplies the
 * effect slider captions. A nib record is filled either from a pen shape or from a parameter set,
 * and DrawNibShapeImage then renders it. The profile preview first computes a fill height for each
 * sub-column with AirMapPreviewColumns, then turns each 4 x 4 block of sub-samples into a coverage
 * fraction.
 */
#include "main/brush/brushPreview.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "main/brush/penShape.h"
#include "main/raster/channel.h"
#include "main/raster/imkit.h"
#include "main/raster/tmtc.h"
#include "main/ui/memoryGraphic.h"

namespace {

float CurveLinear(float x) {
  return 1.0f - x;
}
float CurveGamma(float x) {
  // Computed once on the first call; the exponent is about 1.737, so x = 0.75 gives 0.25 raised to
  // it, about 0.09.
  static const float kExp = std::log(0.3f) / std::log(0.5f);
  return std::pow(1.0f - x, kExp);
}
float CurveFlat(float) {
  return 1.0f;
}
float CurveCircle(float x) {
  // The max keeps the root real for x beyond 1, where the curve gives 0.
  return std::sqrt(std::max(0.0f, 1.0f - x * x));
}
float CurveSquare(float x) {
  return 1.0f - x * x;
}
float CurveRoundTop(float x) {
  // Falls from 1 at x = 0 to 0 at x = 1 with zero slope at both ends; x = 0.5 gives 0.25 - 0.75 +
  // 1 = 0.5.
  return 2.0f * x * x * x - 3.0f * x * x + 1.0f;
}
float CurvePinTop(float x) {
  // At x = 0, u is 1 and the density is 1; at x = 1, u is 0 and the density is 0, with the
  // steepest drop near the centre.
  const float u = 1.0f - x;
  return 1.0f - std::sqrt(std::max(0.0f, 1.0f - u * u));
}

constexpr std::string_view kEffect = "効果";

}  // namespace

void InitShapeImageParam(TShapeImageParam& p) {
  p = TShapeImageParam{};
}

void ClearShapeImageParam(TShapeImageParam& p) {
  p.ShapeImage.reset();
  p.UseShapeImage = false;
  p.ShapeImageSize = {0, 0};
  p.ShapeImageScale = 1.0f;
}

void ShapeImageParamFromPenShape(const CPenShapeObj& nib, TShapeImageParam& p) {
  // Cleared first so that a nib without an image cannot keep an earlier bitmap, and so that a
  // failed allocation below leaves UseShapeImage false.
  ClearShapeImageParam(p);
  p.Radius = nib.GetRealRadius();
  p.MinRadius = nib.penParam.getRadiusMinSingle();
  p.Aspect = nib.penParam.getFlatRateSingle();
  p.Rotation = nib.penParam.getDegreeSingle();
  p.AirMap = GradeMapToPaintAirMap(nib.gradMap.mapType);
  p.Flat = nib.gradMap.getFlatSingle();
  p.Add = nib.gradMap.getAddSingle();
  p.Digitize = nib.isAntiOff();
  const TChannel* img = nib.hasImage() ? nib.getImage() : nullptr;
  if (img == nullptr) return;
  const int32_t w = img->Width();
  const int32_t h = img->Height();
  try {
    auto bytes = std::make_shared<std::vector<uint8_t>>(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* row = img->seek(0, y);
      uint8_t* out = bytes->data() + size_t(y) * size_t(w);
      // Each channel byte is inverted into ink: channel value 0 becomes 255, full ink, and 255
      // becomes no ink.
      for (int32_t x = 0; x < w; ++x)
        out[x] = uint8_t(255 - row[x]);
    }
    p.ShapeImage = std::move(bytes);
  } catch (const std::bad_alloc&) {
    return;  // the record stays without a bitmap
  }
  p.UseShapeImage = true;
  p.ShapeImageSize = {w, h};
  p.ShapeImageScale = nib.getImageScale();
}

namespace {

// The bitmap's ink (0..255) at (u, v) in bitmap pixels, sampled bilinearly;
// outside the bitmap there is no ink.
uint8_t SampleNibBitmap(const TShapeImageParam& p, float u, float v) {
  const int32_t w = p.ShapeImageSize.x, h = p.ShapeImageSize.y;
  // A position that overflowed lies outside the bitmap; its fraction would
  // be NaN.
  if (!std::isfinite(u) || !std::isfinite(v)) return 0;
  const uint8_t* bits = p.ShapeImage->data();
  // Bilinear weights come from the fractional parts: u = 2.25 mixes column 2 at 0.75 with column 3
  // at 0.25.
  const float fx = std::floor(u), fy = std::floor(v);
  const float tx = u - fx, ty = v - fy;
  const auto at = [&](float x, float y) -> float {
    if (x < 0.0f || y < 0.0f || x >= float(w) || y >= float(h)) return 0.0f;
    return float(bits[size_t(y) * size_t(w) + size_t(x)]);
  };
  const float top = at(fx, fy) + (at(fx + 1.0f, fy) - at(fx, fy)) * tx;
  const float bottom = at(fx, fy + 1.0f) + (at(fx + 1.0f, fy + 1.0f) - at(fx, fy + 1.0f)) * tx;
  const float ink = top + (bottom - top) * ty + 0.5f;
  return uint8_t(std::clamp(ink, 0.0f, 255.0f));
}

}  // namespace

bool DrawNibShapeImage(TMemoryGraphic& g, const TShapeImageParam& p, TColor32 color,
                       TColor32 color2, bool gradient, Single scale) {
  // A stored record may carry any rotation; a turn that is not a number
  // places nothing.
  if (!g.GetPrepared() || !(scale > 0.0f) || !std::isfinite(scale) ||
      !std::isfinite(p.Rotation))
    return false;
  const bool bitmap = p.UseShapeImage;
  if (bitmap) {
    const sSize size = p.ShapeImageSize;
    // The buffer must hold at least width times height bytes, because SampleNibBitmap indexes it
    // without a bounds check.
    if (p.ShapeImage == nullptr || size.x < 1 || size.y < 1 ||
        p.ShapeImage->size() < size_t(size.x) * size_t(size.y) || !(p.ShapeImageScale > 0.0f) ||
        !(p.Aspect > 0.0f)) {
      return false;
    }
  }
  // Small scales multiply to 0: the bitmap would then be sampled at NaN.
  const float sx = scale * p.ShapeImageScale;
  const float sy = sx * p.Aspect;
  if (bitmap && !(sx > 0.0f && sy > 0.0f)) return false;
  if (!g.Clear()) return false;
  const TBlendProc mix = p.Digitize ? BlendCopy : LerpByteSingle;
  // For an even size the centre falls between pixel centres: a 32-pixel-wide surface gives x =
  // 15.5, midway between pixels 15 and 16.
  const TPointSingle centre{float(g.Width()) / 2.0f - 0.5f, float(g.Height()) / 2.0f - 0.5f};
  const float angle = p.Rotation * float(M_PI) / 180.0f;
  const TMapProc curve = GetAirMapProc(p.AirMap);
  if (!bitmap) {
    // The second radius is the first times the aspect, so aspect 0.5 on radius 10 at scale 2 gives
    // 20 by 10.
    const TPointSingle radius{scale * p.Radius, scale * p.Radius * p.Aspect};
    if (gradient) {
      return g.GradientEllipse(centre, radius, angle, color, curve, p.Flat, p.Add, mix, mix);
    }
    // The nib at its smallest inside the nib at its largest.
    return g.FillEllipse(centre, radius, p.MinRadius, angle, color2, color, mix, mix);
  }

  if (!p.Digitize) {
    // The density under the ink: the ellipse round the scaled bitmap.
    const float root2 = std::sqrt(2.0f);
    // The semi-axes are root 2 times the bitmap's scaled half-sides, so each corner (a, b) lies on
    // the ellipse, since a^2/(2a^2) + b^2/(2b^2) = 1.
    const TPointSingle radius{
        root2 * scale * (float(p.ShapeImageSize.x) / 2.0f * p.ShapeImageScale),
        root2 * scale * (float(p.ShapeImageSize.y) / 2.0f * p.ShapeImageScale * p.Aspect)};
    (void)g.GradientEllipse(centre, radius, angle, color, curve, p.Flat, p.Add, mix, mix);
  }
  const float c = std::cos(angle), s = std::sin(angle);
  const float bx = float(p.ShapeImageSize.x) / 2.0f - 0.5f;
  const float by = float(p.ShapeImageSize.y) / 2.0f - 0.5f;
  const TColor32 clear = g.Color();
  for (int32_t y = 0; y < g.Height(); ++y) {
    PColor32 px = g.Seek(0, y);
    for (int32_t x = 0; x < g.Width(); ++x, ++px) {
      // Back from the surface into the bitmap: undo the scale and the turn,
      // which goes the way the ellipses turn their major axis.
      const float dx = float(x) - centre.x, dy = float(y) - centre.y;
      const float u = (dx * c + dy * s) / sx + bx;
      const float v = (dy * c - dx * s) / sy + by;
      const uint8_t ink = SampleNibBitmap(p, u, v);
      // A digitized nib puts the colour where there is ink; otherwise the
      // shaded ellipse stays only under the ink and the rest turns to the
      // clear colour.
      const float w = p.Digitize ? float(ink) / 255.0f : float(255 - ink) / 255.0f;
      // Zero weight leaves the pixel untouched, alpha included: full ink on a non-digitized nib
      // keeps the ellipse shading, and no ink on a digitized one keeps the cleared pixel.
      if (w == 0.0f) continue;
      const TColor32 K = p.Digitize ? color : clear;
      px->r = mix(px->r, K.r, w);
      px->g = mix(px->g, K.g, w);
      px->b = mix(px->b, K.b, w);
      px->a = 255;
    }
  }
  return true;
}

TMapProc GetAirMapProc(TPaintAirMap am) {
  switch (am) {
    case pamLinear:
      return CurveLinear;
    case pamGamma:
      return CurveGamma;
    case pamCircle:
      return CurveCircle;
    case pamSquare:
      return CurveSquare;
    case pamRoundTop:
      return CurveRoundTop;
    case pamPinTop:
      return CurvePinTop;
    default:
      return CurveFlat;
  }
}

Single AirMapDensity(TPaintAirMap am, Single x, Single flat, Single add) {
  return ApplyMapProc(GetAirMapProc(am), x, flat, add);
}

void AirMapPreviewColumns(int32_t width, int32_t height, TPaintAirMap am, Single flat, Single add,
                          std::vector<int32_t>& counts) {
  const TMapProc curve = GetAirMapProc(am);
  // Four sub-columns per pixel across and four sub-rows per pixel down; sub-column 2 * width is
  // the brush centre.
  const int32_t cols = 4 * width;
  const Single rows = Single(4 * height);
  const Single half = Single(2 * width);
  counts.resize(size_t(cols));
  for (int32_t i = 0; i < cols; ++i) {
    // Distance in sub-columns from the nearer edge: with width 10, sub-column 5 gives h = 5 and x
    // = 0.75, and sub-column 20 gives x = 0, the centre.
    const int32_t h = i <= 2 * width ? i : std::max(cols - i - 1, 0);
    const Single x = std::max(1.0f - Single(h) / half, 0.0f);
    const Single d = ApplyMapProc(curve, x, flat, add);
    // Rounded to the nearest sub-row: with height 10 there are 40 sub-rows, and a density of 0.5
    // fills 20.
    counts[size_t(i)] = int32_t(rows * d + 0.5f);
  }
}

bool DrawAirMapPreview(TMemoryGraphic& g, const sRect& rect, TPaintAirMap am, Single flat,
                       Single add, TColor32 color) {
  // A rect reaching outside the surface is refused, because rows are written through Seek without
  // clipping.
  if (!g.GetPrepared() || rect.x0 < 0 || rect.y0 < 0 || rect.x1 > g.Width() ||
      rect.y1 > g.Height() || rect.x1 - rect.x0 < 1 || rect.y1 - rect.y0 < 1) {
    return false;
  }
  const int32_t w = rect.x1 - rect.x0;
  const int32_t h = rect.y1 - rect.y0;
  std::vector<int32_t> counts;
  try {
    AirMapPreviewColumns(w, h, am, flat, add, counts);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int32_t py = 0; py < h; ++py) {
    // Sub-rows filled below this pixel row's four.
    const int32_t below = 4 * (h - 1 - py);
    TColor32* row = g.Seek(rect.x0, rect.y0 + py);
    for (int32_t px = 0; px < w; ++px) {
      int32_t n = 0;
      for (int32_t k = 0; k < 4; ++k)
        n += std::clamp(counts[size_t(4 * px + k)] - below, 0, 4);
      // Coverage out of the pixel's 16 sub-samples; 16 turns the pixel fully to color, and 0
      // leaves it as it was.
      const Single c = Single(n) / 16.0f;
      TColor32& p = row[px];
      p.b = LerpByteSingle(p.b, color.b, c);
      p.g = LerpByteSingle(p.g, color.g, c);
      p.r = LerpByteSingle(p.r, color.r, c);
      p.a = 255;
    }
  }
  return true;
}

std::string_view GetEffectCaption(TPaintMode pm, int32_t index) {
  if (index < 1 || index > 3) return kEffect;
  switch (pm) {
    case pmWaterColor3:
    case pmWaterColor4:
    case pmWaterColor5: {
      constexpr std::string_view k[] = {"のばし効果", "ぼかし効果", "影響距離"};
      return k[index - 1];
    }
    case pmBlur1:
    case pmBlur3:
    case pmBlur4: {
      constexpr std::string_view k[] = {"ぼかし強度", "ぼかし", "ぼかし"};
      return k[index - 1];
    }
    case pmBurn3:
    case pmBurn4: {
      constexpr std::string_view k[] = {"露光量", "焼き込み", "焼き込み"};
      return k[index - 1];
    }
    case pmDodge3:
    case pmDodge4: {
      constexpr std::string_view k[] = {"露光量", "覆い焼き", "覆い焼き"};
      return k[index - 1];
    }
    default:
      return kEffect;
  }
}

// ---------------------------------------------------------------------------
// The parameter set's previews

void TPaintParam::GetShapeImageParam(TShapeImageParam& p) const {
  // Copies the parameter set's nib fields into the preview record; UseShapeImage comes from
  // hasShapeImage rather than from a stored flag.
  p.Radius = FRadius;
  p.MinRadius = FMinRadius;
  p.Aspect = FAspect;
  p.Rotation = FRotation;
  p.AirMap = FAirMap;
  p.Flat = FFlat;
  p.Add = FAdd;
  p.UseShapeImage = hasShapeImage();
  p.ShapeImage = FShapeImage;
  p.ShapeImageSize = FShapeImageSize;
  p.ShapeImageScale = FShapeImageScale;
  p.Digitize = FDigitize;
}

bool TPaintParam::DrawShape(TMemoryGraphic& g, TColor32 color, Single scale, bool gradient,
                            TColor32 color2) const {
  TShapeImageParam p;
  GetShapeImageParam(p);
  return DrawNibShapeImage(g, p, color, color2, gradient, scale);
}

bool TPaintParam::DrawIcon(TMemoryGraphic& g, const sRect& rect) const {
  const int32_t w = rect.x1 - rect.x0;
  const int32_t h = rect.y1 - rect.y0;
  if (w < 1 || h < 1 || !g.GetPrepared()) return false;
  const TMTC* icon = GetIconImage();
  if (!CDibCore::IsValid(icon)) return false;
  // Checked before any allocation, so an oversized rect fails instead of building a huge temporary
  // image; the 64-bit product cannot overflow.
  if (int64_t(w) * h > TMemoryGraphic::kMaxPixels) return false;
  std::vector<TColor32> pixels;
  try {
    TMTC tc(w, h);
    if (!CDibCore::IsValid(&tc) || !StretchTMTC(tc, *icon, false, 0xFF000000u)) return false;
    pixels.resize(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const sBGRA s = *tc.pixelAt(x, y);
        pixels[size_t(y) * size_t(w) + size_t(x)] = MakeColor32(s.B, s.G, s.R, s.A);
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!g.Copy(rect.x0, rect.y0, w, h, pixels.data(), 0, 0, w, h)) return false;
  // After the copy, every pixel of the rect that lies inside the surface takes the alpha of the
  // surface colour; the loop bounds are clipped to the surface.
  const uint8_t alpha = g.Color().a;
  const int32_t x0 = std::max(rect.x0, 0);
  const int32_t y0 = std::max(rect.y0, 0);
  const int32_t x1 = std::min(rect.x1, g.Width());
  const int32_t y1 = std::min(rect.y1, g.Height());
  for (int32_t y = y0; y < y1; ++y) {
    for (int32_t x = x0; x < x1; ++x)
      g.Seek(x, y)->a = alpha;
  }
  return true;
}

std::string_view TPaintParam::GetEffectName(int32_t index) const {
  // Watercolour slider 3 gets its own longer name here in place of the shorter caption that
  // GetEffectCaption gives.
  if (index == 3 && (FMode == pmWaterColor3 || FMode == pmWaterColor4 || FMode == pmWaterColor5)) {
    return "効果の影響距離";
  }
  return GetEffectCaption(FMode, index);
}

std::string TPaintParam::GetEffectChangeCaption(int32_t index) const {
  const std::string_view name = GetEffectName(index);
  std::string s;
  // The caption is the name, a bar, the name again and a suffix; reserving twice the name plus
  // room for the rest avoids regrowth.
  s.reserve(name.size() * 2 + 16);
  s.append(name).append("|").append(name).append("の変更");
  return s;
}
