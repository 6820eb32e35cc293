/*
 * Decodes PSD files into 32-bit DIB blocks in the same form as the other decoders. psdGetImage
 * builds the merged picture one channel at a time. psdGetPreview converts the raw RGB thumbnail
 * resource stored in the file. LoadPSDFileEx passes that preview through bmpConv32 into a new
 * TMTC. Both decoders load the file with imk_detail::ReadImageFile and open it with a CPsdReader
 * through OpenPsd. Each fills a local block row by row from the top and moves it into image only
 * on success. A std::bad_alloc resets image and returns NO_MEMORY.
 */
#include "main/imaging/psdImage.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <vector>

#include "main/imaging/imkImageDetail.h"
#include "main/imaging/psdCodec.h"
#include "main/raster/tmtc.h"

namespace {

// The thumbnail resource starts with a 28-byte head. Only its first four big-endian fields are
// read: format, width, height and row stride at offsets 0, 4, 8 and 12. Pixel rows start right
// after the head.
constexpr size_t kThumbnailHeadBytes = 28;
// The only thumbnail format taken is this one, uncompressed 3-byte pixels; any other value gives
// NO_SUPPORT.
constexpr uint32_t kThumbnailRawRgb = 0;

uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

ImkDllErr OpenPsd(const std::string& path, CImkBlock& image, CImkBlock& second,
                  CPsdReader& reader) {
  std::vector<uint8_t> bytes;
  // Errors from reading the file are returned unchanged, before the reader sees any bytes.
  if (const ImkDllErr e = imk_detail::ReadImageFile(path, image, second, bytes); e != 0) return e;
  // The bytes move into the reader, which keeps them. Its side limit is this module's
  // kPsdImageMaxSide.
  return reader.Open(std::move(bytes), kPsdImageMaxSide);
}

bool EndsWithPsd(const std::string& path) {
  // A path shorter than the four characters of ".psd" cannot end in it.
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".psd";
}

}  // namespace

ImkDllErr psdGetImage(const std::string& path, CImkBlock& image, CImkBlock& second) {
  try {
    CPsdReader reader;
    if (const ImkDllErr e = OpenPsd(path, image, second, reader); e != 0) return e;
    const SPsdHeader& h = reader.Header();
    // The product is taken in 64 bits. For example, 30000 x 30000 = 900,000,000 exceeds the
    // 100,000,000 pixel cap and gives TOO_LARGE before any block is made.
    if (uint64_t(h.width) * uint64_t(h.height) > kPsdImageMaxPixels)
      return ImkFail(IMKDLLERR_TOO_LARGE);
    const bool bitmap = h.colorMode == kPsdColorBitmap && h.bitsPerPixel == 1;
    // Only 8 bits per colour channel is taken. For example, RGB at depth 8 gives bitsPerPixel 24 =
    // 8 * 3, while depth 16 gives 48 and is refused.
    const bool eightBit = (h.colorMode == kPsdColorGray || h.colorMode == kPsdColorRgb) &&
                          h.bitsPerPixel == 8 * h.colorChannels;
    if (!bitmap && !eightBit) return ImkFail(IMKDLLERR_NO_SUPPORT);
    CImkBlock dib;
    if (const ImkDllErr e = imk_detail::MakeDib32(h.width, h.height,
                                                  imk_detail::DpiToPelsPerMeter(h.resolutionX),
                                                  imk_detail::DpiToPelsPerMeter(h.resolutionY), dib);
        e != 0)
      return e;
    for (int32_t y = 0; y < h.height; ++y) {
      uint8_t* row = imk_detail::DibRowFromTop(dib, y);
      // Every byte starts at 255, so alpha stays opaque when the file has no merged transparency.
      std::fill_n(row, size_t(h.width) * 4, uint8_t(255));
    }
    SPsdChannel ch;
    for (int32_t c = 0; c < h.colorChannels; ++c) {
      if (const ImkDllErr e = reader.ReadMergedChannel(c, ch); e != 0) return e;
      for (int32_t y = 0; y < h.height; ++y) {
        uint8_t* row = imk_detail::DibRowFromTop(dib, y);
        const uint8_t* src = ch.data.data() + int64_t(y) * ch.rowBytes;
        for (int32_t x = 0; x < h.width; ++x) {
          uint8_t* px = row + 4 * x;
          if (bitmap) {
            // Bits are read most significant first. For example, x = 10 tests byte 1 with mask
            // 0x20. A set bit becomes black (0) and a clear bit white (255).
            const uint8_t v = (src[x >> 3] & (0x80 >> (x & 7))) != 0 ? 0 : 255;
            px[0] = px[1] = px[2] = v;
          } else if (h.colorChannels == 1) {
            px[0] = px[1] = px[2] = src[x];
          } else {
            // DIB pixels are stored blue, green, red, alpha. File channel 0 (red) therefore lands
            // in byte 2 and channel 2 (blue) in byte 0.
            px[2 - c] = src[x];
          }
        }
      }
    }
    // When the alpha channel cannot be read, the error is dropped and the picture keeps the opaque
    // 255 written above.
    if (h.mergedAlpha && reader.ReadMergedChannel(h.colorChannels, ch) == 0) {
      for (int32_t y = 0; y < h.height; ++y) {
        uint8_t* row = imk_detail::DibRowFromTop(dib, y);
        const uint8_t* src = ch.data.data() + int64_t(y) * ch.rowBytes;
        for (int32_t x = 0; x < h.width; ++x) row[4 * x + 3] = src[x];
      }
    }
    image = std::move(dib);
    return IMKDLLERR_NOTHING;
  } catch (const std::bad_alloc&) {
    image.reset();
    return ImkFail(IMKDLLERR_NO_MEMORY);
  }
}

ImkDllErr psdGetPreview(const std::string& path, CImkBlock& image, CImkBlock& second,
                        sSize& fullSize) {
  try {
    CPsdReader reader;
    if (const ImkDllErr e = OpenPsd(path, image, second, reader); e != 0) return e;
    // fullSize is set as soon as the header opens, so the caller has it even when the file has no
    // thumbnail.
    fullSize = sSize{reader.Header().width, reader.Header().height};
    std::span<const uint8_t> res;
    // The current resource is preferred; the old one is used only when the current one is absent.
    if (!reader.Resource(kPsdResThumbnail, res) && !reader.Resource(kPsdResThumbnailOld, res))
      return ImkFail(IMKDLLERR_NOT_FOUND);
    if (res.size() < kThumbnailHeadBytes) return ImkFail(IMKDLLERR_BROKEN_DATA);
    if (Be32(&res[0]) != kThumbnailRawRgb) return ImkFail(IMKDLLERR_NO_SUPPORT);
    const uint32_t width = Be32(&res[4]);
    const uint32_t height = Be32(&res[8]);
    const uint32_t stride = Be32(&res[12]);
    // A stride of at least 3 bytes per pixel also keeps it nonzero, which the division below
    // relies on.
    if (width < 1 || height < 1 || width > uint32_t(kPsdImageMaxSide) ||
        height > uint32_t(kPsdImageMaxSide) || uint64_t(stride) < uint64_t(width) * 3)
      return ImkFail(IMKDLLERR_BROKEN_DATA);
    // Dividing instead of multiplying avoids overflow. For example, 1000 bytes after the head with
    // a stride of 300 holds 3 whole rows, so any height above 3 is refused.
    if ((res.size() - kThumbnailHeadBytes) / stride < height) return ImkFail(IMKDLLERR_BROKEN_DATA);
    CImkBlock dib;
    if (const ImkDllErr e = imk_detail::MakeDib32(int32_t(width), int32_t(height), 0, 0, dib); e != 0)
      return e;
    // The old resource stores blue, green, red; the current one red, green, blue.
    bool bgr = false;
    std::span<const uint8_t> current;
    // The byte order is chosen by which resource was found. The old one alone means blue, green,
    // red.
    if (!reader.Resource(kPsdResThumbnail, current)) bgr = true;
    for (uint32_t y = 0; y < height; ++y) {
      uint8_t* row = imk_detail::DibRowFromTop(dib, int32_t(y));
      const uint8_t* src = res.data() + kThumbnailHeadBytes + uint64_t(y) * stride;
      for (uint32_t x = 0; x < width; ++x) {
        row[4 * x + 0] = bgr ? src[3 * x] : src[3 * x + 2];
        row[4 * x + 1] = src[3 * x + 1];
        row[4 * x + 2] = bgr ? src[3 * x + 2] : src[3 * x];
        row[4 * x + 3] = 255;
      }
    }
    image = std::move(dib);
    return IMKDLLERR_NOTHING;
  } catch (const std::bad_alloc&) {
    image.reset();
    return ImkFail(IMKDLLERR_NO_MEMORY);
  }
}

std::unique_ptr<TMTC> LoadPSDFileEx(const std::string& path, sSize& fullSize) {
  // The extension is checked before any file access, so other paths never reach the decoder.
  if (!EndsWithPsd(path)) return nullptr;
  try {
    CImkBlock image;
    CImkBlock second;
    sSize size{0, 0};
    // The preview's size goes into a local first; the caller's fullSize changes only once the
    // whole conversion has succeeded.
    if (psdGetPreview(path, image, second, size) != IMKDLLERR_NOTHING) return nullptr;
    BITMAPINFOHEADER h{};
    if (!ImkGetImageHeader(image, h)) return nullptr;
    auto result = std::make_unique<TMTC>(h.biWidth, h.biHeight);
    if (!result->isEnable()) return nullptr;
    if (bmpConv32(image, second, h.biWidth, h.biHeight, result->pixelAt(0, 0)) != 0) return nullptr;
    fullSize = size;
    return result;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
