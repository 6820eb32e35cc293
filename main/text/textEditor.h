// The in-canvas text editor as the document reads it when an edit ends.
#pragma once

#include <memory>

#include "main/raster/geomRecords.h"
#include "main/text/textData.h"

// NOT BUILT YET: the text tool's editor (typing, caret, selection, its own
// undo); none is ever made, so TPaper::createCustomTextEditor and
// TPaper::copyToTextLayer answer false.
class TFontTextEditor {
 public:
  // The text origin in document pixels.
  TPoint FDstPos{0, 0};
  // The box the rendered text occupies; the document writes it after every
  // redraw.
  sBox FRenderBox{};
  // The edit makes a new text layer.
  bool FIsMakeTextLayer = false;
  // The text being edited.
  std::unique_ptr<TFontList> FTextList;
};
