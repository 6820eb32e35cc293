// Commands against the window's own merge thread: a save waits until the
// thread is through; a change of the paper's size has the thread's next
// pass give the navigator the new size. The UI thread is a queue the tests
// run.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "main/docwindow/drawWindow.h"
#include "main/docwindow/paperCommandHost.h"
#include "main/docwindow/windowPlayback.h"
#include "main/files/imageFile.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "support/fileTestDir.h"
#include "tests/docwindow/mergeThreadTestSupport.h"

namespace drawWindowMergeCmds_test {

constexpr int32_t kSide = 128;

// The canvas-size and resolution dialogs answering OK with the test's values.
class CDialogs final : public IPaperCommandHost {
 public:
  bool ExecuteImageSizeDialog(TImageSizeValue& AValue, int32_t /*ADpi*/) override {
    AValue = size;
    return true;
  }
  bool ExecuteResolutionDialog(TResolutionValue& AValue) override {
    AValue = reso;
    return true;
  }
  TImageSizeValue size;
  TResolutionValue reso;
};

// A window on the screen with a document of kSide x kSide, its thread
// running on the queue, no pass pending.
class MergeCmds : public testsupport::CFileTestDir, protected testsupport::CMergeWindowHarness {
 protected:
  void SetUp() override {
    CFileTestDir::SetUp();
    MakeWindow();
    window_->SetEventPlayHost(navigator_);
    window_->SetPaperCommandHost(dialogs_);
    ASSERT_TRUE(testsupport::AttachOnQueue(*window_, ui_, kSide));
    Settle();
  }
  void TearDown() override {
    window_.reset();
    CFileTestDir::TearDown();
  }
  testsupport::CMergeNavigator navigator_;
  CDialogs dialogs_;
};

// A pass runs when the save starts: the save handles the window's messages
// until the thread is idle, and writes the picture the pass completed.
TEST_F(MergeCmds, ASaveWaitsForTheRunningPass) {
  TDrawWindow& w = *window_;
  HoldFirstBand();
  TMTC green(kSide, kSide);
  green.fillAll(0xFF00C000u);
  ASSERT_TRUE(Paper().bltToLayer(0, green, 0, 0, 255));
  w.StartMergeThread(sRect{0, 0, kSide, kSide}, false, false);
  hold_.inBand.Wait();
  // Handled only while the save waits, and then lets the pass go on.
  bool handledInSave = false;
  ui_.Post([this, &handledInSave] {
    handledInSave = true;
    hold_.goOn.Open();
  });
  const bool saved = w.savePaper(Path("w.bmp"), false);
  const bool waited = handledInSave;
  // A save that did not wait leaves the pass held.
  hold_.goOn.Open();
  Settle();
  EXPECT_TRUE(saved);
  EXPECT_TRUE(waited) << "the save did not wait for the merge thread";
  EXPECT_TRUE(Merge().ThreadUpdateEvent().IsSet());
  int32_t dpi = 0;
  const std::unique_ptr<TMTC> bmp = LoadImageFile(Path("w.bmp"), &dpi);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->PixelGet(0, 0) & 0xFFFFFFu, 0x00C000u);
  EXPECT_EQ(bmp->PixelGet(kSide - 1, kSide - 1) & 0xFFFFFFu, 0x00C000u);
}

// A canvas resize, its undo and a resolution change: the pass after each
// gives the navigator the paper's new size rather than refreshing it.
TEST_F(MergeCmds, ChangesOfThePapersSizeResizeTheNavigatorsPreview) {
  TDrawWindow& w = *window_;
  ASSERT_TRUE(Paper().startPaintModeQR5());
  const struct {
    const char* what;
    std::function<bool()> run;
    sSize size;
  } steps[] = {
      {"canvas size",
       [&] {
         dialogs_.size = TImageSizeValue{kSide + 32, kSide, 4};
         return w.resizePaper();
       },
       sSize{kSide + 32, kSide}},
      {"undone",
       [&] {
         udUpdateType ut = 0;
         return w.Undo(ut) && (ut & udutCanvas) != 0;
       },
       sSize{kSide, kSide}},
      {"resolution",
       [&] {
         dialogs_.reso = TResolutionValue{kSide / 2, kSide / 2, 72};
         return w.changeReso();
       },
       sSize{kSide / 2, kSide / 2}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    ASSERT_TRUE(s.run());
    // What the command told the navigator itself is not the pass's.
    navigator_.sizes = 0;
    navigator_.previews = 0;
    Settle();
    EXPECT_EQ(navigator_.sizes, 1);
    EXPECT_EQ(navigator_.previews, 0);
    EXPECT_EQ(navigator_.lastSize.x, s.size.x);
    EXPECT_EQ(navigator_.lastSize.y, s.size.y);
    // The next pass refreshes the preview again.
    w.StartMergeThread(sRect{0, 0, 8, 8}, false, false);
    Settle();
    EXPECT_EQ(navigator_.sizes, 1);
    EXPECT_EQ(navigator_.previews, 1);
  }
}

}  // namespace drawWindowMergeCmds_test
