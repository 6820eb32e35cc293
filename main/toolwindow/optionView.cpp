/*
 * Decides which option controls show for the current tool and carries edits made in them back into
 * the working brush, the profile and the host. UpdateOptionView picks the classic layout for paint
 * tools when the old view is chosen, and otherwise the per-tool frames, showing the one
 * OptionFrameOfSubKind names and hiding the rest. ClassicOptionLayout computes each classic
 * group's visibility and enabling from a plain input record. The palette status flags shared with
 * the tool window gate re-entry: each handler returns while its flag is held and holds that flag
 * while it writes. psChangeOptionViewSize records that the free view size is saved while a fixed
 * size is held.
 */
#include "main/toolwindow/optionView.h"

#include <cmath>
#include <initializer_list>

#include "main/rulers/rulerData.h"
#include "main/shell/appProfile.h"

namespace {

[[nodiscard]] bool Has(TPaintParamTypes ASet, TPaintParamType AType) {
  // ParamBit maps the type to its bit in the support set.
  return (ASet & ParamBit(AType)) != 0;
}

// The integer part of a value a frame shows. The frames' value models keep
// their values in range; anything that is no number or lies past the int32
// range is taken as 0 or the nearest end instead of being converted blindly.
[[nodiscard]] int32_t IntPart(double AValue) {
  // NaN gives 0; other in-range values truncate toward zero, so -3.7 gives -3 and 1e10 clamps to
  // 2147483647.
  if (std::isnan(AValue)) return 0;
  if (AValue >= 2147483647.0) return 2147483647;
  // The lowest value is written as -2147483647 - 1 because the literal 2147483648 does not fit in
  // int32.
  if (AValue <= -2147483648.0) return -2147483647 - 1;
  return int32_t(AValue);
}

// A brush field scaled to the unit a frame shows. The product is taken in
// double, where a Single times 100 is exact: the integer part a frame shows
// is that of the exact product, never of one rounded up to float.
[[nodiscard]] double Percent(Single AValue) {
  // For example, the float nearest 0.29 times 100 is 28.99999916… in double, whose integer part is
  // 28; the same product taken in float rounds to 29.0 and would give 29.
  return double(AValue) * 100.0;
}

// Loops walk this array to hide or show every frame; None is not part of it.
constexpr std::array<TOptionFrame, kOptionFrameCount> kAllFrames{
    TOptionFrame::Brush,     TOptionFrame::FillFigure, TOptionFrame::SeedFill,
    TOptionFrame::Select,    TOptionFrame::LayerMove,  TOptionFrame::FreeTransform,
    TOptionFrame::Gradation, TOptionFrame::Grabber,    TOptionFrame::Eyedropper,
    TOptionFrame::Ruler,     TOptionFrame::Event};

// The controls of the brush frame's groups: the brush drop-down, the nib
// gauge, the brush values, the stroke-method buttons, the stroke, pressure
// and density-distribution values.
[[nodiscard]] bool IsBrushFrameControl(TOptionSender ASender) {
  // This range test relies on the sender enum declaring every control from BrushMaxRadius to Add
  // contiguously.
  return ASender == TOptionSender::BrushDropDown || ASender == TOptionSender::NibGauge ||
         (ASender >= TOptionSender::BrushMaxRadius && ASender <= TOptionSender::Add);
}

}  // namespace

// ---- The frames and the view's sizes

TOptionFrame OptionFrameOfSubKind(TToolSubKind ASubKind) {
  // The text, trim and zoom kinds fall through to None, for which UpdateQR55OptionView shows no
  // frame.
  switch (ASubKind) {
    case tskDrawLocus:
    case tskDrawLine:
    case tskDrawCurve:
    case tskDrawMultiLine:
    case tskDrawRectangle:
    case tskDrawEllipse:
    case tskDrawPolygon:
    case tskChangePenSize:
      return TOptionFrame::Brush;
    case tskGradient:
      return TOptionFrame::Gradation;
    case tskFillRectangle:
    case tskFillEllipse:
    case tskFillPolygon:
    case tskFillLasso:
      return TOptionFrame::FillFigure;
    case tskSeedFill:
    case tskSeedErase:
    case tskMagicWand:
      return TOptionFrame::SeedFill;
    case tskSelectRectangle:
    case tskSelectEllipse:
    case tskSelectPolygon:
    case tskSelectLasso:
    case tskSelectDragMove:
      return TOptionFrame::Select;
    case tskTransformSelection:
    case tskTransformLayer:
    case tskTransformSelectionWithLayer:
      return TOptionFrame::FreeTransform;
    case tskLayerDragMove:
    case tskLayerDragMoveWithSelection:
      return TOptionFrame::LayerMove;
    case tskRuler:
      return TOptionFrame::Ruler;
    case tskSpuitForeground:
      return TOptionFrame::Eyedropper;
    case tskGrabberPosition:
    case tskGrabberRotation:
      return TOptionFrame::Grabber;
    case tskFillText:
    case tskSelectText:
    case tskTrim:
    case tskZoomIn:
    case tskZoomOut:
      break;
  }
  return TOptionFrame::None;
}

bool IsFreeTransformSubKind(TToolSubKind ASubKind) {
  return ASubKind == tskTransformSelection || ASubKind == tskTransformLayer ||
         ASubKind == tskTransformSelectionWithLayer;
}

bool IsPaintTool(TToolDetail ADetail) {
  // The paint mode found is discarded; only whether a mapping exists matters.
  TPaintMode pm{};
  return ToolDetailToPaintMode(ADetail, pm);
}

// ---- The classic layout's rules

TClassicLayout ClassicOptionLayout(const TClassicLayoutInput& AInput) {
  using C = TClassicGroup;
  // t means a free transform runs and e means a text editor runs; the brush page shows only when
  // neither does. For example, with a transform running, Transform, TransformApply and
  // TransformCancel are visible and enabled, ToolDens and ToolName are hidden, every brush-page
  // group is hidden, and ToolWindowControls stays visible but disabled.
  const TPaintParamTypes s = AInput.Support;
  const bool t = AInput.FreeTransform;
  const bool e = AInput.TextEditor;
  const bool brushPage = !t && !e;
  TClassicLayout l;
  // Enabled defaults to true, so a call with one flag sets visibility only.
  const auto set = [&l](C AControl, bool AVisible, bool AEnabled = true) {
    l[AControl] = TClassicGroupState{AVisible, AEnabled};
  };
  set(C::ToolDens, !t && Has(s, ppDensity));
  set(C::SmoothLevel, AInput.Level5 && brushPage);
  set(C::ToolName, !t, Has(s, ppItemName));
  set(C::ToolNew, brushPage, AInput.CanAddItem);
  set(C::ToolDel, brushPage, AInput.CanDeleteItem);
  set(C::ToolAA, Has(s, ppDigitize) && brushPage);
  set(C::Transform, t);
  set(C::TransformApply, t, t);
  set(C::TransformCancel, t, t);
  set(C::ToolWindowControls, true, brushPage);
  set(C::PenMtd, brushPage);
  set(C::SubMode, brushPage);
  set(C::PresDens, brushPage);
  set(C::ToolSave, brushPage, !AInput.DrawToolAutoSave);
  set(C::AirMap, brushPage, AInput.SupportAirMaps != pamtNo || Has(s, ppSmoothEdge));
  set(C::NibGauge, Has(s, ppRadius) && brushPage);
  set(C::PrsGamma, Has(s, ppPrsGamma) && brushPage);
  set(C::Space, Has(s, ppSpace) && brushPage);
  set(C::Effect1, Has(s, ppEffect1) && brushPage);
  set(C::Effect2, Has(s, ppEffect2) && brushPage);
  set(C::Effect3, Has(s, ppEffect3) && brushPage);
  set(C::RadiusLabel, (Has(s, ppRadius) || Has(s, ppShapeImage)) && brushPage);
  set(C::NibRadius, Has(s, ppRadius) && !AInput.ShapeImage && brushPage);
  set(C::NibShpScl, Has(s, ppShapeImage) && AInput.ShapeImage && brushPage);
  set(C::MinRadius, Has(s, ppMinRadius) && brushPage);
  set(C::PresSize, Has(s, ppPrsRadius) && brushPage);
  set(C::OtherPages, false);
  // The two boxes are placed from the view's right edge. With a width of 200, the density box sits
  // at x 131 with width 37, and the anti-alias box sits at x 182 with width 18, ending exactly at
  // the edge.
  l.RadiusUnit = AInput.ShapeImage ? "%" : "px";
  l.ToolDensBox = sBox{AInput.ViewWidth - 69, 1, 37, 16};
  l.ToolAABox = sBox{AInput.ViewWidth - 18, 54, 18, 16};
  return l;
}

// ---- The option view

TOptionViewState::TOptionViewState(CAppProfile& AProfile, IOptionViewTool& ATool,
                                   IOptionViewPanel& APanel, IOptionViewHost& AHost,
                                   IBrushWorkingCopy& AWorking)
    : FProfile(AProfile), FTool(ATool), FPanel(APanel), FHost(AHost), FWorking(AWorking) {}

bool TOptionViewState::FreeTransformRuns() {
  IOptionViewWindow* w = FHost.Window();
  // True only when a window is attached and its free transform runs.
  return w != nullptr && w->isFreeTransform();
}

void TOptionViewState::UpdateOptionView(bool ARedraw) {
  TPaletteStatus& st = FTool.PalStat();
  // Returns during playback or while any of the four update flags is held, so a view rebuild never
  // starts inside another palette update.
  if (FTool.IsPlay()) return;
  for (TPaletteState s : {psOptionUpdate, psToolModeUpdate, psPaintParamChange, psPenMtdUpdate})
    if (st.Contains(s)) return;
  // psOptionUpdate is held for the rest of the method, so frame handlers fired by loading values
  // return at once; with ARedraw false nothing is rebuilt.
  TPaletteGuard guard(st, psOptionUpdate);
  if (!ARedraw) return;
  // SwitchOptionLayout returns early when nothing changed, so calling it on every refresh is
  // cheap.
  if (FTool.UseOldOptionView()) SwitchOptionLayout(true);
  if (FTool.UseOldOptionView() && IsPaintTool(FTool.ToolMode())) {
    ClassicOptionView();
  } else {
    UpdateQR55OptionView();
  }
}

void TOptionViewState::UpdateQR55OptionView() {
  // The ruler and event frames are always hidden first. Sub kinds ordered after tskZoomOut stop
  // the method here, leaving the other frames as they were.
  FPanel.ShowFrame(TOptionFrame::Ruler, false);
  FPanel.ShowFrame(TOptionFrame::Event, false);
  const TToolSubKind sk = FTool.ToolSubMode();
  if (sk > tskZoomOut) return;
  const TOptionFrame shown = OptionFrameOfSubKind(sk);
  // Hides every frame except the chosen one, skipping the two already hidden.
  for (TOptionFrame f : kAllFrames)
    if (f != shown && f != TOptionFrame::Ruler && f != TOptionFrame::Event)
      FPanel.ShowFrame(f, false);

  IOptionViewWindow* w = FHost.Window();
  switch (shown) {
    case TOptionFrame::Brush: {
      FPanel.ShowFrame(shown, true);
      TPaintMode pm{};
      TPaintParam* p = FWorking.AliasParam();
      // The brush frame is loaded only when a working copy exists and the tool maps to a paint
      // mode; otherwise it shows its previous values.
      if (p != nullptr && ToolDetailToPaintMode(FTool.ToolMode(), pm))
        FPanel.InitBrushFrame(pm, sk, *p);
      break;
    }
    case TOptionFrame::Gradation:
      FPanel.ShowFrame(shown, true);
      FPanel.InitGradationFrame(FHost.LoadAliasAttributes(), !FHost.IsUsingSpecialGrad());
      break;
    case TOptionFrame::FillFigure:
      FPanel.ShowFrame(shown, true);
      FPanel.InitFillFigureFrame(sk);
      break;
    case TOptionFrame::SeedFill:
      FPanel.ShowFrame(shown, true);
      FPanel.InitSeedFillFrame(sk);
      break;
    case TOptionFrame::Select:
      FPanel.ShowFrame(shown, true);
      FPanel.InitSelectFrame(sk);
      break;
    case TOptionFrame::Ruler:
      // The ruler frame stays hidden without a window or an active ruler. A ruler of unknown type
      // is shown but not loaded.
      if (TRulerData* r = w != nullptr ? w->ActiveRuler() : nullptr) {
        FPanel.ShowFrame(shown, true);
        if (IsKnownRulerType(r->FRulerType)) FPanel.InitRulerFrame(*r, false);
      }
      break;
    case TOptionFrame::Eyedropper:
      FPanel.ShowFrame(shown, true);
      FPanel.InitEyedropperFrame(FProfile.colorPickupWhileDragging);
      break;
    case TOptionFrame::Grabber:
      FPanel.ShowFrame(shown, true);
      FPanel.InitGrabberFrame(FProfile.GrabberSize, FProfile.actualPixelsWithHandDoubleClick);
      break;
    case TOptionFrame::FreeTransform:
    case TOptionFrame::LayerMove:
      FPanel.ShowFrame(shown, true);
      break;
    case TOptionFrame::Event:
    case TOptionFrame::None:
      break;
  }

  // Only free-transform sub kinds fix the view at the transform size; any other kind gives back
  // the saved free size. The caption, however, follows whether a transform actually runs.
  if (IsFreeTransformSubKind(sk)) {
    HoldViewSize(kOptionViewTransformSize);
  } else {
    ReleaseViewSize();
  }
  SetCaptionAndPopup(w != nullptr && w->isFreeTransform());
}

// Entering a fixed size saves the free one once; a second fixed size keeps
// the size saved before it.
void TOptionViewState::HoldViewSize(sSize AFixed) {
  TPaletteStatus& st = FTool.PalStat();
  // The free size is saved only when no fixed size is held. For example, if playback holds the
  // play size and a transform then holds its size, the saved size is still the free one, which
  // ReleaseViewSize later restores.
  if (!st.Contains(psChangeOptionViewSize)) {
    const sSize now = FPanel.ViewSize();
    FOptionWidth = now.x;
    FOptionHeight = now.y;
    st.Include(psChangeOptionViewSize);
  }
  SetOptionViewSize(AFixed.x, AFixed.y, true);
}

void TOptionViewState::ReleaseViewSize() {
  TPaletteStatus& st = FTool.PalStat();
  // A no-op when nothing is held, so repeated release calls leave the view size alone.
  if (!st.Contains(psChangeOptionViewSize)) return;
  SetOptionViewSize(FOptionWidth, FOptionHeight, false);
  st.Exclude(psChangeOptionViewSize);
}

void TOptionViewState::SetCaptionAndPopup(bool AFreeTransform) {
  const TToolDetail td = FTool.ToolMode();
  // While a transform runs, the caption is the fixed transform caption and the pop-up is off;
  // otherwise the pop-up is on only for the gradient or a paint tool.
  FPanel.SetCaption(AFreeTransform ? kFreeTransformCaption : GetToolDisplayName(td));
  FPanel.SetOptionPopup(!AFreeTransform && (td == tdGradient || IsPaintTool(td)));
}

void TOptionViewState::ClassicOptionView() {
  IOptionViewWindow* w = FHost.Window();
  const bool t = w != nullptr && w->isFreeTransform();
  const bool e = w != nullptr && w->HasCustomTextEditor();
  const bool fixed = FTool.PalStat().Contains(psChangeOptionViewSize);
  // The size and the transform frame change only when the transform state and the held size
  // disagree, so repeated calls leave both as they are.
  if (t && !fixed) {
    HoldViewSize(kOptionViewTransformSize);
    FPanel.ShowFrame(TOptionFrame::FreeTransform, true);
  } else if (!t && fixed) {
    ReleaseViewSize();
    FPanel.ShowFrame(TOptionFrame::FreeTransform, false);
  }
  TClassicLayoutInput in;
  in.FreeTransform = t;
  in.TextEditor = e;
  // Without a working brush, the support set, air-map support and shape-image flag keep the input
  // record's defaults.
  if (const TPaintParam* p = FWorking.AliasParam()) {
    in.Support = p->FSupportParams;
    in.SupportAirMaps = p->FSupportAirMaps;
    in.ShapeImage = p->FUseShapeImage;
  }
  TPaintMode pm{};
  // Level5 requires both a paint-mode mapping and level pl5; it alone decides whether SmoothLevel
  // shows.
  in.Level5 = ToolDetailToPaintMode(FTool.ToolMode(), pm) && PaintModeToPaintLevel(pm) == pl5;
  in.CanAddItem = FHost.CanAddBrush();
  in.CanDeleteItem = FHost.CanDeleteBrush();
  in.DrawToolAutoSave = FProfile.DrawToolAutoSave;
  // The current width places the right-aligned density and anti-alias boxes.
  in.ViewWidth = FPanel.ViewSize().x;
  FPanel.ApplyClassicLayout(ClassicOptionLayout(in));
  SetCaptionAndPopup(t);
}

void TOptionViewState::UpdateQR5OptionView() {
  TPaintMode pm{};
  // Uses the same level-5 test as ClassicOptionView, but toggles only the SmoothLevel group.
  const bool level5 =
      ToolDetailToPaintMode(FTool.ToolMode(), pm) && PaintModeToPaintLevel(pm) == pl5;
  FPanel.SetClassicGroupVisible(TClassicGroup::SmoothLevel, level5);
}

void TOptionViewState::SwitchOptionLayout(bool AUseOld) {
  const bool frames = !AUseOld;
  // The classic panel needs a paint tool without a running transform. For example, the old view
  // with the eyedropper gives frames false and classic false; UpdateOptionView then shows the
  // eyedropper frame itself through UpdateQR55OptionView.
  const bool classic = AUseOld && IsPaintTool(FTool.ToolMode()) && !FreeTransformRuns();
  // Returns when both flags already match, so the brush is not reloaded on a refresh that changes
  // nothing.
  if (frames == FOptionViewVisible_ && classic == FOldOptionViewVisible_) return;
  FOptionViewVisible_ = frames;
  FOldOptionViewVisible_ = classic;
  // While a record plays the frames show the event frame alone: the
  // rebuild that would hide the others waits for playback's end.
  const bool playing = FTool.IsPlay();
  for (TOptionFrame f : kAllFrames)
    FPanel.ShowFrame(f, frames && (!playing || f == TOptionFrame::Event));
  FPanel.ShowClassicControls(classic);

  // Held while loading, so the value-change events these loads fire reach OptionFrameValueChange
  // and return at once.
  TPaletteGuard guard(FTool.PalStat(), psPaintParamChange);
  TPaintParam* p = FWorking.AliasParam();
  if (frames && p != nullptr) LoadBrushFrameBrush(*p);
  if (classic && !FWorking.IsEmpty()) FPanel.LoadClassicBrushControls();
  // While a record plays the view stays at the playback size whichever
  // layout shows it: the event frame needs all of it as much as the classic
  // panel does. Playback's end gives the free size back.
  if (playing) {
    HoldViewSize(kOptionViewPlaySize);
    if (frames) {
      FPanel.CopyPlaybackToFrame();
    } else {
      FPanel.CopyPlaybackToClassic();
    }
  }
}

void TOptionViewState::setUseOldOptionView(bool AUseOld) {
  // The setting is stored before the switch because UpdateOptionView reads it back from the tool.
  // Re-applying the current tool mode at the end runs the tool change again under the new layout.
  if (AUseOld == FTool.UseOldOptionView()) return;
  TPaletteGuard guard(FTool.PalStat(), psChangeOptionView);
  FTool.SetUseOldOptionView(AUseOld);
  SwitchOptionLayout(AUseOld);
  UpdateOptionView(true);
  FTool.ChangeToolMode(FTool.ToolMode());
}

void TOptionViewState::SetOptionViewSize(int32_t AWidth, int32_t AHeight, bool AFixed) {
  TOptionViewBounds b;
  b.Size = sSize{AWidth, AHeight};
  // A fixed size pins both bounds to it; a free size falls back to the shared minimum.
  if (AFixed) {
    b.MinSize = b.Size;
    b.MaxSize = b.Size;
  } else {
    b.MinSize = kOptionViewMinSize;
    b.MaxSize = sSize{0, 0};
  }
  FPanel.SetViewBounds(b);
}

// ---- Frame reports

void TOptionViewState::LoadBrushFrameBrush(TPaintParam& AParam) {
  // Refills the brush frame from the parameters, then refreshes the working copy's layout and the
  // host's ghost size.
  FPanel.ChangeBrushMaxRadius(AParam);
  FPanel.SetBrushFrameShapeImage(AParam, false);
  FPanel.SetBrushFrameToolName(AParam.FItemName);
  FWorking.UpdateLayout();
  FHost.UpdateGhostSize();
}

void TOptionViewState::OptionFrameValueChange(TBrushControl ASender) {
  // Only the pen-method drop-down maps to a sender. Any other control becomes None, which writes
  // nothing and leaves only the window's controls updated.
  OptionFrameValueChange(ASender == TBrushControl::FDrpPenMtd ? TOptionSender::BrushDropDown
                                                              : TOptionSender::None);
}

void TOptionViewState::OptionFrameValueChange(TOptionSender ASender) {
  TPaletteStatus& st = FTool.PalStat();
  // psPaintParamChange covers both this handler's own writes and the loads SwitchOptionLayout
  // makes.
  if (FTool.IsPlay() || st.Contains(psPaintParamChange)) return;
  bool handled = false;
  bool changed = false;
  // finish runs on the normal and the exceptional path alike, with the guard still held. A
  // throwing write therefore still refills the frame, dispatches the brush and updates the
  // window's controls.
  const auto finish = [&] {
    TPaintParam* p = FWorking.AliasParam();
    if ((handled || changed) && p != nullptr) FPanel.SetBrushFrameParam(*p);
    const TToolKind last = FTool.CurrentLastTool();
    // Autosave needs an actual write, a last tool in the tkPencil to tkBurnDodge range and the
    // profile's auto-save option; its result is ignored.
    if (changed && last >= tkPencil && last <= tkBurnDodge && FProfile.DrawToolAutoSave)
      (void)FWorking.SaveAlias();
    if (handled || changed) FHost.DispatchPaintParam();
    if (IOptionViewWindow* w = FHost.Window()) w->UpdateControls();
  };
  TPaletteGuard guard(st, psPaintParamChange);
  try {
    const IOptionFrameValues* values = FPanel.FrameValues(TOptionFrame::Brush);
    TPaintParam* p = FWorking.AliasParam();
    // A group recognises its sender before it writes: a write that fails
    // still leaves the brush frame refilled and the brush pushed.
    handled = IsBrushFrameControl(ASender);
    if (ASender == TOptionSender::BrushDropDown) {
      // The drop-down reloads the whole brush frame rather than writing one value; handled is set,
      // so finish still dispatches.
      if (p != nullptr) LoadBrushFrameBrush(*p);
    } else if (handled && values != nullptr && p != nullptr) {
      BrushFrameChange(ASender, *values, *p, changed);
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

// The brush frame's groups after the drop-down; AChanged when the working
// copy was written.
void TOptionViewState::BrushFrameChange(TOptionSender ASender, const IOptionFrameValues& AValues,
                                        TPaintParam& AParam, bool& AChanged) {
  using S = TOptionSender;
  TPaintParam& p = AParam;
  const TPaintParamTypes sup = p.FSupportParams;
  const bool bitmap = p.FUseShapeImage;
  // Read once for the sender; the gauge, stroke-method and check cases read their own values
  // instead.
  const double v = AValues.Value(ASender);
  // A value row: written when its parameter is supported and the value
  // differs from the field as the frame shows it.
  const auto row = [&](TPaintParamType AType, double AShown, Single AWrite) {
    // For example, with FSpace 0.25, Percent gives exactly 25, so a shown 25 writes nothing;
    // typing 30 writes 0.3.
    if (!Has(sup, AType) || v == AShown) return;
    FWorking.SetAliasParam(AType, AWrite);
    AChanged = true;
  };
  const auto check = [&](TPaintParamType AType, bool AOld) {
    const bool ticked = AValues.Checked(ASender);
    // Writes only when the tick differs from the stored flag.
    if (!Has(sup, AType) || ticked == AOld) return;
    FWorking.SetAliasParam(AType, ticked);
    AChanged = true;
  };

  switch (ASender) {
    case S::NibGauge: {
      // The gauge reports its five values together; each is compared and written separately. Scale
      // and minimum compare integer parts only.
      const double radius = AValues.Value(S::NibGaugeRadius);
      const double scale = AValues.Value(S::NibGaugeScale);
      const double minimum = AValues.Value(S::NibGaugeMinimum);
      const double aspect = AValues.Value(S::NibGaugeAspect);
      const double rotation = AValues.Value(S::NibGaugeRotation);
      bool any = false;
      if (bitmap) {
        // A bitmap brush changes its shape-image scale instead of its radius, so a radius
        // difference is ignored for it.
        if (Has(sup, ppShapeImage) && IntPart(scale) != IntPart(Percent(p.FShapeImageScale))) {
          FWorking.SetAliasParam(ppShapeImage, Single(scale / 100));
          any = true;
        }
      } else if (Has(sup, ppRadius) && radius != double(p.FRadius)) {
        FWorking.SetAliasParam(ppRadius, Single(radius));
        any = true;
      }
      if (Has(sup, ppMinRadius) && IntPart(minimum) != IntPart(Percent(p.FMinRadius))) {
        FWorking.SetAliasParam(ppMinRadius, Single(minimum / 100));
        any = true;
      }
      // The aspect is shown inverted: FAspect 0.25 shows as 75, and a gauge value of 60 writes
      // (100 - 60) / 100 = 0.4.
      if (Has(sup, ppAspect) && IntPart(aspect) != 100 - IntPart(Percent(p.FAspect))) {
        FWorking.SetAliasParam(ppAspect, Single((100 - aspect) / 100));
        any = true;
      }
      if (Has(sup, ppRotation) && rotation != double(p.FRotation)) {
        FWorking.SetAliasParam(ppRotation, Single(rotation));
        any = true;
      }
      if (any) {
        AChanged = true;
        // The frame's radius display is refreshed from the gauge even when only the rotation
        // changed.
        FPanel.SetBrushFrameRadius(Single(radius), Single(minimum));
        FHost.UpdateGhostSize();
      }
      return;
    }
    case S::BrushMaxRadius:
      // A bitmap brush ignores a radius edit and a plain brush ignores a scale edit, but the ghost
      // size is refreshed in either case.
      if (FPanel.BrushFrameChangeDisplay()) return;
      if (!bitmap) row(ppRadius, double(p.FRadius), Single(v));
      FHost.UpdateGhostSize();
      return;
    case S::BrushScale:
      if (FPanel.BrushFrameChangeDisplay()) return;
      if (bitmap) row(ppShapeImage, Percent(p.FShapeImageScale), Single(v / 100));
      FHost.UpdateGhostSize();
      return;
    case S::BrushMinRadius:
      if (FPanel.BrushFrameChangeDisplay()) return;
      row(ppMinRadius, Percent(p.FMinRadius), Single(v / 100));
      return;
    case S::BrushDens:
      // A density written while a tool change runs is the tool's own
      // opacity being applied: pushed, but no edit of the brush to keep.
      if (Has(sup, ppDensity) && v != Percent(p.FDensity)) {
        FWorking.SetAliasParam(ppDensity, Single(v / 100));
        if (!FTool.PalStat().Contains(psToolModeUpdate)) AChanged = true;
      }
      return;
    case S::BrushSpace:
      row(ppSpace, Percent(p.FSpace), Single(v / 100));
      return;
    case S::BrushExtend:
    // These three senders all write the same Effect1 parameter.
    case S::BrushBlurStrength:
    case S::BrushExposure:
      row(ppEffect1, double(p.FEffect1), Single(v));
      return;
    case S::BrushBlur:
      row(ppEffect2, double(p.FEffect2), Single(v));
      return;
    case S::BrushEffect:
      row(ppEffect3, double(p.FEffect3), Single(v));
      return;
    case S::StrokeMethod: {
      // Only indices inside the draw range tskDrawLocus..tskDrawPolygon change the sub mode; no
      // selection (-1) or any other index is ignored.
      const int32_t mode = AValues.ItemIndex(ASender);
      if (mode >= tskDrawLocus && mode <= tskDrawPolygon) FTool.SetToolSubMode(TToolSubKind(mode));
      return;
    }
    case S::SmoothLevel:
      row(ppSmoothLevel, double(p.FSmoothLevel), Single(v));
      return;
    case S::BrushAntiAlias:
      if (Has(sup, ppDigitize)) {
        // Anti-alias is stored inverted as digitize: ticking it writes false. The change is
        // recorded even when the value is unchanged.
        FWorking.SetAliasParam(ppDigitize, !AValues.Checked(ASender));
        AChanged = true;
      }
      return;
    case S::Gamma:
      row(ppPrsGamma, double(p.FPrsGamma), Single(v));
      return;
    case S::PrsDensity:
      check(ppPrsDensity, p.FPrsDensity);
      return;
    case S::PrsSize:
      check(ppPrsRadius, p.FPrsRadius);
      return;
    case S::Flat:
      // Flat and Add compare against the classic panel's air-map values, not the brush's. The
      // panel value and AChanged are updated even when the brush does not support the parameter.
      if (v != double(FPanel.ClassicAirMapFlat())) {
        FPanel.SetClassicAirMapFlat(Single(v));
        if (Has(sup, ppFlat)) FWorking.SetAliasParam(ppFlat, Single(v / 100));
        AChanged = true;
      }
      return;
    case S::Add:
      if (v != double(FPanel.ClassicAirMapAdd())) {
        FPanel.SetClassicAirMapAdd(Single(v));
        if (Has(sup, ppAdd)) FWorking.SetAliasParam(ppAdd, Single(v / 100));
        AChanged = true;
      }
      return;
    default:
      return;
  }
}

void TOptionViewState::FillFigureFrameChange(TOptionSender ASender) {
  TPaletteStatus& st = FTool.PalStat();
  // Each frame handler returns during playback or under psOptionUpdate, and holds that flag while
  // handling so its writes cannot re-enter.
  if (FTool.IsPlay() || st.Contains(psOptionUpdate)) return;
  TPaletteGuard guard(st, psOptionUpdate);
  const IOptionFrameValues* f = FPanel.FrameValues(TOptionFrame::FillFigure);
  if (f == nullptr) return;
  switch (ASender) {
    case TOptionSender::FillDens:
      // The percent becomes a fraction before it is dispatched: 40 goes out as 0.4.
      FHost.DispatchOpaque(Single(f->Value(ASender) / 100));
      break;
    case TOptionSender::FillFixRatio:
      FProfile.fillAspectRock = f->Checked(ASender);
      break;
    case TOptionSender::FillCenter:
      FProfile.fillCenter = f->Checked(ASender);
      break;
    case TOptionSender::FillAntiAlias:
      FProfile.fillFigureAntiAlias = f->Checked(ASender);
      break;
    default:
      break;
  }
}

void TOptionViewState::SelectFrameChange(TOptionSender ASender) {
  TPaletteStatus& st = FTool.PalStat();
  if (FTool.IsPlay() || st.Contains(psOptionUpdate)) return;
  TPaletteGuard guard(st, psOptionUpdate);
  const IOptionFrameValues* f = FPanel.FrameValues(TOptionFrame::Select);
  if (f == nullptr) return;
  switch (ASender) {
    case TOptionSender::SelectExecute:
      if (IOptionViewWindow* w = FHost.Window()) w->dragMoveObjectExecute();
      break;
    case TOptionSender::SelectFixRatio:
      FProfile.selectAspectRock = f->Checked(ASender);
      break;
    case TOptionSender::SelectCenter:
      FProfile.selectCenter = f->Checked(ASender);
      break;
    case TOptionSender::SelectAntiAlias:
      FProfile.selectAntiAlias = f->Checked(ASender);
      break;
    default:
      break;
  }
}

void TOptionViewState::LayerMoveFrameChange(TOptionSender ASender) {
  TPaletteStatus& st = FTool.PalStat();
  if (FTool.IsPlay() || st.Contains(psOptionUpdate)) return;
  TPaletteGuard guard(st, psOptionUpdate);
  const IOptionFrameValues* f = FPanel.FrameValues(TOptionFrame::LayerMove);
  if (f == nullptr) return;
  switch (ASender) {
    case TOptionSender::LayerMoveExecute:
      if (IOptionViewWindow* w = FHost.Window()) w->dragMoveObjectExecute();
      break;
    case TOptionSender::LayerMoveClickSelect:
      FProfile.layerMoveClickSelect = f->Checked(ASender);
      break;
    case TOptionSender::LayerMoveWithKey:
      FProfile.layerMoveWithCtrlKey = f->Checked(ASender);
      break;
    default:
      break;
  }
}

void TOptionViewState::SeedFillFrameChange(TOptionSender ASender) {
  TPaletteStatus& st = FTool.PalStat();
  if (FTool.IsPlay() || st.Contains(psOptionUpdate)) return;
  TPaletteGuard guard(st, psOptionUpdate);
  const IOptionFrameValues* f = FPanel.FrameValues(TOptionFrame::SeedFill);
  if (f == nullptr) return;
  const TToolDetail td = FTool.ToolMode();
  // The seed-eraser and seed-fill tools share the fill settings, and the magic wand has its own.
  // For any other tool only the density is acted on.
  const bool fill = td == tdSeedEraser || td == tdSeedFill;
  const bool wand = td == tdMagicWand;
  switch (ASender) {
    case TOptionSender::SeedColorDiff:
      if (fill) FProfile.fillLimit = IntPart(f->Value(ASender));
      if (wand) FProfile.wandLimit = IntPart(f->Value(ASender));
      break;
    case TOptionSender::SeedDens:
      FHost.DispatchOpaque(Single(f->Value(ASender) / 100));
      break;
    case TOptionSender::SeedDispImage:
      // The target is stored as 1 or 0.
      if (fill) FProfile.fillTarget = f->Checked(ASender) ? 1 : 0;
      if (wand) FProfile.wandTarget = f->Checked(ASender) ? 1 : 0;
      break;
    case TOptionSender::SeedAntiAlias:
      if (fill) FProfile.fillAntiAlias = f->Checked(ASender);
      if (wand) FProfile.wandAntiAlias = f->Checked(ASender);
      break;
    default:
      break;
  }
}

void TOptionViewState::GrabberFrameChange(TOptionSender /*ASender*/) {
  // This handler is not gated by psOptionUpdate but needs the host's grabber control. The
  // double-click option is stored before the size is checked.
  if (FTool.IsPlay() || !FHost.HasGrabberControl()) return;
  const IOptionFrameValues* f = FPanel.FrameValues(TOptionFrame::Grabber);
  if (f == nullptr) return;
  FProfile.actualPixelsWithHandDoubleClick = f->Checked(TOptionSender::GrabberDblClickReset);
  const int32_t index = f->ItemIndex(TOptionSender::GrabberSize);
  // The combo box has three sizes; with none selected there is no size to
  // keep.
  if (index < 0 || index > 2) return;
  // The profile keeps the new size only after the host accepts it and a window exists. The control
  // is then centred in the client area: a 100×100 control in an 800×600 client moves to (350,
  // 250).
  if (!FHost.ChangeGrabberSize(index)) return;
  IOptionViewWindow* w = FHost.Window();
  if (w == nullptr) return;
  FProfile.GrabberSize = index;
  const sSize client = w->ClientSize();
  const sSize control = FHost.GrabberControlSize();
  FHost.MoveGrabberControl(TPoint{(client.x - control.x) / 2, (client.y - control.y) / 2});
}

void TOptionViewState::EyedropperFrameChange(TOptionSender ASender) {
  if (FTool.IsPlay()) return;
  const IOptionFrameValues* f = FPanel.FrameValues(TOptionFrame::Eyedropper);
  if (f == nullptr || ASender != TOptionSender::EyedropperDrag) return;
  FProfile.colorPickupWhileDragging = f->Checked(ASender);
}

void TOptionViewState::GradationFrameChange(TOptionSender ASender) {
  // Gated by psGradAttrUpdate rather than playback or psOptionUpdate.
  if (FTool.PalStat().Contains(psGradAttrUpdate)) return;
  const IOptionFrameValues* f = FPanel.FrameValues(TOptionFrame::Gradation);
  if (f == nullptr) return;
  if (ASender == TOptionSender::GradDens) {
    FHost.DispatchOpaque(Single(f->Value(ASender) / 100));
    return;
  }
  SGradAttr a{};
  a.enbAttr = f->Checked(TOptionSender::GradRemind);
  // A combo box without a selection names no type; the gradation keeps the
  // type it had rather than taking one that no drawing code knows.
  const int32_t type = f->ItemIndex(TOptionSender::GradType);
  if (type >= gtLinear && type < gtMaxNum) {
    a.gradType = eGradType(type);
  } else {
    const eGradType previous = FHost.LoadAliasAttributes().gradType;
    // A stored type that is itself out of range falls back to gtLinear.
    a.gradType = previous < gtMaxNum ? previous : gtLinear;
  }
  // The whole attribute record is rebuilt from every control on each change, whichever control
  // sent it.
  a.gradMap = f->Checked(TOptionSender::GradReturn) ? gmReturn : gmNormal;
  a.gradRep = f->Checked(TOptionSender::GradInfinit) ? grEndless : grTimes;
  a.gradRepCnt = IntPart(f->Value(TOptionSender::GradRepeat));
  FHost.StoreAliasAttributes(a);
}

// ---- Small accessors

void TOptionViewState::SetToolDensity(int32_t APercent) {
  // The classic density is always written. A frame is written only outside the classic paint
  // layout, and then only the first visible frame of the four, so at most one frame takes the
  // value.
  FPanel.SetClassicToolDensity(APercent);
  if (FTool.UseOldOptionView() && IsPaintTool(FTool.ToolMode())) return;
  for (TOptionFrame f : {TOptionFrame::Brush, TOptionFrame::FillFigure, TOptionFrame::SeedFill,
                         TOptionFrame::Gradation}) {
    if (FPanel.FrameVisible(f)) {
      FPanel.SetFrameToolDens(f, APercent);
      return;
    }
  }
}

void TOptionViewState::setDragObjectMode(bool ADrag) {
  const TToolSubKind sk = FTool.ToolSubMode();
  // Relies on the select sub kinds lying contiguously from tskSelectRectangle to
  // tskSelectDragMove; any other sub kind leaves both Execute buttons as they are.
  if (sk >= tskSelectRectangle && sk <= tskSelectDragMove) {
    FPanel.SetExecuteEnabled(TOptionFrame::Select, ADrag);
  } else if (sk == tskLayerDragMove || sk == tskLayerDragMoveWithSelection) {
    FPanel.SetExecuteEnabled(TOptionFrame::LayerMove, ADrag);
  }
}

bool TOptionViewState::GetPlayMode() {
  IOptionViewWindow* w = FHost.Window();
  // False without a window.
  return w != nullptr && w->EventPlaying();
}
