/*
 * Create and Destroy keep handle at 0 whenever no map is held, and isValid and a repeated Destroy
 * rely on that to skip the imaging calls.
 */
#include "main/events/objMap.h"

bool CMapDD::Create(int nBlockSize) {
  // Any map already held is released first, so a second Create does not leave the earlier handle
  // open.
  Destroy();
  lastErr = mapDDCreate(handle, nBlockSize);
  // A failed create leaves handle at 0, so isValid answers false and Destroy skips it.
  if (lastErr != IMKDLLERR_NOTHING) handle = 0;
  return lastErr == IMKDLLERR_NOTHING;
}

void CMapDD::Destroy() {
  if (handle != 0) {
    // lastErr keeps the destroy result, but handle is cleared whether or not it succeeded.
    lastErr = mapDDDestroy(handle);
    handle = 0;
  }
}

bool CMapDD::isValid() const {
  return handle != 0 && mapDDIsValid(handle);
}

// Unlike the other calls, this leaves lastErr as it was; a nonzero result from the imaging call
// means found.
bool CMapDD::lookup(uint32_t key, uint32_t& value) {
  return mapDDLookup(handle, key, value) != 0;
}

bool CMapDD::setAt(uint32_t key, uint32_t value) {
  lastErr = mapDDSetAt(handle, key, value);
  return lastErr == IMKDLLERR_NOTHING;
}

bool CMapDD::removeKey(uint32_t key) {
  lastErr = mapDDRemoveKey(handle, key);
  return lastErr == IMKDLLERR_NOTHING;
}

bool CMapDD::removeAll() {
  lastErr = mapDDRemoveAll(handle);
  return lastErr == IMKDLLERR_NOTHING;
}

uint32_t CMapDD::getCount() const {
  return mapDDGetCount(handle);
}

MapDDPosition CMapDD::getStartPosition() const {
  return mapDDGetStartPosition(handle);
}

bool CMapDD::getNextAssoc(MapDDPosition& position, uint32_t& key, uint32_t& value) {
  lastErr = mapDDGetNextAssoc(handle, position, key, value);
  return lastErr == IMKDLLERR_NOTHING;
}
