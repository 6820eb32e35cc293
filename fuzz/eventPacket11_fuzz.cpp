// Feeds arbitrary bytes to the version 1.1 event stream's loader. A stream
// it takes must end with its end marker, and every record in it must be read
// by its reader to exactly the length the record measures, points included,
// so that a player checking whole records never reads past the stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "main/brush/stroke.h"
#include "main/events/eventPacket11.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Reads one record with its reader; false at the end marker.
bool ReadRecord(TEventPacket& events, TStroke& stroke, std::vector<TPoint>& points) {
  int32_t a, b, c, d, e;
  uint8_t c1, c2, c3;
  bool visible;
  Single p;
  const uint16_t code = events.PopInstruction();
  if (code <= kEv11StrokeBlur2) {
    events.PopEventStrokeBegin(stroke, a, b, p);
    int32_t guard = 0;
    while (events.IfStroking()) {
      (void)events.PopEventStroke(a, b, p);
      check(++guard <= 65535);
    }
    return true;
  }
  switch (code) {
    case kEv11End:
      return false;
    case kEv11LayerAdd: events.PopEventLayerAdd(a); break;
    case kEv11LayerDelete: events.PopEventLayerDelete(a); break;
    case kEv11LayerCopy: events.PopEventLayerCopy(a); break;
    case kEv11LayerInsert: events.PopEventLayerInsert(a, b); break;
    case kEv11LayerCombLower: events.PopEventLayerCombLower(a); break;
    case kEv11LayerUndo: events.PopEventLayerUndo(a); break;
    case kEv11LayerActive: events.PopEventLayerActive(a); break;
    case kEv11LayerVisible: events.PopEventLayerVisible(a, visible); break;
    case kEv11LayerTrans: events.PopEventLayerTrans(a, b); break;
    case kEv11LayerMode: events.PopEventLayerMode(a, b); break;
    case kEv11LayerVisibleFlip: events.PopEventLayerVisibleFlip(a); break;
    case kEv11LayerUpsideDown: events.PopEventLayerUpsideDown(a); break;
    case kEv11LayerMirror: events.PopEventLayerMirror(a); break;
    case kEv11Layer180: events.PopEventLayer180(a); break;
    case kEv11LayerNegaposi: events.PopEventLayerNegaposi(a); break;
    case kEv11LayerClear: events.PopEventLayerClear(a); break;
    case kEv11LayerFill: events.PopEventLayerFill(a, c1, c2, c3); break;
    case kEv11LayerMove: events.PopEventLayerMove(a, b, c); break;
    case kEv11LayerRectCut: events.PopEventLayerRectCut(a, b, c, d, e); break;
    case kEv11LayerRectFill: events.PopEventLayerRectFill(a, b, c, d, e, c1, c2, c3); break;
    case kEv11LayerPolyCut:
      events.PopEventLayerPolyCut(a, b, points);
      check(b >= 0 && b <= 65535);
      break;
    case kEv11LayerPolyFill:
      events.PopEventLayerPolyFill(a, c1, c2, c3, b, points);
      check(b >= 0 && b <= 65535);
      break;
    case kEv11LayerLine: events.PopEventLayerLine(stroke, a, b, c, d); break;
    case kEv11EditCreate:
      events.PopEventEditCreate(a, b);
      check(IsEv11DocumentSize(uint64_t(a), uint64_t(b)));
      break;
    case kEv11EditPC: events.PopEventEditPC(c1, c2, c3); break;
    case kEv11EditResize:
      events.PopEventEditResize(a, b, c);
      check(IsEv11DocumentSize(uint64_t(a), uint64_t(b)));
      break;
    case kEv11EditReso: events.PopEventEditReso(a, b); break;
    case kEv11EditUndoDisposeIndex: events.PopEventEditUndoDisposeIndex(a); break;
    case kEv11EditCreate2:
      events.PopEventEditCreate2(a, b);
      check(IsEv11DocumentSize(uint64_t(a), uint64_t(b)));
      break;
    default:
      // Records without parameters, and the markers a protected stream holds.
      check(Ev11FixedParameterBytes(code) == 0);
      break;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  TMyMemory memory(256);
  if (size > 0 && !memory.WriteFromBuffer(data, int32_t(size))) return 0;
  memory.First();
  // One stream for every input: its 256000-byte buffer made afresh would
  // cost more than the walk.
  static TEventPacket events;
  events.EventClear();
  TEventChecker checker;
  bool protect = false;
  if (!events.LoadFromMemory(memory, checker, protect)) {
    check(!protect);
    check(events.Stream().m_writed == 0 && events.EventNum() == 0);
    return 0;
  }
  const TMyMemory& s = events.Stream();
  check(s.m_writed >= 8 && s.m_writed <= int32_t(size));
  check(s.m_buffer[s.m_writed - 1] == 0xFF && s.m_buffer[s.m_writed - 2] == 0xFF);
  check(events.EventNum() >= 2);

  // Made once: the readers only set the stroke's settings, and the points
  // are written, never read.
  static TStroke stroke(0);
  static std::vector<TPoint> points(65535);
  int32_t records = 0;
  for (;;) {
    const SEv11Record r = events.NextRecord();
    check(r.fit == EEv11Fit::kWhole);
    const int64_t start = s.m_position;
    const bool more = ReadRecord(events, stroke, points);
    check(int64_t(s.m_position) == start + r.size);
    check(!events.IfStroking());
    if (!IsEv11Marker(r.code)) ++records;
    if (!more) break;
  }
  check(records == events.EventNum());
  check(s.m_position == s.m_writed);
  return 0;
}
