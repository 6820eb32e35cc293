// Feeds arbitrary bytes as an event-record file to the readers that load a
// record into a document's recorder: ReadEventData (strict and not),
// LoadEventData (the event block of a native document) and LoadEventFile
// (a record opened from its file). Each answers the code the staging of the
// same bytes answers; a record taken fills the recorder with exactly the
// staged stream, its play position at the start; any failure leaves the
// recorder as it was (and LoadEventData's stream where the block began).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzzSupport.h"
#include "main/events/eventFile.h"
#include "main/events/eventMngr.h"
#include "main/paper/Paper.h"
#include "main/raster/vclStream.h"

using fuzzsupport::check;

namespace {

struct SRecorderState {
  uint32_t length, events;
  eEvStat status;
  bool operator==(const SRecorderState&) const = default;
};

SRecorderState StateOf(const CEventMngr& m) {
  return {m.getCurLength(), m.getEventCnt(), m.getStatus()};
}

// The recorder's answer against the staging's: the same code, and on
// success the staged stream in the recorder; on failure the recorder as it
// was.
void CheckLoad(TFileResult r, TFileResult staged, const SStagedEvents& stage,
               const CEventMngr& m, const SRecorderState& before) {
  if (staged != frSuccess) {
    check(r == staged);
  } else {
    check(r == frSuccess || r == frEvNoRecorder || r == frEvAppend || r == frNoMemory);
  }
  if (r == frSuccess) {
    check(m.getCurLength() == stage.header.dataLen && m.playTopPos == 0);
    check(m.fileVersion == uint8_t(stage.header.version));
  } else {
    check(StateOf(m) == before);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::QuietWarnings();
  // One document for the run: making one per input would cost more than the
  // reads. Every load restarts its recorder, and each check compares with the
  // state just before the call.
  static const std::unique_ptr<TPaper> paper = [] {
    auto p = fuzzsupport::FreshPaper();
    check(p->eventEditCreate("fuzz.qv5", p->FlowImage(), 32, 32, 72, false, true));
    return p;
  }();
  CEventMngr& m = *paper->__getEventMngr();

  SStagedEvents strictStage, looseStage;
  TFileResult strictCode, looseCode;
  {
    CFixedMemStream s(const_cast<uint8_t*>(data), int64_t(size));
    strictCode = StageEventData(s, m.getUnitLen(), true, strictStage);
  }
  {
    CFixedMemStream s(const_cast<uint8_t*>(data), int64_t(size));
    looseCode = StageEventData(s, m.getUnitLen(), false, looseStage);
  }
  // What strict staging takes, the loose one takes too.
  if (strictCode == frSuccess) check(looseCode == frSuccess);

  {
    const SRecorderState before = StateOf(m);
    CFixedMemStream s(const_cast<uint8_t*>(data), int64_t(size));
    CheckLoad(ReadEventData(s, m, true), strictCode, strictStage, m, before);
  }
  {
    const SRecorderState before = StateOf(m);
    CFixedMemStream s(const_cast<uint8_t*>(data), int64_t(size));
    const TFileResult r = LoadEventData(s, m);
    CheckLoad(r, looseCode, looseStage, m, before);
    if (r != frSuccess) check(s.GetPosition() == 0);
  }
  {
    const std::string path = fuzzsupport::WriteInputFile("eventLoad_fuzz", ".qv5", data, size);
    const SRecorderState before = StateOf(m);
    CheckLoad(TFileResult(LoadEventFile(path, m)), strictCode, strictStage, m, before);
  }
  return 0;
}
