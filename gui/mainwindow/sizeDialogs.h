// The canvas-size dialog (TFormImageSize, "画像サイズ") with its anchor
// picker (TSizePositionControl) and the resolution dialog (TFormResolution,
// "画像解像度", or "拡大縮小" as a pure scaling dialog). The forms bind their
// edits, unit lists and check boxes to the headless models of
// main/shell/sizeDialogModel.h and add only the window.
//
// The entry functions create the dialog without an owner, fill it, run it
// through the modal runner and free it; they write back only on OK when
// something changed. InstallSizeDialogs makes the document window's canvas
// size and resolution commands ask these dialogs.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>
#include <array>
#include <cstdint>

#include "gui/widgets/baseForms.h"
#include "gui/widgets/numEdit.h"
#include "main/raster/geomRecords.h"
#include "main/shell/sizeDialogModel.h"

// The places of the dialogs' controls in their client areas.
namespace sizeDialogLayout {
inline constexpr QRect kLblSizeCaption{8, 8, 76, 14};
inline constexpr QRect kLblSize{88, 8, 120, 14};
inline constexpr QRect kGroupPixel{8, 28, 200, 72};
inline constexpr QRect kGroupSize{8, 104, 200, 72};
// Inside a group: the two rows.
inline constexpr QRect kRowLabel1{8, 20, 56, 14};
inline constexpr QRect kRowEdit1{68, 18, 64, 20};
inline constexpr QRect kRowUnit1{136, 18, 56, 20};
inline constexpr int32_t kRowStep = 26;
inline constexpr QRect kChkRelation{8, 184, 120, 18};
inline constexpr QRect kBoxPosition{216, 104, 84, 84};
inline constexpr QSize kImageSizeClient{320, 212};
// The resolution dialog's rows below the groups.
inline constexpr QRect kChkConstraint{8, 184, 160, 18};
inline constexpr QRect kLblResolution{8, 212, 64, 14};
inline constexpr QRect kEdtResolution{76, 210, 64, 20};
inline constexpr QRect kLblResolutionUnit{144, 212, 64, 14};
inline constexpr QSize kResolutionClient{320, 240};
// A scaling dialog has no resolution row.
inline constexpr int32_t kScalingShorter = 28;
}  // namespace sizeDialogLayout

// Nine cells inside a sunken edge; a left press picks the cell under it.
class TSizePositionControl : public QWidget {
 public:
  explicit TSizePositionControl(QWidget* AParent = nullptr);

  [[nodiscard]] TImageSizePosition Position() const { return FPosition; }
  void SetPosition(TImageSizePosition AValue);
  [[nodiscard]] const std::array<TRect, 9>& PositionRects() const { return FPositionRect; }

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;

 private:
  TImageSizePosition FPosition = ispCenterMiddle;
  std::array<TRect, 9> FPositionRect{};
};

// The two groups both dialogs share: "ピクセル" with the pixel width and
// height, "画像サイズ" with the sides in a unit of their lists.
class TSizeDialogControls {
 public:
  TSizeDialogControls(QWidget& AForm, TSizeDialogBase& AModel);

  QLabel* const LblSizeCaption;
  QLabel* const LblSize;
  QGroupBox* const GroupPixel;
  QLabel* const LblPixelW;
  TNumEdit* const EdtPixelW;
  QLabel* const LblPixelWUnit;
  QLabel* const LblPixelH;
  TNumEdit* const EdtPixelH;
  QLabel* const LblPixelHUnit;
  QGroupBox* const GroupSize;
  QLabel* const LblWidth;
  TNumEdit* const EdtWidth;
  QComboBox* const CmbWidth;
  QLabel* const LblHeight;
  TNumEdit* const EdtHeight;
  QComboBox* const CmbHeight;
};

class TFormImageSize : public TDialogBaseForm {
 public:
  explicit TFormImageSize(QWidget* AOwner = nullptr);
  TFormImageSize(const TFormImageSize&) = delete;
  TFormImageSize& operator=(const TFormImageSize&) = delete;

  // The current size and the document's resolution.
  void Init(int32_t AWidth, int32_t AHeight, int32_t ADpi);

  TImageSizeModel Model;
  TSizeDialogControls Controls;
  QCheckBox* const ChkRelation;
  QWidget* const BoxPosition;
  TSizePositionControl* const FPosition;

 private:
  void Refresh();
};

class TFormResolution : public TDialogBaseForm {
 public:
  // AMode 1: a pure scaling dialog without the resolution row.
  explicit TFormResolution(QWidget* AOwner = nullptr, int32_t AMode = 0);
  TFormResolution(const TFormResolution&) = delete;
  TFormResolution& operator=(const TFormResolution&) = delete;

  void Init(int32_t AWidth, int32_t AHeight, int32_t ADpi);

  TResolutionModel Model;
  TSizeDialogControls Controls;
  QCheckBox* const ChkConstraint;
  QLabel* const LblResolution;
  TNumEdit* const EdtResolution;
  QLabel* const LblResolutionUnit;
};

// The canvas-size dialog on a document of AWidth x AHeight at ADpi: on OK
// with another size, the size and the picked anchor written and true.
[[nodiscard]] bool ExecuteImageSizeDialog(int32_t& AWidth, int32_t& AHeight,
                                          TImageSizePosition& APosition, int32_t ADpi);
// The resolution dialog: on OK with another size or resolution, all three
// written and true.
[[nodiscard]] bool ExecuteResolutionDialog(int32_t& AWidth, int32_t& AHeight, int32_t& ADpi,
                                           int32_t AMode);

// The document windows' canvas-size and resolution commands ask these
// dialogs while installed (the main window installs them at its start).
void InstallSizeDialogs();
void RemoveSizeDialogs();
