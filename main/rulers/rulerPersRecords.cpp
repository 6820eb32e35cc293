#include "main/rulers/rulerPersRecords.h"

uint8_t PerspectiveRulerToRecord(const TRulerData&, TPersRulerRecord&) {
  return rrException;
}

uint8_t ApplyPerspectiveRulerRecord(TRulerData&, int32_t kind, const TPersRulerRecord&) {
  if (kind < typeRulerPersOne || kind > typeRulerPersThree) return rrRulerKind;
  return rrException;
}

std::unique_ptr<TRulerData> NewPerspectiveRulerFromRecord(int32_t, uint16_t, const uint8_t*,
                                                          const sRect&) {
  return nullptr;
}
