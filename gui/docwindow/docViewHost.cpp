/*
 * Hosts the drawing windows as subwindows of an MDI area and acts as their app shell, input
 * services and main-window services. One stroke, its two pen renderers, the brush, nib and
 * gradient managers and the tablet are owned here and shared by every window. Menu commands,
 * tablet packets and most queries go through ActiveWidget, so they follow the active window, or
 * else the last one. A 10 ms timer steps a playing record, a 250 ms timer refreshes the status
 * bar, and a hooked system mode overrides the menu's sub mode until it is unhooked.
 */
#include "gui/docwindow/docViewHost.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <QApplication>
#include <QCursor>

#include "gui/docwindow/docViewUndoSave.h"
#include "gui/docwindow/tabletAdapter.h"
#include "gui/forms/messageDlgs.h"
#include "main/brush/gradMngr.h"
#include "main/brush/penMethod.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/penShape.h"
#include "main/brush/stroke.h"
#include "main/docfiles/psdFile.h"
#include "main/docfiles/qriFile.h"
#include "main/docwindow/newFileName.h"
#include "main/files/fileFormat.h"
#include "main/files/imageFile.h"
#include "main/paper/Paper.h"
#include "main/presets/fileDialog.h"
#include "main/presets/penPresets.h"
#include "main/shell/appProfile.h"

namespace {


// Warns that a path failed to open, with the loader's numeric code after the message.
void WarnOpenFailed(const std::string& APath, int32_t ACode) {
  ::ShowWarning(QString::fromStdString(APath) + QStringLiteral("\rのオープンに失敗しました  (err=") +
                QString::number(ACode) + QStringLiteral(")"));
}

}  // namespace

// Everything the windows share is made before any window exists; the host then makes itself the
// app shell.
TDocViewHost::TDocViewHost(QWidget* AParent)
    : QMainWindow(AParent),
      FArea(new QMdiArea(this)),
      FEventTimer(new QTimer(this)),
      FStatusTimer(new QTimer(this)),
      FStroke(std::make_unique<TStroke>()),
      FBrushes(std::make_unique<CPenMethodMngr>()),
      FNibs(std::make_unique<CPenShapeMngr>()),
      FGradMngr(std::make_unique<CGradMngr>(false)),
      FTabletQueue(STabletDeviceInfo{}, QtVirtualScreen()) {
  setWindowTitle(QStringLiteral("docview"));
  // Made in the body, once FStroke holds its stroke, because both renderers are handed that
  // stroke's pointer.
  FUndoSave = std::make_unique<TDocViewUndoSave>();
  FPenRender = std::make_unique<CPenRender>(FStroke.get(), false);
  FPenRender5 = std::make_unique<CPenRender5>(FStroke.get(), false);
  (void)FGradMngr->makeDefault();
  setCentralWidget(FArea);
  BuildMenus();
  statusBar()->showMessage(QString());
  FEventTimer->setInterval(10);
  connect(FEventTimer, &QTimer::timeout, this, [this] { EventTimerTick(); });
  FStatusTimer->setInterval(250);
  connect(FStatusTimer, &QTimer::timeout, this, [this] { StatusTimerTick(); });
  FEventTimer->start();
  FStatusTimer->start();
  // SetAppShell returns the shell it replaces, which the destructor puts back.
  FPreviousShell = SetAppShell(this);
  // Black, as the tool window starts.
  FStroke->SetDrawColor(0xFF000000u);
  SetUpPencil();
  // The preferences the input reads, as the profile holds them.
  const auto& profile = AppProfile();
  // Copied once here; the accessors further down read AppProfile on each call, but FPreferences
  // does not follow later profile changes.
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
  // The tablet: its packets come back through the event loop to the
  // active window.
  FTablet = std::make_unique<TWinTab32>(&FTabletQueue, !profile.ignoreTablet, profile.tabletType);
  // Each posted tablet message is routed through this host; neither the route's result nor Open's
  // is checked.
  FTabletPoster = new TTabletMessagePoster(
      [this](const TTabletMessage& m) { (void)RouteTabletMessage(*FTablet, m, *this); }, this);
  (void)FTablet->Open(*FTabletPoster);
  FTabletAdapter = new TTabletAdapter(FTabletQueue, this);
  // A null subwindow, or one whose widget is not a drawing window, becomes nullptr, which only
  // deactivates the last window.
  connect(FArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    WindowActivated(sub != nullptr ? dynamic_cast<TDrawWindowWidget*>(sub->widget()) : nullptr);
  });
  resize(1024, 768);
}

// Rebuilds the one pen that both renderers use from FPenRadius, puts both renderers in their
// standard modes and draws at full opacity with neither tone nor shape.
void TDocViewHost::SetUpPencil() {
  SPenParam pen{};
  pen.reset(FPenRadius);
  FPenRender5->changeMode(PRMODE_Std, PSMODE_Std, 0, 1);
  FPenRender5->changePenParam(pen);
  FPenRender->changePenParam(pen);
  FPenRender->changeMode(PRMODE_Std, 255, -1, 1);
  FStroke->setOpaque(1.0f);
  FStroke->m_bUseTone = false;
  FStroke->m_bDrawShape = false;
}

// Pairs each FormActivate with a FormDeactivate of the window before it; activating the same
// widget again does nothing.
void TDocViewHost::WindowActivated(TDrawWindowWidget* AWidget) {
  if (AWidget == FActivated) return;
  if (FActivated != nullptr) FActivated->Window().FormDeactivate();
  FActivated = AWidget;
  if (AWidget != nullptr) AWidget->Window().FormActivate();
}

// The timers stop and the area's signals are cut first, so no tick or activation reaches a window
// while the windows are torn down.
TDocViewHost::~TDocViewHost() {
  FClosing = true;
  FEventTimer->stop();
  FStatusTimer->stop();
  FActivated = nullptr;
  FArea->disconnect(this);
  // The windows go before the shell their documents read, those closed
  // and waiting for their deferred deletion too: none may reach this host
  // once it is gone.
  const QList<QPointer<QMdiSubWindow>> subs = [this] {
    QList<QPointer<QMdiSubWindow>> list;
    for (QMdiSubWindow* sub : FArea->findChildren<QMdiSubWindow*>()) list.append(sub);
    return list;
  }();
  for (const QPointer<QMdiSubWindow>& sub : subs) delete sub.data();
  // The tablet closes only after every window is gone; the previous shell comes back last.
  FTablet->Close();
  SetAppShell(FPreviousShell);
}

void TDocViewHost::LoadDefaultPresets() {
  (void)LoadDefaultPenMethodMngr(*FBrushes, AppProfile(), true);
  (void)LoadDefaultPenShapeMngr(*FNibs, AppProfile(), true);
}

void TDocViewHost::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
  file->addAction(QStringLiteral("新規(&N)"), this, [this] { (void)NewPaper(800, 600); });
  file->addAction(QStringLiteral("開く(&O)..."), this, [this] { (void)OpenByDialog(); });
  // Save As, the recent files the saves enter, undo and redo.
  QMenu* recent = file->addMenu(QStringLiteral("最近使ったファイル(&R)"));
  // Rebuilt each time the menu opens, so paths entered by recent saves appear; each action
  // captures its path by value.
  connect(recent, &QMenu::aboutToShow, this, [this, recent] {
    recent->clear();
    for (const std::string& path : FUndoSave->RecentFiles()) {
      recent->addAction(QString::fromStdString(path), this, [this, path] { (void)OpenFile(path); });
    }
  });
  file->addAction(QStringLiteral("名前を付けて保存(&A)..."), this, [this] {
    if (TDrawWindowWidget* w = ActiveWidget()) (void)w->Window().doSaveAs();
  });
  QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
  // Undo and Redo report the kind of update in ut, which the menu does not use.
  edit->addAction(QStringLiteral("取り消し(&U)"), QKeySequence::Undo, this, [this] {
    udUpdateType ut = 0;
    if (TDrawWindowWidget* w = ActiveWidget()) (void)w->Window().Undo(ut);
  });
  edit->addAction(QStringLiteral("やり直し(&R)"), QKeySequence::Redo, this, [this] {
    udUpdateType ut = 0;
    if (TDrawWindowWidget* w = ActiveWidget()) (void)w->Window().Redo(ut);
  });
  file->addSeparator();
  file->addAction(QStringLiteral("閉じる(&C)"), this, [this] { FArea->closeActiveSubWindow(); });
  // The clipboard commands of the active window, each after its edit guard.
  edit->addSeparator();
  // Turns a TDrawWindow command into a handler that runs only when the active window passes
  // canAcceptEditCmd; the command's result is dropped.
  const auto command = [this](bool (TDrawWindow::*ACommand)()) {
    return [this, ACommand] {
      TDrawWindowWidget* w = ActiveWidget();
      if (w != nullptr && w->Window().canAcceptEditCmd(false, false, true, true))
        (void)(w->Window().*ACommand)();
    };
  };
  edit->addAction(QStringLiteral("切り取り(&T)"), this, command(&TDrawWindow::doCutLayer));
  // Copy goes straight to copyToClipboard, without the guard the other clipboard commands pass.
  edit->addAction(QStringLiteral("コピー(&C)"), this, [this] {
    if (TDrawWindowWidget* w = ActiveWidget()) (void)w->Window().copyToClipboard();
  });
  edit->addAction(QStringLiteral("結合コピー"), this, command(&TDrawWindow::copyVramToClipboard));
  edit->addAction(QStringLiteral("貼り付け(&P)"), this, command(&TDrawWindow::doPasteNew));
  edit->addAction(QStringLiteral("レイヤーに貼り付け"), this, command(&TDrawWindow::pasteStd));
  edit->addAction(QStringLiteral("切り抜き"), this, command(&TDrawWindow::doCrop));
  QMenu* tools = menuBar()->addMenu(QStringLiteral("ツール(&T)"));
  // The group is exclusive, so checking one tool unchecks the rest; the first check follows
  // FMenuToolMode.
  auto* group = new QActionGroup(this);
  for (int32_t i = 0; i < kToolDetailCount; ++i) {
    const auto td = TToolDetail(i);
    const std::string_view name = GetToolDisplayName(td);
    QAction* act = tools->addAction(QString::fromUtf8(name.data(), qsizetype(name.size())));
    act->setCheckable(true);
    act->setChecked(td == FMenuToolMode);
    group->addAction(act);
    connect(act, &QAction::triggered, this, [this, td] { SelectTool(td); });
  }
  // Draw modes are listed for every tool, but SelectDrawMode refuses them unless the current tool
  // draws a locus.
  QMenu* methods = tools->addMenu(QStringLiteral("描画方法"));
  for (int32_t i = 0; i < kSubPaintModeCount; ++i) {
    const auto spm = TSubPaintMode(i);
    const std::string_view name = GetDrawModeDisplayName(spm);
    methods->addAction(QString::fromUtf8(name.data(), qsizetype(name.size())), this,
                       [this, spm] { (void)SelectDrawMode(spm); });
  }
}

// Falls back to the last subwindow in the area's list when none is active; a subwindow holding
// anything but a drawing window gives nullptr.
TDrawWindowWidget* TDocViewHost::ActiveWidget() const {
  QMdiSubWindow* sub = FArea->activeSubWindow();
  if (sub == nullptr && !FArea->subWindowList().isEmpty()) sub = FArea->subWindowList().last();
  return sub != nullptr ? dynamic_cast<TDrawWindowWidget*>(sub->widget()) : nullptr;
}

// Only records the sub mode; unlike SelectTool, the active window's input is not refreshed.
void TDocViewHost::SetToolSubMode(TToolSubKind ASubKind) {
  FMenuSubMode = ASubKind;
}

void TDocViewHost::InitTransformParam(const sFPos& AAnchor) {
  FTransformParams = STransformParams{};
  FTransformParams.Anchor = AAnchor;
}

// The message stands until the next status tick rewrites or clears the bar.
void TDocViewHost::SetStatusHint(const std::string& AText) {
  statusBar()->showMessage(QString::fromStdString(AText));
}

// The mode is taken only if it maps to a sub kind and the menu tool's fixed sub kind is
// tskDrawLocus; otherwise nothing changes and false comes back. The active window then rebuilds
// its event handlers and updates its controls at the cursor's position.
bool TDocViewHost::SelectDrawMode(TSubPaintMode AMode) {
  const TToolSubKind sk = SubPaintModeToSubKind(AMode);
  if (uint8_t(sk) == kNoValue || ToolDetailToFixedSubKind(FMenuToolMode) != tskDrawLocus)
    return false;
  FMenuSubMode = sk;
  if (TDrawWindowWidget* w = ActiveWidget()) {
    w->Window().Input().updateEventProcs(true);
    const TPoint p = w->CursorPos();
    w->Window().UpdateControls(p.x, p.y);
  }
  return true;
}

// A tool with no fixed sub kind is ignored; any other sets both tool and sub mode, then refreshes
// the active window as SelectDrawMode does.
void TDocViewHost::SelectTool(TToolDetail ATool) {
  const TToolSubKind sk = ToolDetailToFixedSubKind(ATool);
  if (uint8_t(sk) == kNoValue) return;
  FMenuToolMode = ATool;
  FMenuSubMode = sk;
  if (TDrawWindowWidget* w = ActiveWidget()) {
    w->Window().Input().updateEventProcs(true);
    const TPoint p = w->CursorPos();
    w->Window().UpdateControls(p.x, p.y);
  }
}

TDrawWindowWidget* TDocViewHost::NewWindow() {
  ++FWindowCounter;
  auto* widget = new TDrawWindowWidget(FSettings, *this);
  widget->SetShowScrollBar(AppProfile().showScrollBar);
  // The host serves as both input services of each window, and every window shares the one undo
  // and save host.
  widget->Window().SetInputServices(*this, *this);
  widget->Window().SetUndoSaveHost(*FUndoSave);
  widget->Window().eventWait = AppProfile().eventWait;
  widget->Window().UseDateFileName = AppProfile().UseDateFileName;
  widget->SetTabletAdapter(FTabletAdapter);
  // Clears FActivated when its widget is destroyed, so it does not keep pointing at a deleted
  // window.
  connect(widget, &QObject::destroyed, this, [this, widget] {
    if (FActivated == widget) FActivated = nullptr;
  });
  QMdiSubWindow* sub = TDrawWindowWidget::AddToArea(*FArea, *widget);
  sub->show();
  return widget;
}

// Makes the window first, then its paper at the given size under a new file name; a window without
// paper or a failed create is warned of as lack of memory, closed, and answered with nullptr.
TDrawWindowWidget* TDocViewHost::NewPaper(int32_t AWidth, int32_t AHeight) {
  TDrawWindowWidget* widget = NewWindow();
  TDrawWindow& window = widget->Window();
  TPaper* paper = window.paper();
  const std::string name = MakeNewFileName(AppProfile().UseDateFileName);
  if (paper == nullptr ||
      !paper->eventEditCreate(name, paper->getActiveFlow(), AWidth, AHeight, 350, false, false)) {
    ::ShowWarning("メモリ不足のため実行できませんでした");
    widget->SubWindow()->close();
    return nullptr;
  }
  (void)window.setModified(false);
  window.afterLoadFile();
  widget->formSizeCorrect(true, false);
  return widget;
}

// folder goes in as the profile's load path and comes back from the dialog; it is stored only when
// the dialog was accepted.
TDrawWindowWidget* TDocViewHost::OpenByDialog() {
  std::string path;
  std::string folder = AppProfile().loadPath;
  if (!ExecuteFileDialog(path, ofAllImagesR, std::string(), folder)) return nullptr;
  AppProfile().loadPath = folder;
  return OpenFile(path);
}

// The window is made before loading so the loaders can fill its paper, and closed on any failure.
// Example: a .png gives frmtPNG, LoadImageFile returns the picture and its dpi, attachFile builds
// the document, the open succeeds if the paper then has a layer, and the window is marked
// unmodified and placed without afterLoadFile.
TDrawWindowWidget* TDocViewHost::OpenFile(const std::string& APath) {
  const frmtType kind = FormatFromExtension(APath);
  TDrawWindowWidget* widget = NewWindow();
  TDrawWindow& window = widget->Window();
  TPaper* paper = window.paper();
  bool ok = paper != nullptr;
  // A picture becomes the window's document once the load state is left.
  std::unique_ptr<TMTC> picture;
  int32_t pictureDpi = 0;
  // Raised through the QRI, PSD and picture loads; the QVS and TBV openers run with it lowered.
  window.FLoadingFromFile = true;
  switch (kind) {
    case frmtQRI:
      if (ok) {
        const TFileResult code = LoadDocFile(APath, *paper);
        ok = code == 0;
        if (!ok) WarnOpenFailed(APath, int32_t(code));
      }
      break;
    case frmtPSD:
      if (ok) {
        const int32_t code = LoadPsdFile(APath, *paper);
        ok = code == 0;
        if (!ok) WarnOpenFailed(APath, code);
      }
      break;
    case frmtBMP:
    case frmtJPEG:
    case frmtPNG: {
      picture = ok ? LoadImageFile(APath, &pictureDpi) : nullptr;
      ok = picture != nullptr;
      if (!ok) ::ShowWarning(QString::fromStdString(APath) + QStringLiteral("\rのオープンに失敗しました"));
      break;
    }
    case frmtQVS:
    case frmtQV3:
    case frmtQV4:
    case frmtQV5:
      window.FLoadingFromFile = false;
      ok = ok && window.openQVS(APath);
      break;
    case frmtTBV:
      window.FLoadingFromFile = false;
      ok = ok && window.openTBV(APath);
      break;
    default:
      ::ShowWarning(QString::fromStdString(APath) + QStringLiteral(" は未対応の形式です"));
      ok = false;
      break;
  }
  window.FLoadingFromFile = false;
  if (ok && picture != nullptr) {
    window.attachFile(APath, *picture, pictureDpi, false, false);
    ok = paper->getLayerCount() > 0;
  }
  if (!ok) {
    widget->SubWindow()->close();
    return nullptr;
  }
  // Only QRI and PSD keep the path as the document's file name.
  if (kind == frmtQRI || kind == frmtPSD) {
    window.filePath = APath;
    paper->SetFilename(APath);
  }
  // The record formats keep the modified state their openers left.
  if (kind == frmtQRI || kind == frmtBMP || kind == frmtJPEG || kind == frmtPNG || kind == frmtPSD) {
    (void)window.setModified(false);
  }
  if (picture == nullptr) window.afterLoadFile();
  // Placed again now that the paper's size is known; this placement moves
  // the cascade on.
  widget->formSizeCorrect(true, false);
  return widget;
}

// Steps only the active window's record; a step that changes the paper's size, say from 800 by 600
// to 1024 by 768, runs afterLoadFile as after a load, and the step that ends playback redraws the
// whole view.
void TDocViewHost::EventTimerTick() {
  TDrawWindowWidget* widget = ActiveWidget();
  if (widget == nullptr || !widget->Window().isEventPlaying()) return;
  TDrawWindow& window = widget->Window();
  const sSize before = window.paper()->PaperSize();
  // One step a tick; the step itself holds back while the window's wait
  // between steps has not passed.
  if (window.eventType() == evtTBV) {
    window.playEventTBV();
  } else {
    (void)window.playEventQVS();
  }
  const sSize after = window.paper()->PaperSize();
  if (after.x != before.x || after.y != before.y) window.afterLoadFile();
  if (!window.isEventPlaying()) window.View().UpdateAll();
}

// The zoom is FViewScale over kViewScale100 as a percentage with one decimal: a scale equal to
// kViewScale100 shows 100.0 %, half of it 50.0 %; the angle in degrees and FHint follow.
void TDocViewHost::StatusTimerTick() {
  TDrawWindowWidget* widget = ActiveWidget();
  if (widget == nullptr) {
    statusBar()->clearMessage();
    return;
  }
  TDrawWindow& window = widget->Window();
  // The view follows a record as it plays.
  if (window.isEventPlaying()) window.View().UpdateAll();
  const TViewGeometry& g = window.View().Geometry();
  statusBar()->showMessage(QStringLiteral("%1 %  %2°  %3")
                               .arg(double(g.FViewScale) * 100.0 / kViewScale100, 0, 'f', 1)
                               .arg(double(g.FViewDegree), 0, 'f', 1)
                               .arg(QString::fromStdString(FHint)));
}

TStroke* TDocViewHost::GetStroke() const { return FStroke.get(); }
CPenRender* TDocViewHost::GetPenRender() const { return FPenRender.get(); }
CPenRender5* TDocViewHost::GetPenRender5() const { return FPenRender5.get(); }
CPenShapeObj* TDocViewHost::selectedPenShapeObj() const { return FNibs->getCurObj(); }
CGradMngr* TDocViewHost::GetGradMngr() const { return FGradMngr.get(); }
// These read AppProfile on every call, so profile changes are seen at once, unlike FPreferences.
int32_t TDocViewHost::undoMax() const { return AppProfile().undoMax; }
bool TDocViewHost::useZoomAntialias() const { return AppProfile().useZoomAntialias; }
bool TDocViewHost::BrushGhost() const { return AppProfile().BrushGhost; }
bool TDocViewHost::ShowGhostCenter() const { return AppProfile().ShowGhostCenter; }
bool TDocViewHost::UseGrabCtrl() const { return AppProfile().UseGrabCtrl; }
void TDocViewHost::SetChildWinMax(bool AValue) { AppProfile().childWinMax = AValue; }

// Asks every subwindow to close; if any stays in the list, the whole close is ignored and the host
// stays open. FClosing is raised only once all are gone.
void TDocViewHost::closeEvent(QCloseEvent* AEvent) {
  FArea->closeAllSubWindows();
  if (!FArea->subWindowList().isEmpty()) {
    AEvent->ignore();
    return;
  }
  FClosing = true;
  AEvent->accept();
}

// ---------------------------------------------------------------------------
// The tool window and the main window of the windows' input

void TDocViewHost::flushTabletPackets() { (void)FTablet->flushPackets(); }

bool TDocViewHost::TemporaryToolSubMode(TToolSubKind& ASubKind) const {
  if (!FHooked) return false;
  ASubKind = FHookedSubMode;
  return true;
}

// The hooked sub kind overrides the menu's while a hook is on.
TToolSubKind TDocViewHost::FToolSubMode() const { return FHooked ? FHookedSubMode : FMenuSubMode; }

// No key selects a temporary tool here; the middle button still does.
bool TDocViewHost::CheckSysMode(eSYSMODE& /*AMode*/, int32_t& /*ASub*/, bool /*AKeysOnly*/) {
  return false;
}

// An operation class with no sub kind leaves the hook as it was; otherwise the active window
// rebuilds its event handlers.
void TDocViewHost::HookSysMode(eSYSMODE AMode, int32_t ASub) {
  TToolSubKind sk{};
  if (!OperationClassToSubKind(AMode, ASub, sk)) return;
  FHooked = true;
  FHookedSubMode = sk;
  if (TDrawWindowWidget* w = ActiveWidget()) w->Window().Input().updateEventProcs(false);
}

// Drops the hook, so FToolSubMode returns to the menu's sub mode.
void TDocViewHost::UnhookSysMode(bool /*AEnding*/) {
  FHooked = false;
  if (TDrawWindowWidget* w = ActiveWidget()) w->Window().Input().updateEventProcs(false);
}

// Both colours go to the one shared stroke, so they hold for every window.
void TDocViewHost::SetForegroundColor(Cardinal AColour) { FStroke->SetDrawColor(AColour); }
void TDocViewHost::SetBackgroundColor(Cardinal AColour) { FStroke->setBgCol(AColour); }

// The radius is clamped into the real range; one below GetRealRadiusMin() becomes that minimum
// before the pen is rebuilt.
void TDocViewHost::SetPenRadius(Single ARadius) {
  FPenRadius = std::clamp(ARadius, GetRealRadiusMin(), GetRealRadiusMax());
  SetUpPencil();
}

const SInputPreferences& TDocViewHost::preferences() const { return FPreferences; }

bool TDocViewHost::tabletPaints() const {
  return FTablet->Enabled() && FTablet->PenRecognition();
}

// start is skipped on a running timer because QTimer::start would restart it and push back the
// next tick.
void TDocViewHost::SetStatusTimer(bool AEnabled) {
  if (AEnabled) {
    if (!FStatusTimer->isActive()) FStatusTimer->start();
  } else {
    FStatusTimer->stop();
  }
}

void TDocViewHost::ShowWarning(const std::string& AText) {
  ::ShowWarning(QString::fromStdString(AText));
}

// Queued, so close runs from the event loop after the caller, possibly a window that closing
// deletes, has returned.
void TDocViewHost::PostCloseRequest() {
  QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void TDocViewHost::ActivateNextWindow(bool ANext) {
  if (ANext)
    FArea->activateNextSubWindow();
  else
    FArea->activatePreviousSubWindow();
}

// Lists the drawing windows with paper other than the active one, in the area's order;
// SetOtherWindowCaption skips the same windows, so its index counts this list.
std::vector<IMainWindowServices::SOtherWindow> TDocViewHost::otherWindows() const {
  std::vector<SOtherWindow> others;
  const TDrawWindowWidget* active = ActiveWidget();
  for (QMdiSubWindow* sub : FArea->subWindowList()) {
    auto* w = dynamic_cast<TDrawWindowWidget*>(sub->widget());
    if (w == nullptr || w == active || w->Window().paper() == nullptr) continue;
    others.push_back(SOtherWindow{w->Window().paper()->GetCaption(), w->Window().paper()->Modified()});
  }
  return others;
}

// An index past the list sets no caption.
void TDocViewHost::SetOtherWindowCaption(size_t AIndex, const std::string& ACaption) {
  size_t i = 0;
  const TDrawWindowWidget* active = ActiveWidget();
  for (QMdiSubWindow* sub : FArea->subWindowList()) {
    auto* w = dynamic_cast<TDrawWindowWidget*>(sub->widget());
    if (w == nullptr || w == active || w->Window().paper() == nullptr) continue;
    if (i++ == AIndex) w->SetCaption(ACaption);
  }
}

void TDocViewHost::ShowStatus(const std::string& /*AZoom*/, const std::string& /*ARotation*/,
                              bool /*AClear*/) {
  // The status timer shows the zoom and the angle of the active window.
}

void TDocViewHost::ShowStatusRotation(const std::string& /*ARotation*/) {
  // The status timer shows the angle of the active window.
}

// ---------------------------------------------------------------------------
// The tablet's route into the active window

bool TDocViewHost::nowResizeWindow() const {
  const TDrawWindowWidget* w = ActiveWidget();
  return w != nullptr && const_cast<TDrawWindowWidget*>(w)->Window().nowResizeWindow();
}

bool TDocViewHost::canUseTools() const {
  TDrawWindowWidget* w = ActiveWidget();
  return w != nullptr && w->Window().canUseTools();
}

bool TDocViewHost::isEventPlaying() const {
  TDrawWindowWidget* w = ActiveWidget();
  return w != nullptr && w->Window().isEventPlaying();
}

bool TDocViewHost::isStrokingNow() const {
  TDrawWindowWidget* w = ActiveWidget();
  return w != nullptr && w->Window().isStrokingNow();
}

// Returns -1 when no window is active; a tablet point marks the input as tablet painting before it
// is forwarded.
int32_t TDocViewHost::doPaint(Single x, Single y, Single prs, TStroke& strk, bool tb,
                              bool AConvert) {
  TDrawWindowWidget* w = ActiveWidget();
  if (w == nullptr) return -1;
  TWindowInput& input = w->Window().Input();
  if (tb) input.nowTabletPaint = true;
  return input.doPaint(x, y, prs, strk, tb, AConvert);
}

void TDocViewHost::chkStrokeEnd(Single x, Single y, TStroke& strk, bool tb, bool add,
                                bool AConvert) {
  if (TDrawWindowWidget* w = ActiveWidget()) w->Window().Input().chkStrokeEnd(x, y, strk, tb, add, AConvert);
}

void TDocViewHost::setSnapEnd() {
  if (TDrawWindowWidget* w = ActiveWidget()) w->Window().Input().setSnapEnd();
}

void TDocViewHost::SetAutoScrollTimer(bool AEnabled) {
  if (TDrawWindowWidget* w = ActiveWidget()) w->SetAutoScrollTimer(AEnabled);
}

bool TDocViewHost::DrawToolMode() const { return AppProfile().DrawToolMode; }

// True only when the screen point lies inside the active window's viewport and no other widget is
// over it: a point mapping to local (-1, 5) fails the first test.
bool TDocViewHost::pointOverClient(TPoint AScreen) const {
  TDrawWindowWidget* w = ActiveWidget();
  if (w == nullptr) return false;
  const QPoint local = w->mapFromGlobal(QPoint(AScreen.x, AScreen.y));
  const sSize port = w->Window().View().ViewportSize();
  if (local.x() < 0 || local.y() < 0 || local.x() >= port.x || local.y() >= port.y) return false;
  // The window under the point must be this one (none covers it).
  const QWidget* under = QApplication::widgetAt(QPoint(AScreen.x, AScreen.y));
  return under == nullptr || under == w;
}
