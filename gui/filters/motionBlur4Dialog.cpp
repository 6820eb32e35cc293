/*
 * Keeps the motion blur dialog's last confirmed angle, distance and preview switch in a static
 * record. The form packs the distance, the fixed method and the angle into data0. The repeat
 * rebuilds the same fields from the stored values without reading the core.
 */
#include "gui/filters/motionBlur4Dialog.h"

#include <QString>

#include "gui/filters/filterRowShapes.h"

SMotionBlur4Last& MotionBlur4Last() {
  static SMotionBlur4Last last;
  return last;
}

TFormMotionBlur4::TFormMotionBlur4(QWidget* AOwner) : TFormFilterOf(AOwner) {
  setWindowTitle(QString::fromUtf8("ぼかし(移動)"));
  resize(344, 340);
  // Angles from -999 to 999 still fit the int16 field they are stored in.
  SetupFilterNumRow(*this, A, this, "角度(&A)", "°", 16, 252, 208, -999, 999, 0, 4);
  MakeFilterAngleRow(A, 184, 242, 40);
  SetupFilterNumRow(*this, M, this, "量(&D)", "px", 16, 292, 208, 1, 100, 1, 4);
}

void TFormMotionBlur4::ReadControls() {
  FCurParam = sFltObj2{};
  FCurParam.data0.b0 = uint8_t(FilterRoundNum(M.Num.GetValue()));
  FCurParam.data0.b1 = kMotionBlur4DialogMethod;
  FCurParam.data0.s1 = int16_t(FilterRoundNum(A.Num.GetValue()));
}

void TFormMotionBlur4::LoadLastParams() {
  SetFilterNumRow(A, float(MotionBlur4Last().angle));
  SetFilterNumRow(M, float(MotionBlur4Last().distance));
  SetPreviewChecked(MotionBlur4Last().preview);
}

int32_t TFormMotionBlur4::SyncControl(const void* ASender) {
  return SyncFilterNumRows(ASender, {&A, &M});
}

void TFormMotionBlur4::StoreLastParams() {
  // Read from the record after ReadControls, so the stored angle is the rounded one.
  MotionBlur4Last().angle = FCurParam.data0.s1;
  MotionBlur4Last().distance = FCurParam.data0.b0;
  MotionBlur4Last().preview = GetPreviewChecked();
}

bool showMotionBlur4Dialog(sFltObj2& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormMotionBlur4>(AParam, ACore);
}

bool loadLastMotionBlur4Params(sFltObj2& AParam, CFlt4Core& /*ACore*/) {
  AParam = sFltObj2{};
  // The row keeps the distance within 1 to 100, so the byte cast loses nothing.
  AParam.data0.b0 = uint8_t(MotionBlur4Last().distance);
  AParam.data0.b1 = kMotionBlur4DialogMethod;
  AParam.data0.s1 = int16_t(MotionBlur4Last().angle);
  return true;
}
