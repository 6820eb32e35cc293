// The window's side of moving and dragging objects: the pending move lives
// in the input (TWindowInput), which asks the window for its view, cursor,
// modified flag and the tool window's lists through these.
#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"

void TDrawWindow::dragMoveObjectExecute() {
  if (FInput != nullptr) FInput->dragMoveObjectExecute();
}

int32_t TDrawWindow::viewImageLevel() const {
  return FView.Geometry().GetImageIndex();
}

void TDrawWindow::UpdateViewBox(const sBox* AViewBox, bool AAnts) {
  FView.UpdatePaperView(AViewBox, AAnts);
}

void TDrawWindow::UpdateAntsShifted(const sBox* AViewBox, int32_t ADX, int32_t ADY) {
  FView.UpdateAnts(AViewBox, ADX, ADY);
}

void TDrawWindow::SetNumberedCursor(int32_t ANumber) {
  SDrawWindowCursor cursor;
  cursor.Kind = EDrawWindowCursor::Numbered;
  cursor.Number = ANumber;
  FSurface->SetCursor(cursor);
}

void TDrawWindow::SetWaitCursor(bool AOn) {
  FSurface->SetWaitCursor(AOn);
}

bool TDrawWindow::documentModified() const {
  return FPaper != nullptr && FPaper->Modified();
}

void TDrawWindow::setDragObjectMode(bool AOn) {
  FTools->setDragObjectMode(AOn);
}

void TDrawWindow::UpdateLayerAndMaskViews() {
  FTools->UpdateLayerView();
  FPaperCmdHost->UpdateMaskView();
}

void TDrawWindow::FitViewAfterCrop() {
  if (FView.CheckZoomAuto()) {
    (void)FView.ZoomAuto(false, nullptr, (ViewHost().EnbAutoSize() & 4) == 0, true);
    FView.MoveToCenter();
  }
  FTools->UpdateNavigatorPreview();
}
