// The window's side of the grid and the ruler overlay: what the view asks of
// the preferences and the tool window, and the grid switch the pen input's
// snapping reads.

#include "main/brush/toolModel.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/drawWindowSurface.h"
#include "main/docwindow/drawWindowViewHost.h"
#include "main/docwindow/inputHost.h"
#include "main/docwindow/windowInput.h"
#include "main/paper/Paper.h"

bool TDrawWindow::gridVisible() const {
  return FPaper != nullptr && FPaper->isGridVisible();
}

sSize TDrawWindow::overlayGridSize() const {
  return FInput != nullptr ? FInput->mainWindow().preferences().gridSize
                           : SInputPreferences{}.gridSize;
}

Cardinal TDrawWindow::overlayGridColor() const {
  return FInput != nullptr ? FInput->mainWindow().preferences().GridColor
                           : SInputPreferences{}.GridColor;
}

bool TDrawWindow::rulerToolSelected() const {
  return FTools->ToolMode() == tdRuler;
}

sSize TDrawWindowViewHost::GridSize() const {
  return FMergeWindow != nullptr ? FMergeWindow->overlayGridSize() : IPaperViewHost::GridSize();
}

Cardinal TDrawWindowViewHost::GridColor() const {
  return FMergeWindow != nullptr ? FMergeWindow->overlayGridColor() : IPaperViewHost::GridColor();
}

bool TDrawWindowViewHost::RulerToolSelected() const {
  return FMergeWindow != nullptr && FMergeWindow->rulerToolSelected();
}
