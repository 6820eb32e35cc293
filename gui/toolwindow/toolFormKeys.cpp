#include "gui/toolwindow/toolFormKeys.h"

#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <cmath>

#include "gui/base/qtKeys.h"
#include "gui/lists/gradientListView.h"
#include "gui/lists/layerListView.h"
#include "gui/lists/penMethodListView.h"
#include "gui/toolwindow/dockFloatForm.h"
#include "gui/toolwindow/optToolFrames.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolOptionView.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/itemPicker.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/windowInput.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/vclUtil.h"
#include "main/shell/appProfile.h"
#include "main/system/system.h"
#include "main/system/virtualKeys.h"
#include "main/toolwindow/documentViews.h"
#include "main/toolwindow/optionView.h"
#include "main/toolwindow/paintDispatch.h"
#include "main/toolwindow/toolColorState.h"
#include "main/toolwindow/toolMode.h"

namespace {

// The list selects the item ADelta places from the selected one, its change
// event following; at either end it stays.
// A brush step is the user's pick, as a click on the row is.
void StepList(TQrListView& AList, int32_t ADelta, bool AUserPick = false) {
  const int32_t index = AList.GetSelectIndex() + ADelta;
  if (index < 0 || index >= AList.GetItemCount() || index == AList.GetSelectIndex()) return;
  if (AUserPick) {
    (void)AList.SelectItem(index, true);
  } else {
    AList.SetSelectIndex(index);
  }
}

}  // namespace

// ---- The attached document window as the keys reach it

class TToolFormKeys::TWindow final : public IToolKeyWindow {
 public:
  explicit TWindow(TToolForm& AForm) : F(AForm) {}
  [[nodiscard]] TDrawWindow& W() const { return *F.FShownWindow; }
  [[nodiscard]] TPaper* Paper() const { return W().paper(); }

  [[nodiscard]] bool isFreeTransform() const override { return W().isFreeTransform(); }
  [[nodiscard]] bool canAcceptEditCmd() override {
    return W().canAcceptEditCmd(false, false, false, true);
  }
  void dragMoveObjectExecute() override { W().dragMoveObjectExecute(); }
  [[nodiscard]] bool isStrokingNow() const override { return W().isStrokingNow(); }
  [[nodiscard]] bool isEventPlaying() const override { return W().isEventPlaying(); }
  [[nodiscard]] bool canPaint() override { return W().Input().canPaint(); }
  [[nodiscard]] bool hasPaper() const override { return Paper() != nullptr; }
  [[nodiscard]] bool hasTextEdit() const override {
    return Paper() != nullptr && Paper()->hasCustomTextEditor();
  }
  [[nodiscard]] bool hasActiveMask() const override {
    return Paper() != nullptr && Paper()->hasActiveMask();
  }
  [[nodiscard]] bool activeLayerIsText() const override {
    const CLayerData* layer = Paper() != nullptr ? Paper()->getActiveLayerData() : nullptr;
    return layer != nullptr && layer->isTextLayer();
  }
  [[nodiscard]] TPoint CursorClientPos() const override {
    return F.FLinks.CursorPos ? F.FLinks.CursorPos() : TPoint{0, 0};
  }
  [[nodiscard]] int32_t GetImageIndex() const override { return W().viewImageLevel(); }
  [[nodiscard]] TPoint ViewPos2PaperPos(TPoint AClient, int32_t ALevel) const override {
    const sFPos p = W().viewToPaper(sFPos{Single(AClient.x), Single(AClient.y)});
    return TPoint{int32_t(std::floor(p.x)) >> ALevel, int32_t(std::floor(p.y)) >> ALevel};
  }
  [[nodiscard]] int32_t getViewMaskValue(TPoint APaper, int32_t ALevel) const override {
    return Paper() != nullptr ? Paper()->getViewMaskValue(APaper, ALevel) : 0;
  }

 private:
  TToolForm& F;
};

// ---- The tool window and the application as the keys reach them

class TToolFormKeys::THost final : public IToolKeyHost {
 public:
  THost(TToolForm& AForm, TWindow& AWindow) : F(AForm), FWindow(AWindow) {}

  [[nodiscard]] IToolKeyWindow* Window() override {
    return F.FShownWindow != nullptr ? &FWindow : nullptr;
  }
  [[nodiscard]] const CShortCutMngr* ShortCuts() const override {
    return F.FLinks.ShortCuts ? F.FLinks.ShortCuts() : nullptr;
  }
  // Shift, Ctrl and Alt as the toolkit has them now (as the document window
  // reads them); Space, which it does not keep, as the main window's key
  // routing last heard it.
  [[nodiscard]] bool IsKeyDown(uint16_t AVirtualKey) const override {
    const uint32_t held = ShiftStateFromQt(QGuiApplication::queryKeyboardModifiers());
    switch (AVirtualKey) {
      case kVkShift: return (held & ssShift) != 0;
      case kVkControl: return (held & ssCtrl) != 0;
      case kVkMenu: return (held & ssAlt) != 0;
      default: return (platform::KeyState(AVirtualKey) & 0x80) != 0;
    }
  }

  [[nodiscard]] bool PalettesMinimized() const override { return F.FViews->PalMngr().Minimized(); }
  void SetPalettesMinimized(bool AMinimized) override {
    F.FViews->PalMngr().SetPalettesMinimized(AMinimized);
  }
  [[nodiscard]] bool ToolMenuOpen(TToolKind ATool) const override {
    const QMenu* menu = F.FViews->ToolMenu(ATool);
    return menu != nullptr && menu->isVisible();
  }
  // The ruler view's ruler-edit button: the key presses it as a click does,
  // through the document views (the key has set its down state first). It
  // counts as enabled only over a bound document, where a click acts.
  [[nodiscard]] bool RulerButtonEnabled() const override {
    return F.DocViewsWindow() != nullptr && F.FViews->BtnRuler().isEnabled();
  }
  void BtnRulerClick() override {
    F.DocViews().BtnRulerClick(rbEdit);
    F.ShowToolButtons();
  }

  void ExChangeColors() override { F.FColor->ExChangeColors(); }
  void SetForegroundColor(Cardinal AColour) override { F.SetForegroundColor(AColour); }
  void SetBackgroundColor(Cardinal AColour) override { F.SetBackgroundColor(AColour); }
  void SetToolDensity(int32_t APercent) override { F.FOptions->View().SetToolDensity(APercent); }

  // The brush list holds the working copy (its change event pushes the
  // brush); the gradation frame's drop-down keeps the gradation check list
  // in step.
  void SelectPenMtdStep(int32_t ADelta) override {
    StepList(F.FViews->LstPenMtd(), ADelta, true);
  }
  void SelectGradStep(int32_t ADelta) override {
    StepList(*F.FViews->FrameOptGradation().FDrpGrad, ADelta);
  }
  void DispatchPaintParam() override { F.FDispatch->DispatchPaintParam(); }
  void SetPenNibSizeNext(bool AShift) override { (void)F.FDispatch->SetPenNibSizeNext(AShift); }
  void SetPenNibSizePrev(bool AShift) override { (void)F.FDispatch->SetPenNibSizePrev(AShift); }
  void SetPenNibRotCW() override { F.FDispatch->SetPenNibRotCW(); }
  void SetPenNibRotACW() override { F.FDispatch->SetPenNibRotACW(); }
  void SetStrokeOpt(int32_t AMethod) override { F.FDispatch->SetStrokeOpt(AMethod); }

  void InsertActiveLayerNext() override { (void)F.FViews->LstLyr().InsertActiveLayerNext(); }
  void InsertActiveLayerPrev() override { (void)F.FViews->LstLyr().InsertActiveLayerPrev(); }
  void SelectNextVisible() override { F.FViews->LstLyr().SelectNextVisible(); }
  void SelectPreviousVisible() override { F.FViews->LstLyr().SelectPreviousVisible(); }

 private:
  TToolForm& F;
  TWindow& FWindow;
};

// ---- The hold timer

class TToolFormKeys::TTimer final : public IToolShiftTimer {
 public:
  TTimer() { FTimer.setSingleShot(false); }
  void Start(uint32_t AIntervalMs) override { FTimer.start(int(AIntervalMs)); }
  void Stop() override { FTimer.stop(); }
  [[nodiscard]] bool Enabled() const override { return FTimer.isActive(); }
  QTimer FTimer;
};

TToolFormKeys::TToolFormKeys(TToolForm& AForm)
    : FWindow(std::make_unique<TWindow>(AForm)),
      FHost(std::make_unique<THost>(AForm, *FWindow)),
      FTimer(std::make_unique<TTimer>()),
      FState(std::make_unique<TToolKeyState>(AppProfile(), *AForm.FMode, *FHost, *FTimer)) {
  QObject::connect(&FTimer->FTimer, &QTimer::timeout, [this] { FState->ToolShiftTimerElapsed(); });
}

TToolFormKeys::~TToolFormKeys() { FTimer->FTimer.stop(); }

QTimer& TToolFormKeys::Timer() const { return FTimer->FTimer; }

// ---- TToolForm's calls

TToolKeyState& TToolForm::Keys() const { return FKeys->State(); }

void TToolForm::HookKey() { FKeys->State().HookKey(); }

// A tool the keys choose shows on the strip through the tool change.
bool TToolForm::ProcessKey(uint16_t AKey, uint32_t AShift) {
  return FKeys->State().ProcessKey(AKey, AShift);
}

void TToolForm::UnhookKey() { FKeys->State().UnhookKey(); }

void TToolForm::SetStylusSwitch(TStylusSwitch AEnd) { FKeys->State().SetStylusSwitch(AEnd); }

void TToolForm::HookMouse() { FKeys->State().HookMouse(); }

void TToolForm::UnhookMouse() { FKeys->State().UnhookMouse(); }

bool TToolForm::CheckSysMode(eSYSMODE& AMode, int32_t& ASub, bool AKeysOnly) {
  return FKeys->State().CheckSysMode(AMode, ASub, AKeysOnly);
}

void TToolForm::HookSysMode(eSYSMODE AMode, int32_t ASub) { FKeys->State().HookSysMode(AMode, ASub); }

void TToolForm::UnhookSysMode(bool AEnding) { FKeys->State().UnhookSysMode(AEnding); }

// The pointer mode of a hook is the tool change's own while it lasts.
bool TToolForm::TemporaryToolSubMode(TToolSubKind& ASubKind) const {
  if (!FKeys->State().FToolWindowStatus().Contains(twsHookSysMode)) return false;
  ASubKind = FMode->FToolSubMode();
  return true;
}

TToolSubKind TToolForm::FToolSubMode() const { return FMode->FToolSubMode(); }
