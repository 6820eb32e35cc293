/*
 * Builds small modal dialogs that edit one or two numbers, each shown as a row of label, number
 * edit, unit label and a slider, with a TNumMngr model in between. TFormValue takes its caption,
 * texts, range and format from a TValueDialogForm; TFormSplit and TFormLogCount are TFormValue
 * with their own forms, and TFormForce has fixed width and height rows. A change to the model
 * moves the slider, and a slider move sets the model's position, with FChanging stopping the echo.
 * The Show functions make a form, seed it, run it modally, and write back through DialogValueToInt
 * only on OK.
 */
#include "gui/toolwindow/valueDialogs.h"

#include <QString>
#include <memory>
#include <new>

namespace {

// One row of a number: label, edit and unit on a line, the slider below.
struct TNumberRowPlace {
  // Top is the edit's top edge; the label and unit sit 4 px lower, and the slider starts 8 px
  // below the edit.
  int Top;
  int LabelWidth;
  int SliderWidth;
};

constexpr int kLeft = 8;
constexpr int kEditWidth = 48;
constexpr int kEditHeight = 20;
constexpr int kTextHeight = 12;
constexpr int kSliderHeight = 12;

// Worked example for {8, 64, 160}: the edit starts at x = 8 + 64 + 4 = 76, the unit at 76 + 48 + 4
// = 128, and the slider at y = 8 + 20 + 8 = 36, 160 wide and 12 high.
void PlaceNumberRow(const TNumberRowPlace& Place, QLabel& Label, TNumEdit& Edit, QLabel& Unit,
                    QWidget& Box, TGraphicTrackbar& Track) {
  const int editLeft = kLeft + Place.LabelWidth + 4;
  Label.setGeometry(kLeft, Place.Top + 4, Place.LabelWidth, kTextHeight + 2);
  Edit.setGeometry(editLeft, Place.Top, kEditWidth, kEditHeight);
  Unit.setGeometry(editLeft + kEditWidth + 4, Place.Top + 4, 32, kTextHeight + 2);
  Box.setGeometry(kLeft, Place.Top + kEditHeight + 8, Place.SliderWidth, kSliderHeight);
  // The placeholder only marks the place; the slider lies over it.
  Box.setVisible(false);
  // The hidden placeholder still has its geometry, so the slider takes the placeholder's
  // rectangle.
  Track.setGeometry(Box.geometry());
  Track.raise();
  Label.setBuddy(&Edit);
}

// The starting value also becomes the default; a centre is stored but left unused, and the step
// amount is 1.
void FillNumber(TNumMngr& Model, float Value, float Min, float Max, float Center) {
  (void)Model.SetValues(Value, Min, Max);
  Model.SetValueDefault(Value);
  Model.SetValueCenter(Center);
  Model.SetAmount(1);
  Model.SetUseCenter(false);
}

}  // namespace

TFormValue::TFormValue(QWidget* AOwner) : TFormValue(AOwner, kFormValueForm) {}

TFormValue::TFormValue(QWidget* AOwner, const TValueDialogForm& Form)
    : TDialogBaseForm(AOwner),
      StaticValue(new QLabel(QString::fromUtf8(Form.ValueLabel), this)),
      EdtValue(new TNumEdit(this)),
      StaticValueUnit(new QLabel(QString::fromUtf8(Form.Unit), this)),
      BoxValue(new QWidget(this)),
      TrackValue(new TGraphicTrackbar(this)) {
  setWindowTitle(QString::fromUtf8(Form.Caption));
  resize(296, 68);
  PlaceNumberRow({8, 64, 160}, *StaticValue, *EdtValue, *StaticValueUnit, *BoxValue, *TrackValue);
  FillNumber(NumValue, Form.Value, Form.ValueMin, Form.ValueMax, Form.ValueCenter);
  EdtValue->SetFormatString(Form.Format);
  EdtValue->SetAssociate(&NumValue);
  NumValue.OnChange = [this](TNumMngr&) { NumValueChange(); };
  TrackValue->OnChange = [this](QWidget&) { TrackValueChange(); };
  // The callbacks are set after FillNumber, so this call puts the slider at the starting position
  // once by hand.
  NumValueChange();
  setTabOrder(EdtValue, ButtonOK);
  EdtValue->setFocus(Qt::OtherFocusReason);
}

void TFormValue::NumValueChange() {
  // If setting the slider fires its OnChange, TrackValueChange sees the flag and does not write
  // back to the model.
  FChanging = true;
  TrackValue->SetPosition(NumValue.GetPosition());
  FChanging = false;
}

void TFormValue::TrackValueChange() {
  if (FChanging) return;
  NumValue.SetPosition(TrackValue->GetPosition());
}

TFormSplit::TFormSplit(QWidget* AOwner) : TFormValue(AOwner, kFormSplitForm) {}

TFormLogCount::TFormLogCount(QWidget* AOwner) : TFormValue(AOwner, kFormLogCountForm) {}

TFormForce::TFormForce(QWidget* AOwner)
    : TDialogBaseForm(AOwner),
      StaticWidth(new QLabel(QString::fromUtf8(kFormForceWidthLabel), this)),
      EdtWidth(new TNumEdit(this)),
      StaticWidthUnit(new QLabel(QString::fromUtf8(kFormForceUnit), this)),
      BoxWidth(new QWidget(this)),
      TrkWidth(new TGraphicTrackbar(this)),
      StaticHeight(new QLabel(QString::fromUtf8(kFormForceHeightLabel), this)),
      EdtHeight(new TNumEdit(this)),
      StaticHeightUnit(new QLabel(QString::fromUtf8(kFormForceUnit), this)),
      BoxHeight(new QWidget(this)),
      TrkHeight(new TGraphicTrackbar(this)) {
  setWindowTitle(QString::fromUtf8(kFormForceCaption));
  resize(296, 104);
  PlaceNumberRow({8, 40, 176}, *StaticWidth, *EdtWidth, *StaticWidthUnit, *BoxWidth, *TrkWidth);
  PlaceNumberRow({56, 40, 176}, *StaticHeight, *EdtHeight, *StaticHeightUnit, *BoxHeight,
                 *TrkHeight);
  // Both rows share one default, range and centre.
  for (TNumMngr* model : {&NumWidth, &NumHeight}) {
    FillNumber(*model, kForceSizeDefault, kForceSizeMin, kForceSizeMax, kForceSizeDefault);
  }
  EdtWidth->SetFormatString(kFormForceFormat);
  EdtHeight->SetFormatString(kFormForceFormat);
  EdtWidth->SetAssociate(&NumWidth);
  EdtHeight->SetAssociate(&NumHeight);
  NumWidth.OnChange = [this](TNumMngr&) { NumChange(NumWidth, *TrkWidth); };
  NumHeight.OnChange = [this](TNumMngr&) { NumChange(NumHeight, *TrkHeight); };
  TrkWidth->OnChange = [this](QWidget&) { TrackChange(*TrkWidth, NumWidth); };
  TrkHeight->OnChange = [this](QWidget&) { TrackChange(*TrkHeight, NumHeight); };
  // Puts each slider at its model's starting position, as in TFormValue.
  NumChange(NumWidth, *TrkWidth);
  NumChange(NumHeight, *TrkHeight);
  setTabOrder(EdtWidth, EdtHeight);
  setTabOrder(EdtHeight, ButtonOK);
  EdtWidth->setFocus(Qt::OtherFocusReason);
}

// One FChanging flag serves both rows, because only one update runs at a time.
void TFormForce::NumChange(TNumMngr& Model, TGraphicTrackbar& Track) {
  FChanging = true;
  Track.SetPosition(Model.GetPosition());
  FChanging = false;
}

void TFormForce::TrackChange(TGraphicTrackbar& Track, TNumMngr& Model) {
  if (FChanging) return;
  Model.SetPosition(Track.GetPosition());
}

bool ShowSplitDialog(int32_t& Count, int32_t Limit) {
  // Returns false without opening when SplitDialogCanOpen refuses Limit; the upper bound is then
  // lowered to SplitDialogMaximum(Limit).
  if (!SplitDialogCanOpen(Limit)) return false;
  const std::unique_ptr<TFormSplit> form = MakeForm<TFormSplit>();
  // If no form is made, the function returns false and Count is left unchanged, just as on cancel.
  if (form == nullptr) return false;
  form->NumValue.SetValueMax(SplitDialogMaximum(Limit));
  if (form->ShowModal() != mrOk) return false;
  Count = DialogValueToInt(form->NumValue.GetValue());
  return true;
}

bool ShowLogCountDialog(int32_t& Count) {
  const std::unique_ptr<TFormLogCount> form = MakeForm<TFormLogCount>();
  // Unlike the split dialog, this one starts from the caller's Count, within the form's own range.
  if (form == nullptr) return false;
  (void)form->NumValue.SetValues(float(Count), kFormLogCountForm.ValueMin,
                                 kFormLogCountForm.ValueMax);
  if (form->ShowModal() != mrOk) return false;
  Count = DialogValueToInt(form->NumValue.GetValue());
  return true;
}

bool ShowForceDialog(sSize& Size) {
  const std::unique_ptr<TFormForce> form = MakeForm<TFormForce>();
  if (form == nullptr) return false;
  // Size is seeded into both models and overwritten only when the dialog closes with OK.
  form->NumWidth.SetValue(float(Size.x));
  form->NumHeight.SetValue(float(Size.y));
  if (form->ShowModal() != mrOk) return false;
  Size = sSize{DialogValueToInt(form->NumWidth.GetValue()),
               DialogValueToInt(form->NumHeight.GetValue())};
  return true;
}
