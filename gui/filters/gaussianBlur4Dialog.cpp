/*
 * Runs the Gaussian blur dialog, whose single float amount goes to data0 of an sFltObj2 record.
 * LoadLastParams fills the row and the preview switch from a function-local static, and
 * ReadControls packs the record. StoreLastParams copies the record back into the static.
 * loadLastGaussianBlur4Params fills a record from the static without showing the form.
 */
#include "gui/filters/gaussianBlur4Dialog.h"

#include <QString>

SGaussianBlur4Last& GaussianBlur4Last() {
  static SGaussianBlur4Last last;
  return last;
}

TFormGaussianBlur4::TFormGaussianBlur4(QWidget* AOwner) : TFormFilterOf(AOwner) {
  setWindowTitle(QString::fromUtf8("ぼかし(ガウス)"));
  SetupFilterNumRow(*this, A, this, "量(&A)", "", 16, 244, 208, 0.1f, 10, 1, 6, "%.4g");
  A.Num.SetAmount(0.1f);
}

void TFormGaussianBlur4::ReadControls() {
  // Clearing the record keeps its other fields zero.
  FCurParam = sFltObj2{};
  FCurParam.data0._float = A.Num.GetValue();
}

void TFormGaussianBlur4::LoadLastParams() {
  SetFilterNumRow(A, GaussianBlur4Last().amount);
  SetPreviewChecked(GaussianBlur4Last().preview);
}

int32_t TFormGaussianBlur4::SyncControl(const void* ASender) {
  return SyncFilterNumRow(ASender, A);
}

void TFormGaussianBlur4::StoreLastParams() {
  GaussianBlur4Last().amount = FCurParam.data0._float;
  GaussianBlur4Last().preview = GetPreviewChecked();
}

bool showGaussianBlur4Dialog(sFltObj2& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormGaussianBlur4>(AParam, ACore);
}

bool loadLastGaussianBlur4Params(sFltObj2& AParam, CFlt4Core& /*ACore*/) {
  AParam = sFltObj2{};
  AParam.data0._float = GaussianBlur4Last().amount;
  return true;
}
