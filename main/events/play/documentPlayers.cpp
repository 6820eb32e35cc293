/*
 * Holds the document players' test of state codes and their play entry points, each of which
 * answers false whatever the packet holds.
 */
#include "main/events/play/documentPlayers.h"

#include "main/document/Paper.h"

// A fixed list of five codes: for example, code 3 and code 95 answer false, while 96 answers true.
bool CDocumentPlayers::IsDocumentStateCode(uint8_t code) {
  return code == 0 || code == 1 || code == 2 || code == 96 || code == 97;
}

// Being built: every packet fails until its player exists.
bool CDocumentPlayers::playStatePacket(const SEventPacket&) { return false; }
bool CDocumentPlayers::playInfoPacket(const SEventPacket&) { return false; }
bool CDocumentPlayers::playGlobalPacket(const SEventPacket&) { return false; }
bool CDocumentPlayers::playLayerPacket(const SEventPacket&) { return false; }
bool CDocumentPlayers::playGroupPacket(const SEventPacket&) { return false; }
bool CDocumentPlayers::playLayerSetPacket(const SEventPacket&) { return false; }
