// Picture files opened as one 32-bit image: the decoder chosen by extension,
// the conversion sized by the decoded header, the resolution in dots per inch,
// and damaged or oversized files refused without an image.
#include "main/files/imageFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "main/imaging/imkDecodeLimits.h"
#include "main/imaging/imkImage.h"
#include "main/imaging/psdImage.h"
#include "main/raster/dibTypes.h"
#include "support/colors.h"
#include "support/fileTestDir.h"
#include "support/pngBytes.h"
#include "support/psdBytes.h"

namespace {

using image_file_detail::DecodeImageFile;
using image_file_detail::DecoderForPath;
using image_file_detail::EImageDecoder;
using image_file_detail::ImageFromBlocks;
using testsupport::Bgra;
using testsupport::CFileTestDir;
using testsupport::ReadFile;
using testsupport::WriteFile;

using Bytes = std::vector<uint8_t>;

// Fixture that writes pictures into its folder with the imaging layer's encoders and decodes them
// back, naming every file through Path.
class ImageFile : public CFileTestDir {
 protected:
  // A picture with every pixel different, alpha included, top row first.
  static std::vector<sBGRA> Pattern(int32_t w, int32_t h) {
    // Row-major with index y*w + x. The casts wrap each channel modulo 256: for x=6, y=4 the first
    // channel is 226 and alpha is 245. Because y stays below 37, x*37 + y never repeats in the 7 x
    // 5 test, so every pixel differs.
    std::vector<sBGRA> px(size_t(w) * h);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        px[size_t(y) * w + x] =
            Bgra(uint8_t(x * 37 + y), uint8_t(y * 41), uint8_t(x * 13 + 5), uint8_t(255 - x - y));
    return px;
  }
  // A negative biHeight marks rows stored top row first, matching Pattern's order. biSizeImage is
  // 4 bytes a pixel, so 7 x 5 gives 140. The same density goes into both axes.
  static BITMAPINFOHEADER TopDownHeader(int32_t w, int32_t h, int32_t ppm) {
    BITMAPINFOHEADER hd{};
    hd.biSize = 40;
    hd.biWidth = w;
    hd.biHeight = -h;
    hd.biPlanes = 1;
    hd.biBitCount = 32;
    hd.biCompression = BI_RGB;
    hd.biSizeImage = uint32_t(w * h * 4);
    hd.biXPelsPerMeter = hd.biYPelsPerMeter = ppm;
    return hd;
  }
  // Saves the picture with the imaging layer's encoder for name's kind and
  // returns the file's bytes.
  Bytes Save(const char* name, int32_t w, int32_t h, int32_t ppm = 0) {
    const std::vector<sBGRA> px = Pattern(w, h);
    const BITMAPINFOHEADER hd = TopDownHeader(w, h, ppm);
    // Starts as NO_SUPPORT, so a name whose kind has no encoder here (PSD or none) fails the check
    // below.
    ImkDllErr r = IMKDLLERR_NO_SUPPORT;
    switch (DecoderForPath(name)) {
      case EImageDecoder::Png: r = pngSaveImage(Path(name), hd, px.data(), -1); break;
      case EImageDecoder::Jpeg:
        // These options give the quality 90 that the lossy comparison's tolerance of 48 is set
        // for.
        r = jpegSaveImage(Path(name), hd, px.data(), {0, 0, 0, 90, 0});
        break;
      case EImageDecoder::Bmp: r = bmpSaveImage(Path(name), hd, px.data()); break;
      default: break;
    }
    // A failed encode fails the test, but the file's bytes are still read and returned.
    EXPECT_EQ(r, IMKDLLERR_NOTHING) << name;
    return ReadFile(Path(name));
  }
  // The image is reset first, so an image left from an earlier case cannot pass the check. The
  // expectation ties success to an image being made and failure to no image.
  ImkDllErr Decode(const std::string& path, std::unique_ptr<TMTC>& image,
                   int32_t* resolution = nullptr) {
    image.reset();
    const ImkDllErr r = DecodeImageFile(path, image, resolution);
    EXPECT_EQ(r == IMKDLLERR_NOTHING, image != nullptr) << path;
    return r;
  }
};

using testsupport::PngClaiming;

// A JPEG whose frame header claims width x height.
Bytes JpegClaiming(Bytes jpeg, uint16_t width, uint16_t height) {
  // Scans from offset 2, past the start-of-image marker, for the first baseline (C0) or
  // progressive (C2) frame marker. After the marker come the 2-byte length and the precision byte,
  // then height and width, each big-endian; 30001 is written as 0x75 0x31.
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = uint8_t(height >> 8);
      jpeg[i + 6] = uint8_t(height);
      jpeg[i + 7] = uint8_t(width >> 8);
      jpeg[i + 8] = uint8_t(width);
      return jpeg;
    }
  }
  // Without a frame marker the bytes come back unchanged and the test is marked failed.
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

// A BMP file header and 40-byte information header claiming width x height at
// 32 bits, followed by one row of pixels at most.
Bytes BmpClaiming(int32_t width, int32_t height) {
  BITMAPFILEHEADER fh{};
  fh.bfType = kBitmapFileType;
  // Pixels start right after the two headers: 14 + 40 = 54.
  fh.bfOffBits = uint32_t(kBitmapFileHeaderSize + kBitmapInfoHeaderSize);
  BITMAPINFOHEADER ih{};
  ih.biSize = 40;
  ih.biWidth = width;
  ih.biHeight = height;
  ih.biPlanes = 1;
  ih.biBitCount = 32;
  ih.biCompression = BI_RGB;
  const auto f = StoreBitmapFileHeader(fh);
  const auto i = StoreBitmapInfoHeader(ih);
  Bytes b(f.begin(), f.end());
  b.insert(b.end(), i.begin(), i.end());
  // 64 bytes of 0x80 follow the headers. That is one row for widths up to 16 at 4 bytes a pixel,
  // so any larger claim runs out of data.
  b.resize(b.size() + 64, 0x80);
  return b;
}

// A decoder's image block: a 40-byte header (biSize as given) and pixelBytes
// of grey.
CImkBlock Block(uint32_t biSize, int32_t width, int32_t height, uint64_t pixelBytes) {
  BITMAPINFOHEADER ih{};
  ih.biSize = biSize;
  ih.biWidth = width;
  ih.biHeight = height;
  ih.biPlanes = 1;
  ih.biBitCount = 32;
  ih.biCompression = BI_RGB;
  CImkBlock block;
  // Room for the 40-byte header plus pixelBytes. A full 3 x 2 block at 32 bits needs 24 pixel
  // bytes.
  EXPECT_TRUE(block.allocate(kBitmapInfoHeaderSize + pixelBytes));
  const auto h = StoreBitmapInfoHeader(ih);
  // The header always takes the full 40 bytes, so a biSize of 12 changes only the field, not where
  // the pixels start.
  std::copy(h.begin(), h.end(), block.data());
  std::fill(block.data() + kBitmapInfoHeaderSize, block.data() + block.size(), uint8_t(0x80));
  return block;
}

}  // namespace

// Only the text after the last dot of the file name counts, ignoring case. a.tar.png is PNG, but
// a.png.txt and the folder folder.png are not, and a trailing bare dot gives none.
TEST(ImageFileDecoder, ExtensionPicksTheDecoderIgnoringCase) {
  const struct {
    const char* path;
    EImageDecoder decoder;
  } cases[] = {
      {"a.bmp", EImageDecoder::Bmp},        {"/x/a.BMP", EImageDecoder::Bmp},
      {"a.jpg", EImageDecoder::Jpeg},       {"a.JPEG", EImageDecoder::Jpeg},
      {"a.jpe", EImageDecoder::Jpeg},       {"a.Jif", EImageDecoder::Jpeg},
      {"a.jfif", EImageDecoder::Jpeg},      {"a.jfi", EImageDecoder::Jpeg},
      {"a.Png", EImageDecoder::Png},        {"a.tar.png", EImageDecoder::Png},
      {"a.psd", EImageDecoder::Psd},        {"a.PSD", EImageDecoder::Psd},
      {"a.pngx", EImageDecoder::None},      {"a.jpg2", EImageDecoder::None},
      {"a.png.txt", EImageDecoder::None},   {"png", EImageDecoder::None},
      {"folder.png/a", EImageDecoder::None}, {"a.", EImageDecoder::None},
      {"", EImageDecoder::None},            {".png", EImageDecoder::Png},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecoderForPath(c.path), c.decoder) << c.path;
}

// The sides are capped at 30000 and the area at 100,000,000 pixels, taken in 64 bits. 30000 x 3333
// = 99,990,000 fits, but 30000 x 3334 = 100,020,000 does not. Zero or negative sides never fit,
// and INT32_MAX squared cannot wrap into range.
TEST(ImageFileDecoder, SizeLimitsHoldInSixtyFourBits) {
  const struct {
    int64_t w, h;
    bool fits;
  } cases[] = {
      {1, 1, true},          {30000, 1, true},       {1, 30000, true},
      {30000, 3333, true},   {10000, 10000, true},   {30001, 1, false},
      {1, 30001, false},     {10000, 10001, false},  {30000, 3334, false},
      {0, 5, false},         {5, 0, false},          {-1, -1, false},
      {INT32_MAX, INT32_MAX, false}, {65535, 65535, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ImkDecodeSizeFits(c.w, c.h), c.fits) << c.w << " x " << c.h;
}

// Each encoder's file is read back through LoadImageFile. PNG and BMP must match every pixel
// exactly; JPEG must match only within a per-channel error, with alpha read as 255.
TEST_F(ImageFile, EachKindDecodesToItsPictureTopRowFirst) {
  const int32_t w = 7, h = 5;
  const std::vector<sBGRA> px = Pattern(w, h);
  const struct {
    const char* name;
    bool exact;  // JPEG is lossy and keeps no alpha
  } cases[] = {{"a.Png", true}, {"a.BMP", true}, {"a.Jpeg", false}, {"a.jfif", false}};
  for (const auto& c : cases) {
    Save(c.name, w, h);
    const std::unique_ptr<TMTC> image = LoadImageFile(Path(c.name));
    ASSERT_NE(image, nullptr) << c.name;
    ASSERT_EQ(image->Width(), w) << c.name;
    ASSERT_EQ(image->Height(), h) << c.name;
    int maxErr = 0;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        // Row y=0 is the top row, so a picture decoded upside down fails here.
        const sBGRA got = *image->pixelAt(x, y);
        const sBGRA want = px[size_t(y) * w + x];
        if (c.exact) {
          EXPECT_EQ(got.all, want.all) << c.name << " at " << x << "," << y;
        } else {
          EXPECT_EQ(got.A, 255) << c.name;
          // Only colour channels count toward the error. For the exact kinds maxErr stays 0, so
          // the check after the loop passes for them.
          maxErr = std::max({maxErr, std::abs(got.B - want.B), std::abs(got.G - want.G),
                             std::abs(got.R - want.R)});
        }
      }
    // The pattern's steep steps cost a JPEG at quality 90 some accuracy, but
    // a flipped or shifted picture would be far off.
    EXPECT_LE(maxErr, 48) << c.name;
  }
}

TEST_F(ImageFile, UnknownExtensionIsRefusedWithoutOpeningTheFile) {
  const Bytes png = Save("a.png", 3, 2);
  WriteFile(Path("a.pngx"), png);
  std::unique_ptr<TMTC> image;
  // The file holds valid PNG bytes, so the refusal comes from the extension alone.
  EXPECT_EQ(Decode(Path("a.pngx"), image), IMKDLLERR_NO_SUPPORT);
  // A missing file with a known extension is looked for; with an unknown one
  // it is not.
  EXPECT_EQ(Decode(Path("missing.png"), image), IMKDLLERR_FILE_NOT_FOUND);
  // NO_SUPPORT rather than FILE_NOT_FOUND shows that the decoder is chosen before the file is
  // looked for.
  EXPECT_EQ(Decode(Path("missing.pngx"), image), IMKDLLERR_NO_SUPPORT);
  EXPECT_EQ(Decode(Path("missing.jpg2"), image), IMKDLLERR_NO_SUPPORT);
  EXPECT_EQ(LoadImageFile(Path("a.pngx")), nullptr);
  // The extension names the decoder, not the bytes: PNG bytes as .bmp are not
  // a bitmap.
  WriteFile(Path("b.bmp"), png);
  // The BMP decoder does not accept PNG bytes, and no fallback to another decoder happens.
  EXPECT_EQ(Decode(Path("b.bmp"), image), IMKDLLERR_NO_SUPPORT);
}

// Each kind stores the saved pixels per metre in its own way, and the value must come back as the
// listed dots per inch. The same 3780 gives 96 for PNG, JPEG and BMP, and a zero density gives 0.
TEST_F(ImageFile, ResolutionIsDotsPerInchFromPixelsPerMetre) {
  const struct {
    const char* name;
    int32_t ppm;
    int32_t dpi;
  } cases[] = {
      {"a.png", 3780, 96},  {"a.png", 2835, 72}, {"a.png", 11811, 300},
      {"a.png", 0, 0},      {"a.png", 39, 1},    {"a.png", 38, 1},
      {"a.png", 22, 0},     {"a.jpg", 3780, 96}, {"a.bmp", 3780, 96},
      {"a.bmp", 11811, 300},
  };
  for (const auto& c : cases) {
    Save(c.name, 4, 3, c.ppm);
    int32_t dpi = -1;
    // On success LoadImageFile overwrites the -1 that dpi starts with.
    const std::unique_ptr<TMTC> image = LoadImageFile(Path(c.name), &dpi);
    ASSERT_NE(image, nullptr) << c.name << " " << c.ppm;
    EXPECT_EQ(dpi, c.dpi) << c.name << " " << c.ppm;
  }
  // A failure leaves the resolution as it was.
  int32_t dpi = -1;
  EXPECT_EQ(LoadImageFile(Path("missing.png"), &dpi), nullptr);
  EXPECT_EQ(dpi, -1);
}

// ImageFromBlocks checks the decoder's header before making an image. biSize must be 40, width
// positive and height non-zero, the height's magnitude within the limits, and the block must hold
// every row: 3 x 2 needs 24 pixel bytes, so 20 is short. INT32_MIN has no 32-bit negation, and it
// is refused as too large.
TEST(ImageFileBlocks, HeaderSizesAreCheckedBeforeTheImageIsMade) {
  const struct {
    const char* what;
    uint32_t biSize;
    int32_t w, h;
    uint64_t pixelBytes;
    ImkDllErr expected;
  } cases[] = {
      {"bottom-up 3 x 2", 40, 3, 2, 24, IMKDLLERR_NOTHING},
      {"top-down 3 x 2", 40, 3, -2, 24, IMKDLLERR_NOTHING},
      {"an old 12-byte header", 12, 3, 2, 24, IMKDLLERR_BROKEN_DATA},
      {"no width", 40, 0, 2, 24, IMKDLLERR_BROKEN_DATA},
      {"negative width", 40, -3, 2, 24, IMKDLLERR_BROKEN_DATA},
      {"no height", 40, 3, 0, 24, IMKDLLERR_BROKEN_DATA},
      {"wider than the limit", 40, 30001, 1, 16, IMKDLLERR_TOO_LARGE},
      {"taller than the limit, top-down", 40, 1, -30001, 16, IMKDLLERR_TOO_LARGE},
      {"over 100 megapixels", 40, 10001, 10000, 16, IMKDLLERR_TOO_LARGE},
      {"the most negative height", 40, 1, INT32_MIN, 16, IMKDLLERR_TOO_LARGE},
      {"rows missing", 40, 3, 2, 20, IMKDLLERR_BROKEN_DATA},
  };
  for (const auto& c : cases) {
    const CImkBlock block = Block(c.biSize, c.w, c.h, c.pixelBytes);
    const CImkBlock second;
    std::unique_ptr<TMTC> image;
    int32_t dpi = -1;
    EXPECT_EQ(ImageFromBlocks(block, second, image, &dpi), c.expected) << c.what;
    EXPECT_EQ(image != nullptr, c.expected == IMKDLLERR_NOTHING) << c.what;
    // These headers carry a zero density, so a success writes 0, while a failure leaves the -1.
    EXPECT_EQ(dpi, c.expected == IMKDLLERR_NOTHING ? 0 : -1) << c.what;
  }
}

// Headers are edited to claim sizes the file's data cannot back. A size past the limits must give
// TOO_LARGE, which shows the header is checked before any pixels are decoded. A size that the
// format or library refuses first only has to fail somehow.
TEST_F(ImageFile, HugeSizesInHeadersAreRefusedBeforeDecoding) {
  const Bytes png = Save("a.png", 4, 4);
  const Bytes jpeg = Save("a.jpg", 16, 16);
  const struct {
    const char* what;
    const char* name;
    Bytes bytes;
    ImkDllErr expected;  // IMKDLLERR_NOTHING: any failure
  } cases[] = {
      {"PNG 30001 wide", "h.png", PngClaiming(png, 30001, 4), IMKDLLERR_TOO_LARGE},
      {"PNG 30001 tall", "h.png", PngClaiming(png, 4, 30001), IMKDLLERR_TOO_LARGE},
      {"PNG 10001 x 10000", "h.png", PngClaiming(png, 10001, 10000), IMKDLLERR_TOO_LARGE},
      {"PNG 2^31-1 square", "h.png", PngClaiming(png, 0x7FFFFFFF, 0x7FFFFFFF),
       IMKDLLERR_NOTHING},
      {"PNG 2^32-1 square", "h.png", PngClaiming(png, 0xFFFFFFFF, 0xFFFFFFFF),
       IMKDLLERR_NOTHING},
      {"PNG 0 wide", "h.png", PngClaiming(png, 0, 4), IMKDLLERR_NOTHING},
      // Past the format's own 65500, which the JPEG library refuses itself.
      {"JPEG 65535 square", "h.jpg", JpegClaiming(jpeg, 65535, 65535), IMKDLLERR_NOTHING},
      {"JPEG 30001 x 16", "h.jpg", JpegClaiming(jpeg, 30001, 16), IMKDLLERR_TOO_LARGE},
      {"JPEG 10001 x 10000", "h.jpg", JpegClaiming(jpeg, 10001, 10000), IMKDLLERR_TOO_LARGE},
      {"JPEG 0 tall", "h.jpg", JpegClaiming(jpeg, 16, 0), IMKDLLERR_NOTHING},
      {"BMP 30001 wide", "h.bmp", BmpClaiming(30001, 1), IMKDLLERR_TOO_LARGE},
      {"BMP 30001 tall, top-down", "h.bmp", BmpClaiming(1, -30001), IMKDLLERR_TOO_LARGE},
      {"BMP 10000 x 10001", "h.bmp", BmpClaiming(10000, 10001), IMKDLLERR_TOO_LARGE},
      {"BMP most negative height", "h.bmp", BmpClaiming(1, INT32_MIN), IMKDLLERR_TOO_LARGE},
      {"BMP 2^31-1 square", "h.bmp", BmpClaiming(INT32_MAX, INT32_MAX), IMKDLLERR_TOO_LARGE},
      {"BMP 16 x 16, rows missing", "h.bmp", BmpClaiming(16, 16), IMKDLLERR_NOTHING},
  };
  for (const auto& c : cases) {
    WriteFile(Path(c.name), c.bytes);
    std::unique_ptr<TMTC> image;
    const ImkDllErr r = Decode(Path(c.name), image);
    // The casts make a mismatch print as numbers.
    if (c.expected != IMKDLLERR_NOTHING)
      EXPECT_EQ(int(r), int(c.expected)) << c.what;
    else
      EXPECT_NE(int(r), int(IMKDLLERR_NOTHING)) << c.what;
  }
}

// 30000 is the largest side the limit admits, so a 30000 x 1 PNG must still open in full.
TEST_F(ImageFile, LargestSideDecodes) {
  Save("wide.png", 30000, 1);
  const std::unique_ptr<TMTC> image = LoadImageFile(Path("wide.png"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 30000);
  EXPECT_EQ(image->Height(), 1);
}

// Every prefix of a good file shorter than its size minus spare must fail. Longer prefixes may
// fail or decode, but a decoded one must have the full size. For BMP spare is 0, so every cut
// fails.
TEST_F(ImageFile, TruncationAtEveryOffsetGivesNoImage) {
  const struct {
    const char* name;
    int32_t w, h;
    // Bytes at the end a file may lose and still hold every pixel: PNG's end
    // chunk, JPEG's end marker.
    size_t spare;
  } cases[] = {{"t.png", 7, 5, 12}, {"t.jpg", 16, 16, 2}, {"t.bmp", 5, 3, 0}};
  for (const auto& c : cases) {
    const Bytes good = Save(c.name, c.w, c.h);
    ASSERT_GT(good.size(), c.spare);
    for (size_t n = 0; n < good.size(); ++n) {
      // The loop stops before good.size(), so the whole file is never written here; n = 0 writes
      // an empty file.
      WriteFile(Path(c.name), Bytes(good.begin(), good.begin() + long(n)));
      std::unique_ptr<TMTC> image;
      const ImkDllErr r = Decode(Path(c.name), image);
      if (n < good.size() - c.spare) {
        EXPECT_NE(r, IMKDLLERR_NOTHING) << c.name << " cut at " << n;
      } else if (image != nullptr) {
        EXPECT_EQ(image->Width(), c.w) << c.name << " cut at " << n;
        EXPECT_EQ(image->Height(), c.h) << c.name << " cut at " << n;
      }
    }
  }
}

TEST_F(ImageFile, PsdDecodesItsMergedPicture) {
  testsupport::SPsdFilePlan plan;
  plan.width = 3;
  plan.height = 2;
  // PSD's merged data is stored plane by plane, so each 6-byte plane gives one channel to all six
  // pixels of the 3 x 2 picture.
  plan.merged = {testsupport::PsdBytes(6, 0x10), testsupport::PsdBytes(6, 0x20), testsupport::PsdBytes(6, 0x30)};
  WriteFile(Path("a.Psd"), testsupport::MakePsd(plan));
  std::unique_ptr<TMTC> image;
  ASSERT_EQ(Decode(Path("a.Psd"), image), IMKDLLERR_NOTHING);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 3);
  EXPECT_EQ(image->Height(), 2);
  // Every pixel has the same colour. The result is alpha FF, then the first plane's 0x10, the
  // second's 0x20 and the third's 0x30, from the highest byte down.
  EXPECT_EQ(image->getColor(2, 1), 0xFF102030u);
  // A PSD cut in its header decodes to nothing.
  WriteFile(Path("b.psd"), testsupport::PsdBytes{'8', 'B', 'P', 'S', 0, 1});
  std::unique_ptr<TMTC> none;
  EXPECT_NE(Decode(Path("b.psd"), none), IMKDLLERR_NOTHING);
  // The failed decode must not leave a partial image behind.
  EXPECT_EQ(none, nullptr);
}
