// The recorded operations on the list of masks: insert, remove, duplicate,
// cut outside the paper, move, bind and rename. Each makes the affected
// mask current without recording, so that replaying its one event gives
// the same current index.
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/layers/waitCursorScope.h"
#include "main/paper/Paper.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperSelectDetail.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/utfText.h"

using detail::RecordChange;
using detail::TakingRecorder;

namespace {

using paperselect::SelectEventState;

// Operation codes that go into each recorded select event; each list operation below uses exactly
// one of them.
constexpr uint8_t kSelInsert = 0;
constexpr uint8_t kSelRemove = 2;
constexpr uint8_t kSelDuplicate = 4;
constexpr uint8_t kSelCutOutside = 6;
constexpr uint8_t kSelMove = 7;
constexpr uint8_t kSelBind = 9;

// Hands a displaced mask to the undo record; the caller keeps it (and
// frees it) when the push fails.
template <class FPush>
bool PushWithMask(std::unique_ptr<CMaskData>& AOld, FPush&& APush) {
  // The undo object takes the displaced mask for the push.
  TUndoObject object(std::move(AOld));
  if (APush(std::move(object))) return true;
  // On failure the mask goes back into AOld, so the caller's unique_ptr frees it.
  AOld = object.release<CMaskData>();
  return false;
}

}  // namespace

bool TPaper::eventSelectInsert(TFlowImage& AFlow, int32_t ALayer, int32_t AMaskIndex,
                               bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  if (maskMngr == nullptr) return false;
  CMaskMngr& masks = *maskMngr;
  const int32_t previous = masks.getCurIndex();
  // A negative index inserts right after the current mask: with current index 3 the new mask goes
  // to 4.
  const int32_t at = AMaskIndex < 0 ? previous + 1 : AMaskIndex;
  SEvBasicState state;
  // The function refuses here, before the mask list changes, when the event state cannot be made.
  if (!SelectEventState(*this, ARecord, state)) return false;
  int32_t index = -1;
  try {
    // insertMask gives the new mask's index, and a negative value on failure.
    index = masks.insertMask(at);
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  }
  if (index < 0) return false;
  if (ARecord) {
    const int32_t id = masks.getMask(index)->getUniqueID();
    (void)RecordChange(*this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventSelectCmd(state, ALayer, index, kSelInsert);
        },
        [&] {
          // previous is stored so that undo can restore the mask that was current before the
          // insert.
          return paperundo::PushMaskInserted(*this, udcnMaskInsert, ALayer, index, id, index,
                                             previous, TUndoObject());
        });
  }
  (void)eventSelectActivate(AFlow, ALayer, index, false);
  return true;
}

bool TPaper::eventSelectRemove(TFlowImage& AFlow, int32_t ALayer, int32_t AMaskIndex,
                               bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  if (maskMngr == nullptr) return false;
  CMaskMngr& masks = *maskMngr;
  // At least one mask always remains: with a single mask the removal is refused.
  if (masks.getMaskCount() < 2) return false;
  const int32_t before = masks.getCurIndex();
  const int32_t index = AMaskIndex < 0 ? before : AMaskIndex;
  SEvBasicState state;
  if (!SelectEventState(*this, ARecord, state)) return false;
  std::unique_ptr<CMaskData> removed;
  if (!masks.removeMask(index, removed)) return false;
  // after is the current index the manager chose once the mask was gone; undo restores before.
  const int32_t after = masks.getCurIndex();
  if (ARecord) {
    // The ID is read before removed may be handed to the undo record.
    const int32_t id = removed->getUniqueID();
    (void)RecordChange(*this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventSelectCmd(state, ALayer, index, kSelRemove);
        },
        [&] {
          // If the push fails, PushWithMask returns the removed mask, and it is freed when this
          // function returns.
          return PushWithMask(removed, [&](TUndoObject&& AObject) {
            return paperundo::PushMaskRemoved(*this, std::move(AObject), ALayer, index, id, after,
                                              before);
          });
        });
  }
  (void)eventSelectActivate(AFlow, ALayer, after, false);
  return true;
}

bool TPaper::eventSelectDuplicate(TFlowImage& AFlow, int32_t ALayer, int32_t AMaskIndex,
                                  bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  if (maskMngr == nullptr) return false;
  CMaskMngr& masks = *maskMngr;
  const int32_t previous = masks.getCurIndex();
  const int32_t index = AMaskIndex < 0 ? previous : AMaskIndex;
  SEvBasicState state;
  if (!SelectEventState(*this, ARecord, state)) return false;
  try {
    // The duplicate counts only when the manager reports the same index. Any other result is
    // refused, and nothing is recorded.
    if (masks.duplicateMask(index) != index) return false;
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  }
  if (ARecord) {
    // The recorded ID is that of whichever mask sits at index after duplication.
    const int32_t id = masks.getMask(index)->getUniqueID();
    (void)RecordChange(*this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventSelectCmd(state, ALayer, index, kSelDuplicate);
        },
        [&] {
          // Undo treats a duplicate as an insert at index, with previous as the current mask to
          // restore.
          return paperundo::PushMaskInserted(*this, udcnMaskInsert, ALayer, index, id, index,
                                             previous, TUndoObject());
        });
  }
  (void)eventSelectActivate(AFlow, ALayer, index, false);
  return true;
}

bool TPaper::eventSelectCutOutside(TFlowImage& AFlow, int32_t ALayer, int32_t AMaskIndex,
                                   bool ARecord) {
  return applySelectCutOutside(AFlow, ALayer, AMaskIndex, ARecord) == eaDone;
}

eEvApply TPaper::applySelectCutOutside(TFlowImage& AFlow, int32_t ALayer, int32_t AMaskIndex,
                                       bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  if (maskMngr == nullptr) return eaRefused;
  CMaskMngr& masks = *maskMngr;
  const int32_t index = AMaskIndex < 0 ? masks.getCurIndex() : AMaskIndex;
  const CMaskData* mask = masks.getMask(index);
  if (mask == nullptr) return eaRefused;
  // No selection, an empty one or one within the paper has nothing outside
  // to cut.
  if (!masks.reachesOutside(mask)) return eaNothing;
  SEvBasicState state;
  if (!SelectEventState(*this, ARecord, state)) return eaRefused;
  std::unique_ptr<CMaskData> old;
  try {
    // On success old holds the mask as it was before the cut, for the undo record.
    if (!masks.cutOutside(index, old)) return eaRefused;
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return eaRefused;
  }
  if (ARecord) {
    // The record names the mask that was cut, which need not be the current
    // one: undo exchanges exactly that mask back.
    const int32_t id = masks.getMask(index)->getUniqueID();
    (void)RecordChange(*this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventSelectCmd(state, ALayer, index, kSelCutOutside);
        },
        [&] {
          return PushWithMask(old, [&](TUndoObject&& AObject) {
            return paperundo::PushMaskReplaced(*this, std::move(AObject), ALayer, index, id);
          });
        });
  }
  (void)eventSelectActivate(AFlow, ALayer, index, false);
  return eaDone;
}

bool TPaper::eventSelectMove(TFlowImage& AFlow, int32_t ALayer, int32_t ATo, int32_t AFrom,
                             bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  if (maskMngr == nullptr) return false;
  CMaskMngr& masks = *maskMngr;
  const int32_t from = AFrom < 0 ? masks.getCurIndex() : AFrom;
  SEvBasicState state;
  if (!SelectEventState(*this, ARecord, state)) return false;
  // moveMask reports the index the mask landed at; anything but ATo is a refusal.
  if (masks.moveMask(ATo, from) != ATo) return false;
  if (ARecord) {
    // After the move the mask is found at ATo, so its ID is read there.
    const int32_t id = masks.getMask(ATo)->getUniqueID();
    (void)RecordChange(*this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventSelectCmdData2(state, ALayer, from, ATo, 0, kSelMove);
        },
        [&] { return paperundo::PushMaskMoved(*this, ALayer, from, ATo, id); });
  }
  (void)eventSelectActivate(AFlow, ALayer, ATo, false);
  return true;
}

bool TPaper::eventSelectBind(TFlowImage& AFlow, int32_t ALayer, int32_t ADestination,
                             int32_t ASource, eMaskAddType AAddType, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  if (maskMngr == nullptr) return false;
  CMaskMngr& masks = *maskMngr;
  // A negative destination or source stands for the current mask.
  const int32_t destination = ADestination < 0 ? masks.getCurIndex() : ADestination;
  const int32_t source = ASource < 0 ? masks.getCurIndex() : ASource;
  SEvBasicState state;
  if (!SelectEventState(*this, ARecord, state)) return false;
  const WaitCursorScope wait;
  std::unique_ptr<CMaskData> old;
  try {
    // On success old holds the destination mask as it was before the bind.
    if (!masks.bindMask(destination, source, old, AAddType)) return false;
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  }
  if (ARecord)
    (void)RecordChange(*this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventSelectCmdData2(state, ALayer, source, destination,
                                                   int32_t(AAddType), kSelBind);
        },
        [&] {
          return PushWithMask(old, [&](TUndoObject&& AObject) {
            return paperundo::PushMaskBound(*this, std::move(AObject), ALayer, source, destination,
                                            int32_t(AAddType));
          });
        });
  (void)eventSelectActivate(AFlow, ALayer, destination, false);
  return true;
}

bool TPaper::eventSelectName(TFlowImage& /*AFlow*/, int32_t ALayer, int32_t AMaskIndex,
                             std::string_view AName, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  if (maskMngr == nullptr) return false;
  const int32_t index = AMaskIndex < 0 ? maskMngr->getCurIndex() : AMaskIndex;
  CMaskData* mask = maskMngr->getMask(index);
  if (mask == nullptr) return false;
  SEvBasicState state;
  if (!SelectEventState(*this, ARecord, state)) return false;
  std::string oldTitle;
  try {
    // The old caption is copied before the new one is set, so undo can restore it.
    oldTitle = mask->Caption();
    mask->SetCaption(std::string(AName));
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  }
  if (ARecord)
    (void)RecordChange(*this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventSelectName(state, index, Utf8ToUtf16(AName));
        },
        [&] {
          return paperundo::PushMaskRenamed(*this, ALayer, index, TUndoObject::text(oldTitle),
                                            TUndoObject::text(AName));
        });
  // Unlike the other list operations, renaming activates no mask; it only refreshes the selection
  // window.
  updateSelectWindow(-1);
  return true;
}
