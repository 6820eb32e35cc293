// "ポスタリゼーション": the number of levels, with a preview pane.
#pragma once

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"

class TFormPosterize4 : public TFormFilterOf<sFltObj2, TFormFilterPreview> {
 public:
  explicit TFormPosterize4(QWidget* AOwner = nullptr);

  // "段階(&L)": 2 to 254.
  TFilterNumRow L;

  void ReadControls() override;
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;
};

// The values of the last confirmed posterize: the number of levels (4 at
// start) and the preview switch (on).
struct SPosterize4Last {
  int32_t levels = 4;
  bool preview = true;
};
[[nodiscard]] SPosterize4Last& Posterize4Last();
