// Commands against the window's own merge thread: a save waits until the
// thread is through, the UI thread being a queue the tests run.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "bench/support/paperBuilder.h"
#include "main/docwindow/drawWindow.h"
#include "main/files/imageFile.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "support/fileTestDir.h"
#include "tests/docwindow/mergeThreadTestSupport.h"

namespace drawWindowMergeCmds_test {

using testsupport::SLatch;
using testsupport::WaitForPasses;

constexpr int32_t kSide = 128;

// A screen of 64 x 64 client pixels.
class SScreen final : public TDrawWindowViewHost {
 public:
  [[nodiscard]] sSize ClientSize() const override { return sSize{64, 64}; }
};

// A window on the screen with a document of kSide x kSide, its thread
// running on the queue, no pass pending.
class MergeCmds : public testsupport::CFileTestDir {
 protected:
  void SetUp() override {
    CFileTestDir::SetUp();
    window_ = std::make_unique<TDrawWindow>(settings_);
    window_->SetViewHost(screen_);
    std::unique_ptr<TPaper> paper = papersupport::MakePaper(kSide, kSide);
    ASSERT_NE(paper, nullptr);
    ASSERT_TRUE(window_->AttachPaper(std::move(paper)));
    window_->SetUIThread(ui_);
    window_->afterLoadFile();
    Settle();
  }
  void TearDown() override {
    window_.reset();
    CFileTestDir::TearDown();
  }
  TPaper& Paper() { return *window_->paper(); }
  TWindowMerge& Merge() { return *window_->Merge(); }
  // Every request through a pass and what the passes queued handled.
  void Settle() {
    WaitForPasses(Merge());
    (void)ui_.RunPending();
  }
  // Holds the next pass inside its first band until goOn_ opens.
  void HoldFirstBand() {
    Merge().Thread().SetBandObserver([this](EMergeStep AStep, int32_t, const sBox&) {
      bool first = false;
      {
        const std::lock_guard lock(stepsMutex_);
        first = ++steps_ == 1;
      }
      if (first && AStep == EMergeStep::BandBegin) {
        inBand_.Open();
        goOn_.Wait();
      }
    });
  }

  SRenderSettings settings_;
  SScreen screen_;
  TUICallQueue ui_;
  std::unique_ptr<TDrawWindow> window_;
  std::mutex stepsMutex_;
  int32_t steps_ = 0;
  SLatch inBand_;
  SLatch goOn_;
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
  inBand_.Wait();
  // Handled only while the save waits, and then lets the pass go on.
  bool handledInSave = false;
  ui_.Post([this, &handledInSave] {
    handledInSave = true;
    goOn_.Open();
  });
  const bool saved = w.savePaper(Path("w.bmp"), false);
  const bool waited = handledInSave;
  // A save that did not wait leaves the pass held.
  goOn_.Open();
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

}  // namespace drawWindowMergeCmds_test
