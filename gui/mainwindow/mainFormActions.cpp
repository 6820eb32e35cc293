// The main window as its actions see it: the state their rules read
// (IActionState), what their execute handlers ask of it (IActionHost) and
// what the status bar's pop-ups ask (IStatusPopupHost). Every question about
// the document window is about the active one and answers false (or 0)
// without it.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/forms/printDialog.h"
#include "gui/mainwindow/actionPending.h"
#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/mainToolBar.h"
#include "gui/mainwindow/mainUndoSave.h"
#include "gui/mainwindow/shortCutDispatch.h"
#include "gui/toolwindow/toolForm.h"
#include "main/docwindow/clipboard.h"
#include "main/docwindow/windowInput.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/presets/fileDialog.h"
#include "main/rulers/rulerData.h"
#include "main/shell/appProfile.h"
#include "main/shell/shortCutManager.h"
#include "main/system/system.h"
#include "main/text/textEditor.h"
#include "main/system/virtualKeys.h"

namespace {

// The active window's document, or nullptr.
TPaper* PaperOf(TDrawWindow* AWindow) {
  // PaperOf lets every caller pass the result of ActiveDrawWindow() without checking it first; a
  // missing window gives a missing paper.
  return AWindow != nullptr ? AWindow->paper() : nullptr;
}

// The editor of the active window's text edit, or nullptr.
const TFontTextEditor* EditedText(TDrawWindow* AWindow) {
  // A text editor is returned only when all three hold: there is a window, it is in a text edit,
  // and it has a paper. So the three text counts below answer 0 whenever no text is being edited.
  if (AWindow == nullptr || !AWindow->isTextEditing() || AWindow->paper() == nullptr)
    return nullptr;
  return AWindow->paper()->CtmTextEditor();
}

}  // namespace

// ---------------------------------------------------------------------------
// IActionState: the main window

bool TMainForm::hasDocument() { return PaperOf(ActiveDrawWindow()) != nullptr; }

// Unlike the other answers, this counts every document window, not only the active one, so it can
// be non-zero with no active window.
int32_t TMainForm::documentCount() { return int32_t(DocumentWindows().size()); }

bool TMainForm::canAcceptFileCmd() { return FDispatch->canAcceptFileCmd(); }

bool TMainForm::isEditTextLayer() {
  TDrawWindow* w = ActiveDrawWindow();
  return w != nullptr && w->isTextEditing();
}

int32_t TMainForm::textUndoCount() {
  const TFontTextEditor* editor = EditedText(ActiveDrawWindow());
  return editor != nullptr ? editor->getUndoCount() : 0;
}

int32_t TMainForm::textRedoCount() {
  const TFontTextEditor* editor = EditedText(ActiveDrawWindow());
  return editor != nullptr ? editor->getRedoCount() : 0;
}

int32_t TMainForm::textSelectCount() {
  const TFontTextEditor* editor = EditedText(ActiveDrawWindow());
  return editor != nullptr ? editor->getSelectCount() : 0;
}

// Both clipboard checks read the form's own FClipboard; the image check goes through
// ClipboardHasDibV5 as it stands.
bool TMainForm::clipboardHasImage() { return ClipboardHasDibV5(*FClipboard); }
bool TMainForm::clipboardHasText() { return ClipboardHasText(*FClipboard); }
bool TMainForm::hasPrinter() { return HasPrinter(); }
// The :: qualifier reaches the free function of the same name; without it the call would resolve
// to this member and recurse.
bool TMainForm::hasLastFilter() { return ::hasLastFilter(); }
std::string TMainForm::lastFilterName() { return ::lastFilterName(); }
int32_t TMainForm::eventWait() { return AppProfile().eventWait; }

// ---------------------------------------------------------------------------
// IActionState: the active document window (asked only with a document)

bool TMainForm::canAcceptEditCmd(bool netOK, bool playOK, bool needPause, bool ACheckStroking) {
  // The four flags are passed on unchanged; with no active window the answer is false and the
  // window is never asked.
  TDrawWindow* w = ActiveDrawWindow();
  return w != nullptr && w->canAcceptEditCmd(netOK, playOK, needPause, ACheckStroking);
}

bool TMainForm::canAcceptMaskCmd(bool netOK, bool playOK, bool needPause, bool ACheckStroking) {
  TDrawWindow* w = ActiveDrawWindow();
  // Mask commands are judged by the window's input state, not by the window itself as edit
  // commands are.
  return w != nullptr && w->Input().canAcceptMaskCmd(netOK, playOK, needPause, ACheckStroking);
}

// Each use defines one member that returns false without an active window. Because of &&, AExpr is
// only evaluated once w is known to be non-null, so the expressions can dereference w freely.
#define QR_ACTIVE_WINDOW_ANSWER(AName, AExpr)  \
  bool TMainForm::AName() {                    \
    TDrawWindow* w = ActiveDrawWindow();       \
    return w != nullptr && (AExpr);            \
  }
// One member per line; the expression is the whole answer, so adding a query here needs only its
// declaration in the class and a new line.
QR_ACTIVE_WINDOW_ANSWER(canChangeView, w->canChangeView())
QR_ACTIVE_WINDOW_ANSWER(canSave, w->canSave())
QR_ACTIVE_WINDOW_ANSWER(canSaveEvent, w->canSaveEvent())
QR_ACTIVE_WINDOW_ANSWER(isFreeTransform, w->isFreeTransform())
QR_ACTIVE_WINDOW_ANSWER(isEventPlaying, w->isEventPlaying())
QR_ACTIVE_WINDOW_ANSWER(isEventPlayPaused, w->isEventPlayPaused())
QR_ACTIVE_WINDOW_ANSWER(supportEventPlayPause, w->supportEventPlayPause())
QR_ACTIVE_WINDOW_ANSWER(isEventRecording, w->isEventRecording())
QR_ACTIVE_WINDOW_ANSWER(isEventProtected, w->isEventProtected())
QR_ACTIVE_WINDOW_ANSWER(canUndo, w->canUndo())
QR_ACTIVE_WINDOW_ANSWER(canRedo, w->canRedo())
QR_ACTIVE_WINDOW_ANSWER(isActiveMaskEnable, w->isMaskEnable(-1))
QR_ACTIVE_WINDOW_ANSWER(canDeleteWithSelect, w->canDeleteWithSelect())
QR_ACTIVE_WINDOW_ANSWER(SelectedMultipleLayers, w->SelectedMultipleLayers())
QR_ACTIVE_WINDOW_ANSWER(ActiveLayerIsLayerset, w->ActiveLayerIsLayerset())
QR_ACTIVE_WINDOW_ANSWER(ActiveLayerIsRasterLayer, w->ActiveLayerIsRasterLayer())
QR_ACTIVE_WINDOW_ANSWER(ActiveLayerIsTextLayer, w->ActiveLayerIsTextLayer())
QR_ACTIVE_WINDOW_ANSWER(canEditActiveLayerAlpha, w->canEditActiveLayerAlpha())
QR_ACTIVE_WINDOW_ANSWER(canMaskProtect, w->canMaskProtect())
QR_ACTIVE_WINDOW_ANSWER(SelectedLayersIsClipped, w->SelectedLayersIsClipped())
QR_ACTIVE_WINDOW_ANSWER(SelectedLayersIsProtectedMask, w->SelectedLayersIsProtectedMask())
QR_ACTIVE_WINDOW_ANSWER(hasFileName, w->hasFileName())
QR_ACTIVE_WINDOW_ANSWER(isModified, w->documentModified())
QR_ACTIVE_WINDOW_ANSWER(CanZoomAuto, w->View().CanZoomAuto())
QR_ACTIVE_WINDOW_ANSWER(isViewMirrored, w->viewFlipHorizontal())
QR_ACTIVE_WINDOW_ANSWER(isZoomAntialias, w->View().isSmoothZoom())
QR_ACTIVE_WINDOW_ANSWER(isSnap, w->Input().bSnap)
QR_ACTIVE_WINDOW_ANSWER(isSnapToGrid, w->Input().isSnapGrid())
QR_ACTIVE_WINDOW_ANSWER(isSnapToRuler, w->Input().isSnapRuler())
#undef QR_ACTIVE_WINDOW_ANSWER

bool TMainForm::isMaximized() {
  // This asks through AC(), the active widget, and its MDI sub-window rather than through
  // ActiveDrawWindow(); it is false when either the widget or its sub-window is missing.
  TDrawWindowWidget* w = AC();
  QMdiSubWindow* sub = w != nullptr ? w->SubWindow() : nullptr;
  return sub != nullptr && sub->isMaximized();
}

// The document has rulers and its active one is shown.
bool TMainForm::canUseRuler() {
  TPaper* p = PaperOf(ActiveDrawWindow());
  // The count is checked before the active ruler is fetched, so a document with no rulers never
  // reaches getActiveRulerData.
  if (p == nullptr || p->getRulerCount() <= 0) return false;
  const TRulerData* ruler = p->getActiveRulerData();
  return ruler != nullptr && ruler->FVisible;
}

// Without a paper each member returns AType{}, which is false for bool and 0 for int32_t. For
// example, layerCount gives MaxLayerIndex() + 1, so a maximum index of 4 yields 5, and no document
// yields 0.
#define QR_ACTIVE_PAPER_ANSWER(AType, AName, AExpr) \
  AType TMainForm::AName() {                         \
    TPaper* p = PaperOf(ActiveDrawWindow());         \
    return p != nullptr ? AType(AExpr) : AType{};    \
  }
// The active layer index is read inside the expression, so CanLayerCombLower and isClippingGroup
// both ask about whichever layer is active at the time of the call.
QR_ACTIVE_PAPER_ANSWER(bool, isGridVisible, p->isGridVisible())
QR_ACTIVE_PAPER_ANSWER(bool, isNetworkPaper, p->PaperMode() == PM_NETWORK)
QR_ACTIVE_PAPER_ANSWER(bool, CanLayerAdd, p->CanLayerAdd(-1))
QR_ACTIVE_PAPER_ANSWER(bool, CanLayerDelete, p->CanLayerDelete())
QR_ACTIVE_PAPER_ANSWER(bool, CanLayerCombLower, p->CanLayerCombLower(p->ActiveLayer()))
QR_ACTIVE_PAPER_ANSWER(bool, canSplitLayerWithMask, p->canSplitLayerWithMask())
QR_ACTIVE_PAPER_ANSWER(bool, isClippingGroup, p->isClippingGroup(p->ActiveLayer()))
QR_ACTIVE_PAPER_ANSWER(int32_t, getVisibleLayerCount, p->getVisibleLayerCount())
QR_ACTIVE_PAPER_ANSWER(int32_t, layerCount, p->MaxLayerIndex() + 1)
QR_ACTIVE_PAPER_ANSWER(bool, ActiveLayerHasExtendSize, p->ActiveLayerHasExtendSize())
QR_ACTIVE_PAPER_ANSWER(int32_t, getMaskCount, p->getMaskCount())
QR_ACTIVE_PAPER_ANSWER(bool, hasActiveMask, p->getActiveMaskData() != nullptr)
QR_ACTIVE_PAPER_ANSWER(bool, isActiveMaskExtend, p->isActiveMaskExtend())
QR_ACTIVE_PAPER_ANSWER(int32_t, getRulerCount, p->getRulerCount())
QR_ACTIVE_PAPER_ANSWER(bool, bEnbMask, p->isMaskEnable())
QR_ACTIVE_PAPER_ANSWER(bool, bVisMask, p->isMaskVisible())
QR_ACTIVE_PAPER_ANSWER(bool, bVisCanvasCol, p->isVisCanvasColor())
#undef QR_ACTIVE_PAPER_ANSWER

bool TMainForm::isActiveLayerVisible() {
  TPaper* p = PaperOf(ActiveDrawWindow());
  // The layer lookup only happens with a paper; a null layer record also answers false.
  const CLayerData* layer = p != nullptr ? p->getLayerData(p->ActiveLayer()) : nullptr;
  return layer != nullptr && layer->Visible();
}

// ---------------------------------------------------------------------------
// IActionHost

TDrawWindow* TMainForm::ActiveDrawWindow() {
  // Casting this to const selects the const overload; calling ActiveDrawWindow() directly here
  // would call this same member forever.
  return static_cast<const TMainForm*>(this)->ActiveDrawWindow();
}

CAppProfile& TMainForm::Profile() { return AppProfile(); }

TStroke& TMainForm::Stroke() {
  // When no tool window exists yet, doFirstActivate runs before FTool is dereferenced on the next
  // line. That makes Stroke() usable before the first activation, unlike the tool-window calls
  // that simply answer false.
  if (FTool == nullptr) doFirstActivate();
  return FTool->Stroke();
}

// The code treats bit 0x80 of the platform key state for kVkMenu as the key being down.
bool TMainForm::AltKeyDown() { return (platform::KeyState(kVkMenu) & 0x80) != 0; }

void TMainForm::openFileDialog() {
  // The folders are the undo/save host's, which the save commands share and
  // which go into the preferences when the main window closes.
  CAppProfile& profile = AppProfile();
  std::string path;
  // When the dialog is cancelled, nothing is opened. The folder passed is the undo/save host's
  // loadPath, and the chosen filter index is kept in profile.pictLoadExtIdx. Whether openFile
  // succeeds is ignored here.
  if (!ExecuteFileDialog(path, ofAllImagesR, std::string(), FUndoSave->Folders().loadPath,
                         &profile.pictLoadExtIdx))
    return;
  (void)openFile(path);
}

void TMainForm::openEventDialog() {
  // When the dispatch cannot accept an open, no dialog is shown at all.
  if (!FDispatch->canAcceptOpenFile()) return;
  CAppProfile& profile = AppProfile();
  SFolderPreferences& f = FUndoSave->Folders();
  // folder is a reference into the shared folder preferences. Bit 2 of FileIODir chooses the event
  // folder; otherwise the picture load folder is used.
  std::string& folder = (f.FileIODir & 2) != 0 ? f.eventPath : f.loadPath;
  std::string path;
  bool paused = false;
  if (!ExecuteOpenEventDialog(path, paused, std::string(), folder, &profile.eventLoadExtIdx))
    return;
  // The playback caption of the active widget is updated only when the record actually opened.
  if (FDispatch->openEventRecord(path, paused)) (void)updateEventPlayCaption(AC(), NowMs(), 100, 0);
}

void TMainForm::CloseMainWindow() { close(); }

bool TMainForm::playEventStep(TDrawWindow& AWindow) {
  // The QPointer is cleared if the widget is destroyed while the step runs. The return value
  // therefore tells the caller whether the window still exists after the step.
  const QPointer<TDrawWindowWidget> widget = WidgetOf(AWindow);
  if (widget == nullptr) return false;
  playEventStep(widget.data());
  return widget != nullptr;
}

bool TMainForm::isWindowMaximized(TDrawWindow& AWindow) {
  // Like isMaximized, but for the given window rather than the active one; a window with no widget
  // or sub-window counts as not maximised.
  TDrawWindowWidget* w = WidgetOf(AWindow);
  QMdiSubWindow* sub = w != nullptr ? w->SubWindow() : nullptr;
  return sub != nullptr && sub->isMaximized();
}

void TMainForm::RestoreWindow(TDrawWindow& AWindow) {
  TDrawWindowWidget* w = WidgetOf(AWindow);
  // A window with no widget or sub-window is left as it is.
  if (QMdiSubWindow* sub = w != nullptr ? w->SubWindow() : nullptr) sub->showNormal();
}

void TMainForm::setShortCutKey() {
  // Before the shortcut dispatch exists, this does nothing.
  if (FShortCuts != nullptr) FShortCuts->setShortCutKey();
}

// The result of saving is discarded, so a failed save goes unreported here.
void TMainForm::SaveShortCuts() { (void)FShortCutMngr->save(); }

void TMainForm::ArrangeWindows(EArrange AHow) {
  // Vertical tiling uses Qt's own tiling through TileChildren; horizontal tiling uses TileRows
  // below.
  switch (AHow) {
    case EArrange::Cascade: FArea->cascadeSubWindows(); return;
    case EArrange::TileVertical: TileChildren(); return;
    case EArrange::TileHorizontal: TileRows(); return;
    // The frame keeps its minimised windows in a row of its own.
    case EArrange::Icons: return;
    case EArrange::MinimizeAll:
      // Every sub-window is minimised, hidden ones included.
      for (QMdiSubWindow* sub : FArea->subWindowList()) sub->showMinimized();
      return;
  }
}

// Only sub-windows that are visible and not minimised are stacked, each at the full viewport width
// with an equal share of its height. With a height of 600 and 3 windows, h is 200 and the tops are
// 0, 200 and 400. With 7 windows, h is 85 by integer division, leaving 5 px unused at the bottom.
void TMainForm::TileRows() {
  std::vector<QMdiSubWindow*> subs;
  for (QMdiSubWindow* sub : FArea->subWindowList()) {
    if (!sub->isMinimized() && sub->isVisible()) subs.push_back(sub);
  }
  if (subs.empty()) return;
  const QSize area = FArea->viewport()->size();
  const int h = area.height() / int(subs.size());
  for (size_t i = 0; i < subs.size(); ++i) {
    // showNormal comes first so that a maximised window leaves that state and the geometry set
    // next takes effect as its normal frame.
    subs[i]->showNormal();
    subs[i]->setGeometry(0, int(i) * h, area.width(), h);
  }
}

void TMainForm::SetToolBarVisible(bool AVisible) {
  // Without a tool bar, the request is dropped.
  if (FToolBar != nullptr) FToolBar->SetToolBarView(AVisible);
}

// ---------------------------------------------------------------------------
// IStatusPopupHost

int32_t TMainForm::viewScale() {
  TDrawWindow* w = ActiveDrawWindow();
  // Scale, angle and viewport size read the active view's geometry; with no window they answer 0,
  // 0 and 0×0.
  return w != nullptr ? w->View().Geometry().FViewScale : 0;
}

Single TMainForm::viewDegree() {
  TDrawWindow* w = ActiveDrawWindow();
  return w != nullptr ? w->View().Geometry().FViewDegree : 0;
}

sSize TMainForm::viewportSize() {
  TDrawWindow* w = ActiveDrawWindow();
  return w != nullptr ? w->View().ViewportSize() : sSize{0, 0};
}

// The view's zoom takes a paper point to keep; none keeps the viewport's
// centre, which is the point the pop-up gives.
void TMainForm::ChangeZoom(int32_t AScale, bool alt, const TPoint& /*AFixed*/, bool AUpdateView) {
  if (TDrawWindow* w = ActiveDrawWindow()) w->View().ChangeZoom(AScale, alt, nullptr, AUpdateView);
}

void TMainForm::dispatchRotate(Single deg, bool first) {
  // The rotation goes through the window's input, together with the flag marking the first step of
  // a drag.
  if (TDrawWindow* w = ActiveDrawWindow()) w->Input().dispatchRotate(deg, first);
}

bool TMainForm::tabletIsEnable() { return FTablet->isEnable(); }
bool TMainForm::tabletIsOpened() { return FTablet->isOpened(); }
int32_t TMainForm::tabletType() { return AppProfile().tabletType; }

void TMainForm::setTabletType(int32_t AType) {
  // The new type is written both to the profile and to the tablet's m_type, so the saved setting
  // and the live tablet agree.
  AppProfile().tabletType = AType;
  FTablet->m_type = AType;
}

bool TMainForm::DrawToolMode() { return AppProfile().DrawToolMode; }
// The draw-tool mode lives only in the profile; setting it does not notify the tool window.
void TMainForm::setDrawToolMode(bool AFlag) { AppProfile().DrawToolMode = AFlag; }

// ---------------------------------------------------------------------------
// The shortcut keys

bool TMainForm::execShortCutKey(uint16_t AKey) {
  // With no shortcut dispatch, no key is consumed.
  return FShortCuts != nullptr && FShortCuts->execShortCutKey(AKey);
}

// The routing gives Alt before Ctrl; the dispatch takes Ctrl first.
bool TMainForm::execSysShortCutKey(uint16_t AKey, bool AShift, bool AAlt, bool ACtrl) {
  return FShortCuts != nullptr && FShortCuts->execSysShortCutKey(AKey, AShift, ACtrl, AAlt);
}

bool TMainForm::shortCutManagerActive() const {
  return FShortCuts != nullptr && FShortCuts->shortCutManagerActive();
}

bool TMainForm::getCommandFromKey(uint16_t AKey, bool AShift, uint16_t& ACommand, bool AAlt,
                                  bool ACtrl) const {
  // ACommand is set to 0 up front, so it holds 0 when there is no manager. Like the dispatch, the
  // manager takes Ctrl before Alt.
  ACommand = 0;
  return FShortCutMngr != nullptr &&
         FShortCutMngr->getCommandFromKey(AKey, AShift, ACtrl, AAlt, ACommand);
}

// With no tool bar, it is never considered to be moving.
bool TMainForm::movingToolBar() const { return FToolBar != nullptr && FToolBar->MoveControlBand(); }
