// The ruler tool's procedures: presses, drags, releases, double clicks and
// hovers on the canvas edit the document's active ruler by its kind.
#include <array>
#include <cmath>
#include <numbers>

#include "main/docwindow/cursorNumbers.h"
#include "main/docwindow/rulerState.h"
#include "main/docwindow/rulerView.h"
#include "main/docwindow/viewGeometry.h"
#include "main/docwindow/windowInput.h"
#include "main/paper/Paper.h"
#include "main/raster/vclUtil.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"
#include "main/rulers/rulerPers.h"

namespace rulerInput {

// The order after None matters: CallForKind uses AKind - 1 as the index into a TKindProcs array,
// so Pers maps to slot 0 and Circle to slot 3.
enum class EKind : uint8_t { None, Pers, Parallel, Radial, Circle };

// The kind of the document's active ruler when it is shown; None otherwise.
EKind ShownKind(const TPaper* APaper) {
  if (!isShowRuler(APaper)) return EKind::None;
  // All three perspective types share one set of procedures.
  switch (activeRulerOf(APaper)->FRulerType) {
    case typeRulerPersOne:
    case typeRulerPersTwo:
    case typeRulerPersThree:
      return EKind::Pers;
    case typeRulerParallel:
      return EKind::Parallel;
    case typeRulerRadiation:
      return EKind::Radial;
    case typeRulerCircle:
      return EKind::Circle;
    default:
      return EKind::None;
  }
}

// A procedure per ruler kind in EKind's order after None; null where the
// kind does nothing.
using TKindProc = void (TWindowInput::*)(uint32_t, TPoint);
using TKindProcs = std::array<TKindProc, 4>;

// The procedure of AKind called; false when no ruler is shown.
bool CallForKind(TWindowInput& AInput, EKind AKind, const TKindProcs& AProcs, uint32_t AShift,
                 TPoint v) {
  if (AKind == EKind::None) return false;
  // An empty slot still counts as a shown ruler. rulerLDown therefore sets FDragging even for a
  // kind that has no press procedure.
  if (const TKindProc proc = AProcs[size_t(AKind) - 1]; proc != nullptr) (AInput.*proc)(AShift, v);
  return true;
}

template <class TRuler>
TRuler* ActiveAs(const TPaper* APaper) {
  // The cast gives null when the active ruler belongs to another class, and every handler below
  // returns early in that case.
  return dynamic_cast<TRuler*>(activeRulerOf(APaper));
}

bool SamePoint(TPoint a, TPoint b) { return a.x == b.x && a.y == b.y; }
sFPos ViewFPos(TPoint v) { return sFPos{Single(v.x), Single(v.y)}; }
bool SameFPos(const sFPos& a, const sFPos& b) { return a.x == b.x && a.y == b.y; }

// The single-precision values of pi / 24 and pi / 12.
constexpr Single kHalfStep = 0.1308997f;
// The angle step used when snapping parallel rulers, which is 15 degrees. kHalfStep offsets the
// angle so that snapping rounds to the nearest step.
constexpr Single kStep = 0.2617994f;

}  // namespace rulerInput

namespace ri = rulerInput;

// ---------------------------------------------------------------------------
// Refreshes shared by the handlers

void TWindowInput::rulerRepaint() {
  // The ruler image is rebuilt before the view image is redrawn, so the view is composed with the
  // ruler's current shape.
  FWindow.RebuildRulerImage();
  FWindow.RedrawViewImage();
  FWindow.Repaint();
}

void TWindowInput::rulerEditShow() {
  FWindow.RebuildRulerImage();
  FWindow.showRulerOptions(true);
  FWindow.Repaint();
}

// The press is stored both in paper space (tmpFPos) and in view space (FFirstPos, FLastpos). Later
// drags measure their movement from tmpFPos, and they skip repeated view positions by comparing
// with FLastpos.
void TWindowInput::rulerGrab(const sFPos& APaper, TPoint v) {
  tmpFPos = APaper;
  tmpFPos2 = APaper;
  FFirstPos = v;
  FLastpos = v;
  FWindow.setIsRulerEditing(true);
}

// The document is marked modified only when the paper reported that it recorded the edit.
void TWindowInput::rulerEditEnd(bool ARecorded) {
  rulerRepaint();
  FWindow.showRulerOptions(false);
  FWindow.setIsRulerEditing(false);
  if (ARecorded) FWindow.SetDocumentModified(true);
}

// ---------------------------------------------------------------------------
// Dispatch

void TWindowInput::rulerLDown(uint32_t AShift, TPoint v) {
  // This runs on every left press with the ruler tool, before the kind dispatch and whether or not
  // a ruler is shown.
  dragMoveObjectExecute();
  using W = TWindowInput;
  // FDragging becomes true only while a ruler is shown.
  if (ri::CallForKind(*this, ri::ShownKind(FWindow.paper()),
                      {&W::persLDown, &W::parallelLDown, &W::radiantLDown, &W::circleLDown}, AShift,
                      v))
    FDragging = true;
}

void TWindowInput::rulerLHold(uint32_t AShift, TPoint v) {
  // The default move handling runs first; the ruler kind's hold procedure then runs on top of it.
  defaultMouseMove(AShift, v);
  using W = TWindowInput;
  (void)ri::CallForKind(*this, ri::ShownKind(FWindow.paper()),
                        {&W::persLHold, &W::parallelLHold, &W::radiantLHold, &W::circleLHold},
                        AShift, v);
}

void TWindowInput::rulerLUp(uint32_t AShift, TPoint v) {
  // Dragging is cleared even when no ruler is shown, so a release always ends the drag state.
  FDragging = false;
  using W = TWindowInput;
  (void)ri::CallForKind(*this, ri::ShownKind(FWindow.paper()),
                        {&W::persLUp, &W::parallelLUp, &W::radiantLUp, &W::circleLUp}, AShift, v);
}

void TWindowInput::rulerDblClk(uint32_t AShift, TPoint v) {
  const ri::EKind kind = ri::ShownKind(FWindow.paper());
  if (kind == ri::EKind::None) {
    defaultLDblClk(AShift, v);
    return;
  }
  // A visible grabber control takes a double click before the ruler does: the click resets its
  // scale instead.
  if (FTool.grabberControlVisible()) {
    FTool.ResetGrabberScale();
    return;
  }
  using W = TWindowInput;
  (void)ri::CallForKind(*this, kind, {&W::persDblClk, &W::parallelDblClk, nullptr, nullptr}, AShift,
                        v);
}

void TWindowInput::rulerMouseMove(uint32_t AShift, TPoint v) {
  // Only perspective and circle rulers have hover handling; the other kinds just get the default
  // move.
  defaultMouseMove(AShift, v);
  using W = TWindowInput;
  (void)ri::CallForKind(*this, ri::ShownKind(FWindow.paper()),
                        {&W::pers_cursorHover, nullptr, nullptr, &W::circle_cursorHover}, AShift,
                        v);
}

void TWindowInput::rulerKeyDown(uint16_t /*AKey*/, uint32_t /*AData*/) {}

void TWindowInput::rulerShow(IGlyphCanvas& ACanvas) {
  // The dotted guide line exists only while a parallel ruler is being rotated and fposList holds
  // its points.
  if (fposList.empty() || ri::ShownKind(FWindow.paper()) != ri::EKind::Parallel) return;
  drawDottedPolyline(ACanvas, 2);
}

// ---------------------------------------------------------------------------
// Perspective rulers

void TWindowInput::persLDown(uint32_t AShift, TPoint v) {
  TPaper* paper = FWindow.paper();
  auto* ruler = ri::ActiveAs<TPerspectiveData>(paper);
  const TViewGeometry* geom = FWindow.rulerViewGeometry();
  if (!canUseRuler(paper) || ruler == nullptr || geom == nullptr) return;
  // These three preparation steps run before getEditCommand, in the same order as in persDblClk,
  // and the handle is picked afterwards.
  ruler->calcRelativeControlPoint();
  setPersRelativePos(*geom, *ruler);
  ruler->prepareMovePoint();
  // This is the paper-space anchor of the drag. Hold and release both measure the total movement
  // from it, not the step since the last event.
  tmpFPos = FWindow.viewToPaper(ri::ViewFPos(v));
  FPersEditShift = AShift;
  TPersEditCommand cmd = pecNone;
  // This fills FPersEditIdx and cmd with the grabbed handle and the action that the shift state
  // selects.
  ruler->getEditCommand(FPersEditIdx, cmd, AShift);
  FPersEditCmd = cmd;
  FLastpos = v;
  FWindow.setIsRulerEditing(true);
}

void TWindowInput::persLHold(uint32_t AShift, TPoint v) {
  auto* ruler = ri::ActiveAs<TPerspectiveData>(FWindow.paper());
  // Repeated events at the same view position are ignored, which avoids rebuilding the images
  // needlessly.
  if (ruler == nullptr || !FWindow.isRulerEditing() || ri::SamePoint(v, FLastpos)) return;
  const sFPos p = FWindow.viewToPaper(ri::ViewFPos(v));
  const sFSize move{p.x - tmpFPos.x, p.y - tmpFPos.y};
  const auto cmd = TPersEditCommand(FPersEditCmd);
  // Floor commands move four corner points together through the floor path. All other commands
  // move the single point at FPersEditIdx.
  if (TPerspectiveData::isFloorCommand(cmd)) {
    sFPos c1, c2, c3, c4;
    ruler->getCorrectposFLoor(c1, c2, AShift, cmd, move, c4, c3);
    ruler->movePointFloor(c1, c2, cmd, c4, c3);
  } else {
    sFPos target;
    ruler->getCorrectpos(move, FPersEditIdx, target, AShift, cmd);
    ruler->movePoint(target, FPersEditIdx, cmd);
  }
  rulerRepaint();
  FLastpos = v;
  // The option panel is shown during the drag so that it follows the live edit.
  FWindow.showRulerOptions(true);
}

void TWindowInput::persLUp(uint32_t AShift, TPoint v) {
  TPaper* paper = FWindow.paper();
  auto* ruler = ri::ActiveAs<TPerspectiveData>(paper);
  if (ruler == nullptr || !FWindow.isRulerEditing()) return;
  const sFPos p = FWindow.viewToPaper(ri::ViewFPos(v));
  const sFSize move{p.x - tmpFPos.x, p.y - tmpFPos.y};
  const auto cmd = TPersEditCommand(FPersEditCmd);
  // No handle grabbed is no edit either: the document refuses command 0.
  if ((move.x == 0 && move.y == 0) || cmd == pecNone) {
    FWindow.setIsRulerEditing(false);
    return;
  }
  const int32_t index = paper->getActiveRulerIndex();
  bool recorded = false;
  if (TPerspectiveData::isFloorCommand(cmd)) {
    sFPos c1, c2, c3, c4;
    ruler->getCorrectposFLoor(c1, c2, AShift, cmd, move, c4, c3);
    // The release recomputes the corrected positions from the final movement and hands them to the
    // document to record.
    recorded = paper->eventPersMoveFloor(index, uint16_t(cmd), c1, c2, c3, c4, true);
  } else {
    sFPos target;
    ruler->getCorrectpos(move, FPersEditIdx, target, AShift, cmd);
    recorded = paper->eventPersMove(index, FPersEditIdx, uint16_t(cmd), target, true);
  }
  // The move is completed after the document call, and this happens whether or not the edit was
  // recorded.
  ruler->completeMovePoint();
  rulerEditEnd(recorded);
}

void TWindowInput::persDblClk(uint32_t AShift, TPoint /*v*/) {
  TPaper* paper = FWindow.paper();
  auto* ruler = ri::ActiveAs<TPerspectiveData>(paper);
  const TViewGeometry* geom = FWindow.rulerViewGeometry();
  if (!canUseRuler(paper) || ruler == nullptr || geom == nullptr) return;
  ruler->calcRelativeControlPoint();
  setPersRelativePos(*geom, *ruler);
  ruler->prepareMovePoint();
  int32_t index = -1;
  TPersEditCommand cmd = pecNone;
  // ssDouble is added to the shift state so that the handle lookup sees a double click. Only the
  // eye-level reset command acts on it.
  ruler->getEditCommand(index, cmd, AShift | ssDouble);
  if (cmd != pecEyeLevelReset) return;
  // The reset is applied to the ruler directly through movePoint.
  ruler->movePoint(sFPos{0, 0}, index, cmd);
  ruler->completeMovePoint();
  rulerRepaint();
  FWindow.showRulerOptions(false);
}

void TWindowInput::pers_cursorHover(uint32_t /*AShift*/, TPoint v) {
  TPaper* paper = FWindow.paper();
  auto* ruler = ri::ActiveAs<TPerspectiveData>(paper);
  if (!canUseRuler(paper) || ruler == nullptr || FWindow.isRulerEditing()) return;
  // The ruler is repainted both when the cursor enters the control points and when it leaves them,
  // because FIsActiveRulerPoint holds the previous state. That way the highlight also clears on
  // leaving.
  const bool inside = ruler->isInsideControlPoints(v);
  if (inside || FIsActiveRulerPoint) {
    rulerRepaint();
  }
  FIsActiveRulerPoint = inside;
}

// ---------------------------------------------------------------------------
// Parallel rulers

void TWindowInput::parallelCorrectPos(const sFPos& AStart, sFPos& AEnd) const {
  // Snapping applies only while the constraint key is held. Equal points have no direction, so
  // they are left as they are.
  if (!figureConstraintKey() || ri::SameFPos(AStart, AEnd)) return;
  const Single dx = AEnd.x - AStart.x;
  const Single dy = AEnd.y - AStart.y;
  Single angle = std::atan2(dy, dx);
  // atan2 returns -pi..pi; adding 2 pi to negative angles gives a range of 0..2 pi.
  if (angle < 0) angle += 2 * std::numbers::pi_v<Single>;
  // Example: an angle of 0.2 gives (0.2 + 0.1309) / 0.2618 = 1.26, truncated to 1, so the end
  // snaps to 15 degrees. An angle of 0.1 gives 0.88, which becomes 0 degrees.
  const Single k = std::trunc((angle + ri::kHalfStep) / ri::kStep);
  // Only the direction is snapped; the distance from the start point is kept.
  const Single r = std::sqrt(dx * dx + dy * dy);
  AEnd.x = AStart.x + r * std::cos(k * ri::kStep);
  AEnd.y = AStart.y + r * std::sin(k * ri::kStep);
}

void TWindowInput::parallelLDown(uint32_t /*AShift*/, TPoint v) {
  TPaper* paper = FWindow.paper();
  auto* ruler = ri::ActiveAs<TParallelData>(paper);
  if (!canUseRuler(paper) || ruler == nullptr) return;
  ruler->prepareRot();
  const sFPos p = FWindow.viewToPaper(ri::ViewFPos(v));
  // When the figure points cannot be started, no edit begins and the ruler-editing flag stays off.
  if (!beginFigurePoints(p)) return;
  FIsClosedLine = false;
  FDrawWindowState.set(stShowGlyph);
  FDrawWindowState.clear(stFirst);
  FFirstFPos = p;
  FLastFPos = p;
  tmpFPos2 = p;
  FWindow.setIsRulerEditing(true);
}

void TWindowInput::parallelLHold(uint32_t /*AShift*/, TPoint v) {
  auto* ruler = ri::ActiveAs<TParallelData>(FWindow.paper());
  // The first two entries of fposList are overwritten below, so fewer than two means there is
  // nothing to update.
  if (ruler == nullptr || !FWindow.isRulerEditing() || fposList.size() < 2) return;
  sFPos end = FWindow.viewToPaper(ri::ViewFPos(v));
  if (ri::SameFPos(end, FLastFPos)) return;
  parallelCorrectPos(FFirstFPos, end);
  // These are the points of the dotted line that rulerShow draws.
  fposList[0] = FFirstFPos;
  fposList[1] = end;
  ruler->rotRuler(FFirstFPos, end, figureConstraintKey());
  rulerEditShow();
  FLastFPos = end;
}

void TWindowInput::parallelLUp(uint32_t /*AShift*/, TPoint v) {
  TPaper* paper = FWindow.paper();
  auto* ruler = ri::ActiveAs<TParallelData>(paper);
  // The glyph flags are cleared before any early return, so the guide line disappears even if no
  // parallel ruler is active.
  FDrawWindowState.clear(stShowGlyph);
  FDrawWindowState.clear(stDirty);
  if (ruler == nullptr || !FWindow.isRulerEditing()) return;
  sFPos end = FWindow.viewToPaper(ri::ViewFPos(v));
  // A release at the press point ends the edit without recording anything.
  if (ri::SameFPos(end, FFirstFPos)) {
    FWindow.setIsRulerEditing(false);
    FWindow.Repaint();
    return;
  }
  parallelCorrectPos(FFirstFPos, end);
  ruler->rotRuler(FFirstFPos, end, figureConstraintKey());
  const bool recorded =
      paper->eventParallelRulerEdit(paper->getActiveRulerIndex(), ruler->FTmpRulerData.angle, true);
  rulerEditEnd(recorded);
}

void TWindowInput::parallelDblClk(uint32_t /*AShift*/, TPoint /*v*/) {
  TPaper* paper = FWindow.paper();
  auto* ruler = ri::ActiveAs<TParallelData>(paper);
  if (ruler == nullptr) return;
  // A double click resets the ruler's angle to 0, and the same 0 is recorded in the document.
  ruler->setAngle(true, 0);
  const bool recorded = paper->eventParallelRulerEdit(paper->getActiveRulerIndex(), 0, true);
  rulerEditEnd(recorded);
}

// ---------------------------------------------------------------------------
// Radial rulers

void TWindowInput::radiantLDown(uint32_t /*AShift*/, TPoint v) {
  TPaper* paper = FWindow.paper();
  auto* ruler = ri::ActiveAs<TRadiantData>(paper);
  if (!canUseRuler(paper) || ruler == nullptr) return;
  ruler->prepareMove();
  const sFPos p = FWindow.viewToPaper(ri::ViewFPos(v));
  rulerGrab(p, v);
  // The ruler jumps to the press point straight away, before any drag.
  ruler->move(p);
  rulerEditShow();
}

void TWindowInput::radiantLHold(uint32_t /*AShift*/, TPoint v) {
  auto* ruler = ri::ActiveAs<TRadiantData>(FWindow.paper());
  if (ruler == nullptr || !FWindow.isRulerEditing() || ri::SamePoint(v, FLastpos)) return;
  ruler->move(FWindow.viewToPaper(ri::ViewFPos(v)));
  rulerEditShow();
  FLastpos = v;
}

void TWindowInput::radiantLUp(uint32_t /*AShift*/, TPoint v) {
  TPaper* paper = FWindow.paper();
  auto* ruler = ri::ActiveAs<TRadiantData>(paper);
  if (ruler == nullptr || !FWindow.isRulerEditing()) return;
  // The release point is recorded as the ruler's final position.
  const bool recorded = paper->eventRadiantRulerMove(paper->getActiveRulerIndex(),
                                                     FWindow.viewToPaper(ri::ViewFPos(v)), true);
  rulerEditEnd(recorded);
}

// ---------------------------------------------------------------------------
// Circle rulers

void TWindowInput::circleLDown(uint32_t /*AShift*/, TPoint v) {
  auto* ruler = ri::ActiveAs<TCircleRulerData>(FWindow.paper());
  if (ruler == nullptr) return;
  // prepareEdit runs before the press is grabbed. Dragging then moves by the total offset from
  // that press.
  ruler->prepareEdit();
  rulerGrab(FWindow.viewToPaper(ri::ViewFPos(v)), v);
}

void TWindowInput::circleLHold(uint32_t AShift, TPoint v) {
  auto* ruler = ri::ActiveAs<TCircleRulerData>(FWindow.paper());
  if (ruler == nullptr || !FWindow.isRulerEditing() || ri::SamePoint(v, FLastpos)) return;
  const sFPos p = FWindow.viewToPaper(ri::ViewFPos(v));
  sFSize move{p.x - tmpFPos.x, p.y - tmpFPos.y};
  // correctMoveVal may change the movement according to the shift state. A correction that ends at
  // zero skips the update, and FLastpos then keeps its old value.
  ruler->correctMoveVal(move, AShift);
  if (move.x == 0 && move.y == 0) return;
  ruler->move(move);
  FLastpos = v;
  rulerEditShow();
}

void TWindowInput::circleLUp(uint32_t AShift, TPoint v) {
  TPaper* paper = FWindow.paper();
  auto* ruler = ri::ActiveAs<TCircleRulerData>(paper);
  if (ruler == nullptr || !FWindow.isRulerEditing()) return;
  const sFPos p = FWindow.viewToPaper(ri::ViewFPos(v));
  sFSize move{p.x - tmpFPos.x, p.y - tmpFPos.y};
  ruler->correctMoveVal(move, AShift);
  if (move.x == 0 && move.y == 0) {
    FWindow.setIsRulerEditing(false);
    return;
  }
  // The command set on the ruler during editing is sent together with the corrected movement.
  const bool recorded = paper->eventCircleRulerEditMove(
      paper->getActiveRulerIndex(), uint16_t(ruler->FEditCommand), move, true);
  // The edit is ended here step by step: the editing flag is cleared, the ruler image rebuilt, the
  // options hidden and the window repainted. The document is marked modified only if the move was
  // recorded.
  FWindow.setIsRulerEditing(false);
  FWindow.RebuildRulerImage();
  FWindow.showRulerOptions(false);
  FWindow.Repaint();
  if (recorded) FWindow.SetDocumentModified(true);
}

void TWindowInput::circle_cursorHover(uint32_t /*AShift*/, TPoint v) {
  TPaper* paper = FWindow.paper();
  auto* ruler = ri::ActiveAs<TCircleRulerData>(paper);
  if (!canUseRuler(paper) || ruler == nullptr || FWindow.isRulerEditing()) return;
  // The window's zoom is passed to the hit test together with the cursor position.
  const bool inside = ruler->isInsideControlPoints(v, Single(FWindow.zoom()));
  if (inside || FIsActiveRulerPoint) {
    rulerRepaint();
  }
  FIsActiveRulerPoint = inside;
  // The move cursor shows while the ruler's centre control is active, and the arrow cursor
  // otherwise.
  FWindow.SetNumberedCursor(ruler->FTmpRulerData.ctrlCenter.isActive ? CR_MOVE : CR_ARROW);
}
