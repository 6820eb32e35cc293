/*
 * Drives TInputRoutingFilter through a live Qt main window with an MDI work area and a separate
 * tool-style palette, with Rig acting as the IInputRoutingHost. Rig's overrides log each shortcut,
 * accelerator and paint call into calls, in order. Keys and wheel turns are injected at the
 * top-level window the way platform input arrives, so the filter meets them before the focused
 * widget does. Each test builds a Rig, sets the focus, injects input, then compares the log with
 * the widgets' own state. The free helpers IsDocumentTarget, FocusKindOf and KeyMessageFromQt are
 * also checked directly, without routing.
 */
#include "gui/mainwindow/inputRoutingFilter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <memory>
#include <string>
#include <vector>

#include "gui/base/appHooksQt.h"
#include "gui/docwindow/tabletAdapter.h"
#include "gui/widgets/captureEdit.h"
#include "gui/widgets/numEdit.h"
#include "lists/fakeList.h"
#include "main/brush/stroke.h"
#include "main/docwindow/tabletQueue.h"
#include "main/ui/appHooks.h"
#include "main/ui/numMngr.h"
#include "support/qtApp.h"
#include "support/windowInput.h"

namespace input_routing_filter_test {
namespace {

using Calls = std::vector<std::string>;

// A document window's stand-in: it counts the keys that reach it.
class DocWidget final : public QWidget {
 public:
  // StrongFocus lets this widget hold the keyboard focus the tests give it, so keys that get past
  // the filter land in keyPressEvent.
  DocWidget() { setFocusPolicy(Qt::StrongFocus); }
  int keys = 0;

 protected:
  // Accepting marks the key as handled so it stops here and does not travel on to the sub-window;
  // keys therefore counts exactly the deliveries the filter let through.
  void keyPressEvent(QKeyEvent* AEvent) override {
    ++keys;
    AEvent->accept();
  }
};

// The main window with one document window in its work area, and a palette
// of the tool window with an edit, a numeric edit, a page control and a
// list, as the routing's host. The shortcuts take the keys they are told
// to; the document window's questions answer as a window at rest.
class Rig final : public IInputRoutingHost {
 public:
  // Both top-level windows are built and shown before the filter is made. The palette's screen
  // rectangle overlaps the right part of the document sub-window, which the tablet test asserts
  // and relies on.
  Rig() {
    main.setGeometry(0, 0, 800, 600);
    // The main window takes ownership of the area allocated in the member initializer, so the area
    // is deleted with main.
    main.setCentralWidget(area);
    doc = new DocWidget;
    // addSubWindow wraps doc in a QMdiSubWindow owned by the area; the IsDocumentTarget test walks
    // up doc's parents to find that sub-window.
    QMdiSubWindow* sub = area->addSubWindow(doc);
    sub->setGeometry(10, 10, 500, 400);
    main.show();
    sub->show();

    // Qt::Tool makes the palette its own top-level window, which toolWindowHasWindow below
    // recognises by identity.
    palette.setWindowFlags(Qt::Tool);
    palette.setGeometry(250, 100, 260, 420);
    edit = new QLineEdit(&palette);
    edit->setGeometry(10, 10, 120, 22);
    numEdit = new TNumEdit(&palette);
    numEdit->setGeometry(10, 40, 60, 22);
    (void)model.SetValues(5, 0, 100);
    numEdit->SetAssociate(&model);
    pages = new QTabWidget(&palette);
    pages->setGeometry(10, 70, 200, 80);
    pages->addTab(new QWidget, QStringLiteral("one"));
    pages->addTab(new QWidget, QStringLiteral("two"));
    list = new testsupport::TFakeList(&palette);
    list->SetBounds(10, 160, 120, 104);
    list->SetSupportCommand(TListViewCommandTypes(QrSetBit(lvcSelect)));
    // Eight items in a list 104 pixels high leave the scroll bar room to move, which the wheel
    // test checks as a position change from 0 to 1.
    list->SetItems({"a", "b", "c", "d", "e", "f", "g", "h"});
    palette.show();
    // The filter holds this Rig as its host, so it must not outlive the members its callbacks use.
    filter = std::make_unique<TInputRoutingFilter>(*this);
  }
  // Resetting in the body removes the filter before any member goes; by declaration order calls
  // and stroke would otherwise be destroyed before the filter.
  ~Rig() override { filter.reset(); }

  // The window made active and the widget given the focus.
  static void Focus(QWidget& AWidget) {
    QWidget* top = AWidget.window();
    top->activateWindow();
    // The window is activated and awaited first because setFocus only makes the widget
    // QApplication's focus widget once its window is active; the final check confirms each test
    // starts from the intended focus.
    EXPECT_TRUE(QTest::qWaitForWindowActive(top));
    AWidget.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), &AWidget);
  }

  // A key pressed and released at the window of the focus, as the
  // platform delivers it; with ARepeat a press that repeats.
  static void Type(QWidget& AAt, Qt::Key AKey, Qt::KeyboardModifiers AMods, const QString& AText,
                   bool ARepeat = false) {
    // Keys enter at the QWindow of the widget's top level through the platform key path, so the
    // filter sees them as real input rather than as events sent to a widget.
    QWindow* window = AAt.window()->windowHandle();
    qt_handleKeyEvent(window, QEvent::KeyPress, AKey, AMods, AText, ARepeat, 1);
    // A repeating press is sent without its release, leaving the key held the way autorepeat
    // delivers it; the final 1 is the repeat count.
    if (!ARepeat) qt_handleKeyEvent(window, QEvent::KeyRelease, AKey, AMods, AText, false, 1);
    QApplication::processEvents();
  }

  // A wheel turn away from the user at a point of a widget, entering at its
  // window as the user's own event.
  static void Wheel(QWidget& AOver, QPoint ALocal) {
    QWidget* top = AOver.window();
    const QPoint global = AOver.mapToGlobal(ALocal);
    // The angle delta of -120 on the y axis is one standard wheel notch, with no pixel delta; the
    // local position is given relative to the top-level window because the event is delivered
    // there.
    QWheelEvent e(QPointF(top->mapFromGlobal(global)), QPointF(global), QPoint(), QPoint(0, -120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Marking the event spontaneous makes spontaneous() report it as platform input to any filter
    // that checks it.
    QSpontaneKeyEvent::setSpontaneous(&e);
    (void)QApplication::instance()->notify(top->windowHandle(), &e);
    QApplication::processEvents();
  }

  // ---- IInputRoutingHost
  bool execShortCutKey(uint16_t AKey) override {
    // shortcutRuns decides whether the shortcut claims the key; when it returns false the filter
    // goes on to checkKeyboardAccelarator, as the first test shows.
    calls.push_back("execShortCutKey " + std::to_string(AKey));
    return shortcutRuns;
  }
  bool hasCustomTextEditor() const override { return false; }
  // Logged and always declining, so a key that gets this far goes on to the focused widget.
  bool checkKeyboardAccelarator(uint16_t AKey, uint32_t) override {
    calls.push_back("checkKeyboardAccelarator " + std::to_string(AKey));
    return false;
  }
  bool checkSysKeydownAccelarator(uint16_t, uint32_t) override { return false; }
  bool checkSysKeyupAccelarator(uint16_t, uint32_t) override { return false; }
  void UpdateControls() override {}
  // Only the palette counts as a tool window, so the dialog in AKeyInAnotherWindowStaysThere is a
  // window the routing leaves alone.
  bool toolWindowHasWindow(const QWidget* ATopLevel) const override {
    return ATopLevel == &palette;
  }
  QWidget* mainWindowWidget() const override { return const_cast<QMainWindow*>(&main); }
  QWidget* activeDocumentWidget() const override { return doc; }
  // Null until the tablet test plugs in its wrapper.
  TWinTab32* tablet() const override { return tabletWrapper; }

  bool hasActiveWindow() const override { return true; }
  bool nowResizeWindow() const override { return false; }
  bool canUseTools() const override { return true; }
  bool isEventPlaying() const override { return false; }
  bool isStrokingNow() const override { return stroking; }
  // Records the screen position truncated to whole pixels and opens a stroke, so isStrokingNow
  // reports true until chkStrokeEnd closes it.
  int32_t doPaint(Single x, Single y, Single, TStroke&, bool, bool) override {
    calls.push_back("doPaint " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    stroking = true;
    return 1;
  }
  void chkStrokeEnd(Single, Single, TStroke&, bool, bool, bool) override {
    calls.push_back("chkStrokeEnd");
    stroking = false;
  }
  void setSnapEnd() override {}
  void SetAutoScrollTimer(bool) override {}
  bool DrawToolMode() const override { return false; }
  bool movingToolBar() const override { return false; }
  bool pointOverClient(TPoint AScreen) const override {
    return PointOverDocumentClient(*doc, &main, AScreen);
  }
  // stroke is mutable so this const getter can hand out a non-const pointer.
  TStroke* GetStroke() const override { return &stroke; }
  TToolSubKind FToolSubMode() const override { return tskDrawLocus; }
  void SetStylusSwitch(TStylusSwitch) override {}

  // Declared first, so the application exists before any widget member is built and is destroyed
  // after them all.
  testsupport::QtAppFirst app;
  QMainWindow main;
  QMdiArea* area = new QMdiArea;
  DocWidget* doc = nullptr;
  QWidget palette;
  QLineEdit* edit = nullptr;
  TNumEdit* numEdit = nullptr;
  TNumMngr model;
  QTabWidget* pages = nullptr;
  testsupport::TFakeList* list = nullptr;
  std::unique_ptr<TInputRoutingFilter> filter;
  TWinTab32* tabletWrapper = nullptr;
  bool shortcutRuns = false;
  bool stroking = false;
  Calls calls;
  mutable TStroke stroke;
};

TEST(InputRoutingFilter, AKeyInTheDocumentWindowPassesTheShortcutsAndTheAcceleratorsOnce) {
  Rig rig;
  Rig::Focus(*rig.doc);
  Rig::Type(*rig.doc, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
  // 66 is Qt::Key_B; with shortcutRuns false both host checks run and decline, in that order.
  EXPECT_EQ(rig.calls, (Calls{"execShortCutKey 66", "checkKeyboardAccelarator 66"}));
  // Nobody took it: the window has it.
  EXPECT_EQ(rig.doc->keys, 1);

  rig.calls.clear();
  // Once the shortcut claims the key the accelerators are not asked and the widget's count stays
  // at 1.
  rig.shortcutRuns = true;
  Rig::Type(*rig.doc, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
  EXPECT_EQ(rig.calls, (Calls{"execShortCutKey 66"}));
  EXPECT_EQ(rig.doc->keys, 1);
}

// An edit keeps a first press for itself: nothing reaches the host even with shortcutRuns true,
// and the text becomes a.
TEST(InputRoutingFilter, AnEditKeepsItsKeysButAHeldKeyReachesTheShortcuts) {
  Rig rig;
  rig.shortcutRuns = true;
  Rig::Focus(*rig.edit);
  Rig::Type(*rig.edit, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  EXPECT_EQ(rig.edit->text(), QStringLiteral("a"));
  EXPECT_TRUE(rig.calls.empty());
  // Held down, the key repeats: the shortcut bound to it runs, the edit
  // types no more.
  Rig::Type(*rig.edit, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
  // 65 is Qt::Key_A; the repeating press goes to the shortcut instead of the edit.
  EXPECT_EQ(rig.calls, (Calls{"execShortCutKey 65"}));
  EXPECT_EQ(rig.edit->text(), QStringLiteral("a"));
}

// The focus sits on the tab bar. Ctrl+Tab is left to the tab widget, which moves from page 0 to 1
// without asking the host.
TEST(InputRoutingFilter, CtrlTabTurnsThePageAndTabAloneGoesToTheShortcuts) {
  Rig rig;
  Rig::Focus(*rig.pages->tabBar());
  ASSERT_EQ(rig.pages->currentIndex(), 0);
  Rig::Type(*rig.pages, Qt::Key_Tab, Qt::ControlModifier, QString());
  EXPECT_TRUE(rig.calls.empty());
  EXPECT_EQ(rig.pages->currentIndex(), 1);
  rig.shortcutRuns = true;
  Rig::Type(*rig.pages, Qt::Key_Tab, Qt::NoModifier, QString());
  // Plain Tab reaches the host logged as 9, not as Qt::Key_Tab's own value, so the filter hands
  // the host a translated key code.
  EXPECT_EQ(rig.calls, (Calls{"execShortCutKey 9"}));
}

// A top-level that is neither the main window nor the palette gets its keys untouched: no host
// call, and its widget counts one.
TEST(InputRoutingFilter, AKeyInAnotherWindowStaysThere) {
  Rig rig;
  rig.shortcutRuns = true;
  QWidget dialog;
  auto* field = new QLineEdit(&dialog);
  auto* button = new DocWidget;
  button->setParent(&dialog);
  button->move(0, 30);
  dialog.setGeometry(600, 300, 200, 100);
  dialog.show();
  Rig::Focus(*button);
  Rig::Type(*button, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
  EXPECT_TRUE(rig.calls.empty());
  EXPECT_EQ(button->keys, 1);
  (void)field;
}

// With the numeric edit focused, a wheel turn over it is swallowed and the model keeps 5. With the
// focus in the document, the same turn scrolls the list by one row and changes the model.
TEST(InputRoutingFilter, TheWheelOverAFocusedNumericEditIsDroppedOverAListItScrolls) {
  Rig rig;
  Rig::Focus(*rig.numEdit);
  Rig::Wheel(*rig.numEdit, QPoint(20, 10));
  EXPECT_EQ(rig.model.GetValue(), 5.0f);
  // The focus in the document window: the list under the pointer scrolls,
  // and so would the numeric edit.
  Rig::Focus(*rig.doc);
  ASSERT_EQ(rig.list->ScrollBarState().Position, 0);
  Rig::Wheel(*rig.list, QPoint(40, 40));
  EXPECT_EQ(rig.list->ScrollBarState().Position, 1);
  Rig::Wheel(*rig.numEdit, QPoint(20, 10));
  EXPECT_NE(rig.model.GetValue(), 5.0f);
}

// Pushing an empty hook set makes the filter report Suspended and keys then go straight to the
// widget; removing the token restores routing, shown by the shortcut call on the next press.
TEST(InputRoutingFilter, NothingIsRoutedWhileAPopupHoldsTheApplicationsHooks) {
  Rig rig;
  rig.shortcutRuns = true;
  Rig::Focus(*rig.doc);
  const TAppHooks::TToken token = ApplicationHooks().Push(TAppHookSet{});
  EXPECT_TRUE(rig.filter->Suspended());
  Rig::Type(*rig.doc, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
  EXPECT_TRUE(rig.calls.empty());
  EXPECT_EQ(rig.doc->keys, 1);
  ASSERT_TRUE(ApplicationHooks().Remove(token));
  Rig::Type(*rig.doc, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
  EXPECT_EQ(rig.calls, (Calls{"execShortCutKey 66"}));
  EXPECT_EQ(rig.doc->keys, 1);
}

TEST(InputRoutingFilter, IsDocumentTargetNamesTheActiveWindowTheMainWindowAndTheWorkArea) {
  Rig rig;
  QWidget* sub = rig.doc->parentWidget();
  while (sub != nullptr && qobject_cast<QMdiSubWindow*>(sub) == nullptr) sub = sub->parentWidget();
  ASSERT_NE(sub, nullptr);
  const struct {
    const char* name;
    const QObject* target;
    bool expected;
  } cases[] = {
      {"the document window", rig.doc, true},
      {"its sub-window", sub, true},
      {"the main window", &rig.main, true},
      {"the work area", rig.area, true},
      {"the work area's viewport", rig.area->viewport(), true},
      {"a palette", &rig.palette, false},
      {"an edit in a palette", rig.edit, false},
      {"no window", nullptr, false},
  };
  // Each case passes doc as the active document and the main window; the case name labels a
  // failure.
  for (const auto& c : cases)
    EXPECT_EQ(IsDocumentTarget(c.target, rig.doc, &rig.main), c.expected) << c.name;
  // Another document window than the active one is none.
  EXPECT_FALSE(IsDocumentTarget(rig.doc, nullptr, &rig.main));
}

// Both the tab widget and its tab bar count as a page control, since the focus in a page control
// lands on the bar.
TEST(InputRoutingFilter, FocusKindsTellEditsAndPageControlsApart) {
  Rig rig;
  EXPECT_EQ(FocusKindOf(rig.edit), TFocusKind::Edit);
  EXPECT_EQ(FocusKindOf(rig.numEdit), TFocusKind::Edit);
  EXPECT_EQ(FocusKindOf(rig.list->NameEditBox()), TFocusKind::Edit);
  EXPECT_EQ(FocusKindOf(rig.pages), TFocusKind::PageControl);
  EXPECT_EQ(FocusKindOf(rig.pages->tabBar()), TFocusKind::PageControl);
  EXPECT_EQ(FocusKindOf(&CaptureNumEdit()), TFocusKind::CaptureNumEdit);
  EXPECT_EQ(FocusKindOf(rig.list), TFocusKind::Other);
  EXPECT_EQ(FocusKindOf(rig.doc), TFocusKind::Other);
  EXPECT_EQ(FocusKindOf(nullptr), TFocusKind::Other);
}

// Alt makes system keys, but Ctrl with Alt gives ordinary keys; F10 and the Alt key itself are
// system keys, and F10 stays one even under Ctrl+Alt.
TEST(InputRoutingFilter, AltMakesSystemKeysUnlessCtrlIsHeldToo) {
  testsupport::EnsureQtApp();
  const struct {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers mods;
    TRoutedKind kind;
  } cases[] = {
      {QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, TRoutedKind::KeyDown},
      {QEvent::KeyPress, Qt::Key_A, Qt::AltModifier, TRoutedKind::SysKeyDown},
      {QEvent::KeyRelease, Qt::Key_A, Qt::AltModifier, TRoutedKind::SysKeyUp},
      {QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier, TRoutedKind::SysKeyDown},
      {QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, TRoutedKind::KeyDown},
      {QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, TRoutedKind::KeyUp},
      {QEvent::KeyPress, Qt::Key_O, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier,
       TRoutedKind::KeyDown},
      {QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier, TRoutedKind::SysKeyDown},
      {QEvent::KeyPress, Qt::Key_F10, Qt::ControlModifier | Qt::AltModifier, TRoutedKind::SysKeyDown},
  };
  for (const auto& c : cases) {
    const QKeyEvent e(c.type, c.key, c.mods);
    SRoutedMessage msg;
    // KeyMessageFromQt must accept every case; the key code labels a failure.
    ASSERT_TRUE(KeyMessageFromQt(e, msg)) << c.key;
    EXPECT_EQ(msg.Kind, c.kind) << c.key << " mods " << int(c.mods);
  }
}

// The tablet through the routing's own window, with the palette over the
// right part of the document window.
TEST(InputRoutingFilter, ATabletPacketOverTheToolWindowPaintsNothing) {
  Rig rig;
  TTabletQueue queue{STabletDeviceInfo{}, QtVirtualScreen()};
  // TWinTab32 wraps the queue, and Open aims it at the filter's own tablet target, so packets come
  // through the routing rather than to the document widget.
  TWinTab32 tablet{&queue, true, 1};
  rig.tabletWrapper = &tablet;
  ASSERT_TRUE(tablet.Open(rig.filter->TabletTarget()));
  Rig::Focus(*rig.doc);
  const auto pen = [&](QPoint AScreen, Single APressure) {
    STabletRawPacket p;
    EXPECT_TRUE(queue.ScreenToContext(sFPos{Single(AScreen.x()), Single(AScreen.y())}, p.x, p.y));
    // Pressure is a fraction of the device maximum, so 0.5 is half of it; a pressure of 0 is the
    // packet that ends the stroke through chkStrokeEnd.
    p.normalPressure = uint32_t(APressure * Single(queue.device().pressure.max));
    p.altitude = 600;
    EXPECT_TRUE(queue.PostPacket(p, TPoint{AScreen.x(), AScreen.y()}));
    QApplication::processEvents();
  };
  const QPoint overDoc = rig.doc->mapToGlobal(QPoint(40, 60));
  const QPoint overPalette = rig.palette.mapToGlobal(QPoint(200, 280));
  // These asserts fix the geometry the test rests on: the palette point lies inside the document's
  // rectangle, yet the palette is the widget on top there.
  ASSERT_TRUE(rig.doc->rect().contains(rig.doc->mapFromGlobal(overPalette)));
  ASSERT_EQ(QApplication::widgetAt(overPalette), &rig.palette);

  // The first packet over the palette paints nothing because no stroke is open yet.
  pen(overPalette, 0.5f);
  EXPECT_TRUE(rig.calls.empty());
  pen(overDoc, 0.5f);
  pen(overDoc + QPoint(3, 1), 0.5f);
  // Once the stroke is open it goes on over the palette, and ends there.
  pen(overPalette, 0.5f);
  pen(overPalette, 0);
  const auto at = [](QPoint p) {
    return "doPaint " + std::to_string(p.x()) + "," + std::to_string(p.y());
  };
  // Painted positions are the screen points themselves: two over the document, then the one over
  // the palette while the stroke is still open, then the zero-pressure end.
  EXPECT_EQ(rig.calls, (Calls{at(overDoc), at(overDoc + QPoint(3, 1)), at(overPalette),
                              "chkStrokeEnd"}));
}

}  // namespace
}  // namespace input_routing_filter_test
