/*
 * Moves a scale one entry along the sorted zoom table by binary search.
 */
#include "main/ui/zoomSteps.h"

#include <algorithm>

void NextZoomStep(int32_t& AScale) {
  const auto it = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), AScale);
  if (it != kZoomSteps.end()) AScale = *it;
}

void PrevZoomStep(int32_t& AScale) {
  // lower_bound stops at an exact match, so 36000 steps to 27000.
  const auto it = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), AScale);
  if (it != kZoomSteps.begin()) AScale = *(it - 1);
}
