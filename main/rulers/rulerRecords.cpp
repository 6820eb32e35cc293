/*
 * Converts rulers to and from the fixed little-endian byte records of their kinds. The size and
 * version functions tell a writer how long a record is and which version it carries. They also
 * tell a reader whether a stored version is readable and how many bytes it occupies. RulerToRecord
 * picks the builder by FRulerType and gathers its record at the front of a zeroed,
 * perspective-sized buffer. The Apply functions go the other way, decoding one record into a ruler
 * of the matching class, so each builder's offsets must match its applier's byte for byte.
 */
#include "main/rulers/rulerRecords.h"

#include <algorithm>
#include <cstring>

#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"
#include "main/rulers/rulerPersRecords.h"
#include "main/system/leBytes.h"

namespace {

// Writes x then y as two f32 values, 8 bytes in all; GetPos reads them back in the same order.
void PutPos(uint8_t* p, const sFPos& pos) {
  le::StoreF32(p, pos.x);
  le::StoreF32(p + 4, pos.y);
}
sFPos GetPos(const uint8_t* p) {
  return {le::LoadF32(p), le::LoadF32(p + 4)};
}

// Kinds from typeRulerPersOne to typeRulerPersThree share one record layout, size and version.
bool IsPerspective(int32_t kind) {
  return kind >= typeRulerPersOne && kind <= typeRulerPersThree;
}

}  // namespace

uint16_t RulerRecordSize(int32_t kind) {
  if (IsPerspective(kind)) return kPersRecordSize;
  switch (kind) {
    case typeRulerParallel:
      return kParallelRecordSize;
    case typeRulerRadiation:
      return kRadiantRecordSize;
    case typeRulerCircle:
      return kCircleRecordSize;
    default:
      return 0;
  }
}

uint16_t RulerRecordVersion(int32_t kind) {
  if (IsPerspective(kind)) return kPersRecordVersion;
  switch (kind) {
    case typeRulerParallel:
      return kParallelRecordVersion;
    case typeRulerRadiation:
      return kRadiantRecordVersion;
    case typeRulerCircle:
      return kCircleRecordVersion;
    default:
      return 0;
  }
}

// Perspective kinds and parallel are readable up to version 2, radiant and circle up to 1. A kind
// outside these ranges is never reported too new, so callers check the kind separately, as
// RulerRecordSizeRead does.
bool RulerRecordTooNew(int32_t kind, uint16_t version) {
  if (kind >= typeRulerPersOne && kind <= typeRulerParallel) return version > 2;
  if (kind == typeRulerRadiation || kind == typeRulerCircle) return version > 1;
  return false;
}

// For example, parallel version 1 gives 10 bytes, version 2 gives 14 and version 3 gives 0.
// Radiant and circle have a single layout and fall through to RulerRecordSize.
uint16_t RulerRecordSizeRead(int32_t kind, uint16_t version) {
  if (kind < typeRulerPersOne || kind > typeRulerCircle || RulerRecordTooNew(kind, version))
    return 0;
  if (IsPerspective(kind)) return version == 1 ? kPersRecordSizeV1 : kPersRecordSize;
  if (kind == typeRulerParallel) return version == 1 ? kParallelRecordSizeV1 : kParallelRecordSize;
  return RulerRecordSize(kind);
}

uint8_t ParallelRulerToRecord(const TRulerData& ruler, TParallelRulerRecord& record) {
  const auto* parallel = dynamic_cast<const TParallelData*>(&ruler);
  if (parallel == nullptr) return rrException;
  const SParallelData& d = parallel->FRulerData;
  // Layout: angle f32 at 0, colour u32 at 4, spacing u16 at 8, snap way u16 at 10; bytes 12 and 13
  // keep the caller's zeros.
  le::StoreF32(&record[0], d.angle);
  le::Store32(&record[4], d.color);
  le::Store16(&record[8], d.space);
  le::Store16(&record[10], d.snapWay);
  return rrSuccess;
}

uint8_t RadiantRulerToRecord(const TRulerData& ruler, TRadiantRulerRecord& record) {
  const auto* radiant = dynamic_cast<const TRadiantData*>(&ruler);
  if (radiant == nullptr) return rrException;
  const SRadiantData& d = radiant->FRulerData;
  // Centre at 0 (8 bytes), colour at 8, spacing at 12, filling all 14 bytes.
  PutPos(&record[0], d.pos);
  le::Store32(&record[8], d.color);
  le::Store16(&record[12], d.space);
  return rrSuccess;
}

uint8_t CircleRulerToRecord(const TRulerData& ruler, TCircleRulerRecord& record) {
  const auto* circle = dynamic_cast<const TCircleRulerData*>(&ruler);
  if (circle == nullptr) return rrException;
  const SCircleRulerData& d = circle->FRulerData;
  // Radii at 0 and 4, angle at 8, the five handle positions at 12, 20, 28, 36 and 44, colour at
  // 52; bytes 56 to 59 stay zero.
  le::StoreF32(&record[0], d.radius.x);
  le::StoreF32(&record[4], d.radius.y);
  le::StoreF32(&record[8], d.angle);
  PutPos(&record[12], d.ctrlCenter.pos);
  PutPos(&record[20], d.ctrlTop.pos);
  PutPos(&record[28], d.ctrlBottom.pos);
  PutPos(&record[36], d.ctrlRight.pos);
  PutPos(&record[44], d.ctrlLeft.pos);
  le::Store32(&record[52], d.color);
  return rrSuccess;
}

uint8_t RulerToRecord(const TRulerData& ruler, std::array<uint8_t, kPersRecordSize>& out,
                      uint16_t& length) {
  // Zeroing first leaves every byte past length at 0, since the shorter records fill only the
  // front of out.
  out.fill(0);
  length = RulerRecordSize(ruler.FRulerType);
  // Builds into a zeroed record of the kind's own size, then copies it to the front of out. Out
  // holds kPersRecordSize bytes, the largest of the sizes, so each record fits. The copy happens
  // whatever the builder returns.
  const auto build = [&](auto& record, auto builder) {
    const uint8_t r = builder(ruler, record);
    std::copy(record.begin(), record.end(), out.begin());
    return r;
  };
  switch (ruler.FRulerType) {
    case typeRulerPersOne:
    case typeRulerPersTwo:
    case typeRulerPersThree:
      // The perspective record has the full length of out, so its builder writes into out
      // directly.
      return PerspectiveRulerToRecord(ruler, out);
    case typeRulerParallel: {
      TParallelRulerRecord r{};
      return build(r, ParallelRulerToRecord);
    }
    case typeRulerRadiation: {
      TRadiantRulerRecord r{};
      return build(r, RadiantRulerToRecord);
    }
    case typeRulerCircle: {
      TCircleRulerRecord r{};
      return build(r, CircleRulerToRecord);
    }
    default:
      length = 0;
      return rrRulerKind;
  }
}

uint8_t ApplyParallelRulerRecord(TParallelData& ruler, const TParallelRulerRecord& record) {
  // Fields go into the editing copy first and copyDataTmpToOrg then carries them to the ruler's
  // values; fields the record lacks keep the editing copy's current contents.
  SParallelData& t = ruler.FTmpRulerData;
  t.angle = le::LoadF32(&record[0]);
  t.color = le::Load32(&record[4]);
  t.space = le::Load16(&record[8]);
  // Only the low byte of the stored u16 is taken; the builder wrote it little-endian, so this
  // matches for snap ways below 256.
  t.snapWay = TParallelRulerSnapWay(record[10]);
  ruler.copyDataTmpToOrg();
  return rrSuccess;
}

// record must point to at least kParallelRecordSizeV1 (10) readable bytes. Version 1 stored no
// snap way, so proWay1 is set in its place.
uint8_t ApplyParallelRulerRecordV1(TParallelData& ruler, const uint8_t* record) {
  SParallelData& t = ruler.FTmpRulerData;
  t.angle = le::LoadF32(record);
  t.color = le::Load32(record + 4);
  t.space = le::Load16(record + 8);
  t.snapWay = proWay1;
  ruler.copyDataTmpToOrg();
  return rrSuccess;
}

uint8_t ApplyRadiantRulerRecord(TRadiantData& ruler, const TRadiantRulerRecord& record) {
  // A fresh struct is filled and handed to copyData, so fields the record lacks hold whatever a
  // default-constructed SRadiantData holds rather than the ruler's current values.
  SRadiantData d;
  d.pos = GetPos(&record[0]);
  d.color = le::Load32(&record[8]);
  d.space = le::Load16(&record[12]);
  ruler.copyData(d);
  return rrSuccess;
}

uint8_t ApplyCircleRulerRecord(TCircleRulerData& ruler, const TCircleRulerRecord& record) {
  // Reads at the same offsets and in the same order as CircleRulerToRecord; the whole struct goes
  // to copyData in one call.
  SCircleRulerData d;
  d.radius = sFSize{le::LoadF32(&record[0]), le::LoadF32(&record[4])};
  d.angle = le::LoadF32(&record[8]);
  d.ctrlCenter.pos = GetPos(&record[12]);
  d.ctrlTop.pos = GetPos(&record[20]);
  d.ctrlBottom.pos = GetPos(&record[28]);
  d.ctrlRight.pos = GetPos(&record[36]);
  d.ctrlLeft.pos = GetPos(&record[44]);
  d.color = le::Load32(&record[52]);
  ruler.copyData(d);
  return rrSuccess;
}
