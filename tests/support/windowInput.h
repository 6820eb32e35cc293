// The user's input as the window system delivers it: events enter Qt at a
// window, as from the platform, and reach its widgets the way real ones do
// (spontaneous, through the window, then the widget and its parents). Qt's
// GUI library exports these entries for its own test library.
#pragma once

#include <QApplication>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <QWindow>

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);
QT_END_NAMESPACE

namespace testsupport {

// Mouse events need rising timestamps, or Qt takes two clicks for a double.
inline int NextInputTimestamp() {
  static int timestamp = 1000;
  timestamp += 1000;
  return timestamp;
}

// A press, release or move of the mouse at a screen point, delivered to the
// window of widget (shown): button is the one pressed or released, or for a
// move the one held down.
inline void SendMouse(QWidget& widget, QEvent::Type type, Qt::MouseButton button,
                      const QPoint& screenPos) {
  QWindow* window = widget.window()->windowHandle();
  const QPointF local = window->mapFromGlobal(screenPos);
  const Qt::MouseButtons state = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
  const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
  qt_handleMouseEvent(window, local, QPointF(screenPos), state, changed, type, Qt::NoModifier,
                      NextInputTimestamp());
  QApplication::processEvents();
}

inline void ClickAt(QWidget& widget, const QPoint& screenPos, Qt::MouseButton button = Qt::LeftButton) {
  SendMouse(widget, QEvent::MouseButtonPress, button, screenPos);
  SendMouse(widget, QEvent::MouseButtonRelease, button, screenPos);
}

// A key typed into the window of widget (shown): press and release, with
// the shortcut check Qt makes before the press; text is what the key types
// (none for a key that types nothing).
inline void TypeKey(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                    const QString& text = QString()) {
  QWindow* window = widget.window()->windowHandle();
  qt_handleKeyEvent(window, QEvent::KeyPress, key, mods, text, false, 1);
  qt_handleKeyEvent(window, QEvent::KeyRelease, key, mods, text, false, 1);
  QApplication::processEvents();
}

}  // namespace testsupport
