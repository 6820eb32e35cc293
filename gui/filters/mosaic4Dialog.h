// "モザイク": the cell size of the mosaic filter, with a preview pane.
#pragma once

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"

class TFormMosaic4 : public TFormFilterOf<sFltObj2, TFormFilterPreview> {
 public:
  explicit TFormMosaic4(QWidget* AOwner = nullptr);

  // "サイズ(&C)": 2 to 255 px.
  TFilterNumRow L;

  void ReadControls() override;
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;
};

// The values of the last confirmed mosaic: the cell size (16 at start) and
// the preview switch (on).
struct SMosaic4Last {
  int32_t size = 16;
  bool preview = true;
};
[[nodiscard]] SMosaic4Last& Mosaic4Last();
