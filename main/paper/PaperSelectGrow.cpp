// The recorded growing and shrinking of a selection: by one pixel, or by a
// number of pixels over the octagonal window.
#include <memory>
#include <new>
#include <utility>

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/fill/expandContract.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/layers/waitCursorScope.h"
#include "main/paper/Paper.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/channel.h"
#include "main/raster/rectClip.h"
#include "main/raster/vch.h"

using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;

namespace {

// Operation codes that go into the recorded select event as ACode; SelectInflate uses this one,
// and SelectExpandContract picks the expand or contract code.
constexpr uint8_t kSelInflate = 10;
constexpr uint8_t kSelExpand = 25;
constexpr uint8_t kSelContract = 26;

// Widens ARect so that it also covers AMask's enabled area, and leaves ARect as it was when the
// mask reports no such area.
void ExtendBy(sRect& ARect, const CMaskData& AMask) {
  sRect r;
  if (AMask.getMaskEnbRect(r)) SRectUnion(ARect, r);
}

// Puts ANew in place of mask AMaskIndex and records the select event ACode
// (AD0, AD1) with an undo record holding the displaced mask.
bool ReplaceMaskRecorded(TPaper& APaper, std::unique_ptr<CMaskData> ANew,
                         const SEvBasicState* AState, int32_t ALayer, int32_t AMaskIndex,
                         int32_t AD0, int32_t AD1, uint8_t ACode) {
  // The reference is taken before the move so that the new mask's unique ID can still be read for
  // the undo record once the mask manager owns it.
  CMaskData& added = *ANew;
  std::unique_ptr<CMaskData> old;
  // A failed replacement records nothing and leaves the mask list as it was.
  if (!APaper.__getMaskMngr()->replaceMask(AMaskIndex, std::move(ANew), old)) return false;
  // A null state means no recording. RecordChange's result is ignored, so the new mask stays in
  // place even when the event or the undo record cannot be pushed.
  if (AState != nullptr)
    (void)RecordChange(
        APaper,
        [&] {
          // With no recorder to take the event, the event step counts as done and the undo step
          // still runs.
          CEventMngr* recorder = TakingRecorder(APaper);
          return recorder == nullptr ||
                 recorder->pushEventSelectCmdData2(*AState, ALayer, AMaskIndex, AD0, AD1, ACode);
        },
        [&] {
          // The record owns the displaced mask only once the push succeeds.
          TUndoObject object(std::move(old));
          if (paperundo::PushMaskReplaced(APaper, std::move(object), ALayer, AMaskIndex,
                                          added.getUniqueID()))
            return true;
          // The displaced mask comes back to old and is freed when the function returns, since no
          // record holds it.
          old = object.release<CMaskData>();
          return false;
        });
  // True as soon as the mask is replaced, whatever happened to the recording.
  return true;
}

}  // namespace

eEvApply TPaper::SelectInflate(int32_t ALayer, int32_t AMaskIndex, bool AGrow, bool ARecord,
                               bool AOld) {
  // The write lock is held for the whole change, recording included.
  const TPaperWriteLock change = lockForChange();
  if (maskMngr == nullptr || getLayerData(ALayer) == nullptr) return eaRefused;
  CMaskMngr& masks = *maskMngr;
  // A negative index means the current mask.
  const int32_t maskIndex = AMaskIndex < 0 ? masks.getCurIndex() : AMaskIndex;
  const CMaskData* source = masks.getMask(maskIndex);
  if (source == nullptr) return eaRefused;
  // No selection or an empty one has no edge to move. Older records asked
  // the current mask whatever index they name.
  if (AOld && !CMaskData::hasMask(masks.getActiveMask())) return eaNothing;
  if (!CMaskData::hasMask(source)) return eaNothing;
  sRect used;
  // A mask with no enabled rectangle has nothing to grow or shrink.
  if (!source->getMaskEnbRect(used)) return eaNothing;
  const WaitCursorScope wait;
  try {
    SEvBasicState state;
    // The state is taken before the mask changes, so the event describes the paper as it was when
    // the command ran.
    if (ARecord) state = MakeBasicState(*this);
    sRect whole;
    source->getMaskRect(whole);
    // A side the selection touches moves out by one pixel, so that growing
    // is not cut at the mask's edge.
    const bool open = !AOld;
    // Each touched side adds one pixel. For example, if the mask rect and the used rect both span
    // x 0..100, then left and right are 1 and the new width is the old width plus 2; the old
    // algorithm never pads.
    const int32_t left = open && used.x0 == whole.x0 ? 1 : 0;
    const int32_t top = open && used.y0 == whole.y0 ? 1 : 0;
    const int32_t right = open && used.x1 == whole.x1 ? 1 : 0;
    const int32_t bottom = open && used.y1 == whole.y1 ? 1 : 0;
    const CBlockVCH& level0 = *source->Image();
    const int32_t width = level0.Width() + left + right;
    const int32_t height = level0.Height() + top + bottom;
    auto grown = std::make_unique<CMaskData>(source->getIndex(), width, height);
    if (!grown->hasMask()) return eaRefused;
    bool made;
    // Without padding the inflate or deflate reads level0 directly. Only growing has an old
    // variant; shrinking uses makeDeflateFast in both modes.
    if (left + top + right + bottom == 0) {
      made = AGrow ? (AOld ? grown->Image()->makeInflateFast_Old(level0)
                           : grown->Image()->makeInflateFast(level0))
                   : grown->Image()->makeDeflateFast(level0);
    } else {
      // The scratch image is level0 shifted by left and top, which leaves the added rows and
      // columns on the touched sides.
      CBlockVCH scratch(width, height);
      if (!scratch.copyArea(level0, left, top)) return eaRefused;
      made = AGrow ? grown->Image()->makeInflateFast(scratch)
                   : grown->Image()->makeDeflateFast(scratch);
    }
    if (!made) return eaRefused;
    // viewPos is offset by the same left and top padding that was added to the image.
    grown->viewPos = TPoint{source->viewPos.x + left, source->viewPos.y + top};
    grown->SetCaption(source->Caption());
    (void)grown->Image()->shrinkMemory();
    (void)grown->updateMipmap();
    // The update area joins the old and new enabled areas, so pixels that were dropped and pixels
    // that were added are both redrawn.
    sRect update = used;
    ExtendBy(update, *grown);
    (void)grown->makePreview(m_paperSize.x, m_paperSize.y);
    // AD0 carries the grow flag and AD1 is 1 for the current algorithm and 0 for the old one, so a
    // replay can pick the same path.
    if (!ReplaceMaskRecorded(*this, std::move(grown), ARecord ? &state : nullptr, ALayer, maskIndex,
                             AGrow ? 1 : 0, AOld ? 0 : 1, kSelInflate))
      return eaRefused;
    FLastUpdateRect = update;
    // The selection is enabled and made visible after any successful change.
    bEnbMask = true;
    bVisMask = true;
    return eaDone;
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return eaRefused;
  }
}

// The "2" entry runs the current algorithm (AOld false); the flow image is unused.
bool TPaper::eventSelectInflate2(TFlowImage& /*AFlow*/, int32_t ALayer, int32_t AMaskIndex,
                                 bool AGrow, bool ARecord) {
  return applySelectInflate2(ALayer, AMaskIndex, AGrow, ARecord) == eaDone;
}

// This entry runs the old algorithm, which works on the current mask and never pads.
bool TPaper::eventSelectInflate(TFlowImage& /*AFlow*/, int32_t ALayer, int32_t AMaskIndex,
                                bool AGrow, bool ARecord) {
  return applySelectInflate(ALayer, AMaskIndex, AGrow, ARecord) == eaDone;
}

eEvApply TPaper::applySelectInflate2(int32_t ALayer, int32_t AMaskIndex, bool AGrow, bool ARecord) {
  return SelectInflate(ALayer, AMaskIndex, AGrow, ARecord, false);
}

eEvApply TPaper::applySelectInflate(int32_t ALayer, int32_t AMaskIndex, bool AGrow, bool ARecord) {
  return SelectInflate(ALayer, AMaskIndex, AGrow, ARecord, true);
}

bool TPaper::SelectExpandContract(int32_t AMaskIndex, int32_t ACount, int32_t AShape,
                                  bool AExpand, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  if (maskMngr == nullptr) return false;
  CMaskMngr& masks = *maskMngr;
  const CMaskData* source = masks.getMask(AMaskIndex);
  if (source == nullptr) return false;
  // There is no layer parameter, so the event records the active layer.
  const int32_t layer = ActiveLayer();
  // The update area starts empty; an empty mask leaves it so, and only the new mask's area is then
  // added.
  sRect update{{{0, 0, 0, 0}}};
  (void)source->getMaskEnbRect(update);
  const WaitCursorScope wait;
  try {
    SEvBasicState state;
    if (ARecord) state = MakeBasicState(*this);
    TChannel channel;
    // The expand or contract call fills offset with the position of the new channel.
    TPoint offset{0, 0};
    const bool made =
        AExpand ? ExpandMask(channel, source->Image(), source->viewPos, ACount, offset, AShape)
                : ContractMask(channel, source->Image(), source->viewPos, ACount, offset, AShape);
    // A failed expand or contract leaves the mask unchanged and unrecorded.
    if (!made) return false;
    std::unique_ptr<CMaskData> built = masks.createMask(
        AMaskIndex, channel, sSize{channel.Width(), channel.Height()}, offset, matNew);
    if (built == nullptr) return false;
    built->SetCaption(source->Caption());
    // The shape goes in the high 16 bits and the count in the low 16. For example, shape 2 and
    // count 5 give 0x00020005; a count above 65535 keeps only its low 16 bits.
    const int32_t packed = int32_t((uint32_t(AShape) << 16) | (uint32_t(ACount) & 0xFFFFu));
    CMaskData& added = *built;
    if (!ReplaceMaskRecorded(*this, std::move(built), ARecord ? &state : nullptr, layer, AMaskIndex,
                             packed, 0, AExpand ? kSelExpand : kSelContract))
      return false;
    ExtendBy(update, added);
    FLastUpdateRect = update;
    return true;
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  }
}

bool TPaper::eventSelectExpand(int32_t AMaskIndex, int32_t ACount, int32_t AShape, bool ARecord) {
  return SelectExpandContract(AMaskIndex, ACount, AShape, true, ARecord);
}

bool TPaper::eventSelectContract(int32_t AMaskIndex, int32_t ACount, int32_t AShape,
                                 bool ARecord) {
  return SelectExpandContract(AMaskIndex, ACount, AShape, false, ARecord);
}
