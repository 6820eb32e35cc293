// The document window playing a current-format record: opening it, one step
// at a time with the view's and the tool window's refreshes, pausing,
// stopping, the end with its report, and the deferred close.
#include "main/docwindow/windowPlayback.h"

#include <chrono>
#include <filesystem>

#include "main/brush/stroke.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/viewOverlays.h"
#include "main/docwindow/windowView.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/rectConvert.h"
#include "main/raster/warning.h"
#include "main/replay/paperEventPlayer.h"

uint32_t IEventPlayHost::NowMs() const {
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

void IEventPlayHost::SetDisplaySize(const TPaper& ADocument, const sSize& ASize) {
  (void)::SetDisplaySize(ADocument, ASize.x, ASize.y);
}

namespace {

std::string BaseNameWithoutExt(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

bool HasViewport(const TPaperView& AView) {
  return AView.ViewportSize().x > 0 && AView.ViewportSize().y > 0;
}

}  // namespace

void TDrawWindow::tellNavigatorSize() {
  if (FPaper != nullptr) FPlayHost->SetDisplaySize(*FPaper, FPaper->PaperSize());
}

void TDrawWindow::showOpenedRecord(bool AZoomAlt) {
  IPaperViewHost& host = FView.Host();
  FView.MoveToCenter();
  if (host.IsNormalState()) host.formSizeCorrect(false, false);
  (void)FView.ZoomAuto(AZoomAlt);
  FView.initScrollPos();
  host.StartMergeThread(FPaper->LastUpdateRect(), false);
}

bool TDrawWindow::openQVS(const std::string& fileName) {
  if (FPaper == nullptr) {
    if (FSettings.RenderMode) renderQuit(fileName, kRenderError);
    return false;
  }
  // Outputs and markers go beside the record unless a folder was given.
  if (FSettings.RenderOutputDir.empty()) {
    FSettings.RenderOutputDir = std::filesystem::path(fileName).parent_path().string();
  }
  const int32_t status = FPaper->StartEventPlaying(fileName);
  if (status != 0) {
    if (FSettings.RenderMode) {
      // In a render run no box is shown: the sink only tells the error stream.
      std::string text;
      CEventMngr::GetEventStartStatusText(eEvStartStat(status), text);
      ShowWarning(text.empty() ? fileName + "\rの読み込みに失敗しました" : text);
      renderQuit(fileName, status == ersErrProtected ? kRenderProtected : kRenderError);
      return false;
    }
    // Nothing the user does may reach a document half made by the record.
    FInputIgnored = true;
    FInput->installEmptyEventProcs();
    std::string text;
    CEventMngr::GetEventStartStatusText(eEvStartStat(status), text);
    ShowWarning(text.empty() ? fileName + "\rの読み込みに失敗しました" : text);
    return false;
  }
  eventPath = fileName;
  FEventType = evtQVS;
  FPaper->SetFilename(BaseNameWithoutExt(fileName));
  m_eventPlaying = true;
  m_eventThen = FPlayHost->NowMs();

  showOpenedRecord(false);
  if (FPlayHost->PlayAntiOff()) (void)FView.switchSmoothZoom(false);
  FView.Host().UpdateCaption();
  FPaper->dispatchDefaultGradType();
  std::string ext;
  if (FPaper->__getEventMngr()->getPlayFileVersion(ext) >= 32) {
    (void)FPaper->startPaintModeQR5();
  }
  FView.UpdateView();
  FPlayHost->SetPlayMode(true);
  return true;
}

eEvPlayStat TDrawWindow::playEventQVS() {
  if (_insideEventPlay || FPaper == nullptr || FPlayer == nullptr) return epsWait;
  // Nothing plays in a window whose playback ended or never began.
  if (!m_eventPlaying) return epsWait;
  // Cleared, and a close asked for meanwhile done, also when the step
  // throws: otherwise every later step would wait and the window never close.
  struct SStepScope {
    TDrawWindow& window;
    explicit SStepScope(TDrawWindow& AWindow) : window(AWindow) { window._insideEventPlay = true; }
    ~SStepScope() {
      window._insideEventPlay = false;
      window.closeAfterStep();
    }
    SStepScope(const SStepScope&) = delete;
    SStepScope& operator=(const SStepScope&) = delete;
  } step(*this);
  return playEventQVSStep();
}

void TDrawWindow::closeAfterStep() {
  if (!FCloseAfterLastEventPlaying) return;
  FCloseAfterLastEventPlaying = false;
  // The last thing the step does: the host may free the window once it
  // returns.
  FPlayHost->CloseWindow();
}

eEvPlayStat TDrawWindow::playEventQVSStep() {
  if (checkEventPlayWait(FPlayHost->NowMs())) return epsWait;
  CEventMngr& mngr = *FPaper->__getEventMngr();
  const uint32_t played = FPlayer->playedEventCount();
  FPlayer->setPlayWait(eventWait > 0);
  eEvPlayStat st = epsWait;
  {
    const TStepWriterRole role(*this);
    st = FPlayer->playEventSingle();
  }
  FPlayHost->ProcessMessages();
  if (st == epsWait && !m_eventStop) return epsWait;

  // A step that played nothing (paused, or a point still to wait for) has
  // nothing to count or show.
  if (st != epsWait) {
    const SEventHdr hdr = FPlayer->lastEventHdr();
    const TEventCode code = LegacyEventToEventCode(hdr.group, hdr.code);
    if (FPlayHost->EventCapacity() > 0) FPlayHost->AddEventList(code);
    if (code != ecNop) ++m_info[code];
    refreshAfterStep(false);
    if (st == epsContinue) {
      FPlayHost->SetPlayProgress(FPlayer->playedEventCount(), mngr.getEventCnt());
      const int32_t index = SnapshotIndex(FPlayer->playedEventCount(), mngr.getEventCnt());
      if (index >= 0 && FIndexImages[size_t(index)] == nullptr) TakeSnapshot(index);
    }
  }

  bool stopped = false;
  if (m_eventStop && st != epsEnd && st != epsError) {
    m_eventStop = false;
    if (FPlayHost->ConfirmYesNo(kEventPlayStopQuestion) == mrYes) {
      // The stroke in progress is finished first, so that the document
      // holds whole strokes only.
      {
        const TStepWriterRole role(*this);
        st = FPlayer->playStrokeToEnd();
      }
      refreshAfterStep(true);
      if (st == epsContinue) {
        stopped = true;
        st = epsEnd;
      }
    }
  }

  if (st == epsEnd) {
    (void)endOfPlayback(stopped ? rrStop : rrEnd, played);
  } else if (st == epsError) {
    if (FSettings.RenderMode || FSettings.ViewerMode) {
      // A packet that cannot be played leaves a picture nobody asked for: the
      // run ends as for any other error of the record.
      ShowWarning("イベントパケットが不正です");
      renderQuit(eventPath, kRenderError);
    } else {
      // The record cannot go on: its playback ends here instead of failing
      // on the same packet at every step.
      (void)endOfPlayback(rrError, played);
    }
  }
  return st;
}

void TDrawWindow::refreshAfterStep(bool AAfterStop) {
  const eEvPlayUpdt updt = FPlayer->lastStepUpdt();
  IPaperViewHost& host = FView.Host();
  const bool ants = updt.contains(updtAnts);
  if (updt.contains(updtRefresh)) {
    const sRect changed = FPaper->LastUpdateRect();
    host.StartMergeThread(changed, false);
    if (updt.contains(updtSize)) {
      // The document changed size.
      if (FView.CheckZoomAuto()) {
        (void)FView.ZoomAuto(false, nullptr, (host.EnbAutoSize() & 4) == 0, false);
        FView.MoveToCenter();
      }
      FView.resetScrollBars();
      if (HasViewport(FView)) FView.UpdatePaperView(nullptr, ants);
      host.Repaint();
      tellNavigatorSize();
    } else if (HasViewport(FView)) {
      const sBox vbox = FView.Geometry().PaperBox2ViewBox(SRectToSBox(changed), 0);
      FView.UpdatePaperView(&vbox, ants);
      FView.displayClientView(vbox);
    }
  } else {
    if (ants && HasViewport(FView)) FView.UpdateAnts();
    if (updt.contains(updtLayerWin)) FPlayHost->UpdateLayerWin();
    if (updt.contains(updtSelectWin)) FPlayHost->UpdateSelectWin();
    if (updt.contains(updtRulerWin)) FPlayHost->UpdateRulerWin();
  }
  if (AAfterStop) return;

  if (updt.contains(updtPreview)) FPlayHost->UpdatePreview();
  if (updt.contains(updtCaption)) host.UpdateCaption();
  if (updt.contains(updtPenMtdWin) || updt.contains(updtPenShpWin)) {
    SPenRenderAttr attr{};
    SStrokeParam prm{};
    (void)FPlayer->GetPaintParam(attr, prm);
    if (updt.contains(updtPenMtdWin)) FPlayHost->UpdatePenMtdWin();
    if (updt.contains(updtPenShpWin)) FPlayHost->UpdatePenShpWin();
  }
  if (updt.contains(updtRulerImage)) {
    (void)makeRulerImage(FView);
    host.Repaint();
  }
  showPlayStroke(FPlayer->strokePlayers().stroke());
}

void TDrawWindow::showPlayStroke(TStroke* AStroke) {
  if (AStroke == nullptr) return;
  if (AStroke->m_changed) {
    FPlayHost->SetPlayStroke(*AStroke);
    AStroke->SetChanged(false);
  }
  if (!FEventColorShown || AStroke->m_drawColor != FEventForeColor) {
    FPlayHost->ShowEventColors(AStroke->m_drawColor, AStroke->m_bgCol);
    FEventColorShown = true;
    FEventForeColor = AStroke->m_drawColor;
  }
}

bool TDrawWindow::endOfPlayback(TReportReason AReason, uint32_t APlayed) {
  CEventMngr& mngr = *FPaper->__getEventMngr();
  FPlayHost->SetPlayProgress(mngr.playEventCnt, mngr.getEventCnt());
  FPlayHost->UpdatePreview();

  TEventReportParam report;
  report.Reason = AReason;
  report.FileName = FPaper->Filename();
  report.Time = FPlayHost->NowMs() - eventPlayStartTime;
  report.Step = APlayed + 1;
  report.Image = &FIndexImages;

  if (AReason == rrError) {
    // What played stays; the record after it is broken, so nothing is
    // appended to it. Leaving playback the recorder's own way lets go of the
    // players' stroke and objects before the recording is dropped.
    (void)mngr.startRecordingContinue(false);
    mngr.stopRecording();
    report.Continue = false;
  } else if (isEventProtected()) {
    mngr.stopRecording();
    report.Continue = false;
  } else if (!mngr.startRecordingContinue(false)) {
    ShowWarning("イベント追記モードに移行できませんでした\r以降のイベントは記録されません...");
    mngr.stopRecording();
    report.Continue = false;
  } else {
    report.Continue = true;
  }

  (void)FView.switchSmoothZoom(FPlayHost->useZoomAntialias());
  // A record that could not be played to its end gives no outputs.
  const bool written = AReason != rrError && renderEventEnd(true);
  if (closeRequested()) {
    // A render or viewer run ended with its outputs.
    m_eventPlaying = false;
    return written;
  }
  if (!FSettings.RenderMode && !FSettings.ViewerMode) FPlayHost->ShowEventReport(report);

  (void)FPaper->startPaintModeQR5();
  if (report.Continue) (void)FPaper->eventBeginRecording();
  FPaper->updatePreviewAll();
  m_eventPlaying = false;
  m_eventStop = false;
  if (TStroke* stroke = FPaper->getActiveStroke()) {
    const CLayerData* layer = FPaper->getActiveLayerData();
    (void)stroke->switchMaskProtection(layer != nullptr && layer->MaskProtected(), true);
  }
  FPaper->setActiveObject();
  FPlayHost->UpdateLayerWin();
  FPlayHost->UpdateSelectWin();
  FPlayHost->UpdateRulerWin();
  FPlayHost->UpdatePenMtdWin();
  FPlayHost->UpdatePenShpWin();
  FPlayHost->SetPlayMode(false);
  return written;
}

bool TDrawWindow::supportEventPlayPause() const {
  return m_eventPlaying && FEventType == evtQVS;
}

bool TDrawWindow::isEventPlayPaused() const {
  const CEventMngr* mngr = FPaper ? FPaper->__getEventMngr() : nullptr;
  return m_eventPlaying && mngr != nullptr && mngr->isPlayPaused();
}

void TDrawWindow::pauseEventPlay(bool sw) {
  if (!supportEventPlayPause() || FPlayer == nullptr) return;
  FPlayer->setPlayPause(sw);
  FPlayHost->ShowPlayPause(sw ? kEventPlayPausedCaption : kEventPlayPlayingCaption, sw,
                           FPlayHost->UseOldOptionView());
}

float TDrawWindow::getEventPlayProgress() const {
  if (FEventType == evtTBV) return eventPacket.Progress();
  const CEventMngr* mngr = FPaper ? FPaper->__getEventMngr() : nullptr;
  return mngr != nullptr ? mngr->getPlayProgress() : 0.0f;
}

eEvPlayStat TDrawWindow::stepEventPlay() {
  if (!supportEventPlayPause()) return epsWait;
  pauseEventPlay(false);
  const eEvPlayStat st = playEventQVS();
  pauseEventPlay(true);
  return st;
}

bool TDrawWindow::eventPlayCloseQuery() {
  if (!m_eventPlaying) return true;
  FCloseAfterLastEventPlaying = _insideEventPlay;
  return !_insideEventPlay;
}
