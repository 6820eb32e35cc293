// The pointer's position as a control sees it.
#pragma once

#include <QWidget>

#include "main/raster/geomRecords.h"

// The cursor position relative to Control's own top-left for a control
// inside a window; for a window the position on the screen.
void GetCursorPosInControl(const QWidget& Control, TPoint& P);
