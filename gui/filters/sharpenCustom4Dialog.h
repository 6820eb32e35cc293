// "シャープ(カスタム)": the amount of the detailed sharpen, with a preview
// pane. The dialog always opens at the form's amount 0.3; the remembered
// amount serves only the repeat.
#pragma once

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"

class TFormSharpenCustom4 : public TFormFilterOf<sFltObj2, TFormFilterPreview> {
 public:
  explicit TFormSharpenCustom4(QWidget* AOwner = nullptr);

  // "量(&A)": 0 to 1 in steps of 0.01; the record takes it unrounded.
  TFilterNumRow A;

  void ReadControls() override;
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;
};

// The values of the last confirmed detailed sharpen: the amount (0.3 at
// start) and the preview switch (on).
struct SSharpenCustom4Last {
  float amount = 0.3f;
  bool preview = true;
};
[[nodiscard]] SSharpenCustom4Last& SharpenCustom4Last();
