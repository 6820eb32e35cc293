// What the two oldest engines share when they step along a segment: the end
// sizes below which a draw mode puts a dab at every step or halves the
// steps, and the move of the picked-up colour towards what lies beneath.
#pragma once

#include <cmath>

#include "main/brush/stroke.h"

struct TOldDabThresholds {
  // Below this end size every pen count puts a dab.
  Single Spacing;
  // Below this end size the steps are halved.
  Single FineStep;
};

// The pen's and the eraser's sizes; every other mode (and one out of range)
// has none.
[[nodiscard]] constexpr TOldDabThresholds OldDabThresholds(TDrawMode AMode) {
  switch (AMode) {
    case DM_PEN:
      return {8.0f, 2.0f};
    case DM_ERASE:
      return {4.0f, 3.0f};
    default:
      return {0.0f, 0.0f};
  }
}

// Moves V towards Target by Step, or onto it when it lies closer.
[[nodiscard]] inline Single MoveTowards(Single V, Single Target, Single Step) {
  if (std::fabs(V - Target) >= Step) return V < Target ? V + Step : V - Step;
  return Target;
}
