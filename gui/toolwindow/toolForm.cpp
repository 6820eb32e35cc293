/*
 * Keeps the tool window's brush, nib, gradation and screen-tone collections and connects them to
 * the views, the tool-mode state, the paint-parameter dispatch, the colour state and the option
 * view. Six small adapter classes each hold only a reference to the form and give one of those
 * objects a narrow interface back into it, so control runs from a view event through BindViews'
 * handlers into the state objects and back out through the adapters to the views and the shown
 * document window. FShownWindow, the stroke colours FStrokeFg/FStrokeBg and the FShowingColors
 * guard are shared by the adapters and the form. The constructor must build the adapters before
 * the state objects that take them by reference, and Destroy runs once, unhooking the window
 * before the tool state is torn down.
 */
#include "gui/toolwindow/toolForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <array>

#include "gui/lists/gradientListView.h"
#include "gui/lists/penMethodListView.h"
#include "gui/lists/penNibListView.h"
#include "gui/lists/toneListView.h"
#include "gui/toolwindow/classicOptions.h"
#include "gui/toolwindow/colorCell.h"
#include "gui/toolwindow/colorPicker.h"
#include "gui/toolwindow/toolFormDocViews.h"
#include "gui/toolwindow/toolFormLabels.h"
#include "gui/toolwindow/optBrushFrames.h"
#include "gui/toolwindow/optToolFrames.h"
#include "gui/toolwindow/toolFormKeys.h"
#include "gui/toolwindow/toolFormNibPopup.h"
#include "gui/toolwindow/toolFormPlayback.h"
#include "gui/toolwindow/toolOptionView.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/aspectRotationGauge.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/numEdit.h"
#include "main/brush/gradMngr.h"
#include "main/brush/paintParam.h"
#include "main/brush/penMethod.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/penShape.h"
#include "main/brush/stroke.h"
#include "main/brush/toneMngr.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/windowInput.h"
#include "main/docwindow/windowView.h"
#include "main/paper/Paper.h"
#include "gui/lists/swatchListView.h"
#include "main/presets/gradSetFile.h"
#include "main/presets/penPresets.h"
#include "main/presets/toneSetFile.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/documentViews.h"
#include "main/toolwindow/paintDispatch.h"
#include "main/toolwindow/toolColorState.h"
#include "main/toolwindow/toolCursors.h"
#include "main/toolwindow/toolMode.h"
#include "main/toolwindow/toolWindowActions.h"
#include "main/ui/QrGlyphType.h"
#include "main/ui/modalResult.h"
#include "main/ui/numMngr.h"

namespace {

// Keeps the low 24 colour bits and forces the top byte to 0xFF, whatever it held: 0x80336699 and
// 0x00336699 both become 0xFF336699.
Cardinal Opaque(Cardinal AColour) { return 0xFF000000u | (AColour & 0x00FFFFFFu); }

}  // namespace

// ---- The document window as the tool change reaches it

class TToolForm::TModeWindow final : public IToolModeWindow {
 public:
  // W() dereferences FShownWindow without a check; TModeHost::Window hands this adapter out only
  // while that pointer is non-null.
  explicit TModeWindow(TToolForm& AForm) : F(AForm) {}
  TDrawWindow& W() const { return *F.FShownWindow; }
  // Always true, since the adapter is only reachable while a document window is shown.
  [[nodiscard]] bool handleAllocated() const override { return true; }
  // A text layer is being edited in its document's own editor.
  [[nodiscard]] bool hasTextEdit() const override {
    // No paper yet means no text edit.
    const TPaper* paper = W().paper();
    return paper != nullptr && paper->hasCustomTextEditor();
  }
  void endTextEdit(bool ACommit) override { W().endTextEdit(ACommit); }
  void dragMoveObjectExecute() override { W().dragMoveObjectExecute(); }
  void updateEventProcs(bool AForceEnd) override { W().Input().updateEventProcs(AForceEnd); }
  void UpdateControls() override {
    // Without a cursor link the controls are updated as if the cursor were at (0, 0).
    const TPoint p = F.FLinks.CursorPos ? F.FLinks.CursorPos() : TPoint{0, 0};
    W().UpdateControls(p.x, p.y);
  }
  [[nodiscard]] bool isFreeTransform() const override { return W().isFreeTransform(); }
  // The dialog's result maps as mrYes to Apply and mrNo to Drop; any other result cancels the
  // transform end.
  [[nodiscard]] TTransformEndAnswer showTransformEndDialog() override {
    const TModalResult answer = W().showTransformEndDialog();
    if (answer == mrYes) return TTransformEndAnswer::Apply;
    if (answer == mrNo) return TTransformEndAnswer::Drop;
    return TTransformEndAnswer::Cancel;
  }
  void transformEnd(bool AApply) override { W().transformEnd(AApply); }
  // The zoom's result is dropped; false is passed as in ChangeZoom below.
  void ZoomAuto() override { (void)W().View().ZoomAuto(false); }
  void ChangeZoom(int32_t AScale) override { W().View().ChangeZoom(AScale, false); }
  void BeginZoom() override { W().View().BeginZoom(); }
  void EndZoom() override { W().View().EndZoom(); }
  void BeginRotate() override { W().BeginRotate(); }
  void EndRotate() override { W().EndRotate(); }

 private:
  TToolForm& F;
};

// ---- The main window and the dispatch as the tool change reaches them

class TToolForm::TModeHost final : public IToolModeHost {
 public:
  explicit TModeHost(TToolForm& AForm) : F(AForm) {}
  // nullptr while no document window is shown, so the tool state never reaches W() with a null
  // window.
  [[nodiscard]] IToolModeWindow* Window() override {
    return F.FShownWindow != nullptr ? F.FModeWindow.get() : nullptr;
  }
  [[nodiscard]] const CShortCutMngr* ShortCuts() const override {
    // nullptr when the main window supplied no shortcut link.
    return F.FLinks.ShortCuts ? F.FLinks.ShortCuts() : nullptr;
  }
  void switchPaintLevel(ePaintLevel ALevel) override {
    if (F.FLinks.SwitchPaintLevel) F.FLinks.SwitchPaintLevel(ALevel);
  }
  // An empty hint goes through SetStatusHint, which does nothing without a StatusHint link.
  void ClearHint() override { F.SetStatusHint(""); }
  bool ExecuteAction(std::string_view AAction) override {
    // Reports the action as not executed when the link is absent.
    return F.FLinks.ExecuteAction ? F.FLinks.ExecuteAction(AAction) : false;
  }
  void DispatchPaintParam() override { F.FDispatch->DispatchPaintParam(); }
  void DispatchOpaque(Single AOpacity) override { F.FDispatch->DispatchOpaque(AOpacity); }

 private:
  TToolForm& F;
};

// ---- The tool window's controls as the tool change reaches them: the
// classic controls' values are the dispatch's models, the frames are the
// option view's.

class TToolForm::TModeViews final : public IToolModeViews {
 public:
  explicit TModeViews(TToolForm& AForm) : F(AForm) {}
  // Brush and nib models live on the dispatch, the gradation repeat on its gradation attributes;
  // any other model is asked of the document views, and is nullptr before FDocViewsLink is created
  // in the constructor.
  [[nodiscard]] TNumMngr* NumMngr(TToolNumModel AModel) override {
    TPaintParamDispatch& d = *F.FDispatch;
    switch (AModel) {
      case NumToolDens: return &d.NumToolDens;
      case NumBrushSpace: return &d.NumBrushSpace;
      case NumBrushEfct1: return &d.NumBrushEfct1;
      case NumBrushEfct2: return &d.NumBrushEfct2;
      case NumBrushEfct3: return &d.NumBrushEfct3;
      case NumNibShpScl: return &d.NumNibShpScl;
      case NumNibRadius: return &d.NumNibRadius;
      case NumNibMinRad: return &d.NumNibMinRad;
      case NumGradRep: return &d.GradAttr.NumGradRep;
      case NumSmoothLevel: return &d.NumSmoothLevel;
      // The navigator's and the layer view's models are the document views'.
      default: return F.FDocViewsLink ? F.FDocViewsLink->ValueModel(AModel) : nullptr;
    }
  }
  void ToolButtonsChanged() override { F.ShowToolButtons(); }
  // The strip here is the tool colour cell and the two check lists; the tool buttons are not
  // touched.
  void SetToolStripEnabled(bool AEnabled) override {
    TToolViews& v = *F.FViews;
    v.ToolCell().setEnabled(AEnabled);
    v.ChkGrad().setEnabled(AEnabled);
    v.ChkTone().setEnabled(AEnabled);
  }
  // Deliberately empty: no density control is toggled from the tool change.
  void SetToolDensEnabled(bool /*AEnabled*/) override {}
  void BtnRulerClick() override {
    // The ruler button is passed on as an edit of the ruler, only once the document-views link
    // exists.
    if (F.FDocViewsLink) F.DocViews().BtnRulerClick(rbEdit);
  }
  [[nodiscard]] TPaintParam* AliasPaintParam() override {
    return &F.FViews->LstPenMtd().AliasPaintParam();
  }
  void SetAliasParam(TPaintParamType AType, Single AValue) override {
    F.FViews->LstPenMtd().SetAliasParam(AType, AValue);
  }
  void ChangePaintMode(TPaintMode AMode) override { F.FViews->LstPenMtd().ChangePaintMode(AMode); }
  [[nodiscard]] TSubPaintMode StrokeMethod(bool AClassic) const override {
    // The classic layout keeps the stroke method in the dispatch's field; the frame layout keeps
    // it in the brush frame's stroke-method control, so reading and writing must use the same
    // side.
    if (AClassic) return F.FDispatch->FDrpSubMode;
    return F.FViews->FrameOptBrush().frameStrokeMethod().getSubPaintMode();
  }
  void SetStrokeMethod(bool AClassic, TSubPaintMode AMode) override {
    if (AClassic) {
      F.FDispatch->FDrpSubMode = AMode;
    } else {
      F.FViews->FrameOptBrush().frameStrokeMethod().setSubmode(AMode);
    }
  }
  void SetNibGaugeMaxRadius(Single ARadius) override {
    if (F.FOptions) F.FOptions->SetNibGaugeMaxRadius(ARadius);
  }
  void ChangeNumLimit(TPaintMode AMode) override {
    if (F.FOptions) F.FOptions->ChangeNumLimit(AMode);
  }
  void SetBrushFrameOpacity(Single AValue) override {
    if (F.FOptions) F.FOptions->SetBrushFrameOpacity(AValue);
  }
  void LoadBrushFrame() override {
    if (F.FOptions) F.FOptions->LoadBrushFrame();
  }
  [[nodiscard]] Single ToolFrameOpacity(TToolDetail ADetail) const override {
    // 100 is returned when no option view exists yet.
    return F.FOptions ? F.FOptions->ToolFrameOpacity(ADetail) : 100;
  }
  void RefreshPenNibList() override { F.FViews->LstPenNib().update(); }
  void UpdateOptionView(bool ARebuild) override {
    if (F.FOptions) F.FOptions->View().UpdateOptionView(ARebuild);
  }
  [[nodiscard]] bool NibShapeScaleVisible() const override {
    // False when the classic options have no such edit, as well as when it is hidden.
    const QWidget* edit = F.FViews->ClassicOptions().Control(TClassicControl::EdtNibShpScl);
    return edit != nullptr && !edit->isHidden();
  }
  void SetDisplayRotation(Single ADegrees) override {
    if (F.FDocViewsLink) {
      // Multiplying by π/180 turns degrees into radians: 90 becomes about 1.5708.
      F.DocViews().SetDisplayRotation(TDocViewSender::Other, ADegrees * 0.017453292519943295769f);
    }
  }
  // The result of the global redraw is not needed here.
  void RedrawGrabberControl() override { (void)::RedrawGrabberControl(); }
  void LayerDensityStart() override {
    if (F.FDocViewsLink) F.DocViews().LayerDensityStart();
  }
  void LayerDensityEnd() override {
    // The end of a density change commits the layer opacity the document views now show.
    if (F.FDocViewsLink) F.DocViews().LayerDensityEnd(F.DocViews().layerOpacityPercent());
  }
  void AttachMenuAction() override { F.AttachPanelMenus(); }
  void LoadSettings() override { F.LoadToolSettings(); }
  void SetNibRotationUnit(std::string_view /*AUnit*/) override {}
  // The colours of the tool window's stroke shown.
  void ChangeColor() override { F.FColor->ChangeColor(TColorSender::Stroke); }
  void SelectFirstItems() override {
    // Each list starts on its first item, index 0.
    F.FViews->LstPenMtd().SetSelectIndex(0);
    F.FViews->ChkGrad().SetSelectIndex(0);
    F.FViews->ChkTone().SetSelectIndex(0);
  }
  void UpdateNavigatorView() override {
    if (F.FDocViewsLink) F.DocViews().UpdateNavigatorView();
  }
  void UpdateLayerView() override {
    if (F.FDocViewsLink) F.DocViews().UpdateLayerView();
  }
  // The lists let go of the collections before these go.
  void DestroyControls() override {
    // The gradation frame is cleared first, then every list detaches; Detach's results are not
    // needed.
    F.FViews->FrameOptGradation().attachGrad(nullptr);
    (void)F.FViews->LstPenMtd().Detach();
    (void)F.FViews->LstPenNib().Detach();
    (void)F.FViews->ChkGrad().Detach();
    (void)F.FViews->ChkTone().Detach();
    (void)F.FViews->LstSwt().Detach();
  }
  // Empty: the collections are held by the form's unique_ptr members and go with the form.
  void DestroyCollections() override {}
  // The views release their frames and controls.
  void DestroyFramesAndViews() override { F.FViews->Release(); }

 private:
  TToolForm& F;
};

// ---- The brush list's working copy

class TToolForm::TWorkingCopy final : public IBrushWorkingCopy {
 public:
  explicit TWorkingCopy(TToolForm& AForm) : F(AForm) {}
  // The brush list's alias parameters act as the working copy the dispatch edits and saves.
  TPenMethodListView& L() const { return F.FViews->LstPenMtd(); }
  [[nodiscard]] TPaintParam* AliasParam() override { return &L().AliasPaintParam(); }
  [[nodiscard]] bool IsEmpty() const override {
    // Empty when the list has no collection or no selection (index below 0).
    return L().Manager() == nullptr || L().GetSelectIndex() < 0;
  }
  void SetAliasParam(TPaintParamType AType, Single AValue) override { L().SetAliasParam(AType, AValue); }
  void SetAliasParam(TPaintParamType AType, bool AValue) override { L().SetAliasParam(AType, AValue); }
  void SetAliasParam(TPaintParamType AType, TInterpolateType AValue) override {
    L().SetAliasParam(AType, AValue);
  }
  void SetAliasParam(TPaintParamType AType, TPaintAirMap AValue) override {
    L().SetAliasParam(AType, AValue);
  }
  void SetAliasParam(TPaintParamType AType, const std::u16string& AValue) override {
    L().SetAliasParam(AType, AValue);
  }
  void SetAliasShape(const CPenShapeObj& ANib) override { L().SetAliasShape(ANib); }
  bool SaveAlias() override { return L().SaveAlias(); }
  void ChangePaintMode(TPaintMode AMode) override { L().ChangePaintMode(AMode); }
  [[nodiscard]] TPaintMode PaintModeOf() const override { return L().PaintModeOf(); }
  // Sets the list's current index again, unchanged; -1 stays -1.
  void ReselectIndex() override { L().SetSelectIndex(L().GetSelectIndex()); }
  void UpdateLayout() override { L().update(); }

 private:
  TToolForm& F;
};

// ---- The rest of the tool window as the dispatch reaches it

class TToolForm::TDispatchHost final : public IPaintDispatchHost {
 public:
  explicit TDispatchHost(TToolForm& AForm) : F(AForm) {}
  // Every tool query and change is forwarded to the tool-mode state.
  [[nodiscard]] TToolDetail ToolMode() const override { return F.FMode->FToolMode(); }
  void ChangeToolMode(TToolDetail ATool) override { F.FMode->ChangeToolMode(ATool); }
  void SetToolSubMode(TToolSubKind ASubKind) override { F.FMode->SetToolSubMode(ASubKind); }
  [[nodiscard]] bool IsPlay() const override { return F.FMode->FIsPlay(); }
  // Option frames are in use exactly when the classic option view is not.
  [[nodiscard]] bool UseOptionFrames() const override { return !F.FMode->FUseOldOptionView(); }
  void OptionFrameValueChange(TBrushControl ASender) override {
    if (F.FOptions) F.FOptions->View().OptionFrameValueChange(ASender);
  }
  void UpdateOptionView(bool AForce) override {
    if (F.FOptions) F.FOptions->View().UpdateOptionView(AForce);
  }
  void UpdatePenNibView() override { F.FViews->LstPenNib().update(); }
  void UpdatePenMtdView() override { F.FViews->LstPenMtd().update(); }
  // The factor last given to SetNibGaugeScale.
  [[nodiscard]] Single NibGaugeDisplayScale() const override { return F.FNibGaugeScale; }
  [[nodiscard]] bool DrawToolAutoSave() const override { return AppProfile().DrawToolAutoSave; }
  // -1 clears the nib list's selection.
  void ClearNibListSelection() override { F.FViews->LstPenNib().SetSelectIndex(-1); }
  void ShowBrushControls() override {
    if (F.FOptions) F.FOptions->ShowBrushControls();
  }
  [[nodiscard]] bool GradationChecked() const override { return F.FViews->ChkGrad().Checked(); }
  [[nodiscard]] bool ToneChecked() const override { return F.FViews->ChkTone().Checked(); }
  // Gradations are counted in the collection, tones in the check list's items.
  [[nodiscard]] int32_t GradationCount() const override { return F.FGradMngr->count(); }
  [[nodiscard]] int32_t ToneCount() const override { return F.FViews->ChkTone().ItemCount(); }
  [[nodiscard]] SGradAttr LoadAliasAttributes() const override {
    return F.FViews->ChkGrad().LoadAliasAttributes();
  }
  void StoreAliasAttributes(const SGradAttr& AAttr) override {
    F.FViews->ChkGrad().StoreAliasAttributes(AAttr);
  }
  void SyncGradationSelection(TBrushControl ASender) override {
    if (F.FOptions) F.FOptions->SyncGradationSelection(ASender);
  }
  [[nodiscard]] bool IsUsingSpecialGrad() const override { return F.FGradMngr->isUsingSpecialGrad(); }
  void ShowGradAttr(const SGradAttr& AAttr, bool AEditable) override {
    if (F.FOptions) F.FOptions->ShowGradAttr(AAttr, AEditable);
  }
  // These four answers are fixed: the pen-method list counts as visible, the gradation as not, the
  // selected gradation name is empty and setting it does nothing.
  [[nodiscard]] bool PenMtdVisible() const override { return true; }
  [[nodiscard]] bool GradVisible() const override { return false; }
  [[nodiscard]] std::u16string SelectedGradationName() const override { return {}; }
  void SetSelectedGradationName(const std::u16string& /*AName*/) override {}
  void InitBrushFrame() override {
    if (F.FOptions) F.FOptions->InitBrushFrame();
  }
  void SetFrameSubmode(TSubPaintMode AMode) override {
    if (F.FOptions) F.FOptions->SetFrameSubmode(AMode);
  }
  [[nodiscard]] TNumMngr* FrameNibModel(TNibModelKind AKind) override {
    return F.FOptions ? F.FOptions->FrameNibModel(AKind) : nullptr;
  }
  bool TurnFrameNibGauge(Single ADegrees) override {
    // False without an option view; otherwise whatever the frame gauge reports.
    return F.FOptions && F.FOptions->TurnFrameNibGauge(ADegrees);
  }

 private:
  TToolForm& F;
};

// ---- The stroke and the preferences as the colour state reaches them

class TToolForm::TColorHost final : public IToolColorHost {
 public:
  explicit TColorHost(TToolForm& AForm) : F(AForm) {}
  // The stored colours carry no alpha byte.
  [[nodiscard]] Cardinal StrokeDrawColor() const override { return F.FStrokeFg; }
  [[nodiscard]] Cardinal StrokeBgColor() const override { return F.FStrokeBg; }
  void SetStrokeColors(Cardinal AForeground, Cardinal ABackground) override {
    // The form keeps the colours with alpha cleared while the stroke gets them opaque: 0x40102030
    // is stored as 0x00102030 and drawn as 0xFF102030.
    F.FStrokeFg = AForeground & 0x00FFFFFFu;
    F.FStrokeBg = ABackground & 0x00FFFFFFu;
    F.Stroke().SetDrawColor(Opaque(AForeground));
    F.Stroke().setBgCol(Opaque(ABackground));
  }
  // Every gradation's foreground and background stops; the gradation list
  // reports the change and the brush's gradation follows.
  void SetGradientColors(TColor32 AForeground, TColor32 ABackground) override {
    (void)F.FViews->ChkGrad().SetColor(AForeground, ABackground);
  }
  // The last of UpdateColorView's calls: the preferences keep the colours
  // (alpha 255) for the next start, and the colour views follow.
  void SetPreferenceColors(TColor32 AForeground, TColor32 ABackground) override {
    // Stored in BGRA byte order, as the profile keeps them.
    AppProfile().colorFG = AForeground.bgra();
    AppProfile().colorBG = ABackground.bgra();
    // ShowColors returns at once if the views are already being written.
    F.ShowColors();
  }
  [[nodiscard]] bool CellExchange() const override { return AppProfile().CellExchange; }
  // The font window of the active document window's text edit.
  [[nodiscard]] bool FontWindowOpen() const override {
    // False without an ActiveWindow link or without an active window.
    const TDrawWindow* window = F.FLinks.ActiveWindow ? F.FLinks.ActiveWindow() : nullptr;
    return window != nullptr && window->fontWindowShowing();
  }
  void SetFontWindowColor(TColor32 AColor) override {
    TDrawWindow* window = F.FLinks.ActiveWindow ? F.FLinks.ActiveWindow() : nullptr;
    if (window == nullptr) return;
    // The channels are copied one by one between the two colour types.
    sBGRA colour{};
    colour.B = AColor.b;
    colour.G = AColor.g;
    colour.R = AColor.r;
    colour.A = AColor.a;
    window->setFontWindowColor(colour);
  }
  // The picker widget replaced by one of the kind, in the space the colour
  // state chose for it; its colours follow with ShowColors.
  void ColorPickerKindChanged(int32_t AKind) override {
    // The guard makes the picker's OnChange return early while the new widget is set up, so its
    // starting colours are not fed back into the colour state; the old value is restored rather
    // than cleared so a call made inside ShowColors keeps the guard on.
    const bool showing = F.FShowingColors;
    F.FShowingColors = true;
    (void)F.FViews->ChangeColSampKind(AKind, F.FColor->ColSampSpace());
    F.FShowingColors = showing;
  }
  // The buttons do not stand in kind order.
  void PressColorPickerKindButton(int32_t AKind) override {
    // A negative button index means no button shows this kind, and nothing is pressed.
    const int32_t button = TToolViews::ColSampButtonOfKind(AKind);
    if (button >= 0) F.FViews->ColSampButton(button).SetDown(true);
  }

 private:
  TToolForm& F;
};

// ---------------------------------------------------------------------------

TToolForm::TToolForm(QWidget& AMainWindow, TToolFormLinks ALinks)
    : FLinks(std::move(ALinks)),
      FBrushes(std::make_unique<CPenMethodMngr>()),
      FNibs(std::make_unique<CPenShapeMngr>()),
      FGradMngr(std::make_unique<CGradMngr>(false)),
      FToneMngr(std::make_unique<CToneMngr>()),
      FPaint(std::make_unique<TToolPaintObjects>()) {
  (void)LoadDefaultGradMngr(*FGradMngr, AppProfile(), true);
  (void)LoadDefaultPenMethodMngr(*FBrushes, AppProfile(), true);
  (void)LoadDefaultPenShapeMngr(*FNibs, AppProfile(), true);
  (void)LoadDefaultToneMngr(*FToneMngr, AppProfile(), true);
  // The views come after the collections are loaded; the adapters built next hold only *this and
  // must exist before the state objects that take them by reference.
  FViews = ::CreateToolForm(AMainWindow);
  FModeWindow = std::make_unique<TModeWindow>(*this);
  FModeHost = std::make_unique<TModeHost>(*this);
  FModeViews = std::make_unique<TModeViews>(*this);
  FWorking = std::make_unique<TWorkingCopy>(*this);
  FDispatchHost = std::make_unique<TDispatchHost>(*this);
  FColorHost = std::make_unique<TColorHost>(*this);
  // The tool-mode state comes first because the dispatch and the colour state both take its
  // palette status.
  FMode = std::make_unique<TToolModeState>(AppProfile(), *FModeHost, *FModeViews, *FPaint);
  FViews->SetModeState(FMode.get());
  FDispatch =
      std::make_unique<TPaintParamDispatch>(FMode->FPalStat(), *FPaint, *FWorking, *FDispatchHost);
  FColor = std::make_unique<TToolColorState>(FMode->FPalStat(), *FColorHost);
  // The grabber lambda checks FDocViewsLink because that link is only created on the next line;
  // the cursor lambda gives (0, 0) without a cursor link.
  FOptions = std::make_unique<TToolOptionView>(TToolOptionParts{
      *FViews, *FMode, *FDispatch, *FWorking, *FGradMngr,
      [this] { return FLinks.CursorPos ? FLinks.CursorPos() : TPoint{0, 0}; },
      [this] { return FDocViewsLink != nullptr ? &FDocViewsLink->Grabber() : nullptr; }});
  // Made after the option view, whose grabber lambda reads it.
  FDocViewsLink = std::make_unique<TToolFormDocViews>(*this);
  // The tool window leaves playback at once.
  FMode->SetIsPlay(false);
  // Each playback step runs the event-step action, only when an action link exists.
  FPlayback = std::make_unique<TToolFormPlayback>(TToolFormPlaybackParts{
      *FViews, *FMode, *FOptions, FLinks.ActiveWindow,
      [this] {
        if (FLinks.ExecuteAction) (void)FLinks.ExecuteAction(tool_action::kEventStep);
      }});
  // The pen-method list also gets the stroke, so the selected brush reaches it.
  FViews->LstPenMtd().Attach(FBrushes.get(), &Stroke());
  FViews->LstPenNib().Attach(FNibs.get());
  FViews->ChkGrad().Attach(FGradMngr.get());
  FViews->ChkTone().Attach(FToneMngr.get());
  // The handlers are bound after the lists are attached to their collections.
  BindViews();
  BindValueLabels(*FViews, *FMode);
  // The colours of the last session, a pencil until a brush is pushed.
  FStrokeFg = AppProfile().colorFG & 0x00FFFFFFu;
  // Alpha is cleared here too, as in SetStrokeColors.
  FStrokeBg = AppProfile().colorBG & 0x00FFFFFFu;
  // Announces the loaded colours to the colour state as coming from the stroke.
  FColor->ChangeColor(TColorSender::Stroke);
  SetCursorTable();
  // The layout the preference asks for, then the pencil's frame in it.
  FOptions->View().SwitchOptionLayout(FMode->FUseOldOptionView());
  // The pencil is the starting tool.
  FMode->ChangeToolMode(tdPencil5);
  CreatePresetParts();
  // The key handling and the nib popup are created last, once everything they reach through *this
  // exists.
  FKeys = std::make_unique<TToolFormKeys>(*this);
  FNibPopup = std::make_unique<TToolFormNibPopup>(*this);
}

// FreeToolForm calls Destroy before resetting, and the FDestroyed flag keeps this second call from
// doing anything.
TToolForm::~TToolForm() { Destroy(); }

void TToolForm::Destroy() {
  // Makes Destroy safe to call more than once.
  if (FDestroyed) return;
  FDestroyed = true;
  // Playback and the nib popup go first, then the dispatch and the option view drop the window.
  FPlayback.reset();
  FNibPopup.reset();
  FDispatch->SetWindow(nullptr);
  FOptions->SetWindow(nullptr);
  // With the window cleared, TModeHost::Window returns nullptr for the rest of the teardown.
  FShownWindow = nullptr;
  FDocViewsLink->Release();
  FreePresetParts();
  // The controls, the tool change's own objects, then the manager with every
  // palette and the views.
  FMode->Destroy();
}

// Connects view events to the tool-mode, colour and dispatch objects.
void TToolForm::BindViews() {
  TToolViews& v = *FViews;
  TToolViewEvents& e = v.Events();
  e.ToolButtonDown = [this](TToolKind ATool, TQrGlyphButton& AButton) {
    // The Alt key is read at click time and passed to the tool change with the button's popup.
    const bool alt = (QGuiApplication::keyboardModifiers() & Qt::AltModifier) != 0;
    FMode->BtnClick(ATool, alt, AButton.GetPopup());
    // A cancelled change leaves the strip as the tool change has it.
    ShowToolButtons();
  };
  e.ToolMenuClick = [this](TToolDetail AVariant) {
    FMode->ChangeToolMode(AVariant);
    ShowToolButtons();
  };
  e.CurrentToolDetail = [this] { return FMode->FToolMode(); };
  e.UpdatePenMtdView = [this] { FViews->LstPenMtd().update(); };
  e.UpdatePenNibView = [this] { FViews->LstPenNib().update(); };

  // Ignored while ShowColors writes the views, so writing the picker does not echo back into the
  // colour state.
  v.ColSamp().OnChange = [this](TCustomColorPicker& APicker) {
    if (FShowingColors) return;
    FColor->FColSamp.SetColors(APicker.GetColors());
    FColor->ChangeColor(TColorSender::Picker);
  };
  // A picker-kind button pressed (with Alt, the kind's next space).
  for (int32_t i = 0; i < 4; ++i) {
    // Alt counts only when the button shows no popup; the button's kind comes from the table, so
    // button i need not be kind i.
    v.ColSampButton(i).OnDown = [this, i](TItemPicker& Sender) {
      const bool alt = (QGuiApplication::keyboardModifiers() & Qt::AltModifier) != 0 &&
                       !Sender.GetPopup();
      const TColSampSender sender = alt ? TColSampSender::AltButton : TColSampSender::Button;
      // Kind 0 is area S, 1 the slider, 2 circle A, and any other kind circle S.
      switch (TToolViews::kColSampButtonKinds[size_t(i)]) {
        case 0: FColor->SetColSampAreaS(sender); break;
        case 1: FColor->SetColSampSlider(sender); break;
        case 2: FColor->SetColSampCircleA(sender); break;
        default: FColor->SetColSampCircleS(sender); break;
      }
    };
  }
  // All three parts of the view's cell are copied into the colour state's cell before the change
  // is announced.
  v.ToolCell().OnChange = [this](TCustomColorCell& /*ACell*/) {
    if (FShowingColors) return;
    const TTwinColorCell& cell = FViews->ToolCell();
    FColor->FToolCell.SetActivePart(cell.GetActivePart());
    FColor->FToolCell.SetForegroundColor(cell.GetForegroundColor());
    FColor->FToolCell.SetBackgroundColor(cell.GetBackgroundColor());
    FColor->ChangeColor(TColorSender::ToolCell);
  };
  // Switching the active part runs the same copy, so the colour state also learns which part is
  // active.
  v.ToolCell().OnActivePartChange = v.ToolCell().OnChange;
  v.ColorCell().OnChange = [this](TCustomColorCell& /*ACell*/) {
    if (FShowingColors) return;
    const TTwinColorCell& cell = FViews->ColorCell();
    FColor->FColorCell.SetActivePart(cell.GetActivePart());
    FColor->FColorCell.SetForegroundColor(cell.GetForegroundColor());
    FColor->FColorCell.SetBackgroundColor(cell.GetBackgroundColor());
    FColor->ChangeColor(TColorSender::ColorCell);
  };
  // Same wiring for the colour cell.
  v.ColorCell().OnActivePartChange = v.ColorCell().OnChange;
  // The number edits write the colour state's number models, whose changes
  // reach ChangeColor with the edit's sender; UpdateColorView writes the
  // models under its guard and the edits show them again.
  const std::array<TNumMngr*, 3> numbers = {&FColor->NumCol1, &FColor->NumCol2, &FColor->NumCol3};
  for (int32_t i = 0; i < 3; ++i) {
    // Edit i is bound to model i: colour channels 1 to 3.
    v.ColorEdit(i).SetAssociate(numbers[size_t(i)]);
  }
  // The check lists switch the brush's gradation and screen tone.
  const TQrListView::TNotifyEvent gradientChange = [this](TQrListView& /*Sender*/) {
    // Both the selection and the collection changes of each check list run the same handler.
    FDispatch->GradientChange(TBrushControl::FChkGrad);
  };
  v.ChkGrad().SetOnChange(gradientChange);
  v.ChkGrad().SetOnChangeManager(gradientChange);
  const TQrListView::TNotifyEvent toneChange = [this](TQrListView& /*Sender*/) {
    FDispatch->ToneChange(TBrushControl::FChkTone);
  };
  v.ChkTone().SetOnChange(toneChange);
  v.ChkTone().SetOnChangeManager(toneChange);
  BindBrushList();
  v.LstPenNib().SetOnChange([this](TQrListView& /*Sender*/) {
    TPenNibListView& list = FViews->LstPenNib();
    // The index may be -1 when nothing is selected; it is passed on with its nib.
    const int32_t index = list.GetSelectIndex();
    FDispatch->FLstPenNibChange(index, FNibs->getObj(index));
  });
}

// Writes the colour state into every colour view; the guard keeps the views' own change handlers
// from writing back meanwhile.
void TToolForm::ShowColors() {
  if (FShowingColors) return;
  FShowingColors = true;
  TToolViews& v = *FViews;
  v.ToolCell().SetActivePart(FColor->FToolCell.GetActivePart());
  v.ToolCell().SetForegroundColor(FColor->ForegroundColor());
  v.ToolCell().SetBackgroundColor(FColor->BackgroundColor());
  v.ColSamp().SetColors(FColor->FColSamp.GetColors());
  v.ColorCell().SetActivePart(FColor->FColorCell.GetActivePart());
  v.ColorCell().SetForegroundColor(FColor->FColorCell.GetForegroundColor());
  v.ColorCell().SetBackgroundColor(FColor->FColorCell.GetBackgroundColor());
  for (int32_t i = 0; i < 3; ++i) {
    // The channel labels follow the colour state's current names.
    v.ColorLabel(i).setText(QString::fromStdString(FColor->LblCol[size_t(i)]));
  }
  FShowingColors = false;
}

// The buttons stand in the order of kButtonTools, so index i pairs with that table's tool i.
void TToolForm::ShowToolButtons() {
  for (size_t i = 0; i < TToolViews::kButtonTools.size(); ++i) {
    const SToolButtonState& s = FMode->GetToolButton(TToolViews::kButtonTools[i]);
    TQrGlyphButton& b = FViews->ToolButton(int32_t(i));
    b.SetGlyphType(TToolViews::GlyphOfToolGlyph(TToolGlyph(s.glyph)));
    // A button is only ever pressed here, never raised; one already down is left as it is.
    if (b.GetDown() != s.down && s.down) b.SetDown(true);
    b.setEnabled(FMode->ToolButtonEnabled(TToolViews::kButtonTools[i]));
  }
  // The ruler button follows the ruler tool's down state either way.
  FViews->BtnRuler().SetDown(FMode->GetToolButton(tkRuler).down);
}

TStroke& TToolForm::Stroke() const { return FPaint->Stroke(); }
CPenRender& TToolForm::PenRender() const { return FPaint->Render4(); }
CPenRender5& TToolForm::PenRender5() const { return FPaint->Render5(); }
CPenShapeObj* TToolForm::SelectedNib() const { return FNibs->getCurObj(); }

// False for a tool with no variant, or when the tool change leaves another tool in place.
bool TToolForm::SelectTool(TToolDetail ATool) {
  if (FindToolVariant(ATool) == nullptr) return false;
  FMode->ChangeToolMode(ATool);
  ShowToolButtons();
  return FMode->FToolMode() == ATool;
}

void TToolForm::ChooseForegroundColor(Cardinal AColour) {
  // The foreground part becomes active in both the view and the colour state before the picker
  // gets the colour.
  FViews->ToolCell().SetActivePart(tccForegroundColor);
  FColor->FToolCell.SetActivePart(tccForegroundColor);
  // Each byte becomes 0..1: for 0x00FF8000, red 1.0, green 128/255 ≈ 0.502, blue 0.0.
  const auto c = [AColour](int shift) { return float((AColour >> shift) & 0xFF) / 255; };
  FViews->ColSamp().SetColors(RGBToPickerColor(c(16), c(8), c(0)));
}

void TToolForm::ResetPosition(const QRect& AMainClient) { FViews->ResetPosition(AMainClient); }
void TToolForm::setLastTools() { FMode->setLastTools(); }
void TToolForm::setNextDetails() { FMode->setNextDetails(); }
void TToolForm::InitFirstTime() { FMode->InitFirstTime(); }
void TToolForm::DispatchPaintParam() { FDispatch->DispatchPaintParam(); }
void TToolForm::UpdateToolView() { FMode->UpdateToolView(); }

void TToolForm::SetWindow(TDrawWindow* AWindow) {
  // The same window again only refreshes the document views.
  if (AWindow == FShownWindow) {
    // Again once the window's document is ready.
    FDocViewsLink->SetWindow(AWindow);
    return;
  }
  FShownWindow = AWindow;
  // The dispatch lets go of the old link before that link is destroyed, so it never holds a
  // destroyed link.
  FDispatch->SetWindow(nullptr);
  FDispatchWindow.reset();
  FOptions->SetWindow(AWindow);
  if (AWindow != nullptr) {
    // The new link reads the cursor through the same link, (0, 0) without one.
    FDispatchWindow = std::make_unique<TDrawWindowPaintLink>(*AWindow, [this] {
      return FLinks.CursorPos ? FLinks.CursorPos() : TPoint{0, 0};
    });
    FDispatch->SetWindow(FDispatchWindow.get());
    // The brush chosen while no document was attached reaches this one.
    FDispatch->DispatchPaintParam();
  }
  // The tool view, buttons and option view are rebuilt for the new window, or for none.
  FMode->UpdateToolView();
  ShowToolButtons();
  FOptions->View().UpdateOptionView(true);
  FDocViewsLink->SetWindow(AWindow);
}

TToolSubKind TToolForm::ToolSubMode() const { return FMode->FToolSubMode(); }
TToolDetail TToolForm::ToolMode() const { return FMode->FToolMode(); }

void TToolForm::flushTabletPackets() {
  if (FLinks.FlushTablet) FLinks.FlushTablet();
}

bool TToolForm::useZoomAntialias() const { return AppProfile().useZoomAntialias; }
bool TToolForm::BrushGhost() const { return AppProfile().BrushGhost; }

sSize TToolForm::GhostSize() const { return FDispatch->GhostSize(); }

// The factor is stored for NibGaugeDisplayScale and applied only to the gauge of the layout in
// use.
void TToolForm::SetNibGaugeScale(Single AFactor) {
  FNibGaugeScale = AFactor;
  TAspectRotation& gauge = FMode->FUseOldOptionView()
                               ? FViews->ClassicOptions().AspRot()
                               : FViews->FrameOptBrush().frameBrushImage().aspRot();
  gauge.SetDisplayScale(float(AFactor));
}
bool TToolForm::ShowGhostCenter() const { return AppProfile().ShowGhostCenter; }
bool TToolForm::UseGrabCtrl() const { return AppProfile().UseGrabCtrl; }
void TToolForm::SetChildWinMax(bool AValue) { AppProfile().childWinMax = AValue; }
void TToolForm::SetToolSubMode(TToolSubKind ASubKind) { FMode->SetToolSubMode(ASubKind); }

void TToolForm::InitTransformParam(const sFPos& AAnchor) {
  FOptions->Transform().InitTransformParam(AAnchor);
}
void TToolForm::setTransDat(const sFPos& AAnchor) { FOptions->Transform().setTransDat(AAnchor); }
void TToolForm::setTransScale(Single AWidth, Single AHeight) {
  FOptions->Transform().setTransScale(AWidth, AHeight);
}
void TToolForm::setTransAngle(Single ADegrees) { FOptions->Transform().setTransAngle(ADegrees); }
Single TToolForm::FreeTransformRotation() const {
  return FOptions->Transform().FreeTransformRotation();
}
void TToolForm::SetFreeTransformRotation(Single ADegrees) {
  FOptions->Transform().SetFreeTransformRotation(ADegrees);
}
void TToolForm::UpdateTransformViews(bool /*AMask*/) {
  FMode->UpdateToolView();
  ShowToolButtons();
  FOptions->View().UpdateOptionView(true);
}
void TToolForm::updateOptionRuler(bool AShow) { FOptions->Transform().updateOptionRuler(AShow); }

void TToolForm::SetStatusHint(const std::string& AText) {
  if (FLinks.StatusHint) FLinks.StatusHint(AText);
}

// Alpha is cleared, then the change is announced as coming from the stroke.
void TToolForm::SetForegroundColor(Cardinal AColour) {
  FStrokeFg = AColour & 0x00FFFFFFu;
  FColor->ChangeColor(TColorSender::Stroke);
}

void TToolForm::SetBackgroundColor(Cardinal AColour) {
  FStrokeBg = AColour & 0x00FFFFFFu;
  FColor->ChangeColor(TColorSender::Stroke);
}

// The form receives the main window and the links; nothing else is done here.
std::unique_ptr<TToolForm> CreateToolForm(QWidget& AMainWindow, TToolFormLinks ALinks) {
  return std::make_unique<TToolForm>(AMainWindow, std::move(ALinks));
}

// A null form is allowed; otherwise Destroy runs before the pointer is released.
void FreeToolForm(std::unique_ptr<TToolForm>& AForm) {
  if (AForm != nullptr) AForm->Destroy();
  AForm.reset();
}
