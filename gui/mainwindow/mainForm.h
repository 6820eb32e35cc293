// The program's main window (TMainForm): a frame of document windows in a
// QMdiArea, with the seven-panel status bar, the 250 ms status timer and the
// 10 ms event timer that steps a playing record, the modal bookkeeping, the
// tablet context, the program's cursors and the tool window. It is
// the application shell the documents read (IAppShell) and the main window
// of the document windows' input and playback.
//
// Every file reaches it through the file dispatch (the command line at first
// activation, a drop, a second start, the recent files); the keys, the wheel
// and the tablet's packets pass its application event filter (the input
// routing) before any window has them; a second start finds it through the
// single-instance server it owns. It owns the action list with its execute
// handlers, the menus, the tool bar, the status bar's pop-ups and the
// shortcut manager whose keys run the actions; the actions' rules read it
// (IActionState), their handlers call it (IActionHost) and the pop-ups ask
// it (IStatusPopupHost).
#pragma once

#include <QMainWindow>
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/mainwindow/actionHandlers.h"
#include "gui/mainwindow/fileDispatch.h"
#include "gui/mainwindow/mainActions.h"
#include "gui/mainwindow/statusPopups.h"
#include "gui/mainwindow/inputRouter.h"
#include "gui/mainwindow/singleInstance.h"
#include "gui/mainwindow/statusTexts.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/inputHost.h"
#include "main/docwindow/tabletInput.h"
#include "main/docwindow/tabletQueue.h"
#include "main/docwindow/windowPlayback.h"
#include "main/paper/paperHost.h"
#include "main/raster/simdSupport.h"

class QDialog;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class CShortCutMngr;
class TCustomDockView;
class TDrawWindowWidget;
class TInputRoutingFilter;
class TMainActionList;
class TMainMenus;
class TMainToolBar;
class TMainUndoSave;
class TShortCutDispatch;
class TTabletAdapter;
class TToolForm;

// "Quillorama 5.5", the caption and the warnings' second part; "Quillorama".
inline constexpr std::string_view kMainFormAppName = "Quillorama 5.5";
inline constexpr std::string_view kMainFormShortName = "Quillorama";
// "5.5.21".
[[nodiscard]] std::string FormatProgramVersion();
// The viewer's wait of ASeconds before its window closes, in the timer's
// milliseconds: none for a negative wait, the timer's longest for one beyond.
[[nodiscard]] int ViewerCloseDelayMs(int32_t ASeconds);

// Where the main window's life steps are told, in order (tests record them).
class IMainFormTrace {
 public:
  virtual ~IMainFormTrace() = default;
  virtual void Step(std::string_view AName) = 0;
};

// What the main window starts with.
struct SMainFormStart {
  // The command line's file arguments, in order, opened at first activation.
  std::vector<std::string> files;
  // The render settings of the command line: RenderMode and ViewerMode set
  // for a viewer run, whose window plays the first record and closes.
  SRenderSettings settings;
  int32_t viewerWaitSeconds = 0;
  // The tablet service; nullptr: the program's own queue of the toolkit's
  // pen events.
  ITabletLibrary* tabletLibrary = nullptr;
  IMainFormTrace* trace = nullptr;
  // The settings file the recent files are loaded from at creation and
  // stored into when the window is freed; empty: they are not kept.
  std::string recentFilesStore;
};

class TMainForm final : public QMainWindow,
                        public IAppShell,
                        public IMainWindowServices,
                        public IInputRoutingHost,
                        public IEventPlayHost,
                        public IFileDispatchHost,
                        public ISingleInstanceHost,
                        public IActionState,
                        public IActionHost,
                        public IStatusPopupHost {
 public:
  // FormCreate: see the steps in the source.
  explicit TMainForm(SMainFormStart AStart, QWidget* AParent = nullptr);
  ~TMainForm() override;

  // ---- Activation
  // TMainForm.AppActivate: the first activation when pending, the idle
  // updates re-evaluated, the active document window activated.
  void AppActivate();
  void AppDeactivate();
  [[nodiscard]] bool firstActivatePending() const { return FFirstActivate; }

  // ---- Document windows
  // AC: the active document window, nullptr for none.
  [[nodiscard]] TDrawWindowWidget* AC() const;
  [[nodiscard]] QMdiArea& Area() const { return *FArea; }
  [[nodiscard]] std::vector<TDrawWindowWidget*> DocumentWindows() const;
  // CreateMDIChild: a new document window (WindowCounter raised first),
  // maximised when it is the only one and childWinMax is set.
  TDrawWindowWidget* CreateMDIChild(const std::string& ACaption);
  // The document windows side by side, in rows and columns as near square
  // as they fit, the last row taking the rest of the width.
  void TileChildren();
  void CalcMDIChildrenFormSize();
  [[nodiscard]] int32_t WindowCounter() const { return FWindowCounter; }

  // openFile of the file dispatch: the window that shows the file, or
  // nullptr. A new window is placed again once its paper's size is known.
  TDrawWindowWidget* openFile(const std::string& APath);
  // The file commands: open by kind, new documents, Save, drops, the recent
  // files and the window list.
  [[nodiscard]] TFileDispatch& FileDispatch() override { return *FDispatch; }
  [[nodiscard]] TMRUPathList& fileMRUList() { return FFileMRUList; }
  // The widget of a document window of this frame; nullptr for another.
  [[nodiscard]] TDrawWindowWidget* WidgetOf(const TDrawWindow& AWindow) const;
  // The files of a drop, in order (WMDropFiles).
  void DropFiles(const std::vector<std::string>& APaths);

  // ---- The single instance
  // Answers later starts from now on: the server listens on the socket of
  // the claim, which it holds until ReleaseInstanceMutex. False, the claim
  // released, when it cannot listen.
  bool ListenForOtherStarts(TInstanceMutex AMutex);
  [[nodiscard]] bool InstanceServerListening() const;
  // The server closed and the claim released; again is harmless.
  void ReleaseInstanceMutex();

  // ---- Timers and idle
  void UpdateEnable(bool AEnable);
  [[nodiscard]] bool fastUpdt() const { return FFastUpdt; }
  // AppIdle: true when more idle calls are wanted. Installed at the first
  // activation: it runs whenever the event loop has nothing left to do.
  bool AppIdle();
  [[nodiscard]] bool idleInstalled() const { return FIdleInstalled; }
  void Timer1Timer();
  void EventTimerTimer();
  void updateStatus();
  void playEventStep(TDrawWindowWidget* AWindow);
  bool updateEventPlayCaption(TDrawWindowWidget* AWindow, uint32_t ATime, uint32_t ACount,
                              uint32_t APosition);
  // The clock of playback and its progress reports (tests give their own).
  void SetClock(std::function<uint32_t()> AClock) { FClock = std::move(AClock); }
  void SetMenuLoop(bool AOn) { FMenuLoop = AOn; }
  [[nodiscard]] bool StatusTimerActive() const;

  // ---- Status bar
  void outputStatusText(const std::string& AText, eStatusItem AItem);
  [[nodiscard]] std::string statusText(eStatusItem AItem) const;
  void outputStatus() override;
  void outputStatusZoom(double APercent);
  void outputStatusRot(double ADegrees);
  void outputStatusReso(int32_t AWidth, int32_t AHeight);
  void outputStatusAllMemory(uint64_t ABytes);
  void outputStatusLayerMemory(uint64_t ABytes);
  void outputStatusUndoMemory(uint64_t ABytes);
  void outputStatusTabletType(int32_t AIndex) override;
  void outputStatusTabletMode(bool AFlag) override;
  void SetStatusType(TStatusType AType) { FStatusType = AType; }
  [[nodiscard]] QLabel& StatusPanelLabel(eStatusItem AItem) const { return *FPanels[AItem]; }
  // The strip of the seven panels side by side, the width of the bar less
  // the bar's own margins.
  [[nodiscard]] QWidget& StatusPanelStrip() const { return *FPanelStrip; }
  // Panels re-laid for the strip's width (the hint panel takes the rest).
  void StatusBarResize();

  // ---- Modal forms
  // Shows AForm modally through the modal runner and returns its result;
  // 2 (cancel) without showing it while another shows through here.
  int32_t doShowModal(QDialog& AForm) override;
  [[nodiscard]] bool bModalShow() const { return FModalShow; }
  [[nodiscard]] bool canModalAction() const { return !FModalShow; }
  bool canModalAction() override { return !FModalShow; }

  // ---- Tablet
  // The context opens over the input routing's window and follows the
  // application's activation: open while active, closed while not.
  bool openTablet() override;
  void closeTablet() override;
  void WMActivateApp(bool AActive);
  [[nodiscard]] TWinTab32& Tablet() { return *FTablet; }
  [[nodiscard]] TTabletQueue& TabletQueue() { return *FTabletQueue; }
  void SetDisableTablet(bool ADisable) override { FDisableTablet = ADisable; }
  [[nodiscard]] TInputRoutingFilter& Routing() const { return *FRouting; }

  // ---- Warnings
  // Queues the warning; shown when the event loop comes to it.
  bool postMsgWarningOut(const std::string& AText);

  // ---- Captions and help
  [[nodiscard]] static std::string makeVersionCaption(bool AFirst);
  void setAppCaption(const std::string& AText);
  // The help in "help/index.html" beside the program, through the desktop;
  // a warning naming the file when it cannot be shown.
  bool showHelp() override;
  // "index.html" beside the program, else the web help page.
  bool showWebHelp() override;
  bool showHomePage() override;
  bool showContributePage() override;

  // ---- Paint level
  [[nodiscard]] bool getPaintLevelDW(ePaintLevel& ALevel) const;
  void switchPaintLevel(ePaintLevel ALevel);

  // ---- Actions, menus, tool bar, shortcuts and status pop-ups
  [[nodiscard]] TMainActionList& Actions() const { return *FActions; }
  // Runs the handler of the action of the name (the tool window's buttons,
  // pop-ups, list menus and drops call it), without the action's enabling
  // rule; false for a name of no action.
  bool ExecuteActionByName(std::string_view AName);
  [[nodiscard]] TMainActionHandlers& Handlers() const { return *FHandlers; }
  [[nodiscard]] TMainMenus& Menus() const { return *FMenus; }
  [[nodiscard]] TMainToolBar& ToolBar() const { return *FToolBar; }
  [[nodiscard]] TStatusPopups& Popups() const { return *FPopups; }
  [[nodiscard]] TShortCutDispatch& ShortCuts() const { return *FShortCuts; }
  // The status panel's pop-up opened at AGlobalPos (the zoom, angle and size
  // panels only with a document window); false when none opened.
  bool showStatusPopup(eStatusItem AItem, const QPoint& AGlobalPos);
  // File > New: the new-image dialog, then the document; mrOk when one was
  // made, else mrCancel.
  TModalResult showNewImageDialog();
  // The status panel clicked at AGlobalPos: the zoom, angle, size and
  // tablet panels open their pop-ups, the tablet's state panel reopens the
  // tablet. A press of the left button on a panel clicks it.
  void StatusBarClick(eStatusItem AItem, const QPoint& AGlobalPos);

  // ---- Closing
  // The exit status of the run: the result code of a viewer run, else 0.
  [[nodiscard]] int32_t ExitCode() const { return FExitCode; }
  [[nodiscard]] bool destroying() const { return FDestroying; }
  void savePosition();

  [[nodiscard]] TToolForm* Tool() const { return FTool.get(); }
  [[nodiscard]] TSupportSIMDType SupportSIMDType() const { return FSupportSIMDType; }

  // IAppShell
  [[nodiscard]] TStroke* GetStroke() const override;
  [[nodiscard]] CPenRender* GetPenRender() const override;
  [[nodiscard]] CPenRender5* GetPenRender5() const override;
  [[nodiscard]] CPenShapeObj* selectedPenShapeObj() const override;
  [[nodiscard]] CToneMngr* GetMainToneMngr() const override { return nullptr; }
  [[nodiscard]] CGradMngr* GetGradMngr() const override;
  [[nodiscard]] ePaintLevel paintLevel() const override { return FPaintLevel; }
  [[nodiscard]] int32_t undoMax() const override;
  [[nodiscard]] bool titleFullpath() const override;
  [[nodiscard]] int32_t documentWindowCounter() const override { return FWindowCounter; }
  [[nodiscard]] uint32_t TransformAnchorPos() const override;
  [[nodiscard]] int32_t wandLimit() const override;
  [[nodiscard]] int32_t wandTarget() const override;
  [[nodiscard]] int32_t fillLimit() const override;
  [[nodiscard]] int32_t fillTarget() const override;
  [[nodiscard]] bool UseOldShortCut() const override;

  // IMainWindowServices
  [[nodiscard]] const SInputPreferences& preferences() const override { return FPreferences; }
  // The document windows' input preferences read again from the profile.
  void LoadPreferences();
  [[nodiscard]] bool tabletPaints() const override;
  void SetStatusTimer(bool AEnabled) override;
  void SetCursorPaperPos(const TPoint& APos) override { FCsrPos = APos; }
  [[nodiscard]] TPoint GetCursorPaperPos() const override { return FCsrPos; }
  void SetLastStroke(uint32_t AMillis) override { FLastStroke = AMillis; }
  [[nodiscard]] uint32_t LastStroke() const { return FLastStroke; }
  // The shortcut manager's command for the key; false before the manager
  // holds the key.
  [[nodiscard]] bool getCommandFromKey(uint16_t AKey, bool AShift, uint16_t& ACommand, bool AAlt,
                                       bool ACtrl) const override;
  void ShowWarning(const std::string& AText) override;
  void PostCloseRequest() override;
  // The document window's key command for the repeat with the dialog: the
  // repeat action's handler, which reads the Alt key itself.
  void RepeatLastFilter() override;
  void ActivateNextWindow(bool ANext) override;
  [[nodiscard]] std::vector<SOtherWindow> otherWindows() const override;
  void SetOtherWindowCaption(size_t AIndex, const std::string& ACaption) override;
  void ShowStatus(const std::string& AZoom, const std::string& ARotation, bool AClear) override;
  void ShowStatusRotation(const std::string& ARotation) override;
  void outputStatusHint(const std::string& AHint) override;

  // IInputRoutingHost. The text stage is the active document window's; the
  // shortcut keys go to the shortcut dispatch, the tool keys to the tool
  // window (mainFormKeys.cpp; before it is made a key is not consumed).
  [[nodiscard]] bool isTextEditing() const override;
  bool textWndProc(STextMessage& AMsg) override;
  void HookKey() override;
  void UnhookKey() override;
  bool ProcessKey(uint16_t AKey, uint32_t AShift) override;
  // One of the tool window's palettes (mainFormToolWindow.cpp); false
  // before the tool window is made.
  [[nodiscard]] bool toolWindowHasWindow(const QWidget* ATopLevel) const override;
  bool execShortCutKey(uint16_t AKey) override;
  bool execSysShortCutKey(uint16_t AKey, bool AShift, bool AAlt, bool ACtrl) override;
  [[nodiscard]] bool shortCutManagerActive() const override;
  [[nodiscard]] bool hasCustomTextEditor() const override;
  bool checkKeyboardAccelarator(uint16_t AKey, uint32_t AData) override;
  bool checkSysKeydownAccelarator(uint16_t AKey, uint32_t AData) override;
  bool checkSysKeyupAccelarator(uint16_t AKey, uint32_t AData) override;
  void UpdateControls() override;
  [[nodiscard]] QWidget* mainWindowWidget() const override {
    return const_cast<TMainForm*>(this);
  }
  [[nodiscard]] QWidget* activeDocumentWidget() const override;
  [[nodiscard]] TWinTab32* tablet() const override { return FTablet.get(); }

  // ITabletPaintHost
  [[nodiscard]] bool hasActiveWindow() const override { return AC() != nullptr; }
  [[nodiscard]] bool nowResizeWindow() const override;
  [[nodiscard]] bool canUseTools() const override;
  [[nodiscard]] bool isEventPlaying() const override;
  [[nodiscard]] bool isStrokingNow() const override;
  int32_t doPaint(Single x, Single y, Single prs, TStroke& strk, bool tb, bool AConvert) override;
  void chkStrokeEnd(Single x, Single y, TStroke& strk, bool tb, bool add, bool AConvert) override;
  void setSnapEnd() override;
  void SetAutoScrollTimer(bool AEnabled) override;
  [[nodiscard]] bool DrawToolMode() const override;
  [[nodiscard]] bool DrawToolMode() override;
  [[nodiscard]] bool movingToolBar() const override;
  [[nodiscard]] bool pointOverClient(TPoint AScreen) const override;
  // The tool window's pen end (mainFormKeys.cpp).
  void SetStylusSwitch(TStylusSwitch AEnd) override;
  [[nodiscard]] TToolSubKind FToolSubMode() const override;

  // IEventPlayHost: the played document's views in the tool window
  // (mainFormDocViews.cpp).
  void UpdateLayerWin() override;
  void UpdateSelectWin() override;
  void UpdateRulerWin() override;
  void UpdatePenMtdWin() override;
  void UpdatePenShpWin() override;
  void UpdatePreview() override;

  // IEventPlayHost
  [[nodiscard]] uint32_t NowMs() const override;
  void ProcessMessages() override;
  void SetPlayProgress(uint32_t APos, uint32_t ACount) override;
  void UpdateEnable() override { UpdateEnable(true); }
  [[nodiscard]] int32_t EventCapacity() const override;
  [[nodiscard]] bool PlayAntiOff() const override;
  [[nodiscard]] bool useZoomAntialias() const override;
  // The playback panel of the tool window (mainFormPlayback.cpp).
  void SetPlayMode(bool AOn) override;
  void SetPlayStroke(const TStroke& AStroke) override;
  void ShowEventColors(Cardinal AFore, Cardinal ABack) override;
  void ShowPlayPause(std::string_view ACaption, bool APaused, bool AOwnButton) override;
  [[nodiscard]] bool UseOldOptionView() const override;

  // IFileDispatchHost
  [[nodiscard]] TDrawWindow* CreateMDIChild() override;
  [[nodiscard]] std::vector<TDrawWindow*> DrawWindows() const override;
  [[nodiscard]] TDrawWindow* ActiveDrawWindow() const override;
  void FocusWindow(TDrawWindow& AWindow) override;
  bool CloseWindow(TDrawWindow& AWindow) override;
  void ReleaseWindow(TDrawWindow& AWindow) override;
  void UpdateCaption(TDrawWindow& AWindow) override;
  void UpdateControls(TDrawWindow& AWindow) override;
  [[nodiscard]] std::string WindowCaption(const TDrawWindow& AWindow) const override;
  void ToolWindowSetWindow(TDrawWindow* AWindow) override;
  // The tool window's layer, mask and ruler views refreshed, or only their
  // lists laid out again (mainFormDocViews.cpp).
  void UpdateToolLists() override;
  void RelayoutToolLists() override;
  void EventPlayStarted(TDrawWindow& AWindow) override;
  void ShowWarning(std::string_view AText) override;
  void ShowInformation(std::string_view AText) override;
  [[nodiscard]] TModalResult ConfirmYesNo(std::string_view AText) override;
  void ShowStatusHint(std::string_view AText) override;
  void SetWaitCursor(bool AWait) override;
  // Also ISingleInstanceHost's: restored when minimised, raised, activated.
  void BringToFront() override;
  [[nodiscard]] IClipboard& Clipboard() override;
  // A render or viewer run whose file opened nothing ends with the code and
  // its marker.
  void RenderQuit(const std::string& APath, int32_t ACode) override;
  [[nodiscard]] bool silentFileIO() const override;
  [[nodiscard]] bool UseDateFileName() const override;

  // ISingleInstanceHost
  bool OpenHandedOverFile(const std::string& APath) override;

  // The stroke's drawing colour when playback started.
  uint32_t m_thenColor = 0;

  // ---- IActionState (mainFormActions.cpp)
  // hasDocument (also IStatusPopupHost's): a document window with its
  // document is active.
  [[nodiscard]] bool hasDocument() override;
  [[nodiscard]] int32_t documentCount() override;
  [[nodiscard]] bool isModalFormShowing() override { return FModalShow; }
  [[nodiscard]] bool canAcceptFileCmd() override;
  [[nodiscard]] bool isEditTextLayer() override;
  // The undo and redo steps of the text being edited (0 without an edit).
  [[nodiscard]] int32_t textUndoCount() override;
  [[nodiscard]] int32_t textRedoCount() override;
  // The characters selected in the edited text (0 without an edit).
  [[nodiscard]] int32_t textSelectCount() override;
  [[nodiscard]] bool clipboardHasImage() override;
  [[nodiscard]] bool clipboardHasText() override;
  [[nodiscard]] bool hasPrinter() override;
  [[nodiscard]] bool hasLastFilter() override;
  [[nodiscard]] std::string lastFilterName() override;
  [[nodiscard]] int32_t eventWait() override;
  // Also IActionHost's: the tool bar is shown (dvToolBar), the tool window's
  // palette is shown (dvToolBox), a dock view's display state is displayed
  // (the others); the last two false before the tool window is made.
  [[nodiscard]] bool isViewDisplayed(TDockView AView) override;
  [[nodiscard]] bool canAcceptEditCmd(bool netOK, bool playOK, bool needPause,
                                      bool ACheckStroking) override;
  [[nodiscard]] bool canAcceptMaskCmd(bool netOK, bool playOK, bool needPause,
                                      bool ACheckStroking) override;
  // Also IStatusPopupHost's.
  [[nodiscard]] bool canChangeView() override;
  [[nodiscard]] bool canSave() override;
  [[nodiscard]] bool canSaveEvent() override;
  [[nodiscard]] bool isFreeTransform() override;
  [[nodiscard]] bool isEventPlaying() override;
  [[nodiscard]] bool isEventPlayPaused() override;
  [[nodiscard]] bool supportEventPlayPause() override;
  [[nodiscard]] bool isEventRecording() override;
  [[nodiscard]] bool isEventProtected() override;
  [[nodiscard]] bool canUndo() override;
  [[nodiscard]] bool canRedo() override;
  [[nodiscard]] bool isActiveMaskEnable() override;
  [[nodiscard]] bool canDeleteWithSelect() override;
  [[nodiscard]] bool SelectedMultipleLayers() override;
  [[nodiscard]] bool ActiveLayerIsLayerset() override;
  [[nodiscard]] bool ActiveLayerIsRasterLayer() override;
  [[nodiscard]] bool ActiveLayerIsTextLayer() override;
  [[nodiscard]] bool canEditActiveLayerAlpha() override;
  [[nodiscard]] bool canMaskProtect() override;
  [[nodiscard]] bool SelectedLayersIsClipped() override;
  [[nodiscard]] bool SelectedLayersIsProtectedMask() override;
  [[nodiscard]] bool hasFileName() override;
  [[nodiscard]] bool isModified() override;
  [[nodiscard]] bool CanZoomAuto() override;
  // The active document window is maximised in the frame. The main window's
  // own state is QWidget::isMaximized.
  [[nodiscard]] bool isMaximized() override;
  [[nodiscard]] bool canUseRuler() override;
  [[nodiscard]] bool isViewMirrored() override;
  [[nodiscard]] bool isGridVisible() override;
  [[nodiscard]] bool isZoomAntialias() override;
  // The active window's snap switch and what it snaps to.
  [[nodiscard]] bool isSnap() override;
  [[nodiscard]] bool isSnapToGrid() override;
  [[nodiscard]] bool isSnapToRuler() override;
  [[nodiscard]] bool isNetworkPaper() override;
  [[nodiscard]] bool CanLayerAdd() override;
  [[nodiscard]] bool CanLayerDelete() override;
  [[nodiscard]] bool CanLayerCombLower() override;
  [[nodiscard]] bool canSplitLayerWithMask() override;
  [[nodiscard]] bool isClippingGroup() override;
  [[nodiscard]] int32_t getVisibleLayerCount() override;
  [[nodiscard]] int32_t layerCount() override;
  [[nodiscard]] bool isActiveLayerVisible() override;
  [[nodiscard]] bool ActiveLayerHasExtendSize() override;
  [[nodiscard]] int32_t getMaskCount() override;
  [[nodiscard]] bool hasActiveMask() override;
  [[nodiscard]] bool isActiveMaskExtend() override;
  [[nodiscard]] int32_t getRulerCount() override;
  [[nodiscard]] bool bEnbMask() override;
  [[nodiscard]] bool bVisMask() override;
  [[nodiscard]] bool bVisCanvasCol() override;

  // ---- IActionHost (mainFormActions.cpp)
  [[nodiscard]] TDrawWindow* ActiveDrawWindow() override;
  [[nodiscard]] CAppProfile& Profile() override;
  // The tool window's stroke; asked only with a document window, which the
  // tool window comes before.
  [[nodiscard]] TStroke& Stroke() override;
  [[nodiscard]] CShortCutMngr& ShortCutMngr() override { return *FShortCutMngr; }
  [[nodiscard]] bool AltKeyDown() override;
  // The picture open dialog (kind ofAllImagesR in loadPath at
  // pictLoadExtIdx, both kept), then the chosen path opened.
  void openFileDialog() override;
  // The record open dialog, then the chosen record played (paused when
  // asked).
  void openEventDialog() override;
  void CloseMainWindow() override;
  // True while the window still exists after the step.
  bool playEventStep(TDrawWindow& AWindow) override;
  [[nodiscard]] bool isWindowMaximized(TDrawWindow& AWindow) override;
  void RestoreWindow(TDrawWindow& AWindow) override;
  // The shortcut manager's keys bound to the actions' captions (the
  // actions' own keys cleared while it holds bindings).
  void setShortCutKey() override;
  void SaveShortCuts() override;
  void ArrangeWindows(EArrange AHow) override;
  void SetToolBarVisible(bool AVisible) override;
  // The tool window's answers, false before it is made
  // (mainFormToolWindow.cpp).
  bool setLastTools() override;
  bool setNextDetails() override;
  bool UpdateSettings() override;
  bool UpdateToolView() override;
  bool UpdateOptionView(int32_t AParam) override;
  // The tool window's document views; false before it is made
  // (mainFormDocViews.cpp).
  bool UpdateLayerView(int32_t AIndex = -1) override;
  bool UpdateNavigatorView() override;
  bool UpdateMaskView() override;
  bool UpdateRulerView(int32_t AParam) override;
  bool UpdatePenMtdView() override;
  bool UpdatePenNibView() override;
  bool FPreviewMakeImage() override;
  bool SetDisplaySize(int32_t AWidth, int32_t AHeight) override;
  bool SetDisplayRotation(float ADegrees) override;
  bool SetLoupeBackground(bool ACanvas) override;
  // The grabber control laid over the shown document window; told that its
  // visibility changed, it redraws there.
  [[nodiscard]] bool grabberControlVisible() override;
  bool SendGrabberVisibleChanged() override;
  // The tool window's palette hidden when shown, shown in its place when
  // hidden.
  bool ToggleToolBox() override;
  // The pane holding the dock view collapsed or expanded; false for the
  // palette and the tool bar, and for a view in no pane.
  bool SetViewPaneCollapsed(TDockView AView, bool ACollapsed) override;
  [[nodiscard]] bool isViewPaneCollapsed(TDockView AView) override;
  // The dock view displayed (its pane, tab and palette shown).
  bool SetViewDisplay(TDockView AView) override;
  // Every dock view back in its default place beside the frame's client.
  bool ResetPosition() override;

  // ---- IStatusPopupHost (mainFormActions.cpp)
  [[nodiscard]] bool hasWindow() override { return AC() != nullptr; }
  [[nodiscard]] int32_t viewScale() override;
  [[nodiscard]] Single viewDegree() override;
  [[nodiscard]] sSize viewportSize() override;
  // The view zoomed about its viewport's centre (AFixed is that centre).
  void ChangeZoom(int32_t AScale, bool alt, const TPoint& AFixed, bool AUpdateView) override;
  void dispatchRotate(Single deg, bool first) override;
  [[nodiscard]] TStatusType statusType() override { return FStatusType; }
  void setStatusType(TStatusType AType) override { FStatusType = AType; }
  [[nodiscard]] bool tabletIsEnable() override;
  [[nodiscard]] bool tabletIsOpened() override;
  [[nodiscard]] int32_t tabletType() override;
  void setTabletType(int32_t AType) override;
  void setDrawToolMode(bool AFlag) override;

 protected:
  void closeEvent(QCloseEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  bool event(QEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;

 private:
  void Trace(std::string_view AName) const;
  void doFirstActivate();
  // The first activation once the event loop turns, unless one ran.
  void QueueFirstActivate();
  void WindowActivated(TDrawWindowWidget* AWidget);
  // A viewer run whose record ended: waits, then closes with its code.
  void CheckViewerEnd(TDrawWindowWidget& AWidget);
  // The viewer run ends with the code: the main window closes after the
  // viewer's wait.
  void EndViewerRun(int32_t ACode);
  void FormDestroy();
  void BuildStatusBar();
  void InstallIdle();
  // The actions, their handlers, the menus, the tool bar, the pop-ups and
  // the shortcut dispatch made and joined (FormCreate).
  void BuildActions();
  // The filter commands' dialogs, modal show, owner and tool colours, and
  // their removal when the window goes.
  void InstallFilters();
  void RemoveFilters();
  // The frame's client area on the screen, the tool window's default layout
  // lies beside.
  [[nodiscard]] QRect ToolLayoutClient() const;
  // The tool window's dock view of a view action; nullptr for the palette,
  // the tool bar and before the tool window is made.
  [[nodiscard]] TCustomDockView* ToolDockView(TDockView AView) const;
  // A window the file dispatch made just now placed for its paper's size.
  TDrawWindowWidget* PlaceOpened(TDrawWindow* AWindow,
                                 const std::vector<TDrawWindowWidget*>& ABefore);
  // The sub-windows one above the other, each the area's full width.
  void TileRows();

  SMainFormStart FStart;
  QMdiArea* FArea;
  QTimer* FTimer1;
  QTimer* FEventTimer;
  QWidget* FPanelStrip = nullptr;
  QLabel* FPanels[stiMaxNum]{};
  std::unique_ptr<TTabletQueue> FTabletQueue;
  std::unique_ptr<TWinTab32> FTablet;
  TTabletAdapter* FTabletAdapter = nullptr;
  // The application's event filter; owned by the form, freed first.
  TInputRoutingFilter* FRouting = nullptr;
  std::unique_ptr<TToolForm> FTool;
  TMRUPathList FFileMRUList;
  std::unique_ptr<TMainUndoSave> FUndoSave;
  std::unique_ptr<TFileDispatch> FDispatch;
  std::unique_ptr<TSingleInstanceServer> FInstanceServer;
  // The clipboard of new documents made from it.
  std::unique_ptr<IClipboard> FClipboard;
  IAppShell* FPreviousShell = nullptr;
  std::function<uint32_t()> FClock;
  SInputPreferences FPreferences;
  TSupportSIMDType FSupportSIMDType = stNoCPUID;
  ePaintLevel FPaintLevel = PAINT_LEVEL_Qr5;
  TStatusType FStatusType = stSize;
  TDrawWindowWidget* FActivated = nullptr;
  TPoint FCsrPos{0, 0};
  uint32_t FLastStroke = 0;
  uint32_t FEventCapTime = 0;
  int32_t FWindowCounter = 0;
  int32_t FExitCode = 0;
  bool FFirstActivate = true;
  // The first activation is queued for the first show.
  bool FFirstActivateQueued = false;
  bool FFastUpdt = false;
  bool FMenuLoop = false;
  bool FDisableTablet = false;
  bool FModalShow = false;
  QDialog* FFormModal = nullptr;
  bool FDestroying = false;
  bool FViewerEnding = false;
  bool FIdleInstalled = false;
  bool FInIdle = false;
  QMetaObject::Connection FIdleConnection;
  std::unique_ptr<CShortCutMngr> FShortCutMngr;
  std::unique_ptr<TMainActionList> FActions;
  std::unique_ptr<TMainActionHandlers> FHandlers;
  std::unique_ptr<TMainMenus> FMenus;
  std::unique_ptr<TMainToolBar> FToolBar;
  std::unique_ptr<TStatusPopups> FPopups;
  std::unique_ptr<TShortCutDispatch> FShortCuts;
};
