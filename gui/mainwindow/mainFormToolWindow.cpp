// The main window's calls into its tool window: the refreshes and settings
// the actions' handlers ask for, the palette and the dock views the Window
// menu shows and hides, and the palettes the key routing treats as the
// program's own. Each answers false before the tool window is made (at the
// first activation).
#include <QMdiArea>
#include <QToolBar>

#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/mainToolBar.h"
#include "gui/toolwindow/dockFloatForm.h"
#include "gui/toolwindow/dockView.h"
#include "gui/toolwindow/qrDockView.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolOptionView.h"
#include "gui/toolwindow/toolViews.h"

namespace {

// The dock view's tag of a view action; 0 for the palette and the tool bar,
// which are no dock views.
int32_t DockViewTag(TDockView AView) {
  switch (AView) {
    case TDockView::dvCtrl: return dvtOption;
    case TDockView::dvPreview: return dvtNavigator;
    case TDockView::dvInformation: return dvtInfomation;
    case TDockView::dvEvent: return dvtEvent;
    case TDockView::dvColor: return dvtColor;
    case TDockView::dvPal: return dvtSwatch;
    case TDockView::dvPenMtd: return dvtPenMtd;
    case TDockView::dvLayer: return dvtLayer;
    case TDockView::dvSelect: return dvtMask;
    case TDockView::dvRuler: return dvtRuler;
    case TDockView::dvLoupe: return dvtLoupe;
    case TDockView::dvPenNib: return dvtPenNib;
    case TDockView::dvToolBox:
    case TDockView::dvToolBar: return 0;
  }
  return 0;
}

}  // namespace

QRect TMainForm::ToolLayoutClient() const {
  return QRect(FArea->mapToGlobal(QPoint(0, 0)), FArea->size());
}

TCustomDockView* TMainForm::ToolDockView(TDockView AView) const {
  const int32_t tag = DockViewTag(AView);
  if (FTool == nullptr || tag == 0) return nullptr;
  return FTool->Views().FindViewByTag(tag);
}

bool TMainForm::isViewDisplayed(TDockView AView) {
  if (AView == TDockView::dvToolBar) return FToolBar != nullptr && !FToolBar->ToolBar().isHidden();
  if (FTool == nullptr) return false;
  if (AView == TDockView::dvToolBox) return !FTool->Views().ToolWindow().isHidden();
  const TCustomDockView* view = ToolDockView(AView);
  return view != nullptr && view->GetDisplayState() == dock::ddsDisplay;
}

bool TMainForm::SetViewPaneCollapsed(TDockView AView, bool ACollapsed) {
  const TCustomDockView* view = ToolDockView(AView);
  if (view == nullptr || view->Manager() == nullptr) return false;
  view->Manager()->SetCollapsed(ACollapsed);
  return true;
}

bool TMainForm::isViewPaneCollapsed(TDockView AView) {
  const TCustomDockView* view = ToolDockView(AView);
  return view != nullptr && view->Manager() != nullptr && view->Manager()->IsCollapsed();
}

bool TMainForm::SetViewDisplay(TDockView AView) {
  TCustomDockView* view = ToolDockView(AView);
  // Only a docked view can be shown; every view is docked from the default
  // layout on.
  if (view == nullptr || view->Manager() == nullptr) return false;
  view->SetDisplay(true);
  return true;
}

bool TMainForm::ToggleToolBox() {
  if (FTool == nullptr) return false;
  TDockFloatForm& palette = FTool->Views().ToolWindow();
  if (palette.isHidden())
    palette.ShowMM();
  else
    palette.hide();
  return true;
}

bool TMainForm::ResetPosition() {
  if (FTool == nullptr) return false;
  FTool->ResetPosition(ToolLayoutClient());
  return true;
}

bool TMainForm::UpdateToolView() {
  if (FTool == nullptr) return false;
  FTool->UpdateToolView();
  return true;
}

bool TMainForm::UpdateOptionView(int32_t AParam) {
  if (FTool == nullptr) return false;
  FTool->Options().View().UpdateOptionView(AParam != 0);
  return true;
}

bool TMainForm::setLastTools() {
  if (FTool == nullptr) return false;
  FTool->setLastTools();
  return true;
}

bool TMainForm::setNextDetails() {
  if (FTool == nullptr) return false;
  FTool->setNextDetails();
  return true;
}

bool TMainForm::UpdateSettings() { return FTool != nullptr && FTool->UpdateSettings(); }

bool TMainForm::toolWindowHasWindow(const QWidget* ATopLevel) const {
  if (FTool == nullptr || ATopLevel == nullptr) return false;
  const WId id = ATopLevel->internalWinId();
  return id != 0 && FTool->Views().PalMngr().HasWindow(id);
}
