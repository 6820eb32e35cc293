// What the tests of the collection and event lists share: a shown top-level
// window to place views in, mouse input entering at the window as the
// platform delivers it, and command sets written as lists.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <initializer_list>
#include <memory>

#include "gui/base/appHooksQt.h"
#include "gui/lists/qrListView.h"
#include "support/qtApp.h"
#include "support/windowInput.h"

namespace testsupport {

constexpr TListViewCommandTypes Commands(std::initializer_list<TListViewCommandType> cs) {
  TListViewCommandTypes set = 0;
  for (TListViewCommandType c : cs)
    set = TListViewCommandTypes(set | QrSetBit(c));
  return set;
}

inline void ListMouse(QWidget& w, QEvent::Type type, QPoint local, Qt::MouseButtons held,
                      Qt::MouseButton changed, Qt::KeyboardModifiers mods) {
  QWindow* window = w.window()->windowHandle();
  const QPoint screen = w.mapToGlobal(local);
  qt_handleMouseEvent(window, window->mapFromGlobal(screen), QPointF(screen), held, changed, type,
                      mods, NextInputTimestamp());
  QApplication::processEvents();
}
inline void ListPress(QWidget& w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  ListMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
}
inline void ListMoveHeld(QWidget& w, QPoint p) {
  ListMouse(w, QEvent::MouseMove, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
}
inline void ListRelease(QWidget& w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  ListMouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton, Qt::LeftButton, mods);
}
inline void ListClick(QWidget& w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  ListPress(w, p, mods);
  ListRelease(w, p, mods);
}
// Presses view at from, drags into target and lets go at p (target
// coordinates).
inline void ListDragTo(TQrListView& view, QPoint from, QWidget& target, QPoint p) {
  ListPress(view, from);
  // One cell down: out of the pressed cell, the drag starts.
  ListMoveHeld(view, from + QPoint(0, view.GetItemHeight()));
  const QPoint there = view.mapFromGlobal(target.mapToGlobal(p));
  ListMoveHeld(view, there);
  ListRelease(view, there);
}
// The centre of item i in control coordinates.
inline QPoint ListItemCentre(TQrListView& view, int32_t i) {
  TRect r;
  view.GetItemRect(i, r);
  return QPoint(view.InnerRect().Left + (r.Left + r.Right) / 2,
                view.InnerRect().Top + (r.Top + r.Bottom) / 2);
}

// A shown window for the views of one test.
class ListWindow {
 public:
  ListWindow() {
    EnsureQtApp();
    InstallQtAppHooksFeed();
    FTop = std::make_unique<QWidget>();
    FTop->setGeometry(300, 200, 520, 320);
  }
  ~ListWindow() {
    FTop.reset();
    QApplication::processEvents();
  }
  ListWindow(const ListWindow&) = delete;
  ListWindow& operator=(const ListWindow&) = delete;

  [[nodiscard]] QWidget& Top() { return *FTop; }
  [[nodiscard]] bool Show() {
    FTop->show();
    return QTest::qWaitForWindowExposed(FTop.get());
  }

 private:
  std::unique_ptr<QWidget> FTop;
};

}  // namespace testsupport
