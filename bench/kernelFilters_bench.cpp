// The neighbourhood filters and the tiles on a 4096 x 4096 layer, no
// selection, opaque (argument 1 = 0) or half-transparent (1): each filter's
// scalar reference (pixel by pixel on the calling thread, every source pixel
// through the clamping accessor, every layer pixel looked up on its own),
// then the banded run on a pool of one and of two threads. Argument 0 is 0
// for the reference, else the thread count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "bench/support/filterBench.h"
#include "main/filters/filterScale.h"
#include "main/filters/filterUtils.h"
#include "main/filters/kernelFilters.h"
#include "main/filters/tilesFilter.h"
#include "main/raster/imkit.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

using filterbench::kSide;
using filterbench::SBenchLayer;
using LD = long double;

SBenchLayer& TheLayer(bool half) {
  static SBenchLayer opaque(11, 255), halfTransparent(11, 128);
  return half ? halfTransparent : opaque;
}

template <class Run, class Ref>
void RunFilter(benchmark::State& state, const Run& run, const Ref& ref) {
  filterbench::RunModes(state, TheLayer(state.range(1) != 0), run, ref);
}

// ---- The scalar references.

template <class F>
bool RefWalk(const sFlt4Params& p, fptrPixelPut4core put, const F& colourOf) {
  const sRect& d = p.dstRect;
  for (int32_t y = d.y0; y < d.y1; ++y)
    for (int32_t x = d.x0; x < d.x1; ++x) {
      const int32_t m = FilterWeight(p, x, y);
      if (m == 0) continue;
      sBGRA* px = p.layerTC->seekPixelNC(x, y);
      if (px == nullptr) return false;
      put(px, colourOf(x, y), Cardinal(m));
    }
  return true;
}

sBGRA Src(const sFlt4Params& p, int32_t x, int32_t y) {
  sBGRA c;
  c.all = p.flowTC->PixelGet(x, y);
  return c;
}

uint8_t Clamp8(int64_t v) {
  return uint8_t(std::clamp<int64_t>(v, 0, 255));
}

bool RefSharpen(const sFlt4Params& p) {
  static constexpr int32_t k[9] = {0, -1, 0, -1, 8, -1, 0, -1, 0};
  return RefWalk(p, FilterWriter(p.layerPrt), [&](int32_t x, int32_t y) {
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

const SFltCustom& TheKernel() {
  static const SFltCustom k = [] {
    SFltCustom c;
    const int32_t m[25] = {0, 0, 0, 0, 0, 0, -2, -3, 0, 0, 0, -3, 4,
                           3, 0, 0, 0, 3, 2, 0,  0,  0, 0, 0, 0};
    std::memcpy(c.matrix, m, sizeof m);
    c.scale = 4;
    c.offset = 0;
    return c;
  }();
  return k;
}

bool RefCustom(const sFlt4Params& p) {
  const SFltCustom& k = TheKernel();
  return RefWalk(p, &PixelPutCoverage, [&](int32_t x, int32_t y) {
    int64_t s[3] = {0, 0, 0};
    for (int32_t j = 0; j < 5; ++j)
      for (int32_t i = 0; i < 5; ++i) {
        const sBGRA v = Src(p, x + i - 2, y + j - 2);
        s[0] += int64_t(k.matrix[j * 5 + i]) * v.B;
        s[1] += int64_t(k.matrix[j * 5 + i]) * v.G;
        s[2] += int64_t(k.matrix[j * 5 + i]) * v.R;
      }
    sBGRA o;
    o.B = Clamp8(k.offset + s[0] / k.scale);
    o.G = Clamp8(k.offset + s[1] / k.scale);
    o.R = Clamp8(k.offset + s[2] / k.scale);
    o.A = 0;
    return o.all;
  });
}

constexpr int32_t kEmbossAngle = -135;
constexpr Single kEmbossHeight = 2.5f;
constexpr int32_t kEmbossAmount = 150;

bool RefEmboss(const sFlt4Params& p) {
  TPoint o0{}, o1{};
  if (!detail::EmbossOffsets(kEmbossAngle, kEmbossHeight, o0, o1)) return false;
  const LD k = LD(kEmbossAmount) / 100;
  CScaleImageTMTC scaler(*p.flowTC);
  const sRect region{{{0, 0, kSide * 65536, kSide * 65536}}};
  return RefWalk(p, &PixelPutCoverage, [&](int32_t x, int32_t y) {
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

bool RefFindEdges(const sFlt4Params& p) {
  return RefWalk(p, &PixelPutCoverage, [&](int32_t x, int32_t y) {
    const sBGRA around[8] = {Src(p, x - 1, y - 1), Src(p, x, y - 1),    Src(p, x + 1, y - 1),
                             Src(p, x - 1, y),     Src(p, x + 1, y),    Src(p, x - 1, y + 1),
                             Src(p, x, y + 1),     Src(p, x + 1, y + 1)};
    return detail::FindEdgesPixel(Src(p, x, y), around);
  });
}

sFltObj4 TheTiles() {
  sFltObj4 r{};
  r.data0.b0 = 0;
  r.data0.b1 = 1;
  r.data0.w1 = 32;
  r.data1.all = int32_t(0xFF2040F0u);
  r.data2.all = int32_t(0x9030E040u);
  r.data3.all = int32_t(0xC0F0F010u);
  return r;
}

// Every pixel's triangle worked out on its own.
bool RefTiles(const sFlt4Params& p) {
  const sFltObj4 r = TheTiles();
  const int32_t w = r.data0.w1, n = 3, th = detail::TriangleRowHeight(w);
  sBGRA col[3];
  col[0].all = Cardinal(r.data1.all);
  col[1].all = Cardinal(r.data2.all);
  col[2].all = Cardinal(r.data3.all);
  const fptrPixelPut4core put = FilterWriter(p.layerPrt);
  for (int32_t y = p.dstRect.y0; y < p.dstRect.y1; ++y)
    for (int32_t x = p.dstRect.x0; x < p.dstRect.x1; ++x) {
      const int32_t m = FilterWeight(p, x, y);
      if (m == 0) continue;
      const int32_t j = y / th, i = x / w, k = (j + 2 * i) % n;
      const detail::STrianglePixel t = detail::TrianglePixel(
          x - i * w, y - j * th, j % 2 == 0, w, th, col[k], col[(k + 1) % n], col[(k + 2) % n]);
      if (!t.written) continue;
      const Cardinal cover = Cardinal(std::trunc(LD(m) * LD(t.cover) / 255 + 0.5L));
      if (cover == 0) continue;
      sBGRA* px = p.layerTC->seekPixelNC(x, y);
      if (px == nullptr) return false;
      put(px, t.colour, cover);
    }
  return true;
}

// ---- The benchmarks.

void BM_Custom5x5(benchmark::State& state) {
  const SFltCustom& k = TheKernel();
  sFltObjComplex block{};
  InitFltObjComplex(block, 1, kFltCustomSize);
  block.data = reinterpret_cast<const uint8_t*>(&k);
  RunFilter(
      state, [&](sFlt4Params& p) { return FilterCustom4(&p, &block, kFltObjComplexSize); },
      [&](sFlt4Params& p) { return RefCustom(p); });
}

void BM_Emboss(benchmark::State& state) {
  sFltObj4 r{};
  r.data0.all = kEmbossAngle;
  r.data1._float = kEmbossHeight;
  r.data2.all = kEmbossAmount;
  RunFilter(
      state, [&](sFlt4Params& p) { return FilterEmboss4(&p, &r, 16); },
      [&](sFlt4Params& p) { return RefEmboss(p); });
}

void BM_FindEdges(benchmark::State& state) {
  RunFilter(
      state, [&](sFlt4Params& p) { return FilterFindEdges4(&p, nullptr, 0); },
      [&](sFlt4Params& p) { return RefFindEdges(p); });
}

void BM_Sharpen(benchmark::State& state) {
  RunFilter(
      state, [&](sFlt4Params& p) { return FilterSharpen4(&p, nullptr, 0); },
      [&](sFlt4Params& p) { return RefSharpen(p); });
}

void BM_Tiles(benchmark::State& state) {
  const sFltObj4 r = TheTiles();
  RunFilter(
      state, [&](sFlt4Params& p) { return FilterTiles4(&p, &r, 16); },
      [&](sFlt4Params& p) { return RefTiles(p); });
}

QR_FILTER_MODES_BENCH(BM_Custom5x5, filterbench::Modes);
QR_FILTER_MODES_BENCH(BM_Emboss, filterbench::Modes);
QR_FILTER_MODES_BENCH(BM_FindEdges, filterbench::Modes);
QR_FILTER_MODES_BENCH(BM_Sharpen, filterbench::Modes);
QR_FILTER_MODES_BENCH(BM_Tiles, filterbench::Modes);

}  // namespace
