// A test window shown and made the active one, so that keys reach it.
#pragma once

#include <QTest>
#include <QWidget>

namespace testsupport {

// Shows the window, activates it and waits until it is active; false when it
// did not become active in time.
[[nodiscard]] inline bool ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

}  // namespace testsupport
