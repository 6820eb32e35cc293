// Layers with known pixels for the layer geometry tests, and what is compared
// of them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "main/layers/Layer.h"
#include "main/raster/blocks.h"
#include "main/raster/vtc.h"

// A distinct opaque colour for every pixel position of an image up to 4096
// pixels a side.
constexpr Cardinal PatternAt(int32_t x, int32_t y) {
  return 0xFF000000u | (Cardinal(x & 0xFFF) << 12) | Cardinal(y & 0xFFF);
}

// A raster layer of w x h in normal mode for a paper of paper, whose pixels
// inside box (layer coordinates) are PatternAt of their position, the rest
// empty; uniform tiles released and the reduced levels built.
inline std::unique_ptr<CLayerData> PatternLayer(int32_t w, int32_t h, TPoint viewPos, sSize paper,
                                                sBox box) {
  auto L = std::make_unique<CLayerData>(7, false);
  EXPECT_TRUE(L->createLayer(w, h, LM_STD, ltRaster));
  for (int32_t y = box.y; y < box.y + box.h; ++y)
    for (int32_t x = box.x; x < box.x + box.w; ++x)
      L->Image()->setPixel(x, y, PatternAt(x, y));
  (void)L->Image()->shrinkMemory(false);
  L->updateMipmapCaches();
  L->viewPos = viewPos;
  L->viewSize = paper;
  return L;
}

// The same with every pixel painted.
inline std::unique_ptr<CLayerData> PatternLayer(int32_t w, int32_t h, TPoint viewPos, sSize paper) {
  return PatternLayer(w, h, viewPos, paper, sBox{0, 0, w, h});
}

// The pixel under paper point (x, y); 0 outside the layer image.
inline Cardinal PaperPixel(const CLayerData& L, int32_t x, int32_t y) {
  const int64_t lx = int64_t{x} + L.viewPos.x;
  const int64_t ly = int64_t{y} + L.viewPos.y;
  if (lx < 0 || ly < 0 || lx >= L.Image()->Width() || ly >= L.Image()->Height()) return 0;
  return L.Image()->getColor(int32_t(lx), int32_t(ly));
}

// Level 0 as it is stored: size, and per tile its commit state, background
// and (committed) whole memory.
struct TileDump {
  int32_t w = 0, h = 0;
  std::vector<uint8_t> bytes;

  bool operator==(const TileDump&) const = default;
};

inline TileDump DumpTiles(const CBlockVMTC& img) {
  TileDump d{img.Width(), img.Height(), {}};
  for (int32_t i = 0; i < img.getBlockCount(); ++i) {
    const SBlockPack& p = img.getBlockBase()[i];
    d.bytes.push_back(p.commit ? 1 : 0);
    const Cardinal bg = p.bgCol.all;
    d.bytes.insert(d.bytes.end(), reinterpret_cast<const uint8_t*>(&bg),
                   reinterpret_cast<const uint8_t*>(&bg) + 4);
    if (p.commit) d.bytes.insert(d.bytes.end(), p.vAddr, p.vAddr + p.vLength);
  }
  return d;
}
