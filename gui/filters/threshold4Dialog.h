// "モノクロ 2 階調": the two-level threshold's dialog, with the histogram of
// the pixels to be filtered and an automatic threshold halfway between their
// lowest and highest luminance.
#pragma once

#include <QPushButton>

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"
#include "gui/filters/levelsControls.h"

class TFormThreshold4 : public TFormFilterOf<sFltObj2> {
 public:
  explicit TFormThreshold4(QWidget* AOwner = nullptr);

  QWidget* _HistogramY = nullptr;
  CHistogram* HistogramY = nullptr;
  // "しきい値(&T)": 1 to 255.
  TFilterNumRow T;
  QPushButton* ButtonD = nullptr;
  QPushButton* ButtonA = nullptr;

  void ReadControls() override;
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;
};

// The values of the last confirmed threshold: the threshold (128 at start)
// and the preview switch (on).
struct SThreshold4Last {
  int32_t threshold = 128;
  bool preview = true;
};
[[nodiscard]] SThreshold4Last& Threshold4Last();
