// The lighting filter: one coloured light standing above the picture (a flat
// plane at height 0) adds to the colour channels of the pixels it reaches,
// and an ambient term darkens or brightens every pixel.
//
// Record (50-byte block, sFltObjComplex): data0 the ambient colour (bytes 0
// to 2 blue, green, red; byte 3 ignored), data1 the ambient lightness in
// percent, data the light (SFltLight, count 1, eachLen 56); only the first
// light is used. The light is placed on the mask rectangle.
//
// The light models keep their fields in Singles; each formula computes in
// long double and rounds where a Single is stored. Every comparison that
// decides whether a pixel is lit is written so that a NaN (from a damaged
// record) lights nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "main/filters/filterParams.h"
#include "main/filters/filterRecords.h"

// Whether a light record can be set up at all: its reach must be positive
// and a warm or spot light's opening angle at least 1 degree (a reach of 0
// makes the reach infinite, an angle of 0 divides by zero). Both lighting
// generations refuse any other record.
[[nodiscard]] bool LightRecordUsable(const SFltLight& ALight);

// The point light.
class TLight4 {
 public:
  TLight4() = default;
  virtual ~TLight4() = default;
  TLight4(const TLight4&) = delete;
  TLight4& operator=(const TLight4&) = delete;

  // cos^2(Distance pi / 2), a Single.
  [[nodiscard]] virtual Single Falloff(Single Distance) const;
  // The fields from the record, X and Y being the width and height of the
  // rectangle the light stands on, M the larger: the colour channels times
  // power / 100, the reciprocal of the reach range % of M, the position at
  // (X posx, Y posy) and the height posz % of M.
  virtual void SetParam(const SFltLight& ALight, int32_t X, int32_t Y);
  // The light's share at pixel (X, Y) of that rectangle; false, with all
  // three 0, when the light does not reach it.
  virtual bool CalcPixel(int32_t& R, int32_t& G, int32_t& B, int32_t X, int32_t Y) const;
  // The point light's CalcPixel.
  virtual bool CalcPixelPreview(int32_t& R, int32_t& G, int32_t& B, int32_t X, int32_t Y) const;

  Single FR = 0, FG = 0, FB = 0;
  Single FX = 0, FY = 0, FZ = 0;
  Single FRange = 0;
};

// A light with an axis (FU, FV, FW), a unit vector pointing away from the
// light, and a cone: the cone position c is 0 on the axis and 1 at half the
// opening angle from it.
class TDirLight4 : public TLight4 {
 public:
  TDirLight4();

  void SetParam(const SFltLight& ALight, int32_t X, int32_t Y) override;
  bool CalcPixel(int32_t& R, int32_t& G, int32_t& B, int32_t X, int32_t Y) const override;
  // The weight for a normalised distance and cone position, both in [0, 1).
  [[nodiscard]] virtual Single Filter(Single Distance, Single DotProduct) const = 0;

  Single FU = 0, FV = 0, FW = -1;
  Single FWide = 0;
};

// A soft edge over the whole cone: cos(Distance pi / 2) (1 - c^2)^1.2.
class TWarmLight : public TDirLight4 {
 public:
  [[nodiscard]] Single Filter(Single Distance, Single DotProduct) const override;
};

// A bright disc with a short fall-off: cos(Distance pi / 2) g(c), g 1 on the
// axis, 0.8 at 0.9, 0.2 at 0.95, 0 at the edge.
class TSpotLight : public TDirLight4 {
 public:
  [[nodiscard]] Single Filter(Single Distance, Single DotProduct) const override;
};

// The light of the record's kind set up on a rectangle of X x Y pixels;
// nullptr for a kind other than 0 to 2 and for a record LightRecordUsable
// refuses.
[[nodiscard]] std::unique_ptr<TLight4> CreateLight4(const SFltLight& ALight, int32_t X, int32_t Y);

// The filter callback. Each of red, green and blue becomes
// clamp(source + light + ambient, 0, 255) with the ambient offset
// (channel x lightness) div 100 - 255, put with the selection weight by
// PixelPutCoverage (the layer's alpha stays). The light stands at
// (x - (maskRect.x0 - layerPos.x), y - (maskRect.y0 - layerPos.y)). False,
// nothing changed, for a block that is not 50 bytes, a record without its
// light, or a light CreateLight4 refuses.
[[nodiscard]] bool filterLighting(sFlt4Params* param, const void* obj, int32_t len);

namespace detail {
// (c x lightness) div 100 - 255 for each of blue, green and red of the
// ambient colour, in 64 bits.
struct SAmbientOffset {
  int64_t b, g, r;
};
[[nodiscard]] SAmbientOffset AmbientOffset(LDATA AColor, LDATA ALightness);

// g of the spotlight, c running from 0 on the axis to 1 at the edge of the
// cone: 1 on the axis, 0.8 at 0.9, 0.2 at 0.95, 0 at the edge.
[[nodiscard]] inline long double SpotCurve(long double c) {
  if (c < 0.9L) return 1.0L - c * 2.0L / 9.0L;
  if (c < 0.95L) return 11.6L - 12.0L * c;
  return 4.0L - 4.0L * c;
}
}  // namespace detail
