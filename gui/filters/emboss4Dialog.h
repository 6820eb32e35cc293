// "エンボス": the light's angle, the height and the amount of the emboss, with
// a preview pane. The record holds the negated angle; the dialog shows and
// remembers the angle as the user sees it.
#pragma once

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"

class TFormEmboss4 : public TFormFilterOf<sFltObj4, TFormFilterPreview> {
 public:
  explicit TFormEmboss4(QWidget* AOwner = nullptr);

  // "角度(&A)": typed -999 to 999, folded into -180 to 180; a dial.
  TFilterNumRow A;
  // "高さ(&H)": 0.1 to 100 px; the record takes it unrounded.
  TFilterNumRow H;
  // "量(&M)": 1 to 500 %, 100 at the slider's middle.
  TFilterNumRow M;

  // data0 the negated angle, data1 the height (float), data2 the amount.
  void ReadControls() override;
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;
};

// The values of the last confirmed emboss: the angle as the dialog shows it
// (120 at start), the height (3), the amount (100) and the preview switch
// (on).
struct SEmboss4Last {
  int32_t angle = 120;
  float height = 3.0f;
  int32_t amount = 100;
  bool preview = true;
};
[[nodiscard]] SEmboss4Last& Emboss4Last();
