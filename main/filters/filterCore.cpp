/*
 * Implements the filter core and the helpers it builds on. SetParams must succeed before anything
 * else: it points the flow image at the layer, finds the filter rectangle from the active mask and
 * copies the whole layer into FBkupTC. A dialog then calls Updates for each preview, and Recovery
 * or Revert when cancelled. The confirmed run goes through one EventFilter form into Apply, which
 * filters under the change lock and refreshes the layer and flow image. Apply then pushes the
 * event, then the undo record that takes the copy, and starts the merge thread. FDirty is set by a
 * successful preview and cleared by every restore, so Recovery only restores a layer that a
 * preview changed.
 */
#include "main/filters/filterCore.h"

#include <algorithm>
#include <exception>
#include <new>
#include <span>
#include <utility>

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/filters/filterRecords.h"
#include "main/filters/filterWindow.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/rectClip.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"

namespace {

// The settings an event is recorded with: all of them, or the basic ones
// alone when the full set cannot be gathered.
SEvAllState AllStateOf(const TPaper& APaper) {
  SEvAllState state{};
  if (!APaper.EventStateSource().gatherAllState(state)) {
    // Reset before the basic gather so nothing a failed full gather half-wrote is recorded;
    // whether the basic gather succeeds is not checked, so its failure still yields a state.
    state = SEvAllState{};
    (void)APaper.EventStateSource().gatherBasicState(state.basic);
  }
  return state;
}

}  // namespace

// ---------------------------------------------------------------------------
// Rectangles, the copy and the refresh

bool GetFilterRect(const CLayerData& ALayer, const CMaskData* AMask, sRect& ARect) {
  const CBlockVMTC* image = ALayer.Image();
  if (image == nullptr) return false;
  // Layer-image coordinates start at 0,0, so the unmasked rectangle is the image's size.
  const sRect layerRect{{{0, 0, image->Width(), image->Height()}}};
  if (!CMaskData::hasMask(AMask)) {
    ARect = layerRect;
    // An image of zero width or height leaves nothing to filter.
    return layerRect.x1 > 0 && layerRect.y1 > 0;
  }
  sRect used{};
  // A mask image with no non-zero value gives no rectangle, so the command does nothing.
  if (!AMask->Image()->findRect(used)) return false;
  // The mask's bounds move by the difference of the two view positions: bounds x 5..20 with layer
  // viewPos.x 3 and mask viewPos.x 0 become 8..23, then clipped to the layer's width.
  const int32_t dx = ALayer.viewPos.x - AMask->viewPos.x;
  const int32_t dy = ALayer.viewPos.y - AMask->viewPos.y;
  SRectOffset(used, dx, dy);
  if (!SRectIntersect(used, layerRect)) return false;
  ARect = used;
  return true;
}

bool GetFilterRectLocal(const CLayerData& ALayer, const CMaskData* AMask, sRect& ARect) {
  sRect r{};
  if (!GetFilterRect(ALayer, AMask, r)) return false;
  // Subtracting the layer's view position turns the layer-image rectangle into document
  // coordinates.
  SRectOffset(r, detail::WrapSub(0, ALayer.viewPos.x), detail::WrapSub(0, ALayer.viewPos.y));
  ARect = r;
  return true;
}

// One tile-for-tile copy: the tiles the layer never committed stay
// uncommitted in the copy too.
bool makeLayerBackup(std::unique_ptr<CBlockVMTC>& ABackup, const CLayerData& ALayer) {
  const CBlockVMTC* image = ALayer.Image();
  if (image == nullptr) return false;
  try {
    ABackup = std::make_unique<CBlockVMTC>(image->Width(), image->Height());
    // A failed simpleCopy still leaves the partial image in ABackup; SetParams passes a local
    // pointer, so nothing of a failed copy reaches the core.
    return ABackup->isEnable() && ABackup->simpleCopy(*image);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void refreshAfterFilter(TFlowImage& AFlow, IFilterWindow& ADrawWindow, int32_t AIndex) {
  TPaper& paper = ADrawWindow.paper();
  CLayerData* layer = paper.getLayerData(AIndex);
  if (layer == nullptr) return;
  // Whole-layer refresh without a rectangle, unlike RefreshLayer, which limits the reduced levels
  // to the filter rectangle.
  layer->updateMipmapCaches();
  layer->updatePreview();
  (void)paper.RefreshFlow(AFlow, AIndex, false);
  ADrawWindow.UpdatePaperView();
  ADrawWindow.Repaint();
}

bool MakeFlt4Params(const CFlt4Core& ACore, const sRect* AViewRect, sFlt4Params& AParams) {
  if (!ACore.CheckParams()) return false;
  CLayerData& layer = *ACore.FLayerData;
  sFlt4Params p{};
  p.layerTC = layer.Image();
  p.layerMode = layer.Mode();
  p.layerPos = layer.viewPos;
  p.layerPrt = layer.MaskProtected();
  p.maskData = ACore.FMaskData;
  p.maskRect = ACore.FMaskRect;
  p.bkupTC = ACore.FBkupTC.get();
  p.flowTC = &ACore.FFlowImage->Image();
  p.flowCh = &ACore.FFlowImage->Alpha();
  // A preview rectangle is passed through unclipped; the filters clip it to the layer image
  // themselves.
  p.dstRect = AViewRect != nullptr ? *AViewRect : ACore.FMaskRect;
  // With no mask image every pixel weighs 255, and the pixel walk skips the weight call entirely.
  p.fnEffectMask = CMaskData::hasMask(ACore.FMaskData) ? &EffectMaskOnLayer : &EffectMaskNone;
  // pool stays nullptr here, so every call runs on the process's band pool.
  if (p.layerTC == nullptr) return false;
  AParams = p;
  return true;
}

// ---------------------------------------------------------------------------
// The core

CFlt4Core::CFlt4Core() = default;

// The result of SetParams is dropped; the caller must test CheckParams.
CFlt4Core::CFlt4Core(IFilterWindow& ADrawWindow, TFlowImage& AFlow, int32_t AIndex,
                     fptrFilter4 AFilter, bool AUndo) {
  (void)SetParams(ADrawWindow, AFlow, AIndex, AFilter, AUndo);
}

CFlt4Core::~CFlt4Core() {
  Destroy();
}

void CFlt4Core::InitParams() {
  FDrawWindow = nullptr;
  FFlowImage = nullptr;
  FLayerIndex = -1;
  FLayerData = nullptr;
  FMaskData = nullptr;
  FMaskRect = sRect{};
  FBkupTC.reset();
  Push = true;
  FDirty = false;
  fnFilter = nullptr;
}

bool CFlt4Core::CheckParams() const {
  return FDrawWindow != nullptr && FFlowImage != nullptr && FLayerData != nullptr &&
         FMaskData != nullptr && fnFilter != nullptr && FLayerIndex >= 0 && FBkupTC != nullptr;
}

bool CFlt4Core::SetParams(IFilterWindow& ADrawWindow, TFlowImage& AFlow, int32_t AIndex,
                          fptrFilter4 AFilter, bool AUndo) {
  // Rebinding a used core starts from scratch, freeing any copy it still held.
  InitParams();
  FDrawWindow = &ADrawWindow;
  FFlowImage = &AFlow;
  FLayerIndex = AIndex;
  TPaper& paper = ADrawWindow.paper();
  CLayerData* layer = paper.getLayerData(AIndex);
  if (layer == nullptr || layer->Image() == nullptr) return false;
  // Filters read the layer's unfiltered pixels from the flow image, which
  // must hold this layer.
  (void)paper.SetFlow(AFlow, AIndex, false);
  // If SetFlow did not move the flow image onto this layer, filters would read another layer's
  // pixels, so binding stops.
  if (AFlow.LayerIndex() != AIndex) return false;
  FLayerData = layer;
  FMaskData = paper.getActiveMaskData();
  sRect rect{};
  // Fails on an empty selection before the costly copy is made.
  if (!GetFilterRect(*layer, FMaskData, rect)) return false;
  FMaskRect = rect;
  AttachFilter(AFilter);
  Push = AUndo;
  std::unique_ptr<CBlockVMTC> backup;
  // The copy is made last, after the cheaper checks have passed.
  const bool copied = makeLayerBackup(backup, *layer);
  if (!copied) return false;
  FBkupTC = std::move(backup);
  // Also false when the document has no active mask object, since CheckParams needs FMaskData.
  return CheckParams();
}

bool CFlt4Core::Filter(const void* AArgp, int32_t AArgs, const sRect* AViewRect) {
  sFlt4Params params{};
  if (!MakeFlt4Params(*this, AViewRect, params)) return false;
  // No exception handling here; RunFilter and the public steps catch them.
  return fnFilter(&params, AArgp, AArgs);
}

void CFlt4Core::RefreshLayer() {
  FLayerData->updateMipmapCaches(FMaskRect);
  FLayerData->updatePreview();
}

void CFlt4Core::RestoreLayer() {
  // Decommits and copies of committed tiles into tiles the layer already
  // has: nothing here needs memory the layer did not hold before.
  (void)FLayerData->Image()->simpleCopy(*FBkupTC);
  // RefreshLayer covers only the filter rectangle, the only area a filter may write.
  RefreshLayer();
  FDirty = false;
}

bool CFlt4Core::RunFilter(const void* AArgp, int32_t AArgs) {
  bool ok = false;
  bool outOfMemory = false;
  bool failed = false;
  {
    // The wait cursor's scope closes before the reports below, so a message box is not shown under
    // the hourglass.
    const CWaitCursor wait(*FDrawWindow);
    try {
      ok = Filter(AArgp, AArgs);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    } catch (const std::exception&) {
      failed = true;
    }
    // The filter may have written part of the layer before it stopped or
    // gave up.
    if (!ok) RestoreLayer();
  }
  if (outOfMemory) FDrawWindow->reportOutOfMemory();
  if (failed) FDrawWindow->reportFailure();
  return ok;
}

bool CFlt4Core::Updates(const void* AArgp, int32_t AArgs) {
  if (!CheckParams()) return false;
  const TPaperWriteLock change = FDrawWindow->paper().lockForChange();
  (void)Recovery();
  if (!RunFilter(AArgp, AArgs)) return false;
  // Marks the layer as changed so a later Recovery puts it back.
  FDirty = true;
  RefreshLayer();
  return true;
}

bool CFlt4Core::Recovery(sRect* ARect) {
  // ARect is filled even when nothing is restored.
  if (ARect != nullptr) *ARect = FMaskRect;
  if (!FDirty || !CheckParams()) return false;
  const TPaperWriteLock change = FDrawWindow->paper().lockForChange();
  RestoreLayer();
  return true;
}

bool CFlt4Core::Revert(bool /*AUpdate*/) {
  // AUpdate is ignored.
  return Recovery();
}

template <class FPush>
bool CFlt4Core::Apply(const void* AArgp, int32_t AArgs, FPush&& APush) {
  if (!CheckParams()) return false;
  TPaper& paper = FDrawWindow->paper();
  sRect before{};
  // The layer's extent before the filter, kept so a filter that shrinks the layer still redraws
  // what it cleared.
  const bool hadBefore = paper.calcLayerRect(FLayerIndex, before, false);
  {
    const TPaperWriteLock change = paper.lockForChange();
    // Returning here releases the lock; RunFilter has already put the layer back.
    if (!RunFilter(AArgp, AArgs)) return false;
    RefreshLayer();
    (void)paper.RefreshFlow(*FFlowImage, FLayerIndex, false);
  }
  // A replay keeps the copy; Destroy or the destructor frees it.
  if (!Push) return true;

  // The event and its record stay in step: a packet the recorder refused or a
  // record that could not be pushed clears the history, which would otherwise
  // step this record back over another event. The filtered layer stays.
  bool stored = false;
  try {
    // PushUndo runs only when the event was accepted, so there is never an undo record without its
    // event.
    stored = APush() && PushUndo();
  } catch (const std::bad_alloc&) {
    stored = false;
  }
  if (!stored && paper.isUndoEnable()) paper.disposeUndoAll();
  // After a successful PushUndo this pointer is already empty; after a failure the copy is freed
  // here.
  FBkupTC.reset();

  sRect dirty{};
  // The new extent of the layer, joined with the old one; without a new extent the old one alone
  // is used.
  if (!paper.calcLayerRect(FLayerIndex, dirty, false)) dirty = before;
  else if (hadBefore) SRectUnion(dirty, before);
  // The filter rectangle is in layer-image coordinates, the layer rectangles
  // in document ones.
  const TPoint at = FLayerData->viewPos;
  // Clamp to the filter rectangle moved into document coordinates: FMaskRect x 10..50 with
  // viewPos.x 4 keeps dirty within 6..46.
  dirty.x0 = std::max(dirty.x0, FMaskRect.x0 - at.x);
  dirty.y0 = std::max(dirty.y0, FMaskRect.y0 - at.y);
  dirty.x1 = std::min(dirty.x1, FMaskRect.x1 - at.x);
  dirty.y1 = std::min(dirty.y1, FMaskRect.y1 - at.y);
  FDrawWindow->StartMergeThread(dirty, true, false);
  FDrawWindow->setModified(true);
  return true;
}

bool CFlt4Core::EventFilter(uint8_t ACode) {
  return Apply(nullptr, 0, [&] { return PushEvent(ACode); });
}

bool CFlt4Core::EventFilter(uint8_t ACode, const sFltObj2& AObj) {
  return Apply(&AObj, kFltObj2Size, [&] { return PushEvent(ACode, AObj); });
}

bool CFlt4Core::EventFilter(uint8_t ACode, const sFltObj4& AObj) {
  return Apply(&AObj, kFltObj4Size, [&] { return PushEvent(ACode, AObj); });
}

bool CFlt4Core::EventFilter(uint8_t ACode, const sFltObj6& AObj) {
  return Apply(&AObj, kFltObj6Size, [&] { return PushEvent(ACode, AObj); });
}

bool CFlt4Core::EventFilter(uint8_t ACode, const sFltObjComplex& AObj) {
  return Apply(&AObj, kFltObjComplexSize, [&] { return PushEvent(ACode, AObj); });
}

bool CFlt4Core::EventFilter(uint8_t ACode, const sFltObjComplex& AEvent, const void* AArgp,
                            int32_t AArgs) {
  return Apply(AArgp, AArgs, [&] { return PushEvent(ACode, AEvent); });
}

bool CFlt4Core::EventFilter(const SFltFloor& AObj) {
  return Apply(&AObj, kFltFloorSize, [&] { return PushEvent(AObj); });
}

// ---------------------------------------------------------------------------
// Recording

namespace {

// The recorder when it takes packets now.
CEventMngr* TakingRecorder(const TPaper& APaper) {
  CEventMngr* recorder = APaper.__getEventMngr();
  // A recorder that exists but is not recording counts as absent.
  return recorder != nullptr && recorder->canRecord() ? recorder : nullptr;
}

}  // namespace

template <class FPush>
bool CFlt4Core::PushWith(FPush&& APush) {
  if (FDrawWindow == nullptr) return false;
  TPaper& paper = FDrawWindow->paper();
  CEventMngr* rec = TakingRecorder(paper);
  // Without a recorder taking packets the push counts as done, so Apply goes on to the undo
  // record.
  return rec == nullptr || APush(*rec, paper);
}

bool CFlt4Core::PushEvent(uint8_t ACode) {
  return PushWith([&](CEventMngr& rec, TPaper& paper) {
    return rec.pushEventFilter0(AllStateOf(paper), FLayerIndex, paper.getActiveMaskIndex(), ACode);
  });
}

bool CFlt4Core::PushEvent(uint8_t ACode, const sFltObj2& AObj) {
  return PushWith([&](CEventMngr& rec, TPaper& paper) {
    return rec.pushEventFilter2(AllStateOf(paper), FLayerIndex, paper.getActiveMaskIndex(), ACode,
                                AObj.data0, AObj.data1);
  });
}

bool CFlt4Core::PushEvent(uint8_t ACode, const sFltObj4& AObj) {
  return PushWith([&](CEventMngr& rec, TPaper& paper) {
    return rec.pushEventFilter4(AllStateOf(paper), FLayerIndex, paper.getActiveMaskIndex(), ACode,
                                AObj.data0, AObj.data1, AObj.data2, AObj.data3);
  });
}

bool CFlt4Core::PushEvent(uint8_t ACode, const sFltObj6& AObj) {
  return PushWith([&](CEventMngr& rec, TPaper& paper) {
    return rec.pushEventFilter6(AllStateOf(paper), FLayerIndex, paper.getActiveMaskIndex(), ACode,
                                AObj.data0, AObj.data1, AObj.data2, AObj.data3, AObj.data4,
                                AObj.data5);
  });
}

bool CFlt4Core::PushEvent(uint8_t ACode, const sFltObjComplex& AObj) {
  return PushWith([&](CEventMngr& rec, TPaper& paper) {
    // A block claiming bytes without a data pointer is refused, which makes Apply clear the
    // history.
    if (AObj.allLen != 0 && AObj.data == nullptr) return false;
    SEvFilterComplex fc;
    // The complex packet carries the layer and mask indices inside its block as 16-bit values,
    // where the other forms pass them as separate arguments.
    fc.layer = uint16_t(FLayerIndex);
    fc.select = uint16_t(paper.getActiveMaskIndex());
    fc.allLen = AObj.allLen;
    fc.count = AObj.count;
    fc.eachLen = AObj.eachLen;
    fc.data0 = AObj.data0;
    fc.data1 = AObj.data1;
    fc.data2 = AObj.data2;
    fc.data3 = AObj.data3;
    fc.data4 = AObj.data4;
    fc.data5 = AObj.data5;
    fc.data6 = AObj.data6;
    fc.data7 = AObj.data7;
    return rec.pushEventFilterComplex(AllStateOf(paper), ACode, fc,
                                      std::span<const uint8_t>(AObj.data, AObj.allLen));
  });
}

bool CFlt4Core::PushEvent(const SFltFloor& AObj) {
  return PushWith([&](CEventMngr& rec, TPaper& paper) {
    return rec.pushEventFilterFloor(AllStateOf(paper), FLayerIndex, paper.getActiveMaskIndex(),
                                    AObj);
  });
}

bool CFlt4Core::PushUndo() {
  if (FDrawWindow == nullptr || FLayerData == nullptr || FBkupTC == nullptr) return false;
  // The undo object takes ownership of the copy, leaving FBkupTC empty.
  TUndoObject image(std::move(FBkupTC));
  const bool pushed = FDrawWindow->paper().pushUndo(std::move(image), udcnImageFilter, FLayerIndex,
                                                    FLayerData->getUniqueID(), 0, 0,
                                                    TUndoObject());
  // On a refused push the copy is taken back from the undo object, so the core still owns it and
  // Apply frees it.
  if (!pushed) FBkupTC = image.release<CBlockVMTC>();
  return pushed;
}

void CFlt4Core::Destroy() {
  // After a successful PushUndo this pointer is already empty, so only a copy the core still holds
  // is freed.
  FBkupTC.reset();
}
