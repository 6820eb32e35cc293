// Text lists built by hand: characters whose fonts name no installed face,
// with fixed text and glyph metrics and stored outlines of simple contours,
// so that everything drawn from them comes from the outlines alone and no
// test depends on the fonts of the machine. Free of the test framework.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "main/text/textData.h"

namespace testsupport {

// The face of every hand-built character: no machine has it.
inline constexpr char16_t kHandFace[] = u"Quillorama Hand Face";

// One character at 12 points: a black box of (5 + AShape % 3) x 9 pixels,
// its outline a closed quadrilateral in the coverage image's supersampled
// space (factor 8, y upwards) that leans by AShape, in AColor. Line breaks
// (13 and 10) carry the metrics and no outline, as the text tool stores them.
inline std::unique_ptr<TEditTextData> HandChar(char16_t ACharacter, uint32_t AColor,
                                               int32_t AShape = 0) {
  auto e = std::make_unique<TEditTextData>();
  e->FCharacter = ACharacter;
  TFont font;
  font.Name = kHandFace;
  font.Charset = 128;
  font.Size = 12;
  font.Color.all = AColor;
  e->FFontData = std::make_unique<TFontData>(font);
  TEXTMETRICW& tm = e->FFontData->FTextInfo;
  tm.tmHeight = 16;
  tm.tmAscent = 13;
  tm.tmDescent = 3;
  tm.tmInternalLeading = 2;
  tm.tmAveCharWidth = 8;
  tm.tmMaxCharWidth = 12;
  tm.tmWeight = 400;
  tm.tmCharSet = 128;
  e->FStyleData.color.all = AColor;
  e->FStyleData.antialias = true;
  if (ACharacter == 13 || ACharacter == 10) return e;
  const int32_t w = 5 + AShape % 3;
  const int32_t h = 9;
  GLYPHMETRICS& gm = e->FFontData->FGlyphInfo;
  gm.gmBlackBoxX = uint32_t(w);
  gm.gmBlackBoxY = uint32_t(h);
  gm.gmptGlyphOrigin = POINT{1, 10};
  gm.gmCellIncX = int16_t(w + 2);
  gm.gmCellIncY = int16_t(h + 3);
  const float lean = float(AShape % 4) * 3.0f;
  const float x0 = 8.0f;
  const float y0 = 8.0f;
  const float x1 = 8.0f + 8.0f * float(w);
  const float y1 = 8.0f + 8.0f * float(h);
  const sFPos p[4] = {{x0, y0}, {x1 - lean, y0}, {x1, y1}, {x0 + lean + 2.5f, y1 - 3.5f}};
  for (int32_t i = 0; i < 4; ++i)
    e->outLine.push_back(SApproximateCurve{p[i], p[(i + 1) % 4]});
  return e;
}

// The characters of AText (13 and 10 for a line break) in turn of three
// colours, each leaning by its place.
inline std::unique_ptr<TFontList> HandText(std::u16string_view AText, bool AVert = false,
                                           TTextAlignType AAlign = taLeft) {
  static constexpr uint32_t kColours[3] = {0xFF203080u, 0xFFC04010u, 0xC0108040u};
  auto list = std::make_unique<TFontList>();
  int32_t i = 0;
  for (char16_t c : AText) {
    list->Add(HandChar(c, kColours[i % 3], i));
    ++i;
  }
  list->FVert = AVert;
  list->FAlign = AAlign;
  return list;
}

}  // namespace testsupport
