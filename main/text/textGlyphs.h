// The characters' coverage images, rasterised from their stored outlines.
#pragma once

#include "main/text/textData.h"

// Gives every entry of the list a new coverage image drawn from its stored
// outline and glyph metrics; false at the first entry that fails.
// NOT BUILT YET: the glyph rasteriser of the text tool; answers false and
// changes nothing, so a text layer read from a file keeps its saved tiles.
[[nodiscard]] inline bool RebuildTextMasks(TFontList& /*list*/, bool /*mask*/) {
  return false;
}
