// The tool window's collections, settings, preset pop-ups' set commands and
// panel menus: the hosts that TToolSettings, TPanelMenus and the pop-ups
// reach the managers and controls through, and the editors the lists open.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <array>
#include <memory>
#include <string>

#include "gui/forms/messageDlgs.h"
#include "gui/lists/gradientListView.h"
#include "gui/lists/layerListView.h"
#include "gui/lists/maskListView.h"
#include "gui/lists/penMethodListView.h"
#include "gui/lists/penNibListView.h"
#include "gui/lists/rulerListView.h"
#include "gui/lists/swatchListView.h"
#include "gui/lists/toneListView.h"
#include "gui/lists/eventListView.h"
#include "gui/toolwindow/brushEditor.h"
#include "gui/toolwindow/classicOptions.h"
#include "gui/toolwindow/dockLayoutRestore.h"
#include "gui/toolwindow/gradEditor.h"
#include "gui/toolwindow/optToolFrames.h"
#include "gui/toolwindow/panelMenusQt.h"
#include "gui/toolwindow/toneEditor.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolOptionView.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/toolwindow/valueDialogs.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/loupeControl.h"
#include "gui/widgets/numEdit.h"
#include "gui/widgets/previewControl.h"
#include "main/brush/gradMngr.h"
#include "main/brush/penMethod.h"
#include "main/brush/penShape.h"
#include "main/brush/toneMngr.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/windowInput.h"
#include "main/paper/Paper.h"
#include "main/presets/gradSetFile.h"
#include "main/presets/penPresets.h"
#include "main/presets/toneSetFile.h"
#include "main/raster/utfText.h"
#include "main/rulers/rulerData.h"
#include "main/shell/appProfile.h"
#include "main/shell/shortCutManager.h"
#include "main/toolwindow/optionView.h"
#include "main/toolwindow/paletteState.h"
#include "main/toolwindow/panelMenus.h"
#include "main/toolwindow/presetPopupRules.h"
#include "main/toolwindow/swatch.h"
#include "main/toolwindow/toolColorState.h"
#include "main/toolwindow/toolCursors.h"
#include "main/toolwindow/toolListMenus.h"
#include "main/toolwindow/toolMode.h"
#include "main/toolwindow/toolSettings.h"
#include "main/ui/numMngr.h"

namespace {

// Maps a preset pop-up kind to the collection its set commands load and save. Any kind not listed
// falls to pkTone through the default, ppkOther included, so TSetHost tests for ppkOther before
// calling this.
TPresetKind KindOfPopup(TPresetPopupKind AKind) {
  switch (AKind) {
    case ppkBrush: return pkPenMethod;
    case ppkPenNib: return pkPenShape;
    case ppkSwatch: return pkSwatch;
    case ppkGradient: return pkGradient;
    default: return pkTone;
  }
}

}  // namespace

// ---- The five collections

class TToolForm::TPresetHost final : public IToolPresetHost {
 public:
  // Routes each of the five preset kinds to its manager: brushes, nibs, gradients and tones are
  // reached through the form, swatches through S. Only references are kept, so the form and the
  // swatch manager must outlive this host.
  TPresetHost(TToolForm& AForm, TSwatchMngr& ASwatches) : F(AForm), S(ASwatches) {}

  // AMake is handed on unchanged to each default loader. A value outside the five kinds falls past
  // the switch and reports false.
  bool LoadDefault(TPresetKind AKind, bool AMake) override {
    switch (AKind) {
      case pkPenMethod: return LoadDefaultPenMethodMngr(*F.FBrushes, AppProfile(), AMake);
      case pkPenShape: return LoadDefaultPenShapeMngr(*F.FNibs, AppProfile(), AMake);
      case pkSwatch: return S.LoadDefault(AMake, AppProfile());
      case pkGradient: return LoadDefaultGradMngr(*F.FGradMngr, AppProfile(), AMake);
      case pkTone: return LoadDefaultToneMngr(*F.FToneMngr, AppProfile(), AMake);
    }
    return false;
  }
  // APath and AAppend go straight to the kind's loader. The gradient loader alone also takes the
  // application profile. An unknown kind returns false without touching any manager.
  bool Load(TPresetKind AKind, const std::string& APath, bool AAppend) override {
    switch (AKind) {
      case pkPenMethod: return LoadPenMethodMngr(*F.FBrushes, APath, AAppend);
      case pkPenShape: return LoadPenShapeMngr(*F.FNibs, APath, AAppend);
      case pkSwatch: return S.Load(APath, AAppend);
      case pkGradient: return LoadGradMngr(*F.FGradMngr, APath, AAppend, AppProfile());
      case pkTone: return LoadToneMngr(*F.FToneMngr, APath, AAppend);
    }
    return false;
  }
  // The swatch manager's dialog load is its Load overload that takes only the append flag, as
  // opposed to the path overload used by Load above.
  bool LoadByDialog(TPresetKind AKind, bool AAppend) override {
    switch (AKind) {
      case pkPenMethod: return LoadPenMethodMngrByDialog(*F.FBrushes, AAppend);
      case pkPenShape: return LoadPenShapeMngrByDialog(*F.FNibs, AAppend);
      case pkSwatch: return S.Load(AAppend);
      case pkGradient: return LoadGradMngrByDialog(*F.FGradMngr, AAppend, AppProfile());
      case pkTone: return LoadToneMngrByDialog(*F.FToneMngr, AAppend);
    }
    return false;
  }
  // Saves the kind's whole collection to APath. An unknown kind returns false.
  bool Save(TPresetKind AKind, const std::string& APath) override {
    switch (AKind) {
      case pkPenMethod: return SavePenMethodMngr(*F.FBrushes, APath);
      case pkPenShape: return SavePenShapeMngr(*F.FNibs, APath);
      case pkSwatch: return S.Save(APath);
      case pkGradient: return SaveGradMngr(*F.FGradMngr, APath);
      case pkTone: return SaveToneMngr(*F.FToneMngr, APath);
    }
    return false;
  }
  // Each manager shows its own save dialog. The result is whatever that call reports.
  bool SaveByDialog(TPresetKind AKind) override {
    switch (AKind) {
      case pkPenMethod: return SavePenMethodMngrByDialog(*F.FBrushes);
      case pkPenShape: return SavePenShapeMngrByDialog(*F.FNibs);
      case pkSwatch: return S.Save();
      case pkGradient: return SaveGradMngrByDialog(*F.FGradMngr);
      case pkTone: return SaveToneMngrByDialog(*F.FToneMngr);
    }
    return false;
  }
  // The brush and nib managers give a UTF-16 path, which is converted to UTF-8 here. The swatch,
  // gradient and tone managers already return std::string. An unknown kind yields an empty string.
  [[nodiscard]] std::string LastPath(TPresetKind AKind) const override {
    switch (AKind) {
      case pkPenMethod: return Utf16ToUtf8(F.FBrushes->getLastPath());
      case pkPenShape: return Utf16ToUtf8(F.FNibs->getLastPath());
      case pkSwatch: return S.LastPath();
      case pkGradient: return F.FGradMngr->getLastPath();
      case pkTone: return F.FToneMngr->getLastPath();
    }
    return {};
  }
  // Reports the kind's unsaved-changes flag. An unknown kind counts as unmodified.
  [[nodiscard]] bool Modified(TPresetKind AKind) const override {
    switch (AKind) {
      case pkPenMethod: return F.FBrushes->isModified();
      case pkPenShape: return F.FNibs->isModified();
      case pkSwatch: return S.Modified();
      case pkGradient: return F.FGradMngr->isModified();
      case pkTone: return F.FToneMngr->isModified();
    }
    return false;
  }
  // The global qualifier makes this call the free dialog function rather than recurse into this
  // override of the same name.
  [[nodiscard]] TModalResult ConfirmYesNoCancel(const std::string& AUtf8) override {
    return ::ConfirmYesNoCancel(QString::fromStdString(AUtf8));
  }

 private:
  TToolForm& F;
  TSwatchMngr& S;
};

// ---- The controls and tool memory the settings read and set

class TToolForm::TSettingsViews final : public IToolSettingsViews {
 public:
  // The controls and tool memory that TToolSettings reads and writes. Every call goes through the
  // form, so the form's views, mode, options and colour state must exist while it is used.
  explicit TSettingsViews(TToolForm& AForm) : F(AForm) {}
  // Dereferences FViews without a check, so it must only be called while the views exist.
  TToolViews& V() const { return *F.FViews; }

  // True exactly for the lists ListOf knows: the classic brush and gradient drop-downs, the brush,
  // swatch, gradient and tone lists.
  [[nodiscard]] bool HasList(TPresetList AList) const override { return ListOf(AList) != nullptr; }
  // Only schedules a repaint of the list with update(). A list ListOf does not know is skipped.
  void RelayoutList(TPresetList AList) override {
    if (TQrListView* l = ListOf(AList)) l->update();
  }
  void SelectListItem(TPresetList AList, int32_t AIndex) override {
    if (TQrListView* l = ListOf(AList)) l->SetSelectIndex(AIndex);
  }
  void DispatchPaintParam() override { F.FDispatch->DispatchPaintParam(); }

  [[nodiscard]] TToolDetail LastTools(TToolKind ATool) const override {
    return F.FMode->LastTools(ATool);
  }
  void SetLastTools(TToolKind ATool, TToolDetail ADetail) override {
    // The tool buttons are redrawn only when the mode state reports that the remembered detail
    // actually changed.
    if (F.FMode->SetLastTools(ATool, ADetail)) F.ShowToolButtons();
  }
  // Yields 0 when there is no shortcut-manager link, or when that link returns no manager.
  [[nodiscard]] uint16_t KeyOfToolDetail(TToolDetail ADetail) const override {
    const CShortCutMngr* keys = F.FLinks.ShortCuts ? F.FLinks.ShortCuts() : nullptr;
    return keys != nullptr ? keys->getKeyByToolDetail(ADetail) : 0;
  }
  // The mode state's result is dropped, so a key that cannot be bound fails silently.
  void BindToolKey(uint16_t AKey, TToolDetail ADetail) override {
    (void)F.FMode->BindToolKey(AKey, ADetail);
  }
  // The buttons are redrawn right after the mode change so they show the new mode.
  void ChangeToolMode(TToolDetail ADetail) override {
    F.FMode->ChangeToolMode(ADetail);
    F.ShowToolButtons();
  }

  // The global qualifier reaches the free layout functions and avoids recursing into these
  // overrides. Restoring also passes the form's layout client.
  void SaveDockLayout(CAppProfile& AProfile) override { ::SaveDockLayout(V(), AProfile); }
  void RestoreDockLayout(const CAppProfile& AProfile) override {
    ::RestoreDockLayout(V(), AProfile, F.FLayoutClient);
  }
  // Acts only while psChangeOptionViewSize is set. It resizes the option view to its free size and
  // then clears the flag, so a second call does nothing until the flag is set again.
  void FreeOptionViewSize() override {
    TPaletteStatus& st = F.FMode->FPalStat();
    if (!st.Contains(psChangeOptionViewSize)) return;
    const sSize free = F.FOptions->View().FreeViewSize();
    F.FOptions->View().SetOptionViewSize(free.x, free.y, false);
    st.Exclude(psChangeOptionViewSize);
  }
  // The lambda answers false for every name, so the table is built only from the profile.
  void SetCursorTable() override {
    // No cursor file of the user's is registered: the brushes keep their own
    // pictures.
    Cursors.SetCursorTable(AppProfile(), [](const std::string&) { return false; });
  }

  // ASize is written only when a forced size is in use. On false the caller's value is left as it
  // was.
  [[nodiscard]] bool NavigatorForcedSize(sSize& ASize) const override {
    if (!V().Preview().GetUseForce()) return false;
    ASize = V().Preview().GetForceSize();
    return true;
  }
  // The size is stored only when forcing is turned on. Turning it off keeps the last forced size
  // in the preview for a later switch back on.
  void SetNavigatorForcedSize(bool AForced, sSize ASize) override {
    if (AForced) V().Preview().SetForceSize(ASize);
    V().Preview().SetUseForce(AForced);
  }
  // CounterRotate is only this field: reading and writing it touches no control.
  [[nodiscard]] bool PreviewCounterRotate() const override { return CounterRotate; }
  void SetPreviewCounterRotate(bool AValue) override { CounterRotate = AValue; }
  void SetForegroundColor(Cardinal AColour) override { F.SetForegroundColor(AColour); }
  void SetBackgroundColor(Cardinal AColour) override { F.SetBackgroundColor(AColour); }
  // Sets or clears lvcEditDialog in the commands of three lists and keeps every other bit. For
  // example, commands {lvcSelect, lvcEditDialog} with AOn false become {lvcSelect}. The gradation
  // frame's drop-down is a pointer and is skipped when null.
  void SetListEditDialog(bool AOn) override {
    const auto set = [AOn](TQrListView* AList) {
      if (AList == nullptr) return;
      TListViewCommandTypes c = AList->SupportCommand();
      c = AOn ? TListViewCommandTypes(c | QrSetBit(lvcEditDialog))
              : TListViewCommandTypes(c & ~QrSetBit(lvcEditDialog));
      AList->SetSupportCommand(c);
    };
    set(&V().ClassicOptions().DrpPenMtd());
    set(&V().ClassicOptions().DrpGrad());
    set(V().FrameOptGradation().FDrpGrad);
  }
  // The picker values are stored as plain integers here, and the colour space is cast to int32_t.
  [[nodiscard]] int32_t PickerKind() const override { return F.FColor->ColSampKind(); }
  [[nodiscard]] int32_t PickerSpace() const override { return int32_t(F.FColor->ColSampSpace()); }
  [[nodiscard]] bool SliderColorChange() const override { return F.FColor->SliderColorChange(); }
  void SetPicker(int32_t AKind, int32_t ASpace, bool ASliderColorChange) override {
    F.FColor->LoadSettings(AKind, ASpace, ASliderColorChange);
  }
  // Yields -1 when the settings list has no control.
  [[nodiscard]] int32_t ListType(TSettingsList AList) const override {
    const TQrListView* l = SettingsList(AList);
    return l != nullptr ? int32_t(l->ListType()) : -1;
  }
  // Negative values and types the list does not support are ignored, so a stored setting cannot
  // switch a list to a layout it lacks.
  void SetListType(TSettingsList AList, int32_t AType) override {
    TQrListView* l = SettingsList(AList);
    if (l != nullptr && AType >= 0 && QrSetHas(l->SupportType(), TListViewType(AType))) {
      l->SetListType(TListViewType(AType));
    }
  }
  [[nodiscard]] int32_t EventCapacity() const override { return V().LstEvent().ListCapacity(); }
  void SetEventCapacity(int32_t ACapacity) override { V().LstEvent().ChangeCapacity(ACapacity); }
  [[nodiscard]] double LoupeMagnification() const override { return V().Loupe().GetMagnification(); }
  // The profile keeps the magnification as a double, while the loupe takes a float.
  void SetLoupeMagnification(double AValue) override {
    V().Loupe().SetMagnification(float(AValue));
  }
  [[nodiscard]] bool LoupeGrid() const override { return V().Loupe().GetGrid(); }
  void SetLoupeGrid(bool AValue) override { V().Loupe().SetGrid(AValue); }
  // Visibility is read from the combo's hidden state, not from a separate setting.
  [[nodiscard]] bool ClassicGrabberSizeVisible() const override {
    return !V().ClassicOptions().ComboOptGrabberSize().isHidden();
  }
  [[nodiscard]] int32_t ClassicGrabberSize() const override {
    return V().ClassicOptions().ComboOptGrabberSize().currentIndex();
  }
  void SetClassicGrabberSize(int32_t AIndex) override {
    V().ClassicOptions().ComboOptGrabberSize().setCurrentIndex(AIndex);
  }
  [[nodiscard]] int32_t FrameGrabberSize() const override {
    return V().FrameOptGrabber().cmbSize->currentIndex();
  }
  // initView sets the grabber frame's size and actual-pixels state together.
  void SetGrabberFrame(int32_t ASize, bool AActualPixels) override {
    V().FrameOptGrabber().initView(ASize, AActualPixels);
  }
  [[nodiscard]] bool EyedropperPickupWhileDragging() const override {
    return V().FrameOptEyedropper().chkPickupWhileDragging->isChecked();
  }
  void SetEyedropperFrame(bool APickupWhileDragging) override {
    V().FrameOptEyedropper().initView(APickupWhileDragging);
  }
  // The value edits' pop-up sliders have one orientation here.
  void SetPopupSlidersVertical(bool /*AVertical*/) override {}
  // Enables or disables the classic layout's save button only. The frame layouts are not touched.
  void SetSaveBrushEnabled(bool AEnabled) override {
    V().ClassicOptions().BtnToolSave().setEnabled(AEnabled);
  }

  // Filled by SetCursorTable from the profile.
  TToolCursorTables Cursors;
  bool CounterRotate = false;

 private:
  // Maps each preset list to its control. A value outside the enum gives nullptr, and HasList,
  // RelayoutList and SelectListItem rely on that.
  [[nodiscard]] TQrListView* ListOf(TPresetList AList) const {
    switch (AList) {
      case plDrpPenMtd: return &V().ClassicOptions().DrpPenMtd();
      case plLstPenMtd: return &V().LstPenMtd();
      case plLstSwt: return &V().LstSwt();
      case plChkGrad: return &V().ChkGrad();
      case plDrpGrad: return &V().ClassicOptions().DrpGrad();
      case plChkTone: return &V().ChkTone();
    }
    return nullptr;
  }
  // The six lists whose display type is stored in the settings. An unknown value gives nullptr,
  // which ListType turns into -1.
  [[nodiscard]] TQrListView* SettingsList(TSettingsList AList) const {
    switch (AList) {
      case slSwatch: return &V().LstSwt();
      case slBrush: return &V().LstPenMtd();
      case slLayer: return &V().LstLyr();
      case slMask: return &V().LstMask();
      case slPenNib: return &V().LstPenNib();
      case slRuler: return &V().LstRuler();
    }
    return nullptr;
  }

  TToolForm& F;
};

// ---- The panel menus' host

class TToolForm::TPanelHost final : public IPanelMenuHost,
                                    public IPanelMenuWindow,
                                    public IPenNibMenuTarget {
 public:
  // FLists is built from F.FViews, which works because F is declared, and so initialized, before
  // FLists. The order of the eight wrappers must match the TPanelList values, since List indexes
  // FLists by the enum value.
  TPanelHost(TToolForm& AForm, IToolPresetHost& APresets, TToolSettings& ASettings,
             TSettingsViews& AViews)
      : F(AForm),
        P(APresets),
        S(ASettings),
        SV(AViews),
        FLists{TQrPanelList(F.FViews->ClassicOptions().DrpPenMtd()),
               TQrPanelList(F.FViews->ChkGrad()),
               TQrPanelList(F.FViews->LstPenMtd()),
               TQrPanelList(F.FViews->LstPenNib()),
               TQrPanelList(F.FViews->LstRuler()),
               TQrPanelList(F.FViews->LstSwt()),
               TQrPanelList(F.FViews->LstLyr()),
               TQrPanelList(F.FViews->LstMask())} {}
  TToolViews& V() const { return *F.FViews; }
  // The active document window, or nullptr when there is no link or no window.
  TDrawWindow* W() const { return F.FLinks.ActiveWindow ? F.FLinks.ActiveWindow() : nullptr; }

  // IPanelMenuHost
  [[nodiscard]] IPanelMenuWindow* Window() override { return W() != nullptr ? this : nullptr; }
  // The current tool detail, read from the mode state on every call.
  [[nodiscard]] TToolDetail ToolMode() const override { return F.FMode->FToolMode(); }
  // Bounds-checked: a value at or past the eight wrappers gives nullptr instead of reading past
  // the array.
  [[nodiscard]] IPanelList* List(TPanelList AList) override {
    return size_t(AList) < FLists.size() ? &FLists[size_t(AList)] : nullptr;
  }
  // Paths and modified flags come straight from the preset host, while loads and saves below go
  // through TToolSettings.
  [[nodiscard]] std::string PresetLastPath(TPresetKind AKind) const override {
    return P.LastPath(AKind);
  }
  [[nodiscard]] bool PresetModified(TPresetKind AKind) const override {
    return P.Modified(AKind);
  }
  bool LoadPreset(TPresetKind AKind, const std::string& APath, bool AAppend) override {
    return S.Load(AKind, APath, AAppend);
  }
  bool LoadPresetByDialog(TPresetKind AKind, bool AAppend) override { return S.Load(AKind, AAppend); }
  bool SavePresetByDialog(TPresetKind AKind) override { return S.Save(AKind); }
  // True only when the user picks Yes. No and closing the dialog both give false.
  [[nodiscard]] bool ConfirmYesNo(const std::string& AUtf8) override {
    return ConfirmWithButtons(QString::fromStdString(AUtf8), cbYes | cbNo) == mrYes;
  }
  // False when the form has no action link.
  bool ExecuteAction(std::string_view AAction) override {
    return F.FLinks.ExecuteAction ? F.FLinks.ExecuteAction(AAction) : false;
  }
  void UpdateOptionView(bool ARedraw) override { F.FOptions->View().UpdateOptionView(ARedraw); }
  void UpdateLayerView() override { V().LstLyr().update(); }
  void UpdateNavigatorView() override { V().Preview().update(); }
  void SetListEditDialog(bool AOn) override { SV.SetListEditDialog(AOn); }
  [[nodiscard]] bool BrushListShowsAll() const override { return V().LstPenMtd().IsShowingAll(); }
  void SetBrushListShowAll(bool AValue) override { V().LstPenMtd().ShowAllMethods(AValue); }
  // Bytes 0, 1 and 2 of FStrokeFg become the colour's first three arguments, with alpha fixed at
  // 255. For example, 0x00336699 gives 0x99, 0x66, 0x33, 255. The top byte is ignored.
  [[nodiscard]] TColor32 StrokeDrawColor() const override {
    const Cardinal c = F.FStrokeFg;
    return MakeColor32(uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 255);
  }
  bool CreateSwatchItem(TColor32 AColor) override { return V().LstSwt().CreateItem(AColor, true); }
  // The swatch delete button may not exist; then nothing happens.
  void SetSwatchDeleteEnabled(bool AEnabled) override {
    if (TQrGlyphButton* b = V().DeleteButton(dvtSwatch)) b->setEnabled(AEnabled);
  }
  [[nodiscard]] bool PreviewCounterRotate() const override { return SV.PreviewCounterRotate(); }
  void SetPreviewCounterRotate(bool AValue) override { SV.SetPreviewCounterRotate(AValue); }
  [[nodiscard]] bool PreviewForceSize() const override { return V().Preview().GetUseForce(); }
  void SetPreviewForceSize(bool AValue) override { V().Preview().SetUseForce(AValue); }
  [[nodiscard]] sSize PreviewForcedSize() const override { return V().Preview().GetForceSize(); }
  void SetPreviewForcedSize(sSize ASize) override { V().Preview().SetForceSize(ASize); }
  bool ShowForceDialog(sSize& ASize) override { return ::ShowForceDialog(ASize); }
  // Falls back to 100 when the scale edit has no number manager attached.
  [[nodiscard]] double DispScalePercent() const override {
    const TNumMngr* m = V().EdtDispScale().Associate();
    return m != nullptr ? m->GetValue() : 100;
  }
  // Ignored when the edit has no number manager. The percent is narrowed to float.
  void SetDispScalePercent(double APercent) override {
    if (TNumMngr* m = V().EdtDispScale().Associate()) m->SetValue(float(APercent));
  }
  // This host is itself the nib menu's target. The ruler menu gets the nested FRuler.
  IPenNibMenuTarget& PenNibMenuTarget() override { return *this; }
  IRulerMenuTarget& RulerMenuTarget() override { return FRuler; }

  // IPanelMenuWindow (only while a window is active)
  [[nodiscard]] bool isFreeTransform() const override { return W()->isFreeTransform(); }
  // Read from the form's sub-mode, not from the window. It is true only for the two
  // transform-selection drag modes, and false when the sub-mode has no drag mode.
  [[nodiscard]] bool isFreeTransformSelection() const override {
    eDRAGMODE kind{};
    return SubKindToMoveKind(F.FToolSubMode(), kind) &&
           (kind == DRAGMODE_TRANSFORM_SELECT || kind == DRAGMODE_TRANSFORM_SELECT_WITH_LAYER);
  }
  [[nodiscard]] bool hasTextEdit() const override { return W()->isTextEditing(); }
  [[nodiscard]] bool canAcceptEditCmd(bool ANetOK) override {
    return W()->canAcceptEditCmd(ANetOK, false, false, true);
  }
  // False when there is no paper, the paper has no rulers, there is no active ruler, or the active
  // ruler is hidden.
  [[nodiscard]] bool canUseRuler() override {
    const TPaper* p = W()->paper();
    if (p == nullptr || p->getRulerCount() <= 0) return false;
    const TRulerData* ruler = p->getActiveRulerData();
    return ruler != nullptr && ruler->FVisible;
  }
  void dispatchReverse(bool AFirst) override { W()->Input().dispatchReverse(AFirst); }
  void Repaint() override { W()->Repaint(); }
  bool doLayersetCreateFromSelectedLayers(bool AShowDialog) override {
    return W()->doLayersetCreateFromSelectedLayers(AShowDialog);
  }

  // IPenNibMenuTarget
  TPenNibListView& Nibs() const { return V().LstPenNib(); }
  void NewNib() override { (void)Nibs().CreateItem(true); }
  // Puts a copy of the selected nib right after it. With LastIndex 3 the copy goes to index 4.
  void DuplicateNib() override {
    const int32_t i = Nibs().LastIndex();
    (void)Nibs().DuplicateItem(Nibs(), i + 1, i, true);
  }
  // The same Yes/No dialog as ConfirmYesNo: true only on Yes.
  [[nodiscard]] bool ConfirmDelete(const std::string& AMessage) override {
    return ConfirmYesNo(AMessage);
  }
  // Deletes, and EditNib edits, the nib at LastIndex, the list's selected item.
  void DeleteNib() override { (void)Nibs().DeleteItem(Nibs().LastIndex(), true); }
  void EditNib() override { (void)Nibs().EditItemValue(Nibs().LastIndex()); }
  void SetListType(TListViewType AType) override { Nibs().SetListType(AType); }
  // Reloads the nib set from its last path, replacing the current one (append false), then
  // repaints the list. The load result is dropped.
  void ReloadNibSet() override {
    (void)S.Load(pkPenShape, PresetLastPath(pkPenShape), false);
    Nibs().update();
  }
  void SaveNibSet() override { (void)S.Save(pkPenShape); }
  // Appends a nib set picked in a dialog. ReplaceNibSet does the same with the append flag off.
  void AppendNibSet() override {
    (void)S.Load(pkPenShape, true);
    Nibs().update();
  }
  void ReplaceNibSet() override {
    (void)S.Load(pkPenShape, false);
    Nibs().update();
  }

  // The ruler list's menu.
  class TRulerTarget final : public IRulerMenuTarget {
   public:
    // Holds only a reference back to its host and forwards actions, layout and direction to the
    // ruler list.
    explicit TRulerTarget(TPanelHost& AHost) : H(AHost) {}
    bool ExecuteAction(std::string_view AAction) override { return H.ExecuteAction(AAction); }
    void SetListType(TListViewType AType) override { H.V().LstRuler().SetListType(AType); }
    void SetListDirection(TListViewDirection ADirection) override {
      H.V().LstRuler().AssignDirection(ADirection);
    }
    // Every call repaints the whole ruler list, whatever AAll is.
    void UpdateRulerView(bool /*AAll*/) override { H.V().LstRuler().update(); }

   private:
    TPanelHost& H;
  };

 private:
  TToolForm& F;
  IToolPresetHost& P;
  TToolSettings& S;
  TSettingsViews& SV;
  // The eight list wrappers, in TPanelList order.
  std::array<TQrPanelList, 8> FLists;
  // Declared last and given *this. It only stores the reference, so the host need not be fully
  // built yet.
  TRulerTarget FRuler{*this};
};

// ---- The pop-ups' set commands

class TToolForm::TSetHost final : public IPresetSetHost {
 public:
  // Set commands for the preset pop-ups, mapped to collections through KindOfPopup.
  TSetHost(IToolPresetHost& APresets, TToolSettings& ASettings) : P(APresets), S(ASettings) {}
  // Every pop-up kind but ppkOther has set commands.
  [[nodiscard]] bool HasSetCommands(TPresetPopupKind AKind) override { return AKind != ppkOther; }
  [[nodiscard]] std::string SetPath(TPresetPopupKind AKind) override {
    return AKind != ppkOther ? P.LastPath(KindOfPopup(AKind)) : std::string();
  }
  // The ppkOther test comes first and short-circuits, so ppkOther never reaches KindOfPopup's
  // default of pkTone.
  bool LoadSet(TPresetPopupKind AKind, const std::string& APath, bool AAppend) override {
    return AKind != ppkOther && S.Load(KindOfPopup(AKind), APath, AAppend);
  }
  bool LoadSetByDialog(TPresetPopupKind AKind, bool AAppend) override {
    return AKind != ppkOther && S.Load(KindOfPopup(AKind), AAppend);
  }
  bool SaveSetByDialog(TPresetPopupKind AKind) override {
    return AKind != ppkOther && S.Save(KindOfPopup(AKind));
  }

 private:
  IToolPresetHost& P;
  TToolSettings& S;
};

// ---- The parts together

struct TToolForm::TPresetParts {
  // Owned by value and declared first, so it is destroyed last, after the hosts and menus that
  // hold references to it.
  TSwatchMngr Swatches;
  std::unique_ptr<TPresetHost> Presets;
  std::unique_ptr<TSettingsViews> Views;
  // Each pointer below is destroyed in reverse order, so the parts that depend on earlier ones go
  // first.
  std::unique_ptr<TToolSettings> Settings;
  std::unique_ptr<TPanelHost> PanelHost;
  std::unique_ptr<TPanelMenus> Menus;
  std::unique_ptr<TSetHost> SetHost;
  // Set by the first AttachPanelMenus so the menus and button bindings are built only once.
  bool MenusBuilt = false;
};

// Defined here, where TPresetParts is a complete type, so the owning pointer can delete it.
void TToolForm::TPresetPartsDeleter::operator()(TPresetParts* AParts) const { delete AParts; }

TSwatchMngr& TToolForm::Swatches() const { return FPresets->Swatches; }
TToolSettings& TToolForm::Settings() const { return *FPresets->Settings; }
TPanelMenus& TToolForm::PanelMenus() const { return *FPresets->Menus; }

// The order is required: Presets needs Swatches, Settings needs Presets and Views, PanelHost needs
// all three, Menus needs PanelHost, and SetHost needs Presets and Settings.
void TToolForm::CreatePresetParts() {
  FPresets.reset(new TPresetParts);
  TPresetParts& p = *FPresets;
  p.Presets = std::make_unique<TPresetHost>(*this, p.Swatches);
  p.Views = std::make_unique<TSettingsViews>(*this);
  p.Settings = std::make_unique<TToolSettings>(AppProfile(), *p.Presets, *p.Views);
  p.PanelHost = std::make_unique<TPanelHost>(*this, *p.Presets, *p.Settings, *p.Views);
  p.Menus = std::make_unique<TPanelMenus>(AppProfile(), *p.PanelHost);
  p.SetHost = std::make_unique<TSetHost>(*p.Presets, *p.Settings);

  // The swatch palette: its default set in the swatch list, a click takes
  // the swatch's colour, a put inserts the selected colour.
  TSwatchListView& swatches = FViews->LstSwt();
  // The swatch list gets select, move, append, insert, replace, duplicate, delete, drag and
  // edit-dialog commands.
  swatches.SetSupportCommand(TListViewCommandTypes(
      QrSetBit(lvcSelect) | QrSetBit(lvcMove) | QrSetBit(lvcAppend) | QrSetBit(lvcInsert) |
      QrSetBit(lvcReplace) | QrSetBit(lvcDuplicate) | QrSetBit(lvcDelete) | QrSetBit(lvcDrag) |
      QrSetBit(lvcEditDialog)));
  (void)p.Settings->LoadDefaultQPT(true);
  // The list is attached after the default set load above.
  swatches.Attach(&p.Swatches);
  // On a selection change, the colour state takes the swatch at the selected index. FPresets is
  // looked up at call time.
  swatches.SetOnChange([this](TQrListView& ASender) {
    FColor->FLstSwtChangeIndex(FPresets->Swatches, ASender.LastIndex());
  });
  // AColor is passed by reference, so the colour state can set the colour the new swatch gets.
  swatches.SetOnPutItem([this](TSwatchListView& /*Sender*/, TColor32& AColor) {
    FColor->FLstSwtPutItem(AColor);
  });

  (void)SetPresetSetHost(p.SetHost.get());
  // The getter runs on each call, so it follows the active window. It returns merged image 0 of
  // that window's paper, or nullptr when there is no window or no paper.
  InstallBrushEditors([this]() -> const TMTC* {
    TDrawWindow* w = FLinks.ActiveWindow ? FLinks.ActiveWindow() : nullptr;
    const TPaper* paper = w != nullptr ? w->paper() : nullptr;
    return paper != nullptr ? paper->GetMergedImage(0) : nullptr;
  });
  // The gradient editor works with the form's colour state, and the tone editor with the
  // active-window getter.
  InstallGradientEditor(ColorState());
  InstallToneEditor(FLinks.ActiveWindow);
}

// Does nothing when the parts were never made. The editors are uninstalled in reverse order of
// installation. The set host is cleared only when it is still this form's, so a host installed
// elsewhere is left alone. FPresets itself is not released here.
void TToolForm::FreePresetParts() {
  if (FPresets == nullptr) return;
  UninstallToneEditor();
  UninstallGradientEditor();
  UninstallBrushEditors();
  if (PresetSetHost() == FPresets->SetHost.get()) (void)SetPresetSetHost(nullptr);
}

// The first call builds the eight panel menus and binds the buttons, drag handlers and drop
// targets. Every call re-attaches the main action to the layer and mask menus. FPresets must
// exist, since it is dereferenced without a check.
void TToolForm::AttachPanelMenus() {
  TPresetParts& p = *FPresets;
  TToolViews& v = *FViews;
  TPanelMenus& menus = *p.Menus;
  // The flag is set before building, so a second call skips the whole block.
  if (!p.MenusBuilt) {
    p.MenusBuilt = true;
    // The panel menus first, so that the layer and mask items exist.
    const std::array<std::pair<TQrDockView*, TPanelMenu>, 8> views = {{
        {&v.OptionView(), TPanelMenu::Option},
        {&v.PenMtdView(), TPanelMenu::Brush},
        {&v.PenNibView(), TPanelMenu::PenNib},
        {&v.RulerView(), TPanelMenu::Ruler},
        {&v.SwatchView(), TPanelMenu::Swatch},
        {&v.LayerView(), TPanelMenu::Layer},
        {&v.MaskView(), TPanelMenu::Mask},
        {&v.NavigatorView(), TPanelMenu::Navigator},
    }};
    // Views without a popup menu are skipped.
    for (const auto& [view, kind] : views) {
      if (QMenu* m = view->PopupMenu()) BuildPanelMenu(*m, kind, menus);
    }
    // The buttons.
    TClassicOptionControls& c = v.ClassicOptions();
    // The handlers look up FPresets->Menus when clicked, not when bound.
    c.BtnToolNew().OnClick = [this](TItemPicker&) { FPresets->Menus->FBtnToolNewClick(); };
    c.BtnToolDel().OnClick = [this](TItemPicker&) {
      // The delete handler is told whether Alt is held at click time.
      FPresets->Menus->FBtnToolDelClick(PanelAltKeyHeld());
    };
    // The swatch new button may not exist; then it gets no handler.
    if (TQrGlyphButton* b = v.NewButton(dvtSwatch)) {
      b->OnClick = [this](TItemPicker&) { FPresets->Menus->FBtnSwtNewClick(); };
    }
    // Drag start and end on the swatch list are reported to the panel menus.
    v.LstSwt().SetOnStartDrag([this](TQrListView&) { FPresets->Menus->FLstSwtStartDrag(); });
    v.LstSwt().SetOnEndDrag(
        [this](TQrListView&, QObject*, int32_t, int32_t) { FPresets->Menus->FLstSwtEndDrag(); });
    // Both zoom buttons share one handler, told which way to zoom.
    v.BtnZoomOut().OnClick = [this](TItemPicker&) { FPresets->Menus->FBtnZoomClick(false); };
    v.BtnZoomIn().OnClick = [this](TItemPicker&) { FPresets->Menus->FBtnZoomClick(true); };
    v.BtnFlipHorizontal().OnClick = [this](TItemPicker&) {
      FPresets->Menus->FBtnFlipHorizontalClick();
    };
    // The new and delete buttons under the lists take dragged items.
    const auto target = [&](TQrGlyphButton* AButton, TListDropButton AKind, TQrListView& AList) {
      // Missing buttons are skipped. Whether the button became a drop target is not checked.
      if (AButton != nullptr) (void)MakeListButtonDropTarget(*AButton, AKind, &AList, menus);
    };
    target(v.NewButton(dvtSwatch), TListDropButton::FBtnSwtNew, v.LstSwt());
    target(v.DeleteButton(dvtSwatch), TListDropButton::FBtnSwtDel, v.LstSwt());
    target(v.NewButton(dvtPenMtd), TListDropButton::FBtnBrushNew, v.LstPenMtd());
    target(v.DeleteButton(dvtPenMtd), TListDropButton::FBtnBrushDel, v.LstPenMtd());
    target(v.NewButton(dvtPenNib), TListDropButton::FBtnPenNibNew, v.LstPenNib());
    target(v.DeleteButton(dvtPenNib), TListDropButton::FBtnPenNibDel, v.LstPenNib());
    target(v.NewButton(dvtLayer), TListDropButton::FBtnLyrNew, v.LstLyr());
    // The new-set button drops onto the layer list, like the layer buttons.
    target(v.NewSetButton(), TListDropButton::FBtnSetNew, v.LstLyr());
    target(v.DeleteButton(dvtLayer), TListDropButton::FBtnLyrDel, v.LstLyr());
    target(v.NewButton(dvtMask), TListDropButton::FBtnMskNew, v.LstMask());
    target(v.DeleteButton(dvtMask), TListDropButton::FBtnMskDel, v.LstMask());
    target(v.NewButton(dvtRuler), TListDropButton::FBtnRulerNew, v.LstRuler());
    target(v.DeleteButton(dvtRuler), TListDropButton::FBtnRulerDel, v.LstRuler());
  }
  // Runs on every call, but only when FindMainAction is set and both the layer and mask menus
  // exist.
  if (FindMainAction) {
    QMenu* layer = v.LayerView().PopupMenu();
    QMenu* mask = v.MaskView().PopupMenu();
    if (layer != nullptr && mask != nullptr) (void)AttachMenuAction(*layer, *mask, FindMainAction);
  }
}

void TToolForm::LoadToolSettings() { FPresets->Settings->LoadSettings(); }

// True when the parts were never made. Otherwise the settings decide whether closing may go on.
bool TToolForm::CanClose() { return FPresets == nullptr || FPresets->Settings->CanClose(); }

// False only when the parts were never made. Otherwise the settings are saved and true is
// returned.
bool TToolForm::SaveSettings() {
  if (FPresets == nullptr) return false;
  FPresets->Settings->SaveSettings();
  return true;
}

// False when the parts were never made, otherwise the settings' own result.
bool TToolForm::UpdateSettings() {
  return FPresets != nullptr && FPresets->Settings->UpdateSettings();
}
