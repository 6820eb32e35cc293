// The part of the figure machinery the fill and selection figures place
// their shapes with: the point list, the box and ellipse builders, the
// angle correction of a polygon edge, the shared release, double-click,
// right-button and key handlers, and the dotted outlines.
#include <cmath>
#include <new>

#include "main/docwindow/windowInput.h"
#include "main/fill/rotEllipse.h"
#include "main/paper/Paper.h"
#include "main/raster/vclUtil.h"

namespace {

constexpr uint16_t kVkSpace = 32;
constexpr Single kAngleStep = 0.2617994f;  // 15 degrees
constexpr Single kPi = 3.14159265f;

bool SamePoint(const sFPos& a, const sFPos& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

bool TWindowInput::figureConstraintKey() const {
  const uint32_t held = FWindow.heldModifiers();
  // Shift constrains. Under the old shortcuts Ctrl does too, the reverse of figureCentreKey.
  return (held & ssShift) != 0 || (FMain.preferences().UseOldShortCut && (held & ssCtrl) != 0);
}

bool TWindowInput::figureCentreKey() const {
  const uint32_t held = FWindow.heldModifiers();
  return (held & ssCtrl) != 0 || (FMain.preferences().UseOldShortCut && (held & ssShift) != 0);
}

void TWindowInput::beginFigurePoints(const sFPos& APos) {
  FFirstFPos = APos;
  try {
    // Two copies of the start: the placed first point and the rubber-band point that follows the
    // cursor. If memory runs out, the list is emptied and the left button is released to end the
    // figure.
    fposList.assign(2, APos);
  } catch (const std::bad_alloc&) {
    fposList.clear();
    FMain.ShowWarning("例外のため続行できません");
    releaseButton(TMouseButton::mbLeft, ssLeft, std::nullopt);
  }
}

void TWindowInput::buildFigureBox(const sFPos& AStart, const sFPos& AEnd, bool ASquare,
                                  bool ACentre) {
  // The start is rounded, and the end is floored or ceiled away from the start. A start of
  // (3.4,5.6) and end of (10.2,2.1) give a=(3,6) and b=(11,2).
  sFPos a{std::floor(AStart.x + 0.5f), std::floor(AStart.y + 0.5f)};
  sFPos b{AStart.x >= AEnd.x ? std::floor(AEnd.x) : std::ceil(AEnd.x),
          AStart.y >= AEnd.y ? std::floor(AEnd.y) : std::ceil(AEnd.y)};
  if (ASquare) constrainSquare(a, b);
  // From the centre, the start mirrors through the first point: with a.x 3 and b.x 11, a.x becomes
  // -5.
  if (ACentre) a = sFPos{a.x - (b.x - a.x), a.y - (b.y - a.y)};
  if (canSnapGrid()) {
    snapGridPoint(a, true, false);
    snapGridPoint(b, true, false);
  }
  // The four corners, listed in order around the box.
  fposList = {a, sFPos{b.x, a.y}, b, sFPos{a.x, b.y}};
}

void TWindowInput::buildFigureEllipse(const sFPos& AStart, const sFPos& AEnd, bool ASquare,
                                      bool ACentre) {
  fposList.clear();
  const Single dx = AEnd.x - AStart.x;
  const Single dy = AEnd.y - AStart.y;
  // Drags shorter than 16 view pixels leave the list empty. At zoom 2 that is 8 paper units, and
  // below zoom 1 it stays 16 paper units.
  if (std::sqrt(dx * dx + dy * dy) < 16.0f / std::max(Single(FWindow.zoom()), 1.0f)) return;
  sFPos a = AStart;
  sFPos b = AEnd;
  if (ASquare) constrainSquare(a, b);
  if (ACentre) a = sFPos{a.x - (b.x - a.x), a.y - (b.y - a.y)};
  if (canSnapGrid()) {
    snapGridPoint(a, true, false);
    snapGridPoint(b, true, false);
  }
  (a.x >= b.x ? a.x : b.x) -= 1;
  (a.y >= b.y ? a.y : b.y) -= 1;
  tmpFPos = a;
  tmpFPos2 = b;
  const Single l = std::min(a.x, b.x), r = std::max(a.x, b.x);
  const Single t = std::min(a.y, b.y), bt = std::max(a.y, b.y);
  const Single my = (t + bt) / 2;
  std::vector<sFPos> outline;
  int32_t count = 0;
  // The outline is built from the left middle, right middle and top middle points, and only the
  // first count points are kept.
  if (BuildEllipsePoints(outline, sFPos{l, my}, sFPos{r, my}, sFPos{(l + r) / 2, t}, true,
                         count))
    fposList.assign(outline.begin(), outline.begin() + std::min<size_t>(size_t(count),
                                                                         outline.size()));
}

void TWindowInput::correctLinePos(const sFPos& APos0, sFPos& APos1) {
  // Grid snapping still allows the angle constraint below, while a ruler snap ends the correction.
  if (canSnapGrid()) {
    snapGridPoint(APos1, true, false);
  } else if (canSnapRuler()) {
    (void)snapPaint(APos0, APos1, 1.0f, false);
    return;
  }
  if (!figureConstraintKey()) return;
  const Single dx = APos1.x - APos0.x;
  const Single dy = APos1.y - APos0.y;
  if (dx == 0 && dy == 0) return;
  Single a = std::atan2(dy, dx);
  if (a < 0) a += 2 * kPi;
  // Adding half a step (7.5 degrees) rounds to the nearest multiple of 15 degrees: 20 degrees
  // gives k=1 (15), and 23 degrees gives k=2 (30). The length is kept.
  const int32_t k = int32_t((a + kPi / 24) / kAngleStep);
  const Single angle = Single(k) * kAngleStep;
  const Single r = std::sqrt(dx * dx + dy * dy);
  APos1 = sFPos{APos0.x + r * std::cos(angle), APos0.y + r * std::sin(angle)};
}

void TWindowInput::appendFigurePoint(sFPos APos) {
  if (canSnapGrid()) {
    snapGridPoint(APos, true, false);
  } else if (canSnapRuler()) {
    // A point the ruler snap rejects is not placed.
    if (!snapPaint(FFirstFPos, APos, 1.0f, false)) return;
  }
  FFirstFPos = APos;
  FLastFPos = APos;
  // The last entry is the rubber-band point. It becomes the placed point, and a fresh rubber-band
  // copy is appended.
  if (fposList.empty()) fposList.push_back(APos);
  fposList.back() = APos;
  fposList.push_back(APos);
  FTool.UpdateInfomationViewOption(APos.x, APos.y, iuoSelectStart);
}

void TWindowInput::figureLUp(uint32_t /*AShift*/, TPoint v) {
  FDragging = false;
  try {
    if (FDrawWindowState.has(stMultiSelect)) {
      const sFPos pos = FWindow.viewToPaper(sFPos{Single(v.x), Single(v.y)});
      // In multi-point mode a release adds a point unless it lands on the last placed one.
      // Otherwise the figure is executed unless it is marked ignored.
      if (!SamePoint(pos, FFirstFPos)) {
        appendFigurePoint(pos);
        FDrawWindowState.set(stDirty);
      }
    } else {
      if (!FDrawWindowState.has(stIgnore)) (void)executeProc(0, v);
      FDrawWindowState.clear(stShowGlyph);
      FDrawWindowState.clear(stDirty);
      FWindow.UpdateView(true);
      FWindow.Repaint();
      if (const TPaper* paper = FWindow.paper())
        FWindow.StartMergeThread(paper->LastUpdateRect(), false, false);
    }
    setSnapEnd();
  } catch (const std::bad_alloc&) {
    reportMemoryAndStop();
  } catch (...) {
    reportExceptionAndStop();
  }
}

void TWindowInput::figureDblClk(uint32_t /*AShift*/, TPoint v) {
  // While the grabber is shown, a double-click only resets its scale.
  if (FTool.grabberControlVisible()) {
    FTool.ResetGrabberScale();
    return;
  }
  if (!FDrawWindowState.has(stMultiSelect)) return;
  (void)executeProc(0, v);
  // If the left button is still down after executing, the running event is stopped.
  if (FDrawWindowState.has(stLBtn)) stopCurrentEvent();
  FDrawWindowState.clear(stMultiSelect);
  FDrawWindowState.clear(stShowGlyph);
  FDrawWindowState.clear(stDirty);
  FWindow.UpdateView(true);
  FWindow.Repaint();
  if (const TPaper* paper = FWindow.paper())
    FWindow.StartMergeThread(paper->LastUpdateRect(), false, false);
}

void TWindowInput::figureRDown(uint32_t AShift, TPoint v) {
  if (!FDrawWindowState.has(stMultiSelect)) {
    pickerRDown(AShift, v);
    return;
  }
  // The entries before the rubber-band one are the placed points.
  if (fposNum() - 1 < 2) {
    stopCurrentEvent();
    FDrawWindowState.clear(stMultiSelect);
    FDrawWindowState.clear(stShowGlyph);
    FDrawWindowState.clear(stDirty);
    FWindow.UpdateView(false);
    return;
  }
  // This removes the last placed point. With [p0,p1,p2,rb], the list becomes [p0,p1,cursor], and
  // p1 becomes the point new segments start from.
  fposList.pop_back();
  fposList.back() = FWindow.viewToPaper(sFPos{Single(v.x), Single(v.y)});
  const sFPos& last = fposList[fposList.size() - 2];
  FFirstFPos = last;
  FWindow.UpdateView(false);
  FWindow.Repaint();
  FTool.UpdateInfomationViewOption(last.x, last.y, iuoSelectStart);
}

void TWindowInput::figureRHold(uint32_t AShift, TPoint v) {
  if (!FDrawWindowState.has(stMultiSelect)) pickerRHold(AShift, v);
}

void TWindowInput::figureRUp(uint32_t AShift, TPoint v) {
  if (!FDrawWindowState.has(stMultiSelect)) pickerRUp(AShift, v);
}

void TWindowInput::figureKeyDown(uint16_t AKey, uint32_t /*AData*/) {
  // Keys act only while a figure is open: multi-point mode, a held left or right button, or the
  // middle button in hook mode.
  const bool open = FDrawWindowState.has(stMultiSelect) || FDrawWindowState.has(stLBtn) ||
                    FDrawWindowState.has(stRBtn) ||
                    (FDrawWindowState.has(stMBtn) && FDrawWindowState.has(stHookSysMode));
  if (!open) return;
  if (AKey == kVkEscape) {
    FDrawWindowState.clear(stMultiSelect);
    FWindow.RestoreSmoothZoom();
    // Escape leaves multi-point mode and throws away any drawn but unexecuted figure.
    if (FDrawWindowState.has(stDirty)) {
      stopCurrentEvent();
      FDrawWindowState.clear(stShowGlyph);
      FDrawWindowState.clear(stDirty);
      FWindow.UpdateView(false);
    }
  } else if (AKey == kVkSpace) {
    (void)executeProc(0, FLastpos);
    stopCurrentEvent();
    FDrawWindowState.clear(stMultiSelect);
    FDrawWindowState.clear(stShowGlyph);
    FDrawWindowState.clear(stDirty);
    FWindow.UpdateView(true);
  }
}

void TWindowInput::drawDottedPolyline(IGlyphCanvas& ACanvas, int32_t ACount) {
  std::vector<TPoint> points;
  // Draws at most ACount points, clamped to the list's size.
  const int32_t n = std::min(ACount, fposNum());
  for (int32_t i = 0; i < n; ++i) {
    const sFPos v = FWindow.paperToView(fposList[size_t(i)]);
    points.push_back(TPoint{int32_t(v.x), int32_t(v.y)});
  }
  if (!points.empty()) ACanvas.Polyline(points, kGlyphPenDotted);
}

void TWindowInput::drawDottedClosedPolyline(IGlyphCanvas& ACanvas, int32_t ACount) {
  std::vector<TPoint> points;
  const int32_t n = std::min(ACount, fposNum());
  for (int32_t i = 0; i < n; ++i) {
    const sFPos v = FWindow.paperToView(fposList[size_t(i)]);
    points.push_back(TPoint{int32_t(v.x), int32_t(v.y)});
  }
  if (points.empty()) return;
  // Repeating the first point closes the outline.
  points.push_back(points.front());
  ACanvas.Polyline(points, kGlyphPenDotted);
}
