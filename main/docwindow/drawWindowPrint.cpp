// The document window's side of printing: the wait for the merged picture,
// the preview's picture and the job over the level-0 merged image.
#include <chrono>
#include <exception>
#include <thread>

#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/raster/ttc.h"

namespace drawWindowPrint {

constexpr auto kPrintMergePoll = std::chrono::milliseconds(100);

}  // namespace drawWindowPrint

void TDrawWindow::waitPrintMergedLevel() {
  if (FPaper == nullptr) return;
  while (FMerge != nullptr && !FMerge->DoneMerge(0)) {
    TUpdateMergedImageThread& thread = FMerge->Thread();
    // Read in this order: a pass takes its request by clearing the idle event
    // before the start event, and only this thread asks for passes.
    const bool requested = thread.StartMergeEvent().IsSet();
    if (!requested && thread.ThreadUpdateEvent().IsSet()) {
      {
        const std::unique_lock<std::mutex> levels = LockMergedLevels();
        FPaper->UpdateMergedImage(0, nullptr);
      }
      FMerge->SetDoneMerge(0, true);
      return;
    }
    std::this_thread::sleep_for(drawWindowPrint::kPrintMergePoll);
  }
}

void TDrawWindow::DrawPrintFormPreview(TMemoryGraphic& AImage, const TRect& ARect, TPoint ARepeat,
                                       int32_t AQuality) {
  if (FPaper == nullptr) return;
  const std::unique_lock<std::mutex> levels = LockMergedLevels();
  DrawPrintPreview(FPaper->GetVRAM(), AImage, ARect, ARepeat, AQuality);
}

bool TDrawWindow::printMergedImage(const TPrinterInfo& APrinter, IPrintJob& AJob) {
  if (FPaper == nullptr) return false;
  SPrintPlacement placement;
  if (!ComputePrintPlacement(FPrintValue, APrinter, FPaper->PaperSize(), FPaper->PaperDPI(),
                             placement))
    return false;
  const TPrintCanvasScope canvas(*FPaper);
  if (!AJob.Begin()) return false;
  bool drawn = true;
  try {
    const std::unique_lock<std::mutex> levels = LockMergedLevels();
    const TTC& merged = FPaper->GetVRAM();
    for (int32_t row = placement.RepeatY - 1; row >= 0 && drawn; --row) {
      for (int32_t column = placement.RepeatX - 1; column >= 0 && drawn; --column) {
        const sBox cell = placement.CellBox(column, row);
        // A copy narrower than a device pixel shows nothing.
        if (cell.w > 0 && cell.h > 0) drawn = AJob.DrawCopy(merged, cell);
      }
    }
  } catch (const std::exception&) {
    drawn = false;
  }
  if (drawn && AJob.End()) return true;
  if (!drawn) AJob.Abort();
  return false;
}
