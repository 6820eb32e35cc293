// The canvas resize and resolution change that replay version 1.1 records.
// Those documents hold raster layers only, each covering the paper; both
// edits give every layer a new level 0 of the new paper's size at (0, 0).
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/waitCursorScope.h"
#include "main/paper/Paper.h"
#include "main/paper/paperDocumentEditsDetail.h"
#include "main/raster/blocks.h"
#include "main/raster/vtc.h"

using detail::documentEdits::FinishDocumentEdit;

namespace {

constexpr int32_t kMaxPaperSide = 10000;

bool SideAllowed(int32_t v) { return v >= 1 && v <= kMaxPaperSide; }

bool AllRasterLayers(const CLayerMngr& ALayers) {
  for (int32_t i = 0; i < ALayers.getLayerCount(); ++i) {
    const CLayerData* layer = ALayers.getLayer(i);
    if (layer == nullptr || layer->LayerType() != ltRaster || layer->Image() == nullptr)
      return false;
  }
  return true;
}

// What the old paint level gives a layer whose pixels were just set: layers
// below the standard modes keep an opaque mask.
void ApplyOldMaskMode(CBlockVMTC& AImage, TLayerMode AMode, bool AOldLevel) {
  if (AOldLevel && AMode < LM_STD) (void)AImage.setAlphaAll(255);
}

}  // namespace

namespace {

// Puts AImages in as level 0 of the layers from the bottom (every layer at
// (0, 0) on an ASize paper) and resizes the paper; the old images are
// handed back in AImages. False, the layers as they were, when the paper
// cannot take the size.
bool SwapInLayerImages(TPaper& APaper, TFlowImage& AFlow,
                       std::vector<std::unique_ptr<CBlockVMTC>>& AImages, sSize ASize) {
  // The paper is resized first: that fails, when it does, before anything
  // has changed, and putting the images in cannot fail.
  bool resized = false;
  try {
    resized = APaper.changePaperSize(AFlow, ASize.x, ASize.y);
  } catch (const std::bad_alloc&) {
    // Past the view images the paper has taken the size; what follows only
    // renews thumbnails.
    resized = APaper.PaperSize().x == ASize.x && APaper.PaperSize().y == ASize.y;
  }
  if (!resized) return false;
  {
    TPaperWriteLock change = APaper.lockForChange();
    for (size_t i = 0; i < AImages.size(); ++i) {
      CLayerData& layer = *APaper.getLayerData(int32_t(i));
      AImages[i] = layer.replaceImage(std::move(AImages[i]));
      layer.viewPos = TPoint{0, 0};
      layer.viewSize = ASize;
    }
  }
  for (size_t i = 0; i < AImages.size(); ++i) {
    CLayerData& layer = *APaper.getLayerData(int32_t(i));
    try {
      layer.updateMipmapCaches();
      (void)layer.resizePreview();
      layer.updatePreview();
    } catch (const std::bad_alloc&) {
      // Level 0 is right; the reduced levels and thumbnail follow the next
      // change of the layer.
    }
  }
  try {
    // The flow image grows with the layers when they grew.
    (void)AFlow.changeSize(false);
  } catch (const std::bad_alloc&) {
    // Bound again at the right size when the active layer is activated.
  }
  return true;
}

}  // namespace

bool TPaper::orgEventEditResize(TFlowImage& AFlow, int32_t w, int32_t h, uint8_t place) {
  if (!SideAllowed(w) || !SideAllowed(h) || !AllRasterLayers(*layerMngr)) return false;
  WaitCursorScope waitCursor;
  const sSize newSize{w, h};
  const bool oldLevel = actPaintLevel == PAINT_LEVEL_Qr1;
  TPoint offset;
  calcAnchorOffset(newSize, m_paperSize, offset, place);
  std::vector<std::unique_ptr<CBlockVMTC>> images;
  try {
    for (int32_t i = 0; i < layerMngr->getLayerCount(); ++i) {
      const CLayerData& layer = *getLayerData(i);
      auto image = std::make_unique<CBlockVMTC>(w, h);
      if (!image->isEnable()) return false;
      CCommitWarningScope oneWarning;
      // Cleared as a layer clear leaves it, then the old paper area on top.
      (void)image->clearImage(layer.Mode());
      (void)image->setAlphaAll(oldLevel ? 255 : 0);
      TPoint dpos = offset;
      sBox box{{{layer.viewPos.x, layer.viewPos.y, m_paperSize.x, m_paperSize.y}}};
      (void)image->copyArea(*layer.Image(), dpos, box);
      ApplyOldMaskMode(*image, layer.Mode(), oldLevel);
      if (oneWarning.failures() != 0) return false;
      images.push_back(std::move(image));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!SwapInLayerImages(*this, AFlow, images, newSize)) return false;
  images.clear();
  // Records made before the change would step back over it.
  EventEditUndoDispose();
  FinishDocumentEdit(*this, AFlow);
  return true;
}

bool TPaper::orgEventEditResolution(TFlowImage& AFlow, int32_t w, int32_t h) {
  if (!SideAllowed(w) || !SideAllowed(h) || !AllRasterLayers(*layerMngr)) return false;
  WaitCursorScope waitCursor;
  const bool oldLevel = actPaintLevel == PAINT_LEVEL_Qr1;
  std::vector<std::unique_ptr<CBlockVMTC>> images;
  try {
    for (int32_t i = 0; i < layerMngr->getLayerCount(); ++i) {
      const CLayerData& layer = *getLayerData(i);
      auto image = std::make_unique<CBlockVMTC>(w, h);
      if (!image->isEnable()) return false;
      CCommitWarningScope oneWarning;
      layer.Image()->FilterSmallenHQ(*image);
      ApplyOldMaskMode(*image, layer.Mode(), oldLevel);
      if (oneWarning.failures() != 0) return false;
      images.push_back(std::move(image));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!SwapInLayerImages(*this, AFlow, images, sSize{w, h})) return false;
  images.clear();
  EventEditUndoDispose();
  FinishDocumentEdit(*this, AFlow);
  return true;
}
