/*
 * Applies a colour-range result to a document in a fixed order. It first checks the colours and
 * the target mask, then takes the mask's size and offset from the paper or from the source layer.
 * Under the change lock it swaps the rendered channel in as the mask. When recording, it pushes
 * the colour-range event before the undo record that takes over the displaced mask.
 */
#include "main/paper/paperColorRange.h"

#include <memory>
#include <new>
#include <vector>

#include "main/events/eventFillRecords.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/channel.h"
#include "main/raster/vtc.h"

bool playSelectColorRange(TPaper& document, TChannel& channel, int32_t layerIndex, bool record,
                          const SPicCol* colors, const SColorMask& param, int32_t maskIndex) {
  TPaper* paper = &document;
  // A null colour list or a count outside 1..kMaxPicColors is refused before any lock is taken or
  // anything changes.
  if (colors == nullptr || param.cnt < 1 || param.cnt > kMaxPicColors)
    return false;
  CMaskMngr* masks = paper->__getMaskMngr();
  if (masks == nullptr) return false;
  const int32_t index = maskIndex < 0 ? paper->getActiveMaskIndex() : maskIndex;
  if (!masks->chkIndex(index)) return false;
  sSize size = paper->PaperSize();
  TPoint offset{0, 0};
  // For a layer source, the mask takes the image's size and the layer's view position; for
  // example, a 400x300 image at (50,20) gives a 400x300 mask placed at (50,20).
  if (!param.isVRAM) {
    const CLayerData* layer = paper->getLayerData(layerIndex);
    if (layer == nullptr || layer->Image() == nullptr) return false;
    size = sSize{layer->Image()->Width(), layer->Image()->Height()};
    offset = layer->viewPos;
  }
  // The lock lives until the function returns, so the mask swap, both pushes and the update
  // rectangle form one change.
  const TPaperWriteLock change = paper->lockForChange();
  try {
    SEvAllState state{};
    // When the full state cannot be gathered, the state is reset and only its basic part is
    // filled, so the event still has a state to carry.
    if (record && !paper->EventStateSource().gatherAllState(state)) {
      state = SEvAllState{};
      (void)paper->EventStateSource().gatherBasicState(state.basic);
    }
    std::unique_ptr<CMaskData> old;
    // On success, old receives the displaced mask. A failure here returns false before anything
    // has been recorded.
    if (!masks->replaceMask(index, channel, size, offset, old, matNew)) return false;
    const CMaskData& added = *masks->getMask(index);
    if (record) {
      bool stored = false;
      try {
        // Without a recorder, the event counts as stored, so only the undo record is pushed.
        CEventMngr* recorder = detail::TakingRecorder(*paper);
        if (recorder == nullptr) {
          stored = true;
        } else {
          SEvColorMask cm;
          cm.cnt = param.cnt;
          cm.isVRAM = param.isVRAM ? 1 : 0;
          cm.mode = param.mode;
          std::vector<SEvPicCol> picked(size_t(param.cnt));
          for (int32_t i = 0; i < param.cnt; ++i) {
            picked[size_t(i)].col = colors[i].col;
            picked[size_t(i)].sign = colors[i].sign ? 1 : 0;
            picked[size_t(i)].range = colors[i].range;
          }
          stored = recorder->pushEventAlphaColorRange(state, layerIndex, index, cm, picked,
                                                      channel, uint8_t(matNew));
        }
        if (stored) {
          // The record owns the displaced mask only once the push succeeds.
          TUndoObject object(std::move(old));
          stored = paperundo::PushMaskReplaced(*paper, std::move(object), layerIndex, index,
                                               added.getUniqueID());
          // When the undo push fails, the displaced mask is taken back out of the undo object into
          // old.
          if (!stored) old = object.release<CMaskData>();
        }
      } catch (const std::bad_alloc&) {
        // A memory shortage while building the packet or the undo record counts as not stored, so
        // the history is cleared instead of the selection failing.
        stored = false;
      }
      // An event without its undo record, or the reverse, would let an undo
      // step the record back over another event.
      if (!stored) paper->disposeUndoAll();
    }
    paper->EnableSelection();
    // The whole paper is marked for update, whatever the mask covers.
    paper->SetLastUpdateRect(sRect{{{0, 0, paper->PaperSize().x, paper->PaperSize().y}}});
    return true;
  } catch (const std::bad_alloc&) {
    // A memory shortage outside the recording steps goes to the paper's memory handler and gives
    // false.
    TPaper::err_memHandler();
    return false;
  }
}

