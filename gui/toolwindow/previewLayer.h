// The layer pane of the colour-range dialog: a target box choosing the active
// layer or the displayed image, and a 192 x 192 paint box showing the
// picture the dialog picks from.
//
// The zooming and panning preview frame of the filters is not built: the
// pane shows the picture it is given as it is (unzoomed, unfiltered), centred
// in its paint box, and Attach answers false.
#pragma once

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "main/raster/geomRecords.h"

class TDrawWindow;
class TFlowImage;

class TPreviewLayer : public QWidget {
 public:
  // A frame of 192 x 244.
  explicit TPreviewLayer(QWidget* AOwner = nullptr);

  QComboBox* const ComboBox1;
  QLabel* const Label2;
  QWidget* const PaintBox1;

  // NOT BUILT YET: binding the zooming preview frame to a document window,
  // its flow image and a layer; false, nothing bound (the pane shows the
  // picture of SetPicture).
  bool Attach(TDrawWindow* AWindow, TFlowImage* AFlow, int32_t ALayerIndex);
  // 0 the active layer, 1 the displayed image.
  [[nodiscard]] int32_t GetTarget() const { return ComboBox1->currentIndex(); }
  void SetTarget(int32_t AValue);

  // The picture shown and its place inside the paint box.
  void SetPicture(const QImage& APicture, const sBox& APlace);
  void DrawViewTC();
  [[nodiscard]] int32_t GetViewLeft() const { return FPlace.x; }
  [[nodiscard]] int32_t GetViewTop() const { return FPlace.y; }
  [[nodiscard]] int32_t GetViewWidth() const { return FPlace.w; }
  [[nodiscard]] int32_t GetViewHeight() const { return FPlace.h; }
  // The last mouse position in the paint box.
  int32_t FLastX = 0;
  int32_t FLastY = 0;

  // The target changed by the user.
  std::function<void()> OnTargetChange;
  // A left press in the paint box at (FLastX, FLastY).
  std::function<void()> OnPaintBoxMouseDown;

 private:
  QImage FPicture;
  sBox FPlace{};
};
