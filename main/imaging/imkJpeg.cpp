// JPEG files through libjpeg(-turbo). libjpeg reports errors by calling
// error_exit, which here longjmps back; the functions that call libjpeg keep
// no objects with destructors alive between setjmp and the calls.
// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <jerror.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "main/imaging/imkDecodeLimits.h"
#include "main/imaging/imkImage.h"
#include "main/imaging/imkImageDetail.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"

using namespace imk_detail;

namespace {

// error_exit receives cinfo->err, which points at mgr; because mgr is the first member, that
// pointer can be cast back to the whole JpegError to reach jump.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// Replaces libjpeg's default error_exit. It jumps back to the setjmp of the decoder or encoder
// running on this cinfo, with value 1, so that function's cleanup branch runs instead of returning
// into libjpeg.
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// A stream that ends before its last scan would be padded out with grey by
// the decoder; that is a cut-off file, not an image. Other warnings (stray
// bytes between markers) leave the pixels intact.
void JpegMessage(j_common_ptr cinfo, int level) {
  // Level -1 is a warning. Every other message, including trace levels, is dropped silently.
  if (level == -1 && cinfo->err->msg_code == JWRN_JPEG_EOF) JpegErrorExit(cinfo);
}

// Adobe's CMYK JPEGs store inverted ink values, which libjpeg hands out as
// they are: a byte of 255 is no ink.
void CmykRowToBgra(const uint8_t* src, uint8_t* dst, JDIMENSION width) {
  // Each channel is scaled by the inverted K byte. For example, a C byte of 255 (no cyan) with K
  // 128 gives red 255*128/255 = 128. The product never exceeds 255*255, so the result fits a byte.
  for (JDIMENSION x = 0; x < width; ++x, src += 4, dst += 4) {
    const uint32_t k = src[3];
    dst[0] = uint8_t(src[2] * k / 255);
    dst[1] = uint8_t(src[1] * k / 255);
    dst[2] = uint8_t(src[0] * k / 255);
    dst[3] = 255;
  }
}

// JPEG has no alpha, so every pixel gets 255.
void RgbRowToBgra(const uint8_t* src, uint8_t* dst, JDIMENSION width) {
  for (JDIMENSION x = 0; x < width; ++x, src += 3, dst += 4) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
    dst[3] = 255;
  }
}

// density_unit 1 is dots per inch and 2 is dots per centimetre, so 118 dots/cm becomes 11800. Unit
// 0 (aspect ratio only) and a density of 0 give 0, meaning no resolution.
int32_t PelsPerMeterOf(const jpeg_decompress_struct& cinfo, UINT16 density) {
  if (density == 0) return 0;
  if (cinfo.density_unit == 1) return DpiToPelsPerMeter(density);
  if (cinfo.density_unit == 2) return int32_t(density) * 100;
  return 0;
}

}  // namespace

ImkDllErr imk_detail::DecodeJpeg(const uint8_t* data, size_t size, CImkBlock& image) {
  image.reset();
  // Needs the SOI marker FF D8 followed by another marker byte, so other files are refused before
  // libjpeg sees them.
  if (size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF)
    return ImkFail(IMKDLLERR_NO_SUPPORT);
  jpeg_decompress_struct cinfo{};
  JpegError error{};
  // volatile because row is assigned after setjmp and read after a longjmp; a plain local changed
  // in between would be indeterminate there.
  uint8_t* volatile row = nullptr;
  cinfo.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = JpegErrorExit;
  error.mgr.emit_message = JpegMessage;
  // Any libjpeg error from here on, including the cut-off stream turned fatal by JpegMessage,
  // arrives here and becomes BROKEN_DATA.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(row);
    image.reset();
    return ImkFail(IMKDLLERR_BROKEN_DATA);
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);

  ImkDllErr err = IMKDLLERR_NOTHING;
  // YCCK is asked for as CMYK; grayscale and YCbCr are asked for as RGB, so grey pictures come out
  // as three equal channels.
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  // Checked before jpeg_start_decompress, so nothing is allocated for an oversized picture.
  if (!ImkDecodeSizeFits(cinfo.image_width, cinfo.image_height)) err = ImkFail(IMKDLLERR_TOO_LARGE);
  if (err == IMKDLLERR_NOTHING) {
    jpeg_start_decompress(&cinfo);
    const int components = cinfo.output_components;
    if (components != (cmyk ? 4 : 3)) err = ImkFail(IMKDLLERR_NO_SUPPORT);
    if (err == IMKDLLERR_NOTHING) {
      // A malloc'd scratch row rather than a vector: objects with destructors must not live across
      // a longjmp.
      row = static_cast<uint8_t*>(std::malloc(size_t(cinfo.output_width) * size_t(components)));
      if (row == nullptr) err = ImkFail(IMKDLLERR_NO_MEMORY);
    }
    if (err == IMKDLLERR_NOTHING)
      err = MakeDib32(int32_t(cinfo.output_width), int32_t(cinfo.output_height),
                      PelsPerMeterOf(cinfo, cinfo.X_density),
                      PelsPerMeterOf(cinfo, cinfo.Y_density), image);
    if (err == IMKDLLERR_NOTHING) {
      // JPEG delivers rows top-first; DibRowFromTop places each one into the bottom-up DIB.
      while (cinfo.output_scanline < cinfo.output_height) {
        const auto y = int32_t(cinfo.output_scanline);
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) {
          err = ImkFail(IMKDLLERR_BROKEN_DATA);
          break;
        }
        if (cmyk)
          CmykRowToBgra(row, DibRowFromTop(image, y), cinfo.output_width);
        else
          RgbRowToBgra(row, DibRowFromTop(image, y), cinfo.output_width);
      }
    }
    // Only a fully read image is finished; on failure jpeg_destroy_decompress alone abandons the
    // stream.
    if (err == IMKDLLERR_NOTHING) jpeg_finish_decompress(&cinfo);
  }
  jpeg_destroy_decompress(&cinfo);
  std::free(row);
  if (err != IMKDLLERR_NOTHING) image.reset();
  return err;
}

namespace {

// The encoded bytes land in a block that libjpeg allocates with malloc.
ImkDllErr EncodeJpeg(const SourceImage& src, int32_t dpi, const SJpegSaveParam& param,
                     unsigned char*& out, unsigned long& outSize) {
  jpeg_compress_struct cinfo{};
  JpegError error{};
  uint8_t* volatile row = nullptr;
  cinfo.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = JpegErrorExit;
  // All warnings are ignored while encoding; only error_exit stops it.
  error.mgr.emit_message = [](j_common_ptr, int) {};
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(row);
    return ImkFail(IMKDLLERR_ENCODE);
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &out, &outSize);
  cinfo.image_width = JDIMENSION(src.width);
  cinfo.image_height = JDIMENSION(src.height);
  // The input is always three-byte RGB; the loop below drops a 32-bit source's alpha.
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  if (param.grayscale != 0) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
  jpeg_set_quality(&cinfo, std::clamp(param.quality, 1, 100), TRUE);
  if (param.progressive != 0) jpeg_simple_progression(&cinfo);
  cinfo.smoothing_factor = param.smoothingOn != 0 ? std::clamp(param.smoothing, 0, 100) : 0;
  if (dpi > 0) {
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1;
    // The JFIF density fields are 16 bits, so larger resolutions are clamped to 65535.
    cinfo.X_density = cinfo.Y_density = UINT16(std::min(dpi, 65535));
  }
  ImkDllErr err = IMKDLLERR_NOTHING;
  row = static_cast<uint8_t*>(std::malloc(size_t(src.width) * 3));
  if (row == nullptr) err = ImkFail(IMKDLLERR_NO_MEMORY);
  if (err == IMKDLLERR_NOTHING) {
    jpeg_start_compress(&cinfo, TRUE);
    // A source pixel is 3 or 4 bytes of B, G, R(, A), reordered here into R, G, B.
    const int step = src.bits / 8;
    // Row(y) hides the header's row order, so rows are always written top-first.
    for (int32_t y = 0; y < src.height; ++y) {
      const uint8_t* s = src.Row(y);
      uint8_t* d = row;
      for (int32_t x = 0; x < src.width; ++x, s += step, d += 3) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
      }
      JSAMPROW rows[1] = {row};
      jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
  }
  jpeg_destroy_compress(&cinfo);
  std::free(row);
  return err;
}

}  // namespace

ImkDllErr jpegGetImage(const std::string& path, CImkBlock& image, CImkBlock& second) {
  std::vector<uint8_t> file;
  // ReadImageFile empties both blocks first, so second stays empty and image is filled only by
  // DecodeJpeg.
  if (const ImkDllErr r = ReadImageFile(path, image, second, file); r != IMKDLLERR_NOTHING)
    return r;
  return DecodeJpeg(file.data(), file.size(), image);
}

ImkDllErr jpegSaveImage(const std::string& path, const BITMAPINFOHEADER& header, const void* pixels,
                        const SJpegSaveParam& param) {
  SourceImage source{};
  if (const ImkDllErr r = CheckSource(header, pixels, source); r != IMKDLLERR_NOTHING) return r;
  // JPEG's frame header holds 16-bit sizes.
  if (source.width > 65500 || source.height > 65500) return ImkFail(IMKDLLERR_TOO_LARGE);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  // jpeg_mem_dest grows out with malloc, so it is released with free on every path, even when
  // encoding failed.
  const ImkDllErr r = EncodeJpeg(source, TMTC::BitmapHeaderDPI(header), param, out, outSize);
  ImkDllErr result = r;
  if (r == IMKDLLERR_NOTHING) result = WriteWholeFile(path, out, outSize);
  std::free(out);
  return result;
}
