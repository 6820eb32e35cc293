// The document window's merge thread: after an edit it rebuilds the parts of
// the document's five merged levels that the window did not merge itself,
// tells the window when the view's level is complete and refreshes the tool
// window's navigator; and the window's side of it (TWindowMerge), which
// starts passes, stops them and hands the view's level over.
//
// Threads. The merge thread composites through the document's own merge
// routines, which hold the document's change lock shared; it composites band
// by band, so a stroke, an undo or a layer deletion on the UI thread (which
// takes the lock exclusively) waits at most for one band. It never touches
// the window's view images, ants or widget and never shows a box itself:
// everything the window shows is queued to the UI thread
// (IMergeThreadWindow::PostToUIThread), warnings too. The request (the
// changed rectangle and the rectangle the window merged itself) sits under a
// small mutex; the done flags, the update mode, the view level and the
// switches are atomics. The two manual-reset events are shared by name with
// the window and the document: "QR_StartMerge" + N asks for a pass,
// "QR_ThreadUpdate" + N is signalled while no pass runs.
//
// Levels and the view. The thread holds LevelsMutex() around every band it
// composites; a view that resamples a merged level on the UI thread holds it
// meanwhile, so it never reads a band half composited.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "main/raster/geomRecords.h"
#include "main/system/manualResetEvent.h"

class TPaper;

enum TThreadUpdateMode : int32_t {
  umViewOnly = 0,
  umOutOfView = 1,
  umTransform = 2,
  umAll = 3,
};

inline constexpr int32_t kMergeLevelCount = 5;

// What the merge thread and TWindowMerge need of the window. PostToUIThread
// is called on the merge thread; everything else runs on the UI thread only:
// from calls the merge thread queued, or from TWindowMerge, which the window
// calls on the UI thread.
class IMergeThreadWindow {
 public:
  virtual ~IMergeThreadWindow() = default;

  // Runs ACall later on the UI thread, calls in the order they were posted.
  // Safe on any thread. A window going away drops what is still queued.
  virtual void PostToUIThread(std::function<void()> ACall) = 0;

  // ---- On the UI thread.
  // The document merged at the view's level over the view box (nullptr: the
  // whole viewport), resampled, and with AUpdateAnts the ants recomputed.
  virtual void UpdatePaperView(const sBox* AViewBox, bool AUpdateAnts) = 0;
  // The view box (nullptr: the whole viewport) resampled from the merged
  // level as it is, with its ants.
  virtual void BltPaperView(const sBox* AViewBox) = 0;
  // The view box (nullptr: the whole viewport) composed with its overlays
  // and copied to the screen.
  virtual void displayClientView(const sBox* AViewBox) = 0;
  // The view's level is merged: the whole view resampled from it and
  // repainted.
  virtual void WMMergeDone() = 0;
  // The level the view shows and the viewport as a paper box at that level.
  [[nodiscard]] virtual int32_t ViewMipmapIndex() const = 0;
  [[nodiscard]] virtual sBox ViewportPaperBox() const = 0;
  // A paper rectangle (level 0) as the view box that shows it.
  [[nodiscard]] virtual sBox PaperRectToViewBox(const sRect& ARect) const = 0;
  // The warning box of the application (UTF-8).
  virtual void ShowMergeWarning(const std::string& AMessage) = 0;
  // The tool window's navigator refreshed, or told the document's size.
  virtual void UpdateNavigatorView() = 0;
  virtual void SetDisplaySize() = 0;
  // The document's stop flag cleared (the flag reaches a running free
  // transform, whose runs belong to the UI thread).
  virtual void ClearStopMergeFlag() = 0;
  // The tool window's layer, mask and ruler views refreshed; with
  // AWithPlayViews also its navigator, brush-method and nib views.
  virtual void UpdateToolLists(bool AWithPlayViews) = 0;
  // The window messages waiting now handled (the UI thread's queue run), so
  // that the window stays alive while it waits for the merge thread.
  virtual void ProcessMessages() = 0;
};

// Where a pass stands, for an observer of the thread (see SetBandObserver).
enum class EMergeStep : uint8_t { BandBegin, BandEnd };

class TUpdateMergedImageThread {
 public:
  // The two events named with the window's running number AWindowNumber,
  // then the thread, running. AOwnerPaper may be nullptr (no document yet).
  // Throws std::bad_alloc or std::system_error when the events or the thread
  // cannot be had.
  TUpdateMergedImageThread(IMergeThreadWindow& AOwnerForm, TPaper* AOwnerPaper,
                           int32_t AWindowNumber);
  // Terminates the thread and joins it (a pass in progress finishes its band
  // first), then frees the events.
  ~TUpdateMergedImageThread();
  TUpdateMergedImageThread(const TUpdateMergedImageThread&) = delete;
  TUpdateMergedImageThread& operator=(const TUpdateMergedImageThread&) = delete;

  // The document the thread merges; only while the thread is idle (the window
  // stops it first).
  void SetPaper(TPaper* AOwnerPaper);
  void changeUpdateMode(TThreadUpdateMode AMode);
  [[nodiscard]] TThreadUpdateMode UpdateMode() const { return FUpdateMode.load(); }
  void markResizePreview(bool AValue) { FResizePreview = AValue; }
  // Show the view when its level is complete.
  void SetUpdateViewFlag() { FUpdateView = true; }
  [[nodiscard]] bool UpdateViewFlag() const { return FUpdateView.load(); }
  // Asks for a pass.
  void SetStartMergeFlag() { FStartMergeEvent->Set(); }
  // Taken only while no request is pending (the start event clear), so a pass
  // asked for keeps the level its merged rectangle was given in.
  void SetViewMipmapIndex(int32_t AMipmapIndex);
  [[nodiscard]] int32_t ViewMipmapIndex() const { return FViewMipmapIndex.load(); }
  // The rectangle the window merged itself, in pixels of level AMipmapIndex.
  void SetMergedMipmapRect(const sRect& ARect, int32_t AMipmapIndex);
  void SetMergedMipmapRect(const sBox& ABox, int32_t AMipmapIndex);
  // The changed rectangle in paper pixels (nullptr: the whole paper): added to
  // the pending one while some level is not merged yet, else in its place.
  void SetUpdatePaperRect(const sRect* ARect);
  void SetUpdatePaperRect(const sBox& ABox);
  // An empty rectangle is ignored; otherwise the pending rectangle grows to
  // cover it (or becomes it when empty). nullptr: the whole paper.
  void AddUpdatePaperRect(const sRect* ARect);
  void AddUpdatePaperRect(const sBox& ABox);
  [[nodiscard]] sRect UpdatePaperRect() const;
  // A free-transform handle is being dragged.
  void SetFreeTransformDrag(bool AValue) { FFreeTransformDrag = AValue; }
  [[nodiscard]] bool FreeTransformDrag() const { return FFreeTransformDrag.load(); }
  // The window's playback: while it plays, passes touch no document state.
  void SetEventPlaying(bool AValue) { FEventPlaying = AValue; }
  [[nodiscard]] bool EventPlaying() const { return FEventPlaying.load(); }

  // The per-level done flags (levels outside 0..4 read true, are not set).
  [[nodiscard]] bool DoneMerge(int32_t ALevel) const;
  void SetDoneMerge(int32_t ALevel, bool AValue);
  void SetAllDoneMerge(bool AValue);
  [[nodiscard]] bool AllDoneMerge() const;

  [[nodiscard]] platform::ManualResetEvent& ThreadUpdateEvent() const {
    return *FThreadUpdateEvent;
  }
  [[nodiscard]] platform::ManualResetEvent& StartMergeEvent() const { return *FStartMergeEvent; }
  // Held by the thread around every band it composites (see above).
  [[nodiscard]] std::mutex& LevelsMutex() { return FLevelsMutex; }
  // The window's view level, to be taken at the end of the running pass.
  void SetPendingViewIndex(int32_t AIndex) { FPendingViewIndex = AIndex; }
  // On the UI thread, the document's stop flag about to be set: the passes
  // already begun leave it to the one who set it.
  void NoteStopRequest() { ++*FStopGeneration; }
  // On the UI thread: a request not yet taken by the thread is withdrawn
  // (its rectangle stays owed while a level is not merged), and from then on
  // the thread begins no pass until the start event is signalled again.
  void WithdrawRequest();

  // Called on the merge thread before and after each band it composites
  // (level, box in that level's pixels), outside the document's lock: for
  // tests and diagnostics, which may block in it to order threads. Set only
  // while the thread is idle.
  using TBandObserver = std::function<void(EMergeStep, int32_t, const sBox&)>;
  void SetBandObserver(TBandObserver AObserver);

 private:
  void Execute();
  // The pass of the mode; false when it was aborted.
  bool RunPass(TPaper& APaper, TThreadUpdateMode AMode);
  void ViewPass();
  bool OutOfViewPass(TPaper& APaper);
  // The pass of a running free transform: the changed rectangle at the
  // view's level with nearest sampling, shown; unless a handle is dragged,
  // then level 0 with the transform's own sampling and the levels 1 to 4
  // reduced from it one by one (each reported to the band observer as one
  // band). The navigator is refreshed on leaving. True without a transform.
  bool TransformPass(TPaper& APaper);
  // A newer request waits or the document's stop flag is set.
  [[nodiscard]] bool Aborted(const TPaper& APaper) const;
  // ABox of level ALevel composited band by band; false when aborted before
  // a band. The first band of a pass runs even while a newer request waits,
  // so that a stream of requests still makes progress, but not under the
  // stop flag.
  bool MergeBox(TPaper& APaper, int32_t ALevel, const sBox& ABox, bool& AFirst);
  // Level ALevel done; when it is the view's and the view waits, it is shown.
  void LevelDone(int32_t ALevel);
  void PostViewLevelMerged();

  IMergeThreadWindow& FDrawWindow;
  std::atomic<TPaper*> FPaper;
  std::unique_ptr<platform::ManualResetEvent> FThreadUpdateEvent;
  std::unique_ptr<platform::ManualResetEvent> FStartMergeEvent;

  mutable std::mutex FRequestMutex;
  sRect FUpdatePaperRect{0, 0, 0, 0};
  sRect FMergedMipmapRect{0, 0, 0, 0};
  int32_t FMergedMipmapIndex = 0;

  std::atomic<int32_t> FViewMipmapIndex{0};
  std::atomic<int32_t> FPendingViewIndex{-1};
  std::atomic<bool> FUpdateView{false};
  std::atomic<bool> FResizePreview{false};
  std::atomic<bool> FFreeTransformDrag{false};
  std::atomic<bool> FEventPlaying{false};
  std::atomic<TThreadUpdateMode> FUpdateMode{umOutOfView};
  std::array<std::atomic<bool>, kMergeLevelCount> FDoneMerge{};

  std::mutex FLevelsMutex;
  // Taking a request (start event to idle event) and withdrawing one are
  // one step each, so a withdrawal never lands between the two.
  std::mutex FClaimMutex;
  // Counts the window's stop requests. A pass clears the document's stop
  // flag at its end only when no stop was requested since it began: shared
  // with the clears it queues, which may run after the thread is gone.
  std::shared_ptr<std::atomic<uint64_t>> FStopGeneration =
      std::make_shared<std::atomic<uint64_t>>(0);
  TBandObserver FBandObserver;
  std::atomic<bool> FTerminated{false};
  std::thread FThread;
};

// The window's side of its merge thread: the window owns one and calls it on
// the UI thread.
class TWindowMerge {
 public:
  // The thread made running on the document, every level marked merged.
  TWindowMerge(IMergeThreadWindow& AWindow, TPaper* APaper, int32_t AWindowNumber);
  ~TWindowMerge();
  TWindowMerge(const TWindowMerge&) = delete;
  TWindowMerge& operator=(const TWindowMerge&) = delete;

  // A merge of the paper rectangle (nullptr: the whole paper). During a
  // playback all five levels are merged at once here and no thread runs;
  // otherwise the thread is asked for a pass over it, the viewport at the
  // view's level being what the window merged itself. AUpdateList refreshes
  // the tool window's lists; AForceUpdate has no effect.
  void StartMergeThread(const sRect* AUpdatePaperRect, bool AUpdateList, bool AForceUpdate = false);
  void StartMergeThread(const sBox& AUpdatePaperBox, bool AUpdateList, bool AForceUpdate = false);
  // Makes a running pass stop at its next band, withdraws a request not
  // begun yet, and waits until the thread is idle with no request to take,
  // handling the window's messages meanwhile (paint requests are ignored):
  // on return the thread touches the document no more until the next
  // request. Must not be called holding the document's change lock.
  void StopMergeThread();
  // Hands the view's level to the thread: at once when it is idle, else at
  // the end of the running pass.
  void SetThreadViewIndex();
  void SetThreadUpdateMode(TThreadUpdateMode AMode) { FMergeThread->changeUpdateMode(AMode); }
  void SetAllDoneMerge(bool AValue) { FMergeThread->SetAllDoneMerge(AValue); }
  [[nodiscard]] bool DoneMerge(int32_t ALevel) const { return FMergeThread->DoneMerge(ALevel); }
  void SetDoneMerge(int32_t ALevel, bool AValue) { FMergeThread->SetDoneMerge(ALevel, AValue); }
  // Paint requests are ignored while set (the thread is being stopped).
  [[nodiscard]] bool ThroughWMPaint() const { return FThroughWMPaint; }
  // The document replaced; the thread is stopped first.
  void AttachPaper(TPaper* APaper);
  // The window's playback starts or ends.
  void SetEventPlaying(bool AValue) { FMergeThread->SetEventPlaying(AValue); }
  // The idle event as the window opened it.
  [[nodiscard]] platform::ManualResetEvent& ThreadUpdateEvent() const {
    return *FThreadUpdateEvent;
  }
  [[nodiscard]] TUpdateMergedImageThread& Thread() const { return *FMergeThread; }

 private:
  IMergeThreadWindow& FWindow;
  TPaper* FPaper;
  std::unique_ptr<TUpdateMergedImageThread> FMergeThread;
  std::unique_ptr<platform::ManualResetEvent> FThreadUpdateEvent;
  bool FThroughWMPaint = false;
};
