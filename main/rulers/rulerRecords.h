// The type records of the ruler kinds: the fixed byte layouts one ruler's
// values travel in, inside the "QRLR" chunks of a document and inside a
// pasted ruler's event packet. Little-endian; f32 is an IEEE single, colours
// are sBGRA values (blue in the low byte), Booleans 1 or 0 in a u16.
#pragma once

#include <array>
#include <cstdint>

#include "main/rulers/rulerData.h"

class TParallelData;
class TRadiantData;
class TCircleRulerData;

// Results of the builders and appliers; the chunk readers and writers share
// the numbers.
enum : uint8_t {
  rrSuccess = 0,
  rrNoMemory = 1,
  rrException = 3,
  rrWriteShort = 8,
  rrReadShort = 9,
  rrSeek = 10,
  rrVersion = 12,
  rrNoRulerList = 67,
  rrCountMismatch = 68,
  rrRulerCreate = 69,
  rrRulerInsert = 70,
  rrRulerKind = 71,
};

// Versions written and the record lengths of each version read.
inline constexpr uint16_t kPersRecordVersion = 2;
inline constexpr uint16_t kParallelRecordVersion = 2;
inline constexpr uint16_t kRadiantRecordVersion = 1;
inline constexpr uint16_t kCircleRecordVersion = 1;
inline constexpr uint16_t kPersRecordSize = 248;
inline constexpr uint16_t kPersRecordSizeV1 = 214;
inline constexpr uint16_t kParallelRecordSize = 14;
inline constexpr uint16_t kParallelRecordSizeV1 = 10;
inline constexpr uint16_t kRadiantRecordSize = 14;
inline constexpr uint16_t kCircleRecordSize = 60;

using TPersRulerRecord = std::array<uint8_t, kPersRecordSize>;
using TParallelRulerRecord = std::array<uint8_t, kParallelRecordSize>;
using TRadiantRulerRecord = std::array<uint8_t, kRadiantRecordSize>;
using TCircleRulerRecord = std::array<uint8_t, kCircleRecordSize>;

// The record length the current version of a kind writes; 0 for a kind
// outside 1 to 6.
[[nodiscard]] uint16_t RulerRecordSize(int32_t kind);
// The version written for a kind; 0 outside 1 to 6.
[[nodiscard]] uint16_t RulerRecordVersion(int32_t kind);
// True when this program cannot read the kind's record of that version.
[[nodiscard]] bool RulerRecordTooNew(int32_t kind, uint16_t version);
// The length a readable record of the kind and version has; 0 for a kind
// outside 1 to 6 or a version too new.
[[nodiscard]] uint16_t RulerRecordSizeRead(int32_t kind, uint16_t version);

// The builders fill a zeroed record from the ruler's values (not its editing
// copy): rrSuccess, or rrException when the ruler is of another class.
[[nodiscard]] uint8_t ParallelRulerToRecord(const TRulerData& ruler, TParallelRulerRecord& record);
[[nodiscard]] uint8_t RadiantRulerToRecord(const TRulerData& ruler, TRadiantRulerRecord& record);
[[nodiscard]] uint8_t CircleRulerToRecord(const TRulerData& ruler, TCircleRulerRecord& record);
// Any record of the kind's current layout into out (resized to its length):
// the builder of the ruler's kind. rrRulerKind for a kind outside 1 to 6.
[[nodiscard]] uint8_t RulerToRecord(const TRulerData& ruler,
                                    std::array<uint8_t, kPersRecordSize>& out, uint16_t& length);

// The appliers write a record of the current layout into a ruler.
// Parallel: angle, colour, spacing and snap way (the low byte) into the
// editing copy, then copyDataTmpToOrg, which also sets FDens from FTmpDens.
[[nodiscard]] uint8_t ApplyParallelRulerRecord(TParallelData& ruler,
                                               const TParallelRulerRecord& record);
// Parallel, version 1: angle, colour and spacing; the snap way is proWay1.
[[nodiscard]] uint8_t ApplyParallelRulerRecordV1(TParallelData& ruler, const uint8_t* record);
// Radiant: centre, colour and spacing into the values and the editing copy.
[[nodiscard]] uint8_t ApplyRadiantRulerRecord(TRadiantData& ruler,
                                              const TRadiantRulerRecord& record);
// Circle: radii, angle, the five handles and the colour into the values, the
// editing copy and the view copy, every handle inactive.
[[nodiscard]] uint8_t ApplyCircleRulerRecord(TCircleRulerData& ruler,
                                             const TCircleRulerRecord& record);
