// The tool window's keys and pen: the commands a key reaches through the
// shortcut bindings, the key-held tool that goes back to the previous
// variant when the key is released after a hold, the temporary pointer
// modes that modifier keys select inside the document window, and the two
// ends of the stylus, each coming back to its own tool.
//
// Every change of tool goes through the tool change (TToolModeState); the
// rest of the tool window, the document window, the keyboard and the hold
// timer are reached through the interfaces below, so the state machine runs
// without a screen and with a test clock.
#pragma once

#include <cstdint>

#include "main/brush/toolModel.h"
#include "main/raster/geomRecords.h"

class CAppProfile;
class CShortCutMngr;
class TToolModeState;

// The document window the tool window is attached to.
class IToolKeyWindow {
 public:
  virtual ~IToolKeyWindow() = default;
  [[nodiscard]] virtual bool isFreeTransform() const = 0;
  // The general edit guard with its default switches (other paper modes and
  // playback refused, refused while a stroke is drawn).
  [[nodiscard]] virtual bool canAcceptEditCmd() = 0;
  // Completes an object (layer or selection) moved by keys.
  virtual void dragMoveObjectExecute() = 0;
  // A stroke is being drawn, and whether the window replays recorded events.
  [[nodiscard]] virtual bool isStrokingNow() const = 0;
  [[nodiscard]] virtual bool isEventPlaying() const = 0;
  // It accepts edit commands, no free transform runs and no text is edited.
  [[nodiscard]] virtual bool canPaint() = 0;
  // The window holds a document; the questions below answer false (and 0)
  // without one.
  [[nodiscard]] virtual bool hasPaper() const = 0;
  // The document's own text editor is open (FHasCustomTextEditor).
  [[nodiscard]] virtual bool hasTextEdit() const = 0;
  [[nodiscard]] virtual bool hasActiveMask() const = 0;
  [[nodiscard]] virtual bool activeLayerIsText() const = 0;
  // The mouse cursor in the window's client coordinates.
  [[nodiscard]] virtual TPoint CursorClientPos() const = 0;
  // The view image level the window shows now, a client point as a paper
  // point of that level, and the active mask's value there (0..255).
  [[nodiscard]] virtual int32_t GetImageIndex() const = 0;
  [[nodiscard]] virtual TPoint ViewPos2PaperPos(TPoint AClient, int32_t ALevel) const = 0;
  [[nodiscard]] virtual int32_t getViewMaskValue(TPoint APaper, int32_t ALevel) const = 0;
};

// The rest of the tool window and the application, as the keys reach them.
class IToolKeyHost {
 public:
  virtual ~IToolKeyHost() = default;
  // nullptr while no document window is attached.
  [[nodiscard]] virtual IToolKeyWindow* Window() = 0;
  // nullptr while no bindings are loaded (then no key names a command).
  [[nodiscard]] virtual const CShortCutMngr* ShortCuts() const = 0;
  // Whether a key (kVkShift, kVkControl, kVkMenu, kVkSpace) is held now.
  [[nodiscard]] virtual bool IsKeyDown(uint16_t AVirtualKey) const = 0;

  // ---- palettes and tool buttons
  // Every floating palette hidden (the docking manager's minimized state).
  [[nodiscard]] virtual bool PalettesMinimized() const = 0;
  virtual void SetPalettesMinimized(bool AMinimized) = 0;
  // The drop-down menu of the tool's button is open at this moment.
  [[nodiscard]] virtual bool ToolMenuOpen(TToolKind ATool) const = 0;
  // The ruler view's ruler-edit button: enabled, and its click handler,
  // run after the button's down state (TToolModeState's) has been toggled.
  [[nodiscard]] virtual bool RulerButtonEnabled() const = 0;
  virtual void BtnRulerClick() = 0;

  // ---- colours and opacity
  virtual void ExChangeColors() = 0;
  // $AARRGGBB, as the document window reports picked colours.
  virtual void SetForegroundColor(Cardinal AColour) = 0;
  virtual void SetBackgroundColor(Cardinal AColour) = 0;
  // APercent 10 to 100.
  virtual void SetToolDensity(int32_t APercent) = 0;

  // ---- brushes, gradations, nib and stroke method
  // The brush drop-down (FDrpPenMtd), respectively the gradation drop-down
  // (FDrpGrad), selects the item before (-1) or after (+1) the selected one,
  // notifying its change; at either end of the list it stays.
  virtual void SelectPenMtdStep(int32_t ADelta) = 0;
  virtual void SelectGradStep(int32_t ADelta) = 0;
  virtual void DispatchPaintParam() = 0;
  virtual void SetPenNibSizeNext(bool AShift) = 0;
  virtual void SetPenNibSizePrev(bool AShift) = 0;
  virtual void SetPenNibRotCW() = 0;
  virtual void SetPenNibRotACW() = 0;
  // AMethod 0..6: free hand, line, curve, polyline, rectangle, ellipse,
  // polygon.
  virtual void SetStrokeOpt(int32_t AMethod) = 0;

  // ---- the layer list (run only once the window accepted the edit)
  virtual void InsertActiveLayerNext() = 0;
  virtual void InsertActiveLayerPrev() = 0;
  virtual void SelectNextVisible() = 0;
  virtual void SelectPreviousVisible() = 0;
};

// The hold timer (FToolShiftTimer). Its owner calls
// TToolKeyState::ToolShiftTimerElapsed at each tick while it is enabled.
class IToolShiftTimer {
 public:
  virtual ~IToolShiftTimer() = default;
  // Enables the timer with its first tick AIntervalMs from now.
  virtual void Start(uint32_t AIntervalMs) = 0;
  virtual void Stop() = 0;
  [[nodiscard]] virtual bool Enabled() const = 0;
};

enum TToolWindowState : uint8_t {
  // The key that is down has done its work; its auto-repeat is swallowed.
  twsToolModeChanged,
  // The tool key was held past the hold time: the tool is temporary.
  twsToolShiftMode,
  // A key is down.
  twsHookKey,
  // A mouse drag runs in the document window.
  twsHookMouse,
  // A temporary pointer mode is in force.
  twsHookSysMode,
};

class TToolWindowStatus {
 public:
  [[nodiscard]] bool Contains(TToolWindowState AState) const { return (FBits & Bit(AState)) != 0; }
  void Include(TToolWindowState AState) { FBits = uint8_t(FBits | Bit(AState)); }
  void Exclude(TToolWindowState AState) { FBits = uint8_t(FBits & ~Bit(AState)); }
  [[nodiscard]] bool Empty() const { return FBits == 0; }

 private:
  static constexpr uint8_t Bit(TToolWindowState AState) { return uint8_t(1u << AState); }
  uint8_t FBits = 0;
};

// Command numbers of the shortcut bindings that the keys run here besides
// the tool commands (512 to 800, the variants' commands).
inline constexpr uint16_t kCmdSwapColors = 816;
inline constexpr uint16_t kCmdInitColors = 817;
inline constexpr uint16_t kCmdRulerEdit = 832;
inline constexpr uint16_t kCmdToolDensity10 = 1344;  // .. 1353: 100 %
inline constexpr uint16_t kCmdPrevBrush = 1354;
inline constexpr uint16_t kCmdNextBrush = 1355;
inline constexpr uint16_t kCmdNibSizeUp = 1356;
inline constexpr uint16_t kCmdNibSizeDown = 1357;
inline constexpr uint16_t kCmdNibRotCW = 1358;
inline constexpr uint16_t kCmdNibRotACW = 1359;
inline constexpr uint16_t kCmdLayerNext = 1360;
inline constexpr uint16_t kCmdLayerPrev = 1361;
inline constexpr uint16_t kCmdNextVisibleLayer = 1362;
inline constexpr uint16_t kCmdPrevVisibleLayer = 1363;
inline constexpr uint16_t kCmdStrokeFreeHand = 1365;  // .. 1371: polygon
inline constexpr uint16_t kCmdMinRadiusUp = 1373;
inline constexpr uint16_t kCmdMinRadiusDown = 1374;

// The tool a tool command (a variant's command, 512 to 800) selects; false
// for every other command.
[[nodiscard]] bool ToolKindOfCommand(uint16_t ACommand, TToolKind& ATool);

class TToolKeyState {
 public:
  // The hold time is read here once (ToolShiftStartTime); the other
  // preferences are read at each use. FOldToolMode starts as the current
  // variant, FOldToolSubKind as tskDrawLocus.
  TToolKeyState(const CAppProfile& AProfile, TToolModeState& AMode, IToolKeyHost& AHost,
                IToolShiftTimer& ATimer);
  TToolKeyState(const TToolKeyState&) = delete;
  TToolKeyState& operator=(const TToolKeyState&) = delete;

  // ---- Keys (the main window calls these)
  // A key down that nothing before the tool window took; AShift holds the
  // ss bits (Shift 1, Alt 2, Ctrl 4). True when the key was consumed. Keys
  // during a free transform are left to others; during playback only the
  // hand and zoom keys act.
  bool ProcessKey(uint16_t AKey, uint32_t AShift);
  // Every key down, before ProcessKey.
  void HookKey();
  // Every key up: a tool held past the hold time goes back to the variant
  // before it, unless a mouse drag runs (then at the mouse up).
  void UnhookKey();
  void StartToolShiftTimer();
  void ToolShiftTimerElapsed();

  // ---- Mouse buttons in the document window
  void HookMouse();
  void UnhookMouse();

  // ---- Temporary pointer modes
  // Whether the keys held now select a temporary pointer mode and which
  // (AMode, AIndex); without one the pair names the current pointer mode.
  // AKeyOnly leaves out the selection move, which depends on the cursor.
  // Nothing is asked (and the pair left as it is) while a stroke is drawn.
  [[nodiscard]] bool CheckSysMode(eSYSMODE& AMode, int32_t& AIndex, bool AKeyOnly);
  // Enters the pointer mode of the pair, remembering the current one; a
  // second hook is ignored, and so is a pair that names no pointer mode or
  // a mode that edits the document during playback.
  void HookSysMode(eSYSMODE AMode, int32_t AIndex);
  // Back to the remembered pointer mode (ending the running operation with
  // AForceEnd), or, when the variant changed meanwhile, to the pointer mode
  // it set; ignored without a hook.
  void UnhookSysMode(bool AForceEnd);
  [[nodiscard]] bool IsCursorOverSelection();

  // ---- Pen ends
  // The pen end in use changed: the new end's tool comes back in its last
  // variant when the document window can paint now; otherwise only the end
  // is stored.
  void SetStylusSwitch(TStylusSwitch AEnd);

  // Command 817: foreground opaque black, background opaque white.
  void InitColor();

  // ---- State
  [[nodiscard]] const TToolWindowStatus& FToolWindowStatus() const { return FStatus; }
  [[nodiscard]] TToolDetail FOldToolMode() const { return FOldToolMode_; }
  [[nodiscard]] TToolSubKind FOldToolSubKind() const { return FOldToolSubKind_; }
  // The hold time in milliseconds, as read at construction.
  [[nodiscard]] uint32_t ToolShiftInterval() const { return FToolShiftInterval; }

 private:
  [[nodiscard]] bool RunCommand(uint16_t ACommand, uint16_t AKey, uint32_t AShift);
  [[nodiscard]] bool StepBrushOrGradation(int32_t ADelta);
  void RunLayerCommand(uint16_t ACommand);
  [[nodiscard]] bool UseOldScheme() const;

  const CAppProfile& FProfile;
  TToolModeState& FMode;
  IToolKeyHost& FHost;
  IToolShiftTimer& FTimer;
  uint32_t FToolShiftInterval;
  TToolWindowStatus FStatus;
  TToolDetail FOldToolMode_;
  TToolSubKind FOldToolSubKind_ = tskDrawLocus;
  // The variant when the temporary pointer mode was entered.
  TToolDetail FHookToolMode = tdPencil4;
};
