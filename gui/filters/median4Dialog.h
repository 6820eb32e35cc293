// "明るさの中間値": the window radius of the median filter, with a preview pane.
#pragma once

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"

class TFormMedian4 : public TFormFilterOf<sFltObj2, TFormFilterPreview> {
 public:
  explicit TFormMedian4(QWidget* AOwner = nullptr);

  // "半径(&R)": 1 to 100 px; the record takes it truncated after adding 0.5.
  TFilterNumRow L;

  // data0.b0 the radius, data0.b1 the layer's transparency lock.
  void ReadControls() override;
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;
};

// The values of the last confirmed median: the radius (8 at start) and the
// preview switch (on).
struct SMedian4Last {
  uint8_t radius = 8;
  bool preview = true;
};
[[nodiscard]] SMedian4Last& Median4Last();
