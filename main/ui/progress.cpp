#include "main/ui/progress.h"

#include <algorithm>
#include <limits>

int32_t ProgressSteps(int32_t Steps) { return std::max<int32_t>(Steps, 1); }

int32_t ProgressPercent(int32_t Value, int32_t Steps) {
  const int64_t percent = int64_t{Value} * 100 / ProgressSteps(Steps);
  if (percent > 99) return 100;
  if (percent < 0) return 0;
  return static_cast<int32_t>(percent);
}

int32_t ProgressAdvance(int32_t Value, int32_t Delta) {
  const int64_t sum = int64_t{Value} + Delta;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

TRect CentredRect(const TRect& Area, int32_t Width, int32_t Height) {
  const int32_t left = Area.Left + (Area.Right - Area.Left - Width) / 2;
  const int32_t top = Area.Top + (Area.Bottom - Area.Top - Height) / 2;
  return TRect{left, top, left + Width, top + Height};
}
