/*
 * Builds and runs the brightness and contrast dialog over an sFltObj4, keeping its last confirmed
 * settings in a function-local static. ReadControls packs brightness into data0, contrast into
 * data1 and the linear switch into data2.b0. StoreLastParams copies those packed values into the
 * static, and loadLastBrightnessContrast4Params rebuilds an sFltObj4 from it without showing the
 * dialog. In the dialog the two values always open at 0; only the linear and preview switches are
 * restored.
 */
#include "gui/filters/brightnessContrast4Dialog.h"

#include <QString>

#include "gui/filters/colourDialogRows.h"

SBrightnessContrast4Last& BrightnessContrast4Last() {
  // Created on the first call and shared by the dialog and the loader.
  static SBrightnessContrast4Last last;
  return last;
}

TFormBrightnessContrast4::TFormBrightnessContrast4(QWidget* AOwner)
    : TFormFilterOf(AOwner),
      ChkL(new QCheckBox(QString::fromUtf8("リニア(&L)"), this)),
      ButtonD(new QPushButton(QString::fromUtf8("初期値(&R)"), this)) {
  setWindowTitle(QString::fromUtf8("明るさ・コントラスト"));
  resize(344, 132);
  SetupFilterNumRow(*this, B, this, "明るさ(&B)", "", 16, 8, 208, -100, 100, 0, 5);
  SetupFilterNumRow(*this, C, this, "コントラスト(&C)", "", 16, 56, 208, -100, 100, 0, 5);
  // The captions are too wide for the common row, so each edit moves to x 116 and the trackbar
  // gets a centre line.
  colour_dialogs::WidenFilterNumRow(B, 116, true);
  colour_dialogs::WidenFilterNumRow(C, 116, true);
  ChkL->setGeometry(16, 104, 160, 20);
  ButtonD->setGeometry(240, 104, 88, 20);
  BindChange(*ChkL);
  BindChange(*ButtonD);
}

void TFormBrightnessContrast4::ReadControls() {
  // Reset first, so that fields the dialog does not set are zero on every read.
  FCurParam = sFltObj4{};
  FCurParam.data0.all = FilterRoundNum(B.Num.GetValue());
  FCurParam.data1.all = FilterRoundNum(C.Num.GetValue());
  FCurParam.data2.b0 = ChkL->isChecked() ? 1 : 0;
}

void TFormBrightnessContrast4::LoadLastParams() {
  SetFilterNumRow(B, 0);
  SetFilterNumRow(C, 0);
  ChkL->setChecked(BrightnessContrast4Last().linear);
  SetPreviewChecked(BrightnessContrast4Last().preview);
}

int32_t TFormBrightnessContrast4::SyncControl(const void* ASender) {
  // The reset button sets both rows and the switch itself, then asks for an immediate update.
  if (ASender == static_cast<const QAbstractButton*>(ButtonD)) {
    SetFilterNumRow(B, 0);
    SetFilterNumRow(C, 0);
    ChkL->setChecked(false);
    return kFilterUpdateNow;
  }
  // The linear switch has no row to sync, so it only triggers an update.
  if (ASender == static_cast<const QAbstractButton*>(ChkL)) return kFilterUpdateNow;
  return SyncFilterNumRows(ASender, {&B, &C});
}

void TFormBrightnessContrast4::StoreLastParams() {
  SBrightnessContrast4Last& last = BrightnessContrast4Last();
  // The rounded, packed values are stored, not the edits' text.
  last.brightness = FCurParam.data0.all;
  last.contrast = FCurParam.data1.all;
  last.linear = FCurParam.data2.b0 != 0;
  last.preview = GetPreviewChecked();
}

bool showBrightnessContrast4Dialog(sFltObj4& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormBrightnessContrast4>(AParam, ACore);
}

bool loadLastBrightnessContrast4Params(sFltObj4& AParam, CFlt4Core& /*ACore*/) {
  const SBrightnessContrast4Last& last = BrightnessContrast4Last();
  // Brightness and contrast come from the remembered values here, although the dialog itself opens
  // them at 0.
  AParam = sFltObj4{};
  AParam.data0.all = last.brightness;
  AParam.data1.all = last.contrast;
  AParam.data2.b0 = last.linear ? 1 : 0;
  return true;
}
