/*
 * Turns key presses, key releases, mouse hooks and pen-end changes into tool changes on the shared
 * TToolModeState. ProcessKey looks the key up in the shortcut bindings and passes the command to
 * RunCommand. RunCommand either selects a tool and starts the hold timer, or forwards the command
 * to the host. The status bits tie the calls together: HookKey and HookMouse mark a key or drag as
 * running, and ToolShiftTimerElapsed turns a selected tool into a held one. UnhookKey or
 * UnhookMouse, whichever ends last, then puts back the variant saved in FOldToolMode_.
 * CheckSysMode reads the held modifiers to pick a temporary pointer mode, which HookSysMode enters
 * and UnhookSysMode leaves.
 */
#include "main/toolwindow/toolKeys.h"

#include "main/raster/vclUtil.h"
#include "main/shell/appProfile.h"
#include "main/shell/shortCutManager.h"
#include "main/shell/shortCutType.h"
#include "main/system/virtualKeys.h"
#include "main/toolwindow/paletteState.h"
#include "main/toolwindow/toolMode.h"
#include "main/toolwindow/toolVariants.h"

namespace {

// Bounds of the tool commands; ToolKindOfCommand rejects anything outside them before it searches
// the variant table.
constexpr uint16_t kFirstToolCommand = 512;
constexpr uint16_t kLastToolCommand = 800;
// The only two commands ProcessKey lets through during playback.
constexpr uint16_t kCmdHand = 784;
constexpr uint16_t kCmdZoom = 800;

// $AARRGGBB values with full alpha, used by InitColor for black foreground and white background.
constexpr Cardinal kOpaqueBlack = 0xFF000000u;
constexpr Cardinal kOpaqueWhite = 0xFFFFFFFFu;

// A mask value from this on counts as selected.
constexpr int32_t kSelectedMaskValue = 128;

// The modifier keys held now.
struct SHeldKeys {
  bool alt, ctrl, shift, space;
};

// Asks the host for each key at the moment of the call rather than reading the event's ss bits, so
// Space, which those bits do not carry, is seen too.
SHeldKeys ReadHeldKeys(const IToolKeyHost& AHost) {
  return {AHost.IsKeyDown(kVkMenu), AHost.IsKeyDown(kVkControl), AHost.IsKeyDown(kVkShift),
          AHost.IsKeyDown(kVkSpace)};
}

}  // namespace

// Linear search: the first variant whose command matches gives the tool. A command below 512 or
// above 800 fails at once; one inside the range but bound to no variant falls through to false.
bool ToolKindOfCommand(uint16_t ACommand, TToolKind& ATool) {
  if (ACommand < kFirstToolCommand || ACommand > kLastToolCommand) return false;
  for (int32_t d = 0; d < kToolDetailCount; ++d) {
    if (ToolDetailCommand[d] != ACommand) continue;
    ATool = ToolDetailToToolKind(TToolDetail(d));
    return true;
  }
  return false;
}

TToolKeyState::TToolKeyState(const CAppProfile& AProfile, TToolModeState& AMode,
                             IToolKeyHost& AHost, IToolShiftTimer& ATimer)
    : FProfile(AProfile),
      FMode(AMode),
      FHost(AHost),
      FTimer(ATimer),
      FToolShiftInterval(AProfile.ToolShiftStartTime),
      FOldToolMode_(AMode.FToolMode()) {}

bool TToolKeyState::UseOldScheme() const {
  return FProfile.UseOldShortCut;
}

// ---- Keys

bool TToolKeyState::ProcessKey(uint16_t AKey, uint32_t AShift) {
  if (IToolKeyWindow* w = FHost.Window(); w != nullptr && w->isFreeTransform()) return false;
  // The held key already acted; its auto-repeats are reported consumed and do nothing until
  // UnhookKey clears the bit.
  if (FStatus.Contains(twsToolModeChanged)) return true;
  const bool shift = (AShift & ssShift) != 0;
  const bool alt = (AShift & ssAlt) != 0;
  const bool ctrl = (AShift & ssCtrl) != 0;

  // Tab toggles the palettes, and Ctrl+Tab is left to others; the swallow bit keeps auto-repeat
  // from toggling them back and forth.
  if (AKey == kVkTab) {
    if (ctrl) return false;
    FHost.SetPalettesMinimized(!FHost.PalettesMinimized());
    FStatus.Include(twsToolModeChanged);
    return true;
  }

  // Without bindings no command can be found, so the key is not consumed.
  const CShortCutMngr* keys = FHost.ShortCuts();
  if (keys == nullptr) return false;
  uint16_t command = 0;
  bool found = keys->getCommandFromKey(AKey, shift, ctrl, alt, command);
  // Shift with a tool key cycles; a letter bound without Shift still
  // selects its tool.
  if (!found && shift && !FProfile.ToolFindNext)
    found = keys->getCommandFromKey(AKey, false, ctrl, alt, command);
  if (!found) return false;

  // In playback every command but hand and zoom leaves the key unconsumed.
  if (FMode.FIsPlay() && command != kCmdHand && command != kCmdZoom) return false;
  // A second tool key during a hold keeps the variant to return to.
  if (!FStatus.Contains(twsToolShiftMode)) FOldToolMode_ = FMode.FToolMode();
  return RunCommand(command, AKey, AShift);
}

// Tool commands are tried first, then the two numbered ranges, then the single commands. Example:
// kCmdToolDensity10 + 4 (1348) sets (4 + 1) * 10 = 50 %, and kCmdStrokeFreeHand + 3 (1368) passes
// method 3.
bool TToolKeyState::RunCommand(uint16_t ACommand, uint16_t AKey, uint32_t AShift) {
  TToolKind tool{};
  if (ToolKindOfCommand(ACommand, tool)) {
    // Cycling is asked for by Shift or by the ToolFindNext preference, but not while that tool's
    // drop-down menu is open.
    const bool cycle =
        ((AShift & ssShift) != 0 || FProfile.ToolFindNext) && !FHost.ToolMenuOpen(tool);
    FMode.SelectToolByKey(AKey, tool, cycle);
    // If the timer fires before the key goes up, the tool becomes a held one that UnhookKey
    // reverts.
    StartToolShiftTimer();
    FStatus.Include(twsToolModeChanged);
    return true;
  }
  if (ACommand >= kCmdToolDensity10 && ACommand <= kCmdToolDensity10 + 9) {
    FHost.SetToolDensity((ACommand - kCmdToolDensity10 + 1) * 10);
    return true;
  }
  if (ACommand >= kCmdStrokeFreeHand && ACommand <= kCmdStrokeFreeHand + 6) {
    FHost.SetStrokeOpt(ACommand - kCmdStrokeFreeHand);
    return true;
  }
  switch (ACommand) {
    case kCmdSwapColors:
      FHost.ExChangeColors();
      return true;
    case kCmdInitColors:
      InitColor();
      return true;
    case kCmdRulerEdit: {
      // A key-move of an object is completed first, but only when the window accepts edits.
      if (IToolKeyWindow* w = FHost.Window(); w != nullptr && w->canAcceptEditCmd())
        w->dragMoveObjectExecute();
      // Like a tool key, the ruler toggle starts the hold timer and swallows auto-repeat.
      if (FHost.RulerButtonEnabled()) {
        FMode.SetRulerButtonDown(!FMode.GetToolButton(tkRuler).down);
        FHost.BtnRulerClick();
        StartToolShiftTimer();
        FStatus.Include(twsToolModeChanged);
      }
      // The key is consumed even when the ruler button is disabled.
      return true;
    }
    // Brush steps return false when the current variant has no paint mode and is not the gradient,
    // so the key stays unconsumed.
    case kCmdPrevBrush:
      return StepBrushOrGradation(-1);
    case kCmdNextBrush:
      return StepBrushOrGradation(1);
    case kCmdNibSizeUp:
      FHost.SetPenNibSizeNext(false);
      return true;
    case kCmdNibSizeDown:
      FHost.SetPenNibSizePrev(false);
      return true;
    case kCmdNibRotCW:
      FHost.SetPenNibRotCW();
      return true;
    case kCmdNibRotACW:
      FHost.SetPenNibRotACW();
      return true;
    case kCmdLayerNext:
    case kCmdLayerPrev:
    case kCmdNextVisibleLayer:
    case kCmdPrevVisibleLayer:
      RunLayerCommand(ACommand);
      return true;
    // The minimum radius uses the same nib size steps, with AShift true.
    case kCmdMinRadiusUp:
      FHost.SetPenNibSizeNext(true);
      return true;
    case kCmdMinRadiusDown:
      FHost.SetPenNibSizePrev(true);
      return true;
    default:
      return false;
  }
}

// Variants with a paint mode step the brush list and then push the new brush's parameters. The
// gradient variant steps the gradation list. Any other variant declines.
bool TToolKeyState::StepBrushOrGradation(int32_t ADelta) {
  const SToolVariant* v = FindToolVariant(FMode.FToolMode());
  if (v != nullptr && v->hasPaintMode) {
    FHost.SelectPenMtdStep(ADelta);
    FHost.DispatchPaintParam();
    return true;
  }
  if (FMode.FToolMode() == tdGradient) {
    FHost.SelectGradStep(ADelta);
    return true;
  }
  return false;
}

// Nothing happens unless the window accepts edit commands, although RunCommand still reports the
// key consumed. A pending key-move is completed before the active layer changes.
void TToolKeyState::RunLayerCommand(uint16_t ACommand) {
  IToolKeyWindow* w = FHost.Window();
  if (w == nullptr || !w->canAcceptEditCmd()) return;
  w->dragMoveObjectExecute();
  switch (ACommand) {
    case kCmdLayerNext:
      FHost.InsertActiveLayerNext();
      break;
    case kCmdLayerPrev:
      FHost.InsertActiveLayerPrev();
      break;
    case kCmdNextVisibleLayer:
      FHost.SelectNextVisible();
      break;
    // Reached only by kCmdPrevVisibleLayer, the one other value RunCommand passes.
    default:
      FHost.SelectPreviousVisible();
      break;
  }
}

void TToolKeyState::HookKey() {
  FStatus.Include(twsHookKey);
}

// Clearing the swallow bit lets the next key down act. Stopping a timer that has not fired means a
// quick tap never becomes a held tool.
void TToolKeyState::UnhookKey() {
  FStatus.Exclude(twsToolModeChanged);
  if (FProfile.UseToolShift) FTimer.Stop();
  // The variant is restored only when the hold began (the timer fired) and a key was down. A
  // running drag defers the restore to UnhookMouse.
  if (FStatus.Contains(twsToolShiftMode) && FStatus.Contains(twsHookKey) &&
      !FStatus.Contains(twsHookMouse)) {
    FMode.ChangeToolMode(FOldToolMode_);
    FStatus.Exclude(twsToolShiftMode);
  }
  FStatus.Exclude(twsHookKey);
}

// A running timer is not restarted, so a second tool key during the wait keeps the first deadline.
void TToolKeyState::StartToolShiftTimer() {
  if (FProfile.UseToolShift && !FTimer.Enabled()) FTimer.Start(FToolShiftInterval);
}

void TToolKeyState::ToolShiftTimerElapsed() {
  // The timer stops even when key-held tools were turned off while it ran,
  // so that it does not tick on for nothing.
  FTimer.Stop();
  if (FProfile.UseToolShift) FStatus.Include(twsToolShiftMode);
}

// ---- Mouse buttons

void TToolKeyState::HookMouse() {
  FStatus.Include(twsHookMouse);
}

void TToolKeyState::UnhookMouse() {
  // Without a drag hook there is nothing to undo.
  if (!FStatus.Contains(twsHookMouse)) return;
  // The variant is restored here only when no key is down any more; otherwise UnhookKey does it at
  // the key's release.
  if (FStatus.Contains(twsToolShiftMode) && !FStatus.Contains(twsHookKey)) {
    // During playback the held tool stays chosen. The hold ends either way:
    // left set, it would send the tool back at the release of some later,
    // unrelated key.
    if (!FMode.FIsPlay()) FMode.ChangeToolMode(FOldToolMode_);
    FStatus.Exclude(twsToolShiftMode);
  }
  FStatus.Exclude(twsHookMouse);
}

// ---- Temporary pointer modes

bool TToolKeyState::CheckSysMode(eSYSMODE& AMode, int32_t& AIndex, bool AKeyOnly) {
  // While a hand-drawn stroke runs (not an event replay) the pointer mode must not switch under
  // it, and the out pair is left untouched.
  IToolKeyWindow* w = FHost.Window();
  if (w != nullptr && w->isStrokingNow() && !w->isEventPlaying()) return false;

  // The pair starts as the current pointer mode, so on false it names that mode.
  const TToolSubKind current = FMode.FToolSubMode();
  const eSYSMODE S = SubKindToOperationClass(current);
  const int32_t I = SubKindToSubIndex(current);
  AMode = S;
  AIndex = I;

  const SHeldKeys k = ReadHeldKeys(FHost);
  const bool oldScheme = UseOldScheme();
  // The magic wand counts as a selection tool only while an active mask exists.
  const bool selectionTool =
      S == SYSMODE_SELECT ||
      (S == SYSMODE_SINGLE && I == kSeedKindMagicWand && w != nullptr && w->hasActiveMask());
  const bool rulerTool = S == SYSMODE_RULER;
  const bool rectOrEllipse = I == kFigureRectangle || I == kFigureEllipse;
  // For these tools the Ctrl layer move below stays off.
  const bool shapeTool =
      S == SYSMODE_SPUIT || (S == SYSMODE_DRAG && I == DRAGMODE_CROP) ||
      ((S == SYSMODE_DRAW || S == SYSMODE_FILL || S == SYSMODE_SELECT) && rectOrEllipse);
  // freeWindow is false both without a window and during a free transform, and it implies w is not
  // null.
  const bool freeWindow = w != nullptr && !w->isFreeTransform();
  const bool textEdit = w != nullptr && w->hasTextEdit();

  // Checks run in priority order, and the first match wins. Ctrl+Space gives zoom, with index 1
  // when Alt is added.
  if (k.ctrl && k.space) {
    AMode = SYSMODE_ZOOM;
    AIndex = k.alt ? 1 : 0;
    return true;
  }
  // Ctrl+Alt drags the pen size, except for selection and ruler tools and on a text layer.
  if (k.ctrl && k.alt && !k.space && !selectionTool && !rulerTool && freeWindow &&
      !w->activeLayerIsText()) {
    AMode = SYSMODE_GRABBER;
    AIndex = kGrabberKindPenSize;
    return true;
  }
  // Space alone picks the grabber's position kind, unless the document's text editor is open.
  if (k.space && !k.ctrl && !k.alt && w != nullptr && !textEdit) {
    AMode = SYSMODE_GRABBER;
    AIndex = kGrabberKindPosition;
    return true;
  }
  // Example: under the old scheme Alt alone gives rotation and Shift gives the spuit. Under the
  // new scheme Alt+Space rotates and Alt alone gives the spuit.
  const bool rotationKeys = oldScheme ? (k.alt && !k.ctrl && !k.shift && !k.space && freeWindow)
                                      : (k.alt && k.space && !k.ctrl);
  if (rotationKeys) {
    AMode = SYSMODE_GRABBER;
    AIndex = kGrabberKindRotation;
    return true;
  }
  const bool spuitKeys =
      oldScheme ? (k.shift && !k.ctrl && !k.alt && !k.space) : (k.alt && !k.ctrl && !k.space);
  const bool spuitBlocked = S == SYSMODE_ZOOM || (oldScheme && S == SYSMODE_GRABBER);
  if (spuitKeys && !selectionTool && !rulerTool && !spuitBlocked && freeWindow) {
    AMode = SYSMODE_SPUIT;
    AIndex = 0;
    return true;
  }
  // Already in zoom, the scheme's modifier (Ctrl old, Alt new) switches to index 1 and keeps
  // AMode.
  if (S == SYSMODE_ZOOM && (oldScheme ? k.ctrl : k.alt)) {
    AIndex = 1;
    return true;
  }
  // Ctrl moves the layer, with Shift in the old scheme and without it in the new, when the
  // preference allows it.
  const bool layerMoveKeys =
      (oldScheme ? (k.ctrl && k.shift) : (k.ctrl && !k.shift)) && !k.alt && !k.space;
  if (layerMoveKeys && FProfile.layerMoveWithCtrlKey && !FMode.FIsPlay() && freeWindow &&
      !textEdit && !rulerTool && !shapeTool) {
    AMode = SYSMODE_DRAG;
    AIndex = DRAGMODE_MOVE_LAYER;
    return true;
  }
  // The selection move depends on where the cursor is, so callers passing AKeyOnly skip it.
  if (!AKeyOnly && S == SYSMODE_SELECT && IsCursorOverSelection()) {
    AMode = SYSMODE_DRAG;
    AIndex = DRAGMODE_MOVE_SELECT;
    return true;
  }
  return false;
}

void TToolKeyState::HookSysMode(eSYSMODE AMode, int32_t AIndex) {
  // A nested hook is ignored so that the first saved pointer mode is not overwritten.
  if (FStatus.Contains(twsHookSysMode)) return;
  if (FMode.FIsPlay() && ModeFlagOf(AMode)) return;
  TToolSubKind sk{};
  if (!OperationClassToSubKind(AMode, AIndex, sk)) return;
  // The pointer mode and the variant are both saved; UnhookSysMode compares the variant to detect
  // a tool change made meanwhile.
  FOldToolSubKind_ = FMode.FToolSubMode();
  FHookToolMode = FMode.FToolMode();
  (void)FMode.ChangeToolSubMode(sk, false);
  FStatus.Include(twsHookSysMode);
}

void TToolKeyState::UnhookSysMode(bool AForceEnd) {
  if (!FStatus.Contains(twsHookSysMode)) return;
  // A tool chosen meanwhile (by a key, a button or the other pen end) has
  // set its own pointer mode; the remembered one belongs to the tool before
  // and would pair the new variant with the old tool's pointer mode.
  const TToolSubKind back =
      FMode.FToolMode() == FHookToolMode ? FOldToolSubKind_ : FMode.FToolSubMode();
  (void)FMode.ChangeToolSubMode(back, AForceEnd);
  FStatus.Exclude(twsHookSysMode);
}

// Returns false without a document or mask, while Shift is held, and while Ctrl (old scheme) or
// Alt (new scheme) is held.
bool TToolKeyState::IsCursorOverSelection() {
  IToolKeyWindow* w = FHost.Window();
  if (w == nullptr || !w->hasPaper() || !w->hasActiveMask()) return false;
  if (FHost.IsKeyDown(kVkShift)) return false;
  if (FHost.IsKeyDown(UseOldScheme() ? kVkControl : kVkMenu)) return false;
  // The cursor is mapped to paper coordinates at the shown image level, and the mask value there
  // must reach 128 of 255.
  const int32_t level = w->GetImageIndex();
  const TPoint paper = w->ViewPos2PaperPos(w->CursorClientPos(), level);
  return w->getViewMaskValue(paper, level) >= kSelectedMaskValue;
}

// ---- Pen ends

void TToolKeyState::SetStylusSwitch(TStylusSwitch AEnd) {
  // The end already in use and any value beyond ssTail are ignored.
  if (AEnd == FMode.FStylus() || AEnd > ssTail) return;
  // The guard marks a pen-end switch, so ChangeToolMode credits the outgoing variant to the other
  // end's tool.
  TPaletteGuard guard(FMode.FPalStat(), psStylusSwitchUpdate);
  FMode.SetStylus(AEnd);
  IToolKeyWindow* w = FHost.Window();
  // Two lookups: first the end's last tool kind, then that kind's last variant.
  if (w != nullptr && w->canPaint()) FMode.ChangeToolMode(FMode.LastTools(FMode.LastTool(AEnd)));
}

void TToolKeyState::InitColor() {
  FHost.SetForegroundColor(kOpaqueBlack);
  FHost.SetBackgroundColor(kOpaqueWhite);
}
