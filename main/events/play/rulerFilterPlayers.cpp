/*
 * Defines the ruler player and both filter players; none reads its packet.
 */
#include "main/events/play/rulerFilterPlayers.h"

bool CRulerFilterPlayers::playRulerPacket(const SEventPacket& /*pkt*/) { return false; }
bool CRulerFilterPlayers::playFilterPacket(const SEventPacket& /*pkt*/) { return false; }
bool CRulerFilterPlayers::playFilterComplexPacket(const SEventPacket& /*pkt*/) { return false; }
