// The base of the toolkit's window-less controls: a widget that shows a
// surface it draws itself and that decides point by point which of its pixels
// belong to it. Pressing where the control says "not mine" reaches the widget
// beneath, as if the control were not there, so round buttons and gauges
// with empty corners can sit over others.
//
// The hot-tracking functions decide whether a control may show a hover look;
// the one that takes the hover tells its siblings that the mouse left them,
// so at most one control of a parent looks hovered.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QMouseEvent;
class TMemoryGraphic;

class TQrGraphicControl : public QWidget {
 public:
  explicit TQrGraphicControl(QWidget* AParent = nullptr);

  // The picture the control shows at its top-left, opaque; nullptr shows
  // nothing (the parent shows through).
  [[nodiscard]] virtual const TMemoryGraphic* GetDisplayImage() const { return nullptr; }
  // Whether the point, in the control's coordinates, belongs to the control.
  [[nodiscard]] virtual bool HitTest(const QPoint& APos) const;

  // "short|long": the part before the bar is the tool tip, the part after it
  // the status-bar text; without a bar both are the whole text.
  void SetHint(const QString& AHint);
  [[nodiscard]] const QString& GetHint() const { return FHint; }

  // Read-only controls switch their standard mouse events off; they stay
  // visible and enabled but IsControlUsable answers false for them.
  void SetStandardMouseEvents(bool AValue) { FStandardMouseEvents = AValue; }
  [[nodiscard]] bool GetStandardMouseEvents() const { return FStandardMouseEvents; }

 protected:
  void paintEvent(QPaintEvent* Event) override;
  bool event(QEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  // The mouse entered or left the control (also the leave that a sibling
  // sends when it takes the hover).
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}

 private:
  // Hands a mouse event that missed the control to the widget beneath;
  // true when one took it.
  bool ForwardMiss(QMouseEvent& Event);

  QString FHint;
  bool FStandardMouseEvents = true;
  // The widget that got the press that missed: it gets the moves and the
  // release of that press too, as the press's own target would.
  QPointer<QWidget> FForwardTarget;
  // The press of the current gesture missed the control.
  bool FMissGesture = false;
};

// Not hidden, enabled, and (for the toolkit's controls) with its standard
// mouse events on. Every control checks this before it reacts to a press.
[[nodiscard]] bool IsControlUsable(const QWidget* AControl);
// Usable and no widget holds the mouse grab; when true, every other child of
// the control's parent gets the mouse-leave notification, last child first.
bool HotTrackEnter(QWidget* AControl);
// The same test, without telling the siblings.
[[nodiscard]] bool HotTrackCheck(const QWidget* AControl);
// Usable, whoever holds the mouse grab; when true, tells the siblings.
bool HotTrackEnterAnyCapture(QWidget* AControl);

// The parts of a "short|long" hint.
[[nodiscard]] QString GetShortHint(const QString& AHint);
[[nodiscard]] QString GetLongHint(const QString& AHint);

// A press or release of the space bar on a check box. A check box toggles on
// the release; the option panels' check boxes take no space bar, so their
// event filters swallow both.
[[nodiscard]] bool IsCheckBoxSpaceKey(const QObject* AWatched, const QEvent* AEvent);
