// Two small controls: the graphic progress bar, a framed bar with one line
// of text (percent, position, elapsed or remaining time), and the graphic
// label, an icon caption that turns a horizontal drag over it into a value,
// a hundredth per pixel.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>

#include "gui/widgets/qrControl.h"
#include "main/raster/geomRecords.h"
#include "main/ui/graphicProgress.h"
#include "main/ui/memoryGraphic.h"

class TGraphicProgressBar : public TQrGraphicControl {
 public:
  // Position 0 of 100, start time 0, percent text; no picture until the bar
  // has a size.
  explicit TGraphicProgressBar(QWidget* AParent = nullptr);

  // ATime is the toolkit clock (UIClockMs) at the task's start.
  void SetPositions(int32_t APosition, int32_t AMax, uint32_t ATime);
  void SetTextType(TGraphicProgressBarType AValue);
  void SetPosition(int32_t AValue);
  void SetMax(int32_t AValue);

  [[nodiscard]] int32_t GetPosition() const { return FFraction.Numerator; }
  [[nodiscard]] int32_t GetMax() const { return FFraction.Denominator; }
  [[nodiscard]] uint32_t GetStartTime() const { return FStartTime; }
  [[nodiscard]] TGraphicProgressBarType GetTextType() const { return FTextType; }
  // The text the picture shows now (times read from the clock).
  [[nodiscard]] std::u16string Text() const;

  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &FImage; }

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void Redraw();

  TMemoryGraphic FImage;
  TFraction FFraction{0, 100};
  uint32_t FStartTime = 0;
  TGraphicProgressBarType FTextType = gpbPercent;
};

class TGraphicLabel : public TQrGraphicControl {
 public:
  using TBeginDrag = std::function<void(TGraphicLabel& Sender, float& APosition)>;
  using TDrag = std::function<void(TGraphicLabel& Sender, float APosition)>;
  using TNotifyEvent = std::function<void(TGraphicLabel& Sender)>;

  explicit TGraphicLabel(QWidget* AParent = nullptr);

  // The picture with its alpha, and its greyed form for the disabled label.
  // Nothing is repainted.
  void SetImage(const QImage& APng);
  void SetImage(const TMemoryGraphic& APicture);
  [[nodiscard]] const TMemoryGraphic& Image() const { return FImage; }
  [[nodiscard]] const TMemoryGraphic& ImageDisabled() const { return FImageDisabled; }

  // Read-only switches the mouse off; switching it back needs the label
  // enabled at that moment.
  void SetReadOnly(bool AValue);
  [[nodiscard]] bool GetReadOnly() const { return FReadOnly; }
  [[nodiscard]] bool Dragging() const { return FDragging; }
  [[nodiscard]] float Position() const { return FPosition; }

  // The owner writes the value at the start into APosition.
  TBeginDrag OnBeginDrag;
  TDrag OnDrag;
  TDrag OnEndDrag;
  TNotifyEvent OnDblClick;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;

 private:
  TMemoryGraphic FImage;
  TMemoryGraphic FImageDisabled;
  bool FDragging = false;
  int32_t FLastX = 0;
  float FStartPosition = 0.0f;
  float FPosition = 0.0f;
  bool FReadOnly = false;
};
