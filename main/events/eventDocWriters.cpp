// The recorder's writers of document (group 2), layer-group (group 5) and
// layer-set (group 7) events, and the frame of a recording.
#include <algorithm>

#include "main/events/eventLayerRecords.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/events/eventWriterParts.h"
#include "main/system/winRecords.h"

using detail::CFixedPart;
using detail::CodeIn;
using detail::CVarPart;
using detail::FinishEvent;
using detail::RecordBasicEvent;
using detail::RecordPlainEvent;

namespace {

// Every text layer's character list is checked before anything is written, so a mismatch records
// nothing; an empty span passes all_of. The event then gets the basic status, one font attribute
// and one escaped character run per text layer in span order, and last the 10-byte part: version
// (2), width (4), height (4).
bool RecordResolution(CEventMngr& m, const SEvBasicState& st, uint8_t code, int32_t w, int32_t h,
                      uint16_t ver, std::span<const SEvTextLayerText> textLayers) {
  const bool listsMatch = std::all_of(textLayers.begin(), textLayers.end(), [](const auto& t) {
    return detail::CharsMatchList(t.list, t.chars);
  });
  if (!listsMatch || !m.canRecord()) return false;
  if (!writeBasicStatus(m, st)) return false;
  for (const SEvTextLayerText& t : textLayers) {
    if (!writeFontAttr2(m, t.index, *t.list, 1) || !detail::WriteChars(m, t.chars, escTextChar))
      return false;
  }
  CFixedPart f(10);
  f.U16(ver).I32(w).I32(h);
  return FinishEvent(m, kEvGroupPaper, code, f);
}

}  // namespace

// ---------------------------------------------------------------------------
// The frame of a recording

bool CEventMngr::pushEventBegin(const SEvBasicState& st) {
  // The start time is the current system time; the second overload lets a caller give its own.
  SYSTEMTIME now;
  GetSystemTime(now);
  return pushEventBegin(st, now);
}

// The begin event carries no fixed bytes: its content is the basic status and start time written
// ahead of it, and if either write fails no begin event is finished.
bool CEventMngr::pushEventBegin(const SEvBasicState& st, const SYSTEMTIME& startTime) {
  if (!canRecord()) return false;
  if (!::writeBasicStatus(*this, st) || !::writeInfoSysTime(*this, startTime)) return false;
  return FinishEvent(*this, kEvGroupPaper, kEvPaperBegin, CFixedPart(0));
}

bool CEventMngr::pushEventFin() {
  // A recorder that cannot record has nothing to close, so this counts as success and leaves
  // curStatus unchanged.
  if (!canRecord()) return true;
  if (!FinishEvent(*this, kEvGroupPaper, kEvPaperFin, CFixedPart(0))) return false;
  // esEnd is set only after the end event is written, and removeEventFin requires it.
  curStatus = esEnd;
  return true;
}

bool CEventMngr::removeEventFin() {
  // Only the end event pushed by pushEventFin is taken back: the status must be esEnd and the last
  // header must be the paper group's fin code. Otherwise nothing is dropped and curStatus is left
  // as it is.
  if (curStatus != esEnd) return false;
  SEventHdr last;
  if (!getLastEventHeader(last) || !(last == SEventHdr{kEvGroupPaper, kEvPaperFin})) return false;
  if (!dropLastEvent()) return false;
  curStatus = esRecording;
  return true;
}

// ---------------------------------------------------------------------------
// Group 2

bool CEventMngr::pushEventCreatePaper(int32_t pw, int32_t ph, int32_t lw, int32_t lh) {
  // Code 0, four 32-bit sizes in 16 bytes, recorded without a basic status.
  CFixedPart f(16);
  f.I32(pw).I32(ph).I32(lw).I32(lh);
  return RecordPlainEvent(*this, kEvGroupPaper, 0, f);
}

bool CEventMngr::pushEventCreatePaperEx(int32_t pw, int32_t ph, int32_t lw, int32_t lh, int32_t dpi,
                                        bool ctp, bool ltp, uint16_t verRuler) {
  if (!canRecord()) return false;
  // This form writes the control status rather than a basic status ahead of the event.
  if (!writeControlStatus()) return false;
  CFixedPart f(28);
  // Five 32-bit values, two flag bytes and the 16-bit ruler version fill 24 of the 28 bytes. Each
  // flag is stored inverted: 0 for true, 255 for false.
  f.I32(pw).I32(ph).I32(lw).I32(lh).I32(dpi).U8(ctp ? 0 : 255).U8(ltp ? 0 : 255).U16(verRuler);
  return FinishEvent(*this, kEvGroupPaper, 8, f);
}

bool CEventMngr::pushEventPaperColor(const SEvBasicState& st, uint32_t col) {
  CFixedPart f(4);
  f.U32(col);
  return RecordBasicEvent(*this, st, kEvGroupPaper, 1, f);
}

bool CEventMngr::pushEventResolutionOld(const SEvBasicState& st, int32_t w, int32_t h, uint16_t ver,
                                        std::span<const SEvTextLayerText> textLayers) {
  // Codes 3, 9 and 39 share RecordResolution's layout and differ only in code.
  return RecordResolution(*this, st, 3, w, h, ver, textLayers);
}

bool CEventMngr::pushEventResolutionHQ(const SEvBasicState& st, int32_t w, int32_t h, uint16_t ver,
                                       std::span<const SEvTextLayerText> textLayers) {
  return RecordResolution(*this, st, 9, w, h, ver, textLayers);
}

bool CEventMngr::pushEventResolutionHQ2(const SEvBasicState& st, int32_t w, int32_t h, uint16_t ver,
                                        std::span<const SEvTextLayerText> textLayers) {
  return RecordResolution(*this, st, 39, w, h, ver, textLayers);
}

bool CEventMngr::pushEventGlobalCmd(const SEvBasicState& st, uint8_t code) {
  // Only codes 4–5, 16–19 and 32–35 are accepted; any other returns false with nothing recorded.
  // The event has no fixed bytes.
  if (!CodeIn(code, {{4, 5}, {16, 19}, {32, 35}})) return false;
  return RecordBasicEvent(*this, st, kEvGroupPaper, code, CFixedPart(0));
}

bool CEventMngr::pushEventCrop(const SEvBasicState& st, int32_t idx, const sBox& bx) {
  CFixedPart f(18);
  // The index as 16 bits, then the box: 2 + 4 × 4 = 18 bytes, code 6.
  f.U16(uint32_t(idx)).I32(bx.x).I32(bx.y).I32(bx.w).I32(bx.h);
  return RecordBasicEvent(*this, st, kEvGroupPaper, 6, f);
}

bool CEventMngr::pushEventGlobalData2(const SEvBasicState& st, uint8_t code, int32_t idx,
                                      uint16_t d0, uint32_t d1, uint32_t d2) {
  // Codes 10 and 13 share this 12-byte layout: index and d0 (16 bits each), then d1 and d2 (32
  // bits each).
  if (code != 10 && code != 13) return false;
  CFixedPart f(12);
  f.U16(uint32_t(idx)).U16(d0).U32(d1).U32(d2);
  return RecordBasicEvent(*this, st, kEvGroupPaper, code, f);
}

bool CEventMngr::pushEventGlobalVis(const SEvBasicState& st, int32_t idx, uint16_t dt,
                                    uint8_t code) {
  // Codes 24 to 27 only; index and dt take 16 bits each.
  if (!CodeIn(code, {{24, 27}})) return false;
  CFixedPart f(4);
  f.U16(uint32_t(idx)).U16(dt);
  return RecordBasicEvent(*this, st, kEvGroupPaper, code, f);
}

bool CEventMngr::pushEventCropEx(const SEvBasicState& st, int32_t idx, const sBox& bx,
                                 uint16_t ver) {
  CFixedPart f(20);
  // Same as pushEventCrop with the version inserted after the index: 20 bytes, code 36.
  f.U16(uint32_t(idx)).U16(ver).I32(bx.x).I32(bx.y).I32(bx.w).I32(bx.h);
  return RecordBasicEvent(*this, st, kEvGroupPaper, 36, f);
}

bool CEventMngr::pushEventResize(const SEvBasicState& st, int32_t w, int32_t h, uint8_t place,
                                 uint8_t ver) {
  CFixedPart f(10);
  // The place and version bytes come first, then width and height: 10 bytes, code 37.
  f.U8(place).U8(ver).I32(w).I32(h);
  return RecordBasicEvent(*this, st, kEvGroupPaper, 37, f);
}

// ---------------------------------------------------------------------------
// Group 5

bool CEventMngr::pushEventGroupIn(const SEvBasicState& st, int32_t idx, bool _in, int32_t cnt,
                                  std::span<const uint8_t> tbl0, std::span<const uint8_t> tbl1) {
  // The packet says its tables are cnt bytes each; tables of another length
  // would be read back split in the wrong place.
  if (cnt < 0 || tbl0.size() != size_t(cnt) || tbl1.size() != size_t(cnt)) return false;
  // Both tables go into the variable part that follows the fixed bytes, tbl0 first; a failed
  // append records nothing.
  CVarPart tables;
  if (!tables.Raw(tbl0) || !tables.Raw(tbl1)) return false;
  CFixedPart f(24);
  // Layout: index (2), count (4), element size and table count (1 each), four zero bytes, then at
  // offset 12 the variable part's byte size, which tells a reader where the tables end. Code 0 is
  // used for in, 1 for out.
  f.U16(uint32_t(idx)).U32(uint32_t(cnt)).U8(kEvGroupTableElementSize).U8(kEvGroupTableCount);
  f.Zero(4).U32(tables.size());
  return RecordBasicEvent(*this, st, kEvGroupLayerGroup, _in ? 0 : 1, f, tables.bytes());
}

bool CEventMngr::pushEventGroupData2(const SEvBasicState& st, uint8_t code, int32_t idx,
                                     uint16_t d0, uint32_t d1, uint32_t d2) {
  // Codes 8, 11–13 and 16 share pushEventGlobalData2's 12-byte layout, here in the layer-group
  // group.
  if (!CodeIn(code, {{8, 8}, {11, 13}, {16, 16}})) return false;
  CFixedPart f(12);
  f.U16(uint32_t(idx)).U16(d0).U32(d1).U32(d2);
  return RecordBasicEvent(*this, st, kEvGroupLayerGroup, code, f);
}

bool CEventMngr::pushEventGroupMovePos(const SEvBasicState& st, uint8_t code, int32_t idx,
                                       int32_t midx, const TPoint& ofs, uint32_t d0, uint32_t d1) {
  // Codes 9 and 10 only. Index and target index (16 bits each), offset x and y and two data words
  // (32 bits each) fill the 20 bytes.
  if (code != 9 && code != 10) return false;
  CFixedPart f(20);
  f.U16(uint32_t(idx)).U16(uint32_t(midx)).I32(ofs.x).I32(ofs.y).U32(d0).U32(d1);
  return RecordBasicEvent(*this, st, kEvGroupLayerGroup, code, f);
}

// ---------------------------------------------------------------------------
// Group 7

bool CEventMngr::pushEventLayersetCreate(const SEvBasicState& st, int32_t AIndex, uint8_t AMode,
                                         std::u16string_view ACaption) {
  // A caption that the variable part refuses records nothing.
  CVarPart title;
  if (!title.Text(ACaption)) return false;
  CFixedPart f(42);
  // At moves the write position: index at 0, mode at 18, caption byte length at 40, filling the
  // 42-byte part. The caption bytes follow as the variable part; code 1.
  f.U16(uint32_t(AIndex)).At(18).U8(AMode).At(40).U16(title.size());
  return RecordBasicEvent(*this, st, kEvGroupLayerSet, 1, f, title.bytes());
}

bool CEventMngr::pushEventLayersetInsert(const SEvBasicState& st, int32_t ASrc, int32_t ADst) {
  CFixedPart f(12);
  // Source and destination as 16 bits each at the start of the 12 bytes; code 2.
  f.U16(uint32_t(ASrc)).U16(uint32_t(ADst));
  return RecordBasicEvent(*this, st, kEvGroupLayerSet, 2, f);
}

bool CEventMngr::pushEventLayersetDelete(const SEvBasicState& st, int32_t AIndex) {
  CFixedPart f(12);
  f.U16(uint32_t(AIndex));
  // Code 3; only the index is written into the 12 bytes.
  return RecordBasicEvent(*this, st, kEvGroupLayerSet, 3, f);
}

bool CEventMngr::pushEventLayersetMerge(const SEvBasicState& st, int32_t AIndex,
                                        uint32_t AVersion) {
  CFixedPart f(12);
  // Index at 0, version at 4; code 4.
  f.U16(uint32_t(AIndex)).At(4).U32(AVersion);
  return RecordBasicEvent(*this, st, kEvGroupLayerSet, 4, f);
}

bool CEventMngr::pushEventLayersetDuplicate(const SEvBasicState& st, int32_t AIndex,
                                            bool AChangeCaption) {
  CFixedPart f(12);
  // Index at 0, then 1 or 0 at offset 4 for whether the caption changes; code 5.
  f.U16(uint32_t(AIndex)).At(4).U32(AChangeCaption ? 1 : 0);
  return RecordBasicEvent(*this, st, kEvGroupLayerSet, 5, f);
}

bool CEventMngr::pushEventLayersetCreateFromLayers(const SEvBasicState& st, int32_t ADstIndex,
                                                   uint8_t AMode, std::u16string_view ACaption,
                                                   std::span<const uint16_t> ALayerIndexList) {
  CVarPart var;
  if (!var.Text(ACaption)) return false;
  // The caption's byte length is taken before the indices are appended to the same variable part,
  // so the head can mark where the caption ends and the index list begins.
  const uint32_t titleBytes = var.size();
  if (!var.Indices(ALayerIndexList)) return false;
  CFixedPart f(42);
  // Index at 0, mode at 18, number of indices at 38. The next U16 continues at 40 with the caption
  // length; code 16.
  f.U16(uint32_t(ADstIndex)).At(18).U8(AMode).At(38).U16(uint32_t(ALayerIndexList.size()));
  f.U16(titleBytes);
  return RecordBasicEvent(*this, st, kEvGroupLayerSet, 16, f, var.bytes());
}
