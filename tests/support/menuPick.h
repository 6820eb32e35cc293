// Drives the menu that a control opens modally (QMenu::exec): picks an item
// in it as a user would, and fails instead of hanging when no menu comes.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <functional>

namespace testsupport {

// Runs Open, which should open a menu, and looks for it every few
// milliseconds for up to TimeoutMs: once a menu is up, Match(menu) names the
// item to pick (by the keyboard: made active, then Return) or nullptr to
// dismiss the menu with Escape. When no menu comes in time, any other pop-up
// that is open is closed (so that a modal loop waiting on it returns) and,
// with MenuExpected, the test fails. Returns whether a menu showed; it never
// waits longer than the timeout.
inline bool PickInNextMenu(const std::function<QAction*(QMenu&)>& Match,
                           const std::function<void()>& Open, bool MenuExpected = true,
                           int TimeoutMs = 3000) {
  bool done = false;
  bool shown = false;
  QElapsedTimer clock;
  clock.start();
  auto giveUp = [&] {
    done = true;
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (MenuExpected) ADD_FAILURE() << "no menu appeared within " << TimeoutMs << " ms";
  };
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (done) return;
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      done = true;
      shown = true;
      timer.stop();
      QAction* action = Match(*menu);
      if (action != nullptr) menu->setActiveAction(action);
      QKeyEvent key(QEvent::KeyPress, action != nullptr ? Qt::Key_Return : Qt::Key_Escape,
                    Qt::NoModifier);
      QCoreApplication::sendEvent(menu, &key);
      return;
    }
    if (clock.elapsed() >= TimeoutMs) {
      timer.stop();
      giveUp();
    }
  });
  timer.start();
  Open();
  while (!done && clock.elapsed() < TimeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  timer.stop();
  if (!done) giveUp();
  return shown;
}

}  // namespace testsupport
