// A document made and recorded for the tests of what a replay does with the
// document's answers: created at a size, painting at level 5, then whatever
// the test records, the end packet and the stream the replay loads.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/paper/Paper.h"
#include "support/recordedSession.h"
#include "tests/replay/sameDocumentReplay.h"

namespace testsupport {

class CAnswerRecord {
 public:
  CAnswerRecord(const char* APath, int32_t AW, int32_t AH) : paper_(TPaper::Create(nullptr)) {
    ok_ = paper_ != nullptr &&
          paper_->eventEditCreate(APath, paper_->FlowImage(), AW, AH, 72, false, false) &&
          paper_->startPaintModeQR5();
  }
  bool ok() const { return ok_; }
  bool Finish() { return ok_ && recorder().pushEventFin(); }
  TPaper& paper() { return *paper_; }
  CEventMngr& recorder() { return *paper_->__getEventMngr(); }
  std::vector<uint8_t> Stream() { return RecordedStream(recorder()); }

 protected:
  // The set-up after creation failed: the record is not usable.
  void Require(bool AOk) { ok_ = ok_ && AOk; }

 private:
  std::unique_ptr<TPaper> paper_;
  bool ok_ = false;
};

// Plays the record to its end or its first error; the last answer.
inline eEvPlayStat ReplayOnto(CControlReplay& APlay, CAnswerRecord& ARecord) {
  return PlayStream(APlay, ARecord.Stream(), ARecord.recorder().getEventCnt());
}

}  // namespace testsupport
