/*
 * Defines the fill, selection, image and alpha players, each answering false without reading its
 * packet.
 */
#include "main/events/play/fillSelectPlayers.h"

bool CFillSelectPlayers::playFillPacket(const SEventPacket& /*pkt*/) { return false; }
bool CFillSelectPlayers::playSelectPacket(const SEventPacket& /*pkt*/) { return false; }
bool CFillSelectPlayers::playImagePacket(const SEventPacket& /*pkt*/) { return false; }
bool CFillSelectPlayers::playAlphaPacket(const SEventPacket& /*pkt*/) { return false; }
