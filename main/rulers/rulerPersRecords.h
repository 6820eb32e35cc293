// The perspective kinds' place in the ruler records and chunks. The chunk
// writer and reader and the event recorder reach the perspective ruler only
// through these three calls.
#pragma once

#include <cstdint>
#include <memory>

#include "main/rulers/rulerRecords.h"

// Fills the record's version 2 layout from the ruler's stored copy: the eye
// level, as many vanishing-point slots as the ruler has (the others are left
// as they are, zero in the zeroed record the caller passes), the planes.
// rrException for a ruler of another class.
[[nodiscard]] uint8_t PerspectiveRulerToRecord(const TRulerData& ruler, TPersRulerRecord& record);
// Writes a version 2 record into a perspective ruler: the eye level and each
// guide with their rotation handles at the stored point, the vanishing-point
// count set to the kind, slots 1 to kind, the planes; what the record does not
// carry (active handles, snap flags, horizon and ground handles) is cleared,
// and the editing and screen copies are refilled. rrRulerKind for a kind
// outside 1 to 3, rrException for a ruler of another class.
[[nodiscard]] uint8_t ApplyPerspectiveRulerRecord(TRulerData& ruler, int32_t kind,
                                                  const TPersRulerRecord& record);
// A perspective ruler of the kind (1 to 3) from a record of version 1 (214
// bytes, eye level and guides shown) or 2 (248 bytes), or with the kind's
// initial construction over the document rectangle when record is nullptr (a
// record too new to read). nullptr for a kind outside 1 to 3 or when memory
// runs out, so the chunk reader reports rrRulerCreate.
[[nodiscard]] std::unique_ptr<TRulerData> NewPerspectiveRulerFromRecord(int32_t kind,
                                                                        uint16_t version,
                                                                        const uint8_t* record,
                                                                        const sRect& document);
