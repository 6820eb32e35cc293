// The text editor's own undo: while a text is edited, undo and redo act on
// the characters, keystroke by keystroke, not on the document. Each step
// keeps copies of the entries as they were before a change and can remove,
// put back or swap them in the edited list. Consecutive typing, consecutive
// back spaces and consecutive deletions each merge into one step; typing
// over a selection undoes together with the deletion of the selection.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "main/text/textData.h"

// What a key, a composition or an attribute change does to the text; the
// same values name the undo steps.
enum TEditType : uint8_t {
  etAdd,
  etAddFromIme,
  etBackSpace,
  etDelete,
  etChangeFont,
  etChangeCharset,
  etChangeSize,
  etChangeKerning,
  etChangeLeading,
  etChangeBold,
  etChangeItalic,
  etChangeColor,
  etChangeVert,
  etChangeAlign,
  etSetDialogInfo,
  etImeEndComposition,
  etNone
};

// utAddWithSelect: the step belongs to typing that replaced a selection.
enum TTextUndoType : uint8_t { utNormal, utAddWithSelect };

// One undo step: the entries it took, in the order the edit type gives them.
//   etAdd: entries FStartIndex to FEndIndex were inserted, these in order.
//   etBackSpace: removed going left, FStartIndex the rightmost and FEndIndex
//     the leftmost position, rightmost first.
//   etDelete: removed at FStartIndex (= FEndIndex), leftmost first.
//   etChangeFont to etChangeAlign: entries FStartIndex to FEndIndex as they
//     were before the change, with the list's alignment and direction.
// The step owns its entries: a dropped step frees them.
class TTextUndoDataList {
 public:
  [[nodiscard]] int32_t Count() const { return int32_t(FData.size()); }
  [[nodiscard]] const TEditTextData* Item(int32_t AIndex) const;
  // Takes out the entry at AIndex; with AExtract it is handed back, without
  // it is freed (nullptr). Nothing outside the step.
  std::unique_ptr<TEditTextData> removeData(int32_t AIndex, bool AExtract);

  std::vector<std::unique_ptr<TEditTextData>> FData;
  // etAdd (also for etAddFromIme), etBackSpace to etChangeAlign, or etNone.
  TEditType FEditType = etNone;
  TTextUndoType FUndoType = utNormal;
  int32_t FStartIndex = 0;
  int32_t FEndIndex = 0;
  TTextAlignType FAlign = taLeft;
  bool FVert = false;
};

// Where an undo or redo leaves the caret and which entries it selects
// (FSelStart to FSelEnd; none when FSelEnd < FSelStart or AHasSelection is
// false).
struct STextUndoResult {
  int32_t FCaret = 0;
  int32_t FSelStart = 0;
  int32_t FSelEnd = -1;
  bool FHasSelection = false;
};

class TTextUndoMngr {
 public:
  // The steps held at most; a push beyond drops the oldest.
  static constexpr int32_t kMaxSteps = 1000;

  // One character AEntry at AIndex: the redo steps go; an edit type past
  // etChangeAlign records nothing (false). The copy joins the top step when
  // AEditType is the last one pushed and AIndex continues that step (typing:
  // the next index; back space: the previous one; the others: the same),
  // otherwise it starts a new step. False, nothing recorded, when memory
  // runs out.
  bool pushUndo(const TEditTextData& AEntry, int32_t AIndex, TEditType AEditType,
                TTextUndoType AUndoType);
  // An attribute change of entries AFirst to ALast of AList (etChangeFont to
  // etChangeAlign): false, nothing recorded, for a range outside the list or
  // another edit type. The same kind of change of the same range as the
  // last step records nothing new, so repeated changes stay one step.
  bool pushUndo(const TFontList& AList, int32_t AFirst, int32_t ALast, TEditType AEditType);
  // The input method starts the next typing as a new step with etNone.
  void setOldEditType(TEditType AEditType) { FOldEditType = AEditType; }
  [[nodiscard]] TEditType oldEditType() const { return FOldEditType; }

  // The top step undone or redone in AList, with the typing over a selection
  // paired with the deletion of the selection. True also when there is no
  // step (nothing done); false when memory ran out (the list may hold part of
  // the step, which stays where it was).
  bool Undo(TFontList& AList, STextUndoResult& AResult);
  bool Redo(TFontList& AList, STextUndoResult& AResult);

  [[nodiscard]] int32_t getUndoCount() const { return int32_t(FUndoList.size()); }
  [[nodiscard]] int32_t getRedoCount() const { return int32_t(FRedoList.size()); }
  [[nodiscard]] const TTextUndoDataList* undoTop() const {
    return FUndoList.empty() ? nullptr : FUndoList.back().get();
  }

 private:
  using TStep = std::unique_ptr<TTextUndoDataList>;
  // A new step on top, the oldest dropped at the limit.
  TTextUndoDataList& NewStep();
  // One step applied in the undo or the redo direction.
  static void UndoStep(TTextUndoDataList& AStep, TFontList& AList, STextUndoResult& AResult);
  static void RedoStep(TTextUndoDataList& AStep, TFontList& AList, STextUndoResult& AResult);

  std::deque<TStep> FUndoList;
  std::deque<TStep> FRedoList;
  TEditType FOldEditType = etNone;
};
