// The painting-event stream of version 1.1 records (TEventPacket): a plain
// stream of 16-bit instructions with their parameters, ended by $FFFF, held
// in memory. A version 1.1 document (.tbi) hands the event block at its end
// to LoadFromMemory; the document window plays the stream and may append to
// it.
#pragma once

#include <cstdint>

#include "main/files/myFile.h"

// What the loader notes while it walks a stream; no caller uses it further.
struct TEventChecker {
  int32_t m_maxX = 0;
  int32_t m_maxY = 0;
  int32_t m_criticalEvent = 0;
};

class TEventPacket {
 public:
  TEventPacket();
  TEventPacket(const TEventPacket&) = delete;
  TEventPacket& operator=(const TEventPacket&) = delete;

  // The stream emptied (read position and write end 0), no instruction
  // counted, no stroke open.
  void EventClear();

  // Takes the stream from memory's read position on, checking every record
  // and the end marker; protect tells whether the stream carries all sixteen
  // protection markers.
  // NOT BUILT YET: the walk of the version 1.1 instructions; every stream is
  // refused (false, protect false, the held stream unchanged), so a .tbi
  // document's event block is treated as damaged.
  [[nodiscard]] bool LoadFromMemory(TMyMemory& memory, TEventChecker& checker, bool& protect);

  // The write end moved back over the end marker, so that new instructions
  // follow the loaded ones; nothing for a stream shorter than the marker.
  void AddModeProcedure();

  [[nodiscard]] const TMyMemory& Stream() const { return m_event; }
  [[nodiscard]] bool IfStroking() const { return m_ifStroking; }
  [[nodiscard]] int32_t StrokeCount() const { return m_strokeCount; }
  [[nodiscard]] int32_t EventNum() const { return m_eventNum; }

 private:
  TMyMemory m_event;
  bool m_ifStroking = false;
  int32_t m_strokeCount = 0;
  int32_t m_eventNum = 0;
};
