/*
 * Keeps the mosaic dialog's last confirmed cell size and preview switch in a static record.
 * Reading the form writes the size to data0 and the layer lock to data1. The repeat rebuilds both
 * from the stored size and the core's current lock.
 */
#include "gui/filters/mosaic4Dialog.h"

#include <QString>

SMosaic4Last& Mosaic4Last() {
  static SMosaic4Last last;
  return last;
}

TFormMosaic4::TFormMosaic4(QWidget* AOwner) : TFormFilterOf(AOwner) {
  setWindowTitle(QString::fromUtf8("モザイク"));
  SetupFilterNumRow(*this, L, this, "サイズ(&C)", "px", 16, 244, 208, 2, 255, 2, 4);
}

void TFormMosaic4::ReadControls() {
  FCurParam = sFltObj2{};
  FCurParam.data0.all = FilterRoundNum(L.Num.GetValue());
  FCurParam.data1.all = FilterLayerLock(FltMngr);
}

void TFormMosaic4::LoadLastParams() {
  SetFilterNumRow(L, float(Mosaic4Last().size));
  SetPreviewChecked(Mosaic4Last().preview);
}

int32_t TFormMosaic4::SyncControl(const void* ASender) { return SyncFilterNumRow(ASender, L); }

void TFormMosaic4::StoreLastParams() {
  // Takes the size from the record, so it must follow ReadControls.
  Mosaic4Last().size = FCurParam.data0.all;
  Mosaic4Last().preview = GetPreviewChecked();
}

bool showMosaic4Dialog(sFltObj2& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormMosaic4>(AParam, ACore);
}

bool loadLastMosaic4Params(sFltObj2& AParam, CFlt4Core& ACore) {
  AParam = sFltObj2{};
  AParam.data0.all = Mosaic4Last().size;
  AParam.data1.all = FilterLayerLock(&ACore);
  return true;
}
