/*
 * Tests CBlockVMTC, an image kept as a grid of square tiles, 32 pixels on a side by default at 4
 * bytes per pixel, where each tile either holds committed memory or is represented only by its
 * background colour bgCol. Reads through getColor, getLine, readRow and PixelGetY fall back to
 * that background and never commit. Writers such as setPixel, seekPixel, copyLine and copyLine1
 * commit exactly the tiles they touch, and new memory starts from the tile background.
 * shrinkMemory releases uniform tiles back to a background value, and tileView exposes one tile as
 * a TVMTC over its memory. NoTileMemory with WarningCollector make commits fail and record the
 * warnings that result.
 */
#include "main/raster/vtc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "main/raster/warning.h"
#include "support/tiles.h"

namespace {

using testsupport::CommitArt;
using testsupport::NoTileMemory;
using testsupport::kCommitFailed;
using testsupport::kEmpty;

// Writes col into every pixel of the tile's memory, also beyond the image.
void PaintTileMemory(CBlockVMTC& img, int32_t col, int32_t row, Cardinal color) {
  // The true argument asks for a committed tile, which the assertion checks before vAddr is
  // written; the loop covers size.x * size.y, so an edge tile is painted past the image too.
  SBlockPack& p = *img.seekBlockBP(col, row, true);
  ASSERT_TRUE(p.commit);
  auto* px = reinterpret_cast<Cardinal*>(p.vAddr);
  for (int32_t i = 0; i < p.size.x * p.size.y; ++i)
    px[i] = color;
}

// ---------------------------------------------------------------------------
// Reading never commits

TEST(BlockVMTCRead, AnUntouchedImageReadsItsBackgroundAndHoldsNoMemory) {
  // 100 by 100 pixels spans a 4 by 4 tile grid; nothing is written, so every read below must come
  // from backgrounds.
  CBlockVMTC img(100, 100);
  ASSERT_TRUE(img.isEnable());
  EXPECT_EQ(img.BgCol().all, kEmpty);
  std::vector<uint8_t> row(100);
  for (int32_t y = 0; y < 100; ++y) {
    for (int32_t x = 0; x < 100; ++x) {
      ASSERT_EQ(img.getColor(x, y), kEmpty);
      // PixelGet clamps, so x - 50 below zero still lands inside the image.
      ASSERT_EQ(img.PixelGet(x - 50, y + 50), kEmpty);
      ASSERT_EQ(img.getColor2(x, y), kEmpty);
    }
    EXPECT_EQ(img.PixelGetY(0, y), 255);
    for (int32_t ch = 0; ch < 4; ++ch) {
      // getLine copies one byte lane; the default background gives 255 in lanes 0 to 2 and 0 in
      // lane 3.
      ASSERT_EQ(img.getLine(0, y, ch, row.data(), 100), 100);
      for (uint8_t v : row)
        ASSERT_EQ(v, ch == 3 ? 0 : 255);
    }
  }
  EXPECT_EQ(img.getImageDataBytes(), 0u);
  EXPECT_EQ(img.getCommitBlockCount(), 0);
}

TEST(BlockVMTCRead, GetLineReadsCommittedAndUncommittedTilesWithoutCommitting) {
  CBlockVMTC img(100, 10);
  img.setPixel(40, 2, 0x11223344u);
  // With false the tile is returned uncommitted and only its background changes; tile 2 covers x
  // 64 to 95.
  img.seekBlockBP(2, 0, false)->bgCol.all = 0xA0B0C0D0u;
  std::vector<uint8_t> row(60, 0xEE);
  // x = 30 .. 89: tile 0 (2 pixels), tile 1 (32), tile 2 (26).
  ASSERT_EQ(img.getLine(30, 2, 2, row.data(), 60), 60);
  for (int32_t i = 0; i < 60; ++i) {
    const int32_t x = 30 + i;
    // Lanes are bytes from least significant up: lane 2 of 0x11223344 is 0x22, of 0xA0B0C0D0 is
    // 0xB0.
    const uint8_t want = x == 40 ? 0x22 : (x >= 64 ? 0xB0 : 0xFF);
    ASSERT_EQ(row[size_t(i)], want) << "x " << x;
  }
  // Only the tile committed by setPixel shows; getLine added none.
  EXPECT_EQ(CommitArt(img), ".#..\n");
  // The count is cut at the image edge; bad channels and rows read nothing.
  EXPECT_EQ(img.getLine(90, 0, 0, row.data(), 60), 10);
  EXPECT_EQ(img.getLine(100, 0, 0, row.data(), 5), 0);
  EXPECT_EQ(img.getLine(0, 0, 4, row.data(), 5), 0);
  EXPECT_EQ(img.getLine(0, 0, -1, row.data(), 5), 0);
  EXPECT_EQ(img.getLine(0, 10, 0, row.data(), 5), 0);
  EXPECT_EQ(img.getLine(0, -1, 0, row.data(), 5), 0);
  EXPECT_EQ(img.getLine(0, 0, 0, row.data(), -5), 0);
  EXPECT_EQ(CommitArt(img), ".#..\n");
}

TEST(BlockVMTCRead, ReadRowGivesPixelsAndBackgroundsWithoutCommitting) {
  CBlockVMTC img(100, 10);
  img.setPixel(40, 2, 0x11223344u);
  img.seekBlockBP(2, 0, false)->bgCol.all = 0xA0B0C0D0u;
  // Prefilled with 0xEE so any pixel readRow skipped would show.
  std::vector<sBGRA> row(60, sBGRA{.all = 0xEEEEEEEEu});
  // x = 30 .. 89: tile 0 (2 pixels), tile 1 (32), tile 2 (26).
  img.readRow(30, 2, 60, row.data());
  for (int32_t i = 0; i < 60; ++i) {
    const int32_t x = 30 + i;
    const Cardinal want = x == 40 ? 0x11223344u : (x >= 64 ? 0xA0B0C0D0u : kEmpty);
    ASSERT_EQ(row[size_t(i)].all, want) << "x " << x;
  }
  EXPECT_EQ(CommitArt(img), ".#..\n");
}

TEST(BlockVMTCRead, PointsOutsideTheImage) {
  CBlockVMTC img(100, 100);
  img.setPixel(0, 5, 0xFF000080u);
  img.setPixel(100, 0, 0xFF00FF00u);  // beyond the image, inside tile (3, 0)
  // Outside the grid: 0.
  EXPECT_EQ(img.getColor(-1, 5), 0u);
  // 128 is the first column past four 32-pixel tiles.
  EXPECT_EQ(img.getColor(128, 0), 0u);
  // Beyond the image but inside the grid: the tile memory there.
  EXPECT_EQ(img.getColor(100, 0), 0xFF00FF00u);
  EXPECT_EQ(img.getColor(101, 0), kEmpty);
  // getColor2 answers initColor outside the image; PixelGet clamps.
  EXPECT_EQ(img.getColor2(-1, 5), kEmpty);
  EXPECT_EQ(img.getColor2(100, 0), kEmpty);
  // -1000 clamps to column 0 and reads the pixel set at (0, 5); 1000 clamps to column 99, still
  // background.
  EXPECT_EQ(img.PixelGet(-1, 5), 0xFF000080u);
  EXPECT_EQ(img.PixelGet(-1000, 5), 0xFF000080u);
  EXPECT_EQ(img.PixelGet(1000, 0), kEmpty);
  img.setBgCol(sBGRA{{1, 2, 3, 4}});
  // The outside answer follows the new image background, read back as bytes 1, 2, 3, 4 from low to
  // high.
  EXPECT_EQ(img.getColor2(-1, 5), 0x04030201u);
}

TEST(BlockVMTCRead, LuminanceOfBackgroundsAndPixels) {
  CBlockVMTC img(64, 32);
  // R 16, G 32, B 48: (16 * 19595 + 32 * 38469 + 48 * 7472) >> 16 = 1903184 >> 16.
  img.setPixel(1, 1, 0xFF102030u);
  EXPECT_EQ(img.PixelGetY(1, 1), 29);
  // Tile 1 gets a zero background without committing, so x 40 reads luminance 0 while tile 0 keeps
  // 255.
  img.seekBlockBP(1, 0, false)->bgCol.all = 0x00000000u;
  EXPECT_EQ(img.PixelGetY(40, 0), 0);
  EXPECT_EQ(img.PixelGetY(0, 0), 255);
  // Outside the image luminance is 0, unlike getColor2.
  EXPECT_EQ(img.PixelGetY(-1, 0), 0);
  EXPECT_EQ(img.PixelGetY(0, 32), 0);
  EXPECT_EQ(CommitArt(img), "#.\n");
}

// ---------------------------------------------------------------------------
// Writing commits exactly the tiles written

TEST(BlockVMTCWrite, SetPixelCommitsOnlyItsTile) {
  CBlockVMTC img(100, 100);
  img.setPixel(40, 0, 0xFF0000FFu);
  EXPECT_EQ(CommitArt(img), ".#..\n....\n....\n....\n");
  // One committed tile costs 32 * 32 pixels * 4 bytes = 4096 bytes.
  EXPECT_EQ(img.getImageDataBytes(), 4096u);
  EXPECT_EQ(img.getColor(40, 0), 0xFF0000FFu);
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 32; x < 64; ++x) {
      if (x != 40 || y != 0) {
        ASSERT_EQ(img.getColor(x, y), kEmpty);
      }
    }
  }
  // Outside the grid nothing happens.
  img.setPixel(-1, 0, 0);
  img.setPixel(0, 128, 0);
  // Still one tile: the out-of-grid writes committed nothing.
  EXPECT_EQ(img.getImageDataBytes(), 4096u);
}

TEST(BlockVMTCWrite, SeekPixelFormsCommitAndAnswerAddresses) {
  CBlockVMTC img(100, 100);
  psBGRA p = img.seekPixel(-5, 200);  // clamped to (0, 99)
  ASSERT_NE(p, nullptr);
  p->all = 0xFF010101u;
  EXPECT_EQ(img.getColor(0, 99), 0xFF010101u);
  EXPECT_EQ(CommitArt(img), "....\n....\n....\n#...\n");
  // seekPixelNC does not clamp and answers nullptr outside the grid, but inside it still commits,
  // as the count of 2 below shows.
  EXPECT_EQ(img.seekPixelNC(-1, 0), nullptr);
  EXPECT_EQ(img.seekPixelNC(0, 128), nullptr);
  psBGRA q = img.seekPixelNC(33, 1);
  ASSERT_NE(q, nullptr);
  // Pixels of a tile are rows of 32 pixels, one after the other.
  EXPECT_EQ(img.seekPixelNC(34, 1), q + 1);
  // One row down is 32 pixels on, the tile width, not the image width.
  EXPECT_EQ(img.seekPixelNC(33, 2), q + 32);
  EXPECT_EQ(img.getCommitBlockCount(), 2);
}

TEST(BlockVMTCWrite, CopyLineWritesOneByteLaneAcrossTiles) {
  CBlockVMTC img(100, 40);
  std::vector<uint8_t> src(40);
  for (size_t i = 0; i < src.size(); ++i)
    src[i] = uint8_t(i + 1);
  // Pixels 30 .. 69 of row 5: tiles 0, 1 and 2 of tile row 0.
  EXPECT_EQ(img.copyLine(30, 5, 3, src.data(), 40), 40);
  EXPECT_EQ(CommitArt(img), "###.\n....\n");
  EXPECT_EQ(img.getColor(29, 5), kEmpty);
  // Lane 3 is the high byte: x 30 takes src[0] = 1 there, x 69 takes src[39] = 40 = 0x28, and the
  // other lanes keep the background bytes.
  EXPECT_EQ(img.getColor(30, 5), 0x01FFFFFFu);
  EXPECT_EQ(img.getColor(32, 5), 0x03FFFFFFu);
  EXPECT_EQ(img.getColor(69, 5), 0x28FFFFFFu);
  EXPECT_EQ(img.getColor(70, 5), kEmpty);
  EXPECT_EQ(img.getColor(30, 6), kEmpty);
  // Cut at the image edge.
  EXPECT_EQ(img.copyLine(90, 39, 0, src.data(), 40), 10);
  EXPECT_EQ(img.getColor(99, 39), 0x00FFFF0Au);
  EXPECT_EQ(img.getColor(100, 39), kEmpty);
  EXPECT_EQ(CommitArt(img), "###.\n..##\n");
  // Refused: nothing written.
  const struct {
    int32_t x, y, ch, len;
  } refused[] = {{0, 0, 4, 5},   {0, 0, -1, 5}, {0, 40, 0, 5}, {0, -1, 0, 5},
                 {100, 0, 0, 5}, {0, 0, 0, 0},  {0, 0, 0, -3}};
  // Each entry has one bad argument: lane 4 or -1, row 40 or -1, x at the width, or a length of 0
  // or below.
  for (const auto& r : refused)
    EXPECT_EQ(img.copyLine(r.x, r.y, r.ch, src.data(), r.len), 0);
  EXPECT_EQ(CommitArt(img), "###.\n..##\n");
}

TEST(BlockVMTCWrite, CopyLineLeftOfTheImageWritesOnlyInside) {
  CBlockVMTC img(64, 1);
  const uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The count reports all 8 bytes, though the first three fall left of the image and only
  // src[3..7] reach pixels 0 to 4.
  EXPECT_EQ(img.copyLine(-3, 0, 1, src, 8), 8);
  EXPECT_EQ(img.getColor(0, 0), 0x00FF04FFu);
  EXPECT_EQ(img.getColor(4, 0), 0x00FF08FFu);
  EXPECT_EQ(img.getColor(5, 0), kEmpty);
}

TEST(BlockVMTCWrite, CopyLine1WritesBitsMostSignificantFirst) {
  CBlockVMTC img(100, 4);
  // The fill gives alpha 0x80 and a colour that marks pixels left untouched.
  img.PixelFill(0x80123456u);
  const uint8_t a0 = 0xA0;
  // x = 5 is rounded down to 0.
  EXPECT_EQ(img.copyLine1(5, 0, &a0, 1), 1);
  const Cardinal black = 0x80000000u;
  const Cardinal white = 0x80FFFFFFu;
  // 0xA0 is 1010 0000: a set bit writes black, a clear bit white, both keeping alpha 0x80; pixel 8
  // lies past the byte and keeps the fill.
  const Cardinal want[9] = {black, white, black, white, white, white, white, white, 0x80123456u};
  for (int32_t x = 0; x < 9; ++x)
    EXPECT_EQ(img.getColor(x, 0), want[x]) << "x " << x;

  // Across a tile edge: bytes for pixels 24..39.
  const uint8_t two[2] = {0x01, 0x80};
  EXPECT_EQ(img.copyLine1(24, 1, two, 2), 2);
  // 0x01 sets only pixel 31, the last bit of 24..31; 0x80 sets pixel 32, the first bit of 32..39.
  EXPECT_EQ(img.getColor(31, 1), black);
  EXPECT_EQ(img.getColor(32, 1), black);
  EXPECT_EQ(img.getColor(30, 1), white);
  EXPECT_EQ(img.getColor(33, 1), white);
  EXPECT_EQ(CommitArt(img), "##..\n");

  // The byte count stops at (width + 7) div 8 = 13 bytes per row.
  const uint8_t many[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  // x 96 is byte 12, the last of 13, so only 1 of the 4 bytes is taken.
  EXPECT_EQ(img.copyLine1(96, 2, many, 4), 1);
  EXPECT_EQ(img.getColor(99, 2), black);
  EXPECT_EQ(img.getColor(103, 2), black);  // same byte, beyond the image edge
  EXPECT_EQ(img.getColor(104, 2), 0x80123456u);
  // x 104 starts byte 13, past the row; rows 4 and -1 lie outside the image.
  EXPECT_EQ(img.copyLine1(104, 2, many, 4), 0);
  EXPECT_EQ(img.copyLine1(0, 4, many, 4), 0);
  EXPECT_EQ(img.copyLine1(0, -1, many, 4), 0);
}

TEST(BlockVMTCWrite, CopyLine1WorksOnTilesNarrowerThanAByte) {
  // A reduced level has 4-pixel tiles; one byte spans two of them.
  CBlockVMTC img(8, 1, 4);
  const uint8_t b = 0x81;
  // 0x81 sets pixels 0 and 7, which lie in different 4-pixel tiles, so both tiles commit.
  EXPECT_EQ(img.copyLine1(0, 0, &b, 1), 1);
  EXPECT_EQ(img.getColor(0, 0), 0x00000000u);
  EXPECT_EQ(img.getColor(1, 0), kEmpty);
  EXPECT_EQ(img.getColor(7, 0), 0x00000000u);
  EXPECT_EQ(img.getCommitBlockCount(), 2);
}

// ---------------------------------------------------------------------------
// Whole-image fills keep the commit state

TEST(BlockVMTCFill, ClearAllAndPixelFillChangeValuesNotCommits) {
  CBlockVMTC img(100, 70);
  img.setPixel(99, 69, 0xFF000000u);
  img.seekBlockBP(0, 0, false)->bgCol.all = 0xFF000000u;
  // PixelFill rewrites committed memory and uncommitted backgrounds alike, so tile (0, 0) reads
  // the fill without committing.
  ASSERT_TRUE(img.PixelFill(0x40302010u));
  EXPECT_EQ(CommitArt(img), "....\n....\n...#\n");
  EXPECT_EQ(img.getColor(99, 69), 0x40302010u);
  EXPECT_EQ(img.getColor(127, 95), 0x40302010u);  // memory beyond the edge too
  EXPECT_EQ(img.getColor(0, 0), 0x40302010u);
  // ClearAll likewise returns every value to kEmpty but frees nothing.
  img.ClearAll();
  EXPECT_EQ(CommitArt(img), "....\n....\n...#\n");
  EXPECT_EQ(img.getColor(99, 69), kEmpty);
  EXPECT_EQ(img.getColor(127, 95), kEmpty);
  EXPECT_EQ(img.getColor(0, 0), kEmpty);
  CBlockVMTC none(0, 0);
  // An image with no pixels refuses the fill.
  EXPECT_FALSE(none.PixelFill(0));
}

// ---------------------------------------------------------------------------
// Release of uniform tiles

TEST(BlockVMTCShrink, AUniformTileIsReleasedToItsValue) {
  CBlockVMTC img(100, 100);
  img.setPixel(40, 0, 0xFF0000FFu);
  // One pixel differs from the rest, so nothing is released; the result counts released tiles.
  EXPECT_EQ(img.shrinkMemory(false), 0);
  EXPECT_EQ(img.getImageDataBytes(), 4096u);
  img.setPixel(40, 0, kEmpty);
  // With kEmpty written back the tile is uniform again and freed.
  EXPECT_EQ(img.shrinkMemory(false), 1);
  EXPECT_EQ(img.getImageDataBytes(), 0u);
  EXPECT_EQ(img.getColor(40, 0), kEmpty);

  // A tile painted all over with one colour keeps that colour as background.
  PaintTileMemory(img, 2, 2, 0xFF336699u);
  // Every pixel differs from the old background, yet the tile is released and its colour becomes
  // the background.
  EXPECT_EQ(img.shrinkMemory(true), 1);
  EXPECT_FALSE(img.seekBlockBP(2, 2)->commit);
  EXPECT_EQ(img.seekBlockBP(2, 2)->bgCol.all, 0xFF336699u);
  EXPECT_EQ(img.getColor(70, 70), 0xFF336699u);
}

TEST(BlockVMTCShrink, TransparentTilesOfAnyColourAreReleasedOnlyWhenAsked) {
  CBlockVMTC img(64, 32);
  for (int32_t col = 0; col < 2; ++col) {
    PaintTileMemory(img, col, 0, 0x00000000u);
    img.setPixel(col * 32 + 7, 9, 0x00ABCDEFu);  // alpha 0, another colour
  }
  // Tile 1 gets one visible pixel.
  img.setPixel(40, 3, 0x01000000u);
  // With false neither tile is uniform, as pixels (7, 9) and (39, 9) differ in colour; with true
  // tile 0, all alpha 0, goes while tile 1 keeps its alpha-1 pixel.
  EXPECT_EQ(img.shrinkMemory(false), 0);
  EXPECT_EQ(img.shrinkMemory(true), 1);
  EXPECT_EQ(CommitArt(img), ".#\n");
  // A released transparent tile takes kEmpty as background, not the colour it held.
  EXPECT_EQ(img.seekBlockBP(0, 0)->bgCol.all, kEmpty);

  // A first pixel with alpha: the transparent rule does not apply.
  CBlockVMTC other(32, 32);
  PaintTileMemory(other, 0, 0, 0x00000000u);
  other.setPixel(0, 0, 0x10000000u);
  // Pixel 0 has alpha 0x10, so the tile stays though the rest is transparent.
  EXPECT_EQ(other.shrinkMemory(true), 0);
}

TEST(BlockVMTCShrink, AnEdgeTileIsKeptWhileItsMemoryBeyondTheEdgeDiffers) {
  CBlockVMTC img(100, 32);
  // The background is set before the first write, so committed memory starts from it.
  SBlockPack& edge = *img.seekBlockBP(3, 0, false);
  edge.bgCol.all = 0xFF111111u;
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 96; x < 100; ++x)
      img.setPixel(x, y, 0xFF222222u);
  }
  // Every valid pixel is Y, the 28 columns beyond the edge still X.
  EXPECT_EQ(img.shrinkMemory(false), 0);
  EXPECT_TRUE(edge.commit);
}

TEST(BlockVMTCShrink, ARectangleVisitsOnlyTheTilesItMeets) {
  CBlockVMTC img(100, 70);
  for (int32_t col = 0; col < 4; ++col)
    PaintTileMemory(img, col, 0, 0xFF000000u);
  PaintTileMemory(img, 2, 2, 0xFF000000u);
  // Columns 63..64 meet tiles 1 and 2 of row 0.
  const sRect r{63, 0, 65, 1};
  // Tiles 0 and 3 of row 0 and tile (2, 2) are just as uniform but lie outside the rectangle, so
  // they stay.
  img.shrinkMemory(&r, false);
  EXPECT_EQ(CommitArt(img), "#..#\n....\n..#.\n");
  // Clipped to the image first: nothing is left, nothing happens.
  const sRect outside{100, 0, 200, 70};
  img.shrinkMemory(&outside, false);
  EXPECT_EQ(CommitArt(img), "#..#\n....\n..#.\n");
  // nullptr stands for the whole image, releasing the three remaining uniform tiles.
  img.shrinkMemory(nullptr, false);
  EXPECT_EQ(CommitArt(img), "....\n....\n....\n");
}

// ---------------------------------------------------------------------------
// Tile views, copies and reduced-level grids

TEST(BlockVMTCView, TheViewIsATileSizedImageOverTheTileMemory) {
  CBlockVMTC img(100, 70);
  SBlockPack& p = *img.seekBlockBP(3, 2, false);
  // The view exists for an uncommitted tile too and stays disabled until commitBlock gives it
  // memory.
  TVMTC& view = CBlockVMTC::tileView(p);
  EXPECT_FALSE(view.isEnable());
  EXPECT_EQ(view.BlockPack(), &p);
  ASSERT_TRUE(img.commitBlock(p));
  EXPECT_TRUE(view.isEnable());
  EXPECT_EQ(view.Width(), 32);
  EXPECT_EQ(view.Height(), 32);
  EXPECT_EQ(view.getSkipLineSize(), 32);
  EXPECT_EQ(view.getImageDataBytes(), 4096u);
  EXPECT_EQ(view.Buffer(), p.vAddr);
  // Resize is refused; the view's size stays the tile's.
  EXPECT_FALSE(view.Resize(8, 8));
  EXPECT_EQ(view.Width(), 32);
  // Plain image operations run inside the tile.
  sBox box{1, 2, 3, 1};
  // The box paints from view column 1 on row 2: image pixel (97, 66) changes, (100, 66) does not.
  ASSERT_TRUE(view.fillBox(box, 0xFF00FF00u));
  EXPECT_EQ(img.getColor(96 + 1, 64 + 2), 0xFF00FF00u);
  EXPECT_EQ(img.getColor(96 + 4, 64 + 2), kEmpty);
  // Decommitting takes the memory away, so the view drops back to disabled with a null buffer.
  img.decommitBlock(p);
  EXPECT_FALSE(view.isEnable());
  EXPECT_EQ(view.Buffer(), nullptr);
}

TEST(BlockVMTCView, CopyConstructionCopiesTileForTile) {
  CBlockVMTC src(100, 70);
  src.setPixel(50, 50, 0xFF445566u);
  src.seekBlockBP(0, 0, false)->bgCol.all = 0x7F000000u;
  // The copy keeps the commit layout, the uncommitted tile's background and the committed pixel.
  CBlockVMTC copy(src);
  ASSERT_TRUE(copy.isEnable());
  EXPECT_EQ(CommitArt(copy), CommitArt(src));
  EXPECT_EQ(copy.getColor(50, 50), 0xFF445566u);
  EXPECT_EQ(copy.getColor(0, 0), 0x7F000000u);
  EXPECT_EQ(copy.getImageDataBytes(), 4096u);
}

TEST(BlockVMTCView, ReducedLevelsShareTheGridOfLevelZero) {
  const int32_t w = 1000, h = 333;
  CBlockVMTC level0(w, h);
  int32_t edge = 32;
  int32_t lw = w, lh = h;
  for (int32_t k = 1; k <= 4; ++k) {
    // Halving the edge while rounding the size up keeps the grid: 1000 across is 32 tiles of 32,
    // then 500 of 16, down to 63 of 2; 333 down is 11 tiles at every level.
    edge /= 2;
    lw = (lw + 1) / 2;
    lh = (lh + 1) / 2;
    CBlockVMTC level(lw, lh, edge);
    SCOPED_TRACE(k);
    ASSERT_TRUE(level.isEnable());
    EXPECT_EQ(level.RepeatSize().x, level0.RepeatSize().x);
    EXPECT_EQ(level.RepeatSize().y, level0.RepeatSize().y);
    EXPECT_EQ(level.BlockBytes(), Cardinal(edge * edge * 4));
    // Writing the last pixel commits one tile of edge * edge * 4 bytes, 2 * 2 * 4 = 16 at level 4.
    level.setPixel(lw - 1, lh - 1, 0xFF000000u);
    EXPECT_EQ(level.getImageDataBytes(), Cardinal(edge * edge * 4));
  }
}

// ---------------------------------------------------------------------------
// Failed commits

TEST(BlockVMTCCommitFailure, WritersWriteNothingAndWarnOncePerOperation) {
  CBlockVMTC img(100, 70);
  img.seekBlockBP(1, 0, false)->bgCol.all = 0x12345678u;
  WarningCollector warnings;
  // With none in place every commit below fails, and each failing operation adds one warning.
  NoTileMemory none;
  img.setPixel(40, 0, 0xFF000000u);
  // The write was dropped, so the pixel reads the tile background set above.
  EXPECT_EQ(img.getColor(40, 0), 0x12345678u);
  EXPECT_EQ(warnings.count(), 1);
  EXPECT_EQ(img.seekPixelNC(40, 0), nullptr);
  EXPECT_EQ(img.seekPixel(40, 0), nullptr);
  // seekPixelNC and seekPixel each fail to commit and warn once.
  EXPECT_EQ(warnings.count(), 3);

  // One row over four tiles: one operation, one warning.
  warnings.clear();
  std::vector<uint8_t> src(100, 0);
  // copyLine still reports all 100 bytes though none is stored.
  EXPECT_EQ(img.copyLine(0, 3, 0, src.data(), 100), 100);
  EXPECT_EQ(warnings.count(), 1);
  std::vector<uint8_t> bits(13, 0xFF);
  // 13 bytes cover the 100 pixels of row 3.
  EXPECT_EQ(img.copyLine1(0, 3, bits.data(), 13), 13);
  EXPECT_EQ(warnings.count(), 2);
  for (const std::string& m : warnings.messages())
    EXPECT_EQ(m, kCommitFailed);
  // No tile was ever committed.
  EXPECT_EQ(img.getImageDataBytes(), 0u);
  EXPECT_EQ(img.getColor(0, 3), kEmpty);
}

}  // namespace
