// The players of ruler packets (group 14) and filter packets (groups 32 to
// 35 and 38): each reads its packet's body and calls the document operation
// that recorded it, with the record flag off.
#pragma once

#include "main/events/eventMngr.h"

class CRulerFilterPlayers {
 public:
  // NOT BUILT YET: the players of rulers and filters; each answers false, so
  // the packet fails and the step gives epsError.
  [[nodiscard]] bool playRulerPacket(const SEventPacket& pkt);
  // Groups 32 to 35: the filter's parameters by the group's width.
  [[nodiscard]] bool playFilterPacket(const SEventPacket& pkt);
  // Group 38: filters with a parameter record of their own.
  [[nodiscard]] bool playFilterComplexPacket(const SEventPacket& pkt);
};
