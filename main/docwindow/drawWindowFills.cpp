// The shape fills of the fill-figure tools, the square and centre rules of
// their boxes, and the grid snap of a figure point.
#include <cmath>
#include <cstdlib>

#include "main/docwindow/figureTools.h"
#include "main/docwindow/gridOverlay.h"
#include "main/docwindow/windowInput.h"
#include "main/paper/Paper.h"

namespace {

using TFillProc = bool (TWindowInput::*)(int32_t AParam, TPoint APos);

// By figure number: rectangle, polygon, ellipse, lasso.
constexpr TFillProc kFillProcs[4] = {&TWindowInput::fillRectangleAt,
                                     &TWindowInput::fillPolygonAt, &TWindowInput::fillEllipseAt,
                                     &TWindowInput::fillPolygonAt};

// Half to even, as the fills round their corners.
Single RoundEven(Single v) { return std::nearbyint(v); }

void RoundPoint(sFPos& p) {
  p.x = RoundEven(p.x);
  p.y = RoundEven(p.y);
}

// Exact float comparison used to find repeated figure points.
bool FillSamePoint(const sFPos& a, const sFPos& b) {
  return a.x == b.x && a.y == b.y;
}

// One axis of the grid snap: the nearest line of spacing g below the end
// of the paper's extent, or v itself when that line is beyond the
// tolerance (strong only).
Single SnapAxis(Single v, int32_t g, int32_t AExtent, bool AStrong, Single ATolerance) {
  int32_t k = int32_t(v) / g;
  if (k < 1) k = 0;
  k = std::min(k, AExtent / g + 1);
  Single s = Single(g * k);
  // g/2 is integer division, so an odd spacing rounds the halfway threshold down.
  if (v - s > Single(g / 2)) s += Single(g);
  if (AStrong && std::fabs(v - s) > ATolerance) s = v;
  return s;
}

}  // namespace

// Square either from the constraint key or from the aspect-lock preference.
bool TWindowInput::fillSquare() const {
  return figureConstraintKey() || FMain.preferences().fillAspectRock;
}

bool TWindowInput::fillFromCentre() const {
  return figureCentreKey() || FMain.preferences().fillCenter;
}

// Does nothing without a paper or a visible grid. The tolerance is min(grid/4, 5), but never below
// 5/zoom: grid 16 at zoom 2 gives max(4, 2.5)=4.
void TWindowInput::snapGridPoint(sFPos& APos, bool AStrong, bool AInView) const {
  const TPaper* paper = FWindow.paper();
  if (paper == nullptr || !FWindow.gridVisible()) return;
  const sSize grid = clampedGridSize(FMain.preferences().gridSize);
  sFPos p = AInView ? FWindow.viewToPaper(APos) : APos;
  const Single z = Single(FWindow.zoom());
  const Single tx = std::max(std::min(Single(grid.x) / 4, 5.0f), 5.0f / z);
  const Single ty = std::max(std::min(Single(grid.y) / 4, 5.0f), 5.0f / z);
  const sSize& size = paper->PaperSize();
  const Single sx = SnapAxis(p.x, grid.x, size.x, AStrong, tx);
  const Single sy = SnapAxis(p.y, grid.y, size.y, AStrong, ty);
  // A weak snap moves only the axis with the smaller offset; a strong snap moves both.
  if (std::fabs(p.x - sx) > std::fabs(p.y - sy)) {
    p.y = sy;
    if (AStrong) p.x = sx;
  } else {
    p.x = sx;
    if (AStrong) p.y = sy;
  }
  APos = AInView ? FWindow.paperToView(p) : p;
}

void TWindowInput::snapGridPointInt(TPoint& APos, bool AStrong, bool AInView) const {
  sFPos p{Single(APos.x), Single(APos.y)};
  snapGridPoint(p, AStrong, AInView);
  // Converting back truncates toward zero.
  APos = TPoint{int32_t(p.x), int32_t(p.y)};
}

// A snapped polygon leaves out its rubber-band entry. Otherwise the last entry is overwritten with
// APos and counted only if it differs from the one before: with fposNum 5, [4]=APos and the count
// becomes 5 unless [4] equals [3]. At least three points are required, and the active layer's
// offset is added to each.
bool TWindowInput::collectFigurePoints(std::vector<sFPos>& AList, const sFPos& APos) {
  if (fposNum <= 1 || fposList.size() < size_t(fposNum)) return false;
  int32_t figure = -1;
  const TToolSubKind sk = FTool.FToolSubMode();
  const bool figureMode = SubKindToFillFigure(sk, figure) || SubKindToSelectFigure(sk, figure);
  int32_t count = 0;
  if (canSnap() && figureMode) {
    // The rubber-band point of a snapped polygon is not part of it.
    count = figure == kFigurePolygon ? fposNum - 2 : fposNum;
  } else {
    fposList[size_t(fposNum - 1)] = APos;
    count = fposNum - 1;
  }
  if (count < 0) return false;
  if (count < fposNum &&
      (count == 0 || !FillSamePoint(fposList[size_t(count)], fposList[size_t(count - 1)])))
    ++count;
  if (count <= 2) return false;
  TPoint ofs{0, 0};
  const TPaper* paper = FWindow.paper();
  const bool shifted = paper != nullptr && paper->getLayerOfs(paper->ActiveLayer(), ofs);
  AList.assign(fposList.begin(), fposList.begin() + count);
  if (shifted) {
    for (sFPos& p : AList) {
      p.x += Single(ofs.x);
      p.y += Single(ofs.y);
    }
  }
  return true;
}

// Only figure numbers 0 to 3 are accepted. With a ruler snap, a rectangle is filled as a polygon
// from its collected points.
bool TWindowInput::fillFigureExecute(int32_t AParam, TPoint APos) {
  int32_t figure = -1;
  if (!SubKindToFillFigure(FTool.FToolSubMode(), figure) || figure < 0 || figure > 3)
    return false;
  TFillProc proc = kFillProcs[figure];
  // A rectangle snapped to a ruler is a general quadrilateral.
  if (canSnapRuler() && figure == kFigureRectangle) proc = &TWindowInput::fillPolygonAt;
  const bool done = (this->*proc)(AParam, APos);
  if (done && FWindow.paper() != nullptr) FWindow.paper()->SetModified(true);
  return done;
}

// Rounds both corners, then applies the square and centre rules, grid snap (through integers) and
// the layer offset. Finally the far edge on each axis moves in by one before the corners are
// passed far-first.
bool TWindowInput::fillRectangleAt(int32_t /*AParam*/, TPoint APos) {
  TPaper* paper = FWindow.paper();
  if (paper == nullptr) return false;
  sFPos a = FFirstFPos;
  sFPos b = FWindow.viewToPaper(sFPos{Single(APos.x), Single(APos.y)});
  RoundPoint(a);
  RoundPoint(b);
  if (fillSquare()) constrainSquare(a, b);
  if (fillFromCentre()) a = sFPos{a.x - (b.x - a.x), a.y - (b.y - a.y)};
  if (canSnapGrid()) {
    TPoint ia{int32_t(a.x), int32_t(a.y)};
    TPoint ib{int32_t(b.x), int32_t(b.y)};
    snapGridPointInt(ia, true, false);
    snapGridPointInt(ib, true, false);
    a = sFPos{Single(ia.x), Single(ia.y)};
    b = sFPos{Single(ib.x), Single(ib.y)};
  }
  const int32_t layer = paper->ActiveLayer();
  TPoint ofs{0, 0};
  if (paper->getLayerOfs(layer, ofs)) {
    a = sFPos{a.x + Single(ofs.x), a.y + Single(ofs.y)};
    b = sFPos{b.x + Single(ofs.x), b.y + Single(ofs.y)};
  }
  // The corners are inclusive: the far side moves in by one.
  (a.x >= b.x ? a.x : b.x) -= 1;
  (a.y >= b.y ? a.y : b.y) -= 1;
  return paper->eventFillRect(paper->FlowImage(), layer, b, a, true, true);
}

bool TWindowInput::fillEllipseAt(int32_t /*AParam*/, TPoint APos) {
  TPaper* paper = FWindow.paper();
  if (paper == nullptr) return false;
  sFPos a = FFirstFPos;
  sFPos b = FWindow.viewToPaper(sFPos{Single(APos.x), Single(APos.y)});
  // A zero-size ellipse fills nothing and returns false.
  if (FillSamePoint(a, b)) return false;
  RoundPoint(a);
  RoundPoint(b);
  if (fillSquare()) constrainSquare(a, b);
  if (fillFromCentre()) a = sFPos{a.x - (b.x - a.x), a.y - (b.y - a.y)};
  if (canSnapGrid()) {
    snapGridPoint(a, true, false);
    snapGridPoint(b, true, false);
  }
  const int32_t layer = paper->ActiveLayer();
  TPoint ofs{0, 0};
  if (paper->getLayerOfs(layer, ofs)) {
    a = sFPos{a.x + Single(ofs.x), a.y + Single(ofs.y)};
    b = sFPos{b.x + Single(ofs.x), b.y + Single(ofs.y)};
  }
  (a.x >= b.x ? a.x : b.x) -= 1;
  // Unlike x, both y values move up by one.
  a.y -= 1;
  b.y -= 1;
  return paper->eventFillEllipse(paper->FlowImage(), layer, 1, b, a,
                                 FMain.preferences().fillFigureAntiAlias, true);
}

// The pointer position completes the collected polygon; fewer than three points fill nothing.
bool TWindowInput::fillPolygonAt(int32_t /*AParam*/, TPoint APos) {
  TPaper* paper = FWindow.paper();
  if (paper == nullptr) return false;
  const sFPos p = FWindow.viewToPaper(sFPos{Single(APos.x), Single(APos.y)});
  std::vector<sFPos> points;
  if (!collectFigurePoints(points, p)) return false;
  return paper->eventFillPolygon(paper->FlowImage(), paper->ActiveLayer(), points.data(),
                                 int32_t(points.size()), FMain.preferences().fillFigureAntiAlias,
                                 true);
}
