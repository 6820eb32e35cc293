// The text of the toolkit's surfaces on Qt's fonts: faces looked up in the
// font database by the writing system of the character set, text measured
// with the font's metrics and laid out as the DT_ flags say, glyph coverage
// rasterised into an 8-bit alpha image. Every operation needs the
// application object (fonts exist only while it does) and answers false
// without it.
#pragma once

#include "main/ui/uiText.h"

class QtUITextLayer final : public TUITextLayer {
 public:
  // Character set 128 asks for a Japanese family, 0 for a Latin one, any
  // other for any family. Names compare whole, without regard to case.
  [[nodiscard]] bool FontFamilyExists(std::u16string_view FaceName, uint8_t Charset) const override;
  // Without DT_WORDBREAK the rectangle grows to the widest line; with it the
  // lines wrap at the rectangle's width (a word wider than that keeps its
  // line and widens the rectangle). DT_CALCRECT is ignored; any flag a
  // display context does not know is refused.
  bool MeasureText(const TUIFont& Font, std::u16string_view Str, uint32_t Format,
                   sRect& Rect) const override;
  bool RenderText(const TUIFont& Font, std::u16string_view Str, uint32_t Format, int32_t Width,
                  int32_t Height, std::vector<uint8_t>& Coverage) const override;
};

// Installs the process's one Qt text layer as the toolkit's text layer.
void InstallQtUITextLayer();
