/*
 * Sets up one light from a record and applies it in the lighting callback. filterLighting checks
 * the block and copies its first light record. CreateLight4 refuses the record through
 * LightRecordUsable or picks the class by kind, and SetParam fills the Single fields on the mask
 * rectangle. For each weighted pixel, CalcPixel gives the light's share, which is added to the
 * flow pixel's colour and the ambient offset. Each channel is clamped and written with coverage.
 * The light stays const during the pixel loop.
 */
#include "main/filters/lightingFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "main/filters/filterPixels.h"
#include "main/filters/filterUtils.h"
#include "main/raster/pixelMix.h"
#include "main/raster/vtc.h"

// The record's bytes are copied into the struct; its layout is the wire's.
static_assert(sizeof(SFltLight) == kFltLightSize);

namespace {

using Ext = long double;
constexpr Ext kLightingPi = 3.141592653589793238462643383279502884L;

// Trunc(v) limited to the 32-bit range; NaN gives 0.
int32_t TruncSat(Ext v) {
  // True only for NaN.
  if (v != v) return 0;
  // Out-of-range values saturate first, because converting them to int32_t directly is undefined
  // behaviour.
  if (v <= Ext(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (v >= Ext(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return int32_t(std::trunc(v));
}

using detail::Clamp32;
using detail::ClampByte;

bool IsConeKind(int32_t kind) {
  return kind == flkWarm || kind == flkSpot;
}

}  // namespace

bool LightRecordUsable(const SFltLight& ALight) {
  if (ALight.range <= 0) return false;
  return !IsConeKind(ALight.kind) || ALight.wide >= 1;
}

// ---- The point light.

Single TLight4::Falloff(Single Distance) const {
  // For example, Distance 0 gives 1, 0.5 gives cos²(pi/4) = 0.5, and 1 gives 0.
  const Ext c = std::cos(Ext(Distance) * kLightingPi / 2.0L);
  return Single(c * c);
}

void TLight4::SetParam(const SFltLight& ALight, int32_t X, int32_t Y) {
  const Ext M = Ext(std::max(X, Y));
  // The product is formed in 64 bits, so a large power cannot overflow it; for example, R 200 and
  // power 150 give 300.
  FR = Single(Ext(int64_t(ALight.color.R) * ALight.power) / 100.0L);
  FG = Single(Ext(int64_t(ALight.color.G) * ALight.power) / 100.0L);
  FB = Single(Ext(int64_t(ALight.color.B) * ALight.power) / 100.0L);
  // For example, range 50 on a 400-pixel side gives 0.005, so a distance of 200 pixels is exactly
  // t = 1, the end of the reach.
  FRange = Single(100.0L / (Ext(ALight.range) * M));
  FX = Single(Ext(X) * Ext(ALight.posx));
  FY = Single(Ext(Y) * Ext(ALight.posy));
  FZ = Single(Ext(ALight.posz) * M / 100.0L);
}

bool TLight4::CalcPixel(int32_t& R, int32_t& G, int32_t& B, int32_t X, int32_t Y) const {
  R = G = B = 0;
  const Ext dx = Ext(FX) - Ext(X), dy = Ext(FY) - Ext(Y), dz = Ext(FZ);
  // The pixel lies at height 0, so the light's height FZ is the whole vertical difference.
  const Single t = Single(std::sqrt(dx * dx + dy * dy + dz * dz) * Ext(FRange));
  if (!(t < 1.0f)) return false;
  // t is 0 only at the light's own position; there the colour is taken whole.
  if (t > 0.0f) {
    const Single f = Falloff(t);
    R = TruncSat(Ext(FR) * Ext(f));
    G = TruncSat(Ext(FG) * Ext(f));
    B = TruncSat(Ext(FB) * Ext(f));
  } else {
    R = TruncSat(FR);
    G = TruncSat(FG);
    B = TruncSat(FB);
  }
  return true;
}

bool TLight4::CalcPixelPreview(int32_t& R, int32_t& G, int32_t& B, int32_t X, int32_t Y) const {
  // The qualified call binds statically, so even a cone light previews as a point light.
  return TLight4::CalcPixel(R, G, B, X, Y);
}

// ---- The cone lights.

TDirLight4::TDirLight4() = default;

void TDirLight4::SetParam(const SFltLight& ALight, int32_t X, int32_t Y) {
  TLight4::SetParam(ALight, X, Y);
  // The axis from phi (measured from straight down) and theta: phi 0 gives (0, 0, -1), and phi
  // pi/2 with theta 0 gives (1, 0, 0).
  const Ext s = std::sin(Ext(ALight.phi));
  FU = Single(std::cos(Ext(ALight.theta)) * s);
  FV = Single(std::sin(Ext(ALight.theta)) * s);
  FW = Single(-std::cos(Ext(ALight.phi)));
  // 1 / (1 - cos(half angle)); for example, wide 90 gives about 3.414.
  FWide = Single(1.0L / (1.0L - std::cos(Ext(ALight.wide) / 2.0L * kLightingPi / 180.0L)));
}

bool TDirLight4::CalcPixel(int32_t& R, int32_t& G, int32_t& B, int32_t X, int32_t Y) const {
  R = G = B = 0;
  const Single dx = Single(Ext(FX) - Ext(X)), dy = Single(Ext(FY) - Ext(Y));
  // A pixel at the light itself would make d zero and the division below undefined.
  if (dx == 0.0f && dy == 0.0f && FZ == 0.0f) return false;
  const Ext d = std::sqrt(Ext(dx) * Ext(dx) + Ext(dy) * Ext(dy) + Ext(FZ) * Ext(FZ));
  // The dot product over d plus 1 equals 1 - cos of the angle off the axis. For example, 30
  // degrees off a 90-degree cone gives 0.134 x 3.414, about 0.46.
  const Single c =
      Single(((Ext(FU) * Ext(dx) + Ext(FV) * Ext(dy) + Ext(FW) * Ext(FZ)) / d + 1.0L) * Ext(FWide));
  const Single t = Single(d * Ext(FRange));
  if (!(t < 1.0f) || !(c < 1.0f)) return false;
  const Single f = Filter(t, c);
  R = TruncSat(Ext(FR) * Ext(f));
  G = TruncSat(Ext(FG) * Ext(f));
  B = TruncSat(Ext(FB) * Ext(f));
  return true;
}

Single TWarmLight::Filter(Single Distance, Single DotProduct) const {
  const Ext c = DotProduct;
  // For example, c 0.5 gives 0.75^1.2, about 0.708, times the distance term.
  return Single(std::cos(Ext(Distance) * kLightingPi / 2.0L) * std::pow(1.0L - c * c, 1.2L));
}

Single TSpotLight::Filter(Single Distance, Single DotProduct) const {
  // For example, c 0.92 falls in the middle segment: 11.6 - 11.04 = 0.56.
  return Single(std::cos(Ext(Distance) * kLightingPi / 2.0L) * detail::SpotCurve(DotProduct));
}

std::unique_ptr<TLight4> CreateLight4(const SFltLight& ALight, int32_t X, int32_t Y) {
  if (!LightRecordUsable(ALight)) return nullptr;
  std::unique_ptr<TLight4> light;
  switch (ALight.kind) {
    case flkPoint:
      light = std::make_unique<TLight4>();
      break;
    case flkWarm:
      light = std::make_unique<TWarmLight>();
      break;
    case flkSpot:
      light = std::make_unique<TSpotLight>();
      break;
    default:
      return nullptr;
  }
  light->SetParam(ALight, X, Y);
  return light;
}

detail::SAmbientOffset detail::AmbientOffset(LDATA AColor, LDATA ALightness) {
  // The division truncates toward zero. For example, blue 128 at lightness 100 gives -127, and 255
  // at 200 gives 255.
  const int64_t l = ALightness.all;
  return SAmbientOffset{int64_t(AColor.b0) * l / 100 - 255, int64_t(AColor.b1) * l / 100 - 255,
                        int64_t(AColor.b2) * l / 100 - 255};
}

// ---- The callback.

bool filterLighting(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObjComplexSize || obj == nullptr) return false;
  sFltObjComplex head;
  // Copying into a struct avoids reading the caller's bytes in place at whatever alignment they
  // have.
  std::memcpy(&head, obj, sizeof head);
  // allLen is what data holds; the light is read from its first bytes.
  if (head.data == nullptr || head.count < 1 || head.eachLen != kFltLightSize ||
      head.allLen < kFltLightSize)
    return false;
  SFltLight rec;
  std::memcpy(&rec, head.data, kFltLightSize);
  const sFlt4Params& p = *param;
  const std::unique_ptr<const TLight4> light =
      CreateLight4(rec, p.maskRect.x1 - p.maskRect.x0, p.maskRect.y1 - p.maskRect.y0);
  if (light == nullptr) return false;
  const detail::SAmbientOffset amb = detail::AmbientOffset(head.data0, head.data1);
  // Flow coordinates minus this offset give coordinates on the mask rectangle. For example, x0 100
  // and layerPos.x 40 give 60, so flow column 160 is the light's column 100.
  const int64_t ox = int64_t(p.maskRect.x0) - p.layerPos.x;
  const int64_t oy = int64_t(p.maskRect.y0) - p.layerPos.y;
  const TMTC& flow = *p.flowTC;
  return filterdetail::ForEachWeightedPixel(p, [&](sBGRA& px, int32_t x, int32_t y, int32_t m) {
    int32_t r, g, b;
    (void)light->CalcPixel(r, g, b, Clamp32(x - ox), Clamp32(y - oy));
    // The source colour comes from the flow image, not from the pixel being written.
    const sBGRA s = *flow.pixelAt(x, y);
    sBGRA c;
    c.B = ClampByte(int64_t(s.B) + b + amb.b);
    c.G = ClampByte(int64_t(s.G) + g + amb.g);
    c.R = ClampByte(int64_t(s.R) + r + amb.r);
    c.A = 255;
    PixelPutCoverage(&px, c.all, Cardinal(m));
  });
}
