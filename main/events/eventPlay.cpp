#include "main/events/eventMngr.h"

eEvStartStat CEventMngr::startPlaying() {
  return ersErrOther;
}

CPenShapeObj* CEventMngr::getPlayPenShapeObj() const {
  return nullptr;
}
