// The classic option layout's controls: made on the option view from the
// rectangle table of main/toolwindow/classicOptionLayout.h, all hidden when
// the build ends, then shown and enabled by sets the option view's rules
// compute. A control the tool window already holds is handed in and taken
// over (re-parented and placed) instead of being made twice.
//
// The controls report; they decide nothing. A brush control reports its
// TBrushControl identity through OnBrushChange; every other button, check
// box, combo box and the stroke-method drop-down report their own identity
// through OnControlEvent. Numeric edits report through the value model they
// are bound to (BindModel).
//
// Ownership: every control is a child of the view and is freed with it; this
// object only points at them, and forgets a control freed before it.
#pragma once

#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "main/toolwindow/classicOptionLayout.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
class TAirMapDropDown;
class TAspectRotation;
class TCustomEditEx;
class TGradientListView;
class TGradientPreview;
class TGraphicLabel;
class TGraphicProgressBar;
class TNumEdit;
class TNumMngr;
class TPenMethodListView;
class TPressureGamma;
class TQrGlyphButton;
class TQrGlyphLabel;
class TSubPaintDropDown;
class TTwinColorCell;

class TClassicOptionControls {
 public:
  // Widgets made elsewhere, by identity; nullptr where this object makes
  // the control. A widget of the wrong kind is a bug: it is left alone and a
  // control of the right kind is made.
  using TExisting = std::array<QWidget*, size_t(kClassicControlCount)>;

  // Makes (or takes over) every control on AView at its table rectangle for
  // the view's present width, sets looks, hints, groups and report events,
  // and hides them all.
  explicit TClassicOptionControls(QWidget& AView, const TExisting& AExisting = {});
  ~TClassicOptionControls();
  TClassicOptionControls(const TClassicOptionControls&) = delete;
  TClassicOptionControls& operator=(const TClassicOptionControls&) = delete;

  // ---- Reports
  std::function<void(TBrushControl)> OnBrushChange;
  std::function<void(TClassicControl)> OnControlEvent;

  // ---- Showing
  // Each control visible exactly when in AVisible, enabled exactly when in
  // AEnabled.
  void ApplyStates(const TClassicControlSet& AVisible, const TClassicControlSet& AEnabled);
  // Only the visibility; the enabling stays.
  void ApplyVisible(const TClassicControlSet& AVisible);
  void SetControlVisible(TClassicControl AId, bool AVisible);
  void SetControlEnabled(TClassicControl AId, bool AEnabled);
  void HideAll();
  // The controls visible now.
  [[nodiscard]] TClassicControlSet VisibleControls() const;
  // The anchored controls placed again for the view's present width (the
  // view's resizes do this by themselves).
  void PlaceAnchored();

  // ---- Values
  // A numeric edit bound to AModel (nullptr unbinds); false, nothing done,
  // for a control that is no numeric edit.
  bool BindModel(TClassicControl AId, TNumMngr* AModel);

  // ---- The controls
  [[nodiscard]] QWidget& View() const { return *FView; }
  // nullptr once the control was freed.
  [[nodiscard]] QWidget* Control(TClassicControl AId) const { return FControls[size_t(AId)]; }
  // The numeric edit of AId, nullptr for another kind.
  [[nodiscard]] TNumEdit* NumEdit(TClassicControl AId) const;
  [[nodiscard]] TQrGlyphButton* GlyphButton(TClassicControl AId) const;
  [[nodiscard]] TQrGlyphLabel* GlyphLabel(TClassicControl AId) const;
  [[nodiscard]] QLabel* UnitLabel(TClassicControl AId) const;
  [[nodiscard]] QCheckBox* CheckBox(TClassicControl AId) const;

  [[nodiscard]] TPenMethodListView& DrpPenMtd() const;
  [[nodiscard]] TAspectRotation& AspRot() const;
  [[nodiscard]] TSubPaintDropDown& DrpSubMode() const;
  [[nodiscard]] TAirMapDropDown& DrpAirMap() const;
  [[nodiscard]] TPressureGamma& PrsGam() const;
  [[nodiscard]] TQrGlyphLabel& LblOptDens() const;
  [[nodiscard]] QLabel& LblOptDensUnit() const;
  [[nodiscard]] TNumEdit& EdtOptDens() const;
  [[nodiscard]] TQrGlyphLabel& LblNibRadius() const;
  [[nodiscard]] QLabel& LblNibRadiusUnit() const;
  [[nodiscard]] TNumEdit& EdtNibShpScl() const;
  [[nodiscard]] TNumEdit& EdtNibRadius() const;
  [[nodiscard]] TQrGlyphLabel& LblNibMinRad() const;
  [[nodiscard]] QLabel& LblNibMinRadUnit() const;
  [[nodiscard]] TNumEdit& EdtNibMinRad() const;
  [[nodiscard]] TQrGlyphLabel& LblBrushSpace() const;
  [[nodiscard]] QLabel& LblBrushSpaceUnit() const;
  [[nodiscard]] TNumEdit& EdtBrushSpace() const;
  [[nodiscard]] TGraphicLabel& LblSmoothLevel() const;
  [[nodiscard]] TNumEdit& EdtSmoothLevel() const;
  // Effects 1 to 3 (AIndex 0..2).
  [[nodiscard]] TQrGlyphLabel& LblBrushEfct(int AIndex) const;
  [[nodiscard]] TNumEdit& EdtBrushEfct(int AIndex) const;
  [[nodiscard]] TQrGlyphButton& BtnPresDens() const;
  [[nodiscard]] TQrGlyphButton& BtnPresSize() const;
  [[nodiscard]] TQrGlyphButton& BtnToolAA() const;
  [[nodiscard]] TQrGlyphButton& BtnToolSave() const;
  [[nodiscard]] TCustomEditEx& EdtToolName() const;
  [[nodiscard]] TQrGlyphButton& BtnToolNew() const;
  [[nodiscard]] TQrGlyphButton& BtnToolDel() const;
  [[nodiscard]] TTwinColorCell& PlayCell() const;
  [[nodiscard]] TQrGlyphButton& BtnPlayBrush() const;
  [[nodiscard]] TQrGlyphButton& BtnUseGrad() const;
  [[nodiscard]] TQrGlyphButton& BtnUseTone() const;
  [[nodiscard]] TQrGlyphLabel& LblLock() const;
  [[nodiscard]] TGraphicProgressBar& PlayProgress() const;
  [[nodiscard]] TQrGlyphButton& BtnPlay() const;
  [[nodiscard]] TQrGlyphButton& BtnStep() const;
  [[nodiscard]] TQrGlyphButton& BtnStop() const;
  [[nodiscard]] TGradientListView& DrpGrad() const;
  [[nodiscard]] TGradientPreview& PrevGrad() const;
  [[nodiscard]] TQrGlyphButton& BtnGradLine() const;
  [[nodiscard]] TQrGlyphButton& BtnGradRad() const;
  [[nodiscard]] TQrGlyphButton& BtnGradCir() const;
  [[nodiscard]] TQrGlyphButton& BtnGradRet() const;
  [[nodiscard]] TQrGlyphButton& BtnGradInf() const;
  [[nodiscard]] TQrGlyphButton& BtnGradRemind() const;
  [[nodiscard]] TQrGlyphLabel& LblGradRep() const;
  [[nodiscard]] TNumEdit& EdtGradRep() const;
  [[nodiscard]] TNumEdit& EdtSeedRange() const;
  [[nodiscard]] QCheckBox& ChkSeedUseAll() const;
  [[nodiscard]] QCheckBox& CheckAspectRock() const;
  [[nodiscard]] QCheckBox& CheckCenter() const;
  [[nodiscard]] QComboBox& ComboOptGrabberSize() const;
  [[nodiscard]] QPushButton& BtnMove() const;
  [[nodiscard]] QCheckBox& CheckBSplineEnable() const;
  [[nodiscard]] TQrGlyphLabel& LblOptDat() const;
  [[nodiscard]] TNumEdit& EdtOptDatXRange() const;
  [[nodiscard]] TNumEdit& EdtOptDatYRange() const;
  [[nodiscard]] TQrGlyphLabel& LblOptScale() const;
  [[nodiscard]] TNumEdit& EdtOptScaleWRange() const;
  [[nodiscard]] TQrGlyphButton& BtnScaleFix() const;
  [[nodiscard]] TNumEdit& EdtOptScaleHRange() const;
  [[nodiscard]] TQrGlyphLabel& LblOptRot() const;
  [[nodiscard]] TNumEdit& EdtOptRotRange() const;
  [[nodiscard]] QPushButton& BtnTransformApply() const;
  [[nodiscard]] QPushButton& BtnTransformCancel() const;

 private:
  class TViewFilter;
  template <class T>
  [[nodiscard]] T& Get(TClassicControl AId) const;
  [[nodiscard]] QWidget* Make(const TClassicControlPlace& APlace, QWidget* AExisting);
  void SetUp(const TClassicControlPlace& APlace, QWidget& AControl);

  QPointer<QWidget> FView;
  std::array<QPointer<QWidget>, size_t(kClassicControlCount)> FControls;
  // Child of the view: follows its resizes and keeps the space bar from the
  // check boxes.
  QPointer<TViewFilter> FFilter;
};
