// Helpers shared by the imaging layer's BMP, JPEG and PNG code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "main/imaging/imkDllErr.h"
#include "main/imaging/imkImage.h"
#include "main/raster/dibTypes.h"

namespace imk_detail {

// Reads the whole file. FILE_NOT_FOUND, FILE_OPEN, FILE_READ, TOO_LARGE (over
// kMaxFileBytes), NO_MEMORY.
inline constexpr uint64_t kMaxFileBytes = uint64_t(1) << 32;
ImkDllErr ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
// The start of every image reader: empties both blocks, then ReadWholeFile.
ImkDllErr ReadImageFile(const std::string& path, CImkBlock& image, CImkBlock& second,
                        std::vector<uint8_t>& bytes);

// The decoders behind bmpGetImage, jpegGetImage and pngGetImage, on the
// file's bytes: the same results but for the file errors. image is emptied
// first and stays empty on failure.
ImkDllErr DecodeBmp(const uint8_t* data, size_t size, CImkBlock& image);
ImkDllErr DecodeJpeg(const uint8_t* data, size_t size, CImkBlock& image);
ImkDllErr DecodePng(const uint8_t* data, size_t size, CImkBlock& image);

// Writes a file so that it is never left half written: the bytes go to a
// temporary file beside path, which then replaces path. FILE_CREATE,
// FILE_WRITE.
ImkDllErr WriteWholeFile(const std::string& path, const uint8_t* data, uint64_t size);
// The temporary name WriteWholeFile and the BMP writer use for path.
std::string TemporaryPathFor(const std::string& path);
// Moves the finished temporary file over path; removes it on failure.
ImkDllErr CommitTemporaryFile(const std::string& temp, const std::string& path);

// A new DIB block as the decoders hand it out (see imkImage.h): header
// filled, pixels undefined. TOO_LARGE when width x height x 4 exceeds the
// image limit, INVALID_PARAM for a size of 0, NO_MEMORY.
ImkDllErr MakeDib32(int32_t width, int32_t height, int32_t ppmX, int32_t ppmY, CImkBlock& block);
// Pixel row y of such a block, y = 0 the top of the picture.
uint8_t* DibRowFromTop(const CImkBlock& block, int32_t y);

// The pixels an encoder is given, validated.
struct SourceImage {
  int32_t width;
  int32_t height;
  int32_t bits;  // 24 or 32
  int64_t stride;
  bool topDown;
  const uint8_t* pixels;
  // Row y of the picture, 0 the top.
  const uint8_t* Row(int32_t y) const {
    const int32_t stored = topDown ? y : height - 1 - y;
    return pixels + int64_t(stored) * stride;
  }
};
ImkDllErr CheckSource(const BITMAPINFOHEADER& header, const void* pixels, SourceImage& source);

// Pixels per metre from dots per inch and back (BitmapHeaderDPI's rule).
int32_t DpiToPelsPerMeter(int32_t dpi);

}  // namespace imk_detail
