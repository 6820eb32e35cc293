/*
 * Drives TPopupBaseForm through Qt mouse, key and application-state events, and checks when it
 * closes and with which result. An open pop-up pushes its own hook set on ApplicationHooks(). The
 * application's handlers, pushed first by the fixture, therefore hear nothing while it is open and
 * hear again once it closes. Nested pop-ups give the hooks back in reverse order. The fixture
 * fixes one 1024 x 768 monitor and a manual clock, so placement and drag timing come out the same
 * on every run.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/base/appHooksQt.h"
#include "gui/widgets/baseForms.h"
#include "main/system/virtualKeys.h"
#include "main/ui/monitors.h"
#include "main/ui/uiClock.h"
#include "support/qtApp.h"
#include "support/scopedLayers.h"
#include "support/scriptedDialogs.h"
#include "support/windowInput.h"

namespace {

using testsupport::ClickAt;
using testsupport::ScopedMonitors;
using testsupport::SendMouse;
using testsupport::TypeKey;

// A pop-up that writes down what happens to it, in order.
class LoggingPopup : public TPopupBaseForm {
 public:
  // Opening logs the hook depth before the pop-up's set is pushed, and LoadSettings logs it after,
  // one deeper. Closing logs PopupResult as a number, so the log records both the order of the
  // steps and the result.
  LoggingPopup(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {
    SetOnPopupOpen([this](TPopupBaseForm&) {
      log_.push_back(name_ + " open, hooks " + std::to_string(ApplicationHooks().Depth()));
    });
    SetOnPopupClose([this](TPopupBaseForm& sender) {
      log_.push_back(name_ + " closed " + std::to_string(sender.PopupResult()));
    });
  }
  void LoadSettings() override {
    log_.push_back(name_ + " load, hooks " + std::to_string(ApplicationHooks().Depth()));
  }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

// The application's own hooks under every pop-up: what it hears shows whether
// a pop-up held the hooks.
struct AppHandlers {
  int messages = 0;
  int shortcuts = 0;
  int deactivations = 0;
  TAppHooks::TToken token;
  // These handlers are pushed when the fixture is built, below every pop-up's hooks. Mouse moves
  // are left out of the count, so only presses, releases and keys show in messages.
  AppHandlers() {
    token = ApplicationHooks().Push(
        TAppHookSet{[this](TAppMessage& m, bool&) {
                      if (m.Kind != TAppMessageKind::MouseMove) ++messages;
                    },
                    [this](TAppMessage&, bool&) { ++shortcuts; }, [this] { ++deactivations; }});
  }
  ~AppHandlers() { ApplicationHooks().Remove(token); }
};

class PopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallQtAppHooksFeed();
    owner.setGeometry(400, 300, 300, 200);
    owner.show();
    // The owner has to be shown and its events processed before the tests can send clicks to it.
    QApplication::processEvents();
    QCursor::setPos(100, 100);
  }

  void Deactivate() {
    // Sends the application-inactive state change; the tests read it back as a deactivation in the
    // hooks.
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &inactive);
  }

  QApplication& qtApp = testsupport::EnsureQtApp();  // before any widget
  // One monitor of 1024 x 768 at the origin: the area that pop-ups are fitted into.
  const TFixedMonitors monitors{{sRect{0, 0, 1024, 768}}};
  ScopedMonitors installed{monitors};
  // Time stands at 100000 ms until a test advances it, and ShowPopUp records this value as
  // LastTime.
  TManualClock clock{100000};
  // Built before any pop-up in a test, so its hook set is the lowest of those pushed here.
  AppHandlers app;
  QWidget owner;  // the window the pop-ups are opened from
  std::vector<std::string> log;
};

TEST_F(PopupTest, ShowPopUpTakesTheHooksAndPlacesTheWindow) {
  LoggingPopup popup(log, "p");
  const size_t base = ApplicationHooks().Depth();
  EXPECT_EQ(popup.windowFlags() & (Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
            Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  // 200 x 80 is the size that all the placement numbers below are worked from.
  EXPECT_EQ(popup.size(), QSize(200, 80));

  // Near the right edge: shifted left to end on the monitor's edge.
  QCursor::setPos(950, 10);
  // 950 + 200 passes the right edge at 1024, so x becomes 1024 - 200 = 824, while y 10 stays.
  popup.ShowPopUp(950, 10);
  EXPECT_TRUE(popup.Down());
  EXPECT_TRUE(popup.isVisible());
  EXPECT_EQ(popup.pos(), QPoint(824, 10));
  EXPECT_EQ(popup.PopupResult(), mrNone);
  // Exactly one hook set is pushed while the pop-up is open.
  EXPECT_EQ(ApplicationHooks().Depth(), base + 1);
  // Already open: nothing happens.
  popup.ShowPopUp(10, 10);
  EXPECT_EQ(popup.pos(), QPoint(824, 10));

  popup.ClosePopup();
  EXPECT_FALSE(popup.Down());
  EXPECT_FALSE(popup.isVisible());
  EXPECT_EQ(ApplicationHooks().Depth(), base);

  // Opened over the button that opens it: below the button.
  const sRect button{100, 100, 180, 120};
  QCursor::setPos(120, 110);
  // The cursor lies inside the button rectangle 100..180 x 100..120, so the pop-up is placed under
  // the button, at its bottom edge y = 120.
  popup.ShowPopUp(100, 100, &button);
  EXPECT_EQ(popup.pos(), QPoint(100, 120));
  popup.ClosePopup();

  const std::string b = std::to_string(base);
  const std::string b1 = std::to_string(base + 1);
  // Open runs before the hooks are pushed and load after them. ClosePopup leaves the result at
  // mrNone, which is logged as 0.
  const std::vector<std::string> want = {"p open, hooks " + b, "p load, hooks " + b1, "p closed 0",
                                         "p open, hooks " + b, "p load, hooks " + b1, "p closed 0"};
  EXPECT_EQ(log, want);
}

// Places at the end of the coordinate range, with and without a button to
// keep clear of: the pop-up still lands wholly on the monitor.
TEST_F(PopupTest, APlaceAtTheEndOfTheRangeIsFittedOntoTheMonitor) {
  struct Case {
    int32_t x, y;
    bool button;
    QPoint placed;
  };
  // A 200 x 80 pop-up can go no further than 1024 - 200 = 824 by 768 - 80 = 688. Coordinates at or
  // near INT32_MAX must still land there, even though adding the size to them would pass
  // INT32_MAX.
  const Case cases[] = {
      {INT32_MAX, INT32_MAX, false, QPoint(824, 688)},
      {INT32_MAX - 10, 100, false, QPoint(824, 100)},
      {100, INT32_MAX - 10, false, QPoint(100, 688)},
      {100, INT32_MAX, true, QPoint(150, 688)},  // to the right of the button
  };
  // The button spans x 0..150 over the whole height, so there is no room above or below it, and
  // the pop-up goes to its right at x = 150.
  const sRect button{0, 0, 150, INT32_MAX};
  for (const Case& c : cases) {
    LoggingPopup popup(log, "p");
    QCursor::setPos(500, 300);
    popup.ShowPopUp(c.x, c.y, c.button ? &button : nullptr);
    EXPECT_EQ(popup.pos(), c.placed) << c.x << "," << c.y;
    popup.ClosePopup();
  }
}

TEST_F(PopupTest, KeysCloseWithTheirResults) {
  struct Case {
    Qt::Key key;
    TModalResult result;
  };
  // Escape cancels, while Tab, Return, Enter and Space accept. A and Down, typed first, leave the
  // pop-up open.
  const Case cases[] = {{Qt::Key_Escape, mrCancel},
                        {Qt::Key_Tab, mrOk},
                        {Qt::Key_Return, mrOk},
                        {Qt::Key_Enter, mrOk},
                        {Qt::Key_Space, mrOk}};
  for (const Case& c : cases) {
    TPopupBaseForm popup;
    popup.ShowPopUp(100, 100);
    TypeKey(popup, Qt::Key_A);
    TypeKey(popup, Qt::Key_Down);
    EXPECT_TRUE(popup.Down()) << c.key;
    TypeKey(popup, c.key);
    EXPECT_FALSE(popup.Down()) << c.key;
    EXPECT_EQ(popup.PopupResult(), c.result) << c.key;
  }
  // The application's hooks heard none of it.
  EXPECT_EQ(app.messages, 0);
  EXPECT_EQ(app.shortcuts, 0);
  // Once the pop-up is closed, a key on the owner reaches the application's hooks again.
  TypeKey(owner, Qt::Key_A);
  EXPECT_EQ(app.messages, 1);
}

TEST_F(PopupTest, PressesOutsideCloseAndInsideDoNot) {
  TPopupBaseForm popup;
  popup.ShowPopUp(100, 100);
  // Both presses are inside. The pop-up at 100, 100 with size 200 x 80 covers x 100..299 and y
  // 100..179, so 299, 179 is its last pixel.
  ClickAt(popup, QPoint(150, 150));
  ClickAt(popup, QPoint(299, 179), Qt::RightButton);
  EXPECT_TRUE(popup.Down());
  // A right press on the owner, outside the pop-up, closes it with mrOk.
  ClickAt(owner, QPoint(450, 350), Qt::RightButton);
  EXPECT_FALSE(popup.Down());
  EXPECT_EQ(popup.PopupResult(), mrOk);
  // The press went on to the owner, and the application hears the release.
  EXPECT_EQ(app.messages, 1);
}

TEST_F(PopupTest, QuickReleaseLeavesADragClosePopupOpen) {
  // The press on the owner's button opens the pop-up.
  SendMouse(owner, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(420, 320));
  TPopupBaseForm popup;
  // With drag close set, releasing the button that opened the pop-up can close it, as the end of a
  // drag.
  popup.SetDragClose(true);
  popup.ShowPopUp(420, 340);
  // This release comes only 999 ms after opening, with no move over the pop-up, and leaves the
  // pop-up open.
  clock.Advance(999);
  SendMouse(owner, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(420, 320));
  EXPECT_TRUE(popup.Down());
  // A second release, long after, does not close it either.
  clock.Advance(5000);
  // A press and release inside the pop-up itself, 5999 ms after opening, do not count as the end
  // of a drag.
  SendMouse(popup, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(430, 350));
  SendMouse(popup, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(430, 350));
  EXPECT_TRUE(popup.Down());
  // An outside click does.
  ClickAt(owner, QPoint(650, 480));
  EXPECT_FALSE(popup.Down());
  EXPECT_EQ(popup.PopupResult(), mrOk);
}

TEST_F(PopupTest, ReleaseAfterALongDragCloses) {
  SendMouse(owner, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(420, 320));
  TPopupBaseForm popup;
  popup.SetDragClose(true);
  popup.ShowPopUp(420, 340);
  // ShowPopUp stamps the clock's current time as the start of the drag.
  EXPECT_EQ(popup.PopupState().LastTime, 100000u);
  clock.Advance(700);
  // The held button moves over the pop-up 700 ms after opening.
  SendMouse(owner, QEvent::MouseMove, Qt::LeftButton, QPoint(430, 350));  // over the pop-up
  EXPECT_TRUE(popup.Down());
  clock.Advance(800);
  // This release comes 1500 ms after opening and follows the move over the pop-up, so it ends the
  // drag and closes the pop-up with mrOk.
  SendMouse(owner, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(450, 360));
  EXPECT_FALSE(popup.Down());
  EXPECT_EQ(popup.PopupResult(), mrOk);
}

TEST_F(PopupTest, NestedPopupsGiveTheHooksBackInReverse) {
  LoggingPopup outer(log, "outer");
  LoggingPopup inner(log, "inner");
  outer.ShowPopUp(100, 100);
  // The inner pop-up's hooks are pushed on top of the outer's, so keys reach the inner one first.
  inner.ShowPopUp(100, 300);
  TypeKey(inner, Qt::Key_Escape);  // the inner one hears it
  EXPECT_FALSE(inner.Down());
  EXPECT_TRUE(outer.Down());
  TypeKey(outer, Qt::Key_Return);  // then the outer one
  EXPECT_FALSE(outer.Down());
  EXPECT_EQ(app.messages, 0);
  TypeKey(owner, Qt::Key_Return);  // then the application
  EXPECT_EQ(app.messages, 1);
  // Six entries: open and load for each pop-up, then the two closes. 2 is mrCancel from Escape and
  // 1 is mrOk from Return.
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[4], "inner closed 2");
  EXPECT_EQ(log[5], "outer closed 1");

  // Deactivation closes the inner, then the outer, then the application
  // hears it.
  log.clear();
  outer.ShowPopUp(100, 100);
  inner.ShowPopUp(100, 300);
  // One deactivation closes the pop-ups from the top down, each with mrOk, and only then reaches
  // the application, once.
  Deactivate();
  EXPECT_FALSE(inner.Down());
  EXPECT_FALSE(outer.Down());
  EXPECT_EQ(inner.PopupResult(), mrOk);
  EXPECT_EQ(outer.PopupResult(), mrOk);
  EXPECT_EQ(app.deactivations, 1);
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[4], "inner closed 1");
  EXPECT_EQ(log[5], "outer closed 1");
}

TEST_F(PopupTest, NoShortcutFiresWhileOpen) {
  auto* save = new QAction(&owner);
  // Ctrl+S fires from any window in the application context. While the pop-up is open it must not
  // fire, and the key does not close the pop-up either.
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  save->setShortcutContext(Qt::ApplicationShortcut);
  owner.addAction(save);
  int fired = 0;
  QObject::connect(save, &QAction::triggered, [&fired] { ++fired; });
  TPopupBaseForm popup;
  popup.ShowPopUp(100, 100);
  TypeKey(popup, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(popup.Down());
  popup.ClosePopup();
  TypeKey(owner, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(fired, 1);
}

TEST_F(PopupTest, AModalDialogShieldsThePopup) {
  TPopupBaseForm popup;
  popup.ShowPopUp(100, 100);
  QDialog dialog;
  dialog.setModal(true);
  dialog.setGeometry(500, 500, 200, 100);
  dialog.show();
  QApplication::processEvents();
  // Clicks, Tab, Space and deactivation all happen under the modal dialog. The pop-up stays open
  // with mrNone and marks itself InModal, and the application hears no deactivation.
  ClickAt(dialog, QPoint(550, 550));
  TypeKey(dialog, Qt::Key_Tab);
  TypeKey(dialog, Qt::Key_Space);
  Deactivate();
  EXPECT_TRUE(popup.Down());
  EXPECT_TRUE(popup.PopupState().InModal);
  EXPECT_EQ(popup.PopupResult(), mrNone);
  EXPECT_EQ(app.deactivations, 0);
  dialog.hide();
  // With the dialog hidden, a click on the owner outside the pop-up closes it as usual.
  ClickAt(owner, QPoint(450, 350));
  EXPECT_FALSE(popup.Down());
}

TEST_F(PopupTest, APopupOpenedFromAModalDialogClosesAsAnyOther) {
  QDialog dialog;  // the modal dialog the pop-up belongs to
  dialog.setModal(true);
  dialog.setGeometry(500, 400, 300, 200);
  dialog.show();
  QApplication::processEvents();
  TPopupBaseForm popup(&dialog);
  popup.ShowPopUp(100, 100);
  // A second modal dialog, opened from the pop-up, shields it.
  QDialog above;
  above.setModal(true);
  above.setGeometry(300, 300, 100, 50);
  above.show();
  // The second modal dialog lies above the pop-up, so its click and Escape do not close the
  // pop-up.
  ClickAt(above, QPoint(350, 320));
  TypeKey(above, Qt::Key_Escape);
  EXPECT_TRUE(popup.Down());
  above.hide();
  // Without it the pop-up reacts in the dialog it came from.
  TypeKey(popup, Qt::Key_Escape);
  EXPECT_FALSE(popup.Down());
  EXPECT_EQ(popup.PopupResult(), mrCancel);
  popup.ShowPopUp(100, 100);
  // 700, 500 lies inside the parent dialog but outside the pop-up, which covers 100..299 by
  // 100..179.
  ClickAt(dialog, QPoint(700, 500));
  EXPECT_FALSE(popup.Down());
  EXPECT_EQ(popup.PopupResult(), mrOk);
  popup.ShowPopUp(100, 100);
  Deactivate();
  EXPECT_FALSE(popup.Down());
}

TEST_F(PopupTest, AModalRunFromThePopupShieldsIt) {
  // The steps given to Then run while dialog.ShowModal() is in progress, with d as that dialog.
  testsupport::ScriptedModalRunner script;
  TPopupBaseForm popup;
  popup.ShowPopUp(100, 100);
  TDialogBaseForm dialog;
  script.Then([&](QDialog& d) {
    TAppMessage outside;
    outside.Kind = TAppMessageKind::LeftDown;
    outside.ScreenPos = TPoint{900, 700};
    TAppMessage escape;
    escape.Kind = TAppMessageKind::KeyDown;
    escape.Key = kVkEscape;
    bool handled = false;
    // An outside press, Escape as a message and Escape as a shortcut are sent straight to the hook
    // chain during the modal run, and none of them may close the pop-up.
    ApplicationHooks().Message(outside, handled);
    ApplicationHooks().Message(escape, handled);
    ApplicationHooks().ShortCut(escape, handled);
    EXPECT_FALSE(handled);  // the dialog's shortcuts still work
    ApplicationHooks().Deactivate();
    // Clicking OK ends the run, so ShowModal returns mrOk.
    static_cast<TDialogBaseForm&>(d).ButtonOK->click();
    return d.result();
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  // The pop-up is still open after the modal run, and it reacts to keys again once the run is
  // over.
  EXPECT_TRUE(popup.Down());
  TypeKey(popup, Qt::Key_Escape);
  EXPECT_FALSE(popup.Down());
  EXPECT_EQ(popup.PopupResult(), mrCancel);
}

TEST_F(PopupTest, AFreedOpenPopupGivesItsHooksBack) {
  const size_t base = ApplicationHooks().Depth();
  {
    TPopupBaseForm popup;
    popup.ShowPopUp(100, 100);
  }
  // Destroying an open pop-up takes its hook set off, so the depth is back where it started.
  EXPECT_EQ(ApplicationHooks().Depth(), base);
  ClickAt(owner, QPoint(450, 350));
  // Both the press and the release now reach the application, since no pop-up takes the press. In
  // the outside-press test, only the release was counted.
  EXPECT_EQ(app.messages, 2);
}

}  // namespace
