// Feeds arbitrary bytes to the event-record reader the way a file reaches it:
// the head (after an optional thumbnail chunk), then the whole block staged
// and checked, strict and not. A staged block must hold exactly the data
// length its head states; every failure must come back as a code. The same
// bytes then go through the preview search the open dialog's peek runs.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "main/events/eventFile.h"
#include "main/files/previewChunk.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclStream.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool strict : {true, false}) {
    CFixedMemStream s(const_cast<uint8_t*>(data), int64_t(size));
    SStagedEvents staged;
    if (StageEventData(s, 65536, strict, staged) == frSuccess) {
      check(staged.data.size() == staged.header.dataLen);
      check(staged.header.dataLen > 0);
      check(!strict || staged.header.version <= kEventFileVersion);
    }
    check(s.GetPosition() >= 0);
  }
  CFixedMemStream s(const_cast<uint8_t*>(data), int64_t(size));
  std::unique_ptr<TMTC> image;
  if (FindPreviewImage(s, image) == frSuccess && image) {
    check(image->Width() > 0 && image->Width() <= kPreviewMaxSide);
    check(image->Height() > 0 && image->Height() <= kPreviewMaxSide);
  }
  return 0;
}
