/*
 * Keeps a document's merged levels up to date on a worker thread, with TWindowMerge as the
 * window's side that starts, stops and retargets it. The window stores a paper rectangle, a merged
 * rectangle and levels under FRequestMutex, then raises the start event. The thread claims that
 * request under FClaimMutex, composes in bands under FLevelsMutex, marks levels done and posts its
 * view updates to the UI thread. The thread-update event is set while the thread is idle and reset
 * for a pass. A new request, the paper's stop flag or termination ends a pass between bands, and
 * AttachPaper stops the thread before giving it another paper.
 */
#include "main/docwindow/mergeThread.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "main/paper/Paper.h"
#include "main/raster/boxBands.h"
#include "main/raster/rectConvert.h"
#include "main/transform/selectTransform.h"

namespace {

// How long the thread sleeps on its start event before it looks at its
// termination flag again, and the window's step while it waits for the
// thread to go idle (its messages run between steps).
constexpr uint32_t kStartWaitMs = 10;
constexpr uint32_t kIdleWaitStepMs = 5;

// The thread's bands are this many of the document's own compose bands, cut
// at the same multiples from row 0, so a band of the thread is composited
// exactly as the same rows of a larger box would be.
constexpr int32_t kComposeBandsPerMergeBand = 4;

// Zero width or height also counts as empty, so a degenerate request is dropped and a union starts
// fresh.
[[nodiscard]] bool IsEmpty(const sRect& r) {
  return r.x1 <= r.x0 || r.y1 <= r.y0;
}

// Used when a request passes nullptr, meaning the whole paper.
[[nodiscard]] sRect WholePaper(const TPaper& APaper) {
  return SRectFromSize(APaper.PaperSize());
}

}  // namespace

// ---------------------------------------------------------------------------
// The thread.

TUpdateMergedImageThread::TUpdateMergedImageThread(IMergeThreadWindow& AOwnerForm,
                                                   TPaper* AOwnerPaper, int32_t AWindowNumber)
    : FDrawWindow(AOwnerForm), FPaper(AOwnerPaper) {
  // Events are named by window number; start begins unset (no request) and update begins set
  // (idle). All of it exists before the thread is launched last, as Execute reads it at once.
  const std::string number = std::to_string(AWindowNumber);
  FStartMergeEvent = std::make_unique<platform::ManualResetEvent>("QR_StartMerge" + number, false);
  FThreadUpdateEvent =
      std::make_unique<platform::ManualResetEvent>("QR_ThreadUpdate" + number, true);
  for (std::atomic<bool>& done : FDoneMerge)
    done = false;
  FThread = std::thread([this] { Execute(); });
}

// Setting the start event wakes the thread from its timed wait at once; a running pass sees
// FTerminated through Aborted at its next band, and join waits for that.
TUpdateMergedImageThread::~TUpdateMergedImageThread() {
  FTerminated = true;
  FStartMergeEvent->Set();
  if (FThread.joinable()) FThread.join();
}

void TUpdateMergedImageThread::SetPaper(TPaper* AOwnerPaper) {
  FPaper = AOwnerPaper;
}

void TUpdateMergedImageThread::changeUpdateMode(TThreadUpdateMode AMode) {
  FUpdateMode = AMode;
}

void TUpdateMergedImageThread::SetViewMipmapIndex(int32_t AMipmapIndex) {
  // Applied only while no request waits, so a queued pass keeps the level it was requested at;
  // out-of-range values are clamped, e.g. -3 becomes 0.
  if (!FStartMergeEvent->IsSet()) FViewMipmapIndex = std::clamp(AMipmapIndex, 0, kMergeLevelCount - 1);
}

void TUpdateMergedImageThread::SetMergedMipmapRect(const sRect& ARect, int32_t AMipmapIndex) {
  const std::lock_guard request(FRequestMutex);
  FMergedMipmapRect = ARect;
  FMergedMipmapIndex = std::clamp(AMipmapIndex, 0, kMergeLevelCount - 1);
}

void TUpdateMergedImageThread::SetMergedMipmapRect(const sBox& ABox, int32_t AMipmapIndex) {
  SetMergedMipmapRect(SBoxToSRect(ABox), AMipmapIndex);
}

void TUpdateMergedImageThread::SetUpdatePaperRect(const sRect* ARect) {
  // While any level of the last request is unmerged its area is still owed, so the new rectangle
  // is joined to it instead of replacing it. nullptr means the whole paper, or an empty rectangle
  // without a paper.
  if (!AllDoneMerge()) {
    AddUpdatePaperRect(ARect);
    return;
  }
  TPaper* paper = FPaper.load();
  const sRect r = ARect != nullptr ? *ARect : paper != nullptr ? WholePaper(*paper) : sRect{};
  const std::lock_guard request(FRequestMutex);
  FUpdatePaperRect = r;
}

void TUpdateMergedImageThread::SetUpdatePaperRect(const sBox& ABox) {
  const sRect r = SBoxToSRect(ABox);
  SetUpdatePaperRect(&r);
}

void TUpdateMergedImageThread::AddUpdatePaperRect(const sRect* ARect) {
  TPaper* paper = FPaper.load();
  const sRect r = ARect != nullptr ? *ARect : paper != nullptr ? WholePaper(*paper) : sRect{};
  if (IsEmpty(r)) return;
  const std::lock_guard request(FRequestMutex);
  sRect& u = FUpdatePaperRect;
  if (IsEmpty(u)) {
    u = r;
    return;
  }
  // Bounding box of both: {0,0,10,10} joined with {5,20,30,25} gives {0,0,30,25}.
  u = sRect{std::min(u.x0, r.x0), std::min(u.y0, r.y0), std::max(u.x1, r.x1),
            std::max(u.y1, r.y1)};
}

void TUpdateMergedImageThread::AddUpdatePaperRect(const sBox& ABox) {
  const sRect r = SBoxToSRect(ABox);
  AddUpdatePaperRect(&r);
}

sRect TUpdateMergedImageThread::UpdatePaperRect() const {
  const std::lock_guard request(FRequestMutex);
  return FUpdatePaperRect;
}

bool TUpdateMergedImageThread::DoneMerge(int32_t ALevel) const {
  // Out-of-range levels read as done and are ignored by SetDoneMerge.
  if (ALevel < 0 || ALevel >= kMergeLevelCount) return true;
  return FDoneMerge[size_t(ALevel)].load();
}

void TUpdateMergedImageThread::SetDoneMerge(int32_t ALevel, bool AValue) {
  if (ALevel < 0 || ALevel >= kMergeLevelCount) return;
  FDoneMerge[size_t(ALevel)] = AValue;
}

void TUpdateMergedImageThread::SetAllDoneMerge(bool AValue) {
  for (std::atomic<bool>& done : FDoneMerge)
    done = AValue;
}

bool TUpdateMergedImageThread::AllDoneMerge() const {
  return std::all_of(FDoneMerge.begin(), FDoneMerge.end(),
                     [](const std::atomic<bool>& done) { return done.load(); });
}

void TUpdateMergedImageThread::SetBandObserver(TBandObserver AObserver) {
  FBandObserver = std::move(AObserver);
}

void TUpdateMergedImageThread::WithdrawRequest() {
  // Under FClaimMutex this cannot fall between Execute finding the event set and resetting it, so
  // a request is either withdrawn or claimed whole.
  const std::lock_guard claim(FClaimMutex);
  FStartMergeEvent->Reset();
}

void TUpdateMergedImageThread::Execute() {
  while (!FTerminated.load()) {
    // The timeout lets the loop recheck FTerminated without a request.
    if (!FStartMergeEvent->Wait(kStartWaitMs)) continue;
    if (FTerminated.load()) break;
    {
      const std::lock_guard claim(FClaimMutex);
      // Withdrawn since the wait ended.
      if (!FStartMergeEvent->IsSet()) continue;
      // The thread reads as busy until the pass and the pending level are settled; clearing start
      // lets a request made during the pass be seen by Aborted and by the next loop.
      FThreadUpdateEvent->Reset();
      FStartMergeEvent->Reset();
    }
    IMergeThreadWindow& window = FDrawWindow;
    try {
      TPaper* paper = FPaper.load();
      // While an event plays back StartMergeThread composes on the UI thread itself, so the
      // claimed request is dropped and the thread only goes idle.
      if (!FEventPlaying.load() && paper != nullptr) {
        const uint64_t stopsBefore = FStopGeneration->load();
        // Every level reads as unmerged until this pass reaches it.
        SetAllDoneMerge(false);
        const TThreadUpdateMode mode = FUpdateMode.load();
        (void)RunPass(*paper, mode);
        // A stopped pass posts no size or navigator update, and neither does a transform pass,
        // whose own guard updates the navigator; a pending resize preview is consumed once and
        // replaces the navigator update.
        if (!paper->StopMergeFlag() && mode != umTransform) {
          if (FResizePreview.exchange(false))
            window.PostToUIThread([&window] { window.SetDisplaySize(); });
          else
            window.PostToUIThread([&window] { window.UpdateNavigatorView(); });
        }
        // A stop requested after this pass began is its requester's to end:
        // a clear queued now may run while that requester still waits.
        window.PostToUIThread([&window, stops = FStopGeneration, stopsBefore] {
          if (stops->load() == stopsBefore) window.ClearStopMergeFlag();
        });
      }
    } catch (const std::exception& e) {
      // The pass's message, then the whole view as the document now is.
      window.PostToUIThread([&window, message = std::string(e.what())] {
        window.ShowMergeWarning(message);
        window.UpdatePaperView(nullptr, true);
      });
    }
    // The view's level the window asked for meanwhile, unless a newer
    // request already waits (it keeps the level it was made at).
    if (const int32_t pending = FPendingViewIndex.exchange(-1); pending >= 0) {
      if (FStartMergeEvent->IsSet())
        FPendingViewIndex = pending;
      else
        SetViewMipmapIndex(pending);
    }
    // Set last, after the pending level is settled, so SetThreadViewIndex finding the thread idle
    // may apply its level directly.
    FThreadUpdateEvent->Set();
  }
}

// umAll posts the view refresh, then composes out of view. The result tells whether the pass ran
// to its end; Execute ignores it.
bool TUpdateMergedImageThread::RunPass(TPaper& APaper, TThreadUpdateMode AMode) {
  switch (AMode) {
    case umViewOnly:
      ViewPass();
      return true;
    case umOutOfView:
      return OutOfViewPass(APaper);
    case umTransform:
      return TransformPass(APaper);
    case umAll:
      ViewPass();
      return OutOfViewPass(APaper);
  }
  return false;
}

// Between bands, a pass ends when a new request waits, the paper's stop flag is up or the thread
// is terminating.
bool TUpdateMergedImageThread::Aborted(const TPaper& APaper) const {
  return FStartMergeEvent->IsSet() || APaper.StopMergeFlag() || FTerminated.load();
}

// Composes nothing itself; only posts a full refresh of the view to the UI thread.
void TUpdateMergedImageThread::ViewPass() {
  IMergeThreadWindow& window = FDrawWindow;
  window.PostToUIThread([&window] {
    window.UpdatePaperView(nullptr, true);
    window.displayClientView(nullptr);
  });
}

void TUpdateMergedImageThread::PostViewLevelMerged() {
  IMergeThreadWindow& window = FDrawWindow;
  window.PostToUIThread([&window] { window.WMMergeDone(); });
}

// On the view's level, and only while FUpdateView is set, WMMergeDone is posted; the exchange
// clears the flag, so it is posted at most once until set again.
void TUpdateMergedImageThread::LevelDone(int32_t ALevel) {
  SetDoneMerge(ALevel, true);
  if (ALevel == FViewMipmapIndex.load() && FUpdateView.exchange(false)) PostViewLevelMerged();
}

// Composes ABox of level ALevel in bands from the top. While AFirst holds, a waiting request is
// ignored and only stop or termination ends it, so a pass finishes at least one band even under a
// stream of requests; later bands end on any Aborted cause. Returns false when ended part way.
bool TUpdateMergedImageThread::MergeBox(TPaper& APaper, int32_t ALevel, const sBox& ABox,
                                        bool& AFirst) {
  if (ABox.w <= 0 || ABox.h <= 0) return true;
  const SBoxBands bands(ABox, APaper.ComposeBandsOf(ALevel).bandRows * kComposeBandsPerMergeBand);
  for (int32_t i = 0; i < bands.count; ++i) {
    if (AFirst ? APaper.StopMergeFlag() || FTerminated.load() : Aborted(APaper)) return false;
    AFirst = false;
    const sBox band = bands.Band(i);
    if (FBandObserver) FBandObserver(EMergeStep::BandBegin, ALevel, band);
    {
      // ReduceMergedLevel takes the same lock, so composing and reducing never run on the levels
      // at once.
      const std::lock_guard levels(FLevelsMutex);
      APaper.ComposeMergedImageNow(ALevel, band);
    }
    if (FBandObserver) FBandObserver(EMergeStep::BandEnd, ALevel, band);
  }
  return true;
}

bool TUpdateMergedImageThread::OutOfViewPass(TPaper& APaper) {
  sRect r;
  sRect m;
  int32_t s = 0;
  {
    const std::lock_guard request(FRequestMutex);
    r = FUpdatePaperRect;
    m = FMergedMipmapRect;
    s = FMergedMipmapIndex;
  }
  // Scales the paper rectangle to level s, rounding outward and clamping negatives to 0: with s =
  // 2, {5,3,14,9} becomes {1,0,4,3}.
  const int32_t up = (1 << s) - 1;
  const sRect u{std::max(r.x0, 0) >> s, std::max(r.y0, 0) >> s, std::max(r.x1 + up, 0) >> s,
                std::max(r.y1 + up, 0) >> s};
  bool first = true;
  const auto band = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return MergeBox(APaper, s, sBox{x0, y0, x1 - x0, y1 - y0}, first);
  };
  // Only strips of u outside m are composed at level s; top and bottom span u's width, left and
  // right its height, so corners can be composed twice. Nothing inside m is composed here.
  if (u.y0 < m.y0 && !band(u.x0, u.y0, u.x1, m.y0)) return false;
  if (u.x0 < m.x0 && !band(u.x0, u.y0, m.x0, u.y1)) return false;
  if (u.x1 > m.x1 && !band(m.x1, u.y0, u.x1, u.y1)) return false;
  if (u.y1 > m.y1 && !band(u.x0, m.y1, u.x1, u.y1)) return false;
  // Level s counts as done after its strips; the other levels are then composed whole, finer ones
  // from s-1 down to 0 first, coarser ones after.
  LevelDone(s);

  // Each whole level checks Aborted first, so a waiting request ends the pass before its first
  // band too.
  const auto wholeLevel = [&](int32_t k) {
    if (Aborted(APaper)) return false;
    const TPaper::SComposeBands level = APaper.ComposeBandsOf(k);
    bool firstBand = true;
    if (!MergeBox(APaper, k, sBox{0, 0, level.width, level.height}, firstBand)) return false;
    LevelDone(k);
    return true;
  };
  for (int32_t k = s - 1; k >= 0; --k)
    if (!wholeLevel(k)) return false;
  for (int32_t k = s + 1; k < kMergeLevelCount; ++k)
    if (!wholeLevel(k)) return false;
  // Posts WMMergeDone if no level matching the view index did so already.
  if (FUpdateView.exchange(false)) PostViewLevelMerged();
  return true;
}

// Merges for a free transform: first the view's level around the update rectangle with
// nearest-neighbour mapping and a redraw; unless a drag goes on, then level 0 with the transform's
// own mapping, each coarser level reduced from the one below.
bool TUpdateMergedImageThread::TransformPass(TPaper& APaper) {
  IMergeThreadWindow& window = FDrawWindow;
  // On leaving, also early, the navigator shows what is merged.
  struct SNavigator {
    IMergeThreadWindow& window;
    // Posts on every return, early ones included.
    ~SNavigator() {
      IMergeThreadWindow& w = window;
      w.PostToUIThread([&w] { w.UpdateNavigatorView(); });
    }
  } navigator{window};
  TSelectTransform* engine = APaper.FreeTransformer();
  // No transformer means nothing to merge; the pass counts as complete.
  if (engine == nullptr) return true;
  engine->SnapViewPoints();
  sRect r;
  {
    const std::lock_guard request(FRequestMutex);
    r = FUpdatePaperRect;
  }
  const sSize& size = APaper.PaperSize();
  // Clipped to the paper; off the paper only the levels' done state and redraws remain.
  r = sRect{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, size.x), std::min(r.y1, size.y)};
  const bool onPaper = !IsEmpty(r);
  const int32_t s = FViewMipmapIndex.load();
  const auto resample = [&window](const sRect* ARect) {
    // The rectangle is copied into the posted call, as ARect points at a local of this pass.
    window.PostToUIThread([&window, has = ARect != nullptr, rect = ARect != nullptr ? *ARect : sRect{}] {
      if (has) {
        const sBox box = window.PaperRectToViewBox(rect);
        window.BltPaperView(&box);
        window.displayClientView(&box);
      } else {
        window.BltPaperView(nullptr);
        window.displayClientView(nullptr);
      }
    });
  };

  // The view's level with the nearest pixels, quick enough for every step
  // of a drag.
  if (onPaper) {
    const int32_t up = (1 << s) - 1;
    const sRect v{r.x0 >> s, r.y0 >> s, (r.x1 + up) >> s, (r.y1 + up) >> s};
    const eMappingMethod mapping = engine->mappingType();
    // The mapping is changed only around this one merge and restored before any return.
    engine->SetMappingType(mmNearestNeighbor);
    bool first = true;
    const bool merged = MergeBox(APaper, s, SRectToSBox(v), first);
    engine->SetMappingType(mapping);
    if (!merged) return false;
    resample(&r);
  }
  // During a drag only the quick view level is kept current.
  if (FFreeTransformDrag.load()) return true;

  // Level 0 with the transform's own sampling, reduced into the others.
  if (onPaper) {
    bool first = true;
    if (!MergeBox(APaper, 0, SRectToSBox(r), first)) return false;
  }
  LevelDone(0);
  // A new request, a drag or a stop ends the pass here, leaving coarser levels unmerged.
  if (FStartMergeEvent->IsSet() || FFreeTransformDrag.load() || APaper.StopMergeFlag())
    return false;
  // With the view at level 0 its redraw comes now; no reduction below produces that level.
  if (s == 0) resample(nullptr);
  if (!onPaper) {
    if (FUpdateView.exchange(false)) resample(nullptr);
    return true;
  }
  sRect h = r;
  for (int32_t i = 1; i < kMergeLevelCount; ++i) {
    // Each level halves the previous rectangle, rounding outward: {5,3,14,9} gives {2,1,7,5} at
    // level 1 and {1,0,4,3} at level 2.
    h = sRect{h.x0 / 2, h.y0 / 2, (h.x1 + 1) / 2, (h.y1 + 1) / 2};
    if (Aborted(APaper) || FFreeTransformDrag.load()) return false;
    const sBox box = SRectToSBox(h);
    if (FBandObserver) FBandObserver(EMergeStep::BandBegin, i, box);
    {
      const std::lock_guard levels(FLevelsMutex);
      (void)APaper.ReduceMergedLevel(i, box);
    }
    if (FBandObserver) FBandObserver(EMergeStep::BandEnd, i, box);
    if (i == s) resample(nullptr);
    LevelDone(i);
  }
  return true;
}

// ---------------------------------------------------------------------------
// The window's side.

TWindowMerge::TWindowMerge(IMergeThreadWindow& AWindow, TPaper* APaper, int32_t AWindowNumber)
    : FWindow(AWindow), FPaper(APaper) {
  // Every level reads as done, so nothing is owed before the first request.
  FMergeThread = std::make_unique<TUpdateMergedImageThread>(AWindow, APaper, AWindowNumber);
  FMergeThread->SetAllDoneMerge(true);
  // Has the same name as the thread's idle event; StopMergeThread and SetThreadViewIndex read it
  // as the thread's idle state.
  FThreadUpdateEvent = std::make_unique<platform::ManualResetEvent>(
      "QR_ThreadUpdate" + std::to_string(AWindowNumber), true);
}

TWindowMerge::~TWindowMerge() = default;

void TWindowMerge::StartMergeThread(const sRect* AUpdatePaperRect, bool AUpdateList,
                                    bool /*AForceUpdate*/) {
  if (FPaper == nullptr) return;
  TUpdateMergedImageThread& thread = *FMergeThread;
  // During playback the merge runs synchronously here and the thread is not started.
  if (thread.EventPlaying()) {
    if (AUpdatePaperRect != nullptr) {
      const sBox box = SRectToSBox(*AUpdatePaperRect);
      FPaper->UpdateMergedImages(&box);
    } else {
      FPaper->UpdateMergedImages(nullptr);
    }
    if (AUpdateList) FWindow.UpdateToolLists(true);
    return;
  }
  // Read before SetAllDoneMerge(false), so an unfinished previous request is joined rather than
  // lost; the start flag comes last, after the request is complete.
  thread.SetUpdatePaperRect(AUpdatePaperRect);
  thread.SetMergedMipmapRect(FWindow.ViewportPaperBox(), FWindow.ViewMipmapIndex());
  thread.SetAllDoneMerge(false);
  thread.SetStartMergeFlag();
  if (AUpdateList) FWindow.UpdateToolLists(false);
}

void TWindowMerge::StartMergeThread(const sBox& AUpdatePaperBox, bool AUpdateList,
                                    bool AForceUpdate) {
  const sRect r = SBoxToSRect(AUpdatePaperBox);
  StartMergeThread(&r, AUpdateList, AForceUpdate);
}

void TWindowMerge::StopMergeThread() {
  // Raised for the whole wait and cleared on every exit by restore.
  FThroughWMPaint = true;
  // Also when a message handled meanwhile throws.
  struct SRestore {
    TWindowMerge& self;
    ~SRestore() {
      if (self.FPaper != nullptr) self.FPaper->SetStopMergeFlag(false);
      self.FThroughWMPaint = false;
    }
  } restore{*this};
  FMergeThread->NoteStopRequest();
  // MergeBox and the passes end at their next check.
  if (FPaper != nullptr) FPaper->SetStopMergeFlag(true);
  // Idle with no request left to take: a request made by a message handled
  // meanwhile is withdrawn too, and stays owed.
  for (;;) {
    FMergeThread->WithdrawRequest();
    if (FThreadUpdateEvent->Wait(kIdleWaitStepMs)) break;
    // Lets the UI thread run calls the worker posts meanwhile.
    FWindow.ProcessMessages();
  }
}

// The level is stored as pending; only when the thread is idle with no request waiting is it
// applied now, else Execute applies it after the pass.
void TWindowMerge::SetThreadViewIndex() {
  const int32_t level = FWindow.ViewMipmapIndex();
  TUpdateMergedImageThread& thread = *FMergeThread;
  thread.SetPendingViewIndex(level);
  if (FThreadUpdateEvent->IsSet() && !thread.StartMergeEvent().IsSet()) {
    thread.SetPendingViewIndex(-1);
    thread.SetViewMipmapIndex(level);
  }
}

// Stopped first so no pass still reads the old paper while it is swapped.
void TWindowMerge::AttachPaper(TPaper* APaper) {
  StopMergeThread();
  FPaper = APaper;
  FMergeThread->SetPaper(APaper);
}
