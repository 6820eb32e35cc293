/*
 * Tests how TInputRouter routes key, system-key, wheel and tablet messages. It runs the router
 * over hosts that log every call in order, then compares that log and the router's boolean answer
 * against expected values, mostly from tables of cases. BareHost implements the document-window
 * and tablet queries and leaves the text editor, shortcut and tool-window stages to
 * IInputRoutingHost's defaults. RecordingHost overrides those stages so each one can be told to
 * take a message or pass it on. Each case builds a fresh host and router, sets the host's answers,
 * sends one SRoutedMessage through AppMessage and checks both results. TabletRig connects a tablet
 * queue and TWinTab32 wrapper to a router so that pen samples become messages for
 * AppTabletMessage.
 */
#include "gui/mainwindow/inputRouter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/brush/stroke.h"
#include "main/docwindow/inputHost.h"
#include "main/docwindow/tabletQueue.h"
#include "main/raster/vclUtil.h"
#include "main/system/virtualKeys.h"

namespace input_router_test {
namespace {

using Calls = std::vector<std::string>;

// Logs the key code and adds " repeat" when the repeat bit of the key data is set, so a test can
// see whether the router passed the data on unchanged.
std::string KeyText(uint16_t AKey, uint32_t AData) {
  return std::to_string(AKey) + ((AData & kKeyDataRepeat) != 0 ? " repeat" : "");
}

// The main window as far as it is built now: its document window answers as
// told, the stages still to come keep the interface's own answers. Every
// call is written down in order.
class BareHost : public IInputRoutingHost {
 public:
  // Mutable so that const overrides such as hasCustomTextEditor can log too; each entry is one
  // call, in the order the router made it.
  mutable Calls calls;
  // The document window.
  bool window = true;
  // Set by doPaint and cleared by chkStrokeEnd, so a tablet stroke changes what isStrokingNow
  // reports to later messages.
  bool stroking = false;
  bool playing = false;
  bool customText = false;
  bool accelTakes = false;
  bool sysDownTakes = false;
  bool sysUpTakes = false;
  // The tablet's side.
  bool overClient = true;
  // Reported to the tablet path; tskDrawLine is used to show that lifting the pen then ends no
  // stroke.
  TToolSubKind subMode = tskDrawLocus;
  // Null makes tablet() report no wrapper, and the tablet test shows AppTabletMessage then answers
  // false.
  TWinTab32* tabletWrapper = nullptr;

  bool hasCustomTextEditor() const override {
    log("hasCustomTextEditor");
    return customText;
  }
  bool checkKeyboardAccelarator(uint16_t AKey, uint32_t AData) override {
    log("checkKeyboardAccelarator " + KeyText(AKey, AData));
    return accelTakes;
  }
  bool checkSysKeydownAccelarator(uint16_t AKey, uint32_t AData) override {
    log("checkSysKeydownAccelarator " + KeyText(AKey, AData));
    return sysDownTakes;
  }
  bool checkSysKeyupAccelarator(uint16_t AKey, uint32_t AData) override {
    log("checkSysKeyupAccelarator " + KeyText(AKey, AData));
    return sysUpTakes;
  }
  void UpdateControls() override { log("UpdateControls"); }
  QWidget* mainWindowWidget() const override { return nullptr; }
  QWidget* activeDocumentWidget() const override { return nullptr; }
  TWinTab32* tablet() const override { return tabletWrapper; }

  bool hasActiveWindow() const override { return window; }
  bool nowResizeWindow() const override { return false; }
  bool canUseTools() const override { return true; }
  bool isEventPlaying() const override { return playing; }
  bool isStrokingNow() const override { return stroking; }
  // Logs the point truncated to integers and the pressure as a rounded percentage, e.g. 0.5 gives
  // int(50.5) = 50, then marks a stroke as running.
  int32_t doPaint(Single x, Single y, Single prs, TStroke&, bool, bool) override {
    log("doPaint " + Pos(x, y) + " " + std::to_string(int(prs * 100 + 0.5f)) + "%");
    stroking = true;
    return 1;
  }
  void chkStrokeEnd(Single x, Single y, TStroke&, bool, bool, bool) override {
    log("chkStrokeEnd " + Pos(x, y));
    stroking = false;
  }
  void setSnapEnd() override { log("setSnapEnd"); }
  void SetAutoScrollTimer(bool AEnabled) override {
    log(std::string("SetAutoScrollTimer ") + (AEnabled ? "on" : "off"));
  }
  bool DrawToolMode() const override { return false; }
  bool movingToolBar() const override { return false; }
  // Setting overClient false makes every point count as outside the document window, so the tablet
  // path paints nothing.
  bool pointOverClient(TPoint) const override { return overClient; }
  // Returns the member stroke, which is mutable so that this const method can hand out a non-const
  // pointer.
  TStroke* GetStroke() const override { return &stroke; }
  TToolSubKind FToolSubMode() const override { return subMode; }
  void SetStylusSwitch(TStylusSwitch AEnd) override {
    log(std::string("SetStylusSwitch ") + (AEnd == ssTail ? "tail" : "nib"));
  }

 protected:
  // Protected so that RecordingHost writes into the same log.
  void log(std::string ACall) const { calls.push_back(std::move(ACall)); }

 private:
  // Coordinates are truncated, not rounded, in the log.
  static std::string Pos(Single x, Single y) {
    return std::to_string(int(x)) + "," + std::to_string(int(y));
  }
  mutable TStroke stroke;
};

// The whole main window: the shortcuts, the text editor and the tool window
// answer as told, and are written down too.
class RecordingHost final : public BareHost {
 public:
  // Answers for the stages BareHost leaves to the interface defaults.
  bool textEditing = false;
  bool textTakes = false;
  // The text stage asks for the key's text to be typed (a key with a
  // shortcut binding while the editor takes input).
  bool textTranslates = false;
  bool shortcutRuns = false;
  bool managerActive = false;
  bool toolTakes = false;

  bool isTextEditing() const override { return textEditing; }
  // On key down the editor reports that it took the key, or asks through translate for the key to
  // be typed; on key up it reports only taking; every character is taken.
  bool textWndProc(STextMessage& AMsg) override {
    switch (AMsg.kind) {
      case ETextMessage::KeyDown:
        log("text down " + std::to_string(AMsg.key) + " " + std::to_string(AMsg.shift));
        AMsg.translate = textTranslates;
        return textTakes || textTranslates;
      case ETextMessage::KeyUp:
        log("text up " + std::to_string(AMsg.key) + " " + std::to_string(AMsg.shift));
        return textTakes;
      // Called once per UTF-16 unit of the key's text, as the surrogate-pair case below shows.
      case ETextMessage::Char:
        log("text char " + std::to_string(int(AMsg.ch)));
        return true;
      default:
        log("text other");
        return false;
    }
  }
  bool execShortCutKey(uint16_t AKey) override {
    log("execShortCutKey " + std::to_string(AKey));
    return shortcutRuns;
  }
  bool execSysShortCutKey(uint16_t AKey, bool AShift, bool AAlt, bool ACtrl) override {
    // Only the modifiers that are set are logged, always in the order shift, alt, ctrl.
    log("execSysShortCutKey " + std::to_string(AKey) + (AShift ? " shift" : "") +
        (AAlt ? " alt" : "") + (ACtrl ? " ctrl" : ""));
    return shortcutRuns;
  }
  bool shortCutManagerActive() const override { return managerActive; }
  // HookKey and UnhookKey bracket a key press: the key-down route calls HookKey first, and the
  // release route calls UnhookKey last.
  void HookKey() override { log("HookKey"); }
  void UnhookKey() override { log("UnhookKey"); }
  bool ProcessKey(uint16_t AKey, uint32_t AShift) override {
    // AShift is logged as its number, so a test can compare it with an exact combination such as
    // ssShift | ssLeft.
    log("ProcessKey " + std::to_string(AKey) + " " + std::to_string(AShift));
    return toolTakes;
  }
};

// The defaults describe a plain key in a document window: no modifiers, not repeated, focus on no
// special control, the target is a document and the active window is not the tool window.
SRoutedMessage Key(TRoutedKind AKind, uint16_t AKey, uint32_t AShift = 0, bool ARepeat = false,
                   TFocusKind AFocus = TFocusKind::Other, bool ATarget = true,
                   bool AToolWindow = false) {
  SRoutedMessage m;
  m.Kind = AKind;
  m.Key = AKey;
  // A repeated key carries only kKeyDataRepeat in its data, which is what KeyText checks for.
  m.Data = ARepeat ? kKeyDataRepeat : 0;
  m.Shift = AShift;
  m.Focus = AFocus;
  m.TargetIsDocument = ATarget;
  m.ActiveIsToolWindow = AToolWindow;
  return m;
}

// ---------------------------------------------------------------------------
// Keys

struct KeyDownCase {
  const char* name;
  SRoutedMessage msg;
  // The host's answers.
  bool window, stroking, playing, customText, shortcutRuns, accelTakes, toolTakes;
  bool handled;
  Calls calls;
};

TEST(InputRouter, AKeyGoesToTheShortcutsThenTheDocumentWindowThenTheToolWindow) {
  const std::string a = std::to_string(kVkA);
  const std::string tab = std::to_string(kVkTab);
  const Calls full = {"HookKey", "execShortCutKey " + a, "hasCustomTextEditor",
                      "checkKeyboardAccelarator " + a, "ProcessKey " + a + " 0"};
  // A key that arrives in the tool window instead of a document goes through the full route and
  // then ends with UpdateControls.
  Calls fullRefreshed = full;
  fullRefreshed.push_back("UpdateControls");
  // A shortcut that runs ends the route, and the document's custom text editor stops it before the
  // accelerators. A stroke that is not a playback stops everything after HookKey. Focus in an
  // edit, or Ctrl+Tab in a page control, keeps a key with that control unless the key repeats.
  const KeyDownCase cases[] = {
      {"a shortcut takes it", Key(TRoutedKind::KeyDown, kVkA), true, false, false, false, true,
       false, false, true, {"HookKey", "execShortCutKey " + a}},
      {"the window's accelerators take it", Key(TRoutedKind::KeyDown, kVkA), true, false, false,
       false, false, true, false, true,
       {"HookKey", "execShortCutKey " + a, "hasCustomTextEditor", "checkKeyboardAccelarator " + a}},
      {"the tool window takes it", Key(TRoutedKind::KeyDown, kVkA), true, false, false, false,
       false, false, true, true, full},
      {"nobody takes it: it goes on to its window", Key(TRoutedKind::KeyDown, kVkA), true, false,
       false, false, false, false, false, false, full},
      {"the document's own text editor keeps it", Key(TRoutedKind::KeyDown, kVkA), true, false,
       false, true, false, false, false, false,
       {"HookKey", "execShortCutKey " + a, "hasCustomTextEditor"}},
      {"a stroke in progress keeps it out", Key(TRoutedKind::KeyDown, kVkA), true, true, false,
       false, true, true, true, false, {"HookKey"}},
      {"a played stroke does not", Key(TRoutedKind::KeyDown, kVkA), true, true, true, false, true,
       false, false, true, {"HookKey", "execShortCutKey " + a}},
      {"another top-level window's key stays there",
       Key(TRoutedKind::KeyDown, kVkA, 0, false, TFocusKind::Other, false, false), true, false,
       false, false, true, true, true, false, {"HookKey"}},
      {"a key in the tool window is routed, the document window refreshed",
       Key(TRoutedKind::KeyDown, kVkA, 0, false, TFocusKind::Other, false, true), true, false,
       false, false, false, false, false, false, fullRefreshed},
      {"without a document window the tool window has it", Key(TRoutedKind::KeyDown, kVkA), false,
       false, false, false, false, true, true, true,
       {"HookKey", "execShortCutKey " + a, "ProcessKey " + a + " 0"}},
      {"an edit keeps what it types",
       Key(TRoutedKind::KeyDown, kVkA, 0, false, TFocusKind::Edit, false, true), true, false,
       false, false, true, true, true, false, {"HookKey"}},
      {"a held key in an edit still reaches the shortcuts",
       Key(TRoutedKind::KeyDown, kVkA, 0, true, TFocusKind::Edit, false, true), true, false, false,
       false, true, false, false, true, {"HookKey", "execShortCutKey " + a}},
      {"a page control keeps Ctrl+Tab",
       Key(TRoutedKind::KeyDown, kVkTab, ssCtrl, false, TFocusKind::PageControl, false, true),
       true, false, false, false, true, true, true, false, {"HookKey"}},
      {"Tab alone in a page control goes to the shortcuts",
       Key(TRoutedKind::KeyDown, kVkTab, 0, false, TFocusKind::PageControl, false, true), true,
       false, false, false, true, false, false, true, {"HookKey", "execShortCutKey " + tab}},
      {"Ctrl with another key in a page control goes to the shortcuts",
       Key(TRoutedKind::KeyDown, kVkA, ssCtrl, false, TFocusKind::PageControl, false, true), true,
       false, false, false, true, false, false, true, {"HookKey", "execShortCutKey " + a}},
      {"the in-place numeric edit is no edit to the keys",
       Key(TRoutedKind::KeyDown, kVkA, 0, false, TFocusKind::CaptureNumEdit, false, true), true,
       false, false, false, true, false, false, true, {"HookKey", "execShortCutKey " + a}},
  };
  // A fresh host and router for each case, so no log or state carries over between rows.
  for (const KeyDownCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHost host;
    host.window = c.window;
    host.stroking = c.stroking;
    host.playing = c.playing;
    host.customText = c.customText;
    host.shortcutRuns = c.shortcutRuns;
    host.accelTakes = c.accelTakes;
    host.toolTakes = c.toolTakes;
    TInputRouter router(host);
    EXPECT_EQ(router.AppMessage(c.msg), c.handled);
    EXPECT_EQ(host.calls, c.calls);
  }
}

TEST(InputRouter, ARepeatedKeyRefreshesNothingAndPassesItsDataOn) {
  RecordingHost host;
  TInputRouter router(host);
  const std::string a = std::to_string(kVkA);
  EXPECT_FALSE(router.AppMessage(
      Key(TRoutedKind::KeyDown, kVkA, ssShift | ssLeft, true, TFocusKind::Other, false, true)));
  EXPECT_EQ(host.calls, (Calls{"HookKey", "execShortCutKey " + a, "hasCustomTextEditor",
                               "checkKeyboardAccelarator " + a + " repeat",
                               "ProcessKey " + a + " " + std::to_string(ssShift | ssLeft)}));
}

TEST(InputRouter, SystemKeysGoToTheirShortcutsThenTheWindowThenTheToolWindow) {
  const std::string a = std::to_string(kVkA);
  // System keys skip HookKey and the custom text editor check. An active shortcut manager ends the
  // route after the shortcut check with false, even though the window would take the key. Without
  // a window, the window's check is skipped.
  struct Case {
    const char* name;
    SRoutedMessage msg;
    bool window, shortcutRuns, managerActive, sysDownTakes, toolTakes;
    bool handled;
    Calls calls;
  } const cases[] = {
      {"a shortcut takes it", Key(TRoutedKind::SysKeyDown, kVkA, ssAlt | ssShift), true, true,
       false, false, false, true, {"execSysShortCutKey " + a + " shift alt"}},
      {"the shortcut setup keeps it from the window",
       Key(TRoutedKind::SysKeyDown, kVkA, ssAlt), true, false, true, true, true, false,
       {"execSysShortCutKey " + a + " alt"}},
      {"the window takes it", Key(TRoutedKind::SysKeyDown, kVkA, ssAlt | ssCtrl), true, false,
       false, true, true, true,
       {"execSysShortCutKey " + a + " alt ctrl", "checkSysKeydownAccelarator " + a}},
      {"the tool window has the last word", Key(TRoutedKind::SysKeyDown, kVkA, ssAlt), true,
       false, false, false, false, false,
       {"execSysShortCutKey " + a + " alt", "checkSysKeydownAccelarator " + a,
        "ProcessKey " + a + " " + std::to_string(ssAlt)}},
      {"outside the document windows the window refreshes first",
       Key(TRoutedKind::SysKeyDown, kVkA, ssAlt, false, TFocusKind::Other, false, true), true,
       false, false, false, true, true,
       {"UpdateControls", "execSysShortCutKey " + a + " alt", "checkSysKeydownAccelarator " + a,
        "ProcessKey " + a + " " + std::to_string(ssAlt)}},
      {"without a window", Key(TRoutedKind::SysKeyDown, kVkA, ssAlt, false, TFocusKind::Other,
                               false, true),
       false, false, false, true, false, false,
       {"execSysShortCutKey " + a + " alt", "ProcessKey " + a + " " + std::to_string(ssAlt)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHost host;
    host.window = c.window;
    host.shortcutRuns = c.shortcutRuns;
    host.managerActive = c.managerActive;
    host.sysDownTakes = c.sysDownTakes;
    host.toolTakes = c.toolTakes;
    TInputRouter router(host);
    EXPECT_EQ(router.AppMessage(c.msg), c.handled);
    EXPECT_EQ(host.calls, c.calls);
  }
}

TEST(InputRouter, AReleasedKeyGoesToTheWindowWhichRefreshesAndTheToolWindowLetsGo) {
  const std::string a = std::to_string(kVkA);
  // Both kinds of release go through checkSysKeyupAccelarator, and the router answers what the
  // window answered; UpdateControls and then UnhookKey follow either way.
  for (const TRoutedKind kind : {TRoutedKind::KeyUp, TRoutedKind::SysKeyUp}) {
    for (const bool takes : {false, true}) {
      RecordingHost host;
      host.sysUpTakes = takes;
      TInputRouter router(host);
      EXPECT_EQ(router.AppMessage(Key(kind, kVkA)), takes);
      EXPECT_EQ(host.calls,
                (Calls{"checkSysKeyupAccelarator " + a, "UpdateControls", "UnhookKey"}));
    }
  }
  RecordingHost host;
  // Without a document window, only UnhookKey is called.
  host.window = false;
  TInputRouter router(host);
  EXPECT_FALSE(router.AppMessage(Key(TRoutedKind::KeyUp, kVkA)));
  EXPECT_EQ(host.calls, (Calls{"UnhookKey"}));
}

TEST(InputRouter, TheTextEditorHearsEveryKeyFirstWhileItEdits) {
  // While editing, the editor hears the key before HookKey. If it takes the key, nothing else is
  // called; otherwise the shortcut stage gets it. Because shortcutRuns is set, both routes answer
  // true.
  for (const bool takes : {true, false}) {
    RecordingHost host;
    host.textEditing = true;
    host.textTakes = takes;
    host.shortcutRuns = true;
    TInputRouter router(host);
    EXPECT_TRUE(router.AppMessage(Key(TRoutedKind::KeyDown, kVkA)));
    Calls expected = {"text down 65 0"};
    if (!takes) expected.insert(expected.end(), {"HookKey", "execShortCutKey 65"});
    EXPECT_EQ(host.calls, expected);
  }
  // Not while nothing is edited; wheel turns never.
  RecordingHost host;
  host.textTakes = true;
  TInputRouter router(host);
  // Editing is off, so the key takes the usual route starting at HookKey even though textTakes is
  // set.
  EXPECT_FALSE(router.AppMessage(Key(TRoutedKind::KeyDown, kVkA)));
  EXPECT_EQ(host.calls.front(), "HookKey");
  host.textEditing = true;
  host.calls.clear();
  SRoutedMessage wheel;
  wheel.Kind = TRoutedKind::MouseWheel;
  // A wheel turn with focus Other answers false and calls nothing, even while text is edited.
  EXPECT_FALSE(router.AppMessage(wheel));
  EXPECT_TRUE(host.calls.empty());
}

// What the text stage answers decides whether the key types its text, stays
// with the editor or goes on to the shortcuts, with the modifiers it was
// pressed with.
TEST(InputRouter, TheTextStageTypesTranslatedKeysAndLeavesTheRestToTheShortcuts) {
  // kVkF5 is taken as four codes after kVkF1; it stands for a key that types no text.
  constexpr uint16_t kVkB = 'B', kVkC = 'C', kVkF = 'F', kVkF5 = kVkF1 + 4;
  const std::string c = std::to_string(kVkC);
  const std::string f = std::to_string(kVkF);
  const std::string b = std::to_string(kVkB);
  const struct {
    const char* name;
    SRoutedMessage msg;
    std::u16string text;
    bool takes, translates;
    bool handled;
    Calls calls;
  } cases[] = {
      {"Ctrl+C is left to its shortcut", Key(TRoutedKind::KeyDown, kVkC, ssCtrl), u"\x03", false,
       false, true,
       {"text down " + c + " " + std::to_string(ssCtrl), "HookKey", "execShortCutKey " + c}},
      {"Alt+F is left to the system keys", Key(TRoutedKind::SysKeyDown, kVkF, ssAlt), u"f", true,
       false, true, {"execSysShortCutKey " + f + " alt"}},
      {"a system key's release is not the text's", Key(TRoutedKind::SysKeyUp, kVkMenu, ssAlt),
       u"", true, false, false,
       {"checkSysKeyupAccelarator " + std::to_string(kVkMenu), "UpdateControls", "UnhookKey"}},
      {"a letter bound to a tool is typed, not switched", Key(TRoutedKind::KeyDown, kVkB), u"b",
       false, true, true, {"text down " + b + " 0", "text char 98"}},
      {"a Greek letter on that key is typed whatever its code", Key(TRoutedKind::KeyDown, kVkB),
       u"β", false, true, true, {"text down " + b + " 0", "text char 946"}},
      {"a character beyond 16 bits goes as its two units", Key(TRoutedKind::KeyDown, kVkB),
       u"\U0001F600", false, true, true,
       {"text down " + b + " 0", "text char 55357", "text char 56832"}},
      {"a translated key without text types nothing and is still taken",
       Key(TRoutedKind::KeyDown, kVkF5), u"", false, true, true,
       {"text down " + std::to_string(kVkF5) + " 0"}},
      {"a key the editor consumed goes nowhere else", Key(TRoutedKind::KeyDown, kVkLeft), u"",
       true, false, true, {"text down " + std::to_string(kVkLeft) + " 0"}},
      {"a key up the editor took goes nowhere else", Key(TRoutedKind::KeyUp, kVkB), u"", true,
       false, true, {"text up " + b + " 0"}},
      {"a key up it left goes on", Key(TRoutedKind::KeyUp, kVkB), u"", false, false, false,
       {"text up " + b + " 0", "checkSysKeyupAccelarator " + b, "UpdateControls", "UnhookKey"}},
  };
  // The text is set on the message after Key builds it. System key downs and ups bypass the text
  // stage even when it would take them. A translated key's text goes out as one char message per
  // UTF-16 unit: "β" is 946, and U+1F600 is the pair 55357, 56832.
  for (const auto& t : cases) {
    RecordingHost host;
    host.textEditing = true;
    host.textTakes = t.takes;
    host.textTranslates = t.translates;
    host.shortcutRuns = true;
    TInputRouter router(host);
    SRoutedMessage msg = t.msg;
    // The router takes the typed characters from the message's Text, not from the key code, which
    // is why β on the B key logs 946.
    msg.Text = t.text;
    EXPECT_EQ(router.AppMessage(msg), t.handled) << t.name;
    EXPECT_EQ(host.calls, t.calls) << t.name;
  }
}

// ---------------------------------------------------------------------------
// The wheel

TEST(InputRouter, TheWheelIsDroppedOverEditsAndPageControlsAndLeftToTheControlElsewhere) {
  const struct {
    TFocusKind focus;
    bool dropped;
  } cases[] = {{TFocusKind::Other, false},
               {TFocusKind::Edit, true},
               {TFocusKind::PageControl, true},
               {TFocusKind::CaptureNumEdit, true}};
  // True means the router dropped the turn; no host method is called for any focus.
  for (const auto& c : cases) {
    RecordingHost host;
    TInputRouter router(host);
    SRoutedMessage m;
    m.Kind = TRoutedKind::MouseWheel;
    m.Focus = c.focus;
    EXPECT_EQ(router.AppMessage(m), c.dropped) << int(c.focus);
    EXPECT_TRUE(host.calls.empty());
  }
}

// ---------------------------------------------------------------------------
// Stages still to come

TEST(InputRouter, NotBuiltYetStagesAnswerFalseSoKeysGoOnToTheDocumentWindow) {
  // BareHost leaves these stages alone, so the calls reach IInputRoutingHost's defaults, which
  // answer false, set neither message flag and log nothing.
  BareHost host;
  EXPECT_FALSE(host.isTextEditing());
  STextMessage text;
  EXPECT_FALSE(host.textWndProc(text));
  EXPECT_FALSE(text.consumed || text.translate);
  EXPECT_FALSE(host.execShortCutKey(kVkA));
  EXPECT_FALSE(host.execSysShortCutKey(kVkA, true, true, true));
  EXPECT_FALSE(host.shortCutManagerActive());
  EXPECT_FALSE(host.toolWindowHasWindow(nullptr));
  EXPECT_TRUE(host.calls.empty());

  // A key reaches the window's accelerators, and goes on to its window
  // when they do not take it.
  TInputRouter router(host);
  // With the default stages, the route starts at the custom text editor check, and nothing is
  // logged after the accelerators.
  EXPECT_FALSE(router.AppMessage(Key(TRoutedKind::KeyDown, kVkA)));
  EXPECT_EQ(host.calls, (Calls{"hasCustomTextEditor", "checkKeyboardAccelarator 65"}));
  host.calls.clear();
  host.accelTakes = true;
  EXPECT_TRUE(router.AppMessage(Key(TRoutedKind::KeyDown, kVkA)));
  // A key typed in another top-level window stays there: no window is the
  // tool window's yet.
  host.calls.clear();
  // The target is not a document and the active window is not the tool window, so the key stays
  // there and no host call is made.
  EXPECT_FALSE(router.AppMessage(
      Key(TRoutedKind::KeyDown, kVkA, 0, false, TFocusKind::Other, false, false)));
  EXPECT_TRUE(host.calls.empty());
}

// ---------------------------------------------------------------------------
// The tablet

// The tablet service, its wrapper opened on a window that keeps the
// messages, and the router over a host.
class TabletRig : public ITabletMessageTarget {
 public:
  // A queue over a 1920 x 1080 screen rectangle with a default device description.
  TTabletQueue queue{STabletDeviceInfo{}, sRect{{{0, 0, 1920, 1080}}}};
  TWinTab32 tablet{&queue, true, 1};
  RecordingHost host;
  TInputRouter router{host};
  std::vector<TTabletMessage> messages;

  // The host gets the wrapper, and the wrapper is opened on the rig, so each posted packet arrives
  // through PostTabletMessage in messages.
  TabletRig() {
    host.tabletWrapper = &tablet;
    EXPECT_TRUE(tablet.Open(*this));
  }
  void PostTabletMessage(const TTabletMessage& AMessage) override { messages.push_back(AMessage); }

  // One sample of the pen at a screen point; true when the hook took its
  // message.
  bool pen(int32_t x, int32_t y, Single APressure) {
    // Maps the screen point into tablet context coordinates and scales the pressure to the device
    // maximum, rounded to nearest; a pressure of 0 gives 0, which these tests use as the lifted
    // pen.
    STabletRawPacket p;
    EXPECT_TRUE(queue.ScreenToContext(sFPos{Single(x), Single(y)}, p.x, p.y));
    p.normalPressure = uint32_t(APressure * Single(queue.device().pressure.max) + 0.5f);
    p.altitude = 600;
    EXPECT_TRUE(queue.PostPacket(p, TPoint{x, y}));
    // Routes the message that this packet just produced.
    return router.AppTabletMessage(messages.back());
  }
};

TEST(InputRouter, ATabletStrokePaintsThenEndsInChkStrokeEnd) {
  TabletRig rig;
  EXPECT_TRUE(rig.pen(100, 200, 0.5f));
  EXPECT_TRUE(rig.pen(110, 204, 1.0f));
  EXPECT_TRUE(rig.pen(112, 205, 0));
  // The first two samples paint. The zero-pressure sample ends the stroke at its own point, then
  // ends the snapping, switches the stylus back to the nib and stops auto-scroll.
  EXPECT_EQ(rig.host.calls,
            (Calls{"doPaint 100,200 50%", "doPaint 110,204 100%", "chkStrokeEnd 112,205",
                   "setSnapEnd", "SetStylusSwitch nib", "SetAutoScrollTimer off"}));
}

TEST(InputRouter, ATabletPacketOutsideTheDocumentWindowPaintsNothing) {
  TabletRig rig;
  rig.host.overClient = false;
  // Over no client area the message still counts as handled, but nothing is painted.
  EXPECT_TRUE(rig.pen(100, 200, 0.5f));
  EXPECT_TRUE(rig.host.calls.empty());
}

TEST(InputRouter, ALiftedPenUnderALineToolEndsNoStrokeButEndsTheSnapping) {
  TabletRig rig;
  rig.host.subMode = tskDrawLine;
  EXPECT_TRUE(rig.pen(100, 200, 0.5f));
  EXPECT_TRUE(rig.pen(100, 200, 0));
  // Under a line tool, neither sample paints and the lift calls no chkStrokeEnd, but the reset
  // steps still run.
  EXPECT_EQ(rig.host.calls,
            (Calls{"setSnapEnd", "SetStylusSwitch nib", "SetAutoScrollTimer off"}));
}

// The text stage takes keys only: a tablet message passes it while text is
// edited.
TEST(InputRouter, TabletMessagesGoNowhereWithoutAWrapperAndPassTheTextEditor) {
  TabletRig rig;
  rig.host.tabletWrapper = nullptr;
  // Without a wrapper, the router does not take the message.
  EXPECT_FALSE(rig.pen(100, 200, 0.5f));
  rig.host.tabletWrapper = &rig.tablet;
  rig.host.textEditing = true;
  rig.host.textTakes = true;
  EXPECT_TRUE(rig.pen(100, 200, 0.5f));
  // rfind at position 0 matches only a prefix, so this checks that no logged call starts with
  // "text ".
  for (const std::string& call : rig.host.calls) EXPECT_NE(call.rfind("text ", 0), 0u) << call;
}

}  // namespace
}  // namespace input_router_test
