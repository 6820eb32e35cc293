#include <cmath>
#include <cstdlib>
#include <numbers>

#include "main/brush/stroke.h"
#include "main/brush/strokeMngr4.h"
#include "main/brush/strokeWriters.h"
#include "main/docwindow/gridOverlay.h"
#include "main/docwindow/windowInput.h"
#include "main/events/eventMngr.h"
#include "main/paper/Paper.h"
#include "main/paper/paperPixelWriter.h"
#include "main/raster/floatGeometry.h"
#include "main/raster/vclUtil.h"

namespace {

// While the window paints, its document is the writers' window of the
// thread: the writers read the document's tones and mask through it.
class TWriterWindowScope {
 public:
  explicit TWriterWindowScope(const TPaper& APaper)
      : FDocument(APaper), FPrevious(GetPixelWriterWindow()) {
    SetPixelWriterWindow(&FDocument);
  }
  ~TWriterWindowScope() { SetPixelWriterWindow(FPrevious); }
  TWriterWindowScope(const TWriterWindowScope&) = delete;
  TWriterWindowScope& operator=(const TWriterWindowScope&) = delete;

 private:
  const TPaperPixelWriterDocument FDocument;
  const IPixelWriterDocument* FPrevious;
};

bool EmptyBox(const sBox& b) {
  return b.w <= 0 || b.h <= 0;
}

sRect BoxToRect(const sBox& b) {
  return sRect{{{b.x, b.y, b.x + b.w, b.y + b.h}}};
}

sBox RectToBox(const sRect& r) {
  return sBox{{{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0}}};
}

// One axis of the grid line a snapped stroke follows, among those the grid
// display draws. Without thinned lines: e = trunc(v) div g clamped to
// 0 .. extent div g + 1, t = e * g, and the next line when v lies past the
// middle. With c lines skipped the display draws every (c + 1)-th line from
// l, the first multiple of g from the visible area's start v0; t is the
// drawn line at or below trunc(v) (l + k * m), the next one when v lies
// past the middle. (Counting the drawn lines from 0 and shifting them back
// by l * c lands on the right lines only while l is g; in a view scrolled
// further right or down the snapped stroke would jump away from the pointer
// by (l - g) * c.)
int32_t GridLine(Single v, int32_t g, int32_t c, int32_t v0, int32_t paperExtent) {
  if (g <= 0) return int32_t(v);
  const int64_t m = int64_t(g) * (int64_t(c) + 1);
  const int64_t vi = int64_t(v);
  if (c <= 0) {
    int64_t e = vi / m;
    const int64_t eMax = paperExtent / m + 1;
    if (e < 0) e = 0;
    if (e > eMax) e = eMax;
    int64_t t = e * m;
    if (v - Single(t) > Single(m / 2)) t += m;
    return int32_t(t);
  }
  const int64_t l = FirstMultiple(v0, g);
  int64_t k = (vi - l) >= 0 ? (vi - l) / m : -((l - vi + m - 1) / m);
  const int64_t kMax = paperExtent / m + 1;
  if (k > kMax) k = kMax;
  int64_t t = l + k * m;
  if (t < 0) {
    t = 0;
    if (v > Single(m / 2)) t = l;
    return int32_t(t);
  }
  if (v - Single(t) > Single(m / 2)) t += m;
  return int32_t(t);
}

}  // namespace

TStroke* TWindowInput::currentStroke() const {
  return FMain.GetStroke();
}

// ---------------------------------------------------------------------------
// The stroke-phase calls of the active paint level

bool TWindowInput::beginStrokeAtLevel(TStroke& AStroke, Single x, Single y, Single p) {
  TPaper* paper = FWindow.paper();
  FStroking = true;
  cntStroking = 0;
  FOpenStroke = &AStroke;
  if (paper == nullptr) return false;
  const TWriterWindowScope writers(*paper);
  TFlowImage& flow = paper->getActiveFlow();
  switch (paper->getActPaintLevel()) {
    case PAINT_LEVEL_Qr2:
      return paper->eventStrokeBegin2(flow, AStroke, x, y, p, true);
    case PAINT_LEVEL_Qr4:
      paper->SetInfluenceOpaqueStroke4(true);
      return paper->eventStrokeBegin4(flow, AStroke, x, y, p, true);
    case PAINT_LEVEL_Qr5:
      return paper->eventStrokeBegin5(flow, AStroke, x, y, p, true);
    default:
      return false;
  }
}

bool TWindowInput::addStrokeSampleAtLevel(TStroke& AStroke, Single x, Single y, Single p) {
  TPaper* paper = FWindow.paper();
  ++cntStroking;
  if (paper == nullptr) return false;
  const TWriterWindowScope writers(*paper);
  TFlowImage& flow = paper->getActiveFlow();
  switch (paper->getActPaintLevel()) {
    case PAINT_LEVEL_Qr2:
      return paper->EventStrokeAdd2(flow, AStroke, x, y, p, nullptr, true, nullptr);
    case PAINT_LEVEL_Qr4:
      return paper->eventStrokeAdd4(flow, AStroke, x, y, p, true);
    case PAINT_LEVEL_Qr5:
      return paper->eventStrokeAdd5(flow, AStroke, x, y, p, true);
    default:
      return false;
  }
}

bool TWindowInput::endStrokeAtLevel(TStroke& AStroke, sBox& ABox) {
  TPaper* paper = FWindow.paper();
  FStroking = false;
  FOpenStroke = nullptr;
  ABox = sBox{{{0, 0, 0, 0}}};
  if (paper == nullptr) return false;
  const TWriterWindowScope writers(*paper);
  TFlowImage& flow = paper->getActiveFlow();
  switch (paper->getActPaintLevel()) {
    case PAINT_LEVEL_Qr2:
      return paper->EventStrokeEnd(flow, AStroke, ABox, true);
    case PAINT_LEVEL_Qr4:
      return paper->eventStrokeEnd4(flow, AStroke, ABox, true);
    case PAINT_LEVEL_Qr5:
      return paper->eventStrokeEnd5(flow, AStroke, ABox, true);
    default:
      return false;
  }
}

bool TWindowInput::isStrokingNow() const {
  const TPaper* paper = FWindow.paper();
  if (FWindow.isEventPlaying() && FWindow.eventType() == evtQVS && paper != nullptr &&
      paper->__getEventMngr() != nullptr)
    return paper->__getEventMngr()->isStroking();
  return FStroking;
}

uint32_t TWindowInput::getStrokingCount() const {
  const TPaper* paper = FWindow.paper();
  if (paper != nullptr && paper->__getEventMngr() != nullptr &&
      paper->__getEventMngr()->isStroking())
    return paper->__getEventMngr()->strokeTotalCnt;
  return cntStroking;
}

bool TWindowInput::switchPaintLevel(ePaintLevel ALevel) {
  TPaper* paper = FWindow.paper();
  if (paper == nullptr || FStroking || FWindow.isEventPlaying()) return false;
  return paper->switchPaintLevel(ALevel);
}

// ---------------------------------------------------------------------------
// Samples

void TWindowInput::showStrokeBox(const sBox& APaperBox) {
  const sBox view = FWindow.paperBoxToView(APaperBox);
  FWindow.UpdatePaperView(view);
  if (FWindow.ghostVisible()) FWindow.EraseGhost();
  FWindow.displayClientView(view);
}

int32_t TWindowInput::doPaint(Single x, Single y, Single prs, TStroke& strk, bool tb,
                              bool AConvert) {
  TPaper* paper = FWindow.paper();
  if (paper == nullptr) return -1;
  FWindow.dragMoveObjectExecute();
  const bool figure = strk.m_bDrawShape;
  if (FWindow.isEventPlaying()) {
    if (!figure) return -1;
  } else {
    eSYSMODE mode = SYSMODE_PAINT;
    int32_t sub = 0;
    if (FTool.CheckSysMode(mode, sub, true) && mode == SYSMODE_GRABBER) return -1;
  }
  if (!FStroking && !figure &&
      ((FWindow.heldModifiers() & (ssShift | ssCtrl | ssAlt)) != 0 || FWindow.spaceHeld()))
    return -1;
  if (canSnap() && !FStroking && !FIsSnapping) FSnapBeginPressure = prs;
  const sFPos raw{x, y};
  if (AConvert && !correctPosition(x, y, prs, tb)) return -1;
  FMain.SetCursorPaperPos(TPoint{int32_t(x), int32_t(y)});

  if (!FStroking) {
    strk.SetDrawLayer(paper->ActiveLayer());
    if (canSnap() && AConvert && !figure) {
      if (!isSnapFigure())
        (void)beginStrokeAtLevel(strk, FSnapBeginPos.x, FSnapBeginPos.y, FSnapBeginPressure);
    } else {
      (void)beginStrokeAtLevel(strk, x, y, 0);
    }
    const uint32_t now = FWindow.now();
    FMain.SetLastStroke(now);
    FLastStrokeAddTime = now;
    FLastStrokePos = raw;
    return -1;
  }
  if (isSnapFigure() && !FDrawWindowState.has(stSnapFigure)) return -1;
  if (cntStroking >= kMaxStrokeSamples) {
    // The document changed: it is marked so and its view brought up to date
    // as at any other end of a stroke.
    sBox box;
    (void)endStrokeAtLevel(strk, box);
    paper->SetModified(true);
    FWindow.StartMergeThread(BoxToRect(box), true, false);
    return -1;
  }

  const ePaintLevel level = paper->getActPaintLevel();
  const double z = FWindow.zoom();
  const TPoint layerOrigin = paper->getActiveFlow().viewPos;
  switch (level) {
    case PAINT_LEVEL_Qr1:
    case PAINT_LEVEL_Qr2:
    case PAINT_LEVEL_Qr4: {
      Single threshold = 0;
      SStrokeData last{};
      if (level == PAINT_LEVEL_Qr4) {
        threshold = z > 2 ? Single(4.0 / z) : 1.0f;
        if (paper->StrokeMngr4() != nullptr) last = paper->StrokeMngr4()->getLast();
      } else {
        threshold = z == 0.25 ? 4.0f : z == 0.5 ? 3.0f : 2.0f;
        last = strk.getLastSD();
      }
      // The engines keep their samples in the coordinates of the layer.
      const Single dx = x + Single(layerOrigin.x) - last.x;
      const Single dy = y + Single(layerOrigin.y) - last.y;
      if (cntStroking >= 2 && std::sqrt(dx * dx + dy * dy) <= threshold) return 1;
      (void)addStrokeSampleAtLevel(strk, x, y, prs);
      sBox box;
      paper->getLastUpdateBox(strk, box);
      showStrokeBox(box);
      return 1;
    }
    case PAINT_LEVEL_Qr5: {
      const uint32_t now = FWindow.now();
      if (now - FLastStrokeAddTime < 25 && std::fabs(raw.x - FLastStrokePos.x) <= 1 &&
          std::fabs(raw.y - FLastStrokePos.y) <= 1)
        return 1;
      (void)addStrokeSampleAtLevel(strk, x, y, prs);
      FLastStrokeAddTime = now;
      FLastStrokePos = raw;
      if (FWindow.ghostVisible()) FWindow.EraseGhost();
      sBox box;
      paper->getLastUpdateBox(strk, box);
      if (!EmptyBox(box)) {
        const sBox view = FWindow.paperBoxToView(box);
        FWindow.UpdatePaperView(view);
        FWindow.displayClientView(view);
      }
      if (!FWindow.ghostVisible() && FMain.preferences().BrushGhost)
        FWindow.DrawGhost(FWindow.cursorPos());
      return 1;
    }
    default:
      return 1;
  }
}

void TWindowInput::chkStrokeEnd(Single x, Single y, TStroke& strk, bool tb, bool add,
                                bool AConvert) {
  TPaper* paper = FWindow.paper();
  if (paper == nullptr) return;
  if (FWindow.isEventPlaying() && !strk.m_bDrawShape) return;
  if (AConvert && !correctPosition(x, y, 0, tb)) {
    setSnapEnd();
    return;
  }
  const int32_t ix = int32_t(x);
  const int32_t iy = int32_t(y);
  FMain.SetCursorPaperPos(TPoint{ix, iy});
  nowTabletPaint = false;
  if (!FStroking) {
    // A press and a release without a stroke between them may still have
    // begun a ruler snap; the next stroke begins its own.
    setSnapEnd();
    return;
  }
  const bool throughSnap = FIsSnapping && isSnapFigure() && !FDrawWindowState.has(stSnapFigure);
  if (add && !throughSnap) {
    (void)addStrokeSampleAtLevel(strk, Single(ix), Single(iy), 0);
    sBox box;
    if (paper->getActPaintLevel() == PAINT_LEVEL_Qr5)
      box = RectToBox(paper->LastUpdateRect());
    else
      paper->getLastUpdateBox(strk, box);
    showStrokeBox(box);
  }
  sBox box{{{0, 0, 0, 0}}};
  // Through the snap the ring's last point ends the stroke, in a nested end
  // that merges its own box.
  const bool endedOnRing = throughSnap && snapCircle(sFPos{x, y}, 0, true) && !FStroking;
  // A stroke the ring could not end is not left open.
  if (FStroking) (void)endStrokeAtLevel(strk, box);
  paper->SetModified(true);
  if (!endedOnRing) FWindow.StartMergeThread(BoxToRect(box), true, false);
  FMain.SetLastStroke(FWindow.now());
  setSnapEnd();
}

bool TWindowInput::correctPosition(Single& x, Single& y, Single prs, bool tablet) {
  if (tablet) {
    const TPoint origin = FWindow.clientOrigin();
    x -= Single(origin.x);
    y -= Single(origin.y);
  }
  eDRAWMODE drawMode{};
  const bool figureTool = ToolSubKindToDrawMode(FTool.FToolSubMode(), drawMode);
  const sFPos paper = FWindow.viewToPaper(sFPos{x, y});
  if (FWindow.gridVisible() && canSnapGrid() && !figureTool) {
    sFPos snapped = paper;
    if (!gridSnapStroke(snapped, TPoint{int32_t(x), int32_t(y)})) return false;
    x = snapped.x;
    y = snapped.y;
    return true;
  }
  if (canSnapRuler() && !figureTool) {
    TToolSubKind sk = FTool.FToolSubMode();
    eSYSMODE mode = SYSMODE_PAINT;
    int32_t sub = 0;
    TToolSubKind held{};
    if (FTool.CheckSysMode(mode, sub, false) && OperationClassToSubKind(mode, sub, held)) sk = held;
    if (SubKindToOperationClass(sk) == SYSMODE_PAINT) {
      if (!FStroking) setRulerSnapBegin(x, y);
      const sFPos first = FWindow.viewToPaper(sFPos{Single(FFirstPos.x), Single(FFirstPos.y)});
      sFPos snapped = paper;
      if (!snapPaint(first, snapped, prs, true)) return false;
      x = snapped.x;
      y = snapped.y;
      return true;
    }
    // A temporary tool that does not paint: the position is converted but
    // not snapped.
  }
  x = paper.x;
  y = paper.y;
  return true;
}

bool TWindowInput::gridSnapStroke(sFPos& APaper, TPoint AView) {
  const TPaper* paper = FWindow.paper();
  if (!FWindow.gridVisible() || paper == nullptr) return false;
  if (!FStroking && !FIsSnapping) {
    FFirstPos = AView;
    FSnapBeginPos = APaper;
    FIsSnapping = true;
  }
  const int64_t ddx = int64_t(AView.x) - FFirstPos.x;
  const int64_t ddy = int64_t(AView.y) - FFirstPos.y;
  if (ddx * ddx + ddy * ddy <= 24) return false;
  APaper = FWindow.viewToPaper(sFPos{Single(AView.x), Single(AView.y)});
  if (FStroking) {
    if (FSnapX == -1)
      APaper.y = Single(FSnapY);
    else
      APaper.x = Single(FSnapX);
    return true;
  }
  sRect vis = FWindow.visiblePaperRect();
  if (vis.x1 <= vis.x0 || vis.y1 <= vis.y0) return false;
  const sSize size = paper->PaperSize();
  vis.x0 = std::max(vis.x0, 1);
  vis.y0 = std::max(vis.y0, 1);
  vis.x1 = std::min(vis.x1, size.x - 1);
  vis.y1 = std::min(vis.y1, size.y - 1);
  const sSize g = clampedGridSize(FMain.preferences().gridSize);
  const TPoint crop = FWindow.gridCropping();
  const int32_t t = GridLine(APaper.x, g.x, crop.x, vis.x0, size.x);
  const int32_t d = GridLine(APaper.y, g.y, crop.y, vis.y0, size.y);

  constexpr Single kPi = std::numbers::pi_v<Single>;
  Single a = AngleOfPoints(FFirstPos, AView);
  a += FWindow.viewFlipHorizontal() ? -FWindow.viewRad() : FWindow.viewRad();
  if (a > kPi) a -= 2 * kPi;
  if (a < -kPi) a += 2 * kPi;
  const bool horizontal = std::fabs(a) < kPi / 4 || std::fabs(a) > 3 * kPi / 4;
  if (horizontal) {
    FSnapX = -1;
    FSnapY = d;
    FSnapBeginPos.y = Single(d);
    APaper.y = Single(d);
  } else {
    FSnapX = t;
    FSnapY = -1;
    FSnapBeginPos.x = Single(t);
    APaper.x = Single(t);
  }
  return true;
}
