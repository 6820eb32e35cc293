// What the document's text drawing and its paste of layer lists share.
#pragma once

#include "main/raster/geomRecords.h"
#include "main/text/textData.h"

namespace detail::paperText {

// The text laid out from APos (paper pixels) covers a rectangle a text image
// can hold: a stored or recorded glyph placed far out would otherwise need an
// image of gigabytes.
[[nodiscard]] bool TextImageFits(const TFontList& AList, const TPoint& APos);

}  // namespace detail::paperText
