// The document. Only the part that the units built before it read is declared
// here, with the document's own names; the document object itself (its layer
// stack, masks, undo history, compositing and events) is built in this unit
// later and keeps these members.
#pragma once

#include "main/raster/geomRecords.h"

class TPaper {
 public:
  // Paper width and height in pixels.
  sSize m_paperSize{0, 0};

  [[nodiscard]] const sSize& PaperSize() const { return m_paperSize; }
};
