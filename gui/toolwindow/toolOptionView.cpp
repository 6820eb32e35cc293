/*
 * Connects the tool window's option widgets to two state objects: TOptionViewState for the tool
 * option frames and TOptionTransformState for free transform, ruler and text edit. The constructor
 * wraps the tool mode, the Qt views, the dispatch and the document window in small adapter
 * classes. It hands these to the two states by reference. BindFrames and BindClassic then route
 * every frame and classic-control event back into those states or into the paint-parameter
 * dispatch. The document-window adapters exist only while SetWindow has a window attached, and the
 * hosts hand out null otherwise. The remaining methods copy brush, nib, gradation and opacity
 * values from the dispatch or working copy into the frames and classic controls.
 */
#include "gui/toolwindow/toolOptionView.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QWidget>
#include <initializer_list>

#include "gui/base/qtText.h"
#include "gui/lists/gradientListView.h"
#include "gui/lists/penMethodListView.h"
#include "gui/lists/toneListView.h"
#include "gui/toolwindow/classicOptions.h"
#include "gui/toolwindow/colorCell.h"
#include "gui/toolwindow/colorPicker.h"
#include "gui/toolwindow/dockFloatForm.h"
#include "gui/widgets/previewControl.h"
#include "gui/toolwindow/optBrushFrames.h"
#include "gui/toolwindow/optEventFrames.h"
#include "gui/toolwindow/optToolFrames.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/airMapDropDown.h"
#include "gui/widgets/glyphLabel.h"
#include "gui/widgets/grabberControl.h"
#include "gui/widgets/labelEdit.h"
#include "gui/widgets/aspectRotationGauge.h"
#include "gui/widgets/graphicProgress.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/numEdit.h"
#include "gui/widgets/pressureGammaGauge.h"
#include "main/brush/gradMngr.h"
#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/classicGroups.h"
#include "main/toolwindow/optionTransformLinks.h"
#include "main/toolwindow/toolMode.h"

// ---- The tool change's state

class TToolOptionView::TTool final : public IOptionViewTool {
 public:
  // Holds only a reference to the shared mode state, which therefore has to outlive this adapter;
  // each call reads or changes that state directly.
  explicit TTool(TToolModeState& AMode) : M(AMode) {}
  [[nodiscard]] TToolDetail ToolMode() const override { return M.FToolMode(); }
  [[nodiscard]] TToolSubKind ToolSubMode() const override { return M.FToolSubMode(); }
  void SetToolSubMode(TToolSubKind ASubKind) override { M.SetToolSubMode(ASubKind); }
  [[nodiscard]] TPaletteStatus& PalStat() override { return M.FPalStat(); }
  [[nodiscard]] bool IsPlay() const override { return M.FIsPlay(); }
  [[nodiscard]] bool UseOldOptionView() const override { return M.FUseOldOptionView(); }
  void SetUseOldOptionView(bool AUseOld) override { M.SetUseOldOptionView(AUseOld); }
  // The last tool is kept per stylus, so it is looked up for the stylus the mode state currently
  // holds.
  [[nodiscard]] TToolKind CurrentLastTool() const override { return M.LastTool(M.FStylus()); }
  void ChangeToolMode(TToolDetail ADetail) override { M.ChangeToolMode(ADetail); }

 private:
  TToolModeState& M;
};

// ---- The attached document window

class TToolOptionView::TWindowLink final : public IOptionViewWindow {
 public:
  // The cursor function may be empty; the window is held by reference, so SetWindow drops this
  // link before the window it wraps can change.
  TWindowLink(TDrawWindow& AWindow, std::function<TPoint()> ACursor)
      : W(AWindow), FCursor(std::move(ACursor)) {}
  [[nodiscard]] bool isFreeTransform() const override { return W.isFreeTransform(); }
  [[nodiscard]] bool HasCustomTextEditor() const override {
    // A window without paper reports no custom text editor, and ActiveRuler below likewise gives
    // null.
    return W.paper() != nullptr && W.paper()->hasCustomTextEditor();
  }
  [[nodiscard]] bool EventPlaying() const override { return W.isEventPlaying(); }
  [[nodiscard]] TRulerData* ActiveRuler() const override {
    return W.paper() != nullptr ? W.paper()->getActiveRulerData() : nullptr;
  }
  [[nodiscard]] sSize ClientSize() const override { return W.View().ViewportSize(); }
  void UpdateControls() override {
    // With no cursor function the controls are updated as if the cursor were at the origin (0, 0).
    const TPoint p = FCursor ? FCursor() : TPoint{0, 0};
    W.UpdateControls(p.x, p.y);
  }
  void dragMoveObjectExecute() override { W.dragMoveObjectExecute(); }

 private:
  TDrawWindow& W;
  std::function<TPoint()> FCursor;
};

// ---- The option view with its frames and classic controls

class TToolOptionView::TPanel final : public IOptionViewPanel {
 public:
  // The option view's popup menu is captured once here, so SetOptionPopup can put it back after
  // switching it off.
  TPanel(TToolViews& AViews, TPaintParamDispatch& ADispatch, IBrushWorkingCopy& AWorking)
      : V(AViews), D(ADispatch), FWorking(AWorking), FOptionMenu(AViews.OptionView().PopupMenu()) {}

  [[nodiscard]] sSize ViewSize() const override {
    const QWidget& v = V.OptionView();
    return sSize{v.width(), v.height()};
  }
  void SetViewBounds(const TOptionViewBounds& ABounds) override {
    QWidget& v = V.OptionView();
    v.setMinimumSize(ABounds.MinSize.x, ABounds.MinSize.y);
    // A maximum of zero or less means unbounded on that axis. For example, MaxSize {0, 300} allows
    // any width up to QWIDGETSIZE_MAX and heights up to 300.
    v.setMaximumSize(ABounds.MaxSize.x > 0 ? ABounds.MaxSize.x : QWIDGETSIZE_MAX,
                     ABounds.MaxSize.y > 0 ? ABounds.MaxSize.y : QWIDGETSIZE_MAX);
    v.resize(ABounds.Size.x, ABounds.Size.y);
    // Runs after the resize so a floating palette fits the new size; only a positive maximum width
    // counts as the view being held.
    FitPalette(ABounds.MaxSize.x > 0);
  }
  void SetCaption(std::string_view ACaption) override {
    V.OptionView().SetCaption(Utf8ToQString(ACaption));
  }
  void SetOptionPopup(bool AOn) override {
    V.OptionView().SetPopupMenu(AOn ? FOptionMenu : nullptr);
  }

  void ShowFrame(TOptionFrame AFrame, bool AVisible) override {
    // Frames are indexed by their enum value, so None and anything past it have no widget and are
    // ignored.
    if (AFrame < TOptionFrame::None) V.OptionFrame(int32_t(AFrame)).setVisible(AVisible);
  }
  [[nodiscard]] bool FrameVisible(TOptionFrame AFrame) const override {
    // isHidden reads the frame's own hidden flag, so a frame counts as shown even while its parent
    // window is not on screen.
    return AFrame < TOptionFrame::None && !V.OptionFrame(int32_t(AFrame)).isHidden();
  }
  [[nodiscard]] const IOptionFrameValues* FrameValues(TOptionFrame AFrame) const override {
    // Event and None have no value interface, and the caller gets null for them.
    switch (AFrame) {
      case TOptionFrame::Brush: return &V.FrameOptBrush();
      case TOptionFrame::FillFigure: return &V.FrameOptFillFigure();
      case TOptionFrame::SeedFill: return &V.FrameoptSeedFill();
      case TOptionFrame::Select: return &V.FrameOptSelect();
      case TOptionFrame::LayerMove: return &V.FrameOptLayerMove();
      case TOptionFrame::FreeTransform: return &V.FrameOptFreeTransform();
      case TOptionFrame::Gradation: return &V.FrameOptGradation();
      case TOptionFrame::Grabber: return &V.FrameOptGrabber();
      case TOptionFrame::Eyedropper: return &V.FrameOptEyedropper();
      case TOptionFrame::Ruler: return &V.FrameOptRuler();
      case TOptionFrame::Event:
      case TOptionFrame::None: break;
    }
    return nullptr;
  }
  void InitBrushFrame(TPaintMode AMode, TToolSubKind ASubKind, TPaintParam& AParam) override {
    V.FrameOptBrush().initView(AMode, ASubKind, AParam);
  }
  void InitGradationFrame(const SGradAttr& AAttr, bool AAllowed) override {
    V.FrameOptGradation().initView(AAttr, AAllowed);
  }
  void InitFillFigureFrame(TToolSubKind ASubKind) override {
    V.FrameOptFillFigure().initView(int32_t(ASubKind));
  }
  void InitSeedFillFrame(TToolSubKind ASubKind) override {
    V.FrameoptSeedFill().initView(int32_t(ASubKind));
  }
  void InitSelectFrame(TToolSubKind ASubKind) override {
    V.FrameOptSelect().initView(int32_t(ASubKind));
  }
  void InitRulerFrame(TRulerData& ARuler, bool AUseEditData) override {
    V.FrameOptRuler().initView(&ARuler, AUseEditData);
  }
  void InitEyedropperFrame(bool APickupWhileDragging) override {
    V.FrameOptEyedropper().initView(APickupWhileDragging);
  }
  void InitGrabberFrame(int32_t ASizeIndex, bool ADoubleClick) override {
    V.FrameOptGrabber().initView(ASizeIndex, ADoubleClick);
  }
  void SetBrushFrameParam(TPaintParam& AParam) override { V.FrameOptBrush().setParam(AParam); }
  void ChangeBrushMaxRadius(TPaintParam& AParam) override {
    V.FrameOptBrush().frameBrush().changeBrushMaxRadius(AParam);
  }
  void SetBrushFrameShapeImage(TPaintParam& AParam, bool AUpdatePreview) override {
    V.FrameOptBrush().frameBrushImage().setShapeImage(AParam, AUpdatePreview);
  }
  void SetBrushFrameToolName(const std::u16string& AName) override {
    V.FrameOptBrush().setToolName(QString::fromStdU16String(AName));
  }
  [[nodiscard]] bool BrushFrameChangeDisplay() const override {
    return V.FrameOptBrush().frameBrush().changeDisplay();
  }
  void SetBrushFrameRadius(Single ARadius, Single AMinimum) override {
    TFrameOptBrush& f = V.FrameOptBrush().frameBrush();
    // A missing row is skipped, so the other radius can still be set.
    if (TOptNumRow* r = f.row(TOptionSender::BrushMaxRadius)) r->Mngr.SetValue(ARadius);
    if (TOptNumRow* r = f.row(TOptionSender::BrushMinRadius)) r->Mngr.SetValue(AMinimum);
  }
  void SetFrameToolDens(TOptionFrame AFrame, int32_t APercent) override {
    // Only the four frames with a density control take the percent; Select, Ruler and the others
    // ignore it.
    const auto p = float(APercent);
    switch (AFrame) {
      case TOptionFrame::Brush: V.FrameOptBrush().setToolDens(p); break;
      case TOptionFrame::FillFigure: V.FrameOptFillFigure().setToolDens(p); break;
      case TOptionFrame::SeedFill: V.FrameoptSeedFill().setToolDens(p); break;
      case TOptionFrame::Gradation: V.FrameOptGradation().setToolDens(p); break;
      default: break;
    }
  }
  void SetExecuteEnabled(TOptionFrame AFrame, bool AEnabled) override {
    // Select and LayerMove are the only frames with an execute button, and any other frame is a
    // no-op.
    if (AFrame == TOptionFrame::Select) V.FrameOptSelect().btnExecute->setEnabled(AEnabled);
    if (AFrame == TOptionFrame::LayerMove) V.FrameOptLayerMove().btnExecute->setEnabled(AEnabled);
  }

  void ShowClassicControls(bool AVisible) override {
    TClassicOptionControls& c = V.ClassicOptions();
    // Showing restores the set the last layout chose rather than every control. Hiding leaves
    // FClassicVisible untouched, so hide then show returns the same controls.
    if (AVisible) {
      c.ApplyVisible(FClassicVisible);
    } else {
      c.HideAll();
    }
  }
  void ApplyClassicLayout(const TClassicLayout& ALayout) override {
    TClassicOptionControls& c = V.ClassicOptions();
    // The group layout is expanded to per-control visible and enabled flags; the visible ones are
    // kept for ShowClassicControls.
    const TClassicControlStates s = ClassicControlStates(ALayout);
    FClassicVisible = s.Visible;
    c.ApplyStates(s.Visible, s.Enabled);
    c.LblNibRadiusUnit().setText(Utf8ToQString(ALayout.RadiusUnit));
    c.PlaceAnchored();
    // The tool window's own controls and the document panels are locked
    // while a transform or a text edit runs.
    const bool on = ALayout[TClassicGroup::ToolWindowControls].Enabled;
    // The 16 tool buttons, indexes 0 to 15, follow the same enabled flag as the panels below.
    for (int32_t i = 0; i < 16; ++i) V.ToolButton(i).setEnabled(on);
    V.ToolCell().setEnabled(on);
    V.ChkGrad().setEnabled(on);
    V.ChkTone().setEnabled(on);
    const std::initializer_list<QWidget*> panels = {
        &V.ColSamp(),  &V.ColorCell(),  &V.LayerView(),  &V.MaskView(),  &V.RulerView(),
        &V.EventView(), &V.SwatchView(), &V.PenMtdView(), &V.PenNibView()};
    for (QWidget* w : panels) w->setEnabled(on);
  }
  void SetClassicGroupVisible(TClassicGroup AGroup, bool AVisible) override {
    // A layout with only AGroup visible makes s.Visible mark just the controls that group maps to.
    // Only those controls change, and every other control keeps its state.
    TClassicLayout one;
    one[AGroup].Visible = true;
    const TClassicControlStates s = ClassicControlStates(one);
    for (int32_t i = 0; i < kClassicControlCount; ++i) {
      if (!s.Visible[size_t(i)]) continue;
      FClassicVisible[size_t(i)] = AVisible;
      V.ClassicOptions().SetControlVisible(TClassicControl(i), AVisible);
    }
  }
  void LoadClassicBrushControls() override {
    // Without a working alias there is nothing to load, and the classic controls keep their
    // values.
    if (TPaintParam* p = FWorking.AliasParam()) D.LoadClassicControls(*p);
  }
  void SetClassicToolDensity(int32_t APercent) override { D.NumToolDens.SetValue(Single(APercent)); }
  // These read and write the dispatch's air map fields only; ShowBrushControls is what copies them
  // into the drop-down.
  [[nodiscard]] Single ClassicAirMapFlat() const override { return D.FDrpAirMap.Flat; }
  void SetClassicAirMapFlat(Single APercent) override { D.FDrpAirMap.Flat = APercent; }
  [[nodiscard]] Single ClassicAirMapAdd() const override { return D.FDrpAirMap.Base; }
  void SetClassicAirMapAdd(Single APercent) override { D.FDrpAirMap.Base = APercent; }
  void CopyPlaybackToFrame() override {
    TClassicOptionControls& c = V.ClassicOptions();
    TFrameOptEvent& e = V.FrameOptEvent();
    // The playback progress and play glyph are mirrored between the classic panel and the event
    // frame, so switching views keeps them; CopyPlaybackToClassic is the reverse copy.
    e.playProgress().SetMax(c.PlayProgress().GetMax());
    e.playProgress().SetPosition(c.PlayProgress().GetPosition());
    e.btnPlay().SetGlyphType(c.BtnPlay().GetGlyphType());
  }
  void CopyPlaybackToClassic() override {
    TClassicOptionControls& c = V.ClassicOptions();
    TFrameOptEvent& e = V.FrameOptEvent();
    c.PlayProgress().SetMax(e.playProgress().GetMax());
    c.PlayProgress().SetPosition(e.playProgress().GetPosition());
    c.BtnPlay().SetGlyphType(e.btnPlay().GetGlyphType());
  }

 private:
  // A floating palette grows around the view held at a fixed size (the
  // free transform, the classic playback panel), so that none of it is cut
  // off, and gets its own size back when the view is free again.
  void FitPalette(bool AHeld) {
    TQrDockView& v = V.OptionView();
    // window() is the top-level window, so only a view sitting in a floating palette gets grown; a
    // docked view leaves form null.
    auto* form = dynamic_cast<TDockFloatForm*>(v.window());
    if (AHeld) {
      if (form == nullptr) return;
      // The size is saved only when a new palette is held. Repeated calls while held keep the
      // original size: a 300x200 palette grown to 400x250 still restores to 300x200.
      if (FHeldPalette != form) {
        FHeldPalette = form;
        FPaletteSize = form->size();
      }
      (void)form->FitToView(v);
      return;
    }
    // The held palette is forgotten before the checks, so a palette that cannot be restored is not
    // tried again.
    if (FHeldPalette == nullptr) return;
    TDockFloatForm* held = FHeldPalette;
    FHeldPalette = nullptr;
    // The old size comes back only if the view still lives in that same palette; a view moved
    // elsewhere leaves the palette as it is.
    if (held != form || held->IndexOf(&v) < 0) return;
    held->resize(FPaletteSize);
    held->AlignPanes(false);
  }

  TToolViews& V;
  TPaintParamDispatch& D;
  IBrushWorkingCopy& FWorking;
  // Kept for SetOptionPopup, which clears the view's menu with nullptr and later restores this
  // one.
  QMenu* FOptionMenu;
  // The palette grown around the held view and its size before.
  QPointer<TDockFloatForm> FHeldPalette;
  QSize FPaletteSize;
  // What the classic layout last showed, shown again when the layout
  // comes back.
  TClassicControlSet FClassicVisible;
};

// ---- The rest of the tool window

class TToolOptionView::THost final : public IOptionViewHost {
 public:
  explicit THost(TToolOptionView& AOwner) : O(AOwner) {}
  // Null while no document window is attached through SetWindow.
  [[nodiscard]] IOptionViewWindow* Window() override { return O.FWindowLink.get(); }
  void DispatchPaintParam() override { O.F.Dispatch.DispatchPaintParam(); }
  void DispatchOpaque(Single AOpacity) override { O.F.Dispatch.DispatchOpaque(AOpacity); }
  void UpdateGhostSize() override { O.F.Dispatch.UpdateGhostSize(); }
  [[nodiscard]] bool CanAddBrush() const override {
    return O.F.Views.LstPenMtd().CanPutItem(-1);
  }
  [[nodiscard]] bool CanDeleteBrush() const override {
    TPenMethodListView& l = O.F.Views.LstPenMtd();
    // The check is made for the list's current selection.
    return l.CanDeleteItem(l.GetSelectIndex());
  }
  [[nodiscard]] SGradAttr LoadAliasAttributes() const override {
    return O.F.Views.ChkGrad().LoadAliasAttributes();
  }
  void StoreAliasAttributes(const SGradAttr& AAttr) override {
    O.F.Views.ChkGrad().StoreAliasAttributes(AAttr);
  }
  [[nodiscard]] bool IsUsingSpecialGrad() const override { return O.F.Grad.isUsingSpecialGrad(); }
  // The view grabber control over the document window: its size from the
  // grabber frame's combo, and its place.
  [[nodiscard]] bool HasGrabberControl() const override { return O.GrabberControl() != nullptr; }
  bool ChangeGrabberSize(int32_t AIndex) override {
    TGrabberControl* g = O.GrabberControl();
    // A missing control or an index outside 0 to gsLarge gives false; otherwise the result of
    // changeSize is passed on.
    if (g == nullptr || AIndex < 0 || AIndex > int32_t(gsLarge)) return false;
    return g->changeSize(TGrabberSize(AIndex));
  }
  [[nodiscard]] sSize GrabberControlSize() const override {
    const TGrabberControl* g = O.GrabberControl();
    // Without a grabber control the size reports as 0 by 0.
    return g != nullptr ? sSize{g->width(), g->height()} : sSize{0, 0};
  }
  void MoveGrabberControl(TPoint APos) override {
    TGrabberControl* g = O.GrabberControl();
    if (g == nullptr) return;
    // Its old and new places on the canvas repainted, which shows it.
    QWidget* parent = g->parentWidget();
    if (parent != nullptr) parent->update(g->geometry());
    g->move(APos.x, APos.y);
    if (parent != nullptr) parent->update(g->geometry());
  }

 private:
  TToolOptionView& O;
};

// ---- The transform panel's frames and host

class TToolOptionView::TFreeTransformFrame final : public IFreeTransformFrame {
 public:
  explicit TFreeTransformFrame(TFrameOptFreeTransform& AFrame) : FFrame(AFrame) {}
  [[nodiscard]] double Value(TOptionSender AControl) const override { return FFrame.Value(AControl); }
  [[nodiscard]] bool Checked(TOptionSender AControl) const override {
    return FFrame.Checked(AControl);
  }
  [[nodiscard]] int32_t ItemIndex(TOptionSender AControl) const override {
    return FFrame.ItemIndex(AControl);
  }
  // A model written reports through the frame's change event.
  void SetValue(TOptionSender AControl, double AValue) override {
    // Controls with no row, or a row without a model, are left unchanged.
    if (const TFrameOptTool::TValueRow* r = FFrame.Row(AControl); r != nullptr && r->Mngr != nullptr)
      r->Mngr->SetValue(AValue);
  }
  [[nodiscard]] Single FixedRatio() const override { return FFrame.FixedRatio(); }
  void initView(int32_t AWidth, int32_t AHeight, Single AAnchorY, Single AAnchorX) override {
    // The anchor arguments go through in Y, X order, as the frame takes them.
    FFrame.initView(AWidth, AHeight, AAnchorY, AAnchorX);
  }

 private:
  TFrameOptFreeTransform& FFrame;
};

// Forwards the ruler frame's values, visibility and edit state to the transform state without
// adding logic.
class TToolOptionView::TRulerFrameLink final : public IRulerFrame {
 public:
  explicit TRulerFrameLink(TFrameOptRuler& AFrame) : FFrame(AFrame) {}
  [[nodiscard]] double Value(TOptionSender AControl) const override { return FFrame.Value(AControl); }
  [[nodiscard]] bool Checked(TOptionSender AControl) const override {
    return FFrame.Checked(AControl);
  }
  [[nodiscard]] int32_t ItemIndex(TOptionSender AControl) const override {
    return FFrame.ItemIndex(AControl);
  }
  // Like FrameVisible, this reads the frame's own hidden flag.
  [[nodiscard]] bool Visible() const override { return !FFrame.isHidden(); }
  void SetVisible(bool AVisible) override { FFrame.setVisible(AVisible); }
  [[nodiscard]] bool IsEditing() const override { return FFrame.isEditing(); }
  void initView(TRulerData* ARuler, bool AUseEditData) override {
    FFrame.initView(ARuler, AUseEditData);
  }

 private:
  TFrameOptRuler& FFrame;
};

// Gives TOptionTransformState the play flag, submode, window link, both frame adapters and panel
// locking, all read live from the owner.
class TToolOptionView::TTransformHost final : public IOptionTransformHost {
 public:
  explicit TTransformHost(TToolOptionView& AOwner) : O(AOwner) {}
  [[nodiscard]] bool IsPlay() const override { return O.F.Mode.FIsPlay(); }
  [[nodiscard]] TToolSubKind ToolSubMode() const override { return O.F.Mode.FToolSubMode(); }
  // Null while no document window is attached.
  [[nodiscard]] IOptionTransformWindow* Window() override { return O.FTransformWindow.get(); }
  // Both frame adapters are created in the constructor before the transform state, so these
  // dereferences have an object.
  [[nodiscard]] IFreeTransformFrame& FreeTransformFrame() override { return *O.FFreeFrame; }
  [[nodiscard]] IRulerFrame& RulerFrame() override { return *O.FRulerFrame; }
  // Lets the transform state redraw the option view through the view state without holding it
  // directly.
  void UpdateOptionView(bool ARedraw) override { O.FView->UpdateOptionView(ARedraw); }
  void SetPanelEnabled(TTextEditPanel APanel, bool AEnabled) override {
    TToolViews& v = O.F.Views;
    QWidget* w = nullptr;
    switch (APanel) {
      case TTextEditPanel::LayerView: w = &v.LayerView(); break;
      case TTextEditPanel::MaskView: w = &v.MaskView(); break;
      case TTextEditPanel::BrushList: w = &v.PenMtdView(); break;
      case TTextEditPanel::PenNibList: w = &v.PenNibView(); break;
      case TTextEditPanel::RulerView: w = &v.RulerView(); break;
      case TTextEditPanel::GradationList: w = &v.ChkGrad(); break;
      case TTextEditPanel::ToneList: w = &v.ChkTone(); break;
    }
    // A panel value outside the switch leaves w null, so nothing is enabled or disabled.
    if (w != nullptr) w->setEnabled(AEnabled);
  }

 private:
  TToolOptionView& O;
};

// ---------------------------------------------------------------------------

TToolOptionView::TToolOptionView(TToolOptionParts AParts) : F(AParts) {
  // The adapters come first because both states take references to them; FTransformHost must exist
  // before FTransform is built.
  FToolLink = std::make_unique<TTool>(F.Mode);
  FPanel = std::make_unique<TPanel>(F.Views, F.Dispatch, F.Working);
  FHost = std::make_unique<THost>(*this);
  FFreeFrame = std::make_unique<TFreeTransformFrame>(F.Views.FrameOptFreeTransform());
  FRulerFrame = std::make_unique<TRulerFrameLink>(F.Views.FrameOptRuler());
  FTransformHost = std::make_unique<TTransformHost>(*this);
  // The view state reads the application profile next to the adapters and the brush working copy.
  FView = std::make_unique<TOptionViewState>(AppProfile(), *FToolLink, *FPanel, *FHost, F.Working);
  FTransform = std::make_unique<TOptionTransformState>(F.Mode.FPalStat(), *FTransformHost);
  // Binding comes last, since BindClassic asks FTransform for its models at bind time and the
  // lambdas call FView and FTransform.
  BindFrames();
  BindClassic();
}

TToolOptionView::~TToolOptionView() = default;

void TToolOptionView::SetWindow(TDrawWindow* AWindow) {
  // Attaching the same window again keeps the existing links.
  if (AWindow == FWindow) return;
  FWindow = AWindow;
  // The old links are dropped first; a null window leaves both empty, so the hosts' Window calls
  // return null.
  FWindowLink.reset();
  FTransformWindow.reset();
  if (AWindow != nullptr) {
    // The cursor function from the parts is copied into the link; it is not called until
    // UpdateControls.
    FWindowLink = std::make_unique<TWindowLink>(*AWindow, F.CursorPos);
    FTransformWindow = std::make_unique<TDrawWindowTransformLink>(*AWindow);
  }
}

void TToolOptionView::BindFrames() {
  TToolViews& v = F.Views;
  TFrameOptBrushUtil& brush = v.FrameOptBrush();
  // Every handler captures this, so the frames must not fire them after the option view is
  // destroyed.
  brush.FOnChange = [this](TOptionSender s) { FView->OptionFrameValueChange(s); };
  brush.FOnToolSave = [this] { F.Dispatch.OptionSave(); };
  brush.FOnAspRotShowPopup = [this](int X, int Y) { (void)F.Dispatch.FAspRotShowPopup(TPoint{X, Y}); };
  // The tool window's tone collection exists as long as the frame does.
  brush.frameBrushImage().FCanUpdatePreview = [] { return true; };

  // The simple frames send their changes to the view state; the free transform and ruler frames
  // below go to the transform state.
  v.FrameOptFillFigure().FOnChange = [this](TOptionSender s) { FView->FillFigureFrameChange(s); };
  v.FrameoptSeedFill().FOnChange = [this](TOptionSender s) { FView->SeedFillFrameChange(s); };
  v.FrameOptSelect().FOnChange = [this](TOptionSender s) { FView->SelectFrameChange(s); };
  v.FrameOptLayerMove().FOnChange = [this](TOptionSender s) { FView->LayerMoveFrameChange(s); };
  v.FrameOptGrabber().FOnChange = [this](TOptionSender s) { FView->GrabberFrameChange(s); };
  v.FrameOptEyedropper().FOnChange = [this](TOptionSender s) { FView->EyedropperFrameChange(s); };

  TFrameOptGradation& grad = v.FrameOptGradation();
  grad.FOnChange = [this](TOptionSender s) { FView->GradationFrameChange(s); };
  // One handler serves both the list's change and its manager change. It tags the event
  // GradFrameDrop, the sender SyncGradationSelection treats as the frame list being the source.
  const TQrListView::TNotifyEvent gradientChange = [this](TQrListView& /*Sender*/) {
    F.Dispatch.GradientChange(TBrushControl::GradFrameDrop);
  };
  grad.FDrpGrad->SetOnChange(gradientChange);
  grad.FDrpGrad->SetOnChangeManager(gradientChange);
  // The gradation frame gets a pointer to the shared gradient manager from the parts.
  grad.attachGrad(&F.Grad);

  TFrameOptFreeTransform& ft = v.FrameOptFreeTransform();
  ft.FOnChange = [this](TOptionSender s) { FTransform->FreeTransformFrameChange(s); };
  ft.FOnEditEnter = [this](TOptionSender) { FTransform->FreeTransformEditEnter(); };
  ft.FOnEditExit = [this](TOptionSender) { FTransform->FreeTransformEditExit(); };

  TFrameOptRuler& ruler = v.FrameOptRuler();
  ruler.FOnChange = [this](TOptionSender s) { FTransform->RulerFrameChange(s); };
  ruler.FOnMouseDownTrackBar = [this](TOptionSender s) { FTransform->RulerFrameTrackStart(s); };
  ruler.FOnMouseUpTrackBar = [this](TOptionSender s) { FTransform->RulerFrameTrackEnd(s); };
  ruler.FOnEditStart = [this](TOptionSender s) { FTransform->RulerFrameEditStart(s); };
  ruler.FOnEditEnd = [this](TOptionSender s) { FTransform->RulerFrameEditEnd(s); };
}

void TToolOptionView::BindClassic() {
  using C = TClassicControl;
  TClassicOptionControls& c = F.Views.ClassicOptions();
  TPaintParamDispatch& d = F.Dispatch;
  // Each classic numeric edit is paired with the dispatch's model for the same value; a failed
  // bind is ignored.
  const std::pair<C, TNumMngr*> brushModels[] = {
      {C::EdtOptDens, &d.NumToolDens},       {C::EdtNibRadius, &d.NumNibRadius},
      {C::EdtNibShpScl, &d.NumNibShpScl},    {C::EdtNibMinRad, &d.NumNibMinRad},
      {C::EdtBrushSpace, &d.NumBrushSpace},  {C::EdtSmoothLevel, &d.NumSmoothLevel},
      {C::EdtBrushEfct1, &d.NumBrushEfct1},  {C::EdtBrushEfct2, &d.NumBrushEfct2},
      {C::EdtBrushEfct3, &d.NumBrushEfct3},  {C::EdtGradRep, &d.GradAttr.NumGradRep}};
  for (const auto& [id, model] : brushModels) (void)c.BindModel(id, model);

  TOptionTransformState& t = *FTransform;
  // These edits take their models from the transform state, so typing in them goes through the
  // transform's own value handling.
  const std::pair<C, TOptionSender> transformEdits[] = {
      {C::EdtOptDatXRange, TOptionSender::OptDatX},
      {C::EdtOptDatYRange, TOptionSender::OptDatY},
      {C::EdtOptScaleWRange, TOptionSender::OptScaleW},
      {C::EdtOptScaleHRange, TOptionSender::OptScaleH},
      {C::EdtOptRotRange, TOptionSender::OptRot}};
  for (const auto& [id, sender] : transformEdits) {
    (void)c.BindModel(id, t.ClassicModel(sender));
    // The edit left: the value is where the next numeric change starts.
    if (TNumEdit* e = c.NumEdit(id)) {
      // The sender is copied so each edit's handler keeps its own control id.
      const TOptionSender s = sender;
      e->OnExit = [this, s](TCustomEditEx&) { FTransform->OptTransEditExit(s); };
    }
  }

  // Brush control changes go to the dispatch, while button clicks go through OnControlEvent.
  c.OnBrushChange = [this](TBrushControl s) { F.Dispatch.PaintParamChange(s); };
  c.OnControlEvent = [this](TClassicControl id) {
    switch (id) {
      case C::BtnTransformApply: FTransform->BtnTransformApplyClick(); break;
      case C::BtnTransformCancel: FTransform->BtnTransformCancelClick(); break;
      case C::FBtnScaleFix:
        // The scale fix follows the button's down state at the moment of the click.
        FTransform->SetScaleFix(F.Views.ClassicOptions().BtnScaleFix().GetDown());
        break;
      default: break;
    }
  };
}

// ---- The frame calls of the tool change and the brush dispatch

void TToolOptionView::InitBrushFrame() {
  // The frame is only initialized when a working alias exists and the tool detail maps to a paint
  // mode; otherwise it keeps its last view.
  TPaintMode pm{};
  TPaintParam* p = F.Working.AliasParam();
  if (p != nullptr && ToolDetailToPaintMode(F.Mode.FToolMode(), pm))
    F.Views.FrameOptBrush().initView(pm, F.Mode.FToolSubMode(), *p);
}

void TToolOptionView::SetFrameSubmode(TSubPaintMode AMode) {
  F.Views.FrameOptBrush().frameStrokeMethod().setSubmode(AMode);
}

TNumMngr* TToolOptionView::FrameNibModel(TNibModelKind AKind) {
  TFrameOptBrush& f = F.Views.FrameOptBrush().frameBrush();
  // Max radius is the default row, so any kind other than MinRadius or ShapeScale gets it. The
  // result is null when the frame has no such row.
  TOptionSender s = TOptionSender::BrushMaxRadius;
  if (AKind == TNibModelKind::MinRadius) s = TOptionSender::BrushMinRadius;
  if (AKind == TNibModelKind::ShapeScale) s = TOptionSender::BrushScale;
  TOptNumRow* r = f.row(s);
  return r != nullptr ? &r->Mngr : nullptr;
}

bool TToolOptionView::TurnFrameNibGauge(Single ADegrees) {
  TAspectRotation& g = F.Views.FrameOptBrush().frameBrushImage().aspRot();
  // The turn is relative to the gauge's current rotation. For example, 30 degrees plus 15 sets 45.
  g.SetRotation(g.GetRotation() + ADegrees);
  return true;
}

void TToolOptionView::ShowGradAttr(const SGradAttr& AAttr, bool AEditable) {
  F.Views.FrameOptGradation().initView(AAttr, AEditable);
}

// The GradFrameDrop sender copies the frame list's selection to the check list, and any other
// sender copies the other way. An index is set only when they differ: frame 3 and check 1 sets the
// check list to 3.
void TToolOptionView::SyncGradationSelection(TBrushControl ASender) {
  TGradientListView& frameList = *F.Views.FrameOptGradation().FDrpGrad;
  TGradientListView& checkList = F.Views.ChkGrad();
  if (ASender == TBrushControl::GradFrameDrop) {
    if (checkList.GetSelectIndex() != frameList.GetSelectIndex())
      checkList.SetSelectIndex(frameList.GetSelectIndex());
  } else if (frameList.GetSelectIndex() != checkList.GetSelectIndex()) {
    frameList.SetSelectIndex(checkList.GetSelectIndex());
  }
}

void TToolOptionView::ChangeNumLimit(TPaintMode AMode) {
  F.Views.FrameOptBrush().frameBrush().changeNumLimit(AMode);
}

void TToolOptionView::SetNibGaugeMaxRadius(Single ARadius) {
  F.Views.FrameOptBrush().frameBrushImage().aspRot().SetMaxRadius(ARadius);
}

void TToolOptionView::SetBrushFrameOpacity(Single APercent) {
  F.Views.FrameOptBrush().setToolDens(APercent);
}

Single TToolOptionView::ToolFrameOpacity(TToolDetail ADetail) const {
  // A gradient takes its opacity from the gradation frame and any fill-figure kind from the
  // fill-figure frame; every other tool reports 100.
  if (ADetail == tdGradient) return Single(F.Views.FrameOptGradation().NumMngrDens.GetValue());
  if (ToolDetailToToolKind(ADetail) == tkFillFigure)
    return Single(F.Views.FrameOptFillFigure().NumMngrDens.GetValue());
  return 100;
}

void TToolOptionView::LoadBrushFrame() {
  TPaintParam* p = F.Working.AliasParam();
  // Without a working alias the brush frame keeps its current values.
  if (p == nullptr) return;
  F.Views.FrameOptBrush().setParam(*p);
  // The nib gauge: aspect editable and its drop arrow to the nibs as the
  // brush supports them.
  F.Views.FrameOptBrush().changePaintParam(*p);
}

// Copies dispatch state one way into the classic controls: pressure buttons, nib gauge, air map,
// pressure gamma and tool name. Nothing is read back here.
void TToolOptionView::ShowBrushControls() {
  TClassicOptionControls& c = F.Views.ClassicOptions();
  const TPaintParamDispatch& d = F.Dispatch;
  c.BtnPresDens().SetDown(d.FBtnPresDens);
  c.BtnPresSize().SetDown(d.FBtnPresSize);
  c.BtnToolAA().SetDown(d.FBtnToolAA);
  const TNibValues& n = d.FAspRot.Values;
  TAspectRotation& g = c.AspRot();
  g.SetSupportAspect(d.FAspRot.EditAspect);
  g.SetSupportDrop(d.FAspRot.DropArrow);
  g.SetShapeImage(d.FAspRot.UseShapeImage, d.FAspRot.ShapeImageSize, d.FAspRot.ShapeScale);
  // The gauge takes its shape-image settings just before the nib values, all from the same
  // dispatch snapshot.
  g.SetParams(n.AntiAlias, n.Add, n.Flat, n.Rotation, n.Aspect, n.MinRadius, n.Radius);
  TAirMapDropDown& air = c.DrpAirMap();
  air.SetAirMapType(d.FDrpAirMap.Kind);
  air.SetAirMap(d.FDrpAirMap.Map);
  air.SetFlat(d.FDrpAirMap.Flat);
  air.SetAdd(d.FDrpAirMap.Base);
  c.PrsGam().SetGamma(d.FPrsGam);
  c.EdtToolName().setText(QString::fromStdU16String(d.EdtToolName));
}
