// Masks, channels and their values as grids for the mask tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/layers/mask2.h"
#include "main/layers/previewLimits.h"
#include "main/raster/blocks.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "main/system/system.h"
#include "support/tiles.h"

using testsupport::NoTileMemory;

using Grid = std::vector<std::vector<int32_t>>;

// The paper a mask list reads its size from, without a whole document.
struct MaskTestPaper final : IPaperSizeSource {
  sSize m_paperSize{0, 0};
  [[nodiscard]] const sSize& PaperSize() const override { return m_paperSize; }
};

// A mask of rows.size() rows whose values are given row by row, levels built.
inline std::unique_ptr<CMaskData> MaskOf(const Grid& rows, TPoint viewPos, int32_t index = 0) {
  auto mask =
      std::make_unique<CMaskData>(index, int32_t(rows.front().size()), int32_t(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      mask->Image()->setPixel(int32_t(x), int32_t(y), Cardinal(rows[y][x]));
  mask->Image()->shrinkMemory();
  mask->updateMipmap();
  mask->viewPos = viewPos;
  return mask;
}

// A channel of the given rows.
inline std::unique_ptr<TChannel> ChannelOf(const Grid& rows) {
  auto ch = std::make_unique<TChannel>(int32_t(rows.front().size()), int32_t(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      *ch->seek(int32_t(x), int32_t(y)) = uint8_t(rows[y][x]);
  return ch;
}

// The mask's values over its whole rectangle on the paper, row by row.
inline Grid ValuesOnPaper(const CMaskData& mask) {
  sRect r;
  mask.getMaskRect(r);
  Grid g;
  for (int32_t y = r.y0; y < r.y1; ++y) {
    g.emplace_back();
    for (int32_t x = r.x0; x < r.x1; ++x)
      g.back().push_back(mask.getMaskValue(x, y));
  }
  return g;
}

inline sRect RectOf(const CMaskData& mask) {
  sRect r;
  mask.getMaskRect(r);
  return r;
}

inline void ExpectRect(const sRect& r, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  EXPECT_EQ(r.x0, x0);
  EXPECT_EQ(r.y0, y0);
  EXPECT_EQ(r.x1, x1);
  EXPECT_EQ(r.y1, y1);
}

// Everything a reader of the tiles could see: per level and tile the commit
// flag, the background and the whole tile memory.
struct TileSnapshot {
  bool commit;
  Cardinal bg;
  std::vector<uint8_t> bytes;
  bool operator==(const TileSnapshot&) const = default;
};

inline std::vector<TileSnapshot> Snapshot(const CMaskData& mask) {
  std::vector<TileSnapshot> s;
  for (int32_t level = 0; level < CMaskData::kLevelCount; ++level) {
    const CBlockVCH* img = mask.GetMipmap(level);
    for (int32_t i = 0; i < img->getBlockCount(); ++i) {
      const SBlockPack& p = img->getBlockBase()[i];
      TileSnapshot t{p.commit, p.bgCol.all, {}};
      if (p.commit) t.bytes.assign(p.vAddr, p.vAddr + p.vLength);
      s.push_back(std::move(t));
    }
  }
  return s;
}

// The reduced levels follow level 0: every value of level k + 1 is the
// bitwise or of its four values at level k (values outside a level read 0).
inline void ExpectLevelsFollow(const CMaskData& mask) {
  for (int32_t k = 1; k < CMaskData::kLevelCount; ++k) {
    const CBlockVCH& lo = *mask.GetMipmap(k - 1);
    const CBlockVCH& hi = *mask.GetMipmap(k);
    ASSERT_EQ(hi.Width(), (lo.Width() + 1) >> 1);
    ASSERT_EQ(hi.Height(), (lo.Height() + 1) >> 1);
    for (int32_t y = 0; y < hi.Height(); ++y)
      for (int32_t x = 0; x < hi.Width(); ++x) {
        const Cardinal v = lo.pixelGet2(2 * x, 2 * y) | lo.pixelGet2(2 * x + 1, 2 * y) |
                           lo.pixelGet2(2 * x, 2 * y + 1) | lo.pixelGet2(2 * x + 1, 2 * y + 1);
        ASSERT_EQ(hi.pixelGet2(x, y), v) << "level " << k << " at " << x << "," << y;
      }
  }
}
