/*
 * Tests that forms are pulled back onto the monitors, and that installing the Qt toolkit puts Qt's
 * monitor layer in place. Both tests swap in their own monitor layer and then restore the one
 * SetMonitorLayer returned.
 */
#include "gui/widgets/formPlacement.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "gui/base/monitorsQt.h"
#include "gui/widgets/toolkitQt.h"
#include "main/ui/monitors.h"
#include "support/qtApp.h"

namespace {

TEST(FormPlacement, KeepFormOnScreen) {
  testsupport::EnsureQtApp();
  // Two 1024 x 768 monitors side by side make a virtual screen 2048 wide.
  const TFixedMonitors two({sRect{0, 0, 1024, 768}, sRect{1024, 0, 2048, 768}});
  const TMonitorLayer* old = SetMonitorLayer(&two);
  struct Case {
    const char* name;
    QRect geometry;
    QPoint after;
    bool moved;
  };
  const Case cases[] = {
      {"inside", {100, 100, 300, 200}, {100, 100}, false},
      {"on the second monitor", {1500, 100, 300, 200}, {1500, 100}, false},
      {"off left and top", {-50, -20, 300, 200}, {0, 0}, true},
      {"off right and bottom", {1900, 700, 300, 200}, {1747, 567}, true},
      {"larger than the screen", {-10, -10, 3000, 300}, {-10, -10}, false},
  };
  for (const Case& c : cases) {
    QWidget form;
    form.setGeometry(c.geometry);
    const QPoint framePos = form.frameGeometry().topLeft();
    // The gap from the frame's corner to the client position, used to put the frame itself at the
    // case's point.
    const QPoint offset = form.pos() - framePos;
    form.move(c.geometry.topLeft() - offset);  // the frame where the case says
    // Returns whether the form was moved. A form wider than the whole virtual screen is left where
    // it is.
    EXPECT_EQ(KeepFormOnScreen(form), c.moved) << c.name;
    EXPECT_EQ(form.frameGeometry().topLeft(), c.after) << c.name;
    // Once kept on the screen it stays.
    EXPECT_FALSE(KeepFormOnScreen(form)) << c.name;
  }
  // A control inside a window is not placed on the screen.
  QWidget window;
  auto* child = new QWidget(&window);
  child->setGeometry(-500, -500, 100, 100);
  TPoint pos{0, 0};
  // A child control is not a top-level window, so neither call moves it.
  EXPECT_FALSE(FitWindowToVirtualScreen(*child, pos));
  EXPECT_FALSE(KeepFormOnScreen(*child));
  EXPECT_EQ(child->pos(), QPoint(-500, -500));
  SetMonitorLayer(old);
}

TEST(FormPlacement, TheToolkitPlacesOnQtsScreens) {
  testsupport::EnsureQtApp();
  const TMonitorLayer* old = SetMonitorLayer(nullptr);
  InstallToolkitQt();
  EXPECT_NE(dynamic_cast<const TQtMonitors*>(&MonitorLayer()), nullptr);
  SetMonitorLayer(old);
}

}  // namespace
