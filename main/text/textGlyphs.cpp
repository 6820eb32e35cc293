/*
 * Builds each character's outline and coverage image from its font, and measures text and glyph
 * metrics through the current font engine. Glyph builds take the engine's outline, then hand it to
 * the font-free build in textOutline. The measuring calls zero their output first, pick a face for
 * the character on a copy of the font, and turn a memory shortage into false.
 * SubstituteMissingFonts swaps absent faces for the default one, then measures every entry again
 * and rebuilds its images.
 */
#include "main/text/textGlyphs.h"

#include <new>

#include "main/fonts/fontEngine.h"
#include "main/text/fontGlyph.h"
#include "main/text/fontRequest.h"
#include "main/text/textOutline.h"

namespace {

bool IsLineBreak(char16_t c) { return c == 13 || c == 10; }

// One character from its font: the outline the engine gives, then the
// font-free build of the stored outline and coverage image.
bool BuildTextOutline(TEditTextData& AEntry, bool AVert) {
  // Line breaks succeed before the font check, so a break without font data never fails the build.
  if (IsLineBreak(AEntry.FCharacter)) return true;
  if (!AEntry.FFontData || !AEntry.FFontData->FFont) return false;
  const TFont& font = *AEntry.FFontData->FFont;
  CFontGlyph glyph(font, AVert);
  TOutLine outline;
  if (!glyph.makeOutLine(AEntry.FCharacter, outline)) return false;
  return BuildEntryFromOutline(AEntry, outline, glyph.glyphMetrics(), font.Size);
}

}  // namespace

bool BuildCharGlyphs(TFontList* AList, int32_t AFirst, int32_t ALast, bool /*AMask*/) {
  if (AList == nullptr || AFirst < 0 || ALast < 0) return false;
  try {
    // Stopping at Count lets ALast run past the list's end; entries built before a failing one
    // keep their new images.
    for (int32_t i = AFirst; i <= ALast && i < AList->Count(); ++i)
      if (!BuildTextOutline(*AList->GetItem(i), AList->FVert)) return false;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool GetFontTextMetrics(const TFont& AFont, TEXTMETRICW& AMetrics) {
  AMetrics = TEXTMETRICW{};
  try {
    return CurrentFontEngine().TextMetrics(FontRequestOf(AFont), AMetrics);
  } catch (const std::bad_alloc&) {
    // Zeroed again here so a memory failure inside the engine never leaves part of a result
    // behind.
    AMetrics = TEXTMETRICW{};
    return false;
  }
}

bool MeasureCharText(const TFont& AFont, char16_t ACharacter, bool AVert, TEXTMETRICW& AMetrics) {
  AMetrics = TEXTMETRICW{};
  try {
    const char16_t c = IsLineBreak(ACharacter) ? u' ' : ACharacter;
    // A copy, so ChooseGlyphFace can change the face without touching the caller's font.
    TFont f = AFont;
    ChooseGlyphFace(f, c, AVert);
    return CurrentFontEngine().TextMetrics(FontRequestOf(f), AMetrics);
  } catch (const std::bad_alloc&) {
    AMetrics = TEXTMETRICW{};
    return false;
  }
}

bool MeasureCharGlyph(const TFont& AFont, char16_t ACharacter, bool AVert,
                      GLYPHMETRICS& AMetrics) {
  AMetrics = GLYPHMETRICS{};
  try {
    TFont f = AFont;
    ChooseGlyphFace(f, ACharacter, AVert);
    return CurrentFontEngine().GlyphOutline(FontRequestOf(f), ACharacter, AVert, AMetrics, nullptr);
  } catch (const std::bad_alloc&) {
    AMetrics = GLYPHMETRICS{};
    return false;
  }
}

bool SubstituteMissingFonts(TFontList& AList) {
  try {
    for (int32_t i = 0; i < AList.Count(); ++i) {
      TFontData* fd = AList.GetItem(i)->FFontData.get();
      if (fd == nullptr || !fd->FFont) continue;
      const TFont& old = *fd->FFont;
      if (FontFamilyExists(old.Name, old.Charset)) continue;
      // A new font of the font engine's default face and the default
      // character set, with the old size and style.
      auto f = std::make_unique<TFont>();
      f->Name = std::u16string(kDefaultFaceName);
      f->Charset = kDefaultCharset;
      f->Size = old.Size;
      f->Style = old.Style;
      f->Height = -EmPixels(old.Size);
      fd->FFont = std::move(f);
    }
    // A second pass, so each entry is measured only after every substitution is done.
    for (int32_t i = 0; i < AList.Count(); ++i) {
      TEditTextData& e = *AList.GetItem(i);
      if (IsLineBreak(e.FCharacter)) continue;
      // The first pass skipped entries without a font; here such an entry fails the whole call.
      if (!e.FFontData || !e.FFontData->FFont) return false;
      const TFont& f = *e.FFontData->FFont;
      if (!MeasureCharText(f, e.FCharacter, AList.FVert, e.FFontData->FTextInfo) ||
          !MeasureCharGlyph(f, e.FCharacter, AList.FVert, e.FFontData->FGlyphInfo) ||
          !BuildCharGlyphs(&AList, i, i, AList.FMask))
        return false;
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
