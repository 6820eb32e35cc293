/*
 * Exercises the 32-bit pixel image class TMTC with GoogleTest: its storage and row tables, clamped
 * pixel reads, clipped fills, bitwise and alpha operations, checkerboards, flattening onto a
 * background, blits between images and onto itself, mixes, and copies to and from 8-bit channels.
 * Helper types build images whose pixels are known in advance. FilledImg holds one value,
 * NumberedImg encodes each pixel's own position, and BottomUpImg stores its rows in reverse memory
 * order. Dump and Art turn an image into nested vectors or text art, so a whole image compares in
 * one assertion. The blit tests share the case table kBlitCases: CheckClipped checks the clipped
 * position and box, and CheckBlit checks every pixel, so each operation is held to the same
 * clipping rules.
 */
#include "main/raster/tmtc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"

namespace tmtc_test {
namespace {

using Pixels = std::vector<std::vector<Cardinal>>;

// Reads every pixel through getColor, so the result is in logical top-down order whatever the
// memory layout. The outer vector is indexed by row y and the inner one by column x. An empty
// image gives an empty vector.
Pixels Dump(const TMTC& img) {
  Pixels rows(size_t(img.Height()), std::vector<Cardinal>(size_t(img.Width())));
  for (int32_t y = 0; y < img.Height(); ++y) {
    for (int32_t x = 0; x < img.Width(); ++x)
      rows[size_t(y)][size_t(x)] = img.getColor(x, y);
  }
  return rows;
}

// The image as text art: each pixel becomes the character its value maps to
// in legend (by index), '?' for any other value.
std::string Art(const TMTC& img, const std::vector<Cardinal>& legend, const std::string& chars) {
  std::string out;
  for (int32_t y = 0; y < img.Height(); ++y) {
    for (int32_t x = 0; x < img.Width(); ++x) {
      char c = '?';
      for (size_t i = 0; i < legend.size(); ++i) {
        // There is no break, so if legend holds a value twice the last match wins. chars must be
        // at least as long as legend.
        if (legend[i] == img.getColor(x, y)) c = chars[i];
      }
      out += c;
    }
    out += '\n';
  }
  return out;
}

// An image filled with one value.
struct FilledImg : TMTC {
  // PixelFill runs after the base constructor has sized the image. For a zero size it has no
  // memory to touch and does nothing (see ZeroSizeGivesAnEmptyImage).
  FilledImg(int32_t w, int32_t h, Cardinal c) : TMTC(w, h) { PixelFill(c); }
};

// A source whose pixel (x, y) is $00yyxx10 with the given alpha: every pixel
// tells where it came from.
struct NumberedImg : TMTC {
  // Writes straight into memory through pixelAt. x and y must each stay below 256 so their bytes
  // stay apart, and every test here keeps to that. For example, (2, 1) with alpha $42 gives
  // $42010210.
  NumberedImg(int32_t w, int32_t h, Cardinal alpha) : TMTC(w, h) {
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x)
        pixelAt(x, y)->all = (alpha << 24) | (Cardinal(y) << 16) | (Cardinal(x) << 8) | 0x10;
    }
  }
};

// Blue goes in the lowest byte and alpha in the highest, so Bgra(1, 2, 3, 4) is $04030201.
Cardinal Bgra(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  return (Cardinal(a) << 24) | (Cardinal(r) << 16) | (Cardinal(g) << 8) | b;
}

// ---------------------------------------------------------------------------
// Storage

TEST(TMTCStorage, RowsRunTopDownWithoutPadding) {
  TMTC img(3, 2);
  ASSERT_TRUE(img.isEnable());
  // A 3 x 2 image has rows of 3 pixels x 4 bytes = 12 bytes, so the row offsets are 0 and 12. The
  // skip size counts pixels (3), not bytes. Pixel (2, 1) sits at 12 + 2 * 4 = 20 bytes, and the
  // image holds 24 bytes in all.
  EXPECT_EQ(img.YTable()[0], 0);
  EXPECT_EQ(img.YTable()[1], 12);
  EXPECT_TRUE(img.isTopDown());
  EXPECT_EQ(img.getSkipLineSize(), 3);
  EXPECT_EQ(img.getPixelBytes(), 4);
  EXPECT_EQ(img.getImageDataBytes(), 24u);
  EXPECT_EQ(img.seek(2, 1), img.Buffer() + 20);
}

TEST(TMTCStorage, ResizeKeepsPixelsOfTheSameSizeAndBytesOfTheSameByteSize) {
  TMTC img(10, 4);
  // Writes the 40 pixels as one flat run. This matches (i % w, i / w) only because rows are packed
  // without padding.
  for (int32_t i = 0; i < 40; ++i)
    reinterpret_cast<Cardinal*>(img.Buffer())[i] = Cardinal(i * 7919);
  uint8_t* const buffer = img.Buffer();

  // Resizing to the same size keeps both the buffer pointer and the contents.
  ASSERT_TRUE(img.Resize(10, 4));
  EXPECT_EQ(img.Buffer(), buffer);
  EXPECT_EQ(img.getColor(9, 3), Cardinal(39 * 7919));

  // 4 x 10 holds as many bytes as 10 x 4. The bytes are kept and only reinterpreted: row 9 starts
  // at 4 pixels x 4 bytes x 9 = 144, and the same flat run now reads back four pixels per row.
  ASSERT_TRUE(img.Resize(4, 10));
  EXPECT_EQ(img.Width(), 4);
  EXPECT_EQ(img.Height(), 10);
  EXPECT_EQ(img.YTable()[9], 4 * 4 * 9);
  for (int32_t i = 0; i < 40; ++i)
    EXPECT_EQ(img.getColor(i % 4, i / 4), Cardinal(i * 7919)) << i;
}

TEST(TMTCStorage, ResizeFailureLeavesAnEmptyImage) {
  struct Case {
    int32_t x, y;
  };
  // 2^31 bytes and more do not fit the 32-bit row offsets; negative sizes are
  // refused.
  for (const Case c :
       {Case{1 << 15, 1 << 14}, Case{INT32_MAX, INT32_MAX}, Case{-1, 4}, Case{4, -1}}) {
    // Each case starts from a valid 5 x 5 image, so the checks below show that a failed resize
    // drops the old pixels and size as well.
    FilledImg img(5, 5, 0xFF123456);
    EXPECT_FALSE(img.Resize(c.x, c.y)) << c.x << " x " << c.y;
    EXPECT_FALSE(img.isEnable());
    EXPECT_EQ(img.Width(), 0);
    EXPECT_EQ(img.Height(), 0);
    EXPECT_EQ(img.Buffer(), nullptr);
    // Every operation on it clips to nothing.
    sBox box{0, 0, 5, 5};
    EXPECT_FALSE(img.fillBox(box, 0xFFFFFFFF));
    // Reads clamp into the image; with no pixels to clamp to, they give 0.
    EXPECT_EQ(img.PixelGet(0, 0), 0u);
  }
}

TEST(TMTCStorage, ZeroSizeGivesAnEmptyImage) {
  FilledImg img(2, 2, 1);
  // A zero width is accepted (true), unlike the refused sizes above. Yet it leaves both dimensions
  // at 0, not 0 x 5.
  EXPECT_TRUE(img.Resize(0, 5));
  EXPECT_FALSE(img.isEnable());
  EXPECT_EQ(img.Width(), 0);
  EXPECT_EQ(img.Height(), 0);
  img.PixelFill(7);  // no memory: nothing happens
  img.setAlphaAll(7);
  img.convert32to24(7);
}

TEST(TMTCStorage, CopyFromNeedsTheSameSize) {
  const NumberedImg src(3, 2, 0x80);
  TMTC same(3, 2);
  EXPECT_TRUE(same.CopyFrom(src));
  EXPECT_EQ(Dump(same), Dump(src));

  FilledImg other(2, 3, 0xAB);  // same byte count, another shape
  // The check compares width and height, not byte count. 2 x 3 and 3 x 2 both hold 24 bytes, yet
  // the copy is refused and the pixel keeps $AB.
  EXPECT_FALSE(other.CopyFrom(src));
  EXPECT_EQ(other.getColor(1, 2), 0xABu);

  TMTC empty;
  // An empty destination is not resized to fit the source; it stays empty.
  EXPECT_FALSE(empty.CopyFrom(src));
  EXPECT_FALSE(empty.isEnable());
  // An empty source is refused, and the destination keeps its earlier pixels.
  EXPECT_FALSE(same.CopyFrom(empty));
  EXPECT_EQ(Dump(same), Dump(src));
}

TEST(TMTCStorage, CopyConstructor) {
  const NumberedImg src(4, 3, 0x11);
  // The copy owns separate memory holding equal pixels.
  const TMTC copy(src);
  EXPECT_EQ(Dump(copy), Dump(src));
  EXPECT_NE(copy.Buffer(), src.Buffer());
  const TMTC none{TMTC()};
  EXPECT_FALSE(none.isEnable());
}

// ---------------------------------------------------------------------------
// Pixel access

TEST(TMTCPixel, ReadsClampIntoTheImage) {
  const NumberedImg img(3, 2, 0xFF);
  // Out-of-range coordinates clamp on each axis separately: (-5, 100) reads (0, 1) and (7, -1)
  // reads (2, 0).
  EXPECT_EQ(img.PixelGet(-5, 100), img.getColor(0, 1));
  EXPECT_EQ(img.PixelGet(7, -1), img.getColor(2, 0));

  TMTC lum(1, 1);
  // The coordinates (3, 3) clamp to the only pixel, whose R, G and B are 100, 50 and 200.
  lum.pixelAt(0, 0)->all = Bgra(200, 50, 100, 0);
  // (100 * 19595 + 50 * 38469 + 200 * 7472) >> 16 = 5377350 >> 16 = 82.
  EXPECT_EQ(lum.PixelGetY(3, 3), 82);

  int32_t r = 1, g = 2, b = 3;
  // PixelGetAdd adds R, G and B onto the caller's accumulators instead of overwriting them: 1 +
  // 100, 2 + 50, 3 + 200. The x of -1 clamps to 0.
  lum.PixelGetAdd(-1, 0, r, g, b);
  EXPECT_EQ(r, 101);
  EXPECT_EQ(g, 52);
  EXPECT_EQ(b, 203);
  // sumPixel does the same on an sdRGBA, and its a field stays at 99.
  sdRGBA sum{1, 2, 3, 99};
  lum.sumPixel(0, 9, sum);
  EXPECT_EQ(sum.r, 101u);
  EXPECT_EQ(sum.g, 52u);
  EXPECT_EQ(sum.b, 203u);
  EXPECT_EQ(sum.a, 99u);

  TMTC empty;
  EXPECT_EQ(empty.PixelGet(0, 0), 0u);
  EXPECT_EQ(empty.PixelGetY(0, 0), 0);
  // On an empty image sumPixel adds nothing, so the earlier sums remain.
  empty.sumPixel(0, 0, sum);
  EXPECT_EQ(sum.r, 101u);
}

TEST(TMTCPixel, SumAlphaPixelSeesThePixelOverTheBlendColour) {
  TMTC img(1, 1);
  img.pixelAt(0, 0)->all = Bgra(0, 100, 200, 128);
  sBGRA blend;
  blend.all = Bgra(100, 255, 0, 0);
  sdRGBA sum{0, 0, 0, 0};
  // The pixel's alpha 128 weights the pixel and 255 - 128 = 127 weights the blend colour. Each
  // channel is divided by 255 with truncation, and the blend colour's alpha of 0 does not stop it
  // from showing.
  img.sumAlphaPixel(0, 0, blend, sum);
  EXPECT_EQ(sum.r, 100u);  // (0 * 127 + 200 * 128) div 255
  EXPECT_EQ(sum.g, 177u);  // (255 * 127 + 100 * 128) div 255 = 45185 div 255
  EXPECT_EQ(sum.b, 49u);   // (100 * 127 + 0) div 255
}

TEST(TMTCPixel, SetColorMixesColourAndKeepsAlpha) {
  FilledImg img(2, 2, Bgra(0, 0, 0, 77));
  // The colour's own alpha byte $11 is not used and the pixel keeps alpha 77. Over black, the
  // result is just the colour scaled by 128.
  EXPECT_TRUE(img.setColor(1, 1, 0x11FF8040, 128));
  // B = 64 * 128 div 255, G = 128 * 128 div 255, R = 255 * 128 div 255.
  EXPECT_EQ(img.getColor(1, 1), Bgra(32, 64, 128, 77));
  // One step outside on each of the four sides returns false and writes nothing.
  for (const TPoint p : {TPoint{-1, 0}, TPoint{2, 0}, TPoint{0, -1}, TPoint{0, 2}})
    EXPECT_FALSE(img.setColor(p.x, p.y, 0xFFFFFFFF, 255));
  EXPECT_EQ(img.getColor(0, 0), Bgra(0, 0, 0, 77));
}

TEST(TMTCPixel, HalfTablePut) {
  TMTC img(1, 1);
  const Cardinal before = Bgra(100, 200, 7, 33);
  struct Case {
    Cardinal coverage, expected;
  };
  // Coverage 128: B: 100 + 128 * 50 * 2 div 255 = 150; G: 200 + trunc(128 * -95 *
  // 2 / 255) = 200 - 95 = 105; R: equal halves, unchanged.
  for (const Case c : {Case{0, before}, Case{255, Bgra(200, 10, 7, 33)},
                       Case{128, Bgra(150, 105, 7, 33)}, Case{256 + 128, Bgra(150, 105, 7, 33)}}) {
    // Coverage 384 behaves like 128, so only its low byte counts. Coverage 0 leaves the pixel
    // unchanged, and 255 stores the colour while keeping alpha 33. The source alpha of 0 plays no
    // part.
    img.pixelAt(0, 0)->all = before;
    img.qr11_PixelPut(0, 0, Bgra(200, 10, 7, 0), c.coverage);
    EXPECT_EQ(img.getColor(0, 0), c.expected) << c.coverage;
  }
  img.qr11_PixelPut(1, 0, 0, 255);  // outside: nothing
  img.qr11_PixelPut(0, -1, 0, 255);
  // The last case left (150, 105, 7, 33), and the two outside puts did not change it.
  EXPECT_EQ(img.getColor(0, 0), Bgra(150, 105, 7, 33));
}

// ---------------------------------------------------------------------------
// Fills

TEST(TMTCFill, WholeImage) {
  FilledImg img(3, 2, 0x12345678);
  EXPECT_EQ(Dump(img), Pixels(2, std::vector<Cardinal>(3, 0x12345678)));
  img.pixelAt(1, 1)->A = 0x01;
  // fillImageAll replaces only the colour bytes, so each pixel keeps its own alpha ($12, and the
  // $01 set just above). fillAll below writes all four bytes.
  img.fillImageAll(0xFFAABBCC);
  EXPECT_EQ(img.getColor(0, 0), 0x12AABBCCu);
  EXPECT_EQ(img.getColor(1, 1), 0x01AABBCCu);
  img.fillAll(0);
  EXPECT_EQ(img.getColor(1, 1), 0u);
}

TEST(TMTCFill, BoxIsClippedAtEveryEdge) {
  struct Case {
    sBox box;
    bool result;
    sBox clipped;
    const char* art;
  };
  // Boxes are x, y, w, h. A box partly outside is cut to the 4 x 3 image and written back: {-2,
  // -1, 3, 3} keeps column 0 and rows 0..1, giving {0, 0, 1, 2}. A box wholly outside, or with a
  // zero or negative size, returns false and paints nothing.
  const Case cases[] = {
      {{-2, -1, 3, 3}, true, {0, 0, 1, 2}, "#...\n#...\n....\n"},
      {{3, 2, 5, 5}, true, {3, 2, 1, 1}, "....\n....\n...#\n"},
      {{1, -5, 2, 100}, true, {1, 0, 2, 3}, ".##.\n.##.\n.##.\n"},
      {{-9, 1, 100, 1}, true, {0, 1, 4, 1}, "....\n####\n....\n"},
      {{4, 0, 1, 1}, false, {}, "....\n....\n....\n"},
      {{0, 3, 1, 1}, false, {}, "....\n....\n....\n"},
      {{-1, 0, 1, 1}, false, {}, "....\n....\n....\n"},
      {{0, -1, 1, 1}, false, {}, "....\n....\n....\n"},
      {{1, 1, 0, 2}, false, {}, "....\n....\n....\n"},
      {{1, 1, 2, -2}, false, {}, "....\n....\n....\n"},
      {{INT32_MAX, 0, INT32_MAX, 1}, false, {}, "....\n....\n....\n"},
  };
  for (const Case& c : cases) {
    FilledImg img(4, 3, 0);
    sBox box = c.box;
    // The art is streamed as the message, so a failure shows which case it was.
    EXPECT_EQ(img.fillBox(box, 0xFF000001), c.result) << c.art;
    // After a false result the contents of the box are not checked.
    if (c.result) {
      EXPECT_EQ(box.x, c.clipped.x);
      EXPECT_EQ(box.y, c.clipped.y);
      EXPECT_EQ(box.w, c.clipped.w);
      EXPECT_EQ(box.h, c.clipped.h);
    }
    EXPECT_EQ(Art(img, {0, 0xFF000001}, ".#"), c.art);

    // The constant form leaves the caller's box as it was.
    FilledImg img2(4, 3, 0);
    const sBox keep = c.box;
    EXPECT_EQ(img2.fillBoxC(keep, 0xFF000001), c.result);
    EXPECT_EQ(Art(img2, {0, 0xFF000001}, ".#"), c.art);
    // The x, y, w, h form must return the same result as the box forms.
    EXPECT_EQ(img2.fillBox(c.box.x, c.box.y, c.box.w, c.box.h, 0xFF000001), c.result);
  }
}

TEST(TMTCFill, CoverageAndPuts) {
  FilledImg img(3, 1, Bgra(0, 100, 200, 9));
  // The box {1, 0, 5, 5} clips to columns 1..2. There the colour mixes with the old pixel at
  // coverage 128, and the pixel keeps alpha 9.
  EXPECT_TRUE(img.fillBox(1, 0, 5, 5, 0x00FF0080, 128));
  // B = 128 * 128 div 255 = 64, G = 100 * 127 div 255 = 49,
  // R = (255 * 128 + 200 * 127) div 255 = 58000 div 255 = 227.
  EXPECT_EQ(img.getColor(0, 0), Bgra(0, 100, 200, 9));
  EXPECT_EQ(img.getColor(1, 0), Bgra(64, 49, 227, 9));
  EXPECT_EQ(img.getColor(2, 0), Bgra(64, 49, 227, 9));

  sBox box{0, 0, 1, 1};
  // At coverage 255 the colour replaces R, G and B outright, and alpha 9 stays.
  EXPECT_TRUE(img.fillBox(box, 0x00FF0080, 255));
  EXPECT_EQ(img.getColor(0, 0), Bgra(0x80, 0, 0xFF, 9));

  // Through a put: add with coverage 128: G 49 + MulTable[128, 100] = 49 + 50.
  box = {2, 0, 1, 1};
  EXPECT_TRUE(img.fillBox(box, 0x00006400, 128, PixelAddCoverage));
  EXPECT_EQ(img.getColor(2, 0), Bgra(64, 99, 227, 9));
  box = {3, 0, 1, 1};
  // x = 3 is past the 3-wide image, so the put form returns false too.
  EXPECT_FALSE(img.fillBox(box, 0, 255, PixelPutCopy));

  // The version 1.1 fill keeps alpha.
  EXPECT_TRUE(img.qr11_BltFill(0, 0, 1, 1, Bgra(0, 0, 0, 0), 255));
  EXPECT_EQ(img.getColor(0, 0), Bgra(0, 0, 0, 9));
  sBox all{-1, -1, 9, 9};
  EXPECT_TRUE(img.fillBoxNC({0, 0, 3, 1}, 0x01020304, 0, PixelPutCopy));
  EXPECT_EQ(img.getColor(2, 0), 0x01020304u);  // the put decides what coverage 0 means
  // Coverage 0 makes qr11_BltFill leave the pixels as they are. It still returns true, because the
  // box {-1, -1, 9, 9} clips to the image.
  EXPECT_TRUE(img.qr11_BltFill(all, 0xFFFFFF, 0));
  EXPECT_EQ(img.getColor(2, 0), 0x01020304u);
}

TEST(TMTCFill, FillBoxNCStoresInsideTheImage) {
  FilledImg img(3, 3, 0);
  // The box lies wholly inside the image, with its far edge on the last row and column.
  img.fillBoxNC({1, 1, 2, 2}, 7);
  EXPECT_EQ(Art(img, {0, 7}, ".#"), "...\n.##\n.##\n");
}

// ---------------------------------------------------------------------------
// Bitwise and alpha operations

TEST(TMTCBitwise, MasksAndAlpha) {
  FilledImg img(2, 2, 0x80C0FFEE);
  sBox box{1, 0, 5, 1};
  // Only bits set in the mask take the value's bits. Byte 1 becomes $56 from $12345678 and the
  // rest of $80C0FFEE stays. The box {1, 0, 5, 1} clips to pixel (1, 0) alone.
  EXPECT_TRUE(img.maskImage(box, 0x0000FF00, 0x12345678));
  EXPECT_EQ(img.getColor(1, 0), 0x80C056EEu);
  EXPECT_EQ(img.getColor(0, 0), 0x80C0FFEEu);

  box = {0, 1, 2, 1};
  // Only the alpha byte of the second row changes; the colour bytes and the first row stay as they
  // were.
  EXPECT_TRUE(img.setAlphaPart(box, 0x3C));
  EXPECT_EQ(img.getColor(1, 1), 0x3CC0FFEEu);
  EXPECT_EQ(img.getColor(1, 0), 0x80C056EEu);
  img.setAlphaAll(0xFF);
  EXPECT_EQ(img.getColor(0, 1), 0xFFC0FFEEu);
  img.AlphaClear();
  EXPECT_EQ(img.getColor(0, 1), 0x00C0FFEEu);

  box = {0, 0, 1, 1};
  // The effect operations act on all four bytes, alpha included. OR gives $0FC0FFEF, AND with
  // $FF00FF00 gives $0F00FF00, and XOR with all ones gives $F0FF00FF.
  EXPECT_TRUE(img.effectOr(box, 0x0F000001));
  EXPECT_EQ(img.getColor(0, 0), 0x0FC0FFEFu);
  EXPECT_TRUE(img.effectAnd(box, 0xFF00FF00));
  EXPECT_EQ(img.getColor(0, 0), 0x0F00FF00u);
  EXPECT_TRUE(img.effectXor(box, 0xFFFFFFFF));
  EXPECT_EQ(img.getColor(0, 0), 0xF0FF00FFu);
  box = {2, 0, 1, 1};
  // x = 2 is past the 2-wide image.
  EXPECT_FALSE(img.effectXor(box, 0xFFFFFFFF));

  img.FilterNot();  // colours inverted, alpha kept
  EXPECT_EQ(img.getColor(0, 0), 0xF000FF00u);
  EXPECT_EQ(img.getColor(1, 1), 0x003F0011u);
  // Unlike FilterNot, these change alpha too: $003F0011 OR $01000000, then AND $0100FFFF, then XOR
  // $00000101 gives $01000110.
  img.FilterOr(0x01000000);
  img.FilterAnd(0x0100FFFF);
  img.FilterXor(0x00000101);
  EXPECT_EQ(img.getColor(1, 1), 0x01000110u);
  // XOR with the pixel's own value clears it to 0.
  img.effectXorAll(0x01000110);
  EXPECT_EQ(img.getColor(1, 1), 0u);
}

// ---------------------------------------------------------------------------
// Checkerboards

TEST(TMTCCheckBoard, CellsAnchoredAtTheBox) {
  FilledImg img(6, 6, 0);
  sBox box{1, 1, 5, 5};
  // The cells count from the box corner (1, 1), and the first cell takes the first colour ('a').
  // Characters serve as pixel values, so the art shows them directly.
  EXPECT_TRUE(img.fillCheckBoard(box, {2, 2}, 'a', 'b'));
  // A 3 x 3 grid of cells; the last row and column are one pixel wide.
  EXPECT_EQ(Art(img, {0, 'a', 'b'}, ".ab"),
            "......\n"
            ".aabba\n"
            ".aabba\n"
            ".bbaab\n"
            ".bbaab\n"
            ".aabba\n");
  // A zero or negative cell size makes both forms return false.
  sBox bad{0, 0, 2, 2};
  EXPECT_FALSE(img.fillCheckBoard(bad, {0, 2}, 'a', 'b'));
  EXPECT_FALSE(img.fillCheckBoardEx(bad, {2, -1}, 'a', 'b'));
}

TEST(TMTCCheckBoard, ClippedBoxAnchorsTheCells) {
  FilledImg img(3, 2, 0);
  sBox box{-1, 0, 4, 2};
  // The box is clipped to x = 0 before the cells are laid out, so the first cell starts at column
  // 0 instead of -1. Columns 0..1 form cell 0 and column 2 forms cell 1.
  EXPECT_TRUE(img.fillCheckBoard(box, {2, 1}, 'a', 'b'));
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(Art(img, {'a', 'b'}, "ab"), "aab\nbba\n");
}

TEST(TMTCCheckBoard, CellsAnchoredAtTheImageOrigin) {
  FilledImg img(6, 5, 0);
  sBox box{1, 1, 4, 3};
  // Here the cells count from (0, 0) of the image, even though the box starts at (1, 1). So pixel
  // (1, 1) lies in cell (0, 0) and pixel (2, 1) in cell (1, 0).
  EXPECT_TRUE(img.fillCheckBoardEx(box, {2, 2}, 'a', 'b'));
  EXPECT_EQ(Art(img, {0, 'a', 'b'}, ".ab"),
            "......\n"
            ".abba.\n"
            ".baab.\n"
            ".baab.\n"
            "......\n");
}

TEST(TMTCCheckBoard, MixInvCheckBoardShowsTransparentPixelsOverTheBoard) {
  // cp = (2, 0), cells 2 x 2: cell columns (x - 2) div 2 truncate toward zero,
  // so x = 0 is column -1 and x = 1..3 are column 0.
  FilledImg img(5, 1, 0x00000000);
  img.pixelAt(2, 0)->all = 0xFF123456;              // opaque: kept
  img.pixelAt(3, 0)->all = Bgra(255, 0, 100, 128);  // half covered
  // The rect is x0, y0, x1, y1 with exclusive ends, and it is clipped in place to the 5 x 1 image.
  sRect r{-3, -3, 30, 30};
  EXPECT_TRUE(
      img.mixInvCheckBoard(r, {2, 0}, {2, 2}, Bgra(10, 10, 10, 0xEE), Bgra(90, 90, 90, 0xDD)));
  EXPECT_EQ(r.x0, 0);
  EXPECT_EQ(r.x1, 5);
  // Columns -1 and 0 differ in parity, so x = 0 takes c1 and x = 1 takes c0. x = 4 is in column 1
  // and takes c1 again. A transparent pixel takes the board colour together with its alpha.
  EXPECT_EQ(img.getColor(0, 0), Bgra(90, 90, 90, 0xDD));
  EXPECT_EQ(img.getColor(1, 0), Bgra(10, 10, 10, 0xEE));
  EXPECT_EQ(img.getColor(2, 0), 0xFF123456u);
  // Board c0 (10, 10, 10) under (255, 0, 100) at coverage 128:
  // B = (255 * 128 + 10 * 127) div 255 = 132, G = 1270 div 255 = 4,
  // R = (12800 + 1270) div 255 = 55.
  EXPECT_EQ(img.getColor(3, 0), Bgra(132, 4, 55, 0xEE));
  EXPECT_EQ(img.getColor(4, 0), Bgra(90, 90, 90, 0xDD));

  sRect outside{5, 0, 9, 1};
  // A rect lying wholly to the right of the image returns false.
  EXPECT_FALSE(img.mixInvCheckBoard(outside, {0, 0}, {2, 2}, 0, 0));
  sRect all{0, 0, 5, 1};
  EXPECT_FALSE(img.mixInvCheckBoard(all, {0, 0}, {0, 2}, 0, 0));  // no cells: nothing
  EXPECT_EQ(img.getColor(0, 0), Bgra(90, 90, 90, 0xDD));
}

TEST(TMTCCheckBoard, MixInvCheckBoardWithAFarAnchor) {
  // Cell indices from an anchor near the most negative point reach 2^31 - 1
  // on both axes; their sum must not overflow. Pixel (0, 0) lies in cell row
  // and column 2147483647 (sum even: c0), pixel (1, 0) in column 2^31 (odd:
  // c1), pixel (0, 1) in row 2^31 (odd: c1).
  TMTC img(2, 2);
  img.PixelFill(0x00000000);
  sRect r{0, 0, 2, 2};
  // With a cell size of 1, pixel (x, y) lies in column x + INT32_MAX and row y + INT32_MAX. So (1,
  // 1) is in column 2^31 and row 2^31, and their even sum gives c0 again.
  ASSERT_TRUE(img.mixInvCheckBoard(r, {-INT32_MAX, -INT32_MAX}, {1, 1}, Bgra(1, 2, 3, 4),
                                   Bgra(5, 6, 7, 8)));
  EXPECT_EQ(img.getColor(0, 0), Bgra(1, 2, 3, 4));
  EXPECT_EQ(img.getColor(1, 0), Bgra(5, 6, 7, 8));
  EXPECT_EQ(img.getColor(0, 1), Bgra(5, 6, 7, 8));
  EXPECT_EQ(img.getColor(1, 1), Bgra(1, 2, 3, 4));
}

TEST(TMTCCheckBoard, MixInvFill) {
  TMTC img(3, 1);
  img.pixelAt(0, 0)->all = 0x00ABCDEF;
  img.pixelAt(1, 0)->all = 0xFF010203;
  img.pixelAt(2, 0)->all = Bgra(0, 255, 0, 51);
  sRect r{0, 0, 3, 1};
  // The pixel is weighted by its alpha and the fill colour by 255 minus that alpha, as in the
  // checkerboard mix but with a single colour. Mixed pixels take the fill colour's alpha 7; the
  // opaque pixel keeps its own.
  EXPECT_TRUE(img.mixInvFill(r, Bgra(100, 0, 200, 7)));
  EXPECT_EQ(img.getColor(0, 0), Bgra(100, 0, 200, 7));
  EXPECT_EQ(img.getColor(1, 0), 0xFF010203u);
  // B = 100 * 204 div 255 = 80, G = 255 * 51 div 255 = 51, R = 200 * 204 div 255 = 160.
  EXPECT_EQ(img.getColor(2, 0), Bgra(80, 51, 160, 7));
}

TEST(TMTCFlatten, Convert32To24TruncatesTowardZero) {
  struct Case {
    Cardinal pixel, bg, expected;
  };
  const Case cases[] = {
      {0xFF123456, 0x00FFFFFF, 0xFF123456},             // opaque: unchanged
      {0x00123456, 0x00ABCDEF, 0xFFABCDEF},             // transparent: background
      {Bgra(255, 0, 0, 128), 0, Bgra(128, 0, 0, 255)},  // 32640 div 255
      {Bgra(0, 0, 0, 128), 0xFFFFFF, Bgra(127, 127, 127, 255)},
      // 200 + (-200 * 1) div 255: -200 div 255 is 0, not -1.
      {Bgra(0, 0, 0, 1), Bgra(200, 200, 200, 0), Bgra(200, 200, 200, 255)},
      // 100 + (-20000 div 255) = 100 - 78 = 22 (flooring would give 21).
      {Bgra(0, 50, 0, 200), Bgra(100, 0, 100, 0), Bgra(22, 39, 22, 255)},
  };
  // Every pixel ends opaque: each channel becomes bg + (pixel - bg) * alpha div 255, with the
  // division truncating toward zero. The background's own alpha plays no part.
  for (const Case& c : cases) {
    FilledImg img(1, 1, c.pixel);
    img.convert32to24(c.bg);
    EXPECT_EQ(img.getColor(0, 0), c.expected) << std::hex << c.pixel;
  }
}

// ---------------------------------------------------------------------------
// Copies and blits between images

struct BlitCase {
  // Where the corner of the source box lands on the destination, before clipping.
  TPoint dpos;
  sBox box;
  bool result;
  // The destination position after clipping. It moves inward by as much as the box was cut on the
  // left and top.
  TPoint clippedPos;
  // The source box after clipping. For example, landing at (-1, -1) drops one column and one row,
  // leaving {1, 1, 2, 1}. With box {-1, -1, 9, 9} at (1, 0), the box is first cut to the source
  // (moving the position to (2, 1)) and then to the destination.
  sBox clippedBox;
};

// A 3 x 2 source onto a 4 x 3 destination, clipped at each edge.
const BlitCase kBlitCases[] = {
    {{-1, -1}, {0, 0, 3, 2}, true, {0, 0}, {1, 1, 2, 1}},
    {{2, 2}, {0, 0, 3, 2}, true, {2, 2}, {0, 0, 2, 1}},
    {{3, -1}, {0, 0, 3, 2}, true, {3, 0}, {0, 1, 1, 1}},
    {{-2, 1}, {0, 0, 3, 2}, true, {0, 1}, {2, 0, 1, 2}},
    {{1, 0}, {-1, -1, 9, 9}, true, {2, 1}, {0, 0, 2, 2}},
    {{0, 0}, {1, 1, 1, 1}, true, {0, 0}, {1, 1, 1, 1}},
    {{4, 0}, {0, 0, 3, 2}, false, {}, {}},
    {{0, 3}, {0, 0, 3, 2}, false, {}, {}},
    {{-3, 0}, {0, 0, 3, 2}, false, {}, {}},
    {{0, -2}, {0, 0, 3, 2}, false, {}, {}},
    {{0, 0}, {3, 0, 1, 1}, false, {}, {}},
    {{0, 0}, {0, 0, 0, 2}, false, {}, {}},
};

// Checks that exactly the clipped rectangle of dst changed, each pixel into
// expect (source pixel, old destination pixel).
template <class Expect>
void CheckBlit(const BlitCase& c, const TMTC& src, const TMTC& before, const TMTC& after,
               Expect expect) {
  // Walks every destination pixel. Inside the clipped rectangle, it maps back to source pixel
  // clippedBox corner + (x, y) - clippedPos and asks expect for the value. Outside, it requires
  // the old value, so a stray write anywhere is caught.
  for (int32_t y = 0; y < after.Height(); ++y) {
    for (int32_t x = 0; x < after.Width(); ++x) {
      const bool inside = c.result && x >= c.clippedPos.x && x < c.clippedPos.x + c.clippedBox.w &&
                          y >= c.clippedPos.y && y < c.clippedPos.y + c.clippedBox.h;
      const Cardinal old = before.getColor(x, y);
      const Cardinal want = inside ? expect(src.getColor(c.clippedBox.x + x - c.clippedPos.x,
                                                         c.clippedBox.y + y - c.clippedPos.y),
                                            old)
                                   : old;
      EXPECT_EQ(after.getColor(x, y), want) << x << "," << y;
    }
  }
}

// Compares the return value. Only when it is true does it also check the position and box written
// back through the references; after a refusal their contents are ignored.
void CheckClipped(const BlitCase& c, bool result, const TPoint& p, const sBox& b) {
  EXPECT_EQ(result, c.result);
  if (!c.result) return;
  EXPECT_EQ(p.x, c.clippedPos.x);
  EXPECT_EQ(p.y, c.clippedPos.y);
  EXPECT_EQ(b.x, c.clippedBox.x);
  EXPECT_EQ(b.y, c.clippedBox.y);
  EXPECT_EQ(b.w, c.clippedBox.w);
  EXPECT_EQ(b.h, c.clippedBox.h);
}

TEST(TMTCBlit, CopyAreaClipsAtEveryEdge) {
  const NumberedImg src(3, 2, 0x42);
  for (const BlitCase& c : kBlitCases) {
    SCOPED_TRACE(testing::Message() << c.dpos.x << "," << c.dpos.y);
    // Alpha $7F on the destination and $42 on the source show which alpha survives. copyArea
    // stores the source pixel whole.
    FilledImg dst(4, 3, 0x7F000000);
    const TMTC before(dst);
    TPoint p = c.dpos;
    sBox b = c.box;
    CheckClipped(c, dst.copyArea(src, p, b), p, b);
    CheckBlit(c, src, before, dst, [](Cardinal s, Cardinal) { return s; });
  }
}

TEST(TMTCBlit, PutsClipAtEveryEdge) {
  const NumberedImg src(3, 2, 0x42);
  struct Put {
    const char* name;
    fptrPixelPut4core fn;
  };
  // Onto black with alpha $7F at full coverage the add put and the coverage put
  // both store the source colour and keep the destination alpha.
  for (const Put put : {Put{"add", PixelAddCoverage}, Put{"coverage", PixelPutCoverage},
                        Put{"screen", LayerBltScreen}}) {
    for (const BlitCase& c : kBlitCases) {
      SCOPED_TRACE(testing::Message() << put.name << " " << c.dpos.x << "," << c.dpos.y);
      FilledImg dst(4, 3, 0x7F000000);
      const TMTC before(dst);
      TPoint p = c.dpos;
      sBox b = c.box;
      // Screen onto black also yields the source colour, so all three puts share one expectation:
      // destination alpha with source colour.
      CheckClipped(c, src.bltPartEx2(dst, p, b, 255, put.fn), p, b);
      CheckBlit(c, src, before, dst,
                [](Cardinal s, Cardinal d) { return (d & 0xFF000000u) | (s & 0x00FFFFFFu); });
    }
  }
}

TEST(TMTCBlit, MixWithClipsAtEveryEdge) {
  const NumberedImg src(3, 2, 0xFF);
  for (const BlitCase& c : kBlitCases) {
    SCOPED_TRACE(testing::Message() << c.dpos.x << "," << c.dpos.y);
    FilledImg dst(4, 3, 0xC8000000);
    const TMTC before(dst);
    TPoint p = c.dpos;
    sBox b = c.box;
    // Destination alpha 200 scaled by 128: 25600 div 255 = 100; the colour
    // stored at coverage 255.
    CheckClipped(c, dst.mixWith(src, p, b, 128, 255, PixelPutCoverage), p, b);
    CheckBlit(c, src, before, dst,
              [](Cardinal s, Cardinal) { return 0x64000000u | (s & 0xFFFFFF); });
  }
}

TEST(TMTCBlit, BltExCopiesAtFullAlphaAndMixesBelow) {
  const FilledImg src(2, 2, Bgra(200, 0, 100, 10));
  FilledImg dst(3, 3, Bgra(0, 255, 100, 50));
  EXPECT_TRUE(src.bltEx(dst, 1, 1, 255));
  EXPECT_EQ(dst.getColor(2, 2), Bgra(200, 0, 100, 10));  // all four bytes
  EXPECT_EQ(dst.getColor(0, 0), Bgra(0, 255, 100, 50));

  dst.PixelFill(Bgra(0, 255, 100, 50));
  // At (-1, -1) only source pixel (1, 1) lands, on (0, 0). Below 255 the colour mixes by the alpha
  // argument, and the source alpha 10 plays no part.
  EXPECT_TRUE(src.bltEx(dst, -1, -1, 254));
  // B = 200 * 254 div 255 = 199, G = 255 div 255 = 1, R = 100; alpha kept.
  EXPECT_EQ(dst.getColor(0, 0), Bgra(199, 1, 100, 50));
  EXPECT_EQ(dst.getColor(1, 0), Bgra(0, 255, 100, 50));

  // Alpha 0 returns false and changes nothing.
  EXPECT_FALSE(src.bltEx(dst, 0, 0, 0));
  EXPECT_EQ(dst.getColor(1, 1), Bgra(0, 255, 100, 50));
}

TEST(TMTCBlit, MulAddSubAndScreen) {
  struct Case {
    const char* name;
    Cardinal dst, src, alpha, expected;
  };
  // d = 200, c = 100. Multiply at 128: FadeToWhite[128, 100] = 255 - 128 * 155
  // div 255 = 178, 200 * 178 div 255 = 139. Add at 128: 200 + 50. Subtract at
  // 128: 200 - 50. Screen at 255: (65025 - 155 * 155) div 255 = 160 (d = c = 100).
  const Case cases[] = {
      {"mul", Bgra(200, 200, 200, 3), Bgra(100, 100, 100, 0), 255, Bgra(78, 78, 78, 3)},
      {"mul", Bgra(200, 200, 200, 3), Bgra(100, 100, 100, 0), 128, Bgra(139, 139, 139, 3)},
      {"add", Bgra(200, 200, 0, 3), Bgra(100, 200, 7, 0), 128, Bgra(250, 255, 3, 3)},
      {"add", Bgra(200, 200, 0, 3), Bgra(100, 200, 7, 0), 255, Bgra(255, 255, 7, 3)},
      {"sub", Bgra(200, 50, 9, 3), Bgra(100, 100, 100, 0), 128, Bgra(150, 0, 0, 3)},
      {"sub", Bgra(200, 50, 9, 3), Bgra(100, 100, 9, 0), 255, Bgra(100, 0, 0, 3)},
  };
  // Each case blends one pixel onto one pixel at (0, 0), with the alpha argument as the strength;
  // the destination keeps its alpha 3. Add saturates at 255 and subtract stops at 0, so 50 - 100
  // gives 0.
  for (const Case& c : cases) {
    const FilledImg src(1, 1, c.src);
    FilledImg dst(1, 1, c.dst);
    const std::string n = c.name;
    const bool ok = n == "mul"   ? src.BltMul(dst, 0, 0, c.alpha)
                    : n == "add" ? src.BltAdd(dst, 0, 0, c.alpha)
                                 : src.BltSub(dst, 0, 0, c.alpha);
    EXPECT_TRUE(ok);
    EXPECT_EQ(dst.getColor(0, 0), c.expected) << c.name << " " << c.alpha;
  }
  const FilledImg src(1, 1, Bgra(100, 100, 100, 0));
  FilledImg dst(2, 1, Bgra(100, 100, 100, 3));
  // Screen at full strength onto (0, 0); the next call writes (1, 0) at half strength.
  EXPECT_TRUE(src.bltPartEx2(dst, 0, 0, 1, 1, 0, 0, 255, LayerBltScreen));
  // At 128: (160 * 128 + 100 * 127) div 255 = 33180 div 255 = 130.
  EXPECT_TRUE(src.bltPartEx2(dst, 0, 0, 1, 1, 1, 0, 128, LayerBltScreen));
  EXPECT_EQ(dst.getColor(0, 0), Bgra(160, 160, 160, 3));
  EXPECT_EQ(dst.getColor(1, 0), Bgra(130, 130, 130, 3));
  // x = 2 is past the 2-wide destination.
  EXPECT_FALSE(src.BltMulPart(dst, 0, 0, 1, 1, 2, 0, 255));
  // Strength 0 returns false even with the copy put, and nothing changes.
  EXPECT_FALSE(src.bltPartEx2(dst, 0, 0, 1, 1, 0, 0, 0, PixelPutCopy));
  EXPECT_EQ(dst.getColor(0, 0), Bgra(160, 160, 160, 3));
}

TEST(TMTCBlit, BlendToAndBltToScaleTheCoverage) {
  const FilledImg src(1, 1, Bgra(255, 255, 255, 128));
  FilledImg dst(2, 1, Bgra(0, 0, 0, 7));
  TPoint p{0, 0};
  sBox b{0, 0, 1, 1};
  // blendToEx takes the strength 200 as the coverage and leaves out the source alpha 128, so white
  // over black gives 200.
  EXPECT_TRUE(src.blendToEx(dst, p, b, 200, PixelPutCoverage));
  EXPECT_EQ(dst.getColor(0, 0), Bgra(200, 200, 200, 7));
  p = {1, 0};
  b = {0, 0, 1, 1};
  // Coverage 200 * 128 * 32897 >> 23 = 100.
  EXPECT_TRUE(src.bltToEx(dst, p, b, 200, PixelPutCoverage));
  EXPECT_EQ(dst.getColor(1, 0), Bgra(100, 100, 100, 7));
  p = {0, 0};
  b = {0, 0, 1, 1};
  // Strength 0 makes both forms return false and leave the pixel as it was.
  EXPECT_FALSE(src.bltToEx(dst, p, b, 0, PixelPutCopy));
  EXPECT_FALSE(src.blendToEx(dst, p, b, 0, PixelPutCopy));
  EXPECT_EQ(dst.getColor(0, 0), Bgra(200, 200, 200, 7));
}

// One recorded call of a row function: the pixel count, the alpha passed, and the first source
// pixel. With NumberedImg, that pixel tells which source row was passed.
struct LineCall {
  int32_t count;
  Cardinal alpha;
  Cardinal firstSrc;
};
// Shared by RecordLine and the test that reads it; it is cleared before each use.
std::vector<LineCall> gLineCalls;

// A row function that records its arguments and stamps the first destination pixel of the row, so
// the test can see where each row landed.
void RecordLine(psBGRA dst, const sBGRA* src, int32_t count, Cardinal alpha) {
  gLineCalls.push_back({count, alpha, src[0].all});
  dst[0].all = 0xDEADBEEF;
}

TEST(TMTCBlit, BltPartExHandsOverClippedRows) {
  const NumberedImg src(3, 3, 0);
  FilledImg dst(4, 4, 0);
  gLineCalls.clear();
  // Placing the 3 x 3 source at (2, -1) cuts its top row and last column. That gives two calls of
  // two pixels each: source rows 1 and 2 onto destination rows 0 and 1, both starting at
  // destination column 2.
  EXPECT_TRUE(src.bltPartEx(dst, 0, 0, 3, 3, 2, -1, 77, RecordLine));
  ASSERT_EQ(gLineCalls.size(), 2u);
  EXPECT_EQ(gLineCalls[0].count, 2);
  EXPECT_EQ(gLineCalls[0].alpha, 77u);
  EXPECT_EQ(gLineCalls[0].firstSrc, src.getColor(0, 1));
  EXPECT_EQ(gLineCalls[1].firstSrc, src.getColor(0, 2));
  EXPECT_EQ(dst.getColor(2, 0), 0xDEADBEEFu);
  EXPECT_EQ(dst.getColor(2, 1), 0xDEADBEEFu);
  EXPECT_EQ(dst.getColor(2, 2), 0u);
  gLineCalls.clear();
  // Alpha 0, or a position past the right edge, returns false without calling the row function.
  EXPECT_FALSE(src.bltPartEx(dst, 0, 0, 3, 3, 0, 0, 0, RecordLine));
  EXPECT_FALSE(src.bltPartEx(dst, 0, 0, 3, 3, 4, 0, 1, RecordLine));
  EXPECT_TRUE(gLineCalls.empty());
}

TEST(TMTCBlit, BltWithKeySkipsTheKeyColour) {
  TMTC src(3, 1);
  src.pixelAt(0, 0)->all = 0x00FF00FF;  // key colour, any alpha
  src.pixelAt(1, 0)->all = 0x80FF00FF;
  src.pixelAt(2, 0)->all = 0x00FF00FE;
  FilledImg dst(3, 2, 0x11000000);
  // The key is compared on the colour bytes only, so the key's alpha $FF and the source alphas $00
  // and $80 do not matter. A copied pixel takes the source colour and keeps the destination alpha
  // $11.
  EXPECT_TRUE(dst.bltWithKey(src, 0, 1, 0xFFFF00FF, 255));
  EXPECT_EQ(dst.getColor(0, 1), 0x11000000u);
  EXPECT_EQ(dst.getColor(1, 1), 0x11000000u);
  EXPECT_EQ(dst.getColor(2, 1), 0x11FF00FEu);
  EXPECT_EQ(dst.getColor(2, 0), 0x11000000u);
  // Row 2 is past the 2-high destination; strength 0 also returns false.
  EXPECT_FALSE(dst.bltWithKey(src, TPoint{0, 2}, 0, 255));
  EXPECT_FALSE(dst.bltWithKey(src, TPoint{0, 0}, 0, 0));
}

TEST(TMTCBlit, Qr11Blits) {
  const FilledImg src(2, 1, Bgra(200, 10, 7, 99));
  FilledImg dst(2, 1, Bgra(100, 200, 7, 33));
  // At 128 this gives the same result as qr11_PixelPut at coverage 128 on the same pixels: (150,
  // 105, 7, 33).
  EXPECT_TRUE(src.qr11_BltPart(dst, 0, 0, 1, 1, 0, 0, 128));
  EXPECT_EQ(dst.getColor(0, 0), Bgra(150, 105, 7, 33));
  TPoint p{1, 0};
  sBox b{0, 0, 5, 5};
  EXPECT_TRUE(src.qr11_BltPart(dst, p, b, 255));  // a plain copy, alpha included
  // The box {0, 0, 5, 5} is cut to the source width 2, then to the single column left at
  // destination x = 1.
  EXPECT_EQ(b.w, 1);
  EXPECT_EQ(dst.getColor(1, 0), Bgra(200, 10, 7, 99));
  EXPECT_FALSE(src.qr11_Blt(dst, 0, 0, 0));
  EXPECT_EQ(dst.getColor(0, 0), Bgra(150, 105, 7, 33));
}

TEST(TMTCBlit, CopyOntoItselfReadsTheSourceFirst) {
  // Shifts down, up, right and left (beyond one overlap chunk too), through
  // the copy and through a put; both must equal the same operation from a
  // separate copy of the source.
  const TPoint shifts[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {3, 2}, {-70, 0}, {70, 0}};
  for (const TPoint s : shifts) {
    SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
    const NumberedImg original(150, 4, 0xFF);
    TMTC viaCopy(original);
    TMTC viaPut(original);
    TMTC expected(original);
    // The reference comes from copying the untouched original, so its reads never see pixels that
    // were already moved.
    expected.copyArea(s.x, s.y, original);

    TPoint p = s;
    sBox b{0, 0, 150, 4};
    // Source and destination are the same image. The result must match the reference whichever way
    // the shift goes; a shift of 70 on rows of 150 leaves a wide overlap.
    viaCopy.copyArea(viaCopy, p, b);
    EXPECT_EQ(Dump(viaCopy), Dump(expected));

    p = s;
    b = {0, 0, 150, 4};
    viaPut.bltPartEx2(viaPut, p, b, 255, PixelAddCoverage);
    // The same add from a separate copy of the source.
    TMTC sep(original);
    TPoint p2 = s;
    sBox b2{0, 0, 150, 4};
    // The source here is a separate image, so it cannot change while it is read.
    original.bltPartEx2(sep, p2, b2, 255, PixelAddCoverage);
    EXPECT_EQ(Dump(viaPut), Dump(sep));
  }
}

// A 32-bit image whose rows are stored bottom-up, as the display image keeps
// them: every operation must find rows through the table.
struct BottomUpImg : TMTC {
  // After this call the rows run bottom-up in memory: as the test checks, the first bytes of the
  // buffer hold the bottom row.
  BottomUpImg(int32_t w, int32_t h) : TMTC(w, h) { fillTable(w * 4, true); }
  // Returns a negative step of one row, counted in pixels, which matches the reversed table;
  // isTopDown() is false for this image.
  int32_t getSkipLineSize() const override { return -m_dwWidth; }
};

TEST(TMTCBlit, RowsAreFoundThroughTheTable) {
  const NumberedImg src(3, 2, 0xFF);
  BottomUpImg up(3, 2);
  up.PixelFill(0);
  EXPECT_FALSE(up.isTopDown());
  EXPECT_TRUE(up.copyArea(0, 0, src));
  EXPECT_EQ(Dump(up), Dump(src));
  // The top row is the last in memory.
  EXPECT_EQ(reinterpret_cast<const sBGRA*>(up.Buffer())[0].all, src.getColor(0, 1));

  TMTC back(3, 2);
  EXPECT_TRUE(back.CopyFrom(up));  // arrives upright
  EXPECT_EQ(Dump(back), Dump(src));

  sBox row{0, 0, 3, 1};
  // The row {0, 0, 3, 1} is the top row. It is found through the table even though it comes last
  // in memory.
  EXPECT_TRUE(up.fillBox(row, 7));
  EXPECT_EQ(up.getColor(2, 0), 7u);
  EXPECT_EQ(up.getColor(0, 1), src.getColor(0, 1));
  // Onto itself, one row down: the bottom row gets the top row.
  TPoint p{0, 1};
  sBox b{0, 0, 3, 2};
  // Onto itself, one row down, at coverage 255. The bottom row takes the top row's colour 7 and
  // keeps its own alpha $FF, giving $FF000007; the top row is left unchanged.
  EXPECT_TRUE(up.bltPartEx2(up, p, b, 255, PixelPutCoverage));
  EXPECT_EQ(up.getColor(1, 1), 0xFF000007u);
  EXPECT_EQ(up.getColor(1, 0), 7u);
}

// ---------------------------------------------------------------------------
// Mixes

TEST(TMTCMix, MixWithScalesTheDestinationAlphaFirst) {
  const FilledImg src(1, 1, Bgra(255, 128, 0, 255));
  FilledImg dst(1, 1, Bgra(0, 0, 0, 200));
  TPoint p{0, 0};
  sBox b{0, 0, 1, 1};
  // A = 128 * 200 div 255 = 100; then "over" at 100: A' = 100 + 155 * 100 div
  // 255 = 160, colour coverage 25500 div 160 = 159: G = 128 * 159 div 255 = 79.
  EXPECT_TRUE(dst.mixWith(src, p, b, 128, 100, MixPixelAlphaOver));
  EXPECT_EQ(dst.getColor(0, 0), Bgra(159, 79, 0, 160));
  // A source strength of 0 returns false.
  EXPECT_FALSE(dst.mixWith(src, p, b, 128, 0, MixPixelAlphaOver));

  FilledImg fill(2, 1, Bgra(0, 0, 0, 200));
  sBox fb{1, 0, 1, 1};
  EXPECT_TRUE(fill.mixFill(fb, Bgra(255, 128, 0, 255), 128, 100, MixPixelAlphaOver));
  EXPECT_EQ(fill.getColor(1, 0), Bgra(159, 79, 0, 160));
  EXPECT_EQ(fill.getColor(0, 0), Bgra(0, 0, 0, 200));
  fb = {2, 0, 1, 1};
  // x = 2 is past the 2-wide image.
  EXPECT_FALSE(fill.mixFill(fb, 0, 255, 255, PixelPutCopy));
}

TEST(TMTCMix, AlphaScalingMatchesTheProductForEveryPair) {
  // Every destination alpha A (one per column) scaled by every dA: mixWith
  // gives dA * A * 32897 >> 23, mixWithEx MulTable[dA, A]; a source equal to
  // the destination colour leaves the colour alone.
  NumberedImg src(256, 1, 0xFF);
  for (int32_t x = 0; x < 256; ++x)
    src.pixelAt(x, 0)->all = 0x00123456;
  // With mtfNopSrcTP, the transparent source (alpha 0) leaves the colour unchanged, so only the
  // scaling of the alpha by dA shows.
  const sTCMixParam keep{sBGRA{{0, 0, 0, 0}}, mtfNopSrcTP, PixelPutCoverage, PixelPutCoverage};
  for (Cardinal dA = 0; dA < 256; ++dA) {
    TMTC dst(256, 1);
    TMTC dstEx(256, 1);
    for (int32_t x = 0; x < 256; ++x) {
      dst.pixelAt(x, 0)->all = (Cardinal(x) << 24) | 0x123456;
      dstEx.pixelAt(x, 0)->all = (Cardinal(x) << 24) | 0x123456;
    }
    TPoint p{0, 0};
    sBox b{0, 0, 256, 1};
    // Strength 1 is used because mixWith refuses 0 (see MixWithScalesTheDestinationAlphaFirst).
    // The colour cannot change, since source and destination colours are equal.
    ASSERT_TRUE(dst.mixWith(src, p, b, dA, 1, PixelPutCoverage));
    p = {0, 0};
    b = {0, 0, 256, 1};
    ASSERT_TRUE(dstEx.mixWithEx(src, p, b, dA, 255, keep));  // source alpha 0: no mix
    for (Cardinal a = 0; a < 256; ++a) {
      // 2^23 / 255 is about 32896.5, so this is close to dA * a div 255. For example, dA = 255
      // with a = 255 gives 255, and dA = 128 with a = 200 gives 100.
      const Cardinal want = (dA * a * 32897u) >> 23;
      ASSERT_EQ(dst.getColor(int32_t(a), 0) >> 24, want) << dA << " " << a;
      // MulTable is indexed as row dA of 256 entries, column a.
      ASSERT_EQ(dstEx.getColor(int32_t(a), 0) >> 24, MulTable[dA * 256 + a]) << dA << " " << a;
    }
  }
}

TEST(TMTCMix, MixWithExComposesThroughTheComplexMixer) {
  const sTCMixParam mix{sBGRA{{1, 2, 3, 4}}, 0, PixelPutCoverage, PixelPutCoverage};
  struct Case {
    Cardinal dst, src, dA, sA, expected;
  };
  const Case cases[] = {
      // An opaque source at full strength onto a transparent pixel is the
      // source, whatever c0.
      {0x00000000, Bgra(9, 8, 7, 255), 255, 255, Bgra(9, 8, 7, 255)},
      // e = 128, f = 128, h = 256 - 64 = 192; W = 100 * 128 div 255 = 50 each
      // channel; then W with col at 128: (125, 24, 50); times 255 div 192.
      {Bgra(100, 100, 100, 128), Bgra(200, 0, 50, 255), 255, 128, Bgra(166, 31, 66, 192)},
      // dA = 128 first: e = MulTable[128, 128] = 64, h = 192 - 32 = 160;
      // W = 25 each; then (112, 12, 37); times 255 div 160.
      {Bgra(100, 100, 100, 128), Bgra(200, 0, 50, 255), 128, 128, Bgra(178, 19, 58, 160)},
  };
  for (const Case& c : cases) {
    const FilledImg src(1, 1, c.src);
    FilledImg dst(1, 1, c.dst);
    TPoint p{0, 0};
    sBox b{0, 0, 1, 1};
    sTCMixParam m = mix;
    m.c0.all = 0;
    // Cases with a source alpha below 255 use a copy of the parameters whose c0 is 0.
    EXPECT_TRUE(dst.mixWithEx(src, p, b, c.dA, c.sA, c.sA == 255 ? mix : m));
    EXPECT_EQ(dst.getColor(0, 0), c.expected) << std::hex << c.dst << " " << c.sA;

    FilledImg fill(1, 1, c.dst);
    sBox fb{0, 0, 1, 1};
    // mixFillEx with the source's colour must produce the same pixel as mixWithEx.
    EXPECT_TRUE(fill.mixFillEx(fb, c.src, c.dA, c.sA, c.sA == 255 ? mix : m));
    EXPECT_EQ(fill.getColor(0, 0), c.expected);
  }
  FilledImg dst(1, 1, 0x12345678);
  TPoint p{0, 0};
  sBox b{0, 0, 1, 1};
  // Strength 0 returns false even when the image is its own source, and the pixel keeps its value.
  EXPECT_FALSE(dst.mixWithEx(dst, p, b, 255, 0, mix));
  EXPECT_EQ(dst.getColor(0, 0), 0x12345678u);
}

TEST(TMTCMix, TransparentSourceWithNopSrcTPLeavesThePixel) {
  sTCMixParam mix{sBGRA{{0, 0, 0, 0}}, mtfNopSrcTP, PixelPutCoverage, PixelPutCoverage};
  const FilledImg src(1, 1, 0x00FFFFFF);
  FilledImg dst(1, 1, Bgra(10, 20, 30, 40));
  TPoint p{0, 0};
  sBox b{0, 0, 1, 1};
  // With mtfNopSrcTP, a source of alpha 0 leaves the destination unchanged even at full strength.
  EXPECT_TRUE(dst.mixWithEx(src, p, b, 255, 255, mix));
  EXPECT_EQ(dst.getColor(0, 0), Bgra(10, 20, 30, 40));
  // Without the flag the colour is renormalised: W = c * 40 div 255, then
  // W * 255 div 40: 10 -> 1 -> 6, 20 -> 3 -> 19, 30 -> 4 -> 25.
  mix.flags = 0;
  EXPECT_TRUE(dst.mixWithEx(src, p, b, 255, 255, mix));
  EXPECT_EQ(dst.getColor(0, 0), Bgra(6, 19, 25, 40));
}

// ---------------------------------------------------------------------------
// Copies to and from channels. The channel stores its rows bottom-up, the
// image top-down; both are read and written through their row tables.

void LoadChannel(TChannel& ch, const std::vector<std::vector<int>>& rows) {
  // Sizes the channel from the first row and writes through seek, so rows are given top-down
  // whatever the memory order. All rows are taken to be as long as the first.
  ASSERT_TRUE(ch.Resize(int32_t(rows[0].size()), int32_t(rows.size())));
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x)
      *ch.seek(int32_t(x), int32_t(y)) = uint8_t(rows[y][x]);
  }
}

TEST(TMTCChannel, GreyExpansionKeepsOrientation) {
  TChannel ch;
  LoadChannel(ch, {{0, 1}, {200, 255}});
  ASSERT_EQ(ch.Buffer()[0], 200);  // the bottom row first in memory
  FilledImg img(3, 3, 0x5A5A5A5A);
  TPoint p{1, 1};
  sBox b{0, 0, 2, 2};
  // Each channel value v becomes grey v in R, G and B. Alpha comes out 0 for v = 0 and $FF for the
  // other values shown.
  EXPECT_TRUE(img.copyArea(ch, p, b));
  EXPECT_EQ(Dump(img), (Pixels{{0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A},
                               {0x5A5A5A5A, 0x00000000, 0xFF010101},
                               {0x5A5A5A5A, 0xFFC8C8C8, 0xFFFFFFFF}}));
  p = {-1, 0};
  b = {0, 0, 2, 2};
  // At x = -1 the first channel column is cut, so the box starts at column 1 with width 1 and
  // lands at destination column 0.
  EXPECT_TRUE(img.copyArea(ch, p, b));
  EXPECT_EQ(b.x, 1);
  EXPECT_EQ(b.w, 1);
  EXPECT_EQ(img.getColor(0, 0), 0xFF010101u);
  EXPECT_EQ(img.getColor(0, 1), 0xFFFFFFFFu);
  p = {3, 0};
  b = {0, 0, 2, 2};
  // x = 3 is past the 3-wide image.
  EXPECT_FALSE(img.copyArea(ch, p, b));
}

TEST(TMTCChannel, ChannelAsCoverageOfOneColour) {
  TChannel ch;
  LoadChannel(ch, {{0, 128, 255}});
  FilledImg img(3, 1, Bgra(0, 0, 0, 9));
  TPoint p{0, 0};
  sBox b{0, 0, 3, 1};
  // The channel value is the coverage of the given colour (white here) over black, and alpha 9 is
  // kept.
  EXPECT_TRUE(img.copyArea(ch, p, b, 0xFFFFFFFF, PixelPutCoverage));
  EXPECT_EQ(img.getColor(0, 0), Bgra(0, 0, 0, 9));
  EXPECT_EQ(img.getColor(1, 0), Bgra(128, 128, 128, 9));
  EXPECT_EQ(img.getColor(2, 0), Bgra(255, 255, 255, 9));
}

TEST(TMTCChannel, ClipByAlphaChannel) {
  TChannel ch;
  LoadChannel(ch, {{128, 0}, {255, 64}});
  for (const bool invert : {false, true}) {
    FilledImg img(2, 2, Bgra(1, 2, 3, 200));
    TPoint p{0, 0};
    sBox b{0, 0, 2, 2};
    // Alpha is scaled by the channel value, or by 255 minus it when inverted, and the colour bytes
    // stay. Channel rows are read top-down, like the image.
    EXPECT_TRUE(img.clipByAlphaChannel(ch, p, b, invert));
    // 200 * 128 div 255 = 100, 200 * 127 div 255 = 99; 200 * 64 div 255 = 50,
    // 200 * 191 div 255 = 149.
    const Pixels want = invert ? Pixels{{Bgra(1, 2, 3, 99), Bgra(1, 2, 3, 200)},
                                        {Bgra(1, 2, 3, 0), Bgra(1, 2, 3, 149)}}
                               : Pixels{{Bgra(1, 2, 3, 100), Bgra(1, 2, 3, 0)},
                                        {Bgra(1, 2, 3, 200), Bgra(1, 2, 3, 50)}};
    EXPECT_EQ(Dump(img), want) << invert;
  }
}

TEST(TMTCChannel, BltToChannelUnitesCoverages) {
  TMTC img(2, 1);
  img.pixelAt(0, 0)->all = Bgra(1, 2, 3, 200);
  img.pixelAt(1, 0)->all = Bgra(50, 60, 70, 0);
  TChannel ch;
  LoadChannel(ch, {{100, 100}, {9, 9}});
  TPoint p{0, 0};
  sBox b{0, 0, 2, 1};
  // Each channel value c joins the chosen source byte s as c + s - c * s div 255, so the two
  // coverages unite.
  EXPECT_TRUE(img.bltToChannel(ch, p, b, ctAlpha));
  // 100 + 200 - 20000 div 255 = 222; 100 + 0 - 0.
  EXPECT_EQ(ch.getColor(0, 0), 222);
  EXPECT_EQ(ch.getColor(1, 0), 100);
  // Row 1 lies outside the one-row box, so it keeps 9.
  EXPECT_EQ(ch.getColor(0, 1), 9);

  p = {1, 1};
  b = {0, 0, 2, 1};
  // At (1, 1) only source column 0 fits, so b.w becomes 1 and the green byte 2 joins the 9 there.
  EXPECT_TRUE(img.bltToChannel(ch, p, b, ctGreen));
  // 9 + 2 - 18 div 255 = 11.
  EXPECT_EQ(ch.getColor(1, 1), 11);
  EXPECT_EQ(b.w, 1);

  p = {0, 0};
  b = {0, 0, 2, 1};
  // Channel type 7 makes the call return false, and nothing is written.
  EXPECT_FALSE(img.bltToChannel(ch, p, b, TChannelType(7)));
  EXPECT_EQ(ch.getColor(0, 0), 222);
}

TEST(TMTCChannel, LuminanceKeepsOrientation) {
  TMTC img(2, 2);
  img.PixelFill(0xFF000000);
  img.pixelAt(1, 0)->all = Bgra(200, 50, 100, 0);  // luminance 82
  img.pixelAt(0, 1)->all = 0xFFFFFFFF;             // 255
  TChannel ch(2, 2);
  ch.PixelFill(7);
  // Writes the luminance of each pixel into a channel of the same size. Row y of the image lands
  // in row y of the channel despite their opposite memory orders.
  EXPECT_TRUE(img.CopyToChannel(ch));
  EXPECT_EQ(ch.getColor(0, 0), 0);
  EXPECT_EQ(ch.getColor(1, 0), 82);
  EXPECT_EQ(ch.getColor(0, 1), 255);

  TChannel small(1, 1);
  TPoint p{0, 0};
  sBox b{1, 0, 1, 1};
  // The converter lambda receives each source pixel and writes one byte; here it takes R of pixel
  // (1, 0), which is 100.
  EXPECT_TRUE(img.ConvertToChannel(small, p, b, [](uint8_t* d, const sBGRA* s) { *d = s->R; }));
  EXPECT_EQ(small.getColor(0, 0), 100);
  p = {0, 0};
  b = {0, 1, 5, 5};
  // The box {0, 1, 5, 5} clips to pixel (0, 1), whose luminance is 255.
  EXPECT_TRUE(img.LuminanceToChannel(small, p, b));
  EXPECT_EQ(small.getColor(0, 0), 255);
  TChannel none;
  // An empty channel does not match the 2 x 2 image, so the copy returns false.
  EXPECT_FALSE(img.CopyToChannel(none));
}

}  // namespace
}  // namespace tmtc_test
