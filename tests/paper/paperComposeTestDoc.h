// A small document of three raster layers for the engines' previews as the
// document composites them. Every layer is constant on 4 x 4 blocks aligned
// to the paper, so that a move by a multiple of 4 gives the same reduced
// levels (0 to 2) whether the layer is moved in its tiles or drawn moved by
// an engine.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "bench/support/paperBuilder.h"
#include "main/layers/Layer.h"
#include "main/layers/layerBlend.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace selection_test {

inline constexpr int32_t kDocW = 64;
inline constexpr int32_t kDocH = 48;
inline constexpr Cardinal kDocClear = 0x00FFFFFFu;
// The middle layer's pixels lie inside this rectangle, the transform's first
// rectangle.
inline constexpr sRect kMiddleRect{{{8, 8, 40, 32}}};

using TPixelAt = std::function<Cardinal(int32_t x, int32_t y)>;

// A colour for block (x / 4, y / 4) of layer n: opaque, or transparent on
// some blocks; semi-transparent ones only where `partial`.
inline Cardinal BlockColor(uint32_t n, int32_t x, int32_t y, bool partial) {
  const auto bx = uint32_t(x / 4), by = uint32_t(y / 4);
  const uint32_t h = (bx * 73u + by * 151u + n * 37u) % 7u;
  if (h == 0) return kDocClear;
  const Cardinal a = partial && h == 1 ? 0x80u : 0xFFu;
  return a << 24 | ((bx * 40u + n * 90u) & 0xFFu) << 16 | ((by * 50u + n * 20u) & 0xFFu) << 8 |
         ((bx * by * 7u + n * 60u) & 0xFFu);
}

// The bottom, middle and top layers; the middle one confined to kMiddleRect
// and opaque or transparent only, so that a moved copy replaces what it
// lands on.
inline Cardinal BottomPixel(int32_t x, int32_t y) {
  return BlockColor(0, x, y, true);
}
inline Cardinal MiddlePixel(int32_t x, int32_t y) {
  const sRect& r = kMiddleRect;
  if (x < r.x0 || y < r.y0 || x >= r.x1 || y >= r.y1) return kDocClear;
  return BlockColor(1, x, y, false);
}
inline Cardinal TopPixel(int32_t x, int32_t y) {
  return BlockColor(2, x, y, true);
}

inline void SetUpDoc(TPaper& paper, bool canvasShown) {
  ASSERT_TRUE(papersupport::MakeBarePaper(paper, kDocW, kDocH, {.viewImages = true}));
  TPaperTestHooks::VisCanvasCol(paper) = canvasShown;
  TPaperTestHooks::CanvasColor(paper) = 0x00C08040u;
}

// A paper-sized raster layer on top of the stack holding `pixel`.
inline void AddLayer(TPaper& paper, const TPixelAt& pixel, uint8_t opacity = 255) {
  CLayerMngr& m = *paper.__getLayerMngr();
  const int32_t index =
      m.insertLayer(m.getLayerCount(), kDocW, kDocH, LM_STD, ltRaster, false, opacity, true);
  ASSERT_GE(index, 0);
  CLayerData& L = *m.getLayer(index);
  for (int32_t y = 0; y < kDocH; ++y)
    for (int32_t x = 0; x < kDocW; ++x) L.Image()->setPixel(x, y, pixel(x, y));
  L.updateMipmapCaches();
}

// The three layers, the middle one as `middle`.
inline void BuildThree(TPaper& paper, const TPixelAt& middle, uint8_t middleOpacity) {
  AddLayer(paper, BottomPixel);
  AddLayer(paper, middle, middleOpacity);
  AddLayer(paper, TopPixel);
}

// Levels 0 .. last of the two documents' views are equal.
inline ::testing::AssertionResult SameLevels(const TPaper& a, const TPaper& b, int32_t last) {
  for (int32_t k = 0; k <= last; ++k) {
    const TTC& x = *a.GetMergedImage(k);
    const TTC& y = *b.GetMergedImage(k);
    for (int32_t j = 0; j < x.Height(); ++j)
      for (int32_t i = 0; i < x.Width(); ++i)
        if (x.getColor(i, j) != y.getColor(i, j))
          return ::testing::AssertionFailure() << "level " << k << " (" << i << ", " << j
                                               << "): " << std::hex << x.getColor(i, j)
                                               << " vs " << y.getColor(i, j);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace selection_test
