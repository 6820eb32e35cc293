/*
 * Tests the clipboard code at two levels: the byte blocks it builds from an image box and reads
 * back into images, and the functions that put those blocks, layer-attribute records, text-layer
 * records, clip boxes and text into a clip set or clipboard and take them out again. SHand, Info
 * and V5Head assemble expected blocks byte by byte in little-endian order, so the writers can be
 * compared exactly and the readers fed hand-made or damaged input. Sample supplies one 3 x 2 image
 * with opaque, clear and half-covered pixels, and Pixels flattens an image row by row from the top
 * for comparison. The clipboard tests run on TMemoryClipboard, where a Put replaces the set it
 * held, and on TNoClipboard, where setting fails and reading gives nothing.
 */
#include "main/docwindow/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/clipLayerAttr.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/system/leBytes.h"
#include "main/text/textData.h"
#include "paper/paperEventTestPaper.h"

namespace clipboard_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Bytes written by hand: 32-bit and 16-bit little-endian fields and raw bytes.
struct SHand {
  // The bytes appended so far; each method below adds to the end and returns the builder, so calls
  // chain.
  Bytes b;
  SHand& u32(uint32_t v) {
    // Least significant byte first: 0x11223344 gives 44 33 22 11.
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  SHand& u16(uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
    return *this;
  }
  SHand& raw(std::initializer_list<uint8_t> bytes) {
    b.insert(b.end(), bytes);
    return *this;
  }
  SHand& zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
};

// The 40-byte header of a block (2835 pixels a metre).
SHand Info(uint32_t size, int32_t w, int32_t h, uint16_t bits, uint32_t compression,
           uint32_t imageBytes) {
  SHand s;
  // Field offsets that the tests below patch: size 0, width 4, height 8, planes 12 (always 1
  // here), bits 14, compression 16, image bytes 20.
  s.u32(size).u32(uint32_t(w)).u32(uint32_t(h)).u16(1).u16(bits).u32(compression).u32(imageBytes);
  // Both resolution fields, then colours used (offset 32) and important colours, both zero.
  s.u32(2835).u32(2835).u32(0).u32(0);
  return s;
}

// A 124-byte version-5 header of 32 bits with compression 3, followed by three more masks, 136
// bytes in all as the test below asserts.
SHand V5Head(int32_t w, int32_t h, uint32_t imageBytes) {
  SHand s = Info(124, w, h, 32, 3, imageBytes);
  // The red, green, blue and alpha masks sit at offsets 40, 44, 48 and 52, which BitFieldMasks
  // overwrites; then 48 zero bytes.
  s.u32(0xFF0000).u32(0xFF00).u32(0xFF).u32(0xFF000000u).u32(0x73524742).zeros(48);
  s.u32(4).zeros(12);
  // The three masks after the 124-byte header, where a reader of compression 3 looks for them.
  s.u32(0xFF0000).u32(0xFF00).u32(0xFF);
  return s;
}

// A 3 x 2 image: opaque colours, a clear pixel, half-covered black and white.
//   top:    FF102030  00ABCDEF  80000000
//   bottom: FF405060  80FFFFFF  FF0000FF
std::unique_ptr<TMTC> Sample() {
  auto owned = std::make_unique<TMTC>(3, 2);
  TMTC& image = *owned;
  // Each value is alpha in the top byte, then red, green and blue, as getColor returns it.
  const Cardinal px[2][3] = {{0xFF102030u, 0x00ABCDEFu, 0x80000000u},
                             {0xFF405060u, 0x80FFFFFFu, 0xFF0000FFu}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) image.pixelAt(x, y)->all = px[y][x];
  return owned;
}

// Row-major from the top row, so index y * width + x.
std::vector<Cardinal> Pixels(const TMTC& image) {
  std::vector<Cardinal> out;
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) out.push_back(image.getColor(x, y));
  return out;
}

TEST(ClipBlocks, OverWhiteCompositesAsTheRoundedDivision) {
  // Alpha 0 gives white, alpha 255 gives the channel unchanged.
  EXPECT_EQ(OverWhite(0x12, 0), 255);
  EXPECT_EQ(OverWhite(0x12, 255), 0x12);
  // (0 * 128 + 127 * 255 + 127) / 255 = 32512 / 255 = 127, rounded down after adding 127.
  EXPECT_EQ(OverWhite(0, 128), 127);
  // All 65536 pairs are checked against the formula; ASSERT stops at the first mismatch so one
  // error does not print thousands of lines.
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t c = 0; c < 256; ++c)
      ASSERT_EQ(OverWhite(c, a), (c * a + (255 - a) * 255 + 127) / 255) << c << " " << a;
}

// The three blocks of the 3 x 2 box and of a box one pixel wide, byte for
// byte: rows bottom-up, 24-bit rows padded to 4 bytes with zeros.
TEST(ClipBlocks, BlocksMatchHandBuiltBytes) {
  const auto sample = Sample();
  const TMTC& image = *sample;
  const sBox all{0, 0, 3, 2};
  const sBox column{0, 0, 1, 2};

  // 3 pixels of 3 bytes is 9, padded to 12 a row; two rows make 24 image bytes.
  SHand dib24 = Info(40, 3, 2, 24, 0, 24);
  // The bottom row comes first, each pixel blue, green, red: FF405060 gives 60 50 40, and 80FFFFFF
  // over white stays FF FF FF.
  dib24.raw({0x60, 0x50, 0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0, 0, 0});
  // The top row: the clear pixel turns white, and 80000000 gives 7F in each channel, as in
  // OverWhite(0, 128).
  dib24.raw({0x30, 0x20, 0x10, 0xFF, 0xFF, 0xFF, 0x7F, 0x7F, 0x7F, 0, 0, 0});
  EXPECT_EQ(MakeDib24(image, all), dib24.b);
  // One 3-byte pixel padded to 4, so 8 image bytes.
  SHand col24 = Info(40, 1, 2, 24, 0, 8);
  col24.raw({0x60, 0x50, 0x40, 0, 0x30, 0x20, 0x10, 0});
  EXPECT_EQ(MakeDib24(image, column), col24.b);

  SHand dib32 = Info(40, 3, 2, 32, 0, 24);
  // The 32-bit block holds the same over-white colours with the fourth byte set to FF; 4 bytes a
  // pixel need no padding.
  dib32.raw({0x60, 0x50, 0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF});
  dib32.raw({0x30, 0x20, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x7F, 0x7F, 0xFF});
  EXPECT_EQ(MakeDib32(image, all), dib32.b);
  SHand col32 = Info(40, 1, 2, 32, 0, 8);
  col32.raw({0x60, 0x50, 0x40, 0xFF, 0x30, 0x20, 0x10, 0xFF});
  EXPECT_EQ(MakeDib32(image, column), col32.b);

  SHand v5 = V5Head(3, 2, 24);
  ASSERT_EQ(v5.b.size(), 136u);
  // The version-5 block keeps each pixel's own channels and alpha: 80FFFFFF gives FF FF FF 80.
  v5.raw({0x60, 0x50, 0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0xFF, 0x00, 0x00, 0xFF});
  // The clear pixel keeps its colour EF CD AB under alpha 00 instead of turning white.
  v5.raw({0x30, 0x20, 0x10, 0xFF, 0xEF, 0xCD, 0xAB, 0x00, 0x00, 0x00, 0x00, 0x80});
  EXPECT_EQ(MakeDibV5(image, all), v5.b);
  SHand colV5 = V5Head(1, 2, 8);
  colV5.raw({0x60, 0x50, 0x40, 0xFF, 0x30, 0x20, 0x10, 0xFF});
  EXPECT_EQ(MakeDibV5(image, column), colV5.b);
}

TEST(ClipBlocks, TheBoxIsClippedToTheImageAndAnEmptyBoxGivesNothing) {
  const auto sample = Sample();
  const TMTC& image = *sample;
  // The box runs x -4..1 and y 1..10; clipped to 3 x 2 it leaves x 0..1 and y 1..2, the box {0, 1,
  // 1, 1}.
  EXPECT_EQ(MakeDib32(image, sBox{-4, 1, 5, 9}), MakeDib32(image, sBox{0, 1, 1, 1}));
  // Starting at x 3, the right edge of a 3-wide image, the box clips to width 0.
  EXPECT_FALSE(MakeDib24(image, sBox{3, 0, 2, 2}));
  EXPECT_FALSE(MakeDibV5(image, sBox{0, 0, 0, 2}));
  TMemoryClipboard board;
  TClipSet set;
  // A box spanning -9..-7 lies wholly outside, so nothing is added and the set stays empty.
  EXPECT_FALSE(AddClipboardImage(set, image, sBox{-9, -9, 2, 2}));
  EXPECT_TRUE(set.Empty());
  TMTC none;
  // A default-built image gives no block for any box.
  EXPECT_FALSE(MakeDib24(none, sBox{0, 0, 1, 1}));
}

// The blocks read back: the version-5 block keeps every pixel and its alpha,
// the 24-bit and 32-bit blocks give the picture over white, opaque.
TEST(ClipBlocks, BlocksReadBack) {
  const auto sample = Sample();
  const TMTC& image = *sample;
  const sBox all{0, 0, 3, 2};
  std::unique_ptr<TMTC> v5 = DibV5ToImage(*MakeDibV5(image, all));
  ASSERT_NE(v5, nullptr);
  // Pixels include the clear pixel's colour, which only the version-5 block carries.
  EXPECT_EQ(Pixels(*v5), Pixels(image));
  // Top row first: the clear pixel is white, 80000000 over white is 7F7F7F, and every alpha is FF.
  const std::vector<Cardinal> over = {0xFF102030u, 0xFFFFFFFFu, 0xFF7F7F7Fu,
                                      0xFF405060u, 0xFFFFFFFFu, 0xFF0000FFu};
  std::unique_ptr<TMTC> d24 = DibToImage(*MakeDib24(image, all), false);
  ASSERT_NE(d24, nullptr);
  EXPECT_EQ(Pixels(*d24), over);
  std::unique_ptr<TMTC> d32 = DibToImage(*MakeDib32(image, all), false);
  ASSERT_NE(d32, nullptr);
  EXPECT_EQ(Pixels(*d32), over);

  // A plain 32-bit block's fourth byte is its alpha unless forced opaque.
  Bytes raw = *MakeDib32(image, all);
  // Offset 40 is the first stored pixel, which is the bottom row's, hence getColor(0, 1) below; +3
  // is its fourth byte.
  raw[40 + 3] = 0x22;
  EXPECT_EQ(DibToImage(raw, false)->getColor(0, 1) >> 24, 0x22u);
  EXPECT_EQ(DibToImage(raw, true)->getColor(0, 1) >> 24, 0xFFu);
  // A version-5 block without bit fields is copied as it stands.
  Bytes plain = *MakeDibV5(image, all);
  // Compression 0 makes the block plain RGB.
  le::Store32(&plain[16], 0);
  // Offset 32 is the colours-used count; with 3 the three masks after the header are skipped as a
  // table, and the pixels still start at 136.
  le::Store32(&plain[32], 3);  // the three colour masks as a table
  std::unique_ptr<TMTC> copied = DibV5ToImage(plain);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(Pixels(*copied), Pixels(image));
}

// Rows top-down (a negative height) read with the height's absolute value.
TEST(ClipBlocks, NegativeHeightReadsTopDown) {
  // Height -2 stores the top row first.
  SHand v5 = V5Head(1, -2, 8);
  v5.raw({1, 2, 3, 4, 5, 6, 7, 8});
  std::unique_ptr<TMTC> image = DibV5ToImage(v5.b);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->Height(), 2);
  // Bytes 01 02 03 04 read as blue, green, red, alpha make 0x04030201.
  EXPECT_EQ(image->getColor(0, 0), 0x04030201u);
  EXPECT_EQ(image->getColor(0, 1), 0x08070605u);
  SHand d24 = Info(40, 1, -2, 24, 0, 8);
  d24.raw({1, 2, 3, 0, 5, 6, 7, 0});
  image = DibToImage(d24.b, false);
  ASSERT_NE(image, nullptr);
  // The 24-bit reader takes three bytes and sets alpha to FF, skipping the row's one padding byte.
  EXPECT_EQ(image->getColor(0, 0), 0xFF030201u);
}

// Masks of other widths: the image of the right size, pixels not converted.
// Masks of 8 bits in other places move the channels; no alpha mask is opaque.
TEST(ClipBlocks, BitFieldMasks) {
  // Builds a 2 x 1 version-5 block whose four masks are replaced by the given ones.
  const auto withMasks = [](uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    SHand s = V5Head(2, 1, 8);
    le::Store32(&s.b[40], r);
    le::Store32(&s.b[44], g);
    le::Store32(&s.b[48], b);
    le::Store32(&s.b[52], a);
    s.raw({0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88});
    return s.b;
  };
  // A 12-bit red mask, a 4-bit green mask, no blue mask and a 7-bit alpha mask each give an image
  // of 2 x 1 left all zeros.
  for (const Bytes& odd : {withMasks(0xFFF00000u, 0xFF00, 0xFF, 0xFF000000u),
                           withMasks(0xFF0000, 0xF00, 0xFF, 0xFF000000u),
                           withMasks(0xFF0000, 0xFF00, 0, 0xFF000000u),
                           withMasks(0xFF0000, 0xFF00, 0xFF, 0x7F000000u)}) {
    std::unique_ptr<TMTC> image = DibV5ToImage(odd);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 2);
    EXPECT_EQ(image->Height(), 1);
    EXPECT_EQ(Pixels(*image), (std::vector<Cardinal>{0, 0}));
  }
  std::unique_ptr<TMTC> swapped = DibV5ToImage(withMasks(0xFF, 0xFF00, 0xFF0000, 0));
  ASSERT_NE(swapped, nullptr);
  // Red in the low byte takes 11, green 22, blue 33 from the dword 44332211; with no alpha mask
  // the pixel is FF112233.
  EXPECT_EQ(Pixels(*swapped), (std::vector<Cardinal>{0xFF112233u, 0xFF556677u}));
}

// A CF_DIB block of 32 bits with bit-field masks is read through them: after
// a 40-byte header three masks and no alpha (opaque); a header that holds an
// alpha mask gives the pixels' alpha unless opaque is asked for.
TEST(ClipBlocks, BitFieldCfDibGoesThroughItsMasks) {
  const Bytes pixels = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  // 40-byte header, three masks at 40..51, pixels from 52.
  SHand short40 = Info(40, 2, 1, 32, 3, 8);
  short40.u32(0xFF).u32(0xFF00).u32(0xFF0000);
  short40.b.insert(short40.b.end(), pixels.begin(), pixels.end());
  // A 56-byte header already holds four masks, and the reader still skips three more dwords after
  // it, so the pixels start at 68.
  SHand withAlpha = Info(56, 2, 1, 32, 3, 8);
  withAlpha.u32(0xFF).u32(0xFF00).u32(0xFF0000).u32(0xFF000000u);
  withAlpha.zeros(12);  // the masks that follow the header
  withAlpha.b.insert(withAlpha.b.end(), pixels.begin(), pixels.end());
  const struct {
    const char* what;
    const Bytes& block;
    bool opaque;
    std::vector<Cardinal> want;
  } cases[] = {
      {"three masks", short40.b, false, {0xFF112233u, 0xFF556677u}},
      {"three masks, opaque", short40.b, true, {0xFF112233u, 0xFF556677u}},
      {"alpha mask", withAlpha.b, false, {0x44112233u, 0x88556677u}},
      {"alpha mask, opaque", withAlpha.b, true, {0xFF112233u, 0xFF556677u}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<TMTC> image = DibToImage(c.block, c.opaque);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Pixels(*image), c.want);
  }
  // From the clipboard, and with a mask cut short: no image.
  TMemoryClipboard board;
  TClipSet set;
  // A raw 32-bit block under the plain format is read through its masks too.
  set.Put(kClipFormatDib, short40.b);
  ASSERT_TRUE(board.Put(std::move(set)));
  std::unique_ptr<TMTC> pasted = GetClipboardImage(board);
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(Pixels(*pasted), (std::vector<Cardinal>{0xFF112233u, 0xFF556677u}));
  // 58 bytes leave the 40-byte header, the 12 bytes of masks and only 6 of the 8 pixel bytes.
  const Bytes cut(short40.b.begin(), short40.b.begin() + 58);
  EXPECT_EQ(DibToImage(cut, false), nullptr);
}

// Damaged blocks give no image: nothing outside the block is read.
TEST(ClipBlocks, DamagedBlocksGiveNoImage) {
  const auto sample = Sample();
  const TMTC& image = *sample;
  // 40 header bytes and 24 pixel bytes, 64 in all; the version-5 block below is 136 plus 24, 160.
  const Bytes good24 = *MakeDib24(image, sBox{0, 0, 3, 2});
  const Bytes goodV5 = *MakeDibV5(image, sBox{0, 0, 3, 2});
  ASSERT_NE(DibToImage(good24, false), nullptr);
  ASSERT_NE(DibV5ToImage(goodV5), nullptr);
  struct SCase {
    const char* name;
    // The lambdas below capture nothing, so they convert to this plain function pointer.
    Bytes (*make)(Bytes);
  };
  // Each case changes one header field of a good block at the same offset in both header kinds,
  // offsets as in Info.
  const SCase cases[] = {
      {"truncated by a byte", [](Bytes b) { b.pop_back(); return b; }},
      {"header cut", [](Bytes b) { b.resize(39); return b; }},
      {"empty", [](Bytes) { return Bytes{}; }},
      {"palette count 2^31", [](Bytes b) { le::Store32(&b[32], 0x80000000u); return b; }},
      {"palette count 257", [](Bytes b) { le::Store32(&b[32], 257); return b; }},
      {"palette past the end", [](Bytes b) { le::Store32(&b[32], 200); return b; }},
      {"width 10001", [](Bytes b) { le::Store32(&b[4], 10001); return b; }},
      {"height 10001", [](Bytes b) { le::Store32(&b[8], 10001); return b; }},
      {"height -10001", [](Bytes b) { le::Store32(&b[8], uint32_t(-10001)); return b; }},
      {"height -2^31", [](Bytes b) { le::Store32(&b[8], 0x80000000u); return b; }},
      {"width 0", [](Bytes b) { le::Store32(&b[4], 0); return b; }},
      {"width negative", [](Bytes b) { le::Store32(&b[4], uint32_t(-3)); return b; }},
      {"rows past the end", [](Bytes b) { le::Store32(&b[8], 3); return b; }},
      {"wider rows past the end", [](Bytes b) { le::Store32(&b[4], 9000); return b; }},
      {"header size past the end", [](Bytes b) { le::Store32(&b[0], 0xFFFFFFF0u); return b; }},
      {"header size below 40", [](Bytes b) { le::Store32(&b[0], 12); return b; }},
      {"8 bits", [](Bytes b) { le::Store16(&b[14], 8); return b; }},
      {"16 bits", [](Bytes b) { le::Store16(&b[14], 16); return b; }},
      {"1 bit", [](Bytes b) { le::Store16(&b[14], 1); return b; }},
  };
  // Each good block is passed by value, so every case starts from an unchanged copy.
  for (const SCase& c : cases) {
    EXPECT_EQ(DibToImage(c.make(good24), false), nullptr) << "24-bit: " << c.name;
    EXPECT_EQ(DibV5ToImage(c.make(goodV5)), nullptr) << "version 5: " << c.name;
  }
  // The version-5 reader needs its whole header and one plane.
  EXPECT_EQ(DibV5ToImage(Bytes(goodV5.begin(), goodV5.begin() + 123)), nullptr);
  Bytes planes = goodV5;
  // Offset 12 is the plane count, 1 in every block written here.
  le::Store16(&planes[12], 2);
  EXPECT_EQ(DibV5ToImage(planes), nullptr);
}

// ---- The clipboard

TEST(Clipboard, ImageRoundTripKeepsAlpha) {
  const auto sample = Sample();
  const TMTC& image = *sample;
  TClipSet set;
  ASSERT_TRUE(AddClipboardImage(set, image, sBox{0, 0, 3, 2}));
  EXPECT_TRUE(set.Has(kClipFormatDib));
  EXPECT_TRUE(set.Has(kClipFormatDibV5));
  // Exactly two formats: the plain block and the version-5 block.
  EXPECT_EQ(set.Formats().size(), 2u) << "no separate 32-bit bitmap";
  TMemoryClipboard board;
  ASSERT_TRUE(board.Put(std::move(set)));
  EXPECT_TRUE(ClipboardHasDibV5(board));
  int32_t w = 0, h = 0, bits = 0;
  // Width, height and bits come from the version-5 block; ReadingOrder shows they are not read
  // from the plain block.
  ASSERT_TRUE(GetClipboardDibInfo(board, w, h, bits));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(bits, 32);
  std::unique_ptr<TMTC> pasted = GetClipboardImage(board);
  ASSERT_NE(pasted, nullptr);
  // Alpha and the clear pixel's colour survive because the version-5 block is read first.
  EXPECT_EQ(Pixels(*pasted), Pixels(image));
}

// Without the version-5 block the 24-bit or 32-bit block is read; without
// either, another program's picture, made opaque below 24 bits a pixel.
TEST(Clipboard, ReadingOrder) {
  const auto sample = Sample();
  const TMTC& image = *sample;
  TMemoryClipboard board;
  TClipSet set;
  // Only a 32-bit plain block is put, so there is no version-5 block and no block info.
  ASSERT_TRUE(AddClipboardDib(set, image, sBox{0, 0, 3, 2}, 32));
  ASSERT_TRUE(board.Put(std::move(set)));
  EXPECT_FALSE(ClipboardHasDibV5(board));
  int32_t w = 0, h = 0, bits = 0;
  EXPECT_FALSE(GetClipboardDibInfo(board, w, h, bits));
  std::unique_ptr<TMTC> pasted = GetClipboardImage(board);
  ASSERT_NE(pasted, nullptr);
  // The clear pixel comes back white from the over-white 32-bit block.
  EXPECT_EQ(pasted->getColor(1, 0), 0xFFFFFFFFu);
  // 16 bits a pixel is not a depth these writers produce.
  EXPECT_FALSE(AddClipboardDib(set, image, sBox{0, 0, 3, 2}, 16));

  board.SetPicture(image, 16);
  pasted = GetClipboardImage(board);
  ASSERT_NE(pasted, nullptr);
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(pasted->getColor(x, 0) >> 24, 255u);
    // The colour channels come back unchanged, even the clear pixel's ABCDEF that the plain block
    // would have turned white; only alpha is forced to FF.
    EXPECT_EQ(pasted->getColor(x, 0) & 0xFFFFFFu, image.getColor(x, 0) & 0xFFFFFFu);
  }
  board.SetPicture(image, 32);
  pasted = GetClipboardImage(board);
  ASSERT_NE(pasted, nullptr);
  // At 32 bits the picture keeps alpha too.
  EXPECT_EQ(Pixels(*pasted), Pixels(image));

  // A version-5 block of fewer than 24 bits is left to the picture.
  TClipSet low;
  // A 1 x 1 header given 16 bits below and 4 bytes of pixels.
  SHand v5 = V5Head(1, 1, 4);
  le::Store16(&v5.b[14], 16);
  v5.zeros(4);
  low.Put(kClipFormatDibV5, v5.b);
  ASSERT_TRUE(board.Put(std::move(low)));
  EXPECT_EQ(GetClipboardImage(board), nullptr);

  // A damaged version-5 block gives nothing, the other formats not tried.
  TClipSet damaged;
  ASSERT_TRUE(AddClipboardImage(damaged, image, sBox{0, 0, 3, 2}));
  TClipBytes bad = *damaged.Find(kClipFormatDibV5);
  // 160 bytes cut to 140 leave the header and masks but only 4 of the 24 pixel bytes, while the
  // plain block in the set stays whole.
  bad.resize(140);
  damaged.Put(kClipFormatDibV5, bad);
  ASSERT_TRUE(board.Put(std::move(damaged)));
  EXPECT_EQ(GetClipboardImage(board), nullptr);
  EXPECT_EQ(GetClipboardImage(TNoClipboard{}), nullptr);
}

TEST(Clipboard, LayerAttributesRoundTrip) {
  testsupport::SEventPaper doc(64, 48);
  CLayerData& layer = doc.Layer(0);
  // Every attribute is set away from its default so the round trip shows each one.
  layer.SetMode(LM_MUL);
  layer.SetOpacity(99);
  layer.SetVisible(false);
  layer.SetLockTransparent(true);
  layer.SetCaption("下書き 2");
  TClipSet set;
  ASSERT_TRUE(AddClipboardLayerAttr(set, layer, 0));
  TMemoryClipboard board;
  ASSERT_TRUE(board.Put(std::move(set)));
  SClipLayerAttr attr;
  ASSERT_TRUE(GetClipboardLayerAttr(board, attr));
  EXPECT_EQ(attr.title, u"下書き 2");
  // The larger-than-paper flag is set for this layer even though its size equals the paper's.
  EXPECT_NE(attr.flags() & SClipLayerAttr::kFlagLargerThanPaper, 0);
  EXPECT_EQ(attr.flags() & SClipLayerAttr::kFlagVisible, 0);
  EXPECT_NE(attr.flags() & SClipLayerAttr::kFlagLocked, 0);
  EXPECT_EQ(attr.mode(), uint8_t(LM_MUL));
  EXPECT_EQ(attr.trans(), 99);
  EXPECT_EQ(attr.imgSize().x, 64);

  ASSERT_EQ(doc.paper.CreateLayer(1, 64, 48, LM_STD, ltRaster, 255, true), 1);
  CLayerData& other = doc.Layer(1);
  // The third argument supplies the caption to set.
  ApplyLayerAttr(other, attr, "下書き 2");
  EXPECT_EQ(other.Mode(), LM_MUL);
  EXPECT_EQ(other.Opacity(), 99);
  EXPECT_FALSE(other.Visible());
  EXPECT_EQ(other.Caption(), "下書き 2");

  // A blend mode above the last applies the last.
  attr.header[SClipLayerAttr::kModeAt] = 30;
  // No caption is given, so the layer keeps the one it has.
  ApplyLayerAttr(other, attr, std::nullopt);
  EXPECT_EQ(other.Mode(), TLayerMode(LM_MAX_NUM - 1));
  EXPECT_EQ(other.Caption(), "下書き 2");
}

// The record's tag and size are checked, and its title ends with the record.
TEST(Clipboard, LayerAttributeRecordLimits) {
  testsupport::SEventPaper doc(16, 16);
  doc.Layer(0).SetCaption("abcdef");
  // A record for a six-character title, patched below.
  const Bytes good = *MakeLayerAttrRecord(doc.Layer(0), 0);
  SClipLayerAttr attr;
  attr.title = u"untouched";
  Bytes tag = good;
  // The first byte is part of the tag; a changed tag refuses the record.
  tag[0] = 'X';
  EXPECT_FALSE(ReadLayerAttrRecord(tag, attr));
  Bytes small = good;
  // Offset 4 holds the size; 71 is one below the least the reader accepts.
  le::Store32(&small[4], 71);
  EXPECT_FALSE(ReadLayerAttrRecord(small, attr));
  // 79 bytes is one short of the fixed part before the title, which starts at byte 80.
  EXPECT_FALSE(ReadLayerAttrRecord(Bytes(good.begin(), good.begin() + 79), attr));
  // Failed reads leave the output as it was.
  EXPECT_EQ(attr.title, u"untouched");

  // A size that ends the record inside the title cuts the title there, and
  // a title without its zero stops at the block's end.
  Bytes cut = good;
  // A size of 72 + 6 lets the title run 6 bytes, three UTF-16 characters, out of six.
  le::Store32(&cut[4], 72 + 6);
  ASSERT_TRUE(ReadLayerAttrRecord(cut, attr));
  EXPECT_EQ(attr.title, u"abc");
  // The block ends 5 bytes into the title: two whole characters, the odd byte dropped.
  Bytes open(good.begin(), good.begin() + 80 + 5);
  le::Store32(&open[4], 0xFFFFFFFFu);
  ASSERT_TRUE(ReadLayerAttrRecord(open, attr));
  EXPECT_EQ(attr.title, u"ab");
}

// One character in 12-point Arial with a set colour and one outline curve, so the round trip
// carries font, style and outline data.
std::unique_ptr<TEditTextData> Char(char16_t c) {
  auto e = std::make_unique<TEditTextData>();
  e->FCharacter = c;
  TFont font;
  font.Name = u"Arial";
  font.Size = 12;
  e->FFontData = std::make_unique<TFontData>(font);
  e->FStyleData.color.all = 0xFF112233u;
  e->outLine.push_back(SApproximateCurve{{1.f, 2.f}, {3.f, 4.f}});
  return e;
}

TEST(Clipboard, TextLayerRoundTripAndAnEmptyTextIsRefused) {
  testsupport::SEventPaper doc(64, 48);
  ASSERT_EQ(doc.paper.CreateLayer(1, 64, 48, LM_STD, ltText, 255, true), 1);
  CLayerData& layer = doc.Layer(1);
  auto list = std::make_unique<TFontList>();
  list->Add(Char(u'字'));
  list->Add(Char(u'x'));
  layer.setTextList(std::move(list));
  layer.setTextDstPos(TPoint{5, 6});
  TClipSet set;
  // Layer 0 is a raster layer, so no record is added.
  EXPECT_FALSE(AddClipboardTextLayer(set, doc.Layer(0))) << "not a text layer";
  ASSERT_TRUE(AddClipboardTextLayer(set, layer));
  TMemoryClipboard board;
  ASSERT_TRUE(board.Put(std::move(set)));
  SBlkTextData record;
  TFontList read;
  ASSERT_TRUE(GetClipboardTextLayer(board, record, read));
  // The record counts both characters and keeps the position set above.
  EXPECT_EQ(record.count, 2);
  EXPECT_EQ(record.pos.x, 5);
  ASSERT_EQ(read.Count(), 2);
  EXPECT_EQ(read.GetItem(0)->FCharacter, u'字');
  EXPECT_EQ(read.GetItem(1)->FStyleData.color.all, 0xFF112233u);
  ASSERT_EQ(read.GetItem(1)->outLine.size(), 1u);

  // An empty list is still written, but reading it back fails.
  layer.setTextList(std::make_unique<TFontList>());
  TClipSet empty;
  ASSERT_TRUE(AddClipboardTextLayer(empty, layer));
  ASSERT_TRUE(board.Put(std::move(empty)));
  TFontList none;
  EXPECT_FALSE(GetClipboardTextLayer(board, record, none));
}

TEST(Clipboard, ClipBoxAndTextRoundTrip) {
  TClipSet set;
  ASSERT_TRUE(AddClipboardClipBox(set, sBox{-3, 4, 100, 7}));
  EXPECT_EQ(*set.Find(kClipFormatClipBox),
            (SHand{}.u32(uint32_t(-3)).u32(4).u32(100).u32(7).b));
  ASSERT_TRUE(AddClipboardText(set, "テキスト"));
  TMemoryClipboard board;
  ASSERT_TRUE(board.Put(std::move(set)));
  sBox box{};
  ASSERT_TRUE(GetClipboardClipBox(board, box));
  EXPECT_EQ(box.x, -3);
  EXPECT_EQ(box.h, 7);
  EXPECT_TRUE(ClipboardHasText(board));
  EXPECT_EQ(GetClipboardText(board), "テキスト");

  TClipSet shortBox;
  // 15 bytes is one short of the four fields, so the box is refused.
  shortBox.Put(kClipFormatClipBox, Bytes(15, 1));
  ASSERT_TRUE(board.Put(std::move(shortBox)));
  EXPECT_FALSE(GetClipboardClipBox(board, box));
  // Putting the new set replaced the one holding the text.
  EXPECT_FALSE(ClipboardHasText(board));
  EXPECT_EQ(GetClipboardText(board), "");
}

// Each writer replaces what the clipboard held by its own formats.
TEST(Clipboard, WritersPutOneFreshSetEach) {
  testsupport::SEventPaper doc(8, 6);
  ASSERT_EQ(doc.paper.CreateLayer(1, 8, 6, LM_STD, ltRaster, 255, true), 1);
  doc.Layer(1).SetCaption("上");
  const auto sample = Sample();
  const sBox box{0, 0, 3, 2};
  TMemoryClipboard board;
  // Fills the clipboard with a text set, so each writer after it must show it replaced that set.
  const auto stale = [&board] {
    TClipSet set;
    (void)AddClipboardText(set, "stale");
    ASSERT_TRUE(board.Put(std::move(set)));
  };
  const auto formats = [&board] {
    std::vector<std::string> out;
    for (const auto& [format, bytes] : board.Content().Formats()) out.push_back(format);
    return out;
  };
  const std::string dib(kClipFormatDib), v5(kClipFormatDibV5);

  // From here each writer is checked for the formats it leaves and for bytes equal to the block
  // writers'.
  stale();
  ASSERT_TRUE(SetClipboardImage(board, *sample, box));
  EXPECT_EQ(formats(), (std::vector<std::string>{dib, v5}));
  EXPECT_EQ(*board.Content().Find(kClipFormatDibV5), *MakeDibV5(*sample, box));
  stale();
  ASSERT_TRUE(SetClipboardDib24(board, *sample, box));
  EXPECT_EQ(formats(), std::vector<std::string>{dib});
  EXPECT_EQ(*board.Content().Find(kClipFormatDib), *MakeDib24(*sample, box));
  // Without a stale set between, the 32-bit block replaces the 24-bit block under the same format.
  ASSERT_TRUE(SetClipboardDib32(board, *sample, box));
  EXPECT_EQ(*board.Content().Find(kClipFormatDib), *MakeDib32(*sample, box));
  stale();
  ASSERT_TRUE(SetClipboardLayerAttr(board, doc.Layer(1)));
  EXPECT_EQ(formats(), std::vector<std::string>{std::string(kClipFormatLayerAttr)});
  SClipLayerAttr attr;
  ASSERT_TRUE(GetClipboardLayerAttr(board, attr));
  EXPECT_EQ(attr.title, u"上");
  ASSERT_TRUE(SetClipboardClipBox(board, sBox{1, 2, 3, 4}));
  sBox read{};
  ASSERT_TRUE(GetClipboardClipBox(board, read));
  EXPECT_EQ(read.y, 2);
  EXPECT_EQ(formats(), std::vector<std::string>{std::string(kClipFormatClipBox)});

  // Failures: a box outside the image empties the clipboard for the layer's
  // copy and leaves it for the others; a raster layer has no text record.
  stale();
  const sBox outside{10, 10, 2, 2};
  EXPECT_FALSE(SetClipboardDib24(board, *sample, outside));
  EXPECT_FALSE(SetClipboardDib32(board, *sample, outside));
  EXPECT_FALSE(SetClipboardTextLayer(board, doc.Layer(1)));
  // The three failed writers above left the stale text in place.
  EXPECT_EQ(GetClipboardText(board), "stale");
  EXPECT_FALSE(SetClipboardImage(board, *sample, outside));
  // Unlike the others, the failed image writer leaves the clipboard empty.
  EXPECT_TRUE(board.Content().Empty());
  TNoClipboard none;
  EXPECT_FALSE(SetClipboardClipBox(none, box));
  EXPECT_FALSE(DeleteClipTempFile()) << "there is never a temporary file";
}

}  // namespace
}  // namespace clipboard_test
