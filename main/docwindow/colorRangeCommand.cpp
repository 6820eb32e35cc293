/*
 * Limits a colour-range selection to a mask and renders it into the flow image's alpha channel,
 * then hands any selected pixels to the document's playSelectColorRange. The source is either an
 * opaque tiled copy of the merged view image or the layer's own image. The selection's offset
 * comes from the mask's view position, minus the layer's when a layer is used. A layer whose
 * pixels the selection misses entirely is rejected before rendering, and the flow channel is left
 * cleared on every path.
 */
#include "main/docwindow/colorRangeCommand.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "main/docwindow/drawWindow.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/layers/mask2.h"
#include "main/paper/paperColorRange.h"
#include "main/layers/undoUty.h"
#include "main/events/eventFillRecords.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/raster/ttc.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"

namespace {

// A tiled copy of the merged view image with every alpha 255: only colours
// count there. Without memory the copy is not enabled.
std::unique_ptr<CBlockVMTC> OpaqueCopy(const TMTC& image) {
  // The copy is returned even when it could not be allocated; the caller checks isEnable before
  // using it.
  auto out = std::make_unique<CBlockVMTC>(image.Width(), image.Height());
  if (!out->isEnable()) return out;
  const int32_t w = image.Width();
  // One lane buffer is reused for every row and channel; channels 0 to 2 take B, G and R, and
  // channel 3 is filled with 255 so that alpha never affects the colour match.
  std::vector<uint8_t> lane(size_t(w), 0);
  for (int32_t y = 0; y < image.Height(); ++y) {
    const sBGRA* row = image.pixelAt(0, y);
    for (int32_t ch = 0; ch < 4; ++ch) {
      for (int32_t x = 0; x < w; ++x) {
        const sBGRA p = row[x];
        lane[size_t(x)] = ch == 0 ? p.B : ch == 1 ? p.G : ch == 2 ? p.R : uint8_t(255);
      }
      (void)out->copyLine(0, y, ch, lane.data(), w);
    }
  }
  return out;
}

// Whether the selection leaves any pixel of the source: its non-zero
// rectangle moved into source coordinates meets the source.
bool SelectionMeetsSource(const CBlockVCH& sel, const TPoint& offset, int32_t w, int32_t h) {
  sRect r;
  // findRect finding no rectangle means an empty selection, which is treated as missing the
  // source.
  if (!sel.findRect(r)) return false;
  // Example: a selection rectangle at x 100..200 with offset 150 and width 40 gives x0 = 0 and x1
  // = 40, so the selection meets the source.
  const int32_t x0 = std::max(r.x0 - offset.x, 0), y0 = std::max(r.y0 - offset.y, 0);
  const int32_t x1 = std::min(r.x1 - offset.x, w), y1 = std::min(r.y1 - offset.y, h);
  return x0 < x1 && y0 < y1;
}

}  // namespace

bool playSelectColorRange(TDrawWindow& window, TChannel& channel, int32_t layerIndex, bool record,
                          const SPicCol* colors, const SColorMask& param, int32_t maskIndex) {
  TPaper* paper = window.paper();
  // Forwards to the paper's overload of the same name; without a document the answer is false.
  return paper != nullptr &&
         playSelectColorRange(*paper, channel, layerIndex, record, colors, param, maskIndex);
}

bool renderSelectColorRange(TDrawWindow& window, TFlowImage& flow, int32_t layerIndex,
                            bool record, const SPicCol* colors, const SColorMask& param,
                            int32_t maskIndex) {
  TPaper* paper = window.paper();
  // The colour count must lie in 1..kMaxPicColors, and a null colour table is refused before
  // anything is cleared.
  if (paper == nullptr || colors == nullptr || param.cnt < 1 || param.cnt > kMaxPicColors)
    return false;
  // A negative mask index selects the active mask. A missing mask leaves sel null, so the
  // rendering is not limited and the offset stays 0,0.
  const CMaskData* mask =
      paper->getMaskData(maskIndex < 0 ? paper->getActiveMaskIndex() : maskIndex);
  const CBlockVCH* sel = mask != nullptr ? mask->Image() : nullptr;
  TChannel& out = flow.Alpha();
  out.PixelFill(0);

  bool ok = false;
  // merged owns the opaque copy, and source points into it until the end of the function.
  std::unique_ptr<CBlockVMTC> merged;
  const CBlockVMTC* source = nullptr;
  TPoint offset{0, 0};
  if (param.isVRAM) {
    merged = OpaqueCopy(paper->GetVRAM());
    if (merged->isEnable()) source = merged.get();
    if (sel != nullptr) offset = mask->viewPos;
  } else if (const CLayerData* layer = paper->getLayerData(layerIndex)) {
    // Only read, so the layer's own image serves as the source.
    source = layer->Image();
    if (sel != nullptr)
      offset = TPoint{mask->viewPos.x - layer->viewPos.x, mask->viewPos.y - layer->viewPos.y};
    // Leaving source null for a selection that misses the layer makes the function answer false.
    if (source != nullptr && sel != nullptr &&
        !SelectionMeetsSource(*sel, offset, source->Width(), source->Height()))
      source = nullptr;
  }
  if (source != nullptr && source->isEnable()) {
    CColorMask cm;
    cm.setParam(param, *source, offset, sel, out);
    if (cm.Rendering(colors, param.cnt)) {
      // Nothing selected counts as success without touching the document; otherwise the answer is
      // that of playSelectColorRange.
      ok = cm.selectCount() == 0 ||
           playSelectColorRange(window, out, layerIndex, record, colors, param, maskIndex);
    }
  }
  // The channel is cleared again whatever the outcome, so no rendered pixels are left behind for
  // the next use of the flow image.
  out.PixelFill(0);
  return ok;
}
