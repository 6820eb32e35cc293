// The recorded canvas resize and crop, and what every edit that exchanges
// the document's whole lists shares: the swap, the question asked when the
// copy for undo cannot be made, and the end of the edit.
#include <new>
#include <string>
#include <utility>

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
#include "main/raster/warning.h"
#include "main/rulers/rulerData.h"
#include "main/text/textData.h"
#include "main/text/textGlyphs.h"

using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;
using detail::documentEdits::ConfirmWithoutUndo;
using detail::documentEdits::FinishDocumentEdit;
using detail::documentEdits::RebindActive;
using detail::documentEdits::RefreshView;
using detail::documentEdits::SwapInDocumentLists;
using detail::documentEdits::TDocumentLists;

namespace {

// ConfirmWithoutUndo shows this question, and adds kMsgSaveFirst to it after a '\r' only when the
// paper is modified.
constexpr const char* kMsgNoUndoQuestion =
    "メモリ不足のためアンドゥは実行できませんがよろしいですか?";
constexpr const char* kMsgSaveFirst = "* 実行前にファイルを保存しておくことをおすすめします *";
// EditCrop shows this warning when its new lists cannot be made or swapped in.
constexpr const char* kMsgCropFailed = "メモリ不足により切り抜きの実行に失敗しました";

bool EditCanvasSize(TPaper& APaper, TFlowImage& AFlow, int32_t w, int32_t h, uint8_t place,
                    int32_t ver, bool AMoveRulers, bool ARecord);

bool EditCrop(TPaper& APaper, TFlowImage& AFlow, int32_t idx, const sBox& box, bool ARecord,
              int32_t ver, bool AMoveRulers);

}  // namespace

// ---------------------------------------------------------------------------
// Shared steps

bool detail::documentEdits::SwapInDocumentLists(TPaper& APaper, TDocumentLists& ALists, bool AMasks,
                                                bool ARulers) {
  // The new paper size is read from the prepared layer list. ALists receives the old lists in
  // exchange, so the caller can hand them to the undo record.
  if (ALists.layers == nullptr) return false;
  const sSize size = ALists.layers->PaperSize();
  std::unique_ptr<CLayerMngr> old =
      APaper.__replaceLayerMngr(size.x, size.y, std::move(ALists.layers));
  // Masks and rulers are exchanged only after the layer list has been accepted.
  if (old == nullptr) return false;
  ALists.layers = std::move(old);
  // When a flag is false, that entry in ALists is left untouched and the paper keeps its own list.
  if (AMasks) ALists.masks = APaper.__replaceMaskMngr(size.x, size.y, std::move(ALists.masks));
  if (ARulers) ALists.rulers = APaper.__replaceRulerMngr(std::move(ALists.rulers));
  return true;
}

// Non-text layers, a missing list and an empty list all pass. Otherwise the glyphs are built on a
// copy, so the layer's own list is never changed.
bool detail::documentEdits::TextCanBeRebuilt(const CLayerData& ALayer) {
  const TFontList* text = ALayer.textList();
  if (!ALayer.isTextLayer() || text == nullptr || text->Count() == 0) return true;
  try {
    TFontList probe;
    probe.copyAll(text);
    // The range 0 to Count - 1 covers every character, and Count is at least 1 here because an
    // empty list returned earlier.
    return BuildCharGlyphs(&probe, 0, probe.Count() - 1, false);
  } catch (const std::bad_alloc&) {
    // Running out of memory counts as text that cannot be rebuilt.
    return false;
  }
}

// The result is true only when there is an owner window and the user agrees. With no owner, the
// edit that asked is refused.
bool detail::documentEdits::ConfirmWithoutUndo(const TPaper& APaper) {
  std::string text = kMsgNoUndoQuestion;
  if (APaper.Modified()) {
    text += '\r';
    text += kMsgSaveFirst;
  }
  IDocumentWindow* owner = APaper.getOwnerDW();
  return owner != nullptr && owner->confirmWarning(text);
}

// The document change has already been made by the time this runs, so an allocation failure while
// binding is swallowed rather than reported as a failed edit.
void detail::documentEdits::RebindActive(TPaper& APaper, TFlowImage& AFlow, int32_t AIndex) {
  try {
    (void)APaper.EventLayerActive(&AFlow, AIndex);
  } catch (const std::bad_alloc&) {
    // The change stands; the flow image is bound again by the next edit.
  }
}

void detail::documentEdits::RefreshView(TPaper& APaper) {
  try {
    APaper.UpdateVRAM(false, false);
  } catch (const std::bad_alloc&) {
    // The layers are right; the view is rebuilt by the next full update.
  }
}

// This is the common ending of the edits that swap lists. The flow image is bound to the active
// index of the new list, then mask previews and the view are refreshed, and the whole paper is
// marked as changed.
void detail::documentEdits::FinishDocumentEdit(TPaper& APaper, TFlowImage& AFlow) {
  RebindActive(APaper, AFlow, APaper.__getLayerMngr()->ActiveLayer());
  try {
    APaper.updateMaskPreview();
  } catch (const std::bad_alloc&) {
    // Thumbnails only.
  }
  RefreshView(APaper);
  // The whole paper, which the clip to the paper leaves as it is.
  const sSize& size = APaper.PaperSize();
  APaper.SetLastUpdateRect(sRect{{{0, 0, size.x, size.y}}});
}

// ---------------------------------------------------------------------------
// Canvas resize

bool TPaper::eventEditResize(TFlowImage& AFlow, int32_t w, int32_t h, uint8_t place, int32_t ver,
                             bool undo) {
  return EditCanvasSize(*this, AFlow, w, h, place, ver, false, undo);
}

bool TPaper::eventEditResize2(TFlowImage& AFlow, int32_t w, int32_t h, uint8_t place, int32_t ver,
                              bool undo) {
  return EditCanvasSize(*this, AFlow, w, h, place, ver, true, undo);
}

namespace {

// ver must be 0 to 3. It goes to makeResizeLayerEx and into the packet, where it fits in a byte.
bool EditCanvasSize(TPaper& APaper, TFlowImage& AFlow, int32_t w, int32_t h, uint8_t place,
                    int32_t ver, bool AMoveRulers, bool ARecord) {
  if (w <= 0 || h <= 0 || ver < 0 || ver > 3) return false;
  WaitCursorScope waitCursor;
  const sSize newSize{w, h};
  TPoint offset;
  // The offset places the old picture inside the new size according to place. The same offset
  // moves the layers, the rulers and the mask.
  APaper.calcAnchorOffset(newSize, APaper.PaperSize(), offset, place);
  SEvBasicState state;
  try {
    if (ARecord) state = MakeBasicState(APaper);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Rulers move only in the eventEditResize2 form, and only when the paper has a ruler list.
  const bool moveRulers = AMoveRulers && APaper.__getRulerMngr() != nullptr;
  const bool wantUndo = ARecord && APaper.isUndoEnable();

  // The undo record keeps the old lists, so the new ones are copies; a
  // ruler copy that cannot be made counts as a layer copy that cannot.
  TDocumentLists lists;
  // The copy is made even when undo is off, because the swap needs a new list either way.
  lists.layers = makeResizeLayerEx(*APaper.__getLayerMngr(), offset, newSize, ver);
  if (wantUndo && lists.layers != nullptr && moveRulers)
    lists.rulers = APaper.__getRulerMngr()->movePosAll(offset, true);
  // keepUndo needs recording, undo enabled, and every copy made. For example, if rulers are to
  // move but their copy failed, keepUndo is false.
  const bool keepUndo = wantUndo && lists.layers != nullptr && (!moveRulers || lists.rulers);
  // When the copies fail, the user may continue without undo. The ruler copy is dropped, and the
  // layer copy is tried again only if it was the one that failed.
  if (wantUndo && !keepUndo) {
    if (!ConfirmWithoutUndo(APaper)) return false;
    lists.rulers.reset();
    if (lists.layers == nullptr)
      lists.layers = makeResizeLayerEx(*APaper.__getLayerMngr(), offset, newSize, ver);
  }
  // Rulers are swapped only when their copy is kept for undo; otherwise they are moved in place
  // just below.
  if (!SwapInDocumentLists(APaper, lists, false, keepUndo && moveRulers)) return false;
  (void)APaper.moveMask(offset);
  if (!keepUndo && moveRulers) (void)APaper.__getRulerMngr()->movePosAll(offset, false);

  // The packet step is shared by both branches and captures state, w, h, place and ver.
  auto packet = [&] {
    CEventMngr* recorder = TakingRecorder(APaper);
    return recorder == nullptr || recorder->pushEventResize(state, w, h, place, uint8_t(ver));
  };
  // After the swap, lists holds the old layers and, when they moved, the old rulers, and the undo
  // record takes both.
  if (keepUndo) {
    const int32_t active = APaper.__getLayerMngr()->ActiveLayer();
    (void)RecordChange(APaper, packet, [&] {
      return paperundo::PushResized(
          APaper, TUndoObject(std::move(lists.layers)), active, w, h, place,
          moveRulers ? TUndoObject(std::move(lists.rulers)) : TUndoObject());
    });
  } else {
    // When recording without undo, the packet is still pushed, paired with an undo step that
    // always succeeds.
    if (ARecord) (void)RecordChange(APaper, packet, [] { return true; });
    // Records made before the change would step back over it.
    APaper.EventEditUndoDispose();
  }
  // Any list the undo record did not take is freed here, before the view is rebuilt.
  lists = TDocumentLists{};
  FinishDocumentEdit(APaper, AFlow);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Crop

bool TPaper::eventEditCrop(TFlowImage& AFlow, int32_t idx, const sBox& box, bool undo,
                           int32_t ver) {
  return EditCrop(*this, AFlow, idx, box, undo, ver, false);
}

bool TPaper::eventEditCrop2(TFlowImage& AFlow, int32_t idx, const sBox& box, bool undo,
                            int32_t ver) {
  return EditCrop(*this, AFlow, idx, box, undo, ver, true);
}

namespace {

bool EditCrop(TPaper& APaper, TFlowImage& AFlow, int32_t idx, const sBox& box, bool ARecord,
              int32_t ver, bool AMoveRulers) {
  // idx must name an existing layer. It is recorded and kept in the undo entry, and box gives both
  // the part kept and the new paper size.
  if (box.w <= 0 || box.h <= 0 || APaper.getLayerData(idx) == nullptr) return false;
  WaitCursorScope waitCursor;
  SEvBasicState state;
  try {
    if (ARecord) state = MakeBasicState(APaper);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const bool moveRulers = AMoveRulers && APaper.__getRulerMngr() != nullptr;
  // Everything moves by minus the box corner. A box at (10, 20) shifts the content by (-10, -20),
  // so that point lands at the origin.
  const TPoint corner{-box.x, -box.y};
  TDocumentLists lists;
  // The layer copy only distinguishes zero from non-zero in ver, but the packet records ver in
  // full.
  lists.layers = makeResizeLayer(*APaper.__getLayerMngr(), box, sSize{box.w, box.h}, ver != 0);
  if (lists.layers != nullptr && moveRulers)
    lists.rulers = APaper.__getRulerMngr()->movePosAll(corner, true);
  // Unlike resize, crop never offers to continue without undo. If any list cannot be made or
  // swapped in, a warning is shown and nothing is recorded.
  if (lists.layers == nullptr || (moveRulers && lists.rulers == nullptr) ||
      !SwapInDocumentLists(APaper, lists, false, moveRulers)) {
    ShowWarning(kMsgCropFailed);
    return false;
  }
  (void)APaper.moveMask(corner);

  auto packet = [&] {
    CEventMngr* recorder = TakingRecorder(APaper);
    return recorder == nullptr || recorder->pushEventCropEx(state, idx, box, uint16_t(ver));
  };
  // The undo rectangle is left, top, right, bottom. For example, a box at x 10, y 20 with width
  // 100 and height 50 gives 10, 20, 110, 70.
  if (ARecord && APaper.isUndoEnable()) {
    const sRect rc{{{box.x, box.y, box.x + box.w, box.y + box.h}}};
    (void)RecordChange(APaper, packet, [&] {
      return paperundo::PushCropped(
          APaper, TUndoObject(std::move(lists.layers)), idx, rc,
          moveRulers ? TUndoObject(std::move(lists.rulers)) : TUndoObject());
    });
  } else {
    if (ARecord) (void)RecordChange(APaper, packet, [] { return true; });
    // Older records are dropped here, just as after a resize without undo.
    APaper.EventEditUndoDispose();
  }
  lists = TDocumentLists{};
  FinishDocumentEdit(APaper, AFlow);
  return true;
}

}  // namespace
