// "レベル補正": the levels filter's dialog. The histogram of the chosen
// channel over an input trackbar (black, middle, white) and an output
// trackbar (black, white); the record holds the five values of the composite
// and of each colour channel, the channel box only chooses which of them the
// number boxes show and edit.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <array>
#include <cstdint>

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"
#include "gui/filters/levelsControls.h"

class TFormLevels4 : public TFormFilterOf<sFltObj6> {
 public:
  explicit TFormLevels4(QWidget* AOwner = nullptr);
  // The edits' exit handlers go first: the value models they read die
  // before the edits, which may still lose the focus while the form closes.
  ~TFormLevels4() override;

  QGroupBox* GroupBoxC = nullptr;
  // "RGB", "R", "G", "B": the channel the boxes show.
  QComboBox* CmbC = nullptr;
  TNumMngr NumIMin, NumIMid, NumIMax, NumOMin, NumOMax;
  TNumEdit* EditIMin = nullptr;
  TNumEdit* EditIMid = nullptr;
  TNumEdit* EditIMax = nullptr;
  TNumEdit* EditOMin = nullptr;
  TNumEdit* EditOMax = nullptr;
  QWidget* _HistogramI = nullptr;
  CHistogram* HistogramI = nullptr;
  TLevelsTrackbar* TrackI = nullptr;
  TLevelsTrackbar* TrackO = nullptr;
  QCheckBox* ChkL = nullptr;
  QPushButton* ButtonD = nullptr;
  QPushButton* ButtonA = nullptr;

  void ReadControls() override;
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

  // The channel box's own handler: the chosen channel's values into the
  // boxes and handles, its histogram shown; the record stays.
  void CmbCChange();
  // The input black or white edit was left: a white not above the black is
  // pushed away from the edit left.
  void EditIExit(const void* ASender);

 protected:
  void StoreLastParams() override;

 private:
  // The defaults into the record's four channels, the boxes and handles, and
  // the remembered linear switch into its box.
  void LoadDefaults();
  // The five handles at the boxes' positions.
  void MoveHandles();
};

// The values of the last confirmed levels: per channel (composite, red,
// green, blue) input black, gamma in hundredths, input white, output black,
// output white; the linear switch and the preview switch (both on at start).
struct SLevels4Last {
  std::array<uint8_t, 4> black{0, 0, 0, 0};
  std::array<uint8_t, 4> gamma{100, 100, 100, 100};
  std::array<uint8_t, 4> white{255, 255, 255, 255};
  std::array<uint8_t, 4> outBlack{0, 0, 0, 0};
  std::array<uint8_t, 4> outWhite{255, 255, 255, 255};
  bool linear = true;
  bool preview = true;
};
[[nodiscard]] SLevels4Last& Levels4Last();
