// The document window playing a version 1.1 record (.tbv): opening it,
// one step at a time, and the end of the playback.
#include <filesystem>

#include "main/brush/stroke.h"
#include "main/docwindow/drawWindow.h"
#include "main/events/eventCode.h"
#include "main/paper/Paper.h"
#include "main/raster/rectConvert.h"
#include "main/raster/warning.h"

namespace {

// A version 1.1 record plays at most one step in this many ms while the
// player is asked to wait between steps.
constexpr uint32_t kTbvStepMs = 8;
// The layer binding version 1.1 documents were composited with.
constexpr uint32_t kTbvLayerBindVersion = 0x30003;

}  // namespace

bool TDrawWindow::checkEventPlayWait(uint32_t time) {
  if (eventWait <= 0) return false;
  const uint32_t threshold =
      m_eventThen + (FEventType == evtTBV ? kTbvStepMs : uint32_t(eventWait));
  // Unsigned: the distance stays right when the clock wraps.
  const bool waiting = int32_t(time - threshold) < 0;
  if (!waiting) m_eventThen = time;
  return waiting;
}

bool TDrawWindow::openTBV(const std::string& fileName) {
  const auto failed = [&](int32_t code) {
    if (FSettings.RenderMode) renderQuit(fileName, code);
    return false;
  };
  if (FPaper == nullptr || FEventStroke == nullptr) return failed(kRenderError);
  // Outputs and markers go beside the record unless a folder was given.
  if (FSettings.RenderOutputDir.empty()) {
    FSettings.RenderOutputDir = std::filesystem::path(fileName).parent_path().string();
  }
  TEventChecker checker;
  bool protect = false;
  if (!eventPacket.LoadFromFile(fileName, checker, protect)) return failed(kRenderError);
  if (protect && FSettings.RenderMode && !FSettings.ViewerMode) return failed(kRenderProtected);

  eventPath = fileName;
  FEventType = evtTBV;
  // The played record is the document's history: its own recording stops.
  if (CEventMngr* mngr = FPaper->__getEventMngr(); mngr != nullptr) (void)mngr->stopRecording();
  m_eventPlaying = true;
  m_eventThen = FPlayHost->NowMs();
  (void)FPaper->switchPaintLevel(PAINT_LEVEL_Qr1);
  FPaper->SetFilename(std::filesystem::path(fileName).stem().string());
  FPaper->SetLayerBindVersion(kTbvLayerBindVersion);
  eventPacket.EventReset();

  bool refresh = false;
  uint16_t inst = 0;
  bool analyzed = false;
  {
    const TStepWriterRole role(*this);
    analyzed = EventAnalyze(eventPacket, *FEventStroke, refresh, inst);
  }
  if (!analyzed) {
    m_eventPlaying = false;
    return failed(kRenderError);
  }
  if (protect) FPaper->SetLockedMode(true);
  const sRect& changed = FPaper->LastUpdateRect();
  const sBox box = SRectToSBox(changed);
  FPaper->UpdateMergedImages(&box);
  showOpenedRecord(true);
  FView.UpdateView();
  FView.Host().UpdateCaption();
  FPlayHost->SetPlayMode(true);
  return true;
}

void TDrawWindow::playEventTBV() {
  if (FPaper == nullptr || !m_eventPlaying) return;
  if (checkEventPlayWait(FPlayHost->NowMs())) return;
  if (!eventPacket.IfStroking()) ++FTbvCount;
  FPlayHost->SetPlayProgress(uint32_t(FTbvCount), uint32_t(eventPacket.EventNum()));
  const sSize size = FPaper->PaperSize();
  bool refresh = false;
  uint16_t inst = 0;
  {
    const TStepWriterRole role(*this);
    m_eventPlaying = EventAnalyze(eventPacket, *FEventStroke, refresh, inst);
  }
  const TEventCode code = OldEventToEventCode(int16_t(inst));
  if (FPlayHost->EventCapacity() > 0) FPlayHost->AddEventList(code);
  if (code != ecNop) ++m_info[code];
  if (refresh) {
    const sRect& changed = FPaper->LastUpdateRect();
    const sBox box = SRectToSBox(changed);
    FView.Host().StartMergeThread(changed, false);
    FPaper->UpdateMergedImages(&box);
    const bool sameSize = size.x == FPaper->PaperSize().x && size.y == FPaper->PaperSize().y;
    if (sameSize) {
      FView.RefreshPaperBox(box);
    } else {
      FView.UpdateView();
    }
    FView.Host().Repaint();
  }
  if (inst <= 3) showPlayStroke(FEventStroke.get());
  if (inst == 273) FPlayHost->UpdateLayerWin();
  if (!m_eventPlaying) {
    (void)endOfPlaybackTBV();
  } else if (m_eventStop && !eventPacket.IfStroking()) {
    // A stop waits for the stroke in progress: the step that ends it stops.
    stopEventTBV();
  }
  closeAfterStep();
}

void TDrawWindow::stopEventTBV() {
  m_eventStop = false;
  // Appending goes on after the instructions played; the rest is dropped.
  eventPacket.CutAtReadPosition();
  m_eventPlaying = false;
  FPaper->SetPaperMode(PM_NORMAL);
  FPaper->changePaintModeQR1toQR2();
  FPlayHost->UpdateEnable();
  FPlayHost->ShowInformation(kEventPlayInterrupted);
  FPlayHost->UpdateLayerWin();
  FPlayHost->UpdateSelectWin();
  FPlayHost->UpdateRulerWin();
  FPlayHost->UpdatePenMtdWin();
  FPlayHost->UpdatePenShpWin();
  FPlayHost->SetPlayMode(false);
}

bool TDrawWindow::endOfPlaybackTBV() {
  // Appending goes on after the played instructions.
  eventPacket.AddModeProcedure();
  FPaper->SetPaperMode(PM_NORMAL);
  FPaper->updatePreviewAll();
  FPaper->changePaintModeQR1toQR2();
  FPlayHost->UpdateEnable();
  if (FTbvFailed && FSettings.RenderMode) {
    // The picture of a record that could not be played to its end is not
    // the record's: no outputs, the run ends as for any other error.
    renderQuit(eventPath, kRenderError);
    return false;
  }
  const bool written = renderEventEnd(false);
  if (!FSettings.RenderMode && !FSettings.ViewerMode) FPlayHost->ShowInformation(kEventPlayEnded);
  FPlayHost->SetPlayMode(false);
  return written;
}
