// The document's whole layer, mask and ruler lists exchanged, the masks
// moved with the paper origin, and the quarter turn of the document.
#include <new>
#include <utility>

#include "main/document/Layer.h"
#include "main/document/Paper.h"
#include "main/document/layer2.h"
#include "main/document/mask2.h"
#include "main/document/undoUty.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "main/rulers/rulerData.h"

// Swaps in a new layer list and resizes the flow image to the given size. If the resize fails, the
// old list is swapped back and null is returned, so the document is left as it was. On success it
// returns the previous list. A null list changes nothing.
std::unique_ptr<CLayerMngr> TPaper::__replaceLayerMngr(int32_t AWidth, int32_t AHeight,
                                                       std::unique_ptr<CLayerMngr> AList) {
  if (AList == nullptr) return nullptr;
  TPaperWriteLock change = lockForChange();
  std::swap(layerMngr, AList);
  if (!changePaperSize(*FFlowImage, AWidth, AHeight)) {
    std::swap(layerMngr, AList);
    return nullptr;
  }
  // The undo manager is moved over to the new list before the old one is handed back; its result
  // is ignored.
  if (undoMngrEx != nullptr) (void)undoMngrEx->__replaceOwner(layerMngr.get());
  layerMngr->chkCurIndex();
  return AList;
}

// Swaps the mask list without looking at width or height, then refreshes every mask preview. A
// null list is accepted, and the old list is returned.
std::unique_ptr<CMaskMngr> TPaper::__replaceMaskMngr(int32_t, int32_t,
                                                     std::unique_ptr<CMaskMngr> AList) {
  std::swap(maskMngr, AList);
  if (maskMngr != nullptr) maskMngr->updatePreviewAll();
  return AList;
}

std::unique_ptr<TRulerMngr> TPaper::__replaceRulerMngr(std::unique_ptr<TRulerMngr> AList) {
  std::swap(FRulerMngr, AList);
  return AList;
}

// Shifts every mask opposite to AOffset: an offset of (10, -4) moves a mask at (0, 0) to (-10, 4).
// Returns false when there is no mask.
bool TPaper::moveMask(TPoint AOffset) {
  if (maskMngr == nullptr || !maskMngr->hasMask()) return false;
  for (int32_t i = 0; i < maskMngr->getMaskCount(); ++i) {
    if (CMaskData* mask = maskMngr->getMask(i)) {
      mask->viewPos.x -= AOffset.x;
      mask->viewPos.y -= AOffset.y;
    }
  }
  return true;
}

// Offset of the old image inside the new size for anchor 0..8; any other anchor gives 0, 0.
// AAnchor / 3 picks x and AAnchor % 3 picks y, each as none, half or all of the growth. Growing
// 100×50 to 120×80 with anchor 5 gives x = 10 (half of 20) and y = 30. Odd growth halves by
// truncation.
void TPaper::calcAnchorOffset(const sSize& ANewSize, const sSize& AOldSize, TPoint& AOffset,
                              int32_t AAnchor) {
  AOffset = TPoint{0, 0};
  if (AAnchor < 0 || AAnchor > 8) return;
  const int32_t dx = ANewSize.x - AOldSize.x;
  const int32_t dy = ANewSize.y - AOldSize.y;
  const int32_t parts[3][2] = {{0, 0}, {dx / 2, dy / 2}, {dx, dy}};
  AOffset.x = parts[AAnchor / 3][0];
  AOffset.y = parts[AAnchor % 3][1];
}

namespace {

// replaceImage gives the reduced levels the turned size.
void TurnRasterLayer(CLayerData& ALayer, bool ARight, sSize APaper) {
  const CBlockVMTC& image = *ALayer.Image();
  const int32_t w = image.Width();
  const int32_t h = image.Height();
  const TPoint e{ALayer.viewPos.x + ALayer.viewSize.x, ALayer.viewPos.y + ALayer.viewSize.y};
  // The turned image swaps width and height. A failed allocation throws bad_alloc, which doRot90
  // catches.
  auto turned = std::make_unique<CBlockVMTC>(h, w);
  if (!turned->isEnable()) throw std::bad_alloc();
  image.rot90(TPoint{0, 0}, *turned, ARight);
  (void)turned->shrinkMemory(false);
  (void)ALayer.replaceImage(std::move(turned));
  const TPoint old = ALayer.viewPos;
  // Turning right, the new x is h minus the old bottom edge and the new y is the old x. Example:
  // h=60, a layer at (10, 5) with view height 60 gives (60 - 65, 10) = (-5, 10).
  ALayer.viewPos = ARight ? TPoint{h - e.y, old.x} : TPoint{old.y, w - e.x};
  ALayer.viewSize = sSize{APaper.y, APaper.x};
  ALayer.updateMipmapCaches();
  (void)ALayer.resizePreview();
  ALayer.updatePreview();
}

void TurnTextLayer(CLayerData& ALayer, bool ARight, sSize APaper) {
  const TPoint box = ALayer.textBoxOrg();
  const TPoint dst = ALayer.textDstPos();
  const TPoint turned =
      ARight ? TPoint{(APaper.y & ~1) - box.y, box.x} : TPoint{box.y, (APaper.x & ~1) - box.x};
  ALayer.setTextBoxOrg(turned);
  // The destination keeps its offset from the box origin.
  ALayer.setTextDstPos(TPoint{turned.x - (dst.x - box.x), turned.y - (dst.y - box.y)});
  (void)ALayer.Resize(ALayer.viewSize.y, ALayer.viewSize.x);
  ALayer.viewSize = sSize{APaper.y, APaper.x};
}

}  // namespace

// Turns each layer a quarter turn. Only if no allocation fails does it swap the paper's width and
// height; on a failure it shows a warning and returns false.
bool TPaper::doRot90(bool ARight) {
  const sSize paper = m_paperSize;
  bool ok = true;
  try {
    for (const auto& layer : *layerMngr) {
      if (layer->LayerType() == ltRaster && layer->Image() != nullptr) {
        TurnRasterLayer(*layer, ARight, paper);
      } else if (layer->isTextLayer()) {
        TurnTextLayer(*layer, ARight, paper);
      } else {
        (void)layer->Resize(layer->viewSize.y, layer->viewSize.x);
        layer->viewSize = sSize{paper.y, paper.x};
      }
    }
  } catch (const std::bad_alloc&) {
    ShowWarning("メモリ不足により回転の実行に失敗しました");
    ok = false;
  }
  if (ok) {
    m_paperSize = sSize{paper.y, paper.x};
    layerMngr->setPaperSize(paper.y, paper.x);
  }
  // The whole paper is marked for redraw even on failure, using whichever size is in force
  // afterwards.
  FLastUpdateRect = sRect{{{0, 0, m_paperSize.x, m_paperSize.y}}};
  return ok;
}
