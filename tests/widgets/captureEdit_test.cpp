/*
 * Exercises the capturing edits, which take over the application's hook stack while being edited.
 * Entering pushes one hook set, and leaving pops it, whether the edit is left by a key, a click
 * elsewhere, a switch to another application, its own destruction or its parent's. A fixture lays
 * each edit over a shown owner window with a menu bar and logs every OnExit. AppHandlers sits
 * beneath as the application's own hook set, so its counters show which events got past a capture.
 * The hook depth recorded at setup is the level every test expects to return to.
 */
#include "gui/widgets/captureEdit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <string>
#include <vector>

#include "gui/base/appHooksQt.h"
#include "support/qtApp.h"
#include "support/showActive.h"
#include "support/windowInput.h"

namespace capture_edit_test {
namespace {

using testsupport::ClickAt;
using testsupport::TypeKey;

// The application's own hooks under the edit: what they hear shows whether
// the edit held the hooks.
struct AppHandlers {
  int presses = 0;
  int shortcuts = 0;
  int deactivations = 0;
  TAppHooks::TToken token;
  // Pushes three handlers onto the application hooks: one counting left presses, one counting
  // shortcuts and one counting deactivations. It keeps the token so the destructor removes exactly
  // this set.
  AppHandlers() {
    token = ApplicationHooks().Push(TAppHookSet{
        [this](TAppMessage& m, bool&) {
          if (m.Kind == TAppMessageKind::LeftDown) ++presses;
        },
        [this](TAppMessage&, bool&) { ++shortcuts; }, [this] { ++deactivations; }});
  }
  ~AppHandlers() { ApplicationHooks().Remove(token); }
};

class CaptureEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Feeds Qt's input into the application hooks. This happens before the owner is shown and
    // before the base depth is read.
    InstallQtAppHooksFeed();
    owner.setGeometry(400, 300, 300, 200);
    menuBar = new QMenuBar(&owner);
    menuBar->addMenu(QStringLiteral("File"));
    menuBar->setGeometry(0, 0, 300, 20);
    ASSERT_TRUE(testsupport::ShowActive(owner));
    // This is the depth with only AppHandlers' set pushed; each capture should add exactly one
    // level above it.
    base = ApplicationHooks().Depth();
  }

  // Lays an edit over (50, 50) of the owner as a label-edit does.
  void Open(TCustomEditEx& edit) {
    edit.setParent(&owner);
    edit.setGeometry(50, 50, 60, 20);
    // Each exit logs the edit's text and hides the edit, so the log size counts how many times
    // OnExit ran.
    edit.OnExit = [this](TCustomEditEx& e) {
      log.push_back("exit " + e.text().toStdString());
      e.hide();
    };
    edit.show();
    edit.setFocus();
    // Lets the show and the focus change take effect before a test enters the edit.
    QApplication::processEvents();
  }

  void Deactivate() {
    // Sent to the application object in the way Qt reports losing activation, which is how a
    // switch to another application arrives.
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &inactive);
  }

  // Declared first among the members, so the Qt application exists before app, owner and the menu
  // bar are built.
  QApplication& qtApp = testsupport::EnsureQtApp();
  AppHandlers app;
  QWidget owner;
  QMenuBar* menuBar = nullptr;
  size_t base = 0;
  std::vector<std::string> log;
};

TEST_F(CaptureEditTest, NoShortcutFiresWhileCapturingAndTheHooksComeBack) {
  auto* save = new QAction(&owner);
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  owner.addAction(save);
  int saved = 0;
  QObject::connect(save, &QAction::triggered, [&saved] { ++saved; });

  TCaptureEdit edit;
  edit.setText(QStringLiteral("name"));
  Open(edit);
  edit.DoEnter();
  EXPECT_TRUE(edit.Capturing());
  EXPECT_EQ(ApplicationHooks().Depth(), base + 1);
  // While the edit holds the hooks, Ctrl+S reaches neither the window's shortcut nor the
  // application's shortcut hook.
  TypeKey(edit, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(app.shortcuts, 0);
  // Space ends the capture with mrOk and adds no blank, so the exit logs the text unchanged.
  TypeKey(edit, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));  // accepts, types no blank
  EXPECT_FALSE(edit.Capturing());
  EXPECT_EQ(edit.EditResult(), mrOk);
  EXPECT_EQ(log, (std::vector<std::string>{"exit name"}));
  EXPECT_EQ(ApplicationHooks().Depth(), base);

  // Once the capture is gone the same shortcut works, and the application hook hears it again.
  TypeKey(owner, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(app.shortcuts, 1);
}

TEST_F(CaptureEditTest, AMenuBarClickAcceptsAndReachesTheMenuBar) {
  TCaptureEdit edit;
  Open(edit);
  edit.DoEnter();
  // The press at (200, 10) of the owner lands on the menu bar.
  ClickAt(edit, owner.mapToGlobal(QPoint(60, 55)));  // inside: still editing
  EXPECT_TRUE(edit.Capturing());
  ClickAt(owner, owner.mapToGlobal(QPoint(200, 10)));
  EXPECT_FALSE(edit.Capturing());
  EXPECT_EQ(edit.EditResult(), mrOk);
  EXPECT_EQ(app.presses, 0);  // the edit held the hooks when the press came
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(CaptureEditTest, SwitchingApplicationsAcceptsAndTellsTheApplication) {
  TCaptureNumEdit edit;
  Open(edit);
  edit.DoEnter();
  Deactivate();
  EXPECT_FALSE(edit.Capturing());
  EXPECT_EQ(edit.EditResult(), mrOk);
  // The capture passes the deactivation on, so the application's own handler still runs once.
  EXPECT_EQ(app.deactivations, 1);
  EXPECT_EQ(ApplicationHooks().Depth(), base);
}

TEST_F(CaptureEditTest, EnterAcceptsAndEscapeCancels) {
  const struct {
    Qt::Key key;
    TModalResult result;
  } cases[] = {{Qt::Key_Return, mrOk}, {Qt::Key_Escape, mrCancel}, {Qt::Key_Tab, mrOk}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.key));
    log.clear();
    TCaptureEdit text;
    Open(text);
    text.DoEnter();
    TypeKey(text, c.key);
    EXPECT_EQ(text.EditResult(), c.result);
    EXPECT_EQ(log.size(), 1u);

    TCaptureNumEdit number;
    Open(number);
    number.DoEnter();
    TypeKey(number, c.key);
    EXPECT_EQ(number.EditResult(), c.result);
    EXPECT_EQ(log.size(), 2u);  // Tab without OnTabExit ends through OnExit
    EXPECT_EQ(ApplicationHooks().Depth(), base);
  }
}

TEST_F(CaptureEditTest, ShiftTabCallsOnlyTheTabExit) {
  TNumMngr model;
  TCaptureNumEdit edit;
  edit.SetAssociate(&model);
  std::vector<std::string> tabs;
  // With OnTabExit set, a Tab exit goes there instead of OnExit, and shift tells the direction.
  edit.OnTabExit = [&tabs](TCaptureNumEdit& sender, bool shift) {
    tabs.push_back(sender.text().toStdString() + (shift ? " back" : " on"));
  };
  Open(edit);
  edit.DoEnter();
  edit.setText(QStringLiteral("77"));  // text the model has not seen
  TypeKey(edit, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(tabs, (std::vector<std::string>{"77 back"}));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(model.GetValue(), 77);  // the text was written on the way out
  EXPECT_EQ(ApplicationHooks().Depth(), base);

  // Entered again: the result starts anew; Escape cancels.
  edit.DoEnter();
  EXPECT_EQ(edit.EditResult(), mrNone);
  TypeKey(edit, Qt::Key_Escape);
  EXPECT_EQ(edit.EditResult(), mrCancel);
  EXPECT_EQ(log.size(), 1u);
  edit.SetAssociate(nullptr);
}

TEST_F(CaptureEditTest, NestedUsersGiveTheHooksBackAndDestructionEndsACapture) {
  std::vector<std::string> heard;
  TCaptureNumEdit number;
  Open(number);
  number.DoEnter();
  number.DoEnter();  // already capturing: nothing more is taken
  EXPECT_EQ(ApplicationHooks().Depth(), base + 1);
  {
    TCaptureEdit text;  // a second user, entered without the focus
    text.DoEnter();
    EXPECT_EQ(ApplicationHooks().Depth(), base + 2);
  }  // still capturing when it goes
  EXPECT_EQ(ApplicationHooks().Depth(), base + 1);
  EXPECT_TRUE(log.empty());
  // Ending the remaining capture runs its OnExit once and pops the last level.
  number.DoExit();
  EXPECT_EQ(ApplicationHooks().Depth(), base);
  number.DoExit();  // not capturing: nothing
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(CaptureEditTest, AnEditGoingWithItsParentGivesTheHooksBack) {
  TNumMngr model;
  auto* window = new QWidget(&owner);
  window->setGeometry(0, 30, 200, 100);
  // The edit is owned by window, so deleting window destroys the edit in the middle of a capture.
  auto* edit = new TCaptureNumEdit(window);
  edit->SetAssociate(&model);
  edit->setGeometry(10, 10, 50, 20);
  window->show();
  edit->setFocus();
  edit->DoEnter();
  edit->setText(QStringLiteral("12"));
  delete window;
  EXPECT_EQ(ApplicationHooks().Depth(), base);
  EXPECT_EQ(model.GetValue(), 12);  // the text was written on the way out
  // The edit unregisters from the model as it is destroyed, leaving no associate behind.
  EXPECT_EQ(model.AssociateCount(), 0);
}

TEST_F(CaptureEditTest, AnExitHandlerMayDeleteTheEdit) {
  for (const bool numeric : {false, true}) {
    SCOPED_TRACE(numeric);
    TCustomEditEx* edit = numeric ? static_cast<TCustomEditEx*>(new TCaptureNumEdit)
                                  : static_cast<TCustomEditEx*>(new TCaptureEdit);
    Open(*edit);
    // Replaces Open's handler, so the edit is deleted from inside its own exit.
    edit->OnExit = [](TCustomEditEx& e) { delete &e; };
    if (numeric) {
      static_cast<TCaptureNumEdit*>(edit)->DoEnter();
    } else {
      static_cast<TCaptureEdit*>(edit)->DoEnter();
    }
    // Return is typed at the owner window. The hook depth still returns to base although the edit
    // no longer exists.
    TypeKey(owner, Qt::Key_Return);
    EXPECT_EQ(ApplicationHooks().Depth(), base);
  }
}

TEST(CaptureEdits, TheProgramsTwoAreHiddenAndParentless) {
  testsupport::EnsureQtApp();
  // Builds the program's two shared edits. The accessors below return the same instances on every
  // call; both are hidden and have no parent, and the number edit has no model.
  CreateCaptureEdits();
  TCaptureEdit& text = CaptureEdit();
  TCaptureNumEdit& number = CaptureNumEdit();
  EXPECT_EQ(&text, &CaptureEdit());
  EXPECT_EQ(&number, &CaptureNumEdit());
  EXPECT_FALSE(text.isVisible());
  EXPECT_FALSE(number.isVisible());
  EXPECT_EQ(text.parentWidget(), nullptr);
  EXPECT_EQ(number.parentWidget(), nullptr);
  EXPECT_EQ(number.Associate(), nullptr);
}

}  // namespace
}  // namespace capture_edit_test
