// The on-canvas view grabber: a ring whose knob turns the view, a bar whose
// knob zooms it, four round buttons for the right angles, minus and plus for
// one zoom step, and three icons (100 %, fit to the window, mirror) that
// only tell the owner. The control keeps the two values and fires OnChange
// on every effective change; the owner carries them to the view and back.
//
// It never paints itself: the owner places it over its canvas and, while it
// is shown, composites its picture with PaintTo. Points outside every part
// go to the widget beneath.
#pragma once

#include <functional>

#include "gui/widgets/qrControl.h"
#include "main/ui/viewGrabber.h"

class TDisplayDC;

class TGrabberControl : public TQrGraphicControl {
 public:
  using TNotifyEvent = std::function<void(TGrabberControl& Sender)>;

  // Scale 1, rotation 0, not mirrored, the middle size, at (0, 0) of
  // AParent; the icons are the toolkit's (none before its start-up).
  explicit TGrabberControl(QWidget* AParent = nullptr);

  // False for the current size; otherwise the new layout, picture and bounds
  // at (0, 0).
  bool changeSize(TGrabberSize ASizeType);
  [[nodiscard]] TGrabberSize GetSizeType() const { return FModel.SizeType(); }

  // Not clamped; an equal value does nothing.
  void SetScale(float AValue);
  [[nodiscard]] float GetScale() const { return FModel.Scale(); }
  // Folded into [-180, 180); an equal result does nothing.
  void SetRotation(float AValue);
  [[nodiscard]] float GetRotation() const { return FModel.Rotation(); }
  // Written as it is, nothing redrawn (the owner redraws).
  void SetReverse(bool AValue) { FModel.SetReverse(AValue); }
  [[nodiscard]] bool GetReverse() const { return FModel.Reverse(); }
  // The part under the pressed button; gcNone while none is down. Owners
  // read it inside the three events.
  [[nodiscard]] TGrabberControlPart DragPart() const { return FDragPart; }

  // Composites the picture and the knobs onto DC with the control's top-left
  // at (X, Y); false when DC cannot be read back and written.
  bool PaintTo(TDisplayDC& DC, int32_t X, int32_t Y) const;
  void DrawImages() { FModel.DrawImages(); }
  [[nodiscard]] TGrabberControlPart GetAreaType(int32_t X, int32_t Y) const {
    return FModel.GetAreaType(X, Y);
  }
  [[nodiscard]] const TGrabberModel& Model() const { return FModel; }

  [[nodiscard]] bool HitTest(const QPoint& APos) const override;

  // A value changed, or an icon was pressed (DragPart names it).
  TNotifyEvent OnChange;
  // A knob drag starts and ends.
  TNotifyEvent OnGrabberEnter;
  TNotifyEvent OnGrabberExit;

 protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void MouseLeave() override;

 private:
  void PartAction(TGrabberControlPart APart, const QPoint& APos, Qt::KeyboardModifiers AMods,
                  bool APress);
  void DragTo(const QPoint& APos, Qt::KeyboardModifiers AMods);
  void UpdateHover(const QPoint& APos);
  void UpdateHint(const QPoint& APos);
  void InvalidateOnParent();
  void Fire(const TNotifyEvent& AEvent);

  TGrabberModel FModel;
  QPoint FLastPos;
  TGrabberControlPart FDragPart = gcNone;
  TGrabberControlPart FHintPart = gcNone;
};
