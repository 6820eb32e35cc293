// A floating palette with two panes as the window system shows it: where
// the panes and views lie, and the strips' pixels on the screen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>
#include <vector>

#include "gui/toolwindow/dockDrag.h"
#include "gui/toolwindow/dockFloatForm.h"
#include "gui/toolwindow/dockView.h"
#include "gui/widgets/uiTextQt.h"
#include "main/ui/appearance.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"

namespace {

QColor StripColour(const TDockViewManager& Pane, QPoint P) {
  const TColor32 c = *Pane.Image().Seek(P.x(), P.y());
  return QColor(c.r, c.g, c.b);
}

TEST(DockScreen, APaletteWithTwoPanesShowsItsStripsAboveTheirViews) {
  testsupport::EnsureQtApp();
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  InstallQtUITextLayer();
  std::vector<std::unique_ptr<TCustomDockView>> views;
  for (const char* caption : {"Colour", "Swatch", "Layer"}) {
    views.push_back(std::make_unique<TCustomDockView>());
    views.back()->SetCaption(QString::fromLatin1(caption));
  }
  {
    TDockFloatManager manager;
    TDockFloatForm& form = *manager.AddForm();
    form.setWindowTitle(QStringLiteral("Palette"));
    form.setGeometry(100, 100, 240 + 6, 100);
    form.DockView(0, *views[0]);
    form.DockView(0, *views[1]);
    form.DockView(1, *views[2]);
    form.PaneAt(0)->SelectTab(0);
    ASSERT_TRUE(testsupport::ShowAndWait(form));
    const TDockViewManager& upper = *form.PaneAt(0);
    const TDockViewManager& lower = *form.PaneAt(1);

    // In the window: a 3 px border and a 15 px caption above the client.
    EXPECT_TRUE(
        testsupport::LayoutMatches(form, {{"upper strip", &upper, {3, 18, 240, 19}},
                                          {"upper view", views[0].get(), {3, 37, 240, 96}},
                                          {"lower strip", &lower, {3, 133, 240, 23}},
                                          {"lower view", views[2].get(), {3, 156, 240, 96}}}));
    EXPECT_FALSE(views[1]->isVisible());
    EXPECT_EQ(form.size(), QSize(246, 18 + 19 + 96 + 23 + 96 + 3));

    const QImage shot = testsupport::GrabScreenOver(form);
    ASSERT_EQ(shot.size(), form.size());
    const TDockViewManager* panes[] = {&upper, &lower};
    const TCustomDockView& colour = *views[0];
    const TCustomDockView& swatch = *views[1];
    // The screen shows the strip as it drew it, tabs and arrow included.
    const struct {
      const char* what;
      int pane;
      QPoint at;
    } probes[] = {
        {"upper frame, shadow", 0, {5, 0}},
        {"upper frame, outline", 0, {5, 1}},
        {"lower frame, outline", 1, {5, 5}},
        {"upper active tab, lit top", 0, {colour.TabLeft() + 14, 2}},
        {"upper inactive tab, plain top", 0, {swatch.TabLeft() + swatch.GetTabWidth() - 14, 2}},
        {"upper arrow", 0, upper.ArrowRect().center()},
        {"lower active tab, lit top", 1, {views[2]->TabLeft() + 14, 6}},
        {"lower arrow", 1, lower.ArrowRect().center()},
    };
    for (const auto& p : probes) {
      SCOPED_TRACE(p.what);
      const TDockViewManager& pane = *panes[p.pane];
      const QPoint inWindow = testsupport::BoxInWindow(pane).topLeft() + p.at;
      EXPECT_TRUE(testsupport::ColourNear(shot, inWindow, StripColour(pane, p.at), 0));
    }
    // The frame, its outline, the splitter groove and the face in the
    // system colours: the frame's bevel has the button shadow on its top and
    // left edges and the highlight on its bottom and right ones, the window
    // frame colour outlines it one pixel inside; the groove of a lower pane
    // is the same bevel over rows 1 and 2. The upper strip is 240 x 19, the
    // lower one 240 x 23 with its frame from row 4; x 180 lies right of the
    // tabs, x 238 and 239 right of the arrow.
    const TColor32 shadow = SysColor32BtnShadow, light = SysColor32BtnHighlight;
    const TColor32 outline = SysColor32WindowFrame, face = SysColor32BtnFace;
    const struct {
      const char* what;
      int pane;
      QPoint at;
      TColor32 want;
    } fixed[] = {
        {"upper frame top", 0, {180, 0}, shadow},
        {"upper frame left", 0, {0, 10}, shadow},
        {"upper frame bottom", 0, {180, 18}, light},
        {"upper frame right", 0, {239, 10}, light},
        {"upper outline top", 0, {180, 1}, outline},
        {"upper outline left", 0, {1, 10}, outline},
        {"upper outline bottom", 0, {180, 17}, outline},
        {"upper outline right", 0, {238, 10}, outline},
        {"upper face beside the tabs", 0, {180, 10}, face},
        {"lower above the groove", 1, {100, 0}, face},
        {"lower groove row 1", 1, {100, 1}, shadow},
        {"lower groove row 2", 1, {100, 2}, light},
        {"lower splitter gap", 1, {100, 3}, face},
        {"lower frame top", 1, {180, 4}, shadow},
        {"lower frame left", 1, {0, 12}, shadow},
        {"lower frame bottom", 1, {180, 22}, light},
        {"lower frame right", 1, {239, 12}, light},
        {"lower outline top", 1, {180, 5}, outline},
        {"lower outline left", 1, {1, 12}, outline},
        {"lower outline bottom", 1, {180, 21}, outline},
        {"lower outline right", 1, {238, 12}, outline},
        {"lower face beside the tab", 1, {180, 14}, face},
    };
    for (const auto& p : fixed) {
      SCOPED_TRACE(p.what);
      const QPoint inWindow = testsupport::BoxInWindow(*panes[p.pane]).topLeft() + p.at;
      EXPECT_TRUE(testsupport::ColourNear(shot, inWindow, QColor(p.want.r, p.want.g, p.want.b), 0));
    }
    // The probes see the strip's own drawing: the outline, the groove and
    // the tabs stand out from the face around them.
    const QPoint upperAt = testsupport::BoxInWindow(upper).topLeft();
    const QPoint lowerAt = testsupport::BoxInWindow(lower).topLeft();
    EXPECT_TRUE(
        testsupport::ColoursDiffer(shot, upperAt + QPoint(5, 1), upperAt + QPoint(180, 10), 30));
    EXPECT_TRUE(
        testsupport::ColoursDiffer(shot, lowerAt + QPoint(100, 1), lowerAt + QPoint(100, 3), 30));
    // The active tab's lit top row against the inactive one's.
    EXPECT_TRUE(testsupport::ColoursDiffer(
        shot, upperAt + QPoint(colour.TabLeft() + 14, 2),
        upperAt + QPoint(swatch.TabLeft() + swatch.GetTabWidth() - 14, 2), 30));
    // The caption bar in a caption colour.
    const QColor caption = shot.pixelColor(40, 3 + 2);
    const TColor32 active = SysColor32ActiveCaption, inactive = SysColor32InactiveCaption;
    EXPECT_TRUE(testsupport::ColourDistance(caption, QColor(active.r, active.g, active.b)) == 0 ||
                testsupport::ColourDistance(caption, QColor(inactive.r, inactive.g, inactive.b)) ==
                    0)
        << testsupport::ColourText(caption);
  }
}

TEST(DockScreen, ADraggedViewIsOverThePaletteShownOnTop) {
  testsupport::EnsureQtApp();
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  InstallQtUITextLayer();
  std::vector<std::unique_ptr<TCustomDockView>> views;
  for (const char* caption : {"Colour", "Swatch"}) {
    views.push_back(std::make_unique<TCustomDockView>());
    views.back()->SetCaption(QString::fromLatin1(caption));
  }
  {
    TDockFloatManager manager;
    TDockFloatForm& a = *manager.AddForm();
    a.setGeometry(100, 100, 246, 150);
    a.DockView(0, *views[0]);
    TDockFloatForm& b = *manager.AddForm();
    b.setGeometry(200, 150, 246, 150);
    b.DockView(0, *views[1]);
    ASSERT_TRUE(testsupport::ShowAndWait(a));
    ASSERT_TRUE(testsupport::ShowAndWait(b));
    const QPoint both(250, 200);
    ASSERT_TRUE(a.geometry().contains(both) && b.geometry().contains(both));

    // The earlier palette of the list raised over the later one.
    a.raise();
    EXPECT_EQ(manager.DockTargetAt(both), &a);
    b.raise();
    EXPECT_EQ(manager.DockTargetAt(both), &b);

    // With the drag's outline over the point the palette under it counts.
    a.raise();
    TDockDragTracker& tracker = manager.DragTracker();
    ASSERT_TRUE(manager.BeginDockDrag(*views[0], QPoint(20, 10), both));
    ASSERT_TRUE(testsupport::ShowAndWait(tracker));
    ASSERT_TRUE(tracker.geometry().contains(both));
    EXPECT_EQ(manager.WindowAt(both), a.windowHandle());
    EXPECT_EQ(manager.DockTargetAt(both), &a);
    tracker.Cancel();
  }
}

}  // namespace
