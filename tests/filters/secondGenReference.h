// Plain, pixel-by-pixel references of the second generation's Gaussian blur
// and clouds and rocks on flat images, written straight from their formulas:
// one thread, no tiles. The weights are given per layer pixel (0: the pixel
// is left alone); ARect is the filter rectangle.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "main/raster/geomRecords.h"
#include "main/raster/pixelMix.h"
#include "main/raster/replayRandom.h"
#include "tests/filters/legacyReference.h"

namespace secondgenref {

using legacyref::SImage;
using legacyref::TWeights;

// exp(-(i - c)^2 / (2 s^2)) over n Singles, divided by their Single sum; the
// half extent is 1 + the farthest index whose weight reaches 0.01.
inline void Weights(int32_t n, float s, std::vector<float>& w, int32_t& half) {
  w.assign(size_t(n), 0.0f);
  half = 0;
  const int32_t c = n / 2;
  float sum = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double d = i - c;
    w[size_t(i)] = float(std::exp(-d * d / (2.0 * double(s) * double(s))));
    sum += w[size_t(i)];
  }
  for (int32_t i = 0; i < n; ++i) {
    w[size_t(i)] = w[size_t(i)] / sum;
    if (double(w[size_t(i)]) >= 0.01 && 1 + std::abs(i - c) > half) half = 1 + std::abs(i - c);
  }
}

// The tight rectangle of the nonzero weights; false when there is none.
inline bool WeightRect(const TWeights& m, int32_t w, int32_t h, sRect& r) {
  r = sRect{{{w, h, 0, 0}}};
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (m[size_t(y) * size_t(w) + size_t(x)] > 0) {
        r.x0 = std::min(r.x0, x);
        r.y0 = std::min(r.y0, y);
        r.x1 = std::max(r.x1, x + 1);
        r.y1 = std::max(r.y1, y + 1);
      }
  return r.x1 > r.x0;
}

// The taps of one pass: (weight, pixel) pairs; false when the sums give no
// pixel.
struct STaps {
  double sw = 0, swa = 0, sa = 0, swac[3] = {0, 0, 0};
  int32_t n = 0;
  void Add(float w, Cardinal p) {
    const double a = double(p >> 24);
    sw += w;
    swa += double(w) * a;
    sa += a;
    for (int k = 0; k < 3; ++k) swac[k] += double(w) * a * double(legacyref::Ch(p, k));
    ++n;
  }
  bool Get(Cardinal& out) const {
    if (sw == 0 || sa == 0 || n == 0) return false;
    out = legacyref::Make(int64_t(swac[0] / swa), int64_t(swac[1] / swa), int64_t(swac[2] / swa),
                          int64_t(sa / n));
    return true;
  }
};

inline void GaussianBlur(float sigma, bool lock, const SImage& src, SImage& dst,
                         const TWeights& m, const sRect& r) {
  std::vector<float> kx, ky;
  int32_t hx = 0, hy = 0;
  Weights(src.w, sigma, kx, hx);
  Weights(src.h, sigma, ky, hy);
  // The temporary image of (right, bottom), transparent where not written.
  SImage temp;
  temp.w = r.x1;
  temp.h = r.y1;
  temp.px.assign(size_t(temp.w) * size_t(temp.h), 0);
  for (int32_t y = r.y0; y < r.y1; ++y)
    for (int32_t x = r.x0; x < r.x1; ++x) {
      STaps t;
      for (int32_t k = -hy; k <= hy; ++k) {
        const int32_t i = src.h / 2 + k, row = y + k;
        if (i >= 0 && i < src.h && row >= 0 && row < src.h)
          t.Add(ky[size_t(i)], src.px[size_t(row) * size_t(src.w) + size_t(x)]);
      }
      Cardinal c = 0;
      if (t.Get(c)) temp.At(x, y) = c;
    }
  for (int32_t y = r.y0; y < r.y1; ++y)
    for (int32_t x = r.x0; x < r.x1; ++x) {
      const int32_t wgt = legacyref::W(m, src, x, y);
      if (wgt <= 0) continue;
      STaps t;
      for (int32_t k = -hx; k <= hx; ++k) {
        const int32_t i = src.w / 2 + k, col = x + k;
        if (i >= 0 && i < src.w && col >= 0 && col < temp.w) t.Add(kx[size_t(i)], temp.At(col, y));
      }
      Cardinal c = 0;
      if (t.Get(c)) legacyref::Put(dst.At(x, y), c, wgt, lock);
    }
}

// The byte ramp of the enlarged cells.
inline uint8_t Ramp(int32_t i) {
  return uint8_t(std::trunc((1.0 - std::cos(double(i) / 256.0 * 3.1415927)) / 2.0 * 256.0));
}

// The pattern from the accumulator of 128s, the octaves and the wrapping
// value-weighted blur into `pattern` (which holds its previous values).
inline void Pattern(int32_t w, int32_t h, int32_t contrast, bool rocks, uint32_t seed,
                    std::vector<uint8_t>& pattern) {
  std::vector<uint8_t> q(size_t(w) * size_t(h), 128);
  SRand g;
  SRandInit(g, seed, 0, 255);
  const double amount = rocks ? contrast / 100.0 : contrast / 10.0;
  const int32_t cells[6] = {64, 32, 16, 8, 3, 1};
  const double amps[6] = {amount / 2, amount / 3, amount / 4, amount / 8, amount / 12, 0.125};
  for (int32_t o = 0; o < 6; ++o) {
    const int32_t sw = std::max(w / cells[o], 1), sh = std::max(h / cells[o], 1);
    std::vector<uint8_t> s;
    for (int32_t i = 0; i < sw * sh; ++i) s.push_back(uint8_t(SRandNext(g)));
    const int64_t stx = int64_t(std::trunc(double(sw) / w * 65536)),
                  sty = int64_t(std::trunc(double(sh) / h * 65536));
    for (int32_t v = 0; v < h; ++v)
      for (int32_t u = 0; u < w; ++u) {
        const int64_t fx = u * stx, fy = v * sty;
        const int32_t cx = int32_t(fx >> 16) % sw, cx1 = int32_t((fx >> 16) + 1) % sw;
        const int32_t cy = int32_t(fy >> 16) % sh, cy1 = int32_t((fy >> 16) + 1) % sh;
        const Cardinal rx = Ramp(int32_t((fx >> 8) & 255)), ry = Ramp(int32_t((fy >> 8) & 255));
        uint8_t a = s[size_t(cy * sw + cx)], b = s[size_t(cy1 * sw + cx)];
        LerpByteInPlace(&a, s[size_t(cy * sw + cx1)], rx);
        LerpByteInPlace(&b, s[size_t(cy1 * sw + cx1)], rx);
        LerpByteInPlace(&a, b, ry);
        uint8_t& acc = q[size_t(v * w + u)];
        const double t = int64_t(std::trunc(amps[o] * 255)) * (int32_t(a) - 128) / 255.0;
        acc = uint8_t(std::clamp(std::trunc(acc - 128 + t + 128), 0.0, 255.0));
      }
  }
  std::vector<float> kx, ky;
  int32_t hx = 0, hy = 0;
  Weights(w, 1.5f, kx, hx);
  Weights(h, 1.5f, ky, hy);
  const auto wrap = [](int32_t v, int32_t n) { return ((v % n) + n) % n; };
  std::vector<uint8_t> scratch(q.size(), 0);
  for (int32_t x = 0; x < w; ++x)
    for (int32_t y = 0; y < h; ++y) {
      double num = 0, den = 0;
      for (int32_t k = -hy; k <= hy; ++k) {
        const double f = q[size_t(wrap(y + k, h) * w + x)];
        num += double(ky[size_t(wrap(h / 2 + k, h))]) * f * f;
        den += double(ky[size_t(wrap(h / 2 + k, h))]) * f;
      }
      if (num != 0 && den != 0) scratch[size_t(y * w + x)] = uint8_t(std::trunc(num / den));
    }
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      double num = 0, den = 0;
      for (int32_t k = -hx; k <= hx; ++k) {
        const double f = scratch[size_t(y * w + wrap(x + k, w))];
        num += double(kx[size_t(wrap(w / 2 + k, w))]) * f * f;
        den += double(kx[size_t(wrap(w / 2 + k, w))]) * f;
      }
      if (num != 0 && den != 0) pattern[size_t(y * w + x)] = uint8_t(std::trunc(num / den));
    }
}

// The tiles over the rectangle: columns from 0, rows from its top; every
// pixel with a weight takes the base at 255, then the colour at the
// pattern's coverage.
inline void CloudsRocks(Cardinal color, Cardinal base, int32_t tw, int32_t th,
                        const std::vector<uint8_t>& pattern, bool rocks, int32_t softness,
                        bool lock, SImage& dst, const TWeights& m, const sRect& r) {
  const int32_t k = softness / 2;
  for (int32_t y = r.y0; y < r.y1; ++y)
    for (int32_t x = r.x0; x < r.x1; ++x) {
      if (legacyref::W(m, dst, x, y) <= 0) continue;
      const int32_t p = pattern[size_t(((y - r.y0) % th) * tw + x % tw)];
      int32_t v = p;
      if (rocks) {
        const int32_t e = p - 128;
        v = (-k < e && e < k) ? std::abs(e) * 255 / k : 255;
      }
      sBGRA d;
      d.all = dst.At(x, y);
      const auto put = lock ? &PixelPutCoverage : &MixPixelAlphaOver;
      put(&d, base, 255);
      put(&d, color, Cardinal(v));
      dst.At(x, y) = d.all;
    }
}

}  // namespace secondgenref
