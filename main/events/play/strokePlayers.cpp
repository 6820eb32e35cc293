/*
 * Defines the stroke players, which hold no state beyond the paper and manager references. The
 * play and create steps answer false, the version answers 0, and the free, clear, restore and
 * reset steps do nothing.
 */
#include "main/events/play/strokePlayers.h"

#include "main/document/Paper.h"

// Being built: nothing can play until the players exist.
CStrokePlayers::~CStrokePlayers() = default;
bool CStrokePlayers::createPlayObjects() { return false; }
void CStrokePlayers::freePlayObjects() {}
void CStrokePlayers::clearPlayCaches() {}
bool CStrokePlayers::playStatePacket(const SEventPacket&) { return false; }
bool CStrokePlayers::playStrokeStart(const SEventPacket*, int32_t, bool) { return false; }
int32_t CStrokePlayers::playStrokeVersion() const { return 0; }
bool CStrokePlayers::playStrokePoints(const SEventPacket&, bool) { return false; }
bool CStrokePlayers::playStrokeDraw() { return false; }
bool CStrokePlayers::playStrokeEnd() { return false; }
void CStrokePlayers::restoreFigureSettings() {}
void CStrokePlayers::resetStrokeManagers() {}
