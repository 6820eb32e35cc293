/*
 * The editing core of the in-canvas text editor, with global factory pointers that make editors
 * and font windows. The constructor copies the text and lays it out. keyDown sets edit-type flags,
 * and Delete is carried out there at once; the flags then decide what keyPress does through
 * doEdit. doEdit deletes any selection first, then backs up, deletes or inserts one character.
 * Insertion and deletion keep each line break as a 13 entry followed by a 10 entry. Each public
 * change ends with updateLayout, which recomputes the caret point and the display rectangle.
 */
#include "main/text/textEditor.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "main/fonts/fontEngine.h"
#include "main/raster/vch.h"
#include "main/raster/vclUtil.h"
#include "main/system/virtualKeys.h"
#include "main/text/fontRequest.h"
#include "main/text/textEntryMetrics.h"
#include "main/text/textGlyphs.h"

namespace {

using text_entry::CharAt;
using text_entry::kCR;
using text_entry::kLF;

// Installed once at start by the program (or a test) before any window
// opens; read on the window thread.
TTextEditorFactory gTextEditorFactory = &MakeFontTextEditor;
TFontWindowFactory gFontWindowFactory = nullptr;

// Entered in place of any surrogate, so no entry ever holds half of a pair.
constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t c) {
  // For example, U+1F600 is the units 0xD83D 0xDE00, and 0xD83D falls in this range.
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Whether the font's own outline of the character has contours (the
// engine's answer, no face chosen for the character).
bool HasNativeOutline(const TFont& AFont, char16_t AChar, bool AVert) {
  GLYPHMETRICS gm{};
  std::vector<uint8_t> buffer;
  // A call that succeeds but fills no bytes also counts as having no outline.
  return CurrentFontEngine().GlyphOutline(FontRequestOf(AFont), AChar, AVert, gm, &buffer) &&
         !buffer.empty();
}

// The keys that type a character: Enter, space, digits, letters, the number
// pad's digits and operators (not its decimal point), the punctuation keys
// and the input method's key.
bool IsTypingKey(uint16_t AKey) {
  // These are virtual key codes: 96 to 107 cover the number pad's digits, multiply and add, and
  // 109 and 111 are subtract and divide. That leaves 108 and 110 outside every range.
  return AKey == 13 || AKey == 32 || (AKey >= 48 && AKey <= 57) || (AKey >= 65 && AKey <= 90) ||
         (AKey >= 96 && AKey <= 107) || AKey == 109 || AKey == 111 ||
         (AKey >= 186 && AKey <= 226) || AKey == 229;
}

}  // namespace

void SetTextEditorFactory(TTextEditorFactory AFactory) {
  gTextEditorFactory = AFactory;
}
TTextEditorFactory TextEditorFactory() {
  return gTextEditorFactory;
}
void SetFontWindowFactory(TFontWindowFactory AFactory) {
  gFontWindowFactory = AFactory;
}
TFontWindowFactory FontWindowFactory() {
  return gFontWindowFactory;
}

std::unique_ptr<TFontTextEditor> MakeFontTextEditor(IDocumentWindow* AWindow, const TPoint& ADstPos,
                                                    const sBox& ABox, const TFontList* AList,
                                                    bool ATargetMask, bool AMakeTextLayer) {
  // A failed allocation yields nullptr, so the caller gets no editor instead of an exception.
  try {
    return std::make_unique<TFontTextEditor>(AWindow, AMakeTextLayer, ATargetMask, AList, ABox,
                                             ADstPos);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Lifecycle

TFontTextEditor::TFontTextEditor()
    : TFontTextEditor(nullptr, false, false, nullptr, sBox{}, TPoint{0, 0}) {}

TFontTextEditor::TFontTextEditor(IDocumentWindow* AWindow, bool AMakeTextLayer, bool AMask,
                                 const TFontList* AList, const sBox& ARenderBox,
                                 const TPoint& ADstPos)
    : FDstPos(ADstPos),
      FIsMakeTextLayer(AMakeTextLayer),
      FWND(AWindow),
      FUndoMngr(std::make_unique<TTextUndoMngr>()),
      FCaretPos(ADstPos) {
  FFontColor.all = 0xFF000000u;
  // A zero-sized box leaves FRenderBox at its default.
  if (ARenderBox.w != 0 || ARenderBox.h != 0) FRenderBox = ARenderBox;
  // The rectangle starts as a single point at the origin: left equals right and top equals bottom.
  FDisplayRect = sRect{{{ADstPos.x, ADstPos.y, ADstPos.x, ADstPos.y}}};
  FTextList = std::make_unique<TFontList>();
  if (AList != nullptr) {
    FTextList->copyAll(AList);
    // This copy is taken before font substitution, so cancel restores the fonts as they were
    // stored.
    FTextListOrg = std::make_unique<TFontList>();
    FTextListOrg->copyAll(AList);
    // A font that cannot be measured leaves its entry as stored.
    (void)SubstituteMissingFonts(*FTextList);
  } else {
    FTextList->FMask = AMask;
  }
  updateLayout();
}

TFontTextEditor::~TFontTextEditor() = default;

void TFontTextEditor::setUndoMask(const CBlockVCH& AMask) {
  // An empty mask leaves any copy kept earlier in place.
  if (AMask.Width() <= 0 || AMask.Height() <= 0) return;
  try {
    FUndoMask = std::make_unique<CBlockVCH>(AMask);
  } catch (const std::bad_alloc&) {
    // When the copy cannot be allocated, no mask is kept and no exception leaves the call.
    FUndoMask.reset();
  }
}

void TFontTextEditor::cancel() {
  // A new text has no original, so cancel leaves it as typed.
  if (FTextListOrg == nullptr) return;
  FTextList->copyAll(FTextListOrg.get());
  // The restored text may be shorter: a caret at 8 over a 5-entry original becomes 5.
  FCurIdx = std::clamp(FCurIdx, 0, FTextList->Count());
  FCaretType.remove(ctSelectRange);
  FSelectStartIdx = -1;
  updateLayout();
}

// ---------------------------------------------------------------------------
// Geometry

TFont TFontTextEditor::makeFont() const {
  TFont f;
  f.Name = FFaceName;
  f.Charset = FCharSet;
  f.Size = FFontSize;
  // A negative height follows the GDI font convention and asks for the em height rather than the
  // cell height.
  f.Height = -EmPixels(FFontSize);
  f.Style = uint8_t((FIsBold ? fsBold : 0) | (FIsItalic ? fsItalic : 0) |
                    (FIsUnderLine ? fsUnderline : 0) | (FIsStrikeLine ? fsStrikeOut : 0));
  f.Color = FFontColor;
  return f;
}

SEditorGeometry TFontTextEditor::geometry() const {
  // FFontCell is refreshed only while the text is empty, in updateCaretPos.
  return SEditorGeometry{*FTextList, FDstPos, FFontCell};
}

void TFontTextEditor::updateCaretPos() {
  FCurIdx = std::clamp(FCurIdx, 0, FTextList->Count());
  if (FTextList->Count() == 0) {
    // The caret of an empty text has the height of the font typed next; an
    // editor without a face yet shows it in the default face.
    const TFont font = makeFont();
    // If the default face cannot be measured either, that result goes unchecked.
    if (!MeasureEditorFontCell(font, FTextList->FVert, FFontCell)) {
      TFont fallback = font;
      fallback.Name = std::u16string(kDefaultFaceName);
      (void)MeasureEditorFontCell(fallback, FTextList->FVert, FFontCell);
    }
  }
  // This runs after the cell is measured, because the caret of an empty text takes its height from
  // that cell.
  FCaretPos = EditorCaretPoint(geometry(), FCurIdx);
}

void TFontTextEditor::unionBox(const sBox& ABox1, const sBox& ABox2, sBox& AOut) {
  const int64_t x0 = std::min<int64_t>(ABox1.x, ABox2.x);
  const int64_t y0 = std::min<int64_t>(ABox1.y, ABox2.y);
  // The far edges are summed in 64 bits so that x + w cannot overflow. Example: {0,0,10,10} and
  // {5,-5,10,10} give x0 0, y0 -5, x1 15, y1 10, so the result is {0,-5,15,15}.
  const int64_t x1 = std::max(int64_t(ABox1.x) + ABox1.w, int64_t(ABox2.x) + ABox2.w);
  const int64_t y1 = std::max(int64_t(ABox1.y) + ABox1.h, int64_t(ABox2.y) + ABox2.h);
  const auto fit = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  AOut = sBox{{{fit(x0), fit(y0), fit(x1 - x0), fit(y1 - y0)}}};
}

void TFontTextEditor::updateDisplayRect() {
  FDisplayRect = EditorDisplayRect(geometry());
}

// ---------------------------------------------------------------------------
// Entries

bool TFontTextEditor::measureEntry(TEditTextData& AEntry) const {
  // Without a font, nothing is measured and the stored metrics stay as they are.
  if (!AEntry.FFontData || !AEntry.FFontData->FFont) return false;
  const TFont& font = *AEntry.FFontData->FFont;
  const bool text =
      MeasureCharText(font, AEntry.FCharacter, FTextList->FVert, AEntry.FFontData->FTextInfo);
  const bool glyph =
      MeasureCharGlyph(font, AEntry.FCharacter, FTextList->FVert, AEntry.FFontData->FGlyphInfo);
  // Both measurements run even when the first fails; the result is true only when both succeed.
  return text && glyph;
}

std::unique_ptr<TEditTextData> TFontTextEditor::makeEntry(char16_t AChar) const {
  TFont font = makeFont();
  // Line breaks are never checked for the default face.
  if (AChar != kCR && AChar != kLF) {
    TFont fallback = font;
    fallback.Name = std::u16string(kDefaultFaceName);
    fallback.Charset = kDefaultCharset;
    // The default face replaces the editor's face only when it draws the character and the
    // editor's face does not. Only the name changes; the character set stays the editor's.
    if (HasNativeOutline(fallback, AChar, false) && !HasNativeOutline(font, AChar, false))
      font.Name = fallback.Name;
  }
  auto e = std::make_unique<TEditTextData>();
  e->FCharacter = AChar;
  e->FFontData = std::make_unique<TFontData>(font);
  (void)measureEntry(*e);
  e->FStyleData.kerning = FKerning;
  e->FStyleData.leading = FLeading;
  e->FStyleData.color = FFontColor;
  // Alpha is forced to 255 whatever the editor colour's alpha is.
  e->FStyleData.color.A = 255;
  e->FStyleData.border = false;
  e->FStyleData.outline = false;
  e->FStyleData.antialias = true;
  e->FIsSelect = false;
  return e;
}

int32_t TFontTextEditor::insertChar(int32_t AIndex, char16_t AChar, bool ARecord) {
  TFontList& list = *FTextList;
  // An index outside 0 to count inserts nothing and returns 0.
  if (AIndex < 0 || AIndex > list.Count()) return 0;
  const auto record = [&](int32_t i) {
    if (ARecord) (void)FUndoMngr->pushUndo(*list.GetItem(i), i, etAdd, FUndoType);
  };
  std::unique_ptr<TEditTextData> entry = makeEntry(AChar);
  if (AChar == kCR) {
    // The 10 copies the 13's font and style. Both are recorded, 13 first, and the return of 2
    // moves the caret past the pair.
    auto lf = std::make_unique<TEditTextData>();
    (void)lf->copy(*entry);
    lf->FCharacter = kLF;
    list.Insert(AIndex, std::move(entry));
    record(AIndex);
    list.Insert(AIndex + 1, std::move(lf));
    record(AIndex + 1);
    return 2;
  }
  const TEditTextData& added = *entry;
  list.Insert(AIndex, std::move(entry));
  record(AIndex);
  // A line break takes the font and style of the character typed before it.
  TEditTextData* cr = list.GetItem(AIndex + 1);
  // Example: typing 'a' at 3 in "xyz" followed by 13 10 places the break at 4, so both break
  // entries take the font of 'a'.
  if (cr != nullptr && cr->FCharacter == kCR) {
    const auto takeFont = [&](TEditTextData& ABreak) {
      const char16_t c = ABreak.FCharacter;
      (void)ABreak.copy(added);
      ABreak.FCharacter = c;
      ABreak.FMask.reset();
      ABreak.outLine.clear();
      (void)measureEntry(ABreak);
    };
    takeFont(*cr);
    TEditTextData* lf = list.GetItem(AIndex + 2);
    if (lf != nullptr && lf->FCharacter == kLF) {
      takeFont(*lf);
    } else {
      // A stored 13 without its 10 gets one; the caret stays before the 13.
      auto made = std::make_unique<TEditTextData>();
      (void)made->copy(added);
      made->FCharacter = kLF;
      made->FMask.reset();
      made->outLine.clear();
      (void)measureEntry(*made);
      list.Insert(AIndex + 2, std::move(made));
      record(AIndex + 2);
    }
  }
  // Even when a 10 was added, 1 is returned, so the caret ends just before the 13.
  return 1;
}

bool TFontTextEditor::deleteSelect(TTextUndoType AUndoType) {
  int32_t first = 0, last = 0;
  // With nothing selected, no undo step is touched and nothing is deleted.
  if (!getSelectRange(first, last)) return false;
  // The deletion is a step of its own, never joined to the deletions before.
  FUndoMngr->setOldEditType(etNone);
  TFontList& list = *FTextList;
  int32_t i = first;
  // The scan runs to the end of the list, not only to last. After an extraction the next entry
  // slides into i, so i is not advanced.
  while (i < list.Count()) {
    TEditTextData& e = *list.GetItem(i);
    if (!e.FIsSelect) {
      ++i;
      continue;
    }
    e.FIsSelect = false;
    (void)FUndoMngr->pushUndo(e, i, etDelete, AUndoType);
    (void)list.Extract(i);
  }
  // The caret goes where the deleted run began.
  FCurIdx = first;
  FCaretType.remove(ctSelectRange);
  FSelectStartIdx = -1;
  return true;
}

void TFontTextEditor::backSpace() {
  TFontList& list = *FTextList;
  const int32_t i = FCurIdx;
  // At the start of the text, or past its end, there is nothing to delete.
  if (i <= 0 || i > list.Count()) return;
  const bool wasLF = CharAt(list, i - 1) == kLF;
  (void)FUndoMngr->pushUndo(*list.GetItem(i - 1), i - 1, etBackSpace, FUndoType);
  (void)list.Extract(i - 1);
  FCurIdx = i - 1;
  // Backing over a 10 also takes the 13 before it. Example: with the caret at 4 after "ab" 13 10,
  // the 10 at 3 and the 13 at 2 are removed, and the caret ends at 2.
  if (wasLF && CharAt(list, i - 2) == kCR) {
    (void)FUndoMngr->pushUndo(*list.GetItem(i - 2), i - 2, etBackSpace, FUndoType);
    (void)list.Extract(i - 2);
    FCurIdx = i - 2;
  }
}

void TFontTextEditor::deleteChar() {
  TFontList& list = *FTextList;
  const int32_t i = FCurIdx;
  if (i < 0 || i >= list.Count()) return;
  // While a composition is open, deletions are not recorded in the undo.
  const bool composing = FEditType.has(etAddFromIme);
  const auto remove = [&] {
    if (!composing) (void)FUndoMngr->pushUndo(*list.GetItem(i), i, etDelete, FUndoType);
    (void)list.Extract(i);
  };
  const bool wasCR = CharAt(list, i) == kCR;
  remove();
  // After the 13 is removed, its 10 has slid into index i and goes too.
  if (wasCR && CharAt(list, i) == kLF) remove();
}

// ---------------------------------------------------------------------------
// Keys

void TFontTextEditor::keyboardAccelarator(uint16_t AKey, bool AShift, bool ACtrl, bool AAlt) {
  (void)keyDown(AKey, (AShift ? ssShift : 0u) | (ACtrl ? ssCtrl : 0u) | (AAlt ? ssAlt : 0u));
}

bool TFontTextEditor::keyDown(uint16_t AKey, uint32_t AShift) {
  // Typing is cleared on each key-down and set again below only for a typing key.
  FEditType.remove(etAdd);
  FCaretType.add(ctKeyDown);
  // A pair's second half comes with the same key.
  FAfterHighSurrogate = false;
  switch (AKey) {
    case kVkBack:
      // Back space is only flagged here; the deletion happens in keyPress, when the key's
      // character arrives.
      FEditType.add(etBackSpace);
      return true;
    case kVkDelete:
      // Delete sends no character, so it is carried out at once.
      FEditType.add(etDelete);
      (void)doEdit();
      updateLayout();
      return true;
    case kVkEnd:
    case kVkHome:
    case kVkLeft:
    case kVkUp:
    case kVkRight:
    case kVkDown:
      moveCaret(AKey, AShift);
      return true;
    default:
      break;
  }
  if (!IsTypingKey(AKey)) return false;
  // Example: Ctrl+C is key 67, a typing key, but the Ctrl bit makes it false. etAdd then stays
  // cleared, so a character that follows inserts nothing.
  if ((AShift & (ssCtrl | ssAlt)) != 0) return false;
  FEditType.add(etAdd);
  return true;
}

bool TFontTextEditor::isKeyPressing() const {
  return FCaretType.has(ctKeyDown);
}

bool TFontTextEditor::isInputableState() const {
  return FEditType.has(etAdd) || FEditType.has(etBackSpace);
}

void TFontTextEditor::keyUp(uint16_t /*AKey*/, uint32_t /*AShift*/) {
  FCaretType.remove(ctKeyDown);
  // Every edit flag is cleared here, the composition's included.
  FEditType.clear();
}

char16_t TFontTextEditor::mendHalfCharacter(char16_t AChar) {
  // Trace: 0xD83D returns U+FFFD and sets the flag, then 0xDE00 returns 0 and is dropped. A lone
  // 0xDE00 without the flag returns U+FFFD.
  if (IsHighSurrogate(AChar)) {
    FAfterHighSurrogate = true;
    return kReplacement;
  }
  const bool afterHigh = FAfterHighSurrogate;
  // Any other character clears the flag, so a high half followed by a non-surrogate leaves only
  // its own U+FFFD.
  FAfterHighSurrogate = false;
  if (IsLowSurrogate(AChar)) return afterHigh ? 0 : kReplacement;
  return AChar;
}

void TFontTextEditor::keyPress(char16_t AChar) {
  // Only typed characters are mended; back space and delete keep their character unchanged.
  if (FEditType.has(etAdd)) {
    AChar = mendHalfCharacter(AChar);
    // The second half of a pair already typed as U+FFFD.
    if (AChar == 0) return;
  }
  FInputChar = AChar;
  const int32_t at = doEdit();
  // The character's glyph; one that cannot be built stays without its image
  // and is left out by layout.
  if (at >= 0) (void)BuildCharGlyphs(FTextList.get(), at, at, FTextList->FMask);
  updateLayout();
}

int32_t TFontTextEditor::doEdit() {
  const bool adding = FEditType.has(etAdd);
  // There is nothing to do when typing with no character, or when no edit is flagged.
  if ((adding && FInputChar == 0) ||
      (!adding && !FEditType.has(etBackSpace) && !FEditType.has(etDelete)))
    return -1;
  // The undo type marks typing that replaces a selection. Back space and delete over a selection
  // record utNormal.
  FUndoType = hasSelection() && adding ? utAddWithSelect : utNormal;
  // The selection is deleted for all three edits. Back space or delete then stops there instead of
  // also removing a neighbour.
  const bool deleted = deleteSelect(FUndoType);
  if (FEditType.has(etBackSpace)) {
    if (!deleted) backSpace();
    // The flag is consumed, so each back-space key-down deletes at most once.
    FEditType.remove(etBackSpace);
    return -1;
  }
  if (FEditType.has(etDelete)) {
    if (!deleted) deleteChar();
    FEditType.remove(etDelete);
    return -1;
  }
  const int32_t at = FCurIdx;
  if (at < 0 || at > FTextList->Count()) return -1;
  // Composed characters are inserted unrecorded.
  const int32_t moved = insertChar(at, FInputChar, !FEditType.has(etAddFromIme));
  FCurIdx += moved;
  // The insertion index tells keyPress which entry still needs its glyph built.
  return moved > 0 ? at : -1;
}
