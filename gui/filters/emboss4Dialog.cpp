/*
 * Builds the emboss dialog with angle, height and amount rows and passes their values through an
 * sFltObj4. The angle flips sign between the screen and the record in both directions:
 * ReadControls and the repeat fill negate it, and StoreLastParams negates it back. The height goes
 * over as an unrounded float, and the amount is rounded to an integer.
 */
#include "gui/filters/emboss4Dialog.h"

#include <QString>

#include "gui/filters/filterRowShapes.h"

SEmboss4Last& Emboss4Last() {
  static SEmboss4Last last;
  return last;
}

TFormEmboss4::TFormEmboss4(QWidget* AOwner) : TFormFilterOf(AOwner) {
  setWindowTitle(QString::fromUtf8("エンボス"));
  resize(344, 380);
  SetupFilterNumRow(*this, A, this, "角度(&A)", "°", 16, 252, 208, -999, 999, 0, 4);
  // A 40 px dial beside the angle edit.
  MakeFilterAngleRow(A, 184, 242, 40);
  SetupFilterNumRow(*this, H, this, "高さ(&H)", "px", 16, 292, 208, 0.1f, 100, 1, 8, "%0.6g");
  SetupFilterNumRow(*this, M, this, "量(&M)", "%", 16, 336, 208, 1, 500, 100, 4);
  MakeFilterCentredRow(M, 100);
}

void TFormEmboss4::ReadControls() {
  FCurParam = sFltObj4{};
  // The shown angle is negated, e.g. 120 becomes -120 in the record.
  FCurParam.data0.all = -FilterRoundNum(A.Num.GetValue());
  FCurParam.data1._float = H.Num.GetValue();
  FCurParam.data2.all = FilterRoundNum(M.Num.GetValue());
}

void TFormEmboss4::LoadLastParams() {
  SetFilterNumRow(A, float(Emboss4Last().angle));
  SetFilterNumRow(H, Emboss4Last().height);
  SetFilterNumRow(M, float(Emboss4Last().amount));
  SetPreviewChecked(Emboss4Last().preview);
}

int32_t TFormEmboss4::SyncControl(const void* ASender) {
  return SyncFilterNumRows(ASender, {&A, &H, &M});
}

void TFormEmboss4::StoreLastParams() {
  // Negates again so that the remembered angle keeps the shown sign: -(-120) = 120.
  Emboss4Last().angle = -FCurParam.data0.all;
  Emboss4Last().height = FCurParam.data1._float;
  Emboss4Last().amount = FCurParam.data2.all;
  Emboss4Last().preview = GetPreviewChecked();
}

bool showEmboss4Dialog(sFltObj4& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormEmboss4>(AParam, ACore);
}

// The core is unused because this record has no lock byte.
bool loadLastEmboss4Params(sFltObj4& AParam, CFlt4Core& /*ACore*/) {
  AParam = sFltObj4{};
  AParam.data0.all = -Emboss4Last().angle;
  AParam.data1._float = Emboss4Last().height;
  AParam.data2.all = Emboss4Last().amount;
  return true;
}
