/*
 * Tests a drawing document window's undo and redo, its command guards, its save checks and the
 * tool window's grabber control, with a real merge thread running behind the window. The fixture
 * wires the window to three fakes: a 160 x 120 screen that forwards merge requests and queues what
 * the thread posts, a tool window whose pointer mode each test sets, and a command host that
 * records questions and list refreshes. It then creates a 200 x 150 recording document. Tests call
 * the window's public methods and check results, host counters and view pixels. The grabber tests
 * install a recording control and restore the previous one afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/mergeThread.h"
#include "main/docwindow/uiCallQueue.h"
#include "main/docwindow/viewOverlays.h"
#include "main/docwindow/windowView.h"
#include "main/events/runMode.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/rectConvert.h"
#include "main/raster/ttc.h"
#include "support/strokeShell.h"

namespace drawWindowUndo_test {

// A screen of 160 x 120 with the window's real merge thread behind it; what
// the thread posts runs when the test lets messages run.
class CMergeScreen final : public IPaperViewHost, public IMergeThreadWindow {
 public:
  // IPaperViewHost
  [[nodiscard]] sSize ClientSize() const override { return sSize{160, 120}; }
  // Counted so a test can check that retaking preferences causes no repaint.
  void Repaint() override { ++repaints; }
  // Read by the view when it paints; the grabber test sets it to check the control is skipped
  // while a record plays.
  [[nodiscard]] bool isEventPlaying() const override { return playing; }
  [[nodiscard]] bool IsLevelMerged(int32_t ALevel) const override {
    // With no merge object attached, every level counts as merged, so the screen still answers
    // after the destruction test detaches it.
    return merge == nullptr || merge->DoneMerge(ALevel);
  }
  void SetThreadViewIndex(int32_t /*ALevel*/) override {
    // The level argument is dropped, since the merge object's own call takes none.
    if (merge != nullptr) merge->SetThreadViewIndex();
  }
  void StartMergeThread(const sRect& ARect, bool AUpdateList) override {
    if (merge != nullptr) merge->StartMergeThread(&ARect, AUpdateList);
  }

  // IMergeThreadWindow
  void PostToUIThread(std::function<void()> ACall) override { queue.Post(std::move(ACall)); }
  void UpdatePaperView(const sBox* AViewBox, bool AUpdateAnts) override {
    window->View().UpdatePaperView(AViewBox, AUpdateAnts);
  }
  void BltPaperView(const sBox* AViewBox) override { window->View().BltPaperView(AViewBox); }
  void WMMergeDone() override { window->View().BltPaperView(); }
  // Returns an empty lock that owns no mutex when no merge is attached. Otherwise it holds the
  // thread's levels mutex until the returned lock is destroyed.
  [[nodiscard]] std::unique_lock<std::mutex> LockMergedLevels() override {
    if (merge == nullptr) return {};
    return std::unique_lock<std::mutex>(merge->Thread().LevelsMutex());
  }
  void displayClientView(const sBox* /*AViewBox*/) override {}
  [[nodiscard]] int32_t ViewMipmapIndex() const override {
    return window->View().Geometry().GetImageIndex();
  }
  [[nodiscard]] sBox ViewportPaperBox() const override {
    const TViewGeometry& g = window->View().Geometry();
    const sSize v = window->View().ViewportSize();
    // Converts the whole viewport, from the origin to its size, into paper coordinates at the
    // view's current image index.
    return g.ViewBox2PaperBox(sBox{0, 0, v.x, v.y}, g.GetImageIndex());
  }
  [[nodiscard]] sBox PaperRectToViewBox(const sRect& ARect) const override {
    // The rectangle is converted at index 0, whatever mipmap the view shows.
    return window->View().Geometry().PaperBox2ViewBox(SRectToSBox(ARect), 0);
  }
  void ShowMergeWarning(const std::string& /*AMessage*/) override {}
  void UpdateNavigatorView() override {}
  void SetDisplaySize() override {}
  void ClearStopMergeFlag() override { window->paper()->SetStopMergeFlag(false); }
  void UpdateToolLists(bool /*AWithPlayViews*/) override { ++lists; }
  // Any result of running the pending calls is discarded.
  void ProcessMessages() override { (void)queue.RunPending(); }

  // Until every request so far has been through a pass, then what it
  // posted run.
  void WaitForPasses() {
    for (;;) {
      // A start request that is still set has not been taken by the thread yet. Waiting on the
      // update event now could end on an older pass, so the loop yields and checks again.
      if (merge->Thread().StartMergeEvent().IsSet()) {
        std::this_thread::yield();
        continue;
      }
      // Each try waits 5 units on the thread's update event and loops until one succeeds with no
      // start pending. The posted calls then run here, so the view holds their updates before a
      // test reads its pixels.
      if (merge->ThreadUpdateEvent().Wait(5)) break;
    }
    (void)queue.RunPending();
  }

  // Set by the fixture after construction. The forwarding methods dereference it unchecked, so it
  // must be set before the view calls the screen.
  TDrawWindow* window = nullptr;
  // Cleared by the destruction test so the screen's merge calls become no-ops.
  TWindowMerge* merge = nullptr;
  TUICallQueue queue;
  int32_t repaints = 0;
  int32_t lists = 0;
  bool playing = false;
};

// The tool window: the pointer mode, the brush outline preference.
class CTools final : public IDrawWindowTools {
 public:
  [[nodiscard]] TToolSubKind ToolSubMode() const override { return subKind; }
  [[nodiscard]] TToolDetail ToolMode() const override { return detail; }
  [[nodiscard]] bool TemporaryToolSubMode(TToolSubKind& sk) const override {
    // A held key's tool is reported only while temporary is set. It then overwrites sk with
    // temporarySubKind, which defaults to zoom-in.
    if (!temporary) return false;
    sk = temporarySubKind;
    return true;
  }
  [[nodiscard]] bool BrushGhost() const override { return false; }
  // The preference UpdateControls consults before showing the grabber control, as the "preference
  // off" case shows.
  [[nodiscard]] bool UseGrabCtrl() const override { return grabCtrl; }

  TToolSubKind subKind = tskDrawLocus;
  TToolDetail detail = tdPencil5;
  bool temporary = false;
  TToolSubKind temporarySubKind = tskZoomIn;
  bool grabCtrl = true;
};

// The questions and lists of the commands.
class CHost final : public IUndoSaveHost {
 public:
  // Each question is recorded, and answers are taken from the front of the queue in order. An
  // empty queue answers mrNo.
  [[nodiscard]] TModalResult ConfirmYesNo(std::string_view AText) override {
    questions.emplace_back(AText);
    if (answers.empty()) return mrNo;
    const TModalResult a = answers.front();
    answers.pop_front();
    return a;
  }
  void UpdateLayerWin() override {
    ++layerWins;
    // onLists lets a test run checks from inside a layer-list refresh, such as one made in the
    // middle of a save.
    if (onLists) onLists();
  }
  void UpdateSelectWin() override { ++selectWins; }
  void UpdateRulerWin() override { ++rulerWins; }
  void UpdateRulerOption() override { ++rulerOptions; }

  std::deque<TModalResult> answers;
  std::vector<std::string> questions;
  std::function<void()> onLists;
  int32_t layerWins = 0, selectWins = 0, rulerWins = 0, rulerOptions = 0;
};

// A recording document of 200 x 150 in a window on the merge screen.
class DrawWindowUndo : public ::testing::Test {
 protected:
  // The tools, command host and view host are attached before the document exists. screen_.window
  // is set so the screen's callbacks reach the view. The merge object is built only after
  // recording begins, then the view is resized and drawn once so its image exists before any test
  // reads it.
  void SetUp() override {
    window_ = std::make_unique<TDrawWindow>(settings_);
    ASSERT_NE(window_->paper(), nullptr);
    window_->SetTools(tools_);
    window_->SetUndoSaveHost(host_);
    window_->SetViewHost(screen_);
    screen_.window = window_.get();
    TPaper& p = *window_->paper();
    ASSERT_TRUE(p.eventEditCreate("doc", p.FlowImage(), 200, 150, 72, false, false));
    ASSERT_TRUE(p.startPaintModeQR5());
    ASSERT_TRUE(p.eventBeginRecording());
    merge_ = std::make_unique<TWindowMerge>(screen_, &p, 0);
    screen_.merge = merge_.get();
    window_->View().FormResize();
    window_->View().UpdatePaperView(nullptr, false);
  }
  // merge_ was built with the window's paper, so it is released before the window.
  void TearDown() override {
    merge_.reset();
    window_.reset();
  }

  // Draws one 20-point stroke in the given colour. It starts at (10, y) with pressure 0.5, then
  // adds 19 points 9 apart in x, ending at x = 181, with y wobbling by 8·sin(i) at pressure 0.6.
  // For i = 1 the point is (19, y + 6.73). It returns false at the first call that fails.
  bool Stroke(Cardinal colour, float y) {
    TPaper& p = *window_->paper();
    TFlowImage& f = p.FlowImage();
    TStroke& stroke = shell_.stroke;
    stroke.SetDrawColor(colour);
    if (!p.eventStrokeBegin5(f, stroke, 10, y, 0.5f, true)) return false;
    for (int32_t i = 1; i < 20; ++i) {
      if (!p.eventStrokeAdd5(f, stroke, 10.0f + 9.0f * float(i), y + 8.0f * std::sin(float(i)),
                             0.6f, true)) {
        return false;
      }
    }
    // The box the stroke's end fills in is not used.
    sBox box{};
    return p.eventStrokeEnd5(f, stroke, box, true);
  }

  // The view as the window left it equals the view rendered anew from the
  // document, and the merge thread ends with every level done.
  void ExpectViewFreshAndMerged(const char* what) {
    // Waits for the merge passes first, so every posted view update has landed before the pixels
    // are copied.
    screen_.WaitForPasses();
    for (int32_t k = 0; k < kMergeLevelCount; ++k) EXPECT_TRUE(merge_->DoneMerge(k)) << what << k;
    // shown refers to the view's own image, so reading it again after the redraw sees the new
    // contents.
    const TTC& shown = window_->View().PaperViewImage();
    std::vector<Cardinal> before;
    for (int32_t y = 0; y < shown.Height(); ++y)
      for (int32_t x = 0; x < shown.Width(); ++x) before.push_back(shown.getColor(x, y));
    // Rebuilds the merged image from the document and redraws the whole view. Any pixel that then
    // changes was left stale by the incremental updates.
    window_->paper()->makeMergedImage();
    window_->View().UpdatePaperView(nullptr, false);
    size_t i = 0, differ = 0;
    for (int32_t y = 0; y < shown.Height(); ++y)
      for (int32_t x = 0; x < shown.Width(); ++x) differ += before[i++] != shown.getColor(x, y);
    EXPECT_EQ(differ, 0u) << what;
  }

  testsupport::CStrokeShell shell_{5.0f};
  SRenderSettings settings_;
  CTools tools_;
  CHost host_;
  CMergeScreen screen_;
  std::unique_ptr<TDrawWindow> window_;
  std::unique_ptr<TWindowMerge> merge_;
};

TEST_F(DrawWindowUndo, UndoAndRedoOfEachKindOfEditLeaveTheViewFreshAndTheLevelsMerged) {
  TPaper& p = *window_->paper();
  // Five recorded edits in order: stroke, new layer, stroke, parallel ruler, canvas resize to 260
  // x 120.
  ASSERT_TRUE(Stroke(0x00203080u, 40));
  ASSERT_TRUE(p.eventLayerAdd(&p.FlowImage(), LM_STD, true));
  ASSERT_TRUE(Stroke(0x00C05020u, 90));
  ASSERT_TRUE(p.eventCreateParallelRuler(true));
  ASSERT_TRUE(p.eventEditResize(p.FlowImage(), 260, 120, 4, 2, true));
  ASSERT_EQ(p.PaperSize().x, 260);
  ASSERT_EQ(p.PaperSize().y, 120);

  // Listed newest first to match the undo order. A flag of 0 demands no bit, since ut & 0 is
  // always 0.
  const struct {
    const char* what;
    udUpdateType flag;  // a bit the step must report
  } steps[] = {
      {"canvas resize", udutCanvas}, {"ruler", udutRuler},     {"second stroke", 0},
      {"new layer", 0},              {"first stroke", 0},
  };
  for (const auto& s : steps) {
    udUpdateType ut = 0;
    ASSERT_TRUE(window_->canUndo()) << s.what;
    ASSERT_TRUE(window_->Undo(ut)) << s.what;
    // Only the resize must report udutCanvas and only the ruler udutRuler; other bits in ut are
    // allowed.
    EXPECT_EQ(ut & s.flag, s.flag) << s.what;
    ExpectViewFreshAndMerged(s.what);
  }
  EXPECT_FALSE(window_->canUndo());
  EXPECT_EQ(p.getLayerCount(), 1);
  EXPECT_EQ(p.getRulerCount(), 0);
  // By the end of the undo pass the ruler option refresh has been made exactly once.
  EXPECT_EQ(host_.rulerOptions, 1);
  // Redo walks the steps in reverse, oldest edit first, and checks the view after each.
  for (auto it = std::rbegin(steps); it != std::rend(steps); ++it) {
    udUpdateType ut = 0;
    ASSERT_TRUE(window_->Redo(ut)) << it->what;
    ExpectViewFreshAndMerged(it->what);
  }
  EXPECT_FALSE(window_->canRedo());
  EXPECT_EQ(p.PaperSize().x, 260);
  EXPECT_EQ(p.PaperSize().y, 120);
  EXPECT_EQ(p.getLayerCount(), 2);
  EXPECT_EQ(p.getRulerCount(), 1);
}

TEST_F(DrawWindowUndo, UndoIsRefusedWhileAButtonIsHeldOrTheGuardRefuses) {
  ASSERT_TRUE(Stroke(0x00203080u, 40));
  // Each mouse button held on its own blocks both undo and redo.
  for (const TDrawWindowStateFlag flag : {stLBtn, stRBtn, stMBtn}) {
    TDrawWindowState held;
    held.set(flag);
    window_->SetDrawWindowState(held);
    udUpdateType ut = 0;
    EXPECT_FALSE(window_->Undo(ut)) << int(flag);
    EXPECT_FALSE(window_->Redo(ut)) << int(flag);
  }
  window_->SetDrawWindowState(TDrawWindowState{});
  // The playback and stroking states are set directly, one at a time, so each refusal has a single
  // cause.
  window_->m_eventPlaying = true;
  udUpdateType ut = 0;
  EXPECT_FALSE(window_->Undo(ut)) << "not during a playback";
  window_->m_eventPlaying = false;
  window_->Input().FStroking = true;
  EXPECT_FALSE(window_->Undo(ut)) << "not inside a stroke";
  window_->Input().FStroking = false;
  // With every guard cleared, the single stroke undoes once and the history is then empty.
  EXPECT_TRUE(window_->canUndo());
  EXPECT_TRUE(window_->Undo(ut));
  EXPECT_FALSE(window_->Undo(ut)) << "nothing left";
}

TEST_F(DrawWindowUndo, DisposeUndoAllAnsweredNoKeepsTheHistoryAndYesClearsIt) {
  ASSERT_TRUE(Stroke(0x00203080u, 40));
  ASSERT_TRUE(window_->canUndo());
  // The first disposal gets mrNo and the second mrYes.
  host_.answers = {mrNo, mrYes};
  // Answered No, it still returns true, but the history stays.
  EXPECT_TRUE(window_->disposeUndoAll());
  ASSERT_EQ(host_.questions.size(), 1u);
  // The exact question text the window asks.
  EXPECT_EQ(host_.questions[0], "すべての 取り消し/やり直し を破棄してよろしいですか?");
  EXPECT_TRUE(window_->canUndo());
  EXPECT_TRUE(window_->disposeUndoAll());
  EXPECT_FALSE(window_->canUndo());
  // Refused without a question inside a stroke or during a playback.
  window_->Input().FStroking = true;
  EXPECT_FALSE(window_->disposeUndoAll());
  window_->Input().FStroking = false;
  window_->m_eventPlaying = true;
  EXPECT_FALSE(window_->disposeUndoAll());
  window_->m_eventPlaying = false;
  // Only the two answered calls asked anything; the refused ones posed no question.
  EXPECT_EQ(host_.questions.size(), 2u);
}

// The mask-protection commands: one layer toggles, several follow whether
// all are protected; each is undone as one step.
TEST_F(DrawWindowUndo, MaskProtectionTogglesTheActiveLayerOrSetsTheSelection) {
  TPaper& p = *window_->paper();
  EXPECT_TRUE(window_->canEditActiveLayerAlpha());
  EXPECT_TRUE(window_->canMaskProtect());
  // With one layer, the command toggles that layer's mask protection, after which its alpha can no
  // longer be edited.
  EXPECT_TRUE(window_->doSelectedLayersProtectMask());
  EXPECT_TRUE(p.getActiveLayerData()->MaskProtected());
  EXPECT_TRUE(window_->SelectedLayersIsProtectedMask());
  EXPECT_FALSE(window_->canEditActiveLayerAlpha());
  udUpdateType ut = 0;
  // One undo restores the unprotected state.
  EXPECT_TRUE(window_->Undo(ut));
  EXPECT_FALSE(p.getActiveLayerData()->MaskProtected());

  ASSERT_TRUE(p.eventLayerAdd(&p.FlowImage(), LM_STD, true));
  // Layers 0 and 1 selected, neither protected: the first call protects both, and the second,
  // finding all protected, clears both.
  p.selectLayers(0, 1);
  ASSERT_TRUE(p.SelectedMultipleLayers());
  EXPECT_TRUE(window_->doSelectedLayersProtectMask());
  EXPECT_TRUE(p.getLayerData(0)->MaskProtected());
  EXPECT_TRUE(p.getLayerData(1)->MaskProtected());
  EXPECT_TRUE(window_->doSelectedLayersProtectMask());
  EXPECT_FALSE(p.getLayerData(0)->MaskProtected());
  EXPECT_FALSE(p.getLayerData(1)->MaskProtected());

  // Masks are not enabled on this document, so index -1 reports false.
  EXPECT_FALSE(window_->isMaskEnable(-1)) << "masks not enabled";
}

// The guard over every argument while a save runs: the states reached from
// inside the save, where the host's list refresh is called.
TEST_F(DrawWindowUndo, EveryGuardRefusesWhileASaveRuns) {
  // Counts the refreshes seen while the save is in progress, to prove the checks actually ran.
  int32_t probes = 0;
  host_.onLists = [&] {
    if (!window_->isSavingOrLoading()) return;
    ++probes;
    // Bits 0 to 15 cover every combination of the four flags, bit 0 being the first argument. For
    // example, bits = 5 passes true, false, true, false.
    for (int bits = 0; bits < 16; ++bits)
      EXPECT_FALSE(window_->canAcceptEditCmd(bits & 1, bits & 2, bits & 4, bits & 8)) << bits;
    EXPECT_FALSE(window_->canUseTools());
    EXPECT_FALSE(window_->canChangeView());
    EXPECT_FALSE(window_->canSave());
  };
  // A path in a folder that does not exist makes the save fail, but the list refresh still happens
  // during it.
  EXPECT_FALSE(window_->savePaper("/nonexistent-folder/a.txt", false));
  EXPECT_GT(probes, 0);
  EXPECT_FALSE(window_->isSavingOrLoading());
  // After the save the saving state is cleared, so the same guard accepts again.
  EXPECT_TRUE(window_->canAcceptEditCmd(false, false, false, true));
  EXPECT_TRUE(window_->canSave());
}

// canSave over the document's and the window's states.
TEST_F(DrawWindowUndo, CanSaveOverStates) {
  TPaper& p = *window_->paper();
  // Each case turns one state on and then off: canSave must be false while it is on and true once
  // it is off.
  const struct {
    const char* what;
    void (*set)(TDrawWindow&, bool);
  } cases[] = {
      {"network", [](TDrawWindow& w, bool on) { w.paper()->SetPaperMode(on ? PM_NETWORK : PM_NORMAL); }},
      {"locked", [](TDrawWindow& w, bool on) { w.paper()->SetLockedMode(on); }},
      {"playing", [](TDrawWindow& w, bool on) { w.m_eventPlaying = on; }},
      {"loading", [](TDrawWindow& w, bool on) { w.FLoadingFromFile = on; }},
  };
  for (const auto& c : cases) {
    c.set(*window_, true);
    EXPECT_FALSE(window_->canSave()) << c.what;
    c.set(*window_, false);
    EXPECT_TRUE(window_->canSave()) << c.what;
  }
  (void)p;
}

// canUseTools over the active layer's kind and the tool's class; the
// temporary tool of a held key is the one asked about.
TEST_F(DrawWindowUndo, ToolsOverLayerKindsAndHeldKeys) {
  TPaper& p = *window_->paper();
  // Adds a second layer at index 1 with ltSetBegin; the onMarker column covers it and onRaster
  // covers layer 0.
  ASSERT_GE(p.CreateLayer(1, 200, 150, LM_STD, ltSetBegin, 255, true), 0);
  // The drawing and fill tools work only on layer 0; the wand, selection, move, colour pickup and
  // hand work on both.
  const struct {
    TToolSubKind sk;
    bool onRaster, onMarker;
  } cases[] = {
      {tskDrawLocus, true, false},   {tskFillRectangle, true, false}, {tskSeedFill, true, false},
      {tskGradient, true, false},    {tskMagicWand, true, true},      {tskSelectRectangle, true, true},
      {tskLayerDragMove, true, true}, {tskSpuitForeground, true, true},   {tskGrabberPosition, true, true},
  };
  for (const auto& c : cases) {
    tools_.subKind = c.sk;
    (void)p.__getLayerMngr()->setCurIndex(0);
    EXPECT_EQ(window_->canUseTools(), c.onRaster) << int(c.sk);
    (void)p.__getLayerMngr()->setCurIndex(1);
    EXPECT_EQ(window_->canUseTools(), c.onMarker) << int(c.sk);
    // A held key's zoom acts whatever the tool window's tool.
    tools_.temporary = true;
    EXPECT_TRUE(window_->canUseTools()) << int(c.sk);
    tools_.temporary = false;
  }
}

// The tool window's grabber control as the document window reaches it: it
// lies on one view; what was asked of it is kept.
class CGrabber final : public IToolWindowGrabber {
 public:
  // Hiding always succeeds for any view. Showing, centring, painting and releasing succeed only
  // for the view that on points to. Painting writes a marker pixel at (0, 0) so tests can see the
  // composite reached the view's image.
  [[nodiscard]] bool Visible() const override { return visible; }
  bool Show(const TPaperView& AView, bool AShow, const TPoint& ACentre) override {
    ++shows;
    if (!AShow) {
      visible = false;
      return true;
    }
    if (&AView != on) return false;
    visible = true;
    centre = ACentre;
    return true;
  }
  bool Center(const TPaperView& AView, const sSize& AViewport) override {
    if (&AView != on) return false;
    centred = AViewport;
    return true;
  }
  bool PaintTo(const TPaperView& AView, TMTC& AVRAM) override {
    if (!visible || &AView != on) return false;
    ++paints;
    AVRAM.pixelAt(0, 0)->all = 0xFF123456u;
    return true;
  }
  // Succeeds only while the control is visible.
  bool Redraw() override { return visible; }
  bool Release(const TPaperView& AView) override {
    if (&AView != on) return false;
    // Releasing detaches the control from its view and hides it.
    on = nullptr;
    visible = false;
    return true;
  }

  const TPaperView* on = nullptr;
  bool visible = false;
  TPoint centre{-1, -1};
  sSize centred{-1, -1};
  int32_t shows = 0;
  int32_t paints = 0;
};

// Installed for one test.
struct GrabberInstall {
  // Installs the fake and keeps the control it replaced. The destructor puts that one back, so a
  // failing test leaves no fake installed.
  explicit GrabberInstall(CGrabber& AGrabber) : previous(SetToolWindowGrabber(&AGrabber)) {}
  ~GrabberInstall() { (void)SetToolWindowGrabber(previous); }
  IToolWindowGrabber* previous;
};

// Without a tool window the control never shows: the grabber tool keeps its
// cursor and nothing is drawn.
TEST_F(DrawWindowUndo, GrabberControlWithoutAToolWindowNeverShows) {
  // With no control installed, every free function returns false and the image keeps its fill.
  EXPECT_FALSE(GrabberControlVisible());
  EXPECT_FALSE(ShowGrabberControl(window_->View(), true, TPoint{80, 60}));
  EXPECT_FALSE(ShowGrabberControl(window_->View(), false, TPoint{80, 60}));
  EXPECT_FALSE(CenterGrabberControl(window_->View(), sSize{160, 120}));
  EXPECT_FALSE(RedrawGrabberControl());
  EXPECT_FALSE(ReleaseGrabberControl(window_->View()));
  TMTC image(2, 2);
  image.fillAll(0x11223344u);
  EXPECT_FALSE(paintGrabberControl(window_->View(), image));
  EXPECT_EQ(image.pixelAt(0, 0)->all, 0x11223344u);
  tools_.subKind = tskGrabberPosition;
  tools_.detail = tdGrabberPosition;
  // Even with the hand tool selected, UpdateControls shows nothing when there is no control.
  window_->UpdateControls(10, 10);
  EXPECT_FALSE(GrabberControlVisible());
}

// When UpdateControls wants the control: the hand's pointer mode with the
// preference on, no middle button and no playback; it is centred in the
// client area for the hand tool, on the pointer for a held key's hand.
TEST_F(DrawWindowUndo, UpdateControlsShowsTheGrabberControlByTheRule) {
  CGrabber g;
  g.on = &window_->View();
  const GrabberInstall install(g);
  const struct {
    const char* what;
    TToolSubKind sk;
    TToolDetail detail;
    bool pref, middle, playing, held;
    bool shown;
    TPoint centre;
  } cases[] = {
      {"hand tool", tskGrabberPosition, tdGrabberPosition, true, false, false, false, true,
       TPoint{80, 60}},
      {"preference off", tskGrabberPosition, tdGrabberPosition, false, false, false, false, false,
       {}},
      {"middle button down", tskGrabberPosition, tdGrabberPosition, true, true, false, false,
       false, {}},
      {"a record plays", tskGrabberPosition, tdGrabberPosition, true, false, true, false, false,
       {}},
      {"rotation", tskGrabberRotation, tdGrabberRotation, true, false, false, false, false, {}},
      {"brush size", tskChangePenSize, tdPencil5, true, false, false, false, false, {}},
      {"pencil", tskDrawLocus, tdPencil5, true, false, false, false, false, {}},
      {"held key's hand", tskDrawLocus, tdPencil5, true, false, false, true, true, TPoint{30, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The visibility starts opposite to the expected one, so every case must actually change it.
    g.visible = !c.shown;  // the visibility changes every time
    g.centre = TPoint{-1, -1};
    g.centred = sSize{-1, -1};
    tools_.subKind = c.sk;
    tools_.detail = c.detail;
    tools_.grabCtrl = c.pref;
    tools_.temporary = c.held;
    // The held key's tool is always the hand, but only the held-key case turns temporary on.
    tools_.temporarySubKind = tskGrabberPosition;
    TDrawWindowState state;
    if (c.middle) state.set(stMBtn);
    window_->SetDrawWindowState(state);
    window_->m_eventPlaying = c.playing;
    // The pointer is at (30, 20). The hand tool expects the client centre (80, 60), half of 160 x
    // 120, while the held key's hand expects the pointer itself.
    window_->UpdateControls(30, 20);
    EXPECT_EQ(g.visible, c.shown);
    EXPECT_EQ(GrabberControlVisible(), c.shown);
    if (c.shown) {
      EXPECT_EQ(g.centre.x, c.centre.x);
      EXPECT_EQ(g.centre.y, c.centre.y);
      // The hand tool's control is then centred in the client area as a
      // resize centres it.
      EXPECT_EQ(g.centred.x, c.held ? -1 : 160);
      EXPECT_EQ(g.centred.y, c.held ? -1 : 120);
    }
    // Asked again with the visibility matching: nothing happens.
    const int32_t shows = g.shows;
    window_->UpdateControls(50, 40);
    EXPECT_EQ(g.shows, shows);
  }
  // Leaves the window with no held buttons, no playback and no held key.
  window_->SetDrawWindowState(TDrawWindowState{});
  window_->m_eventPlaying = false;
  tools_.temporary = false;
}

// The view composites the control after its own drawing unless a record
// plays; a resize centres it in the new viewport; the window going away
// takes it off.
TEST_F(DrawWindowUndo, TheViewPaintsCentresAndReleasesTheGrabberControl) {
  CGrabber g;
  g.on = &window_->View();
  g.visible = true;
  const GrabberInstall install(g);
  // The first paint composites the control once, and its marker pixel reaches the view's image.
  window_->View().FormPaint();
  EXPECT_EQ(g.paints, 1);
  EXPECT_EQ(window_->View().VRAMImage().getColor(0, 0), 0xFF123456u);
  // The view reads this flag through isEventPlaying.
  screen_.playing = true;
  window_->View().FormPaint();
  EXPECT_EQ(g.paints, 1) << "not while a record plays";
  screen_.playing = false;
  // A control on another window is not painted here.
  TPaperView other(screen_);
  TMTC image(2, 2);
  g.on = &other;
  EXPECT_FALSE(paintGrabberControl(window_->View(), image));
  EXPECT_FALSE(CenterGrabberControl(window_->View(), sSize{10, 10}));
  EXPECT_FALSE(ReleaseGrabberControl(window_->View()));
  // Every failed call leaves the control's view unchanged.
  EXPECT_EQ(g.on, &other);
  g.on = &window_->View();
  // A resize centres the control on the new viewport's size.
  window_->View().FormResize();
  EXPECT_EQ(g.centred.x, window_->View().ViewportSize().x);
  EXPECT_EQ(g.centred.y, window_->View().ViewportSize().y);
  EXPECT_TRUE(RedrawGrabberControl());
  // The merge object is released and detached from the screen before the window is destroyed, so
  // the screen's merge calls become no-ops.
  merge_.reset();
  screen_.merge = nullptr;
  window_->FormDestroy();
  // Destroying the window releases the control from its view.
  EXPECT_EQ(g.on, nullptr);
  EXPECT_FALSE(GrabberControlVisible());
}

// Preferences taken again: a smaller undo limit keeps the window's history
// usable and the view unchanged while the bars stay as they were.
TEST_F(DrawWindowUndo, DispatchProfileKeepsTheViewWhenTheBarsStay) {
  // One stroke gives the history something to keep through the retaken preferences.
  ASSERT_TRUE(Stroke(0x00203080u, 40));
  const int32_t repaints = screen_.repaints;
  window_->dispatchProfile();
  // No repaint was requested while the bars stayed the same.
  EXPECT_EQ(screen_.repaints, repaints);
  EXPECT_TRUE(window_->canUndo());
}

}  // namespace drawWindowUndo_test
