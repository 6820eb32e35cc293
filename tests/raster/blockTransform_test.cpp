#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "support/fileTestDir.h"
#include "support/tiles.h"

namespace block_transform_test {
namespace {

using testsupport::CFileTestDir;
using testsupport::NoTileMemory;
using testsupport::ReadFile;
using testsupport::kCommitFailed;
using testsupport::kEmpty;

using Bytes = std::vector<uint8_t>;

// Pixel (x, y) of the patterned test images: every pixel different, opaque.
Cardinal Pat(int32_t x, int32_t y) {
  return 0xFF000000u | Cardinal(x) << 8 | Cardinal(y);
}

void FillPattern(CBlockVMTC& img) {
  for (int32_t y = 0; y < img.Height(); ++y)
    for (int32_t x = 0; x < img.Width(); ++x)
      img.setPixel(x, y, Pat(x, y));
}

SBlockPack& Tile(CBlockVMTC& img, int32_t col, int32_t row) {
  return *img.seekBlockBP(col, row, false);
}

bool SameRect(const sRect& a, const sRect& b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

::testing::AssertionResult RectIs(const sRect& r, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (SameRect(r, sRect{x0, y0, x1, y1})) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "rect (" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", " << r.y1 << "), expected ("
         << x0 << ", " << y0 << ", " << x1 << ", " << y1 << ")";
}

void Append32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back(uint8_t(v >> (8 * i)));
}

// ---------------------------------------------------------------------------
// Search

TEST(BlockTransformFind, UntouchedImageHasNothingAndCommitsNothing) {
  CBlockVMTC img(100, 100);
  sRect r{-7, -7, -7, -7};
  EXPECT_FALSE(img.findBlockRect(r));
  EXPECT_FALSE(img.findVisibleRect(r));
  EXPECT_FALSE(img.findRect(r));
  const sRect all{0, 0, 100, 100};
  EXPECT_FALSE(img.findRect(&all, &r));
  EXPECT_TRUE(RectIs(r, -7, -7, -7, -7));
  EXPECT_EQ(img.getCommitBlockCount(), 0);
}

TEST(BlockTransformFind, ErasedTilesCountOnlyForTheBlockRect) {
  CBlockVMTC img(100, 100);
  // Committed, but every pixel transparent (with different colours).
  img.setPixel(40, 7, 0x00123456u);
  img.setPixel(70, 50, 0x00000000u);
  sRect r{};
  ASSERT_TRUE(img.findBlockRect(r));
  EXPECT_TRUE(RectIs(r, 32, 0, 96, 64));
  EXPECT_FALSE(img.findVisibleRect(r));
  EXPECT_FALSE(img.findRect(r));
}

TEST(BlockTransformFind, SinglePixel) {
  CBlockVMTC img(100, 100);
  img.setPixel(40, 7, 0x01000000u);
  sRect r{};
  ASSERT_TRUE(img.findBlockRect(r));
  EXPECT_TRUE(RectIs(r, 32, 0, 64, 32));
  ASSERT_TRUE(img.findVisibleRect(r));
  EXPECT_TRUE(RectIs(r, 32, 0, 64, 32));
  ASSERT_TRUE(img.findRect(r));
  EXPECT_TRUE(RectIs(r, 40, 7, 41, 8));
}

// Tile squares reach past the image; the tight rectangle never does, although
// the memory of an edge tile beyond the image may hold visible pixels.
TEST(BlockTransformFind, EdgeTilesAndMemoryBeyondTheImage) {
  CBlockVMTC img(100, 70);  // 4 x 3 tiles; tile (3, 2) has box (96, 64, 4, 6)
  // Inside the grid but outside the image: tile (3, 0) memory column 4.
  img.setPixel(100, 0, 0xFF000000u);
  sRect r{};
  ASSERT_TRUE(img.findBlockRect(r));
  EXPECT_TRUE(RectIs(r, 96, 0, 128, 32));
  ASSERT_TRUE(img.findVisibleRect(r));  // counts the whole tile memory
  EXPECT_TRUE(RectIs(r, 96, 0, 128, 32));
  EXPECT_FALSE(img.findRect(r));

  // An uncommitted edge tile with an opaque background is visible over its box.
  Tile(img, 3, 2).bgCol.all = 0x80000000u;
  ASSERT_TRUE(img.findBlockRect(r));
  EXPECT_TRUE(RectIs(r, 96, 0, 128, 96));
  ASSERT_TRUE(img.findRect(r));
  EXPECT_TRUE(RectIs(r, 96, 64, 100, 70));
  img.setPixel(5, 33, 0x01FFFFFFu);
  ASSERT_TRUE(img.findRect(r));
  EXPECT_TRUE(RectIs(r, 5, 33, 100, 70));
  EXPECT_EQ(img.getCommitBlockCount(), 2);
}

// The search form reads without committing, inside the search rectangle
// clipped to the image, and gives what committed tiles filled with their
// backgrounds would give.
TEST(BlockTransformFind, SearchRectangleReadsWithoutCommitting) {
  CBlockVMTC img(100, 70);
  img.setPixel(10, 12, 0xFF000000u);
  img.setPixel(80, 50, 0xFF000000u);
  Tile(img, 1, 2).bgCol.all = 0x7F000000u;  // box (32, 64, 32, 6)
  const int32_t before = img.getCommitBlockCount();
  struct Case {
    sRect search;
    bool found;
    sRect expected;
  };
  const Case cases[] = {
      {{0, 0, 100, 70}, true, {10, 12, 81, 70}},
      {{0, 0, 50, 50}, true, {10, 12, 11, 13}},
      {{11, 0, 100, 60}, true, {80, 50, 81, 51}},
      {{40, 60, 45, 200}, true, {40, 64, 45, 70}},   // uncommitted opaque tile
      {{-50, -50, 11, 13}, true, {10, 12, 11, 13}},  // clipped to the image
      {{11, 13, 79, 63}, false, {}},
      {{100, 0, 200, 70}, false, {}},  // outside the image
      {{20, 20, 20, 40}, false, {}},   // empty
  };
  for (const Case& c : cases) {
    sRect found{-1, -1, -1, -1};
    EXPECT_EQ(img.findRect(&c.search, &found), c.found) << c.search.x0 << "," << c.search.y0;
    if (c.found) {
      EXPECT_TRUE(RectIs(found, c.expected.x0, c.expected.y0, c.expected.x1, c.expected.y1));
    } else {
      EXPECT_TRUE(RectIs(found, -1, -1, -1, -1));
    }
  }
  EXPECT_EQ(img.getCommitBlockCount(), before);
  EXPECT_FALSE(Tile(img, 1, 2).commit);
  sRect r{};
  EXPECT_FALSE(img.findRect(nullptr, &r));
  EXPECT_FALSE(img.findRect(&cases[0].search, nullptr));
}

// The tight rectangle against a plain scan of every pixel, on sparse random
// images with pixels near tile edges, in edge tiles and uncommitted opaque
// tiles.
TEST(BlockTransformFind, MatchesAFullScanOnRandomImages) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    std::mt19937 rng(seed);
    const int32_t w = 1 + int32_t(rng() % 150);
    const int32_t h = 1 + int32_t(rng() % 150);
    CBlockVMTC img(w, h);
    ASSERT_TRUE(img.isEnable());
    const int32_t pixels = int32_t(rng() % 5);
    for (int32_t i = 0; i < pixels; ++i) {
      const Cardinal alpha = (rng() % 3 == 0) ? 0 : 1 + rng() % 255;
      img.setPixel(int32_t(rng() % uint32_t(w)), int32_t(rng() % uint32_t(h)), alpha << 24);
    }
    if (rng() % 4 == 0) {
      const sSize grid = img.RepeatSize();
      Tile(img, int32_t(rng() % uint32_t(grid.x)), int32_t(rng() % uint32_t(grid.y))).bgCol.all =
          0x01000000u;
    }
    sRect search{int32_t(rng() % 160) - 5, int32_t(rng() % 160) - 5, 0, 0};
    search.x1 = search.x0 + int32_t(rng() % 160);
    search.y1 = search.y0 + int32_t(rng() % 160);

    const auto scan = [&](sRect area, sRect& out) {
      bool any = false;
      out = sRect{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
      for (int32_t y = std::max(area.y0, 0); y < std::min(area.y1, h); ++y) {
        for (int32_t x = std::max(area.x0, 0); x < std::min(area.x1, w); ++x) {
          if ((img.getColor(x, y) >> 24) == 0) continue;
          any = true;
          out = sRect{std::min(out.x0, x), std::min(out.y0, y), std::max(out.x1, x + 1),
                      std::max(out.y1, y + 1)};
        }
      }
      return any;
    };
    sRect expected{}, got{};
    const bool whole = scan(sRect{0, 0, w, h}, expected);
    ASSERT_EQ(img.findRect(got), whole) << "seed " << seed;
    if (whole) {
      EXPECT_TRUE(SameRect(got, expected)) << "seed " << seed;
    }
    const bool part = scan(search, expected);
    ASSERT_EQ(img.findRect(&search, &got), part) << "seed " << seed;
    if (part) {
      EXPECT_TRUE(SameRect(got, expected)) << "seed " << seed;
    }
  }
}

// ---------------------------------------------------------------------------
// Mirrors and turns. The images are not square and have edge tiles on both
// sides: 70 x 40 in 32-pixel tiles is 3 x 2 tiles, the last column 6 pixels
// wide and the last row 8 pixels high.

enum class EFlipKind { LR, TB, Rot180 };

// The pixel that lands at (x, y) when box is mirrored or turned.
Cardinal FlippedPat(EFlipKind kind, const sBox& box, int32_t x, int32_t y) {
  if (x < box.x || x >= box.x + box.w || y < box.y || y >= box.y + box.h) return Pat(x, y);
  const int32_t mx = box.x + box.x + box.w - 1 - x;
  const int32_t my = box.y + box.y + box.h - 1 - y;
  switch (kind) {
    case EFlipKind::LR:
      return Pat(mx, y);
    case EFlipKind::TB:
      return Pat(x, my);
    case EFlipKind::Rot180:
      return Pat(mx, my);
  }
  return 0;
}

TEST(BlockTransformFlip, MirrorsAndHalfTurnsInsideTheBoxOnly) {
  struct Case {
    EFlipKind kind;
    sBox box;
  };
  const Case cases[] = {
      {EFlipKind::LR, {0, 0, 70, 40}},     {EFlipKind::TB, {0, 0, 70, 40}},
      {EFlipKind::Rot180, {0, 0, 70, 40}}, {EFlipKind::LR, {30, 5, 37, 34}},
      {EFlipKind::TB, {3, 31, 66, 9}},     {EFlipKind::Rot180, {31, 30, 39, 10}},
  };
  for (const Case& c : cases) {
    CBlockVMTC img(70, 40);
    FillPattern(img);
    sBox box = c.box;
    ASSERT_TRUE(c.kind == EFlipKind::LR   ? img.flipLR(box)
                : c.kind == EFlipKind::TB ? img.flipTB(box)
                                          : img.rot180(box));
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 70; ++x)
        ASSERT_EQ(img.getColor(x, y), FlippedPat(c.kind, c.box, x, y))
            << int(c.kind) << " box " << c.box.x << "," << c.box.y << " at " << x << "," << y;
  }
}

TEST(BlockTransformFlip, BoxIsClippedAndAnEmptyBoxChangesNothing) {
  CBlockVMTC img(70, 40);
  img.setPixel(0, 0, 0xFF0000FFu);
  sBox box{60, -10, 50, 20};
  ASSERT_TRUE(img.flipLR(box));
  EXPECT_EQ(box.x, 60);
  EXPECT_EQ(box.y, 0);
  EXPECT_EQ(box.w, 10);
  EXPECT_EQ(box.h, 10);

  // Tile 0 holds a pixel; tile (1, 0) is committed but uniform. An empty box
  // returns false before anything is copied, so nothing is released either.
  img.setPixel(40, 0, kEmpty);
  const int32_t before = img.getCommitBlockCount();
  sBox outside{70, 0, 5, 5};
  EXPECT_FALSE(img.flipTB(outside));
  sBox empty{10, 10, 0, 5};
  EXPECT_FALSE(img.rot180(empty));
  EXPECT_EQ(img.getCommitBlockCount(), before);
  EXPECT_EQ(img.getColor(0, 0), 0xFF0000FFu);
}

TEST(BlockTransformFlip, TilesLeftUniformAreReleased) {
  // A uniform non-default layer stays without memory.
  CBlockVMTC uniform(70, 40);
  uniform.PixelFill(0xFF102030u);
  sBox box{0, 0, 70, 40};
  ASSERT_TRUE(uniform.flipLR(box));
  EXPECT_EQ(uniform.getCommitBlockCount(), 0);
  EXPECT_EQ(uniform.getColor(69, 39), 0xFF102030u);

  // One pixel moves from tile (0, 0) to the edge tile (2, 1): the first is
  // released, only the second keeps memory.
  CBlockVMTC img(70, 40);
  img.setPixel(0, 0, 0xFF0000FFu);
  sBox all{0, 0, 70, 40};
  ASSERT_TRUE(img.rot180(all));
  EXPECT_EQ(img.getCommitBlockCount(), 1);
  EXPECT_TRUE(Tile(img, 2, 1).commit);
  EXPECT_EQ(img.getColor(69, 39), 0xFF0000FFu);
  EXPECT_EQ(img.getColor(0, 0), kEmpty);
}

TEST(BlockTransformFlip, FailedCommitsWarnOnceAndAnswerFalse) {
  CBlockVMTC img(100, 40);  // 4 x 2 tiles
  img.setPixel(0, 0, 0xFF0000FFu);
  img.setPixel(0, 39, 0xFF0000FFu);
  WarningCollector warnings;
  bool ok = true;
  {
    NoTileMemory none;
    sBox box{0, 0, 100, 40};
    ok = img.flipLR(box);  // needs tiles (3, 0) and (3, 1)
  }
  EXPECT_FALSE(ok);
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], kCommitFailed);
  EXPECT_FALSE(Tile(img, 3, 0).commit);
}

TEST(BlockTransformTurn, QuarterTurnsIntoAPlainImage) {
  CBlockVMTC img(3, 2);
  FillPattern(img);
  TMTC right(2, 3), left(2, 3);
  img.rot90(right, true);
  img.rot90(left, false);
  // Clockwise: the top-left pixel goes to the top-right corner, (2, 1) to the
  // bottom-left.
  EXPECT_EQ(right.getColor(1, 0), Pat(0, 0));
  EXPECT_EQ(right.getColor(0, 2), Pat(2, 1));
  // dst (x, y) = this (y, height - 1 - x) and this (width - 1 - y, x).
  const Cardinal expectRight[3][2] = {
      {Pat(0, 1), Pat(0, 0)}, {Pat(1, 1), Pat(1, 0)}, {Pat(2, 1), Pat(2, 0)}};
  const Cardinal expectLeft[3][2] = {
      {Pat(2, 0), Pat(2, 1)}, {Pat(1, 0), Pat(1, 1)}, {Pat(0, 0), Pat(0, 1)}};
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 2; ++x) {
      EXPECT_EQ(right.getColor(x, y), expectRight[y][x]) << x << "," << y;
      EXPECT_EQ(left.getColor(x, y), expectLeft[y][x]) << x << "," << y;
    }
  }
  // A destination too small for the turned image is left alone.
  TMTC small(2, 2);
  small.PixelFill(0x12345678u);
  img.makeRotateRight(small);
  EXPECT_EQ(small.getColor(1, 1), 0x12345678u);
}

TEST(BlockTransformTurn, QuarterTurnsIntoATiledImageAtAnOffset) {
  // 70 x 40 turned is 40 x 70; at (5, 3) it reaches (45, 73) in a 50 x 80
  // destination of 2 x 3 tiles.
  CBlockVMTC img(70, 40);
  FillPattern(img);
  for (const bool right : {true, false}) {
    CBlockVMTC dst(50, 80);
    img.rot90(TPoint{5, 3}, dst, right);
    for (int32_t y = 0; y < 80; ++y) {
      for (int32_t x = 0; x < 50; ++x) {
        const int32_t tx = x - 5, ty = y - 3;
        Cardinal expected = kEmpty;
        if (tx >= 0 && tx < 40 && ty >= 0 && ty < 70)
          expected = right ? Pat(ty, 39 - tx) : Pat(69 - ty, tx);
        ASSERT_EQ(dst.getColor(x, y), expected) << right << " " << x << "," << y;
      }
    }
    EXPECT_EQ(dst.getCommitBlockCount(), 6);
  }
  // A corner that leaves part of the turned image outside writes only what
  // lies inside.
  CBlockVMTC small(32, 32);
  img.makeRotateLeft(TPoint{-10, 20}, small);
  EXPECT_EQ(small.getColor(0, 20), Pat(69, 10));
  EXPECT_EQ(small.getColor(29, 31), Pat(58, 39));
  EXPECT_EQ(small.getColor(30, 31), kEmpty);
  EXPECT_EQ(small.getColor(0, 19), kEmpty);
}

// The writers into tiled images warn once for the whole operation, however
// many tiles fail, and write nothing without memory.
TEST(BlockTransformTurn, WritersIntoTiledImagesWarnOncePerOperation) {
  CBlockVMTC img(70, 40);
  FillPattern(img);
  CBlockVMTC turned(40, 70);   // 2 x 3 tiles
  CBlockVMTC reduced(35, 20);  // 2 x 1 tiles
  WarningCollector warnings;
  {
    NoTileMemory none;
    img.rot90(TPoint{0, 0}, turned, true);
    ASSERT_EQ(warnings.count(), 1);
    img.FilterSmallenHQ(reduced);
    ASSERT_EQ(warnings.count(), 2);
  }
  EXPECT_EQ(warnings.messages()[1], kCommitFailed);
  EXPECT_EQ(turned.getCommitBlockCount(), 0);
  EXPECT_EQ(reduced.getCommitBlockCount(), 0);
  EXPECT_EQ(turned.getColor(0, 0), kEmpty);
}

// ---------------------------------------------------------------------------
// Previews and reductions

TEST(BlockTransformPreview, NearestNeighbourInsideTheRequestedPart) {
  CBlockVMTC img(4, 4);
  FillPattern(img);
  TMTC dst(2, 2);
  dst.PixelFill(0x11111111u);
  // Only column 1 of dst: (1, 0) and (1, 1); docw = doch = 4 so pixel (i, j)
  // reads (4i div 2, 4j div 2) = (2i, 2j). sx and sy have no effect.
  img.makePreview(dst, 1, 0, 5, 5, 99, 99, 4, 4);
  EXPECT_EQ(dst.getColor(0, 0), 0x11111111u);
  EXPECT_EQ(dst.getColor(0, 1), 0x11111111u);
  EXPECT_EQ(dst.getColor(1, 0), Pat(2, 0));
  EXPECT_EQ(dst.getColor(1, 1), Pat(2, 2));
  // A document area larger than the image reads clamped pixels: docw = 10
  // maps dst column 1 to x = 5, clamped to 3.
  img.makePreview(dst, 0, 0, 2, 2, 0, 0, 10, 4);
  EXPECT_EQ(dst.getColor(1, 1), Pat(3, 2));
}

TEST(BlockTransformPreview, BoxFilterAveragesEachChannelOverClampedBlocks) {
  // 4 x 2 image, pixel (x, y) = B x, G 10 y, R 100, A 40 x + 20 y + 1.
  CBlockVMTC img(4, 2);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 4; ++x)
      img.setPixel(
          x, y,
          Cardinal(40 * x + 20 * y + 1) << 24 | 100u << 16 | Cardinal(10 * y) << 8 | Cardinal(x));
  TMTC dst(2, 1);
  img.FilterSmallenPart(dst, 0, 0, 2, 1, 0, 0, 4, 2);
  // step x = 4 * 1024 div 2 = 2048, step y = 2048; blocks of (4 div 2 + 1) x
  // (2 div 1 + 1) = 3 x 3 pixels, read clamped: rows 0, 1, 1.
  // Pixel 0: columns 0, 1, 2. B = 3 * (0 + 1 + 2) / 9 = 1; G = 3 * (0 + 10 +
  // 10) / 9 = 60 / 9 = 6; A: column x sums 40x + 1 + 2 * (40x + 21) = 120x +
  // 43, so 43 + 163 + 283 = 489, / 9 = 54.
  EXPECT_EQ(dst.getColor(0, 0), Cardinal(54) << 24 | 100u << 16 | 6u << 8 | 1u);
  // Pixel 1 starts at column 2048 >> 10 = 2: columns 2, 3, 3. B = 3 * (2 + 3
  // + 3) / 9 = 24 / 9 = 2; A = 283 + 403 + 403 = 1089, / 9 = 121.
  EXPECT_EQ(dst.getColor(1, 0), Cardinal(121) << 24 | 100u << 16 | 6u << 8 | 2u);
  // Only the requested part is computed.
  TMTC part(2, 1);
  part.PixelFill(0x11111111u);
  img.FilterSmallenPart(part, 1, 0, 1, 1, 0, 0, 4, 2);
  EXPECT_EQ(part.getColor(0, 0), 0x11111111u);
  EXPECT_EQ(part.getColor(1, 0), dst.getColor(1, 0));
}

TEST(BlockTransformPreview, BoxFilterReadsUncommittedTilesWithoutCommitting) {
  // 64 x 32 with tile (1, 0) uncommitted and opaque; a 2 x 1 thumbnail
  // averages 33 x 33 blocks: tile 0's row 0 holds one red pixel.
  CBlockVMTC img(64, 32);
  img.setPixel(0, 0, 0xFFFF0000u);
  Tile(img, 1, 0).bgCol.all = 0xFF00FF00u;
  TMTC dst(2, 1);
  img.FilterSmallenPart(dst, 0, 0, 2, 1, 0, 0, 64, 32);
  // Block 0: columns 0..32 and rows 0..32 (row 32 clamps to 31): 1089 pixels,
  // of which one red opaque, 32 (column 32) green opaque, the rest $00FFFFFF.
  // B = 1055 * 255 / 1089 = 247; G = (1055 + 33) * 255 / 1089 = 254; R =
  // (1055 + 1) * 255 / 1089 = 247; A = (1 + 33) * 255 / 1089 = 7.
  EXPECT_EQ(dst.getColor(0, 0), 0x07F7FEF7u);
  // Block 1: columns 32..64 (64 clamps to 63), all green opaque.
  EXPECT_EQ(dst.getColor(1, 0), 0xFF00FF00u);
  EXPECT_EQ(img.getCommitBlockCount(), 1);
}

TEST(BlockTransformPreview, SixteenSampleReductionIntoATiledImage) {
  // 8 x 8 into 2 x 2: step 4096, sub-step 1024, so destination pixel (o, m)
  // samples exactly the 4 x 4 block at (4o, 4m).
  CBlockVMTC img(8, 8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      img.setPixel(x, y, 0xFF000000u | Cardinal(x + 8 * y));
  CBlockVMTC dst(2, 2);
  img.FilterSmallenHQ(dst);
  // Block at (0, 0): blue = sum of x + 8y over x, y < 4 = 4 * 6 + 4 * 8 * 6 =
  // 216, / 16 = 13. Block (4, 0): + 4 each = 17; (0, 4): + 32 = 45; (4, 4): 49.
  EXPECT_EQ(dst.getColor(0, 0), 0xFF00000Du);
  EXPECT_EQ(dst.getColor(1, 0), 0xFF000011u);
  EXPECT_EQ(dst.getColor(0, 1), 0xFF00002Du);
  EXPECT_EQ(dst.getColor(1, 1), 0xFF000031u);
  EXPECT_EQ(dst.getCommitBlockCount(), 1);

  // A uniform source that covers the destination's whole tile memory leaves
  // that tile released.
  CBlockVMTC uniform(64, 64);
  uniform.PixelFill(0x80402010u);
  CBlockVMTC small(32, 32);
  uniform.FilterSmallenHQ(small);
  EXPECT_EQ(small.getCommitBlockCount(), 0);
  EXPECT_EQ(small.getColor(31, 31), 0x80402010u);
  // A 2 x 2 destination keeps its tile: the memory beyond its edge still holds
  // the background it was committed with.
  CBlockVMTC tiny(2, 2);
  uniform.FilterSmallenHQ(tiny);
  EXPECT_EQ(tiny.getCommitBlockCount(), 1);
  EXPECT_EQ(tiny.getColor(1, 1), 0x80402010u);
}

// A destination without pixels would make every step a division by zero.
TEST(BlockTransformPreview, DestinationsWithoutPixelsAreLeftAlone) {
  CBlockVMTC img(8, 8);
  FillPattern(img);
  TMTC none;
  img.makePreview(none, 0, 0, 10, 10, 0, 0, 8, 8);
  img.FilterSmallenPart(none, 0, 0, 10, 10, 0, 0, 8, 8);
  CBlockVMTC disabled(0, 8);
  ASSERT_FALSE(disabled.isEnable());
  img.FilterSmallenHQ(disabled);
  // A negative source width of at least the destination's leaves no block.
  TMTC dst(2, 2);
  dst.PixelFill(0x11111111u);
  img.FilterSmallenPart(dst, 0, 0, 2, 2, 0, 0, -2, 8);
  EXPECT_EQ(dst.getColor(1, 1), 0x11111111u);
}

// ---------------------------------------------------------------------------
// Dumps

class BlockTransformDump : public CFileTestDir {};

TEST_F(BlockTransformDump, SaveBmpWrites24BitRowsWithBackgrounds) {
  // 3 x 2: (0, 0) and (1, 1) painted, the rest the background $00FFFFFF.
  CBlockVMTC img(3, 2);
  img.setPixel(0, 0, 0xFF112233u);
  img.setPixel(1, 1, 0x80445566u);
  const auto path = dir_ / "a.bmp";
  ASSERT_TRUE(img.saveBmp(path));
  // clang-format off
  const Bytes expected = {
      'B', 'M', 78, 0, 0, 0,  0, 0, 0, 0,  54, 0, 0, 0,
      40, 0, 0, 0,  3, 0, 0, 0,  2, 0, 0, 0,  1, 0,  24, 0,  0, 0, 0, 0,
      24, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,
      0xFF, 0xFF, 0xFF,  0x66, 0x55, 0x44,  0xFF, 0xFF, 0xFF,  0, 0, 0,  // bottom row
      0x33, 0x22, 0x11,  0xFF, 0xFF, 0xFF,  0xFF, 0xFF, 0xFF,  0, 0, 0,  // top row
  };
  // clang-format on
  EXPECT_EQ(ReadFile(path), expected);
}

TEST_F(BlockTransformDump, SaveBmp32NotBuiltYetWritesNothing) {
  CBlockVMTC img(3, 2);
  const auto path = dir_ / "b.bmp";
  EXPECT_FALSE(img.saveBmp32(path));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(BlockTransformDump, SaveBmpAlphaWritesGreyAlphaWithoutCommitting) {
  // 34 x 2 in two tiles: tile 0 committed with two painted pixels, tile 1
  // uncommitted with a background of alpha $7F.
  CBlockVMTC img(34, 2);
  img.setPixel(0, 0, 0x10FFFFFFu);
  img.setPixel(33, 1, 0x20000000u);  // commits tile 1 ...
  Tile(img, 1, 0).bgCol.all = 0x7F000000u;
  img.decommitBlock(Tile(img, 1, 0));  // ... and releases it again
  img.setPixel(5, 1, 0xC0000000u);
  const auto path = dir_ / "alpha.bmp";
  ASSERT_TRUE(img.saveBmpAlpha(path));
  EXPECT_EQ(img.getCommitBlockCount(), 1);

  // Stride 36; 14 + 40 + 1024 bytes of headers and palette, 72 of rows.
  Bytes expected = {'B', 'M'};
  Append32(expected, 14 + 40 + 1024 + 72);
  Append32(expected, 0);
  Append32(expected, 14 + 40 + 1024);
  Append32(expected, 40);
  Append32(expected, 34);
  Append32(expected, 2);
  expected.insert(expected.end(), {1, 0, 8, 0});
  Append32(expected, 0);   // uncompressed
  Append32(expected, 72);  // image bytes
  Append32(expected, 0);   // resolution 0
  Append32(expected, 0);
  Append32(expected, 256);  // colours used
  Append32(expected, 0);
  for (int i = 0; i < 256; ++i)
    expected.insert(expected.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
  // Bottom row (y = 1): tile 0 all 0 but x = 5, tile 1 (x 32, 33) $7F.
  Bytes bottom(36, 0);
  bottom[5] = 0xC0;
  bottom[32] = bottom[33] = 0x7F;
  Bytes top(36, 0);
  top[0] = 0x10;
  top[32] = top[33] = 0x7F;
  expected.insert(expected.end(), bottom.begin(), bottom.end());
  expected.insert(expected.end(), top.begin(), top.end());
  EXPECT_EQ(ReadFile(path), expected);
}

}  // namespace
}  // namespace block_transform_test
