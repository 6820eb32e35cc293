// "カラーハーフトーン": the dot diameter and the grid angles of red, green and
// blue, with a preview pane. The dialog always opens with the document
// preview off: the halftone is slow on a whole layer.
#pragma once

#include <QGroupBox>

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"

class TFormColorHalftone4 : public TFormFilterOf<sFltObj4, TFormFilterPreview> {
 public:
  explicit TFormColorHalftone4(QWidget* AOwner = nullptr);

  // "直径(&D)": 3 to 255 px.
  TFilterNumRow D;
  // "角度": the grid angles, each typed -999 to 999, folded into -180 to 180,
  // on a dial.
  QGroupBox* const GroupAngle;
  TFilterNumRow R;
  TFilterNumRow G;
  TFilterNumRow B;

  // data0 the diameter, data1 to data3 the angles of red, green and blue.
  void ReadControls() override;
  // The four values; the preview switch stays off.
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;
};

// The values of the last confirmed colour halftone: the diameter (8 at
// start), the angles of red (18), green (72) and blue (0), and the preview
// switch (on; kept, though the dialog does not open with it).
struct SColorHalftone4Last {
  int32_t diameter = 8;
  int32_t red = 18;
  int32_t green = 72;
  int32_t blue = 0;
  bool preview = true;
};
[[nodiscard]] SColorHalftone4Last& ColorHalftone4Last();
