// The document window's merge thread: the window owns it, starts it once it
// has a UI thread, answers what the view asks of it, and is the window the
// thread queues its calls for.
#include <atomic>
#include <utility>

#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/raster/rectConvert.h"
#include "main/raster/warning.h"

namespace {

// The windows' running number, which names their merge events: two windows
// never share an event.
std::atomic<int32_t> gMergeWindowNumber{0};

}  // namespace

// ---------------------------------------------------------------------------
// The view's host

bool TDrawWindowViewHost::IsLevelMerged(int32_t ALevel) const {
  return FMergeWindow == nullptr || FMergeWindow->IsLevelMerged(ALevel);
}

void TDrawWindowViewHost::SetUpdateViewFlag() {
  if (FMergeWindow != nullptr) FMergeWindow->SetUpdateViewFlag();
}

void TDrawWindowViewHost::SetThreadViewIndex(int32_t /*ALevel*/) {
  // The window hands over the level its view shows now.
  if (FMergeWindow != nullptr) FMergeWindow->HandViewIndexToMerge();
}

void TDrawWindowViewHost::StartMergeThread(const sRect& ARect, bool AUpdateList) {
  if (FMergeWindow != nullptr) FMergeWindow->StartMerge(ARect, AUpdateList);
}

std::unique_lock<std::mutex> TDrawWindowViewHost::LockMergedLevels() {
  return FMergeWindow != nullptr ? FMergeWindow->LockMergedLevels()
                                 : std::unique_lock<std::mutex>{};
}

// ---------------------------------------------------------------------------
// The thread's life

void TDrawWindow::SetUIThread(IUICallPoster& AUIThread) {
  EndMergeThread();
  FUIThread = &AUIThread;
  StartOwnMergeThread();
}

void TDrawWindow::StartOwnMergeThread() {
  if (FUIThread == nullptr || FPaper == nullptr || FMerge != nullptr) return;
  FMerge = std::make_unique<TWindowMerge>(*this, FPaper.get(), ++gMergeWindowNumber);
  FMerge->SetThreadViewIndex();
}

void TDrawWindow::EndMergeThread() {
  FMerge.reset();
  // What the thread queued refers to it and to the document it merged.
  FQueuedCallsAlive = std::make_shared<const bool>(true);
}

void TDrawWindow::JoinMergeThread() {
  // Paints are ignored from now on; the window is about to go.
  FView.FThroughWMPaint = true;
  if (FMerge == nullptr) return;
  FMerge->StopMergeThread();
  EndMergeThread();
}

// ---------------------------------------------------------------------------
// What the view asks

bool TDrawWindow::IsLevelMerged(int32_t ALevel) const {
  return FMerge == nullptr || FMerge->DoneMerge(ALevel);
}

void TDrawWindow::SetUpdateViewFlag() {
  if (FMerge != nullptr) FMerge->Thread().SetUpdateViewFlag();
}

void TDrawWindow::HandViewIndexToMerge() {
  if (FMerge != nullptr) FMerge->SetThreadViewIndex();
}

void TDrawWindow::markResizePreview() {
  if (FMerge != nullptr) FMerge->Thread().markResizePreview(true);
}

void TDrawWindow::StartMerge(const sRect& ARect, bool AUpdateList) {
  if (FMerge == nullptr) return;
  FMerge->SetEventPlaying(m_eventPlaying);
  FMerge->StartMergeThread(&ARect, AUpdateList);
}

std::unique_lock<std::mutex> TDrawWindow::LockMergedLevels() {
  if (FMerge == nullptr) return {};
  return std::unique_lock<std::mutex>(FMerge->Thread().LevelsMutex());
}

// ---------------------------------------------------------------------------
// The window as the thread sees it

void TDrawWindow::PostToUIThread(std::function<void()> ACall) {
  if (FUIThread == nullptr) return;
  FUIThread->Post([alive = std::weak_ptr<const bool>(FQueuedCallsAlive), call = std::move(ACall)] {
    if (alive.lock() != nullptr) call();
  });
}

void TDrawWindow::UpdatePaperView(const sBox* AViewBox, bool AUpdateAnts) {
  FView.UpdatePaperView(AViewBox, AUpdateAnts);
}

void TDrawWindow::BltPaperView(const sBox* AViewBox) { FView.BltPaperView(AViewBox); }

void TDrawWindow::displayClientView(const sBox* AViewBox) {
  const sSize viewport = FView.ViewportSize();
  FView.displayClientView(AViewBox != nullptr ? *AViewBox : sBox{0, 0, viewport.x, viewport.y});
}

int32_t TDrawWindow::ViewMipmapIndex() const { return FView.Geometry().GetImageIndex(); }

sBox TDrawWindow::ViewportPaperBox() const {
  const sSize viewport = FView.ViewportSize();
  return FView.Geometry().ViewBox2PaperBox(sBox{0, 0, viewport.x, viewport.y}, ViewMipmapIndex());
}

sBox TDrawWindow::PaperRectToViewBox(const sRect& ARect) const {
  return FView.Geometry().PaperBox2ViewBox(SRectToSBox(ARect), 0);
}

void TDrawWindow::ShowMergeWarning(const std::string& AMessage) { ShowWarning(AMessage); }

void TDrawWindow::UpdateNavigatorView() { FPlayHost->UpdatePreview(); }

void TDrawWindow::SetDisplaySize() { tellNavigatorSize(); }

void TDrawWindow::ClearStopMergeFlag() {
  if (FPaper != nullptr) FPaper->SetStopMergeFlag(false);
}

void TDrawWindow::UpdateToolLists(bool AWithPlayViews) {
  FPlayHost->UpdateLayerWin();
  FPlayHost->UpdateSelectWin();
  FPlayHost->UpdateRulerWin();
  if (!AWithPlayViews) return;
  FPlayHost->UpdatePreview();
  FPlayHost->UpdatePenMtdWin();
  FPlayHost->UpdatePenShpWin();
}

void TDrawWindow::ProcessMessages() {
  if (FUIThread != nullptr) FUIThread->ProcessMessages();
}
