/*
 * Integer rules for object-list font sizes and ruler hit bands.
 */
#include "main/ui/objectListRules.h"

#include <cmath>

#include "main/raster/numeric.h"

int32_t FontPointsOfHeight(int32_t AHeight) {
  // int64 keeps Height * 72 from overflowing; adding 48, half of 96, rounds: 2 pixels give 2
  // points.
  const int64_t n = int64_t(AHeight) * 72;
  return int32_t(n >= 0 ? (n + 48) / 96 : -((-n + 48) / 96));
}

bool RulerEditBand(const TRect& ARow, int32_t APoints, bool ATextRows, TRect& ABand) {
  if (ARow.Right <= ARow.Left || ARow.Bottom <= ARow.Top) return false;
  const int32_t middle = (ARow.Top + ARow.Bottom) / 2;
  const int32_t half = RoundFloat(1.5f * Single(APoints));
  ABand = TRect{ARow.Left, middle - half + (ATextRows ? 5 : 3), ARow.Right, middle + half};
  return true;
}
