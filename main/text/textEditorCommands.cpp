// The text editor's caret keys, pointer, selection, clipboard strings and
// undo, and the caret and selection it answers the window with.
#include <algorithm>
#include <cmath>

#include "main/raster/vclUtil.h"
#include "main/system/virtualKeys.h"
#include "main/text/textEditor.h"
#include "main/text/textEntryMetrics.h"
#include "main/text/textGlyphs.h"

namespace {

using text_entry::CharAt;
using text_entry::kCR;
using text_entry::kLF;

// An index between the 13 and the 10 of a line break.
bool InsideBreak(const TFontList& AList, int32_t AIndex) {
  // True when AIndex is the 10 of a 13-10 pair. A caret there would split the break.
  return CharAt(AList, AIndex) == kLF && CharAt(AList, AIndex - 1) == kCR;
}

int32_t PreviousChar(const TFontList& AList, int32_t AIndex) {
  // Indexes outside 1..Count are returned unchanged. A break is crossed in one step. Example: in
  // "ab\r\nc", 4 goes to 3, which is inside the break, so the result is 2.
  if (AIndex < 1 || AIndex > AList.Count()) return AIndex;
  const int32_t to = AIndex - 1;
  return InsideBreak(AList, to) ? to - 1 : to;
}

int32_t NextChar(const TFontList& AList, int32_t AIndex) {
  // Indexes outside 0..Count-1 are returned unchanged. Example: in "ab\r\nc", 2 goes to 3, which
  // is inside the break, so the result is 4.
  if (AIndex < 0 || AIndex >= AList.Count()) return AIndex;
  const int32_t to = AIndex + 1;
  return InsideBreak(AList, to) ? to + 1 : to;
}

int32_t StartOfLine(const TFontList& AList, int32_t AIndex) {
  // The scan starts before AIndex, clamped to the text, so a caret right after a 10 is already at
  // its line's start.
  for (int32_t i = std::min(AIndex, AList.Count()) - 1; i >= 0; --i)
    if (CharAt(AList, i) == kLF) return i + 1;
  return 0;
}

int32_t EndOfLine(const TFontList& AList, int32_t AIndex) {
  // Stops at the 13, so the caret lands before the break rather than inside it. With no 13 ahead,
  // the result is the end of the text.
  for (int32_t i = std::max(AIndex, 0); i < AList.Count(); ++i)
    if (CharAt(AList, i) == kCR) return i;
  return AList.Count();
}

sFPos ToPos(const TPoint& APoint) {
  return sFPos{Single(APoint.x), Single(APoint.y)};
}

// Whole pixels of a move with its fraction carried in ARest.
int32_t WholeStep(Single AOffset, Single& ARest) {
  // The carried fraction is added before flooring, and the new remainder always lies in 0..1.
  // Example: a rest of 0.25 plus 1.5 moves 1 with 0.75 left over. A rest of 0.25 minus 0.5 moves
  // -1 with 0.75 left over.
  const double total = double(ARest) + double(AOffset);
  const double whole = std::clamp(std::floor(total), -1.0e9, 1.0e9);
  ARest = Single(std::clamp(total - whole, 0.0, 1.0));
  return int32_t(whole);
}

}  // namespace

// ---------------------------------------------------------------------------
// Caret keys

void TFontTextEditor::moveCaret(uint16_t AKey, uint32_t AShift) {
  const TFontList& list = *FTextList;
  const bool shift = (AShift & ssShift) != 0;
  const bool ctrl = (AShift & ssCtrl) != 0;
  // A shifted key sets the anchor at the caret unless a selection with an anchor already exists,
  // so extending keeps the first end fixed.
  if (shift && (!hasSelection() || FSelectStartIdx < 0)) FSelectStartIdx = FCurIdx;
  const SEditorGeometry geom = geometry();
  const auto lineUp = [&] { return EditorLineUp(geom, FCurIdx).index; };
  const auto lineDown = [&] { return EditorLineDown(geom, FCurIdx).index; };
  int32_t to = FCurIdx;
  switch (AKey) {
    case kVkEnd:
      to = ctrl ? list.Count() : EndOfLine(list, FCurIdx);
      break;
    case kVkHome:
      to = ctrl ? 0 : StartOfLine(list, FCurIdx);
      break;
    case kVkLeft:
      // Vertical columns advance leftward, so Left goes to the next line, Right goes to the
      // previous one, and Up and Down move along the column.
      to = list.FVert ? lineDown() : PreviousChar(list, FCurIdx);
      break;
    case kVkUp:
      to = list.FVert ? PreviousChar(list, FCurIdx) : lineUp();
      break;
    case kVkRight:
      to = list.FVert ? lineUp() : NextChar(list, FCurIdx);
      break;
    case kVkDown:
      to = list.FVert ? NextChar(list, FCurIdx) : lineDown();
      break;
    // Any other key leaves the caret, selection and anchor unchanged.
    default:
      return;
  }
  FCurIdx = std::clamp(to, 0, list.Count());
  if (shift) {
    const int32_t anchor = std::clamp(FSelectStartIdx, 0, list.Count());
    // Entries from the lower index up to one before the higher are selected. Example: anchor 2 and
    // caret 5 select entries 2..4. When anchor equals caret, the last end falls below the first
    // and nothing is selected.
    setSelect(std::min(anchor, FCurIdx), std::max(anchor, FCurIdx) - 1);
    if (anchor != FCurIdx)
      FCaretType.add(ctSelectRange);
    else
      FCaretType.remove(ctSelectRange);
  } else {
    (void)selectClear();
  }
  updateCaretPos();
}

// ---------------------------------------------------------------------------
// Pointer

void TFontTextEditor::mouseDown(uint32_t /*AShift*/, const sFPos& APos) {
  // Presses outside the half-open display rectangle are ignored entirely. A failed hit test keeps
  // the old caret. FDownCurIdx is the fixed end for the following drag.
  TPoint p{0, 0};
  if (!EditorHitPoint(APos, p)) return;
  const sRect& r = FDisplayRect;
  if (p.x < r.x0 || p.x >= r.x1 || p.y < r.y0 || p.y >= r.y1) return;
  (void)selectClear();
  // A drag starts afresh: its first range is new even when it equals the
  // last drag's.
  FSelRange = SSelectRange{0, -1, 0};
  SEditorCaret caret;
  if (EditorHitTest(geometry(), p, caret)) FCurIdx = caret.index;
  FDownCurIdx = FCurIdx;
  updateCaretPos();
}

// The point is clamped into the render box, so dragging outside it still picks the nearest caret.
// The sums are done in 64 bits.
bool TFontTextEditor::mouseHold(uint32_t /*AShift*/, const sFPos& APos) {
  if (FTextList->Count() == 0) return false;
  TPoint p{0, 0};
  if (!EditorHitPoint(APos, p)) return false;
  const sBox& box = FRenderBox;
  p.x = int32_t(std::clamp<int64_t>(p.x, box.x, int64_t(box.x) + box.w));
  p.y = int32_t(std::clamp<int64_t>(p.y, box.y, int64_t(box.y) + box.h));
  SEditorCaret caret;
  if (EditorHitTest(geometry(), p, caret)) FCurIdx = caret.index;
  updateCaretPos();
  const int32_t down = std::clamp(FDownCurIdx, 0, FTextList->Count());
  const int32_t first = std::min(down, FCurIdx);
  const int32_t last = std::max(down, FCurIdx) - 1;
  // Returns false when the selected range is unchanged, so the caller can skip a redraw.
  if (first == FSelRange.startIdx && last == FSelRange.endIdx) return false;
  FSelRange.startIdx = first;
  FSelRange.endIdx = last;
  setSelect(first, last);
  // Dragged back to the press, nothing is selected and the caret shows.
  if (last >= first)
    FCaretType.add(ctSelectRange);
  else
    FCaretType.remove(ctSelectRange);
  // Shifted caret keys after a drag extend from the press point.
  FSelectStartIdx = down;
  return true;
}

void TFontTextEditor::mouseUp(uint32_t /*AShift*/, const sFPos& /*APos*/) {}

void TFontTextEditor::mouseDblClick(uint32_t /*AShift*/, const sFPos& /*APos*/) {
  (void)selectAll();
}

// Non-finite offsets are dropped. The destination, caret and display rectangle all move by the
// same whole pixels, with each axis keeping its own fraction.
void TFontTextEditor::textMove(uint32_t /*AShift*/, const sFPos& AOffset) {
  if (!std::isfinite(AOffset.x) || !std::isfinite(AOffset.y)) return;
  const int32_t dx = WholeStep(AOffset.x, FMoveRest.x);
  const int32_t dy = WholeStep(AOffset.y, FMoveRest.y);
  FDstPos.x += dx;
  FDstPos.y += dy;
  FCaretPos.x += dx;
  FCaretPos.y += dy;
  FDisplayRect.x0 += dx;
  FDisplayRect.x1 += dx;
  FDisplayRect.y0 += dy;
  FDisplayRect.y1 += dy;
}

// ---------------------------------------------------------------------------
// Selection and text

void TFontTextEditor::setSelect(int32_t AFirst, int32_t ALast) {
  TFontList& list = *FTextList;
  // Every entry is cleared first, so the call replaces the selection rather than adding to it.
  for (int32_t i = 0; i < list.Count(); ++i)
    list.GetItem(i)->FIsSelect = false;
  if (list.Count() == 0) return;
  const int32_t first = std::clamp(AFirst, 0, list.Count() - 1);
  const int32_t last = std::clamp(ALast, 0, list.Count() - 1);
  // The comparison uses the unclamped ends, so setSelect(0, -1) clears the selection even on a
  // one-entry text.
  if (ALast < AFirst) return;
  for (int32_t i = first; i <= last; ++i)
    list.GetItem(i)->FIsSelect = true;
}

bool TFontTextEditor::selectAll() {
  setSelect(0, FTextList->Count() - 1);
  // The anchor is dropped. An empty text reports false and leaves the range flag unset.
  FSelectStartIdx = -1;
  if (FTextList->Count() == 0) return false;
  FCaretType.add(ctSelectRange);
  return true;
}

bool TFontTextEditor::selectClear() {
  // Reports whether anything was selected before clearing.
  const bool had = getSelectCount() > 0 || hasSelection();
  setSelect(0, -1);
  FCaretType.remove(ctSelectRange);
  FSelectStartIdx = -1;
  return had;
}

int32_t TFontTextEditor::getSelectCount() const {
  int32_t n = 0;
  for (int32_t i = 0; i < FTextList->Count(); ++i)
    if (FTextList->GetItem(i)->FIsSelect) ++n;
  return n;
}

bool TFontTextEditor::getSelectRange(int32_t& AFirst, int32_t& ALast) const {
  // Unselected gaps are spanned. With nothing selected the result is false, with 0 and -1 as the
  // range.
  AFirst = 0;
  ALast = -1;
  for (int32_t i = 0; i < FTextList->Count(); ++i) {
    if (!FTextList->GetItem(i)->FIsSelect) continue;
    if (ALast < AFirst) AFirst = i;
    ALast = i;
  }
  return ALast >= AFirst;
}

// Only the selected characters are joined in order, without the gaps.
std::u16string TFontTextEditor::getSelectText() const {
  std::u16string s;
  for (int32_t i = 0; i < FTextList->Count(); ++i)
    if (FTextList->GetItem(i)->FIsSelect) s.push_back(FTextList->GetItem(i)->FCharacter);
  return s;
}

std::u16string TFontTextEditor::getText() const {
  std::u16string s;
  s.reserve(size_t(FTextList->Count()));
  for (int32_t i = 0; i < FTextList->Count(); ++i)
    s.push_back(FTextList->GetItem(i)->FCharacter);
  return s;
}

// ---------------------------------------------------------------------------
// Clipboard strings

bool TFontTextEditor::copyText(std::u16string& AText) const {
  // Copies of the selected entries, with their attributes, direction and alignment, replace the
  // previous copy. The caller receives only the characters.
  AText.clear();
  if (getSelectCount() == 0) return false;
  auto copies = std::make_unique<TFontList>();
  copies->FVert = FTextList->FVert;
  copies->FAlign = FTextList->FAlign;
  for (int32_t i = 0; i < FTextList->Count(); ++i) {
    const TEditTextData& e = *FTextList->GetItem(i);
    if (!e.FIsSelect) continue;
    auto c = std::make_unique<TEditTextData>();
    (void)c->copy(e);
    c->FIsSelect = false;
    copies->Add(std::move(c));
  }
  FCopyText = std::move(copies);
  AText = getSelectText();
  return true;
}

// Deletes the selection without keeping a copy; copyText must run first to paste it back with its
// attributes.
bool TFontTextEditor::cutText() {
  FUndoType = utNormal;
  const bool done = deleteSelect(utNormal);
  updateLayout();
  return done;
}

bool TFontTextEditor::pasteText(const std::u16string& AText) {
  if (AText.empty()) return false;
  // The stored copy is used only when its characters match the pasted string exactly. Any other
  // string is typed instead.
  bool own = FCopyText != nullptr && size_t(FCopyText->Count()) == AText.size();
  for (size_t i = 0; own && i < AText.size(); ++i)
    own = FCopyText->GetItem(int32_t(i))->FCharacter == AText[i];
  // A paste is a step of its own, with the selection it replaces.
  FUndoMngr->setOldEditType(etNone);
  if (own) {
    FUndoType = hasSelection() ? utAddWithSelect : utNormal;
    (void)deleteSelect(FUndoType);
    for (int32_t i = 0; i < FCopyText->Count(); ++i) {
      auto e = std::make_unique<TEditTextData>();
      (void)e->copy(*FCopyText->GetItem(i));
      e->FIsSelect = false;
      const TEditTextData& added = *e;
      // Inserting at the caret and then advancing it keeps the entries in their copied order.
      FTextList->Insert(FCurIdx, std::move(e));
      (void)FUndoMngr->pushUndo(added, FCurIdx, etAdd, FUndoType);
      ++FCurIdx;
    }
  } else {
    const TEditTypeSet held = FEditType;
    // Only etAdd is set while typing, so each character is recorded as an addition. Afterwards the
    // previous types are restored, without backspace or delete.
    FEditType.clear();
    FEditType.add(etAdd);
    // The surrogate-pair state is cleared before and after the paste, so pairing does not carry
    // across its ends.
    FAfterHighSurrogate = false;
    bool afterCR = false;
    for (const char16_t c : AText) {
      // A 13-10 pair and a lone 10 each become one 13, and 9 becomes 32. Example: "a\r\nb" and
      // "a\nb" both type a, 13, b.
      if (c == kLF && afterCR) {
        afterCR = false;
        continue;
      }
      afterCR = c == kCR;
      keyPress(c == kLF ? kCR : c == 9 ? char16_t(32) : c);
    }
    FAfterHighSurrogate = false;
    FEditType = held;
    FEditType.remove(etBackSpace);
    FEditType.remove(etDelete);
  }
  // Typing after the paste starts a step of its own too.
  FUndoMngr->setOldEditType(etNone);
  updateLayout();
  return true;
}

// ---------------------------------------------------------------------------
// Undo

bool TFontTextEditor::undo() {
  if (FUndoMngr->getUndoCount() == 0) return false;
  STextUndoResult r;
  // Even when Undo reports failure, its result still sets the caret and selection.
  const bool done = FUndoMngr->Undo(*FTextList, r);
  showUndoResult(r, false);
  return done;
}

bool TFontTextEditor::redo() {
  if (FUndoMngr->getRedoCount() == 0) return false;
  STextUndoResult r;
  const bool done = FUndoMngr->Redo(*FTextList, r);
  showUndoResult(r, true);
  return done;
}

void TFontTextEditor::showUndoResult(const STextUndoResult& AResult, bool ABuildGlyphs) {
  const STextUndoResult& r = AResult;
  // A caret or selection reported outside the text is clamped or dropped here.
  FCurIdx = std::clamp(r.FCaret, 0, FTextList->Count());
  if (r.FHasSelection && r.FSelEnd >= r.FSelStart) {
    // The entries put back by a redo were copied before their glyphs were
    // built.
    if (ABuildGlyphs)
      (void)BuildCharGlyphs(FTextList.get(), r.FSelStart, r.FSelEnd, FTextList->FMask);
    setSelect(r.FSelStart, r.FSelEnd);
    FCaretType.add(ctSelectRange);
  } else {
    setSelect(0, -1);
    FCaretType.remove(ctSelectRange);
  }
  // Shifted keys after an undo or redo start a new anchor at the caret.
  FSelectStartIdx = -1;
  updateLayout();
}

int32_t TFontTextEditor::getUndoCount() const {
  return FUndoMngr->getUndoCount();
}
int32_t TFontTextEditor::getRedoCount() const {
  return FUndoMngr->getRedoCount();
}

// ---------------------------------------------------------------------------
// What the window draws

bool TFontTextEditor::canDrawCaret() const {
  return !hasSelection();
}

void TFontTextEditor::getCaretPos(sFPos& AStart, sFPos& AEnd) const {
  // The segment spans the line at the caret index and is placed from FCaretPos.
  const SEditorCaretSegment s = EditorCaretSegment(geometry(), FCurIdx, FCaretPos);
  AStart = ToPos(s.start);
  AEnd = ToPos(s.end);
}

std::vector<std::array<sFPos, 4>> TFontTextEditor::getSelectRect() const {
  std::vector<std::array<sFPos, 4>> quads;
  if (!hasSelection()) return quads;
  // One rectangle per line holding selected characters, given as corners top-left, top-right,
  // bottom-right and bottom-left.
  for (const sRect& r : EditorSelectRects(geometry())) {
    const Single l = Single(r.x0), t = Single(r.y0), rr = Single(r.x1), b = Single(r.y1);
    quads.push_back({sFPos{l, t}, sFPos{rr, t}, sFPos{rr, b}, sFPos{l, b}});
  }
  return quads;
}
