// The characters of a text layer: one TEditTextData per character, line breaks
// included (character 13 followed by 10), in reading order. The list owns its
// entries; alignment and vertical writing belong to the whole list. Each
// entry carries its own font with the font's metrics and its flattened
// outline, so a stored text can be drawn again without the fonts that made it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"
#include "main/raster/utfText.h"
#include "main/system/winRecords.h"

enum TTextAlignType : uint8_t { taLeft, taCenter, taRight };

// The style of one character. Only the leading of a line-break entry (10)
// counts in layout; border, outline and antialias are kept and copied.
struct SStyleData {
  int32_t kerning = 0;
  int32_t leading = 0;
  sBGRA color{};
  bool border = false;
  bool outline = false;
  bool antialias = true;
};

// One segment of a character's flattened outline, in the supersampled space
// of its coverage image (y growing upwards). 16 bytes in the files.
struct SApproximateCurve {
  sFPos startPoint;
  sFPos endPoint;
};
using TApproximateOutLine = std::vector<SApproximateCurve>;

enum TFontStyle : uint8_t { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };

// The font description of one character: what the platform's font engine
// needs to select it again.
struct TFont {
  std::u16string Name;
  uint16_t Charset = 0;
  int32_t Size = 0;   // points
  uint8_t Style = 0;  // TFontStyle bits
  sBGRA Color{};
  int32_t Height = 0;
  uint8_t Pitch = 0;
  int32_t Orientation = 0;
  uint8_t Quality = 0;
  int32_t PixelsPerInch = 96;
};

// The font of one character with its metrics as measured for that character.
class TFontData {
 public:
  // No font yet: the file and clipboard readers fill it.
  TFontData() = default;
  explicit TFontData(const TFont& font) : FFont(std::make_unique<TFont>(font)) {}
  TFontData(const TFontData&) = delete;
  TFontData& operator=(const TFontData&) = delete;

  // Takes the other's font attributes (creating the font when missing; none
  // when the other has none) and both metric records.
  void copy(const TFontData& src) {
    if (!src.FFont) {
      FFont.reset();
    } else {
      if (!FFont) FFont = std::make_unique<TFont>();
      *FFont = *src.FFont;
    }
    FTextInfo = src.FTextInfo;
    FGlyphInfo = src.FGlyphInfo;
  }
  // Clears italic, bold, underline and strike-out.
  void initFontStyle() {
    if (FFont) FFont->Style = 0;
  }

  std::unique_ptr<TFont> FFont;
  TEXTMETRICW FTextInfo{};
  GLYPHMETRICS FGlyphInfo{};
};

// One character: its font, style, UTF-16 code unit, selection flag and
// flattened outline.
// NOT BUILT YET: the character's coverage image (FMask), which the text tool
// renders; an entry read from a file holds its outline only.
class TEditTextData {
 public:
  TEditTextData() = default;
  TEditTextData(const TEditTextData&) = delete;
  TEditTextData& operator=(const TEditTextData&) = delete;

  // Deep copy of every field this entry holds.
  void copy(const TEditTextData& src) {
    if (!src.FFontData) {
      FFontData.reset();
    } else {
      if (!FFontData) FFontData = std::make_unique<TFontData>();
      FFontData->copy(*src.FFontData);
    }
    FStyleData = src.FStyleData;
    FCharacter = src.FCharacter;
    FIsSelect = src.FIsSelect;
    outLine = src.outLine;
  }

  std::unique_ptr<TFontData> FFontData;
  SStyleData FStyleData;
  char16_t FCharacter = 0;
  bool FIsSelect = false;
  TApproximateOutLine outLine;
};

// NOT BUILT YET: layout and rendering of the list by the text tool; a list
// only owns, copies and measures its entries (calcMemSize: 4 bytes an entry)
// and spells its text (getText).
class TFontList {
 public:
  TFontList() = default;
  TFontList(const TFontList&) = delete;
  TFontList& operator=(const TFontList&) = delete;

  [[nodiscard]] int32_t Count() const { return int32_t(FItems.size()); }
  // nullptr outside the list.
  [[nodiscard]] TEditTextData* GetItem(int32_t index) const {
    return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
  }
  void Add(std::unique_ptr<TEditTextData> item) { FItems.push_back(std::move(item)); }
  void Clear() { FItems.clear(); }

  // Empties the list and appends a deep copy of every entry of src, then takes
  // its alignment and flags; nothing for an absent source.
  void copyAll(const TFontList* src) {
    if (src == nullptr || src == this) return;
    std::vector<std::unique_ptr<TEditTextData>> items;
    items.reserve(src->FItems.size());
    for (const auto& e : src->FItems) {
      auto c = std::make_unique<TEditTextData>();
      c->copy(*e);
      items.push_back(std::move(c));
    }
    FItems = std::move(items);
    FAlign = src->FAlign;
    FVert = src->FVert;
    FMask = src->FMask;
  }

  // The document's memory estimate counts 4 bytes per entry.
  [[nodiscard]] uint32_t calcMemSize() const { return uint32_t(FItems.size()) * 4; }

  // The characters in order as UTF-8 (the document uses it as the title of
  // a text layer), the line-break entries 13 and 10 left out. A surrogate
  // without its partner becomes U+FFFD.
  [[nodiscard]] std::string getText() const {
    std::string s;
    const size_t n = FItems.size();
    for (size_t i = 0; i < n; ++i) {
      const char32_t c = FItems[i]->FCharacter;
      if (c == 13 || c == 10) continue;
      char32_t cp = c;
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && FItems[i + 1]->FCharacter >= 0xDC00 &&
          FItems[i + 1]->FCharacter <= 0xDFFF) {
        cp = 0x10000 + ((c - 0xD800) << 10) + (char32_t(FItems[i + 1]->FCharacter) - 0xDC00);
        ++i;
      } else if (c >= 0xD800 && c <= 0xDFFF) {
        cp = 0xFFFD;
      }
      AppendUtf8(s, cp);
    }
    return s;
  }

  TTextAlignType FAlign = taLeft;
  bool FVert = false;
  bool FMask = false;

 private:
  std::vector<std::unique_ptr<TEditTextData>> FItems;
};
