// The recorder's writers of strokes: the states of the paint level, the
// start packet, and the points in packets of up to 16.
#include "main/events/eventMngr.h"
#include "main/events/eventRecords.h"
#include "main/events/eventState.h"
#include "main/system/bugCheck.h"
#include "main/system/leBytes.h"

namespace {

// The point packets: full ones while the stroke goes on, the last one with
// the commit.
constexpr uint8_t kEvGroupStrokePoints = 17;
constexpr uint8_t kEvGroupStrokeLast = 18;

// The start group of a stroke by paint level (normal, figure); 0 for a level
// that records no strokes.
struct SStrokeStartGroups {
  uint8_t normal;
  uint8_t figure;
};

SStrokeStartGroups StartGroups(TPaintLevel level) {
  switch (level) {
    case pl2:
      return {23, 24};
    case pl4:
      return {48, 49};
    case pl5:
      return {80, 81};
    default:
      return {0, 0};
  }
}

// The states a stroke depends on: the basic states, then what the level's
// engine draws with.
bool WriteStrokeStates(CEventMngr& m, const SEvAllState& st, TPaintLevel level) {
  if (!writeBasicStatus(m, st.basic)) return false;
  switch (level) {
    case pl2:
      return writePenStatus(m, st.pen);
    case pl4:
      return writePenAttr(m, st.pen) != eswError && writePen4Status(m, st.pen4);
    case pl5:
      return writePenAttr(m, st.pen) != eswError && writePen5Status(m, st.pen5);
    default:
      return false;
  }
}

// The held points as one packet of their count, without commit or with it.
bool WriteHeldPoints(CEventMngr& m, uint8_t group, bool commit) {
  std::array<uint8_t, kEvStrokePacketPoints * kSStrokeDataSize> bytes;
  const uint32_t n = m.strokeCnt;
  for (uint32_t i = 0; i < n; ++i)
    StoreSStrokeData(m.strokeList[i],
                     std::span<uint8_t, kSStrokeDataSize>(&bytes[i * kSStrokeDataSize],
                                                          kSStrokeDataSize));
  const uint32_t len = uint32_t(n * kSStrokeDataSize);
  return commit ? m.writeEvent(group, uint8_t(n), bytes.data(), len)
                : m.writePacketHdr(group, uint8_t(n), bytes.data(), len);
}

// A full list goes out as (17, 16) only when another point follows it, so
// that a stroke always ends with a last packet of 1 to 16 points.
bool flushStrokePoints(CEventMngr& m) {
  if (!WriteHeldPoints(m, kEvGroupStrokePoints, false)) return false;
  m.strokeCnt = 0;
  ++m.strokePacketCnt;
  return true;
}

bool addStrokePoint(CEventMngr& m, Single x, Single y, Single p) {
  if (QR_BUG_IF(m.strokeCnt > kEvStrokePacketPoints)) return false;
  if (m.strokeCnt == kEvStrokePacketPoints && !flushStrokePoints(m)) return false;
  m.strokeList[m.strokeCnt] = SStrokeData{x, y, p};
  ++m.strokeCnt;
  ++m.strokeTotalCnt;
  return true;
}

}  // namespace

bool CEventMngr::pushEventStrokeBegin(const SEvAllState& st, TPaintLevel level, int32_t drawLayer,
                                      bool figure, Single x, Single y, Single p) {
  if (!canRecord()) return false;
  const SStrokeStartGroups groups = StartGroups(level);
  if (groups.normal == 0) return false;
  // A stroke left open would run into this one's packets and make one event
  // of two starts: it is closed with its points first.
  if (isStroking()) pushEventStrokeEnd();
  if (!WriteStrokeStates(*this, st, level)) return false;
  strokeTarget.layer = uint16_t(drawLayer);
  strokeTarget.select = uint16_t(st.basic.activeMask);
  uint8_t target[4];
  le::Store16(&target[0], strokeTarget.layer);
  le::Store16(&target[2], strokeTarget.select);
  if (!writePacketHdr(figure ? groups.figure : groups.normal, 0, target, sizeof target))
    return false;
  strokeCnt = 0;
  strokeTotalCnt = 0;
  strokePacketCnt = 0;
  addStrokePoint(*this, x, y, p);
  evEnbStat.include(enbStroking);
  return true;
}

bool CEventMngr::pushEventStrokeAdd(Single x, Single y, Single p) {
  if (!canRecord()) return true;
  if (!isStroking()) return false;
  return addStrokePoint(*this, x, y, p);
}

bool CEventMngr::pushEventStrokeEnd() {
  if (!canRecord()) return true;
  if (!isStroking()) return false;
  const bool ok = WriteHeldPoints(*this, kEvGroupStrokeLast, true);
  evEnbStat.exclude(enbStroking);
  strokeCnt = 0;
  strokeTotalCnt = 0;
  strokePacketCnt = 0;
  return ok;
}
