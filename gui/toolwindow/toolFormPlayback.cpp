/*
 * Adapts the tool window's playback controls to TPlaybackPanelState. TViews exposes the classic
 * option controls, the event frame, and the layer and ruler views. THost exposes the active
 * document window, the event list and the loupe. TProgress and TEventFrame wrap the progress bars
 * and the event frame behind QPointer guards. The constructor builds these adapters, the panel
 * state, the menus and the button bindings, then installs the panel as the replay tool window. The
 * destructor takes each of these hooks back, and TToolForm's playback calls at the end forward to
 * the panel when playback exists.
 */
#include "gui/toolwindow/toolFormPlayback.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QObject>
#include <QToolButton>
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "gui/base/qtText.h"
#include "gui/lists/eventListView.h"
#include "gui/toolwindow/classicOptions.h"
#include "gui/toolwindow/colorCell.h"
#include "gui/toolwindow/optEventFrames.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolOptionView.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/toolwindow/valueDialogs.h"
#include "gui/widgets/airMapDropDown.h"
#include "gui/widgets/aspectRotationGauge.h"
#include "gui/widgets/glyphLabel.h"
#include "gui/widgets/graphicProgress.h"
#include "gui/widgets/grabberControl.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/labelEdit.h"
#include "gui/widgets/loupeControl.h"
#include "gui/widgets/numEdit.h"
#include "gui/widgets/pressureGammaGauge.h"
#include "main/docwindow/drawWindow.h"
#include "main/replay/toolWindow.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/documentViews.h"
#include "main/toolwindow/toolMode.h"
#include "main/ui/color32.h"
#include "main/ui/colorPickerValue.h"
#include "main/ui/glyphManager.h"

namespace {

using C = TClassicControl;

// A control made a read-only display (or writable again), by its kind.
void SetWidgetReadOnly(QWidget* AWidget, bool AReadOnly) {
  // A null control is skipped, since FindLayerControl and DeleteButton can yield none.
  if (AWidget == nullptr) return;
  // The custom kinds are tried before QLineEdit, so a control of one of the listed custom kinds
  // uses its own SetReadOnly.
  if (auto* picker = dynamic_cast<TItemPicker*>(AWidget)) {
    picker->SetReadOnly(AReadOnly);
  } else if (auto* glyph = dynamic_cast<TQrGlyphLabel*>(AWidget)) {
    glyph->SetReadOnly(AReadOnly);
  } else if (auto* graphic = dynamic_cast<TGraphicLabel*>(AWidget)) {
    graphic->SetReadOnly(AReadOnly);
  } else if (auto* gauge = dynamic_cast<TAspectRotation*>(AWidget)) {
    gauge->SetReadOnly(AReadOnly);
  } else if (auto* gamma = dynamic_cast<TPressureGamma*>(AWidget)) {
    gamma->SetReadOnly(AReadOnly);
  } else if (auto* edit = dynamic_cast<QLineEdit*>(AWidget)) {
    edit->setReadOnly(AReadOnly);
  } else {
    // A control without a read-only state (the blend-mode drop-down).
    AWidget->setEnabled(!AReadOnly);
  }
}

// The layer panel's control of a kind passing ATest; nullptr for none.
template <class T, class P>
T* FindLayerControl(QWidget& AView, P ATest) {
  // The controls declare no meta-object of their own: qobject_cast cannot
  // tell them apart.
  for (QWidget* w : AView.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // The first direct child of type T that passes ATest is returned. With a test that accepts
    // anything, the first such child in child order wins.
    T* control = dynamic_cast<T*>(w);
    if (control != nullptr && ATest(*control)) return control;
  }
  return nullptr;
}

// A number shown in a read-only edit without touching the model the edit is
// bound to (that model is the working brush's).
void ShowNumber(TNumEdit& AEdit, Single AValue) {
  // The edit's own format string is applied to the value widened to double, as printf-style
  // floating formats require. For example, with %.1f the value 12.34 shows as 12.3.
  AEdit.setText(QString::asprintf(AEdit.FormatString().c_str(), double(AValue)));
}

}  // namespace

// ---- A graphic progress bar

class TToolFormPlayback::TProgress final : public IPlaybackProgress {
 public:
  // The bar is held in a QPointer, so every call becomes a no-op once the widget is destroyed, and
  // GetTextType then reports gpbPercent.
  explicit TProgress(TGraphicProgressBar& ABar) : FBar(&ABar) {}
  void SetPositions(int32_t APosition, int32_t AMax, uint32_t ATime) override {
    if (FBar != nullptr) FBar->SetPositions(APosition, AMax, ATime);
  }
  [[nodiscard]] TGraphicProgressBarType GetTextType() const override {
    return FBar != nullptr ? FBar->GetTextType() : gpbPercent;
  }
  void SetTextType(TGraphicProgressBarType AType) override {
    if (FBar != nullptr) FBar->SetTextType(AType);
  }
  // Lets the progress filter match a pressed widget to its wrapper. It returns nullptr once the
  // bar is gone.
  [[nodiscard]] TGraphicProgressBar* Bar() const { return FBar; }

 private:
  QPointer<TGraphicProgressBar> FBar;
};

// ---- The event frame

class TToolFormPlayback::TEventFrame final : public IPlaybackEventFrame {
 public:
  // Every call is forwarded to the event frame only while it exists. Progress hands out the
  // frame's progress wrapper only while the frame lives, so afterwards the panel receives nullptr.
  TEventFrame(TFrameOptEvent& AFrame, TProgress& AProgress) : FFrame(&AFrame), FProgress(AProgress) {}
  void initView(const TPaintParam& ABrush) override {
    if (FFrame != nullptr) FFrame->initView(ABrush);
  }
  void updateParam(const TPaintParam& ABrush) override {
    if (FFrame != nullptr) FFrame->updateParam(ABrush);
  }
  void setEventType(int32_t AType) override {
    if (FFrame != nullptr) FFrame->setEventType(AType);
  }
  void SetGradTone(bool AUseGrad, bool AUseTone) override {
    if (FFrame == nullptr) return;
    FFrame->chkGradation().setChecked(AUseGrad);
    FFrame->chkTone().setChecked(AUseTone);
  }
  [[nodiscard]] IPlaybackProgress* Progress() override {
    return FFrame != nullptr ? &FProgress : nullptr;
  }

 private:
  QPointer<TFrameOptEvent> FFrame;
  TProgress& FProgress;
};

// ---- The tool window's controls

class TToolFormPlayback::TViews final : public IPlaybackViews {
 public:
  // O gives access to the tool window's parts and to the owner's adapters and menus, and V gives
  // access to the views. Each override maps a panel request onto concrete widgets.
  explicit TViews(TToolFormPlayback& AOwner) : O(AOwner), V(AOwner.F.Views) {}

  TClassicOptionControls& Classic() const { return V.ClassicOptions(); }

  // A tool that has no button is skipped.
  void SetToolButtonEnabled(TToolKind ATool, bool AEnabled) override {
    if (TQrGlyphButton* b = V.GetToolButton(ATool)) b->setEnabled(AEnabled);
  }
  void SetClassicPlayControlsVisible(bool AVisible) override {
    // They stand on the classic layout only; the event frame has its own.
    const bool shown = AVisible && O.F.Mode.FUseOldOptionView();
    // All nine ids get the same state: with AVisible true but the newer layout in use, all nine
    // are hidden.
    for (C id : {C::FPlayCell, C::FBtnPlayBrush, C::FLblLock, C::FBtnStop, C::FBtnStep, C::FBtnPlay,
                 C::FPlayProgress, C::FBtnUseGrad, C::FBtnUseTone})
      Classic().SetControlVisible(id, shown);
  }
  void SetReadOnly(TPlayLockedControl AControl, bool AReadOnly) override {
    // One locked-control id can name several widgets. An id that maps to nothing leaves every
    // control as it was.
    for (QWidget* w : LockedControls(AControl)) SetWidgetReadOnly(w, AReadOnly);
  }
  void SetControlVisible(TPlayPanelControl AControl, bool AVisible) override {
    for (C id : PanelControls(AControl)) Classic().SetControlVisible(id, AVisible);
  }
  void ShowFrame(TOptionFrame AFrame, bool AVisible) override {
    // TOptionFrame::None and any value past it name no frame and are ignored; the others index
    // OptionFrame directly.
    if (AFrame < TOptionFrame::None) V.OptionFrame(int32_t(AFrame)).setVisible(AVisible);
  }
  void SetClassicPlayButtons(TQrGlyphType APlayGlyph, bool APlayStepEnabled,
                             bool ALockEnabled) override {
    Classic().BtnPlay().SetGlyphType(APlayGlyph);
    Classic().BtnPlay().setEnabled(APlayStepEnabled);
    Classic().BtnStep().setEnabled(APlayStepEnabled);
    Classic().LblLock().setEnabled(ALockEnabled);
  }
  void SetOptionViewVisible(bool AVisible) override {
    // Only showing is passed on; a request to hide the option view has no effect.
    if (AVisible) V.OptionView().setVisible(true);
  }
  void PlaceClassicPlayControls(const TClassicPlayPlaces& APlaces) override {
    const auto place = [](QWidget& AWidget, const sBox& ABox) {
      AWidget.setGeometry(ABox.x, ABox.y, ABox.w, ABox.h);
    };
    place(Classic().EdtOptDens(), APlaces.DensEdit);
    place(Classic().LblOptDensUnit(), APlaces.DensUnit);
    place(Classic().LblOptDens(), APlaces.DensGlyph);
    place(Classic().BtnToolAA(), APlaces.AntiAlias);
  }
  // The view grabber control over the document window; it shows only on
  // a window.
  void SetGrabberControlVisible(bool AVisible) override {
    TGrabberControl* g = O.F.Options.GrabberControl();
    if (g != nullptr) g->setVisible(AVisible && g->parentWidget() != nullptr);
  }
  void SetOptionCaption(std::string_view ACaption) override {
    V.OptionView().SetCaption(Utf8ToQString(ACaption));
  }
  // The option view's menu becomes the event menu built in BuildMenus. The destructor clears it
  // again only if it is still that menu.
  void SetEventPopup() override { V.OptionView().SetPopupMenu(O.FPopEvent.get()); }
  [[nodiscard]] sSize OptionViewSize() const override {
    return sSize{V.OptionView().width(), V.OptionView().height()};
  }
  void HoldOptionViewSize(sSize AFixed) override { O.F.Options.View().HoldViewSize(AFixed); }

  [[nodiscard]] IPlaybackEventFrame* EventFrame() override { return O.FEventFrame.get(); }

  // Lays out the classic controls for a replayed event. The gauge, the air map and the paint-mode
  // button always show, while each group of label, edit and unit follows its own flag in AView.
  // Drop support on the gauge is switched off here.
  void ApplyClassicEventView(const TClassicEventView& AView) override {
    TClassicOptionControls& c = Classic();
    const auto show = [&c](std::initializer_list<C> AIds, bool AVisible) {
      for (C id : AIds) c.SetControlVisible(id, AVisible);
    };
    show({C::FAspRot}, true);
    c.AspRot().SetSupportAspect(AView.AspectEditable);
    c.AspRot().SetSupportDrop(false);
    show({C::FDrpAirMap}, true);
    c.DrpAirMap().SetAirMapType(AView.AirMapKinds);
    c.DrpAirMap().setEnabled(AView.AirMapEnabled);
    show({C::FLblOptDens, C::EdtOptDens, C::LblOptDensUnit}, AView.Density);
    show({C::FLblBrushSpace, C::EdtBrushSpace, C::LblBrushSpaceUnit}, AView.Space);
    show({C::FBtnPlayBrush}, true);
    // The paint mode is shown as its tool glyph, found by ToolGlyphIndex from the mode's integer
    // value.
    c.BtnPlayBrush().SetGlyphType(ToolGlyphIndex(int32_t(AView.PaintMode)));
    show({C::FLblBrushEfct1, C::EdtBrushEfct1}, AView.Effect1);
    show({C::FLblBrushEfct2, C::EdtBrushEfct2}, AView.Effect2);
    show({C::FLblBrushEfct3, C::EdtBrushEfct3}, AView.Effect3);
    show({C::FPrsGam}, AView.PrsGamma);
    show({C::FBtnPresDens}, AView.PrsDensity);
    show({C::FBtnPresSize}, AView.PrsRadius);
    show({C::EdtNibShpScl}, AView.ShapeScale);
    show({C::EdtNibRadius}, AView.Radius);
    show({C::FLblNibRadius, C::LblNibRadiusUnit}, AView.RadiusLabel);
    c.LblNibRadiusUnit().setText(Utf8ToQString(AView.RadiusUnit));
    show({C::FLblNibMinRad, C::EdtNibMinRad, C::LblNibMinRadUnit}, AView.MinRadius);
    show({C::FBtnToolAA}, AView.AntiAlias);
  }

  // Fills the classic controls with the replayed values for display only. Numbers go through
  // ShowNumber, so the models bound to the edits keep their values.
  void ApplyClassicEventParam(const TClassicEventParam& AValues, const TPaintParam& ABrush) override {
    // The controls' own change reports must not reach the working brush.
    TPaletteGuard guard(O.F.Mode.FPalStat(), psPaintParamChange);
    TClassicOptionControls& c = Classic();
    c.DrpAirMap().SetAirMap(AValues.AirMap);
    c.DrpAirMap().SetFlat(AValues.Flat);
    c.DrpAirMap().SetAdd(AValues.Add);
    ShowNumber(c.EdtOptDens(), AValues.Density);
    // The nib size goes to the shape-scale edit when the brush has a shape image, and to the
    // radius edit otherwise; the other edit keeps whatever text it had.
    if (ABrush.hasShapeImage()) {
      ShowNumber(c.EdtNibShpScl(), AValues.NibSize);
    } else {
      ShowNumber(c.EdtNibRadius(), AValues.NibSize);
    }
    TAspectRotation& gauge = c.AspRot();
    // The scale is passed multiplied by 100, so for example a scale of 1.5 becomes 150.
    gauge.SetShapeImage(ABrush.hasShapeImage(), ABrush.FShapeImageSize,
                        ABrush.FShapeImageScale * 100);
    gauge.SetParams(AValues.AntiAlias, AValues.Add, AValues.Flat, AValues.Rotation,
                    AValues.GaugeAspect, AValues.MinRadius, ABrush.FRadius);
    ShowNumber(c.EdtNibMinRad(), AValues.MinRadius);
    ShowNumber(c.EdtBrushSpace(), AValues.Space);
    ShowNumber(c.EdtBrushEfct(0), AValues.Effect1);
    ShowNumber(c.EdtBrushEfct(1), AValues.Effect2);
    ShowNumber(c.EdtBrushEfct(2), AValues.Effect3);
    c.PrsGam().SetGamma(AValues.PrsGamma);
    c.BtnPresDens().SetDown(AValues.PrsDensity);
    c.BtnPresSize().SetDown(AValues.PrsRadius);
    c.BtnToolAA().SetDown(AValues.AntiAlias);
  }
  void SetClassicGradTone(TQrGlyphType AGrad, TQrGlyphType ATone) override {
    Classic().BtnUseGrad().SetGlyphType(AGrad);
    Classic().BtnUseTone().SetGlyphType(ATone);
  }
  void SetClassicPlayColor(uint32_t AForeground, uint32_t ABackground) override {
    TTwinColorCell& cell = Classic().PlayCell();
    cell.SetForegroundColor(Color32ToPickerColor(TColor32::FromBGRA(AForeground)));
    cell.SetBackgroundColor(Color32ToPickerColor(TColor32::FromBGRA(ABackground)));
  }
  [[nodiscard]] IPlaybackProgress* ClassicProgress() override { return O.FClassicProgress.get(); }

 private:
  // Maps a locked-control id to its widgets. Classic ids go through Control. Layer-panel ids are
  // searched among the layer view's children, with the two layer buttons told apart by glyph type.
  // Ruler ids map to the ruler image buttons by index. An id outside the switch gives an empty
  // list.
  std::vector<QWidget*> LockedControls(TPlayLockedControl AControl) const {
    using L = TPlayLockedControl;
    TClassicOptionControls& c = Classic();
    QWidget& layer = V.LayerView();
    switch (AControl) {
      case L::LblDensity: return {c.Control(C::FLblOptDens)};
      case L::LblSpace: return {c.Control(C::FLblBrushSpace)};
      case L::LblEffect1: return {c.Control(C::FLblBrushEfct1)};
      case L::LblEffect2: return {c.Control(C::FLblBrushEfct2)};
      case L::LblEffect3: return {c.Control(C::FLblBrushEfct3)};
      case L::LblRadius: return {c.Control(C::FLblNibRadius)};
      case L::LblMinRadius: return {c.Control(C::FLblNibMinRad)};
      case L::LblSmoothing: return {c.Control(C::FLblSmoothLevel)};
      case L::AspectRotation: return {c.Control(C::FAspRot)};
      case L::AirMap: return {c.Control(C::FDrpAirMap)};
      case L::PrsGamma: return {c.Control(C::FPrsGam)};
      case L::BtnPresDens: return {c.Control(C::FBtnPresDens)};
      case L::BtnPresSize: return {c.Control(C::FBtnPresSize)};
      case L::BtnAntiAlias: return {c.Control(C::FBtnToolAA)};
      case L::BtnGradation: return {c.Control(C::FBtnUseGrad)};
      case L::BtnTone: return {c.Control(C::FBtnUseTone)};
      case L::LayerBlend: return {&V.DrpLyrMode()};
      case L::LblLayerDens:
        // Any glyph label matches, so the layer view's first direct TQrGlyphLabel child is the one
        // treated as the opacity label.
        return {FindLayerControl<TQrGlyphLabel>(layer, [](TQrGlyphLabel&) { return true; })};
      case L::EdtLayerDens: return {&V.EdtLyrDens()};
      case L::BtnTransLock:
        return {FindLayerControl<TQrGlyphButton>(
            layer, [](TQrGlyphButton& b) { return b.GetGlyphType() == qgProtectAlpha; })};
      case L::BtnClipping:
        return {FindLayerControl<TQrGlyphButton>(
            layer, [](TQrGlyphButton& b) { return b.GetGlyphType() == qgLayerClipping; })};
      case L::EdtDensity: return {c.Control(C::EdtOptDens)};
      case L::EdtSpace: return {c.Control(C::EdtBrushSpace)};
      case L::EdtEffect1: return {c.Control(C::EdtBrushEfct1)};
      case L::EdtEffect2: return {c.Control(C::EdtBrushEfct2)};
      case L::EdtEffect3: return {c.Control(C::EdtBrushEfct3)};
      case L::EdtRadius: return {c.Control(C::EdtNibRadius)};
      case L::EdtShapeScale: return {c.Control(C::EdtNibShpScl)};
      case L::EdtMinRadius: return {c.Control(C::EdtNibMinRad)};
      // The ruler image buttons are indexed 0 to 4 as snap, display, floor, wall 1 and wall 2; the
      // edit button is BtnRuler itself.
      case L::RulerSnap: return {&V.RulerImageButton(0)};
      case L::RulerDisplay: return {&V.RulerImageButton(1)};
      case L::RulerEdit: return {&V.BtnRuler()};
      case L::RulerFloor: return {&V.RulerImageButton(2)};
      case L::RulerWall1: return {&V.RulerImageButton(3)};
      case L::RulerWall2: return {&V.RulerImageButton(4)};
      case L::RulerDelete: return {V.DeleteButton(dvtRuler)};
    }
    return {};
  }

  // Maps panel ids to classic control ids only. One id can stand for a whole group, as GradButtons
  // stands for eight controls.
  static std::vector<C> PanelControls(TPlayPanelControl AControl) {
    using P = TPlayPanelControl;
    switch (AControl) {
      case P::PenMtd: return {C::FDrpPenMtd};
      case P::SubMode: return {C::FDrpSubMode};
      case P::GradPreview: return {C::FPrevGrad};
      case P::GradList: return {C::FDrpGrad};
      case P::GradButtons:
        return {C::FBtnGradLine, C::FBtnGradRad,    C::FBtnGradCir, C::FBtnGradRet,
                C::FBtnGradInf,  C::FBtnGradRemind, C::FLblGradRep, C::EdtGradRep};
      case P::SeedRange: return {C::EdtSeedRange};
      case P::SeedCheck: return {C::ChkSeedUseAll};
      case P::ToolSave: return {C::FBtnToolSave};
      case P::ToolNew: return {C::FBtnToolNew};
      case P::ToolDel: return {C::FBtnToolDel};
      case P::ToolName: return {C::EdtToolName};
      case P::BtnMove: return {C::BtnMove};
      case P::ChkCenter: return {C::CheckCenter};
      case P::ChkAspectLock: return {C::CheckAspectRock};
      case P::Smoothing: return {C::FLblSmoothLevel, C::EdtSmoothLevel, C::CheckBSplineEnable};
      case P::TransformApply: return {C::BtnTransformApply};
      case P::TransformCancel: return {C::BtnTransformCancel};
      case P::AspectRotation: return {C::FAspRot};
      case P::AirMap: return {C::FDrpAirMap};
      case P::PrsGamma: return {C::FPrsGam};
    }
    return {};
  }

  TToolFormPlayback& O;
  TToolViews& V;
};

// ---- The active document window, the main window, the event list, the loupe

class TToolFormPlayback::THost final : public IPlaybackHost {
 public:
  explicit THost(TToolFormPlayback& AOwner) : O(AOwner) {}
  [[nodiscard]] IPlaybackWindow* ActiveWindow() override {
    // With no ActiveWindow callback, or no active window, the panel receives nullptr. The
    // TDrawWindowPlayback adapter is cached and is rebuilt only when the window pointer differs,
    // so repeated calls for one window return the same adapter.
    TDrawWindow* w = O.F.ActiveWindow ? O.F.ActiveWindow() : nullptr;
    if (w == nullptr) return nullptr;
    if (FWindowOf != w || FWindow == nullptr) {
      FWindow = std::make_unique<TDrawWindowPlayback>(*w);
      FWindowOf = w;
    }
    return FWindow.get();
  }
  void ActEventStepExecute() override {
    // An unset EventStep callback makes the step do nothing.
    if (O.F.EventStep) O.F.EventStep();
  }
  [[nodiscard]] int32_t EventListCount() const override { return O.F.Views.LstEvent().ItemCount(); }
  void ClearEventList() override { O.F.Views.LstEvent().Clear(); }
  [[nodiscard]] int32_t EventListCapacity() const override {
    return O.F.Views.LstEvent().ListCapacity();
  }
  void ChangeEventListCapacity(int32_t ACapacity) override {
    O.F.Views.LstEvent().ChangeCapacity(ACapacity);
  }
  // The scope operator reaches the free dialog function of the same name instead of recursing into
  // this override.
  bool ShowLogCountDialog(int32_t& ACount) override { return ::ShowLogCountDialog(ACount); }
  [[nodiscard]] float LoupeMagnification() const override {
    return O.F.Views.Loupe().GetMagnification();
  }
  void SetLoupeMagnification(float AValue) override { O.F.Views.Loupe().SetMagnification(AValue); }
  [[nodiscard]] bool LoupeGrid() const override { return O.F.Views.Loupe().GetGrid(); }
  void SetLoupeGrid(bool AValue) override { O.F.Views.Loupe().SetGrid(AValue); }

 private:
  TToolFormPlayback& O;
  // The adapter of the window it was made for; made again for another.
  TDrawWindow* FWindowOf = nullptr;
  std::unique_ptr<TDrawWindowPlayback> FWindow;
};

// ---- A press on either progress bar

class TToolFormPlayback::TProgressFilter final : public QObject {
 public:
  explicit TProgressFilter(TToolFormPlayback& AOwner) : O(AOwner) {}

 protected:
  // A left press on either progress bar reaches the panel's PlayProgressMouseDown with that bar's
  // wrapper. The event then goes on to QObject's default filter, which does not consume it, so the
  // bar still receives the press.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
      // AWatched is compared with each wrapper's bar, which lets one filter serve both bars.
      for (TProgress* p : {O.FClassicProgress.get(), O.FFrameProgress.get()}) {
        if (p != nullptr && p->Bar() == AWatched) TPlaybackPanelState::PlayProgressMouseDown(*p);
      }
    }
    return QObject::eventFilter(AWatched, AEvent);
  }

 private:
  TToolFormPlayback& O;
};

// ---------------------------------------------------------------------------

TToolFormPlayback::TToolFormPlayback(TToolFormPlaybackParts AParts) : F(std::move(AParts)) {
  // The order of construction matters. The progress wrappers come before the event frame that
  // refers to the frame's wrapper. TViews and THost come before the panel that takes them. The
  // panel exists before the menus and buttons are bound, because their handlers call it.
  FTool = std::make_unique<TToolModePlaybackTool>(F.Mode);
  FClassicProgress = std::make_unique<TProgress>(F.Views.ClassicOptions().PlayProgress());
  FFrameProgress = std::make_unique<TProgress>(F.Views.FrameOptEvent().playProgress());
  FEventFrame = std::make_unique<TEventFrame>(F.Views.FrameOptEvent(), *FFrameProgress);
  FViews = std::make_unique<TViews>(*this);
  FHost = std::make_unique<THost>(*this);
  FPanel = std::make_unique<TPlaybackPanelState>(AppProfile(), *FTool, *FViews, *FHost);
  BuildMenus();
  BindButtons();
  F.Views.SetPlayModeHandler([this](bool APlay) { FPanel->SetPlayMode(APlay); });
  (void)SetReplayToolWindow(FPanel.get());
}

TToolFormPlayback::~TToolFormPlayback() {
  // The installed replay window is cleared. If something else had replaced the panel in the
  // meantime, that one is put back, so only this object's own registration is undone.
  IReplayToolWindow* installed = SetReplayToolWindow(nullptr);
  if (installed != FPanel.get()) (void)SetReplayToolWindow(installed);
  F.Views.SetPlayModeHandler(nullptr);
  // The classic controls' handler is restored to the one saved in BindButtons.
  F.Views.ClassicOptions().OnControlEvent = FNextControlEvent;
  // The controls outlive this object (the views are freed after it): their
  // events let go of it.
  if (FOptionView != nullptr && FOptionView->PopupMenu() == FPopEvent.get())
    FOptionView->SetPopupMenu(nullptr);
  // The filter is deleted explicitly because it would otherwise live on as a child of the option
  // view. The QPointer is null if the view already freed it, and deleting null does nothing.
  delete FProgressFilter.data();
  if (FFrame != nullptr) {
    FFrame->btnPlay().OnClick = nullptr;
    FFrame->btnStep().OnClick = nullptr;
    FFrame->btnStop().OnClick = nullptr;
  }
  // The log and loupe menus belong to the views and outlive this object, so their aboutToShow
  // connections and the actions added here are disconnected, and no slot can reach a freed this.
  // FPopEvent is owned here and goes away with this object.
  for (QMenu* m : {FPopLog.data(), FPopLoupe.data()}) {
    if (m == nullptr) continue;
    QObject::disconnect(m, &QMenu::aboutToShow, nullptr, nullptr);
    for (QAction* a : m->actions()) {
      if (std::find(FLogItems.begin(), FLogItems.end(), a) != FLogItems.end() ||
          std::find(FLoupeItems.begin(), FLoupeItems.end(), a) != FLoupeItems.end())
        a->disconnect();
    }
  }
}

void TToolFormPlayback::BindButtons() {
  using B = TPlaybackPanelState::TEventButton;
  FOptionView = &F.Views.OptionView();
  FFrame = &F.Views.FrameOptEvent();
  TFrameOptEvent& frame = *FFrame;
  frame.btnPlay().OnClick = [this](TItemPicker&) { FPanel->BtnEventClick(B::Play); };
  frame.btnStep().OnClick = [this](TItemPicker&) { FPanel->BtnEventClick(B::Step); };
  frame.btnStop().OnClick = [this](TItemPicker&) { FPanel->BtnEventClick(B::Stop); };

  // The classic controls report through one handler, the option view's:
  // the playback buttons and the cursor-key move button come here first.
  TClassicOptionControls& c = F.Views.ClassicOptions();
  FNextControlEvent = c.OnControlEvent;
  // The previous handler is captured by value, so the chain holds regardless of FNextControlEvent.
  // Play, step, stop and move are consumed here; every other id goes on to the previous handler
  // when one is set.
  c.OnControlEvent = [this, next = c.OnControlEvent](TClassicControl AId) {
    switch (AId) {
      case C::FBtnPlay: FPanel->BtnEventClick(B::Play); return;
      case C::FBtnStep: FPanel->BtnEventClick(B::Step); return;
      case C::FBtnStop: FPanel->BtnEventClick(B::Stop); return;
      case C::BtnMove: FPanel->BtnMoveClick(); return;
      default:
        if (next) next(AId);
        return;
    }
  };

  // The filter is parented to the option view for its lifetime and kept in a QPointer, so the
  // destructor can tell whether the view has already freed it.
  auto* filter = new TProgressFilter(*this);
  filter->setParent(&F.Views.OptionView());
  FProgressFilter = filter;
  // A bar that is already destroyed yields nullptr and gets no filter.
  for (TProgress* p : {FClassicProgress.get(), FFrameProgress.get()})
    if (p->Bar() != nullptr) p->Bar()->installEventFilter(filter);
}

// Builds the event menu, which is owned here, and appends items to the event list's and the
// loupe's existing pop-up menus when they have one. Each array slot is indexed by its item's enum
// value, and the connect loops cast the slot index back to that enum, so each slot must be filled
// before its loop runs.
void TToolFormPlayback::BuildMenus() {
  // The option view's menu while a record plays.
  FPopEvent = std::make_unique<QMenu>();
  QMenu& e = *FPopEvent;
  const auto item = [](QMenu& AMenu, const char* ACaption) {
    QAction* a = AMenu.addAction(QString::fromUtf8(ACaption));
    return a;
  };
  FEventItems[size_t(TEventMenuItem::Pause)] = item(e, "一時停止(&P)");
  FEventItems[size_t(TEventMenuItem::Step)] = item(e, "ステップ実行(&S)");
  QMenu* speed = e.addMenu(QStringLiteral("再生速度(&E)"));
  static constexpr std::array<const char*, 10> kWaitCaptions = {
      "ウェイトなし(&N)", "&1", "&2", "&3", "&4", "&5", "&6", "&7", "&8", "&9"};
  // The wait items fill consecutive slots starting at Wait0, one slot per caption in array order.
  for (size_t i = 0; i < kWaitCaptions.size(); ++i) {
    QAction* a = item(*speed, kWaitCaptions[i]);
    a->setCheckable(true);
    // The items past "&5" exist hidden and do nothing.
    a->setVisible(i < kEventWaitValues.size());
    FEventItems[size_t(TEventMenuItem::Wait0) + i] = a;
  }
  FEventItems[size_t(TEventMenuItem::Stop)] = item(e, "再生中止(&D)");
  // Pause is made checkable so that the menu can show the paused state as a tick.
  FEventItems[size_t(TEventMenuItem::Pause)]->setCheckable(true);
  for (size_t i = 0; i < FEventItems.size(); ++i) {
    const auto id = TEventMenuItem(i);
    // Each trigger passes its slot's enum id to MenuEventClick. The menu itself is the connection
    // context, so the connections end when the menu is destroyed.
    QObject::connect(FEventItems[i], &QAction::triggered, &e,
                     [this, id] { FPanel->MenuEventClick(id); });
  }
  // Ticks and enabled states are refreshed from the panel just before each showing, not kept in
  // step continuously.
  QObject::connect(&e, &QMenu::aboutToShow, &e, [this] { UpdateEventMenu(); });

  // The event list's menu.
  FPopLog = F.Views.EventView().PopupMenu();
  // When the event list or the loupe has no pop-up menu, its item slots stay unset and its update
  // handler is never connected.
  if (FPopLog != nullptr) {
    FLogItems[size_t(TLogMenuItem::Clear)] = item(*FPopLog, "ログを消去(&D)");
    FLogItems[size_t(TLogMenuItem::Capacity)] = item(*FPopLog, "ログの表示数(&C)...");
    for (size_t i = 0; i < FLogItems.size(); ++i) {
      const auto id = TLogMenuItem(i);
      QObject::connect(FLogItems[i], &QAction::triggered, FPopLog,
                       [this, id] { FPanel->MenuLogClick(id); });
    }
    QObject::connect(FPopLog, &QMenu::aboutToShow, FPopLog, [this] { UpdateLogMenu(); });
  }

  // The loupe's menu.
  FPopLoupe = F.Views.LoupeView().PopupMenu();
  if (FPopLoupe != nullptr) {
    QMenu& l = *FPopLoupe;
    FLoupeItems[size_t(TLoupeMenuItem::Loupe1)] = item(l, "&100%");
    FLoupeItems[size_t(TLoupeMenuItem::Loupe2)] = item(l, "&200%");
    FLoupeItems[size_t(TLoupeMenuItem::Loupe4)] = item(l, "&400%");
    FLoupeItems[size_t(TLoupeMenuItem::Loupe8)] = item(l, "&800%");
    l.addSeparator();
    FLoupeItems[size_t(TLoupeMenuItem::CenterLine)] = item(l, "中心線を表示(&C)");
    FLoupeItems[size_t(TLoupeMenuItem::FixWhileDrawing)] = item(l, "描画中は位置を固定(&F)");
    for (size_t i = 0; i < FLoupeItems.size(); ++i) {
      // Every loupe item, including the magnifications, is checkable; UpdateLoupeMenu decides
      // which ones carry a tick.
      FLoupeItems[i]->setCheckable(true);
      const auto id = TLoupeMenuItem(i);
      QObject::connect(FLoupeItems[i], &QAction::triggered, FPopLoupe,
                       [this, id] { FPanel->MenuLoupeClick(id); });
    }
    QObject::connect(FPopLoupe, &QMenu::aboutToShow, FPopLoupe, [this] { UpdateLoupeMenu(); });
  }
}

void TToolFormPlayback::UpdateEventMenu() {
  // Only the wait items that have an entry in kEventWaitValues are updated. The item whose index
  // equals WaitChecked is ticked and the rest are unticked; for example, WaitChecked 2 ticks the
  // item in slot Wait0 + 2.
  const TEventMenuState s = FPanel->PopEventPopup();
  QAction* pause = FEventItems[size_t(TEventMenuItem::Pause)];
  pause->setEnabled(s.PauseEnabled);
  pause->setChecked(s.PauseChecked);
  FEventItems[size_t(TEventMenuItem::Step)]->setEnabled(s.StepEnabled);
  FEventItems[size_t(TEventMenuItem::Stop)]->setEnabled(s.StopEnabled);
  for (int32_t i = 0; i < int32_t(kEventWaitValues.size()); ++i)
    FEventItems[size_t(TEventMenuItem::Wait0) + size_t(i)]->setChecked(i == s.WaitChecked);
}

void TToolFormPlayback::UpdateLogMenu() {
  // The clear item's enabled state comes from PopLogPopup. A null slot, as when the list has no
  // menu, is skipped.
  if (QAction* clear = FLogItems[size_t(TLogMenuItem::Clear)]) clear->setEnabled(FPanel->PopLogPopup());
}

void TToolFormPlayback::UpdateLoupeMenu() {
  const TLoupeMenuState s = FPanel->PopLoupePopup();
  // The loop pairs ticks[i] with slot i, so the order of this array has to match the
  // TLoupeMenuItem values.
  const std::array<bool, 6> ticks = {s.Loupe1, s.Loupe2,     s.Loupe4,
                                     s.Loupe8, s.CenterLine, s.FixWhileDrawing};
  for (size_t i = 0; i < ticks.size(); ++i)
    if (FLoupeItems[i] != nullptr) FLoupeItems[i]->setChecked(ticks[i]);
}

QAction* TToolFormPlayback::EventMenuItem(TEventMenuItem AItem) const {
  return FEventItems[size_t(AItem)];
}
// Returns nullptr for the log and loupe items when the view had no menu to add them to.
QAction* TToolFormPlayback::LogMenuItem(TLogMenuItem AItem) const {
  return FLogItems[size_t(AItem)];
}
QAction* TToolFormPlayback::LoupeMenuItem(TLoupeMenuItem AItem) const {
  return FLoupeItems[size_t(AItem)];
}

void TToolFormPlayback::SetPlayColor(uint32_t AForeground, uint32_t ABackground) {
  // The panel receives the colours, and the event frame is also given them directly here.
  FPanel->SetPlayColor(AForeground, ABackground);
  F.Views.FrameOptEvent().setPlayColor(AForeground, ABackground);
}

void TToolFormPlayback::ShowPlayPause(std::string_view ACaption, bool APaused, bool AOwnButton) {
  F.Views.OptionView().SetCaption(Utf8ToQString(ACaption));
  // The glyph shows the action that is available: play while paused, pause while playing.
  // AOwnButton selects the classic play button, otherwise the event frame's play button is used.
  const TQrGlyphType glyph = APaused ? qgPlay : qgPause;
  if (AOwnButton) {
    F.Views.ClassicOptions().BtnPlay().SetGlyphType(glyph);
  } else {
    F.Views.FrameOptEvent().btnPlay().SetGlyphType(glyph);
  }
}

// ---- The tool window's playback calls

void TToolForm::SetPlayMode(bool AIsPlay) {
  // Without playback the mode change reaches no panel, but stopping still refreshes the layer
  // view.
  if (FPlayback) FPlayback->Panel().SetPlayMode(AIsPlay);
  // The layer view left its controls as the playback locked them; once the
  // record stops they take the active layer's state again.
  if (!AIsPlay && FDocViewsLink) DocViews().UpdateLayerView();
}

bool TToolForm::SetPlayStroke(const TStroke& AStroke) {
  // Returns false when there is no playback, and otherwise the panel's own result.
  return FPlayback && FPlayback->Panel().SetPlayStroke(AStroke);
}

void TToolForm::SetPlayColor(Cardinal AForeground, Cardinal ABackground) {
  if (FPlayback) FPlayback->SetPlayColor(AForeground, ABackground);
}

void TToolForm::ShowPlayPause(std::string_view ACaption, bool APaused, bool AOwnButton) {
  if (FPlayback) FPlayback->ShowPlayPause(ACaption, APaused, AOwnButton);
}

bool TToolForm::SetPlayProgress(uint32_t APos, uint32_t ACount, uint32_t AStart) {
  if (!FPlayback) return false;
  // Returns true whenever playback exists, whatever the panel does with the values.
  FPlayback->Panel().SetPlayProgress(int32_t(APos), int32_t(ACount), AStart);
  return true;
}
