// The document window as filters see it: a run through the window shows the
// hourglass on the window's surface (and takes it down also when the filter
// fails), queues the merge of what changed on the window's merge thread,
// marks the document modified, repaints through the window's view and shows
// the program's error boxes through the main window; the filters of a record
// the window plays run in the window too.
#include "main/docwindow/drawWindowFilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "main/docfiles/paperEventFile.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/windowInput.h"
#include "main/filters/colorAdjust.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterReplay.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "support/fileTestDir.h"
#include "tests/support/windowDoubles.h"

namespace drawWindowFilters_test {

constexpr int32_t kW = 64;
constexpr int32_t kH = 48;

// Filters that give up half way: the first rows written, then the throw.
void WriteFirstRows(sFlt4Params& AParam) {
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < kW; ++x) AParam.layerTC->setPixel(x, y, 0xFF00FF00u);
}
bool WriteThenThrowBadAlloc(sFlt4Params* param, const void*, int32_t) {
  WriteFirstRows(*param);
  throw std::bad_alloc();
}
bool WriteThenThrowOther(sFlt4Params* param, const void*, int32_t) {
  WriteFirstRows(*param);
  throw std::runtime_error("broken");
}

Cardinal LayerPixel(TPaper& p, int32_t x, int32_t y) {
  return p.getLayerData(0)->Image()->PixelGet(x, y);
}

// A window on a 160 x 120 screen with a white 64 x 48 document.
class WindowFilters : public testsupport::CFileTestDir {
 protected:
  void SetUp() override {
    CFileTestDir::SetUp();
    window_ = NewWindow();
    ASSERT_NE(window_->paper(), nullptr);
    ASSERT_NE(testsupport::NewWindowDocument(*window_, "doc", kW, kH, 72), nullptr);
    TPaper& p = paper();
    ASSERT_TRUE(p.startPaintModeQR5());
    window_->View().FormResize();
    (void)window_->setModified(false);
    host_.captions = 0;
  }
  void TearDown() override {
    window_.reset();
    CFileTestDir::TearDown();
  }

  // A window on the test's surface, screen and main window.
  std::unique_ptr<TDrawWindow> NewWindow() {
    auto w = std::make_unique<TDrawWindow>(settings_);
    w->SetSurface(surface_);
    w->SetViewHost(host_);
    w->SetInputServices(NoToolWindowServices(), main_);
    return w;
  }
  TPaper& paper() { return *window_->paper(); }
  IFilterWindow& filters() { return *window_->FilterWindow(); }
  // The view's pixel over the document's centre.
  Cardinal ViewCentre() {
    const sFPos at = window_->paperToView(sFPos{kW / 2, kH / 2});
    return window_->View().PaperViewImage().getColor(int32_t(at.x), int32_t(at.y));
  }

  SRenderSettings settings_;
  testsupport::CSurface surface_;
  testsupport::CViewHost host_;  // 160 x 120 client pixels
  testsupport::CMainWindow main_;
  std::unique_ptr<TDrawWindow> window_;
};

TEST_F(WindowFilters, TheWindowIsTheFilterWindowOfItsDocument) {
  ASSERT_NE(window_->FilterWindow(), nullptr);
  EXPECT_EQ(&filters().paper(), window_->paper());
}

// A committed run: the hourglass once, on and off; the merge of the
// filtered layer queued with the lists; the document modified, the caption
// told; nothing reported.
TEST_F(WindowFilters, ACommittedRunShowsTheHourglassMergesAndMarksModified) {
  const Cardinal before = LayerPixel(paper(), 10, 10);
  ASSERT_TRUE(runFilterInvert(filters(), paper().FlowImage(), 0));
  EXPECT_NE(LayerPixel(paper(), 10, 10), before);

  EXPECT_EQ(surface_.waitCalls, (std::vector<bool>{true, false}));
  EXPECT_EQ(surface_.waitDepth, 0);
  ASSERT_EQ(host_.merges.size(), 1u);
  const sRect& merged = host_.merges[0];
  EXPECT_EQ((std::vector<int32_t>{merged.x0, merged.y0, merged.x1, merged.y1}),
            (std::vector<int32_t>{0, 0, kW, kH}));
  EXPECT_TRUE(host_.listFlags[0]);
  EXPECT_TRUE(paper().Modified());
  EXPECT_GT(host_.captions, 0);
  EXPECT_TRUE(main_.warnings.empty());
}

// What a filter outside the commit does afterwards (the gradient map, the
// oldest replays): the whole view rendered from the layers, then repainted.
TEST_F(WindowFilters, TheRefreshAfterAFilterRendersTheViewAndRepaints) {
  const Cardinal white = ViewCentre();
  CFlt4Core core(filters(), paper().FlowImage(), 0, &FilterInvert4, false);
  ASSERT_TRUE(core.CheckParams());
  ASSERT_TRUE(core.Filter(nullptr, 0));
  EXPECT_EQ(ViewCentre(), white) << "the view waits for its refresh";
  const int32_t repaints = host_.repaints;
  refreshAfterFilter(paper().FlowImage(), filters(), 0);
  EXPECT_EQ(host_.repaints, repaints + 1);
  EXPECT_NE(ViewCentre(), white);
  EXPECT_EQ(ViewCentre() & 0xFFFFFFu, (~white) & 0xFFFFFFu);
  EXPECT_TRUE(host_.merges.empty()) << "the refresh merges nothing itself";
  EXPECT_FALSE(paper().Modified());
}

// A filter that runs short of memory or fails otherwise: the hourglass
// comes down, the layer is as it was, nothing is merged or marked, and the
// main window shows the program's own box.
TEST_F(WindowFilters, AFailingFilterTakesTheHourglassDownAndShowsItsBox) {
  const struct {
    fptrFilter4 filter;
    const char* text;
  } cases[] = {
      {&WriteThenThrowBadAlloc, "メモリ不足のため実行できませんでした"},
      {&WriteThenThrowOther, "例外発生のため実行できません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    surface_.waitCalls.clear();
    main_.warnings.clear();
    const Cardinal before = LayerPixel(paper(), 1, 1);
    CFlt4Core core(filters(), paper().FlowImage(), 0, c.filter, true);
    ASSERT_TRUE(core.CheckParams());
    EXPECT_FALSE(core.EventFilter(kFltCodeInvert));
    EXPECT_EQ(surface_.waitCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(surface_.waitDepth, 0);
    EXPECT_EQ(main_.warnings, std::vector<std::string>{c.text});
    EXPECT_EQ(LayerPixel(paper(), 1, 1), before);
    EXPECT_TRUE(host_.merges.empty());
    EXPECT_FALSE(paper().Modified());
  }
  EXPECT_EQ(std::string(kReportMemory), cases[0].text);
  EXPECT_EQ(std::string(kReportException), cases[1].text);
}

// A record with a filter plays in the window: the filter's hourglass shows
// on the window's surface for the step; the replay marks nothing modified
// and gives the picture a window without a screen gives.
TEST_F(WindowFilters, ARecordsFilterRunsInThePlayingWindow) {
  const std::string record = Path("inverted.qv5");
  {
    std::unique_ptr<TPaper> doc = TPaper::Create(nullptr);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->eventEditCreate("inverted", doc->FlowImage(), kW, kH, 72, false, false));
    ASSERT_TRUE(doc->startPaintModeQR5());
    ASSERT_TRUE(doc->eventSelectRect(doc->FlowImage(), 0, sFPos{8, 8}, sFPos{40, 30}, matNew,
                                     true));
    CHeadlessFilterWindow headless(*doc);
    ASSERT_TRUE(runFilterInvert(headless, doc->FlowImage(), 0));
    ASSERT_TRUE(SaveEventFile(record, *doc, false, false, -1, -1));
  }

  SRenderSettings plain;
  TDrawWindow reference(plain);
  ASSERT_TRUE(reference.openQVS(record));
  for (int32_t n = 0; reference.isEventPlaying() && n < 1000; ++n) (void)reference.playEventQVS();
  ASSERT_FALSE(reference.isEventPlaying());

  window_.reset();
  window_ = NewWindow();
  TDrawWindow& w = *window_;
  w.View().FormResize();
  ASSERT_TRUE(w.openQVS(record));
  surface_.waitCalls.clear();
  int32_t deepestStep = 0;
  for (int32_t n = 0; w.isEventPlaying() && n < 1000; ++n) {
    (void)w.playEventQVS();
    EXPECT_EQ(surface_.waitDepth, 0) << "every step takes its hourglass down";
    deepestStep = std::max(deepestStep, surface_.waitDeepest);
  }
  ASSERT_FALSE(w.isEventPlaying());
  EXPECT_EQ(deepestStep, 1);
  EXPECT_EQ(surface_.waitCalls, (std::vector<bool>{true, false}));
  EXPECT_TRUE(main_.warnings.empty());

  // The screen's host merges nothing: both documents composited now.
  w.paper()->makeMergedImage();
  reference.paper()->makeMergedImage();
  const TTC& played = w.paper()->GetVRAM();
  const TTC& expected = reference.paper()->GetVRAM();
  ASSERT_EQ(played.Width(), expected.Width());
  ASSERT_EQ(played.Height(), expected.Height());
  for (int32_t y = 0; y < played.Height(); ++y)
    for (int32_t x = 0; x < played.Width(); ++x)
      ASSERT_EQ(played.getColor(x, y), expected.getColor(x, y)) << x << ", " << y;
  // Inside the selection inverted, outside not.
  EXPECT_NE(played.getColor(20, 20), played.getColor(2, 2));
}

}  // namespace drawWindowFilters_test
