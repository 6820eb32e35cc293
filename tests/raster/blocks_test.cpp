/*
 * Tests the tiled image CBlockVMTC, which splits a picture into square tiles whose edge is a power
 * of two and gives each tile its memory only when a pixel in it is needed. Each tile is one
 * SBlockPack record, and the records are stored row by row. A record keeps its box, its commit
 * state, its memory address and a background colour. The background is what getColor reads while
 * the tile is uncommitted. The tests check how the grid is sized, how lookups and commits work,
 * how boxes are aligned to tiles, how the area walkers split boxes at tile lines, and how tiles
 * are copied. The last group checks that a failed commit leaves the tile untouched and warns once
 * per operation scope.
 */
#include "main/raster/blocks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "support/boxes.h"
#include "support/tiles.h"

namespace {

using testsupport::BoxText;
using testsupport::CommitArt;
using testsupport::NoTileMemory;
using testsupport::SameBox;
using testsupport::kCommitFailed;

// ---------------------------------------------------------------------------
// The grid

struct GridCase {
  // w and h are the image size and edge is the tile edge; rep is the expected tile count per axis,
  // and lastBox is the bottom-right tile's box clipped to the image.
  int32_t w, h, edge;
  sSize rep;
  sBox lastBox;  // box of the bottom-right tile
};

// Trace for 100 x 70 at edge 32: ceil(100/32) = 4 columns and ceil(70/32) = 3 rows. The last tile
// starts at (96, 64), so its box is 100 - 96 = 4 wide and 70 - 64 = 6 high. The mask is 31 and the
// shift is 5.
TEST(BlockImageGrid, SizesThatAreNotTileMultiplesGetSmallerEdgeBoxes) {
  const GridCase cases[] = {
      {100, 70, 32, {4, 3}, {96, 64, 4, 6}},
      {32, 32, 32, {1, 1}, {0, 0, 32, 32}},
      {33, 1, 32, {2, 1}, {32, 0, 1, 1}},
      {1, 1, 32, {1, 1}, {0, 0, 1, 1}},
      {64, 65, 32, {2, 3}, {32, 64, 32, 1}},
      // A reduced level of the 100 x 70 layer: half the size, half the edge,
      // the same grid.
      {50, 35, 16, {4, 3}, {48, 32, 2, 3}},
      {13, 7, 2, {7, 4}, {12, 6, 1, 1}},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + "/" + std::to_string(c.edge));
    CBlockVMTC img(c.w, c.h, c.edge);
    ASSERT_TRUE(img.isEnable());
    EXPECT_EQ(img.RepeatSize().x, c.rep.x);
    EXPECT_EQ(img.RepeatSize().y, c.rep.y);
    EXPECT_EQ(img.getBlockCount(), c.rep.x * c.rep.y);
    // Every tile has 4 bytes per pixel, so a 32-pixel edge gives 32 * 32 * 4 = 4096 bytes.
    EXPECT_EQ(img.BlockBytes(), Cardinal(c.edge * c.edge * 4));
    EXPECT_EQ(img.BlockMask(), c.edge - 1);
    EXPECT_EQ(1 << img.BlockShift(), c.edge);
    EXPECT_EQ(img.PSZ()->x, c.w);
    EXPECT_EQ(img.PSZ()->y, c.h);
    // seekBlockBP takes a tile column and row, not pixel coordinates.
    const SBlockPack* last = img.seekBlockBP(c.rep.x - 1, c.rep.y - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(SameBox(last->box, c.lastBox)) << BoxText(last->box);
    // The memory of an edge tile is still the full tile.
    EXPECT_EQ(last->size.x, c.edge);
    EXPECT_EQ(last->size.y, c.edge);
    EXPECT_EQ(last->vLength, Cardinal(c.edge * c.edge * 4));
    EXPECT_EQ(last->bpos.x, c.rep.x - 1);
    EXPECT_EQ(last->bpos.y, c.rep.y - 1);
    // A fresh record has no memory and the background 0x00FFFFFF; getColor returns that value for
    // pixels that were never written.
    EXPECT_FALSE(last->commit);
    EXPECT_EQ(last->vAddr, nullptr);
    EXPECT_EQ(last->bgCol.all, 0x00FFFFFFu);
    EXPECT_NE(last->obj, nullptr);
    EXPECT_EQ(img.getImageDataBytes(), 0u);
  }
}

// Records are stored row-major, so tile (c, r) is element c + r * RepeatSize().x of the base
// array.
TEST(BlockImageGrid, RecordsRunRowByRow) {
  CBlockVMTC img(100, 70);
  const SBlockPack* base = img.getBlockBase();
  ASSERT_NE(base, nullptr);
  // Tile column c of tile row r is element c + r * 4.
  EXPECT_EQ(&base[2 + 1 * 4], img.seekBlockBP(2, 1));
  EXPECT_TRUE(SameBox(base[2 + 1 * 4].box, sBox{64, 32, 32, 32}));
}

// A width or height of zero or less is rejected, and so is an edge that is not a positive power of
// two (24, 0, -32). A disabled image has no record array, reads 0 and ignores writes.
TEST(BlockImageGrid, ImagesWithoutPixelsOrWithABadEdgeAreNotEnabled) {
  const struct {
    int32_t w, h, edge;
  } cases[] = {{0, 10, 32},  {10, 0, 32}, {-5, 10, 32}, {10, -1, 32},
               {10, 10, 24}, {10, 10, 0}, {10, 10, -32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + "/" + std::to_string(c.edge));
    CBlockVMTC img(c.w, c.h, c.edge);
    EXPECT_FALSE(img.isEnable());
    EXPECT_EQ(img.getBlockBase(), nullptr);
    EXPECT_EQ(img.getColor(0, 0), 0u);
    img.setPixel(0, 0, 0xFF000000u);  // must not crash
    EXPECT_EQ(img.getImageDataBytes(), 0u);
  }
}

// Resize keeps edge 16, so 100 x 40 becomes ceil(100/16) = 7 by ceil(40/16) = 3 tiles. A failed
// Resize disables the image, and a later valid Resize enables it again.
TEST(BlockImageGrid, ResizeDiscardsEveryPixelAndKeepsTheEdge) {
  CBlockVMTC img(50, 35, 16);
  img.setPixel(3, 3, 0xFF123456u);
  ASSERT_EQ(img.getCommitBlockCount(), 1);
  ASSERT_TRUE(img.Resize(100, 40));
  EXPECT_EQ(img.BlockUnitSize(), 16);
  EXPECT_EQ(img.RepeatSize().x, 7);
  EXPECT_EQ(img.RepeatSize().y, 3);
  EXPECT_EQ(img.getImageDataBytes(), 0u);
  EXPECT_EQ(img.getColor(3, 3), 0x00FFFFFFu);
  EXPECT_FALSE(img.Resize(0, 40));
  EXPECT_FALSE(img.isEnable());
  EXPECT_TRUE(img.Resize(8, 8));
}

// ---------------------------------------------------------------------------
// Lookup

TEST(BlockImageLookup, SeeksOutsideTheGridFindNothing) {
  // The grid of 100 x 70 at edge 32 spans 128 x 96 pixels. Any x from 0 to 127 finds a tile, even
  // past the image width of 100.
  CBlockVMTC img(100, 70);
  const struct {
    int32_t x, y;
    bool found;
    int32_t col, row;
  } cases[] = {
      {-1, 0, false, 0, 0},
      {0, -1, false, 0, 0},
      {INT32_MIN, 0, false, 0, 0},
      {128, 0, false, 0, 0},  // repSize.x * 32
      {0, 96, false, 0, 0},
      {INT32_MAX, INT32_MAX, false, 0, 0},
      // Only the grid is checked, not the image width.
      {100, 0, true, 3, 0},
      {127, 95, true, 3, 2},
      {0, 0, true, 0, 0},
      {99, 69, true, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // The non-const seekBlock without need and the const seekBlock must agree. With need set, a
    // point outside the grid still finds nothing, and no memory is committed.
    SBlockPack* p = img.seekBlock(c.x, c.y, false);
    const SBlockPack* q = std::as_const(img).seekBlock(c.x, c.y);
    EXPECT_EQ(p, q);
    if (!c.found) {
      EXPECT_EQ(p, nullptr);
      EXPECT_EQ(img.seekBlock(c.x, c.y, true), nullptr);
      EXPECT_EQ(img.seekPixelPtr(c.x, c.y, true), nullptr);
      continue;
    }
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->bpos.x, c.col);
    EXPECT_EQ(p->bpos.y, c.row);
  }
  // Tile indices are checked against the 4 x 3 grid; column 4 and row 3 are each one past the end.
  EXPECT_EQ(img.seekBlockBP(-1, 0, true), nullptr);
  EXPECT_EQ(img.seekBlockBP(4, 0, true), nullptr);
  EXPECT_EQ(img.seekBlockBP(0, 3, true), nullptr);
  EXPECT_EQ(img.seekBlockBP(0, -1), nullptr);
  // Nothing above committed anything.
  EXPECT_EQ(img.getImageDataBytes(), 0u);
}

// Pixel (100, 69) lies in tile column 100 >> 5 = 3 and row 69 >> 5 = 2, the bottom-right tile.
// Only that tile gets its 4096 bytes. CommitArt draws one character per tile, row by row, with '#'
// for a committed tile.
TEST(BlockImageLookup, SeekingWithNeedCommitsOnlyThatTile) {
  CBlockVMTC img(100, 70);
  SBlockPack* p = img.seekBlock(100, 69, true);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->commit);
  EXPECT_EQ(CommitArt(img), "....\n....\n...#\n");
  EXPECT_EQ(img.getImageDataBytes(), 4096u);
}

// Committing an already committed tile keeps its address and counts its bytes once. Decommitting
// an uncommitted tile reports success and changes nothing.
TEST(BlockImageMemory, CommitCountsOnceAndDecommitOfAnEmptyTileChangesNothing) {
  CBlockVMTC img(100, 70);
  SBlockPack& p = *img.seekBlockBP(1, 1, false);
  p.bgCol.all = 0x80102030u;
  EXPECT_TRUE(img.commitBlock(p));
  uint8_t* const addr = p.vAddr;
  EXPECT_TRUE(img.commitBlock(p));
  EXPECT_EQ(p.vAddr, addr);
  EXPECT_EQ(img.getImageDataBytes(), 4096u);
  EXPECT_EQ(img.getCommitBlockCount(), 1);
  // Commit fills the whole memory with the background.
  EXPECT_EQ(img.getColor(32, 32), 0x80102030u);
  EXPECT_EQ(img.getColor(63, 63), 0x80102030u);

  SBlockPack& q = *img.seekBlockBP(0, 0, false);
  EXPECT_TRUE(img.decommitBlock(q));
  EXPECT_EQ(img.getImageDataBytes(), 4096u);

  EXPECT_TRUE(img.decommitBlock(p));
  EXPECT_FALSE(p.commit);
  EXPECT_EQ(p.vAddr, nullptr);
  // The background stays what it was; callers set the one they want.
  EXPECT_EQ(p.bgCol.all, 0x80102030u);
  EXPECT_EQ(img.getImageDataBytes(), 0u);
  EXPECT_TRUE(img.decommitBlock(p));
  EXPECT_EQ(img.getImageDataBytes(), 0u);
}

// With nothing committed, the rectangle is inverted: it runs from the tile counts (4, 3) down to
// (0, 0). Otherwise it is the half-open tile range of all committed tiles. Pixel (40, 0) is in
// tile (1, 0), giving (1, 0)-(2, 1). Adding (70, 69), in tile (2, 2), widens it to (1, 0)-(3, 3).
TEST(BlockImageMemory, ValidateBlockSpansTheCommittedTiles) {
  CBlockVMTC img(100, 70);
  sRect r = img.getValidateBlock();
  EXPECT_EQ(r.x0, 4);
  EXPECT_EQ(r.y0, 3);
  EXPECT_EQ(r.x1, 0);
  EXPECT_EQ(r.y1, 0);
  img.setPixel(40, 0, 0xFF0000FFu);
  r = img.getValidateBlock();
  EXPECT_EQ(r.x0, 1);
  EXPECT_EQ(r.y0, 0);
  EXPECT_EQ(r.x1, 2);
  EXPECT_EQ(r.y1, 1);
  img.setPixel(70, 69, 0xFF0000FFu);
  r = img.getValidateBlock();
  EXPECT_EQ(r.x0, 1);
  EXPECT_EQ(r.y0, 0);
  EXPECT_EQ(r.x1, 3);
  EXPECT_EQ(r.y1, 3);
}

// Memory accounting of a huge, nearly empty image: 20000 x 20000 pixels (1.6 GB
// if it were plain) with one pixel written holds one 32 x 32 tile of 4 bytes
// per pixel, 4096 bytes.
TEST(BlockImageMemory, AHugeImageWithOnePixelHoldsOneTile) {
  // 20000 is exactly 625 * 32, so no tile is clipped at the edge.
  CBlockVMTC img(20000, 20000);
  ASSERT_TRUE(img.isEnable());
  EXPECT_EQ(img.RepeatSize().x, 625);
  EXPECT_EQ(img.RepeatSize().y, 625);
  EXPECT_EQ(img.getImageDataBytes(), 0u);
  img.setPixel(12345, 19999, 0xFF00FF00u);
  EXPECT_EQ(img.getImageDataBytes(), 4096u);
  EXPECT_EQ(img.getCommitBlockCount(), 1);
  EXPECT_EQ(img.getColor(12345, 19999), 0xFF00FF00u);
  EXPECT_EQ(img.getColor(0, 0), 0x00FFFFFFu);
  const sRect r = img.getValidateBlock();
  // The single committed tile is at (12345 / 32, 19999 / 32) = (385, 624).
  EXPECT_EQ(r.x0, 12345 / 32);
  EXPECT_EQ(r.y0, 19999 / 32);
}

// ---------------------------------------------------------------------------
// Alignment

TEST(BlockImageAlign, BoxesGrowOutwardToWholeTiles) {
  // AlignBoxTo32 is static and always uses 32; convToBlockBound uses the image's own edge. For
  // example, (31, 0, 2, 1) covers x 31..32. On the 32 grid that grows to 0..64; on the 16 grid it
  // grows to 16..48.
  const struct {
    sBox in, out32, out16;
  } cases[] = {
      {{5, 5, 1, 1}, {0, 0, 32, 32}, {0, 0, 16, 16}},
      {{31, 0, 2, 1}, {0, 0, 64, 32}, {16, 0, 32, 16}},
      {{32, 32, 32, 32}, {32, 32, 32, 32}, {32, 32, 32, 32}},
      {{-1, -1, 2, 2}, {-32, -32, 64, 64}, {-16, -16, 32, 32}},
      // An empty box off the grid still grows to the tile it lies in; on the
      // grid it stays empty.
      {{40, 70, 0, 0}, {32, 64, 32, 32}, {32, 64, 16, 16}},
      {{32, 64, 0, 0}, {32, 64, 0, 0}, {32, 64, 0, 0}},
  };
  CBlockVMTC img16(64, 64, 16);
  for (const auto& c : cases) {
    SCOPED_TRACE(BoxText(c.in));
    sBox a = c.in;
    CBlockImage::AlignBoxTo32(a);
    EXPECT_TRUE(SameBox(a, c.out32)) << BoxText(a);
    sBox b = c.in;
    img16.convToBlockBound(b);
    EXPECT_TRUE(SameBox(b, c.out16)) << BoxText(b);
  }
  // convToBlockOffset gives the position inside the tile, not the tile index: 70 & 31 = 6 and 33 &
  // 31 = 1.
  TPoint p{70, 33};
  CBlockVMTC img(100, 70);
  img.convToBlockOffset(p);
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 1);
}

// blkpkCheckAll is true only when the box covers every pixel of the tile that lies inside the
// image. For edge tile (3, 2) that is only 4 x 6 pixels; for an inner tile it is the full 32 x 32.
TEST(BlockImageAlign, CheckAllWantsEveryValidPixelOfTheTile) {
  CBlockVMTC img(100, 70);
  const SBlockPack& edge = *img.seekBlockBP(3, 2);
  const SBlockPack& inner = *img.seekBlockBP(0, 0);
  EXPECT_TRUE(img.blkpkCheckAll(edge, sBox{96, 64, 4, 6}));
  EXPECT_FALSE(img.blkpkCheckAll(edge, sBox{96, 64, 2, 6}));
  EXPECT_FALSE(img.blkpkCheckAll(edge, sBox{96, 64, 4, 5}));
  EXPECT_TRUE(img.blkpkCheckAll(inner, sBox{0, 0, 32, 32}));
  EXPECT_FALSE(img.blkpkCheckAll(inner, sBox{1, 0, 31, 32}));
  EXPECT_FALSE(img.blkpkCheckAll(inner, sBox{0, 0, 32, 31}));
}

TEST(BlockImageAlign, ClippingIsAgainstTheImageNotTheGrid) {
  CBlockVMTC img(100, 70);
  sBox box{90, -5, 40, 20};
  ASSERT_TRUE(img.clipping(box));
  EXPECT_TRUE(SameBox(box, sBox{90, 0, 10, 15}));
  sRect r{100, 0, 120, 10};
  EXPECT_FALSE(img.clipping(r));
}

// ---------------------------------------------------------------------------
// Area walkers

struct Piece {
  // pos is the destination point a walker passes with a piece (zero where there is none), and box
  // is the piece itself.
  TPoint pos;
  sBox box;
};

// Turns the pieces into one string, so the order and the content of a walk are compared in a
// single expectation.
std::string PiecesText(const std::vector<Piece>& pieces) {
  std::string out;
  for (const Piece& p : pieces) {
    out +=
        "(" + std::to_string(p.pos.x) + "," + std::to_string(p.pos.y) + ")" + BoxText(p.box) + " ";
  }
  return out;
}

// The box covers x 30..70 and y 10..40. Tile lines at x = 32 and 64 and at y = 32 cut it into
// three columns and two rows. The pieces come top row first, left to right.
TEST(BlockImageWalkers, FilterAreaCutsAtTileEdgesRowByRow) {
  CBlockVMTC img(100, 70);
  std::vector<Piece> pieces;
  sBox box{30, 10, 40, 30};
  ASSERT_TRUE(img.filterArea(box, [&](CBlockImage& image, const sBox& piece) {
    EXPECT_EQ(&image, &img);
    pieces.push_back({{0, 0}, piece});
  }));
  EXPECT_EQ(PiecesText(pieces),
            "(0,0)(30,10,2,22) (0,0)(32,10,32,22) (0,0)(64,10,6,22) "
            "(0,0)(30,32,2,8) (0,0)(32,32,32,8) (0,0)(64,32,6,8) ");
  // Walkers only walk: nothing was committed.
  EXPECT_EQ(img.getImageDataBytes(), 0u);
}

// The box (-10, 60, 20, 20) is clipped in place to (0, 60, 10, 10), then cut at y = 64. A box
// outside the image or with zero width returns false, and the callback is never called.
TEST(BlockImageWalkers, FilterAreaClipsInPlaceAndRefusesNothingLeft) {
  CBlockVMTC img(100, 70);
  int32_t calls = 0;
  sBox box{-10, 60, 20, 20};
  ASSERT_TRUE(img.filterArea(box, [&](CBlockImage&, const sBox& piece) {
    ++calls;
    EXPECT_TRUE(SameBox(piece, sBox{0, 60, 10, 4}) || SameBox(piece, sBox{0, 64, 10, 6}))
        << BoxText(piece);
  }));
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(SameBox(box, sBox{0, 60, 10, 10}));
  sBox outside{100, 0, 5, 5};
  EXPECT_FALSE(img.filterArea(outside, [&](CBlockImage&, const sBox&) { ++calls; }));
  sBox empty{10, 10, 0, 5};
  EXPECT_FALSE(img.filterArea(empty, [&](CBlockImage&, const sBox&) { ++calls; }));
  EXPECT_EQ(calls, 2);
}

// The integer form of filterArea hands both values through unchanged. Here first carries the
// address of the vector, and second is stored as the piece's x.
void RecordFilter(CBlockImage&, const sBox& box, intptr_t first, intptr_t second) {
  auto* out = reinterpret_cast<std::vector<Piece>*>(first);
  out->push_back({{int32_t(second), 0}, box});
}

TEST(BlockImageWalkers, CallbackFormPassesBothValuesThrough) {
  CBlockVMTC img(64, 64);
  std::vector<Piece> pieces;
  sBox box{16, 16, 32, 8};
  // The box covers x 16..48 on the 64 x 64 image, so it is cut once at x = 32.
  ASSERT_TRUE(img.filterArea(box, reinterpret_cast<intptr_t>(&pieces), 77, RecordFilter));
  EXPECT_EQ(PiecesText(pieces), "(77,0)(16,16,16,8) (77,0)(32,16,16,8) ");
}

// effectAreaTo cuts the box at the source image's tiles. It gives each piece the destination point
// shifted by the piece's offset in the box: 5 + (32 - 30) = 7 and 5 + (64 - 30) = 39.
TEST(BlockImageWalkers, EffectAreaToFollowsTheSourceTiles) {
  CBlockVMTC img(100, 70);
  TMTC dst(50, 50);
  std::vector<Piece> pieces;
  TPoint dpos{5, 5};
  sBox box{30, 0, 40, 10};
  ASSERT_TRUE(img.effectAreaTo(
      dst, dpos, box, [&](CDibCore& d, const CBlockImage& image, const TPoint& p, const sBox& b) {
        EXPECT_EQ(&d, &dst);
        EXPECT_EQ(&image, &img);
        pieces.push_back({p, b});
      }));
  EXPECT_EQ(PiecesText(pieces), "(5,5)(30,0,2,10) (7,5)(32,0,32,10) (39,5)(64,0,6,10) ");
  // Cut by the destination's size: 45 columns remain at x = 5.
  TPoint dpos2{5, 5};
  sBox box2{0, 0, 100, 10};
  pieces.clear();
  ASSERT_TRUE(img.effectAreaTo(dst, dpos2, box2,
                               [&](CDibCore&, const CBlockImage&, const TPoint& p, const sBox& b) {
                                 pieces.push_back({p, b});
                               }));
  EXPECT_TRUE(SameBox(box2, sBox{0, 0, 45, 10}));
  EXPECT_EQ(PiecesText(pieces), "(5,5)(0,0,32,10) (37,5)(32,0,13,10) ");
  // A destination point at x = 50 leaves no columns, so the call returns false without calling
  // back.
  TPoint far{50, 0};
  sBox b3{0, 0, 10, 10};
  EXPECT_FALSE(img.effectAreaTo(
      dst, far, b3, [&](CDibCore&, const CBlockImage&, const TPoint&, const sBox&) { FAIL(); }));
}

// effectAreaFrom cuts at the tiles of this image, which is the destination. The destination starts
// at (30, 60), and only 70 - 60 = 10 rows fit, so the box becomes 50 x 10. Destination x 30..80 is
// cut at 32 and 64, giving source x offsets 0, 2 and 34. Destination y is cut at 64, giving source
// y offsets 0 and 4.
TEST(BlockImageWalkers, EffectAreaFromFollowsTheDestinationTiles) {
  CBlockVMTC img(100, 70);
  TMTC src(50, 50);
  std::vector<Piece> pieces;
  TPoint dpos{30, 60};
  sBox box{0, 0, 50, 50};
  ASSERT_TRUE(img.effectAreaFrom(
      src, dpos, box, [&](CBlockImage& image, const CDibCore& s, const TPoint& p, const sBox& b) {
        EXPECT_EQ(&image, &img);
        EXPECT_EQ(&s, &src);
        pieces.push_back({p, b});
      }));
  EXPECT_TRUE(SameBox(box, sBox{0, 0, 50, 10}));
  EXPECT_EQ(PiecesText(pieces),
            "(30,60)(0,0,2,4) (32,60)(2,0,32,4) (64,60)(34,0,16,4) "
            "(30,64)(0,4,2,6) (32,64)(2,4,32,6) (64,64)(34,4,16,6) ");
}

// When both images are tiled, pieces are first cut at the source's tiles, and each piece is cut
// again where it crosses a destination tile line.
TEST(BlockImageWalkers, EffectAreaCutsSourcePiecesAgainAtDestinationTiles) {
  CBlockVMTC dst(64, 64);
  CBlockVMTC src(64, 64);
  std::vector<Piece> pieces;
  TPoint dpos{16, 0};
  sBox box{0, 0, 48, 8};
  ASSERT_TRUE(dst.effectArea(
      src, dpos, box, [&](CBlockImage&, const CBlockImage& s, const TPoint& p, const sBox& b) {
        EXPECT_EQ(&s, &src);
        pieces.push_back({p, b});
      }));
  // Source tile 0 (x 0..31) lands on 16..47, cut at 32; source tile 1 (32..47)
  // lands on 48..63.
  EXPECT_EQ(PiecesText(pieces), "(16,0)(0,0,16,8) (32,0)(16,0,16,8) (48,0)(32,0,16,8) ");

  // A source of another tile edge: pieces follow its 16-pixel tiles first.
  CBlockVMTC src16(64, 64, 16);
  pieces.clear();
  TPoint dpos2{24, 0};
  sBox box2{0, 0, 32, 1};
  ASSERT_TRUE(dst.effectArea(src16, dpos2, box2,
                             [&](CBlockImage&, const CBlockImage&, const TPoint& p, const sBox& b) {
                               pieces.push_back({p, b});
                             }));
  // Source x 0..32 is cut at 16. Its first piece lands on 24..40 and is cut at destination x = 32
  // into widths 8 and 8. The second piece lands on 40..56 and needs no cut.
  EXPECT_EQ(PiecesText(pieces), "(24,0)(0,0,8,1) (32,0)(8,0,8,1) (40,0)(16,0,16,1) ");
}

// ---------------------------------------------------------------------------
// Tile copies

// A source with a committed tile (1, 0) holding one red pixel, and an
// uncommitted tile (2, 1) with a grey background.
void MakeSource(CBlockVMTC& src) {
  // Pixel (40, 3) commits tile (1, 0) and is at offset (8, 3) inside it. Tile (2, 1) only gets a
  // grey background and stays uncommitted.
  src.setPixel(40, 3, 0xFFFF0000u);
  src.seekBlockBP(2, 1, false)->bgCol.all = 0xFF808080u;
}

// A whole copy makes every destination tile match the source. Tile (0, 0) of dst is uncommitted in
// src, so it loses its memory and its pixel reads the background again. Pixel (120, 0) is past the
// image width but inside the memory of tile (3, 0), because the grid is 128 wide.
TEST(BlockImageCopy, SimpleCopyCopiesCommitStateMemoryAndBackgrounds) {
  CBlockVMTC src(100, 70);
  MakeSource(src);
  // Write beyond the image edge of an edge tile: the whole memory is copied.
  src.setPixel(120, 0, 0xFF00FF00u);
  CBlockVMTC dst(100, 70);
  dst.setPixel(5, 5, 0xFF0000FFu);  // tile (0, 0), uncommitted in src
  ASSERT_TRUE(dst.simpleCopy(src));
  EXPECT_EQ(CommitArt(dst), ".#.#\n....\n....\n");
  EXPECT_EQ(dst.getImageDataBytes(), 2 * 4096u);
  EXPECT_EQ(dst.getColor(40, 3), 0xFFFF0000u);
  EXPECT_EQ(dst.getColor(120, 0), 0xFF00FF00u);
  EXPECT_EQ(dst.getColor(5, 5), 0x00FFFFFFu);
  EXPECT_EQ(dst.getColor(70, 40), 0xFF808080u);
  // Memories are separate.
  EXPECT_NE(dst.seekBlockBP(1, 0)->vAddr, src.seekBlockBP(1, 0)->vAddr);
}

// Only the 2 x 3 tiles both grids share are copied. PixelFill leaves the source tiles uncommitted,
// so (39, 69) reads the fill through the copied background. Tile row 3 of dst has no source tile,
// so it keeps its pixel and its default background.
TEST(BlockImageCopy, SimpleCopyBetweenSizesCopiesOnlyTheCommonTiles) {
  CBlockVMTC src(100, 70);  // 4 x 3 tiles
  src.PixelFill(0xFF112233u);
  src.setPixel(99, 69, 0xFF000000u);
  CBlockVMTC dst(40, 100);  // 2 x 4 tiles
  dst.setPixel(0, 99, 0xFF445566u);
  ASSERT_TRUE(dst.simpleCopy(src));
  EXPECT_EQ(CommitArt(dst), "..\n..\n..\n#.\n");
  EXPECT_EQ(dst.getColor(39, 69), 0xFF112233u);
  EXPECT_EQ(dst.getColor(0, 99), 0xFF445566u);
  EXPECT_EQ(dst.seekBlockBP(1, 3)->bgCol.all, 0x00FFFFFFu);
}

// A copy is refused when either image is disabled or when the tile edges differ, and the
// destination commits nothing.
TEST(BlockImageCopy, SimpleCopyRefusesDisabledImagesAndOtherTileEdges) {
  CBlockVMTC src(64, 64);
  CBlockVMTC disabled(0, 64);
  CBlockVMTC other(64, 64, 16);
  CBlockVMTC dst(64, 64);
  EXPECT_FALSE(dst.simpleCopy(disabled));
  EXPECT_FALSE(disabled.simpleCopy(src));
  // Tile memories of different sizes cannot be copied over one another.
  other.setPixel(0, 0, 0xFF000000u);
  EXPECT_FALSE(dst.simpleCopy(other));
  EXPECT_FALSE(dst.simpleCopy(other, TPoint{0, 0}, sBox{0, 0, 64, 64}));
  EXPECT_EQ(dst.getImageDataBytes(), 0u);
}

// Source box (32, 0, 32, 32) is exactly tile (1, 0), and (64, 32) is dst tile (2, 1). The red
// pixel at offset (8, 3) therefore lands at (72, 35).
TEST(BlockImageCopy, AreaCopyAtATileAlignedOffsetCommitsExactlyTheCopiedTiles) {
  CBlockVMTC src(100, 70);
  MakeSource(src);
  CBlockVMTC dst(100, 70);
  ASSERT_TRUE(dst.simpleCopy(src, TPoint{64, 32}, sBox{32, 0, 32, 32}));
  EXPECT_EQ(CommitArt(dst), "....\n..#.\n....\n");
  EXPECT_EQ(dst.getColor(64 + 8, 32 + 3), 0xFFFF0000u);
  EXPECT_EQ(dst.getImageDataBytes(), 4096u);
  // An uncommitted source tile brings only its background.
  ASSERT_TRUE(dst.simpleCopy(src, TPoint{0, 0}, sBox{64, 32, 32, 32}));
  EXPECT_EQ(CommitArt(dst), "....\n..#.\n....\n");
  EXPECT_EQ(dst.getColor(10, 10), 0xFF808080u);
}

// The destination pixel (70, 40) is offset (6, 8) in tile (2, 1). The matching source pixel (38,
// 8) of tile (1, 0) was never written, so it reads the default background.
TEST(BlockImageCopy, AreaCopyAtAnUnalignedOffsetActsOnWholeTiles) {
  CBlockVMTC src(100, 70);
  MakeSource(src);
  CBlockVMTC dst(100, 70);
  // (40, 5, 1, 1) grows to source tile (1, 0); dpos (70, 40) acts as the origin
  // of its tile (2, 1).
  ASSERT_TRUE(dst.simpleCopy(src, TPoint{70, 40}, sBox{40, 5, 1, 1}));
  EXPECT_EQ(CommitArt(dst), "....\n..#.\n....\n");
  EXPECT_EQ(dst.getColor(64 + 8, 32 + 3), 0xFFFF0000u);
  EXPECT_EQ(dst.getColor(70, 40), 0x00FFFFFFu);
}

// The box grows to source tiles 0 and 1, and x = 60 is destination tile 1. Source tile 0 lands on
// dst tile 1, which moves (5, 0) to (37, 0). Source tile 1 would land on tile 2, which is outside
// the two-column grid, so it is skipped.
TEST(BlockImageCopy, AreaCopyReachingPastTheDestinationGridSkipsThoseTiles) {
  CBlockVMTC src(64, 64);
  src.setPixel(5, 0, 0xFF0000FFu);   // tile (0, 0)
  src.setPixel(40, 0, 0xFF00FF00u);  // tile (1, 0)
  CBlockVMTC dst(64, 64);
  // Columns 30..33 straddle source tiles 0 and 1; from destination tile 1 the
  // second lands on tile 2, which the destination does not have.
  ASSERT_TRUE(dst.simpleCopy(src, TPoint{60, 0}, sBox{30, 0, 4, 1}));
  EXPECT_EQ(CommitArt(dst), ".#\n..\n");
  EXPECT_EQ(dst.getColor(32 + 5, 0), 0xFF0000FFu);
  // Nothing left after clipping: false.
  EXPECT_FALSE(dst.simpleCopy(src, TPoint{64, 0}, sBox{0, 0, 4, 1}));
}

// Copying an uncommitted record releases the destination's memory and takes the source background.
// A committed source with edge 16 is refused, and the destination record keeps its state and
// background.
TEST(BlockImageCopy, CopyBlockPackTakesTheSourceBackground) {
  CBlockVMTC a(64, 64);
  CBlockVMTC b(64, 64);
  SBlockPack& s = *a.seekBlockBP(0, 0, false);
  s.bgCol.all = 0x11223344u;
  SBlockPack& d = *b.seekBlockBP(0, 0, true);
  ASSERT_TRUE(d.commit);
  EXPECT_TRUE(b.copyBlockPack(d, s));
  EXPECT_FALSE(d.commit);
  EXPECT_EQ(d.bgCol.all, 0x11223344u);
  EXPECT_EQ(b.getImageDataBytes(), 0u);

  // A committed tile of another size is refused instead of read past its end.
  CBlockVMTC small(64, 64, 16);
  SBlockPack& s16 = *small.seekBlockBP(0, 0, true);
  EXPECT_FALSE(b.copyBlockPack(d, s16));
  EXPECT_FALSE(d.commit);
  EXPECT_EQ(d.bgCol.all, 0x11223344u);
}

// ---------------------------------------------------------------------------
// Failed commits

TEST(BlockImageCommitFailure, ATileThatCannotGetMemoryStaysAsItWas) {
  // Inside the NoTileMemory scope every commit fails, and WarningCollector gathers the warnings.
  // The three failures here are commitBlock, seekBlockBP with need, and seekPixelPtr with need.
  CBlockVMTC img(100, 70);
  WarningCollector warnings;
  {
    NoTileMemory none;
    SBlockPack& p = *img.seekBlockBP(1, 1, false);
    p.bgCol.all = 0x7F010203u;
    EXPECT_FALSE(img.commitBlock(p));
    EXPECT_FALSE(p.commit);
    EXPECT_EQ(p.vAddr, nullptr);
    EXPECT_EQ(p.bgCol.all, 0x7F010203u);
    // seekBlockBP with need still answers the record, uncommitted.
    EXPECT_EQ(img.seekBlockBP(1, 1, true), &p);
    EXPECT_EQ(img.seekPixelPtr(40, 40, true), nullptr);
  }
  EXPECT_EQ(img.getImageDataBytes(), 0u);
  // Outside any operation scope every failed commit warns by itself.
  ASSERT_EQ(warnings.count(), 3);
  EXPECT_EQ(warnings.messages()[0], kCommitFailed);
}

// filterArea acts as one operation. Its 4 x 3 = 12 pieces each fail to commit, but only one
// warning is raised.
TEST(BlockImageCommitFailure, OneOperationWarnsOnceHoweverManyTilesFail) {
  CBlockVMTC img(100, 70);
  WarningCollector warnings;
  NoTileMemory none;
  sBox box{0, 0, 100, 70};
  int32_t pieces = 0;
  ASSERT_TRUE(img.filterArea(box, [&](CBlockImage& image, const sBox& piece) {
    ++pieces;
    EXPECT_EQ(image.seekBlock(piece.x, piece.y, true)->commit, false);
  }));
  EXPECT_EQ(pieces, 12);
  EXPECT_EQ(warnings.count(), 1);

  // Nested scopes: only the outermost warns, and each tells its own count.
  warnings.clear();
  {
    // Nested CCommitWarningScope objects each count the failures made during their lifetime, so
    // the outer count of 3 includes the inner 2. Only the outermost scope raises a warning, and it
    // does so when it ends.
    CCommitWarningScope outer;
    img.setPixel(0, 0, 0);
    {
      CCommitWarningScope inner;
      img.setPixel(40, 0, 0);
      img.setPixel(80, 0, 0);
      EXPECT_EQ(inner.failures(), 2);
    }
    EXPECT_EQ(outer.failures(), 3);
    EXPECT_EQ(warnings.count(), 0);
  }
  EXPECT_EQ(warnings.count(), 1);

  // A scope in which nothing failed warns nothing.
  warnings.clear();
  { CCommitWarningScope quiet; }
  EXPECT_EQ(warnings.count(), 0);
}

// The whole copy and the area copy each return false at their first failed commit and raise one
// warning each, so there are two warnings in all and no bytes committed.
TEST(BlockImageCommitFailure, CopiesStopAtTheFirstFailedCommit) {
  CBlockVMTC src(100, 70);
  src.PixelFill(0xFF000000u);
  src.setPixel(0, 0, 0xFF000001u);
  src.setPixel(99, 69, 0xFF000001u);
  CBlockVMTC dst(100, 70);
  WarningCollector warnings;
  NoTileMemory none;
  EXPECT_FALSE(dst.simpleCopy(src));
  EXPECT_FALSE(dst.simpleCopy(src, TPoint{0, 0}, sBox{0, 0, 100, 70}));
  EXPECT_EQ(dst.getImageDataBytes(), 0u);
  EXPECT_EQ(warnings.count(), 2);
}

}  // namespace
