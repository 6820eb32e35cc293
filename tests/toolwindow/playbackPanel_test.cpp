/*
 * Drives TPlaybackPanelState through fakes that record every call it makes. TFakePlayViews stands
 * for the option view's controls, TFakeFrame for the event frame and its progress bar,
 * TFakePlayWindow for the playing record and TFakePlayHost for the event list and loupe. Fixture
 * builds the tool-mode state over the shared toolModeFakes, a playback tool over that state, and
 * the panel over all of them, then turns play mode off as the tool window does when it is created.
 * Tests switch play mode, hand replayed brushes through the global replay interface, click buttons
 * and menus, and read the state the fakes recorded. One test replays a bundled sample record
 * headlessly through a real draw window.
 */
#include "main/toolwindow/playbackPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/brush/penRender4.h"
#include "main/brush/penShape.h"
#include "main/brush/stroke.h"
#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/paintDispatch.h"
#include "main/toolwindow/toolMode.h"
#include "toolModeFakes.h"

namespace playbackPanel_test {

using namespace toolModeFakes;

// Keeps only the last positions and time handed to it. The text type starts at gpbPercent, which
// is where the text-cycling test expects the cycle to begin.
class TFakeProgress final : public IPlaybackProgress {
 public:
  // -1 marks a bar that was never written, so a test can tell the unused layout's bar from the one
  // the panel fed.
  int32_t position = -1, max = -1;
  uint32_t time = 0;
  TGraphicProgressBarType type = gpbPercent;
  void SetPositions(int32_t APosition, int32_t AMax, uint32_t ATime) override {
    position = APosition;
    max = AMax;
    time = ATime;
  }
  TGraphicProgressBarType GetTextType() const override { return type; }
  void SetTextType(TGraphicProgressBarType AType) override { type = AType; }
};

// The event frame as it would show the replayed brush.
class TFakeFrame final : public IPlaybackEventFrame {
 public:
  // Modes of every initView and updateParam call, in order, so a test can compare the whole
  // sequence with the brushes the player handed over.
  std::vector<TPaintMode> inits, updates;
  std::vector<Single> updateDensities;
  // Stays -1 until setEventType is called; the mode-switch test expects evtQVS here.
  int32_t eventType = -1;
  bool grad = false, tone = false;
  // The frame layout's bar, returned by Progress(); the classic layout's bar is
  // TFakePlayViews::classicProgress.
  TFakeProgress progress;
  void initView(const TPaintParam& ABrush) override { inits.push_back(ABrush.FMode); }
  void updateParam(const TPaintParam& ABrush) override {
    updates.push_back(ABrush.FMode);
    updateDensities.push_back(ABrush.FDensity);
  }
  void setEventType(int32_t AType) override { eventType = AType; }
  void SetGradTone(bool AUseGrad, bool AUseTone) override {
    grad = AUseGrad;
    tone = AUseTone;
  }
  IPlaybackProgress* Progress() override { return &progress; }
};

// Frames and controls start out visible, so a test can see which ones the panel hides. stat is the
// mode's palette status, which lets HoldOptionViewSize set the size flag the way the real option
// view does.
class TFakePlayViews final : public IPlaybackViews {
 public:
  explicit TFakePlayViews(TPaletteStatus* AStat) : stat(AStat) {
    for (bool& b : frames) b = true;
    for (bool& b : controls) b = true;
  }
  TPaletteStatus* stat;
  // Three states tell a tool the panel never touched (grabber, zoom) from one it enabled (1) or
  // disabled (-1).
  std::array<int, kToolKindCount> toolEnabled{};  // 0 untouched, 1 enabled, -1 disabled
  std::array<bool, kPlayLockedControlCount> readOnly{};
  std::array<bool, kPlayPanelControlCount> controls{};
  std::array<bool, kOptionFrameCount> frames{};
  bool classicPlay = false;
  TQrGlyphType playGlyph = qgPlay;
  bool playStepEnabled = false, lockEnabled = false;
  bool optionViewVisible = false;
  TClassicPlayPlaces places;
  bool grabberVisible = true;
  std::string caption;
  bool eventPopup = false;
  sSize viewSize{300, 200};
  // held and holds record each HoldOptionViewSize call; the mode-switch test expects 260 by 420.
  sSize held{0, 0};
  int holds = 0;
  // Returned by EventFrame(); Fixture points it at its own TFakeFrame.
  TFakeFrame* frame = nullptr;
  std::vector<TClassicEventView> classicViews;
  std::vector<TClassicEventParam> classicParams;
  TQrGlyphType gradGlyph = qgGradNone, toneGlyph = qgToneNone;
  uint32_t fore = 0, back = 0;
  TFakeProgress classicProgress;

  void SetToolButtonEnabled(TToolKind ATool, bool AEnabled) override {
    // Maps the flag to 1 or -1, which leaves 0 meaning never called.
    toolEnabled[ATool] = AEnabled ? 1 : -1;
  }
  void SetClassicPlayControlsVisible(bool AVisible) override { classicPlay = AVisible; }
  void SetReadOnly(TPlayLockedControl AControl, bool AReadOnly) override {
    readOnly[size_t(AControl)] = AReadOnly;
  }
  void SetControlVisible(TPlayPanelControl AControl, bool AVisible) override {
    controls[size_t(AControl)] = AVisible;
  }
  void ShowFrame(TOptionFrame AFrame, bool AVisible) override { frames[size_t(AFrame)] = AVisible; }
  void SetClassicPlayButtons(TQrGlyphType APlayGlyph, bool APlayStepEnabled,
                             bool ALockEnabled) override {
    playGlyph = APlayGlyph;
    playStepEnabled = APlayStepEnabled;
    lockEnabled = ALockEnabled;
  }
  void SetOptionViewVisible(bool AVisible) override { optionViewVisible = AVisible; }
  void PlaceClassicPlayControls(const TClassicPlayPlaces& APlaces) override { places = APlaces; }
  void SetGrabberControlVisible(bool AVisible) override { grabberVisible = AVisible; }
  void SetOptionCaption(std::string_view ACaption) override { caption = ACaption; }
  void SetEventPopup() override { eventPopup = true; }
  sSize OptionViewSize() const override { return viewSize; }
  // As the option view does: the free size is kept under the flag.
  void HoldOptionViewSize(sSize AFixed) override {
    stat->Include(psChangeOptionViewSize);
    held = AFixed;
    viewSize = AFixed;
    ++holds;
  }
  IPlaybackEventFrame* EventFrame() override { return frame; }
  void ApplyClassicEventView(const TClassicEventView& AView) override {
    classicViews.push_back(AView);
  }
  void ApplyClassicEventParam(const TClassicEventParam& AValues, const TPaintParam&) override {
    classicParams.push_back(AValues);
  }
  void SetClassicGradTone(TQrGlyphType AGrad, TQrGlyphType ATone) override {
    gradGlyph = AGrad;
    toneGlyph = ATone;
  }
  void SetClassicPlayColor(uint32_t AForeground, uint32_t ABackground) override {
    fore = AForeground;
    back = ABackground;
  }
  IPlaybackProgress* ClassicProgress() override { return &classicProgress; }
};

// Starts as a playing, unprotected, current-format (evtQVS) record at PAINT_LEVEL_Qr5.
class TFakePlayWindow final : public IPlaybackWindow {
 public:
  bool playing = true;
  eEventType type = evtQVS;
  bool isProtected = false;
  bool paused = false;
  int steps = 0;
  bool stopRequest = false;
  int stopCurrent = 0;
  // The record ends at this step (0: never).
  int endsAtStep = 0;
  ePaintLevel level = PAINT_LEVEL_Qr5;

  bool isEventPlaying() const override { return playing; }
  eEventType eventType() const override { return type; }
  bool isEventProtected() const override { return isProtected; }
  // Pausing is supported only while an evtQVS record plays. pauseEventPlay ignores the request
  // otherwise, so for an evtTBV or idle window paused keeps its value.
  bool supportEventPlayPause() const override { return playing && type == evtQVS; }
  bool isEventPlayPaused() const override { return paused; }
  void pauseEventPlay(bool APause) override {
    if (supportEventPlayPause()) paused = APause;
  }
  // steps is raised before the comparison, so it is at least 1 there and endsAtStep 0 never
  // matches; with endsAtStep 1 the first step ends the record.
  void playEventQVS() override {
    // A paused window plays nothing.
    if (paused || !playing) return;
    ++steps;
    if (steps == endsAtStep) playing = false;
  }
  void RequestEventStop() override { stopRequest = true; }
  void stopCurrentEvent() override { ++stopCurrent; }
  ePaintLevel PaintLevel() const override { return level; }
  // Stays -1 until the panel forwards a wait; the wait-menu test reads the value forwarded here.
  int32_t wait = -1;
  void SetEventWait(int32_t AWait) override { wait = AWait; }
};

// window is what ActiveWindow() answers; tests set it to nullptr to act with no active window.
class TFakePlayHost final : public IPlaybackHost {
 public:
  IPlaybackWindow* window = nullptr;
  int stepActions = 0;
  int listCount = 0;
  // Starts at 10, the value the log test expects the capacity dialog to open with.
  int32_t capacity = 10;
  int clears = 0;
  bool dialogOk = true;
  int32_t dialogValue = 0;
  int32_t dialogShown = -1;
  float magnification = 1.0f;
  bool grid = true;

  IPlaybackWindow* ActiveWindow() override { return window; }
  void ActEventStepExecute() override { ++stepActions; }
  int32_t EventListCount() const override { return listCount; }
  void ClearEventList() override {
    ++clears;
    listCount = 0;
  }
  int32_t EventListCapacity() const override { return capacity; }
  void ChangeEventListCapacity(int32_t ACapacity) override {
    // Clamps to 0..50: an entry of 80 becomes 50, and that is the value the profile is expected to
    // store.
    capacity = ACapacity < 0 ? 0 : ACapacity > 50 ? 50 : ACapacity;
  }
  // Records the value the dialog opened with. The entry is written back only when dialogOk; on
  // cancel ACount is left as it was and false is returned.
  bool ShowLogCountDialog(int32_t& ACount) override {
    dialogShown = ACount;
    if (dialogOk) ACount = dialogValue;
    return dialogOk;
  }
  float LoupeMagnification() const override { return magnification; }
  void SetLoupeMagnification(float AValue) override { magnification = AValue; }
  bool LoupeGrid() const override { return grid; }
  void SetLoupeGrid(bool AValue) override { grid = AValue; }
};

// The tool change with its fakes, the panel over it, and a playing window.
struct Fixture {
  TLog log;
  CAppProfile profile;
  toolModeFakes::TFakeWindow toolWindow{log};
  TFakeHost toolHost{log};
  toolModeFakes::TFakeViews toolViews{log};
  CShortCutMngr keys;
  TToolPaintObjects paint;
  // Built in the constructor because each needs the one before it. panel is declared last, so it
  // is destroyed first, before the tool, views, window and host it refers to.
  std::unique_ptr<TToolModeState> mode;
  std::unique_ptr<TToolModePlaybackTool> tool;
  std::unique_ptr<TFakePlayViews> views;
  TFakeFrame frame;
  TFakePlayWindow window;
  TFakePlayHost host;
  std::unique_ptr<TPlaybackPanelState> panel;

  // AClassic selects the classic layout through profile.UseOldOptionView. The tool host needs its
  // window and keys before the mode is built, and the views take the mode's palette status.
  explicit Fixture(bool AClassic = false) {
    profile.UseOldOptionView = AClassic;
    toolHost.window = &toolWindow;
    toolHost.keys = &keys;
    mode = std::make_unique<TToolModeState>(profile, toolHost, toolViews, paint);
    tool = std::make_unique<TToolModePlaybackTool>(*mode);
    views = std::make_unique<TFakePlayViews>(&mode->FPalStat());
    views->frame = &frame;
    host.window = &window;
    panel = std::make_unique<TPlaybackPanelState>(profile, *tool, *views, host);
    // As at the tool window's creation.
    panel->SetPlayMode(false);
  }
};

// ---- The mode switch

TEST(PlaybackPanel, PlayModeSwitchesToTheGrabberWithReadOnlyControlsAndBack) {
  Fixture f;
  ASSERT_FALSE(f.mode->FIsPlay());
  ASSERT_EQ(f.mode->LastTool(ssNib), tkPencil);
  // Saved so the test can check that leaving play mode restores this exact pencil detail.
  const TToolDetail pencil = f.mode->FToolMode();

  f.panel->SetPlayMode(true);
  EXPECT_TRUE(f.mode->FIsPlay());
  EXPECT_EQ(f.mode->LastTool(ssNib), tkGrabber);
  EXPECT_EQ(f.mode->FToolMode(), f.mode->LastTools(tkGrabber));
  // LastPlayTools keeps the tool from before playback at [0] and the tool used during playback at
  // [1].
  EXPECT_EQ(f.mode->LastPlayTools()[0], tkPencil);
  EXPECT_EQ(f.mode->LastPlayTools()[1], tkGrabber);
  // The switch leaves no pending play-mode update flag behind.
  EXPECT_FALSE(f.mode->FPalStat().Contains(psPlayModeUpdate));
  for (TToolKind tk : kPlaybackDisabledTools) EXPECT_EQ(f.views->toolEnabled[tk], -1) << int(tk);
  EXPECT_EQ(f.views->toolEnabled[tkGrabber], 0) << "the grabber stays enabled";
  EXPECT_EQ(f.views->toolEnabled[tkZoom], 0) << "the zoom stays enabled";
  for (int32_t i = 0; i < kPlayLockedControlCount; ++i) EXPECT_TRUE(f.views->readOnly[i]) << i;
  for (int32_t i = 0; i < kPlayPanelHiddenCount; ++i) EXPECT_FALSE(f.views->controls[i]) << i;
  EXPECT_TRUE(f.views->classicPlay);
  // Frame layout: the tool frames give way to the event frame.
  for (TOptionFrame fr : kPlaybackHiddenFrames) EXPECT_FALSE(f.views->frames[size_t(fr)]);
  EXPECT_TRUE(f.views->frames[size_t(TOptionFrame::Event)]);
  EXPECT_EQ(f.frame.eventType, int32_t(evtQVS));
  EXPECT_FALSE(f.views->controls[size_t(TPlayPanelControl::AspectRotation)]);
  EXPECT_EQ(f.views->caption, "イベント - 再生");
  EXPECT_TRUE(f.views->eventPopup);
  EXPECT_FALSE(f.views->grabberVisible);
  // The playback size the view is held at in both layouts.
  EXPECT_EQ(f.views->held.x, 260);
  EXPECT_EQ(f.views->held.y, 420);
  // The event frame shows the playback brush at once.
  EXPECT_EQ(f.frame.inits.size(), 1u);
  EXPECT_EQ(f.frame.updates.size(), 1u);

  // A second switch to play mode initialises the event frame no further.
  f.panel->SetPlayMode(true);  // already playing: nothing
  EXPECT_EQ(f.frame.inits.size(), 1u);

  f.panel->SetPlayMode(false);
  EXPECT_FALSE(f.mode->FIsPlay());
  EXPECT_EQ(f.mode->LastTool(ssNib), tkPencil);
  EXPECT_EQ(f.mode->FToolMode(), pencil);
  // Leaving playback re-enables exactly the tools it disabled.
  for (TToolKind tk : kPlaybackDisabledTools) EXPECT_EQ(f.views->toolEnabled[tk], 1) << int(tk);
  for (int32_t i = 0; i < kPlayLockedControlCount; ++i) EXPECT_FALSE(f.views->readOnly[i]) << i;
  EXPECT_FALSE(f.views->classicPlay);
  EXPECT_FALSE(f.mode->FPalStat().Contains(psPlayModeUpdate));
}

TEST(PlaybackPanel, TheZoomChosenDuringPlaybackIsTheNextRecordsTool) {
  Fixture f;
  f.panel->SetPlayMode(true);
  // A tool chosen while playing is remembered as the playback tool: it comes back at the next
  // switch into playback, while leaving restores the drawing tool.
  f.mode->SelectToolKind(tkZoom, false);
  f.panel->SetPlayMode(false);
  EXPECT_EQ(f.mode->LastTool(ssNib), tkPencil);

  f.mode->SelectToolKind(tkEraser, false);
  f.panel->SetPlayMode(true);
  EXPECT_EQ(f.mode->LastTool(ssNib), tkZoom);
  f.panel->SetPlayMode(false);
  EXPECT_EQ(f.mode->LastTool(ssNib), tkEraser);
}

// Either layout plays in a view held at the playback size, also one a free
// transform held at its own (the option view keeps the free size saved
// first), and the classic controls are placed against that width.
TEST(PlaybackPanel, TheViewIsHeldAtThePlaybackSizeInBothLayouts) {
  // Covers all four combinations of layout and of whether a free transform already held the view.
  for (const bool classicLayout : {false, true}) {
    for (const bool heldBefore : {false, true}) {
      SCOPED_TRACE(std::string(classicLayout ? "classic" : "frames") +
                   (heldBefore ? ", held by a free transform" : ""));
      Fixture f(classicLayout);
      // Sets the flag a free transform would have left, before playback starts.
      if (heldBefore) f.mode->FPalStat().Include(psChangeOptionViewSize);
      f.panel->SetPlayMode(true);
      // The size is held exactly once, even when the flag was already set.
      EXPECT_EQ(f.views->holds, 1);
      EXPECT_EQ(f.views->held.x, 260);
      EXPECT_EQ(f.views->held.y, 420);
      EXPECT_TRUE(f.mode->FPalStat().Contains(psChangeOptionViewSize));
    }
  }
}

// Classic layout: play and step only for a current-format record, the lock
// for a protected or a version 1.1 one.
TEST(PlaybackPanel, ClassicLayoutPlayButtonsFollowTheRecord) {
  struct Case {
    eEventType type;
    bool isProtected;
    bool playStep;
    bool lock;
  };
  // An evtQVS record gets play and step, with the lock only when it is protected; an evtTBV record
  // never gets play and step, but always gets the lock.
  for (const Case c : {Case{evtQVS, false, true, false}, Case{evtQVS, true, true, true},
                       Case{evtTBV, false, false, true}, Case{evtTBV, true, false, true}}) {
    Fixture f(true);
    f.window.type = c.type;
    f.window.isProtected = c.isProtected;
    // A starting size that differs from the held one; the places checked below are still those of
    // the 260-wide view.
    f.views->viewSize = {300, 500};
    f.panel->SetPlayMode(true);
    // Packs type and protection into one number, e.g. type * 10 + 1 for a protected record.
    SCOPED_TRACE(int(c.type) * 10 + int(c.isProtected));
    EXPECT_EQ(f.views->playGlyph, qgPause);
    EXPECT_EQ(f.views->playStepEnabled, c.playStep);
    EXPECT_EQ(f.views->lockEnabled, c.lock);
    EXPECT_TRUE(f.views->optionViewVisible);
    EXPECT_FALSE(f.views->frames[size_t(TOptionFrame::Event)]);
    EXPECT_TRUE(f.views->controls[size_t(TPlayPanelControl::AspectRotation)]);
    EXPECT_TRUE(f.views->controls[size_t(TPlayPanelControl::AirMap)]);
    EXPECT_TRUE(f.views->controls[size_t(TPlayPanelControl::PrsGamma)]);
    // Against the right edge of the view held at 260 wide.
    EXPECT_EQ(f.views->places.DensEdit.x, 191);
    EXPECT_EQ(f.views->places.DensEdit.y, 1);
    EXPECT_EQ(f.views->places.DensUnit.x, 229);
    EXPECT_EQ(f.views->places.DensUnit.y, 2);
    EXPECT_EQ(f.views->places.DensGlyph.x, 173);
    EXPECT_EQ(f.views->places.AntiAlias.x, 242);
    EXPECT_EQ(f.views->places.AntiAlias.y, 54);
    EXPECT_EQ(f.views->classicViews.size(), 1u);
    EXPECT_EQ(f.views->classicParams.size(), 1u);
    // The classic layout shows the brush in its own controls and never initialises the event
    // frame.
    EXPECT_TRUE(f.frame.inits.empty());
  }
}

// ---- The replayed brush

struct TReplayedBrush {
  // Builds what a player would hand over for one mode and density: the paint parameter writes the
  // render attributes, stroke parameters, nib and grade map, and the render takes that grade map.
  CPenRender render{nullptr, true};
  CPenShapeObj nib;
  SPenRenderAttr attr{};
  SStrokeParam prm{};

  explicit TReplayedBrush(TPaintMode AMode, Single ADensity) {
    TPaintParam p(AMode);
    p.SetDensity(ADensity);
    // Both are reset before the writes, so anything a mode does not write keeps its reset value.
    attr.reset();
    prm.reset();
    EXPECT_TRUE(p.Write(attr));
    EXPECT_TRUE(p.Write(prm));
    EXPECT_TRUE(p.Write(&nib));
    // The grade-map write's result is not checked; changeGradeParam must still accept the map.
    SGradeMapParam gm{};
    (void)p.Write(gm);
    EXPECT_TRUE(render.changeGradeParam(gm));
  }
};

// A replay tool window installed for a scope: the one it replaced comes
// back on every way out, a failed assertion's too.
class TReplayInstall {
 public:
  // SetReplayToolWindow answers the window it replaced, and that window is kept here to be put
  // back.
  explicit TReplayInstall(IReplayToolWindow& AToolWindow)
      : replaced(SetReplayToolWindow(&AToolWindow)) {}
  TReplayInstall(const TReplayInstall&) = delete;
  TReplayInstall& operator=(const TReplayInstall&) = delete;
  // Runs on every scope exit, so one test's window never leaks into the next.
  ~TReplayInstall() { (void)Uninstall(); }
  // The one replaced back in place; answers the one this took out (nullptr
  // when already uninstalled).
  IReplayToolWindow* Uninstall() {
    if (!installed) return nullptr;
    installed = false;
    return SetReplayToolWindow(replaced);
  }

  // nullptr when no replay window was installed before; the tests assert exactly that.
  IReplayToolWindow* const replaced;

 private:
  bool installed = true;
};

TEST(PlaybackPanel, AReplayedBrushReachesTheEventFrameThroughTheReplayInterface) {
  Fixture f;
  f.panel->SetPlayMode(true);
  // Drops what the switch into play mode showed, so only the replayed brushes are counted.
  f.frame.inits.clear();
  f.frame.updates.clear();
  f.frame.updateDensities.clear();

  // The panel itself is the replay tool window the free SetPlayPenMtd reaches.
  TReplayInstall install(*f.panel);
  ASSERT_EQ(install.replaced, nullptr);
  TReplayedBrush water(pmWaterColor5, 0.5f);
  // The grad and tone arguments (true, false) must reach the frame unchanged.
  EXPECT_TRUE(SetPlayPenMtd(water.render.getMapObj(), &water.nib, water.attr, water.prm, true,
                            false));
  ASSERT_EQ(f.frame.inits, std::vector<TPaintMode>{pmWaterColor5});
  ASSERT_EQ(f.frame.updates, std::vector<TPaintMode>{pmWaterColor5});
  EXPECT_FLOAT_EQ(f.frame.updateDensities[0], 0.5f);
  EXPECT_TRUE(f.frame.grad);
  EXPECT_FALSE(f.frame.tone);

  // Without a nib the brush cannot be read: the frame keeps what it shows.
  TReplayedBrush air(pmAirBrush4, 0.25f);
  // With a null nib the call answers false, and neither the frame nor the mode's play parameter
  // changes; it stays watercolour.
  EXPECT_FALSE(SetPlayPenMtd(air.render.getMapObj(), nullptr, air.attr, air.prm, false, true));
  EXPECT_EQ(f.frame.updates.size(), 1u);
  EXPECT_EQ(f.mode->PlayParam()->FMode, pmWaterColor5);
  EXPECT_TRUE(f.frame.grad);

  EXPECT_TRUE(SetPlayPenMtd(air.render.getMapObj(), &air.nib, air.attr, air.prm, false, true));
  EXPECT_EQ(f.frame.updates.back(), pmAirBrush4);
  EXPECT_FALSE(f.frame.grad);
  EXPECT_TRUE(f.frame.tone);
  // Uninstall answers the panel, which shows it was the window installed all along.
  EXPECT_EQ(install.Uninstall(), f.panel.get());
}

TEST(PlaybackPanel, ClassicLayoutShowsTheReplayedBrushInItsOwnControls) {
  Fixture f(true);
  f.panel->SetPlayMode(true);
  TReplayedBrush pencil(pmPencil5, 0.75f);
  // Density 0.75 is shown as 75. Grad false and tone true become the unused-gradation and
  // used-tone glyphs.
  EXPECT_TRUE(f.panel->SetPlayPenMtd(pencil.render.getMapObj(), &pencil.nib, pencil.attr,
                                     pencil.prm, false, true));
  EXPECT_EQ(f.views->gradGlyph, qgGradUnUse);
  EXPECT_EQ(f.views->toneGlyph, qgToneUse);
  ASSERT_FALSE(f.views->classicViews.empty());
  EXPECT_EQ(f.views->classicViews.back().PaintMode, pmPencil5);
  ASSERT_FALSE(f.views->classicParams.empty());
  EXPECT_FLOAT_EQ(f.views->classicParams.back().Density, 75.0f);
  // In the classic layout the event frame gets no updates.
  EXPECT_TRUE(f.frame.updates.empty());
}

TEST(PlaybackPanel, ClassicRulesForABitmapNibAndASmoothEdge) {
  TPaintParam bitmap(pmPencil5);
  // 16 bytes of ink fill the 4 by 4 shape image, one byte per pixel.
  const std::vector<uint8_t> ink(16, 200);
  bitmap.SetShapeImage(ink.data(), sSize{4, 4});
  bitmap.FUseShapeImage = true;
  bitmap.SetShapeImageScale(1.5f);
  bitmap.SetAspect(0.25f);
  bitmap.SetDigitize(true);
  const TClassicEventView v = ClassicEventView(bitmap);
  EXPECT_TRUE(v.ShapeScale);
  EXPECT_FALSE(v.Radius);
  EXPECT_TRUE(v.RadiusLabel);
  EXPECT_EQ(v.RadiusUnit, "%");
  const TClassicEventParam p = ClassicEventParam(bitmap);
  // A shape scale of 1.5 reads as 150 in percent units. The aspect of 0.25 reads as 75, and
  // digitizing turns anti-aliasing off.
  EXPECT_FLOAT_EQ(p.NibSize, 150.0f);
  EXPECT_FLOAT_EQ(p.GaugeAspect, 75.0f);
  EXPECT_FALSE(p.AntiAlias);

  TPaintParam round(pmPencil5);
  round.SetRadius(7);
  const TClassicEventView rv = ClassicEventView(round);
  // The radius control follows whether the mode supports ppRadius.
  EXPECT_EQ(rv.Radius, (round.FSupportParams & ParamBit(ppRadius)) != 0);
  EXPECT_EQ(rv.RadiusUnit, "px");
  EXPECT_FLOAT_EQ(ClassicEventParam(round).NibSize, 7.0f);

  // A mode with the smooth-edge option and no profile family shows circle or
  // flat by the option.
  for (int32_t m = 0; m < kPaintModeCount; ++m) {
    TPaintParam b{TPaintMode(m)};
    // Skips modes that have a profile family or lack the smooth-edge option.
    if (b.FSupportAirMaps != pamtNo || (b.FSupportParams & ParamBit(ppSmoothEdge)) == 0) continue;
    b.SetSmoothEdge(true);
    EXPECT_EQ(ClassicEventParam(b).AirMap, pamCircle) << m;
    b.SetSmoothEdge(false);
    EXPECT_EQ(ClassicEventParam(b).AirMap, pamFlat) << m;
    EXPECT_TRUE(ClassicEventView(b).AirMapEnabled) << m;
  }
}

TEST(PlaybackPanel, AReplayedStrokeShowsOnlyForTheOldestLevels) {
  Fixture f;
  f.panel->SetPlayMode(true);
  f.frame.updates.clear();
  TStroke stroke;
  stroke.m_drawMode = DM_PEN;
  stroke.m_bUseGradation = true;
  // The paint mode the DM_PEN stroke is expected to show as.
  TPaintMode expected{};
  ASSERT_TRUE(DrawModeToPaintMode(DM_PEN, expected));

  // At Qr4 the stroke is refused and the frame is untouched; at Qr2 it is shown with its
  // gradation.
  f.window.level = PAINT_LEVEL_Qr4;
  EXPECT_FALSE(f.panel->SetPlayStroke(stroke));
  EXPECT_TRUE(f.frame.updates.empty());

  f.window.level = PAINT_LEVEL_Qr2;
  EXPECT_TRUE(f.panel->SetPlayStroke(stroke));
  EXPECT_EQ(f.frame.updates, std::vector<TPaintMode>{expected});
  EXPECT_TRUE(f.frame.grad);

  // With no active window there is no level to check, and the stroke is refused.
  f.host.window = nullptr;
  EXPECT_FALSE(f.panel->SetPlayStroke(stroke));
}

// The bundled sample played headlessly: every brush the player hands over
// is the one the event frame shows.
TEST(PlaybackPanel, TheSampleRecordShowsEachReplayedBrushInTheEventFrame) {
  // Records the paint mode of each brush that comes with a nib and maps to a mode, then forwards
  // the call to the panel, so the recorded list can be compared with what the frame showed.
  struct TWatch final : IReplayToolWindow {
    TPlaybackPanelState* panel = nullptr;
    std::vector<TPaintMode> handed;
    bool SetPlayPenMtd(const CGradeMapObj& AGradeMap, const CPenShapeObj* AShape,
                       const SPenRenderAttr& AAttr, const SStrokeParam& AParam, bool AUseGrad,
                       bool AUseTone) override {
      TPaintMode pm{};
      if (AShape != nullptr && RenderAttrToPaintMode(AAttr, pm)) handed.push_back(pm);
      return panel->SetPlayPenMtd(AGradeMap, AShape, AAttr, AParam, AUseGrad, AUseTone);
    }
  };
  Fixture f;
  f.panel->SetPlayMode(true);
  f.frame.inits.clear();
  f.frame.updates.clear();
  TWatch watch;
  watch.panel = f.panel.get();
  TReplayInstall install(watch);
  ASSERT_EQ(install.replaced, nullptr);

  // Render mode writes its output into this temporary directory, which is removed after the run.
  const std::filesystem::path out =
      std::filesystem::path(::testing::TempDir()) / "playbackPanel_sample";
  std::filesystem::create_directories(out);
  SRenderSettings render;
  render.RenderMode = true;
  render.RenderOutputDir = out.string();
  {
    // The draw window and its playback adapter live only in this block; the host's pointer to the
    // adapter is cleared before the block ends.
    TDrawWindow run(render);
    ASSERT_TRUE(run.openQVS(
        (std::filesystem::path(QR_SOURCE_DIR) / "resources" / "samples" / "sample.qv5").string()));
    // The panel reaches the window itself.
    TDrawWindowPlayback window(run);
    f.host.window = &window;
    EXPECT_TRUE(window.isEventPlaying());
    EXPECT_EQ(window.eventType(), evtQVS);
    EXPECT_EQ(window.PaintLevel(), run.paper()->getActPaintLevel());
    // The menu reaches the real window through the panel: its wait becomes 0 before the replay
    // loop.
    f.panel->MenuEventClick(TEventMenuItem::Wait0);
    EXPECT_EQ(run.eventWait, 0);
    // Bounds the loop at a million steps if the record never asks to close.
    int guard = 0;
    while (!run.closeRequested() && ++guard < 1000000) (void)run.playEventQVS();
    EXPECT_FALSE(window.isEventPlaying());
    f.host.window = nullptr;
  }
  EXPECT_EQ(install.Uninstall(), &watch);
  std::filesystem::remove_all(out);

  ASSERT_FALSE(watch.handed.empty()) << "the sample replays brushes";
  EXPECT_EQ(f.frame.updates, watch.handed);
  // Each replayed brush both initialises and updates the frame once, in the order handed over.
  EXPECT_EQ(f.frame.inits, watch.handed);
}

// ---- Buttons

TEST(PlaybackPanel, StepReplaysOneStepAndEndsPaused) {
  // Paused or not, Step plays exactly one step and leaves the record paused.
  for (const bool pausedFirst : {true, false}) {
    Fixture f;
    f.window.paused = pausedFirst;
    f.panel->BtnEventClick(TPlaybackPanelState::TEventButton::Step);
    EXPECT_EQ(f.window.steps, 1) << pausedFirst;
    EXPECT_TRUE(f.window.paused) << pausedFirst;
  }
  // A step that ends the record leaves it stopped and unpaused: the fake ignores a pause once
  // playback has ended.
  Fixture last;
  last.window.endsAtStep = 1;
  last.panel->BtnEventClick(TPlaybackPanelState::TEventButton::Step);
  EXPECT_FALSE(last.window.playing);
  EXPECT_FALSE(last.window.paused);
}

TEST(PlaybackPanel, PlayAndStopActOnlyOnAPlayingWindow) {
  Fixture f;
  // Play toggles pause on a window that supports it, and Stop only requests a stop.
  f.panel->BtnEventClick(TPlaybackPanelState::TEventButton::Play);
  EXPECT_TRUE(f.window.paused);
  f.panel->BtnEventClick(TPlaybackPanelState::TEventButton::Play);
  EXPECT_FALSE(f.window.paused);
  f.panel->BtnEventClick(TPlaybackPanelState::TEventButton::Stop);
  EXPECT_TRUE(f.window.stopRequest);

  Fixture idle;
  // On a window that is not playing, no button plays a step or requests a stop.
  idle.window.playing = false;
  for (auto b : {TPlaybackPanelState::TEventButton::Play, TPlaybackPanelState::TEventButton::Step,
                 TPlaybackPanelState::TEventButton::Stop})
    idle.panel->BtnEventClick(b);
  EXPECT_EQ(idle.window.steps, 0);
  EXPECT_FALSE(idle.window.stopRequest);
  // With no active window, Stop and the move button do nothing; only the later move click with a
  // window counts, giving a count of 1.
  idle.host.window = nullptr;
  idle.panel->BtnEventClick(TPlaybackPanelState::TEventButton::Stop);
  idle.panel->BtnMoveClick();
  idle.host.window = &idle.window;
  idle.panel->BtnMoveClick();
  EXPECT_EQ(idle.window.stopCurrent, 1);
}

// ---- Menus

TEST(PlaybackPanel, TheWaitMenuTicksTheItemOfTheStoredWait) {
  struct Case {
    int32_t wait;
    int32_t item;
  };
  // The stored wait picks its item by range: 0 or less ticks item 0, 1 ticks 1, 2 to 4 tick 2, 5
  // to 8 tick 3, 9 to 16 tick 4, and 17 or more tick 5. For example, a wait of 3 ticks item 2.
  for (const Case c : {Case{-3, 0}, Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{4, 2},
                       Case{5, 3}, Case{8, 3}, Case{9, 4}, Case{16, 4}, Case{17, 5},
                       Case{40, 5}}) {
    Fixture f;
    f.profile.eventWait = c.wait;
    EXPECT_EQ(f.panel->PopEventPopup().WaitChecked, c.item) << c.wait;
  }
  Fixture f;
  const TEventMenuItem items[] = {TEventMenuItem::Wait0, TEventMenuItem::Wait1,
                                  TEventMenuItem::Wait2, TEventMenuItem::Wait3,
                                  TEventMenuItem::Wait4, TEventMenuItem::Wait5};
  for (size_t i = 0; i < 6; ++i) {
    f.panel->MenuEventClick(items[i]);
    EXPECT_EQ(f.profile.eventWait, kEventWaitValues[i]);
    EXPECT_EQ(f.window.wait, kEventWaitValues[i]) << "the playing record takes the speed";
    EXPECT_EQ(f.panel->PopEventPopup().WaitChecked, int32_t(i)) << "the value set ticks its item";
  }
  // After either hidden item, both the stored and the forwarded wait read 32.
  for (TEventMenuItem hidden : {TEventMenuItem::Wait6, TEventMenuItem::Wait9}) {
    f.panel->MenuEventClick(hidden);
    EXPECT_EQ(f.profile.eventWait, 32);
    EXPECT_EQ(f.window.wait, 32);
  }
  f.host.window = nullptr;  // no window: the preference alone
  f.panel->MenuEventClick(TEventMenuItem::Wait1);
  EXPECT_EQ(f.profile.eventWait, 1);
}

TEST(PlaybackPanel, TheEventMenuFollowsThePlayingWindow) {
  Fixture f;
  // A paused evtQVS record enables every item and ticks Pause.
  f.window.paused = true;
  TEventMenuState s = f.panel->PopEventPopup();
  EXPECT_TRUE(s.PauseEnabled);
  EXPECT_TRUE(s.PauseChecked);
  EXPECT_TRUE(s.StepEnabled);
  EXPECT_TRUE(s.StopEnabled);

  f.panel->MenuEventClick(TEventMenuItem::Pause);
  EXPECT_FALSE(f.window.paused);
  // The Step item goes through the host's step action, not straight to the window.
  f.panel->MenuEventClick(TEventMenuItem::Step);
  EXPECT_EQ(f.host.stepActions, 1);
  f.panel->MenuEventClick(TEventMenuItem::Stop);
  EXPECT_TRUE(f.window.stopRequest);

  f.window.type = evtTBV;  // a version 1.1 record cannot pause
  s = f.panel->PopEventPopup();
  EXPECT_FALSE(s.PauseEnabled);
  EXPECT_TRUE(s.StepEnabled);

  // Once playback ends, every item is disabled and nothing is ticked.
  f.window.playing = false;
  s = f.panel->PopEventPopup();
  EXPECT_FALSE(s.PauseEnabled || s.PauseChecked || s.StepEnabled || s.StopEnabled);
}

TEST(PlaybackPanel, LogMenuClearsAndStoresTheListsCapacity) {
  Fixture f;
  // The log popup answers whether the list has entries: false at 0, true at 3.
  EXPECT_FALSE(f.panel->PopLogPopup());
  f.host.listCount = 3;
  EXPECT_TRUE(f.panel->PopLogPopup());
  f.panel->MenuLogClick(TLogMenuItem::Clear);
  EXPECT_EQ(f.host.clears, 1);
  EXPECT_FALSE(f.panel->PopLogPopup());

  // 80 is entered and the host clamps it to 50; the profile stores the list's value, not the
  // entry.
  f.host.dialogValue = 80;
  f.panel->MenuLogClick(TLogMenuItem::Capacity);
  EXPECT_EQ(f.host.dialogShown, 10) << "the dialog opens on the list's capacity";
  EXPECT_EQ(f.host.capacity, 50);
  EXPECT_EQ(f.profile.EventCapacity, 50) << "the capacity the list took is stored";

  // A cancelled dialog changes neither the list nor the profile.
  f.host.dialogOk = false;
  f.host.dialogValue = 5;
  f.panel->MenuLogClick(TLogMenuItem::Capacity);
  EXPECT_EQ(f.host.capacity, 50);
  EXPECT_EQ(f.profile.EventCapacity, 50);
}

TEST(PlaybackPanel, LoupeMenuTicksTheMagnificationAndToggles) {
  struct Case {
    TLoupeMenuItem item;
    float magnification;
    // Member pointer to the tick flag each case expects to be set.
    bool TLoupeMenuState::*ticked;
  };
  for (const Case c : {Case{TLoupeMenuItem::Loupe1, 1.0f, &TLoupeMenuState::Loupe1},
                       Case{TLoupeMenuItem::Loupe2, 0.5f, &TLoupeMenuState::Loupe2},
                       Case{TLoupeMenuItem::Loupe4, 0.25f, &TLoupeMenuState::Loupe4},
                       Case{TLoupeMenuItem::Loupe8, 0.125f, &TLoupeMenuState::Loupe8}}) {
    Fixture f;
    // Starts from a magnification that matches no item, so only the click can tick one.
    f.host.magnification = 3.0f;
    f.panel->MenuLoupeClick(c.item);
    EXPECT_EQ(f.host.magnification, c.magnification);
    const TLoupeMenuState s = f.panel->PopLoupePopup();
    EXPECT_TRUE(s.*c.ticked) << c.magnification;
    // Exactly one magnification item is ticked.
    EXPECT_EQ(int(s.Loupe1) + int(s.Loupe2) + int(s.Loupe4) + int(s.Loupe8), 1);
  }
  Fixture f;
  // 0.75 matches no item, so none is ticked.
  f.host.magnification = 0.75f;  // no step of the menu
  TLoupeMenuState s = f.panel->PopLoupePopup();
  EXPECT_FALSE(s.Loupe1 || s.Loupe2 || s.Loupe4 || s.Loupe8);
  EXPECT_TRUE(s.CenterLine);
  f.panel->MenuLoupeClick(TLoupeMenuItem::CenterLine);
  EXPECT_FALSE(f.host.grid);
  EXPECT_FALSE(f.panel->PopLoupePopup().CenterLine);

  f.profile.LoupeStroking = 1;
  EXPECT_TRUE(f.panel->PopLoupePopup().FixWhileDrawing);
  f.panel->MenuLoupeClick(TLoupeMenuItem::FixWhileDrawing);
  EXPECT_EQ(f.profile.LoupeStroking, 0);
  f.panel->MenuLoupeClick(TLoupeMenuItem::FixWhileDrawing);
  EXPECT_EQ(f.profile.LoupeStroking, 1);
  // Any nonzero value counts as on, so the toggle turns it to 0.
  f.profile.LoupeStroking = 7;  // a hand-edited value counts as on
  f.panel->MenuLoupeClick(TLoupeMenuItem::FixWhileDrawing);
  EXPECT_EQ(f.profile.LoupeStroking, 0);
}

// ---- Progress

TEST(PlaybackPanel, ProgressGoesToTheBarOfTheLayoutAndItsTextCycles) {
  Fixture frames;
  // In the frame layout, progress goes to the event frame's bar and the classic bar stays at -1;
  // in the classic layout it is the other way round.
  frames.panel->SetPlayProgress(3, 20, 1234);
  EXPECT_EQ(frames.frame.progress.position, 3);
  EXPECT_EQ(frames.frame.progress.max, 20);
  EXPECT_EQ(frames.frame.progress.time, 1234u);
  EXPECT_EQ(frames.views->classicProgress.position, -1);

  Fixture classic(true);
  classic.panel->SetPlayProgress(5, 9, 7);
  EXPECT_EQ(classic.views->classicProgress.position, 5);
  EXPECT_EQ(classic.frame.progress.position, -1);

  TFakeProgress bar;
  std::vector<TGraphicProgressBarType> seen;
  // Each mouse-down moves the text type on one step: Percent, then Position, then PastTime, then
  // back to Percent.
  for (int i = 0; i < 4; ++i) {
    TPlaybackPanelState::PlayProgressMouseDown(bar);
    seen.push_back(bar.type);
  }
  EXPECT_EQ(seen, (std::vector<TGraphicProgressBarType>{gpbPosition, gpbPastTime, gpbPercent,
                                                        gpbPosition}));
  // RestTime is outside that cycle and goes on to Percent.
  bar.type = gpbRestTime;
  TPlaybackPanelState::PlayProgressMouseDown(bar);
  EXPECT_EQ(bar.type, gpbPercent);
}

}  // namespace playbackPanel_test
