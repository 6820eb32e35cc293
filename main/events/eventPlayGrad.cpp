// The gradation colours in effect while a record plays.
#include <new>

#include "main/brush/gradation.h"
#include "main/brush/stroke.h"
#include "main/events/eventMngr.h"

namespace {

// Records of these program versions carry no gradation colours of their own:
// their gradations ran from the stroke's background to its draw colour.
bool TakesStrokeColours(int32_t version) {
  return version < 282 || version == 298 || version == 299;
}

// A colour of the stroke (blue, green, red from the low byte up) as a
// gradation stop colour (red, green, blue, source 0).
sRGBA StopColour(Cardinal c) {
  sRGBA r{};
  r.R = uint8_t(c >> 16);
  r.G = uint8_t(c >> 8);
  r.B = uint8_t(c);
  return r;
}

// The slots of the group replayed gradations take their colours from.
constexpr int32_t kPlayGradSlots = 16;

void DeletePlayGradGroup(CColorSlotGroup* g) {
  delete g;
}

}  // namespace

bool CEventMngr::ensurePlayGradGroup() {
  if (curGradGroup) return true;
  try {
    curGradGroup = {new CColorSlotGroup(kPlayGradSlots), &DeletePlayGradGroup};
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

const CColorSlotGroup* CEventMngr::getPlayGradGroup() {
  CColorSlotGroup* g = curGradGroup.get();
  if (g == nullptr) return nullptr;
  const TStroke* stroke = getPlayStroke();
  if (TakesStrokeColours(getRecordedVersion()) && stroke != nullptr) {
    g->reset(0);
    (void)g->setColor(0, StopColour(stroke->m_bgCol), 65536, 255);
    (void)g->setColor(1, StopColour(stroke->m_drawColor), 65536, 255);
    (void)g->refresh();
  }
  return g;
}
