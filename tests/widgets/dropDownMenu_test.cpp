/*
 * Tests the drop-down arrow button. It pops its menu below itself, or above when the screen has no
 * room, and stays down while the menu is up. It survives a menu command that deletes it, draws its
 * arrow by enabled and hover state, and opens nothing when its standard mouse handling is off or
 * when the right button is used. MenuWindow builds a shown top window with the button at (30, 20),
 * a two-item menu and a monitor set matching Qt's primary screen. WhileUp queues a check that runs
 * once the menu's loop is running, then closes the menu so Popup returns.
 */
#include "gui/widgets/dropDownMenu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <functional>

#include "main/ui/appearance.h"
#include "main/ui/monitors.h"
#include "support/qtApp.h"
#include "support/scopedLayers.h"
#include "support/windowInput.h"

namespace {

struct MenuWindow {
  // Declared first, so the Qt application exists before the members below are built.
  testsupport::QtAppFirst app;
  // The monitor the placement fits into is the screen Qt shows menus on.
  TFixedMonitors monitors{{ToScreenRect()}};
  testsupport::ScopedMonitors installed{monitors};
  QWidget top;
  TDropDownMenu* button;
  QMenu menu;
  explicit MenuWindow(QPoint At) {
    top.setGeometry(At.x(), At.y(), 120, 60);
    button = new TDropDownMenu(&top);
    button->move(30, 20);
    menu.addAction(QStringLiteral("開く"));
    menu.addAction(QStringLiteral("閉じる"));
    top.show();
    QCoreApplication::processEvents();
  }
  static sRect ToScreenRect() {
    const QRect r = QGuiApplication::primaryScreen()->geometry();
    // Qt's right and bottom are inclusive, hence the + 1 for sRect's exclusive edges.
    return sRect{{{r.left(), r.top(), r.right() + 1, r.bottom() + 1}}};
  }
  // Runs Check while the menu is up, then closes it.
  void WhileUp(std::function<void()> Check) {
    // A zero timer fires only once events are processed, and that happens inside the menu's own
    // loop.
    QTimer::singleShot(0, &menu, [this, Check] {
      Check();
      menu.close();
    });
  }
};

TEST(DropDownMenu, PopsItsMenuUpBelowItselfWhileDown) {
  MenuWindow w(QPoint(100, 100));
  EXPECT_EQ(w.button->size(), QSize(11, 11));
  // Without a menu nothing happens.
  w.button->Popup();
  EXPECT_FALSE(w.button->GetDown());

  w.button->SetPopupMenu(&w.menu);
  bool seen = false;
  QPoint at;
  w.WhileUp([&] {
    seen = w.menu.isVisible();
    at = w.menu.pos();
    EXPECT_TRUE(w.button->GetDown());
  });
  // Set active before the click to show that closing the menu resets the glyph state to gsNone.
  w.button->SetGlyphState(gsActive);
  // Point (35, 25) of the top window is (5, 5) of the button.
  testsupport::ClickAt(w.top, w.top.mapToGlobal(QPoint(35, 25)));
  EXPECT_TRUE(seen);
  // The menu's top-left is the button's bottom-left, 11 pixels below its top.
  EXPECT_EQ(at, w.button->mapToGlobal(QPoint(0, 11)));
  EXPECT_FALSE(w.button->GetDown());
  EXPECT_EQ(w.button->GetGlyphState(), gsNone);
}

TEST(DropDownMenu, AMenuWithoutRoomBelowGoesAbove) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Placing the window 50 pixels above the screen bottom leaves no room for the menu below the
  // button.
  MenuWindow w(QPoint(100, screen.bottom() - 50));
  w.button->SetPopupMenu(&w.menu);
  QRect placed;
  w.WhileUp([&] { placed = w.menu.geometry(); });
  w.button->Popup();
  ASSERT_TRUE(placed.isValid());
  // The menu is placed above: its last row is the row just above the button's top, and the left
  // edges are aligned.
  EXPECT_EQ(placed.bottom() + 1, w.button->mapToGlobal(QPoint(0, 0)).y());
  EXPECT_EQ(placed.left(), w.button->mapToGlobal(QPoint(0, 0)).x());
  EXPECT_LE(placed.bottom(), screen.bottom());
}

TEST(DropDownMenu, AMenuCommandMayDeleteTheButton) {
  MenuWindow w(QPoint(100, 100));
  w.button->SetPopupMenu(&w.menu);
  QPointer<TDropDownMenu> button = w.button;
  w.WhileUp([&] { delete button.data(); });
  button->Popup();
  // The QPointer was cleared when the menu deleted the button, and Popup returned without touching
  // it.
  EXPECT_EQ(button, nullptr);
}

TEST(DropDownMenu, ArrowFollowsEnabledStateAndHover) {
  MenuWindow w(QPoint(100, 100));
  const auto shows = [&](TGlyphState State) {
    // The expected picture is the state's arrow blended over the button face colour; shows
    // compares all 11 x 11 pixels.
    TMemoryGraphic want(11, 11, SysColor32BtnFace);
    const TMemoryGraphic& arrow = AppearanceManager().GetArrowImage(1, State);
    (void)want.BlendImage(0, 0, 11, 11, arrow, 0, 0, LerpByteSingle, BlendKeep);
    const TMemoryGraphic& got = *w.button->GetDisplayImage();
    for (int32_t y = 0; y < 11; ++y) {
      for (int32_t x = 0; x < 11; ++x) {
        if (*got.Seek(x, y) != *want.Seek(x, y)) return false;
      }
    }
    return true;
  };
  ASSERT_TRUE(shows(gsNone));
  // Where the cursor is decides the state chosen when the button is enabled again.
  QCursor::setPos(w.button->mapToGlobal(QPoint(5, 5)));
  w.button->setEnabled(false);
  EXPECT_EQ(w.button->GetGlyphState(), gsDisabled);
  EXPECT_TRUE(shows(gsDisabled));
  // A disabled button keeps its look when the pointer leaves.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(w.button, &leave);
  EXPECT_EQ(w.button->GetGlyphState(), gsDisabled);
  // Enabled under the cursor: hot.
  w.button->setEnabled(true);
  EXPECT_EQ(w.button->GetGlyphState(), gsActive);
  EXPECT_TRUE(shows(gsActive));
  QCoreApplication::sendEvent(w.button, &leave);
  EXPECT_EQ(w.button->GetGlyphState(), gsNone);
  // Enabled with the cursor elsewhere: plain.
  w.button->setEnabled(false);
  QCursor::setPos(w.top.mapToGlobal(QPoint(100, 50)));
  w.button->setEnabled(true);
  EXPECT_EQ(w.button->GetGlyphState(), gsNone);
  // Entering takes the hover.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(w.button->mapToGlobal(QPoint(5, 5))));
  QCoreApplication::sendEvent(w.button, &enter);
  EXPECT_EQ(w.button->GetGlyphState(), gsActive);
}

TEST(DropDownMenu, UnusableButtonsOpenNothing) {
  MenuWindow w(QPoint(100, 100));
  w.button->SetPopupMenu(&w.menu);
  int shown = 0;
  QObject::connect(&w.menu, &QMenu::aboutToShow, [&] {
    ++shown;
    // Closes any menu that does open, so a failing test does not hang in the menu loop.
    QTimer::singleShot(0, &w.menu, [&] { w.menu.close(); });
  });
  w.button->SetStandardMouseEvents(false);
  // With standard mouse events off a left click opens nothing; with them on, a right click opens
  // nothing either.
  testsupport::ClickAt(w.top, w.top.mapToGlobal(QPoint(35, 25)));
  w.button->SetStandardMouseEvents(true);
  testsupport::ClickAt(w.top, w.top.mapToGlobal(QPoint(35, 25)), Qt::RightButton);
  EXPECT_EQ(shown, 0);
}

}  // namespace
