/*
 * Adapts a TPaper to the brush's pixel-writer document interface, and a CMaskData to its
 * coverage-mask interface. Each query reads the paper at the time of the call. The only state kept
 * is the paper reference and one mask view, which activeMask rebinds.
 */
#include "main/paper/paperPixelWriter.h"

#include "main/layers/mask2.h"
#include "main/paper/Paper.h"

bool TMaskCoverageView::hasMask() const {
  return CMaskData::hasMask(mask_);
}

TPoint TMaskCoverageView::viewPos() const {
  return mask_ != nullptr ? mask_->viewPos : TPoint{0, 0};
}

uint32_t TMaskCoverageView::effectMask(int32_t x, int32_t y, uint32_t a) const {
  // Without a mask every pixel gets coverage 0, whatever a is.
  return hasMask() ? mask_->effectMask(x, y, a) : 0;
}

CToneMngr* TPaperPixelWriterDocument::toneMngr() const {
  return paper_.getActiveToneMngr();
}

bool TPaperPixelWriterDocument::masksEnabled() const {
  return paper_.isMaskEnable();
}

const ICoverageMask* TPaperPixelWriterDocument::activeMask() const {
  const CMaskData* mask = paper_.getActiveMaskData();
  if (mask == nullptr) return nullptr;
  // The one mutable view is rebound instead of a new one being made. Each call therefore returns
  // the same address, and a pointer from an earlier call now reads the newly bound mask.
  mask_.Bind(mask);
  return &mask_;
}

bool TPaperPixelWriterDocument::hasLayers() const {
  return paper_.getLayerCount() > 0;
}

TPoint TPaperPixelWriterDocument::activeLayerViewPos() const {
  const CLayerData* layer = paper_.getActiveLayerData();
  return layer != nullptr ? layer->viewPos : TPoint{0, 0};
}

bool TPaperPixelWriterDocument::activeLayerLockTransparent() const {
  const CLayerData* layer = paper_.getActiveLayerData();
  return layer != nullptr && layer->MaskProtected();
}

bool TPaperPixelWriterDocument::isPlayingEvents() const {
  return paper_.isOwnerPlaying();
}

bool TPaperPixelWriterDocument::isPaintLevelQr1() const {
  return paper_.getActPaintLevel() == PAINT_LEVEL_Qr1;
}

Cardinal TPaperPixelWriterDocument::calcGradColor(int32_t x, int32_t y) const {
  return paper_.calcGradColor(TPoint{x, y}).all;
}
