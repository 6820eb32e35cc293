/*
 * Forwards each IFilterWindow call to the TDrawWindow it was built with. The document, the
 * hourglass and the view refreshes go to the window's surface and view, and the merge and the
 * modified mark go to the window itself. The two warnings go to the main window of its input. It
 * holds only a reference, so it must not outlive that window.
 */
#include "main/docwindow/drawWindowFilters.h"

#include <cstdlib>

#include "main/docwindow/drawWindow.h"
#include "main/docwindow/windowInput.h"

TPaper& TDrawWindowFilters::paper() {
  TPaper* document = FWindow.paper();
  // FilterWindow() hands this out only while the window has a document.
  if (document == nullptr) std::abort();
  return *document;
}

void TDrawWindowFilters::setWaitCursor(bool AOn) { FWindow.FSurface->SetWaitCursor(AOn); }

void TDrawWindowFilters::UpdatePaperView() {
  const sSize viewport = FWindow.FView.ViewportSize();
  if (viewport.x <= 0 || viewport.y <= 0) return;
  // A null box with true asks the view for its whole image, the same call the window's own full
  // redraws make.
  FWindow.FView.UpdatePaperView(nullptr, true);
}

void TDrawWindowFilters::Repaint() { FWindow.Repaint(); }

void TDrawWindowFilters::StartMergeThread(const sRect& ARect, bool AUpdateList,
                                          bool AForceUpdate) {
  FWindow.StartMergeThread(ARect, AUpdateList, AForceUpdate);
}

void TDrawWindowFilters::setModified(bool AValue) { (void)FWindow.setModified(AValue); }

void TDrawWindowFilters::reportOutOfMemory() {
  FWindow.Input().mainWindow().ShowWarning(kReportMemory);
}

void TDrawWindowFilters::reportFailure() {
  FWindow.Input().mainWindow().ShowWarning(kReportException);
}

bool TDrawWindowFilters::canAcceptEditCmd() { return FWindow.canAcceptEditCmd(true, false, true, true); }

bool TDrawWindowFilters::isSmoothZoom() const { return FWindow.FView.isSmoothZoom(); }
