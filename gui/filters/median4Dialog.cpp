/*
 * Keeps the median dialog's last confirmed radius and preview switch in one static record. Reading
 * the form fills data0 from the radius row. The repeat rebuilds the same record from the stored
 * radius and the core's current lock, without showing any form.
 */
#include "gui/filters/median4Dialog.h"

#include <QString>

SMedian4Last& Median4Last() {
  static SMedian4Last last;
  return last;
}

TFormMedian4::TFormMedian4(QWidget* AOwner) : TFormFilterOf(AOwner) {
  setWindowTitle(QString::fromUtf8("明るさの中間値"));
  SetupFilterNumRow(*this, L, this, "半径(&R)", "px", 16, 244, 208, 1, 100, 1, 4);
}

void TFormMedian4::ReadControls() {
  FCurParam = sFltObj2{};
  // Adding 0.5 before the truncation rounds the row's value, so 7.6 becomes 8.1 and then 8.
  FCurParam.data0.b0 = uint8_t(int32_t(L.Num.GetValue() + 0.5f));
  FCurParam.data0.b1 = uint8_t(FilterLayerLock(FltMngr));
}

void TFormMedian4::LoadLastParams() {
  SetFilterNumRow(L, float(Median4Last().radius));
  SetPreviewChecked(Median4Last().preview);
}

int32_t TFormMedian4::SyncControl(const void* ASender) {
  return SyncFilterNumRow(ASender, L);
}

void TFormMedian4::StoreLastParams() {
  // Reads the record rather than the row, so it keeps what ReadControls last wrote.
  Median4Last().radius = FCurParam.data0.b0;
  Median4Last().preview = GetPreviewChecked();
}

bool showMedian4Dialog(sFltObj2& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormMedian4>(AParam, ACore);
}

bool loadLastMedian4Params(sFltObj2& AParam, CFlt4Core& ACore) {
  AParam = sFltObj2{};
  AParam.data0.b0 = Median4Last().radius;
  AParam.data0.b1 = uint8_t(FilterLayerLock(&ACore));
  return true;
}
