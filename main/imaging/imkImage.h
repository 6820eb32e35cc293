// The imaging layer's image files: BMP, JPEG and PNG decoding into a
// device-independent bitmap block, its conversion to 32-bit pixels, and
// encoding from a bitmap header and its pixels.
//
// The image block that the decoders hand out is one DIB:
//   a 40-byte BITMAPINFOHEADER (width, positive height: rows bottom-up, 1
//   plane, 32 bits, BI_RGB, image size, the file's resolution in pixels per
//   metre or 0 when it gives none), then height rows of width sBGRA pixels.
//   The fourth byte is the pixel's straight alpha (255 for files without
//   alpha).
// bmpConv32 takes that form and the common DIBs of other producers (40-, 108-
// and 124-byte headers, 24 or 32 bits, rows either way up).
//
// The second block is for data that does not fit a DIB; these decoders hand
// it out empty.
//
// Paths are UTF-8. Decoders read the whole file first and refuse pictures
// larger than imkDecodeLimits.h allows, before allocating their pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "main/imaging/imkDllErr.h"
#include "main/raster/colorRec.h"
#include "main/raster/dibTypes.h"

// An owned block of bytes from TryGetMem (the library's local memory).
class CImkBlock {
 public:
  CImkBlock() = default;
  ~CImkBlock() { reset(); }
  CImkBlock(CImkBlock&& other) noexcept : p_(other.p_), size_(other.size_) {
    other.p_ = nullptr;
    other.size_ = 0;
  }
  CImkBlock& operator=(CImkBlock&& other) noexcept;
  CImkBlock(const CImkBlock&) = delete;
  CImkBlock& operator=(const CImkBlock&) = delete;

  // A new block of size bytes (contents undefined); false, empty, when memory
  // runs out.
  [[nodiscard]] bool allocate(uint64_t size);
  void reset();
  uint8_t* data() const { return p_; }
  uint64_t size() const { return size_; }
  bool empty() const { return p_ == nullptr; }

 private:
  uint8_t* p_ = nullptr;
  uint64_t size_ = 0;
};

// Decoders. On success image holds the DIB described above and second is
// empty; on failure both are empty.
//   IMKDLLERR_FILE_NOT_FOUND, IMKDLLERR_FILE_OPEN, IMKDLLERR_FILE_READ
//   IMKDLLERR_NO_SUPPORT    not this kind of file, or a kind of it the decoder
//                           does not take (a BMP depth, a compression)
//   IMKDLLERR_BROKEN_DATA   damaged or cut-off data
//   IMKDLLERR_TOO_LARGE     the image is larger than the decoders take
//   IMKDLLERR_NO_MEMORY
[[nodiscard]] ImkDllErr bmpGetImage(const std::string& path, CImkBlock& image, CImkBlock& second);
[[nodiscard]] ImkDllErr jpegGetImage(const std::string& path, CImkBlock& image, CImkBlock& second);
[[nodiscard]] ImkDllErr pngGetImage(const std::string& path, CImkBlock& image, CImkBlock& second);

// The information header at the start of a DIB block (V4 and V5 headers begin
// with the same fields); false when the block is too short or its header
// length is not 40, 108 or 124.
[[nodiscard]] bool ImkGetImageHeader(const CImkBlock& image, BITMAPINFOHEADER& header);

// Fills dst, width x height sBGRA pixels with rows top-down, from a DIB block
// of imageSize bytes. width and height must be those of the header
// (IMKDLLERR_INVALID_PARAM); 24-bit pixels get alpha 255. Taken: 24 and 32
// bits uncompressed, and 32 bits with bit fields in blue, green, red (alpha)
// order; anything else is IMKDLLERR_NO_SUPPORT. A block too short for its
// rows is IMKDLLERR_BROKEN_DATA. The second block is not used.
[[nodiscard]] ImkDllErr bmpConv32(const void* image, uint64_t imageSize, const void* second,
                                  uint64_t secondSize, int32_t width, int32_t height, psBGRA dst);
[[nodiscard]] inline ImkDllErr bmpConv32(const CImkBlock& image, const CImkBlock& second,
                                         int32_t width, int32_t height, psBGRA dst) {
  return bmpConv32(image.data(), image.size(), second.data(), second.size(), width, height, dst);
}

// Encoders. header describes pixels: 24 or 32 bits, BI_RGB, rows bottom-up
// for a positive height and top-down for a negative one, 24-bit rows padded
// to 4 bytes. The file is written only when the whole image was encoded; it
// replaces an existing file. 0 on success, else
//   IMKDLLERR_INVALID_PARAM  no pixels, a size of 0, a header image size
//                            smaller than the rows need, a bad option
//   IMKDLLERR_NO_SUPPORT     another depth or compression
//   IMKDLLERR_FILE_CREATE, IMKDLLERR_FILE_WRITE (a file cut short is removed)
//   IMKDLLERR_ENCODE, IMKDLLERR_NO_MEMORY
//
// BMP through the 32-bit image's own writer: 24-bit files for 24-bit input,
// 32-bit files (alpha kept) for 32-bit input, at the header's resolution.
[[nodiscard]] ImkDllErr bmpSaveImage(const std::string& path, const BITMAPINFOHEADER& header,
                                     const void* pixels);
// RGB for 24-bit input, RGB with alpha for 32-bit input; the header's
// resolution goes into the file's physical size. level is the deflate level
// 0..9, or -1 for the default.
[[nodiscard]] ImkDllErr pngSaveImage(const std::string& path, const BITMAPINFOHEADER& header,
                                     const void* pixels, int32_t level);

namespace platform {
class BandPool;
}

// A picture for the PNG writer without a bitmap block: row(y) gives the bytes
// of picture row y (0 the top) as B, G, R (sourceBytes 3) or B, G, R, A
// (sourceBytes 4). row is called from several threads at once and must only
// read. The file is RGB with alpha when alpha is set (sourceBytes 4 only),
// else RGB; a positive ppmX is stored as the physical size (ppmY, or ppmX when
// ppmY is not positive).
struct SPngPicture {
  int32_t width = 0;
  int32_t height = 0;
  int32_t sourceBytes = 4;
  bool alpha = false;
  int32_t ppmX = 0;
  int32_t ppmY = 0;
  std::function<const uint8_t*(int32_t y)> row;
};
// The PNG file of picture at deflate level 0..9 (-1 the default, 6) into out
// (replaced). The rows are filtered and packed in segments of whole rows over
// the band workers of pool; the segments are cut by the picture's width alone
// and joined into one zlib stream, so the bytes are the same at every thread
// count. INVALID_PARAM for a bad picture or level, TOO_LARGE, NO_MEMORY,
// ENCODE.
[[nodiscard]] ImkDllErr pngEncodePicture(const SPngPicture& picture, int32_t level,
                                         platform::BandPool& pool, std::vector<uint8_t>& out);
// pngEncodePicture on the process's band workers, written to path as
// pngSaveImage writes (the file errors as there).
[[nodiscard]] ImkDllErr pngSavePicture(const std::string& path, const SPngPicture& picture,
                                       int32_t level);

// The five 32-bit options of jpegSaveImage, in this order. Flags are -1 (on)
// or 0 (off); any non-zero value counts as on.
struct SJpegSaveParam {
  int32_t progressive;
  int32_t grayscale;
  int32_t smoothingOn;
  // 1..100; values outside are clamped.
  int32_t quality;
  // 0..100, used when smoothingOn; values outside are clamped.
  int32_t smoothing;
};

// Baseline (or progressive) JPEG with 2x2 chroma subsampling, alpha dropped;
// the header's resolution is written as dots per inch.
[[nodiscard]] ImkDllErr jpegSaveImage(const std::string& path, const BITMAPINFOHEADER& header,
                                      const void* pixels, const SJpegSaveParam& param);
