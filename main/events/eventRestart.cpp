/*
 * Restarting and continued recording report failure, and play-position setup does nothing.
 */
#include "main/events/eventMngr.h"

bool CEventMngr::restart() {
  return false;
}

void CEventMngr::setupPlayPos(uint32_t /*len*/, uint32_t /*cnt*/) {}

bool CEventMngr::startRecordingContinue(bool /*AContinue*/) {
  return false;
}
