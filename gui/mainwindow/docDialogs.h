// The document window's small dialogs: new layer (TFormNewLayer), layer and
// mask properties (TFormLayerOption), selection expand and contract
// (TFormSelExt), JPEG options (TFormJpegOption) and the playback report
// (TFormEventReport). Their value rules live in main/docwindow/docDialogValues.h;
// the forms only bind them to controls. InstallDocDialogs makes the document
// windows reach them; the main window does so while it lives.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "gui/toolwindow/valueDialogs.h"
#include "gui/widgets/baseForms.h"
#include "gui/widgets/graphicTrackbar.h"
#include "gui/widgets/numEdit.h"
#include "main/docwindow/docDialogValues.h"
#include "main/ui/numMngr.h"

// A percentage number with its edit, "%" and a slider over a placeholder.
struct TPercentRow {
  TNumMngr Num;
  QLabel* Label = nullptr;
  TNumEdit* Edit = nullptr;
  QLabel* Unit = nullptr;
  QWidget* Box = nullptr;
  TGraphicTrackbar* Track = nullptr;
  bool Changing = false;
};

class TFormNewLayer : public TDialogBaseForm {
 public:
  explicit TFormNewLayer(QWidget* AOwner = nullptr);

  QLabel* const StaticName;
  QLineEdit* const EdtName;
  QLabel* const StaticMode;
  QComboBox* const CmbMode;
  TPercentRow Opaque;
  QLabel* const StaticColor;
  QComboBox* const CmbColor;
  QCheckBox* const ChkTransparent;

  void Load(const TNewLayerValue& AValue);
  void Store(TNewLayerValue& AValue) const;

 private:
  void ModeChange();
  const SLayerParam* FLayerParam;
};

class TFormLayerOption : public TDialogBaseForm {
 public:
  explicit TFormLayerOption(QWidget* AOwner = nullptr);

  QGroupBox* const GrpPosition;
  QLabel* const BoxPreview;
  QLabel* const StaticX;
  TNumEdit* const EdtX;
  QLabel* const StaticY;
  TNumEdit* const EdtY;
  QLabel* const StaticWidth;
  QLabel* const LblWidth;
  QLabel* const StaticHeight;
  QLabel* const LblHeight;
  QCheckBox* const ChkCrop;
  QGroupBox* const GrpGeneral;
  QLabel* const StaticName;
  QLineEdit* const EdtName;
  QLabel* const StaticMode;
  QComboBox* const CmbMode;
  TPercentRow Opaque;
  QLabel* const StaticColor;
  QComboBox* const CmbColor;
  QCheckBox* const ChkDither;
  TPercentRow Dither;
  TNumMngr NumX;
  TNumMngr NumY;

  // False when the preview cannot be made.
  [[nodiscard]] bool LoadLayer(const TLayerOptionValue& AValue, const CBlockVMTC* AImage,
                               sSize APaper);
  void StoreLayer(TLayerOptionValue& AValue) const;
  [[nodiscard]] bool LoadMask(const TMaskOptionValue& AValue, const CBlockVCH* AMask, sSize APaper);
  void StoreMask(TMaskOptionValue& AValue) const;
  [[nodiscard]] const QImage& PreviewImage() const { return FImage; }

 private:
  void LoadPosition(int32_t AX, int32_t AY, sSize AImage, sSize APaper, bool AEnabled);
  void DitherChange();
  QImage FImage;
  uint32_t FCustomSheetColor = 0;
};

class TFormSelExt : public TFormValue {
 public:
  explicit TFormSelExt(QWidget* AOwner = nullptr);
};

class TFormJpegOption : public TDialogBaseForm {
 public:
  explicit TFormJpegOption(QWidget* AOwner = nullptr);

  QLabel* const StaticQuality;
  TNumEdit* const EdtQuality;
  QComboBox* const CmbQuality;
  QWidget* const BoxQuality;
  TGraphicTrackbar* const TrackQuality;
  QLabel* const LblQualityLow;
  QLabel* const LblQualityStd;
  QLabel* const LblQualityHigh;
  TPercentRow Smooth;
  QLabel* const LblSmoothNone;
  QLabel* const LblSmoothMax;
  QCheckBox* const ChkGrayscale;
  QCheckBox* const ChkProgressive;
  TNumMngr NumQuality;

  [[nodiscard]] const TJpegSaveOption& CurValue() const { return FCurValue; }

 protected:
  void ButtonOKClick() override;

 private:
  void StepChange();
  void QualityChange();
  void QualityTrackChange();
  void UpdateCurValue();
  TJpegQualitySteps FSteps{};
  bool FUpdateNow = false;
  TJpegSaveOption FCurValue;
};

class TFormEventReport : public TDialogBaseForm {
 public:
  explicit TFormEventReport(QWidget* AOwner = nullptr);

  QLabel* const BoxIndex;
  QLabel* const LblState;
  QLabel* const LblFile;
  QLabel* const StaticTime;
  QLabel* const LblTime;
  QLabel* const StaticStep;
  QLabel* const LblStep;

  void Load(const TEventReportParam& AReport);
  [[nodiscard]] const QImage& IndexImage() const { return FIndexImage; }

 private:
  QImage FIndexImage;
};

// The entry functions: each creates its dialog, fills it, runs it modally and
// frees it; the value is written only on OK.
[[nodiscard]] bool ExecuteNewLayerForm(TNewLayerValue& AValue);
[[nodiscard]] bool ExecuteLayerOptionForm(TLayerOptionValue& AValue, const CBlockVMTC* AImage,
                                          sSize APaper);
[[nodiscard]] bool ExecuteMaskOptionForm(TMaskOptionValue& AValue, const CBlockVCH* AMask,
                                         sSize APaper);
[[nodiscard]] bool ExecuteSelectAmountForm(int32_t& AAmount, bool AExpand);
[[nodiscard]] bool ExecuteJpegOptionForm(TJpegSaveOption& AOption);
// False when the dialog could not be made.
bool ShowEventReportForm(const TEventReportParam& AReport);

// The document windows reach these dialogs from now on (nested installs give
// back in reverse order); RemoveDocDialogs puts back what was there before.
void InstallDocDialogs();
void RemoveDocDialogs();
