/*
 * Tests writing layer and mask tiles as a sequence of run chunks and reading them back into a grid
 * of tiles in row-major order. Each chunk has an 8-byte head (tag and size) and a 32-byte run head
 * carrying a tile size, a kind and a tile count: kind 1 holds packed pixels of committed tiles,
 * kind 2 one 4-byte value per uniform tile. The tests check the run layout through RunList, that a
 * round trip gives the same pixels, the same committed tiles and identical bytes, and that wrong
 * tile sizes, runs past the grid and damaged fields give their own result codes.
 */
#include "main/files/tileRuns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/raster/vch.h"
#include "main/raster/vclStream.h"
#include "main/raster/vtc.h"
#include "main/system/leBytes.h"
#include "support/tiles.h"
#include "support/memoryStreams.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::StreamBytes;
using testsupport::CommitArt;

// The chunks of a stream of runs as "tag kind count" words.
std::string RunList(const Bytes& b) {
  // Stops once fewer than 40 bytes (chunk head plus run head) remain; the tag is at 0, the kind at
  // 16 and the count at 20, and each step skips 8 plus the chunk's size field.
  std::string out;
  for (size_t at = 0; at + 40 <= b.size();) {
    out += std::string(reinterpret_cast<const char*>(&b[at]), 4) + " k" +
           std::to_string(le::Load32(&b[at + 16])) + " n" + std::to_string(le::Load32(&b[at + 20])) +
           " ";
    at += 8 + le::Load32(&b[at + 4]);
  }
  return out;
}

// Paints a recognisable pattern into tile t (row-major) of a 32-pixel grid.
void PaintTile(CBlockVMTC& img, int32_t t, int32_t across) {
  // Tile 7 in a grid 5 across starts at x 64, y 32.
  const int32_t x0 = (t % across) * 32, y0 = (t / across) * 32;
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x)
      img.setPixel(x0 + x, y0 + y, uint32_t(0xFF000000u | uint32_t(t * 7919 + y * 131 + x)));
}

Bytes WriteLayer(const CBlockVMTC& img) {
  TMemoryStream s;
  EXPECT_EQ(WriteLayerTiles(s, img), frSuccess);
  return StreamBytes(s);
}

TFileResult ReadLayer(const Bytes& b, CBlockVMTC& img, int32_t across, int32_t down) {
  TMemoryStream s;
  EXPECT_TRUE(s.WriteBuffer(b.data(), int64_t(b.size())));
  EXPECT_TRUE(s.SetPosition(0));
  return ReadLayerTiles(s, img, across, down);
}

// a is cast to a layer image, so this is for layer images only.
bool SamePixels(const CBlockImage& a, const CBlockVMTC& b) {
  const auto& ta = static_cast<const CBlockVMTC&>(a);
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (ta.getColor(x, y) != b.getColor(x, y)) return false;
  return true;
}

TEST(TileRuns, UniformTilesAreOneValueRunAndStayWithoutMemoryAfterLoading) {
  CBlockVMTC img(5 * 32, 3 * 32);
  // The tile at column 3, row 1 gets its own uniform colour without being committed, so every one
  // of the 15 tiles is uniform.
  img.seekBlockBP(3, 1, false)->bgCol.all = 0x80112233u;
  const Bytes b = WriteLayer(img);
  EXPECT_EQ(RunList(b), "QBIM k2 n15 ");
  // One chunk: an 8-byte head, a 32-byte run head and 15 values of 4 bytes.
  EXPECT_EQ(b.size(), 8u + 32 + 15 * 4);

  CBlockVMTC back(5 * 32, 3 * 32);
  ASSERT_EQ(ReadLayer(b, back, 5, 3), frSuccess);
  // Uniform tiles come back as values only, so no tile is committed after loading.
  EXPECT_EQ(back.getCommitBlockCount(), 0);
  EXPECT_EQ(back.getColor(3 * 32 + 5, 32 + 9), 0x80112233u);
  EXPECT_EQ(WriteLayer(back), b);
}

TEST(TileRuns, CommittedTilesGoInRunsOfSixteenAndRunsWrapOverRows) {
  struct Case {
    const char* what;
    std::vector<int32_t> painted;
    const char* runs;
  };
  // A grid of 6 x 4 tiles.
  const Case cases[] = {
      {"17 in a row", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
       "QBIM k1 n16 QBIM k1 n1 QBIM k2 n7 "},
      {"one between uncommitted", {8}, "QBIM k2 n8 QBIM k1 n1 QBIM k2 n15 "},
      {"wraps from row end to row start", {5, 6}, "QBIM k2 n5 QBIM k1 n2 QBIM k2 n17 "},
      {"the last tile", {23}, "QBIM k2 n23 QBIM k1 n1 "},
  };
  for (const Case& c : cases) {
    // At 123 pixels high the image still counts 4 rows of tiles, and the last row is only partly
    // inside it.
    CBlockVMTC img(6 * 32, 4 * 32 - 5);  // the bottom tiles reach past the image
    for (int32_t t : c.painted) PaintTile(img, t, 6);
    const Bytes b = WriteLayer(img);
    EXPECT_EQ(RunList(b), c.runs) << c.what;

    CBlockVMTC back(6 * 32, 4 * 32 - 5);
    ASSERT_EQ(ReadLayer(b, back, 6, 4), frSuccess) << c.what;
    EXPECT_EQ(CommitArt(back), CommitArt(img)) << c.what;
    EXPECT_TRUE(SamePixels(img, back)) << c.what;
    EXPECT_EQ(WriteLayer(back), b) << c.what << ": the round trip is byte-identical";
  }
}

TEST(TileRuns, LargeInMemoryTilesTakeStoredTilesAsRegions) {
  CBlockVMTC img(5 * 32, 2 * 32);
  PaintTile(img, 1, 5);
  PaintTile(img, 7, 5);
  img.seekBlockBP(4, 0, false)->bgCol.all = 0xFF0000FFu;
  const Bytes b = WriteLayer(img);

  // The reader's tiles are 128 pixels while the stream holds 32-pixel tiles, so each stored tile
  // is written as one region of a larger tile; the uniform tile (4, 0) is included.
  CBlockVMTC big(5 * 32, 2 * 32, 128);
  ASSERT_EQ(big.BlockUnitSize(), 128);
  ASSERT_EQ(ReadLayer(b, big, 5, 2), frSuccess);
  EXPECT_TRUE(SamePixels(big, img));
}

TEST(TileRuns, MaskRunsRoundTrip) {
  // Mask tiles are 64 pixels, so this is a 3 x 2 grid. The painted square is tile 4 and the
  // uniform one is tile 3, which gives a uniform run of 4, one packed tile, then a uniform run of
  // 1.
  CBlockVCH mask(3 * 64, 2 * 64);
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) mask.setPixel(64 + x, 64 + y, uint32_t(x ^ y));
  mask.seekBlockBP(0, 1, false)->bgCol.all = 0xFF;
  TMemoryStream s;
  ASSERT_EQ(WriteMaskTiles(s, mask), frSuccess);
  const Bytes b = StreamBytes(s);
  EXPECT_EQ(RunList(b), "QBMK k2 n4 QBMK k1 n1 QBMK k2 n1 ");

  CBlockVCH back(3 * 64, 2 * 64);
  ASSERT_TRUE(s.SetPosition(0));
  ASSERT_EQ(ReadMaskTiles(s, back, 3, 2), frSuccess);
  EXPECT_EQ(CommitArt(back), CommitArt(mask));
  for (int32_t y = 0; y < back.Height(); ++y)
    for (int32_t x = 0; x < back.Width(); ++x) ASSERT_EQ(back.getColor(x, y), mask.getColor(x, y));
  TMemoryStream again;
  ASSERT_EQ(WriteMaskTiles(again, back), frSuccess);
  EXPECT_EQ(StreamBytes(again), b);
}

// Seven stored tiles in one run, read over a grid of six tiles: a one-value
// run sets the tiles before the first one outside the grid and answers the
// store code there; a packed run is refused whole.
TEST(TileRuns, ARunPastTheGridAnswersTheStoreCodeAtItsFirstTileOutside) {
  struct Case {
    const char* what;
    bool mask;
    bool packed;
    int32_t unit;  // the reading image's tile size
    const char* runs;
    TFileResult code;
  };
  const Case cases[] = {
      {"layer, one-value run", false, false, 32, "QBIM k2 n7 ", frTileStore},
      {"layer, one-value run into 128-pixel tiles", false, false, 128, "QBIM k2 n7 ", frTileStore},
      {"layer, packed run", false, true, 32, "QBIM k1 n7 ", frTileStore},
      {"mask, one-value run", true, false, 64, "QBMK k2 n7 ", frMaskTileStore},
      {"mask, packed run", true, true, 64, "QBMK k1 n7 ", frMaskTileStore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Layers are written in 32-pixel tiles and masks in 64-pixel tiles, the only sizes the writers
    // accept.
    const int32_t tile = c.mask ? 64 : 32;
    // A distinct value per tile lets each tile's placement be checked.
    const auto value = [&](int32_t t) { return c.mask ? uint32_t(0x10 + t) : 0x80102030u + t; };
    TMemoryStream s;
    if (c.mask) {
      CBlockVCH src(7 * tile, tile);
      for (int32_t t = 0; t < 7; ++t) {
        // The one-value case only sets each tile's uniform value; the packed case paints row 5 so
        // that each tile is committed.
        if (!c.packed) src.seekBlockBP(t, 0, false)->bgCol.all = value(t);
        for (int32_t x = 0; c.packed && x < tile; ++x) src.setPixel(t * tile + x, 5, value(t));
      }
      ASSERT_EQ(WriteMaskTiles(s, src), frSuccess);
    } else {
      CBlockVMTC src(7 * tile, tile);
      for (int32_t t = 0; t < 7; ++t) {
        if (!c.packed) src.seekBlockBP(t, 0, false)->bgCol.all = value(t);
        if (c.packed) PaintTile(src, t, 7);
      }
      ASSERT_EQ(WriteLayerTiles(s, src), frSuccess);
    }
    ASSERT_EQ(RunList(StreamBytes(s)), c.runs);
    ASSERT_TRUE(s.SetPosition(0));
    // Both images are built so back can refer to either one; only the one matching c.mask is read.
    // Their grid is 6 tiles across while the stream holds 7.
    CBlockVCH maskBack(6 * tile, tile, c.unit);
    CBlockVMTC layerBack(6 * tile, tile, c.unit);
    const CBlockImage& back = c.mask ? static_cast<const CBlockImage&>(maskBack) : layerBack;
    EXPECT_EQ(c.mask ? ReadMaskTiles(s, maskBack, 6, 1) : ReadLayerTiles(s, layerBack, 6, 1),
              c.code);
    ASSERT_EQ(back.BlockUnitSize(), c.unit);
    if (c.packed) {
      EXPECT_EQ(back.getCommitBlockCount(), 0) << "nothing of a refused packed run is stored";
      continue;
    }
    // Tiles 0 to 5 already hold their values from the one-value run before tile 6 fails.
    for (int32_t t = 0; t < 6; ++t) {
      const uint32_t at = c.mask ? maskBack.getColor(t * tile + 3, 3)
                                 : layerBack.getColor(t * tile + 3, 3);
      EXPECT_EQ(at, value(t)) << "tile " << t;
    }
  }
}

TEST(TileRuns, WritersRefuseOtherTileSizes) {
  // 128-pixel layer tiles and 32-pixel mask tiles are both refused before any byte is written.
  CBlockVMTC big(64, 64, 128);
  TMemoryStream s;
  EXPECT_EQ(WriteLayerTiles(s, big), frTileSize);
  CBlockVCH small(64, 64, 32);
  EXPECT_EQ(WriteMaskTiles(s, small), frMaskTileSize);
  EXPECT_EQ(s.GetSize(), 0);
}

TEST(TileRuns, DamagedRunsGiveTheirCodes) {
  // Grid 4 x 1: a kind-1 run of 2 tiles, then a kind-2 run of 2.
  CBlockVMTC img(4 * 32, 32);
  PaintTile(img, 0, 4);
  PaintTile(img, 1, 4);
  const Bytes good = WriteLayer(img);
  ASSERT_EQ(RunList(good), "QBIM k1 n2 QBIM k2 n2 ");
  // Offset of the second chunk: its 8-byte head plus the first chunk's size.
  const size_t second = 8 + le::Load32(&good[4]);

  struct Case {
    const char* what;
    size_t at;  // offset of a 32-bit field to replace, or SIZE_MAX
    uint32_t value;
    size_t cut;  // keep only this many bytes (SIZE_MAX: all)
    TFileResult code;
  };
  const size_t none = SIZE_MAX;
  // Run head offsets: 8 tile size, 16 kind, 20 count, 24 packed length, 28 raw length. Two 32 x 32
  // tiles of 4 bytes need 8192 raw bytes, so 4096 is wrong; a count of 3 after the 2 packed tiles
  // would need 5 tiles in a grid of 4.
  const Case cases[] = {
      {"wrong tag", 0, ChunkTag("QBMK"), none, frChunkTag},
      {"stored tile size 16", 8, 16, none, frTileSize},
      {"kind 3", 16, 3, none, frTileRunKind},
      {"no tiles", 20, 0, none, frTileRunEmpty},
      {"raw length not count x 4096", 28, 4096, none, frTileRunLength},
      {"packed length 0", 24, 0, none, frTileRunLength},
      {"packed length past the chunk", 24, 1 << 20, none, frTileRunLength},
      {"count past the grid", second + 20, 3, none, frTileRunLength},
      {"size past the end", 4, 1 << 30, none, frTileRunLength},
      {"uniform run with a huge count", second + 20, 0x40000000, none, frTileRunLength},
      {"cut inside a head", none, 0, 20, frReadShort},
      {"cut inside packed data", none, 0, second - 8, frTileRunLength},
      {"cut at the chunk boundary", none, 0, second, frReadShort},
      {"cut inside the values", none, 0, good.size() - 4, frTileRunLength},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    if (c.at != none) le::Store32(&b[c.at], c.value);
    if (c.cut != none) b.resize(c.cut);
    CBlockVMTC back(4 * 32, 32);
    EXPECT_EQ(ReadLayer(b, back, 4, 1), c.code) << c.what;
  }
  // The mask reader answers with the mask codes.
  CBlockVCH mask(64, 64);
  TMemoryStream s;
  ASSERT_EQ(WriteMaskTiles(s, mask), frSuccess);
  Bytes b = StreamBytes(s);
  // A stored tile size of 32 in a mask run gets the mask's own tile-size code.
  le::Store32(&b[8], 32);
  TMemoryStream in;
  ASSERT_TRUE(in.WriteBuffer(b.data(), int64_t(b.size())));
  ASSERT_TRUE(in.SetPosition(0));
  EXPECT_EQ(ReadMaskTiles(in, mask, 1, 1), frMaskTileSize);
}

}  // namespace
