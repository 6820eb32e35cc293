/*
 * Builds the recorder's event form of a ruler: index, type, density, visibility and wide title.
 * The ruler's persisted record bytes are added, trimmed to their reported length, only when
 * encoding succeeds; otherwise the type record stays empty.
 */
#include "main/document/paperRulerRecords.h"

#include <array>

#include "main/rulers/rulerChunks.h"
#include "main/rulers/rulerData.h"
#include "main/rulers/rulerRecords.h"

SEvRuler EvRulerOf(const TRulerData& ruler) {
  SEvRuler r;
  r.index = ruler.FIndex;
  r.rulerType = ruler.FRulerType;
  r.dens = ruler.FDens;
  r.visible = ruler.FVisible;
  r.title = RulerTitleToWide(ruler.FTitle);
  std::array<uint8_t, kPersRecordSize> record;
  uint16_t length = 0;
  if (RulerToRecord(ruler, record, length) == rrSuccess)
    r.typeRecord.assign(record.begin(), record.begin() + length);
  return r;
}
