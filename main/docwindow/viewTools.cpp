/*
 * Handles the document window's pointer-driven work: mouse painting handed to the current stroke,
 * zoom clicks, colour picking from the merged image or the active layer, the grabber tools (hand
 * scrolling, view rotation, brush size by drag), scrolling and edge auto-scroll, view-to-canvas
 * helpers, and the caption, status and timer updates. TWindowInput reads and changes view state
 * through FWindow, tool UI through FTool and preferences and app-wide services through FMain. A
 * drag's state lives in members shared across calls: FLastpos, FFirstPos, FOrgRadius,
 * FBeginRotRad, FDragging, the picker source and destination, bUnUpdateFlg and the
 * FDrawWindowState flags. Each button-down handler sets up what its hold and up handlers read, so
 * they must run in that order.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "main/brush/stroke.h"
#include "main/docwindow/windowInput.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/blocks.h"
#include "main/raster/vclUtil.h"

namespace {

// Auto-scroll starts once the pointer is within this many pixels of the viewport edge; the
// overshoot past that inner edge is capped at this many pixels.
constexpr int32_t kAutoScrollMargin = 16;
// Each pixel of overshoot scrolls this many pixels, so one call scrolls at most 16 * 4 = 64 pixels
// per axis.
constexpr int32_t kAutoScrollFactor = 4;

// Integer halving rounds down on odd sizes, e.g. a width of 801 gives 400.
TPoint ViewportCentre(const sSize& s) {
  return TPoint{s.x / 2, s.y / 2};
}

// snprintf truncates output longer than the 32-character buffer rather than overrunning it.
std::string FormatStatus(const char* AFormat, double AValue) {
  char text[32];
  std::snprintf(text, sizeof text, AFormat, AValue);
  return text;
}

}  // namespace

// Returns -1 when the current tool sub mode maps to no grabber kind; callers test for >= 0 or
// compare against the grabber kinds.
int32_t TWindowInput::grabberKind() const {
  int32_t kind = -1;
  if (!SubKindToGrabberKind(FTool.FToolSubMode(), kind)) return -1;
  return kind;
}

// ---------------------------------------------------------------------------
// Pointer services

void TWindowInput::updateMousePos(TPoint v) {
  // The paper position comes from viewToPaper, so it reflects the current zoom, rotation and flip.
  FViewCursorPos = v;
  FPaperCursorPos = FWindow.viewToPaper(sFPos{Single(v.x), Single(v.y)});
  FTool.UpdateInfomationView(Single(v.x), Single(v.y));
  if (FTool.loupeVisible())
    FTool.UpdateLoupeView(FPaperCursorPos.x, FPaperCursorPos.y,
                          isStrokingNow() || FWindow.capsLockOn());
}

void TWindowInput::defaultMouseMove(uint32_t /*AShift*/, TPoint v) {
  if (FWindow.isReady()) updateMousePos(v);
}

bool TWindowInput::canPaint() {
  return FWindow.canAcceptEditCmd(false, false, true, true) && !FWindow.isTransforming() &&
         !FWindow.isTextEditing();
}

// ---------------------------------------------------------------------------
// Freehand paint with the mouse

void TWindowInput::paintLDown(uint32_t /*AShift*/, TPoint v) {
  if (FMain.tabletPaints()) return;
  if (TStroke* stroke = currentStroke())
    (void)doPaint(Single(v.x), Single(v.y), 1.0f, *stroke, false, true);
}

void TWindowInput::paintLHold(uint32_t /*AShift*/, TPoint v) {
  updateMousePos(v);
  // The cursor position is updated before this check, so it follows the pointer even while the
  // tablet is painting.
  if (FMain.tabletPaints() || nowTabletPaint) return;
  if (TStroke* stroke = currentStroke())
    (void)doPaint(Single(v.x), Single(v.y), 1.0f, *stroke, false, true);
  // The locus tool runs without the auto-scroll timer.
  if (FTool.FToolSubMode() != tskDrawLocus) FWindow.SetAutoScrollTimer(true);
}

void TWindowInput::paintLUp(uint32_t /*AShift*/, TPoint v) {
  if (TStroke* stroke = currentStroke())
    chkStrokeEnd(Single(v.x), Single(v.y), *stroke, false, true, true);
  FWindow.RestoreSmoothZoom();
}

void TWindowInput::defaultLDblClk(uint32_t AShift, TPoint v) {
  if (grabberKind() >= 0) grabberDblClk(AShift, v);
}

// ---------------------------------------------------------------------------
// Zoom

void TWindowInput::zoomLDown(uint32_t AShift, TPoint v) {
  // Trace: with the zoom-in tool and the left button, right is false and the sub mode test is
  // false, so zin is true; the right button reverses it, and the zoom-out tool likewise zooms out
  // on the left button.
  const bool right = FDrawWindowState.has(stRBtn);
  bool zin = right == (FTool.FToolSubMode() != tskZoomIn);
  // Under the system hook mode no modifier flips the direction; otherwise Ctrl (old shortcuts) or
  // Alt does.
  if (!FDrawWindowState.has(stHookSysMode)) {
    const uint32_t invert = FMain.preferences().UseOldShortCut ? ssCtrl : ssAlt;
    if ((AShift & invert) != 0) zin = !zin;
  }
  doZoom(v, zin, false);
}

void TWindowInput::zoomLDoubleClick(uint32_t AShift, TPoint v) {
  if (FTool.grabberControlVisible())
    FTool.ResetGrabberScale();
  else
    zoomLDown(AShift, v);
}

void TWindowInput::doZoom(TPoint APos, bool zin, bool alt) {
  if (!FWindow.canChangeView()) return;
  // The alt variant is ignored while space is held.
  const bool a = alt && !FWindow.spaceHeld();
  if (zin)
    FWindow.ZoomIn(APos, a);
  else
    FWindow.ZoomOut(APos, a);
}

void TWindowInput::doZoom(bool zin) {
  // Zooms about the viewport centre rather than a pointer position.
  doZoom(ViewportCentre(FWindow.viewportSize()), zin, false);
}

// ---------------------------------------------------------------------------
// Colour picking

bool TWindowInput::canPickupColor(TPoint APos) const {
  const TPaper* paper = FWindow.paper();
  // Picking is refused without a paper or while a save or load is running.
  if (paper == nullptr || FWindow.isSavingOrLoading()) return false;
  const sFPos p = FWindow.viewToPaper(sFPos{Single(APos.x), Single(APos.y)});
  const sSize size = paper->PaperSize();
  // The paper area is half-open: x in [0, width) and y in [0, height).
  return p.x >= 0 && p.y >= 0 && p.x < Single(size.x) && p.y < Single(size.y);
}

Cardinal TWindowInput::pickUpColor(TPoint APos, TColorPickerSource ASource) const {
  if (!canPickupColor(APos)) return 0;
  const TPaper& paper = *FWindow.paper();
  const sFPos f = FWindow.viewToPaper(sFPos{Single(APos.x), Single(APos.y)});
  const TPoint p{int32_t(std::floor(f.x)), int32_t(std::floor(f.y))};
  if (ASource == CPS_ACTIVELAYER) {
    const CLayerData* layer = paper.getActiveLayerData();
    if (layer == nullptr || layer->Image() == nullptr) return 0;
    // Layer images are addressed in their own coordinates, offset from paper coordinates by the
    // layer's viewPos.
    return layer->Image()->PixelGet(p.x + layer->viewPos.x, p.y + layer->viewPos.y);
  }
  // During a transform the pixel comes from the view image; a failed read gives 0.
  if (FWindow.isTransforming()) {
    Cardinal c = 0;
    return FWindow.viewImagePixel(p, c) ? c : 0;
  }
  return paper.GetMergedColor(p);
}

void TWindowInput::doColorPicker(TPoint APos, TColorPickerDst ADst, TColorPickerSource ASource) {
  if (isStrokingNow() || !canPickupColor(APos)) return;
  const Cardinal c = pickUpColor(APos, ASource);
  // A result with alpha 0 changes nothing; this includes the 0 returned when no pixel could be
  // read.
  if ((c >> 24) == 0) return;
  const TStroke* stroke = currentStroke();
  if (ADst == CPD_FOREGROUND) {
    // Only the RGB bits are compared, and the colour is stored with alpha forced to 255, so
    // picking the colour already in use makes no call.
    if (stroke == nullptr || ((c ^ stroke->m_drawColor) & 0x00FFFFFFu) != 0)
      FTool.SetForegroundColor(c | 0xFF000000u);
  } else {
    if (stroke == nullptr || ((c ^ stroke->m_bgCol) & 0x00FFFFFFu) != 0)
      FTool.SetBackgroundColor(c | 0xFF000000u);
  }
}

void TWindowInput::spuitLDown(uint32_t AShift, TPoint v) {
  // Ctrl picks from the active layer. With neither the left nor the right bit set, the previous
  // destination is kept.
  FColorPickerSource = (AShift & ssCtrl) != 0 ? CPS_ACTIVELAYER : CPS_MERGEDIMAGE;
  if ((AShift & ssLeft) != 0) {
    FColorPickerDst = CPD_FOREGROUND;
    FTool.StartPickupColor(CPD_FOREGROUND);
  } else if ((AShift & ssRight) != 0) {
    FColorPickerDst = CPD_BACKGROUND;
    FTool.StartPickupColor(CPD_BACKGROUND);
  }
  doColorPicker(v, FColorPickerDst, FColorPickerSource);
  // pickerRHold and pickerRUp only act while FDragging is set.
  FDragging = true;
}

void TWindowInput::spuitLHold(uint32_t /*AShift*/, TPoint v) {
  if (FMain.preferences().colorPickupWhileDragging)
    doColorPicker(v, FColorPickerDst, FColorPickerSource);
}

void TWindowInput::spuitLUp(uint32_t /*AShift*/, TPoint /*v*/) {
  FTool.EndPickupColor(FColorPickerDst);
  FDragging = false;
}

void TWindowInput::spuitMouseMove(uint32_t /*AShift*/, TPoint v) {
  if (FWindow.isReady()) updateMousePos(v);
}

void TWindowInput::pickerRDown(uint32_t AShift, TPoint v) {
  // Right-button picking needs the UseRBtnPicker preference and no transform in progress; Shift
  // sends the colour to the background.
  if (!FMain.preferences().UseRBtnPicker || FWindow.isTransforming()) return;
  FColorPickerSource = (AShift & ssCtrl) != 0 ? CPS_ACTIVELAYER : CPS_MERGEDIMAGE;
  FColorPickerDst = (AShift & ssShift) != 0 ? CPD_BACKGROUND : CPD_FOREGROUND;
  FTool.StartPickupColor(FColorPickerDst);
  doColorPicker(v, FColorPickerDst, FColorPickerSource);
  FDragging = true;
}

void TWindowInput::pickerRHold(uint32_t /*AShift*/, TPoint v) {
  if (!FMain.preferences().UseRBtnPicker || FWindow.isTransforming() || !FDragging) return;
  if (FMain.preferences().colorPickupWhileDragging)
    doColorPicker(v, FColorPickerDst, FColorPickerSource);
}

void TWindowInput::pickerRUp(uint32_t AShift, TPoint v) {
  if (!FDragging) return;
  // Ends the pick through the same path as the eyedropper's button-up, which also clears
  // FDragging.
  spuitLUp(AShift, v);
}

// ---------------------------------------------------------------------------
// Grabber tools: hand, view rotation, brush size

void TWindowInput::grabberLDown(uint32_t /*AShift*/, TPoint v) {
  // Clearing bUnUpdateFlg lets grabberLUp do its end work; only the position and rotation kinds
  // clear it. The pen-size kind stores the current radius as the base that penSizeByDrag offsets.
  switch (grabberKind()) {
    case kGrabberKindPosition:
      bUnUpdateFlg = false;
      if (FDrawWindowState.has(stRBtn)) FWindow.BeginRotate();
      break;
    case kGrabberKindRotation:
      bUnUpdateFlg = false;
      FWindow.BeginRotate();
      break;
    case kGrabberKindPenSize:
      FOrgRadius = FTool.GetSelectNibRadius();
      break;
    default:
      break;
  }
  FLastpos = v;
}

void TWindowInput::grabberLHold(uint32_t /*AShift*/, TPoint v) {
  switch (grabberKind()) {
    case kGrabberKindPosition:
      if (FDrawWindowState.has(stRBtn)) {
        rotateByDrag(v);
      } else {
        // scrollView subtracts the delta from the scroll position, so the content follows the
        // pointer; FLastpos advances so each hold applies only the new movement.
        scrollView(v.x - FLastpos.x, v.y - FLastpos.y);
        FLastpos = v;
      }
      break;
    case kGrabberKindRotation:
      rotateByDrag(v);
      break;
    case kGrabberKindPenSize:
      penSizeByDrag(v);
      break;
    default:
      break;
  }
}

void TWindowInput::grabberLUp(uint32_t /*AShift*/, TPoint /*v*/) {
  // Runs its end work once per grab: it returns at once while bUnUpdateFlg is still set from an
  // earlier up.
  if (bUnUpdateFlg) return;
  const int32_t kind = grabberKind();
  if (kind == kGrabberKindRotation ||
      (kind == kGrabberKindPosition && FDrawWindowState.has(stRBtn))) {
    FWindow.EndRotate();
    FDrawWindowState.clear(stRotate);
  }
  FWindow.SetThreadViewIndex();
  bUnUpdateFlg = true;
}

void TWindowInput::grabberDblClk(uint32_t /*AShift*/, TPoint /*v*/) {
  // Double-click marks the left button as down; the hand resets zoom when the preference asks, and
  // the rotation tool returns the view to 0 degrees.
  FDrawWindowState.set(stLBtn);
  switch (grabberKind()) {
    case kGrabberKindPosition:
      if (FMain.preferences().actualPixelsWithHandDoubleClick) FWindow.ZoomReset();
      break;
    case kGrabberKindRotation:
      FWindow.SetViewDegree(0);
      FWindow.UpdateView(true);
      FTool.SetDisplayRotation(0);
      break;
    default:
      break;
  }
}

void TWindowInput::grabberKeyDown(uint16_t /*AKey*/, uint32_t /*AData*/) {}

void TWindowInput::rotateByDrag(TPoint v) {
  // A hold with no movement is skipped, so nothing is redrawn.
  if (v.x == FLastpos.x && v.y == FLastpos.y) return;
  const TPoint c = ViewportCentre(FWindow.viewportSize());
  const double ax = FFirstPos.x - c.x;
  const double ay = FFirstPos.y - c.y;
  const double bx = v.x - c.x;
  const double by = v.y - c.y;
  // atan2(cross, dot) is the signed angle between the start and current vectors from the viewport
  // centre. Example: centre (400,300), start (500,300), pointer (400,400): cross 10000, dot 0,
  // angle pi/2, turn -pi/2.
  double turn = -std::atan2(ax * by - ay * bx, ax * bx + ay * by);
  // A mirrored view turns the other way.
  if (FWindow.viewFlipHorizontal()) turn = -turn;
  // The turn is added to the angle recorded at the drag's start; -pi/2 with a start angle of 0
  // gives -90 degrees.
  const Single deg = Single((turn + FBeginRotRad) * 180.0 / std::numbers::pi);
  // The first dispatch of a drag is made while stRotate is still clear, which makes dispatchRotate
  // record FBeginRotRad.
  dispatchRotate(deg, !FDrawWindowState.has(stRotate));
  FDrawWindowState.set(stRotate);
  FDrawWindowState.set(stDirty);
  FLastpos = v;
}

void TWindowInput::penSizeByDrag(TPoint v) {
  // The horizontal distance from the grab point, scaled by 100 / zoom and truncated: 12 pixels at
  // zoom 2 give 600. FLastpos is not advanced, so the radius is always measured from FOrgRadius.
  const int32_t d = int32_t(Single(v.x - FLastpos.x) * 100 / Single(FWindow.zoom()));
  if (d == 0) return;
  const Single range = FTool.GetRealRadiusMax() - FTool.GetRealRadiusMin();
  // A brush whose radius cannot change keeps its size.
  if (!(range > 0)) return;
  // Example: d 600 over a radius range of 300 adds 2 to the radius held at grab start.
  FTool.SetPenRadius(Single(d) / range + FOrgRadius);
  FDrawWindowState.set(stDirty);
}

void TWindowInput::dispatchRotate(Single deg, bool first) {
  FMain.ShowStatusRotation(FormatStatus("%.1f", deg));
  // The angle is read before SetViewDegree, so it holds the view's angle from before the drag.
  if (first) FBeginRotRad = FWindow.viewRad();
  FWindow.SetViewDegree(deg);
  FWindow.RebuildRulerImage();
  FWindow.RedrawViewImage();
  FWindow.Repaint();
  FTool.SetDisplayRotation(FWindow.viewRad());
}

void TWindowInput::doRotate(Single AAngle) {
  // A single wrap of 360 keeps results within [-180, 180] for sums up to 540 in either direction:
  // 170 + 30 = 200 becomes -160.
  Single x = AAngle + FWindow.viewDegree();
  if (x < -180) x += 360;
  if (x > 180) x -= 360;
  dispatchRotate(x, false);
}

void TWindowInput::dispatchReverse(bool /*first*/) {
  FWindow.SetViewFlipHorizontal(!FWindow.viewFlipHorizontal());
  FWindow.RebuildRulerImage();
  FWindow.RedrawViewImage();
  const SScrollBarState h = FWindow.scrollBar(true);
  // Mirrors the horizontal scroll position so the same content stays in view: max 1000, page 200,
  // pos 100 gives 700.
  FWindow.SetScrollPos(true, h.max - h.page - h.pos);
  FTool.SetDisplayRotation(FWindow.viewRad());
  FTool.SetGrabberMirror(FWindow.viewFlipHorizontal());
}

// ---------------------------------------------------------------------------
// Scrolling

void TWindowInput::scrollView(int32_t dx, int32_t dy) {
  int32_t moved[2] = {0, 0};
  for (int32_t axis = 0; axis < 2; ++axis) {
    const bool horizontal = axis == 0;
    const SScrollBarState s = FWindow.scrollBar(horizontal);
    // Dragging by +dx lowers the scroll position by dx.
    const int32_t want = s.pos - (horizontal ? dx : dy);
    // Clamped to [0, max - page], with an upper bound of 0 when the page is larger than the range.
    const int32_t pos = std::clamp(want, 0, std::max(0, s.max - s.page));
    if (pos != s.pos) FWindow.SetScrollPos(horizontal, pos);
    // Records the change actually made: pos 10 with dx 30 wants -20, is clamped to 0, and moves
    // -10.
    moved[axis] = pos - s.pos;
  }
  // The paper view is shifted only by the clamped amounts, and not at all when neither axis moved.
  if (moved[0] != 0 || moved[1] != 0) FWindow.ShiftPaperView(moved[0], moved[1]);
  const sSize size = FWindow.viewportSize();
  // The tool's display centre is updated on every call, even when nothing scrolled.
  const sFPos centre = FWindow.viewToPaper(sFPos{Single(size.x / 2), Single(size.y / 2)});
  FTool.SetDisplayCenter(centre.x, centre.y);
  FWindow.Repaint();
}

void TWindowInput::SetDisplayCenter(Single dx, Single dy) {
  const TPaper* paper = FWindow.paper();
  if (paper == nullptr) return;
  const sSize size = paper->PaperSize();
  // The requested centre is clamped to the closed range [0, size] on each axis.
  const sFPos p{std::clamp(dx, 0.0f, Single(size.x)), std::clamp(dy, 0.0f, Single(size.y))};
  const sFPos v = FWindow.paperToView(p);
  const TPoint c = ViewportCentre(FWindow.viewportSize());
  // The offset of that point from the viewport centre, truncated to whole pixels, is applied to
  // both scroll positions and the paper view.
  const int32_t sx = int32_t(v.x) - c.x;
  const int32_t sy = int32_t(v.y) - c.y;
  const SScrollBarState h = FWindow.scrollBar(true);
  const SScrollBarState w = FWindow.scrollBar(false);
  FWindow.SetScrollPos(true, h.pos + sx);
  FWindow.SetScrollPos(false, w.pos + sy);
  FWindow.ShiftPaperView(sx, sy);
  FWindow.Repaint();
}

TPoint TWindowInput::autoScrollStep(TPoint APos) const {
  const sSize size = FWindow.viewportSize();
  const int32_t x0 = kAutoScrollMargin;
  const int32_t y0 = kAutoScrollMargin;
  const int32_t x1 = x0 + size.x - 2 * kAutoScrollMargin - 1;
  const int32_t y1 = y0 + size.y - 2 * kAutoScrollMargin - 1;
  // A viewport of 32 pixels or less on either axis has no inner rectangle, so it never
  // auto-scrolls.
  if (x1 < x0 || y1 < y0) return TPoint{0, 0};
  const auto step = [](int32_t v, int32_t lo, int32_t hi) {
    const int32_t nearest = std::clamp(v, lo, hi);
    // The step is the distance from the pointer to the inner rectangle, capped at 16 and
    // multiplied by 4. Example: x = -5 gives 16 - (-5) = 21, capped to 16, so 64; a positive step
    // lowers the scroll position.
    return std::clamp(nearest - v, -kAutoScrollMargin, kAutoScrollMargin) * kAutoScrollFactor;
  };
  return TPoint{step(APos.x, x0, x1), step(APos.y, y0, y1)};
}

bool TWindowInput::doAutoScroll(TPoint APos, bool /*ATablet*/, bool AScreen) {
  if (!FMain.preferences().useAutoScroll) return false;
  TPoint p = APos;
  // Screen coordinates are turned into client coordinates before the step is measured.
  if (AScreen) {
    const TPoint o = FWindow.clientOrigin();
    p = TPoint{p.x - o.x, p.y - o.y};
  }
  const TPoint s = autoScrollStep(p);
  if (s.x == 0 && s.y == 0) return false;
  m_bAutoScrolled = true;
  scrollView(s.x, s.y);
  // FFirstPos moves with the content so that a drag anchored to it, such as rotation, keeps its
  // reference point.
  FFirstPos.x += s.x;
  FFirstPos.y += s.y;
  return true;
}

bool TWindowInput::doAutoScroll(TPoint APos) {
  // The position is taken as client coordinates.
  return doAutoScroll(APos, FMain.tabletPaints(), false);
}

void TWindowInput::stopAutoScroll() {
  m_bAutoScrolled = false;
  FWindow.SetAutoScrollTimer(false);
  tabletOfs = TPoint{0, 0};
}

// ---------------------------------------------------------------------------
// View points

TPoint TWindowInput::calcViewBound(TPoint APos, bool /*ALeft*/) const {
  // Snaps down to a multiple of floor(zoom), with at least 1. Zoom 3.5 gives 3, so x 10 becomes 9;
  // integer division truncates toward zero, so -4 becomes -3.
  const int32_t a = std::max(1, int32_t(std::floor(FWindow.zoom())));
  return TPoint{a * (APos.x / a), a * (APos.y / a)};
}

TPoint TWindowInput::convToCanvasScale(TPoint ASrc) const {
  const double z = FWindow.zoom();
  const Single c = FWindow.viewCos();
  const Single s = FWindow.viewSin();
  const Single x = FWindow.viewFlipHorizontal() ? -Single(ASrc.x) : Single(ASrc.x);
  const Single y = Single(ASrc.y);
  // Mirrors x when the view is flipped, rotates by the view angle, scales by zoom and truncates.
  // At 90 degrees (cos 0, sin 1) and zoom 2, (10, 0) becomes (0, 20).
  return TPoint{int32_t(z * (x * c - y * s)), int32_t(z * (x * s + y * c))};
}

// ---------------------------------------------------------------------------
// Caption and the status timer

void TWindowInput::updateCaption(bool clr) {
  // clr only clears the status text and leaves the caption alone.
  if (clr) {
    FMain.ShowStatus("", "", true);
    return;
  }
  const TPaper* paper = FWindow.paper();
  if (paper == nullptr) return;
  const std::string caption = paper->GetCaption();
  const std::vector<IMainWindowServices::SOtherWindow> others = FMain.otherWindows();
  int32_t k = 0;
  for (size_t i = 0; i < others.size(); ++i) {
    if (others[i].caption != caption) continue;
    char number[16];
    // Other windows with the same caption are numbered from (2) upward in list order, each with "
    // *" when modified.
    std::snprintf(number, sizeof number, " (%d)", k + 2);
    FMain.SetOtherWindowCaption(i, caption + (others[i].modified ? " *" : "") + number);
    ++k;
  }
  // This window takes " (1)" only when at least one other window shares its caption.
  FWindow.SetCaption(caption + (paper->Modified() ? " *" : "") + (k > 0 ? " (1)" : ""));
  FMain.ShowStatus(FormatStatus("%.0f%%", FWindow.zoom() * 100.0),
                   FormatStatus("%.1f", FWindow.viewDegree()), false);
}

void TWindowInput::Timer1Timer() {
  const TPaper* paper = FWindow.paper();
  if (paper == nullptr) return;
  const CMaskData* mask = paper->getActiveMaskData();
  // The selection outline's marching ants advance only for a visible active mask that has an
  // image; the text caret steps on every tick while a paper exists.
  if (mask != nullptr && mask->Image() != nullptr && paper->isMaskVisible()) {
    FWindow.AdvanceAnts();
    FWindow.Repaint();
  }
  FWindow.textCaretStep();
}
