// The dialogs of the geometric distortions, each with a preview pane:
// "極座標" (polar coordinates), "波" (wave) and "渦巻き" (twirl). Their show
// and fill functions are declared in filterDialogs.h.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <cstdint>

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"

class TFormPolarCoordinates4 : public TFormFilterOf<sFltObj2, TFormFilterPreview> {
 public:
  explicit TFormPolarCoordinates4(QWidget* AOwner = nullptr);

  // "モード": item 0 "直交座標を極座標に(&R)", item 1 "極座標を直交座標に(&O)".
  QGroupBox* const RadM;
  QRadioButton* const RadRectToPolar;
  QRadioButton* const RadPolarToRect;

  // The checked item, -1 when none is.
  [[nodiscard]] int32_t ItemIndex() const;
  // Checks item AIndex; any other index leaves none checked.
  void SetItemIndex(int32_t AIndex);

  void ReadControls() override;
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;

 private:
  QButtonGroup FGroup;
};

// The last confirmed mode byte (0 at start; 255 stands for no item) and the
// preview switch (on).
struct SPolarCoordinates4Last {
  uint8_t mode = 0;
  bool preview = true;
};
[[nodiscard]] SPolarCoordinates4Last& PolarCoordinates4Last();

class TFormWave4 : public TFormFilterOf<sFltObj2, TFormFilterPreview> {
 public:
  explicit TFormWave4(QWidget* AOwner = nullptr);

  // "縦波の数(&N)" 1 to 50, "縦波の強さ(&S)" 0 to 100, "横波の数(&U)" 1 to 50,
  // "横波の強さ(&T)" 0 to 100, "位相(&H)" -999 to 999 folded into -180 to 180
  // (a clockwise dial).
  TFilterNumRow V, E, H, O, A;

  void ReadControls() override;
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;
};

// The last confirmed wave: counts and strengths, the phase in radians, the
// preview switch.
struct SWave4Last {
  int32_t vcount = 1;
  int32_t vstrength = 10;
  int32_t hcount = 1;
  int32_t hstrength = 10;
  Single phase = 0;
  bool preview = true;
};
[[nodiscard]] SWave4Last& Wave4Last();

// Degrees to the radians the wave record carries, and back for the dial.
inline constexpr double kWaveDegToRad = 0.017453292519943295;
inline constexpr double kWaveRadToDeg = 57.29577951308232;

class TFormTwirl4 : public TFormFilterOf<sFltObj2, TFormFilterPreview> {
 public:
  explicit TFormTwirl4(QWidget* AOwner = nullptr);

  // "回転角(&A)": -999 to 999 degrees.
  TFilterNumRow A;

  void ReadControls() override;
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;
};

// The last confirmed angle in degrees (50 at start) and the preview switch.
struct STwirl4Last {
  int32_t angle = 50;
  bool preview = true;
};
[[nodiscard]] STwirl4Last& Twirl4Last();
