// The program's main window (TMainForm): a frame of document windows in a
// QMdiArea, with the seven-panel status bar, the 250 ms status timer and the
// 10 ms event timer that steps a playing record, the modal bookkeeping, the
// tablet context, the program's cursors and the plain tool window. It is
// the application shell the documents read (IAppShell) and the main window
// of the document windows' input and playback.
//
// Where the other pieces of the shell plug in: the command-line files open
// at first activation through the file opener (SetFileOpener; file
// dispatch), the keys and the wheel through the application's event filter
// (input routing), a second start through the single instance. Menus, the
// tool bar, the shortcut keys and the status pop-ups are declared below and
// answer as if nothing ran.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
class TDrawWindowWidget;
class TTabletAdapter;
class TTabletMessagePoster;
class TToolForm;
class TDocViewUndoSave;

// "Quillorama 5.5", the caption and the warnings' second part; "Quillorama".
inline constexpr std::string_view kMainFormAppName = "Quillorama 5.5";
inline constexpr std::string_view kMainFormShortName = "Quillorama";
// "5.5.21".
[[nodiscard]] std::string FormatProgramVersion();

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
};

class TMainForm final : public QMainWindow,
                        public IAppShell,
                        public IMainWindowServices,
                        public ITabletPaintHost,
                        public IEventPlayHost {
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

  // Opens a command-line or handed-over file; the window showing it or
  // nullptr. The file dispatch installs its own opener; until it does, the
  // main window opens records, native documents and pictures itself.
  using TFileOpener = std::function<TDrawWindowWidget*(TMainForm&, const std::string&)>;
  void SetFileOpener(TFileOpener AOpener) { FOpener = std::move(AOpener); }
  TDrawWindowWidget* openFile(const std::string& APath);
  // The built-in opener (the stand-in until the file dispatch).
  TDrawWindowWidget* OpenFileDirect(const std::string& APath);

  // ---- Timers and idle
  void UpdateEnable(bool AEnable);
  [[nodiscard]] bool fastUpdt() const { return FFastUpdt; }
  // AppIdle: true when more idle calls are wanted.
  bool AppIdle();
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
  void outputStatus();
  void outputStatusZoom(double APercent);
  void outputStatusRot(double ADegrees);
  void outputStatusReso(int32_t AWidth, int32_t AHeight);
  void outputStatusAllMemory(uint64_t ABytes);
  void outputStatusLayerMemory(uint64_t ABytes);
  void outputStatusUndoMemory(uint64_t ABytes);
  void outputStatusTabletType(int32_t AIndex);
  void outputStatusTabletMode(bool AFlag);
  void SetStatusType(TStatusType AType) { FStatusType = AType; }
  [[nodiscard]] QLabel& StatusPanelLabel(eStatusItem AItem) const { return *FPanels[AItem]; }
  // Panels re-laid for the bar's width (the hint panel takes the rest).
  void StatusBarResize();

  // ---- Modal forms
  // Shows AForm modally through the modal runner and returns its result;
  // 2 (cancel) without showing it while another shows through here.
  int32_t doShowModal(QDialog& AForm);
  [[nodiscard]] bool bModalShow() const { return FModalShow; }
  [[nodiscard]] bool canModalAction() const { return !FModalShow; }

  // ---- Tablet
  bool openTablet();
  void closeTablet();
  [[nodiscard]] TWinTab32& Tablet() { return *FTablet; }
  [[nodiscard]] TTabletQueue& TabletQueue() { return *FTabletQueue; }
  void SetDisableTablet(bool ADisable) { FDisableTablet = ADisable; }

  // ---- Warnings
  // Queues the warning; shown when the event loop comes to it.
  bool postMsgWarningOut(const std::string& AText);

  // ---- Captions and help
  [[nodiscard]] static std::string makeVersionCaption(bool AFirst);
  void setAppCaption(const std::string& AText);
  // The help in "help/index.html" beside the program, through the desktop;
  // a warning naming the file when it cannot be shown.
  bool showHelp();
  // "index.html" beside the program, else the web help page.
  bool showWebHelp();
  bool showHomePage();
  bool showContributePage();

  // ---- Paint level
  [[nodiscard]] bool getPaintLevelDW(ePaintLevel& ALevel) const;
  void switchPaintLevel(ePaintLevel ALevel);

  // ---- Declared for the actions, menus and shortcuts.
  // NOT BUILT YET: the shortcut dispatch, the menus, the tool bar and the
  // status pop-ups. False: no key taken, nothing shown.
  bool execShortCutKey(uint16_t /*AKey*/, uint32_t /*AShift*/) { return false; }
  bool execSysShortCutKey(uint16_t /*AKey*/, uint32_t /*AShift*/) { return false; }
  bool showStatusPopup(eStatusItem /*AItem*/) { return false; }
  bool buildMenus() { return false; }
  bool buildToolBar() { return false; }
  // NOT BUILT YET: the new-image dialog; 2, nothing made.
  int32_t showNewImageDialog() { return 2; }
  // NOT BUILT YET: the text editor over the canvas.
  [[nodiscard]] bool isTextEditing() const { return false; }
  // The status panel clicked (the pop-ups are not built; the tablet panel
  // reopens the tablet).
  void StatusBarClick(eStatusItem AItem);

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
  [[nodiscard]] bool tabletPaints() const override;
  void SetStatusTimer(bool AEnabled) override;
  void SetCursorPaperPos(const TPoint& APos) override { FCsrPos = APos; }
  [[nodiscard]] TPoint GetCursorPaperPos() const override { return FCsrPos; }
  void SetLastStroke(uint32_t AMillis) override { FLastStroke = AMillis; }
  [[nodiscard]] uint32_t LastStroke() const { return FLastStroke; }
  [[nodiscard]] bool getCommandFromKey(uint16_t /*AKey*/, bool /*AShift*/, uint16_t& /*ACommand*/,
                                       bool /*AAlt*/, bool /*ACtrl*/) const override {
    return false;
  }
  void ShowWarning(const std::string& AText) override;
  void PostCloseRequest() override;
  void RepeatLastFilter() override {}
  void ActivateNextWindow(bool ANext) override;
  [[nodiscard]] std::vector<SOtherWindow> otherWindows() const override;
  void SetOtherWindowCaption(size_t AIndex, const std::string& ACaption) override;
  void ShowStatus(const std::string& AZoom, const std::string& ARotation, bool AClear) override;
  void ShowStatusRotation(const std::string& ARotation) override;
  void outputStatusHint(const std::string& AHint) override;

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
  [[nodiscard]] bool movingToolBar() const override { return false; }
  [[nodiscard]] bool pointOverClient(TPoint AScreen) const override;
  void SetStylusSwitch(TStylusSwitch /*AEnd*/) override {}
  [[nodiscard]] TToolSubKind FToolSubMode() const override;

  // IEventPlayHost
  [[nodiscard]] uint32_t NowMs() const override;
  void ProcessMessages() override;
  void SetPlayProgress(uint32_t APos, uint32_t ACount) override;
  void UpdateEnable() override { UpdateEnable(true); }
  [[nodiscard]] int32_t EventCapacity() const override;
  [[nodiscard]] bool PlayAntiOff() const override;
  [[nodiscard]] bool useZoomAntialias() const override;

 protected:
  void closeEvent(QCloseEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  bool event(QEvent* AEvent) override;

 private:
  void Trace(std::string_view AName) const;
  void doFirstActivate();
  void WindowActivated(TDrawWindowWidget* AWidget);
  // A viewer run whose record ended: waits, then closes with its code.
  void CheckViewerEnd(TDrawWindowWidget& AWidget);
  void FormDestroy();
  void BuildStatusBar();
  void LoadPreferences();

  SMainFormStart FStart;
  QMdiArea* FArea;
  QTimer* FTimer1;
  QTimer* FEventTimer;
  QLabel* FPanels[stiMaxNum]{};
  std::unique_ptr<TTabletQueue> FTabletQueue;
  std::unique_ptr<TWinTab32> FTablet;
  TTabletMessagePoster* FTabletPoster = nullptr;
  TTabletAdapter* FTabletAdapter = nullptr;
  std::unique_ptr<TToolForm> FTool;
  std::unique_ptr<TDocViewUndoSave> FUndoSave;
  IAppShell* FPreviousShell = nullptr;
  TFileOpener FOpener;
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
  bool FFastUpdt = false;
  bool FMenuLoop = false;
  bool FDisableTablet = false;
  bool FModalShow = false;
  QDialog* FFormModal = nullptr;
  bool FDestroying = false;
  bool FViewerEnding = false;
};
