// Feeds arbitrary bytes as a version 1.1 record (.tbv) to the document
// window that plays it: openTBV (the file read whole, checked, protection
// seen, the first instruction played), then playback steps until the record
// ends or fails or a step limit. A record refused leaves the window not
// playing; a record played keeps its document within the format's size, and
// while it plays the read position of its stream never passes the stream's
// end.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzzSupport.h"
#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/events/eventPacket11.h"
#include "main/raster/dynArray.h"

using fuzzsupport::check;

namespace {

constexpr int32_t kMaxSteps = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  fuzzsupport::QuietWarnings();
  // The document sizes the record's creation and resize instructions ask for,
  // as the loader notes them; larger ones are legal, only slow to fill.
  {
    TMyMemory memory(256);
    if (size > 0 && !memory.WriteFromBuffer(data, int32_t(size))) return 0;
    memory.First();
    // One stream for the run: its buffer made afresh costs more than the walk.
    static TEventPacket events;
    events.EventClear();
    TEventChecker checker;
    bool protect = false;
    if (events.LoadFromMemory(memory, checker, protect) &&
        uint64_t(checker.m_maxX) * uint64_t(checker.m_maxY) > fuzzsupport::kDocumentPixelBudget)
      return 0;
  }
  const std::string path = fuzzsupport::WriteInputFile("tbvFile_fuzz", ".tbv", data, size);

  SRenderSettings settings;
  TDrawWindow window(settings);
  if (window.paper() == nullptr) return 0;
  if (!window.openTBV(path)) {
    check(!window.isEventPlaying());
    return 0;
  }
  const TMyMemory& stream = window.eventPacket.Stream();
  for (int32_t i = 0; i < kMaxSteps && window.isEventPlaying(); ++i) {
    window.playEventTBV();
    // At the end the write end goes back over the end marker, for appending.
    check(stream.m_position >= 0 &&
          (stream.m_position <= stream.m_writed || !window.isEventPlaying()));
    const sSize paperSize = window.paper()->PaperSize();
    check(paperSize.x >= 1 && paperSize.x <= int32_t(kEv11MaxDocumentSide) && paperSize.y >= 1 &&
          paperSize.y <= int32_t(kEv11MaxDocumentSide));
  }
  return 0;
}
