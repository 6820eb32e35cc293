/*
 * Builds the diffuse dialog and moves values between its controls, the sFltObj4 record and one set
 * of remembered values kept for the whole process. The constructor lays out a range row, three
 * mode radios, a radial switch and a reseed button, and binds each one so that a change runs
 * ValueChange, which calls SyncControl and then ReadControls. LoadLastParams writes the remembered
 * values into the controls and draws a fresh seed. StoreLastParams copies the confirmed record
 * back, except for the seed. The free functions either open the form or fill a record straight
 * from the remembered values, with a seed taken from the clock.
 */
#include "gui/filters/difuse4Dialog.h"

#include <QString>

#include "main/ui/uiClock.h"

// A function-local static is built on the first call and lives for the process, so the values
// outlast each dialog.
SDifuse4Last& Difuse4Last() {
  static SDifuse4Last last;
  return last;
}

TFormDifuse4::TFormDifuse4(QWidget* AOwner)
    : TFormFilterOf(AOwner),
      RadM(new QGroupBox(QString::fromUtf8("モード"), this)),
      ChkS(new QCheckBox(QString::fromUtf8("放射線状(&S)"), this)),
      ButtonR(new QPushButton(QString::fromUtf8("再作成(&R)"), this)) {
  setWindowTitle(QString::fromUtf8("拡散"));
  resize(344, 412);
  SetupFilterNumRow(*this, R, this, "範囲(&A)", "", 16, 244, 208, 1, 255, 1, 4);
  RadM->setGeometry(16, 284, 208, 88);
  const char* const captions[] = {"通常(&N)", "比較(暗)(&D)", "比較(明)(&L)"};
  for (size_t i = 0; i < RadMItems.size(); ++i) {
    RadMItems[i] = new QRadioButton(QString::fromUtf8(captions[i]), RadM);
    RadMItems[i]->setGeometry(12, 20 + int32_t(i) * 22, 184, 20);
    BindChange(*RadMItems[i]);
  }
  // The radios share the group box as parent, and Qt radios are auto-exclusive, so checking one
  // unchecks the others; item 0 starts checked.
  RadMItems[0]->setChecked(true);
  ChkS->setGeometry(16, 380, 124, 20);
  ButtonR->setGeometry(144, 380, 80, 20);
  BindChange(*ChkS);
  BindChange(*ButtonR);
}

int32_t TFormDifuse4::ModeIndex() const {
  for (size_t i = 0; i < RadMItems.size(); ++i)
    if (RadMItems[i]->isChecked()) return int32_t(i);
  return 0;
}

void TFormDifuse4::SetModeIndex(int32_t AIndex) {
  // A remembered mode outside 0 to 2 falls back to item 0, e.g. 5 shows "通常(&N)".
  if (AIndex < 0 || AIndex >= int32_t(RadMItems.size())) AIndex = 0;
  RadMItems[size_t(AIndex)]->setChecked(true);
}

void TFormDifuse4::ReadControls() {
  // Clearing the record first leaves every field not written below at zero.
  FCurParam = sFltObj4{};
  FCurParam.data0.all = FilterRoundNum(R.Num.GetValue());
  FCurParam.data1.all = ModeIndex();
  // The unsigned clock value is stored as the 32-bit signed field, so a seed above INT32_MAX turns
  // negative.
  FCurParam.data2.all = int32_t(FSeed);
  FCurParam.data3.b0 = ChkS->isChecked() ? 1 : 0;
  FCurParam.data3.b2 = uint8_t(FilterLayerLock(FltMngr));
}

void TFormDifuse4::LoadLastParams() {
  SetFilterNumRow(R, float(Difuse4Last().range));
  SetModeIndex(Difuse4Last().mode);
  ChkS->setChecked(Difuse4Last().radial);
  SetPreviewChecked(Difuse4Last().preview);
  FSeed = UIClockMs();
}

int32_t TFormDifuse4::SyncControl(const void* ASender) {
  // Toggles, radios and reseeding preview at once; only the range row goes through
  // SyncFilterNumRow and its delayed update.
  if (ASender == ChkS) return kFilterUpdateNow;
  for (const QRadioButton* item : RadMItems)
    if (ASender == item) return kFilterUpdateNow;
  if (ASender == ButtonR) {
    FSeed = UIClockMs();
    return kFilterUpdateNow;
  }
  return SyncFilterNumRow(ASender, R);
}

void TFormDifuse4::StoreLastParams() {
  // Reads FCurParam rather than the controls, so it holds what the last ReadControls packed, which
  // is the rounded range.
  Difuse4Last().range = FCurParam.data0.all;
  Difuse4Last().mode = FCurParam.data1.all;
  Difuse4Last().radial = FCurParam.data3.b0 != 0;
  Difuse4Last().preview = GetPreviewChecked();
}

bool showDifuse4Dialog(sFltObj4& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormDifuse4>(AParam, ACore);
}

bool loadLastDifuse4Params(sFltObj4& AParam, CFlt4Core& ACore) {
  AParam = sFltObj4{};
  AParam.data0.all = Difuse4Last().range;
  AParam.data1.all = Difuse4Last().mode;
  // Each repeat takes a new clock seed rather than a remembered one, the same way LoadLastParams
  // does.
  AParam.data2.all = int32_t(UIClockMs());
  AParam.data3.b0 = Difuse4Last().radial ? 1 : 0;
  AParam.data3.b2 = uint8_t(FilterLayerLock(&ACore));
  return true;
}
