// Composites on a second thread, as the window's merge thread runs them,
// while the main thread edits the document through its own operations only
// (no lock taken by the test): recorded layer and set events, undo and redo,
// blits into a layer, the flow image's binds and copies, the paper colour.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "paperEventTestPaper.h"
#include "tests/paper/paperStrokeTestDoc.h"

namespace paper_compose_threads_test {
namespace {

using testsupport::EStrokeTool;
using testsupport::SEventPaper;
using testsupport::SStrokeDoc;

constexpr int32_t kW = 96;
constexpr int32_t kH = 64;

// Every view level of a equals the same level of b.
bool SameViews(const TPaper& a, const TPaper& b) {
  for (int32_t k = 0; k < TPaper::kViewLevelCount; ++k) {
    const TTC& va = *a.GetMergedImage(k);
    const TTC& vb = *b.GetMergedImage(k);
    if (va.Width() != vb.Width() || va.Height() != vb.Height()) return false;
    for (int32_t y = 0; y < va.Height(); ++y)
      for (int32_t x = 0; x < va.Width(); ++x)
        if (va.getColor(x, y) != vb.getColor(x, y)) return false;
  }
  return true;
}

// One round of edits, each through the document's operations.
void EditRound(SEventPaper& d, int32_t round) {
  TPaper& p = d.paper;
  TFlowImage& flow = p.FlowImage();
  ASSERT_TRUE(p.eventLayerAdd(&flow, LM_STD, true));
  const int32_t added = p.ActiveLayer();
  TMTC patch(20, 12);
  patch.fillAll(0xC0000000u | uint32_t(round * 0x0A1B2C));
  EXPECT_TRUE(p.bltToLayer(added, patch, 5 + round % 30, 3 + round % 20, 255));
  EXPECT_TRUE(p.EventLayerTrans(added, uint8_t(100 + round), true));
  EXPECT_TRUE(p.eventLayerCopy(&flow, added, true));
  (void)p.eventLayersetCreate(p.ActiveLayer(), LM_STD, "set", true);
  (void)p.EventMultipleLayersOpacity({0, added}, uint8_t(200 - round), true);
  (void)p.EventLayerInsert(&flow, added, 0, true);
  EXPECT_TRUE(p.SetFlow(flow, 0, true));
  EXPECT_TRUE(p.RefreshFlow(flow, 0, sRect{{{0, 0, 32, 32}}}, true));
  p.changePaperColor(0x00102030u * uint32_t(round % 5));
  // Back and forth through the history, then everything of the round gone.
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_TRUE(d.Undo1());
  for (int32_t i = 0; i < 2; ++i)
    EXPECT_TRUE(d.Redo1());
  while (p.getLayerCount() > 1)
    ASSERT_TRUE(p.doLayerDelete(&flow, p.getLayerCount() - 1, true));
}

TEST(PaperComposeThreads, CompositesStayCleanWhileTheDocumentsOwnOperationsChangeIt) {
  SEventPaper d(kW, kH);
  TPaper& p = d.paper;
  std::atomic<bool> done{false};
  std::thread merger([&] {
    while (!done.load()) {
      p.makeMergedImage();
      const sBox band{0, 20, kW, 9};
      p.UpdateMergedImages(&band);
      (void)p.GetMergedColor(TPoint{30, 10});
    }
  });
  for (int32_t round = 0; round < 100; ++round) {
    p.SetStopMergeFlag(round % 3 == 0);
    EditRound(d, round);
    p.SetStopMergeFlag(false);
  }
  done = true;
  merger.join();

  // The views end as a composite of the final document gives them.
  SEventPaper again(kW, kH);
  again.paper.changePaperColor(p.CanvasColor());
  TMTC layer0(kW, kH);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      layer0.pixelAt(x, y)->all = p.getLayerData(0)->Image()->getColor(x, y);
  ASSERT_TRUE(again.paper.bltToLayer(0, layer0, 0, 0, 255));
  again.paper.getLayerData(0)->SetOpacity(p.getLayerData(0)->Opacity());
  p.makeMergedImage();
  again.paper.makeMergedImage();
  EXPECT_TRUE(SameViews(p, again.paper));
}

// A merge thread waiting for the change lock never becomes idle, so a
// resize made while holding the lock (an undo that puts back another paper
// size, a replaced layer list) must not wait for it.
TEST(PaperComposeThreads, AResizeUnderTheChangeLockDoesNotWaitForTheMergeThread) {
  SEventPaper d(kW, kH);
  TPaper& p = d.paper;
  ASSERT_NE(TPaperTestHooks::Views(p).FThreadUpdateEvent, nullptr);
  TPaperTestHooks::Views(p).FThreadUpdateEvent->Reset();  // the merge thread is busy
  {
    const TPaperWriteLock change = p.lockForChange();
    EXPECT_TRUE(p.changePaperSize(p.FlowImage(), kW + 8, kH));
  }
  EXPECT_EQ(p.PaperSize().x, kW + 8);
  EXPECT_EQ(p.GetMergedImage(0)->Width(), kW + 8);
  TPaperTestHooks::Views(p).FThreadUpdateEvent->Set();
}

// Strokes whose dabs go straight into the flow image (the air brush and the
// water colour of every engine, the lines of levels 1 and 2) while a second thread
// composites the views and the eyedropper reads the merged colour, as the
// merge thread and the window do. The composites read the flow image the
// strokes write; the strokes must order their writes with those reads.
TEST(PaperComposeThreads, StrokesPaintingTheFlowImageStayCleanWhileAThreadComposites) {
  constexpr int32_t kSide = 128;
  SStrokeDoc d(kSide, kSide);
  TPaper& p = d.paper();
  std::atomic<bool> done{false};
  std::thread merger([&] {
    while (!done.load()) {
      const sBox band{0, 32, kSide, 64};
      p.UpdateMergedImage(0, &band);
      p.UpdateMergedImages(nullptr);
      (void)p.GetMergedImage(1);
      (void)p.GetMergedColor(TPoint{64, 64});
    }
  });
  struct SUse {
    ePaintLevel level;
    EStrokeTool tool;
  };
  const SUse uses[] = {{PAINT_LEVEL_Qr5, EStrokeTool::kAirBrush},
                       {PAINT_LEVEL_Qr5, EStrokeTool::kWaterColour},
                       {PAINT_LEVEL_Qr5, EStrokeTool::kPencil},
                       {PAINT_LEVEL_Qr4, EStrokeTool::kAirBrush},
                       {PAINT_LEVEL_Qr2, EStrokeTool::kAirBrush}};
  for (int32_t round = 0; round < 3; ++round)
    for (const SUse& u : uses) {
      d.Use(u.level, u.tool);
      const Single y = Single(20 + 18 * round);
      EXPECT_TRUE(d.Paint(SStrokeDoc::Line(10.0f, y, 118.0f, y + 40.0f, 24)));
    }
  // The oldest lines last: level 1 gives up the undo manager.
  d.Use(PAINT_LEVEL_Qr1, EStrokeTool::kAirBrush);
  EXPECT_TRUE(d.Paint(SStrokeDoc::Line(10.0f, 100.0f, 118.0f, 60.0f, 24)));
  done = true;
  merger.join();
}

}  // namespace
}  // namespace paper_compose_threads_test
