// The document, as far as the layer stack, the masks and the undo records
// read it: the paper size, under the document's own names.
#pragma once

#include "main/raster/exUtils.h"

// NOT BUILT YET: the document object (its layer stack, masks, undo history,
// compositing and events); a TPaper holds only the paper size, 0 x 0 until
// set.
class TPaper {
 public:
  // Paper width and height in pixels.
  sSize m_paperSize{0, 0};

  [[nodiscard]] const sSize& PaperSize() const { return m_paperSize; }
};
