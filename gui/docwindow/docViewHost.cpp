#include "gui/docwindow/docViewHost.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "gui/forms/messageDlgs.h"
#include "main/brush/gradMngr.h"
#include "main/brush/penMethod.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/penShape.h"
#include "main/brush/stroke.h"
#include "main/docfiles/qriFile.h"
#include "main/files/fileFormat.h"
#include "main/files/imageFile.h"
#include "main/paper/Paper.h"
#include "main/presets/fileDialog.h"
#include "main/presets/penPresets.h"
#include "main/shell/appProfile.h"

namespace {

// A picture opened as a document is cut to this size.
constexpr int32_t kMaxAttachSide = 10000;
// The playback steps one tick of the event timer runs at most, by time.
constexpr int kEventTickBudgetMs = 8;

}  // namespace

TDocViewHost::TDocViewHost(QWidget* AParent)
    : QMainWindow(AParent),
      FArea(new QMdiArea(this)),
      FEventTimer(new QTimer(this)),
      FStatusTimer(new QTimer(this)),
      FStroke(std::make_unique<TStroke>()),
      FBrushes(std::make_unique<CPenMethodMngr>()),
      FNibs(std::make_unique<CPenShapeMngr>()),
      FGradMngr(std::make_unique<CGradMngr>(false)) {
  setWindowTitle(QStringLiteral("docview"));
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
  FPreviousShell = SetAppShell(this);
  resize(1024, 768);
}

TDocViewHost::~TDocViewHost() {
  FClosing = true;
  FEventTimer->stop();
  FStatusTimer->stop();
  // The windows go before the shell their documents read.
  for (QMdiSubWindow* sub : FArea->subWindowList()) delete sub;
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
  file->addSeparator();
  file->addAction(QStringLiteral("閉じる(&C)"), this, [this] { FArea->closeActiveSubWindow(); });
  QMenu* tools = menuBar()->addMenu(QStringLiteral("ツール(&T)"));
  auto* group = new QActionGroup(this);
  for (int32_t i = 0; i < kToolDetailCount; ++i) {
    const auto td = TToolDetail(i);
    const std::string_view name = GetToolDisplayName(td);
    QAction* act = tools->addAction(QString::fromUtf8(name.data(), qsizetype(name.size())));
    act->setCheckable(true);
    act->setChecked(td == FToolMode);
    group->addAction(act);
    connect(act, &QAction::triggered, this, [this, td] { SelectTool(td); });
  }
}

TDrawWindowWidget* TDocViewHost::ActiveWidget() const {
  QMdiSubWindow* sub = FArea->activeSubWindow();
  if (sub == nullptr && !FArea->subWindowList().isEmpty()) sub = FArea->subWindowList().last();
  return sub != nullptr ? dynamic_cast<TDrawWindowWidget*>(sub->widget()) : nullptr;
}

void TDocViewHost::SelectTool(TToolDetail ATool) {
  const TToolSubKind sk = ToolDetailToFixedSubKind(ATool);
  if (uint8_t(sk) == kNoValue) return;
  FToolMode = ATool;
  FToolSubMode = sk;
  if (TDrawWindowWidget* w = ActiveWidget()) {
    const TPoint p = w->CursorPos();
    w->Window().UpdateControls(p.x, p.y);
  }
}

TDrawWindowWidget* TDocViewHost::NewWindow() {
  ++FWindowCounter;
  auto* widget = new TDrawWindowWidget(FSettings, *this);
  widget->SetShowScrollBar(AppProfile().showScrollBar);
  QMdiSubWindow* sub = TDrawWindowWidget::AddToArea(*FArea, *widget);
  sub->show();
  return widget;
}

TDrawWindowWidget* TDocViewHost::NewPaper(int32_t AWidth, int32_t AHeight) {
  TDrawWindowWidget* widget = NewWindow();
  TDrawWindow& window = widget->Window();
  TPaper* paper = window.paper();
  static int32_t newCount = 0;
  const std::string name = "名称未設定 " + std::to_string(++newCount);
  if (paper == nullptr ||
      !paper->eventEditCreate(name, paper->getActiveFlow(), AWidth, AHeight, 350, false, false)) {
    ShowWarning("メモリ不足のため実行できませんでした");
    widget->SubWindow()->close();
    return nullptr;
  }
  (void)window.setModified(false);
  window.afterLoadFile();
  return widget;
}

TDrawWindowWidget* TDocViewHost::OpenByDialog() {
  std::string path;
  std::string folder = AppProfile().loadPath;
  if (!ExecuteFileDialog(path, ofAllImagesR, std::string(), folder)) return nullptr;
  AppProfile().loadPath = folder;
  return OpenFile(path);
}

TDrawWindowWidget* TDocViewHost::OpenFile(const std::string& APath) {
  const frmtType kind = FormatFromExtension(APath);
  TDrawWindowWidget* widget = NewWindow();
  TDrawWindow& window = widget->Window();
  TPaper* paper = window.paper();
  bool ok = paper != nullptr;
  window.FLoadingFromFile = true;
  switch (kind) {
    case frmtQRI:
      if (ok) {
        const TFileResult code = LoadDocFile(APath, *paper);
        ok = code == 0;
        if (!ok) {
          ShowWarning(QString::fromStdString(APath) + QStringLiteral("\rのオープンに失敗しました  (err=") +
                      QString::number(int(code)) + QStringLiteral(")"));
        }
      }
      break;
    case frmtBMP:
    case frmtJPEG:
    case frmtPNG:
    case frmtPSD: {
      int32_t dpi = 0;
      std::unique_ptr<TMTC> image = ok ? LoadImageFile(APath, &dpi) : nullptr;
      ok = image != nullptr;
      if (ok) {
        const int32_t w = std::min(image->Width(), kMaxAttachSide);
        const int32_t h = std::min(image->Height(), kMaxAttachSide);
        ok = paper->eventEditCreate(APath, paper->getActiveFlow(), w, h, dpi, false, true) &&
             paper->eventLayerPaste(paper->getActiveFlow(), 0, *image, nullptr, u"", true);
      }
      if (!ok) ShowWarning(QString::fromStdString(APath) + QStringLiteral("\rのオープンに失敗しました"));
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
      ShowWarning(QString::fromStdString(APath) + QStringLiteral(" は未対応の形式です"));
      ok = false;
      break;
  }
  window.FLoadingFromFile = false;
  if (!ok) {
    widget->SubWindow()->close();
    return nullptr;
  }
  if (kind == frmtQRI || kind == frmtBMP || kind == frmtJPEG || kind == frmtPNG || kind == frmtPSD) {
    window.filePath = APath;
    paper->SetFilename(APath);
    (void)window.setModified(false);
  }
  window.afterLoadFile();
  return widget;
}

void TDocViewHost::EventTimerTick() {
  TDrawWindowWidget* widget = ActiveWidget();
  if (widget == nullptr || !widget->Window().isEventPlaying()) return;
  TDrawWindow& window = widget->Window();
  const sSize before = window.paper()->PaperSize();
  QElapsedTimer clock;
  clock.start();
  while (window.isEventPlaying() && clock.elapsed() < kEventTickBudgetMs) {
    if (window.eventType() == evtTBV) {
      window.playEventTBV();
    } else if (window.playEventQVS() == epsError) {
      break;
    }
  }
  const sSize after = window.paper()->PaperSize();
  if (after.x != before.x || after.y != before.y) window.afterLoadFile();
  if (!window.isEventPlaying()) window.View().UpdateAll();
}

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
  statusBar()->showMessage(QStringLiteral("%1 %  %2°")
                               .arg(double(g.FViewScale) * 100.0 / kViewScale100, 0, 'f', 1)
                               .arg(double(g.FViewDegree), 0, 'f', 1));
}

TStroke* TDocViewHost::GetStroke() const { return FStroke.get(); }
CPenRender* TDocViewHost::GetPenRender() const { return FPenRender.get(); }
CPenRender5* TDocViewHost::GetPenRender5() const { return FPenRender5.get(); }
CPenShapeObj* TDocViewHost::selectedPenShapeObj() const { return FNibs->getCurObj(); }
CGradMngr* TDocViewHost::GetGradMngr() const { return FGradMngr.get(); }
int32_t TDocViewHost::undoMax() const { return AppProfile().undoMax; }
bool TDocViewHost::useZoomAntialias() const { return AppProfile().useZoomAntialias; }
bool TDocViewHost::BrushGhost() const { return AppProfile().BrushGhost; }
bool TDocViewHost::ShowGhostCenter() const { return AppProfile().ShowGhostCenter; }
bool TDocViewHost::UseGrabCtrl() const { return AppProfile().UseGrabCtrl; }
void TDocViewHost::SetChildWinMax(bool AValue) { AppProfile().childWinMax = AValue; }

void TDocViewHost::closeEvent(QCloseEvent* AEvent) {
  FArea->closeAllSubWindows();
  if (!FArea->subWindowList().isEmpty()) {
    AEvent->ignore();
    return;
  }
  FClosing = true;
  AEvent->accept();
}
