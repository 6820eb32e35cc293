// The input method's composition inside the edited text: shown as ordinary
// characters without undo records, committed as one undo step, its clauses
// underlined and its target clause giving the candidate list's place.
#include <algorithm>
#include <cstdint>

#include "main/text/textEditor.h"
#include "main/text/textEntryMetrics.h"
#include "main/text/textGlyphs.h"

namespace {

constexpr uint8_t kAttrTargetConverted = 1;
constexpr uint8_t kAttrTargetNotConverted = 3;
// The marks stand this far in from both ends of a clause and are this thick.
constexpr int32_t kClauseInset = 2;
constexpr int32_t kClauseThickness = 2;

bool IsTargetAttr(uint8_t AAttr) {
  return AAttr == kAttrTargetConverted || AAttr == kAttrTargetNotConverted;
}

}  // namespace

sBGRA TFontTextEditor::getImeCharAttrCol(uint8_t AAttr) {
  sBGRA c{};
  c.all = IsTargetAttr(AAttr) ? 0xFFFFFFFFu : 0xFF444444u;
  return c;
}

bool TFontTextEditor::checkImePrepared() const {
  return FImeStartIdx != -1 && FImeEndIdx != -1;
}

void TFontTextEditor::setImeInputIdx(int32_t AIndex) {
  FOldCurIdx = std::clamp(AIndex, 0, FTextList->Count());
}

void TFontTextEditor::startIME() {
  // A composition still shown is kept, not lost under the new one.
  if (checkImePrepared()) forceEndIME();
  FEditType.add(etAddFromIme);
  FUndoType = hasSelection() ? utAddWithSelect : utNormal;
  (void)deleteSelect(FUndoType);
  FCurIdx = std::clamp(FCurIdx, 0, FTextList->Count());
  FOldCurIdx = FCurIdx;
  FImeStartIdx = FCurIdx;
  FImeEndIdx = FCurIdx;
  FImeUnitEntry.clear();
  updateLayout();
}

void TFontTextEditor::removeImeShown() {
  if (!checkImePrepared()) return;
  TFontList& list = *FTextList;
  const int32_t start = std::clamp(FImeStartIdx, 0, list.Count());
  const int32_t end = std::clamp(FImeEndIdx, start, list.Count());
  for (int32_t i = start; i < end; ++i)
    (void)list.Extract(start);
  FImeStartIdx = start;
  FImeEndIdx = start;
  FImeUnitEntry.clear();
}

void TFontTextEditor::commitImeShown() {
  if (!checkImePrepared()) return;
  TFontList& list = *FTextList;
  const int32_t start = std::clamp(FImeStartIdx, 0, list.Count());
  const int32_t end = std::clamp(FImeEndIdx, start, list.Count());
  for (int32_t i = start; i < end; ++i)
    (void)FUndoMngr->pushUndo(*list.GetItem(i), i, etAddFromIme, FUndoType);
  // Typing after the commit starts a step of its own.
  if (end > start) FUndoMngr->setOldEditType(etNone);
}

void TFontTextEditor::inputIME(const std::u16string& AText) {
  if (AText.empty()) return;
  if (!checkImePrepared()) {
    // A result that arrives without a composition begun: it is committed as
    // a step of its own, never paired with typing over a selection before it.
    FEditType.add(etAddFromIme);
    FUndoType = utNormal;
  }
  removeImeShown();
  const int32_t start = std::clamp(FOldCurIdx, 0, FTextList->Count());
  FOldCurIdx = start;
  int32_t at = start;
  FImeUnitEntry.assign(1, 0);
  FAfterHighSurrogate = false;
  for (const char16_t unit : AText) {
    // A line break or another control character has no place in a
    // composition: a lone 10 would break the pairing of line breaks.
    const char16_t c = unit < 0x20 ? char16_t(0) : mendHalfCharacter(unit);
    if (c != 0) at += insertChar(at, c, false);
    FImeUnitEntry.push_back(at - start);
  }
  FAfterHighSurrogate = false;
  FImeStartIdx = start;
  FImeEndIdx = at;
  FCurIdx = at;
  // A glyph that cannot be built stays without its image and is left out by
  // layout.
  if (at > start) (void)BuildCharGlyphs(FTextList.get(), start, at - 1, FTextList->FMask);
  updateLayout();
}

void TFontTextEditor::editImeProperty(const std::vector<uint8_t>& AAttributes,
                                      const std::vector<uint32_t>& AClauses,
                                      const std::u16string& AResult) {
  if (!AResult.empty()) {
    // The committed part replaces what is shown, so that it is kept whatever
    // the rest of the composition becomes.
    inputIME(AResult);
    endIME(int32_t(AResult.size()));
    startIME();
  }
  FImeCharAttr = AAttributes;
  FImeClause = AClauses;
}

void TFontTextEditor::endIME(int32_t AResultLength) {
  const int32_t shownUnits = FImeUnitEntry.empty() ? 0 : int32_t(FImeUnitEntry.size()) - 1;
  if (AResultLength == shownUnits) {
    commitImeShown();
  } else if (checkImePrepared()) {
    removeImeShown();
    FCurIdx = std::clamp(FOldCurIdx, 0, FTextList->Count());
  }
  endIME();
  // The toolkit hands a commit over once and never sends its characters
  // again as typed ones: nothing is to be swallowed, and the next key types.
  FImeInputLength = 0;
  FEditType.remove(etImeEndComposition);
  updateLayout();
}

void TFontTextEditor::endIME() {
  FImeStartIdx = -1;
  FImeEndIdx = -1;
  FImeCharAttr.clear();
  FImeClause.clear();
  FImeUnitEntry.clear();
  FEditType.remove(etAddFromIme);
}

void TFontTextEditor::forceEndIME() {
  commitImeShown();
  endIME();
  updateLayout();
}

bool TFontTextEditor::canInputChar(char16_t /*AChar*/) {
  if (FEditType.has(etImeEndComposition) && FImeInputLength > 0) {
    if (--FImeInputLength == 0) FEditType.remove(etImeEndComposition);
    return false;
  }
  return true;
}

int32_t TFontTextEditor::imeEntryOfUnit(uint32_t AUnit) const {
  if (FImeUnitEntry.empty()) return 0;
  const size_t last = FImeUnitEntry.size() - 1;
  return FImeUnitEntry[std::min<size_t>(AUnit, last)];
}

uint8_t TFontTextEditor::imeAttrOfEntry(int32_t AOffset) const {
  // The attribute of the unit that entered the entry; attributes past the
  // composition, or missing, count as plain input.
  for (size_t u = 0; u + 1 < FImeUnitEntry.size(); ++u) {
    if (FImeUnitEntry[u] == AOffset && FImeUnitEntry[u + 1] > AOffset)
      return u < FImeCharAttr.size() ? FImeCharAttr[u] : 0;
  }
  return 0;
}

bool TFontTextEditor::getImeCandidatePos(sFPos& APos) const {
  if (!checkImePrepared()) return false;
  const int32_t count = FImeEndIdx - FImeStartIdx;
  for (int32_t k = 0; k < count; ++k) {
    if (!IsTargetAttr(imeAttrOfEntry(k))) continue;
    const TPoint p = EditorCaretPoint(geometry(), FImeStartIdx + k);
    APos = sFPos{Single(p.x), Single(p.y)};
    return true;
  }
  return false;
}

std::vector<STextClauseLine> TFontTextEditor::getImeClauseLine() const {
  std::vector<STextClauseLine> out;
  if (!checkImePrepared() || FImeEndIdx <= FImeStartIdx || FImeClause.size() < 2) return out;
  const TFontList& list = *FTextList;
  if (FImeEndIdx > list.Count()) return out;
  // Clause bounds as entry offsets, ascending: a start past the string is
  // clamped to its end, one not after the bound before is ignored.
  std::vector<int32_t> bounds;
  for (const uint32_t v : FImeClause) {
    const int32_t e = imeEntryOfUnit(v);
    if (bounds.empty() || e > bounds.back()) bounds.push_back(e);
  }
  const SEditorGeometry geom = geometry();
  for (size_t j = 0; j + 1 < bounds.size(); ++j) {
    const int32_t a = FImeStartIdx + bounds[j];
    const int32_t b = FImeStartIdx + bounds[j + 1] - 1;
    const TEditTextData& first = *list.GetItem(a);
    const TEditTextData& last = *list.GetItem(b);
    const TPoint pa = EditorCaretPoint(geom, a);
    const TPoint pb = EditorCaretPoint(geom, b);
    const int64_t end = int64_t(list.FVert ? pb.y : pb.x) + text_entry::Advance(list, last) +
                        last.FStyleData.kerning;
    STextClauseLine line;
    if (list.FVert) {
      SEditorLineMetrics m;
      const int32_t height = EditorLineMetrics(geom, a, m) ? m.height : FFontCell.height;
      const int64_t right = int64_t(pa.x) + height;
      line.rect = sRect{{{text_entry::Clamp32(right - kClauseThickness),
                          text_entry::Clamp32(int64_t(pa.y) + kClauseInset),
                          text_entry::Clamp32(right), text_entry::Clamp32(end - kClauseInset)}}};
    } else {
      const int64_t top = int64_t(pa.y) + text_entry::TextInfo(first).tmDescent;
      line.rect = sRect{
          {{text_entry::Clamp32(int64_t(pa.x) + kClauseInset), text_entry::Clamp32(top),
            text_entry::Clamp32(end - kClauseInset), text_entry::Clamp32(top + kClauseThickness)}}};
    }
    line.color = getImeCharAttrCol(imeAttrOfEntry(bounds[j + 1] - 1));
    out.push_back(line);
  }
  return out;
}
