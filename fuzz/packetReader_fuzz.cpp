// Feeds arbitrary bytes to the event recorder as a written stream and reads it
// the ways the recorder and its players do: the stream check, a packet walk
// that reads every body through the bounded reader, and the history walks
// (last event header, undo with its state invalidation, redo, drop).
//
// The first input byte picks the segment size, so that small segments put
// packet headers, length fields and bodies across segment boundaries.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "main/events/eventMngr.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Walks [0, end) packet by packet; true when it reaches end exactly.
bool walkAll(const CEventMngr& m, uint32_t end) {
  std::vector<uint8_t> buf;
  SEventPacket pkt;
  uint32_t pos = 0;
  while (pos < end) {
    if (!m.readPacketAt(pos, end, pkt)) return false;
    check(pkt.hdrPos == pos && pkt.bodyPos == pos + 2);
    check(uint64_t(pkt.bodyPos) + pkt.bodyLen <= end);
    CEventPacketReader rd(m, pkt);
    // The whole body, read in uneven pieces.
    buf.resize(pkt.bodyLen);
    uint32_t at = 0;
    for (uint32_t piece = 1; at < pkt.bodyLen; piece = piece * 3 + 1) {
      const uint32_t n = piece < pkt.bodyLen - at ? piece : pkt.bodyLen - at;
      check(rd.get(buf.data() + at, n));
      at += n;
    }
    check(rd.remaining() == 0);
    uint8_t b = 0;
    check(!rd.get(&b, 1));
    // Typed reads at the end of the body: the last whole field succeeds,
    // anything reaching past it fails.
    uint32_t v32 = 0;
    check(!rd.readU32(pkt.bodyLen, v32));
    if (pkt.bodyLen >= 4) check(rd.readU32(pkt.bodyLen - 4, v32));
    if (pkt.bodyLen >= 1) check(!rd.readU32(pkt.bodyLen - 1, v32));
    pos = pkt.endPos();
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  static const uint32_t kUnits[] = {16, 64, 256, 4096};
  CEventMngr m(nullptr, 1 << 20, kUnits[data[0] & 3]);
  check(m.start(nullptr, nullptr, 4, 4));
  const uint32_t len = uint32_t(size - 1);
  if (len > 0) check(m.writeDataEx(data + 1, len) == len);
  const uint32_t end = m.getCurLength();
  check(end == len);

  const bool whole = walkAll(m, end);
  check((m.checkPackets(0, end) == ersOK) == whole);

  // The fuzzed bytes as one committed event, then the history walks over it.
  m.curStatus = esRecording;
  check(m.commitEvent());
  SEventHdr hdr{};
  if (m.getLastEventHeader(hdr)) {
    check(hdr.group != 0 && hdr.group != 1);
    check(CEventMngr::getPacketFixedLength(hdr) >= 0);
  }
  // Every valid packet can be walked, so undo and drop fail exactly when the
  // stream is damaged, and then change nothing.
  const bool undone = m.undoEvent();
  check(undone == whole);
  if (undone) {
    check(m.getCurLength() == 0 && m.getEventCnt() == 0);
    check(m.redoEvent());
    check(m.getCurLength() == end && m.getEventCnt() == 1);
  } else {
    check(m.getCurLength() == end && m.getEventCnt() == 1);
  }
  const bool dropped = m.dropLastEvent();
  check(dropped == whole);
  if (dropped) check(m.getCurLength() == 0 && m.getEventCnt() == 0);
  return 0;
}
