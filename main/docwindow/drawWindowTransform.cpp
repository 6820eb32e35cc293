// The free transform as the window drives it: its start on the selection or
// the selected layers, the handle drags, hover, keys and cursors, the tool
// window's parameter commands, and its end through the document, which
// records the result. The engine (TSelectTransform) belongs to the document;
// the merge thread draws the preview of a layer transform (its transform
// pass), the window draws the frame over the view (viewOverlays.cpp).
#include <cmath>
#include <exception>
#include <new>

#include "main/docwindow/cursorNumbers.h"
#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/raster/rectConvert.h"
#include "main/raster/vclUtil.h"
#include "main/raster/warning.h"
#include "main/transform/selectTransform.h"

namespace {

constexpr const char* kConcaveTransform = "凹みのある形には変形できません。";
constexpr const char* kTextLayerTransform = "テキストレイヤーの変形はできません。";
constexpr const char* kEmptyLayerTransform =
    "レイヤー内に何も含まれていないため変形できません。";
// showTransformEndDialog asks this question, with its two captions set there.
constexpr const char* kApplyTransformQuestion = "変形を適用しますか？";

// The handles are caught within this many view pixels.
constexpr Single kCatchDistance = 10.0f;

constexpr Single kPi = 3.14159265358979323846f;

// fmod keeps its argument's sign, so -30 gives -30 and then 330. The second test catches a tiny
// negative that adding 360 rounds up to exactly 360.0f.
[[nodiscard]] Single WrapDegrees(Single ADegrees) {
  Single d = std::fmod(ADegrees, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

// Relies on the four arrow codes running consecutively from left. transformKeyDown reads left,
// then up, right and down, in that order.
[[nodiscard]] bool IsArrowKey(uint16_t AKey) {
  return AKey >= kVkLeft && AKey <= kVkDown;
}

// A range test from the Shift code through the Menu code.
[[nodiscard]] bool IsModifierKey(uint16_t AKey) {
  return AKey >= kVkShift && AKey <= kVkMenu;
}

}  // namespace

// ---------------------------------------------------------------------------
// Queries and small helpers

int32_t TDrawWindow::TransformCursorNumber(eTransformCommand ACommand, const sFPos& v,
                                           const sFPos& aView, const Single* AScaleAngle) {
  switch (ACommand) {
    case tcMove:
    case tcMoveOneSide:
      return CR_TRANSFORMRECT;
    case tcAnchor:
      return CR_TRANSFORMANCHOR;
    // The pointer's angle around the anchor in view coordinates, negated and wrapped to 0..360,
    // picks one of eight rotation cursors centred on multiples of 45. 100 degrees gives
    // floor(122.5 / 45) = 2; 350 gives 8 % 8 = 0.
    case tcRotate: {
      const Single theta =
          WrapDegrees(-std::atan2(v.y - aView.y, v.x - aView.x) * 180.0f / kPi);
      const int32_t sector = int32_t(std::floor((theta + 22.5f) / 45.0f)) % 8;
      return CR_TRANSFORMROT0 + sector;
    }
    case tcScale:
    case tcScaleProportionally:
    case tcScaleAnchor:
    // Scale cursors point both ways, so opposite angles share one of four: 100 and 280 degrees
    // both give 2. Without a marker angle, 0 is returned and updateTransformCursor keeps the
    // current cursor.
    case tcScaleAnchorProportionally: {
      if (AScaleAngle == nullptr) return 0;
      const Single theta = WrapDegrees(*AScaleAngle);
      const int32_t sector = int32_t(std::floor((theta + 22.5f) / 45.0f)) % 4;
      return CR_TRANSFORMSCALE0 + sector;
    }
    case tcSkew:
    case tcSkewSymmetry:
    case tcSkewAnchor:
    case tcPerspective:
    case tcDistort:
    case tcDistortSymmetry:
    case tcDistortAnchor:
      return CR_TRANSFORMCTRL;
    case tcDoNothing:
      return CR_ARROW;
  }
  return CR_ARROW;
}

// Wraps only past 180, and only once: 120 + 90 = 210 becomes -150, and 170 + 270 = 440 becomes 80.
Single TDrawWindow::AddTransformRotation(Single AValue, Single ADelta) {
  Single value = AValue + ADelta;
  if (value > 180.0f) value -= 360.0f;
  return value;
}

// The flag is mirrored into the merge thread when one exists.
void TDrawWindow::setTransformDrag(bool AValue) {
  FTransformDrag = AValue;
  if (FMerge != nullptr) FMerge->Thread().SetFreeTransformDrag(AValue);
}

// Packs the held modifiers as bits: Alt 1, Ctrl 2, Shift 4. Ctrl with Shift gives 6.
eCommandShiftType TDrawWindow::transformShiftType() const {
  const uint32_t held = FSurface->heldModifiers();
  uint32_t shift = 0;
  if ((held & ssAlt) != 0) shift |= 1u;
  if ((held & ssCtrl) != 0) shift |= 2u;
  if ((held & ssShift) != 0) shift |= 4u;
  return eCommandShiftType(shift);
}

void TDrawWindow::setTransformHint(bool AConcave) {
  // A convex frame clears the hint with an empty string.
  FTransformHint = AConcave ? kConcaveTransform : "";
  FTools->SetStatusHint(FTransformHint);
}

void TDrawWindow::transformAnchorToTools() {
  TSelectTransform* engine = FPaper != nullptr ? FPaper->FreeTransformer() : nullptr;
  if (engine != nullptr) FTools->setTransDat(engine->getMarkerPoints(mtAnchor));
}

// The changed rectangle of an image transform handed to the merge thread.
void TDrawWindow::transformMerge() {
  if (FPaper == nullptr) return;
  ViewHost().StartMergeThread(FPaper->LastUpdateRect(), false);
}

// The ants of a selection transform recomputed over the changed box (AAll:
// the whole view) and the view redrawn.
void TDrawWindow::transformSelectionRefresh(bool AAll) {
  if (FPaper == nullptr) return;
  if (TSelectTransform* engine = FPaper->FreeTransformer(); engine != nullptr)
    engine->SnapViewPoints();
  if (AAll) {
    FView.UpdatePaperView(nullptr, true);
  } else {
    const sBox viewBox = paperBoxToView(SRectToSBox(FPaper->LastUpdateRect()));
    FView.UpdatePaperView(&viewBox, true);
  }
  Repaint();
}

// ---------------------------------------------------------------------------
// Start

bool TDrawWindow::transformSelect() {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  // The thread composites with the document's engines: none appears under it.
  if (FMerge != nullptr) FMerge->StopMergeThread();
  // The document makes the selection transform engine. On failure, nothing else here changes.
  if (!FPaper->doSelectTransform(mmAnisotropic)) return false;
  FTools->EndRulerEdit();
  FTools->InitTransformParam(FPaper->FreeTransformer()->getMarkerPoints(mtAnchor));
  // The current sub mode is kept in FLastToolSubKind so transformEnd can restore it.
  FLastToolSubKind = FTools->ToolSubMode();
  FTools->SetToolSubMode(tskTransformSelection);
  FInput->updateEventProcs(true);
  FTools->UpdateTransformViews(true);
  FTransformMenuInstalled = true;
  // The frame's view points are snapped before the first redraw, so ants and handles show at once.
  FPaper->FreeTransformer()->SnapViewPoints();
  FView.UpdatePaperView(nullptr, true);
  Repaint();
  return true;
}

bool TDrawWindow::transformLayer(bool ARotate) {
  return transformLayer(ARotate ? tmRotate : tmScale);
}

bool TDrawWindow::transformLayer(eTransformMode ATransformMode) {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  // With an engine already running, only its mode changes and nothing restarts.
  if (FPaper->FreeTransformer() != nullptr) return FPaper->SetTransformMode(ATransformMode);
  // A text layer only triggers a warning; the transform still goes on.
  if (FPaper->hasTransformTextLayer(FPaper->ActiveLayer())) ShowWarning(kTextLayerTransform);
  if (FMerge != nullptr) FMerge->StopMergeThread();
  // A failed start is reported with the empty-layer warning.
  if (!FPaper->doSelectedLayersTransform(ATransformMode)) {
    ShowWarning(kEmptyLayerTransform);
    return false;
  }
  TSelectTransform* engine = FPaper->FreeTransformer();
  // Where the layers stood, as for a layer move.
  (void)FInput->saveLayerMovePositions();
  FTools->EndRulerEdit();
  FTools->InitTransformParam(engine->getMarkerPoints(mtAnchor));
  FLastToolSubKind = FTools->ToolSubMode();
  // The merge thread switches to its transform pass to preview the layers. transformEnd switches
  // it back to out-of-view updates.
  if (FMerge != nullptr) FMerge->SetThreadUpdateMode(umTransform);
  FTools->SetToolSubMode(tskTransformSelectionWithLayer);
  FInput->updateEventProcs(true);
  FTransformMenuInstalled = true;
  engine->SnapViewPoints();
  FView.UpdatePaperView(nullptr, true);
  Repaint();
  return true;
}

// ---------------------------------------------------------------------------
// End

void TDrawWindow::transformEnd(bool AApply) {
  const TDrawWindowState st = FInput->state();
  const bool buttonDown = st.has(stLBtn) || st.has(stRBtn) || st.has(stMBtn);
  TSelectTransform* engine = FPaper != nullptr ? FPaper->FreeTransformer() : nullptr;
  // Nothing ends while any mouse button is down. The hint and the menu flag are cleared in every
  // case.
  if (!buttonDown && engine != nullptr) {
    engine->SnapViewPoints();
    // Applying a concave frame is refused with a warning and the transform stays open. Discarding
    // ends it whatever its shape.
    if (AApply && !engine->transformPointsIsConvex()) {
      ShowWarning(kConcaveTransform);
    } else {
      const bool selection = FPaper->isTransformSelection();
      // The last setModified call leaves the flag true when applied and as it was before when
      // discarded.
      const bool wasModified = FPaper->Modified();
      if (FMerge != nullptr) FMerge->StopMergeThread();
      (void)FPaper->doTransformEnd(AApply);
      FTools->SetToolSubMode(FLastToolSubKind);
      if (AApply) (void)setModified(true);
      FView.UpdatePaperView(nullptr, selection);
      Repaint();
      setTransformDrag(false);
      if (FMerge != nullptr) FMerge->SetThreadUpdateMode(umOutOfView);
      ViewHost().StartMergeThread(FPaper->LastUpdateRect(), true);
      FTools->UpdateTransformViews(false);
      (void)setModified(AApply || wasModified);
      FInput->updateEventProcs(true);
      UpdateControls(cursorPos());
    }
  }
  FTransformHint.clear();
  FTools->SetStatusHint(FTransformHint);
  FTransformMenuInstalled = false;
}

int32_t TDrawWindow::showTransformEndDialog() {
  IDrawWindowSurface::STransformEndQuestion question;
  question.Text = kApplyTransformQuestion;
  question.YesCaption = "適用する";
  question.NoCaption = "適用しない";
  return FSurface->AskTransformEnd(question);
}

// ---------------------------------------------------------------------------
// Drags

void TDrawWindow::transformDragStart(uint32_t /*AShift*/, TPoint v) {
  if (FPaper == nullptr || FPaper->FreeTransformer() == nullptr) return;
  setTransformDrag(true);
  FInput->FFirstPos = v;
  const sFPos p = viewToPaper(sFPos{Single(v.x), Single(v.y)});
  (void)FPaper->doTransformDragStart(p, transformShiftType(),
                                     kCatchDistance / Single(zoom()));
  if (FMerge != nullptr) FMerge->StopMergeThread();
  updateTransformCursor(v);
  TDrawWindowState st = FInput->state();
  st.clear(stFirst);
  FInput->SetDrawWindowState(st);
}

void TDrawWindow::transformDrag(uint32_t /*AShift*/, TPoint v) {
  if (FPaper == nullptr) return;
  TSelectTransform* engine = FPaper->FreeTransformer();
  // A move to the same view point does nothing.
  if (engine == nullptr || (v.x == FInput->FLastpos.x && v.y == FInput->FLastpos.y)) return;
  // After a failed step cleared FTransformDrag, moves are ignored until the next drag start.
  if (!FTransformDrag) return;
  try {
    const sFPos p = viewToPaper(sFPos{Single(v.x), Single(v.y)});
    (void)FPaper->doTransformDrag(p);
    FTools->setTransDat(engine->getMarkerPoints(mtAnchor));
    FTools->setTransScale(engine->FScaleW, engine->FScaleH);
    // The angle is sent to the tool window in degrees.
    FTools->setTransAngle(engine->FLastOptAngle * 180.0f / kPi);
    FInput->FLastpos = v;
    // Moving the anchor changes no pixels, so only the frame is redrawn. An image transform merges
    // its changed area; a selection recomputes its ants.
    if (engine->transformCommand() == tcAnchor) {
      engine->SnapViewPoints();
      FView.UpdatePaperView(nullptr, false);
      Repaint();
    } else if (FPaper->isTransformImage()) {
      transformMerge();
    } else {
      transformSelectionRefresh(false);
    }
    engine->SnapViewPoints();
    setTransformHint(!engine->transformPointsIsConvex());
    updateTransformCursor(v);
  } catch (const std::bad_alloc&) {
    ShowWarning(kReportMemory);
    endTransformInput();
  } catch (const std::exception&) {
    ShowWarning(kReportException);
    endTransformInput();
  }
}

void TDrawWindow::endTransformInput() {
  TDrawWindowState st = FInput->state();
  st.clear(stLBtn);
  FInput->SetDrawWindowState(st);
  setTransformDrag(false);
}

void TDrawWindow::transformDragEnd(uint32_t /*AShift*/, TPoint /*v*/) {
  TDrawWindowState st = FInput->state();
  st.clear(stLBtn);
  FInput->SetDrawWindowState(st);
  if (FPaper == nullptr) return;
  TSelectTransform* engine = FPaper->FreeTransformer();
  if (engine == nullptr) return;
  if (engine->transformCommand() != tcAnchor) {
    // The merge thread must be idle before the document finishes the drag.
    WaitMergeIdle();
    (void)FPaper->doTransformDragEnd();
    if (FPaper->isTransformImage()) {
      // For an image, the drag flag is cleared before the final merge starts.
      setTransformDrag(false);
      transformMerge();
    } else {
      transformSelectionRefresh(true);
    }
    engine->SnapViewPoints();
    setTransformHint(!engine->transformPointsIsConvex());
  } else {
    // The anchor moved: nothing to merge, the frame only.
    setTransformDrag(false);
  }
  st = FInput->state();
  st.clear(stFirst);
  FInput->SetDrawWindowState(st);
}

void TDrawWindow::transformHover(uint32_t /*AShift*/, TPoint v) {
  if (FPaper == nullptr || FSurface->spaceHeld()) return;
  TSelectTransform* engine = FPaper->FreeTransformer();
  if (engine == nullptr) return;
  const TDrawWindowState st = FInput->state();
  if (st.has(stHookSysMode) && !st.has(stMBtn)) return;
  const sFPos p = viewToPaper(sFPos{Single(v.x), Single(v.y)});
  // Sets the engine's current marker from the point, so the cursor matches the handle under the
  // pointer.
  engine->setMarkerTypeInPos(&p, kCatchDistance / Single(zoom()));
  updateTransformCursor(v);
}

void TDrawWindow::transformDblClk(uint32_t /*AShift*/, TPoint /*v*/) {
  TDrawWindowState st = FInput->state();
  st.clear(stLBtn);
  st.clear(stRBtn);
  st.clear(stMBtn);
  FInput->SetDrawWindowState(st);
  transformEnd(true);
}

void TDrawWindow::updateTransformCursor(TPoint v) {
  if (FPaper == nullptr) return;
  TSelectTransform* engine = FPaper->FreeTransformer();
  if (engine == nullptr) return;
  const bool leftDown = FInput->state().has(stLBtn);
  const eTransformCommand command =
      leftDown ? engine->transformCommand() : engine->GetTransformCommand(transformShiftType());
  const sFPos aView = paperToView(engine->getMarkerPoints(mtAnchor));
  Single angle = 0;
  const Single* scaleAngle = nullptr;
  const eMarkerType marker = engine->FMarkerTypeNow;
  if (engine->getCurAngle(marker, TSelectTransform::getSymmetricMarker(marker), &angle)) {
    // The marker's angle in degrees plus the view rotation, so scale cursors follow a rotated
    // view.
    angle = angle * 180.0f / kPi + viewDegree();
    scaleAngle = &angle;
  }
  const int32_t number =
      TransformCursorNumber(command, sFPos{Single(v.x), Single(v.y)}, aView, scaleAngle);
  if (number == 0) return;
  SDrawWindowCursor cursor;
  cursor.Kind = EDrawWindowCursor::Numbered;
  cursor.Number = number;
  // While the left button is down, capture is released for the cursor change and taken again
  // afterwards.
  if (leftDown) FSurface->SetMouseCapture(false);
  FSurface->SetCursor(cursor);
  if (leftDown) FSurface->SetMouseCapture(true);
}

// ---------------------------------------------------------------------------
// Keys

void TDrawWindow::transformCommandChanged() {
  // An image transform merges its changed area; a selection recomputes its ants and redraws.
  if (FPaper->isTransformImage()) {
    setTransformDrag(false);
    transformMerge();
  } else {
    transformSelectionRefresh(false);
  }
}

void TDrawWindow::transformKeyDown(uint16_t AKey, uint32_t /*AData*/) {
  if (FPaper == nullptr || FPaper->FreeTransformer() == nullptr) return;
  IMainWindowServices& main = FInput->mainWindow();
  // The status timer is paused for the key, and SEnable's destructor resumes it on every return.
  main.SetStatusTimer(false);
  struct SEnable {
    IMainWindowServices& main;
    ~SEnable() { main.SetStatusTimer(true); }
  } enable{main};
  if (IsArrowKey(AKey)) {
    // Arrow keys nudge the frame one unit: left -1 in x, up -1 in y, right +1 in x, down +1 in y.
    TPoint offset{0, 0};
    switch (AKey) {
      case kVkLeft: offset.x = -1; break;
      case kVkLeft + 1: offset.y = -1; break;
      case kVkLeft + 2: offset.x = 1; break;
      default: offset.y = 1; break;
    }
    (void)FPaper->doTransformKeyMove(offset);
    transformAnchorToTools();
    transformCommandChanged();
    return;
  }
  // Modifiers change the command only while the left button is down.
  if (IsModifierKey(AKey) && FInput->state().has(stLBtn)) {
    TSelectTransform* engine = FPaper->FreeTransformer();
    if (FPaper->changeTransformCommand(engine->GetTransformCommand(transformShiftType()), true))
      transformCommandChanged();
  }
}

void TDrawWindow::transformModifierChanged() {
  // Shift stands in for any modifier key, so the command is read again from the modifiers held
  // now.
  transformKeyDown(kVkShift, 0);
}

void TDrawWindow::transformKeyUp(uint16_t AKey, uint32_t AData) {
  // Releasing a modifier reads the command again the same way; other keys are ignored.
  if (IsModifierKey(AKey)) transformKeyDown(AKey, AData);
}

// ---------------------------------------------------------------------------
// The tool window's parameter commands

void TDrawWindow::changeTransformParamStart() {
  // The drag flag stays set while the tool window edits, until changeTransformParamEnd clears it.
  setTransformDrag(true);
}

void TDrawWindow::changeTransformParamEnd() {
  if (FPaper == nullptr || FPaper->FreeTransformer() == nullptr) return;
  setTransformDrag(false);
  // Only an image transform merges at the end.
  if (FPaper->isTransformImage()) transformMerge();
}

void TDrawWindow::setPerspectiveRatio(uint32_t ARatio) {
  if (FPaper == nullptr || !FPaper->doTransformPerspective(ARatio)) return;
  if (FPaper->isTransformImage()) transformMerge();
}

void TDrawWindow::TransformFlipLR() {
  if (FPaper == nullptr || !FPaper->doTransformFlipLR()) return;
  // A selection refreshes its ants over the changed box; an image merges it.
  if (FPaper->isTransformSelection()) transformSelectionRefresh(false);
  if (FPaper->isTransformImage()) transformMerge();
}

void TDrawWindow::TransformFlipTB() {
  if (FPaper == nullptr || !FPaper->doTransformFlipTB()) return;
  if (FPaper->isTransformSelection()) transformSelectionRefresh(false);
  if (FPaper->isTransformImage()) transformMerge();
}

void TDrawWindow::TransformRotate90() {
  // 90 is added and wrapped: 100 gives 190, which becomes -170.
  FTools->SetFreeTransformRotation(AddTransformRotation(FTools->FreeTransformRotation(), 90));
}

void TDrawWindow::TransformRotate180() {
  FTools->SetFreeTransformRotation(AddTransformRotation(FTools->FreeTransformRotation(), 180));
}

// Adds 270: from 0 this gives 270 - 360 = -90.
void TDrawWindow::TransformRotate270() {
  FTools->SetFreeTransformRotation(AddTransformRotation(FTools->FreeTransformRotation(), 270));
}
