// The selection and fill-figure tools (a rectangle, polygon, ellipse or
// lasso placed with the mouse, then made the selection or filled) and the
// single-click tools: the bucket, the seed eraser and the magic wand.
#include <cmath>
#include <new>

#include "main/docwindow/cursorNumbers.h"
#include "main/docwindow/figureTools.h"
#include "main/docwindow/windowInput.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/vclUtil.h"

namespace {

// By figure number: rectangle, polygon, ellipse, lasso.
constexpr bool kFigureMultiClick[4] = {false, true, false, false};
// The lasso is the only open figure: beginShapeFigure copies this into FIsClosedLine. FigureOf has
// already limited the figure to 0 to 3, so indexing either table of four stays in range.
constexpr bool kFigureClosed[4] = {true, true, true, false};

// The floats are compared exactly. figureHold uses this to skip a move that lands on the same
// paper position, and selectEllipseFigure uses it to reject an ellipse of zero size.
bool SamePoint(const sFPos& a, const sFPos& b) { return a.x == b.x && a.y == b.y; }

// Integer view pixels become floats so that they can be passed to viewToPaper.
sFPos ToF(TPoint p) { return sFPos{Single(p.x), Single(p.y)}; }

}  // namespace

// ---------------------------------------------------------------------------
// Box constraints and keys

bool TWindowInput::subtractKey() const {
  // With UseOldShortCut set, Ctrl subtracts from the selection; otherwise Alt does.
  return (FWindow.heldModifiers() & (FMain.preferences().UseOldShortCut ? ssCtrl : ssAlt)) != 0;
}

// Squaring comes from the key only when no selection is active and the constraint key is held. In
// every other case it falls back to the selectAspectRock preference. For example, with a selection
// present and Shift held, the preference alone decides.
bool TWindowInput::selectSquare() const {
  const TPaper* paper = FWindow.paper();
  // With a selection present Shift adds to it, so it does not square.
  if ((paper != nullptr && paper->hasActiveMaskImage()) || !figureConstraintKey())
    return FMain.preferences().selectAspectRock;
  return true;
}

// This mirrors selectSquare: the centre key counts only when no selection is active, and otherwise
// the selectCenter preference applies.
bool TWindowInput::selectFromCentre() const {
  const TPaper* paper = FWindow.paper();
  if ((paper != nullptr && paper->hasActiveMaskImage()) || !figureCentreKey())
    return FMain.preferences().selectCenter;
  return true;
}

// ---------------------------------------------------------------------------
// Placing the figure

namespace {

// The figure of the pointer mode in the select or fill mode.
bool FigureOf(TToolSubKind sk, bool ASelect, int32_t& AFigure) {
  // The select and fill modes use different mappings from a pointer mode to a figure number.
  const bool found =
      ASelect ? SubKindToSelectFigure(sk, AFigure) : SubKindToFillFigure(sk, AFigure);
  // A figure outside 0 to 3 is refused, so callers can index the four-entry tables and compare
  // against the kFigure constants.
  return found && AFigure >= 0 && AFigure <= 3;
}

}  // namespace

void TWindowInput::selectLDown(uint32_t /*AShift*/, TPoint v) {
  // While a polygon is being placed, a press starts no new figure.
  if (FDrawWindowState.has(stMultiSelect)) return;
  FWindow.dragMoveObjectExecute();
  int32_t figure = 0;
  if (!FigureOf(FTool.FToolSubMode(), true, figure)) return;
  // Grid snapping takes precedence over ruler snapping. The grid snaps the paper position, while
  // the ruler is started with the raw view coordinates.
  sFPos pos = FWindow.viewToPaper(ToF(v));
  if (canSnapGrid())
    snapGridPoint(pos, true, false);
  else if (canSnapRuler())
    setRulerSnapBegin(Single(v.x), Single(v.y));
  (void)calcViewBound(v, true);
  beginShapeFigure(figure, pos);
}

void TWindowInput::beginShapeFigure(int32_t AFigure, const sFPos& pos) {
  if (!beginFigurePoints(pos)) return;
  // Only the polygon sets stMultiSelect. From then on, presses are ignored and plain mouse moves
  // drive figureHold.
  if (kFigureMultiClick[AFigure]) FDrawWindowState.set(stMultiSelect);
  FIsClosedLine = kFigureClosed[AFigure];
  FDrawWindowState.clear(stFirst);
  FLastFPos = pos;
  tmpFPos = pos;
  // The lasso counts its start point as its first point. The other figures report the start
  // position to the information view instead.
  if (AFigure == kFigureLasso)
    fposNum = 1;
  else
    FTool.UpdateInfomationViewOption(pos.x, pos.y, iuoSelectStart);
  FDragging = true;
}

// Unlike selectLDown, this calls dragMoveObjectExecute before testing for a polygon in progress,
// and it does not clamp the point to the view.
void TWindowInput::fillLDown(uint32_t /*AShift*/, TPoint v) {
  FWindow.dragMoveObjectExecute();
  if (FDrawWindowState.has(stMultiSelect)) return;
  int32_t figure = 0;
  if (!FigureOf(FTool.FToolSubMode(), false, figure)) return;
  sFPos pos = FWindow.viewToPaper(ToF(v));
  FIsSnapping = false;
  if (canSnapGrid())
    snapGridPoint(pos, true, false);
  else if (canSnapRuler())
    setRulerSnapBegin(Single(v.x), Single(v.y));
  beginShapeFigure(figure, pos);
}

namespace {

// The ellipse's box as the builder squares and centres it, rounded.
sFPos EllipseBoxSize(sFPos a, sFPos b, bool ASquare, bool ACentre) {
  // Squaring happens before centring. With centring, the first point becomes the centre: a=(10,10)
  // and b=(14,16) move a to (6,4), which gives a size of (8,12).
  if (ASquare) constrainSquare(a, b);
  if (ACentre) a = sFPos{a.x - (b.x - a.x), a.y - (b.y - a.y)};
  return sFPos{std::nearbyint(std::fabs(b.x - a.x)), std::nearbyint(std::fabs(b.y - a.y))};
}

}  // namespace

void TWindowInput::selectLHold(uint32_t /*AShift*/, TPoint v) {
  // Only the selection clamps the dragged point to the view bounds; fillLHold passes the point
  // through unchanged.
  v = calcViewBound(v, true);
  figureHold(true, v);
}

void TWindowInput::fillLHold(uint32_t /*AShift*/, TPoint v) { figureHold(false, v); }

void TWindowInput::figureHold(bool ASelect, TPoint v) {
  try {
    int32_t figure = 0;
    if (!FigureOf(FTool.FToolSubMode(), ASelect, figure)) return;
    const sFPos pos = FWindow.viewToPaper(ToF(v));
    // A move that maps to the same paper position changes nothing, so there is no redraw and no
    // timer.
    if (SamePoint(pos, FLastFPos)) return;
    updateMousePos(v);
    const bool square = ASelect ? selectSquare() : fillSquare();
    const bool centre = ASelect ? selectFromCentre() : fillFromCentre();
    switch (figure) {
      case kFigureRectangle:
        // buildFigureBox fills fposList with the corners. Corner 2 minus corner 0 gives the width
        // and height shown in the information view.
        buildFigureBox(FFirstFPos, pos, square, centre);
        FTool.UpdateInfomationViewOption(fposList[2].x - fposList[0].x,
                                         fposList[2].y - fposList[0].y, iuoSelectEnd);
        break;
      case kFigureEllipse: {
        buildFigureEllipse(FFirstFPos, pos, square, centre, true);
        // The size shown is recomputed with the same square and centre rules the builder used.
        const sFPos size = EllipseBoxSize(FFirstFPos, pos, square, centre);
        FTool.UpdateInfomationViewOption(size.x, size.y, iuoSelectEnd);
        break;
      }
      case kFigureLasso:
        // The point goes in as the last one and into the entry after it;
        // the list keeps room for both.
        if (size_t(fposNum) + 2 >= fposList.size()) fposList.resize(fposList.size() + 10);
        fposList[size_t(fposNum)] = pos;
        fposList[size_t(fposNum) + 1] = pos;
        ++fposNum;
        break;
      default:  // the polygon, while placing
        // The last entry, fposNum-1, is the rubber-band end that follows the pointer. When there
        // is an earlier vertex at fposNum-2, correctLinePos adjusts the end against it.
        if (fposNum > 0 && fposList.size() >= size_t(fposNum)) {
          sFPos p = pos;
          if (fposNum > 1) (void)correctLinePos(fposList[size_t(fposNum - 2)], p);
          fposList[size_t(fposNum - 1)] = p;
        }
        // The information view shows the rounded offset from tmpFPos, which beginShapeFigure set
        // to the start point.
        FTool.UpdateInfomationViewOption(std::nearbyint(pos.x - tmpFPos.x),
                                         std::nearbyint(pos.y - tmpFPos.y), iuoSelectEnd);
        break;
    }
    FLastFPos = pos;
    FLastpos = v;
    // The figure is marked dirty only while the left button is down. A polygon rubber band moved
    // with no button pressed does not mark it.
    if (FDrawWindowState.has(stLBtn)) FDrawWindowState.set(stDirty);
    FDrawWindowState.set(stShowGlyph);
    FWindow.UpdateView(false);
    FWindow.Repaint();
    FWindow.SetAutoScrollTimer(true);
  } catch (const std::bad_alloc&) {
    reportMemoryAndStop();
  } catch (...) {
    reportExceptionAndStop();
  }
}

void TWindowInput::selectMouseMove(uint32_t AShift, TPoint v) {
  int32_t figure = 0;
  // Only a polygon being selected turns plain moves into holds; for fill, any multi-click figure
  // does this.
  if (FDrawWindowState.has(stMultiSelect) && FigureOf(FTool.FToolSubMode(), true, figure) &&
      figure == kFigurePolygon) {
    selectLHold(AShift, v);
    return;
  }
  updateMousePos(v);
  updateSelectCursor(v);
}

void TWindowInput::fillMouseMove(uint32_t AShift, TPoint v) {
  if (FDrawWindowState.has(stMultiSelect)) {
    fillLHold(AShift, v);
    return;
  }
  updateMousePos(v);
}

// ---------------------------------------------------------------------------
// Release and execution of a selection

void TWindowInput::selectLUp(uint32_t AShift, TPoint v) {
  FWindow.RestoreSmoothZoom();
  v = calcViewBound(v, true);
  TPaper* paper = FWindow.paper();
  const TPoint press = calcViewBound(FFirstPos, true);
  // A click is a release at the press position after a hold that set nothing dirty. Both positions
  // are compared after clamping to the view.
  if (paper != nullptr && !FDrawWindowState.has(stDirty) && v.x == press.x && v.y == press.y) {
    // A click: outside the selection, without a key that adds or takes
    // away, it deselects.
    const uint32_t away = FMain.preferences().UseOldShortCut ? ssCtrl : ssAlt;
    const int32_t level = FWindow.viewImageLevel();
    const sFPos p = FWindow.viewToPaper(ToF(v));
    // The mask is read at the view's image level: paper (101.7, 50.2) at level 1 becomes (50, 25).
    const TPoint at{int32_t(std::floor(p.x)) >> level, int32_t(std::floor(p.y)) >> level};
    // A mask value of 128 or more counts as inside the selection.
    const bool inside = paper->getViewMaskValue(at, level) >= 128;
    if (!inside && (AShift & ssShift) == 0 && (AShift & away) == 0 &&
        paper->hasActiveMaskImage()) {
      // The document counts as modified only when the delete reports success.
      if (paper->eventSelectDelete(paper->FlowImage(), paper->ActiveLayer(), true)) {
        FWindow.SetDocumentModified(true);
        FWindow.UpdateView(true);
      }
    }
  }
  // figureLUp runs after every release, whether or not the click deselected.
  figureLUp(AShift, v);
}

bool TWindowInput::selectExecute(int32_t /*AParam*/, TPoint APos) {
  int32_t figure = 0;
  if (!FigureOf(FTool.FToolSubMode(), true, figure)) return false;
  bool done = false;
  switch (figure) {
    case kFigureRectangle:
      // A rectangle snapped to a ruler is a general quadrilateral.
      done = canSnapRuler() ? selectPolygonFigure(FFirstPos, APos)
                            : selectRectFigure(FFirstPos, APos);
      break;
    case kFigureEllipse:
      done = selectEllipseFigure(FFirstPos, APos);
      break;
    default:
      done = selectPolygonFigure(FFirstPos, APos);
      break;
  }
  // Only a successful selection marks the paper as modified.
  if (done && FWindow.paper() != nullptr) FWindow.paper()->SetModified(true);
  return done;
}

namespace {

// The −1 of the far sides, the square and the centre of a selection box,
// then the box in the active layer's coordinates.
void FinishSelectBox(const TPaper& APaper, sFPos& s, sFPos& e, bool ASquare, bool ACentre) {
  // s0 keeps the start before any change. The following lines pull the larger coordinate on each
  // axis in by one, so a drag from 10 to 20 ends at 19.
  const sFPos s0 = s;
  (s.x >= e.x ? s.x : e.x) -= 1;
  (s.y >= e.y ? s.y : e.y) -= 1;
  if (ASquare) constrainSquare(s, e);
  // With s0=(10,10), e=(19,15) and no squaring, centring gives s=(10-9-1, 10-5-1)=(0,4).
  if (ACentre) s = sFPos{s0.x - (e.x - s0.x) - 1, s0.y - (e.y - s0.y) - 1};
  TPoint ofs{0, 0};
  // The layer offset is added only when getLayerOfs succeeds; otherwise the box stays in paper
  // coordinates.
  if (APaper.getLayerOfs(APaper.ActiveLayer(), ofs)) {
    s = sFPos{s.x + Single(ofs.x), s.y + Single(ofs.y)};
    e = sFPos{e.x + Single(ofs.x), e.y + Single(ofs.y)};
  }
}

}  // namespace

bool TWindowInput::selectRectFigure(TPoint p0, TPoint p1) {
  TPaper* paper = FWindow.paper();
  // A drag with no width or no height in view pixels selects nothing.
  if (paper == nullptr || p1.x == p0.x || p1.y == p0.y) return false;
  // The start is rounded to the nearest pixel. The end is rounded away from the start in the drag
  // direction: dragging right and down, (20.3, 15.6) becomes (21, 16).
  sFPos s{std::floor(FFirstFPos.x + 0.5f), std::floor(FFirstFPos.y + 0.5f)};
  const sFPos r = FWindow.viewToPaper(ToF(p1));
  sFPos e{p1.x > p0.x ? std::ceil(r.x) : std::floor(r.x),
          p1.y > p0.y ? std::ceil(r.y) : std::floor(r.y)};
  // Snapping happens after rounding, so the snapped points are the ones passed on.
  if (canSnapGrid()) {
    snapGridPoint(s, true, false);
    snapGridPoint(e, true, false);
  }
  FinishSelectBox(*paper, s, e, selectSquare(), selectFromCentre());
  return paper->eventSelectRect(paper->FlowImage(), paper->ActiveLayer(), s, e,
                                paper->getMaskAddType(), true);
}

bool TWindowInput::selectEllipseFigure(TPoint /*p0*/, TPoint p1) {
  TPaper* paper = FWindow.paper();
  if (paper == nullptr) return false;
  p1 = calcViewBound(p1, true);
  sFPos s = FFirstFPos;
  sFPos e = FWindow.viewToPaper(ToF(p1));
  // An ellipse whose press and release map to the same paper position is refused before any
  // snapping.
  if (SamePoint(s, e)) return false;
  if (canSnapGrid()) {
    snapGridPoint(s, true, false);
    snapGridPoint(e, true, false);
  }
  // Both points are rounded to whole pixels before the far-side and centring adjustments.
  s = sFPos{std::nearbyint(s.x), std::nearbyint(s.y)};
  e = sFPos{std::nearbyint(e.x), std::nearbyint(e.y)};
  FinishSelectBox(*paper, s, e, selectSquare(), selectFromCentre());
  return paper->eventSelectEllipse(paper->FlowImage(), paper->ActiveLayer(), true, s, e,
                                   paper->getMaskAddType(), FMain.preferences().selectAntiAlias,
                                   true);
}

bool TWindowInput::selectPolygonFigure(TPoint /*p0*/, TPoint p1) {
  TPaper* paper = FWindow.paper();
  if (paper == nullptr) return false;
  p1 = calcViewBound(p1, true);
  std::vector<sFPos> points;
  // collectFigurePoints gathers the placed points plus this end point; when it fails, nothing is
  // selected.
  if (!collectFigurePoints(points, FWindow.viewToPaper(ToF(p1)))) return false;
  return paper->eventSelectPolygon(paper->FlowImage(), paper->ActiveLayer(), points,
                                   paper->getMaskAddType(), FMain.preferences().selectAntiAlias,
                                   true);
}

void TWindowInput::selectKeyDown(uint16_t AKey, uint32_t AData) {
  // Keys go to the figure while a button is held or a polygon is being placed; otherwise they move
  // the selection.
  if (FDrawWindowState.has(stLBtn) || FDrawWindowState.has(stRBtn) ||
      FDrawWindowState.has(stMultiSelect)) {
    figureKeyDown(AKey, AData);
    return;
  }
  selectKeyMove(AKey);
}

// ---------------------------------------------------------------------------
// Outlines

void TWindowInput::selectShow(IGlyphCanvas& ACanvas) {
  // The rectangle's outline needs all four corners, the lasso is drawn open, and polygons and
  // ellipses are drawn closed once there are two points.
  int32_t figure = 0;
  if (!FigureOf(FTool.FToolSubMode(), true, figure)) return;
  const int32_t n = fposNum;
  switch (figure) {
    case kFigureRectangle:
      if (n > 3) drawDottedClosedPolyline(ACanvas, 4);
      break;
    case kFigureLasso:
      if (n > 0) drawDottedPolyline(ACanvas, n);
      break;
    default:
      if (n > 1) drawDottedClosedPolyline(ACanvas, n);
      break;
  }
}

void TWindowInput::fillShow(IGlyphCanvas& ACanvas) {
  int32_t figure = 0;
  if (!FigureOf(FTool.FToolSubMode(), false, figure)) return;
  const int32_t n = fposNum;
  // Points are converted to view coordinates and truncated to whole pixels. Repeating the first
  // point closes the outline, so count must be at least one.
  const auto polygon = [&](int32_t count) {
    std::vector<TPoint> points;
    for (int32_t i = 0; i < count; ++i) {
      const sFPos v = FWindow.paperToView(fposList[size_t(i)]);
      points.push_back(TPoint{int32_t(v.x), int32_t(v.y)});
    }
    points.push_back(points.front());
    ACanvas.Polyline(points, kGlyphPenDashed);
  };
  switch (figure) {
    case kFigureRectangle:
      if (n > 3) polygon(4);
      break;
    case kFigurePolygon:
      // A polygon with a single point is drawn as the open two-entry line from fposList.
      if (n > 1)
        polygon(n);
      else if (n > 0)
        drawDottedPolyline(ACanvas, 2);
      break;
    case kFigureEllipse:
      // An ellipse is drawn only once it has more than two outline points.
      if (n > 2) polygon(n);
      break;
    default:
      if (n > 0) drawDottedPolyline(ACanvas, n);
      break;
  }
}

// ---------------------------------------------------------------------------
// Cursors

bool TWindowInput::selectCursorNumber(TPoint v, int32_t& ANumber) const {
  // Returning false leaves the cursor as it is: updateSelectCursor sets one only on true.
  if (FDrawWindowState.has(stHookSysMode) && !FDrawWindowState.has(stMBtn)) return false;
  int32_t figure = 0;
  if (!FigureOf(FTool.FToolSubMode(), true, figure)) return false;
  eSYSMODE mode = SYSMODE_PAINT;
  int32_t sub = 0;
  if (FTool.CheckSysMode(mode, sub, true)) return false;
  const TPaper* paper = FWindow.paper();
  // Without an active selection there is nothing to add to, subtract from or move, so the plain
  // select cursor is used.
  if (paper == nullptr || !paper->hasActiveMaskImage()) {
    ANumber = CR_SELECT;
    return true;
  }
  const bool detail = FMain.preferences().OtherToolCursor != 0;
  const bool away = subtractKey();
  const bool shift = (FWindow.heldModifiers() & ssShift) != 0;
  // Both keys together mean intersection. The OtherToolCursor preference switches every case to
  // the detail cursors.
  if (away && shift) {
    ANumber = detail ? CR_DETAILAND : CR_SELECTAND;
  } else if (away) {
    ANumber = detail ? CR_DETAILMINUS : CR_SELECTMINUS;
  } else if (shift) {
    ANumber = detail ? CR_DETAILPLUS : CR_SELECTPLUS;
  } else {
    const int32_t level = FWindow.viewImageLevel();
    const sFPos p = FWindow.viewToPaper(ToF(v));
    const TPoint at{int32_t(std::floor(p.x)) >> level, int32_t(std::floor(p.y)) >> level};
    // Over the selection a drag moves it.
    if (paper->getViewMaskValue(at, level) >= 128)
      ANumber = CR_DRAG;
    else
      ANumber = detail ? CR_DETAIL : CR_SELECT;
  }
  return true;
}

bool TWindowInput::wandCursorNumber(int32_t& ANumber) const {
  if (FDrawWindowState.has(stHookSysMode)) return false;
  if (FTool.FToolSubMode() != tskMagicWand) return false;
  eSYSMODE mode = SYSMODE_PAINT;
  int32_t sub = 0;
  if (FTool.CheckSysMode(mode, sub, true)) return false;
  const TPaper* paper = FWindow.paper();
  if (paper == nullptr || !paper->hasActiveMaskImage()) {
    ANumber = CR_MAGICWAND;
    return true;
  }
  const bool detail = FMain.preferences().OtherToolCursor != 0;
  const bool shift = (FWindow.heldModifiers() & ssShift) != 0;
  // For example, the subtract key plus Shift without detail cursors gives CR_MAGICWANDAND, and
  // Shift alone gives CR_MAGICWANDPLUS.
  if (subtractKey())
    ANumber = detail ? (shift ? CR_DETAILAND : CR_DETAILMINUS)
                     : (shift ? CR_MAGICWANDAND : CR_MAGICWANDMINUS);
  else
    ANumber = detail ? (shift ? CR_DETAILPLUS : CR_DETAIL)
                     : (shift ? CR_MAGICWANDPLUS : CR_MAGICWAND);
  return true;
}

void TWindowInput::updateSelectCursor(TPoint v) {
  int32_t n = 0;
  if (selectCursorNumber(v, n)) FWindow.SetNumberedCursor(n);
}

void TWindowInput::updateWandCursor() {
  int32_t n = 0;
  if (wandCursorNumber(n)) FWindow.SetNumberedCursor(n);
}

// ---------------------------------------------------------------------------
// Single clicks

void TWindowInput::singleMouseMove(uint32_t /*AShift*/, TPoint v) {
  updateMousePos(v);
  // Only the magic wand changes the cursor as the pointer moves.
  if (FTool.FToolSubMode() == tskMagicWand) updateWandCursor();
}

void TWindowInput::singleLDown(uint32_t /*AShift*/, TPoint v) {
  int32_t seed = 0;
  // Pointer modes that do not map to a seed kind ignore the press.
  if (!SubKindToSeedKind(FTool.FToolSubMode(), seed)) return;
  TPaper* paper = FWindow.paper();
  if (paper == nullptr) return;
  FWindow.dragMoveObjectExecute();
  const int32_t layer = paper->ActiveLayer();
  const sFPos p = FWindow.viewToPaper(ToF(v));
  // The paper position is floored and then moved into the active layer's coordinates. If the
  // conversion fails, the floored paper position is kept.
  TPoint at{int32_t(std::floor(p.x)), int32_t(std::floor(p.y))};
  (void)paper->PaperPosToLayerPos(layer, at);
  FSingleDownList.push_back(SSingleDownInfo{at, paper->getMaskAddType(), layer});
  // Further clicks may arrive while the window waits; each keeps its own
  // position and combine mode in the queue, and the oldest goes first.
  if (FMain.preferences().fillTarget == 1) {
    FWindow.waitMergeThreadIdle();
    // The wait handles messages: the document may have been closed or
    // replaced meanwhile.
    if (FWindow.paper() != paper) {
      FSingleDownList.clear();
      return;
    }
  }
  // Clicks handled during the wait may already have taken every queued entry.
  if (FSingleDownList.empty()) return;
  // The entry is copied before pop_front, because popping destroys the stored element.
  const SSingleDownInfo click = FSingleDownList.front();
  FSingleDownList.pop_front();
  // Its position is in the layer active at the click; another layer made
  // active meanwhile would take it somewhere else.
  if (click.layer != paper->ActiveLayer()) return;
  // Each queued click is tested where it was made, not where the newest
  // press is: an outside press drops itself only, never an earlier click.
  const CLayerData* data = paper->getLayerData(paper->ActiveLayer());
  // The bounds are half-open: with a viewSize of (800, 600), x=800 is already outside.
  if (data == nullptr || click.layerPos.x < 0 || click.layerPos.y < 0 ||
      click.layerPos.x >= data->viewSize.x || click.layerPos.y >= data->viewSize.y)
    return;
  // The fill records with the stroke's settings of now.
  FWindow.syncObjects();
  const SInputPreferences& prefs = FMain.preferences();
  bool done = false;
  // The wand combines using the click's own mask add type. The bucket and the seed eraser share
  // the flood fill, and the erase flag separates them.
  if (seed == kSeedKindMagicWand)
    done = paper->eventMagicWand2(paper->FlowImage(), paper->ActiveLayer(), click.layerPos,
                                  click.maskAddType, prefs.wandAntiAlias, true, -1, -1);
  else
    done = paper->eventFloodFill(paper->FlowImage(), paper->ActiveLayer(), click.layerPos,
                                 prefs.fillAntiAlias, seed == kSeedKindErase, true, -1, -1);
  if (done) paper->SetModified(true);
  // The view is refreshed and the merge is started even when the operation reports no change.
  FWindow.UpdateView(true);
  FWindow.StartMergeThread(paper->LastUpdateRect(), false, false);
  FWindow.Repaint();
  FDrawWindowState.set(stDirty);
}
