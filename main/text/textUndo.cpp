/*
 * Records text edits as undo steps that hold deep copies of entries, and replays those steps onto
 * a TFontList. pushUndo either appends a character copy to the top step when the edit continues
 * it, or opens a new step through NewStep. A range push takes a snapshot of the entries together
 * with the list's alignment and direction. Undo and Redo pop the top step from one deque, apply it
 * through UndoStep or RedoStep and push it onto the other, moving a second, paired step for typing
 * over a selection. FOldEditType links consecutive pushes, and every undo and redo resets it, so
 * editing after them always starts a new step.
 */
#include "main/text/textUndo.h"

#include <new>
#include <utility>

namespace {

// The normalised edit type a step keeps.
TEditType StepEditType(TEditType AEditType) {
  // IME typing is stored as etAdd, so both kinds undo the same way. Types past etChangeAlign
  // become etNone, which undo and redo only report. This relies on the enum order.
  if (AEditType == etAdd || AEditType == etAddFromIme) return etAdd;
  if (AEditType >= etBackSpace && AEditType <= etChangeAlign) return AEditType;
  return etNone;
}

bool IsAttributeChange(TEditType AEditType) {
  // This relies on etChangeFont through etChangeAlign being contiguous in the enum.
  return AEditType >= etChangeFont && AEditType <= etChangeAlign;
}

// A deep copy of AEntry; bad_alloc passes.
std::unique_ptr<TEditTextData> CopyOfTextEntry(const TEditTextData& AEntry) {
  auto copy = std::make_unique<TEditTextData>();
  // A failed copy is reported as bad_alloc, so callers handle both kinds of failure in one catch.
  if (!copy->copy(AEntry)) throw std::bad_alloc();
  return copy;
}

void ReportRange(STextUndoResult& AResult, int32_t ACaret, int32_t AStart, int32_t AEnd) {
  AResult.FCaret = ACaret;
  AResult.FSelStart = AStart;
  AResult.FSelEnd = AEnd;
  // A range whose end lies before its start reports no selection.
  AResult.FHasSelection = AEnd >= AStart;
}

void ReportNone(STextUndoResult& AResult, int32_t ACaret) {
  AResult.FCaret = ACaret;
  AResult.FSelStart = 0;
  AResult.FSelEnd = -1;
  AResult.FHasSelection = false;
}

// Every entry of the step's range swapped with the step's copy, and the
// list's alignment and direction with the step's: the step becomes its own
// inverse.
void SwapAttributes(TTextUndoDataList& AStep, TFontList& AList) {
  // k indexes the step's copies; the loop stops early if the step holds fewer copies than its
  // range.
  for (int32_t i = AStep.FStartIndex; i <= AStep.FEndIndex; ++i) {
    const int32_t k = i - AStep.FStartIndex;
    if (k >= AStep.Count()) break;
    // A null return is treated as running out of memory.
    std::unique_ptr<TEditTextData> old = AList.replaceData(i, std::move(AStep.FData[size_t(k)]));
    if (!old) throw std::bad_alloc();
    // The list's previous entry goes into the step, so applying the step again restores the other
    // state.
    AStep.FData[size_t(k)] = std::move(old);
  }
  std::swap(AList.FAlign, AStep.FAlign);
  std::swap(AList.FVert, AStep.FVert);
}

}  // namespace

const TEditTextData* TTextUndoDataList::Item(int32_t AIndex) const {
  // Returns null for an index outside the step.
  return AIndex >= 0 && AIndex < Count() ? FData[size_t(AIndex)].get() : nullptr;
}

std::unique_ptr<TEditTextData> TTextUndoDataList::removeData(int32_t AIndex, bool AExtract) {
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  std::unique_ptr<TEditTextData> item = std::move(FData[size_t(AIndex)]);
  // Later entries shift down by one index.
  FData.erase(FData.begin() + AIndex);
  // Without AExtract the entry is freed here and null is returned.
  if (!AExtract) item.reset();
  return item;
}

TTextUndoDataList& TTextUndoMngr::NewStep() {
  auto step = std::make_unique<TTextUndoDataList>();
  // At kMaxSteps the oldest step is freed first, so the deque never holds more than kMaxSteps
  // steps.
  if (int32_t(FUndoList.size()) >= kMaxSteps) FUndoList.pop_front();
  FUndoList.push_back(std::move(step));
  return *FUndoList.back();
}

bool TTextUndoMngr::pushUndo(const TEditTextData& AEntry, int32_t AIndex, TEditType AEditType,
                             TTextUndoType AUndoType) {
  // Every push, even one rejected just below, discards the redo steps.
  FRedoList.clear();
  // etSetDialogInfo, etImeEndComposition and etNone are not recorded.
  if (AEditType > etChangeAlign) return false;
  try {
    std::unique_ptr<TEditTextData> copy = CopyOfTextEntry(AEntry);
    TTextUndoDataList* top = FUndoList.empty() ? nullptr : FUndoList.back().get();
    bool joins = false;
    // This compares the raw type last pushed, so etAdd and etAddFromIme do not join each other
    // even though both steps store etAdd.
    if (top != nullptr && AEditType == FOldEditType) {
      // Typing joins at the next index, so keys at 5, 6 and 7 make one step from 5 to 7. Back
      // space joins at the previous index, so 7, 6 and 5 give start 7 and end 5. Delete and
      // attribute changes join at the same index, where the following characters move into place.
      if (AEditType == etAdd || AEditType == etAddFromIme)
        joins = AIndex == top->FEndIndex + 1;
      else if (AEditType == etBackSpace)
        joins = AIndex == top->FEndIndex - 1;
      else
        joins = AIndex == top->FEndIndex;
    }
    if (joins) {
      top->FData.push_back(std::move(copy));
      top->FEndIndex = AIndex;
    } else {
      TTextUndoDataList& step = NewStep();
      step.FStartIndex = step.FEndIndex = AIndex;
      step.FUndoType = AUndoType;
      step.FEditType = StepEditType(AEditType);
      step.FData.push_back(std::move(copy));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Updated only after a successful record.
  FOldEditType = AEditType;
  return true;
}

bool TTextUndoMngr::pushUndo(const TFontList& AList, int32_t AFirst, int32_t ALast,
                             TEditType AEditType) {
  // The checks run before the redo steps are touched, unlike in the single-entry push.
  if (AFirst < 0 || ALast >= AList.Count() || AFirst > ALast || !IsAttributeChange(AEditType))
    return false;
  FRedoList.clear();
  const TTextUndoDataList* top = FUndoList.empty() ? nullptr : FUndoList.back().get();
  // The same kind of change on the same range as the top step adds nothing, because that step
  // already holds the state from before the first of these changes.
  if (top != nullptr && AEditType == FOldEditType && top->FStartIndex == AFirst &&
      top->FEndIndex == ALast)
    return true;
  try {
    // All copies are made before the step exists, so running out of memory leaves the undo steps
    // unchanged.
    std::vector<std::unique_ptr<TEditTextData>> copies;
    copies.reserve(size_t(ALast - AFirst + 1));
    for (int32_t i = AFirst; i <= ALast; ++i) copies.push_back(CopyOfTextEntry(*AList.GetItem(i)));
    TTextUndoDataList& step = NewStep();
    step.FData = std::move(copies);
    step.FStartIndex = AFirst;
    step.FEndIndex = ALast;
    step.FUndoType = utNormal;
    step.FEditType = AEditType;
    step.FAlign = AList.FAlign;
    step.FVert = AList.FVert;
  } catch (const std::bad_alloc&) {
    return false;
  }
  FOldEditType = AEditType;
  return true;
}

void TTextUndoMngr::UndoStep(TTextUndoDataList& AStep, TFontList& AList,
                             STextUndoResult& AResult) {
  const int32_t start = AStep.FStartIndex;
  const int32_t end = AStep.FEndIndex;
  switch (AStep.FEditType) {
    case etAdd:
      // Removing at start repeatedly takes out the inserted entries in order, end - start + 1
      // times.
      for (int32_t i = start; i <= end; ++i) (void)AList.Extract(start);
      ReportNone(AResult, start);
      return;
    case etBackSpace: {
      // Position end + k receives the copy taken k places from the left end
      // of the removal, the copies being rightmost first.
      const int32_t n = start - end;
      // For example, back spaces at 7, 6 and 5 store c, b and a with start 7 and end 5. n is 2, so
      // a goes to 5, b to 6 and c to 7.
      for (int32_t k = 0; k <= n && n - k < AStep.Count(); ++k)
        AList.Insert(end + k, CopyOfTextEntry(*AStep.FData[size_t(n - k)]));
      // The caret goes after the restored run, at start + 1. Because end is below start,
      // ReportRange reports no selection.
      ReportRange(AResult, start + 1, start, end);
      return;
    }
    case etDelete: {
      const int32_t count = AStep.Count();
      // Copies are inserted, so the step keeps its own entries for a later redo.
      for (int32_t k = 0; k < count; ++k)
        AList.Insert(start + k, CopyOfTextEntry(*AStep.FData[size_t(k)]));
      // The caret goes after the restored run, and the run is selected.
      ReportRange(AResult, start + count, start, start + count - 1);
      return;
    }
    case etNone:
      ReportNone(AResult, start);
      return;
    default:
      // Attribute steps are their own inverse, so undo and redo call the same swap.
      SwapAttributes(AStep, AList);
      ReportRange(AResult, end + 1, start, end);
      return;
  }
}

void TTextUndoMngr::RedoStep(TTextUndoDataList& AStep, TFontList& AList,
                             STextUndoResult& AResult) {
  const int32_t start = AStep.FStartIndex;
  const int32_t end = AStep.FEndIndex;
  switch (AStep.FEditType) {
    case etAdd:
      // Fresh copies are inserted, so the step stays whole for a later undo; the run is then
      // selected with the caret after it.
      for (int32_t k = 0; k < AStep.Count(); ++k)
        AList.Insert(start + k, CopyOfTextEntry(*AStep.FData[size_t(k)]));
      ReportRange(AResult, end + 1, start, end);
      return;
    case etBackSpace:
      // Removes start - end + 1 entries at the leftmost position.
      for (int32_t i = end; i <= start; ++i) (void)AList.Extract(end);
      ReportNone(AResult, end);
      return;
    case etDelete:
      // Each removal at start takes out the next deleted entry.
      for (int32_t k = 0; k < AStep.Count(); ++k) (void)AList.Extract(start);
      ReportNone(AResult, start);
      return;
    case etNone:
      ReportNone(AResult, start);
      return;
    default:
      SwapAttributes(AStep, AList);
      ReportRange(AResult, end + 1, start, end);
      return;
  }
}

namespace {

using TTextUndoSteps = std::deque<std::unique_ptr<TTextUndoDataList>>;

// The top step of AFrom applied (AApply) and moved onto ATo; then, for typing
// over a selection, the step it pairs with (APairs of the moved step's edit
// type and the new top) the same way. A copy failing half-way leaves the
// step on AFrom; bad_alloc passes.
template <class FApply, class FPairs>
void MoveTopStep(TTextUndoSteps& AFrom, TTextUndoSteps& ATo, FApply&& AApply, FPairs&& APairs) {
  const auto moveOne = [&] {
    // The step leaves AFrom before it is applied and goes back on any exception, so a failed apply
    // leaves both deques as they were, though the list may already be partly changed.
    std::unique_ptr<TTextUndoDataList> step = std::move(AFrom.back());
    AFrom.pop_back();
    try {
      AApply(*step);
    } catch (...) {
      AFrom.push_back(std::move(step));
      throw;
    }
    ATo.push_back(std::move(step));
  };
  // The type and edit are read before the move, because the pairing test concerns the step being
  // moved.
  const TTextUndoType type = AFrom.back()->FUndoType;
  const TEditType edit = AFrom.back()->FEditType;
  moveOne();
  // A second step moves only when both steps belong to typing over a selection and APairs accepts
  // them.
  if (type == utAddWithSelect && !AFrom.empty() && AFrom.back()->FUndoType == utAddWithSelect &&
      APairs(edit, *AFrom.back()))
    moveOne();
}

}  // namespace

bool TTextUndoMngr::Undo(TFontList& AList, STextUndoResult& AResult) {
  // The reset makes the next push start a new step instead of joining one that has just moved.
  FOldEditType = etNone;
  // An empty undo deque still succeeds, leaving AResult untouched.
  if (FUndoList.empty()) return true;
  try {
    // Typing over a selection undoes together with the selection's deletion
    // below it; a deletion left alone (a composition over a selection,
    // cancelled) does not take an earlier, unrelated step with it.
    MoveTopStep(
        FUndoList, FRedoList, [&](TTextUndoDataList& AStep) { UndoStep(AStep, AList, AResult); },
        [](TEditType AMoved, const TTextUndoDataList& ABelow) {
          return AMoved == etAdd && ABelow.FEditType == etDelete;
        });
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool TTextUndoMngr::Redo(TFontList& AList, STextUndoResult& AResult) {
  FOldEditType = etNone;
  if (FRedoList.empty()) return true;
  try {
    MoveTopStep(
        FRedoList, FUndoList, [&](TTextUndoDataList& AStep) { RedoStep(AStep, AList, AResult); },
        [](TEditType AMoved, const TTextUndoDataList& ABelow) {
          // On the redo deque the deletion lies on top of its typing, so redo moves the deletion
          // first and the typing after it.
          return AMoved == etDelete && ABelow.FEditType == etAdd;
        });
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}
