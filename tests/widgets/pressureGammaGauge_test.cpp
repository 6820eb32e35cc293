/*
 * Tests the pressure gamma gauge through real mouse input. Drags change the gamma, a double-click
 * resets it to 1, read-only mode ignores the mouse, and the display image follows the gauge's
 * size. Moves with modifiers and double-clicks go through qt_handleMouseEvent, so Qt receives them
 * as window-system input with timestamps. Each drag case builds a fresh, shown gauge so one case
 * cannot affect the next.
 */
#include "gui/widgets/pressureGammaGauge.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "support/qtApp.h"
#include "support/windowInput.h"

namespace pressure_gamma_gauge_test {
namespace {

using testsupport::SendMouse;

// A move with the left button held and keyboard modifiers, as the window
// system delivers it.
void MoveHeld(QWidget& w, const QPoint& screen, Qt::KeyboardModifiers mods) {
  QWindow* window = w.window()->windowHandle();
  // The buttons held are LeftButton while the changed button is NoButton, as for a move with the
  // button down.
  qt_handleMouseEvent(window, window->mapFromGlobal(screen), QPointF(screen), Qt::LeftButton,
                      Qt::NoButton, QEvent::MouseMove, mods, testsupport::NextInputTimestamp());
  QApplication::processEvents();
}

// Two left clicks close enough in time for a double-click.
void DoubleClickAt(QWidget& w, const QPoint& screen) {
  QWindow* window = w.window()->windowHandle();
  const QPointF local = window->mapFromGlobal(screen);
  // The four events are timestamped 1 ms apart, keeping both clicks within the double-click
  // interval.
  const int t = testsupport::NextInputTimestamp();
  for (int i = 0; i < 2; ++i) {
    qt_handleMouseEvent(window, local, QPointF(screen), Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, Qt::NoModifier, t + 2 * i);
    qt_handleMouseEvent(window, local, QPointF(screen), Qt::NoButton, Qt::LeftButton,
                        QEvent::MouseButtonRelease, Qt::NoModifier, t + 2 * i + 1);
  }
  QApplication::processEvents();
}

struct Shown {
  // Declared first so the QApplication exists before top.
  testsupport::QtAppFirst app;
  QWidget top;
  TPressureGamma* gauge;
  int changes = 0;
  Shown() {
    top.resize(120, 80);
    gauge = new TPressureGamma(&top);
    // The gauge fills 48 x 40 at 10, 10, so its local 20, 20 lies inside it.
    gauge->SetBounds(10, 10, 48, 40);
    gauge->OnChange = [this](TPressureGamma&) { ++changes; };
    top.show();
  }
  QPoint Screen(int x, int y) const { return gauge->mapToGlobal(QPoint(x, y)); }
  // A drag of (dx, dy) from the gauge's middle, released where it ends.
  void Drag(int dx, int dy, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    SendMouse(top, QEvent::MouseButtonPress, Qt::LeftButton, Screen(20, 20));
    MoveHeld(top, Screen(20 + dx, 20 + dy), mods);
    SendMouse(top, QEvent::MouseButtonRelease, Qt::LeftButton, Screen(20 + dx, 20 + dy));
  }
};

TEST(PressureGammaGauge, DragsChangeGamma) {
  struct Case {
    float from;
    int dx, dy;
    Qt::KeyboardModifiers mods;
    float to;
  };
  // From 1.00, one pixel right gives 1.05 and one left gives 0.99. With Shift held, 0.87 goes to
  // 0.90 or 0.80. 0.10 dragged 15 px left stops at 0.05, and 5.90 dragged 10 px right stops at
  // 6.00.
  const Case cases[] = {
      {0.98f, 5, 0, Qt::NoModifier, 1.00f},  // crossing 1.00 stops on it
      {1.00f, 1, 0, Qt::NoModifier, 1.05f},    {1.00f, -1, 0, Qt::NoModifier, 0.99f},
      {1.00f, 0, 1, Qt::NoModifier, 1.05f},   // down raises as right does
      {1.00f, 3, -3, Qt::NoModifier, 1.00f},  // and up lowers as left does
      {0.87f, 1, 0, Qt::ShiftModifier, 0.90f}, {0.87f, -1, 0, Qt::ShiftModifier, 0.80f},
      {0.10f, -15, 0, Qt::NoModifier, 0.05f},  {5.90f, 10, 0, Qt::NoModifier, 6.00f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " by " << c.dx << ", " << c.dy);
    Shown f;
    f.gauge->SetGamma(c.from);
    f.Drag(c.dx, c.dy, c.mods);
    EXPECT_FLOAT_EQ(f.gauge->GetGamma(), c.to);
  }
}

TEST(PressureGammaGauge, SetGammaStoresAndTells) {
  Shown f;
  // A negative gamma is stored as 0 and tells OnChange. Setting the value already stored tells
  // nothing.
  f.gauge->SetGamma(-1.0f);
  EXPECT_EQ(f.gauge->GetGamma(), 0.0f);
  EXPECT_EQ(f.changes, 1);
  f.gauge->SetGamma(-5.0f);  // 0 again: nothing to tell
  f.gauge->SetGamma(0.0f);
  EXPECT_EQ(f.changes, 1);
  f.gauge->SetGamma(2.0f);
  EXPECT_EQ(f.changes, 2);
}

TEST(PressureGammaGauge, DoubleClickResetsAndReadOnlyIgnoresTheMouse) {
  Shown f;
  f.gauge->SetGamma(2.5f);
  DoubleClickAt(f.top, f.Screen(20, 20));
  EXPECT_EQ(f.gauge->GetGamma(), 1.0f);

  f.gauge->SetReadOnly(true);
  // Read-only turns off the standard mouse events, so drags no longer change the gamma.
  EXPECT_FALSE(f.gauge->GetStandardMouseEvents());
  f.Drag(10, 0);
  EXPECT_EQ(f.gauge->GetGamma(), 1.0f);
  f.gauge->SetGamma(3.0f);  // the owner still writes
  EXPECT_EQ(f.gauge->GetGamma(), 3.0f);
  f.gauge->SetReadOnly(false);
  f.Drag(-1, 0);
  // From 3.0, one pixel left gives 2.95.
  EXPECT_FLOAT_EQ(f.gauge->GetGamma(), 2.95f);
}

TEST(PressureGammaGauge, PictureFollowsTheSize) {
  Shown f;
  ASSERT_NE(f.gauge->GetDisplayImage(), nullptr);
  EXPECT_EQ(f.gauge->GetDisplayImage()->Width(), 48);
  EXPECT_EQ(f.gauge->GetDisplayImage()->Height(), 40);
  f.gauge->SetBounds(0, 0, 30, 20);
  EXPECT_EQ(f.gauge->GetDisplayImage()->Width(), 30);
  // HitTest takes points local to the gauge, and a disabled gauge answers false.
  EXPECT_TRUE(f.gauge->HitTest(QPoint(0, 0)));
  f.gauge->setEnabled(false);
  EXPECT_FALSE(f.gauge->HitTest(QPoint(5, 5)));
}

}  // namespace
}  // namespace pressure_gamma_gauge_test
