// The recorder's writers of ruler events (group 14).
#include <new>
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

constexpr uint8_t kRulerCreate = 0;
constexpr uint8_t kRulerDuplicate = 1;
constexpr uint8_t kRulerRemove = 2;
constexpr uint8_t kRulerMove = 3;
constexpr uint8_t kRulerActivate = 4;
constexpr uint8_t kRulerName = 5;
constexpr uint8_t kRulerDens = 6;
constexpr uint8_t kRulerVisible = 7;
constexpr uint8_t kRulerPaste = 8;
constexpr uint8_t kRulerEditPers = 16;
constexpr uint8_t kRulerEditPersFloor = 17;
constexpr uint8_t kRulerRotPers = 18;
constexpr uint8_t kRulerOptionPers = 19;
constexpr uint8_t kRulerEditParallel = 33;
constexpr uint8_t kRulerOptParallel = 34;
constexpr uint8_t kRulerMoveRadiant = 35;
constexpr uint8_t kRulerOptRadiant = 36;
constexpr uint8_t kRulerEditParallel2 = 37;
constexpr uint8_t kRulerMoveCircle = 38;
constexpr uint8_t kRulerOptCircle = 39;
constexpr uint8_t kRulerOptCircle2 = 40;

// The event of one ruler packet; when withAttr, the ruler's attributes go
// first, and while not recording the answer is false as for every writer
// that begins with a state.
bool RecordRulerEvent(CEventMngr& m, const SEvRuler* attrOf, uint8_t code, const CFixedPart& fixed,
                      std::span<const uint8_t> var = {}) {
  if (!m.canRecord()) return attrOf == nullptr;
  if (attrOf != nullptr && !m.writeRulerAttr(*attrOf)) return false;
  return FinishEvent(m, kEvGroupRuler, code, fixed, var);
}

// Codes 1, 2, 4 and 7: the ruler's attributes with byte 4 reserved.
CFixedPart RulerIndexPart(int32_t idx, uint16_t rulerType, bool visible) {
  CFixedPart f(10);
  f.U16(uint32_t(idx)).U16(rulerType).U8(0).U8(visible ? 1 : 0);
  return f;
}

// Codes 34 and 36: a guide colour, its density and the guides' spacing.
CFixedPart GuideOptionPart(uint32_t col, uint16_t dens, uint16_t space) {
  CFixedPart f(10);
  f.U32(col).U16(dens).U16(space);
  return f;
}

}  // namespace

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
  const uint32_t size = RulerTypeRecordSize(ruler.rulerType);
  if (size == 0 || ruler.typeRecord.size() != size) return false;
  try {
    out.insert(out.end(), ruler.typeRecord.begin(), ruler.typeRecord.end());
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool CEventMngr::writeRulerAttr(const SEvRuler& obj) {
  if (!canRecord()) return true;
  SEvStateCache* c = getStateCache(*this);
  if (c == nullptr) return false;
  SEvRulerAttr a;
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
  return r != eswError;
}

bool CEventMngr::pushEventRuler(int32_t /*idx*/, const SEvRuler& obj, uint8_t code,
                                const sRect& r) {
  if (code != kRulerCreate) return false;
  CVarPart title;
  if (!title.Text(obj.title)) return false;
  CFixedPart f(22);
  f.I32(r.x0).I32(r.y0).I32(r.x1).I32(r.y1).U16(title.size());
  return RecordRulerEvent(*this, &obj, kRulerCreate, f, title.bytes());
}

bool CEventMngr::pushEventRuler(int32_t idx, const SEvRuler& obj, uint8_t code, int32_t param0,
                                int32_t param1) {
  switch (code) {
    case kRulerDuplicate:
    case kRulerRemove:
    case kRulerVisible:
      return RecordRulerEvent(*this, nullptr, code,
                              RulerIndexPart(idx, obj.rulerType, obj.visible));
    case kRulerActivate:
      return RecordRulerEvent(*this, nullptr, code,
                              RulerIndexPart(idx, obj.rulerType, param0 != 0));
    case kRulerMove: {
      CFixedPart f(8);
      f.U16(uint32_t(param0)).U16(uint32_t(param1));
      return RecordRulerEvent(*this, nullptr, code, f);
    }
    case kRulerName: {
      CVarPart title;
      if (!title.Text(obj.title)) return false;
      CFixedPart f(2);
      f.U16(title.size());
      return RecordRulerEvent(*this, &obj, code, f, title.bytes());
    }
    case kRulerDens: {
      CFixedPart f(8);
      f.U16(uint32_t(idx)).U16(uint32_t(param0));
      return RecordRulerEvent(*this, nullptr, code, f);
    }
    case kRulerPaste: {
      // The title and the type record are made before anything is written, so
      // that a ruler without a record refuses the event whole.
      CVarPart title;
      if (!title.Text(obj.title)) return false;
      std::vector<uint8_t> record;
      if (!AppendRulerTypeRecord(obj, record)) return false;
      const uint32_t recordSize = RulerTypeRecordSize(obj.rulerType);
      if (recordSize == 0 || record.size() != recordSize) return false;
      CVarPart var;
      if (!var.Raw(title.bytes()) || !var.Raw(record)) return false;
      CFixedPart f(8);
      f.U16(title.size()).U16(recordSize);
      return RecordRulerEvent(*this, &obj, code, f, var.bytes());
    }
    case kRulerOptionPers: {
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
      return RecordRulerEvent(*this, &obj, code, f);
    }
    default:
      return false;
  }
}

bool CEventMngr::pushEventRulerPers(const SEvRuler& obj, int32_t vanishIdx, uint16_t cmd,
                                    const sFPos& movePos, uint8_t code) {
  if (code != kRulerEditPers) return false;
  CFixedPart f(16);
  f.U16(cmd).U16(uint32_t(vanishIdx)).F32(movePos.x).F32(movePos.y);
  return RecordRulerEvent(*this, &obj, code, f);
}

bool CEventMngr::pushEventRulerPers(const SEvRuler& obj, uint16_t cmd, const sFPos& floor1,
                                    const sFPos& floor2, const sFPos& floor3, const sFPos& floor4,
                                    uint8_t code) {
  if (code != kRulerEditPersFloor) return false;
  CFixedPart f(38);
  f.U16(cmd);
  for (const sFPos* p : {&floor1, &floor2, &floor3, &floor4})
    f.F32(p->x).F32(p->y);
  return RecordRulerEvent(*this, &obj, code, f);
}

bool CEventMngr::pushEventRulerPers(const SEvRuler& obj, uint16_t cmd, Single rot, uint8_t code) {
  if (code != kRulerRotPers) return false;
  CFixedPart f(8);
  f.U16(cmd).F32(rot);
  return RecordRulerEvent(*this, &obj, code, f);
}

bool CEventMngr::pushEventRulerParallel(const SEvRuler& obj, Single rot, uint32_t col,
                                        uint16_t dens, uint16_t space, uint8_t snapWay,
                                        uint8_t code) {
  switch (code) {
    case kRulerEditParallel: {
      CFixedPart f(6);
      f.F32(rot);
      return RecordRulerEvent(*this, &obj, code, f);
    }
    case kRulerOptParallel:
      return RecordRulerEvent(*this, &obj, code, GuideOptionPart(col, dens, space));
    case kRulerEditParallel2: {
      CFixedPart f(2);
      f.U8(snapWay);
      return RecordRulerEvent(*this, &obj, code, f);
    }
    default:
      return false;
  }
}

// The code is tested before the attributes are written, as in every other
// writer: a refused event leaves no stray state behind.
bool CEventMngr::pushEventRulerRadiant(const SEvRuler& obj, const sFPos& pos, uint32_t col,
                                       uint16_t dens, uint16_t space, uint8_t code) {
  switch (code) {
    case kRulerMoveRadiant: {
      CFixedPart f(10);
      f.F32(pos.x).F32(pos.y);
      return RecordRulerEvent(*this, &obj, code, f);
    }
    case kRulerOptRadiant:
      return RecordRulerEvent(*this, &obj, code, GuideOptionPart(col, dens, space));
    default:
      return false;
  }
}

bool CEventMngr::pushEventRulerMoveCircle(const SEvRuler& obj, uint16_t cmd, const sFSize& moveVal,
                                          uint8_t code) {
  if (code != kRulerMoveCircle) return false;
  CFixedPart f(14);
  f.U16(cmd).F32(moveVal.x).F32(moveVal.y);
  return RecordRulerEvent(*this, &obj, code, f);
}

bool CEventMngr::pushEventRulerOptCircle(const SEvRuler& obj, Single angle, const sFSize& radius,
                                         uint8_t code) {
  if (code != kRulerOptCircle) return false;
  CFixedPart f(16);
  f.F32(angle).F32(radius.x).F32(radius.y);
  return RecordRulerEvent(*this, &obj, code, f);
}

bool CEventMngr::pushEventRulerOptCircle2(const SEvRuler& obj, uint32_t color, const sFSize& radius,
                                          uint8_t code) {
  if (code != kRulerOptCircle2) return false;
  CFixedPart f(16);
  f.U32(color).F32(radius.x).F32(radius.y);
  return RecordRulerEvent(*this, &obj, code, f);
}
