// Plain sequential references of clouds, plasma and clouds-and-rocks,
// written from the description: one generator drawn in order, whole loops,
// pixel by pixel. The banded filters must give their bytes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "main/filters/cloudsFilters.h"
#include "main/filters/filterRecords.h"
#include "main/raster/pixelMix.h"
#include "main/raster/replayRandom.h"
#include "main/raster/vtc.h"

namespace cloudsref {

inline uint8_t Clamp(int32_t v) {
  return uint8_t(std::clamp(v, 0, 255));
}

// The diamond-square fractal of nch channels, one generator, step by step.
struct RefPlasma {
  // cx and cy are the power-of-two sides at least as large as the requested ones, and ch holds one
  // cx*cy byte plane per channel, starting at 128.
  int32_t cx = 1, cy = 1, nch = 1;
  std::vector<std::vector<uint8_t>> ch;

  // Masks coordinates with side - 1, which works only because the sides are powers of two; with cx
  // 8, x 9 reads column 1 and x -1 reads column 7, so the grid wraps and tiles.
  uint8_t& P(int32_t k, int32_t x, int32_t y) {
    return ch[size_t(k)][size_t(y & (cy - 1)) * size_t(cx) + size_t(x & (cx - 1))];
  }

  RefPlasma(int32_t w, int32_t h, float R, uint32_t seed, int32_t channels) : nch(channels) {
    while (cx < w) cx *= 2;
    while (cy < h) cy *= 2;
    ch.assign(size_t(nch), std::vector<uint8_t>(size_t(cx) * size_t(cy), 128));
    // skip starts at the larger side and is halved before use, so a 512x256 grid first works on
    // cells of side 256.
    int32_t skip = std::max(cx, cy), half = skip / 2;
    SRand rnd;
    // The start spread is R rounded half up, e.g. R 1.0 gives 1 and R 3.5 gives 4.
    int32_t rv = int32_t(std::trunc(double(R) + 0.5));
    SRandInit(rnd, seed, -rv, rv);
    // The origin and the half points of the grid; in a 1x1 grid all four wrap to the same pixel.
    const int32_t pts[4][2] = {{0, 0}, {cx / 2, 0}, {0, cy / 2}, {cx / 2, cy / 2}};
    for (const auto& pt : pts)
      for (int32_t k = 0; k < nch; ++k) P(k, pt[0], pt[1]) = Clamp(128 + SRandNext(rnd));
    // The passes repeat while skip stays above 2. With side 8 they run at skip 4 (half 2) and skip
    // 2 (half 1), which fills every pixel.
    do {
      skip /= 2;
      half /= 2;
      if (skip == 0) break;
      // The diamond spread shrinks with the cell, e.g. R 1 and skip 32 give round(32 / 1.414) =
      // 23. The generator is initialised again from the same seed with the new range.
      rv = int32_t(std::trunc(double(R) * skip / std::numbers::sqrt2 + 0.5));
      SRandInit(rnd, seed, -rv, rv);
      const int32_t s = skip, hf = half;
      // Each cell centre gets the rounded mean of its four corners plus a draw; +2 before >>2
      // rounds, and corners at x + s wrap through P.
      for (int32_t y = 0; y + s <= cy; y += s)
        for (int32_t x = 0; x + s <= cx; x += s)
          for (int32_t k = 0; k < nch; ++k)
            P(k, x + hf, y + hf) = Clamp(
                SRandNext(rnd) +
                ((P(k, x, y) + P(k, x + s, y) + P(k, x, y + s) + P(k, x + s, y + s) + 2) >> 2));
      // The square step uses the diamond spread divided by √2 again, e.g. 23 gives 16.
      rv = int32_t(std::trunc(rv / std::numbers::sqrt2 + 0.5));
      SRandInit(rnd, seed, -rv, rv);
      for (int32_t y = 0; y + s <= cy; y += s)
        for (int32_t x = 0; x + s <= cx; x += s) {
          // yu masks to y - hf, the centre of the cell above, which for the top row wraps to the
          // bottom row.
          const int32_t yc = y + hf, yu = cy - hf + y, xm = x + hf;
          for (int32_t k = 0; k < nch; ++k)
            P(k, xm, y) = Clamp(
                SRandNext(rnd) +
                ((P(k, x, y) + P(k, x + s, y) + P(k, xm, yu) + P(k, xm, yc) + 2) >> 2));
          // Within each cell every channel's top midpoint is drawn before any left midpoint. This
          // draw order decides the bytes the filters must match.
          for (int32_t k = 0; k < nch; ++k) {
            // The left neighbour wraps explicitly to cx - hf at the left edge.
            const int32_t left = x == 0 ? P(k, cx - hf, yc) : P(k, x - hf, yc);
            P(k, x, yc) = Clamp(SRandNext(rnd) +
                                ((P(k, x, y) + left + P(k, xm, yc) + P(k, x, y + s) + 2) >> 2));
          }
        }
    } while (skip > 2);
  }
};

// The clouds over a block, pixel by pixel.
inline void RefClouds(sFlt4Params& p, Cardinal A, Cardinal B, uint32_t seed, uint32_t rough, uint32_t mode,
               uint32_t opacity) {
  const sRect& mr = p.maskRect;
  // The fractal covers the mask rectangle, and roughness is divided by 256, so 512 gives R 2.0.
  RefPlasma pl(mr.x1 - mr.x0, mr.y1 - mr.y0, float(rough / 256.0), seed, 1);
  const fptrPixelPut4core put = FilterBlendTable(p.layerPrt, mode);
  // Only the destination rectangle clipped to the layer is written.
  for (int32_t y = std::max(p.dstRect.y0, 0); y < std::min(p.dstRect.y1, p.layerTC->Height()); ++y)
    for (int32_t x = std::max(p.dstRect.x0, 0); x < std::min(p.dstRect.x1, p.layerTC->Width());
         ++x) {
      // The filter weight is scaled by opacity, e.g. weight 255 at opacity 128 gives 128; pixels
      // with weight 0 are skipped.
      const Cardinal m = MulDiv255(Cardinal(FilterWeight(p, x, y)), opacity);
      if (m == 0) continue;
      sBGRA c{.all = A};
      // The cloud colour starts as A and takes B with the plasma value as coverage. Positions are
      // relative to the mask, and P wraps any that fall outside the grid.
      PixelPutCoverage(&c, B, pl.P(0, x - mr.x0, y - mr.y0));
      sBGRA d{.all = p.layerTC->getColor(x, y)};
      put(&d, c.all, m);
      p.layerTC->setPixel(x, y, d.all);
    }
}

inline void RefPlasmaColour(sFlt4Params& p, uint32_t seed, uint32_t rough, uint32_t mode,
                     uint32_t opacity) {
  const sRect& mr = p.maskRect;
  RefPlasma pl(mr.x1 - mr.x0, mr.y1 - mr.y0, float(rough / 256.0), seed, 3);
  const fptrPixelPut4core put = FilterBlendTable(p.layerPrt, mode);
  for (int32_t y = std::max(p.dstRect.y0, 0); y < std::min(p.dstRect.y1, p.layerTC->Height()); ++y)
    for (int32_t x = std::max(p.dstRect.x0, 0); x < std::min(p.dstRect.x1, p.layerTC->Width());
         ++x) {
      const Cardinal m = MulDiv255(Cardinal(FilterWeight(p, x, y)), opacity);
      if (m == 0) continue;
      const int32_t u = x - mr.x0, v = y - mr.y0;
      // Channel 0 goes in the low byte, 1 and 2 above it, with alpha forced opaque.
      const Cardinal c = pl.P(0, u, v) | (pl.P(1, u, v) << 8) | (pl.P(2, u, v) << 16) | 0xFF000000u;
      sBGRA d{.all = p.layerTC->getColor(x, y)};
      put(&d, c, m);
      p.layerTC->setPixel(x, y, d.all);
    }
}

// The clouds-and-rocks pattern: octaves and blur, sequentially.
inline std::vector<uint8_t> RefPattern(int32_t pw, int32_t ph, int32_t contrast, bool rocks,
                                uint32_t seed) {
  // Rocks use half the amplitude, e.g. contrast 100 gives 0.5 for rocks and 1.0 for soft clouds.
  const float k = rocks ? float(contrast * 0.005) : float(contrast * 0.01);
  std::vector<uint8_t> Q(size_t(pw) * size_t(ph), 128);
  SRand rnd;
  // One generator in the range 0 to 255 feeds all six octaves in order.
  SRandInit(rnd, seed, 0, 255);
  // The octave cell sizes run from 64 down to 1, each with amplitude k / dv, except the last,
  // which is fixed at 1/8.
  const int32_t cell[6] = {64, 32, 16, 8, 3, 1}, dv[6] = {2, 3, 4, 8, 12, 8};
  for (int32_t i = 0; i < 6; ++i) {
    // The sample grid is the pattern side divided by the cell size, at least 1, e.g. a side of 60
    // gives 1 at cell 64 and 3 at cell 16.
    const int32_t sw = std::max(pw / cell[i], 1), sh = std::max(ph / cell[i], 1);
    std::vector<int32_t> S(size_t(sw) * size_t(sh));
    for (auto& v : S) v = SRandNext(rnd);
    const float a = i == 5 ? 0.125f : float(double(k) / dv[i]);
    // The step is in 16.16 fixed point: the high part picks the sample, and bits 8 to 15 index the
    // cosine ramp.
    const int64_t sx = int64_t(sw) * 65536 / pw, sy = int64_t(sh) * 65536 / ph;
    for (int32_t v = 0; v < ph; ++v)
      for (int32_t u = 0; u < pw; ++u) {
        const int64_t fx = u * sx, fy = v * sy;
        const double wx = CosineRamp()[size_t((fx >> 8) & 255)];
        const double wy = CosineRamp()[size_t((fy >> 8) & 255)];
        // The neighbouring sample wraps modulo the grid, so the pattern tiles.
        const int32_t c0 = int32_t((fx >> 16) % sw), c1 = int32_t((fx / 65536 + 1) % sw);
        const int32_t r0 = int32_t((fy >> 16) % sh), r1 = int32_t((fy / 65536 + 1) % sh);
        const int32_t p00 = S[size_t(r0 * sw + c0)], p10 = S[size_t(r0 * sw + c1)];
        const int32_t p01 = S[size_t(r1 * sw + c0)], p11 = S[size_t(r1 * sw + c1)];
        uint8_t& q = Q[size_t(v) * size_t(pw) + size_t(u)];
        // Bilinear interpolation with cosine weights, offset by -128, so each octave adds a
        // deviation around zero to q.
        const double value = double(a) * ((p11 + p00 - p01 - p10) * wx * wy + wy * (p01 - p00) +
                                          wx * (p10 - p00) + p00 - 128.0) +
                             q + 0.5;
        // The value is truncated, held within ±300, then clipped to a byte.
        q = Clamp(int32_t(std::max(std::min(std::trunc(value), 300.0), -300.0)));
      }
  }
  std::vector<uint32_t> KX, KY;
  int32_t rx = 0, ry = 0;
  GaussianWeights16(pw, 1.5f, KX, rx);
  GaussianWeights16(ph, 1.5f, KY, ry);
  // Each tap is weighted by its own value as well as the kernel, num / den = Σ f²K / ΣfK, so
  // brighter pixels dominate.
  auto pass = [](const std::vector<uint8_t>& in, int32_t w, int32_t h, bool vertical,
                 const std::vector<uint32_t>& K, int32_t rad) {
    std::vector<uint8_t> out(in.size(), 0);
    // The kernel is centred at n / 2. Taps whose kernel index falls outside 0..n-1 are skipped, so
    // a one-pixel side uses only its centre tap.
    const int32_t n = vertical ? h : w, c = n / 2;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        uint32_t num = 0, den = 0;
        for (int32_t d = -rad; d <= rad; ++d) {
          if (c + d < 0 || c + d >= n) continue;
          // Adding 10n keeps the index positive before the modulo, so the blur wraps around the
          // pattern.
          const int32_t i = ((vertical ? y : x) + d + 10 * n) % n;
          const uint32_t f = vertical ? in[size_t(i * w + x)] : in[size_t(y * w + i)];
          num += f * f * K[size_t(c + d)];
          den += f * K[size_t(c + d)];
        }
        // If every tap is zero, the output stays 0.
        if (den != 0) out[size_t(y * w + x)] = uint8_t(num / den);
      }
    return out;
  };
  // The vertical pass runs first, then the horizontal.
  return pass(pass(Q, pw, ph, true, KY, ry), pw, ph, false, KX, rx);
}

inline void RefCloudsRocks(sFlt4Params& p, const sFltObj6& r) {
  // The pattern is cut to the layer's size; a smaller one tiles.
  const int32_t pw = std::min<int32_t>(r.data3.w0, p.layerTC->Width());
  const int32_t ph = std::min<int32_t>(r.data3.w1, p.layerTC->Height());
  const int32_t soft = r.data4.w1;
  const std::vector<uint8_t> Q = RefPattern(pw, ph, r.data4.w0, soft > 0, uint32_t(r.data2.all));
  const sRect& d = p.dstRect;
  // The tile counts cover up to the destination's far edge, e.g. ph 20 and y1 40 give (20 + 39) /
  // 20 = 2 rows.
  for (int32_t j = 0; j < (ph + d.y1 - 1) / ph; ++j)
    for (int32_t i = 0; i < (pw + d.x1 - 1) / pw; ++i)
      for (int32_t v = 0; v < ph; ++v)
        for (int32_t u = 0; u < pw; ++u) {
          const int32_t x = i * pw + u, y = j * ph + v;
          if (x < d.x0 || x >= d.x1 || y < d.y0 || y >= d.y1) continue;
          if (x >= p.layerTC->Width() || y >= p.layerTC->Height()) continue;
          const int32_t m = FilterWeight(p, x, y);
          if (m == 0) continue;
          const int32_t n = Q[size_t(v * pw + u)];
          int32_t t = n;
          if (soft > 0) {
            const int32_t o = std::abs(n - 128);
            // Outside the ridge band t saturates at 255, e.g. softness 30 gives o * 17 below that.
            t = 2 * o < soft ? int32_t(std::trunc(o * (510.0 / soft) + 0.5)) : 255;
          }
          // t is the coverage of colour 1 over colour 2.
          sBGRA c{.all = Cardinal(r.data1.all)};
          PixelPutCoverage(&c, Cardinal(r.data0.all), Cardinal(t));
          sBGRA px{.all = p.layerTC->getColor(x, y)};
          // The layer kind chooses a coverage put or an alpha-over mix, both at the bare filter
          // weight.
          if (p.layerPrt)
            PixelPutCoverage(&px, c.all, Cardinal(m));
          else
            MixPixelAlphaOver(&px, c.all, Cardinal(m));
          p.layerTC->setPixel(x, y, px.all);
        }
}

// Records of the plasma and of clouds and rocks, from their fields.
inline sFltObj4 Plasma(uint32_t seed, bool mono, int32_t rough, int32_t mode, int32_t op) {
  LDATA d1{0}, d2{0};
  d1.b0 = mono ? 1 : 0;
  d1.w1 = uint16_t(rough);
  d2.b0 = uint8_t(mode);
  d2.b1 = uint8_t(op);
  return sFltObj4{{int32_t(seed)}, d1, d2, {0}};
}

// Fixed colours 1 and 2, then the seed, the pattern sides and contrast with softness, each as
// 16-bit halves.
inline sFltObj6 Rocks(uint32_t seed, int32_t w, int32_t h, int32_t contrast, int32_t soft) {
  LDATA d3{0}, d4{0};
  d3.w0 = uint16_t(w);
  d3.w1 = uint16_t(h);
  d4.w0 = uint16_t(contrast);
  d4.w1 = uint16_t(soft);
  return sFltObj6{{int32_t(0xFF2060A0u)}, {int32_t(0xFFF0E010u)}, {int32_t(seed)}, d3, d4, {0}};
}

}  // namespace cloudsref
