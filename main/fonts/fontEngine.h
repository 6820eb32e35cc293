// The font engine of the process: glyph indices, text and glyph metrics,
// glyph outlines in the cubic outline buffer form (cubicOutline.h), gray
// glyph bitmaps and the installed families. One engine serves the whole
// process; tests put their own in its place with TScopedFontEngine.
//
// Fixed choices of the engine on the installed fonts (freetypeEngine.cpp):
// 96 pixels per inch, so an em is round(points x 4 / 3) pixels (a third
// never ties); outlines unhinted; a missing bold or italic face is made by
// emboldening or by shearing x by 0.2 y.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "main/system/winRecords.h"

// The glyph index that marks a character the face lacks.
inline constexpr uint32_t kMissingGlyph = 0xFFFF;
// The face that draws what a chosen face lacks and that a new font carries.
inline constexpr std::u16string_view kDefaultFaceName = u"IPAPGothic";
// Style bits, the same as the text's font styles.
inline constexpr uint8_t kFontStyleBold = 0x1;
inline constexpr uint8_t kFontStyleItalic = 0x2;
inline constexpr uint8_t kFontStyleUnderline = 0x4;
inline constexpr uint8_t kFontStyleStrikeOut = 0x8;
// Character sets that name no language: any family belongs to it.
inline constexpr uint16_t kDefaultCharset = 1;

// One font as the engine selects it. A face name starting with "@" is the
// vertical face of the family after it: its full-width characters are the
// vertical forms, turned a quarter left, so that the vertical transform sets
// them upright.
struct SFontRequest {
  std::u16string Face;
  uint16_t Charset = 0;
  int32_t Size = 0;  // points
  uint8_t Style = 0;
};

class TFontEngine {
 public:
  TFontEngine() = default;
  TFontEngine(const TFontEngine&) = delete;
  TFontEngine& operator=(const TFontEngine&) = delete;
  virtual ~TFontEngine() = default;

  // The glyph index of ACharacter in the font's face; kMissingGlyph when the
  // face lacks it or is not installed.
  [[nodiscard]] virtual uint32_t GlyphIndex(const SFontRequest& AFont, char32_t ACharacter) = 0;
  // The font's text metrics; false (AMetrics zeroed) when the face is not
  // installed or the size is not 1..3072 points.
  [[nodiscard]] virtual bool TextMetrics(const SFontRequest& AFont, TEXTMETRICW& AMetrics) = 0;
  // The glyph's metrics under the horizontal transform or the vertical one
  // (a quarter turn right: x' = y, y' = -x), and, when AOutline is given,
  // its outline buffer (empty for a glyph without contours). A character the
  // face lacks draws the face's missing-glyph shape. False when the face is
  // not installed, the size is out of range or the glyph cannot be read.
  [[nodiscard]] virtual bool GlyphOutline(const SFontRequest& AFont, char32_t ACharacter,
                                          bool AVert, GLYPHMETRICS& AMetrics,
                                          std::vector<uint8_t>* AOutline) = 0;
  // The glyph's gray image in 65 levels (0..64), rows top-down, each padded
  // to a multiple of 4 bytes, gmBlackBoxX by gmBlackBoxY of AMetrics; empty
  // for a glyph without contours. False, AMetrics zeroed, as GlyphOutline,
  // and for a black box side above 4096 pixels.
  [[nodiscard]] virtual bool GlyphGray(const SFontRequest& AFont, char32_t ACharacter, bool AVert,
                                       GLYPHMETRICS& AMetrics, std::vector<uint8_t>& ABits) = 0;
  // The installed families of a character set, sorted, each once.
  [[nodiscard]] virtual std::vector<std::u16string> Families(uint16_t ACharset) = 0;
  // A family of exactly that name (compared ignoring case) is installed for
  // the character set; "@X" when X is and covers Japanese.
  [[nodiscard]] virtual bool FamilyExists(std::u16string_view AFace, uint16_t ACharset) = 0;
};

// The engine in use: the one a TScopedFontEngine put in place, else the
// engine on the installed fonts, made on first use.
[[nodiscard]] TFontEngine& CurrentFontEngine();

// Puts an engine in place of the current one for its lifetime.
class TScopedFontEngine {
 public:
  explicit TScopedFontEngine(TFontEngine& engine);
  ~TScopedFontEngine();
  TScopedFontEngine(const TScopedFontEngine&) = delete;
  TScopedFontEngine& operator=(const TScopedFontEngine&) = delete;

 private:
  TFontEngine* FPrevious;
};

// True when the current engine has a family of exactly AFace (ignoring
// case, never a substitute) in the character set.
[[nodiscard]] bool FontFamilyExists(std::u16string_view AFace, uint16_t ACharset);

// Points to pixels per em at 96 pixels per inch; 0 for sizes outside
// 1..3072 points.
[[nodiscard]] int32_t EmPixels(int32_t APoints);

// The languages a character set stands for (fontconfig's language tags), all
// of which a family must cover to belong to it: 0 en, 128 ja, 129 and 130 ko,
// 134 zh-cn, 136 zh-tw, 161 el, 162 tr, 163 vi, 177 he, 178 ar, 186 lt and
// lv, 204 ru, 222 th, 238 cs, pl and hu, 77 and 255 en. Character set 1
// stands for any family (an empty list, *AAny true); 2, the symbol set, for
// the families that cover no language at all (an empty list, *AAny false).
// False for a character set without languages.
[[nodiscard]] bool CharsetLanguages(uint16_t ACharset, std::span<const char* const>& ALanguages,
                                    bool& AAny);

// Face names compared as the font families are: equal ignoring the case of
// Latin, Greek, Cyrillic and full-width Latin letters.
[[nodiscard]] bool SameFaceName(std::u16string_view a, std::u16string_view b);
// The name with those letters in lower case: two names are the same face
// name exactly when their folded names are equal.
[[nodiscard]] std::u16string FoldedFaceName(std::u16string_view AName);

// The engine on the installed fonts (fontconfig finds them, FreeType reads
// them). Made by CurrentFontEngine; a test may make its own.
[[nodiscard]] std::unique_ptr<TFontEngine> MakeInstalledFontEngine();
