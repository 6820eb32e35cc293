/*
 * Each handler returns whether the message is consumed, and the first stage that takes a key ends
 * its route. A key down calls HookKey before any early return and may refresh the document
 * window's cursor feedback afterwards; a key up refreshes and then calls UnhookKey, so the two
 * tool-window calls bracket each key press. A tablet message reaches the tablet painter only when
 * a tablet wrapper exists.
 */
#include "gui/mainwindow/inputRouter.h"

#include "main/docwindow/inputHost.h"
#include "main/system/virtualKeys.h"
#include "main/raster/vclUtil.h"

bool TInputRouter::AppTabletMessage(const TTabletMessage& AMsg) {
  if (routeInputMessage(SRoutedMessage{})) return true;
  TWinTab32* tablet = FHost.tablet();
  // Without a tablet wrapper the message is reported as not handled.
  if (tablet == nullptr) return false;
  return RouteTabletMessage(*tablet, AMsg, FHost);
}

bool TInputRouter::routeInputMessage(const SRoutedMessage& AMsg) {
  // The text stage comes before the kind dispatch, so a key it takes never reaches the shortcuts
  // or the tool keys.
  if (FHost.isTextEditing() && routeTextMessage(AMsg)) return true;
  switch (AMsg.Kind) {
    case TRoutedKind::KeyDown:
      return handleKeyDown(AMsg);
    case TRoutedKind::KeyUp:
    case TRoutedKind::SysKeyUp:
      return handleKeyUp(AMsg);
    case TRoutedKind::SysKeyDown:
      return handleSysKeyDown(AMsg);
    case TRoutedKind::MouseWheel:
      return handleMouseWheel(AMsg);
    case TRoutedKind::Other:
      break;
  }
  return false;
}

bool TInputRouter::routeTextMessage(const SRoutedMessage& AMsg) {
  STextMessage msg;
  // The system keys (Alt held, F10) are not the text's: their releases must
  // still reach the window's and the tool window's key-up handling.
  switch (AMsg.Kind) {
    case TRoutedKind::KeyDown:
      msg.kind = ETextMessage::KeyDown;
      break;
    case TRoutedKind::KeyUp:
      msg.kind = ETextMessage::KeyUp;
      break;
    default:
      return false;
  }
  msg.key = AMsg.Key;
  // Only the Shift, Ctrl and Alt bits go to the text stage; the mouse-button bits are dropped.
  msg.shift = AMsg.Shift & (ssShift | ssCtrl | ssAlt);
  const bool handled = FHost.textWndProc(msg);
  // For a translated key down, each UTF-16 unit of the key's text is sent as a Char message: a key
  // typing a surrogate pair sends two. The key then counts as taken whatever the Char calls
  // return, so its shortcut never runs.
  if (msg.kind != ETextMessage::KeyDown || !msg.translate) return handled;
  for (const char16_t unit : AMsg.Text) {
    STextMessage typed;
    typed.kind = ETextMessage::Char;
    typed.ch = unit;
    (void)FHost.textWndProc(typed);
  }
  return true;
}

bool TInputRouter::handleKeyDown(const SRoutedMessage& AMsg) {
  // Runs for every key down, even one the checks below then let pass.
  FHost.HookKey();
  const bool window = FHost.hasActiveWindow();
  // A stroke in progress keeps the keys out of the commands (a record that
  // plays strokes does not).
  if (window && FHost.isStrokingNow() && !FHost.isEventPlaying()) return false;
  const bool wasTarget = AMsg.TargetIsDocument;
  // A key for neither a document target nor a tool-window top-level is left to its own window.
  if (!wasTarget && !AMsg.ActiveIsToolWindow) return false;

  const bool isEdit = AMsg.Focus == TFocusKind::Edit;
  const bool isPage = AMsg.Focus == TFocusKind::PageControl;
  const bool isRepeat = (AMsg.Data & kKeyDataRepeat) != 0;
  // An edit keeps the keys it types, a page control its Ctrl+Tab; a held key
  // (repeating) still reaches the shortcuts.
  if (!isRepeat && (isEdit || (isPage && (AMsg.Shift & ssCtrl) != 0 && AMsg.Key == kVkTab)))
    return false;

  if (FHost.execShortCutKey(AMsg.Key)) return true;
  // With the document's own text editor open, the accelerators and tool keys are skipped and no
  // refresh follows.
  if (window && FHost.hasCustomTextEditor()) return false;

  // The accelerators are tried only with an active window; the tool keys always get their turn
  // when the accelerators do not take the key.
  bool handled = window && FHost.checkKeyboardAccelarator(AMsg.Key, AMsg.Data);
  if (!handled) handled = FHost.ProcessKey(AMsg.Key, AMsg.Shift);
  refreshAfterKey(wasTarget, isRepeat);
  return handled;
}

bool TInputRouter::handleSysKeyDown(const SRoutedMessage& AMsg) {
  // The refresh runs before the shortcuts, unlike for a plain key down.
  refreshAfterKey(AMsg.TargetIsDocument, (AMsg.Data & kKeyDataRepeat) != 0);
  const bool ran = FHost.execSysShortCutKey(AMsg.Key, (AMsg.Shift & ssShift) != 0,
                                            (AMsg.Shift & ssAlt) != 0, (AMsg.Shift & ssCtrl) != 0);
  // While the shortcut setup dialog runs, an unrun key is returned as unhandled so that the dialog
  // receives it.
  if (ran || FHost.shortCutManagerActive()) return ran;
  if (FHost.hasActiveWindow() && FHost.checkSysKeydownAccelarator(AMsg.Key, AMsg.Data))
    return true;
  return FHost.ProcessKey(AMsg.Key, AMsg.Shift);
}

bool TInputRouter::handleKeyUp(const SRoutedMessage& AMsg) {
  const bool handled =
      FHost.hasActiveWindow() && FHost.checkSysKeyupAccelarator(AMsg.Key, AMsg.Data);
  // Passing false twice means a key up always refreshes while a document window is active.
  refreshAfterKey(false, false);
  FHost.UnhookKey();
  return handled;
}

bool TInputRouter::handleMouseWheel(const SRoutedMessage& AMsg) {
  // Edit, PageControl and CaptureNumEdit drop the wheel turn; Other lets it pass.
  return AMsg.Focus != TFocusKind::Other;
}

void TInputRouter::refreshAfterKey(bool AWasTarget, bool AIsRepeat) {
  // Example: a first key down for a tool-window top-level (not a target, not a repeat) refreshes,
  // while a held key's repeat does not.
  if (!AWasTarget && !AIsRepeat && FHost.hasActiveWindow()) FHost.UpdateControls();
}
