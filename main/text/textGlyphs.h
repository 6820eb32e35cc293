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

// Builds the outline, the stored flattened outline and the coverage image of
// entries AFirst..ALast (up to the end of the list) from their fonts, under
// the list's writing direction; line breaks (13, 10) are left alone. False at
// the first entry that fails (no font data, a glyph the engine cannot give,
// a black box above 4096 a side), the entries after it untouched; false at
// once for an absent list or a negative index. AMask does not change the
// build.
[[nodiscard]] bool BuildCharGlyphs(TFontList* AList, int32_t AFirst, int32_t ALast, bool AMask);

// The text metrics of AFont itself, its face and character set as they are
// (no face is chosen for a character); false, the metrics zeroed, when the
// engine cannot measure the font (a face not installed, a size outside 1 to
// 3072 points).
[[nodiscard]] bool GetFontTextMetrics(const TFont& AFont, TEXTMETRICW& AMetrics);

// The text metrics of the face that draws ACharacter in AFont (13 and 10 are
// measured as a space); false, the metrics zeroed, when the engine has none.
[[nodiscard]] bool MeasureCharText(const TFont& AFont, char16_t ACharacter, bool AVert,
                                   TEXTMETRICW& AMetrics);

// The glyph metrics of ACharacter under the face chosen for it and the
// transform of the writing direction; false, the metrics zeroed, when the
// engine cannot give the glyph.
[[nodiscard]] bool MeasureCharGlyph(const TFont& AFont, char16_t ACharacter, bool AVert,
                                    GLYPHMETRICS& AMetrics);

// Gives every entry whose face is not installed for its character set a new
// font of the default face, character set 1, its point size and style; then
// measures every entry but the line breaks again and rebuilds its images.
// False at the first entry that cannot be measured or built.
[[nodiscard]] bool SubstituteMissingFonts(TFontList& AList);
