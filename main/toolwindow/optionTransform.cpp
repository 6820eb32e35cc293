/*
 * Keeps the option panel's free-transform and ruler controls in step with a running transform or
 * the active ruler of a document window. The classic TNumMngr models and the frames report each
 * change by TOptionSender. Each handler looks up the host's window, document and transformer or
 * ruler afresh, sends a command, and asks the window to redraw. Values coming back from the
 * document are written under a TPaletteGuard that sets psOptionUpdate, and the change handlers
 * return early while that flag is set or a replay runs. This keeps written values from being sent
 * back as user edits.
 */
#include "main/toolwindow/optionTransform.h"

#include <algorithm>
#include <cmath>

#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/rulerData.h"
#include "main/rulers/rulerPers.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295769;
// ClassicRadians multiplies in single precision, while FrameRadians converts in double and narrows
// once. The two paths can differ in the last bits for the same degrees.
constexpr Single kPiSingle = 3.14159265358979323846f;

// The classic angles: degrees x pi / 180 in single precision.
[[nodiscard]] Single ClassicRadians(Single ADegrees) { return ADegrees * kPiSingle / 180.0f; }

[[nodiscard]] Single FrameRadians(double ADegrees) { return Single(ADegrees * kDegToRad); }

// A guide opacity in percent as the ruler's density byte, truncated.
[[nodiscard]] uint8_t OpacityToDens(double APercent) {
  // Example: 50 percent gives 127.5, truncated to 127. NaN or a negative fails d > 0 and gives 0,
  // and anything at or above 100 percent gives 255.
  const double d = std::trunc(APercent / 100.0 * 255.0);
  if (!(d > 0)) return 0;
  if (d >= 255) return 255;
  return uint8_t(d);
}

[[nodiscard]] bool IsPerspective(const TRulerData& ARuler) {
  // Relies on the three perspective ruler types being consecutive in the enum.
  return ARuler.FRulerType >= typeRulerPersOne && ARuler.FRulerType <= typeRulerPersThree;
}

// Only the angle models wrap, over the same range as their limits, so ±180 meet.
void SetupClassicModel(TNumMngr& AModel, float AMin, float AMax, float ADefault, bool AWrap) {
  (void)AModel.SetValues(ADefault, AMin, AMax);
  AModel.SetValueDefault(ADefault);
  if (AWrap) (void)AModel.SetWraps(nullptr, true, AMin, AMax);
}

// The datum range of a paper side W: (-W) div 2 .. W + W div 2, centre and
// default W div 2 (div truncating toward zero).
void SetupDatumRange(TNumMngr& AModel, int32_t AW) {
  // Example: W = 1001 gives a range of -500 .. 1501 centred on 500. The maximum is summed in 64
  // bits so a side near the integer limit cannot overflow before the float conversion.
  const auto min = float(-AW / 2);
  const auto max = float(int64_t(AW) + AW / 2);
  const auto centre = float(AW / 2);
  AModel.SetValueMax(max);
  AModel.SetValueMin(min);
  AModel.SetWrapMin(min);
  AModel.SetWrapMax(max);
  AModel.SetValueCenter(centre);
  AModel.SetValueDefault(centre);
}

}  // namespace

TOptionTransformState::TOptionTransformState(TPaletteStatus& APalStat, IOptionTransformHost& AHost)
    : FPalStat(APalStat), FHost(AHost) {
  // Offsets span ±10000 with default 0, the scales 0 .. 1600 percent with default 100, and the
  // rotation and both shears ±180 degrees with wrap.
  SetupClassicModel(NumOptDatXRange, -10000, 10000, 0, false);
  SetupClassicModel(NumOptDatYRange, -10000, 10000, 0, false);
  SetupClassicModel(NumOptScaleWRange, 0, 1600, 100, false);
  SetupClassicModel(NumOptScaleHRange, 0, 1600, 100, false);
  SetupClassicModel(NumOptRotRange, -180, 180, 0, true);
  SetupClassicModel(NumOptShrHRange, -180, 180, 0, true);
  SetupClassicModel(NumOptShrVRange, -180, 180, 0, true);
  // Every classic model's change event is routed to TransformParamChange with its own sender. The
  // lambdas capture this, which holds because the models are members of this object.
  const auto bind = [this](TNumMngr& AModel, TOptionSender ASender) {
    AModel.OnChange = [this, ASender](TNumMngr&) { TransformParamChange(ASender); };
  };
  bind(NumOptDatXRange, TOptionSender::OptDatX);
  bind(NumOptDatYRange, TOptionSender::OptDatY);
  bind(NumOptScaleWRange, TOptionSender::OptScaleW);
  bind(NumOptScaleHRange, TOptionSender::OptScaleH);
  bind(NumOptRotRange, TOptionSender::OptRot);
  bind(NumOptShrHRange, TOptionSender::OptShrH);
  bind(NumOptShrVRange, TOptionSender::OptShrV);
}

TNumMngr* TOptionTransformState::ClassicModel(TOptionSender AControl) {
  switch (AControl) {
    case TOptionSender::OptDatX: return &NumOptDatXRange;
    case TOptionSender::OptDatY: return &NumOptDatYRange;
    case TOptionSender::OptScaleW: return &NumOptScaleWRange;
    case TOptionSender::OptScaleH: return &NumOptScaleHRange;
    case TOptionSender::OptRot: return &NumOptRotRange;
    case TOptionSender::OptShrH: return &NumOptShrHRange;
    case TOptionSender::OptShrV: return &NumOptShrVRange;
    default: return nullptr;
  }
}

// Returns all null unless the window, its document and its transformer all exist. Callers test
// only engine, which is set last, so a non-null engine means window and document are set too.
TOptionTransformState::SRunning TOptionTransformState::Running() const {
  SRunning r;
  IOptionTransformWindow* window = FHost.Window();
  if (window == nullptr) return r;
  IOptionTransformDocument* document = window->Document();
  if (document == nullptr) return r;
  IOptionTransformEngine* engine = document->FreeTransformer();
  if (engine == nullptr) return r;
  r.window = window;
  r.document = document;
  r.engine = engine;
  return r;
}

// ---------------------------------------------------------------------------
// The classic values

void TOptionTransformState::TransformParamChange(TOptionSender ASender) {
  // Ignored during replay, during guarded writes, and during the linked scale write below. Without
  // that last check, the partner model's change event would send a second scale command.
  if (FHost.IsPlay() || FPalStat.Contains(psOptionUpdate) || FLinkedScaleWrite) return;
  const SRunning run = Running();
  if (run.engine == nullptr) return;
  // Every command carries the current rotation from the rotation model, whatever the sender.
  const Single angle = ClassicRadians(NumOptRotRange.GetValue());
  eTransformCommand command = tcDoNothing;
  Single u = 0;
  Single v = 0;
  switch (ASender) {
    case TOptionSender::OptDatX:
      command = tcAnchor;
      u = NumOptDatXRange.GetValue();
      // An anchor edit changes one coordinate; the other comes from the engine so it stays where
      // it is.
      v = run.engine->Anchor().y;
      break;
    case TOptionSender::OptDatY:
      command = tcAnchor;
      u = run.engine->Anchor().x;
      v = NumOptDatYRange.GetValue();
      break;
    case TOptionSender::OptScaleW:
    case TOptionSender::OptScaleH: {
      const bool width = ASender == TOptionSender::OptScaleW;
      TNumMngr& changed = width ? NumOptScaleWRange : NumOptScaleHRange;
      TNumMngr& other = width ? NumOptScaleHRange : NumOptScaleWRange;
      if (changed.GetValue() == 0) {
        // A frame of no width cannot be turned back: 0.1 % instead, which
        // arrives here again through the model's own change event.
        changed.SetValue(0.1f);
        return;
      }
      // With FScaleFix the other side takes the same percent, for example width 150 sets height
      // 150. The flag is saved and restored instead of cleared so that a nested call leaves it as
      // it was.
      if (FScaleFix) {
        const bool was = FLinkedScaleWrite;
        FLinkedScaleWrite = true;
        other.SetValue(changed.GetValue());
        FLinkedScaleWrite = was;
      }
      command = tcScale;
      // Both sides are read after the linked write, so the command carries the pair as now shown.
      u = NumOptScaleWRange.GetValue();
      v = NumOptScaleHRange.GetValue();
      break;
    }
    case TOptionSender::OptRot:
      // u and v stay 0; the rotation travels in the angle argument.
      command = tcRotate;
      break;
    case TOptionSender::OptShrH:
      command = tcSkew;
      u = ClassicRadians(NumOptShrHRange.GetValue());
      // A shear edit sets one axis; the other keeps the engine's current distortion.
      v = run.engine->DistortionV();
      break;
    case TOptionSender::OptShrV:
      command = tcSkew;
      u = run.engine->DistortionH();
      v = ClassicRadians(NumOptShrVRange.GetValue());
      break;
    // Any other sender still reaches the engine, as tcDoNothing with the current angle.
    default:
      break;
  }
  // The linked write above may have ended the transform through its own
  // change event (it cannot today, but the engine is looked up again).
  const SRunning now = Running();
  if (now.engine == nullptr) return;
  now.engine->changeTransformParam(command, u, v, angle);
  now.window->UpdatePaperView();
}

void TOptionTransformState::OptTransPopupClose(TOptionSender ASender) {
  const SRunning run = Running();
  if (run.engine == nullptr) return;
  // The start points are saved for every sender; only the width, height and rotation models then
  // store their final value in the engine.
  run.engine->saveTransStartPoints();
  switch (ASender) {
    case TOptionSender::OptScaleW: run.engine->SetScaleW(NumOptScaleWRange.GetValue()); break;
    case TOptionSender::OptScaleH: run.engine->SetScaleH(NumOptScaleHRange.GetValue()); break;
    case TOptionSender::OptRot:
      run.engine->SetLastOptAngle(ClassicRadians(NumOptRotRange.GetValue()));
      break;
    default: break;
  }
}

void TOptionTransformState::BtnTransformApplyClick() {
  if (IOptionTransformWindow* window = FHost.Window(); window != nullptr) window->transformEnd(true);
}

void TOptionTransformState::BtnTransformCancelClick() {
  if (IOptionTransformWindow* window = FHost.Window(); window != nullptr) window->transformEnd(false);
}

// ---------------------------------------------------------------------------
// What the document window calls

void TOptionTransformState::InitTransformParam(const sFPos& AAnchor) {
  IOptionTransformWindow* window = FHost.Window();
  IOptionTransformDocument* document = window != nullptr ? window->Document() : nullptr;
  if (document == nullptr) return;
  const sSize paper = document->PaperSize();
  // Keeps the values initView writes into the frame from coming back as edits.
  TPaletteGuard guard(FPalStat, psOptionUpdate);
  // The frame takes the anchor's y before its x.
  FHost.FreeTransformFrame().initView(paper.x, paper.y, AAnchor.y, AAnchor.x);
}

void TOptionTransformState::WriteFrameValue(TOptionSender AControl, double AValue) {
  IFreeTransformFrame& frame = FHost.FreeTransformFrame();
  // Skips the write when the control already shows the value.
  if (frame.Value(AControl) != AValue) frame.SetValue(AControl, AValue);
}

void TOptionTransformState::setTransScale(Single AWidth, Single AHeight) {
  TPaletteGuard guard(FPalStat, psOptionUpdate);
  WriteFrameValue(TOptionSender::TransWidth, AWidth);
  WriteFrameValue(TOptionSender::TransHeight, AHeight);
}

void TOptionTransformState::setTransAngle(Single ADegrees) {
  TPaletteGuard guard(FPalStat, psOptionUpdate);
  WriteFrameValue(TOptionSender::TransRot, ADegrees);
}

void TOptionTransformState::setTransDat(const sFPos& AAnchor) {
  TPaletteGuard guard(FPalStat, psOptionUpdate);
  WriteFrameValue(TOptionSender::TransX, AAnchor.x);
  WriteFrameValue(TOptionSender::TransY, AAnchor.y);
}

void TOptionTransformState::setTransDist(Single AHorizontal, Single AVertical) {
  TPaletteGuard guard(FPalStat, psOptionUpdate);
  // Shears go to the classic models, not the frame. The guard stops their OnChange from sending
  // tcSkew back to the engine.
  NumOptShrHRange.SetValue(AHorizontal);
  NumOptShrVRange.SetValue(AVertical);
}

void TOptionTransformState::setTransPopup() {
  IOptionTransformWindow* window = FHost.Window();
  IOptionTransformDocument* document = window != nullptr ? window->Document() : nullptr;
  if (document == nullptr) return;
  const sSize paper = document->PaperSize();
  // A value clamped into the new range is no user's change.
  TPaletteGuard guard(FPalStat, psOptionUpdate);
  // The datum ranges follow the current paper size; see SetupDatumRange for the numbers.
  SetupDatumRange(NumOptDatXRange, paper.x);
  SetupDatumRange(NumOptDatYRange, paper.y);
}

Single TOptionTransformState::FreeTransformRotation() const {
  return Single(FHost.FreeTransformFrame().Value(TOptionSender::TransRot));
}

void TOptionTransformState::SetFreeTransformRotation(Single ADegrees) {
  FHost.FreeTransformFrame().SetValue(TOptionSender::TransRot, ADegrees);
}

void TOptionTransformState::initTextEdit(bool AEnabled) {
  // Enables or disables each text-edit panel by index, assuming TTextEditPanel numbers them 0 ..
  // kTextEditPanelCount - 1.
  for (int32_t i = 0; i < kTextEditPanelCount; ++i)
    FHost.SetPanelEnabled(TTextEditPanel(i), AEnabled);
}

// ---------------------------------------------------------------------------
// The free-transform frame

void TOptionTransformState::FreeTransformFrameChange(TOptionSender ASender) {
  if (FHost.IsPlay() || FPalStat.Contains(psOptionUpdate)) return;
  const SRunning run = Running();
  if (run.engine == nullptr) return;
  IFreeTransformFrame& frame = FHost.FreeTransformFrame();
  bool ended = false;
  {
    // The window is updated before the guard is taken. The guard then keeps every frame write in
    // this block, such as the linked scale, from re-entering this handler.
    run.window->Update();
    TPaletteGuard guard(FPalStat, psOptionUpdate);
    const Single angle = FrameRadians(frame.Value(TOptionSender::TransRot));
    const bool fixed = frame.Checked(TOptionSender::TransFix);
    // The proportional flag reaches the engine for every sender, including TransFix, which sends
    // nothing else.
    run.engine->SetForceScaleProportionally(fixed);
    bool hasCommand = false;
    eTransformCommand command = tcDoNothing;
    Single x = 0;
    Single y = 0;
    switch (ASender) {
      case TOptionSender::TransX:
        hasCommand = true;
        command = tcAnchor;
        x = Single(frame.Value(TOptionSender::TransX));
        y = run.engine->Anchor().y;
        break;
      case TOptionSender::TransY:
        hasCommand = true;
        command = tcAnchor;
        x = run.engine->Anchor().x;
        y = Single(frame.Value(TOptionSender::TransY));
        break;
      case TOptionSender::TransWidth:
      case TOptionSender::TransHeight: {
        const bool width = ASender == TOptionSender::TransWidth;
        const TOptionSender other = width ? TOptionSender::TransHeight : TOptionSender::TransWidth;
        const Single changed = Single(frame.Value(ASender));
        if (changed == 0) {
          // Checked before the linked side is written, which would else
          // show a scale the transform never takes.
          frame.SetValue(ASender, 0.1);
          // Under the guard the 0.1 written above does not come back here, so no scale command is
          // sent for it.
          return;
        }
        Single linked = Single(frame.Value(other));
        if (fixed) {
          // Example: with a ratio of 0.5, a width of 200 writes a height of 100, and the scale
          // command gets (200, 100).
          linked = changed * frame.FixedRatio();
          frame.SetValue(other, linked);
        }
        hasCommand = true;
        command = tcScale;
        x = width ? changed : linked;
        y = width ? linked : changed;
        break;
      }
      case TOptionSender::TransRot:
        hasCommand = true;
        command = tcRotate;
        break;
      case TOptionSender::TransFix:
        break;
      case TOptionSender::TransPers:
        run.window->setPerspectiveRatio(
            uint32_t(std::max(0.0, std::floor(frame.Value(TOptionSender::TransPers)))));
        break;
      case TOptionSender::TransFlipLR:
        run.window->TransformFlipLR();
        break;
      case TOptionSender::TransFlipTB:
        run.window->TransformFlipTB();
        break;
      case TOptionSender::TransOk:
      case TOptionSender::TransCancel:
        run.window->transformEnd(ASender == TOptionSender::TransOk);
        // The option view is refreshed after the block, once the guard has released
        // psOptionUpdate.
        ended = true;
        break;
      default:
        // Any other sender returns without a transform or a merge.
        return;
    }
    if (hasCommand) (void)run.document->doTransform(command, x, y, angle);
    // Anchor edits and the fix toggle skip the merge thread; every other handled sender starts it
    // for the document's last updated rectangle.
    if (ASender != TOptionSender::TransX && ASender != TOptionSender::TransY &&
        ASender != TOptionSender::TransFix) {
      // The window may have lost its document meanwhile (an apply that
      // closed it): looked up again.
      if (IOptionTransformWindow* window = FHost.Window(); window != nullptr) {
        if (IOptionTransformDocument* document = window->Document(); document != nullptr)
          window->StartMergeThread(document->LastUpdateRect(), true, false);
      }
    }
  }
  if (ended) FHost.UpdateOptionView(true);
}

void TOptionTransformState::FreeTransformEditEnter() {
  const SRunning run = Running();
  // Brackets an edit box's focus with the window's start and end of a parameter change, and only
  // while a transform runs.
  if (run.engine != nullptr) run.window->changeTransformParamStart();
}

void TOptionTransformState::FreeTransformEditExit() {
  const SRunning run = Running();
  if (run.engine != nullptr) run.window->changeTransformParamEnd();
}

// ---------------------------------------------------------------------------
// The ruler frame

TOptionTransformState::SRuler TOptionTransformState::ActiveRuler() const {
  SRuler r;
  // Empty during replay or guarded writes, so every ruler handler ignores those cases.
  if (FHost.IsPlay() || FPalStat.Contains(psOptionUpdate)) return r;
  IOptionTransformWindow* window = FHost.Window();
  if (window == nullptr) return r;
  IOptionTransformDocument* document = window->Document();
  if (document == nullptr) return r;
  TRulerData* ruler = document->getActiveRulerData();
  if (ruler == nullptr) return r;
  r.window = window;
  r.document = document;
  r.ruler = ruler;
  return r;
}

void TOptionTransformState::RulerRedraw(IOptionTransformWindow& AWindow) {
  // The ruler image is rebuilt before it is blitted to the paper view and repainted.
  AWindow.makeRulerImage();
  AWindow.BltPaperView();
  AWindow.Repaint();
}

void TOptionTransformState::RulerFrameChange(TOptionSender ASender) {
  const SRuler act = ActiveRuler();
  if (act.ruler == nullptr) return;
  IRulerFrame& frame = FHost.RulerFrame();
  TRulerData& ruler = *act.ruler;
  {
    TPaletteGuard guard(FPalStat, psOptionUpdate);
    // Read for every sender but used only by the rotation branches.
    const Single angle = FrameRadians(frame.Value(TOptionSender::RulerRot));
    if (ASender == TOptionSender::RulerOpacity) {
      // Every kind previews its opacity.
      ruler.setTmpDens(OpacityToDens(frame.Value(TOptionSender::RulerOpacity)));
    } else if (IsPerspective(ruler)) {
      auto& pers = static_cast<TPerspectiveData&>(ruler);
      if (ASender == TOptionSender::RulerRot) pers.rotEyeLevel(pecEyeLevelAngle, angle);
      if (ASender == TOptionSender::RulerLockHeight)
        pers.FLockHeight = frame.Checked(TOptionSender::RulerLockHeight);
    } else if (ruler.FRulerType == typeRulerParallel) {
      auto& parallel = static_cast<TParallelData&>(ruler);
      if (ASender == TOptionSender::RulerRot) parallel.setAngle(true, angle);
      if (ASender == TOptionSender::RulerSnapWay) {
        const int32_t way = frame.ItemIndex(TOptionSender::RulerSnapWay);
        // A combo box without a selection names no direction.
        if (way >= proWay1 && way <= proWay3) {
          parallel.setSnapWay(TParallelRulerSnapWay(way), true);
          (void)act.document->eventParallelChangeSnapWay(ruler.FIndex, uint8_t(way), true);
        }
      }
    } else if (ruler.FRulerType == typeRulerCircle) {
      auto& circle = static_cast<TCircleRulerData&>(ruler);
      if (ASender == TOptionSender::RulerRot) circle.setAngle(true, angle);
      if (ASender == TOptionSender::RulerDiameterX || ASender == TOptionSender::RulerDiameterY)
        circle.setRadius(sFSize{Single(frame.Value(TOptionSender::RulerDiameterX) / 2),
                                Single(frame.Value(TOptionSender::RulerDiameterY) / 2)},
                         true);
    }
  }
  RulerRedraw(*act.window);
}

void TOptionTransformState::RulerEditStart(TOptionSender ASender, bool /*ATrackbar*/) {
  const SRuler act = ActiveRuler();
  // An edit starts only for an active ruler with the frame visible.
  if (act.ruler == nullptr || !FHost.RulerFrame().Visible()) return;
  act.window->setIsRulerEditing(true);
  const bool rotOrOpacity =
      ASender == TOptionSender::RulerRot || ASender == TOptionSender::RulerOpacity;
  if (IsPerspective(*act.ruler)) {
    // Perspective rulers prepare for rotation or opacity; circle rulers also for diameters;
    // parallel rulers need no preparation.
    if (rotOrOpacity) static_cast<TPerspectiveData&>(*act.ruler).prepareMovePoint();
  } else if (act.ruler->FRulerType == typeRulerCircle) {
    if (rotOrOpacity || ASender == TOptionSender::RulerDiameterX ||
        ASender == TOptionSender::RulerDiameterY)
      static_cast<TCircleRulerData&>(*act.ruler).prepareEdit();
  }
}

void TOptionTransformState::RulerCommit(TOptionSender ASender, bool ATrackbar) {
  const SRuler act = ActiveRuler();
  IRulerFrame& frame = FHost.RulerFrame();
  if (act.ruler == nullptr || !frame.Visible()) return;
  // An edit box commits only while the frame reports an edit in progress, whereas a trackbar
  // always commits.
  if (!ATrackbar && !frame.IsEditing()) return;
  TRulerData& ruler = *act.ruler;
  IOptionTransformDocument& doc = *act.document;
  const int32_t index = ruler.FIndex;
  if (ASender == TOptionSender::RulerRot) {
    const Single angle = FrameRadians(frame.Value(TOptionSender::RulerRot));
    if (IsPerspective(ruler)) {
      auto& pers = static_cast<TPerspectiveData&>(ruler);
      // Compared with the saved angle, so an unchanged value sends no document event and completes
      // no move.
      if (angle != pers.FEyeLevel.angle) {
        pers.rotEyeLevel(pecEyeLevelAngle, angle);
        (void)doc.eventPersRot(index, angle, true);
        pers.completeMovePoint();
      }
    } else if (ruler.FRulerType == typeRulerParallel) {
      if (angle != static_cast<TParallelData&>(ruler).FRulerData.angle)
        (void)doc.eventParallelRulerEdit(index, angle, true);
    } else if (ruler.FRulerType == typeRulerCircle) {
      const SCircleRulerData& stored = static_cast<TCircleRulerData&>(ruler).FRulerData;
      if (angle != stored.angle) (void)doc.eventCircleRulerEditOpt(index, angle, stored.radius, true);
    }
  } else if (ASender == TOptionSender::RulerOpacity) {
    const uint8_t dens = OpacityToDens(frame.Value(TOptionSender::RulerOpacity));
    // Compared with the saved FDens, not the preview density set while dragging.
    if (dens != ruler.FDens) {
      ruler.setTmpDens(dens);
      (void)doc.eventRulerChangeDens(index, dens, true);
    }
  } else if (ATrackbar && ruler.FRulerType == typeRulerCircle &&
             (ASender == TOptionSender::RulerDiameterX ||
              ASender == TOptionSender::RulerDiameterY)) {
    const SCircleRulerData& stored = static_cast<TCircleRulerData&>(ruler).FRulerData;
    const sFSize radius{Single(frame.Value(TOptionSender::RulerDiameterX) / 2),
                        Single(frame.Value(TOptionSender::RulerDiameterY) / 2)};
    if (radius.x != stored.radius.x || radius.y != stored.radius.y)
      (void)doc.eventCircleRulerEditOpt(index, stored.angle, radius, true);
  }
  // The editing flag is cleared and the ruler redrawn whether or not anything was committed.
  act.window->setIsRulerEditing(false);
  RulerRedraw(*act.window);
}

void TOptionTransformState::updateOptionRuler(bool AUseEditData) {
  IRulerFrame& frame = FHost.RulerFrame();
  TRulerData* ruler = nullptr;
  // The frame has a ruler only in the ruler sub-mode, outside replay and guarded writes; in any
  // other case it is hidden.
  if (FHost.ToolSubMode() == tskRuler && !FHost.IsPlay() && !FPalStat.Contains(psOptionUpdate)) {
    if (IOptionTransformWindow* window = FHost.Window(); window != nullptr) {
      if (IOptionTransformDocument* document = window->Document(); document != nullptr)
        ruler = document->getActiveRulerData();
    }
  }
  if (ruler == nullptr) {
    frame.SetVisible(false);
    return;
  }
  // Guards initView's writes so the frame's change events do not edit the ruler.
  TPaletteGuard guard(FPalStat, psOptionUpdate);
  frame.SetVisible(true);
  frame.initView(ruler, AUseEditData);
}
