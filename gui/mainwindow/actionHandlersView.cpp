// The Filter, View, Ruler, Window and Help menus and the playback commands.
#include <array>
#include <cstdio>

#include "gui/mainwindow/aboutForm.h"
#include "gui/mainwindow/actionHandlers.h"
#include "gui/mainwindow/actionPending.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/windowInput.h"
#include "main/paper/Paper.h"
#include "main/shell/appProfile.h"

namespace {

// Milliseconds between playback steps of the six speeds.
constexpr std::array<int32_t, 6> kEventWaits = {0, 1, 4, 8, 16, 32};

// What a filter command runs on: the active window, after its pending move is
// committed, with its active layer's flow image and its filter window; false
// when there is none.
bool FilterTarget(IActionHost& AHost, TDrawWindow*& AWindow, TFlowImage*& AFlow,
                  IFilterWindow*& AFilterWindow) {
  // Returns false before anything is committed when there is no active window or the window has no
  // paper.
  AWindow = AHost.ActiveDrawWindow();
  if (AWindow == nullptr || AWindow->paper() == nullptr) return false;
  AWindow->dragMoveObjectExecute();
  AFlow = AWindow->getActiveFlow();
  AFilterWindow = AWindow->FilterWindow();
  // A window that has paper but no active flow or no filter window still has its pending move
  // committed, yet the result is false.
  return AFlow != nullptr && AFilterWindow != nullptr;
}

}  // namespace

void TMainActionHandlers::FilterRepeat() {
  TDrawWindow* w = nullptr;
  TFlowImage* flow = nullptr;
  IFilterWindow* fw = nullptr;
  if (!FilterTarget(FHost, w, flow, fw)) return;
  // The layer view is refreshed only when a last filter exists and repeating it reports success.
  const int32_t layer = w->paper()->ActiveLayer();
  // Alt held reopens the filter's dialog with the last values.
  if (hasLastFilter() && repeatLastFilter(*fw, *flow, layer, !FHost.AltKeyDown()))
    (void)FHost.UpdateLayerView(layer);
}

void TMainActionHandlers::ExecuteFilter(TMainAction AAction) {
  // Repeat is sent to FilterRepeat because it has no row in the filter command table, and
  // runFilterCommand would do nothing for it.
  if (AAction == TMainAction::ActFilterRepeat) return FilterRepeat();
  TDrawWindow* w = nullptr;
  TFlowImage* flow = nullptr;
  IFilterWindow* fw = nullptr;
  if (!FilterTarget(FHost, w, flow, fw)) return;
  (void)runFilterCommand(AAction, *fw, *flow, w->paper()->ActiveLayer(), false);
  // The paper view, the repaint and RefreshLN all run whether or not runFilterCommand ran a
  // filter.
  w->UpdatePaperView(nullptr, true);
  w->Repaint();
  RefreshLN();
}

void TMainActionHandlers::ExecuteView(TMainAction AAction) {
  using A = TMainAction;
  TDrawWindow* w = FHost.ActiveDrawWindow();
  // Only some cases check canChangeView: the zoom steps, reset, rotations, flip and background
  // switch run without it, and selection edges use Guard instead.
  if (w == nullptr || w->paper() == nullptr) return;
  TPaper& p = *w->paper();
  TPaperView& view = w->View();
  const auto rotateTo = [&](Single ADegrees) { w->Input().dispatchRotate(ADegrees, true); };
  // The rotation step is read from the profile on every call, so a changed setting takes effect at
  // the next command.
  const Single step = Single(FHost.Profile().RotateStepAngle);
  switch (AAction) {
    case A::ActViewZoomI: w->Input().doZoom(true); return;
    case A::ActViewZoomO: w->Input().doZoom(false); return;
    case A::ActViewZoomCancel:
      // Resets only when the scale is not already kViewScale100, so pressing it again does
      // nothing.
      if (w->canChangeView() && view.Geometry().FViewScale != kViewScale100) w->ZoomReset();
      return;
    case A::ActViewAtcualPixel:
      if (!w->canChangeView()) return;
      // Centres the view, then auto-zooms; the ZoomAuto flags differ from the reset case only in
      // the third argument.
      view.MoveToCenter();
      (void)view.ZoomAuto(false, nullptr, true, true);
      return;
    case A::ActViewSizeFit:
      // A maximized window is left alone, and a minimized one is restored first so that its size
      // can be corrected.
      if (!w->canChangeView() || FHost.isWindowMaximized(*w)) return;
      if (w->isMinimized()) FHost.RestoreWindow(*w);
      view.MoveToCenter();
      w->formSizeCorrect(false, false);
      view.resetScrollBars();
      return;
    case A::ActViewReset:
      // Angle and mirroring are cleared before the view is centred and zoomed, so the automatic
      // zoom is computed after both are reset; the display rotation and the navigator are updated
      // last.
      w->SetViewDegree(0);
      w->SetViewFlipHorizontal(false);
      view.initScrollPos();
      view.MoveToCenter();
      (void)view.ZoomAuto(false, nullptr, false, true);
      (void)FHost.SetDisplayRotation(0);
      (void)FHost.UpdateNavigatorView();
      return;
    // The view's angle grows counter-clockwise; a mirrored view turns the
    // other way.
    case A::ActViewRotateCW: w->Input().doRotate(w->viewFlipHorizontal() ? step : -step); return;
    case A::ActViewRotateCCW: w->Input().doRotate(w->viewFlipHorizontal() ? -step : step); return;
    // Fixed angles are negated to fit the counter-clockwise convention: a quarter turn clockwise
    // is -90 degrees.
    case A::ActViewRot0: rotateTo(0); return;
    case A::ActViewRot90: rotateTo(-90); return;
    case A::ActViewRot180: rotateTo(-180); return;
    case A::ActViewRot270: rotateTo(-270); return;
    case A::ActViewFlipHor:
      // The flip is dispatched first, then the window and the navigator are redrawn.
      w->Input().dispatchReverse(true);
      w->Repaint();
      (void)FHost.UpdateNavigatorView();
      return;
    case A::ActViewBGPat:
      (void)p.switchVisCanvasColor(!p.isVisCanvasColor(), true, false);
      w->UpdatePaperView(nullptr, true);
      w->Repaint();
      w->StartMergeThread(p.LastUpdateRect(), false, false);
      (void)FHost.SetLoupeBackground(p.isVisCanvasColor());
      return;
    case A::ActViewSel:
      // Selection edges depend on Guard with G1, not on canChangeView.
      if (Guard(*w, TEditGuard::G1)) view.SwitchSelectionEdgeVisibility();
      return;
    case A::ActViewGrid:
      if (!w->canChangeView()) return;
      p.SwitchVisibleGrid();
      w->Repaint();
      return;
    case A::ActViewAA: {
      if (!w->canChangeView()) return;
      (void)view.switchSmoothZoom(!view.isSmoothZoom());
      // The new smoothing state is written to the profile, and the status hint reports it.
      FHost.Profile().useZoomAntialias = view.isSmoothZoom();
      std::string hint = "アンチエイリアス表示 ";
      hint += view.isSmoothZoom() ? "有効" : "無効";
      FHost.outputStatusHint(hint);
      return;
    }
    case A::ActViewSnap:
      if (!w->canChangeView()) return;
      // Snap is toggled by changeSnap and the ruler view is refreshed; the grid and ruler snaps
      // below are only switched on by these commands, never off.
      w->Input().changeSnap();
      (void)FHost.UpdateRulerView(0);
      return;
    case A::ActViewSnapGrid:
      if (w->canChangeView()) w->Input().setSnapGrid(true);
      return;
    case A::ActViewSnapRuler:
      if (w->canChangeView()) w->Input().setSnapRuler(true);
      return;
    default: return;
  }
}

void TMainActionHandlers::ExecutePlayback(TMainAction AAction) {
  using A = TMainAction;
  // Speed commands need no window. The range test relies on ActEventWait0 to ActEventWait5 being
  // consecutive; ActEventWait3, for example, gives index 3 and a wait of 8 ms.
  if (AAction >= A::ActEventWait0 && AAction <= A::ActEventWait5) {
    FHost.Profile().eventWait = kEventWaits[size_t(AAction) - size_t(A::ActEventWait0)];
    return;
  }
  TDrawWindow* w = FHost.ActiveDrawWindow();
  if (w == nullptr) return;
  switch (AAction) {
    // Flips the current pause state.
    case A::ActEventPause: w->pauseEventPlay(!w->isEventPlayPaused()); return;
    case A::ActEventStep:
      // Unpausing first lets playEventStep advance; the window pauses again only when the step
      // reports true.
      w->pauseEventPlay(false);
      // The step may have closed the window; only the window that is still
      // there and active pauses again.
      if (FHost.playEventStep(*w) && FHost.ActiveDrawWindow() == w) w->pauseEventPlay(true);
      return;
    case A::ActEventStop:
      // The flag is raised only while playback runs, so an idle window is left untouched.
      if (w->isEventPlaying()) w->m_eventStop = true;
      return;
    default: return;
  }
}

void TMainActionHandlers::ExecuteRuler(TMainAction AAction) {
  using A = TMainAction;
  TDrawWindow* w = FHost.ActiveDrawWindow();
  if (w == nullptr || w->paper() == nullptr) return;
  switch (AAction) {
    // The result of every ruler command is discarded.
    case A::actRlrParallel: (void)w->createParallelRuler(); return;
    case A::actRlrRadiant: (void)w->createRadiantRuler(); return;
    case A::actRlrCircle: (void)w->createCircleRuler(); return;
    case A::actRlrOnePointPers: (void)w->createOnePointPers(); return;
    case A::actRlrTwoPointPers: (void)w->createTwoPointPers(); return;
    case A::actRlrThreePointPers: (void)w->createThreePointPers(); return;
    case A::actRlrDup: (void)w->duplicateRuler(true); return;
    case A::actRlrDel: (void)w->removeRuler(true); return;
    case A::actRlrProperty: (void)w->doRulerOptionWin(); return;
    default: return;
  }
}

void TMainActionHandlers::ExecuteWindow(TMainAction AAction) {
  using A = TMainAction;
  using E = IActionHost::EArrange;
  switch (AAction) {
    // Each arrange command maps onto exactly one EArrange mode of the host.
    case A::actWindowCascade: FHost.ArrangeWindows(E::Cascade); return;
    case A::actWindowTileVertical: FHost.ArrangeWindows(E::TileVertical); return;
    case A::actWindowTileHorizontal: FHost.ArrangeWindows(E::TileHorizontal); return;
    case A::actWindowArrange: FHost.ArrangeWindows(E::Icons); return;
    case A::actWindowMinimizeAll: FHost.ArrangeWindows(E::MinimizeAll); return;
    case A::actShowToolBox: (void)FHost.ToggleToolBox(); return;
    case A::actShowToolBar: {
      CAppProfile& profile = FHost.Profile();
      // The profile flag is flipped first and then applied, so the stored state and the shown
      // state match.
      profile.ToolBarView = !profile.ToolBarView;
      FHost.SetToolBarVisible(profile.ToolBarView);
      return;
    }
    case A::actWindowInitAllPos: (void)FHost.ResetPosition(); return;
    default: break;
  }
  // The dock views: a displayed view's pane collapses, a hidden one's
  // expands and the view is displayed.
  const SActionEntry& entry = ActionEntry(AAction);
  // Actions not marked ShowView in the action table end here with no effect.
  if (entry.rule != TActionRule::ShowView) return;
  const auto view = TDockView(entry.param);
  // Example: a displayed view gets collapsed set to true; a hidden one gets false, is then found
  // uncollapsed and is displayed. SetViewDisplay runs only if the pane is really uncollapsed
  // afterwards.
  const bool displayed = FHost.isViewDisplayed(view);
  (void)FHost.SetViewPaneCollapsed(view, displayed);
  if (!FHost.isViewPaneCollapsed(view)) (void)FHost.SetViewDisplay(view);
}

void TMainActionHandlers::ExecuteHelp(TMainAction AAction) {
  using A = TMainAction;
  switch (AAction) {
    case A::actWebHelp: (void)FHost.showWebHelp(); return;
    case A::actOpenHtmlHelp: (void)FHost.showHelp(); return;
    case A::actWebHomePage: (void)FHost.showHomePage(); return;
    case A::actAboutBox: (void)ExecuteAboutBox(); return;
    default: return;
  }
}
