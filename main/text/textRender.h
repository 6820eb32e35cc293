// Laying a text list out and rasterising it, as the document draws text
// layers and selection texts.
#pragma once

#include "main/raster/channel.h"
#include "main/raster/geomRecords.h"
#include "main/raster/tmtc.h"
#include "main/text/textData.h"

// The list laid out from AOrigin and drawn in each character's colour into
// AImage (nullptr only measures); ARect's left and top are the start of the
// first line on input, the covered rectangle on output.
// NOT BUILT YET: the text tool's layout and glyph rasteriser; answers false
// and draws nothing, so a document can draw only empty lists.
[[nodiscard]] inline bool DrawTextLayerImage(const TFontList& /*AList*/, const TPoint& /*AOrigin*/,
                                             sRect& /*ARect*/, TMTC* /*AImage*/) {
  return false;
}
// The same walk, the coverage combined into AChannel.
// NOT BUILT YET: as DrawTextLayerImage; answers false and draws nothing.
[[nodiscard]] inline bool DrawTextLayerMask(const TFontList& /*AList*/, const TPoint& /*AOrigin*/,
                                            sRect& /*ARect*/, TChannel* /*AChannel*/) {
  return false;
}
