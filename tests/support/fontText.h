// Text lists drawn from the installed fonts (DejaVu Sans, which the test
// set-up installs), for tests of what needs real glyphs: rescaling, inverting
// and redrawing text layers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "main/text/textData.h"
#include "main/text/textGlyphs.h"

namespace testsupport {

// Whether the font files the text tests draw with are installed (IPA Gothic,
// IPA P Gothic and DejaVu Sans; scripts/install-deps installs them).
inline bool FontFilesPresent() {
  namespace fs = std::filesystem;
  return fs::exists("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf") &&
         fs::exists("/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf") &&
         fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

// A list of text in DejaVu Sans at size points, every character in colour,
// measured and with its glyphs built; nullptr when the fonts cannot do it.
inline std::unique_ptr<TFontList> FontTextList(std::u16string_view text, int32_t size,
                                               Cardinal colour, bool vert = false) {
  auto list = std::make_unique<TFontList>();
  list->FVert = vert;
  TFont font;
  font.Name = u"DejaVu Sans";
  font.Size = size;
  font.PixelsPerInch = 96;
  for (char16_t c : text) {
    auto e = std::make_unique<TEditTextData>();
    e->FCharacter = c;
    e->FStyleData.color.all = colour;
    e->FFontData = std::make_unique<TFontData>(font);
    if (!MeasureCharText(font, c, vert, e->FFontData->FTextInfo) ||
        !MeasureCharGlyph(font, c, vert, e->FFontData->FGlyphInfo))
      return nullptr;
    list->Add(std::move(e));
  }
  if (!BuildCharGlyphs(list.get(), 0, list->Count() - 1, false)) return nullptr;
  return list;
}

}  // namespace testsupport
