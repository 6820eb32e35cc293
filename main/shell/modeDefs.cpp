/*
 * Remaps anchor ordinals and builds the warning box caption.
 */
#include "main/shell/modeDefs.h"

#include <array>

#include "main/system/appName.h"

int32_t ModeTableEntry(int32_t i) {
  // Index 1 gives 3, index 5 gives 7.
  static constexpr std::array<uint8_t, pgtMaxNum> kRowByRow{0, 3, 6, 1, 4, 7, 2, 5, 8};
  if (i < 0 || i >= int32_t(kRowByRow.size())) return i;
  return kRowByRow[size_t(i)];
}

std::string WarningCaption() {
  std::string caption = "警告 (";
  caption += ApplicationName;
  caption += ')';
  return caption;
}
