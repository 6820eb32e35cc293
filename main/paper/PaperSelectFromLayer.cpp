// The recorded selections made from a layer's pixels or from the members of a
// layer set.
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/layers/waitCursorScope.h"
#include "main/paper/Paper.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/channel.h"
#include "main/raster/rectClip.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;

namespace {

constexpr uint8_t kSelFromLayerOld = 22;
constexpr uint8_t kSelFromLayer = 23;
constexpr uint8_t kSelFromLayerset = 34;

constexpr const char* kMaskWord = "マスク";
constexpr const char* kValueWord = "明度";

std::string TitleOf(const char* AWord, const std::string& ALayerTitle) {
  return std::string(AWord) + "(" + ALayerTitle + ")";
}

// Fills the mask from the layer by the kind; false when the kind is unknown
// or the fill fails. Layers without pixels of their own leave it empty.
bool FillMaskFromLayer(CMaskData& AMask, const CLayerData& ALayer, int32_t AKind, bool AOld) {
  if (AKind != mlcValue && AKind != mlcMask) return false;
  const bool value = AKind == mlcValue;
  switch (ALayer.LayerType()) {
    case ltRaster: {
      const CBlockVMTC* image = ALayer.Image();
      if (image == nullptr) return false;
      if (AOld)
        return value ? AMask.createMaskFromValueBefore5507(*image, true)
                     : AMask.createMaskFromLayerMaskBefore5507(*image);
      return value ? AMask.createMaskFromValue(*image, true)
                   : AMask.createMaskFromLayerMask(*image);
    }
    case ltText: {
      const TMTC* image = ALayer.GetTextImage(0);
      if (image == nullptr) return false;
      if (AOld) {
        const TPoint at = ALayer.textBoxOrg();
        return value ? AMask.createMaskFromValueBefore5507(*image, at, true)
                     : AMask.createMaskFromLayerMaskBefore5507(*image, at);
      }
      return value ? AMask.createMaskFromValue(*image, true)
                   : AMask.createMaskFromLayerMask(*image);
    }
    default:
      return true;
  }
}

// Inserts a mask built from a layer after mask AMaskIndex, makes it current
// and records code ACode with AKind; ALayer is stamped into the packet,
// AUndoLayer into the undo record. False, the mask freed, when it cannot be
// inserted.
bool InsertMaskFromLayer(TPaper& APaper, std::unique_ptr<CMaskData> AMask,
                         const SEvBasicState* AState, int32_t ALayer, int32_t AUndoLayer,
                         int32_t AMaskIndex, int32_t AKind, uint8_t ACode) {
  CMaskMngr& masks = *APaper.__getMaskMngr();
  const int32_t c0 = masks.getCurIndex();
  CMaskData* mask = AMask.get();
  const int32_t index = masks.insertMask(AMaskIndex + 1, std::move(AMask));
  // insertMask moves from the mask only when it succeeds.
  if (index < 0) return false;
  if (AState != nullptr)
    (void)RecordChange(
        APaper,
        [&] {
          CEventMngr* recorder = TakingRecorder(APaper);
          return recorder == nullptr ||
                 recorder->pushEventSelectCmdData2(*AState, ALayer, AMaskIndex, AKind, 0, ACode);
        },
        [&] {
          return paperundo::PushMaskInserted(APaper, udcnMaskInsert2, AUndoLayer, index,
                                             mask->getUniqueID(), index, c0,
                                             TUndoObject::reference(*mask));
        });
  (void)APaper.eventSelectActivate(APaper.FlowImage(), ALayer, index, false);
  APaper.SetMaskFlags(true, true);
  return true;
}

bool SelectFromLayerImpl(TPaper& APaper, int32_t ALayer, int32_t AMaskIndex, int32_t AKind,
                         bool ARecord, bool AOld) {
  const TPaperWriteLock change = APaper.lockForChange();
  const CLayerData* layer = APaper.getLayerData(ALayer);
  CMaskMngr* const maskMngr = APaper.__getMaskMngr();
  if (layer == nullptr || maskMngr == nullptr) return false;
  if (AKind != mlcValue && AKind != mlcMask) return false;
  const int32_t maskIndex = AMaskIndex < 0 ? maskMngr->getCurIndex() : AMaskIndex;
  try {
    SEvBasicState state;
    if (ARecord) state = MakeBasicState(APaper);
    auto mask = std::make_unique<CMaskData>(maskMngr->getMaskCount());
    // A mask that could not be filled would be inserted holding nothing of
    // the layer, and recorded so.
    if (!FillMaskFromLayer(*mask, *layer, AKind, AOld)) return false;
    const bool text = layer->LayerType() == ltText;
    if (AOld) {
      (void)mask->makePreview(layer->viewSize.x, layer->viewSize.y);
      mask->viewPos = layer->viewPos;
    } else {
      if (text) {
        const TPoint org = layer->textBoxOrg();
        mask->viewPos = TPoint{-org.x, -org.y};
      } else {
        mask->viewPos = layer->viewPos;
      }
      (void)mask->makePreview(APaper.PaperSize().x, APaper.PaperSize().y);
    }
    mask->SetCaption(TitleOf(AOld ? kValueWord : kMaskWord, layer->Caption()));
    return InsertMaskFromLayer(APaper, std::move(mask), ARecord ? &state : nullptr, ALayer, ALayer,
                               maskIndex, AKind, AOld ? kSelFromLayerOld : kSelFromLayer);
  } catch (const std::bad_alloc&) {
    TPaper::err_memHandler();
    return false;
  }
}

}  // namespace

bool TPaper::eventSelectFromLayer(TFlowImage& /*AFlow*/, int32_t ALayer, int32_t AMaskIndex,
                                  int32_t AKind, bool /*ACombine*/, bool ARecord) {
  return SelectFromLayerImpl(*this, ALayer, AMaskIndex, AKind, ARecord, false);
}

bool TPaper::eventSelectFromLayerBefore5507(TFlowImage& /*AFlow*/, int32_t ALayer,
                                            int32_t AMaskIndex, int32_t AKind,
                                            bool /*ACombine*/, bool ARecord) {
  return SelectFromLayerImpl(*this, ALayer, AMaskIndex, AKind, ARecord, true);
}

namespace {

// The index after the layers clipped to the layer at AIndex, up to AEnd.
int32_t SkipClipped(const CLayerMngr& ALayers, int32_t AIndex, int32_t AEnd) {
  while (AIndex + 1 < AEnd) {
    const CLayerData* next = ALayers.getLayer(AIndex + 1);
    if (next == nullptr || !next->isClipped()) break;
    ++AIndex;
  }
  return AIndex;
}

// The alpha of the set's members between ABegin and AEnd merged into the
// channel whose paper origin is AOrigin (union of coverages). AOld keeps the
// older merge, where a uniform tile overwrites, and skips the clipped layers
// of every member.
void MergeSetMembers(const CLayerMngr& ALayers, int32_t ABegin, int32_t AEnd, TChannel& AChannel,
                     const TPoint& AOrigin, bool AOld) {
  for (int32_t i = ABegin + 1; i < AEnd; ++i) {
    const CLayerData* layer = ALayers.getLayer(i);
    if (layer == nullptr) continue;
    switch (layer->LayerType()) {
      case ltRaster:
        if (const CBlockVMTC* image = layer->Image()) {
          sRect r;
          if (image->findRect(r)) {
            TPoint at{r.x0 - layer->viewPos.x - AOrigin.x, r.y0 - layer->viewPos.y - AOrigin.y};
            sBox box{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
            if (AOld) {
              (void)image->bltToChannelBefore5504(AChannel, at, box, ctAlpha);
            } else {
              (void)image->bltToChannel(AChannel, at, box, ctAlpha);
            }
          }
        }
        i = SkipClipped(ALayers, i, AEnd);
        break;
      case ltText:
        if (const TMTC* image = layer->GetTextImage(0)) {
          const TPoint org = layer->textBoxOrg();
          TPoint at{org.x - AOrigin.x, org.y - AOrigin.y};
          sBox box{0, 0, image->Width(), image->Height()};
          (void)image->bltToChannel(AChannel, at, box, ctAlpha);
        }
        i = SkipClipped(ALayers, i, AEnd);
        break;
      case ltSetBegin:
        if (AOld) i = SkipClipped(ALayers, i, AEnd);
        break;
      default:
        i = SkipClipped(ALayers, i, AEnd);
        break;
    }
  }
}

bool SelectFromLayersetImpl(TPaper& APaper, int32_t ALayer, int32_t AMaskIndex, bool ARecord,
                            bool AOld) {
  const TPaperWriteLock change = APaper.lockForChange();
  const CLayerMngr& layers = *APaper.__getLayerMngr();
  CMaskMngr* const maskMngr = APaper.__getMaskMngr();
  const CLayerData* end = layers.getLayer(ALayer);
  if (end == nullptr || end->LayerType() != ltSetEnd || maskMngr == nullptr) return false;
  const int32_t begin = layers.indexOf(end->LayerSetPair());
  if (begin < 0 || begin >= ALayer) return false;
  const int32_t maskIndex = AMaskIndex < 0 ? maskMngr->getCurIndex() : AMaskIndex;
  sRect r;
  if (!APaper.calcLayerRect(ALayer, r, false)) return false;
  try {
    SEvBasicState state;
    if (ARecord) state = MakeBasicState(APaper);
    const sBox setBox{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    TChannel channel;
    if (!channel.Resize(setBox.w, setBox.h)) return false;
    channel.PixelFill(0);
    MergeSetMembers(layers, begin, ALayer, channel, TPoint{setBox.x, setBox.y}, AOld);

    // The mask covers the paper as well, so that it can be inverted over it.
    sRect all = r;
    SRectUnion(all, sRect{{{0, 0, APaper.PaperSize().x, APaper.PaperSize().y}}});
    auto mask = std::make_unique<CMaskData>(maskMngr->getMaskCount());
    if (!mask->createMask(all.x1 - all.x0, all.y1 - all.y0)) return false;
    mask->SetCaption(end->Caption());
    mask->viewPos = TPoint{-all.x0, -all.y0};
    TPoint at{r.x0 - all.x0, r.y0 - all.y0};
    sBox box{0, 0, setBox.w, setBox.h};
    if (!mask->Image()->copy(channel, at, box)) return false;
    (void)mask->Image()->shrinkMemory();
    (void)mask->updateMipmap();
    // The older form only redrew the thumbnail, which keeps its first size
    // until the thumbnails are renewed.
    if (AOld)
      mask->updatePreview(APaper.PaperSize().x, APaper.PaperSize().y);
    else
      (void)mask->makePreview(APaper.PaperSize().x, APaper.PaperSize().y);
    return InsertMaskFromLayer(APaper, std::move(mask), ARecord ? &state : nullptr, ALayer,
                               APaper.ActiveLayer(), maskIndex, AOld ? 0 : 1, kSelFromLayerset);
  } catch (const std::bad_alloc&) {
    TPaper::err_memHandler();
    return false;
  }
}

}  // namespace

bool TPaper::eventSelectFromLayerset(TFlowImage& /*AFlow*/, int32_t ALayer, int32_t AMaskIndex,
                                     bool ARecord) {
  return SelectFromLayersetImpl(*this, ALayer, AMaskIndex, ARecord, false);
}

bool TPaper::eventSelectFromLayersetBefore5504(TFlowImage& AFlow, int32_t ALayer,
                                               int32_t AMaskIndex, bool ARecord) {
  const CLayerData* layer = getLayerData(ALayer);
  if (layer == nullptr) return false;
  // Older records named a plain layer here as well; the mask index they
  // carry is one below the one the layer form takes.
  if (layer->LayerType() != ltSetEnd)
    return eventSelectFromLayerBefore5507(AFlow, ALayer, AMaskIndex + 1, mlcMask, false, ARecord);
  return SelectFromLayersetImpl(*this, ALayer, AMaskIndex, ARecord, true);
}
