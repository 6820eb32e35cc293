// The document window's undo, redo and dispose-all-undo commands with the
// view refresh that follows them, the mask-protection commands, the
// re-application of preferences and the grabber control UpdateControls
// shows for the grabber tool.
#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/viewOverlays.h"
#include "main/docwindow/windowView.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperPixelWriter.h"
#include "main/raster/rectConvert.h"

namespace {

// Confirmation prompt that disposeUndoAll passes to ConfirmYesNo; the history is disposed only on
// a yes answer.
constexpr std::string_view kDisposeUndoQuestion =
    "すべての 取り消し/やり直し を破棄してよろしいですか?";

// True only when the viewport has positive width and height; the refresh paths skip every
// paper-view update otherwise.
bool HasViewport(const TPaperView& AView) {
  return AView.ViewportSize().x > 0 && AView.ViewportSize().y > 0;
}

}  // namespace

// Null when the window holds no paper, otherwise the address of the paper's active flow.
TFlowImage* TDrawWindow::getActiveFlow() const {
  return FPaper != nullptr ? &FPaper->getActiveFlow() : nullptr;
}

// Saving needs a normal-mode, unlocked paper, no event playback, no save or load under way, and a
// view that may change.
bool TDrawWindow::canSave() const {
  return FPaper != nullptr && FPaper->PaperMode() == PM_NORMAL && !FPaper->LockedMode() &&
         !m_eventPlaying && !FSavingToFile && !FLoadingFromFile && canChangeView();
}

// Passes only for a raster active layer whose mask protection is off; no paper or no active layer
// gives false.
bool TDrawWindow::canEditActiveLayerAlpha() const {
  const CLayerData* layer = FPaper != nullptr ? FPaper->getActiveLayerData() : nullptr;
  return layer != nullptr && layer->LayerType() == ltRaster && !layer->MaskProtected();
}

bool TDrawWindow::canMaskProtect() const {
  return FPaper != nullptr && FPaper->CanSelectedLayersMaskProtect();
}

bool TDrawWindow::SelectedLayersIsProtectedMask() const {
  return FPaper != nullptr && FPaper->SelectedLayersIsProtectedMask();
}

// Any pending drag-move is committed first. A single selection goes through
// eventLayerMaskProtected; with several layers selected, all of them are protected when
// SelectedLayersIsProtectedMask reports false and unprotected when it reports true.
bool TDrawWindow::doSelectedLayersProtectMask() {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  if (!FPaper->SelectedMultipleLayers()) return FPaper->eventLayerMaskProtected(-1, -1, true);
  return FPaper->ProtectLayers(!FPaper->SelectedLayersIsProtectedMask(), true);
}

// A negative index asks about the active mask. The result needs the paper's masking enabled and
// the chosen mask to have an image.
bool TDrawWindow::isMaskEnable(int32_t midx) const {
  if (FPaper == nullptr || !FPaper->isMaskEnable()) return false;
  const CMaskData* mask = midx < 0 ? FPaper->getActiveMaskData() : FPaper->getMaskData(midx);
  return mask != nullptr && mask->Image() != nullptr;
}

// Undo and redo availability is judged for the active layer only.
bool TDrawWindow::canUndo() const {
  return FPaper != nullptr && FPaper->CanLayerUndo(FPaper->ActiveLayer());
}

bool TDrawWindow::canRedo() const {
  return FPaper != nullptr && FPaper->canLayerRedo(FPaper->ActiveLayer());
}

bool TDrawWindow::Undo(udUpdateType& ut) { return StepHistory(false, ut); }

bool TDrawWindow::Redo(udUpdateType& ut) { return StepHistory(true, ut); }

// Shared body of Undo and Redo. It refuses while any mouse button is held or a stroke is in
// progress, so the history never steps under live input. The brush ghost is erased before the
// paper changes and redrawn at the cursor afterwards, so it is not left over the old pixels. ut is
// zeroed only once every check has passed; an early false leaves the caller's value untouched.
bool TDrawWindow::StepHistory(bool ARedo, udUpdateType& ut) {
  if (FPaper == nullptr) return false;
  if (!(ARedo ? canRedo() : canUndo())) return false;
  if (!canAcceptEditCmd(true, false, true, true)) return false;
  const TDrawWindowState& st = FInput->state();
  if (st.has(stLBtn) || st.has(stRBtn) || st.has(stMBtn)) return false;
  if (isStrokingNow()) return false;
  // A pending layer or selection move is recorded before the undo steps
  // back over it; a redo has nothing of it to keep.
  if (!ARedo && st.has(stMoveObject)) dragMoveObjectExecute();
  TPaintMode pm{};
  const bool brush = ToolDetailToPaintMode(FTools->ToolMode(), pm);
  if (brush) FView.EraseBrushGhost();

  TRect rect{};
  ut = 0;
  const int32_t index = FPaper->ActiveLayer();
  const bool done = ARedo ? FPaper->eventLayerRedo(FPaper->getActiveFlow(), index, rect, ut)
                          : FPaper->eventLayerUndo(FPaper->getActiveFlow(), index, rect, ut);
  // The view is refreshed only when the paper actually stepped, with ut telling RefreshAfterUndo
  // which parts changed.
  if (done) RefreshAfterUndo(ut);
  if (brush && FTools->BrushGhost()) {
    const TPoint p = ViewHost().CursorPos();
    FView.DrawBrushGhost(p.x, p.y, true);
  }
  return done;
}

// The ut bits choose the refresh. udutRuler redraws the overlay, and udutCanvas refreshes the
// whole view and returns early. Otherwise only the changed box is redrawn, along with the
// selection ants when udutMask is set. changed is the paper's last update rectangle in paper
// coordinates and is converted to a view box before drawing.
void TDrawWindow::RefreshAfterUndo(udUpdateType ut) {
  IPaperViewHost& host = ViewHost();
  const sRect changed = FPaper->LastUpdateRect();
  if ((ut & udutRuler) != 0) {
    // The overlay spans the whole view, whatever box the document changed.
    (void)makeRulerImage(FView);
    host.Repaint();
    FUndoSaveHost->UpdateRulerOption();
    FUndoSaveHost->UpdateRulerWin();
  }
  if ((ut & udutCanvas) != 0) {
    // The canvas changed its size or layout: the view follows it whole.
    sBox vbox{};
    const sBox* box = nullptr;
    // With udutRepos the scroll bars, zoom or form size, stroke writers and the thread's view
    // level are all rebuilt, and box stays null so UpdatePaperView redraws everything.
    if ((ut & udutRepos) != 0) {
      FView.resetScrollBars();
      if (FView.CheckZoomAuto()) {
        (void)FView.ZoomAuto(false, nullptr, (host.EnbAutoSize() & 4) == 0, false);
      } else if (host.IsNormalState()) {
        formSizeCorrect(false, false);
      }
      if (TStroke* stroke = FPaper->getActiveStroke()) {
        SetupStrokePixelWriters(*stroke, FWriterDocument.get());
      }
      host.SetThreadViewIndex(FView.Geometry().GetImageIndex());
    } else {
      vbox = FView.Geometry().PaperBox2ViewBox(SRectToSBox(changed), 0);
      box = &vbox;
    }
    (void)makeRulerImage(FView);
    if (HasViewport(FView)) FView.UpdatePaperView(box, true);
    host.Repaint();
    markResizePreview();
    host.StartMergeThread(changed, false);
    FUndoSaveHost->UpdateLayerWin();
    return;
  }
  if ((ut & udutMask) != 0 && HasViewport(FView)) FView.UpdateAnts();
  if (HasViewport(FView)) {
    const sBox vbox = FView.Geometry().PaperBox2ViewBox(SRectToSBox(changed), 0);
    FView.UpdatePaperView(&vbox, false);
    FView.displayClientView(vbox);
  }
  // The lists follow too: an undone layer or mask leaves them showing what
  // no longer exists.
  host.StartMergeThread(changed, true);
  FUndoSaveHost->UpdateSelectWin();
}

// Refuses only while stroking or playing events; otherwise it returns true whether or not the user
// agreed, so true means only that the question was asked.
bool TDrawWindow::disposeUndoAll() {
  if (FPaper == nullptr || isStrokingNow() || m_eventPlaying) return false;
  if (FUndoSaveHost->ConfirmYesNo(kDisposeUndoQuestion) == mrYes) FPaper->disposeUndoAll();
  return true;
}

// Re-applies the undo count and resets the scroll bars. The view is redrawn only if that changed
// whether the bars show, because only then does the viewport size change.
void TDrawWindow::dispatchProfile() {
  if (FPaper == nullptr) return;
  const bool barsBefore = FView.ScrollBarsVisible();
  (void)FPaper->dispatchUndoCount();
  FView.resetScrollBars();
  if (FView.ScrollBarsVisible() == barsBefore) return;
  // The viewport changed with the bars: the view's level and picture again.
  ViewHost().SetThreadViewIndex(FView.Geometry().GetImageIndex());
  if (HasViewport(FView)) FView.UpdatePaperView(nullptr, true);
  ViewHost().Repaint();
}

// Shows or hides the grabber control so that its visibility matches one condition: the
// grabber-position sub-kind is active, grab control is on, the middle button is up and no playback
// runs. Nothing happens when the visibility already matches. A temporary tool, or any tool but the
// grabber itself, shows the control at (X, Y). Otherwise the control is shown at the client centre
// and then recentred; for example, an 800 x 600 client gives (400, 300).
void TDrawWindow::UpdateGrabber(int32_t X, int32_t Y) {
  TToolSubKind temporary = tskDrawLocus;
  const bool isTemporary = FTools->TemporaryToolSubMode(temporary);
  const TToolSubKind sk = CurrentSubKind();
  const bool wanted = sk == tskGrabberPosition && FTools->UseGrabCtrl() &&
                      !FInput->state().has(stMBtn) && !m_eventPlaying;
  if (wanted == GrabberControlVisible()) return;
  if (!wanted) {
    (void)ShowGrabberControl(FView, false, TPoint{X, Y});
    FView.ForgetBrushGhost();
    return;
  }
  if (isTemporary || FTools->ToolMode() != tdGrabberPosition) {
    (void)ShowGrabberControl(FView, true, TPoint{X, Y});
    return;
  }
  // Centred in the client area as everywhere else: (client - size) / 2.
  const sSize client = ViewHost().ClientSize();
  if (ShowGrabberControl(FView, true, TPoint{client.x / 2, client.y / 2}))
    (void)CenterGrabberControl(FView, client);
}
