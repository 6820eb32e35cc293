// The selection's queries, the activation of a mask, the mask switches and
// the move of the active mask.
#include <new>

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperSelectDetail.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/vclUtil.h"

using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;

namespace {

using paperselect::SelectEventState;

// The select codes these events stamp into the packets they push, one per kind of change.
constexpr uint8_t kSelActivate = 5;
constexpr uint8_t kSelMovePos = 8;
constexpr uint8_t kSelVisible = 13;
constexpr uint8_t kSelEnable = 14;

}  // namespace

// Without recording this returns true and leaves AState as it was; the state is gathered into a
// local first, so AState changes only when gathering succeeds, and a failed allocation returns
// false so the caller stops before it changes anything.
bool paperselect::SelectEventState(const TPaper& APaper, bool ARecord, SEvBasicState& AState) {
  if (!ARecord) return true;
  try {
    SEvBasicState state;
    (void)APaper.EventStateSource().gatherBasicState(state);
    AState = state;
    return true;
  } catch (const std::bad_alloc&) {
    TPaper::err_memHandler();
    return false;
  }
}

int32_t TPaper::getViewMaskValue(const TPoint& APos, int32_t ALevel) const {
  return getViewMaskValue(APos.x, APos.y, ALevel);
}

// Without a mask manager every point reads 0.
int32_t TPaper::getViewMaskValue(int32_t x, int32_t y, int32_t ALevel) const {
  return maskMngr != nullptr ? maskMngr->getMaskValue(x, y, ALevel) : 0;
}

// With no active mask image every click makes a new selection. Otherwise only exact key sets
// count: under the new scheme Shift alone adds, Alt alone subtracts, and Shift+Alt intersects,
// while Shift+Ctrl, or all three keys, gives matNew.
eMaskAddType TPaper::getMaskAddType() const {
  if (!hasActiveMaskImage()) return matNew;
  const IAppShell& shell = GetAppShell();
  const uint32_t held = shell.heldShiftState() & (ssShift | ssAlt | ssCtrl);
  // The old scheme takes away with Ctrl, the new one with Alt; the other
  // key is then not part of any combination.
  const uint32_t away = shell.UseOldShortCut() ? ssCtrl : ssAlt;
  if (held == ssShift) return matAdd;
  if (held == away) return matSub;
  if (held == (ssShift | away)) return matAnd;
  return matNew;
}

// A new or changed selection is both applied and shown.
void TPaper::EnableSelection() {
  bEnbMask = true;
  bVisMask = true;
}

void TPaper::SetMaskFlags(bool AEnable, bool AVisible) {
  bEnbMask = AEnable;
  bVisMask = AVisible;
}

void TPaper::updateSelectWindow(int32_t AMaskIndex) {
  GetAppShell().UpdateMaskView(AMaskIndex);
}

void TPaper::updateSelectWindowAll() {
  GetAppShell().UpdateMaskViewAll();
}

// A negative AMaskIndex re-activates the current mask; the previous index is kept for the undo
// record.
bool TPaper::eventSelectActivate(TFlowImage& /*AFlow*/, int32_t ALayer, int32_t AMaskIndex,
                                 bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  if (maskMngr == nullptr) return false;
  CMaskMngr& masks = *maskMngr;
  const int32_t previous = masks.getCurIndex();
  const int32_t index = AMaskIndex < 0 ? previous : AMaskIndex;
  SEvBasicState state;
  if (!SelectEventState(*this, ARecord, state)) return false;
  try {
    // An index just past the end appends an empty mask first.
    if (index < 0 || masks.setCurIndex(index) != index) return false;
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  }
  // The change is recorded only after the activation succeeded, with the mask's unique ID, or 0
  // when no mask is found at the index.
  if (ARecord) {
    const CMaskData* current = masks.getMask(index);
    (void)RecordChange(*this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventSelectCmd(state, ALayer, index, kSelActivate);
        },
        [&] {
          return paperundo::PushMaskActivated(
              *this, ALayer, index, current != nullptr ? current->getUniqueID() : 0, previous);
        });
  }
  return true;
}

namespace {

// Enabled goes in bit 16 and visible in bit 0: enabled but hidden gives 0x10000, both set gives
// 0x10001, so one integer carries both flags in the packet and the undo record.
int32_t MaskState(bool AEnable, bool AVisible) {
  return int32_t((uint32_t(AEnable) << 16) | uint32_t(AVisible));
}

// Records a switch of the mask flags from the state AOld ((enabled << 16)
// | visible) to the present one with select code ACode.
void RecordMaskState(TPaper& APaper, int32_t AOld, uint8_t ACode) {
  // This is read after the caller set the flag, so the record holds the old and new states;
  // without an active mask both are equal and the switch is still recorded.
  const int32_t now = MaskState(APaper.isMaskEnable(), APaper.isMaskVisible());
  const int32_t layer = APaper.ActiveLayer();
  const int32_t maskIndex = APaper.getActiveMaskIndex();
  (void)RecordChange(
      APaper,
      [&] {
        CEventMngr* recorder = TakingRecorder(APaper);
        return recorder == nullptr ||
               recorder->pushEventSelectCmdData2(MakeBasicState(APaper), layer, maskIndex, AOld,
                                                 now, ACode);
      },
      [&] { return paperundo::PushMaskState(APaper, layer, maskIndex, AOld, now); });
}

}  // namespace

bool TPaper::eventMaskVisible(bool AVisible, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  // Taken before the change so the record can step back to it.
  const int32_t old = MaskState(bEnbMask, bVisMask);
  // Without an active mask the flag stays and its unchanged value is returned.
  if (hasActiveMask()) bVisMask = AVisible;
  if (ARecord) RecordMaskState(*this, old, kSelVisible);
  return bVisMask;
}

bool TPaper::eventMaskEnable(bool AEnable, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  const int32_t old = MaskState(bEnbMask, bVisMask);
  if (hasActiveMask()) bEnbMask = AEnable;
  if (ARecord) RecordMaskState(*this, old, kSelEnable);
  return bEnbMask;
}

bool TPaper::eventMoveActiveMask(const TPoint& AOffset, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  // A zero offset changes nothing and is neither applied nor recorded.
  if (AOffset.x == 0 && AOffset.y == 0) return false;
  CMaskData* mask = getActiveMaskData();
  if (!CMaskData::hasMask(mask)) return false;
  const int32_t layer = ActiveLayer();
  const int32_t maskIndex = getActiveMaskIndex();
  SEvBasicState state;
  // The state is gathered before the move, so a failed gathering leaves the mask where it was.
  if (!SelectEventState(*this, ARecord, state)) return false;
  // Wrapping, as the undo record steps it back.
  mask->viewPos.x = int32_t(uint32_t(mask->viewPos.x) - uint32_t(AOffset.x));
  mask->viewPos.y = int32_t(uint32_t(mask->viewPos.y) - uint32_t(AOffset.y));
  // The packet and the undo record carry the offset itself, not the new position.
  if (ARecord)
    (void)RecordChange(*this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventSelectCmdData2(state, layer, maskIndex, AOffset.x, AOffset.y,
                                                   kSelMovePos);
        },
        [&] { return paperundo::PushMaskOffset(*this, layer, maskIndex, AOffset.x, AOffset.y); });
  // The thumbnail is redrawn last, after the move and its record.
  try {
    (void)maskMngr->updatePreview(mask);
  } catch (const std::bad_alloc&) {
    // The thumbnail stays as it was; the move is made.
  }
  return true;
}
