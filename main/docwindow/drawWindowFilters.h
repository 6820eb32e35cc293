// The document window as a filter run sees it (IFilterWindow): the hourglass
// on the window's surface, the view rendered and repainted through the
// window's view, the merge through the window's own merge thread, the
// modified mark and the caption through the window, the error boxes through
// its main window. The window owns one and hands it to the filter commands
// and to the players of its record.
#pragma once

#include "main/filters/filterWindow.h"

class TDrawWindow;

class TDrawWindowFilters final : public IFilterWindow {
 public:
  explicit TDrawWindowFilters(TDrawWindow& AWindow) : FWindow(AWindow) {}
  TDrawWindowFilters(const TDrawWindowFilters&) = delete;
  TDrawWindowFilters& operator=(const TDrawWindowFilters&) = delete;

  // The window's document; only handed out while the window has one
  // (TDrawWindow::FilterWindow).
  [[nodiscard]] TPaper& paper() override;
  void setWaitCursor(bool AOn) override;
  // The whole viewport; nothing without one (a window with no screen).
  void UpdatePaperView() override;
  void Repaint() override;
  void StartMergeThread(const sRect& ARect, bool AUpdateList, bool AForceUpdate) override;
  void setModified(bool AValue) override;
  void reportOutOfMemory() override;
  void reportFailure() override;
  // The window's edit guard as a filter command asks it: network edits
  // allowed, not while a record plays or a stroke is drawn.
  [[nodiscard]] bool canAcceptEditCmd() override;
  [[nodiscard]] bool isSmoothZoom() const override;

 private:
  TDrawWindow& FWindow;
};
