// A plain scalar lighting filter written from the formulas alone, pixel by
// pixel through the layer's getColor and setPixel, for the tests and the
// benchmark to hold the banded filter against.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "main/filters/filterParams.h"
#include "main/filters/filterRecords.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace lightref {

using Ext = long double;
constexpr Ext kPi = 3.141592653589793238462643383279502884L;

// NaN is the only value unequal to itself, so it becomes 0. Anything else is clamped to ±4e9
// before truncating, so infinities and huge values still convert to int64 without undefined
// behaviour.
inline int64_t Trunc(Ext v) {
  if (v != v) return 0;
  return int64_t(std::trunc(std::clamp<Ext>(v, -4e9L, 4e9L)));
}

// The light's contribution at (X, Y) of a W x H rectangle; false, zeros,
// where it does not reach.
inline bool Light(const SFltLight& L, int32_t W, int32_t H, int64_t X, int64_t Y, int64_t& r,
                  int64_t& g, int64_t& b) {
  r = g = b = 0;
  // Reach and height are in hundredths of the longer side. Range 25 on a 40 x 40 rectangle gives
  // FRange = 100 / (25 x 40) = 0.1, a reach of 10 pixels.
  const Ext M = std::max(W, H);
  // Power is a percentage of the colour: power 100 with red 200 gives FR 200.
  const Single FR = Single(Ext(int64_t(L.color.R) * L.power) / 100);
  const Single FG = Single(Ext(int64_t(L.color.G) * L.power) / 100);
  const Single FB = Single(Ext(int64_t(L.color.B) * L.power) / 100);
  const Single FRange = Single(100 / (Ext(L.range) * M));
  // Position is a fraction of the rectangle: posx 0.5 of W 40 is x 20.
  const Single FX = Single(Ext(W) * L.posx), FY = Single(Ext(H) * L.posy);
  const Single FZ = Single(Ext(L.posz) * M / 100);
  Single f;
  if (L.kind == 0) {
    const Ext dx = Ext(FX) - X, dy = Ext(FY) - Y;
    const Single t = Single(std::sqrt(dx * dx + dy * dy + Ext(FZ) * FZ) * FRange);
    // Written as !(t < 1) so that a NaN distance also counts as out of reach.
    if (!(t < 1)) return false;
    if (t == 0) {
      r = Trunc(FR), g = Trunc(FG), b = Trunc(FB);
      return true;
    }
    // The falloff is cos squared of t·pi/2. At t 0.5, cos 45 degrees squared is 1/2, so red 200
    // becomes 100.
    const Ext k = std::cos(Ext(t) * kPi / 2);
    f = Single(k * k);
  } else {
    // The cone axis (FU, FV, FW) comes from theta and phi. Phi 0 gives (0, 0, -1), pointing down.
    const Ext s = std::sin(Ext(L.phi));
    const Single FU = Single(std::cos(Ext(L.theta)) * s), FV = Single(std::sin(Ext(L.theta)) * s);
    const Single FW = Single(-std::cos(Ext(L.phi)));
    // FWide = 1 / (1 - cos(wide/2)). At wide 60 it is about 7.46, so c runs from 0 on the axis to
    // 1 at 30 degrees off it.
    const Single FWide = Single(1 / (1 - std::cos(Ext(L.wide) / 2 * kPi / 180)));
    const Single dx = Single(Ext(FX) - X), dy = Single(Ext(FY) - Y);
    // A pixel exactly under a light of height 0 has no direction, so it is left unlit.
    if (dx == 0 && dy == 0 && FZ == 0) return false;
    const Ext d = std::sqrt(Ext(dx) * dx + Ext(dy) * dy + Ext(FZ) * FZ);
    const Single c = Single(((Ext(FU) * dx + Ext(FV) * dy + Ext(FW) * FZ) / d + 1) * FWide);
    const Single t = Single(d * FRange);
    if (!(t < 1) || !(c < 1)) return false;
    const Ext fall = std::cos(Ext(t) * kPi / 2);
    if (L.kind == 1) {
      f = Single(fall * std::pow(1 - Ext(c) * c, 1.2L));
    } else {
      const Ext cc = c;
      // The spot curve has three linear pieces that meet: 0.8 at c 0.9 and 0.2 at c 0.95, falling
      // to 0 at c 1.
      const Ext gc = cc < 0.9L ? 1 - cc * 2 / 9 : (cc < 0.95L ? 11.6L - 12 * cc : 4 - 4 * cc);
      f = Single(fall * gc);
    }
  }
  r = Trunc(Ext(FR) * f), g = Trunc(Ext(FG) * f), b = Trunc(Ext(FB) * f);
  return true;
}

// The whole filter over p.dstRect; the same refusals as the filter.
inline bool Filter(const sFlt4Params& p, const sFltObjComplex& block) {
  SFltLight L;
  std::memcpy(&L, block.data, sizeof L);
  // These are the refusals checked here: a kind outside 0..2, a reach of 0 or below, and a cone
  // narrower than 1 degree.
  if (L.kind < 0 || L.kind > 2 || L.range <= 0 || (L.kind != 0 && L.wide < 1)) return false;
  const int32_t W = p.maskRect.x1 - p.maskRect.x0, H = p.maskRect.y1 - p.maskRect.y0;
  const int64_t lum = block.data1.all;
  // The ambient offset is channel x lightness div 100 - 255. White at 100 gives 0, and white at
  // 150 gives 382 - 255 = 127.
  const int64_t ab = int64_t(block.data0.b0) * lum / 100 - 255;
  const int64_t ag = int64_t(block.data0.b1) * lum / 100 - 255;
  const int64_t ar = int64_t(block.data0.b2) * lum / 100 - 255;
  const int32_t x0 = std::max(p.dstRect.x0, 0), y0 = std::max(p.dstRect.y0, 0);
  const int32_t x1 = std::min(p.dstRect.x1, p.layerTC->Width());
  const int32_t y1 = std::min(p.dstRect.y1, p.layerTC->Height());
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) {
      const int32_t m = FilterWeight(p, x, y);
      if (m == 0) continue;
      int64_t r, g, b;
      // Coordinates are taken relative to the mask rectangle shifted by the view position. With
      // mask x0 8 and layerPos.x -4, layer x 32 is local x 20. The return value is not needed,
      // since unreached pixels leave r, g, b at zero.
      Light(L, W, H, int64_t(x) - (int64_t(p.maskRect.x0) - p.layerPos.x),
            int64_t(y) - (int64_t(p.maskRect.y0) - p.layerPos.y), r, g, b);
      const sBGRA s{.all = p.flowTC->getColor(x, y)};
      sBGRA c;
      c.B = uint8_t(std::clamp<int64_t>(s.B + b + ab, 0, 255));
      c.G = uint8_t(std::clamp<int64_t>(s.G + g + ag, 0, 255));
      c.R = uint8_t(std::clamp<int64_t>(s.R + r + ar, 0, 255));
      // The lit colour is built opaque, then mixed into the layer pixel by the weight m.
      c.A = 255;
      sBGRA d{.all = p.layerTC->getColor(x, y)};
      PixelPutCoverage(&d, c.all, Cardinal(m));
      p.layerTC->setPixel(x, y, d.all);
    }
  return true;
}

}  // namespace lightref
