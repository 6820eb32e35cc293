// Feeds arbitrary bytes as a whole native document (.qri) to the readers
// that open one: the head (ReadDocHeader), the thumbnail the open dialog
// shows (ReadThumbnailFromFile) and the load into a fresh document
// (LoadDocFile). The head is taken whole and within its limits or refused
// with the header untouched; the thumbnail search agrees with the head; a
// load that succeeds leaves a document of the head's size with a layer and
// a mask, every layer with its image; a load that fails on the head leaves
// the document as it was.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzzSupport.h"
#include "main/docfiles/docHeader.h"
#include "main/docfiles/qriFile.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclStream.h"
#include "main/raster/vtc.h"
#include "main/system/leBytes.h"

using fuzzsupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::QuietWarnings();
  // The head's width and height.
  if (size >= 16 && uint64_t(le::Load32(data + 8)) *
                            le::Load32(data + 12) >
                        fuzzsupport::kDocumentPixelBudget)
    return 0;

  SDocHeader header;
  header.width = -7;
  bool headOk = false;
  {
    CFixedMemStream s(const_cast<uint8_t*>(data), int64_t(size));
    const TFileResult r = ReadDocHeader(s, header);
    headOk = r == frSuccess;
    if (headOk) {
      check(header.width >= 1 && header.width <= kDocMaxSide && header.height >= 1 &&
            header.height <= kDocMaxSide && header.version <= kDocFormatVersion);
      check(s.GetPosition() == kDocHeaderSize);
    } else {
      check(header.width == -7);
      check(r == frReadShort || r == frChunkTag || r == frChunkSizeMismatch ||
            r == frVersion || r == frImageTooLarge);
    }
  }

  const std::string path = fuzzsupport::WriteInputFile("qriDoc_fuzz", ".qri", data, size);
  {
    std::unique_ptr<TMTC> thumbnail;
    sSize docSize{-1, -1};
    const TFileResult r = ReadThumbnailFromFile(path, thumbnail, docSize);
    if (!headOk) check(r != frSuccess);
    if (r == frSuccess) {
      check(headOk && docSize.x == header.width && docSize.y == header.height);
      if (thumbnail != nullptr) check(thumbnail->Width() >= 1 && thumbnail->Height() >= 1);
    }
  }

  const std::unique_ptr<TPaper> paper = fuzzsupport::FreshPaper();
  const TFileResult r = LoadDocFile(path, *paper);
  if (!headOk) {
    check(r != frSuccess && paper->getLayerCount() == 0);
    return 0;
  }
  if (r != frSuccess) return 0;
  check(paper->PaperSize().x == header.width && paper->PaperSize().y == header.height);
  check(paper->getLayerCount() >= 1 && paper->__getMaskMngr()->getMaskCount() >= 1);
  check(paper->ActiveLayer() >= 0 && paper->ActiveLayer() < paper->getLayerCount());
  for (int32_t i = 0; i < paper->getLayerCount(); ++i) {
    const CLayerData* layer = paper->getLayerData(i);
    check(layer != nullptr);
    if (layer->LayerType() == ltSetBegin || layer->LayerType() == ltSetEnd) continue;
    check(layer->Image() != nullptr && layer->Image()->Width() <= kDocMaxSide &&
          layer->Image()->Height() <= kDocMaxSide);
  }
  return 0;
}
