/*
 * Implements the lighting and zoom blur dialog geometry as free functions of plain values; nothing
 * is kept between calls, so each drag step passes in the marker or light position the caller got
 * from LightMarkerPos or LightControlHandles. The press tests use the radii at which the handle
 * placement functions put the handles, and LightDragAngle and LightControlDragPitch compute the
 * inverse of that placement. The two render functions build or take an SFltLight, hand it to
 * CreateLight4 and add its CalcPixel output pixel by pixel into a TMTC.
 */
#include "main/filters/lightDialogGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include "main/filters/lightingFilter.h"
#include "main/raster/tmtc.h"

namespace light_dialog_geometry {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = 180.0 / kPi;

// Truncation toward zero, held to the 32-bit range (NaN 0).
int32_t TruncToInt(double v) {
  // Only NaN fails v == v; the bounds are checked before the cast because converting an
  // out-of-range double to int32_t is undefined, so 3e9 gives INT32_MAX.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

// An angle in degrees brought into -180..180 by one turn either way.
double WrapHalfTurn(double e) {
  // Only one turn is taken off or added, so 350 gives -10 but 600 comes back as 240.
  if (e > 180.0) e -= 360.0;
  if (e < -180.0) e += 360.0;
  return e;
}

double Distance(TPoint A, int32_t AX, int32_t AY) {
  const double dx = double(AX) - A.x;
  const double dy = double(AY) - A.y;
  return std::sqrt(dx * dx + dy * dy);
}

uint8_t ClampChannel(int64_t v) {
  return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace light_dialog_geometry

bool LightPictureSize(int32_t ASrcW, int32_t ASrcH, sSize& ASize) {
  if (ASrcW <= 0 || ASrcH <= 0) return false;
  const int32_t longer = std::max(ASrcW, ASrcH);
  const int32_t shorter = std::min(ASrcW, ASrcH);
  // Example: 300 x 200 gives Trunc(200 * 160 / 300 + 0.5) = 107, a 160 x 107 picture; a 10000 x 1
  // area would give 0 and is held to 1.
  const int32_t fitted = std::clamp(
      light_dialog_geometry::TruncToInt(double(shorter) * kLightPictureMax / longer + 0.5), 1,
      kLightPictureMax);
  // A square area takes the first branch and becomes 160 x 160.
  ASize = ASrcW >= ASrcH ? sSize{kLightPictureMax, fitted} : sSize{fitted, kLightPictureMax};
  return true;
}

TPoint LightMarkerPos(sSize AControl, sSize APicture, float ARelX, float ARelY) {
  // Example: picture 160, relative 0.25, control 200 gives 40 + 100 = 140.
  return TPoint{
      light_dialog_geometry::TruncToInt(double(Single(APicture.x * ARelX)) + AControl.x / 2.0),
      light_dialog_geometry::TruncToInt(double(Single(APicture.y * ARelY)) + AControl.y / 2.0)};
}

TLightPreviewPart LightPreviewPartAt(int32_t AKind, TPoint AMarker, int32_t AX, int32_t AY) {
  if (AKind == flkPoint) return lppPos;
  const double r = light_dialog_geometry::Distance(AMarker, AX, AY);
  // The rings are tested from the inside out, so r = 30 picks the spread and anything beyond 36
  // falls back to moving the position.
  if (r <= 4) return lppPos;
  if (r <= 28) return lppAngle;
  if (r <= 36) return lppDiffuse;
  return lppPos;
}

SLightPositionDrag LightDragPosition(sSize AControl, sSize APicture, int32_t AX, int32_t AY) {
  const double cx = AControl.x / 2.0;
  const double cy = AControl.y / 2.0;
  // Only the marker is held within one picture size of the centre; RelX and RelY come from the
  // unheld pointer. Example: centre 150, picture 100, AX 280 puts the marker at 250 and RelX at
  // 1.3.
  const double px = std::clamp(double(AX), cx - APicture.x, cx + APicture.x);
  const double py = std::clamp(double(AY), cy - APicture.y, cy + APicture.y);
  SLightPositionDrag d{};
  d.Marker = TPoint{light_dialog_geometry::TruncToInt(px), light_dialog_geometry::TruncToInt(py)};
  // An empty picture gives 0 instead of dividing by zero.
  d.RelX = APicture.x > 0 ? float(std::clamp((AX - cx) / APicture.x, -1.5, 1.5)) : 0.0f;
  d.RelY = APicture.y > 0 ? float(std::clamp((AY - cy) / APicture.y, -1.5, 1.5)) : 0.0f;
  return d;
}

SLightAngleDrag LightDragAngle(TPoint AMarker, int32_t AX, int32_t AY) {
  const double dx = double(AX) - AMarker.x + 1;
  const double dy = double(AMarker.y) - AY - 1;
  // Capping r at the radius keeps the arccos argument at most 1. Example: r = 12 gives arccos(0.5)
  // = 60, so a tilt of 30; r = 0 gives tilt 0.
  const double r = std::min(std::sqrt(dx * dx + dy * dy), double(kLightAngleRadius));
  SLightAngleDrag d{};
  d.Heading = float(std::atan2(dy, dx) * light_dialog_geometry::kDeg);
  d.Pitch = float(
      std::clamp(90.0 - std::acos(r / kLightAngleRadius) * light_dialog_geometry::kDeg, 0.0, 90.0));
  return d;
}

float LightDragSpread(float AHeading, TPoint AMarker, int32_t AX, int32_t AY) {
  const double dx = double(AX) - AMarker.x + 1;
  const double dy = double(AMarker.y) - AY - 1;
  const double e = light_dialog_geometry::WrapHalfTurn(
      double(AHeading) - std::atan2(dy, dx) * light_dialog_geometry::kDeg);
  // Example: heading 30 and the pointer at 70 give e = -40 and a spread of 80; the floor of 3
  // keeps the cone from closing.
  return float(std::clamp(2.0 * std::fabs(e), 3.0, 180.0));
}

SLightMarkerHandles LightMarkerHandles(float AHeading, float APitch, float ASpread) {
  // The heading is negated because screen y runs down. Example: heading 0, tilt 30 puts the angle
  // handle at (12, 0); tilt 0 puts it on the centre.
  const double h = -double(AHeading) / light_dialog_geometry::kDeg;
  const double half = double(ASpread) / 2.0 / light_dialog_geometry::kDeg;
  const double reach = kLightAngleRadius * std::sin(double(APitch) / light_dialog_geometry::kDeg);
  SLightMarkerHandles m{};
  m.Angle = sFPos{float(std::cos(h) * reach), float(std::sin(h) * reach)};
  m.Diffuse0 = sFPos{float(std::cos(h - half) * kLightSpreadRadius),
                     float(std::sin(h - half) * kLightSpreadRadius)};
  m.Diffuse1 = sFPos{float(std::cos(h + half) * kLightSpreadRadius),
                     float(std::sin(h + half) * kLightSpreadRadius)};
  return m;
}

SLightControlHandles LightControlHandles(int32_t AWidth, int32_t AHeight, float ADistance,
                                         float APitch, float ASpread) {
  const int32_t inner = LightControlInnerHeight(AHeight);
  SLightControlHandles c{};
  // Distance 1 puts the light at y 38, distance 0 at 38 + inner. Example: height 276 (inner 200),
  // distance 0.25 gives 188.
  c.Light = TPoint{AWidth / 2, light_dialog_geometry::TruncToInt((1.0 - ADistance) * inner +
                                                                 kLightControlInnerTop)};
  const double t = double(APitch) / light_dialog_geometry::kDeg;
  const double half = double(ASpread) / 2.0 / light_dialog_geometry::kDeg;
  const auto at = [&](double a, double r) {
    // x takes the sine and y the cosine, so with screen y down tilt 0 lies straight below the
    // light.
    return sFPos{float(c.Light.x + std::sin(a) * r), float(c.Light.y + std::cos(a) * r)};
  };
  c.Pitch = at(t, 24.5);
  c.Diffuse0 = at(t - half, 32.5);
  c.Diffuse1 = at(t + half, 32.5);
  return c;
}

TLightControlPart LightControlPartAt(int32_t AKind, TPoint ALight, int32_t AX, int32_t AY) {
  if (AKind == flkPoint) return lcpDistance;
  const double r = light_dialog_geometry::Distance(ALight, AX, AY);
  if (r <= 4) return lcpDistance;
  // The tilt band 20..28 and the spread band 28..36 share r = 28, which the tilt takes as it is
  // tested first.
  if (std::fabs(r - 24) <= 4) return lcpPitch;
  if (std::fabs(r - 32) <= 4) return lcpDiffuse;
  return lcpDistance;
}

float LightControlDragDistance(int32_t AHeight, int32_t AY) {
  const int32_t inner = LightControlInnerHeight(AHeight);
  if (inner <= 0) return 0.0f;
  // Inverse of the light's y in LightControlHandles. Example: inner 200, y 88 gives (238 - 88) /
  // 200 = 0.75.
  return float(std::clamp(double(inner + kLightControlInnerTop - AY) / inner, 0.0, 1.0));
}

namespace light_dialog_geometry {
double SideAngle(TPoint ALight, int32_t AX, int32_t AY) {
  return std::atan2(double(ALight.y) - AY, double(AX) - ALight.x) * kDeg;
}
}  // namespace light_dialog_geometry

float LightControlDragPitch(TPoint ALight, int32_t AX, int32_t AY) {
  // Example: a pointer straight below the light gives a = -90 and tilt 0; straight to its right
  // gives 90.
  double t = light_dialog_geometry::SideAngle(ALight, AX, AY) + 90.0;
  if (t < -180.0) t += 360.0;
  return float(std::clamp(t, 0.0, 90.0));
}

float LightControlDragSpread(float APitch, TPoint ALight, int32_t AX, int32_t AY) {
  const double e = light_dialog_geometry::WrapHalfTurn(
      double(APitch) - light_dialog_geometry::SideAngle(ALight, AX, AY) + 270.0);
  return float(std::clamp(2.0 * std::fabs(e), 3.0, 180.0));
}

SFltLight LightPictureLight(int32_t AKind, int32_t AIntensity, uint32_t AColor, int32_t ARange,
                            TPoint AMarker, TPoint ATarget, sSize APicture, int32_t AZ,
                            float AHeading, float APitch, float ASpread) {
  SFltLight l{};
  l.kind = AKind;
  l.power = AIntensity;
  l.color.all = AColor;
  l.range = ARange;
  // Example: marker x 180, target x 100, picture width 160 gives posx 0.5.
  l.posx = APicture.x > 0 ? Single(double(AMarker.x - ATarget.x) / APicture.x) : 0.0f;
  l.posy = APicture.y > 0 ? Single(double(AMarker.y - ATarget.y) / APicture.y) : 0.0f;
  l.posz = AZ;
  l.theta = Single(-double(AHeading) / light_dialog_geometry::kDeg);
  l.phi = Single(double(APitch) / light_dialog_geometry::kDeg);
  l.wide = light_dialog_geometry::TruncToInt(double(ASpread) + 0.5);
  return l;
}

bool RenderLightPicture(TMTC& ADst, const TMTC& ASrc, const SFltLight& ALight, uint32_t AAmbient,
                        int32_t ALightness) {
  const int32_t w = ASrc.Width();
  const int32_t h = ASrc.Height();
  // The sizes must match because each pixel is read and written at the same coordinates; nothing
  // is written before this check.
  if (w <= 0 || h <= 0 || ADst.Width() != w || ADst.Height() != h) return false;
  const std::unique_ptr<TLight4> light = CreateLight4(ALight, w, h);
  if (light == nullptr) return false;
  LDATA amb{}, lightness{};
  amb.all = int32_t(AAmbient);
  lightness.all = ALightness;
  const detail::SAmbientOffset off = detail::AmbientOffset(amb, lightness);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      int32_t r, g, b;
      (void)light->CalcPixel(r, g, b, x, y);
      const sBGRA s = *ASrc.pixelAt(x, y);
      // Cells are 4 pixels square, coloured by the parity of their indices: (5, 2) lies in cell
      // (1, 0), so it gets 0xCC.
      const bool light4 = ((x >> 2) + (y >> 2)) % 2 == 0;
      const uint8_t under = light4 ? 0xFF : 0xCC;
      const uint8_t lit[3] = {light_dialog_geometry::ClampChannel(int64_t(s.B) + b + off.b),
                              light_dialog_geometry::ClampChannel(int64_t(s.G) + g + off.g),
                              light_dialog_geometry::ClampChannel(int64_t(s.R) + r + off.r)};
      sBGRA& d = *ADst.pixelAt(x, y);
      // The lit copy over the checkerboard by its alpha: under + (lit - under)
      // x alpha div 255.
      const auto over = [&](uint8_t c) {
        // Example: under 204, lit 100, alpha 128 gives 204 + (-104 * 128) / 255 = 204 - 52 = 152,
        // the integer division truncating toward zero.
        return uint8_t(under + (int32_t(c) - under) * int32_t(s.A) / 255);
      };
      d.B = over(lit[0]);
      d.G = over(lit[1]);
      d.R = over(lit[2]);
      d.A = 255;
    }
  return true;
}

bool RenderLightProfile(TMTC& AWork, int32_t AKind, int32_t AHeight, TPoint ALight,
                        float AIntensity, float ARange, float APitch, float ASpread) {
  // The fill comes before any check, so a false return still leaves AWork grey.
  AWork.PixelFill(0xFF808080u);
  // Example: height 376 gives inner 300 and S = 100.
  const int32_t s = LightControlInnerHeight(AHeight) / 3;
  if (s <= 0) return false;
  SFltLight l{};
  l.kind = AKind;
  l.power = light_dialog_geometry::TruncToInt(double(AIntensity) * 100 + 0.5);
  l.color.all = 0xFFFFFFFFu;
  l.range = light_dialog_geometry::TruncToInt(double(ARange) * 100 + 0.5);
  // Subtracting 2 moves from control coordinates to AWork's, which is drawn at (2, 2); dividing by
  // S gives the relative position that CreateLight4 scales by S.
  l.posx = Single(double(ALight.x - 2) / s);
  l.posy = Single(double(ALight.y - 2) / s);
  l.posz = 0;
  l.theta = Single((90.0 - double(APitch)) / light_dialog_geometry::kDeg);
  l.phi = Single(light_dialog_geometry::kPi / 2);
  l.wide = light_dialog_geometry::TruncToInt(double(ASpread) + 0.5);
  const std::unique_ptr<TLight4> light = CreateLight4(l, s, s);
  if (light == nullptr) return false;
  // The whole of AWork is walked, not just the S x S rectangle the light was set up on.
  for (int32_t y = 0; y < AWork.Height(); ++y)
    for (int32_t x = 0; x < AWork.Width(); ++x) {
      int32_t r, g, b;
      (void)light->CalcPixel(r, g, b, x, y);
      sBGRA& d = *AWork.pixelAt(x, y);
      // Halving truncates toward zero: -3 / 2 adds -1.
      d.B = light_dialog_geometry::ClampChannel(int64_t(d.B) + b / 2);
      d.G = light_dialog_geometry::ClampChannel(int64_t(d.G) + g / 2);
      d.R = light_dialog_geometry::ClampChannel(int64_t(d.R) + r / 2);
    }
  return true;
}

STrackAreaPos TrackAreaPosAt(int32_t AW, int32_t AH, int32_t AX, int32_t AY) {
  const auto axis = [](int32_t size, int32_t p) {
    // Below 5 the divisor size - 4 would be zero or negative.
    if (size < 5) return 0.5f;
    // Example: width 104, x 52 gives 50 / 100 = 0.5.
    return float(std::clamp(double(p - 2) / (size - 4), 0.0, 1.0));
  };
  return STrackAreaPos{axis(AW, AX), axis(AH, AY)};
}

TPoint TrackAreaMarkerAt(int32_t AW, int32_t AH, float APosX, float APosY, int32_t AMarkerW,
                         int32_t AMarkerH) {
  // Example: width 105, position 0.5, marker 9 gives 50 - 4.5 + 2.5 = 48.
  return TPoint{light_dialog_geometry::TruncToInt(double(AW - 5) * APosX - AMarkerW / 2.0 + 2.5),
                light_dialog_geometry::TruncToInt(double(AH - 5) * APosY - AMarkerH / 2.0 + 2.5)};
}

int32_t ZoomBlurRepeatOffset(int32_t ASide, int32_t AOffset, int32_t ARefSide) {
  if (ARefSide <= 0) return 0;
  // Example: side 300, offset 25, reference 200 gives 37.5, rounded to 38; the result then goes
  // through TruncToInt to stay in range.
  return light_dialog_geometry::TruncToInt(std::nearbyint(double(ASide) * AOffset / ARefSide));
}

int16_t ZoomBlurCentreWord(int32_t AOffset) {
  // Clamping before the narrowing keeps 70000 at 32767 instead of wrapping.
  return int16_t(std::clamp<int32_t>(AOffset, INT16_MIN, INT16_MAX));
}
