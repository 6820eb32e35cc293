// The end of every recorded change of the document's event handlers: the
// event's packet, then its undo record, kept in step. Only the handler files
// include it.
#pragma once

#include <new>

#include "main/events/eventMngr.h"
#include "main/paper/Paper.h"

struct SEvBasicState;

namespace detail {

// The document's recorder when it takes packets now, else nullptr.
[[nodiscard]] inline CEventMngr* TakingRecorder(const TPaper& APaper) {
  CEventMngr* recorder = APaper.__getEventMngr();
  return recorder != nullptr && recorder->canRecord() ? recorder : nullptr;
}

// The basic states the recorder writes ahead of document events.
[[nodiscard]] SEvBasicState MakeBasicState(const TPaper& APaper);

// The end of a recorded change: the undo push's result. While the
// document keeps undo, a failed push clears both undo lists and the
// recorder's history, which would otherwise hold an event without its
// record.
bool KeepHistoryInStep(TPaper& APaper, bool APushed);

// APacket writes its event (true also when the recorder takes no packets
// now), then AUndo pushes its undo record. A packet the recorder could not
// take, a refused record or memory short for either clears the history as a
// failed push does, so that an undo never steps the record back over another
// event; the change is made all the same. True when both were stored.
template <class FPacket, class FUndo>
bool RecordChange(TPaper& APaper, FPacket&& APacket, FUndo&& AUndo) {
  bool stored = false;
  try {
    stored = APacket() && AUndo();
  } catch (const std::bad_alloc&) {
    stored = false;
  }
  return KeepHistoryInStep(APaper, stored);
}

}  // namespace detail
