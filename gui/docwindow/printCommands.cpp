/*
 * Paints the window's print copies on the installed printer and runs the print and print-preview
 * commands. PrintPaper waits for the merged picture, shows the printer dialog, reads the printer,
 * then hands a TPrinterPrintJob to the window, which drives Begin, DrawCopy and End.
 * PrintPreview's dialog draws its page through the window and, on OK, goes on to PrintPaper.
 */
#include "gui/docwindow/printCommands.h"

#include <QImage>
#include <cstring>

#include "gui/base/ttcQt.h"
#include "gui/forms/printDialog.h"
#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"

TPrinterPrintJob::~TPrinterPrintJob() {
  if (FPainter.isActive()) FPrinter.AbortJob(FPainter);
}

bool TPrinterPrintJob::Begin() { return FPrinter.BeginJob(FPainter); }

bool TPrinterPrintJob::DrawCopy(const TMTC& AImage, const sBox& ABox) {
  // Nothing is drawn without a running job or for an empty box.
  if (!FPainter.isActive() || ABox.w <= 0 || ABox.h <= 0) return false;
  // A copy ignores alpha, as a printer does.
  QtPixelView view = WrapPixels(*AImage.TCDS(), QImage::Format_RGB32);
  if (view.image.isNull()) {
    // Rows that are not evenly spaced are gathered into an upright copy.
    if (!AImage.isEnable()) return false;
    QImage copy(AImage.Width(), AImage.Height(), QImage::Format_RGB32);
    if (copy.isNull()) return false;
    // Each row is read through seek in turn, Width times 4 bytes (one RGB32 pixel each), so the
    // copy is top-down.
    for (int32_t y = 0; y < AImage.Height(); ++y)
      std::memcpy(copy.scanLine(y), AImage.seek(0, y), size_t(AImage.Width()) * 4);
    view = {std::move(copy), false};
  }
  FPainter.save();
  FPainter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Bottom-up rows: the origin moves to the box's bottom edge and y flips, so the image's first
  // row lands at the bottom; a box at y 100, height 50 puts the origin at 150.
  if (view.upsideDown) {
    FPainter.translate(ABox.x, qreal(ABox.y) + ABox.h);
    FPainter.scale(1, -1);
    FPainter.drawImage(QRectF(0, 0, ABox.w, ABox.h), view.image);
  } else {
    FPainter.drawImage(QRectF(ABox.x, ABox.y, ABox.w, ABox.h), view.image);
  }
  FPainter.restore();
  return true;
}

bool TPrinterPrintJob::End() { return FPrinter.EndJob(FPainter); }

void TPrinterPrintJob::Abort() { FPrinter.AbortJob(FPainter); }

bool PrintPaper(TDrawWindow& AWindow) {
  if (AWindow.paper() == nullptr) return false;
  // The merged picture is waited for before the dialog shows.
  AWindow.waitPrintMergedLevel();
  IPrinter& printer = Printer();
  if (!printer.PrintDialog(nullptr)) return false;
  TPrinterInfo info;
  if (!GetPrinterInfo(info)) return false;
  TPrinterPrintJob job(printer);
  return AWindow.printMergedImage(info, job);
}

bool PrintPreview(TDrawWindow& AWindow) {
  const TPaper* paper = AWindow.paper();
  if (paper == nullptr) return false;
  const sSize size = paper->PaperSize();
  const int32_t resolution = PrintResolution(paper->PaperDPI());
  AWindow.waitPrintMergedLevel();
  const TModalResult result = ExecutePrintDialog(
      AWindow.FPrintValue, size.x, size.y, Single(resolution),
      [&AWindow](TFormPrint& /*Sender*/, TMemoryGraphic& AImage, const TRect& ARect,
                 TPoint ARepeat, int32_t AQuality) {
        AWindow.DrawPrintFormPreview(AImage, ARect, ARepeat, AQuality);
      });
  if (result == mrOk) (void)PrintPaper(AWindow);
  // Whether printing succeeded is not returned.
  return false;
}
