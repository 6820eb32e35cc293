/*
 * Turns a step position into the 0..100 percent the progress dialog shows and advances that
 * position without wrapping. It also places the dialog: centred on its owner's frame or on the
 * primary monitor, then shifted onto the monitor nearest that centre. 64-bit intermediates keep
 * the products and the differences from overflowing.
 */
#include "main/ui/progress.h"

#include <algorithm>
#include <limits>

#include "main/ui/monitors.h"
#include "main/ui/screenFit.h"

int32_t ProgressSteps(int32_t Steps) { return std::max<int32_t>(Steps, 1); }

int32_t ProgressPercent(int32_t Value, int32_t Steps) {
  const int64_t percent = int64_t{Value} * 100 / ProgressSteps(Steps);
  // Example: step 2 of 3 is 200 div 3 = 66, and an overshoot such as 4 of 3 (133) reads 100.
  if (percent > 99) return 100;
  if (percent < 0) return 0;
  return static_cast<int32_t>(percent);
}

int32_t ProgressAdvance(int32_t Value, int32_t Delta) {
  const int64_t sum = int64_t{Value} + Delta;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

sRect CentredRect(const sRect& Area, int32_t Width, int32_t Height) {
  const auto left = static_cast<int32_t>(Area.x0 + (int64_t{Area.x1} - Area.x0 - Width) / 2);
  const auto top = static_cast<int32_t>(Area.y0 + (int64_t{Area.y1} - Area.y0 - Height) / 2);
  return sRect{left, top, left + Width, top + Height};
}

sRect ProgressDlgRect(const sRect* Owner, int32_t Width, int32_t Height) {
  const sRect area = Owner ? *Owner : PrimaryMonitorRect();
  sRect r = CentredRect(area, Width, Height);
  const TPoint centre{static_cast<int32_t>(area.x0 + (int64_t{area.x1} - area.x0) / 2),
                      static_cast<int32_t>(area.y0 + (int64_t{area.y1} - area.y0) / 2)};
  // An empty window has nowhere to fit and stays centred.
  (void)FitRectToMonitor(r, centre);
  return r;
}
