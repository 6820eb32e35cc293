// The older wand and bucket: the colour region around a clicked point found
// by the scan-line seed fill instead of the tolerance flood fill. Their
// events store the finished coverage, so a replay applies it again without
// running the fill.
#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

#include "main/brush/stroke.h"
#include "main/events/eventFillRecords.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/fill/seedFill.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/waitCursorScope.h"
#include "main/paper/Paper.h"
#include "main/paper/paperSelectDetail.h"
#include "main/raster/channel.h"
#include "main/raster/vch.h"

namespace {

using paperselect::AllStateOf;
using paperselect::ClearFlowScope;
using paperselect::CombineFlowIntoMask;
using paperselect::LoadFlowForSelection;

// The pending spans the seed filler holds before it gives up.
constexpr int32_t kSeedFillCapacity = 8192;

int32_t PreferenceLimit(int32_t ALimit) {
  return std::clamp(ALimit, 0, 255);
}

// The settings the coverage packet records; without the application's pen
// settings only the document's own.
// The recorded coverage is in layer coordinates; the 72-byte form also
// carries the layer's origin and size, which the older records needed when
// the layer reached left of or above the paper.
bool LayerReachesBeforePaper(const CLayerData& ALayer) {
  return ALayer.viewPos.x > 0 || ALayer.viewPos.y > 0;
}

// Paper-sized coverage copied into the flow channel at the layer's origin,
// kept to the layer image.
void CopyPaperCoverageToFlow(const TChannel& APaper, TChannel& AFlow, const TPoint& AViewPos,
                             const sSize& ALayerSize) {
  const int64_t w = std::min<int64_t>(ALayerSize.x, AFlow.Width());
  const int64_t h = std::min<int64_t>(ALayerSize.y, AFlow.Height());
  const int64_t x0 = std::max<int64_t>(0, -int64_t(AViewPos.x));
  const int64_t y0 = std::max<int64_t>(0, -int64_t(AViewPos.y));
  const int64_t x1 = std::min<int64_t>(APaper.Width(), w - AViewPos.x);
  const int64_t y1 = std::min<int64_t>(APaper.Height(), h - AViewPos.y);
  if (x0 >= x1 || y0 >= y1) return;
  for (int64_t y = y0; y < y1; ++y)
    std::memcpy(AFlow.seek(int32_t(x0 + AViewPos.x), int32_t(y + AViewPos.y)),
                APaper.seek(int32_t(x0), int32_t(y)), size_t(x1 - x0));
}

// The seed fill of the older wand and bucket from APoint (layer
// coordinates) over a paper-sized scan, its coverage left in the flow
// channel in layer coordinates; false, the channel clear, when nothing is
// filled.
bool SeedFillFlow(TPaper& APaper, TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                  bool AAntiAlias, int32_t ATarget, int32_t ALimit) {
  const CLayerData* layer = APaper.getLayerData(ALayer);
  if (layer == nullptr || layer->Image() == nullptr) return false;
  if (!LoadFlowForSelection(APaper, AFlow, ALayer)) return false;
  const std::unique_ptr<TMTC> source = APaper.makeViewImage(ALayer, ATarget);
  if (source == nullptr) return false;
  // The filler reads and writes one coordinate space, the paper; the flow
  // channel is in layer coordinates and may be smaller than the paper.
  const sSize& paperSize = APaper.PaperSize();
  TChannel coverage(paperSize.x, paperSize.y);
  if (!coverage.isEnable()) return false;
  coverage.PixelFill(0);
  const sRect paper{{{0, 0, paperSize.x, paperSize.y}}};
  const CMaskData* mask =
      APaper.__getMaskMngr() != nullptr ? APaper.getActiveMaskData() : nullptr;
  std::unique_ptr<CSeedFillTC> filler;
  if (CMaskData::hasMask(mask))
    filler = std::make_unique<CSeedFillTCWithMask>(kSeedFillCapacity, *mask->Image(),
                                                   mask->viewPos, paper, coverage, *source);
  else
    filler = std::make_unique<CSeedFillTCWithAlpha>(kSeedFillCapacity, paper, coverage, *source);
  filler->useAntiAlias = AAntiAlias;
  const int32_t limit = PreferenceLimit(ALimit);
  const TPoint seed{APoint.x - layer->viewPos.x, APoint.y - layer->viewPos.y};
  if (!RunSeedFill(*filler, seed, limit * limit * 2)) return false;
  if (!AAntiAlias) {
    sBox whole{{{0, 0, coverage.Width(), coverage.Height()}}};
    (void)coverage.modifyEdge(whole, SetInteriorFull);
  }
  AFlow.clearAlpha();
  const sSize size{layer->Image()->Width(), layer->Image()->Height()};
  CopyPaperCoverageToFlow(coverage, AFlow.Alpha(), layer->viewPos, size);
  sRect used;
  return AFlow.Alpha().findRect(used);
}

}  // namespace

std::unique_ptr<TMTC> TPaper::makeViewImage(int32_t ALayer, int32_t ATarget) {
  return makeViewImage2(ALayer, ATarget != 0);
}

bool TPaper::eventMagicWand(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                            eMaskAddType AAddType, bool AAntiAlias, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  const CLayerData* layer = getLayerData(ALayer);
  if (layer == nullptr || layer->Image() == nullptr || maskMngr == nullptr) return false;
  const WaitCursorScope wait;
  const IAppShell& shell = GetAppShell();
  const int32_t target = shell.wandTarget();
  const int32_t limit = PreferenceLimit(shell.wandLimit());
  const ClearFlowScope clearAfter(AFlow);
  bool replaced = false;
  try {
    const SEvAllState state = ARecord ? AllStateOf(*this) : SEvAllState{};
    if (!SeedFillFlow(*this, AFlow, ALayer, APoint, AAntiAlias, target, limit)) return false;
    const TPoint origin = layer->viewPos;
    const sSize size{layer->Image()->Width(), layer->Image()->Height()};
    const bool ex = LayerReachesBeforePaper(*layer);
    replaced = CombineFlowIntoMask(
        *this, AFlow, ALayer, origin, size, AAddType, ARecord,
        [&](CEventMngr& ARecorder, int32_t AMask) {
          return ex ? ARecorder.pushEventAlphaEx(state, ALayer, AMask, AFlow.Alpha(), &APoint,
                                                 &origin, &size, uint8_t(AAddType),
                                                 uint8_t(target), uint16_t(limit),
                                                 uint8_t(AAntiAlias), kEvAlphaMagicWandEx)
                    : ARecorder.pushEventAlpha(state, ALayer, AMask, AFlow.Alpha(), &APoint,
                                               uint8_t(AAddType), uint8_t(target),
                                               uint16_t(limit), uint8_t(AAntiAlias),
                                               kEvAlphaMagicWand);
        });
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  } catch (const std::exception& e) {
    err_stdHandler(e.what());
    return false;
  }
  if (replaced) EnableSelection();
  return replaced;
}

bool TPaper::eventSeedFill(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                           bool AAntiAlias, bool AErase, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  const CLayerData* layer = getLayerData(ALayer);
  if (layer == nullptr || layer->Image() == nullptr) return false;
  const WaitCursorScope wait;
  const IAppShell& shell = GetAppShell();
  const int32_t target = shell.fillTarget();
  const int32_t limit = PreferenceLimit(shell.fillLimit());
  const ClearFlowScope clearAfter(AFlow);
  try {
    const SEvAllState state = ARecord ? AllStateOf(*this) : SEvAllState{};
    if (!SeedFillFlow(*this, AFlow, ALayer, APoint, AAntiAlias, target, limit)) return false;
    const TPoint origin = layer->viewPos;
    const sSize size{layer->Image()->Width(), layer->Image()->Height()};
    const int32_t mask = maskMngr != nullptr ? std::max(getActiveMaskIndex(), 0) : 0;
    const bool ex = LayerReachesBeforePaper(*layer);
    const uint8_t code = ex ? (AErase ? kEvAlphaSeedEraseEx : kEvAlphaSeedFillEx)
                            : (AErase ? kEvAlphaSeedErase : kEvAlphaSeedFill);
    sRect rect;
    const eEvApply painted = ApplyFlowCoverage(
        AFlow, ALayer, AErase, ARecord,
        [&](CEventMngr& ARecorder) {
          return ex ? ARecorder.pushEventAlphaEx(state, ALayer, mask, AFlow.Alpha(), &APoint,
                                                 &origin, &size, 0, uint8_t(target),
                                                 uint16_t(limit), uint8_t(AAntiAlias), code)
                    : ARecorder.pushEventAlpha(state, ALayer, mask, AFlow.Alpha(), &APoint, 0,
                                               uint8_t(target), uint16_t(limit),
                                               uint8_t(AAntiAlias), code);
        },
        rect);
    return painted == eaDone;
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  } catch (const std::exception& e) {
    err_stdHandler(e.what());
    return false;
  }
}
