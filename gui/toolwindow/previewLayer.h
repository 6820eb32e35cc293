// The layer pane of the colour-range dialog: the preview frame over the
// paper, showing either the active layer or the displayed (composited) image
// as the target box chooses.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <cstdint>
#include <functional>

#include "gui/toolwindow/previewFrame.h"

class TDrawWindow;
class TFlowImage;

class TPreviewLayer : public TPreviewFrame {
 public:
  // A frame of 192 x 244: the target box over a paint box of 192 x 192.
  explicit TPreviewLayer(QWidget* AOwner = nullptr);

  QComboBox* const ComboBox1;
  QLabel* const Label2;

  // The frame bound to the window's document, its flow image and layer
  // ALayerIndex; the span is in paper coordinates.
  bool Attach(TDrawWindow* AWindow, TFlowImage* AFlow, int32_t ALayerIndex);
  using TPreviewFrame::Attach;
  // The paper's size once bound, else the paint box minus 2.
  [[nodiscard]] int32_t SourceWidth() const override;
  [[nodiscard]] int32_t SourceHeight() const override;
  // Target 0: the flow image's span (the layer); target 1: the span of the
  // displayed image, opaque when the paper's canvas colour is shown.
  void DrawViewTC() override;
  // 0 the active layer, 1 the displayed image.
  [[nodiscard]] int32_t GetTarget() const { return ComboBox1->currentIndex(); }
  void SetTarget(int32_t AValue);
  void ComboBox1Change();

  void PaintBox1MouseDown(Qt::MouseButton AButton, int32_t AX, int32_t AY) override;
  void PaintBox1MouseMove(Qt::MouseButtons AButtons, int32_t AX, int32_t AY) override;

  // The target changed by the user (after the pane redrew).
  std::function<void()> OnTargetChange;
  // A left press in the paint box, after the frame's handler stored it.
  std::function<void()> OnPaintBoxMouseDown;
  // Whether a drag pans the view now; null pans always.
  std::function<bool()> OnCanPan;

 protected:
  // The filter rectangle in paper coordinates, as the span is.
  bool GetCentreRect(sRect& ARect) const override;
  [[nodiscard]] QRect PaintBoxBounds(int32_t AWidth, int32_t AHeight) const override;
  [[nodiscard]] int32_t ZoomRowTop(int32_t AHeight) const override { return AHeight - 18; }
};
