// Clipboard commands against the window's own merge thread: the crop has the
// thread's next pass give the navigator the new size; the copy of the merged
// picture waits until the thread is idle, and only that long. The UI thread
// is a queue the tests run.
#include <gtest/gtest.h>

#include <memory>

#include "main/docwindow/clipboard.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/windowPlayback.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "tests/docwindow/mergeThreadTestSupport.h"

namespace drawWindowClipboardMerge_test {

constexpr int32_t kSide = 96;

// The navigator as the passes tell it. Its message loop is not the window's:
// a wait that runs it for long is let go (the merged level marked done) so a
// wait that never ends shows as a failure instead of a hang.
class CNavigator final : public testsupport::CMergeNavigator {
 public:
  void ProcessMessages() override {
    if (++loops > 200 && merge != nullptr) {
      spun = true;
      merge->SetDoneMerge(0, true);
    }
  }
  int32_t loops = 0;
  bool spun = false;
  TWindowMerge* merge = nullptr;
};

class ClipboardMerge : public ::testing::Test, protected testsupport::CMergeWindowHarness {
 protected:
  void SetUp() override {
    MakeWindow();
    window_->SetEventPlayHost(navigator_);
    window_->SetClipboard(board_);
    ASSERT_TRUE(testsupport::AttachOnQueue(*window_, ui_, kSide));
    navigator_.merge = window_->Merge();
    Settle();
  }
  void TearDown() override {
    hold_.goOn.Open();
    window_.reset();
  }
  CNavigator navigator_;
  TMemoryClipboard board_;
};

TEST_F(ClipboardMerge, CropResizesTheNavigatorsPreview) {
  ASSERT_TRUE(Paper().startPaintModeQR5());
  ASSERT_TRUE(Paper().eventSelectRect(Paper().FlowImage(), Paper().ActiveLayer(), sFPos{10, 20},
                                      sFPos{49, 44}, matNew, true));
  Settle();
  ASSERT_TRUE(window_->doCrop());
  navigator_.sizes = 0;
  navigator_.previews = 0;
  Settle();
  EXPECT_EQ(navigator_.sizes, 1);
  EXPECT_EQ(navigator_.previews, 0);
  EXPECT_EQ(navigator_.lastSize.x, 40);
  EXPECT_EQ(navigator_.lastSize.y, 25);
}

// A pass runs when the copy starts: the copy handles the window's messages
// until the thread is idle and puts the picture the pass completed.
TEST_F(ClipboardMerge, CopyOfTheMergedPictureWaitsForTheRunningPass) {
  HoldFirstBand();
  TMTC green(kSide, kSide);
  green.fillAll(0xFF00C000u);
  ASSERT_TRUE(Paper().bltToLayer(0, green, 0, 0, 255));
  window_->StartMergeThread(sRect{0, 0, kSide, kSide}, false, false);
  hold_.inBand.Wait();
  bool handledInCopy = false;
  ui_.Post([this, &handledInCopy] {
    handledInCopy = true;
    hold_.goOn.Open();
  });
  const bool copied = window_->copyVramToClipboard();
  const bool waited = handledInCopy;
  hold_.goOn.Open();
  Settle();
  EXPECT_TRUE(copied);
  EXPECT_TRUE(waited) << "the copy did not wait for the merge thread";
  EXPECT_FALSE(navigator_.spun);
  const std::unique_ptr<TMTC> pasted = GetClipboardImage(board_);
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->PixelGet(0, 0) & 0xFFFFFFu, 0x00C000u);
  EXPECT_EQ(pasted->PixelGet(kSide - 1, kSide - 1) & 0xFFFFFFu, 0x00C000u);
}

// An idle thread whose last pass left the finest level unmarked (a pass that
// failed or transformed): the copy does not wait for a mark that never comes.
TEST_F(ClipboardMerge, CopyOfTheMergedPictureDoesNotWaitOnAnIdleThread) {
  Merge().SetDoneMerge(0, false);
  ASSERT_TRUE(Merge().ThreadUpdateEvent().IsSet());
  EXPECT_TRUE(window_->copyVramToClipboard());
  EXPECT_FALSE(navigator_.spun) << "the copy waited on an idle thread";
  EXPECT_TRUE(board_.Content().Has(kClipFormatDib));
}

}  // namespace drawWindowClipboardMerge_test
