// Text of the toolkit's own controls: the font record its surfaces draw with,
// the choice of the interface face, and the text layer that measures and
// rasterises. The layer belongs to the window system: the Qt side installs
// one at start-up; without it (headless) there are no faces and no text, and
// every text operation answers false.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "main/raster/ttc.h"

// The toolkit's measuring flag of the formatted-text drawing: the text is
// measured into the rectangle, nothing is drawn.
inline constexpr uint32_t DT_CALCRECT = 0x0400;

// Character sets of the window system's fonts the toolkit names.
inline constexpr uint8_t DEFAULT_CHARSET = 1;
inline constexpr uint8_t SHIFTJIS_CHARSET = 128;

// A font of the toolkit: a face of the window system (Height is the character
// height in pixels) and the character set the face must cover.
struct TUIFont : TDisplayFont {
  uint8_t Charset = DEFAULT_CHARSET;
};

// What the window system does with text for the toolkit.
class TUITextLayer {
 public:
  virtual ~TUITextLayer() = default;
  // Whether a family of exactly this name (compared without regard to case)
  // covers the character set.
  [[nodiscard]] virtual bool FontFamilyExists(std::u16string_view FaceName,
                                              uint8_t Charset) const = 0;
  // The rectangle str needs with format (DT_ flags): Rect's left and top
  // stay, its right and bottom are set. False when it cannot be measured.
  virtual bool MeasureText(const TUIFont& Font, std::u16string_view Str, uint32_t Format,
                           sRect& Rect) const = 0;
  // The coverage of str laid out in a Width x Height box with format: one
  // byte a pixel, rows top-down, 0 untouched .. 255 fully covered. False when
  // it cannot be drawn.
  virtual bool RenderText(const TUIFont& Font, std::u16string_view Str, uint32_t Format,
                          int32_t Width, int32_t Height, std::vector<uint8_t>& Coverage) const = 0;
};

// The installed text layer, nullptr when there is none.
[[nodiscard]] TUITextLayer* UITextLayer();
// Installs a text layer (nullptr removes it) and returns the one it replaces.
// The layer must outlive its installation.
TUITextLayer* SetUITextLayer(TUITextLayer* Layer);

// Whether the installed text layer has the face for the character set; false
// without a text layer.
[[nodiscard]] bool FontFamilyExists(std::u16string_view FaceName, uint8_t Charset);

// Gives Font the character set Charset and the first of the interface faces
// that exists for it, with that face's height: "Tahoma" 11, "Microsoft Sans
// Serif" 11, "MS UI Gothic" 12, "ＭＳ Ｐゴシック" 12, "Arial" 11, then the
// fallback face IPAPGothic 12. When none exists only the character set
// changes and the answer is false.
bool SelectUIFont(TUIFont& Font, uint8_t Charset);
