// The document's whole layer, mask and ruler lists exchanged, the masks
// moved with the paper origin, and the quarter turn of the document.
#include <new>
#include <utility>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/raster/blocks.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "main/rulers/rulerData.h"
#include "main/system/bugCheck.h"

std::unique_ptr<CLayerMngr> TPaper::__replaceLayerMngr(int32_t AWidth, int32_t AHeight,
                                                       std::unique_ptr<CLayerMngr> AList) {
  if (AList == nullptr) return nullptr;
  TPaperWriteLock change = lockForChange();
  std::swap(layerMngr, AList);
  if (!changePaperSize(*FFlowImage, AWidth, AHeight)) {
    std::swap(layerMngr, AList);
    return nullptr;
  }
  if (undoMngrEx != nullptr) (void)undoMngrEx->__replaceOwner(layerMngr.get());
  layerMngr->chkCurIndex();
  return AList;
}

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

// How far a layer's quarter turn got.
enum class ETurn {
  // Turned, with everything derived from its image.
  Done,
  // Turned, with some of what is derived from its image (reduced levels,
  // thumbnail) not renewed: it is turned back with the others.
  Partly,
  // Not changed: its turned image could not be made.
  Unchanged,
};

ETurn TurnResult(bool AComplete) {
  return AComplete ? ETurn::Done : ETurn::Partly;
}

// The turned image is made and filled before the layer takes it, so that a
// shortage there leaves the layer as it was.
ETurn TurnRasterLayer(CLayerData& ALayer, bool ARight, sSize APaper) {
  const CBlockVMTC& image = *ALayer.Image();
  const int32_t w = image.Width();
  const int32_t h = image.Height();
  const TPoint e{ALayer.viewPos.x + ALayer.viewSize.x, ALayer.viewPos.y + ALayer.viewSize.y};
  std::unique_ptr<CBlockVMTC> turned;
  try {
    turned = std::make_unique<CBlockVMTC>(h, w);
  } catch (const std::bad_alloc&) {
    return ETurn::Unchanged;
  }
  if (!turned->isEnable()) return ETurn::Unchanged;
  {
    CCommitWarningScope oneWarning;
    image.rot90(TPoint{0, 0}, *turned, ARight);
    if (oneWarning.failures() != 0) return ETurn::Unchanged;
  }
  (void)turned->shrinkMemory(false);
  // replaceImage gives the reduced levels the turned size.
  (void)ALayer.replaceImage(std::move(turned));
  const TPoint old = ALayer.viewPos;
  ALayer.viewPos = ARight ? TPoint{h - e.y, old.x} : TPoint{old.y, w - e.x};
  ALayer.viewSize = sSize{APaper.y, APaper.x};
  ALayer.updateMipmapCaches();
  // A thumbnail without memory for its new size stays empty; the layer is
  // turned all the same.
  (void)ALayer.resizePreview();
  ALayer.updatePreview();
  return ETurn::Done;
}

// The layers of the list in stack order; false when memory for the list
// runs out.
bool CollectLayers(const CLayerMngr& AList, std::vector<CLayerData*>& ALayers) {
  try {
    for (const auto& layer : AList)
      if (layer != nullptr) ALayers.push_back(layer.get());
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

ETurn TurnTextLayer(CLayerData& ALayer, bool ARight, sSize APaper) {
  const bool resized = ALayer.Resize(ALayer.viewSize.y, ALayer.viewSize.x);
  const TPoint box = ALayer.textBoxOrg();
  const TPoint dst = ALayer.textDstPos();
  const TPoint turned =
      ARight ? TPoint{(APaper.y & ~1) - box.y, box.x} : TPoint{box.y, (APaper.x & ~1) - box.x};
  ALayer.setTextBoxOrg(turned);
  ALayer.setTextDstPos(TPoint{turned.x - (dst.x - box.x), turned.y - (dst.y - box.y)});
  ALayer.viewSize = sSize{APaper.y, APaper.x};
  return TurnResult(resized);
}

// One layer turned about the paper APaper; set markers only take the turned
// size.
ETurn TurnLayer(CLayerData& ALayer, bool ARight, sSize APaper) {
  if (ALayer.LayerType() == ltRaster && ALayer.Image() != nullptr)
    return TurnRasterLayer(ALayer, ARight, APaper);
  if (ALayer.isTextLayer()) return TurnTextLayer(ALayer, ARight, APaper);
  const bool resized =
      ALayer.Image() == nullptr || ALayer.Resize(ALayer.viewSize.y, ALayer.viewSize.x);
  ALayer.viewSize = sSize{APaper.y, APaper.x};
  return TurnResult(resized);
}

}  // namespace

bool TPaper::doRot90(bool ARight) {
  const sSize paper = m_paperSize;
  std::vector<CLayerData*> layers;
  size_t turned = 0;
  bool ok = CollectLayers(*layerMngr, layers);
  if (ok) {
    TPaperWriteLock change = lockForChange();
    while (ok && turned < layers.size()) {
      const ETurn t = TurnLayer(*layers[turned], ARight, paper);
      // A layer left unchanged is not turned back.
      if (t != ETurn::Unchanged) ++turned;
      ok = t == ETurn::Done;
    }
  }
  if (ok && FFlowImage != nullptr) ok = changePaperSize(*FFlowImage, paper.y, paper.x);
  if (!ok) {
    // A quarter turn is exact: turning the other way about the turned paper
    // gives back every pixel and position of the layers already turned.
    {
      TPaperWriteLock change = lockForChange();
      bool back = true;
      for (size_t i = 0; i < turned; ++i)
        back = TurnLayer(*layers[i], !ARight, sSize{paper.y, paper.x}) == ETurn::Done && back;
      (void)QR_BUG_IF(!back);
    }
    ShowWarning("メモリ不足により回転の実行に失敗しました");
  } else if (FFlowImage == nullptr) {
    m_paperSize = sSize{paper.y, paper.x};
    layerMngr->setPaperSize(paper.y, paper.x);
  }
  FLastUpdateRect = sRect{{{0, 0, m_paperSize.x, m_paperSize.y}}};
  return ok;
}
