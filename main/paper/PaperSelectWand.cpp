// The magic wand and the bucket: the colour region around a clicked point,
// found by the tolerance flood fill on a paper-sized copy of the layer or of
// the composited view, becomes a selection or is painted (or erased) on the
// layer. Older records stored the finished coverage instead; their replay
// applies it again.
#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <utility>

#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/fill/floodFill.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/layers/waitCursorScope.h"
#include "main/paper/Paper.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperSelectDetail.h"
#include "main/raster/channel.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"

using detail::RecordChange;
using detail::TakingRecorder;

namespace {

using paperselect::ClearFlowScope;
using paperselect::CombineFlowIntoMask;
using paperselect::LoadFlowForSelection;
using paperselect::SelectEventState;

constexpr uint8_t kFillFlood = 7;
constexpr uint8_t kFillErase = 8;
constexpr uint8_t kFillWand = 9;

// What a scanned image holds where nothing is copied: transparent, so that
// it matches every other transparent pixel.
constexpr Cardinal kScanBackground = 0x000000FFu;

uint8_t Tolerance(int32_t ALimit) {
  return uint8_t(std::clamp(ALimit, 0, 255));
}

TPoint Minus(const TPoint& a, const TPoint& b) {
  return TPoint{a.x - b.x, a.y - b.y};
}

TPoint Plus(const TPoint& a, const TPoint& b) {
  return TPoint{a.x + b.x, a.y + b.y};
}

// The flow image reloaded from the layer when the operation ends, so that
// the coverage and any painted pixels never linger in it.
class ReloadFlowScope {
 public:
  ReloadFlowScope(TPaper& APaper, TFlowImage& AFlow, int32_t ALayer)
      : FPaper(APaper), FFlow(AFlow), FLayer(ALayer) {}
  ~ReloadFlowScope() {
    if (!FPaper.SetFlow(FFlow, FLayer, true)) FFlow.clearAlpha();
  }
  ReloadFlowScope(const ReloadFlowScope&) = delete;
  ReloadFlowScope& operator=(const ReloadFlowScope&) = delete;

 private:
  TPaper& FPaper;
  TFlowImage& FFlow;
  int32_t FLayer;
};

// The box of the flow image (layer coordinates) written into the layer at
// full opacity, the coverage kept for the event that records it. False when
// a tile could not be committed or memory ran out: the layer may then hold
// part of the box.
bool WriteFlowBoxToLayer(const TFlowImage& AFlow, CLayerData& ALayer, const sBox& ABox) {
  CBlockVMTC* tiles = ALayer.Image();
  sBox box = ABox;
  if (tiles == nullptr || !AFlow.Image().clipping(box)) return false;
  try {
    CCommitWarningScope oneWarning;
    TPoint at{box.x, box.y};
    sBox source = box;
    if (!ALayer.bltFrom(AFlow.Image(), at, source, 255) || oneWarning.failures() != 0)
      return false;
    const sRect written = SBoxToSRect(sBox{{{at.x, at.y, source.w, source.h}}});
    tiles->shrinkMemory(&written, false);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<TMTC> TPaper::makeViewImage2(int32_t ALayer, bool ATarget) {
  const CLayerData* layer = getLayerData(ALayer);
  if (layer == nullptr) return nullptr;
  try {
    auto image = std::make_unique<TMTC>(m_paperSize.x, m_paperSize.y);
    if (!image->isEnable()) return nullptr;
    image->PixelFill(kScanBackground);
    if (ATarget) {
      TPoint at{0, 0};
      sBox box{0, 0, m_paperSize.x, m_paperSize.y};
      (void)GetVRAM().bltEx(*image, at, box, 255);
    } else if (layer->isTextLayer()) {
      const TMTC* text = layer->GetTextImage(0);
      if (text != nullptr && text->isEnable()) {
        const sBox textBox = layer->textBox();
        (void)text->bltEx(*image, textBox.x, textBox.y, 255);
      }
    } else if (const CBlockVMTC* tiles = layer->Image()) {
      TPoint at{0, 0};
      sBox box{layer->viewPos.x, layer->viewPos.y, m_paperSize.x, m_paperSize.y};
      tiles->CopyToEx(*image, at, box);
    }
    return image;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// ---------------------------------------------------------------------------
// The magic wand

bool TPaper::eventMagicWand2(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                             eMaskAddType AAddType, bool AAntiAlias, bool ARecord,
                             int32_t ATarget, int32_t ALimit) {
  return applyMagicWand2(AFlow, ALayer, APoint, AAddType, AAntiAlias, ARecord, ATarget, ALimit) ==
         eaDone;
}

namespace {

// A seed off the layer's image has no region around it.
bool SeedOnImage(const CLayerData& ALayer, const TPoint& ASeed) {
  const CBlockVMTC& image = *ALayer.Image();
  return ASeed.x >= 0 && ASeed.y >= 0 && ASeed.x < image.Width() && ASeed.y < image.Height();
}

}  // namespace

eEvApply TPaper::applyMagicWand2(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                                 eMaskAddType AAddType, bool AAntiAlias, bool ARecord,
                                 int32_t ATarget, int32_t ALimit) {
  const TPaperWriteLock change = lockForChange();
  const CLayerData* layer = getLayerData(ALayer);
  if (layer == nullptr || layer->Image() == nullptr || maskMngr == nullptr) return eaRefused;
  if (!SeedOnImage(*layer, Minus(APoint, layer->viewPos))) return eaNothing;
  const WaitCursorScope wait;
  const IAppShell& shell = GetAppShell();
  const int32_t target = ATarget < 0 ? shell.wandTarget() : ATarget;
  const int32_t limit = ALimit < 0 ? shell.wandLimit() : ALimit;
  const ClearFlowScope clearAfter(AFlow);
  try {
    if (!LoadFlowForSelection(*this, AFlow, ALayer)) return eaRefused;
    const std::unique_ptr<TMTC> source = makeViewImage2(ALayer, target != 0);
    if (source == nullptr) return eaRefused;
    CQLFloodFiller filler(*source, Tolerance(limit), layer->viewPos, AFlow.Alpha());
    filler.FIsAntiAlias = AAntiAlias;
    AFlow.clearAlpha();
    const TPoint seed = Minus(APoint, layer->viewPos);
    if (!filler.FloodFill(seed)) return eaRefused;
    return __eventMagicWand2(AFlow, ALayer, seed, AAddType, AAntiAlias, ARecord,
                             filler.getVersion(), target, limit)
               ? eaDone
               : eaRefused;
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return eaRefused;
  } catch (const std::exception& e) {
    err_stdHandler(e.what());
    return eaRefused;
  }
}

bool TPaper::__eventMagicWand2(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                               eMaskAddType AAddType, bool AAntiAlias, bool ARecord,
                               int32_t AFillerVersion, int32_t ATarget, int32_t ALimit) {
  const TPaperWriteLock change = lockForChange();
  const CLayerData* layer = getLayerData(ALayer);
  if (layer == nullptr || layer->Image() == nullptr) return false;
  const ClearFlowScope clearAfter(AFlow);
  SEvBasicState state;
  if (!SelectEventState(*this, ARecord, state)) return false;
  const TPoint layerPoint = Plus(APoint, layer->viewPos);
  const sSize size{layer->Image()->Width(), layer->Image()->Height()};
  bool replaced = false;
  try {
    replaced = CombineFlowIntoMask(
        *this, AFlow, ALayer, layer->viewPos, size, AAddType, ARecord,
        [&](CEventMngr& ARecorder, int32_t) {
          // The tolerance and source actually used, so that the record
          // replays the same region whatever the preferences are then.
          return ARecorder.pushEventFillCmd(state, ALayer, &layerPoint, uint8_t(ATarget),
                                            Tolerance(ALimit), uint8_t(AAntiAlias),
                                            uint8_t(AAddType), kFillWand,
                                            uint8_t(AFillerVersion));
        });
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  }
  if (replaced) EnableSelection();
  return replaced;
}

bool TPaper::__eventMagicWand_Old(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                                  eMaskAddType AAddType, bool AAntiAlias, bool ARecord) {
  const CLayerData* layer = getLayerData(ALayer);
  if (layer == nullptr) return false;
  return __eventMagicWandEx(AFlow, ALayer, APoint, layer->viewPos,
                            layer->Image() != nullptr
                                ? sSize{layer->Image()->Width(), layer->Image()->Height()}
                                : sSize{0, 0},
                            AAddType, AAntiAlias, ARecord);
}

bool TPaper::__eventMagicWandEx(TFlowImage& AFlow, int32_t ALayer, const TPoint& /*APoint*/,
                                const TPoint& AOrigin, const sSize& ASize,
                                eMaskAddType AAddType, bool /*AAntiAlias*/, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  if (ARecord || getLayerData(ALayer) == nullptr) return false;
  const ClearFlowScope clearAfter(AFlow);
  bool replaced = false;
  try {
    replaced = CombineFlowIntoMask(*this, AFlow, ALayer, AOrigin, ASize, AAddType, false, {});
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  }
  if (replaced) EnableSelection();
  return replaced;
}

// ---------------------------------------------------------------------------
// The bucket

eEvApply TPaper::ApplyFlowCoverage(TFlowImage& AFlow, int32_t ALayer, bool AErase, bool ARecord,
                                   const std::function<bool(CEventMngr&)>& APacket, sRect& ARect) {
  CLayerData* layer = getLayerData(ALayer);
  TStroke* stroke = getActiveStroke();
  if (layer == nullptr || layer->Image() == nullptr || stroke == nullptr) return eaRefused;
  if (AFlow.LayerIndex() != ALayer) return eaRefused;
  sRect rect;
  // A coverage without a pixel paints nothing.
  if (!AFlow.Alpha().findRect(rect)) return eaNothing;
  const sBox box = SRectToSBox(rect);
  // The layer's pixels under the coverage, put back should the write into
  // the layer stop half way: a fill either happens whole or not at all.
  TMTC before(box.w, box.h);
  if (!before.isEnable()) return eaRefused;
  {
    TPoint at{0, 0};
    sBox from = box;
    if (!bltFromLayer(before, ALayer, at, from, 255, false)) return eaRefused;
  }
  stroke->SetDrawLayer(ALayer);
  SelectStrokePixelWriters(*stroke);
  const bool drawn = AErase ? flowBltAlphaEraseMask(AFlow, *stroke, box)
                            : flowBltAlphaStd(AFlow, *stroke, box);
  if (!drawn) {
    (void)RefreshFlow(AFlow, ALayer, rect, false);
    return eaRefused;
  }
  // The image record keeps the pixels the fill replaces, so it is taken
  // while the layer still holds them; the event follows only once the layer
  // holds the fill, so that a replay never paints what the document did not
  // get.
  bool kept = false;
  if (ARecord) {
    try {
      sBox undoBox = box;
      kept = pushUndo(*layer, undoBox, udcnImageBox);
    } catch (const std::bad_alloc&) {
      kept = false;
    }
  }
  if (!WriteFlowBoxToLayer(AFlow, *layer, box)) {
    TPoint at{box.x, box.y};
    sBox whole{0, 0, box.w, box.h};
    {
      // Tiles the failed write could not commit still hold their old
      // background, so the copy back needs no new tile to be right.
      CCommitWarningScope oneWarning;
      (void)layer->bltFrom(before, at, whole, 255);
    }
    layer->updateMipmapCaches(rect);
    if (kept && undoMngrEx != nullptr) {
      (void)undoMngrEx->popUndoData();
      // The push emptied the redo list; the recorder's side goes with it so
      // that both step together.
      disposeRedo();
    }
    (void)RefreshFlow(AFlow, ALayer, rect, false);
    return eaRefused;
  }
  if (ARecord)
    (void)RecordChange(*this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr || !APacket || APacket(*recorder);
        },
        [&] { return kept; });
  AFlow.clearAlpha();
  AFlow.updateMipmap(rect);
  layer->updateMipmapCaches(rect);
  layer->updatePreview();
  FLastUpdateRect = sRect{{{rect.x0 - AFlow.viewPos.x, rect.y0 - AFlow.viewPos.y,
                            rect.x1 - AFlow.viewPos.x, rect.y1 - AFlow.viewPos.y}}};
  ARect = rect;
  return eaDone;
}

bool TPaper::eventFloodFill(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                            bool AAntiAlias, bool AErase, bool ARecord, int32_t ATarget,
                            int32_t ALimit) {
  return applyFloodFill(AFlow, ALayer, APoint, AAntiAlias, AErase, ARecord, ATarget, ALimit) ==
         eaDone;
}

eEvApply TPaper::applyFloodFill(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                                bool AAntiAlias, bool AErase, bool ARecord, int32_t ATarget,
                                int32_t ALimit) {
  const TPaperWriteLock change = lockForChange();
  const CLayerData* layer = getLayerData(ALayer);
  if (layer == nullptr || layer->Image() == nullptr) return eaRefused;
  const WaitCursorScope wait;
  const TPoint seed = Minus(APoint, layer->viewPos);
  if (!SeedOnImage(*layer, seed)) return eaNothing;
  const CMaskData* mask = getActiveMaskData();
  const bool masked = CMaskData::hasMask(mask);
  if (masked) {
    // The seed must lie on a selected pixel; elsewhere there is nothing to
    // fill.
    sRect used;
    if (!mask->getMaskEnbRect(used) || seed.x < used.x0 || seed.y < used.y0 ||
        seed.x >= used.x1 || seed.y >= used.y1 || mask->getMaskValue(seed.x, seed.y) <= 0)
      return eaNothing;
  }
  const IAppShell& shell = GetAppShell();
  const int32_t target = ATarget < 0 ? shell.fillTarget() : ATarget;
  const int32_t limit = ALimit < 0 ? shell.fillLimit() : ALimit;
  const ClearFlowScope clearAfter(AFlow);
  try {
    if (!LoadFlowForSelection(*this, AFlow, ALayer)) return eaRefused;
    const std::unique_ptr<TMTC> source = makeViewImage2(ALayer, target != 0);
    if (source == nullptr) return eaRefused;
    std::unique_ptr<CAbstractFloodFiller> filler;
    if (masked) {
      const sRect paper{{{0, 0, m_paperSize.x, m_paperSize.y}}};
      filler = std::make_unique<CQLFloodFillerWithMask>(*source, *mask->Image(), Tolerance(limit),
                                                        paper, mask->viewPos, layer->viewPos,
                                                        AFlow.Alpha());
    } else {
      filler = std::make_unique<CQLFloodFiller>(*source, Tolerance(limit), layer->viewPos,
                                                AFlow.Alpha());
    }
    filler->FIsAntiAlias = AAntiAlias;
    AFlow.clearAlpha();
    if (!filler->FloodFill(seed)) return eaRefused;
    return __applyFloodFill(AFlow, ALayer, seed, AAntiAlias, AErase, ARecord, filler->getVersion(),
                            target, limit);
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return eaRefused;
  } catch (const std::exception& e) {
    err_stdHandler(e.what());
    return eaRefused;
  }
}

eEvApply TPaper::__applyFloodFill(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                                  bool AAntiAlias, bool AErase, bool ARecord,
                                  int32_t AFillerVersion, int32_t ATarget, int32_t ALimit) {
  const TPaperWriteLock change = lockForChange();
  const CLayerData* layer = getLayerData(ALayer);
  if (layer == nullptr) return eaRefused;
  SEvBasicState state;
  if (!SelectEventState(*this, ARecord, state)) return eaRefused;
  const ClearFlowScope clearAfter(AFlow);
  const TPoint layerPoint = Plus(APoint, layer->viewPos);
  sRect rect;
  try {
    return ApplyFlowCoverage(
        AFlow, ALayer, AErase, ARecord,
        [&](CEventMngr& ARecorder) {
          return ARecorder.pushEventFillCmd(state, ALayer, &layerPoint, uint8_t(ATarget),
                                            Tolerance(ALimit), uint8_t(AAntiAlias), 0,
                                            AErase ? kFillErase : kFillFlood,
                                            uint8_t(AFillerVersion));
        },
        rect);
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return eaRefused;
  }
}

bool TPaper::__eventSeedFill_Old(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                                 bool AAntiAlias, bool AErase, bool ARecord) {
  return __applySeedFill_Old(AFlow, ALayer, APoint, AAntiAlias, AErase, ARecord) == eaDone;
}

bool TPaper::__eventSeedFillEx(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                               const TPoint& AOrigin, const sSize& ASize, bool AAntiAlias,
                               bool AErase, bool ARecord) {
  return __applySeedFillEx(AFlow, ALayer, APoint, AOrigin, ASize, AAntiAlias, AErase, ARecord) ==
         eaDone;
}

eEvApply TPaper::__applySeedFill_Old(TFlowImage& AFlow, int32_t ALayer, const TPoint& /*APoint*/,
                                     bool /*AAntiAlias*/, bool AErase, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  if (ARecord || getLayerData(ALayer) == nullptr) return eaRefused;
  const ClearFlowScope clearAfter(AFlow);
  sRect rect;
  try {
    return ApplyFlowCoverage(AFlow, ALayer, AErase, false, {}, rect);
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return eaRefused;
  }
}

eEvApply TPaper::__applySeedFillEx(TFlowImage& AFlow, int32_t ALayer, const TPoint& APoint,
                                   const TPoint& AOrigin, const sSize& ASize, bool AAntiAlias,
                                   bool AErase, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  CLayerData* layer = getLayerData(ALayer);
  if (ARecord || layer == nullptr || layer->Image() == nullptr) return eaRefused;
  // A coverage without a pixel leaves the layer, its size included, as it
  // was.
  sRect covered;
  if (!AFlow.Alpha().findRect(covered)) return eaNothing;
  // The flow image is laid out for the old layer: it is loaded again from the
  // new one when done.
  const ReloadFlowScope reload(*this, AFlow, ALayer);
  try {
    // The coverage was stored for a layer of the record's size: the layer
    // takes that size first, its image kept where it lay on the paper.
    std::unique_ptr<CLayerData> resized =
        layer->createResizeLayer(ASize, Minus(AOrigin, layer->viewPos));
    if (resized == nullptr) return eaRefused;
    resized->copyAttr(*layer, false);
    // Old pixel (u, v) now lies at (u, v) + AOrigin - viewPos and stays over
    // the same paper pixel.
    resized->viewPos = AOrigin;
    std::unique_ptr<CLayerData> old = layerMngr->__replaceLayerData(ALayer, std::move(resized));
    if (old.get() != layer) return eaRefused;
    // The coverage lies in the flow channel; load the new layer's pixels
    // without clearing it.
    if (!SetFlow(AFlow, ALayer, false) && AFlow.LayerIndex() != ALayer) return eaRefused;
    return __applySeedFill_Old(AFlow, ALayer, APoint, AAntiAlias, AErase, false);
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return eaRefused;
  }
}
