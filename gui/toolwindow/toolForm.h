// The tool window: the palettes and views of TToolViews with the tool change
// (TToolModeState), the brush dispatch (TPaintParamDispatch with the stroke
// state and renderers of TToolPaintObjects) and the drawing colours
// (TToolColorState) joined over them. It is the document windows' tool
// window (IDrawWindowTools, IToolWindowServices): they paint with its stroke
// and renderers, read its pointer mode, and report picks, transform
// parameters and figure positions to it. The main window reaches it through
// this class and it reaches the main window through TToolFormLinks.
#pragma once

#include <QRect>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "main/brush/paintParam.h"
#include "main/docwindow/drawWindowSurface.h"
#include "main/docwindow/inputHost.h"
#include "main/paper/paperHost.h"

class QWidget;
class CGradMngr;
class CPenMethodMngr;
class CPenRender;
class CPenRender5;
class CPenShapeMngr;
class CPenShapeObj;
class CShortCutMngr;
class CToneMngr;
class TPaintParamDispatch;
class TStroke;
class TDrawWindowPaintLink;
class TDocumentViewsState;
class IDocViewsWindow;
class TToolFormDocViews;
class TToolColorState;
class TToolFormKeys;
class TToolFormNibPopup;
class TListPopupForm;
class TToolKeyState;
class TToolFormPlayback;
class TToolModeState;
class TToolOptionView;
class TToolPaintObjects;
class TToolCursorTables;
class TToolViews;
class QAction;
class TPanelMenus;
class TSwatchMngr;
class TToolSettings;

// What the tool window asks of the main window; an unset link does nothing
// (or answers none).
struct TToolFormLinks {
  // The active document window and the cursor in its client coordinates.
  std::function<TDrawWindow*()> ActiveWindow;
  std::function<TPoint()> CursorPos;
  // The status bar's hint panel.
  std::function<void(const std::string&)> StatusHint;
  // The shortcut bindings, nullptr while none are loaded.
  std::function<const CShortCutMngr*()> ShortCuts;
  std::function<void(ePaintLevel)> SwitchPaintLevel;
  // Runs a main-window action by its name; false when none has the name.
  std::function<bool(std::string_view)> ExecuteAction;
  // The tablet's queued packets delivered.
  std::function<void()> FlushTablet;
};

class TToolForm final : public IDrawWindowTools, public IToolWindowServices {
 public:
  // The palettes are made beside AMainWindow, undocked; the brush, nib,
  // gradation and tone sets are the preset folder's defaults; the pencil is
  // the current tool, drawing in the colours the preferences hold (colorFG,
  // colorBG).
  TToolForm(QWidget& AMainWindow, TToolFormLinks ALinks);
  ~TToolForm() override;
  TToolForm(const TToolForm&) = delete;
  TToolForm& operator=(const TToolForm&) = delete;

  // ---- The components
  [[nodiscard]] TToolViews& Views() const { return *FViews; }
  [[nodiscard]] TToolModeState& ModeState() const { return *FMode; }
  [[nodiscard]] TPaintParamDispatch& Dispatch() const { return *FDispatch; }
  [[nodiscard]] TToolColorState& ColorState() const { return *FColor; }
  // The option view: its state, the transform panel's, the frames' events.
  [[nodiscard]] TToolOptionView& Options() const { return *FOptions; }

  // ---- Document views (toolFormDocViews.cpp): the navigator, loupe,
  // information, layer, mask and ruler views and the brush and nib list
  // buttons, bound to the shown document window.
  [[nodiscard]] TDocumentViewsState& DocViews() const;
  // The bound window as the views see it; nullptr while none is bound.
  [[nodiscard]] IDocViewsWindow* DocViewsWindow() const;

  // ---- What the documents paint with
  [[nodiscard]] TStroke& Stroke() const;
  [[nodiscard]] CPenRender& PenRender() const;
  [[nodiscard]] CPenRender5& PenRender5() const;
  [[nodiscard]] CGradMngr& GradMngr() const { return *FGradMngr; }
  [[nodiscard]] CToneMngr& ToneMngr() const { return *FToneMngr; }
  [[nodiscard]] CPenMethodMngr& Brushes() const { return *FBrushes; }
  [[nodiscard]] CPenShapeObj* SelectedNib() const;

  // ---- Tool and colour choice
  // Makes a variant current as its menu item does; false for a value that
  // names no variant.
  bool SelectTool(TToolDetail ATool);
  // The foreground colour chosen (24-bit, blue lowest), as the colour view's
  // picker chooses it.
  void ChooseForegroundColor(Cardinal AColour);

  // ---- The main window's calls
  // The default layout beside the main window's client area (screen
  // coordinates).
  void ResetPosition(const QRect& AMainClient);
  // The remembered variants of the tool keys and the Alt-click cycles,
  // rebuilt from the main window's shortcut bindings.
  void setLastTools();
  void setNextDetails();
  void InitFirstTime();
  // The current brush pushed into the stroke state and the attached
  // document window.
  void DispatchPaintParam();
  // The tool strip (the sixteen buttons, the colour cell, the gradation and
  // tone checks) enabled exactly when the attached document window runs no
  // free transform, and shown from the tool change's state.
  void UpdateToolView();
  void SetMainClosing(bool AClosing) { FMainClosing = AClosing; }
  // The views out of their palettes, the manager, the views, the stroke
  // state; once (the destructor runs it when it has not run).
  void Destroy();

  // IDrawWindowTools
  [[nodiscard]] TToolSubKind ToolSubMode() const override;
  [[nodiscard]] TToolDetail ToolMode() const override;
  [[nodiscard]] bool TemporaryToolSubMode(TToolSubKind& ASubKind) const override;
  [[nodiscard]] TDrawWindow* ShownWindow() const override { return FShownWindow; }
  void SetWindow(TDrawWindow* AWindow) override;
  void setDragObjectMode(bool AOn) override { FDragObjectMode = AOn; }
  [[nodiscard]] bool DragObjectMode() const { return FDragObjectMode; }
  [[nodiscard]] bool MainWindowClosing() const override { return FMainClosing; }
  void flushTabletPackets() override;
  [[nodiscard]] bool useZoomAntialias() const override;
  [[nodiscard]] bool BrushGhost() const override;
  // The brush outline's half size the dispatch or the zoom set last.
  [[nodiscard]] sSize GhostSize() const override;
  // The zoom factor: the nib gauge of the layout in use shows the nib at it
  // and the outline follows it.
  void SetNibGaugeScale(Single AFactor);
  [[nodiscard]] Single NibGaugeScale() const { return FNibGaugeScale; }
  [[nodiscard]] bool ShowGhostCenter() const override;
  [[nodiscard]] bool UseGrabCtrl() const override;
  void SetChildWinMax(bool AValue) override;
  void SetToolSubMode(TToolSubKind ASubKind) override;
  // The transform panel's calls go to the option view's transform state.
  void InitTransformParam(const sFPos& AAnchor) override;
  void setTransDat(const sFPos& AAnchor) override;
  void setTransScale(Single AWidth, Single AHeight) override;
  void setTransAngle(Single ADegrees) override;
  [[nodiscard]] Single FreeTransformRotation() const override;
  void SetFreeTransformRotation(Single ADegrees) override;
  // A transform started or ended: the tool strip and the option view follow.
  void UpdateTransformViews(bool AMask) override;
  void updateOptionRuler(bool AShow) override;
  void SetStatusHint(const std::string& AText) override;
  // A transform is about to start: ruler editing ends.
  void EndRulerEdit() override;
  // A text edit locks the option panels that would change the document and
  // releases them at its end (toolFormText.cpp); the option view refreshed.
  void initTextEdit(bool AEnabled) override;
  void UpdateOptionView() override;

  // IToolWindowServices
  [[nodiscard]] TToolSubKind FToolSubMode() const override;
  [[nodiscard]] TToolDetail FToolMode() const override { return ToolMode(); }
  // The temporary pointer modes and the mouse buttons go to the keys
  // (toolFormKeys.cpp).
  bool CheckSysMode(eSYSMODE& AMode, int32_t& ASub, bool AKeysOnly) override;
  void HookSysMode(eSYSMODE AMode, int32_t ASub) override;
  void UnhookSysMode(bool AEnding) override;
  void HookMouse() override;
  void UnhookMouse() override;
  // The navigator, grabber, information view and loupe of the document
  // views (toolFormDocViews.cpp).
  void SetDisplayScale(double AZoom) override;
  void SetDisplayCenter(Single x, Single y) override;
  void SetDisplayRotation(Single ARadians) override;
  void SetGrabberMirror(bool AMirror) override;
  [[nodiscard]] bool grabberControlVisible() const override;
  void ResetGrabberScale() override;
  void UpdateInfomationView(Single x, Single y) override;
  void UpdateInfomationViewOption(Single x, Single y, TInfomationViewOption AOption) override;
  [[nodiscard]] sFPos InformationPosition(TInfomationViewOption AOption) const {
    return FInformation[AOption];
  }
  [[nodiscard]] bool loupeVisible() const override;
  void UpdateLoupeView(Single x, Single y, bool AFix) override;
  void SetForegroundColor(Cardinal AColour) override;
  void SetBackgroundColor(Cardinal AColour) override;
  void StartPickupColor(TColorPickerDst /*ADst*/) override {}
  void EndPickupColor(TColorPickerDst /*ADst*/) override {}
  // The working copy's size: for a bitmap nib its shape scale in percent,
  // else its radius in pixels.
  [[nodiscard]] Single GetSelectNibRadius() const override;
  // The size control takes the value (in its own unit, as
  // GetSelectNibRadius answers); its change writes and pushes the brush.
  void SetPenRadius(Single ARadius) override;
  // The document windows' tool cursors (cursor numbers).
  [[nodiscard]] int32_t PaintModeCursor(TPaintMode AMode) const override;
  [[nodiscard]] int32_t SubModeCursor(TToolSubKind ASubKind) const override;
  // Both cursor tables filled again from the preferences (at start and after
  // the preferences change); the active document window shows its cursor
  // anew.
  void SetCursorTable();
  [[nodiscard]] const TToolCursorTables& CursorTables() const { return *FCursors; }
  [[nodiscard]] Single GetRealRadiusMax() const override { return 500; }
  [[nodiscard]] Single GetRealRadiusMin() const override { return 0.5f; }

  // ---- Playback: the playback panel while the active document plays a
  // record (the panel is also the event players' tool window).
 public:
  [[nodiscard]] TToolFormPlayback& Playback() const { return *FPlayback; }
  // Playback mode on or off; nothing when it is already so.
  void SetPlayMode(bool AIsPlay);
  // The replayed stroke of a document of paint level 1 or 2; false (the
  // panel keeps what it showed) otherwise.
  bool SetPlayStroke(const TStroke& AStroke);
  // The replayed colours (blue lowest).
  void SetPlayColor(Cardinal AForeground, Cardinal ABackground);
  // The option view's caption and the play button's glyph.
  void ShowPlayPause(std::string_view ACaption, bool APaused, bool AOwnButton);
  // The progress bar of the layout in use: APos of ACount, the playback
  // started at AStart (the toolkit clock). True: shown.
  bool SetPlayProgress(uint32_t APos, uint32_t ACount, uint32_t AStart);

 private:
  Single FNibGaugeScale = 1;
  std::unique_ptr<TToolFormPlayback> FPlayback;
  // ---- end of playback

 private:
  class TModeWindow;
  class TModeHost;
  class TModeViews;
  class TWorkingCopy;
  class TDispatchHost;
  class TColorHost;
  friend class TModeHost;
  friend class TModeViews;
  friend class TWorkingCopy;
  friend class TDispatchHost;
  friend class TColorHost;

  void BindViews();
  // The brush list: a brush chosen, the working copy written, the list's
  // paint mode or collection changed.
  void BindBrushList();
  // The colour views shown from the colour state.
  void ShowColors();
  void ShowToolButtons();

  TToolFormLinks FLinks;
  std::unique_ptr<CPenMethodMngr> FBrushes;
  std::unique_ptr<CPenShapeMngr> FNibs;
  std::unique_ptr<CGradMngr> FGradMngr;
  std::unique_ptr<CToneMngr> FToneMngr;
  std::unique_ptr<TToolPaintObjects> FPaint;
  std::unique_ptr<TToolViews> FViews;
  std::unique_ptr<TModeWindow> FModeWindow;
  std::unique_ptr<TModeHost> FModeHost;
  std::unique_ptr<TModeViews> FModeViews;
  std::unique_ptr<TWorkingCopy> FWorking;
  std::unique_ptr<TDispatchHost> FDispatchHost;
  std::unique_ptr<TColorHost> FColorHost;
  std::unique_ptr<TToolModeState> FMode;
  std::unique_ptr<TPaintParamDispatch> FDispatch;
  std::unique_ptr<TToolColorState> FColor;
  std::unique_ptr<TDrawWindowPaintLink> FDispatchWindow;
  std::unique_ptr<TToolOptionView> FOptions;
  std::unique_ptr<TToolCursorTables> FCursors;
  // The brush list's selected row as last seen: a change event with another
  // row is a brush chosen, with the same row a write of the working copy.
  int32_t FBrushListRow = -1;

  // Document views: made after the option view, released before the views.
  friend class TToolFormDocViews;
  std::unique_ptr<TToolFormDocViews> FDocViewsLink;

  // ---- Settings, preset pop-ups and panel menus (toolFormPresets.cpp)
 public:
  // The swatch palette the swatch list and its pop-up show.
  [[nodiscard]] TSwatchMngr& Swatches() const;
  [[nodiscard]] TToolSettings& Settings() const;
  [[nodiscard]] TPanelMenus& PanelMenus() const;
  // Whether the application may close: modified collections saved or asked
  // about as the preference PresetSaveAsQuit says.
  [[nodiscard]] bool CanClose();
  // The tool window's state into the preferences, before their section
  // "window" is written; true.
  bool SaveSettings();
  // Changed preferences applied; true.
  bool UpdateSettings();
  // The main window's client area (screen coordinates) the saved layout is
  // restored beside at the first start-up.
  void SetLayoutClient(const QRect& AMainClient) { FLayoutClient = AMainClient; }
  // The main window's actions the layer and mask menus follow, by name;
  // unset or nullptr for none.
  std::function<QAction*(std::string_view)> FindMainAction;

 private:
  class TPresetHost;
  class TSettingsViews;
  class TPanelHost;
  class TSetHost;
  struct TPresetParts;
  struct TPresetPartsDeleter {
    void operator()(TPresetParts* AParts) const;
  };
  // After the views are bound: the swatch palette, the settings, the menus,
  // the pop-ups' set commands and the editors.
  void CreatePresetParts();
  // Before the controls go: the editors and the set commands uninstalled.
  void FreePresetParts();
  // The panel menus built and the layer and mask items bound to the main
  // window's actions (the tool change's first start-up).
  void AttachPanelMenus();
  void LoadToolSettings();
  std::unique_ptr<TPresetParts, TPresetPartsDeleter> FPresets;
  QRect FLayoutClient;
  // ---- end of settings, preset pop-ups and panel menus

  TDrawWindow* FShownWindow = nullptr;
  std::array<sFPos, 4> FInformation{};
  bool FDragObjectMode = false;
  bool FMainClosing = false;
  bool FDestroyed = false;
  // The colour views are being set from the colour state.
  bool FShowingColors = false;
  Cardinal FStrokeFg = 0x000000, FStrokeBg = 0xFFFFFF;

  // ---- Keys, stylus ends and temporary tools (toolFormKeys.cpp)
 public:
  [[nodiscard]] TToolKeyState& Keys() const;
  // The main window's key routing: HookKey at every key down, ProcessKey
  // with the ss bits (Shift 1, Alt 2, Ctrl 4) for a key nothing before the
  // tool window took (true when it was consumed), UnhookKey at every key up.
  void HookKey();
  bool ProcessKey(uint16_t AKey, uint32_t AShift);
  void UnhookKey();
  // The pen end in use changed (the tablet's packets).
  void SetStylusSwitch(TStylusSwitch AEnd);

 private:
  friend class TToolFormKeys;
  // Made after the tool change, freed before it.
  std::unique_ptr<TToolFormKeys> FKeys;

  // ---- The nib gauge's pop-up (toolFormNibPopup.cpp)
 public:
  // The nib pop-up the gauge's drop arrow opened; nullptr while none is.
  [[nodiscard]] TListPopupForm* NibPopup() const;

 private:
  // Made after the option view and the dispatch, freed before the controls.
  std::unique_ptr<TToolFormNibPopup> FNibPopup;
};

// The main window's tool window: made at its first activation, freed at its
// shut-down.
[[nodiscard]] std::unique_ptr<TToolForm> CreateToolForm(QWidget& AMainWindow, TToolFormLinks ALinks);
void FreeToolForm(std::unique_ptr<TToolForm>& AForm);
