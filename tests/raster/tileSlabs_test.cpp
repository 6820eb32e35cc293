#include "main/raster/tileSlabs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "main/raster/blocks.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "support/tiles.h"

namespace {

using detail::TileSlabs;

struct SlabCase {
  uint32_t tileBytes;
  size_t gridTiles;
  size_t alignment;
  // Capacity after each new slab, until the grid's tiles are all out.
  std::vector<size_t> capacities;
};

// Tiles come out distinct, aligned and apart by at least their size; the slabs
// grow as large as all before them together, up to 1 MiB, and never hold more
// tiles than the grid; past the grid's tiles nothing more comes out.
TEST(TileSlabs, SlabsGrowWithUseUpToTheGridAndTheLargestSlab) {
  const SlabCase cases[] = {
      {4096, 1000, 4096, {4, 8, 16, 32, 64, 128, 256, 512, 768, 1000}},
      {4096, 6, 4096, {4, 6}},
      {4096, 1, 4096, {1}},
      {1024, 20, 64, {4, 8, 16, 20}},
      // The 8-bit tiles of small reduced levels: at least 16 bytes a tile.
      {4, 9, 16, {4, 8, 9}},
      {16384, 200, 4096, {4, 8, 16, 32, 64, 128, 192, 200}},
  };
  for (const SlabCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.tileBytes) + " bytes, " + std::to_string(c.gridTiles));
    TileSlabs slabs;
    slabs.SetTileShape(c.tileBytes, c.gridTiles);
    std::vector<uint8_t*> tiles;
    std::vector<size_t> capacities;
    for (size_t i = 0; i < c.gridTiles; ++i) {
      uint8_t* t = slabs.Take();
      ASSERT_NE(t, nullptr) << i;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(t) % c.alignment, 0u) << i;
      // Every byte is ours to write.
      std::memset(t, int(i), c.tileBytes);
      tiles.push_back(t);
      if (capacities.empty() || capacities.back() != slabs.Capacity())
        capacities.push_back(slabs.Capacity());
    }
    EXPECT_EQ(capacities, c.capacities);
    EXPECT_EQ(slabs.SlabCount(), c.capacities.size());
    EXPECT_EQ(slabs.Take(), nullptr);
    std::sort(tiles.begin(), tiles.end());
    for (size_t i = 1; i < tiles.size(); ++i)
      EXPECT_GE(size_t(tiles[i] - tiles[i - 1]), size_t(c.tileBytes)) << i;
  }
}

TEST(TileSlabs, TilesGivenBackAreTakenAgainBeforeANewSlab) {
  TileSlabs slabs;
  slabs.SetTileShape(4096, 100);
  uint8_t* t[4];
  for (uint8_t*& p : t)
    p = slabs.Take();
  EXPECT_EQ(slabs.SlabCount(), 1u);
  slabs.Give(t[1]);
  slabs.Give(t[3]);
  // The last given back comes first.
  EXPECT_EQ(slabs.Take(), t[3]);
  EXPECT_EQ(slabs.Take(), t[1]);
  EXPECT_EQ(slabs.SlabCount(), 1u);
  EXPECT_NE(slabs.Take(), nullptr);
  EXPECT_EQ(slabs.SlabCount(), 2u);
  // A full grid's worth out again after a release.
  slabs.Release();
  EXPECT_EQ(slabs.SlabCount(), 0u);
  EXPECT_EQ(slabs.Capacity(), 0u);
  for (int i = 0; i < 100; ++i)
    ASSERT_NE(slabs.Take(), nullptr) << i;
  EXPECT_EQ(slabs.Take(), nullptr);
}

TEST(TileSlabs, NoShapeOrNoGridGivesNothing) {
  TileSlabs none;
  EXPECT_EQ(none.Take(), nullptr);
  TileSlabs empty;
  empty.SetTileShape(4096, 0);
  EXPECT_EQ(empty.Take(), nullptr);
  EXPECT_EQ(empty.SlabCount(), 0u);
}

// Through the tiled images: a recommitted tile is filled with its background
// again, whatever the memory held before; the image's tiles share slabs; a
// refused commit still leaves the tile without memory.
TEST(TileSlabs, TiledImagesCommitFromSlabsWithFreshBackgrounds) {
  CBlockVMTC img(256, 256);
  ASSERT_TRUE(img.isEnable());
  for (int32_t r = 0; r < 8; ++r)
    for (int32_t c = 0; c < 8; ++c)
      ASSERT_TRUE(img.seekBlockBP(c, r, true)->commit);
  EXPECT_EQ(img.getImageDataBytes(), 64u * 4096u);
  SBlockPack& pack = *img.seekBlockBP(3, 2, false);
  img.setPixel(3 * 32 + 5, 2 * 32 + 7, 0xFF123456u);
  uint8_t* const before = pack.vAddr;
  ASSERT_TRUE(img.decommitBlock(pack));
  EXPECT_EQ(img.getImageDataBytes(), 63u * 4096u);
  pack.bgCol.all = 0x40ABCDEFu;
  ASSERT_TRUE(img.commitBlock(pack));
  EXPECT_EQ(pack.vAddr, before);
  const auto* px = reinterpret_cast<const Cardinal*>(pack.vAddr);
  EXPECT_TRUE(std::all_of(px, px + 1024, [](Cardinal v) { return v == 0x40ABCDEFu; }));

  ASSERT_TRUE(img.decommitBlock(pack));
  {
    testsupport::NoTileMemory refused;
    EXPECT_FALSE(img.commitBlock(pack));
  }
  EXPECT_FALSE(pack.commit);
  EXPECT_EQ(pack.vAddr, nullptr);
  EXPECT_EQ(img.getImageDataBytes(), 63u * 4096u);

  // A mask's tiles (64 x 64 bytes) the same way; Resize gives every tile back.
  CBlockVCH mask(300, 200);
  ASSERT_TRUE(mask.isEnable());
  mask.setPixel(299, 199, 0x7F);
  EXPECT_EQ(mask.getColor(299, 199), 0x7Fu);
  EXPECT_EQ(mask.getColor(298, 199), mask.seekBlock(298, 199)->bgCol.all & 0xFFu);
  ASSERT_TRUE(mask.Resize(100, 100));
  EXPECT_EQ(mask.getImageDataBytes(), 0u);
  mask.setPixel(0, 0, 0x11);
  EXPECT_EQ(mask.getColor(0, 0), 0x11u);
}

}  // namespace
