/*
 * Draws a textured ceiling and floor seen from a camera into the layer, faded toward a fog colour
 * with distance. FilterFloor4 and FilterFloor4_Old fix the camera once in PrepareFloor as 16.16
 * values anchored at the mask rectangle's bottom-left pixel. FloorRow then steps those values by
 * row and texture coordinates by column, so each pixel costs a few integer adds. FilterFloorOld
 * instead projects every pixel in doubles through CInfinitePlane. In both paths the pixels reach
 * the layer through ForRowPixels, one tile run at a time, and the row bands are split by
 * RunFilterRowBands.
 */
#include "main/filters/floorFilter.h"

#include <algorithm>
#include <cmath>

#include "main/filters/filterPixels.h"
#include "main/filters/filterRecords.h"
#include "main/filters/filterSamplers.h"
#include "main/filters/filterThreads.h"
#include "main/filters/filterUtils.h"
#include "main/raster/fixedPoint.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

constexpr Cardinal kClearWhite = 0x00FFFFFFu;

using FloorTexFn = sBGRA (*)(const TMTC&, uint32_t, uint32_t, uint32_t, sBGRA);
using FloorPutFn = void (*)(sBGRA&, sBGRA, uint32_t);

// Both arguments are taken by value, so the caller's base is left unchanged; only the returned
// copy carries the mix.
sBGRA Over(sBGRA base, sBGRA c, uint32_t a) {
  MixPixelAlphaOver(&base, c.all, a);
  return base;
}

sBGRA White() {
  sBGRA w;
  w.all = kClearWhite;
  return w;
}

using detail::ClampByte;

// 1 to 32768 and a power of two.
bool IsPow2Side(int32_t s) {
  // s & (s - 1) clears the lowest set bit: 64 & 63 is 0 and passes, 48 & 47 is 32 and fails. The
  // cap keeps side x 65536 inside uint32_t for the masks.
  return s >= 1 && s <= 32768 && (s & (s - 1)) == 0;
}

bool HasPixels(const TMTC* t) {
  return t != nullptr && t->Width() > 0 && t->Height() > 0;
}

// Everything a row needs, fixed before the rows run.
struct SFloorSetup {
  const TMTC* tex[2] = {nullptr, nullptr};
  bool on[2] = {false, false};
  // A side in 16.16 minus one. Because the side is a power of two, "& umask" wraps a coordinate
  // modulo the side: width 256 gives 256 x 65536 - 1.
  uint32_t umask[2] = {0, 0}, vmask[2] = {0, 0};
  double tw[2] = {0, 0}, th[2] = {0, 0};
  // Texture size over the record's source size. Index 1's v factor is negated in PrepareFloor.
  double ku[2] = {0, 0}, kv[2] = {0, 0};
  int32_t height[2] = {0, 0};  // 16.16: the ceiling side, the floor side
  // far is the distance at which the far function takes over. fogk = 65536 / far turns a distance
  // into a 16.16 fraction of far.
  double far = 0, fogk = 0;
  bool hasNear = false;
  int64_t fogbase = 0;
  sBGRA fc{};
  double sh = 0, ch = 0;
  // The ray components at the anchor pixel in 16.16, and their change per row upward. They are
  // unsigned so that stepping wraps in two's complement.
  uint32_t R0 = 0, Z0 = 0, V0 = 0, dR = 0, dZ = 0, dV = 0;
  uint32_t ou = 0, ov = 0;
  FloorTexFn nearFn = nullptr, farFn = nullptr;
  FloorPutFn put = nullptr;
  bool clear = false, drawfar = false;
  int32_t anchorX = 0, anchorRow = 0;
};

// A texture size (or its record's source size) as the scale divides it:
// a source size of 0 is the texture's own.
double Scale(int32_t texSide, uint16_t sourceSide) {
  // Example: a 256 texture with source size 128 gives 2; a source size of 0 gives 1.
  return double(texSide) / double(sourceSide == 0 ? uint32_t(texSide) : uint32_t(sourceSide));
}

bool PrepareFloor(const sFlt4Params& p, const SFltFloor& rec, bool current, SFloorSetup& s) {
  const SFltFloorParam& f = rec.sfloor;
  const TMTC* t0 = rec.stex[0].tc;
  const TMTC* t1 = rec.stex[1].tc;
  // The run fails only when neither texture has pixels; a side that is switched off may be empty.
  if (!HasPixels(t0) && !HasPixels(t1)) return false;
  s.on[0] = (f.texEnbFlag & 1) != 0;
  s.on[1] = (f.texEnbFlag & 2) != 0;
  s.tex[0] = t0;
  s.tex[1] = t1;
  for (int32_t i = 0; i < 2; ++i) {
    if (!s.on[i]) continue;
    // An enabled side needs power-of-two sides for the masks, else the whole run fails.
    if (!HasPixels(s.tex[i]) || !IsPow2Side(s.tex[i]->Width()) ||
        !IsPow2Side(s.tex[i]->Height()))
      return false;
    s.tw[i] = s.tex[i]->Width();
    s.th[i] = s.tex[i]->Height();
    s.umask[i] = uint32_t(s.tex[i]->Width()) * 65536u - 1u;
    s.vmask[i] = uint32_t(s.tex[i]->Height()) * 65536u - 1u;
  }

  const sRect& mr = p.maskRect;
  const double mcx = (double(mr.x0) + double(mr.x1)) / 2;
  const double mcy = (double(mr.y0) + double(mr.y1)) / 2;
  const int64_t mw = int64_t(mr.x1) - mr.x0, mh = int64_t(mr.y1) - mr.y0;
  // sc is one percent of the mask's larger side, so the record's percent values become pixels.
  // Example: a 400 x 300 mask gives sc 4 and Q = 700 / 4 = 175.
  const double sc = double(std::max(mw, mh)) / 100;
  const int64_t Q = (mw + mh) / 4;

  s.height[0] = FloatToFixed(Single(double(f.y) * sc));
  s.height[1] = FloatToFixed(Single((double(f.y) - double(f.skyheight)) * sc));

  // far = trunc(Q x (199 x 1.5^(maxfar/100) + 1)). Example: Q 175 with maxfar 0 gives 35000; with
  // maxfar 50 it gives 42826.
  s.far = std::trunc(std::pow(1.5, double(f.maxfar) / 100) * 199 * double(Q) + double(Q));
  // With Q 0 (an empty mask), far is 0, so no distance counts as near and fogk is not divided by
  // zero.
  s.hasNear = s.far > 0;
  s.fogk = s.hasNear ? 65536 / s.far : 0;
  s.fc = f.farcol;
  s.fc.A = 0;
  // fogbase - fog gives the coverage. Opacity 100 gives 510, so coverage stays 255 up to fog 255.
  // Opacity 0 gives 255, so coverage is 255 - fog.
  s.fogbase = int64_t(std::trunc(double(f.alpha) * 2.55)) + 255;

  const double sh = std::sin(-double(f.head)), ch = std::cos(-double(f.head));
  const double sp = std::sin(-double(f.pitch)), cp = std::cos(-double(f.pitch));
  const double F = double(f.eye2scr) * sc;
  s.sh = sh;
  s.ch = ch;

  // G is the offset of the left column's pixel centre from the mask centre. Hr is the offset of
  // the bottom row's centre, counted upward.
  const double G = double(mr.x0) - mcx + 0.5;
  const double Hr = mcy - double(mr.y1) + 0.5;
  // The screen point (G, Hr, F) is turned by pitch and then by heading. Each result is rounded to
  // a Single before FloatToFixed.
  s.R0 = uint32_t(FloatToFixed(Single(ch * G - (Hr * sp + F * cp) * sh)));
  s.Z0 = uint32_t(FloatToFixed(Single(sh * G + (Hr * sp + F * cp) * ch)));
  s.V0 = uint32_t(FloatToFixed(Single(cp * Hr - sp * F)));
  s.dR = uint32_t(FloatToFixed(Single(sh * sp)));
  s.dZ = uint32_t(FloatToFixed(Single(ch * sp)));
  s.dV = uint32_t(FloatToFixed(Single(cp)));
  // Camera x and z as texture offsets: 2.56 per unit, less half a pixel. Record x 50 gives 127.5.
  s.ou = uint32_t(FloatToFixed(Single(double(f.x) * 2.56 - 0.5)));
  s.ov = uint32_t(FloatToFixed(Single(double(f.z) * 2.56 - 0.5)));
  s.anchorX = mr.x0;
  s.anchorRow = mr.y1 - 1;

  if (s.on[0]) {
    s.ku[0] = Scale(s.tex[0]->Width(), f.tex0w);
    s.kv[0] = Scale(s.tex[0]->Height(), f.tex0h);
  }
  if (s.on[1]) {
    s.ku[1] = Scale(s.tex[1]->Width(), f.tex1w);
    s.kv[1] = -Scale(s.tex[1]->Height(), f.tex1h);
  }

  s.clear = f.clear != 0;
  s.drawfar = f.drawfar != 0;
  // Clear mode samples without fog. Version 0 records use the first sampler. Fogged newer records
  // use the third sampler under FilterFloor4 and the second under FilterFloor4_Old.
  if (s.clear)
    s.nearFn = f.version != 0 ? &FloorSample2 : &FloorSample;
  else if (f.version != 0)
    s.nearFn = current ? &FloorSampleFog3 : &FloorSampleFog2;
  else
    s.nearFn = &FloorSampleFog;
  // Without drawfar, beyond far the function returns white, or white under flat fog when not
  // clear.
  s.farFn = s.drawfar ? s.nearFn : (s.clear ? &FloorNoTexture : &FloorFarFog);

  // A locked layer mixes by source alpha. useOrgPic mixes over the existing pixel. Otherwise each
  // pixel restarts from kClearWhite.
  if (p.layerPrt)
    s.put = s.clear ? &FloorPutLockedClear : &FloorPutLocked;
  else if (f.useOrgPic != 0)
    s.put = s.clear ? &FloorPutKeepClear : &FloorPutKeep;
  else
    s.put = s.clear ? &FloorPutReplaceClear : &FloorPutReplace;
  return true;
}

uint32_t FixedMod(double period, double value) {
  return uint32_t(FloatToFixed(Single(FloatModPositive(period, value))));
}

// One row of the layer, columns x0 .. x1 - 1, through the tiles.
template <class PixelFn>
bool ForRowPixels(const sFlt4Params& p, int32_t y, int32_t x0, int32_t x1, PixelFn&& fn) {
  CBlockVMTC& layer = *p.layerTC;
  // Columns are cut at tile edges, so seekPixelNC is called once per run and the pointer is
  // advanced inside it. Example: tile width 64 and x 70 give end 128.
  const int32_t tw = layer.BlockSize().x;
  // With EffectMaskNone every pixel weighs 255 and FilterWeight is not called.
  const bool all = p.fnEffectMask == &EffectMaskNone;
  for (int32_t x = x0; x < x1;) {
    const int32_t end = std::min(x1, (x / tw + 1) * tw);
    sBGRA* d = layer.seekPixelNC(x, y);
    if (d == nullptr) return false;
    for (int32_t i = x; i < end; ++i, ++d) {
      const int32_t m = all ? 255 : FilterWeight(p, i, y);
      fn(*d, i, m);
    }
    x = end;
  }
  return true;
}

bool FloorRow(const sFlt4Params& p, const SFloorSetup& s, int32_t y, int32_t x0, int32_t x1) {
  // k counts rows above the anchor. Unsigned products wrap, so the 16.16 sums come out as if
  // signed.
  const uint32_t k = uint32_t(s.anchorRow - y);
  const int32_t R = int32_t(s.R0 - k * s.dR);
  const int32_t Z = int32_t(s.Z0 + k * s.dZ);
  const int32_t V = int32_t(s.V0 + k * s.dV);

  if (V == 0) {
    // On the horizon row the far function is sampled at texture size x 256 for each enabled side,
    // and the two colours are averaged. A disabled side counts as zero in every channel.
    return ForRowPixels(p, y, x0, x1, [&](sBGRA& px, int32_t, int32_t m) {
      if (m == 0) return;
      const uint32_t cov = s.drawfar ? uint32_t(ClampByte(s.fogbase - m)) : 0u;
      sBGRA c[2];
      for (int32_t i = 0; i < 2; ++i) {
        c[i].all = 0;
        if (s.on[i])
          c[i] = s.farFn(*s.tex[i], uint32_t(s.tex[i]->Width()) * 256u,
                         uint32_t(s.tex[i]->Height()) * 256u, uint32_t(m), s.fc);
      }
      sBGRA mean;
      mean.B = uint8_t((uint32_t(c[0].B) + c[1].B) >> 1);
      mean.G = uint8_t((uint32_t(c[0].G) + c[1].G) >> 1);
      mean.R = uint8_t((uint32_t(c[0].R) + c[1].R) >> 1);
      mean.A = uint8_t((uint32_t(c[0].A) + c[1].A) >> 1);
      s.put(px, mean, cov);
    });
  }

  // A rising ray (V > 0) uses side 0, otherwise side 1. t = height / V scales the ray to the
  // plane, and the 16.16 units cancel.
  const int32_t side = V > 0 ? 0 : 1;
  const double t = double(s.height[side]) / double(V);
  // With no plane to hit, a non-clear run leaves the row unchanged. A clear run puts the fog
  // colour at coverage 0 on each weighted pixel.
  if (t == 0 || !s.on[side]) {
    if (!s.clear) return true;
    return ForRowPixels(p, y, x0, x1, [&](sBGRA& px, int32_t, int32_t m) {
      if (m != 0) s.put(px, s.fc, 0);
    });
  }

  const TMTC& tex = *s.tex[side];
  const double ku = s.ku[side], kv = s.kv[side];
  const double Tw = s.tw[side], Th = s.th[side];
  const uint32_t um = s.umask[side], vm = s.vmask[side];
  const double wx = t * double(R) / 65536;
  const double wz = t * double(Z) / 65536;
  // The distance is taken once per row at the anchor column, so the fog is uniform across the row.
  const double dist = std::sqrt(wx * wx + wz * wz);
  const bool isNear = s.hasNear && dist < s.far;
  const int64_t fogfix = isNear ? int64_t(std::trunc(dist * s.fogk)) : 0;
  // The texture step per column follows heading; texture coordinates are reduced modulo the side
  // before conversion.
  const uint32_t du = FixedMod(Tw, t * s.ch * ku);
  const uint32_t dv = FixedMod(Th, t * s.sh * kv);
  const uint32_t u0 = (FixedMod(Tw, wx * ku) + s.ou) & um;
  const uint32_t v0 = (FixedMod(Th, wz * kv) + s.ov) & vm;
  // The coordinates at column x0, stepped from the anchor column.
  const uint32_t steps = uint32_t(x0 - s.anchorX);
  uint32_t u = (u0 + steps * du) & um;
  uint32_t v = (v0 + steps * dv) & vm;
  // u and v advance on every column, weighted or not, so a pixel's texture position does not
  // depend on its band or its neighbours' weights.
  return ForRowPixels(p, y, x0, x1, [&](sBGRA& px, int32_t, int32_t m) {
    if (m != 0) {
      uint32_t cov;
      sBGRA c;
      if (isNear) {
        const int64_t mf = int64_t(m) * fogfix;
        // mf >> 16 reaches 255 exactly when mf exceeds 16711679, so the fog is capped at 255.
        // Example: weight 255 at half of far (fogfix 32768) gives fog 127.
        const uint32_t fog = mf > 16711679 ? 255u : uint32_t(mf >> 16);
        cov = uint32_t(ClampByte(s.fogbase - fog));
        c = s.nearFn(tex, u, v, fog, s.fc);
      } else {
        // Beyond far, the pixel's weight stands in for the fog amount.
        cov = s.drawfar ? uint32_t(ClampByte(s.fogbase - m)) : 0u;
        c = s.farFn(tex, u, v, uint32_t(m), s.fc);
      }
      s.put(px, c, cov);
    }
    u = (u + du) & um;
    v = (v + dv) & vm;
  });
}

bool RunFloor(sFlt4Params* param, const void* obj, int32_t len, bool current) {
  if (!CheckFlt4Params(param) || obj == nullptr || len != kFltFloorSize) return false;
  const sFlt4Params& p = *param;
  SFloorSetup s;
  if (!PrepareFloor(p, *static_cast<const SFltFloor*>(obj), current, s)) return false;
  const sRect r = filterdetail::LayerDstRect(p);
  // An empty target rectangle succeeds without writing anything.
  if (r.x1 <= r.x0 || r.y1 <= r.y0) return true;
  return RunFilterRowBands(p, r, [&](int32_t y0, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y)
      if (!FloorRow(p, s, y, r.x0, r.x1)) return false;
    return true;
  });
}

// trunc(v) into 64 bits; NaN gives 0, the ends saturate.
int64_t Trunc64(double v) {
  // NaN fails v == v. The 9.2e18 bounds keep the cast below the int64_t limits.
  if (!(v == v)) return 0;
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  return int64_t(v);
}

}  // namespace

// ---------------------------------------------------------------------------
// Texture functions and writers

sBGRA FloorSample(const TMTC& tex, uint32_t u, uint32_t v, uint32_t, sBGRA) {
  return SampleBilinearWrapPow2(tex, u, v);
}
sBGRA FloorSample2(const TMTC& tex, uint32_t u, uint32_t v, uint32_t, sBGRA) {
  return SampleBilinearWrapPow2_2(tex, u, v);
}
sBGRA FloorSampleFog(const TMTC& tex, uint32_t u, uint32_t v, uint32_t f, sBGRA fc) {
  return Over(SampleBilinearWrapPow2(tex, u, v), fc, f);
}
sBGRA FloorSampleFog2(const TMTC& tex, uint32_t u, uint32_t v, uint32_t f, sBGRA fc) {
  return Over(SampleBilinearWrapPow2_2(tex, u, v), fc, f);
}
sBGRA FloorSampleFog3(const TMTC& tex, uint32_t u, uint32_t v, uint32_t f, sBGRA fc) {
  return Over(SampleBilinearWrapPow2_3(tex, u, v), fc, f);
}
sBGRA FloorFarFog(const TMTC&, uint32_t, uint32_t, uint32_t f, sBGRA fc) {
  return Over(White(), fc, f);
}
sBGRA FloorNoTexture(const TMTC&, uint32_t, uint32_t, uint32_t, sBGRA) {
  return White();
}

// The layer pixel is discarded; the colour is mixed over kClearWhite.
void FloorPutReplace(sBGRA& px, sBGRA c, uint32_t cov) {
  px.all = kClearWhite;
  MixPixelAlphaOver(&px, c.all, cov);
}
void FloorPutKeep(sBGRA& px, sBGRA c, uint32_t cov) {
  MixPixelAlphaOver(&px, c.all, cov);
}
void FloorPutLocked(sBGRA& px, sBGRA c, uint32_t cov) {
  MixPixelSourceAlpha(&px, c.all, cov);
}
void FloorPutReplaceClear(sBGRA& px, sBGRA c, uint32_t cov) {
  // The colour is first flattened over white by its own alpha, then combined into a cleared pixel
  // at the coverage.
  const sBGRA t = Over(White(), c, c.A);
  px.all = kClearWhite;
  MixPixelAlphaCombine(&px, t.all, cov);
}
void FloorPutKeepClear(sBGRA& px, sBGRA c, uint32_t cov) {
  sBGRA t = White();
  // White is combined with the colour at the coverage, and the result is mixed over the layer
  // pixel by its own alpha.
  MixPixelAlphaCombine(&t, c.all, cov);
  MixPixelAlphaOver(&px, t.all, t.A);
}
void FloorPutLockedClear(sBGRA& px, sBGRA c, uint32_t cov) {
  const sBGRA t = Over(White(), c, c.A);
  MixPixelSourceAlpha(&px, t.all, cov);
}

bool FilterFloor4(sFlt4Params* param, const void* obj, int32_t len) {
  // The current entry differs from the old one only in the fogged sampler picked for newer
  // records.
  return RunFloor(param, obj, len, true);
}

bool FilterFloor4_Old(sFlt4Params* param, const void* obj, int32_t len) {
  return RunFloor(param, obj, len, false);
}

// ---------------------------------------------------------------------------
// The infinite plane

bool CInfinitePlane::Initialize(int32_t width, int32_t height, int32_t maxfar) {
  if (width < 1 || height < 1) return false;
  // The grid is one point larger than the image. Rendering stops at m_bx - 1 and m_by - 1.
  m_bx = width + 1;
  m_by = height + 1;
  m_maxnear = uint32_t((int64_t(width) + height) / 4);
  // maxfar below 2 is treated as 1. A 400 x 300 layer gives m_maxnear 175.
  const double mf = maxfar < 2 ? 1.0 : double(maxfar);
  m_maxfar = uint32_t(
      std::trunc(std::pow(1.5, mf / 100) * (199 * double(m_maxnear)) + double(m_maxnear)));
  return true;
}

void CInfinitePlane::SetCamera(double x, double y, double z, double heading, double pitch,
                               double bank) {
  m_mx = x;
  m_my = y;
  m_mz = z;
  m_H = heading;
  m_P = pitch;
  m_B = bank;
  m_sp = std::sin(m_P);
  m_cp = std::cos(m_P);
  m_sh = std::sin(m_H);
  m_ch = std::cos(m_H);
}

void CInfinitePlane::SetHeadingPitch(const TMTC* tex0, const TMTC* tex1, double skyheight,
                                     double eye2scr) {
  m_texture[0] = tex0;
  m_texture[1] = tex1;
  m_skyheight = skyheight;
  m_eye2scr = eye2scr;
}

// Projects grid point (i, j), measured from the grid's middle, along the camera ray. u is the
// ray's vertical part: above 0 it meets the plane at m_skyheight, below 0 the plane at 0. A level
// ray gets U 0 and a fixed large V. The distance is then clamped to m_maxnear..m_maxfar.
CInfinitePlane::SGridPoint CInfinitePlane::Point(int32_t i, int32_t j) const {
  const double dx = double(i) - double(m_bx) / 2;
  const double dy = double(j) - double(m_by) / 2;
  const double sp = m_sp, cp = m_cp, sh = m_sh, ch = m_ch;
  const double u = cp * dy - m_eye2scr * sp;
  double U = 0, V = 1073741824.0;
  if (u != 0) {
    const double e = sp * dy + m_eye2scr * cp;
    const double f = sh * dx + ch * e;
    const double t = ((u > 0 ? m_skyheight : 0.0) - m_my) / u;
    V = m_mz + f * t;
    U = m_mx + t * (ch * dx - sh * e);
  }
  SGridPoint g;
  g.u = U;
  g.v = V;
  double z = std::sqrt((U - m_mx) * (U - m_mx) + (V - m_mz) * (V - m_mz));
  if (z > double(m_maxfar)) z = double(m_maxfar);
  if (z < double(m_maxnear)) z = double(m_maxnear);
  g.z = z;
  g.texindex = u >= 0 ? 1 : 0;
  if (u >= 0) g.v = -V;
  return g;
}

bool CInfinitePlane::Rendering(const sFlt4Params& p, const sRect& rect, sBGRA fogcol,
                               bool locked, bool drawfar, bool keep, bool clear,
                               uint8_t alpha) const {
  sRect r = rect;
  r.x0 = std::max(r.x0, 0);
  r.y0 = std::max(r.y0, 0);
  // The rectangle is limited to the layer and to the grid.
  r.x1 = std::min({r.x1, p.layerTC->Width(), m_bx - 1});
  r.y1 = std::min({r.y1, p.layerTC->Height(), m_by - 1});
  if (r.x1 <= r.x0 || r.y1 <= r.y0) return true;
  const int64_t maxfar = m_maxfar;
  return RunFilterRowBands(p, r, [&](int32_t y0, int32_t y1) {
    for (int32_t i = y0; i < y1; ++i) {
      // Without drawfar, when the row's first point is already at m_maxfar, the whole row is drawn
      // from white instead of the texture.
      const bool farRow = !drawfar && double(m_maxfar) <= Point(0, i).z;
      const bool ok = ForRowPixels(p, i, r.x0, r.x1, [&](sBGRA& px, int32_t c, int32_t cov) {
        if (cov == 0) return;
        const SGridPoint g = Point(c, i);
        // Distance and texture coordinates become 16.16 values; u and v wrap to 32 bits for the
        // wrapped bilinear sample.
        const int64_t d = Trunc64(g.z * 65536);
        const int32_t v = int32_t(uint32_t(uint64_t(Trunc64(g.v * 65536))));
        const int32_t u = int32_t(uint32_t(uint64_t(Trunc64(g.u * 65536))));
        int64_t J = (d / 65536) * 255;
        int64_t L;
        sBGRA K;
        if (farRow) {
          J = maxfar != 0 && d < maxfar ? J / maxfar : 255;
          L = 255 - J;
          K = White();
        } else {
          // Fog is distance x 255 / maxfar, saturating at 255. Example: distance 21413 with maxfar
          // 42826 gives 127.
          J = maxfar != 0 && d / 65536 < maxfar ? J / maxfar : 255;
          const TMTC* tex = m_texture[g.texindex];
          K = tex != nullptr ? SampleBilinearTrueColor(*tex, u, v, true) : White();
          // Coverage is alpha + 255 - fog, limited by the pixel's weight and clamped to 0..255.
          L = int64_t(alpha) - J + 255;
        }
        const uint32_t m = uint32_t(std::clamp<int64_t>(std::min<int64_t>(L, cov), 0, 255));
        const uint32_t fog = uint32_t(std::clamp<int64_t>(J, 0, 255));
        if (clear) {
          if (!locked && !keep) {
            FloorPutReplaceClear(px, K, m);
          } else if (!locked) {
            FloorPutKeepClear(px, K, m);
          } else {
            FloorPutLockedClear(px, K, m);
          }
        } else {
          sBGRA t = K;
          if (!farRow) MixPixelAlphaOver(&t, fogcol.all, fog);
          if (locked) {
            MixPixelSourceAlpha(&px, t.all, m);
          } else {
            if (!keep) px.all = kClearWhite;
            MixPixelAlphaOver(&px, t.all, m);
          }
        }
      });
      if (!ok) return false;
    }
    return true;
  });
}

bool FilterFloorOld(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || obj == nullptr || len != kFltFloorSize) return false;
  const sFlt4Params& p = *param;
  const SFltFloor& rec = *static_cast<const SFltFloor*>(obj);
  const SFltFloorParam& f = rec.sfloor;
  // Both textures must have pixels; otherwise the layer is left unchanged and the call succeeds.
  if (!HasPixels(rec.stex[0].tc) || !HasPixels(rec.stex[1].tc)) return true;
  const int32_t w = p.layerTC->Width(), h = p.layerTC->Height();
  CInfinitePlane plane;
  if (!plane.Initialize(w, h, f.maxfar)) return false;
  // s is one percent of the layer's larger side, computed in Single.
  const Single M = Single(std::max(w, h));
  const double s = double(M / 100);
  plane.SetCamera(double(f.x) * s, double(f.y) * s, double(f.z) * s, f.head, f.pitch, f.bank);
  plane.SetHeadingPitch(rec.stex[0].tc, rec.stex[1].tc, double(f.skyheight) * s,
                        double(f.eye2scr) * s);
  // Opacity percent to 0..255: 100 gives 255 and 50 gives 127.
  const uint8_t alpha = uint8_t(std::clamp<int64_t>(Trunc64(double(f.alpha) * 255 / 100), 0, 255));
  return plane.Rendering(p, filterdetail::LayerDstRect(p), f.farcol, p.layerPrt, f.drawfar != 0,
                         f.useOrgPic != 0, f.clear != 0, alpha);
}
