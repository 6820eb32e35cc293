/*
 * Drives the figure tools (box, ellipse, line, polyline, polygon and quadratic curve) from mouse
 * and key events to a painted stroke. A press seeds fposList with two copies of the start point,
 * holds and moves rewrite the last entry as a rubber band, and for multi-click figures (flagged by
 * stMultiSelect) each button up appends a point. Double click, space, a repeated point or a second
 * curve point ends the figure, mostly through executeProc. eventDrawExecute turns the collected
 * points into a path and paints it with the active stroke, and drawShow previews the same list
 * dotted, so fposNum and fposList must stay in step. TFigureStrokeSettings switches the stroke to
 * raw, pressure-free painting for the figure and restores it when it goes out of scope.
 */
#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "main/brush/stroke.h"
#include "main/brush/strokeMngr4.h"
#include "main/brush/strokeMngr5.h"
#include "main/docwindow/figureTools.h"
#include "main/docwindow/windowInput.h"
#include "main/fill/rotEllipse.h"
#include "main/paper/Paper.h"
#include "main/raster/vclUtil.h"

namespace {

// Warning shown by setupPosList and setupFPosList when allocating a point list throws.
constexpr const char* kWarnListException = "例外のため続行できません";
// The space bar's virtual key.
constexpr uint16_t kKeySpace = 0x20;

// Exact float comparison, used to drop a point that repeats the one before it.
bool SamePoint(const sFPos& a, const sFPos& b) {
  return a.x == b.x && a.y == b.y;
}

sFPos ToFPos(TPoint v) {
  return sFPos{Single(v.x), Single(v.y)};
}

// The stroke's pressure switches and the manager's parameters as a figure
// stroke wants them, put back as they were when the figure ends, also when
// painting fails.
class TFigureStrokeSettings {
 public:
  // Captures the stroke's pressure switches and the manager parameters. A version-5 manager takes
  // precedence, and only a version-4 manager also has its correction saved. With both managers
  // null, only the stroke switches are kept.
  TFigureStrokeSettings(TStroke& AStroke, CStrokeMngr* AMngr4, CStrokeMngr5* AMngr5)
      : FStroke(AStroke),
        FMngr4(AMngr4),
        FMngr5(AMngr5),
        FPenIfTrans(AStroke.m_penIfTrans),
        FPenIfSize(AStroke.m_penIfSize) {
    if (FMngr5 != nullptr) {
      FMngr5->getParam(FParam);
    } else if (FMngr4 != nullptr) {
      FMngr4->getParam(FParam);
      FCorrection = FMngr4->getCorrection();
    }
  }
  // The raw-point and draw-shape flags are cleared rather than restored to their earlier values.
  ~TFigureStrokeSettings() {
    if (FMngr5 != nullptr) {
      FMngr5->setParam(FParam);
    } else if (FMngr4 != nullptr) {
      FMngr4->setParam(FParam);
      (void)FMngr4->setCorrection(FCorrection);
    }
    FStroke.SetPenIfTrans(FPenIfTrans);
    FStroke.SetPenIfSize(FPenIfSize);
    FStroke.m_bRawPoint = false;
    FStroke.m_bDrawShape = false;
  }
  TFigureStrokeSettings(const TFigureStrokeSettings&) = delete;
  TFigureStrokeSettings& operator=(const TFigureStrokeSettings&) = delete;

  // Must follow construction, because it works from the captured parameters. It disables pressure
  // for radius and opacity, and then sets linear interpolation with no smoothing on version 5, or
  // raw correction on version 4.
  void Apply() {
    FStroke.m_bRawPoint = true;
    FStroke.m_bDrawShape = true;
    FStroke.SetPenIfTrans(false);
    FStroke.SetPenIfSize(false);
    SStrokeParam p = FParam;
    p.enbPrsRadius = false;
    p.enbPrsOpaque = false;
    if (FMngr5 != nullptr) {
      FMngr5->setParam(p);
      (void)FMngr5->setInterpolateType(iptLinear);
      (void)FMngr5->setSmoothLevel(0);
    } else if (FMngr4 != nullptr) {
      FMngr4->setParam(p);
      (void)FMngr4->setCorrection(corRaw);
    }
  }

 private:
  TStroke& FStroke;
  CStrokeMngr* FMngr4;
  CStrokeMngr5* FMngr5;
  bool FPenIfTrans;
  bool FPenIfSize;
  SStrokeParam FParam{};
  // Only an initial value: the destructor writes the correction back only when it was read from a
  // version-4 manager.
  eCorrectType FCorrection = corAvr;
};

}  // namespace

// ---------------------------------------------------------------------------
// Keys and snapping

bool TWindowInput::figureConstraintKey() const {
  // With UseOldShortCut set, Ctrl is the constraint key (square box, fixed line angle) and Shift
  // the centre key; otherwise the two keys are swapped.
  const uint32_t held = FWindow.heldModifiers();
  return FMain.preferences().UseOldShortCut ? (held & ssCtrl) != 0 : (held & ssShift) != 0;
}

bool TWindowInput::figureCentreKey() const {
  const uint32_t held = FWindow.heldModifiers();
  return FMain.preferences().UseOldShortCut ? (held & ssShift) != 0 : (held & ssCtrl) != 0;
}

// Always a strong snap in paper coordinates; the result is always true.
bool TWindowInput::snapFigureGridPoint(sFPos& APos) {
  snapGridPoint(APos, true, false);
  return true;
}

// Grid snap has priority over ruler snap. The ruler branch returns early, so the angle constraint
// key is applied only after a grid snap or when neither snap is active. Always returns true.
bool TWindowInput::correctLinePos(const sFPos& p0, sFPos& p1) {
  if (canSnapGrid()) {
    (void)snapFigureGridPoint(p1);
  } else if (canSnapRuler()) {
    (void)snapPaint(p0, p1, 1.0f, false);
    return true;
  }
  if (figureConstraintKey()) CorrectLineAngle(p0, p1);
  return true;
}

bool TWindowInput::correctLinePos(const TPoint& p0, TPoint& p1) {
  const sFPos a = ToFPos(p0);
  sFPos b = ToFPos(p1);
  const bool r = correctLinePos(a, b);
  // Adding 0.01 before truncating keeps a value such as 9.9999 from dropping to 9.
  p1 = TPoint{int32_t(b.x + 0.01f), int32_t(b.y + 0.01f)};
  return r;
}

void TWindowInput::showFigureInfo(const sFPos& APos,
                                  TInfomationViewOption AOption) {
  FTool.UpdateInfomationViewOption(APos.x, APos.y, AOption);
}

// ---------------------------------------------------------------------------
// Point lists

bool TWindowInput::setupPosList(int32_t n) {
  // Allocates at least four entries (n = 1 still gives 4), all zero. The count is reset whether or
  // not the allocation succeeds. If it throws, the list is emptied, the warning is shown and false
  // is returned.
  posNum = 0;
  try {
    posList.assign(size_t(std::max(n, 4)), TPoint{0, 0});
  } catch (const std::exception&) {
    posList.clear();
    FMain.ShowWarning(kWarnListException);
    return false;
  }
  return true;
}

// Float counterpart of setupPosList, with the same minimum of four entries and the same failure
// handling.
bool TWindowInput::setupFPosList(int32_t n) {
  fposNum = 0;
  try {
    fposList.assign(size_t(std::max(n, 4)), sFPos{0, 0});
  } catch (const std::exception&) {
    fposList.clear();
    FMain.ShowWarning(kWarnListException);
    return false;
  }
  return true;
}

// Swapping with empty vectors releases the storage itself, not just the elements.
void TWindowInput::clearFigureLists() {
  fposNum = 0;
  posNum = 0;
  std::vector<sFPos>().swap(fposList);
  std::vector<TPoint>().swap(posList);
}

// Entry 0 is the anchor and entry 1 the rubber-band point that the hold and move handlers rewrite.
// If allocation fails, the current event is stopped.
bool TWindowInput::beginFigurePoints(const sFPos& pos) {
  FFirstFPos = pos;
  if (!setupFPosList(10)) {
    stopCurrentEvent();
    return false;
  }
  fposNum = 2;
  fposList[0] = pos;
  fposList[1] = pos;
  return true;
}

// ---------------------------------------------------------------------------
// Builders

void TWindowInput::buildFigureBox(const sFPos& s, const sFPos& e, bool ASquare, bool ACentre) {
  // c[0] and c[2] are opposite corners. After grid-snapping them, c[1] and c[3] are rebuilt from
  // the snapped diagonal so the box stays axis aligned. A ruler snap moves all four corners and
  // then truncates them.
  std::array<sFPos, 4> c = BuildFigureBoxCorners(s, e, ASquare, ACentre);
  if (canSnapGrid()) {
    (void)snapFigureGridPoint(c[0]);
    (void)snapFigureGridPoint(c[2]);
    c[1] = sFPos{c[2].x, c[0].y};
    c[3] = sFPos{c[0].x, c[2].y};
  } else if (canSnapRuler()) {
    (void)snapBox(c);
    for (sFPos& p : c)
      p = sFPos{std::trunc(p.x), std::trunc(p.y)};
  }
  // The list only grows here; it never shrinks.
  if (fposList.size() < 4) fposList.resize(4);
  for (size_t i = 0; i < 4; ++i)
    fposList[i] = c[i];
  fposNum = 4;
}

void TWindowInput::buildFigureEllipse(const sFPos& s, const sFPos& e, bool ASquare, bool ACentre,
                                      bool AMinimum) {
  // The minimum is 16 view pixels expressed in paper units, with any zoom below 1 treated as 1.
  // For example, at zoom 2 a drag shorter than 8 units leaves fposNum at 0, so nothing is
  // previewed.
  if (AMinimum) {
    const Single dx = e.x - s.x;
    const Single dy = e.y - s.y;
    const double minimum = 16.0 / std::max(FWindow.zoom(), 1.0);
    if (std::sqrt(double(dx) * dx + double(dy) * dy) < minimum) {
      fposNum = 0;
      return;
    }
  }
  sFPos a = s;
  sFPos b = e;
  if (ASquare) constrainSquare(a, b);
  // Centre mode mirrors the pointer through the start point, so the start point becomes the
  // centre: a=(10,10), b=(15,20) gives a=(5,0).
  if (ACentre) a = sFPos{a.x - (b.x - a.x), a.y - (b.y - a.y)};
  if (canSnapGrid()) {
    (void)snapFigureGridPoint(a);
    (void)snapFigureGridPoint(b);
  }
  (b.x > a.x ? b.x : a.x) -= 1;
  (b.y > a.y ? b.y : a.y) -= 1;
  // By this point the larger coordinate on each axis has moved in by one, so the far edge is
  // inclusive. The corners are kept in tmpFPos and tmpFPos2 for the size readout.
  tmpFPos = a;
  tmpFPos2 = b;
  const Single l = std::min(a.x, b.x);
  const Single r = std::max(a.x, b.x);
  const Single t = std::min(a.y, b.y);
  const Single bt = std::max(a.y, b.y);
  // The ellipse is described to BuildEllipsePoints by its left-middle, right-middle and top-centre
  // points.
  const Single my = (t + bt) * 0.5f;
  std::vector<sFPos> points;
  int32_t count = 0;
  if (!BuildEllipsePoints(points, sFPos{l, my}, sFPos{r, my}, sFPos{(l + r) * 0.5f, t}, true,
                          count) ||
      count <= 0) {
    // A failed build or an empty result leaves no outline.
    fposNum = 0;
    return;
  }
  if (fposList.size() < size_t(count)) fposList.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i)
    fposList[size_t(i)] = points[size_t(i)];
  fposNum = count;
}

// Builds the curve from the press point (curveFPos0) to the second placed point (curveFPos1), with
// C as the control point.
void TWindowInput::buildQuadraticCurve(const sFPos& C) {
  std::vector<sFPos> points;
  BuildQuadraticCurvePoints(curveFPos0, curveFPos1, C, points);
  if (fposList.size() < points.size()) fposList.resize(points.size());
  std::copy(points.begin(), points.end(), fposList.begin());
  fposNum = int32_t(points.size());
  // posNum is kept one below the number of curve points.
  posNum = fposNum - 1;
}

// ---------------------------------------------------------------------------
// Painting

void TWindowInput::paintFigurePath(const std::vector<sFPos>& APath, bool AClosed, Single APressure,
                                   TStroke& AStroke, bool AAddLast) {
  // Every path point is painted. A closed path with more than two points is carried back to its
  // first point, which is painted again only when it differs from the last point. The stroke then
  // ends at that final point.
  if (APath.empty()) return;
  for (const sFPos& p : APath)
    (void)doPaint(p.x, p.y, APressure, AStroke, false, false);
  sFPos end = APath.back();
  if (AClosed && APath.size() > 2) {
    end = APath.front();
    if (!SamePoint(APath.front(), APath.back()))
      (void)doPaint(end.x, end.y, APressure, AStroke, false, false);
  }
  chkStrokeEnd(end.x, end.y, AStroke, false, AAddLast, false);
}

bool TWindowInput::eventDrawExecute(TPoint /*p0*/, TPoint p1, eDRAWMODE dm, bool /*rec*/) {
  TPaper* paper = FWindow.paper();
  if (paper == nullptr) return false;
  TStroke* stroke = paper->getActiveStroke();
  if (stroke == nullptr) return false;
  const ePaintLevel level = paper->getActPaintLevel();
  // Levels above Qr5 count as handled without painting anything.
  if (level > PAINT_LEVEL_Qr5) return true;
  CStrokeMngr5* mngr5 = nullptr;
  CStrokeMngr* mngr4 = nullptr;
  // The manager type is chosen by paint level: version 5 at Qr5 and version 4 below it.
  if (level == PAINT_LEVEL_Qr5)
    mngr5 = static_cast<CStrokeMngr5*>(paper->getStrokeMngr());
  else
    mngr4 = static_cast<CStrokeMngr*>(paper->getStrokeMngr());
  // A document that has not started the version-4 engine has no manager
  // for the levels below: their engines take no manager parameters, and
  // the figure is painted with the stroke's switches alone.
  if (level == PAINT_LEVEL_Qr5 && mngr5 == nullptr) return false;

  bool painted = false;
  try {
    // Constructed inside the try block, so its destructor restores the stroke before either catch
    // handler runs.
    TFigureStrokeSettings settings(*stroke, mngr4, mngr5);
    settings.Apply();
    // The stroke's opacity serves as one constant pressure for the whole figure.
    const Single prs = stroke->getOpaque();
    const sFPos pos = FWindow.viewToPaper(ToFPos(p1));
    // Passed to chkStrokeEnd as its add-last flag, set for every level except Qr5.
    const bool addLast = level != PAINT_LEVEL_Qr5;
    std::vector<sFPos> path;
    bool closed = false;
    // The placed points up to the pointer's, written into the last entry
    // (or without it when the rubber-band point is dropped), a repeated
    // last point left out.
    auto placedPath = [&](bool ADropRubberBand) {
      // Example: with fposNum 4 holding A, B, C and R, keeping the rubber band gives R:=pos and
      // k=3. If pos equals C, k becomes 2 and the path is A, B, C. Dropping the rubber band starts
      // at k=2.
      if (fposNum <= 0 || fposList.size() < size_t(fposNum)) return;
      int32_t k = fposNum - 1;
      if (ADropRubberBand) {
        --k;
      } else {
        fposList[size_t(k)] = pos;
      }
      if (k >= 1 && SamePoint(fposList[size_t(k)], fposList[size_t(k - 1)])) --k;
      if (k < 0) return;
      path.assign(fposList.begin(), fposList.begin() + k + 1);
    };
    switch (dm) {
      case DRAWMODE_BOX:
        // A box is painted only once all four corners exist.
        if (fposNum > 3 && fposList.size() >= 4)
          path.assign(fposList.begin(), fposList.begin() + 4);
        closed = true;
        break;
      case DRAWMODE_POLYGON:
        // While snapping, the rubber-band point is dropped and only the placed points are painted.
        placedPath(canSnapRuler() || canSnapGrid());
        if (path.size() < 2) path.clear();
        closed = true;
        break;
      case DRAWMODE_ELLIPSE:
        // The ellipse is rebuilt from the press point to the final pointer position, without the
        // minimum-size check used while dragging.
        buildFigureEllipse(FFirstFPos, pos, figureConstraintKey(), figureCentreKey(), false);
        if (fposNum > 0) path.assign(fposList.begin(), fposList.begin() + fposNum);
        closed = true;
        break;
      case DRAWMODE_LINE: {
        if (fposNum >= 2) {
          // The end point gets the same correction as while dragging.
          sFPos end = pos;
          (void)correctLinePos(fposList[0], end);
          fposList[size_t(fposNum - 1)] = end;
          int32_t k = fposNum - 1;
          if (SamePoint(fposList[size_t(k)], fposList[size_t(k - 1)])) --k;
          path.assign(fposList.begin(), fposList.begin() + k + 1);
        }
        if (path.size() < 2) path.clear();
        break;
      }
      case DRAWMODE_POLYLINE:
        placedPath(canSnapRuler() || canSnapGrid());
        if (path.size() < 2) path.clear();
        break;
      case DRAWMODE_CURVE:
        // The final pointer position becomes the control point.
        buildQuadraticCurve(pos);
        if (fposNum > 1) path.assign(fposList.begin(), fposList.begin() + fposNum);
        break;
      default:
        break;
    }
    if (!path.empty()) {
      paintFigurePath(path, closed, prs, *stroke, addLast);
      painted = true;
    }
  } catch (const std::bad_alloc&) {
    // The stroke is not left open: what was painted so far is its own stroke.
    if (FStroking) {
      sBox box;
      (void)endStrokeAtLevel(*stroke, box);
    }
    reportMemoryAndStop();
    return false;
  } catch (...) {
    if (FStroking) {
      sBox box;
      (void)endStrokeAtLevel(*stroke, box);
    }
    reportExceptionAndStop();
    return false;
  }
  // The paper is marked modified only when a path was actually painted.
  if (painted) paper->SetModified(true);
  return painted;
}

bool TWindowInput::drawExecute(int32_t /*AParam*/, TPoint APos) {
  eDRAWMODE dm{};
  // The low seven bits of the tool sub-mode select the draw mode; a sub-mode that maps to no draw
  // mode does nothing.
  if (!ToolSubKindToDrawMode(TToolSubKind(FTool.FToolSubMode() & 0x7F), dm)) return false;
  return eventDrawExecute(FFirstPos, APos, dm, true);
}

// Paints the ring points from n to b on a 1024-point ring. Pressure ramps linearly from the value
// left by the previous call up to p. With AStopShort, b moves one step toward n unless it equals n
// or 0. Without it, b == n returns without painting, but the new pressure has already been stored.
void TWindowInput::paintRingSegment(const sFPos* ARing, int32_t n, int32_t b, Single p,
                                    bool AStopShort) {
  const Single previous = FLastSnapPressure;
  FLastSnapPressure = p;
  if (AStopShort) {
    if (b != n && b != 0) b += n > b ? 1 : -1;
  } else if (b == n) {
    return;
  }
  TStroke* stroke = currentStroke();
  if (stroke == nullptr || ARing == nullptr) return;
  FDrawWindowState.set(stSnapFigure);
  // The seam cases are n in 0..255 with b in 768..1023, and the reverse. Example: n=10, b=1000
  // paints 10 down to 0 (11 points) and then 1023 down to 1000 (24 points), 35 in all, which
  // matches count.
  const bool downOverSeam = n >= 0 && n <= 255 && b >= 768 && b <= 1023;
  const bool upOverSeam = b >= 0 && b <= 255 && n >= 768 && n <= 1023;
  // The pressure reaches p at b over the points painted: across the seam
  // the short way round, not the distance between the indices.
  const int32_t count = downOverSeam ? n + 1 + (1024 - b)
                        : upOverSeam ? (1024 - n) + b + 1
                                     : std::abs(b - n) + 1;
  // The step is chosen so the last point painted reaches exactly p.
  const Single step = (p - previous) / Single(count);
  Single prs = previous;
  auto paint = [&](int32_t i) {
    prs += step;
    (void)doPaint(ARing[i].x, ARing[i].y, prs, *stroke, false, false);
  };
  if (downOverSeam) {
    for (int32_t i = n; i >= 0; --i)
      paint(i);
    n = 1023;
  } else if (upOverSeam) {
    for (int32_t i = n; i <= 1023; ++i)
      paint(i);
    n = 0;
  }
  const int32_t dir = b >= n ? 1 : -1;
  // Paints from n to b inclusive in either direction; after a seam crossing, n has already moved
  // to the ring's other end.
  for (int32_t i = n;; i += dir) {
    paint(i);
    if (i == b) break;
  }
  FDrawWindowState.clear(stSnapFigure);
}

// ---------------------------------------------------------------------------
// Outlines

void TWindowInput::drawDottedPolyline(IGlyphCanvas& ACanvas, int32_t n) {
  // Points are converted to view coordinates and truncated to integers before drawing.
  if (n <= 0 || fposList.size() < size_t(n)) return;
  std::vector<TPoint> points;
  points.reserve(size_t(n) + 1);
  for (int32_t i = 0; i < n; ++i) {
    const sFPos v = FWindow.paperToView(fposList[size_t(i)]);
    points.push_back(TPoint{int32_t(v.x), int32_t(v.y)});
  }
  ACanvas.Polyline(points, kGlyphPenDotted);
}

void TWindowInput::drawDottedClosedPolyline(IGlyphCanvas& ACanvas, int32_t n) {
  if (n <= 0 || fposList.size() < size_t(n)) return;
  std::vector<TPoint> points;
  points.reserve(size_t(n) + 1);
  for (int32_t i = 0; i < n; ++i) {
    const sFPos v = FWindow.paperToView(fposList[size_t(i)]);
    points.push_back(TPoint{int32_t(v.x), int32_t(v.y)});
  }
  // Repeating the first point closes the outline.
  points.push_back(points.front());
  ACanvas.Polyline(points, kGlyphPenDotted);
}

void TWindowInput::drawShow(IGlyphCanvas& ACanvas) {
  if (fposList.empty()) return;
  eDRAWMODE dm{};
  if (!ToolSubKindToDrawMode(TToolSubKind(FTool.FToolSubMode() & 0x7F), dm)) return;
  switch (dm) {
    case DRAWMODE_BOX:
      // Boxes always preview exactly four corners. Polygons and ellipses are previewed closed, and
      // lines, polylines and curves open.
      if (fposNum > 3) drawDottedClosedPolyline(ACanvas, 4);
      break;
    case DRAWMODE_POLYGON:
    case DRAWMODE_ELLIPSE:
      if (fposNum > 1) drawDottedClosedPolyline(ACanvas, fposNum);
      break;
    case DRAWMODE_LINE:
    case DRAWMODE_POLYLINE:
    case DRAWMODE_CURVE:
      if (fposNum > 0) drawDottedPolyline(ACanvas, fposNum);
      break;
    default:
      break;
  }
}

void TWindowInput::refreshFigureOutline() {
  FWindow.Repaint();
}

// Clears the placing, preview and dirty flags and leaves curve mode; the point list keeps its
// contents.
void TWindowInput::endFigure() {
  FDrawWindowState.clear(stMultiSelect);
  FDrawWindowState.clear(stShowGlyph);
  FDrawWindowState.clear(stDirty);
  FIsCurveMode = false;
  FWindow.Repaint();
}

// ---------------------------------------------------------------------------
// Mouse

void TWindowInput::drawLDown(uint32_t /*AShift*/, TPoint v) {
  // Finishes any object drag and records the scroll positions before the press is handled.
  FWindow.dragMoveObjectExecute();
  FScrollPos = TPoint{FWindow.scrollBar(true).pos, FWindow.scrollBar(false).pos};
  eDRAWMODE dm{};
  if (!ToolSubKindToDrawMode(TToolSubKind(FTool.FToolSubMode() & 0x7F), dm)) return;
  sFPos pos = FWindow.viewToPaper(ToFPos(v));
  // While a multi-click figure is being placed, a press adds nothing; points are appended on
  // button up.
  const bool placing = FDrawWindowState.has(stMultiSelect);
  // Curve mode left over from a figure that was ended otherwise (another
  // tool, a forced end) completes nothing.
  if (dm == DRAWMODE_CURVE && FIsCurveMode && placing) {
    (void)executeProc(0, v);
    endFigure();
    if (FDrawWindowState.has(stLBtn)) stopCurrentEvent();
    FDrawWindowState.clear(stLBtn);
    return;
  }
  // Any other press leaves curve mode.
  FIsCurveMode = false;
  if (placing) return;
  // The start point is grid-snapped, or the ruler snap starts from the raw position.
  if (canSnapGrid()) {
    (void)snapFigureGridPoint(pos);
    FFirstFPos = pos;
  } else if (canSnapRuler()) {
    FFirstFPos = pos;
    initRulerSnap();
  }
  if (!beginFigurePoints(pos)) return;
  // Multi-click figures keep stMultiSelect until they are ended or cancelled.
  if (IsMultiClickFigure(dm)) FDrawWindowState.set(stMultiSelect);
  FIsClosedLine = IsClosedFigure(dm);
  FDrawWindowState.clear(stFirst);
  FDrawWindowState.set(stShowGlyph);
  // The curve's fixed start point.
  if (dm == DRAWMODE_CURVE) curveFPos0 = pos;
  FDragging = true;
  tmpFPos = pos;
  FLastFPos = pos;
  showFigureInfo(pos, iuoSelectStart);
}

void TWindowInput::drawLHold(uint32_t /*AShift*/, TPoint v) {
  const sFPos pos = FWindow.viewToPaper(ToFPos(v));
  // Ignores moves that do not change the paper position.
  if (SamePoint(pos, FLastFPos)) return;
  updateMousePos(v);
  eDRAWMODE dm{};
  if (!ToolSubKindToDrawMode(TToolSubKind(FTool.FToolSubMode() & 0x7F), dm)) return;
  if (fposList.empty()) return;
  // One-drag figures are rebuilt from the press point on every move. For a box, tmpFPos2 takes the
  // snapped far corner c[2].
  if (!IsMultiClickFigure(dm)) {
    switch (dm) {
      case DRAWMODE_BOX:
        buildFigureBox(FFirstFPos, pos, figureConstraintKey(), figureCentreKey());
        tmpFPos2 = fposList[2];
        break;
      case DRAWMODE_ELLIPSE:
        buildFigureEllipse(FFirstFPos, pos, figureConstraintKey(), figureCentreKey(), true);
        break;
      case DRAWMODE_LINE: {
        // A line always holds exactly two points: the anchor and the corrected end.
        fposNum = 2;
        sFPos end = pos;
        (void)correctLinePos(fposList[0], end);
        fposList[1] = end;
        tmpFPos2 = pos;
        break;
      }
      default:
        break;
    }
  } else {
    if (dm == DRAWMODE_CURVE) {
      // Before the curve's second point is placed, the rubber band is a corrected straight line;
      // after it, the curve is rebuilt with the pointer as control point.
      if (!FIsCurveMode) {
        sFPos end = pos;
        (void)correctLinePos(fposList[0], end);
        if (fposNum > 0) fposList[size_t(fposNum - 1)] = end;
      } else {
        buildQuadraticCurve(pos);
      }
    } else if (fposNum > 1) {
      sFPos end = pos;
      (void)correctLinePos(fposList[size_t(fposNum - 2)], end);
      fposList[size_t(fposNum - 1)] = end;
    }
    tmpFPos2 = pos;
  }
  // The readout shows the figure's extent, tmpFPos2 minus tmpFPos.
  showFigureInfo(sFPos{tmpFPos2.x - tmpFPos.x, tmpFPos2.y - tmpFPos.y},
                 iuoSelectEnd);
  FDrawWindowState.set(stShowGlyph);
  FLastFPos = pos;
  FLastpos = v;
  FDrawWindowState.set(stDirty);
  refreshFigureOutline();
  FWindow.SetAutoScrollTimer(true);
}

void TWindowInput::drawMouseMove(uint32_t AShift, TPoint v) {
  // While placing, the rubber band follows the pointer even with no button held.
  if (FDrawWindowState.has(stMultiSelect))
    drawLHold(AShift, v);
  else
    updateMousePos(v);
}

// A sub-mode that maps to no draw mode is treated as a polygon.
void TWindowInput::appendFigurePoint(const sFPos& APos) {
  eDRAWMODE dm{};
  if (!ToolSubKindToDrawMode(TToolSubKind(FTool.FToolSubMode() & 0x7F), dm)) dm = DRAWMODE_POLYGON;
  // Grows by ten when fewer than two spare entries remain: size 10 with fposNum 8 grows to 20.
  if (size_t(fposNum) + 2 >= fposList.size()) fposList.resize(fposList.size() + 10);
  // The curve's first append records curveFPos1 and enters curve mode. A second append ends the
  // figure without executing it.
  if (dm == DRAWMODE_CURVE) {
    if (FIsCurveMode) {
      endFigure();
      if (FDrawWindowState.has(stLBtn)) stopCurrentEvent();
      return;
    }
    sFPos end = APos;
    (void)correctLinePos(fposList[0], end);
    curveFPos1 = end;
    fposList[2] = APos;
    ++fposNum;
    FIsCurveMode = true;
    return;
  }
  sFPos pos = APos;
  if (canSnapGrid()) {
    (void)snapFigureGridPoint(pos);
  } else if (canSnapRuler()) {
    // A click that the ruler snap rejects is dropped.
    if (!snapPaint(FFirstFPos, pos, 1.0f, false)) return;
  }
  FFirstFPos = pos;
  FLastFPos = pos;
  // The point fills the old rubber-band slot and also seeds the new one. Example: fposNum 2
  // becomes 3, with [1] and [2] both set to pos.
  ++fposNum;
  fposList[size_t(fposNum - 2)] = pos;
  fposList[size_t(fposNum - 1)] = pos;
  showFigureInfo(pos, iuoSelectStart);
}

// With stIgnore set, nothing is executed, but the view is still refreshed and a merge of the
// paper's last update rectangle is started.
void TWindowInput::finishOneDragFigure(TPoint v) {
  if (!FDrawWindowState.has(stIgnore)) (void)executeProc(0, v);
  FDrawWindowState.clear(stShowGlyph);
  FDrawWindowState.clear(stDirty);
  FWindow.UpdateView(currentSysMode() == SYSMODE_SELECT);
  FWindow.Repaint();
  if (const TPaper* paper = FWindow.paper())
    FWindow.StartMergeThread(paper->LastUpdateRect(), true, false);
}

void TWindowInput::figureLUp(uint32_t /*AShift*/, TPoint v) {
  FDragging = false;
  try {
    if (FDrawWindowState.has(stMultiSelect)) {
      const sFPos pos = FWindow.viewToPaper(ToFPos(v));
      eDRAWMODE dm{};
      const bool curve = ToolSubKindToDrawMode(TToolSubKind(FTool.FToolSubMode() & 0x7F), dm) &&
                         dm == DRAWMODE_CURVE;
      // A button up on the last placed point ends a curve and is ignored for other figures.
      if (!SamePoint(pos, FFirstFPos)) {
        appendFigurePoint(pos);
        // appendFigurePoint may have ended the figure, so the flag is checked again.
        if (FDrawWindowState.has(stMultiSelect)) FDrawWindowState.set(stDirty);
      } else if (curve) {
        endFigure();
        if (FDrawWindowState.has(stLBtn)) stopCurrentEvent();
      }
    } else {
      finishOneDragFigure(v);
    }
    // setSnapEnd runs on every path, including both exception handlers.
    setSnapEnd();
  } catch (const std::bad_alloc&) {
    setSnapEnd();
    endFigure();
    reportMemoryAndStop();
  } catch (...) {
    setSnapEnd();
    endFigure();
    reportExceptionAndStop();
  }
}

void TWindowInput::figureDblClk(uint32_t /*AShift*/, TPoint v) {
  // A visible grabber control takes the double click for resetting its scale.
  if (FTool.grabberControlVisible()) {
    FTool.ResetGrabberScale();
    return;
  }
  if (!FDrawWindowState.has(stMultiSelect)) return;
  eDRAWMODE dm{};
  const bool curve =
      ToolSubKindToDrawMode(TToolSubKind(FTool.FToolSubMode() & 0x7F), dm) && dm == DRAWMODE_CURVE;
  // Curves end without executing; other figures execute at the pointer and then end.
  if (!curve) (void)executeProc(0, v);
  endFigure();
  if (FDrawWindowState.has(stLBtn)) stopCurrentEvent();
  if (curve) return;
  FWindow.UpdateView(currentSysMode() == SYSMODE_SELECT);
  FWindow.Repaint();
  if (const TPaper* paper = FWindow.paper())
    FWindow.StartMergeThread(paper->LastUpdateRect(), true, false);
}

// While placing, a right press removes the last placed point and moves the rubber band to the
// pointer. Example: A, B, C, R with fposNum 4 becomes fposNum 3 with [2] at the pointer and
// FFirstFPos at B. Curves, or figures with fewer than two placed points, are cancelled instead.
void TWindowInput::figureRDown(uint32_t AShift, TPoint v) {
  if (!FDrawWindowState.has(stMultiSelect)) {
    pickerRDown(AShift, v);
    return;
  }
  eDRAWMODE dm{};
  const bool curve =
      ToolSubKindToDrawMode(TToolSubKind(FTool.FToolSubMode() & 0x7F), dm) && dm == DRAWMODE_CURVE;
  // The entries before the rubber-band one are the placed points.
  if (curve || fposNum - 1 < 2) {
    endFigure();
    stopCurrentEvent();
    return;
  }
  --fposNum;
  fposList[size_t(fposNum - 1)] = FWindow.viewToPaper(ToFPos(v));
  // The next point is placed (and snapped) from the last placed one.
  FFirstFPos = fposList[size_t(fposNum - 2)];
  refreshFigureOutline();
  showFigureInfo(fposList[size_t(fposNum - 2)], iuoSelectStart);
}

void TWindowInput::figureRHold(uint32_t AShift, TPoint v) {
  if (!FDrawWindowState.has(stMultiSelect)) pickerRHold(AShift, v);
}

void TWindowInput::figureRUp(uint32_t AShift, TPoint v) {
  if (!FDrawWindowState.has(stMultiSelect)) pickerRUp(AShift, v);
}

// ---------------------------------------------------------------------------
// Keys

void TWindowInput::figureKeyDown(uint16_t AKey, uint32_t /*AData*/) {
  // Keys act only while placing or while a button is held; the middle button counts only together
  // with the system-mode hook.
  const bool active = FDrawWindowState.has(stMultiSelect) || FDrawWindowState.has(stLBtn) ||
                      FDrawWindowState.has(stRBtn) ||
                      (FDrawWindowState.has(stMBtn) && FDrawWindowState.has(stHookSysMode));
  if (!active) return;
  // Escape cancels placing; the current event is stopped only when the preview is dirty.
  if (AKey == kVkEscape) {
    FDrawWindowState.clear(stMultiSelect);
    FIsCurveMode = false;
    FWindow.RestoreSmoothZoom();
    if (FDrawWindowState.has(stDirty)) {
      stopCurrentEvent();
      FDrawWindowState.clear(stShowGlyph);
      FDrawWindowState.clear(stDirty);
    }
    FWindow.Repaint();
  } else if (AKey == kKeySpace) {
    (void)executeProc(0, FLastpos);
    // Space executes the figure at the last pointer position and then ends it.
    endFigure();
    stopCurrentEvent();
  }
}
