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

// A released set's slabs go to the process-wide cache and the next set of the
// same tile shape takes them before any fresh memory; a set of another shape
// does not. Through the tiled images a tile on reused memory holds its
// background, as a fresh one does, whatever the memory held before.
TEST(TileSlabs, ReleasedSlabsAreTakenAgainBySetsOfTheSameShape) {
  TileSlabs::DropCache();
  std::set<uint8_t*> first;
  {
    TileSlabs slabs;
    slabs.SetTileShape(4096, 8);
    for (int i = 0; i < 8; ++i) {
      uint8_t* t = slabs.Take();
      ASSERT_NE(t, nullptr);
      std::memset(t, 0xA5, 4096);
      first.insert(t);
    }
    EXPECT_EQ(slabs.SlabCount(), 2u);
  }
  EXPECT_EQ(TileSlabs::CachedSlabs(), 2u);
  EXPECT_EQ(TileSlabs::CachedBytes(), 8u * 4096u);

  TileSlabs other;
  other.SetTileShape(1024, 8);
  ASSERT_NE(other.Take(), nullptr);
  EXPECT_EQ(TileSlabs::CachedSlabs(), 2u);

  TileSlabs again;
  again.SetTileShape(4096, 8);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(first.count(again.Take()), 1u) << i;
  EXPECT_EQ(TileSlabs::CachedSlabs(), 0u);
  EXPECT_EQ(TileSlabs::CachedBytes(), 0u);
  again.Release();
  other.Release();
  TileSlabs::DropCache();

  const Cardinal kBackground = 0x00FFFFFFu;
  {
    CBlockVMTC img(128, 128);
    ASSERT_TRUE(img.isEnable());
    for (int32_t y = 0; y < 128; ++y)
      for (int32_t x = 0; x < 128; ++x)
        img.setPixel(x, y, 0xFF000000u | Cardinal(x * 131 + y));
  }
  ASSERT_GT(TileSlabs::CachedSlabs(), 0u);
  CBlockVMTC img(128, 128);
  ASSERT_TRUE(img.isEnable());
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t c = 0; c < 4; ++c) {
      SBlockPack& pack = *img.seekBlockBP(c, r, false);
      ASSERT_EQ(pack.bgCol.all, kBackground);
      ASSERT_TRUE(img.commitBlock(pack));
      const auto* px = reinterpret_cast<const Cardinal*>(pack.vAddr);
      EXPECT_TRUE(std::all_of(px, px + 1024, [&](Cardinal v) { return v == kBackground; }))
          << c << "," << r;
    }
  EXPECT_EQ(TileSlabs::CachedSlabs(), 0u);
  TileSlabs::DropCache();
}

// The cache holds at most kCacheBytes in at most kCacheSlabs slabs; what does
// not fit is freed.
TEST(TileSlabs, TheCacheStaysWithinItsBounds) {
  TileSlabs::DropCache();
  // 1 MiB slabs of 4 KiB tiles, more of them than the cache holds.
  {
    const size_t sets = TileSlabs::kCacheBytes / TileSlabs::kMaxSlabBytes / 4 + 2;
    std::vector<TileSlabs> many(sets);
    for (TileSlabs& s : many) {
      s.SetTileShape(4096, 1024);
      for (int i = 0; i < 1024; ++i)
        ASSERT_NE(s.Take(), nullptr);
    }
  }
  EXPECT_LE(TileSlabs::CachedBytes(), TileSlabs::kCacheBytes);
  EXPECT_GT(TileSlabs::CachedBytes(), TileSlabs::kCacheBytes - TileSlabs::kMaxSlabBytes);
  TileSlabs::DropCache();
  EXPECT_EQ(TileSlabs::CachedBytes(), 0u);
  EXPECT_EQ(TileSlabs::CachedSlabs(), 0u);
  // Tiny slabs: the count is the bound.
  {
    std::vector<TileSlabs> many(TileSlabs::kCacheSlabs + 10);
    for (TileSlabs& s : many) {
      s.SetTileShape(16, 4);
      ASSERT_NE(s.Take(), nullptr);
    }
  }
  EXPECT_EQ(TileSlabs::CachedSlabs(), TileSlabs::kCacheSlabs);
  EXPECT_EQ(TileSlabs::CachedBytes(), TileSlabs::kCacheSlabs * 64u);
  TileSlabs::DropCache();
}

}  // namespace
