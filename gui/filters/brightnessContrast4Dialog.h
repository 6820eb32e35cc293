// "明るさ・コントラスト": brightness and contrast, each -100 to 100, and the
// linear switch.
#pragma once

#include <QCheckBox>
#include <QPushButton>

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"

class TFormBrightnessContrast4 : public TFormFilterOf<sFltObj4> {
 public:
  explicit TFormBrightnessContrast4(QWidget* AOwner = nullptr);

  // "明るさ(&B)" and "コントラスト(&C)": -100 to 100.
  TFilterNumRow B;
  TFilterNumRow C;
  // "リニア(&L)".
  QCheckBox* const ChkL;
  // "初期値(&R)": both values 0, the linear switch off.
  QPushButton* const ButtonD;

  void ReadControls() override;
  // The values open neutral (0 and 0); the linear and the preview switch are
  // the remembered ones.
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;
};

// The values of the last confirmed brightness and contrast.
struct SBrightnessContrast4Last {
  int32_t brightness = 0;
  int32_t contrast = 0;
  bool linear = false;
  bool preview = true;
};
[[nodiscard]] SBrightnessContrast4Last& BrightnessContrast4Last();
