// Feeds arbitrary bytes as a picture file to the readers that open one by
// its path (DecodeImageFile and LoadImageFile, the decoder chosen by the
// extension, the alpha block of the decoders that hand one out included),
// and to the plain BMP reader of the 32-bit image (TMTC::loadBitmap, from
// memory and from the file). The two path readers agree, pixel for pixel; a
// picture is within the decode limits; a bitmap refused leaves the image as
// it was, and the memory and file forms of loadBitmap agree.
//
// Input: one byte choosing the extension (its value modulo 4: .bmp, .jpg,
// .png, .psd), then the file's bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzzSupport.h"
#include "main/files/imageFile.h"
#include "main/imaging/imkDecodeLimits.h"
#include "main/raster/tmtc.h"

using fuzzsupport::check;

namespace {

bool SamePixels(const TMTC& a, const TMTC& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.getColor(x, y) != b.getColor(x, y)) return false;
  return true;
}

// A small image of known pixels that a refused read must leave alone.
void Prefill(TMTC& image) {
  check(image.Resize(3, 2));
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) image.pixelAt(x, y)->all = 0x80402010u + uint32_t(x + 3 * y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kExtensions[] = {".bmp", ".jpg", ".png", ".psd"};
  const char* extension = kExtensions[data[0] % 4];
  const std::string path =
      fuzzsupport::WriteInputFile("imageFile_fuzz", extension, data + 1, size - 1);

  std::unique_ptr<TMTC> image;
  int32_t dpi = -1;
  if (image_file_detail::DecodeImageFile(path, image, &dpi) == IMKDLLERR_NOTHING) {
    check(image != nullptr && ImkDecodeSizeFits(image->Width(), image->Height()));
    int32_t again = -1;
    const std::unique_ptr<TMTC> loaded = LoadImageFile(path, &again);
    check(loaded != nullptr && again == dpi && SamePixels(*image, *loaded));
  } else {
    check(image == nullptr && dpi == -1);
  }

  if (data[0] % 4 != 0) return 0;
  TMTC fromMemory, reference, fromFile;
  Prefill(fromMemory);
  Prefill(reference);
  Prefill(fromFile);
  int32_t memoryDpi = -1, fileDpi = -1;
  const bool memoryOk = fromMemory.loadBitmap(data + 1, int64_t(size - 1), &memoryDpi);
  const bool fileOk = fromFile.loadBitmap(std::filesystem::path(path), &fileDpi);
  check(memoryOk == fileOk && memoryDpi == fileDpi);
  if (memoryOk) {
    check(fromMemory.Width() >= 1 && fromMemory.Height() >= 1);
    check(SamePixels(fromMemory, fromFile));
  } else {
    check(SamePixels(fromMemory, reference) && SamePixels(fromFile, reference));
  }
  return 0;
}
