// Shapes of the common number row beyond the plain slider: the angle rows
// (typed -999 to 999, folded into -180 to 180, on a slider or a dial), the
// row whose slider bends at a middle value, and rows placed tighter than the
// common layout.
#pragma once

#include <cstdint>

#include "gui/filters/filterForm.h"

// A row made by SetupFilterNumRow (its model -999 to 999) folds into
// -180..180; its slider spans the folded range. Fires no change.
void MakeFilterWrappingRow(TFilterNumRow& ARow);
// Turns a row made by SetupFilterNumRow (its model -999 to 999) into an angle
// row: the model folds into -180..180 and its trackbar becomes a clockwise
// dial of ASize x ASize at (ALeft, ATop) of the row's parent, pointing right
// at 0 and down at 90. Fires no change.
void MakeFilterAngleRow(TFilterNumRow& ARow, int32_t ALeft, int32_t ATop, int32_t ASize);
// The row's slider puts ACenter at its middle. Fires no change.
void MakeFilterCentredRow(TFilterNumRow& ARow, float ACenter);
// The row's controls moved: the caption at (ALeft, ATop) ALabelWidth wide,
// the edit (AEditWidth) 2 after it, the unit (AUnitWidth) 2 after the edit,
// the trackbar 22 under the top, ATrackWidth wide.
void PlaceFilterNumRow(TFilterNumRow& ARow, int32_t ALeft, int32_t ATop, int32_t ALabelWidth,
                       int32_t AEditWidth, int32_t AUnitWidth, int32_t ATrackWidth);
