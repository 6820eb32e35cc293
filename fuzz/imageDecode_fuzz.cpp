// Feeds arbitrary bytes to the BMP, JPEG and PNG decoders and converts what
// they accept into a 32-bit image, as opening a picture file does. A decoder
// either refuses, handing out no block, or hands out a block whose picture
// is within the decode limits and converts into an image of its size.
//
// Input: one byte choosing the decoder (its value modulo 3: BMP, JPEG, PNG),
// then the file's bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "main/files/imageFile.h"
#include "main/imaging/imkDecodeLimits.h"
#include "main/imaging/imkImage.h"
#include "main/imaging/imkImageDetail.h"
#include "main/raster/dibTypes.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int kind = data[0] % 3;
  // The file in a buffer of exactly its length, so the sanitizer sees any
  // read past its end.
  const std::vector<uint8_t> file(data + 1, data + size);
  CImkBlock block;
  ImkDllErr r = IMKDLLERR_NOTHING;
  switch (kind) {
    case 0: r = imk_detail::DecodeBmp(file.data(), file.size(), block); break;
    case 1: r = imk_detail::DecodeJpeg(file.data(), file.size(), block); break;
    default: r = imk_detail::DecodePng(file.data(), file.size(), block); break;
  }
  if (r != IMKDLLERR_NOTHING) {
    check(block.empty());
    return 0;
  }
  BITMAPINFOHEADER header{};
  check(ImkGetImageHeader(block, header));
  check(ImkDecodeSizeFits(header.biWidth, header.biHeight < 0 ? -int64_t{header.biHeight}
                                                              : header.biHeight));
  const CImkBlock second;
  std::unique_ptr<TMTC> image;
  int32_t dpi = -1;
  const ImkDllErr c = image_file_detail::ImageFromBlocks(block, second, image, &dpi);
  check(c == IMKDLLERR_NOTHING && image != nullptr);
  check(image->Width() == header.biWidth);
  check(dpi == TMTC::BitmapHeaderDPI(header));
  return 0;
}
