// The painting-event stream of version 1.1 records (TEventPacket): a plain
// stream of 16-bit instructions with their parameters, ended by $FFFF, held
// in memory. A version 1.1 document (.tbi) hands the event block at its end
// to LoadFromMemory, a .tbv record is the stream alone (LoadFromFile); the
// document window plays the stream with the Pop readers, may append to it,
// and saves it again, optionally protected by sixteen markers spread through
// it. The codes and record sizes are in eventPacket11Codes.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "main/events/eventPacket11Codes.h"
#include "main/files/myFile.h"
#include "main/raster/geomRecords.h"

class TStroke;

// What the loader notes while it walks a stream; no caller uses it further.
struct TEventChecker {
  // The largest first and second values of the records 512, 514, 515, 520.
  int32_t m_maxX = 0;
  int32_t m_maxY = 0;
  // Records read (markers and the failing one included), less strokes and
  // the codes 273 to 277, 518 and 519.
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
  // Read position 0, no stroke open.
  void EventReset();
  // Always 0.
  [[nodiscard]] int32_t EventSize() const { return 0; }

  // Walks the stream from memory's read position to its end marker, checking
  // every record: a code the format does not have, a record running past the
  // memory's write end, a first record (markers aside) other than 512 or 520,
  // a first record 515, or a document size of 512, 514 or 520 outside
  // 1..kEv11MaxDocumentSide refuse it. Protection markers may stand anywhere
  // and are not counted; a stream holding some but not all sixteen of them is
  // refused too. On success the records from the read position through the
  // end marker become the held stream (read position 0, no stroke open),
  // EventNum counts them (the end marker included, the markers not) and
  // protect tells whether all sixteen markers occur. On failure (false) the
  // held stream and EventNum stay as they were and protect is false. checker
  // is reset and filled either way; memory is not moved.
  [[nodiscard]] bool LoadFromMemory(TMyMemory& memory, TEventChecker& checker, bool& protect);
  // The file read whole and handed to LoadFromMemory; false, nothing
  // changed, when it cannot be read.
  [[nodiscard]] bool LoadFromFile(const std::string& filename, TEventChecker& checker,
                                  bool& protect);

  // Writes the held stream, from its start through its end marker, to
  // filename through a temporary file, so a failed save leaves the target as
  // it was. With ifLock the sixteen protection markers, in an order shuffled
  // by the generator seeded from platform::MillisecondClock, are written
  // before instructions k, 2k, ..., 16k for k = EventNum div 18. False, and
  // nothing written, when ifLock is asked of fewer than 48 instructions, when
  // the stream holds a code the format does not have (a protection marker
  // included, so a protected stream is never saved again), when a record or
  // the end marker is missing, or when the file cannot be written.
  [[nodiscard]] bool SaveToFile(const std::string& filename, bool ifLock);

  // The write end moved back over the end marker, so that new instructions
  // follow the loaded ones; nothing for a stream shorter than the marker.
  void AddModeProcedure();
  // The write end moved back to the read position: what was not read yet is
  // dropped, so that new instructions follow those played.
  void CutAtReadPosition() { (void)m_event.SetWrited(m_event.m_position); }
  // Writes the end marker at the write end; EventNum + 1. False when the
  // stream cannot grow.
  bool PushEventFin();
  // Read position / write end in percent.
  [[nodiscard]] float Progress() const { return m_event.Progress(); }

  // ---- Readers, one per instruction, from the read position. They trust the
  // caller to have checked that the whole record is present
  // (MeasureEv11Record); bytes past the write end read as zero.

  [[nodiscard]] uint16_t PopInstruction();
  // Reads the stroke settings into stroke, the start point and pressure and
  // the point count. A stroke opens (IfStroking) with its points to be read
  // by PopEventStroke; a stroke of 0 points begins and ends at once: it
  // leaves no stroke open, so the player ends it after its start point.
  void PopEventStrokeBegin(TStroke& stroke, int32_t& x, int32_t& y, Single& p);
  // One point of the open stroke; true for its last point, which closes the
  // stroke. Without an open stroke nothing is read, the point is (0, 0, 0)
  // and the result true.
  bool PopEventStroke(int32_t& x, int32_t& y, Single& p);
  // The stroke settings into stroke, the draw mode (0 DM_PEN, 1 DM_WC,
  // 2 DM_BLUR, 3 DM_ERASE, 4 DM_BLUR2; another value keeps the stroke's) and
  // the two end points.
  void PopEventLayerLine(TStroke& stroke, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
  // The blend mode when it is 0 to 3; another value leaves mode unchanged.
  void PopEventLayerAdd(int32_t& mode);
  void PopEventLayerDelete(int32_t& layer);
  void PopEventLayerCopy(int32_t& layer);
  void PopEventLayerInsert(int32_t& source, int32_t& destination);
  void PopEventLayerCombLower(int32_t& layer);
  void PopEventLayerUndo(int32_t& layer);
  void PopEventLayerActive(int32_t& layer);
  // The visible byte 1 is visible, any other value hidden.
  void PopEventLayerVisible(int32_t& layer, bool& visible);
  void PopEventLayerTrans(int32_t& layer, int32_t& opacity);
  void PopEventLayerMode(int32_t& layer, int32_t& mode);
  void PopEventLayerVisibleFlip(int32_t& layer);
  void PopEventLayerUpsideDown(int32_t& layer);
  void PopEventLayerMirror(int32_t& layer);
  void PopEventLayer180(int32_t& layer);
  void PopEventLayerNegaposi(int32_t& layer);
  void PopEventLayerClear(int32_t& layer);
  void PopEventLayerFill(int32_t& layer, uint8_t& c1, uint8_t& c2, uint8_t& c3);
  void PopEventLayerMove(int32_t& layer, int32_t& x, int32_t& y);
  void PopEventLayerRectCut(int32_t& layer, int32_t& x, int32_t& y, int32_t& w, int32_t& h);
  void PopEventLayerRectFill(int32_t& layer, int32_t& x, int32_t& y, int32_t& w, int32_t& h,
                             uint8_t& c1, uint8_t& c2, uint8_t& c3);
  // The point list of n points (0..65535) is read whole; the first
  // min(n, points.size()) go into points, so a buffer of 65535 points always
  // takes them all.
  void PopEventLayerPolyCut(int32_t& layer, int32_t& count, std::span<TPoint> points);
  void PopEventLayerPolyFill(int32_t& layer, uint8_t& c1, uint8_t& c2, uint8_t& c3,
                             int32_t& count, std::span<TPoint> points);
  void PopEventEditCreate(int32_t& width, int32_t& height);
  void PopEventEditPC(uint8_t& c1, uint8_t& c2, uint8_t& c3);
  void PopEventEditResize(int32_t& width, int32_t& height, int32_t& anchor);
  void PopEventEditReso(int32_t& x, int32_t& y);
  void PopEventEditUndoDisposeIndex(int32_t& layer);
  void PopEventEditCreate2(int32_t& x, int32_t& y);

  // The record at the read position as it stands in the stream: whether it
  // is whole, its code and its length.
  [[nodiscard]] SEv11Record NextRecord() const;

  [[nodiscard]] const TMyMemory& Stream() const { return m_event; }
  [[nodiscard]] bool IfStroking() const { return m_ifStroking; }
  [[nodiscard]] int32_t StrokeCount() const { return m_strokeCount; }
  [[nodiscard]] int32_t EventNum() const { return m_eventNum; }

 private:
  void ReadStrokeSettings(TStroke& stroke);
  void ReadPointList(int32_t& count, std::span<TPoint> points);

  TMyMemory m_event;
  bool m_ifStroking = false;
  int32_t m_strokeCount = 0;
  int32_t m_eventNum = 0;
};
