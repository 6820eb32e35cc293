// The tool window's palettes as the window system shows them across a
// restart: a palette made by hand and the tool window moved, the main window
// closed (its preferences written), and the next main window's tool window
// puts the palette, its panes and the tool window back where they were.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "gui/mainwindow/mainForm.h"
#include "gui/toolwindow/dockFloatForm.h"
#include "gui/toolwindow/dockView.h"
#include "gui/toolwindow/qrDockView.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolViews.h"
#include "main/shell/appProfile.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "tests/screen/toolScreen.h"

namespace toolLayoutScreen_test {
namespace {

std::unique_ptr<TMainForm> OpenMainForm() {
  auto form = std::make_unique<TMainForm>(SMainFormStart{});
  if (!testsupport::ShowWithTool(*form, QSize(900, 700))) return nullptr;
  return form;
}

TEST(ToolLayoutScreen, ALayoutMovedAndRestartedComesBack) {
  testsupport::EnsureQtApp();
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  testsupport::ScopedAppProfile profile;
  AppProfile().FloatFormCount = 0;
  AppProfile().PresetSaveAsQuit = 2;

  QRect frame, toolFrame;
  QRect eventBox, rulerBox;
  {
    std::unique_ptr<TMainForm> main = OpenMainForm();
    ASSERT_NE(main, nullptr);
    TToolViews& views = main->Tool()->Views();
    TDockFloatForm& palette = *views.PalMngr().AddForm();
    ASSERT_TRUE(palette.DockView(0, views.LoupeView()));
    ASSERT_TRUE(palette.DockView(0, views.EventView()));
    ASSERT_TRUE(palette.DockView(1, views.RulerView()));
    palette.PaneAt(0)->SelectTab(1);
    palette.setGeometry(560, 90, 250, 420);
    ASSERT_TRUE(testsupport::ShowAndWait(palette));
    views.ToolWindow().move(47, 131);
    QTest::qWait(100);
    QCoreApplication::processEvents();
    frame = palette.geometry();
    toolFrame = views.ToolWindow().geometry();
    eventBox = testsupport::BoxInWindow(views.EventView());
    rulerBox = testsupport::BoxInWindow(views.RulerView());
    // The closing writes the layout into the preferences.
    ASSERT_TRUE(main->close());
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_GE(AppProfile().FloatFormCount, 1);

  std::unique_ptr<TMainForm> main = OpenMainForm();
  ASSERT_NE(main, nullptr);
  TToolViews& views = main->Tool()->Views();
  TDockFloatForm* palette = views.EventView().FloatForm();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette, views.RulerView().FloatForm());
  EXPECT_EQ(palette, views.LoupeView().FloatForm());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(palette, 5000));
  QTest::qWait(100);
  QCoreApplication::processEvents();
  EXPECT_EQ(palette->geometry(), frame);
  EXPECT_EQ(views.ToolWindow().geometry().topLeft(), toolFrame.topLeft());
  EXPECT_TRUE(views.EventView().isVisible()) << "the active tab comes back";
  EXPECT_FALSE(views.LoupeView().isVisible());
  EXPECT_TRUE(testsupport::LayoutMatches(
      *palette, {{"event view", &views.EventView(), eventBox},
                 {"ruler view", &views.RulerView(), rulerBox}}));

  // The screen shows the palette at its size: the ruler view's panel drawn
  // where its box lies, unlike the event view above it.
  const QImage shot = testsupport::GrabScreenOver(*palette);
  ASSERT_EQ(shot.size(), palette->size());
  EXPECT_TRUE(testsupport::ProbeInside(shot, rulerBox.center()));
  EXPECT_TRUE(testsupport::ProbeInside(shot, eventBox.center()));
  AppProfile().FloatFormCount = 0;
  (void)main->close();
}

}  // namespace
}  // namespace toolLayoutScreen_test
