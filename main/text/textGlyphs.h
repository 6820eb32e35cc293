// The characters' outlines, metrics and coverage images, from the installed
// fonts or from the outlines stored with them.
#pragma once

#include <cstdint>

#include "main/system/winRecords.h"
#include "main/text/textData.h"

// NOT BUILT YET: the glyph rasteriser and the font layer of the text tool;
// every function below answers false and changes nothing, so a text layer
// read from a file keeps its saved tiles.

// Gives every entry of the list a new coverage image drawn from its stored
// outline and glyph metrics; false at the first entry that fails.
[[nodiscard]] inline bool RebuildTextMasks(TFontList& /*AList*/, bool /*AMask*/) { return false; }

// Builds the outline, the stored flattened outline and the coverage image of
// entries AFirst..ALast from their fonts; false at the first failure, for an
// absent list or a negative index.
[[nodiscard]] inline bool BuildCharGlyphs(TFontList* /*AList*/, int32_t /*AFirst*/,
                                          int32_t /*ALast*/, bool /*AMask*/) {
  return false;
}

// The text metrics of the face that draws ACharacter in AFont (13 and 10 are
// measured as a space).
[[nodiscard]] inline bool MeasureCharText(const TFont& /*AFont*/, char16_t /*ACharacter*/,
                                          bool /*AVert*/, TEXTMETRICW& /*AMetrics*/) {
  return false;
}

// The glyph metrics of ACharacter under the face chosen for it and the
// transform of the writing direction.
[[nodiscard]] inline bool MeasureCharGlyph(const TFont& /*AFont*/, char16_t /*ACharacter*/,
                                           bool /*AVert*/, GLYPHMETRICS& /*AMetrics*/) {
  return false;
}

// Gives every entry whose face is not installed the default face, then
// measures and builds every entry again.
[[nodiscard]] inline bool SubstituteMissingFonts(TFontList& /*AList*/) { return false; }
