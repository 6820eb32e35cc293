/*
 * Tests TShortCutDispatch, which runs the TMainActionList action bound to a key in a
 * CShortCutMngr, with every action's handler counting its runs in the fixture's map. The normal
 * path reads modifiers through a key-state hook answered from gHeld, while the system path takes
 * Shift, Ctrl and Alt as arguments. Each test binds first and then calls setShortCutKey, after
 * which the captions show the bound key. The last test loads bindings from a shortcut file and
 * sends key messages through TInputRouter, with a host that forwards only the shortcut calls to
 * the dispatch.
 */
#include "gui/mainwindow/shortCutDispatch.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QTemporaryDir>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "gui/forms/shortCutFile.h"
#include "gui/mainwindow/inputRouter.h"
#include "gui/mainwindow/mainActionList.h"
#include "main/shell/shortCutManager.h"
#include "main/raster/vclUtil.h"
#include "main/system/system.h"
#include "main/system/virtualKeys.h"
#include "tests/gui_mainwindow/actionStateFake.h"
#include "tests/support/qtApp.h"

namespace shortCutDispatch_test {

using actionStateFake::TFakeState;

// The modifier keys held, as the window system would report them.
uint32_t gHeld = 0;  // ss bits
// Stands in for the window system's key state, so execShortCutKey sees the modifiers a test sets
// through Key. Only Shift, Control and Menu are tracked; any other key reads as up.
uint8_t HeldKeys(int32_t AKey) {
  const bool down = (AKey == kVkShift && (gHeld & ssShift) != 0) ||
                    (AKey == kVkControl && (gHeld & ssCtrl) != 0) ||
                    (AKey == kVkMenu && (gHeld & ssAlt) != 0);
  return down ? 0x80 : 0;
}

struct ShortCutDispatch : ::testing::Test {
  testsupport::QtAppFirst app;
  QMainWindow window;
  TFakeState state;
  // Members are built in declaration order, so window and state must come before actions, and
  // actions and mngr before dispatch, which holds references to them.
  TMainActionList actions{window, state};
  CShortCutMngr mngr;
  TShortCutDispatch dispatch{actions, &mngr};
  std::map<TMainAction, int> runs;
  // Holds the hook that was installed before SetUp, so TearDown can put it back and the fake key
  // state does not outlive the test.
  platform::KeyStateHook previous = nullptr;

  void SetUp() override {
    previous = platform::SetKeyStateHook(HeldKeys);
    gHeld = 0;
    for (size_t i = 0; i < kMainActionCount; ++i)
      actions.SetHandler(TMainAction(i), [this, i] { ++runs[TMainAction(i)]; });
  }
  void TearDown() override { platform::SetKeyStateHook(previous); }

  // The command numbers are the ones the comments at each call name, for example 21 for
  // ActFileSave. appendObj's result is dropped, so a rejected binding shows up only as a key that
  // runs nothing.
  void Bind(uint16_t ACommand, uint16_t AKey, bool AShift, bool ACtrl, bool AAlt) {
    auto o = std::make_unique<CShortCutObj>();
    o->FCommand = ACommand;
    o->FKey = AKey;
    o->FShift = AShift;
    o->FCtrl = ACtrl;
    o->FAlt = AAlt;
    (void)mngr.appendObj(std::move(o));
  }
  // gHeld is set before the call because the normal path reads modifiers through HeldKeys, not
  // from an argument.
  bool Key(uint16_t AKey, uint32_t AHeld) {
    gHeld = AHeld;
    return dispatch.execShortCutKey(AKey);
  }
};

TEST_F(ShortCutDispatch, TheBoundActionRunsWithExactlyItsModifiers) {
  Bind(21, 'S', false, true, false);            // ActFileSave
  Bind(22, 'S', true, true, false);             // ActFileSaveAs
  Bind(19, 'O', false, true, true);             // ActEventOpen
  Bind(73, kVkF1 + 8, true, true, true);        // ActImgInvert
  // A second key for the same command also runs it, but the caption check below shows only the
  // first.
  Bind(21, kVkF1 + 1, false, false, false);     // a second key of ActFileSave
  dispatch.setShortCutKey();
  struct Case {
    uint16_t key;
    uint32_t held;
    std::optional<TMainAction> runs;
  };
  // The cases with no action show that a match needs the exact modifiers: a missing one ('S' bare)
  // or an extra one ('S' with Ctrl and Alt) runs nothing and returns false.
  const Case cases[] = {
      {'S', ssCtrl, TMainAction::ActFileSave},
      {'S', ssShift | ssCtrl, TMainAction::ActFileSaveAs},
      {'O', ssCtrl | ssAlt, TMainAction::ActEventOpen},
      {kVkF1 + 8, ssShift | ssCtrl | ssAlt, TMainAction::ActImgInvert},
      {kVkF1 + 1, 0, TMainAction::ActFileSave},
      {'S', 0, std::nullopt},
      {'S', ssCtrl | ssAlt, std::nullopt},
      {'O', ssCtrl, std::nullopt},
      {kVkF1 + 8, ssShift | ssCtrl, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " " + std::to_string(c.held));
    runs.clear();
    EXPECT_EQ(Key(c.key, c.held), c.runs.has_value());
    if (c.runs) {
      EXPECT_EQ(runs, (std::map<TMainAction, int>{{*c.runs, 1}}));
    } else {
      EXPECT_TRUE(runs.empty());
    }
  }
  // Only the first key shows.
  EXPECT_EQ(actions.Caption(TMainAction::ActFileSave), "上書き保存(&S)\tCtrl+S");
  // Once bindings are active, an action with no bound key still gets the tab but no key text.
  EXPECT_EQ(actions.Caption(TMainAction::ActFileRevert), "復帰(&T)\t");
  // The system path takes the states it is given.
  runs.clear();
  // gHeld is cleared so that the Ctrl and Alt that run ActEventOpen can come only from the
  // arguments.
  gHeld = 0;
  EXPECT_TRUE(dispatch.execSysShortCutKey('O', false, true, true));
  EXPECT_EQ(runs, (std::map<TMainAction, int>{{TMainAction::ActEventOpen, 1}}));
}

TEST_F(ShortCutDispatch, ADisabledActionIsSwallowedOnlyOnTheSystemPath) {
  Bind(21, 'S', false, true, true);
  state.save = false;  // ActFileSave disabled
  dispatch.setShortCutKey();
  // With the action disabled, the normal path returns false and leaves the key unconsumed, while
  // the system path returns true; neither path runs the handler.
  EXPECT_FALSE(Key('S', ssCtrl | ssAlt));
  EXPECT_TRUE(dispatch.execSysShortCutKey('S', false, true, true));
  EXPECT_TRUE(runs.empty());
  EXPECT_FALSE(actions.Action(TMainAction::ActFileSave).isEnabled());
}

TEST_F(ShortCutDispatch, SystemKeysRefused) {
  Bind(21, kVkReturn, false, false, true);  // Alt+Enter
  Bind(55, kVkDelete, false, false, false);
  Bind(54, kVkBack, false, false, false);
  Bind(50, kVkInsert, true, false, false);
  // Command 999 names no action, so its Alt+Q binding is refused rather than run.
  Bind(999, 'Q', false, false, true);  // a command of no action
  dispatch.setShortCutKey();
  EXPECT_FALSE(dispatch.execSysShortCutKey(kVkReturn, false, false, true));
  EXPECT_FALSE(dispatch.execSysShortCutKey(kVkDelete, false, false, false));
  EXPECT_FALSE(dispatch.execSysShortCutKey(kVkBack, false, false, false));
  EXPECT_FALSE(dispatch.execSysShortCutKey('Q', false, false, true));
  EXPECT_TRUE(runs.empty());
  // With a modifier Insert is looked up.
  EXPECT_TRUE(dispatch.execSysShortCutKey(kVkInsert, true, false, false));
  EXPECT_EQ(runs, (std::map<TMainAction, int>{{TMainAction::ActEditCut, 1}}));
  // The normal path runs the bare keys.
  runs.clear();
  EXPECT_TRUE(Key(kVkDelete, 0));
  EXPECT_EQ(runs, (std::map<TMainAction, int>{{TMainAction::ActEditDelete, 1}}));

  // isSysShortCutKey rejects these key numbers when no modifier is held, yet accepts the same
  // numbers with a modifier and a bare letter.
  const std::tuple<uint16_t, bool, bool, bool> keys[] = {
      {8, false, false, false}, {13, false, false, false}, {45, false, false, false},
      {46, false, false, false}};
  for (const auto& [k, s, c, a] : keys) EXPECT_FALSE(isSysShortCutKey(k, s, c, a)) << k;
  EXPECT_TRUE(isSysShortCutKey(13, false, false, true));
  EXPECT_TRUE(isSysShortCutKey(46, false, true, false));
  EXPECT_TRUE(isSysShortCutKey('A', false, false, false));
}

// With no bindings, the dispatch consumes nothing and the actions keep their own Qt shortcut and a
// caption with no tab.
TEST_F(ShortCutDispatch, WithoutBindingsTheActionsKeepTheirOwnKeys) {
  dispatch.setShortCutKey();
  EXPECT_EQ(actions.Action(TMainAction::ActFileSave).shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(actions.Caption(TMainAction::ActFileSave), "上書き保存(&S)");
  EXPECT_FALSE(Key('S', ssCtrl));
  EXPECT_FALSE(dispatch.execSysShortCutKey('S', false, true, true));
  // A null manager leaves the dispatch inactive; setShortCutKey must still run without one.
  dispatch.SetManager(nullptr);
  dispatch.setShortCutKey();
  EXPECT_FALSE(Key('S', ssCtrl));
  EXPECT_FALSE(dispatch.execSysShortCutKey('S', false, true, false));
  EXPECT_FALSE(dispatch.shortCutManagerActive());
  EXPECT_TRUE(runs.empty());
}

// The main window's routing with its shortcut answers forwarded to the
// dispatch; no document window and no tool keys.
class RoutingHost final : public IInputRoutingHost {
 public:
  explicit RoutingHost(TShortCutDispatch& ADispatch) : FDispatch(ADispatch) {}
  bool execShortCutKey(uint16_t AKey) override { return FDispatch.execShortCutKey(AKey); }
  // The host interface takes Alt before Ctrl, while the dispatch takes Ctrl before Alt, so the two
  // are swapped here; passing them straight through would exchange the two modifiers.
  bool execSysShortCutKey(uint16_t AKey, bool AShift, bool AAlt, bool ACtrl) override {
    return FDispatch.execSysShortCutKey(AKey, AShift, ACtrl, AAlt);
  }
  bool shortCutManagerActive() const override { return FDispatch.shortCutManagerActive(); }

  // Every non-shortcut member is inert, so any key the router handles here can only come from the
  // dispatch.
  bool hasCustomTextEditor() const override { return false; }
  bool checkKeyboardAccelarator(uint16_t, uint32_t) override { return false; }
  bool checkSysKeydownAccelarator(uint16_t, uint32_t) override { return false; }
  bool checkSysKeyupAccelarator(uint16_t, uint32_t) override { return false; }
  void UpdateControls() override {}
  QWidget* mainWindowWidget() const override { return nullptr; }
  QWidget* activeDocumentWidget() const override { return nullptr; }
  TWinTab32* tablet() const override { return nullptr; }
  bool hasActiveWindow() const override { return false; }
  bool nowResizeWindow() const override { return false; }
  bool canUseTools() const override { return false; }
  bool isEventPlaying() const override { return false; }
  bool isStrokingNow() const override { return false; }
  int32_t doPaint(Single, Single, Single, TStroke&, bool, bool) override { return 0; }
  void chkStrokeEnd(Single, Single, TStroke&, bool, bool, bool) override {}
  void setSnapEnd() override {}
  void SetAutoScrollTimer(bool) override {}
  bool DrawToolMode() const override { return false; }
  bool movingToolBar() const override { return false; }
  bool pointOverClient(TPoint) const override { return false; }
  TStroke* GetStroke() const override { return nullptr; }
  TToolSubKind FToolSubMode() const override { return TToolSubKind{}; }
  void SetStylusSwitch(TStylusSwitch) override {}

 private:
  TShortCutDispatch& FDispatch;
};

TEST_F(ShortCutDispatch, AKeyOfTheShortcutFileReachesItsActionThroughTheRouting) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  InstallShortCutFile();
  {
    std::ofstream f(dir.filePath("keyConfig.qsk").toStdString());
    f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ShortCuts>\n"
         "  <Info ShortCutVersion=\"1.01\"/>\n"
         "  <ShortCut Command=\"73\" Key=\"120\" Shift=\"false\" Ctrl=\"true\" Alt=\"false\"/>\n"
         "  <ShortCut Command=\"68\" Key=\"121\" Shift=\"true\" Ctrl=\"false\" Alt=\"true\"/>\n"
         "</ShortCuts>\n";
  }
  // The trailing slash makes the path a folder prefix for the file written above.
  CShortCutMngr loaded((dir.path() + "/").toStdString());
  ASSERT_EQ(loaded.load(), kShortCutFileOk);
  // Swapping the manager needs a fresh setShortCutKey before its bindings show in the caption
  // (Ctrl+F9 for command 73, key 120).
  dispatch.SetManager(&loaded);
  dispatch.setShortCutKey();
  EXPECT_EQ(actions.Caption(TMainAction::ActImgInvert), "色調反転(&N)\tCtrl+F9");

  RoutingHost host(dispatch);
  TInputRouter router(host);
  SRoutedMessage msg;
  msg.Kind = TRoutedKind::KeyDown;
  // Keys typed in the main window or a document window.
  msg.TargetIsDocument = true;
  msg.Key = kVkF1 + 8;
  msg.Shift = ssCtrl;
  // gHeld is set as well as msg.Shift because the KeyDown route reaches execShortCutKey, which
  // reads the hook.
  gHeld = ssCtrl;
  EXPECT_TRUE(router.AppMessage(msg));
  EXPECT_EQ(runs, (std::map<TMainAction, int>{{TMainAction::ActImgInvert, 1}}));

  runs.clear();
  msg.Kind = TRoutedKind::SysKeyDown;
  msg.Key = kVkF1 + 9;
  // Shift with Alt on kVkF1 + 9 matches the file's second binding, command 68, ActImgFlipH.
  msg.Shift = ssShift | ssAlt;
  gHeld = 0;  // the system path takes the message's states
  EXPECT_TRUE(router.AppMessage(msg));
  EXPECT_EQ(runs, (std::map<TMainAction, int>{{TMainAction::ActImgFlipH, 1}}));
}

}  // namespace shortCutDispatch_test
