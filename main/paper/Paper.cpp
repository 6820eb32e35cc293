/*
 * Builds and tears down the document, and offers thin queries over its layer, mask and view parts.
 * The constructor makes every part in a fixed order; Create then refuses a document that was made
 * incomplete. The destructor clears the engines and the undo manager before the layer and mask
 * lists they refer to. While the owning window plays a record, the stroke, renderer, nib and tone
 * getters answer the player's objects; otherwise they answer the application's. The flow-image
 * routines copy pixels between the flow image and a layer while holding the change lock.
 */
#include "main/paper/Paper.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/events/eventMngr.h"
#include "main/events/objMap.h"
#include "main/rulers/rulerData.h"
#include "main/brush/strokeMngr4.h"
#include "main/brush/strokeMngr5.h"
#include "main/raster/blocks.h"
#include "main/raster/debugOutput.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/vtc.h"
#include "main/layers/selectMng.h"
#include "main/system/bugCheck.h"
#include "main/text/textEditor.h"
#include "main/transform/selectMove.h"
#include "main/transform/selectTransform.h"

namespace {

// The layer's level-0 tiles when they can be read and written.
CBlockVMTC* UsableImage(const CLayerData* ALayer) {
  // nullptr for a null layer, a layer without an image or an image that is not enabled.
  CBlockVMTC* image = ALayer != nullptr ? ALayer->Image() : nullptr;
  return image != nullptr && image->isEnable() ? image : nullptr;
}

// Every part made in full. Some parts answer a shortage by coming out
// incomplete rather than failing: the mask list without its first mask, the
// recorder without its object maps, or a recording without its first segment
// or its opening state packet.
bool IsWhole(const TPaper& APaper) {
  const CEventMngr& recorder = *APaper.__getEventMngr();
  return APaper.__getMaskMngr()->hasMask() && recorder.mapToneObj->isValid() &&
         recorder.mapPenShapeObj->isValid() && recorder.isRecording() &&
         recorder.evEnbStat.contains(enbAppStat);
}

}  // namespace

// Every part is made here or the construction fails as a whole: a manager
// that cannot be made lets std::bad_alloc through, and the members already
// made free themselves.
TPaper::TPaper(IDocumentWindow* AOwner) : m_ownerDW(AOwner) {
  // A new document draws gradations with the application's current one.
  dispatchGradType();
  // The bind version starts at 0, so 0x60000 is a new value above kMergeLayersOldLastVersion. It
  // selects MergeLayers and rebuilds the views.
  FFlowImage = std::make_unique<TFlowImage>(*this);
  SetLayerBindVersion(0x60000);
  // The window's merge thread opens the same name: the counter was raised
  // for this window before it made its document.
  views_.FThreadUpdateEvent = std::make_unique<platform::ManualResetEvent>(
      "QR_ThreadUpdate" + std::to_string(GetAppShell().documentWindowCounter()), true);
  // The layer list must exist before the undo manager, which is handed it and then clears every
  // layer's own undo.
  layerMngr = std::make_unique<CLayerMngr>(kInitialLayerCapacity);
  createMaskMngr();
  createUndoMngr();
  // The event manager comes after the undo manager; it also takes the current stroke manager.
  createEventMngr();
  createRulerMngr();
}

TPaper::~TPaper() {
  // The ready callback hears the document stop before any part is freed.
  m_ready = false;
  DoChangeReadyState(false);
  // The engines refer to the layer and mask lists.
  (void)FTransformRun.ReplaceFreeTransformer(nullptr);
  (void)FTransformRun.ReplaceSelectSplitter(nullptr);
  // The views go before the lists they show.
  views_.Free();
  FFlowImage.reset();
  FSelectedLayerIndexList.clear();
  FTemporaryOpacityList.clear();
  m_select = nullptr;
  // The undo manager refers to the layer list.
  undoMngrEx.reset();
  maskMngr.reset();
  layerMngr.reset();
  eventMngr.reset();
  FRulerMngr.reset();
  strokes_.FreeManagers();
}

std::unique_ptr<TPaper> TPaper::Create(IDocumentWindow* AOwner) {
  std::unique_ptr<TPaper> paper;
  try {
    // A part that could not be made at all throws bad_alloc out of the constructor; every part
    // already made frees itself.
    paper = std::make_unique<TPaper>(AOwner);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // An incomplete document is freed on return.
  if (!IsWhole(*paper)) return nullptr;
  return paper;
}

void TPaper::createMaskMngr() {
  try {
    maskMngr = std::make_unique<CMaskMngr>(this, 16);
  } catch (const std::bad_alloc&) {
    DebugOutput("failed to create maskMngr!");
    // The error is rethrown, so the constructor fails as a whole.
    throw;
  }
}

void TPaper::createUndoMngr() {
  try {
    const int32_t undoMax = GetAppShell().undoMax();
    // The same undoMax serves as both limits.
    undoMngrEx = std::make_unique<CUndoMngrEx>(this, layerMngr.get(), undoMax, undoMax, 32);
    undoMngrEx->setHandler(&FUndoHandler);
  } catch (const std::bad_alloc&) {
    DebugOutput("failed to create undoMngrEx!");
    throw;
  }
  // The document's undo manager keeps every layer's undo from now on.
  layerMngr->freeUndoMngrAll();
}

void TPaper::createEventMngr() {
  try {
    eventMngr = std::make_unique<CEventMngr>(this, 0x100000, 0x10000);
    eventMngr->stateSource = &FEventStateSource;
    const IAppShell& shell = GetAppShell();
    const int32_t count = getEventBufferCount();
    eventMngr->ownerGradMngr = shell.GetGradMngr();
    // Create refuses a document whose recording could not start.
    (void)eventMngr->startRecording(shell.GetStroke(), shell.GetMainToneMngr(), count, count);
    eventMngr->updateStrokeMngr(getStrokeMngr());
  } catch (const std::bad_alloc&) {
    DebugOutput("failed to create eventMngr!");
    throw;
  }
}

void TPaper::createRulerMngr() {
  try {
    FRulerMngr = std::make_unique<TRulerMngr>();
  } catch (const std::bad_alloc&) {
    DebugOutput("failed to create FPersMngr!");
    throw;
  }
}

int32_t TPaper::getEventBufferCount() {
  // Computed in 64 bits and clamped, so a huge or negative undoMax stays in range. undoMax 100
  // gives 134, and undoMax -40 gives -6, raised to 8.
  const int64_t count = int64_t(GetAppShell().undoMax()) + 34;
  return int32_t(std::clamp<int64_t>(count, 8, INT32_MAX));
}

void TPaper::DoChangeReadyState(bool AReady) {
  // The callback gets the document, the new state and the context given with it.
  if (FOnChangeReadyState != nullptr) FOnChangeReadyState(*this, AReady, FOnChangeReadyStateContext);
}

bool TPaper::isOwnerPlaying() const {
  return m_ownerDW != nullptr && m_ownerDW->isEventPlaying();
}

// ---------------------------------------------------------------------------
// The layer stack

int32_t TPaper::ActiveLayer() const {
  return layerMngr->ActiveLayer();
}

int32_t TPaper::getLayerCount() const {
  return layerMngr->getLayerCount();
}

CLayerData* TPaper::getLayerData(int32_t AIndex) const {
  return layerMngr->getLayer(AIndex);
}

CLayerData* TPaper::getActiveLayerData() const {
  return layerMngr->getLayer(layerMngr->ActiveLayer());
}

int32_t TPaper::MaxLayerIndex() const {
  return layerMngr->getMaxIndex();
}

int32_t TPaper::getListviewableLayerCount() const {
  return layerMngr->getListviewableLayerCount();
}

int32_t TPaper::ListviewIndex2LayerIndex(int32_t ARow) const {
  return layerMngr->ListviewIndex2LayerIndex(ARow);
}

int32_t TPaper::LayerIndex2ListviewIndex(int32_t AIndex) const {
  return layerMngr->LayerIndex2ListviewIndex(AIndex);
}

bool TPaper::isParentLayersetVisible(int32_t AIndex) const {
  return layerMngr->isParentLayersetVisible(AIndex);
}

void TPaper::GetParentLayersetSheetColorInfo(int32_t AIndex, TLayerSheetColorInfo& AInfo) const {
  if (!layerMngr->chkIndex(AIndex)) {
    AInfo.SheetColor = lscNone;
    return;
  }
  AInfo = layerMngr->GetParentLayersetSheetColorInfo(AIndex);
}

bool TPaper::isInsideActiveLayerset(int32_t AIndex) const {
  if (!layerMngr->chkIndex(AIndex)) return false;
  const CLayerData* active = getActiveLayerData();
  if (active == nullptr || active->LayerType() != ltSetEnd) return false;
  // The active end marker's begin marker is found through its pair. A missing pair is reported as
  // a bug and answered false. With the begin at 3 and the active layer at 7, indexes 3 to 7 answer
  // true.
  const int32_t begin = layerMngr->indexOf(active->LayerSetPair());
  if (QR_BUG_IF(begin < 0)) return false;
  return AIndex >= begin && AIndex <= ActiveLayer();
}

int32_t TPaper::getClippingLayerCount(int32_t AIndex) const {
  return layerMngr->countClipMember(AIndex);
}

bool TPaper::isClippedLayer(int32_t AIndex) const {
  return layerMngr->isClippedLayer(AIndex);
}

bool TPaper::isClippingGroup(int32_t AIndex) const {
  return layerMngr->isClippingGroup(AIndex);
}

// ---------------------------------------------------------------------------
// The masks

int32_t TPaper::getMaskCount() const {
  return maskMngr->getMaskCount();
}

int32_t TPaper::getActiveMaskIndex() const {
  return maskMngr->getCurIndex();
}

CMaskData* TPaper::getActiveMaskData() const {
  return maskMngr->getActiveMask();
}

CMaskData* TPaper::getMaskData(int32_t AIndex) const {
  return maskMngr->getMask(AIndex);
}

bool TPaper::hasActiveMask() const {
  return maskMngr->hasActiveMask();
}

bool TPaper::hasActiveMaskImage() const {
  return CMaskData::hasMask(getActiveMaskData());
}

bool TPaper::isActiveMaskExtend() const {
  return maskMngr->hasExtendSize(-1, m_paperSize);
}

// ---------------------------------------------------------------------------
// The view images and the window's settings

TTC* TPaper::GetMergedImage(int32_t ALevel) const {
  SettleMergedImage(ALevel);
  return views_.MergedImage(ALevel);
}

void TPaper::SetLastUpdateRect(const sRect& ARect) {
  sRect clipped = ARect;
  // A rectangle entirely off the paper becomes empty.
  if (!SRectClipToSize(clipped, m_paperSize)) clipped = sRect{0, 0, 0, 0};
  FLastUpdateRect = clipped;
}

// ---------------------------------------------------------------------------
// The stroke, renderers, nib and tones that paint

TStroke* TPaper::getActiveStroke() const {
  if (isOwnerPlaying()) {
    // When playing a version 1.1 record, the window's stroke is returned as is; for other records,
    // the player's stroke if it has one, else the application's.
    if (m_ownerDW->eventType() == evtTBV) return m_ownerDW->eventStroke();
    if (TStroke* played = eventMngr != nullptr ? eventMngr->getPlayStroke() : nullptr)
      return played;
  }
  return GetAppShell().GetStroke();
}

CPenRender* TPaper::getActivePenRender() const {
  if (isOwnerPlaying() && eventMngr != nullptr) return eventMngr->getPlayPenRender();
  return GetAppShell().GetPenRender();
}

CPenRender5* TPaper::getActivePenRender5() const {
  if (isOwnerPlaying() && eventMngr != nullptr) return eventMngr->getPlayPenRender5();
  return GetAppShell().GetPenRender5();
}

CPenShapeObj* TPaper::GetActivePenShapeObj() const {
  if (isOwnerPlaying() && eventMngr != nullptr) return eventMngr->getPlayPenShapeObj();
  return GetAppShell().selectedPenShapeObj();
}

CToneMngr* TPaper::getActiveToneMngr() const {
  if (isOwnerPlaying() && eventMngr != nullptr) return eventMngr->getPlayToneMngr();
  return GetAppShell().GetMainToneMngr();
}

void TPaper::SetEventPenShapeObj() {
  // Only the level-5 manager takes the player's nib, and only when it and the recorder exist.
  if (actPaintLevel != PAINT_LEVEL_Qr5 || strokes_.strokeMngr5 == nullptr || eventMngr == nullptr) return;
  strokes_.strokeMngr5->SetPenShapeObj(eventMngr->getPlayPenShapeObj());
}

bool TPaper::getMaxSize(sSize& ASize) const {
  bool found = false;
  sSize largest{0, 0};
  for (const auto& layer : *layerMngr) {
    const CBlockVMTC* image = layer->Image();
    if (image == nullptr) continue;
    // Width and height are maxed independently, so they may come from different layers: 100 x 50
    // and 80 x 120 give 100 x 120.
    largest.x = std::max(largest.x, image->Width());
    largest.y = std::max(largest.y, image->Height());
    found = true;
  }
  if (found) ASize = largest;
  return found;
}

// ---------------------------------------------------------------------------
// The flow image

bool TPaper::SetFlow(TFlowImage& AFlow, int32_t ALayerIndex, bool AForce) {
  // The lock keeps composites from reading the flow image while it is refilled.
  const TPaperWriteLock change = lockForChange();
  CBlockVMTC* image = UsableImage(getLayerData(ALayerIndex));
  return image != nullptr && AFlow.SetFlow(ALayerIndex, *image, AForce);
}

void TPaper::ClearFlowAlpha() {
  FFlowImage->clearAlpha();
}

bool TPaper::RefreshFlow(TFlowImage& AFlow, int32_t ALayerIndex, const sRect& ARect,
                         bool AToLayer) {
  const TPaperWriteLock change = lockForChange();
  CLayerData* layer = getLayerData(ALayerIndex);
  CBlockVMTC* tiles = UsableImage(layer);
  if (tiles == nullptr) return false;
  TMTC& image = AFlow.Image();
  sBox box = SRectToSBox(ARect);
  bool copied = false;
  // The box is clipped to the flow image; nothing is copied when nothing is left, but the coverage
  // is still cleared.
  if (image.clipping(box)) {
    // A tile that could not be committed is a copy that did not happen.
    CCommitWarningScope oneWarning;
    TPoint dpos{box.x, box.y};
    sBox source = box;
    if (AToLayer) {
      copied = layer->bltFrom(image, dpos, source, 255);
      // The written rectangle uses the destination point and the source size after clipping, so
      // only the tiles actually written are checked for uniformity.
      const sRect written = SBoxToSRect(sBox{{{dpos.x, dpos.y, source.w, source.h}}});
      if (copied) tiles->shrinkMemory(&written, false);
    } else {
      copied = tiles->bltTo(image, dpos, source, 255, false);
      if (copied) AFlow.SetImageType(fitActiveLayer);
    }
    copied = copied && oneWarning.failures() == 0;
  }
  // The coverage is cleared and the reduced levels are rebuilt whatever the copy did.
  AFlow.clearAlpha();
  AFlow.updateMipmap(SBoxToSRect(box));
  return copied;
}

bool TPaper::RefreshFlow(TFlowImage& AFlow, int32_t ALayerIndex, bool AToLayer) {
  const TPaperWriteLock change = lockForChange();
  CLayerData* layer = getLayerData(ALayerIndex);
  CBlockVMTC* tiles = UsableImage(layer);
  if (tiles == nullptr) return false;
  TMTC& image = AFlow.Image();
  bool copied = false;
  {
    CCommitWarningScope oneWarning;
    TPoint dpos{0, 0};
    // The source is the whole flow image, from its own size.
    sBox source = SBoxFromSize(*image.PSZ());
    if (AToLayer) {
      copied = layer->bltFrom(image, dpos, source, 255);
      // Uniform tiles are given back across the whole layer, not just a box.
      if (copied) (void)tiles->shrinkMemory(false);
    } else {
      copied = tiles->bltTo(image, dpos, source, 255, false);
    }
    copied = copied && oneWarning.failures() == 0;
  }
  AFlow.clearAlpha();
  AFlow.updateMipmap();
  return copied;
}
