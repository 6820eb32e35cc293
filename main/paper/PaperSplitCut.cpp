// The selected part of a layer taken out: split into a new layer above it,
// or cut after the window copied it to the clipboard.
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/layerGeometry.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/layers/waitCursorScope.h"
#include "main/paper/Paper.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/rectClip.h"
#include "main/raster/ringBuf.h"
#include "main/raster/vtc.h"

using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;

namespace {

// Command codes the recorder receives for a split in mode 0, a split with packed data, and a cut.
constexpr uint8_t kSelSplit = 11;
constexpr uint8_t kSelSplitEx = 24;
constexpr uint8_t kLayerCut = 9;

// The layer image's rectangle in paper coordinates. For example, viewPos (10,20) and a 100x50
// image give {-10,-20,90,30}.
sRect LayerPaperRect(const CLayerData& ALayer) {
  const CBlockVMTC& image = *ALayer.Image();
  return sRect{{{-ALayer.viewPos.x, -ALayer.viewPos.y, image.Width() - ALayer.viewPos.x,
                 image.Height() - ALayer.viewPos.y}}};
}

}  // namespace

bool TPaper::canSplitLayerWithMask() const {
  // Every condition must hold: mask enabled, an active visible raster layer with an image, and an
  // active mask image.
  const CLayerData* layer = getActiveLayerData();
  return bEnbMask && layer != nullptr && layer->Visible() && layer->LayerType() == ltRaster &&
         layer->Image() != nullptr && hasActiveMaskImage();
}

bool TPaper::eventSelectSplitLayer(TFlowImage& AFlow, int32_t AIndex, int32_t AMaskIndex,
                                   int32_t AMode, bool ACopy, bool ARecord) {
  CLayerData* source = getLayerData(AIndex);
  // A negative mask index means the active mask.
  const int32_t maskIndex = AMaskIndex < 0 ? getActiveMaskIndex() : AMaskIndex;
  const CMaskData* mask = getMaskData(maskIndex);
  if (source == nullptr || source->Image() == nullptr || mask == nullptr ||
      mask->Image() == nullptr || !bEnbMask || !source->Visible())
    return false;
  // clearAlphaInMask knows these two rules only.
  if (AMode != 0 && AMode != 1) return false;
  // The repaint area is the mask's enabled rectangle clipped to the layer. It is empty when the
  // mask has no enabled area or the two do not meet.
  sRect update;
  if (!mask->getMaskEnbRect(update)) update = sRect{{{0, 0, 0, 0}}};
  if (!SRectIntersect(update, LayerPaperRect(*source))) update = sRect{{{0, 0, 0, 0}}};
  FLastUpdateRect = update;

  const WaitCursorScope wait;
  const TPaperWriteLock change = lockForChange();
  CBlockVMTC& image = *source->Image();
  // Holds the source's whole alpha before any change. It serves both to restore the alpha on
  // failure and as the undo plane.
  SByteRect saved;
  ByteRectInit(saved);
  const sBox whole{0, 0, image.Width(), image.Height()};
  bool cleared = false;
  // The selected part leaves the source only together with its new layer:
  // a split that cannot be finished puts the source's alpha back.
  const auto fail = [&](bool AOutOfMemory) {
    // The alpha is restored only if clearAlphaInMask ran. The saved bytes are freed on every
    // failure path.
    if (cleared) {
      (void)ByteRectRestoreAlpha(saved, image, whole);
      source->updateMipmapCaches();
      source->updatePreview();
    }
    ByteRectFree(saved);
    if (AOutOfMemory) err_memHandler();
    return false;
  };
  CLayerData* layer = nullptr;
  try {
    sBox box = whole;
    if (!ByteRectSaveAlpha(saved, image, box)) return fail(true);
    std::unique_ptr<CLayerData> added = makeMaskedLayerCopy(*source, *mask);
    // A null copy is a refusal, not a memory error.
    if (added == nullptr) return fail(false);
    SEvBasicState state;
    // The state is gathered before the source's alpha changes, so the record describes the paper
    // before the split.
    if (ARecord) state = MakeBasicState(*this);
    // With ACopy the source stays as it is; otherwise mode 0 or 1 decides how its alpha inside the
    // mask is cleared.
    if (!ACopy) cleared = clearAlphaInMask(*source, *mask, AMode);
    layer = added.get();
    // A full stack takes no more layers; insertLayer would not refuse.
    if (!layerMngr->canAddLayer() || layerMngr->insertLayer(AIndex + 1, std::move(added)) < 0)
      return fail(false);
    if (ARecord) {
      // The undo record names the source by its unique ID and the new layer by reference.
      const int32_t sourceID = source->getUniqueID();
      (void)RecordChange(
          *this,
          [&] {
            CEventMngr* recorder = TakingRecorder(*this);
            if (recorder == nullptr) return true;
            // Mode 0 uses the plain command. The other form packs ACopy into bit 16 and the mode
            // into the low bits; for example, ACopy with mode 1 gives 0x10001.
            return AMode == 0 ? recorder->pushEventSelectCmd(state, AIndex, maskIndex, kSelSplit)
                              : recorder->pushEventSelectCmdData2(
                                    state, AIndex, maskIndex,
                                    int32_t((uint32_t(ACopy ? 1 : 0) << 16) | uint32_t(AMode)), 0,
                                    kSelSplitEx);
          },
          [&] {
            // Copies the saved alpha bytes, because saved is freed once the call returns.
            TUndoBlock plane(saved.data, saved.data + ByteRectByteSize(saved));
            return paperundo::PushSplitWithMask(*this, TUndoObject::reference(*layer), AIndex,
                                                sourceID, maskIndex,
                                                TUndoObject::block(std::move(plane)));
          });
    }
  } catch (const std::bad_alloc&) {
    return fail(true);
  }
  // Saved alpha is freed on success too, and the new layer is activated at whatever index it now
  // has.
  ByteRectFree(saved);
  (void)EventLayerActive(&AFlow, layerMngr->indexOf(layer));
  return true;
}

bool TPaper::eventEditCutLayer(TFlowImage& AFlow, int32_t idx, int32_t midx, bool undo) {
  CLayerData* layer = getLayerData(idx);
  const int32_t maskIndex = midx < 0 ? getActiveMaskIndex() : midx;
  const CMaskData* mask = getMaskData(maskIndex);
  if (layer == nullptr || layer->Image() == nullptr || mask == nullptr ||
      mask->Image() == nullptr || !bEnbMask)
    return false;
  sRect selected;
  if (!mask->getMaskEnbRect(selected)) return false;
  sRect update = selected;
  if (!SRectIntersect(update, LayerPaperRect(*layer))) return false;
  // The selected rectangle moved into layer coordinates. For example, selected {5,5,15,25} with
  // viewPos (10,20) gives box {15,25,10,20}.
  sBox box{selected.x0 + layer->viewPos.x, selected.y0 + layer->viewPos.y,
           selected.x1 - selected.x0, selected.y1 - selected.y0};

  const WaitCursorScope wait;
  // When undo is requested, the clipboard copy must succeed first, or nothing is cleared. After
  // it, the cut is recorded and the box's alpha is pushed to undo.
  if (undo) {
    if (m_ownerDW == nullptr || !m_ownerDW->copyLayerToClipboardWithMask(idx, maskIndex))
      return false;
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayerCmd(MakeBasicState(*this), idx, maskIndex, kLayerCut);
        },
        [&] { return pushUndo(*layer, box, udcnAlphaFill); });
  }
  // Without undo, the clipboard, the record and the undo push are skipped, and the alpha is
  // cleared directly.
  FLastUpdateRect = update;
  {
    const TPaperWriteLock change = lockForChange();
    (void)clearAlphaInMask(*layer, *mask, 0);
  }
  (void)EventLayerActive(&AFlow, idx);
  return true;
}
