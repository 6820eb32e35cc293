/*
 * Opens BMP, JPEG, PNG and PSD files as one 32-bit image. DecoderForPath picks a decoder by
 * extension, DecodeImageFile runs it to fill two CImkBlock buffers, and ImageFromBlocks reads the
 * DIB header from them, checks the size, allocates a TMTC and converts the pixels into it with
 * bmpConv32. LoadImageFile wraps that chain and turns any error code into nullptr; the image is
 * handed over only after every step succeeds.
 */
#include "main/files/imageFile.h"

#include <array>
#include <cstdlib>
#include <new>
#include <string_view>

#include "main/imaging/imkDecodeLimits.h"
#include "main/imaging/psdImage.h"
#include "main/raster/dibTypes.h"

namespace image_file_detail {

namespace {

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

struct SExtension {
  std::string_view ext;
  EImageDecoder decoder;
};

constexpr std::array<SExtension, 9> kExtensions{{
    {".bmp", EImageDecoder::Bmp},
    {".jpg", EImageDecoder::Jpeg},
    {".jpeg", EImageDecoder::Jpeg},
    {".jpe", EImageDecoder::Jpeg},
    {".jif", EImageDecoder::Jpeg},
    {".jfif", EImageDecoder::Jpeg},
    {".jfi", EImageDecoder::Jpeg},
    {".png", EImageDecoder::Png},
    {".psd", EImageDecoder::Psd},
}};

}  // namespace

EImageDecoder DecoderForPath(const std::string& path) {
  // The extension belongs to the file name: a dot in a folder's name is not
  // one.
  const size_t dot = path.find_last_of("./");
  // find_last_of stops at whichever of '.' or '/' comes last. For "dir.x/file" it finds the slash,
  // so the file has no extension and None is returned.
  if (dot == std::string::npos || path[dot] != '.') return EImageDecoder::None;
  const std::string_view ext = std::string_view(path).substr(dot);
  for (const SExtension& e : kExtensions)
    if (EqualsIgnoringAsciiCase(ext, e.ext)) return e.decoder;
  return EImageDecoder::None;
}

ImkDllErr ImageFromBlocks(const CImkBlock& block, const CImkBlock& second,
                          std::unique_ptr<TMTC>& image, int32_t* resolution) {
  BITMAPINFOHEADER header{};
  if (!ImkGetImageHeader(block, header)) return ImkFail(IMKDLLERR_BROKEN_DATA);
  const int64_t width = header.biWidth;
  // A negative biHeight marks a top-down DIB, so the magnitude is used. It is widened to 64 bits
  // before negating, so the most negative int32 cannot overflow.
  const int64_t height = header.biHeight < 0 ? -int64_t{header.biHeight} : header.biHeight;
  if (width < 1 || height < 1) return ImkFail(IMKDLLERR_BROKEN_DATA);
  // This is checked before anything is allocated, so a header claiming a huge picture fails as
  // IMKDLLERR_TOO_LARGE rather than attempting the allocation.
  if (!ImkDecodeSizeFits(width, height)) return ImkFail(IMKDLLERR_TOO_LARGE);

  std::unique_ptr<TMTC> picture;
  try {
    picture = std::make_unique<TMTC>();
  } catch (const std::bad_alloc&) {
    return ImkFail(IMKDLLERR_NO_MEMORY);
  }
  if (!picture->Resize(int32_t(width), int32_t(height))) return ImkFail(IMKDLLERR_NO_MEMORY);
  // The image's rows lie top-down one after another, as bmpConv32 fills them.
  if (const ImkDllErr r =
          bmpConv32(block, second, int32_t(width), int32_t(height), picture->pixelAt(0, 0));
      r != IMKDLLERR_NOTHING)
    return r;
  if (resolution != nullptr) *resolution = TMTC::BitmapHeaderDPI(header);
  // Only here does the caller's image change. Every earlier return leaves both image and
  // resolution as they were.
  image = std::move(picture);
  return IMKDLLERR_NOTHING;
}

ImkDllErr DecodeImageFile(const std::string& path, std::unique_ptr<TMTC>& image,
                          int32_t* resolution) {
  ImkDllErr (*decode)(const std::string&, CImkBlock&, CImkBlock&) = nullptr;
  switch (DecoderForPath(path)) {
    case EImageDecoder::Bmp: decode = bmpGetImage; break;
    case EImageDecoder::Jpeg: decode = jpegGetImage; break;
    case EImageDecoder::Png: decode = pngGetImage; break;
    case EImageDecoder::Psd: decode = psdGetImage; break;
    // Every enumerator has a case, so decode is set whenever control leaves the switch.
    case EImageDecoder::None: return ImkFail(IMKDLLERR_NO_SUPPORT);
  }
  CImkBlock block;
  CImkBlock second;
  if (const ImkDllErr r = decode(path, block, second); r != IMKDLLERR_NOTHING) return r;
  return ImageFromBlocks(block, second, image, resolution);
}

}  // namespace image_file_detail

std::unique_ptr<TMTC> LoadImageFile(const std::string& path, int32_t* resolution) {
  std::unique_ptr<TMTC> image;
  if (image_file_detail::DecodeImageFile(path, image, resolution) != IMKDLLERR_NOTHING)
    return nullptr;
  return image;
}
