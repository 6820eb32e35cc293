// The recorded flips, inversion and half turn of every layer or of the shown
// layers, and the recorded quarter turn of the document.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperDocumentEditsDetail.h"
#include "main/paper/paperLayerRectsDetail.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/vtc.h"
#include "main/text/textData.h"

using detail::documentEdits::RebindActive;
using detail::documentEdits::RefreshView;

using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;
using detail::WholePaperRect;
namespace {

// The quarter-turn codes that EventEditRotate pushes are 4 for right and 5 for left. The
// whole-picture codes from GlobalCmdCode are 16 to 19 and 32 to 35, so the two sets never overlap.
constexpr uint8_t kGlobalRotateRight = 4;
constexpr uint8_t kGlobalRotateLeft = 5;

// The global command code of a whole-picture command: 16 to 19 for the shown
// layers, 32 to 35 for all; 0 for any other command.
uint8_t GlobalCmdCode(udCmdName ACmd, bool AAll) {
  // For example, a top-to-bottom flip of all layers gives 32 + 1 = 33, and the same flip of the
  // shown layers gives 16 + 1 = 17.
  const uint8_t base = AAll ? 32 : 16;
  switch (ACmd) {
    case udcnCmdVisFlipLR:
      return base;
    case udcnCmdVisFlipTB:
      return base + 1;
    case udcnCmdVisRot180:
      return base + 2;
    case udcnCmdVisNot:
      return base + 3;
    // EditLayersByCmd treats the 0 returned here as a refusal before it touches any layer.
    default:
      return 0;
  }
}

// A layer with no image gives an empty box, and both DoLayerCmd and the undo record receive that
// box as it is.
sBox WholeImageBox(const CLayerData& ALayer) {
  const CBlockVMTC* image = ALayer.Image();
  return image != nullptr ? sBox{0, 0, image->Width(), image->Height()} : sBox{0, 0, 0, 0};
}

bool EditLayersByCmd(TPaper& APaper, TFlowImage& AFlow, udCmdName ACmd, bool AAll, bool ARecord);

}  // namespace

// The four public edits differ only in the command they pass. AAll chooses every layer over the
// visible ones, and each of these edits asks for recording.
bool TPaper::EventEditUpsideDown(TFlowImage& AFlow, bool AAll) {
  return AAll ? eventAllLayerCmd(AFlow, udcnCmdVisFlipTB, true)
              : eventVisLayerCmd(AFlow, udcnCmdVisFlipTB, true);
}

bool TPaper::EventEditMirror(TFlowImage& AFlow, bool AAll) {
  return AAll ? eventAllLayerCmd(AFlow, udcnCmdVisFlipLR, true)
              : eventVisLayerCmd(AFlow, udcnCmdVisFlipLR, true);
}

bool TPaper::EventEditNegaPosi(TFlowImage& AFlow, bool AAll) {
  return AAll ? eventAllLayerCmd(AFlow, udcnCmdVisNot, true)
              : eventVisLayerCmd(AFlow, udcnCmdVisNot, true);
}

bool TPaper::EventEdit180(TFlowImage& AFlow, bool AAll) {
  return AAll ? eventAllLayerCmd(AFlow, udcnCmdVisRot180, true)
              : eventVisLayerCmd(AFlow, udcnCmdVisRot180, true);
}

// cn must be one of the four commands that GlobalCmdCode knows; any other command returns false
// with nothing changed.
bool TPaper::eventVisLayerCmd(TFlowImage& AFlow, udCmdName cn, bool undo) {
  return EditLayersByCmd(*this, AFlow, cn, false, undo);
}

bool TPaper::eventAllLayerCmd(TFlowImage& AFlow, udCmdName cn, bool undo) {
  return EditLayersByCmd(*this, AFlow, cn, true, undo);
}

namespace {

// ACmd is applied to the whole image of each target under one write lock and is undone on failure.
// Then one global packet is recorded, along with one undo entry that lists every changed layer by
// unique ID.
bool EditLayersByCmd(TPaper& APaper, TFlowImage& AFlow, udCmdName ACmd, bool AAll, bool ARecord) {
  const uint8_t code = GlobalCmdCode(ACmd, AAll);
  if (code == 0) return false;
  CLayerMngr& layers = *APaper.__getLayerMngr();
  // The active index is kept so the flow image can be bound again to the same index afterwards.
  // Without an active layer the edit is refused, because the undo record is built from that layer.
  const int32_t active = layers.ActiveLayer();
  CLayerData* activeLayer = APaper.getLayerData(active);
  if (activeLayer == nullptr) return false;
  std::vector<CLayerData*> targets;
  std::vector<int32_t> ids;
  SEvBasicState state;
  try {
    // Null entries are skipped, and hidden layers are skipped too unless AAll is set. ids runs
    // parallel to targets.
    for (const auto& layer : layers) {
      if (layer == nullptr || !(AAll || layer->Visible())) continue;
      targets.push_back(layer.get());
      ids.push_back(layer->getUniqueID());
    }
    // The state is taken before any change, so the packet describes the paper as it was before the
    // edit.
    if (ARecord) state = MakeBasicState(APaper);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Inverting a text layer draws its text again: every text is inverted and
  // built aside first, so a text that cannot be drawn refuses the edit before
  // any layer changes, and the built lists are the ones put in.
  std::vector<std::unique_ptr<TFontList>> inverted;
  if (ACmd == udcnCmdVisNot) {
    try {
      // There is one slot per target. Any slot that stays null makes the loop below use DoLayerCmd
      // for that layer.
      inverted.resize(targets.size());
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (size_t i = 0; i < targets.size(); ++i)
      if (!targets[i]->makeInvertedTextList(inverted[i])) return false;
  }

  bool done = true;
  {
    // The write lock is held only inside this block, so it is released before the view is
    // refreshed.
    TPaperWriteLock change = APaper.lockForChange();
    size_t applied = 0;
    for (; applied < targets.size(); ++applied) {
      CLayerData& layer = *targets[applied];
      // A layer with a prepared inverted list takes ownership of it, and every other layer gets
      // the command over its whole image. For flips and half turns inverted is empty, so the first
      // test fails for every layer.
      const bool ok = applied < inverted.size() && inverted[applied] != nullptr
                          ? layer.invertTextColor(std::move(inverted[applied]))
                          : DoLayerCmd(layer, ACmd, WholeImageBox(layer));
      // applied stops at the layer that failed, so the undo loop below covers only the layers
      // changed before it.
      if (!ok) {
        done = false;
        break;
      }
    }
    // Every one of these commands is its own inverse: applying it again puts
    // the layers already changed back.
    if (!done)
      for (size_t i = 0; i < applied; ++i)
        (void)DoLayerCmd(*targets[i], ACmd, WholeImageBox(*targets[i]));
  }
  // The view is refreshed both when the edit held and when it was undone.
  RefreshView(APaper);
  if (!done) return false;

  if (ARecord) {
    // The box is taken before RecordChange runs the undo step, which captures it by reference.
    sBox box = WholeImageBox(*activeLayer);
    (void)RecordChange(
        APaper,
        [&] {
          // With no recorder taking packets, the packet step counts as done.
          CEventMngr* recorder = TakingRecorder(APaper);
          return recorder == nullptr || recorder->pushEventGlobalCmd(state, code);
        },
        [&] { return APaper.pushUndo(*activeLayer, box, ACmd, ids); });
  }
  // The flow image is bound again using the index saved before the change.
  RebindActive(APaper, AFlow, active);
  APaper.SetLastUpdateRect(WholePaperRect(APaper));
  return true;
}

}  // namespace

// The state is taken only when recording, and before doRot90 changes the paper. If allocation
// fails here, the turn is refused with nothing changed.
bool TPaper::EventEditRotate(TFlowImage& AFlow, bool right, bool undo) {
  const int32_t active = layerMngr->ActiveLayer();
  SEvBasicState state;
  try {
    if (undo) state = MakeBasicState(*this);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // If the turn fails, nothing is recorded and the flow image keeps its binding.
  if (!doRot90(right)) return false;
  if (undo) {
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr || recorder->pushEventGlobalCmd(
                                            state, right ? kGlobalRotateRight : kGlobalRotateLeft);
        },
        [&] { return paperundo::PushTurnedQuarter(*this, active, right); });
  }
  // Here the flow image is bound again before the view is refreshed, and FLastUpdateRect is set
  // directly rather than through SetLastUpdateRect.
  RebindActive(*this, AFlow, active);
  RefreshView(*this);
  FLastUpdateRect = WholePaperRect(*this);
  return true;
}
