/*
 * Maps each tool mode to a table of thirteen member-function pointers (SEventProcs) and routes the
 * window's mouse, wheel and key events through the table FProcs points at. A press sets its
 * button's flag in FDrawWindowState, may hook a temporary tool (keys held, or the middle-button
 * preference), then calls the table's press handler; moves go to the hold handler of the button
 * that is down, and releaseButton calls the release handler before unhooking and clearing the
 * flags. callForceEnd and stopCurrentEvent end an operation without a release position, so no
 * release handler runs for them. Keys pass through checkKeyboardAccelarator first, and the tool's
 * key handler runs only when no accelerator took the key.
 */
#include <cstdlib>

#include "main/docwindow/windowInput.h"
#include "main/brush/stroke.h"
#include "main/paper/Paper.h"
#include "main/raster/vclUtil.h"

namespace {

using W = TWindowInput;

// Every slot is null. It serves out-of-range modes, a window that ignores input, the ruler mode,
// and a window before its first updateEventProcs; every caller checks a slot for null before
// calling it.
constexpr SEventProcs kEmpty{};

// Slots, going by the handler names: left down, hold, up, double click; right down, hold, up,
// double click; move; key down; show; execute; force end. Here the right button runs the colour
// picker.
constexpr SEventProcs kPaint{
    &W::paintLDown,       &W::paintLHold,  &W::paintLUp,  &W::defaultLDblClk,
    &W::pickerRDown,      &W::pickerRHold, &W::pickerRUp, nullptr,
    &W::defaultMouseMove, nullptr,         nullptr,       nullptr,
    &W::defaultForceEnd};

// Both buttons run the same zoom press. With no hold or release handler, a press acts once.
constexpr SEventProcs kZoom{&W::zoomLDown,        nullptr, nullptr, &W::zoomLDoubleClick,
                            &W::zoomLDown,        nullptr, nullptr, &W::zoomLDoubleClick,
                            &W::defaultMouseMove, nullptr, nullptr, nullptr,
                            &W::defaultForceEnd};

// The right button repeats the left button's handlers, and the pointer is followed even with no
// button down.
constexpr SEventProcs kSpuit{&W::spuitLDown,     &W::spuitLHold, &W::spuitLUp, &W::defaultLDblClk,
                             &W::spuitLDown,     &W::spuitLHold, &W::spuitLUp, nullptr,
                             &W::spuitMouseMove, nullptr,        nullptr,      nullptr,
                             &W::defaultForceEnd};

// Both buttons drive the grabber, and it has its own key handler.
constexpr SEventProcs kGrabber{&W::grabberLDown,   &W::grabberLHold, &W::grabberLUp,
                               &W::grabberDblClk,  &W::grabberLDown, &W::grabberLHold,
                               &W::grabberLUp,     nullptr,          &W::defaultMouseMove,
                               &W::grabberKeyDown, nullptr,          nullptr,
                               &W::defaultForceEnd};

// Only the press acts on the left button: there is no hold or release handler.
constexpr SEventProcs kSingle{&W::singleLDown,     nullptr,         nullptr,        &W::defaultLDblClk,
                              &W::pickerRDown,     &W::pickerRHold, &W::pickerRUp,  nullptr,
                              &W::singleMouseMove, nullptr,         nullptr,        nullptr,
                              &W::defaultForceEnd};

// Shares the figure release, double click, right-button and key handlers with kDraw; it has its
// own press, hold, move, show and execute.
constexpr SEventProcs kFill{&W::fillLDown,      &W::fillLHold,     &W::figureLUp,
                            &W::figureDblClk,   &W::figureRDown,   &W::figureRHold,
                            &W::figureRUp,      nullptr,           &W::fillMouseMove,
                            &W::figureKeyDown,  &W::fillShow,      &W::fillFigureExecute,
                            &W::defaultForceEnd};

// Like kFill, but with its own key handler for the selection.
constexpr SEventProcs kSelect{&W::selectLDown,     &W::selectLHold,   &W::selectLUp,
                              &W::figureDblClk,    &W::figureRDown,   &W::figureRHold,
                              &W::figureRUp,       nullptr,           &W::selectMouseMove,
                              &W::selectKeyDown,   &W::selectShow,    &W::selectExecute,
                              &W::defaultForceEnd};

// The only record with its own force-end handler, and one of the few with no execute.
constexpr SEventProcs kDrag{&W::dragLDown,      &W::dragLHold,  &W::dragLUp,   &W::dragDblClk,
                            &W::dragRDown,      &W::dragRHold,  &W::dragRUp,   nullptr,
                            &W::dragMouseMove,  &W::dragKeyDown, &W::dragShow, nullptr,
                            &W::dragForceEnd};

constexpr SEventProcs kDraw{&W::drawLDown,     &W::drawLHold,     &W::figureLUp,
                            &W::figureDblClk,  &W::figureRDown,   &W::figureRHold,
                            &W::figureRUp,     nullptr,           &W::drawMouseMove,
                            &W::figureKeyDown, &W::drawShow,      &W::drawExecute,
                            &W::defaultForceEnd};

// No show or execute handler; the right button runs the picker.
constexpr SEventProcs kText{&W::textLDown,     &W::textLHold,   &W::textLUp,  &W::textDblClk,
                            &W::pickerRDown,   &W::pickerRHold, &W::pickerRUp, nullptr,
                            &W::textMouseMove, &W::textKeyDown, nullptr,       nullptr,
                            &W::defaultForceEnd};

// NOT BUILT YET: the ruler tools; their mode gets the empty record, so a
// press there does nothing but open and close its button operation.
constexpr const SEventProcs* kProcs[SYSMODE_MAX_NUM] = {
    &kPaint,    // SYSMODE_PAINT
    &kZoom,     // SYSMODE_ZOOM
    &kSpuit,    // SYSMODE_SPUIT
    &kGrabber,  // SYSMODE_GRABBER
    &kSingle,   // SYSMODE_SINGLE
    &kDrag,     // SYSMODE_DRAG
    &kDraw,     // SYSMODE_DRAW
    &kFill,     // SYSMODE_FILL
    &kSelect,   // SYSMODE_SELECT
    &kText,     // SYSMODE_TEXT
    &kEmpty,    // SYSMODE_RULER
};

// Indexed through MiddleButtonMode by the preference mouseMBtnFunc; each row is the mode and the
// sub value handed to HookSysMode. The rectangle and lasso figures appear twice, once under the
// fill mode and once under the select mode.
constexpr SMiddleButtonMode kMiddleButton[kMiddleButtonModeCount] = {
    {SYSMODE_GRABBER, kGrabberKindPosition},
    {SYSMODE_GRABBER, kGrabberKindRotation},
    {SYSMODE_GRABBER, kGrabberKindPenSize},
    {SYSMODE_DRAG, DRAGMODE_MOVE_LAYER},
    {SYSMODE_DRAG, DRAGMODE_GRADATION},
    {SYSMODE_FILL, kFigureRectangle},
    {SYSMODE_FILL, kFigureLasso},
    {SYSMODE_SINGLE, kSeedKindFill},
    {SYSMODE_SELECT, kFigureRectangle},
    {SYSMODE_SELECT, kFigureLasso},
    {SYSMODE_SINGLE, kSeedKindMagicWand},
};

// The commands of the window's own keyboard accelerators.
constexpr uint16_t kCmdSelectFillFore = 54;
// These are the values getCommandFromKey can return that checkKeyboardAccelarator handles itself;
// any other command falls through to the default case.
constexpr uint16_t kCmdSelectDelete = 55;
constexpr uint16_t kCmdSelectFillBack = 62;
constexpr uint16_t kCmdRepeatFilter = 1280;
constexpr uint16_t kCmdPrevWindow = 1312;
constexpr uint16_t kCmdNextWindow = 1313;
constexpr uint16_t kCmdZoomIn = 1328;
constexpr uint16_t kCmdZoomOut = 1329;
// Fills with the background colour like kCmdSelectFillBack; only the return value when the fill is
// refused differs.
constexpr uint16_t kCmdSelectFillBack2 = 1330;
constexpr uint16_t kCmdNewLayer = 1364;

// Modifier keys reach the free transform only while one of these three sub kinds is the tool.
bool IsTransformDrag(TToolSubKind sk) {
  return sk == tskTransformSelection || sk == tskTransformLayer ||
         sk == tskTransformSelectionWithLayer;
}

}  // namespace

// The bounds check guards the array index: a mode at or past SYSMODE_MAX_NUM gets the empty record
// and never reads past kProcs.
const SEventProcs& EventProcsOf(eSYSMODE AMode) {
  if (AMode >= SYSMODE_MAX_NUM) return kEmpty;
  return *kProcs[AMode];
}

const SEventProcs& EmptyEventProcs() {
  return kEmpty;
}

// Compares content, not address: any record whose thirteen slots are all null counts as empty,
// kEmpty included.
bool IsEmptyEventProcs(const SEventProcs& p) {
  return p.onLDown == nullptr && p.onLHold == nullptr && p.onLUp == nullptr &&
         p.onLDblClk == nullptr && p.onRDown == nullptr && p.onRHold == nullptr &&
         p.onRUp == nullptr && p.onRDblClk == nullptr && p.onMouseMove == nullptr &&
         p.onKeyDown == nullptr && p.showProc == nullptr && p.exeProc == nullptr &&
         p.forceEnd == nullptr;
}

// Only the low 7 bits are read, so the result is never negative. For example 0x85 gives row 5, the
// fill tool with the rectangle figure; rows 11 to 127 return false and leave AMode untouched.
bool MiddleButtonMode(int32_t AFunc, SMiddleButtonMode& AMode) {
  const int32_t row = AFunc & 0x7F;
  if (row >= kMiddleButtonModeCount) return false;
  AMode = kMiddleButton[row];
  return true;
}

// FProcs starts at the empty record, so events that arrive before the first updateEventProcs do
// nothing.
TWindowInput::TWindowInput(IInputWindow& AWindow, IToolWindowServices& ATool,
                           IMainWindowServices& AMain)
    : FWindow(AWindow), FTool(ATool), FMain(AMain), FProcs(&kEmpty) {}

eSYSMODE TWindowInput::currentSysMode() const {
  // Only the low 7 bits of the sub mode choose the operation class.
  return SubKindToOperationClass(TToolSubKind(FTool.FToolSubMode() & 0x7F));
}

void TWindowInput::updateEventProcs(bool AForceEnd) {
  // The force end runs while FProcs still points at the old table, so the tool being left ends its
  // own operation.
  if (AForceEnd) callForceEnd(std::nullopt);
  FProcs = FWindow.isInputIgnored() ? &kEmpty : &EventProcsOf(currentSysMode());
  // The layer move's refusal belongs to the tool that showed it.
  setDragCursor(0);
}

void TWindowInput::installEmptyEventProcs() {
  FProcs = &kEmpty;
}

void TWindowInput::callMouse(TMouseProc AProc, uint32_t AShift, TPoint APos) {
  // A null slot is a silent no-op, so tables may leave any button unhandled.
  if (AProc != nullptr) (this->*AProc)(AShift, APos);
}

void TWindowInput::callForceEnd(std::optional<TPoint> APos) {
  if (FProcs->forceEnd == nullptr) return;
  // While stForceEnd is set, WMKeyDown and the arrow-key path skip the tool's key handler.
  FDrawWindowState.set(stForceEnd);
  (this->*(FProcs->forceEnd))(APos);
  FDrawWindowState.clear(stForceEnd);
}

bool TWindowInput::executeProc(int32_t AParam, TPoint APos) {
  if (FProcs->exeProc == nullptr) return false;
  // The stroke settings are brought up to date before the execute handler reads them. The call
  // returns false when the mode has no execute handler.
  FWindow.syncObjects();
  return (this->*(FProcs->exeProc))(AParam, APos);
}

void TWindowInput::stopCurrentEvent() {
  // Only one button is released, checked in the order left, middle, right. With no position, no
  // release handler runs, but the flags are cleared and any temporary tool is unhooked with
  // AEnding false.
  if (FDrawWindowState.has(stLBtn))
    releaseButton(TMouseButton::mbLeft, ssLeft, std::nullopt);
  else if (FDrawWindowState.has(stMBtn))
    releaseButton(TMouseButton::mbMiddle, ssMiddle, std::nullopt);
  else if (FDrawWindowState.has(stRBtn))
    releaseButton(TMouseButton::mbRight, ssRight, std::nullopt);
}

void TWindowInput::reportExceptionAndStop() {
  FMain.ShowWarning(kReportException);
  stopCurrentEvent();
}

void TWindowInput::reportMemoryAndStop() {
  FMain.ShowWarning(kReportMemory);
  stopCurrentEvent();
}

// ---------------------------------------------------------------------------
// Temporary modes and permission

bool TWindowInput::applyTemporaryMode(bool AAnyMode) {
  eSYSMODE mode = SYSMODE_PAINT;
  int32_t sub = 0;
  // The mode and sub are filled in by CheckSysMode; false means no held key selects a temporary
  // tool.
  if (!FTool.CheckSysMode(mode, sub, false)) return false;
  // A right press (AAnyMode false) may take only the zoom, picker, grabber or drag tools; any
  // other temporary tool is refused.
  if (!AAnyMode && mode != SYSMODE_ZOOM && mode != SYSMODE_SPUIT && mode != SYSMODE_GRABBER &&
      mode != SYSMODE_DRAG)
    return false;
  // The hook is made once: if a tool is already hooked, for example by the middle button, it stays
  // as it is.
  if (!FDrawWindowState.has(stHookSysMode)) {
    FTool.HookSysMode(mode, sub);
    FDrawWindowState.set(stHookSysMode);
  }
  return true;
}

void TWindowInput::unhookTemporaryMode(bool AEnding) {
  if (!FDrawWindowState.has(stHookSysMode)) return;
  FTool.UnhookSysMode(AEnding);
  FDrawWindowState.clear(stHookSysMode);
  FDrawWindowState.clear(stShowGlyph);
}

bool TWindowInput::mayAct() const {
  // While an event record plays, a mode for which ModeFlagOf is true is refused; otherwise every
  // mode may act.
  return !FWindow.isEventPlaying() || !ModeFlagOf(currentSysMode());
}

void TWindowInput::recordFirstPositions(TPoint APos) {
  // While a multi-click figure is being collected, the first positions stay those of the figure's
  // first click.
  if (FWindow.inMultiSelect()) return;
  FFirstPos = APos;
  FFirstFPos = FWindow.viewToPaper(sFPos{Single(APos.x), Single(APos.y)});
}

// ---------------------------------------------------------------------------
// Mouse

void TWindowInput::FormMouseDown(TMouseButton AButton, uint32_t AShift, int32_t X, int32_t Y) {
  const TPoint pos{X, Y};
  FMain.SetStatusTimer(false);
  if (FDrawWindowState.has(stIgnore) || !FWindow.canUseTools()) return;
  const bool dbl = (AShift & ssDouble) != 0;
  if (!dbl) {
    if (FDrawWindowState.has(stLBtn) || FDrawWindowState.has(stRBtn)) return;
    if (FDrawWindowState.has(stMBtn)) {
      // The middle operation's temporary tool stays hooked: the new press
      // goes on with it, and its release ends what the tool began (a
      // rotation returns to the smooth view there).
      FDrawWindowState.clear(stMBtn);
      // stLBtn is not set here (the check just above returned otherwise), so the left release only
      // stops auto-scroll. What remains is clearing the ignore, multi-select and glyph flags.
      releaseAndClean(TMouseButton::mbLeft, ssLeft, std::nullopt);
      FWindow.Beep();
    }
  }
  switch (AButton) {
    case TMouseButton::mbLeft:
      // A double click sets stLBtn so that its release still goes through releaseButton. It
      // neither sets stFirst nor records the first positions.
      if (dbl && (AShift & ssCtrl) == 0) {
        FDrawWindowState.set(stLBtn);
        (void)applyTemporaryMode(true);
        if (mayAct()) {
          callMouse(FProcs->onLDblClk, AShift, pos);
        } else {
          // With no position, the left release handler is not called for a refused double click.
          releaseButton(TMouseButton::mbLeft, ssLeft | ssDouble, std::nullopt);
          FWindow.Beep();
        }
        return;
      }
      // A double click with Ctrl comes here as a plain press.
      if (FDrawWindowState.has(stRBtn)) return;
      FDrawWindowState.set(stLBtn);
      // stFirst marks that the first hold has not come yet. Clearing stDirty lets canRefreshView
      // allow refreshes again for the drag, draw and fill modes.
      FDrawWindowState.set(stFirst);
      FDrawWindowState.clear(stDirty);
      recordFirstPositions(pos);
      (void)applyTemporaryMode(true);
      if (mayAct()) {
        callMouse(FProcs->onLDown, AShift, pos);
        // The mouse is hooked only after the press handler has run; the left release unhooks it.
        FTool.HookMouse();
      } else {
        releaseButton(TMouseButton::mbLeft, ssLeft, std::nullopt);
        FWindow.Beep();
      }
      return;
    case TMouseButton::mbRight:
      if (dbl) {
        FDrawWindowState.set(stRBtn);
        (void)applyTemporaryMode(true);
        if (mayAct())
          callMouse(FProcs->onRDblClk, AShift, pos);
        else
          FWindow.Beep();
        return;
      }
      if (FDrawWindowState.has(stLBtn)) return;
      FDrawWindowState.set(stRBtn);
      FDrawWindowState.set(stFirst);
      FDrawWindowState.clear(stDirty);
      recordFirstPositions(pos);
      (void)applyTemporaryMode(false);
      if (mayAct()) {
        callMouse(FProcs->onRDown, AShift, pos);
      } else {
        releaseButton(TMouseButton::mbRight, ssRight, std::nullopt);
        FWindow.Beep();
      }
      // Capture is taken even for a refused press; FormMouseUp releases it.
      FWindow.SetMouseCapture(true);
      return;
    case TMouseButton::mbMiddle: {
      if (FDrawWindowState.has(stMBtn)) return;
      SMiddleButtonMode row{};
      // A preference value past the table selects no tool: the press is
      // not taken.
      if (!MiddleButtonMode(FMain.preferences().mouseMBtnFunc, row)) return;
      FDrawWindowState.set(stMBtn);
      FDrawWindowState.set(stFirst);
      FDrawWindowState.clear(stDirty);
      recordFirstPositions(pos);
      // The middle button hooks its row's tool directly, not through CheckSysMode, and then drives
      // that tool with its left-button handlers.
      if (!FDrawWindowState.has(stHookSysMode)) {
        FTool.HookSysMode(row.mode, row.sub);
        FDrawWindowState.set(stHookSysMode);
      }
      if (mayAct()) {
        callMouse(FProcs->onLDown, AShift, pos);
      } else {
        // The middle release is passed ssLeft, matching the left-button handlers the middle button
        // drives.
        releaseButton(TMouseButton::mbMiddle, ssLeft, std::nullopt);
        FWindow.Beep();
      }
      return;
    }
  }
}

void TWindowInput::FormMouseMove(uint32_t AShift, int32_t X, int32_t Y) {
  const TPoint pos{X, Y};
  if (FDrawWindowState.has(stIgnore)) return;
  // Without tools the default move still runs, so the cursor feedback goes on.
  if (!FWindow.canUseTools()) {
    defaultMouseMove(AShift, pos);
    return;
  }
  // Right takes precedence over left. The middle button is read from AShift, and it acts only
  // while its press both set stMBtn and hooked a tool.
  if (FDrawWindowState.has(stRBtn)) {
    callMouse(FProcs->onRHold, AShift, pos);
  } else if (FDrawWindowState.has(stLBtn)) {
    callMouse(FProcs->onLHold, AShift, pos);
    FWindow.RepaintScrollCorner();
  } else if ((AShift & ssMiddle) != 0) {
    if (FDrawWindowState.has(stMBtn) && FDrawWindowState.has(stHookSysMode))
      callMouse(FProcs->onLHold, AShift, pos);
  } else if ((AShift & ssDouble) != 0) {
    // The move of a double click does nothing.
  } else {
    callMouse(FProcs->onMouseMove, AShift, pos);
  }
}

void TWindowInput::FormMouseUp(TMouseButton AButton, uint32_t AShift, int32_t X, int32_t Y) {
  // The status timer restarts even when the tools cannot be used; only the release itself is
  // skipped.
  FMain.SetStatusTimer(true);
  if (!FWindow.canUseTools()) return;
  releaseButton(AButton, AShift, TPoint{X, Y});
  FWindow.SetMouseCapture(false);
}

void TWindowInput::releaseButton(TMouseButton AButton, uint32_t AShift,
                                 std::optional<TPoint> APos) {
  switch (AButton) {
    case TMouseButton::mbLeft:
      if (FDrawWindowState.has(stLBtn)) {
        // The release handler runs before the unhook, so it is the temporary tool's handler that
        // ends the operation. AEnding is true only for a real release with a position.
        if (APos) callMouse(FProcs->onLUp, AShift, *APos);
        unhookTemporaryMode(APos.has_value());
        FTool.UnhookMouse();
        FDrawWindowState.clear(stLBtn);
        FDrawWindowState.clear(stFirst);
        FDrawWindowState.clear(stIgnore);
        FWindow.RepaintScrollCorner();
      }
      break;
    case TMouseButton::mbRight:
      if (FDrawWindowState.has(stRBtn)) {
        if (APos) callMouse(FProcs->onRUp, AShift, *APos);
        unhookTemporaryMode(APos.has_value());
        FDrawWindowState.clear(stRBtn);
        FDrawWindowState.clear(stFirst);
        FDrawWindowState.clear(stIgnore);
      }
      break;
    case TMouseButton::mbMiddle:
      if (FDrawWindowState.has(stMBtn)) {
        // The middle button ends with the left-button release handler of the tool it hooked.
        if (APos) callMouse(FProcs->onLUp, AShift, *APos);
        unhookTemporaryMode(APos.has_value());
        FDrawWindowState.clear(stMBtn);
        FDrawWindowState.clear(stFirst);
        FDrawWindowState.clear(stIgnore);
      }
      break;
  }
  // Auto-scroll stops on every call, even when the button was not down.
  stopAutoScroll();
}

void TWindowInput::releaseAndClean(TMouseButton AButton, uint32_t AShift,
                                   std::optional<TPoint> APos) {
  // Read before the release, because unhookTemporaryMode clears stShowGlyph.
  const bool glyph = FDrawWindowState.has(stShowGlyph);
  releaseButton(AButton, AShift, APos);
  FDrawWindowState.clear(stIgnore);
  FDrawWindowState.clear(stMultiSelect);
  FDrawWindowState.clear(stShowGlyph);
  if (glyph) FWindow.UpdateView(true);
}

void TWindowInput::defaultForceEnd(std::optional<TPoint> APos) {
  // Read first for the same reason as in releaseAndClean: the unhook clears stShowGlyph.
  const bool glyph = FDrawWindowState.has(stShowGlyph);
  if (FDrawWindowState.has(stLBtn)) {
    if (APos) callMouse(FProcs->onLUp, ssLeft, *APos);
    FDrawWindowState.clear(stLBtn);
  } else if (FDrawWindowState.has(stRBtn)) {
    if (APos) callMouse(FProcs->onRUp, ssRight, *APos);
    FDrawWindowState.clear(stRBtn);
  } else if (FDrawWindowState.has(stMBtn)) {
    if (APos) callMouse(FProcs->onLUp, ssLeft, *APos);
    FDrawWindowState.clear(stMBtn);
  }
  // AEnding is false, unlike a release that has a position.
  unhookTemporaryMode(false);
  for (TDrawWindowStateFlag f : {stFirst, stDirty, stIgnore, stMultiSelect, stShowGlyph})
    FDrawWindowState.clear(f);
  stopAutoScroll();
  if (glyph) FWindow.UpdateView(false);
  FWindow.UpdateControls(APos ? *APos : FWindow.cursorPos());
}

bool TWindowInput::FormMouseWheel(uint32_t AShift, int32_t AWheelDelta, TPoint AMousePos) {
  bool zin = false;
  // With Ctrl, a delta of 0 or more zooms in. Without Ctrl the sense is reversed: a delta of 120
  // zooms out unless WheelZoomReverse is set.
  if ((AShift & ssCtrl) != 0) {
    zin = AWheelDelta >= 0;
  } else {
    zin = AWheelDelta < 0;
    if (FMain.preferences().WheelZoomReverse) zin = !zin;
  }
  const TPoint origin = FWindow.clientOrigin();
  const TPoint client{AMousePos.x - origin.x, AMousePos.y - origin.y};
  const sSize size = FWindow.clientSize();
  // The screen point is made client-relative. A point outside the client area does nothing, but
  // the wheel still counts as handled.
  if (client.x >= 0 && client.y >= 0 && client.x < size.x && client.y < size.y) {
    doZoom(client, zin, false);
    FTool.SetDisplayScale(FWindow.zoom());
  }
  return true;
}

void TWindowInput::TimerAutoScrollTimer() {
  (void)doAutoScroll(FWindow.cursorPos());
}

// ---------------------------------------------------------------------------
// Keys

void TWindowInput::WMKeyDown(uint16_t AKey, uint32_t AData) {
  // The tool's key handler is skipped when an accelerator took the key, and during a force end.
  if (!checkKeyboardAccelarator(AKey, AData) && !FDrawWindowState.has(stForceEnd) &&
      FProcs->onKeyDown != nullptr)
    (this->*(FProcs->onKeyDown))(AKey, AData);
  FWindow.UpdateControls(FWindow.cursorPos());
}

void TWindowInput::WMSysKeyDown(uint16_t /*AKey*/, uint32_t AData) {
  // Auto-repeats do not refresh the cursor feedback.
  if ((AData & kKeyDataRepeat) == 0) FWindow.UpdateControls(FWindow.cursorPos());
}

void TWindowInput::WMSysKeyUp(uint16_t /*AKey*/, uint32_t /*AData*/) {
  FWindow.UpdateControls(FWindow.cursorPos());
}

void TWindowInput::FormKeyUp(uint16_t AKey, uint32_t AData) {
  // Both editors may see the same key-up.
  if (FWindow.isTextEditing()) FWindow.textKeyUp(AKey, AData);
  if (FWindow.isTransforming()) FWindow.transformKeyUp(AKey, AData);
  FWindow.UpdateControls(FWindow.cursorPos());
}

bool TWindowInput::checkKeyboardAccelarator(uint16_t AKey, uint32_t AData) {
  bool handled = false;
  // The arrow keys reach the tool's key handler only when hasKeyboardFocus is false and no force
  // end runs.
  if (AKey >= kVkLeft && AKey <= kVkDown && !FDrawWindowState.has(stForceEnd) &&
      !FWindow.hasKeyboardFocus()) {
    if (FProcs->onKeyDown != nullptr) (this->*(FProcs->onKeyDown))(AKey, AData);
    handled = true;
  }
  if ((AData & kKeyDataRepeat) != 0) return handled;
  // An arrow key the tool already had stays handled, so that the key-down
  // handler does not give it to the tool a second time.
  if (FWindow.isTextEditing()) return handled;
  FWindow.syncObjects();
  const uint32_t held = FWindow.heldModifiers();
  if (AKey == kVkReturn || AKey == kVkEscape) {
    // During event playback, Return or Escape without Ctrl toggles the pause. Otherwise a running
    // transform ends: Return applies it and Escape discards it.
    if (FWindow.isEventPlaying() && (held & ssCtrl) == 0) {
      FWindow.pauseEventPlay(!FWindow.isEventPlayPaused());
      return true;
    }
    if (FWindow.isTransforming()) {
      FWindow.transformEnd(AKey == kVkReturn);
      return true;
    }
  }
  uint16_t command = 0;
  if (!FMain.getCommandFromKey(AKey, (held & ssShift) != 0, command, (held & ssAlt) != 0,
                               (held & ssCtrl) != 0))
    return handled;
  switch (command) {
    case kCmdSelectFillFore:
    case kCmdSelectFillBack:
    case kCmdSelectFillBack2: {
      if (FWindow.isTransforming() || !FWindow.canAcceptEditCmd(true, false, true, true))
        return command != kCmdSelectFillBack2 && FWindow.isTextEditing();
      const TStroke* stroke = FMain.GetStroke();
      if (stroke == nullptr || FWindow.paper() == nullptr) return false;
      // A pending object move is committed before the fill or delete, so that they act on where
      // the object ended up.
      FWindow.dragMoveObjectExecute();
      const Cardinal colour =
          command == kCmdSelectFillFore ? stroke->m_drawColor : stroke->m_bgCol;
      (void)FWindow.doSelectFill(FWindow.paper()->ActiveLayer(), colour, true, true);
      return true;
    }
    case kCmdSelectDelete:
      if (FWindow.isTransforming() || !FWindow.canAcceptEditCmd(true, false, true, true) ||
          FWindow.paper() == nullptr)
        return false;
      FWindow.dragMoveObjectExecute();
      if (FWindow.canDeleteWithSelect())
        (void)FWindow.doSelectDelete(FWindow.paper()->ActiveLayer(), true);
      else
        (void)FWindow.doAllDelete();
      return true;
    case kCmdNewLayer:
      (void)FWindow.createLayer(LM_STD);
      return true;
    case kCmdRepeatFilter:
      FMain.RepeatLastFilter();
      return true;
    case kCmdPrevWindow:
    case kCmdNextWindow:
      FMain.ActivateNextWindow(command == kCmdNextWindow);
      return true;
    case kCmdZoomIn:
    case kCmdZoomOut: {
      if (FWindow.isMinimized()) return false;
      const sSize size = FWindow.viewportSize();
      // Zooms about the viewport centre: an 800 x 600 viewport zooms about (400, 300), with AAlt
      // true.
      doZoom(TPoint{size.x / 2, size.y / 2}, command == kCmdZoomIn, true);
      return true;
    }
    default:
      return handled;
  }
}

bool TWindowInput::checkSysKeydownAccelarator(uint16_t AKey, uint32_t /*AData*/) {
  if (AKey >= kVkShift && AKey <= kVkMenu) {
    // Outside the transform sub kinds the modifier key is not consumed.
    if (!IsTransformDrag(FTool.FToolSubMode())) return false;
    FWindow.transformModifierChanged();
    return true;
  }
  if (AKey == kVkF4) {
    FMain.PostCloseRequest();
    return true;
  }
  if (AKey == kVkF13 || AKey == kVkF14) {
    Single step = FMain.preferences().RotateStepAngle;
    // With step 15 and no mirror, F13 rotates by -15 and F14 by +15; with the view mirrored, the
    // signs swap.
    if (!FWindow.viewFlipHorizontal()) step = -step;
    doRotate(AKey == kVkF13 ? step : -step);
    return true;
  }
  return false;
}

bool TWindowInput::checkSysKeyupAccelarator(uint16_t AKey, uint32_t /*AData*/) {
  if (AKey >= kVkShift && AKey <= kVkMenu && IsTransformDrag(FTool.FToolSubMode())) {
    FWindow.transformModifierChanged();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Refresh, guards, glyphs

bool TWindowInput::canRefreshView() const {
  const eSYSMODE mode = currentSysMode();
  // For these three modes a refresh waits until the current press clears stDirty.
  if (mode == SYSMODE_DRAG || mode == SYSMODE_DRAW || mode == SYSMODE_FILL)
    return !FDrawWindowState.has(stDirty);
  return true;
}

bool TWindowInput::canAcceptMaskCmd(bool ANetOK, bool APlayOK, bool ANeedPause,
                                    bool ACheckStroking) {
  if (!FWindow.canAcceptEditCmd(ANetOK, APlayOK, ANeedPause, ACheckStroking)) return false;
  const TPaper* paper = FWindow.paper();
  // Beyond the edit guard, the document must have an active mask image and must not be in key-only
  // state.
  if (paper == nullptr || !paper->hasActiveMaskImage()) return false;
  return !FWindow.isInKeyOnly();
}

bool TWindowInput::showGlyph(IGlyphCanvas& ACanvas) {
  // The result is true even when the mode has no show handler, as long as the glyph flag is set
  // and the list holds points.
  if (!FDrawWindowState.has(stShowGlyph) || fposList.empty()) return false;
  if (FProcs->showProc != nullptr) (this->*(FProcs->showProc))(ACanvas);
  return true;
}

bool TWindowInput::drawGlyphOutline(IGlyphCanvas& ACanvas, int32_t APen) {
  // The list must hold at least fposNum points. Coordinates are converted to int by truncation
  // toward zero.
  if (!FDrawWindowState.has(stShowGlyph) || fposNum <= 0 ||
      fposList.size() < size_t(fposNum))
    return false;
  std::vector<TPoint> points;
  points.reserve(size_t(fposNum) + 1);
  for (int32_t i = 0; i < fposNum; ++i) {
    const sFPos v = FWindow.paperToView(fposList[size_t(i)]);
    points.push_back(TPoint{int32_t(v.x), int32_t(v.y)});
  }
  // A closed figure repeats its first point, which is why one extra slot is reserved: a box's 4
  // corners become 5 points.
  if (FIsClosedLine) points.push_back(points.front());
  ACanvas.Polyline(points, APen);
  return true;
}
