// Plain references of the neighbourhood filters and the tiles for the tests
// and the benchmarks, written from the formulas: pixel by pixel over dstRect
// on the calling thread, the flow pixels read through the clamping accessor,
// each layer pixel looked up on its own and written through the writer's
// function. They return false only when a layer pixel cannot be reached.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "main/filters/filterParams.h"
#include "main/filters/filterRecords.h"
#include "main/filters/filterScale.h"
#include "main/filters/filterUtils.h"
#include "main/raster/imkit.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace kernelref {

using LD = long double;

inline sBGRA Src(const sFlt4Params& p, int32_t x, int32_t y) {
  sBGRA c;
  c.all = p.flowTC->PixelGet(x, y);
  return c;
}

inline uint8_t Clamp8(int64_t v) {
  return uint8_t(std::clamp<int64_t>(v, 0, 255));
}

// The writer of a filter that keeps the layer's alpha when it is locked.
inline fptrPixelPut4core Writer(const sFlt4Params& p) {
  return p.layerPrt ? &PixelPutCoverage : &MixPixelAlphaCombine;
}

// colourOf(x, y, weight) for every weighted pixel of dstRect on the layer.
template <class F>
bool Walk(sFlt4Params& p, fptrPixelPut4core put, const F& colourOf) {
  const sRect& d = p.dstRect;
  for (int32_t y = std::max(d.y0, 0); y < std::min(d.y1, p.layerTC->Height()); ++y)
    for (int32_t x = std::max(d.x0, 0); x < std::min(d.x1, p.layerTC->Width()); ++x) {
      const int32_t m = FilterWeight(p, x, y);
      if (m == 0) continue;
      sBGRA* px = p.layerTC->seekPixelNC(x, y);
      if (px == nullptr) return false;
      put(px, colourOf(x, y, m), Cardinal(m));
    }
  return true;
}

// The alpha-weighted 3 x 3 convolution around the pixel, offset 0.
inline bool Convolve3(sFlt4Params& p, const int32_t (&k)[9]) {
  return Walk(p, Writer(p), [&](int32_t x, int32_t y, int32_t) {
    int64_t sa = 0, sw = 0, sc[3] = {0, 0, 0};
    for (int32_t j = 0; j < 3; ++j)
      for (int32_t i = 0; i < 3; ++i) {
        const int64_t w = k[j * 3 + i];
        if (w == 0) continue;
        const sBGRA v = Src(p, x + i - 1, y + j - 1);
        sa += w * v.A;
        sw += w;
        sc[0] += w * v.A * v.B;
        sc[1] += w * v.A * v.G;
        sc[2] += w * v.A * v.R;
      }
    sBGRA o = Src(p, x, y);
    if (sa != 0 && sw != 0) {
      o.B = Clamp8(sc[0] / sa);
      o.G = Clamp8(sc[1] / sa);
      o.R = Clamp8(sc[2] / sa);
      o.A = Clamp8(sa / sw);
    }
    return o.all;
  });
}

// The 5 x 5 user kernel: colour sums divided by the scale, plus the offset.
inline bool Scaled5(sFlt4Params& p, const int32_t (&k)[25], int32_t offset, int32_t scale) {
  return Walk(p, &PixelPutCoverage, [&](int32_t x, int32_t y, int32_t) {
    int64_t s[3] = {0, 0, 0};
    for (int32_t j = 0; j < 5; ++j)
      for (int32_t i = 0; i < 5; ++i) {
        const sBGRA v = Src(p, x + i - 2, y + j - 2);
        s[0] += int64_t(k[j * 5 + i]) * v.B;
        s[1] += int64_t(k[j * 5 + i]) * v.G;
        s[2] += int64_t(k[j * 5 + i]) * v.R;
      }
    sBGRA o;
    o.B = Clamp8(offset + s[0] / scale);
    o.G = Clamp8(offset + s[1] / scale);
    o.R = Clamp8(offset + s[2] / scale);
    o.A = 0;
    return o.all;
  });
}

// The 16.16 offset of the emboss's sample i (0 or 1): half the height along
// the angle, turned by a half turn for the second.
inline TPoint EmbossOffset(int32_t angle, Single h, int32_t i) {
  const Single phi = Single(LD((angle + 180 * i) % 360) * 3.14159265358979323846L / 180);
  const Single cx = Single(std::cos(LD(phi)) * h / 2), cy = Single(std::sin(LD(phi)) * h / 2);
  return TPoint{int32_t(std::nearbyint(LD(cx) * 65536)) + 32768,
                int32_t(std::nearbyint(LD(cy) * 65536)) + 32768};
}

inline bool Emboss(sFlt4Params& p, int32_t angle, Single h, int32_t amount) {
  const TPoint o0 = EmbossOffset(angle, h, 0), o1 = EmbossOffset(angle, h, 1);
  const LD k = LD(amount) / 100;
  CScaleImageTMTC scaler(*p.flowTC);
  const sRect region{{{0, 0, p.flowTC->Width() * 65536, p.flowTC->Height() * 65536}}};
  return Walk(p, &PixelPutCoverage, [&](int32_t x, int32_t y, int32_t) {
    sBGRA s0, s1;
    SamplePointBox(s0, scaler, &BlendTowards, region, TPoint{x * 65536 + o0.x, y * 65536 + o0.y});
    SamplePointBox(s1, scaler, &BlendTowards, region, TPoint{x * 65536 + o1.x, y * 65536 + o1.y});
    const auto v = [&](int32_t a, int32_t b) {
      return Clamp8(int64_t(std::trunc(LD(a - b) * k + 127.5L)));
    };
    sBGRA o;
    o.B = v(s0.B, s1.B);
    o.G = v(s0.G, s1.G);
    o.R = v(s0.R, s1.R);
    o.A = 0;
    return o.all;
  });
}

inline bool FindEdges(sFlt4Params& p) {
  return Walk(p, &PixelPutCoverage, [&](int32_t x, int32_t y, int32_t) {
    const sBGRA c = Src(p, x, y);
    const int32_t dx[8] = {-1, 0, 1, -1, 1, -1, 0, 1}, dy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
    const int32_t w[8] = {2, 3, 2, 3, 3, 2, 3, 2};
    int32_t s[3] = {0, 0, 0};
    for (int32_t i = 0; i < 8; ++i) {
      const sBGRA n = Src(p, x + dx[i], y + dy[i]);
      s[0] += w[i] * std::abs(c.B - n.B);
      s[1] += w[i] * std::abs(c.G - n.G);
      s[2] += w[i] * std::abs(c.R - n.R);
    }
    sBGRA o = c;
    o.B = Clamp8(255 - s[0] / 5);
    o.G = Clamp8(255 - s[1] / 5);
    o.R = Clamp8(255 - s[2] / 5);
    return o.all;
  });
}

// The tiles' settings: shape 1 squares, else triangles; a third colour or
// not; the width; the colours.
struct STiles {
  int32_t shape, third, width;
  Cardinal c[3];
  [[nodiscard]] sFltObj4 Record() const {
    sFltObj4 r{};
    r.data0.b0 = uint8_t(shape);
    r.data0.b1 = uint8_t(third);
    r.data0.w1 = uint16_t(width);
    r.data1.all = int32_t(c[0]);
    r.data2.all = int32_t(c[1]);
    r.data3.all = int32_t(c[2]);
    return r;
  }
};

// The tiles written out pixel by pixel as they read: squares cut to dstRect,
// triangles cut to the filter rectangle, the colour index and the
// anti-aliased edges.
inline bool Tiles(sFlt4Params& p, const STiles& t) {
  const sRect& mr = p.maskRect;
  const int32_t n = t.third != 0 ? 3 : 2, w = t.width;
  sBGRA col[3];
  for (int32_t i = 0; i < 3; ++i)
    col[i].all = t.c[i];
  const fptrPixelPut4core put = Writer(p);
  const int32_t W = mr.x1 - mr.x0, H = mr.y1 - mr.y0;
  const int32_t LW = p.layerTC->Width(), LH = p.layerTC->Height();
  const sRect& d = p.dstRect;
  if (t.shape == 1) {
    const int32_t cols = (W + w - 1) / w, rows = (H + w - 1) / w;
    for (int32_t j = 0; j < rows; ++j)
      for (int32_t i = 0; i < cols; ++i) {
        const sBGRA c = col[(i + j) % n];
        for (int32_t y = mr.y0 + j * w; y < mr.y0 + j * w + w; ++y)
          for (int32_t x = mr.x0 + i * w; x < mr.x0 + i * w + w; ++x) {
            if (x < d.x0 || y < d.y0 || x >= d.x1 || y >= d.y1 || x >= LW || y >= LH) continue;
            const int32_t m = FilterWeight(p, x, y);
            if (m == 0) continue;
            sBGRA* px = p.layerTC->seekPixelNC(x, y);
            if (px == nullptr) return false;
            put(px, c.all | 0xFF000000u, Cardinal(m) * c.A / 255);
          }
      }
    return true;
  }
  const int32_t th = int32_t(LD(w) * 0.8660254L + 0.5L);
  const Single half = Single(w * 0.5);
  const int32_t cols = (W + w - 1) / w, rows = (H + th - 1) / th;
  for (int32_t j = 0; j < rows; ++j) {
    int32_t k = j % n;
    for (int32_t i = 0; i < cols; ++i) {
      const sBGRA A = col[k];
      k = (k + 1) % n;
      const sBGRA B = col[k];
      k = (k + 1) % n;
      const sBGRA C = col[k];
      const int32_t tx0 = mr.x0 + w * i, ty0 = mr.y0 + th * j;
      const int32_t tx1 = std::min(tx0 + w, mr.x1), ty1 = std::min(ty0 + th, mr.y1);
      for (int32_t y = ty0; y < ty1; ++y)
        for (int32_t x = tx0; x < tx1; ++x) {
          if (x < d.x0 || y < d.y0 || x >= d.x1 || y >= d.y1) continue;
          const int32_t m = FilterWeight(p, x, y);
          if (m == 0) continue;
          const int32_t q = y - ty0, g = x - tx0;
          const int32_t tt = j % 2 == 0 ? q : th - q - 1;
          const Single v =
              Single(((std::fabs(LD(half) - g) + 0.5L) / w + (tt + 0.5L) * 0.5L / th - 0.5L) * w);
          const Single Lw = std::min(std::max(v, 0.0f), 1.0f);
          const Single M = Single(1 - LD(Lw));
          const Single wB = Single(B.A * LD(M) / 255);
          LD O;
          sBGRA S = g >= half ? C : A;
          const bool mid = 2 * g == w + 1;
          O = mid ? (A.A + C.A) * 0.5L * Lw : S.A * LD(Lw);
          const Single T = Single(B.A * LD(M) + O);
          const Single wS = Single(O / 255);
          if (T == 0 || LD(wB) + LD(wS) == 0) continue;
          const Single inv = Single(1 / (LD(wB) + LD(wS)));
          const auto ch = [&](int32_t b, int32_t a, int32_t c, int32_t s) {
            const LD side = mid ? (a + c) * 0.5L : LD(s);
            return Cardinal(std::trunc((b * LD(wB) + side * wS) * inv + 0.5L));
          };
          const Cardinal out = 0xFF000000u | ch(B.R, A.R, C.R, S.R) << 16 |
                               ch(B.G, A.G, C.G, S.G) << 8 | ch(B.B, A.B, C.B, S.B);
          sBGRA* px = p.layerTC->seekPixelNC(x, y);
          if (px == nullptr) return false;
          put(px, out, Cardinal(std::trunc(m * LD(T) / 255 + 0.5L)));
        }
    }
  }
  return true;
}

}  // namespace kernelref
