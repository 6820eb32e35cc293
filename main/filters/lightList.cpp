/*
 * Implements the lighting filter: after ClearLight and SetAmb, AddLight turns up to kMaxLights
 * records into TLight values, and Rendering then lights each pixel of src into dest. setParam
 * converts a record to pixel space: colour scaled by power, range and height taken as percentages
 * of the longer side, and the direction rotated from straight down. Each pixel adds every light's
 * colour times its falloff to the source colour, adds the ambient offset, and is blended into dest
 * by the CLegacyWeight mask weight. The arithmetic runs in long double and is stored back as
 * double.
 */
#include "main/filters/lightList.h"

#include <algorithm>
#include <cmath>

#include "main/filters/filterPixels.h"
#include "main/filters/filterThreads.h"
#include "main/filters/legacyWeight.h"
#include "main/filters/lightingFilter.h"
#include "main/layers/mask2.h"
#include "main/raster/pixelMix.h"
#include "main/raster/vtc.h"

namespace {

using Ext = long double;
constexpr Ext kPi = 3.141592653589793238462643383279502884L;

// Trunc(clamp(v, 0, 255)); NaN gives 0.
uint8_t TruncClampByte(Ext v) {
  // The negated test sends NaN and negatives to 0.
  if (!(v > 0.0L)) return 0;
  if (v >= 255.0L) return 255;
  return uint8_t(std::trunc(v));
}

}  // namespace

void TLight::setParam(const SFltLight& param, int32_t w, int32_t h) {
  const Ext M = Ext(std::max(w, h));
  m_kind = uint8_t(param.kind);
  // Example: channel 255 at power 100 gives 255.5, channel 0 gives 128.
  m_r = double((Ext(param.color.R) / 2.0L + 128.0L) * Ext(param.power) / 100.0L);
  m_g = double((Ext(param.color.G) / 2.0L + 128.0L) * Ext(param.power) / 100.0L);
  m_b = double((Ext(param.color.B) / 2.0L + 128.0L) * Ext(param.power) / 100.0L);
  // wide 100 gives 0, the widest cone; wide 0 gives 1, which no pixel passes.
  m_wide = double(1.0L - Ext(param.wide) / 100.0L);
  // Example: range 50 on 400 x 300 reaches 200 pixels.
  m_range = double(Ext(param.range) * M / 100.0L);
  m_x = double(Ext(w) * Ext(param.posx));
  m_y = double(Ext(h) * Ext(param.posy));
  m_z = double(Ext(param.posz) * M / 100.0L);
  m_pos.Sets(Single(m_x), Single(m_y), Single(m_z));
  // The light starts pointing along -Z; a point light keeps that direction and never reads it.
  m_dir.Sets(0.0f, 0.0f, -1.0f);
  if (m_kind == flkPoint) return;
  m_dir.RotateArroundY(double(param.phi));
  // A negative phi turns the heading by half a turn.
  if (param.phi < 0.0f)
    m_dir.RotateArroundZ(double(Ext(param.theta) - kPi));
  else
    m_dir.RotateArroundZ(double(param.theta));
  // Unit length makes the dot product with the unit vector v a cosine.
  m_dir.SetSize(1.0);
}

void TLighting::ClearLight() {
  m_LightList.clear();
  m_lightnum = 0;
  refused_ = false;
}

void TLighting::SetAmb(LDATA color, LDATA bright) {
  const Ext k = Ext(bright.all) / 100.0L;
  m_ambB = double(Ext(color.b0) * k - 255.0L);
  m_ambG = double(Ext(color.b1) * k - 255.0L);
  m_ambR = double(Ext(color.b2) * k - 255.0L);
}

bool TLighting::AddLight(const SFltLight& param, int32_t w, int32_t h) {
  if (m_lightnum >= kMaxLights) return false;
  // The kind is kept in one byte: a record's kind is what that byte says.
  SFltLight taken = param;
  // The kind is truncated to a byte before the check, as setParam stores it.
  taken.kind = uint8_t(param.kind);
  if (!LightRecordUsable(taken)) {
    // refused_ stays set until ClearLight and makes Rendering return false.
    refused_ = true;
    return false;
  }
  auto light = std::make_unique<TLight>();
  light->setParam(param, w, h);
  m_LightList.push_back(std::move(light));
  ++m_lightnum;
  return true;
}

bool TLighting::Rendering(const CBlockVMTC* src, CBlockVMTC* dest, const CMaskData* mask,
                          TPoint ofspos, bool /*prt*/, const sRect* /*rect*/,
                          platform::BandPool* pool) const {
  if (src == nullptr || dest == nullptr || refused_) return false;
  if (src->Width() != dest->Width() || src->Height() != dest->Height()) return false;
  const sRect whole{{{0, 0, src->Width(), src->Height()}}};
  // An empty area succeeds with nothing written.
  if (whole.x1 <= 0 || whole.y1 <= 0) return true;
  const CLegacyWeight weight(mask, ofspos.x, ofspos.y);
  const auto lightPixel = [&](int32_t x, int32_t y) -> Cardinal {
    const sBGRA s{.all = src->getColor(x, y)};
    double acc[3] = {double(s.R), double(s.G), double(s.B)};
    TVector3 P;
    P.Sets(Single(x), Single(y), 0.0f);
    for (int32_t i = 0; i < m_lightnum; ++i) {
      const TLight& l = *m_LightList[size_t(i)];
      const double col[3] = {l.m_r, l.m_g, l.m_b};
      const Ext d = P.Distance(l.m_pos);
      Ext f;
      if (l.m_kind == flkPoint) {
        if (d <= 0.0L) {
          for (int c = 0; c < 3; ++c)
            acc[c] = double(Ext(acc[c]) + Ext(col[c]));
          break;
        }
        if (!(d < Ext(l.m_range))) break;
        // Falloff cos²: at half the range it is cos²(π/4) = 0.5, at the range it reaches 0.
        const Ext k = std::cos(d / Ext(l.m_range) * kPi / 2.0L);
        f = k * k;
      } else if (l.m_kind == flkWarm || l.m_kind == flkSpot) {
        if (d <= 0.0L || !(d < Ext(l.m_range))) break;
        TVector3 v = l.m_pos;
        v.Sub(P);
        v.SetSize(1.0);
        const Ext k = l.m_dir.DotProduct(v);
        // v runs from the pixel to the light, so k below -wide means the pixel lies inside the
        // cone. Example: wide 0.5, k = -0.9 passes and gives u = 0.1 / 0.5 = 0.2.
        if (!(k < -Ext(l.m_wide) && l.m_wide < 1.0)) break;
        const Ext u = (1.0L - std::fabs(k)) / (1.0L - Ext(l.m_wide));
        const Ext fall = std::cos(d / Ext(l.m_range) * kPi / 2.0L);
        f = l.m_kind == flkWarm ? std::pow(1.0L - u * u, 1.2L) * fall : detail::SpotCurve(u) * fall;
      } else {
        continue;
      }
      for (int c = 0; c < 3; ++c)
        acc[c] = double(Ext(acc[c]) + Ext(col[c]) * f);
    }
    sBGRA out;
    // acc holds R, G, B; the ambient offset, which is negative below full brightness, is added per
    // channel before the byte truncation.
    out.R = TruncClampByte(Ext(acc[0]) + Ext(m_ambR));
    out.G = TruncClampByte(Ext(acc[1]) + Ext(m_ambG));
    out.B = TruncClampByte(Ext(acc[2]) + Ext(m_ambB));
    out.A = 255;
    return out.all;
  };
  const auto band = [&](int32_t y0, int32_t y1) {
    auto run = [&](sBGRA* d, int32_t x, int32_t y, int32_t n) {
      for (int32_t i = 0; i < n; ++i) {
        // A zero weight skips the pixel, so dest keeps what it had there.
        const int32_t w = weight.At(x + i, y);
        if (w > 0) PixelPutCoverage(&d[i], lightPixel(x + i, y), Cardinal(w));
      }
    };
    return filterdetail::WalkTileRuns(*dest, whole, y0, y1, run);
  };
  // The rows are split into bands, and each band lights its own tile runs of dest.
  return RunFilterRowBands(FilterBandPool(pool), FilterBandRows(*dest), whole, band);
}
