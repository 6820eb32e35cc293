// The recorded edits of a layer's transparency: deleting the selected part,
// filling and inverting the alpha, and a selection made the layer's alpha.
#include <cstdint>
#include <new>
#include <utility>

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperLayerRectsDetail.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/ringBuf.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"

using detail::LayerUpdateRect;

using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;
using detail::WholePaperRect;

namespace {

// Command codes handed to the event recorder, one for each kind of edit in this file, so that a
// replay can tell the edits apart.
constexpr uint8_t kLayerAlphaFill = 24;
constexpr uint8_t kLayerAlphaInvert = 25;
constexpr uint8_t kLayerDeleteInSelection = 143;
constexpr uint8_t kSelCopyLayerMask = 21;

// A byte rectangle freed when it goes out of scope.
struct SOwnedByteRect {
  SOwnedByteRect() { ByteRectInit(r); }
  ~SOwnedByteRect() { ByteRectFree(r); }
  // Copying is forbidden so that each rectangle's bytes have exactly one owner and are freed once.
  SOwnedByteRect(const SOwnedByteRect&) = delete;
  SOwnedByteRect& operator=(const SOwnedByteRect&) = delete;
  TUndoBlock Block() const {
    return TUndoBlock(r.data, r.data + ByteRectByteSize(r));
  }
  SByteRect r;
};

// The layer's image rectangle on the paper.
sRect LayerPaperRect(const CLayerData& ALayer) {
  const CBlockVMTC& image = *ALayer.Image();
  // A layer pixel (0,0) lies at paper -viewPos; with viewPos (10,20) and a 100x50 image the
  // rectangle is (-10,-20)-(90,30).
  return sRect{{{-ALayer.viewPos.x, -ALayer.viewPos.y, image.Width() - ALayer.viewPos.x,
                 image.Height() - ALayer.viewPos.y}}};
}

}  // namespace

// Only eaDone gives true; eaNothing (nothing to delete) and eaRefused both give false.
bool TPaper::eventLayerDeleteWithMaskEx(int32_t AIndex, bool AUndo) {
  return applyLayerDeleteWithMaskEx(AIndex, AUndo) == eaDone;
}

// Saves the alpha under the selection, lets the mask cut the layer's alpha there, and saves the
// alpha again. The before and after bytes become the undo entry. If any step fails, the saved
// bytes are written back and the edit is refused.
eEvApply TPaper::applyLayerDeleteWithMaskEx(int32_t AIndex, bool AUndo) {
  CLayerData* layer = getLayerData(AIndex);
  const CMaskData* mask = getActiveMaskData();
  if (layer == nullptr || layer->Image() == nullptr) return eaRefused;
  // No selection, an empty one or one beside the layer leaves nothing to
  // delete.
  if (mask == nullptr || mask->Image() == nullptr) return eaNothing;
  sRect paper;
  // getMaskEnbRect fills paper with the selection's enabled rectangle; a false return means there
  // is no such rectangle.
  if (!mask->getMaskEnbRect(paper)) return eaNothing;
  // Only what lies on the layer's image can change.
  if (!SRectIntersect(paper, LayerPaperRect(*layer))) return eaNothing;
  CBlockVMTC& image = *layer->Image();
  // Paper to layer coordinates: paper (5,5)-(15,25) with viewPos (10,20) gives box x=15, y=25,
  // w=10, h=20.
  const sBox onLayer{paper.x0 + layer->viewPos.x, paper.y0 + layer->viewPos.y,
                     paper.x1 - paper.x0, paper.y1 - paper.y0};
  // The write lock is held until return, over the edit, the recording and the cache update.
  const TPaperWriteLock change = lockForChange();
  SOwnedByteRect before;
  SOwnedByteRect after;
  // box goes to the save by reference. The later steps read box after the save, so the mask, the
  // undo rectangle and the cache update cover the area the save used.
  sBox box = onLayer;
  if (!ByteRectSaveAlpha(before.r, image, box)) return eaRefused;
  TPoint dpos{box.x, box.y};
  // The same paper corner in the mask's own coordinates, with the size of the box the save used.
  sBox maskBox{paper.x0 + mask->viewPos.x, paper.y0 + mask->viewPos.y, box.w, box.h};
  bool done = mask->Image()->effectToAlphaChannel(image, dpos, maskBox, true);
  // A separate copy, so the second save cannot alter the box used by the restore and the undo
  // rectangle.
  sBox again = box;
  if (done) done = ByteRectSaveAlpha(after.r, image, again);
  if (!done) {
    // A tile that could not be written, or no room for the bytes after:
    // the layer goes back to what it was.
    (void)ByteRectRestoreAlpha(before.r, image, box);
    layer->updateMipmapCaches(box);
    return eaRefused;
  }
  // The first callback records the command and counts a missing recorder as success. The second
  // pushes the before and after alpha with the layer rectangle and the selection rectangle.
  if (AUndo) {
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayerCmd(MakeBasicState(*this), AIndex, AIndex,
                                             kLayerDeleteInSelection);
        },
        [&] {
          const sRect rect = SBoxToSRect(box);
          return paperundo::PushClearedWithMask(*this, TUndoObject::block(before.Block()), AIndex,
                                                rect, SRectToSBox(paper),
                                                TUndoObject::block(after.Block()));
        });
  }
  // The update covers only the selection's rectangle clipped to the layer, not the whole paper.
  FLastUpdateRect = paper;
  layer->updateMipmapCaches(box);
  layer->updatePreview();
  (void)SetFlow(FlowImage(), AIndex, true);
  return eaDone;
}

// Sets every alpha of the layer to one value. The undo entry is pushed before setAlphaAll runs, so
// it is taken from the alpha as it was.
bool TPaper::eventLayerMaskFill(TFlowImage& AFlow, int32_t idx, uint32_t cc, bool undo) {
  CLayerData* layer = getLayerData(idx);
  if (layer == nullptr || layer->Image() == nullptr) return false;
  // Only the low byte counts: cc = 0x1FF gives 255.
  const uint8_t value = uint8_t(cc);
  // A nonzero fill updates the whole paper; a zero fill updates only the layer's own update
  // rectangle.
  FLastUpdateRect = value != 0 ? WholePaperRect(*this) : LayerUpdateRect(*this, idx);
  (void)SetFlow(AFlow, idx, false);
  if (undo)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayerCmd(MakeBasicState(*this), idx, value, kLayerAlphaFill);
        },
        [&] { return pushUndo(*layer, udcnAlphaFill); });
  {
    const TPaperWriteLock change = lockForChange();
    // Level 0 only, the reduced levels rebuilt from it: an undo rebuilds
    // them the same way, so undo and redo give back the very same levels.
    (void)layer->Image()->setAlphaAll(value);
    layer->updateMipmapCaches();
  }
  layer->updatePreview();
  (void)SetFlow(AFlow, idx, true);
  return true;
}

// Same order as the fill: flow off, record and undo first, then the change under the lock, then
// preview and flow back on. The recorder gets 0 as its value.
bool TPaper::eventLayerMaskNega(TFlowImage& AFlow, int32_t idx, bool undo) {
  CLayerData* layer = getLayerData(idx);
  if (layer == nullptr || layer->Image() == nullptr) return false;
  (void)SetFlow(AFlow, idx, false);
  if (undo)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayerCmd(MakeBasicState(*this), idx, 0, kLayerAlphaInvert);
        },
        [&] { return pushUndo(*layer, udcnCmdNotAlpha); });
  {
    const TPaperWriteLock change = lockForChange();
    layer->notAlpha();
    layer->updateMipmapCaches();
  }
  layer->updatePreview();
  (void)SetFlow(AFlow, idx, true);
  FLastUpdateRect = WholePaperRect(*this);
  return true;
}

bool TPaper::eventSelectCopyLayerMask(TFlowImage& AFlow, int32_t AIndex, int32_t AMaskIndex,
                                      bool ARecord) {
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr || layer->Image() == nullptr) return false;
  // A negative AMaskIndex means the active mask.
  const int32_t maskIndex = AMaskIndex < 0 ? getActiveMaskIndex() : AMaskIndex;
  const CMaskData* mask = getMaskData(maskIndex);
  if (mask == nullptr) return false;
  sRect update;
  // Without a mask image or an enabled rectangle, the whole paper is redrawn; either way the
  // layer's rectangle is added by the union below.
  if (mask->Image() == nullptr || !mask->getMaskEnbRect(update)) update = WholePaperRect(*this);
  const sRect layerRect = LayerPaperRect(*layer);
  SRectUnion(update, layerRect);
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr || recorder->pushEventSelectCmd(MakeBasicState(*this), AIndex,
                                                                     maskIndex, kSelCopyLayerMask);
        },
        [&] { return pushUndo(*layer, udcnAlphaFill); });
  FLastUpdateRect = update;
  {
    const TPaperWriteLock change = lockForChange();
    (void)mask->copyTo(*layer->Image(), layerRect);
    layer->updateMipmapCaches();
  }
  layer->updatePreview();
  (void)SetFlow(AFlow, AIndex, true);
  return true;
}
