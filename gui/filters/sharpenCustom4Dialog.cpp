/*
 * Connects the detailed-sharpen form to a process-wide memory of its last amount and preview
 * switch. ReadControls writes the row's float into data0._float of a cleared sFltObj2.
 * StoreLastParams records it with the switch, and loadLastSharpenCustom4Params replays it with no
 * form.
 */
#include "gui/filters/sharpenCustom4Dialog.h"

#include <QString>

SSharpenCustom4Last& SharpenCustom4Last() {
  static SSharpenCustom4Last last;
  return last;
}

TFormSharpenCustom4::TFormSharpenCustom4(QWidget* AOwner) : TFormFilterOf(AOwner) {
  setWindowTitle(QString::fromUtf8("シャープ(カスタム)"));
  SetupFilterNumRow(*this, A, this, "量(&A)", "", 16, 244, 208, 0, 1, 0.3f, 8, "%.6g");
  // SetAmount gives the row its step, so the amount moves in hundredths across the 0 to 1 range.
  A.Num.SetAmount(0.01f);
}

void TFormSharpenCustom4::ReadControls() {
  FCurParam = sFltObj2{};
  FCurParam.data0._float = A.Num.GetValue();
}

// Nothing sets the row here, so each opening shows the setup's 0.3, while StoreLastParams still
// updates the remembered amount.
void TFormSharpenCustom4::LoadLastParams() {
  SetPreviewChecked(SharpenCustom4Last().preview);
}

int32_t TFormSharpenCustom4::SyncControl(const void* ASender) {
  return SyncFilterNumRow(ASender, A);
}

void TFormSharpenCustom4::StoreLastParams() {
  SharpenCustom4Last().amount = FCurParam.data0._float;
  SharpenCustom4Last().preview = GetPreviewChecked();
}

bool showSharpenCustom4Dialog(sFltObj2& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormSharpenCustom4>(AParam, ACore);
}

bool loadLastSharpenCustom4Params(sFltObj2& AParam, CFlt4Core& /*ACore*/) {
  AParam = sFltObj2{};
  AParam.data0._float = SharpenCustom4Last().amount;
  return true;
}
