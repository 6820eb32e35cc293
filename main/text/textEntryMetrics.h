// What layout and the editor's geometry read of one entry, so both step the
// pen by the same measures: the line-break characters, an entry's text and
// glyph metrics (zero without font data), its advance along the writing
// direction and its cell height.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "main/text/textData.h"

namespace text_entry {

inline constexpr char16_t kCR = 13;
inline constexpr char16_t kLF = 10;

// The character at AIndex; 0 outside the list.
[[nodiscard]] inline char16_t CharAt(const TFontList& AList, int32_t AIndex) {
  const TEditTextData* e = AList.GetItem(AIndex);
  return e != nullptr ? e->FCharacter : 0;
}

[[nodiscard]] inline int32_t Clamp32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

[[nodiscard]] inline const TEXTMETRICW& TextInfo(const TEditTextData& e) {
  static const TEXTMETRICW kNone{};
  return e.FFontData ? e.FFontData->FTextInfo : kNone;
}

[[nodiscard]] inline const GLYPHMETRICS& GlyphInfo(const TEditTextData& e) {
  static const GLYPHMETRICS kNone{};
  return e.FFontData ? e.FFontData->FGlyphInfo : kNone;
}

// The advance along the writing direction, kerning not included.
[[nodiscard]] inline int32_t Advance(const TFontList& AList, const TEditTextData& e) {
  const GLYPHMETRICS& gm = GlyphInfo(e);
  return AList.FVert ? gm.gmCellIncY : gm.gmCellIncX;
}

// The cell height along the writing direction, as layout measures lines.
[[nodiscard]] inline int32_t CellHeight(const TFontList& AList, int32_t i) {
  return AList.getFontSize(i).y;
}

}  // namespace text_entry
