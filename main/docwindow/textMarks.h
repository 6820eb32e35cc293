// The text editor's caret on the window: a line of width 2 in 0xC8C8C8,
// inverted into the view's screen buffer (drawing it twice erases it) and
// copied to the screen.
#pragma once

#include "main/raster/geomRecords.h"

class TPaperView;

// The caret from AStart to AEnd (paper points); false when nothing of it
// lies on the view.
bool drawTextCaret(TPaperView& AView, const sFPos& AStart, const sFPos& AEnd);
