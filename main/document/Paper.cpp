/*
 * Carries TPaper's construction, the layer-stack accessors that forward to its CLayerMngr, and the
 * pixel copies between the flow image and a layer's level-0 tiles. The constructor makes the flow
 * image and an empty layer manager, then calls dispatchGradType. SetFlow and both RefreshFlow
 * overloads first look the layer up through UsableImage. A missing layer, a missing image or a
 * disabled image therefore ends them with false before anything is touched. Once the tiles are
 * found, both RefreshFlow overloads clear the flow coverage and rebuild its mipmap, whether the
 * copy succeeded or not.
 */
#include "main/document/Paper.h"

#include <algorithm>

#include "main/document/Layer.h"
#include "main/document/mask2.h"
#include "main/document/undoUty.h"
#include "main/events/eventMngr.h"
#include "main/rulers/rulerData.h"
#include "main/brush/strokeMngr5.h"
#include "main/raster/blocks.h"
#include "main/raster/rectConvert.h"
#include "main/raster/vtc.h"

namespace {

// The layer's level-0 tiles when they can be read and written.
CBlockVMTC* UsableImage(const CLayerData* ALayer) {
  // A null layer and a layer without an image both give nullptr; isEnable is only asked of an
  // image that exists.
  CBlockVMTC* image = ALayer != nullptr ? ALayer->Image() : nullptr;
  return image != nullptr && image->isEnable() ? image : nullptr;
}

}  // namespace

TPaper::TPaper(IDocumentWindow* AOwner)
    : m_ownerDW(AOwner),
      FFlowImage(std::make_unique<TFlowImage>(*this)),
      layerMngr(std::make_unique<CLayerMngr>(kInitialLayerCapacity)) {
  // A new document draws gradations with the application's current one.
  dispatchGradType();
}

TPaper::~TPaper() = default;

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

// Width and height are maximised separately, so the result may match no single layer: images of
// 100x40 and 60x80 give 100x80.
bool TPaper::getMaxSize(sSize& ASize) const {
  bool found = false;
  sSize largest{0, 0};
  for (const auto& layer : *layerMngr) {
    const CBlockVMTC* image = layer->Image();
    // Only a missing image is skipped; unlike UsableImage, a disabled image still counts toward
    // the size.
    if (image == nullptr) continue;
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
  CBlockVMTC* image = UsableImage(getLayerData(ALayerIndex));
  return image != nullptr && AFlow.SetFlow(ALayerIndex, *image, AForce);
}

void TPaper::ClearFlowAlpha() {
  FFlowImage->clearAlpha();
}

bool TPaper::RefreshFlow(TFlowImage& AFlow, int32_t ALayerIndex, const sRect& ARect,
                         bool AToLayer) {
  CLayerData* layer = getLayerData(ALayerIndex);
  CBlockVMTC* tiles = UsableImage(layer);
  if (tiles == nullptr) return false;
  TMTC& image = AFlow.Image();
  sBox box = SRectToSBox(ARect);
  bool copied = false;
  // clipping shrinks box to the flow image in place; a box wholly outside leaves copied false, but
  // the coverage is still cleared below.
  if (image.clipping(box)) {
    // A tile that could not be committed is a copy that did not happen.
    CCommitWarningScope oneWarning;
    TPoint dpos{box.x, box.y};
    sBox source = box;
    if (AToLayer) {
      copied = layer->bltFrom(image, dpos, source, 255);
      // dpos and source are passed by reference and can be clipped by bltFrom, so the written
      // rectangle is rebuilt from them after the call rather than taken from box.
      const sRect written = SBoxToSRect(sBox{{{dpos.x, dpos.y, source.w, source.h}}});
      // Only the area just written is scanned for tiles that can be given back.
      if (copied) tiles->shrinkMemory(&written, false);
    } else {
      copied = tiles->bltTo(image, dpos, source, 255, false);
      if (copied) AFlow.SetImageType(fitActiveLayer);
    }
    // A blit that reported success still counts as failed when any tile commit inside the scope
    // warned.
    copied = copied && oneWarning.failures() == 0;
  }
  AFlow.clearAlpha();
  AFlow.updateMipmap(SBoxToSRect(box));
  return copied;
}

bool TPaper::RefreshFlow(TFlowImage& AFlow, int32_t ALayerIndex, bool AToLayer) {
  CLayerData* layer = getLayerData(ALayerIndex);
  CBlockVMTC* tiles = UsableImage(layer);
  if (tiles == nullptr) return false;
  TMTC& image = AFlow.Image();
  bool copied = false;
  {
    CCommitWarningScope oneWarning;
    TPoint dpos{0, 0};
    // The whole flow image is copied from its origin to offset 0,0, so flow and layer pixels line
    // up one to one.
    sBox source = SBoxFromSize(*image.PSZ());
    if (AToLayer) {
      copied = layer->bltFrom(image, dpos, source, 255);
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
