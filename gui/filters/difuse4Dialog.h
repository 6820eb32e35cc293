// "拡散": the range, mode and shape of the diffuse filter, with a preview
// pane. Its seed is drawn as the noise dialog's is (at opening and on
// "再作成(&R)"); the record carries the layer's transparency lock, which the
// filter demands to match.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"

class TFormDifuse4 : public TFormFilterOf<sFltObj4, TFormFilterPreview> {
 public:
  explicit TFormDifuse4(QWidget* AOwner = nullptr);

  // "範囲(&A)": 1 to 255 px.
  TFilterNumRow R;
  // "モード": "通常(&N)", "比較(暗)(&D)", "比較(明)(&L)".
  QGroupBox* const RadM;
  std::array<QRadioButton*, 3> RadMItems{};
  // "放射線状(&S)".
  QCheckBox* const ChkS;
  // "再作成(&R)": a new seed.
  QPushButton* const ButtonR;
  // The pattern's seed: 0 at creation, the clock's time at opening and on
  // ButtonR.
  uint32_t FSeed = 0;

  // The checked mode, 0 to 2 (0 when none is).
  [[nodiscard]] int32_t ModeIndex() const;
  void SetModeIndex(int32_t AIndex);

  // data0 the range, data1 the mode, data2 the seed, data3.b0 radial,
  // data3.b2 the layer's transparency lock.
  void ReadControls() override;
  // Also draws a new seed.
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;
};

// The values of the last confirmed diffuse (the seed is not kept): the range
// (1 at start), the mode (0), radial (off) and the preview switch (on).
struct SDifuse4Last {
  int32_t range = 1;
  int32_t mode = 0;
  bool radial = false;
  bool preview = true;
};
[[nodiscard]] SDifuse4Last& Difuse4Last();
