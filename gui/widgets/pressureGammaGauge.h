// TPressureGamma: the small gauge of the brush options that shows and edits
// the pressure-correction exponent gamma of a brush, the area under
// y = x^gamma with the value in its corner. Dragging right or down raises
// gamma, left or up lowers it, Shift snaps to 0.05, a double-click resets it
// to 1. The owner reads gamma in OnChange and writes it back with SetGamma.
#pragma once

#include <QPoint>
#include <functional>

#include "gui/widgets/qrControl.h"
#include "main/raster/tmtc.h"
#include "main/ui/memoryGraphic.h"

class TPressureGamma : public TQrGraphicControl {
 public:
  using TNotifyEvent = std::function<void(TPressureGamma& Sender)>;

  explicit TPressureGamma(QWidget* AOwner = nullptr);
  TPressureGamma(const TPressureGamma&) = delete;
  TPressureGamma& operator=(const TPressureGamma&) = delete;

  // Places the control; a new size redraws the picture.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

  [[nodiscard]] float GetGamma() const { return FGamma; }
  // Below 0 (or no number) stores 0; the current value is ignored; else
  // stores, fires OnChange and redraws.
  void SetGamma(float AValue);
  [[nodiscard]] bool GetReadOnly() const { return FReadOnly; }
  // Read-only takes the mouse away (standard mouse events off); SetGamma
  // still works. The owner sets it while a document replays.
  void SetReadOnly(bool AValue);

  // Redraws the picture and the value's text and repaints.
  void DrawImages();

  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &FImage; }
  // Every point while enabled.
  [[nodiscard]] bool HitTest(const QPoint& APos) const override;

  TNotifyEvent OnChange;

 protected:
  virtual void Change();

  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;

 private:
  void ResizeImages(int AWidth, int AHeight);

  TMemoryGraphic FImage;
  TMTC FWork;
  float FGamma = 1.0f;
  QPoint FLastPos{65536, 65536};
  bool FDragging = false;
  bool FReadOnly = false;
};
