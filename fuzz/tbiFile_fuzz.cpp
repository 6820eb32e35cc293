// Feeds arbitrary bytes as a version 1.1 document (.tbi) to the reader, on a
// fresh document with its managers. Every damaged file must be refused or
// read within its bounds: no crash, no read past the file, and a document
// that was made has the size of the head (at most 10000 a side) and layers
// of that size.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "bench/support/paperBuilder.h"
#include "main/docfiles/tbiFile.h"
#include "main/events/eventMngr.h"
#include "main/events/eventPacket11.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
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

// Small heads only: a fuzzer that finds a 10000 x 10000 head would spend its
// time allocating, not reading.
bool SmallHead(const uint8_t* data, size_t size) {
  if (size < 16) return true;
  const auto u32 = [&](size_t at) {
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
           uint32_t(data[at + 3]) << 24;
  };
  return uint64_t(u32(8)) * u32(12) <= 256 * 256;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CQuietSink quiet;
  static const std::string path = "/tmp/tbiFile_fuzz_" + std::to_string(getpid()) + ".tbi";
  SetWarningSink(&quiet);
  if (!SmallHead(data, size)) return 0;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  TPaper paper;
  (void)papersupport::InstallManagers(paper, {8, 8});
  TEventPacket events;
  (void)LoadFromFile2(paper, paper.FlowImage(), path, events);
  const sSize paperSize = paper.PaperSize();
  check(paperSize.x >= 0 && paperSize.x <= 10000 && paperSize.y >= 0 && paperSize.y <= 10000);
  for (int32_t i = 0; i < paper.getLayerCount(); ++i) {
    const CLayerData* layer = paper.getLayerData(i);
    check(layer != nullptr && layer->Image() != nullptr);
    check(layer->Image()->Width() == paperSize.x && layer->Image()->Height() == paperSize.y);
  }
  return 0;
}
