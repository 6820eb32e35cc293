// The playback state the recorder shares with its players while a record
// replays. The recorder owns the one cursor and hands it to every player call;
// players change the cursor and return results, never the recorder's fields,
// and the recorder alone takes what they report into its flag set.
#pragma once

#include <array>
#include <cstdint>

#include "main/brush/brushRecords.h"
#include "main/events/eventStatus.h"

struct SEvPlayCursor {
  // The points of the current point packet and how many of them are drawn;
  // playStrokeCnt <= strokeCnt <= kEvStrokePacketPoints.
  std::array<SStrokeData, kEvStrokePacketPoints> strokeList{};
  uint32_t strokeCnt = 0;
  uint32_t playStrokeCnt = 0;
  // The play flags: enbPlayStroke (a stroke is open), enbStroking (its first
  // point began it on the document), enbPlayStrokeWait (it draws one point a
  // step), enbPlayStrokeEnd (its last point packet came), enbPlayShape (it is
  // a figure stroke, or the step after one) and enbPlayEnding (the end packet
  // played). No other flag is ever in this set.
  bEvEnbF flags;
  // The cached state records the players stored (statesSet) or found stale
  // (statesCleared) since the recorder last took them into its flag set.
  bEvEnbF statesSet;
  bEvEnbF statesCleared;
  // What the players changed during the current step, for the window.
  eEvPlayUpdt updt;

  [[nodiscard]] bool has(eEvEnbFlag f) const { return flags.contains(f); }
  // A state record stored: its valid flag goes on when the recorder takes it.
  void markState(eEvEnbFlag f) {
    statesSet.include(f);
    statesCleared.exclude(f);
  }
  void clearState(eEvEnbFlag f) {
    statesCleared.include(f);
    statesSet.exclude(f);
  }
};
