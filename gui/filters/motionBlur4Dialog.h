// "ぼかし(移動)": the angle and distance of the motion blur, with a preview
// pane. The one dialog whose preview switch starts off.
#pragma once

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"

class TFormMotionBlur4 : public TFormFilterOf<sFltObj2, TFormFilterPreview> {
 public:
  explicit TFormMotionBlur4(QWidget* AOwner = nullptr);

  // "角度(&A)": typed -999 to 999, folded into -180 to 180; a dial.
  TFilterNumRow A;
  // "量(&D)": 1 to 100 px.
  TFilterNumRow M;

  // data0.b0 the distance, data0.b1 the saturating two-point method (2),
  // data0.s1 the angle.
  void ReadControls() override;
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;
};

// The sampling method the dialog always writes: two-point samples that
// saturate.
inline constexpr uint8_t kMotionBlur4DialogMethod = 2;

// The values of the last confirmed motion blur: angle (0 at start), distance
// (1) and the preview switch (off).
struct SMotionBlur4Last {
  int32_t angle = 0;
  int32_t distance = 1;
  bool preview = false;
};
[[nodiscard]] SMotionBlur4Last& MotionBlur4Last();
