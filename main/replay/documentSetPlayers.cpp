// The players of the layer-group packets (group 5) and the layer-set packets
// (group 7).
#include "main/events/eventLayerRecords.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/replay/documentPlayers.h"
#include "main/replay/playCursorScope.h"

using namespace detail::documentPlayers;

// Reads the layer index at body offset 0, then chooses by code. Codes 0 and 1 check a description
// of tables, codes 8, 11, 12, 13 and 16 read three 16-bit fields, and codes 9 and 10 read a mask
// index, an offset and a value. Each index is checked before any paper call, the update flags are
// raised, and the paper call's result is returned; any other code fails.
bool CDocumentPlayers::playGroupPacket(const SEventPacket& pkt, SEvPlayCursor& cur) {
  // Points cur_ at this call's cursor for as long as the scope lives, so raise() can reach it from
  // the branches below.
  const CPlayCursorScope scope(cur_, cur);
  if (pkt.hdr.group != kEvGroupLayerGroup) return false;
  const CEventPacketReader rd(mngr_, pkt);
  const uint8_t code = pkt.hdr.code;
  TFlowImage& flow = paper_.FlowImage();
  uint16_t idx = 0;
  if (!rd.readU16(0, idx)) return false;
  switch (code) {
    case 0:
    case 1: {
      uint32_t cnt = 0, len = 0;
      uint8_t elem = 0, tables = 0;
      // The count sits at offset 2, the element size and table count at 6 and 7, and the byte
      // length at 12; the tables themselves start at offset 24.
      if (!rd.readU32(2, cnt) || !rd.readU8(6, elem) || !rd.readU8(7, tables) ||
          !rd.readU32(12, len))
        return false;
      // The description is checked before the tables are read.
      const uint64_t expected = uint64_t(cnt) * kEvGroupTableElementSize * kEvGroupTableCount;
      // expected is a 64-bit product, so a large count cannot wrap around to match a small length.
      // For example, cnt 3 needs len equal to 3 times the element size times the table count
      // exactly.
      if (elem != kEvGroupTableElementSize || tables != kEvGroupTableCount || len % 2 != 0 ||
          len != expected)
        return false;
      // The tables are not used; they must lie in the body all the same.
      if (uint64_t(24) + len > rd.size()) return false;
      // The index is checked only after every body check, so a damaged packet leaves the document
      // untouched.
      if (!isLayerIndex(idx)) return false;
      raise({updtRefresh, updtLayerWin});
      // Code 0 passes true and code 1 passes false as the third argument; the final false keeps
      // recording off.
      return paper_.eventLayerGroup(flow, idx, code == 0, false);
    }
    case 8:
    case 11:
    case 12:
    case 13:
    case 16: {
      uint16_t d0 = 0, lo = 0, hi = 0;
      // All three fields are read for every one of these codes, even when a code does not use
      // them, so a body shorter than 8 bytes fails each of them.
      if (!rd.readU16(2, d0) || !rd.readU16(4, lo) || !rd.readU16(6, hi)) return false;
      if (!isLayerIndex(idx)) return false;
      raise({updtRefresh, updtPreview});
      switch (code) {
        case 8:
          return paper_.eventLayerGroupDelete(&flow, idx, false);
        case 11:
          return paper_.eventLayerGroupInsert(flow, idx, lo, d0, false);
        case 12:
          return paper_.eventLayerGroupBind(flow, idx, d0, false);
        case 13:
          return paper_.eventGroupDelLayers(flow, idx, d0, false);
        default:
          // Code 16 passes hi as the second argument and lo, taken as a flag, as the third.
          return paper_.eventLayerGroupVisible(idx, hi, lo != 0, false);
      }
    }
    case 9:
    case 10: {
      uint16_t midx = 0;
      int32_t x = 0, y = 0;
      uint32_t d0 = 0;
      if (!rd.readU16(2, midx) || !rd.readI32(4, x) || !rd.readI32(8, y) || !rd.readU32(12, d0))
        return false;
      // Only code 10 uses midx, so only code 10 checks it against the mask count.
      if (!isLayerIndex(idx) || (code == 10 && !isMaskIndex(midx))) return false;
      if (code == 9) {
        raise({updtRefresh, updtPreview});
        // d0 is reinterpreted as signed; for example, 0xFFFFFFFF becomes -1.
        return paper_.eventLayerGroupMove(flow, idx, int32_t(d0), TPoint{x, y}, false);
      }
      // Moving within a selection also changes the marching ants, so they are refreshed too.
      raise({updtRefresh, updtPreview, updtAnts});
      return paper_.eventLayerGroupSelectMove(flow, idx, midx, int32_t(d0), TPoint{x, y}, false);
    }
    default:
      return false;
  }
}

// Reads the layer index at offset 0 and chooses by code. Codes 1 and 16 create a set, code 2
// inserts one, and codes 3 to 5 delete, merge or duplicate a set; any other code fails.
bool CDocumentPlayers::playLayerSetPacket(const SEventPacket& pkt, SEvPlayCursor& cur) {
  const CPlayCursorScope scope(cur_, cur);
  if (pkt.hdr.group != kEvGroupLayerSet) return false;
  const CEventPacketReader rd(mngr_, pkt);
  const uint8_t code = pkt.hdr.code;
  uint16_t idx = 0;
  if (!rd.readU16(0, idx)) return false;
  switch (code) {
    case 1:
    case 16: {
      uint8_t mode = 0;
      uint16_t flags = 0, cnt = 0, captionLen = 0;
      std::string caption;
      std::vector<int32_t> list;
      // The caption starts at offset 42 and is captionLen bytes long. For code 16, the list of cnt
      // layer indices follows directly after the caption.
      if (!rd.readU8(18, mode) || !rd.readU16(20, flags) || !rd.readU16(38, cnt) ||
          !rd.readU16(40, captionLen) || !ReadTitle16(rd, 42, captionLen, caption))
        return false;
      if (code == 16) {
        // captionLen is at most 65535, so the offset of the list cannot overflow 32 bits.
        if (!ReadIndexList(rd, 42 + uint32_t(captionLen), cnt, list)) return false;
        for (int32_t i : list)
          if (!isLayerIndex(i)) return false;
      }
      // A new set goes at most directly above the top layer.
      if (idx > paper_.getLayerCount() || mode >= LM_MAX_NUM) return false;
      // Runs only after every field and index has passed its check, so a packet that fails still
      // leaves the active layer unchanged.
      if (!activateTarget()) return false;
      raise({updtRefresh, updtLayerWin});
      if (code == 16)
        return paper_.eventLayersetCreateFromSelectedLayers(idx, TLayerMode(mode), caption, list,
                                                            false);
      if (!paper_.eventLayersetCreate(idx, TLayerMode(mode), caption, false)) return false;
      // Only code 1 applies the protection bit, and only once the set exists; code 16 ignores
      // flags.
      setProtection(flags);
      return true;
    }
    case 2: {
      uint16_t dst = 0;
      if (!rd.readU16(2, dst)) return false;
      // The set may go directly above the top layer.
      if (!isLayerIndex(idx) || dst > paper_.getLayerCount()) return false;
      raise({updtRefresh, updtLayerWin});
      return paper_.eventLayersetInsert(idx, dst, false);
    }
    case 3:
    case 4:
    case 5: {
      uint32_t d = 0;
      // The value at offset 4 is read for all three codes, so code 3 also needs an 8-byte body
      // even though it does not use the value.
      if (!rd.readU32(4, d)) return false;
      if (!isLayerIndex(idx)) return false;
      raise({updtRefresh, updtLayerWin});
      if (code == 3) return paper_.eventLayersetDelete(idx, false);
      if (code == 4) return paper_.eventLayersetMerge(idx, d, false);
      return paper_.eventLayersetDuplicate(idx, d != 0, false);
    }
    default:
      return false;
  }
}
