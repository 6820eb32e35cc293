// "カラーバランス": the red, green and blue exponents of the colour balance,
// 0.5 to 2.0 with 1.0 in the middle of the trackbars, optionally moved
// together.
#pragma once

#include <QCheckBox>
#include <QPushButton>

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"

class TFormGamma4 : public TFormFilterOf<sFltObj4> {
 public:
  explicit TFormGamma4(QWidget* AOwner = nullptr);

  // "&R", "&G", "&B": 0.5 to 2.0, step 0.01.
  TFilterNumRow R;
  TFilterNumRow G;
  TFilterNumRow B;
  // "トラックバーの同期(&S)": a change of one value moves the other two. Not
  // bound to the change handler: switching it recomputes nothing.
  QCheckBox* const ChkS;
  // "初期値(&E)": the three values 1.0, the synchronisation off.
  QPushButton* const ButtonD;

  void ReadControls() override;
  // The values open neutral (1.0); the synchronisation and the preview
  // switch are the remembered ones.
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;
};

// The values of the last confirmed colour balance.
struct SGamma4Last {
  float red = 1.0f;
  float green = 1.0f;
  float blue = 1.0f;
  bool sync = false;
  bool preview = true;
};
[[nodiscard]] SGamma4Last& Gamma4Last();
