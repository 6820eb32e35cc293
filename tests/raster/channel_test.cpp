/*
 * Tests the one-byte-per-pixel raster channel TChannel and the free helpers that go with it: row
 * layout, clamped access and clipping, pixel mixing, copy clipping, BMP header bytes and file
 * output, fills, copies, search, edge marking, growth and mirroring. Load and Dump convert between
 * nested row vectors, top row first, and channel pixels, so most tests load a small grid, run one
 * operation and compare the dumped grid. The ChannelFiles fixture supplies a scratch directory
 * dir_, and ReadFile returns a written file's bytes for exact comparison.
 */
#include "main/raster/channel.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "main/raster/dibTypes.h"
#include "support/fileTestDir.h"

namespace channel_test {
namespace {

using testsupport::CFileTestDir;
using testsupport::ReadFile;

using Rows = std::vector<std::vector<int>>;

// Rows listed top row first.
void Load(TChannel& ch, const Rows& rows) {
  // Width comes from the first row and height from the row count. A failed ASSERT_TRUE only
  // returns from this void helper, as gtest fatal assertions do, so the calling test keeps
  // running.
  ASSERT_TRUE(ch.Resize(int32_t(rows[0].size()), int32_t(rows.size())));
  for (size_t y = 0; y < rows.size(); ++y) {
    // y counts from the top here, the same order getColor uses in Dump, so Load followed by Dump
    // returns the input grid.
    for (size_t x = 0; x < rows[y].size(); ++x)
      *ch.seek(int32_t(x), int32_t(y)) = uint8_t(rows[y][x]);
  }
}

Rows Dump(const TChannel& ch) {
  // The grid is preallocated at Height rows of Width values, so an empty channel dumps as an empty
  // Rows.
  Rows rows(size_t(ch.Height()), std::vector<int>(size_t(ch.Width())));
  for (int32_t y = 0; y < ch.Height(); ++y) {
    for (int32_t x = 0; x < ch.Width(); ++x)
      rows[size_t(y)][size_t(x)] = ch.getColor(x, y);
  }
  return rows;
}

class ChannelFiles : public CFileTestDir {};

// The state a default-built channel or a refused Resize must leave: disabled, zero size, and
// neither a buffer nor a row table.
void ExpectEmpty(const TChannel& ch) {
  EXPECT_FALSE(ch.isEnable());
  EXPECT_EQ(ch.Width(), 0);
  EXPECT_EQ(ch.Height(), 0);
  EXPECT_EQ(ch.Buffer(), nullptr);
  EXPECT_EQ(ch.YTable(), nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------
// Storage and addressing

TEST(ChannelStorage, RowsAreStoredBottomUpThroughTheTable) {
  // For a 3 x 2 channel the row table holds the byte offset of each row, and the top row (y 0)
  // sits at offset 3, after the bottom row, as in a bottom-up BMP.
  TChannel ch(3, 2);
  ASSERT_TRUE(ch.isEnable());
  EXPECT_EQ(ch.YTable()[0], 3);
  EXPECT_EQ(ch.YTable()[1], 0);
  // seek adds x to the table offset: (0, 0) gives 3 + 0, and (2, 1) gives 0 + 2.
  EXPECT_EQ(ch.seek(0, 0), ch.Buffer() + 3);
  EXPECT_EQ(ch.seek(2, 1), ch.Buffer() + 2);
  EXPECT_EQ(ch.getPixelBytes(), 1);
  // A step of -3 moves one row down the image by moving back one width in memory; 6 image bytes
  // for 3 x 2 shows that channel rows carry no padding.
  EXPECT_EQ(ch.getSkipLineSize(), -3);
  EXPECT_FALSE(ch.isTopDown());
  EXPECT_EQ(ch.getImageDataBytes(), 6u);

  // In general row y starts at (height - 1 - y) * width: 8, 4 and 0 for a width of 4 and a height
  // of 3.
  TChannel tall(4, 3);
  ASSERT_TRUE(tall.isEnable());
  EXPECT_EQ(std::vector<int32_t>(tall.YTable(), tall.YTable() + 3),
            (std::vector<int32_t>{8, 4, 0}));

  Load(ch, {{1, 2, 3}, {4, 5, 6}});
  // The top row {1, 2, 3} lands in the last three bytes of the buffer.
  EXPECT_EQ(std::vector<int>(ch.Buffer(), ch.Buffer() + 6), (std::vector<int>{4, 5, 6, 1, 2, 3}));
}

TEST(ChannelStorage, AddressRecordAndSizeRecordReadTheImageFields) {
  TChannel ch(3, 2);
  // TCDS exposes the address record shared with the DibPixelAddr helpers, so its fields must alias
  // the channel's own buffer and table.
  const TCDataStruct& d = *ch.TCDS();
  EXPECT_EQ(d.m_dwWidth, 3);
  EXPECT_EQ(d.m_dwHeight, 2);
  EXPECT_EQ(d.m_pBuffer, ch.Buffer());
  EXPECT_EQ(d.m_pTable, ch.YTable());
  EXPECT_EQ(ch.PSZ()->x, 3);
  EXPECT_EQ(ch.PSZ()->y, 2);
  // The address is the buffer plus table[0] plus x: 3 + 1 = 4.
  EXPECT_EQ(DibPixelAddr8(d, 1, 0), ch.Buffer() + 4);

  // A top-down 32-bit layout of 4 x 2 pixels.
  uint8_t buf[32] = {};
  // Offsets 0 and 16 describe a top-down layout whose rows are 4 pixels of 4 bytes.
  int32_t table[2] = {0, 16};
  TCDataStruct t{};
  t.m_dwWidth = 4;
  t.m_dwHeight = 2;
  t.m_pBuffer = buf;
  t.m_pTable = table;
  // (1, 1) is table[1] + 1 * 4 = 20, and (3, 0) is 0 + 3 * 4 = 12.
  EXPECT_EQ(reinterpret_cast<uint8_t*>(DibPixelAddr32(t, 1, 1)), buf + 20);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(DibPixelAddr32(t, 3, 0)), buf + 12);
}

TEST(ChannelStorage, ResizeRefusalsLeaveAnEmptyChannel) {
  struct Case {
    int32_t x, y;
    bool result;
  };
  // Zero sizes succeed but leave nothing allocated; negative sizes are refused. 46340 squared
  // (2147395600) still fits in INT32_MAX, while 46341 squared (2147488281) does not, and INT32_MAX
  // times 2 overflows at once.
  const Case cases[] = {
      {0, 0, true},          {0, 5, true},          {7, 0, true},          {-1, 5, false},
      {5, -1, false},        {70000, 70000, false}, {46341, 46341, false},  // one step past the
                                                                            // 32-bit row offsets
      {INT32_MAX, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " x " + std::to_string(c.y));
    // Each case starts from an enabled 4 x 4 channel, so ExpectEmpty shows that success on a zero
    // size and every refusal both drop the old storage.
    TChannel ch(4, 4);
    ASSERT_TRUE(ch.isEnable());
    EXPECT_EQ(ch.Resize(c.x, c.y), c.result);
    ExpectEmpty(ch);
  }
}

TEST(ChannelStorage, ConstructorsAndValidity) {
  TChannel empty;
  ExpectEmpty(empty);
  // IsValid accepts a null pointer and returns false instead of dereferencing it.
  EXPECT_FALSE(CDibCore::IsValid(nullptr));
  EXPECT_FALSE(CDibCore::IsValid(&empty));

  TChannel bySize(sSize{5, 3});
  EXPECT_TRUE(CDibCore::IsValid(&bySize));
  EXPECT_EQ(bySize.Width(), 5);
  EXPECT_EQ(bySize.Height(), 3);

  TChannel src;
  Load(src, {{1, 2, 3}, {4, 5, 6}});
  TChannel copy(src);
  EXPECT_EQ(Dump(copy), (Rows{{1, 2, 3}, {4, 5, 6}}));
  // The copy has its own buffer, so writing to one channel cannot change the other.
  EXPECT_NE(copy.Buffer(), src.Buffer());

  TChannel copyOfEmpty(empty);
  ExpectEmpty(copyOfEmpty);

  // Every field starts at 9, so a field that getBox failed to overwrite would show up.
  sBox box{9, 9, 9, 9};
  EXPECT_TRUE(src.getBox(box));
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(box.y, 0);
  EXPECT_EQ(box.w, 3);
  EXPECT_EQ(box.h, 2);
  // Only the false result is checked for the empty channel; the box contents after a failure are
  // not part of the contract tested here.
  EXPECT_FALSE(empty.getBox(box));
}

TEST(ChannelStorage, ClampedAccessAndClipping) {
  TChannel ch;
  Load(ch, {{1, 2, 3}, {4, 5, 6}});
  // seekInside clamps each coordinate on its own: (-5, 9) becomes (0, 1) and (7, -1) becomes (2,
  // 0).
  EXPECT_EQ(ch.seekInside(-5, 9), ch.seek(0, 1));
  EXPECT_EQ(ch.seekInside(7, -1), ch.seek(2, 0));
  // PixelGet clamps the same way: (-1, -1) reads (0, 0), (10, 10) reads (2, 1), and (1, 5) reads
  // (1, 1), which is 5.
  EXPECT_EQ(ch.PixelGet(-1, -1), 1);
  EXPECT_EQ(ch.PixelGet(10, 10), 6);
  EXPECT_EQ(ch.PixelGet(1, 5), 5);

  TChannel empty;
  // With no pixels to clamp to, the pointer is null and the value read is 0.
  EXPECT_EQ(empty.seekInside(0, 0), nullptr);
  EXPECT_EQ(empty.PixelGet(0, 0), 0);

  // sRect ends are exclusive: x from -1 to 10 clips to [0, 3), and y from 1 to 5 clips to [1, 2).
  sRect r{-1, 1, 10, 5};
  EXPECT_TRUE(ch.clipping(r));
  EXPECT_EQ(r.x0, 0);
  EXPECT_EQ(r.y0, 1);
  EXPECT_EQ(r.x1, 3);
  EXPECT_EQ(r.y1, 2);
  // sBox keeps a start and a size: x 2 to 7 clips to 2 to 3 (w 1), and y -3 to 1 clips to 0 to 1
  // (h 1).
  sBox b{2, -3, 5, 4};
  EXPECT_TRUE(ch.clipping(b));
  EXPECT_EQ(b.x, 2);
  EXPECT_EQ(b.y, 0);
  EXPECT_EQ(b.w, 1);
  EXPECT_EQ(b.h, 1);
  // The box starts at x 3, which equals the width, so nothing remains and the call fails.
  sBox out{3, 0, 2, 2};
  EXPECT_FALSE(ch.clipping(out));
}

// ---------------------------------------------------------------------------
// Pixel mixing

TEST(ChannelPixels, SetColorIsALinearMixInsideOnly) {
  struct Case {
    int pixel, col, a, expected;
  };
  // (col * a * 32897 + pixel * (8388735 - a * 32897)) >> 23, worked by hand.
  const Case cases[] = {
      {100, 200, 128, 150},  // (842163200 + 417791900) >> 23 = 150
      {100, 200, 255, 200},  // 1677747000 >> 23 = 200
      {100, 200, 0, 100},    // 838873500 >> 23 = 100
      {0, 255, 255, 255},    // 2139127425 >> 23 = 255
      {255, 0, 1, 254},      // 255 * 8355838 >> 23 = 254
  };
  for (const Case& c : cases) {
    TChannel ch;
    // The target is the bottom-right pixel of a 2 x 2 grid, so a mix that reached the wrong row or
    // column would change a zero that Dump does not inspect but getColor does.
    Load(ch, {{0, 0}, {0, c.pixel}});
    EXPECT_TRUE(ch.setColor(1, 1, uint8_t(c.col), uint8_t(c.a)));
    EXPECT_EQ(ch.getColor(1, 1), c.expected) << c.pixel << " " << c.col << " " << c.a;
  }
  TChannel ch;
  Load(ch, {{7, 7}, {7, 7}});
  // Each point lies one step outside a different side; setColor rejects it instead of clamping.
  for (const TPoint p : {TPoint{-1, 0}, TPoint{2, 0}, TPoint{0, -1}, TPoint{0, 2}}) {
    EXPECT_FALSE(ch.setColor(p.x, p.y, 200, 255));
  }
  // qr11_PixelPut returns nothing; writes outside the grid are dropped, and inside it an alpha of
  // 255 stores the colour exactly (200).
  ch.qr11_PixelPut(-1, 0, 200, 255);
  ch.qr11_PixelPut(0, 2, 200, 255);
  EXPECT_EQ(Dump(ch), (Rows{{7, 7}, {7, 7}}));
  ch.qr11_PixelPut(1, 0, 200, 255);
  EXPECT_EQ(Dump(ch), (Rows{{7, 200}, {7, 7}}));
}

TEST(ChannelPixels, SignedProductTableAndHalfTableMix) {
  // c * s * 2 / 255 truncated toward zero, stored modulo 256.
  EXPECT_EQ(SignedProductTable[128][50], 50);             // 12800 / 255 = 50.19
  EXPECT_EQ(SignedProductTable[128][uint8_t(-50)], -50);  // toward zero, not -51
  EXPECT_EQ(SignedProductTable[3][uint8_t(-128)], -3);    // -768 / 255 = -3.01
  EXPECT_EQ(SignedProductTable[1][127], 0);               // 254 / 255
  EXPECT_EQ(SignedProductTable[255][127], -2);            // 254 wraps to -2
  // A zero multiplier gives zero even for the most negative signed index.
  EXPECT_EQ(SignedProductTable[0][uint8_t(-128)], 0);

  struct Case {
    int byte, value, coverage, expected;
  };
  // Except at coverage 0 and 255, the cases move the byte by the table entry for the coverage and
  // s, where s is half the value minus half the byte, and the sum wraps modulo 256: 100 + 50 =
  // 150, 200 - 50 = 150, 1 + 253 = 254, 255 - 253 = 2.
  const Case cases[] = {
      {100, 200, 0, 100},                          // coverage 0 keeps the byte
      {100, 200, 255, 200},                        // coverage 255 stores the value exactly
      {1, 254, 255, 254},   {100, 200, 128, 150},  // s = 100 - 50 = 50, table 50
      {200, 100, 128, 150},                        // s = 50 - 100 = -50, table -50
      {1, 255, 254, 254},                          // s = 127, 64516 / 255 = 253 (stored as -3)
      {255, 0, 254, 2},                            // s = -127, table -253 (stored as 3)
  };
  for (const Case& c : cases) {
    uint8_t b = uint8_t(c.byte);
    MixByteByHalfTable(&b, uint8_t(c.value), uint8_t(c.coverage));
    EXPECT_EQ(b, c.expected) << c.byte << " " << c.value << " " << c.coverage;
  }
}

// ---------------------------------------------------------------------------
// Clipping of copies

TEST(ClipBlitBox, CasesInOrderOfTheClippingSteps) {
  struct Case {
    const char* name;
    sSize dst, src;
    TPoint dpos;
    sBox box;
    bool result;
    TPoint dposOut;
    sBox boxOut;
  };
  const sSize s20{20, 20};
  // Each side of the source box is clipped against the source size first, and dpos moves by the
  // same amount; the destination is clipped next, and the box moves with it. In "both sides":
  // source clipping turns x -5 into 0 (w 5) and y -5 into 0 (h 5), which moves dpos to (-2, 5);
  // destination clipping then moves x from -2 to 0, so box.x becomes 2 and w becomes 3.
  const Case cases[] = {
      {"source left of 0", s20, s20, {0, 0}, {-5, 0, 10, 10}, true, {5, 0}, {0, 0, 5, 10}},
      {"source past right", s20, s20, {0, 0}, {15, 0, 10, 10}, true, {0, 0}, {15, 0, 5, 10}},
      {"source starts at width", s20, s20, {0, 0}, {20, 0, 5, 5}, false, {}, {}},
      {"source ends at 0", s20, s20, {0, 0}, {-5, 0, 5, 5}, false, {}, {}},
      {"source above 0", s20, s20, {1, 2}, {0, -4, 3, 6}, true, {1, 6}, {0, 0, 3, 2}},
      {"destination negative", s20, s20, {-3, -4}, {0, 0, 10, 10}, true, {0, 0}, {3, 4, 7, 6}},
      {"destination past edge", s20, s20, {15, 18}, {0, 0, 10, 10}, true, {15, 18}, {0, 0, 5, 2}},
      {"destination at width", s20, s20, {20, 0}, {0, 0, 5, 5}, false, {}, {}},
      {"destination ends at 0", s20, s20, {-10, 0}, {0, 0, 10, 5}, false, {}, {}},
      {"both sides", {10, 10}, s20, {-7, 0}, {-5, -5, 10, 10}, true, {0, 5}, {2, 0, 3, 5}},
      {"zero width", s20, s20, {0, 0}, {0, 0, 0, 5}, false, {}, {}},
      {"negative width", s20, s20, {0, 0}, {5, 0, -2, 5}, false, {}, {}},
      {"empty destination", {0, 0}, s20, {0, 0}, {0, 0, 5, 5}, false, {}, {}},
      {"empty source", s20, {0, 0}, {0, 0}, {0, 0, 5, 5}, false, {}, {}},
      // Moving the point by -box.x passes INT32_MAX: refused, never wrapped.
      {"point overflow", s20, s20, {INT32_MAX - 5, 0}, {-10, 0, 20, 5}, false, {}, {}},
      {"far negative point", s20, s20, {INT32_MIN, 0}, {0, 0, 10, 10}, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPoint dpos = c.dpos;
    sBox box = c.box;
    // ASSERT stops this case on a wrong result before its outputs are read; outputs after a
    // refusal are not checked.
    ASSERT_EQ(ClipBlitBox(c.dst, c.src, dpos, box), c.result);
    if (!c.result) continue;
    EXPECT_EQ(dpos.x, c.dposOut.x);
    EXPECT_EQ(dpos.y, c.dposOut.y);
    EXPECT_EQ(box.x, c.boxOut.x);
    EXPECT_EQ(box.y, c.boxOut.y);
    EXPECT_EQ(box.w, c.boxOut.w);
    EXPECT_EQ(box.h, c.boxOut.h);
  }
}

// ---------------------------------------------------------------------------
// BMP headers and files

TEST(DibHeaders, RecordsStoreAndLoadAsLittleEndianBytes) {
  // Each field holds distinct bytes, so the expected array shows both the position and the
  // little-endian order of every field.
  const BITMAPFILEHEADER fh{0x4D42, 0x11223344, 0x5566, 0x7788, 0x99AABBCC};
  const std::array<uint8_t, 14> fileBytes = {0x42, 0x4D, 0x44, 0x33, 0x22, 0x11, 0x66,
                                             0x55, 0x88, 0x77, 0xCC, 0xBB, 0xAA, 0x99};
  EXPECT_EQ(StoreBitmapFileHeader(fh), fileBytes);
  const BITMAPFILEHEADER back = LoadBitmapFileHeader(fileBytes);
  EXPECT_EQ(back.bfType, 0x4D42);
  EXPECT_EQ(back.bfSize, 0x11223344u);
  EXPECT_EQ(back.bfReserved1, 0x5566);
  EXPECT_EQ(back.bfReserved2, 0x7788);
  EXPECT_EQ(back.bfOffBits, 0x99AABBCCu);

  // The signed fields (height -2, horizontal resolution -1) are stored as two's complement bytes.
  const BITMAPINFOHEADER ih{40, 3, -2, 1, 32, 3, 0x01020304, -1, 2834, 256, 7};
  const std::array<uint8_t, 40> infoBytes = {
      40, 0, 0, 0, 3,    0,    0,    0,    0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 32, 0, 3, 0, 0, 0,
      4,  3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x12, 0x0B, 0,    0,    0, 1, 0,  0, 7, 0, 0, 0};
  EXPECT_EQ(StoreBitmapInfoHeader(ih), infoBytes);
  const BITMAPINFOHEADER ib = LoadBitmapInfoHeader(infoBytes);
  EXPECT_EQ(ib.biHeight, -2);
  EXPECT_EQ(ib.biBitCount, 32);
  EXPECT_EQ(ib.biSizeImage, 0x01020304u);
  EXPECT_EQ(ib.biXPelsPerMeter, -1);
  EXPECT_EQ(ib.biYPelsPerMeter, 2834);
  EXPECT_EQ(ib.biClrImportant, 7u);

  const std::array<uint8_t, 4> quad = {1, 2, 3, 4};
  EXPECT_EQ(StoreRGBQuad(RGBQUAD{1, 2, 3, 4}), quad);
  // RGBQUAD fields run blue, green, red, reserved, so rgbRed is the third byte, 3.
  EXPECT_EQ(LoadRGBQuad(quad).rgbRed, 3);
}

TEST(DibHeaders, InfoHeadersOfEachDepth) {
  struct Case {
    int32_t width, dpi;
    int32_t stride8, stride24, pels;
  };
  // Pixels per metre: dpi * 100 / 2.54 truncated toward zero.
  const Case cases[] = {
      {1, 72, 4, 4, 2834},                        // 2834.6
      {3, 350, 4, 12, 13779},                     // 13779.5
      {4, 96, 4, 12, 3779},                       // 3779.5
      {5, 127, 8, 16, 5000},                      // exactly 5000
      {2, 0, 4, 8, 0},        {6, 1, 8, 20, 39},  // 39.4
      {7, -72, 8, 24, -2834},                     // toward zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    BITMAPINFOHEADER h{};
    // The return value is the stride, and biSizeImage is that stride times the height, 3.
    EXPECT_EQ(FillInfoHeader8(h, c.width, 3, c.dpi, 256), c.stride8);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, c.width);
    EXPECT_EQ(h.biHeight, 3);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biSizeImage, uint32_t(c.stride8 * 3));
    EXPECT_EQ(h.biXPelsPerMeter, c.pels);
    EXPECT_EQ(h.biYPelsPerMeter, c.pels);
    EXPECT_EQ(h.biClrUsed, 256u);
    EXPECT_EQ(h.biClrImportant, 0u);

    // The 24-bit and channel 8-bit headers take their width and height from the channel itself.
    TChannel ch(c.width, 3);
    BITMAPINFOHEADER h24{};
    EXPECT_EQ(ch.setupInfoHeader24(h24, c.dpi), c.stride24);
    EXPECT_EQ(h24.biBitCount, 24);
    EXPECT_EQ(h24.biSizeImage, uint32_t(c.stride24 * 3));
    EXPECT_EQ(h24.biClrUsed, 0u);
    EXPECT_EQ(h24.biXPelsPerMeter, c.pels);

    BITMAPINFOHEADER h32{};
    // Unlike FillInfoHeader8, this helper takes the dpi before the width and height.
    EXPECT_EQ(FillInfoHeader32(h32, c.dpi, c.width, 3), 4 * c.width);
    EXPECT_EQ(h32.biBitCount, 32);
    EXPECT_EQ(h32.biHeight, 3);
    EXPECT_EQ(h32.biSizeImage, uint32_t(12 * c.width));
    EXPECT_EQ(h32.biClrUsed, 0u);
    EXPECT_EQ(h32.biYPelsPerMeter, c.pels);

    BITMAPINFOHEADER h8{};
    // The second argument becomes biClrUsed, so a palette smaller than 256 can be declared.
    EXPECT_EQ(ch.setupInfoHeader8(h8, 16, c.dpi), c.stride8);
    EXPECT_EQ(h8.biClrUsed, 16u);
  }
}

TEST_F(ChannelFiles, SaveWritesTheExactGreyBitmap) {
  TChannel ch;
  Load(ch, {{1, 2, 3}, {4, 5, 6}});
  const auto path = dir_ / "grey.bmp";
  ASSERT_TRUE(ch.save(path, 72));

  // The pixel offset 1078 is the 14-byte file header, the 40-byte info header and 256 four-byte
  // palette entries.
  std::vector<uint8_t> expected = {
      'B',  'M',  0x3E, 0x04, 0, 0,        // file size 1078 + 4 * 2 = 1086
      0,    0,    0,    0,                 // reserved
      0x36, 0x04, 0,    0,                 // pixel offset 1078
      40,   0,    0,    0,                 // header size
      3,    0,    0,    0,                 // width
      2,    0,    0,    0,                 // height, positive: bottom-up
      1,    0,    8,    0,                 // planes, bits
      0,    0,    0,    0,                 // no compression
      8,    0,    0,    0,                 // image size: stride 4 * 2 rows
      0x12, 0x0B, 0,    0,                 // 2834 pixels per metre
      0x12, 0x0B, 0,    0,    0, 1, 0, 0,  // 256 colours used
      0,    0,    0,    0,
  };
  // The palette is a grey ramp: entry i holds i as blue, green and red, with a zero reserved byte.
  for (int i = 0; i < 256; ++i) {
    expected.insert(expected.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
  }
  // The bottom row comes first, each padded to 4 bytes.
  expected.insert(expected.end(), {4, 5, 6, 0, 1, 2, 3, 0});
  EXPECT_EQ(ReadFile(path), expected);
}

TEST_F(ChannelFiles, RowPaddingByWidth) {
  struct Case {
    int32_t width;
    size_t fileSize;
    std::vector<uint8_t> pixels;
  };
  const Case cases[] = {
      {1, 1078 + 4, {9, 0, 0, 0}},
      {4, 1078 + 4, {9, 9, 9, 9}},
      {5, 1078 + 8, {9, 9, 9, 9, 9, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    TChannel ch(c.width, 1);
    ch.PixelFill(9);
    const auto path = dir_ / "row.bmp";
    ASSERT_TRUE(ch.save(path, 0));
    const std::vector<uint8_t> bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), c.fileSize);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 1078, bytes.end()), c.pixels);
    // Only the low two bytes of bfSize are checked, which is enough for sizes under 65536.
    EXPECT_EQ(bytes[2] | (bytes[3] << 8), int(c.fileSize));
  }
}

TEST_F(ChannelFiles, SaveGrayBitmap8TakesAnyRowStep) {
  // Rows 5 bytes apart, read from the last one backwards.
  const uint8_t buf[15] = {1, 2, 0, 0, 0, 3, 4, 0, 0, 0, 5, 6, 0, 0, 0};
  const auto path = dir_ / "step.bmp";
  // The row at the given pointer is written first, and each later row is one step (-5) further on,
  // so the file holds 5 6, then 3 4, then 1 2, each padded from 2 to 4 bytes: 12 bytes.
  ASSERT_TRUE(SaveGrayBitmap8(path, 0, sSize{2, 3}, buf + 10, -5));
  const std::vector<uint8_t> bytes = ReadFile(path);
  ASSERT_EQ(bytes.size(), 1078u + 12);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 1078, bytes.end()),
            (std::vector<uint8_t>{5, 6, 0, 0, 3, 4, 0, 0, 1, 2, 0, 0}));
}

TEST_F(ChannelFiles, SaveReplacesAnExistingFile) {
  const auto path = dir_ / "old.bmp";
  { std::ofstream(path, std::ios::binary) << std::string(5000, 'x'); }
  TChannel ch(2, 2);
  ch.PixelFill(1);
  ASSERT_TRUE(ch.save(path, 0));
  EXPECT_EQ(std::filesystem::file_size(path), 1078u + 8);
}

TEST_F(ChannelFiles, FailuresAreReported) {
  TChannel ch(2, 2);
  ch.PixelFill(1);
  // A directory cannot be created as a file.
  EXPECT_FALSE(ch.save(dir_, 72));
  // The missing parent directory is not created.
  EXPECT_FALSE(ch.save(dir_ / "missing" / "x.bmp", 72));
  // The device accepts the open and fails the writes.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_FALSE(ch.save("/dev/full", 72));
  }

  // Refused before the file is touched: an existing file stays as it was.
  const auto path = dir_ / "keep.bmp";
  { std::ofstream(path, std::ios::binary) << "keep"; }
  TChannel empty;
  // An empty channel, a zero width, a negative height and a null pixel pointer are each refused
  // before the file is opened.
  EXPECT_FALSE(empty.save(path, 72));
  const uint8_t px[4] = {};
  EXPECT_FALSE(SaveGrayBitmap8(path, 72, sSize{0, 1}, px, 4));
  EXPECT_FALSE(SaveGrayBitmap8(path, 72, sSize{1, -1}, px, 4));
  EXPECT_FALSE(SaveGrayBitmap8(path, 72, sSize{1, 1}, nullptr, 4));
  // 1078 + 65536 * 65536 bytes does not fit the 32-bit file size.
  EXPECT_FALSE(SaveGrayBitmap8(path, 72, sSize{65536, 65536}, px, 0));
  // The old contents remain, which shows that none of the refusals opened the file for writing.
  EXPECT_EQ(ReadFile(path), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
}

// ---------------------------------------------------------------------------
// Fills and copies

TEST(ChannelOps, FillsClipAndRewriteTheBox) {
  TChannel ch(4, 3);
  ch.PixelFill(0);
  sBox box{-1, -1, 3, 3};
  // fillBox writes the clipped box back to the caller: (-1, -1, 3, 3) becomes (0, 0, 2, 2).
  EXPECT_TRUE(ch.fillBox(box, 5));
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(box.y, 0);
  EXPECT_EQ(box.w, 2);
  EXPECT_EQ(box.h, 2);
  // The overload with separate coordinates clips (3, 2, 10, 10) down to the single corner pixel
  // (3, 2).
  EXPECT_TRUE(ch.fillBox(3, 2, 10, 10, 7));
  sBox outside{4, 0, 2, 2};
  EXPECT_FALSE(ch.fillBox(outside, 9));
  EXPECT_FALSE(ch.fillBox(0, 0, 0, 3, 9));
  EXPECT_EQ(Dump(ch), (Rows{{5, 5, 0, 0}, {5, 5, 0, 0}, {0, 0, 0, 7}}));

  sBox xb{1, 1, 9, 9};
  // The box clips to columns 1 to 3 of rows 1 and 2, and 0x1FF acts as 0xFF: 5 ^ 255 = 250, 0 ^
  // 255 = 255, 7 ^ 255 = 248.
  EXPECT_TRUE(ch.effectXor(xb, 0x1FF));  // only the low byte counts
  EXPECT_EQ(Dump(ch), (Rows{{5, 5, 0, 0}, {5, 250, 255, 255}, {0, 255, 255, 248}}));
  ch.effectXorAll(0x0F);
  // XOR with 0x0F over the whole grid: 5 becomes 10, 250 becomes 245, and 248 becomes 247.
  EXPECT_EQ(Dump(ch), (Rows{{10, 10, 15, 15}, {10, 245, 240, 240}, {15, 240, 240, 247}}));

  sBox fb{2, 0, 5, 1};
  // The callback receives each pixel's address and the given value; the box (2, 0, 5, 1) clips to
  // a width of 2, and 15 + 3 = 18 in both pixels.
  EXPECT_TRUE(ch.fillEx(fb, 3, [](uint8_t* p, uint8_t a) { *p = uint8_t(*p + a); }));
  EXPECT_EQ(fb.w, 2);
  EXPECT_EQ(Dump(ch)[0], (std::vector<int>{10, 10, 18, 18}));

  TChannel empty;
  sBox eb{0, 0, 1, 1};
  EXPECT_FALSE(empty.fillBox(eb, 1));
  // On an empty channel these return without touching any memory; reaching the end of the test is
  // the check.
  empty.PixelFill(3);
  empty.effectXorAll(1);
}

TEST(ChannelOps, BltPartClipsIntoTheTarget) {
  TChannel src;
  Load(src, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  TChannel dst(2, 2);
  dst.PixelFill(0);
  // BltPart is called on the source. The destination clip moves dpos.x from -1 to 0 and box.x to 1
  // (w 2), and only 1 row fits below y 1, so source pixels 2 and 3 land in the bottom row.
  TPoint dpos{-1, 1};
  sBox box{0, 0, 3, 3};
  EXPECT_TRUE(src.BltPart(dst, dpos, box));
  EXPECT_EQ(dpos.x, 0);
  EXPECT_EQ(dpos.y, 1);
  EXPECT_EQ(box.x, 1);
  EXPECT_EQ(box.w, 2);
  EXPECT_EQ(box.h, 1);
  EXPECT_EQ(Dump(dst), (Rows{{0, 0}, {2, 3}}));

  // The whole source is placed at (1, 0), so destination column 1 receives source column 0 (1 and
  // 4) and column 0 keeps 0 and 2.
  EXPECT_TRUE(src.Blt(dst, 1, 0));
  EXPECT_EQ(Dump(dst), (Rows{{0, 1}, {2, 4}}));
  // x 2 equals the destination width, so the call fails and the destination is unchanged.
  EXPECT_FALSE(src.Blt(dst, 2, 0));
  EXPECT_EQ(Dump(dst), (Rows{{0, 1}, {2, 4}}));
}

TEST(ChannelOps, BltPartWithinOneChannelCopiesTheOriginalPixels) {
  const Rows start = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
  struct Case {
    const char* name;
    TPoint dpos;
    sBox box;
    Rows expected;
  };
  // Each copy overlaps its source, and the result always matches a copy from the original pixels.
  // In "down", a top-to-bottom row copy would repeat row 1 into every row below, but rows 1 to 3
  // must get the original rows 0 to 2.
  const Case cases[] = {
      {"down", {0, 1}, {0, 0, 4, 3}, {{1, 2, 3, 4}, {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}},
      {"up",
       {0, 0},
       {0, 1, 4, 3},
       {{5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}, {13, 14, 15, 16}}},
      {"right",
       {1, 0},
       {0, 0, 3, 4},
       {{1, 1, 2, 3}, {5, 5, 6, 7}, {9, 9, 10, 11}, {13, 13, 14, 15}}},
      {"down right",
       {1, 1},
       {0, 0, 3, 3},
       {{1, 2, 3, 4}, {5, 1, 2, 3}, {9, 5, 6, 7}, {13, 9, 10, 11}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TChannel ch;
    Load(ch, start);
    TPoint dpos = c.dpos;
    sBox box = c.box;
    EXPECT_TRUE(ch.BltPart(ch, dpos, box));
    EXPECT_EQ(Dump(ch), c.expected);
  }
}

TEST(ChannelOps, BltExPutsEverySourceValue) {
  TChannel src;
  Load(src, {{10, 200}, {30, 40}});
  TChannel dst;
  Load(dst, {{100, 100, 100}, {100, 100, 100}});
  TPoint dpos{1, -1};
  sBox box{0, 0, 2, 2};
  const fptrMixPixel1 putMax = [](uint8_t* p, uint8_t a) {
    if (a > *p) *p = a;
  };
  // bltEx is called on the destination with the source as an argument, the reverse of BltPart. The
  // -1 row clip moves box.y to 1, so only source row {30, 40} is combined, and the maximum with
  // 100 leaves every pixel unchanged.
  EXPECT_TRUE(dst.bltEx(src, dpos, box, putMax));
  EXPECT_EQ(dpos.y, 0);
  EXPECT_EQ(box.y, 1);
  EXPECT_EQ(Dump(dst), (Rows{{100, 100, 100}, {100, 100, 100}}));
  dpos = {1, 0};
  box = {0, 0, 2, 2};
  // Unclipped, source row {10, 200} meets destination row 0 at columns 1 and 2, and only 200 beats
  // 100.
  EXPECT_TRUE(dst.bltEx(src, dpos, box, putMax));
  EXPECT_EQ(Dump(dst), (Rows{{100, 100, 200}, {100, 100, 100}}));
  dpos = {3, 0};
  EXPECT_FALSE(dst.bltEx(src, dpos, box, putMax));
}

// ---------------------------------------------------------------------------
// Search, edges, growth and mirroring

TEST(ChannelOps, FindRectIsTheTightestBox) {
  TChannel ch(10, 10);
  ch.PixelFill(0);
  sRect r{-7, -7, -7, -7};
  // On failure the rectangle is left as it was, so callers must check the result before using it.
  EXPECT_FALSE(ch.findRect(r));
  EXPECT_EQ(r.x0, -7);  // untouched
  EXPECT_EQ(r.y1, -7);

  *ch.seek(4, 7) = 1;
  // The right and bottom ends are exclusive: the pixel (4, 7) gives [4, 5) by [7, 8).
  ASSERT_TRUE(ch.findRect(r));
  EXPECT_EQ(r.x0, 4);
  EXPECT_EQ(r.y0, 7);
  EXPECT_EQ(r.x1, 5);
  EXPECT_EQ(r.y1, 8);

  *ch.seek(9, 2) = 1;
  *ch.seek(0, 5) = 200;
  // Any non-zero value counts, 1 as well as 200.
  ASSERT_TRUE(ch.findRect(r));
  EXPECT_EQ(r.x0, 0);
  EXPECT_EQ(r.y0, 2);
  EXPECT_EQ(r.x1, 10);
  EXPECT_EQ(r.y1, 8);

  TChannel empty;
  EXPECT_FALSE(empty.findRect(r));
}

TEST(ChannelOps, ModifyEdgeMarksBorderAndNeighboursOfZero) {
  TChannel ch;
  Load(ch, {{0, 0, 0, 0, 0}, {0, 9, 9, 9, 0}, {0, 9, 9, 9, 0}, {0, 9, 9, 9, 0}, {0, 0, 0, 0, 0}});
  sBox box{0, 0, 5, 5};
  // Only the centre pixel becomes 255; every other 9 touches a zero in its row or column, and the
  // zeros stay as they are.
  EXPECT_TRUE(ch.modifyEdge(box, SetInteriorFull));
  EXPECT_EQ(
      Dump(ch),
      (Rows{
          {0, 0, 0, 0, 0}, {0, 9, 9, 9, 0}, {0, 9, 255, 9, 0}, {0, 9, 9, 9, 0}, {0, 0, 0, 0, 0}}));

  // The channel's own border is an edge even without a zero beside it; a
  // single zero marks its four neighbours.
  Load(ch, {{9, 9, 9, 9, 9}, {9, 9, 9, 9, 9}, {9, 9, 9, 0, 9}, {9, 9, 9, 9, 9}, {9, 9, 9, 9, 9}});
  box = {-3, -3, 20, 20};
  // The oversized box clips to the full 5 x 5 grid. The border pixels and the four neighbours of
  // the zero at (3, 2) keep 9, and the other five inner pixels become 255.
  EXPECT_TRUE(ch.modifyEdge(box, SetInteriorFull));
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(box.w, 5);
  EXPECT_EQ(Dump(ch), (Rows{{9, 9, 9, 9, 9},
                            {9, 255, 255, 9, 9},
                            {9, 255, 9, 0, 9},
                            {9, 255, 255, 9, 9},
                            {9, 9, 9, 9, 9}}));

  box = {5, 0, 1, 1};
  // The box starts at the width, so nothing is processed and the call fails.
  EXPECT_FALSE(ch.modifyEdge(box, SetInteriorFull));
}

TEST(ChannelOps, MakeInflateGrowsByOnePixel) {
  struct Case {
    const char* name;
    Rows start;
    Rows expected;
  };
  // Non-zero pixels take the first value, and zero pixels beside them, diagonals included, take
  // the second; the single pixel at (2, 2) gains a full 3 x 3 ring.
  const Case cases[] = {
      {"single pixel",
       {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 7, 0, 0}, {0, 0, 0, 0, 0}},
       {{0, 0, 0, 0, 0}, {0, 128, 128, 128, 0}, {0, 128, 255, 128, 0}, {0, 128, 128, 128, 0}}},
      // A run of zeros that starts or ends a line keeps that end.
      {"at the border",
       {{9, 0, 0}, {0, 0, 0}, {0, 0, 0}},
       {{255, 128, 0}, {128, 128, 0}, {0, 0, 0}}},
      // A one-pixel gap is both the start and the end of its run.
      {"one row", {{9, 0, 9, 0, 0}}, {{255, 128, 255, 128, 0}}},
      {"one column", {{0}, {3}, {0}, {0}}, {{128}, {255}, {128}, {0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TChannel ch;
    Load(ch, c.start);
    ch.makeInflate(255, 128);
    EXPECT_EQ(Dump(ch), c.expected);
  }

  TChannel ch;
  Load(ch, {{0, 3, 0}, {200, 0, 1}});
  // Here each non-zero pixel becomes 50 and each zero stays 0, even one beside a non-zero pixel.
  ch.makeInflateNA(50);
  EXPECT_EQ(Dump(ch), (Rows{{0, 50, 0}, {50, 0, 50}}));
}

TEST(ChannelOps, MakeInflateAASoftensTheRing) {
  struct Case {
    const char* name;
    Rows start;
    Rows expected;
  };
  // In the cases, a ring pixel touching the core along a row or column gets 84 (42 + 42), a
  // diagonal one gets 42, and the inner corner, touching along both, gets 126.
  const Case cases[] = {
      // Ring of 42, plus 42 where the ring touches the core along a row or
      // column.
      {"single pixel",
       {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 255, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
       {{0, 0, 0, 0, 0},
        {0, 42, 84, 42, 0},
        {0, 84, 255, 84, 0},
        {0, 42, 84, 42, 0},
        {0, 0, 0, 0, 0}}},
      // The inner corner touches the core along its row and its column.
      {"inner corner",
       {{255, 255, 0}, {255, 0, 0}, {0, 0, 0}},
       {{255, 255, 84}, {255, 126, 42}, {84, 42, 0}}},
      // A gap of one pixel opens and closes its run.
      {"one-pixel gap", {{255, 0, 255}}, {{255, 126, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TChannel ch;
    Load(ch, c.start);
    ch.makeInflateAA(255);
    EXPECT_EQ(Dump(ch), c.expected);
  }
}

TEST(ChannelOps, GrowthCrossesTheColumnStrips) {
  // Wider than one strip of the column pass: a pixel at the strip boundary
  // must still grow upwards and downwards.
  TChannel ch(5000, 3);
  ch.PixelFill(0);
  *ch.seek(4096, 1) = 1;
  *ch.seek(4095, 1) = 1;
  ch.makeInflate(255, 128);
  EXPECT_EQ(ch.getColor(4096, 0), 128);
  EXPECT_EQ(ch.getColor(4095, 2), 128);
  EXPECT_EQ(ch.getColor(4097, 0), 128);
  EXPECT_EQ(ch.getColor(4094, 2), 128);
  // Growth is one pixel only: column 4093, two steps from the pair, stays 0.
  EXPECT_EQ(ch.getColor(4093, 1), 0);
  sRect r{};
  ASSERT_TRUE(ch.findRect(r));
  EXPECT_EQ(r.x0, 4094);
  // The exclusive right end 4098 confirms the ring stops at column 4097.
  EXPECT_EQ(r.x1, 4098);
}

TEST(ChannelOps, Mirroring) {
  TChannel ch;
  Load(ch, {{1, 2, 3, 4}});
  ch.flipLR();
  // An even width swaps every pixel, and an odd width keeps the middle pixel in place.
  EXPECT_EQ(Dump(ch), (Rows{{4, 3, 2, 1}}));
  Load(ch, {{1, 2, 3, 4, 5}});
  ch.flipLR();
  EXPECT_EQ(Dump(ch), (Rows{{5, 4, 3, 2, 1}}));

  Load(ch, {{1, 2}, {3, 4}, {5, 6}});
  ch.flipTB();
  EXPECT_EQ(Dump(ch), (Rows{{5, 6}, {3, 4}, {1, 2}}));
  Load(ch, {{1, 2}, {3, 4}});
  ch.flipTB();
  EXPECT_EQ(Dump(ch), (Rows{{3, 4}, {1, 2}}));

  Load(ch, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}});
  // Only row 1 of columns 0 to 2 is reversed: {6, 7, 8} becomes {8, 7, 6}.
  ch.flipLR(sRect{-2, 1, 3, 9});  // clipped to (0, 1, 3, 2)
  EXPECT_EQ(Dump(ch), (Rows{{1, 2, 3, 4, 5}, {8, 7, 6, 9, 10}}));
  ch.flipTB(sRect{3, -1, 5, 2});  // clipped to (3, 0, 5, 2)
  // Columns 3 and 4 swap their two rows: 4 and 5 trade places with 9 and 10.
  EXPECT_EQ(Dump(ch), (Rows{{1, 2, 3, 9, 10}, {8, 7, 6, 4, 5}}));
  // Rectangles that start at the width or the height clip to nothing and change no pixel.
  ch.flipLR(sRect{5, 0, 9, 2});
  ch.flipTB(sRect{0, 2, 5, 4});
  EXPECT_EQ(Dump(ch), (Rows{{1, 2, 3, 9, 10}, {8, 7, 6, 4, 5}}));

  TChannel empty;
  // Mirroring and growth on an empty channel must return without touching memory.
  empty.flipLR();
  empty.flipTB();
  empty.makeInflate(1, 2);
  empty.makeInflateAA(1);
}

}  // namespace channel_test
