// Feeds arbitrary bytes to the native document's chunk loop, as they follow
// the head of a file, on a small fresh document: layer, mask, ruler, event
// and unknown chunks with every size and count the bytes make up. Every
// failure must come back as a code or a message, and the document must stay
// usable: every layer has an image of at most 10000 pixels a side.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "bench/support/paperBuilder.h"
#include "main/docfiles/qriFile.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/raster/vclStream.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "main/rulers/rulerData.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

class CQuietSink : public IWarningSink {
 public:
  void showWarning(std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CQuietSink quiet;
  SetWarningSink(&quiet);
  TPaper paper;
  if (!papersupport::MakePaper(paper, 64, 64, {8, 8}, {"fuzz.qri", 72, false, true})) return 0;
  paper.DeleteLayer(0);
  paper.__getMaskMngr()->deleteAll();

  CFixedMemStream s(const_cast<uint8_t*>(data), int64_t(size));
  (void)ReadDocChunks(s, paper, 2);
  for (int32_t i = 0; i < paper.getLayerCount(); ++i) {
    const CLayerData* layer = paper.getLayerData(i);
    check(layer != nullptr && layer->Image() != nullptr);
    check(layer->Image()->Width() <= 10000 && layer->Image()->Height() <= 10000);
  }
  return 0;
}
