// The recorder's writers of ruler events (group 14).
#include <new>
#include <string_view>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/events/eventRecords.h"
#include "main/events/eventRulerRecords.h"
#include "main/events/eventState.h"
#include "main/events/eventWriterParts.h"

using detail::CFixedPart;
using detail::CVarPart;
using detail::FinishEvent;

namespace {

// A title the 16-bit length field of its packet holds, terminating zero
// included. Tested before the attributes are written, so that a refused event
// leaves no stray state behind.
bool RulerTitleFits(std::u16string_view title) {
  // Each UTF-16 unit takes two bytes and the terminating zero two more, so a 10-unit title needs
  // 22 bytes of the limit.
  return title.size() * 2 + 2 <= detail::kMaxCount16;
}

// A type record of the length of the ruler's kind; a kind without one gives
// false.
bool RulerTypeRecordFits(const SEvRuler& ruler) {
  // A zero size marks a kind that has no record, so a ruler of such a kind fails here even when
  // its record is empty. Any other kind must hold exactly its size in bytes, for example 14 for
  // kind 4 or 5.
  const uint32_t size = RulerTypeRecordSize(ruler.rulerType);
  return size != 0 && ruler.typeRecord.size() == size;
}

// The events that begin with the ruler's attributes: while not recording they
// answer false and write nothing, as every writer that begins with a state.
template <class Write>
bool WithRulerAttr(CEventMngr& m, const SEvRuler& obj, Write write) {
  // Unlike writeRulerAttr, which answers true when not recording, this wrapper answers false. The
  // caller therefore learns that no event was written.
  if (!m.canRecord()) return false;
  // The attribute packet goes first so that the event after it is tied to its ruler. If that
  // packet fails, the event itself is never written.
  if (!m.writeRulerAttr(obj)) return false;
  return write();
}

// Codes 1, 2, 4 and 7: the ruler's attributes with byte 4 reserved.
CFixedPart RulerIndexPart(int32_t idx, uint16_t rulerType, bool visible) {
  // Layout: the index in bytes 0–1, cut to 16 bits; the kind in bytes 2–3; then the reserved zero;
  // then 1 or 0 for visibility in byte 5.
  CFixedPart f(10);
  f.U16(uint32_t(idx)).U16(rulerType).U8(0).U8(visible ? 1 : 0);
  return f;
}

// Codes 34 and 36: a guide colour, its density and the guides' spacing.
CFixedPart GuideOptionPart(uint32_t col, uint16_t dens, uint16_t space) {
  CFixedPart f(10);
  // The colour comes first as 32 bits, then the two 16-bit values in that order. The parallel
  // writer passes its alpha in the density place.
  f.U32(col).U16(dens).U16(space);
  return f;
}

}  // namespace

// Any kind not listed gives zero, meaning it carries no record. Callers test for that zero rather
// than append an empty record.
uint32_t RulerTypeRecordSize(uint16_t rulerType) {
  switch (rulerType) {
    case 1:
    case 2:
    case 3:
      return 248;
    case 4:
    case 5:
      return 14;
    case 6:
      return 60;
    default:
      return 0;
  }
}

bool AppendRulerTypeRecord(const SEvRuler& ruler, std::vector<uint8_t>& out) {
  // The length is checked before out is touched, so a refusal leaves the buffer as it was.
  if (!RulerTypeRecordFits(ruler)) return false;
  try {
    out.insert(out.end(), ruler.typeRecord.begin(), ruler.typeRecord.end());
  } catch (const std::bad_alloc&) {
    // An allocation failure while growing the buffer becomes false instead of an exception
    // reaching the recorder.
    return false;
  }
  return true;
}

bool CEventMngr::writeRulerAttr(const SEvRuler& obj) {
  // Not recording is not an error here, so callers that write this packet unconditionally carry on
  // as if it succeeded.
  if (!canRecord()) return true;
  SEvStateCache* c = getStateCache(*this);
  // The cache is created on first use; a null result means that allocation failed.
  if (c == nullptr) return false;
  SEvRulerAttr a;
  // The index is cut to 16 bits to fit the attribute record.
  a.index = uint16_t(obj.index);
  a.rulerType = obj.rulerType;
  a.dens = obj.dens;
  a.visible = obj.visible ? 1 : 0;
  // Always written: each ruler event names its ruler by this packet.
  const eEvStateWrite r = writeStateIfChanged(*this, escRulerAttr, enbRulerAttr, c->rulerAttr, [&] {
    c->rulerAttr = a;
    evEnbStat.include(enbRulerAttr);
    return eswWritten;
  });
  // Only an error fails the call; eswUnchanged still counts as success.
  return r != eswError;
}

// ---- The packets of group 14, one writer each ----

bool CEventMngr::writeRulerCreate(const sRect& r, std::u16string_view title) {
  // Text encodes the title into the variable part and can refuse it. The fixed part then records
  // its length so a reader knows where the text ends.
  CVarPart t;
  if (!t.Text(title)) return false;
  CFixedPart f(22);
  // The rectangle's corners as signed 32-bit values, then the encoded title's byte length in 16
  // bits.
  f.I32(r.x0).I32(r.y0).I32(r.x1).I32(r.y1).U16(t.size());
  return FinishEvent(*this, kEvGroupRuler, kRulerCreate, f, t.bytes());
}

bool CEventMngr::writeRulerDuplicate(int32_t idx, uint16_t rulerType, bool visible) {
  return FinishEvent(*this, kEvGroupRuler, kRulerDuplicate,
                     RulerIndexPart(idx, rulerType, visible));
}

bool CEventMngr::writeRulerRemove(int32_t idx, uint16_t rulerType, bool visible) {
  return FinishEvent(*this, kEvGroupRuler, kRulerRemove, RulerIndexPart(idx, rulerType, visible));
}

bool CEventMngr::writeRulerMove(int32_t src, int32_t dst) {
  CFixedPart f(8);
  // The source and destination positions, each cut to 16 bits.
  f.U16(uint32_t(src)).U16(uint32_t(dst));
  return FinishEvent(*this, kEvGroupRuler, kRulerMove, f);
}

bool CEventMngr::writeRulerActivate(int32_t idx, uint16_t rulerType, bool visible) {
  return FinishEvent(*this, kEvGroupRuler, kRulerActivate, RulerIndexPart(idx, rulerType, visible));
}

bool CEventMngr::writeRulerName(std::u16string_view title) {
  CVarPart t;
  if (!t.Text(title)) return false;
  CFixedPart f(2);
  // The fixed part holds only the title's byte length; the text follows as the variable part.
  f.U16(t.size());
  return FinishEvent(*this, kEvGroupRuler, kRulerName, f, t.bytes());
}

// The packet has no room for the kind; the density is the ruler at idx's.
bool CEventMngr::writeRulerDens(int32_t idx, uint16_t /*rulerType*/, uint16_t dens) {
  CFixedPart f(8);
  f.U16(uint32_t(idx)).U16(dens);
  return FinishEvent(*this, kEvGroupRuler, kRulerDens, f);
}

bool CEventMngr::writeRulerVisible(int32_t idx, uint16_t rulerType, bool visible) {
  return FinishEvent(*this, kEvGroupRuler, kRulerVisible, RulerIndexPart(idx, rulerType, visible));
}

bool CEventMngr::writeRulerPaste(const SEvRuler& ruler) {
  CVarPart title;
  // The title is encoded first, so the record is appended after it.
  if (!title.Text(ruler.title)) return false;
  std::vector<uint8_t> record;
  // Fails for a kind without a record or for a record of the wrong length.
  if (!AppendRulerTypeRecord(ruler, record)) return false;
  CVarPart var;
  // Title bytes, then record bytes, in one variable part. The two 16-bit lengths in the fixed part
  // let a reader split them; for example, a kind-4 ruler gives a record length of 14.
  if (!var.Raw(title.bytes()) || !var.Raw(record)) return false;
  CFixedPart f(8);
  f.U16(title.size()).U16(uint32_t(record.size()));
  return FinishEvent(*this, kEvGroupRuler, kRulerPaste, f, var.bytes());
}

bool CEventMngr::writeRulerEditPers(int32_t idx, uint16_t cmd, const sFPos& movePos) {
  CFixedPart f(16);
  // The command first, then the index cut to 16 bits, then the point as two 32-bit floats.
  f.U16(cmd).U16(uint32_t(idx)).F32(movePos.x).F32(movePos.y);
  return FinishEvent(*this, kEvGroupRuler, kRulerEditPers, f);
}

bool CEventMngr::writeRulerEditPersFloor(uint16_t cmd, const sFPos& floor1, const sFPos& floor2,
                                         const sFPos& floor3, const sFPos& floor4) {
  CFixedPart f(38);
  f.U16(cmd);
  // The four points follow the command in argument order, with x before y for each point.
  for (const sFPos* p : {&floor1, &floor2, &floor3, &floor4})
    f.F32(p->x).F32(p->y);
  return FinishEvent(*this, kEvGroupRuler, kRulerEditPersFloor, f);
}

bool CEventMngr::writeRulerRotPers(uint16_t cmd, Single rot) {
  CFixedPart f(8);
  f.U16(cmd).F32(rot);
  return FinishEvent(*this, kEvGroupRuler, kRulerRotPers, f);
}

// The options are the ruler's own; the packet does not name its index.
bool CEventMngr::writeRulerOptionPers(int32_t /*idx*/, const SEvRuler& obj) {
  // Layout: every colour as 32 bits first (eye level, the vanishing points in array order, floor,
  // then both walls), followed by one visibility byte each, in the same order.
  const SEvRulerPersOption& o = obj.persOption;
  CFixedPart f(36);
  f.U32(o.eyeLevelColor);
  for (uint32_t col : o.vanishingColor)
    f.U32(col);
  f.U32(o.floorColor).U32(o.wall1Color).U32(o.wall2Color);
  f.U8(o.eyeLevelVisible ? 1 : 0);
  for (bool vis : o.vanishingVisible)
    f.U8(vis ? 1 : 0);
  f.U8(o.floorVisible ? 1 : 0).U8(o.wall1Visible ? 1 : 0).U8(o.wall2Visible ? 1 : 0);
  return FinishEvent(*this, kEvGroupRuler, kRulerOptionPers, f);
}

bool CEventMngr::writeRulerEditParallel(Single rot) {
  CFixedPart f(6);
  f.F32(rot);
  return FinishEvent(*this, kEvGroupRuler, kRulerEditParallel, f);
}

bool CEventMngr::writeRulerOptParallel(uint32_t col, uint16_t alpha, uint16_t spc) {
  return FinishEvent(*this, kEvGroupRuler, kRulerOptParallel, GuideOptionPart(col, alpha, spc));
}

bool CEventMngr::writeRulerEditParallel2(uint8_t snapWay) {
  CFixedPart f(2);
  // Only the snapping choice is recorded, as a single byte.
  f.U8(snapWay);
  return FinishEvent(*this, kEvGroupRuler, kRulerEditParallel2, f);
}

bool CEventMngr::writeRulerMoveRadiant(const sFPos& pos) {
  CFixedPart f(10);
  f.F32(pos.x).F32(pos.y);
  return FinishEvent(*this, kEvGroupRuler, kRulerMoveRadiant, f);
}

bool CEventMngr::writeRulerOptRadiant(uint32_t col, uint16_t dens, uint16_t space) {
  return FinishEvent(*this, kEvGroupRuler, kRulerOptRadiant, GuideOptionPart(col, dens, space));
}

// ---- The dispatchers ----

bool CEventMngr::pushEventRuler(int32_t /*idx*/, const SEvRuler& obj, uint8_t code,
                                const sRect& r) {
  // This overload accepts only the create code. The title is checked before the attribute packet
  // is written, so a refusal writes nothing at all.
  if (code != kRulerCreate || !RulerTitleFits(obj.title)) return false;
  return WithRulerAttr(*this, obj, [&] { return writeRulerCreate(r, obj.title); });
}

bool CEventMngr::pushEventRuler(int32_t idx, const SEvRuler& obj, uint8_t code, int32_t param0,
                                int32_t param1) {
  switch (code) {
    case kRulerDuplicate:
      // These codes go straight to their writers, with no attribute packet before them.
      return writeRulerDuplicate(idx, obj.rulerType, obj.visible);
    case kRulerRemove:
      return writeRulerRemove(idx, obj.rulerType, obj.visible);
    case kRulerVisible:
      return writeRulerVisible(idx, obj.rulerType, obj.visible);
    case kRulerActivate:
      // For activation, param0 carries the visibility, with nonzero meaning visible; the ruler's
      // own flag is not used.
      return writeRulerActivate(idx, obj.rulerType, param0 != 0);
    case kRulerMove:
      // For a move, param0 and param1 are the source and destination positions.
      return writeRulerMove(param0, param1);
    case kRulerName:
      if (!RulerTitleFits(obj.title)) return false;
      return WithRulerAttr(*this, obj, [&] { return writeRulerName(obj.title); });
    case kRulerDens:
      // The density is cut to 16 bits.
      return writeRulerDens(idx, obj.rulerType, uint16_t(param0));
    case kRulerPaste:
      // A ruler without a record of its kind refuses the event whole.
      if (!RulerTitleFits(obj.title) || !RulerTypeRecordFits(obj)) return false;
      return WithRulerAttr(*this, obj, [&] { return writeRulerPaste(obj); });
    case kRulerOptionPers:
      // The option packet does not name its index, so the attribute packet before it is what
      // identifies the ruler.
      return WithRulerAttr(*this, obj, [&] { return writeRulerOptionPers(idx, obj); });
    default:
      // Any code this overload does not handle writes nothing and answers false.
      return false;
  }
}

bool CEventMngr::pushEventRulerPers(const SEvRuler& obj, int32_t vanishIdx, uint16_t cmd,
                                    const sFPos& movePos, uint8_t code) {
  // Each of these overloads serves a single code and refuses any other before a packet is written.
  if (code != kRulerEditPers) return false;
  return WithRulerAttr(*this, obj, [&] { return writeRulerEditPers(vanishIdx, cmd, movePos); });
}

bool CEventMngr::pushEventRulerPers(const SEvRuler& obj, uint16_t cmd, const sFPos& floor1,
                                    const sFPos& floor2, const sFPos& floor3, const sFPos& floor4,
                                    uint8_t code) {
  if (code != kRulerEditPersFloor) return false;
  return WithRulerAttr(
      *this, obj, [&] { return writeRulerEditPersFloor(cmd, floor1, floor2, floor3, floor4); });
}

bool CEventMngr::pushEventRulerPers(const SEvRuler& obj, uint16_t cmd, Single rot, uint8_t code) {
  if (code != kRulerRotPers) return false;
  return WithRulerAttr(*this, obj, [&] { return writeRulerRotPers(cmd, rot); });
}

bool CEventMngr::pushEventRulerParallel(const SEvRuler& obj, Single rot, uint32_t col,
                                        uint16_t dens, uint16_t space, uint8_t snapWay,
                                        uint8_t code) {
  switch (code) {
    case kRulerEditParallel:
      return WithRulerAttr(*this, obj, [&] { return writeRulerEditParallel(rot); });
    case kRulerOptParallel:
      // The parallel guide's dens value fills the density slot of the shared guide option layout.
      return WithRulerAttr(*this, obj, [&] { return writeRulerOptParallel(col, dens, space); });
    case kRulerEditParallel2:
      return WithRulerAttr(*this, obj, [&] { return writeRulerEditParallel2(snapWay); });
    default:
      return false;
  }
}

// The code is tested before the attributes are written, as in every other
// writer: a refused event leaves no stray state behind.
bool CEventMngr::pushEventRulerRadiant(const SEvRuler& obj, const sFPos& pos, uint32_t col,
                                       uint16_t dens, uint16_t space, uint8_t code) {
  switch (code) {
    case kRulerMoveRadiant:
      return WithRulerAttr(*this, obj, [&] { return writeRulerMoveRadiant(pos); });
    case kRulerOptRadiant:
      return WithRulerAttr(*this, obj, [&] { return writeRulerOptRadiant(col, dens, space); });
    default:
      return false;
  }
}

bool CEventMngr::pushEventRulerMoveCircle(const SEvRuler& obj, uint16_t cmd, const sFSize& moveVal,
                                          uint8_t code) {
  if (code != kRulerMoveCircle) return false;
  // The fixed part is built before the attributes are written. The checked code doubles as the
  // event code.
  CFixedPart f(14);
  f.U16(cmd).F32(moveVal.x).F32(moveVal.y);
  return WithRulerAttr(*this, obj, [&] { return FinishEvent(*this, kEvGroupRuler, code, f); });
}

bool CEventMngr::pushEventRulerOptCircle(const SEvRuler& obj, Single angle, const sFSize& radius,
                                         uint8_t code) {
  if (code != kRulerOptCircle) return false;
  CFixedPart f(16);
  // The angle, then both radii, each as a 32-bit float.
  f.F32(angle).F32(radius.x).F32(radius.y);
  return WithRulerAttr(*this, obj, [&] { return FinishEvent(*this, kEvGroupRuler, code, f); });
}

bool CEventMngr::pushEventRulerOptCircle2(const SEvRuler& obj, uint32_t color, const sFSize& radius,
                                          uint8_t code) {
  if (code != kRulerOptCircle2) return false;
  CFixedPart f(16);
  // The colour as 32 bits, then both radii as 32-bit floats.
  f.U32(color).F32(radius.x).F32(radius.y);
  return WithRulerAttr(*this, obj, [&] { return FinishEvent(*this, kEvGroupRuler, code, f); });
}
