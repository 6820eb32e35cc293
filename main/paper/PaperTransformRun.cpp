// The free transform and the selection move as the window runs them: the
// part that holds the running engines (paperTransformRun.h), the queries the
// window asks first, the starts that make an engine, the steps that forward
// its commands, and the ends that hand the result to the recorded events
// (PaperTransformEvents.cpp).
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/waitCursorScope.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/raster/rectClip.h"
#include "main/transform/selectMove.h"
#include "main/transform/selectTransform.h"

namespace {

// True only for a raster layer that carries an image. The selection scan reads pixels from that
// image, so layers of other types, or raster layers without an image, are passed over.
bool IsRasterWithImage(const CLayerData* ALayer) {
  return ALayer != nullptr && ALayer->LayerType() == ltRaster && ALayer->Image() != nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The run as a part of the document

TPaperTransformRun::TPaperTransformRun() = default;
TPaperTransformRun::~TPaperTransformRun() = default;

// Builds the free-transform engine for the given managers and active layer. An allocation failure
// becomes a null result, which every start below checks before going on.
std::unique_ptr<TSelectTransform> TPaperTransformRun::NewFreeTransformer(
    CLayerMngr* ALayerMngr, CMaskMngr* AMaskMngr, int32_t AActiveLayerIndex) {
  try {
    return std::make_unique<TSelectTransform>(ALayerMngr, AMaskMngr, AActiveLayerIndex);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Builds the selection-move engine in the same way: bad_alloc becomes null, and
// startMoveLayerSelectArea treats null as a refused start.
std::unique_ptr<TSelectMove> TPaperTransformRun::NewSelectSplitter() {
  try {
    return std::make_unique<TSelectMove>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Both queries answer false while no free transform runs, so the window can ask them at any
// moment.
bool TPaperTransformRun::TransformsImage() const {
  return FFreeTransformer != nullptr && FFreeTransformer->TransformsImage();
}

bool TPaperTransformRun::TransformsSelection() const {
  return FFreeTransformer != nullptr && FFreeTransformer->TransformsSelection();
}

// Installs the new engine and hands back the previous one through the swapped argument, so the
// caller decides when the old engine is destroyed. Passing null ends the run and returns the
// engine that was running.
std::unique_ptr<TSelectTransform> TPaperTransformRun::ReplaceFreeTransformer(
    std::unique_ptr<TSelectTransform> AEngine) {
  FFreeTransformer.swap(AEngine);
  return AEngine;
}

std::unique_ptr<TSelectMove> TPaperTransformRun::ReplaceSelectSplitter(
    std::unique_ptr<TSelectMove> AEngine) {
  FSelectSplitter.swap(AEngine);
  return AEngine;
}

// The flag reaches only a running engine. With none, nothing is stored here, so an engine made
// later does not get the value.
void TPaperTransformRun::CopyStopMergeFlag(bool AValue) {
  if (FFreeTransformer != nullptr) FFreeTransformer->setStopMergeFlag(AValue);
}

// ---------------------------------------------------------------------------
// Queries

bool TPaper::hasTransformTextLayer(int32_t) const {
  // Any text layer that can be drag-moved is enough. The integer argument is not read.
  for (int32_t i = 0; i < getLayerCount(); ++i) {
    const CLayerData* layer = getLayerData(i);
    if (layer != nullptr && layer->isTextLayer() && CanDragMove(i)) return true;
  }
  return false;
}

// Answers whether a drag would carry visible pixels. A pixel counts only if it lies in the
// selection's enabled rectangle, in a raster layer that moves together with the active one, and
// has both nonzero alpha and a nonzero mask value.
bool TPaper::hasOpaquePixelInSelectArea() const {
  if (maskMngr == nullptr || layerMngr == nullptr) return false;
  const CMaskData* mask = getActiveMaskData();
  sRect selected;
  if (!CMaskData::hasMask(mask) || !mask->getMaskEnbRect(selected)) return false;
  // An empty or inverted enabled rectangle means there is nothing selected to scan.
  if (selected.x1 <= selected.x0 || selected.y1 <= selected.y0) return false;
  const int32_t active = ActiveLayer();
  for (int32_t i = 0; i < getLayerCount(); ++i) {
    const CLayerData* layer = getLayerData(i);
    if (!IsRasterWithImage(layer) || !layerMngr->canMoveTogether(active, i)) continue;
    sRect r;
    // The layer's rectangle, once clipped by the selection, bounds the scan, so only pixels inside
    // both are read.
    if (!calcLayerRect(i, r, false) || !SRectIntersect(r, selected)) continue;
    const CBlockVMTC& image = *layer->Image();
    for (int32_t y = r.y0; y < r.y1; ++y) {
      for (int32_t x = r.x0; x < r.x1; ++x) {
        // Paper coordinates become image coordinates by adding viewPos, in 64 bits so the sum
        // cannot wrap. For example, paper x 10 with viewPos.x -4 reads image column 6; a point
        // outside the image is skipped.
        const int64_t lx = int64_t(x) + layer->viewPos.x, ly = int64_t(y) + layer->viewPos.y;
        if (lx < 0 || ly < 0 || lx >= image.Width() || ly >= image.Height()) continue;
        // The top byte of the colour is the alpha, so fully transparent pixels never count.
        if ((image.getColor(int32_t(lx), int32_t(ly)) >> 24) == 0) continue;
        if (mask->getMaskValue(x, y) > 0) return true;
      }
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// Starting a transform

bool TPaper::doSelectTransform(eMappingMethod AMapping) {
  // Held for the whole start, so the mask and layers cannot change between reading the rectangle
  // and handing them to the engine.
  const TPaperWriteLock change = lockForChange();
  if (layerMngr == nullptr || maskMngr == nullptr) return false;
  CMaskData* mask = getActiveMaskData();
  sRect rect;
  // Only one free transform runs at a time, and only a selection with a non-empty enabled
  // rectangle can start one.
  if (FreeTransformer() != nullptr || !CMaskData::hasMask(mask) || !mask->getMaskEnbRect(rect) ||
      rect.x1 <= rect.x0 || rect.y1 <= rect.y0)
    return false;
  std::unique_ptr<TSelectTransform> engine =
      TPaperTransformRun::NewFreeTransformer(layerMngr.get(), maskMngr.get(), ActiveLayer());
  if (engine == nullptr) return false;
  engine->setTransformMode(tmFreeTransform);
  if (!engine->setSrcMask(mask, m_paperSize.x, m_paperSize.y)) return false;
  // The selection's rectangle is the first frame and the selection alone is the target. The anchor
  // comes from the shell's current setting.
  if (!engine->setFirstParam(&rect, transTargetSelection, &m_paperSize, AMapping,
                             GetAppShell().TransformAnchorPos())) {
    // Cancelling puts back whatever the engine has taken so far, before the engine is dropped.
    engine->transformCancel();
    return false;
  }
  // Only a fully set-up engine becomes the running one.
  SetFreeTransformer(std::move(engine));
  return true;
}

// The caller's rectangle becomes the frame. This method takes no lock itself; its callers in this
// file hold the paper's write lock.
bool TPaper::StartTransform(const sRect& ARect, eTransformMode AMode, eMappingMethod AMapping) {
  if (FreeTransformer() != nullptr || maskMngr == nullptr) return false;
  std::unique_ptr<TSelectTransform> engine =
      TPaperTransformRun::NewFreeTransformer(layerMngr.get(), maskMngr.get(), ActiveLayer());
  if (engine == nullptr) return false;
  engine->setTransformMode(AMode);
  CMaskData* mask = getActiveMaskData();
  sRect selected;
  // Without a usable selection only the layers move. With one, the mask is taken too and moves
  // along with them as transTargetBoth.
  eTransformTarget target = transTargetLayer;
  if (CMaskData::hasMask(mask) && mask->getMaskEnbRect(selected) && selected.x1 > selected.x0 &&
      selected.y1 > selected.y0) {
    if (!engine->setSrcMask(mask, m_paperSize.x, m_paperSize.y)) return false;
    target = transTargetBoth;
  }
  if (!engine->setFirstParam(&ARect, target, &m_paperSize, AMapping,
                             GetAppShell().TransformAnchorPos())) {
    // The mask the engine took goes back to where it was.
    engine->transformCancel();
    return false;
  }
  SetFreeTransformer(std::move(engine));
  return true;
}

bool TPaper::doLayerTransform(eTransformMode AMode, eMappingMethod AMapping) {
  const TPaperWriteLock change = lockForChange();
  if (layerMngr == nullptr) return false;
  sRect rect;
  // When the active layer has no transform rectangle, the selection alone is transformed instead.
  if (!calcTransformLayerRect(ActiveLayer(), rect)) return doSelectTransform(AMapping);
  return StartTransform(rect, AMode, AMapping);
}

bool TPaper::doSelectedLayersTransform(eTransformMode AMode) {
  if (layerMngr == nullptr) return false;
  // With fewer than two selected layers this is a single-layer transform with anisotropic mapping.
  if (FSelectedLayerIndexList.size() < 2) return doLayerTransform(AMode, mmAnisotropic);
  std::vector<int32_t> list;
  try {
    // The list holds every raster layer that can be drag-moved, not only the selected ones. Each
    // index below getLayerCount is taken to have layer data.
    for (int32_t i = 0; i < getLayerCount(); ++i)
      if (getLayerData(i)->LayerType() == ltRaster && CanDragMove(i)) list.push_back(i);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return doSelectedLayersTransform(list, AMode, mmAnisotropic);
}

bool TPaper::doSelectedLayersTransform(const std::vector<int32_t>& AIndexList, eTransformMode AMode,
                                       eMappingMethod AMapping) {
  const TPaperWriteLock change = lockForChange();
  if (layerMngr == nullptr) return false;
  // The frame is the union of the rectangles of the listed layers that have one. Layers without
  // one are skipped, and if none has one, the selection is transformed instead.
  sRect all{};
  bool have = false;
  for (int32_t i : AIndexList) {
    sRect r;
    if (!calcTransformLayerRect(i, r)) continue;
    if (have) {
      SRectUnion(all, r);
    } else {
      all = r;
      have = true;
    }
  }
  if (!have) return doSelectTransform(AMapping);
  return StartTransform(all, AMode, AMapping);
}

// ---------------------------------------------------------------------------
// Steps

namespace {

// Runs a step that changes the frame with the frame before and after it in
// the update rectangle.
template <class FStep>
bool FrameStep(TSelectTransform* AEngine, sRect& AUpdate, FStep&& AStep) {
  // AUpdate is replaced by the frame before the step, and the frame after is added to it, so the
  // redraw covers where the frame was and where it went. For example, a frame moved from
  // (0,0)-(10,10) to (5,0)-(15,10) gives (0,0)-(15,10).
  if (AEngine == nullptr) return false;
  AEngine->calcTransformRect(&AUpdate);
  AStep(*AEngine);
  sRect after;
  AEngine->calcTransformRect(&after);
  SRectUnion(AUpdate, after);
  return true;
}

}  // namespace

// Changes only the mode. The frame is not recalculated, so nothing is added to the update
// rectangle.
bool TPaper::SetTransformMode(eTransformMode AMode) {
  if (FreeTransformer() == nullptr) return false;
  FreeTransformer()->setTransformMode(AMode);
  return true;
}

bool TPaper::doTransformDragStart(const sFPos& APos, eCommandShiftType AShift,
                                  Single ACatchDistance) {
  TSelectTransform* engine = FreeTransformer();
  if (engine == nullptr) return false;
  // The handle under the pointer, within the catch distance, is picked first. The shift state then
  // chooses the command, and only then does the drag start from that position.
  engine->setMarkerTypeInPos(&APos, ACatchDistance);
  engine->SetTransformCommand(AShift);
  engine->dragStart(&APos);
  return true;
}

bool TPaper::doTransformDrag(const sFPos& APos) {
  return FrameStep(FreeTransformer(), FLastUpdateRect,
                   [&](TSelectTransform& e) { e.transform(&APos); });
}

bool TPaper::doTransformDragEnd() {
  if (FreeTransformer() == nullptr) return false;
  FreeTransformer()->dragEnd();
  return true;
}

// A key move acts as a whole drag. The offset is set and the drag closed, then the parameters are
// recomputed under the anchor command before the command goes back to doing nothing.
bool TPaper::doTransformKeyMove(const TPoint& AOffset) {
  return FrameStep(FreeTransformer(), FLastUpdateRect, [&](TSelectTransform& e) {
    e.setTransformOfs(&AOffset);
    e.dragEnd();
    e.setTransformCommandValue(tcAnchor);
    e.calcTransformParam();
    e.setTransformCommandValue(tcDoNothing);
  });
}

bool TPaper::doTransformPerspective(uint32_t ARatio) {
  TSelectTransform* engine = FreeTransformer();
  if (engine == nullptr) return false;
  // The ratio is set only when it differs. The frame rectangle is not recalculated here, so
  // FLastUpdateRect is left as it was.
  if (engine->perspectiveRatio() != ARatio) engine->SetPerspectiveRatio(ARatio);
  return true;
}

bool TPaper::doTransformFlipLR() {
  return FrameStep(FreeTransformer(), FLastUpdateRect,
                   [](TSelectTransform& e) { e.flipHorizontal(); });
}

bool TPaper::doTransformFlipTB() {
  return FrameStep(FreeTransformer(), FLastUpdateRect,
                   [](TSelectTransform& e) { e.flipVertical(); });
}

bool TPaper::doTransform(eTransformCommand AType, Single AX, Single AY, Single AAngle) {
  return FrameStep(FreeTransformer(), FLastUpdateRect,
                   [&](TSelectTransform& e) { e.changeTransformParam(AType, AX, AY, AAngle); });
}

// Returns true only when the command actually changes; the engine then re-transforms and its new
// rectangle is added to FLastUpdateRect. With AResetDrag the drag restarts at its last position,
// so the new command is measured from there.
bool TPaper::changeTransformCommand(eTransformCommand ACommand, bool AResetDrag) {
  TSelectTransform* engine = FreeTransformer();
  if (engine == nullptr) return false;
  if (AResetDrag) {
    const sFPos at = engine->lastDragPos();
    engine->dragEnd();
    engine->dragStart(&at);
  }
  const bool changed = engine->transformCommand() != ACommand;
  engine->setTransformCommandValue(ACommand);
  if (changed) {
    engine->transform();
    sRect after;
    engine->calcTransformRect(&after);
    SRectUnion(FLastUpdateRect, after);
  }
  return changed;
}

// ---------------------------------------------------------------------------
// Ending a transform

void TPaper::EndTransformEngine() {
  // Dropping the engine and clearing the stop-merge flag together leave the paper with no
  // transform state.
  SetFreeTransformer(nullptr);
  FStopMergeFlag = false;
}

bool TPaper::doTransformEnd(bool AApply) {
  TSelectTransform* engine = FreeTransformer();
  if (engine == nullptr) return false;
  const WaitCursorScope wait;
  // The preview sampled the nearest pixels; the result is resampled.
  engine->SetMappingType(mmAnisotropic);
  // The update rectangle restarts from the current frame.
  engine->calcTransformRect(&FLastUpdateRect);
  // On cancel, or when nothing changed, the first frame is added so the redraw covers both the
  // preview and the place the image returns to.
  if (!AApply || !engine->isModified()) {
    sRect first;
    engine->calcFirstRect(&first);
    SRectUnion(FLastUpdateRect, first);
    engine->transformCancel();
    EndTransformEngine();
    return true;
  }
  sFPos points[4];
  // The four corners of the frame are read before the engine ends; the event replays them as a
  // homography.
  for (int32_t i = 0; i < 4; ++i) points[i] = engine->viewPoint(i);
  const eTransformTarget target = engine->transformTarget();
  const bool simple = engine->isSimpleTrans();
  const eMappingMethod mapping = engine->mappingType();
  const int32_t ratio = int32_t(engine->perspectiveRatio());
  bool result = false;
  // A layer transform with two or more selected layers goes to every drag-movable layer; anything
  // else goes to the single free-transform event. If the list cannot be built, the transform is
  // cancelled instead.
  if (target != transTargetSelection && FSelectedLayerIndexList.size() >= 2) {
    std::vector<int32_t> list;
    try {
      for (int32_t i = 0; i < getLayerCount(); ++i)
        if (CanDragMove(i)) list.push_back(i);
    } catch (const std::bad_alloc&) {
      engine->transformCancel();
      EndTransformEngine();
      return false;
    }
    result = eventSelectedLayersTransform(list, tmHomography, points, simple, target, mapping,
                                          ratio, 2, true);
  } else {
    result = eventFreeTransformEx(tmHomography, points, simple, target, mapping, ratio, 2, true);
  }
  // The event frees the engine; this only makes sure of it.
  EndTransformEngine();
  return result;
}

// ---------------------------------------------------------------------------
// The selection move

bool TPaper::startMoveLayerSelectArea(bool ACopy) {
  if (maskMngr == nullptr) return false;
  const CMaskData* mask = getActiveMaskData();
  if (mask == nullptr) return false;
  std::unique_ptr<TSelectMove> engine = TPaperTransformRun::NewSelectSplitter();
  // A null engine, or a mask that setParam refuses, ends the start with no engine set. ACopy stays
  // in the engine and is read back later as CopySrc.
  if (engine == nullptr || !engine->setParam(mask, m_paperSize, ACopy)) return false;
  SetSelectSplitter(std::move(engine));
  return true;
}

void TPaper::mouseHoldMoveLayerSelectArea(int32_t dx, int32_t dy) {
  // During a hold only the engine's offset changes; the mask moves at mouse-up.
  if (SelectSplitter() != nullptr) SelectSplitter()->moveOffset(dx, dy);
}

bool TPaper::mouseUpMoveLayerSelectArea(int32_t dx, int32_t dy) {
  if (SelectSplitter() == nullptr) return false;
  // The mask follows each finished drag unrecorded; the move's own event
  // records the whole offset.
  const bool moved = eventMoveActiveMask(TPoint{dx, dy}, false);
  // The engine adds each finished drag to its running total, which endMoveLayerSelectArea reads
  // back as DrawnOffset.
  SelectSplitter()->addOffset(dx, dy);
  return moved;
}

bool TPaper::endMoveLayerSelectArea() {
  if (SelectSplitter() == nullptr) return false;
  // The offset and the copy flag are read before the engine is released.
  const TPoint offset = SelectSplitter()->DrawnOffset();
  const bool copy = SelectSplitter()->CopySrc();
  std::vector<int32_t> list;
  try {
    for (int32_t i = 0; i < getLayerCount(); ++i)
      if (CanDragMove(i)) list.push_back(i);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // One event moves the selected area on every drag-movable layer by the whole offset. The engine
  // is released afterwards, whatever the event returns; if the list cannot be built, the engine
  // stays set.
  const bool result = EventMultipleLayersMoveSelectedArea(FlowImage(), list, getActiveMaskIndex(),
                                                          offset.x, offset.y, copy, true);
  SetSelectSplitter(nullptr);
  return result;
}

void TPaper::cancelMoveLayerSelectArea() {
  // Drops the engine without writing an event.
  SetSelectSplitter(nullptr);
}
