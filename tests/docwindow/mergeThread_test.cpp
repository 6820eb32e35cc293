// The window's merge thread on real documents. The threads are ordered by
// latches in the thread's band observer, never by time: a test holds the
// thread inside a band, acts on the UI side, then lets it go on. The window
// is a headless one whose queued UI calls the test runs itself.
#include "main/docwindow/mergeThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "main/docwindow/paperView.h"
#include "main/docwindow/uiCallQueue.h"
#include "tests/docwindow/mergeThreadTestSupport.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/rectConvert.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "support/boxes.h"
#include "tests/paper/paperEventTestPaper.h"
#include "tests/paper/paperStrokeTestDoc.h"

namespace {

using testsupport::BoxText;
using testsupport::CFirstBandHold;
using testsupport::FullComposite;
using testsupport::Levels;
using testsupport::NothingPending;
using testsupport::SBandStep;
using testsupport::SLatch;
using testsupport::WaitForPasses;
using testsupport::EStrokeTool;
using testsupport::RectText;
using testsupport::SEventPaper;
using testsupport::SStrokeDoc;

// The window as the merge thread sees it: its view (a real one, whose
// resampling takes the thread's lock) shows level `level` in a viewport of
// `viewport`'s size, and merges and reads that level the way a screen's view
// does; every call is written down.
class SMergeWindow final : public IMergeThreadWindow {
 public:
  explicit SMergeWindow(TPaper& APaper) : paper_(APaper) { view_.SetPaper(&APaper); }

  void PostToUIThread(std::function<void()> ACall) override { queue.Post(std::move(ACall)); }
  void UpdatePaperView(const sBox* AViewBox, bool AUpdateAnts) override {
    calls.push_back(AViewBox == nullptr && AUpdateAnts ? "UpdatePaperView(all, ants)"
                                                       : "UpdatePaperView");
    ShowLevel();
    view_.UpdatePaperView(AViewBox, AUpdateAnts);
  }
  void BltPaperView(const sBox* AViewBox) override {
    calls.push_back(AViewBox == nullptr ? "BltPaperView(all)" : "BltPaperView");
    ShowLevel();
    view_.BltPaperView(AViewBox);
  }
  void displayClientView(const sBox* AViewBox) override {
    calls.push_back(AViewBox == nullptr ? "displayClientView(all)" : "displayClientView");
  }
  void WMMergeDone() override {
    calls.push_back("WMMergeDone");
    ShowLevel();
    view_.BltPaperView();
  }
  [[nodiscard]] int32_t ViewMipmapIndex() const override { return level; }
  [[nodiscard]] sBox ViewportPaperBox() const override { return viewport; }
  [[nodiscard]] sBox PaperRectToViewBox(const sRect& ARect) const override {
    return SRectToSBox(ARect);
  }
  void ShowMergeWarning(const std::string& AMessage) override {
    calls.push_back("warning " + AMessage);
  }
  void UpdateNavigatorView() override { calls.push_back("UpdateNavigatorView"); }
  void SetDisplaySize() override { calls.push_back("SetDisplaySize"); }
  void ClearStopMergeFlag() override { paper_.SetStopMergeFlag(false); }
  void UpdateToolLists(bool AWithPlayViews) override {
    calls.push_back(AWithPlayViews ? "UpdateToolLists(play)" : "UpdateToolLists");
  }
  void ProcessMessages() override {
    if (onMessages) onMessages();
    (void)queue.RunPending();
  }

  // The calls made since the last look, and forgotten.
  std::vector<std::string> TakeCalls() {
    (void)queue.RunPending();
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }

  TWindowMerge* merge = nullptr;
  TUICallQueue queue;
  std::vector<std::string> calls;
  std::function<void()> onMessages;
  int32_t level = 0;
  sBox viewport{0, 0, 0, 0};

 private:
  class SViewHost final : public IPaperViewHost {
   public:
    explicit SViewHost(SMergeWindow& AWindow) : window_(AWindow) {}
    [[nodiscard]] sSize ClientSize() const override {
      return sSize{window_.viewport.w, window_.viewport.h};
    }
    [[nodiscard]] std::unique_lock<std::mutex> LockMergedLevels() override {
      return std::unique_lock(window_.merge->Thread().LevelsMutex());
    }

   private:
    SMergeWindow& window_;
  };

  // The view zoomed to show `level` over the viewport, when either changed.
  void ShowLevel() {
    if (shownLevel_ == level && shownViewport_.w == viewport.w && shownViewport_.h == viewport.h)
      return;
    shownLevel_ = level;
    shownViewport_ = viewport;
    view_.resetScrollBars();
    view_.ChangeZoom(kViewScale100 >> level, false, nullptr, false);
  }

  TPaper& paper_;
  SViewHost host_{*this};
  TPaperView view_{host_};
  int32_t shownLevel_ = -1;
  sBox shownViewport_{0, 0, 0, 0};
};

// A document of kW x kH (level 0 in three of the thread's bands) with a
// painted layer, every level composited.
constexpr int32_t kW = 300;
constexpr int32_t kH = 600;

struct SDoc {
  SDoc() {
    doc.Paint(0, sBox{0, 0, kW, kH}, 0xFF406080u);
    (void)FullComposite(doc.paper);
  }
  // A patch of colour blitted into layer 0 through the document.
  void Patch(const sBox& ABox, Cardinal AColour) {
    TMTC patch(ABox.w, ABox.h);
    patch.fillAll(AColour);
    ASSERT_TRUE(doc.paper.bltToLayer(0, patch, ABox.x, ABox.y, 255));
  }
  SEventPaper doc{kW, kH};
};

// Two edits in quick succession: the second request comes while the first
// pass is inside its first band. The first pass stops after that band, and
// the next merges the union of both rectangles: the levels are then byte for
// byte those of a synchronous merge of the union, and of a full composite.
TEST(MergeThread, TwoQuickRequestsMergeTheirUnion) {
  const sBox first{20, 150, 60, 40};
  const sBox second{200, 420, 50, 50};
  const sBox viewport{0, 0, 100, 100};

  SDoc a;
  SMergeWindow window(a.doc.paper);
  window.viewport = viewport;
  TWindowMerge merge(window, &a.doc.paper, 0);
  window.merge = &merge;

  CFirstBandHold hold;
  hold.Watch(merge);

  // The window merges what it shows itself, then hands the change over.
  a.Patch(first, 0xFFFF0000u);
  a.doc.paper.UpdateMergedImage(0, &viewport);
  merge.StartMergeThread(first, false);
  hold.inBand.Wait();
  a.Patch(second, 0xFF00FF00u);
  a.doc.paper.UpdateMergedImage(0, &viewport);
  merge.StartMergeThread(second, false);
  hold.goOn.Open();
  WaitForPasses(merge);

  const sRect both{20, 150, 250, 470};
  const sRect pending = merge.Thread().UpdatePaperRect();
  EXPECT_EQ(RectText(pending), RectText(both));
  {
    const std::vector<SBandStep> steps = hold.Steps();
    // Both changes lie below the viewport (the second also right of it): at
    // level 0 a pass merges the part right of the viewport and the band from
    // the viewport's bottom down. The first pass: that one band begun and
    // ended; the second pass the union's.
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(steps[0].step, EMergeStep::BandBegin);
    EXPECT_EQ(steps[0].level, 0);
    EXPECT_EQ(BoxText(steps[0].box), BoxText(sBox{20, 100, 60, 90}));
    EXPECT_EQ(steps[1].step, EMergeStep::BandEnd);
    EXPECT_EQ(steps[2].step, EMergeStep::BandBegin);
    std::vector<std::string> level0;
    for (size_t i = 2; i < steps.size(); ++i)
      if (steps[i].level == 0 && steps[i].step == EMergeStep::BandBegin)
        level0.push_back(BoxText(steps[i].box));
    // Cut where the document's compose bands are cut (multiples of 256 rows).
    EXPECT_EQ(level0, (std::vector<std::string>{
                          BoxText(sBox{100, 150, 150, 106}), BoxText(sBox{100, 256, 150, 214}),
                          BoxText(sBox{20, 100, 230, 156}), BoxText(sBox{20, 256, 230, 214})}));
  }
  for (int32_t k = 0; k < kMergeLevelCount; ++k)
    EXPECT_TRUE(merge.DoneMerge(k)) << k;
  EXPECT_TRUE(NothingPending(a.doc.paper)) << "a reduced level was left to its reader";
  const std::vector<Cardinal> threaded = Levels(a.doc.paper);

  SDoc b;
  b.Patch(first, 0xFFFF0000u);
  b.Patch(second, 0xFF00FF00u);
  const sBox unionBox = SRectToSBox(both);
  b.doc.paper.UpdateMergedImages(&unionBox);
  for (int32_t k = 1; k < TPaper::kViewLevelCount; ++k)
    (void)b.doc.paper.GetMergedImage(k);
  EXPECT_TRUE(threaded == Levels(b.doc.paper)) << "not the synchronous merge of the union";
  EXPECT_TRUE(threaded == FullComposite(b.doc.paper)) << "not the full composite";

  // The navigator heard of each pass, the one cut short too; the view was
  // not asked to be shown.
  const std::vector<std::string> calls = window.TakeCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "UpdateNavigatorView"), 2);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "WMMergeDone"), 0);
}

// StopMergeThread sets the stop flag, keeps the window's messages running
// and ignores paint requests while it waits; the band in progress finishes
// and no other band begins. The rest is merged by the next request, whose
// rectangle joins the one left unmerged.
TEST(MergeThread, StopMergeThreadReturnsAfterTheBandInProgress) {
  SDoc a;
  SMergeWindow window(a.doc.paper);
  TWindowMerge merge(window, &a.doc.paper, 0);
  window.merge = &merge;

  CFirstBandHold hold;
  hold.Watch(merge);
  a.Patch(sBox{10, 10, 280, 580}, 0xFF102030u);
  merge.StartMergeThread(nullptr, false);
  hold.inBand.Wait();

  bool stopSeen = false;
  bool paintIgnored = false;
  bool released = false;
  window.onMessages = [&] {
    if (released) return;
    released = true;
    stopSeen = a.doc.paper.StopMergeFlag();
    paintIgnored = merge.ThroughWMPaint();
    hold.goOn.Open();
  };
  merge.StopMergeThread();
  EXPECT_TRUE(stopSeen);
  EXPECT_TRUE(paintIgnored);
  EXPECT_FALSE(merge.ThroughWMPaint());
  EXPECT_FALSE(a.doc.paper.StopMergeFlag());
  EXPECT_TRUE(merge.ThreadUpdateEvent().IsSet());
  {
    const std::vector<SBandStep> steps = hold.Steps();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].step, EMergeStep::BandBegin);
    EXPECT_EQ(steps[1].step, EMergeStep::BandEnd);
    EXPECT_EQ(steps[0].level, 0);
  }
  EXPECT_FALSE(merge.DoneMerge(0));
  (void)window.TakeCalls();

  // A small change now: the whole paper is still owed and is merged with it.
  window.onMessages = nullptr;
  merge.StartMergeThread(sBox{0, 0, 4, 4}, false);
  WaitForPasses(merge);
  EXPECT_EQ(RectText(merge.Thread().UpdatePaperRect()), RectText(sRect{0, 0, kW, kH}));
  const std::vector<Cardinal> threaded = Levels(a.doc.paper);
  EXPECT_TRUE(threaded == FullComposite(a.doc.paper));
}

// A pass that ended before a stop queues its clear of the stop flag; when the
// stopping window runs that clear while it waits, the pass running now must
// still stop after its band.
TEST(MergeThread, AnEarlierPassesClearDoesNotCancelALaterStop) {
  SDoc a;
  SMergeWindow window(a.doc.paper);
  TWindowMerge merge(window, &a.doc.paper, 0);
  window.merge = &merge;
  merge.StartMergeThread(sBox{0, 0, 4, 4}, false);
  WaitForPasses(merge);
  ASSERT_GT(window.queue.Pending(), 0u) << "the first pass's calls wait for the UI thread";

  CFirstBandHold hold;
  hold.Watch(merge);
  a.Patch(sBox{10, 10, 280, 580}, 0xFF102030u);
  merge.StartMergeThread(nullptr, false);
  hold.inBand.Wait();
  bool released = false;
  window.onMessages = [&] {
    if (released) return;
    released = true;
    // The first pass's calls, its clear among them, run before the band
    // held goes on.
    (void)window.queue.RunPending();
    hold.goOn.Open();
  };
  merge.StopMergeThread();
  {
    const std::vector<SBandStep> steps = hold.Steps();
    EXPECT_EQ(steps.size(), 2u) << "the pass went on past its band";
  }
  EXPECT_FALSE(a.doc.paper.StopMergeFlag());
  window.onMessages = nullptr;
  (void)window.TakeCalls();
  // The clear of the stopped pass comes after the stop: it clears a flag the
  // stop no longer holds.
  EXPECT_FALSE(a.doc.paper.StopMergeFlag());
}

// A stop while a request waits behind a running pass: the request is not
// begun after the stop (the window may swap the document next), whether the
// window stops the thread or the document only raises its stop flag; no band
// runs under the stop flag, and the rectangle stays owed to the next request.
TEST(MergeThread, NoBandRunsAfterAStop) {
  enum class EStop : uint8_t { Window, DocumentFlag };
  for (const EStop stop : {EStop::Window, EStop::DocumentFlag}) {
    SCOPED_TRACE(stop == EStop::Window ? "StopMergeThread" : "the document's stop flag");
    SDoc a;
    SMergeWindow window(a.doc.paper);
    TWindowMerge merge(window, &a.doc.paper, 0);
    window.merge = &merge;

    std::mutex stepsMutex;
    std::vector<SBandStep> steps;
    SLatch atBandEnd;
    SLatch goOn;
    merge.Thread().SetBandObserver([&](EMergeStep AStep, int32_t ALevel, const sBox& ABox) {
      bool firstEnd = false;
      {
        const std::lock_guard lock(stepsMutex);
        steps.push_back(SBandStep{AStep, ALevel, ABox});
        firstEnd = steps.size() == 2;
      }
      if (firstEnd) {
        atBandEnd.Open();
        goOn.Wait();
      }
    });
    a.Patch(sBox{10, 10, 280, 580}, 0xFF102030u);
    merge.StartMergeThread(nullptr, false);
    atBandEnd.Wait();
    // A second request waits while the first pass is inside its band.
    merge.StartMergeThread(sBox{0, 0, 4, 4}, false);
    if (stop == EStop::Window) {
      window.onMessages = [&] { goOn.Open(); };
      merge.StopMergeThread();
      window.onMessages = nullptr;
      EXPECT_FALSE(merge.Thread().StartMergeEvent().IsSet()) << "a request is left to begin";
      EXPECT_TRUE(merge.ThreadUpdateEvent().IsSet());
    } else {
      a.doc.paper.SetStopMergeFlag(true);
      goOn.Open();
      WaitForPasses(merge);
      a.doc.paper.SetStopMergeFlag(false);
    }
    {
      const std::lock_guard lock(stepsMutex);
      EXPECT_EQ(steps.size(), 2u) << "a band ran after the stop";
    }
    EXPECT_FALSE(merge.DoneMerge(0));
    (void)window.TakeCalls();

    merge.Thread().SetBandObserver(nullptr);
    merge.StartMergeThread(sBox{0, 0, 4, 4}, false);
    WaitForPasses(merge);
    EXPECT_EQ(RectText(merge.Thread().UpdatePaperRect()), RectText(sRect{0, 0, kW, kH}));
    EXPECT_TRUE(Levels(a.doc.paper) == FullComposite(a.doc.paper));
  }
}

// During a playback no thread runs: the request merges every level at once
// and refreshes the tool window's lists with the playback's views.
TEST(MergeThread, DuringPlaybackTheRequestMergesAtOnce) {
  SDoc a;
  SMergeWindow window(a.doc.paper);
  TWindowMerge merge(window, &a.doc.paper, 0);
  window.merge = &merge;
  bool banded = false;
  merge.Thread().SetBandObserver([&](EMergeStep, int32_t, const sBox&) { banded = true; });
  merge.SetEventPlaying(true);
  a.Patch(sBox{100, 300, 30, 30}, 0xFFFFFFFFu);
  merge.StartMergeThread(sBox{100, 300, 30, 30}, true);
  EXPECT_FALSE(merge.Thread().StartMergeEvent().IsSet());
  EXPECT_EQ(window.TakeCalls(), std::vector<std::string>{"UpdateToolLists(play)"});
  for (int32_t k = 1; k < TPaper::kViewLevelCount; ++k)
    (void)a.doc.paper.GetMergedImage(k);
  const std::vector<Cardinal> merged = Levels(a.doc.paper);
  EXPECT_TRUE(merged == FullComposite(a.doc.paper));
  WaitForPasses(merge);
  EXPECT_FALSE(banded);
}

// The message that the view's level is merged comes only when the window
// asked for it (a zoom or a resize while the level was not merged), once,
// after the level is done; the navigator hears of every pass, or is told the
// new size when the preview is to be resized.
TEST(MergeThread, TheViewIsShownWhenItsLevelIsDoneOnlyWhenAsked) {
  SDoc a;
  SMergeWindow window(a.doc.paper);
  window.level = 2;
  window.viewport = sBox{0, 0, 40, 40};
  TWindowMerge merge(window, &a.doc.paper, 0);
  window.merge = &merge;
  merge.SetThreadViewIndex();
  EXPECT_EQ(merge.Thread().ViewMipmapIndex(), 2);

  merge.StartMergeThread(sBox{0, 0, 8, 8}, true);
  WaitForPasses(merge);
  EXPECT_EQ(window.TakeCalls(),
            (std::vector<std::string>{"UpdateToolLists", "UpdateNavigatorView"}));

  merge.Thread().SetUpdateViewFlag();
  merge.Thread().markResizePreview(true);
  merge.StartMergeThread(sBox{0, 0, 8, 8}, false);
  WaitForPasses(merge);
  EXPECT_EQ(window.TakeCalls(),
            (std::vector<std::string>{"WMMergeDone", "SetDisplaySize"}));
  EXPECT_FALSE(merge.Thread().UpdateViewFlag());

  // The view-only mode shows the whole view with its ants, and nothing else
  // of the document is merged.
  bool banded = false;
  merge.Thread().SetBandObserver([&](EMergeStep, int32_t, const sBox&) { banded = true; });
  merge.SetThreadUpdateMode(umViewOnly);
  merge.StartMergeThread(sBox{0, 0, 8, 8}, false);
  WaitForPasses(merge);
  EXPECT_EQ(window.TakeCalls(), (std::vector<std::string>{"UpdatePaperView(all, ants)",
                                                          "displayClientView(all)",
                                                          "UpdateNavigatorView"}));
  EXPECT_FALSE(banded);
}

// The transform pass without a free transform: a request in that mode
// merges nothing, leaves every level not done and only refreshes the
// navigator.
TEST(MergeThread, TransformPassWithoutATransformMergesNothing) {
  SDoc a;
  SMergeWindow window(a.doc.paper);
  TWindowMerge merge(window, &a.doc.paper, 0);
  window.merge = &merge;
  bool banded = false;
  merge.Thread().SetBandObserver([&](EMergeStep, int32_t, const sBox&) { banded = true; });
  merge.SetThreadUpdateMode(umTransform);
  merge.StartMergeThread(sBox{0, 0, 50, 50}, false);
  WaitForPasses(merge);
  EXPECT_FALSE(banded);
  for (int32_t k = 0; k < kMergeLevelCount; ++k)
    EXPECT_FALSE(merge.DoneMerge(k)) << k;
  EXPECT_EQ(window.TakeCalls(), std::vector<std::string>{"UpdateNavigatorView"});
}

// The pending rectangle: replaced while every level is merged, grown while
// one is not; empty rectangles are ignored and none means the whole paper.
TEST(MergeThread, TheChangedRectangleIsReplacedOrGrown) {
  SDoc a;
  SMergeWindow window(a.doc.paper);
  TWindowMerge merge(window, &a.doc.paper, 0);
  window.merge = &merge;
  TUpdateMergedImageThread& t = merge.Thread();
  const sRect r1{10, 10, 20, 20};
  const sRect r2{50, 5, 60, 15};
  const sRect empty{30, 30, 30, 40};
  struct SCase {
    bool allDone;
    const sRect* add;
    sRect expected;
  };
  const SCase cases[] = {
      {true, &r2, r2},                        // replaced
      {false, &r2, sRect{10, 5, 60, 20}},     // grown
      {false, &empty, r1},                    // ignored
      {true, nullptr, sRect{0, 0, kW, kH}},   // the whole paper
      {false, nullptr, sRect{0, 0, kW, kH}},  // grown to it
  };
  for (const SCase& c : cases) {
    t.SetAllDoneMerge(true);
    t.SetUpdatePaperRect(&r1);
    t.SetAllDoneMerge(c.allDone);
    t.SetUpdatePaperRect(c.add);
    EXPECT_EQ(RectText(t.UpdatePaperRect()), RectText(c.expected));
  }
  // Level 7 is no level: it reads merged and cannot be changed.
  t.SetDoneMerge(7, false);
  EXPECT_TRUE(t.DoneMerge(7));
}

// Strokes of every engine (painting straight into the flow image), undo and
// redo, layers added, filled and deleted, all on the UI thread while passes
// run: clean under ThreadSanitizer, and once the passes are through, every
// level is the composite of the final document.
TEST(MergeThread, StrokesUndoAndLayerDeletionDuringPassesStayClean) {
  constexpr int32_t kSide = 256;
  SStrokeDoc d(kSide, kSide);
  TPaper& p = d.paper();
  TFlowImage& flow = d.flow();
  (void)FullComposite(p);
  SMergeWindow window(p);
  window.level = 1;
  window.viewport = sBox{0, 0, 64, 64};
  TWindowMerge merge(window, &p, 0);
  window.merge = &merge;
  merge.SetThreadViewIndex();

  struct SUse {
    ePaintLevel level;
    EStrokeTool tool;
  };
  const SUse uses[] = {{PAINT_LEVEL_Qr5, EStrokeTool::kAirBrush},
                       {PAINT_LEVEL_Qr5, EStrokeTool::kWaterColour},
                       {PAINT_LEVEL_Qr4, EStrokeTool::kAirBrush},
                       {PAINT_LEVEL_Qr2, EStrokeTool::kAirBrush}};
  const auto handOver = [&] {
    p.UpdateMergedImage(window.level, &window.viewport);
    // The view reads its level while the thread may be compositing it, and
    // asks to be shown again when the level is done.
    window.BltPaperView(nullptr);
    merge.Thread().SetUpdateViewFlag();
    merge.StartMergeThread(&p.LastUpdateRect(), true);
    (void)window.queue.RunPending();
  };
  for (int32_t round = 0; round < 4; ++round) {
    for (const SUse& u : uses) {
      d.Use(u.level, u.tool);
      const Single y = Single(16 + 50 * round);
      ASSERT_TRUE(d.Paint(SStrokeDoc::Line(8.0f, y, 248.0f, y + 30.0f, 20)));
      handOver();
    }
    ASSERT_TRUE(p.eventLayerAdd(&flow, LM_STD, true));
    const int32_t added = p.ActiveLayer();
    TMTC patch(90, 70);
    patch.fillAll(0xA0000000u | uint32_t(0x203040 * (round + 1)));
    EXPECT_TRUE(p.bltToLayer(added, patch, 30 + 20 * round, 100, 255));
    handOver();
    EXPECT_TRUE(d.doc().Undo1());
    handOver();
    EXPECT_TRUE(d.doc().Redo1());
    handOver();
    ASSERT_TRUE(p.doLayerDelete(&flow, added, true));
    handOver();
    merge.SetThreadViewIndex();
  }
  WaitForPasses(merge);
  merge.StartMergeThread(nullptr, false);
  WaitForPasses(merge);
  (void)window.TakeCalls();
  EXPECT_TRUE(NothingPending(p));
  const std::vector<Cardinal> threaded = Levels(p);
  EXPECT_TRUE(threaded == FullComposite(p));
}

}  // namespace
