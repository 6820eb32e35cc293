/*
 * Runs the noise dialog's form against a process-wide record of the last confirmed values.
 * LoadLastParams fills the amount row, the grayscale box and the preview switch from that record
 * and draws a fresh seed. ReadControls packs the controls and the seed into a cleared sFltObj4,
 * and StoreLastParams copies the confirmed amount, grayscale flag and preview switch back.
 * loadLastNoise4Params builds a record from the same memory without any form.
 */
#include "gui/filters/noise4Dialog.h"

#include <QString>

#include "main/ui/uiClock.h"

SNoise4Last& Noise4Last() {
  static SNoise4Last last;
  return last;
}

TFormNoise4::TFormNoise4(QWidget* AOwner)
    : TFormFilterOf(AOwner),
      ChkG(new QCheckBox(QString::fromUtf8("グレースケール(&M)"), this)),
      ButtonR(new QPushButton(QString::fromUtf8("再作成(&R)"), this)) {
  setWindowTitle(QString::fromUtf8("ノイズ"));
  resize(344, 320);
  SetupFilterNumRow(*this, A, this, "量(&A)", "", 16, 244, 208, 0, 512, 1, 4);
  // The check box is as wide as its caption needs in the interface font; the
  // button's right edge stays under the pane's.
  ChkG->setGeometry(16, 288, 128, 20);
  ButtonR->setGeometry(148, 288, 76, 20);
  BindChange(*ChkG);
  BindChange(*ButtonR);
}

void TFormNoise4::ReadControls() {
  FCurParam = sFltObj4{};
  // FilterRoundNum turns the row's float value into the integer amount that the record carries.
  FCurParam.data0.all = FilterRoundNum(A.Num.GetValue());
  FCurParam.data1.all = ChkG->isChecked() ? 1 : 0;
  FCurParam.data2.all = int32_t(FSeed);
}

void TFormNoise4::LoadLastParams() {
  SetFilterNumRow(A, float(Noise4Last().amount));
  ChkG->setChecked(Noise4Last().grayscale);
  SetPreviewChecked(Noise4Last().preview);
  // Each opening reseeds, so reopening the dialog shows a different pattern from the last one,
  // even at the same amount.
  FSeed = UIClockMs();
}

int32_t TFormNoise4::SyncControl(const void* ASender) {
  // The grayscale box and the new-seed button both answer kFilterUpdateNow; every other sender is
  // handled by the amount row.
  if (ASender == ChkG) return kFilterUpdateNow;
  if (ASender == ButtonR) {
    FSeed = UIClockMs();
    return kFilterUpdateNow;
  }
  return SyncFilterNumRow(ASender, A);
}

void TFormNoise4::StoreLastParams() {
  Noise4Last().amount = FCurParam.data0.all;
  Noise4Last().grayscale = FCurParam.data1.all != 0;
  Noise4Last().preview = GetPreviewChecked();
}

bool showNoise4Dialog(sFltObj4& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormNoise4>(AParam, ACore);
}

// With no form, a fresh seed is drawn here because SNoise4Last keeps none, so a repeat produces a
// different pattern from the confirmed run.
bool loadLastNoise4Params(sFltObj4& AParam, CFlt4Core& /*ACore*/) {
  AParam = sFltObj4{};
  AParam.data0.all = Noise4Last().amount;
  AParam.data1.all = Noise4Last().grayscale ? 1 : 0;
  AParam.data2.all = int32_t(UIClockMs());
  return true;
}
