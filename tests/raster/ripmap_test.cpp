#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "main/raster/rawMemory.h"
#include "main/raster/ripmap.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "support/tiles.h"

namespace {

using testsupport::NoTileMemory;
using testsupport::kCommitFailed;
using testsupport::kEmpty;

constexpr Cardinal BGRA(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
  return b | g << 8 | r << 16 | a << 24;
}

// A layer's five levels on one tile grid: edges 32, 16, 8, 4, 2, each level
// half the size of the one above, rounded up.
struct SLayerLevels {
  std::vector<std::unique_ptr<CBlockVMTC>> level;
  SLayerLevels(int32_t w, int32_t h) {
    for (int32_t k = 0; k <= 4; ++k) {
      level.push_back(std::make_unique<CBlockVMTC>(w, h, 32 >> k));
      w = (w + 1) / 2;
      h = (h + 1) / 2;
    }
  }
  bool refreshAll() {
    bool ok = true;
    for (size_t k = 1; k < level.size(); ++k)
      ok = HalveLevelTilesVMTC(*level[k], *level[k - 1], sRect{0, 0, INT32_MAX, INT32_MAX}) && ok;
    return ok;
  }
};

// A mask's five levels: edges 64, 32, 16, 8, 4.
struct SMaskLevels {
  std::vector<std::unique_ptr<CBlockVCH>> level;
  SMaskLevels(int32_t w, int32_t h) {
    for (int32_t k = 0; k <= 4; ++k) {
      level.push_back(std::make_unique<CBlockVCH>(w, h, 64 >> k));
      w = (w + 1) / 2;
      h = (h + 1) / 2;
    }
  }
  bool refreshAll() {
    bool ok = true;
    for (size_t k = 1; k < level.size(); ++k)
      ok = HalveLevelTilesVCH(*level[k], *level[k - 1], sRect{0, 0, INT32_MAX, INT32_MAX}) && ok;
    return ok;
  }
};

// ---------------------------------------------------------------------------
// The four 32-bit reductions side by side on the same 2 x 2 pixels at the
// origin: p00 p10 in the top row, p01 p11 below.

struct SQuad {
  Cardinal p00, p10, p01, p11;
  Cardinal level;    // HalveTileVMTC: alpha (s + 3) >> 2
  Cardinal block;    // MakeHalfSizeBlock: alpha s >> 2
  Cardinal width0;   // MakeHalfSizeVMTC, top row: alpha s >> 1
  Cardinal width1;   //   bottom row
  Cardinal height0;  // MakeHalfSizeVMTC2, left column
  Cardinal height1;  //   right column
};

const SQuad kQuads[] = {
    // One faint pixel. The level keeps it (alpha (1 + 3) >> 2 = 1), every
    // ripmap rounds its alpha to 0 but writes its colour; pairs with an alpha
    // sum of 0 are not written and keep the cleared $00FFFFFF.
    {0, 0, 0, BGRA(10, 20, 30, 1), BGRA(10, 20, 30, 1), BGRA(10, 20, 30, 0), kEmpty,
     BGRA(10, 20, 30, 0), kEmpty, BGRA(10, 20, 30, 0)},
    // s = 255 + 128 + 3 + 0 = 386.
    // B = (200 * 255 + 255 * 3) / 386 = 51765 / 386 = 134
    // G = (100 * 255 + 50 * 128 + 255 * 3) / 386 = 32665 / 386 = 84
    // R = (100 * 128 + 255 * 3) / 386 = 13565 / 386 = 35
    // level alpha 389 >> 2 = 97, block alpha 386 >> 2 = 96.
    // Top row: s = 383, alpha 191, B = 51000 / 383 = 133, G = 31900 / 383 =
    // 83, R = 12800 / 383 = 33. Bottom row: s = 3, alpha 1, colour p01's.
    // Left column: s = 258, alpha 129, B = 51765 / 258 = 200, G = 26265 /
    // 258 = 101, R = 765 / 258 = 2. Right column: s = 128, alpha 64, p10's.
    {BGRA(200, 100, 0, 255), BGRA(0, 50, 100, 128), BGRA(255, 255, 255, 3), BGRA(9, 9, 9, 0),
     BGRA(134, 84, 35, 97), BGRA(134, 84, 35, 96), BGRA(133, 83, 33, 191), BGRA(255, 255, 255, 1),
     BGRA(200, 101, 2, 129), BGRA(0, 50, 100, 64)},
    // Equal pixels stay as they are in every reduction.
    {BGRA(1, 2, 3, 200), BGRA(1, 2, 3, 200), BGRA(1, 2, 3, 200), BGRA(1, 2, 3, 200),
     BGRA(1, 2, 3, 200), BGRA(1, 2, 3, 200), BGRA(1, 2, 3, 200), BGRA(1, 2, 3, 200),
     BGRA(1, 2, 3, 200), BGRA(1, 2, 3, 200)},
};

TEST(RipmapAverages, TheFourReductionsRoundDifferently) {
  for (const SQuad& q : kQuads) {
    CBlockVMTC src(64, 64);
    src.setPixel(0, 0, q.p00);
    src.setPixel(1, 0, q.p10);
    src.setPixel(0, 1, q.p01);
    src.setPixel(1, 1, q.p11);
    const sRect all{0, 0, 64, 64};

    CBlockVMTC level1(32, 32, 16);
    ASSERT_TRUE(HalveLevelTilesVMTC(level1, src, sRect{0, 0, 2, 2}));
    EXPECT_EQ(level1.getColor(0, 0), q.level) << std::hex << q.p11;

    CBlockVMTC both(32, 32);
    ASSERT_TRUE(MakeHalfSizeBlock(both, src, all));
    EXPECT_EQ(both.getColor(0, 0), q.block) << std::hex << q.p11;

    CBlockVMTC width(32, 64);
    ASSERT_TRUE(MakeHalfSizeVMTC(width, src, all));
    EXPECT_EQ(width.getColor(0, 0), q.width0) << std::hex << q.p11;
    EXPECT_EQ(width.getColor(0, 1), q.width1) << std::hex << q.p11;

    CBlockVMTC height(64, 32);
    ASSERT_TRUE(MakeHalfSizeVMTC2(height, src, all));
    EXPECT_EQ(height.getColor(0, 0), q.height0) << std::hex << q.p11;
    EXPECT_EQ(height.getColor(1, 0), q.height1) << std::hex << q.p11;
  }
}

TEST(RipmapAverages, TransparentQuadKeepsTheDestinationColourInTheLevel) {
  CBlockVMTC src(4, 4, 4);
  CBlockVMTC dst(2, 2, 2);
  SBlockPack& s = *src.seekBlockBP(0, 0, true);
  SBlockPack& d = *dst.seekBlockBP(0, 0, true);
  ASSERT_TRUE(s.commit && d.commit);
  src.setPixel(0, 0, BGRA(1, 2, 3, 0));
  src.setPixel(1, 0, BGRA(4, 5, 6, 0));
  src.setPixel(2, 0, BGRA(0, 0, 0, 255));
  dst.setPixel(0, 0, 0x00ABCDEFu);
  dst.setPixel(1, 0, 0x00ABCDEFu);
  ASSERT_TRUE(HalveTileVMTC(d, s));
  EXPECT_EQ(dst.getColor(0, 0), 0x00ABCDEFu);  // four transparent pixels
  // (0, 0, 0, 255) with three transparent white: alpha (255 + 3) >> 2 = 64.
  EXPECT_EQ(dst.getColor(1, 0), BGRA(0, 0, 0, 64));
  // (0, 1) averages four transparent $00FFFFFF: colour kept, alpha 0.
  EXPECT_EQ(dst.getColor(0, 1), kEmpty);

  // Tiles without memory or of the wrong size are refused.
  CBlockVMTC other(8, 8, 8);
  SBlockPack& big = *other.seekBlockBP(0, 0, true);
  EXPECT_FALSE(HalveTileVMTC(d, big));
  SBlockPack& uncommitted = *src.seekBlockBP(0, 0, false);
  src.decommitBlock(uncommitted);
  EXPECT_FALSE(HalveTileVMTC(d, uncommitted));
}

// The 8-bit reductions side by side on 3 4 / 1 2.
TEST(RipmapAverages, TheFourMaskReductions) {
  CBlockVCH src(128, 128);
  src.setPixel(0, 0, 3);
  src.setPixel(1, 0, 4);
  src.setPixel(0, 1, 1);
  src.setPixel(1, 1, 2);
  const sRect all{0, 0, 128, 128};

  CBlockVCH level1(64, 64, 32);
  ASSERT_TRUE(HalveLevelTilesVCH(level1, src, sRect{0, 0, 2, 2}));
  EXPECT_EQ(level1.getColor(0, 0), 3u | 4u | 1u | 2u);  // 7

  CBlockVCH both(64, 64);
  ASSERT_TRUE(MakeHalfSizeVCH3(both, src, all));
  EXPECT_EQ(both.getColor(0, 0), (3u + 4 + 1 + 2) >> 2);  // 2

  CBlockVCH width(64, 128);
  ASSERT_TRUE(MakeHalfSizeVCH(width, src, all));
  EXPECT_EQ(width.getColor(0, 0), 3u);  // (3 + 4) >> 1
  EXPECT_EQ(width.getColor(0, 1), 1u);  // (1 + 2) >> 1

  CBlockVCH height(128, 64);
  ASSERT_TRUE(MakeHalfSizeVCH2(height, src, all));
  EXPECT_EQ(height.getColor(0, 0), 2u);  // (3 + 1) >> 1
  EXPECT_EQ(height.getColor(1, 0), 3u);  // (4 + 2) >> 1

  // The or of 1, 2, 0, 0 is 3 where the average would be 0.
  CBlockVCH src2(128, 128);
  src2.setPixel(0, 0, 1);
  src2.setPixel(1, 0, 2);
  CBlockVCH level2(64, 64, 32);
  ASSERT_TRUE(HalveLevelTilesVCH(level2, src2, sRect{0, 0, 1, 1}));
  EXPECT_EQ(level2.getColor(0, 0), 3u);
  CBlockVCH both2(64, 64);
  ASSERT_TRUE(MakeHalfSizeVCH3(both2, src2, all));
  EXPECT_EQ(both2.getColor(0, 0), 0u);
}

// ---------------------------------------------------------------------------
// Reduced levels: the commit pattern of every level is that of level 0.

TEST(RipmapLevels, LevelTilesAreCommittedExactlyWhereLevelZeroHasThem) {
  // 200 x 150 in 32-pixel tiles: 7 x 5 tiles with edge tiles on both sides.
  SLayerLevels layer(200, 150);
  CBlockVMTC& l0 = *layer.level[0];
  std::mt19937 rng(7);
  for (int32_t i = 0; i < 40; ++i)
    l0.setPixel(int32_t(rng() % 200), int32_t(rng() % 128), rng() | 0x01000000u);
  // Uncommitted tiles with other backgrounds, one of them an edge tile.
  l0.seekBlockBP(6, 4, false)->bgCol.all = 0x80102030u;
  l0.seekBlockBP(0, 4, false)->bgCol.all = 0x00000000u;
  ASSERT_TRUE(layer.refreshAll());

  for (size_t k = 1; k <= 4; ++k) {
    const CBlockVMTC& lk = *layer.level[k];
    ASSERT_EQ(lk.RepeatSize().x, 7);
    ASSERT_EQ(lk.RepeatSize().y, 5);
    for (int32_t row = 0; row < 5; ++row) {
      for (int32_t col = 0; col < 7; ++col) {
        const SBlockPack& t0 = *l0.seekBlockBP(col, row);
        const SBlockPack& tk = *lk.seekBlockBP(col, row);
        EXPECT_EQ(tk.commit, t0.commit) << "level " << k << " tile " << col << "," << row;
        if (!t0.commit) {
          EXPECT_EQ(tk.bgCol.all, t0.bgCol.all) << "level " << k;
        }
      }
    }
    EXPECT_EQ(lk.getCommitBlockCount(), l0.getCommitBlockCount());
    EXPECT_EQ(lk.getImageDataBytes(), uint64_t(l0.getCommitBlockCount()) * lk.BlockBytes());
  }
  EXPECT_EQ(layer.level[4]->getColor(199 >> 4, 149 >> 4), 0x80102030u);
}

TEST(RipmapLevels, AUniformTileStaysUniformDownToTheLastLevel) {
  // A committed tile of one colour: every average of four equal pixels is the
  // pixel, so level 4's 2 x 2 tile holds it everywhere.
  SLayerLevels layer(64, 32);
  CBlockVMTC& l0 = *layer.level[0];
  SBlockPack& t = *l0.seekBlockBP(1, 0, true);
  FillColor32(t.vAddr, 0x7F445566u, t.vLength);
  l0.setPixel(0, 0, BGRA(0, 0, 255, 4));  // tile 0: one pixel of alpha 4
  ASSERT_TRUE(layer.refreshAll());
  const CBlockVMTC& l4 = *layer.level[4];
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 2; x < 4; ++x)
      EXPECT_EQ(l4.getColor(x, y), 0x7F445566u);
  // The alpha of the lone pixel rounds up at each level: (4 + 3) >> 2 = 1,
  // then (1 + 3) >> 2 = 1 ..., so level 4 still shows it, red.
  EXPECT_EQ(l4.getColor(0, 0), BGRA(0, 0, 255, 1));
  EXPECT_EQ(l4.getColor(1, 0), kEmpty);
}

TEST(RipmapLevels, RefreshReleasesTilesWhoseSourceWasReleased) {
  SLayerLevels layer(100, 40);
  CBlockVMTC& l0 = *layer.level[0];
  l0.setPixel(40, 5, 0xFF0000FFu);
  l0.setPixel(70, 5, 0xFF0000FFu);
  ASSERT_TRUE(layer.refreshAll());
  ASSERT_TRUE(layer.level[1]->seekBlockBP(1, 0)->commit);

  // Level 0 tile (1, 0) goes back to a background; only the refreshed tile
  // rectangle changes.
  SBlockPack& t = *l0.seekBlockBP(1, 0, false);
  l0.decommitBlock(t);
  t.bgCol.all = 0x20304050u;
  l0.setPixel(10, 5, 0xFF00FF00u);  // tile (0, 0), outside the rectangle
  CBlockVMTC& l1 = *layer.level[1];
  ASSERT_TRUE(HalveLevelTilesVMTC(l1, l0, sRect{1, 0, 2, 1}));
  EXPECT_FALSE(l1.seekBlockBP(1, 0)->commit);
  EXPECT_EQ(l1.seekBlockBP(1, 0)->bgCol.all, 0x20304050u);
  EXPECT_FALSE(l1.seekBlockBP(0, 0)->commit);
  EXPECT_TRUE(l1.seekBlockBP(2, 0)->commit);
  // A rectangle beyond the grid is clipped; levels on other grids refused.
  EXPECT_TRUE(HalveLevelTilesVMTC(l1, l0, sRect{-5, -5, 100, 100}));
  EXPECT_TRUE(l1.seekBlockBP(0, 0)->commit);
  CBlockVMTC wrongEdge(50, 20, 32);
  EXPECT_FALSE(HalveLevelTilesVMTC(wrongEdge, l0, sRect{0, 0, 4, 2}));
  CBlockVMTC wrongGrid(100, 20, 16);
  EXPECT_FALSE(HalveLevelTilesVMTC(wrongGrid, l0, sRect{0, 0, 4, 2}));
}

TEST(RipmapLevels, MaskLevelsFollowLevelZero) {
  // 150 x 70 in 64-pixel tiles: 3 x 2.
  SMaskLevels mask(150, 70);
  CBlockVCH& m0 = *mask.level[0];
  m0.setPixel(149, 69, 1);  // edge tile (2, 1)
  m0.setPixel(0, 0, 255);
  m0.seekBlockBP(1, 0, false)->bgCol.all = 255;
  ASSERT_TRUE(mask.refreshAll());
  for (size_t k = 1; k <= 4; ++k) {
    const CBlockVCH& mk = *mask.level[k];
    for (int32_t row = 0; row < 2; ++row) {
      for (int32_t col = 0; col < 3; ++col) {
        EXPECT_EQ(mk.seekBlockBP(col, row)->commit, m0.seekBlockBP(col, row)->commit)
            << "level " << k << " tile " << col << "," << row;
        if (!m0.seekBlockBP(col, row)->commit) {
          EXPECT_EQ(mk.seekBlockBP(col, row)->bgCol.B, m0.seekBlockBP(col, row)->bgCol.B);
        }
      }
    }
  }
  // The or keeps a single value 1 alive at level 4.
  EXPECT_EQ(mask.level[4]->getColor(149 >> 4, 69 >> 4), 1u);
  EXPECT_EQ(mask.level[4]->getColor(0, 0), 255u);
  EXPECT_EQ(mask.level[4]->getColor(1, 0), 0u);
}

TEST(RipmapLevels, AFailedCommitWarnsOnceForTheWholeRefresh) {
  SLayerLevels layer(200, 100);
  CBlockVMTC& l0 = *layer.level[0];
  for (int32_t x = 0; x < 200; x += 32)
    l0.setPixel(x, 0, 0xFF000000u);
  WarningCollector warnings;
  bool ok = true;
  {
    NoTileMemory none;
    ok = HalveLevelTilesVMTC(*layer.level[1], l0, sRect{0, 0, 7, 4});
  }
  EXPECT_FALSE(ok);
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], kCommitFailed);
  EXPECT_EQ(layer.level[1]->getCommitBlockCount(), 0);
}

// ---------------------------------------------------------------------------
// Ripmaps: region, commits, odd edges, uncommitted sources

TEST(RipmapBuild, RegionIsRoundedToTilePairsAndEveryVisitedTileIsCommitted) {
  // 200 x 100 source, 32-pixel tiles; width halved into 100 x 100.
  CBlockVMTC src(200, 100);
  struct Case {
    sRect rect;
    int32_t tiles;  // destination tiles committed
  };
  const Case cases[] = {
      // x: 40 & ~63 = 0, ((50 + 64) div 64) * 64 = 64: tile column 0;
      // y: 10 & ~31 = 0, ((20 + 32) div 32) * 32 = 32: tile row 0.
      {{40, 10, 50, 20}, 1},
      // An end on the grid is raised by a whole step: x 0..128, y 0..64.
      {{0, 0, 64, 32}, 4},
      // Limited to the source: x 128..200 (tile column 2 and 3), y 64..100.
      {{130, 70, 500, 500}, 4},
      {{0, 0, 0, 0}, 1},
      // A start left of or above the source is taken as 0.
      {{-100, -100, 10, 10}, 1},
  };
  for (const Case& c : cases) {
    CBlockVMTC dst(100, 100);
    ASSERT_TRUE(MakeHalfSizeVMTC(dst, src, c.rect));
    EXPECT_EQ(dst.getCommitBlockCount(), c.tiles) << c.rect.x0 << "," << c.rect.y0;
    // The untouched source is transparent: the cleared destination stays so.
    EXPECT_EQ(dst.getColor(5, 5), kEmpty);
  }
  CBlockVMTC dst(100, 100);
  EXPECT_FALSE(MakeHalfSizeVMTC(dst, src, sRect{300, 0, 400, 50}));  // nothing left
  CBlockVMTC otherEdge(100, 100, 16);
  EXPECT_FALSE(MakeHalfSizeVMTC(otherEdge, src, sRect{0, 0, 200, 100}));
  EXPECT_EQ(src.getCommitBlockCount(), 0);
}

TEST(RipmapBuild, OddLastColumnAndRow) {
  // 65 x 65 source: column 64 and row 64 are lone.
  CBlockVMTC src(65, 65);
  src.setPixel(64, 0, BGRA(10, 20, 30, 0));  // copied even though transparent
  src.setPixel(64, 1, BGRA(50, 60, 70, 200));
  src.setPixel(62, 64, BGRA(90, 90, 90, 100));
  src.setPixel(63, 64, BGRA(0, 0, 0, 50));
  src.setPixel(64, 64, BGRA(1, 2, 3, 4));
  const sRect all{0, 0, 65, 65};

  // Width halved: column 32 of the destination is a copy of column 64.
  CBlockVMTC width(33, 65);
  ASSERT_TRUE(MakeHalfSizeVMTC(width, src, all));
  EXPECT_EQ(width.getColor(32, 0), BGRA(10, 20, 30, 0));
  EXPECT_EQ(width.getColor(32, 1), BGRA(50, 60, 70, 200));
  EXPECT_EQ(width.getColor(32, 64), BGRA(1, 2, 3, 4));
  // (62, 64) and (63, 64): s = 150, alpha 75, colour (90 * 100) / 150 = 60.
  EXPECT_EQ(width.getColor(31, 64), BGRA(60, 60, 60, 75));

  // Height halved: row 32 is a copy of row 64.
  CBlockVMTC height(65, 33);
  ASSERT_TRUE(MakeHalfSizeVMTC2(height, src, all));
  EXPECT_EQ(height.getColor(62, 32), BGRA(90, 90, 90, 100));
  EXPECT_EQ(height.getColor(64, 32), BGRA(1, 2, 3, 4));
  // (64, 0) and (64, 1): s = 200, alpha 100, colour of (64, 1).
  EXPECT_EQ(height.getColor(64, 0), BGRA(50, 60, 70, 100));

  // Both: the lone column averages its two rows, the lone row its two
  // columns, the corner is copied.
  CBlockVMTC both(33, 33);
  ASSERT_TRUE(MakeHalfSizeBlock(both, src, all));
  EXPECT_EQ(both.getColor(32, 0), BGRA(50, 60, 70, 100));
  EXPECT_EQ(both.getColor(31, 32), BGRA(60, 60, 60, 75));
  EXPECT_EQ(both.getColor(32, 32), BGRA(1, 2, 3, 4));
  EXPECT_EQ(both.getColor(31, 31), kEmpty);
}

TEST(RipmapBuild, OddEdgesOfMasks) {
  CBlockVCH src(129, 129);  // 64-pixel tiles, 3 x 3
  src.setPixel(128, 0, 9);
  src.setPixel(128, 1, 4);
  src.setPixel(126, 128, 7);
  src.setPixel(127, 128, 2);
  src.setPixel(128, 128, 5);
  const sRect all{0, 0, 129, 129};
  CBlockVCH width(65, 129);
  ASSERT_TRUE(MakeHalfSizeVCH(width, src, all));
  EXPECT_EQ(width.getColor(64, 0), 9u);
  EXPECT_EQ(width.getColor(63, 128), 4u);  // (7 + 2) >> 1
  CBlockVCH height(129, 65);
  ASSERT_TRUE(MakeHalfSizeVCH2(height, src, all));
  EXPECT_EQ(height.getColor(128, 0), 6u);  // (9 + 4) >> 1
  EXPECT_EQ(height.getColor(126, 64), 7u);
  CBlockVCH both(65, 65);
  ASSERT_TRUE(MakeHalfSizeVCH3(both, src, all));
  EXPECT_EQ(both.getColor(64, 0), 6u);
  EXPECT_EQ(both.getColor(63, 64), 4u);
  EXPECT_EQ(both.getColor(64, 64), 5u);
}

TEST(RipmapBuild, UncommittedSourceTilesFillTheirPartWithAVisibleBackground) {
  // 128 x 32: tile 0 committed, tile 1 uncommitted opaque, tile 2 committed,
  // tile 3 uncommitted transparent (but not white).
  CBlockVMTC src(128, 32);
  src.setPixel(0, 0, BGRA(1, 1, 1, 255));
  src.seekBlockBP(1, 0, false)->bgCol.all = 0x80112233u;
  src.setPixel(64, 0, BGRA(2, 2, 2, 255));
  src.seekBlockBP(3, 0, false)->bgCol.all = 0x00112233u;
  CBlockVMTC dst(64, 32);
  ASSERT_TRUE(MakeHalfSizeVMTC(dst, src, sRect{0, 0, 128, 32}));
  EXPECT_EQ(dst.getColor(0, 0), BGRA(1, 1, 1, 127));  // (255 + 0) >> 1
  EXPECT_EQ(dst.getColor(15, 31), kEmpty);
  for (const TPoint p : {TPoint{16, 0}, TPoint{31, 31}})
    EXPECT_EQ(dst.getColor(p.x, p.y), 0x80112233u);
  EXPECT_EQ(dst.getColor(32, 0), BGRA(2, 2, 2, 127));
  EXPECT_EQ(dst.getColor(48, 0), kEmpty);  // transparent background writes nothing
  EXPECT_EQ(dst.getCommitBlockCount(), 2);

  // Masks: a background of 0 writes nothing, any other fills.
  CBlockVCH msrc(256, 64);
  msrc.seekBlockBP(1, 0, false)->bgCol.all = 200;
  CBlockVCH mdst(128, 64);
  mdst.seekBlockBP(0, 0, true);
  mdst.setPixel(0, 0, 77);
  ASSERT_TRUE(MakeHalfSizeVCH(mdst, msrc, sRect{0, 0, 256, 64}));
  EXPECT_EQ(mdst.getColor(0, 0), 77u);
  EXPECT_EQ(mdst.getColor(32, 63), 200u);
  EXPECT_EQ(mdst.getColor(64, 0), 0u);
  EXPECT_EQ(mdst.getCommitBlockCount(), 2);
}

// Level after level: each build halves the previous level and the caller
// halves the rectangle.
TEST(RipmapBuild, ChainOfLevels) {
  CBlockVMTC l0(256, 64);
  for (int32_t x = 0; x < 256; ++x)
    l0.setPixel(x, 10, BGRA(uint32_t(x), 0, 0, 255));
  CBlockVMTC l1(128, 64);
  CBlockVMTC l2(64, 64);
  sRect r{0, 0, 256, 64};
  ASSERT_TRUE(MakeHalfSizeVMTC(l1, l0, r));
  r = sRect{0, 0, 128, 64};
  ASSERT_TRUE(MakeHalfSizeVMTC(l2, l1, r));
  // l1 (x) = (2x + 2x + 1) div 2 = 2x; l2 (x) = (4x + 4x + 2) div 2 = 4x + 1.
  EXPECT_EQ(l1.getColor(100, 10), BGRA(200, 0, 0, 255));
  EXPECT_EQ(l2.getColor(50, 10), BGRA(201, 0, 0, 255));
  EXPECT_EQ(l2.getColor(50, 11), kEmpty);
}

TEST(RipmapBuild, AFailedCommitSkipsThePartAndWarnsOnce) {
  CBlockVMTC src(256, 64);
  src.setPixel(0, 0, 0xFF000000u);
  CBlockVMTC dst(128, 64);
  dst.setPixel(0, 0, 0xFF00FF00u);  // tile 0 has memory already
  WarningCollector warnings;
  bool ok = true;
  {
    NoTileMemory none;
    ok = MakeHalfSizeVMTC(dst, src, sRect{0, 0, 256, 64});
  }
  EXPECT_FALSE(ok);
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], kCommitFailed);
  EXPECT_EQ(dst.getCommitBlockCount(), 1);
  EXPECT_EQ(dst.getColor(0, 0), BGRA(0, 0, 0, 127));  // alpha 255 >> 1
}

}  // namespace
