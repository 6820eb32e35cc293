// The players of the document's state, information, document, layer,
// layer-group and layer-set packets: each reads its packet's body and calls
// the document operation that recorded it, with the record flag off.
#pragma once

#include <cstdint>

#include "main/events/eventMngr.h"

class TPaper;

class CDocumentPlayers {
 public:
  CDocumentPlayers(TPaper& paper, CEventMngr& mngr) : paper_(paper), mngr_(mngr) {}

  // The state codes these players take: 0, 1, 2, 96 and 97.
  [[nodiscard]] static bool IsDocumentStateCode(uint8_t code);

  [[nodiscard]] bool playStatePacket(const SEventPacket& pkt);
  [[nodiscard]] bool playInfoPacket(const SEventPacket& pkt);
  [[nodiscard]] bool playGlobalPacket(const SEventPacket& pkt);
  [[nodiscard]] bool playLayerPacket(const SEventPacket& pkt);
  [[nodiscard]] bool playGroupPacket(const SEventPacket& pkt);
  [[nodiscard]] bool playLayerSetPacket(const SEventPacket& pkt);

 private:
  TPaper& paper_;
  CEventMngr& mngr_;
};
