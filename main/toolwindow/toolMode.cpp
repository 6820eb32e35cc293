/*
 * Keeps the tool window's tool state and pushes each change out through IToolModeHost and
 * IToolModeViews. The state covers the current variant and pointer mode, the last variant per tool
 * and per pen end, a per-letter key memory, the cycle order and the tool buttons. ChangeToolMode
 * is the path of a variant change: it records the outgoing variant, sets the pointer mode through
 * ChangeToolSubMode, presses the button, and applies paint mode and opacity. TPaletteGuard sets
 * bits such as psToolModeUpdate and psChangeToolMode for a scope, which keeps these calls from
 * re-entering themselves. The value labels drive number managers by dragging, and Destroy tears
 * the views down once.
 */
#include "main/toolwindow/toolMode.h"

#include "main/brush/paintParam.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/penShape.h"
#include "main/brush/stroke.h"
#include "main/shell/appProfile.h"
#include "main/shell/shortCutManager.h"
#include "main/system/virtualKeys.h"
#include "main/toolwindow/paintDispatch.h"
#include "main/toolwindow/playbackPanel.h"
#include "main/toolwindow/valueScales.h"
#include "main/ui/numMngr.h"

namespace {

// Marks empty slots of the key memory and answers LastTools for a kind out of range.
constexpr TToolDetail kNoDetail = TToolDetail(kNoValue);

// The key memory covers the plain letter keys only.
bool LetterIndex(uint16_t AKey, size_t& AIndex) {
  // Only the letter keys give an index, 0 to 25; for example kVkA + 2 gives 2.
  if (AKey < kVkA || AKey > kVkA + 25) return false;
  AIndex = size_t(AKey - kVkA);
  return true;
}

bool IsBrushTool(TToolKind ATool) {
  // Relies on the brush tools coming first in TToolKind, up to tkBurnDodge.
  return ATool <= tkBurnDodge;
}

// The nib radius limit of a paint mode in the classic layout: the blur,
// finger, spread, burn and dodge modes stop at 200 pixels.
Single RadiusLimitOf(TPaintMode AMode) {
  // Example: pmBlur1 gets 200, and so does any mode in pmBlur3..pmDodge3 or pmBlur4..pmDodge4;
  // every other mode gets 500.
  const bool smudge = AMode == pmBlur1 || (AMode >= pmBlur3 && AMode <= pmDodge3) ||
                      (AMode >= pmBlur4 && AMode <= pmDodge4);
  return smudge ? 200 : 500;
}

// Indexed by TToolValueLabel, so the order must follow that enum.
constexpr std::array<TToolNumModel, kToolValueLabelCount> kLabelModels = {
    NumToolDens,  NumBrushSpace, NumBrushEfct1, NumBrushEfct2, NumBrushEfct3, NumNibRadius,
    NumNibMinRad, NumGradRep,    NumDispScale,  NumDispRot,    NumLyrDens,    NumSmoothLevel,
};

}  // namespace

TToolModeState::TToolModeState(CAppProfile& AProfile, IToolModeHost& AHost,
                               IToolModeViews& AViews, TToolPaintObjects& APaint)
    : FProfile(AProfile), FHost(AHost), FViews(AViews), FPaint(&APaint) {
  // Each tool starts at its first variant (the ruler at tdRuler) with density 100.
  for (int32_t tk = 0; tk < kToolKindCount; ++tk) {
    FLastTools[tk] = tk == tkRuler ? tdRuler : FindToolButton(TToolKind(tk))->firstVariant;
    FToolDensities[tk] = 100;
  }
  FLastToolsEx.fill(kNoDetail);
  // Until setNextDetails runs, every variant cycles to itself.
  for (int32_t td = 0; td < kToolDetailCount; ++td)
    FNextDetails[td] = TToolDetail(td);
  for (const SToolButtonDef& b : ToolButtonTable())
    FButtons[b.tool].glyph = b.glyph;
  FButtons[tkRuler].glyph = ogRuler;
  FButtons[tkPencil].down = true;
  // The layout preference is copied once here; later paint-mode and opacity steps read the copy.
  FUseOldOptionView_ = FProfile.UseOldOptionView;

  FPlayParam = std::make_unique<TPaintParam>(pmPencil5);
}

TToolModeState::~TToolModeState() = default;

// ---- The tool change

void TToolModeState::ChangeToolMode(TToolDetail ADetail) {
  const SToolVariant* v = FindToolVariant(ADetail);
  if (v == nullptr) return;
  // The same variant, or a nested call during an update, does nothing unless a playback or
  // option-view update asks to reapply.
  const bool reapply =
      FPalStat_.Contains(psPlayModeUpdate) || FPalStat_.Contains(psChangeOptionView);
  if ((ADetail == FToolMode_ || FPalStat_.Contains(psToolModeUpdate)) && !reapply) return;

  // Leaving for any variant turns the ruler-edit toggle off and runs its click handler.
  if (FButtons[tkRuler].down) {
    FButtons[tkRuler].down = false;
    FViews.ToolButtonsChanged();
    FViews.BtnRulerClick();
  }

  // The outgoing variant. During a pen-end switch FStylus already names the
  // new end, so the tool of the other end is the one left.
  TStylusSwitch outgoingEnd = FStylus_;
  if (FPalStat_.Contains(psStylusSwitchUpdate)) outgoingEnd = FStylus_ == ssNib ? ssTail : ssNib;
  // The outgoing variant becomes the last one of the outgoing end's tool and goes into its
  // letter's memory.
  FLastTools[FLastTool[outgoingEnd]] = FToolMode_;
  RememberKey(FToolMode_);

  // An open text edit is ended and a pending key-move is finished before the tool changes.
  if (IToolModeWindow* w = FHost.Window()) {
    if (w->hasTextEdit()) w->endTextEdit(true);
    w->dragMoveObjectExecute();
  }

  {
    // Inside the guard a re-entrant ChangeToolMode returns early.
    TPaletteGuard guard(FPalStat_, psToolModeUpdate);
    FViews.SetToolDensEnabled(v->opacity);
    FToolMode_ = ADetail;
    (void)ChangeToolSubMode(v->strokeMethod ? StrokeMethodSubKind() : v->pointerMode, true);

    FLastTool[FStylus_] = v->tool;
    FLastTools[v->tool] = ADetail;
    RememberKey(ADetail);
    SetButtonDown(v->tool, v->glyph);

    if (v->hasPaintMode) ApplyPaintMode(v->paintMode, v->paintLevel);
    ApplyOpacity(*v);
    FViews.RefreshPenNibList();
    if (!FUseOldOptionView_) FViews.LoadBrushFrame();
  }
  // The option view refresh and the hint clearing run after the guard has ended.
  FViews.UpdateOptionView(true);
  FHost.ClearHint();
}

bool TToolModeState::ChangeToolSubMode(TToolSubKind ASubKind, bool AForceEnd) {
  // Out-of-range kinds are refused. A nested call reports whether the mode would change but
  // changes nothing.
  if (ASubKind >= kToolSubKindCount) return false;
  const bool changed = ASubKind != FToolSubMode_;
  if (FPalStat_.Contains(psChangeToolMode)) return changed;
  TPaletteGuard guard(FPalStat_, psChangeToolMode);
  IToolModeWindow* w = FHost.Window();
  const bool usable = w != nullptr && w->handleAllocated();
  // The handlers end while FToolSubMode still names their pointer mode.
  if (usable) w->updateEventProcs(AForceEnd);
  FToolSubMode_ = ASubKind;
  // The handlers are reinstalled for the new mode without forcing an end.
  if (usable) {
    w->UpdateControls();
    w->updateEventProcs(false);
  }
  return changed;
}

// Sets the mode without touching the window's handlers.
void TToolModeState::SetToolSubMode(TToolSubKind ASubKind) {
  if (ASubKind < kToolSubKindCount) FToolSubMode_ = ASubKind;
}

// Falls back to free hand when the stroke method maps to no pointer mode.
TToolSubKind TToolModeState::StrokeMethodSubKind() const {
  const TToolSubKind sk = SubPaintModeToSubKind(FViews.StrokeMethod(FUseOldOptionView_));
  return sk < kToolSubKindCount ? sk : tskDrawLocus;
}

// Caps both the gauge and the radius number, in value and in wrap range, and centres the number on
// 20.
void TToolModeState::SetRadiusLimit(Single AMax) {
  FViews.SetNibGaugeMaxRadius(AMax);
  if (TNumMngr* radius = FViews.NumMngr(NumNibRadius)) {
    radius->SetValueMax(AMax);
    radius->SetWrapMax(AMax);
    radius->SetValueCenter(20);
  }
}

void TToolModeState::ApplyPaintMode(TPaintMode AMode, ePaintLevel ALevel) {
  // The classic layout lifts the cap to 500 before the change and then sets the mode's own cap;
  // for example, pmBlur1 ends at 200.
  if (FUseOldOptionView_) SetRadiusLimit(500);
  FViews.ChangePaintMode(AMode);
  FHost.switchPaintLevel(ALevel);
  if (FUseOldOptionView_)
    SetRadiusLimit(RadiusLimitOf(AMode));
  else
    FViews.ChangeNumLimit(AMode);
  if (FProfile.AutoFreeHand) {
    FViews.SetStrokeMethod(FUseOldOptionView_, spmDrawLocus);
    // The document window took the handlers of the previous stroke method a
    // moment ago; it takes the free-hand ones at once, not at its next
    // activation.
    if (FToolSubMode_ != tskDrawLocus) (void)ChangeToolSubMode(tskDrawLocus, false);
  }
}

void TToolModeState::SetNumber(TToolNumModel AModel, Single AValue) {
  if (TNumMngr* m = FViews.NumMngr(AModel)) m->SetValue(AValue);
}

// Variants without opacity show 100. For brushes, the alias brush's density is shown as a
// percentage (0.35 shows 35) and passed back as 0.35 when the brush supports density. Fill figure
// and gradient read their frame's opacity and dispatch it as a fraction.
void TToolModeState::ApplyOpacity(const SToolVariant& AVariant) {
  if (!AVariant.opacity) {
    SetNumber(NumToolDens, 100);
    return;
  }
  if (IsBrushTool(AVariant.tool)) {
    if (TPaintParam* alias = FViews.AliasPaintParam()) {
      const Single value = alias->FDensity * 100;
      if (!FUseOldOptionView_) FViews.SetBrushFrameOpacity(value);
      SetNumber(NumToolDens, value);
      if ((alias->FSupportParams & ParamBit(ppDensity)) != 0)
        FViews.SetAliasParam(ppDensity, value / 100);
    }
    FHost.DispatchPaintParam();
  } else if (AVariant.tool == tkFillFigure || AVariant.tool == tkFillGradient) {
    const Single value = FViews.ToolFrameOpacity(AVariant.detail);
    SetNumber(NumToolDens, value);
    FHost.DispatchOpaque(value / 100);
  }
  // tdFillText keeps the edit's value.
}

// Stores the variant under the key bound to it, but only when that key is a letter.
void TToolModeState::RememberKey(TToolDetail ADetail) {
  const CShortCutMngr* keys = FHost.ShortCuts();
  size_t i = 0;
  if (keys != nullptr && LetterIndex(keys->getKeyByToolDetail(ADetail), i)) FLastToolsEx[i] = ADetail;
}

// A variant of another tool is refused; a valid one also sets the button's picture.
bool TToolModeState::SetLastTools(TToolKind ATool, TToolDetail ADetail) {
  const SToolVariant* v = FindToolVariant(ADetail);
  if (v == nullptr || v->tool != ATool) return false;
  FLastTools[ATool] = ADetail;
  FButtons[ATool].glyph = v->glyph;
  FViews.ToolButtonsChanged();
  return true;
}

bool TToolModeState::BindToolKey(uint16_t AKey, TToolDetail ADetail) {
  size_t i = 0;
  if (FindToolVariant(ADetail) == nullptr || !LetterIndex(AKey, i)) return false;
  FLastToolsEx[i] = ADetail;
  return true;
}

void TToolModeState::SetButtonDown(TToolKind ATool, TToolGlyph AGlyph) {
  // The strip is one radio group; the ruler-edit button stands apart.
  if (ATool != tkRuler)
    for (SToolButtonState& b : FButtons) b.down = false;
  FButtons[ATool].glyph = AGlyph;
  FButtons[ATool].down = true;
  FViews.ToolButtonsChanged();
}

// ---- Choosing a tool

void TToolModeState::BtnClick(TToolKind ATool, bool AAlt, bool AOnDropPart) {
  if (FindToolButton(ATool) == nullptr) return;
  if (IToolModeWindow* w = FHost.Window(); w != nullptr && w->isFreeTransform()) {
    // A running free transform must end first. Cancel keeps the current tool; otherwise the
    // transform is applied or dropped before the switch.
    switch (w->showTransformEndDialog()) {
      case TTransformEndAnswer::Cancel:
        return;
      case TTransformEndAnswer::Apply:
        w->transformEnd(true);
        break;
      case TTransformEndAnswer::Drop:
        w->transformEnd(false);
        break;
    }
  }
  // Alt on the button's main part cycles; on the drop part it never does.
  SelectToolKind(ATool, AAlt && !AOnDropPart);
}

void TToolModeState::BtnDblClick(TToolKind ATool) {
  IToolModeWindow* w = FHost.Window();
  if (w == nullptr) return;
  // The grabber fits the view automatically and the zoom tool sets a fixed zoom; each may first
  // reset the rotation, by preference.
  if (ATool == tkGrabber) {
    if (FProfile.RotGrabDblClk) FViews.SetDisplayRotation(0);
    w->ZoomAuto();
    FViews.RedrawGrabberControl();
  } else if (ATool == tkZoom) {
    if (FProfile.RotZoomDblClk) FViews.SetDisplayRotation(0);
    w->ChangeZoom(36000);
  }
}

// Cycling happens only when the tool is already the current end's tool. Example: with the pencil
// active, an Alt click on the pencil chooses FNextDetails of its last variant; any other tool just
// brings back its remembered variant.
void TToolModeState::SelectToolKind(TToolKind ATool, bool ACycle) {
  if (ATool >= kToolKindCount) return;
  const TToolDetail remembered = FLastTools[ATool];
  const bool cycle =
      ACycle && ATool == FLastTool[FStylus_] && !FPalStat_.Contains(psToolModeUpdate);
  ChangeToolMode(cycle ? FNextDetails[remembered] : remembered);
}

void TToolModeState::SelectToolByKey(uint16_t AKey, TToolKind ATool, bool ACycle) {
  if (ATool >= kToolKindCount) return;
  TToolDetail remembered = FLastTools[ATool];
  size_t i = 0;
  // The letter's own memory wins over the tool's, so two letters bound to variants of one tool
  // each bring back their own.
  if (LetterIndex(AKey, i) && FLastToolsEx[i] != kNoDetail) remembered = FLastToolsEx[i];
  const bool cycle =
      ACycle && ATool == FLastTool[FStylus_] && !FPalStat_.Contains(psToolModeUpdate);
  ChangeToolMode(cycle ? FNextDetails[remembered] : remembered);
}

bool TToolModeState::MenuClick(std::string_view AMenuItem) {
  TToolDetail td{};
  if (!ToolDetailOfMenuItem(AMenuItem, td)) return false;
  ChangeToolMode(td);
  return true;
}

std::vector<SToolMenuItem> TToolModeState::MenuPopup(TToolKind ATool) const {
  std::vector<SToolMenuItem> items;
  for (const SToolVariant& v : ToolVariantTable()) {
    if (v.tool != ATool || v.menuItem.empty()) continue;
    items.push_back({v.detail, v.menuItem, v.menuCaption, v.detail == FToolMode_});
  }
  return items;
}

// ---- Key memory

void TToolModeState::setLastTools() {
  // Fills the letter memory from every variant from tdPencil5 to tdZoom plus the grabber position.
  // The current variant goes last, so its letter names it.
  for (int32_t td = tdPencil5; td <= tdZoom; ++td)
    RememberKey(TToolDetail(td));
  RememberKey(tdGrabberPosition);
  RememberKey(FToolMode_);
}

// The magic wand and zoom never cycle, and both grabber variants cycle to the position one. The
// others ask the bindings for the next variant, or stay put when there are no bindings.
void TToolModeState::setNextDetails() {
  const CShortCutMngr* keys = FHost.ShortCuts();
  for (int32_t i = 0; i < kToolDetailCount; ++i) {
    const auto td = TToolDetail(i);
    if (td == tdMagicWand || td == tdZoom)
      FNextDetails[i] = td;
    else if (td == tdGrabberPosition || td == tdGrabberRotation)
      FNextDetails[i] = tdGrabberPosition;
    else if (keys == nullptr)
      FNextDetails[i] = td;
    else
      FNextDetails[i] = keys->getNextTool(ToolDetailToToolKind(td), td);
  }
}

TToolDetail TToolModeState::NextToolDetail(TToolDetail ADetail) const {
  return ADetail < kToolDetailCount ? FNextDetails[ADetail] : ADetail;
}

// ---- Value labels

TToolNumModel TToolModeState::ModelOfLabel(TToolValueLabel ALabel) const {
  // While the shape scale is shown, the nib radius label drives it instead.
  if (ALabel == FLblNibRadius && FViews.NibShapeScaleVisible()) return NumNibShpScl;
  return kLabelModels[ALabel];
}

TNumMngr* TToolModeState::GetNumMngr(TToolValueLabel ALabel) {
  if (ALabel >= kToolValueLabelCount) return nullptr;
  return FViews.NumMngr(ModelOfLabel(ALabel));
}

// Returns the start position in the label's filter scale. Zoom, rotation and layer density open a
// session that LblEndDrag closes.
bool TToolModeState::LblBeginDrag(TToolValueLabel ALabel, float& APosition) {
  TNumMngr* m = GetNumMngr(ALabel);
  if (!FProfile.EnbLblDrag || m == nullptr) return false;
  APosition = m->GetPosition();
  IToolModeWindow* w = FHost.Window();
  switch (ModelOfLabel(ALabel)) {
    case NumNibRadius:
      APosition = float(EdtNibRadiusInFilter(APosition));
      break;
    case NumDispScale:
      if (w != nullptr) w->BeginZoom();
      APosition = float(DispScaleInFilter(APosition));
      break;
    case NumDispRot:
      if (w != nullptr) w->BeginRotate();
      break;
    case NumLyrDens:
      FViews.LayerDensityStart();
      break;
    default:
      break;
  }
  // Only the label that began a drag may move or end it.
  FDragLabel = ALabel;
  return true;
}

void TToolModeState::LblDrag(TToolValueLabel ALabel, float APosition, bool AShift) {
  if (FDragLabel != ALabel) return;
  TNumMngr* m = GetNumMngr(ALabel);
  if (m == nullptr) return;
  // Snapping is on when exactly one of Shift and ForceDispParam is set.
  const bool snap = AShift != FProfile.ForceDispParam;
  double p = APosition;
  switch (ModelOfLabel(ALabel)) {
    case NumNibRadius:
      p = EdtNibRadiusOutFilter(p);
      break;
    case NumDispScale:
      p = DispScaleOutFilter(p, snap);
      break;
    case NumDispRot:
      p = EdtDispRotOutFilter(p, snap);
      break;
    default:
      break;
  }
  m->SetPosition(float(p));
}

void TToolModeState::LblEndDrag(TToolValueLabel ALabel) {
  if (FDragLabel != ALabel) return;
  // Clears the drag so later LblDrag and LblEndDrag calls for this label do nothing.
  FDragLabel = 0xFF;
  IToolModeWindow* w = FHost.Window();
  switch (ModelOfLabel(ALabel)) {
    case NumDispScale:
      if (w != nullptr) w->EndZoom();
      break;
    case NumDispRot:
      if (w != nullptr) w->EndRotate();
      break;
    case NumLyrDens:
      FViews.LayerDensityEnd();
      break;
    default:
      break;
  }
}

void TToolModeState::LblDblClick(TToolValueLabel ALabel) {
  // The layer-opacity label has a double-click handler of its own.
  if (!FProfile.EnbLblDblClk || ALabel == FLblLyrDens) return;
  if (TNumMngr* m = GetNumMngr(ALabel)) (void)m->Reset(nullptr);
}

// ---- Start-up, enabling, destruction

void TToolModeState::InitFirstTime() {
  FViews.AttachMenuAction();
  FViews.LoadSettings();
  FViews.SetNibRotationUnit("°");
  FViews.ChangeColor();
  FViews.SelectFirstItems();
  FViews.UpdateNavigatorView();
  FViews.UpdateLayerView();
}

void TToolModeState::UpdateToolView() {
  IToolModeWindow* w = FHost.Window();
  // Buttons are disabled only while a free transform runs; without a window they stay enabled.
  const bool enabled = w == nullptr || !w->isFreeTransform();
  for (const SToolButtonDef& b : ToolButtonTable())
    FButtons[b.tool].enabled = enabled;
  FViews.ToolButtonsChanged();
  FViews.SetToolStripEnabled(enabled);
}

void TToolModeState::Destroy() {
  // A second call does nothing. FPaint is cleared here, so the render and stroke accessors return
  // nullptr from then on.
  if (FDestroyed) return;
  FDestroyed = true;
  FViews.DestroyControls();
  FViews.DestroyCollections();
  FPaint = nullptr;
  FViews.DestroyFramesAndViews();
  FPlayParam.reset();
}

// ---- State

TStroke* TToolModeState::Stroke() const {
  return FPaint != nullptr ? &FPaint->Stroke() : nullptr;
}
CPenRender* TToolModeState::PenRender() const {
  return FPaint != nullptr ? &FPaint->Render4() : nullptr;
}
CPenRender5* TToolModeState::PenRender5() const {
  return FPaint != nullptr ? &FPaint->Render5() : nullptr;
}
CPenShapeObj* TToolModeState::PenNibObj() const {
  return FPaint != nullptr ? FPaint->PenNibObj() : nullptr;
}

TToolKind TToolModeState::LastTool(TStylusSwitch AStylus) const {
  return FLastTool[AStylus == ssTail ? 1 : 0];
}

TToolDetail TToolModeState::LastTools(TToolKind ATool) const {
  return ATool < kToolKindCount ? FLastTools[ATool] : kNoDetail;
}

bool TToolModeState::LastToolsEx(uint16_t AKey, TToolDetail& ADetail) const {
  size_t i = 0;
  if (!LetterIndex(AKey, i) || FLastToolsEx[i] == kNoDetail) return false;
  ADetail = FLastToolsEx[i];
  return true;
}

const SToolButtonState& TToolModeState::GetToolButton(TToolKind ATool) const {
  // A kind out of range reads the pencil button instead of indexing past the array.
  return FButtons[ATool < kToolKindCount ? ATool : tkPencil];
}

// During playback the tools in kPlaybackDisabledTools also count as disabled.
bool TToolModeState::ToolButtonEnabled(TToolKind ATool) const {
  if (!GetToolButton(ATool).enabled) return false;
  if (!FIsPlay_) return true;
  for (TToolKind locked : kPlaybackDisabledTools)
    if (locked == ATool) return false;
  return true;
}

Single TToolModeState::ToolDensity(TToolKind ATool) const {
  return ATool < kToolKindCount ? FToolDensities[ATool] : 100;
}
