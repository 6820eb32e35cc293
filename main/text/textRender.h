// Laying a text list out and rasterising it, as the document draws text
// layers and selection texts.
#pragma once

#include "main/raster/channel.h"
#include "main/raster/geomRecords.h"
#include "main/raster/tmtc.h"
#include "main/text/textData.h"

// NOT BUILT YET: the text tool's layout; every function below answers false
// and draws nothing, so a document can draw only empty lists.

// The list laid out from AOrigin and drawn in each character's colour into
// AImage (nullptr only measures); ARect's left and top are the start of the
// first line on input, the covered rectangle on output.
[[nodiscard]] inline bool DrawTextLayerImage(const TFontList& /*AList*/, const TPoint& /*AOrigin*/,
                                             sRect& /*ARect*/, TMTC* /*AImage*/) {
  return false;
}
// The same walk, the coverage combined into AChannel.
[[nodiscard]] inline bool DrawTextLayerMask(const TFontList& /*AList*/, const TPoint& /*AOrigin*/,
                                            sRect& /*ARect*/, TChannel* /*AChannel*/) {
  return false;
}
// The rectangle the laid-out text covers when anchored at AOrigin.
[[nodiscard]] inline bool CalcTextLayerRect(const TFontList& /*AList*/, const TPoint& /*AOrigin*/,
                                            sRect& /*ARect*/) {
  return false;
}
// Rescales every character's point size by whichever of ASx, ASy lies
// farther from 1 and measures it again; AHalve halves kerning and leading.
// False, nothing changed, when the list cannot be rescaled.
[[nodiscard]] inline bool ScaleTextList(TFontList* /*AList*/, float /*ASx*/, float /*ASy*/,
                                        bool /*AHalve*/) {
  return false;
}
