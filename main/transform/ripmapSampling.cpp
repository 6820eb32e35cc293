/*
 * Provides the per-pixel arithmetic of the resamplers: the halving steps that build each
 * reduction, the bilinear and bicubic point samplers, the byte lerp that blends reductions, and
 * the covered-area average. The point samplers take positions in 1/64 pixel with pixel centres at
 * 32, so they subtract 32 before shifting right by 6 to find their first pixel. Colour is averaged
 * with alpha as its weight, so transparent pixels add no colour, and alpha is averaged on its own.
 */
#include "main/transform/ripmapSampling.h"

#include <algorithm>
#include <cmath>

#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/transform/transformGeometry.h"

namespace {

// Transparent with white colour bits; HalveGroup returns it for an all-transparent group, and
// HalveInto writes no pixel equal to it.
constexpr Cardinal kClearColor = 0x00FFFFFFu;

// Weight of x0 in 1/64 for the bilinear preview sample.
int32_t BilinearWeight(int64_t pos) {
  const int32_t f = int32_t(pos & 63);
  // Example: pos = 360 (5.625 px) gives x0 = 5 and f = 40, so pixel 5 weighs 96 - 40 = 56 and
  // pixel 6 weighs 8.
  return f < 32 ? 32 - f : 96 - f;
}

}  // namespace

sBGRA LerpPixel(sBGRA p, sBGRA q, Cardinal w) {
  sBGRA r;
  // The channel loop walks the four bytes starting at B.
  for (int32_t k = 0; k < 4; ++k) (&r.B)[k] = uint8_t(Lerp255((&q.B)[k], (&p.B)[k], w));
  return r;
}

// Halving: a pair (or 2 x 2 group) gives alpha = sum >> 1 (>> 2) and colour
// = sum(c a) / sum(a) truncated; a group of zero alphas keeps the cleared
// value.
sBGRA HalveGroup(const sBGRA* px, int32_t n) {
  // Each sum is at most 4 x 255 x 255 = 260100, so uint32_t cannot overflow.
  uint32_t sa = 0, sb = 0, sg = 0, sr = 0;
  for (int32_t i = 0; i < n; ++i) {
    sa += px[i].A;
    sb += px[i].B * uint32_t(px[i].A);
    sg += px[i].G * uint32_t(px[i].A);
    sr += px[i].R * uint32_t(px[i].A);
  }
  sBGRA r;
  if (sa == 0) {
    r.all = kClearColor;
    return r;
  }
  // Weighting by alpha keeps transparent pixels from tinting the result: (B 200, A 255) with (B 0,
  // A 0) gives B 200, A 127.
  r.B = uint8_t(sb / sa), r.G = uint8_t(sg / sa), r.R = uint8_t(sr / sa);
  r.A = uint8_t(n == 2 ? sa >> 1 : sa >> 2);
  return r;
}

sBGRA PixelOf(const CBlockVMTC& img, int64_t x, int64_t y) {
  sBGRA c;
  c.all = (x < 0 || y < 0 || x >= img.Width() || y >= img.Height())
              ? kClearColor
              : img.getColor(int32_t(x), int32_t(y));
  return c;
}

// Halves src into dst inside W (src pixels), horizontally, vertically or
// both; dst is cleared first.
void HalveInto(CBlockVMTC& dst, const CBlockVMTC& src, const sRect& W, bool hx, bool hy) {
  dst.ClearAll();
  // Rounding the end up keeps an odd last pixel covered: x0 = 3, x1 = 7 becomes 1..4, whose pixels
  // come from source 2..7.
  const int32_t x0 = hx ? W.x0 >> 1 : W.x0, x1 = hx ? (W.x1 + 1) >> 1 : W.x1;
  const int32_t y0 = hy ? W.y0 >> 1 : W.y0, y1 = hy ? (W.y1 + 1) >> 1 : W.y1;
  for (int32_t y = std::max(y0, 0); y < std::min(y1, dst.Height()); ++y) {
    for (int32_t x = std::max(x0, 0); x < std::min(x1, dst.Width()); ++x) {
      sBGRA g[4];
      int32_t n = 0;
      // The doubling is done in int64_t so that a large index cannot overflow.
      const int64_t sx = hx ? int64_t(x) * 2 : x, sy = hy ? int64_t(y) * 2 : y;
      g[n++] = PixelOf(src, sx, sy);
      if (hx) g[n++] = PixelOf(src, sx + 1, sy);
      if (hy) g[n++] = PixelOf(src, sx, sy + 1);
      if (hx && hy) g[n++] = PixelOf(src, sx + 1, sy + 1);
      const sBGRA r = HalveGroup(g, n);
      if (r.all != kClearColor) dst.setPixel(x, y, r.all);
    }
  }
}

sRect Halved(const sRect& W, bool hx, bool hy) {
  sRect r = W;
  // Uses the same rounding as HalveInto, so the next halving's window matches the pixels just
  // written.
  if (hx) r.x0 = W.x0 >> 1, r.x1 = (W.x1 + 1) >> 1;
  if (hy) r.y0 = W.y0 >> 1, r.y1 = (W.y1 + 1) >> 1;
  return r;
}

sBGRA SampleBilinear(const CBlockVMTC& img, int64_t px, int64_t py) {
  const int32_t w = img.Width(), h = img.Height();
  const int64_t fx = (px - 32) >> 6, fy = (py - 32) >> 6;
  const int32_t x0 = int32_t(std::clamp<int64_t>(fx, 0, w - 1));
  // At the right and bottom edges, x1 and y1 repeat the last pixel.
  const int32_t x1 = std::clamp(x0 + 1, 0, w - 1);
  const int32_t y0 = int32_t(std::clamp<int64_t>(fy, 0, h - 1));
  const int32_t y1 = std::clamp(y0 + 1, 0, h - 1);
  const int32_t wx = BilinearWeight(px), wy = BilinearWeight(py);
  sBGRA p00, p10, p01, p11, r;
  p00.all = img.getColor(x0, y0);
  p10.all = img.getColor(x1, y0);
  p01.all = img.getColor(x0, y1);
  p11.all = img.getColor(x1, y1);
  for (int32_t k = 0; k < 4; ++k) {
    // The four weights sum to 64 x 64 = 4096, so >> 12 divides them out; each straight-alpha byte
    // is mixed on its own.
    const int32_t v = (&p00.B)[k] * wx * wy + (&p10.B)[k] * (64 - wx) * wy +
                      (&p01.B)[k] * wx * (64 - wy) + (&p11.B)[k] * (64 - wx) * (64 - wy);
    (&r.B)[k] = uint8_t(v >> 12);
  }
  return r;
}

// Four by four taps with the cubic weights; taps outside the image are
// transparent and let every channel fall to 0; the result never leaves the
// range of the taps inside.
sBGRA SampleBicubic(const CBlockVMTC& img, int64_t px, int64_t py) {
  const TInterpolationWeights& wt = InterpolationWeights();
  const int64_t x0 = (px - 32) >> 6, y0 = (py - 32) >> 6;
  const auto& wxs = wt[size_t(px & 63)];
  const auto& wys = wt[size_t(py & 63)];
  Single A = 0, Sb = 0, Sg = 0, Sr = 0;
  int32_t lo[4] = {255, 255, 255, 255}, hi[4] = {0, 0, 0, 0};
  for (int32_t j = 0; j < 4; ++j) {
    const int64_t y = y0 - 1 + j;
    for (int32_t i = 0; i < 4; ++i) {
      const int64_t x = x0 - 1 + i;
      if (x < 0 || y < 0 || x >= img.Width() || y >= img.Height()) {
        // A tap outside adds no weight but pulls every channel's lower bound down to 0.
        for (int32_t& l : lo) l = 0;
        continue;
      }
      sBGRA c;
      c.all = img.getColor(int32_t(x), int32_t(y));
      for (int32_t k = 0; k < 4; ++k) {
        lo[k] = std::min<int32_t>(lo[k], (&c.B)[k]);
        hi[k] = std::max<int32_t>(hi[k], (&c.B)[k]);
      }
      const Single w = wxs[size_t(i)] * wys[size_t(j)];
      // Colour is weighted by w times alpha, so transparent taps add no colour.
      const Single wa = w * Single(c.A);
      A += wa;
      Sb += wa * Single(c.B);
      Sg += wa * Single(c.G);
      Sr += wa * Single(c.R);
    }
  }
  sBGRA r;
  if (!(A > 0)) {
    r.all = 0;
    return r;
  }
  auto conv = [&](Single v, int32_t k) {
    const Single t = std::trunc(v + 0.5f);
    const int32_t iv = t >= 255.0f ? 255 : t <= 0.0f ? 0 : int32_t(t);
    // std::clamp needs lo <= hi, and taking the max keeps that when lo exceeds hi.
    return uint8_t(std::clamp(iv, lo[k], std::max(lo[k], hi[k])));
  };
  r.B = conv(Sb / A, 0);
  r.G = conv(Sg / A, 1);
  r.R = conv(Sr / A, 2);
  r.A = conv(A, 3);
  return r;
}

uint8_t SampleBicubicMask(const CBlockVCH& img, int64_t px, int64_t py) {
  const TInterpolationWeights& wt = InterpolationWeights();
  const int64_t x0 = (px - 32) >> 6, y0 = (py - 32) >> 6;
  const auto& wxs = wt[size_t(px & 63)];
  const auto& wys = wt[size_t(py & 63)];
  Single S = 0;
  int32_t lo = 255, hi = 0;
  for (int32_t j = 0; j < 4; ++j) {
    const int64_t y = y0 - 1 + j;
    for (int32_t i = 0; i < 4; ++i) {
      const int64_t x = x0 - 1 + i;
      if (x < 0 || y < 0 || x >= img.Width() || y >= img.Height()) {
        lo = 0;
        continue;
      }
      // Only the low byte of the mask value is used.
      const int32_t v = int32_t(img.getColor(int32_t(x), int32_t(y)) & 0xFFu);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      S += wxs[size_t(i)] * wys[size_t(j)] * Single(v);
    }
  }
  const Single f = std::floor(S + 0.5f);
  const int32_t iv = f >= 255.0f ? 255 : f <= 0.0f ? 0 : int32_t(f);
  return uint8_t(std::clamp(iv, lo, std::max(lo, hi)));
}

// The area average of img over [x0, x1) x [y0, y1) in 1/64 pixel.
sBGRA AreaAverage(const TMTC& img, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  sBGRA r;
  if (x1 <= x0 || y1 <= y0) {
    r.all = 0;
    return r;
  }
  // The last pixel comes from x1 - 1 because the ends are exclusive. Example: x0 = 96, x1 = 200
  // covers pixels 1..3 with widths 0.5, 1 and 0.125.
  const int64_t px0 = x0 >> 6, px1 = (x1 - 1) >> 6, py0 = y0 >> 6, py1 = (y1 - 1) >> 6;
  if (px0 == px1 && py0 == py1) {
    const bool in = px0 >= 0 && py0 >= 0 && px0 < img.Width() && py0 < img.Height();
    r.all = in ? img.getColor(int32_t(px0), int32_t(py0)) : 0;
    return r;
  }
  Single Sa = 0, Sb = 0, Sg = 0, Sr = 0;
  for (int64_t py = py0; py <= py1; ++py) {
    // Pixels outside the image add no weight but still count in the area, so alpha falls at the
    // border.
    if (py < 0 || py >= img.Height()) continue;
    const Single hgt = Single(std::min(y1, (py + 1) * 64) - std::max(y0, py * 64)) / 64;
    for (int64_t px = px0; px <= px1; ++px) {
      if (px < 0 || px >= img.Width()) continue;
      const Single wid = Single(std::min(x1, (px + 1) * 64) - std::max(x0, px * 64)) / 64;
      sBGRA c;
      c.all = img.getColor(int32_t(px), int32_t(py));
      const Single wa = wid * hgt * Single(c.A);
      Sa += wa;
      Sb += wa * Single(c.B);
      Sg += wa * Single(c.G);
      Sr += wa * Single(c.R);
    }
  }
  if (!(Sa > 0)) {
    r.all = 0;
    return r;
  }
  const Single area = Single(x1 - x0) / 64 * (Single(y1 - y0) / 64);
  auto toByte = [](Single v) { return uint8_t(std::clamp(roundHalfAway(v), 0, 255)); };
  r.B = toByte(Sb / Sa);
  r.G = toByte(Sg / Sa);
  r.R = toByte(Sr / Sa);
  r.A = toByte(Sa / area);
  return r;
}
