// The document window's print commands on the installed printer
// (gui/forms/printDialog.h): the standard print dialog and the job, and the
// print preview dialog over the window's print layout.
#pragma once

#include <QPainter>

#include "main/docwindow/printJob.h"

class IPrinter;
class TDrawWindow;

// A print job of the window on an IPrinter: the copies painted with a
// QPainter on the printer's page. A job still running when it goes is
// aborted.
class TPrinterPrintJob final : public IPrintJob {
 public:
  explicit TPrinterPrintJob(IPrinter& APrinter) : FPrinter(APrinter) {}
  ~TPrinterPrintJob() override;
  TPrinterPrintJob(const TPrinterPrintJob&) = delete;
  TPrinterPrintJob& operator=(const TPrinterPrintJob&) = delete;

  bool Begin() override;
  // Nearest pixels, no smoothing; a bottom-up image is drawn upright.
  bool DrawCopy(const TMTC& AImage, const sBox& ABox) override;
  bool End() override;
  void Abort() override;

 private:
  IPrinter& FPrinter;
  QPainter FPainter;
};

// Waits for the merged picture, shows the standard print dialog, reads the
// printer and prints the window's picture as its print layout says. False
// when cancelled, without a printer or document, or when the job failed.
bool PrintPaper(TDrawWindow& AWindow);
// The print preview dialog ("印刷プレビュー") over the window's print layout,
// drawing its page through the window; PrintPaper when it answers "印刷".
// Always false.
bool PrintPreview(TDrawWindow& AWindow);
