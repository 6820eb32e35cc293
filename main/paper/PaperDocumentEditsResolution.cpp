// The recorded changes of resolution: every layer, mask and (in the current
// form) ruler scaled to a new paper size.
#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "main/events/eventLayerRecords.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/layerGeometry.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/layers/waitCursorScope.h"
#include "main/paper/Paper.h"
#include "main/paper/paperDocumentEditsDetail.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperUndoPush.h"
#include "main/rulers/rulerData.h"
#include "main/text/textData.h"

using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;
using detail::documentEdits::ConfirmWithoutUndo;
using detail::documentEdits::FinishDocumentEdit;
using detail::documentEdits::SwapInDocumentLists;
using detail::documentEdits::TextCanBeRebuilt;
using detail::documentEdits::TDocumentLists;

namespace {

// There is one form per public resolution method. Only kFormHQ3 scales rulers and passes the text
// option on.
enum TResolutionForm : int32_t { kFormOld = 0, kFormHQ = 1, kFormHQ2 = 2, kFormHQ3 = 3 };

// Every text layer of the list with its characters, as the resolution
// packet carries them; false when a character has no packet form.
bool TextLayersOf(const CLayerMngr& ALayers, std::vector<SEvTextLayerText>& ATexts) {
  for (int32_t i = 0; i < ALayers.getLayerCount(); ++i) {
    const CLayerData* layer = ALayers.getLayer(i);
    if (layer == nullptr || !layer->isTextLayer() || layer->textList() == nullptr) continue;
    SEvTextLayerText t;
    t.index = i;
    t.list = layer->textList();
    // chars is sized first and then filled by index. A character with no packet form stops the
    // whole gathering, though ATexts keeps the layers already added.
    t.chars.resize(size_t(t.list->Count()));
    for (int32_t k = 0; k < t.list->Count(); ++k)
      if (!EvTextCharFrom(*t.list->GetItem(k), t.chars[size_t(k)])) return false;
    ATexts.push_back(std::move(t));
  }
  return true;
}

std::unique_ptr<CLayerMngr> ZoomedLayers(const CLayerMngr& ALayers, sSize ASize, bool ACopyAttrs,
                                         int32_t AForm, bool AResizeText) {
  // HQ2 passes 0 for text resizing, while HQ3 passes 1 only when asked. Any form above 2 is
  // treated as HQ3.
  switch (AForm) {
    case kFormOld:
      return makeZoomLayerOld(ALayers, ASize, ACopyAttrs);
    case kFormHQ:
      return makeZoomLayerHQ(ALayers, ASize, ACopyAttrs);
    case kFormHQ2:
      return makeZoomLayerHQ2(ALayers, ASize, ACopyAttrs, 0);
    default:
      return makeZoomLayerHQ2(ALayers, ASize, ACopyAttrs, AResizeText ? 1 : 0);
  }
}

std::unique_ptr<CMaskMngr> ZoomedMasks(const CMaskMngr& AMasks, sSize ASize, int32_t AForm) {
  // Only the old form uses the old mask scaling; every other form uses the HQ one.
  return AForm == kFormOld ? AMasks.makeZoomMaskOld(ASize) : AMasks.makeZoomMaskHQ(ASize);
}

// AForm: 0 eventEditResolutionOld, 1 eventEditResolutionHQ, 2
// eventEditResolutionHQ2, 3 eventEditResolutionHQ3.
bool EditResolution(TPaper& APaper, TFlowImage& AFlow, int32_t w, int32_t h, int32_t ver,
                    int32_t AForm, bool AResizeText, bool ARecord);

}  // namespace

bool TPaper::eventEditResolutionOld(TFlowImage& AFlow, int32_t w, int32_t h, int32_t ver,
                                    bool undo) {
  return EditResolution(*this, AFlow, w, h, ver, kFormOld, false, undo);
}

bool TPaper::eventEditResolutionHQ(TFlowImage& AFlow, int32_t w, int32_t h, int32_t ver,
                                   bool undo) {
  return EditResolution(*this, AFlow, w, h, ver, kFormHQ, false, undo);
}

bool TPaper::eventEditResolutionHQ2(TFlowImage& AFlow, int32_t w, int32_t h, int32_t ver,
                                    bool undo) {
  return EditResolution(*this, AFlow, w, h, ver, kFormHQ2, false, undo);
}

bool TPaper::eventEditResolutionHQ3(TFlowImage& AFlow, int32_t w, int32_t h, int32_t ver,
                                    bool resizeTextOpt, bool undo) {
  return EditResolution(*this, AFlow, w, h, ver, kFormHQ3, resizeTextOpt, undo);
}

namespace {

bool EditResolution(TPaper& APaper, TFlowImage& AFlow, int32_t w, int32_t h, int32_t ver,
                    int32_t AForm, bool AResizeText, bool ARecord) {
  // The current paper size must be positive, because it is the divisor of the ratio below.
  if (w <= 0 || h <= 0 || APaper.PaperSize().x <= 0 || APaper.PaperSize().y <= 0) return false;
  WaitCursorScope waitCursor;
  const sSize newSize{w, h};
  const bool copyAttrs = ver != 0;
  // The ratio scales the rulers. For example, going from 800 by 600 to 1600 by 300 gives 2.0 by
  // 0.5.
  const sFSize ratio{Single(w) / Single(APaper.PaperSize().x),
                     Single(h) / Single(APaper.PaperSize().y)};
  SEvBasicState state;
  std::vector<SEvTextLayerText> texts;
  try {
    if (ARecord) {
      state = MakeBasicState(APaper);
      // A text that has no packet form refuses the edit before anything is built.
      if (!TextLayersOf(*APaper.__getLayerMngr(), texts)) return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Masks are scaled only when at least one exists.
  const bool scaleMasks =
      APaper.__getMaskMngr() != nullptr && APaper.__getMaskMngr()->getMaskCount() > 0;
  const bool scaleRulers = AForm == kFormHQ3 && APaper.__getRulerMngr() != nullptr;
  const bool wantUndo = ARecord && APaper.isUndoEnable();

  TDocumentLists lists;
  // build makes only what is still missing, so calling it again after the question keeps any list
  // the first call made.
  auto build = [&] {
    if (lists.layers == nullptr)
      lists.layers = ZoomedLayers(*APaper.__getLayerMngr(), newSize, copyAttrs, AForm, AResizeText);
    if (lists.layers != nullptr && scaleMasks && lists.masks == nullptr)
      lists.masks = ZoomedMasks(*APaper.__getMaskMngr(), newSize, AForm);
    return lists.layers != nullptr && (!scaleMasks || lists.masks != nullptr);
  };
  bool built = build();
  // With true, changeSizeAll returns a scaled copy. It is made only when undo may keep the old
  // rulers.
  if (built && wantUndo && scaleRulers)
    lists.rulers = APaper.__getRulerMngr()->changeSizeAll(ratio, true);
  // For example, with undo enabled and rulers scaled, a missing ruler copy turns keepUndo off.
  const bool keepUndo = wantUndo && built && (!scaleRulers || lists.rulers != nullptr);
  if (wantUndo && !keepUndo) {
    // The forms that keep text layers draw their text again, and the new
    // lists are built aside: a text that cannot be drawn fails the build
    // without changing anything. Only the question asked next must not
    // come for it, as no memory would help.
    if (!built && AForm >= kFormHQ2 &&
        !std::all_of(APaper.__getLayerMngr()->begin(), APaper.__getLayerMngr()->end(),
                     [](const auto& L) { return L == nullptr || TextCanBeRebuilt(*L); }))
      return false;
    // Once the user agrees, the ruler copy is dropped and build tries again for whatever is still
    // missing.
    if (!ConfirmWithoutUndo(APaper)) return false;
    lists.rulers.reset();
    built = build();
  }
  // A build that still fails, or a swap that is refused, returns false.
  if (!built || !SwapInDocumentLists(APaper, lists, scaleMasks, keepUndo && scaleRulers))
    return false;
  // Rulers that were not swapped in are scaled in place.
  if (!keepUndo && scaleRulers) (void)APaper.__getRulerMngr()->changeSizeAll(ratio, false);

  // Every change made is recorded: a replay without it would paint the
  // strokes after it on a paper of the wrong size.
  auto packet = [&] {
    CEventMngr* recorder = TakingRecorder(APaper);
    if (recorder == nullptr) return true;
    // HQ2 and HQ3 share one packet kind.
    switch (AForm) {
      case kFormOld:
        return recorder->pushEventResolutionOld(state, w, h, uint16_t(ver), texts);
      case kFormHQ:
        return recorder->pushEventResolutionHQ(state, w, h, uint16_t(ver), texts);
      default:
        return recorder->pushEventResolutionHQ2(state, w, h, uint16_t(ver), texts);
    }
  };
  if (keepUndo) {
    // The active index is read after the swap, so it comes from the new list.
    const int32_t active = APaper.__getLayerMngr()->ActiveLayer();
    (void)RecordChange(APaper, packet, [&] {
      if (!paperundo::PushResolution(
              APaper, TUndoObject(std::move(lists.layers)), active, w, h,
              scaleRulers ? TUndoObject(std::move(lists.rulers)) : TUndoObject()))
        return false;
      // The record takes the old masks in its mask slot.
      CUndoData* record = nullptr;
      // The old masks are attached only when masks were swapped and a top record exists; otherwise
      // they are freed with lists below.
      if (lists.masks != nullptr && APaper.__getUndoMngr()->getTopUndo(record))
        record->dataValObj[0] = TUndoObject(std::move(lists.masks));
      return true;
    });
  } else {
    if (ARecord) (void)RecordChange(APaper, packet, [] { return true; });
    // Older records are dropped here, as after a resize or crop without undo.
    APaper.EventEditUndoDispose();
  }
  lists = TDocumentLists{};
  FinishDocumentEdit(APaper, AFlow);
  return true;
}

}  // namespace
