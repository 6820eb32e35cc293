// The document's undo history: pushes, queries, undo and redo steps kept in
// step with the recorder's event history, clearing and the undo limit.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/warning.h"
#include "main/system/system.h"

namespace {

// Warnings that StepHistory and dispatchUndoCount show; the text is shown exactly as given.
constexpr const char* kMsgEventStateFixed = "イベント状態の問題を修正しました";
constexpr const char* kMsgEventRecordProblem = "イベント記録に問題が検出されました";
constexpr const char* kMsgUndoCountFailed = "アンドゥ回数の変更に失敗しました";
constexpr const char* kMsgUndoEventFailed = "failed to undo event!";
constexpr const char* kMsgRedoEventFailed = "failed to redo event!";

// The recorder's history grows with the undo limit: two steps more than the
// undo list can keep records (undoMax + 32), so that every record has its
// event.
constexpr int64_t kEventBufferExtra = 34;
// The recorder's history is never given fewer than this many steps, whatever the preference.
constexpr int64_t kEventBufferMin = 8;

// The recorder while it records; undo and redo then step its history too.
CEventMngr* Recorder(const TPaper& APaper) {
  // A recorder that exists but is not recording counts as none, so undo and redo then leave its
  // history alone.
  CEventMngr* recorder = APaper.__getEventMngr();
  return recorder != nullptr && recorder->isRecording() ? recorder : nullptr;
}

// Writing an event after an undo drops the recorder's redo steps: their
// bytes are overwritten. Redo records without an event to redo belong to
// those steps.
bool RedoIsOrphaned(const TPaper& APaper) {
  // True when the undo list still has redo records but the recorder has no redo steps.
  const CEventMngr* recorder = Recorder(APaper);
  const CUndoMngrEx* undo = APaper.__getUndoMngr();
  return recorder != nullptr && undo != nullptr && undo->canRedo() && recorder->getRedoCnt() == 0;
}

void DropOrphanedRedo(TPaper& APaper) {
  // Clears every redo record in that case, so both histories agree again before an undo or redo
  // step.
  if (RedoIsOrphaned(APaper)) APaper.__getUndoMngr()->cleanRedoAll();
}

// The two converters map Left, Top, Right and Bottom one to one onto x0, y0, x1 and y1.
sRect ToSRect(const TRect& r) {
  sRect s;
  s.x0 = r.Left;
  s.y0 = r.Top;
  s.x1 = r.Right;
  s.y1 = r.Bottom;
  return s;
}

TRect ToTRect(const sRect& r) {
  return TRect{r.x0, r.y0, r.x1, r.y1};
}

// A rectangle with zero or negative width or height counts as empty.
bool IsEmpty(const TRect& r) {
  return r.Right <= r.Left || r.Bottom <= r.Top;
}

// Moves the rectangle by (dx, dy) and keeps its size.
void OffsetRect(TRect& r, int32_t dx, int32_t dy) {
  r.Left += dx;
  r.Right += dx;
  r.Top += dy;
  r.Bottom += dy;
}

}  // namespace

bool TPaper::StepHistory(TFlowImage& AFlow, bool ARedo, TRect& ARect,
                         udUpdateType& AUpdateType) {
  // undoMngrEx is taken as set; both callers reach this method only after checking it.
  CUndoMngrEx& undo = *undoMngrEx;
  CEventMngr* recorder = Recorder(*this);
  // Raised for the whole step, so CanLayerUndo and canLayerRedo answer false while it runs. Both
  // returns below lower it again.
  FNowUndoOrRedo = true;

  // Every record stands for one event: a shorter history means records the
  // recorder cannot follow.
  if (recorder != nullptr) {
    // Before an undo, if the recorder has fewer undo steps than the list has records, the list is
    // trimmed to its limit. A second warning follows if they still differ; a short redo history
    // only warns.
    if (!ARedo && recorder->getUndoCnt() < undo.getUndoCnt()) {
      ShowWarning(kMsgEventStateFixed);
      undo.cleanUndoLimit();
      if (recorder->getUndoCnt() < undo.getUndoCnt()) ShowWarning(kMsgEventRecordProblem);
    } else if (ARedo && recorder->getRedoCnt() < undo.getRedoCnt()) {
      ShowWarning(kMsgEventRecordProblem);
    }
  }

  // The layer selection is cleared; after the step only the layer named by the record is selected.
  deselectAllLayers();
  int32_t index = -1;
  TRect restored{0, 0, 0, 0};
  udUpdateType updateType = 0;
  const bool ok = ARedo ? __getLayerMngr()->doRedo(undo, index, restored, updateType)
                        : __getLayerMngr()->doUndo(undo, index, restored, updateType);
  AUpdateType = updateType;
  // On failure the caller's rectangle becomes the last update rectangle, and nothing else changes.
  if (!ok) {
    FLastUpdateRect = ToSRect(ARect);
    FNowUndoOrRedo = false;
    return false;
  }

  bool result = true;
  if (recorder != nullptr) {
    // The layer step has already been applied when the recorder's step fails, so the result is
    // false even though the image was restored.
    if (!(ARedo ? recorder->redoEvent() : recorder->undoEvent())) {
      ShowWarning(ARedo ? kMsgRedoEventFailed : kMsgUndoEventFailed);
      result = false;
    }
    if (!ARedo) recorder->disableEnbStat(bEvEnbF(enbTrgtObj));
  }

  // The layer the record touched becomes active through its own event, unless it is already
  // active.
  if (ActiveLayer() != index) (void)EventLayerActive(&AFlow, index);
  selectLayer(index);

  TRect rect = restored;
  // A canvas change redraws the whole paper. Otherwise the rectangle is the restored one, or the
  // full image of the active layer when its size changed.
  if ((updateType & udutCanvas) != 0) {
    dispatchCanvasSize(AFlow, index);
    rect = SizeToTRect(PaperSize());
  } else {
    if ((updateType & udutActSize) != 0) {
      const CLayerData* active = getActiveLayerData();
      const CBlockVMTC* image = active != nullptr ? active->Image() : nullptr;
      rect = image != nullptr ? TRect{0, 0, image->Width(), image->Height()} : TRect{0, 0, 0, 0};
    }
    const int32_t active = ActiveLayer();
    // The flow image is always refreshed after a redo; after an undo it is refreshed only when the
    // restored layer is the active one.
    if (ARedo || active == index) (void)RefreshFlow(AFlow, active, ToSRect(rect), false);
    // For records that are not mask records, both rectangles move by minus the layer offset, and
    // an udutAll record is also marked as a layer update. Mask records keep their coordinates.
    if ((updateType & udutMask) == 0) {
      TPoint ofs{0, 0};
      if (getLayerOfs(index, ofs)) {
        OffsetRect(rect, -ofs.x, -ofs.y);
        OffsetRect(restored, -ofs.x, -ofs.y);
      }
      if ((updateType & udutAll) != 0) updateType |= udutLayer;
    }
  }
  ARect = rect;
  AUpdateType = updateType;

  // An empty rectangle would pull the origin in.
  sRect last = ToSRect(rect);
  // For example, an empty rect with restored (4,4)-(8,8) gives (4,4)-(8,8), and a non-empty rect
  // is extended to take in the restored corners.
  if (!IsEmpty(restored)) {
    if (IsEmpty(rect))
      last = ToSRect(restored);
    else
      SRectExtendByCorners(last, ToSRect(restored));
  }
  FLastUpdateRect = last;
  FNowUndoOrRedo = false;
  return result;
}

// ---------------------------------------------------------------------------
// Access

bool TPaper::isUsingNewUndo() const {
  // The list-based undo is in use exactly when undoMngrEx exists; otherwise each layer keeps its
  // own image records.
  return undoMngrEx != nullptr;
}

bool TPaper::isUndoEnable() const {
  return undoMngrEx != nullptr && undoMngrEx->isUndoEnable();
}

// Zero for an index with no layer.
uint64_t TPaper::UndoBufferSize(int32_t AIndex) const {
  const CLayerData* layer = getLayerData(AIndex);
  return layer != nullptr ? layer->calcUndoMemSize() : 0;
}

// ---------------------------------------------------------------------------
// Pushes

bool TPaper::pushUndo(int32_t AIndex, udCmdName ACmdName) {
  // An index with no layer records nothing and returns false.
  CLayerData* layer = getLayerData(AIndex);
  return layer != nullptr && pushUndo(*layer, ACmdName);
}

bool TPaper::pushUndo(CLayerData& ALayer, udCmdName ACmdName) {
  const CBlockVMTC* image = ALayer.Image();
  if (image == nullptr) return false;
  // The box starts at (0,0) and spans the whole image, so the record covers the entire layer.
  sBox box{0, 0, image->Width(), image->Height()};
  return pushUndo(ALayer, box, ACmdName);
}

// This overload and the ones below return false when there is no undo list; nothing is recorded
// then.
bool TPaper::pushUndo(CLayerData& ALayer, sBox& ABox, udCmdName ACmdName) {
  return undoMngrEx != nullptr && undoMngrEx->pushUndo(ALayer, ABox, ACmdName);
}

bool TPaper::pushUndo(CLayerData& ALayer, sBox& ABox, udCmdName ACmdName,
                      const std::vector<int32_t>& ALayerIDs) {
  return undoMngrEx != nullptr && undoMngrEx->pushUndo(ALayer, ABox, ACmdName, ALayerIDs);
}

bool TPaper::pushUndo(CLayerData& ALayer, int32_t AV1, int32_t AV2, udCmdName ACmdName) {
  return undoMngrEx != nullptr && undoMngrEx->pushUndo(ALayer, AV1, AV2, ACmdName);
}

bool TPaper::pushUndo(CLayerData& ALayer, TUndoObject&& AV1, TUndoObject&& AV2,
                      udCmdName ACmdName) {
  return undoMngrEx != nullptr &&
         undoMngrEx->pushUndo(ALayer, std::move(AV1), std::move(AV2), ACmdName);
}

bool TPaper::pushUndo(TUndoObject&& AObject, udCmdName ACmdName, TUndoParam p0, TUndoParam p1,
                      TUndoParam p2, TUndoParam p3, TUndoObject&& APointer) {
  return undoMngrEx != nullptr &&
         undoMngrEx->pushUndo(std::move(AObject), ACmdName, p0, p1, p2, p3, std::move(APointer));
}

bool TPaper::pushUndo(TUndoObject&& AObject, udCmdName ACmdName, TUndoParam p0, TUndoParam p1,
                      TUndoParam p2, TUndoParam p3, const sBox& ABox, TUndoObject&& APointer) {
  return undoMngrEx != nullptr && undoMngrEx->pushUndo(std::move(AObject), ACmdName, p0, p1, p2,
                                                       p3, ABox, std::move(APointer));
}

bool TPaper::UndoStock(int32_t AIndex, udCmdName ACmdName) {
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr) return false;
  // With the undo list, the whole layer is pushed there; without it, the layer keeps its own copy
  // of its whole image.
  return undoMngrEx != nullptr ? pushUndo(*layer, ACmdName) : layer->pushImageAll();
}

bool TPaper::undoStockPart(int32_t AIndex, sBox& ABox, udCmdName ACmdName) {
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr) return false;
  return undoMngrEx != nullptr ? pushUndo(*layer, ABox, ACmdName) : layer->pushImagePart(ABox);
}

bool TPaper::undoStockPart(int32_t AIndex, int32_t x, int32_t y, int32_t width, int32_t height,
                           udCmdName ACmdName) {
  // The four numbers form the box in the order x, y, width, height.
  sBox box{x, y, width, height};
  return undoStockPart(AIndex, box, ACmdName);
}

// Both org forms record under udcnImageBox.
bool TPaper::orgUndoStock(int32_t AIndex) {
  return UndoStock(AIndex, udcnImageBox);
}

bool TPaper::orgUndoStockPart(int32_t AIndex, sBox& ABox) {
  return undoStockPart(AIndex, ABox, udcnImageBox);
}

// ---------------------------------------------------------------------------
// Queries

bool TPaper::CanLayerUndo(int32_t AIndex) const {
  // With the list, the index is not read, and the answer is false while a step is running.
  if (undoMngrEx != nullptr) return !FNowUndoOrRedo && undoMngrEx->canUndo();
  const CLayerData* layer = getLayerData(AIndex);
  return layer != nullptr && layer->canUndo();
}

bool TPaper::canLayerRedo(int32_t AIndex) const {
  // Redo is also refused when its records have no recorder steps left to follow.
  if (undoMngrEx != nullptr)
    return !FNowUndoOrRedo && undoMngrEx->canRedo() && !RedoIsOrphaned(*this);
  const CLayerData* layer = getLayerData(AIndex);
  return layer != nullptr && layer->canRedo();
}

// ---------------------------------------------------------------------------
// Stepping

bool TPaper::eventLayerUndo(TFlowImage& AFlow, int32_t AIndex, TRect& ARect,
                            udUpdateType& AUpdateType) {
  const TPaperWriteLock change = lockForChange();
  // Without the list, the layer's own records are used. The rectangle they report is moved by
  // minus the layer offset, and the update type is zero.
  if (undoMngrEx == nullptr) {
    // The layer's own image records: what changed, in paper coordinates.
    TRect rect = ARect;
    if (!orgEventLayerUndo(AFlow, AIndex, rect)) return false;
    TPoint ofs{0, 0};
    if (getLayerOfs(AIndex, ofs)) OffsetRect(rect, -ofs.x, -ofs.y);
    ARect = rect;
    AUpdateType = 0;
    FLastUpdateRect = ToSRect(rect);
    return true;
  }
  // Orphaned redo records are dropped first, so the redo check and later steps see histories that
  // agree.
  DropOrphanedRedo(*this);
  if (!CanLayerUndo(AIndex)) return false;
  return StepHistory(AFlow, false, ARect, AUpdateType);
}

bool TPaper::eventLayerRedo(TFlowImage& AFlow, int32_t AIndex, TRect& ARect,
                            udUpdateType& AUpdateType) {
  const TPaperWriteLock change = lockForChange();
  // Redo exists only with the undo list.
  if (!isUsingNewUndo()) return false;
  DropOrphanedRedo(*this);
  if (!canLayerRedo(AIndex)) return false;
  return StepHistory(AFlow, true, ARect, AUpdateType);
}

bool TPaper::orgEventLayerUndo(TFlowImage& AFlow, int32_t AIndex, TRect& ARect) {
  const TPaperWriteLock change = lockForChange();
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr || layer->Image() == nullptr) return false;
  // The wait cursor shows only while the layer has something to undo, and it is restored
  // afterwards.
  const bool busy = CanLayerUndo(AIndex);
  const platform::CursorHandle cursor =
      busy ? platform::ShowStockCursor(platform::kStockCursorWait) : 0;
  (void)SetFlow(AFlow, AIndex, false);
  sRect restored{};
  // The layer undoes into the flow image and reports what it restored. That rectangle becomes both
  // the caller's rectangle and the last update rectangle.
  const bool ok = layer->doUndo(&AFlow.Image(), restored);
  if (ok) {
    ARect = ToTRect(restored);
    FLastUpdateRect = restored;
    (void)RefreshFlow(AFlow, AIndex, restored, false);
  }
  if (busy) platform::RestoreCursor(cursor);
  return ok;
}

void TPaper::dispatchCanvasSize(TFlowImage& AFlow, int32_t AIndex) {
  const TPaperWriteLock change = lockForChange();
  (void)AFlow.changeSize(true);
  (void)SetFlow(AFlow, AIndex, true);
  (void)RefreshFlow(AFlow, AIndex, false);
}

// ---------------------------------------------------------------------------
// Clearing and the limit

void TPaper::disposeRedo() {
  // Both histories lose their redo steps together, so the record and event counts stay in step.
  if (undoMngrEx != nullptr) undoMngrEx->cleanRedoAll();
  if (CEventMngr* recorder = Recorder(*this)) recorder->clearRedo();
}

void TPaper::disposeUndoAll() {
  if (undoMngrEx != nullptr) undoMngrEx->cleanAll();
  if (CEventMngr* recorder = Recorder(*this)) recorder->clearUndo();
}

void TPaper::EventEditUndoDispose() {
  // Each layer's own records are dropped first; then the list and the recorder's undo history are
  // cleared.
  for (const auto& layer : *layerMngr)
    if (layer != nullptr) layer->disposeUndo();
  if (undoMngrEx != nullptr) disposeUndoAll();
}

bool TPaper::dispatchUndoCount() {
  if (undoMngrEx == nullptr) return false;
  const int32_t undoMax = GetAppShell().undoMax();
  // A preference beyond what the ring can count is a size it refuses.
  const int64_t wanted = std::max<int64_t>(int64_t(undoMax) + kEventBufferExtra, kEventBufferMin);
  const int32_t steps = int32_t(std::min<int64_t>(wanted, std::numeric_limits<int32_t>::max()));
  // Without a recorder the resize counts as done. If the recorder refuses it, the undo list keeps
  // its old limit.
  const bool resized = eventMngr == nullptr || eventMngr->changeBufSize(steps, steps);
  if (!resized) {
    ShowWarning(kMsgUndoCountFailed);
    return false;
  }
  // The same limit is passed for both arguments.
  undoMngrEx->changeLimit(undoMax, undoMax);
  return true;
}
