#include "main/raster/vch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "main/raster/blocks.h"
#include "main/raster/channel.h"
#include "main/raster/pixelMix.h"
#include "main/raster/replayRandom.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "support/tiles.h"

namespace {

using testsupport::NoTileMemory;
using testsupport::kCommitFailed;

const SBlockPack& Tile(const CBlockVCH& m, int32_t col, int32_t row) {
  const SBlockPack* p = m.seekBlockBP(col, row);
  EXPECT_NE(p, nullptr);
  return *p;
}

// The committed tiles as "col,row" strings, row by row.
std::vector<std::string> Committed(const CBlockImage& img) {
  std::vector<std::string> out;
  const SBlockPack* p = img.getBlockBase();
  for (int32_t i = 0; i < img.getBlockCount(); ++i) {
    if (p[i].commit) out.push_back(std::to_string(p[i].bpos.x) + "," + std::to_string(p[i].bpos.y));
  }
  return out;
}

using Names = std::vector<std::string>;

// A channel whose pixel (x, y) is (x + 7 * y) & 255, never 0 where it matters:
// +1 keeps the values away from the mask's background 0.
void FillPattern(TChannel& ch) {
  for (int32_t y = 0; y < ch.Height(); ++y) {
    for (int32_t x = 0; x < ch.Width(); ++x)
      *ch.seek(x, y) = uint8_t((x + 7 * y) % 255 + 1);
  }
}

uint8_t Pattern(int32_t x, int32_t y) {
  return uint8_t((x + 7 * y) % 255 + 1);
}

// ---------------------------------------------------------------------------
// Grid, construction, memory accounting

TEST(VchGrid, GridEdgeTilesAndDefaults) {
  CBlockVCH m(100, 70);
  ASSERT_TRUE(m.isEnable());
  EXPECT_EQ(m.BlockUnitSize(), 64);
  EXPECT_EQ(m.BlockMask(), 63);
  EXPECT_EQ(m.BlockShift(), 6);
  EXPECT_EQ(m.BlockBytes(), 4096u);
  EXPECT_EQ(m.PixelBytes(), 1u);
  EXPECT_EQ(m.BgAlpha(), 0u);
  EXPECT_EQ(m.RepeatSize().x, 2);
  EXPECT_EQ(m.RepeatSize().y, 2);
  const sBox& b = Tile(m, 1, 1).box;
  EXPECT_EQ(b.x, 64);
  EXPECT_EQ(b.y, 64);
  EXPECT_EQ(b.w, 36);
  EXPECT_EQ(b.h, 6);
  EXPECT_EQ(Tile(m, 1, 1).size.x, 64);
  EXPECT_EQ(Tile(m, 1, 1).bgCol.all, 0u);
  EXPECT_EQ(m.getImageDataBytes(), 0u);
  EXPECT_EQ(m.getColor(99, 69), 0u);
  sRect r;
  EXPECT_FALSE(m.findBlockRect(r));
  EXPECT_FALSE(m.findRect(r));
}

TEST(VchGrid, SizesAndTileEdgesThatCannotBeBuilt) {
  EXPECT_FALSE(CBlockVCH(0, 10).isEnable());
  EXPECT_FALSE(CBlockVCH(10, 0).isEnable());
  EXPECT_FALSE(CBlockVCH(-5, 10).isEnable());
  EXPECT_FALSE(CBlockVCH(100, 100, 48).isEnable());  // not a power of two
  CBlockVCH level(100, 100, 16);
  ASSERT_TRUE(level.isEnable());
  EXPECT_EQ(level.RepeatSize().x, 7);
  EXPECT_EQ(level.BlockBytes(), 256u);
  level.setPixel(17, 0, 5);
  EXPECT_EQ(Committed(level), (Names{"1,0"}));
}

TEST(VchGrid, OnePixelOfAHugeMaskHoldsOneTile) {
  CBlockVCH m(20000, 20000);
  ASSERT_TRUE(m.isEnable());
  EXPECT_EQ(m.RepeatSize().x, 313);
  m.setPixel(12345, 19999, 1);
  EXPECT_EQ(m.getCommitBlockCount(), 1);
  EXPECT_EQ(m.getImageDataBytes(), 4096u);  // 64 x 64 bytes
  EXPECT_EQ(m.getColor(12345, 19999), 1u);
}

TEST(VchGrid, CopyConstructorKeepsTilesAndEdge) {
  for (int32_t edge : {64, 16}) {
    CBlockVCH src(130, 40, edge);
    src.setPixel(129, 39, 9);
    sBox whole{0, 0, edge, 40};
    src.fillArea(whole, 200);  // an uncommitted tile with a background
    CBlockVCH copy(src);
    ASSERT_TRUE(copy.isEnable()) << edge;
    EXPECT_EQ(copy.BlockUnitSize(), edge);
    EXPECT_EQ(Committed(copy), Committed(src)) << edge;
    EXPECT_EQ(copy.getColor(129, 39), 9u);
    EXPECT_EQ(copy.getColor(0, 0), 200u);
    EXPECT_EQ(copy.getImageDataBytes(), src.getImageDataBytes());
  }
}

// ---------------------------------------------------------------------------
// Reads and seeks

TEST(VchAccess, ReadsOutsideTheImageAndTheGrid) {
  CBlockVCH m(100, 100);  // grid of 2 x 2 tiles, 128 pixels wide
  sBox right{64, 0, 36, 64};
  m.fillArea(right, 9);  // tile (1, 0): background 9
  m.setPixel(3, 4, 77);
  struct Case {
    int32_t x, y;
    Cardinal getColor, pixelGet, pixelGet2;
  };
  const Case cases[] = {
      {3, 4, 77, 77, 77},      {-1, 4, 0, 0, 0},    // left of the grid; clamped to (0, 4)
      {100, 0, 9, 9, 0},       {127, 63, 9, 9, 0},  // beyond the image, inside the grid
      {128, 0, 0, 9, 0},       {0, -1, 0, 0, 0},    // beyond the grid
      {INT32_MIN, 0, 0, 0, 0}, {5, 1000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m.getColor(c.x, c.y), c.getColor) << c.x << "," << c.y;
    EXPECT_EQ(m.PixelGet(c.x, c.y), c.pixelGet) << c.x << "," << c.y;
    EXPECT_EQ(m.pixelGet2(c.x, c.y), c.pixelGet2) << c.x << "," << c.y;
  }
  EXPECT_EQ(Committed(m), (Names{"0,0"}));
}

TEST(VchAccess, WritesAndSeeksCommitOnlyTheirTile) {
  CBlockVCH m(100, 100);
  m.setPixel(70, 3, 0x1FF);  // low byte only
  EXPECT_EQ(Committed(m), (Names{"1,0"}));
  EXPECT_EQ(m.getColor(70, 3), 0xFFu);
  EXPECT_EQ(m.getColor(71, 3), 0u);
  EXPECT_EQ(m.getImageDataBytes(), 4096u);

  m.setPixel(-1, 5, 1);
  m.setPixel(5, 128, 1);
  EXPECT_EQ(m.seekPixelNC(-1, 5), nullptr);
  EXPECT_EQ(m.seekPixelNC(5, 200), nullptr);
  EXPECT_EQ(Committed(m), (Names{"1,0"}));

  // Inside the grid but beyond the image: the tile exists and is committed.
  ASSERT_NE(m.seekPixelNC(100, 70), nullptr);
  EXPECT_EQ(Committed(m), (Names{"1,0", "1,1"}));
  // seekPixel clamps: (-5, 200) is (0, 99).
  uint8_t* p = m.seekPixel(-5, 200);
  ASSERT_NE(p, nullptr);
  *p = 42;
  EXPECT_EQ(m.getColor(0, 99), 42u);
  EXPECT_EQ(Committed(m), (Names{"1,0", "0,1", "1,1"}));
}

TEST(VchAccess, ReadersNeverCommit) {
  // A mask whose tiles are all uncommitted, some with a background other
  // than 0, read through every reading operation.
  CBlockVCH m(150, 100);
  sBox first{0, 0, 64, 64};
  m.fillArea(first, 200);
  sBox edge{128, 64, 22, 36};
  m.fillArea(edge, 30);
  ASSERT_EQ(m.getCommitBlockCount(), 0);

  std::vector<uint8_t> row(150);
  EXPECT_EQ(m.getLine(0, 10, row.data(), 150), 150);
  EXPECT_EQ(row[0], 200);
  EXPECT_EQ(row[63], 200);
  EXPECT_EQ(row[64], 0);
  EXPECT_EQ(m.getLine(100, 70, row.data(), 1000), 50);
  EXPECT_EQ(row[27], 0);
  EXPECT_EQ(row[28], 30);
  sRect r;
  EXPECT_TRUE(m.findRect(r));
  EXPECT_TRUE(m.findBlockRect(r));
  TChannel ch(150, 100);
  EXPECT_TRUE(m.copyTo(ch, 0, 0, false));
  TMTC img(150, 100);
  img.PixelFill(0xFF000000u);
  TPoint dpos{0, 0};
  sBox box{0, 0, 150, 100};
  EXPECT_TRUE(m.effectToAlphaChannel(img, dpos, box, false));
  TMTC small(10, 10);
  m.FilterSmallenPart(small, 0, 0, 10, 10, 0, 0, 150, 100);
  m.makePreviewImg(small, sBox{0, 0, 10, 10}, sBox{0, 0, 150, 100});
  CBlockVCH half(75, 50);
  m.FilterSmallenHQ(half);
  CBlockVCH grown(150, 100);
  EXPECT_TRUE(grown.makeInflateFast(m));
  const auto path = std::filesystem::path(::testing::TempDir()) / "vch_readers.bmp";
  EXPECT_TRUE(m.saveBmp(path));
  std::filesystem::remove(path);

  EXPECT_EQ(m.getCommitBlockCount(), 0);
  EXPECT_EQ(m.getImageDataBytes(), 0u);
}

TEST(VchAccess, RowsAreCutAtTileEdges) {
  CBlockVCH m(150, 10);
  std::vector<uint8_t> src(200);
  for (size_t i = 0; i < src.size(); ++i)
    src[i] = uint8_t(i + 1);
  // 90 bytes fit from column 60: tiles 0, 1 and 2 of the row.
  EXPECT_EQ(m.copyLine(60, 2, src.data(), 100), 90);
  EXPECT_EQ(Committed(m), (Names{"0,0", "1,0", "2,0"}));
  EXPECT_EQ(m.getColor(59, 2), 0u);
  EXPECT_EQ(m.getColor(60, 2), 1u);
  EXPECT_EQ(m.getColor(64, 2), 5u);
  EXPECT_EQ(m.getColor(149, 2), 90u);
  EXPECT_EQ(m.getColor(60, 3), 0u);

  std::vector<uint8_t> back(100, 0xEE);
  EXPECT_EQ(m.getLine(58, 2, back.data(), 100), 92);
  EXPECT_EQ(back[0], 0);
  EXPECT_EQ(back[2], 1);
  EXPECT_EQ(back[91], 90);
  EXPECT_EQ(back[92], 0xEE);

  // Rows outside the mask and columns beyond it do nothing.
  EXPECT_EQ(m.copyLine(0, 10, src.data(), 5), 0);
  EXPECT_EQ(m.copyLine(0, -1, src.data(), 5), 0);
  EXPECT_EQ(m.copyLine(150, 0, src.data(), 5), 0);
  EXPECT_EQ(m.getLine(0, 10, back.data(), 5), 0);
  // Positions left of the mask are passed over but counted.
  CBlockVCH n(150, 10);
  EXPECT_EQ(n.copyLine(-3, 0, src.data(), 10), 10);
  EXPECT_EQ(n.getColor(0, 0), 4u);
  EXPECT_EQ(n.getColor(6, 0), 10u);
  EXPECT_EQ(n.getColor(7, 0), 0u);
}

// ---------------------------------------------------------------------------
// Uniform tiles and backgrounds

TEST(VchTiles, ShrinkMemoryReleasesOnlyWholeUniformMemory) {
  CBlockVCH m(100, 100);
  m.setPixel(5, 5, 9);
  m.setPixel(5, 5, 0);  // tile (0, 0) is uniform again
  m.setPixel(10, 70, 3);
  // Edge tile (1, 0): committed with 0, then its 36 valid columns set to 7.
  // The memory beyond the image edge still holds 0, so it is not uniform.
  sBox valid{64, 0, 36, 64};
  m.setPixel(64, 0, 7);
  m.fillArea(valid, 7);
  EXPECT_EQ(Committed(m), (Names{"0,0", "1,0", "0,1"}));
  EXPECT_EQ(m.shrinkMemory(), 1);
  EXPECT_EQ(Committed(m), (Names{"1,0", "0,1"}));
  EXPECT_EQ(Tile(m, 0, 0).bgCol.all, 0u);
  EXPECT_EQ(m.getColor(99, 63), 7u);
  EXPECT_EQ(m.getImageDataBytes(), 2u * 4096u);

  // A tile uniform at another value keeps that value as background.
  sBox lower{0, 64, 64, 36};
  m.fillArea(lower, 5);  // committed tile (0, 1): its rows 36..63 stay 0
  EXPECT_EQ(m.shrinkMemory(), 0);
  CBlockVCH full(64, 64);
  full.setPixel(0, 0, 5);
  sBox all{0, 0, 64, 64};
  full.fillArea(all, 5);
  EXPECT_EQ(full.shrinkMemory(), 1);
  EXPECT_EQ(full.getCommitBlockCount(), 0);
  EXPECT_EQ(full.getColor(30, 30), 5u);
}

TEST(VchTiles, ValidateRectAndBlockPos) {
  CBlockVCH m(100, 130);
  sRect r = m.getValidateRect();
  EXPECT_GE(r.x0, r.x1);  // no committed tile: empty
  m.setPixel(70, 5, 1);
  r = m.getValidateRect();
  EXPECT_EQ(r.x0, 64);
  EXPECT_EQ(r.y0, 0);
  EXPECT_EQ(r.x1, 100);
  EXPECT_EQ(r.y1, 64);
  m.setPixel(0, 129, 1);
  r = m.getValidateRect();
  EXPECT_EQ(r.x0, 0);
  EXPECT_EQ(r.y1, 130);

  struct Case {
    TPoint in, out;
  };
  const Case cases[] = {{{0, 63}, {0, 0}},
                        {{64, 130}, {1, 2}},
                        {{-1, -63}, {0, 0}},
                        {{-64, 5}, {-1, 0}},
                        {{-65, -130}, {-1, -2}}};
  for (const Case& c : cases) {
    TPoint bp{};
    m.getBlockPos(c.in, bp);
    EXPECT_EQ(bp.x, c.out.x) << c.in.x;
    EXPECT_EQ(bp.y, c.out.y) << c.in.y;
  }
}

TEST(VchTiles, FillAreaSetsBackgroundsOfWholeUncommittedTiles) {
  CBlockVCH m(100, 100);
  sRect whole{0, 0, 64, 64};
  EXPECT_TRUE(m.fillArea(whole, 255));
  EXPECT_EQ(m.getCommitBlockCount(), 0);
  EXPECT_EQ(Tile(m, 0, 0).bgCol.all, 255u);
  sRect found;
  ASSERT_TRUE(m.findRect(found));
  EXPECT_EQ(found.x0, 0);
  EXPECT_EQ(found.y0, 0);
  EXPECT_EQ(found.x1, 64);
  EXPECT_EQ(found.y1, 64);

  // The edge tile's box is all of its valid pixels: background only, which
  // also covers the memory beyond the edge.
  sBox edge{64, 64, 36, 36};
  EXPECT_TRUE(m.fillArea(edge, 9));
  EXPECT_EQ(m.getCommitBlockCount(), 0);
  EXPECT_EQ(m.getColor(127, 127), 9u);

  // Writing the background a tile already has needs no memory.
  sBox same{10, 10, 5, 5};
  EXPECT_TRUE(m.fillArea(same, 255));
  EXPECT_EQ(m.getCommitBlockCount(), 0);

  // A part of a tile commits it; the rest keeps the background.
  sBox part{60, 60, 10, 10};  // meets all four tiles
  EXPECT_TRUE(m.fillArea(part, 4));
  EXPECT_EQ(Committed(m), (Names{"0,0", "1,0", "0,1", "1,1"}));
  EXPECT_EQ(m.getColor(59, 59), 255u);
  EXPECT_EQ(m.getColor(60, 60), 4u);
  EXPECT_EQ(m.getColor(69, 69), 4u);
  EXPECT_EQ(m.getColor(70, 69), 9u);
  EXPECT_EQ(m.getColor(64, 70), 9u);
  EXPECT_EQ(m.getColor(63, 70), 0u);

  // Clipping: the rectangle comes back clipped; nothing left is false.
  sRect big{-10, 90, 500, 500};
  EXPECT_TRUE(m.fillArea(big, 1));
  EXPECT_EQ(big.x0, 0);
  EXPECT_EQ(big.y0, 90);
  EXPECT_EQ(big.x1, 100);
  EXPECT_EQ(big.y1, 100);
  sRect outside{100, 0, 120, 10};
  EXPECT_FALSE(m.fillArea(outside, 1));
}

TEST(VchTiles, FillOutsideLeavesExactlyTheRectangle) {
  CBlockVCH m(100, 100);
  for (int32_t y = 10; y < 20; ++y) {
    for (int32_t x = 10; x < 20; ++x)
      m.setPixel(x, y, Cardinal(x + y));
  }
  EXPECT_TRUE(m.fillOutside(sRect{10, 10, 20, 20}, 77));
  for (int32_t y = 0; y < 100; ++y) {
    for (int32_t x = 0; x < 100; ++x) {
      const bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
      ASSERT_EQ(m.getColor(x, y), inside ? Cardinal(x + y) : 77u) << x << "," << y;
    }
  }
  // The band above r commits tile (1, 0) (only its top rows); the tiles
  // below r are covered whole by one band and only take a background.
  EXPECT_EQ(Committed(m), (Names{"0,0", "1,0"}));
  EXPECT_EQ(Tile(m, 0, 1).bgCol.all, 77u);
  EXPECT_EQ(Tile(m, 1, 1).bgCol.all, 77u);
  // A rectangle holding the whole mask leaves nothing to fill.
  EXPECT_FALSE(m.fillOutside(sRect{0, 0, 100, 100}, 1));
  EXPECT_TRUE(m.fillOutside(sBox{0, 0, 100, 99}, 1));  // the last row
  EXPECT_EQ(m.getColor(50, 99), 1u);
  EXPECT_EQ(m.getColor(50, 98), 77u);
}

TEST(VchTiles, XorOfWholeTilesChangesOnlyBackgrounds) {
  CBlockVCH m(100, 100);
  sBox all{0, 0, 100, 100};
  EXPECT_TRUE(m.effectXor(all, 0x10F));  // low byte 0x0F
  EXPECT_EQ(m.getCommitBlockCount(), 0);
  EXPECT_EQ(m.getColor(99, 99), 0x0Fu);
  sBox part{0, 0, 10, 1};
  EXPECT_TRUE(m.effectXor(part, 0xFF));
  EXPECT_EQ(Committed(m), (Names{"0,0"}));
  EXPECT_EQ(m.getColor(9, 0), 0xF0u);
  EXPECT_EQ(m.getColor(10, 0), 0x0Fu);
  m.FilterXor(0x0F);
  EXPECT_EQ(m.getColor(9, 0), 0xFFu);
  EXPECT_EQ(m.getColor(10, 0), 0u);
  EXPECT_EQ(m.getColor(99, 99), 0u);
  sBox none{100, 100, 5, 5};
  EXPECT_FALSE(m.effectXor(none, 1));
}

TEST(VchTiles, FindRect) {
  // Committed tiles of zeros are tiles with content for findBlockRect only.
  CBlockVCH zeros(100, 100);
  zeros.setPixel(5, 5, 0);
  sRect r;
  ASSERT_TRUE(zeros.findBlockRect(r));
  EXPECT_EQ(r.x1, 64);
  EXPECT_FALSE(zeros.findRect(r));

  CBlockVCH m(100, 130);
  m.setPixel(70, 100, 3);
  ASSERT_TRUE(m.findBlockRect(r));
  EXPECT_EQ(r.x0, 64);
  EXPECT_EQ(r.y0, 64);
  EXPECT_EQ(r.x1, 128);  // full tile squares, beyond the image
  EXPECT_EQ(r.y1, 128);
  ASSERT_TRUE(m.findRect(r));
  EXPECT_EQ(r.x0, 70);
  EXPECT_EQ(r.y0, 100);
  EXPECT_EQ(r.x1, 71);
  EXPECT_EQ(r.y1, 101);

  // An uncommitted edge tile with a background counts with its valid pixels
  // only; the memory beyond the image edge is not searched.
  sBox bottom{64, 128, 36, 2};
  m.fillArea(bottom, 5);
  ASSERT_TRUE(m.findBlockRect(r));
  EXPECT_EQ(r.y1, 192);
  ASSERT_TRUE(m.findRect(r));
  EXPECT_EQ(r.x0, 64);
  EXPECT_EQ(r.y0, 100);
  EXPECT_EQ(r.x1, 100);
  EXPECT_EQ(r.y1, 130);
  EXPECT_EQ(Committed(m), (Names{"1,1"}));
}

// ---------------------------------------------------------------------------
// Transfers to and from plain channels (rows bottom-up) and between masks

TEST(VchTransfer, CopyFromChannelCommitsTheTilesItWrites) {
  TChannel src(10, 10);
  FillPattern(src);
  struct Case {
    TPoint dpos;
    Names tiles;
  };
  const Case cases[] = {
      {{64, 0}, {"1,0"}},                        // aligned
      {{0, 54}, {"0,0"}},                        // inside one tile
      {{60, 60}, {"0,0", "1,0", "0,1", "1,1"}},  // across four tiles
      {{95, 125}, {"1,1", "1,2"}},               // clipped at the edge tiles
      {{-5, -5}, {"0,0"}},                       // clipped at the origin
  };
  for (const Case& c : cases) {
    CBlockVCH m(100, 130);
    TPoint dpos = c.dpos;
    sBox box{0, 0, 10, 10};
    ASSERT_TRUE(m.copy(src, dpos, box));
    EXPECT_EQ(Committed(m), c.tiles) << c.dpos.x << "," << c.dpos.y;
    for (int32_t y = 0; y < 130; ++y) {
      for (int32_t x = 0; x < 100; ++x) {
        const int32_t sx = x - c.dpos.x, sy = y - c.dpos.y;
        const bool in = sx >= 0 && sx < 10 && sy >= 0 && sy < 10;
        ASSERT_EQ(m.getColor(x, y), in ? Pattern(sx, sy) : 0u)
            << c.dpos.x << "," << c.dpos.y << " at " << x << "," << y;
      }
    }
  }
  CBlockVCH m(100, 130);
  EXPECT_FALSE(m.copy(src, 100, 0));
  EXPECT_FALSE(m.copy(src, -10, 0));
  EXPECT_EQ(m.getCommitBlockCount(), 0);
  // A part of the source box.
  TPoint dpos{64, 64};
  sBox box{3, 4, 2, 2};
  ASSERT_TRUE(m.copy(src, dpos, box));
  EXPECT_EQ(m.getColor(64, 64), Pattern(3, 4));
  EXPECT_EQ(m.getColor(65, 65), Pattern(4, 5));
  EXPECT_EQ(m.getColor(66, 64), 0u);
}

TEST(VchTransfer, CopyToChannelReadsBackgroundsWithoutCommitting) {
  // Tile (0, 0) uncommitted with background 9, tile (1, 0) committed with the
  // pattern, tiles of row 1 uncommitted with background 0.
  CBlockVCH m(100, 70);
  sBox first{0, 0, 64, 64};
  m.fillArea(first, 9);
  for (int32_t y = 0; y < 64; ++y) {
    for (int32_t x = 64; x < 100; ++x)
      m.setPixel(x, y, Pattern(x, y));
  }
  for (bool fast : {false, true}) {
    for (TPoint at : {TPoint{0, 0}, TPoint{3, 2}, TPoint{-70, -1}}) {
      TChannel dst(120, 80);
      dst.PixelFill(0xEE);
      ASSERT_TRUE(m.copyTo(dst, at.x, at.y, fast));
      for (int32_t y = 0; y < 80; ++y) {
        for (int32_t x = 0; x < 120; ++x) {
          const int32_t mx = x - at.x, my = y - at.y;
          uint8_t want = 0xEE;
          if (mx >= 0 && mx < 100 && my >= 0 && my < 70) {
            if (my >= 64) {
              want = fast ? 0xEE : 0;  // background 0 is skipped when fast
            } else {
              want = mx < 64 ? 9 : Pattern(mx, my);
            }
          }
          ASSERT_EQ(dst.getColor(x, y), want)
              << fast << " " << at.x << "," << at.y << " at " << x << "," << y;
        }
      }
    }
  }
  EXPECT_EQ(Committed(m), (Names{"1,0"}));
  TChannel tiny(5, 5);
  EXPECT_FALSE(m.copyTo(tiny, 5, 0, false));
  TPoint dpos{0, 0};
  sBox box{100, 0, 5, 5};
  EXPECT_FALSE(m.copyTo(tiny, dpos, box, false));
}

TEST(VchTransfer, ChannelRoundTripAtUnalignedOffset) {
  TChannel src(150, 90);
  FillPattern(src);
  CBlockVCH m(200, 200);
  ASSERT_TRUE(m.copy(src, 33, 71));
  TChannel back(150, 90);
  TPoint dpos{0, 0};
  sBox box{33, 71, 150, 90};
  ASSERT_TRUE(m.copyTo(back, dpos, box, false));
  for (int32_t y = 0; y < 90; ++y) {
    for (int32_t x = 0; x < 150; ++x)
      ASSERT_EQ(back.getColor(x, y), src.getColor(x, y)) << x << "," << y;
  }
  // Columns 33 .. 182, rows 71 .. 160: tile columns 0..2, rows 1..2.
  EXPECT_EQ(Committed(m), (Names{"0,1", "1,1", "2,1", "0,2", "1,2", "2,2"}));
}

TEST(VchTransfer, CopyAreaBetweenMasks) {
  CBlockVCH src(128, 64);
  sBox left{0, 0, 64, 64};
  src.fillArea(left, 200);  // tile (0, 0) uncommitted, background 200
  src.setPixel(70, 1, 5);   // tile (1, 0) committed

  // Aligned: the uncommitted source tile lands on a whole destination tile.
  CBlockVCH a(200, 100);
  ASSERT_TRUE(a.copyArea(src, 64, 0));
  EXPECT_EQ(Committed(a), (Names{"2,0"}));
  EXPECT_EQ(a.getColor(64, 0), 200u);
  EXPECT_EQ(a.getColor(127, 63), 200u);
  EXPECT_EQ(a.getColor(134, 1), 5u);
  EXPECT_EQ(a.getColor(135, 1), 0u);
  EXPECT_EQ(a.getColor(64, 64), 0u);

  // Unaligned: every destination tile met is only partly covered.
  CBlockVCH b(200, 100);
  ASSERT_TRUE(b.copyArea(src, 10, 0));
  EXPECT_EQ(Committed(b), (Names{"0,0", "1,0", "2,0"}));
  EXPECT_EQ(b.getColor(9, 0), 0u);
  EXPECT_EQ(b.getColor(10, 0), 200u);
  EXPECT_EQ(b.getColor(73, 63), 200u);
  EXPECT_EQ(b.getColor(80, 1), 5u);
  EXPECT_EQ(b.getColor(138, 0), 0u);

  // A put other than the copy, on backgrounds alone.
  CBlockVCH c(64, 64);
  sBox all{0, 0, 64, 64};
  c.fillArea(all, 50);
  TPoint dpos{0, 0};
  sBox box{0, 0, 64, 64};
  ASSERT_TRUE(c.copyArea(src, dpos, box, BytePutMax));
  EXPECT_EQ(c.getCommitBlockCount(), 0);
  EXPECT_EQ(c.getColor(0, 0), 200u);
  // Committed destination, uncommitted source: filled through the put.
  c.setPixel(0, 0, 250);
  dpos = {0, 0};
  box = {0, 0, 64, 64};
  ASSERT_TRUE(c.copyArea(src, dpos, box, BytePutMax));
  EXPECT_EQ(c.getColor(0, 0), 250u);
  EXPECT_EQ(c.getColor(1, 0), 200u);
  EXPECT_FALSE(c.copyArea(src, 64, 0));
}

// ---------------------------------------------------------------------------
// Effects on a 32-bit image's alpha

TEST(VchAlpha, FactorsOnAPlainImage) {
  struct Case {
    uint8_t m;
    bool invert;
    uint8_t alpha, want;
  };
  // alpha * factor div 255, factor = m or 255 - m.
  const Case cases[] = {
      {255, true, 200, 0},  {128, true, 255, 127}, {128, false, 255, 128}, {0, false, 255, 0},
      {255, false, 17, 17}, {100, false, 200, 78}, {100, true, 200, 121},
  };
  for (const Case& c : cases) {
    for (bool committed : {false, true}) {
      CBlockVCH m(64, 64);
      sBox all{0, 0, 64, 64};
      m.fillArea(all, c.m);
      if (committed) m.setPixel(1, 1, c.m);
      TMTC img(3, 3);
      img.PixelFill(Cardinal(c.alpha) << 24 | 0x123456u);
      TPoint dpos{1, 1};
      sBox box{0, 0, 64, 64};
      ASSERT_TRUE(m.effectToAlphaChannel(img, dpos, box, c.invert));
      EXPECT_EQ(img.getColor(1, 1), Cardinal(c.want) << 24 | 0x123456u)
          << int(c.m) << " " << c.invert << " " << int(c.alpha) << " " << committed;
      EXPECT_EQ(img.getColor(0, 0), Cardinal(c.alpha) << 24 | 0x123456u);
    }
  }
}

TEST(VchAlpha, IntoATiledImageCommitsOnlyWhatChanges) {
  // Mask 64 x 64 tiles over a layer of 32 x 32 tiles: each mask tile meets
  // four layer tiles.
  CBlockVCH m(100, 100);
  sBox first{0, 0, 64, 64};
  m.fillArea(first, 128);        // tile (0, 0): uncommitted, 128
  m.setPixel(70, 5, 255);        // tile (1, 0): committed, 0 but one pixel
  CBlockVMTC layer(100, 100);    // all transparent white
  layer.PixelFill(0xFF102030u);  // opaque everywhere, still uncommitted
  TPoint dpos{0, 0};
  sBox box{0, 0, 100, 100};
  ASSERT_TRUE(m.effectToAlphaChannel(layer, dpos, box, false));
  // Tile (0, 0) of the mask covers four whole layer tiles: backgrounds only.
  // The committed mask tile commits the layer tiles it scales; tiles under
  // a mask background of 0 get alpha 0 through their background when whole,
  // and need memory at the edge tiles (96.. and ..99).
  EXPECT_EQ(layer.getColor(10, 10), 0x80102030u);
  EXPECT_EQ(layer.getColor(70, 5), 0xFF102030u);
  EXPECT_EQ(layer.getColor(71, 5), 0x00102030u);
  EXPECT_EQ(layer.getColor(99, 99), 0x00102030u);
  for (int32_t col = 0; col < 2; ++col) {
    for (int32_t row = 0; row < 2; ++row)
      EXPECT_FALSE(layer.seekBlockBP(col, row)->commit) << col << "," << row;
  }
  EXPECT_TRUE(layer.seekBlockBP(2, 0)->commit);   // under the committed mask tile
  EXPECT_TRUE(layer.seekBlockBP(3, 0)->commit);   // edge tile, partly covered
  EXPECT_FALSE(layer.seekBlockBP(2, 2)->commit);  // whole, background scaled
  EXPECT_TRUE(layer.seekBlockBP(3, 3)->commit);   // edge tile

  // A transparent layer needs no memory whatever the mask.
  CBlockVMTC empty(100, 100);
  dpos = {0, 0};
  box = {0, 0, 100, 100};
  ASSERT_TRUE(m.effectToAlphaChannel(empty, dpos, box, true));
  EXPECT_EQ(empty.getCommitBlockCount(), 0);
  EXPECT_EQ(m.getCommitBlockCount(), 1);
}

// ---------------------------------------------------------------------------
// Grow and shrink

TEST(VchMorph, InflateAndDeflateOfOnePixel) {
  CBlockVCH src(100, 100);
  src.setPixel(5, 5, 255);
  CBlockVCH grown(100, 100);
  grown.setPixel(90, 90, 33);  // outside the worked rectangle: kept
  ASSERT_TRUE(grown.makeInflateFast(src));
  for (int32_t y = 0; y < 12; ++y) {
    for (int32_t x = 0; x < 12; ++x) {
      const bool in = x >= 4 && x <= 6 && y >= 4 && y <= 6;
      ASSERT_EQ(grown.getColor(x, y), in ? 255u : 0u) << x << "," << y;
    }
  }
  EXPECT_EQ(grown.getColor(90, 90), 33u);
  CBlockVCH back(100, 100);
  ASSERT_TRUE(back.makeDeflateFast(grown));
  sRect r;
  ASSERT_TRUE(back.findRect(r));
  EXPECT_EQ(r.x0, 5);
  EXPECT_EQ(r.y0, 5);
  EXPECT_EQ(r.x1, 6);
  EXPECT_EQ(r.y1, 6);

  CBlockVCH empty(100, 100);
  EXPECT_FALSE(grown.makeInflateFast(empty));
  EXPECT_FALSE(grown.makeDeflateFast(empty));
}

TEST(VchMorph, GrownRectangleReachesTheNextTile) {
  CBlockVCH src(100, 100);
  src.setPixel(63, 0, 200);  // last column of tile (0, 0), at the top edge
  CBlockVCH fast(100, 100), old(100, 100), direct(100, 100);
  ASSERT_TRUE(fast.makeInflateFast(src));
  ASSERT_TRUE(old.makeInflateFast_Old(src));
  ASSERT_TRUE(direct.makeInflate(src));
  EXPECT_EQ(fast.getColor(64, 0), 200u);
  EXPECT_EQ(fast.getColor(64, 1), 200u);
  EXPECT_EQ(fast.getColor(62, 1), 200u);
  EXPECT_EQ(fast.getColor(64, 2), 0u);
  EXPECT_EQ(old.getColor(64, 0), 0u);  // not grown: column 64 is not worked
  EXPECT_EQ(old.getColor(63, 1), 200u);
  for (int32_t y = 0; y < 100; ++y) {
    for (int32_t x = 0; x < 100; ++x)
      ASSERT_EQ(direct.getColor(x, y), old.getColor(x, y)) << x << "," << y;
  }
  EXPECT_EQ(Committed(fast), (Names{"0,0", "1,0", "0,1", "1,1"}));
  EXPECT_EQ(Committed(old), (Names{"0,0"}));
}

TEST(VchMorph, FastAndDirectFormsAgree) {
  CBlockVCH src(150, 90);
  SRand rnd;
  SRandInit(rnd, 12345, 0, 255);
  for (int32_t i = 0; i < 400; ++i) {
    const int32_t x = SRandNext(rnd) % 150;
    const int32_t y = SRandNext(rnd) % 90;
    src.setPixel(x, y, Cardinal(SRandNext(rnd)));
  }
  sBox stripe{64, 64, 64, 26};  // a whole uncommitted edge tile
  src.fillArea(stripe, 90);
  CBlockVCH a(150, 90), b(150, 90), c(150, 90), d(150, 90);
  ASSERT_TRUE(a.makeInflateFast_Old(src));
  ASSERT_TRUE(b.makeInflate(src));
  ASSERT_TRUE(c.makeDeflateFast(src));
  ASSERT_TRUE(d.makeDeflate(src));
  for (int32_t y = 0; y < 90; ++y) {
    for (int32_t x = 0; x < 150; ++x) {
      ASSERT_EQ(a.getColor(x, y), b.getColor(x, y)) << x << "," << y;
      ASSERT_EQ(c.getColor(x, y), d.getColor(x, y)) << x << "," << y;
      // By hand: the maximum and minimum of the clamped neighbourhood.
      Cardinal hi = 0, lo = 255;
      for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
          const int32_t sx = std::clamp(x + dx, 0, 149), sy = std::clamp(y + dy, 0, 89);
          hi = std::max(hi, src.getColor(sx, sy));
          lo = std::min(lo, src.getColor(sx, sy));
        }
      }
      ASSERT_EQ(a.getColor(x, y), hi) << x << "," << y;
      ASSERT_EQ(c.getColor(x, y), lo) << x << "," << y;
    }
  }
}

// ---------------------------------------------------------------------------
// Masks from a 32-bit image

TEST(VchFromImage, ValueAndAlphaOfPixels) {
  struct Case {
    Cardinal pixel;
    uint8_t value, inverted, alpha;
  };
  // value = luminance * alpha div 255; luminance of grey 128 is 128.
  const Case cases[] = {
      {0xFFFFFFFFu, 255, 0, 255}, {0xFF000000u, 0, 255, 255},  {0x00FFFFFFu, 0, 0, 0},
      {0x80808080u, 64, 63, 128}, {0xFF0000FFu, 29, 226, 255},  // blue: 7472*255>>16
  };
  for (const Case& c : cases) {
    CBlockVMTC tc(40, 40);
    tc.setPixel(3, 3, c.pixel);
    CBlockVCH v(40, 40), inv(40, 40), alpha(40, 40);
    ASSERT_TRUE(v.makeFromValue(tc, false));
    ASSERT_TRUE(inv.makeFromValue(tc, true));
    ASSERT_TRUE(alpha.makeFromMask(tc));
    EXPECT_EQ(v.getColor(3, 3), c.value) << std::hex << c.pixel;
    EXPECT_EQ(inv.getColor(3, 3), c.inverted) << std::hex << c.pixel;
    EXPECT_EQ(alpha.getColor(3, 3), c.alpha) << std::hex << c.pixel;

    TMTC plain(2, 2);
    plain.PixelFill(c.pixel);
    CBlockVCH p(40, 40);
    p.setPixel(0, 0, 99);
    ASSERT_TRUE(p.makeFromValue(plain, TPoint{3, 3}, false));
    EXPECT_EQ(p.getColor(0, 0), 0u);  // the whole mask was set to 0 first
    EXPECT_EQ(p.getColor(4, 4), c.value);
    EXPECT_EQ(p.getColor(5, 5), 0u);
    ASSERT_TRUE(p.makeFromMask(plain, TPoint{38, -1}));
    EXPECT_EQ(p.getColor(4, 4), 0u);
    EXPECT_EQ(p.getColor(39, 0), c.alpha);
    EXPECT_FALSE(p.makeFromMask(plain, TPoint{40, 0}));
  }
}

TEST(VchFromImage, SourceIsNeverCommittedAndUniformTilesStayBackgrounds) {
  CBlockVMTC tc(200, 100);
  tc.PixelFill(0xFFFFFFFFu);  // opaque white, no tile committed
  tc.setPixel(150, 10, 0xFF000000u);
  ASSERT_EQ(tc.getCommitBlockCount(), 1);
  CBlockVCH m(200, 100);
  ASSERT_TRUE(m.makeFromValue(tc, false));
  EXPECT_EQ(tc.getCommitBlockCount(), 1);
  // Whole 64 x 64 tiles over uniform source: backgrounds. Tile (2, 0) holds
  // the black pixel; the edge tiles need memory, since committing them would
  // have left 0 beyond the image edge.
  EXPECT_EQ(Committed(m), (Names{"2,0", "3,0", "0,1", "1,1", "2,1", "3,1"}));
  EXPECT_EQ(Tile(m, 0, 0).bgCol.all, 255u);
  EXPECT_EQ(m.getColor(150, 10), 0u);
  EXPECT_EQ(m.getColor(151, 10), 255u);
  EXPECT_EQ(m.getColor(199, 99), 255u);
  EXPECT_EQ(m.getColor(200, 99), 0u);  // beyond the edge

  // Uncommitted tiles already at the result stay uncommitted, edge or not.
  CBlockVMTC clear(200, 100);
  CBlockVCH z(200, 100);
  ASSERT_TRUE(z.makeFromMask(clear));
  EXPECT_EQ(z.getCommitBlockCount(), 0);
  EXPECT_EQ(clear.getCommitBlockCount(), 0);
}

// ---------------------------------------------------------------------------
// Previews and dump

TEST(VchPreview, FilterSmallenPart) {
  CBlockVCH m(128, 128);
  sBox first{0, 0, 64, 64};
  m.fillArea(first, 255);
  TMTC dst(2, 2);
  dst.PixelFill(0xDEADBEEFu);
  m.FilterSmallenPart(dst, 0, 0, 1, 2, 0, 0, 128, 128);
  // step 65536 >> 10 = 64 per pixel, blocks of 65 x 65: (64 * 64 * 255) div
  // 4225 = 247.
  EXPECT_EQ(dst.getColor(0, 0), 0x00F7F7F7u);
  EXPECT_EQ(dst.getColor(0, 1), 0u);
  EXPECT_EQ(dst.getColor(1, 0), 0xDEADBEEFu);  // outside (dx, dy, dw, dh)
  m.FilterSmallenPart(dst, 1, 0, 5, 5, 0, 0, 128, 128);
  EXPECT_EQ(dst.getColor(1, 0), 0u);
  // A source area shifted left of the mask counts the outside as 0: the
  // block covers columns -32 .. 32, so 33 x 64 values of 255 in 65 x 65.
  m.FilterSmallenPart(dst, 0, 0, 1, 1, -32, 0, 128, 128);
  EXPECT_EQ(dst.getColor(0, 0), 127u * 0x010101u);
}

TEST(VchPreview, FilterSmallenHQ) {
  CBlockVCH m(128, 128);
  sBox first{0, 0, 64, 64};
  m.fillArea(first, 100);
  m.setPixel(64, 64, 160);
  CBlockVCH half(64, 64);
  m.FilterSmallenHQ(half);
  // Samples of (o, m) at x = 2o, 2o, 2o + 1, 2o + 1 and likewise in y.
  EXPECT_EQ(half.getColor(0, 0), 100u);
  EXPECT_EQ(half.getColor(31, 31), 100u);
  EXPECT_EQ(half.getColor(32, 31), 0u);
  EXPECT_EQ(half.getColor(32, 32), 160u * 4u / 16u);
  EXPECT_EQ(half.getColor(33, 33), 0u);
  EXPECT_EQ(half.getCommitBlockCount(), 1);
  // A uniform result releases the tile again.
  CBlockVCH flat(128, 128);
  sBox all{0, 0, 128, 128};
  flat.fillArea(all, 42);
  CBlockVCH small(64, 32);  // one tile, rows 32..63 beyond the edge
  flat.FilterSmallenHQ(small);
  EXPECT_EQ(small.getCommitBlockCount(), 1);  // its memory beyond the edge holds 0
  EXPECT_EQ(small.getColor(9, 9), 42u);
  CBlockVCH whole(64, 64);
  flat.FilterSmallenHQ(whole);
  EXPECT_EQ(whole.getCommitBlockCount(), 0);
  EXPECT_EQ(whole.getColor(63, 63), 42u);
}

TEST(VchPreview, MakePreviewImgInterpolatesAndRepeatsTheEdge) {
  CBlockVCH m(2, 1);
  m.setPixel(1, 0, 255);
  TMTC dst(5, 2);
  dst.PixelFill(0x11111111u);
  m.makePreviewImg(dst, sBox{1, 1, 4, 1}, sBox{0, 0, 2, 1});
  // Step 0.5: samples at 0, 0.5, 1, 1.5; at x = 1 the right neighbour is
  // missing and takes the sample's own value.
  EXPECT_EQ(dst.getColor(1, 1), 0xFF000000u);
  EXPECT_EQ(dst.getColor(2, 1), 0xFF7F7F7Fu);
  EXPECT_EQ(dst.getColor(3, 1), 0xFFFFFFFFu);
  EXPECT_EQ(dst.getColor(4, 1), 0xFFFFFFFFu);
  EXPECT_EQ(dst.getColor(0, 1), 0x11111111u);
  EXPECT_EQ(dst.getColor(1, 0), 0x11111111u);
  // A box not inside dst writes nothing.
  m.makePreviewImg(dst, sBox{3, 0, 4, 1}, sBox{0, 0, 2, 1});
  EXPECT_EQ(dst.getColor(3, 0), 0x11111111u);
}

TEST(VchPreview, SaveBmpWritesTheMaskUpright) {
  CBlockVCH m(3, 2);
  m.setPixel(0, 0, 10);
  m.setPixel(2, 1, 20);
  const auto path = std::filesystem::path(::testing::TempDir()) / "vch_save.bmp";
  ASSERT_TRUE(m.saveBmp(path));
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(path);
  ASSERT_GT(file.size(), 54u);
  EXPECT_EQ(file[28], 8);  // bits per pixel
  const uint32_t off = file[10] | file[11] << 8;
  // Bottom row first, rows padded to 4 bytes.
  ASSERT_GE(file.size(), off + 8u);
  EXPECT_EQ(file[off + 0], 0);
  EXPECT_EQ(file[off + 2], 20);
  EXPECT_EQ(file[off + 4], 10);
  EXPECT_EQ(file[off + 6], 0);
  EXPECT_FALSE(m.saveBmp(std::filesystem::path(::testing::TempDir()) / "no_dir" / "x.bmp"));
}

// ---------------------------------------------------------------------------
// Failed commits

TEST(VchCommitFailure, EachOperationWarnsOnceAndWritesNothing) {
  TChannel src(100, 100);
  FillPattern(src);
  CBlockVMTC layer(128, 128);
  layer.PixelFill(0xFF000000u);
  struct Case {
    const char* name;
    bool (*run)(CBlockVCH&, const TChannel&, CBlockVMTC&);
  };
  const Case cases[] = {
      {"fillArea",
       [](CBlockVCH& m, const TChannel&, CBlockVMTC&) {
         sBox b{10, 10, 100, 100};
         return m.fillArea(b, 3);
       }},
      {"copy", [](CBlockVCH& m, const TChannel& s, CBlockVMTC&) { return m.copy(s, 10, 10); }},
      {"copyLine",
       [](CBlockVCH& m, const TChannel&, CBlockVMTC&) {
         const uint8_t row[128] = {1};
         return m.copyLine(0, 0, row, 128) == 128;
       }},
      {"effectXor",
       [](CBlockVCH& m, const TChannel&, CBlockVMTC&) {
         sBox b{1, 1, 120, 120};
         return m.effectXor(b, 1);
       }},
      {"fillOutside",
       [](CBlockVCH& m, const TChannel&, CBlockVMTC&) {
         return m.fillOutside(sRect{10, 10, 20, 20}, 1);
       }},
      {"makeInflateFast",
       [](CBlockVCH& m, const TChannel&, CBlockVMTC&) {
         CBlockVCH other(128, 128);
         sBox b{0, 0, 128, 128};
         other.fillArea(b, 7);
         return m.makeInflateFast(other);
       }},
  };
  for (const Case& c : cases) {
    CBlockVCH m(128, 128);
    WarningCollector warnings;
    {
      NoTileMemory noMemory;
      c.run(m, src, layer);
    }
    EXPECT_EQ(warnings.count(), 1) << c.name;
    if (warnings.count() > 0) {
      EXPECT_EQ(warnings.messages()[0], kCommitFailed);
    }
    EXPECT_EQ(m.getCommitBlockCount(), 0) << c.name;
    EXPECT_EQ(m.getImageDataBytes(), 0u) << c.name;
  }
  // Into a tiled image the operation stops with false.
  CBlockVCH m(128, 128);
  m.setPixel(1, 1, 10);
  m.setPixel(100, 100, 10);
  WarningCollector warnings;
  {
    NoTileMemory noMemory;
    TPoint dpos{0, 0};
    sBox box{0, 0, 128, 128};
    EXPECT_FALSE(m.effectToAlphaChannel(layer, dpos, box, false));
  }
  EXPECT_EQ(warnings.count(), 1);
  EXPECT_EQ(layer.getCommitBlockCount(), 0);
  EXPECT_EQ(layer.getColor(1, 1), 0xFF000000u);
}

TEST(VchCommitFailure, SinglePixelWritesWarnAndLeaveTheTile) {
  CBlockVCH m(100, 100);
  WarningCollector warnings;
  {
    NoTileMemory noMemory;
    m.setPixel(3, 3, 9);
    EXPECT_EQ(m.seekPixelNC(3, 3), nullptr);
  }
  EXPECT_EQ(warnings.count(), 2);  // one per call
  EXPECT_EQ(m.getCommitBlockCount(), 0);
  EXPECT_EQ(m.getColor(3, 3), 0u);
  // Memory comes back: the mask works again.
  m.setPixel(3, 3, 9);
  EXPECT_EQ(m.getColor(3, 3), 9u);
}

}  // namespace
