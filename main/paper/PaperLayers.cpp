/*
 * Creates, deletes, copies and clears the paper's layers, keeps layer and mask previews up to
 * date, and supports the old group scheme. Each change to the layer list runs under lockForChange.
 * A new layer joins the group level of the layer below it. At PAINT_LEVEL_Qr1 the untyped insert
 * stores undo, and chkOldMaskMode fills a new layer's alpha when its mode is below LM_STD. In the
 * old group scheme, a table holds one entry per group level, filled while layers are walked from
 * index 0 upward. A layer's shown opacity is its own opacity times the entries for lower levels.
 */
#include <algorithm>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/previewLimits.h"
#include "main/paper/Paper.h"
#include "main/raster/pixelMix.h"
#include "main/raster/vtc.h"

namespace {

// The group level a layer inserted at AIndex joins: 0 at the bottom, else
// that of the layer below, or of the top layer when there is none below. A
// negative index, which the insert refuses, joins no group; it must not reach
// the subtraction below, where the lowest index would overflow.
int32_t GroupLevelForInsert(const CLayerMngr& ALayers, int32_t AIndex) {
  if (AIndex <= 0) return 0;
  // For example, inserting at 3 above a layer at level 1 gives 1.
  const CLayerData* below = ALayers.getLayer(AIndex - 1);
  if (below == nullptr) below = ALayers.getLayer(ALayers.getMaxIndex());
  return below != nullptr ? below->getGroupLevel() : 0;
}

// A layer's opacity times the opacities stored for levels below AGroup.
uint8_t EffectiveGroupOpacity(const TLyrGrpTbl& ATable, int32_t AGroup, uint8_t AOpacity) {
  Cardinal o = AOpacity;
  // Level 0 keeps the layer's own opacity. For example, opacity 200 at level 1, with level 0
  // stored at 128, gives MulDiv255(200, 128), about 100.
  for (int32_t g = AGroup - 1; g >= 0; --g)
    o = MulDiv255(o, Cardinal(ATable[size_t(g)].trans));
  return uint8_t(o);
}

}  // namespace

// ---------------------------------------------------------------------------
// Layers below the event level

int32_t TPaper::CreateLayer(int32_t AIndex, TLayerMode AMode, uint8_t AOpacity, bool AVisible) {
  // Creates a layer the size of the paper.
  return CreateLayer(AIndex, m_paperSize.x, m_paperSize.y, AMode, AOpacity, AVisible);
}

int32_t TPaper::CreateLayer(int32_t AIndex, int32_t AWidth, int32_t AHeight, TLayerMode AMode,
                            uint8_t AOpacity, bool AVisible) {
  const TPaperWriteLock change = lockForChange();
  // Read before the insert, which shifts the indices of the layers above.
  const int32_t group = GroupLevelForInsert(*layerMngr, AIndex);
  const bool withUndo = actPaintLevel == PAINT_LEVEL_Qr1;
  const int32_t index =
      layerMngr->insertLayer(AIndex, AWidth, AHeight, AMode, withUndo, AOpacity, AVisible);
  // On failure, -1 is returned and no group level or mask mode is set.
  if (index < 0) return -1;
  chkOldMaskMode(index, AMode);
  getLayerData(index)->setGroupLevel(group);
  return index;
}

int32_t TPaper::CreateLayer(int32_t AIndex, int32_t AWidth, int32_t AHeight, TLayerMode AMode,
                            eLayerType AType, uint8_t AOpacity, bool AVisible) {
  const TPaperWriteLock change = lockForChange();
  const int32_t group = GroupLevelForInsert(*layerMngr, AIndex);
  // The typed form always inserts without undo.
  const int32_t index =
      layerMngr->insertLayer(AIndex, AWidth, AHeight, AMode, AType, false, AOpacity, AVisible);
  if (index < 0) return -1;
  chkOldMaskMode(index, AMode);
  getLayerData(index)->setGroupLevel(group);
  return index;
}

bool TPaper::DeleteLayer(int32_t AIndex) {
  const TPaperWriteLock change = lockForChange();
  return layerMngr->deleteLayer(AIndex);
}

bool TPaper::CopyLayer(int32_t ASource, int32_t ADestination) {
  const TPaperWriteLock change = lockForChange();
  // The caption is copied only when the layer copy succeeded. The manager takes the destination
  // first.
  if (!layerMngr->copyLayer(ADestination, ASource)) return false;
  return layerMngr->copyCaption(ADestination, ASource);
}

bool TPaper::ClearLayer(int32_t AIndex, sBox& ABox) {
  const TPaperWriteLock change = lockForChange();
  CLayerData* layer = getLayerData(AIndex);
  CBlockVMTC* image = layer != nullptr ? layer->Image() : nullptr;
  // Clears ABox in the layer's own mode; a missing layer or image gives false.
  return image != nullptr && image->clearImage(ABox, layer->Mode());
}

bool TPaper::ResizePreview(int32_t AIndex) {
  return layerMngr->resizeLayerPreview(AIndex, kLayerListPreviewMax, kLayerListPreviewMax);
}

bool TPaper::updatePreview(int32_t AIndex) {
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr) return false;
  layer->updatePreview();
  return true;
}

void TPaper::updatePreviewAll() {
  layerMngr->updatePreviewAll();
}

void TPaper::setOldMaskMode(int32_t AIndex, TLayerMode AMode) {
  // Modes below LM_STD get every alpha value set to 255.
  if (AMode < LM_STD) fillLayerMask(AIndex, 255);
}

bool TPaper::chkOldMaskMode(int32_t AIndex, TLayerMode AMode) {
  // Outside PAINT_LEVEL_Qr1 nothing is filled and false is returned.
  if (actPaintLevel != PAINT_LEVEL_Qr1) return false;
  setOldMaskMode(AIndex, AMode);
  return true;
}

bool TPaper::fillLayerMask(int32_t AIndex, uint8_t AValue) {
  const TPaperWriteLock change = lockForChange();
  CLayerData* layer = getLayerData(AIndex);
  CBlockVMTC* image = layer != nullptr ? layer->Image() : nullptr;
  return image != nullptr && image->setAlphaAll(AValue);
}

void TPaper::updateMaskPreview() {
  if (maskMngr != nullptr) maskMngr->updatePreviewAll();
  updateSelectWindowAll();
}

// ---------------------------------------------------------------------------
// Old groups

int32_t TPaper::updtGrpLyrTbl(int32_t AIndex, TLyrGrpTbl& ATable) const {
  const CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr) return 0;
  // Clamping keeps any group level inside the table. The entry is written even for a hidden layer,
  // so later layers still see its opacity.
  const int32_t group = std::clamp(layer->getGroupLevel(), 0, int32_t(ATable.size()) - 1);
  ATable[size_t(group)] = SLyrGrpAttr{AIndex, group, layer->Opacity()};
  // A hidden layer shows with opacity 0.
  if (!layer->Visible()) return 0;
  return EffectiveGroupOpacity(ATable, group, layer->Opacity());
}

bool TPaper::ungroupAllLayers() {
  TLyrGrpTbl table{};
  for (int32_t i = 0; i < getLayerCount(); ++i) {
    const CLayerData& layer = *getLayerData(i);
    const int32_t group = std::clamp(layer.getGroupLevel(), 0, int32_t(table.size()) - 1);
    const uint8_t opacity = layer.Opacity();
    table[size_t(group)] = SLyrGrpAttr{i, group, opacity};
    const uint8_t effective = EffectiveGroupOpacity(table, group, opacity);
    // The first pass writes each layer's shown opacity into the layer itself and stops at the
    // first failure, keeping the changes already made.
    if (effective != opacity && !EventLayerTrans(i, effective, true)) return false;
  }
  for (int32_t i = 0; i < getLayerCount(); ++i) {
    // The count is read once, and eventLayerGroup is called that many times for the layer,
    // stopping at the first failure.
    for (int32_t n = getLayerData(i)->getGroupLevel(); n > 0; --n)
      if (!eventLayerGroup(*FFlowImage, i, false, true)) return false;
  }
  return true;
}
