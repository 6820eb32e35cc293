// The recorder's writers of fill events (group 6) and selection events
// (group 10).
#include "main/events/eventFillRecords.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/events/eventWriterParts.h"

using detail::CFixedPart;
using detail::CodeIn;
using detail::CVarPart;
using detail::FinishEvent;
using detail::RecordBasicEvent;

namespace {

// The point written in place of a missing one, so a null p0 or p1 records as (0, 0); kNoPos plays
// the same part for a missing seed position.
constexpr sFPos kNoPoint{0, 0};
constexpr TPoint kNoPos{0, 0};

// Returns a reference either to the caller's point or to the namespace constant, which has static
// storage, so the reference stays valid after the call.
const sFPos& PointOr0(const sFPos* p) {
  return p != nullptr ? *p : kNoPoint;
}

const TPoint& PosOr0(const TPoint* p) {
  return p != nullptr ? *p : kNoPos;
}

// Writes one point as 8 bytes, x then y, each as a 32-bit float; a null point writes two zeros.
void PutPoint(CFixedPart& f, const sFPos* p) {
  const sFPos& q = PointOr0(p);
  f.F32(q.x).F32(q.y);
}

}  // namespace

// ---------------------------------------------------------------------------
// Group 6

bool CEventMngr::pushEventFillCmd(const SEvBasicState& st, int32_t idx, const TPoint* seedpos,
                                  uint8_t op0, uint8_t op1, uint8_t op2, uint8_t op3, uint8_t code,
                                  uint8_t /*ver*/) {
  // Only flood (7), flood erase (8) and magic wand (9) go through this writer; any other code
  // returns false before anything is written.
  if (!CodeIn(code, {{kEvFillFlood, kEvFillMagicWand}})) return false;
  const TPoint& seed = PosOr0(seedpos);
  CFixedPart f(16);
  // The seed is written after the layer index as two 32-bit integers, followed by the four option
  // bytes in order.
  f.U16(uint32_t(idx)).I32(seed.x).I32(seed.y).U8(op0).U8(op1).U8(op2).U8(op3);
  return RecordBasicEvent(*this, st, kEvGroupFill, code, f);
}

bool CEventMngr::pushEventFillCmd(const SEvBasicState& st, int32_t idx, uint32_t col,
                                  const sFPos* p0, const sFPos* p1, uint8_t code) {
  // Accepts all (0), rect (1), gradation (2) and delete with mask (5); the old polygon (4) has its
  // own writer, and 3 is refused.
  if (!CodeIn(code,
              {{kEvFillAll, kEvFillGradation}, {kEvFillDeleteWithMask, kEvFillDeleteWithMask}}))
    return false;
  // The layout is the layer index (2), the colour (4) and two points (8 each), 22 bytes in all.
  CFixedPart f(22);
  f.U16(uint32_t(idx)).U32(col);
  PutPoint(f, p0);
  PutPoint(f, p1);
  // Every accepted code but gradation records as the basic status followed by the fill packet.
  if (code != kEvFillGradation) return RecordBasicEvent(*this, st, kEvGroupFill, code, f);
  // The player draws a gradation with the colours recorded ahead of it; a
  // fill whose colours could not be recorded would replay with other ones.
  if (!canRecord()) return false;
  // For a gradation the order is the basic status, then the gradient group, then the fill packet;
  // only eswError from writeGradGroup counts as a failure.
  if (!::writeBasicStatus(*this, st) || writeGradGroup(*this, true) == eswError) return false;
  return FinishEvent(*this, kEvGroupFill, code, f);
}

bool CEventMngr::pushEventFillCmd(const SEvBasicState& st, int32_t AIdx, uint32_t ACol,
                                  const sFPos* AP0, const sFPos* AP1, bool AAntiAlias,
                                  uint8_t ACode) {
  // Only the ellipse code (10) takes this form, which adds the anti-alias byte after the two
  // points.
  if (ACode != kEvFillEllipse) return false;
  CFixedPart f(24);
  f.U16(uint32_t(AIdx)).U32(ACol);
  PutPoint(f, AP0);
  PutPoint(f, AP1);
  f.U8(AAntiAlias ? 1 : 0);
  return RecordBasicEvent(*this, st, kEvGroupFill, ACode, f);
}

bool CEventMngr::pushEventFillPoly(const SEvBasicState& st, int32_t idx,
                                   std::span<const sFPos> list) {
  CVarPart points;
  // The point list is encoded before any packet is written, so a list CVarPart refuses leaves the
  // stream untouched.
  if (!points.Points(list)) return false;
  CFixedPart f(4);
  // The point count is stored in a 16-bit field after the layer index, and the encoded points
  // follow as the variable part.
  f.U16(uint32_t(idx)).U16(uint32_t(list.size()));
  return RecordBasicEvent(*this, st, kEvGroupFill, kEvFillPolygonOld, f, points.bytes());
}

bool CEventMngr::pushEventFillPoly(const SEvBasicState& st, int32_t AIdx,
                                   std::span<const sFPos> AList, bool AAntiAlias) {
  CVarPart points;
  if (!points.Points(AList)) return false;
  CFixedPart f(6);
  // The newer polygon code (11) has the same layout as the old one, with one anti-alias byte after
  // the count.
  f.U16(uint32_t(AIdx)).U16(uint32_t(AList.size())).U8(AAntiAlias ? 1 : 0);
  return RecordBasicEvent(*this, st, kEvGroupFill, kEvFillPolygon, f, points.bytes());
}

// ---------------------------------------------------------------------------
// Group 10

bool CEventMngr::pushEventSelectCmd(const SEvBasicState& st, int32_t idx, int32_t midx,
                                    uint8_t code) {
  // Codes 0 to 6, 11 and 20 to 21 carry only the layer and mask indices, 4 bytes.
  if (!CodeIn(code, {{0, 6}, {11, 11}, {20, 21}})) return false;
  CFixedPart f(4);
  f.U16(uint32_t(idx)).U16(uint32_t(midx));
  return RecordBasicEvent(*this, st, kEvGroupSelect, code, f);
}

bool CEventMngr::pushEventSelectCmdData2(const SEvBasicState& st, int32_t idx, int32_t midx,
                                         int32_t d0, int32_t d1, uint8_t code) {
  // Codes 7 to 10, 13 to 14, 23 to 26 and 34 add two 32-bit values after the layer and mask, 12
  // bytes.
  if (!CodeIn(code, {{7, 10}, {13, 14}, {23, 26}, {34, 34}})) return false;
  CFixedPart f(12);
  f.U16(uint32_t(idx)).U16(uint32_t(midx)).I32(d0).I32(d1);
  return RecordBasicEvent(*this, st, kEvGroupSelect, code, f);
}

bool CEventMngr::pushEventSelectName(const SEvBasicState& st, int32_t idx,
                                     std::u16string_view name) {
  CVarPart text;
  if (!text.Text(name)) return false;
  CFixedPart f(4);
  // The 16-bit field holds the length CVarPart reports for the encoded name, which follows as the
  // variable part.
  f.U16(uint32_t(idx)).U16(text.size());
  return RecordBasicEvent(*this, st, kEvGroupSelect, kEvSelectName, f, text.bytes());
}

bool CEventMngr::pushEventSelectDrawCmd(const SEvBasicState& st, int32_t idx, int32_t midx,
                                        const sFPos* p0, const sFPos* p1, uint8_t mat,
                                        uint8_t code) {
  // The rect (16) and codes 17 and 19 share one layout: layer, mask, mat, one zero byte and two
  // points, 22 bytes.
  if (code != kEvSelectRect && code != 17 && code != 19) return false;
  CFixedPart f(22);
  f.U16(uint32_t(idx)).U16(uint32_t(midx)).U8(mat).Zero(1);
  PutPoint(f, p0);
  PutPoint(f, p1);
  return RecordBasicEvent(*this, st, kEvGroupSelect, code, f);
}

bool CEventMngr::pushEventSelectDrawCmd(const SEvBasicState& st, int32_t AIdx, int32_t AMidx,
                                        const sFPos* AP0, const sFPos* AP1, uint8_t AMat,
                                        bool AAntiAlias, uint8_t ACode) {
  // Only the ellipse selection (27) takes this form, which ends with the anti-alias byte.
  if (ACode != kEvSelectEllipse) return false;
  CFixedPart f(24);
  f.U16(uint32_t(AIdx)).U16(uint32_t(AMidx)).U8(AMat).Zero(1);
  PutPoint(f, AP0);
  PutPoint(f, AP1);
  f.U8(AAntiAlias ? 1 : 0);
  return RecordBasicEvent(*this, st, kEvGroupSelect, ACode, f);
}

bool CEventMngr::pushEventSelectPoly(const SEvBasicState& st, int32_t idx, int32_t midx,
                                     std::span<const sFPos> list, uint8_t mat) {
  CVarPart points;
  if (!points.Points(list)) return false;
  CFixedPart f(8);
  // The layout is layer (2), mask (2), mat (1), one zero byte and the point count (2), 8 bytes,
  // followed by the encoded points.
  f.U16(uint32_t(idx)).U16(uint32_t(midx)).U8(mat).Zero(1).U16(uint32_t(list.size()));
  return RecordBasicEvent(*this, st, kEvGroupSelect, kEvSelectPolygonOld, f, points.bytes());
}

bool CEventMngr::pushEventSelectPoly(const SEvBasicState& st, int32_t AIdx, int32_t AMidx,
                                     std::span<const sFPos> AList, uint8_t AMat, bool AAntiAlias) {
  CVarPart points;
  if (!points.Points(AList)) return false;
  CFixedPart f(10);
  f.U16(uint32_t(AIdx)).U16(uint32_t(AMidx)).U8(AMat).Zero(1).U16(uint32_t(AList.size()));
  // The newer polygon selection (28) appends the anti-alias byte to the old layout.
  f.U8(AAntiAlias ? 1 : 0);
  return RecordBasicEvent(*this, st, kEvGroupSelect, kEvSelectPolygon, f, points.bytes());
}

bool CEventMngr::pushEventSelectFreeTransform(const SEvBasicState& st, const sFPos& toplft,
                                              const sFPos& toprht, const sFPos& btmrht,
                                              const sFPos& btmlft, bool simple, uint8_t code) {
  if (code != kEvSelectFreeTransform) return false;
  CFixedPart f(34);
  // The corners are written in the order top-left, top-right, bottom-right, bottom-left, each as x
  // then y, and followed by the simple flag.
  for (const sFPos* p : {&toplft, &toprht, &btmrht, &btmlft})
    f.F32(p->x).F32(p->y);
  f.U8(simple ? 1 : 0);
  return RecordBasicEvent(*this, st, kEvGroupSelect, code, f);
}
