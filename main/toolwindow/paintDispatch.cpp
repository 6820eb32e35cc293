/*
 * Implements the brush dispatch. The constructor gives each classic value model its range and
 * binds its change event to PaintParamChange with a matching sender. PaintParamChange writes the
 * moved value into the working copy through SetAliasParam and then pushes. A push serialises the
 * working copy's TPaintParam into stroke, pen, attribute, grade-map and render records and hands
 * the same records to both renderer links and to the attached document's stroke manager. Re-entry
 * is held off by flags in the shared FPalStat, each set by a TPaletteGuard for a handler's scope.
 * The file ends with the production adapters over the tool window's own painting objects and over
 * a TDrawWindow.
 */
#include "main/toolwindow/paintDispatch.h"

#include <cmath>

#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/penShape.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr4.h"
#include "main/brush/strokeMngr5.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/windowInput.h"
#include "main/paper/Paper.h"
#include "main/toolwindow/valueScales.h"

namespace {

// The slider step of the nib-size commands, in track positions.
constexpr double kNibSizeStep = 0.028;
// The turn of the nib-rotation commands, in degrees.
constexpr Single kNibRotationStep = 15;

// Tests the type's bit in the brush's FSupportParams mask; every writer below checks it first, so
// a parameter the brush does not list is never written.
[[nodiscard]] bool Supports(const TPaintParam& AParam, TPaintParamType AType) {
  return (AParam.FSupportParams & ParamBit(AType)) != 0;
}

// Only the success flag of the mapping counts; the paint mode it yields is thrown away.
[[nodiscard]] bool HasPaintMode(TToolDetail ATool) {
  TPaintMode pm{};
  return ToolDetailToPaintMode(ATool, pm);
}

}  // namespace

// SetValues takes value, minimum, maximum; for example density starts at 100 within 1..100 and
// rotation at 0 within -180..180. The ranges come before the bindings below, so no change event
// raised here reaches PaintParamChange.
TPaintParamDispatch::TPaintParamDispatch(TPaletteStatus& APalStat, IPaintPushTargets& ATargets,
                                         IBrushWorkingCopy& AWorking, IPaintDispatchHost& AHost)
    : FPalStat(APalStat), FTargets(ATargets), FWorking(AWorking), FHost(AHost) {
  (void)NumToolDens.SetValues(100, 1, 100);
  (void)NumBrushSpace.SetValues(10, 1, 200);
  (void)NumBrushEfct1.SetValues(0, 0, 100);
  (void)NumBrushEfct2.SetValues(0, 0, 100);
  (void)NumBrushEfct3.SetValues(0, 0, 100);
  (void)NumBrushPresG.SetValues(1, 0.05f, 6);
  (void)NumNibRadius.SetValues(1, 0.1f, 500);
  (void)NumNibShpScl.SetValues(100, 1, 500);
  (void)NumNibMinRad.SetValues(0, 0, 100);
  (void)NumNibAspect.SetValues(0, 0, 99);
  (void)NumNibRot.SetValues(0, -180, 180);
  (void)NumNibFlat.SetValues(0, 0, 100);
  (void)NumNibAdd.SetValues(0, 0, 100);
  (void)NumSmoothLevel.SetValues(0, 0, 100);
  (void)GradAttr.NumGradRep.SetValues(1, 1, 100);
  // Each model reports under its own sender, which is how WriteChangedParam's switch knows which
  // value moved.
  BindModel(NumToolDens, TBrushControl::NumToolDens);
  BindModel(NumBrushSpace, TBrushControl::NumBrushSpace);
  BindModel(NumBrushEfct1, TBrushControl::NumBrushEfct1);
  BindModel(NumBrushEfct2, TBrushControl::NumBrushEfct2);
  BindModel(NumBrushEfct3, TBrushControl::NumBrushEfct3);
  BindModel(NumBrushPresG, TBrushControl::NumBrushPresG);
  BindModel(NumNibRadius, TBrushControl::NumNibRadius);
  BindModel(NumNibShpScl, TBrushControl::NumNibShpScl);
  BindModel(NumNibMinRad, TBrushControl::NumNibMinRad);
  BindModel(NumNibAspect, TBrushControl::NumNibAspect);
  BindModel(NumNibRot, TBrushControl::NumNibRot);
  BindModel(NumNibFlat, TBrushControl::NumNibFlat);
  BindModel(NumNibAdd, TBrushControl::NumNibAdd);
  BindModel(NumSmoothLevel, TBrushControl::NumSmoothLevel);
  // The repetition count is a gradation attribute, so it goes to GradAttrChange and not through
  // the brush path.
  GradAttr.NumGradRep.OnChange = [this](TNumMngr&) { GradAttrChange(); };
}

TPaintParamDispatch::~TPaintParamDispatch() = default;

// The sender is captured by value, so one lambda per model carries its own identity.
void TPaintParamDispatch::BindModel(TNumMngr& AModel, TBrushControl ASender) {
  AModel.OnChange = [this, ASender](TNumMngr&) { PaintParamChange(ASender); };
}

// ---- The push ----

void TPaintParamDispatch::DispatchPaintParam() {
  // The common entry point: without an attached window, or while it replays events, nothing is
  // pushed.
  if (Pushable()) ApplyPaintParam();
}

void TPaintParamDispatch::ApplyPaintParam() {
  // Checked again because ApplyPaintParam is public and may be called directly.
  if (!Pushable()) return;
  TPaintParam* p = FWorking.AliasParam();
  // No working copy means there is nothing to push; the targets keep what they had.
  if (p == nullptr) return;
  // The stroke state takes the brush before the gradation and tone switches are applied to it.
  FTargets.WriteStroke(*p);
  FTargets.switchGradation(FHost.GradationChecked());
  FTargets.switchScreenTone(FHost.ToneChecked());
  // Each record starts zeroed and is filled by the matching Write overload; their results are
  // ignored.
  SStrokeParam sp{};
  SPenParam pp{};
  SPenAttr pa{};
  SGradeMapParam gm{};
  SPenRenderAttr ra{};
  (void)p->Write(sp);
  (void)p->Write(pp);
  (void)p->Write(pa);
  // False only says the set has no profile of its own; the record holds the
  // mode's stand-in either way.
  (void)p->Write(gm);
  (void)p->Write(ra);
  // The nib object is written from the brush and the same pointer goes to both renderers below.
  CPenShapeObj* nib = FTargets.PenNibObj();
  (void)p->Write(nib);
  // Only levels Qr4 and Qr5 have a manager that takes the stroke record; any other level,
  // including the Qr2 reported for a window without paper, skips this.
  if (FWindow->HasStrokeMngr()) {
    switch (FWindow->ActPaintLevel()) {
      case PAINT_LEVEL_Qr4:
        FWindow->SetStrokeMngr4Param(sp);
        break;
      case PAINT_LEVEL_Qr5:
        FWindow->SetStrokeMngr5Param(sp);
        break;
      default:
        break;
    }
  }
  // Both renderers get identical records, version 5 first; 7 takes all three render-attribute
  // groups.
  for (IPenRenderTarget* r : {&FTargets.PenRender5(), &FTargets.PenRender()}) {
    r->changePenAttr(pa);
    r->changePenParam(pp);
    r->changeRenderAttr(ra, 7);
    r->changeGradeParam(gm);
    r->setPenShapeObj(nib);
  }
}

// Unlike the push, this only refuses during replay: with no window attached the opacity is still
// stored. AOpacity is stored as given, 0..1, not converted from percent.
void TPaintParamDispatch::DispatchOpaque(Single AOpacity) {
  if (FWindow != nullptr && FWindow->EventPlaying()) return;
  TPaintParam* p = FWorking.AliasParam();
  if (p == nullptr || !Supports(*p, ppDensity)) return;
  FWorking.SetAliasParam(ppDensity, AOpacity);
}

// A lighter push for gradation and tone changes: the switches and the grade map only, with no
// stroke, pen or nib records.
void TPaintParamDispatch::DispatchGradToneParam() {
  if (!Pushable()) return;
  FTargets.switchGradation(FHost.GradationChecked());
  FTargets.switchScreenTone(FHost.ToneChecked());
  TPaintParam* p = FWorking.AliasParam();
  if (p == nullptr) return;
  SGradeMapParam gm{};
  (void)p->Write(gm);
  FTargets.PenRender5().changeGradeParam(gm);
  FTargets.PenRender().changeGradeParam(gm);
}

// ---- Control changes ----

void TPaintParamDispatch::PaintParamChange(TBrushControl ASender) {
  // With option frames, or with a tool that has no paint mode, the frames' handler takes the
  // sender and nothing is written here.
  if (FHost.UseOptionFrames() || !HasPaintMode(FHost.ToolMode())) {
    FHost.OptionFrameValueChange(ASender);
    return;
  }
  // The flag test stops re-entry: every SetAliasParam fires the working copy's change event, which
  // comes back here as FDrpPenMtd.
  if (FHost.IsPlay() || FPalStat.Contains(psPaintParamChange)) return;
  {
    // The braces bound the guard, so the view update and the push below run with the flag clear.
    TPaletteGuard guard(FPalStat, psPaintParamChange);
    bool changed = false;
    bool skipNibAndSave = false;
    if (TPaintParam* p = FWorking.AliasParam()) {
      // The model holds percent, the brush a fraction: a model value of 50 against FDensity 0.5
      // compares equal and writes nothing. A density written during a tool change
      // (psToolModeUpdate) does not count as changed, so it is not auto-saved.
      if (ASender == TBrushControl::NumToolDens && Supports(*p, ppDensity) &&
          NumToolDens.GetValue() != p->FDensity * 100) {
        FWorking.SetAliasParam(ppDensity, Single(NumToolDens.GetValue() / 100));
        changed = !FPalStat.Contains(psToolModeUpdate);
      }
      // FDrpPenMtd means the working copy itself changed, so the controls are reloaded from it
      // rather than written into it.
      if (ASender == TBrushControl::FDrpPenMtd) {
        skipNibAndSave = FWorking.IsEmpty();
        LoadClassicControls(*p);
      } else {
        WriteChangedParam(*p, ASender, changed);
      }
    } else {
      // No working copy: no nib clearing and no save, but the view update and the push still run.
      skipNibAndSave = true;
    }
    if (!skipNibAndSave) {
      ClearNibSelection(ASender);
      // Saved only when a value really changed and the auto-save preference is on.
      if (changed && FHost.DrawToolAutoSave()) (void)FWorking.SaveAlias();
    }
  }
  FHost.UpdateOptionView(true);
  DispatchPaintParam();
}

void TPaintParamDispatch::WriteChangedParam(TPaintParam& AParam, TBrushControl ASender,
                                            bool& AChanged) {
  // Both helpers skip unsupported and unchanged values, so a control that only echoes the brush
  // leaves AChanged false.
  TPaintParam& p = AParam;
  const auto writeSingle = [&](TPaintParamType AType, Single AOld, Single ANew) {
    if (!Supports(p, AType) || AOld == ANew) return;
    FWorking.SetAliasParam(AType, ANew);
    AChanged = true;
  };
  const auto writeBool = [&](TPaintParamType AType, bool AOld, bool ANew) {
    if (!Supports(p, AType) || AOld == ANew) return;
    FWorking.SetAliasParam(AType, ANew);
    AChanged = true;
  };
  // A bitmap nib is sized by its shape-image scale instead of its radius.
  const bool bitmap = p.hasShapeImage();
  switch (ASender) {
    // Gauge percent becomes a brush fraction; aspect is also inverted, so a gauge aspect of 30
    // writes (100 - 30) / 100 = 0.7. If the models' SetValue raises change events, the nested
    // PaintParamChange returns at the guard check.
    case TBrushControl::FAspRot: {
      const TNibValues& g = FAspRot.Values;
      if (bitmap) {
        writeSingle(ppShapeImage, p.FShapeImageScale, FAspRot.ShapeScale / 100);
      } else {
        writeSingle(ppRadius, p.FRadius, g.Radius);
      }
      writeSingle(ppMinRadius, p.FMinRadius, g.MinRadius / 100);
      writeSingle(ppAspect, p.FAspect, (100 - g.Aspect) / 100);
      writeSingle(ppRotation, p.FRotation, g.Rotation);
      NumNibRadius.SetValue(g.Radius);
      NumNibShpScl.SetValue(FAspRot.ShapeScale);
      NumNibMinRad.SetValue(g.MinRadius);
      UpdateGhostSize();
      break;
    }
    // Two-map kind: only the map is written, and AChanged is worked out before the write.
    case TBrushControl::FDrpAirMap:
      if (FDrpAirMap.Kind == pamt2 && Supports(p, ppAirMap)) {
        AChanged = AChanged || p.FAirMap != FDrpAirMap.Map;
        FWorking.SetAliasParam(ppAirMap, FDrpAirMap.Map);
      } else if (FDrpAirMap.Kind == pamt4) {
        // The difference is taken before the writes so that it compares against the brush's values
        // from before the change.
        const bool differs = p.FAirMap != FDrpAirMap.Map || p.FFlat != FDrpAirMap.Flat / 100 ||
                             p.FAdd != FDrpAirMap.Base / 100;
        if (Supports(p, ppAirMap)) FWorking.SetAliasParam(ppAirMap, FDrpAirMap.Map);
        if (Supports(p, ppFlat)) FWorking.SetAliasParam(ppFlat, Single(FDrpAirMap.Flat / 100));
        if (Supports(p, ppAdd)) FWorking.SetAliasParam(ppAdd, Single(FDrpAirMap.Base / 100));
        AChanged = AChanged || differs;
        // When the drop-down's flat or base no longer match the gauge, the gauge is rebuilt from
        // the brush after the writes.
        if (FDrpAirMap.Flat != FAspRot.Values.Flat || FDrpAirMap.Base != FAspRot.Values.Add) {
          FAspRot.Values =
              TNibValues{!p.FDigitize,          p.FAdd * 100,       p.FFlat * 100, p.FRotation,
                         100 - p.FAspect * 100, p.FMinRadius * 100, p.GetRadius()};
        }
        FHost.ShowBrushControls();
      } else if (FDrpAirMap.Kind == pamtNo) {
        writeBool(ppSmoothEdge, p.FSmoothEdge, FDrpAirMap.Map != pamFlat);
      }
      break;
    case TBrushControl::NumBrushSpace:
      // Spacing percent to fraction: 10 becomes 0.1. The three effect values below are written
      // unconverted.
      writeSingle(ppSpace, p.FSpace, NumBrushSpace.GetValue() / 100);
      break;
    case TBrushControl::NumBrushEfct1:
      writeSingle(ppEffect1, p.FEffect1, NumBrushEfct1.GetValue());
      break;
    case TBrushControl::NumBrushEfct2:
      writeSingle(ppEffect2, p.FEffect2, NumBrushEfct2.GetValue());
      break;
    case TBrushControl::NumBrushEfct3:
      writeSingle(ppEffect3, p.FEffect3, NumBrushEfct3.GetValue());
      break;
    case TBrushControl::FPrsGam:
      writeSingle(ppPrsGamma, p.FPrsGamma, FPrsGam);
      // The pressure-gamma model follows the control's value.
      NumBrushPresG.SetValue(FPrsGam);
      break;
    // The gauge radius follows the model even for a bitmap nib, where the brush's radius is left
    // alone.
    case TBrushControl::NumNibRadius:
      if (!bitmap) writeSingle(ppRadius, p.FRadius, NumNibRadius.GetValue());
      FAspRot.Values.Radius = NumNibRadius.GetValue();
      UpdateGhostSize();
      break;
    case TBrushControl::NumNibShpScl:
      if (bitmap) writeSingle(ppShapeImage, p.FShapeImageScale, NumNibShpScl.GetValue() / 100);
      FAspRot.ShapeScale = NumNibShpScl.GetValue();
      UpdateGhostSize();
      break;
    case TBrushControl::NumNibMinRad:
      writeSingle(ppMinRadius, p.FMinRadius, NumNibMinRad.GetValue() / 100);
      FAspRot.Values.MinRadius = NumNibMinRad.GetValue();
      break;
    case TBrushControl::FBtnPresDens:
      writeBool(ppPrsDensity, p.FPrsDensity, FBtnPresDens);
      break;
    case TBrushControl::FBtnPresSize:
      writeBool(ppPrsRadius, p.FPrsRadius, FBtnPresSize);
      break;
    case TBrushControl::FBtnToolAA:
      // The button shows anti-aliasing, while the brush stores its opposite, FDigitize.
      writeBool(ppDigitize, p.FDigitize, !FBtnToolAA);
      FAspRot.Values.AntiAlias = FBtnToolAA;
      break;
    case TBrushControl::NumSmoothLevel: {
      const Single v = NumSmoothLevel.GetValue();
      // The smooth level is compared as Single against the model's value.
      if (Supports(p, ppSmoothLevel) && Single(p.FSmoothLevel) != v) {
        FWorking.SetAliasParam(ppSmoothLevel, v);
        AChanged = true;
      }
      break;
    }
    case TBrushControl::CheckBSplineEnable: {
      // Checked selects B-spline interpolation, unchecked linear.
      const TInterpolateType it = CheckBSplineEnable ? itBSpline : itLinear;
      if (Supports(p, ppInterpolateType) && p.FInterpolateType != it) {
        FWorking.SetAliasParam(ppInterpolateType, it);
        AChanged = true;
      }
      break;
    }
    default:
      // NumNibAspect, NumNibRot, NumNibFlat, NumNibAdd, NumBrushPresG and the
      // rest write nothing here.
      break;
  }
}

void TPaintParamDispatch::LoadClassicControls(TPaintParam& AParam) {
  const TPaintParam& p = AParam;
  const bool bitmap = p.hasShapeImage();
  // A bitmap nib's scale range comes from its image size, starting from 0.01..5 as a fraction and
  // set in percent, so 0.01..5 becomes 1..500. The current value is kept here and the brush's
  // scale is loaded further down.
  if (bitmap) {
    float lo = 0.01f, hi = 5;
    CalcShapeScaleRange(p.FShapeImageSize, lo, hi);
    (void)NumNibShpScl.SetValues(NumNibShpScl.GetValue(), lo * 100, hi * 100);
  } else {
    (void)NumNibShpScl.SetValues(NumNibShpScl.GetValue(), 1, 500);
  }
  FAspRot.EditAspect = Supports(p, ppAspect);
  // A remembered nib row stays selected only while the brush keeps the same name.
  if (FOldNibIndex != -1 && EdtToolName != p.FItemName) FHost.ClearNibListSelection();
  FAspRot.DropArrow = false;
  FDrpAirMap.Kind = p.FSupportAirMaps;
  // These are the inverse conversions of WriteChangedParam: FDensity 0.5 loads as 50 and FSpace
  // 0.1 as 10.
  NumToolDens.SetValue(p.FDensity * 100);
  EdtToolName = p.FItemName;
  NumBrushSpace.SetValue(p.FSpace * 100);
  NumBrushEfct1.SetValue(p.FEffect1);
  NumBrushEfct2.SetValue(p.FEffect2);
  NumBrushEfct3.SetValue(p.FEffect3);
  FPrsGam = p.FPrsGamma;
  NumBrushPresG.SetValue(p.FPrsGamma);
  FAspRot.UseShapeImage = bitmap;
  FAspRot.ShapeImageSize = p.FShapeImageSize;
  FAspRot.ShapeScale = p.FShapeImageScale * 100;
  // The gauge gets aspect inverted back: a brush aspect of 0.7 shows as 30.
  FAspRot.Values = TNibValues{!p.FDigitize,          p.FAdd * 100,       p.FFlat * 100, p.FRotation,
                              100 - p.FAspect * 100, p.FMinRadius * 100, p.GetRadius()};
  // Map kinds take the brush's map; otherwise smooth edge shows as circle or flat; a brush with
  // neither leaves Map as it was.
  if (p.FSupportAirMaps == pamt2 || p.FSupportAirMaps == pamt4) {
    FDrpAirMap.Map = p.FAirMap;
  } else if (Supports(p, ppSmoothEdge)) {
    FDrpAirMap.Map = p.FSmoothEdge ? pamCircle : pamFlat;
  }
  FDrpAirMap.Flat = p.FFlat * 100;
  FDrpAirMap.Base = p.FAdd * 100;
  NumNibRadius.SetValue(p.GetRadius());
  NumNibShpScl.SetValue(p.FShapeImageScale * 100);
  NumNibMinRad.SetValue(p.FMinRadius * 100);
  FBtnPresDens = p.FPrsDensity;
  FBtnPresSize = p.FPrsRadius;
  FBtnToolAA = !p.FDigitize;
  NumSmoothLevel.SetValue(Single(p.FSmoothLevel));
  CheckBSplineEnable = p.FInterpolateType == itBSpline;
  // The list layout and the outline size come first, and ShowBrushControls last, so the view sees
  // every loaded value.
  FWorking.UpdateLayout();
  UpdateGhostSize();
  FHost.ShowBrushControls();
}

void TPaintParamDispatch::ToolAntiAliasChange(TBrushControl ASender) {
  // The seed tools route to SeedParamChange, which stores nothing; all other tools take the brush
  // path.
  switch (FHost.ToolMode()) {
    case tdSeedEraser:
    case tdSeedFill:
    case tdMagicWand:
      SeedParamChange(ASender);
      break;
    default:
      PaintParamChange(ASender);
      break;
  }
}

void TPaintParamDispatch::FLstPenMtdChange(bool AHasPaintMode, TPaintMode APaintMode) {
  // The guard stops the reselect below from running this handler again.
  if (FPalStat.Contains(psPenMtdUpdate)) return;
  {
    TPaletteGuard guard(FPalStat, psPenMtdUpdate);
    if (AHasPaintMode) FWorking.ChangePaintMode(APaintMode);
    // The tool follows the list's own paint mode, which stays unchanged when the brush's mode
    // could not be read.
    FDrpPenMtdChangePaintMode(TBrushControl::FDrpPenMtd);
    FWorking.ReselectIndex();
    FWorking.UpdateLayout();
    // Only the option frames push here; the classic path is pushed by PaintParamChange, which the
    // reselect's change event reaches.
    if (FHost.UseOptionFrames()) DispatchPaintParam();
  }
  FHost.UpdatePenMtdView();
  FHost.UpdateOptionView(true);
}

void TPaintParamDispatch::FDrpPenMtdChangePaintMode(TBrushControl ASender) {
  if (ASender != TBrushControl::FDrpPenMtd) return;
  // The list's own mode: a brush whose mode could not be read leaves the
  // list, and so the tool, as they were.
  const TToolDetail td = PaintModeToToolDetail(FWorking.PaintModeOf());
  if (HasPaintMode(td)) FHost.ChangeToolMode(td);
}

void TPaintParamDispatch::OptionSave() {
  (void)FWorking.SaveAlias();
  DispatchPaintParam();
}

// ---- Nibs ----

void TPaintParamDispatch::FLstPenNibChange(int32_t AIndex, const CPenShapeObj* ANib) {
  if (FPalStat.Contains(psNibShapeUpdate)) return;
  // Read before the guard; a tool without a paint mode only records the row and updates the view.
  const bool paints = HasPaintMode(FHost.ToolMode());
  {
    TPaletteGuard guard(FPalStat, psNibShapeUpdate);
    // Set before the write too, so the row is kept even when no nib is applied.
    FOldNibIndex = AIndex;
    if (paints && ANib != nullptr) {
      FWorking.SetAliasShape(*ANib);
      if (FHost.DrawToolAutoSave()) (void)FWorking.SaveAlias();
      if (FHost.UseOptionFrames()) FHost.InitBrushFrame();
      // The working copy's change event ran the brush-control handler, which
      // forgets the nib after any write; the nib just chosen is remembered.
      FOldNibIndex = AIndex;
    }
  }
  FHost.UpdatePenNibView();
  if (paints) DispatchPaintParam();
}

bool TPaintParamDispatch::FAspRotShowPopup(TPoint APos) {
  // Refuses without a pop-up host or while a pop-up is already open.
  if (FNibPopupHost == nullptr || FNibPopupHost->PenNibPopupOpen()) return false;
  return FNibPopupHost->ShowPenNibPopup(APos, FOldNibIndex);
}

void TPaintParamDispatch::FPopPenNibListChange(const CPenShapeObj& ANib) {
  // The pop-up's list changes go straight into the working copy while the pop-up is open.
  FWorking.SetAliasShape(ANib);
}

void TPaintParamDispatch::FPopPenNibPopupClose(bool AAccepted, int32_t AListIndex,
                                               int32_t AOpenIndex) {
  // Accepted keeps the list's row; cancelled restores the row the pop-up opened with. Either way
  // the brush is then pushed.
  FOldNibIndex = AAccepted ? AListIndex : AOpenIndex;
  DispatchPaintParam();
}

void TPaintParamDispatch::ClearNibSelection(TBrushControl ASender) {
  // Only senders that reshape the nib clear the list's visible selection, but every sender forgets
  // the remembered row.
  switch (ASender) {
    case TBrushControl::FAspRot:
    case TBrushControl::FDrpAirMap:
    case TBrushControl::NumNibRadius:
    case TBrushControl::NumNibShpScl:
    case TBrushControl::NumNibMinRad:
    case TBrushControl::FBtnToolAA:
      FHost.ClearNibListSelection();
      break;
    default:
      break;
  }
  FOldNibIndex = -1;
}

void TPaintParamDispatch::UpdateGhostSize() {
  const TPaintParam* p = FWorking.AliasParam();
  if (p == nullptr) return;
  // Real radius times the gauge's display scale, rounded up: 2.3 at scale 2 gives 4.6, which
  // becomes 5. Unlike SetGhostSize, there is no minimum of 1.
  const int32_t half =
      int32_t(std::ceil(double(p->GetRealRadius()) * FHost.NibGaugeDisplayScale()));
  FGhostSize = sSize{half, half};
}

// ---- Gradation, tone, names ----

void TPaintParamDispatch::GradientChange(TBrushControl ASender) {
  if (FPalStat.Contains(psGradientUpdate)) return;
  {
    TPaletteGuard guard(FPalStat, psGradientUpdate);
    // With an empty gradation list there is nothing to sync or read, but the grade push below
    // still runs.
    if (FHost.GradationCount() > 0) {
      FHost.SyncGradationSelection(ASender);
      ReadGradAttr();
    }
  }
  DispatchGradToneParam();
}

void TPaintParamDispatch::ReadGradAttr() {
  const SGradAttr a = FHost.LoadAliasAttributes();
  const bool editable = !FHost.IsUsingSpecialGrad();
  {
    // The guard makes GradAttrChange return early if these writes raise the repetition model's
    // change event.
    TPaletteGuard guard(FPalStat, psGradAttrUpdate);
    GradAttr.NumGradRep.SetValue(Single(a.gradRepCnt));
    GradAttr.FBtnGradInf = a.gradRep == grEndless;
    GradAttr.FBtnGradLine = a.gradType == gtLinear;
    GradAttr.FBtnGradRad = a.gradType == gtRot;
    GradAttr.FBtnGradCir = a.gradType == gtGrade;
    GradAttr.FBtnGradRet = a.gradMap == gmReturn;
    // A special gradation greys out the remind button and also shows it released.
    GradAttr.FBtnGradRemindEnabled = editable;
    GradAttr.FBtnGradRemind = editable && a.enbAttr;
  }
  FHost.ShowGradAttr(a, editable);
}

void TPaintParamDispatch::GradAttrChange() {
  if (FPalStat.Contains(psGradAttrUpdate)) return;
  SGradAttr a{};
  // When several type buttons are down, linear wins over rotary, and rotary over circular.
  a.enbAttr = GradAttr.FBtnGradRemind;
  a.gradRepCnt = int32_t(GradAttr.NumGradRep.GetValue());
  a.gradRep = GradAttr.FBtnGradInf ? grEndless : grTimes;
  if (GradAttr.FBtnGradLine) {
    a.gradType = gtLinear;
  } else if (GradAttr.FBtnGradRad) {
    a.gradType = gtRot;
  } else if (GradAttr.FBtnGradCir) {
    a.gradType = gtGrade;
  } else {
    // No type button down (they are released one at a time while another is
    // pressed): the stored type stays, never the count gtMaxNum, which no
    // gradation or gradation set file can hold.
    const eGradType previous = FHost.LoadAliasAttributes().gradType;
    a.gradType = previous < gtMaxNum ? previous : gtLinear;
  }
  a.gradMap = GradAttr.FBtnGradRet ? gmReturn : gmNormal;
  FHost.StoreAliasAttributes(a);
}

void TPaintParamDispatch::ToneChange(TBrushControl ASender) {
  // The guard lasts to the end of the function; only the tone checkbox, with at least one tone in
  // the list, pushes.
  if (FPalStat.Contains(psToneUpdate)) return;
  TPaletteGuard guard(FPalStat, psToneUpdate);
  if (ASender == TBrushControl::FChkTone && FHost.ToneCount() > 0) DispatchPaintParam();
}

void TPaintParamDispatch::ToolNameChange(TBrushControl ASender) {
  // The guard stops the name writes below from re-entering through the edit's change event.
  if (FPalStat.Contains(psToolNameUpdate)) return;
  TPaletteGuard guard(FPalStat, psToolNameUpdate);
  switch (ASender) {
    case TBrushControl::FDrpPenMtd:
      if (const TPaintParam* p = FWorking.AliasParam()) EdtToolName = p->FItemName;
      break;
    case TBrushControl::FChkGrad:
    case TBrushControl::FDrpGrad:
      EdtToolName = FHost.SelectedGradationName();
      break;
    case TBrushControl::EdtToolName:
      // The name goes to the brush while the brush drop-down shows, to the selected gradation
      // while the gradation one shows, and otherwise nowhere.
      if (FHost.PenMtdVisible()) {
        const TPaintParam* p = FWorking.AliasParam();
        if (p != nullptr && Supports(*p, ppItemName) && EdtToolName != p->FItemName) {
          FWorking.SetAliasParam(ppItemName, EdtToolName);
          if (FHost.DrawToolAutoSave()) (void)FWorking.SaveAlias();
        }
      } else if (FHost.GradVisible()) {
        FHost.SetSelectedGradationName(EdtToolName);
      }
      break;
    default:
      break;
  }
}

// ---- Stroke method and steps ----

void TPaintParamDispatch::FDrpSubModeChange(TSubPaintMode AMode) {
  // The same flag PaintParamChange reads, so a density write made during this change is not
  // auto-saved.
  if (FPalStat.Contains(psToolModeUpdate)) return;
  TPaletteGuard guard(FPalStat, psToolModeUpdate);
  const TToolSubKind sk = SubPaintModeToSubKind(AMode);
  // kNoValue means the method has no sub kind; the tool is left as it was.
  if (uint8_t(sk) == kNoValue) return;
  FHost.SetToolSubMode(sk);
  if (FWindow != nullptr) FWindow->UpdateControls();
}

void TPaintParamDispatch::SetStrokeOpt(int32_t AMethod) {
  // Out-of-range methods are dropped before the enum cast.
  if (AMethod < 0 || AMethod >= kSubPaintModeCount) return;
  const auto mode = TSubPaintMode(AMethod);
  if (FHost.UseOptionFrames()) {
    FHost.SetFrameSubmode(mode);
  } else if (FDrpSubMode != mode) {
    FDrpSubMode = mode;
    FDrpSubModeChange(mode);
  }
  // The window's event procedures are updated with force-end whenever a window is attached, even
  // when nothing changed.
  if (FWindow != nullptr) FWindow->updateEventProcs(true);
}

// Always returns true, so the command counts as handled even when the frame model it needs is
// missing.
bool TPaintParamDispatch::SetNibSizeStep(bool AShift, bool AUp) {
  const bool frames = FHost.UseOptionFrames();
  if (AShift) {
    // Shift steps the minimum radius by the model's own increment instead of along the track.
    TNumMngr* m = frames ? FHost.FrameNibModel(TNibModelKind::MinRadius) : &NumNibMinRad;
    if (m == nullptr) return true;
    if (AUp) {
      (void)m->Increment(nullptr, true);
    } else {
      (void)m->Decrement(nullptr, true);
    }
    return true;
  }
  const TPaintParam* p = FWorking.AliasParam();
  const bool bitmap = p != nullptr && p->hasShapeImage();
  TNumMngr* m = nullptr;
  if (frames) {
    m = FHost.FrameNibModel(bitmap ? TNibModelKind::ShapeScale : TNibModelKind::Radius);
  } else {
    m = bitmap ? &NumNibShpScl : &NumNibRadius;
  }
  if (m == nullptr) return true;
  const double lo = m->ValueMin(), hi = m->ValueMax();
  const double pos = m->GetPosition();
  // The position goes through the input filter onto a linear track, moves one step and comes back
  // through the output filter; for example a track value of 0.5 stepped up becomes 0.528. The
  // result is clamped to 0..1.
  double t = bitmap ? EdtNibShpSclInFilter(pos, lo, hi) : EdtNibRadiusInFilter(pos);
  t += AUp ? kNibSizeStep : -kNibSizeStep;
  const double next = bitmap ? EdtNibShpSclOutFilter(t, lo, hi) : EdtNibRadiusOutFilter(t);
  m->SetPosition(float(next < 0 ? 0 : next > 1 ? 1 : next));
  return true;
}

bool TPaintParamDispatch::SetPenNibSizeNext(bool AShift) {
  return SetNibSizeStep(AShift, true);
}
bool TPaintParamDispatch::SetPenNibSizePrev(bool AShift) {
  return SetNibSizeStep(AShift, false);
}

void TPaintParamDispatch::TurnNib(Single ADegrees) {
  if (FHost.UseOptionFrames()) {
    (void)FHost.TurnFrameNibGauge(ADegrees);
    return;
  }
  // The classic path goes through the gauge handler, so it writes ppRotation, clears the nib
  // selection and pushes.
  FAspRot.Values.Rotation = FoldNibRotation(FAspRot.Values.Rotation + ADegrees);
  PaintParamChange(TBrushControl::FAspRot);
}

void TPaintParamDispatch::SetPenNibRotCW() {
  TurnNib(kNibRotationStep);
}
void TPaintParamDispatch::SetPenNibRotACW() {
  TurnNib(-kNibRotationStep);
}

// ---- The production links ----

class TToolPaintObjects::TRender4Link final : public IPenRenderTarget {
 public:
  explicit TRender4Link(CPenRender& ARender) : FRender(ARender) {}
  void changePenAttr(const SPenAttr& A) override { (void)FRender.changePenAttr(A); }
  void changePenParam(const SPenParam& A) override { (void)FRender.changePenParam(A); }
  void changeRenderAttr(const SPenRenderAttr& A, uint32_t G) override {
    (void)FRender.changeRenderAttr(A, G);
  }
  void changeGradeParam(const SGradeMapParam& A) override { (void)FRender.changeGradeParam(A); }
  void setPenShapeObj(CPenShapeObj* ANib) override {
    (void)FRender.setPenShapeObj(ANib, false, false, false);
  }

 private:
  CPenRender& FRender;
};

// The same adapter for the version-5 renderer.
class TToolPaintObjects::TRender5Link final : public IPenRenderTarget {
 public:
  explicit TRender5Link(CPenRender5& ARender) : FRender(ARender) {}
  void changePenAttr(const SPenAttr& A) override { (void)FRender.changePenAttr(A); }
  void changePenParam(const SPenParam& A) override { (void)FRender.changePenParam(A); }
  void changeRenderAttr(const SPenRenderAttr& A, uint32_t G) override {
    (void)FRender.changeRenderAttr(A, G);
  }
  void changeGradeParam(const SGradeMapParam& A) override { (void)FRender.changeGradeParam(A); }
  void setPenShapeObj(CPenShapeObj* ANib) override {
    (void)FRender.setPenShapeObj(ANib, false, false, false);
  }

 private:
  CPenRender5& FRender;
};

TToolPaintObjects::TToolPaintObjects()
    : FStroke(std::make_unique<TStroke>()), FPenNibObj(std::make_unique<CPenShapeObj>()) {
  // Both renderers are built on the one stroke state. Members are destroyed in reverse declaration
  // order, so the links and renderers go before the stroke they use.
  FPenRender = std::make_unique<CPenRender>(FStroke.get(), false);
  FPenRender5 = std::make_unique<CPenRender5>(FStroke.get(), false);
  // The links hold references, so they are made only after the renderers exist.
  FLink4 = std::make_unique<TRender4Link>(*FPenRender);
  FLink5 = std::make_unique<TRender5Link>(*FPenRender5);
}

TToolPaintObjects::~TToolPaintObjects() = default;

void TToolPaintObjects::WriteStroke(const TPaintParam& AParam) {
  (void)AParam.Write(FStroke.get(), true);
}
void TToolPaintObjects::switchGradation(bool AOn) {
  (void)FStroke->switchGradation(AOn, true);
}
void TToolPaintObjects::switchScreenTone(bool AOn) {
  (void)FStroke->switchScreenTone(AOn, true);
}
IPenRenderTarget& TToolPaintObjects::PenRender5() {
  return *FLink5;
}
IPenRenderTarget& TToolPaintObjects::PenRender() {
  return *FLink4;
}

bool TDrawWindowPaintLink::EventPlaying() const {
  return FWindow.isEventPlaying();
}

bool TDrawWindowPaintLink::HasStrokeMngr() const {
  const TPaper* paper = FWindow.paper();
  return paper != nullptr && paper->getStrokeMngr() != nullptr;
}

ePaintLevel TDrawWindowPaintLink::ActPaintLevel() const {
  const TPaper* paper = FWindow.paper();
  return paper != nullptr ? paper->getActPaintLevel() : PAINT_LEVEL_Qr2;
}

// The document's active manager is the version-4 one below PAINT_LEVEL_Qr5
// and the version-5 one at it; each setter checks the level it is for.
void TDrawWindowPaintLink::SetStrokeMngr4Param(const SStrokeParam& AParam) {
  TPaper* paper = FWindow.paper();
  // The level is checked again, so a call made at the wrong level does nothing.
  if (paper == nullptr || paper->getActPaintLevel() != PAINT_LEVEL_Qr4) return;
  if (auto* m = static_cast<CStrokeMngr*>(paper->getStrokeMngr())) m->setParam(AParam);
}

void TDrawWindowPaintLink::SetStrokeMngr5Param(const SStrokeParam& AParam) {
  TPaper* paper = FWindow.paper();
  if (paper == nullptr || paper->getActPaintLevel() != PAINT_LEVEL_Qr5) return;
  if (auto* m = static_cast<CStrokeMngr5*>(paper->getStrokeMngr())) m->setParam(AParam);
}

void TDrawWindowPaintLink::UpdateControls() {
  // An empty cursor callback falls back to the origin.
  const TPoint p = FCursor ? FCursor() : TPoint{0, 0};
  FWindow.UpdateControls(p.x, p.y);
}

void TDrawWindowPaintLink::updateEventProcs(bool AForceEnd) {
  // Passes the force-end flag through to the window's input handler.
  FWindow.Input().updateEventProcs(AForceEnd);
}
