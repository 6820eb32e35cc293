/*
 * Checks that the Qt feed installed by InstallQtAppHooksFeed hands user mouse and key events, as
 * TAppMessage values, to the hook sets pushed on ApplicationHooks(), and that it does so once per
 * event and before the target widget sees it. A hook's handled flag stops the event, and a
 * shortcut hook that handles a key blocks the QAction shortcut but lets the key through. Each test
 * builds a Window, then a HookRecorder that lives for the rest of the test. A last table checks
 * VirtualKeyFromQt and ShiftStateFromQt directly.
 */
#include "gui/base/appHooksQt.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <vector>

#include "gui/base/qtKeys.h"
#include "main/system/virtualKeys.h"
#include "support/qtApp.h"
#include "support/windowInput.h"

namespace {

using testsupport::ClickAt;
using testsupport::SendMouse;
using testsupport::TypeKey;

// A widget that counts what reaches it; it ignores presses, so Qt offers
// them to its parent too.
class Recorder : public QWidget {
 public:
  using QWidget::QWidget;
  int presses = 0;
  int keys = 0;

 protected:
  // Ignoring the press leaves it unaccepted, so Qt passes it on to the parent; the tests use this
  // to show that a press reaching two widgets is still heard only once.
  void mousePressEvent(QMouseEvent* e) override {
    ++presses;
    e->ignore();
  }
  void keyPressEvent(QKeyEvent* e) override {
    ++keys;
    e->ignore();
  }
};

// A window with a child over most of it, shown at a known place.
struct Window {
  Recorder top;
  Recorder* child;
  Window() : child(new Recorder(&top)) {
    // The top window spans screen x 100..299 and y 100..249, and the child spans x 110..209 and y
    // 110..209, so the point (150, 150) used by the tests lands on the child.
    top.setGeometry(100, 100, 200, 150);
    child->setGeometry(10, 10, 100, 100);
    child->setFocusPolicy(Qt::StrongFocus);
    top.show();
    top.activateWindow();
    // Key events go to the focused widget, so TypeKey on the child reaches it; processEvents lets
    // the show, activation and focus take effect before any input is sent.
    child->setFocus();
    QApplication::processEvents();
  }
};

// A hook set pushed while it lives, recording what it hears.
struct HookRecorder {
  std::vector<TAppMessage> messages;
  std::vector<TAppMessage> shortcuts;
  int deactivations = 0;
  bool handleMessages = false;
  bool handleShortcuts = false;
  // The token from Push is what the destructor hands to Remove, so the hooks hear only what
  // happens while the recorder is in scope.
  TAppHooks::TToken token;

  HookRecorder() {
    token = ApplicationHooks().Push(TAppHookSet{
        [this](TAppMessage& m, bool& handled) {
          // Mouse moves are dropped so the recorded sequence holds only button and key messages
          // and can be compared exactly.
          if (m.Kind == TAppMessageKind::MouseMove) return;
          messages.push_back(m);
          handled = handleMessages;
        },
        [this](TAppMessage& m, bool& handled) {
          shortcuts.push_back(m);
          handled = handleShortcuts;
        },
        [this] { ++deactivations; }});
  }
  ~HookRecorder() { ApplicationHooks().Remove(token); }
};

void StartFeed() {
  testsupport::EnsureQtApp();
  InstallQtAppHooksFeed();
  // Every test calls StartFeed, so the feed is installed again on each test; the exact counts
  // below hold only if repeated installs leave a single feed.
  InstallQtAppHooksFeed();  // a second install adds no second feed
}

TEST(AppHooksQt, EachMouseEventIsHeardOnce) {
  StartFeed();
  Window w;
  HookRecorder hooks;
  const QPoint onChild(150, 150);
  ClickAt(*w.child, onChild);
  ClickAt(*w.child, onChild, Qt::RightButton);
  // The child ignored the presses, so Qt offered them to the window too.
  EXPECT_EQ(w.child->presses, 2);
  // The window also got both presses, yet the hook heard each press once, not once per widget.
  EXPECT_EQ(w.top.presses, 2);
  const TAppMessageKind want[] = {TAppMessageKind::LeftDown, TAppMessageKind::LeftUp,
                                  TAppMessageKind::RightDown, TAppMessageKind::RightUp};
  ASSERT_EQ(hooks.messages.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(hooks.messages[i].Kind, want[i]) << i;
    EXPECT_EQ(hooks.messages[i].ScreenPos.x, 150) << i;
    EXPECT_EQ(hooks.messages[i].ScreenPos.y, 150) << i;
    EXPECT_FALSE(hooks.messages[i].NonClient) << i;
  }
  // The same press again is a new event and is heard again.
  ClickAt(*w.child, onChild);
  // The repeated click adds its LeftDown and its LeftUp.
  EXPECT_EQ(hooks.messages.size(), std::size(want) + 2);
}

TEST(AppHooksQt, HandledStopsTheEventBeforeItsWidget) {
  StartFeed();
  Window w;
  HookRecorder hooks;
  hooks.handleMessages = true;
  ClickAt(*w.child, QPoint(150, 150));
  TypeKey(*w.child, Qt::Key_X);
  EXPECT_EQ(w.child->presses, 0);
  EXPECT_EQ(w.top.presses, 0);
  EXPECT_EQ(w.child->keys, 0);
  // The two button messages of the click plus one KeyDown; the window got no press either, since a
  // stopped event never propagates.
  EXPECT_EQ(hooks.messages.size(), 3u);
}

TEST(AppHooksQt, KeysAreHeardOnceAsVirtualKeys) {
  StartFeed();
  Window w;
  HookRecorder hooks;
  TypeKey(*w.child, Qt::Key_Escape);
  TypeKey(*w.child, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  TypeKey(*w.child, Qt::Key_Tab, Qt::AltModifier);
  // The child ignored them, so they went on to the window.
  EXPECT_EQ(w.child->keys, 3);
  EXPECT_EQ(w.top.keys, 3);
  struct Want {
    TAppMessageKind kind;
    uint16_t key;
    uint32_t shift;
  };
  const Want want[] = {{TAppMessageKind::KeyDown, kVkEscape, 0},
                       {TAppMessageKind::KeyDown, kVkA, 1 | 4},
                       {TAppMessageKind::SysKeyDown, kVkTab, 2}};
  ASSERT_EQ(hooks.messages.size(), std::size(want));
  // Every key press is offered to the shortcut hook too, with the same virtual key, and one
  // KeyDown per TypeKey means key releases add no message here.
  ASSERT_EQ(hooks.shortcuts.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(hooks.messages[i].Kind, want[i].kind) << i;
    EXPECT_EQ(hooks.messages[i].Key, want[i].key) << i;
    EXPECT_EQ(hooks.messages[i].Shift, want[i].shift) << i;
    EXPECT_EQ(hooks.shortcuts[i].Key, want[i].key) << i;
  }
}

TEST(AppHooksQt, AHandledShortcutFiresNoActionAndTheKeyGoesOn) {
  StartFeed();
  Window w;
  auto* save = new QAction(&w.top);
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  w.top.addAction(save);
  int fired = 0;
  QObject::connect(save, &QAction::triggered, [&fired] { ++fired; });

  TypeKey(*w.child, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(w.child->keys, 0);  // a shortcut that fires eats its key

  HookRecorder hooks;
  hooks.handleShortcuts = true;
  TypeKey(*w.child, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(fired, 1);
  ASSERT_EQ(hooks.shortcuts.size(), 1u);
  // Letter keys follow on from kVkA, so this is the key for S; Shift 4 is Control.
  EXPECT_EQ(hooks.shortcuts[0].Key, kVkA + ('S' - 'A'));
  EXPECT_EQ(hooks.shortcuts[0].Shift, 4u);
  // The key itself arrives as a key.
  EXPECT_EQ(w.child->keys, 1);
  ASSERT_EQ(hooks.messages.size(), 1u);
  EXPECT_EQ(hooks.messages[0].Kind, TAppMessageKind::KeyDown);

  hooks.handleShortcuts = false;
  TypeKey(*w.child, Qt::Key_S, Qt::ControlModifier);
  // Clearing the flag gives the shortcut back to the action.
  EXPECT_EQ(fired, 2);
}

TEST(AppHooksQt, DeactivationOfTheApplicationIsHeardOnce) {
  StartFeed();
  HookRecorder hooks;
  // The state change is sent straight to the application object; only going inactive counts, and
  // coming back active adds nothing.
  QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &inactive);
  EXPECT_EQ(hooks.deactivations, 1);
  QApplicationStateChangeEvent active(Qt::ApplicationActive);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &active);
  EXPECT_EQ(hooks.deactivations, 1);
}

TEST(AppHooksQt, EventsAProgramSendsAreNotTheUsers) {
  StartFeed();
  Window w;
  HookRecorder hooks;
  // Events delivered with QCoreApplication::sendEvent are not spontaneous; the widget gets them,
  // but the hooks hear nothing.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(115, 115), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w.child, &press);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(w.child, &key);
  EXPECT_EQ(w.child->presses, 1);
  EXPECT_EQ(w.child->keys, 1);
  EXPECT_TRUE(hooks.messages.empty());
}

TEST(QtKeys, VirtualKeysOfQtKeys) {
  struct Case {
    int qt;
    Qt::KeyboardModifiers mods;
    uint16_t vk;
  };
  // Shifted symbols map to the key that types them, for example Key_Exclam to the key of '1'
  // (0x31); the function keys run on from 0x70, so F12 is 0x70 + 11 and F24 is 0x70 + 23; the
  // keypad modifier picks the keypad key; unmapped keys give 0.
  const Case cases[] = {
      {Qt::Key_A, Qt::NoModifier, 0x41},
      {Qt::Key_Z, Qt::ShiftModifier, 0x5A},
      {Qt::Key_0, Qt::NoModifier, 0x30},
      {Qt::Key_9, Qt::NoModifier, 0x39},
      {Qt::Key_Exclam, Qt::ShiftModifier, 0x31},  // Shift+1
      {Qt::Key_ParenRight, Qt::ShiftModifier, 0x30},
      {Qt::Key_Asterisk, Qt::ShiftModifier, 0x38},
      {Qt::Key_F1, Qt::NoModifier, 0x70},
      {Qt::Key_F12, Qt::NoModifier, 0x7B},
      {Qt::Key_F24, Qt::NoModifier, 0x87},
      {Qt::Key_Tab, Qt::NoModifier, kVkTab},
      {Qt::Key_Backtab, Qt::ShiftModifier, kVkTab},
      {Qt::Key_Return, Qt::NoModifier, kVkReturn},
      {Qt::Key_Enter, Qt::KeypadModifier, kVkReturn},
      {Qt::Key_Escape, Qt::NoModifier, kVkEscape},
      {Qt::Key_Space, Qt::NoModifier, kVkSpace},
      {Qt::Key_Left, Qt::NoModifier, kVkLeft},
      {Qt::Key_Down, Qt::NoModifier, kVkDown},
      {Qt::Key_PageUp, Qt::NoModifier, kVkPrior},
      {Qt::Key_Delete, Qt::NoModifier, kVkDelete},
      {Qt::Key_Control, Qt::ControlModifier, kVkControl},
      {Qt::Key_Alt, Qt::AltModifier, kVkMenu},
      {Qt::Key_Minus, Qt::NoModifier, kVkOemMinus},
      {Qt::Key_Minus, Qt::KeypadModifier, kVkSubtract},
      {Qt::Key_5, Qt::KeypadModifier, 0x65},
      {Qt::Key_Plus, Qt::ShiftModifier, kVkOemPlus},
      {Qt::Key_BracketLeft, Qt::NoModifier, kVkOem4},
      {Qt::Key_BraceRight, Qt::ShiftModifier, kVkOem6},
      {Qt::Key_Colon, Qt::ShiftModifier, kVkOem1},
      {Qt::Key_unknown, Qt::NoModifier, 0},
      {Qt::Key_Kanji, Qt::NoModifier, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyFromQt(c.qt, c.mods), c.vk) << std::hex << c.qt;
  }
  // Shift 1 + Alt 2 + Control 4 = 7; Meta and Keypad add no bits.
  EXPECT_EQ(ShiftStateFromQt(Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier), 7u);
  EXPECT_EQ(ShiftStateFromQt(Qt::MetaModifier | Qt::KeypadModifier), 0u);
}

}  // namespace
