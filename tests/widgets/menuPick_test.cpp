#include "support/menuPick.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QWidget>

#include "support/qtApp.h"

namespace {

// What the opener did, for the checks of an expected failure (which take no
// locals).
bool gShown = false;
qint64 gElapsed = 0;

void PickWithoutAMenu() {
  QElapsedTimer clock;
  clock.start();
  gShown = testsupport::PickInNextMenu([](QMenu&) { return nullptr; }, [] {}, true, 100);
  gElapsed = clock.elapsed();
}

// A modal loop waiting on a pop-up that is no menu: a pick looking for a
// menu would wait for ever unless it closes the pop-up.
void PickWhileAnotherPopupWaits() {
  gShown = testsupport::PickInNextMenu(
      [](QMenu&) { return nullptr; },
      [] {
        QWidget popup(nullptr, Qt::Popup);
        popup.setGeometry(50, 50, 40, 40);
        QEventLoop loop;
        popup.show();
        while (popup.isVisible())
          loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
      },
      true, 100);
}

TEST(PickInNextMenu, FailsWithinItsTimeWhenNoMenuComes) {
  testsupport::EnsureQtApp();
  EXPECT_NONFATAL_FAILURE(PickWithoutAMenu(), "no menu appeared");
  EXPECT_FALSE(gShown);
  EXPECT_LT(gElapsed, 1000);

  EXPECT_NONFATAL_FAILURE(PickWhileAnotherPopupWaits(), "no menu appeared");
  EXPECT_FALSE(gShown);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

  // Not expected: no failure.
  EXPECT_FALSE(testsupport::PickInNextMenu([](QMenu&) { return nullptr; }, [] {}, false, 50));
}

TEST(PickInNextMenu, PicksTheMatchedItemOrDismisses) {
  testsupport::EnsureQtApp();
  QMenu menu;
  QAction* first = menu.addAction("first");
  QAction* second = menu.addAction("second");
  for (QAction* wanted : {second, first, static_cast<QAction*>(nullptr)}) {
    QAction* chosen = first;
    const bool shown = testsupport::PickInNextMenu([wanted](QMenu&) { return wanted; },
                                                   [&] { chosen = menu.exec(QPoint(100, 100)); });
    EXPECT_TRUE(shown);
    EXPECT_EQ(chosen, wanted);
  }
}

}  // namespace
