// The dialogs of the filters that paint a pattern of their own: "タイル"
// (tiles, with a preview pane), "雲模様・岩模様" (clouds and rocks) and
// "プラズマ" (plasma). Their show and fill functions are declared in
// filterDialogs.h.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"
#include "gui/toolwindow/colorCell.h"
#include "main/ui/color32.h"
#include "main/ui/colorPickerValue.h"

// ---- The tool window's drawing and background colours (the filter
// commands' colour hook, main/filters/filterCommands.h) as colour cell
// values: the tiles and clouds dialogs start their first two cells from them.
struct SFilterToolPickerColors {
  TColorPickerValue foreground;
  TColorPickerValue background;
};
[[nodiscard]] SFilterToolPickerColors FilterToolPickerColors();

// A record's colour word from a cell: blue, green, red of the cell's colour
// and AAlpha in the top byte.
[[nodiscard]] int32_t FilterCellColorWord(const TPickerColorCell& ACell, uint8_t AAlpha = 255);

class TFormTiles4 : public TFormFilterOf<sFltObj4, TFormFilterPreview> {
 public:
  explicit TFormTiles4(QWidget* AOwner = nullptr);

  // "形状": "正方形(&S)" and "三角形(&T)".
  QGroupBox* const GrpShape;
  QRadioButton* const RadS;
  QRadioButton* const RadT;
  // "幅(&W)" 8 to 512 px.
  TFilterNumRow W;
  // "色1", "色2" and the third colour switched by "色3(&C)"; their opacities
  // "不透明度&1".."不透明度&3" in percent.
  TPickerColorCell* const Color1;
  TPickerColorCell* const Color2;
  QCheckBox* const Chk3;
  TPickerColorCell* const Color3;
  TFilterNumRow O1, O2, O3;

  void ReadControls() override;
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;

 private:
  // The third colour's cell, opacity and caption follow Chk3.
  void UpdateThirdColorEnabled();
  QLabel* FLabelColor1 = nullptr;
  QLabel* FLabelColor2 = nullptr;
  QButtonGroup FShapeGroup;
};

// The last confirmed tiles: shape (square), third colour (off), width (32),
// the three colours (black) and their opacity bytes (255), preview (on).
struct STiles4Last {
  bool square = true;
  bool third = false;
  int32_t width = 32;
  std::array<TColor32, 3> colors{MakeColor32(0, 0, 0, 255), MakeColor32(0, 0, 0, 255),
                                 MakeColor32(0, 0, 0, 255)};
  std::array<uint8_t, 3> opacities{255, 255, 255};
  bool preview = true;
};
[[nodiscard]] STiles4Last& Tiles4Last();

class TFormClouds4 : public TFormFilterOf<sFltObj6, TFormFilter> {
 public:
  explicit TFormClouds4(QWidget* AOwner = nullptr);

  // "種類": "雲模様(&C)" (kind 0) and "岩模様(&O)" (kind 1).
  QGroupBox* const GrpKind;
  QRadioButton* const RadC;
  QRadioButton* const RadR;
  // "コントラスト(&N)" 1 to 1000 (100 at the trackbar's middle); "柔らかさ(&S)"
  // 1 to 100, for rocks only.
  TFilterNumRow C, S;
  // "色1" and "色2".
  TPickerColorCell* const FCell1;
  TPickerColorCell* const FCell2;
  // "ラップアラウンド(&W)" enables the pattern size in GrpSize: "幅(&I)" and
  // "高さ(&H)", 20 px to the layer's size.
  QCheckBox* const CheckA;
  QWidget* const GrpSize;
  TFilterNumRow NumW, NumH;
  // "初期値(&D)" and "再作成(&R)" (a new seed).
  QPushButton* const ButtonD;
  QPushButton* const ButtonR;

  // The pattern's seed: 0 at creation, the clock at opening and on ButtonR.
  uint32_t FSeed = 0;

  // 0 clouds, 1 rocks.
  [[nodiscard]] int32_t Kind() const { return RadR->isChecked() ? 1 : 0; }

  void ReadControls() override;
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;

 private:
  void UpdateKindEnabled();
  void UpdateSizeEnabled();
  // The kind the contrast model shows now.
  int32_t FShownKind = 0;
  QButtonGroup FKindGroup;
};

inline constexpr int32_t kClouds4Clouds = 0;
inline constexpr int32_t kClouds4Rocks = 1;

// The last confirmed clouds and rocks: colour A (the record's first word,
// "色2"; black), colour B ("色1"; white), kind (clouds), pattern size (256 x
// 256), contrast per kind (100 each), wrap-around (on), softness (50),
// preview (on).
struct SClouds4Last {
  TColor32 colorA = MakeColor32(0, 0, 0, 255);
  TColor32 colorB = MakeColor32(255, 255, 255, 255);
  int32_t kind = kClouds4Clouds;
  int32_t width = 256;
  int32_t height = 256;
  std::array<int32_t, 2> contrast{100, 100};
  bool wrap = true;
  int32_t softness = 50;
  bool preview = true;
};
[[nodiscard]] SClouds4Last& Clouds4Last();

class TFormPlasma4 : public TFormFilterOf<sFltObj4, TFormFilter> {
 public:
  explicit TFormPlasma4(QWidget* AOwner = nullptr);

  // "種類": "カラー(&C)" and "モノクロ(&G)".
  QGroupBox* const GrpKind;
  QRadioButton* const RadC;
  QRadioButton* const RadG;
  // "コントラスト(&N)" 1 to 1000 %, 100 at the trackbar's middle.
  TFilterNumRow C;
  // "演算モード(&M)": the blend modes from bmStandard to bmLuminosity.
  QComboBox* const CmbM;
  // "不透明度(&O)" 1 to 100 %.
  TFilterNumRow O;
  // "再作成(&R)": a new seed.
  QPushButton* const BtnR;

  uint32_t FSeed = 0;

  void ReadControls() override;
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;

 private:
  QButtonGroup FKindGroup;
};

// The last confirmed plasma: monochrome (off), contrast percentage (100),
// blend mode as list index + 1 (1), opacity percentage (100), preview (on).
struct SPlasma4Last {
  bool mono = false;
  int32_t contrast = 100;
  int32_t mode = 1;
  int32_t opacity = 100;
  bool preview = true;
};
[[nodiscard]] SPlasma4Last& Plasma4Last();
