// The imaging layer as the file code calls it: image files, the block packer
// and the key map.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "main/imaging/imkImage.h"
#include "main/imaging/imkPack.h"
#include "main/imaging/mapDD.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclStream.h"
#include "support/bytes.h"
#include "support/colors.h"
#include "support/fileTestDir.h"

namespace imaging_test {
namespace {

using testsupport::Bgra;
using testsupport::CFileTestDir;
using testsupport::RandomBytes;
using testsupport::ReadFile;
using testsupport::WriteFile;

using Bytes = std::vector<uint8_t>;

// The fixture gives Path() for files in the test's folder and FileCount() for checking that no
// extra files were left behind.
class ImagingFiles : public CFileTestDir {};

// A 32-bit picture, top row first, as the encoders' callers hold it: the
// header's height is negative (rows top-down) unless bottomUp.
struct Picture {
  // Width and height in pixels; h is always positive here, and the row order only shows in the
  // header and row helpers.
  int32_t w, h;
  std::vector<sBGRA> px;  // top-down
  // Top-down index y * w + x; the size_t cast keeps the multiply from overflowing int.
  sBGRA& at(int32_t x, int32_t y) { return px[size_t(y) * w + x]; }
  // ppm fills both pixels-per-metre fields; 0 means no resolution is given.
  BITMAPINFOHEADER Header32(bool bottomUp, int32_t ppm = 0) const {
    BITMAPINFOHEADER hd{};
    hd.biSize = 40;
    hd.biWidth = w;
    // A negative height marks top-down rows, following the BMP convention.
    hd.biHeight = bottomUp ? h : -h;
    hd.biPlanes = 1;
    hd.biBitCount = 32;
    hd.biCompression = BI_RGB;
    // 32-bit rows need no padding, so the image size is exactly w * h * 4.
    hd.biSizeImage = uint32_t(w * h * 4);
    hd.biXPelsPerMeter = hd.biYPelsPerMeter = ppm;
    return hd;
  }
  // Lays out the pixels as the rows a bitmap holds, in the order the header's sign states.
  Bytes Rows32(bool bottomUp) const {
    Bytes b;
    for (int32_t i = 0; i < h; ++i) {
      // When bottomUp is set, the first output row is the picture's last: i = 0 gives y = h - 1.
      const int32_t y = bottomUp ? h - 1 - i : i;
      // Copies each row's sBGRA pixels as 4 bytes apiece, alpha included.
      const auto* p = reinterpret_cast<const uint8_t*>(&px[size_t(y) * w]);
      b.insert(b.end(), p, p + w * 4);
    }
    return b;
  }
  // 24-bit rows padded to 4 bytes.
  Bytes Rows24(bool bottomUp) const {
    Bytes b;
    for (int32_t i = 0; i < h; ++i) {
      const int32_t y = bottomUp ? h - 1 - i : i;
      for (int32_t x = 0; x < w; ++x) {
        const sBGRA c = px[size_t(y) * w + x];
        // Stores blue, green and red in that order and drops alpha.
        b.insert(b.end(), {c.B, c.G, c.R});
      }
      // b holds only whole, already padded earlier rows, so b.size() % 4 is the current row's
      // shortfall: 3 pixels give 9 bytes, padded to 12.
      while (b.size() % 4)
        b.push_back(0);
    }
    return b;
  }
  BITMAPINFOHEADER Header24(bool bottomUp) const {
    BITMAPINFOHEADER hd = Header32(bottomUp);
    hd.biBitCount = 24;
    // The row stride is rounded up to 4 bytes: ((3 * 3 + 3) & ~3) = 12, times h.
    hd.biSizeImage = uint32_t(((w * 3 + 3) & ~3) * h);
    return hd;
  }
};

// Every pixel different, alpha included.
Picture Pattern(int32_t w, int32_t h) {
  // Each channel depends on x and y in its own way, and alpha falls as 255 - x - y, so swapped
  // channels, flipped rows or dropped alpha all show as mismatches.
  Picture p{w, h, std::vector<sBGRA>(size_t(w) * h)};
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      p.at(x, y) =
          Bgra(uint8_t(x * 7 + y), uint8_t(y * 11), uint8_t(x * 13 + 5), uint8_t(255 - x - y));
  return p;
}

// Compares colour only, for paths where alpha becomes 255 (24-bit input) or is not kept.
bool SameColour(sBGRA a, sBGRA b) {
  return a.B == b.B && a.G == b.G && a.R == b.R;
}

// Decodes with one of the decoders and converts to top-down pixels.
struct Decoded {
  // The decoder's result code; header and px are filled only when it is IMKDLLERR_NOTHING.
  ImkDllErr err;
  BITMAPINFOHEADER header{};
  std::vector<sBGRA> px;
};

// Runs one of bmpGetImage, pngGetImage or jpegGetImage on a file. It checks the shape of what
// comes back, then converts the two blocks into px.
Decoded Decode(ImkDllErr (*decoder)(const std::string&, CImkBlock&, CImkBlock&),
               const std::string& path) {
  Decoded d;
  CImkBlock image, second;
  d.err = decoder(path, image, second);
  // On failure the image block must be left empty, so callers never get half a picture.
  if (d.err != IMKDLLERR_NOTHING) {
    EXPECT_TRUE(image.empty());
    return d;
  }
  // None of the file decoders tested here fills the second block.
  EXPECT_TRUE(second.empty());
  EXPECT_TRUE(ImkGetImageHeader(image, d.header));
  EXPECT_EQ(d.header.biBitCount, 32);
  EXPECT_GT(d.header.biHeight, 0) << "the decoders hand out bottom-up blocks";
  // The pixel buffer is sized from the decoded header, which is why a positive height is required
  // above.
  d.px.resize(size_t(d.header.biWidth) * d.header.biHeight);
  // px is compared index for index with the top-down Picture pixels, so the converter must put the
  // top row first.
  EXPECT_EQ(bmpConv32(image, second, d.header.biWidth, d.header.biHeight, d.px.data()),
            IMKDLLERR_NOTHING);
  return d;
}

}  // namespace

// ---------------------------------------------------------------------------
// bmpConv32

TEST(BmpConv32, TakesBothRowOrdersAndPadded24BitRows) {
  const Picture p = Pattern(3, 2);  // 24-bit rows of 9 bytes padded to 12
  // One case per depth and row order; opaque marks 24-bit input, whose output alpha must be 255.
  struct Case {
    const char* what;
    BITMAPINFOHEADER header;
    Bytes rows;
    bool opaque;
  } cases[] = {
      {"32 bottom-up", p.Header32(true), p.Rows32(true), false},
      {"32 top-down", p.Header32(false), p.Rows32(false), false},
      {"24 bottom-up", p.Header24(true), p.Rows24(true), true},
      {"24 top-down", p.Header24(false), p.Rows24(false), true},
  };
  for (const Case& c : cases) {
    // A block is the 40-byte info header followed directly by the rows; there is no second block,
    // hence nullptr and 0 below.
    const auto head = StoreBitmapInfoHeader(c.header);
    Bytes block(head.begin(), head.end());
    block.insert(block.end(), c.rows.begin(), c.rows.end());
    std::vector<sBGRA> out(6);
    ASSERT_EQ(bmpConv32(block.data(), block.size(), nullptr, 0, 3, 2, out.data()),
              IMKDLLERR_NOTHING)
        << c.what;
    for (int i = 0; i < 6; ++i) {
      // Output matches the top-down source whichever row order the block used, so the converter
      // follows the sign of biHeight.
      EXPECT_TRUE(SameColour(out[i], p.px[i])) << c.what << " pixel " << i;
      EXPECT_EQ(out[i].A, c.opaque ? 255 : p.px[i].A) << c.what << " pixel " << i;
    }
  }
}

TEST(BmpConv32, RefusesBlocksThatDoNotHoldWhatTheirHeaderSays) {
  // The good block is 40 header bytes plus 3 * 2 * 4 = 24 row bytes, 64 in all.
  const Picture p = Pattern(3, 2);
  const auto head = StoreBitmapInfoHeader(p.Header32(true));
  Bytes good(head.begin(), head.end());
  const Bytes rows = p.Rows32(true);
  good.insert(good.end(), rows.begin(), rows.end());
  std::vector<sBGRA> out(6);

  // Copies the good block, lets change edit the header, and writes the re-encoded header back over
  // the first 40 bytes, so only the chosen field differs.
  auto with = [&](auto change) {
    Bytes b = good;
    BITMAPINFOHEADER h = p.Header32(true);
    change(h, b);
    const auto bytes = StoreBitmapInfoHeader(h);
    std::copy(bytes.begin(), bytes.end(), b.begin());
    return b;
  };
  // 63 bytes or a bare header are BROKEN_DATA, but 39 bytes, which cannot hold a header, is
  // INVALID_PARAM, as is asking for 2 x 3 from a 3 x 2 header. One colour table entry needs 4
  // bytes past the 64. A 2^20 x 2^20 size is TOO_LARGE even though the block is far too short, so
  // size is judged before length.
  struct Case {
    const char* what;
    Bytes block;
    int32_t w, h;
    ImkDllErr expected;
  } cases[] = {
      {"one byte short", Bytes(good.begin(), good.end() - 1), 3, 2, IMKDLLERR_BROKEN_DATA},
      {"header only", Bytes(good.begin(), good.begin() + 40), 3, 2, IMKDLLERR_BROKEN_DATA},
      {"shorter than a header", Bytes(good.begin(), good.begin() + 39), 3, 2,
       IMKDLLERR_INVALID_PARAM},
      {"other size asked", good, 2, 3, IMKDLLERR_INVALID_PARAM},
      {"16 bits", with([](BITMAPINFOHEADER& h, Bytes&) { h.biBitCount = 16; }), 3, 2,
       IMKDLLERR_NO_SUPPORT},
      {"run-length", with([](BITMAPINFOHEADER& h, Bytes&) { h.biCompression = 1; }), 3, 2,
       IMKDLLERR_NO_SUPPORT},
      {"12-byte header", with([](BITMAPINFOHEADER& h, Bytes&) { h.biSize = 12; }), 3, 2,
       IMKDLLERR_NO_SUPPORT},
      {"colour table past the end", with([](BITMAPINFOHEADER& h, Bytes&) { h.biClrUsed = 1; }), 3,
       2, IMKDLLERR_BROKEN_DATA},
      {"zero width", with([](BITMAPINFOHEADER& h, Bytes&) { h.biWidth = 0; }), 0, 2,
       IMKDLLERR_BROKEN_DATA},
      {"huge size", with([](BITMAPINFOHEADER& h, Bytes&) { h.biWidth = h.biHeight = 1 << 20; }),
       1 << 20, 1 << 20, IMKDLLERR_TOO_LARGE},
  };
  // out holds 6 pixels; no case may write into it beyond that.
  for (const Case& c : cases)
    EXPECT_EQ(bmpConv32(c.block.data(), c.block.size(), nullptr, 0, c.w, c.h, out.data()),
              c.expected)
        << c.what;
}

// ---------------------------------------------------------------------------
// BMP: the 32-bit image's own files through the imaging layer and back

TEST_F(ImagingFiles, BmpWrittenByTheImageIsReadByTheImagingLayer) {
  const Picture p = Pattern(5, 3);
  // The image is filled through pixelAt and then written by its own BMP writers.
  TMTC img(5, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x)
      *img.pixelAt(x, y) = p.px[size_t(y) * 5 + x];  // the writer's row 0 is the top

  // 72 dpi becomes the header's pixels per metre when written.
  ASSERT_TRUE(img.saveBitmap32(Path("a32.bmp"), 72));
  const Decoded d32 = Decode(bmpGetImage, Path("a32.bmp"));
  ASSERT_EQ(d32.err, IMKDLLERR_NOTHING);
  EXPECT_EQ(d32.header.biWidth, 5);
  EXPECT_EQ(d32.header.biHeight, 3);
  EXPECT_EQ(d32.header.biXPelsPerMeter, 2834);  // 72 * 100 / 2.54 = 2834.6, truncated
  // The 32-bit file keeps every pixel exactly, alpha included.
  for (size_t i = 0; i < p.px.size(); ++i)
    EXPECT_EQ(d32.px[i].all, p.px[i].all) << i;

  // The 24-bit writer drops alpha, so only colour is compared below.
  ASSERT_TRUE(img.saveBitmap(Path("a24.bmp"), 300));
  const Decoded d24 = Decode(bmpGetImage, Path("a24.bmp"));
  ASSERT_EQ(d24.err, IMKDLLERR_NOTHING);
  EXPECT_EQ(d24.header.biXPelsPerMeter, 11811);  // 300 * 100 / 2.54 = 11811.02
  for (size_t i = 0; i < p.px.size(); ++i) {
    EXPECT_TRUE(SameColour(d24.px[i], p.px[i])) << i;
    EXPECT_EQ(d24.px[i].A, 255) << i;
  }
}

// bmpSaveImage writes the header and rows, and the image's loadBitmap reads them back, reporting
// dpi.
TEST_F(ImagingFiles, BmpSavedByTheImagingLayerIsReadByTheImage) {
  const Picture p = Pattern(3, 2);
  // alpha marks 32-bit cases, whose alpha must survive; the 24-bit case has no alpha and no
  // resolution.
  struct Case {
    const char* what;
    BITMAPINFOHEADER header;
    Bytes rows;
    bool alpha;
  } cases[] = {
      {"32 top-down", p.Header32(false, 2834), p.Rows32(false), true},
      {"32 bottom-up", p.Header32(true, 2834), p.Rows32(true), true},
      {"24 bottom-up, padded rows", p.Header24(true), p.Rows24(true), false},
  };
  for (const Case& c : cases) {
    // Every case reuses one path, so each save overwrites the last.
    const std::string path = Path("s.bmp");
    ASSERT_EQ(bmpSaveImage(path, c.header, c.rows.data()), IMKDLLERR_NOTHING) << c.what;
    TMTC back;
    int32_t dpi = -1;
    ASSERT_TRUE(back.loadBitmap(std::filesystem::path(path), &dpi)) << c.what;
    ASSERT_EQ(back.Width(), 3);
    ASSERT_EQ(back.Height(), 2);
    // The reader's row 0 is the bottom of the picture.
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 3; ++x) {
        // With h = 2, reader row y is source row 1 - y.
        const sBGRA want = p.px[size_t(1 - y) * 3 + x];
        const sBGRA got = *back.pixelAt(x, y);
        EXPECT_TRUE(SameColour(got, want)) << c.what << " " << x << "," << y;
        // A file without alpha reads back fully opaque.
        EXPECT_EQ(got.A, c.alpha ? want.A : 255) << c.what;
      }
    // Only the 32-bit cases carry 2834 pixels per metre; the 24-bit header has 0, so its dpi is
    // not checked.
    if (c.alpha) {
      EXPECT_EQ(dpi, 72) << c.what;
    }
    // Saving over the same path leaves exactly one file behind.
    EXPECT_EQ(FileCount(), 1u) << c.what;
  }
}

TEST_F(ImagingFiles, BmpFilesTheLayerDoesNotTake) {
  // An 8-bit file: a well-formed BMP of a depth the reader does not take.
  Bytes gray = {'B', 'M'};
  // 14-byte file header, 40-byte info header, a 1024-byte colour table of 256 entries of 4 bytes,
  // and one pixel row padded to 4 bytes.
  gray.resize(14 + 40 + 1024 + 4);
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = 1;
  h.biHeight = 1;
  h.biPlanes = 1;
  h.biBitCount = 8;
  const auto hb = StoreBitmapInfoHeader(h);
  std::copy(hb.begin(), hb.end(), gray.begin() + 14);
  WriteFile(Path("gray.bmp"), gray);
  // An 8-bit depth is refused as unsupported, not as broken.
  EXPECT_EQ(Decode(bmpGetImage, Path("gray.bmp")).err, IMKDLLERR_NO_SUPPORT);

  TMTC img(4, 4);
  img.fillAll(0xFF102030);
  ASSERT_TRUE(img.saveBitmap32(Path("cut.bmp"), 72));
  Bytes cut = ReadFile(Path("cut.bmp"));
  // Dropping the last pixel byte makes the file shorter than its header requires.
  cut.resize(cut.size() - 1);
  WriteFile(Path("cut.bmp"), cut);
  EXPECT_EQ(Decode(bmpGetImage, Path("cut.bmp")).err, IMKDLLERR_BROKEN_DATA);

  // The PNG signature under a .bmp name is refused by content; the extension does not decide.
  WriteFile(Path("png.bmp"), Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10});
  EXPECT_EQ(Decode(bmpGetImage, Path("png.bmp")).err, IMKDLLERR_NO_SUPPORT);
  // A missing file and a missing folder report the same error.
  EXPECT_EQ(Decode(bmpGetImage, Path("missing.bmp")).err, IMKDLLERR_FILE_NOT_FOUND);
  EXPECT_EQ(Decode(bmpGetImage, Path("missing/x.bmp")).err, IMKDLLERR_FILE_NOT_FOUND);
}

// ---------------------------------------------------------------------------
// PNG

TEST_F(ImagingFiles, PngRoundTripsExactlyWithAlphaAndResolution) {
  // Both row orders must come back identical, with alpha and resolution kept.
  const Picture p = Pattern(7, 5);
  for (bool bottomUp : {false, true}) {
    const Bytes rows = p.Rows32(bottomUp);
    // -1 is passed as the deflate level; the 24-bit pass below tries levels 0 and 9.
    ASSERT_EQ(pngSaveImage(Path("a.png"), p.Header32(bottomUp, 11811), rows.data(), -1),
              IMKDLLERR_NOTHING);
    const Decoded d = Decode(pngGetImage, Path("a.png"));
    ASSERT_EQ(d.err, IMKDLLERR_NOTHING);
    EXPECT_EQ(d.header.biWidth, 7);
    EXPECT_EQ(d.header.biHeight, 5);
    // 11811 pixels per metre survives the round trip in both axes.
    EXPECT_EQ(d.header.biXPelsPerMeter, 11811);
    EXPECT_EQ(d.header.biYPelsPerMeter, 11811);
    for (size_t i = 0; i < p.px.size(); ++i)
      ASSERT_EQ(d.px[i].all, p.px[i].all) << "bottomUp " << bottomUp << " pixel " << i;
  }

  // 24-bit input: RGB without alpha; every deflate level gives the same pixels.
  const Bytes rows24 = p.Rows24(true);
  // Level 0 stores the data uncompressed and level 9 compresses hardest; the pixels must not
  // depend on the level.
  for (int level : {0, 9}) {
    ASSERT_EQ(pngSaveImage(Path("b.png"), p.Header24(true), rows24.data(), level),
              IMKDLLERR_NOTHING);
    const Decoded d = Decode(pngGetImage, Path("b.png"));
    ASSERT_EQ(d.err, IMKDLLERR_NOTHING);
    EXPECT_EQ(d.header.biXPelsPerMeter, 0) << "no resolution given, none stored";
    for (size_t i = 0; i < p.px.size(); ++i) {
      ASSERT_TRUE(SameColour(d.px[i], p.px[i])) << i;
      ASSERT_EQ(d.px[i].A, 255);
    }
  }
}

namespace {

// Writes a PNG of another kind with libpng directly: rows of raw sample bytes.
void WriteRawPng(const std::string& path, int w, int h, int depth, int colorType,
                 const std::vector<Bytes>& rows, bool interlace = false,
                 const std::vector<png_color>& palette = {}, const Bytes& trans = {}) {
  // Writes a PNG with libpng directly, for colour types and depths the save function never
  // produces.
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back here on a write error; FAIL() then records the failure and returns from this
  // function.
  if (setjmp(png_jmpbuf(png))) {
    std::fclose(f);
    FAIL() << "libpng write failed";
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, colorType,
               interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // A palette is written only for the palette case.
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  // tRNS holds one alpha byte per palette entry, starting at entry 0; entries past its end stay
  // opaque.
  if (!trans.empty()) png_set_tRNS(png, info, trans.data(), int(trans.size()), nullptr);
  png_write_info(png, info);
  // For Adam7 libpng reports the number of passes; each pass is handed every row, and libpng takes
  // the pixels that pass needs.
  const int passes = interlace ? png_set_interlace_handling(png) : 1;
  for (int pass = 0; pass < passes; ++pass)
    for (const Bytes& r : rows)
      png_write_row(png, r.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

}  // namespace

// Each colour type and depth must arrive as 8-bit blue, green, red and alpha.
TEST_F(ImagingFiles, PngOfEveryKindBecomesBlueGreenRedAlpha) {
  // Grey with alpha: grey 0x40 and alpha 0x20 give 0x20404040. In the palette case, pixel 0 uses
  // entry 1, which has no tRNS byte and stays opaque (0xFFA0B0C0), while pixel 1 uses entry 0 with
  // alpha 0x7F (0x7F102030).
  struct Case {
    const char* what;
    int w, depth, colorType;
    Bytes row;  // one row of samples
    bool interlace;
    std::vector<png_color> palette;
    Bytes trans;
    std::vector<uint32_t> expected;  // $AARRGGBB per pixel
  } cases[] = {
      {"grey 8", 2, 8, PNG_COLOR_TYPE_GRAY, {0x00, 0x80}, false, {}, {}, {0xFF000000, 0xFF808080}},
      // 16-bit samples scale to 8 bits: 0xABAB = 0xAB * 257 gives 0xAB.
      {"grey 16",
       2,
       16,
       PNG_COLOR_TYPE_GRAY,
       {0xAB, 0xAB, 0x12, 0x12},
       false,
       {},
       {},
       {0xFFABABAB, 0xFF121212}},
      // 2-bit grey levels 0..3 spread to 0, 85, 170, 255.
      {"grey 2",
       4,
       2,
       PNG_COLOR_TYPE_GRAY,
       {0x1B},
       false,
       {},
       {},
       {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
      {"grey alpha", 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {0x40, 0x20}, false, {}, {}, {0x20404040}},
      {"rgb 16",
       1,
       16,
       PNG_COLOR_TYPE_RGB,
       {0x01, 0x01, 0x02, 0x02, 0x03, 0x03},
       false,
       {},
       {},
       {0xFF010203}},
      {"palette with transparency",
       2,
       8,
       PNG_COLOR_TYPE_PALETTE,
       {1, 0},
       false,
       {{0x10, 0x20, 0x30}, {0xA0, 0xB0, 0xC0}},
       {0x7F},
       {0xFFA0B0C0, 0x7F102030}},
      {"rgba interlaced",
       3,
       8,
       PNG_COLOR_TYPE_RGB_ALPHA,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       true,
       {},
       {},
       {0x04010203, 0x08050607, 0x0C090A0B}},
  };
  for (const Case& c : cases) {
    // Three equal rows, so an interlaced image exercises several passes.
    WriteRawPng(Path("k.png"), c.w, 3, c.depth, c.colorType, {c.row, c.row, c.row}, c.interlace,
                c.palette, c.trans);
    const Decoded d = Decode(pngGetImage, Path("k.png"));
    ASSERT_EQ(d.err, IMKDLLERR_NOTHING) << c.what;
    // All rows are equal, so the expected colour depends on x only.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < c.w; ++x)
        EXPECT_EQ(d.px[size_t(y) * c.w + x].all, c.expected[size_t(x)])
            << c.what << " " << x << "," << y;
  }
}

TEST_F(ImagingFiles, DamagedPngIsRefused) {
  // A 16 x 16 file is large enough that cutting it in half lands inside its data.
  const Picture p = Pattern(16, 16);
  const Bytes rows = p.Rows32(false);
  ASSERT_EQ(pngSaveImage(Path("a.png"), p.Header32(false), rows.data(), -1), IMKDLLERR_NOTHING);
  const Bytes good = ReadFile(Path("a.png"));

  // Half a file is a valid start with the rest missing, so it is broken rather than foreign.
  Bytes cut(good.begin(), good.begin() + long(good.size() / 2));
  WriteFile(Path("cut.png"), cut);
  EXPECT_EQ(Decode(pngGetImage, Path("cut.png")).err, IMKDLLERR_BROKEN_DATA);

  Bytes flipped = good;
  flipped[20] ^= 0x40;  // inside the header chunk: its checksum no longer matches
  WriteFile(Path("flip.png"), flipped);
  EXPECT_EQ(Decode(pngGetImage, Path("flip.png")).err, IMKDLLERR_BROKEN_DATA);

  // Bytes without the PNG signature, and an empty file, count as unsupported, not broken.
  WriteFile(Path("text.png"), Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'p', 'n', 'g'});
  EXPECT_EQ(Decode(pngGetImage, Path("text.png")).err, IMKDLLERR_NO_SUPPORT);
  WriteFile(Path("empty.png"), Bytes{});
  EXPECT_EQ(Decode(pngGetImage, Path("empty.png")).err, IMKDLLERR_NO_SUPPORT);
}

// ---------------------------------------------------------------------------
// JPEG

namespace {

// A smooth picture, as photographs and paintings mostly are.
Picture Smooth(int32_t w, int32_t h) {
  // Channels change by only a few levels from one pixel to the next, the kind of input lossy
  // compression handles best.
  Picture p{w, h, std::vector<sBGRA>(size_t(w) * h)};
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      p.at(x, y) = Bgra(uint8_t((x + y) * 2), uint8_t(y * 5), uint8_t(x * 4), 255);
  return p;
}

struct ErrorStats {
  // The largest per-channel difference, and the mean over all 3 * n colour samples.
  int maxErr = 0;
  double meanErr = 0;
};

// Compares blue, green and red only; alpha is checked separately by the callers.
ErrorStats Compare(const Picture& p, const std::vector<sBGRA>& got) {
  ErrorStats s;
  int64_t sum = 0;
  for (size_t i = 0; i < p.px.size(); ++i) {
    const int d[3] = {std::abs(p.px[i].B - got[i].B), std::abs(p.px[i].G - got[i].G),
                      std::abs(p.px[i].R - got[i].R)};
    for (int v : d) {
      s.maxErr = std::max(s.maxErr, v);
      sum += v;
    }
  }
  // The mean divides by three samples per pixel, not by the pixel count.
  s.meanErr = double(sum) / double(p.px.size() * 3);
  return s;
}

}  // namespace

TEST_F(ImagingFiles, JpegAtQuality90StaysWithinItsError) {
  // Quality 90 on a smooth 64 x 48 picture: every channel within 4 of the
  // original, on average within 1 (libjpeg-turbo gives 3 and 0.63).
  const Picture p = Smooth(64, 48);
  const Bytes rows = p.Rows32(true);
  // In these tests, -1 in the first field asks for progressive and -1 in the second for grayscale;
  // the fourth is the quality.
  const SJpegSaveParam param{0, 0, 0, 90, 0};
  ASSERT_EQ(jpegSaveImage(Path("a.jpg"), p.Header32(true, 11811), rows.data(), param),
            IMKDLLERR_NOTHING);
  const Decoded d = Decode(jpegGetImage, Path("a.jpg"));
  ASSERT_EQ(d.err, IMKDLLERR_NOTHING);
  EXPECT_EQ(d.header.biWidth, 64);
  EXPECT_EQ(d.header.biHeight, 48);
  // 11811 pixels per metre is 300 dpi in the file, 11811 again when read.
  EXPECT_EQ(d.header.biXPelsPerMeter, 11811);
  const ErrorStats e = Compare(p, d.px);
  EXPECT_LE(e.maxErr, 4);
  EXPECT_LE(e.meanErr, 1.0);
  // JPEG stores no alpha, so every decoded pixel is opaque.
  for (const sBGRA& c : d.px)
    ASSERT_EQ(c.A, 255);

  // A 24-bit top-down source gives the same file.
  const Bytes rows24 = p.Rows24(false);
  // The 24-bit top-down source must decode to the same bytes as the 32-bit bottom-up one, so the
  // encoder normalises its input before compressing.
  ASSERT_EQ(jpegSaveImage(Path("b.jpg"), p.Header24(false), rows24.data(), param),
            IMKDLLERR_NOTHING);
  const Decoded d24 = Decode(jpegGetImage, Path("b.jpg"));
  ASSERT_EQ(d24.err, IMKDLLERR_NOTHING);
  // Both files decode to the same number of pixels, so the loop below compares like with like.
  EXPECT_EQ(d24.px.size(), d.px.size());
  for (size_t i = 0; i < d.px.size(); ++i)
    ASSERT_EQ(d24.px[i].all, d.px[i].all) << i;
}

TEST_F(ImagingFiles, JpegOptionsShapeTheFile) {
  const Picture p = Smooth(32, 32);
  const Bytes rows = p.Rows32(true);

  // Grayscale: one channel, so blue, green and red come back equal.
  ASSERT_EQ(jpegSaveImage(Path("g.jpg"), p.Header32(true), rows.data(), {0, -1, 0, 90, 0}),
            IMKDLLERR_NOTHING);
  // The grayscale file decodes to three equal channels.
  const Decoded g = Decode(jpegGetImage, Path("g.jpg"));
  ASSERT_EQ(g.err, IMKDLLERR_NOTHING);
  for (const sBGRA& c : g.px)
    ASSERT_TRUE(c.B == c.G && c.G == c.R);

  // Progressive: the frame is SOF2 (FF C2); baseline files use SOF0.
  ASSERT_EQ(jpegSaveImage(Path("p.jpg"), p.Header32(true), rows.data(), {-1, 0, 0, 90, 0}),
            IMKDLLERR_NOTHING);
  ASSERT_EQ(jpegSaveImage(Path("s.jpg"), p.Header32(true), rows.data(), {0, 0, 0, 90, 0}),
            IMKDLLERR_NOTHING);
  // Scans for a 0xFF followed by a marker byte. Inside the compressed data a 0xFF is always
  // followed by a stuffed 0x00, so a hit is a real marker.
  auto has = [](const Bytes& b, uint8_t marker) {
    for (size_t i = 0; i + 1 < b.size(); ++i)
      if (b[i] == 0xFF && b[i + 1] == marker) return true;
    return false;
  };
  // Only the progressive file carries SOF2.
  EXPECT_TRUE(has(ReadFile(Path("p.jpg")), 0xC2));
  EXPECT_FALSE(has(ReadFile(Path("s.jpg")), 0xC2));
  EXPECT_TRUE(has(ReadFile(Path("s.jpg")), 0xC0));
  EXPECT_EQ(Decode(jpegGetImage, Path("p.jpg")).err, IMKDLLERR_NOTHING);

  // Lower quality, smaller file; out-of-range qualities are clamped.
  ASSERT_EQ(jpegSaveImage(Path("q.jpg"), p.Header32(true), rows.data(), {0, 0, 0, 10, 0}),
            IMKDLLERR_NOTHING);
  // Quality 10 must give a smaller file than quality 90 on the same picture.
  EXPECT_LT(ReadFile(Path("q.jpg")).size(), ReadFile(Path("s.jpg")).size());
  // The quality of 500 and the other out-of-range fields still produce a readable file.
  ASSERT_EQ(jpegSaveImage(Path("z.jpg"), p.Header32(true), rows.data(), {0, 0, -1, 500, 900}),
            IMKDLLERR_NOTHING);
  EXPECT_EQ(Decode(jpegGetImage, Path("z.jpg")).err, IMKDLLERR_NOTHING);
}

TEST_F(ImagingFiles, CmykJpegIsReadAsInvertedInk) {
  // libjpeg stores the CMYK samples as given; Adobe's convention reads 255 as
  // no ink, so (C, M, Y, K) = (255, 0, 255, 255) is full magenta ink: red and
  // blue 255, green 0.
  const std::string path = Path("cmyk.jpg");
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // Builds a 4-component file with libjpeg itself, because the save function writes no CMYK.
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = 8;
  c.image_height = 8;
  c.input_components = 4;
  // JCS_CMYK stores the four samples without conversion.
  c.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&c);
  // Quality 100 forced to baseline keeps the decoded colour close to the input, so a tolerance of
  // 2 is enough.
  jpeg_set_quality(&c, 100, TRUE);
  jpeg_start_compress(&c, TRUE);
  Bytes row;
  for (int x = 0; x < 8; ++x)
    row.insert(row.end(), {255, 0, 255, 255});
  for (int y = 0; y < 8; ++y) {
    JSAMPROW r[1] = {row.data()};
    jpeg_write_scanlines(&c, r, 1);
  }
  // Finishing writes the end marker; destroying frees libjpeg's state before the file is closed.
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);

  const Decoded d = Decode(jpegGetImage, path);
  ASSERT_EQ(d.err, IMKDLLERR_NOTHING);
  for (const sBGRA& px : d.px) {
    // Full magenta ink comes back as red and blue high and green low, within lossy rounding.
    EXPECT_NEAR(px.R, 255, 2);
    EXPECT_NEAR(px.G, 0, 2);
    EXPECT_NEAR(px.B, 255, 2);
    EXPECT_EQ(px.A, 255);
  }
}

TEST_F(ImagingFiles, DamagedJpegIsRefused) {
  // A 64 x 64 file has a long enough scan that cutting at two thirds lands inside it.
  const Picture p = Smooth(64, 64);
  const Bytes rows = p.Rows32(true);
  ASSERT_EQ(jpegSaveImage(Path("a.jpg"), p.Header32(true), rows.data(), {0, 0, 0, 90, 0}),
            IMKDLLERR_NOTHING);
  const Bytes good = ReadFile(Path("a.jpg"));
  // As with PNG, something that starts like a JPEG but is cut short is BROKEN_DATA, while bytes
  // without the start marker, or no bytes at all, are NO_SUPPORT.
  struct Case {
    const char* what;
    Bytes bytes;
    ImkDllErr expected;
  } cases[] = {
      {"cut in the scan", Bytes(good.begin(), good.begin() + long(good.size() * 2 / 3)),
       IMKDLLERR_BROKEN_DATA},
      {"cut in the header", Bytes(good.begin(), good.begin() + 100), IMKDLLERR_BROKEN_DATA},
      {"start marker only", Bytes{0xFF, 0xD8, 0xFF}, IMKDLLERR_BROKEN_DATA},
      {"not a JPEG", Bytes{'G', 'I', 'F', '8', '9', 'a'}, IMKDLLERR_NO_SUPPORT},
      {"empty", Bytes{}, IMKDLLERR_NO_SUPPORT},
  };
  // Every case rewrites the same file before decoding it.
  for (const Case& c : cases) {
    WriteFile(Path("d.jpg"), c.bytes);
    EXPECT_EQ(Decode(jpegGetImage, Path("d.jpg")).err, c.expected) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Encoder refusals

TEST_F(ImagingFiles, EncodersRefuseBadInputWithoutTouchingTheFile) {
  // Each refusal must come before the target file is opened for writing.
  const Picture p = Pattern(4, 4);
  const Bytes rows = p.Rows32(true);
  // The file starts with 3 known bytes, so any refused save that opened and truncated it would
  // show.
  const std::string path = Path("keep.img");
  WriteFile(path, Bytes{1, 2, 3});

  // Returns a copy of the good header with one field changed by change.
  auto header = [&](auto change) {
    BITMAPINFOHEADER h = p.Header32(true);
    change(h);
    return h;
  };
  // A biSizeImage of 63 is one byte short of the 4 * 4 * 4 = 64 bytes the rows need; nullptr
  // pixels and zero width are parameter errors, while other depths and bit-field layouts are
  // unsupported.
  struct Case {
    const char* what;
    BITMAPINFOHEADER h;
    const void* pixels;
    ImkDllErr expected;
  } cases[] = {
      {"no pixels", p.Header32(true), nullptr, IMKDLLERR_INVALID_PARAM},
      {"16 bits", header([](BITMAPINFOHEADER& h) { h.biBitCount = 16; }), rows.data(),
       IMKDLLERR_NO_SUPPORT},
      {"bit fields", header([](BITMAPINFOHEADER& h) { h.biCompression = BI_BITFIELDS; }),
       rows.data(), IMKDLLERR_NO_SUPPORT},
      {"zero width", header([](BITMAPINFOHEADER& h) { h.biWidth = 0; }), rows.data(),
       IMKDLLERR_INVALID_PARAM},
      {"image size too small", header([](BITMAPINFOHEADER& h) { h.biSizeImage = 63; }), rows.data(),
       IMKDLLERR_INVALID_PARAM},
  };
  // All three encoders must give the same error for the same bad input.
  for (const Case& c : cases) {
    EXPECT_EQ(bmpSaveImage(path, c.h, c.pixels), c.expected) << "bmp " << c.what;
    EXPECT_EQ(pngSaveImage(path, c.h, c.pixels, -1), c.expected) << "png " << c.what;
    EXPECT_EQ(jpegSaveImage(path, c.h, c.pixels, {0, 0, 0, 75, 0}), c.expected)
        << "jpeg " << c.what;
  }
  // PNG levels -1, 0 and 9 are taken above; 10 is out of range.
  EXPECT_EQ(pngSaveImage(path, p.Header32(true), rows.data(), 10), IMKDLLERR_INVALID_PARAM);
  // After every refusal the file still holds its original 3 bytes.
  EXPECT_EQ(ReadFile(path), (Bytes{1, 2, 3}));

  // A folder that does not exist: nothing is created anywhere.
  const std::string missing = Path("no_dir/x.img");
  // PNG and JPEG report a file they cannot create with their own error.
  EXPECT_EQ(pngSaveImage(missing, p.Header32(true), rows.data(), -1), IMKDLLERR_FILE_CREATE);
  EXPECT_EQ(jpegSaveImage(missing, p.Header32(true), rows.data(), {0, 0, 0, 75, 0}),
            IMKDLLERR_FILE_CREATE);
  // For BMP only failure is required here, not a specific code.
  EXPECT_NE(bmpSaveImage(missing, p.Header32(true), rows.data()), IMKDLLERR_NOTHING);
  // Only keep.img exists afterwards; none of the failed saves left a file.
  EXPECT_EQ(FileCount(), 1u);
}

// ---------------------------------------------------------------------------
// Block packer

namespace {

// Packs raw into a buffer the packer allocates and sizes. The first n bytes are the packed block,
// and a return of 0 means failure.
Bytes Pack(const Bytes& raw) {
  void* buffer = nullptr;
  uint64_t size = 0;
  const uint64_t n = ImkDllEncodeToMemory(raw.data(), raw.size(), buffer, size);
  EXPECT_GT(n, 0u);
  Bytes out(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + n);
  // The buffer is released with std::free, so the packer must allocate it in a way free accepts.
  std::free(buffer);
  return out;
}

// A tile of a painted layer: a soft gradient with a little grain.
Bytes PaintedTile(uint32_t seed) {
  // A fixed seed gives the same tile on every run, so size limits stay stable.
  std::mt19937 rng(seed);
  // 32 x 32 pixels of 4 bytes each.
  Bytes t(4096);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      uint8_t* px = &t[size_t(y * 32 + x) * 4];
      // Grain from -2 to 2 is added equally to the three colour channels, then held to 0..255.
      const int grain = int(rng() % 5) - 2;
      px[0] = uint8_t(std::clamp(40 + x * 3 + grain, 0, 255));
      px[1] = uint8_t(std::clamp(90 + y * 2 + grain, 0, 255));
      px[2] = uint8_t(std::clamp(200 - x - y + grain, 0, 255));
      px[3] = 255;
    }
  return t;
}

// Little-endian, the byte order of the head's fields.
void PutLE32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Rewrites the head checksum after a test changed the head on purpose, so the
// damage further in is what gets found.
void FixHeadCrc(Bytes& b) {
  // The head checksum at offset 12 covers the first 12 bytes: the magic, the raw length and the
  // raw checksum.
  PutLE32(b, 12, uint32_t(crc32(0, b.data(), 12)));
}

}  // namespace

TEST(BlockPacker, HeadHoldsMagicLengthAndChecksums) {
  // The nine digits whose CRC-32 is the standard check value.
  const Bytes raw = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  const Bytes packed = Pack(raw);
  // The head alone takes 16 bytes.
  ASSERT_GE(packed.size(), 16u);
  // "QZPK", raw length 9, CRC-32 of "123456789" = CBF43926 (the standard
  // check value).
  EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 12),
            (Bytes{'Q', 'Z', 'P', 'K', 9, 0, 0, 0, 0x26, 0x39, 0xF4, 0xCB}));
  Bytes back(9);
  uint64_t consumed = 0;
  // The destination length must equal the raw length stored in the head.
  ASSERT_EQ(ImkDllDecode(packed.data(), packed.size(), back.data(), 9, &consumed),
            IMKDLLERR_NOTHING);
  EXPECT_EQ(back, raw);
  // consumed reports how much of the input the block occupied, here all of it.
  EXPECT_EQ(consumed, packed.size());
}

TEST(BlockPacker, RoundTripsRandomUniformAndPaintedTiles) {
  // Each case gives a ceiling on the packed size: a uniform or transparent tile packs to at most
  // 64 bytes, a painted tile to at most 80 % of its 4096.
  struct Case {
    const char* what;
    Bytes raw;
    uint64_t maxPacked;  // what the block may cost
  } cases[] = {
      {"empty", {}, 32},
      {"one byte", {0x42}, 32},
      // Random bytes do not shrink: deflate stores them with a few bytes of
      // block overhead on top of the 16-byte head.
      {"random tile", RandomBytes(4096, 1), 4096 + 16 + 16},
      {"uniform tile", Bytes(4096, 0xFF), 64},
      {"transparent white tile",
       [] {
         Bytes t;
         for (int i = 0; i < 1024; ++i)
           t.insert(t.end(), {0xFF, 0xFF, 0xFF, 0x00});
         return t;
       }(),
       64},
      // Gradients with a grain of 5 levels: the grain keeps it above half.
      {"painted tile", PaintedTile(7), 4096 * 8 / 10},
      {"16 random tiles", RandomBytes(65536, 2), 65536 + 16 + 64},
      {"1 MiB of random bytes", RandomBytes(1 << 20, 3), (1 << 20) + 16 + 1024},
  };
  // Every case must unpack to exactly its raw bytes.
  for (const Case& c : cases) {
    const Bytes packed = Pack(c.raw);
    EXPECT_LE(packed.size(), c.maxPacked) << c.what;
    // Filled with 0xAA so any byte the decoder failed to write would show.
    Bytes back(c.raw.size(), 0xAA);
    ASSERT_EQ(ImkDllDecode(packed.data(), packed.size(), back.data(), back.size()),
              IMKDLLERR_NOTHING)
        << c.what;
    EXPECT_EQ(back, c.raw) << c.what;
  }
}

TEST(BlockPacker, StreamAndMemoryFormsGiveTheSameBytes) {
  // Packs the same tile both ways and compares the bytes.
  const Bytes raw = PaintedTile(3);
  const Bytes packed = Pack(raw);
  // A work buffer smaller than the head and than the output: many pieces.
  for (uint64_t work : {uint64_t(1), uint64_t(7), uint64_t(16384)}) {
    TMemoryStream s;
    const uint8_t lead = 0xEE;
    ASSERT_TRUE(s.WriteBuffer(&lead, 1));  // packs at the stream position
    Bytes buffer(work);
    // The work buffer is where the encoder builds its pieces before passing them to the stream;
    // its size must not change the output.
    const uint64_t n = ImkDllEncodeToStream(raw.data(), raw.size(), buffer.data(), work, s);
    // The return value is the packed length, which excludes the lead byte already in the stream.
    EXPECT_EQ(n, packed.size()) << work;
    const auto* p = static_cast<const uint8_t*>(s.Memory());
    // Skipping the lead byte, the stream holds exactly what the memory form produces.
    EXPECT_EQ(Bytes(p + 1, p + s.GetSize()), packed) << work;
  }
}

TEST(BlockPacker, EncoderFailuresReportZero) {
  const Bytes raw = RandomBytes(4096, 4);
  // The stream takes only 100 bytes.
  Bytes small(100);
  // The stream can hold only 100 bytes, fewer than the head plus 4096 random bytes.
  CFixedMemStream s(small.data(), int64_t(small.size()));
  Bytes work(16384);
  // A failed stream write makes the stream form return 0.
  EXPECT_EQ(ImkDllEncodeToStream(raw.data(), raw.size(), work.data(), work.size(), s), 0u);

  ImkPackContext ctx;
  void* w = work.data();
  uint64_t ws = work.size();
  // A context without a write callback is a parameter error.
  EXPECT_EQ(ImkDllEncode(raw.data(), raw.size(), w, ws, ctx), IMKDLLERR_INVALID_PARAM)
      << "no callback";
  // A callback that accepts half of what it is given is a failure of the callback.
  ctx.write = [](const void*, size_t, size_t count, ImkPackContext*) { return count / 2; };
  EXPECT_EQ(ImkDllEncode(raw.data(), raw.size(), w, ws, ctx), IMKDLLERR_CALLBACK);
  // After the failed write the context's total stays at 0.
  EXPECT_EQ(ctx.total, 0u);
  EXPECT_EQ(ImkDllEncode(nullptr, 10, w, ws, ctx), IMKDLLERR_INVALID_PARAM);
  // The length limit is checked before any input is read, since raw holds only 4096 bytes.
  EXPECT_EQ(ImkDllEncode(raw.data(), kImkPackMaxRaw + 1, w, ws, ctx), IMKDLLERR_TOO_LARGE);

  ImkPackContext grow;
  // A grow callback that cannot supply memory gives NO_MEMORY and leaves the output pointer null.
  grow.grow = [](void*, size_t) -> void* { return nullptr; };
  void* none = nullptr;
  uint64_t noneSize = 0;
  EXPECT_EQ(ImkDllEncode(raw.data(), raw.size(), none, noneSize, grow), IMKDLLERR_NO_MEMORY);
  EXPECT_EQ(none, nullptr);
}

TEST(BlockPacker, DamagedOrForeignBlocksAreRefusedAndLeaveZeros) {
  // Offsets 0..3 hold the magic, 4..7 the raw length, 8..11 the raw checksum, 12..15 the head
  // checksum, and the deflate stream starts at 16.
  const Bytes raw = PaintedTile(11);
  const Bytes good = Pack(raw);
  // Long enough that the byte flipped at the middle lies in the stream, not the head.
  ASSERT_GT(good.size(), 40u);

  // Returns a copy of the good block with one change applied.
  auto changed = [&](auto change) {
    Bytes b = good;
    change(b);
    return b;
  };
  // A block of n raw bytes whose head claims 4096 (with a consistent head
  // checksum and the CRC of the first 4096 bytes), so only the stream's
  // length is wrong.
  auto claiming4096 = [&](size_t n) {
    Bytes longer = raw;
    longer.resize(n, 0x11);
    Bytes b = Pack(longer);
    PutLE32(b, 4, 4096);
    // The raw checksum covers the first min(n, 4096) bytes; with n = 4095 it covers all of them.
    PutLE32(b, 8, uint32_t(crc32(0, longer.data(), uInt(std::min<size_t>(n, 4096)))));
    FixHeadCrc(b);
    return b;
  };
  // A plain zlib stream of the same tile, with no packer head, used as foreign input.
  Bytes zlibStream(compressBound(4096));
  uLongf zlibLen = zlibStream.size();
  ASSERT_EQ(compress(zlibStream.data(), &zlibLen, raw.data(), 4096), Z_OK);
  zlibStream.resize(zlibLen);

  // Bad magic or other foreign bytes are NO_SUPPORT. Anything shorter than a whole head (empty, 3
  // bytes or 15) is BROKEN_DATA, as is a whole head with any damage after it, a stream that is cut
  // short or of the wrong length, or a destination length that differs from the head's, even by
  // one.
  struct Case {
    const char* what;
    Bytes block;
    // 0 means the block's own size.
    uint64_t packedLen;  // what was read; the block's own size unless given
    uint64_t rawLen;
    ImkDllErr expected;
  } cases[] = {
      {"empty", {}, 0, 4096, IMKDLLERR_BROKEN_DATA},
      {"three bytes of the magic", Bytes(good.begin(), good.begin() + 3), 0, 4096,
       IMKDLLERR_BROKEN_DATA},
      {"head only", Bytes(good.begin(), good.begin() + 16), 0, 4096, IMKDLLERR_BROKEN_DATA},
      {"head cut off", Bytes(good.begin(), good.begin() + 15), 0, 4096, IMKDLLERR_BROKEN_DATA},
      {"a plain zlib stream", zlibStream, 0, 4096, IMKDLLERR_NO_SUPPORT},
      {"a PNG file's start",
       Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 1}, 0,
       4096, IMKDLLERR_NO_SUPPORT},
      {"zeros", Bytes(64, 0), 0, 4096, IMKDLLERR_NO_SUPPORT},
      {"magic with a changed letter", changed([](Bytes& b) { b[3] = 'X'; }), 0, 4096,
       IMKDLLERR_NO_SUPPORT},
      {"head checksum wrong", changed([](Bytes& b) { b[13] ^= 1; }), 0, 4096,
       IMKDLLERR_BROKEN_DATA},
      {"raw length field damaged", changed([](Bytes& b) { b[5] ^= 1; }), 0, 4096,
       IMKDLLERR_BROKEN_DATA},
      {"destination smaller than the raw length", good, 0, 4095, IMKDLLERR_BROKEN_DATA},
      {"destination larger than the raw length", good, 0, 4097, IMKDLLERR_BROKEN_DATA},
      {"raw length rewritten consistently", changed([](Bytes& b) {
         PutLE32(b, 4, 4095);
         FixHeadCrc(b);
       }),
       0, 4095, IMKDLLERR_BROKEN_DATA},
      {"byte flipped in the stream", changed([](Bytes& b) { b[b.size() / 2] ^= 0x10; }), 0, 4096,
       IMKDLLERR_BROKEN_DATA},
      {"first stream byte flipped", changed([](Bytes& b) { b[16] ^= 0x04; }), 0, 4096,
       IMKDLLERR_BROKEN_DATA},
      {"raw checksum wrong", changed([](Bytes& b) {
         b[8] ^= 1;
         FixHeadCrc(b);
       }),
       0, 4096, IMKDLLERR_BROKEN_DATA},
      {"last byte not read", good, good.size() - 1, 4096, IMKDLLERR_BROKEN_DATA},
      {"half read", good, good.size() / 2, 4096, IMKDLLERR_BROKEN_DATA},
      {"stream longer than the raw length", claiming4096(4097), 0, 4096, IMKDLLERR_BROKEN_DATA},
      {"stream shorter than the raw length", claiming4096(4095), 0, 4096, IMKDLLERR_BROKEN_DATA},
      {"raw length past the packer's limit", good, 0, kImkPackMaxRaw + 1, IMKDLLERR_INVALID_PARAM},
  };
  for (const Case& c : cases) {
    // A packedLen of 0 stands for the whole block.
    const uint64_t len = c.packedLen ? c.packedLen : c.block.size();
    // The destination is capped at 8192 bytes because the over-limit case names a length no test
    // can allocate; that case is refused before anything is written.
    const uint64_t dstLen = std::min<uint64_t>(c.rawLen, 8192);
    Bytes dst(dstLen, 0xAA);
    // Starts at 99 so a decoder that leaves consumed untouched is caught.
    uint64_t consumed = 99;
    EXPECT_EQ(ImkDllDecode(c.block.data(), len, dst.data(), c.rawLen, &consumed), c.expected)
        << c.what;
    // On any failure consumed is set to 0.
    EXPECT_EQ(consumed, 0u) << c.what;
    // Except in the over-limit case, the destination must be zeroed on failure, not left with
    // partial output.
    if (c.rawLen <= kImkPackMaxRaw) {
      EXPECT_EQ(dst, Bytes(dstLen, 0)) << c.what << ": no garbage";
    }
  }

  // Padding after the block (the chunk's zero bytes) is not part of it.
  Bytes padded = good;
  // Three zero bytes after a complete block.
  padded.insert(padded.end(), {0, 0, 0});
  Bytes dst(4096);
  uint64_t consumed = 0;
  EXPECT_EQ(ImkDllDecode(padded.data(), padded.size(), dst.data(), 4096, &consumed),
            IMKDLLERR_NOTHING);
  // consumed stops at the block's end, not at the end of the input.
  EXPECT_EQ(consumed, good.size());
  EXPECT_EQ(dst, raw);
}

// ---------------------------------------------------------------------------
// Key map

TEST(KeyMap, SetLookupReplaceRemoveAndCount) {
  MapDDHandle h = 0;
  // The handle comes back through the first argument.
  ASSERT_EQ(mapDDCreate(h, 10), IMKDLLERR_NOTHING);
  EXPECT_NE(h, 0u);
  EXPECT_TRUE(mapDDIsValid(h));
  EXPECT_EQ(mapDDGetCount(h), 0u);

  EXPECT_EQ(mapDDSetAt(h, 7, 70), IMKDLLERR_NOTHING);
  // The extreme keys 0 and 0xFFFFFFFF are ordinary keys.
  EXPECT_EQ(mapDDSetAt(h, 0xFFFFFFFF, 1), IMKDLLERR_NOTHING);
  EXPECT_EQ(mapDDSetAt(h, 0, 2), IMKDLLERR_NOTHING);
  // Setting an existing key replaces its value without adding an entry, so the count stays at 3.
  EXPECT_EQ(mapDDSetAt(h, 7, 71), IMKDLLERR_NOTHING);  // replaces
  EXPECT_EQ(mapDDGetCount(h), 3u);

  uint32_t v = 12345;
  // Lookup returns nonzero on a hit and writes the value.
  EXPECT_NE(mapDDLookup(h, 7, v), 0);
  EXPECT_EQ(v, 71u);
  EXPECT_NE(mapDDLookup(h, 0xFFFFFFFF, v), 0);
  EXPECT_EQ(v, 1u);
  v = 12345;
  EXPECT_EQ(mapDDLookup(h, 8, v), 0);
  EXPECT_EQ(v, 12345u) << "a miss leaves the value";

  // A second removal of the same key reports NOT_FOUND.
  EXPECT_EQ(mapDDRemoveKey(h, 7), IMKDLLERR_NOTHING);
  EXPECT_EQ(mapDDRemoveKey(h, 7), IMKDLLERR_NOT_FOUND);
  EXPECT_EQ(mapDDGetCount(h), 2u);
  EXPECT_EQ(mapDDRemoveAll(h), IMKDLLERR_NOTHING);
  EXPECT_EQ(mapDDGetCount(h), 0u);
  // An empty map has start position 0, which ends any walk at once.
  EXPECT_EQ(mapDDGetStartPosition(h), 0u);

  EXPECT_EQ(mapDDDestroy(h), IMKDLLERR_NOTHING);
  EXPECT_FALSE(mapDDIsValid(h));
}

TEST(KeyMap, IterationVisitsEveryEntryOnceEvenWhileRemoving) {
  MapDDHandle h = 0;
  ASSERT_EQ(mapDDCreate(h, 10), IMKDLLERR_NOTHING);
  // Keys inserted out of order, so the walk's order comes from the map and not from insertion.
  const uint32_t keys[] = {5, 0xFFFFFFFF, 0, 1000, 3};
  for (uint32_t k : keys)
    ASSERT_EQ(mapDDSetAt(h, k, k ^ 0xABCD), IMKDLLERR_NOTHING);

  std::vector<uint32_t> seen;
  // mapDDGetNextAssoc returns the entry at pos and advances pos; the walk ends when pos becomes 0.
  MapDDPosition pos = mapDDGetStartPosition(h);
  while (pos != 0) {
    uint32_t k = 0, v = 0;
    ASSERT_EQ(mapDDGetNextAssoc(h, pos, k, v), IMKDLLERR_NOTHING);
    EXPECT_EQ(v, k ^ 0xABCD);
    seen.push_back(k);
  }
  // Entries are visited in ascending key order.
  EXPECT_EQ(seen, (std::vector<uint32_t>{0, 3, 5, 1000, 0xFFFFFFFF})) << "ascending keys";

  // Removing the entry just handed out, and one ahead, keeps the walk whole.
  seen.clear();
  pos = mapDDGetStartPosition(h);
  while (pos != 0) {
    uint32_t k = 0, v = 0;
    ASSERT_EQ(mapDDGetNextAssoc(h, pos, k, v), IMKDLLERR_NOTHING);
    seen.push_back(k);
    // Removing the entry just returned must not break the position already advanced past it.
    EXPECT_EQ(mapDDRemoveKey(h, k), IMKDLLERR_NOTHING);
    if (k == 3) {
      // 5 is the next key after 3, so removing it here means the walk never returns it.
      EXPECT_EQ(mapDDRemoveKey(h, 5), IMKDLLERR_NOTHING);
    }
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{0, 3, 1000, 0xFFFFFFFF}));
  EXPECT_EQ(mapDDGetCount(h), 0u);

  uint32_t k = 1, v = 2;
  pos = 0;
  // Position 0 is refused as a parameter error.
  EXPECT_EQ(mapDDGetNextAssoc(h, pos, k, v), IMKDLLERR_INVALID_PARAM);
  ASSERT_EQ(mapDDSetAt(h, 9, 9), IMKDLLERR_NOTHING);
  pos = 11;  // a position past every key
  // With only key 9 left, position 11 finds nothing: pos is reset to 0 and the output key is left
  // as it was.
  EXPECT_EQ(mapDDGetNextAssoc(h, pos, k, v), IMKDLLERR_NOT_FOUND);
  EXPECT_EQ(pos, 0u);
  EXPECT_EQ(k, 1u);
  EXPECT_EQ(mapDDDestroy(h), IMKDLLERR_NOTHING);
}

// Handles name separate maps, and a destroyed handle stays refused.
TEST(KeyMap, HandlesAreIndependentAndStaleOnesAreRefused) {
  MapDDHandle a = 0, b = 0;
  ASSERT_EQ(mapDDCreate(a, 10), IMKDLLERR_NOTHING);
  ASSERT_EQ(mapDDCreate(b, 10), IMKDLLERR_NOTHING);
  EXPECT_NE(a, b);
  ASSERT_EQ(mapDDSetAt(a, 1, 100), IMKDLLERR_NOTHING);
  uint32_t v = 0;
  // A key set in map a is not visible through map b.
  EXPECT_EQ(mapDDLookup(b, 1, v), 0);
  ASSERT_EQ(mapDDDestroy(a), IMKDLLERR_NOTHING);

  // Every call on a destroyed map, or on handle 0, refuses.
  for (MapDDHandle dead : {a, MapDDHandle(0)}) {
    // A refused call reports the same way as an empty map: invalid, a zero count, start position
    // 0, and lookups that miss.
    EXPECT_FALSE(mapDDIsValid(dead));
    EXPECT_EQ(mapDDSetAt(dead, 1, 1), IMKDLLERR_INVALID_HANDLE);
    EXPECT_EQ(mapDDLookup(dead, 1, v), 0);
    EXPECT_EQ(mapDDRemoveKey(dead, 1), IMKDLLERR_INVALID_HANDLE);
    EXPECT_EQ(mapDDRemoveAll(dead), IMKDLLERR_INVALID_HANDLE);
    EXPECT_EQ(mapDDGetCount(dead), 0u);
    EXPECT_EQ(mapDDGetStartPosition(dead), 0u);
    EXPECT_EQ(mapDDDestroy(dead), IMKDLLERR_INVALID_HANDLE);
  }
  // A new map never takes the old handle.
  MapDDHandle c = 0;
  ASSERT_EQ(mapDDCreate(c, 10), IMKDLLERR_NOTHING);
  EXPECT_NE(c, a);
  // Seeded with 77 so the reset to 0 on failure shows.
  MapDDHandle d = 77;
  EXPECT_EQ(mapDDCreate(d, 0), IMKDLLERR_INVALID_PARAM);
  // A refused create writes 0, which later calls refuse.
  EXPECT_EQ(d, 0u);
  EXPECT_EQ(mapDDDestroy(b), IMKDLLERR_NOTHING);
  EXPECT_EQ(mapDDDestroy(c), IMKDLLERR_NOTHING);
}

}  // namespace imaging_test
