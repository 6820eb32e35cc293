#include "main/ui/popupLogic.h"

#include "main/raster/rectFit.h"
#include "main/system/virtualKeys.h"

void PopupOpening(TPopupState& State, const TPoint& Cursor, uint32_t Now) {
  if (State.DragClose) {
    State.Dragging = true;
    State.LastPos = Cursor;
    State.LastTime = Now;
  }
  State.Down = true;
  State.PopupResult = mrNone;
}

TPopupReaction PopupMessage(TPopupState& State, const TAppMessage& Msg, const sRect& Bounds,
                            bool ModalShowing, uint32_t Now) {
  State.InModal = ModalShowing;
  if (State.InModal) return TPopupReaction::Stay;
  switch (Msg.Kind) {
    case TAppMessageKind::LeftDown:
    case TAppMessageKind::RightDown:
      if (SRectContains(Bounds, Msg.ScreenPos)) return TPopupReaction::Stay;
      State.PopupResult = mrOk;
      return TPopupReaction::Close;
    case TAppMessageKind::LeftUp:
      // The difference in 32 bits stays right across the clock's wrap.
      if (State.DragClose && State.Dragging && Now - State.LastTime >= State.DragCloseTime) {
        State.PopupResult = mrOk;
        return TPopupReaction::Close;
      }
      // A quick click opened the panel: it stays, and no later release
      // closes it.
      State.DragClose = false;
      return TPopupReaction::Stay;
    case TAppMessageKind::KeyDown:
    case TAppMessageKind::SysKeyDown:
      switch (Msg.Key) {
        case kVkTab:
        case kVkReturn:
        case kVkSpace:
          State.PopupResult = mrOk;
          return TPopupReaction::Close;
        case kVkEscape:
          State.PopupResult = mrCancel;
          return TPopupReaction::Close;
        default:
          return TPopupReaction::Stay;
      }
    default:
      return TPopupReaction::Stay;
  }
}

TPopupReaction PopupDeactivate(TPopupState& State, bool ModalShowing) {
  State.InModal = ModalShowing;
  if (State.InModal) return TPopupReaction::Stay;
  State.PopupResult = mrOk;
  return TPopupReaction::Close;
}

bool PopupSwallowsShortCut(TPopupState& State, bool ModalShowing) {
  // The shortcut of a key is asked before the key's message arrives, so the
  // modal state is read afresh here rather than taken from that message.
  State.InModal = ModalShowing;
  return !State.InModal;
}
