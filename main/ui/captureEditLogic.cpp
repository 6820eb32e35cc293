/*
 * Turns each application message into one decision for an edit that captures input. A left or
 * right press outside the client rectangle accepts, Enter, Space, Escape and Tab end the edit and
 * mark the message handled, and any key with Alt or Ctrl held counts as a shortcut to swallow.
 */
#include "main/ui/captureEditLogic.h"

#include "main/raster/rectFit.h"
#include "main/system/virtualKeys.h"

namespace {

// Bits of the message's Shift mask: Shift only picks between Tab and ShiftTab, while Alt and Ctrl
// only mark a shortcut.
constexpr uint32_t kShiftDown = 1;
constexpr uint32_t kAltDown = 2;
constexpr uint32_t kCtrlDown = 4;

}  // namespace

TCaptureAction CaptureEditMessage(const TAppMessage& Msg, const sRect& Client, bool& Handled) {
  switch (Msg.Kind) {
    case TAppMessageKind::LeftDown:
    case TAppMessageKind::RightDown:
      // Handled stays unset for presses, so the window still receives the click that accepted.
      if (SRectContains(Client, Msg.ScreenPos)) return TCaptureAction::None;
      return TCaptureAction::Accept;
    case TAppMessageKind::KeyDown:
    case TAppMessageKind::SysKeyDown:
      switch (Msg.Key) {
        case kVkReturn:
        case kVkSpace:
          Handled = true;
          return TCaptureAction::Accept;
        case kVkEscape:
          Handled = true;
          return TCaptureAction::Cancel;
        case kVkTab:
          Handled = true;
          return (Msg.Shift & kShiftDown) != 0 ? TCaptureAction::ShiftTab : TCaptureAction::Tab;
        default:
          return TCaptureAction::None;
      }
    default:
      return TCaptureAction::None;
  }
}

bool CaptureEditSwallowsShortCut(const TAppMessage& Msg) {
  return (Msg.Shift & (kAltDown | kCtrlDown)) != 0;
}
