/*
 * Builds the recorder's ruler event from a ruler. It copies the base fields, converts the title to
 * UTF-16, and adds the type record when the kind's builder succeeds. For a perspective ruler it
 * also adds the guide-line options.
 */
#include "main/paper/paperRulerRecords.h"

#include <array>

#include "main/rulers/rulerChunks.h"
#include "main/rulers/rulerData.h"
#include "main/rulers/rulerPers.h"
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
  // Only the first length bytes of the fixed buffer are kept. Any result other than rrSuccess
  // leaves typeRecord empty.
  if (RulerToRecord(ruler, record, length) == rrSuccess)
    r.typeRecord.assign(record.begin(), record.begin() + length);
  if (const auto* pers = dynamic_cast<const TPerspectiveData*>(&ruler)) {
    // The option packet carries what the option window edits, the working
    // copies; both lines of a vanishing point share one colour and switch.
    SEvRulerPersOption& o = r.persOption;
    o.eyeLevelColor = pers->FTmpEyeLevel.color;
    o.eyeLevelVisible = pers->FTmpEyeLevel.visible;
    // At most three vanishing points are carried, and each takes the colour and visibility of its
    // persLine1.
    for (int32_t i = 0; i < 3 && i < pers->FTmpVanishings.size(); ++i) {
      o.vanishingColor[i] = pers->FTmpVanishings[i].persLine1.color;
      o.vanishingVisible[i] = pers->FTmpVanishings[i].persLine1.visible;
    }
    const SPersGridData& g = pers->FTmpGridPoint;
    o.floorColor = g.floorColor;
    o.wall1Color = g.wall1Color;
    o.wall2Color = g.wall2Color;
    o.floorVisible = g.floorVisible;
    o.wall1Visible = g.wall1Visible;
    o.wall2Visible = g.wall2Visible;
  }
  return r;
}
