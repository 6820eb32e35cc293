/*
 * Builds the hue and saturation dialog: three number rows and two switches, packed into a
 * four-word record, with the last confirmed values kept in one static. ReadControls puts hue,
 * saturation and lightness into data0 to data2 and the monotone and linear switches into bytes b0
 * and b1 of data3. StoreLastParams copies that record into the static.
 * loadLastHueSaturation4Params rebuilds a record from the static without showing the dialog, while
 * the dialog itself always opens with the values at 0.
 */
#include "gui/filters/hueSaturation4Dialog.h"

#include <QString>

#include "gui/filters/colourDialogRows.h"
#include "gui/filters/filterRowShapes.h"

// A single instance for the whole program, built on the first call.
SHueSaturation4Last& HueSaturation4Last() {
  static SHueSaturation4Last last;
  return last;
}

TFormHueSaturation4::TFormHueSaturation4(QWidget* AOwner)
    : TFormFilterOf(AOwner),
      ChkM(new QCheckBox(QString::fromUtf8("モノトーン(&C)"), this)),
      ChkL(new QCheckBox(QString::fromUtf8("リニア(&I)"), this)),
      ButtonD(new QPushButton(QString::fromUtf8("初期値(&R)"), this)) {
  setWindowTitle(QString::fromUtf8("色相・彩度"));
  resize(344, 160);
  SetupFilterNumRow(*this, H, this, "色相(&H)", "", 16, 8, 208, -999, 999, 0, 5);
  // Only the hue row gets the wrapping treatment; saturation and lightness keep plain limits.
  MakeFilterWrappingRow(H);
  SetupFilterNumRow(*this, S, this, "彩度(&S)", "", 16, 48, 208, -100, 100, 0, 4);
  SetupFilterNumRow(*this, L, this, "明度(&L)", "", 16, 88, 208, -100, 100, 0, 4);
  for (TFilterNumRow* row : {&H, &S, &L})
    colour_dialogs::WidenFilterNumRow(*row, 84, true);
  ChkM->setGeometry(16, 132, 104, 20);
  ChkL->setGeometry(124, 132, 100, 20);
  ButtonD->setGeometry(240, 104, 88, 20);
  BindChange(*ChkM);
  BindChange(*ChkL);
  BindChange(*ButtonD);
}

void TFormHueSaturation4::ReadControls() {
  FCurParam = sFltObj4{};
  FCurParam.data0.all = FilterRoundNum(H.Num.GetValue());
  FCurParam.data1.all = FilterRoundNum(S.Num.GetValue());
  FCurParam.data2.all = FilterRoundNum(L.Num.GetValue());
  FCurParam.data3.b0 = ChkM->isChecked() ? 1 : 0;
  FCurParam.data3.b1 = ChkL->isChecked() ? 1 : 0;
}

void TFormHueSaturation4::LoadLastParams() {
  ChkM->setChecked(false);
  // Monotone is cleared and the saturation minimum put back at -100 before the rows are set, so
  // the range matches the switch again.
  ApplyMonotoneRange();
  for (TFilterNumRow* row : {&H, &S, &L})
    SetFilterNumRow(*row, 0);
  ChkL->setChecked(HueSaturation4Last().linear);
  SetPreviewChecked(HueSaturation4Last().preview);
}

void TFormHueSaturation4::ApplyMonotoneRange() {
  // Monotone allows 0 to 100, otherwise -100 to 100; the maximum is left as it was.
  S.Num.SetValueMin(ChkM->isChecked() ? 0.0f : -100.0f);
}

int32_t TFormHueSaturation4::SyncControl(const void* ASender) {
  // Reset: both switches off, every row 0, then an immediate preview.
  if (ASender == static_cast<const QAbstractButton*>(ButtonD)) {
    ChkM->setChecked(false);
    ApplyMonotoneRange();
    ChkL->setChecked(false);
    for (TFilterNumRow* row : {&H, &S, &L})
      SetFilterNumRow(*row, 0);
    return kFilterUpdateNow;
  }
  if (ASender == static_cast<const QAbstractButton*>(ChkM)) {
    ApplyMonotoneRange();
    // The trackbar keeps its place; the number is what it means in the new
    // range.
    S.Num.SetPosition(S.Track->GetPosition());
    return kFilterUpdateNow;
  }
  // The linear switch changes no other control; it only asks for an immediate preview.
  if (ASender == static_cast<const QAbstractButton*>(ChkL)) return kFilterUpdateNow;
  // Every remaining sender goes to the rows' shared handler, which also decides the kind of
  // update.
  return SyncFilterNumRows(ASender, {&H, &S, &L});
}

void TFormHueSaturation4::StoreLastParams() {
  SHueSaturation4Last& last = HueSaturation4Last();
  last.hue = FCurParam.data0.all;
  last.saturation = FCurParam.data1.all;
  last.lightness = FCurParam.data2.all;
  last.monotone = FCurParam.data3.b0 != 0;
  last.linear = FCurParam.data3.b1 != 0;
  last.preview = GetPreviewChecked();
}

bool showHueSaturation4Dialog(sFltObj4& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormHueSaturation4>(AParam, ACore);
}

// Unlike the dialog, the repeat uses the remembered hue, saturation and lightness; the core is not
// read and the call always succeeds.
bool loadLastHueSaturation4Params(sFltObj4& AParam, CFlt4Core& /*ACore*/) {
  const SHueSaturation4Last& last = HueSaturation4Last();
  AParam = sFltObj4{};
  AParam.data0.all = last.hue;
  AParam.data1.all = last.saturation;
  AParam.data2.all = last.lightness;
  AParam.data3.b0 = last.monotone ? 1 : 0;
  AParam.data3.b1 = last.linear ? 1 : 0;
  return true;
}
