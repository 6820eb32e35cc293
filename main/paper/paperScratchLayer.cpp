/*
 * Helpers that turn a scratch render into a layer. A rectangle becomes a box, a scratch image of
 * that size is cleared to kScratchFill, and the scratch is then copied into a new raster layer
 * placed at the box.
 */
#include <memory>

#include "main/layers/Layer.h"
#include "main/paper/paperScratchLayerDetail.h"
#include "main/raster/blocks.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace detail {

bool IsRasterWithImage(const CLayerData* ALayer) {
  return ALayer != nullptr && ALayer->LayerType() == ltRaster && ALayer->Image() != nullptr;
}

bool BoxOf(const sRect& r, sBox& ABox) {
  // The sides are computed in 64 bits so extreme coordinates cannot overflow. For example, x0 = -5
  // and x1 = 10 give w = 15. An empty or inverted side is refused.
  const int64_t w = int64_t(r.x1) - r.x0, h = int64_t(r.y1) - r.y0;
  if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return false;
  ABox = sBox{r.x0, r.y0, int32_t(w), int32_t(h)};
  return true;
}

std::unique_ptr<TMTC> MakeScratch(const sBox& ABox) {
  auto scratch = std::make_unique<TMTC>();
  if (!scratch->Resize(ABox.w, ABox.h)) return nullptr;
  scratch->PixelFill(kScratchFill);
  return scratch;
}

std::unique_ptr<CLayerData> LayerFromScratch(const CLayerData& ASource, const TMTC& AScratch,
                                             const sBox& ABox, sSize APaper, sSize APreview) {
  auto layer = std::make_unique<CLayerData>(ASource.getIndex(), false);
  if (!layer->createLayer(ABox.w, ABox.h, ASource.Mode(), ltRaster)) return nullptr;
  layer->copyAttr(ASource, false);
  layer->viewSize = APaper;
  // The negated box origin places layer pixel (0, 0) at paper (box.x, box.y).
  layer->viewPos = TPoint{-ABox.x, -ABox.y};
  {
    CCommitWarningScope oneWarning;
    TPoint at{0, 0};
    sBox all{0, 0, ABox.w, ABox.h};
    if (!layer->Image()->bltFromEx(AScratch, at, all, 255, PixelPutCopy)) return nullptr;
    // A failure counted within the scope fails the layer even when bltFromEx returned true.
    if (oneWarning.failures() != 0) return nullptr;
  }
  (void)layer->Image()->shrinkMemory(false);
  layer->updateMipmapCaches();
  // A preview that cannot be resized is not an error; the layer is still returned, with its
  // preview not updated.
  if (layer->resizePreview(APreview.x, APreview.y)) layer->updatePreview();
  return layer;
}

}  // namespace detail
