/*
 * Wires the posterize form to a process-wide memory of the last confirmed levels and preview
 * switch. LoadLastParams fills the row and the switch from it, ReadControls writes the rounded
 * levels into data0 of a cleared sFltObj2, and StoreLastParams copies them back.
 * loadLastPosterize4Params rebuilds the record from that memory alone and always reports success.
 */
#include "gui/filters/posterize4Dialog.h"

#include <QString>

SPosterize4Last& Posterize4Last() {
  static SPosterize4Last last;
  return last;
}

TFormPosterize4::TFormPosterize4(QWidget* AOwner) : TFormFilterOf(AOwner) {
  setWindowTitle(QString::fromUtf8("ポスタリゼーション"));
  SetupFilterNumRow(*this, L, this, "段階(&L)", "", 16, 244, 208, 2, 254, 2, 4);
}

void TFormPosterize4::ReadControls() {
  FCurParam = sFltObj2{};
  FCurParam.data0.all = FilterRoundNum(L.Num.GetValue());
}

void TFormPosterize4::LoadLastParams() {
  SetFilterNumRow(L, float(Posterize4Last().levels));
  SetPreviewChecked(Posterize4Last().preview);
}

int32_t TFormPosterize4::SyncControl(const void* ASender) {
  return SyncFilterNumRow(ASender, L);
}

void TFormPosterize4::StoreLastParams() {
  Posterize4Last().levels = FCurParam.data0.all;
  Posterize4Last().preview = GetPreviewChecked();
}

bool showPosterize4Dialog(sFltObj2& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormPosterize4>(AParam, ACore);
}

bool loadLastPosterize4Params(sFltObj2& AParam, CFlt4Core& /*ACore*/) {
  AParam = sFltObj2{};
  AParam.data0.all = Posterize4Last().levels;
  return true;
}
