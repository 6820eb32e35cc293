// The readers of the version 1.1 instructions: each takes one record's
// parameters from the read position in the order the record stores them.
#include <algorithm>

#include "main/brush/stroke.h"
#include "main/events/eventPacket11.h"

namespace {

// Pressures are stored in 1/1024, pen values in 1/256.
constexpr Single kPressureScale = 1024.0f;
constexpr Single kPenValueScale = 256.0f;

constexpr uint8_t kFlagPenIfSize = 0x1;
constexpr uint8_t kFlagPenIfTrans = 0x2;
constexpr uint8_t kFlagPenIfEdge = 0x4;

// Only this exact byte reads as visible; any other value, such as 0, 2 or 255, reads as hidden.
constexpr uint8_t kVisibleByte = 1;
// A layer add mode byte from 0 to 3 is taken; a larger byte leaves the caller's mode as it was
// before the call.
constexpr int32_t kLayerAddModes = 4;

// Packs the three bytes with c1 highest: c1=0x12, c2=0x34, c3=0x56 gives 0x123456.
Cardinal ColorOf(uint8_t c1, uint8_t c2, uint8_t c3) {
  return Cardinal(c1) << 16 | Cardinal(c2) << 8 | Cardinal(c3);
}

}  // namespace

// Reads the instruction code as one WORD; the record's parameters follow it at the read position.
uint16_t TEventPacket::PopInstruction() { return m_event.ReadWORD(); }

// Reads the settings that stroke and line records share, in stored order: layer byte, three colour
// bytes, a flag byte whose three low bits set the pen options, then six WORDs each divided by 256,
// so a stored 384 becomes 1.5. Callers read it before their own fields.
void TEventPacket::ReadStrokeSettings(TStroke& stroke) {
  stroke.SetDrawLayer(m_event.ReadBYTE());
  const uint8_t c1 = m_event.ReadBYTE();
  const uint8_t c2 = m_event.ReadBYTE();
  const uint8_t c3 = m_event.ReadBYTE();
  stroke.SetDrawColor(ColorOf(c1, c2, c3));
  const uint8_t flags = m_event.ReadBYTE();
  stroke.SetPenIfSize((flags & kFlagPenIfSize) != 0);
  stroke.SetPenIfTrans((flags & kFlagPenIfTrans) != 0);
  stroke.SetPenIfEdge((flags & kFlagPenIfEdge) != 0);
  stroke.SetPenMin(Single(m_event.ReadWORD()) / kPenValueScale);
  stroke.SetPenWidth(Single(m_event.ReadWORD()) / kPenValueScale);
  stroke.SetPenGamma(Single(m_event.ReadWORD()) / kPenValueScale);
  stroke.SetPenEffect(Single(m_event.ReadWORD()) / kPenValueScale);
  stroke.SetPenEnv(Single(m_event.ReadWORD()) / kPenValueScale);
  stroke.SetPenSpeed(Single(m_event.ReadWORD()) / kPenValueScale);
}

// The stroke's first point follows its settings, with pressure divided by 1024 (a stored 512 gives
// 0.5). The WORD after the point is how many further points PopEventStroke will read.
void TEventPacket::PopEventStrokeBegin(TStroke& stroke, int32_t& x, int32_t& y, Single& p) {
  ReadStrokeSettings(stroke);
  x = m_event.ReadSmall();
  y = m_event.ReadSmall();
  p = Single(m_event.ReadSmall()) / kPressureScale;
  m_strokeCount = m_event.ReadWORD();
  // A stroke without points has nothing for PopEventStroke to read; it ends
  // where it began instead of leaving the next record to be read as points.
  m_ifStroking = m_strokeCount > 0;
}

// Returns true once the stroke is over. With no open stroke or no points left it reads nothing,
// zeroes the outputs and returns true. Otherwise it reads one point and returns false while more
// remain: with a count of 2 the first call returns false and the second true.
bool TEventPacket::PopEventStroke(int32_t& x, int32_t& y, Single& p) {
  if (!m_ifStroking || m_strokeCount <= 0) {
    x = y = 0;
    p = 0;
    m_ifStroking = false;
    m_strokeCount = 0;
    return true;
  }
  x = m_event.ReadSmall();
  y = m_event.ReadSmall();
  p = Single(m_event.ReadSmall()) / kPressureScale;
  if (--m_strokeCount > 0) return false;
  m_ifStroking = false;
  return true;
}

void TEventPacket::PopEventLayerLine(TStroke& stroke, int32_t& x1, int32_t& y1, int32_t& x2,
                                     int32_t& y2) {
  ReadStrokeSettings(stroke);
  // The mode value read below indexes this table: 0 is pen and 4 is the second blur.
  static constexpr TDrawMode kModes[] = {DM_PEN, DM_WC, DM_BLUR, DM_ERASE, DM_BLUR2};
  const int16_t mode = m_event.ReadSmall();
  // A negative or out-of-range mode is still consumed, but the stroke keeps its current draw mode.
  if (mode >= 0 && size_t(mode) < std::size(kModes)) stroke.SetDrawMode(kModes[mode]);
  x1 = m_event.ReadSmall();
  y1 = m_event.ReadSmall();
  x2 = m_event.ReadSmall();
  y2 = m_event.ReadSmall();
}

void TEventPacket::PopEventLayerAdd(int32_t& mode) {
  const uint8_t m = m_event.ReadBYTE();
  if (m < kLayerAddModes) mode = m;
}

void TEventPacket::PopEventLayerDelete(int32_t& layer) { layer = m_event.ReadBYTE(); }
void TEventPacket::PopEventLayerCopy(int32_t& layer) { layer = m_event.ReadBYTE(); }

void TEventPacket::PopEventLayerInsert(int32_t& source, int32_t& destination) {
  source = m_event.ReadBYTE();
  destination = m_event.ReadBYTE();
}

void TEventPacket::PopEventLayerCombLower(int32_t& layer) { layer = m_event.ReadBYTE(); }
void TEventPacket::PopEventLayerUndo(int32_t& layer) { layer = m_event.ReadBYTE(); }
void TEventPacket::PopEventLayerActive(int32_t& layer) { layer = m_event.ReadBYTE(); }

void TEventPacket::PopEventLayerVisible(int32_t& layer, bool& visible) {
  layer = m_event.ReadBYTE();
  visible = m_event.ReadBYTE() == kVisibleByte;
}

void TEventPacket::PopEventLayerTrans(int32_t& layer, int32_t& opacity) {
  layer = m_event.ReadBYTE();
  opacity = m_event.ReadBYTE();
}

void TEventPacket::PopEventLayerMode(int32_t& layer, int32_t& mode) {
  layer = m_event.ReadBYTE();
  mode = m_event.ReadBYTE();
}

void TEventPacket::PopEventLayerVisibleFlip(int32_t& layer) { layer = m_event.ReadBYTE(); }
void TEventPacket::PopEventLayerUpsideDown(int32_t& layer) { layer = m_event.ReadBYTE(); }
void TEventPacket::PopEventLayerMirror(int32_t& layer) { layer = m_event.ReadBYTE(); }
void TEventPacket::PopEventLayer180(int32_t& layer) { layer = m_event.ReadBYTE(); }
void TEventPacket::PopEventLayerNegaposi(int32_t& layer) { layer = m_event.ReadBYTE(); }
void TEventPacket::PopEventLayerClear(int32_t& layer) { layer = m_event.ReadBYTE(); }

void TEventPacket::PopEventLayerFill(int32_t& layer, uint8_t& c1, uint8_t& c2, uint8_t& c3) {
  layer = m_event.ReadBYTE();
  c1 = m_event.ReadBYTE();
  c2 = m_event.ReadBYTE();
  c3 = m_event.ReadBYTE();
}

void TEventPacket::PopEventLayerMove(int32_t& layer, int32_t& x, int32_t& y) {
  layer = m_event.ReadBYTE();
  x = m_event.ReadSmall();
  y = m_event.ReadSmall();
}

void TEventPacket::PopEventLayerRectCut(int32_t& layer, int32_t& x, int32_t& y, int32_t& w,
                                        int32_t& h) {
  layer = m_event.ReadBYTE();
  x = m_event.ReadSmall();
  y = m_event.ReadSmall();
  w = m_event.ReadSmall();
  h = m_event.ReadSmall();
}

void TEventPacket::PopEventLayerRectFill(int32_t& layer, int32_t& x, int32_t& y, int32_t& w,
                                         int32_t& h, uint8_t& c1, uint8_t& c2, uint8_t& c3) {
  // A rect fill is stored as a rect cut followed by the fill colour, so the cut reader takes the
  // first five fields.
  PopEventLayerRectCut(layer, x, y, w, h);
  c1 = m_event.ReadBYTE();
  c2 = m_event.ReadBYTE();
  c3 = m_event.ReadBYTE();
}

// Reads a WORD count and then that many x,y pairs. Every pair is consumed so the read position
// ends past the list, but only the first points.size() are stored; count stays the number read and
// can exceed the span, e.g. 20 read into a span of 16.
void TEventPacket::ReadPointList(int32_t& count, std::span<TPoint> points) {
  count = m_event.ReadWORD();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t x = m_event.ReadSmall();
    const int32_t y = m_event.ReadSmall();
    if (size_t(i) < points.size()) points[size_t(i)] = TPoint{x, y};
  }
}

// The layer byte comes before the point list.
void TEventPacket::PopEventLayerPolyCut(int32_t& layer, int32_t& count, std::span<TPoint> points) {
  layer = m_event.ReadBYTE();
  ReadPointList(count, points);
}

void TEventPacket::PopEventLayerPolyFill(int32_t& layer, uint8_t& c1, uint8_t& c2, uint8_t& c3,
                                         int32_t& count, std::span<TPoint> points) {
  // Here the colour bytes sit between the layer and the point list.
  layer = m_event.ReadBYTE();
  c1 = m_event.ReadBYTE();
  c2 = m_event.ReadBYTE();
  c3 = m_event.ReadBYTE();
  ReadPointList(count, points);
}

void TEventPacket::PopEventEditCreate(int32_t& width, int32_t& height) {
  width = m_event.ReadWORD();
  height = m_event.ReadWORD();
}

void TEventPacket::PopEventEditPC(uint8_t& c1, uint8_t& c2, uint8_t& c3) {
  c1 = m_event.ReadBYTE();
  c2 = m_event.ReadBYTE();
  c3 = m_event.ReadBYTE();
}

// The anchor byte follows the new size.
void TEventPacket::PopEventEditResize(int32_t& width, int32_t& height, int32_t& anchor) {
  width = m_event.ReadWORD();
  height = m_event.ReadWORD();
  anchor = m_event.ReadBYTE();
}

void TEventPacket::PopEventEditReso(int32_t& x, int32_t& y) {
  x = m_event.ReadWORD();
  y = m_event.ReadWORD();
}

void TEventPacket::PopEventEditUndoDisposeIndex(int32_t& layer) { layer = m_event.ReadBYTE(); }

// Same layout as PopEventEditReso: two WORDs.
void TEventPacket::PopEventEditCreate2(int32_t& x, int32_t& y) {
  x = m_event.ReadWORD();
  y = m_event.ReadWORD();
}
