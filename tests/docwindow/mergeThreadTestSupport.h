// What the merge thread's tests share: a gate between two threads, a pass
// held inside its first band, the wait for every request to be through a
// pass, the document's levels as they stand and as a full composite makes
// them, and a window whose own thread runs on a queue the test runs.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/support/paperBuilder.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/mergeThread.h"
#include "main/docwindow/uiCallQueue.h"
#include "main/docwindow/windowPlayback.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/ttc.h"

namespace testsupport {

// A one-shot gate between two threads.
class SLatch {
 public:
  void Open() {
    {
      const std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

// A step of a pass's band as the thread's band observer tells it.
struct SBandStep {
  EMergeStep step;
  int32_t level;
  sBox box;
};

// Watches a thread's bands and holds the pass at the beginning of the first
// band seen: inBand opens when the pass is there, and the pass goes on once
// goOn opens. The steps seen are kept.
class CFirstBandHold {
 public:
  void Watch(TWindowMerge& AMerge) {
    AMerge.Thread().SetBandObserver([this](EMergeStep AStep, int32_t ALevel, const sBox& ABox) {
      bool first = false;
      {
        const std::lock_guard lock(mutex_);
        first = steps_.empty();
        steps_.push_back(SBandStep{AStep, ALevel, ABox});
      }
      if (first && AStep == EMergeStep::BandBegin) {
        inBand.Open();
        goOn.Wait();
      }
    });
  }
  // The steps seen so far.
  [[nodiscard]] std::vector<SBandStep> Steps() {
    const std::lock_guard lock(mutex_);
    return steps_;
  }

  SLatch inBand;
  SLatch goOn;

 private:
  std::mutex mutex_;
  std::vector<SBandStep> steps_;
};

// Until every request made so far has been through a pass: the start event
// is reset only after the idle event, so once it is clear the idle event
// tells of the pass that took the last request.
inline void WaitForPasses(TWindowMerge& AMerge) {
  for (;;) {
    if (AMerge.Thread().StartMergeEvent().IsSet()) {
      std::this_thread::yield();
      continue;
    }
    if (AMerge.ThreadUpdateEvent().Wait(5)) return;
  }
}

// Every level as it stands (no pending composite made by the reading).
inline std::vector<Cardinal> Levels(TPaper& APaper) {
  std::vector<Cardinal> out;
  for (int32_t k = 0; k < TPaper::kViewLevelCount; ++k) {
    const TTC& v = *TPaperTestHooks::Views(APaper).FMergedImageList[size_t(k)];
    for (int32_t y = 0; y < v.Height(); ++y)
      for (int32_t x = 0; x < v.Width(); ++x)
        out.push_back(v.getColor(x, y));
  }
  return out;
}

inline bool NothingPending(TPaper& APaper) {
  const auto& pending = TPaperTestHooks::Views(APaper).FPendingBoxes;
  return std::all_of(pending.begin(), pending.end(),
                     [](const sBox& b) { return b.w <= 0 || b.h <= 0; });
}

// The composite of the whole document at every level, made now.
inline std::vector<Cardinal> FullComposite(TPaper& APaper) {
  APaper.makeMergedImage();
  for (int32_t k = 1; k < TPaper::kViewLevelCount; ++k)
    (void)APaper.GetMergedImage(k);
  return Levels(APaper);
}

// A screen of 64 x 64 client pixels.
class SMergeScreen final : public TDrawWindowViewHost {
 public:
  [[nodiscard]] sSize ClientSize() const override { return sSize{64, 64}; }
};

// The navigator as the passes tell it: given the paper's size, or refreshed.
class CMergeNavigator : public IEventPlayHost {
 public:
  void SetDisplaySize(const TPaper& /*ADocument*/, const sSize& ASize) override {
    ++sizes;
    lastSize = ASize;
  }
  void UpdatePreview() override { ++previews; }
  int32_t sizes = 0, previews = 0;
  sSize lastSize{0, 0};
};

// A fresh document of ASide x ASide in the window, its merge thread posting
// to AQueue, loaded as a file is; false when there is no document.
inline bool AttachOnQueue(TDrawWindow& AWindow, TUICallQueue& AQueue, int32_t ASide) {
  std::unique_ptr<TPaper> paper = papersupport::MakePaper(ASide, ASide);
  if (paper == nullptr || !AWindow.AttachPaper(std::move(paper))) return false;
  AWindow.SetUIThread(AQueue);
  AWindow.afterLoadFile();
  return true;
}

// What the window tests on its own merge thread keep: a window on a
// 64 x 64 screen whose thread posts to a queue the test runs, and a pass
// they can hold. The fixture makes the window, gives it its hosts, attaches
// the document and resets the window before the hosts go.
class CMergeWindowHarness {
 protected:
  void MakeWindow() {
    window_ = std::make_unique<TDrawWindow>(settings_);
    window_->SetViewHost(screen_);
  }
  TPaper& Paper() { return *window_->paper(); }
  TWindowMerge& Merge() { return *window_->Merge(); }
  // Every request through a pass and what the passes queued handled.
  void Settle() {
    WaitForPasses(Merge());
    (void)ui_.RunPending();
  }
  // Holds the next pass inside its first band until hold_.goOn opens.
  void HoldFirstBand() { hold_.Watch(Merge()); }

  SRenderSettings settings_;
  SMergeScreen screen_;
  TUICallQueue ui_;
  std::unique_ptr<TDrawWindow> window_;
  CFirstBandHold hold_;
};

}  // namespace testsupport
