// The players of fills (group 6), selections (group 10), images pasted into
// layers (group 12) and alpha blocks (group 13): each reads its packet's body
// and calls the document operation that recorded it, with the record flag off.
#pragma once

#include "main/events/eventMngr.h"

class CFillSelectPlayers {
 public:
  // NOT BUILT YET: the players of fills, selections, pasted images and alpha
  // blocks; each answers false, so the packet fails and the step gives
  // epsError.
  [[nodiscard]] bool playFillPacket(const SEventPacket& pkt);
  [[nodiscard]] bool playSelectPacket(const SEventPacket& pkt);
  [[nodiscard]] bool playImagePacket(const SEventPacket& pkt);
  [[nodiscard]] bool playAlphaPacket(const SEventPacket& pkt);
};
