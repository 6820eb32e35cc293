// "色相・彩度": hue shift, saturation and lightness, with the monotone and the
// linear switch.
#pragma once

#include <QCheckBox>
#include <QPushButton>

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"

class TFormHueSaturation4 : public TFormFilterOf<sFltObj4> {
 public:
  explicit TFormHueSaturation4(QWidget* AOwner = nullptr);

  // "色相(&H)": typed -999 to 999, folded into -180 to 180.
  TFilterNumRow H;
  // "彩度(&S)": -100 to 100, 0 to 100 while monotone.
  TFilterNumRow S;
  // "明度(&L)": -100 to 100.
  TFilterNumRow L;
  // "モノトーン(&C)": the saturation's range changes and the value is read
  // again from the trackbar, which stays where it is.
  QCheckBox* const ChkM;
  // "リニア(&I)".
  QCheckBox* const ChkL;
  // "初期値(&R)": every value 0, both switches off.
  QPushButton* const ButtonD;

  void ReadControls() override;
  // The values open at 0 and monotone off; the linear and the preview switch
  // are the remembered ones.
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;

 private:
  // The saturation's minimum for the monotone switch as it stands.
  void ApplyMonotoneRange();
};

// The values of the last confirmed hue and saturation.
struct SHueSaturation4Last {
  int32_t hue = 0;
  int32_t saturation = 0;
  int32_t lightness = 0;
  bool monotone = false;
  bool linear = false;
  bool preview = true;
};
[[nodiscard]] SHueSaturation4Last& HueSaturation4Last();
