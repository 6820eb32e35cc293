/*
 * Tests how a drawing window built on a document behaves across its life: the close prompt, the
 * guard on edit commands, the choice of cursor, tool-window registration, system commands,
 * placement and cascade, the marching-ants timer, canvas scaling, pen synchronisation and the
 * process-wide writer role. FakeSurface and FakeTools stand in for the window's surface and tool
 * window: the window reads tool state from FakeTools, and the tests read back what it asked of and
 * set on FakeSurface. The fixture builds a window, wires both fakes in, then creates a 40 x 30
 * document named "doc" so each test starts with a document in place. The free-standing placement
 * tests call the placement functions directly and set the shared cascade counter first, because
 * that counter outlives each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr5.h"
#include "main/brush/strokeWriters.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/windowPlacement.h"
#include "main/layers/mask2.h"
#include "main/events/runMode.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "support/strokeShell.h"

namespace {

// A surface that answers the close prompt from a list and records what the
// window asked and set.
class FakeSurface : public IDrawWindowSurface {
 public:
  // Each prompt text is recorded, then answered with the next queued value, taken from the front
  // so answers come in queue order.
  int32_t ConfirmYesNoCancel(std::string_view text) override {
    asked.emplace_back(text);
    // With no answers left the prompt returns 2, which the close test's messages treat as Cancel,
    // so an unplanned prompt keeps the window.
    if (answers.empty()) return 2;
    const int32_t a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  void SetCursor(const SDrawWindowCursor& c) override { cursor = c; }
  SDrawWindowMetrics Metrics() const override { return metrics; }
  // boundsSet counts calls so a test can check that the window was placed exactly once.
  void SetBounds(const sBox& b) override {
    bounds = b;
    ++boundsSet;
  }
  void Invalidate() override { ++invalidated; }

  std::vector<int32_t> answers;
  std::vector<std::string> asked;
  SDrawWindowCursor cursor;
  SDrawWindowMetrics metrics;
  sBox bounds{};
  int boundsSet = 0;
  int invalidated = 0;
};

class FakeTools : public IDrawWindowTools {
 public:
  TToolSubKind ToolSubMode() const override { return subKind; }
  TToolDetail ToolMode() const override { return detail; }
  // Reports a held-key tool only while temporary is set, writing its kind through the
  // out-parameter as the interface requires.
  bool TemporaryToolSubMode(TToolSubKind& sk) const override {
    if (!temporary) return false;
    sk = temporarySubKind;
    return true;
  }
  TDrawWindow* ShownWindow() const override { return shown; }
  void SetWindow(TDrawWindow* w) override { shown = w; }
  bool BrushGhost() const override { return ghost; }
  bool ShowGhostCenter() const override { return ghostCenter; }
  void SetChildWinMax(bool v) override { childWinMax = v; }

  TToolSubKind subKind = tskDrawLocus;
  TToolDetail detail = tdPencil5;
  bool temporary = false;
  TToolSubKind temporarySubKind = tskZoomIn;
  TDrawWindow* shown = nullptr;
  bool ghost = true;
  bool ghostCenter = false;
  // -1 means SetChildWinMax was never called; a call stores 1 or 0 from the bool.
  int childWinMax = -1;
};

class DrawWindowLifecycle : public ::testing::Test {
 protected:
  // The surface and tools are set before the document is created, so nothing the window does
  // during creation goes unobserved; ASSERT here stops the test if the window has no document.
  void SetUp() override {
    window_ = std::make_unique<TDrawWindow>(settings_);
    ASSERT_NE(window_->paper(), nullptr);
    window_->SetSurface(surface_);
    window_->SetTools(tools_);
    TPaper& paper = *window_->paper();
    ASSERT_TRUE(paper.eventEditCreate("doc", paper.FlowImage(), 40, 30, 72, false, false));
  }
  // The window is destroyed before the fakes, since members are destroyed in reverse order and the
  // window holds references to both.
  void TearDown() override { window_.reset(); }

  SRenderSettings settings_;
  FakeSurface surface_;
  FakeTools tools_;
  std::unique_ptr<TDrawWindow> window_;
};

TEST_F(DrawWindowLifecycle, CloseQueryAsksOnlyAboutAModifiedDocumentAndNoClosesYesAndCancelKeep) {
  // Unchanged: closes at once, no question.
  (void)window_->setModified(false);
  // An unmodified document must close without any prompt being recorded.
  EXPECT_TRUE(window_->FormCloseQuery());
  EXPECT_TRUE(surface_.asked.empty());

  (void)window_->setModified(true);
  // Per the messages below, 2 is Cancel, 6 is Yes and 7 is No; they are consumed one per
  // FormCloseQuery.
  surface_.answers = {2, 6, 7};
  EXPECT_FALSE(window_->FormCloseQuery()) << "Cancel keeps the window";
  // Yes goes on to Save As, which nothing in the test can complete, so the window stays open.
  EXPECT_FALSE(window_->FormCloseQuery()) << "Yes keeps it when Save As is cancelled";
  EXPECT_TRUE(window_->FormCloseQuery()) << "No closes without saving";
  ASSERT_EQ(surface_.asked.size(), 3u);
  EXPECT_EQ(surface_.asked[0], "\"doc\" は変更されています。\r保存しますか？");
  // Choosing No closes without saving, so the modified flag stays set.
  EXPECT_TRUE(window_->paper()->Modified());
}

TEST_F(DrawWindowLifecycle, CloseWithoutPromptWhenLockedOrHeadlessAndRefusedWhenBusy) {
  (void)window_->setModified(true);
  window_->paper()->SetLockedMode(true);
  // A locked document and, below, a render run close even though the document is modified, and
  // neither shows a prompt.
  EXPECT_TRUE(window_->FormCloseQuery());
  window_->paper()->SetLockedMode(false);
  {
    const ScopedRunMode render(RunMode::kRender);
    EXPECT_TRUE(window_->FormCloseQuery());
  }
  EXPECT_TRUE(surface_.asked.empty());

  // A hooked temporary mode or a load in progress refuses without asking.
  surface_.answers = {7, 7};
  {
    // The state is a flag set; a temporary hooked mode alone must make the close refuse.
    TDrawWindowState hooked;
    hooked.set(stHookSysMode);
    window_->SetDrawWindowState(hooked);
  }
  EXPECT_FALSE(window_->FormCloseQuery());
  // Clears every state flag before the next refusal case so only the loading flag is in effect.
  window_->SetDrawWindowState(TDrawWindowState{});
  window_->FLoadingFromFile = true;
  EXPECT_FALSE(window_->FormCloseQuery());
  window_->FLoadingFromFile = false;
  EXPECT_TRUE(surface_.asked.empty());
  EXPECT_TRUE(window_->FormCloseQuery());
}

TEST_F(DrawWindowLifecycle, EditGuardRefusesWhateverTheArgumentsInEveryBusyState) {
  struct Case {
    const char* what;
    void (*set)(TDrawWindow&, bool);
  };
  const Case cases[] = {
      {"loading", [](TDrawWindow& w, bool on) { w.FLoadingFromFile = on; }},
      {"dragging", [](TDrawWindow& w, bool on) { w.Input().FDragging = on; }},
      {"network", [](TDrawWindow& w, bool on) { w.paper()->SetPaperMode(on ? PM_NETWORK : PM_NORMAL); }},
      {"playing", [](TDrawWindow& w, bool on) { w.m_eventPlaying = on; }},
  };
  // Each busy state is switched on alone and then off again, so the cases cannot leak into one
  // another.
  for (const Case& c : cases) {
    c.set(*window_, true);
    // The four low bits of bits give all 16 combinations of the guard's arguments.
    for (int bits = 0; bits < 16; ++bits) {
      const bool netOK = (bits & 1) != 0, playOK = (bits & 2) != 0, needPause = (bits & 4) != 0,
                 stroking = (bits & 8) != 0;
      bool expect = false;
      // Only a network document lets the command through, and only when the caller allows network
      // mode; playback allows it when playing is allowed and no pause is needed.
      if (std::string(c.what) == "network") expect = netOK;
      if (std::string(c.what) == "playing") expect = playOK && !needPause;
      EXPECT_EQ(window_->canAcceptEditCmd(netOK, playOK, needPause, stroking), expect)
          << c.what << " " << bits;
    }
    c.set(*window_, false);
    // With the busy state cleared, the guard accepts even a caller that asks about strokes.
    EXPECT_TRUE(window_->canAcceptEditCmd(false, false, false, true)) << c.what;
  }
  const ScopedRunMode viewer(RunMode::kViewer);
  // The viewer run mode refuses edits even with every permissive argument.
  EXPECT_FALSE(window_->canAcceptEditCmd(true, true, false, false));
}

TEST_F(DrawWindowLifecycle, CursorFollowsToolGhostPreferencesAndTemporaryTool) {
  // Each row sets the tool, its detail and the two ghost preferences, and names the cursor the
  // surface must then hold.
  const struct {
    TToolSubKind sk;
    TToolDetail td;
    bool ghost, center;
    EDrawWindowCursor want;
  } cases[] = {
      {tskDrawLocus, tdPencil5, true, false, EDrawWindowCursor::None},
      {tskDrawLocus, tdPencil5, true, true, EDrawWindowCursor::Brush},
      {tskDrawLocus, tdPencil5, false, false, EDrawWindowCursor::Brush},
      {tskDrawLocus, tdSeedEraser, false, false, EDrawWindowCursor::Select},
      {tskFillText, tdFillText, true, false, EDrawWindowCursor::Move},
      {tskZoomIn, tdZoom, true, false, EDrawWindowCursor::Tool},
  };
  for (const auto& c : cases) {
    tools_.subKind = c.sk;
    tools_.detail = c.td;
    tools_.ghost = c.ghost;
    tools_.ghostCenter = c.center;
    // UpdateControls chooses the cursor and pushes it to the surface, where the test reads it.
    window_->UpdateControls(0, 0);
    EXPECT_EQ(surface_.cursor.Kind, c.want) << int(c.sk) << " " << int(c.td);
  }
  tools_.subKind = tskFillText;
  // Passing true to ChooseCursor with the fill-text tool must give the text cursor instead of the
  // move cursor seen above.
  EXPECT_EQ(window_->ChooseCursor(true).Kind, EDrawWindowCursor::Text);
  // A held key's tool wins over the tool window's.
  tools_.temporary = true;
  tools_.temporarySubKind = tskGrabberPosition;
  // The whole cursor is compared, so the held key's tool kind must be carried in it too, with
  // paint mode 0.
  EXPECT_EQ(window_->ChooseCursor(false), (SDrawWindowCursor{EDrawWindowCursor::Tool,
                                                             tskGrabberPosition, TPaintMode(0)}));
  // Nothing is usable while a save or load runs.
  window_->FLoadingFromFile = true;
  EXPECT_FALSE(window_->canUseTools());
  EXPECT_EQ(window_->ChooseCursor(false).Kind, EDrawWindowCursor::No);
}

TEST_F(DrawWindowLifecycle, OnATextLayerThePaintingToolsShowNoAndTheOthersStillAct) {
  TPaper& paper = *window_->paper();
  // A text layer the size of the document is added and made current; it must not be drawable for
  // this test to mean anything.
  const int32_t idx = paper.CreateLayer(1, 40, 30, LM_STD, ltText, 255, true);
  ASSERT_GE(idx, 0);
  (void)paper.__getLayerMngr()->setCurIndex(idx);
  ASSERT_NE(paper.getActiveLayerData(), nullptr);
  ASSERT_FALSE(paper.getActiveLayerData()->isDrawable());
  tools_.ghost = false;
  const struct {
    TToolSubKind sk;
    bool acts;
  } cases[] = {
      {tskDrawLocus, false},      {tskDrawLine, false},        {tskDrawRectangle, false},
      {tskDrawPolygon, false},    {tskFillRectangle, false},   {tskFillLasso, false},
      {tskSeedFill, false},       {tskSeedErase, false},       {tskGradient, false},
      {tskMagicWand, true},       {tskSelectRectangle, true},  {tskSelectLasso, true},
      {tskSelectDragMove, true},  {tskLayerDragMove, true},    {tskTransformLayer, true},
      {tskTransformSelection, true}, {tskGrabberPosition, true}, {tskZoomIn, true},
  };
  for (const auto& c : cases) {
    tools_.subKind = c.sk;
    EXPECT_EQ(window_->canUseTools(), c.acts) << int(c.sk);
    window_->UpdateControls(0, 0);
    // Every tool that cannot act must show the No cursor and every tool that can must not.
    EXPECT_EQ(surface_.cursor.Kind == EDrawWindowCursor::No, !c.acts) << int(c.sk);
  }
}

TEST_F(DrawWindowLifecycle, EditGuardRefusesAnOpenStrokeWhenAskedAndLevelOne) {
  // An open stroke refuses only when the caller's fourth argument asks about strokes.
  window_->Input().FStroking = true;
  EXPECT_FALSE(window_->canAcceptEditCmd(true, true, false, true));
  EXPECT_TRUE(window_->canAcceptEditCmd(true, true, false, false)) << "not asked about strokes";
  window_->Input().FStroking = false;
  const ePaintLevel level = window_->paper()->getActPaintLevel();
  // At level Qr1 every one of the 16 argument combinations must be refused.
  ASSERT_TRUE(window_->Input().switchPaintLevel(PAINT_LEVEL_Qr1));
  for (int bits = 0; bits < 16; ++bits)
    EXPECT_FALSE(window_->canAcceptEditCmd(bits & 1, bits & 2, bits & 4, bits & 8)) << bits;
  // The original paint level is restored so the guard accepts again.
  ASSERT_TRUE(window_->Input().switchPaintLevel(level));
  EXPECT_TRUE(window_->canAcceptEditCmd(false, false, false, true));
}

// A ready document registers the window with the tool window; FormDestroy must unregister it and
// drop the document.
TEST_F(DrawWindowLifecycle, ReadyDocumentIsShownByTheToolWindowAndForgottenAtDestruction) {
  window_->PaperChangeReadyState(true);
  EXPECT_EQ(tools_.shown, window_.get());
  window_->FormDestroy();
  EXPECT_EQ(tools_.shown, nullptr);
  EXPECT_EQ(window_->paper(), nullptr);
}

TEST_F(DrawWindowLifecycle, SysCommandRecordsMaximiseAndIsIgnoredWhileTheViewMayNotChange) {
  EXPECT_TRUE(window_->WMSysCommand(TDrawWindow::ESysCommand::Maximize, false));
  EXPECT_EQ(tools_.childWinMax, 1);
  // The second argument marks a restore from minimised, which leaves the recorded maximise state
  // at 1.
  EXPECT_TRUE(window_->WMSysCommand(TDrawWindow::ESysCommand::Restore, true));
  EXPECT_EQ(tools_.childWinMax, 1) << "a restore of a minimised window keeps it";
  EXPECT_TRUE(window_->WMSysCommand(TDrawWindow::ESysCommand::Restore, false));
  EXPECT_EQ(tools_.childWinMax, 0);
  window_->FLoadingFromFile = true;
  // While a load runs the command is refused and the maximise state is not recorded.
  EXPECT_FALSE(window_->WMSysCommand(TDrawWindow::ESysCommand::Maximize, false));
  EXPECT_EQ(tools_.childWinMax, 0);
}

// ---- Placement

SDrawWindowMetrics Workspace() {
  // A 1000 x 700 main client with a 200-pixel tool window, 4-pixel frames, a 20-pixel caption and
  // 16-pixel scroll bars, shared by the placement tests.
  SDrawWindowMetrics m;
  m.MainClient = sSize{1000, 700};
  m.ToolWindowWidth = 200;
  m.Frame = sSize{4, 4};
  m.CaptionHeight = 20;
  m.ScrollBar = sSize{16, 16};
  return m;
}

TEST(WindowPlacement, ThirdWindowSits48PixelsOnAndTheSizeFollowsTheZoomedPaper) {
  SetCascadeCounter(0);
  SDrawWindowMetrics m = Workspace();
  std::vector<sBox> placed;
  for (int32_t n = 1; n <= 3; ++n) {
    m.ChildCount = n;
    // A 100 x 50 paper at zoom 2 is 200 x 100 on screen; the counter starts at 0 and is advanced
    // once per window.
    const SFormPlacement p = CalcFormPlacement(m, sSize{100, 50}, 2.0f, true, false);
    ASSERT_TRUE(p.Apply);
    placed.push_back(p.Bounds);
  }
  // The first window sits just right of the 200-pixel tool window, at the top.
  EXPECT_EQ(placed[0].x, 200);
  EXPECT_EQ(placed[0].y, 0);
  // The third window is two cascade steps on, 24 pixels each way per step.
  EXPECT_EQ(placed[2].x - placed[0].x, 48);
  EXPECT_EQ(placed[2].y - placed[0].y, 48);
  // Width is 200 zoomed pixels plus two 4-pixel frames plus 24; height adds the 20-pixel caption
  // too.
  EXPECT_EQ(placed[0].w, 200 + 2 * 4 + 24);
  EXPECT_EQ(placed[0].h, 100 + 20 + 2 * 4 + 24);
  EXPECT_EQ(CascadeCounter(), 3);
}

TEST(WindowPlacement, MaximisedWindowStaysButTheCascadeAdvancesAndWraps) {
  // Starting at 6, one advance wraps the counter to 0, as asserted below.
  SetCascadeCounter(6);
  SDrawWindowMetrics m = Workspace();
  m.Maximized = true;
  // A maximised window is not moved, yet the counter still advances.
  EXPECT_FALSE(CalcFormPlacement(m, sSize{100, 50}, 1.0f, true, false).Apply);
  EXPECT_EQ(CascadeCounter(), 0);
  // Either of the last two flags forces the placement to apply even while maximised.
  EXPECT_TRUE(CalcFormPlacement(m, sSize{100, 50}, 1.0f, false, true).Apply);
}

TEST(WindowPlacement, LargePaperIsCutToTheClientAndKeptInsideTheWorkArea) {
  SetCascadeCounter(0);
  SDrawWindowMetrics m = Workspace();
  m.StatusBarVisible = true;
  m.StatusBarTop = 680;
  m.VertBarVisible = m.HorzBarVisible = true;
  m.Bounds = sBox{{{300, 200, 10, 10}}};
  const SFormPlacement p = CalcFormPlacement(m, sSize{5000, 5000}, 1.0f, false, false);
  // Width is cut to the 1000 client less the 4 frame and the 16 bar, plus 16 back: 996; height
  // uses the status bar top 680 instead: 676.
  EXPECT_EQ(p.Bounds.w, 1000 - 4 - 16 + 16);
  EXPECT_EQ(p.Bounds.h, 680 - 4 - 16 + 16);
  // Moved left and up by the excess.
  EXPECT_EQ(p.Bounds.x, 300 - (300 + 996 - 1000));
  // 300 + 996 overshoots 1000 by 296, so x becomes 4; likewise y becomes 200 - 196 = 4.
  EXPECT_EQ(p.Bounds.y, 200 - (200 + 676 - 680));
  // The right edge 1050 is 50 past 1000, so x becomes 900; the foot 650 is above 680, so y stays.
  const sBox moved = moveInsideWorkspace(sBox{{{950, 600, 100, 50}}}, m);
  EXPECT_EQ(moved.x, 900);
  EXPECT_EQ(moved.y, 600);
  // A box wider than the client is clamped at x 0 rather than moved negative.
  EXPECT_EQ(moveInsideWorkspace(sBox{{{10, 10, 2000, 900}}}, m).x, 0) << "never below 0";
}

TEST(WindowPlacement, TheEdgeIsKeptAboveTheStatusBarAsAboveTheClientsFoot) {
  SDrawWindowMetrics m = Workspace();
  // The edge is kept free on the right and at the foot: 2 pixels across and 3 down.
  m.Edge = sSize{2, 3};
  // Without the status bar: the client's foot less the edge.
  EXPECT_EQ(moveInsideWorkspace(sBox{{{950, 600, 100, 150}}}, m).y, 600 - (750 - 697));
  // The foot limit is 700 - 3 = 697, so a foot at 750 moves up 53 to 547; the right limit is 998,
  // so 1050 moves left 52 to 898.
  EXPECT_EQ(moveInsideWorkspace(sBox{{{950, 600, 100, 150}}}, m).x, 950 - (1050 - 998));
  // With it: the bar's top less the edge, not the bar's top alone.
  m.StatusBarVisible = true;
  m.StatusBarTop = 680;
  // With the bar the limit is 680 - 3 = 677, so a foot at 680 moves up 3 to 597.
  EXPECT_EQ(moveInsideWorkspace(sBox{{{10, 600, 100, 80}}}, m).y, 600 - (680 - 677));
  EXPECT_EQ(moveInsideWorkspace(sBox{{{10, 597, 100, 80}}}, m).y, 597) << "exactly fits";
}

// The counter is 2 and there are three children, so the placement lands two steps on from the tool
// window, yet the counter must still read 2 after creation.
TEST_F(DrawWindowLifecycle, FormCreatePlacesWithoutAdvancingTheCascade) {
  SetCascadeCounter(2);
  surface_.metrics = Workspace();
  surface_.metrics.ChildCount = 3;
  window_->FormCreate();
  EXPECT_EQ(surface_.boundsSet, 1);
  // 200 for the tool window plus two 24-pixel steps.
  EXPECT_EQ(surface_.bounds.x, 200 + 48);
  EXPECT_EQ(CascadeCounter(), 2);
  // Placing the window must not mark the document modified.
  EXPECT_FALSE(window_->paper()->Modified());
}

TEST_F(DrawWindowLifecycle, FormCreateUndoesAWrappedCascadeToItsLastPlace) {
  SetCascadeCounter(6);
  surface_.metrics = Workspace();
  surface_.metrics.ChildCount = 2;
  window_->FormCreate();
  // A counter of 6 places the window six steps on: 200 + 144 = 344.
  EXPECT_EQ(surface_.bounds.x, 200 + 6 * 24);
  EXPECT_EQ(CascadeCounter(), 6) << "the placement wrapped to 0; undone it is 6 again";
}

}  // namespace

namespace {

// The window's timer moves the stripes the view draws, only while a mask is
// shown.
TEST_F(DrawWindowLifecycle, AntsTimerAdvancesTheViewsStripes) {
  TPaper& paper = *window_->paper();
  // A tick before any mask is shown leaves the stripe offset at 0.
  window_->Input().Timer1Timer();
  EXPECT_EQ(window_->View().Ants().FAntsOffset, 0);
  CMaskData* mask = paper.getActiveMaskData();
  ASSERT_NE(mask, nullptr);
  ASSERT_TRUE(mask->createMask(40, 30));
  ASSERT_TRUE(paper.eventMaskVisible(true, false));
  // Once the mask is visible, nine ticks must move the offset by exactly one.
  for (int32_t i = 0; i < 9; ++i)
    window_->Input().Timer1Timer();
  EXPECT_EQ(window_->View().Ants().FAntsOffset, 1);
}

}  // namespace

namespace {

// A distance on the view scaled to the canvas uses the view's own angle, so
// a half turn maps exactly.
TEST_F(DrawWindowLifecycle, CanvasScaleUsesTheViewsExactHalfTurn) {
  // At 180 degrees the rotation is an exact half turn, so both axes just flip sign.
  window_->SetViewDegree(180);
  const double z = window_->zoom();
  const TPoint d = window_->Input().convToCanvasScale(TPoint{10, 10});
  // int32_t truncates toward zero, matching how the expected value is derived from the zoom.
  EXPECT_EQ(d.x, int32_t(z * -10));
  EXPECT_EQ(d.y, int32_t(z * -10));
}

}  // namespace

namespace {

// A colour and opacity chosen in the tool window reach the document's stroke
// manager and renderer when an edit command is let through, and not while
// the guard refuses it.
TEST_F(DrawWindowLifecycle, AnAcceptedEditGuardBringsTheStrokeManagerToThePensSettings) {
  // The shell provides the stroke settings and renderer that the tool window's pen choices are
  // written to.
  testsupport::CStrokeShell shell;
  TPaper& paper = *window_->paper();
  ASSERT_TRUE(paper.startPaintModeQR5());
  paper.setActiveObject();
  const CStrokeMngr5& manager = *paper.StrokeMngr5();
  // A first accepted command syncs the defaults, and opacity then reads 1000.
  ASSERT_TRUE(window_->canAcceptEditCmd(false, false, false, true));
  ASSERT_EQ(manager.param().opaque, 1000);

  shell.stroke.SetDrawColor(0x00123456u);
  shell.stroke.setOpaque(0.5f);
  // While loading, the guard refuses, and the new colour and opacity must not reach the manager or
  // renderer.
  window_->FLoadingFromFile = true;
  EXPECT_FALSE(window_->canAcceptEditCmd(false, false, false, true));
  EXPECT_EQ(manager.param().opaque, 1000) << "a refused command synchronises nothing";
  EXPECT_NE(shell.render5.getFgColor(), 0x00123456u);

  window_->FLoadingFromFile = false;
  EXPECT_TRUE(window_->canAcceptEditCmd(false, false, false, true));
  // Opacity 0.5 appears in the manager on a 0-1000 scale, as 500.
  EXPECT_EQ(manager.param().opaque, 500);
  EXPECT_EQ(shell.render5.getFgColor(), 0x00123456u);
}

// The writers' window: taken on activation and by the render run, kept over
// a document swap, given up by its holder only, and never left pointing at
// a document that is gone.
TEST_F(DrawWindowLifecycle, TheWriterRoleIsHeldByOneWindowAndNeverOutlivesItsDocument) {
  // No window holds the writer role before activation.
  ASSERT_EQ(GetPixelWriterWindow(), nullptr);
  window_->FormActivate();
  const IPixelWriterDocument* first = GetPixelWriterWindow();
  ASSERT_NE(first, nullptr);

  // A second window taking the role replaces the first as the holder.
  auto other = std::make_unique<TDrawWindow>(settings_);
  other->TakeWriterRole();
  const IPixelWriterDocument* second = GetPixelWriterWindow();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // A release by a window that no longer holds the role changes nothing.
  window_->ReleaseWriterRole();
  EXPECT_EQ(GetPixelWriterWindow(), second) << "the other window's role is left alone";

  // Attaching a fresh document to the holder keeps a non-null holder.
  ASSERT_TRUE(other->AttachPaper(TPaper::Create(other.get())));
  const IPixelWriterDocument* swapped = GetPixelWriterWindow();
  EXPECT_NE(swapped, nullptr) << "the holder keeps the role for its new document";
  // Destroying the holding window must clear the role, and so must FormDestroy below.
  other.reset();
  EXPECT_EQ(GetPixelWriterWindow(), nullptr);

  window_->TakeWriterRole();
  window_->FormDestroy();
  EXPECT_EQ(GetPixelWriterWindow(), nullptr);
}

}  // namespace

namespace {

// A screen of 100 x 80 client pixels with 16-pixel scroll bars.
class CBarsHost final : public IPaperViewHost {
 public:
  // With 16-pixel bars in a 100 x 80 client the size box spans x 84 to 99 and y 64 to 79.
  [[nodiscard]] sSize ClientSize() const override { return sSize{100, 80}; }
  [[nodiscard]] sSize ScrollBarSize() const override { return sSize{16, 16}; }
  [[nodiscard]] bool showScrollBar() const override { return bars; }
  bool bars = true;
};

// Over the size box between the scroll bars the window shows the diagonal
// size cursor, and the tool's again once the pointer leaves it; without
// scroll bars there is no size box.
TEST_F(DrawWindowLifecycle, TheSizeBoxShowsTheDiagonalSizeCursor) {
  CBarsHost host;
  window_->SetViewHost(host);
  // The view rereads the host, so the bars and the size box follow the host's settings.
  window_->View().resetScrollBars();
  ASSERT_TRUE(window_->View().ScrollBarsVisible());
  const SDrawWindowCursor tool = window_->ChooseCursor(false);
  ASSERT_NE(tool.Kind, EDrawWindowCursor::SizeDiagonal);
  // Sets the tool cursor first so each move below starts from a known cursor.
  window_->UpdateControls(10, 10);
  const struct {
    TPoint at;
    bool size;
  } moves[] = {{{10, 10}, false}, {{84, 64}, true},  {{99, 79}, true}, {{83, 70}, false},
               {{90, 63}, false}, {{90, 70}, true},  {{50, 40}, false}};
  // 83 is one pixel left of the box and 63 one pixel above it, so both show the tool cursor.
  for (const auto& m : moves) {
    window_->WMMouseMove(m.at.x, m.at.y);
    EXPECT_EQ(surface_.cursor.Kind == EDrawWindowCursor::SizeDiagonal, m.size)
        << m.at.x << ", " << m.at.y;
    // Off the box the whole cursor must equal the tool's, not merely differ from the size kind.
    if (!m.size) {
      EXPECT_EQ(surface_.cursor, tool) << m.at.x << ", " << m.at.y;
    }
  }
  // A refresh of the cursor (a key, the end of a move) keeps it over the box.
  window_->UpdateControls(90, 70);
  EXPECT_EQ(surface_.cursor.Kind, EDrawWindowCursor::SizeDiagonal);

  // Without bars the same point is just canvas, so the tool cursor returns.
  host.bars = false;
  window_->View().resetScrollBars();
  window_->WMMouseMove(90, 70);
  EXPECT_EQ(surface_.cursor, tool);
}

}  // namespace
