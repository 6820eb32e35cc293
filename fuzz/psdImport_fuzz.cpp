// Feeds arbitrary bytes as a PSD file to every reader the program opens one
// with: the merged picture (psdGetImage, as opening it as a picture does),
// the stored preview (psdGetPreview and LoadPSDFileEx, as the open dialog
// does) and the layered import into a fresh document (LoadPsdFile). Every
// reader answers a code or data that fits what it states: a picture within
// the decode limits that converts into an image of its size, a preview no
// larger than the picture's own limit, and an imported document of the
// file's size (at most 10000 a side) whose layers and masks all have images.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzzSupport.h"
#include "main/docfiles/psdFile.h"
#include "main/files/imageFile.h"
#include "main/imaging/imkDecodeLimits.h"
#include "main/imaging/imkImage.h"
#include "main/imaging/psdImage.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/dibTypes.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

using fuzzsupport::check;

namespace {

// A picture block as the decoders hand it out: a header within the limits,
// converting into an image of its size.
void CheckPicture(const CImkBlock& block, const CImkBlock& second) {
  BITMAPINFOHEADER header{};
  check(ImkGetImageHeader(block, header));
  const int64_t height = header.biHeight < 0 ? -int64_t{header.biHeight} : header.biHeight;
  check(header.biWidth >= 1 && header.biWidth <= kPsdImageMaxSide && height >= 1 &&
        height <= kPsdImageMaxSide);
  if (!ImkDecodeSizeFits(header.biWidth, height)) return;
  std::unique_ptr<TMTC> image;
  int32_t dpi = -1;
  check(image_file_detail::ImageFromBlocks(block, second, image, &dpi) == IMKDLLERR_NOTHING);
  check(image != nullptr && image->Width() == header.biWidth && image->Height() == height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::QuietWarnings();
  // The header's height and width; larger pictures are read the same way,
  // only slower.
  if (size >= 22 && uint64_t(fuzzsupport::BigEndian32(data + 14)) *
                            fuzzsupport::BigEndian32(data + 18) >
                        fuzzsupport::kDocumentPixelBudget)
    return 0;
  const std::string path = fuzzsupport::WriteInputFile("psdImport_fuzz", ".psd", data, size);

  {
    CImkBlock image, second;
    if (psdGetImage(path, image, second) == IMKDLLERR_NOTHING) {
      CheckPicture(image, second);
    } else {
      check(image.empty());
    }
  }
  {
    CImkBlock image, second;
    sSize full{-1, -1};
    if (psdGetPreview(path, image, second, full) == IMKDLLERR_NOTHING) {
      CheckPicture(image, second);
      check(full.x >= 1 && full.y >= 1);
    }
    sSize fullEx{-1, -1};
    const std::unique_ptr<TMTC> preview = LoadPSDFileEx(path, fullEx);
    if (preview != nullptr) check(preview->Width() >= 1 && preview->Height() >= 1);
  }

  const std::unique_ptr<TPaper> paper = fuzzsupport::FreshPaper();
  const int32_t code = LoadPsdFile(path, *paper);
  if (code != 0) return 0;
  const sSize paperSize = paper->PaperSize();
  check(paperSize.x >= 1 && paperSize.x <= kPsdMaxSide && paperSize.y >= 1 &&
        paperSize.y <= kPsdMaxSide);
  check(paper->getLayerCount() >= 1);
  check(paper->ActiveLayer() >= 0 && paper->ActiveLayer() < paper->getLayerCount());
  for (int32_t i = 0; i < paper->getLayerCount(); ++i) {
    const CLayerData* layer = paper->getLayerData(i);
    check(layer != nullptr);
    if (layer->LayerType() == ltSetBegin || layer->LayerType() == ltSetEnd) continue;
    check(layer->Image() != nullptr);
    check(layer->Image()->Width() <= kPsdMaxSide && layer->Image()->Height() <= kPsdMaxSide);
  }
  const CMaskMngr& masks = *paper->__getMaskMngr();
  check(masks.getMaskCount() >= 1);
  return 0;
}
