// PNG files read through libpng; imkPngWrite.cpp writes them. libpng reports
// errors by longjmp, so the decoder keeps no objects with destructors alive
// between setjmp and the calls: everything it owns is a plain pointer
// released on both paths, or lives in the caller's frame.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "main/imaging/imkDecodeLimits.h"
#include "main/imaging/imkImage.h"
#include "main/imaging/imkImageDetail.h"
#include "main/raster/channel.h"

using namespace imk_detail;

namespace {

// libpng's error callback: jumps back to the setjmp in DecodePng and drops the message, so every
// libpng failure, including the cut-off check in ReadFromMemory, ends as IMKDLLERR_BROKEN_DATA
// there; it must not return.
[[noreturn]] void PngError(png_structp png, png_const_charp /*message*/) {
  png_longjmp(png, 1);
}

// Warnings are dropped and decoding goes on.
void PngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// The in-memory file that ReadFromMemory serves; pos only grows and never passes size.
struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  // Comparing with the bytes left, rather than pos + length with size, cannot overflow; a short
  // file raises a libpng error, which longjmps out of the read.
  if (length > src->size - src->pos) png_error(png, "cut off");
  std::memcpy(out, src->data + src->pos, length);
  src->pos += length;
}

}  // namespace

// Checks the signature, reads the header, sets transforms so that every colour type arrives as
// 8-bit blue, green, red, alpha rows, then reads the rows straight into a 32-bit DIB; image is
// empty after any failure.
ImkDllErr imk_detail::DecodePng(const uint8_t* data, size_t size, CImkBlock& image) {
  image.reset();
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return ImkFail(IMKDLLERR_NO_SUPPORT);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (png == nullptr) return ImkFail(IMKDLLERR_NO_MEMORY);
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return ImkFail(IMKDLLERR_NO_MEMORY);
  }
  PngSource source{data, size, 0};
  // Non-zero only when PngError jumps here: the structs are freed and the half-filled image
  // dropped.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    image.reset();
    return ImkFail(IMKDLLERR_BROKEN_DATA);
  }
  png_set_read_fn(png, &source, ReadFromMemory);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  ImkDllErr err = IMKDLLERR_NOTHING;
  // Refused before any allocation; the transforms and reading are skipped, but the structs are
  // still freed below.
  if (!ImkDecodeSizeFits(width, height)) err = ImkFail(IMKDLLERR_TOO_LARGE);

  if (err == IMKDLLERR_NOTHING) {
    // Every kind becomes 8-bit blue, green, red, alpha.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
      png_set_gray_to_rgb(png);
    // Blue first to match the DIB's byte order; the filler adds an opaque 0xFF alpha after each
    // pixel only for types that have no alpha.
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After the transforms each row must be exactly 4 bytes a pixel (width 100 gives 400); any
    // other layout is refused.
    if (png_get_rowbytes(png, info) != size_t(width) * 4) err = ImkFail(IMKDLLERR_NO_SUPPORT);

    int32_t ppmX = 0, ppmY = 0;
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    // Resolution is kept only when given in pixels per metre and fitting a signed 32-bit field;
    // otherwise both stay 0.
    if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER &&
        resX <= uint32_t(std::numeric_limits<int32_t>::max()) &&
        resY <= uint32_t(std::numeric_limits<int32_t>::max())) {
      ppmX = int32_t(resX);
      ppmY = int32_t(resY);
    }
    if (err == IMKDLLERR_NOTHING)
      err = MakeDib32(int32_t(width), int32_t(height), ppmX, ppmY, image);
    // passes is 1 for a plain file and 7 for an interlaced one; each pass rereads every row into
    // the same DIB rows.
    if (err == IMKDLLERR_NOTHING) {
      // Interlaced passes combine into the rows already read.
      for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
          png_read_row(png, DibRowFromTop(image, int32_t(y)), nullptr);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (err != IMKDLLERR_NOTHING) image.reset();
  return err;
}

ImkDllErr pngGetImage(const std::string& path, CImkBlock& image, CImkBlock& second) {
  std::vector<uint8_t> file;
  if (const ImkDllErr r = ReadImageFile(path, image, second, file); r != IMKDLLERR_NOTHING)
    return r;
  return DecodePng(file.data(), file.size(), image);
}

ImkDllErr pngSaveImage(const std::string& path, const BITMAPINFOHEADER& header, const void* pixels,
                       int32_t level) {
  // -1 is passed on as the default level.
  if (level < -1 || level > 9) return ImkFail(IMKDLLERR_INVALID_PARAM);
  SourceImage source{};
  if (const ImkDllErr r = CheckSource(header, pixels, source); r != IMKDLLERR_NOTHING) return r;
  SPngPicture picture;
  picture.width = source.width;
  picture.height = source.height;
  // bits is 24 or 32 here, so 3 or 4 bytes a source pixel; only 32-bit sources are written with
  // alpha.
  picture.sourceBytes = source.bits / 8;
  picture.alpha = source.bits == 32;
  picture.ppmX = header.biXPelsPerMeter;
  picture.ppmY = header.biYPelsPerMeter;
  // Captures the local source by reference, so the callback is valid only during pngSavePicture.
  picture.row = [&source](int32_t y) { return source.Row(y); };
  return pngSavePicture(path, picture, level);
}
