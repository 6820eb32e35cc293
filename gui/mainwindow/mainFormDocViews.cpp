// The main window's calls into the tool window's document views: the layer,
// mask and ruler views after the commands and the playback, the navigator
// and the loupe. Each does nothing (false) before the tool window is made.
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/mainUndoSave.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolOptionView.h"
#include "gui/toolwindow/toolViews.h"
#include "main/docwindow/undoSaveHost.h"
#include "main/docwindow/windowView.h"
#include "main/toolwindow/documentViews.h"
#include "main/toolwindow/optionView.h"
#include "gui/widgets/loupeControl.h"
#include "main/ui/loupeView.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295769;

// The active layer, mask and ruler of the views' document; -1 without one.
void RelayoutLists(TDocumentViewsState& AViews) {
  IDocViewsWindow* w = AViews.Window();
  if (w == nullptr) return;
  AViews.UpdateLayerView(w->activeLayer());
  AViews.UpdateMaskView(0);
  AViews.UpdateRulerViewAt(w->activeRulerIndex());
}

}  // namespace

void TMainForm::UpdateToolLists() {
  if (FTool == nullptr) return;
  TDocumentViewsState& v = FTool->DocViews();
  v.UpdateLayerView();
  v.UpdateMaskView();
  v.UpdateRulerView(false);
}

void TMainForm::RelayoutToolLists() {
  if (FTool != nullptr) RelayoutLists(FTool->DocViews());
}

// The playing window's refreshes are the handlers' ones without the answer.
void TMainForm::UpdateLayerWin() {
  (void)UpdateLayerView();
}
void TMainForm::UpdateSelectWin() {
  (void)UpdateMaskView();
}
void TMainForm::UpdateRulerWin() {
  (void)UpdateRulerView(0);
}
void TMainForm::UpdatePenMtdWin() {
  (void)UpdatePenMtdView();
}
void TMainForm::UpdatePenShpWin() {
  (void)UpdatePenNibView();
}
void TMainForm::UpdatePreview() {
  (void)UpdateNavigatorView();
}

bool TMainForm::UpdateLayerView(int32_t AIndex) {
  if (FTool == nullptr) return false;
  if (AIndex < 0) {
    FTool->DocViews().UpdateLayerView();
  } else {
    FTool->DocViews().UpdateLayerView(AIndex);
  }
  return true;
}

bool TMainForm::UpdateNavigatorView() {
  if (FTool == nullptr) return false;
  FTool->DocViews().UpdateNavigatorView();
  return true;
}

bool TMainForm::UpdateMaskView() {
  if (FTool == nullptr) return false;
  FTool->DocViews().UpdateMaskView();
  return true;
}

bool TMainForm::UpdateRulerView(int32_t AParam) {
  if (FTool == nullptr) return false;
  FTool->DocViews().UpdateRulerView(AParam != 0);
  return true;
}

bool TMainForm::UpdatePenMtdView() {
  if (FTool == nullptr) return false;
  FTool->DocViews().UpdatePenMtdView();
  return true;
}

bool TMainForm::UpdatePenNibView() {
  if (FTool == nullptr) return false;
  FTool->DocViews().UpdatePenNibView();
  return true;
}

bool TMainForm::FPreviewMakeImage() {
  if (FTool == nullptr) return false;
  FTool->DocViews().FPreviewMakeImage();
  return true;
}

bool TMainForm::SetDisplaySize(int32_t AWidth, int32_t AHeight) {
  if (FTool == nullptr) return false;
  FTool->DocViews().SetDisplaySize(TDocViewSender::Other, AWidth, AHeight);
  return true;
}

// The window has turned already: only the navigator follows.
bool TMainForm::SetDisplayRotation(float ADegrees) {
  if (FTool == nullptr) return false;
  FTool->DocViews().SetDisplayRotation(TDocViewSender::ToolWindow,
                                       Single(double(ADegrees) * kDegToRad));
  return true;
}

bool TMainForm::SetLoupeBackground(bool ACanvas) {
  if (FTool == nullptr) return false;
  FTool->Views().Loupe().SetBGStatus(ACanvas, !ACanvas);
  FTool->Views().Loupe().update();
  return true;
}

bool TMainForm::grabberControlVisible() {
  return FTool != nullptr && GrabberControlVisible();
}

bool TMainForm::SendGrabberVisibleChanged() {
  return FTool != nullptr && RedrawGrabberControl();
}

// ---- The document windows' undo and save commands

void TMainUndoSave::UpdateLayerWin() {
  if (TToolForm* t = Tool()) t->DocViews().UpdateLayerView();
}
void TMainUndoSave::UpdateSelectWin() {
  if (TToolForm* t = Tool()) t->DocViews().UpdateMaskView();
}
void TMainUndoSave::UpdateRulerWin() {
  if (TToolForm* t = Tool()) t->DocViews().UpdateRulerView(false);
}
void TMainUndoSave::UpdateRulerOption() {
  if (TToolForm* t = Tool()) t->Options().View().UpdateOptionView(false);
}
