/*
 * Converts a perspective ruler to and from a fixed little-endian byte record, and builds a new
 * ruler from a record of either layout. PerspectiveRulerToRecord writes the record.
 * ApplyPerspectiveRulerRecord reads the version 2 layout into an existing ruler.
 * NewPerspectiveRulerFromRecord either sets up defaults from the document rectangle, hands a
 * version 2 record to the apply step, or reads version 1 itself. Both readers rebuild each line
 * with LineAt and the planes with ReadGrid, then set the ruler type and call initTmpViewData last.
 */
#include "main/rulers/rulerPersRecords.h"

#include <algorithm>
#include <new>

#include "main/rulers/rulerPers.h"
#include "main/system/leBytes.h"

namespace {

// Version 2 layout: the eye level, three 48-byte vanishing-point slots, the
// seven plane handles, the plane colours and switches, the screen distance.
constexpr size_t kEye = 0;
// Slot i starts at 22 + 48·i, so three slots end at 22 + 144 = 166, where the grid begins. The
// writer fills 44 bytes of each slot: three positions, two angles, two colours and two switches.
constexpr size_t kSlots = 22;
constexpr size_t kSlotSize = 48;
// Seven 8-byte handles run from 166 to 222, three 4-byte colours to 234, three 2-byte switches to
// 240, then the 4-byte distance.
constexpr size_t kGrid = 166;
constexpr size_t kColours = 222;
constexpr size_t kVisible = 234;
constexpr size_t kDistance = 240;
// Version 1: the same without switches for the lines, 40-byte slots.
constexpr size_t kSlotsV1 = 16;
constexpr size_t kSlotSizeV1 = 40;
constexpr size_t kGridV1 = 136;
constexpr size_t kColoursV1 = 192;
constexpr size_t kVisibleV1 = 204;
constexpr size_t kDistanceV1 = 210;

void PutPos(uint8_t* p, const sFPos& pos) {
  le::StoreF32(p, pos.x);
  le::StoreF32(p + 4, pos.y);
}
sFPos GetPos(const uint8_t* p) {
  return {le::LoadF32(p), le::LoadF32(p + 4)};
}
void PutBool(uint8_t* p, bool v) {
  le::Store16(p, v ? 1 : 0);
}
// Any nonzero 16-bit value reads as true; PutBool writes only 1 or 0.
bool GetBool(const uint8_t* p) {
  return le::Load16(p) != 0;
}

// A line at a stored point: its three handles there, none active.
SPersLineData LineAt(const sFPos& pos, Single angle, Cardinal color, bool visible) {
  SPersLineData l;
  // Only one position is stored, so both rotation handles start on top of the move handle.
  l.movePoint.pos = l.rotPoint1.pos = l.rotPoint2.pos = pos;
  l.angle = angle;
  l.color = color;
  l.visible = visible;
  return l;
}

// The seven plane handles in record order.
SControlPoint* GridHandle(SPersGridData& g, int32_t i) {
  SControlPoint* handles[7] = {&g.floorPoint1,  &g.floorPoint2,  &g.floorPoint3, &g.floorPoint4,
                               &g.heightPoint1, &g.heightPoint2, &g.widthPoint};
  // Precondition: i lies in 0..6.
  return handles[i];
}

bool IsPerspectiveKind(int32_t kind) {
  return kind >= typeRulerPersOne && kind <= typeRulerPersThree;
}

// The planes of either version: handles, colours, switches and distance at
// their offsets; the horizon and ground handles are placed on the screen and
// start cleared.
SPersGridData ReadGrid(const uint8_t* r, size_t grid, size_t colours, size_t visible,
                       size_t distance) {
  SPersGridData g;
  for (int32_t i = 0; i < 7; ++i)
    GridHandle(g, i)->pos = GetPos(r + grid + 8 * size_t(i));
  g.floorColor = le::Load32(r + colours);
  g.wall1Color = le::Load32(r + colours + 4);
  g.wall2Color = le::Load32(r + colours + 8);
  g.floorVisible = GetBool(r + visible);
  g.wall1Visible = GetBool(r + visible + 2);
  g.wall2Visible = GetBool(r + visible + 4);
  g.screenDistance = le::LoadF32(r + distance);
  return g;
}

}  // namespace

uint8_t PerspectiveRulerToRecord(const TRulerData& ruler, TPersRulerRecord& record) {
  const auto* p = dynamic_cast<const TPerspectiveData*>(&ruler);
  if (p == nullptr) return rrException;
  uint8_t* r = record.data();
  const SPersLineData& eye = p->FEyeLevel;
  PutPos(r + kEye, eye.movePoint.pos);
  le::StoreF32(r + kEye + 8, eye.angle);
  le::Store32(r + kEye + 12, eye.color);
  PutBool(r + kEye + 16, eye.visible);
  // One slot is written per vanishing point the ruler has, so a one-point ruler fills only the
  // slot at offset 22.
  const int32_t n = p->FVanishingPoints.size();
  for (int32_t i = 0; i < n; ++i) {
    const SVanishingPoint& v = p->FVanishingPoints[i];
    uint8_t* s = r + kSlots + kSlotSize * size_t(i);
    PutPos(s, v.vanishingPoint.pos);
    PutPos(s + 8, v.persLine1.movePoint.pos);
    PutPos(s + 16, v.persLine2.movePoint.pos);
    le::StoreF32(s + 24, v.persLine1.angle);
    le::StoreF32(s + 28, v.persLine2.angle);
    le::Store32(s + 32, v.persLine1.color);
    le::Store32(s + 36, v.persLine2.color);
    PutBool(s + 40, v.persLine1.visible);
    PutBool(s + 42, v.persLine2.visible);
  }
  // Copied because GridHandle takes a non-const grid.
  SPersGridData g = p->FGridPoint;
  for (int32_t i = 0; i < 7; ++i)
    PutPos(r + kGrid + 8 * size_t(i), GridHandle(g, i)->pos);
  le::Store32(r + kColours, g.floorColor);
  le::Store32(r + kColours + 4, g.wall1Color);
  le::Store32(r + kColours + 8, g.wall2Color);
  PutBool(r + kVisible, g.floorVisible);
  PutBool(r + kVisible + 2, g.wall1Visible);
  PutBool(r + kVisible + 4, g.wall2Visible);
  le::StoreF32(r + kDistance, g.screenDistance);
  return rrSuccess;
}

uint8_t ApplyPerspectiveRulerRecord(TRulerData& ruler, int32_t kind,
                                    const TPersRulerRecord& record) {
  // After this check, kind also serves as the count of vanishing points to size and of slots to
  // read.
  if (!IsPerspectiveKind(kind)) return rrRulerKind;
  auto* p = dynamic_cast<TPerspectiveData*>(&ruler);
  if (p == nullptr) return rrException;
  const uint8_t* r = record.data();
  p->FEyeLevel = LineAt(GetPos(r + kEye), le::LoadF32(r + kEye + 8), le::Load32(r + kEye + 12),
                        GetBool(r + kEye + 16));
  // Resized only when the count differs; every slot below kind is then overwritten.
  if (p->FVanishingPoints.size() != kind) p->setVanishingLength(kind);
  for (int32_t i = 0; i < kind; ++i) {
    const uint8_t* s = r + kSlots + kSlotSize * size_t(i);
    SVanishingPoint v;
    v.vanishingPoint.pos = GetPos(s);
    v.persLine1 = LineAt(GetPos(s + 8), le::LoadF32(s + 24), le::Load32(s + 32), GetBool(s + 40));
    v.persLine2 = LineAt(GetPos(s + 16), le::LoadF32(s + 28), le::Load32(s + 36), GetBool(s + 42));
    p->FVanishingPoints[i] = v;
  }
  p->FGridPoint = ReadGrid(r, kGrid, kColours, kVisible, kDistance);
  p->FRulerType = TRulerType(kind);
  // Runs last, once the stored data and the type are in place.
  p->initTmpViewData(TRulerType(kind));
  return rrSuccess;
}

std::unique_ptr<TRulerData> NewPerspectiveRulerFromRecord(int32_t kind, uint16_t version,
                                                          const uint8_t* record,
                                                          const sRect& document) {
  if (!IsPerspectiveKind(kind)) return nullptr;
  std::unique_ptr<TPerspectiveData> p;
  try {
    // An allocation failure yields nullptr instead of an exception.
    p = std::make_unique<TPerspectiveData>(false);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // Without a record, the ruler gets its kind's default layout from the document rectangle.
  if (record == nullptr) {
    if (kind == typeRulerPersOne) p->initOnePointParam(document);
    if (kind == typeRulerPersTwo) p->initTwoPointParam(document);
    if (kind == typeRulerPersThree) p->initThreePointParam(document);
    return p;
  }
  // Every version other than 1 takes the version 2 layout. The record must hold at least r.size()
  // bytes, which are copied before applying.
  if (version != 1) {
    TPersRulerRecord r;
    std::copy_n(record, r.size(), r.begin());
    if (ApplyPerspectiveRulerRecord(*p, kind, r) != rrSuccess) return nullptr;
    return p;
  }
  // Version 1: no switches for the eye level and the guides; they are shown.
  p->FEyeLevel = LineAt(GetPos(record), le::LoadF32(record + 8), le::Load32(record + 12), true);
  // Always resized here, unlike the version 2 path.
  p->setVanishingLength(kind);
  for (int32_t i = 0; i < kind; ++i) {
    const uint8_t* s = record + kSlotsV1 + kSlotSizeV1 * size_t(i);
    SVanishingPoint v;
    v.vanishingPoint.pos = GetPos(s);
    v.persLine1 = LineAt(GetPos(s + 8), le::LoadF32(s + 24), le::Load32(s + 32), true);
    v.persLine2 = LineAt(GetPos(s + 16), le::LoadF32(s + 28), le::Load32(s + 36), true);
    p->FVanishingPoints[i] = v;
  }
  p->FGridPoint = ReadGrid(record, kGridV1, kColoursV1, kVisibleV1, kDistanceV1);
  p->FRulerType = TRulerType(kind);
  p->initTmpViewData(TRulerType(kind));
  return p;
}
