// The document window as its input handlers see it (IInputWindow): its
// surface, its view and the state of its other parts, each answered by the
// part that owns it; and the tool window and main window of a window that
// has none.
#include <algorithm>
#include <cstring>

#include "main/docwindow/drawWindow.h"
#include "main/docwindow/viewOverlays.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/raster/warning.h"
#include "main/system/system.h"

namespace {

class TNoToolWindow final : public IToolWindowServices {
 public:
  [[nodiscard]] TToolSubKind FToolSubMode() const override { return tskDrawLocus; }
  [[nodiscard]] TToolDetail FToolMode() const override { return tdPencil5; }
  bool CheckSysMode(eSYSMODE& /*AMode*/, int32_t& /*ASub*/, bool /*AKeysOnly*/) override {
    return false;
  }
  void HookSysMode(eSYSMODE /*AMode*/, int32_t /*ASub*/) override {}
  void UnhookSysMode(bool /*AEnding*/) override {}
  void HookMouse() override {}
  void UnhookMouse() override {}
  void SetDisplayScale(double /*AZoom*/) override {}
  void SetDisplayCenter(Single /*x*/, Single /*y*/) override {}
  void SetDisplayRotation(Single /*ARadians*/) override {}
  void SetGrabberMirror(bool /*AMirror*/) override {}
  [[nodiscard]] bool grabberControlVisible() const override { return false; }
  void ResetGrabberScale() override {}
  void UpdateInfomationView(Single /*x*/, Single /*y*/) override {}
  [[nodiscard]] bool loupeVisible() const override { return false; }
  void UpdateLoupeView(Single /*x*/, Single /*y*/, bool /*AFix*/) override {}
  void SetForegroundColor(Cardinal /*AColour*/) override {}
  void SetBackgroundColor(Cardinal /*AColour*/) override {}
  void StartPickupColor(TColorPickerDst /*ADst*/) override {}
  void EndPickupColor(TColorPickerDst /*ADst*/) override {}
  [[nodiscard]] Single GetSelectNibRadius() const override { return 1; }
  void SetPenRadius(Single /*ARadius*/) override {}
  // A range of one pixel, so that a size drag divides by something.
  [[nodiscard]] Single GetRealRadiusMax() const override { return 1; }
  [[nodiscard]] Single GetRealRadiusMin() const override { return 0; }
};

class TNoMainWindow final : public IMainWindowServices {
 public:
  [[nodiscard]] const SInputPreferences& preferences() const override { return FPreferences; }
  [[nodiscard]] TStroke* GetStroke() const override { return GetAppShell().GetStroke(); }
  [[nodiscard]] bool tabletPaints() const override { return false; }
  void SetStatusTimer(bool /*AEnabled*/) override {}
  void SetCursorPaperPos(const TPoint& APos) override { FCursorPaperPos = APos; }
  [[nodiscard]] TPoint GetCursorPaperPos() const override { return FCursorPaperPos; }
  void SetLastStroke(uint32_t /*AMillis*/) override {}
  [[nodiscard]] bool getCommandFromKey(uint16_t /*AKey*/, bool /*AShift*/, uint16_t& /*ACommand*/,
                                       bool /*AAlt*/, bool /*ACtrl*/) const override {
    return false;
  }
  void ShowWarning(const std::string& AText) override { ::ShowWarning(AText); }
  void PostCloseRequest() override {}
  void RepeatLastFilter() override {}
  void ActivateNextWindow(bool /*ANext*/) override {}
  [[nodiscard]] std::vector<SOtherWindow> otherWindows() const override { return {}; }
  void SetOtherWindowCaption(size_t /*AIndex*/, const std::string& /*ACaption*/) override {}
  void ShowStatus(const std::string& /*AZoom*/, const std::string& /*ARotation*/,
                  bool /*AClear*/) override {}
  void ShowStatusRotation(const std::string& /*ARotation*/) override {}

 private:
  SInputPreferences FPreferences;
  TPoint FCursorPaperPos{0, 0};
};

}  // namespace

IToolWindowServices& NoToolWindowServices() {
  static TNoToolWindow tool;
  return tool;
}

IMainWindowServices& NoMainWindowServices() {
  // One per thread: it keeps the last stroke position of the windows that
  // have no main window, and tests run windows on several threads.
  thread_local TNoMainWindow main;
  return main;
}

uint32_t IDrawWindowSurface::now() const { return platform::MillisecondClock(); }

void TDrawWindow::SetInputServices(IToolWindowServices& ATool, IMainWindowServices& AMain) {
  FInput = std::make_unique<TWindowInput>(*this, ATool, AMain);
  FInput->updateEventProcs(false);
  // The figure outline is drawn into the composed view image, so that every
  // repaint shows it where it is now.
  FView.SetFigureOutline([this](IGlyphCanvas& ACanvas) {
    return FInput != nullptr && FInput->showGlyph(ACanvas);
  });
}

// ---------------------------------------------------------------------------
// The surface

uint32_t TDrawWindow::now() const { return FSurface->now(); }
void TDrawWindow::Repaint() { ViewHost().Repaint(); }
void TDrawWindow::RepaintScrollCorner() { ViewHost().Repaint(); }
void TDrawWindow::SetMouseCapture(bool ACapture) { FSurface->SetMouseCapture(ACapture); }
void TDrawWindow::Beep() { FSurface->Beep(); }
void TDrawWindow::SetAutoScrollTimer(bool AEnabled) { FSurface->SetAutoScrollTimer(AEnabled); }
bool TDrawWindow::hasKeyboardFocus() const { return FSurface->hasKeyboardFocus(); }
bool TDrawWindow::isMinimized() const { return ViewHost().IsMinimized(); }
sSize TDrawWindow::viewportSize() const { return FView.ViewportSize(); }
sSize TDrawWindow::clientSize() const { return ViewHost().ClientSize(); }
TPoint TDrawWindow::clientOrigin() const { return FSurface->clientOrigin(); }
TPoint TDrawWindow::cursorPos() const { return ViewHost().CursorPos(); }
uint32_t TDrawWindow::heldModifiers() const { return FSurface->heldModifiers(); }
bool TDrawWindow::spaceHeld() const { return FSurface->spaceHeld(); }
bool TDrawWindow::capsLockOn() const { return FSurface->capsLockOn(); }
void TDrawWindow::SetCaption(const std::string& ACaption) { FSurface->SetCaption(ACaption); }

// ---------------------------------------------------------------------------
// The view

sFPos TDrawWindow::viewToPaper(const sFPos& AView) const {
  return FView.Geometry().ViewPos2PaperPos(AView);
}

sFPos TDrawWindow::paperToView(const sFPos& APaper) const {
  return FView.Geometry().PaperPos2ViewPos(APaper);
}

sBox TDrawWindow::paperBoxToView(const sBox& APaper) const {
  return FView.Geometry().PaperBox2ViewBox(APaper);
}

sRect TDrawWindow::visiblePaperRect() const {
  const sSize port = FView.ViewportSize();
  const sSize paper = FPaper != nullptr ? FPaper->PaperSize() : sSize{0, 0};
  const sBox box = FView.Geometry().ViewBox2PaperBox(sBox{{{0, 0, port.x, port.y}}});
  sRect r{{{std::max(box.x, 0), std::max(box.y, 0), std::min(box.x + box.w, paper.x),
            std::min(box.y + box.h, paper.y)}}};
  if (r.x1 < r.x0) r.x1 = r.x0;
  if (r.y1 < r.y0) r.y1 = r.y0;
  return r;
}

double TDrawWindow::zoom() const { return double(FView.Geometry().GetZoomLevel()); }
void TDrawWindow::ZoomIn(const TPoint& APos, bool AAlt) { FView.ZoomIn(AAlt, APos.x, APos.y); }
void TDrawWindow::ZoomOut(const TPoint& APos, bool AAlt) { FView.ZoomOut(AAlt, APos.x, APos.y); }
void TDrawWindow::ZoomReset() { FView.ZoomReset(false); }
void TDrawWindow::RestoreSmoothZoom() { (void)FView.restoreSmoothZoom(); }
Single TDrawWindow::viewRad() const { return FView.Geometry().FViewRad; }
Single TDrawWindow::viewDegree() const { return FView.Geometry().FViewDegree; }
bool TDrawWindow::viewFlipHorizontal() const { return FView.Geometry().FViewFlipHorizontal; }
Single TDrawWindow::viewCos() const { return FView.Geometry().FViewCos; }
Single TDrawWindow::viewSin() const { return FView.Geometry().FViewSin; }

void TDrawWindow::SetViewFlipHorizontal(bool AFlip) {
  FView.Geometry().SetViewFlipHorizontal(AFlip);
}

void TDrawWindow::BeginRotate() { FView.BeginRotate(); }
void TDrawWindow::EndRotate() { FView.EndRotate(); }

void TDrawWindow::SetViewDegree(Single ADegree) {
  TViewGeometry& g = FView.Geometry();
  g.SetViewDegree(ADegree);
  g.UpdateShiftFactors();
  FView.resetScrollBars();
  if (!ViewHost().IsLevelMerged(g.GetImageIndex())) ViewHost().SetUpdateViewFlag();
}

// The overlay covers the whole view: a change of ruler, activation or tool
// variant shows at the next paint, which is asked for here.
void TDrawWindow::RebuildRulerImage() {
  (void)makeRulerImage(FView);
  ViewHost().Repaint();
}
void TDrawWindow::RedrawViewImage() { FView.BltPaperView(); }

void TDrawWindow::AdvanceAnts() {
  TViewAnts& ants = FView.Ants();
  ants.FAntsOffset = (ants.FAntsOffset + 1) % 8;
}

void TDrawWindow::SetThreadViewIndex() {
  ViewHost().SetThreadViewIndex(FView.Geometry().GetImageIndex());
}

SScrollBarState TDrawWindow::scrollBar(bool AHorizontal) const {
  const TViewScrollBar& bar = AHorizontal ? FView.HorzScrollBar() : FView.VertScrollBar();
  return SScrollBarState{bar.Position, bar.Max, bar.Page};
}

void TDrawWindow::SetScrollPos(bool AHorizontal, int32_t APos) {
  FView.SetScrollPosition(AHorizontal, APos);
}

void TDrawWindow::ShiftPaperView(int32_t dx, int32_t dy) { FView.ShiftPaperView(dx, dy); }
void TDrawWindow::UpdatePaperView(const sBox& AViewBox) { FView.UpdatePaperView(&AViewBox, false); }
void TDrawWindow::displayClientView(const sBox& AViewBox) { FView.displayClientView(AViewBox); }
void TDrawWindow::UpdateView(bool AAll) { FView.UpdateView(AAll); }


void TDrawWindow::StartMergeThread(const sRect& APaperRect, bool ARefreshLists, bool /*AForce*/) {
  ViewHost().StartMergeThread(APaperRect, ARefreshLists);
}

bool TDrawWindow::ghostVisible() const { return FView.GhostVisible(); }
void TDrawWindow::EraseGhost() { FView.EraseBrushGhost(); }
void TDrawWindow::DrawGhost(const TPoint& AView) { FView.DrawBrushGhost(AView.x, AView.y, true); }

bool TDrawWindow::viewImagePixel(const TPoint& APaper, Cardinal& AColour) const {
  if (FPaper == nullptr || !ViewHost().IsLevelMerged(0)) return false;
  const TTC* image = FPaper->GetMergedImage(0);
  if (image == nullptr || APaper.x < 0 || APaper.y < 0 || APaper.x >= image->Width() ||
      APaper.y >= image->Height())
    return false;
  AColour = image->getColor(APaper.x, APaper.y);
  return true;
}

// ---------------------------------------------------------------------------
// The window's other parts

bool TDrawWindow::isReady() const { return FPaper != nullptr && FPaper->Ready(); }
bool TDrawWindow::isSavingOrLoading() const { return FSavingToFile || FLoadingFromFile; }

bool TDrawWindow::isStrokingNow() const {
  // A version 1.1 record plays with the window's own stroke; the pen's and
  // a current record's are the input's to tell.
  if (m_eventPlaying && FEventType == evtTBV) return FStroking;
  return FInput->isStrokingNow();
}
