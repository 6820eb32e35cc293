/*
 * Runs the colour-balance dialog, which edits three float exponents that are packed into
 * data0..data2 of an sFltObj4 record. The constructor builds the three rows. ReadControls packs
 * the rows into FCurParam. StoreLastParams copies that record, the sync switch and the preview
 * switch into a function-local static. SyncControl maps each sender to an update kind, and it
 * either resets the rows or, while ChkS is checked, spreads one row's change to the other two.
 * loadLastGamma4Params fills a record from the remembered exponents without showing the form,
 * although the form itself always opens at 1.0.
 */
#include "gui/filters/gamma4Dialog.h"

#include <QString>

#include "gui/filters/colourDialogRows.h"
#include "gui/filters/filterRowShapes.h"

// Function-local static: one instance, built on the first call and kept for the program's life,
// shared by the form and loadLastGamma4Params.
SGamma4Last& Gamma4Last() {
  static SGamma4Last last;
  return last;
}

TFormGamma4::TFormGamma4(QWidget* AOwner)
    : TFormFilterOf(AOwner),
      ChkS(new QCheckBox(QString::fromUtf8("トラックバーの同期(&S)"), this)),
      ButtonD(new QPushButton(QString::fromUtf8("初期値(&E)"), this)) {
  setWindowTitle(QString::fromUtf8("カラーバランス"));
  resize(344, 160);
  const char* captions[3] = {"&R", "&G", "&B"};
  TFilterNumRow* rows[3] = {&R, &G, &B};
  // The rows sit 40 px apart: R at y 8, G at 48 and B at 88.
  for (int32_t i = 0; i < 3; ++i) {
    TFilterNumRow& row = *rows[i];
    SetupFilterNumRow(*this, row, this, captions[i], "", 16, 8 + 40 * i, 208, 0.5f, 2.0f, 1.0f, 6,
                      "%.6g");
    // Steps of 0.01 on both sides of the centre.
    row.Num.SetAmount(0.01f);
    row.Num.SetAmountLow(0.01f);
    row.Num.SetAmountHigh(0.01f);
    // The trackbar's middle stands for 1.0, not for the middle of the range.
    MakeFilterCentredRow(row, 1.0f);
    colour_dialogs::WidenFilterNumRow(row, 84, true);
  }
  ChkS->setGeometry(16, 132, 200, 20);
  ButtonD->setGeometry(240, 104, 88, 20);
  BindChange(*ButtonD);
}

void TFormGamma4::ReadControls() {
  // The record is cleared first, so every field the dialog does not set is zero-initialised each
  // time.
  FCurParam = sFltObj4{};
  FCurParam.data0._float = R.Num.GetValue();
  FCurParam.data1._float = G.Num.GetValue();
  FCurParam.data2._float = B.Num.GetValue();
}

void TFormGamma4::LoadLastParams() {
  for (TFilterNumRow* row : {&R, &G, &B})
    SetFilterNumRow(*row, 1.0f);
  ChkS->setChecked(Gamma4Last().sync);
  SetPreviewChecked(Gamma4Last().preview);
}

// The reset button is checked first. The loop then finds the row whose model or trackbar sent the
// change; a sender from no row falls through to kFilterUpdateNone.
int32_t TFormGamma4::SyncControl(const void* ASender) {
  TFilterNumRow* rows[3] = {&R, &G, &B};
  if (ASender == static_cast<const QAbstractButton*>(ButtonD)) {
    for (TFilterNumRow* row : rows)
      SetFilterNumRow(*row, 1.0f);
    // A reset also turns synchronisation off, so later edits move one row only.
    ChkS->setChecked(false);
    return kFilterUpdateNow;
  }
  for (TFilterNumRow* changed : rows) {
    const bool fromModel = ASender == &changed->Num;
    const bool fromTrack = ASender == changed->Track;
    if (!fromModel && !fromTrack) continue;
    // With sync off, the row's own helper keeps its model and trackbar in step and chooses the
    // update kind.
    if (!ChkS->isChecked()) return SyncFilterNumRow(ASender, *changed);
    // Example with sync on: typing 1.5 into G sets the R and B models to 1.5, and then all three
    // trackbars take their models' positions.
    if (fromModel) {
      // The value goes to the other models, every trackbar follows its model.
      for (TFilterNumRow* row : rows)
        if (row != changed) row->Num.SetValue(changed->Num.GetValue());
      for (TFilterNumRow* row : rows)
        row->Track->SetPosition(row->Num.GetPosition());
    } else {
      // The position goes to the other trackbars, every model follows its
      // trackbar.
      for (TFilterNumRow* row : rows)
        if (row != changed) row->Track->SetPosition(changed->Track->GetPosition());
      for (TFilterNumRow* row : rows)
        row->Num.SetPosition(row->Track->GetPosition());
    }
    return kFilterUpdateLater;
  }
  return kFilterUpdateNone;
}

void TFormGamma4::StoreLastParams() {
  SGamma4Last& last = Gamma4Last();
  // Copies from FCurParam, so it holds whatever ReadControls packed last.
  last.red = FCurParam.data0._float;
  last.green = FCurParam.data1._float;
  last.blue = FCurParam.data2._float;
  last.sync = ChkS->isChecked();
  last.preview = GetPreviewChecked();
}

bool showGamma4Dialog(sFltObj4& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormGamma4>(AParam, ACore);
}

// The core is not used; the record comes only from the static.
bool loadLastGamma4Params(sFltObj4& AParam, CFlt4Core& /*ACore*/) {
  const SGamma4Last& last = Gamma4Last();
  AParam = sFltObj4{};
  AParam.data0._float = last.red;
  AParam.data1._float = last.green;
  AParam.data2._float = last.blue;
  return true;
}
