// The protection mark of a record: a bit of the event-flags packets (0, 12).
// The walk behind it is also the whole-stream check playback starts with.
#include <cstdio>

#include "main/events/eventMngr.h"
#include "main/events/eventRecords.h"
#include "main/raster/warning.h"
#include "main/system/leBytes.h"

namespace {

// The protection bit of the event flags.
constexpr uint16_t kEvFlagProtect = 0x8000;
constexpr uint8_t kEvStateFlags = 12;

void WarnUnknownPacket(uint32_t hdrPos, SEventHdr hdr, SEventHdr last) {
  char text[160];
  std::snprintf(text, sizeof text,
                "unknown packet at 0x%x(0x%x,0x%x)\rlast code at 0x%x(0x%x,0x%x)",
                unsigned(hdrPos + 2), unsigned(hdr.group), unsigned(hdr.code), unsigned(hdrPos),
                unsigned(last.group), unsigned(last.code));
  ShowWarning(text);
}

}  // namespace

bool CEventMngr::setEventProtect(bool sw, bool& query) {
  return walkFlagPackets(sw, query, kEvFlagProtect);
}

bool CEventMngr::walkFlagPackets(bool sw, bool& query, uint16_t bit) {
  const bool queryMode = query;
  query = false;
  if (curLength == 0) return false;
  // The whole stream is checked before any flag changes: a damaged stream is
  // refused whole instead of being half marked.
  SEventPacket pkt;
  SEventHdr last{};
  for (uint32_t pos = 0; pos < curLength; pos = pkt.endPos()) {
    if (!readPacketAt(pos, curLength, pkt)) {
      // An invalid kind, an unreadable fixed part or a body past the end; a
      // lone byte at the end has no header to name.
      uint8_t h[2];
      if (readAt(pos, h, 2) == 2) WarnUnknownPacket(pos, SEventHdr{h[0], h[1]}, last);
      return false;
    }
    last = pkt.hdr;
  }
  bool found = false;
  for (uint32_t pos = 0; pos < curLength; pos = pkt.endPos()) {
    if (!readPacketAt(pos, curLength, pkt)) return false;
    if (!(pkt.hdr == SEventHdr{kEvGroupState, kEvStateFlags})) continue;
    uint16_t flags;
    if (!CEventPacketReader(*this, pkt).readU16(0, flags)) return false;
    if (queryMode) {
      found = found || (flags & bit) != 0;
      continue;
    }
    flags = sw ? uint16_t(flags | bit) : uint16_t(flags & ~bit);
    uint8_t b[2];
    le::Store16(b, flags);
    if (writeAt(pkt.bodyPos, b, 2) != 2) return false;
  }
  query = found;
  return true;
}
