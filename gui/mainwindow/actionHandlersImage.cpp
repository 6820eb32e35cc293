// The Image, Layer and Selection menus.
#include "gui/mainwindow/actionHandlers.h"
#include "gui/mainwindow/actionPending.h"
#include "gui/toolwindow/colorMaskForm.h"
#include "main/brush/stroke.h"
#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/transform/transformTypes.h"
#include "main/ui/editCommands.h"

void TMainActionHandlers::ExecuteImage(TMainAction AAction) {
  using A = TMainAction;
  TDrawWindow* w = FHost.ActiveDrawWindow();
  if (w == nullptr || w->paper() == nullptr) return;
  TPaper& p = *w->paper();
  const auto paperCmd = [&](eEditCmd ACmd) { return w->doPaperCmd(ACmd, true); };
  // Paper size is read after the turn, so a paper that became 600 x 800 is shown at 600 x 800;
  // nothing refreshes when the command fails.
  const auto quarterTurn = [&](eEditCmd ACmd) {
    if (!paperCmd(ACmd)) return;
    (void)FHost.UpdateLayerView();
    (void)FHost.SetDisplaySize(p.PaperSize().x, p.PaperSize().y);
    (void)FHost.UpdateNavigatorView();
  };
  switch (AAction) {
    // Size and resolution share the G1 guard and the refreshes; a dialog that answers false leaves
    // the views untouched.
    case A::ActImgSize:
    case A::ActImgReso:
      if (!Guard(*w, TEditGuard::G1)) return;
      if (!(AAction == A::ActImgSize ? w->resizePaper() : w->changeReso())) return;
      (void)FHost.UpdateLayerView();
      (void)FHost.UpdateMaskView();
      (void)FHost.UpdateRulerView(0);
      return;
    case A::ActImgTrim:
      // Uses the mask guard; the layer and mask views refresh whatever doCrop returns.
      if (!MaskGuard(*w, TEditGuard::G1)) return;
      (void)w->doCrop();
      (void)FHost.UpdateLayerView();
      (void)FHost.UpdateMaskView();
      return;
    case A::ActImgCanvasCol:
      // Runs only while the canvas colour is visible; the paper takes the stroke's drawing colour
      // and only the navigator refreshes.
      if (!Guard(*w, TEditGuard::G1) || !p.isVisCanvasColor()) return;
      (void)w->changePaperColor(FHost.Stroke().m_drawColor);
      (void)FHost.UpdateNavigatorView();
      return;
    case A::ActImgFlipH:
      if (paperCmd(cmdFlipLR)) RefreshLN();
      return;
    case A::ActImgFlipV:
      if (paperCmd(cmdFlipTB)) RefreshLN();
      return;
    case A::ActImgRot90: quarterTurn(cmdRot90); return;
    case A::ActImgRot270: quarterTurn(cmdRot270); return;
    // A half turn keeps the paper's dimensions, so unlike the quarter turns it needs no display
    // size update.
    case A::ActImgRot180:
      if (paperCmd(cmdRot180)) RefreshLN();
      return;
    case A::ActImgInvert:
      if (paperCmd(cmdNeg)) RefreshLN();
      return;
    default: return;
  }
}

void TMainActionHandlers::ExecuteLayer(TMainAction AAction) {
  using A = TMainAction;
  TDrawWindow* w = FHost.ActiveDrawWindow();
  if (w == nullptr || w->paper() == nullptr) return;
  TPaper& p = *w->paper();
  // Refreshes the layer view and navigator only when the command reports success.
  const auto thenLN = [&](bool AOk) {
    if (AOk) RefreshLN();
  };
  // Takes a member function pointer; G2 and success are both needed before the option view (1) and
  // then the layer view and navigator refresh.
  const auto turn = [&](bool (TDrawWindow::*ATurn)()) {
    if (!Guard(*w, TEditGuard::G2) || !(w->*ATurn)()) return;
    (void)FHost.UpdateOptionView(1);
    RefreshLN();
  };
  // After the G2 guard the transform runs and every view refreshes, whatever transformLayer
  // returns.
  const auto transform = [&](eTransformMode AMode) {
    if (!Guard(*w, TEditGuard::G2)) return;
    (void)w->transformLayer(AMode);
    RefreshAll();
  };
  switch (AAction) {
    // Creating a layer refreshes nothing from here.
    case A::ActLyrNew: (void)w->createLayerDlg(); return;
    case A::ActLyrsetNew:
      (void)w->doLayersetCreate(false);
      (void)FHost.UpdateLayerView();
      return;
    case A::ActLyrDup:
      // A failed duplicate or delete refreshes nothing; a delete rebuilds the navigator's preview
      // before the layer view.
      if (!w->duplicateSelectedLayer()) return;
      (void)FHost.UpdateNavigatorView();
      (void)FHost.UpdateLayerView();
      return;
    case A::ActLyrDel:
      if (!w->deleteSelectedLayer()) return;
      (void)FHost.FPreviewMakeImage();
      (void)FHost.UpdateLayerView();
      return;
    case A::ActLyrSelDup:
    case A::ActLyrSelNew:
      // Splitting needs the paper to allow a split with the mask; SelDup passes true, SelNew
      // false.
      if (!Guard(*w, TEditGuard::G1) || !p.canSplitLayerWithMask()) return;
      thenLN(w->doLayerSplit(AAction == A::ActLyrSelDup));
      return;
    case A::ActLyrClipUnder:
      if (!Guard(*w, TEditGuard::G1)) return;
      (void)w->doLayerClipping();
      RefreshLN();
      return;
    case A::ActLyrReleaseClipGroup:
      if (Guard(*w, TEditGuard::G1)) thenLN(w->doReleaseClippingGroup());
      return;
    case A::ActLyrMergeClipGroup:
      if (Guard(*w, TEditGuard::G1)) thenLN(w->doBindClippingGroup());
      return;
    // The alpha clear, fill and invert run without a guard and refresh only on success.
    case A::ActLyrClearA: thenLN(w->fillLayerMask(0)); return;
    case A::ActLyrFillA: thenLN(w->fillLayerMask(255)); return;
    case A::ActLyrInvertA: thenLN(w->notLayerMask()); return;
    case A::ActLyrSel2A:
      if (Guard(*w, TEditGuard::G1)) thenLN(w->doLayerMask());
      return;
    case A::ActLyrProtectA:
      if (!Guard(*w, TEditGuard::G2)) return;
      // The document is marked modified only when the protect call reports a change; the layer
      // view refreshes either way.
      if (w->doSelectedLayersProtectMask()) (void)w->setModified(true);
      (void)FHost.UpdateLayerView();
      return;
    case A::ActLyrMergeD:
      // A layerset is merged as a whole, any other layer into the one below; both run at the menu
      // merge version.
      thenLN(w->ActiveLayerIsLayerset() ? w->mergeLayerset(kMenuMergeVersion)
                                        : w->bindLayerLower(kMenuMergeVersion));
      return;
    case A::ActLyrMergeV2:
    case A::ActLyrMergeV:
      if (Guard(*w, TEditGuard::G1))
        thenLN(w->doBindAll(AAction == A::ActLyrMergeV2 ? 1 : 0, kMenuMergeVersion));
      return;
    case A::ActLyrRot90: turn(&TDrawWindow::RotateLayers90); return;
    case A::ActLyrRot270: turn(&TDrawWindow::RotateLayers270); return;
    case A::actLyrRot180: turn(&TDrawWindow::RotateLayers180); return;
    case A::actLyrFlipLR: turn(&TDrawWindow::FlipLayersHorizontally); return;
    case A::actLyrFlipTB: turn(&TDrawWindow::FlipLayersVertically); return;
    case A::ActLyrScale: transform(tmScale); return;
    case A::ActLyrRot: transform(tmRotate); return;
    case A::ActLyrDistort: transform(tmDistort); return;
    case A::ActLyrTrans: transform(tmFreeTransform); return;
    case A::ActViewCurLyr:
      if (Guard(*w, TEditGuard::G1)) thenLN(w->doVisibleOnlyActiveLayer());
      return;
    case A::ActViewAllLyr: thenLN(w->doLayerVisAll(true)); return;
    case A::ActViewNoLyr: thenLN(w->doLayerVisAll(false)); return;
    case A::ActViewFlipLyr:
      if (!Guard(*w, TEditGuard::G1)) return;
      (void)w->doFlipVisibleAllLayer();
      RefreshLN();
      return;
    case A::ActLyrRasterize:
      (void)w->doLayerRasterize();
      (void)FHost.UpdateLayerView();
      return;
    case A::ActLyrTrimOut:
      // The layer view refreshes only when the G2 guard passes and the trim succeeds.
      if (Guard(*w, TEditGuard::G2) && w->doLayerTrimPaperSize()) (void)FHost.UpdateLayerView();
      return;
    case A::ActLyrOpt:
      (void)w->doLayerInfoWin();
      (void)FHost.UpdateLayerView();
      return;
    default: return;
  }
}

void TMainActionHandlers::ExecuteSelect(TMainAction AAction) {
  using A = TMainAction;
  TDrawWindow* w = FHost.ActiveDrawWindow();
  if (w == nullptr || w->paper() == nullptr) return;
  TPaper& p = *w->paper();
  // Every selection action needs the active flow image; without one none of them runs.
  TFlowImage* flow = w->getActiveFlow();
  if (flow == nullptr) return;
  const auto thenMask = [&](bool AOk) {
    if (AOk) (void)FHost.UpdateMaskView();
  };
  // The mask view refreshes after the G2 mask guard passes, whether or not the grow or shrink
  // succeeded.
  const auto grow = [&](bool (TDrawWindow::*AGrow)()) {
    if (!MaskGuard(*w, TEditGuard::G2)) return;
    (void)(w->*AGrow)();
    (void)FHost.UpdateMaskView();
  };
  // The mask list's events: the flow image, the active layer, the active
  // mask (-1), recorded.
  const auto maskList = [&](auto AEvent, bool AAnts) {
    // AEvent is a TPaper member pointer; the pending drag is committed before the event is
    // recorded, and the ants redraw only for insert and remove, not duplicate.
    if (!Guard(*w, TEditGuard::G1)) return;
    w->dragMoveObjectExecute();
    (void)(p.*AEvent)(*flow, p.ActiveLayer(), -1, true);
    if (AAnts) {
      w->View().UpdateAnts();
      w->Repaint();
    }
    (void)FHost.UpdateMaskView();
  };
  switch (AAction) {
    case A::ActSelAll:
    case A::ActSelCancel:
      if (!Guard(*w, TEditGuard::G1)) return;
      // During text editing the text selection changes and the window repaints, with no mask view
      // refresh.
      if (w->isTextEditing()) {
        (void)(AAction == A::ActSelAll ? w->textSelectAll() : w->textSelectClear());
        w->Repaint();
        return;
      }
      thenMask(AAction == A::ActSelAll ? w->doSelectAll() : w->doDeselectAll());
      return;
    case A::ActSelInvert:
      if (Guard(*w, TEditGuard::G1)) thenMask(w->doSelectInvert());
      return;
    case A::ActSelColorRange:
      // The drag is committed before the dialog; ants, repaint and mask view follow only when the
      // range selection reports success.
      w->dragMoveObjectExecute();
      if (runSelectColorRange(*w, *flow, p.ActiveLayer())) {
        w->View().UpdateAnts();
        w->Repaint();
        (void)FHost.UpdateMaskView();
      }
      return;
    case A::ActSelExp1: grow(&TDrawWindow::doSelectExpand1); return;
    case A::ActSelCol1: grow(&TDrawWindow::doSelectContract1); return;
    case A::ActSelExp: grow(&TDrawWindow::doSelectExpand); return;
    case A::ActSelCol2: grow(&TDrawWindow::doSelectContract); return;
    case A::ActSelTrans:
      // The selection transform refreshes no view from here.
      if (MaskGuard(*w, TEditGuard::G2)) (void)w->transformSelect();
      return;
    case A::ActMaskNew: maskList(&TPaper::eventSelectInsert, true); return;
    case A::ActMaskDel: maskList(&TPaper::eventSelectRemove, true); return;
    case A::ActMaskDup: maskList(&TPaper::eventSelectDuplicate, false); return;
    case A::ActMaskNewFromLyrD:
    case A::ActMaskNewFromLyrA:
      if (Guard(*w, TEditGuard::G1))
        thenMask(w->doSelectLayerOpacity(AAction == A::ActMaskNewFromLyrD));
      return;
    case A::ActSelEnable:
      if (!Guard(*w, TEditGuard::G1)) return;
      w->dragMoveObjectExecute();
      (void)p.eventMaskEnable(!p.isMaskEnable(), true);
      return;
    case A::ActMaskTrimOut:
      // The drag is committed before the guard, so it is committed even when the guard fails or
      // the active mask is not extended and nothing is cut.
      w->dragMoveObjectExecute();
      if (MaskGuard(*w, TEditGuard::G2) && p.isActiveMaskExtend())
        (void)p.eventSelectCutOutside(*flow, p.ActiveLayer(), -1, true);
      return;
    case A::ActMaskOption: (void)w->DoMaskInfoWin(); return;
    default: return;
  }
}
