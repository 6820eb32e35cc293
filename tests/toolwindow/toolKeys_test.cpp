/*
 * Tests the key handling of the tool window by driving a `TToolKeyState` over a real
 * `TToolModeState`, with fakes for the drawing window, the main window and the hold timer. The
 * fakes append their calls to one shared `TLog`, so the order of calls across host and window can
 * be checked. The cases cover switching tools from a key (a tap keeps the new tool, a hold returns
 * on key or mouse up) and the command table behind `ProcessKey`. They also cover the temporary
 * pointer modes that modifier keys choose under the new and old schemes, entering and leaving
 * those modes, and the tool remembered for each stylus end. Each test builds a `Fixture`, which
 * binds keys, selects pencil 5 and then makes the key state. `Down` and `Up` follow the main
 * window's `HookKey`/`ProcessKey` and `UnhookKey` order.
 */
#include "main/toolwindow/toolKeys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "main/raster/vclUtil.h"
#include "main/shell/appProfile.h"
#include "main/shell/shortCutManager.h"
#include "main/system/virtualKeys.h"
#include "main/toolwindow/paintDispatch.h"
#include "main/toolwindow/toolMode.h"
#include "main/toolwindow/toolVariants.h"
#include "toolModeFakes.h"

namespace toolKeys_test {

using namespace toolModeFakes;

// Relies on the letter keys having consecutive codes from `kVkA`, so `Key('E')` is `kVkA + 4`;
// only upper-case letters give a letter key.
constexpr uint16_t Key(char c) {
  return uint16_t(kVkA + (c - 'A'));
}
// Computed from `kVkF1` on the same assumption of consecutive codes. No fixture binding uses it
// until a test binds a command to it.
constexpr uint16_t kVkF5 = kVkF1 + 4;

// The hold timer on a clock that moves only when the test says so.
class TTestTimer final : public IToolShiftTimer {
 public:
  // Virtual time in milliseconds; only `Advance` moves it.
  uint32_t now = 0;
  // The time the next tick falls due; `Start` sets it relative to `now`.
  uint32_t due = 0;
  uint32_t interval = 0;
  bool enabled = false;
  // Counts the calls to `Start`, so a test can see that an auto-repeated key did not restart the
  // hold.
  int starts = 0;
  // The key state to notify on each tick; `Fixture::Rebuild` sets it, and `Advance` dereferences
  // it on every tick.
  TToolKeyState* keys = nullptr;

  // With `now` at 0 and the default 250, `due` is 250: `Advance(249)` delivers no tick and a
  // further `Advance(1)` delivers one.
  void Start(uint32_t AIntervalMs) override {
    enabled = true;
    interval = AIntervalMs;
    due = now + AIntervalMs;
    ++starts;
  }
  // Leaves `due` as it is; `Advance` checks `enabled` before each tick.
  void Stop() override { enabled = false; }
  bool Enabled() const override { return enabled; }
  // Time passes; every tick that falls due is delivered.
  void Advance(uint32_t AMs) {
    // Computes the end first, so ticks that `Advance` delivers do not extend the span it covers.
    const uint32_t end = now + AMs;
    while (enabled && due <= end) {
      // The clock is set to the tick's time before the callback runs, so a `Start` from inside the
      // callback schedules from the tick, not from the end of the span.
      now = due;
      due += interval;
      // If the callback stops the timer, the loop ends here and later ticks in the span are not
      // delivered.
      keys->ToolShiftTimerElapsed();
    }
    now = end;
  }
};

// The drawing window as the key state sees it: each query returns a public flag that the tests
// set, and only `dragMoveObjectExecute` is logged.
class TKeyWindow final : public IToolKeyWindow {
 public:
  explicit TKeyWindow(TLog& ALog) : log(ALog) {}
  // The same log the host uses, so a window call and a host call keep their relative order in one
  // list.
  TLog& log;
  bool freeTransform = false;
  bool acceptsEdit = true;
  bool stroking = false;
  bool playing = false;
  bool paintable = true;
  bool paper = true;
  bool textEdit = false;
  bool activeMask = false;
  bool textLayer = false;
  // The cursor in client coordinates, read by the selection-move check.
  TPoint cursor{40, 30};
  // Returned as the image level and passed by the key state into the view mapping and the mask
  // query.
  int32_t level = 1;
  // Returned for every paper point; the selection tests vary it around the selected threshold.
  int32_t maskValue = 0;
  // Where the mask was last read.
  mutable TPoint askedAt{-1, -1};
  // The `const` query records where it was called through these mutable fields; -1 means the mask
  // was never read.
  mutable int32_t askedLevel = -1;

  bool isFreeTransform() const override { return freeTransform; }
  bool canAcceptEditCmd() override { return acceptsEdit; }
  void dragMoveObjectExecute() override { log.Add("dragMoveObjectExecute"); }
  bool isStrokingNow() const override { return stroking; }
  bool isEventPlaying() const override { return playing; }
  bool canPaint() override { return paintable; }
  bool hasPaper() const override { return paper; }
  bool hasTextEdit() const override { return textEdit; }
  bool hasActiveMask() const override { return activeMask; }
  bool activeLayerIsText() const override { return textLayer; }
  TPoint CursorClientPos() const override { return cursor; }
  int32_t GetImageIndex() const override { return level; }
  // A made-up view mapping that shows which level was asked for.
  TPoint ViewPos2PaperPos(TPoint AClient, int32_t ALevel) const override {
    // Cursor (40, 30) at level 2 maps to (45, 35); the selection test checks exactly these
    // numbers.
    return {AClient.x + 3 + ALevel, AClient.y + 5};
  }
  int32_t getViewMaskValue(TPoint APaper, int32_t ALevel) const override {
    askedAt = APaper;
    askedLevel = ALevel;
    return maskValue;
  }
};

// The main window as the key state sees it: modifier keys, palettes, the ruler button and the
// commands the key table reaches. Each command is logged with its argument in the text.
class TKeyHost final : public IToolKeyHost {
 public:
  explicit TKeyHost(TLog& ALog) : log(ALog) {}
  TLog& log;
  // Null stands for "no drawing window"; `Fixture(false)` leaves it null.
  IToolKeyWindow* window = nullptr;
  // Null means no bindings at all, which makes every bound key go unanswered.
  const CShortCutMngr* keys = nullptr;
  bool alt = false, ctrl = false, shift = false, space = false;
  bool minimized = false;
  bool menuOpen = false;
  bool rulerEnabled = true;

  IToolKeyWindow* Window() override { return window; }
  const CShortCutMngr* ShortCuts() const override { return keys; }
  // Only Alt (`kVkMenu`), Ctrl, Shift and Space can read as down; any other key reads as up.
  bool IsKeyDown(uint16_t AKey) const override {
    switch (AKey) {
      case kVkMenu:
        return alt;
      case kVkControl:
        return ctrl;
      case kVkShift:
        return shift;
      case kVkSpace:
        return space;
      default:
        return false;
    }
  }
  bool PalettesMinimized() const override { return minimized; }
  void SetPalettesMinimized(bool AMinimized) override {
    log.Add(AMinimized ? "SetPalettesMinimized(true)" : "SetPalettesMinimized(false)");
    // Stores the new state, so the next Tab sees the palettes as they were left.
    minimized = AMinimized;
  }
  // The same answer for every tool kind.
  bool ToolMenuOpen(TToolKind) const override { return menuOpen; }
  bool RulerButtonEnabled() const override { return rulerEnabled; }
  void BtnRulerClick() override { log.Add("BtnRulerClick"); }
  void ExChangeColors() override { log.Add("ExChangeColors"); }
  void SetForegroundColor(Cardinal AColour) override {
    // The colour goes into the log as eight upper-case hex digits, for example
    // `SetForegroundColor(FF000000)`.
    log.Add("SetForegroundColor(" + Hex(AColour) + ")");
  }
  void SetBackgroundColor(Cardinal AColour) override {
    log.Add("SetBackgroundColor(" + Hex(AColour) + ")");
  }
  void SetToolDensity(int32_t APercent) override {
    log.Add("SetToolDensity(" + std::to_string(APercent) + ")");
  }
  void SelectPenMtdStep(int32_t ADelta) override {
    log.Add("SelectPenMtdStep(" + std::to_string(ADelta) + ")");
  }
  void SelectGradStep(int32_t ADelta) override {
    log.Add("SelectGradStep(" + std::to_string(ADelta) + ")");
  }
  void DispatchPaintParam() override { log.Add("DispatchPaintParam"); }
  void SetPenNibSizeNext(bool AShift) override {
    log.Add(AShift ? "SetPenNibSizeNext(true)" : "SetPenNibSizeNext(false)");
  }
  void SetPenNibSizePrev(bool AShift) override {
    log.Add(AShift ? "SetPenNibSizePrev(true)" : "SetPenNibSizePrev(false)");
  }
  void SetPenNibRotCW() override { log.Add("SetPenNibRotCW"); }
  void SetPenNibRotACW() override { log.Add("SetPenNibRotACW"); }
  void SetStrokeOpt(int32_t AMethod) override {
    log.Add("SetStrokeOpt(" + std::to_string(AMethod) + ")");
  }
  void InsertActiveLayerNext() override { log.Add("InsertActiveLayerNext"); }
  void InsertActiveLayerPrev() override { log.Add("InsertActiveLayerPrev"); }
  void SelectNextVisible() override { log.Add("SelectNextVisible"); }
  void SelectPreviousVisible() override { log.Add("SelectPreviousVisible"); }

  static std::string Hex(Cardinal v) {
    char buf[16];
    // `%08X` pads with zeros to at least eight digits, so black logs as `00000000` and the
    // expected strings stay fixed-width.
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
  }
};

// Binds any command to a key with modifiers.
void BindCommand(CShortCutMngr& AMngr, uint16_t ACommand, uint16_t AKey, bool AShift = false) {
  // Each call appends a new object, so binding the same key twice leaves two bindings.
  auto o = std::make_unique<CShortCutObj>();
  o->FCommand = ACommand;
  o->FKey = AKey;
  // Every caller in this file leaves this false.
  o->FShift = AShift;
  AMngr.appendObj(std::move(o));
}

// The tool change over its recording fakes, and the keys over theirs. The
// pencil (B) and the eraser (E) have keys; the pencil is current.
struct Fixture {
  // One list for all the fakes; `Rebuild` clears it, so a test sees only the calls it causes.
  TLog log;
  // Most settings are read while keys are handled, so tests change them after construction; the
  // hold time is the exception and needs a `Rebuild`.
  CAppProfile profile;
  TFakeWindow modeWindow{log};
  TFakeHost modeHost{log};
  TFakeViews views{log};
  // One manager shared by both hosts, so the tool change and the key state see the same bindings.
  CShortCutMngr shortCuts;
  TToolPaintObjects paint;
  std::unique_ptr<TToolModeState> tool;
  TKeyWindow window{log};
  TKeyHost host{log};
  TTestTimer timer;
  // Declared last, so it is destroyed first, before the tool, host and timer that were passed to
  // it.
  std::unique_ptr<TToolKeyState> keys;

  explicit Fixture(bool AWithWindow = true) {
    // Without a window, both hosts answer null to `Window()`.
    if (AWithWindow) {
      modeHost.window = &modeWindow;
      host.window = &window;
    }
    modeHost.keys = &shortCuts;
    host.keys = &shortCuts;
    // Uses the fakes' `Bind` for tool variants; `BindCommand` is the one for plain command
    // numbers.
    Bind(shortCuts, tdPencil5, Key('B'));
    Bind(shortCuts, tdEraser5, Key('E'));
    tool = std::make_unique<TToolModeState>(profile, modeHost, views, paint);
    // The fixture starts outside playback; tests that need playback switch it on themselves.
    tool->SetIsPlay(false);
    // Pencil 5 is the variant that key-held tools return to in most tests.
    tool->ChangeToolMode(tdPencil5);
    Rebuild();
  }
  // The key memory after a change of the bindings; the keys made anew (the
  // hold time is read when they are made).
  void Rebuild() {
    // Recomputes the tool memory from the bindings; without it, a binding added after construction
    // is not among the variants a key cycles through.
    tool->setLastTools();
    tool->setNextDetails();
    // The new key state reads the hold time here, so a change to `ToolShiftStartTime` takes effect
    // only after a `Rebuild`.
    keys = std::make_unique<TToolKeyState>(profile, *tool, host, timer);
    // Must follow the `make_unique`: a tick delivered to the replaced key state would reach a
    // destroyed object.
    timer.keys = keys.get();
    log.calls.clear();
  }
  // A key down as the main window delivers it.
  bool Down(uint16_t AKey, uint32_t AShift = 0) {
    // Every `Down` hooks again, so a second `Down` without an `Up` looks like auto-repeat of a
    // held key.
    keys->HookKey();
    return keys->ProcessKey(AKey, AShift);
  }
  void Up() { keys->UnhookKey(); }
};

// ---------------------------------------------------------------- key-held tools

TEST(ToolKeys, ATapSwitchesForGoodAndAHoldRevertsOnKeyUp) {
  struct Case {
    const char* name;
    uint32_t heldMs;
    bool useToolShift;
    TToolDetail after;
  };
  // The default hold time is 250 ms: 249 ms counts as a tap and exactly 250 ms as a hold. With
  // key-held tools off the timer is never started, so even 2 s behaves as a tap.
  const Case cases[] = {
      {"tap", 100, true, tdEraser5},
      {"just short of the hold time", 249, true, tdEraser5},
      {"hold", 250, true, tdPencil5},
      {"long hold", 2000, true, tdPencil5},
      {"hold with key-held tools off", 2000, false, tdEraser5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.profile.UseToolShift = c.useToolShift;
    // The switch happens on the key down itself; the variant that was current is kept to return
    // to.
    EXPECT_TRUE(f.Down(Key('E')));
    EXPECT_EQ(f.tool->FToolMode(), tdEraser5);
    EXPECT_EQ(f.keys->FOldToolMode(), tdPencil5);
    EXPECT_TRUE(f.keys->FToolWindowStatus().Contains(twsToolModeChanged));
    EXPECT_EQ(f.timer.enabled, c.useToolShift);
    f.timer.Advance(c.heldMs);
    // The hold state is entered by the first tick, and only when the timer was started.
    EXPECT_EQ(f.keys->FToolWindowStatus().Contains(twsToolShiftMode),
              c.useToolShift && c.heldMs >= 250);
    f.Up();
    EXPECT_EQ(f.tool->FToolMode(), c.after);
    // Every key-up ends with all status flags cleared, whether or not the tool was given back.
    EXPECT_TRUE(f.keys->FToolWindowStatus().Empty());
    EXPECT_FALSE(f.timer.enabled);
  }
}

TEST(ToolKeys, AHoldWithADragRevertsOnMouseUpNotOnKeyUp) {
  Fixture f;
  ASSERT_TRUE(f.Down(Key('E')));
  f.timer.Advance(300);
  // A mouse down during a hold defers the return until the mouse up.
  f.keys->HookMouse();  // the pen goes down
  f.Up();               // the key is released during the stroke
  EXPECT_EQ(f.tool->FToolMode(), tdEraser5);
  EXPECT_TRUE(f.keys->FToolWindowStatus().Contains(twsToolShiftMode));
  f.keys->UnhookMouse();  // the pen is lifted
  EXPECT_EQ(f.tool->FToolMode(), tdPencil5);
  EXPECT_TRUE(f.keys->FToolWindowStatus().Empty());

  // A drag that ends while the key is still held: the key up gives the
  // tool back.
  Fixture g;
  ASSERT_TRUE(g.Down(Key('E')));
  g.timer.Advance(300);
  g.keys->HookMouse();
  // The mouse up gives nothing back while the key is still down; the return waits for the key-up.
  g.keys->UnhookMouse();  // drag over, key still held: nothing yet
  EXPECT_EQ(g.tool->FToolMode(), tdEraser5);
  g.Up();
  EXPECT_EQ(g.tool->FToolMode(), tdPencil5);

  // During playback the mouse up leaves the held tool in place.
  Fixture p;
  ASSERT_TRUE(p.Down(Key('E')));
  p.timer.Advance(300);
  p.keys->HookMouse();
  p.Up();
  // Playback is switched on between the key-up and the mouse up, so the mouse up clears the mouse
  // hook and the hold but keeps the eraser.
  p.tool->SetIsPlay(true);
  p.keys->UnhookMouse();
  EXPECT_EQ(p.tool->FToolMode(), tdEraser5);
  EXPECT_FALSE(p.keys->FToolWindowStatus().Contains(twsHookMouse));
  // The hold is over: the release of a later key that chooses nothing does
  // not send the tool back.
  EXPECT_FALSE(p.keys->FToolWindowStatus().Contains(twsToolShiftMode));
  p.tool->SetIsPlay(false);
  // Q is unbound and is not consumed; the `Up` that follows must not send the tool back.
  EXPECT_FALSE(p.Down(Key('Q')));
  p.Up();
  EXPECT_EQ(p.tool->FToolMode(), tdEraser5);

  // A mouse up without a mouse down changes nothing.
  Fixture m;
  // `UnhookMouse` without `HookMouse` sets no flag, and leaves none behind.
  m.keys->UnhookMouse();
  EXPECT_TRUE(m.keys->FToolWindowStatus().Empty());
}

TEST(ToolKeys, AutoRepeatAndASecondKeyDuringAHoldKeepTheVariantToReturnTo) {
  Fixture f;
  Bind(f.shortCuts, tdSpuit, Key('I'));
  f.Rebuild();
  ASSERT_TRUE(f.Down(Key('E')));
  f.timer.Advance(100);
  // Auto-repeat of the held key: swallowed, nothing changes, no new timer.
  const int starts = f.timer.starts;
  EXPECT_TRUE(f.Down(Key('E')));
  EXPECT_EQ(f.timer.starts, starts);
  EXPECT_EQ(f.keys->FOldToolMode(), tdPencil5);
  // 100 + 200 = 300 ms ≥ 250 since the first key down; a restart at the repeat would have needed
  // 350 ms.
  f.timer.Advance(200);  // past the hold time from the first key down
  ASSERT_TRUE(f.keys->FToolWindowStatus().Contains(twsToolShiftMode));
  // A second key while E is down is swallowed as E's repeat.
  EXPECT_TRUE(f.Down(Key('I')));
  EXPECT_EQ(f.tool->FToolMode(), tdEraser5);

  // The hold goes on into a drag; E is released, then I pressed and
  // released during the drag. I is chosen, but the variant to return to
  // stays the one from before E, and it comes back at the mouse up.
  f.keys->HookMouse();
  f.Up();
  EXPECT_EQ(f.tool->FToolMode(), tdEraser5);
  ASSERT_TRUE(f.Down(Key('I')));
  EXPECT_EQ(f.tool->FToolMode(), tdSpuit);
  EXPECT_EQ(f.keys->FOldToolMode(), tdPencil5);
  f.Up();
  EXPECT_EQ(f.tool->FToolMode(), tdSpuit);
  f.keys->UnhookMouse();
  // The mouse up returns past both the eraser and the eyedropper to the variant from before the
  // hold.
  EXPECT_EQ(f.tool->FToolMode(), tdPencil5);
  EXPECT_FALSE(f.keys->FToolWindowStatus().Contains(twsToolShiftMode));
}

TEST(ToolKeys, TheHoldTimeIsReadWhenTheKeysAreMade) {
  Fixture f;
  // Changed after the keys were made, so the running key state still uses 250.
  f.profile.ToolShiftStartTime = 600;
  EXPECT_EQ(f.keys->ToolShiftInterval(), 250u);
  ASSERT_TRUE(f.Down(Key('E')));
  EXPECT_EQ(f.timer.interval, 250u);
  f.Up();
  f.Rebuild();
  EXPECT_EQ(f.keys->ToolShiftInterval(), 600u);
  ASSERT_TRUE(f.Down(Key('B')));
  // 599 ms is one short of the new 600 ms hold time; the next millisecond reaches it.
  f.timer.Advance(599);
  EXPECT_FALSE(f.keys->FToolWindowStatus().Contains(twsToolShiftMode));
  f.timer.Advance(1);
  EXPECT_TRUE(f.keys->FToolWindowStatus().Contains(twsToolShiftMode));
  // The timer fires once per hold; the first tick stops it.
  EXPECT_FALSE(f.timer.enabled);
}

TEST(ToolKeys, ATimerTickAfterKeyHeldToolsWereTurnedOffStopsTheTimerAndHoldsNothing) {
  Fixture f;
  ASSERT_TRUE(f.Down(Key('E')));
  // Turned off after the timer was started; the tick at 250 ms sees the setting and only stops the
  // timer.
  f.profile.UseToolShift = false;
  f.timer.Advance(1000);
  EXPECT_FALSE(f.timer.enabled);
  EXPECT_FALSE(f.keys->FToolWindowStatus().Contains(twsToolShiftMode));
  f.Up();
  // With no hold, the key-up keeps the eraser, as after a tap.
  EXPECT_EQ(f.tool->FToolMode(), tdEraser5);
}

// ---------------------------------------------------------------- ProcessKey

TEST(ToolKeys, ShiftCyclesTheVariantsOfAKeyAndFallsBackToThePlainBinding) {
  struct Case {
    const char* name;
    bool findNext;
    uint32_t shift;
    bool menuOpen;
    TToolDetail after;
  };
  // B selects pencil 5 and pencil 4; pencil 5 is current.
  const Case cases[] = {
      {"plain key, find-next on: cycles", true, 0, false, tdPencil4},
      {"plain key, find-next off: stays", false, 0, false, tdPencil5},
      {"Shift, find-next off: cycles through the plain binding", false, ssShift, false, tdPencil4},
      {"Shift with the tool's menu open: no cycle", false, ssShift, true, tdPencil5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    // A second variant on B, so there is something to cycle to.
    Bind(f.shortCuts, tdPencil4, Key('B'));
    f.profile.ToolFindNext = c.findNext;
    f.Rebuild();
    f.host.menuOpen = c.menuOpen;
    EXPECT_TRUE(f.Down(Key('B'), c.shift));
    EXPECT_EQ(f.tool->FToolMode(), c.after);
  }
  // With find-next on, Shift+B is not asked again without Shift.
  Fixture f;
  // Shift+B returns false and starts no hold; the fixture's default profile is the find-next case
  // named in the comment above.
  EXPECT_FALSE(f.Down(Key('B'), ssShift));
  EXPECT_FALSE(f.keys->FToolWindowStatus().Contains(twsToolModeChanged));
  // A key bound to nothing.
  EXPECT_FALSE(f.Down(Key('Q')));
}

TEST(ToolKeys, TabHidesAndShowsThePalettesCtrlTabIsLeftAlone) {
  Fixture f;
  EXPECT_TRUE(f.Down(kVkTab));
  EXPECT_TRUE(f.host.minimized);
  f.Up();
  EXPECT_TRUE(f.Down(kVkTab));
  EXPECT_FALSE(f.host.minimized);
  f.Up();
  // Ctrl+Tab is not consumed and leaves the palettes as they are.
  EXPECT_FALSE(f.Down(kVkTab, ssCtrl));
  EXPECT_FALSE(f.host.minimized);
  // Exactly one minimise across the two Tabs, which shows the second Tab restored the palettes.
  EXPECT_EQ(f.log.Count("SetPalettesMinimized(true)"), 1);
}

TEST(ToolKeys, KeysAreLeftToOthersDuringAFreeTransformAndPlaybackTakesOnlyHandAndZoom) {
  Fixture f;
  Bind(f.shortCuts, tdGrabberPosition, Key('H'));
  Bind(f.shortCuts, tdZoom, Key('Z'));
  // X is bound to a command number, not to a tool, to check that playback refuses commands as well
  // as tools.
  BindCommand(f.shortCuts, kCmdSwapColors, Key('X'));
  f.Rebuild();
  f.window.freeTransform = true;
  // During a free transform even Tab is not consumed, so the transform gets every key.
  EXPECT_FALSE(f.Down(Key('E')));
  EXPECT_FALSE(f.Down(kVkTab));
  EXPECT_EQ(f.tool->FToolMode(), tdPencil5);
  f.Up();
  f.window.freeTransform = false;

  f.tool->SetIsPlay(true);
  EXPECT_FALSE(f.Down(Key('E')));
  EXPECT_FALSE(f.Down(Key('X')));
  EXPECT_EQ(f.log.Count("ExChangeColors"), 0);
  EXPECT_TRUE(f.Down(Key('H')));
  // The hand key is checked through the last tool of the nib, which is the tool the hand key
  // selected.
  EXPECT_EQ(f.tool->LastTool(ssNib), tkGrabber);
  f.Up();
  EXPECT_TRUE(f.Down(Key('Z')));
  EXPECT_EQ(f.tool->FToolMode(), tdZoom);
}

TEST(ToolKeys, EachToolCommandSelectsItsTool) {
  for (const SToolVariant& v : ToolVariantTable()) {
    // Skips the ruler and the grabber rotation, so every remaining variant is selected by its
    // command.
    if (v.tool == tkRuler || v.detail == tdGrabberRotation) continue;
    SCOPED_TRACE(std::string(GetToolDisplayName(v.detail)));
    Fixture f;
    // The starting variant belongs to another tool: zoom variants start from pencil 5 and all the
    // others from zoom.
    const TToolDetail start = v.tool == tkZoom ? tdPencil5 : tdZoom;
    f.tool->ChangeToolMode(start);
    // Reaches the tool through its command number rather than a tool binding, so the command path
    // is tested.
    BindCommand(f.shortCuts, ToolDetailCommand[v.detail], kVkF5);
    f.Rebuild();
    TToolKind kind{};
    // The command number maps back to the variant's tool kind.
    ASSERT_TRUE(ToolKindOfCommand(ToolDetailCommand[v.detail], kind));
    EXPECT_EQ(kind, v.tool);
    EXPECT_TRUE(f.Down(kVkF5));
    EXPECT_EQ(f.tool->LastTool(ssNib), v.tool);
    // A tool command records the variant to return to and starts the hold, as a tool key does.
    EXPECT_EQ(f.keys->FOldToolMode(), start);
    EXPECT_TRUE(f.timer.enabled);
  }
  // Numbers in the tool blocks that name no variant, and the ruler's.
  TToolKind kind{};
  // Each of these numbers must give no tool kind.
  for (uint16_t cmd :
       {uint16_t(511), uint16_t(515), uint16_t(546), uint16_t(801), uint16_t(816), uint16_t(832)})
    EXPECT_FALSE(ToolKindOfCommand(cmd, kind)) << cmd;
}

TEST(ToolKeys, ProcessKeyReachesEachCommandOfItsTable) {
  struct Case {
    uint16_t command;
    const char* call;  // nullptr: nothing is called
    bool result;
  };
  // Each row gives a command number, the one host call its key must log, and what `ProcessKey`
  // returns. Rows with no call must log nothing and return false.
  const Case cases[] = {
      {816, "ExChangeColors", true},
      {817, "SetForegroundColor(FF000000)", true},
      {1344, "SetToolDensity(10)", true},
      {1348, "SetToolDensity(50)", true},
      {1353, "SetToolDensity(100)", true},
      {1354, "SelectPenMtdStep(-1)", true},
      {1355, "SelectPenMtdStep(1)", true},
      {1356, "SetPenNibSizeNext(false)", true},
      {1357, "SetPenNibSizePrev(false)", true},
      {1358, "SetPenNibRotCW", true},
      {1359, "SetPenNibRotACW", true},
      {1360, "InsertActiveLayerNext", true},
      {1361, "InsertActiveLayerPrev", true},
      {1362, "SelectNextVisible", true},
      {1363, "SelectPreviousVisible", true},
      {1365, "SetStrokeOpt(0)", true},
      {1368, "SetStrokeOpt(3)", true},
      {1371, "SetStrokeOpt(6)", true},
      {1373, "SetPenNibSizeNext(true)", true},
      {1374, "SetPenNibSizePrev(true)", true},
      {832, "BtnRulerClick", true},
      {818, nullptr, false},
      {1364, nullptr, false},
      {1372, nullptr, false},
      {1375, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Fixture f;
    BindCommand(f.shortCuts, c.command, kVkF5);
    f.Rebuild();
    // A fresh fixture per row, so the log holds only what this one key caused.
    EXPECT_EQ(f.Down(kVkF5), c.result);
    if (c.call != nullptr) {
      EXPECT_EQ(f.log.Count(c.call), 1);
    } else {
      EXPECT_TRUE(f.log.calls.empty());
    }
    // Only the tool and ruler commands start the hold.
    EXPECT_EQ(f.keys->FToolWindowStatus().Contains(twsToolModeChanged), c.command == 832);
    // None of these commands changes the current variant.
    EXPECT_EQ(f.tool->FToolMode(), tdPencil5);
  }
  Fixture f;
  BindCommand(f.shortCuts, 817, kVkF5);
  f.Rebuild();
  ASSERT_TRUE(f.Down(kVkF5));
  // The colour command logs two calls, foreground before background.
  EXPECT_EQ(f.log.calls, (std::vector<std::string>{"SetForegroundColor(FF000000)",
                                                   "SetBackgroundColor(FFFFFFFF)"}));
}

TEST(ToolKeys, BrushStepsFollowTheVariant) {
  struct Case {
    TToolDetail current;
    std::vector<std::string> calls;
    bool result;
  };
  // The same next-brush key steps the pen method and re-dispatches the paint parameters for
  // watercolour, and steps the gradient for the gradient tool. It does nothing, and is not
  // consumed, for a selection or the seed eraser.
  const Case cases[] = {
      {tdWaterColor4, {"SelectPenMtdStep(1)", "DispatchPaintParam"}, true},
      {tdGradient, {"SelectGradStep(1)"}, true},
      {tdSelectRectangle, {}, false},
      {tdSeedEraser, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(GetToolDisplayName(c.current));
    Fixture f;
    f.tool->ChangeToolMode(c.current);
    BindCommand(f.shortCuts, kCmdNextBrush, kVkF5);
    f.Rebuild();
    // Cleared after the tool change, so only the key's own calls are compared.
    f.log.calls.clear();
    EXPECT_EQ(f.Down(kVkF5), c.result);
    EXPECT_EQ(f.log.calls, c.calls);
  }
}

TEST(ToolKeys, LayerAndRulerCommandsNeedAWindowThatAcceptsEdits) {
  struct Case {
    const char* name;
    bool window;
    bool accepts;
    std::vector<std::string> calls;
  };
  // The pending drag is completed and the layer command called only with a window that accepts
  // edits. The key is consumed in every row, even when nothing is called.
  const Case layer[] = {
      {"accepting window", true, true, {"dragMoveObjectExecute", "SelectNextVisible"}},
      {"refusing window", true, false, {}},
      {"no window", false, true, {}},
  };
  for (const Case& c : layer) {
    SCOPED_TRACE(c.name);
    // The "no window" row builds the fixture without one.
    Fixture f(c.window);
    f.window.acceptsEdit = c.accepts;
    BindCommand(f.shortCuts, kCmdNextVisibleLayer, kVkF5);
    f.Rebuild();
    EXPECT_TRUE(f.Down(kVkF5));
    EXPECT_EQ(f.log.calls, c.calls);
  }

  // The ruler-edit key: the pending drag is completed only with an
  // accepting window; the button toggles whenever it is enabled.
  Fixture f(false);
  BindCommand(f.shortCuts, kCmdRulerEdit, kVkF5);
  f.Rebuild();
  EXPECT_TRUE(f.Down(kVkF5));
  EXPECT_EQ(f.log.calls, std::vector<std::string>{"BtnRulerClick"});
  // The ruler key presses the ruler tool button and starts the hold, like a tool key.
  EXPECT_TRUE(f.tool->GetToolButton(tkRuler).down);
  EXPECT_TRUE(f.timer.enabled);
  f.Up();
  EXPECT_TRUE(f.Down(kVkF5));
  // A second press releases the button.
  EXPECT_FALSE(f.tool->GetToolButton(tkRuler).down);
  f.Up();
  f.host.rulerEnabled = false;
  f.log.calls.clear();
  // With the button disabled the key is still consumed, but it clicks nothing and starts no hold.
  EXPECT_TRUE(f.Down(kVkF5));
  EXPECT_TRUE(f.log.calls.empty());
  EXPECT_FALSE(f.keys->FToolWindowStatus().Contains(twsToolModeChanged));
}

TEST(ToolKeys, WithoutBindingsNoKeyIsConsumed) {
  Fixture f;
  f.host.keys = nullptr;
  // Without a shortcut manager, no letter key is consumed.
  EXPECT_FALSE(f.Down(Key('E')));
  EXPECT_TRUE(f.Down(kVkTab));  // Tab needs no binding
}

// ---------------------------------------------------------------- CheckSysMode

struct SysCase {
  const char* name;
  bool oldScheme;
  // Each letter present in the string holds that key down: A for Alt, C for Ctrl, S for Shift and
  // the underscore for Space.
  const char* keys;  // A C S _ (space)
  TToolSubKind current;
  bool result;
  eSYSMODE mode;
  int32_t index;
};

TEST(ToolKeys, CheckSysModeForBothSchemes) {
  // The current pointer mode is free-hand drawing unless the row says
  // otherwise; layer moves with a modifier are on.
  const SysCase cases[] = {
      // ---- new scheme
      {"space: hand", false, "_", tskDrawLocus, true, SYSMODE_GRABBER, 0},
      {"shift space: hand", false, "S_", tskDrawLocus, true, SYSMODE_GRABBER, 0},
      {"alt space: rotation", false, "A_", tskDrawLocus, true, SYSMODE_GRABBER, 1},
      {"ctrl space: zoom in", false, "C_", tskDrawLocus, true, SYSMODE_ZOOM, 0},
      {"ctrl alt space: zoom out", false, "AC_", tskDrawLocus, true, SYSMODE_ZOOM, 1},
      {"alt: eyedropper", false, "A", tskDrawLocus, true, SYSMODE_SPUIT, 0},
      {"shift alt: eyedropper", false, "AS", tskDrawLocus, true, SYSMODE_SPUIT, 0},
      {"ctrl alt: brush size", false, "AC", tskDrawLocus, true, SYSMODE_GRABBER, 2},
      {"ctrl: layer move", false, "C", tskDrawLocus, true, SYSMODE_DRAG, 0},
      {"ctrl shift: nothing", false, "CS", tskDrawLocus, false, SYSMODE_DRAW, -1},
      {"shift: nothing", false, "S", tskDrawLocus, false, SYSMODE_DRAW, -1},
      {"no keys: nothing", false, "", tskDrawLocus, false, SYSMODE_DRAW, -1},
      {"alt in zoom: zoom out", false, "A", tskZoomIn, true, SYSMODE_ZOOM, 1},
      {"ctrl in zoom: layer move", false, "C", tskZoomIn, true, SYSMODE_DRAG, 0},
      {"alt with a selection tool: nothing", false, "A", tskSelectLasso, false, SYSMODE_SELECT, 3},
      {"ctrl alt with a selection tool: nothing", false, "AC", tskSelectLasso, false,
       SYSMODE_SELECT, 3},
      {"alt with the ruler: nothing", false, "A", tskRuler, false, SYSMODE_RULER, 0},
      {"ctrl with a rectangle fill: nothing", false, "C", tskFillRectangle, false, SYSMODE_FILL, 0},
      {"ctrl with an ellipse stroke: nothing", false, "C", tskDrawEllipse, false, SYSMODE_DRAW, -1},
      {"ctrl with a polygon fill: layer move", false, "C", tskFillPolygon, true, SYSMODE_DRAG, 0},
      {"ctrl with the crop: nothing", false, "C", tskTrim, false, SYSMODE_DRAG, 5},
      {"ctrl with the eyedropper: nothing", false, "C", tskSpuitForeground, false, SYSMODE_SPUIT,
       0},
      {"alt in the hand: eyedropper", false, "A", tskGrabberPosition, true, SYSMODE_SPUIT, 0},
      // ---- old scheme
      {"old: space: hand", true, "_", tskDrawLocus, true, SYSMODE_GRABBER, 0},
      {"old: alt: rotation", true, "A", tskDrawLocus, true, SYSMODE_GRABBER, 1},
      {"old: alt space: nothing", true, "A_", tskDrawLocus, false, SYSMODE_DRAW, -1},
      {"old: ctrl space: zoom in", true, "C_", tskDrawLocus, true, SYSMODE_ZOOM, 0},
      {"old: ctrl alt space: zoom out", true, "AC_", tskDrawLocus, true, SYSMODE_ZOOM, 1},
      {"old: shift: eyedropper", true, "S", tskDrawLocus, true, SYSMODE_SPUIT, 0},
      {"old: ctrl alt: brush size", true, "AC", tskDrawLocus, true, SYSMODE_GRABBER, 2},
      {"old: ctrl shift: layer move", true, "CS", tskDrawLocus, true, SYSMODE_DRAG, 0},
      {"old: ctrl: nothing", true, "C", tskDrawLocus, false, SYSMODE_DRAW, -1},
      {"old: shift alt: nothing", true, "AS", tskDrawLocus, false, SYSMODE_DRAW, -1},
      {"old: ctrl in zoom: zoom out", true, "C", tskZoomIn, true, SYSMODE_ZOOM, 1},
      {"old: shift in zoom: nothing", true, "S", tskZoomIn, false, SYSMODE_ZOOM, 0},
      {"old: shift in the hand: nothing", true, "S", tskGrabberPosition, false, SYSMODE_GRABBER, 0},
      {"old: ctrl shift with a rectangle selection: nothing", true, "CS", tskSelectRectangle, false,
       SYSMODE_SELECT, 0},
  };
  for (const SysCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.profile.UseOldShortCut = c.oldScheme;
    // Layer moves with Ctrl are enabled in every row, so the Ctrl rows test the scheme and the
    // tool rather than the preference.
    f.profile.layerMoveWithCtrlKey = true;
    f.tool->SetToolSubMode(c.current);
    const std::string k = c.keys;
    f.host.alt = k.find('A') != std::string::npos;
    f.host.ctrl = k.find('C') != std::string::npos;
    f.host.shift = k.find('S') != std::string::npos;
    f.host.space = k.find('_') != std::string::npos;
    // Values no row expects, so the check must overwrite them.
    eSYSMODE mode = SYSMODE_MAX_NUM;
    int32_t index = 99;
    // The third argument asks about keys only, so the selection-move test under the cursor plays
    // no part here.
    EXPECT_EQ(f.keys->CheckSysMode(mode, index, true), c.result);
    // Without a temporary mode the pair names the current pointer mode.
    const eSYSMODE expectMode = c.result ? c.mode : SubKindToOperationClass(c.current);
    const int32_t expectIndex = c.result ? c.index : SubKindToSubIndex(c.current);
    EXPECT_EQ(mode, expectMode);
    EXPECT_EQ(index, expectIndex);
  }
}

TEST(ToolKeys, CheckSysModeConditionsOnTheWindowAndPreferences) {
  struct Case {
    const char* name;
    const char* keys;
    bool oldScheme;
    // Fields after `oldScheme` default, so a short row sets only as many as it lists, in
    // declaration order. "Hand while a text is edited" sets `window` true, `freeTransform` false
    // and `textEdit` true.
    bool window = true;
    bool freeTransform = false;
    bool textEdit = false;
    bool textLayer = false;
    bool layerMove = true;
    bool play = false;
    bool result = false;
    eSYSMODE mode = SYSMODE_DRAW;
    int32_t index = 0;
  };
  const Case cases[] = {
      {"hand without a window", "_", false, false},
      {"hand while a text is edited", "_", false, true, false, true},
      {"zoom without a window", "C_", false, false, false, false, false, true, false, true,
       SYSMODE_ZOOM, 0},
      {"new rotation without a window", "A_", false, false, false, false, false, true, false, true,
       SYSMODE_GRABBER, 1},
      {"old rotation without a window", "A", true, false},
      {"eyedropper during a free transform", "A", false, true, true},
      {"brush size on a text layer", "AC", false, true, false, false, true},
      {"layer move with the preference off", "C", false, true, false, false, false, false},
      {"layer move during playback", "C", false, true, false, false, false, true, true},
      {"layer move while a text is edited", "C", false, true, false, true},
      {"layer move during a free transform", "C", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.window);
    f.profile.UseOldShortCut = c.oldScheme;
    f.profile.layerMoveWithCtrlKey = c.layerMove;
    f.window.freeTransform = c.freeTransform;
    f.window.textEdit = c.textEdit;
    f.window.textLayer = c.textLayer;
    f.tool->SetIsPlay(c.play);
    const std::string k = c.keys;
    f.host.alt = k.find('A') != std::string::npos;
    f.host.ctrl = k.find('C') != std::string::npos;
    // Shift is never set in this table.
    f.host.space = k.find('_') != std::string::npos;
    eSYSMODE mode{};
    int32_t index = 0;
    EXPECT_EQ(f.keys->CheckSysMode(mode, index, true), c.result);
    if (c.result) {
      EXPECT_EQ(mode, c.mode);
      EXPECT_EQ(index, c.index);
    }
  }

  // No temporary mode while a stroke is drawn, except when it is replayed.
  Fixture f;
  f.host.space = true;
  f.window.stroking = true;
  eSYSMODE mode = SYSMODE_MAX_NUM;
  int32_t index = 7;
  // While a stroke is drawn the check fails and leaves the sentinels 7 and `SYSMODE_MAX_NUM`
  // untouched.
  EXPECT_FALSE(f.keys->CheckSysMode(mode, index, true));
  EXPECT_EQ(mode, SYSMODE_MAX_NUM);
  EXPECT_EQ(index, 7);
  f.window.playing = true;
  // The same stroke while an event is replayed allows the hand.
  EXPECT_TRUE(f.keys->CheckSysMode(mode, index, true));
  EXPECT_EQ(mode, SYSMODE_GRABBER);

  // The magic wand counts as a selection tool only while a mask is active.
  Fixture w;
  w.tool->SetToolSubMode(tskMagicWand);
  w.host.alt = true;
  EXPECT_TRUE(w.keys->CheckSysMode(mode, index, true));
  EXPECT_EQ(mode, SYSMODE_SPUIT);
  w.window.activeMask = true;
  // With an active mask the wand counts as a selection tool, and Alt gives nothing.
  EXPECT_FALSE(w.keys->CheckSysMode(mode, index, true));
}

TEST(ToolKeys, TheSelectionMoveNeedsTheCursorOverASelectedPixel) {
  struct Case {
    const char* name;
    int32_t maskValue;
    bool keyOnly = false;
    bool shift = false;
    bool ctrl = false;
    bool oldScheme = false;
    bool result = false;
  };
  // 128 and 255 count as selected and 127 does not. A keys-only query, Shift held (which adds to
  // the selection), or Ctrl held under the old scheme each give no selection move.
  const Case cases[] = {
      {"over a selected pixel", 128, false, false, false, false, true},
      {"over a full pixel", 255, false, false, false, false, true},
      {"over an unselected pixel", 127},
      {"asked for keys only", 255, true},
      {"with Shift held (adds to the selection)", 255, false, true},
      {"old scheme with Ctrl held", 255, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.profile.UseOldShortCut = c.oldScheme;
    f.tool->SetToolSubMode(tskSelectRectangle);
    f.window.activeMask = true;
    f.window.maskValue = c.maskValue;
    f.host.shift = c.shift;
    f.host.ctrl = c.ctrl;
    eSYSMODE mode{};
    int32_t index = 0;
    EXPECT_EQ(f.keys->CheckSysMode(mode, index, c.keyOnly), c.result);
    if (c.result) {
      EXPECT_EQ(mode, SYSMODE_DRAG);
      // The selection move is the drag mode at index 2.
      EXPECT_EQ(index, 2);
    }
  }

  // The cursor is taken through the view at the window's level.
  Fixture f;
  f.window.activeMask = true;
  f.window.maskValue = 200;
  f.window.level = 2;
  // The mask at 200 is above the threshold, so the cursor is over the selection.
  EXPECT_TRUE(f.keys->IsCursorOverSelection());
  // Cursor (40, 30) at level 2 maps through the fake view to (45, 35), the point at which the mask
  // was read.
  EXPECT_EQ(f.window.askedAt.x, 40 + 3 + 2);
  EXPECT_EQ(f.window.askedAt.y, 30 + 5);
  EXPECT_EQ(f.window.askedLevel, 2);
  f.host.alt = true;  // the new scheme's eyedropper key
  // With Alt held under the new scheme, the key meant for the eyedropper wins over the selection
  // move.
  EXPECT_FALSE(f.keys->IsCursorOverSelection());
  f.host.alt = false;
  f.window.activeMask = false;
  EXPECT_FALSE(f.keys->IsCursorOverSelection());
  f.window.activeMask = true;
  f.window.paper = false;
  // No paper, no active mask, or no window each mean no selection under the cursor.
  EXPECT_FALSE(f.keys->IsCursorOverSelection());
  Fixture n(false);
  EXPECT_FALSE(n.keys->IsCursorOverSelection());
}

// ---------------------------------------------------------------- temporary pointer modes

TEST(ToolKeys, HookSysModeEntersAndUnhookReturnsToThePointerModeBefore) {
  Fixture f;
  f.tool->ChangeToolMode(tdSelectRectangle);
  f.log.calls.clear();
  // The hand replaces only the sub kind; the variant and the sub kind from before the hook are
  // kept.
  f.keys->HookSysMode(SYSMODE_GRABBER, 0);
  EXPECT_EQ(f.tool->FToolSubMode(), tskGrabberPosition);
  EXPECT_EQ(f.tool->FToolMode(), tdSelectRectangle);  // the variant stays
  EXPECT_EQ(f.keys->FOldToolSubKind(), tskSelectRectangle);
  // The running operation is not ended.
  EXPECT_EQ(f.log.Count("updateEventProcs(true)"), 0);
  EXPECT_TRUE(f.keys->FToolWindowStatus().Contains(twsHookSysMode));
  // A second hook is ignored.
  f.keys->HookSysMode(SYSMODE_ZOOM, 0);
  EXPECT_EQ(f.tool->FToolSubMode(), tskGrabberPosition);
  f.keys->UnhookSysMode(true);
  EXPECT_EQ(f.tool->FToolSubMode(), tskSelectRectangle);
  // Leaving the mode restores the saved sub kind and logs the update exactly once.
  EXPECT_EQ(f.log.Count("updateEventProcs(true)"), 1);
  EXPECT_FALSE(f.keys->FToolWindowStatus().Contains(twsHookSysMode));
  // An unhook without a hook is ignored.
  f.log.calls.clear();
  f.keys->UnhookSysMode(true);
  // Nothing is logged, since there is nothing to restore.
  EXPECT_TRUE(f.log.calls.empty());
}

TEST(ToolKeys, AToolChosenDuringATemporaryPointerModeKeepsItsOwnPointerMode) {
  Fixture f;
  Bind(f.shortCuts, tdSelectRectangle, Key('M'));
  f.Rebuild();
  f.keys->HookSysMode(SYSMODE_GRABBER, 0);  // Space held over the pencil
  // Space has put the pencil into the hand mode; M is chosen while it is held.
  ASSERT_TRUE(f.Down(Key('M')));            // the selection chosen meanwhile
  f.Up();
  EXPECT_EQ(f.tool->FToolSubMode(), tskSelectRectangle);
  // The release keeps the selection's own sub kind rather than bringing back the pencil's from
  // before the hook.
  f.keys->UnhookSysMode(true);  // Space released
  EXPECT_EQ(f.tool->FToolMode(), tdSelectRectangle);
  EXPECT_EQ(f.tool->FToolSubMode(), tskSelectRectangle);
  EXPECT_FALSE(f.keys->FToolWindowStatus().Contains(twsHookSysMode));
}

TEST(ToolKeys, HookSysModeRefusesEditingModesDuringPlaybackAndPairsWithoutAMode) {
  struct Case {
    eSYSMODE mode;
    int32_t index;
    bool play;
    bool hooked;
  };
  // Playback allows the hand, zoom and eyedropper pairs but refuses the drag. Outside playback,
  // the drag at index 6, zoom at index 9 and `SYSMODE_MAX_NUM` are refused.
  const Case cases[] = {
      {SYSMODE_GRABBER, 1, true, true}, {SYSMODE_ZOOM, 1, true, true},
      {SYSMODE_SPUIT, 0, true, true},   {SYSMODE_DRAG, 0, true, false},
      {SYSMODE_DRAG, 0, false, true},   {SYSMODE_DRAG, 6, false, false},
      {SYSMODE_ZOOM, 9, false, false},  {SYSMODE_MAX_NUM, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.index));
    Fixture f;
    f.tool->SetIsPlay(c.play);
    const TToolSubKind before = f.tool->FToolSubMode();
    f.keys->HookSysMode(c.mode, c.index);
    EXPECT_EQ(f.keys->FToolWindowStatus().Contains(twsHookSysMode), c.hooked);
    // The sub kind changes exactly when the hook is taken; pencil 5's sub kind differs from every
    // mode that is hooked here.
    EXPECT_EQ(f.tool->FToolSubMode() != before, c.hooked);
  }
}

// ---------------------------------------------------------------- pen ends

TEST(ToolKeys, EachStylusEndRestoresItsOwnToolAndVariant) {
  Fixture f;
  f.tool->ChangeToolMode(tdPencil3);
  // The tail starts with the eraser at its first variant.
  f.keys->SetStylusSwitch(ssTail);
  EXPECT_EQ(f.tool->FStylus(), ssTail);
  EXPECT_EQ(f.tool->LastTool(ssTail), tkEraser);
  EXPECT_EQ(f.tool->FToolMode(), FindToolButton(tkEraser)->firstVariant);
  f.tool->ChangeToolMode(tdEraser4);
  f.keys->SetStylusSwitch(ssNib);
  // Each end keeps its own variant: back on the nib, pencil 3 returns, not the eraser's variant.
  EXPECT_EQ(f.tool->FToolMode(), tdPencil3);
  f.tool->ChangeToolMode(tdAirBrush5);  // the tip takes another tool
  f.keys->SetStylusSwitch(ssTail);
  // The tail still has eraser 4, set before the switch to the nib.
  EXPECT_EQ(f.tool->FToolMode(), tdEraser4);
  f.keys->SetStylusSwitch(ssNib);
  EXPECT_EQ(f.tool->FToolMode(), tdAirBrush5);
  // The guard flag is set only during the switch and is cleared once it is done.
  EXPECT_FALSE(f.tool->FPalStat().Contains(psStylusSwitchUpdate));
  // The same end again changes nothing.
  f.log.calls.clear();
  f.keys->SetStylusSwitch(ssNib);
  // Switching to the end already in use makes no call at all.
  EXPECT_TRUE(f.log.calls.empty());
}

TEST(ToolKeys, AStylusSwitchWhileTheWindowCannotPaintOnlyStoresTheEnd) {
  for (bool window : {false, true}) {
    SCOPED_TRACE(window ? "window cannot paint" : "no window");
    Fixture f(window);
    // Without a window the flag is not read; with one, it refuses painting.
    f.window.paintable = false;
    f.keys->SetStylusSwitch(ssTail);
    EXPECT_EQ(f.tool->FStylus(), ssTail);
    // Only the end is stored; the tool stays pencil 5.
    EXPECT_EQ(f.tool->FToolMode(), tdPencil5);
    EXPECT_FALSE(f.tool->FPalStat().Contains(psStylusSwitchUpdate));
  }
  // The guard is dropped also when the tool change throws.
  Fixture f;
  // The tool change throws from the view refresh; the exception passes out of `SetStylusSwitch`,
  // yet the guard flag is cleared.
  f.views.throwOnRefresh = true;
  EXPECT_ANY_THROW(f.keys->SetStylusSwitch(ssTail));
  EXPECT_FALSE(f.tool->FPalStat().Contains(psStylusSwitchUpdate));
}

}  // namespace toolKeys_test
