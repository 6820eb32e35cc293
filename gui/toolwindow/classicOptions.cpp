/*
 * Builds and manages the classic option controls on one view from the layout table. For each table
 * entry it either takes over a handed-in widget of the matching kind or makes a new one, then
 * names, places, hints and wires it so that user changes reach OnBrushChange or OnControlEvent.
 * Controls are stored by identity in FControls, and a filter object re-places the anchored ones on
 * each view resize; that filter is also the context of every Qt connection made here. Callers show
 * and enable controls by sets and reach each one through a typed accessor. The destructor clears
 * the report handlers and drops the filter, so no surviving control calls into a freed object.
 */
#include "gui/toolwindow/classicOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <cassert>

#include "gui/base/qtText.h"
#include "gui/lists/gradientListView.h"
#include "gui/lists/penMethodListView.h"
#include "gui/toolwindow/colorCell.h"
#include "gui/widgets/airMapControl.h"
#include "gui/widgets/airMapDropDown.h"
#include "gui/widgets/aspectRotationGauge.h"
#include "gui/widgets/glyphLabel.h"
#include "gui/widgets/graphicProgress.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/labelEdit.h"
#include "gui/widgets/numEdit.h"
#include "gui/widgets/presetPreview.h"
#include "gui/widgets/pressureGammaGauge.h"
#include "gui/widgets/qrControl.h"
#include "gui/widgets/subPaintDropDown.h"

namespace {

using K = TClassicControl;

// Qt wants a position plus a size, so the rectangle's Left and Top give the position and its
// Width() and Height() give the size.
void Place(QWidget& AControl, const TClassicRect& ARect) {
  AControl.setGeometry(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
}

// Whether AControl is of the widget type the kind needs.
bool IsOfKind(QWidget& AControl, TClassicKind AKind) {
  // Each kind maps to one widget class, tested with dynamic_cast, so a subclass of that class also
  // fits.
  switch (AKind) {
    case TClassicKind::PenMethodDrop: return dynamic_cast<TPenMethodListView*>(&AControl) != nullptr;
    case TClassicKind::AspectRotation: return dynamic_cast<TAspectRotation*>(&AControl) != nullptr;
    case TClassicKind::SubPaintDrop: return dynamic_cast<TSubPaintDropDown*>(&AControl) != nullptr;
    case TClassicKind::AirMapDrop: return dynamic_cast<TAirMapDropDown*>(&AControl) != nullptr;
    case TClassicKind::PressureGamma: return dynamic_cast<TPressureGamma*>(&AControl) != nullptr;
    case TClassicKind::GlyphLabel: return dynamic_cast<TQrGlyphLabel*>(&AControl) != nullptr;
    case TClassicKind::GraphicLabel: return dynamic_cast<TGraphicLabel*>(&AControl) != nullptr;
    case TClassicKind::UnitLabel: return dynamic_cast<QLabel*>(&AControl) != nullptr;
    case TClassicKind::NumEdit: return dynamic_cast<TNumEdit*>(&AControl) != nullptr;
    // A numeric edit derived from TCustomEditEx would pass the first test, so the second rejects
    // any TCustomNumEdit. Without it, a handed-in number field could fill a text-edit slot.
    case TClassicKind::TextEdit:
      return dynamic_cast<TCustomEditEx*>(&AControl) != nullptr &&
             dynamic_cast<TCustomNumEdit*>(&AControl) == nullptr;
    case TClassicKind::GlyphButton: return dynamic_cast<TQrGlyphButton*>(&AControl) != nullptr;
    case TClassicKind::TwinColorCell: return dynamic_cast<TTwinColorCell*>(&AControl) != nullptr;
    case TClassicKind::Progress: return dynamic_cast<TGraphicProgressBar*>(&AControl) != nullptr;
    case TClassicKind::GradientPreview: return dynamic_cast<TGradientPreview*>(&AControl) != nullptr;
    case TClassicKind::GradientDrop: return dynamic_cast<TGradientListView*>(&AControl) != nullptr;
    case TClassicKind::CheckBox: return dynamic_cast<QCheckBox*>(&AControl) != nullptr;
    case TClassicKind::ComboBox: return dynamic_cast<QComboBox*>(&AControl) != nullptr;
    case TClassicKind::PushButton: return dynamic_cast<QPushButton*>(&AControl) != nullptr;
  }
  // Reached only for a value outside the enumerators, so such a kind never fits.
  return false;
}

// Makes the same class that IsOfKind tests for, as a child of AView so Qt frees it with the view.
// The two switches must agree kind by kind, or a made control would fail its own kind test.
QWidget* NewOfKind(QWidget& AView, TClassicKind AKind) {
  switch (AKind) {
    case TClassicKind::PenMethodDrop: return new TPenMethodListView(&AView);
    case TClassicKind::AspectRotation: return new TAspectRotation(&AView);
    case TClassicKind::SubPaintDrop: return new TSubPaintDropDown(&AView);
    case TClassicKind::AirMapDrop: return new TAirMapDropDown(&AView);
    case TClassicKind::PressureGamma: return new TPressureGamma(&AView);
    case TClassicKind::GlyphLabel: return new TQrGlyphLabel(&AView);
    case TClassicKind::GraphicLabel: return new TGraphicLabel(&AView);
    case TClassicKind::UnitLabel: return new QLabel(&AView);
    case TClassicKind::NumEdit: return new TNumEdit(&AView);
    case TClassicKind::TextEdit: return new TCustomEditEx(&AView);
    case TClassicKind::GlyphButton: return new TQrGlyphButton(&AView);
    case TClassicKind::TwinColorCell: return new TTwinColorCell(&AView);
    case TClassicKind::Progress: return new TGraphicProgressBar(&AView);
    case TClassicKind::GradientPreview: return new TGradientPreview(&AView);
    case TClassicKind::GradientDrop: return new TGradientListView(&AView);
    case TClassicKind::CheckBox: return new QCheckBox(&AView);
    case TClassicKind::ComboBox: return new QComboBox(&AView);
    case TClassicKind::PushButton: return new QPushButton(&AView);
  }
  // nullptr only for a value outside the enumerators.
  return nullptr;
}

}  // namespace

// Places the anchored controls again when the view is resized, and keeps
// the space bar from toggling a check box (a check box changes by the mouse
// only, so a key meant for the canvas never flips an option).
class TClassicOptionControls::TViewFilter final : public QObject {
 public:
  // Parented to the view, so Qt deletes the filter with the view if the view goes first; FFilter,
  // a QPointer, then reads null.
  TViewFilter(TClassicOptionControls& AOwner, QWidget& AView) : QObject(&AView), FOwner(AOwner) {}

 protected:
  // A resize of the view itself re-places the anchored controls and returns false, so the view
  // still handles the resize. Every other event goes to IsCheckBoxSpaceKey. That includes the
  // events of the check boxes this filter is installed on in SetUp. A true result swallows the
  // event.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AWatched == FOwner.FView && AEvent->type() == QEvent::Resize) {
      FOwner.PlaceAnchored();
      return false;
    }
    return IsCheckBoxSpaceKey(AWatched, AEvent);
  }

 private:
  // Valid for the filter's whole life: the owner's destructor deletes the filter, and if the view
  // is freed first the filter goes with it.
  TClassicOptionControls& FOwner;
};

TClassicOptionControls::TClassicOptionControls(QWidget& AView, const TExisting& AExisting)
    : FView(&AView) {
  // Made first, because SetUp connects signals with it as context and installs it on check boxes.
  FFilter = new TViewFilter(*this, AView);
  // FControls is indexed by each entry's Id, so a control's slot and its set bit share one number.
  for (const TClassicControlPlace& place : ClassicControlTable()) {
    // AExisting uses the same Id indexing, so the widget handed in at slot Id is checked against
    // that entry's kind.
    QWidget* control = Make(place, AExisting[size_t(place.Id)]);
    FControls[size_t(place.Id)] = control;
    SetUp(place, *control);
  }
  // Runs once before the filter watches the view, so anchored controls get the present width right
  // away rather than on the first resize.
  PlaceAnchored();
  AView.installEventFilter(FFilter);
  // The build ends with nothing shown; callers reveal controls by set afterwards.
  HideAll();
}

TClassicOptionControls::~TClassicOptionControls() {
  // The report handlers point at this object; controls that stay with the
  // view lose them. The filter (the context of the Qt connections) goes too.
  for (const TClassicControlPlace& place : ClassicControlTable()) {
    QWidget* control = FControls[size_t(place.Id)];
    if (control == nullptr) continue;
    // Only the kinds wired through plain callback members are cleared here. The check boxes, combo
    // box, push buttons and text edit were connected through Qt, so they need nothing in this
    // switch.
    switch (place.Kind) {
      case TClassicKind::PenMethodDrop:
      case TClassicKind::GradientDrop:
        // Both list kinds are cleared through the one TQrListView setter.
        static_cast<TQrListView*>(control)->SetOnChange(nullptr);
        break;
      case TClassicKind::AspectRotation:
        static_cast<TAspectRotation*>(control)->OnChange = nullptr;
        break;
      case TClassicKind::PressureGamma:
        static_cast<TPressureGamma*>(control)->OnChange = nullptr;
        break;
      case TClassicKind::AirMapDrop:
      case TClassicKind::SubPaintDrop:
        static_cast<TItemPicker*>(control)->OnChange = nullptr;
        break;
      case TClassicKind::GlyphButton:
        static_cast<TItemPicker*>(control)->OnClick = nullptr;
        break;
      default:
        break;
    }
  }
  // FFilter reads null when the view was freed first and took the filter with it. The view check
  // guards the removal on its own.
  if (!FFilter.isNull()) {
    if (!FView.isNull()) FView->removeEventFilter(FFilter);
    delete FFilter.data();
  }
}

// A handed-in widget is reused only when its kind matches. A mismatch stops at the assert in debug
// builds; otherwise the widget is left alone and a fresh control of the right kind is made.
QWidget* TClassicOptionControls::Make(const TClassicControlPlace& APlace, QWidget* AExisting) {
  if (AExisting != nullptr) {
    const bool fits = IsOfKind(*AExisting, APlace.Kind);
    assert(fits && "a handed-in control of the wrong kind");
    if (fits) {
      // Re-parenting puts the widget in the view's children, so it is freed with the view just
      // like the made controls.
      AExisting->setParent(FView);
      return AExisting;
    }
  }
  return NewOfKind(*FView, APlace.Kind);
}

// Applies the table data (object name, rectangle, optional tool tip), then the per-kind looks and
// report wiring, then a few fixed per-identity states. Id and brush are copied into the lambdas,
// so each control reports its own table entry.
void TClassicOptionControls::SetUp(const TClassicControlPlace& APlace, QWidget& AControl) {
  AControl.setObjectName(Utf8ToQString(APlace.Name));
  Place(AControl, APlace.Rect);
  if (!APlace.Hint.empty()) AControl.setToolTip(Utf8ToQString(APlace.Hint));
  const TClassicControl id = APlace.Id;
  const TBrushControl brush = APlace.Brush;
  // Captures this, so every handler must be cut off before this object goes: callback members in
  // the destructor, Qt connections through the filter's deletion.
  auto reportBrush = [this, brush] {
    if (OnBrushChange) OnBrushChange(brush);
  };
  auto reportControl = [this, id] {
    if (OnControlEvent) OnControlEvent(id);
  };

  switch (APlace.Kind) {
    case TClassicKind::PenMethodDrop: {
      auto& list = static_cast<TPenMethodListView&>(AControl);
      list.SetListType(lvDropMulti);
      list.SetOnChange([reportBrush](TQrListView&) { reportBrush(); });
      break;
    }
    case TClassicKind::GradientDrop: {
      auto& list = static_cast<TGradientListView&>(AControl);
      list.SetListType(lvDropMulti);
      list.SetOnChange([reportBrush](TQrListView&) { reportBrush(); });
      break;
    }
    case TClassicKind::AspectRotation:
      static_cast<TAspectRotation&>(AControl).OnChange = [reportBrush](TAspectRotation&) { reportBrush(); };
      break;
    case TClassicKind::PressureGamma:
      static_cast<TPressureGamma&>(AControl).OnChange = [reportBrush](TPressureGamma&) { reportBrush(); };
      break;
    case TClassicKind::AirMapDrop:
      static_cast<TAirMapDropDown&>(AControl).OnChange = [reportBrush](TItemPicker&) { reportBrush(); };
      break;
    // Unlike the other pickers, the sub-paint drop-down reports its control identity rather than a
    // brush identity.
    case TClassicKind::SubPaintDrop:
      static_cast<TSubPaintDropDown&>(AControl).OnChange = [reportControl](TItemPicker&) {
        reportControl();
      };
      break;
    case TClassicKind::GlyphLabel:
      static_cast<TQrGlyphLabel&>(AControl).SetGlyphType(APlace.Glyph);
      break;
    case TClassicKind::GraphicLabel:
      break;
    case TClassicKind::UnitLabel:
      static_cast<QLabel&>(AControl).setText(Utf8ToQString(APlace.Text));
      break;
    case TClassicKind::NumEdit:
      static_cast<TNumEdit&>(AControl).SetFormatString(std::string(APlace.Format));
      break;
    case TClassicKind::TextEdit:
      // textEdited fires on user typing only, not on setText, so filling the field from code
      // reports no brush change.
      QObject::connect(static_cast<TCustomEditEx*>(&AControl), &QLineEdit::textEdited, FFilter.data(),
                       [reportBrush](const QString&) { reportBrush(); });
      break;
    case TClassicKind::GlyphButton: {
      auto& button = static_cast<TQrGlyphButton&>(AControl);
      button.SetGlyphType(APlace.Glyph);
      // Group 0 means no group: the group index and AllowAllUp stay at the button's defaults.
      if (APlace.Group != 0) {
        button.SetGroupIndex(APlace.Group);
        button.SetAllowAllUp(APlace.AllowAllUp);
      }
      // A button with a brush identity reports through OnBrushChange; TBrushControl::Other marks
      // one that reports its own control identity.
      if (brush != TBrushControl::Other) {
        button.OnClick = [reportBrush](TItemPicker&) { reportBrush(); };
      } else {
        button.OnClick = [reportControl](TItemPicker&) { reportControl(); };
      }
      break;
    }
    case TClassicKind::TwinColorCell:
    case TClassicKind::Progress:
    case TClassicKind::GradientPreview:
      break;
    case TClassicKind::CheckBox: {
      auto& box = static_cast<QCheckBox&>(AControl);
      box.setText(Utf8ToQString(APlace.Text));
      // Lets IsCheckBoxSpaceKey see this check box's key events.
      box.installEventFilter(FFilter);
      if (brush != TBrushControl::Other) {
        // clicked, not toggled, so setChecked from code reports nothing.
        QObject::connect(&box, &QCheckBox::clicked, FFilter.data(), [reportBrush](bool) { reportBrush(); });
      } else {
        QObject::connect(&box, &QCheckBox::clicked, FFilter.data(), [reportControl](bool) { reportControl(); });
      }
      break;
    }
    case TClassicKind::ComboBox: {
      auto& combo = static_cast<QComboBox&>(AControl);
      // Three fixed entries with the middle one current. activated fires only on a user choice, so
      // this setCurrentIndex reports nothing.
      combo.addItems({QStringLiteral("小"), QStringLiteral("中"), QStringLiteral("大")});
      combo.setCurrentIndex(1);
      QObject::connect(&combo, &QComboBox::activated, FFilter.data(), [reportControl](int) { reportControl(); });
      break;
    }
    case TClassicKind::PushButton: {
      auto& button = static_cast<QPushButton&>(AControl);
      button.setText(Utf8ToQString(APlace.Text));
      QObject::connect(&button, &QPushButton::clicked, FFilter.data(), [reportControl](bool) { reportControl(); });
      break;
    }
  }

  // The playback panel's own states: the colour cell and the lock label
  // only show, the replayed brush's glyph stays down, the play button is
  // pressed only through its click.
  switch (id) {
    case K::FPlayCell:
    case K::FLblLock:
      AControl.setEnabled(false);
      break;
    // The static cast relies on the table giving this id the GlyphButton kind; the same holds for
    // FBtnPlay below.
    case K::FBtnPlayBrush: {
      auto& button = static_cast<TQrGlyphButton&>(AControl);
      button.SetDown(true);
      button.SetReadOnly(true);
      break;
    }
    case K::FBtnPlay:
      static_cast<TQrGlyphButton&>(AControl).SetReadOnly(true);
      break;
    default:
      break;
  }
}

// TopLeft controls keep the rectangle set in SetUp. Every other anchor is recomputed by
// ClassicRectAt from the view's present width. A control already freed reads nullptr through its
// QPointer and is skipped.
void TClassicOptionControls::PlaceAnchored() {
  // With the view gone there is no width to place against.
  if (FView.isNull()) return;
  const int32_t width = FView->width();
  for (const TClassicControlPlace& place : ClassicControlTable()) {
    if (place.Anchor == TClassicAnchor::TopLeft) continue;
    QWidget* control = FControls[size_t(place.Id)];
    if (control != nullptr) Place(*control, ClassicRectAt(place, width));
  }
}

void TClassicOptionControls::ApplyStates(const TClassicControlSet& AVisible,
                                         const TClassicControlSet& AEnabled) {
  // Bit i of each set is the control with Id i. Bits for freed controls are ignored.
  for (size_t i = 0; i < FControls.size(); ++i) {
    QWidget* control = FControls[i];
    if (control == nullptr) continue;
    control->setEnabled(AEnabled.test(i));
    control->setVisible(AVisible.test(i));
  }
}

// Each control's enabled state is left as it is.
void TClassicOptionControls::ApplyVisible(const TClassicControlSet& AVisible) {
  for (size_t i = 0; i < FControls.size(); ++i) {
    if (QWidget* control = FControls[i]; control != nullptr) control->setVisible(AVisible.test(i));
  }
}

void TClassicOptionControls::SetControlVisible(TClassicControl AId, bool AVisible) {
  if (QWidget* control = Control(AId); control != nullptr) control->setVisible(AVisible);
}

void TClassicOptionControls::SetControlEnabled(TClassicControl AId, bool AEnabled) {
  if (QWidget* control = Control(AId); control != nullptr) control->setEnabled(AEnabled);
}

// An empty set has no bit set, so every control is hidden.
void TClassicOptionControls::HideAll() { ApplyVisible(TClassicControlSet{}); }

TClassicControlSet TClassicOptionControls::VisibleControls() const {
  // Starts empty; only controls whose own hidden flag is clear add their bit.
  TClassicControlSet set;
  for (size_t i = 0; i < FControls.size(); ++i) {
    // Shown by its own flag: the view itself may be hidden.
    if (const QWidget* control = FControls[i]; control != nullptr && !control->isHidden()) set.set(i);
  }
  return set;
}

// Fails for any id whose table kind is not NumEdit, so a wrong id binds nothing. AModel is passed
// on as is, nullptr included.
bool TClassicOptionControls::BindModel(TClassicControl AId, TNumMngr* AModel) {
  TNumEdit* edit = NumEdit(AId);
  if (edit == nullptr) return false;
  edit->SetAssociate(AModel);
  return true;
}

// Checks the table kind before the static cast, so the result is nullptr for another kind. It is
// also nullptr for a freed control, since Control then yields nullptr. The four lookups below work
// the same way.
TNumEdit* TClassicOptionControls::NumEdit(TClassicControl AId) const {
  return ClassicControlPlace(AId).Kind == TClassicKind::NumEdit ? static_cast<TNumEdit*>(Control(AId))
                                                                : nullptr;
}
TQrGlyphButton* TClassicOptionControls::GlyphButton(TClassicControl AId) const {
  return ClassicControlPlace(AId).Kind == TClassicKind::GlyphButton
             ? static_cast<TQrGlyphButton*>(Control(AId))
             : nullptr;
}
TQrGlyphLabel* TClassicOptionControls::GlyphLabel(TClassicControl AId) const {
  return ClassicControlPlace(AId).Kind == TClassicKind::GlyphLabel
             ? static_cast<TQrGlyphLabel*>(Control(AId))
             : nullptr;
}
QLabel* TClassicOptionControls::UnitLabel(TClassicControl AId) const {
  return ClassicControlPlace(AId).Kind == TClassicKind::UnitLabel ? static_cast<QLabel*>(Control(AId))
                                                                  : nullptr;
}
QCheckBox* TClassicOptionControls::CheckBox(TClassicControl AId) const {
  return ClassicControlPlace(AId).Kind == TClassicKind::CheckBox ? static_cast<QCheckBox*>(Control(AId))
                                                                 : nullptr;
}

// Unlike the typed lookups, Get makes no kind check: the cast trusts the table to give AId the
// kind T. A freed control trips the assert in debug builds.
template <class T>
T& TClassicOptionControls::Get(TClassicControl AId) const {
  QWidget* control = Control(AId);
  assert(control != nullptr && "a classic control freed before its layout");
  return *static_cast<T*>(control);
}

// Each accessor pairs a fixed id with a type. That type must match the id's table kind, or the
// cast inside Get reads the control as the wrong class.
TPenMethodListView& TClassicOptionControls::DrpPenMtd() const { return Get<TPenMethodListView>(K::FDrpPenMtd); }
TAspectRotation& TClassicOptionControls::AspRot() const { return Get<TAspectRotation>(K::FAspRot); }
TSubPaintDropDown& TClassicOptionControls::DrpSubMode() const { return Get<TSubPaintDropDown>(K::FDrpSubMode); }
TAirMapDropDown& TClassicOptionControls::DrpAirMap() const { return Get<TAirMapDropDown>(K::FDrpAirMap); }
TPressureGamma& TClassicOptionControls::PrsGam() const { return Get<TPressureGamma>(K::FPrsGam); }
TQrGlyphLabel& TClassicOptionControls::LblOptDens() const { return Get<TQrGlyphLabel>(K::FLblOptDens); }
QLabel& TClassicOptionControls::LblOptDensUnit() const { return Get<QLabel>(K::LblOptDensUnit); }
TNumEdit& TClassicOptionControls::EdtOptDens() const { return Get<TNumEdit>(K::EdtOptDens); }
TQrGlyphLabel& TClassicOptionControls::LblNibRadius() const { return Get<TQrGlyphLabel>(K::FLblNibRadius); }
QLabel& TClassicOptionControls::LblNibRadiusUnit() const { return Get<QLabel>(K::LblNibRadiusUnit); }
TNumEdit& TClassicOptionControls::EdtNibShpScl() const { return Get<TNumEdit>(K::EdtNibShpScl); }
TNumEdit& TClassicOptionControls::EdtNibRadius() const { return Get<TNumEdit>(K::EdtNibRadius); }
TQrGlyphLabel& TClassicOptionControls::LblNibMinRad() const { return Get<TQrGlyphLabel>(K::FLblNibMinRad); }
QLabel& TClassicOptionControls::LblNibMinRadUnit() const { return Get<QLabel>(K::LblNibMinRadUnit); }
TNumEdit& TClassicOptionControls::EdtNibMinRad() const { return Get<TNumEdit>(K::EdtNibMinRad); }
TQrGlyphLabel& TClassicOptionControls::LblBrushSpace() const { return Get<TQrGlyphLabel>(K::FLblBrushSpace); }
QLabel& TClassicOptionControls::LblBrushSpaceUnit() const { return Get<QLabel>(K::LblBrushSpaceUnit); }
TNumEdit& TClassicOptionControls::EdtBrushSpace() const { return Get<TNumEdit>(K::EdtBrushSpace); }
TGraphicLabel& TClassicOptionControls::LblSmoothLevel() const { return Get<TGraphicLabel>(K::FLblSmoothLevel); }
TNumEdit& TClassicOptionControls::EdtSmoothLevel() const { return Get<TNumEdit>(K::EdtSmoothLevel); }
// AIndex 0..2 picks effects 1..3; for example, AIndex 1 reads ids[1], the second effect label.
TQrGlyphLabel& TClassicOptionControls::LblBrushEfct(int AIndex) const {
  static constexpr K ids[3] = {K::FLblBrushEfct1, K::FLblBrushEfct2, K::FLblBrushEfct3};
  assert(AIndex >= 0 && AIndex < 3);
  return Get<TQrGlyphLabel>(ids[AIndex]);
}
// Same index mapping as LblBrushEfct: AIndex 2 gives EdtBrushEfct3.
TNumEdit& TClassicOptionControls::EdtBrushEfct(int AIndex) const {
  static constexpr K ids[3] = {K::EdtBrushEfct1, K::EdtBrushEfct2, K::EdtBrushEfct3};
  assert(AIndex >= 0 && AIndex < 3);
  return Get<TNumEdit>(ids[AIndex]);
}
TQrGlyphButton& TClassicOptionControls::BtnPresDens() const { return Get<TQrGlyphButton>(K::FBtnPresDens); }
TQrGlyphButton& TClassicOptionControls::BtnPresSize() const { return Get<TQrGlyphButton>(K::FBtnPresSize); }
TQrGlyphButton& TClassicOptionControls::BtnToolAA() const { return Get<TQrGlyphButton>(K::FBtnToolAA); }
TQrGlyphButton& TClassicOptionControls::BtnToolSave() const { return Get<TQrGlyphButton>(K::FBtnToolSave); }
TCustomEditEx& TClassicOptionControls::EdtToolName() const { return Get<TCustomEditEx>(K::EdtToolName); }
TQrGlyphButton& TClassicOptionControls::BtnToolNew() const { return Get<TQrGlyphButton>(K::FBtnToolNew); }
TQrGlyphButton& TClassicOptionControls::BtnToolDel() const { return Get<TQrGlyphButton>(K::FBtnToolDel); }
// Disabled by SetUp, so this cell only displays.
TTwinColorCell& TClassicOptionControls::PlayCell() const { return Get<TTwinColorCell>(K::FPlayCell); }
// Held down and read-only from SetUp onward.
TQrGlyphButton& TClassicOptionControls::BtnPlayBrush() const { return Get<TQrGlyphButton>(K::FBtnPlayBrush); }
TQrGlyphButton& TClassicOptionControls::BtnUseGrad() const { return Get<TQrGlyphButton>(K::FBtnUseGrad); }
TQrGlyphButton& TClassicOptionControls::BtnUseTone() const { return Get<TQrGlyphButton>(K::FBtnUseTone); }
TQrGlyphLabel& TClassicOptionControls::LblLock() const { return Get<TQrGlyphLabel>(K::FLblLock); }
TGraphicProgressBar& TClassicOptionControls::PlayProgress() const {
  return Get<TGraphicProgressBar>(K::FPlayProgress);
}
TQrGlyphButton& TClassicOptionControls::BtnPlay() const { return Get<TQrGlyphButton>(K::FBtnPlay); }
TQrGlyphButton& TClassicOptionControls::BtnStep() const { return Get<TQrGlyphButton>(K::FBtnStep); }
TQrGlyphButton& TClassicOptionControls::BtnStop() const { return Get<TQrGlyphButton>(K::FBtnStop); }
// Set up as a multi-select drop list whose changes report through OnBrushChange.
TGradientListView& TClassicOptionControls::DrpGrad() const { return Get<TGradientListView>(K::FDrpGrad); }
TGradientPreview& TClassicOptionControls::PrevGrad() const { return Get<TGradientPreview>(K::FPrevGrad); }
TQrGlyphButton& TClassicOptionControls::BtnGradLine() const { return Get<TQrGlyphButton>(K::FBtnGradLine); }
TQrGlyphButton& TClassicOptionControls::BtnGradRad() const { return Get<TQrGlyphButton>(K::FBtnGradRad); }
TQrGlyphButton& TClassicOptionControls::BtnGradCir() const { return Get<TQrGlyphButton>(K::FBtnGradCir); }
TQrGlyphButton& TClassicOptionControls::BtnGradRet() const { return Get<TQrGlyphButton>(K::FBtnGradRet); }
TQrGlyphButton& TClassicOptionControls::BtnGradInf() const { return Get<TQrGlyphButton>(K::FBtnGradInf); }
TQrGlyphButton& TClassicOptionControls::BtnGradRemind() const { return Get<TQrGlyphButton>(K::FBtnGradRemind); }
TQrGlyphLabel& TClassicOptionControls::LblGradRep() const { return Get<TQrGlyphLabel>(K::FLblGradRep); }
TNumEdit& TClassicOptionControls::EdtGradRep() const { return Get<TNumEdit>(K::EdtGradRep); }
TNumEdit& TClassicOptionControls::EdtSeedRange() const { return Get<TNumEdit>(K::EdtSeedRange); }
QCheckBox& TClassicOptionControls::ChkSeedUseAll() const { return Get<QCheckBox>(K::ChkSeedUseAll); }
QCheckBox& TClassicOptionControls::CheckAspectRock() const { return Get<QCheckBox>(K::CheckAspectRock); }
QCheckBox& TClassicOptionControls::CheckCenter() const { return Get<QCheckBox>(K::CheckCenter); }
// Holds three items with the middle one current after the build; a user choice reports the
// control's own identity.
QComboBox& TClassicOptionControls::ComboOptGrabberSize() const { return Get<QComboBox>(K::ComboOptGrabberSize); }
QPushButton& TClassicOptionControls::BtnMove() const { return Get<QPushButton>(K::BtnMove); }
QCheckBox& TClassicOptionControls::CheckBSplineEnable() const { return Get<QCheckBox>(K::CheckBSplineEnable); }
TQrGlyphLabel& TClassicOptionControls::LblOptDat() const { return Get<TQrGlyphLabel>(K::FLblOptDat); }
TNumEdit& TClassicOptionControls::EdtOptDatXRange() const { return Get<TNumEdit>(K::EdtOptDatXRange); }
TNumEdit& TClassicOptionControls::EdtOptDatYRange() const { return Get<TNumEdit>(K::EdtOptDatYRange); }
TQrGlyphLabel& TClassicOptionControls::LblOptScale() const { return Get<TQrGlyphLabel>(K::FLblOptScale); }
TNumEdit& TClassicOptionControls::EdtOptScaleWRange() const { return Get<TNumEdit>(K::EdtOptScaleWRange); }
TQrGlyphButton& TClassicOptionControls::BtnScaleFix() const { return Get<TQrGlyphButton>(K::FBtnScaleFix); }
TNumEdit& TClassicOptionControls::EdtOptScaleHRange() const { return Get<TNumEdit>(K::EdtOptScaleHRange); }
TQrGlyphLabel& TClassicOptionControls::LblOptRot() const { return Get<TQrGlyphLabel>(K::FLblOptRot); }
TNumEdit& TClassicOptionControls::EdtOptRotRange() const { return Get<TNumEdit>(K::EdtOptRotRange); }
// Its click reports through OnControlEvent with its own identity.
QPushButton& TClassicOptionControls::BtnTransformApply() const { return Get<QPushButton>(K::BtnTransformApply); }
QPushButton& TClassicOptionControls::BtnTransformCancel() const {
  return Get<QPushButton>(K::BtnTransformCancel);
}
