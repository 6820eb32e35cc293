// "ノイズ": the amount and kind of the noise, with a preview pane. The seed of
// the pattern is drawn from the millisecond clock when the dialog opens and
// on "再作成(&R)", and travels in the record, so the pane, the document
// preview, the confirmed run and its replay show one pattern.
#pragma once

#include <QCheckBox>
#include <QPushButton>

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"

class TFormNoise4 : public TFormFilterOf<sFltObj4, TFormFilterPreview> {
 public:
  explicit TFormNoise4(QWidget* AOwner = nullptr);

  // "量(&A)": 0 to 512.
  TFilterNumRow A;
  // "グレースケール(&M)".
  QCheckBox* const ChkG;
  // "再作成(&R)": a new seed.
  QPushButton* const ButtonR;
  // The pattern's seed: 0 at creation, the clock's time at opening and on
  // ButtonR.
  uint32_t FSeed = 0;

  // data0 the amount, data1 1 for grayscale, data2 the seed.
  void ReadControls() override;
  // Also draws a new seed.
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;
};

// The values of the last confirmed noise (the seed is not kept): the amount
// (1 at start), grayscale (off) and the preview switch (on).
struct SNoise4Last {
  int32_t amount = 1;
  bool grayscale = false;
  bool preview = true;
};
[[nodiscard]] SNoise4Last& Noise4Last();
