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

#include "main/raster/channel.h"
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

// One character: its font, style, UTF-16 code unit, selection flag, coverage
// image and flattened outline. An entry read from a file has no coverage
// image until it is drawn again from its outline.
class TEditTextData {
 public:
  TEditTextData() = default;
  TEditTextData(const TEditTextData&) = delete;
  TEditTextData& operator=(const TEditTextData&) = delete;

  // Deep copy of every field this entry holds. The other's coverage image is
  // taken only when it has pixels: an entry copied from one never drawn keeps
  // its own image as it was. False (the image left as it was) when memory for
  // the image runs out; every other field is copied.
  bool copy(const TEditTextData& src) {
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
    if (!src.FMask || src.FMask->Width() <= 0 || src.FMask->Height() <= 0) return true;
    if (!FMask) FMask = std::make_unique<TChannel>();
    if (!FMask->Resize(src.FMask->Width(), src.FMask->Height())) return false;
    (void)src.FMask->Blt(*FMask, 0, 0);
    return true;
  }

  std::unique_ptr<TFontData> FFontData;
  SStyleData FStyleData;
  char16_t FCharacter = 0;
  bool FIsSelect = false;
  // The rendered coverage of the character (0..255), absent until drawn.
  std::unique_ptr<TChannel> FMask;
  TApproximateOutLine outLine;
};

// The characters of one text, in reading order, with the alignment and
// writing direction of the whole text.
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
  // Puts item before the entry at index (0 to Count); nothing for an index
  // outside that or an absent item.
  void Insert(int32_t index, std::unique_ptr<TEditTextData> item) {
    if (index < 0 || index > Count() || !item) return;
    FItems.insert(FItems.begin() + index, std::move(item));
  }
  // Takes the entry at index out of the list; nullptr outside the list.
  std::unique_ptr<TEditTextData> Extract(int32_t index) {
    if (index < 0 || index >= Count()) return nullptr;
    std::unique_ptr<TEditTextData> item = std::move(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
    return item;
  }

  // Puts item at index in place of the entry there and hands back a deep
  // copy of the replaced entry (the list frees the entry itself); the text
  // undo swaps states with it. nullptr, the list unchanged, for an index
  // outside the list or an absent item.
  std::unique_ptr<TEditTextData> replaceData(int32_t index, std::unique_ptr<TEditTextData> item) {
    if (index < 0 || index >= Count() || !item) return nullptr;
    auto old = std::make_unique<TEditTextData>();
    (void)old->copy(*FItems[size_t(index)]);
    FItems[size_t(index)] = std::move(item);
    return old;
  }

  // Sets the point size of the fonts of entries first..last without
  // measuring them again; nothing unless both lie in the list and first <=
  // last.
  void changeFontSize(int32_t size, int32_t first, int32_t last) {
    if (first < 0 || last >= Count() || first > last) return;
    for (int32_t i = first; i <= last; ++i) {
      TFontData* fd = FItems[size_t(i)]->FFontData.get();
      if (fd && fd->FFont) fd->FFont->Size = size;
    }
  }

  // The layout cell of one character: the widest character of its font by
  // the ascent (horizontal) or by the ascent and descent less the internal
  // leading (vertical). (0, 0) outside the list or without font data.
  [[nodiscard]] sSize getFontSize(int32_t index) const {
    const TEditTextData* e = GetItem(index);
    if (!e || !e->FFontData) return sSize{0, 0};
    const TEXTMETRICW& tm = e->FFontData->FTextInfo;
    return FVert ? sSize{tm.tmMaxCharWidth, tm.tmAscent + tm.tmDescent - tm.tmInternalLeading}
                 : sSize{tm.tmMaxCharWidth, tm.tmAscent};
  }

  // Empties the list and appends a deep copy of every entry of src, then takes
  // its alignment and flags; nothing for an absent source.
  void copyAll(const TFontList* src) {
    if (src == nullptr || src == this) return;
    std::vector<std::unique_ptr<TEditTextData>> items;
    items.reserve(src->FItems.size());
    for (const auto& e : src->FItems) {
      auto c = std::make_unique<TEditTextData>();
      (void)c->copy(*e);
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
