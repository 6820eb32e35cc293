#include "main/events/eventMngr.h"
#include "main/events/eventPlayers.h"

eEvStartStat CEventMngr::startPlaying() {
  return ersErrOther;
}

CPenShapeObj* CEventMngr::getPlayPenShapeObj() const {
  return players != nullptr ? players->getPlayPenShapeObj() : nullptr;
}
