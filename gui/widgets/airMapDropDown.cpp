#include "gui/widgets/airMapDropDown.h"

#include <QMenu>
#include <QMouseEvent>
#include <span>

#include "gui/widgets/airMapControl.h"
#include "gui/widgets/baseForms.h"
#include "gui/widgets/glyphLabel.h"
#include "gui/widgets/labelEdit.h"
#include "main/brush/brushPreview.h"
#include "main/ui/airMapLook.h"
#include "main/ui/appearance.h"

namespace {

// The kind buttons of each pop-up, left to right.
constexpr TPaintAirMap kKinds2[] = {pamPinTop, pamRoundTop, pamLinear, pamCircle, pamFlat};
constexpr TPaintAirMap kKinds4[] = {pamPinTop, pamGamma,  pamRoundTop,
                                    pamLinear, pamSquare, pamCircle};

std::span<const TPaintAirMap> KindsOf(TPaintAirMapType AType) {
  if (AType == pamt2) return kKinds2;
  if (AType == pamt4) return kKinds4;
  return {};
}

QRect ToQRect(const sRect& R) {
  return QRect(R.x0, R.y0, R.x1 - R.x0, R.y1 - R.y0);
}

sRect InsetRect(int32_t W, int32_t H, int32_t By) {
  return sRect{{{By, By, W - By, H - By}}};
}

// A surface inset by 2 that keeps at least a pixel each way.
bool DrawKindInset(TMemoryGraphic& AImage, TPaintAirMap AKind, float AFlat, float AAdd,
                   TColor32 AColor) {
  const sRect r = InsetRect(AImage.Width(), AImage.Height(), 2);
  if (r.x1 <= r.x0 || r.y1 <= r.y0) return false;
  return DrawAirMapPreview(AImage, r, AKind, AFlat, AAdd, AColor);
}

}  // namespace

TAirMapDropDown::TAirMapDropDown(QWidget* AOwner) : TItemPicker(AOwner) {
  for (TNumMngr* m : {&FNumFlat, &FNumAdd}) {
    (void)m->SetValues(0, 0, 100);
    m->SetAmount(1);
  }
  SetMargin(true);
  SetPickerType(ipDrop);
}

TAirMapDropDown::~TAirMapDropDown() {
  TPopupBaseForm* form = FPopupForm.data();
  if (form == nullptr) return;
  DetachPopupControls();
  form->SetOnPopupOpen(nullptr);
  form->SetOnPopupClose(nullptr);
  // Deleted by a handler that the pop-up or one of its controls called (its
  // close, a kind button, the handle's drag): that code is still on the
  // stack, so the pop-up goes after it returns (and not with this
  // drop-down, its parent).
  form->hide();
  form->setParent(nullptr);
  form->deleteLater();
}

void TAirMapDropDown::SetAirMapType(TPaintAirMapType AValue) {
  if (AValue == FAirMapType) return;
  FAirMapType = AValue;
  FAirMap = pamNo;
  FNumFlat.SetValue(0);
  FNumAdd.SetValue(0);
  SetPickerType(AValue == pamtNo ? ipIcon : ipDrop);
  Redraw();
}

void TAirMapDropDown::SetAirMap(TPaintAirMap AValue) {
  if (AValue == FAirMap) return;
  FAirMap = AValue;
  Redraw();
  if (OnChange) OnChange(*this);
}

void TAirMapDropDown::SetFlat(float AValue) {
  if (AValue == FNumFlat.GetValue()) return;
  FNumFlat.SetValue(AValue);
  Redraw();
  if (OnChange) OnChange(*this);
}

void TAirMapDropDown::SetAdd(float AValue) {
  if (AValue == FNumAdd.GetValue()) return;
  FNumAdd.SetValue(AValue);
  Redraw();
  if (OnChange) OnChange(*this);
}

TItemButton* TAirMapDropDown::GetKindButton(TPaintAirMap AKind) const {
  return AKind < FKindButtons.size() ? FKindButtons[AKind].data() : nullptr;
}

void TAirMapDropDown::DrawIcon() {
  TItemPicker::DrawIcon();
  (void)DrawKindInset(FWork, FAirMap, FNumFlat.GetValue() / 100.0f, FNumAdd.GetValue() / 100.0f,
                      FColors.IconGlyph);
}

void TAirMapDropDown::mousePressEvent(QMouseEvent* Event) {
  QPointer<TAirMapDropDown> self(this);
  TItemPicker::mousePressEvent(Event);
  if (self.isNull()) return;
  if (Event->button() != Qt::LeftButton || FAirMapType != pamtNo || !IsControlUsable(this)) return;
  SetAirMap(FAirMap == pamFlat ? pamCircle : pamFlat);
}

bool TAirMapDropDown::DropDown(int32_t /*AItemIndex*/) {
  // A pop-up still there is open, or closed and about to go: the press that
  // closed it opens no new one.
  if (!FPopupForm.isNull()) return FPopupForm->Down();
  if (FAirMapType == pamtNo) return false;
  QPointer<TAirMapDropDown> self(this);
  BuildPopup();
  // Building reports the models' values, and an owner may act on that.
  if (self.isNull() || FPopupForm.isNull()) return false;
  TPopupBaseForm* form = FPopupForm.data();
  const QPoint at = mapToGlobal(QPoint(0, height()));
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  const sRect exclude{{{origin.x(), origin.y(), origin.x() + width(), origin.y() + height()}}};
  form->ShowPopUp(at.x(), at.y(), &exclude);
  if (self.isNull()) return false;
  return !FPopupForm.isNull() && FPopupForm->Down();
}

void TAirMapDropDown::BuildPopup() {
  auto* form = new TPopupBaseForm(this);
  FPopupForm = form;
  const bool params = FAirMapType == pamt4;
  const sSize client = AirMapPopupClientSize(params);
  form->resize(client.x, client.y);

  const std::span<const TPaintAirMap> kinds = KindsOf(FAirMapType);
  for (size_t i = 0; i < kinds.size(); ++i) {
    const TPaintAirMap kind = kinds[i];
    auto* button = new TItemButton(form);
    button->setGeometry(ToQRect(AirMapKindButtonRect(int32_t(i))));
    // Joining the group reports a release: before the handler is set.
    button->SetGroupIndex(1);
    button->OnOwnerDraw = [kind](TItemPicker& Sender, TMemoryGraphic& AImage) {
      const TColor32 color = !Sender.isEnabled()              ? SysColor32GrayText
                             : Sender.GetHover().Has(ippIcon) ? SysColor32Highlight
                                                              : SysColor32WindowText;
      (void)DrawKindInset(AImage, kind, 0, 0, color);
    };
    button->OnDown = [this, kind](TItemPicker&) {
      ParameterChange(TChangeSource::KindButton, kind);
    };
    button->Redraw();
    FKindButtons[kind] = button;
  }

  if (params) {
    const TAirMapPopupLayout layout = AirMapPopupLayout();
    auto* control = new TAirMapControl(form);
    control->setGeometry(ToQRect(layout.Control));
    control->SetAirMapType(FAirMapType);
    control->OnChange = [this](TAirMapControl&) {
      ParameterChange(TChangeSource::Control, FAirMap);
    };
    FAirMapControl = control;

    auto* lblFlat = new TQrGlyphLabel(form);
    lblFlat->setGeometry(ToQRect(layout.FlatGlyph));
    lblFlat->SetGlyphType(qgFlat);
    FLblFlat = lblFlat;
    auto* edtFlat = new TNumLabelEdit(form);
    edtFlat->setGeometry(ToQRect(layout.FlatEdit));
    edtFlat->SetAssociate(&FNumFlat);
    FEdtFlat = edtFlat;

    auto* lblAdd = new TQrGlyphLabel(form);
    lblAdd->setGeometry(ToQRect(layout.AddGlyph));
    lblAdd->SetGlyphType(qgAdd);
    FLblAdd = lblAdd;
    auto* edtAdd = new TNumLabelEdit(form);
    edtAdd->setGeometry(ToQRect(layout.AddEdit));
    edtAdd->SetAssociate(&FNumAdd);
    FEdtAdd = edtAdd;

    FNumFlat.OnChange = [this](TNumMngr&) { ParameterChange(TChangeSource::Flat, FAirMap); };
    FNumAdd.OnChange = [this](TNumMngr&) { ParameterChange(TChangeSource::Add, FAirMap); };
    // The control takes the models' values.
    QPointer<TAirMapDropDown> self(this);
    ParameterChange(TChangeSource::Flat, FAirMap);
    if (self.isNull()) return;
    ParameterChange(TChangeSource::Add, FAirMap);
    if (self.isNull()) return;
  }

  form->SetOnPopupOpen([this](TPopupBaseForm&) { PopupOpen(); });
  form->SetOnPopupClose([this](TPopupBaseForm& Sender) { PopupClose(Sender); });
}

void TAirMapDropDown::PopupOpen() {
  FOldAirMap = FAirMap;
  FOldFlat = FNumFlat.GetValue();
  FOldAdd = FNumAdd.GetValue();
  QPointer<TAirMapDropDown> self(this);
  if (TItemButton* button = GetKindButton(FAirMap)) button->SetDown(true);
  if (self.isNull()) return;
  if (TAirMapControl* control = FAirMapControl.data()) {
    // In line without a report: nothing has changed.
    control->FAirMap = FAirMap;
    control->FFlat = FNumFlat.GetValue() / (FNumFlat.ValueMax() - FNumFlat.ValueMin());
    control->FAdd = FNumAdd.GetValue() / (FNumAdd.ValueMax() - FNumAdd.ValueMin());
    control->DrawImages();
  }
}

void TAirMapDropDown::PopupClose(TPopupBaseForm& Sender) {
  QPointer<TAirMapDropDown> self(this);
  // The models report to the change handler no more, so each value put
  // back below is reported once, by the drop-down itself.
  DetachPopupControls();
  if (Sender.PopupResult() != mrOk) {
    const bool kindChanged = FAirMap != FOldAirMap;
    FAirMap = FOldAirMap;
    // Each other kind picked in the pop-up was reported: the owner is told
    // of the kind put back, or it would keep one the drop-down no longer
    // shows.
    if (kindChanged) {
      Redraw();
      if (OnChange) OnChange(*this);
      if (self.isNull()) return;
    }
    SetFlat(FOldFlat);
    if (self.isNull()) return;
    SetAdd(FOldAdd);
    if (self.isNull()) return;
  }
  TPopupBaseForm* form = FPopupForm.data();
  if (form != nullptr) {
    form->SetOnPopupOpen(nullptr);
    // This runs inside the pop-up's close handling: the pop-up and its
    // controls go once that has returned, so no code of a deleted pop-up
    // runs. Until then it still counts as there (DropDown).
    form->deleteLater();
  }
  CloseUp();
}

void TAirMapDropDown::DetachPopupControls() {
  FNumFlat.OnChange = nullptr;
  FNumAdd.OnChange = nullptr;
  if (FEdtFlat) FEdtFlat->SetAssociate(nullptr);
  if (FEdtAdd) FEdtAdd->SetAssociate(nullptr);
  if (FAirMapControl) FAirMapControl->OnChange = nullptr;
  for (QPointer<TItemButton>& button : FKindButtons) {
    if (button) button->OnDown = nullptr;
    button = nullptr;
  }
  FAirMapControl = nullptr;
  FEdtFlat = nullptr;
  FEdtAdd = nullptr;
  FLblFlat = nullptr;
  FLblAdd = nullptr;
}

void TAirMapDropDown::RedrawKindButtons() {
  for (const QPointer<TItemButton>& button : FKindButtons) {
    if (button) button->Redraw();
  }
}

void TAirMapDropDown::ParameterChange(TChangeSource Source, TPaintAirMap Kind) {
  if (FParameterUpdate) return;
  FParameterUpdate = true;
  switch (Source) {
    case TChangeSource::KindButton:
      FAirMap = Kind;
      if (FAirMapControl) FAirMapControl->SetAirMap(Kind);
      break;
    case TChangeSource::Flat:
      if (FAirMapControl) FAirMapControl->SetFlat(FNumFlat.GetValue() / 100.0f);
      break;
    case TChangeSource::Add:
      if (FAirMapControl) FAirMapControl->SetAdd(FNumAdd.GetValue() / 100.0f);
      break;
    case TChangeSource::Control:
      if (FAirMapControl) {
        const float flat = FAirMapControl->GetFlat();
        const float add = FAirMapControl->GetAdd();
        FNumFlat.SetValue(FNumFlat.ValueMin() + (FNumFlat.ValueMax() - FNumFlat.ValueMin()) * flat);
        FNumAdd.SetValue(FNumAdd.ValueMin() + (FNumAdd.ValueMax() - FNumAdd.ValueMin()) * add);
      }
      break;
  }
  FParameterUpdate = false;
  RedrawKindButtons();
  Redraw();
  if (OnChange) OnChange(*this);
}
