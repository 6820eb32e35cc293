// "ぼかし(ガウス)": the sigma of the Gaussian blur, with a preview pane.
#pragma once

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"

class TFormGaussianBlur4 : public TFormFilterOf<sFltObj2, TFormFilterPreview> {
 public:
  explicit TFormGaussianBlur4(QWidget* AOwner = nullptr);

  // "量(&A)": 0.1 to 10 in steps of 0.1; the record takes it unrounded.
  TFilterNumRow A;

  void ReadControls() override;
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;
};

// The values of the last confirmed Gaussian blur: the amount (1 at start)
// and the preview switch (on).
struct SGaussianBlur4Last {
  float amount = 1.0f;
  bool preview = true;
};
[[nodiscard]] SGaussianBlur4Last& GaussianBlur4Last();
