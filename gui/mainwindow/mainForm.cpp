/*
 * Runs the main window. It owns the MDI area with the document windows, plus the action list,
 * menus, tool bar, status panels, tablet context, shortcut manager and file dispatch, and it is
 * the host interface each document window calls back into. The constructor sets up everything that
 * needs no tool window. The first activation (doFirstActivate) creates the tool window, loads the
 * shortcuts, installs the idle hook and opens the files given at start; CreateMDIChild forces it
 * if a window is wanted earlier. A 250 ms timer, and the idle hook while fast updates are on, keep
 * the status panels moving, and a 10 ms timer steps event playback. Closing lets each document
 * refuse first, then saves placement, and FormDestroy tears down windows before the shell they
 * read.
 */
#include "gui/mainwindow/mainForm.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

#include "gui/base/cursorTable.h"
#include "gui/base/modalRunner.h"
#include "gui/docwindow/drawWindowWidget.h"
#include "gui/docwindow/qtClipboard.h"
#include "gui/docwindow/tabletAdapter.h"
#include "gui/forms/messageDlgs.h"
#include "gui/forms/shellOpen.h"
#include "gui/forms/shortCutFile.h"
#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"
#include "gui/mainwindow/docDialogs.h"
#include "gui/mainwindow/inputRoutingFilter.h"
#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/mainCursors.h"
#include "gui/mainwindow/mainMenus.h"
#include "gui/mainwindow/mainToolBar.h"
#include "gui/mainwindow/shortCutDispatch.h"
#include "gui/mainwindow/sizeDialogs.h"
#include "gui/mainwindow/mainUndoSave.h"
#include "gui/mainwindow/rulerDialogs.h"
#include "gui/text/fontWindow.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/dockFloatForm.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/formPlacement.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/filters/filterCommands.h"
#include "main/paper/Paper.h"
#include "main/shell/appProfile.h"
#include "main/shell/shortCutManager.h"
#include "main/toolwindow/toolColorState.h"
#include "main/ui/colorPickerValue.h"

namespace {

// The maker's pages (the web help in English, the home page, the page that
// asks for contributions) and its web domain.
constexpr const char* kWebDomain = "quillorama.example.org";
constexpr const char* kWebHelpPage = "https://quillorama.example.org/help/en/index.html";
constexpr const char* kHomePage = "https://quillorama.example.org/";
constexpr const char* kContributePage = "https://quillorama.example.org/contribute.html";
// The recent files the File menu keeps.
constexpr uint8_t kFileMRUMax = 9;

// Milliseconds since the first call. The timer starts lazily inside a function-local static, so
// zero is the moment of the first call, not program start. The cast to 32 bits wraps the value
// every 2^32 ms.
uint32_t ElapsedMs() {
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return uint32_t(timer.elapsed());
}

}  // namespace

// Converts seconds to a QTimer delay. Negative input becomes 0, and the product is computed in 64
// bits and clamped to int's maximum. For example, 5 gives 5000, while 3000000 gives 2147483647
// instead of overflowing.
int ViewerCloseDelayMs(int32_t ASeconds) {
  const int64_t ms = std::max<int64_t>(0, ASeconds) * 1000;
  return int(std::min<int64_t>(ms, std::numeric_limits<int>::max()));
}

// Formats three numbers as dotted parts, with the last one zero-padded to at least two digits by
// the precision. These numbers give "5.5.21"; a last part of 7 would print as "07".
std::string FormatProgramVersion() {
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d.%2.2d", 5, 5, 21);
  return text;
}

// FormCreate. Steps the program keeps no counterpart for (the component
// object library) are left out; the actions carry their command ids from
// the catalogue.
TMainForm::TMainForm(SMainFormStart AStart, QWidget* AParent)
    : QMainWindow(AParent),
      FStart(std::move(AStart)),
      FArea(new QMdiArea(this)),
      FTimer1(new QTimer(this)),
      FEventTimer(new QTimer(this)),
      FClock(&ElapsedMs) {
  // The document area becomes the central widget first, so every later step that adds or lists
  // sub-windows has FArea in place.
  setCentralWidget(FArea);
  // A viewer run closed before its record ended has no result.
  if (FStart.settings.RenderMode) FExitCode = kRenderError;
  // Installs this window as the application shell and keeps the one it replaces, so FormDestroy
  // can put that one back.
  FPreviousShell = SetAppShell(this);
  // The dialog families are registered before any document can exist. FormDestroy removes each of
  // them again.
  InstallSizeDialogs();
  InstallDocDialogs();
  InstallRulerDialogs();
  InstallFilters();
  InstallFontWindow();
  FClipboard = std::make_unique<TQtClipboard>();
  Trace("setAppCaption");
  setAppCaption(makeVersionCaption(false));
  Trace("recentFiles");
  // The recent-file list saves itself under this store and key. Load reads the saved entries
  // before SetMaximum trims them to kFileMRUMax.
  FFileMRUList.AutoSaveName = FStart.recentFilesStore;
  FFileMRUList.AutoSaveKey = "fileMRU";
  (void)FFileMRUList.Load();
  // Cut to its newest paths.
  (void)FFileMRUList.SetMaximum(kFileMRUMax);
  // The undo and save helper shares the recent-file list. It reaches the tool window through a
  // lambda because FTool stays null until the first activation.
  FUndoSave = std::make_unique<TMainUndoSave>(FFileMRUList);
  FUndoSave->SetToolWindow([this] { return FTool.get(); });
  FDispatch = std::make_unique<TFileDispatch>(*this, FFileMRUList);
  Trace("controlBar");
  // Must run before the shortcut manager is made below, because it creates FShortCuts, which is
  // handed that manager afterwards.
  BuildActions();
  Trace("loadCursors");
  (void)loadCursors();
  Trace("modalCleared");
  // Cleared explicitly because doShowModal refuses any form while FModalShow is set.
  FModalShow = false;
  FFormModal = nullptr;
  // The application's activation reaches AppActivate through event(); the
  // hint goes to the status bar; the message hook is the input routing's.
  Trace("appEvents");
  // The tablet opens onto this filter's target, so the filter must exist before openTablet runs
  // below. FormDestroy closes the tablet before deleting it.
  FRouting = new TInputRoutingFilter(*this, this);
  // Application activation reopens the tablet and deactivation closes it, through WMActivateApp.
  if (qApp != nullptr)
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState AState) { WMActivateApp(AState == Qt::ApplicationActive); });
  Trace("tablet");
  const CAppProfile& profile = AppProfile();
  ITabletLibrary* library = FStart.tabletLibrary;
  // Without a library from the caller, the window uses its own queue over the Qt virtual screen.
  // Only that case gets a TTabletAdapter, which each new document window receives in
  // CreateMDIChild.
  if (library == nullptr) {
    FTabletQueue = std::make_unique<TTabletQueue>(STabletDeviceInfo{}, QtVirtualScreen());
    library = FTabletQueue.get();
  }
  // Enabled unless the profile ignores the tablet. When it is disabled, openTablet returns false
  // without trying.
  FTablet = std::make_unique<TWinTab32>(library, !profile.ignoreTablet, profile.tabletType);
  if (FTabletQueue) FTabletAdapter = new TTabletAdapter(*FTabletQueue, this);
  (void)openTablet();
  Trace("helpCaptions");
  Trace("shortCutMngr");
  // The manager gets its preset path here but loads nothing until doFirstActivate. FShortCuts,
  // built without a manager in BuildActions, receives it now.
  FShortCutMngr = std::make_unique<CShortCutMngr>(profile.presetPath);
  FShortCuts->SetManager(FShortCutMngr.get());
  FEventCapTime = 0;
  FMenuLoop = false;
  FDisableTablet = false;
  Trace("appVersionID");
  AppProfile().appVerID = 30;
  Trace("firstActivate");
  // The first-activation flag gates doFirstActivate in AppActivate and in the queued activations
  // from the first show and exposure.
  FFirstActivate = true;
  FLastStroke = 0;
  Trace("acceptDrops");
  setAcceptDrops(true);
  Trace("placement");
  // Starts at 1024x768. The saved position applies if either coordinate is non-negative, and the
  // saved size only when the window was not maximized and both sizes are non-negative. For
  // example, a saved position of (-1, -1) keeps the toolkit's default place. KeepFormOnScreen then
  // brings the window back onto a screen.
  resize(1024, 768);
  if (profile.mainWinPos.x >= 0 || profile.mainWinPos.y >= 0)
    move(profile.mainWinPos.x, profile.mainWinPos.y);
  if (!profile.mainWinMax && profile.mainWinSize.x >= 0 && profile.mainWinSize.y >= 0)
    resize(profile.mainWinSize.x, profile.mainWinSize.y);
  if (profile.mainWinMax) setWindowState(windowState() | Qt::WindowMaximized);
  (void)KeepFormOnScreen(*this);
  Trace("statusBar");
  BuildStatusBar();
  // stSize makes outputStatus show the paper's size in the size panel until the status type is
  // changed.
  FStatusType = stSize;
  outputStatusTabletType(profile.tabletType);
  outputStatusTabletMode(profile.DrawToolMode);
  Trace("timer");
  // Every 250 ms, Timer1Timer updates the status panels and runs the active window's own input
  // timer.
  FTimer1->setInterval(250);
  connect(FTimer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  FTimer1->start();
  // Every 10 ms, playback of the active window advances one step.
  FEventTimer->setInterval(10);
  connect(FEventTimer, &QTimer::timeout, this, [this] { EventTimerTimer(); });
  FEventTimer->start();
  FWindowCounter = 0;
  LoadPreferences();
  // Qt passes nullptr when no sub-window is active any more, for example after the last one
  // closes. WindowActivated then deactivates the previous window and keeps none.
  connect(FArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    WindowActivated(sub != nullptr ? dynamic_cast<TDrawWindowWidget*>(sub->widget()) : nullptr);
  });
}

// All teardown lives in FormDestroy.
TMainForm::~TMainForm() { FormDestroy(); }

// The order matters: the handlers register on the action list, and then the tool bar and menus are
// built from the filled list.
void TMainForm::BuildActions() {
  FActions = std::make_unique<TMainActionList>(*this, *this);
  FHandlers = std::make_unique<TMainActionHandlers>(*this);
  FHandlers->Register(*FActions);
  FToolBar = std::make_unique<TMainToolBar>(*this, *FActions);
  FToolBar->SetToolBarView(AppProfile().ToolBarView);
  SMainMenuHost host;
  // The menus reach the recent files and the window list only through these callbacks, which read
  // the current state at each call.
  host.RecentFiles = [this] { return FFileMRUList.Items(); };
  host.OpenRecentFile = [this](const std::string& APath) {
    // The windows listed before the open let PlaceOpened tell a newly made window from one that
    // already held the file.
    const std::vector<TDrawWindowWidget*> before = DocumentWindows();
    (void)PlaceOpened(FDispatch->fileMRUListMRUItemClick(APath), before);
  };
  // Refreshes the window list before reading it. AChecked receives the index of the entry to show
  // checked.
  host.WindowList = [this](int32_t& AChecked) {
    FDispatch->updateWindowMRU();
    AChecked = FDispatch->windowMRUList().Checked;
    return FDispatch->windowMRUList().Captions;
  };
  host.ActivateWindow = [this](const std::string& ACaption) {
    (void)FDispatch->windowMRUListMRUItemClick(ACaption);
  };
  FMenus = std::make_unique<TMainMenus>(*this, *FActions, std::move(host));
  FPopups = std::make_unique<TStatusPopups>(*this, *this);
  // The manager comes with the shortcut step.
  FShortCuts = std::make_unique<TShortCutDispatch>(*FActions, nullptr);
}

// The application's idle event: whenever the event loop runs out of work,
// before it waits; while AppIdle wants more, the loop does not wait.
void TMainForm::InstallIdle() {
  // A second call connects nothing, and without an event dispatcher nothing is installed and the
  // flag stays clear.
  if (FIdleInstalled) return;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher == nullptr) return;
  FIdleInstalled = true;
  // aboutToBlock fires just before the loop sleeps. FInIdle keeps a nested event loop started
  // inside AppIdle from entering it again, and FDestroying stops it during teardown. While AppIdle
  // reports more work, wakeUp keeps the loop from sleeping, so the hook fires again on the next
  // turn.
  FIdleConnection = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
    if (FInIdle || FDestroying) return;
    FInIdle = true;
    const bool more = AppIdle();
    FInIdle = false;
    if (more) {
      if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) d->wakeUp();
    }
  });
}

// Each start-up step is named to the optional trace sink. With none given, the calls do nothing.
void TMainForm::Trace(std::string_view AName) const {
  if (FStart.trace != nullptr) FStart.trace->Step(AName);
}

// Copies the profile values that the document windows' input reads into FPreferences. Later
// profile changes reach it only through another call.
void TMainForm::LoadPreferences() {
  const CAppProfile& profile = AppProfile();
  FPreferences.mouseMBtnFunc = profile.mouseMBtnFunc;
  FPreferences.WheelZoomReverse = profile.WheelZoomReverse;
  FPreferences.RotateStepAngle = Single(profile.RotateStepAngle);
  FPreferences.UseOldShortCut = profile.UseOldShortCut;
  FPreferences.UseRBtnPicker = profile.UseRBtnPicker;
  FPreferences.colorPickupWhileDragging = profile.colorPickupWhileDragging;
  FPreferences.useAutoScroll = profile.useAutoScroll;
  FPreferences.actualPixelsWithHandDoubleClick = profile.actualPixelsWithHandDoubleClick;
  FPreferences.BrushGhost = profile.BrushGhost;
  FPreferences.showScrollBar = profile.showScrollBar;
  FPreferences.gridSize = profile.gridSize;
  FPreferences.GridColor = profile.GridColor;
  FPreferences.OtherToolCursor = profile.OtherToolCursor;
}

void TMainForm::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(false);
  // The panels side by side in one strip, no gap and no margin between
  // them, the strip taking the bar's width; the bar's own spacing and
  // margins lie outside it.
  FPanelStrip = new QWidget(bar);
  FPanelStrip->setObjectName(QStringLiteral("statusPanels"));
  auto* row = new QHBoxLayout(FPanelStrip);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // One label per status item, with its index equal to the eStatusItem value. This lets
  // outputStatusText and the click filter index FPanels directly.
  for (int32_t i = 0; i < stiMaxNum; ++i) {
    const SStatusPanel& p = StatusPanel(eStatusItem(i));
    auto* label = new QLabel(QString::fromUtf8(p.initialText), FPanelStrip);
    label->setObjectName(QStringLiteral("statusPanel%1").arg(i));
    label->setAlignment((p.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    label->setFrameShape(p.bevel ? QFrame::Panel : QFrame::NoFrame);
    label->setFrameShadow(p.raised ? QFrame::Raised : QFrame::Sunken);
    // Only a panel with negative width, the hint panel, gets stretch 1 and takes the rest of the
    // strip.
    row->addWidget(label, p.width >= 0 ? 0 : 1);
    // The window filters each label's events, so a left press on a panel reaches StatusBarClick.
    label->installEventFilter(this);
    FPanels[i] = label;
  }
  bar->addWidget(FPanelStrip, 1);
  // Applies the fixed widths and the hint panel's policy now that every label exists.
  StatusBarResize();
}

// The panels of fixed width keep it; the hint panel takes what is left of
// the strip (StatusHintWidth of its width), which the strip's layout gives
// it at every size, so no text of it widens the window.
void TMainForm::StatusBarResize() {
  // Returns early before BuildStatusBar has run, because resizeEvent can arrive before the panels
  // exist.
  if (FPanels[0] == nullptr) return;
  for (int32_t i = 0; i < stiMaxNum; ++i) {
    const SStatusPanel& p = StatusPanel(eStatusItem(i));
    if (p.width >= 0) {
      FPanels[i]->setFixedWidth(p.width);
    } else {
      FPanels[i]->setMinimumWidth(0);
      FPanels[i]->setMaximumWidth(QWIDGETSIZE_MAX);
      // An Ignored horizontal policy lets a long hint be cut off instead of widening the strip or
      // the window.
      FPanels[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
  }
}

void TMainForm::resizeEvent(QResizeEvent* AEvent) {
  QMainWindow::resizeEvent(AEvent);
  StatusBarResize();
}

// ---------------------------------------------------------------------------
// Activation

bool TMainForm::event(QEvent* AEvent) {
  // The application's hint: the long part of the hint under the mouse (a
  // status tip, empty once the mouse leaves) goes to the hint panel, not to
  // the status bar's own message line.
  if (AEvent->type() == QEvent::StatusTip) {
    // Returning true keeps QMainWindow from also putting the tip in its own message line.
    outputStatusHint(static_cast<QStatusTipEvent*>(AEvent)->tip().toStdString());
    return true;
  }
  // The base class handles the event first. The activation and show hooks run after it and do not
  // change its result.
  const bool done = QMainWindow::event(AEvent);
  switch (AEvent->type()) {
    case QEvent::WindowActivate:
      AppActivate();
      break;
    case QEvent::WindowDeactivate:
      AppDeactivate();
      break;
    case QEvent::Show:
      // Without a window manager nothing activates the window; the first
      // activation then runs once the event loop turns after the window's
      // first exposure (its first paint). An activation that comes first
      // has run it already.
      if (FFirstActivate && !FFirstActivateQueued) {
        FFirstActivateQueued = true;
        // With a native window, the first activation waits for its first Expose in eventFilter.
        // Without a native handle, it is queued at once.
        if (QWindow* handle = windowHandle())
          handle->installEventFilter(this);
        else
          QueueFirstActivate();
      }
      break;
    default:
      break;
  }
  return done;
}

// Runs the one-time setup on the first activation, then refreshes the fast-update flag and tells
// the active document window it is active.
void TMainForm::AppActivate() {
  if (FFirstActivate) doFirstActivate();
  UpdateEnable(true);
  if (TDrawWindowWidget* w = AC()) w->Window().FormActivate();
}

void TMainForm::AppDeactivate() {
  if (TDrawWindowWidget* w = AC()) w->Window().FormDeactivate();
}

bool TMainForm::ExecuteActionByName(std::string_view AName) {
  const std::optional<TMainAction> action = FindActionByName(AName);
  // Returns false for an unknown name, and also before the handlers exist or after FormDestroy has
  // reset them.
  if (!action.has_value() || FHandlers == nullptr) return false;
  // The handler with its own checks; the tool window's callers have made
  // theirs, the action's enabling rule is the menu's.
  FHandlers->Execute(*action);
  return true;
}

void TMainForm::doFirstActivate() {
  Trace("CreateToolForm");
  TToolFormLinks links;
  // Every link calls back into this window and reads AC() at call time. The links therefore follow
  // whichever document is active, and with none they give null or {0, 0}.
  links.ActiveWindow = [this]() -> TDrawWindow* {
    TDrawWindowWidget* w = AC();
    return w != nullptr ? &w->Window() : nullptr;
  };
  links.CursorPos = [this] {
    TDrawWindowWidget* w = AC();
    return w != nullptr ? w->CursorPos() : TPoint{0, 0};
  };
  links.StatusHint = [this](const std::string& AHint) { outputStatusHint(AHint); };
  links.ShortCuts = [this]() -> const CShortCutMngr* { return FShortCutMngr.get(); };
  links.SwitchPaintLevel = [this](ePaintLevel ALevel) { switchPaintLevel(ALevel); };
  links.FlushTablet = [this] {
    if (FTablet != nullptr) (void)FTablet->flushPackets();
  };
  links.ExecuteAction = [this](std::string_view AName) { return ExecuteActionByName(AName); };
  FTool = CreateToolForm(*this, std::move(links));
  // The saved layout (or the default one) is restored beside the client
  // area at the tool window's first start-up.
  FTool->SetLayoutClient(ToolLayoutClient());
  // A wheel turn over the active document window that reaches a palette goes
  // to that window.
  FTool->Views().PalMngr().SetActiveChild([this]() -> QWidget* { return AC(); });
  // Gives nullptr once FormDestroy has reset FActions, so the tool window never reaches a freed
  // action.
  FTool->FindMainAction = [this](std::string_view AName) -> QAction* {
    return FActions != nullptr ? FActions->ActionByName(AName) : nullptr;
  };
  // The shortcut file (the defaults when there is none), its keys shown in
  // the actions' captions.
  Trace("shortCuts");
  // The shortcut file is put in place before the manager loads it. setShortCutKey then writes the
  // loaded keys into the actions' captions.
  InstallShortCutFile();
  (void)FShortCutMngr->load();
  FShortCutMngr->setType();
  setShortCutKey();
  Trace("setLastTools");
  FTool->setLastTools();
  FTool->setNextDetails();
  Trace("SetupPreviewPixelWriters");
  SetupPreviewPixelWriters(FTool->Stroke());
  Trace("paintLevel");
  // The default paint level. getPaintLevelDW reports it when no paper is active, and
  // switchPaintLevel compares new levels against it.
  FPaintLevel = PAINT_LEVEL_Qr5;
  Trace("idle");
  // The idle hook is installed only now, so AppIdle cannot run before the tool window exists.
  InstallIdle();
  Trace("firstActivateDone");
  // Cleared before InitFirstTime and the file opening, so any activation they cause does not run
  // this setup a second time.
  FFirstActivate = false;
  Trace("InitFirstTime");
  FTool->InitFirstTime();
  Trace("setAppCaption");
  setAppCaption(makeVersionCaption(true));
  Trace("openFiles");
  // Empty arguments are skipped. In a render run, the first file that opens ends the loop, and a
  // file that fails ends the run with kRenderError.
  for (const std::string& argument : FStart.files) {
    if (argument.empty()) continue;
    // Against this process's working folder, as a hand-over makes them: the
    // recent files and the window's own path name the file from anywhere.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(argument, ec);
    // If absolute() fails, the argument is used as given.
    const std::string path = ec ? argument : absolute.string();
    TDrawWindowWidget* opened = openFile(path);
    if (opened == nullptr && FStart.settings.RenderMode) {
      RenderQuit(path, kRenderError);
      break;
    }
    // A run plays one record only.
    if (opened != nullptr && FStart.settings.RenderMode) break;
  }
  Trace("DetectSIMDSupport");
  // A processor below SSE2 only gets a warning; start-up continues.
  FSupportSIMDType = DetectSIMDSupport();
  if (FSupportSIMDType < stSSE2) ::ShowWarning("CPUがSSE2に対応していないため正常に動作しません");
  Trace("activate");
  activateWindow();
}

void TMainForm::WindowActivated(TDrawWindowWidget* AWidget) {
  // A repeat of the same widget does nothing. Otherwise the old window is deactivated before
  // FActivated changes, so it is told before the new window is activated.
  if (AWidget == FActivated) return;
  if (FActivated != nullptr) FActivated->Window().FormDeactivate();
  FActivated = AWidget;
  if (AWidget != nullptr) AWidget->Window().FormActivate();
  // The fast idle updates follow the window now active.
  UpdateEnable(true);
}

// ---------------------------------------------------------------------------
// Document windows

TDrawWindowWidget* TMainForm::AC() const {
  // The frame's active child, also while another application is active.
  QMdiSubWindow* sub = FArea->currentSubWindow();
  // dynamic_cast gives nullptr for a sub-window that holds some other widget, so callers see no
  // document.
  return sub != nullptr ? dynamic_cast<TDrawWindowWidget*>(sub->widget()) : nullptr;
}

// Lists every document window of the area in the order the area reports its sub-windows, skipping
// sub-windows with other widgets.
std::vector<TDrawWindowWidget*> TMainForm::DocumentWindows() const {
  std::vector<TDrawWindowWidget*> list;
  for (QMdiSubWindow* sub : FArea->subWindowList()) {
    if (auto* w = dynamic_cast<TDrawWindowWidget*>(sub->widget())) list.push_back(w);
  }
  return list;
}

TDrawWindowWidget* TMainForm::CreateMDIChild(const std::string& ACaption) {
  // Forces the first activation when a window is wanted before it has happened, because the widget
  // is built on the tool window.
  if (FTool == nullptr) doFirstActivate();
  ++FWindowCounter;
  auto* widget = new TDrawWindowWidget(FStart.settings, *FTool);
  widget->SetShowScrollBar(AppProfile().showScrollBar);
  widget->Window().SetInputServices(*FTool, *this);
  widget->Window().SetUndoSaveHost(*FUndoSave);
  widget->Window().SetEventPlayHost(*this);
  widget->Window().eventWait = AppProfile().eventWait;
  widget->Window().UseDateFileName = AppProfile().UseDateFileName;
  widget->SetTabletAdapter(FTabletAdapter);
  // Clears FActivated when the widget is deleted, so it never refers to a freed window. The lambda
  // only compares the pointer.
  connect(widget, &QObject::destroyed, this, [this, widget] {
    if (FActivated == widget) FActivated = nullptr;
  });
  // Checked before the new window is added, so the maximize preference applies only to a window
  // that is alone in the area.
  const bool only = DocumentWindows().empty();
  QMdiSubWindow* sub = TDrawWindowWidget::AddToArea(*FArea, *widget);
  if (!ACaption.empty()) widget->SetCaption(ACaption);
  if (only && AppProfile().childWinMax)
    sub->showMaximized();
  else
    sub->show();
  return widget;
}

// Lays out the visible, non-minimized windows in a near-square grid. cols is the smallest value
// with cols² ≥ n, and rows = ceil(n / cols). For example, 5 windows give 3 columns and 2 rows,
// with the last row sharing the width between 2 windows. Pixels left over by the integer divisions
// stay unused.
void TMainForm::TileChildren() {
  std::vector<QMdiSubWindow*> subs;
  for (QMdiSubWindow* sub : FArea->subWindowList()) {
    if (!sub->isMinimized() && sub->isVisible()) subs.push_back(sub);
  }
  if (subs.empty()) return;
  const int n = int(subs.size());
  int cols = 1;
  while (cols * cols < n) ++cols;
  const int rows = (n + cols - 1) / cols;
  const QSize area = FArea->viewport()->size();
  int i = 0;
  for (int r = 0; r < rows; ++r) {
    // The last row shares the width among the windows left.
    const int inRow = r == rows - 1 ? n - i : cols;
    const int h = area.height() / rows;
    for (int c = 0; c < inRow; ++c, ++i) {
      const int w = area.width() / inRow;
      // showNormal comes first so that a maximized window takes the new geometry.
      subs[size_t(i)]->showNormal();
      subs[size_t(i)]->setGeometry(c * w, r * h, w, h);
    }
  }
}

// Lets every document window correct its size without moving it.
void TMainForm::CalcMDIChildrenFormSize() {
  for (TDrawWindowWidget* w : DocumentWindows()) w->formSizeCorrect(false, false);
}

TDrawWindowWidget* TMainForm::openFile(const std::string& APath) {
  const std::vector<TDrawWindowWidget*> before = DocumentWindows();
  // Returns the window now showing the file, or nullptr if the open failed.
  TDrawWindowWidget* widget = PlaceOpened(FDispatch->openFile(APath), before);
  // For tests only: with QR_TEST_REPORT_OPENS=1 in the environment each file
  // that comes to a document window is told on the error stream, so that a
  // test running the program sees which files a start opened, in order.
  if (widget != nullptr) {
    if (const char* report = std::getenv("QR_TEST_REPORT_OPENS");
        report != nullptr && std::string_view(report) == "1")
      std::fprintf(stderr, "opened %s\n", APath.c_str());
  }
  return widget;
}

TDrawWindowWidget* TMainForm::PlaceOpened(TDrawWindow* AWindow,
                                          const std::vector<TDrawWindowWidget*>& ABefore) {
  // A window already listed in ABefore, where the file was open and only activated, is returned
  // untouched. A new window is fitted to its paper's size, and the fast-update flag is refreshed.
  TDrawWindowWidget* widget = AWindow != nullptr ? WidgetOf(*AWindow) : nullptr;
  if (widget != nullptr && std::find(ABefore.begin(), ABefore.end(), widget) == ABefore.end()) {
    // Placed again now that its paper's size is known; the cascade moves on.
    widget->formSizeCorrect(true, false);
    UpdateEnable(true);
  }
  return widget;
}

// A linear search over the area's windows. It returns nullptr for a window that is not, or no
// longer, in the area.
TDrawWindowWidget* TMainForm::WidgetOf(const TDrawWindow& AWindow) const {
  for (TDrawWindowWidget* w : DocumentWindows()) {
    if (&w->Window() == &AWindow) return w;
  }
  return nullptr;
}

void TMainForm::DropFiles(const std::vector<std::string>& APaths) {
  FDispatch->WMDropFiles(APaths);
}

// ---------------------------------------------------------------------------
// Timers and idle

void TMainForm::UpdateEnable(bool /*AEnable*/) {
  // Restarts the status timer if it was stopped. FFastUpdt is set only for an active window whose
  // paper exists and is either playing events or in network mode.
  if (!FTimer1->isActive()) FTimer1->start();
  TDrawWindowWidget* w = AC();
  FFastUpdt = w != nullptr && w->Window().paper() != nullptr &&
              (w->Window().isEventPlaying() || w->Window().paper()->PaperMode() == PM_NETWORK);
}

// Returning true makes the idle hook wake the loop again. So while FFastUpdt holds, the status
// updates run on every loop turn instead of every 250 ms.
bool TMainForm::AppIdle() {
  if (!FFastUpdt) return false;
  updateStatus();
  return true;
}

bool TMainForm::StatusTimerActive() const { return FTimer1->isActive(); }

void TMainForm::Timer1Timer() {
  if (FDestroying) return;
  updateStatus();
  if (TDrawWindowWidget* w = AC()) w->Window().Input().Timer1Timer();
}

void TMainForm::EventTimerTimer() {
  if (FDestroying) return;
  playEventStep(AC());
}

void TMainForm::updateStatus() {
  TDrawWindowWidget* w = AC();
  // Does nothing after teardown has begun.
  if (w == nullptr || FDestroying) return;
  TPaper* paper = w->Window().paper();
  // Nothing is shown until the paper has at least one layer and one mask.
  if (paper == nullptr || paper->getLayerCount() <= 0 || paper->getMaskCount() <= 0) return;
  // Playback is stepped here too while it is not paused. On the fast-update path this advances it
  // as quickly as the loop turns, beside the 10 ms timer.
  if (w->Window().isEventPlaying() && !w->Window().isEventPlayPaused()) {
    playEventStep(w);
    // The step may have closed the window.
    w = AC();
    if (w == nullptr || w->Window().paper() == nullptr) return;
  }
  outputStatus();
  // The tablet-enabled panel is refreshed on every pass from whether the context is open now.
  outputStatusText(StatusTabletEnabledText(FTablet->isOpened()), stiTabletEnabled);
}

void TMainForm::playEventStep(TDrawWindowWidget* AWindow) {
  if (AWindow == nullptr) return;
  TDrawWindow& window = AWindow->Window();
  if (window.isEventPlaying() && window.paper() != nullptr) {
    // The paper's size before the step. If the step changes it, afterLoadFile lets the window
    // adapt to the new size.
    const sSize before = window.paper()->PaperSize();
    // evtTBV records play through playEventTBV; every other type goes through playEventQVS.
    if (window.eventType() == evtTBV)
      window.playEventTBV();
    else
      (void)window.playEventQVS();
    if (window.paper() != nullptr) {
      const sSize after = window.paper()->PaperSize();
      if (after.x != before.x || after.y != before.y) window.afterLoadFile();
    }
    window.View().UpdateAll();
    // The playback ended: the idle handler need not step on.
    if (!window.isEventPlaying()) UpdateEnable(true);
  }
  // Runs even when the window is not playing, so a render run whose window asked to close still
  // ends.
  CheckViewerEnd(*AWindow);
}

bool TMainForm::updateEventPlayCaption(TDrawWindowWidget* AWindow, uint32_t ATime,
                                       uint32_t ACount, uint32_t APosition) {
  // Throttled. It returns false unless more than 1000 ms have passed since the last update. For
  // example, after an update at 5000 a call at 5800 is dropped and one at 6001 goes through.
  if (ATime - FEventCapTime <= 1000) return false;
  // The bar times the playback from the window's start of it.
  const uint32_t start = AWindow != nullptr ? AWindow->Window().eventPlayStartTime : ATime;
  // The tool window's bar is left alone during a menu loop, but the time is still recorded.
  if (!FMenuLoop && FTool != nullptr) (void)FTool->SetPlayProgress(APosition, ACount, start);
  FEventCapTime = ATime;
  return true;
}

void TMainForm::CheckViewerEnd(TDrawWindowWidget& AWidget) {
  // Acts only in a render run, only once, and only after the window has asked to close.
  if (!FStart.settings.RenderMode || FViewerEnding || !AWidget.Window().closeRequested()) return;
  EndViewerRun(AWidget.Window().resultCode());
}

// FViewerEnding blocks any later end from taking over. In viewer mode the close waits the
// configured seconds; otherwise it happens on the next loop turn.
void TMainForm::EndViewerRun(int32_t ACode) {
  FViewerEnding = true;
  FExitCode = ACode;
  // The caller's window is named by a handle of another system: nothing is
  // posted to it; the exit status carries the code.
  const int32_t wait = FStart.settings.ViewerMode ? FStart.viewerWaitSeconds : 0;
  QTimer::singleShot(ViewerCloseDelayMs(wait), this, [this] { close(); });
}

// ---------------------------------------------------------------------------
// Status bar

void TMainForm::outputStatusText(const std::string& AText, eStatusItem AItem) {
  // Items out of range, and panels not yet built, are ignored.
  if (AItem < 0 || AItem >= stiMaxNum || FPanels[AItem] == nullptr) return;
  FPanels[AItem]->setText(QString::fromStdString(AText));
}

std::string TMainForm::statusText(eStatusItem AItem) const {
  // Expects a valid item with its panel built; unlike outputStatusText, it checks neither.
  return FPanels[AItem]->text().toStdString();
}

// The size panel shows either the paper's size or one of three memory figures, chosen by
// FStatusType. Without a paper it is cleared.
void TMainForm::outputStatus() {
  TDrawWindowWidget* w = AC();
  TPaper* paper = w != nullptr ? w->Window().paper() : nullptr;
  if (paper == nullptr) {
    outputStatusText(std::string(), stiReso);
    return;
  }
  switch (FStatusType) {
    case stSize: {
      const sSize s = paper->PaperSize();
      outputStatusReso(s.x, s.y);
      break;
    }
    case stAll:
    case stLayer:
    case stUndo: {
      uint64_t layers = 0, undo = 0;
      // UsedMemory returns the total and fills in the layer and undo parts.
      const uint64_t total = paper->UsedMemory(layers, undo);
      if (FStatusType == stAll)
        outputStatusAllMemory(total);
      else if (FStatusType == stLayer)
        outputStatusLayerMemory(layers);
      else
        outputStatusUndoMemory(undo);
      break;
    }
  }
}

void TMainForm::outputStatusZoom(double APercent) {
  outputStatusText(StatusZoomText(APercent), stiZoom);
}
void TMainForm::outputStatusRot(double ADegrees) {
  outputStatusText(StatusRotText(ADegrees), stiRot);
}
void TMainForm::outputStatusReso(int32_t AWidth, int32_t AHeight) {
  outputStatusText(StatusResoText(AWidth, AHeight), stiReso);
}
void TMainForm::outputStatusAllMemory(uint64_t ABytes) {
  outputStatusText(StatusMemoryText(kStatusAllMemoryLabel, ABytes), stiReso);
}
void TMainForm::outputStatusLayerMemory(uint64_t ABytes) {
  outputStatusText(StatusMemoryText(kStatusLayerMemoryLabel, ABytes), stiReso);
}
void TMainForm::outputStatusUndoMemory(uint64_t ABytes) {
  outputStatusText(StatusMemoryText(kStatusUndoMemoryLabel, ABytes), stiReso);
}
void TMainForm::outputStatusTabletType(int32_t AIndex) {
  outputStatusText(StatusTabletTypeText(AIndex), stiTabletType);
}
void TMainForm::outputStatusTabletMode(bool AFlag) {
  outputStatusText(StatusTabletModeText(AFlag), stiTabletMode);
}

bool TMainForm::showStatusPopup(eStatusItem AItem, const QPoint& AGlobalPos) {
  // Returns false until the pop-ups exist, and again after FormDestroy resets them.
  return FPopups != nullptr && FPopups->Popup(AItem, AGlobalPos);
}

void TMainForm::StatusBarClick(eStatusItem AItem, const QPoint& AGlobalPos) {
  switch (AItem) {
    case stiZoom:
    case stiRot:
    case stiReso:
      // The zoom, rotation and size pop-ups need an active document.
      if (AC() != nullptr) (void)showStatusPopup(AItem, AGlobalPos);
      break;
    case stiTabletEnabled:
      // A click on the tablet-enabled panel reopens the context. The tool window then gets the
      // active window again and sends out its paint parameters.
      closeTablet();
      (void)openTablet();
      if (FTool != nullptr) {
        TDrawWindowWidget* w = AC();
        FTool->SetWindow(w != nullptr ? &w->Window() : nullptr);
        FTool->DispatchPaintParam();
      }
      break;
    case stiTabletType:
    case stiTabletMode:
      (void)showStatusPopup(AItem, AGlobalPos);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Filter commands

// The filter dialogs as the commands' parameter sources, shown modally
// through doShowModal and owned by this window; the clouds take the tool
// window's drawing and background colours, opaque.
void TMainForm::InstallFilters() {
  InstallFilterDialogs();
  SetFilterShowModal([this](QDialog& AForm) { return doShowModal(AForm); });
  SetFilterDialogOwner(this);
  // Both colours are converted with alpha 255 to BGRA. With no tool window yet, the
  // value-initialized colours are returned.
  SetFilterToolColors([this] {
    SFilterToolColors colors{};
    if (FTool == nullptr) return colors;
    const TToolColorState& state = FTool->ColorState();
    colors.fore = PickerColorToColor32(state.ForegroundColor(), 255).bgra();
    colors.back = PickerColorToColor32(state.BackgroundColor(), 255).bgra();
    return colors;
  });
}

void TMainForm::RepeatLastFilter() {
  // Runs the handler directly, without first asking the action's enabling rule.
  if (FHandlers != nullptr) FHandlers->Execute(TMainAction::ActFilterRepeat);
}

// Undoes InstallFilters in reverse order, so no filter reaches this window or its tool colours
// after this point.
void TMainForm::RemoveFilters() {
  SetFilterToolColors(nullptr);
  SetFilterDialogOwner(nullptr);
  SetFilterShowModal(nullptr);
  ClearFilterParamSources();
}

// ---------------------------------------------------------------------------
// Modal forms

int32_t TMainForm::doShowModal(QDialog& AForm) {
  // Returns 2 at once while another form shows, without running AForm. Otherwise the modal
  // runner's result is returned.
  if (FModalShow) return 2;
  FModalShow = true;
  FFormModal = &AForm;
  // The guard clears the flag and the form pointer however runModal leaves, including by an
  // exception.
  struct SClear {
    TMainForm& form;
    ~SClear() {
      form.FModalShow = false;
      form.FFormModal = nullptr;
      // The frame lays itself out again.
      form.setGeometry(form.geometry());
      form.update();
    }
  } clear{*this};
  return ModalRunner().runModal(AForm);
}

// ---------------------------------------------------------------------------
// Tablet

bool TMainForm::openTablet() {
  // Refuses while the tablet is disabled. A context that is already open is closed first, so
  // reopening never stacks a second one.
  if (FDisableTablet || !FTablet->isEnable()) return false;
  if (FTablet->isOpened()) FTablet->Close();
  return FTablet->Open(FRouting->TabletTarget());
}

void TMainForm::closeTablet() {
  if (FTablet->isEnable()) FTablet->Close();
}

void TMainForm::WMActivateApp(bool AActive) {
  // Ignored during teardown; otherwise the tablet follows whether the application is active.
  if (FDestroying) return;
  if (AActive)
    (void)openTablet();
  else
    closeTablet();
}

// ---------------------------------------------------------------------------
// Warnings, captions, help

bool TMainForm::postMsgWarningOut(const std::string& AText) {
  // Queued, so the box appears on a later loop turn and the caller is not held up. The text is
  // captured by value because the caller's string may be gone by then.
  return QMetaObject::invokeMethod(
      this, [AText] { ShowWarningBox(QString::fromStdString(AText)); }, Qt::QueuedConnection);
}

void TMainForm::ShowWarning(const std::string& AText) { ::ShowWarning(std::string_view(AText)); }

// Ignores the flag and always gives the application's name.
std::string TMainForm::makeVersionCaption(bool /*AFirst*/) { return std::string(kMainFormAppName); }

void TMainForm::setAppCaption(const std::string& AText) {
  setWindowTitle(QString::fromStdString(AText));
  QApplication::setApplicationDisplayName(QString());
  QApplication::setApplicationName(QString::fromStdString(AText));
}

bool TMainForm::showHelp() {
  const std::string path = AppProfile().appPath + "/help/index.html";
  // Opens local help from the program's folder. On failure it shows a warning that includes the
  // path.
  if (OpenInShell(QString::fromStdString(path))) return true;
  ::ShowWarning("ヘルプファイルの表示に失敗しました\r   file = " + path);
  return false;
}

bool TMainForm::showWebHelp() {
  // A local page comes first, and the web help page only when that page cannot be opened.
  const std::string path = AppProfile().appPath + "/index.html";
  if (OpenInShell(QString::fromStdString(path))) return true;
  return OpenUrlInBrowser(QString::fromUtf8(kWebHelpPage));
}

bool TMainForm::showHomePage() { return OpenUrlInBrowser(QString::fromUtf8(kHomePage)); }

bool TMainForm::showContributePage() {
  (void)kWebDomain;
  return OpenUrlInBrowser(QString::fromUtf8(kContributePage));
}

// ---------------------------------------------------------------------------
// Paint level

bool TMainForm::getPaintLevelDW(ePaintLevel& ALevel) const {
  // Returns true with the active paper's level, or false with the window's own FPaintLevel when no
  // paper is active.
  TDrawWindowWidget* w = AC();
  if (w == nullptr || w->Window().paper() == nullptr) {
    ALevel = FPaintLevel;
    return false;
  }
  ALevel = w->Window().paper()->getActPaintLevel();
  return true;
}

void TMainForm::switchPaintLevel(ePaintLevel ALevel) {
  // Passes a changed level to the active window's input; an unchanged level does nothing.
  if (ALevel == FPaintLevel) return;
  FPaintLevel = ALevel;
  if (TDrawWindowWidget* w = AC()) (void)w->Window().Input().switchPaintLevel(ALevel);
}

// ---------------------------------------------------------------------------
// Closing

void TMainForm::closeEvent(QCloseEvent* AEvent) {
  Trace("FormCloseQuery");
  // The tool window may refuse the close, except in a render run.
  if (!FStart.settings.RenderMode && FTool != nullptr && !FTool->CanClose()) {
    AEvent->ignore();
    return;
  }
  // Every document window asks about its own changes; one that stays
  // keeps the main window open.
  if (FTool != nullptr) FTool->SetMainClosing(true);
  FArea->closeAllSubWindows();
  if (!FArea->subWindowList().isEmpty()) {
    if (FTool != nullptr) FTool->SetMainClosing(false);
    AEvent->ignore();
    return;
  }
  Trace("FormClose");
  // Reached only once every document has gone. FDestroying and the stopped timers keep timer and
  // idle work from running during teardown.
  savePosition();
  FUndoSave->StoreFolders();
  FDestroying = true;
  FTimer1->stop();
  FEventTimer->stop();
  AEvent->accept();
}

void TMainForm::savePosition() {
  CAppProfile& profile = AppProfile();
  // The tool window's state goes into the preferences before they are
  // written.
  if (FTool != nullptr) (void)FTool->SaveSettings();
  profile.mainWinMax = QMainWindow::isMaximized();
  // normalGeometry, when valid, keeps a maximized window's restored size and place.
  const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
  // The place is the frame's, as the window is moved by it at the start;
  // the geometries are the client area's, inside the frame's margins.
  const QPoint margins = geometry().topLeft() - frameGeometry().topLeft();
  // For example, a client area at (108, 131) inside a frame at (100, 100) gives margins of (8,
  // 31), and (100, 100) is stored.
  profile.mainWinPos = TPoint{g.x() - margins.x(), g.y() - margins.y()};
  profile.mainWinSize = sSize{g.width(), g.height()};
}

void TMainForm::FormDestroy() {
  // Returns at once when neither a previous shell nor a tablet object is held.
  if (FPreviousShell == nullptr && FTablet == nullptr) return;
  Trace("FormDestroy");
  FDestroying = true;
  FTimer1->stop();
  FEventTimer->stop();
  // The idle hook goes first, so AppIdle cannot fire while parts are being removed.
  if (FIdleInstalled) disconnect(FIdleConnection);
  FIdleInstalled = false;
  // The application's events unhooked; the tablet's window goes with the
  // routing, so the context is closed first.
  if (FTablet != nullptr) FTablet->Close();
  if (qApp != nullptr) disconnect(qApp, &QGuiApplication::applicationStateChanged, this, nullptr);
  delete FRouting;
  FRouting = nullptr;
  ReleaseInstanceMutex();
  // No action updates, keys or pop-ups while the windows go.
  FShortCuts.reset();
  FPopups.reset();
  FMenus.reset();
  FToolBar.reset();
  FActions.reset();
  FHandlers.reset();
  FActivated = nullptr;
  // Disconnects the area's signals, so deleting the sub-windows below does not call
  // WindowActivated.
  FArea->disconnect(this);
  // The windows go before the shell their documents read, those closed
  // and waiting for their deferred deletion too.
  QList<QPointer<QMdiSubWindow>> subs;
  // QPointer tracks every sub-window: if deleting one also deletes another, that pointer becomes
  // null and deleting it does nothing.
  for (QMdiSubWindow* sub : FArea->findChildren<QMdiSubWindow*>()) subs.append(sub);
  for (const QPointer<QMdiSubWindow>& sub : subs) delete sub.data();
  // The tool window is freed only after every document window that used it is gone.
  FreeToolForm(FTool);
  ClearRegisteredCursors();
  // The recent-file list is saved only when a store was named.
  if (!FFileMRUList.AutoSaveName.empty()) (void)FFileMRUList.Save();
  FDispatch.reset();
  RemoveFilters();
  UninstallFontWindow();
  RemoveRulerDialogs();
  RemoveDocDialogs();
  RemoveSizeDialogs();
  SetAppShell(FPreviousShell);
  FPreviousShell = nullptr;
}

// ---------------------------------------------------------------------------
// IAppShell and the preferences the documents read

TStroke* TMainForm::GetStroke() const { return FTool != nullptr ? &FTool->Stroke() : nullptr; }
// Like GetStroke, these return nullptr until the first activation creates the tool window.
CPenRender* TMainForm::GetPenRender() const {
  return FTool != nullptr ? &FTool->PenRender() : nullptr;
}
CPenRender5* TMainForm::GetPenRender5() const {
  return FTool != nullptr ? &FTool->PenRender5() : nullptr;
}
CPenShapeObj* TMainForm::selectedPenShapeObj() const {
  return FTool != nullptr ? FTool->SelectedNib() : nullptr;
}
CGradMngr* TMainForm::GetGradMngr() const { return FTool != nullptr ? &FTool->GradMngr() : nullptr; }
// Read from the profile on each call, so a changed preference takes effect at once.
int32_t TMainForm::undoMax() const { return AppProfile().undoMax; }
bool TMainForm::titleFullpath() const { return AppProfile().titleFullpath; }
uint32_t TMainForm::TransformAnchorPos() const { return AppProfile().TransformAnchorPos; }
int32_t TMainForm::wandLimit() const { return AppProfile().wandLimit; }
int32_t TMainForm::wandTarget() const { return AppProfile().wandTarget; }
int32_t TMainForm::fillLimit() const { return AppProfile().fillLimit; }
int32_t TMainForm::fillTarget() const { return AppProfile().fillTarget; }
bool TMainForm::UseOldShortCut() const { return AppProfile().UseOldShortCut; }

// ---------------------------------------------------------------------------
// The main window of the document windows' input

bool TMainForm::tabletPaints() const { return FTablet->isEnable() && FTablet->PenRecognition(); }

// Turning the timer on leaves a running timer untouched, so its interval is not restarted.
void TMainForm::SetStatusTimer(bool AEnabled) {
  if (AEnabled) {
    if (!FTimer1->isActive()) FTimer1->start();
  } else {
    FTimer1->stop();
  }
}

void TMainForm::PostCloseRequest() {
  // Queued, so the caller's current work finishes before closeEvent runs.
  QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void TMainForm::ActivateNextWindow(bool ANext) {
  if (ANext)
    FArea->activateNextSubWindow();
  else
    FArea->activatePreviousSubWindow();
}

// Lists every document except the active one, skipping windows without a paper.
// SetOtherWindowCaption applies the same filter, so its AIndex is an index into this list.
std::vector<IMainWindowServices::SOtherWindow> TMainForm::otherWindows() const {
  std::vector<SOtherWindow> others;
  const TDrawWindowWidget* active = AC();
  for (TDrawWindowWidget* w : DocumentWindows()) {
    if (w == active || w->Window().paper() == nullptr) continue;
    others.push_back(SOtherWindow{w->Window().paper()->GetCaption(), w->Window().paper()->Modified()});
  }
  return others;
}

void TMainForm::SetOtherWindowCaption(size_t AIndex, const std::string& ACaption) {
  size_t i = 0;
  const TDrawWindowWidget* active = AC();
  for (TDrawWindowWidget* w : DocumentWindows()) {
    if (w == active || w->Window().paper() == nullptr) continue;
    // Counts only the windows that pass the filter, so the index matches otherWindows as long as
    // the windows are unchanged between the two calls.
    if (i++ == AIndex) w->SetCaption(ACaption);
  }
}

void TMainForm::ShowStatus(const std::string& AZoom, const std::string& ARotation, bool AClear) {
  // AClear empties the zoom, rotation and size panels. Otherwise only zoom and rotation are
  // written.
  if (AClear) {
    outputStatusText(std::string(), stiZoom);
    outputStatusText(std::string(), stiRot);
    outputStatusText(std::string(), stiReso);
    return;
  }
  outputStatusText(AZoom, stiZoom);
  outputStatusText(ARotation, stiRot);
}

void TMainForm::ShowStatusRotation(const std::string& ARotation) {
  outputStatusText(ARotation, stiRot);
}

void TMainForm::outputStatusHint(const std::string& AHint) { outputStatusText(AHint, stiHint); }

// ---------------------------------------------------------------------------
// The tablet's route into the active window

bool TMainForm::nowResizeWindow() const {
  TDrawWindowWidget* w = AC();
  return w != nullptr && w->Window().nowResizeWindow();
}

bool TMainForm::canUseTools() const {
  TDrawWindowWidget* w = AC();
  return w != nullptr && w->Window().canUseTools();
}

bool TMainForm::isEventPlaying() const {
  TDrawWindowWidget* w = AC();
  return w != nullptr && w->Window().isEventPlaying();
}

bool TMainForm::isStrokingNow() const {
  TDrawWindowWidget* w = AC();
  return w != nullptr && w->Window().isStrokingNow();
}

int32_t TMainForm::doPaint(Single x, Single y, Single prs, TStroke& strk, bool tb, bool AConvert) {
  TDrawWindowWidget* w = AC();
  // Returns -1 when no document is active.
  if (w == nullptr) return -1;
  TWindowInput& input = w->Window().Input();
  // Marks the input as painting from the tablet before the stroke point is applied.
  if (tb) input.nowTabletPaint = true;
  return input.doPaint(x, y, prs, strk, tb, AConvert);
}

void TMainForm::chkStrokeEnd(Single x, Single y, TStroke& strk, bool tb, bool add, bool AConvert) {
  if (TDrawWindowWidget* w = AC()) w->Window().Input().chkStrokeEnd(x, y, strk, tb, add, AConvert);
}

void TMainForm::setSnapEnd() {
  if (TDrawWindowWidget* w = AC()) w->Window().Input().setSnapEnd();
}

void TMainForm::SetAutoScrollTimer(bool AEnabled) {
  if (TDrawWindowWidget* w = AC()) w->SetAutoScrollTimer(AEnabled);
}

TToolSubKind TMainForm::FToolSubMode() const {
  // Without a tool window, the sub-mode is tskDrawLocus.
  return FTool != nullptr ? FTool->FToolSubMode() : tskDrawLocus;
}

bool TMainForm::DrawToolMode() const { return AppProfile().DrawToolMode; }

bool TMainForm::pointOverClient(TPoint AScreen) const {
  TDrawWindowWidget* w = AC();
  return w != nullptr && PointOverDocumentClient(*w, this, AScreen);
}

// ---------------------------------------------------------------------------
// Playback's host

uint32_t TMainForm::NowMs() const { return FClock(); }

// Lets a playback step deliver pending events from within its own work.
void TMainForm::ProcessMessages() { QCoreApplication::processEvents(); }

void TMainForm::SetPlayProgress(uint32_t APos, uint32_t ACount) {
  (void)updateEventPlayCaption(AC(), NowMs(), ACount, APos);
}

int32_t TMainForm::EventCapacity() const { return AppProfile().EventCapacity; }
bool TMainForm::PlayAntiOff() const { return AppProfile().PlayAntiOff; }
bool TMainForm::useZoomAntialias() const { return AppProfile().useZoomAntialias; }

// ---------------------------------------------------------------------------
// The status panels, drops

void TMainForm::QueueFirstActivate() {
  // A zero-delay timer runs after the events already queued. The flags are checked again, because
  // teardown or an earlier activation may come first.
  QTimer::singleShot(0, this, [this] {
    if (FFirstActivate && !FDestroying) AppActivate();
  });
}

bool TMainForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::Expose && AWatched == windowHandle()) {
    // The filter removes itself on its first Expose, so this path runs only once.
    AWatched->removeEventFilter(this);
    // The exposure paints the window once this filter lets it pass; the
    // first activation is queued behind what that paint queues.
    QMetaObject::invokeMethod(
        this, [this] { if (FFirstActivate && !FDestroying) QueueFirstActivate(); }, Qt::QueuedConnection);
    return QMainWindow::eventFilter(AWatched, AEvent);
  }
  // Left presses on a status label go to StatusBarClick and are consumed. All other events pass
  // on.
  if (AEvent->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
    for (int32_t i = 0; i < stiMaxNum; ++i) {
      if (AWatched == FPanels[i]) {
        StatusBarClick(eStatusItem(i),
                       static_cast<QMouseEvent*>(AEvent)->globalPosition().toPoint());
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(AWatched, AEvent);
}

namespace {

std::vector<std::string> LocalFilesOf(const QMimeData* AData) {
  std::vector<std::string> paths;
  if (AData == nullptr || !AData->hasUrls()) return paths;
  for (const QUrl& url : AData->urls()) {
    // Only local files are kept; any other URL is dropped.
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

}  // namespace

void TMainForm::dragEnterEvent(QDragEnterEvent* AEvent) {
  // Accepts a drag only when it carries at least one local file.
  if (!LocalFilesOf(AEvent->mimeData()).empty())
    AEvent->acceptProposedAction();
  else
    QMainWindow::dragEnterEvent(AEvent);
}

void TMainForm::dropEvent(QDropEvent* AEvent) {
  const std::vector<std::string> paths = LocalFilesOf(AEvent->mimeData());
  if (paths.empty()) {
    QMainWindow::dropEvent(AEvent);
    return;
  }
  AEvent->acceptProposedAction();
  // Opened once the drop has ended: a file that asks a question must not
  // hold the dragging program.
  QMetaObject::invokeMethod(this, [this, paths] { DropFiles(paths); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// The input routing's questions about the active document window

bool TMainForm::isTextEditing() const {
  TDrawWindowWidget* w = AC();
  return w != nullptr && w->Window().isTextEditing();
}

bool TMainForm::textWndProc(STextMessage& AMsg) {
  TDrawWindowWidget* w = AC();
  // False when no document is active, so the routing handles the message itself.
  return w != nullptr && w->Window().textWndProc(AMsg);
}

bool TMainForm::hasCustomTextEditor() const {
  TDrawWindowWidget* w = AC();
  return w != nullptr && w->Window().paper() != nullptr &&
         w->Window().paper()->hasCustomTextEditor();
}

bool TMainForm::checkKeyboardAccelarator(uint16_t AKey, uint32_t AData) {
  TDrawWindowWidget* w = AC();
  // These accelerator checks answer false without an active document.
  return w != nullptr && w->Window().Input().checkKeyboardAccelarator(AKey, AData);
}

bool TMainForm::checkSysKeydownAccelarator(uint16_t AKey, uint32_t AData) {
  TDrawWindowWidget* w = AC();
  return w != nullptr && w->Window().Input().checkSysKeydownAccelarator(AKey, AData);
}

bool TMainForm::checkSysKeyupAccelarator(uint16_t AKey, uint32_t AData) {
  TDrawWindowWidget* w = AC();
  return w != nullptr && w->Window().Input().checkSysKeyupAccelarator(AKey, AData);
}

void TMainForm::UpdateControls() {
  if (TDrawWindowWidget* w = AC()) w->Window().UpdateControls(w->CursorPos());
}

QWidget* TMainForm::activeDocumentWidget() const { return AC(); }

// ---------------------------------------------------------------------------
// The file dispatch's main window

TDrawWindow* TMainForm::CreateMDIChild() { return &CreateMDIChild(std::string())->Window(); }

std::vector<TDrawWindow*> TMainForm::DrawWindows() const {
  std::vector<TDrawWindow*> windows;
  for (TDrawWindowWidget* w : DocumentWindows()) windows.push_back(&w->Window());
  return windows;
}

TDrawWindow* TMainForm::ActiveDrawWindow() const {
  TDrawWindowWidget* w = AC();
  return w != nullptr ? &w->Window() : nullptr;
}

void TMainForm::FocusWindow(TDrawWindow& AWindow) {
  TDrawWindowWidget* w = WidgetOf(AWindow);
  if (w == nullptr) return;
  QMdiSubWindow* sub = w->SubWindow();
  if (sub != nullptr) {
    // A minimized window is restored before it is activated, and focus goes to the document
    // widget.
    if (sub->isMinimized()) sub->showNormal();
    FArea->setActiveSubWindow(sub);
  }
  w->setFocus(Qt::OtherFocusReason);
}

bool TMainForm::CloseWindow(TDrawWindow& AWindow) {
  TDrawWindowWidget* w = WidgetOf(AWindow);
  // Returns false when the window is not in the area, and otherwise whether its sub-window
  // actually closed.
  if (w == nullptr) return false;
  QMdiSubWindow* sub = w->SubWindow();
  return sub != nullptr && sub->close();
}

void TMainForm::ReleaseWindow(TDrawWindow& AWindow) {
  TDrawWindowWidget* w = WidgetOf(AWindow);
  if (w == nullptr) return;
  // Nothing of a document that could not be read is kept: no question.
  (void)AWindow.setModified(false);
  // A viewer run's window that failed to open its record has written its
  // marker and ends the run with its code.
  if (FStart.settings.RenderMode && !FViewerEnding && AWindow.closeRequested())
    EndViewerRun(AWindow.resultCode());
  QMdiSubWindow* sub = w->SubWindow();
  // If the sub-window refuses to close, it is deleted directly; a widget without a sub-window is
  // deleted on its own.
  if (sub != nullptr && sub->close()) return;
  // Kept open after all (a playback step under way): freed at once.
  if (sub != nullptr)
    delete sub;
  else
    delete w;
}

void TMainForm::UpdateCaption(TDrawWindow& AWindow) {
  if (TDrawWindowWidget* w = WidgetOf(AWindow)) w->UpdateCaption();
}

void TMainForm::UpdateControls(TDrawWindow& AWindow) {
  if (TDrawWindowWidget* w = WidgetOf(AWindow)) AWindow.UpdateControls(w->CursorPos());
}

std::string TMainForm::WindowCaption(const TDrawWindow& AWindow) const {
  TDrawWindowWidget* w = WidgetOf(AWindow);
  // Empty for a window that is not in the area.
  return w != nullptr ? w->windowTitle().toStdString() : std::string();
}

void TMainForm::ToolWindowSetWindow(TDrawWindow* AWindow) {
  if (FTool != nullptr) FTool->SetWindow(AWindow);
}

void TMainForm::EventPlayStarted(TDrawWindow& AWindow) {
  // Remembers the drawing colour when playback begins. It also stamps the start time, which
  // updateEventPlayCaption hands to the progress bar.
  if (TStroke* stroke = GetStroke()) m_thenColor = stroke->m_drawColor;
  AWindow.eventPlayStartTime = NowMs();
  UpdateEnable(true);
}

void TMainForm::ShowWarning(std::string_view AText) { ::ShowWarning(AText); }

void TMainForm::ShowInformation(std::string_view AText) {
  ::ShowInformation(QString::fromUtf8(AText.data(), qsizetype(AText.size())));
}

TModalResult TMainForm::ConfirmYesNo(std::string_view AText) {
  // Offers only the Yes and No buttons.
  return ConfirmWithButtons(QString::fromUtf8(AText.data(), qsizetype(AText.size())),
                            cbYes | cbNo);
}

void TMainForm::ShowStatusHint(std::string_view AText) {
  outputStatusHint(std::string(AText));
}

void TMainForm::SetWaitCursor(bool AWait) { FUndoSave->SetWaitCursor(AWait); }

void TMainForm::BringToFront() {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

IClipboard& TMainForm::Clipboard() { return *FClipboard; }

void TMainForm::RenderQuit(const std::string& APath, int32_t ACode) {
  // A window that failed to open its record has ended the run already, its
  // marker written: the run writes none of its own.
  if (!FStart.settings.RenderMode || FViewerEnding) return;
  // A throwaway TDrawWindow with the run's settings writes the marker for APath. The output folder
  // defaults to the file's own folder; for example, "/a/b/x" gives "/a/b".
  SRenderSettings settings = FStart.settings;
  // Beside the file unless a folder was given, as a window puts its own.
  if (settings.RenderOutputDir.empty())
    settings.RenderOutputDir = std::filesystem::path(APath).parent_path().string();
  TDrawWindow marker(settings);
  marker.renderQuit(APath, ACode);
  EndViewerRun(ACode);
}

bool TMainForm::silentFileIO() const { return AppProfile().silentFileIO; }

bool TMainForm::UseDateFileName() const { return AppProfile().UseDateFileName; }

// ---------------------------------------------------------------------------
// The single instance

bool TMainForm::ListenForOtherStarts(TInstanceMutex AMutex) {
  // The instance mode follows the render and viewer flags. On failure the error goes to stderr,
  // the server is dropped and InstanceServerListening reports false.
  FInstanceServer = std::make_unique<TSingleInstanceServer>(
      InstanceModeOf(FStart.settings.RenderMode, FStart.settings.ViewerMode), *this);
  std::string error;
  if (FInstanceServer->Listen(std::move(AMutex), error)) return true;
  std::fprintf(stderr, "quillorama: later starts cannot reach this one: %s\n", error.c_str());
  FInstanceServer.reset();
  return false;
}

bool TMainForm::InstanceServerListening() const {
  return FInstanceServer != nullptr && FInstanceServer->Listening();
}

void TMainForm::ReleaseInstanceMutex() {
  // Called from FormDestroy. It does nothing when no server was kept.
  if (FInstanceServer != nullptr) FInstanceServer->Close();
}

// True when the handed-over file reached a document window.
bool TMainForm::OpenHandedOverFile(const std::string& APath) { return openFile(APath) != nullptr; }
