// The tool window's keys over its real views: a tool key chooses its tool
// and shows it on the strip, a key held past the hold time (the Qt timer,
// here with no delay, fired by the event loop) gives the tool back at its
// release or, during a mouse drag, at the mouse up; Tab hides and shows the
// palettes; the brush keys step through the brush list; a temporary pointer
// mode is the tool window's pointer mode while it lasts; the modifier keys
// are read from the toolkit and Space from the program's key state.
#include <QApplication>
#include <QWidget>
#include <QTest>
#include <QWindow>
#include <memory>

#include "dockTestSupport.h"
#include "gui/lists/penMethodListView.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolViews.h"
#include "main/brush/toolModel.h"
#include "main/raster/vclUtil.h"
#include "main/shell/appProfile.h"
#include "main/shell/shortCutManager.h"
#include "main/system/system.h"
#include "main/system/virtualKeys.h"
#include "main/toolwindow/toolKeys.h"
#include "main/toolwindow/toolMode.h"
#include "support/windowInput.h"

namespace toolFormKeys_test {

// Space held or not, as the main window's routing would report it.
bool gSpaceDown = false;
uint8_t TestKeyState(int32_t AKey) { return AKey == kVkSpace && gSpaceDown ? 0x80 : 0; }

class ToolFormKeysTest : public docktest::DockTest {
 protected:
  struct ProfileScope {
    CAppProfile saved = AppProfile();
    ~ProfileScope() { AppProfile() = saved; }
  } profile;
  CShortCutMngr shortCuts;
  std::unique_ptr<TToolForm> tool;
  platform::KeyStateHook previousKeys = nullptr;

  void SetUp() override {
    gSpaceDown = false;
    previousKeys = platform::SetKeyStateHook(&TestKeyState);
    // The hold time is read when the tool window is made: none, so that the
    // timer fires at the next pass of the event loop.
    AppProfile().UseToolShift = true;
    AppProfile().ToolFindNext = false;
    AppProfile().ToolShiftStartTime = 0;
    shortCuts.initShortCutAll();
    TToolFormLinks links;
    links.ShortCuts = [this]() -> const CShortCutMngr* { return &shortCuts; };
    tool = CreateToolForm(mainWindow, std::move(links));
    ASSERT_NE(tool, nullptr);
    tool->ResetPosition(QRect(20, 10, 760, 580));
    tool->setLastTools();
    QCoreApplication::processEvents();
    ASSERT_EQ(Tool(), tkPencil);
  }
  void TearDown() override {
    FreeToolForm(tool);
    docktest::FreeRemoved();
    (void)platform::SetKeyStateHook(previousKeys);
  }

  [[nodiscard]] TToolKind Tool() const { return ToolDetailToToolKind(tool->ToolMode()); }
  [[nodiscard]] bool Held() const {
    return tool->Keys().FToolWindowStatus().Contains(twsToolShiftMode);
  }
  [[nodiscard]] bool ButtonDown(TToolKind AKind) const {
    return tool->Views().GetToolButton(AKind)->GetDown();
  }
  // A key down as the main window hands it over.
  bool Press(uint16_t AKey, uint32_t AShift = 0) {
    tool->HookKey();
    return tool->ProcessKey(AKey, AShift);
  }
  // The event loop runs until the hold timer has fired (a zero interval
  // fires at its first pass).
  void RunUntilHeld() {
    for (int i = 0; i < 20 && !Held(); ++i) QCoreApplication::processEvents();
  }
};

TEST_F(ToolFormKeysTest, ATapChoosesForGoodAHoldGoesBackAtTheKeyUpOrTheMouseUp) {
  EXPECT_EQ(tool->Keys().ToolShiftInterval(), 0u);
  // A tap: the eraser's key released before the timer ran.
  EXPECT_TRUE(Press('S'));
  EXPECT_EQ(Tool(), tkEraser);
  EXPECT_TRUE(ButtonDown(tkEraser));
  EXPECT_FALSE(ButtonDown(tkPencil));
  tool->UnhookKey();
  QCoreApplication::processEvents();
  EXPECT_FALSE(Held());
  EXPECT_EQ(Tool(), tkEraser);

  // A hold: the pencil's key, its auto-repeat swallowed, the timer run.
  EXPECT_TRUE(Press('A'));
  EXPECT_EQ(Tool(), tkPencil);
  EXPECT_TRUE(Press('A'));
  RunUntilHeld();
  ASSERT_TRUE(Held());
  EXPECT_EQ(Tool(), tkPencil);
  tool->UnhookKey();
  EXPECT_FALSE(Held());
  EXPECT_EQ(Tool(), tkEraser);
  EXPECT_TRUE(ButtonDown(tkEraser));
  EXPECT_FALSE(ButtonDown(tkPencil));

  // A hold with a mouse drag: the key up during the drag keeps the tool,
  // the mouse up gives it back.
  EXPECT_TRUE(Press('A'));
  RunUntilHeld();
  ASSERT_TRUE(Held());
  tool->HookMouse();
  tool->UnhookKey();
  EXPECT_EQ(Tool(), tkPencil);
  tool->UnhookMouse();
  EXPECT_EQ(Tool(), tkEraser);
  EXPECT_TRUE(ButtonDown(tkEraser));
  EXPECT_TRUE(tool->Keys().FToolWindowStatus().Empty());
}

TEST_F(ToolFormKeysTest, TabHidesAndShowsThePalettesAndTheBrushKeysStepThroughTheBrushes) {
  TDockFloatManager& palettes = tool->Views().PalMngr();
  const auto anyShown = [&] {
    for (int32_t i = 0; i < palettes.FormCount(); ++i)
      if (palettes.FormAt(i)->isVisible()) return true;
    return false;
  };
  ASSERT_TRUE(anyShown());
  EXPECT_TRUE(Press(kVkTab));
  tool->UnhookKey();
  EXPECT_TRUE(palettes.Minimized());
  EXPECT_FALSE(anyShown());
  EXPECT_FALSE(Press(kVkTab, ssCtrl));
  tool->UnhookKey();
  EXPECT_TRUE(palettes.Minimized());
  EXPECT_TRUE(Press(kVkTab));
  tool->UnhookKey();
  EXPECT_FALSE(palettes.Minimized());
  EXPECT_TRUE(anyShown());

  // R the next brush, E the previous one; the list stays at its ends.
  TPenMethodListView& brushes = tool->Views().LstPenMtd();
  // The brush list chooses a brush once it lets a row be selected.
  brushes.SetSupportCommand(
      TListViewCommandTypes(brushes.SupportCommand() | (1u << lvcSelect)));
  ASSERT_GE(brushes.GetItemCount(), 2);
  brushes.SetSelectIndex(0);
  int changes = 0;
  const TQrListView::TNotifyEvent pushed = brushes.OnChange();
  brushes.SetOnChange([&](TQrListView& ASender) {
    ++changes;
    pushed(ASender);
  });
  EXPECT_TRUE(Press('R'));
  tool->UnhookKey();
  EXPECT_EQ(brushes.GetSelectIndex(), 1);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(Press('E'));
  tool->UnhookKey();
  EXPECT_TRUE(Press('E'));
  tool->UnhookKey();
  EXPECT_EQ(brushes.GetSelectIndex(), 0);
  EXPECT_EQ(changes, 2);
}

TEST_F(ToolFormKeysTest, ATemporaryPointerModeIsTheToolWindowsWhileItLasts) {
  const TToolSubKind own = tool->FToolSubMode();
  TToolSubKind temporary{};
  EXPECT_FALSE(tool->TemporaryToolSubMode(temporary));
  tool->HookSysMode(SYSMODE_GRABBER, 0);
  ASSERT_TRUE(tool->TemporaryToolSubMode(temporary));
  EXPECT_EQ(temporary, tskGrabberPosition);
  EXPECT_EQ(tool->FToolSubMode(), tskGrabberPosition);
  EXPECT_EQ(Tool(), tkPencil);
  // A second hook is ignored.
  tool->HookSysMode(SYSMODE_ZOOM, 0);
  EXPECT_EQ(tool->FToolSubMode(), tskGrabberPosition);
  tool->UnhookSysMode(true);
  EXPECT_FALSE(tool->TemporaryToolSubMode(temporary));
  EXPECT_EQ(tool->FToolSubMode(), own);

  // Space from the program's key state, Ctrl from the toolkit's: without a
  // document window Space alone is no hand, Ctrl and Space zoom in.
  eSYSMODE mode{};
  int32_t index = -1;
  gSpaceDown = true;
  EXPECT_FALSE(tool->CheckSysMode(mode, index, true));
  QWidget keys;
  keys.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&keys));
  qt_handleKeyEvent(keys.windowHandle(), QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier,
                    QString(), false, 1);
  QCoreApplication::processEvents();
  EXPECT_TRUE(tool->CheckSysMode(mode, index, true));
  EXPECT_EQ(mode, SYSMODE_ZOOM);
  EXPECT_EQ(index, 0);
  qt_handleKeyEvent(keys.windowHandle(), QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier,
                    QString(), false, 1);
  QCoreApplication::processEvents();
  gSpaceDown = false;
  EXPECT_FALSE(tool->CheckSysMode(mode, index, true));
}

TEST_F(ToolFormKeysTest, WithoutADocumentWindowAPenEndOnlyChangesTheEnd) {
  tool->SetStylusSwitch(ssTail);
  EXPECT_EQ(tool->ModeState().FStylus(), ssTail);
  EXPECT_EQ(Tool(), tkPencil);
  tool->SetStylusSwitch(ssNib);
  EXPECT_EQ(tool->ModeState().FStylus(), ssNib);
  EXPECT_EQ(Tool(), tkPencil);
}

}  // namespace toolFormKeys_test
