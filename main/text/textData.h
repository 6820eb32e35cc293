// The characters of a text layer: one TEditTextData per character, line breaks
// included (character 13 followed by 10), in reading order. The list owns its
// entries; alignment and vertical writing belong to the whole list. A layer
// owns, copies and measures its lists through what is declared here: the
// style of each character and the list's own flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main/raster/colorRec.h"
#include "main/raster/utfText.h"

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

// NOT BUILT YET: a character's font (FFontData with its metrics), coverage
// image and outline, which the text tool makes; an entry holds only its style,
// its UTF-16 code unit and its selection flag, and copy copies exactly those.
class TEditTextData {
 public:
  TEditTextData() = default;
  TEditTextData(const TEditTextData&) = delete;
  TEditTextData& operator=(const TEditTextData&) = delete;

  // Deep copy of every field this entry holds.
  void copy(const TEditTextData& src) {
    FStyleData = src.FStyleData;
    FCharacter = src.FCharacter;
    FIsSelect = src.FIsSelect;
  }

  SStyleData FStyleData;
  char16_t FCharacter = 0;
  bool FIsSelect = false;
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
