// The players of strokes: stroke starts and point packets of every engine
// version, the brush state packets and the tone, nib and gradation object
// packets with their caches. Strokes replay with the player's own stroke and
// renderers, whatever brush the user has selected.
#pragma once

#include <cstdint>

#include "main/events/eventMngr.h"

class TPaper;

class CStrokePlayers {
 public:
  CStrokePlayers(TPaper& paper, CEventMngr& mngr) : paper_(paper), mngr_(mngr) {}
  ~CStrokePlayers();
  CStrokePlayers(const CStrokePlayers&) = delete;
  CStrokePlayers& operator=(const CStrokePlayers&) = delete;

  [[nodiscard]] bool createPlayObjects();
  void freePlayObjects();
  void clearPlayCaches();

  // The group-0 codes the document's players do not take: brush states and
  // object packets.
  [[nodiscard]] bool playStatePacket(const SEventPacket& pkt);

  [[nodiscard]] bool playStrokeStart(const SEventPacket* pkt, int32_t version, bool figure);
  [[nodiscard]] int32_t playStrokeVersion() const;
  [[nodiscard]] bool playStrokePoints(const SEventPacket& pkt, bool last);
  [[nodiscard]] bool playStrokeDraw();
  [[nodiscard]] bool playStrokeEnd();
  void restoreFigureSettings();
  void resetStrokeManagers();

 private:
  TPaper& paper_;
  CEventMngr& mngr_;
};
