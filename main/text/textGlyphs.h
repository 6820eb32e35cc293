// The characters' outlines, metrics and coverage images, from the installed
// fonts or from the outlines stored with them.
#pragma once

#include <cstdint>

#include "main/system/winRecords.h"
#include "main/text/textData.h"

// Gives every entry of the list, in order, a new coverage image drawn from its
// stored outline and glyph metrics, with the supersampling factor of its
// font's point size and no other look at the font (textOutline.h); line
// breaks (13, 10) are left alone. False at the first entry that fails (no
// font data, a black box side above 4096, a non-finite stored point, no
// memory): that entry and the ones after it stay as they were. AMask does not
// change the build.
[[nodiscard]] bool RebuildTextMasks(TFontList& AList, bool AMask);

// NOT BUILT YET: the font layer of the text tool; every function below
// answers false and changes nothing.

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
