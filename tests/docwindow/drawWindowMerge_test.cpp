// The document window's own merge thread: started once the window has a UI
// thread, fed by the window's edits, shown through the window's real view,
// stopped before its document goes. The UI thread is a queue the tests run.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "bench/support/paperBuilder.h"
#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/raster/rectConvert.h"
#include "main/raster/tmtc.h"
#include "tests/docwindow/mergeThreadTestSupport.h"

namespace {

using testsupport::FullComposite;
using testsupport::Levels;
using testsupport::NothingPending;
using testsupport::SLatch;
using testsupport::WaitForPasses;

constexpr int32_t kSide = 256;

// A screen of 64 x 64 client pixels that counts its repaints.
class SScreen final : public TDrawWindowViewHost {
 public:
  [[nodiscard]] sSize ClientSize() const override { return sSize{64, 64}; }
  void Repaint() override { ++repaints; }
  int32_t repaints = 0;
};

// A window on the screen with a painted document of kSide x kSide, fitted
// into the viewport (level 2), its thread running on the queue.
struct SWindow {
  SWindow() {
    window = std::make_unique<TDrawWindow>(settings);
    window->SetViewHost(screen);
    std::unique_ptr<TPaper> paper = papersupport::MakePaper(kSide, kSide);
    EXPECT_NE(paper, nullptr);
    EXPECT_TRUE(window->AttachPaper(std::move(paper)));
    window->SetUIThread(ui);
    window->afterLoadFile();
    (void)FullComposite(Paper());
  }
  TPaper& Paper() { return *window->paper(); }
  TWindowMerge& Merge() { return *window->Merge(); }
  void Patch(const sBox& ABox, Cardinal AColour) {
    TMTC patch(ABox.w, ABox.h);
    patch.fillAll(AColour);
    ASSERT_TRUE(Paper().bltToLayer(0, patch, ABox.x, ABox.y, 255));
  }
  // Holds the next pass inside its first band until goOn opens.
  void HoldFirstBand() {
    Merge().Thread().SetBandObserver([this](EMergeStep AStep, int32_t, const sBox&) {
      bool first = false;
      {
        const std::lock_guard lock(stepsMutex);
        first = ++steps == 1;
      }
      if (first && AStep == EMergeStep::BandBegin) {
        inBand.Open();
        goOn.Wait();
      }
    });
  }
  int32_t Steps() {
    const std::lock_guard lock(stepsMutex);
    return steps;
  }

  SRenderSettings settings;
  SScreen screen;
  TUICallQueue ui;
  std::unique_ptr<TDrawWindow> window;
  std::mutex stepsMutex;
  int32_t steps = 0;
  SLatch inBand;
  SLatch goOn;
};

// A render run has no UI thread: no thread runs, every level reads merged
// and a request merges nothing. Given a UI thread, the window runs its own.
TEST(WindowMergeThread, AWindowRunsItsThreadOnlyWithAUIThread) {
  SRenderSettings settings;
  TDrawWindow headless(settings);
  EXPECT_EQ(headless.Merge(), nullptr);
  for (int32_t k = 0; k < kMergeLevelCount; ++k)
    EXPECT_TRUE(headless.IsLevelMerged(k)) << k;
  headless.StartMergeThread(sRect{0, 0, 8, 8}, true, false);

  SWindow s;
  ASSERT_NE(s.window->Merge(), nullptr);
  EXPECT_EQ(s.Merge().Thread().ViewMipmapIndex(), 2) << "the view's level handed over";
}

// The end of a stroke hands its box to the window's thread, which merges
// every level; a view asking for a level not merged yet is shown again when
// the thread is through (the merge-done message).
TEST(WindowMergeThread, AStrokesEndIsMergedByTheThreadAndShown) {
  SWindow s;
  TDrawWindow& w = *s.window;
  s.HoldFirstBand();
  const sBox box{20, 30, 100, 180};
  s.Patch(box, 0xFFFF0000u);
  // The stroke merged and showed what is visible while it was drawn.
  w.View().UpdatePaperView(nullptr, false);
  w.StartMergeThread(SBoxToSRect(box), true, false);
  s.inBand.Wait();
  // The view shows all of level 2, which the thread marks done at once; it
  // holds the first band of level 1.
  EXPECT_TRUE(w.IsLevelMerged(2));
  EXPECT_FALSE(w.IsLevelMerged(1));
  // Zoomed in to level 1 meanwhile, the view waits for the thread.
  w.View().ChangeZoom(kViewScale100 / 2, false);
  EXPECT_TRUE(s.Merge().Thread().UpdateViewFlag());
  const int32_t repaints = s.screen.repaints;
  s.goOn.Open();
  WaitForPasses(s.Merge());
  EXPECT_GT(s.ui.RunPending(), 0u);
  EXPECT_FALSE(s.Merge().Thread().UpdateViewFlag());
  EXPECT_GT(s.screen.repaints, repaints) << "the merge-done message was not handled";
  for (int32_t k = 0; k < kMergeLevelCount; ++k)
    EXPECT_TRUE(w.IsLevelMerged(k)) << k;
  EXPECT_TRUE(NothingPending(s.Paper()));
  const std::vector<Cardinal> threaded = Levels(s.Paper());
  EXPECT_TRUE(threaded == FullComposite(s.Paper()));
}

// A new document: the thread stops after the band in progress, before the
// old document goes, and merges the new one from then on. The close query
// stops the thread and ends it; calls it queued are dropped.
TEST(WindowMergeThread, TheThreadStopsBeforeTheDocumentGoes) {
  SWindow s;
  TDrawWindow& w = *s.window;
  s.HoldFirstBand();
  s.Patch(sBox{0, 0, kSide, kSide}, 0xFF00FF00u);
  w.StartMergeThread(sRect{0, 0, kSide, kSide}, false, false);
  s.inBand.Wait();
  // Handled while the window waits for the thread.
  s.ui.Post([&s] { s.goOn.Open(); });
  std::unique_ptr<TPaper> next = papersupport::MakePaper(kSide / 2, kSide);
  ASSERT_TRUE(w.AttachPaper(std::move(next)));
  EXPECT_EQ(s.Steps(), 2) << "a band ran after the stop";
  EXPECT_TRUE(s.Merge().ThreadUpdateEvent().IsSet());
  (void)s.ui.RunPending();

  s.Merge().Thread().SetBandObserver(nullptr);
  w.afterLoadFile();
  s.Patch(sBox{10, 10, 100, 200}, 0xFF0000FFu);
  w.View().UpdatePaperView(nullptr, false);
  w.StartMergeThread(sRect{10, 10, 110, 210}, false, false);
  WaitForPasses(s.Merge());
  (void)s.ui.RunPending();
  const std::vector<Cardinal> threaded = Levels(s.Paper());
  EXPECT_TRUE(threaded == FullComposite(s.Paper()));

  w.StartMergeThread(sRect{0, 0, 8, 8}, false, false);
  (void)w.setModified(false);
  ASSERT_TRUE(w.FormCloseQuery());
  EXPECT_EQ(w.Merge(), nullptr);
}

// Calls queued for a window run only while it lives.
TEST(WindowMergeThread, QueuedCallsAreDroppedOnceTheWindowIsGone) {
  SWindow s;
  bool ran = false;
  s.window->PostToUIThread([&ran] { ran = true; });
  (void)s.ui.RunPending();
  EXPECT_TRUE(ran);
  ran = false;
  s.window->PostToUIThread([&ran] { ran = true; });
  // A pass that asks for the view to be shown queues calls too.
  s.window->SetUpdateViewFlag();
  s.window->StartMergeThread(sRect{0, 0, kSide, kSide}, true, false);
  WaitForPasses(*s.window->Merge());
  s.window.reset();
  EXPECT_GT(s.ui.RunPending(), 1u);
  EXPECT_FALSE(ran);
}

// Edits of every kind on the UI thread while passes run, the window's real
// view merging and resampling its level meanwhile (under the thread's lock):
// clean under ThreadSanitizer, and once the passes are through every level
// is the composite of the final document.
TEST(WindowMergeThread, TheViewReadsItsLevelWhilePassesRun) {
  SWindow s;
  TDrawWindow& w = *s.window;
  TPaper& p = s.Paper();
  TFlowImage& flow = p.FlowImage();
  const auto handOver = [&] {
    // As at the end of a stroke: the visible part merged and shown at once,
    // the rest left to the thread.
    w.View().UpdatePaperView(nullptr, true);
    w.UpdateView(false);
    w.StartMergeThread(p.LastUpdateRect(), true, false);
    (void)s.ui.RunPending();
  };
  for (int32_t round = 0; round < 4; ++round) {
    s.Patch(sBox{8 + 40 * round, 16, 60, 200}, 0xFF000000u | uint32_t(0x405060 * (round + 1)));
    p.SetLastUpdateRect(sRect{8 + 40 * round, 16, 68 + 40 * round, 216});
    handOver();
    ASSERT_TRUE(p.eventLayerAdd(&flow, LM_STD, true));
    const int32_t added = p.ActiveLayer();
    TMTC patch(90, 70);
    patch.fillAll(0xA0000000u | uint32_t(0x203040 * (round + 1)));
    EXPECT_TRUE(p.bltToLayer(added, patch, 30 + 20 * round, 100, 255));
    handOver();
    TRect rect{0, 0, 0, 0};
    udUpdateType type = 0;
    EXPECT_TRUE(p.eventLayerUndo(flow, p.ActiveLayer(), rect, type));
    handOver();
    EXPECT_TRUE(p.eventLayerRedo(flow, p.ActiveLayer(), rect, type));
    handOver();
    ASSERT_TRUE(p.doLayerDelete(&flow, added, true));
    handOver();
    w.View().ChangeZoom(round % 2 == 0 ? kViewScale100 / 2 : kViewScale100 / 4, false);
  }
  WaitForPasses(s.Merge());
  w.StartMergeThread(sRect{0, 0, kSide, kSide}, false, false);
  WaitForPasses(s.Merge());
  (void)s.ui.RunPending();
  EXPECT_TRUE(NothingPending(p));
  const std::vector<Cardinal> threaded = Levels(p);
  EXPECT_TRUE(threaded == FullComposite(p));
}

}  // namespace
