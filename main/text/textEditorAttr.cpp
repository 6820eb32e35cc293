// The attribute changes of the text editor (the font window's controls) and
// the attributes it reads back for the font window.
#include <algorithm>
#include <cstdint>

#include "main/fonts/fontEngine.h"
#include "main/text/textEditor.h"
#include "main/text/textEntryMetrics.h"
#include "main/text/textGlyphs.h"

namespace {

using text_entry::CharAt;
using text_entry::kCR;
using text_entry::kLF;

// Entries without font data give null here, and every caller counts null as differing from the
// wanted value so that such entries never stop a change.
const TFont* FontOf(const TEditTextData& AEntry) {
  return AEntry.FFontData ? AEntry.FFontData->FFont.get() : nullptr;
}

// A range ending before a line break takes the break (13 and its 10) too.
int32_t OverBreak(const TFontList& AList, int32_t ALast) {
  // If the entry after ALast is a 13, the range grows over that 13 and its 10, but never past the
  // last entry. Example: in "ab\r\n" with ALast 1, entry 2 is 13, so the result is min(3, 3) = 3.
  if (CharAt(AList, ALast + 1) != kCR) return ALast;
  return std::min(ALast + 2, AList.Count() - 1);
}

// The first selected entry of AFirst to ALast for which ADiffers holds, or -1.
template <typename TPred>
int32_t FirstDiffering(const TFontList& AList, int32_t AFirst, int32_t ALast, TPred ADiffers) {
  // Only selected entries are tested; unselected ones inside the range are passed over here, but
  // the range handed on still includes them.
  for (int32_t i = AFirst; i <= ALast; ++i) {
    const TEditTextData& e = *AList.GetItem(i);
    if (e.FIsSelect && ADiffers(e)) return i;
  }
  return -1;
}

// The first entry of the line holding AIndex (a break belongs to the line it
// ends).
int32_t LineFirst(const TFontList& AList, int32_t AIndex) {
  // The scan starts one before AIndex, so a 10 at AIndex itself stays in its own line. Example:
  // "ab\r\ncd" gives 4 for AIndex 4 and 0 for AIndex 3.
  for (int32_t i = AIndex - 1; i >= 0; --i)
    if (CharAt(AList, i) == kLF) return i + 1;
  return 0;
}

// The last entry of the line holding AIndex: the 10 of the break ending it,
// or the last entry of the text.
int32_t LineLast(const TFontList& AList, int32_t AIndex) {
  // A 13 followed by 10 ends the line at the 10. A lone 13 ends it at the 13 itself.
  const int32_t n = AList.Count();
  for (int32_t i = AIndex; i < n; ++i) {
    const char16_t c = CharAt(AList, i);
    if (c == kLF) return i;
    if (c == kCR) return CharAt(AList, i + 1) == kLF ? i + 1 : i;
  }
  return n - 1;
}

// Entries without a font are left unchanged. The bit is set or cleared in place, and the other
// style bits are kept.
void SetStyleBit(TEditTextData& AEntry, uint8_t ABit, bool AOn) {
  if (!AEntry.FFontData || !AEntry.FFontData->FFont) return;
  uint8_t& style = AEntry.FFontData->FFont->Style;
  style = uint8_t(AOn ? (style | ABit) : (style & ~ABit));
}

}  // namespace

// The range is clamped to the text, and the undo step is pushed before any entry changes so that
// it holds the old values. Then each entry is changed and optionally measured again, the range's
// glyphs are rebuilt, and layout runs once at the end.
void TFontTextEditor::changeRange(int32_t AFirst, int32_t ALast, TEditType AUndo, bool AMeasure,
                                  const std::function<void(TEditTextData&)>& AChange) {
  TFontList& list = *FTextList;
  AFirst = std::max(AFirst, 0);
  ALast = std::min(ALast, list.Count() - 1);
  // Catches an empty text, where ALast becomes -1, and any range lying wholly outside the text.
  if (ALast < AFirst) return;
  // A change that cannot be undone is not made.
  if (AUndo != etNone && !FUndoMngr->pushUndo(list, AFirst, ALast, AUndo)) return;
  for (int32_t i = AFirst; i <= ALast; ++i) {
    TEditTextData& e = *list.GetItem(i);
    AChange(e);
    // A font that cannot be measured leaves the entry's metrics zeroed.
    if (AMeasure) (void)measureEntry(e);
  }
  // A glyph that cannot be built stays without its image and is left out by
  // layout.
  (void)BuildCharGlyphs(&list, AFirst, ALast, list.FMask);
  updateLayout();
}

void TFontTextEditor::changeSelected(TEditType AUndo, bool AMeasure,
                                     const std::function<void(TEditTextData&)>& AChange) {
  int32_t first = 0, last = 0;
  if (!getSelectRange(first, last)) return;
  // Runs from the first to the last selected entry, over any following break. Unselected entries
  // in between are changed as well.
  changeRange(first, OverBreak(*FTextList, last), AUndo, AMeasure, AChange);
}

// ---------------------------------------------------------------------------
// Face, character set, size

void TFontTextEditor::changeFaceName(const std::u16string& AFace, uint8_t ACharSet, bool AUpdate) {
  // The stored face and character set are kept even when AUpdate is false or nothing is selected.
  FFaceName = AFace;
  FCharSet = ACharSet;
  if (!AUpdate) return;
  int32_t first = 0, last = 0;
  if (!getSelectRange(first, last)) return;
  // If every selected entry already has the face, no undo step is pushed and nothing changes.
  // Otherwise the change starts at the first entry that differs.
  first = FirstDiffering(*FTextList, first, last, [&](const TEditTextData& e) {
    const TFont* f = FontOf(e);
    return f == nullptr || f->Name != AFace;
  });
  if (first < 0) return;
  // Entries are measured again because the face changes their metrics. The character set is
  // written together with the name.
  changeRange(first, OverBreak(*FTextList, last), etChangeFont, true, [&](TEditTextData& e) {
    if (!e.FFontData || !e.FFontData->FFont) return;
    e.FFontData->FFont->Name = AFace;
    e.FFontData->FFont->Charset = ACharSet;
  });
}

void TFontTextEditor::changeCharset(uint8_t ACharSet, bool AUpdate) {
  FCharSet = ACharSet;
  if (!AUpdate) return;
  int32_t first = 0, last = 0;
  if (!getSelectRange(first, last)) return;
  first = FirstDiffering(*FTextList, first, last, [&](const TEditTextData& e) {
    const TFont* f = FontOf(e);
    return f == nullptr || f->Charset != ACharSet;
  });
  if (first < 0) return;
  // Passing etNone means no undo step is pushed for a character-set change.
  changeRange(first, OverBreak(*FTextList, last), etNone, true, [&](TEditTextData& e) {
    if (e.FFontData && e.FFontData->FFont) e.FFontData->FFont->Charset = ACharSet;
  });
}

void TFontTextEditor::changeFontSize(int32_t ASize, bool AUpdate) {
  FFontSize = ASize;
  if (!AUpdate) return;
  int32_t first = 0, last = 0;
  if (!getSelectRange(first, last)) return;
  first = FirstDiffering(*FTextList, first, last, [&](const TEditTextData& e) {
    const TFont* f = FontOf(e);
    return f == nullptr || f->Size != ASize;
  });
  if (first < 0) return;
  // Computed once, outside the per-entry loop, and stored negated in Height alongside Size.
  const int32_t height = -EmPixels(ASize);
  changeRange(first, OverBreak(*FTextList, last), etChangeSize, true, [&](TEditTextData& e) {
    if (!e.FFontData || !e.FFontData->FFont) return;
    e.FFontData->FFont->Size = ASize;
    e.FFontData->FFont->Height = height;
  });
}

// ---------------------------------------------------------------------------
// Kerning, leading

void TFontTextEditor::changeKerning(int32_t AKerning, bool AUpdate) {
  // With a selection, the change starts at the first selected entry whose kerning differs. Without
  // one, only the entry left of the caret changes.
  FKerning = AKerning;
  if (!AUpdate) return;
  const TFontList& list = *FTextList;
  if (list.Count() == 0) return;
  int32_t first = 0, last = 0;
  if (hasSelection() && getSelectRange(first, last)) {
    first = FirstDiffering(list, first, last, [&](const TEditTextData& e) {
      return e.FStyleData.kerning != AKerning;
    });
    if (first < 0) return;
  } else {
    // The entry before the caret, clamped: a caret at 0 takes entry 0, and a caret at Count takes
    // the last entry.
    first = last = std::clamp(FCurIdx - 1, 0, list.Count() - 1);
  }
  // No measuring is needed, because kerning is added to each step by layout rather than stored in
  // an entry's metrics.
  changeRange(first, OverBreak(list, last), etChangeKerning, false,
              [&](TEditTextData& e) { e.FStyleData.kerning = AKerning; });
}

// Leading always covers whole lines, from LineFirst of the first entry to LineLast of the last.
// Without a selection, the entry at the caret is used, not the one before it.
void TFontTextEditor::changeLeading(int32_t ALeading, bool AUpdate) {
  FLeading = ALeading;
  if (!AUpdate) return;
  const TFontList& list = *FTextList;
  if (list.Count() == 0) return;
  int32_t first = 0, last = 0;
  if (hasSelection() && getSelectRange(first, last)) {
    const int32_t differs = FirstDiffering(list, first, last, [&](const TEditTextData& e) {
      return e.FStyleData.leading != ALeading;
    });
    // The whole lines take it even when no leading differs.
    if (differs >= 0) first = differs;
  } else {
    first = last = std::clamp(FCurIdx, 0, list.Count() - 1);
  }
  changeRange(LineFirst(list, first), LineLast(list, last), etChangeLeading, false,
              [&](TEditTextData& e) { e.FStyleData.leading = ALeading; });
}

// ---------------------------------------------------------------------------
// Styles

void TFontTextEditor::changeItalic(bool AOn, bool AUpdate) {
  FIsItalic = AOn;
  // Italic and bold push their own undo steps; underline and strike-out below pass etNone and push
  // none.
  if (AUpdate) changeSelected(etChangeItalic, true, [&](TEditTextData& e) { SetStyleBit(e, fsItalic, AOn); });
}

void TFontTextEditor::changeBold(bool AOn, bool AUpdate) {
  FIsBold = AOn;
  if (AUpdate) changeSelected(etChangeBold, true, [&](TEditTextData& e) { SetStyleBit(e, fsBold, AOn); });
}

void TFontTextEditor::changeUnderline(bool AOn, bool AUpdate) {
  FIsUnderLine = AOn;
  if (AUpdate) changeSelected(etNone, true, [&](TEditTextData& e) { SetStyleBit(e, fsUnderline, AOn); });
}

void TFontTextEditor::changeStrikeLine(bool AOn, bool AUpdate) {
  FIsStrikeLine = AOn;
  if (AUpdate) changeSelected(etNone, true, [&](TEditTextData& e) { SetStyleBit(e, fsStrikeOut, AOn); });
}

// ---------------------------------------------------------------------------
// Direction, alignment, colour

void TFontTextEditor::changeVert(bool AVert, bool AUpdate) {
  TFontList& list = *FTextList;
  // When AUpdate is false nothing is stored, unlike the attribute setters above.
  if (!AUpdate || list.FVert == AVert) return;
  if (list.Count() == 0) {
    list.FVert = AVert;
    updateLayout();
    return;
  }
  // The step keeps the direction before the change; every entry is measured
  // again in the new one.
  if (!FUndoMngr->pushUndo(list, 0, list.Count() - 1, etChangeVert)) return;
  list.FVert = AVert;
  // The change does nothing itself. It remeasures every entry, rebuilds all glyphs and lays out
  // again. Passing etNone avoids a second undo step after the one pushed above.
  changeRange(0, list.Count() - 1, etNone, true, [](TEditTextData&) {});
}

void TFontTextEditor::changeAlign(TTextAlignType AAlign, bool AUpdate) {
  TFontList& list = *FTextList;
  if (!AUpdate || list.FAlign == AAlign) return;
  if (list.Count() == 0) {
    list.FAlign = AAlign;
    updateLayout();
    return;
  }
  if (!FUndoMngr->pushUndo(list, 0, list.Count() - 1, etChangeAlign)) return;
  list.FAlign = AAlign;
  // Alignment only moves lines, so entries are not measured again.
  changeRange(0, list.Count() - 1, etNone, false, [](TEditTextData&) {});
}

void TFontTextEditor::changeColor(int32_t ARed, int32_t AGreen, int32_t ABlue, bool AUpdate) {
  // Each component is clamped to 0..255. Example: 300 gives 255, and -5 gives 0.
  const auto component = [](int32_t v) { return uint8_t(std::clamp(v, 0, 255)); };
  const uint8_t r = component(ARed), g = component(AGreen), b = component(ABlue);
  FFontColor.R = r;
  FFontColor.G = g;
  FFontColor.B = b;
  if (!AUpdate) return;
  changeSelected(etChangeColor, false, [&](TEditTextData& e) {
    e.FStyleData.color.R = r;
    e.FStyleData.color.G = g;
    e.FStyleData.color.B = b;
  });
}

// ---------------------------------------------------------------------------
// Reading attributes back

bool TFontTextEditor::getFontWinInfo(SFontWinInfo& AInfo) {
  // Returns false on an empty text. The first selected entry, or else the entry left of the caret,
  // supplies every field. Font fields are left as they were when that entry has no font.
  const TFontList& list = *FTextList;
  if (list.Count() == 0) return false;
  int32_t first = 0, last = 0;
  const bool selected = hasSelection() && getSelectRange(first, last);
  if (!selected) first = last = std::clamp(FCurIdx - 1, 0, list.Count() - 1);
  const TEditTextData& e = *list.GetItem(first);
  if (const TFont* f = FontOf(e)) {
    AInfo.faceName = f->Name;
    AInfo.charSet = uint8_t(f->Charset);
    AInfo.pointNum = f->Size;
    AInfo.italic = (f->Style & fsItalic) != 0;
    AInfo.bold = (f->Style & fsBold) != 0;
  }
  AInfo.kerning = e.FStyleData.kerning;
  AInfo.leading = e.FStyleData.leading;
  AInfo.color = e.FStyleData.color;
  AInfo.align = list.FAlign;
  AInfo.vert = list.FVert;
  // Italic and bold stay true only if every selected entry has them. An entry without a font
  // counts as having neither.
  if (selected) {
    for (int32_t i = first; i <= last; ++i) {
      const TEditTextData& s = *list.GetItem(i);
      if (!s.FIsSelect) continue;
      const TFont* f = FontOf(s);
      const uint8_t style = f != nullptr ? f->Style : 0;
      if ((style & fsItalic) == 0) AInfo.italic = false;
      if ((style & fsBold) == 0) AInfo.bold = false;
    }
  }
  // The editor's flags are reset to the values reported, so the next toggle starts from what the
  // font window shows.
  FIsBold = AInfo.bold;
  FIsItalic = AInfo.italic;
  return true;
}

void TFontTextEditor::setCurIdxParam() {
  const TFontList& list = *FTextList;
  if (list.Count() == 0) return;
  // Reads the entry at the caret itself, clamped to the last entry, unlike getFontWinInfo, which
  // reads the one before it.
  const TEditTextData& e = *list.GetItem(std::clamp(FCurIdx, 0, list.Count() - 1));
  if (const TFont* f = FontOf(e)) {
    FFaceName = f->Name;
    FCharSet = uint8_t(f->Charset);
    FFontSize = f->Size;
    FIsItalic = (f->Style & fsItalic) != 0;
    FIsBold = (f->Style & fsBold) != 0;
    FIsUnderLine = (f->Style & fsUnderline) != 0;
    FIsStrikeLine = (f->Style & fsStrikeOut) != 0;
  }
  FKerning = e.FStyleData.kerning;
  FLeading = e.FStyleData.leading;
  FFontColor = e.FStyleData.color;
}
