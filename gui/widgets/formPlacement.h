// Keeping a form's window inside the virtual screen (all monitors together).
#pragma once

#include <QWidget>

#include "main/raster/geomRecords.h"

// The top-left (of the frame) that keeps the window Wnd inside the virtual
// screen, and whether it differs from where the window is; see the headless
// FitWindowToVirtualScreen. False, Pos the present place, for a widget that
// is not a window.
bool FitWindowToVirtualScreen(const QWidget& Wnd, TPoint& Pos);

// Moves Form there when that differs from where it is; true when it moved.
bool KeepFormOnScreen(QWidget& Form);
