// A seeded raster layer for the tests that hold a filter against a plain
// reference: the layer, the copy of it the filter reads, both as flat images,
// and an optional selection mask with the weight it gives each layer pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/vtc.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/legacyReference.h"

namespace filtertest {

// The layer sits at view position (5, 7): its left quarter transparent, a
// band of half alpha from a third to half its height, the rest random from
// the seed. With AOpaqueBelow above 0 each pixel draws once more and turns
// opaque when that draw's top byte is below it. With AStrokes every fifth
// column (from column 2) of the layer differs from the copy, so a filter
// that reads the layer instead of the copy shows.
struct SReferenceLayer {
  int32_t w, h;
  std::unique_ptr<CLayerData> layer = std::make_unique<CLayerData>(0, false);
  CMaskData mask{0};
  std::unique_ptr<CBlockVMTC> src;
  legacyref::SImage source, before;  // the copy's pixels, the layer's
  legacyref::TWeights m;

  SReferenceLayer(int32_t width, int32_t height, uint32_t seed, bool lock, uint32_t AOpaqueBelow,
                  bool AStrokes = false)
      : w(width), h(height) {
    EXPECT_TRUE(layer->createLayer(w, h, TLayerMode{}, ltRaster));
    layer->viewPos = TPoint{5, 7};
    layer->SetLockTransparent(lock);
    CBlockVMTC& image = *layer->Image();
    src = std::make_unique<CBlockVMTC>(w, h);
    source.w = before.w = w;
    source.h = before.h = h;
    uint32_t s = seed * 2654435761u + 11;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        Cardinal c = NextBits(s);
        if (x < w / 4) c &= 0x00FFFFFFu;
        if (y >= h / 3 && y < h / 2) c = (c & 0x00FFFFFFu) | 0x80000000u;
        if (AOpaqueBelow > 0 && (NextBits(s) >> 24) < AOpaqueBelow) c |= 0xFF000000u;
        const Cardinal painted = AStrokes && x % 5 == 2 ? c ^ 0x5A3C1E00u : c;
        image.setPixel(x, y, painted);
        src->setPixel(x, y, c);
        source.px.push_back(c);
        before.px.push_back(painted);
      }
    m.assign(size_t(w) * size_t(h), 255);
  }

  // The part of the mask that gets values: columns x0 .. x1 - 1 of rows
  // y0 .. y1 - 1; the rest stays 0.
  struct SFill {
    int32_t x0, y0, x1, y1;
  };
  // A selection mask of AW x AH at view position APos: the pixels of AFill
  // take AValue of the top bytes of successive draws from seed + 77. Each
  // layer pixel then weighs the mask pixel at the same view position, 0
  // where the mask does not reach.
  void Select(uint32_t seed, int32_t AW, int32_t AH, TPoint APos, SFill AFill,
              uint8_t (*AValue)(uint32_t)) {
    EXPECT_TRUE(mask.createMask(AW, AH));
    mask.viewPos = APos;
    uint32_t t = seed + 77;
    for (int32_t y = AFill.y0; y < AFill.y1; ++y)
      for (int32_t x = AFill.x0; x < AFill.x1; ++x)
        mask.Image()->setPixel(x, y, AValue(NextBits(t) >> 24));
    const int32_t dx = APos.x - layer->viewPos.x, dy = APos.y - layer->viewPos.y;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const int32_t mx = x + dx, my = y + dy;
        const bool in = mx >= 0 && my >= 0 && mx < AW && my < AH;
        m[size_t(y) * size_t(w) + size_t(x)] =
            in ? int32_t(mask.Image()->getColor(mx, my) & 0xFFu) : 0;
      }
  }

  [[nodiscard]] const CMaskData* Mask() const { return mask.hasMask() ? &mask : nullptr; }
  [[nodiscard]] std::vector<Cardinal> Pixels() const {
    std::vector<Cardinal> out;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        out.push_back(layer->Image()->getColor(x, y));
    return out;
  }
};

}  // namespace filtertest
