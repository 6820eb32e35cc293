// Snapping a stroke or a figure point to the document grid or to the active
// ruler. The geometry (guide lines, vanishing points, ring points) is the
// ruler classes'; here the window decides when a stroke's snap is fixed,
// keeps the stroke's snap state, and drives a stroke around a circle ruler
// point by point along its ring.
#include <algorithm>
#include <array>
#include <cmath>

#include "main/brush/stroke.h"
#include "main/brush/strokeMngr5.h"
#include "main/docwindow/rulerState.h"
#include "main/docwindow/rulerView.h"
#include "main/docwindow/windowInput.h"
#include "main/paper/Paper.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"
#include "main/rulers/rulerPers.h"

namespace rulerSnap {

// The version-5 stroke manager's interpolation type while a ruler-snapped
// stroke runs: one value for the process, since only one stroke runs at a
// time (input is handled on the main thread).
eInterpolateType gSavedInterpolateType = iptBSpline;

CStrokeMngr5* Qr5Manager(TPaper* APaper) {
  if (APaper == nullptr || APaper->getActPaintLevel() != PAINT_LEVEL_Qr5) return nullptr;
  return static_cast<CStrokeMngr5*>(APaper->getStrokeMngr());
}

bool SamePos(const sFPos& a, const sFPos& b) {
  return a.x == b.x && a.y == b.y;
}

bool IsPerspective(const TRulerData& r) {
  return r.FRulerType == typeRulerPersOne || r.FRulerType == typeRulerPersTwo ||
         r.FRulerType == typeRulerPersThree;
}

}  // namespace rulerSnap

// ---------------------------------------------------------------------------
// Whether snapping applies

bool TWindowInput::canSnapGrid() const {
  const TPaper* paper = FWindow.paper();
  return bSnap && isSnapGrid() && paper != nullptr && paper->isGridVisible();
}

bool TWindowInput::canSnapRuler() const {
  const TPaper* paper = FWindow.paper();
  if (!bSnap || !isSnapRuler() || !canUseRuler(paper)) return false;
  const TRulerData* ruler = activeRulerOf(paper);
  return ruler != nullptr && ruler->canSnap(FTool.FToolMode(), FTool.FToolSubMode());
}

bool TWindowInput::isSnapFigure() const {
  const TRulerData* ruler = activeRulerOf(FWindow.paper());
  return ruler != nullptr && FIsSnapping && ruler->FRulerType == typeRulerCircle;
}

// ---------------------------------------------------------------------------
// A ruler-snapped stroke's beginning and end

void TWindowInput::setRulerSnapBegin(Single x, Single y) {
  if (!canSnapRuler() || FIsSnapBegin) return;
  FFirstPos = TPoint{int32_t(x), int32_t(y)};
  FSnapBeginPos = FWindow.viewToPaper(sFPos{x, y});
  FIsSnapping = false;
  FIsSnapBegin = true;
  // A snapped stroke follows its guide straight, not smoothed into curves.
  if (CStrokeMngr5* mngr = rulerSnap::Qr5Manager(FWindow.paper())) {
    rulerSnap::gSavedInterpolateType = mngr->getInterpolateType();
    (void)mngr->setInterpolateType(iptLinear);
  }
}

void TWindowInput::setRulerSnapEnd() {
  // A snap begun before ruler snapping was switched off still ends here, so
  // that the interpolation type does not stay linear.
  if (!canSnapRuler() && !FIsSnapBegin) return;
  if (FIsSnapBegin) {
    if (CStrokeMngr5* mngr = rulerSnap::Qr5Manager(FWindow.paper()))
      (void)mngr->setInterpolateType(rulerSnap::gSavedInterpolateType);
  }
  FIsSnapBegin = false;
  FIsSnapping = false;
}

void TWindowInput::setSnapEnd() {
  if (isSnapGrid()) {
    FIsSnapping = false;
    // A ruler snap begun before the grid was selected.
    if (FIsSnapBegin) setRulerSnapEnd();
  } else {
    setRulerSnapEnd();
  }
}

// ---------------------------------------------------------------------------
// Points

bool TWindowInput::snapPaint(const sFPos& APos0, sFPos& APos1, Single APrs, bool AIsFixVanish) {
  TRulerData* ruler = activeRulerOf(FWindow.paper());
  if (ruler == nullptr) return false;
  eDRAWMODE drawMode{};
  const bool figureMode = ToolSubKindToDrawMode(FTool.FToolSubMode(), drawMode);
  auto* pers = rulerSnap::IsPerspective(*ruler) ? dynamic_cast<TPerspectiveData*>(ruler) : nullptr;
  auto* parallel = ruler->FRulerType == typeRulerParallel ? dynamic_cast<TParallelData*>(ruler)
                                                          : nullptr;
  auto* radiant = ruler->FRulerType == typeRulerRadiation ? dynamic_cast<TRadiantData*>(ruler)
                                                          : nullptr;
  auto* circle = ruler->FRulerType == typeRulerCircle ? dynamic_cast<TCircleRulerData*>(ruler)
                                                      : nullptr;
  if (!FIsSnapping) {
    if (pers != nullptr) {
      // The view copy follows the view as it is now, as after an overlay
      // rebuild (the turn and level handles placed again off its points),
      // so the handles the hover test finds stay where they show.
      if (const TViewGeometry* geom = FWindow.rulerViewGeometry()) {
        setPersViewPos(*geom, *pers, false);
        pers->calcRelativeControlPoint();
      }
      if (!figureMode && !pers->canSnapStart(APos0, APos1)) return false;
      pers->setSnapPaint(APos0, APos1);
    } else if (parallel != nullptr) {
      if (rulerSnap::SamePos(APos0, APos1)) return false;
      if (!figureMode && !parallel->canSnapStart(APos0, APos1)) return false;
      parallel->setSnapType(APos0, APos1);
    } else if (radiant != nullptr) {
      if (rulerSnap::SamePos(APos0, APos1)) return false;
    } else if (circle != nullptr) {
      if (rulerSnap::SamePos(APos0, APos1)) return false;
      circle->makeSnapPoints(APos1);
    } else {
      return false;
    }
    FIsSnapping = AIsFixVanish;
  }
  if (pers != nullptr) {
    pers->snapPaint(APos0, APos1);
  } else if (parallel != nullptr) {
    const sFPos start = APos0;
    parallel->snapPaint(start, APos1);
  } else if (radiant != nullptr) {
    const sFPos start = APos0;
    radiant->snapPaint(start, APos1);
  } else if (circle != nullptr) {
    (void)snapCircle(APos1, APrs, false);
  } else {
    return false;
  }
  return true;
}

bool TWindowInput::snapPaint(TPoint APos0, TPoint& APos1, Single APrs, bool AIsFixVanish,
                             bool AConvViewPos2PaperPos) {
  sFPos p0{Single(APos0.x), Single(APos0.y)};
  sFPos p1{Single(APos1.x), Single(APos1.y)};
  if (AConvViewPos2PaperPos) {
    p0 = FWindow.viewToPaper(p0);
    p1 = FWindow.viewToPaper(p1);
  }
  const bool result = snapPaint(p0, p1, APrs, AIsFixVanish);
  if (AConvViewPos2PaperPos) p1 = FWindow.paperToView(p1);
  APos1 = TPoint{int32_t(p1.x), int32_t(p1.y)};
  return result;
}

bool TWindowInput::snapBox(sFPos& APos1, sFPos& APos2, sFPos& AP1, sFPos& AP2, sFPos& AP3,
                           sFPos& AP4) {
  TRulerData* ruler = activeRulerOf(FWindow.paper());
  auto* pers = ruler != nullptr && rulerSnap::IsPerspective(*ruler)
                   ? dynamic_cast<TPerspectiveData*>(ruler)
                   : nullptr;
  if (pers == nullptr) return false;
  pers->setSnapBox(APos1, APos2);
  pers->snapBox(APos1, APos2, AP4, AP3, AP2, AP1);
  APos1 = AP1;
  APos2 = AP3;
  return false;
}

bool TWindowInput::snapBox(std::array<sFPos, 4>& ACorners) {
  sFPos start = ACorners[0];
  sFPos end = ACorners[2];
  // Only a perspective ruler writes the corners; others leave them as given.
  return snapBox(start, end, ACorners[0], ACorners[1], ACorners[2], ACorners[3]);
}

// ---------------------------------------------------------------------------
// The circle ruler's stroke

bool TWindowInput::snapCircle(const sFPos& ACursorPos, Single APressure, bool AStrokeEnd) {
  TPaper* paper = FWindow.paper();
  TRulerData* ruler = activeRulerOf(paper);
  auto* circle = ruler != nullptr && ruler->FRulerType == typeRulerCircle
                     ? dynamic_cast<TCircleRulerData*>(ruler)
                     : nullptr;
  if (circle == nullptr) return false;
  TStroke* stroke = paper->getActiveStroke();
  if (stroke == nullptr) return false;
  std::array<sFPos, kCirclePointCount> ring;
  std::copy_n(circle->FSnapPoints.begin(), kCirclePointCount, ring.begin());

  int32_t last = circle->FSnapLastIndex;
  int32_t cur = circle->getSnapIndex(ACursorPos);
  // The ring points already painted are not painted again, and the stroke
  // does not run past the pointer.
  const Single beginAngle = circle->getSnapAngle(FSnapBeginPos);
  const Single lastAngle = circle->getSnapAngle(ring[size_t(last)]);
  if (last < cur && lastAngle < beginAngle) {
    ++last;
  } else if (last > cur && lastAngle > beginAngle) {
    --last;
  }
  const Single cursorAngle = circle->getSnapAngle(ACursorPos);
  const Single curAngle = circle->getSnapAngle(ring[size_t(cur)]);
  if (last < cur && curAngle > cursorAngle) {
    --cur;
  } else if (last > cur && curAngle > cursorAngle) {
    ++cur;
  }
  circle->FSnapLastIndex = uint16_t(cur);

  if (!FStroking && APressure > 0) {
    FDrawWindowState.set(stSnapFigure);
    stroke->SetDrawLayer(paper->ActiveLayer());
    sFPos start;
    circle->getSnapPos(FSnapBeginPos, start);
    (void)beginStrokeAtLevel(*stroke, start.x, start.y, 0);
    FDrawWindowState.clear(stSnapFigure);
    const uint32_t now = FWindow.now();
    FMain.SetLastStroke(now);
    FLastStrokeAddTime = now;
    FLastStrokePos = ACursorPos;
    FLastSnapPressure = 0;
    return true;
  }
  if (APressure > 0) {
    if (last != cur) paintRingSegment(ring.data(), last, cur, APressure, AStrokeEnd);
    sFPos onRing;
    circle->getSnapPos(ACursorPos, onRing);
    FDrawWindowState.set(stSnapFigure);
    (void)doPaint(onRing.x, onRing.y, APressure, *stroke, false, false);
    FDrawWindowState.clear(stSnapFigure);
    FLastSnapPressure = APressure;
  }
  if (AStrokeEnd) {
    FDrawWindowState.set(stSnapFigure);
    const sFPos& end = ring[size_t(cur)];
    chkStrokeEnd(end.x, end.y, *stroke, false, paper->getActPaintLevel() != PAINT_LEVEL_Qr5,
                 false);
    FDrawWindowState.clear(stSnapFigure);
  }
  return true;
}
