// The perspective kinds' place in the ruler records and chunks. The chunk
// writer and reader and the event recorder reach the perspective ruler only
// through these three calls.
#pragma once

#include <cstdint>
#include <memory>

#include "main/rulers/rulerRecords.h"

// NOT BUILT YET: the perspective ruler's record builder; answers
// rrException (no ruler is of the perspective class yet) and leaves the
// record as it was.
[[nodiscard]] uint8_t PerspectiveRulerToRecord(const TRulerData& ruler, TPersRulerRecord& record);
// NOT BUILT YET: the perspective ruler's applier; rrRulerKind for a kind
// outside 1 to 3, else rrException with the ruler unchanged.
[[nodiscard]] uint8_t ApplyPerspectiveRulerRecord(TRulerData& ruler, int32_t kind,
                                                  const TPersRulerRecord& record);
// NOT BUILT YET: a perspective ruler of the kind (1 to 3) from a record of
// version 1 (214 bytes) or 2 (248 bytes), or with the kind's initial
// construction over the document rectangle when record is nullptr (a record
// too new to read); answers nullptr, so the chunk reader reports
// rrRulerCreate.
[[nodiscard]] std::unique_ptr<TRulerData> NewPerspectiveRulerFromRecord(int32_t kind,
                                                                        uint16_t version,
                                                                        const uint8_t* record,
                                                                        const sRect& document);
