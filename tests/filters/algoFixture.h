// A filter block over a seeded random layer, for the algorithm tests: the
// layer, its unfiltered copy, the flow image holding the same pixels and an
// optional selection mask.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <span>
#include <string>

#include "main/filters/filterParams.h"
#include "main/layers/mask2.h"
#include "main/raster/cellBits.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"

namespace filtertest {

// Reproducible pixels: a small LCG of our own, so the tests do not share a
// stream with the code under test.
inline uint32_t NextBits(uint32_t& s) {
  s = s * 1664525u + 1013904223u;
  return s;
}

// Record words: a whole number, a float.
inline LDATA Word(int32_t v) {
  LDATA d{0};
  d.all = v;
  return d;
}
inline LDATA FloatWord(Single f) {
  LDATA d{0};
  d._float = f;
  return d;
}

struct SAlgoLayer {
  int32_t w, h;
  CBlockVMTC layer;
  CBlockVMTC bkup;
  TMTC flow;
  TChannel flowCh;
  CMaskData mask;
  sFlt4Params p{};

  // Random colours; alpha random too unless opaque. A few pixels are
  // extremes (0 and 255) so the table ends are hit.
  SAlgoLayer(int32_t width, int32_t height, uint32_t seed, bool opaque = false)
      : w(width), h(height), layer(width, height), bkup(width, height), flow(width, height),
        flowCh(width, height), mask(0) {
    uint32_t s = seed * 2654435761u + 7;
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        uint32_t c = NextBits(s);
        if (opaque) c |= 0xFF000000u;
        if ((NextBits(s) >> 24) < 8) c = (NextBits(s) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
        layer.setPixel(x, y, c);
        bkup.setPixel(x, y, c);
        flow.pixelAt(x, y)->all = c;
      }
    }
    p.layerTC = &layer;
    p.layerMode = TLayerMode{};
    p.layerPos = TPoint{0, 0};
    p.layerPrt = false;
    p.maskData = &mask;
    p.maskRect = sRect{{{0, 0, w, h}}};
    p.bkupTC = &bkup;
    p.flowTC = &flow;
    p.flowCh = &flowCh;
    p.dstRect = p.maskRect;
    p.fnEffectMask = &EffectMaskNone;
  }

  // A soft selection: a mask of the layer's size with values varying over
  // 0..255 (rows of zeros included).
  void SoftSelection(uint32_t seed) {
    mask.createMask(w, h);
    uint32_t s = seed + 99;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t r = NextBits(s) >> 24;
        uint8_t v = uint8_t(r);
        if (r < 40) v = 0;
        if (r > 215) v = 255;
        mask.Image()->setPixel(x, y, v);
      }
    p.fnEffectMask = &EffectMaskOnLayer;
  }

  // One pixel of the layer, its unfiltered copy and the flow image.
  void Set(int32_t x, int32_t y, Cardinal c) {
    layer.setPixel(x, y, c);
    bkup.setPixel(x, y, c);
    flow.pixelAt(x, y)->all = c;
  }

  // A soft selection inside s (layer coordinates) with the layer at view
  // position pos: the mask holds values only where a layer pixel of s lands.
  void SelectInside(const sRect& s, TPoint pos, uint32_t seed) {
    mask.createMask(w, h);
    for (int32_t y = s.y0; y < s.y1; ++y)
      for (int32_t x = s.x0; x < s.x1; ++x) {
        const uint32_t r = NextBits(seed) >> 24;
        const int32_t mx = x - pos.x, my = y - pos.y;
        if (mx < 0 || my < 0 || mx >= w || my >= h) continue;
        mask.Image()->setPixel(mx, my, r < 30 ? 0 : (r > 200 ? 255 : uint8_t(r)));
      }
    p.layerPos = pos;
    p.maskRect = p.dstRect = s;
    p.fnEffectMask = &EffectMaskOnLayer;
  }

  [[nodiscard]] Cardinal At(int32_t x, int32_t y) const { return layer.getColor(x, y); }
  [[nodiscard]] Cardinal Before(int32_t x, int32_t y) const { return flow.getColor(x, y); }
};

// Every pixel of a and b equal.
inline bool SamePixels(const CBlockVMTC& a, const CBlockVMTC& b, int32_t w, int32_t h) {
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (a.getColor(x, y) != b.getColor(x, y)) return false;
  return true;
}

// A selection weight that runs out of memory at the pixel (5, 70), in a
// lower band, and selects every other pixel fully.
inline int32_t WeightOutOfMemory(const CMaskData*, const TPoint*, int32_t x, int32_t y) {
  if (x == 5 && y == 70) throw std::bad_alloc();
  return 255;
}

inline constexpr int32_t kThreadCounts[] = {1, 2, 3, 7};
// For settings whose banding does not change past two bands.
inline constexpr int32_t kFewThreadCounts[] = {1, 2};

// One pool for each thread count, kept for the whole test program: starting
// the workers anew for every case would cost more than many of the cases.
inline platform::BandPool& PoolOf(int32_t threads) {
  static std::map<int32_t, std::unique_ptr<platform::BandPool>> pools;
  std::unique_ptr<platform::BandPool>& pool = pools[threads];
  if (!pool) pool = std::make_unique<platform::BandPool>(threads);
  return *pool;
}

struct SNoCheck {
  template <class L>
  void operator()(const L&) const {}
};

// The filter run banded on a fresh layer from make (a pointer to an
// SAlgoLayer or a type derived from it) with a pool of the given threads
// gives want's pixels; check then looks at the filtered layer.
template <class Want, class Make, class Run, class Check = SNoCheck>
void ExpectBandsGive(const Want& want, int32_t threads, const Make& make, const Run& run,
                     const Check& check = {}) {
  SCOPED_TRACE("threads " + std::to_string(threads));
  auto A = make();
  A->p.pool = &PoolOf(threads);
  ASSERT_TRUE(run(*A));
  ASSERT_TRUE(SamePixels(A->layer, want.layer, A->w, A->h));
  check(*A);
}

// The reference once on a layer from make, then the filter at each thread
// count on a fresh one: the same pixels. run and ref return whether they
// ran; check looks at each filtered layer.
template <class Make, class Run, class Ref, class Check = SNoCheck>
void ExpectBandsMatchReference(const Make& make, const Run& run, const Ref& ref,
                               const Check& check = {},
                               std::span<const int32_t> threadCounts = kThreadCounts) {
  const auto B = make();
  ASSERT_TRUE(ref(*B));
  for (const int32_t threads : threadCounts) {
    ExpectBandsGive(*B, threads, make, run, check);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// A preview over span: inside it the pixels of the whole run, elsewhere the
// layer as it was.
inline void ExpectOnlySpanChanged(const SAlgoLayer& part, const SAlgoLayer& whole,
                                  const sRect& span) {
  for (int32_t y = 0; y < part.h; ++y)
    for (int32_t x = 0; x < part.w; ++x) {
      const bool inside = x >= span.x0 && x < span.x1 && y >= span.y0 && y < span.y1;
      ASSERT_EQ(part.At(x, y), inside ? whole.At(x, y) : part.Before(x, y))
          << "at " << x << "," << y;
    }
}

// run over the whole mask rectangle of a softly selected layer and over a
// span inside it that crosses band edges: the span shows the whole run's
// pixels and nothing else changes.
template <class Run>
void ExpectSpanShowsWholeRun(const Run& run) {
  SAlgoLayer whole(90, 140, 8), part(90, 140, 8);
  whole.SoftSelection(2);
  part.SoftSelection(2);
  whole.p.maskRect = part.p.maskRect = sRect{{{3, 5, 88, 137}}};
  whole.p.dstRect = whole.p.maskRect;
  part.p.dstRect = sRect{{{20, 70, 61, 100}}};
  ASSERT_TRUE(run(whole));
  ASSERT_TRUE(run(part));
  ExpectOnlySpanChanged(part, whole, part.p.dstRect);
}

// A random layer made into a scene: opaque rows at the top, a fully
// transparent block, random alpha elsewhere; optionally a soft selection
// that leaves a frame of the layer unselected, the layer at a view position,
// the transparency lock.
struct SScene {
  bool soft = false;
  bool moved = false;
  bool locked = false;
};

struct SSceneShape {
  int32_t opaqueRows;
  sRect hole;      // fully transparent
  TPoint viewPos;  // where a moved layer lies
  uint32_t selectionSeed;
  sRect frame;  // the selection keeps inside it
};

inline void PrepareScene(SAlgoLayer& L, const SScene& s, const SSceneShape& shape) {
  const sRect& o = shape.hole;
  for (int32_t y = 0; y < L.h; ++y)
    for (int32_t x = 0; x < L.w; ++x) {
      sBGRA c{.all = L.layer.getColor(x, y)};
      if (y < shape.opaqueRows) c.A = 255;
      if (x >= o.x0 && x < o.x1 && y >= o.y0 && y < o.y1) c.A = 0;
      L.Set(x, y, c.all);
    }
  L.p.layerPrt = s.locked;
  if (s.moved) L.p.layerPos = shape.viewPos;
  if (!s.soft) return;
  L.SoftSelection(shape.selectionSeed);
  const sRect& f = shape.frame;
  for (int32_t y = 0; y < L.h; ++y)
    for (int32_t x = 0; x < L.w; ++x)
      if (x < f.x0 || y < f.y0 || x >= f.x1 || y >= f.y1) L.mask.Image()->setPixel(x, y, 0);
  // The mask rectangle: the bounds of the selected pixels, as the core finds them.
  sRect r{{{L.w, L.h, 0, 0}}};
  for (int32_t y = 0; y < L.h; ++y)
    for (int32_t x = 0; x < L.w; ++x)
      if (FilterWeight(L.p, x, y) > 0)
        r = sRect{
            {{std::min(r.x0, x), std::min(r.y0, y), std::max(r.x1, x + 1), std::max(r.y1, y + 1)}}};
  L.p.maskRect = L.p.dstRect = r;
}

}  // namespace filtertest
