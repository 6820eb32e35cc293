// The tool window's value labels as drag handles: each glyph label moves its
// value model through the tool change's label handlers (LblBeginDrag,
// LblDrag, LblEndDrag; dragging only while the preferences allow it) and a
// double click sets the model to its default.
#pragma once

class TToolModeState;
class TToolViews;

// Binds the classic option view's, the navigator's and the layer view's
// value labels. AMode must outlive the views' events.
void BindValueLabels(TToolViews& AViews, TToolModeState& AMode);
