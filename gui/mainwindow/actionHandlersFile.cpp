// The File and Edit menus.
#include <string_view>

#include "gui/forms/printDialog.h"
#include "gui/docwindow/printCommands.h"
#include "gui/forms/shortCutSetup.h"
#include "gui/mainwindow/actionHandlers.h"
#include "gui/mainwindow/actionPending.h"
#include "gui/mainwindow/fileDispatch.h"
#include "gui/mainwindow/preferenceDialog.h"
#include "gui/mainwindow/presetFileForm.h"
#include "gui/mainwindow/scanner.h"
#include "main/brush/stroke.h"
#include "main/docwindow/drawWindow.h"
#include "main/filters/kernelReplay.h"
#include "main/paper/Paper.h"
#include "main/shell/shortCutManager.h"

namespace {

// The warning ShowWarning gets when HasPrinter finds no printer.
constexpr std::string_view kNoPrinter = "プリンタが見つかりません\rデフォルトプリンタを設定して下さい";

// Sets a flag back when the scope ends, also by an exception.
template <class F>
class TScopeExit {
 public:
  // Holds its own copy of the callable, which the destructor runs.
  explicit TScopeExit(F AExit) : FExit(std::move(AExit)) {}
  ~TScopeExit() { FExit(); }
  // Copying is removed so the callable runs exactly once.
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  F FExit;
};

}  // namespace

// The first switch serves actions that need no document; only the rest require an active window
// with paper.
void TMainActionHandlers::ExecuteFile(TMainAction AAction) {
  using A = TMainAction;
  TDrawWindow* w = FHost.ActiveDrawWindow();
  switch (AAction) {
    case A::ActFileNew: (void)FHost.FileDispatch().newDocumentDialog(); return;
    case A::ActFileNewFromCB: (void)FHost.FileDispatch().newFromClipboard(); return;
    case A::ActFileOpen: FHost.openFileDialog(); return;
    case A::ActEventOpen: FHost.openEventDialog(); return;
    case A::ActFileClose: (void)FHost.FileDispatch().closeActiveWindow(); return;
    case A::ActFileExit: FHost.CloseMainWindow(); return;
    case A::ActEventUpload: (void)FHost.showContributePage(); return;
    case A::ActFilePrinterSetup:
      if (HasPrinter())
        (void)ExecutePrinterSetupDialog();
      else
        FHost.ShowWarning(kNoPrinter);
      return;
    // The tablet is closed and kept disabled while the scanner runs; the flag is cleared before
    // openTablet because it would keep the tablet closed, and the scope guard restores both even
    // when the scan throws.
    case A::ActFileNewFromTwain32: {
      FHost.closeTablet();
      FHost.SetDisableTablet(true);
      TScopeExit restore([this] {
        FHost.SetDisableTablet(false);
        (void)FHost.openTablet();
      });
      (void)NewDocumentFromTwain(
          [this](const TMTC& AImage) { return FHost.FileDispatch().newFromImage(AImage); });
      return;
    }
    default: break;
  }
  // Every action below works on the active document, so nothing happens without a window or
  // without its paper.
  if (w == nullptr || w->paper() == nullptr) return;
  switch (AAction) {
    case A::ActFileSave:
      // The pending object drag is committed first so the save includes it; a window without a
      // file name falls back to Save As.
      w->dragMoveObjectExecute();
      if (w->hasFileName())
        (void)FHost.FileDispatch().saveFile();
      else
        (void)w->doSaveAs();
      return;
    case A::ActFileSaveAs: (void)w->doSaveAs(); return;
    case A::ActEventSaveAs: (void)w->exportEventDlg(false); return;
    case A::ActFileRevert:
      if (w->hasFileName()) {
        // Copied into a local so the path outlives the window that openFile may destroy.
        const std::string path = w->filePath;  // the window may be replaced
        (void)FHost.FileDispatch().openFile(path);
      }
      return;
    case A::ActLyrSaveAs:
      // Saves only the active layer, and only when the G2 guard passes.
      if (Guard(*w, TEditGuard::G2)) (void)w->saveLayer(w->paper()->ActiveLayer());
      return;
    case A::ActFilePrintPreview: (void)PrintPreview(*w); return;
    case A::ActFilePrint: (void)PrintPaper(*w); return;
    default: return;
  }
}

void TMainActionHandlers::History(bool ARedo) {
  TDrawWindow* w = FHost.ActiveDrawWindow();
  if (w == nullptr || w->paper() == nullptr) return;
  // While text is being edited, Undo and Redo act on the text alone and no tool window view is
  // refreshed.
  if (w->isTextEditing()) {
    (void)(ARedo ? w->textRedo() : w->textUndo());
    return;
  }
  udUpdateType ut = 0;
  // A failed Undo or Redo resets the flags, so a partly filled value never triggers refreshes.
  if (!(ARedo ? w->Redo(ut) : w->Undo(ut))) ut = 0;
  RefreshAfterHistory(ut);
  // The grabber control is told only when shown, after the views have been refreshed.
  if (FHost.grabberControlVisible()) (void)FHost.SendGrabberVisibleChanged();
}

void TMainActionHandlers::ShowShortCutSetup() {
  CShortCutMngr& mngr = FHost.ShortCutMngr();
  // The manager stays active only while the dialog runs; the scope guard clears the flag on every
  // exit, exceptions included.
  mngr.active = true;
  TScopeExit inactive([&mngr] { mngr.active = false; });
  // Taken before the dialog opens, so the same window gets the preferences back afterwards.
  TDrawWindow* window = FHost.ActiveDrawWindow();
  const TModalResult result =
      ExecuteShortCutSetup(mngr, [this](QDialog& AForm) { return FHost.doShowModal(AForm); });
  // The window takes the preferences again whatever was chosen.
  if (window != nullptr) window->dispatchProfile();
  // Only OK rebinds the captions, reloads the last tools and details, and then writes the shortcut
  // file.
  if (result != mrOk) return;
  FHost.setShortCutKey();
  (void)FHost.setLastTools();
  (void)FHost.setNextDetails();
  FHost.SaveShortCuts();
}

void TMainActionHandlers::ExecuteEdit(TMainAction AAction) {
  using A = TMainAction;
  switch (AAction) {
    case A::ActEditUndo: History(false); return;
    case A::ActEditRedo: History(true); return;
    case A::ActEditShortCutOpt: ShowShortCutSetup(); return;
    case A::ActEditPresetFile: (void)ExecutePresetFileDialog(); return;
    // The dialog's result is ignored; the tool window takes the settings again either way.
    case A::ActEditOpt:
      (void)ExecutePreferencesDialog(FHost.ActiveDrawWindow());
      (void)FHost.UpdateSettings();
      return;
    default: break;
  }
  TDrawWindow* w = FHost.ActiveDrawWindow();
  if (w == nullptr || w->paper() == nullptr) return;
  TPaper& p = *w->paper();
  switch (AAction) {
    case A::ActEditCut:
      // Text editing cuts text without refreshing views; otherwise the layer is cut and the layer
      // view and navigator refresh.
      if (!Guard(*w, TEditGuard::G1)) return;
      if (w->isTextEditing()) {
        (void)w->doCutText();
      } else {
        (void)w->doCutLayer();
        RefreshLN();
      }
      return;
    case A::ActEditCopyLayer: (void)w->copyToClipboard(255); return;
    case A::ActEditCopyImage: (void)w->copyVramToClipboard(); return;
    case A::ActEditPasteNew:
      if (!Guard(*w, TEditGuard::G1)) return;
      if (w->isTextEditing()) {
        (void)w->doPasteText();
      } else {
        (void)w->doPasteNew();
        RefreshLN();
      }
      return;
    case A::ActEditFill: {
      // Always at full strength; the brush keeps its own opacity.
      TStroke& stroke = FHost.Stroke();
      // For a stroke at 0.4 opacity the fill runs at 1.0 and the scope guard puts 0.4 back, even
      // if the fill throws.
      const Single opaque = stroke.getOpaque();
      stroke.setOpaque(1.0f);
      TScopeExit restore([&stroke, opaque] { stroke.setOpaque(opaque); });
      (void)w->doSelectFill(p.ActiveLayer(), stroke.m_drawColor, true, true);
      RefreshLN();
      return;
    }
    case A::ActEditDelete:
      // Needs no modal form showing and the G2 guard; with a usable selection only the selected
      // part is deleted, otherwise everything.
      if (!FHost.canModalAction() || !Guard(*w, TEditGuard::G2)) return;
      if (w->canDeleteWithSelect())
        (void)w->doSelectDelete(p.ActiveLayer(), true);
      else
        (void)w->doAllDelete();
      RefreshLN();
      return;
    case A::ActEditDens2A: {
      // The drag is committed before the filter, which needs both an active flow image and a
      // filter window; afterwards the view is rebuilt, repainted and merged over the paper's last
      // updated rectangle.
      w->dragMoveObjectExecute();
      TFlowImage* flow = w->getActiveFlow();
      IFilterWindow* fw = w->FilterWindow();
      if (flow == nullptr || fw == nullptr) return;
      (void)runLuminanceToAlpha(*fw, *flow, p.ActiveLayer(), FHost.Stroke().m_drawColor);
      w->UpdatePaperView(nullptr, true);
      w->Repaint();
      w->StartMergeThread(p.LastUpdateRect(), false, false);
      RefreshLN();
      return;
    }
    case A::ActEditUndoClear:
      // Clearing the undo history is refused while the view cannot change; a pending drag is
      // committed first so it is not lost with the history.
      if (!w->canChangeView()) return;
      w->dragMoveObjectExecute();
      (void)w->disposeUndoAll();
      return;
    case A::ActEventRecStop: (void)w->eventStopRecording(true); return;
    default: return;
  }
}
