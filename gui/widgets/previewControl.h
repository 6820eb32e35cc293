// The navigator on screen: the headless navigator (main/ui/navigatorView.h)
// on a window-less control, with the mouse, the cursors and the document
// window it shows. Points outside the thumbnail go to the panel beneath, and
// a disabled navigator is never hit.
#pragma once

#include <QCursor>
#include <QPointer>
#include <functional>
#include <optional>

#include "gui/widgets/qrControl.h"
#include "main/ui/navigatorView.h"

class TPreviewControl : public TQrGraphicControl, public TNavigatorView {
 public:
  explicit TPreviewControl(QWidget* AOwner = nullptr);

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  // The document window whose view is shown; nullptr shows nothing. A change
  // fires OnResize.
  void SetWindow(QWidget* AWindow);
  [[nodiscard]] QWidget* GetWindow() const { return FWindow.data(); }

  // Hands a wheel turn that the holding panel got to OnMouseWheel.
  void Scroll(Qt::KeyboardModifiers AShift, int AWheelDelta, const QPoint& AMousePos);
  std::function<void(Qt::KeyboardModifiers AShift, int AWheelDelta, const QPoint& AMousePos)>
      OnMouseWheel;

  [[nodiscard]] bool HitTest(const QPoint& APos) const override;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void PictureChanged() override { update(); }

 private:
  void ShowCursor(TNavigatorCursor ACursor);

  QPointer<QWidget> FWindow;
  // The program's two cursors, made from their drawings once, on first use:
  // every mouse move shows one.
  std::optional<QCursor> FGrabberCursor;
  std::optional<QCursor> FFingertipCursor;
};
