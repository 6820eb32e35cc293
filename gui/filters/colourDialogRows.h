// Row placement shared by the colour adjustment dialogs, whose captions are
// wider than the common row leaves room for.
#pragma once

#include <cstdint>

#include "gui/filters/filterForm.h"

namespace colour_dialogs {

// The caption widened to reach the edit at AEditLeft; the unit follows the
// edit; the trackbar gets its centre line when ACenterLine.
inline void WidenFilterNumRow(TFilterNumRow& ARow, int32_t AEditLeft, bool ACenterLine) {
  const int32_t top = ARow.Edit->y();
  ARow.Label->setGeometry(ARow.Label->x(), top + 2, AEditLeft - 4 - ARow.Label->x(), 16);
  ARow.Edit->move(AEditLeft, top);
  ARow.Unit->move(AEditLeft + ARow.Edit->width() + 4, top + 2);
  ARow.Track->SetCenterLine(ACenterLine);
}

}  // namespace colour_dialogs
