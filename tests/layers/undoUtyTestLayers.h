// Layers, pixels and boxes for the undo tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/raster/blocks.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "main/rulers/rulerData.h"
#include "main/system/system.h"
#include "support/boxes.h"
#include "support/tiles.h"

namespace {

using testsupport::NoTileMemory;
using testsupport::SameBox;

// The warning text that the ownership tests expect WarningCollector to receive when undo data
// cannot be saved.
constexpr const char* kUndoMemoryWarning = "メモリ不足によりアンドゥ情報の保存に失敗しました";

// The layer is raster unless a type is given. A failed creation is reported without stopping the
// test.
[[maybe_unused]] std::unique_ptr<CLayerData> MakeUndoLayer(int32_t w, int32_t h, eLayerType type = ltRaster) {
  auto layer = std::make_unique<CLayerData>(0, false);
  EXPECT_TRUE(layer->createLayer(w, h, LM_STD, type));
  return layer;
}

// The pixels in row order, index y * Width + x, for comparing whole images.
[[maybe_unused]] std::vector<Cardinal> Pixels(const CBlockVMTC& image) {
  std::vector<Cardinal> px;
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x)
      px.push_back(image.getColor(x, y));
  return px;
}

// Every pixel set, so every tile is committed.
[[maybe_unused]] void PaintAll(CBlockVMTC& image) {
  // The top bit is always set and the rest comes from a per-pixel hash, so neighbouring pixels
  // differ and a tile restored from the wrong place shows up.
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x)
      image.setPixel(x, y, 0x80000000u | Cardinal(x * 2654435761u + y * 40503u) >> 8);
}

}  // namespace
