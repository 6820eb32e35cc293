// The floor filter's plain reference for the tests and the benchmark: the
// rows from the bottom of the mask rectangle up, every value stepped as the
// renderer steps it, each pixel of the row in turn; only the pixels of
// dstRect are written.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "main/events/eventFilterRecords.h"
#include "main/filters/filterParams.h"
#include "main/filters/filterSamplers.h"
#include "main/filters/floorFilter.h"
#include "main/raster/fixedPoint.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace filtertest {

namespace floorref {
using TexFn = sBGRA (*)(const TMTC&, uint32_t, uint32_t, uint32_t, sBGRA);
using PutFn = void (*)(sBGRA&, sBGRA, uint32_t);

// Narrows to Single before the fixed-point conversion, so each value carries single-precision
// rounding.
inline int32_t Fix(double v) {
  return FloatToFixed(Single(v));
}

}  // namespace floorref

inline bool RefFloor(sFlt4Params& p, const SFltFloor& rec, bool current) {
  using namespace floorref;
  const SFltFloorParam& f = rec.sfloor;
  const TMTC* tex[2] = {rec.stex[0].tc, rec.stex[1].tc};
  const bool on[2] = {(f.texEnbFlag & 1) != 0, (f.texEnbFlag & 2) != 0};
  const sRect mr = p.maskRect;
  const double mcx = (mr.x0 + mr.x1) / 2.0, mcy = (mr.y0 + mr.y1) / 2.0;
  // sc scales record distances to the mask rectangle, so a 120 x 151 rectangle gives 1.51. Q, a
  // quarter of width plus height (67 here), is 0 when that sum is below 4.
  const double sc = std::max(mr.x1 - mr.x0, mr.y1 - mr.y0) / 100.0;
  const int32_t Q = ((mr.x1 - mr.x0) + (mr.y1 - mr.y0)) / 4;
  // Index 0 is the floor at the eye height; index 1 is the ceiling, which is negative while the
  // eye is under the sky height.
  const int32_t height[2] = {Fix(double(f.y) * sc),
                             Fix((double(f.y) - double(f.skyheight)) * sc)};
  // With maxfar 50 and Q 67, far is trunc(1.2247 * 199 * 67 + 67) = 16396. Q 0 makes far 0, so no
  // row is near.
  const double far = std::trunc(std::pow(1.5, f.maxfar / 100.0) * 199 * Q + Q);
  sBGRA fc = f.farcol;
  fc.A = 0;
  // Alpha 100 gives trunc(100 * 2.55) = 254 in doubles, so fogbase is 509; writers get fogbase
  // minus the fog, clamped to 0..255.
  const int64_t fogbase = int64_t(std::trunc(f.alpha * 2.55)) + 255;
  const double sh = std::sin(-double(f.head)), ch = std::cos(-double(f.head));
  const double sp = std::sin(-double(f.pitch)), cp = std::cos(-double(f.pitch));
  const double F = f.eye2scr * sc;
  // G and Hr place the bottom-left pixel's centre relative to the rectangle's centre; R, Z and V
  // are that pixel's ray in fixed point, pitched and then turned by the heading.
  const double G = mr.x0 - mcx + 0.5, Hr = mcy - mr.y1 + 0.5;
  int32_t R = Fix(ch * G - (Hr * sp + F * cp) * sh);
  int32_t Z = Fix(sh * G + (Hr * sp + F * cp) * ch);
  int32_t V = Fix(cp * Hr - sp * F);
  // Per-row steps of the ray, added after each row as y moves up one row.
  const int32_t dR = Fix(sh * sp), dZ = Fix(ch * sp), dV = Fix(cp);
  const uint32_t ou = uint32_t(Fix(f.x * 2.56 - 0.5)), ov = uint32_t(Fix(f.z * 2.56 - 0.5));
  double ku[2] = {0, 0}, kv[2] = {0, 0};
  const uint16_t sw[2] = {f.tex0w, f.tex1w}, shh[2] = {f.tex0h, f.tex1h};
  // A source size of 0 makes the scale 1.
  for (int32_t i = 0; i < 2; ++i)
    if (on[i]) {
      ku[i] = double(tex[i]->Width()) / (sw[i] != 0 ? sw[i] : tex[i]->Width());
      kv[i] = double(tex[i]->Height()) / (shh[i] != 0 ? shh[i] : tex[i]->Height());
    }
  kv[1] = -kv[1];
  const bool clear = f.clear != 0, drawfar = f.drawfar != 0;
  TexFn nearFn = clear ? (f.version != 0 ? &FloorSample2 : &FloorSample)
                       : (f.version != 0 ? (current ? &FloorSampleFog3 : &FloorSampleFog2)
                                         : &FloorSampleFog);
  TexFn farFn = drawfar ? nearFn : (clear ? &FloorNoTexture : &FloorFarFog);
  // A set layerPrt picks the locked writers before useOrgPic is looked at.
  PutFn put = p.layerPrt ? (clear ? &FloorPutLockedClear : &FloorPutLocked)
              : f.useOrgPic ? (clear ? &FloorPutKeepClear : &FloorPutKeep)
                            : (clear ? &FloorPutReplaceClear : &FloorPutReplace);
  auto clamp = [](int64_t v) { return uint32_t(std::clamp<int64_t>(v, 0, 255)); };
  const sRect& d = p.dstRect;
  // Pixels outside dstRect or of zero weight are neither read nor written; fn gets the weight m.
  auto write = [&](int32_t x, int32_t y, auto&& fn) {
    if (x < d.x0 || x >= d.x1 || y < d.y0 || y >= d.y1) return;
    const int32_t m = FilterWeight(p, x, y);
    if (m == 0) return;
    sBGRA px{.all = p.layerTC->getColor(x, y)};
    fn(px, m);
    p.layerTC->setPixel(x, y, px.all);
  };
  for (int32_t y = mr.y1 - 1; y >= mr.y0; --y) {
    // On the horizon row, an off side stays transparent black, and the channel means are written;
    // at weight 255 and alpha 100 the coverage is 509 - 255 = 254.
    if (V == 0) {
      for (int32_t x = mr.x0; x < mr.x1; ++x)
        write(x, y, [&](sBGRA& px, int32_t m) {
          sBGRA c[2] = {{.all = 0}, {.all = 0}};
          for (int32_t i = 0; i < 2; ++i)
            if (on[i])
              c[i] = farFn(*tex[i], tex[i]->Width() * 256u, tex[i]->Height() * 256u, m, fc);
          sBGRA mean;
          mean.B = uint8_t((c[0].B + c[1].B) >> 1);
          mean.G = uint8_t((c[0].G + c[1].G) >> 1);
          mean.R = uint8_t((c[0].R + c[1].R) >> 1);
          mean.A = uint8_t((c[0].A + c[1].A) >> 1);
          put(px, mean, drawfar ? clamp(fogbase - m) : 0);
        });
    } else {
      // V > 0 selects texture 0, otherwise texture 1; t scales the ray to reach that plane's
      // height.
      const int32_t side = V > 0 ? 0 : 1;
      const double t = double(height[side]) / V;
      if (t != 0 && on[side]) {
        const TMTC& T = *tex[side];
        const uint32_t um = T.Width() * 65536u - 1, vm = T.Height() * 65536u - 1;
        const double wx = t * R / 65536, wz = t * Z / 65536;
        const double dist = std::sqrt(wx * wx + wz * wz);
        const bool isNear = far > 0 && dist < far;
        // fogfix is dist / far in 16.16. The fog is m times fogfix, capped at 255, so m 255 at
        // half of far gives 8355840 >> 16 = 127.
        const int64_t fogfix = isNear ? int64_t(std::trunc(dist * (65536 / far))) : 0;
        const uint32_t du = uint32_t(Fix(FloatModPositive(T.Width(), t * ch * ku[side])));
        const uint32_t dv = uint32_t(Fix(FloatModPositive(T.Height(), t * sh * kv[side])));
        uint32_t u = (uint32_t(Fix(FloatModPositive(T.Width(), wx * ku[side]))) + ou) & um;
        uint32_t v = (uint32_t(Fix(FloatModPositive(T.Height(), wz * kv[side]))) + ov) & vm;
        for (int32_t x = mr.x0; x < mr.x1; ++x) {
          write(x, y, [&](sBGRA& px, int32_t m) {
            if (isNear) {
              const int64_t mf = m * fogfix;
              const uint32_t fog = mf > 16711679 ? 255 : uint32_t(mf >> 16);
              put(px, nearFn(T, u, v, fog, fc), clamp(fogbase - fog));
            } else {
              put(px, farFn(T, u, v, m, fc), drawfar ? clamp(fogbase - m) : 0);
            }
          });
          u = (u + du) & um;
          v = (v + dv) & vm;
        }
      } else if (clear) {
        for (int32_t x = mr.x0; x < mr.x1; ++x)
          write(x, y, [&](sBGRA& px, int32_t) { put(px, fc, 0); });
      }
    }
    // Stepping in uint32_t wraps instead of overflowing a signed value.
    R = int32_t(uint32_t(R) - uint32_t(dR));
    Z = int32_t(uint32_t(Z) + uint32_t(dZ));
    V = int32_t(uint32_t(V) + uint32_t(dV));
  }
  return true;
}

}  // namespace filtertest
