#include "main/toolwindow/valueDialogs.h"

#include <algorithm>
#include <cmath>
#include <limits>

int32_t DialogValueToInt(float Value) {
  const double x = std::trunc(double(Value) + 0.5);
  if (std::isnan(x)) return 0;
  // The bounds are exact in double; a cast outside them would be undefined.
  const double lo = std::numeric_limits<int32_t>::min();
  const double hi = std::numeric_limits<int32_t>::max();
  return int32_t(std::clamp(x, lo, hi));
}

float SplitDialogMaximum(int32_t Limit) {
  return float(std::min<int32_t>(int32_t(kFormSplitForm.ValueMax), Limit));
}

bool SplitDialogCanOpen(int32_t Limit) {
  return float(Limit) >= kFormSplitForm.ValueMin;
}
