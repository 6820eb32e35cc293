#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "main/raster/dynArray.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclStream.h"
#include "support/fileTestDir.h"
#include "support/imageRows.h"

namespace tmtc_bmp_test {
namespace {

using testsupport::CFileTestDir;
using testsupport::Dump;
using testsupport::Load;
using testsupport::Pixels;
using testsupport::ReadFile;
using testsupport::WriteFile;

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Width and height fields of the information header.
void SetDims(Bytes& b, uint32_t w, uint32_t h) {
  Put32(b, 18, w);
  Put32(b, 22, h);
}

// Pixel n of the small test images: blue 0xn1, green 0xn2, red 0xn3, alpha 0xn4.
constexpr Cardinal P(int n) {
  return Cardinal(n * 0x10 + 1) | Cardinal(n * 0x10 + 2) << 8 | Cardinal(n * 0x10 + 3) << 16 |
         Cardinal(n * 0x10 + 4) << 24;
}

// 3 x 2, top row first.
const Pixels k3x2 = {{P(1), P(2), P(3)}, {P(4), P(5), P(6)}};

class TMTCBmpFiles : public CFileTestDir {};

// ---------------------------------------------------------------------------
// Writers: exact bytes

TEST_F(TMTCBmpFiles, SaveBitmapWritesPaddedBottomUp24BitRows) {
  TMTC img;
  Load(img, k3x2);
  const auto path = dir_ / "a.bmp";
  ASSERT_TRUE(img.saveBitmap(path, 72));
  // Stride (9 + 3) rounded down to 12; 72 dpi = 7200 / 2.54 = 2834.6 -> 2834
  // = 0x0B12 pixels per metre.
  // clang-format off
  const Bytes expected = {
      'B', 'M', 78, 0, 0, 0,  0, 0, 0, 0,  54, 0, 0, 0,                   // file header
      40, 0, 0, 0,  3, 0, 0, 0,  2, 0, 0, 0,  1, 0,  24, 0,  0, 0, 0, 0,  // size .. compression
      24, 0, 0, 0,  0x12, 0x0B, 0, 0,  0x12, 0x0B, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,
      0x41, 0x42, 0x43,  0x51, 0x52, 0x53,  0x61, 0x62, 0x63,  0, 0, 0,   // bottom row
      0x11, 0x12, 0x13,  0x21, 0x22, 0x23,  0x31, 0x32, 0x33,  0, 0, 0,   // top row
  };
  // clang-format on

  EXPECT_EQ(ReadFile(path), expected);

  // Read back in file order: image row 0 is the bottom row, alpha 255.
  TMTC back;
  int32_t dpi = -1;
  ASSERT_TRUE(back.loadBitmap(path, &dpi));
  EXPECT_EQ(dpi, 72);  // 2834 * 2.54 / 100 + 0.41 = 72.39
  EXPECT_EQ(Dump(back), (Pixels{{P(4) | 0xFF000000, P(5) | 0xFF000000, P(6) | 0xFF000000},
                                {P(1) | 0xFF000000, P(2) | 0xFF000000, P(3) | 0xFF000000}}));
}

TEST_F(TMTCBmpFiles, SaveBitmap32WritesBottomUpRowsWithAlpha) {
  TMTC img;
  Load(img, k3x2);
  const auto path = dir_ / "b.bmp";
  ASSERT_TRUE(img.saveBitmap32(path, 350));
  // 350 dpi = 35000 / 2.54 = 13779.5 -> 13779 = 0x35D3.
  // clang-format off
  const Bytes expected = {
      'B', 'M', 78, 0, 0, 0,  0, 0, 0, 0,  54, 0, 0, 0,                   // file header
      40, 0, 0, 0,  3, 0, 0, 0,  2, 0, 0, 0,  1, 0,  32, 0,  0, 0, 0, 0,  // size .. compression
      24, 0, 0, 0,  0xD3, 0x35, 0, 0,  0xD3, 0x35, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,
      0x41, 0x42, 0x43, 0x44,  0x51, 0x52, 0x53, 0x54,  0x61, 0x62, 0x63, 0x64,  // bottom row
      0x11, 0x12, 0x13, 0x14,  0x21, 0x22, 0x23, 0x24,  0x31, 0x32, 0x33, 0x34,  // top row
  };
  // clang-format on

  EXPECT_EQ(ReadFile(path), expected);

  TMTC back;
  int32_t dpi = -1;
  ASSERT_TRUE(back.loadBitmap(path, &dpi));
  EXPECT_EQ(dpi, 350);  // 13779 * 2.54 / 100 + 0.41 = 350.40
  EXPECT_EQ(Dump(back), (Pixels{{P(4), P(5), P(6)}, {P(1), P(2), P(3)}}));
  // The caller mirrors for the upright picture.
  back.flipTB();
  EXPECT_EQ(Dump(back), k3x2);
}

TEST_F(TMTCBmpFiles, OnePixel24BitFileIs58Bytes) {
  TMTC img;
  Load(img, {{0x00A0B0C0}});
  const auto path = dir_ / "one.bmp";
  ASSERT_TRUE(img.saveBitmap(path, 0));
  const Bytes bytes = ReadFile(path);
  ASSERT_EQ(bytes.size(), 58u);
  EXPECT_EQ(bytes[2], 58);
  EXPECT_EQ(bytes[14 + 20], 4);  // image size: one row of 4 bytes
  EXPECT_EQ(bytes[14 + 24], 0);  // 0 dpi: 0 pixels per metre
  EXPECT_EQ(Bytes(bytes.begin() + 54, bytes.end()), (Bytes{0xC0, 0xB0, 0xA0, 0}));
}

TEST_F(TMTCBmpFiles, LargeImagesRoundTripAcrossWriteRuns) {
  // 300 rows of 900 or 1200 bytes are written in more than one run.
  TMTC img(301, 300);
  for (int32_t y = 0; y < 300; ++y) {
    for (int32_t x = 0; x < 301; ++x)
      img.pixelAt(x, y)->all = Cardinal(x * 7919 + y * 104729);
  }
  const auto p24 = dir_ / "big24.bmp";
  const auto p32 = dir_ / "big32.bmp";
  ASSERT_TRUE(img.saveBitmap(p24, 96));
  ASSERT_TRUE(img.saveBitmap32(p32, 96));
  EXPECT_EQ(std::filesystem::file_size(p24), 54u + 904u * 300u);
  EXPECT_EQ(std::filesystem::file_size(p32), 54u + 1204u * 300u);

  TMTC back24, back32;
  ASSERT_TRUE(back24.loadBitmap(p24, nullptr));
  ASSERT_TRUE(back32.loadBitmap(p32, nullptr));
  back24.flipTB();
  back32.flipTB();
  EXPECT_EQ(Dump(back32), Dump(img));
  img.setAlphaAll(255);
  EXPECT_EQ(Dump(back24), Dump(img));
}

TEST_F(TMTCBmpFiles, WriterFailuresAndReplacement) {
  TMTC img;
  Load(img, k3x2);
  EXPECT_FALSE(img.saveBitmap(dir_ / "missing" / "x.bmp", 72));
  EXPECT_FALSE(img.saveBitmap32(dir_ / "missing" / "x.bmp", 72));
  EXPECT_FALSE(img.saveBitmap(dir_, 72));  // a folder

  // An image without pixels writes nothing.
  TMTC empty;
  EXPECT_FALSE(empty.saveBitmap(dir_ / "e.bmp", 72));
  EXPECT_FALSE(empty.saveBitmap32(dir_ / "e.bmp", 72));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "e.bmp"));

  // An existing longer file is replaced, not overwritten in part.
  const auto path = dir_ / "r.bmp";
  WriteFile(path, Bytes(500, 0xAB));
  ASSERT_TRUE(img.saveBitmap(path, 72));
  EXPECT_EQ(std::filesystem::file_size(path), 78u);
}

// ---------------------------------------------------------------------------
// Bitmaps in memory

TEST(TMTCMakeBmp, Bmp24HoldsPaddedBottomUpRows) {
  TMTC img;
  Load(img, k3x2);
  BITMAPINFOHEADER info{};
  uint8_t* ptr = reinterpret_cast<uint8_t*>(1);
  ASSERT_TRUE(img.makeBMP24(96, info, ptr));
  ASSERT_NE(ptr, nullptr);
  EXPECT_EQ(info.biSize, 40u);
  EXPECT_EQ(info.biWidth, 3);
  EXPECT_EQ(info.biHeight, 2);
  EXPECT_EQ(info.biBitCount, 24);
  EXPECT_EQ(info.biSizeImage, 24u);
  EXPECT_EQ(info.biXPelsPerMeter, 3779);  // 9600 / 2.54 = 3779.5
  EXPECT_EQ(Bytes(ptr, ptr + 24),
            (Bytes{0x41, 0x42, 0x43, 0x51, 0x52, 0x53, 0x61, 0x62, 0x63, 0, 0, 0,  //
                   0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x32, 0x33, 0, 0, 0}));
  FreeMem(ptr);

  TMTC empty;
  ptr = reinterpret_cast<uint8_t*>(1);
  EXPECT_FALSE(empty.makeBMP24(96, info, ptr));
  EXPECT_EQ(ptr, nullptr);
}

TEST(TMTCMakeBmp, Bmp32HoldsTheClippedBoxBottomUp) {
  TMTC img;
  Load(img, {{P(1), P(2), P(3)}, {P(4), P(5), P(6)}, {P(7), P(8), P(9)}});
  BITMAPINFOHEADER info{};
  uint8_t* ptr = nullptr;
  sBox box{1, -1, 5, 3};  // clips to columns 1..2, rows 0..1
  ASSERT_TRUE(img.makeBMP32(72, box, info, ptr));
  ASSERT_NE(ptr, nullptr);
  EXPECT_EQ(box.x, 1);
  EXPECT_EQ(box.y, 0);
  EXPECT_EQ(box.w, 2);
  EXPECT_EQ(box.h, 2);
  EXPECT_EQ(info.biWidth, 2);
  EXPECT_EQ(info.biHeight, 2);
  EXPECT_EQ(info.biBitCount, 32);
  EXPECT_EQ(info.biSizeImage, 16u);
  EXPECT_EQ(Bytes(ptr, ptr + 16), (Bytes{0x51, 0x52, 0x53, 0x54, 0x61, 0x62, 0x63, 0x64,  //
                                         0x21, 0x22, 0x23, 0x24, 0x31, 0x32, 0x33, 0x34}));
  FreeMem(ptr);

  sBox outside{3, 0, 2, 2};
  ptr = reinterpret_cast<uint8_t*>(1);
  EXPECT_FALSE(img.makeBMP32(72, outside, info, ptr));
  EXPECT_EQ(ptr, nullptr);
}

// ---------------------------------------------------------------------------
// Reader

TEST(TMTCBitmapHeaderDPI, FromPixelsPerMetre) {
  struct Case {
    uint32_t size;
    int32_t ppm;
    int32_t dpi;
  };
  const Case cases[] = {
      {40, 2834, 72},     // 71.98 + 0.41
      {40, 13779, 350},   // 349.99 + 0.41
      {108, 3779, 96},    // 95.99 + 0.41
      {124, 11811, 300},  // 299.999 + 0.41
      {40, 0, 0},         // 0.41 truncated
      {40, 39, 1},        // 0.9906 + 0.41 = 1.40
      {40, -2834, -71},   // -71.98 + 0.41, truncated toward zero
      {12, 2834, 0},      // other header sizes have no resolution
      {56, 2834, 0},
  };
  for (const Case& c : cases) {
    BITMAPINFOHEADER info{};
    info.biSize = c.size;
    info.biXPelsPerMeter = c.ppm;
    EXPECT_EQ(TMTC::BitmapHeaderDPI(info), c.dpi) << c.size << " " << c.ppm;
  }
}

// A 2 x 2 file of 32 bits, 72 dpi, rows stored A B then C D.
const Cardinal kA = 0x10203040, kB = 0x50607080, kC = 0x90A0B0C0, kD = 0xD0E0F000;
Bytes Valid32() {
  Bytes b(54 + 16, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, 70);
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, 2);
  Put32(b, 22, 2);
  Put16(b, 26, 1);
  Put16(b, 28, 32);
  Put32(b, 34, 16);
  Put32(b, 38, 2834);
  Put32(b, 42, 2834);
  Put32(b, 54, kA);
  Put32(b, 58, kB);
  Put32(b, 62, kC);
  Put32(b, 66, kD);
  return b;
}
const Pixels kValid32Image = {{kA, kB}, {kC, kD}};

TEST(TMTCLoadBitmap, MalformedFilesAreRefusedAndLeaveTheImage) {
  using Mutate = std::function<void(Bytes&)>;
  struct Case {
    const char* name;
    Mutate mutate;
    int32_t dpi;  // what the dpi pointer receives; -1 untouched
  };
  const Case cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, -1},
      {"file header cut", [](Bytes& b) { b.resize(10); }, -1},
      {"wrong magic", [](Bytes& b) { b[1] = 'A'; }, -1},
      {"info header cut", [](Bytes& b) { b.resize(14 + 39); }, -1},
      {"pixels cut by one byte", [](Bytes& b) { b.pop_back(); }, 72},
      {"no pixels", [](Bytes& b) { b.resize(54); }, 72},
      {"header size 12", [](Bytes& b) { Put32(b, 14, 12); }, 0},
      {"header size 108", [](Bytes& b) { Put32(b, 14, 108); }, 72},
      {"header size 124", [](Bytes& b) { Put32(b, 14, 124); }, 72},
      {"width 0", [](Bytes& b) { Put32(b, 18, 0); }, 72},
      {"width negative", [](Bytes& b) { Put32(b, 18, uint32_t(-2)); }, 72},
      {"height 0", [](Bytes& b) { Put32(b, 22, 0); }, 72},
      {"height most negative", [](Bytes& b) { Put32(b, 22, 0x80000000u); }, 72},
      {"huge dimensions", [](Bytes& b) { SetDims(b, 100000, 100000); }, 72},
      {"4 * w * h past 32 bits", [](Bytes& b) { SetDims(b, 0x40000000, 4); }, 72},
      {"widest", [](Bytes& b) { SetDims(b, 0x7FFFFFFF, 1); }, 72},
      // Allowed dimensions, but the file holds 16 bytes of their 256 MB.
      {"large and short", [](Bytes& b) { SetDims(b, 8192, 8192); }, 72},
      {"1 bit", [](Bytes& b) { Put16(b, 28, 1); }, 72},
      {"8 bits", [](Bytes& b) { Put16(b, 28, 8); }, 72},
      {"16 bits", [](Bytes& b) { Put16(b, 28, 16); }, 72},
      {"0 bits", [](Bytes& b) { Put16(b, 28, 0); }, 72},
      {"run-length 8", [](Bytes& b) { Put32(b, 30, 1); }, 72},
      {"run-length 4", [](Bytes& b) { Put32(b, 30, 2); }, 72},
      {"embedded JPEG", [](Bytes& b) { Put32(b, 30, 4); }, 72},
      {"bit fields, colours 0", [](Bytes& b) { Put32(b, 30, 3); }, 72},
      // The masks are missing: they eat the first 12 pixel bytes, the rows
      // are short.
      {"bit fields, masks missing",
       [](Bytes& b) {
         Put32(b, 30, 3);
         Put32(b, 46, 3);
       },
       72},
      // The file ends 8 bytes into the 12 bytes of masks.
      {"bit fields, cut in the masks",
       [](Bytes& b) {
         Put32(b, 30, 3);
         Put32(b, 46, 3);
         b.resize(54 + 8);
       },
       72},
      // 3 x 2 at 24 bits needs two rows of 12 bytes; the file holds 16.
      {"24-bit rows past the end",
       [](Bytes& b) {
         Put16(b, 28, 24);
         SetDims(b, 3, 2);
       },
       72},
      {"pixel offset past the end", [](Bytes& b) { Put32(b, 10, 71); }, 72},
      {"pixel offset far past", [](Bytes& b) { Put32(b, 10, 0xFFFFFFF0u); }, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = Valid32();
    c.mutate(b);
    TMTC img;
    Load(img, {{0xCAFEBABE}});
    int32_t dpi = -1;
    EXPECT_FALSE(img.loadBitmap(b.data(), int64_t(b.size()), &dpi));
    EXPECT_EQ(dpi, c.dpi);
    EXPECT_EQ(Dump(img), (Pixels{{0xCAFEBABE}}));
    // The same without a dpi pointer.
    EXPECT_FALSE(img.loadBitmap(b.data(), int64_t(b.size()), nullptr));
  }
  TMTC img;
  EXPECT_FALSE(img.loadBitmap(nullptr, 54, nullptr));
  const Bytes v = Valid32();
  EXPECT_FALSE(img.loadBitmap(v.data(), -1, nullptr));
  EXPECT_FALSE(img.isEnable());
}

TEST(TMTCLoadBitmap, AcceptedVariantsGiveTheBottomUpImage) {
  using Mutate = std::function<void(Bytes&)>;
  struct Case {
    const char* name;
    Mutate mutate;
  };
  const Bytes junk(10, 0x77);
  const Case cases[] = {
      {"plain", [](Bytes&) {}},
      // Ten bytes between the header and the pixels, named by the offset.
      {"gap before the pixels",
       [&](Bytes& b) {
         b.insert(b.begin() + 54, junk.begin(), junk.end());
         Put32(b, 10, 64);
       }},
      // An offset inside the header means right after it.
      {"offset 0", [](Bytes& b) { Put32(b, 10, 0); }},
      {"offset inside the header", [](Bytes& b) { Put32(b, 10, 20); }},
      {"bit fields with three masks",
       [](Bytes& b) {
         Put32(b, 30, 3);
         Put32(b, 46, 3);
         const Bytes masks = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
         b.insert(b.begin() + 54, masks.begin(), masks.end());
         Put32(b, 10, 66);
       }},
      // Top-down rows C D then A B: the image is the same as that of the
      // bottom-up file, so callers mirror both the same way.
      {"top-down",
       [](Bytes& b) {
         Put32(b, 22, uint32_t(-2));
         Put32(b, 54, kC);
         Put32(b, 58, kD);
         Put32(b, 62, kA);
         Put32(b, 66, kB);
       }},
      {"trailing bytes", [](Bytes& b) { b.resize(b.size() + 5, 0x55); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = Valid32();
    c.mutate(b);
    TMTC img;
    int32_t dpi = -1;
    ASSERT_TRUE(img.loadBitmap(b.data(), int64_t(b.size()), &dpi));
    EXPECT_EQ(dpi, 72);
    EXPECT_EQ(Dump(img), kValid32Image);
  }
}

TEST(TMTCLoadBitmap, TwentyFourBitRowsGetOpaqueAlpha) {
  // 3 x 2, rows of 9 bytes padded to 12. The image already has this size and
  // transparent pixels, so its buffer is kept: alpha must still become 255.
  Bytes b(54 + 24, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, 3);
  Put32(b, 22, 2);
  Put16(b, 28, 24);
  for (int i = 0; i < 9; ++i) {
    b[54 + size_t(i)] = uint8_t(0x10 + i);
    b[66 + size_t(i)] = uint8_t(0x20 + i);
  }
  b[63] = b[64] = b[65] = 0xEE;  // padding is not read as pixels
  TMTC img;
  Load(img, {{0, 0, 0}, {0, 0, 0}});
  ASSERT_TRUE(img.loadBitmap(b.data(), int64_t(b.size()), nullptr));
  EXPECT_EQ(Dump(img),
            (Pixels{{0xFF121110, 0xFF151413, 0xFF181716}, {0xFF222120, 0xFF252423, 0xFF282726}}));
  // A short last row is refused.
  b.pop_back();
  EXPECT_FALSE(img.loadBitmap(b.data(), int64_t(b.size()), nullptr));
}

TEST(TMTCLoadBitmap, ReadsFromTheStreamPosition) {
  // The file starts 5 bytes into the stream; its pixel offset counts from its
  // own start.
  Bytes b = Valid32();
  b.insert(b.begin() + 54, 3, 0x99);
  Put32(b, 10, 57);
  TMemoryStream stream;
  const Bytes prefix(5, 0x42);
  ASSERT_TRUE(stream.WriteBuffer(prefix.data(), 5));
  ASSERT_TRUE(stream.WriteBuffer(b.data(), int64_t(b.size())));
  ASSERT_TRUE(stream.SetPosition(5));
  TMTC img;
  ASSERT_TRUE(img.loadBitmap(stream, nullptr));
  EXPECT_EQ(Dump(img), kValid32Image);
  EXPECT_EQ(stream.GetPosition(), 5 + int64_t(b.size()));
}

TEST_F(TMTCBmpFiles, LoadFromPath) {
  TMTC img;
  EXPECT_FALSE(img.loadBitmap(dir_ / "none.bmp", nullptr));
  EXPECT_FALSE(img.loadBitmap(dir_, nullptr));
  const auto path = dir_ / "v.bmp";
  WriteFile(path, Valid32());
  int32_t dpi = 0;
  ASSERT_TRUE(img.loadBitmap(path, &dpi));
  EXPECT_EQ(dpi, 72);
  EXPECT_EQ(Dump(img), kValid32Image);
  Bytes cut = Valid32();
  cut.resize(60);
  WriteFile(path, cut);
  EXPECT_FALSE(img.loadBitmap(path, nullptr));
  EXPECT_EQ(Dump(img), kValid32Image);
}

}  // namespace
}  // namespace tmtc_bmp_test
