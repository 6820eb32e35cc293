// The colour-range selection: its dialog, which picks colours on the layer
// pane or the selection preview and shows the selection they make, and the
// main window's command that runs it and applies the result to the document.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>

#include "gui/toolwindow/previewLayer.h"
#include "gui/widgets/baseForms.h"
#include "gui/widgets/graphicTrackbar.h"
#include "gui/widgets/numEdit.h"
#include "main/toolwindow/colorMaskDialog.h"
#include "main/ui/numMngr.h"

class TDrawWindow;
class TFlowImage;
class CLayerData;

// "色域選択", 536 x 325, keys seen by the form first.
class TFormColorMask : public TDialogBaseForm {
 public:
  explicit TFormColorMask(QWidget* AOwner = nullptr);
  TFormColorMask(const TFormColorMask&) = delete;
  TFormColorMask& operator=(const TFormColorMask&) = delete;

  // Binds the dialog to the window's layer: the remembered source, the
  // source box and its reduced picture, the list reset to the draw colour
  // with the remembered range, the remembered style, everything rendered.
  // Anything but Ok when the layer or the reduced picture cannot be had.
  [[nodiscard]] TColorMaskSource SetParams(TDrawWindow& AWindow, TFlowImage& AFlow,
                                           int32_t ALayerIndex);
  // Tells the user why a source could not be had: the document's memory
  // message, or "有効な選択範囲がありません" for an empty source box; nothing
  // for a missing layer, which the command has checked before.
  static void ReportSource(TColorMaskSource AWhy);
  // The command's parameters and the colours (valid while the dialog lives).
  void GetParameter(SColorMask& AParam, const SPicCol*& AColors) const;
  // Renders what is due and redraws the preview and the swatch.
  void UpdatePreview();
  // The timer's tick: the full re-render once 500 ms have passed since the
  // last range change, then the timer stops.
  void Timer1Timer();
  // A click at (AX, AY) of the selection preview's area.
  void PreviewSMouseDown(int32_t AX, int32_t AY);

  [[nodiscard]] const TColorMaskModel& Model() const { return FModel; }
  [[nodiscard]] const QImage& PreviewPicture() const { return FPreTC; }
  [[nodiscard]] const QImage& SwatchPicture() const { return FPicTC; }

  TPreviewLayer* const PreviewLayer1;
  QWidget* const PreviewS;
  QLabel* const LabelS;
  QComboBox* const ComboBoxS;
  QGroupBox* const RadioGroupM;
  std::array<QRadioButton*, 4> RadioM;
  QPushButton* const ButtonReset;
  QGroupBox* const GroupBoxC;
  QLabel* const LabelC;
  QWidget* const PreviewC;
  QLabel* const LabelM;
  QLabel* const LabelV;
  QLabel* const LabelR;
  TNumMngr NumR;
  TNumEdit* const EditR;
  TGraphicTrackbar* const TrackR;
  QTimer* const Timer1;

 protected:
  void ButtonOKClick() override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  // Shift or Ctrl pressed or released: the pick mode follows (true);
  // false for any other key.
  bool PreviewPickKey(const QKeyEvent& AEvent);
  [[nodiscard]] int32_t RadioIndex() const;
  void RadioGroupMClick();
  void ButtonResetClick();
  void Reset();
  void ComboBox1Change();
  void ComboBoxSChange();
  void NumRChange();
  void TrackRChange();
  void PaintBoxMouseDown();
  void PickDone(bool AFull);
  // The pick mode from the radio group and the keys; the label and cursor.
  void UpdatePickState(bool AShift, bool ACtrl);
  void ShowSource();

  TColorMaskModel FModel;
  TDrawWindow* FWindow = nullptr;
  int32_t FLayerIndex = 0;
  QImage FPreTC;
  QImage FPicTC;
  bool FShift = false;
  bool FCtrl = false;
  // Set while the model's position is copied into the slider.
  bool UpdateValue = false;
};

// The main window's colour-range command on layer ALayer of the window:
// refused while the window takes no edit command; with no selected pixel
// inside the layer the warning "有効な選択範囲がありません"; otherwise the
// dialog, and on OK the selection rendered with the active mask as limit and
// recorded. False when refused, cancelled or nothing was applied; memory
// running out is reported with the document's memory message, the mask as
// it was.
bool runSelectColorRange(TDrawWindow& AWindow, TFlowImage& AFlow, int32_t ALayer);
