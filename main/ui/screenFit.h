// Keeping windows on the screen: a rectangle moved onto the monitor nearest
// a point (full monitor rectangles, so a panel may cover a task bar), a
// pop-up placed around the control that opened it, a window's top-left kept
// inside the virtual screen. Rectangles are screen coordinates, right and
// bottom exclusive; the monitors come from main/ui/monitors.h.
#pragma once

#include "main/raster/geomRecords.h"

// The move that brings Rect onto the monitor nearest Point, per axis: to the
// monitor's left (top) edge when Rect starts before it, else to its right
// (bottom) edge when Rect ends after it, else 0. A rectangle larger than the
// monitor is thus aligned on the monitor's left and top. True when both
// offsets are 0, that is when Rect lies inside the monitor.
bool CalcMonitorOffset(TPoint& Offset, const sRect& Rect, const TPoint& Point);

// Moves Rect onto the monitor nearest Point. False, Rect unchanged, for an
// empty rectangle.
bool FitRectToMonitor(sRect& Rect, const TPoint& Point);

// Fits Rect like FitRectToMonitor; when it then covers Exclude (the control
// that opened the pop-up) it is tried below Exclude, above it, to its right
// and to its left, keeping the other coordinate, and the first place wholly
// on the monitor is taken; a place whose edges pass the 32-bit range is not
// tried. False when Rect is empty or when no place fits; then Rect is left
// at the last place tried (as fitted when none was).
bool FitPopupRect(sRect& Rect, const TPoint& Point, const sRect& Exclude);

// The top-left that keeps a window with the rectangle Window inside the
// virtual screen (a virtual screen of width or height 0 takes the primary
// monitor's), by the raster core's box fit: a window that is larger than the
// screen stays where it is. True when Pos differs from Window's top-left.
bool FitWindowToVirtualScreen(const sRect& Window, TPoint& Pos);
