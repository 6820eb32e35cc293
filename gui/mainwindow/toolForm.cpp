/*
 * Tool-window state the document windows query through IDrawWindowTools and IToolWindowServices.
 * It holds one stroke that both renderers draw with, brush and nib sets, gradations and the pencil
 * settings. It also tracks the menu-chosen tool and an optional hooked temporary sub-mode, which
 * overrides the menu's sub-mode while set. Tool changes reach the active document window through
 * RefreshActiveProcs, and preferences are read and written directly in AppProfile on each call.
 */
#include "gui/mainwindow/toolForm.h"

#include <algorithm>

#include "gui/docwindow/drawWindowWidget.h"
#include "main/brush/gradMngr.h"
#include "main/brush/penMethod.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/penShape.h"
#include "main/brush/stroke.h"
#include "main/presets/penPresets.h"
#include "main/shell/appProfile.h"

TToolForm::TToolForm(TActiveWidget AActive, TStatusHint AHint)
    : FActive(std::move(AActive)),
      FHint(std::move(AHint)),
      FStroke(std::make_unique<TStroke>()),
      FBrushes(std::make_unique<CPenMethodMngr>()),
      FNibs(std::make_unique<CPenShapeMngr>()),
      FGradMngr(std::make_unique<CGradMngr>(false)) {
  // The renderers take the stroke's pointer, so they are made here, after FStroke exists.
  FPenRender = std::make_unique<CPenRender>(FStroke.get(), false);
  FPenRender5 = std::make_unique<CPenRender5>(FStroke.get(), false);
  (void)FGradMngr->makeDefault();
  // Black, as the tool window starts.
  FStroke->SetDrawColor(0xFF000000u);
  // Runs last, so the pencil is set up on the renderers already made.
  SetUpPencil();
}

TToolForm::~TToolForm() = default;

void TToolForm::LoadDefaultPresets() {
  (void)LoadDefaultPenMethodMngr(*FBrushes, AppProfile(), true);
  (void)LoadDefaultPenShapeMngr(*FNibs, AppProfile(), true);
}

CPenShapeObj* TToolForm::SelectedNib() const { return FNibs->getCurObj(); }

// Sets both renderers to standard mode with a pen of the current radius, then makes the stroke
// fully opaque with no tone and no shape drawing.
void TToolForm::SetUpPencil() {
  SPenParam pen{};
  pen.reset(FPenRadius);
  FPenRender5->changeMode(PRMODE_Std, PSMODE_Std, 0, 1);
  FPenRender5->changePenParam(pen);
  FPenRender->changePenParam(pen);
  FPenRender->changeMode(PRMODE_Std, 255, -1, 1);
  FStroke->setOpaque(1.0f);
  FStroke->m_bUseTone = false;
  FStroke->m_bDrawShape = false;
}

// Does nothing without an active window; AForceEnd also refreshes the window's controls at the
// cursor position.
void TToolForm::RefreshActiveProcs(bool AForceEnd) {
  if (TDrawWindowWidget* w = FActive()) {
    w->Window().Input().updateEventProcs(AForceEnd);
    if (AForceEnd) {
      const TPoint p = w->CursorPos();
      w->Window().UpdateControls(p.x, p.y);
    }
  }
}

// A variant without a fixed sub-kind leaves the current tool untouched.
bool TToolForm::SelectTool(TToolDetail ATool) {
  const TToolSubKind sk = ToolDetailToFixedSubKind(ATool);
  if (uint8_t(sk) == kNoValue) return false;
  FMenuToolMode = ATool;
  FMenuSubMode = sk;
  RefreshActiveProcs(true);
  return true;
}

bool TToolForm::TemporaryToolSubMode(TToolSubKind& ASubKind) const {
  if (!FHooked) return false;
  ASubKind = FHookedSubMode;
  return true;
}

void TToolForm::flushTabletPackets() {
  if (FFlushTablet) FFlushTablet();
}

// Each of these reads or writes AppProfile anew, so a profile change shows at once.
bool TToolForm::useZoomAntialias() const { return AppProfile().useZoomAntialias; }
bool TToolForm::BrushGhost() const { return AppProfile().BrushGhost; }
bool TToolForm::ShowGhostCenter() const { return AppProfile().ShowGhostCenter; }
bool TToolForm::UseGrabCtrl() const { return AppProfile().UseGrabCtrl; }
void TToolForm::SetChildWinMax(bool AValue) { AppProfile().childWinMax = AValue; }

void TToolForm::InitTransformParam(const sFPos& AAnchor) {
  FTransformParams = STransformParams{};
  FTransformParams.Anchor = AAnchor;
}

// While hooked, the temporary sub-mode hides the menu's one.
TToolSubKind TToolForm::FToolSubMode() const { return FHooked ? FHookedSubMode : FMenuSubMode; }

// No key selects a temporary tool until the tool keys exist; the middle
// button still does.
bool TToolForm::CheckSysMode(eSYSMODE& /*AMode*/, int32_t& /*ASub*/, bool /*AKeysOnly*/) {
  return false;
}

void TToolForm::HookSysMode(eSYSMODE AMode, int32_t ASub) {
  TToolSubKind sk{};
  // An operation with no sub-kind leaves the hook state and the window as they were.
  if (!OperationClassToSubKind(AMode, ASub, sk)) return;
  FHooked = true;
  FHookedSubMode = sk;
  RefreshActiveProcs(false);
}

void TToolForm::UnhookSysMode(bool /*AEnding*/) {
  FHooked = false;
  RefreshActiveProcs(false);
}

void TToolForm::SetForegroundColor(Cardinal AColour) { FStroke->SetDrawColor(AColour); }
void TToolForm::SetBackgroundColor(Cardinal AColour) { FStroke->setBgCol(AColour); }

void TToolForm::SetPenRadius(Single ARadius) {
  // Clamped to 0.5 through 500, so 800 becomes 500; the pencil is then rebuilt with the new
  // radius.
  FPenRadius = std::clamp(ARadius, GetRealRadiusMin(), GetRealRadiusMax());
  SetUpPencil();
}

std::unique_ptr<TToolForm> CreateToolForm(TToolForm::TActiveWidget AActive,
                                          TToolForm::TStatusHint AHint) {
  // Presets are loaded only after construction succeeds, so a bare TToolForm holds empty brush and
  // nib sets.
  auto form = std::make_unique<TToolForm>(std::move(AActive), std::move(AHint));
  form->LoadDefaultPresets();
  return form;
}

void FreeToolForm(std::unique_ptr<TToolForm>& AForm) { AForm.reset(); }
